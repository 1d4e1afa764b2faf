// The Other page's settings logic without windows: the notification address as the page takes
// it in, the host-program test of the Excel switch, the per-user Excel value written at apply,
// and the component lines of the version display.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "disp_strings.h"

#define EMAIL_ADDRESS_BYTES 128
#define EMAIL_TYPED_BYTES 260          // what the page reads of the field while it is typed in
#define VERSION_PARTS 5
#define VERSION_COMPONENTS_UNITS 290   // the component lines: at most 289 characters

// A typed address longer than 128 bytes cut to 128, or to 127 when the 128th byte begins a
// double-byte character (its trail byte would fall beyond the limit). TRUE when it was cut.
BOOL CutEmailAddressText(LPSTR text);
// The address into the settings: at most 128 bytes, the rest of the field cleared and the byte
// after it ended, so that a full field still reads as text.
void StoreEmailAddress(OEMDEV *oem, LPCSTR text);
// The stored address as text: at most 128 bytes and the terminator (`text` holds 129).
void GetEmailAddress(const OEMDEV *oem, LPSTR text);

// The host process is the file explorer: its image file is "explorer.exe" in any case.
BOOL IsHostExplorer(void);

// The user's Excel job-control value written into the printer's per-user key when that key
// exists (it is not created here). FALSE, with the Win32 error, when it does not or the write fails.
BOOL WriteExcelJobCtrl(HANDLE hPrinter, DWORD value);

// The version display's component lines "label<TAB>: value", joined by CR LF: the core with
// "2.03.41", the sub-library with "1.0.0" and the description data with its five parts joined by
// dots. A line whose key ("Version_Core", "Version_Sub", "Version_ZPD") is not in `table` is left
// out. The text is cut to `cch` - 1 characters; *longestLabel gets the longest label's length.
void BuildVersionComponents(const DispStringEntry *table, const LPCWSTR parts[VERSION_PARTS], LPWSTR text, int cch,
                            int *longestLabel);
