// Linked into the tests' winspool.drv only while the spooler's sources have no EnumPrintersW of
// their own (an archive member): the call is refused.
#include <windows.h>
#include <winspool.h>

extern "C" BOOL WINAPI EnumPrintersW(DWORD, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
