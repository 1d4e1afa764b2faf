// The simulated world of the device library beside this one, so that the web service answers for
// the device a test set there.
#include "device_library.h"
#include "pdd_reader.h"
#include "sim_device.h"

static HINSTANCE g_self;

SimWorld &SimShared(void)
{
    // The library is used as loaded, found anew on every call since a test may free and load it
    // again; a load of our own is kept for the process, since the world must outlive sessions.
    static HMODULE ownLoad;
    static SimWorld own;
    HMODULE device = ownLoad;
    WCHAR path[PDD_PATH_LEN];
    if (!device && PddCompanionPath(g_self, DEVICE_LIBRARY_NAME, path)) {
        device = GetModuleHandleW(path);
        if (!device)
            device = ownLoad = LoadLibraryW(path);
    }
    typedef void *(WINAPI * PFN_World)(void);
    PFN_World reach = device ? (PFN_World)GetProcAddress(device, "SimDevice_World") : nullptr;
    return reach ? *(SimWorld *)reach() : own;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        g_self = instance;
    return TRUE;
}
