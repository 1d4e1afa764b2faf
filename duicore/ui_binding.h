// TQDRLAVC's process-wide state: the model tables read at attach, the user-interface library
// bound on first need, the Windows version code, printer names, the user's Excel job-control
// value and the DEVMODE header services over the user-interface library's DEVMODE exports.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_tables.h"
#include "tq_export.h"

extern HINSTANCE g_hModule;

// Model descriptor, device option list, cipher settings, media lists and authentication texts
// from TQDRLAVD.ZPD beside the module; the tables stay null when the file cannot be read.
void LoadModelTables(HMODULE module);
// The user-interface library, loaded beside this module at the first call; null while it
// cannot be loaded (a later call tries again).
HMODULE GetUiProcLibrary(void);
void FreeUiProcLibrary(void);
// An export of the user-interface library, or null.
FARPROC GetUiProc(LPCSTR name);
// The vendor word the user-interface library reports, in at most count - 1 characters and a
// terminator; FALSE (buffer cleared) without the library or its export.
BOOL GetUiCompanyName(LPWSTR buffer, DWORD count);
// The driver version the user-interface library reports; 0 without it.
WORD GetUiDriverVersion(void);

// 102 NT 4, 2 Windows 95, 3 Windows 98/Me, 103 Windows 2000, 104 XP, 105 Server 2003, else -1.
int GetWindowsVersionCode(void);

#define UI_PRINTER_NAME_UNITS 260
// The printer's level-1 name in at most 259 characters (the last unit cleared first).
BOOL GetPrinterName(HANDLE hPrinter, LPWSTR buffer);
// The same with the buffer cleared first; FALSE also for a printer without a name.
BOOL GetPrinterNameOfHandle(HANDLE hPrinter, LPWSTR buffer);

// The user's ExcelJobCtrl for the printer, else the model default.
DWORD GetExcelJobCtrl(HANDLE hPrinter);
// Creates the user's key of the printer when needed and stores ExcelJobCtrl.
BOOL EnsureExcelJobCtrl(HANDLE hPrinter, DWORD value);

// Header services on a working block (DevModeWorkBlock).
extern "C" TQ_EXPORT BOOL WINAPI _UdcResetSelfDMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName);
BOOL RefreshPublicDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName);
void NormalizeDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName);
