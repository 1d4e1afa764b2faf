// Raster image output: bit-block transfers, stretched and copied bitmaps and rendered
// gradients sent as PCL XL images (palette, colour depth, row coding or JPEG, ReadImage blocks).
#pragma once

#include <windows.h>
#include <winddi.h>

#include "pclxl/xl_gstate.h"

struct tagPDEV;

// Compression choice of the device context (the job control's PDEV_COMPRESS_* values).
enum XlImageCompression : INT32
{
    xicOther = -1,    // any other setting: run-length
    xicNone = 0,
    xicRunLength = 1,
    xicJpeg = 2,
    xicDeltaRow = 3
};

// What the image output needs of one device context for one call.
struct XlImageJob
{
    XlGraphics* pGfx;
    INT32       nCompression;    // XlImageCompression
    BYTE        bJpegSampling;   // JPEG_SAMPLING_*
    BYTE        bJpegQuality;    // 1-100
    HMODULE     hRenderer;       // the JPEG library is looked for beside this module
    BOOL        fDeltaRow;       // the printer decodes delta-row rows (PCL XL above 2.0)
    BOOL        fBlackAll;       // bPrintBlack with nPrintBlack 1: everything prints black
    BOOL        fBlackGradient;  // bPrintBlack without bCreateForm and bOverlay
};

// Fills the job view (and its XlGraphics) from a device context and the loaded model.
void XlImageJobOf(tagPDEV* pdev, XlImageJob* pJob, XlGraphics* pGfx);

// The worker of DrvBitBlt, with its arguments (the mask, its origin and the brush origin are
// not used; of the ROP4 only its low byte, the foreground ROP3). Sets clip, brush and ROP;
// ROP3s that ignore the source fill the target with a Rectangle, the others send the source
// bits as an image at the target. 0 when a work bitmap cannot be created or the image
// cannot be sent (see XlSendImage); 1 otherwise.
ULONG XlBitBlt(tagPDEV* pdev, SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
               POINTL* pptlBrush, ROP4 rop4);
ULONG XlBitBltJob(XlImageJob* pJob, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  const RECTL* prclTrg, const POINTL* pptlSrc, BRUSHOBJ* pbo, ROP4 rop4);

// The worker of DrvStretchBlt, DrvStretchBltROP, DrvCopyBits and DrvGradientFill: the source
// rectangle (origin, or (0, 0) without one, and extent) scaled into the destination rectangle
// (required; a reversed top and bottom mirrors the image vertically). iMode is not used; of
// the ROP4 only the low byte. fClipSet: the clip is already set; fGradient: the source is a
// rendered 32-bpp gradient. 0 when a work bitmap or the stretch fails, the image cannot be
// sent, or for a missing source or destination (ERROR_INVALID_PARAMETER); 1 otherwise.
ULONG XlSendBltImage(tagPDEV* pdev, CLIPOBJ* pco, SURFOBJ* psoSrc, SIZEL* pExtent, POINTL* pptlSrc,
                     RECTL* prclDest, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                     ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4, BOOL fClipSet, BOOL fGradient);
ULONG XlSendBltImageJob(XlImageJob* pJob, CLIPOBJ* pco, SURFOBJ* psoSrc, const SIZEL* pExtent,
                        const POINTL* pptlSrc, const RECTL* prclDest, XLATEOBJ* pxlo,
                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, BRUSHOBJ* pbo, ROP4 rop4,
                        BOOL fClipSet, BOOL fGradient);

// Bits per pixel of a source format the image output sends (BMF_1BPP ... BMF_32BPP); 0 for
// any other format.
ULONG XlImageBitsPerPixel(ULONG iFormat);

// The image sender: the source rectangle clipped to the surface, and placed at the part of
// the destination rectangle (normalised) that the rest covers. fBlit: called for a bit-block
// transfer (row coding only). 1 when sent or nothing to send;
// 0 for a format other than 1, 4, 8, 16, 24, 32 bpp (ERROR_INVALID_PARAMETER) or a failed
// allocation (ERROR_NOT_ENOUGH_MEMORY), with nothing sent.
ULONG XlSendImage(XlImageJob* pJob, CLIPOBJ* pco, SURFOBJ* psoSrc, const SIZEL* pExtent,
                  const POINTL* pptlSrc, const RECTL* prclDest, XLATEOBJ* pxlo, BOOL fBlit,
                  BOOL fGradient);

// One JPEG attempt for a clipped direct-colour rectangle (origin, extent) of a bottom-up
// source: the library is loaded beside the renderer and freed again before this returns.
// 1 when the image was sent; 0 when nothing was (missing library or export, a pixel layout
// the encoder does not read, an encoder failure, no memory). colorKind and fPalette are not
// used: JPEG images are always direct colour.
ULONG XlSendJpegImage(XlImageJob* pJob, SURFOBJ* psoSrc, const POINTL* pptlOrigin,
                      const SIZEL* pExtent, ULONG bitsPerPixel, BYTE colorKind, BOOL fPalette,
                      const RECTL* prclDest, BYTE directClass, XLATEOBJ* pxlo);
