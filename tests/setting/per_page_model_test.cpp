// The per-page list model as the user-interface library has it after its start-up on a copied
// driver directory: the default entry, list names (also through the sheet's list loader), cell
// texts and icons, tab positions, the page-list check with its warnings, and the staple marks.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <plat/platform.h>
#include <memory>
#include <string>
#include <vector>
#include "binding_exclusion.h"
#include "model_defaults.h"
#include "devmode_test_util.h"
#include "option_tables.h"
#include "page_context.h"
#include "per_page_model.h"
#include "scripted_user.h"
#include "sheet_session.h"
#include "test_support.h"
#include "ui_startup.h"
#include "user_registry.h"
#include "process_attach.h"

namespace {

// Fills a fixed-size text field. The length must stay below cch because the copy brings no
// terminator; the zeroes written first supply it, and they also clear whatever a longer earlier
// text left behind.
void SetText(WCHAR *field, size_t cch, const char *utf8)
{
    std::u16string w = W(utf8);
    ASSERT_LT(w.size(), cch);
    memset(field, 0, cch * sizeof(WCHAR));
    memcpy(field, w.c_str(), w.size() * sizeof(WCHAR));
}

// Starts from the library's default entry, so call it after Attach, when the start-up has filled
// that default. A tabPos of 0 means "continue": the position is then worked out from the start
// pages instead of being asked for.
PerPageEntry Entry(const char *pages, INT32 printType = 1, INT32 tab = 0, INT32 tabPos = 0)
{
    PerPageEntry e = DefaultPerPageEntry;
    SetText(e.szPageNumber, ARRAYSIZE(e.szPageNumber), pages);
    e.nPrintType = printType;
    e.fgUseTabPaper = tab;
    e.TabText.nTabPos = tabPos;
    return e;
}

// Keeps a null answer apart from an empty text, since the model uses both: null for an id it has
// no row for, empty for a tab position that was not placed.
std::string Cell(LPCWSTR text) { return text ? U8(text) : std::string("(null)"); }

// The library's start-up on a copy of the driver directory; the dialog state reset around each
// test, with one working list (list 1) that the test fills.
class PerPageModel : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    // Owns the entries that list.pEntries points into. Resizing it outside Use would leave that
    // pointer stale.
    std::vector<PerPageEntry> entries;
    InterSheetListRec list = {};
    // Each cell rewrite the model asks for, as entry index and text, in the order of the calls.
    std::vector<std::pair<DWORD, std::string>> cells;

    // Only copies the directory. The start-up is left to Attach so that a test can change the
    // files first, as the default-entry test does when it removes the description.
    void SetUp() override { dir = CopyDriverDir("perpage"); ASSERT_FALSE(dir.empty()); }
    // Brings the library up on the copied directory and gives the dialog state one working list.
    // It can run again within a test once TearDown has undone the first run.
    void Attach()
    {
        // Set before the start-up, which picks its language from it: the low ten bits of 0x0411
        // are 0x11, or 17, the language whose Japanese texts the tests expect.
        PlatSetConfig("WINPLAT_LCID", "0x0411");
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        // Clear first, then allocate: the other order would wipe the pointers to the fresh tab
        // arrays.
        memset(&g_PerPageDlg, 0, sizeof g_PerPageDlg);
        ASSERT_TRUE(PerPageAllocTabArrays());
        g_PerPageDlg.working[0] = &list;
        // The callback is a plain function pointer, so its lambda can capture nothing. It reaches
        // the fixture through this static, which is set again on every Attach because each test
        // has its own fixture object.
        static PerPageModel *self;
        self = this;
        g_PerPageDlg.window.SetCaptionPosCell = [](HWND, DWORD entry, LPCWSTR text) {
            self->cells.push_back({entry, U8(text)});
        };
    }
    // Also called by hand in the middle of a test to restart the library. The tab arrays are freed
    // while the dialog state still holds their pointers, and the module is released only after the
    // library has detached from it.
    void TearDown() override
    {
        PerPageFreeTabArrays();
        memset(&g_PerPageDlg, 0, sizeof g_PerPageDlg);
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
        PlatSetConfig("WINPLAT_LCID", NULL);
    }
    // Makes e the contents of list 1. The list borrows the vector's storage and gets a null
    // pointer when there are no entries; the tab count defaults to five.
    void Use(std::vector<PerPageEntry> e, INT32 tabs = 5)
    {
        entries = std::move(e);
        list.ISPerPageNum = (DWORD)entries.size();
        list.pEntries = entries.empty() ? NULL : entries.data();
        list.TabPaper.nNumberOfTab = tabs;
    }
    // Passes the entries by reference on purpose: a position is found by the entry's place in the
    // working list, so a copy would give an empty text.
    std::vector<std::string> PositionTexts()
    {
        std::vector<std::string> out;
        for (const PerPageEntry &e : entries)
            out.push_back(Cell(GetPerPageCellText(PPK_TAB_POSITION, &e)));
        return out;
    }
};

