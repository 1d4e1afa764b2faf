// The per-page rules over a sheet's per-page lists and the per-page dialog's working lists, over
// the tests' rules (greying_rules.zps): scratch copies and message lists of the work table, the
// list flags, the staple check against the binding position, and the boxes (answered by script).
#include <string.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <string>
#include <vector>
#include "builtin_constraints.h"
#include "check_fixture.h"
#include "option_tables.h"
#include "per_page_rules.h"
#include "settings_queries.h"
#include "stop_icons.h"

namespace {

std::vector<PlatMessageBoxCall> Boxes()
{
    std::vector<PlatMessageBoxCall> calls(PlatGetMessageBoxCalls(NULL, 0));
    PlatGetMessageBoxCalls(calls.data(), (DWORD)calls.size());
    return calls;
}

std::string Text(MessageTableId table, int slot)
{
    WCHAR text[MESSAGE_SLOT_UNITS];
    GetMessageTableText(table, slot, text, MESSAGE_SLOT_UNITS);
    ConvertNewlineEscapes(text);
    return U8(text);
}

#define STAPLE_CHECK 1026
#define PRINT_TYPE_2SIDED 2
#define PUNCH_ON 1

class PerPageRulesTest : public CheckFixture {
protected:
    PerPageEntry entries[2] = {};
    InterSheetListRec list = {};

    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_TRUE(AllocPerPageWorkTable());
        // The first list: a two-sided entry and a one-sided one, neither punched.
        entries[0].nPrintType = PRINT_TYPE_2SIDED;
        entries[1].nPrintType = 1;
        list.ISPerPageNum = 2;
        list.pEntries = entries;
        state->WorkArea.pInterSheetLists[0] = &list;
        Oem().bStaple = 1;
        g_PerPageDialogState = PerPageDialogState{};
        g_PerPageDialogState.nSettingKind = -2;
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        EXPECT_EQ(PlatPendingMessageBoxAnswers(), 0u);
        PlatResetMessageBoxes();
        g_PerPageDialogState = PerPageDialogState{};
        FreePerPageWorkTable();
        CheckFixture::TearDown();
    }
    // The lists evaluated as a check does, with the items bound to the sheet's settings.
    BOOL Evaluate(INT32 id)
    {
        Bind(id);
        return EvaluatePerPageLists(Dialog(), id);
    }
    PerPageEntry Copy(INT32 c, INT32 j)
    {
        PerPageEntry copy;
        memcpy(&copy, GlobalLock(PerPageWorkTable[c][j].hCopy), sizeof copy);
        GlobalUnlock(PerPageWorkTable[c][j].hCopy);
        return copy;
    }
    DWORD ListFlag(DWORD c)
    {
        DWORD flag;
        memcpy(&flag, OptionTableEntry(FindOptionTable("PerPageListTable"), c) + 40, sizeof flag);
        return flag;
    }
    void InDialog()
    {
        dialog.controls.insert(1539);
        g_PerPageDialogState.pLists[0] = &list;
        g_PerPageDialogState.nListIndex = 0;
        g_PerPageDialogState.nEntry = 1;
        g_PerPageDialogState.CurrentEntry = entries[0];
    }
};

// Outside the dialog the two-sided entry's copy is punched and marked; the change concerns the
// staple control (a condition before the last), so the user is told with MessageStr 400.
TEST_F(PerPageRulesTest, PunchOnInTheCopyAndTheInformationBox)
{
    EXPECT_TRUE(Evaluate(STAPLE_CHECK));
    EXPECT_EQ(Copy(0, 0).nHolePunch, PUNCH_ON);
    EXPECT_EQ(entries[0].nHolePunch, 0);   // the list itself keeps its value
    EXPECT_EQ(entries[0].fgConflict, 1);
    EXPECT_EQ(PerPageWorkTable[0][0].changed, 1u);
    EXPECT_EQ(Copy(0, 1).nHolePunch, 0);
    EXPECT_EQ(entries[1].fgConflict, 0);
    EXPECT_EQ(ListFlag(0), 1u);
    EXPECT_EQ(ListFlag(1), 0u);
    // Two rules with one message: listed once.
    ASSERT_EQ(PerPageWorkTable[0][0].count, 1u);
    EXPECT_EQ(PerPageWorkTable[0][0].messages[0], 149u);

    int ok = IDOK;
    PlatScriptMessageBoxes(&ok, 1);
    ShowPerPageChangedInfo();
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].text), Text(MSGTBL_MESSAGE, 400));
    EXPECT_FALSE(U8(boxes[0].text).empty());
    EXPECT_EQ(boxes[0].type, (UINT)MB_ICONINFORMATION);

    // A change elsewhere still changes the copy, but is not the change's concern.
    EXPECT_FALSE(Evaluate(1179));
    EXPECT_EQ(Copy(0, 0).nHolePunch, PUNCH_ON);
}

