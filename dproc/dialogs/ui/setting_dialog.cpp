// The setting dialog frame: message order, opening, snapshot and Cancel, constraint check after a
// change, Default, help, the read-only list and numeric length fields on their controls.
#include "setting_dialog.h"

#include <string.h>
#include "clip_test.h"
#include "combo_tips.h"
#include "device_library.h"
#include "dialog_ui.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "hint_ui.h"
#include "message_box.h"
#include "message_table.h"
#include "ui_startup.h"

// Runs the common life of a modal setting dialog that edits the sheet's working OEMDEV in place.
// Each message passes through the pre-dispatch hook, then the dialog's own handling, then the
// common handler. An opening stores the context before anything else and takes a snapshot, which
// Cancel copies back. A control change is written first, checked afterwards and undone when
// refused. The numeric field routines keep an edit, its up-down control and its range label in
// step, sharing one flag bit in the sheet work area so that an arrow step is not taken for typing.
#define HOOK_HANDLED_PRESET 0
#define RANGE_MESSAGE_UNITS 1024

BOOL SettingDialogPreDispatch(SettingDialogKind *kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              INT_PTR *result)
{
    PFN_DDProc_DlgProc hook = (PFN_DDProc_DlgProc)(void *)g_DevLibProcs.DDProc_DlgProc;
    if (hook) {
        // Preset to zero, so a hook that never touches the value counts as not having handled the
        // message.
        DWORD handled = HOOK_HANDLED_PRESET;
        LRESULT answer = hook(kind->wTemplateId, dialog, message, wParam, lParam, &handled);
        if (handled) {
            *result = (INT_PTR)answer;
            return TRUE;
        }
    }
    // Reached only when the hook left the message alone. The return value is ignored, so the tips
    // never stop the dialog from handling the message itself.
    if (kind->bComboTips)
        ComboListTipProc(dialog, message, wParam, lParam);
    return FALSE;
}

