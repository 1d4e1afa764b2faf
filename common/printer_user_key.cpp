// The current user's key of a printer.
#include "printer_user_key.h"

#include <strsafe.h>

LONG OpenPrinterUserKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR subKey, BOOL fCreate,
                        HKEY* pKey)
{
    if (!vendor || !printerName || !driverName)
        return ERROR_INVALID_PARAMETER;
    while (*printerName == L'\\')
        printerName++;
    WCHAR path[1040];
    HRESULT hr = subKey ? StringCchPrintfW(path, ARRAYSIZE(path), L"Software\\%s\\%s\\%s\\%s", vendor, driverName,
                                           printerName, subKey)
                        : StringCchPrintfW(path, ARRAYSIZE(path), L"Software\\%s\\%s\\%s", vendor, driverName,
                                           printerName);
    if (FAILED(hr))
        return ERROR_INVALID_PARAMETER;
    if (fCreate)
        return RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, pKey, NULL);
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, pKey);
}
