// Bit-block transfers and stretched bitmaps as PCL XL images: set-up of clip, brush and ROP,
// host-side reduction and gray conversion ahead of the image sender.
#include "xl_raster.h"

#include "pdev.h"

ULONG XlBitBlt(tagPDEV*, SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
               BRUSHOBJ*, POINTL*, ROP4)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

ULONG XlSendBltImage(tagPDEV*, CLIPOBJ*, SURFOBJ*, SIZEL*, POINTL*, RECTL*, XLATEOBJ*, COLORADJUSTMENT*,
                     POINTL*, ULONG, BRUSHOBJ*, ROP4, BOOL, BOOL)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}
