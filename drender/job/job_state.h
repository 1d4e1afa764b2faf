// The job-level state of a device state: the job's opening and closing bytes, the one sink
// every byte of the stream passes through, the per-page settings snapshot, the graphics-state
// reset between pages, and the carry-over to a new device state.
#pragma once

#include <windows.h>
#include "device/pdev.h"

// The one sink of the job stream: into the page being recorded while pages are captured,
// else to the output buffer. 1 when stored, 0 when the write failed.
DWORD WriteJobData(PDEV* pdev, const BYTE* pb, DWORD cb);

// Points pdev->sink at WriteJobData for this device state (at enable, and again after a
// failure has been reported, so that a new document starts clean).
void InitJobSink(PDEV* pdev);

// The first-page work: capture decision, PJL job header, stream header, BeginSession and
// OpenDataSource (the header once per job). FALSE (ERROR_INVALID_PARAMETER, the job's output
// discarded) when the header cannot carry a value the user gave.
BOOL StartJobOutput(PDEV* pdev);
// The last-page and trailer work at the end of the document.
void EndJobOutput(PDEV* pdev);

// Every cached printer state unknown again (after each page and wherever a stream ends).
void ResetGraphicsStateCache(PDEV* pdev);
void RemoveDownloadedFonts(PDEV* pdev);

// Copies the page-dependent settings out of the working OEMDEV, and back into an OEMDEV.
void CapturePageSettings(PDEV* pdev, PageSettings* pOut);
void ApplyPageSettings(OEMDEV* pOem, const PageSettings* pSettings);

// The copies each printer page carries: one when the job is collated, else the job's copies
// (the PJL header's copy-count override, when set, wins at EndPage).
WORD JobCopies(const OEMDEV& oem);

// TRUE when the page's two-sided binding is on the long edge.
BOOL IsPageDuplexLongEdge(INT orientation, const PageSettings* pSettings);
// The side step of a recorded page.
void AdvanceSideCount(PDEV* pdev);
// Ends the open printer page of a sheet: the tab image when both tab flags are set, then
// EndPage with the copies.
void EndSheet(PDEV* pdev, WORD copies);

// The last-sent page records (tray, media, duplex, orientation) and the sheet's page count
// forgotten: the next page sends them again, as at the start of a job.
void ResetSheetState(PDEV* pdev);

// TRUE when page b must start a new sheet after page a (output paper, media, tray, duplex,
// binding edge), and when the sheet layout itself changes (N-up, page order, booklet order).
BOOL SheetSettingsDiffer(const OEMDEV* a, const OEMDEV* b);
BOOL SheetLayoutDiffers(const OEMDEV* a, const OEMDEV* b);

// Moves the running job from the old device state to the new one (DrvResetPDEV).
void CarryJobState(PDEV* pOld, PDEV* pNew);
