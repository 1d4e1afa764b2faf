// Shapes drawn with GDI on a printer DC of the real renderer: the operators of the spooled job,
// page by page, read back with pxldump.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pxldump.h"
#include "renderer_printer.h"

namespace {

const LPCWSTR kPrinter = L"Drawing Test";

class GdiDrawing : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }

    // The operator lines of each page of the last finished job.
    std::vector<std::vector<std::string>> Pages() const
    {
        std::vector<std::vector<std::string>> pages;
        std::string bytes = LastJob();
        if (bytes.empty())
            return pages;
        PxlDumpResult dump = PxlDump((const unsigned char *)bytes.data(), bytes.size());
        EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
        for (const std::string &line : dump.lines) {
            if (line.rfind("BeginPage", 0) == 0)
                pages.emplace_back();
            else if (!pages.empty())
                pages.back().push_back(line);
        }
        return pages;
    }
};

bool Has(const std::vector<std::string> &ops, const std::string &op)
{
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

bool HasPrefix(const std::vector<std::string> &ops, const char *prefix)
{
    return std::any_of(ops.begin(), ops.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; });
}

// Each page: a clip rectangle, a curve, a square with a hole in either fill mode and a hatched
// rectangle. The clip is sent on both pages: the printer forgets it at BeginPage.
TEST_F(GdiDrawing, ShapesClipsAndBrushesOnTwoPages)
{
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, nullptr);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"Shapes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0) << GetLastError();
    for (int page = 0; page < 2; page++) {
        ASSERT_GT(StartPage(hdc), 0);
        IntersectClipRect(hdc, 100, 100, 2000, 2000);
        HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        POINT curve[4] = {{200, 200}, {300, 100}, {400, 300}, {500, 200}};
        PolyBezier(hdc, curve, 4);
        SelectObject(hdc, oldPen);
        DeleteObject(pen);

        POINT squares[8] = {{600, 600}, {900, 600}, {900, 900}, {600, 900},
                            {700, 700}, {800, 700}, {800, 800}, {700, 800}};
        INT counts[2] = {4, 4};
        SetPolyFillMode(hdc, page == 0 ? ALTERNATE : WINDING);
        HBRUSH solid = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ oldBrush = SelectObject(hdc, solid);
        PolyPolygon(hdc, squares, counts, 2);

        HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
        SelectObject(hdc, hatch);
        Rectangle(hdc, 1000, 1000, 1400, 1400);
        SelectObject(hdc, oldBrush);
        DeleteObject(solid);
        DeleteObject(hatch);
        ASSERT_GT(EndPage(hdc), 0) << GetLastError();
    }
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    DeleteDC(hdc);

    std::vector<std::vector<std::string>> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);

    for (int page = 0; page < 2; page++) {
        SCOPED_TRACE(page);
        const std::vector<std::string> &ops = pages[page];
        EXPECT_TRUE(Has(ops, "SetClipRectangle BoundingBox=100,100,2000,2000 ClipRegion=0"));
        EXPECT_TRUE(Has(ops, "BezierRelPath NumberOfPoints=3 PointType=3 data=12"));
        EXPECT_TRUE(HasPrefix(ops, "SetLineDash LineDashStyle="));
        // The hatch is defined again on every page.
        EXPECT_TRUE(HasPrefix(ops, "BeginRastPattern ColorMapping=1 ColorDepth=0 SourceWidth=8 SourceHeight=8"));
        EXPECT_TRUE(Has(ops, "SetBrushSource RGBColor=<00 00 FF>"));
        EXPECT_EQ(std::count(ops.begin(), ops.end(), std::string("PaintPath")), 3);
        // The square's hole: two closed figures in one path.
        EXPECT_TRUE(Has(ops, "SetCursor Point=700,700"));
    }
    EXPECT_TRUE(Has(pages[0], "SetFillMode FillMode=1"));
    EXPECT_TRUE(Has(pages[1], "SetFillMode FillMode=0") || !Has(pages[1], "SetFillMode FillMode=1"));
}

}  // namespace
