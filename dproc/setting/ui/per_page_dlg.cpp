// The Per Page Setting dialog: the ten per-page lists of the sheet edited as working copies, with
// a cancel set taken at opening. The list operations, tab positions and page-list checks are
// window-free (per_page_model.h, per_page_edit.h); this code reads and writes the controls.
#include "page_dialogs.h"

#include <string.h>
#include <initializer_list>
#include "constraint_items.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "do_constraints.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "layout_tables.h"
#include "model_info.h"
#include "option_tables.h"
#include "per_page_dlgs.h"
#include "per_page_edit.h"
#include "per_page_model.h"
#include "per_page_preview.h"
#include "per_page_rules.h"
#include "setting_dialog.h"
#include "ui_core_state.h"
#include "ui_startup.h"
#include "user_registry.h"

namespace {

// Lets the user edit per-page entry lists in a modal dialog without touching the sheet's own lists
// until they are needed. Opening takes two copies of each list, a working set and a cancel set.
// Choosing a row loads its entry into g_PerPageDlg.editEntry; the change handlers write to that
// copy and to the working list and let the rule engine judge most changes through Check. Publish
// hands the working state to sub-dialogs. OK copies the working set to the sheet, Cancel puts back
// the cancel set with the settings, warnings and rule state saved at opening, and destruction
// frees both sets.
#define IDC_LIST_GROUP 1087
#define IDC_LIST_COMBO 1092
#define IDC_LIST_NAME 1095
#define IDC_ENTRIES_GROUP 1139
#define IDC_ENTRIES 1539
#define ENTRY_TEXT_ROOM 24   // pixels beside a cell's text: a mark's room and the insets
#define IDC_UP 1612
#define IDC_DOWN 1105
#define IDC_ADD 1102
#define IDC_DELETE 1098
#define IDC_TAB_PAPER 1109
#define IDC_PUNCH 1107
#define IDC_STAPLE 1100
#define IDC_EDIT_GROUP 1284
#define IDC_PAGES_LABEL 1613
#define IDC_PAGES 1614
#define IDC_PAGES_HINT 2234
#define IDC_SETTING_GROUP 1616
#define IDC_SETTINGS 1609
#define IDC_OPTION 1610
#define IDC_STOP_ICON 2532
#define IDC_TAB_POS_GROUP 1674
#define IDC_TAB_POS 1676
#define IDC_CAPTION_GROUP 1618
#define IDC_CAPTION 1146
#define IDC_CAPTION_DETAIL 1620
#define IDC_PREVIEW_FRAME 1199
#define IDC_PREVIEW 1235
#define IDC_HINT_TEXT 1016

#define HELP_TOPIC_PER_PAGE 3200
#define COMBO_ITEM_HEIGHT 16
// The page-list field accepts 14 characters on models with PPS_TabPaper and 20 on others. Opening,
// typing and OK must use the same choice, or text accepted in one place would fail in another.
#define PAGES_CHARS_WITH_CAPTION 14
#define PAGES_CHARS 20
#define CAPTION_CHARS 192
// Position in the image list of SetupColumns: five picture icons take 0 to 4, so the warning added
// after them is 5.
#define IMAGE_WARNING 5
#define ICON_WARNING_SYSTEM 32515
#define LIST_WARNING_ICON 32516

// Pairs of control id and help topic, closed by a pair of zeros.
const DWORD kHelpTable[] = {
    IDC_ENTRIES_GROUP, 3210, IDC_ENTRIES, 3210, IDC_LIST_GROUP, 3220, IDC_LIST_COMBO, 3220, IDC_LIST_NAME, 3230,
    IDC_UP, 3240, IDC_DOWN, 3250, IDC_ADD, 3255, IDC_DELETE, 3260, IDC_TAB_PAPER, 3270, IDC_PUNCH, 3280,
    IDC_STAPLE, 3290, IDC_EDIT_GROUP, 3300, IDC_SETTINGS, 3300, IDC_PAGES_LABEL, 3310, IDC_PAGES, 3310,
    IDC_PAGES_HINT, 3310, IDC_SETTING_GROUP, 3320, IDC_OPTION, 3320, IDC_TAB_POS_GROUP, 3330, IDC_TAB_POS, 3330,
    IDC_CAPTION_GROUP, 3340, IDC_CAPTION, 3340, IDC_CAPTION_DETAIL, 3350, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE,
    IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_PREVIEW_FRAME, HELP_TOPIC_NONE, IDC_PREVIEW, HELP_TOPIC_NONE,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

// Closed by 0. The entry list, the setting list and the caption detail button are absent, so this
// table does not stop a user from browsing rows and kinds.
const INT32 kReadOnly[] = {
    IDC_ENTRIES_GROUP, IDC_LIST_GROUP, IDC_LIST_COMBO, IDC_LIST_NAME, IDC_ADD, IDC_DELETE, IDC_PUNCH, IDC_STAPLE,
    IDC_TAB_PAPER, IDC_EDIT_GROUP, IDC_PAGES_LABEL, IDC_PAGES, IDC_PAGES_HINT, IDC_SETTING_GROUP, IDC_OPTION, IDC_UP,
    IDC_DOWN, IDC_CAPTION_GROUP, IDC_CAPTION, IDC_TAB_POS_GROUP, IDC_TAB_POS, 0,
};

// The edit area: disabled while no entry row is selected.
const int kEditArea[] = {IDC_PAGES_LABEL, IDC_PAGES, IDC_PAGES_HINT, IDC_SETTINGS, IDC_SETTING_GROUP, IDC_OPTION,
                         IDC_TAB_POS_GROUP, IDC_TAB_POS, IDC_CAPTION_GROUP, IDC_CAPTION, IDC_CAPTION_DETAIL};

const ClipTestRow kClipControls[] = {
    {IDC_ENTRIES_GROUP, 5}, {IDC_LIST_GROUP, 2}, CLIP_COMBO(IDC_LIST_COMBO, L"PerPageListName Combo", 20),
    {IDC_LIST_NAME, 1}, {IDC_UP, 1}, {IDC_DOWN, 1}, {IDC_ADD, 1}, {IDC_DELETE, 1}, {IDC_TAB_PAPER, 1},
    {IDC_PUNCH, 1}, {IDC_STAPLE, 1}, {IDC_EDIT_GROUP, 5}, {IDC_PAGES_LABEL, 2}, {IDC_PAGES_HINT, 2},
    {IDC_SETTINGS, CLIP_LIST_ITEM, L"PerPageAddEdit List", 0, CLIP_ADD_FIXED}, {IDC_SETTING_GROUP, 2},
    CLIP_COMBO(IDC_OPTION, L"PerPageSettingChange Combo", 20), {IDC_TAB_POS_GROUP, 2},
    CLIP_COMBO(IDC_TAB_POS, L"PerPageTabPosition Combo", 20), {IDC_CAPTION_GROUP, 2}, {IDC_CAPTION_DETAIL, 1},
    {IDOK, 1}, {IDCANCEL, 1}, {IDC_SETTING_HELP, 1}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Per Page Settings - Edit List Dialog", kClipControls};

SettingDialogKind s_Kind = {IDD_PER_PAGE_SETTING, IDD_PER_PAGE_SETTING, DispStr_Dlg_PerPageSetting, kHelpTable,
                            HELP_TOPIC_PER_PAGE, kReadOnly, &kClipReport, TRUE, TRUE, NULL};

// What the open dialog keeps besides g_PerPageDlg (it is modal: one set per process).
struct RuleSlotCopy {
    // Holds the contents of a rule slot's memory block, not its handle, because the block stays
    // with PerPageWorkTable and may be rewritten while the dialog is open.
    DWORD changed;
    PerPageEntry copy;
};
// OnInitDialog clears this whole structure and OnDestroy releases what it owns, so nothing in it
// outlives one opening.
struct Session {
    // Owned copies, independent of the working set; null where the sheet has no list.
    InterSheetListRec *cancel[INTER_SHEET_LISTS];
    BOOL savedWarnings[PER_PAGE_LIST_ROWS];
    RuleSlotCopy *savedRules;   // PER_PAGE_WORK_LISTS x PER_PAGE_WORK_SLOTS
    BYTE *savedOem;             // OEMDEV_SIZE: the sub-dialogs take the sheet's saved copy for their own
    // The kind chosen in the setting list, 0 for none. It decides what the option combo offers, so
    // it must be set before FillOptionCombo runs.
    INT32 selectedKind;
    // Set around the code's own changes to an edit field. SetDlgItemTextW sends EN_CHANGE before
    // it returns, and without this flag the handlers would store that text as if it had been
    // typed.
    BOOL busy;
    BOOL refused;               // the last row change was refused: the next one re-selects
    // Set while the rule engine runs: a row selected during a check must not start another check
    // from OnItemChanged.
    BOOL inCheck;
    WNDPROC listProc;
};
Session s;

InterSheetListRec *CurList() { return g_PerPageDlg.working[g_PerPageDlg.currentList]; }
DWORD EntryCount()
{
    // A missing list or entry array counts as empty, so callers need no null test of their own
    // before comparing rows.
    InterSheetListRec *list = CurList();
    return list && list->pEntries ? list->ISPerPageNum : 0;
}
// Row 0 and the row after the last entry show the document. With three entries, rows 1 to 3 are
// entries and rows 0 and 4 are not.
BOOL IsEntryRow(INT32 row) { return row >= 1 && (DWORD)row <= EntryCount(); }
// Points into the current list's array, so the result holds only until that array or the current
// list changes.
PerPageEntry *RowEntry(INT32 row) { return IsEntryRow(row) ? &CurList()->pEntries[row - 1] : NULL; }
SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }
HWND ListView(HWND dialog) { return GetDlgItem(dialog, IDC_ENTRIES); }
OptionTable *ListTable() { return FindOptionTable("PerPageListTable"); }

void FreeSet(InterSheetListRec **set)
{
    for (int i = 0; i < INTER_SHEET_LISTS; i++) {
        FreeInterSheetList(set[i]);
        // Clearing the pointer keeps CurList from handing out a freed list.
        set[i] = NULL;
    }
}

// Each sheet list replaced by a copy of the set's list, where both exist.
void PutBack(HWND dialog, InterSheetListRec *const *set)
{
    SheetWorkArea *work = Work(dialog);
    for (int i = 0; work && i < INTER_SHEET_LISTS; i++) {
        if (!set[i] || !work->pInterSheetLists[i])
            continue;
        // Copied before the old list is freed: if the copy fails, the sheet keeps the list it has.
        // The set itself stays with the caller, and OnDestroy frees it.
        InterSheetListRec *copy = CopyInterSheetList(set[i]);
        if (!copy)
            continue;
        FreeInterSheetList(work->pInterSheetLists[i]);
        work->pInterSheetLists[i] = copy;
    }
}

// Entries in their rows' order (nIndex) and numbered by them, so that row r shows entry r - 1.
void OrderByIndex(InterSheetListRec *list)
{
    if (!list || !list->pEntries)
        return;
    // Insertion sort by neighbour swaps. Numbers 3, 1, 2 become 1, 3, 2 and then 1, 2, 3; equal
    // numbers keep their order. The two nulls leave the tab arrays alone, as both callers run
    // ComputeTabPositions afterwards.
    for (DWORD i = 1; i < list->ISPerPageNum; i++)
        for (DWORD j = i; j > 0 && list->pEntries[j - 1].nIndex > list->pEntries[j].nIndex; j--)
            SwapPerPageEntries(list, j - 1, j, NULL, NULL);
}

void Renumber(InterSheetListRec *list)
{
    // Writes the present order into the entries, so copies keep it and OrderByIndex can restore
    // it: the first entry gets 1, the second 2.
    for (DWORD i = 0; list && list->pEntries && i < list->ISPerPageNum; i++)
        list->pEntries[i].nIndex = (INT32)i + 1;
}

// ---- the rule engine's view of the dialog

void SyncEngine()
{
    PerPageDialogState &e = g_PerPageDialogState;
    e.nListIndex = g_PerPageDlg.currentList;
    // Entries count from 1 here, and 0 says that the start or end row is selected.
    e.nEntry = IsEntryRow(g_PerPageDlg.selectedRow) ? g_PerPageDlg.selectedRow : 0;
    // A copy by value: what the engine sets in it returns only because Check copies the flags
    // back.
    e.CurrentEntry = g_PerPageDlg.editEntry;
    for (int i = 0; i < INTER_SHEET_LISTS; i++)
        e.pLists[i] = g_PerPageDlg.working[i];
    // The lists above are shared by pointer, so the engine sees the working entries themselves.
    e.nSettingKind = s.selectedKind;
}

void ApplyOptionGreying(HWND dialog);

int Check(HWND dialog, WORD id)
{
    // The engine's view is refreshed first, since it keeps its own fields for row, entry and
    // lists. The id names the control whose change is judged; opening, deleting, the default
    // button and the return from the finishing sub-dialogs pass 0.
    SyncEngine();
    s.inCheck = TRUE;
    int result = SettingDialogCheck(&s_Kind, dialog, id);
    s.inCheck = FALSE;
    // Only the two flags return, and only for an entry row: on the start and end rows editEntry is
    // just the default entry.
    if (IsEntryRow(g_PerPageDlg.selectedRow)) {
        g_PerPageDlg.editEntry.fgConflict = g_PerPageDialogState.CurrentEntry.fgConflict;
        g_PerPageDlg.editEntry.fgDeclined = g_PerPageDialogState.CurrentEntry.fgDeclined;
    }
    MarkPerPageStapleItems(dialog, GetPageContext(dialog));
    ApplyOptionGreying(dialog);
    // Comes last so that the read-only state is applied over what the greying above has enabled.
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    return result;
}

void SaveRuleState()
{
    // GPTR zeroes the block, so a slot without a copy is saved as zeros. If the allocation fails
    // the pointer stays null and RestoreRuleState does nothing.
    s.savedRules = (RuleSlotCopy *)GlobalAlloc(GPTR, sizeof(RuleSlotCopy) * PER_PAGE_WORK_LISTS * PER_PAGE_WORK_SLOTS);
    for (int c = 0; s.savedRules && c < PER_PAGE_WORK_LISTS; c++)
        for (int j = 0; j < PER_PAGE_WORK_SLOTS; j++) {
            const PerPageWorkSlot &slot = PerPageWorkTable[c][j];
            // The two-dimensional table is stored flat: list c, slot j lies at c times
            // PER_PAGE_WORK_SLOTS plus j. RestoreRuleState must use the same formula.
            RuleSlotCopy &saved = s.savedRules[c * PER_PAGE_WORK_SLOTS + j];
            saved.changed = slot.changed;
            const void *copy = slot.hCopy ? GlobalLock(slot.hCopy) : NULL;
            if (copy) {
                memcpy(&saved.copy, copy, sizeof saved.copy);
                GlobalUnlock(slot.hCopy);
            }
        }
}

void RestoreRuleState()
{
    for (int c = 0; s.savedRules && c < PER_PAGE_WORK_LISTS; c++)
        for (int j = 0; j < PER_PAGE_WORK_SLOTS; j++) {
            PerPageWorkSlot &slot = PerPageWorkTable[c][j];
            const RuleSlotCopy &saved = s.savedRules[c * PER_PAGE_WORK_SLOTS + j];
            slot.changed = saved.changed;
            void *copy = slot.hCopy ? GlobalLock(slot.hCopy) : NULL;
            if (copy) {
                // Contents go back by position, so it does not matter that SwapRuleSlots may have
                // exchanged the handles meanwhile.
                memcpy(copy, &saved.copy, sizeof saved.copy);
                GlobalUnlock(slot.hCopy);
            }
        }
}

// The rule swap of two entries of the current list moves with them.
void SwapRuleSlots(DWORD a, DWORD b)
{
    INT32 c = g_PerPageDlg.currentList;
    // Both indices count from 0. If either lies outside the table nothing is exchanged, since half
    // a swap would attach a copy to the wrong entry.
    if (a >= PER_PAGE_WORK_SLOTS || b >= PER_PAGE_WORK_SLOTS || c < 0 || c >= PER_PAGE_WORK_LISTS)
        return;
    // The slot moves whole, handle included, so its memory block need not be locked or copied.
    PerPageWorkSlot held = PerPageWorkTable[c][a];
    PerPageWorkTable[c][a] = PerPageWorkTable[c][b];
    PerPageWorkTable[c][b] = held;
}

// ---- list view

void SetCell(HWND list, int row, int column, LPCWSTR text)
{
    LVITEMW item = {};
    item.iSubItem = column;
    // A null text is written as empty, which clears what the cell showed before. The cast only
    // drops const; the control reads the text.
    item.pszText = (LPWSTR)(text ? text : L"");
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

// The column of each shown kind, -1 when hidden.
int s_ColumnOfKind[PPK_TAB_POSITION + 1];

void SetRowCells(HWND dialog, int row)
{
    HWND list = ListView(dialog);
    PerPageEntry *e = RowEntry(row);
    if (!e)
        return;
    SetCell(list, row, 0, e->szPageNumber);
    // Column 0 holds the page numbers, so a kind has a column only when its number is above 0; -1
    // marks a hidden one.
    for (INT32 kind = PPK_PRINT_TYPE; kind <= PPK_TAB_POSITION; kind++)
        if (s_ColumnOfKind[kind] > 0)
            SetCell(list, row, s_ColumnOfKind[kind], GetPerPageCellText(kind, e));
    // After a swap or a rebuilt array another entry may belong to this row, so its address is
    // stored again together with the texts.
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = (LPARAM)e;
    SendMessageW(list, LVM_SETITEMW, 0, (LPARAM)&item);
}

void InsertRow(HWND list, int row, LPCWSTR text, LPARAM data)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = (LPWSTR)text;
    item.lParam = data;
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
}

LPCWSTR OptionName(const OptionEntry *list, INT32 id)
{
    // Shorter entries have no szName member, and reading it would run into the next entry.
    if (!list || list->dwSize < sizeof(NamedOptionEntry))
        return NULL;
    // Steps by the first entry's size up to an empty keyword. An id that is not found gives null,
    // which SetCell shows as an empty cell.
    for (const BYTE *p = (const BYTE *)list; ((const OptionEntry *)p)->szKeyword[0]; p += list->dwSize)
        if (((const OptionEntry *)p)->nId == id)
            return ((const NamedOptionEntry *)p)->szName;
    return NULL;
}

// The start and end rows show the document's own settings.
void SetDocumentRow(HWND dialog, int row, BOOL start)
{
    HWND list = ListView(dialog);
    const OEMDEV *oem = SettingDialogOem(dialog);
    const ModelInfo *model = g_pModelInfo;
    if (!oem)
        return;
    if (s_ColumnOfKind[PPK_PRINT_TYPE] > 0) {
        WCHAR duplex[OPTION_NAME_LONG + 1];
        GetLayoutOptionName(LAYOUT_TABLE_DUPLEX, oem->nDuplex, duplex, ARRAYSIZE(duplex));
        SetCell(list, row, s_ColumnOfKind[PPK_PRINT_TYPE], duplex);
    }
    if (model && model->PPS_PaperSrc && s_ColumnOfKind[PPK_PAPER_SOURCE] > 0)
        SetCell(list, row, s_ColumnOfKind[PPK_PAPER_SOURCE], OptionName(model->InTrayList, oem->nDefaultSource));
    // Stapling appears on the start row only, and only while the document staples at all.
    if (start && model && model->PPS_Staple && oem->bStaple && s_ColumnOfKind[PPK_STAPLE] > 0)
        SetCell(list, row, s_ColumnOfKind[PPK_STAPLE], OptionName(model->StapleList, oem->nStapleMode));
}

void FillRows(HWND dialog)
{
    HWND list = ListView(dialog);
    // The selection goes with the rows, so each caller selects a row again after filling.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const OEMDEV *oem = SettingDialogOem(dialog);
    // For the two document rows the item data is an index into the image list, 1 when nDuplex is 1
    // and otherwise 2. Entry rows carry an entry address instead, so the data must not be read
    // without knowing the row.
    LPARAM docImage = oem && oem->nDuplex == 1 ? 1 : 2;
    InsertRow(list, 0, PPList_PrintTypeStart, docImage);
    SetDocumentRow(dialog, 0, TRUE);
    DWORD n = EntryCount();
    for (DWORD i = 0; i < n; i++) {
        InsertRow(list, (int)i + 1, CurList()->pEntries[i].szPageNumber, (LPARAM)&CurList()->pEntries[i]);
        SetRowCells(dialog, (int)i + 1);
    }
    InsertRow(list, (int)n + 1, PPList_PrintTypeEnd, docImage);
    SetDocumentRow(dialog, (int)n + 1, FALSE);
    // Every text whole beside the row's marks, and whole rows.
    FitListViewColumns(list, ENTRY_TEXT_ROOM);
    FitListViewToRows(list);
}

// The face of the start and end rows' labels: the default GUI font in italics, as high as the
// icon area less 4 pixels.
HFONT CreateDocumentRowFont(int iconWidth)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A positive height asks for the whole character cell: a 16 pixel icon area gives 12. Width 0
    // lets the system keep the font's proportions. The caller must delete the font.
    lf.lfHeight = iconWidth - 4;
    lf.lfWidth = 0;
    lf.lfItalic = TRUE;
    return CreateFontIndirectW(&lf);
}

// What the first column must hold beyond its title: the icon area and the start and end rows'
// labels (drawn 4 pixels into the label area), with a little room after them.
int DocumentRowLabelWidth(HWND list)
{
    int icon = GetSystemMetrics(SM_CXSMICON);
    HDC dc = GetDC(list);
    HFONT font = CreateDocumentRowFont(icon);
    if (!dc || !font) {
        if (font)
            DeleteObject(font);
        if (dc)
            ReleaseDC(list, dc);
        // With 0 SetupColumns simply keeps the width it computed from the title.
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, font);
    LONG widest = 0;
    for (LPCWSTR label : {(LPCWSTR)PPList_PrintTypeStart, (LPCWSTR)PPList_PrintTypeEnd}) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, label, lstrlenW(label), &size);
        widest = size.cx > widest ? size.cx : widest;
    }
    // The font is deselected first, because a font still selected into a device context must not
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(list, dc);
    // With a 16 pixel icon and a widest label of 60 pixels this gives 16 + 4 + 4 + 60 + 8 = 92.
    return icon + 4 + 4 + (int)widest + 8;
}

