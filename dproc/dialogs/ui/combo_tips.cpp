// Combo-box refinements driven from the dialog procedures: extended UI, item tooltips while a
// list is open, selection restored on cancel, and the tracking tip of combo 1053.
#include "combo_tips.h"

#include <commctrl.h>
#include "dialog_ui.h"
#include "page_context.h"
#include "value_tips.h"

namespace {

// The open list of the process: one at a time.
struct OpenList {
    HWND combo;          // null while no list is open
    HWND timerWindow;
    UINT_PTR timerId;
    HWND tip;            // null until a tick has a text
    int lastSel;
    int savedSel;        // the selection when the list opened, -1 when none
};
OpenList g_open = {NULL, NULL, 0, NULL, -1, -1};

// The print type's built-in option list: value and id of each entry.
const struct {
    LPCWSTR keyword;
    INT32 id, value;
} kPrintTypes[] = {
    {L"Simplex", 1, 1},
    {L"Duplex", 2, 2},
    {L"Booklet", 3, 3},
};

bool IsComboBox(HWND window)
{
    WCHAR name[16] = {};
    return window && GetClassNameW(window, name, ARRAYSIZE(name)) && lstrcmpiW(name, L"COMBOBOX") == 0;
}

BOOL CALLBACK SetExtendedUi(HWND child, LPARAM)
{
    if (IsComboBox(child) && (GetWindowLongW(child, GWL_STYLE) & 3))
        SendMessageW(child, CB_SETEXTENDEDUI, TRUE, 0);
    return TRUE;
}

void DestroyTip(void)
{
    if (g_open.tip)
        DestroyWindow(g_open.tip);
    g_open.tip = NULL;
}

}  // namespace

int ComboItemsHeight(HWND combo, int top, int sel)
{
    int y = 0;
    for (int i = top; i < sel; i++) {
        LRESULT h = SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)i, 0);
        y += h > 0 ? (int)h : 0;
    }
    return y;
}

HWND ComboDroppedList(HWND combo)
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info) && info.hwndList && IsWindowVisible(info.hwndList))
        return info.hwndList;
    return NULL;
}

namespace {

// Turns each backslash-n pair into a blank and a line feed, in place.
void BreakLines(LPWSTR text)
{
    for (; *text; text++)
        if (text[0] == L'\\' && text[1] == L'n') {
            text[0] = L' ';
            text[1] = L'\n';
        }
}

void InitToolInfo(TOOLINFOW *info, HWND owner, LPWSTR text)
{
    ZeroMemory(info, sizeof *info);
    info->cbSize = TTTOOLINFOW_V2_SIZE;
    info->uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info->hwnd = owner;
    info->lpszText = text;
}

// The tip of a tick: created on first need, its text replaced when the selection moved.
void ShowTip(HWND dialog, LPWSTR text, bool changed, int x, int y)
{
    TOOLINFOW info;
    InitToolInfo(&info, dialog, text);
    if (!g_open.tip) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        g_open.tip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, dialog, NULL, NULL, NULL);
        if (!g_open.tip)
            return;
        SendMessageW(g_open.tip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(g_open.tip, TTM_ADDTOOLW, 0, (LPARAM)&info);
        SendMessageW(g_open.tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
    } else if (changed) {
        SendMessageW(g_open.tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
        SendMessageW(g_open.tip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&info);
    }
    SendMessageW(g_open.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    SendMessageW(g_open.tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&info);
}

}  // namespace

INT32 ComboItemKey(int controlId, LPARAM itemData)
{
    if (controlId != PRINT_TYPE_COMBO)
        return (INT32)itemData;
    for (const auto &entry : kPrintTypes)
        if (entry.value == (INT32)itemData)
            return entry.id;
    return -1;
}

VOID CALLBACK ComboTipTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    HWND combo = g_open.combo;
    if (!combo)
        return;
    int sel = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    bool changed = sel != g_open.lastSel;
    g_open.lastSel = sel;
    ValueTipNode *node = NULL;
    if (sel >= 0) {
        int id = GetDlgCtrlID(combo);
        node = FindValueTip(id, ComboItemKey(id, (LPARAM)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)sel, 0)));
    }
    if (!node || !node->text || !node->text[0]) {
        DestroyTip();
        return;
    }
    BreakLines(node->text);
    RECT r = {};
    HWND list = ComboDroppedList(combo);
    GetWindowRect(list ? list : combo, &r);
    int top = (int)SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    int y = (list ? r.top : r.bottom) + ComboItemsHeight(combo, top < 0 ? 0 : top, sel);
    ShowTip(window, node->text, changed, r.right, y);
}

