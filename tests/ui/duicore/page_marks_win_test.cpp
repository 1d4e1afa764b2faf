// The watermark and the tab texts of the printer page, drawn by the printer-interface library's
// own page-mark code with Wine's GDI on page-sized memory DCs (a letter page at 60 dpi), checked
// by where the ink lands and pictured.
#include <string.h>
#include "harness/ui_harness.h"
#include "devmode.h"
#include "docevent/doc_event_steps.h"
#include "docevent/printer_watermark.h"
#include "docevent/tab_sheet.h"

namespace {

const LONG kDpi = 60;                         // the page's pixels per inch
const LONG kWidth = 510, kHeight = 660;       // 8.5 by 11 inches
const DWORD kGround = 0xE8E8E8;               // the page's ground, so that the white strip shows
const DWORD kWhite = 0xFFFFFF;

// A DIB pixel (blue in the low byte) of a COLORREF.
DWORD Pixel(COLORREF c) { return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c); }

class PageMarks : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        hdc_ = CreateCompatibleDC(NULL);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;   // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(hdc_, &bi, DIB_RGB_COLORS, (void **)&bits_, NULL, 0);
        ASSERT_TRUE(bitmap_ && bits_);
        old_ = SelectObject(hdc_, bitmap_);
        for (LONG i = 0; i < kWidth * kHeight; i++)
            bits_[i] = kGround;
    }
    void TearDown() override
    {
        SelectObject(hdc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(hdc_);
        ui::Fixture::TearDown();
    }

    DWORD At(LONG x, LONG y) const { return bits_[y * kWidth + x] & 0xFFFFFF; }
    // Pixels of one DIB colour inside [left, right) x [top, bottom).
    int Count(DWORD pixel, LONG left = 0, LONG top = 0, LONG right = kWidth, LONG bottom = kHeight) const
    {
        int n = 0;
        for (LONG y = top; y < bottom; y++)
            for (LONG x = left; x < right; x++)
                n += At(x, y) == pixel;
        return n;
    }
    // The smallest rectangle holding every pixel of the colour (right and bottom inclusive).
    RECT Bounds(DWORD pixel) const
    {
        RECT r = {kWidth, kHeight, -1, -1};
        for (LONG y = 0; y < kHeight; y++)
            for (LONG x = 0; x < kWidth; x++)
                if (At(x, y) == pixel) {
                    r.left = x < r.left ? x : r.left;
                    r.top = y < r.top ? y : r.top;
                    r.right = x > r.right ? x : r.right;
                    r.bottom = y > r.bottom ? y : r.bottom;
                }
        return r;
    }

    // The page in a window of its size, pictured.
    void Save(const char *name)
    {
        GdiFlush();
        SelectObject(hdc_, old_);
        HWND w = CreateWindowExW(0, L"STATIC", NULL, WS_POPUP | SS_BITMAP, 0, 0, kWidth, kHeight, NULL, NULL,
                                 GetModuleHandleW(NULL), NULL);
        ASSERT_TRUE(w);
        SendMessageW(w, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap_);
        SetWindowPos(w, HWND_TOP, 0, 0, kWidth, kHeight, SWP_SHOWWINDOW);
        UpdateWindow(w);
        ui::Pump();
        EXPECT_TRUE(ui::SavePicture(w, name));
        SendMessageW(w, STM_SETIMAGE, IMAGE_BITMAP, 0);
        DestroyWindow(w);
        SelectObject(hdc_, bitmap_);
    }

    static OEMDEV Watermark(const char *text, LPCWSTR face, WORD points)
    {
        OEMDEV oem;
        memset(&oem, 0, sizeof oem);
        oem.bWmk = 1;
        oem.nResoH = oem.nResoV = kDpi;
        lstrcpynW(oem.WmkInfo.szWmkStr, ui::WP(ui::W(text)), ARRAYSIZE(oem.WmkInfo.szWmkStr));
        lstrcpynW(oem.WmkInfo.szFontName, face, ARRAYSIZE(oem.WmkInfo.szFontName));
        oem.WmkInfo.wSize = points;
        oem.WmkInfo.crColor = RGB(255, 0, 0);
        return oem;
    }

    HDC hdc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
    DWORD *bits_ = nullptr;
};

// Letter-high tab paper whose 20 mm strip of five tabs is the page's right edge.
TabPaperInfo LetterTabs()
{
    TabPaperInfo tab = {};
    tab.sizPaper.cx = 2159;
    tab.sizPaper.cy = 2794;
    tab.ofsHorzTab = 1959;
    tab.nNumberOfTab = 5;
    tab.nSpaceAbove = 5;
    tab.nSpaceBelow = 5;
    tab.nGap = 2;
    tab.nTextPosition = 1;
    return tab;
}

