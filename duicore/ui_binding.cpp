// TQDRLAVC's process-wide tables, the binding of the user-interface library and the DEVMODE
// header services that wrap its exports.
#include "ui_binding.h"

#include <string.h>
#include <winspool.h>
#include "activation.h"
#include "cipher.h"
#include "device_option_defs.h"
#include "edit_rules.h"
#include "media_type_lists.h"
#include "message_table.h"
#include "model_build.h"
#include "model_info.h"
#include "model_tables.h"
#include "paper_size_list.h"
#include "pdd_reader.h"
#include "printer_queries.h"
#include "printer_user_key.h"
#include "ui_utils.h"

HINSTANCE g_hModule;

namespace {

// Bound on first need by whichever thread needs it first (a property sheet, or the job start of
// any document), then kept until the process detaches.
PVOID volatile g_hUiProc;

#define PUBLIC_FIELDS 0x02003F0Fu   // orientation, paper, copies, source, quality, colour,
                                    // duplex, y resolution, media type
#define OEMDEV_IN_BLOCK 224

typedef BOOL(WINAPI *ResetDocFn)(DEVMODEW *, OEMDEV *, DWORD, LPCWSTR);
typedef BOOL(WINAPI *ResetDevFn)(PrivateDevMode *, DWORD, LPCWSTR);
typedef BOOL(WINAPI *UpdateFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, LPCWSTR);
// The export's own type: two reserved words it ignores (a call through any other type is undefined).
typedef void(WINAPI *NormalizeFn)(DEVMODEW *, OEMDEV *, DWORD, DWORD);
typedef WORD(WINAPI *VersionFn)(void);

// A model that prints one copy at a time cannot collate.
void ApplyCollateRule(DEVMODEW *dm)
{
    if (g_pModelInfo && g_pModelInfo->CopiesMax == 1) {
        dm->dmCollate = DMCOLLATE_FALSE;
        dm->dmFields |= DM_COLLATE;
    }
}

// Excel changes duplex on its own; the user may ask the driver not to offer it there.
void ApplyExcelRule(DEVMODEW *dm, HANDLE hPrinter)
{
    if (IsHostExcel() && GetExcelJobCtrl(hPrinter) == 1)
        dm->dmFields &= ~(DWORD)DM_DUPLEX;
}

void SetHeader(DEVMODEW *dm, HANDLE hPrinter)
{
    dm->dmSpecVersion = DRV_SPEC_VERSION;
    dm->dmDriverVersion = GetUiDriverVersion();
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = DRV_DRIVER_EXTRA;
    dm->dmFields = PUBLIC_FIELDS;
    ApplyCollateRule(dm);
    ApplyExcelRule(dm, hPrinter);
}

}  // namespace

void LoadModelTables(HMODULE module)
{
    FreeModelTables();  // a second load replaces the tables, never leaks them
    PddFile *file = NULL;
    ModelInfo *model = OpenModelDescription(module, &file);
    if (!model)
        return;
    g_pModelInfo = model;
    g_pDevOptionDefs = BuildDevOptionDefs(file);
    LoadEncryptionSettings(file);
    // The per-user Excel value falls back to 0 whatever the data file says.
    model->ExcelJobCtrlDefault = 0;
    LoadVendorWord(file);
    g_pMediaTypeLists = BuildMediaTypeLists(file);
    LoadAuthMessageTable(file);
    // The input rules of the dialogs, which the job's typed values keep at the job start.
    LoadEditRules(file);
    PddClose(file);
}

HMODULE GetUiProcLibrary(void)
{
    HMODULE ui = (HMODULE)InterlockedCompareExchangePointer(&g_hUiProc, NULL, NULL);
    WCHAR path[PDD_PATH_LEN];
    if (ui || !PddCompanionPath(g_hModule, L"TQDRLAVU.DLL", path) || !(ui = LoadLibraryInModuleContext(path)))
        return ui;
    // Two threads that bound it at once keep the first binding; the second gives its own back.
    HMODULE first = (HMODULE)InterlockedCompareExchangePointer(&g_hUiProc, ui, NULL);
    if (!first)
        return ui;
    FreeLibrary(ui);
    return first;
}

