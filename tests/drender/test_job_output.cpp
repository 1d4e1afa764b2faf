// Documents printed through GDI with the real renderer: what reaches the spooler, in which
// order, and how a failed output is reported.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <algorithm>
#include <string>
#include <vector>
#include "pxldump.h"
#include "renderer_printer.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Job Output Test";

class JobOutput : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }
};

// The operators that frame the session and its pages, in order; drawing in between is left out.
std::vector<std::string> Frame(const std::string &job)
{
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::vector<std::string> out;
    for (const std::string &line : dump.lines) {
        std::string op = line.substr(0, line.find(' '));
        if (op == "BeginSession" || op == "OpenDataSource" || op == "BeginPage" || op == "EndPage" ||
            op == "CloseDataSource" || op == "EndSession" || op[0] == ')')
            out.push_back(op == "EndPage" || op[0] == ')' ? line : op);
    }
    return out;
}

HDC StartDocument(LPCWSTR name)
{
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, nullptr);
    EXPECT_TRUE(hdc != nullptr) << GetLastError();
    if (!hdc)
        return nullptr;
    DOCINFOW di = {sizeof di, name, nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(hdc, &di), 0) << GetLastError();
    return hdc;
}

}  // namespace

TEST_F(JobOutput, TwoPagesGoOutAsOneSessionInThePlatformsOrder)
{
    HDC hdc = StartDocument(L"Two pages");
    ASSERT_TRUE(hdc);
    for (int page = 0; page < 2; page++) {
        ASSERT_GT(StartPage(hdc), 0);
        ASSERT_GT(EndPage(hdc), 0) << GetLastError();
    }
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    DeleteDC(hdc);

    DWORD status = 0;
    std::string job = LastJob(&status);
    EXPECT_EQ((DWORD)JOB_STATUS_PRINTED, status);
    // The PJL job header comes before the stream, the trailer after it.
    size_t stream = job.find(") HP-PCL XL;");
    ASSERT_NE(std::string::npos, stream);
    EXPECT_EQ(0u, job.find("\x1b%-12345X@PJL")) << job.substr(0, 80);
    EXPECT_NE(std::string::npos, job.find("\x1b%-12345X", stream));

    std::vector<std::string> want = {
        ") HP-PCL XL;2;1;", "BeginSession", "OpenDataSource", "BeginPage", "EndPage PageCopies=1",
        "BeginPage", "EndPage PageCopies=1", "CloseDataSource", "EndSession",
    };
    EXPECT_EQ(want, Frame(job));
}

// A document without pages writes nothing at all, not even the PJL header.
TEST_F(JobOutput, ADocumentWithoutPagesWritesNothing)
{
    HDC hdc = StartDocument(L"Empty");
    ASSERT_TRUE(hdc);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    EXPECT_EQ(std::string(), LastJob());
}

// The spooler job is deleted while a page is drawn: that page fails with the spooler's reason
// when it is sent, and so does the end of the document.
TEST_F(JobOutput, AFailedOutputIsReportedAtThePageAndAtEndDoc)
{
    HDC hdc = StartDocument(L"Cancelled");
    ASSERT_TRUE(hdc);
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(StartPage(hdc), 0);

    HANDLE hPrinter = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &hPrinter, nullptr));
    JOB_INFO_1W jobs[4] = {};
    DWORD needed = 0, count = 0;
    ASSERT_TRUE(EnumJobsW(hPrinter, 0, 4, 1, (BYTE *)jobs, sizeof jobs, &needed, &count));
    ASSERT_EQ(1u, count);
    ASSERT_TRUE(SetJobW(hPrinter, jobs[0].JobId, 0, nullptr, JOB_CONTROL_DELETE));
    ClosePrinter(hPrinter);

    SetLastError(0);
    EXPECT_LE(EndPage(hdc), 0);
    EXPECT_EQ((DWORD)ERROR_PRINT_CANCELLED, GetLastError());
    SetLastError(0);
    EXPECT_LE(EndDoc(hdc), 0);
    DeleteDC(hdc);
}

namespace {

// Runs the print command against this build's driver; the job's bytes, or empty on failure.
std::string PrintWithDrvprint(const std::string &args)
{
    std::string dir = MakeTempDir("joboutput-cmd");
    std::string out = dir + "/job.prn";
    std::string cmd = std::string(DRVPRINT_EXE) + " -o " + out + " " + args + " >/dev/null 2>&1";
    std::string job;
    if (system(cmd.c_str()) == 0) {
        FILE *f = fopen(out.c_str(), "rb");
        if (f) {
            char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                job.append(buf, n);
            fclose(f);
        }
    }
    std::string rm = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(rm.c_str()));
    return job;
}

}  // namespace

