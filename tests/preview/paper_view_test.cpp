// The paper view's draw list: which pictures the sheet, contents, page numbers and finishing marks
// take for a setting, where they land, the watermark's cells, font and colour, and the captions.
// Picture sizes come from the image library's own table, so every id drawn must exist there.
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>
#include "image_table.h"
#include "paper_size_list.h"
#include "paper_view_logic.h"
#include "test_support.h"

namespace {

const std::map<int, resimg::ImageSpec> &Library()
{
    static std::map<int, resimg::ImageSpec> table = [] {
        std::map<int, resimg::ImageSpec> t;
        for (const auto &s : resimg::BuildImageTable())
            if (s.kind == resimg::Kind::Bitmap)
                t[s.id] = s;
        return t;
    }();
    return table;
}

BOOL LibrarySize(void *, UINT id, SIZE *size)
{
    auto it = Library().find((int)id);
    if (it == Library().end())
        return FALSE;
    size->cx = it->second.width;
    size->cy = it->second.height;
    return TRUE;
}

std::string Utf8(const WCHAR *text) { return U8(text); }

struct View {
    PaperDrawList list;
    PaperViewRects rects;
    std::vector<UINT> ids() const
    {
        std::vector<UINT> out;
        for (int i = 0; i < list.count; i++)
            out.push_back(list.marks[i].image);
        return out;
    }
    const PaperMark *find(UINT id) const
    {
        for (int i = 0; i < list.count; i++)
            if (list.marks[i].image == id)
                return &list.marks[i];
        return nullptr;
    }
};

class PaperViewTest : public ::testing::Test {
protected:
    OEMDEV oem = {};
    ModelInfo model = {};
    RECT inner = {2, 2, 298, 248};
    RECT captions_ = {};

