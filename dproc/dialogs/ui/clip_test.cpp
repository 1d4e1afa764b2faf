// The text-clipping report's measuring of a dialog's controls.
#include "clip_test.h"

#include <winspool.h>

DWORD ClipTestMode(HWND hDlg, HANDLE hPrinter)
{
    (void)hDlg;
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return 0;
    if (!(keys[VK_LSHIFT] & 0x80) || !(keys[VK_LCONTROL] & 0x80) || !(keys[VK_LMENU] & 0x80))
        return 0;
    DWORD type = 0, value = 0, needed = 0;
    if (!hPrinter ||
        GetPrinterDataW(hPrinter, (LPWSTR)L"ClipTest", &type, (LPBYTE)&value, sizeof value, &needed) != ERROR_SUCCESS)
        return 0;
    return value;
}

// The dialog's device context with a control's font selected, and its control's width.
struct Measure {
    HWND dialog;
    HDC dc;
    HGDIOBJ oldFont;
    int controlWidth;

    Measure(HWND hDlg, HWND control) : dialog(hDlg), dc(GetDC(hDlg)), oldFont(NULL), controlWidth(0)
    {
        HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
        if (dc && font)
            oldFont = SelectObject(dc, font);
        RECT rect;
        if (GetWindowRect(control, &rect))
            controlWidth = rect.right - rect.left;
    }
    ~Measure()
    {
        if (dc && oldFont)
            SelectObject(dc, oldFont);
        if (dc)
            ReleaseDC(dialog, dc);
    }
    int Width(LPCWSTR text) const
    {
        SIZE size = {0, 0};
        if (dc)
            GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
        return size.cx;
    }
};

static HWND VisibleControl(HWND hDlg, int id)
{
    HWND control = GetDlgItem(hDlg, id);
    return control && IsWindowVisible(control) ? control : NULL;
}

void ClipTestControlText(HWND hDlg, int id, int type, int reserved, DWORD mode)
{
    (void)reserved;
    HWND control = VisibleControl(hDlg, id);
    if (!control)
        return;
    Measure measure(hDlg, control);
    WCHAR text[CLIP_TEST_TEXT_UNITS] = {};
    GetWindowTextW(control, text, CLIP_TEST_TEXT_UNITS);
    StripMnemonics(text);
    ClipTestReport(type, L"", measure.controlWidth, measure.Width(text), ClipTestMargin(type), 0, text, mode);
}

// The items of a combo box or list box: the count and text messages of its kind.
static void ReportItems(HWND hDlg, int id, LPCWSTR controlName, int addMargin, DWORD mode, int type, UINT countMsg,
                        UINT lengthMsg, UINT textMsg)
{
    HWND control = VisibleControl(hDlg, id);
    if (!control)
        return;
    Measure measure(hDlg, control);
    int count = (int)SendMessageW(control, countMsg, 0, 0);
    for (int i = 0; i < count; i++) {
        // The item's text message has no size: the whole item is read, then cut to the report's length.
        LRESULT length = SendMessageW(control, lengthMsg, i, 0);
        WCHAR text[CLIP_TEST_TEXT_UNITS] = {};
        LPWSTR whole = length >= 0 ? (LPWSTR)LocalAlloc(LPTR, (length + 1) * sizeof(WCHAR)) : NULL;
        if (whole && SendMessageW(control, textMsg, i, (LPARAM)whole) >= 0)
            lstrcpynW(text, whole, CLIP_TEST_TEXT_UNITS);
        LocalFree(whole);
        ClipTestReport(type, controlName, measure.controlWidth, measure.Width(text), ClipTestMargin(type), addMargin,
                       text, mode);
    }
}

void ClipTestComboItems(HWND hDlg, int id, LPCWSTR controlName, int addMargin, DWORD mode)
{
    ReportItems(hDlg, id, controlName, addMargin, mode, CLIP_COMBO_ITEM, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

void ClipTestListItems(HWND hDlg, int id, LPCWSTR controlName, int addMargin, DWORD mode)
{
    ReportItems(hDlg, id, controlName, addMargin, mode, CLIP_LIST_ITEM, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL WriteClipTestReport(HWND dialog, HANDLE printer, LPCWSTR reportName, const ClipTestRow *rows)
{
    DWORD mode = ClipTestMode(dialog, printer);
    if (!mode)
        return FALSE;
    int base = LOWORD(GetDialogBaseUnits());
    ClipTestBanner(reportName, TRUE);
    for (const ClipTestRow *row = rows; row && row->nCtrlId; row++) {
        int addMargin = row->nAddMargin + (row->nAddBase == CLIP_ADD_BASE        ? base
                                           : row->nAddBase == CLIP_ADD_EVEN_BASE ? (base & ~1)
                                                                                 : 0);
        if (row->nKind == CLIP_COMBO_ITEM)
            ClipTestComboItems(dialog, row->nCtrlId, row->pszItems, addMargin, mode);
        else if (row->nKind == CLIP_LIST_ITEM)
            ClipTestListItems(dialog, row->nCtrlId, row->pszItems, addMargin, mode);
        else
            ClipTestControlText(dialog, row->nCtrlId, row->nKind, 0, mode);
    }
    ClipTestBanner(reportName, FALSE);
    return TRUE;
}
