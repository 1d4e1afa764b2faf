// The job-level state of a device state: where the job's bytes go, its opening and closing
// bytes, the per-page settings snapshot and the graphics-state reset between pages.
#include "job/job_state.h"

#include <string.h>
#include "job/capture_buffer.h"
#include "job/form_file.h"
#include "model_info.h"
#include "job/page_records.h"
#include "device/paper_queries.h"
#include "device/output_sink.h"
#include "pclxl/pclxl_session.h"
#include "pjl/pjl_job_header.h"
#include "device/renderer_model.h"
#include "settings_queries.h"
#include "job/sheet_layout.h"
#include "text/tt_download.h"

namespace {

// The sink's way back into WriteJobData: InitJobSink hands over the device state as context, and
// each piece the sink sends is then recorded or output according to that state. On failure the
// output's own error is preferred as the cause.
BOOL SinkWrite(void* pvContext, const BYTE* pb, DWORD cb)
{
    PDEV* pdev = (PDEV*)pvContext;
    if (WriteJobData(pdev, pb, cb))
        return TRUE;
    SetLastError(pdev->out.dwError ? pdev->out.dwError : ERROR_WRITE_FAULT);
    return FALSE;
}

// Gives the live record, not a copy: the orientation that StartJobOutput and EndJobOutput store
// through it stays in the device state.
OEMDEV& WorkingSettings(PDEV* pdev) { return pdev->dmBlock.dm.oem; }

// Poster layouts (N-up 7 to 9) and the driver's booklet need every page before any is placed.
bool JobNeedsCapture(PDEV* pdev)
{
    // Skipping blank paper needs recording because whether a page is blank is known when it ends,
    // where EndCapturedPage drops it. A form's page is recorded because it goes to a file, and an
    // overlay job because its form is defined behind the recorded head.
    const OEMDEV& oem = WorkingSettings(pdev);
    return oem.bStopBlankPaper || IsDriverBooklet(pdev) || oem.bCreateForm ||
           (oem.bOverlay == 1 && oem.nFormListPos != -1) || (oem.bNup && oem.nNup >= 7 && oem.nNup <= 9);
}

}  // namespace

// The copy count requested at a sheet's end. Under collation that is 1, as repeating a sheet there
// would put its copies next to each other.
WORD JobCopies(const OEMDEV& oem) { return oem.bCollate ? 1 : oem.nCopies; }

// The state itself is the context, so bytes sent through a state's sink follow that state's own
// capture flag and buffers.
void InitJobSink(PDEV* pdev) { XlSinkInit(&pdev->sink, SinkWrite, pdev); }

