// The stamps of the Header / Footer Detail dialog without windows: the start numbers the user
// types and the fields Default takes from the default record.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "setting_ranges.h"


// A start number: decimal digits only (at most 4 characters), from 1 to 9999.
BOOL ParseStampNumber(LPCWSTR text, SHORT *value);
// Copies the numbering, date and page-number stamp fields of `defaults` into `oem`; TRUE when
// any of them differed.
BOOL CopyHeaderFooterDefaults(OEMDEV *oem, const OEMDEV *defaults);
