// The image output's entry points for the drawing hooks: the device state seen as an image job.
#include "raster/xl_raster.h"

#include "model_info.h"
#include "device/pdev.h"
#include "device/pdev_graphics.h"
#include "hooks/realize_brush.h"
#include "device/renderer_model.h"

void XlImageJobOf(PDEV* pdev, XlImageJob* pJob, XlGraphics* pGfx)
{
    PdevGraphics(pdev, pGfx);
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    const ModelInfo* model = g_pModelInfo;
    pJob->pGfx = pGfx;
    pJob->nCompression = pdev->image.nCompression;
    pJob->bJpegSampling = (BYTE)pdev->image.nJpegSampling;
    pJob->bJpegQuality = (BYTE)pdev->image.nJpegQuality;
    pJob->hRenderer = g_hModule;
    // PCL XL 2.0 printers do not decode delta-row rows; without a model none is assumed.
    pJob->fDeltaRow = model != NULL && (model->PdlVersionMajor > 2 || model->PdlVersionMinor != 0);
    pJob->fBlackAll = oem.bPrintBlack && oem.nPrintBlack == 1;
    pJob->fBlackGradient = oem.bPrintBlack && !oem.bCreateForm && !oem.bOverlay;
}

ULONG XlBitBlt(PDEV* pdev, SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4)
{
    XlGraphics gfx;
    XlImageJob job;
    XlImageJobOf(pdev, &job, &gfx);
    // Realising writes nothing to the stream; the brush writer takes what it can use.
    EnsureBrushRealized(pdev, pbo);
    return XlBitBltJob(&job, psoSrc, pco, pxlo, prclTrg, pptlSrc, pbo, rop4);
}

ULONG XlSendBltImage(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* psoSrc, SIZEL* pExtent, POINTL* pptlSrc,
                     RECTL* prclDest, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, ULONG,
                     BRUSHOBJ* pbo, ROP4 rop4, BOOL fClipSet, BOOL fGradient)
{
    XlGraphics gfx;
    XlImageJob job;
    XlImageJobOf(pdev, &job, &gfx);
    return XlSendBltImageJob(&job, pco, psoSrc, pExtent, pptlSrc, prclDest, pxlo, pca, pptlHTOrg, pbo,
                             rop4, fClipSet, fGradient);
}
