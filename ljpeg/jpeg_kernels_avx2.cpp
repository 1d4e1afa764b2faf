// The AVX2 inner loops, chosen at run time on processors that have AVX2: colour conversion
// of 16 pixels at once, down-sampling by byte-pair sums, the transform of two blocks at once
// (one in each 128-bit half, with the same steps as the SSE2 transform, so the same results
// bit for bit), the entropy coder with the bit-manipulation instructions, and the source
// hash two 32-byte chunks a step.
#include "jpeg_kernels.h"

#include <immintrin.h>

// Everything below is compiled for AVX2; it is only called when the processor has it. (clang
// has no target pragma: the build gives it the whole file for AVX2.)
#ifndef __clang__
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace {

// The lane operations of the colour conversion and the transform (jpeg_lanes.inc), 256 bits.
typedef __m256i V;
inline V Set32(INT v) { return _mm256_set1_epi32(v); }
inline V Set16(INT v) { return _mm256_set1_epi16((short)v); }
inline V Mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
template <INT N> inline V Srli16(V a) { return _mm256_srli_epi16(a, N); }
template <INT N> inline V Srai16(V a) { return _mm256_srai_epi16(a, N); }
inline V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
inline V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
inline V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
inline V Madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
inline V PackS32(V a, V b) { return _mm256_packs_epi32(a, b); }
template <INT N> inline V Srai32(V a) { return _mm256_srai_epi32(a, N); }
template <INT N> inline V Slli16(V a) { return _mm256_slli_epi16(a, N); }
inline V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
inline V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
inline V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
inline V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
inline V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
inline V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }

#include "jpeg_lanes.inc"

// Y, Cb and Cr of 16 pixels from 16-bit R, G, B lanes. Returns Y and Cb packed as bytes
// (Y of pixels 0-7, Cb 0-7, Y 8-15, Cb 8-15) and Cr.
inline void ConvertGroup(V r, V g, V b, V *pYCb, V *pCr)
{
    V y, cb, cr;
    YccLanes(r, g, b, &y, &cb, &cr);
    *pYCb = _mm256_packus_epi16(y, cb);
    *pCr = _mm256_packus_epi16(cr, cr);
}

// Stores the samples of 16 pixels converted by ConvertGroup.
inline void StoreGroup(__m256i yCb, __m256i cr, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    yCb = _mm256_permute4x64_epi64(yCb, 0xD8);     // Y 0-15, then Cb 0-15
    cr = _mm256_permute4x64_epi64(cr, 0xD8);
    _mm_storeu_si128((__m128i *)pY, _mm256_castsi256_si128(yCb));
    _mm_storeu_si128((__m128i *)pCb, _mm256_extracti128_si256(yCb, 1));
    _mm_storeu_si128((__m128i *)pCr, _mm256_castsi256_si128(cr));
}

// Byte shuffle of 4 pixels of BYTES bytes starting `skip` bytes into a 128-bit half: the
// first and third bytes' words (low 8 bytes, high 8 bytes), or the second's (low 8 bytes).
constexpr char Z = (char)0x80;
template <int BYTES, int skip, int first, int third>
inline __m256i OuterBytes()
{
    return _mm256_setr_epi8(
        skip + first, Z, skip + BYTES + first, Z, skip + 2 * BYTES + first, Z,
        skip + 3 * BYTES + first, Z, skip + third, Z, skip + BYTES + third, Z,
        skip + 2 * BYTES + third, Z, skip + 3 * BYTES + third, Z,
        skip + first, Z, skip + BYTES + first, Z, skip + 2 * BYTES + first, Z,
        skip + 3 * BYTES + first, Z, skip + third, Z, skip + BYTES + third, Z,
        skip + 2 * BYTES + third, Z, skip + 3 * BYTES + third, Z);
}
template <int BYTES, int skip>
inline __m256i MiddleBytes()
{
    return _mm256_setr_epi8(
        skip + 1, Z, skip + BYTES + 1, Z, skip + 2 * BYTES + 1, Z, skip + 3 * BYTES + 1, Z,
        Z, Z, Z, Z, Z, Z, Z, Z,
        skip + 1, Z, skip + BYTES + 1, Z, skip + 2 * BYTES + 1, Z, skip + 3 * BYTES + 1, Z,
        Z, Z, Z, Z, Z, Z, Z, Z);
}

inline __m256i LoadHalves(const BYTE *pLow, const BYTE *pHigh)
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128((const __m128i *)pLow)),
        _mm_loadu_si128((const __m128i *)pHigh), 1);
}

