// Clip operators: rectangles, the current path, the clip to the page and the intersection
// with the logical page of N-up, booklet and zoomed output.
#include "pclxl/xl_clip.h"

#include "pclxl/pclxl_encode.h"
#include "pclxl/xl_path.h"

// Writes PCL XL clip operators to the sink and tracks in the shared cache, through dwClipIsPage,
// whether the printer's clip is already the page. XlClipToPage sends nothing while that flag is
// set; otherwise it picks the N-up or booklet area, the zoomed area or the plain page, and sets
// the flag. XlSetClipToArea and XlSetClipReplace clear the flag and then cut the new clip down
// through XlClipToLogicalPage. The rectangle and intersect operators leave the flag alone, so a
// caller that narrows the clip with them has to clear it.
void ReleaseClipPathCache(XlGraphics* pGfx)
{
    ReleaseClipPathRecord(&pGfx->pCache->clipPath);
}

// Sends the bare operator: XlSetClip clears dwClipIsPage and adds the logical page intersection
// itself after this call.
void XlSetClipRectangle(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqSInt16Box(&seq, left, top, right, bottom);
    XlSeqAttr(&seq, xlaBoundingBox);
    XlSeqUByte(&seq, eInterior);
    XlSeqAttr(&seq, xlaClipRegion);
    XlSeqOp(&seq, xloSetClipRectangle);
}

// The operator works on the current path, so the path must have been written before this is
// called.
static void WriteClipRegionOp(XlSink* pSink, XlOperator op)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUByte(&seq, eInterior);
    XlSeqAttr(&seq, xlaClipRegion);
    XlSeqOp(&seq, op);
}

void XlSetClipToArea(XlGraphics* pGfx, WORD width, WORD length)
{
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqUInt16Box(&seq, 0, 0, width, length);
    XlSeqAttr(&seq, xlaBoundingBox);
    XlSeqUByte(&seq, eInterior);
    XlSeqAttr(&seq, xlaClipRegion);
    XlSeqOp(&seq, xloSetClipRectangle);
    // Cleared because an area is not taken for the page; XlClipToPage sets the flag again after
    // its own call.
    pGfx->pCache->dwClipIsPage = 0;
    XlClipToLogicalPage(pGfx);
}

void XlSetClipReplace(XlGraphics* pGfx)
{
    WriteClipRegionOp(pGfx->pSink, xloSetClipReplace);
    pGfx->pCache->dwClipIsPage = 0;
    XlClipToLogicalPage(pGfx);
}

void XlSetClipIntersect(XlGraphics* pGfx)
{
    WriteClipRegionOp(pGfx->pSink, xloSetClipIntersect);
}

// ---- page sizes

void GetLogicalPageSize(const XlPageClip* pPage, LONG* pWidth, LONG* pLength)
{
    const PageGeometry& p = pPage->page;
    // The right and bottom margins are what the printable area and the left or top margin leave
    // over.
    LONG right = p.nPageWidthDots - p.nPrintableWidthDots - p.nLeftMarginDots;
    LONG bottom = p.nPageLengthDots - p.nPrintableLengthDots - p.nTopMarginDots;
    // The larger margin is taken off both sides, which keeps the area centred: a page of 5000 dots
    // with margins 120 and 80 gives 5000 - 2 * 120 = 4760.
    LONG w = p.nPageWidthDots - 2 * (p.nLeftMarginDots > right ? p.nLeftMarginDots : right);
    LONG l = p.nPageLengthDots - 2 * (p.nTopMarginDots > bottom ? p.nTopMarginDots : bottom);
    // 2-up, 6-up and booklets turn the cell across the sheet.
    BOOL fSwap = pPage->nupMode == 1 || pPage->nupMode == 3 || pPage->fDriverBooklet;
    *pWidth = fSwap ? l : w;
    *pLength = fSwap ? w : l;
}