    void SetUp() override
    {
        oem.nOrientation = 1;
        oem.bScaleAuto = 1;
        oem.nCopies = 1;
    }
    PaperViewSource Source()
    {
        PaperViewSource src = {};
        src.settings = &oem;
        src.working = &oem;
        src.model = &model;
        src.imageSize = LibrarySize;
        src.captions = captions_;
        return src;
    }
    // Every step in the paint's order except the watermark and captions.
    View Paint()
    {
        View v;
        memset(&v, 0, sizeof v);
        PaperViewSource src = Source();
        AddPaperTiles(&src, &inner, &v.list);
        AddPaperSheet(&src, &inner, &v.list, &v.rects);
        AddPaperContents(&src, &v.rects, &v.list);
        AddOverlayMark(&src, &v.rects, &v.list);
        AddNupBorders(&src, &v.rects, &v.list);
        AddPageNumbers(&src, &v.rects, &v.list);
        AddBookletCenterMark(&src, &v.rects, &v.list);
        AddBindingMarks(&src, &v.rects, &v.list);
        AddPunchMarks(&src, &v.rects, &v.list);
        AddStapleMarks(&src, &v.rects, &v.list);
        AddDuplexSideMarks(&src, &v.rects, &v.list);
        AddFinishedSheetMarks(&src, &v.rects, &v.list);
        EXPECT_EQ(v.list.lost, 0);
        for (int i = 0; i < v.list.count; i++) {
            const PaperMark &m = v.list.marks[i];
            EXPECT_TRUE(Library().count((int)m.image)) << "image " << m.image;
            if (m.mask) {
                auto it = Library().find((int)m.mask);
                EXPECT_TRUE(it != Library().end()) << "mask " << m.mask;
                if (it == Library().end())
                    continue;
                EXPECT_EQ(it->second.role, resimg::Role::Mask) << "mask " << m.mask;
                EXPECT_EQ(it->second.maskOf, (int)m.image) << "mask " << m.mask;
            }
        }
        return v;
    }
    // The page-number pictures of a paint, in drawing order.
    std::vector<UINT> Numbers()
    {
        View v = Paint();
        std::vector<UINT> out;
        for (UINT id : v.ids())
            if ((id >= 307 && id <= 326) || (id >= 491 && id <= 528))
                out.push_back(id);
        return out;
    }
    void Nup(int value) { oem.bNup = 1, oem.nNup = (BYTE)value; }
};

TEST_F(PaperViewTest, SheetByOrientationNupCombinationPosterAndAdhesiveBinding)
{
    Nup(1);   // 2-up on a portrait orientation lies landscape
    View v = Paint();
    ASSERT_TRUE(v.find(215));
    EXPECT_EQ(v.find(215)->mask, 216u);
    EXPECT_TRUE(v.rects.landscape);
    // The sheet is centred below the caption's 27 pixels; the paper leaves the 4-pixel insets.
    EXPECT_EQ(v.find(215)->x, 2 + (296 + 4 - 128) / 2);
    EXPECT_EQ(v.find(215)->y, 2 + 27 + (246 + 4 - 96 - 27) / 2);
    EXPECT_EQ(v.rects.paper.right - v.rects.paper.left, 124);

    oem.bLayout = 1;   // the same with a combination: portrait
    v = Paint();
    EXPECT_TRUE(v.find(213));
    EXPECT_FALSE(v.rects.landscape);

    oem = {};
    oem.nOrientation = 2;
    oem.bNup = 1, oem.nNup = 8, oem.nPosterMarginLine = 1;
    v = Paint();
    ASSERT_TRUE(v.find(532));
    EXPECT_EQ(v.find(532)->mask, 531u);

    oem = {};
    oem.nOrientation = 2, oem.bMusenToji = 1, oem.nBinding = 9;
    v = Paint();
    for (UINT id : {213u, 215u, 9968u, 9972u, 9974u})
        EXPECT_FALSE(v.find(id)) << id;
    EXPECT_TRUE(v.rects.landscape);
    EXPECT_FALSE(v.rects.sheetDrawn);
    oem.nBinding = 15;
    EXPECT_TRUE(Paint().find(9968));

    // Two colours: the chosen indicator left of the sheet, halfway down below the caption.
    oem = {};
    oem.nOrientation = 1, oem.nColorMode = 2, oem.nSelectTwoColors = 1;
    v = Paint();
    ASSERT_TRUE(v.find(9964));
    EXPECT_EQ(v.find(9964)->x, 15);
    EXPECT_EQ(v.find(9964)->y, 2 + 27 + (246 + 4 - 27) / 2);
}

TEST_F(PaperViewTest, PlainPageNumbersFollowThePageLayout)
{
    Nup(2);
    oem.nPageLayout = 6;
    EXPECT_EQ(Numbers(), (std::vector<UINT>{309, 307, 313, 311}));   // 2, 1, 4, 3
    oem.nPageLayout = 2;
    EXPECT_TRUE(Numbers().empty());
    Nup(5);
    oem.nPageLayout = 7;
    EXPECT_EQ(Numbers(), (std::vector<UINT>{323, 307, 325, 313}));   // 13, 1, 16, 4
    // 2-up side by side: layout 1 and 3 reverse the pair.
    Nup(1);
    oem.nPageLayout = 3;
    EXPECT_EQ(Numbers(), (std::vector<UINT>{309, 307}));
    // One page: a single 1 sitting one pixel above the bottom of the cells.
    oem.bNup = 0;
    View v = Paint();
    ASSERT_TRUE(v.find(307));
    EXPECT_EQ(v.find(307)->y + 12, v.rects.cells.bottom - 1);
}

TEST_F(PaperViewTest, CombinationHalvesNumberByClassAndOnlyWhereTheyApply)
{
    oem.bLayout = 1;
    oem.nOrientation = 2;   // with a combination the sheet stands portrait
    const struct {
        int mode;
        std::vector<UINT> numbers;
    } cases[] = {
        {0, {307, 309}},         // 1 and the next sheet's 1
        {1, {307, 307}},         // 1 and 1
        {2, {307}},              // does not apply on a portrait sheet: plain
        {4, {509, 307}},         // first half upside down
        {5, {307, 509}},         // second half upside down
    };
    for (const auto &c : cases) {
        oem.nLayoutMode = (BYTE)c.mode;
        EXPECT_EQ(Numbers(), c.numbers) << "mode " << c.mode;
    }
    // 2-up halves on a portrait sheet (2-up on orientation 1, turned by the combination): layout
    // 0 straight, 1 reversed.
    Nup(1);
    oem.nOrientation = 1;
    oem.nLayoutMode = 0;
    oem.nPageLayout = 1;
    EXPECT_EQ(Numbers(), (std::vector<UINT>{309, 307, 313, 311}));   // 2, 1 | 4, 3
    oem.nLayoutMode = 4;
    oem.nPageLayout = 0;
    EXPECT_EQ(Numbers(), (std::vector<UINT>{511, 509, 307, 309}));   // 2r, 1r | 1, 2
}

TEST_F(PaperViewTest, BookletNumbersSitInCellCornersOrFallBackToPlain)
{
    oem.nDuplex = 3;
    Nup(4);
    oem.nPageLayout = 4;
    View v = Paint();
    std::vector<const PaperMark *> marks;
    for (int i = 0; i < v.list.count; i++)
        if (v.list.marks[i].image == 307 || v.list.marks[i].image == 311 || v.list.marks[i].image == 319 ||
            v.list.marks[i].image == 321)
            marks.push_back(&v.list.marks[i]);
    ASSERT_EQ(marks.size(), 8u);   // 1, 3, 7, 9 in each half
    const RECT &c = v.rects.cells;
    int mid = c.left + (c.right - c.left) / 2;
    EXPECT_EQ(marks[0]->x, c.left + 1);
    EXPECT_EQ(marks[0]->y, c.top + 1);
    EXPECT_EQ(marks[3]->x + 16, mid - 1 - 1);       // bottom-right of the first half
    EXPECT_EQ(marks[3]->y + 12, c.bottom - 1);
    EXPECT_EQ(marks[4]->x, mid + 1 + 1);             // top-left of the second half

    Nup(1);
    oem.nPageLayout = 5;   // 2-up booklet with layout 5: plain 2-up
    EXPECT_EQ(Numbers(), (std::vector<UINT>{307, 309}));
    oem.nPageLayout = 1;   // covered: each half reversed
    EXPECT_EQ(Numbers().size(), 4u);
}

TEST_F(PaperViewTest, DriverBookletMarks)
{
    model.BookletPrint = 1;
    oem.nDuplex = 3;
    oem.nOrientation = 1;   // a booklet of one page on orientation 1 lies landscape
    oem.nBookletOrder = 2;
    oem.bStaple = 1;
    View v = Paint();
    ASSERT_TRUE(v.rects.landscape);
    const RECT &s = v.rects.sheet, &p = v.rects.paper;
    ASSERT_TRUE(v.find(11014));
    EXPECT_EQ(v.find(11014)->x, s.left + (s.right - s.left) / 2 - 3);
    EXPECT_EQ(v.find(11014)->y, s.top - 2);
    const PaperMark *staple = v.find(10006);
    ASSERT_TRUE(staple);
    EXPECT_EQ(staple->mask, 10007u);
    int cx = p.left + (p.right - p.left) / 2;
    EXPECT_EQ(staple->x + Library().at(10006).width / 2, cx + 5);
    // Finished sheet: row 1 (order 2 landscape), staple only column 1; staple and folding 3.
    EXPECT_TRUE(v.find(11042));
    oem.bFolding = 1;
    v = Paint();
    EXPECT_TRUE(v.find(11046));
    EXPECT_EQ(v.find(11046)->x, 5);
    EXPECT_EQ(v.find(11046)->y, s.top);
    // Captions reaching down beside the sheet's top: the mark goes below them; captions above the
    // mark leave it where it is.
    captions_ = {2, 2, 60, s.top + 3};
    v = Paint();
    EXPECT_EQ(v.find(11046)->x, 5);
    EXPECT_EQ(v.find(11046)->y, s.top + 3);
    captions_ = {2, 2, 60, s.top};
    v = Paint();
    EXPECT_EQ(v.find(11046)->y, s.top);
    captions_ = {};

    // Orientation 2 stands portrait: order 4 marks the left edge's middle and staples below.
    oem.nOrientation = 2, oem.nBookletOrder = 4, oem.bFolding = 0;
    v = Paint();
    ASSERT_FALSE(v.rects.landscape);
    ASSERT_TRUE(v.find(11052));
    EXPECT_EQ(v.find(11052)->x, v.rects.sheet.left - 2);
    EXPECT_EQ(v.find(11052)->y, v.rects.sheet.top + (v.rects.sheet.bottom - v.rects.sheet.top) / 2 - 3);
    EXPECT_TRUE(v.find(11064));
    EXPECT_TRUE(v.find(11056));   // finished sheet row 3, staple column
    EXPECT_FALSE(v.find(11018));   // no overlay mark without the overlay
    oem.bOverlay = 1;
    v = Paint();
    ASSERT_TRUE(v.find(11018));
    int h = v.rects.paper.bottom - v.rects.paper.top;
    EXPECT_EQ(v.find(11018)->y + Library().at(11018).height / 2,
              v.rects.paper.top + h / 2 + 4 - h / 4);   // order 4 moves it up
}

TEST_F(PaperViewTest, PunchAndStapleMarksByBindingPosition)
{
    oem.bPunch = 1, oem.nPunchNum = 6;
    oem.nBinding = 17;
    View v = Paint();
    ASSERT_FALSE(v.rects.landscape);
    ASSERT_TRUE(v.find(10020));
    EXPECT_EQ(v.find(10020)->x, v.rects.paper.left + 1);
    EXPECT_EQ(v.find(10020)->y, v.rects.paper.top + 1);
    oem.nBinding = 15;
    v = Paint();
    for (UINT id = 10008; id <= 10031; id++)
        EXPECT_FALSE(v.find(id)) << id;
    oem.bPunch = 0;

    oem.bStaple = 1, oem.nStapleMode = 4, oem.nBinding = 17;
    oem.nOrientation = 2;   // landscape sheet: top-left
    v = Paint();
    ASSERT_TRUE(v.rects.landscape);
    ASSERT_TRUE(v.find(9992));
    EXPECT_EQ(v.find(9992)->x, v.rects.paper.left + 1);
    oem.nOrientation = 1;   // portrait sheet: top-right
    v = Paint();
    ASSERT_TRUE(v.find(9994));
    EXPECT_EQ(v.find(9994)->x + Library().at(9994).width, v.rects.paper.right - 1);
    EXPECT_EQ(v.find(9994)->y, v.rects.paper.top + 1);

    // A mark without a corner of its own goes to the paper's corner, not the view's.
    oem.nBinding = 5, oem.nStapleMode = 2;
    v = Paint();
    ASSERT_TRUE(v.find(10000));
    EXPECT_EQ(v.find(10000)->x, v.rects.paper.left + 1);
    EXPECT_EQ(v.find(10000)->y, v.rects.paper.top + 1);

    // Centre staple alone on a portrait sheet: the left edge, vertically centred.
    oem.bStaple = 0, oem.bCenterStapleFold = 1;
    v = Paint();
    ASSERT_TRUE(v.find(10002));
    EXPECT_EQ(v.find(10002)->x, v.rects.paper.left + 1);
    int h = v.rects.paper.bottom - v.rects.paper.top - 2;
    EXPECT_EQ(v.find(10002)->y, v.rects.paper.top + 1 + (h - Library().at(10002).height) / 2);
}

TEST_F(PaperViewTest, DuplexSideAndFourPositionBindingMarks)
{
    oem.nDuplex = 2, oem.nBinding = 16, oem.nColorMode = 1;
    View v = Paint();
    ASSERT_TRUE(v.find(11006));
    EXPECT_EQ(v.find(11006)->x, v.rects.paper.left - 2);
    EXPECT_EQ(v.find(11006)->y, v.rects.paper.top - 2);
    oem.nColorMode = 0;
    EXPECT_TRUE(Paint().find(423));
    oem.nBinding = 11;   // portrait: side 6
    v = Paint();
    ASSERT_TRUE(v.find(429));
    EXPECT_EQ(v.find(429)->y, v.rects.paper.bottom - Library().at(429).height + 6);

    model.BindingEdge = 1;
    oem.nDuplex = 1, oem.nBinding = 3, oem.bBinding = 1;
    v = Paint();
    ASSERT_TRUE(v.find(435));
    EXPECT_EQ(v.find(435)->mask, 436u);
    EXPECT_EQ(v.find(435)->x, v.rects.paper.left + 1);
    EXPECT_EQ(v.find(435)->y + Library().at(435).height, v.rects.paper.bottom - 1);
}

TEST_F(PaperViewTest, ValuesOutsideTheTablesDrawNothingOfTheirOwn)
{
    // Each field out of range in turn, and all at once: Paint checks every id against the library.
    OEMDEV base = oem;
    auto wild = [](OEMDEV &o) {
        o.nColorMode = 2, o.nSelectTwoColors = 200, o.bNup = 1, o.nNup = 6, o.nPageLayout = 255, o.bLayout = 1,
        o.nLayoutMode = 250, o.nDuplex = 3, o.nBinding = 200, o.bPunch = 1, o.nPunchNum = 255, o.bStaple = 1,
        o.nStapleMode = 255, o.nBookletOrder = 255, o.nOrientation = 9, o.bOverlay = 1;
    };
    wild(oem);
    model.BookletPrint = 1;
    View v = Paint();
    EXPECT_FALSE(v.rects.sheetDrawn);   // a booklet of another orientation has no sheet
    oem = base;
    oem.nDuplex = 2, oem.nBinding = 99, oem.nColorMode = 7, oem.nSelectTwoColors = 9, oem.nNup = 77, oem.bNup = 1;
    v = Paint();
    for (UINT id : {9956u, 9958u, 9960u, 9962u, 9964u, 9966u})
        EXPECT_FALSE(v.find(id));
    EXPECT_TRUE(v.find(213) || v.find(215));
}

TEST_F(PaperViewTest, WatermarkAngleColourGridAndPosition)
{
    RECT cells = {10, 20, 130, 110};
    PaperWatermarkPlan plan;
    EXPECT_FALSE(BuildWatermarkPlan(&oem, &cells, TRUE, &plan));
    oem.bWmk = 1;
    oem.WmkInfo.nAngle = -45;
    ASSERT_TRUE(BuildWatermarkPlan(&oem, &cells, TRUE, &plan));
    int e = plan.escapement;
    oem.WmkInfo.nAngle = 315;
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_EQ(e, 3150);
    EXPECT_EQ(plan.escapement, 3150);
    oem.WmkInfo.nAngle = 32767;   // any stored angle ends within a turn
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_GE(plan.escapement, 0);
    EXPECT_LE(plan.escapement, 3600);

    oem.WmkInfo.crColor = RGB(255, 0, 0);
    oem.WmkInfo.bBkGrnd = 1;
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_EQ(plan.colour, RGB(252, 125, 125));
    oem.WmkInfo.bBkGrnd = 0, oem.nColorMode = 1;
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_EQ(plan.colour, RGB(76, 76, 76));

    // 6-up on a landscape sheet: 2 rows of 3, 4 points; a booklet halves it into portrait grids.
    oem.bNup = 1, oem.nNup = 3;
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_EQ(plan.count, 6);
    EXPECT_EQ(plan.pointSize, 4);
    EXPECT_EQ(plan.cells[1].left, 50);
    oem.nDuplex = 3;
    BuildWatermarkPlan(&oem, &cells, TRUE, &plan);
    EXPECT_EQ(plan.count, 12);
    EXPECT_EQ(plan.pointSize, 2);
    EXPECT_EQ(plan.cells[0].right - plan.cells[0].left, 30);   // half of 120, two columns

    oem.WmkInfo.nAngle = 0;
    oem.WmkInfo.ptWmkPos.x = 0;
    RECT cell = {0, 0, 90, 60};
    POINT centred = WatermarkTextOrigin(&cell, 0, 20, 5, &oem.WmkInfo);
    oem.WmkInfo.ptWmkPos.x = 50;
    POINT right = WatermarkTextOrigin(&cell, 0, 20, 5, &oem.WmkInfo);
    EXPECT_EQ(right.x - centred.x, 30);
    EXPECT_EQ(centred.x, 45 - 20);   // cos(0.05 degrees) stays 999 per mille
    oem.WmkInfo.ptWmkPos.y = 100;
    EXPECT_EQ(WatermarkTextOrigin(&cell, 0, 20, 5, &oem.WmkInfo).y, centred.y - 20);
}

TEST(PaperViewTexts, FormatScaledDecimal)
{
    const struct {
        int value, scale;
        const char *text;
    } cases[] = {{297, 10, "29.7"}, {210, 10, "21"}, {850, 1000, "0.85"}, {8268, 1000, "8.268"},
                 {827, 100, "8.27"}, {5, 1, "5"}, {1005, 1000, "1.005"}, {7, 0, "7"},
                 {-5, 10, "-0.5"}, {-15, 10, "-1.5"}, {-10, 10, "-1"}, {0, 10, "0"}};
    for (const auto &c : cases) {
        WCHAR buffer[PAPER_DECIMAL_UNITS];
        FormatScaledDecimal(c.value, c.scale, buffer);
        EXPECT_EQ(Utf8(buffer), c.text) << c.value << "/" << c.scale;
    }
}

int FixedWidth(void *, LPCWSTR, int n) { return 7 * n; }
int ZeroWidth(void *, LPCWSTR, int) { return 0; }

TEST(PaperViewTexts, FitTextEllipsisCutsToTheRoomWithoutDividingByZero)
{
    WCHAR out[64];
    FitTextEllipsisWith(FixedWidth, nullptr, L"Letter Extra Long", 17, 119, 70, out, 64);
    EXPECT_EQ(Utf8(out), "Letter ...");   // 7 characters and the dots fit 70 pixels
    FitTextEllipsisWith(FixedWidth, nullptr, L"Letter", 6, 42, 10, out, 64);
    EXPECT_EQ(Utf8(out), "...");
    // A text measured as 0 pixels wide (no font) must not stop the paint.
    FitTextEllipsisWith(ZeroWidth, nullptr, L"Letter", 6, 0, 10, out, 64);
    EXPECT_EQ(Utf8(out), "Letter...");
    FitTextEllipsisWith(FixedWidth, nullptr, L"", 0, 0, 10, out, 64);
    EXPECT_EQ(Utf8(out), "...");
}

class PaperCaptionTest : public ::testing::Test {
protected:
    OEMDEV oem = {};
    ModelInfo model = {};
    alignas(8) SheetWorkArea area = {};
    alignas(8) PaperListEntry list[3] = {};
    alignas(8) PaperSizeEntry papers[2] = {};

