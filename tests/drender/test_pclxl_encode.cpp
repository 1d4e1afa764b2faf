// The PCL XL encoder: each emitter against its expected bytes, decimal and vendor-unique
// texts, single-precision values, the sink's kept failure and the assembly area's limits.
#include <gtest/gtest.h>

#include <string.h>

#include "pclxl/pclxl_encode.h"
#include "xl_test_sink.h"

namespace {

// Runs a single-item sequence through a fresh assembly area.
#define SEQ(body) [](XlSink* pSink) { XlSeq seq; XlSeqBegin(&seq, pSink); body; XlSeqFlush(&seq); }

// The sample values have unequal bytes or a sign, so a swapped order or a lost sign shows: 0x100
// must come out as 00 01, and -1 as FF FF.
const WORD kU16s[] = {1, 0x100};
const SHORT kS16s[] = {-1, 2};

// Each row pairs an emitter with its whole output. A value is a tag byte followed by its data, low
// byte first: uint16 0x1234 gives C1 34 12. An array carries its element tag, then a count that is
// itself a tagged uint16, then the elements. The count is in elements, not bytes: kU16s has two
// elements, so C9 C1 02 00 is followed by four bytes. The same arrays go through the XlSeq and the
// XlWrite emitters, which must agree byte for byte.
const EmitCase kEmitCases[] = {
    // name                  emitter                                              bytes
    {"ubyte",                SEQ(XlSeqUByte(&seq, 0x89)),                         "C0 89"},
    {"uint16",               SEQ(XlSeqUInt16(&seq, 0x1234)),                      "C1 34 12"},
    {"uint32",               SEQ(XlSeqUInt32(&seq, 0x12345678)),                  "C2 78 56 34 12"},
    {"sint16",               SEQ(XlSeqSInt16(&seq, -2)),                          "C3 FE FF"},
    {"real32 1.5",           SEQ(XlSeqReal32(&seq, XlFloatBits(1.5f))),           "C5 00 00 C0 3F"},
    {"uint16_xy",            SEQ(XlSeqUInt16XY(&seq, 600, 1200)),                 "D1 58 02 B0 04"},
    {"sint16_xy",            SEQ(XlSeqSInt16XY(&seq, -1, 300)),                   "D3 FF FF 2C 01"},
    {"real32_xy",            SEQ(XlSeqReal32XY(&seq, XlFloatBits(1.0f),
                                               XlFloatBits(-0.5f))),              "D5 00 00 80 3F 00 00 00 BF"},
    {"uint16_box",           SEQ(XlSeqUInt16Box(&seq, 1, 2, 0x300, 0x400)),       "E1 01 00 02 00 00 03 00 04"},
    {"sint16_box",           SEQ(XlSeqSInt16Box(&seq, -1, -2, 3, 4)),             "E3 FF FF FE FF 03 00 04 00"},
    {"ubyte_array",          SEQ(XlSeqUByteArray(&seq, (const BYTE*)"abc", 3)),   "C8 C1 03 00 61 62 63"},
    {"empty ubyte_array",    SEQ(XlSeqUByteArray(&seq, nullptr, 0)),              "C8 C1 00 00"},
    {"uint16_array",         SEQ(XlSeqUInt16Array(&seq, kU16s, 2)),               "C9 C1 02 00 01 00 00 01"},
    {"sint16_array",         SEQ(XlSeqSInt16Array(&seq, kS16s, 2)),               "CB C1 02 00 FF FF 02 00"},
    {"attribute",            SEQ(XlSeqAttr(&seq, xlaMediaSource)),                "F8 26"},
    {"value attr operator",  SEQ(XlSeqUByte(&seq, 1); XlSeqAttr(&seq, xlaFillMode);
                                 XlSeqOp(&seq, xloSetFillMode)),                  "C0 01 F8 46 6E"},
    {"XlWriteUByte value",   [](XlSink* s) { XlWriteUByte(s, 0x89, FALSE); },     "C0 89"},
    {"XlWriteUByte attr",    [](XlSink* s) { XlWriteUByte(s, 0x89, TRUE); },      "F8 89"},
    {"XlWriteUInt16",        [](XlSink* s) { XlWriteUInt16(s, 0xBEEF); },         "C1 EF BE"},
    {"XlWriteUInt16XY",      [](XlSink* s) { XlWriteUInt16XY(s, 1, 2); },         "D1 01 00 02 00"},
    {"XlWriteReal32XY",      [](XlSink* s) { XlWriteReal32XY(s, 2.0f, 0.25f); },  "D5 00 00 00 40 00 00 80 3E"},
    {"XlWriteUByteArray",    [](XlSink* s) { XlWriteUByteArray(s, (const BYTE*)"abc", 3); },
                                                                                  "C8 C1 03 00 61 62 63"},
    {"XlWriteUInt16Array",   [](XlSink* s) { XlWriteUInt16Array(s, kU16s, 2); },  "C9 C1 02 00 01 00 00 01"},
    {"XlWriteSInt16Array",   [](XlSink* s) { XlWriteSInt16Array(s, kS16s, 2); },  "CB C1 02 00 FF FF 02 00"},
    {"XlWriteOperator",      [](XlSink* s) { XlWriteOperator(s, xloEndSession); },
                                                                                  "42"},
    {"embedded 3",           [](XlSink* s) { XlWriteEmbedded(s, (const BYTE*)"xyz", 3); },
                                                                                  "FB 03 78 79 7A"},
    {"embedded 0",           [](XlSink* s) { XlWriteEmbedded(s, nullptr, 0); },   "FB 00"},
    {"embedded long 3",      [](XlSink* s) { XlWriteEmbeddedLong(s, (const BYTE*)"xyz", 3); },
                                                                                  "FA 03 00 00 00 78 79 7A"},
};

TEST(PclXlEncode, EmittersWriteTheirBytes)
{
    ExpectEmitCases(kEmitCases);
}

// The announcement switches to the four-byte length at 256 bytes.
TEST(PclXlEncode, EmbeddedDataAnnouncedByLength)
{
    // Only the announcement is spelled out; the data is compared separately. 255 still fits the
    // one length byte after FB. 70000 is 0x11170, which the four-byte form writes low byte first
    // as 70 11 01 00.
    struct { DWORD cb; const char* head; } cases[] = {
        {255, "FB FF"},
        {256, "FA 00 01 00 00"},
        {70000, "FA 70 11 01 00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cb);
        std::vector<BYTE> data(c.cb);
        // 7 shares no factor with 256, so the pattern repeats only after 256 bytes and a dropped
        // or shifted piece shows up in the comparison.
        for (DWORD i = 0; i < c.cb; i++)
            data[i] = (BYTE)(i * 7);
        MemSink mem;
        MemSinkInit(&mem);
        XlWriteEmbedded(&mem.sink, data.data(), c.cb);
        // The hex text takes three characters a byte except the last, which has no trailing space.
        // "FA 00 01 00 00" is 14 characters, and (14 + 1) / 3 gives 5 bytes.
        size_t cbHead = (strlen(c.head) + 1) / 3;
        // This has to stop the test on a mismatch: the iterators below step cbHead bytes into the
        // output and would run past the end of a shorter one.
        ASSERT_EQ(mem.bytes.size(), cbHead + c.cb);
        EXPECT_EQ(HexOf(std::vector<BYTE>(mem.bytes.begin(), mem.bytes.begin() + cbHead)),
                  c.head);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), mem.bytes.begin() + cbHead));
    }
}

