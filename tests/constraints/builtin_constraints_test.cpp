// The built-in constraints over the sample model after a real attach: poster marks and the
// poster conflict, staple and punch positions by binding code, the follow-ups a remote printer's
// EMF spooling forces, and the change lists that write them.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include <vector>
#include "builtin_constraints.h"
#include "constraint_items.h"
#include "device_option_defs.h"
#include "model_defaults.h"
#include "rule_eval.h"
#include "settings_queries.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// What the check showed in the dialog's controls.
struct Shown {
    // `check` tells which hook recorded the call: true for TestCheck, false for TestSelect. It
    // takes part in the comparison, so the right value shown through the wrong hook still fails.
    INT32 id, value;
    bool check;
    bool operator==(const Shown &o) const { return id == o.id && value == o.value && check == o.check; }
};
// Calls are kept in the order they came and compared as a whole vector, so an extra, missing or
// reordered call fails a test.
std::vector<Shown> g_shown;
// The hooks are plain functions without access to the fixture, so SetUp leaves its context here
// and TearDown takes it away.
PageContext *g_context;

PageContext *TestContext(HWND) { return g_context; }
BOOL TestSelect(HWND, INT32 id, BOOL, INT32 value)
{
    g_shown.push_back({id, value, false});
    return TRUE;
}
void TestCheck(HWND, INT32 id, INT32 value) { g_shown.push_back({id, value, true}); }
const ConstraintWindowOps kTestWindow = {TestContext, NULL, NULL, TestSelect, TestCheck, NULL};

// Just a non-null handle; no window is created for it, and the hooks above ignore which handle
// they get.
HWND const kDialog = (HWND)0x100;