INT_PTR SettingDialogCommonMessage(SettingDialogKind *kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HELP: {
        const HELPINFO *info = (const HELPINFO *)lParam;
        if (info && kind->pHelpTable)
            ShowDriverHelp((HWND)info->hItemHandle, HELP_WM_HELP, (DWORD_PTR)kind->pHelpTable);
        return 0;
    }
    case WM_CONTEXTMENU:
        if (kind->pHelpTable)
            ShowDriverHelp((HWND)wParam, HELP_CONTEXTMENU, (DWORD_PTR)kind->pHelpTable);
        return 0;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (!item)
            return 0;
        if (item->CtlID == IDC_SETTING_HINT_MARK) {
            DrawHintMarkItem(dialog, item);
            return 1;
        }
        // The row lookup runs only for dialogs with icons. An owner-drawn control without a row
        // falls through to 0, which tells the dialog manager that the message was not processed.
        if (kind->bStopIcons && FindStopIconRow((INT32)item->CtlID)) {
            ReqDrawStopInfoIcon(dialog, (int)item->CtlID, item, StopIconTable);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void SettingDialogBeginOpening(SettingDialogKind *kind, HWND dialog, LPARAM context)
{
    // Stored before the other steps, because the frame's accessors reach the settings and the work
    // area through the dialog's context.
    SetWindowLongPtrW(dialog, DWLP_USER, context);
    FitListBoxesToRows(dialog);
    ReplaceDlgDispStringCmnItem(dialog, DispStr_Property_0);
    if (kind->pDispStrings)
        ReplaceDlgDispString(dialog, kind->pDispStrings);
    if (kind->bStopIcons) {
        CreateStopIconToolWnds(dialog);
        // The previous opening's window belongs to its dialog, which destroyed it.
        kind->hTooltip = CreateTipWindow(dialog);
        StoreStopIconRect(dialog);
    } else {
        // The kind is static and outlives the dialog, so a handle from an earlier opening must not
        // remain for SettingDialogCheck to pass on.
        kind->hTooltip = NULL;
    }
}

int SettingDialogCheck(SettingDialogKind *kind, HWND dialog, WORD changedId)
{
    return DoConstraints(0, dialog, kind->hTooltip, changedId, -1);
}

void SettingDialogHint(SettingDialogKind *kind, HWND dialog)
{
    DispHintControl(dialog, GetPageContext(dialog), kind->wHintId);
}

// Copies the whole record, not just the dialog's own fields. Taking it again while the dialog is
// open would move the state that Cancel returns to, so it belongs to the opening alone.
void SettingDialogSnapshot(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    OEMDEV *working = GetOEMDevPtr(context), *saved = GetSavedOEMDevPtr(context);
    if (working && saved)
        memcpy(saved, working, OEMDEV_SIZE);
}

void SettingDialogRestore(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    OEMDEV *working = GetOEMDevPtr(context), *saved = GetSavedOEMDevPtr(context);
    if (working && saved)
        memcpy(working, saved, OEMDEV_SIZE);
}

void SettingDialogApplyReadOnly(const SettingDialogKind *kind, HWND dialog)
{
    if (!kind->pReadOnlyIds || CanChangeDocSettings(GetPageContext(dialog)))
        return;
    // The list must end with an id of 0 or below, or the loop runs past it: {1032, 1240, 0}
    // disables two controls. Ids absent from this template are skipped.
    for (const INT32 *id = kind->pReadOnlyIds; *id > 0; id++) {
        HWND control = GetDlgItem(dialog, *id);
        if (control)
            EnableWindow(control, FALSE);
    }
}

void SettingDialogCancel(HWND dialog)
{
    // Restored before the dialog ends, so whoever opened it finds the old settings when the modal
    // call returns.
    SettingDialogRestore(dialog);
    EndDialog(dialog, IDCANCEL);
}

void SettingDialogHelpButton(const SettingDialogKind *kind, HWND dialog)
{
    const ClipReport *report = kind->pClipReport;
    // The tests run left to right: without a report the printer handle is never fetched, and a
    // report that was not written falls back to the help topic.
    if (!report || !WriteClipTestReport(dialog, GetPrinterHandle(GetPageContext(dialog)), report->pszName,
                                        report->pControls))
        ShowDriverHelp(dialog, HELP_CONTEXT, kind->dwHelpTopic);
}

void SettingDialogDismiss(HWND dialog) { EndDialog(dialog, 2); }

BOOL SettingDialogFrameButton(const SettingDialogKind *kind, HWND dialog, WPARAM wParam,
                              const SettingDialogButtons *buttons)
{
    // Compares the whole wParam. A button click has notification code 0 in its high word and so
    // equals the bare id, while an edit change from id 9 arrives as 0x03000009 and matches no
    // case.
    switch (wParam) {
    case IDOK:
        buttons->pfnOk(dialog);
        return TRUE;
    case IDCANCEL:
        if (buttons->pfnCancel)
            buttons->pfnCancel(dialog);
        else
            SettingDialogCancel(dialog);
        return TRUE;
    case IDC_SETTING_HELP:
        SettingDialogHelpButton(kind, dialog);
        return TRUE;
    case IDC_SETTING_DEFAULT:
        // FALSE tells the caller that the button was not handled, so the dialog can process
        // Default itself.
        if (!buttons->pfnDefault)
            return FALSE;
        buttons->pfnDefault(dialog);
        return TRUE;
    }
    return FALSE;
}

BOOL SettingDialogApplyChange(SettingDialogKind *kind, HWND dialog, WORD controlId, void *field,
                              const void *newValue, size_t size)
{
    BYTE old[16];
    // The undo buffer bounds the change: 16 bytes pass, 17 are refused. On refusal nothing is
    // written, and neither the check nor the hint runs.
    if (!field || !newValue || size > sizeof old)
        return FALSE;
    memcpy(old, field, size);
    // The new value must be in place before the check, which receives only the control id and not
    // the value. The old bytes are saved first for the undo.
    memcpy(field, newValue, size);
    int result = SettingDialogCheck(kind, dialog, controlId);
    // Only these two results refuse the change; any other result keeps it.
    BOOL kept = result != CST_RESULT_DECLINED && result != CST_RESULT_CONFLICT;
    if (!kept)
        memcpy(field, old, size);
    // Comes after the possible undo, so the hint is refreshed against the value that finally
    // stands.
    SettingDialogHint(kind, dialog);
    return kept;
}

void SettingDialogBeginDefault(HWND dialog) { SetDlgFocus(dialog, IDC_SETTING_DEFAULT); }

void SettingDialogEndDefault(SettingDialogKind *kind, HWND dialog)
{
    // Id 0 is passed because Default may change several fields at once and no single control is
    // the cause.
    SettingDialogCheck(kind, dialog, 0);
    SettingDialogHint(kind, dialog);
}

OEMDEV *SettingDialogOem(HWND dialog) { return GetOEMDevPtr(GetPageContext(dialog)); }

INT32 *SettingDialogFlags(HWND dialog)
{
    // Before the context is kept (or on a fallback context) the flags go to a scratch word.
    static INT32 s_Scratch;
    SheetWorkArea *work = GetSheetWorkArea(GetPageContext(dialog));
    return work ? &work->nDialogFlags : &s_Scratch;
}

// ---- numeric length fields

void ShowNumericField(HWND dialog, const NumericFieldControls *controls, const NumericField *field, ShownUnit shown,
                      const NumericValue *value)
{
    INT32 lo, hi;
    ShownLimits(field, shown, &lo, &hi);
    WCHAR text[RANGE_LABEL_UNITS];
    FormatRangeLabel(lo, hi, shown, text, RANGE_LABEL_UNITS);
    SetDlgItemTextW(dialog, controls->labelId, text);
    SendDlgItemMessageW(dialog, controls->editId, EM_LIMITTEXT, (WPARAM)NumericTextLimit(lo, hi, shown), 0);
    if (SendDlgItemMessageW(dialog, controls->spinId, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(dialog, controls->spinId, UDM_SETBASE, 10, 0);
    // The range goes in before the position, since an up-down control forces a position outside
    // its current range to the nearest limit.
    SendDlgItemMessageW(dialog, controls->spinId, UDM_SETRANGE32, (WPARAM)lo, (LPARAM)hi);
    INT32 v = ShownValueOf(field, shown, value);
    FormatShownValue(v, shown, text, RANGE_LABEL_UNITS);
    SetDlgItemTextW(dialog, controls->editId, text);
    // Set after the text, because changing the text of a single-line edit sends EN_CHANGE at once
    // and the dialog's handler may move the position. This last call leaves it at the value shown.
    SendDlgItemMessageW(dialog, controls->spinId, UDM_SETPOS32, 0, (LPARAM)v);
}

INT_PTR NumericFieldDeltaPos(HWND dialog, const NMUPDOWN *step, ShownUnit shown)
{
    HWND spin = step->hdr.hwndFrom;
    // The edit is found through the up-down control itself, so the caller passes no control ids.
    // Without a buddy the step is still computed, but no text is written.
    HWND edit = (HWND)SendMessageW(spin, UDM_GETBUDDY, 0, 0);
    INT32 lo = 0, hi = 0;
    SendMessageW(spin, UDM_GETRANGE32, (WPARAM)&lo, (LPARAM)&hi);
    // An up-down control may hold a lower limit above its upper one, which reverses its arrows.
    // Swapping turns 100..0 into 0..100 for the clamp below.
    if (lo > hi) {
        INT32 swap = lo;
        lo = hi;
        hi = swap;
    }
    // With limits 0..100, position 95 and a delta of 10 give 100, not 105.
    INT32 v = StepNumericValue(step->iPos, step->iDelta, lo, hi);
    *SettingDialogFlags(dialog) |= DIALOG_FLAG_UPDOWN_STEP;
    WCHAR text[NUMERIC_TEXT_UNITS];
    FormatShownValue(v, shown, text, NUMERIC_TEXT_UNITS);
    // The flag above must already be set here: SetWindowTextW sends EN_CHANGE before it returns,
    // and ReadNumericEdit then consumes the flag.
    if (edit)
        SetWindowTextW(edit, text);
    // Returned from a dialog procedure, 1 only says that the message was handled. The control gets
    // its answer from DWLP_MSGRESULT, which is not set here.
    return 1;
}

void ReadNumericEdit(HWND dialog, const NumericFieldControls *controls, ShownUnit shown, BOOL allowMinus, LPWSTR text)
{
    // Emptied first, so the later steps have a valid string even if the edit does not exist. The
    // caller's buffer must hold NUMERIC_EDIT_UNITS characters.
    text[0] = 0;
    GetDlgItemTextW(dialog, controls->editId, text, NUMERIC_EDIT_UNITS);
    // Whole millimetres accept no decimal point, so "12.5" is cut to "12" in that unit.
    FilterNumericEdit(dialog, controls->editId, text, allowMinus, shown != SHOWN_WHOLE_MM);
    INT32 *flags = SettingDialogFlags(dialog);
    // The flag covers one change only. The control is applying the step itself, so its position is
    // not set from the text here, and the next typed change is followed again.
    if (*flags & DIALOG_FLAG_UPDOWN_STEP) {
        *flags &= ~DIALOG_FLAG_UPDOWN_STEP;
        return;
    }
    SendDlgItemMessageW(dialog, controls->spinId, UDM_SETPOS32, 0, (LPARAM)ParseShownValue(text, shown));
}

// The warning box of a range message built into `text` (null: memory ran out), then the focus to
// the field's edit.
static void ShowRangeBox(HWND dialog, int editId, LPWSTR text)
{
    WCHAR caption[MESSAGE_SLOT_UNITS];
    GetMessageStrText(RANGE_MESSAGE_CAPTION_SLOT, caption, MESSAGE_SLOT_UNITS);
    // Shown even with empty texts: the user must learn why OK did nothing.
    MessageBoxW(dialog, text ? text : L"", caption, MB_OK | MB_ICONWARNING);
    // Frees the buffer its callers allocated, so they must not use it afterwards. LocalFree
    // accepts null, which covers the failed allocation.
    LocalFree(text);
    HWND edit = GetDlgItem(dialog, editId);
    // WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog manager keep the default
    // button in step, which a plain SetFocus would not do.
    if (edit)
        SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
}

void ShowRangeMessage(HWND dialog, int editId, int rangeSlot, const NumericField *field, ShownUnit shown)
{
    WCHAR lo[NUMERIC_TEXT_UNITS], hi[NUMERIC_TEXT_UNITS];
    FormatRangeLimitText(field, shown, FALSE, lo, NUMERIC_TEXT_UNITS);
    FormatRangeLimitText(field, shown, TRUE, hi, NUMERIC_TEXT_UNITS);
    ShowRangeMessageTexts(dialog, editId, rangeSlot, lo, hi);
}

void ShowRangeMessageTexts(HWND dialog, int editId, int rangeSlot, LPCWSTR lo, LPCWSTR hi)
{
    // LPTR zero-fills the memory, so the text is a valid empty string before the builder writes to
    // it. Ownership passes to ShowRangeBox.
    LPWSTR text = (LPWSTR)LocalAlloc(LPTR, RANGE_MESSAGE_UNITS * sizeof(WCHAR));
    if (text)
        BuildRangeMessage(rangeSlot, lo, hi, text, RANGE_MESSAGE_UNITS);
    ShowRangeBox(dialog, editId, text);
}

void ShowRangeMessageNumbers(HWND dialog, int editId, int rangeSlot, const INT32 *numbers, int count)
{
    // Allocated and handed over as in ShowRangeMessageTexts; a failed allocation still leads to
    // the box and the focus change.
    LPWSTR text = (LPWSTR)LocalAlloc(LPTR, RANGE_MESSAGE_UNITS * sizeof(WCHAR));
    if (text)
        BuildRangeMessageNumbers(rangeSlot, numbers, count, text, RANGE_MESSAGE_UNITS);
    ShowRangeBox(dialog, editId, text);
}
