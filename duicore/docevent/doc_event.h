// The document events of the printer-interface library: the DEVMODE check before a device
// context is made or reset, and the job steps run on the application's device context, talking
// to the renderer only through private escapes.
#pragma once

#include <windows.h>
#include <winddiui.h>
#include "devmode.h"
#include "form_header.h"

// Runs the steps of one event (DOCUMENTEVENT_* code) on hdc: 1, or -1 when the watermark
// bracket of ENDPAGE failed or a form could not take its name at ENDDOCPOST (the reason then the
// last error). pvIn is the event's input as DrvDocumentEvent received it.
int DocEventDispatch(HANDLE hPrinter, HDC hdc, int event, PVOID pvIn);

// Cancels spool job jobId of the printer through a handle of its own. FALSE with the error when
// the printer cannot be read or opened, or the job cannot be cancelled.
BOOL CancelSpoolJob(HANDLE hPrinter, DWORD jobId);

// The overlay form file of a form-recording job (form_creation.cpp). At STARTDOCPOST: a new file
// is made beside the file the user names, headed, and kept for hdc. At STARTPAGE: it is opened
// behind its header and handed to the renderer (once). At ENDDOCPOST: when the renderer wrote its
// body whole, it is flushed and replaces the file named (whole_file.h), which enters the user's
// form list; else it is removed and the form and the list stay as they were. A file that cannot
// be made or headed is told to the renderer (ESC_FORM_FILE_FAILED), whose job end then fails with
// the reason. A whole form that cannot replace the file named fails ENDDOCPOST instead:
// FinishOverlayFormFile returns why (ERROR_SUCCESS when there was no form or it took its name).
void CreateOverlayFormFile(HANDLE hPrinter, HDC hdc, const OEMDEV* oemdev);
void HandOverOverlayFormFile(HDC hdc, const BYTE* jobBlock);
DWORD FinishOverlayFormFile(HANDLE hPrinter, HDC hdc);
// Removes the new file of a device context that goes away (its job ended, aborted or not, and the
// renderer gave the file back at its end).
void ForgetOverlayFormFile(HDC hdc);

// The version-2 header of a form file made by a job with these settings, named formName (may
// be empty): the ANSI name when the code page holds it, else the UTF-16 name.
void BuildOvlFormHeader(OvlFormHeader* header, LPCWSTR formName, const OEMDEV* oemdev);
