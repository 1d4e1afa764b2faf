// The colour adjustment previews: the tone curve around the median lightness, brightness, the
// saturation in the system's HLS model and in the HSV model, the checks a picture passes before
// it is copied; the sets the pages edit and their Default; the value rows' texts.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <vector>
#include "color_adj_preview.h"
#include "color_adjust_sets.h"
#include "test_support.h"

namespace {

// A packed 8-bit DIB of width x height whose pixels run through the colour table in order.
std::vector<BYTE> Dib8(const std::vector<RGBQUAD> &colors, LONG width, LONG height)
{
    DWORD stride = ((width * 8 + 31) / 32) * 4;
    std::vector<BYTE> bytes(sizeof(BITMAPINFOHEADER) + 4 * colors.size() + stride * height);
    BITMAPINFOHEADER *h = (BITMAPINFOHEADER *)bytes.data();
    h->biSize = sizeof *h;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biClrUsed = (DWORD)colors.size();
    memcpy(h + 1, colors.data(), 4 * colors.size());
    BYTE *bits = bytes.data() + sizeof *h + 4 * colors.size();
    for (LONG y = 0, i = 0; y < height; y++)
        for (LONG x = 0; x < width; x++, i++)
            bits[y * stride + x] = (BYTE)(i % colors.size());
    return bytes;
}

RGBQUAD Rgb(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

BITMAPINFOHEADER *Header(std::vector<BYTE> &dib) { return (BITMAPINFOHEADER *)dib.data(); }
RGBQUAD *Colors(std::vector<BYTE> &dib) { return (RGBQUAD *)(dib.data() + sizeof(BITMAPINFOHEADER)); }

// Grey levels 10, 60, 200 and 250 over three, two, two and two pixels: the median lightness is 60.
std::vector<BYTE> FourGreys()
{
    return Dib8({Rgb(10, 10, 10), Rgb(60, 60, 60), Rgb(200, 200, 200), Rgb(250, 250, 250)}, 3, 3);
}

std::vector<int> Reds(std::vector<BYTE> &dib)
{
    std::vector<int> reds;
    for (DWORD i = 0; i < Header(dib)->biClrUsed; i++)
        reds.push_back(Colors(dib)[i].rgbRed);
    return reds;
}

// The dialog's values as the preview applies them: brightness and contrast through the tone curve
// pivoting on the median, the ends of both ranges.
TEST(ColorAdjPreview, ToneCurveAtTheEnds)
{
    struct {
        int brightness, contrast;
        std::vector<int> reds;
    } const cases[] = {
        {0, 0, {10, 60, 200, 250}},     // unchanged
        {0, 9, {0, 255, 255, 255}},     // below the median 0, the rest 255
        {0, -9, {60, 60, 60, 60}},      // all the median
        {9, 0, {110, 160, 255, 255}},   // +100, held at 255
        {-9, 0, {0, 0, 100, 150}},      // -100, held at 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << " " << c.contrast);
        std::vector<BYTE> dib = FourGreys();
        AdjustPreviewDib(Header(dib), c.brightness, c.contrast, 0, nullptr, nullptr);
        EXPECT_EQ(Reds(dib), c.reds);
        // The three planes stay equal: greys stay grey.
        EXPECT_EQ(Colors(dib)[1].rgbRed, Colors(dib)[1].rgbGreen);
        EXPECT_EQ(Colors(dib)[1].rgbRed, Colors(dib)[1].rgbBlue);
    }
}

// A picture whose lightness never passes half its pixels below 254 pivots on 254: full contrast
// then leaves only 254 and 255 white.
TEST(ColorAdjPreview, MedianNeverPassedPivotsOn254)
{
    std::vector<BYTE> dib = Dib8({Rgb(100, 100, 100), Rgb(254, 254, 254), Rgb(255, 255, 255), Rgb(255, 255, 255)}, 4, 1);
    DWORD bins[LIGHTNESS_BINS];
    ASSERT_TRUE(BuildLightnessHistogram(bins, Header(dib)));
    EXPECT_EQ(bins[100], 1u);
    EXPECT_EQ(bins[254], 1u);
    EXPECT_EQ(bins[255], 2u);
    BYTE *table = BuildToneCurveLut(100, 0, Header(dib));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[253], 0);
    EXPECT_EQ(table[254], 255);
    EXPECT_EQ(table[256 + 253], 0);
    LocalFree(table);
    // -100 % squeezes every level onto 254.
    table = BuildToneCurveLut(-100, 0, Header(dib));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 254);
    EXPECT_EQ(table[512 + 255], 254);
    LocalFree(table);
}

