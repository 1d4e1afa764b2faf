// The Overlay page (template 104): watermark, overlay form, copy protect, date/time and page
// stamps, the device's header/footer settings and numbering. What other dialogs use of it.
#pragma once

#include <windows.h>
#include "page_context.h"
#include "tq_export.h"

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// An item of a combo whose items point at 145-byte option entries (an entry and the flag byte
// that says the device named it): background, the entry's icon when it is unavailable and its
// text ("*name" for a name the device gave); the focus rectangle.
BOOL DrawStampListItem(HWND window, const DRAWITEMSTRUCT *item);
