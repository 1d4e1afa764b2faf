// Linked into the tests' winspool.drv only while the spooler's sources have no XcvDataW of their
// own (an archive member): the call is refused.
#include <windows.h>

extern "C" BOOL WINAPI XcvDataW(HANDLE, PCWSTR, PBYTE, DWORD, PBYTE, DWORD, PDWORD, PDWORD)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