void SetupColumns(HWND dialog)
{
    HWND list = ListView(dialog);
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    int margin = header ? (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0) : 0;
    // Set to hidden first, so only columns inserted below get a number. This must run before
    // FillRows, which writes cells by this table.
    for (int &c : s_ColumnOfKind)
        c = -1;
    int labels = DocumentRowLabelWidth(list);
    int column = 0;
    // column counts only the shown entries: if table entry 1 is hidden, entry 2 becomes column 1.
    // That is why cells are found through s_ColumnOfKind and not by the table index.
    for (DWORD i = 0; i < PER_PAGE_COLUMNS; i++) {
        if (!IsPerPageColumnShown(i))
            continue;
        const PerPageColumn &pc = PerPageColumnTable[i];
        LVCOLUMNW lc = {};
        lc.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        lc.fmt = LVCFMT_LEFT;
        lc.pszText = (LPWSTR)pc.szTitle;
        // Title width plus the header's margin on both sides. The first column gets 20 pixels
        // more, the inset at which DrawEntryRow starts an entry's page text.
        lc.cx = (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)pc.szTitle) + 2 * margin + (column ? 0 : 20);
        if (!column && lc.cx < labels)
            lc.cx = labels;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)column, (LPARAM)&lc);
        // The range test keeps a kind outside the array from writing past it.
        if (pc.nKind > 0 && pc.nKind <= PPK_TAB_POSITION)
            s_ColumnOfKind[pc.nKind] = column;
        column++;
    }
    // Without HDS_BUTTONS the titles no longer act as push buttons.
    if (header)
        SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~(LONG_PTR)HDS_BUTTONS);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 0);
    const UINT icons[] = {453, 454, 456, 458, 460};
    for (UINT id : icons) {
        HICON icon = g_hImgResInst ? (HICON)LoadImageW(g_hImgResInst, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0)
                                   : NULL;
        ImageList_AddIcon(images, icon);   // a missing icon still takes its index
        if (icon)
            DestroyIcon(icon);
    }
    // A shared icon belongs to the system and must not be destroyed, unlike the five loaded above.
    ImageList_AddIcon(images, (HICON)LoadImageW(NULL, MAKEINTRESOURCEW(ICON_WARNING_SYSTEM), IMAGE_ICON, 16, 16,
                                                LR_SHARED));
    // The control returns the list it held before and does not free it, so it is destroyed here.
    HIMAGELIST old = (HIMAGELIST)SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
    if (old && old != images)
        ImageList_Destroy(old);
}

