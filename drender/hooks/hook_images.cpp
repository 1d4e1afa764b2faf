// The image hooks' preparation: engine stretch settings, mirrored stretches, masked stretches
// and gradient fills drawn in work bitmaps, each handed to the image writer.
#include "hooks/hook_images.h"

#include <string.h>

#include "raster/bitmap_flip.h"
#include "device/pdev_graphics.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_engine_path.h"
#include "pclxl/xl_path.h"
#include "raster/xl_raster.h"

// Prepares images for XlSendBltImage, which sends them to the printer. SendStretched passes on the
// source itself or a mirrored copy, while StretchMaskedThroughBitmap and SendGradient let the
// engine draw into a white work bitmap at the origin and send that as a plain copy. The PDEV
// supplies the option bits, the halftone state, the band origin and the clip cache. Work bitmaps
// and copies live for one call and are released before it returns.
static const ULONG WHITE = 0xFFFFFF;

// The result is borrowed, either the caller's own pointer or one into the PDEV, so it must not be
// freed.
COLORADJUSTMENT* EngineColorAdjustment(PDEV* pdev, COLORADJUSTMENT* pca)
{
    if ((pdev->device.dwOptionBits & PDEV_OPT_HONOUR_COLORADJUSTMENT) && pca)
        return pca;
    return &pdev->halftone.colorAdjustment;
}

ULONG EngineStretchMode(PDEV* pdev, ULONG iMode)
{
    return (pdev->device.dwOptionBits & PDEV_OPT_HALFTONE_FORCED_OFF) ? iMode : HALFTONE;
}

// A null origin gives (0, 0), so a caller that must tell the two apart tests its own pointer. With
// the band at (0, 1000), (8, 1030) becomes (8, 30), while (-1, 1030) stays as it is in both
// coordinates.
POINTL BandRelative(PDEV* pdev, const POINTL* ppt)
{
    POINTL pt = {0, 0};
    if (!ppt)
        return pt;
    pt = *ppt;
    if (pt.x >= 0 && pt.y >= 0) {
        pt.x -= pdev->band.ptlCurrent.x;
        pt.y -= pdev->band.ptlCurrent.y;
    }
    return pt;
}

SIZEL SendSize(const SURFOBJ* psoSrc, const RECTL* prclDest)
{
    SIZEL dest = {prclDest->right - prclDest->left, prclDest->bottom - prclDest->top};
    // Multiplied in 64 bits, as the product of two LONG sizes can overflow. A 100 by 50 source for
    // a 50 by 100 destination has the same area, 5,000, and is sent as 100 by 50.
    INT64 srcArea = (INT64)psoSrc->sizlBitmap.cx * psoSrc->sizlBitmap.cy;
    return srcArea == (INT64)dest.cx * dest.cy ? psoSrc->sizlBitmap : dest;
}

// A work bitmap of the device, without hooks of its own.
static SURFOBJ* CreateWorkBitmap(PDEV* pdev, LONG cx, LONG cy, ULONG format, LONG stride, HSURF* phsurf)
{
    SIZEL size = {cx, cy};
    // Not zeroed: it is painted white below, once.
    *phsurf = (HSURF)EngCreateBitmap(size, stride, format, BMF_TOPDOWN | BMF_NOZEROINIT, NULL);
    if (!*phsurf)
        return NULL;
    // No hook flags: the engine's drawing on this surface stays in the engine instead of coming
    // back to the driver's hooks.
    EngAssociateSurface(*phsurf, pdev->handles.hdev, 0);
    SURFOBJ* pso = EngLockSurface(*phsurf);
    if (!pso) {
        // On failure the surface is deleted here, so the caller has nothing to release.
        EngDeleteSurface(*phsurf);
        *phsurf = NULL;
        return NULL;
    }
    RECTL all = {0, 0, cx, cy};
    // Pixels the engine leaves untouched later, such as those outside a gradient's triangles, stay
    // white.
    EngEraseSurface(pso, &all, WHITE);
    return pso;
}

