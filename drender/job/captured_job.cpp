// Recording of a captured job (its head, pages and tail filed into the job store) and its
// replay in final order at the end of the job.
#include "job/page_records.h"

#include <string.h>
#include "job/form_file.h"
#include "job/job_state.h"
#include "job/per_page.h"
#include "device/renderer_model.h"
#include "job/sheet_assembly.h"
#include "job/sheet_layout.h"

namespace {

// Which recorded pages the driver's cover sheet takes: the first front pages and the back
// pages from firstBack on.
struct CoverCounts
{
    DWORD frontPages;
    INT32 backMode;
    DWORD firstBack;
};

// A recording that cannot be kept or sent stops the job's output with its cause, so that the
// end of the document reports the failure instead of a job with pages missing.
void FailCapturedJob(PDEV* pdev, DWORD error)
{
    OutputBuffer& out = pdev->out;
    if (out.dwStatus & OUT_STOPPED)
        return;
    out.dwError = error ? error : ERROR_NOT_ENOUGH_MEMORY;
    out.dwStatus |= OUT_STOPPED;
}

BOOL AppendRecord(PageRecord** ppArray, DWORD* pcCount, const PageRecord* pRecord, CaptureBuffer* pTarget)
{
    PageRecord* pNew = AppendPageRecord(*ppArray, *pcCount, pRecord, pTarget);
    if (!pNew)
        return FALSE;
    *ppArray = pNew;
    (*pcCount)++;
    return TRUE;
}

// Cover pages are only taken out of the page runs where the cover sheet is assembled: in the
// driver's booklet. Elsewhere every page stays in the runs, so none is lost.
CoverCounts CountCoverPages(PDEV* pdev, DWORD cPages)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    CoverCounts c = {0, 0, cPages};
    if (!IsDriverBooklet(pdev))
        return c;
    if (IsDriverFrontCover(pdev)) {
        if (oem.nFrontCoverMode == 2)
            c.frontPages = cPages < 1 ? cPages : 1;
        else if (oem.nFrontCoverMode == 3)
            c.frontPages = cPages < 2 ? cPages : 2;
    }
    if (IsDriverBackCover(pdev)) {
        c.backMode = oem.nBackCoverMode;
        if (c.backMode == 3 && cPages == c.frontPages + 1)
            c.backMode = 2;
    }
    DWORD taken = c.backMode == 2 ? 1 : c.backMode == 3 ? 2 : 0;
    if (taken)
        c.firstBack = cPages >= c.frontPages + taken ? cPages - taken : c.frontPages;
    return c;
}

DWORD ReplayPages(PDEV* pdev, BYTE* pScratch)
{
    JobPageState& job = pdev->job;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    DWORD cPages = job.cPageRecords;
    CoverCounts c = CountCoverPages(pdev, cPages);
    WORD copies = JobCopies(oem);

    ResetSheetState(pdev);
    ApplyRecordedPageSettings(pdev, &job.pPageRecords[0].settings);
    PageSettings cover;
    memset(&cover, 0, sizeof cover);
    if (IsDriverBooklet(pdev) && (IsDriverFrontCover(pdev) || IsDriverBackCover(pdev)) &&
        !PrintBookletCovers(pdev, pScratch, copies, cPages, c.backMode, c.frontPages, c.firstBack, &cover))
        return 0;
    return PrintPageRuns(pdev, pScratch, copies, cPages, c.frontPages, c.firstBack, &cover);
}

}  // namespace

void AppendJobItem(PDEV* pdev, INT32 nKind)
{
    JobPageState& job = pdev->job;
    if (!job.pPageBuffer || !job.pJobStore)
        return;
    PageRecord rec;
    InitPageRecord(&rec, nKind, job.pPageBuffer, NULL);
    SetLastError(NO_ERROR);
    if (!AppendRecord(&job.pJobItems, &job.cJobItems, &rec, job.pJobStore)) {
        FailCapturedJob(pdev, GetLastError());
        return;
    }
    if (nKind == JOB_ITEM_HEAD)
        job.bHeadItemPresent = 1;
    ResetCaptureBuffer(job.pPageBuffer, TRUE);
}