void SelectRow(HWND dialog, int row)
{
    HWND list = ListView(dialog);
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The list view sends its change notifications before this returns. Unless the row was already
    // selected, OnItemChanging and OnItemChanged therefore run inside the call, and may load the
    // edit area and start a check.
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
    SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)row, FALSE);
}

// Rows repaint to the list's right edge: the damaged band is widened before the list paints.
LRESULT CALLBACK ListSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        RECT damaged, client;
        if (GetUpdateRect(window, &damaged, FALSE) && GetClientRect(window, &client)) {
            damaged.left = client.left;
            damaged.right = client.right;
            // DrawEntryRow fills a row to the client edge, past the last column, and painting is
            // clipped to the damaged area. Widening it before the default procedure paints keeps
            // stale pixels from staying at the right.
            InvalidateRect(window, &damaged, FALSE);
        }
    }
    return CallWindowProcW(s.listProc, window, message, wParam, lParam);
}

// ---- edit area

const PerPageEntry &ShownEntry()
{
    // A declined entry shows the default values while its own remain stored in editEntry.
    return g_PerPageDlg.editEntry.fgDeclined ? DefaultPerPageEntry : g_PerPageDlg.editEntry;
}

BOOL KindOffered(INT32 kind)
{
    const ModelInfo *m = g_pModelInfo;
    switch (kind) {
    case PPK_PRINT_TYPE: return TRUE;
    case PPK_PAPER_SOURCE: return m && m->PPS_PaperSrc;
    case PPK_STAPLE: return m && m->PPS_Staple;
    case PPK_STAPLE_END: return m && m->PPS_FinishStapling;
    case PPK_HOLE_PUNCH: return m && m->PPS_HolePunch;
    case PPK_TAB_PAPER: return m && m->PPS_TabPaperSetting;
    // The tab position also ends here: it has its own combo and never appears in the setting list.
    default: return FALSE;
    }
}

void FillSettingList(HWND dialog, BOOL keepSelection)
{
    HWND box = GetDlgItem(dialog, IDC_SETTINGS);
    // Read before the reset, which would lose it.
    LRESULT selected = SendMessageW(box, LB_GETCURSEL, 0, 0);
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    PerPageEntry &edit = g_PerPageDlg.editEntry;
    // A paper source the list does not hold is shown as the default entry's.
    if (KindOffered(PPK_PAPER_SOURCE) && !GetPerPageCellText(PPK_PAPER_SOURCE, &edit))
        edit.nPaperSource = DefaultPerPageEntry.nPaperSource;
    for (DWORD i = 0; i < PER_PAGE_KINDS; i++) {
        const PerPageKind &k = PerPageKindTable[i];
        if (!KindOffered(k.nKind))
            continue;
        LPCWSTR value = GetPerPageCellText(k.nKind, &ShownEntry());
        // A kind without a text is left out, so an item's index does not tell its kind; the kind
        // is kept as item data below.
        if (!value)
            continue;
        // Room for a title, the tab character, an option name and the terminator.
        WCHAR line[DISP_TEXT_UNITS + OPTION_NAME_LONG + 2];
        wsprintfW(line, L"%s\t%s", k.szTitle, value);
        LRESULT at = SendMessageW(box, LB_ADDSTRING, 0, (LPARAM)line);
        if (at >= 0)
            SendMessageW(box, LB_SETITEMDATA, (WPARAM)at, (LPARAM)k.nKind);
    }
    LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
    // Falls back to the first item when the old index no longer exists, for instance index 5 in a
    // list that now has four items.
    if (!keepSelection || selected < 0 || selected >= count)
        selected = 0;
    SendMessageW(box, LB_SETCURSEL, (WPARAM)selected, 0);
    LRESULT kind = SendMessageW(box, LB_GETITEMDATA, (WPARAM)selected, 0);
    // An empty list answers LB_ERR, which becomes kind 0. FillOptionCombo reads this value, so
    // callers run it after this method.
    s.selectedKind = kind == LB_ERR ? 0 : (INT32)kind;
    s.busy = TRUE;
    SetDlgItemTextW(dialog, IDC_CAPTION, edit.TabText.szText);
    s.busy = FALSE;
}

