// The text-clipping report: the display width of a control, the fit, the lines of each mode and
// the mnemonic marks taken out before measuring.
#include <gtest/gtest.h>
#include <string>
#include "clip_test_report.h"
#include "test_support.h"

namespace {

// The expected widths follow one rule: take both margins from the control width, keep 95 percent
// of the rest, truncate, and lower the result further if fewer than 4 pixels would stay free. For
// {200, 23, 7} that is 170, then 161.5, then 161. The last row has -18 left, and -17 would not
// leave the 4 pixels, so -18 - 4 = -22 comes out; negative widths are not clamped to 0.
TEST(ClipTestReport, DisplayWidthAndFit)
{
    const struct {
        int control, margin, add, display;
    } cases[] = {
        {100, 10, 0, 85},   // 90 available, 85.5 truncated
        {50, 0, 0, 46},     // 47 would leave 3 pixels: at least 4 are kept
        {200, 23, 7, 161},  // a list item with the dialog's own margin
        {4, 0, 0, 0},
        {0, 18, 0, -22},    // nothing fits a control narrower than its margin
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipTestDisplayWidth(c.control, c.margin, c.add), c.display) << c.control;
    const struct {
        int type, margin;
    } margins[] = {{CLIP_PUSH_BUTTON, 10}, {CLIP_STATIC, 0}, {CLIP_CHECK_BOX, 18}, {CLIP_RADIO_BUTTON, 18},
                   {CLIP_MARKED_CONTROL, 18}, {CLIP_COMBO_ITEM, 23}, {CLIP_LIST_ITEM, 23}, {9, 0}};
    for (const auto &m : margins)
        EXPECT_EQ(ClipTestMargin(m.type), m.margin) << m.type;

    WCHAR line[CLIP_TEST_LINE_UNITS];
    // The limit is inclusive: a text of 85 pixels still fits a display width of 85, and 86 is the
    // first to be marked.
    ASSERT_TRUE(FormatClipTestLine(CLIP_PUSH_BUTTON, L"", 100, 85, 10, 0, L"OK", 1, line));
    EXPECT_EQ(U8(line), "Ok      \"OK\"\n");
    ASSERT_TRUE(FormatClipTestLine(CLIP_PUSH_BUTTON, L"", 100, 86, 10, 0, L"OK", 1, line));
    EXPECT_EQ(U8(line), "Check!! \"OK\"\n");
}

// With a control of 50 and no margins the display width is 46, so a text of 40 fits and 60 does
// not. Modes 2 and 4 stay silent about a text that fits, and modes 3 and 4 append the
// measurements. The name "Paper" appears for combo and list items but not for a static control.
TEST(ClipTestReport, LinesByMode)
{
    struct Case {
        DWORD mode;
        int type, textWidth;
        const char *line;   // null: no line
    };
    const Case cases[] = {
        {2, CLIP_STATIC, 40, NULL},
        {2, CLIP_STATIC, 60, "Check!! \"用紙サイズ\"\n"},
        {4, CLIP_STATIC, 40, NULL},
        {4, CLIP_STATIC, 60,
         "Check!! \"用紙サイズ\"        #[DisplayWidth: 46, CharWidth: 60, Ctrl: 50, Mrgn: 0, MrgnAdd: 0]#\n"},
        {3, CLIP_STATIC, 40,
         "Ok      \"用紙サイズ\"        #[DisplayWidth: 46, CharWidth: 40, Ctrl: 50, Mrgn: 0, MrgnAdd: 0]#\n"},
        {1, CLIP_STATIC, 40, "Ok      \"用紙サイズ\"\n"},
        {7, CLIP_STATIC, 60, "Check!! \"用紙サイズ\"\n"},
        {0, CLIP_STATIC, 60, NULL},
        {1, CLIP_COMBO_ITEM, 10, "Ok        Paper -- \"用紙サイズ\"\n"},
        {3, CLIP_LIST_ITEM, 10,
         "Ok        Paper -- \"用紙サイズ\"        #[DisplayWidth: 46, CharWidth: 10, Ctrl: 50, Mrgn: 0, MrgnAdd: 0]#\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.type << " " << c.textWidth);
        WCHAR line[CLIP_TEST_LINE_UNITS];
        BOOL written = FormatClipTestLine(c.type, L"Paper", 50, c.textWidth, 0, 0, WP(W("用紙サイズ")), c.mode, line);
        EXPECT_EQ(written, c.line != NULL);
        // A call that writes no line must still leave an empty string in the buffer, as line has
        // no initial value here.
        EXPECT_EQ(U8(line), c.line ? c.line : "");
    }
    WCHAR banner[CLIP_TEST_BANNER_UNITS];
    FormatClipTestBanner(L"Layout Tab", TRUE, banner);
    EXPECT_EQ(U8(banner), "********** Layout Tab Start  ********************\n");
    FormatClipTestBanner(L"Layout Tab", FALSE, banner);
    EXPECT_EQ(U8(banner), "********** Layout Tab Finish ********************\n");
}

TEST(ClipTestReport, MnemonicMarksAreTakenOut)
{
    // A mark goes and the character after it stays, even if that is another mark. "A&&&B" reads as
    // A, && giving &, then &B giving B. A mark at the very end has nothing after it and just
    // disappears.
    const struct {
        const char *text, *measured;
    } cases[] = {{"&Copies", "Copies"}, {"R&&D", "R&D"}, {"A&&&B", "A&B"}, {"end&", "end"}, {"&&&&", "&&"}, {"", ""}};
    for (const auto &c : cases) {
        std::u16string text = W(c.text);
        // The text is edited in place, which works because removing marks can only shorten it.
        StripMnemonics((LPWSTR)text.data());
        EXPECT_EQ(U8(WP(text)), c.measured) << c.text;
    }
}

}  // namespace
