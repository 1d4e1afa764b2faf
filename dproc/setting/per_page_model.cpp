// The per-page list model: default entry, list names, cell texts, tab positions, page-list check
// and the staple marks by binding position.
#include "per_page_model.h"

#include <string.h>
#include "binding_exclusion.h"
#include "message_box.h"
#include "model_info.h"
#include "option_list.h"
#include "option_tables.h"
#include "page_range.h"
#include "settings_queries.h"
#include "ui_startup.h"

// Works out what the per-page list dialog shows and accepts, from the shared dialog state, the
// model's option lists and the built-in option tables. An entry's kind selects both its field and
// the option list that names the field's value. Tab positions need a fixed order: the position
// arrays are allocated, ComputeTabPositions fills them from the current working list, and then
// their cell texts can be read. Validation checks that same list, while staple marking writes to
// the model's staple list according to the binding position.
PerPageDlgState g_PerPageDlg;
PerPageEntry DefaultPerPageEntry;

namespace {

#define INSERTER_TRAY_FIRST 1001
#define INSERTER_TRAY_LAST 1002
#define TAB_COUNT_MIN 2
#define TAB_COUNT_MAX 15
#define START_PAGE_CAP 100000   // a start page is compared only; beyond any real page

// One buffer serves every tab position text, so a returned pointer keeps its text only until the
// next such call.
WCHAR g_CellText[PER_PAGE_CELL_TEXT_UNITS];

// An option list as entries of one size, ended by an empty keyword.
struct EntryWalk {
    const BYTE *base;
    DWORD stride;
};

// The step between entries is the first entry's dwSize. A size below sizeof(OptionEntry), 0
// included, gives no list, because a walk with it would overlap entries or never advance.
EntryWalk ModelList(const OptionEntry *list)
{
    EntryWalk walk = {(const BYTE *)list, list ? list->dwSize : 0};
    if (walk.stride < sizeof(OptionEntry))
        walk.base = NULL;
    return walk;
}

// The option list of an entry kind: the model's for print type, paper source and staple, the
// built-in table for the others that have one.
EntryWalk KindList(INT32 kind)
{
    EntryWalk none = {NULL, 0};
    if (kind == PPK_PRINT_TYPE || kind == PPK_PAPER_SOURCE || kind == PPK_STAPLE) {
        if (!g_pModelInfo)
            return none;
        return ModelList(kind == PPK_PRINT_TYPE    ? g_pModelInfo->PerPageListPrintTypeList
                         : kind == PPK_PAPER_SOURCE ? g_pModelInfo->PerPageListPaperSrcList
                                                    : g_pModelInfo->PerPageListStapleList);
    }
    for (const PerPageKindRow &row : kPerPageKindLists) {
        if (row.kind != kind || !row.listName)
            continue;
        OptionTable *table = FindOptionTable(row.listName);
        if (table && table->entries)
            return EntryWalk{table->entries, table->entrySize};
    }
    return none;
}

// The empty keyword is the only thing that ends the walk. Of entries with the same id, the first
// is returned.
const BYTE *FindById(EntryWalk walk, INT32 id)
{
    if (!walk.base)
        return NULL;
    for (const BYTE *p = walk.base; ((const OptionEntry *)p)->szKeyword[0]; p += walk.stride)
        if (OptionEntryId(p) == id)
            return p;
    return NULL;
}

// The entry's field of a kind as an integer; FALSE for the kinds without an option list.
BOOL KindValue(INT32 kind, const PerPageEntry *entry, INT32 *value)
{
    switch (kind) {
    case PPK_PRINT_TYPE: *value = entry->nPrintType; return TRUE;
    case PPK_PAPER_SOURCE: *value = entry->nPaperSource; return TRUE;
    case PPK_STAPLE: *value = entry->nStaple; return TRUE;
    case PPK_STAPLE_END: *value = entry->fgStapleEnd; return TRUE;
    case PPK_HOLE_PUNCH: *value = entry->nHolePunch; return TRUE;
    case PPK_TAB_PAPER: *value = entry->fgUseTabPaper; return TRUE;
    default: return FALSE;
    }
}

InterSheetListRec *CurrentList(void)
{
    INT32 n = g_PerPageDlg.currentList;
    return n >= 0 && n < INTER_SHEET_LISTS ? g_PerPageDlg.working[n] : NULL;
}

// Capped at PER_PAGE_TAB_SLOTS, the length of both position arrays; entries past it get no tab
// position.
DWORD PlacedEntries(const InterSheetListRec *list)
{
    DWORD n = list && list->pEntries ? list->ISPerPageNum : 0;
    return n < PER_PAGE_TAB_SLOTS ? n : PER_PAGE_TAB_SLOTS;
}

// The number a page list begins with; 0 when it begins with none.
INT32 LeadingPage(const WCHAR *text, DWORD cch)
{
    INT32 page = 0;
    for (DWORD i = 0; i < cch && text[i] >= L'0' && text[i] <= L'9'; i++)
        if (page < START_PAGE_CAP)
            page = page * 10 + (text[i] - L'0');
    return page;
}

// The first entry (from `from` on, in list order) whose start page is `page`; -1 when none.
INT32 NextOnPage(const INT32 *starts, DWORD count, DWORD from, INT32 page)
{
    for (DWORD i = from; i < count; i++)
        if (starts[i] == page)
            return (INT32)i;
    return -1;
}

// The first entry with the smallest start page above `above`; -1 when none.
INT32 FirstAbove(const INT32 *starts, DWORD count, INT32 above)
{
    INT32 best = -1;
    // The strict comparison keeps the earlier of two entries on the same page, so NextOnPage can
    // find the other one by searching onwards.
    for (DWORD i = 0; i < count; i++)
        if (starts[i] > above && (best < 0 || starts[i] < starts[best]))
            best = (INT32)i;
    return best;
}

// Folds only a to z, so the result does not depend on the locale. When n is the length of `a`, `b`
// may go on after it and still match.
bool SameNoCase(LPCSTR a, LPCSTR b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = (char)(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = (char)(y - 'a' + 'A');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
    return true;
}

size_t KeywordLength(LPCSTR keyword)
{
    size_t n = 0;
    while (n < OPTION_KEYWORD_LEN && keyword[n])
        n++;
    return n;
}

void WarnEmptyPageList(HWND dialog)
{
    ShowMessageStrBoxNum(dialog, PPMSG_CAPTION, PPMSG_EMPTY, PPMSG_EMPTY_HINT, MB_OK | MB_ICONWARNING, 0, 0);
}

}  // namespace

// Fields not set here are zero from the memset. `fromData` supplies only print type, paper source,
// staple and insert page; hole punch, tab paper and caption keep the built-in values.
void LoadDefaultPerPageEntry(const PerPageEntry *fromData, LPCWSTR face)
{
    PerPageEntry &e = DefaultPerPageEntry;
    memset(&e, 0, sizeof e);
    e.nPaperSource = PER_PAGE_SOURCE_AS_DOCUMENT;
    e.nStaple = 255;
    e.nHolePunch = 255;
    e.TabText.nPositionV = 1;
    e.TabText.nPositionH = 1;
    lstrcpynW(e.TabText.szFontName, face && face[0] ? face : L"Arial", ARRAYSIZE(e.TabText.szFontName));
    e.TabText.dwSize = 12;
    e.TabText.nRealTabPos = 1;
    e.nInsertPage = 1;
    if (fromData) {
        e.nPrintType = fromData->nPrintType;
        e.nPaperSource = fromData->nPaperSource;
        e.nStaple = fromData->nStaple;
        e.nInsertPage = fromData->nInsertPage;
    }
}

// Afterwards either both arrays exist, zeroed, or neither does. Freeing first lets it be called
// again without a leak.
BOOL PerPageAllocTabArrays(void)
{
    PerPageFreeTabArrays();
    g_PerPageDlg.TabPositions = (INT32 *)LocalAlloc(LPTR, PER_PAGE_TAB_SLOTS * sizeof(INT32));
    g_PerPageDlg.startPages = (INT32 *)LocalAlloc(LPTR, PER_PAGE_TAB_SLOTS * sizeof(INT32));
    if (g_PerPageDlg.TabPositions && g_PerPageDlg.startPages)
        return TRUE;
    PerPageFreeTabArrays();
    // Set after the frees, so that they cannot replace the error code.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
}

void PerPageFreeTabArrays(void)
{
    LocalFree(g_PerPageDlg.TabPositions);
    LocalFree(g_PerPageDlg.startPages);
    g_PerPageDlg.TabPositions = g_PerPageDlg.startPages = NULL;
}

BOOL IsPerPageColumnShown(DWORD column)
{
    const ModelInfo *m = g_pModelInfo;
    switch (column) {
    case 0:
    case 1: return TRUE;
    case 2: return m && m->PPS_TabPaperSetting;
    case 3: return m && m->PPS_PaperSrc;
    case 4: return m && m->PPS_Staple;
    case 5: return m && m->PPS_HolePunch;
    case 6: return m && m->PPS_FinishStapling;
    case 7: return m && m->PPS_TabPaper;
    case 8: return m && m->PPS_TabPosition;
    default: return FALSE;
    }
}

// A list that already has a name counts as set up and is left alone, with 0 returned. When the
// table has no row for n, the name stays empty but the default tab paper is still taken and 1
// returned.
INT32 InitInterSheetList(InterSheetListRec *list, INT32 n)
{
    if (!list || list->InterSheetListName[0])
        return 0;
    OptionTable *table = FindOptionTable("PerPageListTable");
    for (DWORD i = 0; table && i < table->capacity; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !((const OptionEntry *)row)->szKeyword[0])
            break;
        if (OptionEntryId(row) == n) {
            GetOptionEntryName(row, table->entrySize, list->InterSheetListName, INTER_SHEET_NAME_CHARS);
            break;
        }
    }
    list->TabPaper = DefaultTabPaper;
    return 1;
}

