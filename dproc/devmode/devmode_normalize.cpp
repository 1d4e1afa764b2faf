// The normalisers of the settings record and dmDuplex from the record.
#include "devmode_normalize.h"

#include <string.h>

#include "devmode_merge.h"
#include "dialog_routines.h"
#include "model_info.h"
#include "option_list.h"
#include "printer_queries.h"
#include "setting_ranges.h"
#include "settings_queries.h"
#include "ui_utils.h"

namespace {

// Sets *field to `to` when it differs; TRUE on a change.
BOOL Set(BYTE *field, INT to)
{
    if (*field == (BYTE)to)
        return FALSE;
    *field = (BYTE)to;
    return TRUE;
}

// The staple or punch choice that replaces `*field` at the binding position in force.
BOOL ApplyPositionVariant(const OptionEntry *list, BYTE *field, const OEMDEV *oem)
{
    const ModelInfo *m = g_pModelInfo;
    if (!m || !list)
        return FALSE;
    INT position = GetBindingPosition(m, oem->nOrientation, oem);
    if (position < BINDING_LEFT || position > BINDING_TOP)
        return FALSE;
    const FinishingEntry *e = (const FinishingEntry *)OptionListFindId(list, sizeof(FinishingEntry), *field);
    if (!e)
        return FALSE;
    const PositionVariant &v = e->variants[position - BINDING_LEFT];
    if (!v.dwPresent)
        return FALSE;
    *field = (BYTE)v.dwVariantId;
    return TRUE;
}

}  // namespace

BOOL NormalizeBindingPos(OEMDEV *oem)
{
    const ModelInfo *m = g_pModelInfo;
    BYTE b = oem->nBinding;
    if (!m || !m->BindingEdge)
        return b < BINDING_AUTO || b > BINDING_TOP ? Set(&oem->nBinding, BINDING_AUTO) : FALSE;
    // The orientation of the N-up sheet picks the allowed positions: 0, 1, 6 and 7 for case 0, and
    // 2, 3, 4 and 5 for case 1.
    switch (GetNupSheetOrientation(oem)) {
    case 0:
        if (b >= 8)
            return Set(&oem->nBinding, 0);
        {
            // Allowed values stay and the others move by 2 to their partner: 2 becomes 0, 3
            // becomes 1, 4 becomes 6 and 5 becomes 7. The landscape table does the reverse, so
            // turning the sheet and back restores the choice.
            static const BYTE kPortrait[8] = {0, 1, 0, 1, 6, 7, 6, 7};
            return Set(&oem->nBinding, kPortrait[b]);
        }
    case 1:
        if (b >= 8)
            return Set(&oem->nBinding, 2);
        {
            static const BYTE kLandscape[8] = {2, 3, 2, 3, 4, 5, 4, 5};
            return Set(&oem->nBinding, kLandscape[b]);
        }
    default: return FALSE;
    }
}

BOOL NormalizeNupStyle(OEMDEV *oem)
{
    BYTE s = oem->nPageLayout;
    // Each layout class has its own page orders: 0 and 1, 2 and 3, or 4 to 7. Between the first
    // two classes the second choice carries over, so 3 becomes 1 in class 0 and 1 becomes 3 in
    // class 1; anything else falls to the first order of the class.
    switch (GetNupLayoutClass(oem)) {
    case 0: return s <= 1 ? FALSE : Set(&oem->nPageLayout, s == 3 ? 1 : 0);
    case 1: return s == 2 || s == 3 ? FALSE : Set(&oem->nPageLayout, s == 1 ? 3 : 2);
    case 2: return s >= 4 && s <= 7 ? FALSE : Set(&oem->nPageLayout, 4);
    default: return FALSE;
    }
}

BOOL NormalizeBookletBinding(OEMDEV *oem)
{
    BYTE o = oem->nBookletOrder;
    bool portrait = oem->nOrientation == ORIENT_PORTRAIT;
    // An order out of range gets the first one for the orientation, 1 or 3; one that belongs to
    // the other orientation moves by 2, so 3 turns into 1 in portrait and 2 into 4 in landscape.
    if (o < BOOKLET_ORDER_FIRST || o > BOOKLET_ORDER_LAST)
        return Set(&oem->nBookletOrder, portrait ? 1 : 3);
    if (portrait && o >= 3)
        return Set(&oem->nBookletOrder, o - 2);
    if (!portrait && o <= 2)
        return Set(&oem->nBookletOrder, o + 2);
    return FALSE;
}

