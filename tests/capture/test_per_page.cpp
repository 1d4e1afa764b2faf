// Per-page settings and tab sheets: page ranges renumbered for inserted tab sheets, the job
// header's per-page commands from an inter-sheet list, and the tab image recorded, defined and
// printed on a sheet of its own (directly and in a replayed job).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "job/job_state.h"
#include "device/output_sink.h"
#include "job/page_records.h"
#include "job/per_page.h"
#include "pjl_job_fixture.h"
#include "pjl/pjl_job_header.h"
#include "pxldump.h"
#include "recorded_pages_fixture.h"
#include "render_model_fixture.h"
#include "text/xl_text_writers.h"

namespace {

PerPageEntry Entry(const wchar_t* pages, INT32 printType, const wchar_t* tabText = L"")
{
    PerPageEntry e = {};
    lstrcpynW(e.szPageNumber, (LPCWSTR)pages, 33);
    e.nPrintType = printType;
    e.nPaperSource = 0x7FFF;
    e.nStaple = 255;
    e.nHolePunch = 255;
    if (tabText[0]) {
        e.fgUseTabPaper = 1;
        lstrcpynW(e.TabText.szText, (LPCWSTR)tabText, 193);
    }
    return e;
}

struct Prepared
{
    std::vector<std::string> texts;
    std::vector<INT32> values;
};

Prepared Build(std::vector<PerPageEntry> entries)
{
    std::vector<std::vector<char>> blocks(entries.size(), std::vector<char>(PER_PAGE_TEXT_SIZE, 'x'));
    std::vector<char*> texts;
    for (auto& b : blocks)
        texts.push_back(b.data());
    std::vector<INT32> values(entries.size(), -7);
    BuildPageRangeTexts(entries.data(), (DWORD)entries.size(), texts.data(), values.data());
    Prepared p;
    for (char* t : texts)
        p.texts.push_back(t);
    p.values = values;
    return p;
}

}  // namespace