// NULL means there is no text for this kind or value; a tab position without anything to show is
// an empty string instead. The result points into the entry, g_CellText or an option list, so the
// caller must not free it.
LPCWSTR GetPerPageCellText(INT32 kind, const PerPageEntry *entry)
{
    if (!entry)
        return NULL;
    if (kind == PPK_CAPTION)
        return entry->TabText.szText;
    if (kind == PPK_TAB_POSITION) {
        g_CellText[0] = 0;
        const InterSheetListRec *list = CurrentList();
        DWORD count = PlacedEntries(list);
        if (!entry->fgUseTabPaper || !g_PerPageDlg.TabPositions || !count)
            return g_CellText;
        for (DWORD i = 0; i < count; i++) {
            // The entry is recognised by address, so it has to be an element of the current
            // working list; a copy with equal contents gets an empty text.
            if (&list->pEntries[i] != entry)
                continue;
            INT32 p = g_PerPageDlg.TabPositions[i];
            if (p > 0)
                wsprintfW(g_CellText, entry->TabText.nTabPos ? L"%d/%d" : L"*%d/%d", p, list->TabPaper.nNumberOfTab);
            break;
        }
        return g_CellText;
    }
    INT32 value;
    if (!KindValue(kind, entry, &value))
        return NULL;
    const BYTE *option = FindById(KindList(kind), value);
    if (!option)
        return NULL;
    return (LPCWSTR)(option + offsetof(NamedOptionEntry, szName));
}

