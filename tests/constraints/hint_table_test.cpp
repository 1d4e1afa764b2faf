// The hint rows of the user-interface library: their blocks from process attach to detach, and
// the lists the constraint check fills.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <vector>
#include "hint_table.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// Checks the rows of the global HintTable from process attach to detach. Each test loads the
// driver library and attaches it, then works on the shared rows: they are looked up by dialog id,
// filled through AddHintNumbers and read back by locking their memory handles. TearDown detaches
// before it unloads the library, and requires null handles in every row.
class HintTableTest : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    void SetUp() override
    {
        anchor = LoadLibraryW(WP(DriverDirW() + u"\\TQDRLAVF.DLL"));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
    }
    void TearDown() override
    {
        UiProcessDetach();
        // The range also takes in the terminating row at index HINT_TABLE_ROWS, so its handles
        // must be null too.
        for (const HintTableEntry &row : HintTable) {
            EXPECT_EQ(row.hHintIds, nullptr);
            EXPECT_EQ(row.hLayout, nullptr);
        }
        // gtest calls TearDown even after a fatal failure in SetUp, so the handle can still be
        // null here.
        if (anchor)
            FreeLibrary(anchor);
    }
    static std::vector<INT32> List(const HintTableEntry *row)
    {
        const INT32 *ids = (const INT32 *)GlobalLock(row->hHintIds);
        // The numbers are copied out because the pointer may only be used while the block is
        // locked.
        std::vector<INT32> out(ids, ids + row->nHintCount);
        GlobalUnlock(row->hHintIds);
        return out;
    }
};

TEST_F(HintTableTest, AttachGivesEveryRowItsBlocks)
{
    const INT32 ids[HINT_TABLE_ROWS] = {100, 101, 110, 113, 104, 105, 161, 156, 157, 132, 2171, 163,
                                        137, 139, 153, 142, 127, 158, 160, 159, 115, 168, 187};
    for (int i = 0; i < HINT_TABLE_ROWS; i++) {
        SCOPED_TRACE(i);
        const HintTableEntry &row = HintTable[i];
        EXPECT_EQ(row.nDialogId, ids[i]);
        EXPECT_EQ(FindHintRow(ids[i]), &row);
        ASSERT_NE(row.hHintIds, nullptr);
        ASSERT_NE(row.hLayout, nullptr);
        // Room for 100 four-byte numbers, the most a row lists.
        EXPECT_EQ(GlobalSize(row.hHintIds), 400u);
        EXPECT_EQ(GlobalSize(row.hLayout), 36u);
        const BYTE *layout = (const BYTE *)GlobalLock(row.hLayout);
        for (int b = 0; b < 36; b++)
            EXPECT_EQ(layout[b], 0);
        GlobalUnlock(row.hLayout);
    }
    EXPECT_EQ(HintTable[HINT_TABLE_ROWS].nDialogId, 0);
    // The terminating row carries id 0, yet a search for 0 must not return it.
    EXPECT_EQ(FindHintRow(0), nullptr);
    EXPECT_EQ(FindHintRow(130), nullptr);
}

// Numbers are added once each, up to 100; clearing empties every row's list.
TEST_F(HintTableTest, ListsHoldEachNumberOnceUpToOneHundred)
{
    HintTableEntry *row = FindHintRow(101);
    // 5 repeats within one call, and 6 repeats across the two calls.
    const INT32 first[] = {5, 6, 5};
    ASSERT_TRUE(AddHintNumbers(row, first, 3));
    const INT32 second[] = {6, 7};
    ASSERT_TRUE(AddHintNumbers(row, second, 2));
    EXPECT_EQ(row->bHasHints, 1);
    EXPECT_EQ(List(row), (std::vector<INT32>{5, 6, 7}));

    std::vector<INT32> many;
    for (INT32 n = 1; n <= 120; n++)
        many.push_back(n);
    // The three listed numbers are joined by 1 to 4 and 8 to 100, which makes 100; 101 to 120 are
    // dropped and the call still succeeds.
    ASSERT_TRUE(AddHintNumbers(row, many.data(), (INT32)many.size()));
    ASSERT_EQ(row->nHintCount, HINT_IDS_MAX);
    std::vector<INT32> list = List(row);
    EXPECT_EQ(list[3], 1);
    EXPECT_EQ(list[99], 100);   // 5, 6 and 7 were listed already

    ClearHintLists();
    for (int i = 0; i < HINT_TABLE_ROWS; i++) {
        EXPECT_EQ(HintTable[i].bHasHints, 0);
        EXPECT_EQ(HintTable[i].nHintCount, 0);
    }
    EXPECT_FALSE(AddHintNumbers(nullptr, first, 3));
}

}  // namespace
