/*
 * Fills an XlGraphics from a PDEV: flags, colour and resolution are copied, while sink, cache and
 * page clip stay pointers into the PDEV, which must outlive their use.
 */
#include "device/pdev_graphics.h"

#include "model_info.h"

#define COLOR_MODE_GRAY 1
// FeatureSetting "Watermark_DrawType": the see-through brush is drawn solid.
#define WATERMARK_DRAW_SOLID 2

void PdevGraphics(PDEV* pdev, XlGraphics* pGfx)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    pGfx->pSink = &pdev->sink;
    pGfx->pCache = &pdev->gsCache;
    pGfx->fGrayMode = oem.nColorMode == COLOR_MODE_GRAY;
    pGfx->fStopBlankPaper = oem.bStopBlankPaper != 0;
    // A snapshot: later changes to the job's flags need another call.
    pGfx->fWatermark = pdev->job.dwWatermarkDrawing != 0;
    pGfx->fClipOff = pdev->job.dwClipOff != 0;
    pGfx->pPageClip = &pdev->pageClip;
    pGfx->fPrintBlack = oem.bPrintBlack != 0;
    pGfx->fColorPattern = oem.nColorPattern != 0;
    pGfx->fWatermarkBackground = oem.WmkInfo.bBkGrnd != 0;
    pGfx->crWatermark = oem.WmkInfo.crColor;
    // Without a loaded model the brush is not marked solid.
    pGfx->fSolidWatermark = g_pModelInfo != NULL && g_pModelInfo->Watermark_DrawType == WATERMARK_DRAW_SOLID;
    pGfx->nResolution = pdev->device.nResoH;
}
