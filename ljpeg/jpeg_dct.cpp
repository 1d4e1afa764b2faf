// Forward DCT and quantisation: the quality-scaled standard quantisation tables, their
// divisors, and the block coder that chains the transform and the quantiser of the pass's
// inner loops to the entropy coder.
#include "jpeg_kernels.h"

#include <string.h>

namespace {

// ITU-T T.81 Table K.1 (luminance) and Table K.2 (chrominance), natural order.
const BYTE s_aabStandardQuant[JPEG_MAX_TABLES][JPEG_BLOCK_SAMPLES] = {
    {
        16, 11, 10, 16, 24, 40, 51, 61,
        12, 12, 14, 19, 26, 58, 60, 55,
        14, 13, 16, 24, 40, 57, 69, 56,
        14, 17, 22, 29, 51, 87, 80, 62,
        18, 22, 37, 56, 68, 109, 103, 77,
        24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101,
        72, 92, 95, 98, 112, 100, 103, 99,
    },
    {
        17, 18, 24, 47, 99, 99, 99, 99,
        18, 21, 26, 66, 99, 99, 99, 99,
        24, 26, 56, 99, 99, 99, 99, 99,
        47, 66, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,
        99, 99, 99, 99, 99, 99, 99, 99,
    },
};

}  // namespace

// Quality scaling of a standard table: S = 5000 / q below 50, else 200 - 2q; each value
// (v x S + 50) / 100, kept within 1 to 255 so that it fits an 8-bit DQT entry.
void JpegScaleQuantTable(BYTE bQuality, INT nTable, BYTE abZigzag[JPEG_BLOCK_SAMPLES])
{
    const INT q = bQuality < 1 ? 1 : bQuality > 100 ? 100 : bQuality;
    const INT scale = q < 50 ? 5000 / q : 200 - 2 * q;
    for (INT n = 0; n < JPEG_BLOCK_SAMPLES; n++) {
        INT v = (s_aabStandardQuant[nTable][n] * scale + 50) / 100;
        v = v < 1 ? 1 : v > 255 ? 255 : v;
        abZigzag[g_abJpegZigzagIndex[n]] = (BYTE)v;
    }
}

// The DCT leaves its results scaled by 8, so each divisor d is the table value x 8. t / d
// (t below 2^15) is computed as ((t x r) >> 16) >> s with s = ceil(log2 d) - 1 and the
// reciprocal r = ceil(2^(16+s) / d), which is below 2^16: r x d = 2^(16+s) + e with e < d,
// and t x e < 2^15 x d <= 2^(16+s), so the error stays below 1/d and the quotient is exact.
// The shift is applied as a second high multiply by 2^(16-s).
void JpegBuildDivisors(const BYTE abZigzag[JPEG_BLOCK_SAMPLES], JpegDivisors *pDiv)
{
    for (INT n = 0; n < JPEG_BLOCK_SAMPLES; n++) {
        const DWORD d = abZigzag[g_abJpegZigzagIndex[n]] * 8u;
        INT s = 0;
        while ((2u << s) < d)
            s++;
        pDiv->awDivisor[n] = (WORD)d;
        pDiv->awHalf[n] = (WORD)(d / 2);
        pDiv->awReciprocal[n] = (WORD)(((1u << (16 + s)) + d - 1) / d);
        pDiv->awScale[n] = (WORD)(1u << (16 - s));
    }
}

// Integer forward DCT of 8 x 8 samples (0 to 255, level-shifted here): each row, then each
// column. The 64 results, in natural order, are 8 times the orthonormal DCT values.
void JpegForwardDct(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES])
{
    JpegActiveKernels()->pfnForwardDct(pSamples, nStride, aCoef);
}

// Rounding quantiser: (|x| + d/2) / d with the sign of x, natural order, and the mask of the
// non-zero AC coefficients.
void JpegQuantize(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
                  JpegQuantBlock *pBlock)
{
    JpegActiveKernels()->pfnQuantize(aCoef, pDiv, pBlock);
}

// Transform, quantisation and entropy coding of one block.
BOOL JpegCodeBlock(JpegCompressRecord *pRec, JpegComponent *pComp, const BYTE *pSamples,
                   INT nStride)
{
    const JpegBlockJob job = {pSamples, nStride, &pRec->aDivisors[pComp->bTable]};
    JpegQuantBlock block;
    pRec->pKernels->pfnTransformBlocks(&job, 1, &block);
    return JpegEncodeBlock(pRec, pComp, &block);
}

// The blocks of one or two MCUs: all transformed and quantised first (the inner loops may
// take several at once), then entropy-coded in coding order.
BOOL JpegCodeMcus(JpegCompressRecord *pRec, const JpegMcu *pMcus, INT nMcus)
{
    JpegBlockJob aJobs[2 * JPEG_MAX_MCU_BLOCKS];
    const INT nBlocks = pRec->nBlocks;
    for (INT m = 0; m < nMcus; m++)
        for (INT b = 0; b < nBlocks; b++) {
            const JpegBlockLayout &layout = pRec->pBlocks[b];
            aJobs[m * nBlocks + b] = {(const BYTE *)&pMcus[m] + layout.wOffset, layout.bStride,
                                      &pRec->aDivisors[pRec->aComp[layout.bComponent].bTable]};
        }
    return JpegCodeBlockJobs(pRec, aJobs, nMcus * nBlocks);
}

// Blocks of whole MCUs (at most two) in coding order, wherever their samples lie.
BOOL JpegCodeBlockJobs(JpegCompressRecord *pRec, const JpegBlockJob *pJobs, INT nCount)
{
    JpegQuantBlock aBlocks[2 * JPEG_MAX_MCU_BLOCKS];
    pRec->pKernels->pfnTransformBlocks(pJobs, nCount, aBlocks);
    return pRec->pKernels->pfnEncodeBlocks(pRec, aBlocks, nCount);
}
