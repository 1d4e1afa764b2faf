// The printer view's request and the preview override slots: which bytes a setting sets, what a
// set slot changes, and that a page's request comes from its own sheet.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <set>
#include "preview_overrides.h"

namespace {

// The u32 flags of the request (offsets 49-117) that are 1.
std::set<int> FlagsSet(const PrinterViewRequest &r)
{
    // Collecting offsets in a set lets a test compare all 18 flags at once, so a flag set by
    // mistake fails as surely as a missing one.
    std::set<int> out;
    const BYTE *b = (const BYTE *)&r;
    for (int at = 49; at <= 117; at += 4) {
        // The flags start at odd offsets such as 49, so each is copied out with memcpy instead of
        // being read through a DWORD pointer.
        DWORD v;
        memcpy(&v, b + at, 4);
        if (v == 1)
            out.insert(at);
        else
            EXPECT_EQ(v, 0u) << "offset " << at;
    }
    return out;
}

// The fixture owns every record that goes into a request. The built request carries the addresses
// of option and defs, which the tests compare with these members.
class PrinterViewRequestTest : public ::testing::Test {
protected:
    OEMDEV oem = {};
    SheetWorkArea area = {};
    DeviceOption option = {};
    DeviceOptionDef defs[1] = {};
    InTrayEntry trays[3] = {};
    PrinterViewRequest request;

