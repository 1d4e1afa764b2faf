// The watermark on the page: the integer turn tables and rotation, and DrawPrinterWatermark on
// page-sized memory DCs of the stand-in (where the ink lands, its colour, the tiling).
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <windows.h>
#include "devmode_check.h"
#include "docevent/doc_event_steps.h"
#include "docevent/printer_watermark.h"
#include "oemdev_table.h"
#include <plat/ddi.h>
#include <winddi.h>
#include "test_support.h"

namespace {

// A white page of 32-bit pixels on a memory DC of 96 pixels per inch.
struct Page {
    LONG width, height;
    HDC hdc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    DWORD *bits = nullptr;

    Page(LONG w, LONG h) : width(w), height(h)
    {
        hdc = CreateCompatibleDC(NULL);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (void **)&bits, NULL, 0);
        old = SelectObject(hdc, bitmap);
        for (LONG i = 0; i < w * h; i++)
            bits[i] = 0xFFFFFF;
    }
    ~Page()
    {
        SelectObject(hdc, old);
        DeleteObject(bitmap);
        DeleteDC(hdc);
    }
    bool Ink(LONG x, LONG y) const { return (bits[y * width + x] & 0xFFFFFF) != 0xFFFFFF; }
    // The smallest rectangle holding every inked pixel; empty when there is none.
    RECT InkBounds() const
    {
        RECT r = {width, height, -1, -1};
        for (LONG y = 0; y < height; y++)
            for (LONG x = 0; x < width; x++)
                if (Ink(x, y)) {
                    r.left = x < r.left ? x : r.left;
                    r.top = y < r.top ? y : r.top;
                    r.right = x > r.right ? x : r.right;
                    r.bottom = y > r.bottom ? y : r.bottom;
                }
        return r;
    }
    // The page as a PNG in the test program's folder of pictures. The DIB holds blue in the low
    // byte, the engine bitmap red: the channels are swapped on a copy.
    void Save(const char *name) const
    {
        SIZEL size = {width, height};
        std::vector<DWORD> rgb(bits, bits + (size_t)width * height);
        for (DWORD &p : rgb)
            p = (p & 0xFF00FF00) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
        HBITMAP h = EngCreateBitmap(size, width * 4, BMF_32BPP, BMF_TOPDOWN, rgb.data());
        SURFOBJ *so = h ? EngLockSurface((HSURF)h) : NULL;
        if (so) {
            mkdir("pictures", 0755);
            PlatDdiSavePng(so, (std::string("pictures/") + name + ".png").c_str(), NULL, 0);
            EngUnlockSurface(so);
        }
        if (h)
            EngDeleteSurface((HSURF)h);
    }
};

// A watermark record of a 96 dpi job: red text in the face, no frame, at the centre.
OEMDEV Watermark(const char *text, LPCWSTR face = L"Arial", INT16 style = 0, WORD size = 36)
{
    OEMDEV oem;
    memset(&oem, 0, sizeof oem);
    OemDevFillTemplate(&oem);
    oem.bWmk = 1;
    oem.nResoH = oem.nResoV = 96;
    oem.nColorMode = 0;
    lstrcpynW(oem.WmkInfo.szWmkStr, WP(W(text)), ARRAYSIZE(oem.WmkInfo.szWmkStr));
    lstrcpynW(oem.WmkInfo.szFontName, face, ARRAYSIZE(oem.WmkInfo.szFontName));
    oem.WmkInfo.nStyle = style;
    oem.WmkInfo.wSize = size;
    oem.WmkInfo.crColor = RGB(255, 0, 0);
    oem.WmkInfo.nAngle = 0;
    oem.WmkInfo.ptWmkPos.x = oem.WmkInfo.ptWmkPos.y = 0;
    oem.WmkInfo.wFrame = 0;
    oem.WmkInfo.bMultiStamp = 0;
    return oem;
}

TEST(WatermarkTurn, TablesHoldWholeDegreesTruncated)
{
    EXPECT_EQ(999847, WmCosTable[181]);
    EXPECT_EQ(17452, WmSinTable[181]);
    EXPECT_EQ(-1000000, WmCosTable[0]);
    EXPECT_EQ(1000000, WmCosTable[180]);
    EXPECT_EQ(500000, WmCos(60));
    EXPECT_EQ(-500000, WmCos(120));
    EXPECT_EQ(WmSin(-90), WmSin(270));
    EXPECT_EQ(WmCos(-90), WmCos(270));
    EXPECT_EQ(WmSin(30), WmSin(390));
}

