// The preset band of the document pages and the comment tooltip of its dropped list.
#include "es_band.h"
#include "es_band_rules.h"

#include <commctrl.h>
#include <prsht.h>
#include "combo_tips.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "es_dialogs.h"
#include "printer_queries.h"
#include "sheet_session.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

// The sheet's list of a window whose DWLP_USER holds its PageContext; null before that.
PageContext *KeptContext(HWND window) { return window ? (PageContext *)GetWindowLongPtrW(window, DWLP_USER) : NULL; }

// Looked up anew for each message instead of being kept per page: once FreeBand has cleared
// pPresetList this answers NULL, and callers do nothing with the band.
EsPresetList *SheetPresets(PageContext *context)
{
    SheetWorkArea *ws = context ? GetSheetWorkArea(context) : NULL;
    return ws ? ws->pPresetList : NULL;
}

// Clearing the handle lets ComboItemTipUpdate create a new tooltip the next time an item has a
// comment.
void DestroyTooltip(ComboItemTipState *state)
{
    if (state->hTooltip)
        DestroyWindow(state->hTooltip);
    state->hTooltip = NULL;
}

// The uId stays 0, so dialog and uId together name the same tool in every call. That is how the
// later track and update messages find the tool added first.
void InitTool(TOOLINFOW *info, HWND dialog, LPCWSTR text)
{
    ZeroMemory(info, sizeof *info);
    // The size without the reserved last member. Older common controls refuse the longer
    // structure, and TTM_ADDTOOLW would then fail.
    info->cbSize = TTTOOLINFOW_V2_SIZE;
    info->uFlags = TTF_TRACK | TTF_ABSOLUTE;
    info->hwnd = dialog;
    info->lpszText = (LPWSTR)text;
}

// The strip's cell is picked by `row`. Image and mask are both needed: if either fails to load
// nothing is drawn, but the one that did load is still deleted.
void BlitCell(HDC dc, UINT imageId, UINT maskId, int row, int x, int y)
{
    HBITMAP image = LoadImageBitmap(imageId), mask = LoadImageBitmap(maskId);
    if (image && mask)
        BlitStripCell(dc, image, mask, row, ES_CELL, ES_CELL, x, y, ES_CELL);
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
}

// ODA_FOCUS comes both when the focus is gained and when it is lost, so both answer TRUE. For a
// repaint with another cause, the state flag counts only while the control really holds the focus.
BOOL WantsFocusRect(const DRAWITEMSTRUCT *item)
{
    return (item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem);
}

// The item's own text ("Untitled"), read only when it fits the buffer.
void ItemText(const DRAWITEMSTRUCT *item, LPWSTR text, int cch)
{
    text[0] = 0;
    BOOL combo = item->CtlType == ODT_COMBOBOX;
    // The length leaves out the terminating zero, so it must stay below cch: a buffer of 10 takes
    // 9 characters, not 10. An error is negative and leaves the text empty.
    LRESULT length = SendMessageW(item->hwndItem, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item->itemID, 0);
    if (length >= 0 && length < cch)
        SendMessageW(item->hwndItem, combo ? CB_GETLBTEXT : LB_GETTEXT, item->itemID, (LPARAM)text);
}

// The new choice becomes current before it is applied and is taken back if applying fails.
// PSM_CHANGED is sent only for a preset that was applied.
void SelectPreset(HWND page, PageContext *context, EsPresetList *list)
{
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    int sel = combo ? (int)SendMessageW(combo, CB_GETCURSEL, 0, 0) : -1;
    EsPreset *before = list->current;
    list->current = EsPresetAt(list, sel);
    if (list->current) {
        if (EsApplyPreset(list->current, context))
            SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
        else
            list->current = before;   // the settings were left as they were: so is the choice
    }
    // A made-up activation: EsPageBandProc answers PSN_SETACTIVE by refilling the combo and
    // selecting list->current, so after a failed apply the combo shows the earlier choice again.
    NMHDR header = {NULL, 0, (UINT)PSN_SETACTIVE};
    SendMessageW(page, WM_NOTIFY, 0, (LPARAM)&header);
    InvalidateRect(page, NULL, FALSE);
}

