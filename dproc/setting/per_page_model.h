// The per-page lists of a sheet as the Per Page Setting dialog and its sub-dialogs see them: the
// dialog's working state, the default entry, list names, the text of each setting of an entry,
// tab positions, the check of the page lists and the staple marks by binding position.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "inter_sheet_list.h"
#include "page_context.h"

#define PER_PAGE_TAB_SLOTS 258            // TabPositions and start pages: one per entry
#define PER_PAGE_CELL_TEXT_UNITS 260      // the shared buffer of the caption-position text

// Entry kinds: which setting of an entry a cell or a setting line shows.
#define PPK_PRINT_TYPE 1
#define PPK_PAPER_SOURCE 2
#define PPK_STAPLE 3
#define PPK_STAPLE_END 4
#define PPK_HOLE_PUNCH 5
#define PPK_TAB_PAPER 6
#define PPK_CAPTION 7
#define PPK_TAB_POSITION 8

// Page lists: the highest page number and the most pages of a list.
#define PER_PAGE_MAX_PAGE 9999
#define PER_PAGE_MAX_TOTAL 9999
// The paper source of an entry that takes the document's own.
#define PER_PAGE_SOURCE_AS_DOCUMENT 32767

// Message slots of the page-list check.
#define PPMSG_CAPTION 1
#define PPMSG_EMPTY 3
#define PPMSG_EMPTY_HINT 131
#define PPMSG_OVERLAP 230
#define PPMSG_ABOVE_MAX 231
#define PPMSG_MALFORMED 232
#define PPMSG_TOO_MANY 233

// What the routines ask of the dialog's window: the caption-position cell of an entry (0-based in
// the working list) rewritten, an entry row selected with the edit area loaded. Null members are
// skipped (no window).
typedef struct PerPageDlgWindow {
    void (*SetCaptionPosCell)(HWND dialog, DWORD entry, LPCWSTR text);
    void (*SelectEntryRow)(HWND dialog, DWORD entry);
} PerPageDlgWindow;

// The dialog's state; one per process (the dialog is modal).
typedef struct PerPageDlgState {
    InterSheetListRec *working[INTER_SHEET_LISTS];   // the lists the dialog edits
    INT32 currentList;                               // 0-based
    INT32 selectedRow;                               // 0 start row, 1..n entries, n + 1 end row
    PerPageEntry editEntry;                          // the edit area
    BOOL pageFieldDisabled;                          // the edit area's page-number field
    const OEMDEV *pOem;                              // the document's settings
    INT32 *TabPositions;                             // PER_PAGE_TAB_SLOTS each, while open
    INT32 *startPages;
    PerPageDlgWindow window;
} PerPageDlgState;

extern PerPageDlgState g_PerPageDlg;
// The entry a new entry and the empty edit area start from (filled at start-up).
extern PerPageEntry DefaultPerPageEntry;

// The built-in entry with the caption face of the model's language, taking print type, paper
// source, staple and inserted pages from the description's defaults (fromData).
void LoadDefaultPerPageEntry(const PerPageEntry *fromData, LPCWSTR face);

// The two arrays of the open dialog, zeroed; FALSE when memory runs out.
BOOL PerPageAllocTabArrays(void);
void PerPageFreeTabArrays(void);

// Whether a column (index in PerPageColumnTable) is shown for the model.
BOOL IsPerPageColumnShown(DWORD column);
// Names an unnamed, just created list n after the list table's row n and gives it the default
// tab paper; 1 when it did, 0 for a named (or null) list.
INT32 InitInterSheetList(InterSheetListRec *list, INT32 n);
// The text of one setting of an entry; null when there is none. Kind 8 is kept in one buffer
// shared by all calls.
LPCWSTR GetPerPageCellText(INT32 kind, const PerPageEntry *entry);
// The options of an entry kind: the first entry and the entries' size; FALSE when the kind has no
// list. The entry's value of a kind, and a value written into it (kinds 1 to 6).
BOOL PerPageKindOptions(INT32 kind, const BYTE **first, DWORD *stride);
BOOL GetPerPageKindValue(INT32 kind, const PerPageEntry *entry, INT32 *value);
BOOL SetPerPageKindValue(INT32 kind, PerPageEntry *entry, INT32 value);
// The caption-position choices of a list with `tabs` tab positions: "TabContinue" (id 0), then one
// "DATASET" row per position i named "i/tabs" (at most 15 rows; none for a count below 1), then
// the end row. FALSE when the table is missing.
BOOL BuildTabPositionRows(INT32 tabs);
// The image of an entry's row by print type and tab paper; -1 when it has none.
INT32 GetPerPageIconIndex(INT32 nPrintType, INT32 fgUseTabPaper);
// The tab positions of the current working list; with rewrite the caption-position cells too.
void ComputeTabPositions(HWND dialog, BOOL rewrite);
// 1 when the page lists are valid (and written back in normal form); 0 after a warning.
INT32 ValidatePerPageEntries(HWND dialog, PageContext *context, BOOL wholeList);
// The excluded flag of a per-page staple keyword at a binding position (15, 16, 17) into *flag;
// 1 when the keyword maps.
INT32 MapPerPageStapleKeyword(INT32 binding, LPCSTR keyword, const struct BindingExclusionRow *table,
                              DWORD rows, DWORD *flag);
// Marks the model's per-page staple choices that the document's binding position excludes; 1
// when it ran.
INT32 MarkPerPageStapleItems(HWND dialog, PageContext *context);