// Runs the real attach on a copied driver directory, then builds the settings by hand: `context`
// leads to `host`, `host` to `block`, and `oem` and `option` point into `block`. A test sets
// fields through these two, binds the items, runs a check and looks at the text, the marks, the
// records and g_shown.
class BuiltInTest : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    std::unique_ptr<UiCoreState> host{new UiCoreState()};
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    PageContext context = {};
    OEMDEV *oem = NULL;
    DeviceOption *option = NULL;
    WCHAR text[BUILTIN_TEXT_UNITS] = {};

    void SetUp() override
    {
        dir = CopyDriverDir("builtin");
        ASSERT_FALSE(dir.empty());
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        // Has to come before the lines below, which use the constraint items, the message tables
        // and the default records.
        UiProcessAttach(anchor);
        ASSERT_NE(g_pConstraintItems, nullptr);
        host->pWorkBlock = block.get();
        // The defaults are copied, so what a test changes does not reach the next one.
        block->dm.oem = g_DefaultOemDev;
        block->priv.devOption = g_DefaultDeviceOption;
        oem = &block->dm.oem;
        option = &block->priv.devOption;
        context.pHost = host.get();
        g_context = &context;
        ConstraintWindow = &kTestWindow;
        g_ConstraintEnv = ConstraintEnvironment{};
        g_shown.clear();
        // Texts of the numbers the checks use: headers, the sample's staple and punch groups,
        // the poster conflict and the remote printer's follow-ups.
        SetSlot(MSGTBL_CHANGE, 1, L"These settings change:\\n");
        SetSlot(MSGTBL_CONFLICT, 1, L"Not possible, because:\\n");
        SetSlot(MSGTBL_CONFLICT, 72, L"no poster with manual zoom");
        // Slot 152 becomes "remote 152" and so on, so a joined text shows which messages were
        // taken and in what order.
        for (int n = 152; n <= 160; n++)
            SetSlot(MSGTBL_CHANGE, n, WP(W("remote " + std::to_string(n))));
        SetSlot(MSGTBL_CHANGE, 159, L"");
        SetSlot(MSGTBL_CHANGE, 110, L"staple moved");
        SetSlot(MSGTBL_CHANGE, 121, L"punch moved");
        // Number 110 is filled in both tables with different words, so the text also shows which
        // table a message came from.
        SetSlot(MSGTBL_CONFLICT, 110, L"staple refused");
        SetSlot(MSGTBL_CONFLICT, 112, L"punch refused");
    }
    // Runs even when an ASSERT stopped SetUp, so `anchor` may still be NULL here. The globals the
    // tests change are put back, and the library is detached before its module is freed.
    void TearDown() override
    {
        ConstraintWindow = NULL;
        g_context = NULL;
        g_ConstraintEnv = ConstraintEnvironment{};
        g_SelectedDeviceOption = -1;
        g_PerPageDialogState.nSettingKind = -2;
        g_PerPageDialogState.CurrentEntry = PerPageEntry{};
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    // A table is one block of fixed-size slots, slot n starting n * MESSAGE_SLOT_UNITS characters
    // in. A longer text is cut to fit and still ends in a zero.
    void SetSlot(MessageTableId table, int slot, LPCWSTR value)
    {
        LPWSTR base = (LPWSTR)GlobalLock(g_hMessageTables[table]);
        ASSERT_NE(base, nullptr);
        lstrcpynW(base + slot * MESSAGE_SLOT_UNITS, value, MESSAGE_SLOT_UNITS);
        GlobalUnlock(g_hMessageTables[table]);
    }
    // The text is copied into a string before the unlock, as the pointer must not be used after
    // it.
    std::string Slot(MessageTableId table, int slot)
    {
        LPWSTR base = (LPWSTR)GlobalLock(g_hMessageTables[table]);
        std::string s = base ? U8(base + slot * MESSAGE_SLOT_UNITS) : "";
        GlobalUnlock(g_hMessageTables[table]);
        return s;
    }
    // The header as a message box shows it, joined with a message.
    std::string Headed(MessageTableId table, const std::string &message)
    {
        std::string header = Slot(table, 1);
        // The slot holds a backslash and an n as two characters, not a line break. Only the last
        // such pair is replaced: "Not possible, because:\n" becomes the same words, a space and a
        // real line break, with the message after it.
        size_t at = header.rfind("\\n");
        if (at != std::string::npos)
            header.replace(at, 2, " \n");
        return header + message;
    }
    // Ties the items to this fixture's records for the control that changed. Later writes through
    // `oem` count in the next check without binding again, which PosterMarksAndConflict relies on.
    void Bind(INT32 changedId)
    {
        BindConstraintItems(kDialog, changedId, g_pConstraintItems, oem, option, &host->WorkArea);
    }
    // A missing entry is recorded as a failure and read as 0, so the test goes on. Copying the
    // bytes puts no demand on the field's alignment.
    DWORD Mark(LPCWSTR item, LPCSTR value)
    {
        OptionEntry *e = FindItemOptionEntry(item, value);
        EXPECT_NE(e, nullptr) << value;
        DWORD mark = 0;
        if (e)
            memcpy(&mark, (BYTE *)e + offsetof(OptionEntry, dwMarked), sizeof mark);
        return mark;
    }
    // One mark for each poster size, in a fixed order, to be compared with kMarked or kClear as a
    // whole.
    std::vector<DWORD> PosterMarks()
    {
        return {Mark(L"Nup_op", "2x2"), Mark(L"Nup_op", "3x3"), Mark(L"Nup_op", "4x4")};
    }
    // The element size is passed because the list holds FinishingEntry records, while the result
    // is used as an OptionEntry. An unknown keyword records a failure and gives -1, which a
    // caller's cast to BYTE turns into 255.
    INT32 StapleId(LPCSTR keyword)
    {
        const OptionEntry *e = OptionListFindKeyword(g_pModelInfo->StapleList, sizeof(FinishingEntry), keyword);
        EXPECT_NE(e, nullptr) << keyword;
        return e ? e->nId : -1;
    }
    INT32 PunchId(LPCSTR keyword)
    {
        const OptionEntry *e = OptionListFindKeyword(g_pModelInfo->HolePunchList, sizeof(FinishingEntry), keyword);
        EXPECT_NE(e, nullptr) << keyword;
        return e ? e->nId : -1;
    }
};

