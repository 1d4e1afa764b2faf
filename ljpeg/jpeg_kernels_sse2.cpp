// The SSE2 inner loops (every x86-64 processor): colour conversion of 8 pixels at once,
// down-sampling by pair sums, the transform on eight rows at once and the quantiser.
#include "jpeg_kernels.h"

#include <emmintrin.h>

namespace {

// The lane operations of the colour conversion and the transform (jpeg_lanes.inc), 128 bits.
typedef __m128i V;
inline V Set32(INT v) { return _mm_set1_epi32(v); }
inline V Set16(INT v) { return _mm_set1_epi16((short)v); }
inline V Mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
template <INT N> inline V Srli16(V a) { return _mm_srli_epi16(a, N); }
template <INT N> inline V Srai16(V a) { return _mm_srai_epi16(a, N); }
inline V Add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V Add32(V a, V b) { return _mm_add_epi32(a, b); }
inline V Madd16(V a, V b) { return _mm_madd_epi16(a, b); }
inline V PackS32(V a, V b) { return _mm_packs_epi32(a, b); }
template <INT N> inline V Srai32(V a) { return _mm_srai_epi32(a, N); }
template <INT N> inline V Slli16(V a) { return _mm_slli_epi16(a, N); }
inline V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
inline V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
inline V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
inline V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
inline V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
inline V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }

#include "jpeg_lanes.inc"

// Y, Cb and Cr of 8 pixels from 16-bit R, G, B lanes, stored as bytes.
inline void ConvertGroup(V r, V g, V b, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    V y, cb, cr;
    YccLanes(r, g, b, &y, &cb, &cr);
    _mm_storel_epi64((__m128i *)pY, _mm_packus_epi16(y, y));
    _mm_storel_epi64((__m128i *)pCb, _mm_packus_epi16(cb, cb));
    _mm_storel_epi64((__m128i *)pCr, _mm_packus_epi16(cr, cr));
}

// Splits 8 pixels of 3 or 4 bytes, held in 32-bit lanes (first byte lowest), into R, G, B.
template <bool SWAPPED>
inline void SplitBytes(__m128i lo, __m128i hi, __m128i *r, __m128i *g, __m128i *b)
{
    const __m128i mask = _mm_set1_epi32(0xFF);
    const __m128i first = _mm_packs_epi32(_mm_and_si128(lo, mask), _mm_and_si128(hi, mask));
    *g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), mask),
                         _mm_and_si128(_mm_srli_epi32(hi, 8), mask));
    const __m128i third = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), mask),
                                          _mm_and_si128(_mm_srli_epi32(hi, 16), mask));
    *r = SWAPPED ? third : first;
    *b = SWAPPED ? first : third;
}

// R, G and B of 8 pixels. Reads exactly the group's 8 x BYTES bytes.
template <int BYTES, bool SWAPPED>
inline void LoadGroup(const BYTE *p, __m128i *r, __m128i *g, __m128i *b)
{
    if (BYTES == 2) {
        const __m128i v = _mm_loadu_si128((const __m128i *)p);
        const __m128i mask = _mm_set1_epi16(0x1F);
        const __m128i low = _mm_slli_epi16(_mm_and_si128(v, mask), 3);
        const __m128i high = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(v, 10), mask), 3);
        *g = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), mask), 3);
        *r = SWAPPED ? high : low;
        *b = SWAPPED ? low : high;
    } else if (BYTES == 3) {
        // Pixels 0 to 3 lie in bytes 0 to 15, pixels 4 to 7 in bytes 8 to 23: each is shifted
        // down to the start of a vector and the four gathered into 32-bit lanes.
        const __m128i first = _mm_loadu_si128((const __m128i *)p);
        const __m128i second = _mm_loadu_si128((const __m128i *)(p + 8));
        const __m128i lo = _mm_unpacklo_epi64(
            _mm_unpacklo_epi32(first, _mm_srli_si128(first, 3)),
            _mm_unpacklo_epi32(_mm_srli_si128(first, 6), _mm_srli_si128(first, 9)));
        const __m128i hi = _mm_unpacklo_epi64(
            _mm_unpacklo_epi32(_mm_srli_si128(second, 4), _mm_srli_si128(second, 7)),
            _mm_unpacklo_epi32(_mm_srli_si128(second, 10), _mm_srli_si128(second, 13)));
        SplitBytes<SWAPPED>(lo, hi, r, g, b);
    } else {
        SplitBytes<SWAPPED>(_mm_loadu_si128((const __m128i *)p),
                            _mm_loadu_si128((const __m128i *)(p + 16)), r, g, b);
    }
}

// Whole groups of 8 pixels at once, the rest one by one.
template <int BYTES, bool SWAPPED>
void ReadPixels(const BYTE *p, DWORD n, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    DWORD i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i r, g, b;
        LoadGroup<BYTES, SWAPPED>(p + i * BYTES, &r, &g, &b);
        ConvertGroup(r, g, b, pY + i, pCb + i, pCr + i);
    }
    JpegReadPixelTail<BYTES, SWAPPED>(p, i, n, pY, pCb, pCr);
}

// Sums of horizontal neighbours of a plane row (16 samples) as 8 x 16-bit.
inline __m128i PairSums(const BYTE *pRow)
{
    const __m128i v = _mm_loadu_si128((const __m128i *)pRow);
    return _mm_add_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), _mm_srli_epi16(v, 8));
}

