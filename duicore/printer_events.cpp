// The spooler's printer events, the one-time initialisation of a newly installed printer and the
// small entry points the spooler asks of a printer-interface library: driver upgrade, the job
// acceptance query and the colour-profile query.
#include <string.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>

#include "crypto_wipe.h"
#include "device_acquisition.h"
#include "devmode.h"
#include "devmode_convert.h"
#include "docevent/job_start.h"
#include "media_type_lists.h"
#include "model_tables.h"
#include "printer_init.h"
#include "tq_export.h"
#include "ui_binding.h"

namespace {

const WCHAR kInitializeData[] = L"InitializeData";
const WCHAR kUserModeDriverValue[] = L"SPLUserModePrinterDriver";
// Written as its eight characters, without a terminator.
const WCHAR kUserModeDriverName[8] = {'T', 'Q', 'D', 'R', 'L', 'A', 'V', 'Y'};
const int kWindowsNt4 = 102;

typedef BOOL(WINAPI *RegDefWMarkFn)(LPWSTR printerName);
typedef BOOL(WINAPI *SetEasySetPresetFn)(LPCWSTR printerName);
typedef void (*SetUIAesKeyInfoFn)(HANDLE hPrinter);

BOOL OpenWithAllAccess(LPCWSTR printerName, HANDLE *hPrinter)
{
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    *hPrinter = NULL;
    return printerName && OpenPrinterW((LPWSTR)printerName, hPrinter, &all);
}

// What the user-interface library registers for a new printer: the built-in watermarks, the
// factory presets and the key material. An export the library lacks skips its step only.
void RegisterUiDefaults(LPCWSTR printerName)
{
    if (!GetUiProcLibrary())
        return;
    RegDefWMarkFn watermarks = (RegDefWMarkFn)(void *)GetUiProc("Prc_RegDefWMarkW");
    if (watermarks)
        watermarks((LPWSTR)printerName);
    SetEasySetPresetFn presets = (SetEasySetPresetFn)(void *)GetUiProc("SetEasySetPreset");
    if (presets)
        presets(printerName);
    SetUIAesKeyInfoFn keys = (SetUIAesKeyInfoFn)(void *)GetUiProc("SetUIAesKeyInfo");
    HANDLE hPrinter = NULL;
    if (keys && OpenWithAllAccess(printerName, &hPrinter)) {
        keys(hPrinter);
        ClosePrinter(hPrinter);
    }
}

}  // namespace

void AcquireDeviceOptionsAtInit(LPCWSTR printerName, DevModeWorkBlock *block)
{
    if (!block || !block->priv.devOption.AutoAcquisition)
        return;
    HMODULE device = LoadDeviceLibrary();
    if (!device)
        return;
    DWORD result = AcquireDeviceOptionsAtPrint(FALSE, device, printerName, g_pModelInfo, g_pDevOptionDefs,
                                               GetUiProcLibrary(), g_pMediaTypeLists, &block->priv.devOption, NULL,
                                               NULL);
    HANDLE hPrinter = NULL;
    if (result == ACQ_DONE && OpenWithAllAccess(printerName, &hPrinter)) {
        StorePrivateDevMode(block, hPrinter);
        ClosePrinter(hPrinter);
    }
    FreeLibrary(device);
}

BOOL InitializePrinter(LPCWSTR printerName)
{
    // The stored defaults come from the printer description: without it (missing or damaged)
    // nothing is stored and the printer stays to be initialised once the installation is whole.
    if (!ModelDescriptionLoaded())
        return FALSE;
    RegisterUiDefaults(printerName);
    HANDLE hPrinter = NULL;
    if (!OpenWithAllAccess(printerName, &hPrinter))
        return TRUE;
    DevModeWorkBlock *block = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (block) {
        // Without the user-interface library the reset fails and the private part stays zero:
        // that is what such a printer keeps.
        _UdcResetSelfDMode(block, hPrinter, printerName);
        block->dm.dwSignature = DRVDEVMODE_SIGNATURE;
        AcquireDeviceOptionsAtInit(printerName, block);
        // The stored record is readable by every user of the printer: a passphrase is kept there
        // only in enciphered form.
        RefreshPrintDataPassphrase(hPrinter, &block->priv.devOption, &block->dm.oem, TRUE);
        StorePrivateDevMode(block, hPrinter);
        CryptoWipe(block, sizeof *block);
        LocalFree(block);
    }
    if (GetWindowsVersionCode() == kWindowsNt4)
        SetPrinterDataW(hPrinter, (LPWSTR)kUserModeDriverValue, REG_SZ, (LPBYTE)kUserModeDriverName,
                        sizeof kUserModeDriverName);
    ClosePrinter(hPrinter);
    return TRUE;
}

