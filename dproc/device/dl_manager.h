// The outside download tool that puts colour profiles and overlay forms on the printer. It is
// installed with its own setup, which registers its directory as a 32-bit application under
// HKEY_LOCAL_MACHINE "Software\Wow6432Node\Microsoft\Windows\CurrentVersion\App Paths\<file>",
// value "Path"; the file name is the description's DLManagerSetting "DLFileName", else
// DL_MANAGER_DEFAULT_FILE.
#pragma once

#include <windows.h>
#include "tq_export.h"

#define DL_MANAGER_PATH_CHARS 520
#define DL_MANAGER_DEFAULT_FILE L"HAVKESTO.EXE"

// The tool's full path into path (DL_MANAGER_PATH_CHARS characters): the registered directory, a
// backslash unless it ends with one, the file name. Empty when the tool is not registered, its
// directory is empty, or the whole path would not fit.
void GetDLManagerPath(LPWSTR path);
// 1 when a file is found at the tool's full path, else 0.
extern "C" TQ_EXPORT BOOL WINAPI IsInstalledDLManager(void);
// Starts the tool (no arguments; the caller's environment and directory) and returns at once,
// keeping no handle of it: non-zero when the process was created, 0 when the tool is not
// installed or does not start. Windows build only (the dialogs' buttons start it).
BOOL RunDLManager(void);
