// The property sheets this library hosts: the printing-preferences sheet and the printer-properties
// sheet, each built on one self-checking sheet record in a private heap, and the DocumentProperties
// entry points that lead to them or answer without a window.
#pragma once

#include <windows.h>
#include <winddiui.h>
#include "ui_core_state.h"

// The common property sheet's entry point as the sheets give it their function.
typedef LONG(CALLBACK *SheetEntryFn)(PPROPSHEETUI_INFO, LPARAM);

// Loads the common property sheet for the call and runs `entry` in it; the call's result, or -1
// when the library or its export is missing.
LONG RunCommonPropertySheet(HWND hWnd, SheetEntryFn entry, LPARAM lParam, DWORD *result);

// The size of the driver's DEVMODE (fMode 0), the sheet's result (DM_PROMPT), else the
// non-interactive copy; -1 with ERROR_INVALID_PARAMETER for an output or input buffer asked for
// and not given.
LONG DoDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                          DWORD fMode);

// The sheet's reasons, with a property sheet (windows only): 1, or -1 for a missing header or
// record, or a sheet that could not be built.
LONG DocumentSheetReason(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG DeviceSheetReason(PPROPSHEETUI_INFO info, LPARAM lParam);

// The sheet record: exactly one header is given. Null when neither is, or the record cannot be had.
UiCoreState *CreateUiCoreState(const DOCUMENTPROPERTYHEADER *document, const DEVICEPROPERTYHEADER *device);
void DestroyUiCoreState(UiCoreState *state);
// TRUE when the record's self pointers and size word are intact.
BOOL IsValidUiCoreState(const UiCoreState *state);
// The pages of the sheet kind, in tab order, with their procedures and titles.
void BuildPageList(UiCoreState *state, LPCWSTR printerName, DWORD kind);
// The tab titles from the description data, through the user-interface library.
void LoadPageTitles(UiPageEntry *pages, int count);
// Clears what the pages keep between openings.
void ResetSheetSession(UiCoreState *state, DWORD kind);
