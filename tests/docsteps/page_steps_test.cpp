// The inter-sheet list and tab-sheet steps of the configuration library on printer DCs of the
// real renderer: the list the renderer receives, the tab texts recorded as the "TABPROC" image
// and played as a page of their own (pxldump of the job), and the page-range search.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include "devmode_check.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_block.h"
#include "docevent/job_inter_sheet_list.h"
#include "docevent/printer_watermark.h"
#include "docevent/tab_sheet.h"
#include "model_tables.h"
#include "oemdev_table.h"
#include "private_escapes.h"
#include "pxldump.h"
#include "renderer_printer.h"
#include "test_support.h"
#include "ui_binding.h"
#include "user_registry.h"

namespace {

const LPCWSTR kPrinter = L"Tab Sheet Printer";
const LPCWSTR kDriver = L"TQDRLAV Driver";

PerPageEntry Entry(const char *pages, const char *text, INT printType = 0, INT tabPos = 0)
{
    PerPageEntry e;
    memset(&e, 0, sizeof e);
    lstrcpynW(e.szPageNumber, WP(W(pages)), ARRAYSIZE(e.szPageNumber));
    lstrcpynW(e.TabText.szText, WP(W(text)), ARRAYSIZE(e.TabText.szText));
    e.nPrintType = printType;
    e.fgUseTabPaper = text[0] != 0;
    e.TabText.nTabPos = tabPos;
    e.TabText.nPositionV = 1;
    e.TabText.nPositionH = 1;
    lstrcpynW(e.TabText.szFontName, L"Arial", ARRAYSIZE(e.TabText.szFontName));
    e.TabText.dwSize = 12;
    return e;
}

// A4-high tab paper with a 13 mm strip of five tabs.
TabPaperInfo FiveTabs()
{
    TabPaperInfo t = {};
    t.nPaperSize = 9;
    t.sizPaper.cx = 2230;
    t.sizPaper.cy = 2970;
    t.ofsHorzTab = 2100;
    t.nNumberOfTab = 5;
    t.nSpaceAbove = 5;
    t.nSpaceBelow = 5;
    t.nGap = 2;
    t.nTextPosition = 1;
    return t;
}

InterSheetListRec ListOf(std::vector<PerPageEntry> &entries, TabPaperInfo tab = FiveTabs())
{
    InterSheetListRec rec;
    memset(&rec, 0, sizeof rec);
    lstrcpynW(rec.InterSheetListName, L"Chapters", INTER_SHEET_NAME_CHARS);
    rec.ISPerPageNum = (DWORD)entries.size();
    rec.pEntries = entries.data();
    rec.TabPaper = tab;
    return rec;
}

// The operator lines of every stream a job defines (its ReadStream blocks), in job order.
std::vector<std::string> StreamLines(const std::string &job, const std::vector<std::string> &lines)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (const std::string &l : lines) {
        size_t at = l.find("ReadStream StreamDataLength=");
        if (at == std::string::npos)
            continue;
        DWORD n = (DWORD)strtoul(l.c_str() + at + 28, nullptr, 10);
        std::string mark = std::string(1, '\xFA') + std::string((const char *)&n, 4);
        size_t found = job.find(mark, from);
        if (found == std::string::npos)
            break;
        from = found + 5 + n;
        PxlDumpResult dump = PxlDump((const unsigned char *)job.data() + found + 5, n);
        out.insert(out.end(), dump.lines.begin(), dump.lines.end());
    }
    return out;
}