TEST_F(PerPageModel, DefaultEntryFromTheDescriptionAndBuiltIn)
{
    Attach();
    // A reference to the global, not a copy, so the checks after the second Attach read the newly
    // built entry.
    const PerPageEntry &e = DefaultPerPageEntry;
    EXPECT_EQ(+e.nPrintType, 1);                 // the sample's default print type
    EXPECT_EQ(+e.nPaperSource, +g_PerPageTemplate.nPaperSource);
    // Guards the line above, which would also hold if both sources had been left at zero.
    EXPECT_NE(+e.nPaperSource, 0);
    EXPECT_EQ(+e.nStaple, 0);
    EXPECT_EQ(+e.nHolePunch, 255);
    EXPECT_EQ(+e.nInsertPage, 1);
    EXPECT_EQ(U8(e.TabText.szFontName), "ＭＳ Ｐゴシック");   // language 17
    EXPECT_EQ(+e.TabText.dwSize, 12u);
    EXPECT_EQ(+e.TabText.nPositionV, 1);
    EXPECT_EQ(+e.TabText.nPositionH, 1);
    EXPECT_EQ(+e.TabText.nRealTabPos, 1);
    EXPECT_EQ(+e.szPageNumber[0], 0);

    // Without the description: the built-in entry.
    TearDown();
    // The file goes away between the detach and the next Attach, so the second start-up finds no
    // description and falls back to the built-in values.
    ASSERT_EQ(unlink((dir + "/TQDRLAVD.ZPD").c_str()), 0);
    Attach();
    EXPECT_EQ(+e.nPrintType, 0);
    EXPECT_EQ(+e.nPaperSource, 32767);
    EXPECT_EQ(+e.nStaple, 255);
    EXPECT_EQ(+e.nInsertPage, 1);
    EXPECT_EQ(U8(e.TabText.szFontName), "Arial");
}

TEST_F(PerPageModel, UnnamedListsTakeTheirRowNameAndDefaultTabPaper)
{
    Attach();
    OptionTable *names = FindOptionTable("PerPageListTable");
    ASSERT_NE(names, nullptr);
    // A name of 20 characters: the list keeps 16.
    SetOptionEntryName(OptionTableEntry(names, 2), names->entrySize, (LPCWSTR)W("リスト三ABCDEFGHIJKLMNOP").c_str());

    InterSheetListRec fresh = {};
    PerPageEntry one = Entry("1");
    fresh.ISPerPageNum = 1;
    fresh.pEntries = &one;
    // The result is 1 when the list had no name and was initialised. Id 3 matches the row at index
    // 2, renamed above; of its 20 characters the first four and A to L fit into the 16.
    EXPECT_EQ(InitInterSheetList(&fresh, 3), 1);
    EXPECT_EQ(U8(fresh.InterSheetListName), "リスト三ABCDEFGHIJKL");
    EXPECT_EQ(memcmp(&fresh.TabPaper, &DefaultTabPaper, sizeof DefaultTabPaper), 0);
    EXPECT_EQ(+fresh.ISPerPageNum, 1u);
    // Naming a list must leave its entries alone: the same count and the same pointer.
    EXPECT_EQ(+fresh.pEntries, &one);

    InterSheetListRec named = {};
    SetText(named.InterSheetListName, INTER_SHEET_NAME_CHARS, "Mine");
    named.TabPaper.nNumberOfTab = 7;
    // A name already present means the list is in use, so neither the name nor the seven tabs are
    // replaced and the result is 0.
    EXPECT_EQ(InitInterSheetList(&named, 3), 0);
    EXPECT_EQ(U8(named.InterSheetListName), "Mine");
    EXPECT_EQ(+named.TabPaper.nNumberOfTab, 7);

    // No row with that id: the name stays empty, the tab paper is set.
    InterSheetListRec other = {};
    // The result is still 1 without a matching row, because it reports that the list was
    // initialised, not that a name was found.
    EXPECT_EQ(InitInterSheetList(&other, 11), 1);
    EXPECT_EQ(+other.InterSheetListName[0], 0);
    EXPECT_EQ(+other.TabPaper.nNumberOfTab, +DefaultTabPaper.nNumberOfTab);
    EXPECT_EQ(InitInterSheetList(NULL, 1), 0);
}

