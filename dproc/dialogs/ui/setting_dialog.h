// The frame every setting dialog follows: a modal dialog a page (or another setting dialog) opens
// with MyDialogBox and its PageContext, editing fields of the sheet's working OEMDEV in place.
//
// A dialog describes itself once in a static SettingDialogKind and writes its procedure as
//
//     static SettingDialogKind s_Kind = {151, 151, DispStr_Dlg_UserPaper, kHelp, 1190, ...};
//     INT_PTR CALLBACK Dlg_XxxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
//     {
//         INT_PTR result;
//         if (SettingDialogPreDispatch(&s_Kind, dlg, msg, wp, lp, &result))   // hook, combo tips
//             return result;
//         switch (msg) {
//         case WM_INITDIALOG:
//             SettingDialogBeginOpening(&s_Kind, dlg, lp);      // context, texts, icons
//             SettingDialogCheck(&s_Kind, dlg, 0);               // DoConstraints(0, dlg, tip, 0, -1)
//             SettingDialogHint(&s_Kind, dlg);
//             SettingDialogSnapshot(dlg);
//             ...fill the controls...
//             SettingDialogApplyReadOnly(&s_Kind, dlg);
//             return 0;
//         case WM_COMMAND:
//             switch (wp) {   // the whole wParam: a click is the bare id, an edit change
//             case IDOK: ...  //   EN_CHANGE << 16 | id
//             case IDCANCEL: SettingDialogCancel(dlg); return 1;
//             case IDC_SETTING_HELP: SettingDialogHelpButton(&s_Kind, dlg); return 1;
//             }
//             return 0;
//         }
//         return SettingDialogCommonMessage(&s_Kind, dlg, msg, wp, lp);   // help, hint mark, icons
//     }
//
// A control change: SettingDialogApplyChange writes the new value, runs the constraint check and
// puts the old value back when the check refuses it (results 100 and 101); the dialog then sets
// its control from OEMDEV again. Default: SettingDialogBeginDefault, copy the dialog's fields from
// GetDefaultOEMDevPtr, SettingDialogEndDefault, refresh the controls; the snapshot stays, so
// Cancel after Default still returns to the state at opening.
//
// Numeric length fields (an edit, its up-down control and a range label) are shown with
// ShowNumericField, stepped with NumericFieldDeltaPos and read with ReadNumericEdit; the
// conversions and checks themselves are window-free (numeric_field.h).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "clip_test.h"
#include "disp_strings.h"
#include "numeric_field.h"
#include "page_context.h"
#include "stop_icons.h"

// Controls the frame knows by id.
#define IDC_SETTING_HELP 9
#define IDC_SETTING_DEFAULT 1032
#define IDC_SETTING_SEPARATOR 1069
#define IDC_SETTING_HINT_MARK 1015
#define IDC_SETTING_HINT_TEXT 1016
#define IDC_UNIT_GROUP 1409
#define IDC_UNIT_MM 1240
#define IDC_UNIT_INCH 1241

#define HELP_TOPIC_NONE ((DWORD)-1)
#define HELP_TOPIC_DEFAULT_BUTTON 9510

// dialogFlags of the sheet work area.
#define DIALOG_FLAG_UPDOWN_STEP 0x01      // the next edit change of a numeric field comes from its up-down control
#define DIALOG_FLAG_OUTPUT_PAPER 0x06     // the User Defined Paper dialog edits the output paper
#define DIALOG_FLAG_USER_SECURE_PRINT 0x08  // the output method needs the User Setting's secure-print ID
#define DIALOG_FLAG_USER_BOX 0x10           // the output method needs the User Setting's user box

// What a dialog with a clipping report writes in place of help while the printer is in the
// clipping test mode: its name and its rows in order (WriteClipTestReport).
typedef struct ClipReport {
    LPCWSTR pszName;
    const ClipTestRow *pControls;
} ClipReport;

// The static description of one dialog kind, shared by every opening in the process.
typedef struct SettingDialogKind {
    WORD wTemplateId;                 // template of TQDRLAVS; the id told to DDProc_DlgProc
    WORD wHintId;                     // the id handed to DispHintControl after the opening
    DispStringEntry *pDispStrings;    // the dialog's own display strings
    const DWORD *pHelpTable;          // {control id, topic} pairs ended by {0, 0}; topic -1: no help
    DWORD dwHelpTopic;                // the Help button's topic (HELP_CONTEXT)
    const INT32 *pReadOnlyIds;        // disabled when the user may not change document settings; ends at 0 or below
    const ClipReport *pClipReport;    // null: Help always shows help
    BOOL bStopIcons;                  // the dialog has stop/info icons and a tooltip window
    BOOL bComboTips;                  // the dialog has combo boxes: ComboListTipProc sees every message
    HWND hTooltip;                    // the tooltip window of the last opening (null without icons)
} SettingDialogKind;

