// The Configure page's installable-option list and value combo.
#include "option_lists.h"

#include "option_items.h"

// Rebuilds two linked controls from the model's option definitions and the sheet's option record.
// The list stores option ids as item data, and the combo finds its option again through the id of
// the selected list row, so the list has to be filled before the combo.
void FillDeviceOptionList(HWND window, PageContext *context)
{
    HWND list = GetDlgItem(window, CONTROL_DEVOPT_LIST);
    if (!list)
        return;
    const DeviceOption *record = GetDevOptionPtr(context);
    // LB_RESETCONTENT drops the scroll position and the selection, so both are read first and put
    // back below.
    LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const DeviceOptionDef *def = g_pDevOptionDefs; def && def->szKeyword[0]; def++) {
        if (!IsOptionListed(def))
            continue;
        WCHAR text[OPTION_ITEM_UNITS];
        FormatOptionItem(g_pDevOptionDefs, def, record, text);
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)text);
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)def->nId);
    }
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // The selection is restored by index: with row 5 selected before and four rows now, nothing is
    // selected. LB_ERR is -1 and fails the first test.
    if (selected >= 0 && selected < count)
        SendMessageW(list, LB_SETCURSEL, (WPARAM)selected, 0);
    if (top >= 0 && top < count)
        SendMessageW(list, LB_SETTOPINDEX, (WPARAM)top, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
}

void FillDeviceOptionValues(HWND window, PageContext *context)
{
    HWND combo = GetDlgItem(window, CONTROL_DEVOPT_VALUES);
    if (!combo)
        return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    HWND list = GetDlgItem(window, CONTROL_DEVOPT_LIST);
    LRESULT selected = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (selected == LB_ERR)
        return;
    INT32 id = (INT32)SendMessageW(list, LB_GETITEMDATA, (WPARAM)selected, 0);
    const DeviceOptionDef *def = FindOptionById(g_pDevOptionDefs, id);
    DWORD count;
    const NamedOptionEntry *values = OptionValues(def, &count);
    for (DWORD i = 0; i < count; i++) {
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)values[i].szName);
        if (at >= 0)
            SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)values[i].head.nId);
    }
    INT32 chosen = ChosenValueIndex(g_pDevOptionDefs, def, GetDevOptionPtr(context));
    // An index that is negative or not below count becomes -1, which clears the combo's selection.
    SendMessageW(combo, CB_SETCURSEL, chosen >= 0 && (DWORD)chosen < count ? (WPARAM)chosen : (WPARAM)-1, 0);
}
