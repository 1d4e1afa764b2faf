// Tests of colour conversion and sampling: conversion values, the pixel layouts, bottom-up
// addressing, repetition past the edges and the chroma averages.
#include "jpeg_testutil.h"
#include "jpeg_isa.h"

#include <gtest/gtest.h>

namespace {

using namespace jpegtest;

TEST(JpegSample, ColourConversionValues)
{
    //  R    G    B      Y    Cb   Cr
    const BYTE cases[][6] = {
        {255, 255, 255,  255, 128, 128},
        {0,   0,   0,    0,   128, 128},
        {128, 128, 128,  128, 128, 128},
        {255, 0,   0,    77,  85,  255},   // Cr limited (256 unlimited)
        {0,   0,   255,  29,  255, 107},
        {0,   255, 0,    149, 43,  21},
        {248, 248, 248,  248, 128, 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c[0] << "," << (int)c[1] << "," << (int)c[2]);
        BYTE y, cb, cr;
        JpegRgbToYcc(c[0], c[1], c[2], &y, &cb, &cr);
        EXPECT_EQ(c[3], y);
        EXPECT_EQ(c[4], cb);
        EXPECT_EQ(c[5], cr);
    }
}

// Rows of whole groups and a tail: the group conversion equals the per-pixel formula for
// every colour (24 bpp), and every layout splits its pixels alike.
TEST(JpegSample, RowConversionMatchesThePixelFormula)
{
    ForEachIsa([] {
        struct Case {
            WORD bpp;
            BYTE variant;
            INT step;   // R and G step; B runs through 0 to 255 along a row
        };
        const Case cases[] = {{24, 0, 1}, {24, 1, 15}, {32, 0, 15}, {32, 1, 15}};
        const DWORD n = 259;    // 32 groups and a tail of 3
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.bpp << " bpp variant " << (int)c.variant);
            JpegCompressRecord rec;
            memset(&rec, 0, sizeof(rec));
            rec.dwWidth = rec.dwHeight = 1;
            ASSERT_TRUE(JpegInitSampling(&rec, c.bpp, c.variant));
            const INT bytes = c.bpp / 8;
            std::vector<BYTE> row(n * bytes), y(n), cb(n), cr(n);
            for (INT r = 0; r < 256; r += c.step) {
                for (INT g = 0; g < 256; g += c.step) {
                    for (DWORD i = 0; i < n; i++) {
                        BYTE *p = &row[i * bytes];
                        p[0] = (BYTE)(c.variant ? i : r), p[1] = (BYTE)g, p[2] = (BYTE)(c.variant ? r : i);
                    }
                    rec.pfnReadPixels(row.data(), n, y.data(), cb.data(), cr.data());
                    for (DWORD i = 0; i < n; i++) {
                        BYTE ey, ecb, ecr;
                        JpegRgbToYcc(r, g, i & 0xFF, &ey, &ecb, &ecr);
                        ASSERT_TRUE(ey == y[i] && ecb == cb[i] && ecr == cr[i])
                            << r << "," << g << "," << (i & 0xFF) << ": " << (int)y[i] << ","
                            << (int)cb[i] << "," << (int)cr[i];
                    }
                }
            }
        }

        // 16 bpp: every pixel value, both bit layouts.
        for (BYTE variant : {0, 1}) {
            JpegCompressRecord rec;
            memset(&rec, 0, sizeof(rec));
            rec.dwWidth = rec.dwHeight = 1;
            ASSERT_TRUE(JpegInitSampling(&rec, 16, variant));
            std::vector<BYTE> row(65536 * 2), y(65536), cb(65536), cr(65536);
            for (DWORD v = 0; v < 65536; v++)
                row[v * 2] = (BYTE)v, row[v * 2 + 1] = (BYTE)(v >> 8);
            rec.pfnReadPixels(row.data(), 65536, y.data(), cb.data(), cr.data());
            for (DWORD v = 0; v < 65536; v++) {
                const INT low = (v & 31) << 3, g = ((v >> 5) & 31) << 3, high = ((v >> 10) & 31) << 3;
                BYTE ey, ecb, ecr;
                JpegRgbToYcc(variant ? high : low, g, variant ? low : high, &ey, &ecb, &ecr);
                ASSERT_TRUE(ey == y[v] && ecb == cb[v] && ecr == cr[v]) << std::hex << v;
            }
        }
    });
}

