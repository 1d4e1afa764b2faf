// Process attach and detach of TQDRLAVU, the user-interface library.
#include <windows.h>
#include "ui_startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;
    if (fdwReason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(hinstDLL);
        UiProcessAttach(hinstDLL);
    } else if (fdwReason == DLL_PROCESS_DETACH) {
        UiProcessDetach();
    }
    return TRUE;
}
