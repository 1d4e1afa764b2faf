// Linked into the tests' winspool.drv only while the spooler's sources have no
// DeviceCapabilitiesW of their own (an archive member): the call is refused.
#include <windows.h>

extern "C" int WINAPI DeviceCapabilitiesW(LPCWSTR, LPCWSTR, WORD, LPWSTR, const DEVMODEW *)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}
