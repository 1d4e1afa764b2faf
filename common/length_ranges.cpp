// The length ranges of the setting dialogs (see length_ranges.h).
#include "length_ranges.h"

#include <string.h>
#include "option_list.h"

namespace {

// Each range with the factor that turns the description's numbers into the stored unit (the
// image shifts' ranges are given in millimetres) and the dialogs' limits without it.
struct LengthRange {
    LPCSTR name;
    INT32 scale, fallbackMin, fallbackMax;
};
const LengthRange kLengthRanges[] = {
    {"BindShift_Front", 1, 0, BIND_SHIFT_MAX_DEFAULT},
    {"BindShift_Back", 1, 0, BIND_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontH", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontV", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackH", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackV", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontI", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackI", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontO", 10, 0, IMG_SHIFT_OFFSET_MAX_DEFAULT},
    {"ImgShiftMFP_BackO", 10, 0, IMG_SHIFT_OFFSET_MAX_DEFAULT},
    {"PBSpinWidth", 1, SPINE_WIDTH_MIN_DEFAULT, SPINE_WIDTH_MAX_DEFAULT},
    {"TABImageShift", 1, TAB_SHIFT_MIN_DEFAULT, TAB_SHIFT_MAX_DEFAULT},
};
#define LENGTH_RANGES ARRAYSIZE(kLengthRanges)

const LengthRange *Find(LPCSTR name)
{
    for (const LengthRange &r : kLengthRanges)
        if (name && !strcmp(r.name, name))
            return &r;
    return NULL;
}

// What the renderer read: the description's limits, scaled, and whether it had them.
struct Loaded {
    BOOL found;
    INT32 minimum, maximum;
};
Loaded g_loaded[LENGTH_RANGES];

}  // namespace

BOOL DialogLengthLimits(LPCSTR name, BOOL found, INT32 minimum, INT32 maximum, INT32 *lo, INT32 *hi)
{
    const LengthRange *r = Find(name);
    if (!r)
        return FALSE;
    if (!found || (minimum == 0 && maximum == 0)) {
        minimum = r->fallbackMin;
        maximum = r->fallbackMax;
    }
    *lo = minimum;
    *hi = maximum;
    return TRUE;
}

BOOL FileLengthRange(PddFile *file, LPCSTR name, INT32 *lo, INT32 *hi)
{
    const LengthRange *r = Find(name);
    if (!r)
        return FALSE;
    INT32 v[3];   // maximum, minimum, default
    BOOL found = file && ReadRangeSection(file, r->name, v);
    return DialogLengthLimits(name, found, found ? v[1] * r->scale : 0, found ? v[0] * r->scale : 0, lo, hi);
}

void LoadDescriptionLengthRanges(PddFile *file)
{
    for (size_t i = 0; i < LENGTH_RANGES; i++) {
        INT32 v[3];   // maximum, minimum, default
        g_loaded[i] = Loaded{};
        if (file && ReadRangeSection(file, kLengthRanges[i].name, v))
            g_loaded[i] = Loaded{TRUE, v[1] * kLengthRanges[i].scale, v[0] * kLengthRanges[i].scale};
    }
}

BOOL DescriptionLengthRange(LPCSTR name, INT32 *lo, INT32 *hi)
{
    const LengthRange *r = Find(name);
    if (!r)
        return FALSE;
    const Loaded &l = g_loaded[r - kLengthRanges];
    return DialogLengthLimits(name, l.found, l.minimum, l.maximum, lo, hi);
}
