// Tests of entropy coding: the standard tables against the reference library's, codes of
// known symbols, the bits of whole blocks, byte stuffing and the final padding.
#include "jpeg_testutil.h"
#include "jpeg_kernels.h"

#include <gtest/gtest.h>

namespace {

using namespace jpegtest;

TEST(JpegHuffman, TablesMatchTheReferenceLibrary)
{
    const Picture photo = MakePhoto(16, 16);
    for (int channels : {1, 3}) {
        SCOPED_TRACE(channels);
        const Picture pic = channels == 1 ? ToGray(photo) : photo;
        const Bitmap bmp = Pack(pic, channels == 1 ? 8 : 24, 0);
        const std::vector<BYTE> ours =
            SegmentPayload(EncodeOurs(Jpeg_EncodeStart, MakeParams(bmp, 80, 0)), JPEG_M_DHT);
        ASSERT_EQ(channels == 1 ? 208u : 416u, ours.size());

        // The reference writes one segment per table, in the same order.
        const std::vector<BYTE> stream = EncodeReference(pic, 80, 0);
        std::vector<BYTE> reference;
        for (const Segment &seg : ParseSegments(stream))
            if (seg.marker == JPEG_M_DHT)
                reference.insert(reference.end(), stream.begin() + seg.offset + 4,
                                 stream.begin() + seg.offset + 2 + seg.length);
        EXPECT_EQ(reference, ours);
    }
}

std::string CodeOf(const JpegHuffTable &table, BYTE symbol)
{
    std::string bits;
    const DWORD entry = table.adwCode[symbol];
    for (INT i = (INT)(entry & 0xFF) - 1; i >= 0; i--)
        bits += (entry >> (8 + i)) & 1 ? '1' : '0';
    return bits;
}

TEST(JpegHuffman, CodesOfKnownSymbols)
{
    JpegHuffTable dc0, ac0, dc1, ac1;
    JpegBuildHuffTable(JpegStandardHuffSpec(FALSE, 0), &dc0);
    JpegBuildHuffTable(JpegStandardHuffSpec(TRUE, 0), &ac0);
    JpegBuildHuffTable(JpegStandardHuffSpec(FALSE, 1), &dc1);
    JpegBuildHuffTable(JpegStandardHuffSpec(TRUE, 1), &ac1);
    //  table  symbol  code (ITU-T T.81 Tables K.3 to K.6)
    const struct { const JpegHuffTable *table; BYTE symbol; const char *code; } cases[] = {
        {&dc0, 0, "00"},          {&dc0, 5, "110"},      {&dc0, 11, "111111110"},
        {&dc1, 0, "00"},          {&dc1, 11, "11111111110"},
        {&ac0, 0x00, "1010"},     {&ac0, 0x01, "00"},    {&ac0, 0xF0, "11111111001"},
        {&ac0, 0x11, "1100"},     {&ac0, 0xFA, "1111111111111110"},
        {&ac1, 0x00, "00"},       {&ac1, 0xF0, "1111111010"},
        {&ac1, 0xFA, "1111111111111110"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.code, CodeOf(*c.table, c.symbol)) << std::hex << (int)c.symbol;
    EXPECT_EQ(0u, ac0.adwCode[0x0B]);   // not a symbol of the table
}

// Codes blocks (quantised, natural order) of the luminance component into a stream and
// flushes it. Positions 0, 1 and 63 are the same in natural and zig-zag order.
struct BlockCoder {
    JpegCompressRecord rec;
    std::vector<BYTE> out = std::vector<BYTE>(4096);

    BlockCoder()
    {
        memset(&rec, 0, sizeof(rec));
        JpegBuildHuffTable(JpegStandardHuffSpec(FALSE, 0), &rec.aDcTable[0]);
        JpegBuildHuffTable(JpegStandardHuffSpec(TRUE, 0), &rec.aAcTable[0]);
        JpegInitStream(&rec.out, out.data(), (DWORD)out.size());
    }
    void Code(const SHORT block[64])
    {
        JpegQuantBlock quant;
        quant.qwNonZeroAc = 0;
        for (INT i = 0; i < 64; i++) {
            quant.aCoef[i] = block[i];
            if (i && block[i])
                quant.qwNonZeroAc |= 1ull << g_abJpegZigzagIndex[i];
        }
        ASSERT_TRUE(JpegEncodeBlock(&rec, &rec.aComp[0], &quant));
    }
    std::vector<BYTE> Finish()
    {
        JpegFlushBits(&rec.out);
        EXPECT_FALSE(rec.out.fFailed);
        return std::vector<BYTE>(out.begin(), out.begin() + rec.out.cbPos);
    }
};

TEST(JpegHuffman, FlatBlockIsDcSizeZeroAndEob)
{
    BlockCoder coder;
    const SHORT block[64] = {};
    coder.Code(block);
    EXPECT_EQ(0u, coder.rec.out.cbPos);         // 6 bits pending
    EXPECT_EQ(6, coder.rec.out.nBits);
    EXPECT_EQ(std::vector<BYTE>{0x2B}, coder.Finish());   // 001010 + 11 padding
}

// Four such blocks are exactly three bytes: the scan ends on a byte boundary, no padding.
TEST(JpegHuffman, ScanEndingOnAByteBoundaryGetsNoPadding)
{
    BlockCoder coder;
    const SHORT block[64] = {};
    for (int i = 0; i < 4; i++)
        coder.Code(block);
    EXPECT_EQ((std::vector<BYTE>{0x28, 0xA2, 0x8A}), coder.Finish());
}

// Natural position 8 (row 1, column 0) is zig-zag index 2: a run of one zero before it.
TEST(JpegHuffman, BlockIsWalkedInZigzagOrder)
{
    BlockCoder coder;
    SHORT block[64] = {};
    block[8] = 1;
    coder.Code(block);
    // 00 (DC size 0), 1100 (run 1, size 1), 1 (value), 1010 (EOB), 11111 padding
    EXPECT_EQ((std::vector<BYTE>{0x33, 0x5F}), coder.Finish());
}

TEST(JpegHuffman, LastCoefficientNonZeroHasNoEob)
{
    BlockCoder coder;
    SHORT block[64] = {};
    block[63] = 1;     // run of 62: three ZRL, then symbol 0xE1 (run 14, size 1), value bit 1
    coder.Code(block);
    const std::vector<BYTE> bytes = coder.Finish();
    std::string bits;
    for (size_t n = 0; n < bytes.size(); n++) {
        for (INT i = 7; i >= 0; i--)
            bits += (bytes[n] >> i) & 1 ? '1' : '0';
        if (bytes[n] == 0xFF) {
            EXPECT_EQ(0, bytes[++n]);   // stuffing, not data
        }
    }
    const std::string zrl = "11111111001";
    const std::string expected = "00" + zrl + zrl + zrl + "1111111111101011" + "1";
    ASSERT_GE(bits.size(), expected.size());
    EXPECT_EQ(expected, bits.substr(0, expected.size()));
    EXPECT_EQ(std::string(bits.size() - expected.size(), '1'), bits.substr(expected.size()));
}

TEST(JpegHuffman, EveryFFByteIsFollowedByZero)
{
    BlockCoder coder;
    SHORT block[64] = {};
    block[0] = 2047;   // DC size 11: 111111110 then 11111111111
    block[1] = -1;     // 00 then 0
    coder.Code(block);
    const std::vector<BYTE> bytes = coder.Finish();
    // 11111111 | 0 1111111 | 1111 00 0 1 | 010 (rest of EOB) 11111 (padding)
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x00, 0x7F, 0xF1, 0x5F}), bytes);

    // A padded last byte of 0xFF is stuffed too.
    BlockCoder flushOnly;
    flushOnly.rec.out.qwBits = 0x7F;
    flushOnly.rec.out.nBits = 7;
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0x00}), flushOnly.Finish());
}

}  // namespace