// The messages before the dialog's own handling: the device library's DDProc_DlgProc with the
// template id (when it handles the message, TRUE with its result widened with its sign), then
// ComboListTipProc for dialogs with combo boxes. FALSE: the dialog handles the message.
BOOL SettingDialogPreDispatch(SettingDialogKind *kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              INT_PTR *result);
// WM_HELP and WM_CONTEXTMENU (help table), WM_DRAWITEM of the hint mark and of the stop/info
// icons; every other message 0.
INT_PTR SettingDialogCommonMessage(SettingDialogKind *kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// WM_INITDIALOG's first steps: the context into DWLP_USER, the common and the dialog's display
// strings, and for dialogs with icons their tooltip windows and rectangles.
void SettingDialogBeginOpening(SettingDialogKind *kind, HWND dialog, LPARAM context);
// DoConstraints(0, dialog, the kind's tooltip window, control id, -1).
int SettingDialogCheck(SettingDialogKind *kind, HWND dialog, WORD changedId);
// DispHintControl with the kind's hint id (a dialog that hints under another id at one moment calls
// DispHintControl itself).
void SettingDialogHint(SettingDialogKind *kind, HWND dialog);
// The working OEMDEV copied into the sheet's saved copy, and back (OEMDEV_SIZE bytes each).
void SettingDialogSnapshot(HWND dialog);
void SettingDialogRestore(HWND dialog);
// Disables each listed control that exists when the user may not change document settings.
void SettingDialogApplyReadOnly(const SettingDialogKind *kind, HWND dialog);
// Cancel (button 2, Esc, the close box): the snapshot restored, EndDialog with 2.
void SettingDialogCancel(HWND dialog);
// Cancel of a dialog that edits no settings of its own: EndDialog with 2.
void SettingDialogDismiss(HWND dialog);
// Help button: the help topic (the clipping report, while the printer's clipping test asks for it,
// is written by the clipping routines).
void SettingDialogHelpButton(const SettingDialogKind *kind, HWND dialog);

// The frame's buttons as a dialog handles them. OK and Default run the dialog's own handlers (a
// null Default handler leaves the button to the dialog), Cancel its handler or, when null, the
// snapshot restored (SettingDialogCancel); Help shows the help topic.
typedef struct SettingDialogButtons {
    void (*pfnOk)(HWND dialog);
    void (*pfnCancel)(HWND dialog);
    void (*pfnDefault)(HWND dialog);
} SettingDialogButtons;
// TRUE when wParam (WM_COMMAND's) was one of the frame's buttons and was handled.
BOOL SettingDialogFrameButton(const SettingDialogKind *kind, HWND dialog, WPARAM wParam,
                              const SettingDialogButtons *buttons);

// A change of `size` bytes at `field` (inside OEMDEV) to `newValue`: stored, checked with the
// control's id; refused (100 or 101) the old bytes go back and FALSE is returned. The hint is
// refreshed either way.
BOOL SettingDialogApplyChange(SettingDialogKind *kind, HWND dialog, WORD controlId, void *field,
                              const void *newValue, size_t size);
// Default: focus to the Default button. After the dialog copied its fields from the default
// record: the constraint check (id 0) and the hint.
void SettingDialogBeginDefault(HWND dialog);
void SettingDialogEndDefault(SettingDialogKind *kind, HWND dialog);

// Accessors through the dialog's context.
OEMDEV *SettingDialogOem(HWND dialog);
INT32 *SettingDialogFlags(HWND dialog);    // dialogFlags of the sheet work area; never null

// ---- numeric length fields

typedef struct NumericFieldControls {
    int editId, spinId, labelId;
} NumericFieldControls;

// The range label, the edit's text limit, the up-down range (UDM_SETRANGE32), the text and the
// up-down position (UDM_SETPOS32) of a field in the shown unit; the up-down base set to 10.
void ShowNumericField(HWND dialog, const NumericFieldControls *controls, const NumericField *field, ShownUnit shown,
                      const NumericValue *value);
// UDN_DELTAPOS: the buddy edit's new value iPos + iDelta held inside the control's range, written
// as text in the shown unit; sets DIALOG_FLAG_UPDOWN_STEP. Returns 1 (the control's own step
// goes ahead).
INT_PTR NumericFieldDeltaPos(HWND dialog, const NMUPDOWN *step, ShownUnit shown);
// EN_CHANGE: the text (at most NUMERIC_EDIT_UNITS - 1 characters) cut at its first character that
// is not a digit (or a point where the unit has decimals, or a minus where allowed), caret at its
// end; unless the change came from the up-down control (then its flag is cleared), the up-down
// position follows the typed value. The text is left in `text`.
void ReadNumericEdit(HWND dialog, const NumericFieldControls *controls, ShownUnit shown, BOOL allowMinus, LPWSTR text);
// The range message of a field at OK: caption MessageStr 1, text 2, two line feeds and the
// field's range slot filled with its limit texts; then the focus to the field's edit.
void ShowRangeMessage(HWND dialog, int editId, int rangeSlot, const NumericField *field, ShownUnit shown);
// The same with limit texts the dialog made itself.
void ShowRangeMessageTexts(HWND dialog, int editId, int rangeSlot, LPCWSTR lo, LPCWSTR hi);
// The same with the range slot filled with numbers (at most four) in place of limit texts.
void ShowRangeMessageNumbers(HWND dialog, int editId, int rangeSlot, const INT32 *numbers, int count);
