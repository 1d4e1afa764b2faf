// E-mail addresses of the job-end notification as the pages and dialogs accept them.
#pragma once

#include <windows.h>

// TRUE for an empty text (or none), or a text with exactly one at sign that is neither its first
// nor its last byte, and no quote or control character (the address is sent as a quoted PJL
// value). A double-byte character of the ANSI code page is stepped over whole, so its trail byte
// is never taken for an at sign.
BOOL IsValidEmailText(LPCSTR text);
// The same of a UTF-16 text, as the ANSI code page holds it (a character it lacks: FALSE).
#define EMAIL_TEXT_UNITS 129
BOOL IsValidEmailTextW(LPCWSTR text);