static void DeleteWorkBitmap(SURFOBJ* pso, HSURF hsurf)
{
    EngUnlockSurface(pso);
    EngDeleteSurface(hsurf);
}

// ---- stretches

// A bottom-up copy of the source mirrored by `flags`, in a bitmap of its own.
static SURFOBJ* MirroredCopy(SURFOBJ* psoSrc, DWORD flags, HSURF* phsurf)
{
    *phsurf = NULL;
    LONG cy = psoSrc->sizlBitmap.cy;
    // The lowest address of the bits. With a negative lDelta, pvScan0 is the highest row: for 4
    // rows at -16 the block starts 48 bytes before it.
    const BYTE* pLowest = (const BYTE*)psoSrc->pvScan0 + (psoSrc->lDelta < 0 ? (INT64)(cy - 1) * psoSrc->lDelta : 0);
    BYTE* pBits = FlipBitmapBits(pLowest, psoSrc->sizlBitmap.cx, cy, psoSrc->iBitmapFormat, psoSrc->lDelta, flags);
    if (!pBits)
        return NULL;
    LONG stride = psoSrc->lDelta < 0 ? -psoSrc->lDelta : psoSrc->lDelta;
    *phsurf = (HSURF)EngCreateBitmap(psoSrc->sizlBitmap, stride, psoSrc->iBitmapFormat, 0, NULL);
    SURFOBJ* pso = *phsurf ? EngLockSurface(*phsurf) : NULL;
    if (pso) {
        // Bottom-up: the copy's first row in memory is its bottom row.
        BYTE* pDst = (BYTE*)pso->pvScan0 + (INT64)(cy - 1) * pso->lDelta;
        // One copy serves all rows, because both blocks use the same positive stride and start at
        // their lowest address.
        memcpy(pDst, pBits, (SIZE_T)stride * (SIZE_T)cy);
    } else if (*phsurf) {
        EngDeleteSurface(*phsurf);
        *phsurf = NULL;
    }
    // The flipped bits belong to this function and are freed whether or not the bitmap could be
    // made.
    GlobalFree(pBits);
    return pso;
}

BOOL SendStretched(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* psoSrc, const RECTL* prclSrc, const RECTL* prclDest,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4)
{
    RECTL dest = *prclDest;
    RECTL src = prclSrc ? *prclSrc : RECTL{0, 0, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy};
    DWORD flags = 0;
    // A destination from 300 to 100 becomes 100 to 300 with a horizontal flip. Only the local copy
    // is reordered; the caller's rectangle stays unchanged.
    if (dest.right < dest.left) {
        LONG t = dest.left;
        dest.left = dest.right;
        dest.right = t;
        flags |= FLIP_HORIZONTAL;
    }
    if (dest.bottom < dest.top) {
        LONG t = dest.top;
        dest.top = dest.bottom;
        dest.bottom = t;
        flags |= FLIP_VERTICAL;
    }
    SURFOBJ* pso = psoSrc;
    HSURF hCopy = NULL;
    if (flags) {
        pso = MirroredCopy(psoSrc, flags, &hCopy);
        if (!pso)
            return FALSE;
        // The source rectangle mirrored with the bitmap, so that it covers the same pixels.
        if (flags & FLIP_HORIZONTAL) {
            // In a bitmap 100 wide, columns 10 to 30 become 70 to 90. The old left edge is still
            // needed for the new right one, hence the temporary.
            LONG left = psoSrc->sizlBitmap.cx - src.right;
            src.right = psoSrc->sizlBitmap.cx - src.left;
            src.left = left;
        }
        if (flags & FLIP_VERTICAL) {
            LONG top = psoSrc->sizlBitmap.cy - src.bottom;
            src.bottom = psoSrc->sizlBitmap.cy - src.top;
            src.top = top;
        }
    }
    SIZEL extent = {src.right - src.left, src.bottom - src.top};
    POINTL origin = {src.left, src.top};
    ULONG sent = XlSendBltImage(pdev, pco, pso, &extent, &origin, &dest, pxlo, pca, pptlHTOrg, iMode, pbo, rop4,
                                FALSE, FALSE);
    if (hCopy)
        DeleteWorkBitmap(pso, hCopy);
    return sent != 0;
}

