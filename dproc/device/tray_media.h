// The tray media list of the Configure page and the paper dialogs, without windows: which media
// attributes the model uses, which columns the list shows, its rows (one per input tray other
// than the automatic one) and the texts of their cells.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"

#define TRAY_DISPLAY_MAX 10          // rows of the list; also the tray entries of DeviceOption
#define TRAY_INFO_COLUMNS 7          // tray, size, orientation, type, weight, colour, pre-punched
#define TRAY_INFO_FIXED_COLUMNS 4    // tray, size, orientation and type are always shown
#define TRAY_CELL_UNITS OPTION_NAME_LONG
static_assert(TRAY_DISPLAY_MAX == TRAY_RECORD_COUNT, "a row per tray entry");

// The columns by their place in the column table (MediaTypeColumns).
enum TrayInfoColumn {
    TRAYCOL_TRAY, TRAYCOL_SIZE, TRAYCOL_ORIENT, TRAYCOL_TYPE, TRAYCOL_WEIGHT, TRAYCOL_COLOR, TRAYCOL_HOLE
};

// A row of the list: the head of the tray's entry in the model's "MediaTypeList_Tray" list
// (keyword, id, and dwMarked, set by the constraint check when the tray is unavailable) and its
// display name.
typedef struct TrayDisplayRow {
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
} TrayDisplayRow;

// The rows of the last fill, for every window that shows the list.
extern TrayDisplayRow g_TrayDisplayRows[TRAY_DISPLAY_MAX];
extern DWORD g_TrayDisplayCount;

// Whether the model uses the media attribute of a column key ("MediaTypeList_Type" ...; keys
// compared with regard to case) in its media settings.
BOOL IsMediaColumnUsed(LPCSTR key);

// Whether the list shows a column of the table (TrayInfoColumn); the fixed four always.
BOOL IsTrayInfoColumnShown(DWORD column);
// The number of columns shown: 4 plus the optional ones.
DWORD TrayInfoColumnCount(void);

// The model's input trays in the order of its InTray list, without the automatic tray, at most
// TRAY_DISPLAY_MAX of them (the tray entries of DeviceOption follow this order). Returns the count.
DWORD ListModelInTrays(const InTrayEntry *trays[TRAY_DISPLAY_MAX]);

// Rebuilds the rows from the model's InTray list in its order, skipping the automatic tray, at
// most 10; the k-th tray's keyword (at most 31 characters) and id go into tray entry k of the
// record when one is given. A tray without an entry of its own in "MediaTypeList_Tray" shows
// its InTray name. Returns the row count.
DWORD BuildTrayDisplayRows(DeviceOption *record);

// The texts of row j's cells in the order of the columns shown (tray name, size, orientation,
// type, then weight, colour and pre-punched as shown), each the display name of the media list
// entry whose id equals the field of tray entry j; empty when no entry has that id or there is
// no record. Returns the number of cells written (TrayInfoColumnCount()); 0 for a row outside
// the rows of the last fill.
DWORD GetTrayRowCells(DWORD row, const DeviceOption *record, WCHAR cells[TRAY_INFO_COLUMNS][TRAY_CELL_UNITS]);

// Whether the row whose tray carries this display name is marked unavailable; FALSE for a
// name no row carries.
BOOL IsTrayRowUnavailable(LPCWSTR name);
