// The document and page hooks: where the job starts and ends in the output, and the fixed
// sequences that begin and end a printer page.
#include "hooks/document_hooks.h"

#include <string.h>
#include "hooks/hooks.h"
#include "job/job_state.h"
#include "device/output_sink.h"
#include "job/page_begin.h"
#include "job/page_records.h"
#include "device/pdev_graphics.h"
#include "device/renderer_model.h"
#include "job/sheet_layout.h"
#include "pclxl/xl_clip.h"

using namespace hookutil;

// Opens and closes pages in the output and follows the job from DrvStartDoc to DrvEndDoc. Without
// banding, DrvStartPage begins the page and DrvSendPage ends and flushes it; with banding both
// return early and DrvNextBand runs the same two sequences. The flags in out.dwStatus link the
// hooks: OUT_JOB_STARTED makes DrvEndDoc close the job, and OUT_PAGE_BEGUN tells DrvResetPDEV that
// a page is still open.
#define ROP3_SOURCE_COPY 0xCC

namespace {

// An engine bitmap surface draws into the band: it starts white.
void EraseBand(PDEV* pdev, SURFOBJ* pso)
{
    if (pdev->device.dwSurfaceKind != 1 || !pso)
        return;
    EngEraseSurface(pso, &pdev->band.rclBand, 0xFFFFFFFF);
}

void FirstBand(PDEV* pdev, SURFOBJ* pso)
{
    BandState& band = pdev->band;
    band.iCurrent = 0;
    band.ptlCurrent.x = band.aBands[0].x;
    band.ptlCurrent.y = band.aBands[0].y;
    EraseBand(pdev, pso);
}

}  // namespace

// A page takes one of three ways: recorded while capturing, placed as a cell of a shared sheet, or
// begun as a sheet of its own. Clip, fill mode and raster operation are then set alike for all
// three.
void BeginPageSequence(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    pdev->gsCache.dwPageContentMarks = 0;
    FillPageClip(pdev, &pdev->pageClip);

    if (job.dwCapturing) {
        // The page is recorded without its BeginPage: the replay places it on its sheet.
        ResetGraphicsStateCache(&pdev->gsCache);
        CapturePageSettings(pdev, &job.currentPage);
        job.page.bCurrentDuplex = job.currentPage.nDuplex;
        if (IsNupOrDriverBooklet(pdev))
            job.wSheetPageCount++;
    } else {
        if (IsNupOrDriverBooklet(pdev)) {
            // The count is that of the cells placed before this page. With 4 cells to a sheet,
            // counts 0, 4 and 8 open a new sheet, while 1, 2 and 3 only place a further cell.
            if (job.wSheetPageCount % NupCellsPerSheet(pdev) == 0) {
                CapturePageSettings(pdev, &job.currentPage);
                XlBeginPage(pdev, &job.currentPage);
            }
            PlaceNupCell(pdev, job.wSheetPageCount);
            job.wSheetPageCount++;
        } else {
            XlBeginPageCurrent(pdev);
            SetPageTransform(pdev, job.wSheetPageCount);
        }
        // Cleared once the page has begun, so that settings given for it, such as a tab mark, do
        // not pass to the next page.
        memset(&job.currentPage, 0, sizeof job.currentPage);
    }

    pdev->dwPageDrawn = 0;

    XlGraphics gfx;
    PdevGraphics(pdev, &gfx);
    XlClipToPage(&gfx);
    XlSetClipMode(&gfx, 0);
    XlSetFillMode(&gfx, 0);
    XlSetRop(&gfx, 0, ROP3_SOURCE_COPY);

    pdev->out.dwStatus |= OUT_PAGE_BEGUN;
}

void EndPageSequence(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;

    bool endSheet = true;
    if (job.dwCapturing) {
        EndCapturedPage(pdev);
        // A recorded page has no open sheet yet, so there is none to end.
        endSheet = false;
    } else if (IsNupOrDriverBooklet(pdev)) {
        if (IsDriverBooklet(pdev) ? oem.bBookletBorder : oem.bNupBorder_ui)
            DrawCellBorder(pdev);
        // BeginPageSequence has already counted this page: with 4 cells the sheet ends at count 4,
        // and at count 3 it stays open for one more cell.
        endSheet = job.wSheetPageCount % NupCellsPerSheet(pdev) == 0;
    }
    if (endSheet) {
        EndSheet(pdev, JobCopies(oem));
        EndPagePlacement(pdev);
    }

    ResetGraphicsStateCache(pdev);

    pdev->out.dwStatus &= ~OUT_PAGE_BEGUN;
    pdev->out.dwStatus |= OUT_PAGE_ENDED;
}

