// Printer drivers: the driver records of a printer (its files in its driver directory), the
// machine's driver directory, and the calls the spooler hands to the driver's configuration
// library: DocumentPropertiesW (DrvDocumentPropertySheets), DeviceCapabilitiesW
// (DrvDeviceCapabilities) and the printer's default DEVMODE (DrvConvertDevMode).
#include "spooler.h"
#ifdef _WIN32
#include <winddiui.h>
#else
#include "../../include/winddiui.h"
#endif

namespace {

const char16_t kEnvironment[] = u"Windows x64";

typedef LONG(WINAPI *DRVDOCUMENTPROPERTYSHEETS)(PPROPSHEETUI_INFO, LPARAM);
typedef DWORD(WINAPI *DRVDEVICECAPABILITIES)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
typedef BOOL(WINAPI *DRVCONVERTDEVMODE)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef BOOL(WINAPI *DRVPRINTEREVENT)(LPWSTR, INT, DWORD, LPARAM);
typedef LONG(WINAPI *COMMONPROPERTYSHEETUIW)(HWND, DRVDOCUMENTPROPERTYSHEETS, LPARAM, LPDWORD);

// The common property sheet's answers (compstui).
const LONG kCpsuiCancel = 0;
// The largest DEVMODE a driver can describe: both size fields at their maximum.
const LONG kMaxDevMode = 0xFFFF + 0xFFFF;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

bool KnownEnvironment(LPCWSTR env) { return !env || !lstrcmpiW(env, (LPCWSTR)kEnvironment); }

// A file of the driver directory, packed as its full path (empty for no file).
LPWSTR PackInDir(plat::Pack &pk, const plat::Printer &p, const std::u16string &file)
{
    return file.empty() ? plat::PackStr(pk, file) : plat::PackJoined(pk, {p.driverDir, u"\\", file});
}

template <typename Rec>
void FillCommon(plat::Pack &pk, const plat::Printer &p, Rec &r)
{
    r.cVersion = 3;
    r.pName = plat::PackStr(pk, p.driverName);
    r.pEnvironment = plat::PackStr(pk, kEnvironment);
    r.pDriverPath = PackInDir(pk, p, p.driverFile);
    r.pDataFile = PackInDir(pk, p, p.dataFile);
    r.pConfigFile = PackInDir(pk, p, p.configFile);
}

// A call into the printer's configuration library: the printer opened by name when no handle is
// given, the library loaded from the driver directory and the export looked up. Runs call(export,
// handle, device name) without the spooler's lock, since the driver calls back into the spooler;
// returns false with the error (ERROR_PROC_NOT_FOUND for a library without the export) when it
// cannot run. The caller's last error survives the clean-up.
template <typename Fn, typename Call>
bool CallDriver(HANDLE hPrinter, LPCWSTR printerName, const char *exportName, Call call)
{
    HANDLE opened = NULL;
    if (!hPrinter) {
        if (!OpenPrinterW((LPWSTR)printerName, &opened, NULL))
            return false;
        hPrinter = opened;
    }
    plat::PrinterPtr printer;   // its name and files do not change: read after the lock
    {
        std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
        if (plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, false))
            printer = h->printer;
    }
    bool ran = false;
    HMODULE module = printer && !printer->configPath.empty() ? LoadLibraryW((LPCWSTR)printer->configPath.c_str()) : NULL;
    if (module) {
        // Through void (*)(void), the generic function type, as FARPROC is not the export's type.
        Fn fn = (Fn)(void (*)(void))GetProcAddress(module, exportName);
        if (fn) {
            std::vector<WCHAR> device;   // without the caller's name, a copy of the printer's
            if (!printerName) {
                device.assign(printer->name.begin(), printer->name.end());
                device.push_back(0);
            }
            call(fn, hPrinter, printerName ? (LPWSTR)printerName : device.data());
            ran = true;
        } else {
            SetLastError(ERROR_PROC_NOT_FOUND);
        }
        DWORD error = GetLastError();
        FreeLibrary(module);
        SetLastError(error);
    }
    if (opened) {
        DWORD error = GetLastError();
        ClosePrinter(opened);
        SetLastError(error);
    }
    return ran;
}

