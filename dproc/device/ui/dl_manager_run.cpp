// Starting the outside download tool from the dialogs' buttons.
#include "dl_manager.h"

BOOL RunDLManager(void)
{
    if (!IsInstalledDLManager())
        return FALSE;
    WCHAR path[DL_MANAGER_PATH_CHARS];
    GetDLManagerPath(path);
    // The path is the program itself, never a command line: blanks in the directory stay in it.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(path, NULL, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return FALSE;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return TRUE;
}