// Covers: each entry's page text renumbered for the tab sheets inserted before the ranges of
// print type 0 with tab text; empty pieces skipped; entries without pages; whole ranges only.
TEST(PerPageRanges, TextsRenumberedForTabSheets)
{
    struct Case
    {
        const char* what;
        std::vector<PerPageEntry> entries;
        std::vector<std::string> texts;
        std::vector<INT32> values;
    } cases[] = {
        {"a tab sheet before page 5", {Entry(L"1-3", 1), Entry(L"5", 0, L"Ch 1")}, {"1-3", "6"}, {1, 1}},
        {"two tab sheets move every later range",
         {Entry(L"6-7", 2), Entry(L"2", 0, L"A"), Entry(L"4", 0, L"B")},
         {"8-9", "3", "6"},
         {2, 1, 1}},
        {"tab paper without text inserts nothing", {Entry(L"2", 0, L""), Entry(L"4-5", 1)}, {"2", "4-5"}, {0, 1}},
        {"empty pieces and an empty entry", {Entry(L"2,,5", 2), Entry(L"", 1)}, {"2,5", ""}, {2, 0}},
        {"only whole ranges fit the text", {Entry(L"1,3,5,7,9,11,13,15,17,19", 1)}, {"1,3,5,7,9,11,13,15"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepared p = Build(c.entries);
        EXPECT_EQ(c.texts, p.texts);
        EXPECT_EQ(c.values, p.values);
    }
}

// Covers: chapter pages renumbered page by page for the inserted tab sheets, the tab sheet
// itself no chapter page; the output cut at whole pages; a damaged huge page number.
TEST(PerPageRanges, ChapterPagesRenumbered)
{
    PerPageEntry entries[] = {Entry(L"1-3", 1), Entry(L"5", 0, L"Ch 1")};
    char out[64];
    RenumberPageList(entries, 2, "4,6-7", out, sizeof out);
    EXPECT_STREQ("4,7,8", out);
    RenumberPageList(nullptr, 0, "6-7,4", out, sizeof out);
    EXPECT_STREQ("4,6,7", out);
    RenumberPageList(entries, 2, "", out, sizeof out);
    EXPECT_STREQ("", out);
    RenumberPageList(entries, 2, "4,6-7", out, 5);
    EXPECT_STREQ("4,7", out);
    RenumberPageList(nullptr, 0, "2,65535,4000000000", out, sizeof out);
    EXPECT_STREQ("2,65535", out);   // no page array of billions of pages
}

// The job header's per-page commands on the sample model, with a start table of their own.
class PerPageHeader : public PjlJobTest
{
protected:
    void SetUp() override
    {
        PjlJobTest::SetUp();
        if (HasFatalFailure())
            return;
        static const char kLine[] = "\"@PJL SET PPS%s{(PPSIndex),4,,}=\\\"%s{(PPSParam),-1,,}\\\"\\r\\n\"";
        memset(options_, 0, sizeof options_);
        lstrcpynA(options_[0].szName, "PerPageSet", 32);
        lstrcpynA(options_[0].szText, kLine, 512);
        const char* names[] = {"Embeded_1", "Embeded_3", "Embeded_11", "Embeded", "Embeded_2"};
        memset(table_, 0, sizeof table_);
        for (int i = 0; i < 5; i++) {
            lstrcpynA(table_[i].szName, names[i], 32);
            table_[i].pOptions = options_;
        }
        savedStart_ = pdev_->commands.pStart;
        pdev_->commands.pStart = table_;
        model_->PPS_TabPaper = 1;
        model_->PPS_HolePunch = 1;
        entries_[0] = Entry(L"1-3", 2);
        entries_[0].nPaperSource = 258;
        entries_[0].nStaple = 261;
        entries_[1] = Entry(L"5", 0, L"Ch 1");
        entries_[1].nStaple = 0;
        entries_[1].nHolePunch = 0;
        entries_[2] = Entry(L"7-8", 1);
        entries_[2].nHolePunch = 1;
        entries_[2].fgStapleEnd = 1;
        list_.ISPerPageNum = 3;
        list_.pEntries = entries_;
        list_.TabPaper.nNumberOfTab = 1;
        pdev_->job.pInterSheetList = &list_;
        Oem().CoverMFP.bUsePerPageSet = 1;
        Oem().nDefaultSource = 257;
        Oem().bCenterStapleFold = 1;
        Oem().bPunch = 1;
        Oem().nPunchNum = 5;
    }
    void TearDown() override
    {
        if (pdev_) {
            pdev_->commands.pStart = savedStart_;
            pdev_->job.pInterSheetList = nullptr;
        }
        PjlJobTest::TearDown();
    }
    std::vector<std::string> PpsLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& l : Lines())
            if (l.rfind("@PJL SET PPS", 0) == 0)
                lines.push_back(l);
        return lines;
    }

    PjlCommandOption options_[2];
    PjlCommandEntry table_[6];
    PjlCommandEntry* savedStart_ = nullptr;
    PerPageEntry entries_[3];
    InterSheetListRec list_ = {};
};

// Covers: the entries numbered 1 and 2 expand "PerPageSet" once per list entry, with each
// entry's tray, staple, punch and renumbered pages; 3, 11 and no number write nothing; nothing
// without the per-page setting or a list; the expansion state is gone afterwards.
TEST_F(PerPageHeader, EntriesOneAndTwoWriteEachListEntry)
{
    WritePjlJobHeader(pdev_.get());
    std::vector<std::string> lines = PpsLines();
    ASSERT_EQ(6u, lines.size()) << out_;
    // Entry 1: tray 2 (its paper not pre-punched), two-sided, staple left, the job's punch;
    // entry 2: a tab sheet before page 5 (printed, its page moved by one, no staple or punch);
    // entry 3: the job's tray (0x7FFF), the job's centre staple and punch, staple end, pages
    // moved by the tab sheet.
    EXPECT_EQ("@PJL SET PPS1=\"PRINT,LEFT,ON,TRAY2,PLAIN,NORMAL,WHITE,OFF,NONE,LEFT1POINT,2,CONT,1-3\"", lines[0]);
    EXPECT_EQ("@PJL SET PPS2=\"PRINT,LEFT,OFF,TRAY1,PLAIN,NORMAL,WHITE,OFF,TAB,OFF,OFF,CONT,6\"", lines[1]);
    EXPECT_EQ("@PJL SET PPS3=\"PRINT,LEFT,OFF,TRAY1,PLAIN,NORMAL,WHITE,OFF,NONE,CENTER,2,END,8-9\"", lines[2]);
    EXPECT_EQ(lines[0], lines[3]);   // "Embeded_2" writes the same
    EXPECT_EQ(nullptr, pdev_->perPage.ppTexts);
    EXPECT_EQ(nullptr, pdev_->perPage.pList);

    out_.clear();
    Oem().CoverMFP.bUsePerPageSet = 0;
    WritePjlJobHeader(pdev_.get());
    EXPECT_TRUE(PpsLines().empty());
    out_.clear();
    Oem().CoverMFP.bUsePerPageSet = 1;
    pdev_->job.pInterSheetList = nullptr;
    WritePjlJobHeader(pdev_.get());
    EXPECT_TRUE(PpsLines().empty());
}

