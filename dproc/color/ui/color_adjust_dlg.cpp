// The Color Adjust dialog and its pages: the mode and object of the set being edited, the pages
// created in the tab control (and the figure's page beside it), and what they validate, store and
// draw.
#include "color_adjust_dlg.h"

#include <stddef.h>
#include <string.h>
#include "color_adj_preview.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "dl_manager.h"
#include "do_constraints.h"
#include "greying.h"
#include "hint_ui.h"
#include "manage_profile_dlg.h"
#include "message_box.h"
#include "model_info.h"
#include "option_tables.h"
#include "setting_dialog.h"
#include "sheet_session.h"
#include "ui_startup.h"

namespace {

// Runs the Color Adjust dialog and its child pages, where the user edits a ColorAdjustBlock or the
// figure's fields in OEMDEV. One PageProc serves the four page procedures, each bound to a
// PageKind whose tables tie controls to byte offsets. Edits go into the settings at once; the
// dialog sends WM_CADJ_VALIDATE before it changes mode, object or tab or closes by OK, and
// WM_CADJ_REFRESH to reload a page's controls. Page windows, current tab and last page live in the
// SheetWorkArea. ColorAdjustRefreshState then brings visibility and enabling into line.
#define HELP_TOPIC_COLOR_ADJUST 6151
#define COLOR_TYPE_PROFILES_ONLY 2
#define MSG_CAPTION_DOWNLOAD_TOOL 8
#define MSG_NO_DOWNLOAD_TOOL 410
#define MSG_RANGE_CAPTION 1
#define MSG_RANGE_TEXT 2
#define IDC_MANAGE_PROFILE 1528
#define IDC_DOWNLOAD_TOOL 1393
#define WM_COLOR_PROFILES_CHANGED (WM_USER + 100)
// Rows 0 to 2 of ColorAdjPageTable are the tab pages and row 3 is the figure's. The loops and
// hColorAdjPages rely on these numbers, so they must change together with the table.
#define CADJ_TAB_PAGES 3
#define CADJ_FIGURE_ROW 3
#define TAB_LABEL_UNITS 96
#define VALUE_TEXT_UNITS 65
#define COMBO_ITEM_HEIGHT 16

// ---- the rows of the pages

// A value row: edit, up-down, trackbar, the range labels, its picture and its range message; the
// field is the byte at `offset` in the current set.
struct ValueRow {
    int edit, spin, track, loLabel, hiLabel;
    int picture;       // preview (147) or colour mark (148)
    // A maskId of 0 marks a fixed colour mark, which is drawn plainly and not repainted when the
    // value changes; with a mask the picture is a preview of the value.
    UINT imageId, maskId;
    int rangeMessage;
    // The field at this offset is read and written as one signed byte, so a wider field cannot be
    // listed here.
    size_t offset;
};

// Page 147, in the order they are checked.
const ValueRow kMatchRows[] = {
    {1453, 1454, 1733, 1456, 1457, 2024, 485, 486, 80, offsetof(ColorAdjustBlock, Match.nBrightness)},
    {1459, 1460, 1734, 1462, 1463, 2025, 489, 490, 81, offsetof(ColorAdjustBlock, Match.nContrast)},
    {1478, 1479, 1472, 1474, 1476, 2026, 487, 488, 82, offsetof(ColorAdjustBlock, Match.nSaturation)},
};
// Page 148: cyan, magenta, yellow, black, whatever their places on the page.
const ValueRow kBalanceRows[] = {
    {1756, 1757, 1755, 1774, 1775, 1778, 457, 0, 85, offsetof(ColorAdjustBlock, Balance.nCyan)},
    {1761, 1762, 1760, 1764, 1765, 1593, 459, 0, 84, offsetof(ColorAdjustBlock, Balance.nMagenta)},
    {1771, 1772, 1767, 1768, 1770, 1596, 461, 0, 83, offsetof(ColorAdjustBlock, Balance.nYellow)},
    {1487, 1488, 1483, 1484, 1485, 1598, 455, 0, 86, offsetof(ColorAdjustBlock, Balance.nBlack)},
};

// A combo row: its option table and its field, in the current set (`inSet`) or in OEMDEV.
struct ComboRow {
    int combo;
    LPCSTR table;
    BOOL inSet;
    // ComboField adds this to the current set or to the start of OEMDEV, as `inSet` says; a wrong
    // flag would make the page write into unrelated settings.
    size_t offset;
};
const ComboRow kMatchCombos[] = {{1744, "ColAdj_ColorMatchType", TRUE, offsetof(ColorAdjustBlock, Match.nType)}};
const ComboRow kOthersCombos[] = {
    {1777, "ColAdj_PureBlack", TRUE, offsetof(ColorAdjustBlock, Others.nPureBlack)},
    {1748, "ColAdj_Screen", TRUE, offsetof(ColorAdjustBlock, Others.nScreen)},
    {1752, "ColAdj_Smoothing", TRUE, offsetof(ColorAdjustBlock, Others.nSmoothing)},
};
const ComboRow kEachEtcCombos[] = {
    {1887, "ColAdj_MatchBalance", FALSE, offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nMatchBalance)},
    {1889, "ColAdj_ScreenSmooth", FALSE, offsetof(OEMDEV, ColorAdjustMFP.EachEtc.nScreenSmooth)},
};

// Control ids paired with help numbers, closed by a pair of zeros. The tables of the other pages
// have the same form.
const DWORD kMatchHelp[] = {1742, 6180, 1744, 6180, 2281, 6180, 1452, 6190, 1733, 6190, 1456, 6190, 1457, 6190,
                            1453, 6190, 1454, 6190, 1455, 6190, 1458, 6310, 1734, 6310, 1462, 6310, 1463, 6310,
                            1459, 6310, 1460, 6310, 1461, 6310, 1470, 6320, 1472, 6320, 1474, 6320, 1476, 6320,
                            1478, 6320, 1479, 6320, 1480, 6320, 1032, 9510, 0,    0};
const DWORD kBalanceHelp[] = {1778, 6220, 1754, 6220, 1755, 6220, 1774, 6220, 1775, 6220, 1756, 6220, 1757, 6220,
                              1758, 6220, 1593, 6230, 1759, 6230, 1760, 6230, 1764, 6230, 1765, 6230, 1761, 6230,
                              1762, 6230, 1763, 6230, 1596, 6240, 1766, 6240, 1767, 6240, 1768, 6240, 1770, 6240,
                              1771, 6240, 1772, 6240, 1773, 6240, 1598, 6250, 1481, 6250, 1483, 6250, 1484, 6250,
                              1485, 6250, 1487, 6250, 1488, 6250, 1489, 6250, 1032, 9510, 0,    0};
const DWORD kOthersHelp[] = {1776, 6260, 1777, 6260, 2282, 6260, 1746, 6270, 1748, 6270,
                             1750, 6280, 1752, 6280, 1032, 9510, 0,    0};
const DWORD kEachEtcHelp[] = {1883, 6290, 1887, 6290, 1885, 6300, 1889, 6300, 1032, 9510, 0, 0};
const DWORD kDialogHelp[] = {1740, 6160, 1741, 6170, 1739, 6170, 1528, 6171, 1393, 6172,
                             1877, (DWORD)-1, 1878, (DWORD)-1, 0, 0};

