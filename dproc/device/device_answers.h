// What the device acquisition's parts share: answers read inside their fields, the option choice
// set from an answer, and the sheet's pieces the steps work on.
#pragma once

#include <windows.h>
#include "device_library.h"
#include "device_option_defs.h"
#include "page_context.h"

// An answer or keyword field of the device read as at most 31 characters, whatever it left there.
void ReadDeviceAnswer(const char *field, char (&text)[DEVICE_KEYWORD_BYTES]);

// Option `index` of the definitions takes the first value (in list order) whose keyword equals
// `answer` without regard to case. TRUE when the stored choice changed; an option beyond the
// record's slots, an empty answer or one no value has changes nothing.
BOOL ChooseDevOptionValue(DeviceOption *option, const DeviceOptionDef *defs, DWORD index, LPCSTR answer);

// The sheet's printer name; null for a null or fallback context.
LPCWSTR SheetPrinterName(PageContext *context);
