// Where the outside download tool is installed.
#include "dl_manager.h"

#include <string.h>
#include <strsafe.h>
#include "option_texts.h"

namespace {

// The tool's file name (at most 255 characters) into name.
void GetDLManagerFileName(LPWSTR name, int cch)
{
    name[0] = 0;
    if (g_DownloadToolFile[0]) {
        char text[256];
        lstrcpynA(text, g_DownloadToolFile, sizeof text);
        int n = MultiByteToWideChar(CP_ACP, 0, text, -1, name, cch);
        if (n <= 0)
            name[0] = 0;
    }
    if (!name[0])
        lstrcpynW(name, DL_MANAGER_DEFAULT_FILE, cch);
}

}  // namespace

void GetDLManagerPath(LPWSTR path)
{
    if (!path)
        return;
    memset(path, 0, DL_MANAGER_PATH_CHARS * sizeof(WCHAR));
    WCHAR file[256];
    GetDLManagerFileName(file, ARRAYSIZE(file));
    WCHAR keyPath[400];
    if (FAILED(StringCchPrintfW(keyPath, ARRAYSIZE(keyPath),
                                L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\%s", file)))
        return;
    HKEY key = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    // The stored text need not end with a terminator: one more unit than is read is kept for it.
    WCHAR dir[DL_MANAGER_PATH_CHARS + 1] = {};
    DWORD type = 0, size = DL_MANAGER_PATH_CHARS * sizeof(WCHAR);
    LONG err = RegQueryValueExW(key, L"Path", NULL, &type, (BYTE *)dir, &size);
    RegCloseKey(key);
    if (err != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return;
    dir[size / sizeof(WCHAR)] = 0;
    int length = lstrlenW(dir);
    if (!length)
        return;
    // A path that does not fit is no path: cut, it could name another file.
    WCHAR full[DL_MANAGER_PATH_CHARS];
    if (FAILED(StringCchPrintfW(full, ARRAYSIZE(full), L"%s%s%s", dir, dir[length - 1] == L'\\' ? L"" : L"\\",
                                file)))
        return;
    lstrcpynW(path, full, DL_MANAGER_PATH_CHARS);
}

extern "C" TQ_EXPORT BOOL WINAPI IsInstalledDLManager(void)
{
    WCHAR path[DL_MANAGER_PATH_CHARS];
    GetDLManagerPath(path);
    if (!path[0])
        return FALSE;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(search);
    return TRUE;
}
