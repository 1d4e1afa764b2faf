// Bit-block transfers and stretched bitmaps as PCL XL images: set-up of clip, brush and ROP,
// host-side reduction and gray conversion ahead of the image sender.
#include "raster/xl_raster.h"

#include "pclxl/xl_brush.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_engine_path.h"
#include "pclxl/xl_path.h"
#include "raster/xl_pixels.h"

// A ROP3 reads the source where swapping the source bit can change its result (bit index =
// pattern x 4 + source x 2 + destination): 0x00, 0x05, ... 0xFF, sixteen codes, do not.
static BOOL RopUsesSource(BYTE rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }

// A top-down engine bitmap for the duration of one call, locked; null when it cannot be had.
static SURFOBJ* CreateWorkBitmap(SIZEL size, ULONG bitsPerPixel, ULONG iFormat, HSURF* phsurf)
{
    LONG stride = (LONG)((((DWORD64)size.cx * bitsPerPixel + 7) / 8 + 3) & ~(DWORD64)3);
    HBITMAP hbm = EngCreateBitmap(size, stride, iFormat, BMF_TOPDOWN, nullptr);
    if (hbm == nullptr)
        return nullptr;
    SURFOBJ* pso = EngLockSurface((HSURF)hbm);
    if (pso == nullptr)
    {
        EngDeleteSurface((HSURF)hbm);
        return nullptr;
    }
    *phsurf = (HSURF)hbm;
    return pso;
}

static BOOL DeleteWorkBitmap(SURFOBJ* pso, HSURF hsurf)
{
    EngUnlockSurface(pso);
    return EngDeleteSurface(hsurf);
}

// Sends a 16-, 24- or 32-bpp source as an 8-bit gray (or black-and-white) image through a
// work bitmap of its size. 0 when the bitmap cannot be made or the image fails.
static ULONG SendAsGray(XlImageJob* pJob, CLIPOBJ* pco, SURFOBJ* psoSrc, const SIZEL* pExtent,
                        const POINTL* pOrigin, const RECTL* prclDest, XLATEOBJ* pxlo, BOOL fBlack,
                        BOOL fBlit, BOOL fGradient)
{
    HSURF hsurf;
    SURFOBJ* psoGray = CreateWorkBitmap(psoSrc->sizlBitmap, 8, BMF_8BPP, &hsurf);
    if (psoGray == nullptr)
        return 0;
    ULONG converted = fBlack ? ConvertBitsToBlackWhite(psoSrc, pExtent, pOrigin, pxlo, psoGray)
                             : ConvertBitsToGray(psoSrc, pExtent, pOrigin, pxlo, psoGray);
    // Nothing left to convert is nothing to draw.
    ULONG sent = converted ? XlSendImage(pJob, pco, psoGray, pExtent, pOrigin, prclDest, nullptr,
                                         fBlit, fGradient)
                           : 1;
    DeleteWorkBitmap(psoGray, hsurf);
    return sent;
}

