// What the device acquisition's parts share: answers read inside their fields, the option choice
// set from an answer, and the sheet's pieces the steps work on.
#pragma once

#include <windows.h>
#include "device_library.h"
#include "device_option_defs.h"
#include "page_context.h"

// The sheet's printer name; null for a null or fallback context.
LPCWSTR SheetPrinterName(PageContext *context);