const std::vector<DWORD> kMarked = {1, 1, 1}, kClear = {0, 0, 0};

TEST_F(BuiltInTest, PosterMarksAndConflict)
{
    // The poster checks mean nothing for a model without posters, so the test stops here in that
    // case.
    ASSERT_TRUE(g_pModelInfo->Poster);
    // Manual zoom, N-up on and N-up value 7, with 1025 as the changed control, make the conflict.
    // The steps below take away N-up, then the control, then manual zoom, and each time the check
    // accepts.
    oem->bScaleAuto = 0;
    oem->bNup = 1;
    oem->nNup = 7;
    Bind(1025);
    EXPECT_TRUE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, TRUE));
    EXPECT_EQ(U8(text), Headed(MSGTBL_CONFLICT, Slot(MSGTBL_CONFLICT, 72)));
    EXPECT_EQ(PosterMarks(), kMarked);
    // Without messages (the end of a check) only the marks are renewed.
    text[0] = 0;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, FALSE));
    EXPECT_EQ(U8(text), "");
    // N-up off, or another control: accepted, still marked.
    oem->bNup = 0;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, TRUE));
    oem->bNup = 1;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1023, text, BUILTIN_TEXT_UNITS, TRUE));
    // Automatic zoom accepts posters; the marks stay until the page initialises.
    oem->bScaleAuto = 1;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, TRUE));
    EXPECT_EQ(PosterMarks(), kMarked);
    ResetBuiltInMarks();
    EXPECT_EQ(PosterMarks(), kClear);
    EXPECT_EQ(Mark(L"DoubleSides", "Booklet"), 0u);
    // A raw-only printer never offers posters, whatever the zoom.
    g_ConstraintEnv.bRawOnly = TRUE;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, TRUE));
    // Automatic zoom is still on and the marks were just reset, so these come from the raw-only
    // printer alone.
    EXPECT_EQ(PosterMarks(), kMarked);
    EXPECT_EQ(U8(text), "");
    // A selected device option binds no settings record: nothing to judge.
    ResetBuiltInMarks();
    // This restores the settings that gave the conflict at the start, so only the selected device
    // option can account for the check now accepting them.
    g_ConstraintEnv.bRawOnly = FALSE;
    oem->bScaleAuto = 0;
    g_SelectedDeviceOption = 0;
    EXPECT_FALSE(CheckBuiltInConflicts(kDialog, 1025, text, BUILTIN_TEXT_UNITS, TRUE));
    EXPECT_EQ(PosterMarks(), kClear);
}

