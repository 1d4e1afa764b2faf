// The setting dialogs' description limits by name (see setting_dialog_ranges.h).
#include "setting_dialog_ranges.h"

#include <string.h>
#include "finishing_lengths.h"
#include "length_ranges.h"
#include "option_texts.h"

namespace {

const struct {
    LPCSTR name;
    void (*limits)(INT32 *lo, INT32 *hi);
} kRanges[] = {
    {"DivideFinish", GetDivisionRange},
    {"NumberingStart", GetNumberingStartLimits},
};

}  // namespace

BOOL DialogSettingRange(LPCSTR name, INT32 *lo, INT32 *hi)
{
    // The lengths: the binding margins, image shifts, spine width and tab image shift.
    INT32 a = 0, b = 0;
    BOOL found = name && GetOptionRange(name, &a, &b);
    if (DialogLengthLimits(name, found, a, b, lo, hi))
        return TRUE;
    for (const auto &r : kRanges)
        if (name && !strcmp(r.name, name)) {
            r.limits(lo, hi);
            return TRUE;
        }
    return FALSE;
}
