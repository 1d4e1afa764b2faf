// Editing the per-page lists without windows: entries appended, removed and swapped with their
// parallel slots, list names, the tab paper's gap limit and picture rows, and the tab sheet and
// caption geometry the previews draw (with the inputs that must draw nothing).
#include <gtest/gtest.h>
#include <string.h>
#include "per_page_edit.h"
#include "per_page_entry.h"
#include "test_support.h"
#include "user_registry.h"

namespace {

PerPageEntry Numbered(INT32 index)
{
    PerPageEntry e = {};
    e.nIndex = index;
    e.nPrintType = index * 10;
    return e;
}

TEST(PerPageEdit, ListInUseOutsideItsRangeIsListOne)
{
    EXPECT_EQ(PerPageListIndex(1), 0);
    EXPECT_EQ(PerPageListIndex(10), 9);
    for (SHORT bad : {0, 11, -1, 32767})
        EXPECT_EQ(PerPageListIndex(bad), 0) << bad;
    EXPECT_EQ(PerPageEntryLimit(0), 20u);
    EXPECT_EQ(PerPageEntryLimit(64), 64u);
    EXPECT_EQ(PerPageEntryLimit(1000), 256u);
}

TEST(PerPageEdit, AppendRemoveSwap)
{
    InterSheetListRec list = {};
    for (INT32 i = 1; i <= 3; i++) {
        PerPageEntry e = Numbered(i);
        ASSERT_TRUE(AppendPerPageEntry(&list, &e));
    }
    ASSERT_EQ(+list.ISPerPageNum, 3u);
    INT32 positions[3] = {1, 2, 3}, starts[3] = {5, 6, 7};
    ASSERT_TRUE(SwapPerPageEntries(&list, 0, 1, positions, starts));
    EXPECT_EQ(+list.pEntries[0].nPrintType, 20);
    EXPECT_EQ(+list.pEntries[1].nPrintType, 10);
    EXPECT_EQ(positions[0], 2);
    EXPECT_EQ(starts[1], 5);
    EXPECT_FALSE(SwapPerPageEntries(&list, 2, 3, positions, starts));

    // Removing the first entry moves the later ones up and renumbers them.
    list.pEntries[0].nIndex = 1;
    list.pEntries[1].nIndex = 2;
    ASSERT_TRUE(RemovePerPageEntry(&list, 0));
    EXPECT_EQ(+list.ISPerPageNum, 2u);
    EXPECT_EQ(+list.pEntries[0].nPrintType, 10);
    EXPECT_EQ(+list.pEntries[0].nIndex, 1);
    EXPECT_EQ(+list.pEntries[1].nIndex, 2);
    EXPECT_FALSE(RemovePerPageEntry(&list, 2));
    GlobalFree(list.pEntries);
}

TEST(PerPageEdit, ListNames)
{
    InterSheetListRec a = {}, b = {};
    memcpy(a.InterSheetListName, u"Reports", 8 * sizeof(WCHAR));
    memcpy(b.InterSheetListName, u"Memo", 5 * sizeof(WCHAR));
    InterSheetListRec *lists[INTER_SHEET_LISTS] = {&a, nullptr, nullptr, nullptr, &b};
    EXPECT_EQ(CheckPerPageListName(lists, 1, (LPCWSTR)u"Memo"), PPMSG_NAME_TAKEN);
    EXPECT_EQ(CheckPerPageListName(lists, 4, (LPCWSTR)u"Memo"), 0);   // its own name
    EXPECT_EQ(CheckPerPageListName(lists, 1, (LPCWSTR)u"memo"), 0);   // exact comparison
    EXPECT_EQ(CheckPerPageListName(lists, 1, (LPCWSTR)u""), PPMSG_NAME_EMPTY);
}

TEST(PerPageEdit, GapLimitAndPictureRows)
{
    struct {
        INT32 paper, tabs, limit;
    } cases[] = {{1, 12, 17}, {9, 12, 18}, {1, 10, 19}, {9, 15, 15}, {1, 15, 14}, {1, 5, 20}, {9, 9, 20}};
    for (auto &c : cases)
        EXPECT_EQ(GetTabGapLimit(c.paper, c.tabs), c.limit) << c.paper << " " << c.tabs;

    WCHAR rows[TAB_PICTURE_ROWS][TAB_PICTURE_TEXT_UNITS];
    ASSERT_EQ(TabPictureRows(7, rows), 5u);
    const char *seven[] = {"1/7", "2/7", "", "6/7", "7/7"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(U8(rows[i]), seven[i]);
    ASSERT_EQ(TabPictureRows(3, rows), 3u);
    EXPECT_EQ(U8(rows[2]), "3/3");
    EXPECT_EQ(TabPictureRows(0, rows), 0u);
    EXPECT_EQ(TabPictureRows(16, rows), 0u);
}

TabPaperInfo Paper(INT32 tabs)
{
    TabPaperInfo p = {9, {2100, 2970}, 1860, tabs, 34, 34, 10, 0};
    return p;
}

// The scale steps down from 0.9 of the height until the tab with its ends and spaces fits.
TEST(PerPageEdit, TabSheetGeometry)
{
    TabPaperInfo paper = Paper(5);
    RECT rc = {105, 3, 186, 160};
    TabSheetGeometry g;
    ASSERT_TRUE(ComputeTabSheetGeometry(&paper, 12, 2970, &rc, &g));
    EXPECT_EQ(+g.L, 437);
    INT32 H = rc.bottom - rc.top;
    EXPECT_LE(g.A, (INT32)(H * 0.9f));
    EXPECT_LE(g.A + 2 * g.w + 2 * g.D, H);
    EXPECT_EQ(+g.A, 131);
    // The outline: the sheet edge at F, the tab reaching E further right, ends D high.
    EXPECT_EQ(g.pt[0].x, g.pt[1].x);
    EXPECT_EQ(g.pt[4].x - g.pt[0].x, g.E);
    EXPECT_EQ(g.pt[4].y - g.pt[5].y, g.A);
    EXPECT_EQ(g.pt[1].y - g.pt[0].y, g.A + 2 * g.w + 2 * g.D);
    EXPECT_GT(g.t, 0);

    // A short tab is first scaled as one of 378 and then to its own length.
    paper = Paper(15);
    ASSERT_TRUE(ComputeTabSheetGeometry(&paper, 12, 2970, &rc, &g));
    EXPECT_EQ(+g.L, (2970 - 780 - 15 + 1) / 15);
    EXPECT_LE(g.A + 2 * g.w + 2 * g.D, H);
}

TEST(PerPageEdit, TabSheetDrawsNothingForBadInput)
{
    RECT rc = {0, 0, 80, 150}, empty = {10, 10, 10, 10}, flat = {0, 0, 80, 1};
    TabSheetGeometry g;
    struct {
        INT32 tabs, size, length;
        const RECT *rc;
    } cases[] = {{0, 12, 2970, &rc},  {1, 12, 2970, &rc},   {16, 12, 2970, &rc}, {5, 0, 2970, &rc},
                 {5, 12, 0, &rc},     {5, 12, 700, &rc},    {5, 12, 2970, &empty}, {5, 12, 2970, &flat}};
    for (auto &c : cases) {
        TabPaperInfo paper = Paper(c.tabs);
        EXPECT_FALSE(ComputeTabSheetGeometry(&paper, c.size, c.length, c.rc, &g))
            << c.tabs << " " << c.size << " " << c.length;
    }
    TabPaperInfo huge = Paper(5);
    huge.nSpaceAbove = 0x7fffffff;   // no overflow into a positive length
    EXPECT_FALSE(ComputeTabSheetGeometry(&huge, 12, 2970, &rc, &g));
}

TEST(PerPageEdit, CaptionLines)
{
    CaptionLine lines[8];
    DWORD n;
    ASSERT_EQ(SplitCaptionLines((LPCWSTR)u"A\r\n\r\nB", 193, lines, 8, &n), 3u);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(+lines[0].cch, 1);
    EXPECT_EQ(+lines[1].cch, 0);
    EXPECT_EQ(U8(lines[2].text, lines[2].cch), "B");
    ASSERT_EQ(SplitCaptionLines((LPCWSTR)u"A\r\n", 193, lines, 8, &n), 1u);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(SplitCaptionLines((LPCWSTR)u"", 193, lines, 8, &n), 0u);
    EXPECT_EQ(n, 0u);
    // A long line is cut at 64 characters.
    WCHAR longText[100];
    for (int i = 0; i < 99; i++)
        longText[i] = L'x';
    longText[99] = 0;
    ASSERT_EQ(SplitCaptionLines(longText, 100, lines, 8, &n), 1u);
    EXPECT_EQ(+lines[0].cch, CAPTION_LINE_CHARS);
}

TEST(PerPageEdit, CaptionPlacement)
{
    RECT box = {10, 20, 50, 120};
    INT32 m = 0;
    // Centred, two lines of height 8: the first right of the centre, the next one line left.
    CaptionPlacement p = PlaceCaptionLine(0, 1, 1, &box, 5, 2, 8, 0, &m);
    EXPECT_EQ(p.x, 30 + 8);
    EXPECT_EQ(p.y, 70);
    EXPECT_EQ(p.align, (UINT)TA_CENTER);
    p = PlaceCaptionLine(0, 1, 1, &box, 5, 2, 8, 1, &m);
    EXPECT_EQ(p.x, 30);
    // Flipped, at the top: right-aligned at the margin, stacked from the right edge.
    m = 0;
    p = PlaceCaptionLine(1, 2, 0, &box, 5, 2, 8, 0, &m);
    EXPECT_EQ(p.x, 50 - 16);
    EXPECT_EQ(p.y, 25);
    EXPECT_EQ(p.align, (UINT)TA_RIGHT);
    m = 0;
    p = PlaceCaptionLine(0, 2, 2, &box, 5, 2, 8, 0, &m);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 115);
    EXPECT_EQ(p.align, (UINT)TA_RIGHT);
}

}  // namespace
