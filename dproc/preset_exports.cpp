// The factory presets' exports, for the printer-interface library when it initialises a
// printer and when it makes the driver's default DEVMODE.
#include <windows.h>
#include <winspool.h>
#include "es_store.h"
#include "tq_export.h"
#include "ui_startup.h"

// 1 when the factory presets are installed now or were before; 0 when nothing was written
// (description missing, store write failed, memory).
extern "C" TQ_EXPORT BOOL WINAPI SetEasySetPresetByHandle(HANDLE hPrinter)
{
    return EsInstallFactoryPresets(hPrinter, g_hModule);
}

// The same on the printer opened for administration; 0 when it cannot be opened.
extern "C" TQ_EXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR printerName)
{
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSW admin = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    if (!printerName || !OpenPrinterW((LPWSTR)printerName, &hPrinter, &admin))
        return FALSE;
    BOOL ok = SetEasySetPresetByHandle(hPrinter);
    ClosePrinter(hPrinter);
    return ok;
}
