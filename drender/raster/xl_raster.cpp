// The image sender: a source rectangle clipped to its surface, its palette and colour depth,
// the choice of row coding or JPEG, and the rows coded into ReadImage blocks.
#include "raster/xl_raster.h"

#include <string.h>

#include "pclxl/xl_brush.h"
#include "raster/xl_image_writers.h"
#include "pclxl/xl_path.h"
#include "raster/xl_pixels.h"
#include "pclxl/xl_row_blocks.h"

// Largest ReadImage block: BlockHeight rows of coded data stay below 64 KB.
constexpr DWORD IMAGE_BLOCK_BYTES = 65532;
// JPEG is tried only for images at least this wide, and at least as high as one MCU row.
constexpr LONG JPEG_MIN_WIDTH = 1280;
constexpr LONG JPEG_MIN_HEIGHT_420 = 16;
constexpr LONG JPEG_MIN_HEIGHT_OTHER = 8;
// SourceWidth, SourceHeight and StartLine are 16-bit attributes.
constexpr LONG IMAGE_MAX_EXTENT = 0xFFFF;

// How a surface format is sent.
struct ImageFormat
{
    ULONG iFormat;      // BMF_*
    BYTE  bitsPerPixel; // of the source
    BYTE  colorKind;    // XlPixelFormat of the rows sent
    WORD  cPalette;     // entries of an indexed source; 0 for direct colour
};

static const ImageFormat s_aFormats[] = {
    {BMF_1BPP, 1, xpf1Bit, 2},   {BMF_4BPP, 4, xpf4Bit, 16},  {BMF_8BPP, 8, xpf8Bit, 256},
    {BMF_16BPP, 16, xpf24Bit, 0}, {BMF_24BPP, 24, xpf24Bit, 0}, {BMF_32BPP, 32, xpf24Bit, 0},
};

static const ImageFormat* FindFormat(ULONG iFormat)
{
    for (const ImageFormat& f : s_aFormats)
        if (f.iFormat == iFormat)
            return &f;
    return nullptr;
}

ULONG XlImageBitsPerPixel(ULONG iFormat)
{
    const ImageFormat* pFormat = FindFormat(iFormat);
    return pFormat ? pFormat->bitsPerPixel : 0;
}

// The source rectangle clipped to the surface, and the part of the destination it covers.
struct ClippedImage
{
    POINTL origin;
    SIZEL  extent;
    RECTL  dest;
};

// One axis: the source run (start, len) cut to [0, limit); the destination run [d0, d1)
// shrinks by the same share so that what is left lands where it would have been drawn.
static BOOL ClipAxis(LONG start, LONG len, LONG limit, LONG* pStart, LONG* pLen, LONG* pD0, LONG* pD1)
{
    LONGLONG s0 = start, s1 = (LONGLONG)start + len;
    LONGLONG c0 = s0 < 0 ? 0 : s0;
    LONGLONG c1 = s1 > limit ? limit : s1;
    if (len <= 0 || c1 <= c0)
        return FALSE;
    LONGLONG d0 = *pD0, dLen = (LONGLONG)*pD1 - *pD0;
    *pD0 = (LONG)(d0 + dLen * (c0 - s0) / len);
    *pD1 = (LONG)(d0 + dLen * (c1 - s0) / len);
    *pStart = (LONG)c0;
    *pLen = (LONG)(c1 - c0);
    return TRUE;
}

static BOOL ClipImage(const SURFOBJ* pso, const SIZEL* pExtent, const POINTL* pptlSrc,
                      const RECTL* prclDest, ClippedImage* pClip)
{
    POINTL org = pptlSrc ? *pptlSrc : POINTL{0, 0};
    pClip->dest = *prclDest;
    // A part of the source that covers no whole destination pixel is not drawn either.
    return ClipAxis(org.x, pExtent->cx, pso->sizlBitmap.cx, &pClip->origin.x, &pClip->extent.cx,
                    &pClip->dest.left, &pClip->dest.right) &&
           ClipAxis(org.y, pExtent->cy, pso->sizlBitmap.cy, &pClip->origin.y, &pClip->extent.cy,
                    &pClip->dest.top, &pClip->dest.bottom) &&
           pClip->dest.right > pClip->dest.left && pClip->dest.bottom > pClip->dest.top;
}

// The compression of an image: the job's choice, JPEG only where it can pay, delta-row only
// where the printer decodes it; bit-block transfers are always row coded.
static INT32 ChooseCompression(const XlImageJob* pJob, const SIZEL& extent, BOOL fBlit)
{
    INT32 rowCoding = pJob->fDeltaRow ? xicDeltaRow : xicRunLength;
    if (fBlit)
        return rowCoding;
    INT32 m = pJob->nCompression;
    if (m == xicJpeg)
    {
        LONG minHeight = pJob->bJpegSampling == JPEG_SAMPLING_420 ? JPEG_MIN_HEIGHT_420
                                                                   : JPEG_MIN_HEIGHT_OTHER;
        if (extent.cx < JPEG_MIN_WIDTH)
            m = xicDeltaRow;
        else if (extent.cy < minHeight)
            m = xicRunLength;
    }
    if (m == xicRunLength || m == xicJpeg)
        return m;
    // Delta-row, no compression and unknown choices: rows are coded the way the printer
    // reads best, never delta-row for a printer that cannot decode it.
    return m == xicOther ? xicRunLength : rowCoding;
}