int Count(const std::vector<std::string> &lines, const std::string &part)
{
    int n = 0;
    for (const std::string &l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

// The steps as the document events run them, around the GDI calls of an application. The
// configuration library's code is this program's copy, bound to the driver directory's
// user-interface library like the DLL's.
class PageSteps : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }
    void SetUp() override
    {
        RendererPrinter::SetUp();
        self_ = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
        ASSERT_TRUE(self_);
        g_hModule = self_;
        LoadModelTables(self_);
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer_, nullptr));
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        FreeModelTables();
        FreeUiProcLibrary();
        g_hModule = NULL;
        FreeLibrary(self_);
        RendererPrinter::TearDown();
    }

    void Store(std::vector<PerPageEntry> entries, TabPaperInfo tab = FiveTabs())
    {
        InterSheetListRec rec = ListOf(entries, tab);
        ASSERT_TRUE(WriteInterSheetList(kPrinter, kDriver, 1, &rec));
    }

    static DRVDEVMODE ListDevmode(BYTE orientation = 1, BYTE mirrored = 0)
    {
        DRVDEVMODE dm;
        memset(&dm, 0, sizeof dm);
        DrvDevModeSetHeader(&dm);
        OemDevFillTemplate(&dm.oem);
        dm.dmPublic.dmCopies = 1;
        dm.dmPublic.dmOrientation = orientation == 1 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        dm.oem.nOrientation = orientation;
        dm.oem.bRotate270 = mirrored;
        dm.oem.CoverMFP.bUsePerPageSet = 1;
        dm.oem.CoverMFP.nPerPageList = 1;
        UpdateOEMDevChecksum(&dm.oem);
        return dm;
    }

    HDC Open(const DRVDEVMODE &dm)
    {
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, (const DEVMODEW *)&dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        return hdc;
    }

    static DWORD RendererHoldsList(HDC hdc)
    {
        DWORD held = 0;
        EXPECT_GT(ExtEscape(hdc, ESC_HAS_INTER_SHEET_LIST, 0, nullptr, sizeof held, (LPSTR)&held), 0);
        return held;
    }

    // A job of `pages` pages; the document events run the list and tab steps.
    // lastTab: the tab number the renderer holds as the last one printed, when not 0.
    std::vector<std::string> PrintJob(const DRVDEVMODE &dm, int pages, DWORD lastTab = 0)
    {
        HDC hdc = Open(dm);
        if (!hdc)
            return {};
        DOCINFOW di = {sizeof di, L"Tabs", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        if (lastTab) {
            EXPECT_GT(ExtEscape(hdc, ESC_LAST_TAB, sizeof lastTab, (LPCSTR)&lastTab, 0, nullptr), 0);
        }
        for (int i = 0; i < pages; i++) {
            EXPECT_GT(StartPage(hdc), 0);
            Rectangle(hdc, 100, 100, 400, 300);
            EXPECT_GT(EndPage(hdc), 0);
            lastTab_ = JobBlockValue(hdc, JOB_BLOCK_LAST_TAB);
        }
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        std::string job = LastJob();
        PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
        EXPECT_TRUE(dump.ok) << dump.error;
        streams_ = StreamLines(job, dump.lines);
        return dump.lines;
    }

    static DWORD JobBlockValue(HDC hdc, size_t offset)
    {
        BYTE *block = ReadJobBlock(hdc);
        EXPECT_TRUE(block != nullptr);
        DWORD v = block ? JobBlockU32(block, offset) : 0;
        FreeJobBlock(block);
        return v;
    }

    HMODULE self_ = NULL;
    HANDLE printer_ = NULL;
    DWORD lastTab_ = 0;
    std::vector<std::string> streams_;   // the lines of the streams the last job defined
};

