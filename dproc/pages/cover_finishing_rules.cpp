// The Cover Page's and the Finishing page's rules that need no window.
#include "cover_finishing_rules.h"

#include <string.h>
#include <initializer_list>
#include "devmode_merge.h"
#include "option_list.h"
#include "option_texts.h"

// Answers the questions two property pages ask of an OEMDEV record and a ModelInfo: whether a
// count is in range, whether one control follows or locks another, and which name, picture or row
// belongs to a value. It also copies default values back field by field. No state is kept between
// calls; changes go into the record, list or buffer the caller passes. A null record or model is
// answered with FALSE, zero or no change. The range test here includes both limits, and the count
// reset relies on it.
BOOL IsDivisionCountInRange(INT32 value, INT32 minimum, INT32 maximum) { return value >= minimum && value <= maximum; }

// Adds first and clamps afterwards: with limits 2..10, position 9 and delta 5 give 14, which is
// held at 10.
INT32 DivisionSpinValue(INT32 position, INT32 delta, INT32 minimum, INT32 maximum)
{
    // In 64 bits: a position and a delta near the ends of INT32 must not wrap.
    LONGLONG value = (LONGLONG)position + delta;
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    // The cast loses nothing, because after both tests the value lies within limits that are INT32
    // themselves.
    return (INT32)value;
}

BOOL ResetDivisionCount(OEMDEV *oem, const OEMDEV *defaults, INT32 minimum, INT32 maximum)
{
    // A count outside the range is left alone while bPageLoop is on; only a switched-off record is
    // reset.
    if (!oem || !defaults || oem->bPageLoop || IsDivisionCountInRange(oem->nPageLoopNum, minimum, maximum))
        return FALSE;
    // TRUE must mean a real change, so an equal default ends here. The default's own count is not
    // tested against the range.
    if (oem->nPageLoopNum == defaults->nPageLoopNum)
        return FALSE;
    oem->nPageLoopNum = defaults->nPageLoopNum;
    return TRUE;
}

BOOL IsBackTrayCoupled(const ModelInfo *model, const OEMDEV *oem)
{
    // bBackCover is not consulted: the coupling holds whether or not the back cover is on.
    return model && oem && model->BookletPrint && model->FCoverPrint && model->BCoverPrint &&
           oem->nDuplex == DUPLEX_BOOKLET_CODE && oem->bFrontCover;
}

BOOL IsPerPageSpoolLocked(const ModelInfo *model, BOOL remote, BOOL nt6, const DeviceOption *options)
{
    // Missing device options count as no EMF spooling, so the controls stay unlocked.
    return model && model->EMFSpool && remote && !nt6 && options && options->EMFSpool;
}

BOOL GetPerPageListName(InterSheetListRec *const lists[INTER_SHEET_LISTS], INT32 number, LPWSTR text, int cch)
{
    if (!lists || number < 1 || number > INTER_SHEET_LISTS || !text || cch <= 0)
        return FALSE;
    // Numbers start at 1 and slots at 0: list 3 is lists[2].
    const InterSheetListRec *list = lists[number - 1];
    if (!list)
        return FALSE;
    // The record is packed: the name is copied out before it is measured.
    WCHAR name[INTER_SHEET_NAME_CHARS];
    memcpy(name, list->InterSheetListName, sizeof name);
    // A name may fill the whole array; without this zero the copy below could read past its end.
    name[INTER_SHEET_NAME_CHARS - 1] = 0;
    if (!name[0])
        return FALSE;
    // Cuts to cch - 1 characters and terminates. The buffer is first written here, so each FALSE
    // exit leaves it as it was.
    lstrcpynW(text, name, cch);
    return TRUE;
}

void FoldingPicture(INT32 value, UINT *image, UINT *mask)
{
    // The pairs follow no formula (8 goes with 1006 and 999), so each row carries its value and is
    // searched for. Values 1 and 2 share one pair.
    static const struct {
        INT32 value;
        UINT image, mask;
    } kPictures[] = {{1, 1002, 1003}, {2, 1002, 1003}, {3, 988, 979},   {4, 990, 991},   {5, 992, 993},
                     {6, 994, 995},   {7, 1004, 1005}, {8, 1006, 999},  {9, 980, 981},   {10, 982, 983},
                     {11, 984, 985},  {12, 986, 987},  {13, 998, 989},  {14, 1000, 1001}, {15, 996, 997}};
    // Values without a row, such as 0 or 16, keep this pair.
    UINT i = 178, m = 180;
    for (const auto &p : kPictures)
        if (p.value == value) {
            i = p.image;
            m = p.mask;
            break;
        }
    if (image)
        *image = i;
    if (mask)
        *mask = m;
}

// Anything but 1 and 2 falls to row 0, so an unknown stored value still selects a row.
int OhpModeRow(INT32 value) { return value == 1 ? 1 : value == 2 ? 2 : 0; }