// The strip and two tab texts of a portrait page as the page end's tab step places them: the
// strip in device pixels, each text on a DC mapped to 0.1 mm with its origin at the tab's cell
// (the renderer's origin shifts of the real step add up to the same place).
void DrawTabStrip(HDC hdc)
{
    InterSheetListRec list = {};
    list.TabPaper = LetterTabs();
    const TabPaperInfo &tab = list.TabPaper;
    LONG w = 0, H = 0;
    ASSERT_TRUE(TabStripGeometry(&tab, &w, &H));
    int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_ANISOTROPIC);
    EXPECT_TRUE(DrawTabBackground(hdc, &list, TRUE, TRUE, w, H, kDpi, kDpi));
    SetWindowExtEx(hdc, 254, 254, NULL);
    SetViewportExtEx(hdc, kDpi, kDpi, NULL);
    const struct {
        INT tab, orient;
        const char *text;
        LPCWSTR face;
    } texts[] = {{1, 0, "Chapter 1", L"Tahoma"}, {3, 1, "第2章\r\n付録", L"IPAPGothic"}};
    for (const auto &t : texts) {
        PerPageEntry entry = {};
        entry.fgUseTabPaper = 1;
        lstrcpynW(entry.TabText.szText, ui::WP(ui::W(t.text)), ARRAYSIZE(entry.TabText.szText));
        lstrcpynW(entry.TabText.szFontName, t.face, ARRAYSIZE(entry.TabText.szFontName));
        entry.TabText.dwSize = 14;
        entry.TabText.nStyle = 1;
        entry.TabText.nOrient = t.orient;
        entry.TabText.nPositionH = entry.TabText.nPositionV = 1;
        POINT v = TabCellOrigin(&tab, w, H, t.tab, TRUE, TRUE, t.orient == 1);
        SetViewportOrgEx(hdc, MulDiv(v.x, kDpi, 254), MulDiv(v.y, kDpi, 254), NULL);
        EXPECT_TRUE(DrawTabText(hdc, NULL, 1, TRUE, &tab, &entry, w, H)) << t.text;
    }
    RestoreDC(hdc, saved);
}

// A turned, boxed watermark over a page with a tab strip: the strip is white down the right
// edge with the tab texts in it and nothing left of it; the red watermark stands on the page's
// centre, turned (its ink far taller than a line of text).
TEST_F(PageMarks, TurnedFramedWatermarkWithATabStrip)
{
    const LONG strip = MulDiv(1959, kDpi, 254);
    DrawTabStrip(hdc_);
    EXPECT_GT(Count(kWhite, strip + 1, 0, kWidth, kHeight), (kWidth - strip - 1) * kHeight * 8 / 10);
    EXPECT_EQ(0, Count(kWhite, 0, 0, strip - 1, kHeight));
    int ink = 0;   // the texts: every pixel of the strip that is neither white nor ground
    for (LONG y = 0; y < kHeight; y++)
        for (LONG x = strip; x < kWidth; x++)
            ink += At(x, y) != kWhite && At(x, y) != kGround;
    EXPECT_GT(ink, 150);

    OEMDEV oem = Watermark("CONFIDENTIAL", L"Tahoma", 48);
    oem.WmkInfo.nAngle = 35;
    oem.WmkInfo.nStyle = WM_STYLE_BOLD;
    oem.WmkInfo.wFrame = WM_FRAME_BOX;
    ASSERT_TRUE(DrawPrinterWatermark(hdc_, NULL, &oem, kWidth, kHeight));
    RECT red = Bounds(Pixel(RGB(255, 0, 0)));
    ASSERT_LE(red.left, red.right);
    EXPECT_NEAR(kWidth / 2, (red.left + red.right) / 2, 10);
    EXPECT_NEAR(kHeight / 2, (red.top + red.bottom) / 2, 10);
    EXPECT_GT(red.bottom - red.top, 150);   // 40-pixel text turned by 35 degrees
    Save("page-watermark-turned-tab-strip");
}

// A tiled watermark in circles, printed in grey: a tile on the page's centre, tiles cut by the
// left and right edges, and rows within a row pitch (90 pixels here) of the top and bottom; red
// drawn as its grey.
TEST_F(PageMarks, TiledWatermarkReachesThePageEdges)
{
    OEMDEV oem = Watermark("社外秘", L"IPAPGothic", 28);
    oem.WmkInfo.nAngle = -20;
    oem.WmkInfo.wFrame = WM_FRAME_CIRCLE;
    oem.WmkInfo.bMultiStamp = 1;
    oem.nColorMode = 1;
    ASSERT_TRUE(DrawPrinterWatermark(hdc_, NULL, &oem, kWidth, kHeight));
    const DWORD grey = 0x4C4C4C;
    EXPECT_EQ(0, Count(Pixel(RGB(255, 0, 0))));
    EXPECT_GT(Count(grey, kWidth / 2 - 25, kHeight / 2 - 25, kWidth / 2 + 25, kHeight / 2 + 25), 20);
    EXPECT_GT(Count(grey, 0, 0, 3, kHeight), 20);                      // left edge
    EXPECT_GT(Count(grey, kWidth - 3, 0, kWidth, kHeight), 20);        // right edge
    EXPECT_GT(Count(grey, 0, 0, kWidth, 60), 50);                      // top row
    EXPECT_GT(Count(grey, 0, kHeight - 60, kWidth, kHeight), 50);      // bottom row
    Save("page-watermark-tiled");
}

}  // namespace