// The sheet's list loader names the lists never stored and leaves a stored named list alone.
TEST_F(PerPageModel, SheetLoaderNamesOnlyUnstoredLists)
{
    Attach();
    OptionTable *names = FindOptionTable("PerPageListTable");
    ASSERT_NE(names, nullptr);
    SetOptionEntryName(OptionTableEntry(names, 2), names->entrySize, (LPCWSTR)W("リスト3").c_str());
    // Starts from an empty spooler so that the list written below is the only stored one. The
    // inner block ends the printer's life before the second reset.
    PlatSpoolerReset();
    {
        TestPrinter printer("PerPage Printer", "TQ Color Driver");
        InterSheetListRec stored = {};
        SetText(stored.InterSheetListName, INTER_SHEET_NAME_CHARS, "Stored");
        stored.TabPaper.nNumberOfTab = 9;
        WCHAR driver[64];
        lstrcpyW(driver, (LPCWSTR)W("TQ Color Driver").c_str());
        // Lists are numbered from 1 in storage and from 0 in memory, so list 2 comes back as
        // lists[1] and the unstored list 3 as lists[2].
        ASSERT_TRUE(WriteInterSheetList(WP(printer.name), driver, 2, &stored));

        std::unique_ptr<UiCoreState> host(new UiCoreState());
        std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
        host->hPrinter = printer.handle;
        host->dwSheetKind = UI_SHEET_DOCUMENT;
        host->pWorkBlock = block.get();
        PageContext page = {};
        page.pHost = host.get();
        LoadSheetSessionLists(&page);
        SheetWorkArea *ws = GetSheetWorkArea(&page);
        InterSheetListRec *lists[INTER_SHEET_LISTS];
        // The pointers are copied out, but the lists still belong to the session: they are usable
        // only until FreeSheetSessionLists.
        memcpy(lists, ws->pInterSheetLists, sizeof lists);
        ASSERT_NE(lists[1], nullptr);
        ASSERT_NE(lists[2], nullptr);
        EXPECT_EQ(U8(lists[1]->InterSheetListName), "Stored");
        EXPECT_EQ(+lists[1]->TabPaper.nNumberOfTab, 9);
        EXPECT_EQ(U8(lists[2]->InterSheetListName), "リスト3");
        EXPECT_EQ(memcmp(&lists[2]->TabPaper, &DefaultTabPaper, sizeof DefaultTabPaper), 0);
        EXPECT_EQ(+lists[2]->ISPerPageNum, 0u);
        // Needed before host and block go out of scope, since the page reaches its session data
        // through them.
        FreeSheetSessionLists(&page);
    }
    PlatSpoolerReset();
}