// The lightness of a pixel is (min + max) / 2; an index beyond the colour table and a depth the
// previews do not read count as black.
TEST(ColorAdjPreview, Histogram)
{
    std::vector<BYTE> dib = Dib8({Rgb(255, 0, 0), Rgb(10, 200, 31)}, 2, 2);
    BYTE *bits = dib.data() + sizeof(BITMAPINFOHEADER) + 8;
    bits[4] = 7;   // second row's first pixel: outside the two colours
    DWORD bins[LIGHTNESS_BINS];
    ASSERT_TRUE(BuildLightnessHistogram(bins, Header(dib)));
    EXPECT_EQ(bins[127], 1u);
    EXPECT_EQ(bins[105], 2u);
    EXPECT_EQ(bins[0], 1u);
    EXPECT_FALSE(BuildLightnessHistogram(bins, nullptr));

    // 24 bits: blue, green, red per pixel; the tone table works on the pixels.
    std::vector<BYTE> rgb(sizeof(BITMAPINFOHEADER) + 4);
    BITMAPINFOHEADER *h = Header(rgb);
    *h = BITMAPINFOHEADER{sizeof *h, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    rgb[40] = 30, rgb[41] = 20, rgb[42] = 240;
    ASSERT_TRUE(BuildLightnessHistogram(bins, h));
    EXPECT_EQ(bins[(20 + 240) / 2], 1u);
    BYTE *table = BuildToneCurveLut(0, 100, h);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(ApplyToneCurveLut(table, h));
    EXPECT_EQ(rgb[40], 130);
    EXPECT_EQ(rgb[41], 120);
    EXPECT_EQ(rgb[42], 255);
    h->biBitCount = 16;
    EXPECT_FALSE(ApplyToneCurveLut(table, h));
    LocalFree(table);
}

// The system's HLS pair as the HLS path calls it: what it was asked to make.
WORD g_lastSaturation;
void WINAPI FakeToHls(COLORREF rgb, WORD *h, WORD *l, WORD *s)
{
    *h = 80;
    *l = 120;
    *s = (WORD)GetRValue(rgb);   // the red channel stands for the saturation
}
COLORREF WINAPI FakeToRgb(WORD h, WORD l, WORD s)
{
    g_lastSaturation = s;
    return RGB(s, l / 2, h);
}

// Saturation -9 in the HLS model asks for saturation 1, never 0; +9 for 240; in between the
// distance to the end scaled. In the HSV model -9 gives grey.
TEST(ColorAdjPreview, Saturation)
{
    struct {
        int step;
        BYTE in;
        WORD out;
    } const hls[] = {{-9, 200, 1}, {-9, 0, 1}, {9, 30, 240}, {5, 100, 178}, {-5, 100, 44}};
    for (const auto &c : hls) {
        SCOPED_TRACE(c.step);
        std::vector<BYTE> dib = Dib8({Rgb(c.in, 0, 0)}, 1, 1);
        AdjustPreviewDib(Header(dib), 0, 0, c.step, FakeToHls, FakeToRgb);
        EXPECT_EQ(g_lastSaturation, c.out);
        EXPECT_EQ(Colors(dib)[0].rgbRed, (BYTE)c.out);
        EXPECT_EQ(Colors(dib)[0].rgbGreen, 60);
        EXPECT_EQ(Colors(dib)[0].rgbBlue, 80);
    }

    std::vector<BYTE> dib = Dib8({Rgb(200, 40, 90), Rgb(0, 0, 0), Rgb(12, 250, 128)}, 3, 1);
    AdjustPreviewDib(Header(dib), 0, 0, -9, nullptr, nullptr);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(Colors(dib)[i].rgbRed, Colors(dib)[i].rgbGreen) << i;
        EXPECT_EQ(Colors(dib)[i].rgbRed, Colors(dib)[i].rgbBlue) << i;
    }
    EXPECT_EQ(Colors(dib)[0].rgbRed, 200);   // the value (the largest channel) is kept
    EXPECT_EQ(Colors(dib)[2].rgbRed, 250);
}

