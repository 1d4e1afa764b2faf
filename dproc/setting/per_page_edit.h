// Editing the per-page lists, window-free: the list in use, growing, shrinking and reordering a
// list's entries, list names, the tab paper's gap limit and picture rows, and the geometry of a
// tab sheet and its caption lines as the previews draw them.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"

#define PER_PAGE_ENTRIES_MIN 20
#define TAB_SIZE_MIN 8                 // caption size, points
#define TAB_SIZE_MAX 32
#define TAB_SPACE_MAX 50               // space above and below, mm
#define TAB_TEXT_POS_LIMIT 10          // text position, -10 to 10 mm
#define TAB_PICTURE_ROWS 5
#define TAB_PICTURE_TEXT_UNITS 32
#define CAPTION_LINE_CHARS 64

// Message slots of the list name check.
#define PPMSG_NAME_TAKEN_CAPTION 4
#define PPMSG_NAME_EMPTY 130
#define PPMSG_NAME_TAKEN 170

// 0-based index of the list in use; a stored number outside 1 to 10 is list 1.
INT32 PerPageListIndex(SHORT nPerPageList);
// The most entries a list may hold: the model's edit-line count held from 20 to 256.
DWORD PerPageEntryLimit(DWORD modelLines);

// One entry appended (a new array of count + 1 entries, the old one freed); FALSE and the list
// unchanged when memory runs out.
BOOL AppendPerPageEntry(InterSheetListRec *list, const PerPageEntry *entry);
// Entry `index` removed: later entries move up and their nIndex drops by one; the array keeps
// its size. FALSE for an index outside the list.
BOOL RemovePerPageEntry(InterSheetListRec *list, DWORD index);
// Entries a and b exchanged, with the same two slots of each parallel array given (null arrays
// are skipped). FALSE for an index outside the list.
BOOL SwapPerPageEntries(InterSheetListRec *list, DWORD a, DWORD b, INT32 *parallel1, INT32 *parallel2);

// 0 when `name` may become list `current`'s name; PPMSG_NAME_EMPTY for an empty name,
// PPMSG_NAME_TAKEN when another list (exact comparison) already has it.
INT32 CheckPerPageListName(InterSheetListRec *const *lists, INT32 current, LPCWSTR name);

// The largest gap (mm) between the tabs of a set of `tabs` tab sheets on paper `paperSize`.
INT32 GetTabGapLimit(INT32 paperSize, INT32 tabs);
// The tab paper of a size of the model's list as the Index Paper Setting dialog takes it: the
// size's id with its entry's width, length and tab offset.
void TakeTabPaperSize(TabPaperInfo *paper, const struct TabPaperEntry *entry);
// The position texts of the tab paper picture: "i/n" for up to five tabs, else 1/n, 2/n, an
// empty row, (n-1)/n, n/n. Returns the rows written (0 for a count outside 2 to 15).
DWORD TabPictureRows(INT32 tabs, WCHAR (*rows)[TAB_PICTURE_TEXT_UNITS]);

// One tab of a tab sheet scaled into a rectangle: the outline's eight points, the slanted ends'
// height D (the caption's margin) and the caption's text height.
typedef struct TabSheetGeometry {
    INT32 L;          // one tab's length, 0.1 mm
    INT32 A, D, w;    // drawn length, end height, space above and below, pixels
    INT32 E, T;       // tab depth and the sheet edge's offset, pixels
    INT32 t;          // caption text height, pixels
    POINT pt[8];
} TabSheetGeometry;
// FALSE (nothing to draw) for a caption size or length of 0, a tab count outside 2 to 15, an
// empty rectangle or a tab length of 0 or less.
BOOL ComputeTabSheetGeometry(const TabPaperInfo *paper, DWORD captionSize, INT32 length, const RECT *rc,
                             TabSheetGeometry *out);

// The caption's lines: split at CR (a following LF skipped), each at most 64 characters.
typedef struct CaptionLine {
    const WCHAR *text;
    INT32 cch;
} CaptionLine;
// Fills at most `room` lines; *count is the n of the placement (CRs, plus one unless the text
// ends with one). Returns the lines found (empty ones included).
DWORD SplitCaptionLines(LPCWSTR text, DWORD cchMax, CaptionLine *lines, DWORD room, DWORD *count);

// Where caption line j goes in the box (left, top, right, bottom) of the tab: x and y of its
// reference point and its text alignment. *m is the running offset; it starts at 0.
typedef struct CaptionPlacement {
    INT32 x, y;
    UINT align;
} CaptionPlacement;
CaptionPlacement PlaceCaptionLine(INT32 orient, INT32 positionH, INT32 positionV, const RECT *box, INT32 margin,
                                  INT32 n, INT32 t, DWORD j, INT32 *m);
