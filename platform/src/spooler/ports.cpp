// Ports and their transceive channel (XcvDataW). A port monitor keeps each of its ports' settings
// in the registry below its "Ports" key, where Windows keeps them too:
//   Monitors\Standard TCP/IP Port\Ports\<port>  "IPAddress" (REG_SZ), else "HostName"
//   Monitors\WSD Port\Ports\<port>              "DeviceID" (REG_SZ), the device's identifier
// "IPAddress" answers for a TCP/IP port, "DeviceID" for a WSD port; other names and other ports
// answer ERROR_INVALID_PARAMETER in the status, as a monitor does for a request it does not know.
// A test may set a port's answers itself (PlatSetXcvAnswer): bytes as given and any status.
#include "spooler.h"
#include "../../include/plat/spooler.h"

namespace {

const WCHAR kMonitorsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
const WCHAR kTcpMonitor[] = L"Standard TCP/IP Port";
const WCHAR kWsdMonitor[] = L"WSD Port";
const char16_t kXcvPortPrefix[] = u",XcvPort ";

// The port's key below HKEY_LOCAL_MACHINE, built in a buffer of the calling thread: good until
// its next call.
const std::u16string &PortKey(LPCWSTR monitor, const std::u16string &port)
{
    thread_local std::u16string key;
    key.assign((const char16_t *)kMonitorsKey).append((const char16_t *)monitor).append(u"\\Ports\\").append(port);
    return key;
}

bool MonitorHasPort(LPCWSTR monitor, const std::u16string &port)
{
    HKEY key;
    if (port.empty() || port.find(u'\\') != std::u16string::npos ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)PortKey(monitor, port).c_str(), 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// A text value of the port's key; empty when it is missing, not text, or empty.
std::u16string PortText(LPCWSTR monitor, const std::u16string &port, LPCWSTR value)
{
    std::u16string text;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (LPCWSTR)PortKey(monitor, port).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return text;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, value, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size >= sizeof(WCHAR)) {
        std::vector<WCHAR> buf(size / sizeof(WCHAR) + 1, 0);
        if (RegQueryValueExW(key, value, NULL, NULL, (LPBYTE)buf.data(), &size) == ERROR_SUCCESS)
            text = (const char16_t *)buf.data();   // stops at the first NUL, stored or added
    }
    RegCloseKey(key);
    return text;
}

// An answer set by a test for one port and request.
struct XcvAnswer {
    std::u16string port, dataName;
    std::vector<BYTE> data;
    DWORD status;
};
// Under the spooler's lock; never destroyed, so that late calls at exit still find it.
std::vector<XcvAnswer> &g_xcvAnswers = *new std::vector<XcvAnswer>;

XcvAnswer *FindAnswer(const std::u16string &port, LPCWSTR dataName)
{
    for (XcvAnswer &a : g_xcvAnswers)
        if (!lstrcmpiW((LPCWSTR)a.port.c_str(), (LPCWSTR)port.c_str()) &&
            (!dataName || !lstrcmpW((LPCWSTR)a.dataName.c_str(), dataName)))
            return &a;
    return nullptr;
}

// The port monitor's answer to a request: ERROR_SUCCESS with the text, or the error it reports.
DWORD PortData(const std::u16string &port, LPCWSTR dataName, std::u16string &text)
{
    if (!lstrcmpW(dataName, L"IPAddress") && MonitorHasPort(kTcpMonitor, port)) {
        text = PortText(kTcpMonitor, port, L"IPAddress");
        if (text.empty())
            text = PortText(kTcpMonitor, port, L"HostName");
        return ERROR_SUCCESS;
    }
    if (!lstrcmpW(dataName, L"DeviceID") && MonitorHasPort(kWsdMonitor, port)) {
        text = PortText(kWsdMonitor, port, L"DeviceID");
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_PARAMETER;
}

}  // namespace

bool plat::SpoolXcvPortName(LPCWSTR name, std::u16string &port)
{
    size_t n = sizeof kXcvPortPrefix / sizeof kXcvPortPrefix[0] - 1;
    for (size_t i = 0; i <= n; i++)   // longer than the prefix
        if (!name[i])
            return false;
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, (int)n, (LPCWSTR)kXcvPortPrefix, (int)n) != CSTR_EQUAL)
        return false;
    port = (const char16_t *)name + n;
    return true;
}

bool plat::SpoolPortIsMonitored(const std::u16string &port)
{
    return FindAnswer(port, nullptr) || MonitorHasPort(kTcpMonitor, port) || MonitorHasPort(kWsdMonitor, port);
}

void plat::SpoolForgetXcvAnswers()
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    g_xcvAnswers.clear();
}

extern "C" {

BOOL PlatSetXcvAnswer(LPCWSTR port, LPCWSTR dataName, const void *data, DWORD cbData, DWORD status)
{
    if (!port || !*port || (!data) != (cbData == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    std::u16string name((const char16_t *)port);
    if (!dataName) {
        while (XcvAnswer *a = FindAnswer(name, nullptr))
            g_xcvAnswers.erase(g_xcvAnswers.begin() + (a - g_xcvAnswers.data()));
        return TRUE;
    }
    XcvAnswer *a = FindAnswer(name, dataName);
    if (!a) {
        g_xcvAnswers.push_back(XcvAnswer{name, (const char16_t *)dataName, {}, 0});
        a = &g_xcvAnswers.back();
    }
    a->data.assign((const BYTE *)data, (const BYTE *)data + cbData);
    a->status = status;
    return TRUE;
}

// The status of the port monitor's answer goes to *pdwStatus; the call itself fails only for a
// handle that is not a port's transceive channel or for missing arguments. A short output buffer
// gives ERROR_INSUFFICIENT_BUFFER in the status and the size in *pcbOutputNeeded.
BOOL WINAPI XcvDataW(HANDLE hXcv, PCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData, PBYTE pOutputData,
                     DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus)
{
    std::u16string port;
    std::vector<BYTE> setData;
    DWORD setStatus = ERROR_SUCCESS;
    bool set = false;
    {
        std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
        plat::PrinterHandle *h = static_cast<plat::PrinterHandle *>(plat::HandleGet(hXcv, plat::HK_PRINTER));
        if (!h || h->xcvPort.empty()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        port = h->xcvPort;
        if (XcvAnswer *a = pszDataName ? FindAnswer(port, pszDataName) : nullptr) {
            set = true;
            setData = a->data;
            setStatus = a->status;
        }
    }
    if (!pszDataName || !pcbOutputNeeded || !pdwStatus || (cbInputData && !pInputData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcbOutputNeeded = 0;
    if (set) {
        // A test's answer: its size is always reported, its bytes given only with success.
        *pcbOutputNeeded = (DWORD)setData.size();
        if (setStatus == ERROR_SUCCESS && !setData.empty() && (!pOutputData || cbOutputData < setData.size()))
            setStatus = ERROR_INSUFFICIENT_BUFFER;
        else if (setStatus == ERROR_SUCCESS && !setData.empty())
            memcpy(pOutputData, setData.data(), setData.size());
        *pdwStatus = setStatus;
        return TRUE;
    }
    std::u16string text;
    DWORD status = PortData(port, pszDataName, text);
    if (status == ERROR_SUCCESS) {
        DWORD need = (DWORD)((text.size() + 1) * sizeof(WCHAR));
        *pcbOutputNeeded = need;
        if (!pOutputData || cbOutputData < need)
            status = ERROR_INSUFFICIENT_BUFFER;
        else
            memcpy(pOutputData, text.c_str(), need);
    }
    *pdwStatus = status;
    return TRUE;
}

}  // extern "C"
