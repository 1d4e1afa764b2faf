// Tests of the transform and quantisation: quality-scaled tables, the quantiser for every
// divisor, the transform against its integer definition and the exact DCT, flat blocks.
#include "jpeg_testutil.h"
#include "jpeg_isa.h"

#include <gtest/gtest.h>

namespace {

using namespace jpegtest;

// The DQT payload of both tables at a quality, from our stream and from the reference
// library's (which writes one segment per table).
std::vector<BYTE> OurDqt(BYTE quality)
{
    // The picture is 24-bit colour so that the stream carries both tables; its pixel values have
    // no influence on the DQT payload.
    const Bitmap bmp = Pack(MakePhoto(8, 8), 24, 0);
    return SegmentPayload(EncodeOurs(Jpeg_EncodeStart, MakeParams(bmp, quality, 2)), JPEG_M_DQT);
}

std::vector<BYTE> ReferenceDqt(BYTE quality)
{
    const std::vector<BYTE> stream = EncodeReference(MakePhoto(8, 8), quality, 2);
    std::vector<BYTE> all;
    // Each segment's offset points at its marker, so the payload starts 4 bytes on, after marker
    // and length. The length field counts itself but not the marker, hence the end at offset + 2 +
    // length.
    for (const Segment &seg : ParseSegments(stream))
        if (seg.marker == JPEG_M_DQT)
            all.insert(all.end(), stream.begin() + seg.offset + 4,
                       stream.begin() + seg.offset + 2 + seg.length);
    return all;
}

TEST(JpegDct, QuantTablesFollowTheQualityScaling)
{
    for (BYTE quality : {1, 10, 25, 49, 50, 51, 75, 90, 99, 100}) {
        SCOPED_TRACE(testing::Message() << "quality " << (int)quality);
        const std::vector<BYTE> ours = OurDqt(quality);
        // Two tables of 65 bytes: one byte for precision and table number, then 64 values.
        ASSERT_EQ(130u, ours.size());
        EXPECT_EQ(ReferenceDqt(quality), ours);
    }
    BYTE table[JPEG_BLOCK_SAMPLES];
    // The two ends of the scale: at quality 100 every entry shrinks to the minimum of 1, since a
    // zero divisor must not occur, and at quality 1 every entry is capped at 255, the largest a
    // byte holds.
    JpegScaleQuantTable(100, 0, table);
    EXPECT_EQ(std::vector<BYTE>(64, 1), std::vector<BYTE>(table, table + 64));
    JpegScaleQuantTable(1, 1, table);
    EXPECT_EQ(std::vector<BYTE>(64, 255), std::vector<BYTE>(table, table + 64));
}

// Every quotient the quantiser can meet, for every table value: (|x| + d/2) / d, signed.
TEST(JpegDct, QuantiserIsExactForEveryDivisor)
{
    BYTE table[JPEG_BLOCK_SAMPLES];
    JpegDivisors div;
    for (INT value = 1; value <= 255; value++) {
        memset(table, value, sizeof(table));
        JpegBuildDivisors(table, &div);
        // The transform's output is 8 times the orthonormal DCT, so the divisor takes up that
        // factor as well as the table value.
        const INT d = value * 8;
        ASSERT_EQ(d, div.awDivisor[0]);
        // A flat block of zeros gives 64 * -128 = -8192, hence the limit. Steps of 64 with n added
        // cover each integer from -8192 to 8255 once.
        for (INT base = -8192; base <= 8192; base += JPEG_BLOCK_SAMPLES) {
            SHORT coef[JPEG_BLOCK_SAMPLES];
            SHORT expected[JPEG_BLOCK_SAMPLES];
            ULONGLONG expectedMask = 0;
            for (INT n = 0; n < JPEG_BLOCK_SAMPLES; n++) {
                const INT x = base + n;
                // The sign is taken off before dividing so that halves round away from zero on
                // both sides: with d = 16, x = -8 gives (8 + 8) / 16 = 1, stored as -1.
                const INT q = ((x < 0 ? -x : x) + d / 2) / d;
                coef[n] = (SHORT)x;
                expected[n] = (SHORT)(x < 0 ? -q : q);
                // The mask has a bit per non-zero AC coefficient, numbered by zig-zag index
                // although the coefficients stay in natural order. The DC coefficient at n = 0
                // never sets one.
                if (q && n)
                    expectedMask |= 1ull << g_abJpegZigzagIndex[n];
            }
            // A failing ASSERT returns from this lambda only, so the other instruction sets and
            // the following blocks are still checked.
            ForEachIsa([&] {
                JpegQuantBlock block;
                JpegQuantize(coef, &div, &block);
                ASSERT_EQ(0, memcmp(expected, block.aCoef, sizeof(expected)))
                    << "d " << d << " from " << base;
                ASSERT_EQ(expectedMask, block.qwNonZeroAc) << "d " << d << " from " << base;
            });
        }
    }
}

// The transform as a plain sequence of 32-bit integer operations, one row or column at a
// time: the definition the encoder must match bit for bit.
void ReferencePass(const INT d[8], INT out[8], bool first)
{
    // Fixed-point factors with 13 fraction bits, for example 9633 / 8192 = 1.1759.
    const INT c1 = 2446, c2 = 3196, c3 = 4433, c4 = 6270, c5 = 7373, c6 = 9633;
    const INT c7 = 12299, c8 = 15137, c9 = 16069, c10 = 16819, c11 = 20995, c12 = 25172;
    // The row pass keeps two extra fraction bits, so it drops 13 - 2 = 11; the column pass drops
    // 13 + 2 = 15 to remove them too.
    const INT n = first ? 11 : 15;
    // Rounds to nearest with halves going up, and relies on an arithmetic shift for negative
    // values: with 2 bits, 6 gives 2 and -6 gives -1.
    auto descale = [](INT x, INT bits) { return (x + (1 << (bits - 1))) >> bits; };
    INT t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    INT t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];
    const INT t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    // These two outputs need no multiplication, so the row pass scales them by 4 to match the
    // others' two extra bits.
    out[0] = first ? (t10 + t11) * 4 : descale(t10 + t11, 2);
    out[4] = first ? (t10 - t11) * 4 : descale(t10 - t11, 2);
    INT z1 = (t12 + t13) * c3;
    out[2] = descale(z1 + t13 * c4, n);
    out[6] = descale(z1 - t12 * c8, n);
    // The sums must be taken before t4 to t7 are scaled below, and z5 before z3 and z4 are
    // overwritten.
    z1 = t4 + t7;
    INT z2 = t5 + t6, z3 = t4 + t6, z4 = t5 + t7;
    const INT z5 = (z3 + z4) * c6;
    t4 *= c1, t5 *= c10, t6 *= c12, t7 *= c7;
    z1 *= -c5, z2 *= -c11, z3 = -z3 * c9 + z5, z4 = -z4 * c2 + z5;
    out[7] = descale(t4 + z1 + z3, n);
    out[5] = descale(t5 + z2 + z4, n);
    out[3] = descale(t6 + z2 + z3, n);
    out[1] = descale(t7 + z1 + z4, n);
}