TEST(PerPageRanges, FindsTheFirstEntryCoveringAPage)
{
    std::vector<PerPageEntry> entries = {Entry("2,4,6-10", "A"), Entry("1-3-5", "B"), Entry("11", "C")};
    InterSheetListRec list = ListOf(entries);
    const struct {
        INT page;
        DWORD start;
        int expected;   // entry index, -1 none
    } cases[] = {
        {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0},
        // The second entry's "1-3-5" ends the search for every page it is reached for.
        {3, 0, -1}, {5, 0, -1}, {11, 0, -1}, {1, 0, -1},
        {11, 2, 2}, {4, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        DWORD index = 99;
        const PerPageEntry *found = FindPerPageEntry(&list, c.start, c.page, &index);
        EXPECT_EQ(c.expected, found ? (int)index : -1);
    }
}

TEST(TabGeometry, TabCountsAndCellsThatLeaveNoRoomDrawNothing)
{
    TabPaperInfo tab = FiveTabs();
    LONG w = 0, H = 0;
    ASSERT_TRUE(TabStripGeometry(&tab, &w, &H));
    EXPECT_EQ(130, w);
    EXPECT_EQ((2970 - 10 * (4 * 2 + 5 + 5)) / 5, H);
    for (INT32 tabs : {0, -3}) {
        tab.nNumberOfTab = tabs;
        EXPECT_FALSE(TabStripGeometry(&tab, &w, &H)) << tabs;
    }
    tab = FiveTabs();
    tab.nSpaceAbove = 400;   // the spaces take the whole length
    EXPECT_FALSE(TabStripGeometry(&tab, &w, &H));
}

TEST(TabGeometry, CellOriginsOfTheFourPlacements)
{
    TabPaperInfo tab = FiveTabs();
    LONG w = 130, H = 558, step = H + 20;
    const struct {
        BOOL portrait, notMirrored, along;
        POINT expected;
    } cases[] = {
        {TRUE, TRUE, FALSE, {2100 + 130, 50 + 2 * step}},
        {TRUE, TRUE, TRUE, {2100, 50 + 2 * step + H}},
        {FALSE, FALSE, FALSE, {50 + 2 * step, 2230 - 2100 - 130}},
        {FALSE, FALSE, TRUE, {50 + 2 * step + H, 2230 - 2100}},
        {FALSE, TRUE, FALSE, {2970 - 50 - 2 * step, 2100 + 130}},
        {FALSE, TRUE, TRUE, {2970 - 50 - 2 * step - H, 2100}},
    };
    for (const auto &c : cases) {
        POINT p = TabCellOrigin(&tab, w, H, 3, c.portrait, c.notMirrored, c.along);
        EXPECT_EQ(c.expected.x, p.x) << c.portrait << c.notMirrored << c.along;
        EXPECT_EQ(c.expected.y, p.y) << c.portrait << c.notMirrored << c.along;
    }
}

// Five stored entries, the third marked by the list editor: four reach the renderer.
TEST_F(PageSteps, MarkedEntriesAreLeftOutOfTheList)
{
    std::vector<PerPageEntry> entries = {Entry("1", "A"), Entry("2", "B"), Entry("3", "C"), Entry("4", "D"),
                                         Entry("5", "E")};
    entries[2].fgConflict = 1;
    Store(entries);
    JobKeyNames names;
    ASSERT_TRUE(ReadJobKeyNames(printer_, &names));
    InterSheetListRec *list = ReadInterSheetListForJob(printer_, 0, names.vendor, names.printer, names.driver, 1);
    ASSERT_TRUE(list != nullptr);
    // The head is packed: its fields are read into values before they are compared.
    DWORD count = list->ISPerPageNum;
    INT32 tabs = list->TabPaper.nNumberOfTab;
    PerPageEntry *read = list->pEntries;
    ASSERT_EQ(4u, count);
    EXPECT_EQ("D", U8(read[2].TabText.szText));
    EXPECT_EQ("Chapters", U8(list->InterSheetListName));
    EXPECT_EQ(5, tabs);
    FreeInterSheetList(list);
}

// The document's start hands the list over whole; without a stored list an empty one, and a job
// that uses no list sends none.
TEST_F(PageSteps, TheRendererHoldsTheJobsList)
{
    for (BYTE uses : {1, 0}) {
        SCOPED_TRACE(uses);
        DRVDEVMODE dm = ListDevmode();
        dm.oem.CoverMFP.bUsePerPageSet = uses;
        UpdateOEMDevChecksum(&dm.oem);
        HDC hdc = Open(dm);
        ASSERT_TRUE(hdc);
        DOCINFOW di = {sizeof di, L"List", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(hdc, &di), 0);
        EXPECT_EQ((DWORD)uses, RendererHoldsList(hdc));
        EXPECT_GT(EndDoc(hdc), 0);
        DeleteDC(hdc);
    }
}

// A tab sheet inserted before page 2: the tab text is recorded on page 1's end and played as a
// page of its own at page 2's start, in each of the paper's placements.
TEST_F(PageSteps, TabTextIsRecordedAndPlayedAsATabSheet)
{
    Store({Entry("1", "Tab A", 0, 2)});
    // The page origin moves to the tab's cell (600 dpi): beyond the page's right edge in
    // portrait, below it in landscape, above it when mirrored; tab 2 is the second from the top,
    // from the right, from the left.
    const struct {
        BYTE orientation, mirrored;
        const char *angle;
        const char *origin;
    } placements[] = {{1, 0, "CharAngle=270", "PageOrigin=510,1365"},
                      {2, 0, "CharAngle=180", "PageOrigin=4096,510"},
                      {2, 1, "CharAngle=0", "PageOrigin=1365,-510"}};
    for (const auto &p : placements) {
        SCOPED_TRACE(p.angle);
        std::vector<std::string> lines = PrintJob(ListDevmode(p.orientation, p.mirrored), 2);
        EXPECT_EQ(1, Count(lines, "BeginStream StreamName=\"TABPROC\""));
        EXPECT_EQ(1, Count(lines, "ExecStream StreamName=\"TABPROC\""));
        // The tab image holds the text "Tab A", turned for the placement.
        EXPECT_EQ(1, Count(streams_, "SetCharAngle " + std::string(p.angle)));
        EXPECT_EQ(1, Count(streams_, "Text TextData=[84,97,98,32,65]"));
        EXPECT_EQ(1, Count(streams_, std::string("SetPageOrigin ") + p.origin));
        EXPECT_EQ(0, Count(lines, "Text TextData=[84,97,98,32,65]"));
        EXPECT_EQ(3, Count(lines, "EndPage"));   // two pages and the tab sheet
        EXPECT_EQ(2u, lastTab_);
    }
}

// A page printed on the tab paper itself: its text is drawn straight onto the page, nothing is
// recorded or played.
TEST_F(PageSteps, APagePrintedOnTabPaperGetsItsTextDirectly)
{
    Store({Entry("1", "Tab A", 1, 1)});
    std::vector<std::string> lines = PrintJob(ListDevmode(), 2);
    EXPECT_EQ(0, Count(lines, "TABPROC"));
    EXPECT_EQ(1, Count(lines, "Text TextData=[84,97,98,32,65]"));
    EXPECT_EQ(2, Count(lines, "EndPage"));
}

// Four pages on a sheet: the sheet's tab text is drawn once, at its first page.
TEST_F(PageSteps, FourUpSheetsDrawTheirTabsOnce)
{
    Store({Entry("1-4", "Tab A", 0, 1)});
    DRVDEVMODE dm = ListDevmode();
    dm.oem.bNup = 1;
    dm.oem.nNup = 2;
    UpdateOEMDevChecksum(&dm.oem);
    PrintJob(dm, 4);
    EXPECT_EQ(1, Count(streams_, "Text TextData=[84,97,98,32,65]"));
}

// An entry without its own tab number continues after the last tab printed: after the last
// of five tabs, at the first.
TEST_F(PageSteps, TheNextTabAfterTheLastIsTheFirst)
{
    Store({Entry("1", "Tab A", 0, 0)});
    for (DWORD last : {5u, 2u}) {
        PrintJob(ListDevmode(), 1, last);
        EXPECT_EQ(last % 5 + 1, lastTab_);
    }
}

// A stored tab paper without tabs (or with a negative count) prints the pages without any.
TEST_F(PageSteps, TabPaperWithoutTabsPrintsNoTabs)
{
    for (INT32 tabs : {0, -3}) {
        SCOPED_TRACE(tabs);
        TabPaperInfo paper = FiveTabs();
        paper.nNumberOfTab = tabs;
        Store({Entry("1", "Tab A", 0, 1)}, paper);
        std::vector<std::string> lines = PrintJob(ListDevmode(), 2);
        EXPECT_EQ(0, Count(streams_, "Text TextData"));
        EXPECT_EQ(0, Count(lines, "Text TextData"));
        EXPECT_EQ(2, Count(lines, "EndPage"));
    }
}


// The watermark drawn on a printer page of the real renderer: the lines of the job.
class PageWatermark : public PageSteps {
protected:
    std::vector<std::string> Print(LPCWSTR face, INT16 style, TEXTMETRICW *tm)
    {
        DRVDEVMODE dm = ListDevmode();
        dm.oem.CoverMFP.bUsePerPageSet = 0;
        UpdateOEMDevChecksum(&dm.oem);
        OEMDEV oem = dm.oem;
        oem.bWmk = 1;
        lstrcpynW(oem.WmkInfo.szWmkStr, L"W", ARRAYSIZE(oem.WmkInfo.szWmkStr));
        lstrcpynW(oem.WmkInfo.szFontName, face, ARRAYSIZE(oem.WmkInfo.szFontName));
        oem.WmkInfo.nStyle = style;
        oem.WmkInfo.wSize = 72;
        oem.WmkInfo.nAngle = 0;
        oem.WmkInfo.wFrame = 0;
        oem.WmkInfo.bMultiStamp = 0;
        oem.WmkInfo.ptWmkPos.x = oem.WmkInfo.ptWmkPos.y = 0;
        HDC hdc = Open(dm);
        if (!hdc)
            return {};
        DOCINFOW di = {sizeof di, L"Watermark", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        EXPECT_GT(StartPage(hdc), 0);
        EXPECT_TRUE(DrawPrinterWatermark(hdc, NULL, &oem, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)));
        // The regular face at the watermark's size, as the drawing measured it.
        LOGFONTW lf;
        EXPECT_TRUE(WmFindFont(hdc, NULL, face, FALSE, &lf));
        lf.lfHeight = -MulDiv(72, oem.nResoV, 72);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(hdc, font);
        EXPECT_TRUE(GetTextMetricsW(hdc, tm));
        SelectObject(hdc, old);
        DeleteObject(font);
        EXPECT_GT(EndPage(hdc), 0);
        EXPECT_GT(EndDoc(hdc), 0);
        DeleteDC(hdc);
        std::string job = LastJob();
        PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
        EXPECT_TRUE(dump.ok) << dump.error;
        return dump.lines;
    }
    // The points the texts were drawn at.
    static std::vector<std::string> TextPoints(const std::vector<std::string> &lines)
    {
        std::vector<std::string> points;
        std::string cursor;
        for (const std::string &l : lines) {
            if (l.rfind("SetCursor ", 0) == 0)
                cursor = l;
            if (l.rfind("Text ", 0) == 0)
                points.push_back(cursor);
        }
        return points;
    }
};

// A bold style whose face has no bold file is drawn in outline passes: eight texts per pass
// around the point, none on it. A face with its own bold draws once.
TEST_F(PageWatermark, ABoldStyleWithoutABoldFaceIsDrawnAroundThePoint)
{
    TEXTMETRICW tm;
    std::vector<std::string> regular = TextPoints(Print(L"MS Gothic", 0, &tm));
    ASSERT_EQ(1u, regular.size());
    std::vector<std::string> outline = TextPoints(Print(L"MS Gothic", WM_STYLE_BOLD, &tm));
    LONG passes = (tm.tmHeight - tm.tmDescent) / 200;
    EXPECT_EQ((size_t)(8 * (passes ? passes : 1)), outline.size()) << tm.tmHeight;
    for (const std::string &point : outline)
        EXPECT_NE(regular[0], point);
    EXPECT_EQ(1u, TextPoints(Print(L"Arial", WM_STYLE_BOLD, &tm)).size());
}

// Through the public path: the configuration library's page-end event draws the job's watermark
// on every page, or only on the first with its first-page choice. (A record as the Watermark
// Setting dialog makes one: a title, a regular style.)
TEST_F(PageWatermark, AJobsPagesCarryItsWatermark)
{
    for (BYTE firstOnly : {0, 1}) {
        SCOPED_TRACE(firstOnly);
        DRVDEVMODE dm = ListDevmode();
        dm.oem.CoverMFP.bUsePerPageSet = 0;
        dm.oem.bWmk = 1;
        lstrcpynW(dm.oem.WmkInfo.szWmkTitle, L"WM", ARRAYSIZE(dm.oem.WmkInfo.szWmkTitle));
        lstrcpynW(dm.oem.WmkInfo.szWmkStr, L"WM", ARRAYSIZE(dm.oem.WmkInfo.szWmkStr));
        lstrcpynW(dm.oem.WmkInfo.szFontName, L"Arial", ARRAYSIZE(dm.oem.WmkInfo.szFontName));
        dm.oem.WmkInfo.nStyle = 1;
        dm.oem.WmkInfo.wSize = 48;
        dm.oem.WmkInfo.nAngle = 45;
        dm.oem.WmkInfo.wFrame = WM_FRAME_BOX;
        dm.oem.WmkInfo.bMultiStamp = 0;
        dm.oem.WmkInfo.bFstPg = firstOnly;
        UpdateOEMDevChecksum(&dm.oem);
        HDC hdc = Open(dm);
        ASSERT_TRUE(hdc);
        DOCINFOW di = {sizeof di, L"Watermarked", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(hdc, &di), 0);
        for (int page = 0; page < 2; page++) {
            EXPECT_GT(StartPage(hdc), 0);
            Rectangle(hdc, 100, 100, 400, 300);
            EXPECT_GT(EndPage(hdc), 0);
        }
        EXPECT_GT(EndDoc(hdc), 0);
        DeleteDC(hdc);
        std::string job = LastJob();
        PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
        ASSERT_TRUE(dump.ok) << dump.error;
        EXPECT_EQ(firstOnly ? 1 : 2, Count(dump.lines, "Text TextData=[87,77]"));
        EXPECT_EQ(2, Count(dump.lines, "EndPage"));
    }
}

}  // namespace
