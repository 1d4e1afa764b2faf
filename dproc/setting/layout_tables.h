// The Layout page's built-in choices: the binding positions by sheet class and for models that
// bind automatically or by side, the double-sides rows, the booklet opening directions by
// orientation and the combination modes each effective orientation offers. The pages-per-sheet,
// page-order and border-line tables are the start-up option tables "Nup_op", "NupStyle" and
// "BorderLine_op" (option_tables.h); they are named here so that every layout value can be
// looked up in one place.
#pragma once

#include <windows.h>
#include "option_list.h"
#include "pdd_reader.h"

// Sections of the description that name the rows (keyword records with a display text).
#define LAYOUT_SECTION_DUPLEX "DoubleSides"
#define LAYOUT_SECTION_BOOKLET_PORTRAIT "BookletBinding_Port"
#define LAYOUT_SECTION_BOOKLET_LANDSCAPE "BookletBinding_Land"
#define LAYOUT_SECTION_BINDING_PORTRAIT "BindingEdge_PRN_Portrait"
#define LAYOUT_SECTION_BINDING_LANDSCAPE "BindingEdge_PRN_Landscape"
#define LAYOUT_SECTION_BINDING_OTHER "BindingEdge_MFP"

#define LAYOUT_DUPLEX_SIMPLEX 1
#define LAYOUT_DUPLEX_DUPLEX 2
#define LAYOUT_DUPLEX_BOOKLET 3

enum LayoutTableKind {
    LAYOUT_TABLE_NUP,                    // "Nup_op": 2up 1 ... 16up 5, 2x2 7, 3x3 8, 4x4 9
    LAYOUT_TABLE_PAGE_ORDER,             // "NupStyle": LeftToRight 0 ... UpperRight_Colum 7
    LAYOUT_TABLE_BORDER,                 // "BorderLine_op": BorderLine_Frame 1, BorderLine_Line 2
    LAYOUT_TABLE_DUPLEX,                 // Simplex 1, Duplex 2, Booklet 3
    LAYOUT_TABLE_BOOKLET_PORTRAIT,       // BookletLeft 1, BookletRight 2
    LAYOUT_TABLE_BOOKLET_LANDSCAPE,      // BookletTop 3, BookletBottom 4
    LAYOUT_TABLE_BINDING_PORTRAIT,       // LongEdgeLeft 0, LongEdgeRight 1, ShortEdgeTop 6, ShortEdgeBottom 7
    LAYOUT_TABLE_BINDING_LANDSCAPE,      // LongEdgeTop 2, LongEdgeBottom 3, ShortEdgeLeft 4, ShortEdgeRight 5
    LAYOUT_TABLE_BINDING_OTHER,          // AutoBinding 14, LeftBinding 15, RightBinding 16, TopBinding 17
    LAYOUT_TABLE_COUNT
};

// The rows of a table: entries of *entrySize bytes (144, or 146 for the N-up table) ended by an
// empty keyword; null for an unknown kind and for the start-up tables before they are built.
// Entries of the N-up table are not aligned: read their fields with memcpy (OptionEntryId ...).
BYTE *GetLayoutTable(INT kind, DWORD *entrySize);
// The page's own tables (duplex, booklet and binding kinds): aligned 144-byte rows; null for
// the start-up kinds.
NamedOptionEntry *GetLayoutRows(INT kind);
// The entry of a table whose value is `value`; null when none.
BYTE *FindLayoutRow(INT kind, INT32 value);
// The display name of the row whose value is `value` into dest; FALSE (dest emptied) when the
// table has no such row.
BOOL GetLayoutOptionName(INT kind, INT32 value, LPWSTR dest, DWORD cchDest);
// The binding table of a sheet class (GetNupSheetOrientation: 0 portrait-like, 1 landscape-like);
// -1 for any other class.
INT LayoutBindingTableForSheet(INT sheetClass);
// The booklet direction table of an orientation (1 portrait, any other landscape).
INT LayoutBookletTableForOrientation(INT orientation);

// Whether the combination mode keyword is offered for an effective orientation (1 portrait, any
// other landscape); keywords compared byte for byte.
BOOL IsCombinationOffered(LPCSTR keyword, INT effectiveOrientation);

// Display names of the page's own tables from the description (names empty when a section is
// missing); called at process attach after the start-up option tables are built. Without a file
// the names are cleared.
void LoadLayoutTableNames(PddFile *file);
