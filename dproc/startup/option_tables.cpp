// The built-in option tables, built into entries at start-up from the choice tables' rows.
#include "option_tables.h"

#include <stdio.h>
#include <string.h>
#include "choice_tables.h"
#include "pdd_reader.h"

namespace {

// One built table per choice table and per switch, in that order; the switch tables' names.
OptionTable *g_Tables;
// Stays 0 until InitOptionTables has built the tables; FindOptionTable and FreeOptionTables go no
// further than this count.
DWORD g_TableCount;
char (*g_SwitchNames)[OPTION_KEYWORD_LEN];

// Runs the same row walk that later fills the table, so the count agrees with the number of PutRow
// calls.
DWORD CountRows(LPCSTR rows)
{
    DWORD n = 0;
    ForEachChoiceRow(rows, [](void *c, LPCSTR, INT32) { ++*(DWORD *)c; }, &n);
    return n;
}

struct BuildRows {
    OptionTable *table;
    DWORD i;
};

// Called once per row. Rows beyond the capacity are dropped, though the index still advances.
void PutRow(void *context, LPCSTR keyword, INT32 id)
{
    BuildRows *b = (BuildRows *)context;
    OptionTable *table = b->table;
    if (b->i < table->capacity) {
        BYTE *entry = table->entries + (SIZE_T)b->i * table->entrySize;
        SetOptionEntryHead(entry, table->entrySize, keyword, id, 0);
        if (table->entrySize == OPTION_ENTRY_DOUBLE_SIDES) {
            // A built-in value is shown by the combo entry of its own id.
            memcpy(entry + 48, &id, sizeof id);
            entry[52] = 1;
        }
    }
    b->i++;
}

// A capacity of 0 means exactly as many entries as there are rows. The table keeps the name
// pointer rather than a copy, so the name must outlive the table.
BOOL BuildTable(OptionTable *table, LPCSTR name, WORD entrySize, WORD capacity, LPCSTR rows)
{
    DWORD count = CountRows(rows);
    table->name = name;
    table->entrySize = entrySize;
    table->capacity = (WORD)(capacity ? capacity : count);
    // One zeroed entry follows the capacity: two rows with capacity 0 give three entries, the last
    // with size 0 and an empty keyword. OptionTableEntry lets callers reach it.
    table->entries = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)(table->capacity + 1) * entrySize);
    if (!table->entries)
        return FALSE;
    BuildRows b = {table, 0};
    ForEachChoiceRow(rows, PutRow, &b);
    return TRUE;
}

}  // namespace

// The extra row holds the empty keyword that ends the searches even when all OPTION_LIST_ROWS rows
// are in use.
OptionListRow OptionListTable[OPTION_LIST_ROWS + 1];
BOOL PerPageListWarning[PER_PAGE_LIST_ROWS];

const PerPageKindRow kPerPageKindLists[PER_PAGE_KIND_ROWS] = {
    {"PerPageListPrintType", 1, NULL},
    {"PerPageListTabPaper", 6, "PerPageListTabPaper"},
    {"PerPageListPaperSrc", 2, NULL},
    {"PerPageListStaple", 3, NULL},
    {"PerPageListStapleEnd", 4, "PerPageListStapleEnd"},
    {"PerPageListHolePunch", 5, "PerPageListHolePunch"},
    {"PerPageListCaption", 8, "PerPageTabPosition"},
    {"PPSListInsertPage", 9, NULL},
};