BOOL StretchMaskedThroughBitmap(PDEV* pdev, SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                RECTL* prclSrc, POINTL* pptlMask, BRUSHOBJ* pbo, ROP4 rop4, BOOL* pResult)
{
    (void)psoDest;
    LONG cx = prclDest->right - prclDest->left, cy = prclDest->bottom - prclDest->top;
    // An empty or reversed destination is left to the caller's other route. The upper bound keeps
    // the stride calculation within a LONG.
    if (cx <= 0 || cy <= 0 || cx > 0x7FFFFFF / 3)
        return FALSE;
    HSURF hsurf;
    // Rows are rounded up to whole DWORDs: 5 pixels take 15 bytes and get 16.
    SURFOBJ* pso = CreateWorkBitmap(pdev, cx, cy, BMF_24BPP, (cx * 3 + 3) & ~3, &hsurf);
    if (!pso)
        return FALSE;
    COLORADJUSTMENT* ca = pca;
    // With HOOK_STRETCHBLTROP set, the caller's pointer goes through as it is, even null;
    // otherwise the choice is that of EngineColorAdjustment.
    if (!(pdev->device.flStretchHooks & HOOK_STRETCHBLTROP) &&
        (!(pdev->device.dwOptionBits & PDEV_OPT_HONOUR_COLORADJUSTMENT) || !pca))
        ca = &pdev->halftone.colorAdjustment;
    POINTL org = BandRelative(pdev, pptlHTOrg);
    RECTL at = {0, 0, cx, cy};
    // Drawn without the clip: the printer clips the image to it.
    *pResult = EngStretchBltROP(pso, psoSrc, psoMask, NULL, pxlo, ca, pptlHTOrg ? &org : NULL, &at, prclSrc,
                                pptlMask, HALFTONE, pbo, rop4);
    // When the engine fails nothing is sent, yet the function still returns TRUE, so the caller
    // reports the failure instead of trying another route.
    if (*pResult) {
        SIZEL size = {cx, cy};
        POINTL zero = {0, 0};
        // Colour translation, mask, brush and rop4 have already taken effect in the bitmap, so it
        // goes out untranslated as a source copy (0xCCCC).
        XlSendBltImage(pdev, pco, pso, &size, &zero, prclDest, NULL, NULL, NULL, 0, NULL, 0xCCCC, FALSE, FALSE);
    }
    DeleteWorkBitmap(pso, hsurf);
    return TRUE;
}

// ---- gradients

// The mesh's shapes as subpaths: triangles closed through their three corners, rectangles
// from their upper-left to their lower-right vertex. Indexes outside the vertex array are
// left out.
static void WriteGradientShape(XlGraphics* pGfx, const TRIVERTEX* pv, ULONG nVertex, const void* pMesh, ULONG nMesh,
                               ULONG ulMode)
{
    for (ULONG i = 0; i < nMesh; i++) {
        if (ulMode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE& t = ((const GRADIENT_TRIANGLE*)pMesh)[i];
            if (t.Vertex1 >= nVertex || t.Vertex2 >= nVertex || t.Vertex3 >= nVertex)
                continue;
            XlSetCursor(pGfx, pv[t.Vertex1].x, pv[t.Vertex1].y);
            // Two points are enough: the cursor stands on the first corner and closing the subpath
            // draws the third side.
            XlPoint pts[2] = {{(SHORT)pv[t.Vertex2].x, (SHORT)pv[t.Vertex2].y},
                              {(SHORT)pv[t.Vertex3].x, (SHORT)pv[t.Vertex3].y}};
            XlLinePath(pGfx, 2, pts);
            XlCloseSubPath(pGfx);
        } else {
            // Every mode other than GRADIENT_FILL_TRIANGLE reads the mesh as rectangles.
            const GRADIENT_RECT& r = ((const GRADIENT_RECT*)pMesh)[i];
            if (r.UpperLeft >= nVertex || r.LowerRight >= nVertex)
                continue;
            XlRectanglePath(pGfx, (SHORT)pv[r.UpperLeft].x, (SHORT)pv[r.UpperLeft].y, (SHORT)pv[r.LowerRight].x,
                            (SHORT)pv[r.LowerRight].y);
        }
    }
}

