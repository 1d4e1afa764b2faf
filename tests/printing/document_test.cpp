// Printer DCs: the order of the renderer's hooks and of the document events over a document's
// life, the job in the spooler, refused and broken drivers, ResetDC, AbortDoc and escapes.
#include "print_env.h"

namespace {

// A 2x2 24-bit bottom-up DIB, all blue.
struct SmallDib {
    BITMAPINFO bmi = {};
    // Two 24-bit pixels take 6 bytes and each DIB row is padded to a multiple of 4, so a row holds
    // 8 bytes and the two rows fill all 16. The order within a pixel is blue, green, red, which
    // makes 255, 0, 0 blue.
    BYTE bits[16] = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    SmallDib() { bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}; }
};

// Builds a DEVMODEW in a byte vector, zero but for what is set here, so dmDriverExtra is 0. The
// callers pass dm.data() cast to a DEVMODEW pointer and so have to keep the vector alive across
// the call. dmFields announces copies and orientation; the paper size stays 0, which the renderer
// logs as paper0.
std::vector<BYTE> DevMode(short copies, short orientation)
{
    std::vector<BYTE> dm(sizeof(DEVMODEW), 0);
    DEVMODEW *d = (DEVMODEW *)dm.data();
    d->dmSpecVersion = DM_SPECVERSION;
    d->dmSize = sizeof(DEVMODEW);
    d->dmFields = DM_COPIES | DM_ORIENTATION;
    d->dmCopies = copies;
    d->dmOrientation = orientation;
    return dm;
}

}  // namespace

// Runs a whole document and only then compares the logs, because the last hooks and the DELETEDC
// event come with DeleteDC. The hook and event lists are compared for equality, so an extra,
// missing or swapped call fails the test.
TEST_F(PrintEnv, TwoPageDocumentRunsTheHooksAndEventsInThePlatformsOrder)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"Two pages", nullptr, nullptr, 0};
    int job = StartDocW(hdc, &di);
    ASSERT_GT(job, 0);
    SmallDib dib;
    for (int page = 0; page < 2; page++) {
        ASSERT_GT(StartPage(hdc), 0);
        EXPECT_TRUE(TextOutW(hdc, 100, 100, L"Hello", 5));
        EXPECT_TRUE(Rectangle(hdc, 100, 300, 400, 500));
        // Source and destination are both 2 by 2, so this reaches the renderer as CopyBits and not
        // as StretchBlt. The result is the number of scan lines, here 2.
        EXPECT_EQ(2, StretchDIBits(hdc, 10, 10, 2, 2, 0, 0, 2, 2, dib.bits, &dib.bmi, DIB_RGB_COLORS, SRCCOPY));
        ASSERT_GT(EndPage(hdc), 0);
    }
    ASSERT_GT(EndDoc(hdc), 0);
    ASSERT_TRUE(DeleteDC(hdc));

    std::vector<std::string> page = {"StartPage", "TextOut", "StrokeAndFillPath", "CopyBits", "SendPage"};
    // The Escape between EnableSurface and StartDoc comes from the configuration library: it sends
    // code 0x30007 while it handles STARTDOC, before the renderer hears of the document.
    std::vector<std::string> want = {"EnablePDEV", "CompletePDEV", "EnableSurface", "Escape", "StartDoc"};
    want.insert(want.end(), page.begin(), page.end());
    want.insert(want.end(), page.begin(), page.end());
    // Both pages draw text, yet one DestroyFont is expected, after EndDoc: the realized font
    // outlives the pages.
    want.insert(want.end(), {"EndDoc", "DestroyFont", "DisableSurface", "DisablePDEV", "DisableDriver"});
    EXPECT_EQ(want, Hooks());
    std::vector<std::string> log = RenderLog();
    EXPECT_TRUE(HasLine(log, "EnablePDEV port=IP_10.0.0.9 device=Print Test dm=none"));
    EXPECT_TRUE(HasLine(log, "CompletePDEV same-hdev"));
    EXPECT_TRUE(HasLine(log, "StartDoc doc=Two pages job=" + std::to_string(job)));

    // The events with the records the platform documents for them.
    std::vector<std::string> events = {
        "CREATEDCPRE device=Print Test dm=none ic=0 hdc=null out=8",
        "CREATEDCPOST dm=none out=0",
        "STARTDOC doc=Two pages out=0",
        "  ESCAPE code=0x30007 in=9 out=0",
        "STARTDOCPOST job=" + std::to_string(job) + " out=0",
        "STARTPAGE out=0",
        "ENDPAGE out=0",
        "STARTPAGE out=0",
        "ENDPAGE out=0",
        "ENDDOC out=0",
        "ENDDOCPOST out=0",
        "DELETEDC out=0",
    };
    // The indented ESCAPE line is nested in the STARTDOC event above it. Its 9 input bytes fit the
    // job text JOB-0001 with its terminating zero, which the escape test reads back.
    EXPECT_EQ(events, Events());

    // The renderer's writes are the job's bytes; the spooler counted the pages.
    std::string bytes = JobBytes((DWORD)job);
    // A find result of 0 means that the job's data begins with this line, so nothing was written
    // to the spooler ahead of it.
    EXPECT_EQ(0u, bytes.find("StartDoc doc=Two pages"));
    EXPECT_NE(std::string::npos, bytes.find("TextOut text='Hello'"));
    EXPECT_NE(std::string::npos, bytes.find("EndDoc flags=0\n"));
    PlatFinishedJob f = Finished((DWORD)job);
    EXPECT_EQ((DWORD)JOB_STATUS_PRINTED, f.status);
    EXPECT_EQ(2u, f.pages);
    EXPECT_EQ("Two pages", U8(f.document));
}