const ChoiceNameRow kColorSettingNames[] = {
    {{"Color_Auto"}, 0}, {{"Color_Doc"}, 1}, {{"Color_Photo"}, 2}, {{"Color_Presen"}, 3}, {{"Color_DTP"}, 4},
    {{"Color_Web"}, 5},  {{"Color_CAD"}, 6}, {{"Color_ICM"}, 7},   {{"Color_Custom"}, 8}, {{"Color_Disable"}, 9},
    {{NULL}, -1},
};
// Makes the three keys of one id: PER_OBJECT("sRGB", 1) gives "Text_sRGB", "Img_sRGB" and
// "Graph_sRGB" with id 1.
#define PER_OBJECT(name, id) {{"Text_" name, "Img_" name, "Graph_" name}, id}
const ChoiceNameRow kRgbProfileNames[] = {
    PER_OBJECT("DeviceRGB", 0),     PER_OBJECT("sRGB", 1),          PER_OBJECT("AdobeRGB1998", 128),
    PER_OBJECT("AppleRGB", 129),    PER_OBJECT("CIERGB", 130),      PER_OBJECT("ColorMatchRGB", 131),
    PER_OBJECT("NTSC1953", 132),    PER_OBJECT("PAL", 133),         PER_OBJECT("SMPTE_C", 134),
    PER_OBJECT("sRGB_MS", 135),     PER_OBJECT("WideGamutRGB", 136), PER_OBJECT("SMPTE_240M", 137),
    PER_OBJECT("EFIRGB", 138),      PER_OBJECT("sRGB_Standard", 139), PER_OBJECT("ProPhotoRGB", 140),
    PER_OBJECT("BlueAdjust", 141),  {{NULL}, -1},
};
const ChoiceNameRow kColorMatchNames[] = {
    PER_OBJECT("Vivid", 0), PER_OBJECT("Photographic", 1), PER_OBJECT("Proof", 2), PER_OBJECT("Match", 3), {{NULL}, -1},
};
// Ids 3 and 4 have a key in the third place only, so code reading the first two must expect NULL
// there. The end of the list is therefore told by id -1, not by a null first key alone.
const ChoiceNameRow kHalftoneNames[] = {
    PER_OBJECT("UltraDetail", 0), PER_OBJECT("Detail", 1), PER_OBJECT("Smooth", 2),
    {{NULL, NULL, "Graph_HalftoneText"}, 3}, {{NULL, NULL, "Graph_HalftoneImage"}, 4}, {{NULL}, -1},
};
const ChoiceNameRow kRgbGrayNames[] = {
    PER_OBJECT("4Color", 0), PER_OBJECT("BandG", 1), PER_OBJECT("BlackOnly", 2), {{NULL}, -1},
};
#undef PER_OBJECT

// An index equal to the capacity is valid and gives the zeroed end entry. Entries differ in size
// between tables, so the step is entrySize and not sizeof(OptionEntry).
BYTE *OptionTableEntry(const OptionTable *table, DWORD index)
{
    return table && table->entries && index <= table->capacity ? table->entries + (SIZE_T)index * table->entrySize
                                                               : NULL;
}

// Copying the bytes makes no demand on the entry's alignment, which depends on the table's entry
// size.
INT32 OptionEntryId(const BYTE *entry)
{
    INT32 id;
    memcpy(&id, entry + offsetof(OptionEntry, nId), sizeof id);
    return id;
}

// Writes only the head fields; anything behind them is left as it was. The keyword field is
// cleared first, so a shorter keyword leaves no remains of an old one, and a longer one is cut to
// OPTION_KEYWORD_LEN - 1 characters.
void SetOptionEntryHead(BYTE *entry, DWORD size, LPCSTR keyword, INT32 id, WORD icon)
{
    memcpy(entry + offsetof(OptionEntry, dwSize), &size, sizeof size);
    memset(entry + offsetof(OptionEntry, szKeyword), 0, OPTION_KEYWORD_LEN);
    if (keyword)
        lstrcpynA((LPSTR)(entry + offsetof(OptionEntry, szKeyword)), keyword, OPTION_KEYWORD_LEN);
    memcpy(entry + offsetof(OptionEntry, nId), &id, sizeof id);
    memcpy(entry + offsetof(OptionEntry, wIcon), &icon, sizeof icon);
}

