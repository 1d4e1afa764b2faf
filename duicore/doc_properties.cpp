// The property-sheet entry points of the spooler and the DocumentProperties calls: without a
// property sheet (the spooler asking for the DEVMODE's size or a copy of it) they answer here,
// in both builds; with one they go to the sheet host of the window code.
#include "sheet_host.h"

#include <winspool.h>
#include "devmode_convert.h"
#include "tq_export.h"

namespace {

typedef LONG(WINAPI *CommonSheetFn)(HWND, SheetEntryFn, LPARAM, DWORD *);

LONG Invalid(void)
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
}

}  // namespace

#if !defined(_WIN32)
// No window can be shown in this build: the sheets' reasons are refused.
LONG DocumentSheetReason(PPROPSHEETUI_INFO, LPARAM)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

LONG DeviceSheetReason(PPROPSHEETUI_INFO, LPARAM)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}
#endif

LONG RunCommonPropertySheet(HWND hWnd, SheetEntryFn entry, LPARAM lParam, DWORD *result)
{
    HMODULE library = LoadLibraryW(L"compstui.dll");
    if (!library)
        return -1;
    CommonSheetFn run = (CommonSheetFn)(void (*)(void))GetProcAddress(library, "CommonPropertySheetUIW");
    LONG rc = run ? run(hWnd, entry, lParam, result) : -1;
    DWORD error = GetLastError();
    FreeLibrary(library);
    SetLastError(error);
    return rc;
}

LONG DoDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                          DWORD fMode)
{
    if (fMode == 0)
        return DRVDEVMODE_SIZE;
    if (((fMode & DM_OUT_BUFFER) && !pdmOutput) || ((fMode & DM_IN_BUFFER) && !pdmInput))
        return Invalid();
    DOCUMENTPROPERTYHEADER header = {};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = pdmInput;
    header.pdmOut = pdmOutput;
    header.cbOut = DRVDEVMODE_SIZE;
    header.fMode = fMode;
    if (fMode & DM_PROMPT) {
        // The sheet's own answer is 1 for OK and 0 for Cancel; callers of DocumentProperties
        // expect IDOK or IDCANCEL.
        DWORD result = 0;
        if (RunCommonPropertySheet(hWnd, DrvDocumentPropertySheets, (LPARAM)&header, &result) < 0)
            return -1;
        return result == 1 ? IDOK : IDCANCEL;
    }
    return CopyDocumentDevMode(&header);
}

extern "C" {

TQ_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    if (!pPSUIInfo) {
        // The spooler's own call, without a sheet: the size or a copy of the settings.
        DOCUMENTPROPERTYHEADER *header = (DOCUMENTPROPERTYHEADER *)lParam;
        if (!header)
            return Invalid();
        header->cbOut = DRVDEVMODE_SIZE;
        if (header->fMode == 0)
            return DRVDEVMODE_SIZE;
        return CopyDocumentDevMode(header);
    }
    return DocumentSheetReason(pPSUIInfo, lParam);
}

TQ_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    if (!pPSUIInfo)
        return Invalid();
    return DeviceSheetReason(pPSUIInfo, lParam);
}

TQ_EXPORT LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOutput,
                                            PDEVMODEW pdmInput, DWORD fMode)
{
    return DoDocumentProperties(hWnd, hPrinter, pDeviceName, pdmOutput, pdmInput, fMode);
}

TQ_EXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                                    PDEVMODEW pdmOutput, PDEVMODEW pdmInput)
{
    return DoDocumentProperties(hWnd, hPrinter, pDeviceName, pdmOutput, pdmInput, DM_COPY | DM_PROMPT | DM_ADVANCED);
}

TQ_EXPORT BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter)
{
    DEVICEPROPERTYHEADER header = {};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    // Whoever may not write the printer's data gets the sheet read-only.
    DWORD probe = 1;
    if (SetPrinterDataW(hPrinter, (LPWSTR)L"Permission", REG_DWORD, (BYTE *)&probe, sizeof probe) != ERROR_SUCCESS)
        header.Flags |= DPS_NOPERMISSION;
    DWORD result = 0;
    if (RunCommonPropertySheet(hWnd, DrvDevicePropertySheets, (LPARAM)&header, &result) < 0)
        return FALSE;
    return result != 0;
}

}  // extern "C"
