// The encoder's inner loops, one set per processor level: colour conversion of a row,
// down-sampling of chroma rows, the transform of a block with its quantisation, the entropy
// coding of an MCU's blocks and the source hash of a kept stream. The plain, SSE2 and AVX2
// sets give the same results bit for bit; each pass uses the best set the processor runs.
#pragma once

#include "jpeg_internal.h"

#include <string.h>

enum JpegIsa : BYTE {
    JPEG_ISA_PLAIN,     // C only
    JPEG_ISA_SSE2,      // every x86-64 processor
    JPEG_ISA_AVX2,
    JPEG_ISA_next
};

// Quantised coefficients of one block in natural order, and a bit set at zig-zag index k
// for each non-zero AC coefficient (bits 1 to 63; bit 0 is never set). The AVX2 quantiser
// also leaves, in natural order, each coefficient's magnitude and its value bits before
// they are cut to the magnitude's length (the coefficient, less one when negative).
struct JpegQuantBlock {
    alignas(32) SHORT aCoef[JPEG_BLOCK_SAMPLES];
    ULONGLONG qwNonZeroAc;
    alignas(32) WORD awMagnitude[JPEG_BLOCK_SAMPLES];
    alignas(32) WORD awValueBits[JPEG_BLOCK_SAMPLES];
};

// One block of an MCU to transform: its samples (rows nStride apart) and its quantiser.
struct JpegBlockJob {
    const BYTE *pSamples;
    INT nStride;
    const JpegDivisors *pDiv;
};

struct JpegKernels {
    JpegPixelReader aReaders[3][2];     // 16, 24, 32 bpp; variant other than swapped, swapped
    JpegDownsampler pfnDownsample420;
    JpegDownsampler pfnDownsample422;
    JpegRowDownsampler pfnDownsampleRows420;    // the same over whole band rows
    JpegRowDownsampler pfnDownsampleRows422;
    // Forward DCT of 8 x 8 samples (rows nStride apart): 8 times the orthonormal values.
    void (*pfnForwardDct)(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES]);
    // Rounding quantiser, with the block's mask of non-zero AC coefficients.
    void (*pfnQuantize)(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
                        JpegQuantBlock *pBlock);
    // Both, for the blocks of one MCU; blocks of one sample value take their exact DC term
    // directly.
    void (*pfnTransformBlocks)(const JpegBlockJob *pJobs, INT nBlocks, JpegQuantBlock *pBlocks);
    // Entropy coding of the blocks of whole MCUs in coding order; FALSE when the output is full.
    BOOL (*pfnEncodeBlocks)(JpegCompressRecord *pRec, const JpegQuantBlock *pBlocks, INT nCount);
    // Adds the cb bytes at p (a multiple of 32) into the four lanes of the source hash.
    void (*pfnHashChunks)(const BYTE *p, size_t cb, ULONGLONG aqwLanes[4]);
};

// The source hash's lane keys: lane j of a 32-byte chunk at offset i takes the chunk's
// 64-bit word j xor (key j + i), multiplies its two 32-bit halves and adds the product and
// the other word of its 16-byte half.
inline constexpr ULONGLONG g_aqwJpegHashKeys[4] = {
    0xC2B2AE3D27D4EB4Full, 0x9E3779B97F4A7C15ull, 0x27D4EB2F165667C5ull, 0x165667B19E3779F9ull,
};

extern const JpegKernels g_jpegPlainKernels;
extern const JpegKernels g_jpegSse2Kernels;
extern const JpegKernels g_jpegAvx2Kernels;

JpegIsa JpegBestIsa();
// Chooses the set of later passes; FALSE (nothing changed) when the processor lacks it.
BOOL JpegSetIsa(JpegIsa isa);
const JpegKernels *JpegActiveKernels();
const char *JpegIsaName(JpegIsa isa);

// The chroma blocks of one MCU by a set's row down-sampler.
template <JpegRowDownsampler ROWS>
void JpegDownsampleMcu(JpegMcu *pMcu)
{
    for (INT c = 0; c < 2; c++)
        ROWS(pMcu->aPlane[1 + c], JPEG_PLANE_STRIDE, pMcu->aChroma[c], 8, 8);
}

// One pixel of 16 (5-5-5, little-endian), 24 or 32 bits as R, G, B; SWAPPED puts blue first
// (the low bits of a 16-bit pixel, the first byte otherwise).
template <int BYTES, bool SWAPPED>
inline void JpegLoadPixel(const BYTE *p, INT *r, INT *g, INT *b)
{
    if (BYTES == 2) {
        const INT v = p[0] | (p[1] << 8);
        const INT low = (v & 0x1F) << 3;
        const INT high = ((v >> 10) & 0x1F) << 3;
        *r = SWAPPED ? high : low;
        *g = ((v >> 5) & 0x1F) << 3;
        *b = SWAPPED ? low : high;
    } else {
        *r = p[SWAPPED ? 2 : 0];
        *g = p[1];
        *b = p[SWAPPED ? 0 : 2];
    }
}

