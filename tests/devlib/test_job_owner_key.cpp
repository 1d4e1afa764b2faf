// The job owner's key: the printer's part of its path as the submitting computer and the
// rendering computer both spell it, and a value written for a job on the client read by the
// renderer on the server.
#include <plat/platform.h>
#include <plat/prompt.h>
#include <strsafe.h>
#include <winddiui.h>
#include <winspool.h>

#include "job_owner_key.h"
#include "renderer_printer.h"

namespace {

const char kCsrKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering "
                       "Print Provider\\Servers\\srv\\Printers\\{A1}";

class JobOwnerKey : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return L"P1"; }
    void TearDown() override
    {
        PlatSetConfig("WINPLAT_COMPUTER", nullptr);
        PlatClearExportStandIns();
        RendererPrinter::TearDown();
    }
};

// The client's document events run in the client's process: a renderer on the server is given
// nothing by escape.
int WINAPI EventsElsewhere(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_SUCCESS; }

}  // namespace

// One table for both sides: the computer running the code, the name it sees and the job's
// machine give the one name both sides arrive at.
TEST_F(JobOwnerKey, QualifiedPrinterNames)
{
    HKEY csr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, WP(W(kCsrKey)), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &csr, nullptr));
    RegSetValueExW(csr, L"Printer Driver", 0, REG_SZ, (const BYTE *)L"P1", 6);
    RegCloseKey(csr);
    const struct {
        const char *here;      // this computer
        LPCWSTR printer;       // the name this side sees
        LPCWSTR machine;       // the job's machine (null: unknown)
        LONG error;
        const char *name;
    } cases[] = {
        {"SRV", L"\\\\SRV\\P1", L"SRV", ERROR_SUCCESS, "SRV\\P1"},       // printed on the server itself
        {"CL", L"\\\\SRV\\P1", L"CL", ERROR_SUCCESS, "SRV\\P1"},         // the client that sent the job
        {"SRV", L"P1", L"CL", ERROR_SUCCESS, "SRV\\P1"},                 // the server, for the client's job
        {"SRV", L"SRV\\P1", L"CL", ERROR_SUCCESS, "SRV\\P1"},            // already qualified
        {"SRV", L"P1", L"SRV", ERROR_SUCCESS, "P1"},                     // a local job
        {"SRV", L"P1", nullptr, ERROR_SUCCESS, "P1"},                    // a job that cannot be read
        {"SRV", L"P1", L"srv", ERROR_SUCCESS, "SRV\\P1"},                // another letter case: another machine
        {"CL", L"CSR|srv\\{A1}", L"CL", ERROR_SUCCESS, "srv\\P1"},       // client-side rendering
        {"CL", L"CSR|srv", L"CL", ERROR_INVALID_PARAMETER, ""},
        {"CL", L"CSR|srv\\{B2}", L"CL", ERROR_FILE_NOT_FOUND, ""},
        {"CL", nullptr, L"CL", ERROR_INVALID_PARAMETER, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.here) + ": " + (c.printer ? U8(c.printer) : "(null)") + " from " +
                     (c.machine ? U8(c.machine) : "unknown"));
        PlatSetConfig("WINPLAT_COMPUTER", c.here);
        WCHAR out[260] = L"x";
        EXPECT_EQ(c.error, QualifyPrinterNameForJob(c.printer, c.machine, out, ARRAYSIZE(out)));
        EXPECT_EQ(c.name, U8(out));
    }
}

// The client writes the job's identifier under the job owner's key while its document starts;
// the renderer, on the server, reads it for that job's header with the name it sees there.
TEST_F(JobOwnerKey, ValueWrittenForAClientsJobIsReadOnTheServer)
{
    const char kJobId[] = "4D2A7C0E91B3F5A8D6C4E2B0A9";
    PlatSetConfig("WINPLAT_COMPUTER", "CL");
    ASSERT_TRUE(PlatSetExportStandIn(L"TQDRLAVC.DLL", "DrvDocumentEvent", (FARPROC)EventsElsewhere));
    HDC hdc = CreateDCW(L"WINSPOOL", L"P1", nullptr, nullptr);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"From the client", nullptr, nullptr, 0};
    int jobId = StartDocW(hdc, &di);
    ASSERT_GT(jobId, 0);

    HANDLE printer = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"P1", &printer, nullptr));
    WCHAR name[260];
    ASSERT_EQ(ERROR_SUCCESS, GetJobPrinterKeyName(L"\\\\SRV\\P1", printer, (DWORD)jobId, name, ARRAYSIZE(name)));
    EXPECT_EQ("SRV\\P1", U8(name));
    WCHAR path[USER_KEY_PATH_CHARS];
    StringCchPrintfW(path, ARRAYSIZE(path), L"Software\\QUILLON RASTEK\\TQDRLAV Driver\\%s", name);
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, OpenJobOwnerRegKey(printer, (DWORD)jobId, path, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"DriverJobId", 0, REG_BINARY, (const BYTE *)kJobId, sizeof kJobId));
    RegCloseKey(key);
    ClosePrinter(printer);

    // The pages are rendered on the server.
    PlatSetConfig("WINPLAT_COMPUTER", "SRV");
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    std::string job = LastJob();
    EXPECT_NE(std::string::npos, job.find(std::string("@PJL SET DRIVERJOBID=\"") + kJobId + "\"\r\n"))
        << job.substr(0, 600);
}
