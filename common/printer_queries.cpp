// Printer queries of the sheets, over the spooler and the registry.
#include "printer_queries.h"

#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "model_info.h"
#include "printer_user_key.h"
#include "ui_utils.h"

BYTE *ReadPrinterInfo(HANDLE hPrinter, DWORD level)
{
    if (!hPrinter)
        return NULL;
    DWORD needed = 0;
    if (GetPrinterW(hPrinter, level, NULL, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed)
        return NULL;
    BYTE *info = (BYTE *)LocalAlloc(LPTR, needed);
    if (info && !GetPrinterW(hPrinter, level, info, needed, &needed)) {
        LocalFree(info);
        info = NULL;
    }
    return info;
}

namespace {

BOOL DriverNameEndsWithMono(HANDLE hPrinter)
{
    PRINTER_INFO_2W *info = (PRINTER_INFO_2W *)ReadPrinterInfo(hPrinter, 2);
    if (!info)
        return FALSE;
    BOOL mono = FALSE;
    if (info->pDriverName) {
        int length = lstrlenW(info->pDriverName);
        static const WCHAR kMono[] = L"Mono";
        mono = length >= 4 && memcmp(info->pDriverName + length - 4, kMono, 4 * sizeof(WCHAR)) == 0;
    }
    LocalFree(info);
    return mono;
}

}  // namespace

BOOL GetPrinterNameText(HANDLE hPrinter, LPWSTR buffer, DWORD n)
{
    if (!buffer || !n)
        return FALSE;
    buffer[n - 1] = 0;
    PRINTER_INFO_1W *info = (PRINTER_INFO_1W *)ReadPrinterInfo(hPrinter, 1);
    if (!info)
        return FALSE;
    BOOL ok = info->pName != NULL;
    if (ok)
        lstrcpynW(buffer, info->pName, (int)(n > 0x7FFFFFFF ? 0x7FFFFFFF : n));
    LocalFree(info);
    return ok;
}

BOOL GetDriverNameText(HANDLE hPrinter, LPWSTR buffer)
{
    if (!buffer)
        return FALSE;
    memset(buffer, 0, PRINTER_NAME_UNITS * sizeof(WCHAR));
    // A name that fits the buffer fits here with its record; a longer one is asked for again.
    union {
        DRIVER_INFO_1W info;
        BYTE bytes[sizeof(DRIVER_INFO_1W) + PRINTER_NAME_UNITS * sizeof(WCHAR)];
    } held;
    DWORD needed = 0;
    BYTE *info = held.bytes;
    if (!GetPrinterDriverW(hPrinter, NULL, 1, info, sizeof held, &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed ||
            (info = (BYTE *)LocalAlloc(LPTR, needed)) == NULL)
            return FALSE;
        if (!GetPrinterDriverW(hPrinter, NULL, 1, info, needed, &needed)) {
            LocalFree(info);
            return FALSE;
        }
    }
    if (((DRIVER_INFO_1W *)info)->pName)
        lstrcpynW(buffer, ((DRIVER_INFO_1W *)info)->pName, PRINTER_NAME_UNITS);
    if (info != held.bytes)
        LocalFree(info);
    return buffer[0] != 0;
}

BOOL IsRemotePrinter(HANDLE hPrinter)
{
    PRINTER_INFO_2W *info = (PRINTER_INFO_2W *)ReadPrinterInfo(hPrinter, 2);
    if (!info)
        return FALSE;
    WCHAR name[PRINTER_NAME_UNITS] = {};
    if (info->pPrinterName)
        lstrcpynW(name, info->pPrinterName, ARRAYSIZE(name));
    LocalFree(info);
    // A key name cannot hold a backslash: the spooler keeps such printers under commas.
    for (LPWSTR p = name; *p; p++)
        if (*p == L'\\')
            *p = L',';
    WCHAR path[PRINTER_NAME_UNITS + 64];
    if (FAILED(StringCchPrintfW(path, ARRAYSIZE(path), L"System\\CurrentControlSet\\Control\\Print\\Printers\\%s",
                                name)))
        return FALSE;
    HKEY key = NULL;
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return status == ERROR_FILE_NOT_FOUND;
}

DWORD IsRawOnlyPrinter(HANDLE hPrinter)
{
    PRINTER_INFO_2W *info = (PRINTER_INFO_2W *)ReadPrinterInfo(hPrinter, 2);
    if (!info)
        return 0;
    DWORD raw = info->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY;
    LocalFree(info);
    return raw;
}

BOOL IsMonoDriver(HANDLE hPrinter, LPCWSTR printerName)
{
    if (hPrinter)
        return DriverNameEndsWithMono(hPrinter);
    if (!printerName)
        return FALSE;
    WCHAR name[PRINTER_NAME_UNITS];
    lstrcpynW(name, printerName, ARRAYSIZE(name));
    HANDLE opened = NULL;
    if (!OpenPrinterW(name, &opened, NULL))
        return FALSE;
    BOOL mono = DriverNameEndsWithMono(opened);
    ClosePrinter(opened);
    return mono;
}

BOOL ReadPrinterOEMDEV(HANDLE hPrinter, LPCWSTR name, OEMDEV *dest)
{
    if (!hPrinter || !name)
        return FALSE;
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(hPrinter, (LPWSTR)name, &type, NULL, 0, &needed);
    if ((status != ERROR_MORE_DATA && status != ERROR_SUCCESS) || needed != OEMDEV_SIZE)
        return FALSE;
    if (!dest)
        return TRUE;
    // Read into a copy first: a value that changes size in between leaves dest as it was.
    OEMDEV *value = (OEMDEV *)LocalAlloc(LPTR, OEMDEV_SIZE);
    if (!value)
        return FALSE;
    BOOL ok = GetPrinterDataW(hPrinter, (LPWSTR)name, &type, (LPBYTE)value, OEMDEV_SIZE, &needed) == ERROR_SUCCESS &&
              needed == OEMDEV_SIZE;
    if (ok) {
        // A stored record's printer handle belonged to the process that wrote it.
        HANDLE own = dest->hPrinter;
        memcpy(dest, value, OEMDEV_SIZE);
        dest->hPrinter = own;
    }
    LocalFree(value);
    return ok;
}

BOOL ReadDefaultOEMDEV(HANDLE hPrinter, OEMDEV *dest) { return ReadPrinterOEMDEV(hPrinter, L"DefaultOEMDEV", dest); }

DWORD ReadExcelJobCtrl(HANDLE hPrinter)
{
    DWORD value = g_pModelInfo ? g_pModelInfo->ExcelJobCtrlDefault : 0;
    WCHAR printer[PRINTER_NAME_UNITS], driver[PRINTER_NAME_UNITS];
    if (!GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer)) || !GetDriverNameText(hPrinter, driver))
        return value;
    HKEY key = NULL;
    if (OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, FALSE, &key) != ERROR_SUCCESS)
        return value;
    DWORD stored = 0, type = 0, size = sizeof stored;
    if (RegQueryValueExW(key, L"ExcelJobCtrl", NULL, &type, (BYTE *)&stored, &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof stored)
        value = stored;
    RegCloseKey(key);
    return value;
}
