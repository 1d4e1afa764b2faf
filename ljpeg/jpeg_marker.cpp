// Marker writer: the segments of a baseline JFIF stream, and the frame that runs the scan.
#include "jpeg_kernels.h"

#include <string.h>

namespace {

inline void PutMarker(JpegStream *pOut, BYTE code)
{
    JpegPutByte(pOut, 0xFF);
    JpegPutByte(pOut, code);
}

void PutBytes(JpegStream *pOut, const BYTE *pb, INT cb)
{
    for (INT i = 0; i < cb; i++)
        JpegPutByte(pOut, pb[i]);
}

BOOL WriteSoi(JpegCompressRecord *pRec)
{
    PutMarker(&pRec->out, JPEG_M_SOI);
    return !pRec->out.fFailed;
}

// JFIF 1.01, no density units (aspect ratio 1:1), no thumbnail.
BOOL WriteApp0(JpegCompressRecord *pRec)
{
    //  identifier "JFIF\0"          version  units  X density  Y density  thumbnail
    static const BYTE s_abJfif[] = {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    PutMarker(&pRec->out, JPEG_M_APP0);
    JpegPutWord(&pRec->out, (WORD)(2 + sizeof(s_abJfif)));
    PutBytes(&pRec->out, s_abJfif, sizeof(s_abJfif));
    return !pRec->out.fFailed;
}

// One segment with the DC and AC tables of each table number in use; builds their codes.
BOOL WriteDht(JpegCompressRecord *pRec)
{
    const INT nTables = pRec->nComponents > 1 ? 2 : 1;
    INT cbLength = 2;
    for (INT t = 0; t < nTables; t++)
        for (BOOL fAc = FALSE; fAc <= TRUE; fAc++)
            cbLength += 17 + JpegHuffValueCount(JpegStandardHuffSpec(fAc, t));

    PutMarker(&pRec->out, JPEG_M_DHT);
    JpegPutWord(&pRec->out, (WORD)cbLength);
    for (INT t = 0; t < nTables; t++) {
        for (BOOL fAc = FALSE; fAc <= TRUE; fAc++) {
            const JpegHuffSpec *pSpec = JpegStandardHuffSpec(fAc, t);
            JpegPutByte(&pRec->out, pSpec->bClassId);
            PutBytes(&pRec->out, pSpec->abBits, sizeof(pSpec->abBits));
            PutBytes(&pRec->out, pSpec->pbValues, JpegHuffValueCount(pSpec));
            JpegBuildHuffTable(pSpec, fAc ? &pRec->aAcTable[t] : &pRec->aDcTable[t]);
        }
    }
    return !pRec->out.fFailed;
}

// One segment with each scaled quantisation table in use (8-bit precision); builds the
// divisors.
BOOL WriteDqt(JpegCompressRecord *pRec)
{
    const INT nTables = pRec->nComponents > 1 ? 2 : 1;
    PutMarker(&pRec->out, JPEG_M_DQT);
    JpegPutWord(&pRec->out, (WORD)(2 + nTables * (1 + JPEG_BLOCK_SAMPLES)));
    for (INT t = 0; t < nTables; t++) {
        JpegScaleQuantTable(pRec->bQuality, t, pRec->abQuant[t]);
        JpegBuildDivisors(pRec->abQuant[t], &pRec->aDivisors[t]);
        JpegPutByte(&pRec->out, (BYTE)t);
        PutBytes(&pRec->out, pRec->abQuant[t], JPEG_BLOCK_SAMPLES);
    }
    return !pRec->out.fFailed;
}

// Baseline frame header. Sizes above 16 bits cannot be stated, so such an image fails
// here instead of producing a header that describes another size.
BOOL WriteSof0(JpegCompressRecord *pRec)
{
    if (pRec->dwWidth > JPEG_FRAME_SIZE_LIMIT || pRec->dwHeight > JPEG_FRAME_SIZE_LIMIT)
        return FALSE;
    PutMarker(&pRec->out, JPEG_M_SOF0);
    JpegPutWord(&pRec->out, (WORD)(8 + 3 * pRec->nComponents));
    JpegPutByte(&pRec->out, 8);
    JpegPutWord(&pRec->out, (WORD)pRec->dwHeight);
    JpegPutWord(&pRec->out, (WORD)pRec->dwWidth);
    JpegPutByte(&pRec->out, (BYTE)pRec->nComponents);
    for (INT c = 0; c < pRec->nComponents; c++) {
        JpegPutByte(&pRec->out, pRec->aComp[c].bId);
        JpegPutByte(&pRec->out, pRec->aComp[c].bSampling);
        JpegPutByte(&pRec->out, pRec->aComp[c].bTable);
    }
    return !pRec->out.fFailed;
}

// SOS, then every MCU left to right and top to bottom, then the last partial byte.
BOOL WriteScan(JpegCompressRecord *pRec)
{
    PutMarker(&pRec->out, JPEG_M_SOS);
    JpegPutWord(&pRec->out, (WORD)(6 + 2 * pRec->nComponents));
    JpegPutByte(&pRec->out, (BYTE)pRec->nComponents);
    for (INT c = 0; c < pRec->nComponents; c++) {
        JpegPutByte(&pRec->out, pRec->aComp[c].bId);
        JpegPutByte(&pRec->out, (BYTE)(pRec->aComp[c].bTable * 16 + pRec->aComp[c].bTable));
    }
    JpegPutByte(&pRec->out, 0);     // spectral selection 0 ..
    JpegPutByte(&pRec->out, 63);    // .. 63
    JpegPutByte(&pRec->out, 0);     // no successive approximation
    if (pRec->out.fFailed)
        return FALSE;

    // MCUs of an odd number of blocks (gray, 4:4:4) go in pairs, so that the inner loops
    // can transform their blocks two at a time; in the band, every sampling does.
    const DWORD nGroup = pRec->nBlocks % 2 ? 2 : 1;
    JpegMcu aMcu[2];
    JpegBlockJob aBand[JPEG_MAX_MCU_BLOCKS];
    BYTE abShift[JPEG_MAX_MCU_BLOCKS];
    if (pRec->pbBand)
        JpegBandJobs(pRec, aBand, abShift);
    for (DWORD row = 0; row < pRec->dwMcuRows; row++) {
        const DWORD y = row * pRec->nMcuHeight;
        if (pRec->pbBand && JpegFillBand(pRec, y)) {
            JpegBlockJob aJobs[2 * JPEG_MAX_MCU_BLOCKS];
            for (DWORD col = 0; col < pRec->dwMcusPerRow; col += 2) {
                const INT n = col + 1 < pRec->dwMcusPerRow ? 2 : 1;
                for (INT i = 0, j = 0; i < n; i++) {
                    const DWORD x = (col + i) * pRec->nMcuWidth;
                    for (INT b = 0; b < pRec->nBlocks; b++, j++) {
                        aJobs[j] = aBand[b];
                        aJobs[j].pSamples += x >> abShift[b];
                    }
                }
                if (!JpegCodeBlockJobs(pRec, aJobs, n * pRec->nBlocks))
                    return FALSE;
            }
            continue;
        }
        for (DWORD col = 0; col < pRec->dwMcusPerRow;) {
            if (!pRec->pfnReadMcu(pRec, col * pRec->nMcuWidth, y, &aMcu[0]))
                return FALSE;
            DWORD n = 1;
            if (nGroup == 2 && col + 1 < pRec->dwMcusPerRow) {
                // A second MCU that cannot be read is read again after the first is coded,
                // so that the pass fails where and as it would one MCU at a time.
                const WORD wStatus = pRec->wStatus;
                if (pRec->pfnReadMcu(pRec, (col + 1) * pRec->nMcuWidth, y, &aMcu[1]))
                    n = 2;
                else
                    pRec->wStatus = wStatus;
            }
            for (DWORD i = 0; i < n; i++)
                pRec->pfnDownsample(&aMcu[i]);
            if (!pRec->pfnCodeMcus(pRec, aMcu, (INT)n))
                return FALSE;
            col += n;
        }
    }
    JpegFlushBits(&pRec->out);
    return !pRec->out.fFailed;
}

BOOL WriteEoi(JpegCompressRecord *pRec)
{
    PutMarker(&pRec->out, JPEG_M_EOI);
    return !pRec->out.fFailed;
}

struct StageRow {
    BOOL (*pfnWrite)(JpegCompressRecord *pRec);
    WORD wStage;    // ORed into the status when the stage fails
};

const StageRow s_aStages[] = {
    {WriteSoi, 0},
    {WriteApp0, JPEG_STAGE_APP0},
    {WriteDht, JPEG_STAGE_DHT},
    {WriteDqt, JPEG_STAGE_DQT},
    {WriteSof0, JPEG_STAGE_SOF0},
    {WriteScan, JPEG_STAGE_SCAN},
    {WriteEoi, 0},
};

}  // namespace

// Writes the whole stream. On failure the failing stage's code, and the bounds bit when a
// single byte did not fit, are ORed into the record's status.
BOOL JpegWriteFrame(JpegCompressRecord *pRec)
{
    for (const StageRow &stage : s_aStages) {
        if (!stage.pfnWrite(pRec)) {
            pRec->wStatus |= stage.wStage | (pRec->out.fOverrun ? JPEG_STATUS_BOUNDS : 0);
            return FALSE;
        }
    }
    return TRUE;
}
