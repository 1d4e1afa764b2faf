// Device address discovery from a print queue's port (see device_address.h for the sources and
// the shared result contract).
#include "device_address.h"

#include <strsafe.h>
#include <string.h>
#include <wininet.h>
#include <winspool.h>

namespace {

typedef BOOL(WINAPI *XcvDataFn)(HANDLE, PCWSTR, PBYTE, DWORD, PBYTE, DWORD, PDWORD, PDWORD);
typedef BOOL(WINAPI *CrackUrlFn)(LPCWSTR, DWORD, DWORD, URL_COMPONENTSW *);

const WCHAR kXcvPortPrefix[] = L",XcvPort ";
const WCHAR kMonitorsKey[] = L"System\\CurrentControlSet\\Control\\Print\\Monitors";
const WCHAR kWsdEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\%s\\UMB";
const DWORD kMonitorPathChars = 1024;   // the key path with its terminator
const DWORD kWsdKeyChars = 1024;

// The port monitors whose ports keep the device's address in the registry, searched in order:
// {ports key below the Monitors key, value holding the address}.
const struct MonitorRow {
    LPCWSTR portsKey;
    LPCWSTR value;
} kPortMonitors[] = {
    {L"Standard TCP/IP Port\\Ports\\", L"IPAddress"},
    {L"RPX Port\\Ports\\", L"IPAddress"},
    {L"Spire Port\\Ports\\", L"IPAddress"},
    {L"LPR Port\\Ports\\", L"Server Name"},
    {L"Spire Port+\\Ports\\", L"IPAddress"},
    {L"Digital Network Port\\Ports\\", L"TCP/IP Address"},
    {L"HP Standard TCP/IP Port\\Ports\\", L"IPAddress"},
};

bool WindowsAtLeast(DWORD major)
{
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= major;
}

// A library of the system directory, loaded by its full path so that no other copy is taken.
HMODULE LoadSystemLibrary(LPCWSTR fileName)
{
    WCHAR path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || FAILED(StringCchCatW(path, MAX_PATH, L"\\")) ||
        FAILED(StringCchCatW(path, MAX_PATH, fileName)))
        return NULL;
    return LoadLibraryW(path);
}

// XcvDataW of the system's spooler library, bound on first need: the library then stays loaded to
// the end of the process, as it does in any process that prints. Null when it cannot be had.
XcvDataFn SpoolerXcvData()
{
    static const XcvDataFn bound = [] {
        HMODULE spooler = LoadSystemLibrary(L"WINSPOOL.DRV");
        XcvDataFn fn = spooler ? (XcvDataFn)(void *)GetProcAddress(spooler, "XcvDataW") : NULL;
        if (spooler && !fn)
            FreeLibrary(spooler);
        return fn;
    }();
    return bound;
}

// A buffer that is missing or too small: the size needed, ERROR_INSUFFICIENT_BUFFER, and TRUE.
BOOL ReportNeeded(INT32 need, INT32 *cbWritten)
{
    if (cbWritten)
        *cbWritten = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
}

// The shared result contract for a UTF-16 text of cch characters (-1: terminated, the
// terminator converted too). emptyFails: a text that converts to no bytes is no address.
BOOL StoreAddress(LPCWSTR text, int cch, LPSTR address, INT32 cbAddress, INT32 *cbWritten, bool emptyFails)
{
    int need = WideCharToMultiByte(CP_ACP, 0, text, cch, NULL, 0, NULL, NULL);
    if (need <= 0 && emptyFails)
        return FALSE;
    if (need > 0 && address && need <= cbAddress) {
        int wrote = WideCharToMultiByte(CP_ACP, 0, text, cch, address, cbAddress, NULL, NULL);
        if (cbWritten)
            *cbWritten = wrote;
        return TRUE;
    }
    return ReportNeeded(need > 0 ? need : 0, cbWritten);
}

// The contract of the port-name hosts: cch characters, not terminated; written only when they
// leave room for a terminator, into a buffer zeroed over its whole length.
BOOL StoreHost(LPCWSTR host, int cch, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    int need = cch > 0 ? WideCharToMultiByte(CP_ACP, 0, host, cch, NULL, 0, NULL, NULL) : 0;
    if (need > 0 && need < cbAddress && address) {
        memset(address, 0, (size_t)cbAddress);
        int wrote = WideCharToMultiByte(CP_ACP, 0, host, cch, address, cbAddress, NULL, NULL);
        if (cbWritten)
            *cbWritten = wrote;
        return TRUE;
    }
    return ReportNeeded(need, cbWritten);
}