TEST(WatermarkTurn, QuarterTurnsMapOffsets)
{
    const LONG cx = 1000, cy = 2000, dx = 300, dy = -70;
    POINT p = WmRotate(cx + dx, cy + dy, 90, cx, cy);
    EXPECT_EQ(cx + dy, p.x);
    EXPECT_EQ(cy - dx, p.y);
    POINT a = WmRotate(cx + dx, cy + dy, -90, cx, cy), b = WmRotate(cx + dx, cy + dy, 270, cx, cy);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    POINT same = WmRotate(cx + dx, cy + dy, 0, cx, cy);
    EXPECT_EQ(cx + dx, same.x);
    EXPECT_EQ(cy + dy, same.y);
}

TEST(PrinterWatermark, PositionsAreHalfPagesFromTheCentre)
{
    const struct {
        INT32 x, y;
        LONG cx, cy;   // where the text's centre belongs
    } cases[] = {{0, 0, 300, 400}, {100, 100, 600, 0}, {-50, -50, 150, 600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        Page page(600, 800);
        OEMDEV oem = Watermark("HOH");
        oem.WmkInfo.ptWmkPos.x = c.x;
        oem.WmkInfo.ptWmkPos.y = c.y;
        ASSERT_TRUE(DrawPrinterWatermark(page.hdc, NULL, &oem, page.width, page.height));
        RECT ink = page.InkBounds();
        ASSERT_LE(ink.left, ink.right);
        // The ink is cut by the page's edges: its box's middle is centred only inside the page.
        LONG right = c.cx == 600 ? ink.right + (ink.right - ink.left + 1) : ink.right;
        LONG top = c.cy == 0 ? ink.top - (ink.bottom - ink.top + 1) : ink.top;
        EXPECT_NEAR(c.cx, (ink.left + right) / 2, 4);
        EXPECT_NEAR(c.cy, (top + ink.bottom) / 2, 8);
        if (c.x == 0)
            page.Save("watermark_centred");
    }
}

TEST(PrinterWatermark, GreyPrintingDrawsRedInItsGrey)
{
    for (BYTE colorMode : {1, 0}) {
        Page page(400, 300);
        OEMDEV oem = Watermark("IIII");
        oem.nColorMode = colorMode;
        ASSERT_TRUE(DrawPrinterWatermark(page.hdc, NULL, &oem, page.width, page.height));
        RECT ink = page.InkBounds();
        ASSERT_LE(ink.left, ink.right);
        DWORD pixel = 0xFFFFFF;
        for (LONG x = ink.left; x <= ink.right && pixel == 0xFFFFFF; x++)
            if (page.Ink(x, (ink.top + ink.bottom) / 2))
                pixel = page.bits[(ink.top + ink.bottom) / 2 * page.width + x] & 0xFFFFFF;
        // DIB pixels are blue, green, red from the low byte.
        EXPECT_EQ(colorMode ? 0x4C4C4Cu : 0xFF0000u, pixel) << std::hex << pixel;
    }
}

TEST(PrinterWatermark, AFaceTheDeviceLacksDrawsNothing)
{
    Page page(200, 200);
    OEMDEV oem = Watermark("X", L"No Such Face");
    EXPECT_FALSE(DrawPrinterWatermark(page.hdc, NULL, &oem, page.width, page.height));
    RECT ink = page.InkBounds();
    EXPECT_GT(ink.left, ink.right);
}

// A tiled watermark at (0, 0) has a tile on the page's centre and repeats over the page; the
// full block's ink makes the tile's centre visible.
TEST(PrinterWatermark, TilesRepeatFromTheCentre)
{
    Page page(600, 800);
    OEMDEV oem = Watermark("\xE2\x96\x88\xE2\x96\x88", L"Arial", 0, 24);
    oem.WmkInfo.bMultiStamp = 1;
    oem.WmkInfo.nAngle = 30;
    oem.WmkInfo.wFrame = WM_FRAME_BOX;
    ASSERT_TRUE(DrawPrinterWatermark(page.hdc, NULL, &oem, page.width, page.height));
    page.Save("watermark_tiled");
    EXPECT_TRUE(page.Ink(300, 400));
    int inkedRows = 0;
    for (LONG y = 0; y < page.height; y += 20)
        inkedRows += page.Ink(300, y) ? 1 : 0;
    EXPECT_GE(inkedRows, 3);
}

// Pitches below one pixel end the tiling at once instead of never advancing.
TEST(PrinterWatermark, TilingWithoutPitchEnds)
{
    Page page(100, 100);
    TEXTMETRICW tm = {};
    EXPECT_TRUE(WmDrawTiled(page.hdc, 0, 0, &tm, 0, FALSE, 0, L"", 0, 0, 0, 0, 0, 0, page.width, page.height));
}

}  // namespace