// What the user may not touch without the right to change document settings.
const INT32 kDialogReadOnly[] = {1740, 1741, 1739, 0};
// Ids up to a closing 0. A new input control on the page needs its id here as well, or it is left
// out when the page is made read-only.
const INT32 kMatchReadOnly[] = {1744, 1453, 1454, 1733, 1459, 1460, 1734, 1478, 1479, 1472, 1032, 0};
const INT32 kBalanceReadOnly[] = {1756, 1757, 1755, 1761, 1762, 1760, 1771, 1772, 1767, 1487, 1488, 1483, 1032, 0};
const INT32 kOthersReadOnly[] = {1777, 1748, 1752, 1032, 0};
const INT32 kEachEtcReadOnly[] = {1887, 1889, 1032, 0};

// One page kind: its frame (template and hint id, texts, help, read-only list, icons), its rows
// and its place in the dialog's page table.
struct PageKind {
    SettingDialogKind frame;
    const ValueRow *rows;
    int rowCount;
    const ComboRow *combos;
    int comboCount;
    int slot;
    // When TRUE, PageProc runs a constraint check with changed id 0 while the page opens; the
    // balance page goes without it.
    BOOL checksAtOpening;
};

PageKind s_Match = {{IDD_CADJ_MATCH, IDD_CADJ_MATCH, DispStr_Dlg_ColorAdjust_147, kMatchHelp, 0, kMatchReadOnly,
                     NULL, TRUE, FALSE, NULL},
                    kMatchRows, ARRAYSIZE(kMatchRows), kMatchCombos, ARRAYSIZE(kMatchCombos), 0, TRUE};
PageKind s_Balance = {{IDD_CADJ_BALANCE, IDD_CADJ_BALANCE, DispStr_Dlg_ColorAdjust_148, kBalanceHelp, 0,
                       kBalanceReadOnly, NULL, TRUE, FALSE, NULL},
                      kBalanceRows, ARRAYSIZE(kBalanceRows), NULL, 0, 1, FALSE};
PageKind s_Others = {{IDD_CADJ_OTHERS, IDD_CADJ_OTHERS, DispStr_Dlg_ColorAdjust_149, kOthersHelp, 0, kOthersReadOnly,
                      NULL, TRUE, FALSE, NULL},
                     NULL, 0, kOthersCombos, ARRAYSIZE(kOthersCombos), 2, TRUE};
PageKind s_EachEtc = {{IDD_CADJ_EACH_ETC, IDD_CADJ_EACH_ETC, DispStr_Dlg_ColorAdjust_162, kEachEtcHelp, 0,
                       kEachEtcReadOnly, NULL, FALSE, FALSE, NULL},
                      NULL, 0, kEachEtcCombos, ARRAYSIZE(kEachEtcCombos), CADJ_FIGURE_ROW, TRUE};

SettingDialogKind s_Dialog = {IDD_COLOR_ADJUST, IDD_COLOR_ADJUST, DispStr_Dlg_ColorAdjust, kDialogHelp,
                              HELP_TOPIC_COLOR_ADJUST, kDialogReadOnly, NULL, FALSE, FALSE, NULL};

// The dialog's pages in table order: 147, 148 and 149 are its tabs, 162 the figure's page.
struct PageRow {
    // A row's index is also the page's index in hColorAdjPages, which lets PageTemplateOf turn a
    // window back into its template id.
    WORD templateId;
    DLGPROC proc;
    PageKind *kind;
};
const PageRow ColorAdjPageTable[] = {
    {IDD_CADJ_MATCH, Dlg_ColorAdjMatchProc, &s_Match},
    {IDD_CADJ_BALANCE, Dlg_ColorAdjBalanceProc, &s_Balance},
    {IDD_CADJ_OTHERS, Dlg_ColorAdjOthersProc, &s_Others},
    {IDD_CADJ_EACH_ETC, Dlg_ColorAdjEachEtcProc, &s_EachEtc},
};

// TRUE rules out figure mode and the figure's page is then not created, so an object without a set
// leaves the tabs on screen. No model counts as FALSE.
BOOL IccProfiles() { return g_pModelInfo && g_pModelInfo->ColorAdjustIccProf; }

OEMDEV *Oem(HWND window) { return GetOEMDevPtr(GetPageContext(window)); }

SheetWorkArea *Work(HWND window) { return GetSheetWorkArea(GetPageContext(window)); }

// Any other result of the check lets the new value stand.
BOOL IsRefused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }

// The constraint check of a window; the engine does not read the tooltip argument.
int Check(HWND window, WORD changedId) { return DoConstraints(0, window, NULL, changedId, -1); }

// For most messages a dialog procedure's return value only says whether the message was handled;
// what the sender gets back is this window value.
void SetResult(HWND window, LONG_PTR result) { SetWindowLongPtrW(window, DWLP_MSGRESULT, result); }

// ---- the dialog's side

// The template id of a page window of the work area; 0 for none.
WORD PageTemplateOf(HWND dialog, HWND page)
{
    SheetWorkArea *work = Work(dialog);
    if (!work || !page)
        return 0;
    // A page still inside its WM_INITDIALOG is not found, because its handle enters the table
    // after CreatePage returns; lookups made then give 0.
    for (int i = 0; i < (int)ARRAYSIZE(ColorAdjPageTable); i++)
        if (work->hColorAdjPages[i] == page)
            return ColorAdjPageTable[i].templateId;
    return 0;
}

HWND TabPage(HWND dialog, int index)
{
    if (index < 0)
        return NULL;
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!SendDlgItemMessageW(dialog, IDC_CADJ_TABS, TCM_GETITEMW, (WPARAM)index, (LPARAM)&item))
        return NULL;
    // The window is kept in the tab itself. A page without a label gets no tab, so a tab's index
    // need not equal the page's row in the table.
    return (HWND)item.lParam;
}

// The page in charge: the figure's page in figure mode, else the current tab's.
HWND CurrentPage(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    if (!work)
        return NULL;
    // Figure mode is tested first, as the tab control keeps its current tab even while it is
    // hidden.
    if (IsColorAdjFigureMode(Oem(dialog), IccProfiles()))
        return work->hColorAdjPages[CADJ_FIGURE_ROW];
    return TabPage(dialog, work->nColorAdjTab);
}

// A page accepts when it answers the check, or left 1 as its message result.
BOOL PageAccepts(HWND page)
{
    // A page that is missing or already destroyed has nothing to refuse.
    if (!page || !IsWindow(page))
        return TRUE;
    // WM_CADJ_REFRESH leaves 1 in this value, so it is cleared first; a leftover 1 would pass for
    // consent.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    if (SendMessageW(page, WM_CADJ_VALIDATE, 0, 0))
        return TRUE;
    return GetWindowLongPtrW(page, DWLP_MSGRESULT) != 0;
}

// The id of the object selected in the list; -1 for none.
int SelectedObject(HWND dialog)
{
    LRESULT at = SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return -1;
    LRESULT data = SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_GETITEMDATA, (WPARAM)at, 0);
    // The item data is the address of the row in the option table, from which the id is read. A
    // list item without data counts as no selection.
    return data == LB_ERR || !data ? -1 : OptionEntryId((const BYTE *)data);
}

void SelectObjectItem(HWND dialog, int id)
{
    LRESULT count = SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT data = SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_GETITEMDATA, (WPARAM)i, 0);
        if (data != LB_ERR && data && OptionEntryId((const BYTE *)data) == id) {
            SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_SETCURSEL, (WPARAM)i, 0);
            return;
        }
    }
    // Index -1 clears the selection when no item has the id, so the list does not go on showing
    // the former object.
    SendDlgItemMessageW(dialog, IDC_CADJ_OBJECT_LIST, LB_SETCURSEL, (WPARAM)-1, 0);
}