// The range of long-name sizes is tested first; any other size from 240 up has the short name, and
// smaller entries have none.
DWORD OptionEntryNameUnits(DWORD entrySize)
{
    if (entrySize >= OPTION_ENTRY_NAMED && entrySize <= OPTION_ENTRY_NUP)
        return OPTION_NAME_LONG;
    return entrySize >= 240 ? OPTION_NAME_SHORT : 0;
}

// The whole field is overwritten from a zeroed buffer: a long name is cut to fit with its
// terminator, and a null name clears the field.
void SetOptionEntryName(BYTE *entry, DWORD entrySize, LPCWSTR name)
{
    DWORD units = OptionEntryNameUnits(entrySize);
    if (!units)
        return;
    WCHAR text[OPTION_NAME_LONG] = {};
    if (name)
        lstrcpynW(text, name, (int)units);
    memcpy(entry + OPTION_ENTRY_NAME_AT, text, units * sizeof(WCHAR));
}

void GetOptionEntryName(const BYTE *entry, DWORD entrySize, LPWSTR dest, DWORD cchDest)
{
    if (!dest || !cchDest)
        return;
    DWORD units = OptionEntryNameUnits(entrySize);
    // One unit more than the longest field, so a stored name that fills its field without a
    // terminator still ends.
    WCHAR text[OPTION_NAME_LONG + 1] = {};
    if (units)
        memcpy(text, entry + OPTION_ENTRY_NAME_AT, units * sizeof(WCHAR));
    lstrcpynW(dest, text, (int)(cchDest > OPTION_NAME_LONG + 1 ? OPTION_NAME_LONG + 1 : cchDest));
}

// Starts by freeing, so a repeated call rebuilds everything and pointers to earlier entries become
// invalid.
BOOL InitOptionTables(void)
{
    FreeOptionTables();
    g_Tables = (OptionTable *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                        (g_ChoiceTableCount + g_SwitchChoiceCount) * sizeof(OptionTable));
    g_SwitchNames = (char(*)[OPTION_KEYWORD_LEN])HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                                            g_SwitchChoiceCount * OPTION_KEYWORD_LEN);
    if (!g_Tables || !g_SwitchNames) {
        FreeOptionTables();
        return FALSE;
    }
    BOOL ok = TRUE;
    DWORD t = 0;
    for (DWORD i = 0; i < g_ChoiceTableCount; i++) {
        const ChoiceTableDef &def = g_ChoiceTables[i];
        // BuildTable stands left of &&, so the remaining tables are still built after one has
        // failed, while ok stays FALSE.
        ok = BuildTable(&g_Tables[t++], def.name, def.entrySize, def.capacity, def.rows) && ok;
    }
    for (DWORD i = 0; i < g_SwitchChoiceCount; i++) {
        char rows[3 * OPTION_KEYWORD_LEN + 16];
        // A switch named "X" gets the rows "XOFF 0, XON 1", that is two entries with ids 0 and 1.
        snprintf(rows, sizeof rows, "%sOFF 0, %sON 1", g_SwitchChoices[i], g_SwitchChoices[i]);
        lstrcpynA(g_SwitchNames[i], g_SwitchChoices[i], OPTION_KEYWORD_LEN);
        ok = BuildTable(&g_Tables[t++], g_SwitchNames[i], OPTION_ENTRY_HEAD, 0, rows) && ok;
    }
    // Must be set before the list is filled: FindOptionTable searches only this many tables, and
    // its result is dereferenced below without a check.
    g_TableCount = t;
    // The keyword-to-list table: model rows, switches, the other head-only lists, DoubleSides and
    // the lists with names, in that order.
    DWORD row = 0;
    // Model rows start without a list, so FindOptionList gives NULL for them until one is
    // assigned.
    for (DWORD i = 0; i < g_ModelChoiceRowCount; i++)
        OptionListTable[row++] = {g_ModelChoiceRows[i], NULL};
    for (DWORD i = 0; i < g_SwitchChoiceCount; i++)
        OptionListTable[row++] = {g_SwitchChoices[i], (OptionEntry *)FindOptionTable(g_SwitchChoices[i])->entries};
    // The order of g_ChoiceTables matters: tables from g_FirstUnlistedChoiceTable on are built and
    // can be found by FindOptionTable, but get no row here.
    for (DWORD i = 0; i < g_ChoiceTableCount; i++) {
        const ChoiceTableDef &def = g_ChoiceTables[i];
        if (!strcmp(def.name, g_FirstUnlistedChoiceTable) || row >= OPTION_LIST_ROWS)
            break;
        OptionListTable[row++] = {def.name, (OptionEntry *)FindOptionTable(def.name)->entries};
    }
    OptionListTable[row] = {"", NULL};
    memset(PerPageListWarning, 0, sizeof PerPageListWarning);
    return ok;
}