void GetZoomedClipSize(const XlPageClip* pPage, LONG* pWidth, LONG* pLength)
{
    const PageGeometry& d = pPage->docPaper;
    const PageGeometry& p = pPage->page;
    LONG s = pPage->nScale;
    *pWidth = p.nPrintableWidthDots;
    *pLength = p.nPrintableLengthDots;
    // A page without a printable area or a zoom of nothing has nothing to scale by.
    if (p.nPrintableWidthDots <= 0 || p.nPrintableLengthDots <= 0 || p.nPrintableWidth <= 0 ||
        p.nPrintableLength <= 0 || s <= 0)
        return;
    // Ratio of document paper to page in millionths, worked out in steps of 100: 2400 over 4800
    // dots gives 500000. The smaller of both directions is used, so that the scaled page fits in
    // each.
    INT64 fw = (INT64)d.nPrintableWidthDots * 10000 / p.nPrintableWidthDots * 100;
    INT64 fl = (INT64)d.nPrintableLengthDots * 10000 / p.nPrintableLengthDots * 100;
    INT64 f = fw < fl ? fw : fl;
    // The same ratio as a rounded percentage, from the sizes not in dots: 2100 over 2970 gives 71.
    INT64 pw = ((INT64)d.nPrintableWidth * 100 + p.nPrintableWidth / 2) / p.nPrintableWidth;
    INT64 pl = ((INT64)d.nPrintableLength * 100 + p.nPrintableLength / 2) / p.nPrintableLength;
    BOOL fBookletAllowed = !pPage->fBookletJob || pPage->fModelBooklet;
    // The full printable size stands unless the zoom is larger than the fit, as only then does
    // part of the page fall off the paper.
    if (pPage->fScaleAuto || (pw < pl ? pw : pl) >= s || !fBookletAllowed)
        return;
    // The page scaled to fit, then divided by the zoom: 4800 dots at ratio 500000 give 2400, and a
    // zoom of 80 percent makes that 3000.
    WORD w16 = (WORD)(f / 100 * p.nPrintableWidthDots / 10000);
    WORD l16 = (WORD)(f / 100 * p.nPrintableLengthDots / 10000);
    *pWidth = (LONG)((INT64)w16 * 10000 / (s * 100));
    *pLength = (LONG)((INT64)l16 * 10000 / (s * 100));
}

// The logical page of N-up or a driver booklet, at the job's zoom unless it scales itself.
static void NupAreaSize(const XlPageClip* pPage, LONG* pWidth, LONG* pLength)
{
    GetLogicalPageSize(pPage, pWidth, pLength);
    if (pPage->fScaleAuto || pPage->nFitScalePercent <= 0)
        return;
    // Zoom relative to the fitting zoom, in percent: 100 against a fit of 50 gives 200, which
    // halves the area below.
    LONG r = pPage->nScale * 100 / pPage->nFitScalePercent;
    if (r <= 0)
        return;  // no zoom to divide by: the cell as it is
    *pWidth = *pWidth * 100 / r;
    *pLength = *pLength * 100 / r;
}

static BOOL IsNupOrBooklet(const XlPageClip* pPage)
{
    return pPage->nupMode != 0 || pPage->fDriverBooklet;
}

// Width and length are compared in place, so the same paper turned by 90 degrees counts as
// different.
static BOOL OutPaperDiffers(const XlPageClip* pPage)
{
    return pPage->nOutPaperWidth != pPage->page.nPageWidth ||
           pPage->nOutPaperLength != pPage->page.nPageLength;
}

void XlClipToPage(XlGraphics* pGfx)
{
    GraphicsStateCache* pCache = pGfx->pCache;
    // Tested against zero because the page reset stores 0xFFFF here and this function stores 1.
    if (pCache->dwClipIsPage != 0)
        return;
    const XlPageClip* pPage = pGfx->pPageClip;
    LONG w = 0, l = 0;
    if (pPage != nullptr && IsNupOrBooklet(pPage))
    {
        NupAreaSize(pPage, &w, &l);
        XlSetClipToArea(pGfx, (WORD)w, (WORD)l);
    }
    else if (pPage != nullptr &&
             ((!pPage->fOutputSizeAsPaper && OutPaperDiffers(pPage)) || pPage->fPoster))
    {
        // A poster comes here even when the output size is the same as the paper.
        GetZoomedClipSize(pPage, &w, &l);
        XlSetClipToArea(pGfx, (WORD)w, (WORD)l);
    }
    else
        XlWriteOperator(pGfx->pSink, xloSetClipToPage);
    // Must come last: XlSetClipToArea clears the flag, and setting it earlier would make the next
    // call send the clip again.
    pCache->dwClipIsPage = 1;
}

void XlClipToLogicalPage(XlGraphics* pGfx)
{
    const XlPageClip* pPage = pGfx->pPageClip;
    if (pPage == nullptr)
        return;
    LONG w = 0, l = 0;
    if (IsNupOrBooklet(pPage))
        NupAreaSize(pPage, &w, &l);
    else if (pPage->fOutputSizeAsPaper || !OutPaperDiffers(pPage))
        return;
    else
        GetZoomedClipSize(pPage, &w, &l);
    // SetClipIntersect takes the current path, so the rectangle has to be written first.
    XlRectanglePathUBox(pGfx, 0, 0, (WORD)w, (WORD)l);
    XlSetClipIntersect(pGfx);
}
