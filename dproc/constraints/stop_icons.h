// The information icons beside the dialogs' controls (one row per icon control, with the tooltip
// the constraint check writes for it), and the text routines the hint area, the icons' tooltips
// and the constraint check's message boxes share.
#pragma once

#include <windows.h>
#include "message_box.h"
#include "message_table.h"

#define STOP_ICON_ROWS 128
#define STOP_ICON_TEXT_UNITS 4096
#define STOP_ICON_HEADER_ADDED 0x0001   // the ToolChipStr header line heads the text

// Information balloons of the image library: image and mask.
#define BMP_BALLOON_DOWN 198
#define BMP_BALLOON_DOWN_MASK 199
#define BMP_BALLOON_RIGHT 202
#define BMP_BALLOON_RIGHT_MASK 203
#define BMP_BALLOON_UP 403
#define BMP_BALLOON_UP_MASK 404
#define BMP_BALLOON_DOWN2 405
#define BMP_BALLOON_DOWN2_MASK 406
#define BMP_HINT_BULB 410
#define BMP_HINT_BULB_MASK 411

typedef struct StopIconEntry {
    RECT rect;                 // the icon control in its dialog's client coordinates
    INT32 iconControlId;       // 0 ends the table
    WORD imageId;
    WORD maskId;
    INT32 shown;               // the constraint check wants the icon shown
    DWORD flags;               // STOP_ICON_*
    HWND tooltip;              // owned by the icon control
    WCHAR text[STOP_ICON_TEXT_UNITS];
} StopIconEntry;

// The rows, ended by an all-zero row.
extern StopIconEntry StopIconTable[STOP_ICON_ROWS + 1];

// The row of an icon control; null when it has none.
StopIconEntry *FindStopIconRow(INT32 iconControlId);
// 1 when the control has no row or its icon is not shown.
BOOL IsStopIconOff(INT32 iconControlId);
// Every row back to its start-up state (no rectangle, hidden, no window, no text); the windows
// themselves belong to the window code, which destroys them first.
void ResetStopIconTable(void);

// Draws or hides every icon of a dialog after a constraint check and registers each row's text as
// its icon's tooltip: the window code's, set at process attach in the Windows build (null else).
extern void (*g_pfnRefreshStopIcons)(HWND dialog);

// Appends `text` to `buffer` (capacity in characters, terminated at capacity - 1 first): into an
// empty buffer as it is, else behind CR LF; each part cut to the room left.
void AppendHintLine(LPWSTR buffer, int capacity, LPCWSTR text);
