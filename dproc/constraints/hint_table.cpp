// The hint table's rows and their blocks.
#include "hint_table.h"

#include <string.h>

// Pages first (Basics, Layout, Finishing, Cover Page, Overlay, Quality), then the dialogs and the
// printer pages, in the order the dialogs were added.
HintTableEntry HintTable[HINT_TABLE_ROWS + 1] = {
    {100}, {101}, {110}, {113}, {104}, {105}, {161}, {156}, {157}, {132}, {2171}, {163},
    {137}, {139}, {153}, {142}, {127}, {158}, {160}, {159}, {115}, {168}, {187}, {0},
};

static void FreeRowBlocks(HintTableEntry &row)
{
    if (row.hHintIds)
        GlobalFree(row.hHintIds);
    if (row.hLayout)
        GlobalFree(row.hLayout);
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
        for (INT32 k = 0; k < row->nHintCount && !listed; k++)
            listed = list[k] == numbers[i];
        if (!listed)
            list[row->nHintCount++] = numbers[i];
    }
    GlobalUnlock(row->hHintIds);
    return TRUE;
}
