// The fuzz targets' printer: added once per run to a fresh spooler, spool files removed.
#include "fuzz_printer.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <plat/registry.h>
#include <plat/spooler.h>

#include "devmode_check.h"
#include "fuzz_support.h"
#include "oemdev_table.h"
#include "private_devmode.h"

const WCHAR kFuzzPrinter[] = L"Fuzz Printer";

namespace {

DRVDEVMODE g_default;
PrivateDevMode g_record;

void CloseBox(const char *, LPCWSTR, LPCWSTR) {}

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char dir[1024];
    TqFuzzTempFile("spool", dir, sizeof dir, NULL, 0);
    std::string mk = std::string("mkdir -p '") + dir + "'";
    if (system(mk.c_str()) != 0)
        abort();
    PlatSetConfig("WINPLAT_SPOOL_DIR", dir);
    PlatSetPromptFaultHandler(CloseBox);
    // Jobs end before the folder is removed (that handler was registered first, so runs later).
    atexit(PlatSpoolerReset);
    memset(&g_default, 0, sizeof g_default);
    DrvDevModeSetHeader(&g_default);
    OemDevFillTemplate(&g_default.oem);
    UpdateOEMDevChecksum(&g_default.oem);
    ResetPrivateDevMode(&g_record);
    FuzzKeepDriverLibraries();
}

}  // namespace

namespace {

// Every library named stays mapped and loaded between runs, as in a spooler that prints one job
// after another: loading and freeing them each run is slow, and libFuzzer's coverage counters of
// an unmapped library would point at nothing. The mapping is held apart from the platform's
// loader (which still loads, attaches and frees them as it would).
void KeepLoaded(const std::vector<std::string> &libraries)
{
    for (const std::string &lib : libraries)
        dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    std::vector<HMODULE> *loaded = new std::vector<HMODULE>;
    for (const std::string &lib : libraries) {
        WCHAR path[MAX_PATH];
        PlatToWindowsPath(lib.c_str(), path, MAX_PATH);
        if (HMODULE module = LoadLibraryW(path))
            loaded->push_back(module);
    }
    // At exit the libraries detach, as at the end of a process, and give back what they hold.
    static std::vector<std::vector<HMODULE> *> sets;
    if (sets.empty())
        atexit([] {
            for (size_t s = sets.size(); s-- > 0;) {
                for (size_t i = sets[s]->size(); i-- > 0;)
                    FreeLibrary((*sets[s])[i]);
                delete sets[s];
            }
            sets.clear();
        });
    sets.push_back(loaded);
}

std::vector<std::string> LibrariesOf(const char *dir)
{
    std::vector<std::string> libraries;
    if (DIR *d = opendir(dir)) {
        while (struct dirent *e = readdir(d)) {
            size_t n = strlen(e->d_name);
            if (n > 4 && strcmp(e->d_name + n - 4, ".DLL") == 0)
                libraries.push_back(std::string(dir) + "/" + e->d_name);
        }
        closedir(d);
    }
    return libraries;
}

}  // namespace

void FuzzKeepDriverLibraries()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::vector<std::string> libraries = LibrariesOf(TQ_DRIVER_DIR);
    // The engine's driver-entry library lies beside the platform's own library.
    Dl_info info;
    if (dladdr((void *)&CreateDCW, &info) && info.dli_fname) {
        std::string entry = info.dli_fname;
        libraries.push_back(entry.substr(0, entry.find_last_of('/') + 1) + "DRVENTRY.DLL");
    }
    KeepLoaded(libraries);
}

void FuzzKeepLibrariesOf(const char *dir) { KeepLoaded(LibrariesOf(dir)); }

const DEVMODEW *FuzzPrinterDefaultDevmode()
{
    SetUpOnce();
    return &g_default.dmPublic;
}

void FuzzAddPrinter(LPCWSTR name, LPCWSTR port, DWORD attributes)
{
    WCHAR dir[MAX_PATH];
    TqFuzzDriverFile("", dir, MAX_PATH);
    PlatPrinterSetup setup = {};
    setup.printerName = name;
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = dir;
    setup.driverFile = L"TQDRLAVX.DLL";
    setup.configFile = L"TQDRLAVC.DLL";
    setup.portName = port;
    setup.attributes = attributes;
    if (!PlatAddPrinter(&setup))
        abort();
}

void FuzzPrinterClear()
{
    // Every finished job's spool file goes (a target may print many jobs between resets).
    std::vector<PlatFinishedJob> jobs(PlatEnumFinishedJobs(NULL, NULL, 0));
    DWORD n = jobs.empty() ? 0 : PlatEnumFinishedJobs(NULL, jobs.data(), (DWORD)jobs.size());
    for (DWORD i = 0; i < n && i < jobs.size(); i++)
        if (jobs[i].spoolFile[0])
            unlink(jobs[i].spoolFile);
    PlatSpoolerReset();
    PlatRegistryReset();
    // The driver names a refused value in a warning box: a user closes it.
    PlatResetMessageBoxes();
}

void FuzzPrinterReset()
{
    SetUpOnce();
    FuzzPrinterClear();
    FuzzAddPrinter(kFuzzPrinter, L"IP_10.0.0.9", PRINTER_ATTRIBUTE_LOCAL);
    HANDLE h = NULL;
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW((LPWSTR)kFuzzPrinter, &h, &access))
        abort();
    PRINTER_INFO_8W info = {(DEVMODEW *)&g_default.dmPublic};
    SetPrinterW(h, 8, (LPBYTE)&info, 0);
    SetPrinterDataW(h, (LPWSTR)L"Private DevMode01", REG_BINARY, (LPBYTE)&g_record, 1024);
    SetPrinterDataW(h, (LPWSTR)L"Private DevMode02", REG_BINARY, (LPBYTE)&g_record + 1024,
                    PRIVATE_DEVMODE_SIZE - 1024);
    ClosePrinter(h);
}
