// The Layout page's built-in tables and their names.
#include "layout_tables.h"

#include <string.h>
#include "option_tables.h"
#include "option_texts.h"

namespace {

// Keeps the fixed option rows for double-sided printing, booklets and binding edges, and looks up
// rows by a table kind that may also mean one of three start-up tables. GetLayoutTable resolves a
// kind to its first row and step, and the value and name lookups build on it. The built-in rows
// are writable and shared by the process: they start without names, LoadLayoutTableNames fills
// them, and CollectBindingRows later overwrites names and marks in the LAYOUT_TABLE_BINDING_OTHER
// rows.
#define ROW(keyword, value) {{sizeof(NamedOptionEntry), keyword, value, 0, 0, 0}, {0}}
// Every table needs this row, since the loops stop only at an empty keyword.
#define END_ROW {{sizeof(NamedOptionEntry), "", 0, 0, 0, 0}, {0}}

NamedOptionEntry g_Duplex[] = {ROW("Simplex", 1), ROW("Duplex", 2), ROW("Booklet", 3), END_ROW};
NamedOptionEntry g_BookletPortrait[] = {ROW("BookletLeft", 1), ROW("BookletRight", 2), END_ROW};
NamedOptionEntry g_BookletLandscape[] = {ROW("BookletTop", 3), ROW("BookletBottom", 4), END_ROW};
// The portrait and landscape tables share out codes 0 to 7 without overlap; BindingComboCell's
// fixed cells rely on the same split.
NamedOptionEntry g_BindingPortrait[] = {ROW("LongEdgeLeft", 0), ROW("LongEdgeRight", 1), ROW("ShortEdgeTop", 6),
                                        ROW("ShortEdgeBottom", 7), END_ROW};
NamedOptionEntry g_BindingLandscape[] = {ROW("LongEdgeTop", 2), ROW("LongEdgeBottom", 3), ROW("ShortEdgeLeft", 4),
                                         ROW("ShortEdgeRight", 5), END_ROW};
NamedOptionEntry g_BindingOther[] = {ROW("AutoBinding", 14), ROW("LeftBinding", 15), ROW("RightBinding", 16),
                                     ROW("TopBinding", 17), END_ROW};

#undef ROW
#undef END_ROW

// Both lists must keep the same length, because IsCombinationOffered uses the size of this one for
// either.
const LPCSTR kCombinationPortrait[] = {"TwoInOne", "TwoRepeat", "TwoRepeatR_U", "TwoRepeatR_D"};
const LPCSTR kCombinationLandscape[] = {"TwoInOne", "TwoRepeat", "TwoRepeatR_L", "TwoRepeatR_R"};

// The page's own tables with the section that names them.
const struct {
    INT kind;
    NamedOptionEntry *rows;
    LPCSTR section;
} kOwnTables[] = {
    {LAYOUT_TABLE_DUPLEX, g_Duplex, LAYOUT_SECTION_DUPLEX},
    {LAYOUT_TABLE_BOOKLET_PORTRAIT, g_BookletPortrait, LAYOUT_SECTION_BOOKLET_PORTRAIT},
    {LAYOUT_TABLE_BOOKLET_LANDSCAPE, g_BookletLandscape, LAYOUT_SECTION_BOOKLET_LANDSCAPE},
    {LAYOUT_TABLE_BINDING_PORTRAIT, g_BindingPortrait, LAYOUT_SECTION_BINDING_PORTRAIT},
    {LAYOUT_TABLE_BINDING_LANDSCAPE, g_BindingLandscape, LAYOUT_SECTION_BINDING_LANDSCAPE},
    {LAYOUT_TABLE_BINDING_OTHER, g_BindingOther, LAYOUT_SECTION_BINDING_OTHER},
};

// The start-up tables by kind.
LPCSTR StartupTableName(INT kind)
{
    switch (kind) {
    case LAYOUT_TABLE_NUP:
        return "Nup_op";
    case LAYOUT_TABLE_PAGE_ORDER:
        return "NupStyle";
    case LAYOUT_TABLE_BORDER:
        return "BorderLine_op";
    default:
        return NULL;
    }
}

}  // namespace

