// Interface of TQDRLAVJ: Jpeg_EncodeStart checks the parameter record, builds the working
// record of one pass (measure or encode) and runs the encoder.
#include "jpeg_internal.h"
#include "jpeg_kept.h"

#include <stdlib.h>
#include <string.h>
#include <tq_export.h>

// Outcome of the most recent call in the process. Each call works on its own copy in the
// working record and publishes it here when done, so concurrent calls return their own.
std::atomic<WORD> JpegStatus{JPEG_STATUS_BASE};

namespace {

// The measuring pass's first buffer: an eighth of the source (most images code far smaller),
// at most this much; it doubles when full.
constexpr DWORD MEASURE_FIRST_BUFFER_LIMIT = 64 << 20;

// Checks the record in the documented order and fills the working record. FALSE with the
// status in pRec->wStatus when a parameter is out of range.
BOOL PrepareRecord(JpegCompressRecord *pRec, const JpegEncodeParams *pParams)
{
    if (pParams->dwWidth == 0 || pParams->dwHeight == 0) {
        pRec->wStatus = JPEG_STATUS_BAD_SIZE;
        return FALSE;
    }
    if (pParams->bQuality == 0 || pParams->bQuality > 100 ||
        pParams->bSampling >= JPEG_SAMPLING_next) {
        pRec->wStatus = JPEG_STATUS_BAD_PARAM;
        return FALSE;
    }
    pRec->dwWidth = pParams->dwWidth;
    pRec->dwHeight = pParams->dwHeight;
    pRec->bQuality = pParams->bQuality;
    pRec->bSampling = pParams->bSampling;
    if (!JpegInitSampling(pRec, pParams->wBitsPerPixel, pParams->bInputVariant)) {
        pRec->wStatus = JPEG_STATUS_BAD_DEPTH;
        return FALSE;
    }
    pRec->wRestartInterval = 0;
    pRec->pfnCodeMcus = JpegCodeMcus;
    // Without pixels nothing may be read.
    pRec->src.pBase = pParams->pPixels;
    pRec->src.cbSize = pParams->pPixels ? pParams->cbSource : 0;
    return TRUE;
}

// Sets up the output for the mode. FALSE for an unknown mode.
BOOL PrepareOutput(JpegCompressRecord *pRec, const JpegEncodeParams *pParams, BYTE bMode)
{
    if (bMode == JPEG_MODE_MEASURE) {
        // The measurement keeps what it writes for the encoding call (counting only when
        // there is no memory for it).
        pRec->fMeasure = TRUE;
        const DWORD cbGuess = pParams->cbSource / 8 < MEASURE_FIRST_BUFFER_LIMIT
                                  ? pParams->cbSource / 8 : MEASURE_FIRST_BUFFER_LIMIT;
        JpegInitGrowingStream(&pRec->out, cbGuess + 4096);
        return TRUE;
    }
    if (bMode == JPEG_MODE_ENCODE) {
        pRec->fMeasure = FALSE;
        JpegInitStream(&pRec->out, pParams->pOutput, pParams->cbCount);
        return TRUE;
    }
    pRec->wStatus = JPEG_STATUS_BAD_PARAM;
    return FALSE;
}

}  // namespace

// Jpeg_EncodeStart
//   Encodes a bottom-up bitmap as a baseline JFIF stream.
//   pParams  in: source, size, layout, quality, sampling; encode mode also the output
//            buffer and its capacity in cbCount. out: cbCount = stream length, 0 on failure.
//   dwMode   low byte: JPEG_MODE_MEASURE (count only) or JPEG_MODE_ENCODE.
//   Returns 0 on success, else the status (JPEG_STATUS_* with the failing stage's code).
extern "C" TQ_EXPORT WORD WINAPI Jpeg_EncodeStart(JpegEncodeParams *pParams, DWORD dwMode)
{
    JpegStatus = JPEG_STATUS_BASE;
    if (!pParams) {
        JpegStatus = JPEG_STATUS_BAD_PARAM;
        return JPEG_STATUS_BAD_PARAM;
    }

    // The encoding call of an image just measured on this thread copies the measured bytes.
    if ((BYTE)dwMode == JPEG_MODE_ENCODE && JpegTakeKeptStream(pParams))
        return 0;

    JpegCompressRecord rec;
    memset(&rec, 0, sizeof(rec));
    rec.wStatus = JPEG_STATUS_BASE;
    DWORD cbResult = 0;
    if (PrepareRecord(&rec, pParams) && PrepareOutput(&rec, pParams, (BYTE)dwMode)) {
        JpegBeginBand(&rec);
        if (JpegWriteFrame(&rec))
            cbResult = rec.out.cbPos;
        JpegEndBand(&rec);
    }
    BYTE *pbKept = JpegTakeStreamBuffer(&rec.out);
    if (cbResult && pbKept)
        JpegKeepStream(pParams, pbKept, cbResult);
    else
        free(pbKept);

    pParams->cbCount = cbResult;
    JpegStatus = rec.wStatus;
    return cbResult ? 0 : rec.wStatus;
}