BOOL BuildTabPositionRows(INT32 tabs)
{
    OptionTable *table = FindOptionTable("PerPageTabPosition");
    if (!table || !table->entries || table->capacity < 2)
        return FALSE;
    // Row 0 stays "TabContinue"; the last row of the table's room stays empty.
    INT32 rows = tabs < 0 ? 0 : tabs > TAB_COUNT_MAX ? TAB_COUNT_MAX : tabs;
    if (rows > (INT32)table->capacity - 1)
        rows = (INT32)table->capacity - 1;
    for (INT32 i = 1; i <= (INT32)table->capacity; i++) {
        BYTE *row = OptionTableEntry(table, (DWORD)i);
        // Rows are cleared before the skip, so going from 8 tabs to 5 leaves rows 6 to 8 with an
        // empty keyword.
        memset(row, 0, table->entrySize);
        if (i > rows)
            continue;
        WCHAR text[24];
        wsprintfW(text, L"%d/%d", i, tabs);
        SetOptionEntryHead(row, table->entrySize, "DATASET", i, 0);
        SetOptionEntryName(row, table->entrySize, text);
    }
    return TRUE;
}

BOOL PerPageKindOptions(INT32 kind, const BYTE **first, DWORD *stride)
{
    EntryWalk walk = KindList(kind);
    if (!walk.base || !first || !stride)
        return FALSE;
    *first = walk.base;
    *stride = walk.stride;
    return TRUE;
}

