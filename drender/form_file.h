// Overlay form files in the renderer: a handed-over file checked before it is written, and the
// recorded page written into the file as the form's body.
#pragma once

#include <windows.h>
#include "form_header.h"
#include "page_records.h"
#include "pdev.h"

// A handle handed over for form recording: a disk file whose valid form header is already in
// place and whose position lies behind it. The position is left where it was.
BOOL IsFormFileHandle(HANDLE h);

// The recorded page's bytes written into the device state's form file at its position; the
// handle is closed in every case and forgotten. 1/0 (no handle, a failed read or write).
DWORD WriteFormFileBody(PDEV* pdev, const PageRecord* pFirstPage);