// The driver's property sheets through the common property sheet (compstui), which calls
// DrvDocumentPropertySheets with the header as its first lParam.
LONG PromptDocumentProperties(HWND hWnd, DRVDOCUMENTPROPERTYSHEETS sheets, DOCUMENTPROPERTYHEADER &dph)
{
    HMODULE ui = LoadLibraryW(L"compstui.dll");
    COMMONPROPERTYSHEETUIW common =
        ui ? (COMMONPROPERTYSHEETUIW)(void (*)(void))GetProcAddress(ui, "CommonPropertySheetUIW") : nullptr;
    LONG result = -1;
    if (common) {
        // The call's answer says whether the sheet ran; what the user chose is its result.
        DWORD sheetResult = kCpsuiCancel;
        LONG rc = common(hWnd, sheets, (LPARAM)&dph, &sheetResult);
        result = rc < 0 ? -1 : sheetResult == kCpsuiCancel ? IDCANCEL : IDOK;
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);   // no property sheets where no window can be shown
    }
    if (ui) {
        DWORD error = GetLastError();
        FreeLibrary(ui);
        SetLastError(error);
    }
    return result;
}

}  // namespace

std::vector<BYTE> plat::SpoolDriverDefaultDevMode(LPCWSTR printerName)
{
    std::vector<BYTE> dm;
    CallDriver<DRVCONVERTDEVMODE>(NULL, printerName, "DrvConvertDevMode",
                                  [&](DRVCONVERTDEVMODE fn, HANDLE, LPWSTR device) {
        LONG need = 0;
        if (fn(device, NULL, NULL, &need, CDM_DRIVER_DEFAULT) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
            need < (LONG)(FIELD_OFFSET(DEVMODEW, dmFields) + sizeof(DWORD)) || need > kMaxDevMode)
            return;
        dm.assign((size_t)need, 0);
        LONG size = need;
        // What the driver hands back must describe itself within the buffer it was given.
        DWORD own = fn(device, NULL, (PDEVMODEW)dm.data(), &size, CDM_DRIVER_DEFAULT)
                        ? SpoolDevModeSize((const DEVMODEW *)dm.data())
                        : 0;
        if (own && own <= (DWORD)need)
            dm.resize(own);
        else
            dm.clear();
    });
    return dm;
}

// No user's token goes with the event (its lParam), as before Windows 7.
BOOL plat::SpoolPrinterEvent(LPCWSTR printerName, INT event)
{
    BOOL result = FALSE;
    CallDriver<DRVPRINTEREVENT>(NULL, printerName, "DrvPrinterEvent", [&](DRVPRINTEREVENT fn, HANDLE, LPWSTR device) {
        result = fn(device, event, 0, 0);
    });
    return result;
}

extern "C" {

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
    if (!h)
        return FALSE;
    if (!KnownEnvironment(pEnvironment))
        return Fail(ERROR_INVALID_ENVIRONMENT);
    const plat::Printer &p = *h->printer;
    switch (Level) {
    case 1:
        return plat::PackRecords<DRIVER_INFO_1W>(1, pDriverInfo, cbBuf, pcbNeeded,
                                                 [&](plat::Pack &pk, DWORD, DRIVER_INFO_1W &r) {
                                                     r.pName = plat::PackStr(pk, p.driverName);
                                                 });
    case 2:
        return plat::PackRecords<DRIVER_INFO_2W>(1, pDriverInfo, cbBuf, pcbNeeded,
                                                 [&](plat::Pack &pk, DWORD, DRIVER_INFO_2W &r) { FillCommon(pk, p, r); });
    case 3:
        return plat::PackRecords<DRIVER_INFO_3W>(1, pDriverInfo, cbBuf, pcbNeeded,
                                                 [&](plat::Pack &pk, DWORD, DRIVER_INFO_3W &r) {
                                                     FillCommon(pk, p, r);
                                                     r.pHelpFile = PackInDir(pk, p, p.helpFile);
                                                     r.pDependentFiles = plat::PackStr(pk, u"");
                                                     r.pMonitorName = plat::PackStr(pk, u"");
                                                     r.pDefaultDataType = plat::PackStr(pk, u"RAW");
                                                 });
    default:
        return Fail(ERROR_INVALID_LEVEL);
    }
}

