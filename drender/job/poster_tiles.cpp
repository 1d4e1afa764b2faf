// Poster tiles: the enlarged page stream run behind a page scale and origin, then a white
// even-odd mask around the tile's window.
#include "job/poster_tiles.h"

#include "pclxl/pclxl_page.h"
#include "pclxl/pclxl_session.h"
#include "device/pdev_graphics.h"
#include "job/sheet_layout.h"
#include "pclxl/xl_brush.h"
#include "pclxl/xl_path.h"

#define SCALE_ONE 1000000
#define ROP3_SOURCE 0xF0        // paint the brush over whatever is below
#define FILL_EVEN_ODD 1
#define FILL_NON_ZERO 0
#define COLOR_MODE_GRAY 1
#define POSTER_LINE_STYLE 2     // short dashes

namespace {

const BYTE kWhite[3] = {0xFF, 0xFF, 0xFF};
const BYTE kBlack[3] = {0, 0, 0};

// The tile's step on the enlarged page and the page's shifts there: divisors in hundredths
// (zoom) or in ten-thousandths (fit to paper) of the enlargement.
struct TileStep
{
    INT32 h, g;      // tile width and length on the page
    INT32 ox, oy;    // binding and image shift
};

TileStep ComputeTileStep(PDEV* pdev, DWORD pageIndex, INT32 n, INT32 width, INT32 length)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    INT32 bx = 0, by = 0, ix = 0, iy = 0;
    GetPageShiftOffsets(pdev, pageIndex, &bx, &by, &ix, &iy);
    TileStep t;
    if (!oem.bScaleAuto) {
        INT64 z = (INT64)oem.nScale * 100 / CalcFitScalePercent(pdev);
        INT64 m = z * n;
        if (m <= 0)
            m = 100 * (INT64)n;   // a zoom of 0 would divide by zero: taken as 100 %
        t.h = (INT32)(width * 100LL / m);
        t.g = (INT32)(length * 100LL / m);
        t.ox = (INT32)((ix + bx) * 100LL / m);
        t.oy = (INT32)((iy + by) * 100LL / m);
        return t;
    }
    INT32 fx = 0, fy = 0;
    CalcAutoFitScale(pdev, &fx, &fy);
    INT64 m = (INT64)(fx / 100) * n, my = (INT64)(fy / 100) * n;
    if (m <= 0)
        m = 10000LL * n;
    if (my <= 0)
        my = 10000LL * n;
    t.h = (INT32)(width * 10000LL / m);
    t.g = (INT32)(length * 10000LL / my);
    t.ox = (INT32)((ix + bx) * 10000LL / m);
    t.oy = (INT32)((iy + by) * 10000LL / m);
    return t;
}

SHORT Clamp16(INT64 v) { return (SHORT)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void SetOrigin(PDEV* pdev, INT64 x, INT64 y)
{
    pdev->job.page.sOriginX = Clamp16(x);
    pdev->job.page.sOriginY = Clamp16(y);
    XlSetPageOrigin(&pdev->sink, &pdev->job.page);
}

}  // namespace

INT32 PosterTilesPerSide(const OEMDEV* pOem)
{
    if (!pOem->bNup || pOem->nNup < 7 || pOem->nNup > 9)
        return 0;
    return pOem->nNup - 5;
}

DWORD PrintPosterTile(PDEV* pdev, DWORD pageIndex, LPCSTR pszStream, INT32 n, INT32 width, INT32 length,
                      INT32 column, INT32 row)
{
    XlSink* pSink = &pdev->sink;
    XlPushGS(pSink);
    TileStep t = ComputeTileStep(pdev, pageIndex, n, width, length);
    XlSetPageScale(pSink, n * SCALE_ONE, n * SCALE_ONE);
    SetOrigin(pdev, -(INT64)column * t.h, -(INT64)row * t.g);
    XlExecStream(pSink, pszStream);

    // Everything of the enlarged page outside the tile's window is painted white; no outline.
    XlGraphics gfx;
    PdevGraphics(pdev, &gfx);
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    XlSetColorSpace(&gfx, oem.nColorMode == COLOR_MODE_GRAY ? 1 : 2, NULL, 0);
    XlSetBrushSource(&gfx, kWhite, FALSE);
    XlSetPenSource(&gfx, NULL, TRUE);
    XlSetRop(&gfx, 0, ROP3_SOURCE);
    XlSetFillMode(&gfx, FILL_EVEN_ODD);
    XlNewPath(&gfx);
    XlRectanglePath(&gfx, 0, 0, Clamp16((INT64)n * t.h - 1), Clamp16((INT64)n * t.g - 1));
    INT64 left = (INT64)column * t.h - t.ox, top = (INT64)row * t.g - t.oy;
    XlRectanglePath(&gfx, Clamp16(left), Clamp16(top), Clamp16(left + t.h - 1), Clamp16(top + t.g - 1));
    XlPaintPath(&gfx);
    XlPopGS(pSink);
    return 1;
}

DWORD DrawPosterMarginLine(PDEV* pdev, INT32 x, INT32 y, INT32 width, INT32 length)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    if (!oem.nPosterMarginLine)
        return 1;
    XlSink* pSink = &pdev->sink;
    XlPushGS(pSink);
    XlSetPageDefaultCTM(pSink);
    SetOrigin(pdev, x, y);
    XlGraphics gfx;
    PdevGraphics(pdev, &gfx);
    XlSetColorSpace(&gfx, oem.nColorMode == COLOR_MODE_GRAY ? 1 : 2, NULL, 0);
    XlSetFillMode(&gfx, FILL_NON_ZERO);
    XlSetPenSource(&gfx, kBlack, FALSE);
    XlSetLineStyle(&gfx, POSTER_LINE_STYLE, NULL, 0);
    XlSetBrushSource(&gfx, NULL, TRUE);
    XlRectangle(&gfx, 0, 0, Clamp16((INT64)width - 1), Clamp16((INT64)length - 1));
    XlPaintPath(&gfx);
    XlPopGS(pSink);
    return 1;
}
