// The conduct every graphics hook shares (the PDEV check, the fallbacks to the engine for a
// device state that is not ours, the gate in front of every drawing call) and the drawing
// hooks: blits, stretches, copies, gradients, paths, lines, area fills and brush realization,
// each decided here and sent through the PCL XL writers.
#include "hooks/hooks.h"

#include <string.h>
#include "device/pdev.h"
#include "hooks/hook_images.h"
#include "device/pdev_graphics.h"
#include "hooks/realize_brush.h"
#include "pclxl/xl_brush.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_engine_path.h"
#include "pclxl/xl_path.h"
#include "raster/xl_raster.h"

using namespace hookutil;

namespace {

// Every drawing call marks the page; it ends here, drawing nothing, outside an active band or
// while output is being discarded.
bool DrawingGated(PDEV *pdev)
{
    pdev->dwPageDrawn = 1;
    const BandState &band = pdev->band;
    bool active = band.iCurrent >= 0 && band.iCurrent < band.cBands && (band.aBands[band.iCurrent].fActive & 1);
    return !active || pdev->job.dwDiscardOutput;
}

#define WHITE_RGB 0xFFFFFF

// Drawing operations the device state handles itself (PdevDevicePart::flDrawHooks).
#define DRAWS_BLITS 0x10000
#define DRAWS_LINES 0x20000
#define DRAWS_PATHS 0x40000

// The ROP3 of a GDI mix: its foreground (low byte) binary raster operation.
BYTE RopOfMix(MIX mix)
{
    return (BYTE)((MixToRop3(mix & 0xFF) >> 16) & 0xFF);
}

SHORT ToShort(LONG v)
{
    return (SHORT)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

void Rectangle(XlGraphics *pGfx, const RECTL &rc)
{
    XlRectangle(pGfx, ToShort(rc.left), ToShort(rc.top), ToShort(rc.right), ToShort(rc.bottom));
}

// How a path, line or area hook goes on after the start they share.
enum HookStart { HOOK_DRAW, HOOK_DONE, HOOK_REFUSED, HOOK_NOT_HANDLED };

// The start of the path, line and area hooks: our device state (else refused), the gate (done,
// nothing drawn), the drawing operation among those the state handles (capability 0: always),
// and the clip in place (refused when it cannot be set). On HOOK_DRAW *pGfx is the writers'
// view of the state.
HookStart StartDrawing(PDEV *pdev, DWORD capability, CLIPOBJ *pco, XlGraphics *pGfx)
{
    if (!pdev)
        return HOOK_REFUSED;
    if (DrawingGated(pdev))
        return HOOK_DONE;
    if (capability && !(pdev->device.flDrawHooks & capability))
        return HOOK_NOT_HANDLED;
    PdevGraphics(pdev, pGfx);
    return XlSetClip(pGfx, pco) ? HOOK_DRAW : HOOK_REFUSED;
}

// The paint of an area fill: the brush (black print applies), the ROP of the mix, no pen.
void SetFillPaint(PDEV *pdev, XlGraphics *pGfx, BRUSHOBJ *pbo, MIX mix)
{
    EnsureBrushRealized(pdev, pbo);
    XlSetBrush(pGfx, pbo, 0, TRUE);
    XlSetRop(pGfx, 0, RopOfMix(mix));
    XlSetPen(pGfx, NULL, NULL, NULL, FALSE);
}

// The path of a stroke or fill after its paint state: NewPath, the path, PaintPath.
BOOL PaintEnginePath(XlGraphics *pGfx, PATHOBJ *ppo)
{
    XlNewPath(pGfx);
    XlWritePath(pGfx, ppo, XL_PATH_DRAW);
    XlPaintPath(pGfx);
    return TRUE;
}

// Each rectangle of a clip region, one per enumeration call.
void FillClipRectangles(XlGraphics *pGfx, CLIPOBJ *pco)
{
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
    BOOL more;
    do {
        ENUMRECTS er = {};
        more = CLIPOBJ_bEnum(pco, sizeof er, (ULONG *)&er);
        if (er.c > 0)
            Rectangle(pGfx, er.arcl[0]);
    } while (more);
}

// The background fill an old presentation program sends as a page's first drawing call, which
// the job asks to leave out: a solid white (or black, inverted) fill, or whiteness.
bool IsPresentationBackground(PDEV *pdev, BRUSHOBJ *pbo, ROP4 rop4)
{
    const OEMDEV &oem = pdev->dmBlock.dm.oem;
    if (!oem.bPPTRmvWhiteBkg || !pbo || pbo->iSolidColor == 0xFFFFFFFF)
        return false;
    WCHAR host[16];
    memcpy(host, oem.szHostProgram, 15 * sizeof(WCHAR));
    host[15] = 0;
    DWORD version = oem.dwHostVersion;
    if (lstrcmpiW(host, L"POWERPNT.EXE") != 0 || version >= 12)
        return false;
    BYTE rop3 = (BYTE)(rop4 & 0xFF);
    ULONG color = pbo->iSolidColor;
    return (rop3 == 0xF0 && color == WHITE_RGB) || (rop3 == 0x0F && color == 0) || rop3 == 0xFF;
}

}  // namespace

PDEV *hookutil::PdevOf(DHPDEV dhpdev) { return IsValidPdev(dhpdev) ? (PDEV *)dhpdev : NULL; }

BOOL IsValidPdev(const void *pdev)
{
    if (!pdev)
        return FALSE;
    const BYTE *p = (const BYTE *)pdev;
    WORD head, tail;
    DWORD size;
    memcpy(&head, p + offsetof(PDEV, wSignature), sizeof head);
    if (head != PDEV_SIGNATURE)
        return FALSE;
    memcpy(&size, p + offsetof(PDEV, dwSize), sizeof size);
    if (size != PDEV_SIZE)
        return FALSE;
    memcpy(&tail, p + offsetof(PDEV, wSignature2), sizeof tail);
    return tail == PDEV_SIGNATURE;
}

namespace drvhook {

VOID APIENTRY DrvDisableDriver(VOID) {}

BOOL APIENTRY DrvBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                        RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
                        ROP4 rop4)
{
    PDEV *pdev = PdevOf(psoTrg);
    if (!pdev)
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    if (!pdev->dwPageDrawn) {
        pdev->dwPageDrawn = 1;
        if (IsPresentationBackground(pdev, pbo, rop4))
            return TRUE;
    }
    if (DrawingGated(pdev))
        return TRUE;
    if (!(pdev->device.flDrawHooks & DRAWS_BLITS))
        return FALSE;
    return XlBitBlt(pdev, psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4) != 0;
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                            COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                            POINTL *pptlMask, ULONG iMode)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             iMode);
    if (DrawingGated(pdev))
        return TRUE;
    if (!(pdev->device.flStretchHooks & HOOK_STRETCHBLT))
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, EngineColorAdjustment(pdev, pca), pptlHTOrg,
                             prclDest, prclSrc, pptlMask, EngineStretchMode(pdev, iMode));
    if (!prclDest || !psoSrc)
        return FALSE;
    return SendStretched(pdev, pco, psoSrc, prclSrc, prclDest, pxlo, pca, pptlHTOrg, iMode, NULL, 0xCCCC);
}

