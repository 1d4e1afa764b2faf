// Sheet layout on a device state of the sample model (A4 at 600 dpi: 4960 x 7016 dots, margins
// of 101 dots): N-up layouts and cell orders, the grid, the cell and page transforms read back
// with pxldump, cell borders, binding and image shifts on both sides, and the fit scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_model_fixture.h"
#include "job/sheet_layout.h"
#include "xl_gfx_fixture.h"

namespace {

class SheetLayoutTest : public SampleModelTest {
protected:
    void SetUp() override
    {
        SampleModelTest::SetUp();
        pdev = (PDEV *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PDEV));
        ASSERT_NE(nullptr, pdev);
        XlSinkInit(&pdev->sink, MemSinkWrite, &out.mem);
        InitGraphicsStateCache(&pdev->gsCache);
        model_->BindingEdge = 0;
        model_->ImageShiftPrint = 1;
        OEMDEV &o = Oem();
        SetPaper(pdev->dmBlock, Paper(9), 9, 600);
        o.nOrientation = 1;
        o.nOutPaperSize = 357;
        o.nScale = 100;
        o.nColorMode = 2;
        Sheet(1);
    }
    void TearDown() override
    {
        ResetGraphicsStateCache(&pdev->gsCache);
        HeapFree(GetProcessHeap(), 0, pdev);
        SampleModelTest::TearDown();
    }
    OEMDEV &Oem() { return pdev->dmBlock.dm.oem; }
    // The sheet's orientation as the job's first page leaves it: the working orientation, the
    // BeginPage orientation and the reported geometry.
    void Sheet(INT orientation)
    {
        Oem().nOrientation = (BYTE)orientation;
        pdev->job.wBeginPageOrientation = (WORD)orientation;
        ComputePageGeometry(&pdev->geometry[2], NULL, &pdev->dmBlock, orientation);
    }
    void Nup(BYTE mode)
    {
        Oem().bNup = mode != 0;
        Oem().nNup = mode;
    }
    Ops TakeOps() { return out.TakeOps(); }

    GfxFixture out;   // its sink receives the device state's bytes
    PDEV *pdev = nullptr;
};

// The first SetPageOrigin of a page's operators.
std::string FirstOrigin(const Ops &ops)
{
    for (const std::string &op : ops)
        if (op.rfind("SetPageOrigin", 0) == 0)
            return op;
    return "";
}

std::string Origin(INT32 x, INT32 y)
{
    return "SetPageOrigin PageOrigin=" + std::to_string(x) + "," + std::to_string(y);
}

TEST_F(SheetLayoutTest, LayoutRowsAndSheetOrientations)
{
    const struct {
        const char *name;
        BYTE nup;
        bool booklet;
        INT cells;
        INT sheetOfPortrait, sheetOfLandscape;   // NupSheetOrientation
        INT turnedPortrait, turnedLandscape;     // GetSheetOrientation
    } cases[] = {
        {"none", 0, false, 1, 1, 2, 1, 2},
        {"2-up", 1, false, 2, 2, 1, 2, 1},
        {"4-up", 2, false, 4, 1, 2, 1, 2},
        {"6-up", 3, false, 6, 2, 1, 2, 1},
        {"9-up", 4, false, 9, 1, 2, 1, 2},
        {"16-up", 5, false, 16, 1, 2, 1, 2},
        {"driver booklet", 0, true, 2, 2, 1, 2, 1},
        {"booklet wins over 4-up", 2, true, 2, 2, 1, 2, 1},
        {"poster", 7, false, 1, 1, 2, 1, 2},
        {"unknown N-up code", 6, false, 1, 1, 2, 1, 2},
    };
    model_->BookletPrint = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Nup(c.nup);
        Oem().nDuplex = c.booklet ? 3 : 1;
        EXPECT_EQ(c.cells, NupCellsPerSheet(pdev));
        EXPECT_EQ(c.cells, GetNupLayout(pdev)->nCells);
        EXPECT_EQ(c.sheetOfPortrait, NupSheetOrientation(pdev, 1));
        EXPECT_EQ(c.sheetOfLandscape, NupSheetOrientation(pdev, 2));
        EXPECT_EQ(c.turnedPortrait, GetSheetOrientation(pdev, 1));
        EXPECT_EQ(c.turnedLandscape, GetSheetOrientation(pdev, 2));
    }
}

