// Calls of winspool.drv that only the Windows build of the spooler has, because Windows' own
// common dialogs import them: the user's default printer and the ANSI printer calls. The ANSI
// calls the driver never makes are refused with ERROR_NOT_SUPPORTED: the tests' spooler speaks
// Unicode.
#include <vector>
#include "../src/spooler/spooler.h"

namespace {

const WCHAR kWindowsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// The user's default printer: the name before the first comma of the "Device" value.
bool DefaultPrinterName(std::u16string &name)
{
    WCHAR device[MAX_PATH * 2] = {0};
    DWORD size = sizeof device - sizeof(WCHAR), type = 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kWindowsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    LSTATUS rc = RegQueryValueExW(key, L"Device", NULL, &type, (LPBYTE)device, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return false;
    name = (const char16_t *)device;
    name = name.substr(0, name.find(u','));
    return !name.empty();
}

// The default printer for a GetDefaultPrinter call: FALSE with the error for a missing size
// pointer or when the user has none.
bool DefaultPrinterFor(LPDWORD pcchBuffer, std::u16string &name)
{
    if (!pcchBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!DefaultPrinterName(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return true;
}

std::u16string Wide(LPCSTR s)
{
    int n = s ? MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0) : 0;
    std::u16string out(n > 0 ? (size_t)n : 1, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, s, -1, (LPWSTR)&out[0], n);
    out.resize(out.size() - 1);
    return out;
}

void CopyName(const BYTE *in, WCHAR *out)
{
    char name[CCHDEVICENAME + 1] = {0};
    memcpy(name, in, CCHDEVICENAME);
    MultiByteToWideChar(CP_ACP, 0, name, -1, out, CCHDEVICENAME);
    out[CCHDEVICENAME - 1] = 0;
}

// A DEVMODEA as a DEVMODEW: the two names widened, the numbers and the driver's extra bytes
// copied; empty when the record is too short to be one.
std::vector<BYTE> WideDevMode(const DEVMODEA *a)
{
    std::vector<BYTE> out;
    const DWORD minA = FIELD_OFFSET(DEVMODEA, dmFields) + sizeof(DWORD);
    if (!a || a->dmSize < minA || a->dmSize > sizeof(DEVMODEA))
        return out;
    const BYTE *in = (const BYTE *)a;
    const DWORD formA = FIELD_OFFSET(DEVMODEA, dmFormName), formW = FIELD_OFFSET(DEVMODEW, dmFormName);
    bool hasForm = a->dmSize >= formA + CCHFORMNAME;
    DWORD sizeW = a->dmSize + CCHDEVICENAME + (hasForm ? CCHFORMNAME : 0);
    out.assign(sizeW + a->dmDriverExtra, 0);
    DEVMODEW *w = (DEVMODEW *)out.data();
    CopyName(in, w->dmDeviceName);
    DWORD middle = (hasForm ? formA : a->dmSize) - CCHDEVICENAME;
    memcpy(out.data() + FIELD_OFFSET(DEVMODEW, dmSpecVersion), in + CCHDEVICENAME, middle);
    if (hasForm) {
        CopyName(in + formA, w->dmFormName);
        memcpy(out.data() + formW + CCHFORMNAME * sizeof(WCHAR), in + formA + CCHFORMNAME,
               a->dmSize - formA - CCHFORMNAME);
    }
    w->dmSize = (WORD)sizeW;
    memcpy(out.data() + sizeW, in + a->dmSize, a->dmDriverExtra);
    return out;
}

BOOL NotSupported()
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer)
{
    std::u16string name;
    if (!DefaultPrinterFor(pcchBuffer, name))
        return FALSE;
    DWORD need = (DWORD)name.size() + 1;
    if (!pszBuffer || *pcchBuffer < need) {
        *pcchBuffer = need;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(pszBuffer, name.c_str(), need * sizeof(WCHAR));
    *pcchBuffer = need;
    return TRUE;
}

BOOL WINAPI GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer)
{
    std::u16string name;
    if (!DefaultPrinterFor(pcchBuffer, name))
        return FALSE;
    int need = WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)name.c_str(), -1, NULL, 0, NULL, NULL);
    if (need <= 0 || !pszBuffer || *pcchBuffer < (DWORD)need) {
        *pcchBuffer = need > 0 ? (DWORD)need : 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)name.c_str(), -1, pszBuffer, need, NULL, NULL);
    *pcchBuffer = (DWORD)need;
    return TRUE;
}

BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault)
{
    std::u16string name = Wide(pPrinterName), datatype;
    std::vector<BYTE> devmode;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, 0};
    if (pDefault) {
        if (pDefault->pDatatype) {
            datatype = Wide(pDefault->pDatatype);
            defaults.pDatatype = (LPWSTR)datatype.c_str();
        }
        if (pDefault->pDevMode) {
            devmode = WideDevMode(pDefault->pDevMode);
            if (devmode.empty()) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            defaults.pDevMode = (LPDEVMODEW)devmode.data();
        }
        defaults.DesiredAccess = pDefault->DesiredAccess;
    }
    return OpenPrinterW(pPrinterName ? (LPWSTR)name.c_str() : NULL, phPrinter, pDefault ? &defaults : NULL);
}

BOOL WINAPI EnumPrintersA(DWORD, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD) { return NotSupported(); }

BOOL WINAPI GetPrinterDriverA(HANDLE, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD) { return NotSupported(); }

LONG WINAPI DocumentPropertiesA(HWND, HANDLE, LPSTR, PDEVMODEA, PDEVMODEA, DWORD)
{
    NotSupported();
    return -1;
}

int WINAPI DeviceCapabilitiesA(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA *)
{
    NotSupported();
    return -1;
}

}  // extern "C"
