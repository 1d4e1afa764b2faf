// Printer data: registry values below the printer's key ("PrinterDriverData" for the plain
// calls). Reading needs any printer handle; changing needs PRINTER_ACCESS_ADMINISTER.
#include "spooler.h"

namespace {

// Maps the printer data calls onto registry values. Each call gets its key from OpenDataKey, which
// checks the handle and access rights under SpoolLock(), then does its registry work without that
// lock and closes the key itself. The plain get and set calls pass this key name to their Ex
// forms, while delete and enumerate open it directly. Results are returned as Win32 error codes
// rather than through the last error.
const WCHAR kDriverDataKey[] = L"PrinterDriverData";

// Opens a data key of the printer behind the handle; returns a Win32 error code.
DWORD OpenDataKey(HANDLE hPrinter, LPCWSTR keyName, bool write, HKEY *out)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, true);
    if (!h)
        return GetLastError();
    // The true above also admits handles without a printer, which have no key to open.
    if (!h->printer)
        return ERROR_NOT_SUPPORTED;   // print-server data is not built
    if (!keyName || !*keyName)
        return ERROR_INVALID_PARAMETER;
    if (write && !(h->access & PRINTER_ACCESS_ADMINISTER))
        return ERROR_ACCESS_DENIED;
    const std::u16string &path = plat::SpoolPrinterKey(*h->printer, keyName);
    // Writing creates a missing key, so the first value can be set without preparation; reading
    // reports the missing key as an error.
    if (write)
        return (DWORD)RegCreateKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                      out, NULL);
    return (DWORD)RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)path.c_str(), 0, KEY_READ, out);
}

}  // namespace

extern "C" {

// The size protocol of the spooler: *pcbNeeded is the value's size (0 when there is none), and a
// short buffer gives ERROR_MORE_DATA with the buffer untouched.
DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                               LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded)
{
    if (!pcbNeeded || !pValueName)
        return ERROR_INVALID_PARAMETER;
    HKEY key;
    DWORD rc = OpenDataKey(hPrinter, pKeyName, false, &key);
    // These errors return with *pcbNeeded untouched. Others, such as a missing key, go on so that
    // it is set to 0.
    if (rc == ERROR_INVALID_HANDLE || rc == ERROR_PRINTER_DELETED || rc == ERROR_INVALID_PARAMETER)
        return rc;
    DWORD type = 0, size = 0;
    if (rc == ERROR_SUCCESS) {
        rc = (DWORD)RegQueryValueExW(key, pValueName, NULL, &type, NULL, &size);
        // With a null pData the registry would report just the size and succeed, as if the data
        // had been delivered. An empty value needs no buffer and passes.
        if (rc == ERROR_SUCCESS && nSize >= size && size && !pData)
            rc = ERROR_INVALID_PARAMETER;
        else if (rc == ERROR_SUCCESS && nSize >= size)
            rc = (DWORD)RegQueryValueExW(key, pValueName, NULL, &type, pData, &size);
        else if (rc == ERROR_SUCCESS)
            rc = ERROR_MORE_DATA;
        RegCloseKey(key);
    }
    *pcbNeeded = (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) ? size : 0;
    if (pType && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
        *pType = type;
    return rc;
}

DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                             LPDWORD pcbNeeded)
{
    return GetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                               DWORD cbData)
{
    // A null pData is accepted only with cbData 0, which stores an empty value.
    if (!pValueName || (!pData && cbData))
        return ERROR_INVALID_PARAMETER;
    HKEY key;
    DWORD rc = OpenDataKey(hPrinter, pKeyName, true, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = (DWORD)RegSetValueExW(key, pValueName, 0, Type, pData, cbData);
    RegCloseKey(key);
    return rc;
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData)
{
    return SetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName)
{
    if (!pValueName)
        return ERROR_INVALID_PARAMETER;
    HKEY key;
    DWORD rc = OpenDataKey(hPrinter, kDriverDataKey, true, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = (DWORD)RegDeleteValueW(key, pValueName);
    RegCloseKey(key);
    return rc;
}

// With both buffer sizes 0, reports sizes large enough for every name and value (ERROR_MORE_DATA).
DWORD WINAPI EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                              LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData)
{
    if (!pcbValueName || !pcbData)
        return ERROR_INVALID_PARAMETER;
    HKEY key;
    DWORD rc = OpenDataKey(hPrinter, kDriverDataKey, false, &key);
    // A printer whose data key was never created has nothing to list, so this is the normal end of
    // an enumeration.
    if (rc == ERROR_FILE_NOT_FOUND)
        return ERROR_NO_MORE_ITEMS;
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD count = 0, maxName = 0, maxData = 0;
    rc = (DWORD)RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, &maxName, &maxData, NULL, NULL);
    // maxName counts characters without the terminator: 11 gives (11 + 1) * 2 = 24 bytes. dwIndex
    // plays no part in this size query.
    if (rc == ERROR_SUCCESS && cbValueName == 0 && cbData == 0) {
        *pcbValueName = (maxName + 1) * sizeof(WCHAR);
        *pcbData = maxData;
        rc = count ? ERROR_MORE_DATA : ERROR_NO_MORE_ITEMS;
    } else if (rc == ERROR_SUCCESS) {
        std::vector<WCHAR> name(maxName + 1);
        // cch goes in as the room including the terminator and comes back as the length without
        // it, hence the + 1 in the sizes below.
        DWORD cch = maxName + 1, type = 0, size = 0;
        rc = (DWORD)RegEnumValueW(key, dwIndex, name.data(), &cch, NULL, &type, NULL, &size);
        // Name and data must both fit before either is copied, so a short buffer leaves both
        // untouched.
        if (rc == ERROR_SUCCESS && ((cch + 1) * sizeof(WCHAR) > cbValueName || size > cbData || !pValueName ||
                                    (size && !pData))) {
            rc = ERROR_MORE_DATA;
        } else if (rc == ERROR_SUCCESS) {
            memcpy(pValueName, name.data(), (cch + 1) * sizeof(WCHAR));
            // The enumeration fetched only the name, type and size, so the data is read by name;
            // size was checked against cbData above.
            rc = (DWORD)RegQueryValueExW(key, name.data(), NULL, NULL, pData, &size);
            if (pType)
                *pType = type;
        }
        // Both sizes are reported for a short buffer too, so the caller can enlarge it and ask for
        // the same index again.
        if (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
            *pcbValueName = (cch + 1) * sizeof(WCHAR);
            *pcbData = size;
        }
    }
    RegCloseKey(key);
    return rc;
}

}  // extern "C"
