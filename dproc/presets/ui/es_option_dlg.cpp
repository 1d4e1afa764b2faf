// The Easy Set Option Setting dialog: the restore flags of one preset, one check box each.
#include "es_dialogs.h"

#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "model_info.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "ui_utils.h"

namespace {

#define IDC_GROUP 1919
#define IDC_FIRST_FLAG 1920        // 1920 to 1926: restore flags 0 to 6
#define IDC_WM_PUBLIC 1926
#define IDC_COLOR_PROFILE 1928
#define IDC_SELECT_ALL 1034
// The boxes run from 1920 to 1926, so the last one is IDC_WM_PUBLIC.
#define BOXES 7

#define HELP_TOPIC_OPTION 9845

const DWORD kHelpTable[] = {
    IDC_GROUP, 9850, 1920, 9860, 1921, 9870, 1922, 9880, 1923, 9890, 1924, 9900, 1925, 9910,
    IDC_WM_PUBLIC, 9920, IDC_COLOR_PROFILE, 9921, IDC_SELECT_ALL, 9923, IDC_SETTING_DEFAULT, 9510, 0, 0,
};

// The frame's hook and help only: the parameter is no PageContext, so the frame's opening is not
// used.
SettingDialogKind s_Kind = {IDD_EASY_SET_OPT, IDD_EASY_SET_OPT, DispStr_Dlg_EasySetOpt, kHelpTable,
                            HELP_TOPIC_OPTION, NULL, NULL, FALSE, FALSE, NULL};

EsOptParam *Param(HWND dialog) { return (EsOptParam *)GetWindowLongPtrW(dialog, DWLP_USER); }

// Without parameters, a usable printer handle or a printer name the answer is no, and access is
// not asked for.
BOOL IsAdmin(const EsOptParam *param)
{
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    HANDLE h = param ? GetPrinterHandle(param->context) : NULL;
    if (h && h != INVALID_HANDLE_VALUE)
        GetPrinterNameText(h, printer, ARRAYSIZE(printer));
    return printer[0] && HasPrinterAdminAccess(printer);
}

// The administrator test must follow the loop, because the loop may just have checked the
// printer-wide box, as Select All does. For other users it is cleared again and disabled.
void SetBoxes(HWND dialog, const BYTE *flags)
{
    for (int i = 0; i < BOXES; i++)
        CheckDlgButton(dialog, IDC_FIRST_FLAG + i, flags[i] ? BST_CHECKED : BST_UNCHECKED);
    if (!IsAdmin(Param(dialog))) {
        CheckDlgButton(dialog, IDC_WM_PUBLIC, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_WM_PUBLIC), FALSE);
    }
}

void OnInit(HWND dialog, EsOptParam *param)
{
    // SetBoxes reads the parameter back through IsAdmin, so it must be stored before the boxes are
    // set.
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)param);
    ReplaceDlgDispStringCmnItem(dialog, DispStr_Property_0);
    ReplaceDlgDispString(dialog, DispStr_Dlg_EasySetOpt);
    ShowDlgItem(dialog, IDC_COLOR_PROFILE, FALSE);
    static const BYTE kNone[ES_RESTORE_FLAGS] = {};
    SetBoxes(dialog, param && param->restore ? param->restore : kNone);
    const ModelInfo *model = g_pModelInfo;
    // Boxes for features the model lacks are hidden, and without model information all three are.
    // This must happen before the rows are closed up below.
    if (!model || !model->PaperSourceTraySetting)
        ShowWindow(GetDlgItem(dialog, IDC_FIRST_FLAG + ES_RESTORE_TRAY_MEDIA), SW_HIDE);
    if (!model || !model->Overlay_DlgType)
        ShowWindow(GetDlgItem(dialog, IDC_FIRST_FLAG + ES_RESTORE_OVERLAY), SW_HIDE);
    if (!model || !model->PerPageSetting)
        ShowWindow(GetDlgItem(dialog, IDC_FIRST_FLAG + ES_RESTORE_PER_PAGE), SW_HIDE);
    // The boxes hidden for good give up their rows; Select All and the buttons move up.
    CloseHiddenRows(dialog, IDC_GROUP);
}

// Hidden boxes count with their state; the printer-wide watermarks only for an administrator.
void OnOk(HWND dialog)
{
    EsOptParam *param = Param(dialog);
    if (param && param->restore) {
        for (int i = 0; i < ES_RESTORE_WM_PUBLIC; i++)
            param->restore[i] = IsDlgButtonChecked(dialog, IDC_FIRST_FLAG + i) == BST_CHECKED;
        // For other users SetBoxes has cleared this box, so storing its state would wipe a flag
        // that was set. Skipping it keeps the stored value.
        if (IsAdmin(param))
            param->restore[ES_RESTORE_WM_PUBLIC] = IsDlgButtonChecked(dialog, IDC_WM_PUBLIC) == BST_CHECKED;
    }
    // The dialog closes with 1 even if there was no flag array to write to.
    EndDialog(dialog, 1);
}

}  // namespace

INT_PTR CALLBACK Dlg_EasySetOptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared frame sees each message first; what it handles does not reach the switch below.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, (EsOptParam *)lParam);
        // Returning 0 here tells the system not to set the default keyboard focus.
        return 0;
    case WM_COMMAND:
        static const SettingDialogButtons kButtons = {OnOk, SettingDialogDismiss, nullptr};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        switch (wParam) {
        // The defaults are all flags off. Like Select All, this changes just the boxes; the
        // preset's flags are written in OnOk.
        case IDC_SETTING_DEFAULT: {
            static const BYTE kDefaults[ES_RESTORE_FLAGS] = {};
            SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
            SetBoxes(dialog, kDefaults);
            return 1;
        }
        case IDC_SELECT_ALL: {
            // Hidden boxes are checked as well, and OnOk stores them. SetBoxes reads the first
            // seven entries.
            static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
            SetBoxes(dialog, kAll);
            return 1;
        }
        }
        return 0;
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}
