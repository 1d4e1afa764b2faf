// The image hooks' own work before the image writer: the engine's colour adjustment and mode
// for stretches it does itself, mirrored destinations, masked stretches drawn in a work
// bitmap, and gradient fills rendered by the engine and sent inside their shape.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "device/pdev.h"

#define SURFACE_DEVICE_MANAGED 2

// The caller's colour adjustment when the job honours it and one is given, else the state's.
COLORADJUSTMENT* EngineColorAdjustment(PDEV* pdev, COLORADJUSTMENT* pca);
// HALFTONE unless the job turned halftoning off.
ULONG EngineStretchMode(PDEV* pdev, ULONG iMode);
// A halftone origin relative to the current band when both coordinates are not negative.
POINTL BandRelative(PDEV* pdev, const POINTL* ppt);
// The size a copied source is sent with: the whole source when its area is the destination's,
// else the destination rectangle's size.
SIZEL SendSize(const SURFOBJ* psoSrc, const RECTL* prclDest);

// A stretched source (prclSrc, null: the whole source) at a destination that may run right to
// left or bottom to top: the destination is put in order and the source mirrored to match.
BOOL SendStretched(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* psoSrc, const RECTL* prclSrc, const RECTL* prclDest,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);

// A masked stretch drawn by the engine into a white 24-bit bitmap of the destination's size,
// then sent. FALSE when the bitmap cannot be made (the caller goes on without it); otherwise
// TRUE with the engine's answer in *pResult.
BOOL StretchMaskedThroughBitmap(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                RECTL* prclSrc, POINTL* pptlMask, BRUSHOBJ* pbo, ROP4 rop4, BOOL* pResult);

// A gradient rendered by the engine into a white 32-bit bitmap of the extents, sent as an
// image inside the triangles or rectangles of the mesh.
BOOL SendGradient(PDEV* pdev, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                  ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
