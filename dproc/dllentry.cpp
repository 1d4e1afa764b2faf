// Process attach and detach of TQDRLAVU, the user-interface library.
#include <windows.h>
#include "process_attach.h"
#include "ui_startup.h"
#ifdef _WIN32
#include "constraint_items.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "greying.h"
#include "hint_ui.h"
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;
    if (fdwReason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(hinstDLL);
        UiProcessAttach(hinstDLL);
#ifdef _WIN32
        // The custom paper dialog, whose selected paper the constraint check binds, is part of
        // this library's window code.
        g_pfnSelCustomPaper = GetSelCustomPaper;
        // The constraint check reaches its dialogs through the window code.
        InstallConstraintWindow();
        // The constraint check draws the information icons through the window code.
        g_pfnRefreshStopIcons = RefreshStopIcons;
        InstallGreyingWindow();
#endif
    } else if (fdwReason == DLL_PROCESS_DETACH) {
#ifdef _WIN32
        DestroyStopIconTips();
        g_pfnRefreshStopIcons = NULL;
#endif
        UiProcessDetach();
    }
    return TRUE;
}
