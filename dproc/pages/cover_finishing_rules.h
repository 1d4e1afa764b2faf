// The Cover Page's and the Finishing page's rules that need no window: the division count's
// range and spin steps, the back cover's tray following the front one, the per-page list names,
// the OHP tray block's move, the pictures of the fold and OHP items, the staple and punch marks'
// reset and the Default copies.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "finishing_lengths.h"
#include "inter_sheet_list.h"
#include "model_info.h"

BOOL IsDivisionCountInRange(INT32 value, INT32 minimum, INT32 maximum);
// The spin's next position: position + delta held inside minimum..maximum.
INT32 DivisionSpinValue(INT32 position, INT32 delta, INT32 minimum, INT32 maximum);
// Divided output turned off with a count outside the range: the default record's count comes
// back. TRUE when the count changed.
BOOL ResetDivisionCount(OEMDEV *oem, const OEMDEV *defaults, INT32 minimum, INT32 maximum);

// The back cover takes the front cover's tray: booklet printing by the driver, covers printed by
// the driver, and the front cover on.
BOOL IsBackTrayCoupled(const ModelInfo *model, const OEMDEV *oem);
// The per-page controls are locked: a remote printer before NT 6 whose device options spool EMF
// on a model that offers it.
BOOL IsPerPageSpoolLocked(const ModelInfo *model, BOOL remote, BOOL nt6, const DeviceOption *options);
// The name of the sheet's inter-sheet list `number` (1..10) into text; FALSE (text untouched)
// when the list is missing or its name empty.
BOOL GetPerPageListName(InterSheetListRec *const lists[INTER_SHEET_LISTS], INT32 number, LPWSTR text, int cch);

// The image-library pair of a fold value, and the row of an OHP interleave mode.
void FoldingPicture(INT32 value, UINT *image, UINT *mask);
int OhpModeRow(INT32 value);

// The unavailable flags of the model's staple and hole-punch entries cleared.
void ClearStaplePunchMarks(const ModelInfo *model);

// Default: each of the page's fields that differs from the default record copied. The fields
// copied, as bits of the page's field list (COVER_F_*, FINISH_F_*); 0 without either record.
enum CoverDefaultField {
    COVER_F_FRONT = 1 << 0,
    COVER_F_FRONT_MODE = 1 << 1,
    COVER_F_FRONT_TRAY = 1 << 2,
    COVER_F_BACK = 1 << 3,
    COVER_F_BACK_MODE = 1 << 4,
    COVER_F_BACK_TRAY = 1 << 5,
    COVER_F_OHP = 1 << 6,
    COVER_F_OHP_MODE = 1 << 7,
    COVER_F_OHP_TRAY = 1 << 8,
    COVER_F_PER_PAGE = 1 << 9,
    COVER_F_PER_PAGE_LIST = 1 << 10,
    COVER_F_PI_FRONT = 1 << 11,
    COVER_F_PI_FRONT_TRAY = 1 << 12,
    COVER_F_PI_BACK = 1 << 13,
    COVER_F_PI_BACK_TRAY = 1 << 14,
};
DWORD CopyCoverDefaults(OEMDEV *oem, const OEMDEV *defaults);

enum FinishingDefaultField {
    FINISH_F_STAPLE = 1 << 0,
    FINISH_F_STAPLE_MODE = 1 << 1,
    FINISH_F_PUNCH = 1 << 2,
    FINISH_F_PUNCH_NUM = 1 << 3,
    FINISH_F_CENTER_STAPLE = 1 << 4,
    FINISH_F_CENTER_ERASE = 1 << 5,
    FINISH_F_FOLDING = 1 << 6,
    FINISH_F_FOLDING_MODE = 1 << 7,
    FINISH_F_TRIM = 1 << 8,
    FINISH_F_PAGE_LOOP = 1 << 9,
    FINISH_F_PAGE_LOOP_NUM = 1 << 10,
    FINISH_F_OUT_BIN = 1 << 11,
    FINISH_F_OUTPUT_MODE = 1 << 12,
    FINISH_F_PILE = 1 << 13,
    FINISH_F_TANDEM = 1 << 14,
    FINISH_F_PERFECT_BINDING = 1 << 15,
    FINISH_F_TAB_SHIFT = 1 << 16,
    FINISH_F_ARRANGEMENT = 1 << 17,
};
DWORD CopyFinishingDefaults(OEMDEV *oem, const OEMDEV *defaults);