TEST_F(PerPageModel, CellTextsAndIcons)
{
    Attach();
    PerPageEntry e = Entry("1", 2);
    SetText(e.TabText.szText, ARRAYSIZE(e.TabText.szText), "第1章\r\n概要");
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_PRINT_TYPE, &e)), "両面");
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_CAPTION, &e)), "第1章\r\n概要");
    // An id with no row gives null instead of a neighbouring name.
    e.nPrintType = 99;
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_PRINT_TYPE, &e)), "(null)");
    e.nStaple = 1;
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_STAPLE, &e)), "する");
    // The built-in tables answer by id (their names come from the description, if any).
    e.nHolePunch = 7;
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_HOLE_PUNCH, &e)), "(null)");
    e.nHolePunch = 255;
    EXPECT_NE(GetPerPageCellText(PPK_HOLE_PUNCH, &e), nullptr);
    EXPECT_EQ(GetPerPageCellText(9, &e), nullptr);
    EXPECT_EQ(GetPerPageCellText(PPK_PRINT_TYPE, NULL), nullptr);

    // Print type 3 has no icon of its own and follows the document's duplex setting, so the dialog
    // needs a device mode to read.
    OEMDEV oem = {};
    g_PerPageDlg.pOem = &oem;
    const struct {
        INT32 type, tab;
        BYTE duplex;
        // Expected picture: 0 to 2 for plain entries and 3 or 4 with tab paper. -1 means none, as
        // for type 3 with duplex 0, for the unknown type 4, and for tab paper with type 2.
        INT32 icon;
    } icons[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 1, 1}, {3, 0, 2, 2}, {3, 0, 0, -1},
                 {4, 0, 0, -1}, {0, 1, 0, 3}, {1, 1, 0, 4}, {2, 1, 0, -1}};
    for (const auto &c : icons) {
        oem.nDuplex = c.duplex;
        EXPECT_EQ(GetPerPageIconIndex(c.type, c.tab), c.icon) << c.type << "/" << c.tab << "/" << +c.duplex;
    }
}

// The caption-position choices follow the list's tab count: "続き" and one row per position,
// rebuilt (shorter lists leave no stale rows), at most fifteen.
TEST_F(PerPageModel, TabPositionRowsFollowTheTabCount)
{
    Attach();
    // Reads the rows as a combo box would: step by the stride until an empty keyword, so a missing
    // end row or stale rows after it would change the result.
    auto rows = []() {
        std::vector<std::string> out;
        const BYTE *first;
        DWORD stride;
        if (!PerPageKindOptions(PPK_TAB_POSITION, &first, &stride))
            return out;
        for (const BYTE *p = first; ((const OptionEntry *)p)->szKeyword[0]; p += stride) {
            WCHAR name[OPTION_NAME_LONG + 1] = {};
            GetOptionEntryName(p, stride, name, ARRAYSIZE(name));
            out.push_back(std::string(((const OptionEntry *)p)->szKeyword) + " " + std::to_string(OptionEntryId(p)) +
                          " " + U8(name));
        }
        return out;
    };
    ASSERT_TRUE(BuildTabPositionRows(5));
    EXPECT_EQ(rows(), (std::vector<std::string>{"TabContinue 0 続き", "DATASET 1 1/5", "DATASET 2 2/5",
                                                 "DATASET 3 3/5", "DATASET 4 4/5", "DATASET 5 5/5"}));
    ASSERT_TRUE(BuildTabPositionRows(2));
    EXPECT_EQ(rows(), (std::vector<std::string>{"TabContinue 0 続き", "DATASET 1 1/2", "DATASET 2 2/2"}));
    // A damaged count: no more rows than the table holds, none for a count below 1.
    ASSERT_TRUE(BuildTabPositionRows(40));
    std::vector<std::string> many = rows();
    // Fifteen positions and the "continue" row, which always comes first with id 0.
    ASSERT_EQ(many.size(), 16u);
    // Only the number of rows is capped; the text still shows the damaged count of 40.
    EXPECT_EQ(many.back(), "DATASET 15 15/40");
    ASSERT_TRUE(BuildTabPositionRows(-3));
    EXPECT_EQ(rows(), (std::vector<std::string>{"TabContinue 0 続き"}));
}