void SetModeRadios(HWND dialog, int mode)
{
    // Any other stored mode leaves the radios as they are instead of checking a wrong one.
    if (mode == CADJ_ALL_OBJECTS || mode == CADJ_PER_OBJECT)
        CheckRadioButton(dialog, IDC_CADJ_ALL_OBJECTS, IDC_CADJ_PER_OBJECT,
                         mode == CADJ_ALL_OBJECTS ? IDC_CADJ_ALL_OBJECTS : IDC_CADJ_PER_OBJECT);
}

void FillObjectList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_CADJ_OBJECT_LIST);
    if (!list)
        return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable("ColAdj_EachObject_op");
    for (DWORD i = 0; table && table->entries; i++) {
        // The table has no count: it ends at the first row with an empty keyword.
        BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        // The data is attached at the index the list box returns, which differs from `i` if the
        // list sorts its items. The row's address stays in use, so the table must outlive the
        // list.
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
}

// The label of a page's tab: the first row of the dialog's texts whose controls name the page.
BOOL TabLabel(WORD templateId, LPWSTR label)
{
    for (const DispStringEntry *row = DispStr_Dlg_ColorAdjust; row->nCtrlId[0]; row++)
        for (int k = 0; k < DISP_CTRL_IDS && row->nCtrlId[k]; k++)
            if (row->nCtrlId[k] == templateId) {
                lstrcpynW(label, row->szText, TAB_LABEL_UNITS);
                // An empty text counts as no label, and the caller then makes no tab for the page.
                return label[0] != 0;
            }
    return FALSE;
}

HWND CreatePage(HWND dialog, const PageRow &row)
{
    // The page gets the dialog's own PageContext as its start parameter, so both work on the same
    // settings and work area.
    HWND page = CreateDialogParamW(g_hDlgResInst, MAKEINTRESOURCEW(row.templateId), dialog, row.proc,
                                   (LPARAM)GetPageContext(dialog));
    UseTabBodyBackground(page);
    return page;
}