namespace drvhook {

BOOL APIENTRY DrvStartDoc(SURFOBJ *pso, LPWSTR pwszDocName, DWORD dwJobId)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    if (pwszDocName)
        lstrcpynW(pdev->szDocName, pwszDocName, PDEV_NAME_CHARS);
    if (dwJobId)
        pdev->job.dwKeptJobId = dwJobId;
    // Takes a zero too, whereas the kept id above holds its earlier value when no id is given.
    pdev->dwJobId = dwJobId;
    pdev->job.dwFormWritten = 0;
    pdev->job.dwFormError = 0;
    return TRUE;
}

BOOL APIENTRY DrvStartPage(SURFOBJ *pso)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    // Counted before the banding exit, because DrvNextBand also recognises the job's first page by
    // the value 1.
    pdev->dwPagesStarted++;
    if (pdev->band.fBanding)
        return TRUE;
    if (pdev->dwPagesStarted == 1) {
        if (!StartJobOutput(pdev))
            return FALSE;
        // Set only after a successful start, so that DrvEndDoc does not end a job that never
        // began.
        pdev->out.dwStatus |= OUT_JOB_STARTED;
    }
    BeginPageSequence(pdev);
    FirstBand(pdev, pso);
    return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ *pso)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    if (pdev->band.fBanding)
        return TRUE;
    if (pdev->device.dwSurfaceKind == 1) {
        BandState &band = pdev->band;
        if (band.iCurrent >= 0 && band.iCurrent < band.cBands && (band.aBands[band.iCurrent].fActive & 1))
            band.pvBandBits = (BYTE *)pso->pvBits;
        EraseBand(pdev, pso);
    }
    // The page is ended before the flush, so that its closing data leaves with it.
    EndPageSequence(pdev);
    FlushOutputBuffer(pdev);
    // The page is out; the application learns of a failed output here, not only at EndDoc.
    return CheckOutput(pdev);
}

BOOL APIENTRY DrvEndDoc(SURFOBJ *pso, FLONG fl)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    // Marked before the job is ended and flushed, so that both already run with the output
    // stopped.
    if (fl & ED_ABORTDOC)
        pdev->out.dwStatus |= OUT_STOPPED;
    pdev->job.dwKeptJobId = 0;
    pdev->job.bJobHeaderWritten = 0;
    if (pdev->out.dwStatus & OUT_JOB_STARTED) {
        EndJobOutput(pdev);
        pdev->out.dwStatus &= ~OUT_JOB_STARTED;
    }
    // The form file of a job that ends without its body (aborted, or no page recorded) is given
    // back, so that the configuration library can remove it.
    if (pdev->job.hFormFile != INVALID_HANDLE_VALUE && pdev->job.hFormFile != NULL) {
        CloseHandle(pdev->job.hFormFile);
        pdev->job.hFormFile = INVALID_HANDLE_VALUE;
    }
    FlushOutputBuffer(pdev);
    BOOL ok = (fl & ED_ABORTDOC) ? TRUE : CheckOutput(pdev);
    // A form failure decides the answer only when the output itself succeeded and the job was not
    // aborted; otherwise the earlier outcome stands.
    if (ok && !(fl & ED_ABORTDOC) && pdev->job.dwFormError) {
        SetLastError(pdev->job.dwFormError);
        ok = FALSE;
    }
    // Kept across the cleanup below, whose calls may change the last error the caller is to see.
    DWORD error = GetLastError();

    // The same device state can carry another document, whose first page must count as 1 again to
    // start the job output.
    pdev->dwPagesStarted = 0;
    pdev->out.dwStatus = 0;
    pdev->out.dwError = 0;
    pdev->job.wSheetPageCount = 0;
    EndPagePlacement(pdev);
    InitJobSink(pdev);
    SetLastError(error);
    return ok;
}

}  // namespace drvhook