// The entries go before the array that holds their pointers. OptionListTable is cleared as well,
// since its rows point into the freed entries.
void FreeOptionTables(void)
{
    for (DWORD i = 0; g_Tables && i < g_TableCount; i++)
        if (g_Tables[i].entries)
            HeapFree(GetProcessHeap(), 0, g_Tables[i].entries);
    if (g_Tables)
        HeapFree(GetProcessHeap(), 0, g_Tables);
    if (g_SwitchNames)
        HeapFree(GetProcessHeap(), 0, g_SwitchNames);
    g_Tables = NULL;
    g_SwitchNames = NULL;
    g_TableCount = 0;
    memset(OptionListTable, 0, sizeof OptionListTable);
}

// Compares case-sensitively, unlike FindOptionList. The result stays valid until FreeOptionTables.
OptionTable *FindOptionTable(LPCSTR name)
{
    for (DWORD i = 0; g_Tables && i < g_TableCount; i++)
        if (g_Tables[i].name && name && !strcmp(g_Tables[i].name, name))
            return &g_Tables[i];
    return NULL;
}

// Needs the tables from InitOptionTables. With FCoverPrint 0 the row "FrontCover_op" gets the
// entries of "FrontCover_PJL", otherwise those of the table with its own name; the back cover
// works alike.
void SelectCoverOptionRows(const ModelInfo *model)
{
    if (!model)
        return;
    const struct {
        LPCSTR row, driverList, printerList;
        BOOL byDriver;
    } covers[] = {{"FrontCover_op", "FrontCover_op", "FrontCover_PJL", model->FCoverPrint != 0},
                  {"BackCover_op", "BackCover_op", "BackCover_PJL", model->BCoverPrint != 0}};
    // Counts the rows bound so far, so the scan ends once both covers are done.
    DWORD set = 0;
    for (OptionListRow &row : OptionListTable) {
        if (!row.keyword || !row.keyword[0] || set == ARRAYSIZE(covers))
            break;
        for (const auto &c : covers) {
            if (strcmp(row.keyword, c.row))
                continue;
            OptionTable *table = FindOptionTable(c.byDriver ? c.driverList : c.printerList);
            row.list = table ? (OptionEntry *)table->entries : NULL;
            set++;
        }
    }
}

// NULL means either an unknown keyword or a row that has no list.
OptionEntry *FindOptionList(LPCWSTR keyword)
{
    if (!keyword)
        return NULL;
    // The keyword in the table's code page, once, rather than every row in UTF-16: this runs for
    // each constraint item at every attach. A keyword the code page cannot hold names no row.
    char ansi[OPTION_KEYWORD_LEN * 2];
    BOOL lost = FALSE;
    // The call also returns 0 when the keyword does not fit the buffer, so an overlong one is
    // treated as unknown.
    if (!WideCharToMultiByte(CP_ACP, 0, keyword, -1, ansi, sizeof ansi, NULL, &lost) || lost)
        return NULL;
    for (const OptionListRow &row : OptionListTable) {
        if (!row.keyword || !row.keyword[0])
            break;
        // The first match wins, so a model row takes precedence over a later row with the same
        // keyword, even while its list is NULL.
        if (!lstrcmpiA(row.keyword, ansi))
            return row.list;
    }
    return NULL;
}
