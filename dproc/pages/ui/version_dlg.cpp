// The Version dialog and page: the driver's name and version, the components' versions, the
// notices, and the outside library's logo above them.
#include "version_dlg.h"

#include <prsht.h>
#include <strsafe.h>
#include <initializer_list>
#include "device_library.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "other_settings.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "tab_tips.h"
#include "tq_export.h"
#include "ui_startup.h"

namespace {

// Fills and lays out the version texts for two windows that share their control ids: a modal
// dialog and a property page. At WM_INITDIALOG either procedure stores the page context, replaces
// the labels from its string table and hands the same table to FillVersionTexts, which writes the
// texts and sets the tab stop. LayoutVersionControls then runs at each WM_PAINT, so the logo and
// the centring follow the window's present size. Both procedures offer a message to
// SettingDialogPreDispatch first and act only on what it leaves.
enum VersionControl : int {
    IDC_LOGO = 1224,
    IDC_DRIVER_NAME = 1225,
    IDC_DRIVER_VERSION = 1170,
    IDC_COMPONENTS = 2227,
    IDC_NOTICE1 = 1171,
    IDC_NOTICE2 = 1172,
    IDC_NOTICE3 = 1174,
    IDC_CLOSE = 2265,
};

#define PAGE_ID 106
#define DRIVER_VERSION_UNITS 260

// Pairs of control id and help id, closed by a pair of zeros. Only Close (2265) has an id other
// than -1, the same 9110 that s_Dialog carries.
const DWORD kDialogHelp[] = {1224, (DWORD)-1, 1225, (DWORD)-1, 1226, (DWORD)-1, 1170, (DWORD)-1, 1171, (DWORD)-1,
                             1172, (DWORD)-1, 1174, (DWORD)-1, 2265, 9110, 0, 0};
const DWORD kPageHelp[] = {1224, (DWORD)-1, 1225, (DWORD)-1, 1226, (DWORD)-1, 1170, (DWORD)-1, 1171, (DWORD)-1,
                           1172, (DWORD)-1, 1174, (DWORD)-1, 0, 0};

// The page's own texts: the description data does not fill them, so its labels stay empty.
#define ROW(key, id) {{id}, L"", key}
#define CODE(key) {{DISP_NO_CONTROL}, L"", key}
DispStringEntry s_PageStrings[] = {
    ROW("Prop_Version", PAGE_ID), CODE("Version"), CODE("Version_Core"), CODE("Version_Sub"),
    CODE("Version_ZPD"), ROW("DriverInfo", 1176), {{0}, L"", ""},
};
#undef ROW
#undef CODE

SettingDialogKind s_Dialog = {IDD_VERSION, IDD_VERSION, DispStr_Dlg_VersionInfo, kDialogHelp, 9110, NULL, NULL,
                              FALSE, FALSE, NULL};
SettingDialogKind s_Page = {PAGE_ID, PAGE_ID, s_PageStrings, kPageHelp, 9000, NULL, NULL, FALSE, FALSE, NULL};

// The tab stop of the component lines, in dialog units: past the widest label before a tab as
// the field's font draws it (full-width labels are twice as wide as their count of characters),
// and a little space. Without a font to measure with, four units a character.
UINT LabelTabStop(HWND window, LPCWSTR text, int longest)
{
    // The DC comes from the field itself, because its font may differ from the window's. Each path
    // that got a DC gives it back.
    HWND edit = GetDlgItem(window, IDC_COMPONENTS);
    HDC dc = edit ? GetDC(edit) : NULL;
    // Four horizontal dialog units; MapDialogRect turns them into pixels, so unit.right becomes
    // the pixels per four units used in the last line.
    RECT unit = {0, 0, 4, 0};
    if (!dc || !MapDialogRect(window, &unit) || unit.right <= 0) {
        if (dc)
            ReleaseDC(edit, dc);
        return (UINT)(4 * longest + 4);
    }
    // A DC from GetDC does not hold the control's font, so it is selected before measuring and the
    // old object is put back before the release.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(edit, WM_GETFONT, 0, 0));
    LONG widest = 0;
    for (LPCWSTR line = text; *line;) {
        LPCWSTR end = line;
        while (*end && *end != L'\t' && *end != L'\r' && *end != L'\n')
            end++;
        SIZE size = {};
        // Only a label that ends at a tab counts; a line without one has nothing to align and must
        // not push the column out.
        if (*end == L'\t' && GetTextExtentPoint32W(dc, line, (int)(end - line), &size) && size.cx > widest)
            widest = size.cx;
        while (*end && *end != L'\n')
            end++;
        line = *end ? end + 1 : end;
    }
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    // Pixels back to dialog units, rounded up so that the label never reaches past the stop: 100
    // pixels at 6 pixels per four units give (400 + 5) / 6 = 67, and with the space 71.
    return (UINT)((widest * 4 + unit.right - 1) / unit.right + 4);
}

void FillVersionTexts(HWND window, PageContext *context, const DispStringEntry *table)
{
    // When the driver's name cannot be had, the control keeps the text it already has.
    WCHAR driver[PRINTER_NAME_UNITS] = {};
    if (GetDriverNameText(GetPrinterHandle(context), driver))
        SetDlgItemTextW(window, IDC_DRIVER_NAME, driver);
    WCHAR version[DRIVER_VERSION_UNITS] = {};
    StringCchPrintfW(version, ARRAYSIZE(version), L"%s %s", Version_Driver, Ver_driver);
    SetDlgItemTextW(window, IDC_DRIVER_VERSION, version);
    const LPCWSTR parts[VERSION_PARTS] = {Ver_Basic, Ver_UISetup, Ver_Localize, Ver_Command, Ver_Cst};
    WCHAR components[VERSION_COMPONENTS_UNITS];
    int longest = 0;
    // Yields both the text and the longest label's length; LabelTabStop needs both, so this comes
    // first.
    BuildVersionComponents(table, parts, components, ARRAYSIZE(components), &longest);
    SetDlgItemTextW(window, IDC_COMPONENTS, components);
    UINT stop = LabelTabStop(window, components, longest);
    // With a count of one, the edit control repeats the stop at every multiple of that distance.
    SendDlgItemMessageW(window, IDC_COMPONENTS, EM_SETTABSTOPS, 1, (LPARAM)&stop);
    const int notices[] = {IDC_NOTICE1, IDC_NOTICE2, IDC_NOTICE3};
    for (int i = 0; i < 3; i++)
        SetDlgItemTextW(window, notices[i], VersionInfoNotices[i]);
}

// The logo painted above the driver name, the texts centred under it.
void LayoutVersionControls(HWND window)
{
    // The control is hidden because the logo is drawn straight onto the window, not into a child.
    ShowWindow(GetDlgItem(window, IDC_LOGO), SW_HIDE);
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even when there is no logo to draw: they validate the update
    // region, without which WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &paint);
    PFN_DrawLogoVersionTab logo = (PFN_DrawLogoVersionTab)(void *)g_DevLibProcs.DrawLogoVersionTab;
    HWND name = GetDlgItem(window, IDC_DRIVER_NAME);
    if (logo && dc && name) {
        RECT box;
        GetWindowRect(name, &box);
        MapWindowPoints(NULL, window, (POINT *)&box, 2);
        // Passes the middle of the client width and half the height above the name: a client 400
        // wide with the name at 80 gives (200, 40).
        logo(dc, window, (client.left + client.right) / 2, box.top / 2);
    }
    EndPaint(window, &paint);
    for (int id : {IDC_DRIVER_NAME, IDC_DRIVER_VERSION, IDC_COMPONENTS, IDC_NOTICE1, IDC_NOTICE2, IDC_NOTICE3}) {
        HWND control = GetDlgItem(window, id);
        if (!control)
            continue;
        RECT box;
        GetWindowRect(control, &box);
        MapWindowPoints(NULL, window, (POINT *)&box, 2);
        int width = box.right - box.left;
        int left = (client.right - client.left - width) / 2;
        // This runs inside painting, and moving a child can cause more painting. Moving only a
        // control that is off its place lets the layout settle after the first pass.
        if (left != box.left)
            SetWindowPos(control, NULL, left, box.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

INT_PTR CALLBACK VersionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Dialog, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ReplaceDlgDispString(dialog, DispStr_Dlg_VersionInfo);
        FillVersionTexts(dialog, (PageContext *)lParam, DispStr_Dlg_VersionInfo);
        SetFocus(GetDlgItem(dialog, IDC_CLOSE));
        // FALSE because the focus was set above; TRUE would let the dialog manager move it to the
        // first control.
        return FALSE;
    case WM_PAINT:
        LayoutVersionControls(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDC_CLOSE) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        // Escape and the title bar's close box both arrive as IDCANCEL.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
            return TRUE;
        }
        return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        return SettingDialogCommonMessage(&s_Dialog, dialog, message, wParam, lParam);
    default:
        return FALSE;
    }
}

INT_PTR OpenVersionDialog(HWND owner, PageContext *context)
{
    return MyDialogBox(g_hDlgResInst, owner, IDD_VERSION, VersionDlgProc, (LPARAM)context);
}

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Done ahead of the pre-dispatch, so the tips are created even when that call answers
    // WM_INITDIALOG itself.
    if (message == WM_INITDIALOG)
        CreateTabToolTips(page);
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Page, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        ReplaceDlgDispString(page, s_PageStrings);
        FillVersionTexts(page, (PageContext *)lParam, s_PageStrings);
        return FALSE;
    case WM_PAINT:
        LayoutVersionControls(page);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        if (header && header->code == (UINT)PSN_HELP)
            SettingDialogHelpButton(&s_Page, page);
        else if (header && header->code == (UINT)PSN_SETACTIVE) {
            HWND sheet = GetParent(page);
            // Posted, not sent, so that the focus goes to the tab control only after the sheet has
            // finished activating the page. TRUE says that wParam is a window handle.
            PostMessageW(sheet, WM_NEXTDLGCTL, (WPARAM)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), TRUE);
        }
        return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        SettingDialogCommonMessage(&s_Page, page, message, wParam, lParam);
        return FALSE;
    default:
        return FALSE;
    }
}