TEST_F(BuiltInTest, StaplePunchConflictsByBindingCode)
{
    // Without a BindingEdge in the model the rows can set the edge through `nBinding` alone.
    ASSERT_FALSE(g_pModelInfo->BindingEdge);
    const struct {
        const char *name;
        INT32 changedId;
        BYTE binding;
        const char *staple, *punch;
        INT32 perPageKind, perPageStaple;
        const char *message;
    } cases[] = {
        {"staple at the right edge", 1047, BINDING_RIGHT, "OneStapleLeftTop", "TwoHolesLeft", -2, 0, "staple refused"},
        {"staple at the left edge", 1047, BINDING_LEFT, "OneStapleLeftTop", "TwoHolesLeft", -2, 0, NULL},
        {"punch at the right edge", 1050, BINDING_RIGHT, "StapleOff", "TwoHolesLeft", -2, 0, "punch refused"},
        {"per-page staple 261", 1610, BINDING_RIGHT, "StapleOff", "TwoHolesLeft", 3, 261, "staple refused"},
        {"per-page staple 259 maps to none", 1610, BINDING_RIGHT, "StapleOff", "TwoHolesLeft", 3, 259, NULL},
        {"per-page punch kind", 1610, BINDING_RIGHT, "StapleOff", "TwoHolesLeft", 5, 261, NULL},
    };
    // The last three rows share edge, staple and punch and differ in the per-page values. Kind 3
    // with code 261 is refused although stapling is off, code 259 is accepted, and kind 5 leaves
    // code 261 without effect.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        oem->nBinding = c.binding;
        oem->nStapleMode = (BYTE)StapleId(c.staple);
        oem->nPunchNum = (BYTE)PunchId(c.punch);
        g_PerPageDialogState.nSettingKind = c.perPageKind;
        g_PerPageDialogState.CurrentEntry.nStaple = (SHORT)c.perPageStaple;
        text[0] = 0;
        Bind(c.changedId);
        // A row's message doubles as its expected result: NULL stands for no conflict and an empty
        // text.
        EXPECT_EQ(CheckBuiltInConflicts(kDialog, c.changedId, text, BUILTIN_TEXT_UNITS, TRUE), c.message != NULL);
        EXPECT_EQ(U8(text), c.message ? Headed(MSGTBL_CONFLICT, c.message) : "");
        // Without messages the check needs no buffer and returns FALSE, even for the rows refused
        // just above.
        EXPECT_FALSE(CheckBuiltInConflicts(kDialog, c.changedId, NULL, 0, FALSE));
    }
    INT32 staple = 0;
    // These eight codes must map into 1 to 8. The range is checked for each and the exact value
    // only for 266, while 256 and 260 must be turned down.
    for (INT32 code : {257, 258, 261, 262, 263, 264, 265, 266}) {
        EXPECT_TRUE(MapPerPageStapleCode(code, &staple)) << code;
        EXPECT_GE(staple, 1);
        EXPECT_LE(staple, 8);
    }
    EXPECT_TRUE(MapPerPageStapleCode(266, &staple));
    EXPECT_EQ(staple, 8);
    EXPECT_FALSE(MapPerPageStapleCode(256, &staple));
    EXPECT_FALSE(MapPerPageStapleCode(260, &staple));
}

TEST_F(BuiltInTest, BindingChangeReplacesStapleAndPunch)
{
    const struct {
        const char *name;
        INT32 changedId;
        BYTE binding, staple, punch;
        INT32 pending;
        const char *text;
        INT32 newStaple, newPunch;
    } cases[] = {
        {"both on", 1046, BINDING_RIGHT, 1, 1, -1, "staple moved\r\npunch moved", 4, 5},
        {"staple off: replaced without a word", 1046, BINDING_RIGHT, 0, 1, -1, "punch moved", 4, 5},
        {"nothing on", 1046, BINDING_RIGHT, 0, 0, -1, "", 4, 5},
        {"a pending staple value wins", 1046, BINDING_RIGHT, 1, 0, 3, "", 3, 5},
        {"left edge keeps both", 1046, BINDING_LEFT, 1, 1, -1, "", 3, 4},
        {"another control with a fixed edge", 1000, BINDING_RIGHT, 1, 1, -1, "", 3, 4},
    };
    // Staple 3 and punch 4 are the ids each row starts from, so a row expecting them expects no
    // change; 4 and 5 are the replacements at the right edge.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        oem->nBinding = c.binding;
        oem->bStaple = c.staple;
        oem->bPunch = c.punch;
        oem->nStapleMode = (BYTE)StapleId("OneStapleLeftTop");
        oem->nPunchNum = (BYTE)PunchId("TwoHolesLeft");
        Bind(c.changedId);
        // A reference into the shared item array, not a copy, so the pending value set here is
        // what the collecting call sees.
        ConstraintItem &stapleItem = g_pConstraintItems[ItemPositions[ITEMPOS_STAPLE_OP]];
        // Set after Bind, so that the row's value stands whatever binding does to the item.
        stapleItem.pendingValue = c.pending;
        // The record gets the pending value too, as if it had been written already. With 3 pending
        // the staple stays 3 instead of moving to 4, while the punch still goes to 5.
        if (c.pending != -1)
            oem->nStapleMode = (BYTE)c.pending;
        BuiltInChange list[BUILTIN_CHANGE_ENTRIES];
        // -1 is neither TRUE nor FALSE, so a call that forgets to set `entries` fails the
        // comparison with ApplyChangeList below.
        BOOL entries = -1;
        text[0] = 0;
        g_shown.clear();
        // The result says whether there is a text to ask with, not whether anything will change:
        // the "nothing on" row returns FALSE, yet its list still moves the ids to 4 and 5.
        EXPECT_EQ(CollectBuiltInFollowUps(kDialog, c.changedId, list, text, &entries), c.text[0] != 0);
        std::string expected = c.text[0] ? Headed(MSGTBL_CHANGE, c.text) : "";
        EXPECT_EQ(U8(text), expected);
        // Nothing is written before the list is applied.
        EXPECT_EQ(oem->nStapleMode, c.pending != -1 ? c.pending : StapleId("OneStapleLeftTop"));
        EXPECT_EQ(ApplyChangeList(kDialog, list), entries);
        EXPECT_EQ(oem->nStapleMode, c.newStaple);
        EXPECT_EQ(oem->nPunchNum, c.newPunch);
        std::vector<Shown> shown;
        // A replaced value must also reach its control, 1047 for the staple and then 1050 for the
        // punch, and both through the select hook.
        if (c.newStaple == 4 && c.pending == -1)
            shown.push_back({1047, 4, false});
        if (c.newPunch == 5)
            shown.push_back({1050, 5, false});
        EXPECT_EQ(g_shown, shown);
        // The items outlive the row, so a pending value left here would decide the next row as
        // well.
        stapleItem.pendingValue = -1;
    }
}

