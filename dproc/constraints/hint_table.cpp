// The hint table's rows and their blocks.
#include "hint_table.h"

#include <string.h>

// Pages first (Basics, Layout, Finishing, Cover Page, Overlay, Quality), then the dialogs and the
// printer pages, in the order the dialogs were added.
#define ROW(id) {id, 0, NULL, 0, NULL}
// The row with id 0 ends each walk over this table, so a new dialog goes before it and
// HINT_TABLE_ROWS grows by one. Rows start with null handles until AllocHintTable fills them.
HintTableEntry HintTable[HINT_TABLE_ROWS + 1] = {
    ROW(100), ROW(101), ROW(110), ROW(113), ROW(104), ROW(105), ROW(161), ROW(156), ROW(157), ROW(132),
    ROW(2171), ROW(163), ROW(137), ROW(139), ROW(153), ROW(142), ROW(127), ROW(158), ROW(160), ROW(159),
    ROW(115), ROW(168), ROW(187), ROW(0),
};
#undef ROW

static void FreeRowBlocks(HintTableEntry &row)
{
    if (row.hHintIds)
        GlobalFree(row.hHintIds);
    if (row.hLayout)
        GlobalFree(row.hLayout);
    // With the handles cleared, a second call on the same row frees nothing, which AllocHintTable
    // relies on when the rows already have blocks or had none.
    row.hHintIds = row.hLayout = NULL;
    row.bHasHints = row.nHintCount = 0;
}

BOOL AllocHintTable(void)
{
    BOOL ok = TRUE;
    for (HintTableEntry *row = HintTable; row->nDialogId; row++) {
        FreeRowBlocks(*row);
        row->hHintIds = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HINT_IDS_BYTES);
        row->hLayout = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(HintLayout));
        // A failure does not stop the loop, so the rows after it still get their blocks.
        ok = ok && row->hHintIds && row->hLayout;
    }
    if (!ok)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ok;
}

void FreeHintTable(void)
{
    for (HintTableEntry *row = HintTable; row->nDialogId; row++)
        FreeRowBlocks(*row);
}

HintTableEntry *FindHintRow(INT32 dialogId)
{
    for (HintTableEntry *row = HintTable; row->nDialogId; row++)
        if (row->nDialogId == dialogId)
            return row;
    return NULL;
}

void ClearHintLists(void)
{
    // Only the flag and count are reset: old numbers stay in the block, and AddHintNumbers
    // overwrites them from position 0.
    for (HintTableEntry *row = HintTable; row->nDialogId; row++)
        row->bHasHints = row->nHintCount = 0;
}

BOOL AddHintNumbers(HintTableEntry *row, const INT32 *numbers, INT32 count)
{
    INT32 *list = row && row->hHintIds ? (INT32 *)GlobalLock(row->hHintIds) : NULL;
    if (!list)
        return FALSE;
    row->bHasHints = 1;
    for (INT32 i = 0; i < count && row->nHintCount < HINT_IDS_MAX; i++) {
        BOOL listed = FALSE;
        // Numbers already listed are skipped: a list of 5, 9 given 9, 12 becomes 5, 9, 12.
        for (INT32 k = 0; k < row->nHintCount && !listed; k++)
            listed = list[k] == numbers[i];
        if (!listed)
            list[row->nHintCount++] = numbers[i];
    }
    GlobalUnlock(row->hHintIds);
    return TRUE;
}