void FillOptionCombo(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_OPTION);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const BYTE *first;
    DWORD stride;
    // A kind without options leaves the combo empty.
    if (!PerPageKindOptions(s.selectedKind, &first, &stride))
        return;
    INT32 value = 0;
    GetPerPageKindValue(s.selectedKind, &ShownEntry(), &value);
    LRESULT chosen = -1;
    for (const BYTE *p = first; ((const OptionEntry *)p)->szKeyword[0]; p += stride) {
        LPCWSTR name = (LPCWSTR)(p + offsetof(NamedOptionEntry, szName));
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
        if (at < 0)
            continue;
        // The option's address serves OnOptionChange for its id and DrawOptionItem for its mark.
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)p);
        if (((const OptionEntry *)p)->nId == value)
            chosen = at;
    }
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)chosen, 0);
}

// The caption positions of the current list: its rows rebuilt for the list's tab count, each
// item carrying its row, so that the constraint check and the item drawing read it.
void FillTabPositionCombo(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_TAB_POS);
    // Emptied before BuildTabPositionRows rewrites the rows, since the old items point at them.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    InterSheetListRec *list = CurList();
    INT32 tabs = list ? list->TabPaper.nNumberOfTab : 0;
    PerPageEntry &edit = g_PerPageDlg.editEntry;
    // With five tabs a stored position of 7 no longer exists, so the edit copy takes the default
    // entry's position.
    if (edit.TabText.nTabPos > tabs)
        edit.TabText.nTabPos = DefaultPerPageEntry.TabText.nTabPos;
    BuildTabPositionRows(tabs);
    const BYTE *first;
    DWORD stride;
    if (!PerPageKindOptions(PPK_TAB_POSITION, &first, &stride))
        return;
    // Stays -1 when no row carries the position, which leaves the combo without a selection.
    LRESULT chosen = -1;
    for (const BYTE *p = first; ((const OptionEntry *)p)->szKeyword[0]; p += stride) {
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(p, stride, name, ARRAYSIZE(name));
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
        if (at < 0)
            continue;
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)p);
        if (OptionEntryId(p) == edit.TabText.nTabPos)
            chosen = at;
    }
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)chosen, 0);
}

void FillListCombo(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_LIST_COMBO);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    OptionTable *table = ListTable();
    for (DWORD i = 0; table && table->entries && i < PER_PAGE_LIST_ROWS; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !((const OptionEntry *)row)->szKeyword[0])
            break;
        // The text is empty because DrawListComboItem works out the name at drawing time, from the
        // list's own name or the table row.
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"");
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
    // Uses the list number as item index, which holds because the rows are added in table order.
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)g_PerPageDlg.currentList, 0);
}

void RedrawPreview(HWND dialog) { InvalidateRect(GetDlgItem(dialog, IDC_PREVIEW), NULL, FALSE); }

void Enable(HWND dialog, int id, BOOL enable)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return;
    // The focus moves first, since a disabled control that keeps it would swallow the keyboard.
    if (!enable && GetFocus() == control)
        SetFocus(ListView(dialog));
    EnableIfVisible(control, enable);
}

// The option combo shows one setting kind at a time: the rules' greying of that kind's item
// reaches it and its group, the greying of the kinds not shown does not.
BOOL ShownKindGreyed()
{
    for (const PerPageKind &k : PerPageKindTable) {
        if (k.nKind != s.selectedKind || !k.szKey[0])
            continue;
        // The key may fill its field without a terminator; the zeroed buffer, one byte longer,
        // supplies it before the conversion to wide characters.
        char key[DISP_KEY_BYTES + 1] = {};
        memcpy(key, k.szKey, DISP_KEY_BYTES);
        WCHAR keyword[DISP_KEY_BYTES + 1] = {};
        MultiByteToWideChar(CP_ACP, 0, key, -1, keyword, ARRAYSIZE(keyword));
        INT32 at = FindConstraintItem(g_pConstraintItems, keyword, NULL, g_pModelInfo);
        // A kind the constraint items do not hold gives a negative index and counts as not greyed.
        return at >= 0 && g_pConstraintItems[at].disabled;
    }
    return FALSE;
}

void ApplyOptionGreying(HWND dialog)
{
    // Needs both an open edit area and a kind the rules allow. ApplyEnableRules sets
    // pageFieldDisabled just before calling this, while Check relies on the value from the last
    // pass.
    BOOL enable = !g_PerPageDlg.pageFieldDisabled && !ShownKindGreyed();
    Enable(dialog, IDC_OPTION, enable);
    Enable(dialog, IDC_SETTING_GROUP, enable);
}

