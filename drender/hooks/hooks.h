// The 32 graphics hooks of the renderer's table, with the platform's signatures. They live in
// a namespace of their own: the platform's headers declare the same names for other drivers.
#pragma once

#include <windows.h>
#include <winddi.h>

namespace drvhook {

VOID APIENTRY DrvDisableDriver(VOID);
// The handle returned here comes back as dhpdev in the engine's later calls and is what PdevOf
// checks. The sizes cjCaps and cjDevInfo bound what may be written to pdevcaps and pdi.
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW *pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF *phsurfPatterns, ULONG cjCaps,
                              ULONG *pdevcaps, ULONG cjDevInfo, DEVINFO *pdi, HDEV hdev, LPWSTR pwszDeviceName,
                              HANDLE hDriver);
// Called when a device context changes its mode: both PDEVs exist at this point, so state that
// must outlive the old one has to be carried over here.
BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev);
// The surface is made after DrvCompletePDEV and goes away through DrvDisableSurface before
// DrvDisablePDEV, so it may rely on the PDEV throughout its life.
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev);
VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev);
BOOL APIENTRY DrvBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                        RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
                        ROP4 rop4);
BOOL APIENTRY DrvStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                            COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                            POINTL *pptlMask, ULONG iMode);
BOOL APIENTRY DrvCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                          POINTL *pptlSrc);
BOOL APIENTRY DrvGradientFill(SURFOBJ *psoDest, CLIPOBJ *pco, XLATEOBJ *pxlo, TRIVERTEX *pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL *prclExtents, POINTL *pptlDitherOrg, ULONG ulMode);
BOOL APIENTRY DrvStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                               COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                               POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, ROP4 rop4);
// With no PDEV behind the surface this hook hands the run to EngTextOut, where the font queries
// below answer through Invalid.
BOOL APIENTRY DrvTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                         RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix);
ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ *pfo);
// The engine calls this when BRUSHOBJ_pvGetRbrush finds no realization yet, so a drawing hook that
// asks for a brush can re-enter the driver here.
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *psoTarget, SURFOBJ *psoPattern, SURFOBJ *psoMask,
                              XLATEOBJ *pxlo, ULONG iHatch);
BOOL APIENTRY DrvPaint(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix);
BOOL APIENTRY DrvFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix,
                          FLONG flOptions);
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                                   LINEATTRS *plineattrs, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions);
BOOL APIENTRY DrvLineTo(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                        RECTL *prclBounds, MIX mix);
BOOL APIENTRY DrvStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                            POINTL *pptlBrushOrg, LINEATTRS *plineattrs, MIX mix);
BOOL APIENTRY DrvStartDoc(SURFOBJ *pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL APIENTRY DrvStartPage(SURFOBJ *pso);
BOOL APIENTRY DrvSendPage(SURFOBJ *pso);
BOOL APIENTRY DrvEndDoc(SURFOBJ *pso, FLONG fl);
BOOL APIENTRY DrvStartBanding(SURFOBJ *pso, POINTL *pptl);
// The engine repeats the page's drawing for each band; the position written to pptl selects the
// next band, and -1 in both coordinates ends the page.
BOOL APIENTRY DrvNextBand(SURFOBJ *pso, POINTL *pptl);
// Faces count from 1, so iFace 1 is the first device face and 0 answers null.
IFIMETRICS *APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR *pid);
PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR *pid);
LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg, GLYPHDATA *pgd, PVOID pv,
                               ULONG cjSize);
// The one font hook here without a dhpdev, so it makes no PDEV check.
VOID APIENTRY DrvDestroyFont(FONTOBJ *pfo);
// The outline buffer is the platform's TTPOLYGONHEADER array.
LONG APIENTRY DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ *pfo, HGLYPH hglyph, BOOL bMetricsOnly,
                                      GLYPHDATA *pgldt, ULONG cjBuf, PVOID ppoly);
ULONG APIENTRY DrvEscape(SURFOBJ *pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

}  // namespace drvhook

// What every hook shares: the PDEV check and the answer for a state that is not ours.
struct tagPDEV;

namespace hookutil {

// Callers must test the answer for null before they use it; null is how a handle that is not ours
// is reported.
tagPDEV* PdevOf(DHPDEV dhpdev);
// Lets surface hooks pass pso unchecked: a null surface gives null, and otherwise the surface's
// own dhpdev goes through the same check.
inline tagPDEV* PdevOf(SURFOBJ* pso) { return pso ? PdevOf(pso->dhpdev) : NULL; }

// Sets the last error and passes the caller's failure value through, so a hook can leave in one
// return statement. The value differs by hook, as with FD_ERROR for a LONG query and NULL for a
// pointer, which is why the type is a parameter.
template <typename T> T Invalid(T answer)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return answer;
}

}  // namespace hookutil

// The hook table handed out by QueryFunctionTblPtr.
#define DRV_HOOK_COUNT 32
// A DRVFN pairs a hook's index with its function. The count matches the 32 declarations above, so
// a hook added or removed changes the declaration, the table and DRV_HOOK_COUNT together.
extern const DRVFN DrvFnTable[DRV_HOOK_COUNT];
