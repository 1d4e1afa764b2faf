// Greying, information icons and their tooltip lines after a constraint check, over the tests'
// rules (greying_rules.zps) in a copied driver directory: the check runs on a sheet record of the
// test, with a dialog the test stands in for (its controls, lists, and what was enabled).
#include <string.h>
#include <plat/platform.h>
#include <string>
#include "check_fixture.h"
#include "rule_eval.h"
#include "stop_icons.h"

namespace {

#define PORTRAIT 1020
#define ZOOM_AUTO 1227
#define ZOOM_MANUAL 1228
#define LANDSCAPE 1023
#define ORIENTATION_MARK 1063
#define NUP_CHECK 1779
#define NUP_ICON 1112
#define STAPLE_CHECK 1026
#define STAPLE_ICON 2197
#define COPIES 1011

class GreyingTest : public CheckFixture {
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        dialog.controls = {ZOOM_AUTO, ZOOM_MANUAL, PORTRAIT, LANDSCAPE, ORIENTATION_MARK, NUP_CHECK, NUP_ICON,
                           STAPLE_CHECK, STAPLE_ICON, COPIES};
    }
    int Run(WORD id) { return DoConstraints(0, Dialog(), NULL, id, -1); }
    std::string Tip(INT32 slot)
    {
        WCHAR text[MESSAGE_SLOT_UNITS];
        GetMessageTableText(MSGTBL_TOOLTIP, slot, text, MESSAGE_SLOT_UNITS);
        return U8(text);
    }
    BOOL Enabled(INT32 id) { return dialog.enabled.count(id) ? dialog.enabled[id] : -1; }
};

// An empty result value greys every button of the radio group; the value Landscape only its
// button. The controls come back with the first check in which no rule holds.
TEST_F(GreyingTest, TheGroupOrTheLandscapeButton)
{
    Oem().bNup = 1;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Enabled(ZOOM_AUTO), FALSE);
    EXPECT_EQ(Enabled(ZOOM_MANUAL), FALSE);
    EXPECT_EQ(Enabled(PORTRAIT), -1);   // only the Landscape rule's button is acted on
    EXPECT_EQ(Enabled(LANDSCAPE), TRUE);

    Oem().bNup = 0;
    Oem().bStaple = 1;
    dialog.enabled.clear();
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Enabled(ZOOM_AUTO), TRUE);
    EXPECT_EQ(Enabled(ZOOM_MANUAL), TRUE);
    EXPECT_EQ(Enabled(PORTRAIT), -1);   // not acted on
    EXPECT_EQ(Enabled(LANDSCAPE), FALSE);
    EXPECT_EQ(Enabled(ORIENTATION_MARK), FALSE);

    Oem().bStaple = 0;
    dialog.enabled.clear();
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Enabled(LANDSCAPE), TRUE);
    EXPECT_EQ(Enabled(ORIENTATION_MARK), TRUE);
    EXPECT_EQ(dialog.focused, 0);
}

// The control that has just changed, disabled by the check, gives the focus to the dialog.
TEST_F(GreyingTest, FocusLeavesADisabledChangedControl)
{
    Oem().bStaple = 1;
    EXPECT_EQ(Run(LANDSCAPE), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Enabled(LANDSCAPE), FALSE);
    EXPECT_EQ(dialog.focused, 1);
    dialog.focused = 0;
    EXPECT_EQ(Run(PORTRAIT), CST_RESULT_ACCEPTED);   // disabled, but not the one that changed
    EXPECT_EQ(dialog.focused, 0);
}

// Two rules with the same tooltip number: the icon shows, the line once under the header.
TEST_F(GreyingTest, TwoRulesOneLineUnderTheHeader)
{
    Oem().bNup = 1;
    Oem().bStaple = 1;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_FALSE(IsStopIconOff(NUP_ICON));
    ASSERT_FALSE(Tip(1).empty());
    ASSERT_FALSE(Tip(12).empty());
    EXPECT_EQ(U8(FindStopIconRow(NUP_ICON)->text), Tip(1) + "\r\n" + Tip(12));
    // Without the rules the icon goes, with its text.
    Oem().bNup = 0;
    Oem().bStaple = 0;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(IsStopIconOff(NUP_ICON));
    EXPECT_EQ(U8(FindStopIconRow(NUP_ICON)->text), "");
}

// More distinct numbers than one check records: every line is shown once, and nothing is written
// past the record (the sanitizer build watches).
TEST_F(GreyingTest, MoreTooltipNumbersThanTheRecordHolds)
{
    Oem().nCopies = 9;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    const StopIconEntry *row = FindStopIconRow(STAPLE_ICON);
    EXPECT_TRUE(row->shown);
    std::string text = U8(row->text);
    size_t lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        lines++;
    EXPECT_EQ(lines, 1u + 24u);   // the header and each rule's line
}

// Icon 1548 beside Paper_Add once the custom paper list holds ten papers.
TEST_F(GreyingTest, Icon1548AtTenCustomPapers)
{
    dialog.controls = {1547, 1548, 1549};
    dialog.listCounts[1547] = 9;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(IsStopIconOff(1548));
    dialog.listCounts[1547] = 10;
    EXPECT_EQ(Run(1549), CST_RESULT_ACCEPTED);
    EXPECT_FALSE(IsStopIconOff(1548));
    EXPECT_EQ(U8(FindStopIconRow(1548)->text), Tip(292));
}

// A rule-disabled control stays disabled when a dialog enables it through the items.
TEST_F(GreyingTest, EnableByConstraintItemRespectsTheRules)
{
    Oem().bStaple = 1;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_FALSE(EnableByConstraintItem(Dialog(), 100, LANDSCAPE, TRUE));
    EXPECT_EQ(Enabled(LANDSCAPE), FALSE);
    EXPECT_TRUE(EnableByConstraintItem(Dialog(), 100, PORTRAIT, TRUE));
    EXPECT_EQ(Enabled(PORTRAIT), TRUE);
    EXPECT_FALSE(EnableByConstraintItem(Dialog(), 100, PORTRAIT, FALSE));
    EXPECT_EQ(Enabled(PORTRAIT), FALSE);
    EXPECT_TRUE(EnableByConstraintItem(Dialog(), 0, 4321, TRUE));   // no item: enabled
}

}  // namespace
