// Text, font and image operator writers: byte tables, the character attribute caches, the
// blank-page mark of text, character downloads, and a run of them read back with pxldump.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include "pclxl/pclxl_encode.h"
#include "raster/xl_image_writers.h"
#include "xl_raster_util.h"
#include "text/xl_text_writers.h"

namespace {

// Checks the text, font and image writers by sending operators into an in-memory sink and
// comparing the bytes with literal hex, or with the lines DumpOps gets from the disassembler. Byte
// comparisons pin down tags, lengths and byte order; the dumped lines show which operators were
// sent and in what order. Some writers also depend on state the caller keeps between calls: the
// character attribute cache, the begun flag of a character download, and the page's mark bits.
// Those tests reset that state first and then check both the output and the state left behind.
XlFontSelection Font(const char* name, WORD size, WORD symbolSet)
{
    XlFontSelection f = {};
    // The zeroed struct ends a shorter name; a name as long as the field is copied whole and
    // leaves no zero behind it.
    memcpy(f.abName, name, strnlen(name, sizeof f.abName));
    f.wCharSize = size;
    f.wSymbolSet = symbolSet;
    return f;
}

TEST(XlTextWriters, OperatorBytes)
{
    static const EmitCase cases[] = {
        {"SetFont", [](XlSink* s) {
             // Both values have two different bytes, so a swapped order would show: 0x0102 goes
             // out as 02 01 and 0x0E4A as 4A 0E.
             XlFontSelection f = Font("AB", 0x0102, 0x0E4A);
             XlSetFont(s, &f);
         }, "C8 C1 02 00 41 42 F8 A8 C1 02 01 F8 A6 C1 4A 0E F8 AA 6F"},
        {"RemoveFont", [](XlSink* s) { XlRemoveFont(s, "F1"); }, "C8 C1 02 00 46 31 F8 A8 55"},
        {"ReadFontHeader", [](XlSink* s) {
             // The length is expected twice, as the attribute 03 00 and behind FA as four bytes.
             // The long form is used here even for 3 bytes.
             const BYTE hdr[3] = {1, 2, 3};
             XlReadFontHeader(s, hdr, 3);
         }, "C1 03 00 F8 A7 50 FA 03 00 00 00 01 02 03"},
        {"BeginImage", [](XlSink* s) {
             // Only the extent of the rectangle is sent: 310 - 10 = 300 is 2C 01 and 220 - 20 =
             // 200 is C8 00.
             RECTL rc = {10, 20, 310, 220};
             XlBeginImage(s, 0x123, 0x45, xpf4Bit, eIndexedPixel, &rc);
         }, "C0 01 F8 64 C0 01 F8 62 C1 23 01 F8 6C C1 45 00 F8 6B D1 2C 01 C8 00 F8 67 B0"},
        {"ReadImage, short block", [](XlSink* s) {
             // Two bytes of data take the short form, FB and a one-byte length, unlike the font
             // header above.
             const BYTE data[2] = {0xAA, 0xBB};
             XlReadImage(s, data, 0x102, 3, 2, eRLECompression);
         }, "C1 02 01 F8 6D C1 03 00 F8 63 C0 01 F8 65 B1 FB 02 AA BB"},
        {"EndImage", [](XlSink* s) { XlEndImage(s); }, "B2"},
        {"Text, one byte: no spacing", [](XlSink* s) {
             // The spacing is 5, not zero, so it is the single character that keeps it from being
             // sent.
             const SHORT xs[1] = {5};
             XlText(s, nullptr, FALSE, FALSE, FALSE, "A", xs, xs, 1);
         }, "C8 C1 01 00 41 F8 AB A8"},
        {"Text, zero spacing is not sent", [](XlSink* s) {
             const SHORT zero[3] = {0, 0, 0};
             XlText(s, nullptr, FALSE, FALSE, FALSE, "ABC", zero, nullptr, 3);
         }, "C8 C1 03 00 41 42 43 F8 AB A8"},
        {"Text, wide with both spacings", [](XlSink* s) {
             // Each array holds one zero and is still sent whole. The count 2 is in characters,
             // the text goes out as words behind C9, and -2 becomes FE FF.
             const WORD text[2] = {0x3042, 0x41};
             const SHORT xs[2] = {0, -2}, ys[2] = {7, 0};
             XlText(s, nullptr, TRUE, FALSE, FALSE, text, xs, ys, 2);
         }, "C9 C1 02 00 42 30 41 00 F8 AB CB C1 02 00 00 00 FE FF F8 AF "
            "CB C1 02 00 07 00 00 00 F8 B0 A8"},
    };
    ExpectEmitCases(cases);

    // A name filling all 64 bytes has no terminator: it ends there.
    MemSink mem;
    MemSinkInit(&mem);
    // The temporary string lives only until this statement ends, which is enough because Font
    // copies the bytes.
    XlFontSelection f = Font(std::string(64, 'x').c_str(), 1, 2);
    XlSetFont(&mem.sink, &f);
    EXPECT_EQ(HexOf(mem.bytes),
              "C8 C1 40 00 " + HexOf(std::vector<BYTE>(64, 'x')) + " F8 A8 C1 01 00 F8 A6 C1 02 00 F8 AA 6F");
}

TEST(XlTextWriters, BeginImageDepthFromPixelFormat)
{
    // The depth is per colour component, so 24-bit pixels share e8Bit with 8-bit ones. The refused
    // values lie below, between and above the accepted formats.
    struct
    {
        BYTE format;
        BOOL ok;
        BYTE depth;
    } cases[] = {
        {xpf1Bit, TRUE, e1Bit}, {xpf4Bit, TRUE, e4Bit}, {xpf8Bit, TRUE, e8Bit},
        {xpf24Bit, TRUE, e8Bit}, {0, FALSE, 0}, {4, FALSE, 0}, {6, FALSE, 0}, {255, FALSE, 0},
    };
    RECTL rc = {0, 0, 1, 1};
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.format);
        MemSink mem;
        MemSinkInit(&mem);
        // A value the writer would not set itself, so that a stale error code cannot pass for the
        // expected one.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(XlBeginImage(&mem.sink, 1, 1, c.format, eDirectPixel, &rc), c.ok);
        // The stream starts C0 mapping F8 64 C0 depth, which puts the depth at index 5.
        if (c.ok)
            EXPECT_EQ(mem.bytes[5], c.depth);
        else
        {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
            EXPECT_TRUE(mem.bytes.empty());
        }
    }
}

