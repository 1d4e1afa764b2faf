// The Color Setting dialog's own part: help, the two buttons, and the hook's turn on every message.
#include "color_setting_dlg.h"

#include "combo_tips.h"
#include "device_library.h"
#include "dialog_ui.h"
#include "dl_manager.h"
#include "manage_profile_dlg.h"
#include "message_box.h"
#include "model_info.h"
#include "ui_startup.h"

namespace {

// Passes each message of the Color Setting dialog first to the combo tip helper, then to the
// device library's hook, and handles here only what the hook leaves unhandled. What is left is
// help, the profile management and download tool buttons, and OK and Cancel. WM_INITDIALOG keeps
// the page's context in DWLP_USER, where the button handler picks it up later.
#define HELP_TOPIC_COLOR_SETTING 6632
#define COLOR_TYPE_PROFILES_ONLY 2   // the colour-setting type whose profile dialog has no device list
#define MSG_CAPTION_DOWNLOAD_TOOL 8
#define MSG_NO_DOWNLOAD_TOOL 410

// Pairs of control id and help topic, in the array form that HELP_WM_HELP and HELP_CONTEXTMENU
// take; the 0, 0 pair ends it.
const DWORD kHelpTable[] = {
    1501, 6640, 1502, 6650, 1503, 6650, 1504, 6650, 1468, 6660, 1402, 6660, 1354, 6660,
    1469, 6670, 1403, 6670, 1335, 6670, 1471, 6675, 1505, 6675, 1332, 6675, 1506, 6680,
    1507, 6690, 1508, 6690, 1509, 6690, 1465, 6700, 1400, 6700, 1353, 6700, 1466, 6710,
    1401, 6710, 1334, 6710, 1467, 6720, 1510, 6720, 1330, 6720, 1473, 6730, 1477, 6780,
    1475, 6790, 1069, (DWORD)-1, 1032, 9510, 1632, 6634, 1636, 6634, 1634, 6634,
    1597, 6860, 1601, 6860, 1599, 6860, 1589, 6865, 1594, 6865, 1592, 6865,
    1511, 6740, 1512, 6740, 1513, 6740, 1514, 6750, 1515, 6750, 1516, 6750,
    1517, 6760, 1518, 6760, 1519, 6760, 1582, 6870, 1587, 6870, 1584, 6870,
    1520, 6770, 1521, 6770, 1522, 6770, 1523, (DWORD)-1, 1398, 6810, 1482, 6810, 1524, 6810,
    1526, 6830, 1527, 6830, 1625, 6855, 1629, 6855, 1627, 6855, 1630, (DWORD)-1,
    1408, 6820, 1486, 6820, 1525, 6820, 1529, 6850, 1528, 6850, 1530, 6840, 1393, 6840,
    2509, 6677, 2510, 6721, 2511, 6771,
    0, 0,
};
// 75 pairs and the ending pair make 2 * 75 + 2 = 152 values. A number left out would shift the
// later pairs, so a pair added or removed must change the 75 too.
static_assert(sizeof kHelpTable / sizeof kHelpTable[0] == 2 * 75 + 2, "75 help pairs");

// 0 while no model information is loaded.
DWORD ColorSettingType() { return g_pModelInfo ? g_pModelInfo->Dlg_ColorSetting : 0; }

// The profile management dialog of the model's colour-setting type; after its OK the hook hears
// that the lists changed.
void ManageProfiles(HWND dialog, PageContext *context)
{
    // Both dialogs get the same page context; only the template and the procedure differ.
    INT_PTR result = ColorSettingType() == COLOR_TYPE_PROFILES_ONLY
                         ? MyDialogBox(g_hDlgResInst, dialog, IDD_MANAGE_PROFILE_LITE, Dlg_ManageProfileLiteProc,
                                       (LPARAM)context)
                         : MyDialogBox(g_hDlgResInst, dialog, IDD_MANAGE_PROFILE, Dlg_ManageProfileProc,
                                       (LPARAM)context);
    // Cancel sends nothing. The message goes through this dialog's own procedure, and so reaches
    // the hook first like any other.
    if (result == IDOK)
        SendMessageW(dialog, WM_COLOR_PROFILES_CHANGED, 0, 0);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    // The whole wParam is compared, so only notifications with code 0, such as a button click,
    // match a bare id.
    switch (wParam) {
    case 9:
        ShowDriverHelp(dialog, HELP_CONTEXT, HELP_TOPIC_COLOR_SETTING);
        return 0;
    // Reached only when no hook closes the dialog.
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, (INT_PTR)wParam);
        return 1;
    }
    // Fetched after help, OK and Cancel, which work without a context; the two buttons below do
    // nothing when there is none.
    PageContext *context = (PageContext *)GetWindowLongPtrW(dialog, DWLP_USER);
    if (!context)
        return 0;
    switch (wParam) {
    case IDC_MANAGE_PROFILE:
        ManageProfiles(dialog, context);
        return 1;
    case IDC_DOWNLOAD_TOOL:
        if (!RunDLManager())
            ShowMessageStrBoxNum(dialog, MSG_CAPTION_DOWNLOAD_TOOL, MSG_NO_DOWNLOAD_TOOL, 0, MB_ICONWARNING, 0, 0);
        return 1;
    }
    return 0;
}

}  // namespace

INT_PTR CALLBACK Dlg_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Called before the hook, since a message the hook handles returns before the switch.
    ComboListTipProc(dialog, message, wParam, lParam);
    PFN_DDProc_DlgProc hook = (PFN_DDProc_DlgProc)(void *)g_DevLibProcs.DDProc_DlgProc;
    if (hook) {
        DWORD handled = 0;
        LRESULT answer = hook(ColorSettingTemplateId(ColorSettingType()), dialog, message, wParam, lParam, &handled);
        // The hook's answer counts only when it has set the flag; otherwise the answer is dropped
        // and the switch below runs.
        if (handled)
            return (INT_PTR)answer;
    }
    switch (message) {
    case WM_INITDIALOG:
        // The hook keeps the sheet's context here; one that left it unset, or no hook, still
        // gets the buttons served.
        if (!GetWindowLongPtrW(dialog, DWLP_USER))
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // 0 tells the dialog manager not to set the default focus itself.
        return 0;
    case WM_HELP: {
        const HELPINFO *info = (const HELPINFO *)lParam;
        if (info)
            ShowDriverHelp((HWND)info->hItemHandle, HELP_WM_HELP, (DWORD_PTR)kHelpTable);
        return 0;
    }
    case WM_CONTEXTMENU:
        ShowDriverHelp((HWND)wParam, HELP_CONTEXTMENU, (DWORD_PTR)kHelpTable);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    }
    return 0;
}