void RestoreComboSelOnCancel(HWND, WPARAM wParam, HWND control)
{
    if (!IsComboBox(control) || !SendMessageW(control, CB_GETEXTENDEDUI, 0, 0))
        return;
    switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
        g_open.savedSel = (int)SendMessageW(control, CB_GETCURSEL, 0, 0);
        break;
    case CBN_SELENDCANCEL:
        if (g_open.savedSel >= 0)
            PostMessageW(control, CB_SETCURSEL, (WPARAM)g_open.savedSel, 0);
        g_open.savedSel = -1;
        break;
    case CBN_SELENDOK:
        g_open.savedSel = -1;
        break;
    }
}

void FollowComboSelWithCursor(HWND dialog, int controlId)
{
    // Newer platforms keep the cursor on the list themselves.
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&version) || (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4))
        return;
#pragma GCC diagnostic pop
    HWND combo = GetDlgItem(dialog, controlId);
    if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
        return;
    int top = (int)SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    int sel = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (top < 0 || sel < 0)
        return;
    int y = ComboItemsHeight(combo, top, sel);
    POINT cursor = {};
    GetCursorPos(&cursor);
    RECT r = {};
    HWND list = FindWindowW(L"ComboLBox", NULL);
    if (list) {
        GetWindowRect(list, &r);
        if (!PtInRect(&r, cursor))
            return;
        y += r.top;
    } else {
        GetWindowRect(combo, &r);
        y += r.bottom;
    }
    y += (int)SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)sel, 0) / 4;
    SetCursorPos(cursor.x, y);
}

LRESULT ComboListTipProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        EnumChildWindows(dialog, SetExtendedUi, 0);
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
        // A list opened while another is tracked replaces it; its timer goes with it.
        if (g_open.timerWindow && (g_open.timerWindow != dialog || g_open.timerId != (UINT_PTR)id))
            KillTimer(g_open.timerWindow, g_open.timerId);
        DestroyTip();
        g_open.combo = GetDlgItem(dialog, id);
        g_open.lastSel = -1;
        g_open.timerWindow = dialog;
        g_open.timerId = (UINT_PTR)id;
        SetTimer(dialog, (UINT_PTR)id, COMBO_TIP_TIMER_MS, ComboTipTimerProc);
        break;
    case CBN_CLOSEUP:
        g_open.combo = NULL;
        DestroyTip();
        KillTimer(dialog, (UINT_PTR)id);
        if (g_open.timerWindow == dialog && g_open.timerId == (UINT_PTR)id)
            g_open.timerWindow = NULL;
        break;
    case CBN_SELCHANGE:
        FollowComboSelWithCursor(dialog, id);
        break;
    }
    RestoreComboSelOnCancel(dialog, wParam, (HWND)lParam);
    return 0;
}

void TrackComboItemTip(HWND combo, HWND list, HWND tooltip)
{
    RECT comboRect = {}, listRect = {};
    GetWindowRect(combo, &comboRect);
    GetWindowRect(list, &listRect);
    int sel = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    int top = (int)SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    int height = (int)SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    int y = (sel - top) * height + comboRect.bottom;
    TOOLINFOW info;
    InitToolInfo(&info, combo, NULL);
    if (sel < 0 || y < listRect.top || y > listRect.bottom - height) {
        SendMessageW(tooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
        return;
    }
    SendMessageW(tooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
    WCHAR text[257] = {};
    // An item longer than the buffer is not read (CB_GETLBTEXT has no size limit of its own).
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)sel, 0);
    if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
        SendMessageW(combo, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)text);
    info.lpszText = text;
    SendMessageW(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(comboRect.right, y));
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&info);
    SendMessageW(tooltip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&info);
}

LRESULT CALLBACK ComboTipSubclassProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    SheetWorkArea *work = GetSheetWorkArea(GetPageContext(GetParent(combo)));
    if (message == WM_CTLCOLORLISTBOX && work) {
        if (!work->hFinishingComboTip) {
            HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, combo, NULL, NULL, NULL);
            if (tip) {
                TOOLINFOW info;
                InitToolInfo(&info, combo, NULL);
                SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&info);
            }
            work->hFinishingComboTip = tip;
        }
        if (work->hFinishingComboTip)
            TrackComboItemTip(combo, (HWND)lParam, (HWND)work->hFinishingComboTip);
    }
    WNDPROC previous = work ? (WNDPROC)work->pfnFinishingComboProc : NULL;
    // Without the procedure it replaced the combo still gets the default handling.
    return previous ? CallWindowProcW(previous, combo, message, wParam, lParam)
                    : DefWindowProcW(combo, message, wParam, lParam);
}
