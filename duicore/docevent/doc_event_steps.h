// The steps the document events run on the application's device context (DocEventDispatch).
// Every step takes the printer handle and the event's device context, reads the job block afresh
// and talks to the renderer only through private escapes. The job identifier stays with the job
// start that made it: documents of other printers start on other threads at the same time.
#pragma once

#include <windows.h>
#include "auth_verify.h"
#include "devmode.h"

// Job start (STARTDOC), in the order the dispatcher runs them. The steps given `port` share the
// address found behind the printer's port.
// escape 0x30007 with a new identifier, kept in jobId (DRIVER_JOB_ID_BYTES; empty when none
// was made); always 1
int SendDriverJobId(HANDLE hPrinter, HDC hdc, LPSTR jobId);
int NotifyPrintStart(HANDLE hPrinter, LPCSTR jobId);    // the notify library's answer, 0 when missing
int SendJobDate(HANDLE hPrinter, HDC hdc);              // escape 0x30011; 1
int SendAuthCredentials(HANDLE hPrinter, HDC hdc);      // escape 0x2000F; 1
// 1 go on, 2 cancel the job, 5 no TQDRLAVU, -1 no job block
int AcquireAndAuthenticate(HANDLE hPrinter, HDC hdc, PortAddressMemo* port = NULL);
int SendPrintDataPassphrase(HANDLE hPrinter, HDC hdc, PortAddressMemo* port = NULL);  // ignored by the caller
LONG WriteJobOwnerValues(HANDLE hPrinter, HDC hdc, LPCSTR driverJobId);  // last registry result; ignored by the caller

// Inter-sheet lists and tab sheets.
int SendInterSheetList(HANDLE hPrinter, HDC hdc);       // 1
int TabSheetStep(HANDLE hPrinter, HDC hdc, int event);  // event: DOCUMENTEVENT_STARTPAGE, _ENDPAGE or _ENDDOC; 1

// The watermark on the printer page, between the ESC_WATERMARK_DRAWING brackets: 1 drawn, 0 failed.
BOOL DrawPrinterWatermark(HDC hdc, HMODULE module, const OEMDEV* oemdev, LONG pageWidth, LONG pageHeight);
