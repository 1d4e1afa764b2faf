// The constraint check over the tests' rules (constraint_rules.zps) in a copied driver directory:
// the library's start-up and check run on a sheet record of the test, with a dialog the test
// stands in for (which controls it holds, what the check shows in them) and message boxes
// answered by script.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <plat/registry.h>
#include <set>
#include <string>
#include <vector>
#include "do_constraints.h"
#include "hint_table.h"
#include "model_defaults.h"
#include "device_option_defs.h"
#include "test_printer.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// The dialog: its controls, and what the check showed in them.
struct FakeDialog {
    PageContext *context = NULL;
    std::set<INT32> controls;
    std::vector<std::string> shown;
};
FakeDialog *s_dialog;

FakeDialog *Of(HWND dialog)
{
    return (FakeDialog *)dialog == s_dialog ? s_dialog : NULL;
}

const ConstraintWindowOps kFakeOps = {
    [](HWND d) { return Of(d) ? Of(d)->context : (PageContext *)NULL; },
    [](HWND d, INT32 id) -> BOOL { return Of(d) && Of(d)->controls.count(id); },
    [](HWND) {},
    [](HWND d, INT32 id, BOOL listBox, INT32 value) -> BOOL {
        Of(d)->shown.push_back((listBox ? "list " : "combo ") + std::to_string(id) + "=" + std::to_string(value));
        return TRUE;
    },
    [](HWND d, INT32 id, INT32 check) {
        Of(d)->shown.push_back("check " + std::to_string(id) + "=" + std::to_string(check));
    },
    [](HWND d, INT32 id, INT32 value) {
        Of(d)->shown.push_back("edit " + std::to_string(id) + "=" + std::to_string(value));
    },
};

std::vector<PlatMessageBoxCall> Boxes()
{
    std::vector<PlatMessageBoxCall> calls(PlatGetMessageBoxCalls(NULL, 0));
    PlatGetMessageBoxCalls(calls.data(), (DWORD)calls.size());
    return calls;
}

// The unavailable mark of an item's option (entries may lie at odd addresses).
DWORD Mark(LPCWSTR item, LPCSTR option)
{
    const OptionEntry *e = FindItemOptionEntry(item, option);
    EXPECT_NE(e, nullptr) << option;
    DWORD mark = 0xFFFFFFFF;
    if (e)
        memcpy(&mark, (const BYTE *)e + offsetof(OptionEntry, dwMarked), sizeof mark);
    return mark;
}

class DoConstraintsTest : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    UiCoreState *state = NULL;
    PageContext context = {};
    FakeDialog dialog;

    void SetUp() override
    {
        dir = CopyDriverDir("cstcheck");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVC.ZPD", ReadAll(CST_RULES_FILE)));
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pConstraintItems, nullptr);
        state = (UiCoreState *)calloc(1, sizeof(UiCoreState));
        state->pSelf = state;
        state->cbSize = sizeof(UiCoreState);
        state->pWorkBlock = &state->WorkBlock;
        state->dwSheetKind = UI_SHEET_DOCUMENT;
        Oem() = g_DefaultOemDev;
        Dev() = g_DefaultDeviceOption;
        context.pHost = state;
        dialog.context = &context;
        // The Finishing page's controls and the Layout page's N-up switch.
        dialog.controls = {1026, 1047, 1029, 1050, 1179, 1779, 1756};
        s_dialog = &dialog;
        ConstraintWindow = &kFakeOps;
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        EXPECT_EQ(PlatPendingMessageBoxAnswers(), 0u);
        PlatResetMessageBoxes();
        ConstraintWindow = NULL;
        s_dialog = NULL;
        free(state);
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    OEMDEV &Oem() { return state->WorkBlock.dm.oem; }
    DeviceOption &Dev() { return state->WorkBlock.priv.devOption; }
    BYTE *Bytes() { return (BYTE *)&Oem(); }
    int Run(WORD id, const std::vector<int> &answers = {})
    {
        PlatScriptMessageBoxes(answers.data(), (DWORD)answers.size());
        return DoConstraints(0, (HWND)&dialog, NULL, id, -1);
    }
    static ConstraintItem &Item(LPCWSTR keyword)
    {
        INT32 i = FindConstraintItem(g_pConstraintItems, keyword, NULL, g_pModelInfo);
        EXPECT_GE(i, 0) << U8(keyword);
        return g_pConstraintItems[i < 0 ? 0 : i];
    }
    void Stapled(BYTE position)
    {
        Oem().bStaple = 1;
        Oem().nStapleMode = position;
    }
};