// R, G and B of 16 pixels of 3 or 4 bytes in pixel order. Reads only the group's bytes:
// halves a and b hold pixels 0-3 | 8-11 and 4-7 | 12-15; for 3 bytes the b halves start 4
// bytes early so that they end with the group.
template <int BYTES, bool SWAPPED>
inline void LoadBytePixels(const BYTE *p, __m256i *r, __m256i *g, __m256i *b)
{
    constexpr int SKIP = BYTES == 3 ? 4 : 0;
    const __m256i a = LoadHalves(p, p + 8 * BYTES);
    const __m256i c = LoadHalves(p + 4 * BYTES - SKIP, p + 12 * BYTES - SKIP);
    const __m256i outerA = _mm256_shuffle_epi8(a, OuterBytes<BYTES, 0, 0, 2>());
    const __m256i outerC = _mm256_shuffle_epi8(c, OuterBytes<BYTES, SKIP, 0, 2>());
    *g = _mm256_unpacklo_epi64(_mm256_shuffle_epi8(a, MiddleBytes<BYTES, 0>()),
                               _mm256_shuffle_epi8(c, MiddleBytes<BYTES, SKIP>()));
    const __m256i firstBytes = _mm256_unpacklo_epi64(outerA, outerC);
    const __m256i thirdBytes = _mm256_unpackhi_epi64(outerA, outerC);
    *r = SWAPPED ? thirdBytes : firstBytes;
    *b = SWAPPED ? firstBytes : thirdBytes;
}

// 16 pixels of 5-5-5 bits; the lanes hold pixels 0-7 | 8-15 as ConvertGroup expects.
template <bool SWAPPED>
inline void Load555Pixels(const BYTE *p, __m256i *r, __m256i *g, __m256i *b)
{
    const __m256i v = _mm256_loadu_si256((const __m256i *)p);
    const __m256i mask = _mm256_set1_epi16(0x1F);
    const __m256i low = _mm256_slli_epi16(_mm256_and_si256(v, mask), 3);
    const __m256i high = _mm256_slli_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 10), mask), 3);
    *g = _mm256_slli_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 5), mask), 3);
    *r = SWAPPED ? high : low;
    *b = SWAPPED ? low : high;
}

template <int BYTES, bool SWAPPED>
void ReadPixels(const BYTE *p, DWORD n, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    DWORD i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i r, g, b, yCb, cr;
        if (BYTES == 2)
            Load555Pixels<SWAPPED>(p + i * BYTES, &r, &g, &b);
        else
            LoadBytePixels<BYTES, SWAPPED>(p + i * BYTES, &r, &g, &b);
        ConvertGroup(r, g, b, &yCb, &cr);
        StoreGroup(yCb, cr, pY + i, pCb + i, pCr + i);
    }
    // A rest of 8 or more (every row of an 8-pixel MCU) in the SSE2 set's groups of 8.
    if (n - i >= 8)
        g_jpegSse2Kernels.aReaders[BYTES - 2][SWAPPED](p + i * BYTES, n - i, pY + i, pCb + i,
                                                        pCr + i);
    else
        JpegReadPixelTail<BYTES, SWAPPED>(p, i, n, pY, pCb, pCr);
}

// Sums of horizontal neighbours of 32 samples as 16 x 16-bit, and of 16 as 8.
inline __m256i PairSums(const BYTE *p)
{
    return _mm256_maddubs_epi16(_mm256_loadu_si256((const __m256i *)p), _mm256_set1_epi8(1));
}
inline __m128i PairSums8(const BYTE *p)
{
    return _mm_maddubs_epi16(_mm_loadu_si128((const __m128i *)p), _mm_set1_epi8(1));
}

// Stores 16 sums after the shift as bytes.
template <INT SHIFT>
inline void StoreMeans(BYTE *p, __m256i sums)
{
    const __m256i v = _mm256_srli_epi16(sums, SHIFT);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
    _mm_storeu_si128((__m128i *)p, _mm256_castsi256_si128(packed));
}
template <INT SHIFT>
inline void StoreMeans8(BYTE *p, __m128i sums)
{
    const __m128i v = _mm_srli_epi16(sums, SHIFT);
    _mm_storel_epi64((__m128i *)p, _mm_packus_epi16(v, v));
}

