// The printer part of a DC: the printer handle, the bound renderer and configuration library,
// the PDEV, its surface and what the driver reported, and the document's state.
#pragma once

#include <string>
#include <vector>
#include "../../include/windows.h"
#include "../../include/winddi.h"

namespace gdi {

struct DC;

typedef int(WINAPI *PFN_DocEvent)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

struct Driver {
    HANDLE hPrinter = NULL;
    std::u16string printerName, portName, driverName;
    std::vector<BYTE> defaultDevMode;   // the printer's stored DEVMODE, when it has one
    std::vector<BYTE> devmode;          // the DEVMODE of the PDEV

    HMODULE entry = NULL;               // the outside driver-entry library
    HANDLE entryDriver = NULL;
    VOID(WINAPI *entryDisable)(HANDLE) = NULL;
    DRVENABLEDATA ded = {};             // the renderer's hook table

    HMODULE config = NULL;              // the configuration library
    PFN_DocEvent docEvent = NULL;       // its DrvDocumentEvent, when it has one

    HDEV pdevHdev = NULL;               // the engine's device of the PDEV
    DHPDEV dhpdev = NULL;
    HSURF hsurf = NULL;
    SURFOBJ *so = NULL;
    GDIINFO gi = {};
    DEVINFO di = {};

    bool docOpen = false;
    bool pageOpen = false;
    DWORD jobId = 0;
    DWORD endDocPostError = 0;          // how the configuration library failed the last ENDDOCPOST, or 0
};

// A hook of the renderer's table, or NULL.
PFN DriverHook(const Driver *drv, ULONG index);
// A DEVMODE's size from its own size fields; 0 when it is too short to be one.
DWORD DevModeSize(const DEVMODEW *dm);
int DriverDeviceCaps(const DC *dc, int index);
// Tells the test's print observer (PlatSetPrintObserver) of an escape or a document event.
void ReportPrintCall(HDC hdc, BOOL isEscape, int code, int cbIn, const void *pvIn, int cbOut, const void *pvOut,
                     int result);

}  // namespace gdi
