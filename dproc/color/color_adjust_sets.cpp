// The colour adjustment sets of the settings record.
#include "color_adjust_sets.h"

#include <string.h>
#include "setting_ranges.h"

namespace {

// `size` bytes copied from `from` to `to`; TRUE when they differed.
BOOL CopyChanged(void *to, const void *from, size_t size)
{
    // Equal bytes are left alone and reported as FALSE, so a Default that alters nothing makes the
    // page send no change notice.
    if (memcmp(to, from, size) == 0)
        return FALSE;
    memcpy(to, from, size);
    return TRUE;
}

}  // namespace

ColorAdjustBlock *ColorAdjSetFor(OEMDEV *oem, int matchSettings, int object)
{
    if (!oem)
        return NULL;
    // The mode decides before the object is looked at, so in all-objects mode any `object`, even
    // -1 for no selection, gives the common set.
    if (matchSettings == CADJ_ALL_OBJECTS)
        return &oem->ColorAdjustMFP.All;
    if (matchSettings != CADJ_PER_OBJECT)
        return NULL;
    if (object == CADJ_OBJECT_TEXT)
        return &oem->ColorAdjustMFP.EachText;
    if (object == CADJ_OBJECT_PHOTO)
        return &oem->ColorAdjustMFP.EachPhoto;
    return NULL;
}

ColorAdjustBlock *ColorAdjCurrentSet(OEMDEV *oem)
{
    return oem ? ColorAdjSetFor(oem, oem->ColorAdjustMFP.nMatchSettings, oem->ColorAdjustMFP.nMatchType) : NULL;
}

BOOL IsColorAdjFigureMode(const OEMDEV *oem, BOOL iccProfiles)
{
    return oem && !iccProfiles && oem->ColorAdjustMFP.nMatchSettings == CADJ_PER_OBJECT &&
           oem->ColorAdjustMFP.nMatchType == CADJ_OBJECT_FIGURE;
}

BOOL ParseColorAdjValue(LPCWSTR text, int *value)
{
    if (!text || !value)
        return FALSE;
    BOOL negative = text[0] == L'-';
    LPCWSTR digit = text + (negative ? 1 : 0);
    if (!*digit)
        return FALSE;
    int number = 0;
    for (; *digit; digit++) {
        if (*digit < L'0' || *digit > L'9')
            return FALSE;
        number = number * 10 + (*digit - L'0');
        // Testing after each digit keeps `number` from overflowing on long text: "12" gives 1,
        // then 12, which is above 9 and refused, while "007" passes as 7. *value is written on
        // success only.
        if (number > COLOR_ADJ_STEP_MAX)
            return FALSE;
    }
    *value = negative ? -number : number;
    return TRUE;
}

BOOL CopyColorAdjDefaults(OEMDEV *oem, const OEMDEV *defaults, WORD page, int selectedObject)
{
    if (!oem || !defaults)
        return FALSE;
    int mode = oem->ColorAdjustMFP.nMatchSettings;
    if (page == IDD_CADJ_EACH_ETC) {
        // The selection must be an object other than text and photo: -1 and the ids 0 and 1 are
        // refused, 2 (the figure) goes on.
        if (mode != CADJ_PER_OBJECT || selectedObject < 0 || selectedObject == CADJ_OBJECT_TEXT ||
            selectedObject == CADJ_OBJECT_PHOTO)
            return FALSE;
        return CopyChanged(&oem->ColorAdjustMFP.EachEtc, &defaults->ColorAdjustMFP.EachEtc,
                           sizeof oem->ColorAdjustMFP.EachEtc);
    }
    // Null for the figure or for no selection in per-object mode, which ends the call with nothing
    // changed.
    ColorAdjustBlock *set = ColorAdjSetFor(oem, mode, selectedObject);
    if (!set)
        return FALSE;
    // The same set of the default record, at the same place.
    const ColorAdjustBlock *from = (const ColorAdjustBlock *)((const BYTE *)defaults + ((BYTE *)set - (BYTE *)oem));
    // Just the fields of the page asked for are copied, so Default on page 148 leaves the match
    // and other settings of the same set as they are.
    switch (page) {
    case IDD_CADJ_MATCH:
        return CopyChanged(&set->Match, &from->Match, sizeof set->Match);
    case IDD_CADJ_BALANCE:
        return CopyChanged(&set->Balance, &from->Balance, sizeof set->Balance);
    case IDD_CADJ_OTHERS:
        return CopyChanged(&set->Others, &from->Others, sizeof set->Others);
    }
    return FALSE;
}