void FreeUiProcLibrary(void)
{
    HMODULE ui = (HMODULE)g_hUiProc;
    g_hUiProc = NULL;
    if (ui)
        FreeLibrary(ui);
}

FARPROC GetUiProc(LPCSTR name)
{
    HMODULE ui = GetUiProcLibrary();
    return ui ? GetProcAddress(ui, name) : NULL;
}

BOOL GetUiCompanyName(LPWSTR buffer, DWORD count)
{
    if (!count)
        return FALSE;
    buffer[0] = 0;
    PFN_GetCompanyName company = (PFN_GetCompanyName)(void *)GetUiProc("GetCompanyName");
    if (!company)
        return FALSE;
    company(buffer, count);
    buffer[count - 1] = 0;
    return TRUE;
}

WORD GetUiDriverVersion(void)
{
    VersionFn version = (VersionFn)GetUiProc("Prc_GetDriverVersion");
    return version ? (WORD)(version() & 0xFFFF) : 0;
}

int GetWindowsVersionCode(void)
{
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info))
        return -1;
    if (info.dwMajorVersion == 4) {
        if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
            return 102;
        if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
            return info.dwMinorVersion == 0 ? 2 : 3;
        return -1;
    }
    if (info.dwMajorVersion == 5) {
        if (info.dwMinorVersion == 0)
            return 103;
        return info.dwMinorVersion == 2 ? 105 : 104;
    }
    return -1;
}

BOOL GetPrinterName(HANDLE hPrinter, LPWSTR buffer)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    buffer[UI_PRINTER_NAME_UNITS - 1] = 0;
    return GetPrinterNameText(hPrinter, buffer, UI_PRINTER_NAME_UNITS);
}

BOOL GetPrinterNameOfHandle(HANDLE hPrinter, LPWSTR buffer)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memset(buffer, 0, UI_PRINTER_NAME_UNITS * sizeof(WCHAR));
    if (!GetPrinterName(hPrinter, buffer))
        return FALSE;
    if (!buffer[0]) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return TRUE;
}

DWORD GetExcelJobCtrl(HANDLE hPrinter) { return ReadExcelJobCtrl(hPrinter); }

BOOL EnsureExcelJobCtrl(HANDLE hPrinter, DWORD value)
{
    WCHAR printer[UI_PRINTER_NAME_UNITS], driver[UI_PRINTER_NAME_UNITS];
    if (!GetPrinterName(hPrinter, printer) || !GetDriverNameText(hPrinter, driver))
        return FALSE;
    HKEY key = NULL;
    LONG status = OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, TRUE, &key);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, L"ExcelJobCtrl", 0, REG_DWORD, (const BYTE *)&value, sizeof value);
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        SetLastError((DWORD)status);
        return FALSE;
    }
    return TRUE;
}

extern "C" TQ_EXPORT BOOL WINAPI _UdcResetSelfDMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    if (!block) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DEVMODEW *dm = &block->dm.dmPublic;
    memset(dm, 0, sizeof *dm);
    SetHeader(dm, hPrinter);
    ResetDocFn resetDoc = (ResetDocFn)GetUiProc("Prc_ResetDocDMode");
    if (!resetDoc) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (!resetDoc(dm, &block->dm.oem, 0, printerName))
        return FALSE;
    ResetDevFn resetDev = (ResetDevFn)GetUiProc("Prc_ResetDevDMode");
    return resetDev ? resetDev(&block->priv, 0, printerName) : TRUE;
}

BOOL RefreshPublicDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    if (!block)
        return FALSE;
    SetHeader(&block->dm.dmPublic, hPrinter);
    UpdateFn update = (UpdateFn)GetUiProc("Prc_UpdateCmnDModeArea");
    return update ? update(&block->dm.dmPublic, &block->dm.oem, &block->priv, 0, printerName) : FALSE;
}

void NormalizeDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    if (!block)
        return;
    (void)printerName;   // the export takes no name
    DEVMODEW *dm = &block->dm.dmPublic;
    NormalizeFn normalize = (NormalizeFn)GetUiProc("Prc_NormalizeDMode");
    if (normalize)
        normalize(dm, &block->dm.oem, 0, 0);
    ApplyCollateRule(dm);
    ApplyExcelRule(dm, hPrinter);
}