// Rows go first, then columns; swapping them would change the intermediate rounding and break bit
// equality. For a block of 255s each row gives 127 * 8 * 4 = 4064 and the column pass (4064 * 8) /
// 4 = 8128.
void ReferenceDct(const BYTE s[64], INT out[64])
{
    INT rows[64], d[8], o[8];
    for (INT r = 0; r < 8; r++) {
        for (INT i = 0; i < 8; i++)
            d[i] = s[r * 8 + i] - 128;
        ReferencePass(d, rows + r * 8, true);
    }
    for (INT c = 0; c < 8; c++) {
        for (INT i = 0; i < 8; i++)
            d[i] = rows[i * 8 + c];
        ReferencePass(d, o, false);
        for (INT i = 0; i < 8; i++)
            out[i * 8 + c] = o[i];
    }
}

// 8 times the orthonormal 2-D DCT of the level-shifted samples.
void ExactDct(const BYTE s[64], double out[64])
{
    for (INT u = 0; u < 8; u++)
        for (INT v = 0; v < 8; v++) {
            double sum = 0;
            for (INT y = 0; y < 8; y++)
                for (INT x = 0; x < 8; x++)
                    sum += (s[y * 8 + x] - 128.0) * cos((2 * y + 1) * u * M_PI / 16) *
                           cos((2 * x + 1) * v * M_PI / 16);
            const double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
            // The orthonormal factor is 0.25 * cu * cv. For 255s at u = v = 0 the sum is 8128 and
            // the factors multiply to 1, giving 8128 as in the integer version.
            out[u * 8 + v] = 8 * 0.25 * cu * cv * sum;
        }
}

// Noise, smooth ramps, black-and-white noise and the extreme patterns that drive single
// coefficients to their limits (checkerboards, stripes, all 0 or all 255).
void TestBlock(INT trial, unsigned *state, BYTE s[64])
{
    for (INT i = 0; i < 64; i++) {
        *state = *state * 1103515245u + 12345;
        const INT x = i % 8, y = i / 8;
        switch (trial % 6) {
        case 0: s[i] = (BYTE)(*state >> 16); break;
        case 1: s[i] = (BYTE)(x * 30 + y * 2 + trial % 7); break;
        case 2: s[i] = (*state >> 20) & 1 ? 255 : 0; break;
        // The parity of trial / 6 inverts the checkerboard, so both signs of the extreme
        // coefficients occur.
        case 3: s[i] = ((x + y) & 1) ^ (trial / 6 & 1) ? 255 : 0; break;
        // Stripes run across x or y by the parity of trial / 6, with widths of 1, 2 or 4 samples
        // from the shift.
        case 4: s[i] = ((trial / 6 % 2 ? x : y) >> (trial / 12 % 3)) & 1 ? 255 : 0; break;
        default: s[i] = trial / 6 % 2 ? 255 : 0; break;
        }
    }
}