TEST_F(DoConstraintsTest, WithoutPageContextOrInNoUiModeNothingIsDone)
{
    EXPECT_EQ(DoConstraints(0, NULL, NULL, 1026, -1), 0);
    Oem().nPaperSize = 256;
    Oem().bNup = 1;
    EXPECT_EQ(DoConstraints(1, (HWND)&dialog, NULL, 0, -1), 0);
    EXPECT_EQ(Oem().bNup, 1);
    EXPECT_TRUE(Boxes().empty());
}

// At initialisation the follow-ups apply without a question, and show in their controls.
TEST_F(DoConstraintsTest, InitialisationAppliesFollowUpsSilently)
{
    Oem().nPaperSize = 256;   // UserPaper
    Oem().bNup = 1;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Oem().bNup, 0);
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"check 1779=0"}));
    EXPECT_EQ(Item(L"Nup").pendingValue, -1);
}

// A change whose follow-up the user declines: 100, nothing else written, no value left pending;
// accepted: written and shown.
TEST_F(DoConstraintsTest, FollowUpQuestionAnsweredNoAndYes)
{
    Stapled(3);
    Oem().bPunch = 1;
    Oem().nPunchNum = 4;
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    Oem().bStaple = 0;
    Oem().bPunch = 0;   // both change at once, as a preset would
    EXPECT_EQ(Run(1026, {IDNO}), CST_RESULT_DECLINED);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].caption), "設定の変更");
    EXPECT_EQ(boxes[0].type, (UINT)(MB_ICONQUESTION | MB_YESNO));
    // The header ends its own line; only the change the rule concerns is asked (restricted).
    EXPECT_EQ(U8(boxes[0].text), "次の設定が変更されます。よろしいですか？ \nステープルを「しない」に変更します。");
    EXPECT_EQ(Oem().nStapleMode, 3);
    EXPECT_EQ(Oem().nPunchNum, 4);
    EXPECT_EQ(Item(L"Staple_op").pendingValue, -1);
    EXPECT_EQ(Item(L"HolePunch_op").pendingValue, -1);
    EXPECT_TRUE(dialog.shown.empty());

    PlatResetMessageBoxes();
    EXPECT_EQ(Run(1026, {IDYES}), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Oem().nStapleMode, 1);   // StapleOff
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"combo 1047=1"}));
}

// DisplayConstMsg 0: the rule follow-ups apply without a question.
TEST_F(DoConstraintsTest, DisplayConstMsgOffAppliesWithoutQuestion)
{
    Stapled(3);
    Dev().DisplayConstMsg = 0;
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    Oem().bStaple = 0;
    EXPECT_EQ(Run(1026), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Oem().nStapleMode, 1);
}

// A follow-up whose target already holds the value: nothing pending, nothing asked.
TEST_F(DoConstraintsTest, FollowUpOnTargetThatHoldsTheValueIsSilent)
{
    Stapled(1);
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    Oem().bStaple = 0;
    EXPECT_EQ(Run(1026), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Item(L"Staple_op").pendingValue, -1);
}

