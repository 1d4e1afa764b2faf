// The setting dialogs' description limits by name (see setting_dialog_ranges.h).
#include "setting_dialog_ranges.h"

#include <string.h>
#include "finishing_lengths.h"
#include "layout_dialog_rules.h"

namespace {

void BindShiftFront(INT32 *lo, INT32 *hi)
{
    NumericField f = BindShiftField(FALSE);
    *lo = f.nMin;
    *hi = f.nMax;
}

void BindShiftBack(INT32 *lo, INT32 *hi)
{
    NumericField f = BindShiftField(TRUE);
    *lo = f.nMin;
    *hi = f.nMax;
}

void ImgShiftFrontH(INT32 *lo, INT32 *hi) { ImgShiftLimits(IMG_SHIFT_FRONT_X, lo, hi); }
void ImgShiftFrontV(INT32 *lo, INT32 *hi) { ImgShiftLimits(IMG_SHIFT_FRONT_Y, lo, hi); }
void ImgShiftBackH(INT32 *lo, INT32 *hi) { ImgShiftLimits(IMG_SHIFT_BACK_X, lo, hi); }
void ImgShiftBackV(INT32 *lo, INT32 *hi) { ImgShiftLimits(IMG_SHIFT_BACK_Y, lo, hi); }

const struct {
    LPCSTR name;
    void (*limits)(INT32 *lo, INT32 *hi);
} kRanges[] = {
    {"BindShift_Front", BindShiftFront},
    {"BindShift_Back", BindShiftBack},
    {"ImgShiftMFP_FrontH", ImgShiftFrontH},
    {"ImgShiftMFP_FrontV", ImgShiftFrontV},
    {"ImgShiftMFP_BackH", ImgShiftBackH},
    {"ImgShiftMFP_BackV", ImgShiftBackV},
    {"DivideFinish", GetDivisionRange},
    {"NumberingStart", GetNumberingStartLimits},
};

}  // namespace

BOOL DialogSettingRange(LPCSTR name, INT32 *lo, INT32 *hi)
{
    for (const auto &r : kRanges)
        if (name && !strcmp(r.name, name)) {
            r.limits(lo, hi);
            return TRUE;
        }
    return FALSE;
}
