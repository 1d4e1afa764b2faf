// The Quality page's lists and settings steps on the sample model: the values' keywords and
// names from the data file, the settings field of each list, the resolution numbers that go with
// a resolution value and the fields the page's Default copies.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include "devmode_test_util.h"
#include "option_texts.h"
#include "quality_tables.h"
#include "test_support.h"

namespace {

// The sample member is built with the fixture object and destroyed after TearDown, so the option
// texts are loaded and freed while the model and its data file still exist. FreeOptionTexts takes
// no argument: the texts are state shared by the whole process, and each test must give them back.
class QualityTables : public ::testing::Test {
protected:
    SampleModelScope sample;
    void SetUp() override
    {
        // A fatal failure here ends SetUp before the model is dereferenced and skips the test
        // body, but gtest still runs TearDown.
        ASSERT_TRUE(sample.model);
        LoadOptionTexts(sample.file.get(), sample.model.get());
    }
    void TearDown() override { FreeOptionTexts(); }
};

TEST_F(QualityTables, ValuesNamedByKeywordAndDataText)
{
    // A row with a null keyword stands for a value that the list doesn't offer, such as colour
    // match 9; its name must then come back as empty text.
    const struct {
        QualityList list;
        INT32 value;
        const char *keyword;   // null: no entry carries the value
        const char *name;
    } cases[] = {
        {QUALITY_LIST_COLOR_MODE, 2, "2Color", "2 色カラー"},
        {QUALITY_LIST_TWO_COLORS, 5, "BlackYellow", "黒とイエロー"},
        {QUALITY_LIST_COLOR_MATCH, 7, "Color_ICM", "ICM"},
        {QUALITY_LIST_COLOR_MATCH, 9, NULL, ""},
        {QUALITY_LIST_PATTERN, 1, "Pattern_Coarse", "粗い"},
        {QUALITY_LIST_COMPRESSION, 4, "Comp_JPEG", "高圧縮 (JPEG)"},
        {QUALITY_LIST_COMPRESSION, 0, NULL, ""},
        {QUALITY_LIST_EDGE_TYPE, 2, "EdgeD", "最強調"},
        {QUALITY_LIST_EDGE_TYPE, 3, NULL, ""},
    };
    for (const auto &c : cases) {
        LPCSTR keyword = QualityValueKeyword(c.list, c.value);
        EXPECT_EQ(c.keyword != NULL, keyword != NULL) << c.list << " " << c.value;
        if (c.keyword && keyword) {
            EXPECT_STREQ(c.keyword, keyword);
        }
        // The buffer starts as "x", so an expected "" proves that a failed lookup empties the
        // buffer and doesn't just leave it alone.
        WCHAR name[64] = {'x', 0};
        EXPECT_EQ(c.keyword != NULL, !!GetQualityValueName(c.list, c.value, name, 64));
        EXPECT_EQ(c.name, U8(name)) << c.list << " " << c.value;
    }
    // The count is one past the last list, so it is the first index that must give no table.
    EXPECT_EQ(nullptr, QualityListTable(QUALITY_LIST_COUNT));
}

// Each list edits its own field of the settings record.
TEST_F(QualityTables, ListsEditTheirFields)
{
    // Each list gets a different number, 10 plus its index, so two lists writing to one field
    // would show. List 4, compression, gets 14, which must land in nCompressMode and be read back
    // by the getter.
    std::unique_ptr<OEMDEV> oem(new OEMDEV());
    memset(oem.get(), 0, sizeof(OEMDEV));
    for (int list = 0; list < QUALITY_LIST_COUNT; list++)
        SetQualityListValue(oem.get(), (QualityList)list, 10 + list);
    EXPECT_EQ(10, oem->nColorMode);
    EXPECT_EQ(11, oem->nSelectTwoColors);
    EXPECT_EQ(12, oem->nColorMatch);
    EXPECT_EQ(13, oem->nColorPattern);
    EXPECT_EQ(14, oem->nCompressMode);
    EXPECT_EQ(15, oem->nEdgeType);
    EXPECT_EQ(14, GetQualityListValue(oem.get(), QUALITY_LIST_COMPRESSION));
}

// A known resolution brings its numbers; an unknown one is stored alone.
TEST_F(QualityTables, ResolutionBringsItsNumbers)
{
    ASSERT_EQ(2u, QualityResolutionCount(sample.model.get()));
    // The entries lie end to end in one block, so first + 1 is the second one. The lookup below
    // goes by the entry's id, not by its position.
    const ResolutionEntry *first = (const ResolutionEntry *)sample.model->ResolutionList;
    const ResolutionEntry *second = first + 1;
    ASSERT_EQ(second, FindQualityResolution(sample.model.get(), second->head.nId));

    std::unique_ptr<OEMDEV> oem(new OEMDEV());
    memset(oem.get(), 0, sizeof(OEMDEV));
    // Four distinct numbers let the checks after the failed store tell which field was touched.
    oem->nResoH = 1;
    oem->nResoV = 2;
    oem->nResoHV = 3;
    oem->nResoBit = 4;
    // Must be taken before the store, which overwrites the numbers that the later checks expect to
    // find again as 1 to 4.
    QualityResolution before = SaveQualityResolution(oem.get());
    ASSERT_TRUE(StoreQualityResolution(oem.get(), sample.model.get(), second->head.nId));
    EXPECT_EQ(second->head.nId, oem->byResolution);
    EXPECT_EQ(second->nResoH, oem->nResoH);
    EXPECT_EQ(second->nResoV, oem->nResoV);
    EXPECT_EQ(second->nResoHV, oem->nResoHV);
    EXPECT_EQ(second->nBits, oem->nResoBit);
    EXPECT_EQ(1, second->nBits);

    RestoreQualityResolution(oem.get(), &before);
    // The result tells whether the id was found, not whether something was stored: 77 goes into
    // byResolution although the call returns FALSE, and the four restored numbers stay as they
    // were.
    EXPECT_FALSE(StoreQualityResolution(oem.get(), sample.model.get(), 77));
    EXPECT_EQ(77, oem->byResolution);
    EXPECT_EQ(1, oem->nResoH);
    EXPECT_EQ(2, oem->nResoV);
    EXPECT_EQ(3, oem->nResoHV);
    EXPECT_EQ(4, oem->nResoBit);
    EXPECT_FALSE(StoreQualityResolution(oem.get(), NULL, 1));
}

// The colour dialogs' fields come back without counting as a change; the page's own choices count.
TEST_F(QualityTables, DefaultMarksOnlyThePageChoices)
{
    std::unique_ptr<OEMDEV> oem(new OEMDEV()), defaults(new OEMDEV());
    memset(defaults.get(), 0, sizeof(OEMDEV));
    defaults->nCompressMode = 3;
    defaults->nJpegCompressRatio = 2;
    // Copying the whole record makes every byte equal, which the memcmp checks below rely on.
    memcpy(oem.get(), defaults.get(), sizeof(OEMDEV));
    memset(&oem->CharRGBSc, 0x5a, sizeof oem->CharRGBSc);
    memset(&oem->SimProfile, 0x5a, sizeof oem->SimProfile);
    oem->ColorICM.nIntent = 3;
    oem->nSimCMYKGray = 2;
    // FALSE here means that no page choice differed, not that nothing was copied: the four changed
    // colour fields are back at their defaults afterwards.
    EXPECT_FALSE(CopyQualityDefaults(oem.get(), defaults.get()));
    EXPECT_EQ(0, memcmp(oem.get(), defaults.get(), sizeof(OEMDEV)));

    const struct {
        void (*change)(OEMDEV *);
    } cases[] = {
        {[](OEMDEV *o) { o->nColorMode = 2; }},
        {[](OEMDEV *o) { o->nColorMatch = 7; }},
        {[](OEMDEV *o) { o->byResolution = 1, o->nResoBit = 1; }},
        {[](OEMDEV *o) { o->nCompressMode = 4, o->nJpegCompressRatio = 9; }},
        {[](OEMDEV *o) { o->nSelectTwoColors = 3; }},
        {[](OEMDEV *o) { o->nEdgeType = 2; }},
        {[](OEMDEV *o) { o->bTonerSave = 1; }},
    };
    // The rounds depend on each other: the copy in one round puts the record back to the defaults,
    // so the next change is the only difference. A case that sets two fields, such as compression
    // 4 with ratio 9, doesn't show which of them counted.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        cases[i].change(oem.get());
        EXPECT_TRUE(CopyQualityDefaults(oem.get(), defaults.get())) << i;
        EXPECT_EQ(0, memcmp(oem.get(), defaults.get(), sizeof(OEMDEV))) << i;
    }
}

}  // namespace