// The centre tray, unavailable while stapled or punched: choosing it is refused with one line of
// the message both rules name, under the header.
TEST_F(DoConstraintsTest, UnavailableValueIsRefusedWithSharedMessageOnce)
{
    Stapled(3);
    Oem().bPunch = 1;
    Oem().nPunchNum = 4;
    Oem().nOutBin = 258;   // the right tray
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Mark(L"OutputTray", "OutTray_Center"), 1u);
    EXPECT_EQ(Mark(L"OutputTray", "OutTray_Right"), 0u);

    Oem().nOutBin = 257;
    EXPECT_EQ(Run(1179, {IDOK}), CST_RESULT_CONFLICT);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].caption), "設定の競合");
    EXPECT_EQ(boxes[0].type, (UINT)MB_ICONWARNING);
    std::string text = U8(boxes[0].text);
    EXPECT_EQ(text, "次の理由により、この設定は選択できません。 \n"
                    "ステープルまたはパンチをする場合、センタートレイには出力できません。");

    // Without stapling and punching the mark goes, and the tray is accepted.
    Oem().nOutBin = 258;
    Oem().bStaple = Oem().bPunch = 0;
    Oem().nStapleMode = Oem().nPunchNum = 1;
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Mark(L"OutputTray", "OutTray_Center"), 0u);
    Oem().nOutBin = 257;
    PlatResetMessageBoxes();
    EXPECT_EQ(Run(1179), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
}

// A colour-balance follow-up writes the field of the three blocks, but never past them.
TEST_F(DoConstraintsTest, ColourBalanceFollowUpStaysInsideTheBlocks)
{
    // The cyan field of the three blocks, and where copies 11 and 22 bytes behind the last fall.
    const size_t all = offsetof(OEMDEV, ColorAdjustMFP.All.Balance.nCyan);
    const size_t text = offsetof(OEMDEV, ColorAdjustMFP.EachText.Balance.nCyan);
    const size_t photo = offsetof(OEMDEV, ColorAdjustMFP.EachPhoto.Balance.nCyan);
    const size_t behind1 = photo + 11, behind2 = photo + 22;
    struct Case {
        BYTE object, each;
        BYTE before[3];
        BYTE after[3];
    } cases[] = {
        {0, 0, {80, 80, 80}, {50, 50, 50}},   // all objects: all three blocks
        {0, 0, {80, 10, 10}, {50, 50, 50}},   // copies that differ count as 255
        {1, 2, {80, 80, 80}, {80, 50, 50}},   // the second block and the one after it
        {1, 1, {80, 80, 80}, {80, 80, 50}},   // the last block alone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.object) << "/" << int(c.each) << " " << int(c.before[1]));
        Oem() = g_DefaultOemDev;
        Oem().ColorAdjustMFP.nMatchSettings = c.object;
        Oem().ColorAdjustMFP.nMatchType = c.each;
        Bytes()[all] = c.before[0];
        Bytes()[text] = c.before[1];
        Bytes()[photo] = c.before[2];
        Bytes()[behind1] = Bytes()[behind2] = 80;
        ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
        EXPECT_EQ(Bytes()[all], c.after[0]);
        EXPECT_EQ(Bytes()[text], c.after[1]);
        EXPECT_EQ(Bytes()[photo], c.after[2]);
        EXPECT_EQ(Bytes()[behind1], 80);
        EXPECT_EQ(Bytes()[behind2], 80);
    }
}

// The hint rule that holds gives the Finishing page its numbers; the next check rebuilds them.
TEST_F(DoConstraintsTest, HintRulesFillTheRowsOfTheirDialogs)
{
    Stapled(3);
    ASSERT_EQ(Run(0), CST_RESULT_ACCEPTED);
    HintTableEntry *row = FindHintRow(110);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->bHasHints, 1);
    ASSERT_EQ(row->nHintCount, 2);
    const INT32 *ids = (const INT32 *)GlobalLock(row->hHintIds);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 8);
    GlobalUnlock(row->hHintIds);
    EXPECT_EQ(FindHintRow(100)->bHasHints, 0);

    Oem().bStaple = 0;
    Oem().nStapleMode = 1;
    ASSERT_EQ(Run(1026), CST_RESULT_ACCEPTED);
    EXPECT_EQ(row->bHasHints, 0);
    EXPECT_EQ(row->nHintCount, 0);
}

