// Sheets made from the recorded pages at the end of a captured job: runs of pages of one
// booklet state, plain and N-up sheets, and the driver's booklet in imposition order with its
// cover sheet. Every function answering 1/0 answers 0 when a page could not be sent; the
// replay then stops.
#pragma once

#include <windows.h>
#include "job/booklet_order.h"
#include "job/page_records.h"

// A page's settings in the working settings record, its page geometry computed again.
void ApplyRecordedPageSettings(PDEV* pdev, const PageSettings* pSettings);

// Pages first to end - 1 of the cPages recorded, in runs of one booklet state. pCover: the
// settings of the cover sheet's first imposed side (zeros without a cover sheet).
DWORD PrintPageRuns(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, DWORD first, DWORD end,
                    const PageSettings* pCover);
// Pages first to end - 1 on plain or N-up sheets.
DWORD AssembleSheets(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD first, DWORD end);

// Pages first to end - 1 as a driver booklet: padded with blank pages to whole sheets, imposed
// and printed side by side.
DWORD PrintBookletRun(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, DWORD first, DWORD end,
                      const PageSettings* pCover);
// Prints imposed records two per side; fTurn turns every side by 180 degrees.
DWORD PrintBookletSheets(PDEV* pdev, BYTE* pScratch, WORD copies, const PageRecord* pRecords, DWORD count,
                         BOOL fTurn);
// The booklet's cover sheet from the first frontPages pages and the pages from firstBack on,
// on the cover tray; pCoverOut gets the settings of its first imposed side.
DWORD PrintBookletCovers(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, INT32 backMode, DWORD frontPages,
                         DWORD firstBack, PageSettings* pCoverOut);