// 16 output samples at a time, a last 8 on their own.
void Downsample420(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    for (INT i = 0; i < 8; i++, s += 2 * cbSrcStride, d += cbDstStride) {
        DWORD j = 0;
        for (; j + 16 <= nOut; j += 16)
            StoreMeans<2>(d + j, _mm256_add_epi16(PairSums(s + 2 * j),
                                                  PairSums(s + cbSrcStride + 2 * j)));
        if (j < nOut)
            StoreMeans8<2>(d + j, _mm_add_epi16(PairSums8(s + 2 * j),
                                                PairSums8(s + cbSrcStride + 2 * j)));
    }
}

void Downsample422(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    for (INT i = 0; i < 8; i++, s += cbSrcStride, d += cbDstStride) {
        DWORD j = 0;
        for (; j + 16 <= nOut; j += 16)
            StoreMeans<1>(d + j, PairSums(s + 2 * j));
        if (j < nOut)
            StoreMeans8<1>(d + j, PairSums8(s + 2 * j));
    }
}

// Row r of two blocks, level-shifted, as 16-bit lanes: the first block's in the low half.
inline __m256i LoadRows(const BYTE *pA, const BYTE *pB)
{
    const __m128i bytes = _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)pA),
                                             _mm_loadl_epi64((const __m128i *)pB));
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(bytes), _mm256_set1_epi16(128));
}

// Coefficient rows of two blocks: v[u] holds row u of the first block (low half) and of the
// second (high half).
inline void ForwardDct2(const BYTE *pA, INT nStrideA, const BYTE *pB, INT nStrideB, __m256i v[8])
{
    for (INT r = 0; r < 8; r++)
        v[r] = LoadRows(pA + r * nStrideA, pB + r * nStrideB);
    Transpose(v);
    DctPass<true>(v);
    Transpose(v);
    DctPass<false>(v);
}

void ForwardDct(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES])
{
    __m256i v[8];
    ForwardDct2(pSamples, nStride, pSamples, nStride, v);
    for (INT i = 0; i < 8; i++)
        _mm_storeu_si128((__m128i *)(aCoef + i * 8), _mm256_castsi256_si128(v[i]));
}

// The non-zero mask of a block from its four quantised vectors (two rows each).
inline ULONGLONG NonZeroMask(const __m256i q[4])
{
    const __m256i zero = _mm256_setzero_si256();
    ULONGLONG mask = 0;
    for (INT k = 0; k < 4; k += 2) {
        // Per half: bytes of rows (2k, 2k + 2) and (2k + 1, 2k + 3).
        const DWORD nonZero = ~(DWORD)_mm256_movemask_epi8(_mm256_packs_epi16(
            _mm256_cmpeq_epi16(q[k], zero), _mm256_cmpeq_epi16(q[k + 1], zero)));
        const INT row = k * 2;
        mask |= g_jpegZigzag.aqwMask[row][nonZero & 0xFF] |
                g_jpegZigzag.aqwMask[row + 2][(nonZero >> 8) & 0xFF] |
                g_jpegZigzag.aqwMask[row + 1][(nonZero >> 16) & 0xFF] |
                g_jpegZigzag.aqwMask[row + 3][nonZero >> 24];
    }
    return mask & ~1ull;
}

// Quantises four coefficient vectors (16 lanes each), (|x| + d/2) / d with the sign of x, and
// also leaves each coefficient's magnitude and value bits (for a negative one the complement
// of its magnitude) for this set's entropy coder.
void QuantizeVectors(__m256i q[4], const JpegDivisors *pDiv, JpegQuantBlock *pBlock)
{
    for (INT k = 0; k < 4; k++) {
        const INT i = k * 16;
        const __m256i x = q[k];
        __m256i t = _mm256_abs_epi16(x);
        t = _mm256_add_epi16(t, _mm256_loadu_si256((const __m256i *)(pDiv->awHalf + i)));
        t = _mm256_mulhi_epu16(t, _mm256_loadu_si256((const __m256i *)(pDiv->awReciprocal + i)));
        t = _mm256_mulhi_epu16(t, _mm256_loadu_si256((const __m256i *)(pDiv->awScale + i)));
        q[k] = _mm256_sign_epi16(t, x);
        _mm256_storeu_si256((__m256i *)(pBlock->aCoef + i), q[k]);
        _mm256_storeu_si256((__m256i *)(pBlock->awMagnitude + i), t);
        _mm256_storeu_si256((__m256i *)(pBlock->awValueBits + i),
                            _mm256_xor_si256(t, _mm256_srai_epi16(x, 15)));
    }
    pBlock->qwNonZeroAc = NonZeroMask(q);
}

