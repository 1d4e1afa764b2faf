// The sheet's tab tooltips: a tooltip window on the tab control, with each tab's description.
#include "tab_tips.h"

#include <commctrl.h>
#include <prsht.h>
#include "property_tab_tips.h"

// Gives a sheet's tab control one shared tooltip window and adds a tool for each tab whose title
// has a description. Creation attaches the window to the tab control, and registration then reads
// it back from there, so the attachment must come first.
#define TAB_TIP_SHOW_MS 30000
#define TAB_TIP_MAX_WIDTH 1024
#define TAB_TEXT_UNITS 256

void RegisterTabTips(HWND hTab)
{
    HWND tip = (HWND)SendMessageW(hTab, TCM_GETTOOLTIPS, 0, 0);
    if (!tip)
        return;
    int count = (int)SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        RECT rect;
        if (!SendMessageW(hTab, TCM_GETITEMRECT, i, (LPARAM)&rect))
            continue;
        WCHAR text[TAB_TEXT_UNITS] = {};
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = TAB_TEXT_UNITS;
        if (!SendMessageW(hTab, TCM_GETITEMW, i, (LPARAM)&item))
            continue;
        const PropertyTabTip *entry = FindPropertyTabTip(text);
        if (!entry)
            continue;
        TOOLINFOW info = {};
        info.cbSize = sizeof info;
        info.hwnd = hTab;
        // The tab index is the tool id, so skipped tabs leave gaps: descriptions for tabs 0 and 2
        // give tools 0 and 2.
        info.uId = (UINT_PTR)i;
        info.rect = rect;
        info.lpszText = (LPWSTR)entry->szText;
        SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&info);
    }
}

void CreateTabToolTips(HWND hPage)
{
    HWND sheet = GetParent(hPage);
    HWND tab = sheet ? (HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0) : NULL;
    InitCommonControls();
    // An attached tooltip window means an earlier page did the work; going on would create a
    // second window.
    if (!tab || SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0))
        return;
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, sheet, NULL, NULL, NULL);
    if (!tip)
        return;
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, TAB_TIP_SHOW_MS);
    // Setting a maximum width also lets the tooltip break its text over several lines.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, TAB_TIP_MAX_WIDTH);
    // Must precede RegisterTabTips, which returns without adding tools when the tab control has no
    // tooltip window.
    SendMessageW(tab, TCM_SETTOOLTIPS, (WPARAM)tip, 0);
    RegisterTabTips(tab);
}