// Grids of A4 pages on A4 sheets: cell size, scale, scaled page and centring, and the cell and
// origin of every page of the sheet.
TEST_F(SheetLayoutTest, GridsAndCellOrders)
{
    const struct {
        const char *name;
        BYTE nup;
        bool booklet;
        INT sheet;
        BYTE pageLayout;
        INT32 columns, cw, ch, scale, sw, sl, cx, cy;
        std::vector<int> cells;   // the cell of pages 0, 1, ...
    } cases[] = {
        {"2-up", 1, false, 2, 0, 2, 3407, 4758, 678100, 3226, 4620, 90, 69, {0, 1}},
        {"2-up right to left", 1, false, 2, 1, 2, 3407, 4758, 678100, 3226, 4620, 90, 69, {1, 0}},
        {"4-up down", 2, false, 1, 5, 2, 2379, 3407, 479600, 2281, 3267, 49, 70, {0, 2, 1, 3}},
        {"4-up down from the right", 2, false, 1, 7, 2, 2379, 3407, 479600, 2281, 3267, 49, 70, {1, 3, 0, 2}},
        {"4-up landscape, from the right", 2, false, 2, 6, 2, 3407, 2379, 479600, 3267, 2281, 70, 49, {1, 0, 3, 2}},
        {"6-up landscape sheet down", 3, false, 2, 5, 3, 2271, 2379, 339000, 1612, 2309, 329, 35, {0, 3, 1, 4, 2, 5}},
        {"6-up portrait sheet from the right", 3, false, 1, 6, 2, 2379, 2271, 339000, 2309, 1612, 35, 329,
         {1, 0, 3, 2, 5, 4}},
        {"9-up from the right", 4, false, 1, 6, 3, 1586, 2271, 319700, 1521, 2178, 32, 46, {2, 1, 0, 5, 4, 3, 8, 7, 6}},
        {"16-up down", 5, false, 1, 5, 4, 1189, 1703, 239700, 1140, 1633, 24, 35,
         {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
        {"driver booklet right to left", 0, true, 2, 3, 2, 3407, 4758, 678100, 3226, 4620, 90, 69, {1, 0}},
    };
    model_->BookletPrint = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Nup(c.nup);
        Oem().nDuplex = c.booklet ? 3 : 1;
        Oem().nPageLayout = c.pageLayout;
        Sheet(c.sheet);
        for (size_t k = 0; k < c.cells.size(); k++) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(PlaceNupCell(pdev, (DWORD)k));
            INT32 cell = c.cells[k];
            EXPECT_EQ(Origin(101 + cell % c.columns * c.cw + c.cx, 101 + cell / c.columns * c.ch + c.cy),
                      FirstOrigin(TakeOps()));
        }
        const JobPageState &job = pdev->job;
        EXPECT_EQ(c.cw, V(job.nCellWidth));
        EXPECT_EQ(c.ch, V(job.nCellHeight));
        EXPECT_EQ(c.scale, V(job.nScaleX));
        EXPECT_EQ(c.scale, V(job.nScaleY));
        EXPECT_EQ(c.sw, V(job.nScaledPageWidth));
        EXPECT_EQ(c.sl, V(job.nScaledPageLength));
        EXPECT_EQ(c.cx, V(job.nCentreX));
        EXPECT_EQ(c.cy, V(job.nCentreY));
        EXPECT_EQ(1u, V(job.dwPageOpen));
    }
}

TEST_F(SheetLayoutTest, TwoUpCellTransformsDecoded)
{
    Nup(1);
    Sheet(2);
    PlaceNupCell(pdev, 0);
    const Ops clip = {"SetClipRectangle BoundingBox=0,0,4758,6814 ClipRegion=0", "RectanglePath BoundingBox=0,0,4758,6814",
                      "SetClipIntersect ClipRegion=0"};
    Ops first = {"SetPageOrigin PageOrigin=191,170", "SetPageScale PageScale=0.6781,0.6781", "SetPageScale PageScale=1,1"};
    first.insert(first.end(), clip.begin(), clip.end());
    EXPECT_EQ(first, TakeOps());
    // The second cell starts from the sheet's default transform again.
    PlaceNupCell(pdev, 1);
    Ops second = {"SetPageDefaultCTM", "SetPageScale PageScale=1,1", "SetPageOrigin PageOrigin=3598,170",
                  "SetPageScale PageScale=0.6781,0.6781", "SetPageScale PageScale=1,1"};
    second.insert(second.end(), clip.begin(), clip.end());
    EXPECT_EQ(second, TakeOps());
    EXPECT_EQ(0u, pdev->sink.dwError);
}