// Reads the first MCU of a one-pixel image given as raw bytes.
struct McuOf {
    JpegCompressRecord rec;
    JpegMcu mcu;
    BOOL ok;
};

McuOf ReadFirstMcu(const std::vector<BYTE> &bits, DWORD width, DWORD height, WORD bpp,
                   BYTE variant, BYTE sampling)
{
    McuOf r;
    memset(&r, 0, sizeof(r));
    r.rec.dwWidth = width;
    r.rec.dwHeight = height;
    r.rec.bSampling = sampling;
    r.rec.src.pBase = bits.data();
    r.rec.src.cbSize = (DWORD)bits.size();
    EXPECT_TRUE(JpegInitSampling(&r.rec, bpp, variant));
    r.ok = r.rec.pfnReadMcu(&r.rec, 0, 0, &r.mcu);
    r.rec.pfnDownsample(&r.mcu);
    return r;
}

bool PlaneIs(const BYTE *plane, INT width, INT height, BYTE value)
{
    for (INT r = 0; r < height; r++)
        for (INT c = 0; c < width; c++)
            if (plane[r * JPEG_PLANE_STRIDE + c] != value)
                return false;
    return true;
}

// One pixel of each layout: its samples fill the whole MCU (4:2:0, 16 x 16) and every chroma
// average equals the pixel's own value.
TEST(JpegSample, PixelLayoutsAndOnePixelPadding)
{
    struct Case {
        WORD bpp;
        BYTE variant;
        std::vector<BYTE> bytes;    // one pixel, padded to 4 bytes
        BYTE y, cb, cr;
    };
    //  bpp variant bytes                      Y    Cb   Cr
    const Case cases[] = {
        {24, 0, {255, 0, 0, 0},                77,  85,  255},   // red first
        {24, 1, {255, 0, 0, 0},                29,  255, 107},   // blue first
        {24, 2, {255, 0, 0, 0},                77,  85,  255},   // any other: red first
        {32, 0, {0, 0, 255, 9},                29,  255, 107},
        {32, 1, {0, 0, 255, 9},                77,  85,  255},
        {16, 0, {0x1F, 0x00, 0, 0},            75,  86,  252},   // red in bits 0-4: 248
        {16, 1, {0x1F, 0x00, 0, 0},            28,  252, 108},   // blue in bits 0-4
        {16, 0, {0xFF, 0x7F, 0, 0},            248, 128, 128},
        {16, 0, {0xFF, 0xFF, 0, 0},            248, 128, 128},   // bit 15 unused
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp variant " << (int)c.variant);
        const McuOf r = ReadFirstMcu(c.bytes, 1, 1, c.bpp, c.variant, JPEG_SAMPLING_420);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(PlaneIs(r.mcu.aPlane[0], 16, 16, c.y));
        EXPECT_TRUE(PlaneIs(r.mcu.aPlane[1], 16, 16, c.cb));
        EXPECT_TRUE(PlaneIs(r.mcu.aPlane[2], 16, 16, c.cr));
        EXPECT_EQ(std::vector<BYTE>(64, c.cb),
                  std::vector<BYTE>(r.mcu.aChroma[0], r.mcu.aChroma[0] + 64));
        EXPECT_EQ(std::vector<BYTE>(64, c.cr),
                  std::vector<BYTE>(r.mcu.aChroma[1], r.mcu.aChroma[1] + 64));
    }
}

// Gray picture whose sample is a function of its position, packed bottom-up.
Bitmap GrayRamp(DWORD width, DWORD height)
{
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.channels = 1;
    for (DWORD y = 0; y < height; y++)
        for (DWORD x = 0; x < width; x++)
            pic.samples.push_back((BYTE)(y * 10 + x));
    return Pack(pic, 8, 0);
}

