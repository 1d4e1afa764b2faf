// The User Defined Paper dialog on the setting dialog frame.
#include "user_paper_dlg.h"

#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "message_box.h"
#include "message_table.h"
#include "setting_dialog.h"
#include "user_paper.h"

namespace {

#define IDC_WIDTH_LABEL 1379
#define IDC_WIDTH_EDIT 1336
#define IDC_WIDTH_SPIN 1338
#define IDC_WIDTH_RANGE 1273
#define IDC_LENGTH_LABEL 1380
#define IDC_LENGTH_EDIT 1337
#define IDC_LENGTH_SPIN 1339
#define IDC_LENGTH_RANGE 1411

#define HELP_TOPIC_USER_PAPER 1190
#define MSG_WIDER_THAN_LONG 220

const DWORD kHelpTable[] = {
    IDC_WIDTH_LABEL, 1200, IDC_WIDTH_EDIT, 1200, IDC_WIDTH_SPIN, 1200, IDC_WIDTH_RANGE, 1200,
    IDC_LENGTH_LABEL, 1210, IDC_LENGTH_EDIT, 1210, IDC_LENGTH_SPIN, 1210, IDC_LENGTH_RANGE, 1210,
    IDC_UNIT_GROUP, 1220, IDC_UNIT_MM, 1220, IDC_UNIT_INCH, 1220,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
    0, 0,
};

const ClipTestRow kClipControls[] = {
    {IDC_WIDTH_LABEL, CLIP_STATIC}, {IDC_WIDTH_RANGE, CLIP_STATIC}, {IDC_LENGTH_LABEL, CLIP_STATIC},
    {IDC_LENGTH_RANGE, CLIP_STATIC}, {IDC_UNIT_GROUP, CLIP_MARKED_CONTROL}, {IDC_UNIT_MM, CLIP_RADIO_BUTTON},
    {IDC_UNIT_INCH, CLIP_RADIO_BUTTON}, {IDOK, CLIP_PUSH_BUTTON}, {IDCANCEL, CLIP_PUSH_BUTTON},
    {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON}, {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Custom Size Settings Dialog", kClipControls};

// No read-only list, no icons, no combo boxes.
SettingDialogKind s_Kind = {IDD_USER_PAPER, IDD_USER_PAPER, DispStr_Dlg_UserPaper, kHelpTable,
                            HELP_TOPIC_USER_PAPER, NULL, &kClipReport, FALSE, FALSE, NULL};

const NumericFieldControls kFields[2] = {{IDC_WIDTH_EDIT, IDC_WIDTH_SPIN, IDC_WIDTH_RANGE},
                                          {IDC_LENGTH_EDIT, IDC_LENGTH_SPIN, IDC_LENGTH_RANGE}};
// The range messages: [dimension][unit byte].
const int kRangeSlots[2][2] = {{12, 13}, {14, 15}};

INT32 Flags(HWND dialog) { return *SettingDialogFlags(dialog); }

BYTE Unit(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? GetUserPaperUnit(oem, Flags(dialog)) : 0;
}

ShownUnit Shown(HWND dialog) { return UserPaperShownUnit(g_pModelInfo, Unit(dialog)); }

void ShowRadios(HWND dialog)
{
    CheckRadioButton(dialog, IDC_UNIT_MM, IDC_UNIT_INCH, Unit(dialog) ? IDC_UNIT_INCH : IDC_UNIT_MM);
}

// Range labels, limits, texts and positions of both fields in the stored unit.
void ShowFields(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    for (int d = USER_PAPER_WIDTH; d <= USER_PAPER_LENGTH; d++) {
        NumericField field = UserPaperField(g_pModelInfo, d);
        NumericValue value = GetUserPaperSize(oem, Flags(dialog), d);
        ShowNumericField(dialog, &kFields[d], &field, Shown(dialog), &value);
    }
}

// The field check of one edit's text in the stored unit; both twins stored when it passes.
BOOL CheckField(HWND dialog, int dimension, BOOL clamp)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, kFields[dimension].editId, text, NUMERIC_EDIT_UNITS);
    NumericField field = UserPaperField(g_pModelInfo, dimension);
    NumericValue value;
    if (!oem || !CheckNumericText(text, &field, Shown(dialog), clamp, &value))
        return FALSE;
    SetUserPaperSize(oem, Flags(dialog), dimension, &value);
    return TRUE;
}

void OnEditChange(HWND dialog, int dimension)
{
    WCHAR text[NUMERIC_EDIT_UNITS];
    ReadNumericEdit(dialog, &kFields[dimension], Shown(dialog), FALSE, text);
    CheckField(dialog, dimension, FALSE);
}

// The fields are checked with clamping in the unit still stored (their texts are in it), the unit
// changes unless the constraint check refuses it, and the fields are shown and checked again in
// the unit then in force: a value may move by the rounding of one round trip.
void OnUnitClicked(HWND dialog, WORD id)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    CheckField(dialog, USER_PAPER_WIDTH, TRUE);
    CheckField(dialog, USER_PAPER_LENGTH, TRUE);
    BYTE unit = IsDlgButtonChecked(dialog, IDC_UNIT_MM) == BST_CHECKED ? 0 : 1;
    BYTE *unitByte = (BYTE *)oem + UserPaperUnitOffset(Flags(dialog));
    if (!SettingDialogApplyChange(&s_Kind, dialog, id, unitByte, &unit, sizeof unit))
        ShowRadios(dialog);
    ShowFields(dialog);
    CheckField(dialog, USER_PAPER_WIDTH, TRUE);
    CheckField(dialog, USER_PAPER_LENGTH, TRUE);
    ShowFields(dialog);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (oem && defaults)
        CopyUserPaperDefault(oem, defaults, Flags(dialog), g_pModelInfo);
    SettingDialogEndDefault(&s_Kind, dialog);
    ShowRadios(dialog);
    ShowFields(dialog);
}

