// Mirrored bitmap copies for stretches to reversed destinations: every depth, both directions,
// and the copies refused.
#include <gtest/gtest.h>

#include <windows.h>
#include <winddi.h>

#include <vector>

#include "raster/bitmap_flip.h"
#include "xl_test_sink.h"

namespace {

TEST(BitmapFlip, EveryDepthBothWays)
{
    struct Case
    {
        const char*       name;
        ULONG             format;
        LONG              width;
        std::vector<BYTE> row;   // one row of four bytes
        std::vector<BYTE> flipped;
    } cases[] = {
        {"1 bpp, 10 pixels", BMF_1BPP, 10, {0xC0, 0x40, 0xEE, 0xEE}, {0x80, 0xC0, 0xEE, 0xEE}},
        {"4 bpp, 3 pixels", BMF_4BPP, 3, {0x12, 0x30, 0xEE, 0xEE}, {0x32, 0x10, 0xEE, 0xEE}},
        {"8 bpp", BMF_8BPP, 3, {1, 2, 3, 0xEE}, {3, 2, 1, 0xEE}},
        {"16 bpp", BMF_16BPP, 2, {1, 2, 3, 4}, {3, 4, 1, 2}},
        {"32 bpp", BMF_32BPP, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BYTE* p = FlipBitmapBits(c.row.data(), c.width, 1, c.format, 4, FLIP_HORIZONTAL);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(HexOf(std::vector<BYTE>(p, p + 4)), HexOf(c.flipped));
        GlobalFree(p);
    }
    // 24 bpp over two rows: the copy runs bottom-up, so a top-down source is read from its last
    // row, and a vertical flip of a bottom-up source likewise.
    const BYTE two[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    BYTE* p = FlipBitmapBits(two, 2, 2, BMF_24BPP, 8, FLIP_HORIZONTAL);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HexOf(std::vector<BYTE>(p, p + 16)), "0A 0B 0C 07 08 09 00 00 04 05 06 01 02 03 00 00");
    GlobalFree(p);
    p = FlipBitmapBits(two, 2, 2, BMF_24BPP, -8, FLIP_VERTICAL);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HexOf(std::vector<BYTE>(p, p + 16)), "07 08 09 0A 0B 0C 00 00 01 02 03 04 05 06 00 00");
    GlobalFree(p);
    EXPECT_EQ(FlipBitmapBits(two, 2, 2, BMF_24BPP, 8, 0), nullptr);
    EXPECT_EQ(FlipBitmapBits(two, 2, 2, BMF_4RLE, 8, FLIP_VERTICAL), nullptr);
    EXPECT_EQ(FlipBitmapBits(two, 3, 2, BMF_24BPP, 8, FLIP_VERTICAL), nullptr);  // stride too short
}

}  // namespace
