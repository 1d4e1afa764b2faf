// Booklet imposition: which pages share a sheet and side, for both binding orders, with the
// blank pages that fill the last sheet.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "job/booklet_order.h"

namespace {

// Imposed pages as "front|back" sheets, blank pages as "-".
std::string Sheets(const PageRecord* p, DWORD n)
{
    std::string s;
    for (DWORD i = 0; i < n; i++) {
        if (i)
            s += i % 4 == 0 ? " / " : i % 2 == 0 ? " | " : ",";
        s += p[i].nKind ? std::to_string(p[i].nKind) : "-";
    }
    return s;
}

}  // namespace

TEST(BookletOrder, SheetsFromATable)
{
    struct Case
    {
        DWORD pages;
        BYTE order;
        const char* sheets;
    } cases[] = {
        {8, 1, "8,1 | 2,7 / 6,3 | 4,5"},
        {8, 3, "8,1 | 2,7 / 6,3 | 4,5"},
        {8, 2, "1,8 | 7,2 / 3,6 | 5,4"},
        {8, 4, "1,8 | 7,2 / 3,6 | 5,4"},
        // Five pages: three blank pages fill the second sheet.
        {5, 1, "-,1 | 2,- / -,3 | 4,5"},
        {5, 2, "1,- | -,2 / 3,- | 5,4"},
        {1, 1, "-,1 | -,-"},
        {4, 1, "4,1 | 2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, order " << (int)c.order);
        PageRecord pages[8];
        memset(pages, 0, sizeof pages);
        for (DWORD i = 0; i < c.pages; i++) {
            pages[i].nKind = (INT32)i + 1;
            pages[i].settings.nOrientation = (BYTE)(i + 1);
        }
        DWORD n = 0;
        PageRecord* p = ImposeBookletPages(pages, c.pages, c.order, &n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(n % 4, 0u);
        EXPECT_EQ(Sheets(p, n), c.sheets);
        // Blank pages carry the last page's settings and no bytes.
        for (DWORD i = 0; i < n; i++) {
            if (p[i].nKind != 0)
                continue;
            EXPECT_TRUE(p[i].pBuffer == NULL && p[i].cbLength == 0 && p[i].settings.nOrientation == c.pages);
        }
        GlobalFree((HGLOBAL)p);
    }
}

TEST(BookletOrder, RefusesCountsThatAreNotWholeSheets)
{
    PageRecord pages[6];
    memset(pages, 0, sizeof pages);
    EXPECT_EQ(OrderBookletPages(pages, 6, 1), 0u);
    EXPECT_EQ(OrderBookletPages(pages, 0, 1), 0u);
    DWORD n = 9;
    EXPECT_EQ(ImposeBookletPages(pages, 0, 1, &n), nullptr);
    EXPECT_EQ(n, 0u);
}
