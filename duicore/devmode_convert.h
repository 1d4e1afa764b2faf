// The driver DEVMODE as TQDRLAVC hands it out: the validity test against the user-interface
// library's version, the working block built from what the printer stores, and the
// conversion and capability entry points.
#pragma once

#include <windows.h>
#include <winddiui.h>
#include "devmode.h"

// This driver's DEVMODE of the running user-interface library, read only within cbBuffer.
BOOL IsValidUiDevMode(const DEVMODEW *dm, SIZE_T cbBuffer);
// The printer's stored DEVMODE and private record, else the defaults; always TRUE.
BOOL ReadPrinterDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName);
BOOL StorePrivateDevMode(const DevModeWorkBlock *block, HANDLE hPrinter);

#define BUILD_COPY_DEVMODE 0x0002
#define BUILD_MERGE 0x0008
#define BUILD_COPY_BLOCK 0x1000
// The working block from the printer, with `incoming` merged (BUILD_MERGE), copied into
// `output` (a DEVMODE of DRVDEVMODE_SIZE bytes, or a whole block with BUILD_COPY_BLOCK).
// FALSE with ERROR_NOT_ENOUGH_MEMORY when no block can be had; the output is then untouched.
BOOL BuildDriverDevMode(void *output, const DEVMODEW *incoming, HANDLE hPrinter, LPCWSTR printerName, DWORD flags);
// Disarms the preset record that defaults are built from once it has been used.
void ConsumeEasySetFirstOEMDev(HANDLE hPrinter);
// Gives the printer `dm` as its default DEVMODE when it has none.
BOOL EnsurePrinterDefaultDevMode(HANDLE hPrinter, DEVMODEW *dm);
// The non-interactive DocumentProperties answer: the size, 1, or -1 when the build fails.
LONG CopyDocumentDevMode(DOCUMENTPROPERTYHEADER *header);