// One transceive request's text answer in a new zero-filled block (freed by the caller), cut
// inside the size the monitor reported; null when the request or the monitor's status fails.
LPWSTR XcvText(XcvDataFn xcvData, HANDLE hXcv, LPCWSTR dataName, DWORD cbAnswer)
{
    DWORD cch = cbAnswer / sizeof(WCHAR);
    LPWSTR text = (LPWSTR)GlobalAlloc(GPTR, (cch + 1) * sizeof(WCHAR));
    if (!text)
        return NULL;
    DWORD got = 0, status = ERROR_GEN_FAILURE;
    if (!xcvData(hXcv, dataName, NULL, 0, (PBYTE)text, cbAnswer, &got, &status) || status != ERROR_SUCCESS) {
        GlobalFree(text);
        return NULL;
    }
    text[cch] = 0;
    return text;
}

// The size of a transceive request's answer; 0 when the request fails or has no data.
DWORD XcvAnswerSize(XcvDataFn xcvData, HANDLE hXcv, LPCWSTR dataName)
{
    DWORD size = 0, status = 0;
    if (!xcvData(hXcv, dataName, NULL, 0, NULL, 0, &size, &status))
        return 0;
    return size;
}

// Whether `text` holds `part` anywhere, without regard to case.
bool ContainsNoCase(LPCWSTR text, LPCWSTR part)
{
    int n = lstrlenW(text), m = lstrlenW(part);
    for (int i = 0; i + m <= n; i++)
        if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text + i, m, part, m) == CSTR_EQUAL)
            return true;
    return false;
}

// A registry text of its stored size, terminated behind it; null when missing or unreadable.
LPWSTR ReadKeyText(HKEY key, LPCWSTR name, bool *failed)
{
    DWORD size = 0;
    *failed = false;
    if (RegQueryValueExW(key, name, NULL, NULL, NULL, &size) != ERROR_SUCCESS)
        return NULL;
    DWORD cch = size / sizeof(WCHAR);
    LPWSTR text = (LPWSTR)GlobalAlloc(GPTR, (cch + 1) * sizeof(WCHAR));
    if (!text || RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)text, &size) != ERROR_SUCCESS) {
        if (text)
            GlobalFree(text);
        *failed = true;
        return NULL;
    }
    text[cch < size / sizeof(WCHAR) ? cch : size / sizeof(WCHAR)] = 0;
    return text;
}

// One device subkey: 1 when it is the WSD print device and its location gives a host, 0 when it
// is not, -1 when it cannot be read.
int WsdDeviceHost(HKEY devices, LPCWSTR subKey, LPWSTR host, DWORD cchHost)
{
    HKEY key;
    if (RegOpenKeyExW(devices, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    bool failedClass = false, failedLocation = false;
    LPWSTR deviceClass = ReadKeyText(key, L"Class", &failedClass);
    LPWSTR location = failedClass ? NULL : ReadKeyText(key, L"LocationInformation", &failedLocation);
    RegCloseKey(key);
    int result = failedClass || failedLocation ? -1 : 0;
    if (result == 0 && deviceClass && location && !lstrcmpiW(deviceClass, L"WSDPrintDevice") &&
        HostFromUrl(location, host, cchHost))
        result = 1;
    if (deviceClass)
        GlobalFree(deviceClass);
    if (location)
        GlobalFree(location);
    return result;
}

// The host part of a URL taken apart by hand: behind "//", before the path, without a port
// number, a bracketed IPv6 literal without its brackets.
BOOL ParseUrlHost(LPCWSTR url, LPWSTR host, DWORD cchHost)
{
    if (cchHost == 0)
        return FALSE;
    LPCWSTR start = NULL;
    for (LPCWSTR p = url; p[0] && p[1]; p++)
        if (p[0] == L'/' && p[1] == L'/') {
            start = p + 2;
            break;
        }
    if (!start)
        return FALSE;
    LPCWSTR end = start;
    while (*end && *end != L'/')
        end++;
    LPCWSTR cut = end;
    for (LPCWSTR p = start; p < end; p++) {
        if (*p == L'[') {
            while (p < end && *p != L']')
                p++;
            if (p == end)
                break;
        } else if (*p == L':') {
            cut = p;
            break;
        }
    }
    if (cut > start && cut[-1] == L']')
        cut--;
    if (start < cut && *start == L'[')
        start++;
    if (cut <= start)
        return FALSE;
    DWORD n = (DWORD)(cut - start);
    if (n > cchHost - 1)
        n = cchHost - 1;
    memcpy(host, start, n * sizeof(WCHAR));
    host[n] = 0;
    return TRUE;
}

// Whether text begins with prefix, without regard to case.
bool StartsNoCase(LPCWSTR text, LPCWSTR prefix)
{
    int m = lstrlenW(prefix);
    return lstrlenW(text) >= m &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, text, m, prefix, m) == CSTR_EQUAL;
}

}  // namespace