    void SetUp() override
    {
        for (auto &e : list)
            e.dwSize = sizeof e;
        list[0].nId = 512;
        lstrcpynW(list[0].szName, L"Poster", PAPER_LIST_NAME_UNITS);
        list[0].nWidth = 2100, list[0].nLength = 2970, list[0].wUnit = 1;
        list[2].dwSize = 0;
        list[1].nId = 9;
        lstrcpynW(list[1].szName, L"A4", PAPER_LIST_NAME_UNITS);
        area.pPaperSizeList = area.pOutPaperSizeList = list;
        area.cPaperSizeList = area.cOutPaperSizeList = 2;
        papers[0].head.dwSize = sizeof(PaperSizeEntry);
        strcpy(papers[0].head.szKeyword, "A4");
        papers[0].head.nId = 9;
        lstrcpynW(papers[0].szName, L"A4 210 x 297 mm", OPTION_NAME_LONG);
        lstrcpynW(papers[0].szName2, L"A4", OPTION_NAME_LONG);
        papers[0].nWidth = 2100, papers[0].nLength = 2970;
        model.PaperSizeList = &papers[0].head;
        model.UserPaperMinWidth = 900, model.UserPaperMaxWidth = 3200;
        model.UserPaperMinLength = 1480, model.UserPaperMaxLength = 4572;
        oem.nCopies = 3;
        oem.nOutPaperSize = 356;
    }
    PaperCaptionTexts Captions()
    {
        PaperCaptionTexts t;
        BuildPaperCaptions(&area, &model, &oem, &t);
        return t;
    }
};

TEST_F(PaperCaptionTest, CustomPaperInInchesByFigureTypeAndTheOutputRepeat)
{
    oem.nPaperSize = 512;
    model.PaperFigureMfp = 1;
    PaperCaptionTexts t = Captions();
    EXPECT_EQ(Utf8(t.paper), "Poster (8.268x11.693\")");
    EXPECT_EQ(Utf8(t.output), Utf8(t.paper));   // 356: as the paper
    EXPECT_EQ(Utf8(t.copies), "x3");
    model.PaperFigureMfp = 0;
    EXPECT_EQ(Utf8(Captions().paper), "Poster (8.27x11.69\")");
    // Known 1/1000 mm values take the finer path; at the minimum the inch value rounds up.
    list[0].nWidthMicron = 210000, list[0].nLengthMicron = 297000;
    model.PaperFigureMfp = 1;
    EXPECT_EQ(Utf8(Captions().paper), "Poster (8.268x11.693\")");
    list[0].nWidth = 900, list[0].nWidthMicron = 90000;
    EXPECT_EQ(Utf8(Captions().paper), "Poster (3.544x11.693\")");   // 3.5433 rounded up
    list[0].wUnit = 0;
    EXPECT_EQ(Utf8(Captions().paper), "Poster (90x297mm)");

    oem.nPaperSize = 9;   // a model paper: its short name, no size
    EXPECT_EQ(Utf8(Captions().paper), "A4");
    oem.nOutPaperSize = 777;   // an output paper nobody knows: an empty line
    EXPECT_EQ(Utf8(Captions().output), "");
}

TEST_F(PaperCaptionTest, ExtentsNeedTheSidesList)
{
    INT32 size[2] = {-1, -1}, margins[4] = {}, micron[2] = {};
    area.pOutPaperSizeList = nullptr;
    EXPECT_FALSE(GetPaperExtentsIn(&area, &model, &oem, 9, TRUE, size, margins, micron));
    EXPECT_EQ(size[0], -1);   // nothing filled
    EXPECT_TRUE(GetPaperExtentsIn(&area, &model, &oem, 9, FALSE, size, margins, micron));
    EXPECT_EQ(size[1], 2970);
    EXPECT_TRUE(GetPaperExtentsIn(&area, &model, &oem, 515, FALSE, size, margins, micron));   // no entry: 1
    EXPECT_EQ(size[0], 0);
    oem.sizInUserDefPaperIN.cx = 8500;
    oem.sizInUserDefPaperMM.cx = 2159;
    EXPECT_TRUE(GetPaperExtentsIn(&area, &model, &oem, 256, FALSE, size, margins, micron));
    EXPECT_EQ(size[0], 2159);
    EXPECT_EQ(micron[0], 215900);
    EXPECT_FALSE(GetPaperExtentsIn(&area, &model, &oem, 70, FALSE, size, margins, micron));
}

}  // namespace
