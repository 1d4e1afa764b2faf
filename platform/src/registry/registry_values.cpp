// The registry's value calls: query (with the size protocol), set, delete, enumerate, and the
// ANSI query that converts string values to the ANSI code page.
#include "registry.h"

namespace {

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A value name as the caller gave it, NULL being the default value's (empty) name.
std::u16string_view Name(LPCWSTR s) { return s ? std::u16string_view((const char16_t *)s) : std::u16string_view(); }

// Looks up a value through a handle that grants KEY_QUERY_VALUE.
LSTATUS FindForQuery(HKEY hKey, std::u16string_view name, plat::RegValue **out)
{
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_QUERY_VALUE, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    *out = plat::RegFindValue(key, name);
    return *out ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// The two-call protocol: no buffer gives the size; a short buffer gives ERROR_MORE_DATA and the
// size, and the buffer is left as it was.
LSTATUS CopyData(const std::vector<BYTE> &data, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpcbData)
        return ERROR_SUCCESS;
    DWORD size = (DWORD)data.size();
    if (lpData && *lpcbData < size) {
        *lpcbData = size;
        return ERROR_MORE_DATA;
    }
    if (lpData && size)
        memcpy(lpData, data.data(), size);
    *lpcbData = size;
    return ERROR_SUCCESS;
}

std::vector<BYTE> ToAnsi(const std::vector<BYTE> &data)
{
    int cch = (int)(data.size() / sizeof(WCHAR));
    std::vector<BYTE> out;
    if (cch == 0)
        return out;
    std::vector<WCHAR> wide((size_t)cch);
    memcpy(wide.data(), data.data(), (size_t)cch * sizeof(WCHAR));
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), cch, NULL, 0, NULL, NULL);
    if (n <= 0)
        return out;
    out.resize((size_t)n);
    WideCharToMultiByte(CP_ACP, 0, wide.data(), cch, (LPSTR)out.data(), n, NULL, NULL);
    return out;
}

}  // namespace

extern "C" {

LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(plat::RegLock());
    plat::RegValue *value;
    LSTATUS rc = FindForQuery(hKey, Name(lpValueName), &value);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpType)
        *lpType = value->type;
    return CopyData(value->data, lpData, lpcbData);
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::u16string name;
    if (lpValueName && *lpValueName) {
        int n = MultiByteToWideChar(CP_ACP, 0, lpValueName, -1, NULL, 0);
        if (n <= 0)
            return ERROR_INVALID_PARAMETER;
        name.resize((size_t)n);
        MultiByteToWideChar(CP_ACP, 0, lpValueName, -1, (LPWSTR)&name[0], n);
        name.resize((size_t)n - 1);
    }
    std::lock_guard<std::recursive_mutex> guard(plat::RegLock());
    plat::RegValue *value;
    LSTATUS rc = FindForQuery(hKey, name, &value);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpType)
        *lpType = value->type;
    return CopyData(IsStringType(value->type) ? ToAnsi(value->data) : value->data, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE *lpData,
                              DWORD cbData)
{
    (void)Reserved;
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(plat::RegLock());
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_SET_VALUE, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::u16string_view name = Name(lpValueName);
    plat::RegValue *value = plat::RegFindValue(key, name);
    if (!value) {
        key->values.push_back({std::u16string(name), 0, {}});
        value = &key->values.back();
    }
    value->type = dwType;
    value->data.assign(lpData, lpData + cbData);
    plat::RegTouch(key);
    plat::RegCommit();
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    std::lock_guard<std::recursive_mutex> guard(plat::RegLock());
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_SET_VALUE, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    plat::RegValue *value = plat::RegFindValue(key, Name(lpValueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    key->values.erase(key->values.begin() + (value - key->values.data()));
    plat::RegTouch(key);
    plat::RegCommit();
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                             LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(plat::RegLock());
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_QUERY_VALUE, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (dwIndex >= key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const plat::RegValue &value = key->values[dwIndex];
    if (*lpcchValueName <= value.name.size())
        return ERROR_MORE_DATA;
    memcpy(lpValueName, value.name.c_str(), (value.name.size() + 1) * sizeof(WCHAR));
    *lpcchValueName = (DWORD)value.name.size();
    if (lpType)
        *lpType = value.type;
    return CopyData(value.data, lpData, lpcbData);
}

}  // extern "C"
