/*
 * Points a graphics object at the device's own sink and cache, so the PDEV must outlive it, and
 * copies its mode flags.
 */
#include "pdev_graphics.h"

#define COLOR_MODE_GRAY 1

void PdevGraphics(PDEV* pdev, XlGraphics* pGfx)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    pGfx->pSink = &pdev->sink;
    pGfx->pCache = &pdev->gsCache;
    pGfx->fGrayMode = oem.nColorMode == COLOR_MODE_GRAY;
    pGfx->fStopBlankPaper = oem.bStopBlankPaper != 0;
    pGfx->fWatermark = pdev->job.dwWatermarkDrawing != 0;
    pGfx->fClipOff = pdev->job.dwClipOff != 0;
    pGfx->pPageClip = NULL;
}
