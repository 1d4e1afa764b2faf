// Replay of captured pages onto sheets, on a device state of the sample model: which pages go
// on which printer page for plain, N-up and booklet jobs, where a change of tray starts a new
// sheet, and the cover pages of jobs without the driver's booklet.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "job/job_state.h"
#include "device/output_sink.h"
#include "job/page_records.h"
#include "pxldump.h"
#include "recorded_pages_fixture.h"
#include "render_model_fixture.h"

namespace {

class SheetAssembly : public RecordedPagesTest
{
protected:
    // The printer pages of the output, each the page numbers drawn on it in stream order:
    // "1,2 / 3".
    std::string Sheets()
    {
        PxlDumpResult dump = Dump();
        EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
        std::string s, sheet;
        int open = 0;
        for (const std::string& line : dump.lines) {
            if (line.rfind("BeginPage", 0) == 0) {
                EXPECT_EQ(0, open);
                open = 1;
                sheet.clear();
            } else if (line.rfind("EndPage", 0) == 0) {
                EXPECT_EQ(1, open);
                open = 0;
                s += (s.empty() ? "" : " / ") + (sheet.empty() ? std::string("-") : sheet);
            } else if (line.rfind("SetPenWidth PenWidth=", 0) == 0) {
                EXPECT_EQ(1, open) << "page drawn outside a printer page";
                sheet += (sheet.empty() ? "" : ",") + line.substr(21);
            }
        }
        EXPECT_EQ(0, open);
        return s;
    }

    // The horizontal page origin in force when each page was drawn, in stream order.
    std::vector<int> PageOriginsX()
    {
        PxlDumpResult dump = Dump();
        std::vector<int> xs;
        int x = 0;
        for (const std::string& line : dump.lines) {
            if (line.rfind("SetPageOrigin PageOrigin=", 0) == 0)
                x = atoi(line.c_str() + 25);
            else if (line.rfind("SetPenWidth", 0) == 0)
                xs.push_back(x);
        }
        return xs;
    }
};

}  // namespace

