// The page context of a property page or sub-dialog and the accessors that reach the sheet
// state through it, so that no dialog reads the sheet record's offsets itself.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "ui_core_state.h"

// The context a window has kept (null: none yet), or the fallback context: a zeroed page record
// whose host record is all zero, reset on every such call. Messages that arrive before a dialog
// stored its context are served by the fallback.
PageContext *PageContextOrFallback(PageContext *kept);
BOOL IsFallbackPageContext(const PageContext *context);

// Pointers into the working DEVMODE block; null for a null context or a sheet without one.
OEMDEV *GetOEMDevPtr(const PageContext *context);
DRVDEVMODE *GetPublicDevModePtr(const PageContext *context);
DeviceOption *GetDevOptionPtr(const PageContext *context);
// The sheet's printer handle; INVALID_HANDLE_VALUE for a null context.
HANDLE GetPrinterHandle(const PageContext *context);
// The permission word (1: the user may change settings); 1 for a null context.
DWORD CanChangeDocSettings(const PageContext *context);
DWORD CanChangePrinterSettings(const PageContext *context);
// 1 on document and advanced document sheets (and for a null context), 0 otherwise.
BOOL IsJobSettingsSheet(const PageContext *context);
// The printer's administrator default settings record, refilled on every call: the printer data
// value "DefaultOEMDEV" when it has the record's exact size, else the model's default record with
// the locale's paper and units (colour mode 1 for a monochrome driver). Null for a null or
// fallback context, and without a model (ERROR_FILE_NOT_FOUND): pages cannot work without one.
OEMDEV *GetDefaultOEMDevPtr(PageContext *context);
// Addresses inside the sheet record: null for a null or fallback context.
OEMDEV *GetSavedOEMDevPtr(PageContext *context);
SheetWorkArea *GetSheetWorkArea(PageContext *context);
BYTE *GetAcquiredDevInfo(PageContext *context);
// The sheet's mode word (always 0 here) and the host's sheet flags (0).
DWORD GetHostModeFlag(const PageContext *context);
DWORD GetHostSheetFlags(const PageContext *context);