TEST_F(PerPageModel, TabPositionsByStartPage)
{
    Attach();
    // Switches on the tab position feature of the model before any position is computed.
    g_pModelInfo->PPS_TabPosition = 1;
    // Five tabs; pages 5 and 2 continue, page 9 asks for position 3; one entry without tab paper.
    Use({Entry("5-6", 1, 1), Entry("2", 1, 1), Entry("3"), Entry("9,11", 1, 1, 3)});
    ComputeTabPositions(NULL, TRUE);
    // Positions follow the start pages, not the row order: page 2 takes 1, page 5 takes 2, and
    // page 9 has its own 3. The asterisk marks the computed ones.
    EXPECT_EQ(PositionTexts(), (std::vector<std::string>{"*2/5", "*1/5", "", "3/5"}));
    // The rewrites arrive in start-page order, hence entry 1 before entry 0. The entry without tab
    // paper gets no call.
    std::vector<std::pair<DWORD, std::string>> rewritten = {{1, "*1/5"}, {0, "*2/5"}, {3, "3/5"}};
    EXPECT_EQ(cells, rewritten);
    // An entry that is not one of the working list's shows nothing.
    PerPageEntry copy = entries[0];
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_TAB_POSITION, &copy)), "");

    // Four tabs, five continuing entries: the count wraps; without rewrite no cell changes.
    cells.clear();
    Use({Entry("10", 1, 1), Entry("2", 1, 1), Entry("8", 1, 1), Entry("4", 1, 1), Entry("6", 1, 1)}, 4);
    ComputeTabPositions(NULL, FALSE);
    // By start page the five entries are 2, 4, 6, 8 and 10, which take 1, 2, 3, 4 and then 1
    // again.
    EXPECT_EQ(PositionTexts(), (std::vector<std::string>{"*1/4", "*1/4", "*4/4", "*2/4", "*3/4"}));
    EXPECT_TRUE(cells.empty());

    // Three entries beginning on one page: the third gets no position.
    Use({Entry("4", 1, 1), Entry("4", 1, 1), Entry("4-5", 1, 1), Entry("7", 1, 1)});
    ComputeTabPositions(NULL, FALSE);
    // The entry left out uses up no position, so page 7 continues with 3. "4-5" counts as
    // beginning on page 4.
    EXPECT_EQ(PositionTexts(), (std::vector<std::string>{"*1/5", "*2/5", "", "*3/5"}));

    // A tab count outside 2 to 15 places nothing (and clears what was placed).
    for (INT32 tabs : {0, 1, 16, -3}) {
        Use({Entry("1", 1, 1), Entry("2", 1, 1)}, tabs);
        ComputeTabPositions(NULL, FALSE);
        EXPECT_EQ(PositionTexts(), (std::vector<std::string>{"", ""})) << tabs;
    }

    // More entries than the dialog's 258 slots: the ones beyond are not placed.
    std::vector<PerPageEntry> many(300, Entry("1", 1, 1));
    // Gives every entry its own start page, 1 to 300; with the shared page "1" nearly all would be
    // dropped by the rule for entries beginning on one page.
    for (size_t i = 0; i < many.size(); i++) {
        WCHAR page[16];
        wsprintfW(page, L"%d", (int)i + 1);
        lstrcpyW(many[i].szPageNumber, page);
    }
    Use(many, 15);
    ComputeTabPositions(NULL, FALSE);
    // The last slot belongs to entry 257: 257 is 17 times 15 plus 2, so its position is 3.
    EXPECT_EQ(+g_PerPageDlg.TabPositions[257], (258 - 1) % 15 + 1);
    EXPECT_EQ(Cell(GetPerPageCellText(PPK_TAB_POSITION, &entries[299])), "");
}

