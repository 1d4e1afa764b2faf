// The setting dialogs' ranges (see length_ranges.h).
#include "length_ranges.h"

#include <string.h>
#include "model_info.h"
#include "option_list.h"
#include "setting_ranges.h"

namespace {

// How a range's limits are found without the description's.
enum RangeKind : BYTE {
    RK_LENGTH,     // a length: the dialogs' own limits when the description gives none (or both 0)
    RK_COUNT,      // a count: the built-in limits also when the description's are reversed
    RK_NUMBERING,  // the model's own limits (the description's "NME_StartNumber")
    RK_OPTIONAL,   // the description's limits, or none
};

// Every range the setting dialogs read from the description: the factor that turns its numbers
// into the stored unit (the image shifts' ranges are given in millimetres) and the dialogs'
// limits without it. The one table of them.
struct DialogRangeDef {
    LPCSTR name;
    RangeKind kind;
    INT32 scale, fallbackMin, fallbackMax;
};
const DialogRangeDef kRanges[] = {
    {"BindShift_Front", RK_LENGTH, 1, 0, BIND_SHIFT_MAX_DEFAULT},
    {"BindShift_Back", RK_LENGTH, 1, 0, BIND_SHIFT_MAX_DEFAULT},
    // The image shift of the printers whose dialog sets only the distances.
    {"ImgShiftPrn_FrontH", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_FrontV", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_BackH", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftPrn_BackV", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontH", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontV", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackH", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackV", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontI", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_BackI", RK_LENGTH, 10, 0, IMG_SHIFT_MAX_DEFAULT},
    {"ImgShiftMFP_FrontO", RK_LENGTH, 10, 0, IMG_SHIFT_OFFSET_MAX_DEFAULT},
    {"ImgShiftMFP_BackO", RK_LENGTH, 10, 0, IMG_SHIFT_OFFSET_MAX_DEFAULT},
    {"PBSpinWidth", RK_LENGTH, 1, SPINE_WIDTH_MIN_DEFAULT, SPINE_WIDTH_MAX_DEFAULT},
    {"TABImageShift", RK_LENGTH, 1, TAB_SHIFT_MIN_DEFAULT, TAB_SHIFT_MAX_DEFAULT},
    // The TAB Image Shift dialog's value field has a section of its own, read as the description
    // gives it; the dialog holds the value to "TABImageShift" (no limits of its own without it).
    {"TABImageShiftValue", RK_LENGTH, 1, 0, 0},
    {"DivideFinish", RK_COUNT, 1, DIVISION_COUNT_MIN, DIVISION_COUNT_MAX},
    {"NumberingStart", RK_NUMBERING, 1, NUMBERING_LO_DEFAULT, NUMBERING_HI_DEFAULT},
    // The post-inserter's cover pages: no dialog of the driver sets them; the description's range
    // is what its constraint rules and the printer take.
    {"PIFInsertPage", RK_OPTIONAL, 1, 0, 0},
    {"PIBInsertPage", RK_OPTIONAL, 1, 0, 0},
};
#define RANGE_COUNT ARRAYSIZE(kRanges)

const DialogRangeDef *Find(LPCSTR name)
{
    for (const DialogRangeDef &r : kRanges)
        if (name && !strcmp(r.name, name))
            return &r;
    return NULL;
}

// What the process read: the description's limits, scaled, and whether it had them.
struct Loaded {
    BOOL found;
    INT32 minimum, maximum;
};
Loaded g_loaded[RANGE_COUNT];

}  // namespace

void LoadDialogRanges(PddFile *file, const ModelInfo *model)
{
    for (size_t i = 0; i < RANGE_COUNT; i++) {
        const DialogRangeDef &r = kRanges[i];
        Loaded &l = g_loaded[i];
        l = Loaded{};
        if (r.kind == RK_NUMBERING) {
            l.found = model != NULL;
            l.minimum = model ? model->NmeStartNumberMin : 0;
            l.maximum = model ? model->NmeStartNumberMax : 0;
            continue;
        }
        INT32 v[3];   // maximum, minimum, default
        if (file && ReadRangeSection(file, r.name, v)) {
            l.found = TRUE;
            l.minimum = v[1] * r.scale;
            l.maximum = v[0] * r.scale;
        }
    }
}

BOOL DialogRange(LPCSTR name, INT32 *lo, INT32 *hi)
{
    const DialogRangeDef *r = Find(name);
    if (!r || !lo || !hi)
        return FALSE;
    const Loaded &l = g_loaded[r - kRanges];
    INT32 minimum = l.minimum, maximum = l.maximum;
    switch (r->kind) {
    case RK_LENGTH:
        if (!l.found || (minimum == 0 && maximum == 0)) {
            minimum = r->fallbackMin;
            maximum = r->fallbackMax;
        }
        break;
    case RK_COUNT:
        // A description without the range (or with one that holds no number) keeps the built-in one.
        if (!l.found || minimum > maximum || (minimum == 0 && maximum == 0)) {
            minimum = r->fallbackMin;
            maximum = r->fallbackMax;
        }
        break;
    case RK_NUMBERING:
        if (!l.found) {
            minimum = r->fallbackMin;
            maximum = r->fallbackMax;
        }
        break;
    case RK_OPTIONAL:
        if (!l.found || minimum > maximum || (minimum == 0 && maximum == 0))
            return FALSE;
        break;
    }
    *lo = minimum;
    *hi = maximum;
    return TRUE;
}

BOOL LoadedLengthRange(LPCSTR name, INT32 *minimum, INT32 *maximum)
{
    const DialogRangeDef *r = Find(name);
    if (!r || r->kind != RK_LENGTH)
        return FALSE;
    const Loaded &l = g_loaded[r - kRanges];
    *minimum = l.found ? l.minimum : 0;
    *maximum = l.found ? l.maximum : 0;
    return TRUE;
}

INT32 LengthRangeScale(LPCSTR name)
{
    const DialogRangeDef *r = Find(name);
    return r ? r->scale : 1;
}