int IsPrinterInitialized(LPCWSTR printerName)
{
    HANDLE hPrinter = NULL;
    if (!OpenWithAllAccess(printerName, &hPrinter))
        return 1;
    DWORD type = 0, value = 0, needed = 0;
    DWORD rc = GetPrinterDataW(hPrinter, (LPWSTR)kInitializeData, &type, (LPBYTE)&value, sizeof value, &needed);
    int answer = 1;
    if (rc == ERROR_SUCCESS) {
        answer = value ? 1 : 0;
    } else if (rc == ERROR_FILE_NOT_FOUND) {
        // Marked as not yet initialised, so that the mark is there for the next look.
        value = 0;
        if (SetPrinterDataW(hPrinter, (LPWSTR)kInitializeData, REG_DWORD, (LPBYTE)&value, sizeof value) ==
                ERROR_SUCCESS &&
            GetPrinterDataW(hPrinter, (LPWSTR)kInitializeData, &type, (LPBYTE)&value, sizeof value, &needed) ==
                ERROR_SUCCESS &&
            value == 0)
            answer = 0;
    }
    ClosePrinter(hPrinter);
    return answer;
}

BOOL SetPrinterInitialized(LPCWSTR printerName)
{
    HANDLE hPrinter = NULL;
    if (!OpenWithAllAccess(printerName, &hPrinter))
        return FALSE;
    DWORD one = 1;
    DWORD rc = SetPrinterDataW(hPrinter, (LPWSTR)kInitializeData, REG_DWORD, (LPBYTE)&one, sizeof one);
    ClosePrinter(hPrinter);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return FALSE;
    }
    return TRUE;
}

extern "C" TQ_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam)
{
    (void)Flags;
    (void)lParam;
    switch (DriverEvent) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_REFRESH:
    case PRINTER_EVENT_CACHE_DELETE:
        return TRUE;
    case PRINTER_EVENT_INITIALIZE: {
        if (!InitializePrinter(pPrinterName))
            return FALSE;
        SetPrinterInitialized(pPrinterName);
        return TRUE;
    }
    case PRINTER_EVENT_DELETE:
        return FALSE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

// Nothing of an earlier driver's settings is carried over.
extern "C" TQ_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo)
{
    if (Level == 1 && pDriverUpgradeInfo)
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Every job is accepted.
extern "C" TQ_EXPORT BOOL WINAPI DevQueryPrint(HANDLE hPrinter, LPDEVMODEW pDevMode, DWORD *pResID)
{
    (void)hPrinter;
    (void)pDevMode;
    if (pResID)
        *pResID = 0;
    return TRUE;
}

extern "C" TQ_EXPORT BOOL WINAPI DevQueryPrintEx(PVOID pDQPInfo)
{
    (void)pDQPInfo;
    return TRUE;
}

// The system's colour profile serves: the driver names none of its own.
extern "C" TQ_EXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE hPrinter, PDEVMODEW pdevmode, ULONG ulQueryMode,
                                                      VOID *pvProfileData, ULONG *pcbProfileData,
                                                      ULONG *pflProfileData)
{
    (void)hPrinter;
    (void)pdevmode;
    (void)ulQueryMode;
    (void)pvProfileData;
    (void)pcbProfileData;
    (void)pflProfileData;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