NamedOptionEntry *GetLayoutRows(INT kind)
{
    for (const auto &own : kOwnTables)
        if (own.kind == kind)
            return own.rows;
    return NULL;
}

BYTE *GetLayoutTable(INT kind, DWORD *entrySize)
{
    // Built-in tables are tried first. On failure *entrySize is left as it was, so callers start
    // it at 0 and test the returned pointer.
    if (NamedOptionEntry *rows = GetLayoutRows(kind)) {
        if (entrySize)
            *entrySize = sizeof(NamedOptionEntry);
        return (BYTE *)rows;
    }
    LPCSTR name = StartupTableName(kind);
    const OptionTable *table = name ? FindOptionTable(name) : NULL;
    // The start-up tables in use here are all of the named 144 and 146-byte kinds.
    if (!table || !table->entries || table->entrySize < sizeof(NamedOptionEntry))
        return NULL;
    if (entrySize)
        *entrySize = table->entrySize;
    return table->entries;
}

BYTE *FindLayoutRow(INT kind, INT32 value)
{
    DWORD step = 0;
    BYTE *rows = GetLayoutTable(kind, &step);
    if (!rows)
        return NULL;
    // Rows must be stepped by the returned size, as start-up entries can be longer than a
    // NamedOptionEntry. The walk relies on an empty keyword at the end, and the first of several
    // rows with the same value wins.
    for (BYTE *at = rows; at[offsetof(OptionEntry, szKeyword)]; at += step)
        if (OptionEntryId(at) == value)
            return at;
    return NULL;
}

BOOL GetLayoutOptionName(INT kind, INT32 value, LPWSTR dest, DWORD cchDest)
{
    if (!dest || !cchDest)
        return FALSE;
    // Emptied before the lookup, so a failed call leaves an empty string and not old text.
    dest[0] = 0;
    DWORD step = 0;
    // Called only for the entry size, which FindLayoutRow does not hand back but the name reader
    // needs.
    GetLayoutTable(kind, &step);
    const BYTE *row = FindLayoutRow(kind, value);
    if (!row)
        return FALSE;
    GetOptionEntryName(row, step, dest, cchDest);
    return TRUE;
}

INT LayoutBindingTableForSheet(INT sheetClass)
{
    if (sheetClass == 0)
        return LAYOUT_TABLE_BINDING_PORTRAIT;
    // Any class other than 0 and 1 gives -1 in place of a kind.
    return sheetClass == 1 ? LAYOUT_TABLE_BINDING_LANDSCAPE : -1;
}

INT LayoutBookletTableForOrientation(INT orientation)
{
    return orientation == 1 ? LAYOUT_TABLE_BOOKLET_PORTRAIT : LAYOUT_TABLE_BOOKLET_LANDSCAPE;
}

BOOL IsCombinationOffered(LPCSTR keyword, INT effectiveOrientation)
{
    if (!keyword)
        return FALSE;
    const LPCSTR *names = effectiveOrientation == 1 ? kCombinationPortrait : kCombinationLandscape;
    // The comparison is bounded, so a keyword filling its whole field needs no null, and it
    // respects case. TwoInOne is offered in both orientations, TwoRepeatR_U only in portrait.
    for (DWORD i = 0; i < ARRAYSIZE(kCombinationPortrait); i++)
        if (!strncmp(names[i], keyword, OPTION_KEYWORD_LEN))
            return TRUE;
    return FALSE;
}

void LoadLayoutTableNames(PddFile *file)
{
    for (const auto &own : kOwnTables) {
        // Old names go first, so a row the new file has no text for ends up empty instead of
        // keeping the previous name. A null file just clears them. This also wipes names that
        // CollectBindingRows copied from a model, so that call has to come afterwards.
        for (NamedOptionEntry *row = own.rows; row->head.szKeyword[0]; row++)
            row->szName[0] = 0;
        if (file)
            ApplyOptionTexts(file, own.section, (BYTE *)own.rows, sizeof(NamedOptionEntry));
    }
}
