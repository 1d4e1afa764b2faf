// Registration of the built-in watermarks for a printer, exported for the user-interface core
// when it initialises a printer.
#include <windows.h>
#include <winspool.h>
#include "tq_export.h"
#include "watermark_store.h"

// Non-zero (the printer's close) when the printer could be opened, else 0.
extern "C" TQ_EXPORT BOOL WINAPI Prc_RegDefWMarkW(LPWSTR printerName)
{
    HANDLE hPrinter = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!printerName || !OpenPrinterW(printerName, &hPrinter, &defaults))
        return FALSE;
    WmRegisterBuiltins(hPrinter);
    return ClosePrinter(hPrinter);
}

extern "C" TQ_EXPORT BOOL WINAPI Prc_RegDefWMarkA(LPSTR printerName)
{
    WCHAR wide[MAX_PATH] = {};
    if (!printerName || !MultiByteToWideChar(CP_ACP, 0, printerName, -1, wide, MAX_PATH))
        return FALSE;
    return Prc_RegDefWMarkW(wide);
}
