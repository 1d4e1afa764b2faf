// The plain inner loops: the integer definitions written out one value at a time. They are
// the yardstick of the vector versions, which must give the same results bit for bit.
#include "jpeg_kernels.h"

namespace {

// Hands the whole row to the scalar tail routine by starting it at pixel 0; the vector sets call
// the same routine only for the pixels left after their groups.
template <int BYTES, bool SWAPPED>
void ReadPixels(const BYTE *p, DWORD n, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    JpegReadPixelTail<BYTES, SWAPPED>(p, 0, n, pY, pCb, pCr);
}

// 4:2:0: each chroma sample is the truncated mean of a 2 x 2 square.
void Downsample420(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    // Reads 16 source rows of 2 * nOut samples. The sum is not rounded: 1, 2, 2, 2 give 7 >> 2 =
    // 1.
    for (INT i = 0; i < 8; i++, s += 2 * cbSrcStride, d += cbDstStride)
        for (DWORD j = 0; j < nOut; j++)
            d[j] = (BYTE)((s[2 * j] + s[2 * j + 1] + s[cbSrcStride + 2 * j] +
                           s[cbSrcStride + 2 * j + 1]) >> 2);
}

// 4:2:2: each chroma sample is the truncated mean of two horizontal neighbours.
void Downsample422(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    for (INT i = 0; i < 8; i++, s += cbSrcStride, d += cbDstStride)
        for (DWORD j = 0; j < nOut; j++)
            d[j] = (BYTE)((s[2 * j] + s[2 * j + 1]) >> 1);
}

// DESCALE(x, n) = (x + 2^(n-1)) >> n, an arithmetic shift.
inline INT Descale(INT x, INT n)
{
    // Halves round upwards, also for negative x: with n = 1, 5 gives 3 and -5 gives -2. n must be
    // at least 1.
    return (x + (1 << (n - 1))) >> n;
}

// One 1-D pass over 8 values `step` apart, in place.
void DctPass(INT *d, INT step, bool first)
{
    // The first pass keeps JPEG_PASS1_BITS extra fraction bits, which the second pass shifts out
    // again.
    const INT n = first ? JPEG_CONST_BITS - JPEG_PASS1_BITS : JPEG_CONST_BITS + JPEG_PASS1_BITS;
    INT t0 = d[0] + d[7 * step], t7 = d[0] - d[7 * step];
    INT t1 = d[step] + d[6 * step], t6 = d[step] - d[6 * step];
    INT t2 = d[2 * step] + d[5 * step], t5 = d[2 * step] - d[5 * step];
    INT t3 = d[3 * step] + d[4 * step], t4 = d[3 * step] - d[4 * step];
    const INT t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    // Multiplies instead of shifting left because the sum can be negative.
    d[0] = first ? (t10 + t11) * (1 << JPEG_PASS1_BITS) : Descale(t10 + t11, JPEG_PASS1_BITS);
    d[4 * step] = first ? (t10 - t11) * (1 << JPEG_PASS1_BITS)
                        : Descale(t10 - t11, JPEG_PASS1_BITS);
    INT z1 = (t12 + t13) * JPEG_C3;
    d[2 * step] = Descale(z1 + t13 * JPEG_C4, n);
    d[6 * step] = Descale(z1 - t12 * JPEG_C8, n);
    // These sums need the unscaled t4 to t7, so they come before the multiplications in place.
    z1 = t4 + t7;
    INT z2 = t5 + t6, z3 = t4 + t6, z4 = t5 + t7;
    const INT z5 = (z3 + z4) * JPEG_C6;
    t4 *= JPEG_C1, t5 *= JPEG_C10, t6 *= JPEG_C12, t7 *= JPEG_C7;
    z1 *= -JPEG_C5, z2 *= -JPEG_C11;
    z3 = -z3 * JPEG_C9 + z5, z4 = -z4 * JPEG_C2 + z5;
    d[7 * step] = Descale(t4 + z1 + z3, n);
    d[5 * step] = Descale(t5 + z2 + z4, n);
    d[3 * step] = Descale(t6 + z2 + z3, n);
    d[step] = Descale(t7 + z1 + z4, n);
}

void ForwardDct(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES])
{
    INT d[JPEG_BLOCK_SAMPLES];
    // Rows must go first: swapping the passes would change the intermediate rounding. A block of
    // all 138 becomes 10s and ends with d[0] = 64 * 10 = 640.
    for (INT r = 0; r < 8; r++) {
        for (INT c = 0; c < 8; c++)
            d[r * 8 + c] = pSamples[r * nStride + c] - 128;
        DctPass(d + r * 8, 1, true);
    }
    for (INT c = 0; c < 8; c++)
        DctPass(d + c, 8, false);
    for (INT i = 0; i < JPEG_BLOCK_SAMPLES; i++)
        aCoef[i] = (SHORT)d[i];
}

void Quantize(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
              JpegQuantBlock *pBlock)
{
    pBlock->qwNonZeroAc = 0;
    for (INT i = 0; i < JPEG_BLOCK_SAMPLES; i++) {
        const INT x = aCoef[i];
        // Dividing the magnitude makes rounding symmetric: with divisor 16 and half 8, -25 gives
        // (25 + 8) / 16 = 2, stored as -2.
        const INT q = ((x < 0 ? -x : x) + pDiv->awHalf[i]) / pDiv->awDivisor[i];
        pBlock->aCoef[i] = (SHORT)(x < 0 ? -q : q);
        // Coefficients stay in row order, but mask bits are in zigzag order; DC (i = 0) never sets
        // one.
        if (q && i)
            pBlock->qwNonZeroAc |= 1ull << g_abJpegZigzagIndex[i];
    }
}

// Adds to the caller's lanes. cb must be a multiple of 32, since each step reads a full chunk.
void HashChunks(const BYTE *p, size_t cb, ULONGLONG aqwLanes[4])
{
    for (size_t i = 0; i < cb; i += 32) {
        ULONGLONG w[4];
        memcpy(w, p + i, sizeof(w));
        for (INT j = 0; j < 4; j++) {
            // Mixing in the offset makes equal chunks at different positions count differently.
            const ULONGLONG k = w[j] ^ (g_aqwJpegHashKeys[j] + i);
            // Adding the neighbouring word (0 with 1, 2 with 3) keeps data in the sum even when
            // half of k is zero and the product vanishes.
            aqwLanes[j] += (k & 0xFFFFFFFF) * (k >> 32) + w[j ^ 1];
        }
    }
}

}  // namespace

const JpegKernels g_jpegPlainKernels = {
    {{ReadPixels<2, false>, ReadPixels<2, true>},
     {ReadPixels<3, false>, ReadPixels<3, true>},
     {ReadPixels<4, false>, ReadPixels<4, true>}},
    JpegDownsampleMcu<Downsample420>,
    JpegDownsampleMcu<Downsample422>,
    Downsample420,
    Downsample422,
    ForwardDct,
    Quantize,
    JpegTransformEachBlock<ForwardDct, Quantize>,
    JpegEncodeBlocks,
    HashChunks,
};