// Converts pixels one by one from pixel `first` on: the tail of a row after whole groups.
template <int BYTES, bool SWAPPED>
inline void JpegReadPixelTail(const BYTE *pPixels, DWORD first, DWORD n, BYTE *pY, BYTE *pCb,
                              BYTE *pCr)
{
    for (DWORD i = first; i < n; i++) {
        INT r, g, b;
        JpegLoadPixel<BYTES, SWAPPED>(pPixels + i * BYTES, &r, &g, &b);
        JpegRgbToYcc(r, g, b, pY + i, pCb + i, pCr + i);
    }
}

// A block of one sample value transforms exactly to its DC term 64 x (v - 128).
inline BOOL JpegIsFlatBlock(const BYTE *pSamples, INT nStride)
{
    ULONGLONG first;
    memcpy(&first, pSamples, sizeof(first));
    if (first != pSamples[0] * 0x0101010101010101ull)
        return FALSE;
    for (INT r = 1; r < 8; r++) {
        ULONGLONG row;
        memcpy(&row, pSamples + r * nStride, sizeof(row));
        if (row != first)
            return FALSE;
    }
    return TRUE;
}

// The quantised DC term of a flat block, no AC coefficient (the others are left as they are:
// the entropy coder reads only the DC term and the coefficients in the mask).
inline void JpegQuantizeFlatBlock(const BYTE *pSamples, const JpegDivisors *pDiv,
                                  JpegQuantBlock *pBlock)
{
    const INT dc = 64 * (pSamples[0] - 128);
    const INT q = ((dc < 0 ? -dc : dc) + pDiv->awHalf[0]) / pDiv->awDivisor[0];
    pBlock->aCoef[0] = (SHORT)(dc < 0 ? -q : q);
    pBlock->qwNonZeroAc = 0;
}

// The blocks one at a time, with a set's transform and quantiser.
template <void (*DCT)(const BYTE *, INT, SHORT *),
          void (*QUANTIZE)(const SHORT *, const JpegDivisors *, JpegQuantBlock *)>
void JpegTransformEachBlock(const JpegBlockJob *pJobs, INT nBlocks, JpegQuantBlock *pBlocks)
{
    for (INT i = 0; i < nBlocks; i++) {
        const JpegBlockJob &job = pJobs[i];
        if (JpegIsFlatBlock(job.pSamples, job.nStride)) {
            JpegQuantizeFlatBlock(job.pSamples, job.pDiv, &pBlocks[i]);
            continue;
        }
        alignas(32) SHORT aCoef[JPEG_BLOCK_SAMPLES];
        DCT(job.pSamples, job.nStride, aCoef);
        QUANTIZE(aCoef, job.pDiv, &pBlocks[i]);
    }
}

// Zig-zag index of each natural position, and for the coefficient masks row r's bits of a
// natural-order mask moved to their zig-zag positions.
struct JpegZigzagTables {
    BYTE abNatural[JPEG_BLOCK_SAMPLES];     // natural position of each zig-zag index
    ULONGLONG aqwMask[8][256];
};

constexpr JpegZigzagTables JpegMakeZigzagTables()
{
    JpegZigzagTables t{};
    for (INT n = 0; n < JPEG_BLOCK_SAMPLES; n++)
        t.abNatural[g_abJpegZigzagIndex[n]] = (BYTE)n;
    for (INT row = 0; row < 8; row++)
        for (INT bits = 0; bits < 256; bits++)
            for (INT col = 0; col < 8; col++)
                if (bits & (1 << col))
                    t.aqwMask[row][bits] |= 1ull << g_abJpegZigzagIndex[row * 8 + col];
    return t;
}
inline constexpr JpegZigzagTables g_jpegZigzag = JpegMakeZigzagTables();

// The forward DCT's fixed-point constants, 13 fractional bits: 0.298631336, 0.390180644,
// 0.541196100, 0.765366865, 0.899976223, 1.175875602, 1.501321110, 1.847759065,
// 1.961570560, 2.053119869, 2.562915447 and 3.072711026 times 2^13, rounded.
constexpr INT JPEG_C1 = 2446, JPEG_C2 = 3196, JPEG_C3 = 4433, JPEG_C4 = 6270;
constexpr INT JPEG_C5 = 7373, JPEG_C6 = 9633, JPEG_C7 = 12299, JPEG_C8 = 15137;
constexpr INT JPEG_C9 = 16069, JPEG_C10 = 16819, JPEG_C11 = 20995, JPEG_C12 = 25172;
constexpr INT JPEG_CONST_BITS = 13;
constexpr INT JPEG_PASS1_BITS = 2;  // the first pass keeps two extra bits of precision