// The settings dialog opens only after the page has agreed to be left. After a result of 1 the
// order matters: state first, then the items, then the selection, and last the button, which reads
// the selected item.
void SavePreset(HWND page, PageContext *context, EsPresetList *list)
{
    // A nonzero answer to PSN_KILLACTIVE means the page refuses to be left, for instance over an
    // invalid entry, so no preset is saved from it.
    NMHDR header = {GetParent(page), 0, (UINT)PSN_KILLACTIVE};
    if (SendMessageW(page, WM_NOTIFY, 0, (LPARAM)&header))
        return;
    if (MyDialogBox(g_hDlgResInst, page, IDD_SAVE_EASY_SET, Dlg_SaveEasySetProc, (LPARAM)context) != 1)
        return;
    EsSyncStateFromCurrent(page, list, GetOEMDevPtr(context));
    EsFillPresetCombo(page, list);
    EsSelectCurrentItem(page, list);
    EsUpdateSaveButton(page, list);
    SetFocus(page);
}

// Leaves the page in the same way as SavePreset. The dialog may change the list, so the combo is
// refilled before anything reads its items again; any result but 1 only repaints the page.
void EditPresets(HWND page, PageContext *context, EsPresetList *list)
{
    NMHDR header = {GetParent(page), 0, (UINT)PSN_KILLACTIVE};
    if (SendMessageW(page, WM_NOTIFY, 0, (LPARAM)&header))
        return;
    if (MyDialogBox(g_hDlgResInst, page, IDD_EDIT_EASY_SET, Dlg_EditEasySetProc, (LPARAM)context) == 1) {
        EsSyncStateFromCurrent(page, list, GetOEMDevPtr(context));
        EsSelectCurrent(context, list, FALSE);
        EsFillPresetCombo(page, list);
        EsSelectCurrentItem(page, list);
        EsUpdateSaveButton(page, list);
    }
    InvalidateRect(page, NULL, TRUE);
}

// Runs at each page's WM_DESTROY, although the list belongs to the whole sheet. The first page to
// go frees it and clears the pointer, so a later page skips that block.
void FreeBand(HWND page, PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    if (EsPresetList *list = ws->pPresetList) {
        // The tip state lies inside the list: its timer, tooltip and nodes must go before the
        // memory that holds their handles is freed.
        ResetComboItemTip(&list->tip);
        EsFreePresetList(list);
        LocalFree(list);
        ws->pPresetList = NULL;
    }
    FreeSheetSessionLists(context);
    if (ws->hPresetApplyOwner == page)
        ws->hPresetApplyOwner = NULL;
}

}  // namespace

// Called with a page's messages. WM_INITDIALOG stores the context that later messages depend on;
// anything arriving earlier gets no further than ComboListTipProc. The function returns nothing,
// so the message result stays with the caller.
void EsPageBandProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboListTipProc(page, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        PageContext *context = (PageContext *)lParam;
        SheetWorkArea *ws = context ? GetSheetWorkArea(context) : NULL;
        if (!ws)
            return;
        LoadSheetSessionLists(context);
        // The pages of a sheet share one list: the first to be initialised loads it, and the
        // others find it there.
        if (!ws->pPresetList)
            ws->pPresetList = EsLoadPresetList(context);
        EsSetBandFlags(context);
        return;
    }
    PageContext *context = KeptContext(page);
    if (!context)
        return;
    EsPresetList *list = SheetPresets(context);
    switch (message) {
    case WM_DRAWITEM:
        if (wParam == IDC_ES_PRESET_COMBO)
            EsDrawPresetItem(page, (const DRAWITEMSTRUCT *)lParam, 1);
        break;
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        if (!header)
            break;
        // Sent by the sheet when the page is shown, and by SelectPreset itself. Refilling here
        // brings in changes made to the shared list from another page.
        if (header->code == (UINT)PSN_SETACTIVE && list) {
            EsFillPresetCombo(page, list);
            EsSelectCurrentItem(page, list);
            EsUpdateSaveButton(page, list);
        } else if (header->code == (UINT)PSN_APPLY && EsTakeApplyOwner(context, page)) {
            EsWriteSheetOrder(context);
            SaveSheetSessionLists(context);
        }
        break;
    }
    case WM_COMMAND:
        if (!list)
            break;
        if (LOWORD(wParam) == IDC_ES_PRESET_COMBO)
            ComboItemTipCommand(&list->tip, page, wParam);
        // The whole wParam is compared, not just its low word: a button click has notification
        // code 0, so it equals the bare control id, and other notifications do not match.
        if (wParam == IDC_ES_SAVE)
            SavePreset(page, context, list);
        else if (wParam == IDC_ES_EDIT)
            EditPresets(page, context, list);
        else if (wParam == MAKEWPARAM(IDC_ES_PRESET_COMBO, CBN_SELENDOK))
            SelectPreset(page, context, list);
        break;
    case WM_DESTROY:
        FreeBand(page, context);
        break;
    }
}