// The palette of an indexed source: table colour i, white where the table has no entry;
// one gray byte per entry in gray, else red, green, blue. Answers its size in bytes.
static WORD BuildPalette(const XlImageJob* pJob, XLATEOBJ* pxlo, WORD cEntries, BOOL fGray,
                         BYTE* pOut)
{
    BOOL fBlack = pJob->fBlackAll && !pJob->pGfx->fWatermark;
    ULONG cTable = pxlo->pulXlate ? pxlo->cEntries : 0;
    for (WORD i = 0; i < cEntries; i++)
    {
        ULONG c = i < cTable ? pxlo->pulXlate[i] : 0xFFFFFF;
        if (fGray)
        {
            BYTE g = XlGrayOf(c);
            pOut[i] = fBlack && g != 0xFF ? 0 : g;
        }
        else
        {
            pOut[3 * i] = (BYTE)(c & 0xFF);
            pOut[3 * i + 1] = (BYTE)((c >> 8) & 0xFF);
            pOut[3 * i + 2] = (BYTE)((c >> 16) & 0xFF);
        }
    }
    return (WORD)(fGray ? cEntries : 3 * cEntries);
}

// Marks the page as holding an image when blank pages are dropped and the row prints.
static void MarkImageRow(XlGraphics* pGfx, const BYTE* pRow, DWORD cbRow, DWORD cPixels, BYTE bits,
                         BYTE format, const BYTE* pPalette, WORD cbPalette, BOOL fGrayPalette)
{
    DWORD& marks = pGfx->pCache->dwPageContentMarks;
    if (!pGfx->fStopBlankPaper || (marks & XL_MARK_IMAGE))
        return;
    DWORD lengthBits = cPixels * bits;
    BOOL fInk = pPalette == nullptr
                    ? PixelsHaveNonWhite(pRow, bits, lengthBits)
                    : PatternUsesNonWhiteEntry(pGfx, pRow, cbRow, fGrayPalette ? eGray : eRGB, pPalette,
                                               cbPalette, format, lengthBits);
    if (fInk)
        marks |= XL_MARK_IMAGE;
}

// What the row loop reads and writes.
struct RowSource
{
    const BYTE* pFirst;   // first pixel's byte of the rectangle's top row
    LONG        lDelta;
    BYTE        bits;     // bits per source pixel
    UINT        shift;    // bit offset of the first pixel inside its byte (1- and 4-bpp)
    BYTE        cls;      // DirectColorClass for direct colour
    XLATEOBJ*   pxlo;
    DWORD       cPixels;
    DWORD       cbData;   // unpadded row bytes sent
    DWORD       cbPadded; // the row as coded, padded to 32 bits
    BYTE        format;   // XlPixelFormat sent
    const BYTE* pPalette; // of an indexed image, or null
    WORD        cbPalette;
    BOOL        fGrayPalette;
};

// The row to code, built in the zeroed work row (its padding stays 0).
static void BuildRow(const RowSource& src, const BYTE* pSrc, BYTE* pWork)
{
    if (src.bits >= 16)
    {
        if (src.cls == dccAsIs)
            memcpy(pWork, pSrc, src.cbData);
        else
            ConvertRowToRgb(pSrc, pWork, src.pxlo, src.cls, src.bits, src.cPixels);
    }
    else if (src.shift != 0)
        ShiftRowBits(pSrc, pWork, src.cPixels * src.bits, src.shift);
    else
        memcpy(pWork, pSrc, src.cbData);
}

// Sends the rows after BeginImage. Everything was allocated before.
static void SendRows(XlGraphics* pGfx, const RowSource& src, DWORD cRows, BYTE* pWork,
                     XlRowBlocks* pBlocks)
{
    BYTE bitsSent = src.bits >= 16 ? 24 : src.bits;
    for (DWORD y = 0; y < cRows; y++)
    {
        BuildRow(src, src.pFirst + (LONGLONG)y * src.lDelta, pWork);
        MarkImageRow(pGfx, pWork, src.cbPadded, src.cPixels, bitsSent, src.format, src.pPalette,
                     src.cbPalette, src.fGrayPalette);
        XlRowBlocksAddRow(pBlocks, pWork);
    }
    XlRowBlocksFlush(pBlocks);
}