void AppendToLastPage(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    CaptureBuffer* pPage = job.pPageBuffer;
    CaptureBuffer* pStore = job.pJobStore;
    if (!pPage || !pStore || pPage->cbSize == 0 || job.cPageRecords == 0)
        return;
    DWORD cb = pPage->cbSize;
    SetLastError(NO_ERROR);
    if (!CaptureCopy(pPage, 0, pStore, pStore->cbSize, cb)) {
        FailCapturedJob(pdev, GetLastError());
        return;
    }
    job.pPageRecords[job.cPageRecords - 1].cbLength += cb;
    ResetCaptureBuffer(pPage, TRUE);
}

void EndCapturedPage(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    // The page's own fonts are removed inside its recording: every page downloads its own.
    if (job.dwFontsPerPage)
        RemoveDownloadedFonts(pdev);

    if (oem.bStopBlankPaper && !pdev->gsCache.dwPageContentMarks) {
        ResetCaptureBuffer(job.pPageBuffer, TRUE);   // a blank page is skipped on request
        return;
    }
    if (!IsNupOrDriverBooklet(pdev) || job.wSheetPageCount % NupCellsPerSheet(pdev) == 0) {
        AdvanceSideCount(pdev);
        job.dwPageOpen = 0;
        job.dwSettingsChanged = 0;
    }
    if (!job.pJobStore || !job.pPageBuffer) {
        FailCapturedJob(pdev, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    // A form is one page: later pages of a form being created are not part of it.
    if (!(oem.bCreateForm && job.cPageRecords)) {
        // A page without drawing is filed too (without bytes): it still takes its place.
        PageRecord rec;
        InitPageRecord(&rec, (INT32)job.cPageRecords + 1, job.pPageBuffer, &job.currentPage);
        SetLastError(NO_ERROR);
        if (!AppendRecord(&job.pPageRecords, &job.cPageRecords, &rec, job.pJobStore))
            FailCapturedJob(pdev, GetLastError());
    }
    ResetCaptureBuffer(job.pPageBuffer, TRUE);
}

void ReplayCapturedJob(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    job.dwCapturing = 0;
    BYTE* pScratch = (BYTE*)GlobalAlloc(GPTR, CAPTURE_BLOCK_SIZE);
    if (!pScratch) {
        FailCapturedJob(pdev, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    SetLastError(NO_ERROR);
    DWORD ok = 1;
    if (job.bHeadItemPresent && job.cJobItems)
        ok = ReplayPageRecord(pdev, &job.pJobItems[0], pScratch, NULL);
    // The overlay form is defined once, right behind the head; without it the job prints plain.
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    if (ok && oem.bOverlay == 1 && oem.nFormListPos != -1 && oem.bCreateForm != 1)
        DefineOverlayForm(pdev, pScratch);
    if (ok && job.cPageRecords)
        ok = ReplayPages(pdev, pScratch);
    DWORD tail = job.bHeadItemPresent ? 1 : 0;
    if (ok && tail < job.cJobItems)
        ok = ReplayPageRecord(pdev, &job.pJobItems[tail], pScratch, NULL);
    if (ok && job.cPageRecords)
        ApplyRecordedPageSettings(pdev, &job.pPageRecords[0].settings);
    if (!ok)
        FailCapturedJob(pdev, GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
    GlobalFree((HGLOBAL)pScratch);
}

void FreeCapturedJob(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    // A tab image left recording holds the page buffer aside.
    AbandonTabRecording(pdev);
    if (job.pJobItems)
        GlobalFree((HGLOBAL)job.pJobItems);
    if (job.pPageRecords)
        GlobalFree((HGLOBAL)job.pPageRecords);
    job.pJobItems = NULL;
    job.cJobItems = 0;
    job.pPageRecords = NULL;
    job.cPageRecords = 0;
    job.bHeadItemPresent = 0;
    FreeCaptureBuffer(job.pPageBuffer);
    FreeCaptureBuffer(job.pJobStore);
    job.pPageBuffer = NULL;
    job.pJobStore = NULL;
}