BOOL APIENTRY DrvCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                          POINTL *pptlSrc)
{
    // Reading back from the device: the printer's page is white.
    if (psoSrc && psoSrc->iType != STYPE_BITMAP) {
        ULONG white = pxlo ? XLATEOBJ_iXlate(pxlo, WHITE_RGB) : WHITE_RGB;
        return EngEraseSurface(psoDest, prclDest, white);
    }
    if (!psoDest || psoDest->iType != STYPE_DEVICE)
        return FALSE;
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    if (DrawingGated(pdev))
        return TRUE;
    if (!prclDest || !pptlSrc || !psoSrc)
        return pdev->device.dwSurfaceKind == SURFACE_DEVICE_MANAGED ? TRUE
                                                                    : EngCopyBits(psoDest, psoSrc, pco, pxlo,
                                                                                  prclDest, pptlSrc);
    if (!(pdev->device.flStretchHooks & HOOK_STRETCHBLT)) {
        RECTL src = {pptlSrc->x, pptlSrc->y, pptlSrc->x + (prclDest->right - prclDest->left),
                     pptlSrc->y + (prclDest->bottom - prclDest->top)};
        return EngStretchBlt(psoDest, psoSrc, NULL, pco, pxlo, &pdev->halftone.colorAdjustment, NULL, prclDest,
                             &src, NULL, HALFTONE);
    }
    SIZEL size = SendSize(psoSrc, prclDest);
    return XlSendBltImage(pdev, pco, psoSrc, &size, pptlSrc, prclDest, pxlo, NULL, NULL, 0, NULL, 0xCCCC, FALSE,
                          FALSE) != 0;
}

BOOL APIENTRY DrvGradientFill(SURFOBJ *psoDest, CLIPOBJ *pco, XLATEOBJ *pxlo, TRIVERTEX *pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL *prclExtents, POINTL *pptlDitherOrg, ULONG ulMode)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev || !pptlDitherOrg)
        return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg,
                               ulMode);
    if (DrawingGated(pdev))
        return TRUE;
    if (!prclExtents)
        return FALSE;
    return SendGradient(pdev, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                               COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                               POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, ROP4 rop4)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                iMode, pbo, rop4);
    if (DrawingGated(pdev))
        return TRUE;
    if (psoMask && prclDest) {
        BOOL result;
        if (StretchMaskedThroughBitmap(pdev, psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                                       pptlMask, pbo, rop4, &result))
            return result;
    }
    if (!(pdev->device.flStretchHooks & HOOK_STRETCHBLTROP)) {
        POINTL org = BandRelative(pdev, pptlHTOrg);
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, EngineColorAdjustment(pdev, pca),
                                pptlHTOrg ? &org : NULL, prclDest, prclSrc, pptlMask,
                                EngineStretchMode(pdev, iMode), pbo, rop4);
    }
    if (!prclDest || !psoSrc)
        return FALSE;
    return SendStretched(pdev, pco, psoSrc, prclSrc, prclDest, pxlo, pca, pptlHTOrg, iMode, pbo, rop4);
}

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *, XLATEOBJ *pxlo,
                              ULONG iHatch)
{
    PDEV *pdev = PdevOf(psoTarget);
    if (!pdev)
        return Invalid(FALSE);
    return RealizeBrush(pdev, pbo, psoPattern, pxlo, iHatch);
}

