// Page lists: the parser's results and errors from a table, the overlap and total checks, and
// the normalised texts written back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "page_range.h"
#include "test_support.h"

namespace {

// Ranges as "from-to" pieces for comparison.
std::string Describe(const PageRange* p, DWORD n)
{
    // An empty list gives an empty string without touching p, so a null pointer with a count of
    // zero is fine. A single page prints both ends: page 5 becomes "5-5".
    std::string s;
    for (DWORD i = 0; i < n; i++)
        s += (i ? " " : "") + std::to_string(p[i].dwFrom) + "-" + std::to_string(p[i].dwTo);
    return s;
}

// The page and total limits are shared state that outlives a test. The destructor puts back 9999
// and 9999 as fixed values, not whatever was set before, so a nested Limits would not restore the
// outer one.
struct Limits
{
    Limits(DWORD page, DWORD total) { SetPageRangeLimits(page, total); }
    ~Limits() { SetPageRangeLimits(9999, 9999); }
};

// Takes ownership of a conflict text and frees it after copying. A null pointer becomes "(none)",
// which keeps "no conflict reported" apart from an empty text.
std::string TakeText(LPWSTR p)
{
    std::string s = p ? U8(p) : std::string("(none)");
    if (p)
        GlobalFree((HGLOBAL)p);
    return s;
}

}  // namespace

TEST(PageRange, ParseTable)
{
    struct Case
    {
        const char* text;
        DWORD code;
        const char* ranges;   // on success
    } cases[] = {
        {"", PR_OK, ""},
        {"1-3,5", PR_OK, "1-3 5-5"},
        {"3-1", PR_OK, "1-3"},
        {"1,", PR_OK, "1-1"},
        {"9999", PR_OK, "9999-9999"},
        {"1,,2", PR_EMPTY_PIECE, nullptr},
        {",1", PR_EMPTY_PIECE, nullptr},
        {"1-2-3", PR_SECOND_DASH, nullptr},
        {"1-", PR_EMPTY_NUMBER, nullptr},
        {"-4", PR_EMPTY_NUMBER, nullptr},
        {"01", PR_LEADING_ZERO, nullptr},
        {"0", PR_LEADING_ZERO, nullptr},
        {"1a", PR_BAD_CHARACTER, nullptr},
        {"1 2", PR_BAD_CHARACTER, nullptr},
        {"10000", PR_ABOVE_MAX_PAGE, nullptr},
        {"2-10000", PR_ABOVE_MAX_PAGE, nullptr},
        // Far beyond 32 bits: refused, never wrapped around to a small page.
        {"4294967297", PR_ABOVE_MAX_PAGE, nullptr},
        {"1-99999999999999999999999", PR_ABOVE_MAX_PAGE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both outputs start with junk, so the null and zero expected after a failure show that
        // the parser really wrote them.
        PageRange* p = (PageRange*)1;
        DWORD n = 77;
        EXPECT_EQ(ParsePageList(WP(W(c.text)), 3, 1001, &p, &n), c.code);
        // Rows that fail have a null ranges column, so the loop must move on before the string
        // comparison below.
        if (c.code != PR_OK) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(n, 0u);
            continue;
        }
        EXPECT_EQ(Describe(p, n), c.ranges);
        // The print type and paper source passed in are stamped on the ranges that come back,
        // including both pieces of "1-3,5".
        for (DWORD i = 0; i < n; i++)
            EXPECT_TRUE(p[i].nPrintType == 3 && p[i].nPaperSource == 1001);
        // The caller owns the array and releases it with GlobalFree; the guard allows for an empty
        // list that comes back without one.
        if (p)
            GlobalFree((HGLOBAL)p);
    }
    PageRange* p;
    DWORD n;
    // A null text is a missing argument, unlike the empty text in the table, which parses to zero
    // ranges.
    EXPECT_EQ(ParsePageList(NULL, 0, 0, &p, &n), (DWORD)PR_NO_ARGUMENT);
}

TEST(PageRange, CharacterAndNumberChecks)
{
    EXPECT_EQ(CheckPageChars(L"12", NULL), (DWORD)PR_NO_ARGUMENT);
    EXPECT_EQ(CheckPageChars(L"", L"0123456789"), (DWORD)PR_EMPTY_NUMBER);
    // A comma outside the allowed set is reported as an empty piece, not as a bad character.
    EXPECT_EQ(CheckPageChars(L"1,2", L"0123456789"), (DWORD)PR_EMPTY_PIECE);
    EXPECT_EQ(CheckPageNumber(L"12"), (DWORD)PR_OK);
    EXPECT_EQ(CheckPageNumber(L"012"), (DWORD)PR_LEADING_ZERO);
}

// Neighbours join only when they overlap or touch; a gap keeps them apart.
TEST(PageRange, MergeTable)
{
    // The input ranges are in ascending order of first page. In the third row 2-3 lies inside 1-5,
    // so the end must stay at 5; then 6-9 touches it and the result is 1-9.
    struct Case
    {
        std::vector<PageRange> in;
        const char* out;
    } cases[] = {
        {{{1, 3, 0, 0}, {4, 6, 0, 0}, {8, 8, 0, 0}}, "1-6 8-8"},
        {{{1, 2, 0, 0}, {5, 6, 0, 0}}, "1-2 5-6"},
        {{{1, 5, 0, 0}, {2, 3, 0, 0}, {6, 9, 0, 0}}, "1-9"},
        {{{7, 7, 0, 0}}, "7-7"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.out);
        // The count goes in as the number of ranges and comes back as the number left after
        // merging in place: three ranges become two in the first row.
        DWORD n = (DWORD)c.in.size();
        EXPECT_EQ(MergeRanges(c.in.data(), &n), (DWORD)PR_OK);
        EXPECT_EQ(Describe(c.in.data(), n), c.out);
    }
}