void ClearStaplePunchMarks(const ModelInfo *model)
{
    if (!model)
        return;
    // Both lists are walked with the size of FinishingEntry as the step and end at the first entry
    // whose keyword is empty. That terminator must exist, since no count limits the walk.
    for (OptionEntry *list : {model->StapleList, model->HolePunchList}) {
        if (!list)
            continue;
        // The entries are FinishingEntry records; the head is read and written at any alignment.
        for (BYTE *at = (BYTE *)list; at[offsetof(OptionEntry, szKeyword)]; at += sizeof(FinishingEntry)) {
            const DWORD none = 0;
            memcpy(at + offsetof(OptionEntry, dwMarked), &none, sizeof none);
        }
    }
}

// One copy step of Default: the field takes the default's value when it differs. Packed fields are
// assigned, never bound to references.
#define COPY_DEFAULT(field, bit)      \
    if (oem->field != d->field) {     \
        oem->field = d->field;        \
        changed |= (bit);             \
    }

// Equal fields add no bit: if only bOHP and nOHPTray differ, the result is 64 + 256 = 320. Zero
// therefore means either nothing to copy or a missing record.
DWORD CopyCoverDefaults(OEMDEV *oem, const OEMDEV *d)
{
    DWORD changed = 0;
    if (!oem || !d)
        return 0;
    // The macro uses the names oem, d and changed directly, so these must keep their names in both
    // copy functions.
    COPY_DEFAULT(bFrontCover, COVER_F_FRONT)
    COPY_DEFAULT(nFrontCoverMode, COVER_F_FRONT_MODE)
    COPY_DEFAULT(nFrontCoverTray, COVER_F_FRONT_TRAY)
    COPY_DEFAULT(bBackCover, COVER_F_BACK)
    COPY_DEFAULT(nBackCoverMode, COVER_F_BACK_MODE)
    COPY_DEFAULT(nBackCoverTray, COVER_F_BACK_TRAY)
    COPY_DEFAULT(bOHP, COVER_F_OHP)
    COPY_DEFAULT(nOHPMode, COVER_F_OHP_MODE)
    COPY_DEFAULT(nOHPTray, COVER_F_OHP_TRAY)
    COPY_DEFAULT(CoverMFP.bUsePerPageSet, COVER_F_PER_PAGE)
    COPY_DEFAULT(CoverMFP.nPerPageList, COVER_F_PER_PAGE_LIST)
    COPY_DEFAULT(CoverMFP.bPIFCover, COVER_F_PI_FRONT)
    COPY_DEFAULT(CoverMFP.nPIFCoverTray, COVER_F_PI_FRONT_TRAY)
    COPY_DEFAULT(CoverMFP.bPIBCover, COVER_F_PI_BACK)
    COPY_DEFAULT(CoverMFP.nPIBCoverTray, COVER_F_PI_BACK_TRAY)
    return changed;
}

// These bits come from FinishingDefaultField and overlap the cover page's: 1 is FINISH_F_STAPLE
// here and COVER_F_FRONT there. The two results must not be merged into one mask.
DWORD CopyFinishingDefaults(OEMDEV *oem, const OEMDEV *d)
{
    DWORD changed = 0;
    if (!oem || !d)
        return 0;
    COPY_DEFAULT(bStaple, FINISH_F_STAPLE)
    COPY_DEFAULT(nStapleMode, FINISH_F_STAPLE_MODE)
    COPY_DEFAULT(bPunch, FINISH_F_PUNCH)
    COPY_DEFAULT(nPunchNum, FINISH_F_PUNCH_NUM)
    COPY_DEFAULT(bCenterStapleFold, FINISH_F_CENTER_STAPLE)
    COPY_DEFAULT(bCenterErase, FINISH_F_CENTER_ERASE)
    COPY_DEFAULT(bFolding, FINISH_F_FOLDING)
    COPY_DEFAULT(nFoldingMode, FINISH_F_FOLDING_MODE)
    COPY_DEFAULT(bTrim, FINISH_F_TRIM)
    COPY_DEFAULT(bPageLoop, FINISH_F_PAGE_LOOP)
    COPY_DEFAULT(nPageLoopNum, FINISH_F_PAGE_LOOP_NUM)
    COPY_DEFAULT(nOutBin, FINISH_F_OUT_BIN)
    COPY_DEFAULT(nOutputMode, FINISH_F_OUTPUT_MODE)
    COPY_DEFAULT(bPileMode, FINISH_F_PILE)
    COPY_DEFAULT(bTandem, FINISH_F_TANDEM)
    COPY_DEFAULT(bPerfectBinding, FINISH_F_PERFECT_BINDING)
    COPY_DEFAULT(bTabImageShift, FINISH_F_TAB_SHIFT)
    COPY_DEFAULT(bPaperArrangement, FINISH_F_ARRANGEMENT)
    return changed;
}