TEST_F(PerPageModel, PageListsAreCheckedAndNormalised)
{
    Attach();
    // pages and types run in parallel, one print type for each page list. An accepted list is
    // rewritten sorted and merged ("6,2,4-5,3" becomes "2-6"); a refused one keeps its text. In
    // the last row the overlap is allowed, but 9999 + 1 pages exceed the total.
    struct Case {
        std::vector<const char *> pages;
        std::vector<INT32> types;
        INT32 result;
        const char *box;          // the warning's text, or "" for none
        const char *firstAfter;   // the first entry's page list afterwards
    } cases[] = {
        {{"6,2,4-5,3"}, {1}, 1, "", "2-6"},
        {{"0"}, {1}, 0, "ページ番号の指定が正しくありません。", "0"},
        {{"3-"}, {1}, 0, "ページ番号の指定が正しくありません。", "3-"},
        {{"10000"}, {1}, 0, "9999 より大きいページ番号は指定できません。", "10000"},
        {{"2-5", "5-8"}, {1, 1}, 0, "ページ 5 の設定が重複しています。", "2-5"},
        {{"2-5", "5-8"}, {0, 1}, 1, "", "2-5"},   // print type 0 may share pages
        {{"1-9999", "2"}, {0, 1}, 0, "指定できるページは 9999 ページまでです。", "1-9999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pages[0]);
        std::vector<PerPageEntry> e;
        for (size_t i = 0; i < c.pages.size(); i++)
            e.push_back(Entry(c.pages[i], c.types[i]));
        Use(e);
        // With FALSE as its last argument the check treats the entry as being edited, so the
        // dialog's edit copy has to match the first list entry.
        g_PerPageDlg.editEntry = entries[0];
        // An answer is scripted only where a warning is due, and the count of boxes afterwards
        // shows that the silent cases stayed silent.
        ScriptedUser user;
        if (c.box[0])
            user.Answer({IDOK});
        EXPECT_EQ(ValidatePerPageEntries(NULL, NULL, FALSE), c.result);
        auto boxes = user.Boxes();
        if (c.box[0]) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "入力内容の確認");   // message 1
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(U8(entries[0].szPageNumber), c.firstAfter);
    }
}

TEST_F(PerPageModel, EmptyPageListsAreRefused)
{
    Attach();
    Use({Entry("1"), Entry(""), Entry("")});
    std::vector<DWORD> selected;
    // The selection callback cannot capture either, so it writes through a static pointer to this
    // test's vector.
    static std::vector<DWORD> *sink;
    sink = &selected;
    g_PerPageDlg.window.SelectEntryRow = [](HWND, DWORD entry) { sink->push_back(entry); };
    {
        ScriptedUser user({IDOK});
        EXPECT_EQ(ValidatePerPageEntries(NULL, NULL, TRUE), 0);
        ASSERT_EQ(user.Boxes().size(), 1u);
        EXPECT_EQ(user.Boxes()[0].text, "入力されていません。 \nページ番号を入力してください。");
    }
    // The check stops at the first empty entry, index 1, and does not go on to the second one.
    // selectedRow counts from 1, hence 2.
    EXPECT_EQ(selected, std::vector<DWORD>{1});
    EXPECT_EQ(+g_PerPageDlg.selectedRow, 2);

    // One entry's edit: an empty field is refused, unless the entry is in conflict and its page
    // field is disabled.
    g_PerPageDlg.editEntry = entries[1];
    {
        ScriptedUser user({IDOK});
        EXPECT_EQ(ValidatePerPageEntries(NULL, NULL, FALSE), 0);
    }
    // Both conditions are set together: a conflicting entry whose page field is disabled cannot be
    // filled in by the user, so the empty text is accepted without a box.
    entries[1].fgConflict = 1;
    g_PerPageDlg.pageFieldDisabled = TRUE;
    EXPECT_EQ(ValidatePerPageEntries(NULL, NULL, FALSE), 1);

    // No entries at all: nothing to check.
    Use({});
    g_PerPageDlg.editEntry = Entry("3");
    EXPECT_EQ(ValidatePerPageEntries(NULL, NULL, FALSE), 1);
}