TEST(PageRange, NormalizeTextTable)
{
    // With three ranges the shared pages are joined too: 1-5 and 3-7 share 3-5, 3-7 and 6-8 share
    // 6-7, and these touch, so the conflict reads 3-7. The failing rows expect the buffer
    // unchanged.
    struct Case
    {
        const char* text;
        DWORD maxTotal;
        DWORD code;
        const char* result;     // the buffer afterwards
        const char* conflict;
    } cases[] = {
        {"1-3,4-6,8", 9999, PR_OK, "1-6,8", "(none)"},
        {"8,3-1,5-5", 9999, PR_OK, "1-3,5,8", "(none)"},
        {"1-5,3-7", 9999, PR_OVERLAP, "1-5,3-7", "3-5"},
        {"1-5,3-7,6-8", 9999, PR_OVERLAP, "1-5,3-7,6-8", "3-7"},
        {"1-31", 30, PR_TOO_MANY_PAGES, "1-31", "(none)"},
        {"1-30", 30, PR_OK, "1-30", "(none)"},
        {"", 9999, PR_NO_ARGUMENT, "", "(none)"},
        {"1,,2", 9999, PR_EMPTY_PIECE, "1,,2", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Built inside the loop so that the limits return to 9999 before the next row sets its own
        // total.
        Limits limits(9999, c.maxTotal);
        WCHAR buf[PAGE_LIST_TEXT_CHARS + 1];
        lstrcpynW(buf, WP(W(c.text)), ARRAYSIZE(buf));
        // A junk pointer shows that the function sets the conflict on success and on errors alike;
        // left as it is, TakeText would read from address 1.
        LPWSTR conflict = (LPWSTR)1;
        EXPECT_EQ(NormalizePageRangeText(buf, &conflict), c.code);
        EXPECT_EQ(U8(buf), c.result);
        EXPECT_EQ(TakeText(conflict), c.conflict);
    }
}

// Per-page entries: overlapping pages conflict only when the print types are both set (or both
// unset) and the paper sources are in the same class.
TEST(PageRange, PerPageEntries)
{
    // The pages are the same in each row, 1-5 against 4-7, so 4-5 is the shared part and the
    // outcome depends on the types and sources alone.
    struct Case
    {
        INT32 type1, source1, type2, source2;
        DWORD code;
        const char* conflict;
    } cases[] = {
        {1, 3, 0, 3, PR_OK, "(none)"},
        {1, 3, 2, 4, PR_OVERLAP, "4-5"},
        {0, 3, 0, 4, PR_OVERLAP, "4-5"},
        {1, 1001, 1, 3, PR_OK, "(none)"},
        {1, 1001, 1, 1002, PR_OVERLAP, "4-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type1 << "/" << c.source1 << " " << c.type2 << "/" << c.source2);
        std::vector<PerPageEntry> e(2);
        memset(e.data(), 0, 2 * sizeof(PerPageEntry));
        // A reversed range and two touching pieces, so the success rows also check the rewriting:
        // "5-1" becomes 1-5 and "4-6,7" becomes 4-7.
        lstrcpynW(e[0].szPageNumber, L"5-1", 33);
        lstrcpynW(e[1].szPageNumber, L"4-6,7", 33);
        e[0].nPrintType = c.type1;
        e[0].nPaperSource = c.source1;
        e[1].nPrintType = c.type2;
        e[1].nPaperSource = c.source2;
        LPWSTR conflict = NULL;
        EXPECT_EQ(NormalizePerPageRanges(e.data(), 2, &conflict), c.code);
        EXPECT_EQ(TakeText(conflict), c.conflict);
        if (c.code == PR_OK) {
            EXPECT_EQ(U8(e[0].szPageNumber), "1-5");
            EXPECT_EQ(U8(e[1].szPageNumber), "4-7");
        }
    }
}

TEST(PageRange, PerPageEntryErrors)
{
    PerPageEntry e[2];
    memset(e, 0, sizeof e);
    lstrcpynW(e[0].szPageNumber, L"1-3", 33);
    LPWSTR conflict = NULL;
    // An entry without pages.
    EXPECT_EQ(NormalizePerPageRanges(e, 2, &conflict), (DWORD)PR_NO_ARGUMENT);
    lstrcpynW(e[1].szPageNumber, L"4-", 33);
    EXPECT_EQ(NormalizePerPageRanges(e, 2, &conflict), (DWORD)PR_EMPTY_NUMBER);
    EXPECT_EQ(conflict, nullptr);
    EXPECT_EQ(U8(e[0].szPageNumber), "1-3");

    // A stored field without its terminator is read within its own length.
    PerPageEntry full;
    memset(&full, 0, sizeof full);
    // Fills the 33 units with no terminator: digits at even places, commas at odd ones. The 17
    // digits run 1 to 9 and then 1 to 8, so pages 1 to 8 occur twice and 9 once, which gives the
    // conflict 1-8.
    for (int i = 0; i < 33; i++)
        full.szPageNumber[i] = (i % 2) ? L',' : (WCHAR)(L'1' + (i / 2) % 9);
    full.nPrintType = 0x31313131;   // what follows the field must not be read as text
    EXPECT_EQ(NormalizePerPageRanges(&full, 1, &conflict), (DWORD)PR_OVERLAP);
    EXPECT_EQ(TakeText(conflict), "1-8");
}
