// Process attach and detach of TQDRLAVX, the rendering library, and its one export, the hook
// table of the graphics engine.
#include <windows.h>
#include <winddi.h>
#include <string.h>
#include "hooks/hooks.h"
#include "device/renderer_model.h"
#include "tq_export.h"

// ---- library entry point: the model is loaded at attach; without it the library refuses to
// stay loaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;
    if (fdwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hinstDLL;
        DisableThreadLibraryCalls(hinstDLL);
        return LoadRendererModel();
    }
    if (fdwReason == DLL_PROCESS_DETACH)
        ReleaseRendererModel();
    return TRUE;
}

// ---- QueryFunctionTblPtr (ordinal 1): copies the 32 hook entries.
// In: buffer or null, its room in entries. Returns 32; with a null buffer nothing is copied;
// room below 32 returns 0 with ERROR_BAD_DRIVER_LEVEL.
extern "C" TQ_EXPORT ULONG APIENTRY QueryFunctionTblPtr(DRVFN *buffer, ULONG count)
{
    if (!buffer)
        return DRV_HOOK_COUNT;
    if (count < DRV_HOOK_COUNT) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return 0;
    }
    memcpy(buffer, DrvFnTable, sizeof DrvFnTable);
    return DRV_HOOK_COUNT;
}