// The operator tags that reached the sink, in order.
std::string Ops(const std::vector<BYTE>& bytes)
{
    std::string names;
    // A line without attributes, such as EndImage, has no space; find then returns npos and substr
    // keeps the whole line.
    for (const std::string& line : DumpOps(bytes))
        names += (names.empty() ? "" : " ") + line.substr(0, line.find(' '));
    return names;
}

TEST(XlTextWriters, CharAttributesAreSentOnlyWhenChanged)
{
    MemSink mem;
    MemSinkInit(&mem);
    XlCharAttrCache cache;
    ResetCharAttrCache(&cache, FALSE);
    XlSink* s = &mem.sink;
    XlSetCharAngle(s, &cache, 0);         // 0 after a reset: known
    XlSetCharBoldValue(s, &cache, 0.0f);  // the same
    // The reset does not make a scale of 1,1 known: the first call goes out and only the second is
    // dropped.
    XlSetCharScale(s, &cache, 1.0f, 1.0f);
    XlSetCharScale(s, &cache, 1.0f, 1.0f);
    XlSetCharAngle(s, &cache, 0);         // a new scale makes the angle go out again
    XlSetCharAngle(s, &cache, 0);
    XlSetCharShear(s, &cache, 0.5f, 0.0f);
    XlSetCharShear(s, &cache, 0.5f, 0.0f);
    XlSetCharBoldValue(s, &cache, 0.25f);
    XlSetCharBoldValue(s, &cache, 0.25f);
    XlSetCharShear(s, &cache, NAN, 0.0f);  // a NaN is never the same
    XlSetCharShear(s, &cache, NAN, 0.0f);
    // Twelve calls leave six operators. The order matters, as the angle appears only because the
    // scale before it was sent.
    EXPECT_EQ(DumpOps(mem.bytes), (std::vector<std::string>{
                                      "SetCharScale CharScale=1,1",
                                      "SetCharAngle CharAngle=0",
                                      "SetCharShear CharShear=0.5,0",
                                      "SetCharBoldValue CharBoldValue=0.25",
                                      "SetCharShear CharShear=nan,0",
                                      "SetCharShear CharShear=nan,0",
                                  }));

    // With N-up every first value goes out, zeros included.
    mem.bytes.clear();
    ResetCharAttrCache(&cache, TRUE);
    XlSetCharAngle(s, &cache, 0);
    XlSetCharBoldValue(s, &cache, 0.0f);
    XlSetCharShear(s, &cache, 0.0f, 0.0f);
    // The scale stays last: a scale sent earlier would itself make the angle go out and hide
    // whether the reset did.
    XlSetCharScale(s, &cache, 0.0f, 0.0f);
    EXPECT_EQ(Ops(mem.bytes), "SetCharAngle SetCharBoldValue SetCharShear SetCharScale");
}