TEST(JpegSample, RowsAreBottomUpAndEdgesRepeat)
{
    // Width 5: rows padded to 8 bytes; the top row is the last in memory.
    const Bitmap bmp = GrayRamp(5, 3);
    ASSERT_EQ(8u, bmp.rowStep);
    const McuOf r = ReadFirstMcu(bmp.bits, 5, 3, 8, 0, 0);
    ASSERT_TRUE(r.ok);
    const BYTE expected[8][8] = {
        {0, 1, 2, 3, 4, 4, 4, 4},       {10, 11, 12, 13, 14, 14, 14, 14},
        {20, 21, 22, 23, 24, 24, 24, 24}, {20, 21, 22, 23, 24, 24, 24, 24},
        {20, 21, 22, 23, 24, 24, 24, 24}, {20, 21, 22, 23, 24, 24, 24, 24},
        {20, 21, 22, 23, 24, 24, 24, 24}, {20, 21, 22, 23, 24, 24, 24, 24},
    };
    for (INT row = 0; row < 8; row++)
        for (INT col = 0; col < 8; col++)
            EXPECT_EQ(expected[row][col], r.mcu.aPlane[0][row * JPEG_PLANE_STRIDE + col])
                << row << "," << col;
}

// Width 17 and height 9 with 4:2:0: two MCUs a row, the second repeating column 16; one MCU
// row whose rows 9 to 15 repeat row 8.
TEST(JpegSample, PartialMcusRepeatTheLastColumnAndRow)
{
    Picture pic;
    pic.width = 17;
    pic.height = 9;
    for (DWORD y = 0; y < 9; y++)
        for (DWORD x = 0; x < 17; x++) {
            const BYTE v = (BYTE)(y * 20 + x);
            pic.samples.insert(pic.samples.end(), {v, v, v});
        }
    const Bitmap bmp = Pack(pic, 24, 0);
    McuOf r = ReadFirstMcu(bmp.bits, 17, 9, 24, 0, JPEG_SAMPLING_420);
    ASSERT_EQ(2u, r.rec.dwMcusPerRow);
    ASSERT_EQ(1u, r.rec.dwMcuRows);
    for (INT row = 9; row < 16; row++)
        EXPECT_EQ(0, memcmp(r.mcu.aPlane[0] + 8 * 16, r.mcu.aPlane[0] + row * 16, 16));

    ASSERT_TRUE(r.rec.pfnReadMcu(&r.rec, 16, 0, &r.mcu));
    for (INT row = 0; row < 16; row++) {
        const BYTE v = (BYTE)((row < 9 ? row : 8) * 20 + 16);
        EXPECT_TRUE(PlaneIs(r.mcu.aPlane[0] + row * 16, 16, 1, v)) << row;
    }
}

// Chroma averages truncate: 2 x 2 (4:2:0) and 2 x 1 (4:2:2).
TEST(JpegSample, ChromaAveragesTruncate)
{
    JpegMcu mcu;
    memset(&mcu, 0, sizeof(mcu));
    const BYTE square[2][2] = {{10, 11}, {11, 11}};     // sum 43
    for (INT r = 0; r < 16; r++)
        for (INT c = 0; c < 16; c++) {
            mcu.aPlane[1][r * 16 + c] = square[r & 1][c & 1];
            mcu.aPlane[2][r * 16 + c] = (BYTE)(c & 1 ? 255 : 254);
        }
    JpegCompressRecord rec;
    memset(&rec, 0, sizeof(rec));
    rec.dwWidth = rec.dwHeight = 16;

    rec.bSampling = JPEG_SAMPLING_420;
    ASSERT_TRUE(JpegInitSampling(&rec, 24, 0));
    rec.pfnDownsample(&mcu);
    EXPECT_EQ(std::vector<BYTE>(64, 10), std::vector<BYTE>(mcu.aChroma[0], mcu.aChroma[0] + 64));
    EXPECT_EQ(std::vector<BYTE>(64, 254), std::vector<BYTE>(mcu.aChroma[1], mcu.aChroma[1] + 64));

    rec.bSampling = JPEG_SAMPLING_422;
    ASSERT_TRUE(JpegInitSampling(&rec, 24, 0));
    rec.pfnDownsample(&mcu);
    for (INT i = 0; i < 64; i++)
        EXPECT_EQ(i / 8 % 2 ? 11 : 10, mcu.aChroma[0][i]) << i;
}

}  // namespace
