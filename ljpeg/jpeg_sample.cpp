// Colour conversion and sampling: converts the bottom-up source a whole MCU row at a time
// into a band of Y, Cb and Cr planes (or, where a row is not wholly inside the source, one
// MCU at a time), completes MCUs past the right and bottom edges by repetition, and forms
// the chroma blocks of 4:2:0, 4:2:2 or 4:4:4.
#include "jpeg_kernels.h"

#include <xmmintrin.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Repeats the last valid sample of a plane row up to the MCU width.
inline void ExtendRow(BYTE *pRow, DWORD nValid, INT nWidth)
{
    if ((INT)nValid < nWidth)
        memset(pRow + nValid, pRow[nValid - 1], nWidth - nValid);
}

// Repeats the last valid plane row down to the MCU height.
void ExtendDown(BYTE *pPlane, DWORD nValidRows, INT nWidth, INT nHeight)
{
    for (INT r = (INT)nValidRows; r < nHeight; r++)
        memcpy(pPlane + r * JPEG_PLANE_STRIDE, pPlane + (r - 1) * JPEG_PLANE_STRIDE, nWidth);
}

constexpr INT PREFETCH_AHEAD = 256;    // bytes ahead of an MCU row's first pixel

// Offset of image row y (0 at the top) in the bottom-up source.
inline ULONGLONG RowOffset(const JpegCompressRecord *pRec, DWORD y)
{
    return (ULONGLONG)(pRec->dwHeight - 1 - y) * pRec->cbRowStep;
}

}  // namespace

// Converts the rows of the MCU row at y into the band, whole rows at once, completed to the
// MCU grid by repetition, and forms the row's chroma samples. FALSE when a row is not wholly
// inside the source: the MCUs are then read one by one, which stops the pass where that
// row's bytes end.
BOOL JpegFillBand(JpegCompressRecord *pRec, DWORD y)
{
    const DWORD nRows = pRec->dwHeight - y < (DWORD)pRec->nMcuHeight ? pRec->dwHeight - y
                                                                       : pRec->nMcuHeight;
    const ULONGLONG cbPixels = (ULONGLONG)pRec->dwWidth * pRec->nBytesPerPixel;
    const DWORD cbPlane = pRec->cbBandStride * pRec->nMcuHeight;
    for (DWORD r = 0; r < nRows; r++)
        if (RowOffset(pRec, y + r) + cbPixels > pRec->src.cbSize)
            return FALSE;
    for (DWORD r = 0; r < nRows; r++) {
        BYTE *pY = pRec->pbBand + r * pRec->cbBandStride;
        pRec->pfnReadPixels(pRec->src.pBase + RowOffset(pRec, y + r), pRec->dwWidth, pY,
                            pY + cbPlane, pY + 2 * cbPlane);
        for (INT c = 0; c < JPEG_MAX_COMPONENTS; c++)
            ExtendRow(pY + c * cbPlane, pRec->dwWidth, (INT)pRec->cbBandStride);
    }
    for (INT c = 0; c < JPEG_MAX_COMPONENTS; c++)
        for (INT r = (INT)nRows; r < pRec->nMcuHeight; r++)
            memcpy(pRec->pbBand + c * cbPlane + r * pRec->cbBandStride,
                   pRec->pbBand + c * cbPlane + (r - 1) * pRec->cbBandStride, pRec->cbBandStride);
    if (pRec->pfnDownsampleRows) {
        const DWORD cbChroma = pRec->cbBandStride / 2;
        for (INT c = 0; c < 2; c++)
            pRec->pfnDownsampleRows(pRec->pbBand + (1 + c) * cbPlane, pRec->cbBandStride,
                                    pRec->pbBand + 3 * cbPlane + c * 8 * cbChroma, cbChroma,
                                    cbChroma);
    }
    return TRUE;
}