BOOL NormalizeCombination(OEMDEV *oem)
{
    BYTE mode = oem->nLayoutMode;
    // The effective orientation counts here, not nOrientation itself. Modes 2 and 3 pair with 4
    // and 5: portrait turns 2 into 4, otherwise 4 turns into 2, and the remaining modes stay.
    if (GetEffectiveOrientation(g_pModelInfo, oem->nOrientation, oem) == ORIENT_PORTRAIT)
        return mode == 2 || mode == 3 ? Set(&oem->nLayoutMode, mode + 2) : FALSE;
    return mode == 4 || mode == 5 ? Set(&oem->nLayoutMode, mode - 2) : FALSE;
}

BOOL NormalizePunchPos(OEMDEV *oem)
{
    // NormalizeOEMDevCopy does not run this step; a caller that wants the punch variant asks for
    // it itself.
    return ApplyPositionVariant(g_pModelInfo ? g_pModelInfo->HolePunchList : NULL, &oem->nPunchNum, oem);
}

BOOL NormalizeStapleVariant(OEMDEV *oem)
{
    return ApplyPositionVariant(g_pModelInfo ? g_pModelInfo->StapleList : NULL, &oem->nStapleMode, oem);
}

BOOL NormalizeSheetBindingPos(PageContext *context)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    return oem && g_pModelInfo && g_pModelInfo->BindingEdge ? NormalizeBindingPos(oem) : FALSE;
}

BOOL NormalizeStaplePos(PageContext *context)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    return oem ? NormalizeStapleVariant(oem) : FALSE;
}

BOOL NormalizeOEMDevCopy(PageContext *context, OEMDEV *record)
{
    OEMDEV *work = GetOEMDevPtr(context);
    if (!work || !record)
        return FALSE;
    // The context normalisers reach just the sheet's own record, so another record borrows its
    // place: save, copy in, normalise, copy back, restore. An early return between the copy in and
    // the restore would leave the foreign settings in the sheet.
    OEMDEV *saved = NULL;
    if (record != work) {
        saved = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
        if (!saved) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        memcpy(saved, work, sizeof *saved);
        memcpy(work, record, sizeof *work);
    }
    // The plug-in host's N-up and booklet resets have nothing to do under this system's core.
    BOOL changed = NormalizeSheetBindingPos(context);
    // |= runs each step whatever the earlier ones returned; || would stop at the first change. The
    // binding position is settled before the staple variant, which depends on the position in
    // force.
    changed |= NormalizeNupStyle(work);
    changed |= NormalizeStaplePos(context);
    changed |= NormalizeBookletBinding(work);
    changed |= NormalizeCombination(work);
    // This change does not count in the return value.
    if (IsMonoDriver(GetPrinterHandle(context), NULL))
        work->nColorMode = 1;
    if (saved) {
        memcpy(record, work, sizeof *record);
        memcpy(work, saved, sizeof *work);
        LocalFree(saved);
    }
    return changed;
}

BOOL UpdateDmDuplex(DEVMODEW *dm, const OEMDEV *oem, BOOL excel, const OEMDEV *defaults)
{
    const ModelInfo *m = g_pModelInfo;
    SHORT before = dm->dmDuplex;
    // For Excel the default record decides, not the document's; there bMusenToji also gives
    // DMDUP_VERTICAL, even for a one-sided record.
    if (excel && defaults) {
        BYTE t = defaults->nDuplex;
        if (t == DUPLEX_TWO_SIDED_CODE && IsDuplexLongEdge(m, defaults->nOrientation, defaults))
            dm->dmDuplex = DMDUP_VERTICAL;
        else if (t == DUPLEX_BOOKLET_CODE || defaults->bMusenToji)
            dm->dmDuplex = DMDUP_VERTICAL;
        else
            dm->dmDuplex = t == DUPLEX_TWO_SIDED_CODE ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
    } else if (!m || !m->BindingEdge) {
        return DmDuplexFromDoubleSides(dm, oem);
    } else if (oem->nDuplex == DUPLEX_TWO_SIDED_CODE) {
        dm->dmDuplex = IsDuplexLongEdge(m, oem->nOrientation, oem) ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    } else {
        dm->dmDuplex = oem->nDuplex == DUPLEX_BOOKLET_CODE ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
    }
    return dm->dmDuplex != before;
}