// The setting dialogs, below the band, tell it of their changes through the shared dialog code.
static const struct SettingsModifiedHook {
    // Runs while the module's static objects are constructed, so no start-up call is needed. It
    // relies on the pointer having no constructor-time initialiser of its own elsewhere, since the
    // order between source files is not defined.
    SettingsModifiedHook() { g_pfnSettingsModified = EsSetModifiedState; }
} s_SettingsModifiedHook;

// Has the signature the hook pointer expects. A window without a kept context, or a sheet whose
// list is gone, is ignored.
void EsSetModifiedState(HWND window, OEMDEV *settings)
{
    EsPresetList *list = SheetPresets(KeptContext(window));
    if (!list)
        return;
    EsMarkPresetModified(list, settings);
    EsSelectCurrentItem(window, list);
    EsUpdateSaveButton(window, list);
}

// PSM_CHANGED enables the sheet's Apply button; it is sent only when EsSyncPresetState reports a
// nonzero result.
void EsSyncStateFromCurrent(HWND page, EsPresetList *list, OEMDEV *settings)
{
    if (EsSyncPresetState(list, settings))
        SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
}

// Leaves the combo without a selection, so callers follow it with EsSelectCurrentItem. The items
// hold plain pointers to the presets, so they are good only as long as those presets exist.
void EsFillPresetCombo(HWND page, EsPresetList *list)
{
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    if (!list || !combo)
        return;
    ResetComboItemTip(&list->tip);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int position = 0;
    for (EsPreset *preset = list->first; preset; preset = preset->next, position++) {
        // CB_INSERTSTRING does not sort, even in a sorted combo, so item n is the nth preset of
        // the list. The comment added for `position` relies on this.
        LRESULT at = SendMessageW(combo, CB_INSERTSTRING, (WPARAM)position, (LPARAM)preset->header.szName);
        if (at < 0)
            break;
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)preset);
        ComboItemTipAdd(&list->tip, position, preset->header.szComment);
    }
}

void EsSelectCurrentItem(HWND page, EsPresetList *list)
{
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    if (!list || !combo)
        return;
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // Without a current preset the "Untitled" item (data 0) is the match, once it is there.
    for (int i = 0; i < count; i++)
        if (SendMessageW(combo, CB_GETITEMDATA, (WPARAM)i, 0) == (LRESULT)list->current) {
            SendMessageW(combo, CB_SETCURSEL, (WPARAM)i, 0);
            return;
        }
    // No item matched, so "Untitled" is added. It stays until the next EsFillPresetCombo, and
    // further calls without a current preset find it in the loop instead of adding a second one.
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)EasySetUntitledName);
    if (at < 0)
        return;
    SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, 0);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)at, 0);
}

// Reads the combo's selection, so it must come after EsSelectCurrentItem.
void EsUpdateSaveButton(HWND page, EsPresetList *list)
{
    PageContext *context = KeptContext(page);
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    int sel = combo ? (int)SendMessageW(combo, CB_GETCURSEL, 0, 0) : -1;
    // Item data 0 marks "Untitled". The check of sel keeps a combo without a selection from
    // counting as that item.
    BOOL followsNone = sel >= 0 && SendMessageW(combo, CB_GETITEMDATA, (WPARAM)sel, 0) == 0;
    BOOL locked = EsPresetsLocked(context);
    BOOL admin = FALSE;
    // The printer is asked about administrator access only when "Untitled" is selected and the
    // presets are not locked; otherwise admin stays FALSE.
    if (followsNone && !locked) {
        WCHAR printer[PRINTER_NAME_UNITS];
        EsSheetPrinterName(context, printer);
        admin = HasPrinterAdminAccess(printer);
    }
    // The edit button is only ever switched off here; nothing in this function switches it on
    // again.
    if (locked)
        EnableWindow(GetDlgItem(page, IDC_ES_EDIT), FALSE);
    EnableIfVisible(GetDlgItem(page, IDC_ES_SAVE), EsSaveAllowed(list, followsNone, admin, locked));
}