// The blocks of the first MCU in the band, in coding order, and for each how far right
// (log2) the MCU at x finds it: x >> shift bytes.
void JpegBandJobs(const JpegCompressRecord *pRec, JpegBlockJob *pJobs, BYTE *pbShift)
{
    const DWORD cbPlane = pRec->cbBandStride * pRec->nMcuHeight;
    const DWORD cbChroma = pRec->cbBandStride / 2;
    for (INT b = 0; b < pRec->nBlocks; b++) {
        const JpegBlockLayout &layout = pRec->pBlocks[b];
        const BYTE bComp = layout.bComponent;
        JpegBlockJob &job = pJobs[b];
        job.pDiv = &pRec->aDivisors[pRec->aComp[bComp].bTable];
        if (bComp && pRec->pfnDownsampleRows) {
            job.pSamples = pRec->pbBand + 3 * cbPlane + (bComp - 1) * 8 * cbChroma;
            job.nStride = (INT)cbChroma;
            pbShift[b] = 1;
        } else {
            const BYTE bRow = layout.bBandRow, bCol = layout.bBandCol;
            job.pSamples = pRec->pbBand + bComp * cbPlane + bRow * pRec->cbBandStride + bCol;
            job.nStride = (INT)pRec->cbBandStride;
            pbShift[b] = 0;
        }
    }
}