BOOL GetPerPageKindValue(INT32 kind, const PerPageEntry *entry, INT32 *value)
{
    return entry && value && KindValue(kind, entry, value);
}

// Counterpart of KindValue, so the two must handle the same kinds. Staple and hole punch are
// narrowed to SHORT, and larger values do not survive.
BOOL SetPerPageKindValue(INT32 kind, PerPageEntry *entry, INT32 value)
{
    if (!entry)
        return FALSE;
    switch (kind) {
    case PPK_PRINT_TYPE: entry->nPrintType = value; return TRUE;
    case PPK_PAPER_SOURCE: entry->nPaperSource = value; return TRUE;
    case PPK_STAPLE: entry->nStaple = (SHORT)value; return TRUE;
    case PPK_STAPLE_END: entry->fgStapleEnd = value; return TRUE;
    case PPK_HOLE_PUNCH: entry->nHolePunch = (SHORT)value; return TRUE;
    case PPK_TAB_PAPER: entry->fgUseTabPaper = value; return TRUE;
    default: return FALSE;
    }
}

// Returns -1 when the combination has no icon, such as tab paper with a print type other than 0 or
// 1.
INT32 GetPerPageIconIndex(INT32 nPrintType, INT32 fgUseTabPaper)
{
    if (fgUseTabPaper)
        return nPrintType == 0 ? 3 : nPrintType == 1 ? 4 : -1;
    switch (nPrintType) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    // Print type 3 follows the document's duplex setting: 1 and 2 give the icon of that number,
    // anything else or missing printer data gives -1.
    case 3: {
        BYTE duplex = g_PerPageDlg.pOem ? g_PerPageDlg.pOem->nDuplex : 0;
        return duplex == 1 ? 1 : duplex == 2 ? 2 : -1;
    }
    default: return -1;
    }
}