ULONG XlBitBltJob(XlImageJob* pJob, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  const RECTL* prclTrg, const POINTL* pptlSrc, BRUSHOBJ* pbo, ROP4 rop4)
{
    XlGraphics* pGfx = pJob->pGfx;
    XlSetClip(pGfx, pco);
    BYTE rop3 = (BYTE)(rop4 & 0xFF);
    BOOL fSourceFree = !RopUsesSource(rop3);
    BOOL fBlack = fSourceFree && prclTrg != nullptr && pJob->fBlackAll && !pGfx->fWatermark;
    XlSetBrush(pGfx, pbo, 0, fBlack);
    XlSetRop(pGfx, 0, rop3);
    XlSetFillMode(pGfx, eNonZeroWinding);
    if (fSourceFree)
    {
        if (prclTrg == nullptr)
            return 1;
        XlSetPen(pGfx, nullptr, nullptr, nullptr, FALSE);
        XlRectangle(pGfx, (SHORT)prclTrg->left, (SHORT)prclTrg->top, (SHORT)prclTrg->right,
                    (SHORT)prclTrg->bottom);
        return 1;
    }
    if (psoSrc == nullptr || prclTrg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SIZEL extent = {prclTrg->right - prclTrg->left, prclTrg->bottom - prclTrg->top};
    POINTL origin = pptlSrc ? *pptlSrc : POINTL{0, 0};
    if (pGfx->fGrayMode && XlImageBitsPerPixel(psoSrc->iBitmapFormat) >= 16)
        return SendAsGray(pJob, pco, psoSrc, &extent, &origin, prclTrg, pxlo, pJob->fBlackAll, TRUE,
                          FALSE);
    return XlSendImage(pJob, pco, psoSrc, &extent, &origin, prclTrg, pxlo, TRUE, FALSE);
}

// A view of the surface upside down: its last row first, stepping the other way.
static void MirrorRows(const SURFOBJ* pso, SURFOBJ* pView, POINTL* pOrigin, LONG cy)
{
    *pView = *pso;
    pView->pvScan0 = (BYTE*)pso->pvScan0 + (LONGLONG)(pso->sizlBitmap.cy - 1) * pso->lDelta;
    pView->lDelta = -pso->lDelta;
    pOrigin->y = pso->sizlBitmap.cy - pOrigin->y - cy;
}

ULONG XlSendBltImageJob(XlImageJob* pJob, CLIPOBJ* pco, SURFOBJ* psoSrc, const SIZEL* pExtent,
                        const POINTL* pptlSrc, const RECTL* prclDest, XLATEOBJ* pxlo,
                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, BRUSHOBJ* pbo, ROP4 rop4,
                        BOOL fClipSet, BOOL fGradient)
{
    ULONG bits = psoSrc ? XlImageBitsPerPixel(psoSrc->iBitmapFormat) : 0;
    if (bits == 0 || psoSrc->pvScan0 == nullptr || pExtent == nullptr || prclDest == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    XlGraphics* pGfx = pJob->pGfx;
    BOOL fBlack = !pGfx->fWatermark && (fGradient ? pJob->fBlackGradient : pJob->fBlackAll);
    BYTE rop3 = (BYTE)(rop4 & 0xFF);
    if (!fClipSet)
        XlSetClip(pGfx, pco);
    XlSetBrush(pGfx, pbo, 0, FALSE);
    XlSetRop(pGfx, 0, rop3);
    XlSetPen(pGfx, nullptr, nullptr, nullptr, FALSE);
    XlSetFillMode(pGfx, eNonZeroWinding);

    RECTL dest = *prclDest;
    BOOL fFlipped = FALSE;
    POINTL origin = pptlSrc ? *pptlSrc : POINTL{0, 0};
    SIZEL extent = *pExtent;
    SURFOBJ view;
    SURFOBJ* psoImage = psoSrc;
    if (dest.left > dest.right)
    {
        LONG t = dest.left;
        dest.left = dest.right;
        dest.right = t;
        fFlipped = TRUE;
    }
    if (dest.top > dest.bottom)
    {
        LONG t = dest.top;
        dest.top = dest.bottom;
        dest.bottom = t;
        fFlipped = TRUE;
        MirrorRows(psoSrc, &view, &origin, extent.cy);
        psoImage = &view;
    }
    SIZEL destExtent = {dest.right - dest.left, dest.bottom - dest.top};
    if (destExtent.cx == 0 || destExtent.cy == 0 || extent.cx <= 0 || extent.cy <= 0)
        return 1;

    // The printer gets no more pixels than the destination holds.
    HSURF hReduced = nullptr;
    SURFOBJ* psoReduced = nullptr;
    if (!fFlipped && (DWORD64)destExtent.cx * (DWORD64)destExtent.cy < (DWORD64)extent.cx * (DWORD64)extent.cy)
    {
        psoReduced = CreateWorkBitmap(destExtent, bits, psoSrc->iBitmapFormat, &hReduced);
        if (psoReduced == nullptr)
            return 0;
        RECTL rclTo = {0, 0, destExtent.cx, destExtent.cy};
        RECTL rclFrom = {origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy};
        if (!EngStretchBlt(psoReduced, psoSrc, nullptr, nullptr, nullptr, pca, pptlHTOrg, &rclTo,
                           &rclFrom, nullptr, COLORONCOLOR))
        {
            DeleteWorkBitmap(psoReduced, hReduced);
            return 0;
        }
        psoImage = psoReduced;
        origin = POINTL{0, 0};
        extent = destExtent;
    }

    ULONG sent;
    if (pGfx->fGrayMode && bits >= 16)
        sent = SendAsGray(pJob, pco, psoImage, &extent, &origin, &dest, pxlo, fBlack, FALSE, fGradient);
    else
        sent = XlSendImage(pJob, pco, psoImage, &extent, &origin, &dest, pxlo, FALSE, fGradient);
    if (psoReduced != nullptr && !DeleteWorkBitmap(psoReduced, hReduced))
        return 0;
    return sent;
}