namespace {

BOOL ReadColourMcu(JpegCompressRecord *pRec, DWORD x, DWORD y, JpegMcu *pMcu)
{
    const DWORD nCols = pRec->dwWidth - x < (DWORD)pRec->nMcuWidth ? pRec->dwWidth - x
                                                                     : pRec->nMcuWidth;
    const DWORD nRows = pRec->dwHeight - y < (DWORD)pRec->nMcuHeight ? pRec->dwHeight - y
                                                                       : pRec->nMcuHeight;
    const ULONGLONG cbPixels = (ULONGLONG)nCols * pRec->nBytesPerPixel;

    for (DWORD r = 0; r < nRows; r++) {
        const ULONGLONG off = RowOffset(pRec, y + r) + (ULONGLONG)x * pRec->nBytesPerPixel;
        if (off + cbPixels > pRec->src.cbSize) {
            pRec->wStatus |= JPEG_STATUS_BOUNDS;
            return FALSE;
        }
        const INT o = r * JPEG_PLANE_STRIDE;
        // The MCUs go across the rows: ask for this row's data a few MCUs ahead (a hint
        // only, it never faults).
        _mm_prefetch((const char *)((ULONG_PTR)pRec->src.pBase + off + PREFETCH_AHEAD),
                     _MM_HINT_T0);
        pRec->pfnReadPixels(pRec->src.pBase + off, nCols, pMcu->aPlane[0] + o,
                            pMcu->aPlane[1] + o, pMcu->aPlane[2] + o);
        for (INT c = 0; c < JPEG_MAX_COMPONENTS; c++)
            ExtendRow(pMcu->aPlane[c] + o, nCols, pRec->nMcuWidth);
    }
    for (INT c = 0; c < JPEG_MAX_COMPONENTS; c++)
        ExtendDown(pMcu->aPlane[c], nRows, pRec->nMcuWidth, pRec->nMcuHeight);
    return TRUE;
}

// Gray rows: a row starting at or past the source's end stops the pass without the bounds
// bit; a row that starts inside but runs past it stops with it.
BOOL ReadGrayMcu(JpegCompressRecord *pRec, DWORD x, DWORD y, JpegMcu *pMcu)
{
    const DWORD nCols = pRec->dwWidth - x < 8 ? pRec->dwWidth - x : 8;
    const DWORD nRows = pRec->dwHeight - y < 8 ? pRec->dwHeight - y : 8;
    BYTE *pPlane = pMcu->aPlane[0];

    for (DWORD r = 0; r < nRows; r++) {
        const ULONGLONG rowStart = RowOffset(pRec, y + r);
        if (rowStart >= pRec->src.cbSize)
            return FALSE;
        const ULONGLONG off = rowStart + x;
        BYTE *pRow = pPlane + r * JPEG_PLANE_STRIDE;
        if (off + nCols > pRec->src.cbSize) {
            pRec->wStatus |= JPEG_STATUS_BOUNDS;
            return FALSE;
        }
        if (nCols == 8) {
            memcpy(pRow, pRec->src.pBase + off, 8);
        } else {
            memcpy(pRow, pRec->src.pBase + off, nCols);
            ExtendRow(pRow, nCols, 8);
        }
    }
    ExtendDown(pPlane, nRows, 8, 8);
    return TRUE;
}

void DownsampleNone(JpegMcu *)
{
}

constexpr WORD PLANE(int c, int row, int col)
{
    return (WORD)(offsetof(JpegMcu, aPlane) + c * JPEG_PLANE_STRIDE * JPEG_PLANE_STRIDE +
                  row * JPEG_PLANE_STRIDE + col);
}
constexpr WORD CHROMA(int c)
{
    return (WORD)(offsetof(JpegMcu, aChroma) + c * JPEG_BLOCK_SAMPLES);
}

// Blocks of one MCU in coding order; in the band, a full-resolution block lies at its row
// and column within the MCU, a down-sampled one in its chroma plane.
//  component  offset in JpegMcu      stride  band row, column
const JpegBlockLayout s_aBlocks420[] = {
    {0, PLANE(0, 0, 0), 16, 0, 0}, {0, PLANE(0, 0, 8), 16, 0, 8},
    {0, PLANE(0, 8, 0), 16, 8, 0}, {0, PLANE(0, 8, 8), 16, 8, 8},
    {1, CHROMA(0), 8, 0, 0},       {2, CHROMA(1), 8, 0, 0},
};
const JpegBlockLayout s_aBlocks422[] = {
    {0, PLANE(0, 0, 0), 16, 0, 0}, {0, PLANE(0, 0, 8), 16, 0, 8},
    {1, CHROMA(0), 8, 0, 0},       {2, CHROMA(1), 8, 0, 0},
};
const JpegBlockLayout s_aBlocks444[] = {
    {0, PLANE(0, 0, 0), 16, 0, 0}, {1, PLANE(1, 0, 0), 16, 0, 0},
    {2, PLANE(2, 0, 0), 16, 0, 0},
};
const JpegBlockLayout s_aBlocksGray[] = {
    {0, PLANE(0, 0, 0), 16, 0, 0},
};

// How the chroma blocks are formed.
enum : BYTE { DOWNSAMPLE_NONE, DOWNSAMPLE_420, DOWNSAMPLE_422 };

struct SamplingRow {
    BYTE bMcuWidth;
    BYTE bMcuHeight;
    BYTE bLumaFactors;      // H x 16 + V of component 1
    BYTE bDownsample;
    const JpegBlockLayout *pBlocks;
    BYTE bBlocks;
};

// Indexed by JPEG_SAMPLING_*; gray sources use s_grayRow whatever the sampling.
const SamplingRow s_aSampling[JPEG_SAMPLING_next] = {
    {16, 16, 0x22, DOWNSAMPLE_420, s_aBlocks420, ARRAYSIZE(s_aBlocks420)},
    {16, 8, 0x21, DOWNSAMPLE_422, s_aBlocks422, ARRAYSIZE(s_aBlocks422)},
    {8, 8, 0x11, DOWNSAMPLE_NONE, s_aBlocks444, ARRAYSIZE(s_aBlocks444)},
};
const SamplingRow s_grayRow = {8, 8, 0x11, DOWNSAMPLE_NONE, s_aBlocksGray, 1};

// Bits per pixel the encoder reads, in the order of the kernels' readers (gray first).
const WORD s_awBitsPerPixel[] = {8, 16, 24, 32};

}  // namespace