TEST_F(BuiltInTest, PunchInUseFromThePerPageList)
{
    ASSERT_TRUE(g_pModelInfo->PerPageSetting && g_pModelInfo->PPS_HolePunch);
    PerPageEntry entries[2] = {};
    InterSheetListRec list = {};
    list.ISPerPageNum = 2;
    list.pEntries = entries;
    // List numbers count from 1, so index 3 is list 4. The other lists stay empty, which is why
    // the rows with numbers 2 and 11 find no punch there.
    host->WorkArea.pInterSheetLists[3] = &list;
    const struct {
        BYTE punch, perPage;
        SHORT listNumber, code0, code1;
        BOOL inUse;
    } cases[] = {
        {1, 0, 4, 0, 0, TRUE},   {0, 0, 4, 1, 1, FALSE},  {0, 1, 4, 0, 1, TRUE},     {0, 1, 4, 255, 0, FALSE},
        {1, 1, 4, 255, 0, TRUE}, {0, 1, 2, 1, 1, FALSE},  {0, 1, 11, 1, 1, FALSE},   {1, 1, 2, 0, 0, TRUE},
    };
    // `bPunch` alone is enough, whatever the list holds. Otherwise per-page settings must be on
    // and some entry of the chosen list must punch: codes 0 and 1 count through the second entry,
    // while 255 and 0 do not count.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.punch << (int)c.perPage << c.listNumber << c.code0 << c.code1);
        oem->bPunch = c.punch;
        oem->CoverMFP.bUsePerPageSet = c.perPage;
        oem->CoverMFP.nPerPageList = c.listNumber;
        entries[0].nHolePunch = c.code0;
        entries[1].nHolePunch = c.code1;
        EXPECT_EQ(IsPunchInUse(&context), c.inUse);
    }
    // A number outside 1 to 10 chooses the first list.
    host->WorkArea.pInterSheetLists[0] = &list;
    oem->bPunch = 0;
    oem->CoverMFP.nPerPageList = 11;
    // Per-page settings are still on from the last row and `bPunch` is off, so this entry alone
    // decides. Number 11 gave FALSE in the table because the first list was not filled then.
    entries[0].nHolePunch = 1;
    EXPECT_TRUE(IsPunchInUse(&context));
    EXPECT_FALSE(IsPunchInUse(NULL));
}