TEST(XlTextWriters, TextMarksThePageForBlankPageSuppression)
{
    const WORD kIdeoSpace[1] = {0x8140};
    // The last element is a single wide character, not a carriage return and line feed pair; it
    // counts as blank only with the DBCS flag.
    const WORD kWideBlank[3] = {32, 13, 0x0D0A};
    // The cases add up to one rule: a mark needs fStop set, no watermark and a brush that is not
    // white. Given those, either a character that is not blank or fMarkAlways sets bit 1. Bits
    // already there stay, so 6 becomes 7.
    struct
    {
        const char* name;
        BOOL        fStop, fWatermark, fBrushWhite, fMarkAlways, fWide, fDbcs;
        const void* text;
        DWORD       n;
        DWORD       marksBefore, marksAfter;
    } cases[] = {
        // name                           stop wmk white alw wide dbcs text           n  before after
        {"three spaces",                  1, 0, 0, 0, 0, 0, "   ",                   3, 0, 0},
        {"tabs to carriage returns",      1, 0, 0, 0, 0, 0, "\t\n\v\f\r",          5, 0, 0},
        {"one letter",                    1, 0, 0, 0, 0, 0, "  a",                 3, 0, 1},
        {"one letter, white brush",       1, 0, 1, 0, 0, 0, "  a",                 3, 0, 0},
        {"skip-blank off",                0, 0, 0, 0, 0, 0, "a",                   1, 0, 0},
        {"watermark being drawn",         1, 1, 0, 0, 0, 0, "a",                   1, 0, 0},
        {"blank text, mark always",       1, 0, 0, 1, 0, 0, "  ",                  2, 0, 1},
        {"mark always, white brush",      1, 0, 1, 1, 0, 0, "  ",                  2, 0, 0},
        {"ideographic space, flag clear", 1, 0, 0, 0, 1, 0, kIdeoSpace,            1, 0, 1},
        {"ideographic space, flag set",   1, 0, 0, 0, 1, 1, kIdeoSpace,            1, 0, 0},
        {"wide blanks with the flag",     1, 0, 0, 0, 1, 1, kWideBlank,            3, 0, 0},
        {"wide 0D0A without the flag",    1, 0, 0, 0, 1, 0, kWideBlank,            3, 0, 1},
        {"other marks are kept",          1, 0, 0, 0, 0, 0, "a",                   1, 6, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemSink mem;
        MemSinkInit(&mem);
        DWORD marks = c.marksBefore;
        XlTextMarkState state = {&marks, c.fStop, c.fWatermark, c.fBrushWhite};
        // The argument order differs from the table: fWide comes before fMarkAlways here, after it
        // there.
        XlText(&mem.sink, &state, c.fWide, c.fMarkAlways, c.fDbcs, c.text, nullptr, nullptr, c.n);
        EXPECT_EQ(marks, c.marksAfter);
        // The text operator is sent in every case; blank text only leaves the page unmarked.
        EXPECT_EQ(mem.bytes.back(), xloText);
    }
}

// The source width, in pixels, gives the row size of the data passed in: 12 pixels take 2 bytes.
// The width gives the row size sent.
XlBitmapGlyphHeader BitmapHeader(SHORT left, SHORT top, WORD width, WORD height, WORD sourceWidth)
{
    return XlBitmapGlyphHeader{left, top, width, height, sourceWidth};
}

TEST(XlTextWriters, BitmapCharacters)
{
    // Each record is a 10-byte header plus the rows, so 8 rows of one byte give 18, or 0x12.
    // Inside the header numbers are big-endian (-2 is FF FE), while the attributes before it are
    // little-endian. Padding 8 source pixels to 16 turns AA BB into AA 00 BB 00; cutting 12 to 5
    // keeps A1 and B1.
    struct
    {
        const char*         name;
        XlBitmapGlyphHeader header;
        const char*         data;
        const char*         hex;  // behind the BeginChar of the first character
    } cases[] = {
        {"8 x 8, rows as given", BitmapHeader(1, -2, 8, 8, 8), "01 02 03 04 05 06 07 08",
         "C1 41 00 F8 A2 C2 12 00 00 00 F8 A3 53 FB 12 "
         "00 00 00 01 FF FE 00 08 00 08 01 02 03 04 05 06 07 08"},
        {"rows padded to the width", BitmapHeader(0, 0, 16, 2, 8), "AA BB",
         "C1 41 00 F8 A2 C2 0E 00 00 00 F8 A3 53 FB 0E "
         "00 00 00 00 00 00 00 10 00 02 AA 00 BB 00"},
        {"rows padded, width not a multiple of 8", BitmapHeader(0, 0, 12, 2, 5), "A0 B0",
         "C1 41 00 F8 A2 C2 0E 00 00 00 F8 A3 53 FB 0E "
         "00 00 00 00 00 00 00 0C 00 02 A0 00 B0 00"},
        {"rows cut to a narrower width", BitmapHeader(0, 0, 5, 2, 12), "A1 A2 B1 B2",
         "C1 41 00 F8 A2 C2 0C 00 00 00 F8 A3 53 FB 0C "
         "00 00 00 00 00 00 00 05 00 02 A1 B1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemSink mem;
        MemSinkInit(&mem);
        // The caller owns this flag. The first download sends BeginChar with the font name and
        // sets it, and the second call relies on it still being set.
        BOOL fBegun = FALSE;
        std::vector<BYTE> data = Hex(c.data);
        EXPECT_TRUE(XlDownloadChar(&mem.sink, &fBegun, "F1", data.data(), (DWORD)data.size(), 0x41,
                                   nullptr, &c.header, TRUE));
        EXPECT_TRUE(fBegun);
        EXPECT_EQ(HexOf(mem.bytes), "C8 C1 02 00 46 31 F8 A8 52 " + std::string(c.hex));
        // The next character of the run sends no BeginChar.
        mem.bytes.clear();
        EXPECT_TRUE(XlDownloadChar(&mem.sink, &fBegun, "F1", data.data(), (DWORD)data.size(), 0x41,
                                   nullptr, &c.header, TRUE));
        EXPECT_EQ(HexOf(mem.bytes), c.hex);
    }
}

TEST(XlTextWriters, LargeBitmapCharacterUsesTheLongLength)
{
    MemSink mem;
    MemSinkInit(&mem);
    // Starting as begun leaves out BeginChar, so the stream opens directly with the attributes of
    // ReadChar.
    BOOL fBegun = TRUE;
    // 32 pixels are 4 bytes a row; 64 rows make 256 bytes and the header 10 more. The total, 266
    // or 0x010A, no longer fits the one-byte length.
    std::vector<BYTE> data(4 * 64, 0x5A);
    XlBitmapGlyphHeader h = BitmapHeader(0, 0, 32, 64, 32);
    ASSERT_TRUE(XlDownloadChar(&mem.sink, &fBegun, "F1", data.data(), (DWORD)data.size(), 7,
                               nullptr, &h, TRUE));
    // The 18 bytes are 5 for the code, 7 for the size, 1 for the operator and 5 for FA with its
    // length.
    EXPECT_EQ(HexOf(std::vector<BYTE>(mem.bytes.begin(), mem.bytes.begin() + 18)),
              "C1 07 00 F8 A2 C2 0A 01 00 00 F8 A3 53 FA 0A 01 00 00");
    EXPECT_EQ(mem.bytes.size(), 18u + 266u);
}

TEST(XlTextWriters, TrueTypeCharacters)
{
    // Neighbouring bytes differ, so glyph data shifted by even one byte would fail the comparison.
    std::vector<BYTE> glyph(300);
    for (size_t i = 0; i < glyph.size(); i++)
        glyph[i] = (BYTE)i;
    // The outer size is 300 + 10 = 310, or 0x0136. The big-endian length inside, 01 34, is 308:
    // the glyph data plus 8 bytes for itself, the two metrics and the glyph id. Either flag
    // replaces the code with FFFF, but only the first also clears the glyph id.
    struct
    {
        const char* name;
        DWORD       flag1, flag2;
        const char* head;  // up to the glyph data
    } cases[] = {
        {"own code", 0, 0,
         "C1 42 30 F8 A2 C2 36 01 00 00 F8 A3 53 FA 36 01 00 00 01 01 01 34 FF F6 02 58 00 2A"},
        {"first flag: no code, glyph id 0", 1, 0,
         "C1 FF FF F8 A2 C2 36 01 00 00 F8 A3 53 FA 36 01 00 00 01 01 01 34 FF F6 02 58 00 00"},
        {"second flag: no code, glyph id kept", 0, 1,
         "C1 FF FF F8 A2 C2 36 01 00 00 F8 A3 53 FA 36 01 00 00 01 01 01 34 FF F6 02 58 00 2A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XlTrueTypeGlyphHeader h = {{0xFF, 0xF6}, {0x02, 0x58}, c.flag1, c.flag2, 0x2A};
        MemSink mem;
        MemSinkInit(&mem);
        BOOL fBegun = TRUE;
        ASSERT_TRUE(XlDownloadChar(&mem.sink, &fBegun, "F1", glyph.data(), 300, 0x3042, &h,
                                   nullptr, FALSE));
        std::vector<BYTE> head = Hex(c.head);
        // Must stop the test on a mismatch, because the iterators below assume at least
        // head.size() bytes.
        ASSERT_EQ(mem.bytes.size(), head.size() + 300);
        EXPECT_EQ(HexOf(std::vector<BYTE>(mem.bytes.begin(), mem.bytes.begin() + head.size())),
                  c.head);
        EXPECT_EQ(std::vector<BYTE>(mem.bytes.begin() + head.size(), mem.bytes.end()), glyph);
    }
}

TEST(XlTextWriters, DownloadRefusesDataThatDoesNotFit)
{
    // Larger than the biggest count in the table, 0xFFFF - 7, so even a case that should be
    // refused has real memory behind it.
    std::vector<BYTE> data(0x10000);
    XlTrueTypeGlyphHeader tt = {};
    XlBitmapGlyphHeader shortRows = BitmapHeader(0, 0, 16, 4, 12);  // needs 8 bytes
    // TrueType data plus 8 must fit 16 bits: 0xFFFF - 8 just does, one byte more gives 0x10000.
    // fBitmap selects which header is required, and a header of the other kind does not replace
    // it.
    struct
    {
        const char*                  name;
        DWORD                        cb;
        const XlTrueTypeGlyphHeader* pTrueType;
        const XlBitmapGlyphHeader*   pBitmap;
        BOOL                         fBitmap;
        BOOL                         ok;
    } cases[] = {
        {"TrueType data at the 16-bit limit", 0xFFFF - 8, &tt, nullptr, FALSE, TRUE},
        {"TrueType data beyond it", 0xFFFF - 7, &tt, nullptr, FALSE, FALSE},
        {"TrueType without its header", 10, nullptr, &shortRows, FALSE, FALSE},
        {"bitmap rows all there", 8, nullptr, &shortRows, TRUE, TRUE},
        {"bitmap rows cut short", 7, nullptr, &shortRows, TRUE, FALSE},
        {"bitmap without its header", 8, &tt, nullptr, TRUE, FALSE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemSink mem;
        MemSinkInit(&mem);
        BOOL fBegun = FALSE;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(XlDownloadChar(&mem.sink, &fBegun, "F1", data.data(), c.cb, 1, c.pTrueType,
                                 c.pBitmap, c.fBitmap),
                  c.ok);
        // A refusal comes before any output: no BeginChar is sent and the flag stays clear, so a
        // later character can still open the run.
        if (!c.ok)
        {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
            EXPECT_TRUE(mem.bytes.empty());
            EXPECT_FALSE(fBegun);
        }
    }
}

// A run of the writers as the text and image output would send them, read back.
TEST(XlTextWriters, WritersReadBackWithPxlDump)
{
    MemSink mem;
    MemSinkInit(&mem);
    XlSink* s = &mem.sink;
    BOOL fBegun = FALSE;
    XlBitmapGlyphHeader bh = BitmapHeader(0, 8, 8, 8, 8);
    std::vector<BYTE> rows(8, 0x81), header(80, 0);
    XlTrueTypeGlyphHeader th = {{0, 0}, {0, 0}, 0, 0, 3};
    XlCharAttrCache cache;
    ResetCharAttrCache(&cache, FALSE);

    XlReadFontHeader(s, header.data(), (WORD)header.size());
    XlDownloadChar(s, &fBegun, "F1", rows.data(), 8, 0x41, nullptr, &bh, TRUE);
    // The same flag is passed on, so one BeginChar covers a bitmap and a TrueType character. The
    // sizes are 10 + 8 = 18 and 10 + 4 = 14.
    XlDownloadChar(s, &fBegun, "F1", rows.data(), 4, 0x42, &th, nullptr, FALSE);
    // The downloads leave the run open; the caller ends it before the font is selected.
    XlWriteOperator(s, xloEndChar);
    XlFontSelection f = Font("F1", 100, 590);
    XlSetFont(s, &f);
    XlSetCharScale(s, &cache, 1.5f, 1.0f);
    // The trailing zero is still sent, since the array is not zero throughout.
    const SHORT xs[3] = {10, 12, 0};
    XlText(s, nullptr, FALSE, FALSE, FALSE, "ABA", xs, nullptr, 3);
    RECTL rc = {0, 0, 200, 100};
    XlBeginImage(s, 2, 1, xpf24Bit, eDirectPixel, &rc);
    // One row of two 24-bit pixels, 2 * 3 = 6 bytes, matching the source size given to BeginImage.
    const BYTE px[6] = {1, 2, 3, 4, 5, 6};
    XlReadImage(s, px, 0, 1, 6, eNoCompression);
    XlEndImage(s);
    XlRemoveFont(s, "F1");
    EXPECT_EQ(DumpOps(mem.bytes),
              (std::vector<std::string>{
                  "ReadFontHeader FontHeaderLength=80 data=80",
                  "BeginChar FontName=\"F1\"",
                  "ReadChar CharCode=65 CharDataSize=18 data=18",
                  "ReadChar CharCode=66 CharDataSize=14 data=14",
                  "EndChar",
                  "SetFont FontName=\"F1\" CharSize=100 SymbolSet=590",
                  "SetCharScale CharScale=1.5,1",
                  "Text TextData=\"ABA\" XSpacingData=[10,12,0]",
                  "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=2 SourceHeight=1 "
                  "DestinationSize=200,100",
                  "ReadImage StartLine=0 BlockHeight=1 CompressMode=0 data=6",
                  "EndImage",
                  "RemoveFont FontName=\"F1\"",
              }));
}

TEST(XlTextWriters, IntegerHypot)
{
    // Results round up: 1,1 gives 1.41 and so 2; 2,3 gives 3.61 and so 4. 46341 squared exceeds
    // INT_MAX, and the magnitude of INT_MIN does not fit a LONG, so these rows fail if the sum or
    // a negation is done in 32 signed bits.
    struct
    {
        LONG  a, b;
        DWORD r;
    } cases[] = {
        {3, 4, 5}, {1, 1, 2}, {0, -7, 7}, {-7, 0, 7}, {0, 0, 0}, {5, -12, 13}, {2, 3, 4},
        {-46341, 1, 46342}, {INT_MIN, 0, 0x80000000u}, {INT_MIN, INT_MIN, 3037000500u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_EQ(IntegerHypot(c.a, c.b), c.r);
    }
    EXPECT_EQ(SwapBytes32(0x12345678), 0x78563412u);
}

}  // namespace
