// The information-icon table and the text routines of hints and tooltips.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "stop_icons.h"
#include "test_support.h"

namespace {

// Checks the global icon table and the routines that build and convert hint and tooltip text. The
// table is walked up to the row whose control id is 0, and its rows must start out not shown and
// without a tooltip. That state is shared between tests, so one that marks an icon as shown has to
// reset the table. The text tests work on local buffers.
TEST(StopIconTable, OneRowPerIconControlWithItsBalloon)
{
    std::set<INT32> ids;
    int rows = 0;
    for (const StopIconEntry *row = StopIconTable; row->iconControlId; row++, rows++) {
        EXPECT_TRUE(ids.insert(row->iconControlId).second) << row->iconControlId;
        EXPECT_EQ(row->maskId, row->imageId + 1) << row->iconControlId;
        EXPECT_FALSE(row->shown);
        EXPECT_EQ(row->tooltip, nullptr);
    }
    EXPECT_EQ(rows, STOP_ICON_ROWS);
    EXPECT_EQ(StopIconTable[STOP_ICON_ROWS].iconControlId, 0);
    // One of each balloon.
    EXPECT_EQ(FindStopIconRow(1548)->imageId, BMP_BALLOON_DOWN);
    EXPECT_EQ(FindStopIconRow(1219)->imageId, BMP_BALLOON_RIGHT);
    EXPECT_EQ(FindStopIconRow(1929)->imageId, BMP_BALLOON_UP);
    EXPECT_EQ(FindStopIconRow(2233)->imageId, BMP_BALLOON_DOWN2);
}

TEST(StopIconTable, AnIconIsOffWithoutARowOrUntilShown)
{
    // Neither id finds a usable row: 1000 is not in the table, and 0 only marks its end.
    EXPECT_TRUE(IsStopIconOff(1000));
    EXPECT_TRUE(IsStopIconOff(0));
    EXPECT_TRUE(IsStopIconOff(1548));
    FindStopIconRow(1548)->shown = 1;
    EXPECT_FALSE(IsStopIconOff(1548));
    // Also puts the shared table back for other tests, which expect no icon to be shown.
    ResetStopIconTable();
    EXPECT_TRUE(IsStopIconOff(1548));
}

TEST(HintText, LinesJoinWithCrLfAndStopAtTheCapacity)
{
    WCHAR buffer[16] = {};
    AppendHintLine(buffer, 16, L"one");
    EXPECT_EQ(U8(buffer), "one");
    AppendHintLine(buffer, 16, L"two");
    EXPECT_EQ(U8(buffer), "one\r\ntwo");
    AppendHintLine(buffer, 16, L"three");
    EXPECT_EQ(U8(buffer), "one\r\ntwo\r\nthree");   // 15 characters: full
    AppendHintLine(buffer, 16, L"four");
    EXPECT_EQ(U8(buffer), "one\r\ntwo\r\nthree");
    // An unterminated buffer ends at capacity - 1; a line longer than the room is cut.
    WCHAR full[8];
    for (WCHAR &c : full)
        c = L'x';
    AppendHintLine(full, 8, L"y");
    EXPECT_EQ(U8(full), "xxxxxxx");
    // Of 8 units, "a" and the line break take 3 and the terminator 1, which leaves room for 4 of
    // the 7 new characters.
    WCHAR cut[8] = {L'a', 0};
    AppendHintLine(cut, 8, L"bcdefgh");
    EXPECT_EQ(U8(cut), "a\r\nbcde");
}

TEST(HintText, EscapedLineBreaksByWhereTheTextIsShown)
{
    // Both results replace the two-character escape with two characters, a space and LF or CR and
    // LF, so the length never changes.
    struct {
        const char *stored, *tooltip, *hint;
    } cases[] = {
        {"a\\nb", "a \nb", "a\r\nb"},
        {"\\n\\n", " \n \n", "\r\n\r\n"},
        {"a\\\\nb", "a\\ \nb", "a\\\r\nb"},   // the walk goes on behind each pair
        {"a\\tb\\", "a\\tb\\", "a\\tb\\"},    // a lone backslash stays
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // Each routine converts in place, so each gets its own copy of the stored text.
        std::u16string tip = W(c.stored), hint = W(c.stored);
        ConvertNewlineEscapes((LPWSTR)tip.data());
        ConvertHintEscapes((LPWSTR)hint.data());
        EXPECT_EQ(U8(WP(tip)), c.tooltip) << c.stored;
        EXPECT_EQ(U8(WP(hint)), c.hint) << c.stored;
    }
    // Passes if the call returns: a null text must be tolerated.
    ConvertNewlineEscapes(NULL);
}

}  // namespace
