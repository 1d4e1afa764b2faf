// The Cover Page's and the Finishing page's rules on the sample model: the division count's range
// and spin, divided output turned off, the back tray's coupling, the per-page list names, the OHP
// block's move, the fold pictures, the staple and punch marks' reset and Default's copies.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include "cover_finishing_rules.h"
#include "devmode_merge.h"
#include "devmode_test_util.h"
#include "layout_settings.h"
#include "option_texts.h"
#include "plat/platform.h"
#include "settings_queries.h"
#include "test_support.h"

namespace {

// Both settings blocks start zeroed, so a test sets just the fields its rule reads, and two
// untouched blocks compare as equal. The option texts are global state, loaded before a test and
// released after it.
class CoverFinishingRules : public ::testing::Test {
protected:
    SampleModelScope sample;
    std::unique_ptr<OEMDEV> oem{new OEMDEV()};
    std::unique_ptr<OEMDEV> def{new OEMDEV()};
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, so FreeOptionTexts can run
        // without a load before it.
        ASSERT_TRUE(sample.model);
        LoadOptionTexts(sample.file.get(), sample.model.get());
    }
    void TearDown() override { FreeOptionTexts(); }
    ModelInfo &Model() { return *sample.model; }
};

TEST_F(CoverFinishingRules, DivisionRangeComesFromTheDescriptionElseBuiltIn)
{
    INT32 low = 0, high = 0;
    GetDivisionRange(&low, &high);
    EXPECT_EQ(1, low);
    EXPECT_EQ(999, high);
    // TearDown frees the texts again after this, so a second FreeOptionTexts call in a row has to
    // be harmless.
    FreeOptionTexts();   // as a description without the section leaves it
    GetDivisionRange(&low, &high);
    EXPECT_EQ(DIVISION_COUNT_MIN, low);
    EXPECT_EQ(DIVISION_COUNT_MAX, high);
}

