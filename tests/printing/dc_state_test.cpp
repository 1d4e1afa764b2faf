// The stand-in's DC services behind the drawing on a printer page: the saved states of a DC, the
// extents a map mode brings, outline metrics (a real bold face against a simulated one), text
// turned by its font's escapement on the printer's DrvTextOut and on a memory DC, and MulDiv.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include "print_env.h"

namespace {

HFONT Font(LPCWSTR face, LONG height, LONG weight = FW_NORMAL, LONG escapement = 0)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// The font box and face name of a font on a DC.
bool OutlineOf(HDC hdc, HFONT font, RECT *box, std::string *face)
{
    HGDIOBJ old = SelectObject(hdc, font);
    UINT cb = GetOutlineTextMetricsW(hdc, 0, nullptr);
    std::vector<BYTE> buf(cb >= sizeof(OUTLINETEXTMETRICW) ? cb : sizeof(OUTLINETEXTMETRICW));
    OUTLINETEXTMETRICW *otm = (OUTLINETEXTMETRICW *)buf.data();
    bool ok = cb > sizeof(OUTLINETEXTMETRICW) && GetOutlineTextMetricsW(hdc, cb, otm) == cb && otm->otmSize == cb;
    if (ok) {
        *box = otm->otmrcFontBox;
        *face = U8((LPCWSTR)(buf.data() + (ULONG_PTR)otm->otmpFaceName));
    }
    SelectObject(hdc, old);
    return ok;
}

TEST(DcState, SavedLevelsComeBackWithTheirObjects)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ firstPen = SelectObject(hdc, red);
    SetTextColor(hdc, RGB(1, 2, 3));
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetViewportOrgEx(hdc, 5, 6, nullptr);
    EXPECT_EQ(1, SaveDC(hdc));

    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SetTextColor(hdc, RGB(9, 9, 9));
    SetMapMode(hdc, MM_TEXT);
    EXPECT_EQ(2, SaveDC(hdc));
    SetBkMode(hdc, TRANSPARENT);

    // The pen lives on in the saved level: it cannot go while that level can come back.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteObject(red));
    EXPECT_EQ((DWORD)ERROR_BUSY, GetLastError());

    EXPECT_TRUE(RestoreDC(hdc, -1));   // level 2: MM_TEXT, the black pen, opaque
    EXPECT_EQ(MM_TEXT, GetMapMode(hdc));
    EXPECT_EQ(OPAQUE, GetBkMode(hdc));
    EXPECT_TRUE(RestoreDC(hdc, 1));
    EXPECT_EQ(MM_ANISOTROPIC, GetMapMode(hdc));
    EXPECT_EQ(RGB(1, 2, 3), GetTextColor(hdc));
    EXPECT_EQ((HGDIOBJ)red, SelectObject(hdc, firstPen));
    EXPECT_TRUE(DeleteObject(red));

    // Every level is gone now.
    for (int level : {1, -1, 0}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(RestoreDC(hdc, level)) << level;
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    EXPECT_EQ(0, SaveDC(nullptr));
    EXPECT_TRUE(DeleteDC(hdc));
}

// A fixed map mode brings its own extents: after MM_TEXT, MM_ANISOTROPIC maps one unit to one
// pixel until extents are set, whatever extents an earlier scalable mode had.
TEST(DcState, AFixedMapModeResetsTheExtentsAScalableModeStartsFrom)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD *px = nullptr;
    HBITMAP bm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (VOID **)&px, nullptr, 0);
    ASSERT_TRUE(bm != nullptr && px != nullptr);
    HGDIOBJ oldBm = SelectObject(hdc, bm);
    memset(px, 0xFF, 40 * 40 * sizeof(DWORD));
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExtEx(hdc, 10, 10, nullptr);
    SetViewportExtEx(hdc, 40, 40, nullptr);
    SetMapMode(hdc, MM_TEXT);
    SetMapMode(hdc, MM_ANISOTROPIC);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(hdc, 2, 2, 7, 7));
    EXPECT_EQ(0u, px[3 * 40 + 3] & 0xFFFFFF) << "the rectangle at its own pixels";
    EXPECT_EQ(0xFFFFFFu, px[20 * 40 + 20] & 0xFFFFFF) << "not four times as large";
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBm);
    DeleteObject(bm);
    DeleteDC(hdc);
}