// Turning EMF spooling on at a remote printer before NT 6 with authentication set: the question
// names what is switched off, and nothing changes before the list is applied.
TEST_F(BuiltInTest, RemoteEmfSpoolBeforeNT6)
{
    g_ConstraintEnv.bRemote = TRUE;
    g_ConstraintEnv.bNT6 = FALSE;
    option->EMFSpool = 1;
    option->VerifyAuthentic = 1;
    ASSERT_TRUE(SetDevOptionValue(option, g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Engin"));
    ASSERT_TRUE(SetDevOptionValue(option, g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Ena"));
    oem->bOverlay = 1;
    oem->bCreateForm = 1;
    oem->CoverMFP.bUsePerPageSet = 1;
    Bind(2266);
    BuiltInChange list[BUILTIN_CHANGE_ENTRIES];
    BOOL entries = FALSE;
    EXPECT_TRUE(CollectBuiltInFollowUps(kDialog, 2266, list, text, &entries));
    std::string header = Slot(MSGTBL_CHANGE, 1);
    // Cuts the backslash and n that end the header slot. In this text each message brings its own
    // line break in front, so Headed, which puts a space and a break after the header, does not
    // fit.
    header.resize(header.size() - 2);
    std::string expected = header;
    for (int n : {152, 153, 154, 155, 156, 157})
        expected += "\r\n" + Slot(MSGTBL_CHANGE, n);
    EXPECT_EQ(U8(text), expected);
    EXPECT_TRUE(entries);
    // Collecting only fills the list; the records must still hold the old values until
    // ApplyChangeList runs.
    EXPECT_TRUE(IsDevOptionValue(option, g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Engin"));
    EXPECT_EQ(oem->bOverlay, 1);

    EXPECT_TRUE(ApplyChangeList(kDialog, list));
    EXPECT_EQ(oem->bOverlay, 0);
    EXPECT_EQ(oem->bCreateForm, 0);
    EXPECT_EQ(oem->CoverMFP.bUsePerPageSet, 0);
    EXPECT_EQ(option->VerifyAuthentic, 0);
    EXPECT_TRUE(IsDevOptionValue(option, g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Dis"));
    EXPECT_TRUE(IsDevOptionValue(option, g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Dis"));
    // The option value combo shows another option (none is selected): only the switches are shown.
    std::vector<Shown> shown = {{1276, 0, true}, {1205, 0, true}, {1159, 0, true}, {2189, 0, true}, {2190, 0, true}};
    EXPECT_EQ(g_shown, shown);

    // Without authentication set nothing is asked.
    text[0] = 0;
    // The list applied above switched authentication and account tracking off, which makes this
    // the case without authentication. EMF spooling is set again so that the trigger itself is the
    // same as before.
    option->EMFSpool = 1;
    Bind(2266);
    EXPECT_FALSE(CollectBuiltInFollowUps(kDialog, 2266, list, text, &entries));
    EXPECT_FALSE(entries);
    EXPECT_EQ(U8(text), "");
}

TEST_F(BuiltInTest, RemoteNT6OverlayAndSilentChanges)
{
    g_ConstraintEnv.bRemote = TRUE;
    g_ConstraintEnv.bNT6 = TRUE;
    option->EMFSpool = 1;
    oem->bOverlay = 1;
    oem->bWmk = 1;
    Bind(1149);
    BuiltInChange list[BUILTIN_CHANGE_ENTRIES];
    BOOL entries = FALSE;
    // Gives the text a header and one line before the follow-ups are collected, as an earlier step
    // of a check would.
    SetSlot(MSGTBL_CHANGE, 50, L"earlier line");
    AppendConstraintMessage(MSGTBL_CHANGE, 50, text, BUILTIN_TEXT_UNITS);
    // A text that already holds a follow-up gets no second header.
    EXPECT_TRUE(CollectBuiltInFollowUps(kDialog, 1149, list, text, &entries));
    // One header, then both lines joined by a line break. On NT 6 the overlay has message 160 of
    // its own.
    EXPECT_EQ(U8(text), Headed(MSGTBL_CHANGE, "earlier line") + "\r\n" + Slot(MSGTBL_CHANGE, 160));
    ASSERT_TRUE(entries);
    // A single change, the overlay switch, and then the entry with control 0 that closes the list.
    EXPECT_EQ(list[0].controlId, 1205);
    EXPECT_EQ(list[1].controlId, 0);
    // EMF spooling itself only informs.
    text[0] = 0;
    // Returns TRUE for the text although the list is empty, so a caller needs both the result and
    // `entries`.
    EXPECT_TRUE(CollectBuiltInFollowUps(kDialog, 2266, list, text, &entries));
    EXPECT_FALSE(entries);
    // The overlay goes off on every check of a remote NT 6 printer spooling EMF, silently.
    EXPECT_FALSE(CollectSilentChanges(kDialog, list, &entries));
    ASSERT_TRUE(entries);
    EXPECT_TRUE(ApplyChangeList(kDialog, list));
    EXPECT_EQ(oem->bOverlay, 0);
    // The watermark was switched on beside the overlay to show that only the overlay is taken
    // away.
    EXPECT_EQ(oem->bWmk, 1);
    // Before NT 6 per-page settings and overlay creation go too; a local printer keeps them.
    g_ConstraintEnv.bNT6 = FALSE;
    oem->bOverlay = oem->bCreateForm = oem->CoverMFP.bUsePerPageSet = 1;
    EXPECT_FALSE(CollectSilentChanges(kDialog, list, &entries));
    EXPECT_TRUE(ApplyChangeList(kDialog, list));
    EXPECT_EQ(oem->bOverlay + oem->bCreateForm + oem->CoverMFP.bUsePerPageSet, 0);
    g_ConstraintEnv.bRemote = FALSE;
    EXPECT_FALSE(CollectSilentChanges(kDialog, list, &entries));
    EXPECT_FALSE(entries);
    // Even with nothing to change the list is closed at its first entry, so applying it does
    // nothing.
    EXPECT_EQ(list[0].controlId, 0);
}

TEST_F(BuiltInTest, ChangeListEndsAndBindingControls)
{
    oem->bOverlay = 1;
    // Binding sets the `value` and `valueKind` that the entries below copy from the item, so it
    // has to come first.
    Bind(0);
    INT32 overlay = FindConstraintItem(g_pConstraintItems, L"Overlay", NULL, g_pModelInfo);
    ASSERT_GE(overlay, 0);
    // An entry names its item by index, the last field, and carries the item's value and kind
    // beside it.
    ConstraintItem &it = g_pConstraintItems[overlay];
    // An entry without an item ends the list; an unknown control is skipped.
    BuiltInChange list[3] = {{1205, it.value, it.valueKind, 0, 0}, {1205, it.value, it.valueKind, 0, overlay}, {}};
    EXPECT_FALSE(ApplyChangeList(kDialog, list));
    EXPECT_EQ(oem->bOverlay, 1);
    list[0] = {4242, it.value, it.valueKind, 0, overlay};
    EXPECT_TRUE(ApplyChangeList(kDialog, list));
    EXPECT_EQ(oem->bOverlay, 0);
    EXPECT_FALSE(ApplyChangeList(kDialog, NULL));

    for (INT32 id : {1000, 1020, 1023, 1025, 1040, 1046, 1296, 1779})
        EXPECT_TRUE(IsBindingChangeControl(id)) << id;
    // The staple and punch controls, 1047 and 1050, are not binding changes themselves; a binding
    // change is what replaces their values.
    for (INT32 id : {0, 1047, 1050, 2266})
        EXPECT_FALSE(IsBindingChangeControl(id)) << id;
}

}  // namespace