    void SetUp() override
    {
        const char *names[2] = {"InTray1", "ManualFeed"};
        const INT32 ids[2] = {257, 262};
        // All three entries get their size, but only the first two get a keyword and an id; the
        // third keeps an empty keyword and id 0.
        for (int i = 0; i < 3; i++)
            trays[i].head.dwSize = sizeof(InTrayEntry);
        for (int i = 0; i < 2; i++) {
            strcpy(trays[i].head.szKeyword, names[i]);
            trays[i].head.nId = ids[i];
        }
        // A flag the builder fails to write reads as 0xCCCCCCCC, neither 0 nor 1, and FlagsSet
        // reports it.
        memset(&request, 0xCC, sizeof request);
    }
    BOOL Build(BYTE mode = 1)
    {
        // The same request is reused by every call in a test, so whatever an earlier build left
        // behind must be overwritten by the next one.
        return BuildPrinterViewRequest(mode, &oem, &area, &option, defs, &trays[0].head, &request);
    }
};

TEST_F(PrinterViewRequestTest, OutputTraysSetTheirFlagInTheRecordsOrder)
{
    // The offsets do not follow the tray numbers: 276 sits at 65, before 273 at 69 and 275 at 73.
    // An offset of -1 marks a tray that has no flag.
    const struct {
        SHORT tray;
        int offset;
    } cases[] = {{258, 49}, {271, 53}, {272, 57}, {274, 61}, {276, 65}, {273, 69}, {275, 73},
                 {277, 77}, {278, 81}, {279, 85}, {280, 89}, {281, 93}, {259, -1}, {0, -1}};
    for (const auto &c : cases) {
        oem.nOutBin = c.tray;
        ASSERT_TRUE(Build());
        std::set<int> expected;
        if (c.offset > 0)
            expected.insert(c.offset);
        EXPECT_EQ(FlagsSet(request), expected) << "tray " << c.tray;
    }
}

TEST_F(PrinterViewRequestTest, FoldingCoverStapleAndTrimFlags)
{
    struct Case {
        BYTE folding, foldMode, front;
        SHORT frontTray;
        BYTE back;
        SHORT backTray;
        BYTE staple, trim;
        std::set<int> flags;
    };
    // Folding needs both the switch and a known mode: 1 with mode 3 gives 109, while mode 4, or
    // mode 3 with the switch off, gives nothing. A cover's flag follows its tray, not its side:
    // 1001 gives 101 and 1002 gives 105, whether front or back, and only for a cover that is
    // switched on.
    const Case cases[] = {
        {1, 3, 0, 0, 0, 0, 0, 0, {109}},
        {1, 5, 0, 0, 0, 0, 0, 0, {113}},
        {1, 4, 0, 0, 0, 0, 0, 0, {}},
        {0, 3, 0, 0, 0, 0, 0, 0, {}},
        {0, 0, 0, 1001, 1, 1002, 0, 0, {105}},        // back cover on 1002, front off
        {0, 0, 1, 1001, 0, 1002, 0, 0, {101}},
        {0, 0, 1, 1002, 1, 1001, 0, 0, {101, 105}},
        {0, 0, 1, 1003, 1, 7, 0, 0, {}},
        {0, 0, 0, 0, 0, 0, 1, 1, {97, 117}},
    };
    for (const Case &c : cases) {
        // Every field of the case is assigned in each round, so no setting carries over from the
        // case before.
        oem.bFolding = c.folding;
        oem.nFoldingMode = c.foldMode;
        oem.CoverMFP.bPIFCover = c.front;
        oem.CoverMFP.nPIFCoverTray = c.frontTray;
        oem.CoverMFP.bPIBCover = c.back;
        oem.CoverMFP.nPIBCoverTray = c.backTray;
        oem.bCenterStapleFold = c.staple;
        oem.bTrim = c.trim;
        ASSERT_TRUE(Build());
        EXPECT_EQ(FlagsSet(request), c.flags) << (int)c.folding << "/" << (int)c.foldMode << " covers " << c.frontTray
                                              << "," << c.backTray;
    }
}

TEST_F(PrinterViewRequestTest, InputTrayKeywordByIdAndModeZeroCarriesOnlyThePointers)
{
    oem.nDefaultSource = 262;
    oem.nOutBin = 273;
    oem.bTrim = 1;
    ASSERT_TRUE(Build());
    EXPECT_EQ(request.mode, 1);
    EXPECT_STREQ(request.szInputTray, "ManualFeed");
    // EXPECT_EQ takes its arguments by reference, which cannot bind to a packed member, so the
    // pointers are copied to locals first.
    UINT64 optionAt = request.pDeviceOption, defsAt = request.pDeviceOptionDefs;   // packed fields
    EXPECT_EQ(optionAt, (UINT64)(UINT_PTR)&option);
    EXPECT_EQ(defsAt, (UINT64)(UINT_PTR)defs);

    oem.nDefaultSource = 999;   // not in the list: no keyword
    ASSERT_TRUE(Build());
    // The request held "ManualFeed" from the build before, so the empty string shows that the old
    // keyword was cleared.
    EXPECT_EQ(request.szInputTray[0], 0);

    oem.nDefaultSource = 257;
    // Source 257, tray 273 and trimming are all set in the record here, yet in mode 0 none of them
    // may reach the request.
    ASSERT_TRUE(Build(0));
    PrinterViewRequest expected;
    memset(&expected, 0, sizeof expected);
    expected.pDeviceOptionDefs = (UINT64)(UINT_PTR)defs;
    expected.pDeviceOption = (UINT64)(UINT_PTR)&option;
    EXPECT_EQ(memcmp(&request, &expected, sizeof request), 0);

    // Without the sheet's installed options nothing is filled, the mode neither.
    EXPECT_FALSE(BuildPrinterViewRequest(1, &oem, &area, NULL, defs, &trays[0].head, &request));
    // The mode 0 build left both pointers in the request, so a failing call has to clear the
    // output, not just return FALSE.
    PrinterViewRequest zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(memcmp(&request, &zero, sizeof request), 0);
}

TEST_F(PrinterViewRequestTest, ASetPrinterSlotShowsTheOldValueUntilCleared)
{
    OEMDEV old = oem;
    old.nOutBin = 273;
    old.nDefaultSource = 257;
    old.bFolding = 1;
    old.nFoldingMode = 5;
    oem.nOutBin = 258;
    oem.nDefaultSource = 262;
    // Each call stores the value for its own slot, taken from the old record.
    SetPrinterViewOverride(&area, PRINTER_SLOT_OUT_BIN, &old);
    SetPrinterViewOverride(&area, PRINTER_SLOT_DEFAULT_SOURCE, &old);
    SetPrinterViewOverride(&area, PRINTER_SLOT_FOLDING, &old);
    SetPrinterViewOverride(&area, PRINTER_SLOT_FOLDING_MODE, &old);
    EXPECT_EQ(area.PrinterViewOverrides[1].bSet, 1);
    ASSERT_TRUE(Build());
    // Tray 273 from the slot gives 69 in place of the 49 that the record's 258 would give. Folding
    // mode 5 gives 113 although the record has folding off.
    EXPECT_EQ(FlagsSet(request), (std::set<int>{69, 113}));
    EXPECT_STREQ(request.szInputTray, "InTray1");
    EXPECT_EQ((int)oem.nOutBin, 258);   // the record itself is not touched

    for (int slot = PRINTER_SLOT_DEFAULT_SOURCE; slot <= PRINTER_SLOT_FOLDING_MODE; slot++)
        ClearPrinterViewOverride(&area, (PrinterViewSlot)slot);
    SheetWorkArea clean = {};
    // Clearing must zero the stored value as well as bSet, otherwise this byte comparison fails.
    EXPECT_EQ(memcmp(area.PrinterViewOverrides, clean.PrinterViewOverrides, sizeof clean.PrinterViewOverrides), 0);
    ASSERT_TRUE(Build());
    EXPECT_EQ(FlagsSet(request), (std::set<int>{49}));
    EXPECT_STREQ(request.szInputTray, "ManualFeed");
}

TEST(PaperViewOverrides, SetSlotsWriteTheirFieldsWholeAndOnlyThose)
{
    SheetWorkArea area = {};
    OEMDEV old = {}, record = {};
    old.nOrientation = 2;
    old.nPaperSize = 9;
    old.sizInUserDefPaperMM.cx = 2100;
    old.sizInUserDefPaperMM.cy = 2970;
    old.sizOutUserDefPaperIN.cx = 85000;
    old.sizOutUserDefPaperIN.cy = 110000;
    old.nPageLayout = 3;
    record.nOrientation = 1;
    record.nPaperSize = 11;
    record.bStaple = 1;
    SetPaperViewOverride(&area, PAPER_SLOT_ORIENTATION, &old);
    SetPaperViewOverride(&area, PAPER_SLOT_IN_USER_SIZE_MM, &old);
    SetPaperViewOverride(&area, PAPER_SLOT_OUT_USER_SIZE_IN, &old);
    SetPaperViewOverride(&area, PAPER_SLOT_PAGE_LAYOUT, &old);
    SetPaperViewOverride(&area, (PaperViewSlot)19, &old);   // out of range: nothing
    SetPaperViewOverride(&area, (PaperViewSlot)0, &old);
    ApplyPaperViewOverrides(&area, &record);
    EXPECT_EQ((int)record.nOrientation, 2);
    EXPECT_EQ((int)record.nPaperSize, 11);   // slot not set
    // One size slot covers both cx and cy, so width and height change together.
    EXPECT_EQ((int)record.sizInUserDefPaperMM.cx, 2100);
    EXPECT_EQ((int)record.sizInUserDefPaperMM.cy, 2970);
    EXPECT_EQ((int)record.sizOutUserDefPaperIN.cx, 85000);
    EXPECT_EQ((int)record.sizOutUserDefPaperIN.cy, 110000);
    EXPECT_EQ((int)record.nPageLayout, 3);
    EXPECT_EQ((int)record.bStaple, 1);

    ClearPaperViewOverride(&area, PAPER_SLOT_ORIENTATION);
    ClearPaperViewOverride(&area, PAPER_SLOT_IN_USER_SIZE_MM);
    ClearPaperViewOverride(&area, PAPER_SLOT_OUT_USER_SIZE_IN);
    ClearPaperViewOverride(&area, PAPER_SLOT_PAGE_LAYOUT);
    SheetWorkArea clean = {};
    // The whole work area is compared, so anything written for the out-of-range slots 19 and 0,
    // which are never cleared, would show up here too.
    EXPECT_EQ(memcmp(&area, &clean, sizeof area), 0);
}

// A page's request reads its own sheet: working settings, work area slots and installed options.
TEST(FillPrinterViewRequest, ReadsThePagesSheet)
{
    UiCoreState *state = (UiCoreState *)calloc(1, sizeof(UiCoreState));
    ASSERT_NE(state, nullptr);
    state->pSelf = state;
    state->cbSize = sizeof(UiCoreState);
    // The pointer leads into the same allocation, so the block must not be freed on its own.
    state->pWorkBlock = &state->WorkBlock;
    PageContext context = {};
    context.pHost = state;
    OEMDEV &oem = state->WorkBlock.dm.oem;
    oem.nOutBin = 281;
    oem.bCenterStapleFold = 1;
    // The copy differs from the live settings only in the staple flag, which the slot then hides.
    OEMDEV old = oem;
    old.bCenterStapleFold = 0;
    SetPrinterViewOverride(&state->WorkArea, PRINTER_SLOT_CENTER_STAPLE_FOLD, &old);

    PrinterViewRequest request;
    ASSERT_TRUE(FillPrinterViewRequest(1, &context, &request));
    UINT64 optionAt = request.pDeviceOption;
    EXPECT_EQ(optionAt, (UINT64)(UINT_PTR)&state->WorkBlock.priv.devOption);
    // Tray 281 gives 93. The missing 97 shows that the slot in the sheet's work area won over the
    // record's staple setting.
    EXPECT_EQ(FlagsSet(request), (std::set<int>{93}));
    EXPECT_FALSE(FillPrinterViewRequest(1, NULL, &request));
    // The request points into the state's installed options, so the state is released only after
    // the last check.
    free(state);
}

}  // namespace
