// Routines the pages and dialogs share that need no window: Windows version tests, the N-up
// table and layout class of a settings record, the per-page list text test, text conversion
// and the width of a numeric field.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"
#include "page_context.h"
#include "ui_utils.h"

// 0 NT 4; 1, 2, 3 for versions 5.0, 5.1, 5.2; 4 for any later version; -1 otherwise.
INT GetWinVersionClass(void);
// The N-up option table (146-byte entries); null for a null context.
OptionEntry *GetNupOptionTable(const PageContext *context);
// 0: 2-up portrait; 1: 2-up in another orientation; 2: 4 to 16 up; -1: no N-up, poster
// layouts and unknown values.
INT GetNupLayoutClass(const OEMDEV *oem);
// Whether the per-page list the settings choose holds an entry with text; 0 when per-page
// settings are off or that list is not loaded.
BOOL HasPerPageListText(PageContext *context);
// n bytes of ANSI text as UTF-8 in dest (at most size - 1 bytes and a terminator). 0 for a null
// destination, a size of 0, or when memory or the conversion fails; 1 otherwise, also when the
// text converts to nothing (dest is then unchanged).
BOOL AnsiToUtf8(INT n, LPSTR dest, INT size, LPCSTR ansi);
// The characters the longer of the two numbers takes in decimal.
INT GetMaxDigitCount(INT32 a, INT32 b);

// The device address the settings choose into dest (63 bytes, ANSI), by the device options'
// acquisition source: 0 the address of the printer's port (dest cleared when none is found), 2
// the host name or address the user typed, any other value leaves dest as it is. An address
// longer than 62 bytes is not cut into another host's name: dest is left empty. FALSE when no
// address was written.
BOOL ResolveDeviceAddress(HANDLE hPrinter, const DeviceOption *options, LPSTR dest);
// The sheet's device address text from its printer and device options. FALSE for a null or
// fallback context and when no address was written.
BOOL FetchDeviceAddress(HWND hWnd, PageContext *context);

// Opens a file or address with the shell ("open", in the current directory, shown); TRUE when
// the shell took it.
BOOL ShellOpenFile(HWND window, LPCWSTR file);