TEST_F(PrintEnv, CreateDCHandsTheCallersDevModeOrRefusesItWithTheConfigurationLibrary)
{
    std::vector<BYTE> good = DevMode(2, DMORIENT_LANDSCAPE);
    HDC hdc = Create((DEVMODEW *)good.data());
    ASSERT_TRUE(hdc != nullptr);
    EXPECT_TRUE(HasLine(RenderLog(), "dm=orient2,paper0,copies2,extra0"));
    // Landscape swaps the page: 6360 is the VERTRES of the portrait default, whose HORZRES is
    // 4800.
    EXPECT_EQ(6360, GetDeviceCaps(hdc, HORZRES));
    EXPECT_TRUE(DeleteDC(hdc));

    // Empties the logs of the first DC, so that what is compared below belongs to the refused call
    // alone.
    Reset();
    std::vector<BYTE> bad = DevMode(0, DMORIENT_PORTRAIT);
    SetLastError(0);
    EXPECT_TRUE(Create((DEVMODEW *)bad.data()) == nullptr);
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_TRUE(RenderLog().empty());
    // CREATEDCPRE is the sole event of a refused DC. There is no CREATEDCPOST and no DELETEDC, and
    // the renderer's log is empty because the refusal comes before any hook runs.
    EXPECT_EQ(std::vector<std::string>{"CREATEDCPRE device=Print Test dm=copies0,orient1 ic=0 hdc=null out=8"}, Events());
}

TEST_F(PrintEnv, MissingOrBrokenDriverLibrariesFailCreateDCWithTheirCause)
{
    const struct {
        LPCWSTR renderer, config;
        DWORD error;
    } cases[] = {
        {L"NOPE.DLL", L"TESTCFG.DLL", ERROR_MOD_NOT_FOUND},
        {L"TESTRNDR.DLL", L"NOPE.DLL", ERROR_MOD_NOT_FOUND},
        {L"TESTCFG.DLL", L"TESTCFG.DLL", ERROR_PROC_NOT_FOUND},   // a library without a hook table
    };
    for (const auto &c : cases) {
        // The printer is replaced under the same name, so the existing one has to go first. Each
        // round then creates its DC with the library pair of its case.
        ASSERT_TRUE(PlatDeletePrinter(kPrinter));
        ASSERT_TRUE(AddPrinter(kPrinter, c.renderer, c.config));
        // Clears the thread's last error, so that a code left by an earlier call cannot pass for
        // the cause of this failure.
        SetLastError(0);
        EXPECT_TRUE(Create() == nullptr) << U8(c.renderer) << " " << U8(c.config);
        EXPECT_EQ(c.error, GetLastError()) << U8(c.renderer) << " " << U8(c.config);
    }
    // A renderer that refuses the PDEV is released again.
    ASSERT_TRUE(PlatDeletePrinter(kPrinter));
    ASSERT_TRUE(AddPrinter(kPrinter, L"TESTRNDR.DLL", L"TESTCFG.DLL"));
    Reset(0, 1);
    SetLastError(0);
    EXPECT_TRUE(Create() == nullptr);
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    // No DisablePDEV is expected, since no PDEV came into being; DisableDriver still has to follow
    // the failed EnablePDEV.
    EXPECT_EQ((std::vector<std::string>{"EnablePDEV", "DisableDriver"}), Hooks());
}