// Visits tab paper entries by rising start page, not in list order. Each takes its own nTabPos, or
// else the position after the previous one, wrapping at the last tab: after 5 of 5 comes 5 % 5 + 1
// = 1. With 5 tabs and unset entries on pages 3, 7, 7, 7 and 10, the positions are 1, 2, 3, 0 and
// 4.
void ComputeTabPositions(HWND dialog, BOOL rewrite)
{
    InterSheetListRec *list = CurrentList();
    INT32 *positions = g_PerPageDlg.TabPositions, *starts = g_PerPageDlg.startPages;
    DWORD count = PlacedEntries(list);
    if (!count || !positions || !starts)
        return;
    // Cleared before the tab count is checked, so a rejected count leaves no old positions.
    memset(positions, 0, PER_PAGE_TAB_SLOTS * sizeof(INT32));
    memset(starts, 0, PER_PAGE_TAB_SLOTS * sizeof(INT32));
    // A count outside what a set of tab sheets can have places nothing (and 0 would divide by zero).
    INT32 tabs = list->TabPaper.nNumberOfTab;
    if (tabs < TAB_COUNT_MIN || tabs > TAB_COUNT_MAX)
        return;
    for (DWORD i = 0; i < count; i++) {
        const PerPageEntry &e = list->pEntries[i];
        // Entries without tab paper (-1) and those without a leading page number (0) drop out,
        // since the search looks for pages above 0.
        starts[i] = e.fgUseTabPaper ? LeadingPage(e.szPageNumber, ARRAYSIZE(e.szPageNumber)) : -1;
    }
    INT32 at = FirstAbove(starts, count, 0);
    if (at < 0)
        return;
    BOOL cells = rewrite && g_pModelInfo && g_pModelInfo->PPS_TabPosition && g_PerPageDlg.window.SetCaptionPosCell;
    INT32 page = starts[at], previous = 0, placedOnPage = 0;
    while (at >= 0) {
        const PerPageEntry &e = list->pEntries[at];
        INT32 position = e.TabText.nTabPos ? e.TabText.nTabPos : previous % tabs + 1;
        previous = position;
        // Must be stored before the cell is rewritten, because GetPerPageCellText reads it back
        // from this array.
        positions[at] = position;
        if (cells)
            g_PerPageDlg.window.SetCaptionPosCell(dialog, (DWORD)at, GetPerPageCellText(PPK_TAB_POSITION, &e));
        // At most two tab sheets begin on one page; a third keeps no position.
        INT32 next = ++placedOnPage < 2 ? NextOnPage(starts, count, (DWORD)at + 1, page) : -1;
        if (next < 0) {
            // The page can only rise here, which is what ends the loop.
            next = FirstAbove(starts, count, page);
            if (next >= 0) {
                page = starts[next];
                placedOnPage = 0;
            }
        }
        at = next;
    }
}

// Returns 1 when the entries are accepted and 0 after a warning. `wholeList` widens only the check
// for empty page lists; the range check further down covers the complete list either way.
INT32 ValidatePerPageEntries(HWND dialog, PageContext *context, BOOL wholeList)
{
    (void)context;
    InterSheetListRec *list = CurrentList();
    DWORD count = list && list->pEntries ? list->ISPerPageNum : 0;
    if (wholeList) {
        for (DWORD i = 0; i < count; i++) {
            if (list->pEntries[i].szPageNumber[0])
                continue;
            // selectedRow counts from 1, while SelectEntryRow takes the index from 0.
            g_PerPageDlg.selectedRow = (INT32)i + 1;
            g_PerPageDlg.editEntry = list->pEntries[i];
            if (g_PerPageDlg.window.SelectEntryRow)
                g_PerPageDlg.window.SelectEntryRow(dialog, i);
            WarnEmptyPageList(dialog);
            return 0;
        }
    } else {
        INT32 row = g_PerPageDlg.selectedRow;
        BOOL selectedConflict = row >= 1 && (DWORD)row <= count && list->pEntries[row - 1].fgConflict;
        // A conflicting entry whose page field is disabled is accepted at once, before the empty
        // and range checks.
        if ((g_PerPageDlg.editEntry.fgConflict || selectedConflict) && g_PerPageDlg.pageFieldDisabled)
            return 1;
        if (!g_PerPageDlg.editEntry.szPageNumber[0]) {
            WarnEmptyPageList(dialog);
            return 0;
        }
    }
    SetPageRangeLimits(PER_PAGE_MAX_PAGE, PER_PAGE_MAX_TOTAL);
    LPWSTR conflict = NULL;
    DWORD result = list && list->pEntries ? NormalizePerPageRanges(list->pEntries, count, &conflict) : PR_NO_ARGUMENT;
    // Result codes not named below leave the slot at 0 and count as accepted.
    int textSlot = 0;
    if (result == PR_OVERLAP)
        textSlot = PPMSG_OVERLAP;
    else if (result == PR_ABOVE_MAX_PAGE)
        textSlot = PPMSG_ABOVE_MAX;
    else if (result >= PR_LEADING_ZERO && result <= PR_SECOND_DASH)
        textSlot = PPMSG_MALFORMED;
    else if (result == PR_TOO_MANY_PAGES)
        textSlot = PPMSG_TOO_MANY;
    if (textSlot)
        ShowMessageStrBoxStr(dialog, PPMSG_CAPTION, textSlot, 0, MB_OK | MB_ICONWARNING, conflict ? conflict : L"", L"");
    // The conflict text belongs to this function once returned, and is freed only after the
    // message has used it.
    if (conflict)
        GlobalFree(conflict);
    return textSlot ? 0 : 1;
}

