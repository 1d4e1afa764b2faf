// The Layout page's built-in tables named from the sample description: every kind looked up by
// value, the binding and booklet tables by sheet class and orientation, the combination modes
// each orientation offers.
#include <gtest/gtest.h>
#include <string>
#include "devmode_test_util.h"
#include "layout_tables.h"
#include "option_texts.h"
#include "test_support.h"

namespace {

// Looks up rows and names in the Layout page's built-in tables after they were named from the
// sample description. SetUp loads the option texts first and the table names second, and TearDown
// clears both, because the tables outlive a single test. Most lookups go through Name, which turns
// a kind and a value into text; the remaining tests ask which table or combination mode fits a
// sheet class or orientation.
class LayoutTables : public ::testing::Test {
protected:
    SampleModelScope sample;
    void SetUp() override
    {
        ASSERT_TRUE(sample.model);
        LoadOptionTexts(sample.file.get(), sample.model.get());
        LoadLayoutTableNames(sample.file.get());
    }
    void TearDown() override
    {
        LoadLayoutTableNames(NULL);
        FreeOptionTexts();
    }
    static std::string Name(INT kind, INT32 value)
    {
        WCHAR text[64];
        if (!GetLayoutOptionName(kind, value, text, ARRAYSIZE(text)))
            return "<none>";
        return U8(text);
    }
};

TEST_F(LayoutTables, EveryKindNamesItsValues)
{
    struct Case {
        INT kind;
        INT32 value;
        const char *name;
    } cases[] = {
        {LAYOUT_TABLE_NUP, 2, "4アップ"},
        {LAYOUT_TABLE_NUP, 7, "ポスター 2x2"},
        {LAYOUT_TABLE_NUP, 6, "<none>"},
        {LAYOUT_TABLE_DUPLEX, 3, "小冊子"},
        {LAYOUT_TABLE_DUPLEX, 0, "<none>"},
        {LAYOUT_TABLE_BOOKLET_PORTRAIT, 2, "右開き"},
        {LAYOUT_TABLE_BOOKLET_PORTRAIT, 3, "<none>"},
        {LAYOUT_TABLE_BOOKLET_LANDSCAPE, 4, "下開き"},
        {LAYOUT_TABLE_BINDING_PORTRAIT, 6, "短辺上とじ"},
        {LAYOUT_TABLE_BINDING_PORTRAIT, 2, "<none>"},
        {LAYOUT_TABLE_BINDING_LANDSCAPE, 2, "長辺上とじ"},
        {LAYOUT_TABLE_BINDING_OTHER, 16, "右とじ"},
        {LAYOUT_TABLE_BINDING_OTHER, 0, "<none>"},
        {LAYOUT_TABLE_COUNT, 1, "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Name(c.kind, c.value), c.name) << c.kind << " " << c.value;
    // The page-order and border tables are the start-up tables, with their values.
    const BYTE *order = FindLayoutRow(LAYOUT_TABLE_PAGE_ORDER, 7), *border = FindLayoutRow(LAYOUT_TABLE_BORDER, 2);
    ASSERT_TRUE(order && border);
    // The rows are plain bytes; each begins with an OptionEntry, so the same offset finds the
    // keyword in both tables.
    EXPECT_STREQ((const char *)order + offsetof(OptionEntry, szKeyword), "UpperRight_Colum");
    EXPECT_STREQ((const char *)border + offsetof(OptionEntry, szKeyword), "BorderLine_Line");
}

TEST_F(LayoutTables, NamesClearWithoutAFile)
{
    LoadLayoutTableNames(NULL);
    EXPECT_EQ(Name(LAYOUT_TABLE_DUPLEX, 1), "");
}

TEST_F(LayoutTables, TablesBySheetClassAndOrientation)
{
    EXPECT_EQ(LayoutBindingTableForSheet(0), LAYOUT_TABLE_BINDING_PORTRAIT);
    EXPECT_EQ(LayoutBindingTableForSheet(1), LAYOUT_TABLE_BINDING_LANDSCAPE);
    // Sheet class -1 stands for no layout, so there is no table either, and callers must check for
    // -1 before using the result as a kind.
    EXPECT_EQ(LayoutBindingTableForSheet(-1), -1);
    EXPECT_EQ(LayoutBookletTableForOrientation(1), LAYOUT_TABLE_BOOKLET_PORTRAIT);
    EXPECT_EQ(LayoutBookletTableForOrientation(2), LAYOUT_TABLE_BOOKLET_LANDSCAPE);
}

TEST_F(LayoutTables, CombinationModesByOrientation)
{
    // These two modes are offered in both orientations; of the turned ones below, R_U belongs to
    // portrait and R_L to landscape.
    for (const char *both : {"TwoInOne", "TwoRepeat"}) {
        EXPECT_TRUE(IsCombinationOffered(both, 1));
        EXPECT_TRUE(IsCombinationOffered(both, 2));
    }
    EXPECT_TRUE(IsCombinationOffered("TwoRepeatR_U", 1));
    EXPECT_FALSE(IsCombinationOffered("TwoRepeatR_U", 2));
    EXPECT_TRUE(IsCombinationOffered("TwoRepeatR_L", 2));
    EXPECT_FALSE(IsCombinationOffered("TwoRepeatR_L", 1));
    EXPECT_FALSE(IsCombinationOffered("tworepeat", 1));   // byte for byte
    // A missing keyword is answered with FALSE instead of being compared.
    EXPECT_FALSE(IsCombinationOffered(NULL, 1));
}

}  // namespace
