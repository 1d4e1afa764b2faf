// E-mail addresses of the job-end notification as the pages and dialogs accept them.
#pragma once

#include <windows.h>

// TRUE for an empty text (or none), or a text with exactly one at sign that is neither its first
// nor its last byte. A double-byte character of the ANSI code page is stepped over whole, so its
// trail byte is never taken for an at sign.
BOOL IsValidEmailText(LPCSTR text);