// The machine's printer-driver directory, <system directory>\spool\drivers\x64, for the local
// server only.
BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (!pcbNeeded)
        return Fail(ERROR_INVALID_PARAMETER);
    if (pName && *pName) {
        LPCWSTR server = pName;
        while (*server == L'\\')
            server++;
        std::u16string computer = plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_COMPUTER"));
        if (lstrcmpiW(server, (LPCWSTR)computer.c_str()) != 0)
            return Fail(ERROR_INVALID_NAME);
    }
    if (!KnownEnvironment(pEnvironment))
        return Fail(ERROR_INVALID_ENVIRONMENT);
    if (Level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    std::u16string dir = plat::LinuxToWin(PlatGetConfig("WINPLAT_SYSDIR")) + u"\\spool\\drivers\\x64";
    DWORD need = (DWORD)((dir.size() + 1) * sizeof(WCHAR));
    *pcbNeeded = need;
    if (!pDriverDirectory || cbBuf < need)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    memcpy(pDriverDirectory, dir.c_str(), need);
    return TRUE;
}

// The driver's DrvDocumentPropertySheets answers, as the spooler calls it: without a property
// sheet and with the header as lParam for the size (mode 0, or no output buffer) and for copying
// and merging; through the common property sheet for DM_IN_PROMPT. The output buffer is taken to
// be of the driver's DEVMODE size, which the caller asked for first. -1 with the error when the
// printer or the driver cannot answer.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode)
{
    LONG result = -1;
    CallDriver<DRVDOCUMENTPROPERTYSHEETS>(hPrinter, pDeviceName, "DrvDocumentPropertySheets",
                                          [&](DRVDOCUMENTPROPERTYSHEETS fn, HANDLE h, LPWSTR device) {
        DOCUMENTPROPERTYHEADER dph = {};
        dph.cbSize = sizeof dph;
        dph.hPrinter = h;
        dph.pszPrinterName = device;
        SetLastError(ERROR_SUCCESS);
        LONG size = fn(NULL, (LPARAM)&dph);
        if (size <= 0 || (!dph.cbOut && size > kMaxDevMode)) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_INVALID_DATA);
            return;
        }
        DWORD cbOut = dph.cbOut ? dph.cbOut : (DWORD)size;
        bool out = (fMode & DM_OUT_BUFFER) && pDevModeOutput;
        if (fMode == 0 || ((fMode & DM_OUT_BUFFER) && !pDevModeOutput)) {
            result = (LONG)cbOut;
            return;
        }
        dph.pdmIn = (fMode & DM_IN_BUFFER) ? pDevModeInput : NULL;
        dph.pdmOut = out ? pDevModeOutput : NULL;
        dph.cbOut = cbOut;
        dph.fMode = fMode;
        if (fMode & DM_IN_PROMPT) {
            result = PromptDocumentProperties(hWnd, fn, dph);
            return;
        }
        result = fn(NULL, (LPARAM)&dph) > 0 ? IDOK : -1;
    });
    return result;
}

// The driver's DrvDeviceCapabilities for the printer named pDevice (the port is not needed); -1 with
// the error when the printer or the driver cannot answer, or the driver's GDI_ERROR.
int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW *pDevMode)
{
    (void)pPort;
    if (!pDevice || !*pDevice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DWORD result = GDI_ERROR;
    CallDriver<DRVDEVICECAPABILITIES>(NULL, pDevice, "DrvDeviceCapabilities",
                                      [&](DRVDEVICECAPABILITIES fn, HANDLE h, LPWSTR device) {
        result = fn(h, device, fwCapability, pOutput, (PDEVMODEW)pDevMode);
    });
    return (int)result;
}

}  // extern "C"
