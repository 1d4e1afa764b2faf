// The current user's key of a printer: "Software\<vendor>\<driver>\<printer>" under
// HKEY_CURRENT_USER (leading backslashes of the printer name dropped), where the user's
// watermark and form lists live.
#pragma once

#include <windows.h>

// Opens (fCreate: creates or opens) the key, or its sub-key subKey (null: the key itself),
// for reading, and for writing when created. Win32 error.
LONG OpenPrinterUserKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR subKey, BOOL fCreate,
                        HKEY* pKey);