// Inside the dialog nothing changes until the entry is selected and the question answered: No
// marks the entry and the dialog declined.
TEST_F(PerPageRulesTest, InTheDialogTheUserDecides)
{
    InDialog();
    EXPECT_FALSE(Evaluate(STAPLE_CHECK));
    EXPECT_EQ(entries[0].nHolePunch, 0);
    EXPECT_EQ(entries[0].fgConflict, 1);
    EXPECT_EQ(g_PerPageDialogState.wRuleChanged, 1);
    EXPECT_EQ(Copy(0, 0).nHolePunch, PUNCH_ON);
    EXPECT_EQ(ListFlag(0), 1u);

    int no = IDNO;
    PlatScriptMessageBoxes(&no, 1);
    EXPECT_FALSE(ConfirmPerPageChanges());
    EXPECT_EQ(g_PerPageDialogState.bDeclined, 1);
    EXPECT_EQ(g_PerPageDialogState.CurrentEntry.fgDeclined, 1);
    EXPECT_EQ(entries[0].fgDeclined, 1);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, (UINT)(MB_ICONQUESTION | MB_YESNO));
    std::string text = U8(boxes[0].text), line = Text(MSGTBL_CHANGE, 149);
    EXPECT_EQ(text.find(Text(MSGTBL_CHANGE, 147)), 0u);
    if (!line.empty()) {
        EXPECT_EQ(text.find(line), text.rfind(line));   // once
    }
}

// An entry stapled where the binding position rules it out: staple 255 in its copy, message 148.
TEST_F(PerPageRulesTest, StapleConflictResetsTheCopy)
{
    Oem().bStaple = 0;   // no punch rule
    Oem().CoverMFP.bUsePerPageSet = 1;
    INT32 found = 0, code = 0, staple = 0;
    for (INT32 c = 15; c <= 17 && !found; c++)
        for (INT32 s = 257; s <= 266 && !found; s++) {
            INT32 position;
            if (MapPerPageStapleCode(s, &position) && GetStapleConflictMessage(g_pModelInfo, position, c)) {
                found = 1;
                code = c;
                staple = s;
            }
        }
    ASSERT_TRUE(found) << "the sample model has no staple position a binding rules out";
    Oem().nBinding = (BYTE)code;
    entries[1].nStaple = (SHORT)staple;
    INT32 message, value;
    EXPECT_TRUE(CheckPerPageStapleConflict(Dialog(), &entries[1], &message, &value));
    EXPECT_EQ(message, 148);
    EXPECT_EQ(value, 255);
    EXPECT_FALSE(CheckPerPageStapleConflict(Dialog(), &entries[0], &message, &value));
    EXPECT_EQ(message, 0);

    if (g_pModelInfo->PPS_Staple) {
        Evaluate(0);
        EXPECT_EQ(Copy(0, 1).nStaple, 255);
        EXPECT_EQ(entries[1].nStaple, staple);
        ASSERT_EQ(PerPageWorkTable[0][1].count, 1u);
        EXPECT_EQ(PerPageWorkTable[0][1].messages[0], 148u);
    }
    // Per-page settings off: no conflict.
    Oem().CoverMFP.bUsePerPageSet = 0;
    EXPECT_FALSE(CheckPerPageStapleConflict(Dialog(), &entries[1], &message, &value));
}

// Through the check: a change on the staple control outside the dialog tells the user once.
TEST_F(PerPageRulesTest, TheCheckTellsOfChangedLists)
{
    int ok = IDOK;
    PlatScriptMessageBoxes(&ok, 1);
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, STAPLE_CHECK, -1), CST_RESULT_ACCEPTED);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].text), Text(MSGTBL_MESSAGE, 400));
    EXPECT_EQ(Copy(0, 0).nHolePunch, PUNCH_ON);
    // At initialisation nothing is told.
    PlatResetMessageBoxes();
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, 0, -1), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
}

// Through the check in the dialog: selecting the changed entry asks; No gives 104, Yes 103.
TEST_F(PerPageRulesTest, SelectingTheChangedEntryAsks)
{
    InDialog();
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, 0, -1), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
    int no = IDNO;
    PlatScriptMessageBoxes(&no, 1);
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, 1539, -1), CST_RESULT_PER_PAGE_NO);
    EXPECT_EQ(entries[0].fgDeclined, 1);
    EXPECT_EQ(entries[0].nHolePunch, 0);

    PlatResetMessageBoxes();
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, 0, -1), CST_RESULT_ACCEPTED);   // marks it again
    int yes = IDYES;
    PlatScriptMessageBoxes(&yes, 1);
    EXPECT_EQ(DoConstraints(0, Dialog(), NULL, 1539, -1), CST_RESULT_PER_PAGE_OK);
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