// Where the rows of the clipped rectangle begin and how many bytes each is sent as.
static void InitRowSource(SURFOBJ* pso, const ClippedImage& clip, const ImageFormat* pFormat,
                          XLATEOBJ* pxlo, RowSource* pSrc)
{
    BYTE bits = pFormat->bitsPerPixel;
    BYTE bitsSent = pFormat->cPalette == 0 ? 24 : bits;
    DWORD firstBit = (DWORD)clip.origin.x * bits;
    pSrc->pFirst = (const BYTE*)pso->pvScan0 + (LONGLONG)clip.origin.y * pso->lDelta + firstBit / 8;
    pSrc->lDelta = pso->lDelta;
    pSrc->bits = bits;
    pSrc->shift = firstBit % 8;
    pSrc->pxlo = pxlo;
    pSrc->cPixels = (DWORD)clip.extent.cx;
    pSrc->cbData = ((DWORD)clip.extent.cx * bitsSent + 7) / 8;
    pSrc->cbPadded = (((DWORD)clip.extent.cx * bitsSent + 31) / 32) * 4;
    pSrc->format = pFormat->colorKind;
}

// The destination corner as the 16-bit values the stream carries.
static void SetImageCursor(XlGraphics* pGfx, const RECTL& dest)
{
    XlSetCursor(pGfx, (SHORT)dest.left, (SHORT)dest.top);
}

ULONG XlSendImage(XlImageJob* pJob, CLIPOBJ*, SURFOBJ* psoSrc, const SIZEL* pExtent,
                  const POINTL* pptlSrc, const RECTL* prclDest, XLATEOBJ* pxlo, BOOL fBlit,
                  BOOL fGradient)
{
    if (psoSrc == nullptr || pExtent == nullptr || prclDest == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    ClippedImage clip;
    if (!ClipImage(psoSrc, pExtent, pptlSrc, prclDest, &clip))
        return 1;
    const ImageFormat* pFormat = FindFormat(psoSrc->iBitmapFormat);
    if (pFormat == nullptr || clip.extent.cx > IMAGE_MAX_EXTENT || clip.extent.cy > IMAGE_MAX_EXTENT)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    XlGraphics* pGfx = pJob->pGfx;
    INT32 m = ChooseCompression(pJob, clip.extent, fBlit);
    BOOL fDirect = pFormat->cPalette == 0;
    BOOL fPalette = !fDirect && pxlo != nullptr && (pxlo->flXlate & XO_TABLE);
    BYTE abPalette[256 * 3];
    RowSource src = {};
    InitRowSource(psoSrc, clip, pFormat, pxlo, &src);
    if (fDirect)
    {
        src.cls = GetDirectColorClass(pxlo, src.bits, fGradient);
        XlSetColorSpace(pGfx, eRGB, nullptr, 0);
        if (m == xicJpeg && psoSrc->lDelta < 0)
        {
            SetImageCursor(pGfx, clip.dest);
            if (XlSendJpegImage(pJob, psoSrc, &clip.origin, &clip.extent, src.bits, pFormat->colorKind,
                                FALSE, &clip.dest, src.cls, pxlo))
                return 1;
        }
    }
    else
    {
        // Indexed rows without a palette carry gray levels.
        src.fGrayPalette = pGfx->fGrayMode || !fPalette;
        if (fPalette)
        {
            src.cbPalette = BuildPalette(pJob, pxlo, pFormat->cPalette, src.fGrayPalette, abPalette);
            src.pPalette = abPalette;
        }
        XlSetColorSpace(pGfx, src.fGrayPalette ? eGray : eRGB, src.pPalette, src.cbPalette);
    }
    if (m != xicRunLength)
        m = pJob->fDeltaRow ? xicDeltaRow : xicRunLength;
    DWORD cbPadded = src.cbPadded;
    // At least one row per block, however wide the row.
    DWORD rowsPerBlock = (IMAGE_BLOCK_BYTES / cbPadded) / 2;
    XlRowBlocks blocks;
    BYTE* pWork = (BYTE*)GlobalAlloc(GPTR, cbPadded);
    if (pWork == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!XlRowBlocksInit(&blocks, pGfx->pSink, xloReadImage,
                         m == xicDeltaRow ? eDeltaRowCompression : eRLECompression, cbPadded,
                         src.cbData, rowsPerBlock ? rowsPerBlock : 1))
    {
        GlobalFree(pWork);
        return 0;
    }

    SetImageCursor(pGfx, clip.dest);
    XlBeginImage(pGfx->pSink, (WORD)clip.extent.cx, (WORD)clip.extent.cy, pFormat->colorKind,
                 fPalette ? eIndexedPixel : eDirectPixel, &clip.dest);
    SendRows(pGfx, src, (DWORD)clip.extent.cy, pWork, &blocks);
    XlEndImage(pGfx->pSink);
    XlRowBlocksFree(&blocks);
    GlobalFree(pWork);
    return 1;
}
