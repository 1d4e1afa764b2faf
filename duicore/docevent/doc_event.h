// The document events of the printer-interface library: the DEVMODE check before a device
// context is made or reset, and the job steps run on the application's device context, talking
// to the renderer only through private escapes.
#pragma once

#include <windows.h>
#include <winddiui.h>
#include "devmode.h"
#include "form_header.h"

// Runs the steps of one event (DOCUMENTEVENT_* code) on hdc: 1, or -1 when the watermark
// bracket of ENDPAGE failed. pvIn is the event's input as DrvDocumentEvent received it.
int DocEventDispatch(HANDLE hPrinter, HDC hdc, int event, PVOID pvIn);

// Cancels spool job jobId of the printer through a handle of its own. FALSE with the error when
// the printer cannot be read or opened, or the job cannot be cancelled.
BOOL CancelSpoolJob(HANDLE hPrinter, DWORD jobId);

// The overlay form file of a form-recording job (form_creation.cpp). At STARTDOCPOST: the file
// the user names is created, headed and registered in the user's form list, and kept for hdc.
// At STARTPAGE: that file is opened behind its header and handed to the renderer (once).
void CreateOverlayFormFile(HANDLE hPrinter, HDC hdc, const OEMDEV* oemdev);
void HandOverOverlayFormFile(HDC hdc, const BYTE* jobBlock);
// Forgets the file kept for a device context that goes away.
void ForgetOverlayFormFile(HDC hdc);

// The version-2 header of a form file made by a job with these settings, named formName (may
// be empty): the ANSI name when the code page holds it, else the UTF-16 name.
void BuildOvlFormHeader(OvlFormHeader* header, LPCWSTR formName, const OEMDEV* oemdev);
