// hhctrl.ocx for the user-interface tests under Wine: HTML Help as the driver reaches it, by
// name and HtmlHelpW. Shows nothing; each call is appended to the file named by the environment
// variable TQ_HTMLHELP_LOG as one line "command data file" (UTF-8), for the test to read.
#include <windows.h>
#include <stdio.h>

extern "C" HWND WINAPI HtmlHelpW(HWND owner, LPCWSTR file, UINT command, DWORD_PTR data)
{
    (void)owner;
    WCHAR logName[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"TQ_HTMLHELP_LOG", logName, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return NULL;
    char path[4 * MAX_PATH] = {};
    if (file)
        WideCharToMultiByte(CP_UTF8, 0, file, -1, path, sizeof path, NULL, NULL);
    char line[sizeof path + 64];
    int length = snprintf(line, sizeof line, "%u %llu %s\n", command, (unsigned long long)data, path);
    HANDLE log = CreateFileW(logName, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    if (log == INVALID_HANDLE_VALUE)
        return NULL;
    DWORD written = 0;
    WriteFile(log, line, (DWORD)length, &written, NULL);
    CloseHandle(log);
    return NULL;
}