void ApplyEnableRules(HWND dialog)
{
    const ModelInfo *model = g_pModelInfo;
    DWORD limit = PerPageEntryLimit(model ? model->PPS_LVEditLines : 0);
    Enable(dialog, IDC_ADD, EntryCount() < limit);
    INT32 row = g_PerPageDlg.selectedRow;
    BOOL entry = IsEntryRow(row);
    Enable(dialog, IDC_UP, entry && row > 1);
    // The last entry cannot move down: at row 3 of 3 the test 3 < 3 fails.
    Enable(dialog, IDC_DOWN, entry && (DWORD)row < EntryCount());
    Enable(dialog, IDC_DELETE, entry);
    Enable(dialog, IDC_TAB_PAPER, TRUE);
    const PerPageEntry &edit = g_PerPageDlg.editEntry;
    // Conflict alone keeps the edit area open; only an entry that is both in conflict and declined
    // closes it.
    BOOL area = entry && !(edit.fgConflict && edit.fgDeclined);
    for (int id : kEditArea)
        Enable(dialog, id, area);
    g_PerPageDlg.pageFieldDisabled = !area;
    if (area) {
        BOOL tab = edit.fgUseTabPaper != 0;
        // A second pass over the caption and tab controls, which the loop above has just enabled
        // with the area: they stay enabled only for an entry on tab paper, and the detail button
        // also needs a caption.
        for (int id : {IDC_CAPTION_GROUP, IDC_CAPTION, IDC_CAPTION_DETAIL, IDC_TAB_POS, IDC_TAB_POS_GROUP})
            Enable(dialog, id, tab);
        Enable(dialog, IDC_CAPTION_DETAIL, tab && edit.TabText.szText[0]);
    }
    ApplyOptionGreying(dialog);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

// The edit area loaded from a row: its entry, or the default entry for the start and end rows.
void LoadEditArea(HWND dialog, INT32 row)
{
    // Set first, because the methods called from here on and the engine take the row from this
    // field. The list view's selection is not touched; callers move it with SelectRow.
    g_PerPageDlg.selectedRow = row;
    PerPageEntry *e = RowEntry(row);
    // A copy by value: later changes to editEntry reach the list only when a handler writes them
    // to the row's entry.
    g_PerPageDlg.editEntry = e ? *e : DefaultPerPageEntry;
    s.busy = TRUE;
    SetDlgItemTextW(dialog, IDC_PAGES, e ? e->szPageNumber : L"");
    s.busy = FALSE;
    // Entry rows keep the chosen kind, so one setting can be compared from row to row; the start
    // and end rows begin with the first kind.
    FillSettingList(dialog, e != NULL);
    FillOptionCombo(dialog);
    FillTabPositionCombo(dialog);
}

void WindowSetCaptionPosCell(HWND dialog, DWORD entry, LPCWSTR text)
{
    // The caller counts entries from 0, while the rows have the start row before them, hence the 1
    // added here and in WindowSelectEntryRow.
    if (s_ColumnOfKind[PPK_TAB_POSITION] > 0)
        SetCell(ListView(dialog), (int)entry + 1, s_ColumnOfKind[PPK_TAB_POSITION], text);
}

void WindowSelectEntryRow(HWND dialog, DWORD entry)
{
    SelectRow(dialog, (int)entry + 1);
    // Called explicitly because SelectRow causes no change notification when the row is already
    // selected, and the edit area would keep its old contents.
    LoadEditArea(dialog, (INT32)entry + 1);
}

// Validation moved the selection or failed: the focus goes to the page-list field.
BOOL CheckEntries(HWND dialog, BOOL wholeList)
{
    // With no entry row selected a whole-list check passes at once; OnItemChanging validates an
    // entry row when the user leaves it.
    if (!IsEntryRow(g_PerPageDlg.selectedRow) && wholeList)
        return TRUE;
    if (ValidatePerPageEntries(dialog, GetPageContext(dialog), wholeList))
        return TRUE;
    SetDlgFocus(dialog, IDC_PAGES);
    return FALSE;
}

// ---- publishing for the sub-dialogs

void Publish(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    InterSheetListRec *list = CurList();
    if (!work)
        return;
    work->nPerPageCurrentList = g_PerPageDlg.currentList;
    // Pointers to the working lists, not copies: a sub-dialog that writes through them changes
    // what this dialog shows.
    for (int i = 0; i < INTER_SHEET_LISTS; i++)
        work->pPerPageWorkLists[i] = g_PerPageDlg.working[i];
    // The start and end rows have no entry, so sub-dialogs get entry 1 in their place.
    work->nPerPageSelectedEntry = IsEntryRow(g_PerPageDlg.selectedRow) ? g_PerPageDlg.selectedRow : 1;
    // Numbered before copying, so that the sheet's copy carries the present order.
    Renumber(list);
    InterSheetListRec *copy = list ? CopyInterSheetList(list) : NULL;
    if (copy) {
        // The sheet's own list is replaced while the dialog is still open; OnCancel undoes this
        // from the cancel set. A failed copy leaves the earlier list in place.
        FreeInterSheetList(work->pInterSheetLists[g_PerPageDlg.currentList]);
        work->pInterSheetLists[g_PerPageDlg.currentList] = copy;
    }
}

INT_PTR OpenSub(HWND dialog, UINT id, DLGPROC proc)
{
    Publish(dialog);
    return MyDialogBox(g_hDlgResInst, dialog, id, proc, (LPARAM)GetPageContext(dialog));
}

void AfterFinishingSub(HWND dialog)
{
    // The check comes before the refill because the flags it puts into editEntry decide whether
    // the entry's own or the default values are shown. It runs however the sub-dialog was closed.
    Check(dialog, 0);
    DispHintControl(dialog, GetPageContext(dialog), IDD_PER_PAGE_SETTING);
    FillSettingList(dialog, TRUE);
    FillOptionCombo(dialog);
    RedrawPreview(dialog);
}

void OnTabPaper(HWND dialog)
{
    InterSheetListRec *list = CurList();
    // Remembered before the sub-dialog opens, to tell a changed tab count from an unchanged one.
    // With the same count the positions stay as they are.
    INT32 tabs = list ? list->TabPaper.nNumberOfTab : 0;
    OpenSub(dialog, IDD_TAB_PAPER_SETTINGS, Dlg_TabPaperSettingsProc);
    list = CurList();
    if (list && list->TabPaper.nNumberOfTab != tabs) {
        // A new count starts every tab sheet of the list from the continuing position.
        for (DWORD i = 0; i < EntryCount(); i++)
            if (list->pEntries[i].fgUseTabPaper)
                list->pEntries[i].TabText.nTabPos = 0;
        // Brings the edit copy in line with the row; otherwise the next change would write the old
        // position back into the entry.
        if (RowEntry(g_PerPageDlg.selectedRow))
            g_PerPageDlg.editEntry.TabText.nTabPos = RowEntry(g_PerPageDlg.selectedRow)->TabText.nTabPos;
        ComputeTabPositions(dialog, TRUE);
    }
    FillTabPositionCombo(dialog);
    RedrawPreview(dialog);
}

void OnCaptionDetail(HWND dialog)
{
    if (OpenSub(dialog, IDD_TAB_TEXT_DETAILS, Dlg_TabTextDetailsProc) != IDOK)
        return;
    // The entry's caption settings are taken into the edit copy, so that a later option change,
    // which writes the whole copy to the row, keeps them.
    if (PerPageEntry *e = RowEntry(g_PerPageDlg.selectedRow))
        g_PerPageDlg.editEntry.TabText = e->TabText;
    RedrawPreview(dialog);
}

// ---- changes

// The list in use becomes `chosen` (an id of the list table), checked as a change of `controlId`;
// refused, the combo shows the list in use again. A new list fills the rows with the start row
// selected.
void ChangeList(HWND dialog, SHORT chosen, WORD controlId)
{
    HWND combo = GetDlgItem(dialog, IDC_LIST_COMBO);
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    // The list being left must be valid. If it is not, the combo, which already shows the new
    // choice, is set back.
    if (!CheckEntries(dialog, TRUE)) {
        SendMessageW(combo, CB_SETCURSEL, (WPARAM)g_PerPageDlg.currentList, 0);
        return;
    }
    SHORT old = oem->CoverMFP.nPerPageList;
    // Stored before the check because the engine judges the settings with the change in them; a
    // refusal puts the old id back.
    oem->CoverMFP.nPerPageList = chosen;
    int result = Check(dialog, controlId);
    if (result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT)
        oem->CoverMFP.nPerPageList = old;
    DispHintControl(dialog, GetPageContext(dialog), IDD_PER_PAGE_SETTING);
    // Compares the setting and not the result code, so a refused change and a repeated choice of
    // the same list both leave the rows alone.
    if (oem->CoverMFP.nPerPageList != old) {
        // The old list is numbered while CurList still returns it; the next line switches to the
        // new one.
        Renumber(CurList());
        g_PerPageDlg.currentList = PerPageListIndex(oem->CoverMFP.nPerPageList);
        OrderByIndex(CurList());
        ComputeTabPositions(dialog, FALSE);
        FillRows(dialog);
        SelectRow(dialog, 0);
        LoadEditArea(dialog, 0);
        NotifySettingsModified(dialog, oem);
    }
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)g_PerPageDlg.currentList, 0);
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

void OnListChange(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_LIST_COMBO);
    LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const BYTE *row = at >= 0 ? (const BYTE *)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)at, 0) : NULL;
    if (!row || (LONG_PTR)row == CB_ERR)
        return;
    ChangeList(dialog, (SHORT)OptionEntryId(row), IDC_LIST_COMBO);
}

// Default: the list in use goes back to the printer's default one; the lists keep their entries.
void OnDefault(HWND dialog)
{
    SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    // Goes the same way as a choice in the combo, validation and check included, but names no
    // changed control.
    if (defaults)
        ChangeList(dialog, defaults->CoverMFP.nPerPageList, 0);
}

void OnOptionChange(HWND dialog)
{
    if (s.busy)
        return;
    HWND combo = GetDlgItem(dialog, IDC_OPTION);
    LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const BYTE *option = at >= 0 ? (const BYTE *)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)at, 0) : NULL;
    if (!option || (LONG_PTR)option == CB_ERR)
        return;
    // Kept whole, so a refused change also brings back the caption that switching off tab paper
    // clears.
    PerPageEntry saved = g_PerPageDlg.editEntry;
    PerPageEntry &edit = g_PerPageDlg.editEntry;
    SetPerPageKindValue(s.selectedKind, &edit, ((const OptionEntry *)option)->nId);
    if (s.selectedKind == PPK_TAB_PAPER && !edit.fgUseTabPaper) {
        edit.TabText.szText[0] = 0;
        // Keeps OnCaptionChange from running on this clearing, which would write to the row before
        // the change has been judged.
        s.busy = TRUE;
        SetDlgItemTextW(dialog, IDC_CAPTION, L"");
        s.busy = FALSE;
    }
    PerPageEntry *selected = RowEntry(g_PerPageDlg.selectedRow);
    WCHAR pages[ARRAYSIZE(edit.szPageNumber)] = {};
    GetDlgItemTextW(dialog, IDC_PAGES, pages, ARRAYSIZE(pages));
    BOOL kept = FALSE;
    // The change goes to the row only while the page field still shows the entry's stored pages.
    // If they differ, or no entry row is selected, kept stays FALSE and the edit is undone below.
    if (selected && lstrcmpW(selected->szPageNumber, pages) == 0) {
        *selected = edit;
        SetRowCells(dialog, g_PerPageDlg.selectedRow);
        int result = Check(dialog, IDC_OPTION);
        // Declined, conflict and the per-page No answer count as refusals; other results keep the
        // change.
        kept = result != CST_RESULT_DECLINED && result != CST_RESULT_CONFLICT && result != CST_RESULT_PER_PAGE_NO;
    }
    if (!kept) {
        PerPageListWarning[g_PerPageDlg.currentList] = FALSE;
        g_PerPageDlg.editEntry = saved;
    }
    FillSettingList(dialog, TRUE);
    // Written again even when the change was kept, because Check has updated the conflict flags in
    // editEntry. After a refusal this puts the old values back into the row.
    if (selected) {
        *selected = g_PerPageDlg.editEntry;
        SetRowCells(dialog, g_PerPageDlg.selectedRow);
    }
    // After FillSettingList, which sets the kind this combo shows.
    FillOptionCombo(dialog);
    SetDlgFocus(dialog, IDC_OPTION);
    ComputeTabPositions(dialog, TRUE);
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

void OnTabPositionChange(HWND dialog)
{
    if (s.busy)
        return;
    HWND combo = GetDlgItem(dialog, IDC_TAB_POS);
    LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    const BYTE *row = (const BYTE *)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)at, 0);
    if (!row || (LONG_PTR)row == CB_ERR)
        return;
    INT32 chosen = OptionEntryId(row);
    PerPageEntry *selected = RowEntry(g_PerPageDlg.selectedRow);
    // Edit copy and row entry are remembered separately, since a refusal must restore each to its
    // own value.
    INT32 old = g_PerPageDlg.editEntry.TabText.nTabPos, oldSelected = selected ? selected->TabText.nTabPos : 0;
    // Both are changed before the check, because the engine reads the edit copy as well as the
    // list.
    g_PerPageDlg.editEntry.TabText.nTabPos = chosen;
    if (selected)
        selected->TabText.nTabPos = chosen;
    int result = Check(dialog, IDC_TAB_POS);
    if (result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT) {
        g_PerPageDlg.editEntry.TabText.nTabPos = old;
        if (selected)
            selected->TabText.nTabPos = oldSelected;
        // The combo still shows the refused choice; refilling selects the restored position.
        FillTabPositionCombo(dialog);
    }
    DispHintControl(dialog, GetPageContext(dialog), IDD_PER_PAGE_SETTING);
    // Skipped after a refusal or a repeated choice, since the positions of the other entries then
    // stay as they were.
    if (selected && selected->TabText.nTabPos != oldSelected)
        ComputeTabPositions(dialog, TRUE);
    RedrawPreview(dialog);
}

