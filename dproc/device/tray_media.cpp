// The tray media list without windows: attributes in use, columns, rows and cell texts.
#include "tray_media.h"

#include <string.h>
#include "media_type_lists.h"
#include "model_info.h"
#include "tray_keywords.h"
#include "ui_startup.h"

// Turns the model's input trays and the record's media ids into the rows and cells of a tray list.
// BuildTrayDisplayRows must run first: it fills this shared table and its count, which the cell
// and availability lookups then read. A row's position is also its index in the record's trays, so
// the order given by ListModelInTrays ties the two together. Which columns appear depends on the
// model's flags and its media dialog type.
TrayDisplayRow g_TrayDisplayRows[TRAY_DISPLAY_MAX];
// Rows from this index on are zeroed and are not looked at by the lookups. It is 0 until the rows
// are first built.
DWORD g_TrayDisplayCount;

namespace {

// The optional columns: column | its key | the model's flag that enables it | the media
// dialog types (Dlg_MediaType) that leave it out, as a bit per type.
struct OptionalColumn {
    DWORD column;
    const char *key;
    size_t flag;
    DWORD typesWithout;
};
// Types 2 and 3 together give 4 | 8 = 12, so a column with that mask is left out for either type.
#define TYPE_BIT(n) (1u << (n))
const OptionalColumn kOptionalColumns[] = {
    {TRAYCOL_WEIGHT, "MediaTypeList_Weight", offsetof(ModelInfo, MediaWeight), TYPE_BIT(2) | TYPE_BIT(3)},
    {TRAYCOL_COLOR, "MediaTypeList_Color", offsetof(ModelInfo, MediaColor), TYPE_BIT(3)},
    {TRAYCOL_HOLE, "MediaTypeList_Hole", offsetof(ModelInfo, MediaPrePunched), TYPE_BIT(3)},
};

// ModelInfo is packed: its flags are read by copying.
DWORD ModelFlag(size_t offset)
{
    // Without a model each flag reads as 0, which hides the optional columns and makes the dialog
    // type 0.
    DWORD value = 0;
    if (g_pModelInfo)
        memcpy(&value, (const BYTE *)g_pModelInfo + offset, sizeof value);
    return value;
}

DWORD MediaDialogType(void) { return ModelFlag(offsetof(ModelInfo, Dlg_MediaType)); }

const OptionalColumn *FindOptional(DWORD column)
{
    for (const OptionalColumn &c : kOptionalColumns)
        if (c.column == column)
            return &c;
    return NULL;
}

// The media list a column names its cells from; null for the tray column or without lists.
const NamedOptionEntry *ColumnList(DWORD column)
{
    const MediaTypeLists *lists = g_pMediaTypeLists;
    if (!lists)
        return NULL;
    switch (column) {
    case TRAYCOL_SIZE: return lists->sizes;
    case TRAYCOL_ORIENT: return lists->orientations;
    case TRAYCOL_TYPE: return lists->types;
    case TRAYCOL_WEIGHT: return lists->weights;
    case TRAYCOL_COLOR: return lists->colours;
    case TRAYCOL_HOLE: return lists->holes;
    default: return NULL;
    }
}

// The result is an id to be found in the list that ColumnList gives for the same column, so the
// two switches must stay in step.
INT32 TrayField(const TrayPaperRecord &tray, DWORD column)
{
    switch (column) {
    case TRAYCOL_SIZE: return tray.PaperSize;
    case TRAYCOL_ORIENT: return tray.PaperDir;
    case TRAYCOL_TYPE: return tray.PaperType;
    case TRAYCOL_WEIGHT: return tray.PaperWeight;
    case TRAYCOL_COLOR: return tray.PaperColor;
    case TRAYCOL_HOLE: return tray.PaperPrePunched;
    default: return 0;
    }
}

// The tray's own entry of "MediaTypeList_Tray" (the same id), or null.
const MediaTypeTrayEntry *TrayListEntry(INT32 id)
{
    if (!g_pModelInfo)
        return NULL;
    return (const MediaTypeTrayEntry *)OptionListFindId(g_pModelInfo->MediaTypeTrayList, sizeof(MediaTypeTrayEntry),
                                                        id);
}

}  // namespace

BOOL IsMediaColumnUsed(LPCSTR key)
{
    // Size and orientation are refused by name here, although the tray list has columns for both.
    if (!key || strcmp(key, "MediaTypeList_Size") == 0 || strcmp(key, "MediaTypeList_Orient") == 0)
        return FALSE;
    const OptionalColumn *optional = NULL;
    for (const OptionalColumn &c : kOptionalColumns)
        if (strcmp(key, c.key) == 0)
            optional = &c;
    // An optional attribute needs its model flag as well as a fitting dialog type. A key that is
    // not in the table skips this test and depends on the type alone.
    if (optional && !ModelFlag(optional->flag))
        return FALSE;
    // Type 1 uses whatever is left, type 2 drops the weight, and type 3 drops every optional
    // attribute. Any other type uses none, unlike IsTrayInfoColumnShown, where type 0 hides no
    // column.
    switch (MediaDialogType()) {
    case 1: return TRUE;
    case 2: return !optional || optional->column != TRAYCOL_WEIGHT;
    case 3: return !optional;
    default: return FALSE;
    }
}