TEST_F(PrintEnv, ResetDCBetweenPagesCarriesTheDocumentToANewPdev)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    DOCINFOW di = {sizeof di, L"Reset", nullptr, nullptr, 0};
    int job = StartDocW(hdc, &di);
    ASSERT_GT(StartPage(hdc), 0);
    std::vector<BYTE> landscape = DevMode(1, DMORIENT_LANDSCAPE);
    SetLastError(0);
    EXPECT_TRUE(ResetDCW(hdc, (DEVMODEW *)landscape.data()) == nullptr);   // not within a page
    EXPECT_EQ((DWORD)ERROR_INVALID_PRINTER_STATE, GetLastError());
    ASSERT_GT(EndPage(hdc), 0);
    // Drops the hooks and events logged so far, so the lists below hold just what the successful
    // ResetDCW causes.
    Reset();
    EXPECT_TRUE(ResetDCW(hdc, (DEVMODEW *)landscape.data()) == hdc);
    // The new PDEV is enabled and completed while the old one still exists, because ResetPDEV
    // needs both to carry state across. Then the old surface and PDEV go, and the new surface gets
    // a StartDoc of its own, with a null name and job 0, as the spooler job is already open.
    EXPECT_EQ((std::vector<std::string>{"EnablePDEV", "CompletePDEV", "ResetPDEV", "DisableSurface", "DisablePDEV",
                                        "EnableSurface", "StartDoc"}),
              Hooks());
    EXPECT_TRUE(HasLine(RenderLog(), "StartDoc doc=(null) job=0"));
    EXPECT_EQ((std::vector<std::string>{"RESETDCPRE dm=copies1,orient2 out=8", "RESETDCPOST dm=none out=0"}), Events());
    EXPECT_EQ(6360, GetDeviceCaps(hdc, HORZRES));
    ASSERT_GT(StartPage(hdc), 0);
    EXPECT_TRUE(LineTo(hdc, 10, 10));
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    EXPECT_TRUE(DeleteDC(hdc));
    // Both pages are in the one job.
    std::string bytes = JobBytes((DWORD)job);
    EXPECT_NE(std::string::npos, bytes.find("LineTo 0,0-10,10"));
    EXPECT_EQ(2u, Finished((DWORD)job).pages);
}

TEST_F(PrintEnv, AbortDocAndDeletingADCInADocumentDropTheJob)
{
    // The first round aborts and then deletes the DC, the second deletes it with the document
    // still open. Both must leave the same trace: EndDoc with flags=1, ABORTDOC first, DELETEDC
    // last and a deleted job.
    for (bool viaDelete : {false, true}) {
        HDC hdc = Create();
        ASSERT_TRUE(hdc != nullptr);
        DOCINFOW di = {sizeof di, L"Dropped", nullptr, nullptr, 0};
        int job = StartDocW(hdc, &di);
        ASSERT_GT(StartPage(hdc), 0);
        Reset();
        if (!viaDelete) {
            EXPECT_EQ(1, AbortDoc(hdc));
        }
        EXPECT_TRUE(DeleteDC(hdc));
        std::vector<std::string> log = RenderLog();
        EXPECT_TRUE(HasLine(log, "EndDoc flags=1")) << viaDelete;
        EXPECT_EQ("ABORTDOC out=0", Events().front()) << viaDelete;
        EXPECT_EQ("DELETEDC out=0", Events().back()) << viaDelete;
        EXPECT_EQ((DWORD)JOB_STATUS_DELETED, Finished((DWORD)job).status) << viaDelete;
    }
}

// GDI does not report a failed ENDDOCPOST: EndDoc answers for the document the driver ended, and
// the failure is kept for the DC until its next document starts.
TEST_F(PrintEnv, AFailedEndDocPostLeavesEndDocsAnswerAndIsKeptForTheDc)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    for (const char16_t *name : {u"Busy at its end", u"Fine"}) {
        DOCINFOW di = {sizeof di, (LPCWSTR)name, nullptr, nullptr, 0};
        int job = StartDocW(hdc, &di);
        ASSERT_GT(job, 0);
        // In the second round this shows that StartDocW cleared the ERROR_BUSY kept from the first
        // document, since both documents use the same DC.
        EXPECT_EQ(0u, PlatGetEndDocPostError(hdc));
        ASSERT_GT(StartPage(hdc), 0);
        EXPECT_EQ(1, EndDoc(hdc)) << U8((LPCWSTR)name);
        EXPECT_EQ((DWORD)JOB_STATUS_PRINTED, Finished((DWORD)job).status);
        // The document's name decides the outcome: the one beginning with B leaves ERROR_BUSY
        // behind, Fine leaves 0. In both cases EndDoc returned 1 and the job counts as printed.
        EXPECT_EQ(name[0] == u'B' ? (DWORD)ERROR_BUSY : 0u, PlatGetEndDocPostError(hdc)) << U8((LPCWSTR)name);
    }
    EXPECT_TRUE(DeleteDC(hdc));
}

