// Page geometry in dots: every paper of the sample model in both orientations, the rounding
// rules, papers and resolutions the model has no table for, and the model's default margins.
#include <gtest/gtest.h>
#include <string.h>
#include "device/page_geometry.h"
#include "render_model_fixture.h"

namespace {

struct GeometryCase {
    SHORT paper;
    INT orientation;
    INT32 resolution;
    PageGeometry want;   // 0.1 mm page and printable, then dots: page, printable, left, top
};

// Sample papers carry dot tables and dot margins (101) at 600 dpi; at 1200 dpi neither has a
// row, so the page comes from 0.1 mm (r * v / 254) and the margins from 43 (0.1 mm):
// 1200 * ((43 * 1000 + 127) / 254) / 1000 = 202.
const GeometryCase kCases[] = {
    {8, 1, 600, {2970, 4200, 2884, 4114, 7016, 9921, 6814, 9719, 101, 101}},
    {8, 2, 600, {4200, 2970, 4114, 2884, 9921, 7016, 9719, 6814, 101, 101}},
    {9, 1, 600, {2100, 2970, 2014, 2884, 4960, 7016, 4758, 6814, 101, 101}},
    {9, 2, 600, {2970, 2100, 2884, 2014, 7016, 4960, 6814, 4758, 101, 101}},
    {11, 1, 600, {1480, 2100, 1394, 2014, 3496, 4960, 3294, 4758, 101, 101}},
    {11, 2, 600, {2100, 1480, 2014, 1394, 4960, 3496, 4758, 3294, 101, 101}},
    {12, 1, 600, {2570, 3640, 2484, 3554, 6071, 8598, 5869, 8396, 101, 101}},
    {12, 2, 600, {3640, 2570, 3554, 2484, 8598, 6071, 8396, 5869, 101, 101}},
    {13, 1, 600, {1820, 2570, 1734, 2484, 4299, 6071, 4097, 5869, 101, 101}},
    {13, 2, 600, {2570, 1820, 2484, 1734, 6071, 4299, 5869, 4097, 101, 101}},
    {1, 1, 600, {2159, 2794, 2073, 2708, 5100, 6600, 4898, 6398, 101, 101}},
    {1, 2, 600, {2794, 2159, 2708, 2073, 6600, 5100, 6398, 4898, 101, 101}},
    {5, 1, 600, {2159, 3556, 2073, 3470, 5100, 8400, 4898, 8198, 101, 101}},
    {5, 2, 600, {3556, 2159, 3470, 2073, 8400, 5100, 8198, 4898, 101, 101}},
    {9, 1, 1200, {2100, 2970, 2014, 2884, 9921, 14031, 9921, 14031, 0, 0}},
    {9, 2, 1200, {2970, 2100, 2884, 2014, 14031, 9921, 14031, 9921, 0, 0}},
    {8, 1, 1200, {2970, 4200, 2884, 4114, 14031, 19842, 14031, 19842, 0, 0}},
};

class PageGeometryTest : public SampleModelTest {};

TEST_F(PageGeometryTest, EveryPaperOfTheModelInBothOrientations)
{
    for (size_t i = 0; i < ARRAYSIZE(kCases); i++) {
        const GeometryCase &c = kCases[i];
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation << " at "
                                        << c.resolution);
        const PaperSizeEntry *paper = Paper(c.paper);
        ASSERT_NE(nullptr, paper);
        DevModeWorkBlock block = {};
        SetPaper(block, paper, c.paper, c.resolution);
        PageGeometry want = c.want;
        if (c.resolution == 1200) {
            // Printable area and margins at 1200 dpi: the converted 0.1 mm margins.
            want.nPrintableWidthDots -= 2 * 202;
            want.nPrintableLengthDots -= 2 * 202;
            want.nLeftMarginDots = want.nTopMarginDots = 202;
        }
        PageGeometry got;
        BYTE extra[16];
        memset(&got, 0xCC, sizeof got);
        memset(extra, 0xCC, sizeof extra);
        ComputePageGeometry(&got, extra, &block, c.orientation);
        EXPECT_EQ(0, memcmp(&want, &got, sizeof got))
            << got.nPageWidthDots << "x" << got.nPageLengthDots << " printable " << got.nPrintableWidthDots << "x"
            << got.nPrintableLengthDots << " margins " << got.nLeftMarginDots << "," << got.nTopMarginDots;
        for (BYTE b : extra)
            EXPECT_EQ(0, b);
    }
}