// The tab pages made anew, the page last shown in front (the first tab when none was).
void CreateTabPages(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    HWND tabs = GetDlgItem(dialog, IDC_CADJ_TABS);
    if (!work || !tabs)
        return;
    RECT area;
    GetWindowRect(tabs, &area);
    MapWindowPoints(NULL, dialog, (POINT *)&area, 2);
    // The control's window rectangle is turned into the display area inside it, in the dialog's
    // coordinates, which is where the child pages are placed.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
    int header = 0;
    HWND shown = NULL;
    for (int i = 0; i < CADJ_TAB_PAGES; i++) {
        const PageRow &row = ColorAdjPageTable[i];
        HWND page = CreatePage(dialog, row);
        // A page that could not be created is stored as null, and the users of the table test for
        // that.
        work->hColorAdjPages[i] = page;
        if (!page)
            continue;
        WCHAR label[TAB_LABEL_UNITS] = {};
        if (TabLabel(row.templateId, label)) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = label;
            item.lParam = (LPARAM)page;
            int count = (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
            SendMessageW(tabs, TCM_INSERTITEMW, (WPARAM)count, (LPARAM)&item);
            // The height of a tab is measured once, after the first tab exists, and is added to
            // the top of the area for this page and those after it.
            if (!header) {
                RECT r = {};
                if (SendMessageW(tabs, TCM_GETITEMRECT, 0, (LPARAM)&r))
                    header = r.bottom - r.top;
            }
        }
        RECT size;
        GetWindowRect(page, &size);
        // Centres the page across the area: an area 300 wide and a page 280 wide give a left
        // margin of 10. The vertical place is not centred.
        int x = area.left + ((area.right - area.left) - (size.right - size.left)) / 2;
        // HWND_TOP lifts the page above the tab control, which covers the same part of the dialog.
        SetWindowPos(page, HWND_TOP, x, area.top + header, 0, 0, SWP_NOSIZE);
        SendMessageW(page, WM_CADJ_REFRESH, 0, 0);
        // With a last page of 0 no template matches, so every page starts hidden; the first tab is
        // selected below and ColorAdjustRefreshState shows its page.
        BOOL front = row.templateId == (WORD)work->nColorAdjLastPage;
        ShowAndEnableWindow(page, front);
        if (front)
            shown = page;
    }
    int index = 0;
    // The tab is looked up by its window, because the tab index may differ from the table row.
    // With no page shown the index stays 0.
    for (int i = 0, n = (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0); shown && i < n; i++)
        if (TabPage(dialog, i) == shown)
            index = i;
    SendMessageW(tabs, TCM_SETCURSEL, (WPARAM)index, 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the work area has to be updated by hand.
    work->nColorAdjTab = index;
}

void DestroyTabPages(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    // The tabs go first, so none is left holding the handle of a destroyed page.
    SendDlgItemMessageW(dialog, IDC_CADJ_TABS, TCM_DELETEALLITEMS, 0, 0);
    if (!work)
        return;
    for (int i = 0; i < CADJ_TAB_PAGES; i++) {
        HWND page = work->hColorAdjPages[i];
        if (page && IsWindow(page))
            DestroyWindow(page);
        work->hColorAdjPages[i] = NULL;
    }
}

// The figure's page, placed at the frame's placeholder, hidden until figure mode shows it.
void CreateFigurePage(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    HWND page = work ? CreatePage(dialog, ColorAdjPageTable[CADJ_FIGURE_ROW]) : NULL;
    if (!page)
        return;
    work->hColorAdjPages[CADJ_FIGURE_ROW] = page;
    RECT place = DlgItemRectIn(dialog, IDC_CADJ_FIGURE_PLACE, dialog);
    SetWindowPos(page, NULL, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(page, WM_CADJ_REFRESH, 0, 0);
    ShowAndEnableWindow(page, FALSE);
    // Raised to the top in a second call, since the first one keeps the z-order; the page shares
    // its place with the tab control.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The page's own rules after a change, for the page in front.
void ApplyPageRules(HWND page, WORD templateId);

void RefreshPages(HWND dialog, HWND page)
{
    if (page)
        SendMessageW(page, WM_CADJ_REFRESH, 0, 0);
    // The state is brought up to date after the reload, since it enables and hides controls by the
    // settings now in force.
    ColorAdjustRefreshState(dialog);
    InvalidateRect(dialog, NULL, TRUE);
}

// The tab pages made anew with the page of `front` (0: the first tab) in front; the window now in
// charge: the new page of `front`, else `page`.
HWND RemakeTabPages(HWND dialog, SheetWorkArea *work, WORD front, HWND page)
{
    // Must be set before the pages are made, as CreateTabPages reads it to choose the page in
    // front.
    work->nColorAdjLastPage = front;
    DestroyTabPages(dialog);
    CreateTabPages(dialog);
    for (int i = 0; i < CADJ_TAB_PAGES; i++)
        if (front && ColorAdjPageTable[i].templateId == front)
            page = work->hColorAdjPages[i];
    // A tab page in charge that had no tab of its own is gone with the others.
    return page && IsWindow(page) ? page : TabPage(dialog, work->nColorAdjTab);
}

// Mode radios: the page in charge must let the set go; in tab mode the tab pages are made anew
// for the new set with the current tab's page in front.
void OnModeChange(HWND dialog, WORD id)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *work = Work(dialog);
    HWND page = CurrentPage(dialog);
    if (!oem || !work)
        return;
    BYTE old = oem->ColorAdjustMFP.nMatchSettings;
    if (!PageAccepts(page)) {
        // The click has already moved the radio, so it is set back to the mode that is still
        // stored.
        SetModeRadios(dialog, old);
        SetResult(dialog, 1);
        return;
    }
    oem->ColorAdjustMFP.nMatchSettings =
        IsDlgButtonChecked(dialog, IDC_CADJ_ALL_OBJECTS) == BST_CHECKED ? CADJ_ALL_OBJECTS : CADJ_PER_OBJECT;
    // The template id is read while the old pages still exist, as an argument evaluated before the
    // call. If the new mode leads to figure mode, the tab pages are kept and merely hidden later.
    if (!IsColorAdjFigureMode(oem, IccProfiles()))
        page = RemakeTabPages(dialog, work, PageTemplateOf(dialog, TabPage(dialog, work->nColorAdjTab)), page);
    if (IsRefused(Check(page, id))) {
        // Putting the mode back is enough for the controls too: RefreshPages reloads the page from
        // whichever set is then current.
        oem->ColorAdjustMFP.nMatchSettings = old;
        SetModeRadios(dialog, old);
    }
    RefreshPages(dialog, page);
}

// Object list: as the mode, with the page in charge in front, or the first tab when the
// figure's page was in charge.
void OnObjectChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *work = Work(dialog);
    HWND page = CurrentPage(dialog);
    if (!oem || !work)
        return;
    BYTE old = oem->ColorAdjustMFP.nMatchType;
    if (!PageAccepts(page)) {
        SelectObjectItem(dialog, old);
        SetResult(dialog, 1);
        return;
    }
    int chosen = SelectedObject(dialog);
    // With nothing selected the stored object stays, so -1 never reaches the byte field.
    if (chosen >= 0)
        oem->ColorAdjustMFP.nMatchType = (BYTE)chosen;
    if (!IsColorAdjFigureMode(oem, IccProfiles())) {
        // The id is taken before the old pages are destroyed. Going from text to photo on page 148
        // reopens 148; coming from the figure's page gives 0 and so the first tab.
        WORD front = PageTemplateOf(dialog, page);
        page = RemakeTabPages(dialog, work, front == IDD_CADJ_EACH_ETC ? 0 : front, page);
    }
    // Checked on behalf of the dialog, as the list belongs to it. On refusal both the stored
    // object and the selection return to the former one.
    if (IsRefused(Check(dialog, IDC_CADJ_OBJECT_LIST))) {
        oem->ColorAdjustMFP.nMatchType = old;
        SelectObjectItem(dialog, old);
    }
    DispHintControl(dialog, GetPageContext(dialog), IDD_COLOR_ADJUST);
    // A refused or repeated choice ends with the old object, and then no change is announced.
    if (oem->ColorAdjustMFP.nMatchType != old) {
        if (page)
            SendMessageW(page, WM_CADJ_REFRESH, 0, 0);
        NotifySettingsModified(dialog, oem);
    }
    // A second check for the page in front, with 0 because none of its own controls changed.
    if (page)
        Check(page, 0);
    ColorAdjustRefreshState(dialog);
    InvalidateRect(dialog, NULL, TRUE);
}

void OnManageProfiles(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    DWORD type = g_pModelInfo ? g_pModelInfo->Dlg_ColorSetting : 0;
    INT_PTR result = type == COLOR_TYPE_PROFILES_ONLY
                         ? MyDialogBox(g_hDlgResInst, dialog, IDD_MANAGE_PROFILE_LITE, Dlg_ManageProfileLiteProc,
                                       (LPARAM)context)
                         : MyDialogBox(g_hDlgResInst, dialog, IDD_MANAGE_PROFILE, Dlg_ManageProfileProc,
                                       (LPARAM)context);
    // Left by anything but OK, the profile dialog causes no reload here.
    if (result != IDOK)
        return;
    SendMessageW(dialog, WM_COLOR_PROFILES_CHANGED, 0, 0);
    // The profile lists are reloaded before the page is refreshed, so the refresh works from the
    // new lists.
    ReloadSheetProfileLists(context);
    RefreshPages(dialog, CurrentPage(dialog));
}

void OnOk(HWND dialog)
{
    // A page that refuses keeps the dialog open; CheckRows has by then shown the message and moved
    // the focus to the faulty edit.
    if (PageAccepts(CurrentPage(dialog)))
        EndDialog(dialog, IDOK);
    else
        SetResult(dialog, 1);
}

// Default of the dialog itself goes to the page whose set it concerns.
void OnDefault(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    OEMDEV *oem = Oem(dialog);
    if (!work || !oem)
        return;
    HWND page;
    // The list's selection decides here. With ICC profiles the figure has no page, so the command
    // goes nowhere.
    if (oem->ColorAdjustMFP.nMatchSettings == CADJ_PER_OBJECT && SelectedObject(dialog) == CADJ_OBJECT_FIGURE)
        page = IccProfiles() ? NULL : work->hColorAdjPages[CADJ_FIGURE_ROW];
    else
        page = TabPage(dialog, work->nColorAdjTab);
    // Imitates a click on the page's own Default button: the high word of wParam is 0, which is
    // BN_CLICKED, so OnPageCommand runs OnPageDefault.
    if (page)
        SendMessageW(page, WM_COMMAND, IDC_SETTING_DEFAULT, (LPARAM)GetDlgItem(page, IDC_SETTING_DEFAULT));
}

INT_PTR OnDialogCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
    if (SettingDialogFrameButton(&s_Dialog, dialog, wParam, &kButtons))
        return 1;
    // The whole wParam is compared, so a bare control id matches only with notification code 0, a
    // button click. The list box case must carry its code in the high word.
    switch (wParam) {
    case IDC_MANAGE_PROFILE:
        OnManageProfiles(dialog);
        return 1;
    case IDC_DOWNLOAD_TOOL:
        if (!RunDLManager())
            ShowMessageStrBoxNum(dialog, MSG_CAPTION_DOWNLOAD_TOOL, MSG_NO_DOWNLOAD_TOOL, 0, MB_ICONWARNING, 0, 0);
        return 1;
    case IDC_CADJ_ALL_OBJECTS:
    case IDC_CADJ_PER_OBJECT:
        OnModeChange(dialog, (WORD)wParam);
        return 1;
    case MAKEWPARAM(IDC_CADJ_OBJECT_LIST, LBN_SELCHANGE):
        OnObjectChange(dialog);
        return 1;
    }
    return 0;
}

INT_PTR OnTabNotify(HWND dialog, const NMHDR *header)
{
    SheetWorkArea *work = Work(dialog);
    if (!work)
        return 0;
    if (header->code == TCN_SELCHANGING) {
        HWND page = TabPage(dialog, work->nColorAdjTab);
        // A message result of 1 makes the tab control stay on the old tab, so a page with a bad
        // number cannot be left.
        if (page && !PageAccepts(page)) {
            SetResult(dialog, 1);
            return 1;
        }
        // The old page is hidden while its tab is still current; TCN_SELCHANGE then shows the new
        // one.
        ShowAndEnableWindow(page, FALSE);
        return 0;
    }
    if (header->code == TCN_SELCHANGE) {
        int index = (int)SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0);
        HWND page = TabPage(dialog, index);
        if (page) {
            // Reloaded before it appears, because the settings may have changed since the page was
            // last in front.
            SendMessageW(page, WM_CADJ_REFRESH, 0, 0);
            ShowAndEnableWindow(page, TRUE);
            Check(page, 0);
        }
        work->nColorAdjTab = index;
        // Remembered by template id as well as by tab index.
        work->nColorAdjLastPage = PageTemplateOf(dialog, page);
        ColorAdjustRefreshState(dialog);
        // The focus goes back to the tab control, so the arrow keys go on moving between tabs.
        SetFocus(header->hwndFrom);
    }
    return 0;
}

void OnDialogInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Dialog, dialog, lParam);
    SettingDialogSnapshot(dialog);
    SheetWorkArea *work = Work(dialog);
    OEMDEV *oem = Oem(dialog);
    if (work) {
        work->hColorAdjDlg = dialog;
        // Cleared before any page is made, so handles from an earlier opening are not taken for
        // live pages.
        for (int i = 0; i < (int)ARRAYSIZE(ColorAdjPageTable); i++)
            work->hColorAdjPages[i] = NULL;
        work->nColorAdjTab = 0;
        work->nColorAdjLastPage = 0;
    }
    DispHintControl(dialog, GetPageContext(dialog), IDD_COLOR_ADJUST);
    FillObjectList(dialog);
    // The object must be selected before the state is refreshed at the end, as ApplyPageRules
    // reads it back from the list.
    if (oem) {
        SetModeRadios(dialog, oem->ColorAdjustMFP.nMatchSettings);
        SelectObjectItem(dialog, oem->ColorAdjustMFP.nMatchType);
    }
    CreateTabPages(dialog);
    // The figure's page exists only on models without ICC profiles; elsewhere its slot stays null
    // and the code using it tests for that.
    if (!IccProfiles())
        CreateFigurePage(dialog);
    // The placeholder only marks the figure page's place, inside the tab control's: shown, it
    // would paint over the tab pages as over the figure page.
    ShowWindow(GetDlgItem(dialog, IDC_CADJ_FIGURE_PLACE), SW_HIDE);
    Check(dialog, 0);
    SettingDialogApplyReadOnly(&s_Dialog, dialog);
    // Repeats the check for the first page, now that its handle is in the table and it can be
    // identified.
    if (work && work->hColorAdjPages[0])
        Check(work->hColorAdjPages[0], 0);
    ColorAdjustRefreshState(dialog);
    SetDlgFocus(dialog, IDC_CADJ_ALL_OBJECTS);
}

void OnDialogDestroy(HWND dialog)
{
    // The tab pages and then the figure's page are destroyed while the work area can still be
    // reached, and their slots are cleared so that no stale handle remains.
    DestroyTabPages(dialog);
    SheetWorkArea *work = Work(dialog);
    if (!work)
        return;
    HWND figure = work->hColorAdjPages[CADJ_FIGURE_ROW];
    if (figure && IsWindow(figure))
        DestroyWindow(figure);
    work->hColorAdjPages[CADJ_FIGURE_ROW] = NULL;
    work->hColorAdjDlg = NULL;
}

// ---- the pages' side

PageKind *KindOf(HWND page)
{
    WORD id = PageTemplateOf(GetParent(page), page);
    for (const PageRow &row : ColorAdjPageTable)
        if (row.templateId == id)
            return row.kind;
    return NULL;
}

BYTE *ComboField(HWND page, const ComboRow &combo)
{
    OEMDEV *oem = Oem(page);
    // Fields outside the set, those of the figure's page, are found even when no set is current.
    if (!combo.inSet)
        return oem ? (BYTE *)oem + combo.offset : NULL;
    ColorAdjustBlock *set = ColorAdjCurrentSet(oem);
    return set ? (BYTE *)set + combo.offset : NULL;
}

const BYTE *ComboEntry(HWND page, int comboId, LRESULT index)
{
    if (index < 0)
        return NULL;
    LRESULT data = SendDlgItemMessageW(page, comboId, CB_GETITEMDATA, (WPARAM)index, 0);
    // The pointer leads into the option table and must not be freed.
    return data == CB_ERR || !data ? NULL : (const BYTE *)data;
}

const BYTE *SelectedEntry(HWND page, int comboId)
{
    return ComboEntry(page, comboId, SendDlgItemMessageW(page, comboId, CB_GETCURSEL, 0, 0));
}

void SelectComboValue(HWND page, int comboId, const BYTE *field)
{
    LRESULT found = -1;
    LRESULT count = SendDlgItemMessageW(page, comboId, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; field && i < count && found < 0; i++) {
        const BYTE *entry = ComboEntry(page, comboId, i);
        // The byte is compared as signed, matching the cast to BYTE on storing: an id of -1 is
        // kept as 255 and read back as -1.
        if (entry && OptionEntryId(entry) == (INT8)*field)
            found = i;
    }
    // A value that no entry has leaves -1, and the combo then shows no selection.
    SendDlgItemMessageW(page, comboId, CB_SETCURSEL, (WPARAM)found, 0);
}