BOOL APIENTRY DrvPaint(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *, MIX mix)
{
    PDEV *pdev = PdevOf(pso);
    XlGraphics gfx;
    HookStart start = StartDrawing(pdev, 0, pco, &gfx);
    if (start != HOOK_DRAW)
        return start == HOOK_DONE;
    SetFillPaint(pdev, &gfx, pbo, mix);
    XlSetFillMode(&gfx, eNonZeroWinding);
    if (!pco)
        return TRUE;
    if (pco->iDComplexity == DC_COMPLEX)
        FillClipRectangles(&gfx, pco);
    else
        Rectangle(&gfx, pco->rclBounds);
    return TRUE;
}

BOOL APIENTRY DrvFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *, MIX mix, FLONG flOptions)
{
    PDEV *pdev = PdevOf(pso);
    XlGraphics gfx;
    HookStart start = StartDrawing(pdev, DRAWS_PATHS, pco, &gfx);
    if (start != HOOK_DRAW)
        return start == HOOK_DONE;
    SetFillPaint(pdev, &gfx, pbo, mix);
    XlSetFillMode(&gfx, (flOptions & FP_ALTERNATEMODE) ? eEvenOdd : eNonZeroWinding);
    return PaintEnginePath(&gfx, ppo);
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                                   LINEATTRS *plineattrs, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions)
{
    PDEV *pdev = PdevOf(pso);
    XlGraphics gfx;
    HookStart start = pdev ? StartDrawing(pdev, DRAWS_PATHS, pco, &gfx) : HOOK_NOT_HANDLED;
    if (start == HOOK_NOT_HANDLED)
        return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                    flOptions);
    if (start != HOOK_DRAW)
        return start == HOOK_DONE;
    EnsureBrushRealized(pdev, pboStroke);
    XlSetPen(&gfx, plineattrs, pboStroke, pxo, FALSE);
    EnsureBrushRealized(pdev, pboFill);
    XlSetBrush(&gfx, pboFill, 0, TRUE);
    XlSetRop(&gfx, 0, RopOfMix(mixFill));
    EnsureBrushRealized(pdev, pboStroke);
    XlSetPen(&gfx, plineattrs, pboStroke, pxo, TRUE);
    XlSetFillMode(&gfx, (flOptions & FP_ALTERNATEMODE) ? eEvenOdd : eNonZeroWinding);
    return PaintEnginePath(&gfx, ppo);
}

BOOL APIENTRY DrvLineTo(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL *,
                        MIX mix)
{
    XlGraphics gfx;
    HookStart start = StartDrawing(PdevOf(pso), DRAWS_LINES, pco, &gfx);
    if (start != HOOK_DRAW)
        return start == HOOK_DONE;
    XlSetBrush(&gfx, NULL, 0, FALSE);
    XlSetRop(&gfx, 0, RopOfMix(mix));
    LINEATTRS la = {};
    la.fl = LA_ALTERNATE;
    la.iJoin = JOIN_BEVEL;
    la.iEndCap = ENDCAP_BUTT;
    la.elWidth.l = 1;
    XlSetPen(&gfx, &la, pbo, NULL, FALSE);
    XlSetFillMode(&gfx, eNonZeroWinding);
    XlNewPath(&gfx);
    XlSetCursor(&gfx, x1, y1);
    XlPoint end = {ToShort(x2), ToShort(y2)};
    XlLinePath(&gfx, 1, &end);
    XlPaintPath(&gfx);
    return TRUE;
}

BOOL APIENTRY DrvStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo, POINTL *,
                            LINEATTRS *plineattrs, MIX mix)
{
    XlGraphics gfx;
    HookStart start = StartDrawing(PdevOf(pso), DRAWS_PATHS, pco, &gfx);
    if (start != HOOK_DRAW)
        return start == HOOK_DONE;
    XlSetBrush(&gfx, NULL, 0, FALSE);
    XlSetRop(&gfx, 0, RopOfMix(mix));
    XlSetPen(&gfx, plineattrs, pbo, pxo, FALSE);
    XlSetFillMode(&gfx, eNonZeroWinding);
    return PaintEnginePath(&gfx, ppo);
}

}  // namespace drvhook