void OnPagesChange(HWND dialog)
{
    if (s.busy)
        return;
    const ModelInfo *model = g_pModelInfo;
    int limit = model && model->PPS_TabPaper ? PAGES_CHARS_WITH_CAPTION : PAGES_CHARS;
    // Runs before the text is read, so what is stored below is the field's content after
    // validation.
    ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_PAGES, limit);
    PerPageEntry *selected = RowEntry(g_PerPageDlg.selectedRow);
    if (selected) {
        WCHAR text[PAGES_CHARS + 1] = {};
        GetDlgItemTextW(dialog, IDC_PAGES, text, ARRAYSIZE(text));
        // Clears the whole field, so no rest of a longer page list stays behind a shorter one.
        memset(selected->szPageNumber, 0, sizeof selected->szPageNumber);
        lstrcpynW(selected->szPageNumber, text, PAGES_CHARS + 1);
        selected->nIndex = g_PerPageDlg.selectedRow;
        // Entry and edit copy stay equal. The stored pages now match the field, which is what lets
        // OnOptionChange and OnCaptionChange write to this row.
        g_PerPageDlg.editEntry = *selected;
        SetCell(ListView(dialog), g_PerPageDlg.selectedRow, 0, selected->szPageNumber);
        ComputeTabPositions(dialog, TRUE);
    }
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

void OnCaptionChange(HWND dialog)
{
    if (s.busy)
        return;
    ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_CAPTION, CAPTION_CHARS);
    PerPageEntry &edit = g_PerPageDlg.editEntry;
    WCHAR text[CAPTION_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_CAPTION, text, CAPTION_CHARS);   // at most 191 characters
    lstrcpynW(edit.TabText.szText, text, ARRAYSIZE(edit.TabText.szText));
    PerPageEntry *selected = RowEntry(g_PerPageDlg.selectedRow);
    WCHAR pages[ARRAYSIZE(edit.szPageNumber)] = {};
    GetDlgItemTextW(dialog, IDC_PAGES, pages, ARRAYSIZE(pages));
    // As in OnOptionChange, the row is written only while the field shows its stored pages; the
    // edit copy has taken the caption in either case.
    if (selected && lstrcmpW(selected->szPageNumber, pages) == 0) {
        lstrcpynW(selected->TabText.szText, text, ARRAYSIZE(selected->TabText.szText));
        SetRowCells(dialog, g_PerPageDlg.selectedRow);
    }
    // The detail button depends on the caption being non-empty, so it must follow the typing.
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

void OnAdd(HWND dialog)
{
    if (IsEntryRow(g_PerPageDlg.selectedRow) && !CheckEntries(dialog, TRUE))
        return;
    InterSheetListRec *list = CurList();
    PerPageEntry added = DefaultPerPageEntry;
    added.nIndex = (INT32)EntryCount() + 1;
    if (!list || !AppendPerPageEntry(list, &added))
        return;
    // Rebuilt completely because the items hold addresses into the entry array, which appending
    // may have changed.
    FillRows(dialog);
    // Row 0 is the start row, so the entry count is also the row of the last entry: after adding
    // to two entries it is 3.
    int row = (int)EntryCount();
    SelectRow(dialog, row);
    LoadEditArea(dialog, row);
    SetDlgFocus(dialog, IDC_PAGES);
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

void OnDelete(HWND dialog)
{
    INT32 row = g_PerPageDlg.selectedRow;
    if (!IsEntryRow(row))
        return;
    INT32 *tabs[2] = {g_PerPageDlg.TabPositions, g_PerPageDlg.startPages};
    // Closes the gap in the tab arrays so that they stay in step with the entries. Deleting row 2
    // moves slot 2 to 1, slot 3 to 2 and so on; a null array is skipped.
    for (INT32 *a : tabs)
        for (DWORD i = (DWORD)row; a && i < PER_PAGE_TAB_SLOTS; i++)
            a[i - 1] = a[i];
    RemovePerPageEntry(CurList(), (DWORD)row - 1);
    FillRows(dialog);
    if (EntryCount())
        ComputeTabPositions(dialog, TRUE);
    // The same row number now shows the following entry, or the end row when the last entry was
    // deleted.
    SelectRow(dialog, row);
    LoadEditArea(dialog, row);
    Check(dialog, 0);
    ApplyEnableRules(dialog);
    // The entry that moved up is validated at once, so a bad page list puts the focus on its field
    // without waiting for the user to leave the row.
    if (IsEntryRow(row) && !ValidatePerPageEntries(dialog, GetPageContext(dialog), FALSE))
        SetDlgFocus(dialog, IDC_PAGES);
    RedrawPreview(dialog);
}

void OnMove(HWND dialog, int step)
{
    INT32 row = g_PerPageDlg.selectedRow, to = row + step;
    // Also refuses a target outside the entries, so an entry cannot change places with the start
    // or end row.
    if (!IsEntryRow(row) || !IsEntryRow(to))
        return;
    if (!CheckEntries(dialog, FALSE))
        return;
    // Rows count from 1 and entries from 0. The tab arrays are swapped along, and so are the rule
    // slots below, because they are found by entry position.
    SwapPerPageEntries(CurList(), (DWORD)row - 1, (DWORD)to - 1, g_PerPageDlg.TabPositions, g_PerPageDlg.startPages);
    SwapRuleSlots((DWORD)row - 1, (DWORD)to - 1);
    // The numbers follow the new places, so a later OrderByIndex keeps the move.
    Renumber(CurList());
    SetRowCells(dialog, row);
    SetRowCells(dialog, to);
    SelectRow(dialog, to);
    LoadEditArea(dialog, to);
    SetFocus(ListView(dialog));
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

// ---- list view notifications

INT_PTR OnItemChanging(HWND dialog, const NMLISTVIEW *nm)
{
    // Lets pass everything but a row that is just becoming selected; focus changes and deselection
    // send the same notification.
    if (!(nm->uChanged & LVIF_STATE) || !(nm->uNewState & LVIS_SELECTED) || (nm->uOldState & LVIS_SELECTED))
        return 0;
    if (nm->iItem == g_PerPageDlg.selectedRow)
        return 0;
    BOOL refuse = FALSE;
    if (s.refused) {
        // Right after a refusal the next change goes back to the current row and is refused too.
        s.refused = FALSE;
        SelectRow(dialog, g_PerPageDlg.selectedRow);
        refuse = TRUE;
    } else if (IsEntryRow(g_PerPageDlg.selectedRow) &&
               !ValidatePerPageEntries(dialog, GetPageContext(dialog), FALSE)) {
        s.refused = TRUE;
        SetDlgFocus(dialog, IDC_PAGES);
        refuse = TRUE;
    }
    // A dialog procedure answers a notification through DWLP_MSGRESULT, where 1 forbids the
    // change; the TRUE returned with it tells the system to use that value.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refuse ? 1 : 0);
    return refuse;
}

void TakeEngineCopy(HWND dialog, INT32 row)
{
    INT32 c = g_PerPageDlg.currentList;
    // Row 1 has slot 0. A row beyond the table has no copy; the refresh below still runs for it.
    PerPageWorkSlot *slot = row >= 1 && row <= PER_PAGE_WORK_SLOTS ? &PerPageWorkTable[c][row - 1] : NULL;
    const PerPageEntry *copy = slot && slot->hCopy ? (const PerPageEntry *)GlobalLock(slot->hCopy) : NULL;
    PerPageEntry *e = RowEntry(row);
    if (copy && e) {
        *e = *copy;
        g_PerPageDlg.editEntry = *copy;
    }
    if (copy)
        GlobalUnlock(slot->hCopy);
    FillListCombo(dialog);
    SetRowCells(dialog, row);
    SelectRow(dialog, row);
    LoadEditArea(dialog, row);
    // Done after the copy, which may have cleared this entry's flag. The list keeps its warning as
    // long as one entry is still in conflict.
    BOOL conflict = FALSE;
    for (DWORD i = 0; i < EntryCount(); i++)
        conflict |= CurList()->pEntries[i].fgConflict != 0;
    if (!conflict)
        PerPageListWarning[c] = FALSE;
}

void OnItemChanged(HWND dialog, const NMLISTVIEW *nm)
{
    if (!(nm->uChanged & LVIF_STATE) || !(nm->uNewState & LVIS_SELECTED) || (nm->uOldState & LVIS_SELECTED))
        return;
    INT32 row = nm->iItem;
    if (IsEntryRow(row)) {
        // Must come before Check, because SyncEngine takes the selected row and the entry from
        // what this loads.
        LoadEditArea(dialog, row);
        if (!s.inCheck) {
            int result = Check(dialog, IDC_ENTRIES);
            if (result == CST_RESULT_PER_PAGE_OK) {
                TakeEngineCopy(dialog, row);
            } else if (result == CST_RESULT_PER_PAGE_NO) {
                // On a No the field is emptied but the entry keeps its pages: the busy flag stops
                // OnPagesChange from storing the empty text.
                s.busy = TRUE;
                SetDlgItemTextW(dialog, IDC_PAGES, L"");
                FillSettingList(dialog, FALSE);
                s.busy = FALSE;
            }
        }
        // Filled again because the check may have changed the flags and values that decide which
        // option is shown.
        FillOptionCombo(dialog);
        FillTabPositionCombo(dialog);
    } else {
        LoadEditArea(dialog, row);
        s.busy = TRUE;
        SetDlgItemTextW(dialog, IDC_CAPTION, L"");
        s.busy = FALSE;
    }
    ApplyEnableRules(dialog);
    RedrawPreview(dialog);
}

// ---- drawing

void DrawEntryRow(HWND dialog, const DRAWITEMSTRUCT *item)
{
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    BOOL disabled = !IsWindowEnabled(list), selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF back, fore;
    // A disabled list is drawn grey even on its selected row, so this test comes first.
    if (disabled) {
        back = GetSysColor(COLOR_BTNFACE);
        fore = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        back = (COLORREF)SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0);
        // These two values are markers, not colours, and cannot go into a brush.
        if (back == CLR_NONE || back == CLR_DEFAULT)
            back = GetSysColor(COLOR_WINDOW);
        fore = GetSysColor(COLOR_WINDOWTEXT);
    }
    RECT client;
    GetClientRect(list, &client);
    RECT row = item->rcItem;
    row.left += 1;
    // Reaches to the right edge of the window, past the last column; ListSubclassProc widens the
    // damaged area to match.
    row.right = client.right - 1;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &row, brush);
    DeleteObject(brush);
    INT32 r = (INT32)item->itemID;
    const PerPageEntry *e = RowEntry(r);
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the
    // rectangle.
    RECT icon = {LVIR_ICON, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, (WPARAM)r, (LPARAM)&icon);
    HFONT italic = NULL;
    HGDIOBJ oldFont = NULL;
    int textStart;
    if (e) {
        // The warning is drawn at 3 and the picture at 19, one 16 pixel icon further, so a
        // conflict does not cover the print type.
        if (e->fgConflict)
            ImageList_Draw(images, IMAGE_WARNING, dc, icon.left + 3, icon.top, ILD_TRANSPARENT);
        INT32 image = GetPerPageIconIndex(e->nPrintType, e->fgUseTabPaper);
        // A negative index means that there is no picture for this combination.
        if (image >= 0)
            ImageList_Draw(images, image, dc, icon.left + 19, icon.top, ILD_TRANSPARENT);
        textStart = 20;
    } else {
        // On the start and end rows the item data is the image index that FillRows stored.
        ImageList_Draw(images, (int)item->itemData, dc, icon.left + 3, icon.top, ILD_TRANSPARENT);
        italic = CreateDocumentRowFont(icon.right - icon.left);
        oldFont = italic ? SelectObject(dc, italic) : NULL;
        textStart = 4;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    int columns = header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    for (int c = 0; c < columns; c++) {
        // On input left names the part and top the column. Column 0 asks for its label, because
        // the bounds of column 0 would span the whole row.
        RECT cell = {c ? LVIR_BOUNDS : LVIR_LABEL, c, 0, 0};
        SendMessageW(list, c ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, (WPARAM)r, (LPARAM)&cell);
        WCHAR text[CAPTION_CHARS + 1] = {};
        ListViewCellText(list, r, c, text, ARRAYSIZE(text));
        // Clipped to the cell, so a long caption does not run into the next column.
        ExtTextOutW(dc, cell.left + (c ? 3 : textStart), cell.top + 2, ETO_CLIPPED, &cell, text,
                    (UINT)lstrlenW(text), NULL);
    }
    // The old font goes back before the italic one is deleted, since a selected font must not be
    // deleted.
    if (oldFont)
        SelectObject(dc, oldFont);
    if (italic)
        DeleteObject(italic);
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        RECT focus = row;
        DrawFocusRect(dc, &focus);
    }
    (void)dialog;
}

void DrawListComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    if (item->itemID != (UINT)-1) {
        const BYTE *row = (const BYTE *)item->itemData;
        INT32 index = (INT32)item->itemID;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        // Items stand in list order, so the item index is also the number of the working list.
        const InterSheetListRec *list = index >= 0 && index < INTER_SHEET_LISTS ? g_PerPageDlg.working[index] : NULL;
        // A name given to the list wins over the table's display name, and the working copy is
        // read so that a name not yet saved shows too.
        if (list && list->InterSheetListName[0])
            lstrcpynW(name, list->InterSheetListName, INTER_SHEET_NAME_CHARS);
        else if (row && (LONG_PTR)row != CB_ERR)
            GetOptionEntryName(row, ListTable()->entrySize, name, ARRAYSIZE(name));
        // The index is tested against the size of the warning table, as it comes from the message
        // and not from the table.
        BOOL warn = index >= 0 && index < PER_PAGE_LIST_ROWS && PerPageListWarning[index];
        DrawIconTextItem(item, warn ? LIST_WARNING_ICON : 0, name);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
    (void)dialog;
}

void DrawOptionItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        LRESULT length = SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
        // CB_GETLBTEXT has no limit of its own, so a text that would overrun the buffer is not
        // fetched and the item shows none.
        if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        OptionEntry head = {};
        if (item->itemData && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        // The icon appears only while the rules mark the option.
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

INT_PTR OnDrawItem(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
    if (!item)
        return 0;
    switch (item->CtlID) {
    case IDC_ENTRIES: DrawEntryRow(dialog, item); return 1;
    case IDC_LIST_COMBO: DrawListComboItem(dialog, item); return 1;
    case IDC_OPTION:
    case IDC_TAB_POS: DrawOptionItem(dialog, item); return 1;
    case IDC_PREVIEW: DrawPerPagePreview(dialog, item->hDC, &item->rcItem, GetPageContext(dialog)); return 1;
    default: return SettingDialogCommonMessage(&s_Kind, dialog, WM_DRAWITEM, wParam, lParam);
    }
}

// ---- opening, OK, Cancel

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    // Starts from zero, so busy, refused and the saved pointers hold nothing from an earlier
    // opening.
    memset(&s, 0, sizeof s);
    HWND box = GetDlgItem(dialog, IDC_SETTINGS);
    if (HDC dc = GetDC(box)) {
        HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(box, WM_GETFONT, 0, 0));
        int widest = 0;
        for (DWORD i = 0; i < PER_PAGE_KINDS; i++) {
            SIZE size = {};
            GetTextExtentPoint32W(dc, PerPageKindTable[i].szTitle, lstrlenW(PerPageKindTable[i].szTitle), &size);
            if (size.cx > widest)
                widest = (int)size.cx;
        }
        // Tab stops count in quarters of the list box font's average width (not the system
        // font's), so the values line up after the widest kind text.
        TEXTMETRICW tm = {};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        int base = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : LOWORD(GetDialogBaseUnits());
        // With a widest title of 120 pixels and an average character of 6, this gives 120 * 4 / 6
        // + 4 = 84 quarters, or 126 pixels: one average character past the title.
        INT stop = widest * 4 / (base > 0 ? base : 1) + 4;
        SendMessageW(box, LB_SETTABSTOPS, 1, (LPARAM)&stop);
    }
    // The old procedure is kept for passing messages on and for OnDestroy to put back.
    s.listProc = (WNDPROC)SetWindowLongPtrW(ListView(dialog), GWLP_WNDPROC, (LONG_PTR)ListSubclassProc);
    const ModelInfo *model = g_pModelInfo;
    PageContext *context = GetPageContext(dialog);
    LimitEditText(dialog, context, IDC_PAGES, model && model->PPS_TabPaper ? PAGES_CHARS_WITH_CAPTION : PAGES_CHARS);
    LimitEditText(dialog, context, IDC_CAPTION, CAPTION_CHARS);

    SheetWorkArea *work = Work(dialog);
    for (int i = 0; i < INTER_SHEET_LISTS; i++) {
        const InterSheetListRec *sheet = work ? work->pInterSheetLists[i] : NULL;
        g_PerPageDlg.working[i] = sheet ? CopyInterSheetList(sheet) : NULL;
        // A second copy of its own, so edits to the working list cannot reach it. Only the working
        // list is sorted; Cancel returns the lists in the order they came.
        s.cancel[i] = sheet ? CopyInterSheetList(sheet) : NULL;
        OrderByIndex(g_PerPageDlg.working[i]);
    }
    OEMDEV *oem = SettingDialogOem(dialog);
    g_PerPageDlg.pOem = oem;
    g_PerPageDlg.currentList = PerPageListIndex(oem ? oem->CoverMFP.nPerPageList : 1);
    g_PerPageDlg.window.SetCaptionPosCell = WindowSetCaptionPosCell;
    g_PerPageDlg.window.SelectEntryRow = WindowSelectEntryRow;
    // The arrays are set up before the first ComputeTabPositions, and OnDestroy frees them.
    PerPageAllocTabArrays();

    ComputeTabPositions(dialog, FALSE);
    // Must precede FillRows, which finds its cells through the column numbers set here.
    SetupColumns(dialog);
    FillRows(dialog);
    g_PerPageDlg.selectedRow = 0;
    s.inCheck = TRUE;   // selecting the start row runs no check of its own
    SelectRow(dialog, 0);
    s.inCheck = FALSE;
    FillListCombo(dialog);
    LoadEditArea(dialog, 0);

    // The model's list outlives the dialog, so marks from an earlier use are cleared before the
    // first check. The size test also protects the loop: a size of 0 would never advance.
    if (model && model->PerPageListStapleList && model->PerPageListStapleList->dwSize >= sizeof(OptionEntry))
        for (BYTE *p = (BYTE *)model->PerPageListStapleList; ((OptionEntry *)p)->szKeyword[0];
             p += model->PerPageListStapleList->dwSize)
            ((OptionEntry *)p)->dwMarked = 0;
    Check(dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    // Saved after the opening check, like the rule slots and warnings below, so Cancel returns to
    // the state that check left. If the allocation fails, OnCancel skips the settings.
    s.savedOem = (BYTE *)LocalAlloc(LPTR, OEMDEV_SIZE);
    if (s.savedOem && oem)
        memcpy(s.savedOem, oem, OEMDEV_SIZE);
    SaveRuleState();
    memcpy(s.savedWarnings, PerPageListWarning, sizeof s.savedWarnings);

    BOOL captions = model && model->PPS_TabPaper;
    for (int id : {IDC_CAPTION_GROUP, IDC_CAPTION, IDC_CAPTION_DETAIL})
        if (!captions)
            ShowDlgItem(dialog, id, FALSE);
    if (!model || !model->PPS_TabPosition) {
        ShowDlgItem(dialog, IDC_TAB_POS_GROUP, FALSE);
        ShowDlgItem(dialog, IDC_TAB_POS, FALSE);
    }
    if (!model || !model->PPS_TabPaperSetting)
        ShowDlgItem(dialog, IDC_TAB_PAPER, FALSE);
    if (!model || !model->PPS_PunchSetting)
        ShowDlgItem(dialog, IDC_PUNCH, FALSE);
    if (!model || !model->PPS_StapleSetting)
        ShowDlgItem(dialog, IDC_STAPLE, FALSE);
    // Their rows close within their column, above the dialog's buttons: the list's column runs to
    // the edit area's, which runs to the preview's.
    LONG bottom = DlgItemRectIn(dialog, IDC_SETTING_SEPARATOR, dialog).top;
    RECT list = DlgItemRectIn(dialog, IDC_LIST_GROUP, dialog), edit = DlgItemRectIn(dialog, IDC_EDIT_GROUP, dialog),
         preview = DlgItemRectIn(dialog, IDC_PREVIEW_FRAME, dialog);
    // Needs the hiding above to be finished, since it closes the gaps the hidden controls leave.
    CloseHiddenColumnRows(dialog, 0, RECT{list.left, 0, edit.left, bottom});
    CloseHiddenColumnRows(dialog, 0, RECT{edit.left, 0, preview.left, bottom});
    ApplyEnableRules(dialog);
}

