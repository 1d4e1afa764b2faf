// SHA-256 as FIPS 180-2 defines it: initial hash values, 64 round constants, padding with 0x80,
// zero bytes and the 64-bit big-endian bit count; the digest is the chaining words big-endian.
#include "crypto_sha256.h"

#include <string.h>

#include "crypto_wipe.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define SHA256_HAVE_SHA_EXTENSIONS 1
#endif

// FIPS 180-2 section 4.2.2: the first 32 bits of the fractional parts of the cube roots of the
// first 64 primes.
static const UINT32 kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// FIPS 180-2 section 5.3.2: the first 32 bits of the fractional parts of the square roots of the
// first 8 primes.
static const UINT32 kInitialHash[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

static BYTE s_staticDigest[SHA256_DIGEST_SIZE];

static inline UINT32 Rotr(UINT32 x, int n) { return (x >> n) | (x << (32 - n)); }

static inline UINT32 LoadBe32(const BYTE *p)
{
    return (UINT32)p[0] << 24 | (UINT32)p[1] << 16 | (UINT32)p[2] << 8 | p[3];
}

static inline void StoreBe32(BYTE *p, UINT32 v)
{
    p[0] = (BYTE)(v >> 24);
    p[1] = (BYTE)(v >> 16);
    p[2] = (BYTE)(v >> 8);
    p[3] = (BYTE)v;
}

static void CompressBlock(UINT32 state[8], const BYTE block[SHA256_BLOCK_SIZE])
{
    UINT32 w[64];
    for (int t = 0; t < 16; t++)
        w[t] = LoadBe32(block + 4 * t);
    for (int t = 16; t < 64; t++) {
        UINT32 s0 = Rotr(w[t - 15], 7) ^ Rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        UINT32 s1 = Rotr(w[t - 2], 17) ^ Rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    UINT32 a = state[0], b = state[1], c = state[2], d = state[3];
    UINT32 e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; t++) {
        UINT32 t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                    kRoundConstants[t] + w[t];
        UINT32 t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
    CryptoWipe(w, sizeof(w));
}

void Sha256CompressPortable(UINT32 state[8], const BYTE *blocks, SIZE_T count)
{
    for (; count > 0; count--, blocks += SHA256_BLOCK_SIZE)
        CompressBlock(state, blocks);
}

#ifdef SHA256_HAVE_SHA_EXTENSIONS
// The processor's SHA extensions: four rounds per pair of sha256rnds2, the message schedule four
// words at a time (sha256msg1 adds sigma0 of W[t-15] to W[t-16], the aligned words add W[t-7],
// sha256msg2 adds sigma1 of W[t-2]). The rounds keep the chaining words as ABEF and CDGH.
__attribute__((target("sha,sse4.1"))) void Sha256CompressShaExtensions(UINT32 state[8],
                                                                         const BYTE *blocks,
                                                                         SIZE_T count)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128((const __m128i *)&state[0]);
    __m128i hgfe = _mm_loadu_si128((const __m128i *)&state[4]);
    __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    __m128i msg[4];
    for (; count > 0; count--, blocks += SHA256_BLOCK_SIZE) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        for (int i = 0; i < 4; i++)
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(blocks + 16 * i)), byteSwap);
        for (int group = 0; group < 16; group++) {
            __m128i &words = msg[group & 3];
            __m128i wk = _mm_add_epi32(words, _mm_loadu_si128((const __m128i *)&kRoundConstants[4 * group]));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            if (group < 12) {
                // The words of group + 4 replace those of this group.
                const __m128i &next = msg[(group + 1) & 3], &third = msg[(group + 2) & 3],
                              &fourth = msg[(group + 3) & 3];
                __m128i w = _mm_sha256msg1_epu32(words, next);
                w = _mm_add_epi32(w, _mm_alignr_epi8(fourth, third, 4));
                words = _mm_sha256msg2_epu32(w, fourth);
            }
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    CryptoWipe(msg, sizeof(msg));
    __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128((__m128i *)&state[0], _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128((__m128i *)&state[4], _mm_alignr_epi8(dchg, feba, 8));
}

static bool ProcessorHasShaExtensions()
{
    unsigned int eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSE4_1))
        return false;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_SHA);
}

bool Sha256HasShaExtensions()
{
    static const bool has = ProcessorHasShaExtensions();
    return has;
}
#else
bool Sha256HasShaExtensions() { return false; }
void Sha256CompressShaExtensions(UINT32 state[8], const BYTE *blocks, SIZE_T count)
{
    Sha256CompressPortable(state, blocks, count);
}
#endif

static void CompressBlocks(UINT32 state[8], const BYTE *blocks, SIZE_T count)
{
    if (Sha256HasShaExtensions())
        Sha256CompressShaExtensions(state, blocks, count);
    else
        Sha256CompressPortable(state, blocks, count);
}

void Sha256Init(Sha256Context *ctx)
{
    memcpy(ctx->state, kInitialHash, sizeof(kInitialHash));
    ctx->bitCount = 0;
    ctx->fill = 0;
    memset(ctx->block, 0, sizeof(ctx->block));
}

void Sha256Update(Sha256Context *ctx, const BYTE *data, SIZE_T length)
{
    ctx->bitCount += (UINT64)length * 8;
    while (length > 0) {
        if (ctx->fill == 0 && length >= SHA256_BLOCK_SIZE) {
            // Whole blocks straight from the data.
            SIZE_T count = length / SHA256_BLOCK_SIZE;
            CompressBlocks(ctx->state, data, count);
            data += count * SHA256_BLOCK_SIZE;
            length -= count * SHA256_BLOCK_SIZE;
            continue;
        }
        SIZE_T take = SHA256_BLOCK_SIZE - ctx->fill;
        if (take > length)
            take = length;
        memcpy(ctx->block + ctx->fill, data, take);
        ctx->fill += (UINT32)take;
        data += take;
        length -= take;
        if (ctx->fill == SHA256_BLOCK_SIZE) {
            CompressBlocks(ctx->state, ctx->block, 1);
            ctx->fill = 0;
        }
    }
}

void Sha256Final(Sha256Context *ctx, BYTE digest[SHA256_DIGEST_SIZE])
{
    UINT64 bits = ctx->bitCount;
    ctx->block[ctx->fill++] = 0x80;
    // The bit count takes the last 8 bytes of a block; start a new block when they are taken.
    if (ctx->fill > SHA256_BLOCK_SIZE - 8) {
        memset(ctx->block + ctx->fill, 0, SHA256_BLOCK_SIZE - ctx->fill);
        CompressBlocks(ctx->state, ctx->block, 1);
        ctx->fill = 0;
    }
    memset(ctx->block + ctx->fill, 0, SHA256_BLOCK_SIZE - 8 - ctx->fill);
    StoreBe32(ctx->block + 56, (UINT32)(bits >> 32));
    StoreBe32(ctx->block + 60, (UINT32)bits);
    CompressBlocks(ctx->state, ctx->block, 1);
    for (int i = 0; i < 8; i++)
        StoreBe32(digest + 4 * i, ctx->state[i]);
    CryptoWipe(ctx, sizeof(*ctx));
}

BYTE *Sha256(const BYTE *data, INT32 length, BYTE *digest)
{
    if (length < 0 || (!data && length != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!digest)
        digest = s_staticDigest;
    Sha256Context ctx;
    Sha256Init(&ctx);
    Sha256Update(&ctx, data, (SIZE_T)length);
    Sha256Final(&ctx, digest);
    return digest;
}
