// Fuzz target: a DEVMODE of any size and content (devmode_input.h) through what reads it before
// a device context exists: both libraries' validity checks, the OEMDEV search (also as the user-
// interface library exports it), the configuration library's DrvConvertDevMode as the spooler
// calls it, and the renderer's intake, which merges it into the printer's stored settings. One
// printer and one loaded driver serve every input; devmode_dc takes the same inputs through
// CreateDCW, ResetDCW and a page.
#include <stdlib.h>
#include <string.h>

#include <winddiui.h>
#include <winspool.h>

#include "devmode_check.h"
#include "devmode_input.h"
#include "device/devmode_intake.h"
#include "device/renderer_model.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"

namespace {

typedef OEMDEV *(WINAPI *PFN_FindOEMDevPtr)(DEVMODEW *);
typedef BOOL(WINAPI *PFN_DrvConvertDevMode)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

struct Fixture {
    HANDLE printer = NULL;
    HMODULE ui = NULL, config = NULL, renderer = NULL;
    PFN_FindOEMDevPtr find = NULL;
    PFN_DrvConvertDevMode convert = NULL;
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
    f.config = LoadDriverLibrary("TQDRLAVC.DLL");
    f.convert = (PFN_DrvConvertDevMode)GetProcAddress(f.config, "DrvConvertDevMode");
    // The renderer's intake is linked in; its model comes from the driver directory, found
    // beside the renderer's library as in a spooler.
    f.renderer = LoadDriverLibrary("TQDRLAVX.DLL");
    g_hModule = f.renderer;
    if (!f.find || !f.convert || !LoadRendererModel())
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
        FreeLibrary(f.config);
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
    // The spooler hands over the DEVMODE's own bytes and a buffer of the size the driver asked for.
    static BYTE out[DRVDEVMODE_SIZE];
    memset(out, 0, sizeof out);
    LONG cb = sizeof out;
    f.convert((LPWSTR)kFuzzPrinter, (PDEVMODEW)dm, (PDEVMODEW)out, &cb, CDM_CONVERT);
    AssembleJobDevmode(f.block, dm, f.printer, kFuzzPrinter);
    return 0;
}

bool TqFuzzWriteSeeds() { return FuzzDevmodeWriteSeeds(); }