// RGB to HSV and back keeps every colour of each hue sector; the hue follows the sector rules.
TEST(ColorAdjPreview, HsvRoundTrip)
{
    const RGBQUAD colors[] = {Rgb(255, 128, 0), Rgb(128, 255, 0), Rgb(0, 255, 128), Rgb(0, 128, 255),
                              Rgb(128, 0, 255), Rgb(255, 0, 128), Rgb(77, 77, 77), Rgb(0, 0, 0)};
    const int n = ARRAYSIZE(colors);
    double hue[n], saturation[n], value[n];
    PaletteRgbToHsv(colors, hue, saturation, value, n);
    const double hues[] = {30.117647, 89.882353, 150.117647, 209.882353, 270.117647, 329.882353, 0, 0};
    for (int i = 0; i < n; i++)
        EXPECT_NEAR(hue[i], hues[i], 1e-5) << i;
    EXPECT_DOUBLE_EQ(saturation[0], 255);
    EXPECT_DOUBLE_EQ(saturation[6], 0);
    EXPECT_DOUBLE_EQ(value[6], 77);
    RGBQUAD back[n] = {};
    PaletteHsvToRgb(hue, saturation, value, back, n);
    for (int i = 0; i < n; i++) {
        // Fractions are cut off: a channel may come back one lower.
        EXPECT_NEAR(back[i].rgbRed, colors[i].rgbRed, 1) << i;
        EXPECT_NEAR(back[i].rgbGreen, colors[i].rgbGreen, 1) << i;
        EXPECT_NEAR(back[i].rgbBlue, colors[i].rgbBlue, 1) << i;
    }
}

TEST(ColorAdjPreview, Percent)
{
    const int steps[][2] = {{9, 100}, {-9, -100}, {1, 11}, {5, 56}, {-5, -56}, {0, 0}, {12, 100}, {-40, -100}};
    for (const auto &s : steps)
        EXPECT_EQ(ColorAdjPercent(s[0]), s[1]) << s[0];
}

// A picture is copied only when its header's sizes lie inside its resource: damaged ones are
// refused before any byte is read beyond it.
TEST(ColorAdjPreview, DamagedPicturesAreRefused)
{
    std::vector<BYTE> good = Dib8({Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9)}, 5, 3);
    const DWORD size = (DWORD)good.size();
    EXPECT_EQ(CheckedPackedDibSize(Header(good), size), 40u + 12u + 8u * 3u);
    struct {
        const char *what;
        void (*damage)(BITMAPINFOHEADER *);
        DWORD available;
    } const cases[] = {
        {"rows past the end", [](BITMAPINFOHEADER *) {}, size - 1},
        {"shorter than a header", [](BITMAPINFOHEADER *) {}, 39},
        {"colour table over 256", [](BITMAPINFOHEADER *h) { h->biClrUsed = 257; }, 0x7fffffff},
        {"taller than the data", [](BITMAPINFOHEADER *h) { h->biHeight = 4; }, size},
        {"huge width", [](BITMAPINFOHEADER *h) { h->biWidth = 0x7fffffff; }, size},
        {"top-down", [](BITMAPINFOHEADER *h) { h->biHeight = -3; }, size},
        {"another header", [](BITMAPINFOHEADER *h) { h->biSize = 124; }, size},
        {"run-length compressed", [](BITMAPINFOHEADER *h) { h->biCompression = 1; }, size},
        {"depth 7", [](BITMAPINFOHEADER *h) { h->biBitCount = 7; }, size},
    };
    for (const auto &c : cases) {
        std::vector<BYTE> dib = good;
        c.damage(Header(dib));
        SetLastError(0);
        EXPECT_EQ(CheckedPackedDibSize(Header(dib), c.available), 0u) << c.what;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA) << c.what;
    }
}

// The image library's preview pictures, read by id from the library loaded by name: each passes
// the checks with its depth, colours and mask; adjusted at the ends of the ranges they stay inside
// their copy.
TEST(ColorAdjPreview, ImageLibraryPictures)
{
    HMODULE images = LoadLibraryW(WP(DriverFileW("TQDRLAVR.DLL")));
    ASSERT_NE(images, nullptr);
    struct {
        WORD image, mask;
        DWORD colors;
    } const pictures[] = {{485, 486, 21}, {487, 488, 14}, {489, 490, 30}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.image);
        HRSRC found = FindResourceW(images, MAKEINTRESOURCEW(p.image), (LPCWSTR)RT_BITMAP);
        ASSERT_NE(found, nullptr);
        const BITMAPINFOHEADER *h = (const BITMAPINFOHEADER *)LockResource(LoadResource(images, found));
        DWORD size = CheckedPackedDibSize(h, SizeofResource(images, found));
        ASSERT_GT(size, 0u);
        EXPECT_EQ(h->biWidth, 48);
        EXPECT_EQ(h->biHeight, 48);
        EXPECT_EQ(h->biBitCount, 8);
        EXPECT_EQ(DibColorCount(h), p.colors);
        HRSRC mask = FindResourceW(images, MAKEINTRESOURCEW(p.mask), (LPCWSTR)RT_BITMAP);
        ASSERT_NE(mask, nullptr);
        const BITMAPINFOHEADER *m = (const BITMAPINFOHEADER *)LockResource(LoadResource(images, mask));
        EXPECT_GT(CheckedPackedDibSize(m, SizeofResource(images, mask)), 0u);
        EXPECT_EQ(m->biBitCount, 1);
        EXPECT_EQ(m->biWidth, 48);

        std::vector<BYTE> copy((const BYTE *)h, (const BYTE *)h + size);
        AdjustPreviewDib(Header(copy), 0, 0, 0, nullptr, nullptr);
        EXPECT_EQ(memcmp(copy.data(), h, size), 0) << "all zero: unchanged";
        AdjustPreviewDib(Header(copy), 0, 9, 0, nullptr, nullptr);
        for (DWORD i = 0; i < p.colors; i++)
            EXPECT_TRUE(Colors(copy)[i].rgbRed == 0 || Colors(copy)[i].rgbRed == 255) << i;
    }
    FreeLibrary(images);
}

