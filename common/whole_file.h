// A file the driver writes for its user (an overlay form, a settings document): written beside its
// name under a name of its own, and given the name only when whole and flushed, so that a failed or
// interrupted write leaves the earlier file as it was.
#pragma once

#include <windows.h>

// Makes the new, empty file beside `target` (on Windows with the security its folder gives a new
// file; under the Linux stand-in private to its user, 0600, until it takes the name): its path in
// `partial` (MAX_PATH characters). FALSE with the error when no file can be made there
// (ERROR_ACCESS_DENIED for a folder the user may not write in, ERROR_BUFFER_OVERFLOW or
// ERROR_FILENAME_EXCED_RANGE for a folder whose path leaves no room for another name).
BOOL WholeFileMakeBeside(LPCWSTR target, LPCWSTR prefix, LPWSTR partial);

// Flushes the written partial file and gives it the target's name: over an earlier file by
// ReplaceFileW, which gives it that file's attributes and security, else as a new file by
// MoveFileExW written through. FALSE with the error: the target is then as it was, and the partial
// file stays for the caller to remove.
BOOL WholeFilePutInPlace(LPCWSTR partial, LPCWSTR target);