// OK: the record rebuilt as the snapshot plus this dialog's unit and sizes.
void OnOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    SettingDialogRestore(dialog);
    BYTE unit = IsDlgButtonChecked(dialog, IDC_UNIT_MM) == BST_CHECKED ? 0 : 1;
    SetUserPaperUnit(oem, Flags(dialog), unit);
    for (int d = USER_PAPER_WIDTH; d <= USER_PAPER_LENGTH; d++)
        if (!CheckField(dialog, d, FALSE)) {
            NumericField field = UserPaperField(g_pModelInfo, d);
            ShowRangeMessage(dialog, kFields[d].editId, kRangeSlots[d][unit], &field, Shown(dialog));
            return;
        }
    // A paper wider than long is refused on such a model even when the description lacks the
    // message's texts (the box is then skipped): storing it would give the printer a size it
    // does not take.
    if (g_pModelInfo && g_pModelInfo->Paper_L_LargerThan_W && UserPaperWiderThanLong(oem, Flags(dialog))) {
        ShowMessageStrBox(dialog, RANGE_MESSAGE_CAPTION_SLOT * MESSAGE_SLOT_UNITS, MSG_WIDER_THAN_LONG * MESSAGE_SLOT_UNITS);
        SetDlgFocus(dialog, IDC_WIDTH_EDIT);
        return;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS ||
        (header->idFrom != IDC_WIDTH_SPIN && header->idFrom != IDC_LENGTH_SPIN))
        return 0;
    // The step's text follows the radio buttons.
    ShownUnit shown = UserPaperShownUnit(g_pModelInfo, IsDlgButtonChecked(dialog, IDC_UNIT_MM) == BST_CHECKED ? 0 : 1);
    // The result is the dialog's: 0 in DWLP_MSGRESULT lets the control's own step go ahead.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)header, shown);
}

void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    SettingDialogHint(&s_Kind, dialog);
    SettingDialogSnapshot(dialog);
    *SettingDialogFlags(dialog) &= ~DIALOG_FLAG_UPDOWN_STEP;
    ShowRadios(dialog);
    ShowFields(dialog);
}

}  // namespace

INT_PTR CALLBACK Dlg_UserPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_NOTIFY:
        return OnNotify(dialog, (const NMHDR *)lParam);
    case WM_COMMAND:
        static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        switch (wParam) {
        case IDC_UNIT_MM:
        case IDC_UNIT_INCH:
            OnUnitClicked(dialog, (WORD)wParam);
            return 1;
        case MAKEWPARAM(IDC_WIDTH_EDIT, EN_CHANGE):
            OnEditChange(dialog, USER_PAPER_WIDTH);
            return 1;
        case MAKEWPARAM(IDC_LENGTH_EDIT, EN_CHANGE):
            OnEditChange(dialog, USER_PAPER_LENGTH);
            return 1;
        }
        return 0;
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