namespace {

// A device state of the sample model writing into memory, for the tab image.
class TabSheet : public RecordedPagesTest
{
protected:
    // The tab image: "Tab 1" drawn between the two recording escapes.
    void RecordTabImage()
    {
        BeginTabRecording(pdev);
        XlText(&pdev->sink, nullptr, FALSE, FALSE, FALSE, "Tab 1", nullptr, nullptr, 5);
        EndTabRecording(pdev);
    }

    // The operators of the output, one name each (the stream's recorded bytes not read).
    std::vector<std::string> Operators()
    {
        PxlDumpResult dump = Dump();
        EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
        std::vector<std::string> ops;
        for (const std::string& line : dump.lines) {
            std::string op = line.substr(0, line.find(' '));
            if (op == "BeginPage" || op == "EndPage" || op == "ExecStream" || op == "BeginStream" ||
                op == "EndStream" || op == "PushGS" || op == "PopGS" || op == "SetPenWidth" || op == "Text")
                ops.push_back(op);
        }
        return ops;
    }
    std::string Output() const { return std::string((const char*)region.data(), pdev->out.cbFill); }
};

}  // namespace

// Covers: the tab text is recorded, not sent, and defined as the stream "TABPROC" inside the
// graphics state pushed for it; the recording state comes back; the tab sheet runs the stream
// on a page of its own, counts no side and gives back the clip setting it found.
TEST_F(TabSheet, RecordedTextPrintedOnASheetOfItsOwn)
{
    RecordTabImage();
    EXPECT_EQ(nullptr, pdev->perPage.pTabBuffer);
    EXPECT_EQ(0u, pdev->job.dwCapturing);
    EXPECT_EQ(nullptr, pdev->job.pPageBuffer);
    EXPECT_EQ(1u, pdev->job.dwTabImageReady);
    std::string out = Output();
    EXPECT_NE(std::string::npos, out.find("TABPROC"));
    EXPECT_NE(std::string::npos, out.find("Tab 1"));   // inside the stream's data

    pdev->job.dwClipOff = 1;   // as escape 0x20002 left it
    PrintTabSheet(pdev);
    EXPECT_TRUE(CheckOutput(pdev));
    const std::vector<std::string> expected = {"PushGS", "BeginStream", "EndStream", "PopGS",
                                               "BeginPage", "ExecStream", "EndPage"};
    EXPECT_EQ(expected, Operators());
    EXPECT_EQ(0u, pdev->job.page.dwSideCount);
    EXPECT_EQ(0u, pdev->job.page.dwSheetSides);
    EXPECT_EQ(1u, pdev->job.dwClipOff);
}

// Covers: in a replayed 2-up job a tab mark 0 on a sheet's first page prints the tab sheet
// after that sheet; the sides counted are those of the job without it.
TEST_F(TabSheet, ReplayedSheetFollowedByTabSheet)
{
    DWORD sides[2] = {}, sheetSides[2] = {};
    for (int withTab = 0; withTab < 2; withTab++) {
        SCOPED_TRACE(withTab);
        TearDown();
        SetUp();
        Oem().bNup = 1;
        Oem().nNup = 1;
        RecordTabImage();
        for (WORD p = 1; p <= 4; p++)
            RecordPage(p, withTab && p == 3 ? 0 : 0xFF);
        ReplayCapturedJob(pdev);
        EXPECT_TRUE(CheckOutput(pdev));
        std::string sheets;
        for (const std::string& op : Operators())
            if (op == "BeginPage")
                sheets += "[";
            else if (op == "EndPage")
                sheets += "]";
            else if (op == "ExecStream")
                sheets += "T";
            else if (op == "SetPenWidth")
                sheets += "p";
        EXPECT_EQ(withTab ? "[pp][pp][T]" : "[pp][pp]", sheets);
        sides[withTab] = pdev->job.page.dwSideCount;
        sheetSides[withTab] = pdev->job.page.dwSheetSides;
    }
    EXPECT_EQ(sides[0], sides[1]);
    EXPECT_EQ(sheetSides[0], sheetSides[1]);
}

