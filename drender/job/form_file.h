// Overlay form files in the renderer: a handed-over file checked before it is written, and the
// recorded page written into the file as the form's body.
#pragma once

#include <windows.h>
#include "form_header.h"
#include "job/page_records.h"
#include "device/pdev.h"

// A handle handed over for form recording: a disk file whose valid form header is already in
// place and whose position lies behind it. The position is left where it was.
BOOL IsFormFileHandle(HANDLE h);

// The recorded page's bytes written into the device state's form file at its position; the
// handle is closed in every case and forgotten. 1/0 (no handle, a failed read or write).
DWORD WriteFormFileBody(PDEV* pdev, const PageRecord* pFirstPage);

// The file's body (from its header size to its end) into the buffer, from offset 0 on. 1/0.
DWORD LoadFormFileBody(LPCWSTR pszPath, WORD headerSize, CaptureBuffer* pBuffer);

// The driver name of a printer (260 characters); an empty text when it cannot be opened. 1/0.
DWORD GetDriverNameOfPrinter(LPCWSTR printerName, LPWSTR pszDriver);
// "Software\<vendor>\<driver>\<printer>" (520 characters) for a printer text: the driver
// of the printer opened under the whole text, the printer without leading backslashes.
void BuildUserKeyPath(LPCWSTR printerText, LPWSTR pszPath);

// The job's chosen form (nFormListPos) from the job owner's form list into the buffer. 1/0.
DWORD LoadOverlayForm(PDEV* pdev, CaptureBuffer* pBuffer);
// The chosen form defined as the stream "O<nFormListPos>" after the job head, and the overlay
// marked defined. 1/0 (no form, nothing defined: the job prints without it).
DWORD DefineOverlayForm(PDEV* pdev, BYTE* pScratch);
// Whether the sheet side about to be printed carries the overlay.
BOOL IsOverlayPage(PDEV* pdev);
// The overlay stream run on the current page with its own graphics state.
void EmitOverlay(PDEV* pdev);
