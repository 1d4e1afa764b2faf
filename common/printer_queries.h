// Queries of the printer behind a sheet: its names, whether it is a connection to a server's
// printer, raw-only or a monochrome driver, its administrator default settings record and the
// user's Excel job-control choice. Failures give 0 (or an empty text) and show nothing.
#pragma once

#include <windows.h>
#include "devmode.h"

#define PRINTER_NAME_UNITS 260

// GetPrinterW of one level in a new LocalAlloc block (the caller frees it); null when it cannot
// be read.
BYTE *ReadPrinterInfo(HANDLE hPrinter, DWORD level);

// The printer name (level 1) in at most n - 1 characters; the buffer's last unit is cleared
// first. 1/0.
BOOL GetPrinterNameText(HANDLE hPrinter, LPWSTR buffer, DWORD n);
// The 260-unit buffer cleared, then the driver name (level 1) in at most 259 characters. 1/0.
BOOL GetDriverNameText(HANDLE hPrinter, LPWSTR buffer);
// 1 when the printer has no key of its own in the local machine's printer list (its name with
// every backslash turned into a comma): a connection to another computer's printer. 0 when the
// key exists and on any other failure.
BOOL IsRemotePrinter(HANDLE hPrinter);
// The raw-only attribute of the printer (PRINTER_ATTRIBUTE_RAW_ONLY), 0 when it cannot be read.
DWORD IsRawOnlyPrinter(HANDLE hPrinter);
// 1 when the driver's name ends with "Mono" (case-sensitive). The handle is used when given,
// else the printer is opened by name (and closed again); 0 without either.
BOOL IsMonoDriver(HANDLE hPrinter, LPCWSTR printerName);
// 1 and the printer data value `name` copied to dest (when not null) when it exists and has
// exactly the record's size, dest keeping its own printer handle (a stored handle belongs to the
// process that wrote it); 0 otherwise, dest untouched.
BOOL ReadPrinterOEMDEV(HANDLE hPrinter, LPCWSTR name, OEMDEV *dest);
// The same for the administrator default "DefaultOEMDEV".
BOOL ReadDefaultOEMDEV(HANDLE hPrinter, OEMDEV *dest);
// The user's "ExcelJobCtrl" value under the printer's per-user key; the model's default when the
// key or value is missing.
DWORD ReadExcelJobCtrl(HANDLE hPrinter);