// In mode 1 the item data is the preset itself; in any other mode it points to a variable holding
// the preset pointer. An item without a preset is drawn with its own text and no pictures.
void EsDrawPresetItem(HWND, const DRAWITEMSTRUCT *item, int mode)
{
    if (!item || (item->CtlType != ODT_COMBOBOX && item->CtlType != ODT_LISTBOX))
        return;
    // An item id of -1 means an empty control: there is nothing to paint but the focus rectangle.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        const EsPreset *preset = NULL;
        if (mode == 1)
            preset = (const EsPreset *)item->itemData;
        else if (item->itemData)
            preset = *(EsPreset *const *)item->itemData;
        HDC dc = item->hDC;
        // Half the average character width of the system font serves as the gap. With a width of 8
        // and an item starting at 0, h is 4: the scope picture is at 4, the icon at 22 and the
        // name at 26 + ES_CELL.
        int h = LOWORD(GetDialogBaseUnits()) >> 1;
        int x0 = item->rcItem.left + h;
        int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - ES_CELL) / 2;
        BOOL icon = preset && preset->header.wIconShown;
        if (preset) {
            BlitCell(dc, IDB_ES_SCOPE, IDB_ES_SCOPE_MASK, preset->nScope == ES_SCOPE_PERSONAL ? 1 : 0, x0, y);
            if (icon)
                BlitCell(dc, IDB_ES_ICONS, IDB_ES_ICONS_MASK, preset->header.wIconIndex, x0 + 18, y);
        }
        // Names line up behind the icon column in the list; the combo's own field closes up.
        int x = x0 + 18 + h + ES_CELL;
        // In the combo's own field a preset without an icon has its name right behind the scope
        // picture, and "Untitled" starts at the left gap.
        if ((item->itemState & ODS_COMBOBOXEDIT) && !icon)
            x = preset ? x0 + h + ES_CELL : item->rcItem.left + h;
        WCHAR own[ES_NAME_CHARS + 2];
        LPCWSTR text = preset ? preset->header.szName : own;
        if (!preset)
            ItemText(item, own, ARRAYSIZE(own));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        int colour = item->itemState & ODS_SELECTED ? COLOR_HIGHLIGHTTEXT
                     : item->itemState & ODS_DISABLED ? COLOR_GRAYTEXT
                                                      : COLOR_WINDOWTEXT;
        COLORREF oldColour = SetTextColor(dc, GetSysColor(colour));
        RECT r = item->rcItem;
        r.left = x;
        // DT_NOPREFIX shows an ampersand in a preset name as typed instead of underlining the next
        // letter.
        DrawTextW(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    if (WantsFocusRect(item))
        DrawItemFocusRect(item);
}

// The item's index is also its cell in the icon strip, so the items must stand in strip order.
void EsDrawIconItem(HWND, const DRAWITEMSTRUCT *item)
{
    if (!item)
        return;
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - ES_CELL) / 2;
        int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - ES_CELL) / 2;
        BlitCell(item->hDC, IDB_ES_ICONS, IDB_ES_ICONS_MASK, (int)item->itemID, x, y);
    }
    if (WantsFocusRect(item))
        DrawItemFocusRect(item);
}

// Cells lie along the longer side of the strip, whichever way it runs: one cell wide and 12 *
// ES_CELL high gives 12.
int EsIconCount(void)
{
    HBITMAP strip = LoadImageBitmap(IDB_ES_ICONS);
    ULONGLONG size = GetBitmapSize(strip);
    if (strip)
        DeleteObject(strip);
    DWORD width = (DWORD)size, height = (DWORD)(size >> 32);
    return (int)((width > height ? width : height) / ES_CELL);
}

