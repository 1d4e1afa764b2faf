// Duplex and binding consistency of a merged DEVMODE, against the process's model.
#include "devmode_merge.h"

#include "device_option_defs.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_geometry.h"
#include "settings_queries.h"

namespace {

// MergeDuplexBindingPos treats these ids as if N-up were off, so a poster job still gets a binding
// family.
#define NUP_POSTER_FIRST 7
#define NUP_POSTER_LAST 9

// Any value other than portrait counts as landscape, an unset 0 included.
inline bool IsPortrait(const DEVMODEW *dm) { return dm->dmOrientation == DMORIENT_PORTRAIT; }

// 2-up and 6-up turn the page on the sheet.
inline bool NupTurnsPage(INT n) { return n == 1 || n == 3; }

// Sets nBinding to `want` unless it already is one of `keep` (two codes); TRUE on a change.
BOOL KeepOrSet(OEMDEV *oem, INT keepA, INT keepB, INT want)
{
    // Either code of the pair is left alone, so a choice within the family survives: with 2 and 3
    // kept and 2 wanted, 3 stays 3 but 0 becomes 2.
    if (oem->nBinding == keepA || oem->nBinding == keepB)
        return FALSE;
    oem->nBinding = (BYTE)want;
    return TRUE;
}

// A caller with a single code to replace passes it twice. Other positions stay as they are.
BOOL Replace(OEMDEV *oem, INT from1, INT from2, INT to)
{
    if (oem->nBinding != from1 && oem->nBinding != from2)
        return FALSE;
    oem->nBinding = (BYTE)to;
    return TRUE;
}

// Short-edge family 6/7 for d 3: {N-up id, portrait} pairs that choose it.
bool ShortEdgeFamily(INT n, bool portrait)
{
    // Indexed without a check: n must be 0 to 5, which MergeDuplexBindingPos ensures beforehand.
    // Entries 1 and 3 are false because those layouts turn the page, so landscape chooses the
    // family there.
    static const bool kPortraitChooses[6] = {true, false, true, false, true, true};
    return kPortraitChooses[n] == portrait;
}

void MergePaperSize(OEMDEV &oem, const DEVMODEW &dm, const DeviceOption *devOption)
{
    // The user code goes on even when it is unchanged, because its width and length may differ
    // under the same code.
    if (dm.dmPaperSize == oem.nPaperSize && dm.dmPaperSize != PAPER_CODE_USER)
        return;
    const ModelInfo *model = g_pModelInfo;
    // Without a model e is NULL, so the return below also protects the later uses of model.
    const PaperSizeEntry *e =
        model ? (const PaperSizeEntry *)OptionListFindOwnId(model->PaperSizeList, dm.dmPaperSize) : NULL;
    if (!e)
        return;
    oem.nPaperSize = dm.dmPaperSize;
    SetListedPaperExtents(&oem, e);
    if (dm.dmPaperSize != PAPER_CODE_USER)
        return;
    // The user size comes from the application: kept within the model's limits, as the DEVMODE
    // services keep it.
    INT32 cx = dm.dmPaperWidth, cy = dm.dmPaperLength;
    // Limits count only when the maximum is positive and not below the minimum. With limits of 900
    // and 3,000, a width of 500 becomes 900 and one of 3,500 becomes 3,000.
    if (model->UserPaperWidthMax >= model->UserPaperWidthMin && model->UserPaperWidthMax > 0)
        cx = cx < model->UserPaperWidthMin ? model->UserPaperWidthMin
                                          : (cx > model->UserPaperWidthMax ? model->UserPaperWidthMax : cx);
    if (model->UserPaperLengthMax >= model->UserPaperLengthMin && model->UserPaperLengthMax > 0)
        cy = cy < model->UserPaperLengthMin ? model->UserPaperLengthMin
                                           : (cy > model->UserPaperLengthMax ? model->UserPaperLengthMax : cy);
    // The width a long paper may take is the chosen machine's.
    INT32 printable = devOption ? MachinePrintableWidth(devOption) : 0;
    if (model->CustomPaperType == 2 && printable > 0 && cx >= printable)
        cx = printable;
    oem.sizPaper.cx = (SHORT)cx;
    oem.sizPaper.cy = (SHORT)cy;
    // The user size the dialog keeps: a size of the application's own, in millimetres as it gives
    // it, whose inch twin follows it where the record is taken in.
    if (oem.sizInUserDefPaperMM.cx != cx || oem.sizInUserDefPaperMM.cy != cy) {
        // Reached only when the bounded size differs from the stored one; an equal size keeps the
        // user's unit and inch values.
        oem.sizInUserDefPaperMM.cx = (SHORT)cx;
        oem.sizInUserDefPaperMM.cy = (SHORT)cy;
        oem.byUnitInUserDefPaper = 0;
    }
}

void MergeResolution(OEMDEV &oem, const DEVMODEW &dm)
{
    const ModelInfo *model = g_pModelInfo;
    if (!model || !model->ResolutionList)
        return;
    const ResolutionEntry *list = (const ResolutionEntry *)model->ResolutionList;
    // The list ends at an empty keyword. Both directions must match the same row, and if several
    // do, the last one wins; without a match the record keeps its resolution.
    for (DWORD i = 0; list[i].head.szKeyword[0]; i++)
        if (list[i].nResoH == dm.dmPrintQuality && list[i].nResoV == dm.dmYResolution) {
            oem.nResoH = list[i].nResoH;
            oem.nResoV = list[i].nResoV;
            oem.nResoHV = list[i].nResoHV;
        }
}

}  // namespace

