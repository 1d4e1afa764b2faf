// A newly installed printer's one-time initialisation: the built-in watermarks, the factory presets,
// the key material, the initial private settings, the device options and the print-data passphrase.
// It runs from PRINTER_EVENT_INITIALIZE, or from the printer-properties sheet when that event never
// reached the driver; "InitializeData" in the printer data records that it has run.
#pragma once

#include <windows.h>
#include "devmode.h"

// TRUE once the printer is set up (a failing step leaves defaults stored); FALSE with the reason,
// nothing stored, when the printer description is missing or damaged.
BOOL InitializePrinter(LPCWSTR printerName);
int IsPrinterInitialized(LPCWSTR printerName);   // 1 initialised (or the printer cannot be opened), 0 not
BOOL SetPrinterInitialized(LPCWSTR printerName); // writes "InitializeData" = 1
// The device's options into the block's device record when it asks for automatic acquisition and
// the device library loads; a record refreshed from the device is stored at once.
void AcquireDeviceOptionsAtInit(LPCWSTR printerName, DevModeWorkBlock *block);
