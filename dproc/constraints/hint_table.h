// The hint table: one row per page or dialog that shows a hint area (the light-bulb mark 1015
// and the text 1016). The constraint check fills each row's list of HintStr numbers after every
// change; DispHintControl shows them. Also the two text helpers both sides use to build hint and
// message texts from the message tables.
//
// Row life: HintTable is static; AllocHintTable (process attach) gives every row its two movable
// zero-filled blocks, FreeHintTable (process detach) frees them. A row whose blocks could not be
// allocated keeps null handles: its users lock nothing and show no hints.
#pragma once

#include <windows.h>

#define HINT_TABLE_ROWS 23
#define HINT_IDS_MAX 100
#define HINT_IDS_BYTES (HINT_IDS_MAX * sizeof(INT32))   // 400

typedef struct HintTableEntry {
    INT32 nDialogId;      // template id of the page or dialog; 0 ends the table
    INT32 bHasHints;      // the constraint check left hint numbers for this dialog
    HGLOBAL hHintIds;     // HINT_IDS_MAX INT32 HintStr numbers; a 0 ends the list early
    INT32 nHintCount;     // valid numbers, at most HINT_IDS_MAX
    HGLOBAL hLayout;      // a HintLayout, taken once per dialog id
} HintTableEntry;

#pragma pack(push, 1)
// Where the hint area's two controls sit, in dialog client coordinates.
typedef struct HintLayout {
    INT32 bDone;
    RECT rcMark;   // control 1015
    RECT rcText;   // control 1016
} HintLayout;
#pragma pack(pop)
static_assert(sizeof(HintLayout) == 36 && offsetof(HintLayout, rcText) == 20, "HintLayout layout");

// The 23 rows in table order, then a row with dialog id 0.
extern HintTableEntry HintTable[HINT_TABLE_ROWS + 1];

// Gives every row its id block (400 bytes) and layout block (36 bytes), movable and zero-filled,
// and clears its flag and count. FALSE (ERROR_NOT_ENOUGH_MEMORY) when a block could not be had;
// the rows that got theirs keep them.
BOOL AllocHintTable(void);
void FreeHintTable(void);

// The row of a dialog id, null when the table has none (or for id 0).
HintTableEntry *FindHintRow(INT32 dialogId);
// Clears the has-hints flag and the count of every row.
void ClearHintLists(void);
// Sets the row's has-hints flag and appends each number not yet in its list while the list has
// fewer than HINT_IDS_MAX entries. FALSE when the row has no id block.
BOOL AddHintNumbers(HintTableEntry *row, const INT32 *numbers, INT32 count);