void FillCombo(HWND page, const ComboRow &combo)
{
    // Emptied first, since each refresh fills the combo again and would otherwise double its
    // entries.
    SendDlgItemMessageW(page, combo.combo, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable(combo.table);
    for (DWORD i = 0; table && table->entries; i++) {
        BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = SendDlgItemMessageW(page, combo.combo, CB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendDlgItemMessageW(page, combo.combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
    SelectComboValue(page, combo.combo, ComboField(page, combo));
}

void FillValueRow(HWND page, const ValueRow &row, const ColorAdjustBlock *set)
{
    WCHAR text[16];
    // wsprintfW returns the lengths of the two limits: "-9" is 2 characters and "9" is 1, so the
    // edit accepts 2.
    int lo = wsprintfW(text, L"%d", -COLOR_ADJ_STEP_MAX), hi = wsprintfW(text, L"%d", COLOR_ADJ_STEP_MAX);
    SendDlgItemMessageW(page, row.edit, EM_LIMITTEXT, (WPARAM)(lo > hi ? lo : hi), 0);
    // The up-down takes the upper limit in the low word, while the trackbar below takes the lower
    // limit there; the two argument orders are not interchangeable.
    SendDlgItemMessageW(page, row.spin, UDM_SETRANGE, 0, MAKELPARAM(COLOR_ADJ_STEP_MAX, -COLOR_ADJ_STEP_MAX));
    // A step of 1 from the start, so holding the arrow down does not speed up over so short a
    // range.
    UDACCEL accel = {0, 1};
    SendDlgItemMessageW(page, row.spin, UDM_SETACCEL, 1, (LPARAM)&accel);
    HWND track = GetDlgItem(page, row.track);
    SendMessageW(track, TBM_SETRANGE, TRUE, MAKELPARAM(-COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX));
    SendMessageW(track, TBM_SETTICFREQ, 1, 0);
    SendMessageW(track, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(track, TBM_SETLINESIZE, 0, 1);
    wsprintfW(text, L"%d", -COLOR_ADJ_STEP_MAX);
    SetDlgItemTextW(page, row.loLabel, text);
    wsprintfW(text, L"+%d", COLOR_ADJ_STEP_MAX);
    SetDlgItemTextW(page, row.hiLabel, text);
    // Without a current set the ranges and labels are in place, but the controls keep the values
    // they had.
    if (!set)
        return;
    // The value is read before the controls are written, because writing the edit raises EN_CHANGE
    // and so runs OnRowEdit, which stores into this same field. That path also moves the trackbar.
    int value = *((const INT8 *)set + row.offset);
    SendDlgItemMessageW(page, row.spin, UDM_SETPOS32, 0, (LPARAM)value);
    wsprintfW(text, L"%d", value);
    SetDlgItemTextW(page, row.edit, text);
}

void OnPageRefresh(HWND page, PageKind *kind)
{
    ReplaceDlgDispStringCmnItem(page, DispStr_Property_0);
    ReplaceDlgDispString(page, kind->frame.pDispStrings);
    DispHintControl(page, GetPageContext(page), kind->frame.wHintId);
    // The set is looked up anew at each refresh, so after a change of mode or object the same
    // controls show the values of the other set.
    ColorAdjustBlock *set = ColorAdjCurrentSet(Oem(page));
    for (int i = 0; i < kind->rowCount; i++)
        FillValueRow(page, kind->rows[i], set);
    for (int i = 0; i < kind->comboCount; i++)
        FillCombo(page, kind->combos[i]);
}

// The value of a row's edit as it stands; FALSE when it is no number within the range.
BOOL ReadRowValue(HWND page, const ValueRow &row, int *value)
{
    WCHAR text[VALUE_TEXT_UNITS] = {};
    GetDlgItemTextW(page, row.edit, text, ARRAYSIZE(text));
    return ParseColorAdjValue(text, value);
}

// EN_CHANGE of a row's edit: the text cut to what a number may hold, stored when it is a value
// of the range, the trackbar and the picture following.
void OnRowEdit(HWND page, const ValueRow &row)
{
    WCHAR text[VALUE_TEXT_UNITS] = {};
    GetDlgItemTextW(page, row.edit, text, ARRAYSIZE(text));
    FilterNumericEdit(page, row.edit, text, TRUE, FALSE);
    int value = 0;
    ColorAdjustBlock *set = ColorAdjCurrentSet(Oem(page));
    // A half-typed text stores nothing: while "-5" is typed, the lone "-" leaves the old value and
    // the next key stores -5.
    if (!ParseColorAdjValue(text, &value) || !set)
        return;
    *((INT8 *)set + row.offset) = (INT8)value;
    SendDlgItemMessageW(page, row.track, TBM_SETPOS, TRUE, value);
    // Only the previews depend on the value, so the colour marks are not repainted.
    if (row.maskId)
        InvalidateRect(GetDlgItem(page, row.picture), NULL, TRUE);
}

// The first row whose edit holds no value of the range gets the range message and the focus.
// Without a current set the rows store nothing and hold whatever they held: nothing to refuse.
BOOL CheckRows(HWND page, const PageKind *kind)
{
    if (!ColorAdjCurrentSet(Oem(page)))
        return TRUE;
    for (int i = 0; i < kind->rowCount; i++) {
        int value;
        if (ReadRowValue(page, kind->rows[i], &value))
            continue;
        // The row supplies the text that names its value, and the limits -9 and 9 go into the
        // message.
        ShowMessageStrBoxNum(page, MSG_RANGE_CAPTION, MSG_RANGE_TEXT, kind->rows[i].rangeMessage, MB_ICONWARNING,
                             -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX);
        SetFocus(GetDlgItem(page, kind->rows[i].edit));
        return FALSE;
    }
    return TRUE;
}

INT_PTR OnValidate(HWND page, const PageKind *kind)
{
    // The numbers are tested before anything is stored, so a refused page leaves the combo fields
    // untouched too.
    if (!CheckRows(page, kind)) {
        SetResult(page, 0);
        return 0;
    }
    ColorAdjustBlock *set = ColorAdjCurrentSet(Oem(page));
    for (int i = 0; i < kind->comboCount; i++) {
        const BYTE *entry = SelectedEntry(page, kind->combos[i].combo);
        BYTE *field = ComboField(page, kind->combos[i]);
        if (entry && field)
            *field = (BYTE)OptionEntryId(entry);
    }
    // CheckRows has already parsed these edits when a set exists, so the reads cannot fail here;
    // without a set the loop does not run.
    for (int i = 0; set && i < kind->rowCount; i++) {
        int value = 0;
        ReadRowValue(page, kind->rows[i], &value);
        *((INT8 *)set + kind->rows[i].offset) = (INT8)value;
    }
    // Result and return value are both 1: the return marks the message as handled, which makes
    // SendMessage give PageAccepts the stored result.
    SetResult(page, 1);
    return 1;
}

void NotifyChanged(HWND page)
{
    SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
    NotifySettingsModified(page, Oem(page));
}

// A combo of pages 149 and 162: stored and checked; refused, the old value goes back.
void OnComboChange(HWND page, const PageKind *kind, const ComboRow &combo)
{
    HWND dialog = GetParent(page);
    BYTE *field = ComboField(page, combo);
    const BYTE *entry = SelectedEntry(page, combo.combo);
    if (field && entry) {
        BYTE old = *field;
        *field = (BYTE)OptionEntryId(entry);
        // The new value already stands in the settings while the check runs. A refusal restores
        // the byte and then the combo from it.
        if (IsRefused(Check(page, (WORD)combo.combo))) {
            *field = old;
            SelectComboValue(page, combo.combo, field);
        }
        DispHintControl(page, GetPageContext(page), kind->frame.wHintId);
        // Compared after a possible restore, so choosing the same entry or being refused announces
        // nothing.
        if (*field != old)
            NotifyChanged(page);
    }
    ColorAdjustRefreshState(dialog);
}

// The match type: the rows must hold values first; the rules of the type are written for the
// all-objects field, which holds the chosen type while a text or photo set's change is checked.
void OnMatchTypeChange(HWND page, const PageKind *kind)
{
    HWND dialog = GetParent(page);
    OEMDEV *oem = Oem(page);
    ColorAdjustBlock *set = ColorAdjCurrentSet(oem);
    const BYTE *entry = SelectedEntry(page, 1744);
    if (set && entry) {
        BYTE old = set->Match.nType;
        // With a bad number on the page the choice is dropped before it is stored, and the combo
        // returns to the type in the set.
        if (!CheckRows(page, kind)) {
            SelectComboValue(page, 1744, &set->Match.nType);
            return;
        }
        set->Match.nType = (BYTE)OptionEntryId(entry);
        int result;
        if (set == &oem->ColorAdjustMFP.All) {
            result = Check(page, 1744);
        } else {
            BYTE all = oem->ColorAdjustMFP.All.Match.nType;
            // The common set holds the new type only for the length of the check and gets its own
            // back right after, whatever the result. An early return between these lines would
            // lose the common type.
            oem->ColorAdjustMFP.All.Match.nType = set->Match.nType;
            result = Check(page, 1744);
            oem->ColorAdjustMFP.All.Match.nType = all;
        }
        if (IsRefused(result)) {
            set->Match.nType = old;
            SelectComboValue(page, 1744, &set->Match.nType);
        }
        DispHintControl(page, GetPageContext(page), IDD_CADJ_MATCH);
        if (set->Match.nType != old)
            NotifyChanged(page);
    }
    ColorAdjustRefreshState(dialog);
}

void OnPageDefault(HWND page, PageKind *kind)
{
    HWND dialog = GetParent(page);
    SetDlgFocus(page, IDC_SETTING_DEFAULT);
    OEMDEV *oem = Oem(page);
    // The selection in the list, not the stored object, chooses what is copied, as
    // CopyColorAdjDefaults expects.
    BOOL changed = CopyColorAdjDefaults(oem, GetDefaultOEMDevPtr(GetPageContext(page)), kind->frame.wTemplateId,
                                        SelectedObject(dialog));
    if (oem) {
        SetModeRadios(dialog, oem->ColorAdjustMFP.nMatchSettings);
        SelectObjectItem(dialog, oem->ColorAdjustMFP.nMatchType);
    }
    // Reloaded even when no byte changed, because an edit may show a text that was never stored,
    // such as a lone "-".
    OnPageRefresh(page, kind);
    if (changed) {
        Check(page, 0);
        DispHintControl(page, GetPageContext(page), kind->frame.wHintId);
        NotifyChanged(page);
    }
    ColorAdjustRefreshState(dialog);
    InvalidateRect(page, NULL, TRUE);
}

INT_PTR OnPageCommand(HWND page, PageKind *kind, WPARAM wParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    // Ids are compared together with their notification code, so other notices from the same
    // controls fall through to 0.
    if (id == IDC_SETTING_DEFAULT && code == BN_CLICKED) {
        OnPageDefault(page, kind);
        return 1;
    }
    for (int i = 0; code == EN_CHANGE && i < kind->rowCount; i++)
        if (kind->rows[i].edit == id) {
            OnRowEdit(page, kind->rows[i]);
            return 1;
        }
    for (int i = 0; code == CBN_SELENDOK && i < kind->comboCount; i++)
        if (kind->combos[i].combo == id) {
            // The match type has its own handler because its check needs the type in the
            // all-objects field.
            if (id == 1744) {
                OnMatchTypeChange(page, kind);
            } else if (kind->frame.wTemplateId == IDD_CADJ_EACH_ETC || ColorAdjCurrentSet(Oem(page))) {
                OnComboChange(page, kind, kind->combos[i]);
            } else {
                ColorAdjustRefreshState(GetParent(page));
            }
            return 1;
        }
    return 0;
}

// A trackbar moved: the up-down takes the position and writes the edit, whose change stores it.
void OnTrack(HWND page, const PageKind *kind, HWND track)
{
    // WM_HSCROLL names the trackbar by its window, so the row is found by comparing handles.
    for (int i = 0; i < kind->rowCount; i++)
        if (GetDlgItem(page, kind->rows[i].track) == track) {
            LRESULT pos = SendMessageW(track, TBM_GETPOS, 0, 0);
            SendDlgItemMessageW(page, kind->rows[i].spin, UDM_SETPOS32, 0, pos);
            // Called directly, so the value is stored from the edit's text even without an
            // EN_CHANGE notice.
            OnRowEdit(page, kind->rows[i]);
        }
}

void DrawComboItem(HWND page, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    // An itemID of -1 stands for an empty combo, where only the background and the focus frame are
    // drawn.
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        LRESULT length = SendDlgItemMessageW(page, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
        // CB_GETLBTEXT takes no buffer size, so the length is checked first; a text too long is
        // drawn as empty.
        if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(page, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        OptionEntry head = {};
        if (item->itemData && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        // The entry's icon is used when dwMarked is set; otherwise the text is drawn with icon 0.
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

// A colour mark of the balance page: the bitmap at its own size, centred at the top.
void DrawColourMark(const DRAWITEMSTRUCT *item, UINT bitmapId)
{
    FillParentBackground(item);
    HBITMAP bitmap = LoadImageBitmap(bitmapId);
    if (!bitmap)
        return;
    ULONGLONG size = GetBitmapSize(bitmap);
    // The packed size has the width in the low half and the height in the high half.
    int width = (int)(size & 0xffffffff), height = (int)(size >> 32);
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    int x = item->rcItem.left + ((item->rcItem.right - item->rcItem.left) - width) / 2;
    BitBlt(item->hDC, x, item->rcItem.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it is deleted, as a bitmap still selected
    // cannot be freed.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

INT_PTR OnPageDrawItem(HWND page, PageKind *kind, const DRAWITEMSTRUCT *item)
{
    if (item->CtlType == ODT_COMBOBOX) {
        DrawComboItem(page, item);
        return 1;
    }
    for (int i = 0; i < kind->rowCount; i++) {
        const ValueRow &row = kind->rows[i];
        if ((int)item->CtlID != row.picture)
            continue;
        // The balance page's marks never change, so they are drawn without looking at any set.
        if (!row.maskId) {
            DrawColourMark(item, row.imageId);
            return 1;
        }
        FillParentBackground(item);
        const ColorAdjustBlock *set = ColorAdjCurrentSet(Oem(page));
        if (set) {
            int value = *((const INT8 *)set + row.offset);
            // Each preview shows its own adjustment alone: a contrast of 3 in row 1 gives 0, 3, 0.
            // The order of kMatchRows therefore has to stay brightness, contrast, saturation.
            DrawColorAdjPreview(item, row.imageId, row.maskId, i == 0 ? value : 0, i == 1 ? value : 0,
                                i == 2 ? value : 0);
        }
        return 1;
    }
    return SettingDialogCommonMessage(&kind->frame, page, WM_DRAWITEM, 0, (LPARAM)item);
}

INT_PTR PageProc(PageKind *kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SettingDialogBeginOpening(&kind->frame, page, lParam);
        // The preview pictures are disabled so that they take neither clicks nor the focus.
        for (int i = 0; i < kind->rowCount; i++)
            if (kind->rows[i].maskId)
                EnableWindow(GetDlgItem(page, kind->rows[i].picture), FALSE);
        if (kind->checksAtOpening)
            Check(page, 0);
        // Returning 0 keeps the system from moving the focus to the page's first control.
        return 0;
    }
    case WM_CADJ_REFRESH:
        OnPageRefresh(page, kind);
        // The 1 left here stays in the window, which is why PageAccepts clears it before asking.
        SetResult(page, 1);
        return 1;
    case WM_CADJ_VALIDATE:
        return OnValidate(page, kind);
    case WM_COMMAND:
        return OnPageCommand(page, kind, wParam);
    case WM_HSCROLL:
        OnTrack(page, kind, (HWND)lParam);
        return 0;
    // Windows asks for the item height while it creates the owner-drawn combos, so this can arrive
    // before WM_INITDIALOG.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (measure && measure->CtlType == ODT_COMBOBOX) {
            measure->itemHeight = COMBO_ITEM_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM:
        return lParam ? OnPageDrawItem(page, kind, (const DRAWITEMSTRUCT *)lParam) : 0;
    }
    return SettingDialogCommonMessage(&kind->frame, page, message, wParam, lParam);
}

void ApplyPageRules(HWND page, WORD templateId)
{
    HWND dialog = GetParent(page);
    PageKind *kind = KindOf(page);
    if (kind)
        SettingDialogApplyReadOnly(&kind->frame, page);
    // The rule below concerns page 149 while it is on screen; other pages get just the read-only
    // treatment.
    if (templateId != IDD_CADJ_OTHERS || !IsWindowVisible(page))
        return;
    OEMDEV *oem = Oem(page);
    int selected = SelectedObject(dialog);
    // Per-object mode with nothing selected leaves the smoothing combo as it is, for want of an
    // object to judge by.
    if (oem && oem->ColorAdjustMFP.nMatchSettings == CADJ_PER_OBJECT && selected < 0)
        return;
    // Smoothing is withheld from text objects in per-object mode; photo objects and the common set
    // may have it.
    BOOL allowed = !(oem && oem->ColorAdjustMFP.nMatchSettings == CADJ_PER_OBJECT && selected == CADJ_OBJECT_TEXT);
    BOOL enabled = EnableByConstraintItem(page, IDD_CADJ_OTHERS, 1752, allowed);
    // The label follows the state the combo ended up with, which the constraints may have turned
    // off as well.
    EnableIfVisible(GetDlgItem(page, 1750), enabled);
    // Applied again because the lines above may have enabled a control that a user without the
    // right must not change.
    if (kind)
        SettingDialogApplyReadOnly(&kind->frame, page);
}

// The DIB of a bitmap resource of the image library, and its size; null when missing.
const BITMAPINFOHEADER *ImageDib(UINT id, DWORD *size)
{
    HRSRC found = g_hImgResInst ? FindResourceW(g_hImgResInst, MAKEINTRESOURCEW(id), (LPCWSTR)RT_BITMAP) : NULL;
    HGLOBAL loaded = found ? LoadResource(g_hImgResInst, found) : NULL;
    *size = found ? SizeofResource(g_hImgResInst, found) : 0;
    // The memory belongs to the loaded module: callers do not free it and must not write to it, so
    // the preview works on a copy.
    return loaded ? (const BITMAPINFOHEADER *)LockResource(loaded) : NULL;
}

// The system's HLS colour functions, found by name for as long as the library stays loaded.
struct HlsFunctions {
    HMODULE library = NULL;
    ColorRgbToHlsFn toHls = NULL;
    ColorHlsToRgbFn toRgb = NULL;
    HlsFunctions()
    {
        library = LoadLibraryW(L"shlwapi.dll");
        if (!library)
            return;
        toHls = (ColorRgbToHlsFn)(void *)GetProcAddress(library, "ColorRGBToHLS");
        toRgb = (ColorHlsToRgbFn)(void *)GetProcAddress(library, "ColorHLSToRGB");
        // The two functions are of use only as a pair, so when one is missing both are null.
        if (!toHls || !toRgb)
            toHls = NULL, toRgb = NULL;
    }
    ~HlsFunctions()
    {
        // The function pointers die with this object, so they may not be kept beyond its scope.
        if (library)
            FreeLibrary(library);
    }
};

void Blit(HDC dc, int x, int y, const BITMAPINFOHEADER *dib, DWORD rop)
{
    // The pixels of a packed DIB follow its header and its colour table of 4 bytes an entry.
    const BYTE *bits = (const BYTE *)dib + dib->biSize + 4 * DibColorCount(dib);
    // (x, y) is the centre: a picture 40 wide drawn at x = 100 starts at 80. Source and target
    // sizes are equal, so nothing is scaled.
    StretchDIBits(dc, x - dib->biWidth / 2, y - dib->biHeight / 2, dib->biWidth, dib->biHeight, 0, 0, dib->biWidth,
                  dib->biHeight, bits, (const BITMAPINFO *)dib, DIB_RGB_COLORS, rop);
}

}  // namespace

void ColorAdjustRefreshState(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *work = Work(dialog);
    if (!oem || !work)
        return;
    BOOL icc = IccProfiles(), figure = IsColorAdjFigureMode(oem, icc);
    // The object list matters in per-object mode only, so it is greyed when one set serves all
    // objects.
    EnableIfVisible(GetDlgItem(dialog, IDC_CADJ_OBJECT_LIST), oem->ColorAdjustMFP.nMatchSettings == CADJ_PER_OBJECT);
    ShowWindow(GetDlgItem(dialog, IDC_MANAGE_PROFILE), icc ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_DOWNLOAD_TOOL), icc ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(dialog, IDC_MANAGE_PROFILE), icc);
    EnableWindow(GetDlgItem(dialog, IDC_DOWNLOAD_TOOL), icc && IsInstalledDLManager());
    ShowWindow(GetDlgItem(dialog, IDC_CADJ_TABS), figure ? SW_HIDE : SW_SHOW);
    HWND page = TabPage(dialog, work->nColorAdjTab);
    // The current tab page and the figure's page exclude each other; each is shown when the other
    // is not.
    ShowAndEnableWindow(page, !figure);
    if (page && !figure)
        ApplyPageRules(page, PageTemplateOf(dialog, page));
    HWND frame = GetDlgItem(dialog, IDC_CADJ_FIGURE_FRAME);
    ShowWindow(frame, figure ? SW_SHOW : SW_HIDE);
    // The frame is decoration, kept disabled so that it takes no input meant for the page inside
    // it.
    EnableWindow(frame, FALSE);
    HWND figurePage = work->hColorAdjPages[CADJ_FIGURE_ROW];
    if (figurePage) {
        ShowAndEnableWindow(figurePage, figure);
        if (figure)
            ApplyPageRules(figurePage, IDD_CADJ_EACH_ETC);
    }
    // Done last and for all pages that exist, as the steps above may have enabled controls again.
    if (!CanChangeDocSettings(GetPageContext(dialog)))
        for (int i = 0; i < (int)ARRAYSIZE(ColorAdjPageTable); i++)
            if (work->hColorAdjPages[i])
                SettingDialogApplyReadOnly(&ColorAdjPageTable[i].kind->frame, work->hColorAdjPages[i]);
}

INT_PTR CALLBACK Dlg_ColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared handling comes first; when it takes the message, `result` is the answer and the
    // switch is skipped.
    if (SettingDialogPreDispatch(&s_Dialog, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnDialogInit(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnDialogCommand(dialog, wParam);
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        // Notices from other controls are ignored, since OnTabNotify treats the sender as the tab
        // control.
        if (header && header->idFrom == IDC_CADJ_TABS)
            return OnTabNotify(dialog, header);
        return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        return SettingDialogCommonMessage(&s_Dialog, dialog, message, wParam, lParam);
    case WM_DESTROY:
        OnDialogDestroy(dialog);
        return 0;
    }
    return 0;
}

INT_PTR CALLBACK Dlg_ColorAdjMatchProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PageProc(&s_Match, page, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_ColorAdjBalanceProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PageProc(&s_Balance, page, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_ColorAdjOthersProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PageProc(&s_Others, page, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_ColorAdjEachEtcProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PageProc(&s_EachEtc, page, message, wParam, lParam);
}

void DrawColorAdjPreview(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int brightness, int contrast,
                         int saturation)
{
    DWORD imageSize = 0, maskSize = 0;
    const BITMAPINFOHEADER *image = ImageDib(imageId, &imageSize);
    const BITMAPINFOHEADER *mask = ImageDib(maskId, &maskSize);
    // A picture whose header does not fit its resource is not copied nor drawn.
    DWORD copySize = image ? CheckedPackedDibSize(image, imageSize) : 0;
    if (!item || !copySize || !mask || !CheckedPackedDibSize(mask, maskSize))
        return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, copySize);
    // The block is movable, so it has to be locked to get an address; if the lock fails the block
    // itself is still freed.
    BITMAPINFOHEADER *copy = block ? (BITMAPINFOHEADER *)GlobalLock(block) : NULL;
    if (!copy) {
        if (block)
            GlobalFree(block);
        return;
    }
    HDC dc = item->hDC;
    // The palette and stretch mode set below are undone by the matching RestoreDC, since the DC
    // belongs to the caller.
    int saved = SaveDC(dc);
    memcpy(copy, image, copySize);
    {
        // The inner scope ends the library's use as soon as the copy has been adjusted, before any
        // drawing.
        HlsFunctions hls;
        AdjustPreviewDib(copy, brightness, contrast, saturation, hls.toHls, hls.toRgb);
    }
    HPALETTE palette = CreateDibPalette((const BITMAPINFO *)copy);
    HPALETTE previous = NULL;
    if (palette) {
        previous = SelectPalette(dc, palette, TRUE);
        RealizePalette(dc);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
    int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left) / 2;
    int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top) / 2;
    // XOR, AND, XOR draws the picture through its mask: where the mask is black the AND clears the
    // pixel and the last XOR leaves the picture; where it is white the two XORs cancel and the
    // background returns. The steps must keep this order.
    Blit(dc, x, y, copy, SRCINVERT);
    Blit(dc, x, y, mask, SRCAND);
    Blit(dc, x, y, copy, SRCINVERT);
    if (palette) {
        // The former palette goes back in first, because a palette still selected into a DC must
        // not be deleted.
        SelectPalette(dc, previous, FALSE);
        RealizePalette(dc);
        DeleteObject(palette);
    }
    GlobalUnlock(block);
    GlobalFree(block);
    RestoreDC(dc, saved);
}
