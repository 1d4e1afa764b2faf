// The length ranges of the setting dialogs (see length_ranges.h).
#include "length_ranges.h"

#include <string.h>
#include "model_info.h"
#include "option_list.h"
#include "setting_ranges.h"

namespace {

// Every length range the setting dialogs read from the description: the factor that turns its
// numbers into the stored unit (the image shifts' ranges are given in millimetres) and the
// dialogs' limits without it. The one table of them: the dialogs, the imports, the print command
// and the renderer all read their limits here.
struct LengthRange {
    LPCSTR name;
    INT32 scale, fallbackMin, fallbackMax;
};
const LengthRange kLengthRanges[] = {
    {"BindShift_Front", 1, 0, BIND_SHIFT_MAX_DEFAULT},
    {"BindShift_Back", 1, 0, BIND_SHIFT_MAX_DEFAULT},
    // The image shift of the printers whose dialog sets only the distances.
    {"ImgShiftPrn_FrontH", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_FrontV", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_BackH", 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_BackV", 10, 0, IMG_SHIFT_MAX_DEFAULT},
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
    // The TAB Image Shift dialog's value field has a section of its own, read as the description
    // gives it; the dialog holds the value to "TABImageShift" (no limits of its own without it).
    {"TABImageShiftValue", 1, 0, 0},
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

namespace {

// The description's limits of a range, scaled.
BOOL ReadLengthRange(PddFile *file, const LengthRange &r, INT32 *minimum, INT32 *maximum)
{
    INT32 v[3];   // maximum, minimum, default
    if (!file || !ReadRangeSection(file, r.name, v))
        return FALSE;
    *minimum = v[1] * r.scale;
    *maximum = v[0] * r.scale;
    return TRUE;
}

}  // namespace

BOOL FileLengthRange(PddFile *file, LPCSTR name, INT32 *lo, INT32 *hi)
{
    const LengthRange *r = Find(name);
    if (!r)
        return FALSE;
    INT32 minimum = 0, maximum = 0;
    BOOL found = ReadLengthRange(file, *r, &minimum, &maximum);
    return DialogLengthLimits(name, found, minimum, maximum, lo, hi);
}

void LoadDescriptionLengthRanges(PddFile *file)
{
    for (size_t i = 0; i < LENGTH_RANGES; i++) {
        g_loaded[i] = Loaded{};
        g_loaded[i].found = ReadLengthRange(file, kLengthRanges[i], &g_loaded[i].minimum, &g_loaded[i].maximum);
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

BOOL LoadedLengthRange(LPCSTR name, INT32 *minimum, INT32 *maximum)
{
    const LengthRange *r = Find(name);
    if (!r)
        return FALSE;
    const Loaded &l = g_loaded[r - kLengthRanges];
    *minimum = l.found ? l.minimum : 0;
    *maximum = l.found ? l.maximum : 0;
    return TRUE;
}

INT32 LengthRangeScale(LPCSTR name)
{
    const LengthRange *r = Find(name);
    return r ? r->scale : 1;
}

void DivisionLimits(BOOL found, INT32 minimum, INT32 maximum, INT32 *lo, INT32 *hi)
{
    // A description without the range (or with one that holds no number) keeps the built-in one.
    if (!found || minimum > maximum || (minimum == 0 && maximum == 0)) {
        minimum = DIVISION_COUNT_MIN;
        maximum = DIVISION_COUNT_MAX;
    }
    *lo = minimum;
    *hi = maximum;
}

BOOL ModelDialogRange(PddFile *file, const ModelInfo *model, LPCSTR name, INT32 *lo, INT32 *hi)
{
    if (FileLengthRange(file, name, lo, hi))
        return TRUE;
    if (name && !strcmp(name, "DivideFinish")) {
        INT32 v[3];   // maximum, minimum, default
        BOOL found = file && ReadRangeSection(file, name, v);
        DivisionLimits(found, found ? v[1] : 0, found ? v[0] : 0, lo, hi);
        return TRUE;
    }
    if (name && !strcmp(name, "NumberingStart")) {
        *lo = model ? model->NmeStartNumberMin : NUMBERING_LO_DEFAULT;
        *hi = model ? model->NmeStartNumberMax : NUMBERING_HI_DEFAULT;
        return TRUE;
    }
    return FALSE;
}