BOOL MergeBookletBindingPos(OEMDEV *oem, const DEVMODEW *incoming)
{
    if (oem->nBinding == BINDING_AUTO)
        return FALSE;
    bool turned;
    // For these layouts the page is not turned; ids 1 and 3 turn it, and other ids leave the
    // binding alone.
    if (!oem->bNup || oem->nNup == 2 || oem->nNup == 4 || oem->nNup == 5)
        turned = false;
    else if (oem->bNup == 1 && NupTurnsPage(oem->nNup))
        turned = true;
    else
        return FALSE;
    bool portrait = IsPortrait(incoming);
    // The page stands upright on the sheet when exactly one of the two holds. For a portrait
    // request with 2-up both are true, so a left or right binding becomes top.
    if (portrait != turned)
        return Replace(oem, BINDING_TOP, BINDING_TOP, BINDING_LEFT);
    return Replace(oem, BINDING_LEFT, BINDING_RIGHT, BINDING_TOP);
}

BOOL MergeDuplexFeedCode(OEMDEV *oem, const DEVMODEW *incoming)
{
    // Compared before the code is overwritten, so that the result still tells whether nDuplex
    // changed.
    BOOL changed = oem->nDuplex != DUPLEX_TWO_SIDED_CODE;
    oem->nDuplex = DUPLEX_TWO_SIDED_CODE;
    if (oem->nBinding != BINDING_AUTO)
        return changed;
    const ModelInfo *model = g_pModelInfo;
    INT paper = ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize);
    // The edge automatic binding would give, worked out from the record's orientation, while the
    // rules below use the incoming one.
    INT b = GetAutoBindingPosition(model, paper, GetEffectiveOrientation(model, oem->nOrientation, oem), oem);
    if (oem->bNup > 1 || (oem->bNup == 1 && (oem->nNup < 1 || oem->nNup > 5)))
        return changed;
    // Two turns cancel: bLayout with 2-up gives 2, which is even, just like no turn at all.
    INT turns = (oem->bLayout ? 1 : 0) + (oem->bNup == 1 && NupTurnsPage(oem->nNup) ? 1 : 0);
    bool even = turns % 2 == 0;
    // An odd number of turns swaps long and short edge, so the two duplex values trade places.
    bool ruleA = even ? incoming->dmDuplex == DMDUP_HORIZONTAL : incoming->dmDuplex == DMDUP_VERTICAL;
    bool ruleB = even ? incoming->dmDuplex == DMDUP_VERTICAL : incoming->dmDuplex == DMDUP_HORIZONTAL;
    bool portrait = IsPortrait(incoming);
    INT fix = 0;
    // For example, portrait without turns and DMDUP_HORIZONTAL asks for the short edge: if
    // automatic binding gives left, it is fixed to top. When the automatic edge already fits, fix
    // stays 0 and the binding stays automatic.
    if (ruleA)
        fix = portrait ? (b == BINDING_LEFT ? BINDING_TOP : 0) : (b == BINDING_TOP ? BINDING_LEFT : 0);
    else if (ruleB)
        fix = portrait ? (b == BINDING_TOP ? BINDING_LEFT : 0) : (b == BINDING_LEFT ? BINDING_TOP : 0);
    if (!fix)
        return changed;
    oem->nBinding = (BYTE)fix;
    return TRUE;
}

BOOL MergeDuplexBindingPos(OEMDEV *oem, INT d)
{
    INT n = 0;
    if (oem->bNup && !(oem->nNup >= NUP_POSTER_FIRST && oem->nNup <= NUP_POSTER_LAST))
        n = oem->nNup;
    bool portrait = oem->nOrientation == DMORIENT_PORTRAIT;
    // Id 6 and ids above 9 have no family, and the test also keeps the table index in range.
    if (n > 5)
        return FALSE;
    // Portrait with 2-up makes first false, so the pair 2/3 applies.
    if (d == 1 || d == 2) {
        // The long-edge families: 0/1 and 2/3, swapped when the page is turned on the sheet.
        bool first = portrait != NupTurnsPage(n);
        return first ? KeepOrSet(oem, 0, 1, 0) : KeepOrSet(oem, 2, 3, 2);
    }
    if (d == 3)
        return ShortEdgeFamily(n, portrait) ? KeepOrSet(oem, 6, 7, 6) : KeepOrSet(oem, 4, 5, 4);
    return FALSE;
}