TEST_F(SheetAssembly, PagesOnSheetsFromATable)
{
    struct Case
    {
        const char* name;
        BYTE nup, duplex;
        int pages;
        int trayChangeAt;   // page from which another tray is used; 0 none
        const char* sheets;
    } cases[] = {
        {"plain", 0, 1, 3, 0, "1 / 2 / 3"},
        {"2-up", 1, 1, 3, 0, "1,2 / 3"},
        {"4-up", 2, 1, 6, 0, "1,2,3,4 / 5,6"},
        {"4-up, tray change at page 3", 2, 1, 6, 3, "1,2 / 3,4,5,6"},
        // Booklet sides in sheet order; the blank pages that fill the last sheet draw nothing.
        {"booklet of 5", 0, 3, 5, 0, "1 / 2 / 3 / 4,5"},
        {"booklet of 8", 0, 3, 8, 0, "8,1 / 2,7 / 6,3 / 4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Oem().bNup = c.nup != 0;
        Oem().nNup = c.nup;
        Oem().nDuplex = c.duplex;
        Oem().nBookletOrder = 1;
        for (int p = 1; p <= c.pages; p++) {
            if (c.trayChangeAt && p == c.trayChangeAt)
                Oem().nDefaultSource = 2;
            RecordPage((WORD)p);
        }
        ReplayCapturedJob(pdev);
        EXPECT_TRUE(CheckOutput(pdev));
        EXPECT_EQ(c.sheets, Sheets());
    }
}

// Covers: the driver's booklet prints its cover sheet first from the first two and the last two
// pages, then the booklet of the rest. Outside the booklet no cover sheet is made, and pages
// counted as covers are printed with the others.
TEST_F(SheetAssembly, CoverPages)
{
    struct Case
    {
        const char* name;
        BYTE duplex;
        const char* sheets;
    } cases[] = {
        {"booklet", 3, "8,1 / 2,7 / 6,3 / 4,5"},
        {"no booklet", 1, "1 / 2 / 3 / 4 / 5 / 6 / 7 / 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Oem().nDuplex = c.duplex;
        Oem().nBookletOrder = 1;
        Oem().bFrontCover = 1;
        Oem().nFrontCoverMode = 3;
        Oem().bBackCover = 1;
        Oem().nBackCoverMode = 3;
        for (int p = 1; p <= 8; p++)
            RecordPage((WORD)p);
        ReplayCapturedJob(pdev);
        EXPECT_EQ(c.sheets, Sheets());
    }
}

// 2-up from the left and from the right: the same pages share a sheet, in mirrored cells.
TEST_F(SheetAssembly, TwoUpRightToLeftMirrorsTheCells)
{
    struct Case
    {
        BYTE pageLayout;
        bool firstOnTheLeft;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.pageLayout);
        TearDown();
        SetUp();
        Oem().bNup = 1;
        Oem().nNup = 1;
        Oem().nPageLayout = c.pageLayout;
        Oem().nOrientation = 2;   // the landscape sheet of portrait pages, as the job's start sets it
        for (int p = 1; p <= 4; p++)
            RecordPage((WORD)p);
        ReplayCapturedJob(pdev);
        EXPECT_EQ("1,2 / 3,4", Sheets());
        std::vector<int> xs = PageOriginsX();
        ASSERT_EQ(4u, xs.size());
        EXPECT_NE(xs[0], xs[1]);
        EXPECT_EQ(c.firstOnTheLeft, xs[0] < xs[1]);
        EXPECT_EQ(c.firstOnTheLeft, xs[2] < xs[3]);
    }
}

// A poster of 3 x 3 tiles: the page is defined once as a stream, every tile is a printer page
// that runs it behind the white mask (and the dashed frame), and the stream is removed after
// the last tile.
TEST_F(SheetAssembly, PosterTilesRunThePageStream)
{
    Oem().bNup = 1;
    Oem().nNup = 8;
    Oem().nPosterMarginLine = 1;
    pdev->job.pPageBuffer = CreateCaptureBuffer(0, CAPTURE_MEMORY);
    ASSERT_NE(nullptr, pdev->job.pPageBuffer);
    RecordPage(1);
    ReplayCapturedJob(pdev);
    EXPECT_TRUE(CheckOutput(pdev));
    PxlDumpResult dump = Dump();
    ASSERT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::string ops;
    std::set<std::string> streamOps;
    for (const std::string& line : dump.lines) {
        std::string op = line.substr(0, line.find(' '));
        if (op == "BeginStream" || op == "EndStream" || op == "BeginPage" || op == "ExecStream" ||
            op == "EndPage" || op == "RemoveStream" || op == "PaintPath")
            ops += (ops.empty() ? "" : " ") + op;
        if (op == "BeginStream" || op == "ReadStream" || op == "RemoveStream" || op == "ExecStream")
            streamOps.insert(line);
    }
    // One stream name throughout, and a length of the 16-byte header plus the page's 6 bytes.
    EXPECT_EQ(std::set<std::string>({"BeginStream StreamName=\"P1\"", "ReadStream StreamDataLength=22 data=22",
                                     "ExecStream StreamName=\"P1\"", "RemoveStream StreamName=\"P1\""}),
              streamOps);
    std::string tile = "BeginPage ExecStream PaintPath PaintPath EndPage";
    std::string expected = "BeginStream EndStream";
    for (int i = 0; i < 9; i++)
        expected += " " + tile;
    expected += " RemoveStream";
    EXPECT_EQ(expected, ops);
}

// A page whose bytes cannot be read back stops the replay there: the job fails with an error
// and its closing bytes are not sent behind a missing page.
TEST_F(SheetAssembly, ReplayFailureFailsTheJob)
{
    JobPageState& job = pdev->job;
    job.pPageBuffer = CreateCaptureBuffer(0, CAPTURE_MEMORY);
    ASSERT_NE(nullptr, job.pPageBuffer);
    RecordPage(1);
    RecordPage(2);
    job.pPageRecords[1].dwOffset = 1000;   // beyond the recorded bytes
    const BYTE tail[] = {0x49};            // CloseDataSource
    ASSERT_EQ(1u, CaptureWrite(job.pPageBuffer, 0, tail, sizeof tail));
    AppendJobItem(pdev, JOB_ITEM_TAIL);
    ASSERT_EQ(1u, job.cJobItems);
    ReplayCapturedJob(pdev);
    EXPECT_FALSE(CheckOutput(pdev));
    EXPECT_NE(0u, GetLastError());
    static const char kHeader[] = ") HP-PCL XL;3;0;\n";
    std::string out(kHeader);
    out.append((const char*)region.data(), pdev->out.cbFill);
    PxlDumpResult dump = PxlDump((const unsigned char*)out.data(), out.size());
    ASSERT_TRUE(dump.ok) << dump.error;
    // The first sheet went out whole; the second stops where its page is missing.
    std::string ops;
    for (const std::string& line : dump.lines) {
        std::string op = line.substr(0, line.find(' '));
        if (op == "BeginPage" || op == "EndPage" || op == "SetPenWidth" || op == "CloseDataSource")
            ops += (ops.empty() ? "" : " ") + op;
    }
    EXPECT_EQ("BeginPage SetPenWidth EndPage BeginPage", ops);
}