// Posters under manual zoom: choosing one is refused with the built-in message; with automatic
// zoom it is accepted.
TEST_F(DoConstraintsTest, PosterUnderManualZoomIsRefused)
{
    dialog.controls.insert(1025);
    Oem().bNup = 1;
    Oem().nNup = 7;          // 2x2
    Oem().bScaleAuto = 0;    // manual zoom
    EXPECT_EQ(Run(1025, {IDOK}), CST_RESULT_CONFLICT);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].caption), "設定の競合");
    EXPECT_EQ(U8(boxes[0].text), "次の理由により、この設定は選択できません。 \n手動倍率ではポスター印刷を選択できません。");
    EXPECT_EQ(Mark(L"Nup_op", "2x2"), 1u);

    PlatResetMessageBoxes();
    Oem().bScaleAuto = 1;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    EXPECT_EQ(Mark(L"Nup_op", "2x2"), 0u);
    EXPECT_EQ(Run(1025), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(Boxes().empty());
}

// A printer that takes raw data only never offers posters.
TEST_F(DoConstraintsTest, RawOnlyPrinterMarksPosters)
{
    TestPrinter printer("Raw Only Printer", "Render Test Driver", PRINTER_ATTRIBUTE_RAW_ONLY);
    state->hPrinter = printer.handle;
    EXPECT_EQ(Run(0), CST_RESULT_ACCEPTED);
    for (const char *poster : {"2x2", "3x3", "4x4"})
        EXPECT_EQ(Mark(L"Nup_op", poster), 1u) << poster;
    EXPECT_EQ(Mark(L"Nup_op", "2up"), 0u);
}

// EMF spooling turned on for a remote printer before NT 6 while authentication is set: the
// question lists every setting it ends; No keeps them all, Yes switches them off. (The spooler
// stand-in has no connections to other computers' printers: the check's environment is set
// here, and the passes run on the items bound by a no-UI call.)
TEST_F(DoConstraintsTest, RemoteEmfSpoolingBeforeNT6AsksAndNoKeepsAuthentication)
{
    state->dwSheetKind = UI_SHEET_PRINTER;
    dialog.controls = {2266, 2189, 2190};
    ASSERT_TRUE(SetDevOptionValue(&Dev(), g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Engin"));
    ASSERT_TRUE(SetDevOptionValue(&Dev(), g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Ena"));
    Dev().VerifyAuthentic = 1;
    Dev().PopupAuthenticDlg = 1;
    Oem().bOverlay = 1;
    Dev().EMFSpool = 1;
    auto runRemoteXp = [&](int answer) {
        PlatScriptMessageBoxes(&answer, 1);
        EXPECT_EQ(DoConstraints(1, (HWND)&dialog, NULL, 2266, -1), CST_RESULT_NONE);
        g_ConstraintEnv = {};
        g_ConstraintEnv.bRemote = TRUE;
        return RunConstraintPasses((HWND)&dialog, NULL, 2266, TRUE, 1, TRUE);
    };

    EXPECT_EQ(runRemoteXp(IDNO), CST_RESULT_DECLINED);
    std::vector<PlatMessageBoxCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    std::string text = U8(boxes[0].text);
    for (const char *line : {"EMFスプールを有効にすると、次の設定が解除されます。", "・オーバーレイとページ単位の設定",
                             "・認証の設定", "・ユーザー認証", "・部門管理", "・認証情報の確認", "・認証ダイアログの表示"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(IsDevOptionValue(&Dev(), g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Engin"));
    EXPECT_TRUE(IsDevOptionValue(&Dev(), g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Ena"));
    EXPECT_EQ(Dev().VerifyAuthentic, 1);
    EXPECT_EQ(Dev().PopupAuthenticDlg, 1);
    EXPECT_EQ(Oem().bOverlay, 1);

    EXPECT_EQ(runRemoteXp(IDYES), CST_RESULT_ACCEPTED);
    EXPECT_TRUE(IsDevOptionValue(&Dev(), g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Dis"));
    EXPECT_TRUE(IsDevOptionValue(&Dev(), g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Dis"));
    EXPECT_EQ(Dev().VerifyAuthentic, 0);
    EXPECT_EQ(Dev().PopupAuthenticDlg, 0);
    EXPECT_EQ(Oem().bOverlay, 0);
}

}  // namespace
