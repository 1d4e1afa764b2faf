// Test DLL for the loader tests: counts its DllMain calls and refuses attach on request; and a
// printer configuration library's DEVMODE entries that record their calls, for the spooler tests.
#include <stdlib.h>
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>
#include "testdll_calls.h"
#include "tq_export.h"

static int s_attachCount;

extern "C" TQ_EXPORT int TestDll_AttachCount(void) { return s_attachCount; }
extern "C" TQ_EXPORT int TestDll_Twice(int v) { return v * 2; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        s_attachCount++;
        return getenv("PLATTEST_FAIL_ATTACH") == nullptr;
    }
    return TRUE;
}

// What the last call of each driver entry received.
static TestDllDriverCalls s_calls;

extern "C" TQ_EXPORT TestDllDriverCalls *TestDll_DriverCalls(void) { return &s_calls; }

// The test driver's DEVMODE: the public part and 80 private bytes, copies 3 by default.
static const WORD kExtra = 80;
static const DWORD kDevModeSize = sizeof(DEVMODEW) + kExtra;

static void FillDevMode(DEVMODEW *dm, LPCWSTR device, short copies)
{
    memset(dm, 0, kDevModeSize);
    lstrcpynW(dm->dmDeviceName, device ? device : L"", CCHDEVICENAME);
    dm->dmSpecVersion = 0x0401;
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = kExtra;
    dm->dmFields = DM_COPIES;
    dm->dmCopies = copies;
    memset((BYTE *)dm + sizeof(DEVMODEW), 0x5A, kExtra);
}

// Without a property sheet: the size (in cbOut too) for mode 0 or no output buffer; else the
// output DEVMODE with the input's copies merged, IDOK. No property sheets in this library.
extern "C" TQ_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    DOCUMENTPROPERTYHEADER *dph = (DOCUMENTPROPERTYHEADER *)lParam;
    if (pPSUIInfo || !dph || dph->cbSize < sizeof *dph) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    TestDllDocProps &c = s_calls.sheets;
    c.printer = dph->hPrinter;
    lstrcpynW(c.device, dph->pszPrinterName ? dph->pszPrinterName : L"", 64);
    c.output = dph->pdmOut;
    c.input = dph->pdmIn;
    c.mode = dph->fMode;
    c.cbOut = dph->cbOut;
    c.calls++;
    if (dph->fMode == 0 || !dph->pdmOut) {
        dph->cbOut = kDevModeSize;
        return (LONG)kDevModeSize;
    }
    if (dph->cbOut < kDevModeSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    short copies = dph->pdmIn && (dph->pdmIn->dmFields & DM_COPIES) ? dph->pdmIn->dmCopies : 3;
    FillDevMode(dph->pdmOut, dph->pszPrinterName, copies);
    return IDOK;
}

// CDM_DRIVER_DEFAULT only, with the documented size protocol. Like a real driver it reads the
// printer's own record while it answers.
extern "C" TQ_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                                   DWORD fMode)
{
    if (fMode != CDM_DRIVER_DEFAULT || !pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!pdmOut || *pcbNeeded < (LONG)kDevModeSize) {
        *pcbNeeded = (LONG)kDevModeSize;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    s_calls.defaultCalls++;
    HANDLE h;
    if (OpenPrinterW(pPrinterName, &h, NULL)) {
        DWORD need = 0;
        GetPrinterW(h, 2, NULL, 0, &need);
        BYTE *buf = need ? (BYTE *)LocalAlloc(LPTR, need) : NULL;
        if (buf && GetPrinterW(h, 2, buf, need, &need) && ((PRINTER_INFO_2W *)buf)->pDevMode)
            s_calls.nestedDevModeSeen++;
        LocalFree(buf);
        ClosePrinter(h);
    }
    FillDevMode(pdmOut, pPrinterName, 3);
    *pcbNeeded = (LONG)kDevModeSize;
    return TRUE;
}

// DC_COPIES: the DEVMODE's copies times 10 (99 without one); DC_PAPERS: Letter and A4, written
// only when there is an output buffer; anything else GDI_ERROR.
extern "C" TQ_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap,
                                                        PVOID pvOutput, PDEVMODEW pDevMode)
{
    s_calls.capsPrinter = hPrinter;
    lstrcpynW(s_calls.capsDevice, pDeviceName ? pDeviceName : L"", 64);
    switch (iDevCap) {
    case DC_COPIES:
        return pDevMode ? (DWORD)pDevMode->dmCopies * 10 : 99;
    case DC_PAPERS:
        if (pvOutput) {
            ((WORD *)pvOutput)[0] = 1;
            ((WORD *)pvOutput)[1] = 9;
        }
        return 2;
    default:
        return GDI_ERROR;
    }
}
