// Device-context benchmark: what an application pays for a printer device context of the real
// renderer and one page (CreateDCW, StartDocW, a rectangle and a line of text, EndDoc, DeleteDC)
// while the driver's libraries stay loaded, as in a spooler that prints job after job; and for the
// job alone on a device context kept from job to job, as an application prints. The reference keeps
// the renderer's command tables between device contexts (the files unchanged); the other row
// moves the data files' change time before each device context, which the renderer takes for
// changed files and reads them again, as every device context did before the tables were shared.
// Prints the time per device context and the ratio to the reference.
// Usage: dc_bench [batches]
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>

#include "bench_run.h"

namespace {

const WCHAR kPrinter[] = L"Bench Printer";

std::string DriverFile(const char *name) { return std::string(TQ_DRIVER_DIR) + "/" + name; }

// A job of one page on the device context; false when any step failed.
bool PrintJob(HDC hdc)
{
    DOCINFOW doc = {sizeof doc, L"bench", NULL, NULL, 0};
    bool ok = StartDocW(hdc, &doc) > 0 && StartPage(hdc) > 0;
    if (ok) {
        Rectangle(hdc, 100, 100, 900, 700);
        TextOutW(hdc, 120, 120, L"Bench", 5);
        ok = EndPage(hdc) > 0 && EndDoc(hdc) > 0;
    }
    return ok;
}

// One device context, a page and the job; false when any step failed.
bool PrintPage()
{
    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, NULL, NULL);
    if (!hdc)
        return false;
    bool ok = PrintJob(hdc);
    DeleteDC(hdc);
    return ok;
}

// The printer alone in a fresh spooler: each row starts without the jobs of the one before.
bool AddPrinter()
{
    PlatSpoolerReset();
    WCHAR dir[MAX_PATH];
    PlatToWindowsPath(TQ_DRIVER_DIR, dir, MAX_PATH);
    PlatPrinterSetup setup = {};
    setup.printerName = kPrinter;
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = dir;
    setup.driverFile = L"TQDRLAVX.DLL";
    setup.configFile = L"TQDRLAVC.DLL";
    setup.portName = L"IP_10.0.0.9";
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    return PlatAddPrinter(&setup);
}

// The file's change time moves; its contents and modification time stay.
void Touch(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        chmod(path.c_str(), st.st_mode & 07777);
}

}  // namespace

int main(int argc, char **argv)
{
    int batches = 5;
    if (argc > 2 || (argc == 2 && !ParseNumber(argv[1], 1, 1000, &batches))) {
        fprintf(stderr, "Usage: dc_bench [batches]\n");
        return 2;
    }
    char spool[] = "/tmp/dc-bench-XXXXXX";
    if (!mkdtemp(spool)) {
        fprintf(stderr, "dc_bench: no spool folder\n");
        return 1;
    }
    PlatSetConfig("WINPLAT_SPOOL_DIR", spool);
    // The driver's libraries stay loaded between device contexts, as a spooler keeps them.
    HMODULE kept[3] = {};
    const char *const libraries[3] = {"TQDRLAVX.DLL", "TQDRLAVC.DLL", "TQDRLAVU.DLL"};
    for (int i = 0; i < 3; i++) {
        WCHAR path[MAX_PATH];
        PlatToWindowsPath(DriverFile(libraries[i]).c_str(), path, MAX_PATH);
        kept[i] = LoadLibraryW(path);
    }
    if (!kept[0] || !kept[1] || !kept[2] || !AddPrinter() || !PrintPage()) {
        fprintf(stderr, "dc_bench: no page could be printed with the driver of %s\n", TQ_DRIVER_DIR);
        return 1;
    }
    // The two rows take turns, batch by batch, so that a busy machine weighs on both alike.
    double warm = 1e30, cold = 1e30, job = 1e30;
    for (int b = 0; b < batches; b++) {
        AddPrinter();
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, NULL, NULL);
        job = std::min(job, BestSeconds(1, [hdc] { PrintJob(hdc); }));
        DeleteDC(hdc);
        AddPrinter();
        warm = std::min(warm, BestSeconds(1, [] { PrintPage(); }));
        AddPrinter();
        cold = std::min(cold, BestSeconds(1, [] {
            Touch(DriverFile("TQDRLAVM.ZPD"));
            Touch(DriverFile("TQDRLAVD.ZPD"));
            PrintPage();
        }));
    }
    printf("%-46s %9s %7s\n", "CreateDC, one page, EndDoc, DeleteDC", "time", "ratio");
    printf("%-46s %6.2f ms %6.2fx\n", "command tables kept (reference)", warm * 1e3, 1.0);
    printf("%-46s %6.2f ms %6.2fx\n", "command tables read for each DC (as before)", cold * 1e3, cold / warm);
    printf("%-46s %6.2f ms %6.2fx\n", "StartDoc, one page, EndDoc on a kept DC", job * 1e3, job / warm);
    for (int i = 3; i-- > 0;)
        FreeLibrary(kept[i]);
    PlatSpoolerReset();
    PlatRegistryReset();
    std::string rm = std::string("rm -rf '") + spool + "'";
    return system(rm.c_str()) == 0 ? 0 : 1;
}