// A page whose orientation or 180-degree turn differs from its sheet's (the first page's).
TEST_F(SheetLayoutTest, PagesTurnedOnTheirSheet)
{
    const struct {
        const char *name;
        BYTE nup;
        bool booklet;
        INT sheet, page;
        BYTE binding, sheetRotate180, rotate180;
        Ops turn;
    } cases[] = {
        {"4-up portrait sheet, left binding", 2, false, 1, 2, 0, 0, 0,
         {"SetPageOrigin PageOrigin=0,3267", "SetPageRotation PageAngle=90"}},
        {"4-up portrait sheet, right binding", 2, false, 1, 2, 1, 0, 0,
         {"SetPageOrigin PageOrigin=2281,0", "SetPageRotation PageAngle=-90"}},
        {"4-up landscape sheet, binding 4", 2, false, 2, 1, 4, 0, 0,
         {"SetPageOrigin PageOrigin=0,2281", "SetPageRotation PageAngle=90"}},
        {"4-up landscape sheet, left binding", 2, false, 2, 1, 0, 0, 0,
         {"SetPageOrigin PageOrigin=3267,0", "SetPageRotation PageAngle=-90"}},
        {"2-up landscape sheet, top binding", 1, false, 2, 1, 2, 0, 0,
         {"SetPageOrigin PageOrigin=3226,0", "SetPageRotation PageAngle=-90"}},
        {"2-up landscape sheet, left binding", 1, false, 2, 1, 0, 0, 0,
         {"SetPageOrigin PageOrigin=0,4620", "SetPageRotation PageAngle=90"}},
        {"2-up portrait sheet, left binding", 1, false, 1, 2, 0, 0, 0,
         {"SetPageOrigin PageOrigin=0,3226", "SetPageRotation PageAngle=90"}},
        {"2-up portrait sheet, right binding", 1, false, 1, 2, 1, 0, 0,
         {"SetPageOrigin PageOrigin=4620,0", "SetPageRotation PageAngle=-90"}},
        {"booklet landscape sheet", 0, true, 2, 1, 2, 0, 0,
         {"SetPageOrigin PageOrigin=0,4620", "SetPageRotation PageAngle=90"}},
        {"page turned by 180", 2, false, 1, 1, 0, 0, 1,
         {"SetPageOrigin PageOrigin=2281,3267", "SetPageRotation PageAngle=180"}},
        {"turned by 90 and 180", 2, false, 1, 2, 0, 1, 0,
         {"SetPageOrigin PageOrigin=0,3267", "SetPageRotation PageAngle=90", "SetPageOrigin PageOrigin=3267,2281",
          "SetPageRotation PageAngle=180"}},
        {"both turned by 180", 2, false, 1, 1, 0, 1, 1, {}},
    };
    model_->BookletPrint = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Nup(c.nup);
        Oem().nDuplex = c.booklet ? 3 : 1;
        Oem().bRotate180 = c.sheetRotate180;
        Sheet(c.sheet);
        PlaceNupCell(pdev, 0);
        TakeOps();
        Oem().nOrientation = (BYTE)c.page;
        Oem().nBinding = c.binding;
        Oem().bRotate180 = c.rotate180;
        PlaceNupCell(pdev, 1);
        Ops ops = TakeOps();
        // Default CTM, unit scale and the cell's origin come first; the grid scale follows.
        ASSERT_GT(ops.size(), 3 + c.turn.size());
        EXPECT_EQ(c.turn, Ops(ops.begin() + 3, ops.begin() + 3 + c.turn.size()));
        EXPECT_EQ(0u, ops[3 + c.turn.size()].rfind("SetPageScale", 0));
    }
}