// A count beyond a uint16 is cut together with its elements: the item stays well formed.
TEST(PclXlEncode, ArrayCountBeyondUInt16IsCut)
{
    std::vector<BYTE> data(70000, 0x5A);
    MemSink mem;
    MemSinkInit(&mem);
    XlWriteUByteArray(&mem.sink, data.data(), (DWORD)data.size());
    // Four bytes of head (element tag, count tag, two count bytes) plus 65535 elements. The count
    // is limited, not wrapped: the low 16 bits of 70000 would be 4464.
    ASSERT_EQ(mem.bytes.size(), 4u + 0xFFFF);
    EXPECT_EQ(HexOf(std::vector<BYTE>(mem.bytes.begin(), mem.bytes.begin() + 4)), "C8 C1 FF FF");

    // 0x10001 would wrap to a count of 1, so a limit and a plain truncation to 16 bits give very
    // different lengths here.
    std::vector<WORD> words(0x10001, 0x0102);
    MemSink mem16;
    MemSinkInit(&mem16);
    XlWriteUInt16Array(&mem16.sink, words.data(), (DWORD)words.size());
    ASSERT_EQ(mem16.bytes.size(), 4u + 2 * 0xFFFF);
    // The last two bytes are one whole element, 0x0102 with its low byte first, so the cut falls
    // between elements and not inside one.
    EXPECT_EQ(HexOf(std::vector<BYTE>(mem16.bytes.end() - 2, mem16.bytes.end())), "02 01");
}