TEST_F(PrintEnv, DocumentCallsOutOfOrderFail)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    EXPECT_EQ(SP_ERROR, StartPage(hdc));
    EXPECT_EQ(SP_ERROR, EndDoc(hdc));
    DOCINFOW di = {sizeof di, L"Order", nullptr, nullptr, 0};
    // A refused StartDocW leaves no document open, as the next call with a valid DOCINFOW
    // succeeds. The second start after that fails without harming the open document, which goes on
    // to print a page.
    EXPECT_EQ(SP_ERROR, StartDocW(hdc, nullptr));
    ASSERT_GT(StartDocW(hdc, &di), 0);
    EXPECT_EQ(SP_ERROR, StartDocW(hdc, &di));
    EXPECT_EQ(SP_ERROR, EndPage(hdc));
    // EndDoc ends a page left open.
    ASSERT_GT(StartPage(hdc), 0);
    EXPECT_GT(EndDoc(hdc), 0);
    EXPECT_TRUE(HasLine(RenderLog(), "SendPage"));
    EXPECT_TRUE(DeleteDC(hdc));
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SP_ERROR, StartDocW(mem, &di));
    EXPECT_TRUE(DeleteDC(mem));
}

TEST_F(PrintEnv, EscapesReachTheRendererAfterTheEscapeEvent)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    DOCINFOW di = {sizeof di, L"Escapes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    // Forgets the events of CreateDC and StartDoc, so the comparison below sees the single escape.
    configReset_();
    // The configuration library handed the renderer a job text at STARTDOC; it comes back here.
    char out[32] = {};
    // The result is the number of bytes returned: the 8 characters of JOB-0001 and the terminating
    // zero make 9.
    EXPECT_EQ(9, ExtEscape(hdc, 0x7001, 0, nullptr, sizeof out, out));
    EXPECT_STREQ("JOB-0001", out);
    EXPECT_EQ((std::vector<std::string>{"ESCAPE code=0x7001 in=0 out=32"}), Events());
    WORD asked = 0x7001;
    // QUERYESCSUPPORT takes the escape code in question as its input. 0x7001 is supported, 0x1234
    // is not, and the query reports itself as supported.
    EXPECT_EQ(1, ExtEscape(hdc, QUERYESCSUPPORT, sizeof asked, (LPCSTR)&asked, 0, nullptr));
    asked = 0x1234;
    EXPECT_EQ(0, Escape(hdc, QUERYESCSUPPORT, sizeof asked, (LPCSTR)&asked, nullptr));
    asked = QUERYESCSUPPORT;
    EXPECT_EQ(1, Escape(hdc, QUERYESCSUPPORT, sizeof asked, (LPCSTR)&asked, nullptr));
    // A negative input length and a length without a buffer both give the error result -1. The
    // memory DC further down gives 0 instead, meaning that the escape is not supported there.
    EXPECT_EQ(-1, ExtEscape(hdc, 0x7001, -1, nullptr, 0, nullptr));
    EXPECT_EQ(-1, ExtEscape(hdc, 0x7001, 4, nullptr, 0, nullptr));
    EXPECT_GT(AbortDoc(hdc), 0);
    EXPECT_TRUE(DeleteDC(hdc));
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(0, ExtEscape(mem, 0x7001, 0, nullptr, 0, nullptr));
    EXPECT_TRUE(DeleteDC(mem));
}

TEST_F(PrintEnv, DeviceCapsComeFromTheDriversDescription)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    const struct {
        int index, value;
    } cases[] = {{TECHNOLOGY, DT_RASPRINTER}, {HORZRES, 4800}, {VERTRES, 6360}, {LOGPIXELSX, 600},
                 {LOGPIXELSY, 600}, {HORZSIZE, 203}, {PHYSICALWIDTH, 5100}, {PHYSICALOFFSETX, 150},
                 {PHYSICALOFFSETY, 120}, {BITSPIXEL, 24}, {NUMCOLORS, -1}, {NUMFONTS, 0}};
    for (const auto &c : cases) EXPECT_EQ(c.value, GetDeviceCaps(hdc, c.index)) << c.index;
    EXPECT_TRUE(DeleteDC(hdc));
}