void Quantize(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
              JpegQuantBlock *pBlock)
{
    __m256i q[4];
    for (INT k = 0; k < 4; k++)
        q[k] = _mm256_loadu_si256((const __m256i *)(aCoef + k * 16));
    QuantizeVectors(q, pDiv, pBlock);
}

// Transforms two blocks at once and quantises each.
void TransformPair(const JpegBlockJob &a, const JpegBlockJob &b, JpegQuantBlock *pA,
                   JpegQuantBlock *pB)
{
    __m256i v[8];
    ForwardDct2(a.pSamples, a.nStride, b.pSamples, b.nStride, v);
    __m256i qa[4], qb[4];
    for (INT k = 0; k < 4; k++) {
        qa[k] = _mm256_permute2x128_si256(v[2 * k], v[2 * k + 1], 0x20);
        qb[k] = _mm256_permute2x128_si256(v[2 * k], v[2 * k + 1], 0x31);
    }
    QuantizeVectors(qa, a.pDiv, pA);
    QuantizeVectors(qb, b.pDiv, pB);
}

void TransformBlocks(const JpegBlockJob *pJobs, INT nBlocks, JpegQuantBlock *pBlocks)
{
    INT pending = -1;   // a block waiting for a partner
    for (INT i = 0; i < nBlocks; i++) {
        const JpegBlockJob &job = pJobs[i];
        if (JpegIsFlatBlock(job.pSamples, job.nStride)) {
            JpegQuantizeFlatBlock(job.pSamples, job.pDiv, &pBlocks[i]);
        } else if (pending < 0) {
            pending = i;
        } else {
            TransformPair(pJobs[pending], job, &pBlocks[pending], &pBlocks[i]);
            pending = -1;
        }
    }
    if (pending >= 0)
        TransformPair(pJobs[pending], pJobs[pending], &pBlocks[pending], &pBlocks[pending]);
}

// The entropy coder (jpeg_entropy.inc) with the bit-manipulation instructions that every
// processor with AVX2 has: LZCNT for the size of a value, BZHI for its bits, and shifts that
// leave the flags alone.
#ifndef __clang__
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt")
#endif

#include "jpeg_entropy.inc"

BOOL EncodeBlocks(JpegCompressRecord *pRec, const JpegQuantBlock *pBlocks, INT nCount)
{
    return CodeBlocksDirect<true>(pRec, pBlocks, nCount) || JpegEncodeBlocks(pRec, pBlocks, nCount);
}

#ifndef __clang__
#pragma GCC pop_options
#endif

// Two chunks per step into two sums, added at the end.
void HashChunks(const BYTE *p, size_t cb, ULONGLONG aqwLanes[4])
{
    const __m256i key = _mm256_loadu_si256((const __m256i *)g_aqwJpegHashKeys);
    __m256i acc0 = _mm256_loadu_si256((const __m256i *)aqwLanes), acc1 = _mm256_setzero_si256();
    size_t i = 0;
    const auto step = [&](__m256i &acc, size_t at) {
        const __m256i a = _mm256_loadu_si256((const __m256i *)(p + at));
        const __m256i k = _mm256_xor_si256(a, _mm256_add_epi64(key, _mm256_set1_epi64x((long long)at)));
        acc = _mm256_add_epi64(acc, _mm256_add_epi64(_mm256_mul_epu32(k, _mm256_srli_epi64(k, 32)),
                                                     _mm256_shuffle_epi32(a, 0x4E)));
    };
    for (; i + 64 <= cb; i += 64) {
        step(acc0, i);
        step(acc1, i + 32);
    }
    if (i < cb)
        step(acc0, i);
    _mm256_storeu_si256((__m256i *)aqwLanes, _mm256_add_epi64(acc0, acc1));
}

}  // namespace

#ifndef __clang__
#pragma GCC pop_options
#endif

const JpegKernels g_jpegAvx2Kernels = {
    {{ReadPixels<2, false>, ReadPixels<2, true>},
     {ReadPixels<3, false>, ReadPixels<3, true>},
     {ReadPixels<4, false>, ReadPixels<4, true>}},
    JpegDownsampleMcu<Downsample420>,
    JpegDownsampleMcu<Downsample422>,
    Downsample420,
    Downsample422,
    ForwardDct,
    Quantize,
    TransformBlocks,
    EncodeBlocks,
    HashChunks,
};