// Items whose bytes straddle the assembly area's end, and blocks larger than the area, arrive
// whole and in order; a sequence that fits arrives in one write.
TEST(PclXlEncode, NothingLostAcrossTheAssemblyArea)
{
    // Each step moves the items after the lead one byte further, so every one of them meets the
    // end of the area at some length. The upper bound makes the lead alone larger than two areas.
    for (DWORD cbLead = 0; cbLead <= 2 * XL_SEQ_CAPACITY + 3; cbLead++)
    {
        SCOPED_TRACE(cbLead);
        std::vector<BYTE> lead(cbLead);
        // The point count runs through 0 to 40 independently of the area's size, which includes
        // empty arrays. It stays below 256, so the expected count below can have a fixed high byte
        // of 0.
        std::vector<SHORT> points(cbLead % 41);
        for (DWORD i = 0; i < cbLead; i++)
            lead[i] = (BYTE)('A' + i % 26);
        for (size_t i = 0; i < points.size(); i++)
            points[i] = (SHORT)(i * 1000 - 7);

        MemSink mem;
        MemSinkInit(&mem);
        XlSeq seq;
        XlSeqBegin(&seq, &mem.sink);
        XlSeqUByteArray(&seq, lead.data(), cbLead);
        XlSeqAttr(&seq, xlaFontName);
        XlSeqUInt32(&seq, 0xA1B2C3D4);
        XlSeqAttr(&seq, xlaCharDataSize);
        XlSeqSInt16Array(&seq, points.data(), (DWORD)points.size());
        XlSeqAttr(&seq, xlaXSpacingData);
        // No XlSeqFlush follows. The operator itself has to hand the assembled bytes to the sink,
        // because the embedded data below is written straight to the sink and would otherwise
        // overtake them.
        XlSeqOp(&seq, xloText);
        XlWriteEmbedded(&mem.sink, lead.data(), cbLead);

        std::vector<BYTE> want = {0xC8, 0xC1, (BYTE)cbLead, (BYTE)(cbLead >> 8)};
        want.insert(want.end(), lead.begin(), lead.end());
        want.insert(want.end(), {0xF8, 0xA8, 0xC2, 0xD4, 0xC3, 0xB2, 0xA1, 0xF8, 0xA3,
                                 0xCB, 0xC1, (BYTE)points.size(), 0});
        for (SHORT p : points)
            want.insert(want.end(), {(BYTE)(p & 0xFF), (BYTE)((WORD)p >> 8)});
        // The byte A8 occurs twice with different meanings: after F8 it is an attribute number, as
        // for the lead above, and on its own here it is the operator.
        want.insert(want.end(), {0xF8, 0xAF, 0xA8});
        want.insert(want.end(), {cbLead > 255 ? (BYTE)0xFA : (BYTE)0xFB, (BYTE)cbLead});
        want.insert(want.end(), lead.begin(), lead.end());
        EXPECT_EQ(HexOf(mem.bytes), HexOf(want));
        // Taking away the embedded part, a tag, a length byte and cbLead bytes of data, leaves the
        // length of the sequence. For an empty lead that is 4 + 13 + 3 = 20 bytes, and the first
        // write must hold all of them.
        if (want.size() - cbLead - 2 <= XL_SEQ_CAPACITY)
        {
            EXPECT_EQ(mem.writes[0], want.size() - cbLead - 2);
        }
    }
}