BOOL GetPrinterDeviceAddress(LPCWSTR printerName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    HANDLE printer = NULL;
    if (!printerName || !OpenPrinterW((LPWSTR)printerName, &printer, NULL))
        return FALSE;
    DWORD need = 0;
    BOOL ok = FALSE;
    GetPrinterW(printer, 5, NULL, 0, &need);
    PRINTER_INFO_5W *info = need ? (PRINTER_INFO_5W *)GlobalAlloc(GPTR, need) : NULL;
    if (info && GetPrinterW(printer, 5, (LPBYTE)info, need, &need) && info->pPortName)
        ok = ResolvePortAddress(printerName, info->pPortName, address, cbAddress, cbWritten);
    if (info)
        GlobalFree(info);
    ClosePrinter(printer);
    return ok;
}

BOOL ResolvePortAddress(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    if (!portName)
        return FALSE;
    if (WindowsAtLeast(5)) {
        LPWSTR xcvName = BuildXcvPortName(portName);
        if (!xcvName)
            return FALSE;
        BOOL found = XcvGetIpAddress(xcvName, address, cbAddress, cbWritten);
        GlobalFree(xcvName);
        if (found)
            return TRUE;
    }
    if (GetMonitorPortAddress(printerName, portName, address, cbAddress, cbWritten))
        return TRUE;
    return GetNetworkConnectionHost(printerName, portName, address, cbAddress, cbWritten);
}

LPWSTR BuildXcvPortName(LPCWSTR portName)
{
    if (!portName)
        return NULL;
    SIZE_T cch = (SIZE_T)lstrlenW(portName) + 7 + 3;   // prefix, port and terminator
    LPWSTR name = (LPWSTR)GlobalAlloc(GPTR, cch * sizeof(WCHAR));
    if (!name)
        return NULL;
    StringCchCopyW(name, cch, kXcvPortPrefix);
    StringCchCatW(name, cch, portName);
    return name;
}

BOOL XcvGetIpAddress(LPCWSTR xcvName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    if (!xcvName)
        return FALSE;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, SERVER_ACCESS_ADMINISTER};
    HANDLE hXcv = NULL;
    if (!OpenPrinterW((LPWSTR)xcvName, &hXcv, &defaults) && !OpenPrinterW((LPWSTR)xcvName, &hXcv, NULL))
        return FALSE;
    BOOL ok = FALSE;
    XcvDataFn xcvData = SpoolerXcvData();
    if (xcvData) {
        LPWSTR text = NULL;
        DWORD size = XcvAnswerSize(xcvData, hXcv, L"IPAddress");
        if (size > 0) {
            text = XcvText(xcvData, hXcv, L"IPAddress", size);
        } else {
            text = (LPWSTR)GlobalAlloc(GPTR, DEVICE_HOST_CHARS * sizeof(WCHAR));
            if (text && !GetWsdDeviceHost(hXcv, text, DEVICE_HOST_CHARS)) {
                GlobalFree(text);
                text = NULL;
            }
        }
        if (text) {
            ok = StoreAddress(text, -1, address, cbAddress, cbWritten, true);
            GlobalFree(text);
        }
    }
    ClosePrinter(hXcv);
    return ok;
}