// Binding of 10 mm on the front and 5 mm on the back side at 600 dpi: (600 * 10 * 10 + 253) /
// 254 = 237 dots and 119 dots, the back side bound on the opposite edge.
TEST_F(SheetLayoutTest, BindingShiftOnFrontAndBack)
{
    const struct {
        const char *name;
        BYTE binding;
        BOOL bindingEdge;   // the model maps positions
        DWORD sides;
        INT32 dx, dy;
    } cases[] = {
        {"left, front", 0, FALSE, 0, 237, 0},     {"left, back", 0, FALSE, 1, -119, 0},
        {"right, front", 1, FALSE, 2, -237, 0},   {"right, back", 16, FALSE, 3, 119, 0},
        {"top, front", 2, FALSE, 0, 0, 237},      {"top, back", 17, FALSE, 1, 0, -119},
        {"bottom, front", 3, FALSE, 0, 0, -237},  {"bottom, back", 7, FALSE, 1, 0, 119},
        {"automatic: left", 14, FALSE, 0, 237, 0}, {"no shift", 9, FALSE, 0, 0, 0},
        {"top printed left", 2, TRUE, 0, 237, 0},
    };
    Paper(9)->bLongEdgeBinding = 0;
    Oem().bBinding = 1;
    Oem().nBindingUp = 10;
    Oem().nBindingDown = 5;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Oem().nBinding = c.binding;
        model_->BindingEdge = c.bindingEdge;
        pdev->job.page.dwSideCount = c.sides;
        SetPageTransform(pdev, 0);
        EXPECT_EQ((Ops{Origin(101 + c.dx, 101 + c.dy), "SetPageScale PageScale=1,1", "SetClipToPage"}), TakeOps());
    }
    Oem().bBinding = 0;
    Oem().nBinding = 0;
    SetPageTransform(pdev, 0);
    EXPECT_EQ(Origin(101, 101), FirstOrigin(TakeOps()));
}

TEST_F(SheetLayoutTest, MapBindingPosition)
{
    const struct {
        BOOL bindingEdge;
        INT orientation;
        BOOL notRotated;
        INT code, want;
    } cases[] = {
        {TRUE, 1, TRUE, 2, 0},  {TRUE, 1, FALSE, 2, 1}, {TRUE, 1, TRUE, 3, 1},  {TRUE, 1, TRUE, 4, 7},
        {TRUE, 1, FALSE, 5, 7}, {TRUE, 2, TRUE, 0, 2},  {TRUE, 2, FALSE, 1, 2}, {TRUE, 2, TRUE, 6, 5},
        {TRUE, 2, FALSE, 7, 5}, {TRUE, 1, TRUE, 0, 0},  {TRUE, 2, TRUE, 2, 2},  {FALSE, 1, TRUE, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.notRotated << " " << c.code);
        model_->BindingEdge = c.bindingEdge;
        EXPECT_EQ(c.want, MapBindingPosition(c.orientation, c.notRotated, c.code));
    }
}

// Later cells of an N-up sheet keep the binding of its first page; the settings are left as
// they were.
TEST_F(SheetLayoutTest, LaterCellsTakeTheSheetsBinding)
{
    Nup(2);
    Sheet(1);
    Oem().bBinding = 1;
    Oem().nBinding = 0;
    Oem().nBindingUp = 10;
    PlaceNupCell(pdev, 0);
    EXPECT_EQ(Origin(101 + 49 + 237, 101 + 70), FirstOrigin(TakeOps()));
    Oem().bBinding = 0;
    Oem().nBinding = 1;
    PlaceNupCell(pdev, 1);
    EXPECT_EQ(Origin(2480 + 49 + 237, 101 + 70), FirstOrigin(TakeOps()));
    EXPECT_EQ(0, V(Oem().bBinding));
    EXPECT_EQ(1, V(Oem().nBinding));
    // The next sheet starts with the page's own binding.
    PlaceNupCell(pdev, 4);
    EXPECT_EQ(Origin(101 + 49, 101 + 70), FirstOrigin(TakeOps()));
}

