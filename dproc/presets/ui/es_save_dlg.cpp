// The Save Easy Set dialog on the setting dialog frame: the sheet's settings and lists stored as
// a new preset, shared or personal, with its name, comment and icon.
#include "es_dialogs.h"

#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "es_band.h"
#include "es_import_check.h"
#include "hint_ui.h"
#include "message_box.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define IDC_NAME_LABEL 1900
#define IDC_NAME 1901
#define IDC_ICON_SHOWN 1902
#define IDC_ICON_LIST 1903
#define IDC_SHARING 1904
#define IDC_COMMENT_LABEL 1905
#define IDC_COMMENT 1906
#define IDC_STOP_ICON 1995

#define HELP_TOPIC_SAVE 9595
#define ICON_LAST_PICK 56   // the icon chosen at opening when the strip holds that many

const DWORD kHelpTable[] = {
    IDC_NAME_LABEL, 9600, IDC_NAME, 9600, IDC_ICON_SHOWN, 9630, IDC_ICON_LIST, 9630, IDC_SHARING, 9620,
    IDC_COMMENT_LABEL, 9610, IDC_COMMENT, 9610, 0, 0,
};

// Icons and a tooltip window; no combo tips, no read-only list, no clipping report.
SettingDialogKind s_Kind = {IDD_SAVE_EASY_SET, IDD_SAVE_EASY_SET, DispStr_Dlg_SaveEasySet, kHelpTable,
                            HELP_TOPIC_SAVE, NULL, NULL, TRUE, FALSE, NULL};

// Gives NULL when the context has no sheet work area.
EsPresetList *SheetList(PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    return work ? work->pPresetList : NULL;
}

// Both buffers are emptied before the handle is tested, so a missing or invalid printer handle
// gives two empty names instead of stack garbage. The callers supply PRINTER_NAME_UNITS and
// DRIVER_NAME_UNITS units.
void SheetNames(PageContext *context, LPWSTR printer, LPWSTR driver)
{
    HANDLE h = GetPrinterHandle(context);
    printer[0] = driver[0] = 0;
    if (h && h != INVALID_HANDLE_VALUE) {
        GetPrinterNameText(h, printer, PRINTER_NAME_UNITS);
        GetDriverNameText(h, driver);
    }
}

void FillIcons(HWND dialog)
{
    int n = EsIconCount();
    if (n <= 0) {
        EnableWindow(GetDlgItem(dialog, IDC_ICON_SHOWN), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_ICON_LIST), FALSE);
        return;
    }
    // Each item's text is its index padded to three digits, so sorting by text would still keep
    // index order up to 999. OnOk stores the selected index as the preset's icon number.
    for (int i = 0; i < n; i++) {
        WCHAR text[8];
        wsprintfW(text, L"%03d", i);
        SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_ADDSTRING, 0, (LPARAM)text);
    }
    // Index 56 exists only from 57 icons on, hence the strict comparison: 57 icons select 56, 56
    // icons select 0.
    SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_SETCURSEL, n > ICON_LAST_PICK ? ICON_LAST_PICK : 0, 0);
    CheckDlgButton(dialog, IDC_ICON_SHOWN, BST_CHECKED);
}

void OnInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    PageContext *context = GetPageContext(dialog);
    // The name is limited to one less than ES_NAME_CHARS, the comment to the full
    // ES_COMMENT_CHARS. OnOk and the EN_UPDATE handlers repeat the same two limits, so all three
    // places have to change together.
    LimitEditText(dialog, context, IDC_NAME, ES_NAME_CHARS - 1);
    LimitEditText(dialog, context, IDC_COMMENT, ES_COMMENT_CHARS);
    WCHAR printer[PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
    SheetNames(context, printer, driver);
    // Whether a shared preset may be saved depends on the user's admin access to the printer and
    // on the current list; the answer sets both the tick and whether it can be changed.
    EsSharingChoice sharing = EsSaveSharingChoice(HasPrinterAdminAccess(printer), SheetList(context));
    CheckDlgButton(dialog, IDC_SHARING, sharing.bTicked ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_SHARING), sharing.bEnabled);
    FillIcons(dialog);
    // The box is still unticked here when FillIcons found no icons and returned early.
    if (IsDlgButtonChecked(dialog, IDC_ICON_SHOWN) != BST_CHECKED)
        EnableWindow(GetDlgItem(dialog, IDC_ICON_LIST), FALSE);
}

// Shows why the name was not accepted and puts the focus back on the name. It does not end the
// dialog, so the user can correct the entry. `strings` and `name` go to EsMessageText: 1 with the
// name for a message that quotes it, 0 with NULL otherwise.
void Refuse(HWND dialog, int textSlot, int extraSlot, int strings, LPCWSTR name)
{
    WCHAR caption[ES_MESSAGE_UNITS], text[ES_MESSAGE_UNITS];
    GetMessageStrText(ES_MSG_CAPTION, caption, ES_MESSAGE_UNITS);
    EsMessageText(textSlot, extraSlot, strings, name, NULL, text);
    MessageBoxW(dialog, text, caption, MB_ICONWARNING);
    SetDlgFocus(dialog, IDC_NAME);
}

