// The conduct every graphics hook shares: the PDEV check, the fallbacks to the engine for a
// device state that is not ours, and the gate in front of every drawing call. The drawing,
// document, font and escape work behind the gate is not built yet: such calls fail with
// ERROR_CALL_NOT_IMPLEMENTED rather than pretend.
#include "hooks.h"

#include <string.h>
#include "pdev.h"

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

// The end of a drawing hook for one of our device states, until its drawing is built.
BOOL GatedDrawing(PDEV *pdev)
{
    if (DrawingGated(pdev))
        return TRUE;
    return NotBuilt(FALSE);
}

// Drawing hooks without an engine fallback answer FALSE, with no error, for a foreign state.
BOOL DrawingWithoutFallback(SURFOBJ *pso)
{
    PDEV *pdev = PdevOf(pso);
    return pdev ? GatedDrawing(pdev) : FALSE;
}

#define WHITE_RGB 0xFFFFFF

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
    return GatedDrawing(pdev);
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                            COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                            POINTL *pptlMask, ULONG iMode)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                             iMode);
    return GatedDrawing(pdev);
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
    return GatedDrawing(pdev);
}

BOOL APIENTRY DrvGradientFill(SURFOBJ *psoDest, CLIPOBJ *pco, XLATEOBJ *pxlo, TRIVERTEX *pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL *prclExtents, POINTL *pptlDitherOrg, ULONG ulMode)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg,
                               ulMode);
    return GatedDrawing(pdev);
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                               COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                               POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, ROP4 rop4)
{
    PDEV *pdev = PdevOf(psoDest);
    if (!pdev)
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                                iMode, pbo, rop4);
    return GatedDrawing(pdev);
}

BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ *, SURFOBJ *psoTarget, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG)
{
    return PdevOf(psoTarget) ? NotBuilt(FALSE) : Invalid(FALSE);
}

BOOL APIENTRY DrvPaint(SURFOBJ *pso, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX)
{
    return DrawingWithoutFallback(pso);
}

BOOL APIENTRY DrvFillPath(SURFOBJ *pso, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG)
{
    return DrawingWithoutFallback(pso);
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                                   LINEATTRS *plineattrs, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                    flOptions);
    return GatedDrawing(pdev);
}

BOOL APIENTRY DrvLineTo(SURFOBJ *pso, CLIPOBJ *, BRUSHOBJ *, LONG, LONG, LONG, LONG, RECTL *, MIX)
{
    return DrawingWithoutFallback(pso);
}

BOOL APIENTRY DrvStrokePath(SURFOBJ *pso, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX)
{
    return DrawingWithoutFallback(pso);
}

ULONG APIENTRY DrvEscape(SURFOBJ *pso, ULONG, ULONG, PVOID, ULONG, PVOID)
{
    if (!PdevOf(pso))
        return Invalid<ULONG>(0);
    return NotBuilt<ULONG>(0);
}

}  // namespace drvhook
