// Process attach and detach of TQDRLAVC, the printer-interface library.
#include <windows.h>
#include "activation.h"
#include "docevent/job_block.h"
#include "ui_binding.h"

namespace {

typedef HRESULT(WINAPI *ThemePropsFn)(DWORD);

// Themed non-client area, controls and web content for the pages this library hosts; a
// system without theming is not an error.
void SetThemeProperties(void)
{
    HMODULE theme = LoadLibraryInModuleContext(L"UxTheme.dll");
    if (!theme)
        return;
    ThemePropsFn set = (ThemePropsFn)GetProcAddress(theme, "SetThemeAppProperties");
    if (set)
        set(7);
    FreeLibrary(theme);
}

}  // namespace

#if defined(_WIN32)
void InitPageControls(void);
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)lpvReserved;
    if (fdwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hinstDLL;
        DisableThreadLibraryCalls(hinstDLL);
#if defined(_WIN32)
        InitPageControls();
#endif
        SetThemeProperties();
        LoadModelTables(hinstDLL);
    } else if (fdwReason == DLL_PROCESS_DETACH) {
        FreeModelTables();
        FreeUiProcLibrary();
        ReleaseJobBlocks();
        ReleaseModuleContext();
    }
    return TRUE;
}