// Image shift: 2 mm across and 1 mm along (48 and 24 dots), each side with its own values;
// a direction flag of 0 shifts the other way.
TEST_F(SheetLayoutTest, ImageShiftOnFrontAndBack)
{
    OEMDEV &o = Oem();
    o.bImgShift = 1;
    ImageShiftSide front = {}, back = {};
    front.byHShift = 1;
    front.nX = 20;
    front.nY = 10;
    back.byVShift = 1;
    back.nX = 10;
    back.nY = 20;
    o.ImgShiftFronSide = front;
    o.ImgShiftBackSide = back;
    INT32 x = -1, y = -1;
    EXPECT_TRUE(CalcImageShift(pdev, &x, &y));
    EXPECT_EQ(48, x);
    EXPECT_EQ(-24, y);
    pdev->job.page.dwSideCount = 1;
    EXPECT_TRUE(CalcImageShift(pdev, &x, &y));
    EXPECT_EQ(-24, x);
    EXPECT_EQ(48, y);
    // Added to the page origin with the binding shift.
    o.bBinding = 1;
    o.nBindingDown = 5;
    SetPageTransform(pdev, 0);
    EXPECT_EQ(Origin(101 - 24 - 119, 101 + 48), FirstOrigin(TakeOps()));
    // A model that shifts images itself gets no shift from the driver.
    model_->ImageShiftPrint = 0;
    EXPECT_TRUE(CalcImageShift(pdev, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
}

// Shrink mode: a 20 mm binding shrinks A4 (printable 2014 x 2884 in 0.1 mm) and moves it by
// the binding width on the front side, centred along the other axis.
TEST_F(SheetLayoutTest, BindingShrink)
{
    OEMDEV &o = Oem();
    EXPECT_EQ(1000000, CalcBindingShrinkScale(pdev));
    o.bBinding = 1;
    o.nBindingMode = 1;
    o.nBindingUp = 20;
    o.nBindingDown = 20;
    o.nBinding = 0;
    EXPECT_EQ(900695, CalcBindingShrinkScale(pdev));   // ((2014 - 200) * 10^6 + 1007) / 2014
    SetPageTransform(pdev, 0);
    EXPECT_EQ((Ops{Origin(101 + 473, 101 + 341), "SetPageScale PageScale=1,1", "SetPageScale PageScale=0.900695,0.900695",
                   "SetClipToPage"}),
              TakeOps());
    pdev->job.page.dwSideCount = 1;
    INT32 x = -1, y = -1;
    EXPECT_TRUE(CalcBindingShift(pdev, &x, &y));
    EXPECT_EQ(0, x);
    EXPECT_EQ(341, y);
    o.nBinding = 2;
    EXPECT_EQ(930652, CalcBindingShrinkScale(pdev));   // the length shrinks
    EXPECT_TRUE(CalcBindingShrinkOffsets(pdev, &x, &y));
    EXPECT_EQ(167, x);
    EXPECT_EQ(0, y);
    o.nBinding = 9;
    EXPECT_EQ(1000000, CalcBindingShrinkScale(pdev));
    // A paper without printable width has nothing to shrink.
    o.nBinding = 0;
    o.rcMargin.left = 1050;
    o.rcMargin.right = 1050;
    EXPECT_EQ(1000000, CalcBindingShrinkScale(pdev));
}

TEST_F(SheetLayoutTest, FitScalePercent)
{
    OEMDEV &o = Oem();
    EXPECT_EQ(100, CalcFitScalePercent(pdev));   // no N-up
    Nup(1);
    EXPECT_EQ(100, CalcFitScalePercent(pdev));   // output as the paper
    // A3 pages on A4: (2014 * 1000 / 2884 + 5) / 10 = 70 and (2884 * 1000 / 4114 + 5) / 10 = 70.
    SetPaper(pdev->dmBlock, Paper(8), 8, 600);
    o.nOutPaperSize = 9;
    EXPECT_EQ(70, CalcFitScalePercent(pdev));
    // The cell's zoom is the job's scale against that fit: 100 * 100 / 70 = 142 %.
    Sheet(2);
    PlaceNupCell(pdev, 0);
    Ops ops = TakeOps();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ("SetPageScale PageScale=1.42,1.42", ops[2]);
    // A small user paper onto A3 would be 561 %: out of range.
    o.nPaperSize = 256;
    o.sizInUserDefPaperMM.cx = 600;
    o.sizInUserDefPaperMM.cy = 800;
    o.nOutPaperSize = 8;
    EXPECT_EQ(100, CalcFitScalePercent(pdev));
    // A user paper without printable area has no ratio.
    o.sizInUserDefPaperMM.cx = 86;
    EXPECT_EQ(100, CalcFitScalePercent(pdev));
}

TEST_F(SheetLayoutTest, PaperSizeAndMargins)
{
    OEMDEV &o = Oem();
    o.sizInUserDefPaperMM.cx = 1000;
    o.sizInUserDefPaperMM.cy = 1500;
    o.sizServerPaper.cx = 1200;
    o.sizServerPaper.cy = 1800;
    const struct {
        INT32 code;
        BOOL found;
        INT32 width, length;
    } cases[] = {{256, TRUE, 1000, 1500}, {515, TRUE, 1200, 1800}, {0x1003, TRUE, 1200, 1800},
                 {9, TRUE, 2100, 2970},   {999, FALSE, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        INT32 w = -1, l = -1, m[4] = {-1, -1, -1, -1};
        EXPECT_EQ(c.found, GetPaperSizeAndMargins(pdev, c.code, &w, &l, m));
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.length, l);
        for (INT32 v : m)
            EXPECT_EQ(43, v);   // the paper's own, or 101 default dots: (101 * 2540 / 600 + 9) / 10
    }
    // Without a resolution the default margins cannot be turned back into 0.1 mm.
    o.nResoH = 0;
    INT32 m[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(GetPaperSizeAndMargins(pdev, 999, NULL, NULL, m));
    for (INT32 v : m)
        EXPECT_EQ(0, v);
}

// A single page: origin at its margins on its own paper, zoom or fit scale, centred on another
// output paper.
TEST_F(SheetLayoutTest, SinglePageTransform)
{
    OEMDEV &o = Oem();
    SetPageTransform(pdev, 0);
    EXPECT_EQ((Ops{Origin(101, 101), "SetPageScale PageScale=1,1", "SetClipToPage"}), TakeOps());
    o.nScale = 80;
    SetPageTransform(pdev, 0);
    EXPECT_EQ("SetPageScale PageScale=0.8,0.8", TakeOps()[1]);
    // A4 centred on A3: f = min(6814 * 10000 / 4758, 9719 * 10000 / 6814) = 14263 (1/10000).
    o.nOutPaperSize = 8;
    INT32 x, y, w, l;
    CalcCenteredPlacement(pdev, &x, &y, &w, &l);
    EXPECT_EQ(115, x);
    EXPECT_EQ(102, y);
    EXPECT_EQ(6786, w);
    EXPECT_EQ(9718, l);
    o.bScaleAuto = 1;
    EXPECT_EQ(1426300, CalcAutoFitScale(pdev, &x, &y));
    EXPECT_EQ(1426300, x);
    SetPageTransform(pdev, 0);
    Ops ops = TakeOps();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(Origin(115, 102), ops[0]);
    EXPECT_EQ("SetPageScale PageScale=1.4263,1.4263", ops[1]);
    // Under combination the page keeps its margins as its origin.
    o.bLayout = 1;
    EXPECT_TRUE(CalcPageOrigin(pdev, 0));
    EXPECT_EQ(101, V(pdev->job.page.sOriginX));
    EXPECT_EQ(101, V(pdev->job.page.sOriginY));
    // Posters clip their tiles themselves.
    o.bLayout = 0;
    o.bScaleAuto = 0;
    o.nOutPaperSize = 357;
    Nup(7);
    SetPageTransform(pdev, 0);
    EXPECT_EQ((Ops{Origin(101, 101), "SetPageScale PageScale=0.8,0.8"}), TakeOps());
}

TEST_F(SheetLayoutTest, CellBorders)
{
    Nup(2);
    Sheet(1);
    const Ops paint = {"SetPageDefaultCTM",          "SetPageOrigin PageOrigin=101,101", "SetPageScale PageScale=1,1",
                       "SetColorSpace ColorSpace=2", "SetBrushSource NullBrush=0",       "SetPaintTxMode TxMode=0",
                       "SetSourceTxMode TxMode=0",   "SetROP ROP3=240",                  "SetClipToPage",
                       "SetFillMode FillMode=1",     "SetLineDash SolidLine=0",          "SetPenWidth PenWidth=2",
                       "SetPenSource RGBColor=<00 00 00>"};
    PlaceNupCell(pdev, 0);
    PlaceNupCell(pdev, 1);
    TakeOps();
    EXPECT_TRUE(DrawCellBorder(pdev, 2));
    Ops want = paint;
    want.push_back("Rectangle BoundingBox=2379,0,4758,3407");
    EXPECT_EQ(want, TakeOps());

    // Lines between cells only: cell 1 (top right) has a left and a bottom neighbour.
    Oem().bPageBorder = 2;
    pdev->gsCache.bPaintTxPending = pdev->gsCache.bSourceTxPending = 0;
    EXPECT_TRUE(DrawCellBorder(pdev, 2));
    Ops lines = TakeOps();
    want = {"SetCursor Point=2379,0", "LinePath EndPoint=2379,3407", "SetCursor Point=2379,3407",
            "LinePath EndPoint=4758,3407", "PaintPath"};
    ASSERT_GE(lines.size(), want.size());
    EXPECT_EQ(want, Ops(lines.end() - want.size(), lines.end()));

    // The middle cell of 9-up has neighbours on all four edges.
    Nup(4);
    PlaceNupCell(pdev, 4);
    TakeOps();
    EXPECT_TRUE(DrawCellBorder(pdev, 5));
    lines = TakeOps();
    want = {"SetCursor Point=1586,2271", "LinePath EndPoint=1586,4542", "SetCursor Point=3172,2271",
            "LinePath EndPoint=3172,4542", "SetCursor Point=1586,2271", "LinePath EndPoint=3172,2271",
            "SetCursor Point=1586,4542", "LinePath EndPoint=3172,4542", "PaintPath"};
    ASSERT_GE(lines.size(), want.size());
    EXPECT_EQ(want, Ops(lines.end() - want.size(), lines.end()));
    Nup(2);

    // Gray mode; after the sheet ended no order is in force: the cells follow in turn.
    Oem().nColorMode = 1;
    Oem().bPageBorder = 0;
    Oem().nPageLayout = 5;
    PlaceNupCell(pdev, 1);
    EndPagePlacement(pdev);
    EXPECT_EQ(0u, V(pdev->job.dwPageOpen));
    TakeOps();
    EXPECT_TRUE(DrawCellBorder(pdev, 3));
    Ops gray = TakeOps();
    EXPECT_EQ("SetColorSpace ColorSpace=1", gray[3]);
    EXPECT_EQ("SetPenSource GrayLevel=0", gray[gray.size() - 2]);
    EXPECT_EQ("Rectangle BoundingBox=0,3407,2379,6814", gray.back());
    // No page placed yet: nothing to frame.
    EXPECT_TRUE(DrawCellBorder(pdev, 0));
    EXPECT_TRUE(TakeOps().empty());
}

// The output paper's area: the document paper when output "as the paper", else the output
// paper's; a paper the output list lacks goes out on the model's default paper.
TEST_F(SheetLayoutTest, PaperAreaDots)
{
    for (INT orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        PageGeometry want, got;
        ComputePageGeometry(&want, NULL, &pdev->dmBlock, orientation);
        CalcPaperAreaDots(&got, &pdev->dmBlock, orientation);
        EXPECT_EQ(0, memcmp(&want, &got, sizeof got));
        DevModeWorkBlock a3 = {};
        SetPaper(a3, Paper(8), 8, 600);
        ComputePageGeometry(&want, NULL, &a3, orientation);
        Oem().nOutPaperSize = 8;
        CalcPaperAreaDots(&got, &pdev->dmBlock, orientation);
        EXPECT_EQ(0, memcmp(&want, &got, sizeof got));
        Oem().nOutPaperSize = 357;
    }
    SHORT saved = DefaultInPaperCode;
    DefaultInPaperCode = 9;
    Oem().nPaperSize = 999;
    PageGeometry got;
    CalcPaperAreaDots(&got, &pdev->dmBlock, 1);
    EXPECT_EQ(9, V(Oem().nOutPaperSize));
    EXPECT_EQ(4960, got.nPageWidthDots);
    DefaultInPaperCode = saved;
}

// Settings without a usable paper give no scale to divide by: the grid stays unscaled instead
// of dividing by zero.
TEST_F(SheetLayoutTest, GridWithoutPaper)
{
    Nup(2);
    Oem().nPaperSize = 999;
    Oem().sizPaper.cx = Oem().sizPaper.cy = 0;
    Oem().nOutPaperSize = 358;
    Sheet(1);
    EXPECT_TRUE(PlaceNupCell(pdev, 0));
    EXPECT_EQ(1000000, V(pdev->job.nScaleX));
    EXPECT_EQ(0u, pdev->sink.dwError);
}

}  // namespace
