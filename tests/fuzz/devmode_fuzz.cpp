// Fuzz target: a DEVMODE of any size and content (devmode_input.h) through what reads it before
// a device context exists: both libraries' validity checks, the OEMDEV search (also as the user-
// interface library exports it) and the renderer's intake, which merges it into the printer's
// stored settings. One printer and one loaded driver serve every input; devmode_dc takes the same
// inputs through CreateDCW, ResetDCW and a page.
#include <stdlib.h>
#include <string.h>

#include <winspool.h>

#include "devmode_check.h"
#include "devmode_input.h"
#include "device/devmode_intake.h"
#include "device/renderer_model.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"

namespace {

typedef OEMDEV *(WINAPI *PFN_FindOEMDevPtr)(DEVMODEW *);

struct Fixture {
    HANDLE printer = NULL;
    HMODULE ui = NULL, renderer = NULL;
    PFN_FindOEMDevPtr find = NULL;
    DevModeWorkBlock *block = NULL;
};

HMODULE LoadDriverLibrary(const char *name)
{
    WCHAR path[MAX_PATH];
    TqFuzzDriverFile(name, path, MAX_PATH);
    HMODULE module = LoadLibraryW(path);
    if (!module)
        abort();
    return module;
}

Fixture &Setup()
{
    static Fixture f;
    if (f.block)
        return f;
    FuzzPrinterReset();
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW((LPWSTR)kFuzzPrinter, &f.printer, &access))
        abort();
    f.ui = LoadDriverLibrary("TQDRLAVU.DLL");
    f.find = (PFN_FindOEMDevPtr)GetProcAddress(f.ui, "FindOEMDevPtr");
    // The renderer's intake is linked in; its model comes from the driver directory, found
    // beside the renderer's library as in a spooler.
    f.renderer = LoadDriverLibrary("TQDRLAVX.DLL");
    g_hModule = f.renderer;
    if (!f.find || !LoadRendererModel())
        abort();
    f.block = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (!f.block)
        abort();
    // Given back before the printer's libraries detach, so that the leak check sees only what
    // the runs lost.
    atexit([] {
        LocalFree(f.block);
        ReleaseRendererModel();
        ClosePrinter(f.printer);
        FreeLibrary(f.renderer);
        FreeLibrary(f.ui);
    });
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = Setup();
    FuzzDevmode d;
    if (!FuzzDevmodeFromInput(data, size, &d))
        return 0;
    const DEVMODEW *dm = d.Dm();
    IsValidDriverDevMode(dm, d.buffer.size(), DMCHECK_UI);
    IsValidDriverDevMode(dm, d.buffer.size(), DMCHECK_RENDERER);
    FindOEMDevPtrInBuffer(dm, d.buffer.size());
    FindOEMDevPtrTrusted(dm);
    f.find((DEVMODEW *)dm);
    AssembleJobDevmode(f.block, dm, f.printer, kFuzzPrinter);
    return 0;
}

bool TqFuzzWriteSeeds() { return FuzzDevmodeWriteSeeds(); }