// Turns a per-page staple keyword into its position name, looks that up in `table` and takes the
// first value of the row's group for `binding`. *flag is written only when 1 is returned.
INT32 MapPerPageStapleKeyword(INT32 binding, LPCSTR keyword, const BindingExclusionRow *table, DWORD rows, DWORD *flag)
{
    static const struct {
        LPCSTR keyword;
        LPCSTR position;
    } kMap[] = {
        {"PPSOneStapleLTop", "OneStapleLeftTop"}, {"PPSOneStapleRTop", "OneStapleRightTop"},
        {"PPSTwoStaplesL", "TwoStaplesLeft"},     {"PPSTwoStaplesR", "TwoStaplesRight"},
        {"PPSTwoStaplesTop", "TwoStaplesTop"},    {"PPSTwoStaplesCenter", "TwoStaplesCenter"},
    };
    if (!keyword || !table || !flag || binding < BINDING_POSITION_FIRST || binding > BINDING_POSITION_LAST)
        return 0;
    // An empty keyword ends a list: it names nothing.
    size_t length = KeywordLength(keyword);
    // With a length of 0, SameNoCase would compare nothing and match the first row of kMap.
    if (!length)
        return 0;
    for (const auto &m : kMap) {
        if (!SameNoCase(keyword, m.keyword, length))
            continue;
        size_t positionLength = strlen(m.position);
        for (DWORD r = 0; r < rows; r++) {
            if (SameNoCase(m.position, table[r].szKeyword, positionLength)) {
                *flag = (DWORD)BindingExclusionGroup(&table[r], binding)[0];
                return 1;
            }
        }
        return 0;
    }
    return 0;
}

// Returns 0 when the model has no per-page stapling or there is no printer data, and 1 otherwise,
// even without a staple list.
INT32 MarkPerPageStapleItems(HWND dialog, PageContext *context)
{
    (void)dialog;
    const ModelInfo *model = g_pModelInfo;
    const OEMDEV *oem = GetOEMDevPtr(context);
    if (!model || !model->PPS_Staple || !oem)
        return 0;
    INT binding = GetBindingPosition(model, oem->nOrientation, oem);
    EntryWalk walk = ModelList(model->PerPageListStapleList);
    if (!walk.base)
        return 1;
    for (BYTE *p = (BYTE *)walk.base; ((OptionEntry *)p)->szKeyword[0]; p += walk.stride) {
        OptionEntry *entry = (OptionEntry *)p;
        DWORD flag = 0;
        // The flag goes into the model's own list entry and is added to dwMarked, so bits set
        // earlier remain.
        if (MapPerPageStapleKeyword(binding, entry->szKeyword, BindingExclusionTable.staple,
                                    BindingExclusionTable.stapleRows, &flag))
            entry->dwMarked |= flag;
    }
    return 1;
}