BOOL DmDuplexFromDoubleSides(DEVMODEW *dm, const OEMDEV *oem)
{
    SHORT before = dm->dmDuplex;
    // Tested first, so a one-sided record stays simplex even with bMusenToji set. A code that fits
    // no branch leaves dmDuplex as it was.
    if (oem->nDuplex == DUPLEX_SIMPLEX_CODE)
        dm->dmDuplex = DMDUP_SIMPLEX;
    else if (oem->nDuplex == DUPLEX_BOOKLET_CODE || oem->bMusenToji)
        dm->dmDuplex = DMDUP_VERTICAL;
    else if (oem->nDuplex == DUPLEX_TWO_SIDED_CODE)
        dm->dmDuplex = IsDuplexLongEdge(g_pModelInfo, oem->nOrientation, oem) ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    return dm->dmDuplex != before;
}

BOOL DmDuplexFromSettings(DEVMODEW *dm, const OEMDEV *oem)
{
    const ModelInfo *model = g_pModelInfo;
    if (!(model && model->BindingEdge))
        return DmDuplexFromDoubleSides(dm, oem);
    // Unlike DmDuplexFromDoubleSides, this path ignores bMusenToji and turns an unknown code into
    // simplex.
    SHORT before = dm->dmDuplex;
    if (oem->nDuplex == DUPLEX_BOOKLET_CODE)
        dm->dmDuplex = DMDUP_VERTICAL;
    else if (oem->nDuplex == DUPLEX_TWO_SIDED_CODE)
        dm->dmDuplex = IsDuplexLongEdge(model, oem->nOrientation, oem) ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
    else
        dm->dmDuplex = DMDUP_SIMPLEX;
    return dm->dmDuplex != before;
}

// A count above the model's maximum prints the maximum, collated or not (one copy would be a
// plainly wrong job reported as printed); below one is refused before the job starts, and
// prints one copy should it come here.
void MergeCopiesRequest(OEMDEV *oem, const DEVMODEW *dm)
{
    const ModelInfo *model = g_pModelInfo;
    // Without a model or a stated maximum the limit is 1, so a request for 5 copies prints one.
    INT maximum = model && model->CopiesMax > 0 ? (INT)model->CopiesMax : 1;
    INT copies = dm->dmCopies < maximum ? dm->dmCopies : maximum;
    oem->nCopies = (WORD)(copies < 1 ? 1 : copies);
}

void MergeDuplexRequest(OEMDEV *oem, const DEVMODEW *dm)
{
    const ModelInfo *model = g_pModelInfo;
    bool twoSided = dm->dmDuplex == DMDUP_VERTICAL || dm->dmDuplex == DMDUP_HORIZONTAL;
    // Without a model a booklet counts as made by the device.
    bool bookletByDevice = oem->nDuplex == DUPLEX_BOOKLET_CODE && !(model && model->BookletPrint);
    bool adhesive = oem->bMusenToji && model && model->AdhesiveBind;
    if (bookletByDevice || adhesive) {
        if (!twoSided)
            oem->nDuplex = DUPLEX_SIMPLEX_CODE;
        else
            MergeBookletBindingPos(oem, dm);
        return;
    }
    // Here the model has BookletPrint, so the booklet stands even against a one-sided request.
    if (oem->nDuplex == DUPLEX_BOOKLET_CODE)
        return;
    oem->nDuplex = twoSided ? DUPLEX_TWO_SIDED_CODE : DUPLEX_SIMPLEX_CODE;
    // A one-sided request passes 1, which still brings nBinding into the long-edge family.
    if (model && model->BindingEdge)
        MergeDuplexBindingPos(oem, twoSided ? dm->dmDuplex : 1);
    else if (twoSided)
        MergeDuplexFeedCode(oem, dm);
}

void MergePublicFields(OEMDEV *oem, const DEVMODEW *dm, const DeviceOption *devOption)
{
    const ModelInfo *model = g_pModelInfo;
    // Orientation and paper go in before duplex, because the binding position is worked out from
    // the record's nOrientation and paper sizes.
    if ((dm->dmFields & DM_ORIENTATION) &&
        (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
        oem->nOrientation = (BYTE)dm->dmOrientation;
    if (dm->dmFields & DM_PAPERSIZE)
        MergePaperSize(*oem, *dm, devOption);
    if ((dm->dmFields & DM_MEDIATYPE) && model && OptionListFindOwnId(model->MediaTypeList, (INT32)dm->dmMediaType))
        oem->nMediaType = (SHORT)dm->dmMediaType;
    if (dm->dmFields & DM_COPIES)
        MergeCopiesRequest(oem, dm);
    if ((dm->dmFields & DM_DEFAULTSOURCE) && model && OptionListFindOwnId(model->InTrayList, dm->dmDefaultSource))
        oem->nDefaultSource = dm->dmDefaultSource;
    if (dm->dmFields & DM_DUPLEX)
        MergeDuplexRequest(oem, dm);
    // Either flag is enough to start the search, though both public values are then compared.
    if (dm->dmFields & (DM_PRINTQUALITY | DM_YRESOLUTION))
        MergeResolution(*oem, *dm);
}