inline void StoreSamples(BYTE *p, __m128i v)
{
    _mm_storel_epi64((__m128i *)p, _mm_packus_epi16(v, v));
}

void Downsample420(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    for (INT i = 0; i < 8; i++, s += 2 * cbSrcStride, d += cbDstStride)
        for (DWORD j = 0; j < nOut; j += 8)
            StoreSamples(d + j, _mm_srli_epi16(
                _mm_add_epi16(PairSums(s + 2 * j), PairSums(s + cbSrcStride + 2 * j)), 2));
}

void Downsample422(const BYTE *s, DWORD cbSrcStride, BYTE *d, DWORD cbDstStride, DWORD nOut)
{
    for (INT i = 0; i < 8; i++, s += cbSrcStride, d += cbDstStride)
        for (DWORD j = 0; j < nOut; j += 8)
            StoreSamples(d + j, _mm_srli_epi16(PairSums(s + 2 * j), 1));
}

// Eight samples of a row, level-shifted, as 16-bit lanes.
inline __m128i LoadRow(const BYTE *p)
{
    return _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)p),
                                           _mm_setzero_si128()),
                         _mm_set1_epi16(128));
}

void ForwardDct(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES])
{
    __m128i v[8] = {
        LoadRow(pSamples),               LoadRow(pSamples + nStride),
        LoadRow(pSamples + 2 * nStride), LoadRow(pSamples + 3 * nStride),
        LoadRow(pSamples + 4 * nStride), LoadRow(pSamples + 5 * nStride),
        LoadRow(pSamples + 6 * nStride), LoadRow(pSamples + 7 * nStride),
    };
    Transpose(v);           // v[j]: sample j of each row
    DctPass<true>(v);       // v[k]: coefficient k of each row
    Transpose(v);           // v[i]: the coefficients of row i
    DctPass<false>(v);      // v[u]: coefficient row u
    __m128i *pOut = (__m128i *)aCoef;
    for (INT i = 0; i < 8; i++)
        _mm_storeu_si128(pOut + i, v[i]);
}

// Rounding quantiser, (|x| + d/2) / d with the sign of x, as two high multiplies; the zero
// tests of two rows at a time give the rows' bits of the non-zero mask.
void Quantize(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
              JpegQuantBlock *pBlock)
{
    const __m128i zero = _mm_setzero_si128();
    ULONGLONG mask = 0;
    for (INT row = 0; row < 8; row += 2) {
        __m128i q[2];
        for (INT k = 0; k < 2; k++) {
            const INT i = (row + k) * 8;
            const __m128i x = _mm_loadu_si128((const __m128i *)(aCoef + i));
            const __m128i sign = _mm_srai_epi16(x, 15);
            __m128i t = _mm_sub_epi16(_mm_xor_si128(x, sign), sign);
            t = _mm_add_epi16(t, _mm_load_si128((const __m128i *)(pDiv->awHalf + i)));
            t = _mm_mulhi_epu16(t, _mm_load_si128((const __m128i *)(pDiv->awReciprocal + i)));
            t = _mm_mulhi_epu16(t, _mm_load_si128((const __m128i *)(pDiv->awScale + i)));
            q[k] = _mm_sub_epi16(_mm_xor_si128(t, sign), sign);
            _mm_store_si128((__m128i *)(pBlock->aCoef + i), q[k]);
        }
        const DWORD nonZero = ~(DWORD)_mm_movemask_epi8(
            _mm_packs_epi16(_mm_cmpeq_epi16(q[0], zero), _mm_cmpeq_epi16(q[1], zero)));
        mask |= g_jpegZigzag.aqwMask[row][nonZero & 0xFF] |
                g_jpegZigzag.aqwMask[row + 1][(nonZero >> 8) & 0xFF];
    }
    pBlock->qwNonZeroAc = mask & ~1ull;
}

void HashChunks(const BYTE *p, size_t cb, ULONGLONG aqwLanes[4])
{
    const __m128i key0 = _mm_loadu_si128((const __m128i *)g_aqwJpegHashKeys);
    const __m128i key1 = _mm_loadu_si128((const __m128i *)(g_aqwJpegHashKeys + 2));
    __m128i acc0 = _mm_loadu_si128((const __m128i *)aqwLanes);
    __m128i acc1 = _mm_loadu_si128((const __m128i *)(aqwLanes + 2));
    for (size_t i = 0; i < cb; i += 32) {
        const __m128i a = _mm_loadu_si128((const __m128i *)(p + i));
        const __m128i b = _mm_loadu_si128((const __m128i *)(p + i + 16));
        const __m128i pos = _mm_set1_epi64x((long long)i);
        const __m128i ka = _mm_xor_si128(a, _mm_add_epi64(key0, pos));
        const __m128i kb = _mm_xor_si128(b, _mm_add_epi64(key1, pos));
        acc0 = _mm_add_epi64(acc0, _mm_add_epi64(_mm_mul_epu32(ka, _mm_srli_epi64(ka, 32)),
                                                 _mm_shuffle_epi32(a, 0x4E)));
        acc1 = _mm_add_epi64(acc1, _mm_add_epi64(_mm_mul_epu32(kb, _mm_srli_epi64(kb, 32)),
                                                 _mm_shuffle_epi32(b, 0x4E)));
    }
    _mm_storeu_si128((__m128i *)aqwLanes, acc0);
    _mm_storeu_si128((__m128i *)(aqwLanes + 2), acc1);
}

}  // namespace

const JpegKernels g_jpegSse2Kernels = {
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
