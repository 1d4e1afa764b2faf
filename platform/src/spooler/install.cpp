// Installing drivers and printers as a setup program does: AddPrinterDriverW records a driver
// whose files already lie in one directory, and AddPrinterW makes a printer of an installed
// driver and then raises PRINTER_EVENT_INITIALIZE on the driver's configuration library, as the
// spooler does once it has added a printer.
#include "spooler.h"
#include "../../include/plat/spooler.h"
#ifdef _WIN32
#include <winddiui.h>
#else
#include "../../include/winddiui.h"
#endif

namespace {

struct InstalledDriver {
    std::u16string name, dir, driverFile, configFile, dataFile, helpFile;
};

// Kept for the process, as installed drivers outlive their printers; guarded by the spooler's lock.
std::vector<InstalledDriver> g_drivers;

const char16_t kPrintProcessor[] = u"winprint";

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

bool Empty(LPCWSTR s) { return !s || !*s; }

// The machine's driver directory; fails for another server (ERROR_INVALID_NAME) as that call does.
bool MachineDriverDir(LPWSTR pName, std::u16string &dir)
{
    WCHAR buffer[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(pName, NULL, 1, (LPBYTE)buffer, sizeof buffer, &needed))
        return false;
    dir = (const char16_t *)buffer;
    return true;
}

// A driver file given as a full path or as a name in the machine's driver directory: its
// directory and name. Every file of one driver must share the directory.
bool SplitDriverFile(LPCWSTR path, const std::u16string &machineDir, std::u16string &dir, std::u16string &file)
{
    std::u16string p((const char16_t *)path);
    size_t cut = p.find_last_of(u"\\/");
    std::u16string here = cut == std::u16string::npos ? machineDir : p.substr(0, cut);
    file = cut == std::u16string::npos ? p : p.substr(cut + 1);
    if (file.empty())
        return false;
    if (dir.empty())
        dir = here;
    return !lstrcmpiW((LPCWSTR)dir.c_str(), (LPCWSTR)here.c_str());
}

const InstalledDriver *FindDriver(LPCWSTR name)
{
    for (const InstalledDriver &d : g_drivers)
        if (!lstrcmpiW((LPCWSTR)d.name.c_str(), name))
            return &d;
    return nullptr;
}

}  // namespace

extern "C" {

// Levels 2 and 3 (the help file); the driver's files are not copied, only recorded. A driver of
// the same name is replaced, as an update of its files would.
BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo)
{
    if (Level != 2 && Level != 3)
        return Fail(ERROR_INVALID_LEVEL);
    const DRIVER_INFO_2W *info = (const DRIVER_INFO_2W *)pDriverInfo;
    if (!info || Empty(info->pName) || Empty(info->pDriverPath) || Empty(info->pConfigFile) || Empty(info->pDataFile))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!Empty(info->pEnvironment) && lstrcmpiW(info->pEnvironment, L"Windows x64"))
        return Fail(ERROR_INVALID_ENVIRONMENT);
    std::u16string machineDir;
    if (!MachineDriverDir(pName, machineDir))
        return FALSE;
    InstalledDriver d;
    d.name = (const char16_t *)info->pName;
    LPCWSTR help = Level == 3 ? ((const DRIVER_INFO_3W *)pDriverInfo)->pHelpFile : NULL;
    if (!SplitDriverFile(info->pConfigFile, machineDir, d.dir, d.configFile) ||
        !SplitDriverFile(info->pDriverPath, machineDir, d.dir, d.driverFile) ||
        !SplitDriverFile(info->pDataFile, machineDir, d.dir, d.dataFile) ||
        (!Empty(help) && !SplitDriverFile(help, machineDir, d.dir, d.helpFile)))
        return Fail(ERROR_INVALID_PARAMETER);
    std::u16string config = d.dir + u"\\" + d.configFile;
    if (GetFileAttributesW((LPCWSTR)config.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(ERROR_FILE_NOT_FOUND);
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    for (InstalledDriver &old : g_drivers)
        if (!lstrcmpiW((LPCWSTR)old.name.c_str(), (LPCWSTR)d.name.c_str())) {
            old = d;
            return TRUE;
        }
    g_drivers.push_back(d);
    return TRUE;
}

// Level 2 on the local server: a printer of an installed driver on an existing port, with the
// settings the record gives, opened with all access for the caller.
HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter)
{
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return NULL;
    }
    std::u16string machineDir;
    if (!MachineDriverDir(pName, machineDir))
        return NULL;
    const PRINTER_INFO_2W *info = (const PRINTER_INFO_2W *)pPrinter;
    DWORD error = ERROR_SUCCESS;
    PlatPrinterSetup setup = {};
    InstalledDriver driver;
    {
        std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
        const InstalledDriver *found = info && !Empty(info->pDriverName) ? FindDriver(info->pDriverName) : nullptr;
        if (!info || Empty(info->pPortName) || Empty(info->pDriverName))
            error = ERROR_INVALID_PARAMETER;
        else if (Empty(info->pPrinterName))
            error = ERROR_INVALID_PRINTER_NAME;
        else if (!found)
            error = ERROR_UNKNOWN_PRINTER_DRIVER;
        else if (!plat::SpoolPortExists((const char16_t *)info->pPortName))
            error = ERROR_UNKNOWN_PORT;
        else if (Empty(info->pPrintProcessor) || lstrcmpiW(info->pPrintProcessor, (LPCWSTR)kPrintProcessor))
            error = ERROR_UNKNOWN_PRINTPROCESSOR;
        if (found)
            driver = *found;
    }
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return NULL;
    }
    setup.printerName = info->pPrinterName;
    setup.driverName = (LPCWSTR)driver.name.c_str();
    setup.driverDirectory = (LPCWSTR)driver.dir.c_str();
    setup.driverFile = (LPCWSTR)driver.driverFile.c_str();
    setup.configFile = (LPCWSTR)driver.configFile.c_str();
    setup.dataFile = (LPCWSTR)driver.dataFile.c_str();
    setup.helpFile = driver.helpFile.empty() ? NULL : (LPCWSTR)driver.helpFile.c_str();
    setup.portName = info->pPortName;
    setup.attributes = info->Attributes;
    if (!PlatAddPrinter(&setup))
        return NULL;
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    // The record's default DEVMODE, share name, comment and location as SetPrinter takes them.
    if (!OpenPrinterW(info->pPrinterName, &hPrinter, &all) || !SetPrinterW(hPrinter, 2, pPrinter, 0)) {
        error = GetLastError();
        if (hPrinter)
            ClosePrinter(hPrinter);
        PlatDeletePrinter(info->pPrinterName);
        SetLastError(error);
        return NULL;
    }
    // What the driver answers is not part of the call's contract: the printer stays.
    plat::SpoolPrinterEvent(info->pPrinterName, PRINTER_EVENT_INITIALIZE);
    SetLastError(ERROR_SUCCESS);
    return hPrinter;
}

}  // extern "C"