void OnOk(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    const ModelInfo *model = g_pModelInfo;
    int pages = model && model->PPS_TabPaper ? PAGES_CHARS_WITH_CAPTION : PAGES_CHARS;
    // The fields are tested one after the other, so the first failure keeps the dialog open and
    // the second field is then not examined.
    if (!ValidateEditField(dialog, context, IDC_PAGES, 0, 0, 0, pages) ||
        !ValidateEditField(dialog, context, IDC_CAPTION, 0, 0, 0, CAPTION_CHARS))
        return;
    if (!CheckEntries(dialog, TRUE))
        return;
    Renumber(CurList());
    // Puts copies into the sheet for each list present on both sides, not just the current one;
    // the working set itself is freed in OnDestroy.
    PutBack(dialog, g_PerPageDlg.working);
    EndDialog(dialog, IDOK);
}

void OnCancel(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    // Restores the whole settings block, which covers the list choice made by ChangeList as well
    // as changes from sub-dialogs.
    if (oem && s.savedOem)
        memcpy(oem, s.savedOem, OEMDEV_SIZE);
    // Also undoes the lists Publish placed in the sheet.
    PutBack(dialog, s.cancel);
    memcpy(PerPageListWarning, s.savedWarnings, sizeof s.savedWarnings);
    RestoreRuleState();
    EndDialog(dialog, IDCANCEL);
}

void OnDestroy(HWND dialog)
{
    FreeSet(g_PerPageDlg.working);
    FreeSet(s.cancel);
    PerPageFreeTabArrays();
    if (s.savedRules)
        GlobalFree(s.savedRules);
    s.savedRules = NULL;
    LocalFree(s.savedOem);
    s.savedOem = NULL;
    // The procedure is put back before the pointer is cleared: the list still receives messages
    // while it is being destroyed, and ListSubclassProc would call through null.
    if (s.listProc)
        SetWindowLongPtrW(ListView(dialog), GWLP_WNDPROC, (LONG_PTR)s.listProc);
    s.listProc = NULL;
    // Setting a null list returns the one in use, which the control then no longer refers to.
    HIMAGELIST images = (HIMAGELIST)SendMessageW(ListView(dialog), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (images)
        ImageList_Destroy(images);
    // Drops the callbacks, so that shared code cannot call into a dialog that is gone.
    g_PerPageDlg.window = PerPageDlgWindow{};
    g_PerPageDlg.pOem = NULL;
    SheetWorkArea *work = Work(dialog);
    // These pointers lead to the working lists freed above and must not stay in the sheet.
    if (work)
        memset(work->pPerPageWorkLists, 0, sizeof work->pPerPageWorkLists);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, OnCancel, OnDefault};
    if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
        return 1;
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    // Switches on the whole parameter, so only a click, whose notification code is 0, matches an
    // id here; other notifications carry a code in the high word and go on to the tests below.
    switch (wParam) {
    case IDC_ADD: OnAdd(dialog); return 1;
    case IDC_DELETE: OnDelete(dialog); return 1;
    case IDC_UP: OnMove(dialog, -1); return 1;
    case IDC_DOWN: OnMove(dialog, 1); return 1;
    case IDC_TAB_PAPER: OnTabPaper(dialog); return 1;
    case IDC_CAPTION_DETAIL: OnCaptionDetail(dialog); return 1;
    case IDC_LIST_NAME:
        // Only the names can have changed, so the list combo and the preview are refreshed and the
        // rows stay.
        if (OpenSub(dialog, IDD_PER_PAGE_LIST_NAME, Dlg_PerPageListNameProc) == IDOK) {
            FillListCombo(dialog);
            RedrawPreview(dialog);
        }
        return 1;
    case IDC_PUNCH:
        OpenSub(dialog, IDD_PER_PAGE_PUNCH, Dlg_PerPagePunchProc);
        AfterFinishingSub(dialog);
        return 1;
    case IDC_STAPLE:
        OpenSub(dialog, IDD_PER_PAGE_STAPLE, Dlg_PerPageStapleProc);
        AfterFinishingSub(dialog);
        return 1;
    }
    // CBN_SELENDOK arrives when a choice is accepted, so moving through the open list and leaving
    // it with Esc starts no check. The code's own CB_SETCURSEL does not send it either.
    if (code == CBN_SELENDOK && id == IDC_LIST_COMBO)
        OnListChange(dialog);
    else if (code == CBN_SELENDOK && id == IDC_OPTION)
        OnOptionChange(dialog);
    else if (code == CBN_SELENDOK && id == IDC_TAB_POS)
        OnTabPositionChange(dialog);
    else if (code == EN_CHANGE && id == IDC_PAGES)
        OnPagesChange(dialog);
    else if (code == EN_CHANGE && id == IDC_CAPTION)
        OnCaptionChange(dialog);
    else if (code == LBN_SELCHANGE && id == IDC_SETTINGS && !s.busy) {
        LRESULT at = SendDlgItemMessageW(dialog, IDC_SETTINGS, LB_GETCURSEL, 0, 0);
        LRESULT kind = at >= 0 ? SendDlgItemMessageW(dialog, IDC_SETTINGS, LB_GETITEMDATA, (WPARAM)at, 0) : LB_ERR;
        // The chosen kind is set before the option combo is filled for it, and the enabling
        // follows because the rules grey by kind.
        s.selectedKind = kind == LB_ERR ? 0 : (INT32)kind;
        FillOptionCombo(dialog);
        ApplyEnableRules(dialog);
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

INT_PTR CALLBACK Dlg_PerPageSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared handling comes first; when it takes a message, its result is returned and nothing
    // below runs.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        // Returning 0 tells the system not to set the focus itself.
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_DESTROY:
        OnDestroy(dialog);
        return 0;
    case WM_DRAWITEM:
        return OnDrawItem(dialog, wParam, lParam);
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Sent while the controls are being created, before WM_INITDIALOG, so this branch must not
        // use the session or the page context.
        if (measure && (measure->CtlID == IDC_LIST_COMBO || measure->CtlID == IDC_OPTION ||
                        measure->CtlID == IDC_TAB_POS)) {
            measure->itemHeight = COMBO_ITEM_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR *hdr = (const NMHDR *)lParam;
        if (!hdr || hdr->idFrom != IDC_ENTRIES)
            return 0;
        if (hdr->code == LVN_ITEMCHANGING)
            return OnItemChanging(dialog, (const NMLISTVIEW *)lParam);
        if (hdr->code == LVN_ITEMCHANGED)
            OnItemChanged(dialog, (const NMLISTVIEW *)lParam);
        return 0;
    }
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