BOOL IsTrayInfoColumnShown(DWORD column)
{
    // The fixed columns are shown whatever the model says, even when there is no model.
    if (column < TRAY_INFO_FIXED_COLUMNS)
        return TRUE;
    const OptionalColumn *c = FindOptional(column);
    if (!c || !ModelFlag(c->flag))
        return FALSE;
    DWORD type = MediaDialogType();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Such
    // a type leaves no column out.
    return type >= 32 || !(c->typesWithout & TYPE_BIT(type));
}

DWORD TrayInfoColumnCount(void)
{
    DWORD n = 0;
    for (DWORD c = 0; c < TRAY_INFO_COLUMNS; c++)
        n += IsTrayInfoColumnShown(c) ? 1 : 0;
    return n;
}

DWORD ListModelInTrays(const InTrayEntry *trays[TRAY_DISPLAY_MAX])
{
    if (!g_pModelInfo)
        return 0;
    const OptionEntry *list = g_pModelInfo->InTrayList;
    DWORD count = OptionListCount(list, sizeof(InTrayEntry));
    DWORD k = 0;
    for (DWORD i = 0; i < count && k < TRAY_DISPLAY_MAX; i++) {
        const InTrayEntry *tray = (const InTrayEntry *)OptionListAt(list, sizeof(InTrayEntry), i);
        // The automatic tray is skipped without leaving a gap: for a list of A, automatic, B the
        // result is A at 0 and B at 1. The pointers lead into the model's own list, so they are
        // good only as long as that list is.
        if (OptionEntryId(&tray->head) != AutoTrayId())
            trays[k++] = tray;
    }
    return k;
}

DWORD BuildTrayDisplayRows(DeviceOption *record)
{
    // Old rows are wiped first, so a model with fewer trays leaves none of them behind.
    memset(g_TrayDisplayRows, 0, sizeof g_TrayDisplayRows);
    const InTrayEntry *trays[TRAY_DISPLAY_MAX];
    DWORD k = ListModelInTrays(trays);
    for (DWORD t = 0; t < k; t++) {
        const InTrayEntry *tray = trays[t];
        INT32 id = OptionEntryId(&tray->head);
        TrayDisplayRow &row = g_TrayDisplayRows[t];
        const MediaTypeTrayEntry *own = TrayListEntry(id);
        // The model's media-type tray list may carry its own name and mark for a tray, and these
        // win. A tray that is not in it is shown under its input-tray name with the mark cleared,
        // so it never counts as unavailable.
        if (own) {
            row.head = own->head;
            memcpy(row.szName, own->szName, sizeof row.szName);
        } else {
            row.head = tray->head;
            row.head.dwMarked = 0;
            memcpy(row.szName, tray->szName, sizeof row.szName);
        }
        // The names are copied as raw memory, so the terminator is set here for the string calls
        // that read them later.
        row.szName[OPTION_NAME_SHORT - 1] = 0;
        // Only the tray's identity is written, taken from the input-tray entry even when the row
        // came from the other list. The media ids stay as they are, and without a record just the
        // rows are built.
        if (record) {
            TrayPaperRecord &entry = record->trays[t];
            memset(entry.szTrayKeyword, 0, sizeof entry.szTrayKeyword);
            lstrcpynA(entry.szTrayKeyword, OptionEntryKeyword(&tray->head), sizeof entry.szTrayKeyword);
            entry.nTrayId = id;
        }
    }
    g_TrayDisplayCount = k;
    return k;
}

DWORD GetTrayRowCells(DWORD row, const DeviceOption *record, WCHAR cells[TRAY_INFO_COLUMNS][TRAY_CELL_UNITS])
{
    memset(cells, 0, sizeof(WCHAR) * TRAY_INFO_COLUMNS * TRAY_CELL_UNITS);
    // A row outside the built table gives 0 cells, all of them blank.
    if (row >= g_TrayDisplayCount)
        return 0;
    lstrcpynW(cells[0], g_TrayDisplayRows[row].szName, TRAY_CELL_UNITS);
    DWORD n = 1;
    for (DWORD column = TRAYCOL_SIZE; column < TRAY_INFO_COLUMNS; column++) {
        // A hidden column takes no cell, so the ones after it move up. An index into cells is
        // therefore a place among the shown columns and not a column number.
        if (!IsTrayInfoColumnShown(column))
            continue;
        const NamedOptionEntry *list = ColumnList(column);
        if (record && list) {
            const OptionEntry *e =
                OptionListFindId(&list->head, sizeof(NamedOptionEntry), TrayField(record->trays[row], column));
            if (e)
                lstrcpynW(cells[n], ((const NamedOptionEntry *)e)->szName, TRAY_CELL_UNITS);
        }
        // The cell is counted even when no name was found, since a blank one must still hold its
        // place under its heading.
        n++;
    }
    return n;
}

BOOL IsTrayRowUnavailable(LPCWSTR name)
{
    if (!name)
        return FALSE;
    // Rows are found by display name, with case counting, and the first match decides: if two
    // trays share a name, the mark of the second is not seen. An unknown name counts as available.
    for (DWORD i = 0; i < g_TrayDisplayCount; i++)
        if (lstrcmpW(g_TrayDisplayRows[i].szName, name) == 0)
            return g_TrayDisplayRows[i].head.dwMarked != 0;
    return FALSE;
}