DWORD WriteJobData(PDEV* pdev, const BYTE* pb, DWORD cb)
{
    CaptureBuffer* page = pdev->job.pPageBuffer;
    // While capturing, everything sent through the sink is appended to the page buffer, which
    // AppendJobItem and EndCapturedPage then file and empty. ReplayCapturedJob clears the flag
    // first, so the same call then leads to the output.
    if (pdev->job.dwCapturing && page) {
        // CaptureWrite answers 0 for no bytes, which would be taken for a failed write here.
        if (cb == 0)
            return 1;
        if (CaptureWrite(page, page->cbSize, pb, cb))
            return 1;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return WriteOutputBuffer(pdev, pb, cb);
}

void CapturePageSettings(PDEV* pdev, PageSettings* pOut)
{
    const OEMDEV& oem = WorkingSettings(pdev);
    // Fields that are not assigned below thus read as zero.
    memset(pOut, 0, sizeof *pOut);
    // The list must match ApplyPageSettings. A setting recorded here but not applied there would
    // print a replayed page with whatever value was in force before it.
    pOut->nPaperSize = oem.nPaperSize;
    pOut->cxPaper = oem.sizPaper.cx;
    pOut->cyPaper = oem.sizPaper.cy;
    pOut->nOutPaperSize = oem.nOutPaperSize;
    pOut->cxOutPaper = oem.sizOutPaper.cx;
    pOut->cyOutPaper = oem.sizOutPaper.cy;
    pOut->nMediaType = oem.nMediaType;
    pOut->nDefaultSource = oem.nDefaultSource;
    pOut->nOrientation = oem.nOrientation;
    pOut->nScale = oem.nScale;
    pOut->nBinding = oem.nBinding;
    pOut->bBinding = oem.bBinding;
    pOut->nBindingUp = oem.nBindingUp;
    pOut->nBindingDown = oem.nBindingDown;
    pOut->bNup = oem.bNup;
    pOut->nNup = oem.nNup;
    pOut->nDuplex = oem.nDuplex;
    pOut->bRotate180 = oem.bRotate180;
    pOut->nPageLayout = oem.nPageLayout;
    pOut->bPageBorder = oem.bPageBorder;
    pOut->bImgShift = oem.bImgShift;
    pOut->bWmk = oem.bWmk;
    pOut->wWmkListPos = oem.wWmkListPos;
    // The size is the target's, so both records must hold the watermark data in the same layout.
    memcpy(&pOut->WmkInfo, &oem.WmkInfo, sizeof pOut->WmkInfo);
    pOut->bHeadFooter = oem.bHeadFooter;
    pOut->bNumbering = oem.bNumbering;
    pOut->nNumberingType = oem.nNumberingType;
    pOut->nNumberingDensity = oem.nNumberingDensity;
    pOut->nNumberingColor = oem.nNumberingColor;
    pOut->nNumberingMode = oem.nNumberingMode;
    pOut->nNumberingStartNum = oem.nNumberingStartNum;
    pOut->bDateStamp = oem.bDateStamp;
    pOut->nDateStampType = oem.nDateStampType;
    pOut->nDateStampMode = oem.nDateStampMode;
    pOut->bPageStamp = oem.bPageStamp;
    pOut->nPageStampMode = oem.nPageStampMode;
    pOut->nPageStampStartPage = oem.nPageStampStartPage;
    pOut->nPageStampStartNum = oem.nPageStampStartNum;
    // This is job state rather than a setting, and ApplyPageSettings does not write it back.
    pOut->bJobHeaderWritten = pdev->job.bJobHeaderWritten;
    pOut->bTabMark = 0xFF;
}

// Overwrites just the settings a snapshot holds. Copies, collation, overlay and the other job-wide
// values in the target stay as they are, which lets the replay switch from page to page on one
// record.
void ApplyPageSettings(OEMDEV* pOem, const PageSettings* p)
{
    OEMDEV& oem = *pOem;
    oem.nPaperSize = p->nPaperSize;
    oem.sizPaper.cx = p->cxPaper;
    oem.sizPaper.cy = p->cyPaper;
    oem.nOutPaperSize = p->nOutPaperSize;
    oem.sizOutPaper.cx = p->cxOutPaper;
    oem.sizOutPaper.cy = p->cyOutPaper;
    oem.nMediaType = p->nMediaType;
    oem.nDefaultSource = p->nDefaultSource;
    oem.nOrientation = p->nOrientation;
    oem.nScale = p->nScale;
    oem.nBinding = p->nBinding;
    oem.bBinding = p->bBinding;
    oem.nBindingUp = p->nBindingUp;
    oem.nBindingDown = p->nBindingDown;
    oem.bNup = p->bNup;
    oem.nNup = p->nNup;
    oem.nDuplex = p->nDuplex;
    oem.bRotate180 = p->bRotate180;
    oem.nPageLayout = p->nPageLayout;
    oem.bPageBorder = p->bPageBorder;
    oem.bImgShift = p->bImgShift;
    oem.bWmk = p->bWmk;
    oem.wWmkListPos = p->wWmkListPos;
    memcpy(&oem.WmkInfo, &p->WmkInfo, sizeof oem.WmkInfo);
    oem.bHeadFooter = p->bHeadFooter;
    oem.bNumbering = p->bNumbering;
    oem.nNumberingType = p->nNumberingType;
    oem.nNumberingDensity = p->nNumberingDensity;
    oem.nNumberingColor = p->nNumberingColor;
    oem.nNumberingMode = p->nNumberingMode;
    oem.nNumberingStartNum = p->nNumberingStartNum;
    oem.bDateStamp = p->bDateStamp;
    oem.nDateStampType = p->nDateStampType;
    oem.nDateStampMode = p->nDateStampMode;
    oem.bPageStamp = p->bPageStamp;
    oem.nPageStampMode = p->nPageStampMode;
    oem.nPageStampStartPage = p->nPageStampStartPage;
    oem.nPageStampStartNum = p->nPageStampStartNum;
}

BOOL IsPageDuplexLongEdge(INT orientation, const PageSettings* pSettings)
{
    // A zeroed record with only the page's settings, as the binding rule reads nothing else.
    OEMDEV* pOem = (OEMDEV*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(OEMDEV));
    if (!pOem)
        return FALSE;
    ApplyPageSettings(pOem, pSettings);
    // The rule gets the page's snapshot through the temporary record, so the job's live settings
    // are neither read nor disturbed. A failed allocation above answers FALSE, the same as a
    // short-edge result.
    BOOL longEdge = IsDuplexLongEdge(g_pModelInfo, orientation, pOem);
    HeapFree(GetProcessHeap(), 0, pOem);
    return longEdge;
}

BOOL StartJobOutput(PDEV* pdev)
{
    OEMDEV& oem = WorkingSettings(pdev);
    JobPageState& job = pdev->job;

    if (IsNupOrDriverBooklet(pdev)) {
        // The sheet's orientation replaces the page's in the live settings before the geometry is
        // computed from it; the other order would lay out the sheet with the page's orientation.
        oem.nOrientation = (BYTE)NupSheetOrientation(pdev, oem.nOrientation);
        ComputePageGeometry(&pdev->geometry[0], NULL, &pdev->dmBlock, oem.nOrientation);
        pdev->geometry[1] = pdev->geometry[0];
        pdev->geometry[2] = pdev->geometry[0];
    }

    if (JobNeedsCapture(pdev)) {
        job.dwCapturing = 1;
        // Replay may print pages in another order than they were recorded, so a page cannot rely
        // on fonts downloaded by an earlier one. EndCapturedPage removes them inside each
        // recording.
        job.dwFontsPerPage = 1;
    }
    // Tested apart from the block above because the flag may already be set, for example carried
    // over from the previous state by CarryJobState.
    if (job.dwCapturing) {
        DWORD id = pdev->dwJobId ? pdev->dwJobId : job.dwKeptJobId;
        // Created only when missing, as buffers carried over already hold recorded bytes. The page
        // buffer is refilled for each page, while the store collects the head, all filed pages and
        // the tail.
        if (!job.pPageBuffer)
            job.pPageBuffer = CreateCaptureBuffer(id, CAPTURE_MEMORY);
        if (!job.pJobStore)
            job.pJobStore = CreateCaptureBuffer(id, CAPTURE_FILE);
    }
    // Recorded pages are only printed by the replay at the end of the job; without buffers to
    // record into, the pages go straight out instead of being lost.
    if (job.dwCapturing && (!job.pPageBuffer || !job.pJobStore)) {
        job.dwCapturing = 0;
        job.dwFontsPerPage = 0;
    }

    job.page.sOriginX = 0;
    job.page.sOriginY = 0;
    if (!pdev->pFontCache)
        AllocFontCache(pdev);

    if (!job.bJobHeaderWritten) {
        job.wCopyOverride = 0;
        if (!WritePjlJobHeader(pdev)) {
            // A password the job cannot carry would print the job without it, under the user's
            // name: nothing of the job goes out, and the page fails.
            job.dwDiscardOutput = 1;
            // Header bytes already waiting in the output buffer are dropped, or a later flush
            // would still send them.
            pdev->out.cbFill = 0;
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const ModelInfo* model = g_pModelInfo;
        XlWriteStreamHeader(&pdev->sink, model ? model->PdlVersionMajor : 0, model ? model->PdlVersionMinor : 0);
        XlBeginSession(&pdev->sink, (DWORD)pdev->device.nResoH, (DWORD)pdev->device.nResoV);
        XlOpenDataSource(&pdev->sink);
        // Filed after the data source is opened, so that the head record holds the job header,
        // stream header and session start. Filing also empties the page buffer, so the first
        // page's recording starts without them.
        if (job.dwCapturing && job.pJobStore)
            AppendJobItem(pdev, JOB_ITEM_HEAD);
        job.bJobHeaderWritten = 1;
    }
    return TRUE;
}

void EndSheet(PDEV* pdev, WORD copies)
{
    JobPageState& job = pdev->job;
    if (job.dwTabImageWanted && job.dwTabImageReady) {
        // The order counts: the fonts are removed before the tab stream runs, and both happen
        // while the page is still open.
        RemoveDownloadedFonts(pdev);
        XlExecStream(&pdev->sink, "TABPROC");
    }
    // The settings flag is passed on here, so EndJobOutput clears it only after this call.
    XlEndPage(&pdev->sink, &job.page, copies, job.wCopyOverride, job.dwSettingsChanged != 0);
    job.dwPageOpen = 0;
}

void EndJobOutput(PDEV* pdev)
{
    OEMDEV& oem = WorkingSettings(pdev);
    JobPageState& job = pdev->job;

    // Read before anything is closed: it tells whether the job ends with a page that was drawn but
    // never finished.
    bool noPageEnded = !(pdev->out.dwStatus & OUT_PAGE_ENDED);
    if (job.dwCapturing) {
        // Bytes after the last page end belong to no page; a page that was never ended keeps
        // its drawing, as it does when pages go straight out.
        if (noPageEnded)
            EndCapturedPage(pdev);
        else
            ResetCaptureBuffer(job.pPageBuffer, TRUE);
    } else {
        // With 4 cells a sheet, 6 pages leave 6 % 4 = 2 cells used and the sheet must still be
        // ended; after 8 pages the remainder is 0 and it already was.
        bool partlyFilledSheet = IsNupOrDriverBooklet(pdev) && job.wSheetPageCount % NupCellsPerSheet(pdev) != 0;
        if (partlyFilledSheet || noPageEnded)
            EndSheet(pdev, JobCopies(oem));
        job.dwSettingsChanged = 0;
    }

    FreeFontCache(pdev);

    // Closes in the reverse order of StartJobOutput: data source, session, job trailer. While
    // capturing, these bytes gather in the page buffer emptied above and become the tail item,
    // which is why leftover page bytes had to go first.
    XlCloseDataSource(&pdev->sink);
    XlEndSession(&pdev->sink);
    WritePjlJobTrailer(pdev);

    // EndCapturedPage advanced the side count while recording. The replay counts the printed sides
    // anew, so it must start from zero.
    job.page.dwSideCount = 0;
    job.page.dwSheetSides = 0;
    job.dwPageOpen = 0;
    job.dwSettingsChanged = 0;

    if (job.dwCapturing && job.pJobStore) {
        AppendJobItem(pdev, JOB_ITEM_TAIL);
        // A form-creation job's page goes into the form file instead of to the printer. A body
        // that could not be written fails the job's end: the configuration library then keeps
        // the old form.
        if (oem.bCreateForm) {
            const PageRecord* first = job.cPageRecords ? &job.pPageRecords[0] : NULL;
            // Noted before the call below, which forgets the handle. It separates a body that
            // failed to be written from a job that was given no form file.
            bool handed = job.hFormFile != INVALID_HANDLE_VALUE && job.hFormFile != NULL;
            if (WriteFormFileBody(pdev, first))
                job.dwFormWritten = 1;
            else if (handed && first && first->cbLength && !job.dwFormError)
                job.dwFormError = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        } else
            ReplayCapturedJob(pdev);
    }
    // Comes after the replay or the form's body, as both read the job store and the page records.
    // For a job sent straight out there is normally nothing to free.
    FreeCapturedJob(pdev);
    job.dwCapturing = 0;
    job.dwFontsPerPage = 0;

    ResetSheetState(pdev);
    oem.nOrientation = (BYTE)GetSheetOrientation(pdev, oem.nOrientation);
}

// ReplayPages calls this before the first recorded page and EndJobOutput at the end, so values
// left from recording or from this job do not carry into what follows. The side count is not
// touched; EndJobOutput clears it itself.
void ResetSheetState(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    job.wSheetPageCount = 0;
    job.page.wLastTraySent = 0;
    job.page.wLastMediaTypeSent = 0;
    job.page.bCurrentDuplex = 0;
    job.page.bLastDuplexSent = 0;
    job.wBeginPageOrientation = 0;
}

void ResetGraphicsStateCache(PDEV* pdev)
{
    // In this download mode fonts do not outlive a reset of the graphics state.
    if (WorkingSettings(pdev).nFontDownLoad == 2)
        RemoveDownloadedFonts(pdev);
    // The overload for the cache record, chosen by its argument type; this is not a recursive
    // call.
    ResetGraphicsStateCache(&pdev->gsCache);
    ResetCharAttrCache(&pdev->charAttrs, GetNupMode(&pdev->dmBlock) != 0);
    pdev->dwPageDrawn = 0;
}

void RemoveDownloadedFonts(PDEV* pdev) { RemoveCachedFonts(pdev); }

void AdvanceSideCount(PDEV* pdev)
{
    XlPageState& page = pdev->job.page;
    // The first two cases land on an even count, the front of a new sheet. With bCurrentDuplex 1,
    // 0 goes to 2 and 3 goes to 6; after changed settings, 2 goes to 4 and 3 also goes to 4.
    // Otherwise the count moves on by one side.
    DWORD odd = page.dwSideCount & 1;
    DWORD step;
    if (page.bCurrentDuplex == 1)
        step = odd ? 3 : 2;
    else if (pdev->job.dwSettingsChanged)
        step = odd ? 1 : 2;
    else
        step = 1;
    page.dwSideCount += step;
}

BOOL SheetSettingsDiffer(const OEMDEV* a, const OEMDEV* b)
{
    LPCSTR keyA = NULL, keyB = NULL;
    SHORT codeA = 0, codeB = 0;
    PaperExtentInfo infoA = {}, infoB = {};
    // Output papers are compared by their resolved code and size, so two different settings that
    // resolve to the same paper do not start a new sheet.
    GetOutPaperInfo(a, &keyA, &codeA, &infoA, NULL);
    GetOutPaperInfo(b, &keyB, &codeB, &infoB, NULL);
    if (codeA != codeB || infoA.nWidth != infoB.nWidth || infoA.nLength != infoB.nLength)
        return TRUE;
    // Not symmetric: a change to media type 256 starts no new sheet, a change away from it does.
    // The arguments must therefore come as old, then new, as CarryJobState passes them.
    if (a->nMediaType != b->nMediaType && b->nMediaType != 256)
        return TRUE;
    if (a->nDefaultSource != b->nDefaultSource || a->nDuplex != b->nDuplex)
        return TRUE;
    // Binding positions on the same edge pair start no new sheet: 0/2, 1/3, 4/6, 5/7.
    if (a->nBinding >= 8 || b->nBinding >= 8)
        return a->nBinding != b->nBinding;
    // Clearing the bit of value 2 turns 7 into 5 and 2 into 0. Values from 8 up were compared
    // exactly above, as 8 and 10 would otherwise count as the same.
    return (a->nBinding & ~2) != (b->nBinding & ~2);
}

BOOL SheetLayoutDiffers(const OEMDEV* a, const OEMDEV* b)
{
    // A cell count left in nNup while N-up is off counts as 0, so it makes no difference between
    // two plain pages.
    INT nupA = a->bNup ? a->nNup : 0, nupB = b->bNup ? b->nNup : 0;
    if (nupA != nupB)
        return TRUE;
    // Page orders of one class: 0 and 2, 1 and 3; an order of 4 and above shares its class with none.
    if (a->nPageLayout != b->nPageLayout &&
        (a->nPageLayout >= 4 || b->nPageLayout >= 4 || (a->nPageLayout & 1) != (b->nPageLayout & 1)))
        return TRUE;
    if (a->nBookletOrder != b->nBookletOrder) {
        // Orders 1 and 3 are one class, 2 and 4 the other: 1 to 3 continues the sheet, 1 to 2 does
        // not. An order outside 1 to 4, such as 0, differs from every other value.
        bool sameClass = a->nBookletOrder >= 1 && a->nBookletOrder <= 4 &&
                         (a->nBookletOrder & 1) == (b->nBookletOrder & 1) && b->nBookletOrder >= 1 && b->nBookletOrder <= 4;
        if (!sameClass)
            return TRUE;
    }
    return FALSE;
}

void CopyJobCredentials(const PDEV* pOld, PDEV* pNew)
{
    // The job's authentication and account-track values, kept when the owner was verified, and
    // those the job's start gave until its header carries them (with the device input controls).
    static const struct { WORD offset, size; } kRanges[] = {
        {5673, 1}, {5674, 162}, {5836, 81}, {5918, 2}, {5920, 8}, {5928, 1}, {5929, 73},
        {6002, 2}, {1072, 2}, {1074, 81}, {1155, 8}, {1163, 1}, {1164, 73}, {1238, 2},
    };
    WORD verified;
    // Copied bytewise, so the value's position inside the block need not be aligned for a WORD.
    memcpy(&verified, (const BYTE*)&pOld->dmBlock.priv.devOption + 964, sizeof verified);
    const bool fromJobStart = pOld->job.bCredentialsGiven != 0;
    // With neither source, the new record keeps the values it came with.
    if (!verified && !fromJobStart)
        return;
    // The table's offsets count bytes from the start of OEMDEV. Inserting or resizing a field
    // ahead of them would make these copies hit other fields, so the table must change with the
    // record.
    const BYTE* from = (const BYTE*)&pOld->dmBlock.dm.oem;
    BYTE* to = (BYTE*)&pNew->dmBlock.dm.oem;
    for (const auto& r : kRanges)
        memcpy(to + r.offset, from + r.offset, r.size);
    // A verified owner alone does not bring these along; they are copied only when the job's start
    // supplied the credentials.
    if (fromJobStart) {
        // The held job's ID and password come with the credentials the start gave.
        const OEMDEV& o = pOld->dmBlock.dm.oem;
        OEMDEV& n = pNew->dmBlock.dm.oem;
        memcpy(n.szSecretPrintID, o.szSecretPrintID, sizeof n.szSecretPrintID);
        memcpy(n.szSecretPrintPass, o.szSecretPrintPass, sizeof n.szSecretPrintPass);
        n.nSecretPrintPassLen = o.nSecretPrintPassLen;
        pNew->dmBlock.dm.oem.MiddleServerInput = pOld->dmBlock.dm.oem.MiddleServerInput;
    }
}

namespace {

// The settings a running job keeps from the old record while the new one changes only the
// page's paper, tray, orientation, binding, layout and watermark.
void MergeCarriedSettings(OEMDEV* pOut, const OEMDEV& oldOem, const OEMDEV& newOem)
{
    OEMDEV& o = *pOut;
    // The whole old record comes first and the page-level fields are laid over it. A field that is
    // not listed, such as the copy count or the header and footer switch, thus keeps its value for
    // the whole job.
    o = oldOem;
    o.nPaperSize = newOem.nPaperSize;
    o.sizPaper = newOem.sizPaper;
    o.nOutPaperSize = newOem.nOutPaperSize;
    o.sizOutPaper = newOem.sizOutPaper;
    o.nMediaType = newOem.nMediaType;
    o.nDefaultSource = newOem.nDefaultSource;
    o.nOrientation = newOem.nOrientation;
    o.nScale = newOem.nScale;
    o.nBinding = newOem.nBinding;
    o.bBinding = newOem.bBinding;
    o.bBindingSame = newOem.bBindingSame;
    o.byBindingUnit = newOem.byBindingUnit;
    o.nBindingUp = newOem.nBindingUp;
    o.nBindingDown = newOem.nBindingDown;
    o.nBindingUp_Inch = newOem.nBindingUp_Inch;
    o.nBindingDown_Inch = newOem.nBindingDown_Inch;
    o.nBindingMode = newOem.nBindingMode;
    o.bNup = newOem.bNup;
    o.nNup = newOem.nNup;
    o.nDuplex = newOem.nDuplex;
    o.bRotate180 = newOem.bRotate180;
    o.nPageLayout = newOem.nPageLayout;
    o.bPageBorder = newOem.bPageBorder;
    o.bImgShift = newOem.bImgShift;
    o.byImageShiftUnit = newOem.byImageShiftUnit;
    o.bWmk = newOem.bWmk;
    o.wWmkListPos = newOem.wWmkListPos;
    o.WmkInfo = newOem.WmkInfo;
}

// Pointers are copied as they are, so for a moment both states refer to the same buffers and
// records; CarryJobState must clear the old ones right afterwards. A new job field that has to
// survive a change of state needs a line here. dwSettingsChanged is absent because CarryJobState
// works it out from the two settings records.
void CarryJobFields(const JobPageState& from, JobPageState& to)
{
    to.wSheetPageCount = from.wSheetPageCount;
    to.dwPageOpen = from.dwPageOpen;
    memcpy(to.aCellOrigins, from.aCellOrigins, sizeof to.aCellOrigins);
    to.nCellWidth = from.nCellWidth;
    to.nCellHeight = from.nCellHeight;
    to.nScaleX = from.nScaleX;
    to.nScaleY = from.nScaleY;
    to.nScaledPageWidth = from.nScaledPageWidth;
    to.nScaledPageLength = from.nScaledPageLength;
    to.nCentreX = from.nCentreX;
    to.nCentreY = from.nCentreY;
    to.pCellOrder = from.pCellOrder;
    to.dwCapturing = from.dwCapturing;
    to.dwFontsPerPage = from.dwFontsPerPage;
    to.pPageBuffer = from.pPageBuffer;
    to.pJobStore = from.pJobStore;
    to.pJobItems = from.pJobItems;
    to.cJobItems = from.cJobItems;
    to.pPageRecords = from.pPageRecords;
    to.cPageRecords = from.cPageRecords;
    // Carries the side count too, so sides go on being counted across the change of state.
    to.page = from.page;
    to.bSheetOrientation = from.bSheetOrientation;
    to.bSheetRotate180 = from.bSheetRotate180;
    to.bSheetBinding = from.bSheetBinding;
    to.bSheetBindingOn = from.bSheetBindingOn;
    to.nSheetBindingFront = from.nSheetBindingFront;
    to.nSheetBindingBack = from.nSheetBindingBack;
    to.bSheetImageShift = from.bSheetImageShift;
    to.bSheetBindingMode = from.bSheetBindingMode;
    to.bHeadItemPresent = from.bHeadItemPresent;
    to.wBeginPageOrientation = from.wBeginPageOrientation;
    to.wCopyOverride = from.wCopyOverride;
    to.dwLastTab = from.dwLastTab;
    memcpy(to.szJobIdentifier, from.szJobIdentifier, sizeof to.szJobIdentifier);
    to.bJobIdentifierGiven = from.bJobIdentifierGiven;
    to.bCredentialsGiven = from.bCredentialsGiven;
    to.dwDiscardOutput = from.dwDiscardOutput;
}

}  // namespace

void CarryJobState(PDEV* pOld, PDEV* pNew)
{
    JobPageState& oldJob = pOld->job;
    JobPageState& newJob = pNew->job;
    // An old state with neither a written header nor a job id has no job to hand over.
    if (!oldJob.bJobHeaderWritten && !pOld->dwJobId && !oldJob.dwKeptJobId)
        return;

    // A job is already under way and the new state has no id of its own. The old state's font
    // removal comes after its last page was filed, so while capturing the bytes lie in the page
    // buffer and are added to that page's record. This must precede the hand-over, which takes the
    // buffers away from the old state.
    if (!pNew->dwJobId && oldJob.bJobHeaderWritten) {
        RemoveDownloadedFonts(pOld);
        if (oldJob.dwCapturing)
            AppendToLastPage(pOld);
    }

    CarryJobFields(oldJob, newJob);
    // The buffers and records now belong to the new state alone.
    oldJob.pCellOrder = NULL;
    // Without this, FreeCapturedJob on the old state would free what the new state still uses.
    oldJob.pPageBuffer = oldJob.pJobStore = NULL;
    oldJob.pJobItems = oldJob.pPageRecords = NULL;
    oldJob.cJobItems = oldJob.cPageRecords = 0;
    // Done ahead of the return below, so a new state with its own job id receives the credentials
    // as well.
    CopyJobCredentials(pOld, pNew);
    pNew->dmBlock.priv.devOption = pOld->dmBlock.priv.devOption;

    if (pNew->dwJobId || !oldJob.bJobHeaderWritten)
        return;

    OEMDEV& newOem = pNew->dmBlock.dm.oem;
    const OEMDEV& oldOem = pOld->dmBlock.dm.oem;
    // A separate record is needed because the merge starts by copying the old settings over its
    // target while still reading the new ones. If it cannot be allocated, the new settings stay as
    // they came and the job goes on.
    OEMDEV* merged = (OEMDEV*)HeapAlloc(GetProcessHeap(), 0, sizeof(OEMDEV));
    if (merged) {
        MergeCarriedSettings(merged, oldOem, newOem);
        newOem = *merged;
        HeapFree(GetProcessHeap(), 0, merged);
    }

    // Compared after the merge, so job-wide settings that were just restored from the old record
    // cannot show up as differences.
    BOOL settingsDiffer = SheetSettingsDiffer(&oldOem, &newOem);
    BOOL layoutDiffers = SheetLayoutDiffers(&oldOem, &newOem);
    bool nup = IsNupOrDriverBooklet(pNew) != FALSE;
    if (newJob.dwCapturing) {
        // While recording, no sheet is ended here, since the sheets are printed by the replay.
        // Only the cell count restarts, so that the next page begins a new sheet.
        if (nup && (settingsDiffer || layoutDiffers))
            newJob.wSheetPageCount = 0;
        return;
    }
    newJob.dwSettingsChanged = settingsDiffer;
    if (!nup) {
        // An odd count means that the next side would be a sheet's back. Rounding up, 3 to 4 for
        // example, puts the page with the new settings on a front.
        if (settingsDiffer && (newJob.page.dwSideCount & 1))
            newJob.page.dwSideCount++;
        newJob.dwSettingsChanged = 0;
        return;
    }
    // Nothing that concerns the sheet changed, so the next page takes the next free cell under the
    // carried page count.
    if (!settingsDiffer && !layoutDiffers)
        return;
    // Measured with the old state's cells per sheet, as the new layout may have another number: 6
    // pages at 4 a sheet leave 2 on an open sheet.
    if (oldJob.wSheetPageCount % NupCellsPerSheet(pOld) != 0) {
        // The partly filled sheet ends on the old state, whose buffer is flushed next.
        EndSheet(pOld, JobCopies(oldOem));
        newJob.dwPageOpen = 0;
    } else if (settingsDiffer && (newJob.page.dwSideCount & 1)) {
        // The last sheet side was full, so there is nothing to end; only an odd side count is
        // moved on to the next front.
        newJob.page.dwSideCount++;
    }
    newJob.dwSettingsChanged = 0;
    // The next page starts at the first cell of a new sheet under the new layout.
    newJob.wSheetPageCount = 0;
}