BOOL GetWsdDeviceHost(HANDLE hXcv, LPWSTR host, DWORD cchHost)
{
    if (!host || cchHost == 0 || !WindowsAtLeast(6))
        return FALSE;
    XcvDataFn xcvData = SpoolerXcvData();
    DWORD size = xcvData ? XcvAnswerSize(xcvData, hXcv, L"DeviceID") : 0;
    LPWSTR deviceId = size ? XcvText(xcvData, hXcv, L"DeviceID", size) : NULL;
    if (!deviceId)
        return FALSE;
    WCHAR path[kWsdKeyChars];
    HKEY devices = NULL;
    BOOL named = SUCCEEDED(StringCchPrintfW(path, kWsdKeyChars, kWsdEnumKey, deviceId));
    GlobalFree(deviceId);
    if (!named || RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &devices) != ERROR_SUCCESS)
        return FALSE;
    // Every subkey is looked at; the first that cannot be listed ends the search.
    int found = 0;
    for (DWORD index = 0; found == 0; index++) {
        WCHAR subKey[DEVICE_HOST_CHARS];
        DWORD cch = DEVICE_HOST_CHARS;
        if (RegEnumKeyExW(devices, index, subKey, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            found = -1;
        else if (ContainsNoCase(subKey, L"uuid:"))
            found = WsdDeviceHost(devices, subKey, host, cchHost);
    }
    RegCloseKey(devices);
    return found == 1;
}

BOOL HostFromUrl(LPCWSTR url, LPWSTR host, DWORD cchHost)
{
    if (!url || !host || cchHost == 0)
        return FALSE;
    HMODULE wininet = LoadSystemLibrary(L"wininet.dll");
    CrackUrlFn crackUrl = wininet ? (CrackUrlFn)(void *)GetProcAddress(wininet, "InternetCrackUrlW") : NULL;
    BOOL ok = FALSE;
    if (crackUrl) {
        WCHAR cracked[DEVICE_HOST_CHARS] = {};
        URL_COMPONENTSW parts;
        memset(&parts, 0, sizeof parts);
        parts.dwStructSize = sizeof parts;
        parts.lpszHostName = cracked;
        parts.dwHostNameLength = DEVICE_HOST_CHARS;
        if (crackUrl(url, (DWORD)lstrlenW(url), ICU_DECODE, &parts)) {
            lstrcpynW(host, cracked, (int)(cchHost < DEVICE_HOST_CHARS ? cchHost : DEVICE_HOST_CHARS));
            ok = TRUE;
        }
    }
    if (wininet)
        FreeLibrary(wininet);
    return ok || ParseUrlHost(url, host, cchHost);
}

BOOL GetMonitorPortAddress(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    (void)printerName;
    if (!portName)
        return FALSE;
    for (const MonitorRow &row : kPortMonitors) {
        // A path cut short would name another port's key: such a row is passed over.
        WCHAR path[kMonitorPathChars];
        if (FAILED(StringCchCopyW(path, kMonitorPathChars, kMonitorsKey)) ||
            FAILED(StringCchCatW(path, kMonitorPathChars, L"\\")) ||
            FAILED(StringCchCatW(path, kMonitorPathChars, row.portsKey)) ||
            FAILED(StringCchCatW(path, kMonitorPathChars, portName)))
            continue;
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            continue;
        WCHAR value[MONITOR_VALUE_BYTES / sizeof(WCHAR)] = {};
        DWORD type = 0, size = sizeof value - sizeof(WCHAR);
        LONG read = RegQueryValueExW(key, row.value, NULL, &type, (LPBYTE)value, &size);
        RegCloseKey(key);
        // Only a text is an address; it is terminated inside the buffer whatever was stored.
        if (read != ERROR_SUCCESS || type != REG_SZ)
            continue;
        value[size / sizeof(WCHAR)] = 0;
        return StoreAddress(value, -1, address, cbAddress, cbWritten, false);
    }
    return FALSE;
}

BOOL GetNetworkConnectionHost(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress,
                              INT32 *cbWritten)
{
    HANDLE printer = NULL;
    if (!printerName || !portName || !OpenPrinterW((LPWSTR)printerName, &printer, NULL))
        return FALSE;
    DWORD need = sizeof(PRINTER_INFO_5W);
    PRINTER_INFO_5W *info = NULL;
    BOOL read = FALSE;
    for (;;) {
        info = (PRINTER_INFO_5W *)GlobalAlloc(GPTR, need);
        if (!info)
            break;
        read = GetPrinterW(printer, 5, (LPBYTE)info, need, &need);
        if (read || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        GlobalFree(info);
        info = NULL;
    }
    BOOL network = read && (info->Attributes & PRINTER_ATTRIBUTE_NETWORK);
    if (info)
        GlobalFree(info);
    ClosePrinter(printer);
    if (!network)
        return FALSE;
    return HostFromHttpPort(portName, address, cbAddress, cbWritten) ||
           HostFromUncPort(portName, address, cbAddress, cbWritten);
}

BOOL HostFromHttpPort(LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    if (!portName)
        return FALSE;
    LPCWSTR host;
    if (StartsNoCase(portName, L"http://"))
        host = portName + 7;
    else if (StartsNoCase(portName, L"https://"))
        host = portName + 8;
    else
        return FALSE;
    LPCWSTR end = host;
    while (*end && *end != L'/')
        end++;
    if (*end && !StartsNoCase(end, L"/ipp"))
        return FALSE;
    return StoreHost(host, (int)(end - host), address, cbAddress, cbWritten);
}

BOOL HostFromUncPort(LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten)
{
    if (!portName || portName[0] != L'\\' || portName[1] != L'\\')
        return FALSE;
    LPCWSTR server = portName + 2, end = server;
    while (*end && *end != L'\\')
        end++;
    return StoreHost(server, (int)(end - server), address, cbAddress, cbWritten);
}