// The new preset into its store; a store that cannot be written leaves it in this sheet's list
// only, which the user is told.
void StorePreset(HWND dialog, PageContext *context, EsPresetList *list, BOOL shared)
{
    WCHAR printer[PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
    SheetNames(context, printer, driver);
    // The shared store is addressed by printer alone, the personal one by vendor word, printer and
    // driver. The order is written in both cases, even after a failed store, and the failure is
    // reported last.
    BOOL stored = shared ? EsStoreSharedPresets(list, printer)
                         : EsWritePersonalPresets(list, g_VendorWord, printer, driver);
    EsWriteOrder(list, g_VendorWord, printer, driver);
    if (!stored)
        ShowMessageStrBoxNum(dialog, ES_MSG_CAPTION, ES_MSG_STORE_FAILED, 0, MB_ICONWARNING, 0, 0);
}

// Checks the input, builds the preset, adds it to the sheet's list and then stores it. Each early
// return comes before EndDialog and leaves the dialog open, with nothing added to the list.
void OnOk(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    if (!ValidateEditField(dialog, context, IDC_NAME, 0, 0, 0, ES_NAME_CHARS - 1) ||
        !ValidateEditField(dialog, context, IDC_COMMENT, 0, 0, 0, ES_COMMENT_CHARS))
        return;
    BOOL shared = IsDlgButtonChecked(dialog, IDC_SHARING) == BST_CHECKED;
    // Zeroed first, so a failed read leaves an empty name, which the test below refuses.
    WCHAR name[ES_NAME_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, ARRAYSIZE(name));
    if (!name[0]) {
        Refuse(dialog, ES_MSG_NO_NAME, ES_MSG_NO_NAME_MORE, 0, NULL);
        return;
    }
    EsPresetList *list = SheetList(context);
    // The name is looked up in the scope it will be saved in, so the tick has to be read before
    // this check.
    if (EsFindPreset(list, name, shared ? ES_SCOPE_SHARED : ES_SCOPE_PERSONAL)) {
        Refuse(dialog, ES_MSG_NAME_USED, ES_MSG_NAME_USED_MORE, 1, name);
        return;
    }
    WCHAR comment[ES_COMMENT_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_COMMENT, comment, ARRAYSIZE(comment));
    BOOL icon = IsDlgButtonChecked(dialog, IDC_ICON_SHOWN) == BST_CHECKED;
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected. A selection is required even with
    // the icon box unticked, because the preset stores the shown flag and the icon number
    // separately.
    LRESULT pick = SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_GETCURSEL, 0, 0);
    if (pick < 0) {
        SetDlgFocus(dialog, IDC_ICON_LIST);
        return;
    }
    static const BYTE kDefaultRestore[ES_RESTORE_FLAGS] = {};
    EsPreset *preset = EsPresetCreate(name, comment, kDefaultRestore, 0, (WORD)icon, (WORD)pick,
                                      GetPrinterHandle(context), GetOEMDevPtr(context), context);
    if (!preset)
        return;
    // Until the list accepts the preset it belongs to this function, which frees it on failure.
    // After success it must not be freed here, since the list and list->current refer to it.
    if (!EsAddPreset(list, preset, shared ? ES_SCOPE_SHARED : ES_SCOPE_PERSONAL)) {
        LocalFree(preset);
        return;
    }
    // Made current before StorePreset, so the list handed to the store and order writers already
    // has its final state.
    list->current = preset;
    StorePreset(dialog, context, list, shared);
    EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK Dlg_SaveEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees every message first; when it handles one, its result is returned and the
    // switch below is not reached.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, lParam);
        return 0;
    // Only the icon list is drawn here; any other owner-drawn control goes on to the common
    // handler.
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlID == IDC_ICON_LIST) {
            EsDrawIconItem(dialog, item);
            return 1;
        }
        break;
    }
    case WM_COMMAND: {
        PageContext *kept = (PageContext *)GetWindowLongPtrW(dialog, DWLP_USER);
        // DWLP_USER is zero until a context is stored, and edit controls can send notifications
        // before that. Such early commands are dropped, as the validation below needs the context.
        if (!kept)
            return 0;
        static const SettingDialogButtons kButtons = {OnOk, SettingDialogDismiss, nullptr};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        // The whole wParam is compared, so the notification code in its high word counts: the
        // plain IDC_ICON_SHOWN matches BN_CLICKED, which is 0, while the edit fields need
        // EN_UPDATE packed in.
        switch (wParam) {
        case IDC_ICON_SHOWN:
            EnableIfVisible(GetDlgItem(dialog, IDC_ICON_LIST), IsDlgButtonChecked(dialog, IDC_ICON_SHOWN) == BST_CHECKED);
            return 1;
        case MAKEWPARAM(IDC_NAME, EN_UPDATE):
            ValidateEditOnChange(dialog, kept, IDC_NAME, ES_NAME_CHARS - 1);
            return 1;
        case MAKEWPARAM(IDC_COMMENT, EN_UPDATE):
            ValidateEditOnChange(dialog, kept, IDC_COMMENT, ES_COMMENT_CHARS);
            return 1;
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}