// The set the pages edit: all objects, text, photo; none for the figure or another mode; the
// figure's own page only per object without ICC profiles.
TEST(ColorAdjSets, CurrentSetAndFigureMode)
{
    OEMDEV oem = {};
    auto &a = oem.ColorAdjustMFP;
    struct {
        BYTE mode, object;
        ColorAdjustBlock *set;
        BOOL figure;
    } const cases[] = {
        {0, 2, &a.All, FALSE},   {1, 0, &a.EachText, FALSE}, {1, 1, &a.EachPhoto, FALSE},
        {1, 2, nullptr, TRUE},   {1, 3, nullptr, FALSE},     {2, 0, nullptr, FALSE},
    };
    for (const auto &c : cases) {
        a.nMatchSettings = c.mode;
        a.nMatchType = c.object;
        EXPECT_EQ(ColorAdjCurrentSet(&oem), c.set) << (int)c.mode << " " << (int)c.object;
        EXPECT_EQ(IsColorAdjFigureMode(&oem, FALSE), c.figure) << (int)c.mode << " " << (int)c.object;
        EXPECT_FALSE(IsColorAdjFigureMode(&oem, TRUE));
    }
}

TEST(ColorAdjSets, ValueTexts)
{
    struct {
        const char *text;
        bool ok;
        int value;
    } const cases[] = {{"0", true, 0},  {"9", true, 9},   {"-9", true, -9}, {"09", true, 9}, {"-", false, 0},
                       {"", false, 0},  {"12", false, 0}, {"-10", false, 0}, {"--1", false, 0}, {"3-", false, 0}};
    for (const auto &c : cases) {
        int value = 99;
        EXPECT_EQ(ParseColorAdjValue(WP(W(c.text)), &value), (BOOL)c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Default copies the page's fields of the set of the object selected in the list, even when
// nMatchType names another; the figure's fields only per object with an object beyond photo.
TEST(ColorAdjSets, DefaultFollowsTheSelectedObject)
{
    OEMDEV defaults = {}, oem = {};
    memset(&defaults.ColorAdjustMFP, 3, sizeof defaults.ColorAdjustMFP);
    memset(&oem.ColorAdjustMFP, 7, sizeof oem.ColorAdjustMFP);
    auto &a = oem.ColorAdjustMFP;
    a.nMatchSettings = CADJ_PER_OBJECT;
    a.nMatchType = CADJ_OBJECT_TEXT;
    EXPECT_TRUE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_BALANCE, CADJ_OBJECT_PHOTO));
    EXPECT_EQ(a.EachPhoto.Balance.nCyan, 3);
    EXPECT_EQ(a.EachPhoto.Balance.nBlack, 3);
    EXPECT_EQ(a.EachPhoto.Match.nType, 7) << "only the page's fields";
    EXPECT_EQ(a.EachText.Balance.nCyan, 7) << "not the set nMatchType names";
    EXPECT_FALSE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_BALANCE, CADJ_OBJECT_PHOTO)) << "nothing changed";

    EXPECT_FALSE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_EACH_ETC, CADJ_OBJECT_PHOTO));
    EXPECT_FALSE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_EACH_ETC, -1));
    EXPECT_FALSE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_MATCH, CADJ_OBJECT_FIGURE));
    EXPECT_TRUE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_EACH_ETC, CADJ_OBJECT_FIGURE));
    EXPECT_EQ(a.EachEtc.nScreenSmooth, 3);

    a.nMatchSettings = CADJ_ALL_OBJECTS;
    EXPECT_TRUE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_OTHERS, -1));
    EXPECT_EQ(a.All.Others.nSmoothing, 3);
    EXPECT_EQ(a.All.Match.nBrightness, 7);
    a.nMatchSettings = 2;
    EXPECT_FALSE(CopyColorAdjDefaults(&oem, &defaults, IDD_CADJ_MATCH, CADJ_OBJECT_TEXT));
}

}  // namespace