TEST(PclXlEncode, SinkKeepsTheFirstFailure)
{
    MemSink mem;
    MemSinkInit(&mem);
    // Writes count from 0, so the first operator gets through and the second call is the one that
    // fails.
    mem.failFromWrite = 1;
    mem.failCode = ERROR_DISK_FULL;
    XlWriteOperator(&mem.sink, xloPushGS);
    XlWriteUByte(&mem.sink, 1, FALSE);
    mem.failFromWrite = -1;  // the writer would accept again, but the stream has a hole
    XlWriteOperator(&mem.sink, xloPopGS);

    // Only the first operator's byte arrives. The last one is dropped although the writer would
    // take it, because the kept failure blocks whatever follows.
    EXPECT_EQ(HexOf(mem.bytes), "61");
    EXPECT_EQ(mem.sink.dwError, (DWORD)ERROR_DISK_FULL);
    // The planted value shows that XlSinkCheck sets the thread's last error from the failure the
    // sink kept, whatever calls came in between.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(XlSinkCheck(&mem.sink));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DISK_FULL);

    // Initialising the sink again clears the kept failure. A successful check must leave the last
    // error alone, so the planted value has to survive.
    XlSinkInit(&mem.sink, MemSinkWrite, &mem);
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(XlSinkCheck(&mem.sink));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

TEST(PclXlEncode, SinkFailureWithoutCauseIsStillAFailure)
{
    MemSink mem;
    MemSinkInit(&mem);
    mem.failFromWrite = 0;
    // The writer reports failure but gives no cause.
    mem.failCode = 0;
    SetLastError(ERROR_ACCESS_DENIED);  // stale, not the writer's
    XlWriteOperator(&mem.sink, xloPushGS);
    // The sink substitutes a general write error. Keeping 0 would look like success to the check
    // below, and keeping the stale code would report a cause that is not the writer's.
    EXPECT_EQ(mem.sink.dwError, (DWORD)ERROR_WRITE_FAULT);
    EXPECT_FALSE(XlSinkCheck(&mem.sink));
}

TEST(PclXlEncode, ParseDecimal)
{
    // Parsing does not stop or fail on a character that is no digit. In "1,2" the comma adds
    // nothing but holds the tens place, so the result is 1 * 100 + 0 * 10 + 2 = 102. Null and
    // empty text both give 0, which a caller cannot tell from a written "0".
    struct { const char* text; DWORD value; } cases[] = {
        {"600", 600},
        {"", 0},
        {nullptr, 0},
        {"007", 7},
        {"4294967295", 0xFFFFFFFF},
        {"4294967296", 0xFFFFFFFF},     // beyond 32 bits saturates
        {"12345678901", 0xFFFFFFFF},    // an eleventh digit too
        {"00000000000600", 600},        // leading zeros beyond ten places add nothing
        {"1,2", 102},                   // every character takes a place
        {" 12", 12},
        {"1a", 11},                     // 'a' has the low bits 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

TEST(PclXlEncode, VendorUniqueText)
{
    // The prefix counts only with its slash and in capitals; nothing needs to follow it.
    EXPECT_TRUE(IsVendorUniqueText("VDU/"));
    EXPECT_TRUE(IsVendorUniqueText("VDU/248_1/"));
    EXPECT_FALSE(IsVendorUniqueText("VDU"));
    EXPECT_FALSE(IsVendorUniqueText("vdu/248_1/"));
    EXPECT_FALSE(IsVendorUniqueText(""));
    EXPECT_FALSE(IsVendorUniqueText(nullptr));

    // After the prefix each field is type_value/, and the decimal type is the tag byte that goes
    // out: 248 is F8, 194 is C2, 200 is C8. So 194_600 becomes C2 58 02 00 00. Fields without a
    // closing slash, of unknown type or over the length limits produce no bytes, but reading goes
    // on after a skipped one. The final operator 46 is written even when no field was usable.
    struct { const char* text; const char* hex; } cases[] = {
        {"VDU/", "46"},
        {"VDU/248_152", "46"},                                   // no closing slash
        {"VDU/248_152/", "F8 98 46"},
        {"VDU/194_7/200_AB/", "C2 07 00 00 00 C8 C1 02 00 41 42 46"},
        {"VDU/194_600/248_131/", "C2 58 02 00 00 F8 83 46"},
        {"VDU/99_1/248_5/", "F8 05 46"},                         // unknown type skipped
        {"VDU/0000248_5/", "F8 05 46"},                          // type of 7 characters
        {"VDU/00000248_5/248_6/", "F8 06 46"},                   // type of 8 skipped
        {"VDU/200_0123456789012345678901234567890/",
         "C8 C1 1F 00 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30 31 32 "
         "33 34 35 36 37 38 39 30 46"},                          // value of 31 characters
        {"VDU/200_01234567890123456789012345678901/248_1/", "F8 01 46"},  // 32 skipped
        {"VDU/248_1/248_2", "F8 01 46"},                         // last field unclosed
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        MemSink mem;
        MemSinkInit(&mem);
        XlWriteVendorUnique(&mem.sink, c.text);
        EXPECT_EQ(HexOf(mem.bytes), c.hex);
    }
}

TEST(PclXlEncode, MillionthsToReal32)
{
    // The results are bit patterns, so the comparison is exact and needs no tolerance. 1500000
    // stands for 1.5, which is binary 1.1 with exponent 0: the biased exponent 127 and the top
    // fraction bit give 0x3FC00000.
    struct { LONG value; DWORD bits; } cases[] = {
        {1000000, 0x3F800000},   // 1.0
        {-500000, 0xBF000000},   // -0.5
        {0, 0x00000000},
        {1500000, 0x3FC00000},   // 1.5
        {250000, 0x3E800000},    // 0.25
        {100000, 0x3DCCCCCD},    // 0.1, rounded to the nearest
        {4000000, 0x40800000},   // 4.0
        {1, 0x358637BD},         // 1e-6
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MillionthsToReal32(c.value), c.bits);
    }
}

}  // namespace