// Covers: "PPSParam2" takes paper type, thickness and colour of the tray's media from the media
// table and "PPSMediaPrePrinted" its pre-printed column; a tray of 0x7FFF is the job's tray;
// media the table does not know give the plain defaults; outside an expansion both fail.
TEST_F(PerPageHeader, SecondParametersFromTheMediaTable)
{
    lstrcpynA(options_[0].szText,
              "\"@PJL SET PPX%s{(PPSIndex),4,,}=\\\"%s{(PPSParam2),-1,,}\\\" PRE=%s{(PPSMediaPrePrinted),-1,,}\\r\\n\"",
              512);
    Oem().PTInfoEach[0].nValue = 258;
    Oem().PTInfoEach[0].nPaperType2 = 258;   // plain, second side: pre-printed
    Oem().PTInfoEach[1].nValue = 257;
    Oem().PTInfoEach[1].nPaperType2 = 262;   // transparencies
    WritePjlJobHeader(pdev_.get());
    std::vector<std::string> lines;
    for (const std::string& l : Lines())
        if (l.rfind("@PJL SET PPX", 0) == 0)
            lines.push_back(l);
    ASSERT_EQ(6u, lines.size()) << out_;
    EXPECT_EQ("@PJL SET PPX1=\"PRINT,LEFT,ON,TRAY2,PAPER,NORMAL,NONE,OFF,NONE,LEFT1POINT,2,CONT,1-3\" PRE=ON", lines[0]);
    EXPECT_EQ("@PJL SET PPX2=\"PRINT,LEFT,OFF,TRAY1,TRANSPARENCY,NORMAL,NONE,OFF,TAB,OFF,OFF,CONT,6\" PRE=OFF", lines[1]);

    out_.clear();
    Oem().PTInfoEach[0].nPaperType2 = 999;   // not in the model's list
    WritePjlJobHeader(pdev_.get());
    EXPECT_NE(std::string::npos, out_.find("PPX1=\"PRINT,LEFT,ON,TRAY2,PAPER,NORMAL,NONE,OFF,")) << out_;

    char value[64] = "x";
    EXPECT_FALSE(FormatPpsParam2(pdev_.get(), FALSE, FALSE, 0, value, sizeof value));
    EXPECT_FALSE(FormatPpsMediaPrePrinted(pdev_.get(), FALSE, FALSE, 0, value, sizeof value));
}

// Covers: a tab recording inside a recorded page keeps the page's bytes apart and gives the
// page buffer back; one still open when the job's recording goes away is freed with it.
TEST_F(TabSheet, RecordingInsideARecordedPage)
{
    pdev->job.pPageBuffer = CreateCaptureBuffer(0, CAPTURE_MEMORY);
    ASSERT_NE(nullptr, pdev->job.pPageBuffer);
    CaptureBuffer* page = pdev->job.pPageBuffer;
    pdev->job.dwCapturing = 1;
    RecordTabImage();
    EXPECT_EQ(page, pdev->job.pPageBuffer);
    EXPECT_EQ(1u, pdev->job.dwCapturing);
    EXPECT_EQ(0u, pdev->out.cbFill);   // the stream's definition went into the page
    EXPECT_GT(page->cbSize, 0u);

    BeginTabRecording(pdev);
    EXPECT_NE(page, pdev->job.pPageBuffer);
    FreeCapturedJob(pdev);   // the page buffer freed too, nothing left behind
    EXPECT_EQ(nullptr, pdev->perPage.pTabBuffer);
    EXPECT_EQ(nullptr, pdev->job.pPageBuffer);
}

// Covers: a model without tab paper sends each entry's own pages and print type, not moved
// for tab sheets, a long page list cut after its last whole range.
TEST_F(PerPageHeader, WithoutTabPaperTheEntriesOwnPages)
{
    model_->PPS_TabPaper = 0;
    lstrcpynW(entries_[2].szPageNumber, (LPCWSTR)u"7,9,11,13,15,17,19,21", 33);
    WritePjlJobHeader(pdev_.get());
    std::vector<std::string> lines = PpsLines();
    ASSERT_EQ(6u, lines.size()) << out_;
    EXPECT_NE(std::string::npos, lines[0].find(",CONT,1-3\"")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("@PJL SET PPS2=\"BLANK,")) << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find(",CONT,5\"")) << lines[1];
    EXPECT_NE(std::string::npos, lines[2].find(",END,7,9,11,13,15,17,19\"")) << lines[2];
}
