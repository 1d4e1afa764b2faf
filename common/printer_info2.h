// A printer's PRINTER_INFO_2 (names, port, attributes and stored default DEVMODE) as the spooler
// gives it, for the libraries that read the stored settings.
#pragma once

#include <windows.h>
#include <winspool.h>

// The record in a LocalAlloc'd buffer (LocalFree it), *size the bytes the spooler reported;
// null when the spooler has none. One call where the record fits a buffer of the driver's own
// DEVMODE size and ordinary names, the usual two (size, then record) otherwise.
PRINTER_INFO_2W *ReadPrinterInfo2(HANDLE hPrinter, DWORD *size);