// Starts the timer when the list drops and ends it when the list closes; in between,
// ComboItemTipUpdate follows the selection by polling.
void ComboItemTipCommand(ComboItemTipState *state, HWND dialog, WPARAM wParam)
{
    if (!state)
        return;
    switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
        // A list dropped again without closing first keeps one timer.
        if (state->idTimer && state->hDialog)
            KillTimer(state->hDialog, state->idTimer);
        state->nItem = -1;
        state->hDialog = dialog;
        state->hCombo = GetDlgItem(dialog, LOWORD(wParam));
        // The tick count makes the id differ from one drop to the next, so a timer message left
        // from an earlier drop fails the id check in ComboItemTipUpdate.
        state->idTimer = LOWORD(wParam) + (UINT_PTR)GetTickCount();
        SetTimer(dialog, state->idTimer, COMBO_TIP_TIMER_MS, ComboItemTipTimerProc);
        break;
    case CBN_CLOSEUP:
        // KillTimer does not remove a timer message already posted; with hCombo cleared, such a
        // message does nothing.
        state->hCombo = NULL;
        DestroyTooltip(state);
        if (state->idTimer && state->hDialog)
            KillTimer(state->hDialog, state->idTimer);
        state->hDialog = NULL;
        state->idTimer = 0;
        break;
    case CBN_SELCHANGE:
        ComboItemTipFollowCursor(state, dialog, wParam);
        break;
    }
}

// A timer procedure gets no pointer of its own, so the state is found through the window's
// context, and is not touched once the list is freed.
VOID CALLBACK ComboItemTipTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    EsPresetList *list = SheetPresets(KeptContext(window));
    if (list)
        ComboItemTipUpdate(&list->tip, window, timerId);
}

// Runs at every timer tick. An item without a comment destroys the tooltip; an item scrolled out
// of view only hides it, so it can return without being created again.
void ComboItemTipUpdate(ComboItemTipState *state, HWND dialog, UINT_PTR timerId)
{
    if (!state || !state->hCombo || timerId != state->idTimer)
        return;
    HWND combo = state->hCombo;
    int sel = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    BOOL changed = sel != state->nItem;
    state->nItem = sel;
    LPCWSTR comment = sel >= 0 ? ComboItemTipText(state, sel) : NULL;
    if (!comment || !comment[0]) {
        DestroyTooltip(state);
        return;
    }
    HWND list = ComboDroppedList(combo);
    RECT r = {};
    GetWindowRect(list ? list : combo, &r);
    int top = (int)SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    if (top < 0)
        top = 0;
    // The top edge of the selected item on screen. With items 18 pixels high, top item 2,
    // selection 5 and a list starting at 100, y is 100 + 3 * 18 = 154.
    int y = (list ? r.top : r.bottom) + ComboItemsHeight(combo, top, sel);
    TOOLINFOW info;
    InitTool(&info, dialog, comment);
    if (!state->hTooltip) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        state->hTooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, dialog, NULL, g_hModule, NULL);
        if (!state->hTooltip)
            return;
        // Setting a maximum width also lets the tooltip break lines, so a long comment wraps
        // instead of running on in one line.
        SendMessageW(state->hTooltip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(state->hTooltip, TTM_ADDTOOLW, 0, (LPARAM)&info);
        SendMessageW(state->hTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
    } else if (changed) {
        // Hidden before its text changes, so the new comment does not show beside the old item.
        SendMessageW(state->hTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&info);
        SendMessageW(state->hTooltip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&info);
    }
    int height = (int)SendMessageW(combo, CB_GETITEMHEIGHT, (WPARAM)sel, 0);
    // The item must lie wholly inside the dropped list: not above the top item, and its lower edge
    // not below the list. Without a list window the tooltip stays hidden.
    BOOL visible = list && sel >= top && y + height <= r.bottom;
    if (visible)
        SendMessageW(state->hTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(r.right, y));
    SendMessageW(state->hTooltip, TTM_TRACKACTIVATE, visible, (LPARAM)&info);
}

// Does nothing unless a drop has set hCombo, so selection changes made with the list closed are
// left alone.
void ComboItemTipFollowCursor(ComboItemTipState *state, HWND dialog, WPARAM wParam)
{
    if (state && state->hCombo)
        FollowComboSelWithCursor(dialog, LOWORD(wParam));
}

// Used before the combo is refilled and before the list is freed. The timer is killed while
// hDialog and idTimer are still known; afterwards the state waits for the next CBN_DROPDOWN.
void ResetComboItemTip(ComboItemTipState *state)
{
    if (!state)
        return;
    ComboItemTipFreeNodes(state);
    if (state->idTimer && state->hDialog)
        KillTimer(state->hDialog, state->idTimer);
    DestroyTooltip(state);
    state->hDialog = NULL;
    state->hCombo = NULL;
    state->idTimer = 0;
    state->nItem = -1;
}