// The result tells whether binding and keyword are known, the flag whether the staple is marked.
// PPSTwoStaplesCenter is known (1) but marked for no binding (0), whereas an unknown keyword gives
// a result of 0.
TEST_F(PerPageModel, StapleMapByBindingPosition)
{
    const struct {
        // One keyword is in lower case on purpose: the lookup ignores case.
        const char *keyword;
        DWORD flags[3];   // bindings 15, 16, 17
    } rows[] = {
        {"PPSOneStapleLTop", {0, 1, 0}}, {"ppsonestaplertop", {1, 0, 0}}, {"PPSTwoStaplesL", {0, 1, 1}},
        {"PPSTwoStaplesR", {1, 0, 1}},   {"PPSTwoStaplesTop", {1, 1, 0}}, {"PPSTwoStaplesCenter", {0, 0, 0}},
    };
    const BindingExclusionRow *table = BindingExclusionTable.staple;
    DWORD n = BindingExclusionTable.stapleRows;
    for (const auto &r : rows) {
        for (INT32 b = 15; b <= 17; b++) {
            // 99 is neither flag value, so it shows that a known pair writes the flag and that
            // bindings 14 and 18 leave it untouched.
            DWORD flag = 99;
            EXPECT_EQ(MapPerPageStapleKeyword(b, r.keyword, table, n, &flag), 1) << r.keyword << b;
            EXPECT_EQ(flag, r.flags[b - 15]) << r.keyword << b;
        }
        DWORD flag = 99;
        EXPECT_EQ(MapPerPageStapleKeyword(14, r.keyword, table, n, &flag), 0);
        EXPECT_EQ(MapPerPageStapleKeyword(18, r.keyword, table, n, &flag), 0);
        EXPECT_EQ(flag, 99u);
    }
    DWORD flag = 0;
    EXPECT_EQ(MapPerPageStapleKeyword(16, "PPSStaple_On", table, n, &flag), 0);
    EXPECT_EQ(MapPerPageStapleKeyword(16, "", table, n, &flag), 0);

    // Marking the model's list: binding 16 marks the left-top staple only.
    Attach();
    // The third item keeps an empty keyword and ends the list. Each item carries its own size,
    // which is the stride for walking it.
    TextOptionEntry list[3] = {};
    const char *keys[] = {"PPSOneStapleLTop", "PPSOneStapleRTop"};
    for (int i = 0; i < 2; i++) {
        list[i].head.dwSize = sizeof(TextOptionEntry);
        strcpy(list[i].head.szKeyword, keys[i]);
    }
    list[2].head.dwSize = sizeof(TextOptionEntry);
    // Saved because the model information outlives this test's local list; the pointer has to be
    // put back before that list goes out of scope.
    OptionEntry *before = g_pModelInfo->PerPageListStapleList;
    DWORD switchBefore = g_pModelInfo->PPS_Staple;
    g_pModelInfo->PerPageListStapleList = &list[0].head;
    std::unique_ptr<UiCoreState> host(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    host->pWorkBlock = block.get();
    PageContext page = {};
    page.pHost = host.get();
    ASSERT_NE(GetOEMDevPtr(&page), nullptr);
    GetOEMDevPtr(&page)->nBinding = 16;
    // With the model's staple switch off nothing is marked and the result is 0, even though
    // binding 16 would mark an item.
    g_pModelInfo->PPS_Staple = 0;
    EXPECT_EQ(MarkPerPageStapleItems(NULL, &page), 0);
    EXPECT_EQ(+list[0].head.dwMarked, 0u);
    g_pModelInfo->PPS_Staple = 1;
    EXPECT_EQ(MarkPerPageStapleItems(NULL, &page), 1);
    EXPECT_EQ(+list[0].head.dwMarked, 1u);
    EXPECT_EQ(+list[1].head.dwMarked, 0u);
    g_pModelInfo->PerPageListStapleList = before;
    g_pModelInfo->PPS_Staple = switchBefore;
}

TEST_F(PerPageModel, ColumnsFollowTheModelSwitches)
{
    Attach();
    // The switches are changed in the shared model information, so the whole structure is saved
    // and copied back at the end.
    ModelInfo saved = *g_pModelInfo;
    g_pModelInfo->PPS_TabPaperSetting = g_pModelInfo->PPS_PaperSrc = g_pModelInfo->PPS_Staple = 0;
    g_pModelInfo->PPS_HolePunch = g_pModelInfo->PPS_FinishStapling = g_pModelInfo->PPS_TabPaper = 0;
    g_pModelInfo->PPS_TabPosition = 0;
    std::vector<int> shown;
    for (DWORD c = 0; c < 10; c++)
        shown.push_back(IsPerPageColumnShown(c));
    // Columns 0 and 1 depend on no switch and stay visible when all the others are off.
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    g_pModelInfo->PPS_HolePunch = 1;
    g_pModelInfo->PPS_TabPosition = 1;
    EXPECT_TRUE(IsPerPageColumnShown(5));
    EXPECT_TRUE(IsPerPageColumnShown(8));
    // Column 7 lies between the tested ones and stays hidden, so the two switches uncover only
    // their own columns there.
    EXPECT_FALSE(IsPerPageColumnShown(7));
    *g_pModelInfo = saved;
}

}  // namespace