// Where the printer's pages begin and end for the job's layout and copies: N-up sheets share one
// BeginPage and EndPage, a partly filled sheet is ended with the document, and the pages carry
// the job's copy count.
TEST(JobOutputLayout, PagesAndSheetsFromTheSettings)
{
    const std::string B = "BeginPage", E1 = "EndPage PageCopies=1";
    const struct {
        const char *args;
        std::vector<std::string> pages;
    } cases[] = {
        {"--pages 2", {B, E1, B, E1}},
        {"--pages 3 --set bNup=1 --set nNup=1", {B, E1, B, E1}},
        {"--pages 5 --set bNup=1 --set nNup=2", {B, E1, B, E1}},
        {"--pages 1 --copies 5 --set bCollate=0", {B, "EndPage PageCopies=5"}},
        // Collated copies are made by the printer: the PJL header asks for collation and the
        // page carries the job's copy count.
        {"--pages 1 --copies 5 --set bCollate=1", {B, "EndPage PageCopies=5"}},
    };
    for (const auto &c : cases) {
        std::string job = PrintWithDrvprint(c.args);
        ASSERT_FALSE(job.empty()) << c.args;
        std::vector<std::string> frame = Frame(job), pages;
        for (const std::string &op : frame)
            if (op.compare(0, 5, "Begin") == 0 && op != "BeginSession")
                pages.push_back(op);
            else if (op.compare(0, 7, "EndPage") == 0)
                pages.push_back(op);
        EXPECT_EQ(c.pages, pages) << c.args;
    }
}

// The application changes the paper between pages: the job goes on in the new device state
// without a second PJL header or session, and the next page is begun on the new paper.
TEST_F(JobOutput, AResetBetweenPagesContinuesTheJob)
{
    HDC hdc = StartDocument(L"Reset");
    ASSERT_TRUE(hdc);
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);

    // A public DEVMODE that names only the paper: the driver keeps its own settings for the rest.
    DEVMODEW dm = {};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE;
    dm.dmPaperSize = DMPAPER_A3;
    DEVMODEW *pdm = &dm;
    ASSERT_TRUE(ResetDCW(hdc, pdm)) << GetLastError();

    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);

    std::string job = LastJob();
    size_t header = job.find("@PJL ENTER LANGUAGE");
    ASSERT_NE(std::string::npos, header);
    EXPECT_EQ(std::string::npos, job.find("@PJL ENTER LANGUAGE", header + 1));
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    std::vector<std::string> begins;
    for (const std::string &line : dump.lines)
        if (line.compare(0, 10, "BeginPage ") == 0)
            begins.push_back(line.substr(line.find("MediaSize=")));
    ASSERT_EQ(2u, begins.size());
    EXPECT_NE(begins[0], begins[1]);   // A4, then A3
    std::vector<std::string> frame = Frame(job);
    EXPECT_EQ(1, std::count(frame.begin(), frame.end(), std::string("BeginSession")));
}

// The renderer reads its command tables once for all its device contexts: a command data file
// changed in place (same size, one byte) or replaced is seen by the next device context, while a
// device context made before keeps the tables it was given and prints its job whole.
TEST_F(JobOutput, AChangedCommandFileIsSeenByTheNextDeviceContext)
{
    std::string dir = CopyDriverDir("command-tables");
    ASSERT_FALSE(dir.empty());
    std::u16string winDir = WinPath(dir);
    const LPCWSTR copied = L"Copied Driver";
    ASSERT_TRUE(AddRendererPrinter(copied, WP(winDir))) << GetLastError();
    const std::string commandFile = dir + "/TQDRLAVM.ZPD";
    const std::vector<BYTE> whole = ReadAll(commandFile);
    const char word[] = "@PJL SET OUTPUTMETHOD";
    auto at = std::search(whole.begin(), whole.end(), word, word + sizeof word - 1);
    ASSERT_NE(whole.end(), at);
    std::vector<BYTE> misspelt = whole;
    misspelt[(size_t)(at - whole.begin()) + 3] = 'K';   // "@PJK": the file is damaged

    HDC before = CreateDCW(L"WINSPOOL", copied, nullptr, nullptr);
    ASSERT_TRUE(before != nullptr) << GetLastError();
    ASSERT_TRUE(WriteAll(commandFile, misspelt));
    EXPECT_TRUE(CreateDCW(L"WINSPOOL", copied, nullptr, nullptr) == nullptr) << "the damaged file was not read";
    DOCINFOW di = {sizeof di, L"Kept tables", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(before, &di), 0) << GetLastError();
    ASSERT_GT(StartPage(before), 0);
    ASSERT_GT(EndPage(before), 0);
    ASSERT_GT(EndDoc(before), 0);
    DeleteDC(before);
    PlatFinishedJob jobs[8] = {};
    DWORD n = PlatEnumFinishedJobs(copied, jobs, 8);
    ASSERT_EQ(1u, n);
    DWORD need = 0;
    PlatReadJob(jobs[0].jobId, nullptr, 0, &need);
    std::string job(need, '\0');
    ASSERT_TRUE(need && PlatReadJob(jobs[0].jobId, (BYTE *)&job[0], need, &need));
    EXPECT_NE(std::string::npos, job.find("@PJL SET OUTPUTMETHOD")) << job.substr(0, 400);

    // Replaced by the whole file again: device contexts are made from it once more.
    ASSERT_TRUE(WriteAll(commandFile, whole));
    HDC after = CreateDCW(L"WINSPOOL", copied, nullptr, nullptr);
    EXPECT_TRUE(after != nullptr) << GetLastError();
    if (after)
        DeleteDC(after);
    PlatDeletePrinter(copied);
}
