// A printer of the build's driver directory (the real renderer and configuration library) in the
// platform's spooler, for the fuzz targets that go through printer DCs as applications do.
#pragma once

#include <windows.h>

// The printer's name.
extern const WCHAR kFuzzPrinter[];

// A fresh registry and spooler holding the printer, with a valid stored default DEVMODE and
// device record; the jobs of the run before and their spool files are gone.
void FuzzPrinterReset();
// The spooler and registry emptied, the finished jobs' spool files removed and the warning boxes
// forgotten, as FuzzPrinterReset begins: a target that clears what its input made before it
// returns frees within the input what the input allocated, so that libFuzzer's leak check (more
// allocations than frees in a run) has no cause to run the input again.
void FuzzPrinterClear();
// Adds a printer of the build's driver directory (its renderer and configuration library) with
// that port and those attributes to the spooler as it stands; aborts when it cannot.
void FuzzAddPrinter(LPCWSTR name, LPCWSTR port, DWORD attributes);
// The stored default DEVMODE (a valid one of the template settings), sizeof(DRVDEVMODE) bytes.
const DEVMODEW *FuzzPrinterDefaultDevmode();
// Keeps every library of the driver directory (and the engine's driver-entry library) mapped and
// loaded until the process ends, for a target whose code loads and frees them (the spooler asking
// the configuration library for a default DEVMODE): libFuzzer's coverage counters of a library
// that was unmapped would point at nothing. Called by FuzzPrinterReset.
void FuzzKeepDriverLibraries();
// The same for the libraries of another folder (a copy of the driver directory), once per call.
void FuzzKeepLibrariesOf(const char *dir);