// Chooses the readers for the source layout and sets the component and MCU geometry, with
// the inner loops of the record (the processor's best when none was chosen). FALSE: bits per
// pixel not supported. Sampling must already be valid.
BOOL JpegInitSampling(JpegCompressRecord *pRec, WORD wBitsPerPixel, BYTE bVariant)
{
    INT layout = -1;
    for (INT i = 0; i < (INT)ARRAYSIZE(s_awBitsPerPixel); i++)
        if (s_awBitsPerPixel[i] == wBitsPerPixel)
            layout = i;
    if (layout < 0)
        return FALSE;
    if (!pRec->pKernels)
        pRec->pKernels = JpegActiveKernels();

    const BOOL fGray = wBitsPerPixel == 8;
    const SamplingRow &s = fGray ? s_grayRow : s_aSampling[pRec->bSampling];
    pRec->nComponents = fGray ? 1 : 3;
    for (INT c = 0; c < pRec->nComponents; c++) {
        pRec->aComp[c].bId = (BYTE)(c + 1);
        pRec->aComp[c].bSampling = c == 0 ? s.bLumaFactors : 0x11;
        pRec->aComp[c].bTable = c == 0 ? 0 : 1;
        pRec->aComp[c].nLastDc = 0;
    }
    pRec->nMcuWidth = s.bMcuWidth;
    pRec->nMcuHeight = s.bMcuHeight;
    pRec->dwMcusPerRow = (pRec->dwWidth + s.bMcuWidth - 1) / s.bMcuWidth;
    pRec->dwMcuRows = (pRec->dwHeight + s.bMcuHeight - 1) / s.bMcuHeight;
    pRec->pfnDownsample = s.bDownsample == DOWNSAMPLE_420   ? pRec->pKernels->pfnDownsample420
                          : s.bDownsample == DOWNSAMPLE_422 ? pRec->pKernels->pfnDownsample422
                                                            : DownsampleNone;
    pRec->pfnDownsampleRows = fGray ? nullptr
                              : s.bDownsample == DOWNSAMPLE_420 ? pRec->pKernels->pfnDownsampleRows420
                              : s.bDownsample == DOWNSAMPLE_422 ? pRec->pKernels->pfnDownsampleRows422
                                                                : nullptr;
    pRec->pBlocks = s.pBlocks;
    pRec->nBlocks = s.bBlocks;

    // Rows are padded to 4 bytes, whatever step the caller recorded.
    pRec->cbRowStep = ((ULONGLONG)pRec->dwWidth * wBitsPerPixel + 31) / 32 * 4;
    pRec->nBytesPerPixel = wBitsPerPixel / 8;
    pRec->pfnReadPixels =
        fGray ? nullptr : pRec->pKernels->aReaders[layout - 1][bVariant == JPEG_VARIANT_SWAPPED];
    pRec->pfnReadMcu = fGray ? ReadGrayMcu : ReadColourMcu;
    return TRUE;
}

// A colour pass converts its pixels a whole MCU row at a time into a band of its own (each
// row in one call, so the inner loops run long) and transforms the blocks where they lie in
// it; without memory for the band it reads one MCU at a time. The band holds the Y, Cb and Cr
// planes of the MCU row, then the two down-sampled chroma planes (8 rows each) where the
// sampling has them.
void JpegBeginBand(JpegCompressRecord *pRec)
{
    if (pRec->nComponents != JPEG_MAX_COMPONENTS || pRec->dwWidth > JPEG_FRAME_SIZE_LIMIT)
        return;     // gray reads its rows directly; too wide an image fails at its header
    pRec->cbBandStride = pRec->dwMcusPerRow * pRec->nMcuWidth;
    const size_t cbChroma = pRec->pfnDownsampleRows ? (size_t)pRec->cbBandStride * 8 : 0;
    pRec->pbBand = (BYTE *)malloc((size_t)pRec->cbBandStride * pRec->nMcuHeight *
                                  JPEG_MAX_COMPONENTS + cbChroma);
}

void JpegEndBand(JpegCompressRecord *pRec)
{
    free(pRec->pbBand);
    pRec->pbBand = nullptr;
}