// Works on the vertex array and not through the mesh, so a corner shared by several shapes moves
// only once. The array is the caller's, so each move must be undone.
static void MoveVertices(TRIVERTEX* pv, ULONG n, LONG dx, LONG dy)
{
    for (ULONG i = 0; i < n; i++) {
        pv[i].x += dx;
        pv[i].y += dy;
    }
}

// The clip of the call with the shapes intersected into it, so that the image shows inside
// both; the clip record is forgotten, as the printer's clip is no CLIPOBJ's now.
static void ClipToGradientShape(PDEV* pdev, CLIPOBJ* pco, const TRIVERTEX* pv, ULONG nVertex, const void* pMesh,
                                ULONG nMesh, ULONG ulMode)
{
    XlGraphics gfx;
    PdevGraphics(pdev, &gfx);
    // The call's clip must be in place first, since the shape is then intersected with it.
    XlSetClip(&gfx, pco);
    XlSetClipMode(&gfx, eEvenOdd);
    XlNewPath(&gfx);
    WriteGradientShape(&gfx, pv, nVertex, pMesh, nMesh, ulMode);
    XlSetClipIntersect(&gfx);
    GraphicsStateCache* pCache = &pdev->gsCache;
    pCache->dwClipIsPage = 0;
    pCache->dwClipId = 0;
    memset(pCache->abClipComplexity, 0, sizeof pCache->abClipComplexity);
    ReleaseClipPathCache(&gfx);
}

BOOL SendGradient(PDEV* pdev, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                  ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode)
{
    POINTL dither = BandRelative(pdev, pptlDitherOrg);
    LONG cx = prclExtents->right - prclExtents->left, cy = prclExtents->bottom - prclExtents->top;
    if (cx <= 0 || cy <= 0)
        return TRUE;  // nothing to fill
    HSURF hsurf;
    SURFOBJ* pso = CreateWorkBitmap(pdev, cx, cy, BMF_32BPP, cx * 4, &hsurf);
    if (!pso)
        return FALSE;
    LONG dx = prclExtents->left, dy = prclExtents->top;
    RECTL at = {0, 0, cx, cy};
    // The bitmap starts at (0, 0): with extents at (200, 100), vertex (250, 130) is drawn at (50,
    // 30).
    MoveVertices(pVertex, nVertex, -dx, -dy);
    // Rendered without the clip: the printer clips the image.
    BOOL ok = EngGradientFill(pso, NULL, pxlo, pVertex, nVertex, pMesh, nMesh, &at, &dither, ulMode);
    // Moved back before the result is tested, so the caller's array is restored on failure too,
    // and the clip shape below gets its page coordinates.
    MoveVertices(pVertex, nVertex, dx, dy);
    if (ok) {
        BOOL fShape = nVertex && pVertex && pMesh;
        if (fShape)
            ClipToGradientShape(pdev, pco, pVertex, nVertex, pMesh, nMesh, ulMode);
        // The bitmap has the size of the extents, so the areas match and its own size is sent.
        SIZEL size = SendSize(pso, prclExtents);
        POINTL zero = {0, 0};
        XlSendBltImage(pdev, pco, pso, &size, &zero, prclExtents, NULL, NULL, NULL, 0, NULL, 0xCCCC, fShape, TRUE);
    }
    DeleteWorkBitmap(pso, hsurf);
    return ok;
}