TEST_F(PageGeometryTest, PaperWithoutDotTablesRoundsDown)
{
    // A4 with only 0.1 mm margins: 600 * 2100 / 254 = 4960.6 -> 4960, 43 -> 101 dots.
    PaperSizeEntry *a4 = Paper(9);
    ASSERT_NE(nullptr, a4);
    a4->bHasDotExtents = 0;
    a4->bHasDotMargins = 0;
    DevModeWorkBlock block = {};
    SetPaper(block, a4, 9, 600);
    PageGeometry g;
    ComputePageGeometry(&g, NULL, &block, 1);
    EXPECT_EQ(4960, g.nPageWidthDots);
    EXPECT_EQ(7015, g.nPageLengthDots);
    EXPECT_EQ(4758, g.nPrintableWidthDots);
    EXPECT_EQ(6813, g.nPrintableLengthDots);
    EXPECT_EQ(101, g.nLeftMarginDots);
    EXPECT_EQ(101, g.nTopMarginDots);
}

TEST_F(PageGeometryTest, LandscapeMarginsFollowTheRotation)
{
    PaperSizeEntry *a4 = Paper(9);
    ASSERT_NE(nullptr, a4);
    a4->dotMargins[0] = {600, 10, 20, 30, 40};   // left, top, right, bottom
    DevModeWorkBlock block = {};
    SetPaper(block, a4, 9, 600);
    block.dm.oem.nResoV = 300;   // landscape runs nResoV across: no 300 dpi row, computed
    PageGeometry g;
    ComputePageGeometry(&g, NULL, &block, 2);
    EXPECT_EQ(300 * 2970 / 254, g.nPageWidthDots);
    EXPECT_EQ(4960, g.nPageLengthDots);                  // the 600 dpi row's portrait width
    EXPECT_EQ(300 * 2970 / 254 - (20 + 40), g.nPrintableWidthDots);
    EXPECT_EQ(4960 - (10 + 30), g.nPrintableLengthDots);
    EXPECT_EQ(40, g.nLeftMarginDots);   // bottom
    EXPECT_EQ(10, g.nTopMarginDots);    // left
    block.dm.oem.bRotate270 = 1;
    ComputePageGeometry(&g, NULL, &block, 2);
    EXPECT_EQ(20, g.nLeftMarginDots);   // top
    EXPECT_EQ(30, g.nTopMarginDots);    // right
}

TEST_F(PageGeometryTest, UnknownPaperAndUserSizeUseTheDefaults)
{
    // The user size has no dot tables of its own; a code the model lacks neither.
    for (SHORT code : {(SHORT)256, (SHORT)70, (SHORT)512}) {
        SCOPED_TRACE(code);
        DevModeWorkBlock block = {};
        OEMDEV &o = block.dm.oem;
        o.nPaperSize = code;
        o.sizPaper.cx = 1000;
        o.sizPaper.cy = 1500;
        o.nResoH = o.nResoV = 600;
        PageGeometry g;
        ComputePageGeometry(&g, NULL, &block, 1);
        EXPECT_EQ(600 * 1000 / 254, g.nPageWidthDots);
        EXPECT_EQ(600 * 1500 / 254, g.nPageLengthDots);
        EXPECT_EQ(101, g.nLeftMarginDots);   // the user paper's dot margins at 600
        EXPECT_EQ(g.nPageWidthDots - 202, g.nPrintableWidthDots);
    }
}

TEST(PageGeometryRules, DotsFromTenthMillimetres)
{
    struct {
        INT32 value, resolution, dots;
    } cases[] = {{43, 600, 101}, {43, 1200, 202}, {0, 600, 0}, {254, 600, 600}, {1, 600, 2}, {2100, 600, 4960}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.dots, DotsFromTenthMm(c.value, c.resolution));
    }
}

TEST(PageGeometryRules, NupModeIgnoresPostersAndOffSwitch)
{
    struct {
        BYTE bNup, nNup;
        INT want;
    } cases[] = {{0, 2, 0}, {1, 1, 1}, {1, 5, 5}, {1, 7, 0}, {1, 9, 0}, {1, 6, 6}};
    for (auto &c : cases) {
        DevModeWorkBlock block = {};
        block.dm.oem.bNup = c.bNup;
        block.dm.oem.nNup = c.nNup;
        EXPECT_EQ(c.want, GetNupMode(&block)) << (int)c.bNup << "/" << (int)c.nNup;
    }
}

}  // namespace