TEST_F(CoverFinishingRules, SpinStopsAtTheLimitsAndCountsOutsideAreRefused)
{
    // A step past a limit stops on it: 998 plus 5 gives 999, not 1003. The last two rows add
    // values whose sum does not fit in 32 bits; a wrapped sum would change sign and land on the
    // wrong limit.
    const struct {
        INT32 position, delta, expected;
    } cases[] = {{5, 1, 6}, {5, -1, 4}, {1, -1, 1}, {999, 1, 999}, {998, 5, 999},
                 {0x7FFFFFFF, 0x7FFFFFFF, 999}, {-0x7FFFFFFF, -0x7FFFFFFF, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, DivisionSpinValue(c.position, c.delta, 1, 999)) << c.position << " " << c.delta;
    // Both limits belong to the range: 0 and 1000 are refused, while 1 and 999 are kept.
    for (INT32 refused : {0, -1, 1000})
        EXPECT_FALSE(IsDivisionCountInRange(refused, 1, 999)) << refused;
    for (INT32 kept : {1, 999})
        EXPECT_TRUE(IsDivisionCountInRange(kept, 1, 999)) << kept;
}

// Only divided output turned off with a count outside the range brings the default count back.
TEST_F(CoverFinishingRules, DividedOutputOffRestoresAnOutOfRangeCount)
{
    // The default count is 1. With divided output off, 1000 lies above 999 and is replaced by it,
    // and the return value reports the change.
    def->nPageLoopNum = 1;
    oem->bPageLoop = 0;
    oem->nPageLoopNum = 1000;
    EXPECT_TRUE(ResetDivisionCount(oem.get(), def.get(), 1, 999));
    EXPECT_EQ(1, (int)oem->nPageLoopNum);
    // 0 is out of range as well, but it stays while divided output is on.
    oem->nPageLoopNum = 0;
    oem->bPageLoop = 1;
    EXPECT_FALSE(ResetDivisionCount(oem.get(), def.get(), 1, 999)) << "still on";
    oem->bPageLoop = 0;
    oem->nPageLoopNum = 500;
    EXPECT_FALSE(ResetDivisionCount(oem.get(), def.get(), 1, 999)) << "in range";
    EXPECT_EQ(500, (int)oem->nPageLoopNum);
    EXPECT_FALSE(ResetDivisionCount(oem.get(), NULL, 1, 999));
}

TEST_F(CoverFinishingRules, BackTrayFollowsTheFrontOnlyForDriverBookletCovers)
{
    // Starts from the one state in which the trays are coupled. The checks below break one
    // condition at a time and restore it before the next, so a failure points at a single
    // condition.
    Model().BookletPrint = Model().FCoverPrint = Model().BCoverPrint = 1;
    oem->nDuplex = DUPLEX_BOOKLET_CODE;
    oem->bFrontCover = 1;
    EXPECT_TRUE(IsBackTrayCoupled(&Model(), oem.get()));
    // Walks the three model flags through member pointers; setting the flag back to 1 at the end
    // of a pass keeps the next pass about its own flag.
    for (DWORD ModelInfo::*flag : {&ModelInfo::BookletPrint, &ModelInfo::FCoverPrint, &ModelInfo::BCoverPrint}) {
        Model().*flag = 0;
        EXPECT_FALSE(IsBackTrayCoupled(&Model(), oem.get()));
        Model().*flag = 1;
    }
    oem->nDuplex = 2;
    EXPECT_FALSE(IsBackTrayCoupled(&Model(), oem.get()));
    // The booklet code has to be back before the front cover is cleared, or the duplex value alone
    // would explain the result.
    oem->nDuplex = DUPLEX_BOOKLET_CODE;
    oem->bFrontCover = 0;
    EXPECT_FALSE(IsBackTrayCoupled(&Model(), oem.get()));
}

TEST_F(CoverFinishingRules, PerPageControlsLockOnlyForRemoteEmfSpoolBeforeNt6)
{
    // The first check is the locked combination. The ones after it differ from it in one input:
    // either flag, missing options, or spooling turned off in the options.
    std::unique_ptr<DeviceOption> options(new DeviceOption());
    options->EMFSpool = 1;
    Model().EMFSpool = 1;
    EXPECT_TRUE(IsPerPageSpoolLocked(&Model(), TRUE, FALSE, options.get()));
    EXPECT_FALSE(IsPerPageSpoolLocked(&Model(), FALSE, FALSE, options.get()));
    EXPECT_FALSE(IsPerPageSpoolLocked(&Model(), TRUE, TRUE, options.get()));
    EXPECT_FALSE(IsPerPageSpoolLocked(&Model(), TRUE, FALSE, NULL));
    options->EMFSpool = 0;
    EXPECT_FALSE(IsPerPageSpoolLocked(&Model(), TRUE, FALSE, options.get()));
}

// A list's own name where it has one; none for a missing list, an empty name or a number
// outside 1..10; a name filling the record's field is cut at its end.
TEST_F(CoverFinishingRules, PerPageListNames)
{
    // List numbers count from 1, so number 4 reads lists[3]. The full name fills its field with no
    // terminator, and the array places not given here are null.
    InterSheetListRec named = {}, empty = {}, full = {};
    lstrcpynW(named.InterSheetListName, L"第2章", INTER_SHEET_NAME_CHARS);
    for (int i = 0; i < INTER_SHEET_NAME_CHARS; i++)
        full.InterSheetListName[i] = L'x';
    InterSheetListRec *lists[INTER_SHEET_LISTS] = {&named, &empty, NULL, &full};
    WCHAR text[32] = L"kept";
    EXPECT_TRUE(GetPerPageListName(lists, 1, text, 32));
    EXPECT_EQ("第2章", U8(text));
    // Puts the marker text back, so that the check after the loop shows failed lookups leave the
    // caller's buffer alone.
    lstrcpynW(text, L"kept", 32);
    for (INT32 number : {0, 2, 3, 11})
        EXPECT_FALSE(GetPerPageListName(lists, number, text, 32)) << number;
    EXPECT_EQ("kept", U8(text));
    EXPECT_TRUE(GetPerPageListName(lists, 4, text, 32));
    // One unit of the field's length goes to the terminator, so the last x is dropped.
    EXPECT_EQ(std::string(INTER_SHEET_NAME_CHARS - 1, 'x'), U8(text));
}

TEST_F(CoverFinishingRules, FoldAndOhpModePictures)
{
    const struct {
        INT32 value;
        UINT image, mask;
    } folds[] = {{1, 1002, 1003}, {2, 1002, 1003}, {3, 988, 979}, {8, 1006, 999}, {13, 998, 989},
                 {15, 996, 997},  {0, 178, 180},   {16, 178, 180}};
    for (const auto &f : folds) {
        // Reset on each pass so that pictures left from the previous value cannot satisfy the
        // checks. Values 0 and 16, on either side of the listed folds, share the pair 178 and 180.
        UINT image = 0, mask = 0;
        FoldingPicture(f.value, &image, &mask);
        EXPECT_EQ(f.image, image) << f.value;
        EXPECT_EQ(f.mask, mask) << f.value;
    }
    EXPECT_EQ(1, OhpModeRow(1));
    EXPECT_EQ(2, OhpModeRow(2));
    // A mode other than 1 or 2, here 3, falls back to row 0.
    EXPECT_EQ(0, OhpModeRow(3));
}

// Marks accumulate in the constraint engine and the binding-position check; the Finishing page
// starts each activation from none.
TEST_F(CoverFinishingRules, StaplePunchMarksCleared)
{
    oem->nOrientation = ORIENT_PORTRAIT;
    oem->nPaperSize = oem->nOutPaperSize = 9;
    oem->nBinding = BINDING_LEFT;
    // Makes sure that these settings mark at least one entry; without that the loop below would
    // pass even if clearing did nothing.
    ASSERT_GT(MarkExcludedStaplePunch(&Model(), oem.get()), 0u);
    ClearStaplePunchMarks(&Model());
    // The entries are FinishingEntry records with the OptionEntry fields at their start, so the
    // walk steps by the larger record's size. Indexing as OptionEntry would land inside a record.
    // An empty keyword ends the list.
    for (const OptionEntry *list : {Model().StapleList, Model().HolePunchList})
        for (const BYTE *at = (const BYTE *)list; at[offsetof(OptionEntry, szKeyword)]; at += sizeof(FinishingEntry)) {
            // Copied out byte by byte, so the read does not depend on how the field is aligned.
            DWORD marked;
            memcpy(&marked, at + offsetof(OptionEntry, dwMarked), sizeof marked);
            EXPECT_EQ(0u, marked) << (const char *)(at + offsetof(OptionEntry, szKeyword));
        }
    ClearStaplePunchMarks(NULL);
}

TEST_F(CoverFinishingRules, DefaultCopiesOnlyTheFieldsThatDiffer)
{
    EXPECT_EQ(0u, CopyCoverDefaults(oem.get(), def.get()));
    def->nBackCoverTray = 3;
    def->CoverMFP.nPerPageList = 4;
    def->bOHP = 1;
    EXPECT_EQ((DWORD)(COVER_F_BACK_TRAY | COVER_F_PER_PAGE_LIST | COVER_F_OHP), CopyCoverDefaults(oem.get(), def.get()));
    EXPECT_EQ(3, (int)oem->nBackCoverTray);
    EXPECT_EQ(4, (int)oem->CoverMFP.nPerPageList);
    // The first copy made the fields equal, so a second one finds nothing to report.
    EXPECT_EQ(0u, CopyCoverDefaults(oem.get(), def.get()));

    def->nPageLoopNum = 7;
    def->bTabImageShift = 1;
    // A negative bin code has to come through the copy with its sign.
    def->nOutBin = -2;
    EXPECT_EQ((DWORD)(FINISH_F_PAGE_LOOP_NUM | FINISH_F_TAB_SHIFT | FINISH_F_OUT_BIN),
              CopyFinishingDefaults(oem.get(), def.get()));
    EXPECT_EQ(-2, (int)oem->nOutBin);
    // With either block missing nothing is copied and no field is reported.
    EXPECT_EQ(0u, CopyFinishingDefaults(oem.get(), NULL));
    EXPECT_EQ(0u, CopyCoverDefaults(NULL, def.get()));
}

}  // namespace
