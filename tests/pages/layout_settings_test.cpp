// The Layout page's and the option combos' logic: field widths, the staple and punch marks of a
// binding position, booklet and grid availability, the combination and binding-edge choices,
// the chapter text cut and check, the public duplex value, the derived fields, the poster memory
// and the combos' picture cells.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "basics_settings.h"
#include "devmode_merge.h"
#include "devmode_test_util.h"
#include "layout_settings.h"
#include "layout_tables.h"
#include "option_tables.h"
#include "option_texts.h"
#include "page_range.h"
#include "plat/platform.h"
#include "settings_queries.h"
#include "test_support.h"

namespace {

// Checks the Layout page's logic against a sample model. LayoutSettings loads the model's texts
// and table names into state that outlives a single test, hands each test an OEMDEV with a few
// fields set, and clears the shared state afterwards. The tests change the model, the OEMDEV or a
// table row, call the function under test and compare its result. Where a case needs other
// keywords than the sample has, Row builds entries for a vector closed by a zeroed entry; the
// model points into that vector only until its saved pointer is put back.
template <typename Entry> Entry Row(const char *keyword, INT32 id)
{
    Entry e = {};
    e.head.dwSize = sizeof(Entry);
    lstrcpynA(e.head.szKeyword, keyword, OPTION_KEYWORD_LEN);
    e.head.nId = id;
    return e;
}

class LayoutSettings : public ::testing::Test {
protected:
    SampleModelScope sample;
    // Value-initialised, so fields that SetUp does not set start at zero; bNup, for example, is
    // off until a test turns it on.
    std::unique_ptr<OEMDEV> oem{new OEMDEV()};
    void SetUp() override
    {
        ASSERT_TRUE(sample.model);
        LoadOptionTexts(sample.file.get(), sample.model.get());
        LoadLayoutTableNames(sample.file.get());
        oem->nOrientation = ORIENT_PORTRAIT;
        // 9 is DMPAPER_A4, for the page and the output sheet alike; the automatic binding and
        // duplex cases below count on this size.
        oem->nPaperSize = oem->nOutPaperSize = 9;
        oem->nDuplex = DUPLEX_SIMPLEX_CODE;
        oem->nBinding = BINDING_LEFT;
    }
    void TearDown() override
    {
        // Undoes the loads of SetUp while the sample's file and model still exist: the fixture's
        // members are destroyed only after TearDown.
        LoadLayoutTableNames(NULL);
        FreeOptionTexts();
        // The remembered N-up is not part of the OEMDEV. Without this reset the 2 stored by the
        // poster test would still be there for the next test.
        SetRememberedNup(LAYOUT_NUP_NONE);
    }
    ModelInfo &Model() { return *sample.model; }
};

TEST_F(LayoutSettings, FieldWidthsReadAndStore)
{
    BYTE byte = 0xFF;
    SHORT tray = -1;
    EXPECT_EQ(OptionFieldValue(&byte, 1), 255);   // bytes unsigned
    EXPECT_EQ(OptionFieldValue(&tray, 2), -1);    // 16-bit fields sign-extended
    // Only the field's own width is written: 0x12345 keeps its low 16 bits, 0x2345, and 0x1FE
    // below keeps its low byte, 0xFE.
    StoreOptionFieldValue(&tray, 2, 0x12345);
    EXPECT_EQ(tray, 0x2345);
    StoreOptionFieldValue(&byte, 1, 0x1FE);
    EXPECT_EQ(byte, 0xFE);
}

// The staple and hole-punch lists with every keyword of the exclusion tables.
class StaplePunchMarks : public LayoutSettings {
protected:
    std::vector<FinishingEntry> staple, punch;
    // The model's own lists, kept so that TearDown can put them back.
    OptionEntry *savedStaple = NULL, *savedPunch = NULL;
    void SetUp() override
    {
        LayoutSettings::SetUp();
        // The ids run on across both lists, 1 to 7 for staples and 8 to 17 for punches, so no two
        // rows share one.
        INT32 id = 1;
        for (const char *k : {"StapleOff", "OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesLeft", "TwoStaplesRight",
                              "TwoStaplesTop", "TwoStaplesCenter"})
            staple.push_back(Row<FinishingEntry>(k, id++));
        for (const char *k : {"PunchOff", "TwoHolesLeft", "TwoHolesRight", "TwoHolesTop", "ThreeHolesLeft",
                              "ThreeHolesRight", "ThreeHolesTop", "FourHolesLeft", "FourHolesRight", "FourHolesTop"})
            punch.push_back(Row<FinishingEntry>(k, id++));
        // A zeroed entry closes each list.
        staple.push_back(FinishingEntry());
        punch.push_back(FinishingEntry());
        savedStaple = Model().StapleList;
        savedPunch = Model().HolePunchList;
        // The addresses are taken only once both vectors are complete, because a later push_back
        // could move the entries and leave the model with stale pointers.
        Model().StapleList = &staple[0].head;
        Model().HolePunchList = &punch[0].head;
    }
    void TearDown() override
    {
        // Must come before the fixture goes away: the vectors of this class are destroyed before
        // the base's sample, whose model would otherwise still point into them.
        Model().StapleList = savedStaple;
        Model().HolePunchList = savedPunch;
        LayoutSettings::TearDown();
    }
    // Collects the keywords of the marked rows from both lists and checks on the way that each
    // carries the warning icon. A set drops order and duplicates, so the tests compare the number
    // of marks separately.
    std::set<std::string> Marked()
    {
        std::set<std::string> names;
        for (auto *list : {&staple, &punch})
            for (const FinishingEntry &e : *list)
                if (e.head.dwMarked) {
                    names.insert(e.head.szKeyword);
                    EXPECT_EQ(e.head.wIcon, OPTION_ICON_WARNING) << e.head.szKeyword;
                }
        return names;
    }
};

TEST_F(StaplePunchMarks, RightBindingMarksTheLeftAndTopChoices)
{
    oem->nBinding = BINDING_RIGHT;
    // Three staple rows and six punch rows. The Off rows, the right-hand ones and TwoStaplesCenter
    // stay free.
    EXPECT_EQ(MarkExcludedStaplePunch(&Model(), oem.get()), 9u);
    EXPECT_EQ(Marked(), (std::set<std::string>{"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop", "TwoHolesLeft",
                                                "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop", "FourHolesLeft",
                                                "FourHolesTop"}));
}

TEST_F(StaplePunchMarks, NothingOutsideTheAutomaticPositionsOrWhenBindingByEdge)
{
    // The positions by side are the codes 14 to 17, so 18 lies just past them, while 0 and 7 are
    // codes of the binding-edge rows. The unary plus prints the BYTE as a number.
    for (BYTE binding : {0, 7, 12, 18}) {
        oem->nBinding = binding;
        EXPECT_EQ(MarkExcludedStaplePunch(&Model(), oem.get()), 0u) << +binding;
    }
    // The same right binding that gives nine marks above gives none once the model binds by edge.
    Model().BindingEdge = 1;
    oem->nBinding = BINDING_RIGHT;
    EXPECT_EQ(MarkExcludedStaplePunch(&Model(), oem.get()), 0u);
    Model().BindingEdge = 0;
    EXPECT_TRUE(Marked().empty());
    // Automatic binding resolves first: A4 portrait binds on the left.
    oem->nBinding = BINDING_AUTO;
    MarkExcludedStaplePunch(&Model(), oem.get());
    // Left binding excludes the right-hand choices, the mirror image of the right-binding test.
    EXPECT_TRUE(Marked().count("OneStapleRightTop"));
    EXPECT_FALSE(Marked().count("OneStapleLeftTop"));
}

TEST_F(LayoutSettings, BookletAndGridAvailability)
{
    EXPECT_TRUE(IsBookletAvailable());
    EXPECT_TRUE(IsNupGridAvailable());
    OptionTable *sides = FindOptionTable("DoubleSides");
    OptionTable *nup = FindOptionTable("Nup_op");
    ASSERT_TRUE(sides && nup);
    DWORD one = 1;
    // The table hands out rows as plain bytes, so the mark is copied to its offset in OptionEntry.
    BYTE *booklet = OptionTableEntry(sides, 2);
    memcpy(booklet + offsetof(OptionEntry, dwMarked), &one, sizeof one);
    EXPECT_FALSE(IsBookletAvailable());
    // A table without a "Booklet" row answers 1.
    SetOptionEntryHead(booklet, OPTION_ENTRY_DOUBLE_SIDES, "Folded", 3, 0);
    // Marked again after the head was rewritten, so that the answer below comes from the missing
    // keyword and not from a lost mark.
    memcpy(booklet + offsetof(OptionEntry, dwMarked), &one, sizeof one);
    EXPECT_TRUE(IsBookletAvailable());
    BYTE *twoUp = OptionTableEntry(nup, 0);
    memcpy(twoUp + offsetof(OptionEntry, dwMarked), &one, sizeof one);
    EXPECT_TRUE(IsNupGridAvailable());    // only the poster rows count
    BYTE *threeByThree = OptionTableEntry(nup, 6);
    // Ties index 6 to the expected row before it is marked; the keyword starts at byte 4 of the
    // entry.
    ASSERT_STREQ((const char *)threeByThree + 4, "3x3");
    memcpy(threeByThree + offsetof(OptionEntry, dwMarked), &one, sizeof one);
    EXPECT_FALSE(IsNupGridAvailable());
}

TEST_F(LayoutSettings, CombinationModesFollowTheModelsOrder)
{
    std::vector<TextOptionEntry> list;
    INT32 id = 0;
    // TwoRepeatR_L stands before TwoRepeat on purpose: the landscape result must keep this order,
    // which a fixed order of the function's own could miss.
    for (const char *k : {"TwoInOne", "TwoRepeatR_L", "TwoRepeat", "TwoRepeatR_U", "TwoRepeatR_D", "TwoRepeatR_R"})
        list.push_back(Row<TextOptionEntry>(k, id++));
    list.push_back(TextOptionEntry());
    OptionEntry *saved = Model().CombinationList;
    Model().CombinationList = &list[0].head;
    // Joins the collected keywords into one string, so a single comparison covers the choice, the
    // order and the count. Eight slots are enough for the six rows.
    auto names = [&](INT orientation) {
        const OptionEntry *out[8];
        std::string text;
        DWORD n = CollectCombinationEntries(&Model(), orientation, out, 8);
        for (DWORD i = 0; i < n; i++)
            text += std::string(out[i]->szKeyword) + " ";
        return text;
    };
    EXPECT_EQ(names(1), "TwoInOne TwoRepeat TwoRepeatR_U TwoRepeatR_D ");
    EXPECT_EQ(names(2), "TwoInOne TwoRepeatR_L TwoRepeat TwoRepeatR_R ");
    // Put back before the next check, which needs the sample's own list, and before the local
    // vector goes out of scope.
    Model().CombinationList = saved;
    // The sample's own combination keywords are none of the offered ones.
    const OptionEntry *out[8];
    EXPECT_EQ(CollectCombinationEntries(&Model(), 1, out, 8), 0u);
}

TEST_F(LayoutSettings, BindingRowsByModelAndSheet)
{
    // Writes each row as "id:name ", reading only as many slots as the returned count. The OEMDEV
    // is read at call time, so changes between the calls take effect.
    auto rows = [&](BOOL *hasList) {
        NamedOptionEntry *out[8];
        std::string text;
        DWORD n = CollectBindingRows(&Model(), oem.get(), out, 8, hasList);
        for (DWORD i = 0; i < n; i++)
            text += std::to_string(out[i]->head.nId) + ":" + U8(out[i]->szName) + " ";
        return text;
    };
    BOOL hasList = FALSE;
    // The sample binds automatically or by side: its list's names on the built-in rows.
    EXPECT_EQ(rows(&hasList), "14:自動 15:左とじ 16:右とじ 17:上とじ ");
    EXPECT_TRUE(hasList);
    // By edge, the rows depend on the sheet's orientation: codes 0, 1, 6 and 7 in portrait, 2 to 5
    // in landscape.
    Model().BindingEdge = 1;
    EXPECT_EQ(rows(&hasList), "0:長辺左とじ 1:長辺右とじ 6:短辺上とじ 7:短辺下とじ ");
    oem->nOrientation = ORIENT_LANDSCAPE;
    EXPECT_EQ(rows(&hasList), "2:長辺上とじ 3:長辺下とじ 4:短辺左とじ 5:短辺右とじ ");
    oem->bNup = 1;
    oem->nNup = 6;    // a value without a layout has no sheet class: no list
    EXPECT_EQ(rows(&hasList), "");
    EXPECT_FALSE(hasList);
    Model().BindingEdge = 0;
    // Rows the model does not name are left out; keywords match without regard to case.
    std::vector<NamedOptionEntry> list = {Row<NamedOptionEntry>("rightbinding", 16), NamedOptionEntry()};
    lstrcpynW(list[0].szName, L"R", 48);
    list[0].head.dwMarked = 1;
    OptionEntry *saved = Model().BindingEdgeMfpList;
    Model().BindingEdgeMfpList = &list[0].head;
    EXPECT_EQ(rows(&hasList), "16:R ");
    // The model's mark is carried over to the built-in row. Index 2 is code 16, since this table
    // holds 14, 15, 16 and 17 in that order.
    EXPECT_EQ(GetLayoutRows(LAYOUT_TABLE_BINDING_OTHER)[2].head.dwMarked, 1u);
    Model().BindingEdgeMfpList = saved;
}

TEST_F(LayoutSettings, BindingSelection)
{
    const INT32 values[] = {14, 15, 16, 17};
    // The answer is an index into the values, not a code: 16 is the third value, so 2.
    EXPECT_EQ(PickBindingItem(values, 4, 16, 0), 2);
    EXPECT_EQ(PickBindingItem(values, 4, 3, 1), 1);    // no match: the current selection stays
    EXPECT_EQ(PickBindingItem(values, 4, 3, -1), 0);   // none: the first item
    EXPECT_EQ(PickBindingItem(values, 0, 3, -1), -1);  // an empty combo selects nothing
}

TEST_F(LayoutSettings, ChapterTextCutAtWholeCharacters)
{
    // Sets code page 932 for this scope only, so that bytes such as 0x82 count as lead bytes; the
    // destructor clears the setting for later tests.
    struct CodePage {
        CodePage() { PlatSetConfig("WINPLAT_ACP", "932"); }
        ~CodePage() { PlatSetConfig("WINPLAT_ACP", NULL); }
    } japanese;
    char text[LAYOUT_CHAPTER_READ_BYTES + 1];
    memset(text, '1', 170);
    text[170] = 0;
    EXPECT_TRUE(CutChapterText(text));
    EXPECT_EQ(strlen(text), 160u);
    // A double-byte character at bytes 159 and 160 is left out whole.
    memset(text, '1', 170);
    // The refill has overwritten the end written by the previous cut, and the zero at index 170
    // still closes the text. Index 159 is the last byte that fits, so the lead byte would stay
    // without its trail byte.
    text[159] = (char)0x82;
    text[160] = (char)0x50;
    EXPECT_TRUE(CutChapterText(text));
    EXPECT_EQ(strlen(text), 159u);
    // A trail byte that looks like a lead byte is not one: "\x82\x82" at 158 ends at 160.
    memset(text, '1', 170);
    text[158] = text[159] = (char)0x82;
    EXPECT_TRUE(CutChapterText(text));
    EXPECT_EQ(strlen(text), 160u);
    // 100 bytes are within the limit of 160, so nothing is cut and the answer is FALSE.
    text[100] = 0;
    EXPECT_FALSE(CutChapterText(text));
}

TEST_F(LayoutSettings, ChapterPagesCheck)
{
    // Message 0 means accepted. The pairs mark the borders: 1-30 passes and 1-31, one page more,
    // gives 234; in 3,2-4 page 3 occurs twice and is reported; 6,2,3-4 is sorted and joined to
    // 2-4,6.
    struct Case {
        const wchar_t *text;
        DWORD message;
        const char *result;   // the normalised text, or the overlapping pages for 230
    } cases[] = {
        {L"", 120, ""},
        {L"3,2-4", 230, "3"},
        {L"10000", 231, ""},
        {L"1,,2", 232, ""},
        {L"02", 232, ""},
        {L"1-31", 234, ""},
        {L"1-30", 0, "1-30"},
        {L"6,2,3-4", 0, "2-4,6"},
    };
    for (const Case &c : cases) {
        // Zeroed, so the loop need not copy the terminator, and of full size because an accepted
        // text is rewritten in place.
        WCHAR text[PAGE_LIST_TEXT_CHARS + 1] = {};
        for (int i = 0; c.text[i]; i++)
            text[i] = (WCHAR)c.text[i];
        LPWSTR conflict = NULL;
        EXPECT_EQ(CheckChapterPages(text, &conflict), c.message) << c.result;
        if (c.message == 230) {
            ASSERT_TRUE(conflict);
            EXPECT_EQ(U8(conflict), c.result);
            // The conflict text belongs to the caller, who releases it with GlobalFree.
            GlobalFree(conflict);
        } else {
            // With any other message the pointer must stay NULL, so there is nothing to free.
            EXPECT_FALSE(conflict);
            if (!c.message) {
                // The text is compared only when it was accepted; for refused ones the expected
                // string merely labels a failure.
                EXPECT_EQ(U8(text), c.result);
            }
        }
    }
}

TEST_F(LayoutSettings, PublicDuplexValue)
{
    struct Case {
        BYTE duplex, musen;
        DWORD bookletModel, adhesiveModel;
        SHORT dm;
    } cases[] = {
        {1, 0, 1, 0, DMDUP_SIMPLEX},
        {2, 0, 1, 0, DMDUP_VERTICAL},     // A4 portrait binding left turns on the long edge
        {3, 0, 0, 0, DMDUP_VERTICAL},     // a booklet the printer makes
        {2, 1, 1, 1, DMDUP_VERTICAL},     // adhesive binding
        {0, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        oem->nDuplex = c.duplex;
        oem->bMusenToji = c.musen;
        Model().BookletPrint = c.bookletModel;
        Model().AdhesiveBind = c.adhesiveModel;
        EXPECT_EQ(LayoutDmDuplex(&Model(), oem.get()), c.dm) << +c.duplex;
    }
    // The model still holds the last row's values, 1 and 0, so this differs from the second row
    // only in the binding: at the top the sheet turns on its short edge.
    oem->nDuplex = 2;
    oem->bMusenToji = 0;
    oem->nBinding = BINDING_TOP;
    EXPECT_EQ(LayoutDmDuplex(&Model(), oem.get()), DMDUP_HORIZONTAL);
}

TEST_F(LayoutSettings, PosterAfterFourUpRemembersFourUp)
{
    oem->bNup = 1;
    oem->nNup = 7;
    // The second argument is the value before the change. Here it equals the current 7, a 2x2
    // poster, so there is nothing to remember.
    EXPECT_FALSE(RememberNupForPoster(oem.get(), 7));     // unchanged
    EXPECT_TRUE(RememberNupForPoster(oem.get(), 2));
    EXPECT_EQ(GetRememberedNup(), 2);
    // Manual zoom on the Basics page later: N-up off and 4-up back.
    EXPECT_TRUE(RestoreRememberedNup(oem.get()));
    EXPECT_EQ(oem->bNup, 0);
    EXPECT_EQ(oem->nNup, 2);
    oem->bNup = 1;
    // The new value 3 is no poster, so the earlier 2 is not remembered even though the value
    // changed.
    oem->nNup = 3;
    EXPECT_FALSE(RememberNupForPoster(oem.get(), 2));     // not a poster
}

TEST_F(LayoutSettings, DerivedFieldsOnLeaving)
{
    oem->bNup = 1;
    oem->nNup = 2;
    oem->bNupBorder_ui = 5;
    oem->nDuplex = DUPLEX_BOOKLET_CODE;
    oem->nBookletOrder = 3;
    oem->bBookletBorder = 0;
    Model().BookletPrint = 1;
    // With 0 as the last argument the chosen order 3 is not taken over: byBookletOrder becomes 1.
    SetLayoutDerivedFields(&Model(), oem.get(), 0);       // NT 4: the booklet fields stay unwritten
    EXPECT_EQ(oem->bNupBorder, 1);
    EXPECT_EQ(oem->byNupPages, 1);
    EXPECT_EQ(oem->byBookletOrder, 1);
    SetLayoutDerivedFields(&Model(), oem.get(), 4);
    EXPECT_EQ(oem->byNupPages, 0);
    EXPECT_EQ(oem->byBookletOrder, 3);
    // The booklet turns the border off although bNupBorder_ui is still 5.
    EXPECT_EQ(oem->bNupBorder, 0);
    // A poster with its margin line.
    oem->nDuplex = DUPLEX_SIMPLEX_CODE;
    oem->nNup = 8;
    oem->nPosterMarginLine = 1;
    SetLayoutDerivedFields(&Model(), oem.get(), 4);
    EXPECT_EQ(oem->bPosterBorder, 1);
    EXPECT_EQ(oem->bNupBorder, 2);
    EXPECT_EQ(oem->byNupPages, 1);
    // The 1 and 2 of the previous call must be overwritten with zeros, not left standing.
    SetLayoutDerivedFields(&Model(), oem.get(), 0);
    EXPECT_EQ(oem->bPosterBorder, 0);
    EXPECT_EQ(oem->bNupBorder, 0);
}

TEST_F(LayoutSettings, ComboPictureCells)
{
    // Neighbouring cells hold the two orientations, portrait first: value 1 in landscape is 2 + 1
    // = 3. Without the grid the poster cells lie six further on, 16 becoming 22 and 21 becoming
    // 27. Value 6 has no layout and falls back to 0.
    struct NupCase {
        INT32 value;
        INT orientation;
        BOOL grid;
        INT cell;
    } nups[] = {{0, 1, TRUE, 0}, {1, 2, TRUE, 3}, {5, 1, TRUE, 10}, {7, 1, TRUE, 16}, {9, 2, TRUE, 21},
                {7, 1, FALSE, 22}, {9, 2, FALSE, 27}, {6, 1, TRUE, 0}};
    for (const NupCase &c : nups)
        EXPECT_EQ(NupComboCell(c.value, c.orientation, c.grid), c.cell) << c.value;
    // N-up value 1 turns the sheet: code 10 gives 4 in portrait with it, as in landscape without
    // it, and 0 the other way round. The unknown code 99 gives 0.
    struct BindingCase {
        BYTE orientation, nup;
        INT32 code;
        INT cell;
    } bindings[] = {{1, 0, 2, 4},  {1, 0, 6, 2},   {1, 0, 15, 0}, {2, 0, 15, 6}, {2, 0, 17, 4}, {1, 0, 14, 0},
                    {1, 1, 10, 4}, {1, 0, 10, 0},  {2, 1, 10, 0}, {2, 0, 10, 4}, {1, 1, 11, 6}, {2, 0, 11, 6},
                    {1, 0, 99, 0}};
    for (const BindingCase &c : bindings) {
        oem->nOrientation = c.orientation;
        oem->bNup = c.nup != 0;
        oem->nNup = c.nup;
        EXPECT_EQ(BindingComboCell(&Model(), oem.get(), c.code), c.cell) << +c.orientation << " " << c.code;
    }
    EXPECT_EQ(DuplexComboCell(3, TRUE), 2);
    EXPECT_EQ(DuplexComboCell(3, FALSE), 3);
    UINT image, mask;
    CombinationPicture(4, 1, &image, &mask);
    EXPECT_EQ(image, 978u);
    EXPECT_EQ(mask, 977u);
    CombinationPicture(1, 2, &image, &mask);
    EXPECT_EQ(image, 967u);
    // A booklet the driver makes shows the sheet turned.
    oem->nOrientation = ORIENT_PORTRAIT;
    oem->bNup = 0;
    oem->nDuplex = DUPLEX_BOOKLET_CODE;
    Model().BookletPrint = 1;
    // Tests for inequality, so the picture must be the opposite of the effective orientation,
    // whichever that is.
    EXPECT_NE(DuplexPictureLandscape(&Model(), oem.get()),
              GetEffectiveOrientation(&Model(), ORIENT_PORTRAIT, oem.get()) != ORIENT_PORTRAIT);
}

}  // namespace
