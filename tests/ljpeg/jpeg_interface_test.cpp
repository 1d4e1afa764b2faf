// Tests of Jpeg_EncodeStart's contract: status codes, the measure-then-encode protocol, output
// capacity at every stage, bad pointers and sources that are too small.
#include "jpeg_testutil.h"
#include "jpeg_internal.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace jpegtest;

constexpr BYTE kSentinel = 0xCD;

WORD Encode(JpegEncodeParams *pParams, DWORD dwMode)
{
    return LoadedEncoder()(pParams, dwMode);
}

Bitmap SmallBitmap(DWORD width, DWORD height, WORD bitsPerPixel)
{
    const Picture photo = MakePhoto(width, height);
    return Pack(bitsPerPixel == 8 ? ToGray(photo) : photo, bitsPerPixel, 0);
}

TEST(JpegInterface, ParameterErrorsGiveTheirStatusAndTouchNothing)
{
    const Bitmap bmp = SmallBitmap(8, 8, 24);
    struct Case {
        const char *what;
        DWORD width, height;
        WORD bitsPerPixel;
        BYTE quality, sampling;
        DWORD mode;
        WORD expected;
    };
    //  what                          width height bpp quality sampling mode   expected
    const Case cases[] = {
        {"width 0",                       0, 8,    24, 90,  0, 1,      0x2030},
        {"height 0",                      8, 0,    24, 90,  0, 1,      0x2030},
        {"quality 0",                     8, 8,    24, 0,   0, 1,      0x2F00},
        {"quality 101",                   8, 8,    24, 101, 0, 1,      0x2F00},
        {"sampling 3",                    8, 8,    24, 90,  3, 1,      0x2F00},
        {"mode 2",                        8, 8,    24, 90,  0, 2,      0x2F00},
        {"mode 0xFF",                     8, 8,    24, 90,  0, 0xFF,   0x2F00},
        {"bpp 15",                        8, 8,    15, 90,  0, 1,      0x21A0},
        {"bpp 0",                         8, 8,    0,  90,  0, 1,      0x21A0},
        {"width first of all",            0, 8,    15, 0,   3, 2,      0x2030},
        {"quality before depth and mode", 8, 8,    15, 0,   0, 2,      0x2F00},
        {"depth before mode",             8, 8,    15, 90,  0, 2,      0x21A0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JpegEncodeParams params = MakeParams(bmp, c.quality, c.sampling);
        params.dwWidth = c.width;
        params.dwHeight = c.height;
        params.wBitsPerPixel = c.bitsPerPixel;
        std::vector<BYTE> out(4096, kSentinel);
        params.pOutput = out.data();
        params.cbCount = (DWORD)out.size();
        EXPECT_EQ(c.expected, Encode(&params, c.mode));
        EXPECT_EQ(0u, params.cbCount);
        EXPECT_EQ(std::vector<BYTE>(4096, kSentinel), out);
    }
}

TEST(JpegInterface, MeasureThenEncodeAgreeForEveryLayout)
{
    //  bpp variant sampling
    const struct { WORD bpp; BYTE variant, sampling; } cases[] = {
        {8, 0, 0}, {16, 0, 0}, {16, 1, 1}, {24, 0, 2}, {24, 1, 0}, {32, 0, 1}, {32, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, variant " << (int)c.variant);
        const Picture photo = MakePhoto(37, 21);
        const Bitmap bmp = Pack(c.bpp == 8 ? ToGray(photo) : photo, c.bpp, c.variant);
        JpegEncodeParams params = MakeParams(bmp, 75, c.sampling);
        params.cbCount = 12345;     // ignored when measuring
        ASSERT_EQ(0, Encode(&params, JPEG_MODE_MEASURE));
        const DWORD measured = params.cbCount;
        ASSERT_GT(measured, 330u);     // more than the segments of a gray stream

        // Room to spare: the same count, nothing written past it.
        std::vector<BYTE> out(measured + 16, kSentinel);
        params.pOutput = out.data();
        params.cbCount = (DWORD)out.size();
        ASSERT_EQ(0, Encode(&params, JPEG_MODE_ENCODE));
        EXPECT_EQ(measured, params.cbCount);
        EXPECT_EQ(std::vector<BYTE>(16, kSentinel), std::vector<BYTE>(out.begin() + measured,
                                                                      out.end()));
        // Exactly the measured capacity, as the renderer allocates it.
        std::vector<BYTE> exact(measured);
        params.pOutput = exact.data();
        params.cbCount = measured;
        ASSERT_EQ(0, Encode(&params, JPEG_MODE_ENCODE));
        EXPECT_EQ(measured, params.cbCount);
        EXPECT_TRUE(std::equal(exact.begin(), exact.end(), out.begin()));
    }
}

TEST(JpegInterface, OnlyTheLowByteOfTheModeCounts)
{
    const Bitmap bmp = SmallBitmap(16, 16, 24);
    JpegEncodeParams params = MakeParams(bmp, 90, 0);
    ASSERT_EQ(0, Encode(&params, 0x100 | JPEG_MODE_MEASURE));
    const DWORD measured = params.cbCount;
    std::vector<BYTE> out(measured);
    params.pOutput = out.data();
    EXPECT_EQ(0, Encode(&params, 0xABCD0000 | JPEG_MODE_ENCODE));
    EXPECT_EQ(measured, params.cbCount);
}

// The encoding call after a measurement sends the bytes the measurement produced, but only
// for the same record and the same pixels: a caller that changed either in between, or
// encodes without measuring, gets the stream of what it passes.
TEST(JpegInterface, EncodingAfterMeasuringGivesTheStreamOfWhatIsPassed)
{
    Bitmap bmp = SmallBitmap(40, 24, 24);
    const JpegEncodeParams params = MakeParams(bmp, 80, 0);
    auto encodeOnly = [](JpegEncodeParams p) {
        std::vector<BYTE> out(1 << 16);
        p.pOutput = out.data();
        p.cbCount = (DWORD)out.size();
        EXPECT_EQ(0, Encode(&p, JPEG_MODE_ENCODE));
        out.resize(p.cbCount);
        return out;
    };
    auto measureThen = [](JpegEncodeParams measured, JpegEncodeParams encoded,
                          const std::function<void()> &between) {
        EXPECT_EQ(0, Encode(&measured, JPEG_MODE_MEASURE));
        between();
        std::vector<BYTE> out(1 << 16);
        encoded.pOutput = out.data();
        encoded.cbCount = (DWORD)out.size();
        EXPECT_EQ(0, Encode(&encoded, JPEG_MODE_ENCODE));
        out.resize(encoded.cbCount);
        return out;
    };
    const std::vector<BYTE> original = encodeOnly(params);
    EXPECT_EQ(original, EncodeOurs(LoadedEncoder(), params));
    EXPECT_EQ(original, measureThen(params, params, [] {}));

    JpegEncodeParams otherQuality = params;
    otherQuality.bQuality = 81;
    EXPECT_EQ(encodeOnly(otherQuality), measureThen(params, otherQuality, [] {}));

    // Two rows exchanged between the calls: same bytes, other places.
    std::vector<BYTE> rows(bmp.bits);
    std::copy(bmp.bits.begin() + bmp.rowStep * 16, bmp.bits.begin() + bmp.rowStep * 17,
              rows.begin() + bmp.rowStep * 3);
    std::copy(bmp.bits.begin() + bmp.rowStep * 3, bmp.bits.begin() + bmp.rowStep * 4,
              rows.begin() + bmp.rowStep * 16);
    const std::vector<BYTE> saved = bmp.bits;
    const std::vector<BYTE> changed = measureThen(params, params, [&] { bmp.bits = rows; });
    EXPECT_NE(original, changed);
    EXPECT_EQ(encodeOnly(params), changed);
    bmp.bits = saved;

    // Two images measured in turn: only the latest is kept.
    const Bitmap second = SmallBitmap(40, 24, 32);
    const JpegEncodeParams secondParams = MakeParams(second, 80, 0);
    EXPECT_EQ(original, measureThen(secondParams, params, [] {}));
}

// Output capacities that end inside each part of the stream. A 4:2:0 colour stream has
// SOI 2, APP0 18, DHT 420, DQT 134, SOF0 19 and SOS 14 bytes before the coded data.
TEST(JpegInterface, OutputTooSmallStopsWithTheStageOfTheMissingByte)
{
    const Bitmap bmp = SmallBitmap(32, 32, 24);
    JpegEncodeParams params = MakeParams(bmp, 90, 0);
    ASSERT_EQ(0, Encode(&params, JPEG_MODE_MEASURE));
    const DWORD total = params.cbCount;
    const DWORD header = 2 + 18 + 420 + 134 + 19 + 14;
    struct Case {
        DWORD capacity;
        WORD expected;
    };
    //  capacity       expected
    const Case cases[] = {
        {0,             0x2005},   // SOI
        {1,             0x2005},
        {2,             0x2095},   // APP0
        {19,            0x2095},
        {20,            0x2045},   // DHT
        {439,           0x2045},
        {440,           0x2055},   // DQT
        {573,           0x2055},
        {574,           0x2075},   // SOF0
        {592,           0x2075},
        {593,           0x2085},   // SOS
        {header - 1,    0x2085},
        {header,        0x2080},   // coded data: no single byte write, no bounds bit
        {header + 1,    0x2080},
        {total - 2,     0x2005},   // EOI
        {total - 1,     0x2005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity);
        std::vector<BYTE> out(c.capacity + 8, kSentinel);
        params.pOutput = out.data();
        params.cbCount = c.capacity;
        EXPECT_EQ(c.expected, Encode(&params, JPEG_MODE_ENCODE));
        EXPECT_EQ(0u, params.cbCount);
        EXPECT_EQ(std::vector<BYTE>(8, kSentinel),
                  std::vector<BYTE>(out.begin() + c.capacity, out.end()));
    }
}

// One gray block of 128s codes as 6 bits, so the scan ends with a padded byte written on
// its own: SOI 2, APP0 18, DHT 212, DQT 69, SOF0 13, SOS 10, that byte, EOI.
TEST(JpegInterface, LastPartialByteThatDoesNotFitSetsTheBoundsBit)
{
    Picture flat;
    flat.width = flat.height = 8;
    flat.channels = 1;
    flat.samples.assign(64, 128);
    const Bitmap bmp = Pack(flat, 8, 0);
    JpegEncodeParams params = MakeParams(bmp, 90, 0);
    ASSERT_EQ(0, Encode(&params, JPEG_MODE_MEASURE));
    ASSERT_EQ(2u + 18 + 212 + 69 + 13 + 10 + 1 + 2, params.cbCount);

    std::vector<BYTE> out(400);
    params.pOutput = out.data();
    params.cbCount = 324;
    EXPECT_EQ(0x2085, Encode(&params, JPEG_MODE_ENCODE));
    params.cbCount = 325;
    EXPECT_EQ(0x2005, Encode(&params, JPEG_MODE_ENCODE));
    params.cbCount = 327;
    ASSERT_EQ(0, Encode(&params, JPEG_MODE_ENCODE));
    EXPECT_EQ(0x2B, out[324]);  // 00 (DC size 0), 1010 (EOB), 11 padding
}

TEST(JpegInterface, MissingPointersFailWithoutCrashing)
{
    EXPECT_EQ(0x2F00, Encode(nullptr, JPEG_MODE_MEASURE));

    const Bitmap colour = SmallBitmap(16, 16, 24);
    JpegEncodeParams params = MakeParams(colour, 90, 0);
    params.pPixels = nullptr;
    EXPECT_EQ(0x2085, Encode(&params, JPEG_MODE_MEASURE));
    EXPECT_EQ(0u, params.cbCount);

    const Bitmap gray = SmallBitmap(16, 16, 8);
    params = MakeParams(gray, 90, 0);
    params.pPixels = nullptr;
    EXPECT_EQ(0x2080, Encode(&params, JPEG_MODE_MEASURE));

    params = MakeParams(colour, 90, 0);
    params.pOutput = nullptr;
    params.cbCount = 100000;
    EXPECT_EQ(0x2005, Encode(&params, JPEG_MODE_ENCODE));
    EXPECT_EQ(0u, params.cbCount);
}

// Sources are allocated to their exact size, so a read past them is also caught by the
// address sanitizer build.
TEST(JpegInterface, SourceSmallerThanTheImageStopsTheScan)
{
    for (WORD bpp : {16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << bpp << " bpp");
        const Bitmap bmp = SmallBitmap(20, 20, bpp);
        std::vector<BYTE> shortSource(bmp.bits.begin(), bmp.bits.end() - 1);
        JpegEncodeParams params = MakeParams(bmp, 90, 0);
        params.pPixels = shortSource.data();
        params.cbSource = (DWORD)shortSource.size();
        params.lRowStep = 0x7FFFFFFF;   // not read
        EXPECT_EQ(0x2085, Encode(&params, JPEG_MODE_MEASURE));
        EXPECT_EQ(0u, params.cbCount);
        std::vector<BYTE> out(100000);
        params.pOutput = out.data();
        params.cbCount = (DWORD)out.size();
        EXPECT_EQ(0x2085, Encode(&params, JPEG_MODE_ENCODE));
    }

    // Gray: the top row (last in memory) starts past the source, or starts inside and runs out.
    const Bitmap gray = SmallBitmap(20, 20, 8);
    const DWORD step = gray.rowStep;
    for (DWORD cb : {19 * step, 19 * step + 5}) {
        SCOPED_TRACE(testing::Message() << "gray source of " << cb);
        std::vector<BYTE> shortSource(gray.bits.begin(), gray.bits.begin() + cb);
        JpegEncodeParams params = MakeParams(gray, 90, 0);
        params.pPixels = shortSource.data();
        params.cbSource = cb;
        EXPECT_EQ(cb == 19 * step ? 0x2080 : 0x2085, Encode(&params, 0));
    }
}

// A frame header holds 16-bit sizes; a larger image must not yield a header that describes
// another picture.
TEST(JpegInterface, ImagesBeyondSixteenBitSizesAreRefused)
{
    std::vector<BYTE> row(65536 + 4, 200);
    JpegEncodeParams params;
    memset(&params, 0, sizeof(params));
    params.pPixels = row.data();
    params.cbSource = (DWORD)row.size();
    params.dwWidth = 65536;
    params.dwHeight = 1;
    params.wBitsPerPixel = 8;
    params.bQuality = 90;
    EXPECT_EQ(0x2070, Encode(&params, JPEG_MODE_MEASURE));
    EXPECT_EQ(0u, params.cbCount);

    params.dwWidth = 65535;
    EXPECT_EQ(0, Encode(&params, JPEG_MODE_MEASURE));
}

// The process-wide status holds the outcome of the latest call (the linked encoder's own).
TEST(JpegInterface, StatusHoldsTheLatestOutcome)
{
    const Bitmap bmp = SmallBitmap(8, 8, 24);
    JpegEncodeParams params = MakeParams(bmp, 90, 0);
    params.bQuality = 0;
    EXPECT_EQ(0x2F00, Jpeg_EncodeStart(&params, JPEG_MODE_MEASURE));
    EXPECT_EQ(0x2F00, JpegStatus);
    params.bQuality = 90;
    EXPECT_EQ(0, Jpeg_EncodeStart(&params, JPEG_MODE_MEASURE));
    EXPECT_EQ(JPEG_STATUS_BASE, JpegStatus);
    params.pOutput = nullptr;
    EXPECT_EQ(0x2005, Jpeg_EncodeStart(&params, JPEG_MODE_ENCODE));
    EXPECT_EQ(0x2005, JpegStatus);
}

}  // namespace