TEST(JpegDct, TransformMatchesTheIntegerDefinitionExactly)
{
    unsigned state = 99;
    for (INT trial = 0; trial < 3000; trial++) {
        BYTE s[64];
        TestBlock(trial, &state, s);
        INT reference[64];
        double exact[64];
        ReferenceDct(s, reference);
        ExactDct(s, exact);
        ForEachIsa([&] {
            SHORT coef[64];
            JpegForwardDct(s, 8, coef);
            for (INT i = 0; i < 64; i++) {
                ASSERT_EQ(reference[i], coef[i]) << "trial " << trial << " coefficient " << i;
                // A tolerance of 2 at this scale is a quarter of an orthonormal unit.
                ASSERT_NEAR(exact[i], coef[i], 2.0) << "trial " << trial << " coefficient " << i;
            }
        });
    }
}

TEST(JpegDct, FlatBlocksHaveOnlyADcCoefficient)
{
    for (INT value : {0, 1, 127, 128, 200, 255}) {
        SCOPED_TRACE(value);
        BYTE plane[8 * 16];
        memset(plane, value, sizeof(plane));
        SHORT coef[64];
        // The row step here is 16, wider than the block.
        JpegForwardDct(plane, 16, coef);
        EXPECT_EQ(64 * (value - 128), coef[0]);
        for (INT i = 1; i < 64; i++)
            EXPECT_EQ(0, coef[i]) << i;
    }
}

// The block coder's shortcut for flat blocks codes what the full path codes.
TEST(JpegDct, FlatBlockShortcutCodesLikeTheTransform)
{
    for (BYTE quality : {1, 50, 90, 100}) {
        for (INT value : {0, 3, 128, 131, 254, 255}) {
            SCOPED_TRACE(testing::Message() << "quality " << (int)quality << ", value " << value);
            std::vector<BYTE> bytes[2];
            for (INT path = 0; path < 2; path++) {
                JpegCompressRecord rec;
                // Clearing the record for each path makes both start from the same DC prediction
                // and an empty bit buffer; the kernels, tables and stream have to be set after it.
                memset(&rec, 0, sizeof(rec));
                rec.pKernels = JpegActiveKernels();
                JpegScaleQuantTable(quality, 0, rec.abQuant[0]);
                JpegBuildDivisors(rec.abQuant[0], &rec.aDivisors[0]);
                JpegBuildHuffTable(JpegStandardHuffSpec(FALSE, 0), &rec.aDcTable[0]);
                JpegBuildHuffTable(JpegStandardHuffSpec(TRUE, 0), &rec.aAcTable[0]);
                bytes[path].resize(64);
                JpegInitStream(&rec.out, bytes[path].data(), 64);
                BYTE block[64];
                memset(block, value, sizeof(block));
                for (INT n = 0; n < 2; n++) {   // the second block codes a zero difference
                    if (path == 0) {
                        ASSERT_TRUE(JpegCodeBlock(&rec, &rec.aComp[0], block, 8));
                    } else {
                        SHORT coef[64];
                        JpegQuantBlock quant;
                        JpegForwardDct(block, 8, coef);
                        JpegQuantize(coef, &rec.aDivisors[0], &quant);
                        ASSERT_TRUE(JpegEncodeBlock(&rec, &rec.aComp[0], &quant));
                    }
                }
                // Pending bits are not counted in cbPos until flushed, so the flush must precede
                // the trim. Trimming makes the comparison cover the length as well.
                JpegFlushBits(&rec.out);
                bytes[path].resize(rec.out.cbPos);
            }
            EXPECT_EQ(bytes[1], bytes[0]);
        }
    }
}

TEST(JpegDct, QuantiserRoundsHalfAwayFromZero)
{
    BYTE table[JPEG_BLOCK_SAMPLES];
    memset(table, 2, sizeof(table));    // divisor 16
    JpegDivisors div;
    JpegBuildDivisors(table, &div);
    //  coefficient  quantised
    const INT cases[][2] = {
        {0, 0}, {7, 0}, {8, 1}, {-7, 0}, {-8, -1}, {23, 1}, {24, 2}, {-24, -2}, {8191, 512},
    };
    for (const auto &c : cases) {
        SHORT coef[64] = {};
        // Index 9 is an AC position, and the result is expected at the same index because
        // quantising keeps natural order. For 23, (23 + 8) / 16 = 1; for 24 it is 2.
        coef[9] = (SHORT)c[0];
        JpegQuantBlock quant;
        JpegQuantize(coef, &div, &quant);
        EXPECT_EQ(c[1], quant.aCoef[9]) << c[0];
        EXPECT_EQ(0, quant.aCoef[1]);
    }
}

}  // namespace