// A face with a bold file has another font box in bold; a face whose bold is simulated keeps its
// regular one.
TEST(DcState, OutlineMetricsTellARealBoldFromASimulatedOne)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    const struct {
        LPCWSTR face;
        bool realBold;
    } faces[] = {{L"Arial", true}, {L"MS Gothic", false}};
    for (const auto &f : faces) {
        SCOPED_TRACE(U8(f.face));
        HFONT regular = Font(f.face, -48), bold = Font(f.face, -48, FW_BOLD);
        RECT r1, r2;
        std::string n1, n2;
        ASSERT_TRUE(OutlineOf(hdc, regular, &r1, &n1));
        ASSERT_TRUE(OutlineOf(hdc, bold, &r2, &n2));
        EXPECT_LT(r1.left, r1.right);
        EXPECT_GT(r1.top, r1.bottom);   // font units grow upward
        EXPECT_EQ(f.realBold, memcmp(&r1, &r2, sizeof r1) != 0);
        EXPECT_FALSE(n1.empty());
        DeleteObject(regular);
        DeleteObject(bold);
    }
    // A short buffer receives what fits.
    HFONT font = Font(L"Arial", -20);
    SelectObject(hdc, font);
    OUTLINETEXTMETRICW otm;
    EXPECT_EQ((UINT)sizeof otm, GetOutlineTextMetricsW(hdc, sizeof otm, &otm));
    EXPECT_GT(otm.otmSize, (UINT)sizeof otm);
    SIZE a = {}, b = {};
    EXPECT_TRUE(GetTextExtentPointW(hdc, L"Wide", 4, &a));
    EXPECT_TRUE(GetTextExtentPoint32W(hdc, L"Wide", 4, &b));
    EXPECT_EQ(a.cx, b.cx);
    SelectObject(hdc, GetStockObject(DEVICE_DEFAULT_FONT));
    DeleteObject(font);
    DeleteDC(hdc);
}

// A quarter turn: the renderer gets the glyphs up the page from the reference point, and a memory
// DC's ink stands upright.
TEST_F(PrintEnv, TurnedTextRunsAlongItsEscapement)
{
    std::vector<std::string> lines = DrawPage([](HDC h) {
        HFONT f = Font(L"Arial", -40, FW_NORMAL, 900);
        HGDIOBJ old = SelectObject(h, f);
        SetBkMode(h, TRANSPARENT);
        TextOutW(h, 300, 400, L"Turn", 4);
        SelectObject(h, old);
        DeleteObject(f);
    });
    ASSERT_TRUE(HasLine(lines, "TextOut text='Turn' glyphs=4 at="));
    for (const std::string &l : lines) {
        if (l.rfind("TextOut", 0) != 0)
            continue;
        int x = 0, y = 0, last = 0;
        ASSERT_EQ(3, sscanf(strstr(l.c_str(), "at="), "at=%d,%d last=%d", &x, &y, &last)) << l;
        // TA_TOP: the baseline lies an ascent to the right of the reference, upright glyphs
        // would advance to the right.
        EXPECT_GT(x, 300);
        EXPECT_EQ(x, last);
        EXPECT_EQ(400, y);
    }

    HDC mem = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -200, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD *bits = nullptr;
    HBITMAP bm = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, (VOID **)&bits, NULL, 0);
    ASSERT_TRUE(bm && bits);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    memset(bits, 0xFF, 200 * 200 * 4);
    HFONT f = Font(L"Arial", -30, FW_NORMAL, 900);
    HGDIOBJ oldFont = SelectObject(mem, f);
    SetBkMode(mem, TRANSPARENT);
    EXPECT_TRUE(TextOutW(mem, 50, 180, L"HHHHH", 5));
    LONG left = 200, right = -1, top = 200, bottom = -1;
    for (LONG y = 0; y < 200; y++)
        for (LONG x = 0; x < 200; x++)
            if ((bits[y * 200 + x] & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_GT(bottom - top, 2 * (right - left)) << left << "," << top << "," << right << "," << bottom;
    EXPECT_LE(bottom, 180);
    SelectObject(mem, oldFont);
    DeleteObject(f);
    SelectObject(mem, oldBm);
    DeleteObject(bm);
    DeleteDC(mem);
}

TEST(DcState, MulDivRoundsHalfAwayFromZero)
{
    const struct {
        int a, b, c, expected;
    } cases[] = {
        {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 3, -2, -11}, {600, 254, 600, 254}, {1, 1, 0, -1},
        {0x7FFFFFFF, 2, 1, -1}, {-0x7FFFFFFF - 1, 1, 1, -0x7FFFFFFF - 1}, {0x40000000, 4, 2, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, MulDiv(c.a, c.b, c.c)) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
