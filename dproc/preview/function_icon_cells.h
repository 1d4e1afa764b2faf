// The function-icon panel without windows: its 5 x 3 cells, the icons and tooltip numbers each cell
// shows for the settings, the model and the device, where an icon is placed in its cell, and the
// text of a cell's tooltip.
#pragma once

#include <windows.h>
#include "device_header_footer.h"
#include "device_option_defs.h"
#include "devmode.h"
#include "model_info.h"

#define FUNCTION_PANEL_ROWS 3
#define FUNCTION_PANEL_COLUMNS 5
#define FUNCTION_PANEL_CELLS (FUNCTION_PANEL_ROWS * FUNCTION_PANEL_COLUMNS)
#define FUNCTION_PANEL_INSET 3           // the cells start this far inside the panel
#define FUNCTION_CELL_MAX_ICONS 5        // the cover cell lays up to five pictures over each other
#define FUNCTION_CELL_MAX_TIPS 5         // the cover cell lists up to five states
#define FUNCTION_TIP_UNITS 290           // room per tip in a cell's text
#define FUNCTION_TIP_TITLE_UNITS 32      // more room for a tip that names the watermark
#define FUNCTION_TIP_FORMAT_UNITS 322    // a tip formatted with the watermark's title

typedef struct FunctionCellIcon {
    WORD image, mask;                    // bitmaps of the image library
} FunctionCellIcon;

typedef struct FunctionCell {
    BOOL shown;                          // FALSE: the cell stays white and has no tooltip
    int iconCount;
    FunctionCellIcon icons[FUNCTION_CELL_MAX_ICONS];   // drawn in order, each over the ones before
    int tipCount;
    int tips[FUNCTION_CELL_MAX_TIPS];    // slots of the "ViewTipsStr" table, in the tooltip's order
} FunctionCell;

// What the cells are chosen from; any pointer but settings may be null (no model: no optional
// feature; no device option record: no option set; no header/footer state: not fetched).
typedef struct FunctionPanelInput {
    const OEMDEV *settings;
    const ModelInfo *model;
    const DeviceOption *option;
    const DeviceOptionDef *defs;
    const DeviceHeaderFooterState *headerFooter;
} FunctionPanelInput;

// The cell at row, column (0-based). FALSE (cell cleared, ERROR_INVALID_PARAMETER) for a position
// outside the panel or no settings.
BOOL GetFunctionCell(const FunctionPanelInput *input, int row, int column, FunctionCell *cell);

// The cell's rectangle in the panel's coordinates: (width - 6) / 5 by (height - 6) / 3 pixels,
// 3 pixels inside the panel's left and top edges.
void GetFunctionCellRect(const RECT *panel, int row, int column, RECT *cell);
// Where a bitmap of bw x bh pixels is drawn in a cell: its own size at the top-left corner when it
// fits, else scaled down keeping its proportions and centred.
void GetCellIconPlacement(const RECT *cell, int bw, int bh, RECT *dest);

// Units a cell's tooltip text needs for its tips (each tip's room, more for a watermark tip).
int FunctionTipTextUnits(const int *tips, int count);
// The tooltip text: each tip's slot of the "ViewTipsStr" table, one per line; slots 151 and 152
// formatted with the watermark title when they hold exactly one string conversion, else shown as
// they are. `buffer` holds `units` units (FunctionTipTextUnits).
void BuildFunctionTipText(const int *tips, int count, LPCWSTR watermarkTitle, LPWSTR buffer, int units);
// Whether a format holds exactly one conversion and that is a string ("%%" is a percent sign).
BOOL IsSingleStringFormat(LPCWSTR format);
