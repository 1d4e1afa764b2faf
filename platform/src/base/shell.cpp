// ShellExecuteW without a desktop: the request is recorded, and answered the way the shell
// answers it. The "open" verb (or none) on an address with a scheme, or on a file that exists
// (relative names looked up in the given directory), succeeds with a value above 32; a missing
// file gives SE_ERR_FNF and another verb SE_ERR_NOASSOC, as a computer without handlers for
// them would.
#include <mutex>
#include <vector>
#include "internal.h"
#include "../../include/shellapi.h"
#include "../../include/plat/shell.h"

namespace {

std::mutex g_lock;
std::vector<PlatShellRequest> g_requests;

void CopyText(WCHAR *dest, size_t units, LPCWSTR text)
{
    if (text)
        lstrcpynW(dest, text, (int)units);
}

// "scheme:..." with a scheme of two or more letters (a drive letter is one).
bool IsAddress(LPCWSTR file)
{
    int n = 0;
    while ((file[n] >= L'a' && file[n] <= L'z') || (file[n] >= L'A' && file[n] <= L'Z') ||
           (n > 0 && ((file[n] >= L'0' && file[n] <= L'9') || file[n] == L'+' || file[n] == L'-' || file[n] == L'.')))
        n++;
    return n >= 2 && file[n] == L':';
}

bool IsAbsolute(LPCWSTR file)
{
    return file[0] == L'\\' || file[0] == L'/' || (file[0] && file[1] == L':');
}

bool FileExists(LPCWSTR file, LPCWSTR directory)
{
    if (IsAbsolute(file) || !directory || !directory[0])
        return GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
    WCHAR path[MAX_PATH * 2];
    int length = lstrlenW(directory);
    if (length + 1 + lstrlenW(file) >= (int)ARRAYSIZE(path))
        return false;
    lstrcpynW(path, directory, ARRAYSIZE(path));
    if (length && path[length - 1] != L'\\' && path[length - 1] != L'/')
        path[length++] = L'\\';
    lstrcpynW(path + length, file, (int)ARRAYSIZE(path) - length);
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

extern "C" HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                          LPCWSTR lpDirectory, INT nShowCmd)
{
    PlatShellRequest request = {};
    request.owner = hwnd;
    request.show = nShowCmd;
    request.hasParameters = lpParameters != NULL;
    request.hasDirectory = lpDirectory != NULL;
    CopyText(request.verb, ARRAYSIZE(request.verb), lpOperation);
    CopyText(request.file, ARRAYSIZE(request.file), lpFile);
    CopyText(request.parameters, ARRAYSIZE(request.parameters), lpParameters);
    CopyText(request.directory, ARRAYSIZE(request.directory), lpDirectory);

    INT_PTR result = 42;
    DWORD error = ERROR_SUCCESS;
    if (lpOperation && lpOperation[0] && lstrcmpiW(lpOperation, L"open") != 0) {
        result = SE_ERR_NOASSOC;
        error = ERROR_NO_ASSOCIATION;
    } else if (!lpFile || !lpFile[0] || (!IsAddress(lpFile) && !FileExists(lpFile, lpDirectory))) {
        result = SE_ERR_FNF;
        error = ERROR_FILE_NOT_FOUND;
    }
    request.result = result;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_requests.push_back(request);
    }
    if (error != ERROR_SUCCESS)
        SetLastError(error);
    return (HINSTANCE)result;
}

extern "C" DWORD PlatGetShellRequests(PlatShellRequest *requests, DWORD count)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (DWORD i = 0; requests && i < count && i < g_requests.size(); i++)
        requests[i] = g_requests[i];
    return (DWORD)g_requests.size();
}

extern "C" void PlatResetShellRequests(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_requests.clear();
}
