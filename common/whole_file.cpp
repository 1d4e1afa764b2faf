// Files the driver writes for its user, replaced only when whole: the new file beside the name,
// flushed, then renamed over it.
#include "whole_file.h"

#include <strsafe.h>

BOOL WholeFileMakeBeside(LPCWSTR target, LPCWSTR prefix, LPWSTR partial)
{
    // The folder is the target's own: a rename never crosses volumes.
    WCHAR folder[MAX_PATH];
    if (!target || !partial || FAILED(StringCchCopyW(folder, MAX_PATH, target))) {
        SetLastError(target && partial ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LPWSTR cut = NULL;
    for (LPWSTR p = folder; *p; p++)
        if (*p == L'\\' || *p == L'/')
            cut = p;
    if (cut)
        cut[cut == folder ? 1 : 0] = 0;   // "\name": the root
    else
        StringCchCopyW(folder, MAX_PATH, L".");
    return GetTempFileNameW(folder, prefix, 0, partial) != 0;
}

BOOL WholeFilePutInPlace(LPCWSTR partial, LPCWSTR target)
{
    // On the disk before it has the name: a crash leaves the earlier file or the whole new one.
    HANDLE file = CreateFileW(partial, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL flushed = FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!flushed) {
        SetLastError(error);
        return FALSE;
    }
    // A file that takes the name meanwhile, or one removed meanwhile, sends it the other way.
    for (int turn = 0; turn < 3; turn++) {
        BOOL earlier = GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES;
        if (earlier ? ReplaceFileW(target, partial, NULL, 0, NULL, NULL)
                    : MoveFileExW(partial, target, MOVEFILE_WRITE_THROUGH))
            return TRUE;
        error = GetLastError();
        // Windows may have removed the earlier file without renaming the new one: the name is free.
        BOOL otherWay = earlier ? error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT
                                : error == ERROR_ALREADY_EXISTS;
        if (!otherWay)
            break;
    }
    SetLastError(error);
    return FALSE;
}
