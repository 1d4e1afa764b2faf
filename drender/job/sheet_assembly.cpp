// Sheets from the recorded pages: runs of one booklet state, plain and N-up sheets, and the
// driver's booklet with its cover sheet. Each sheet is a BeginPage with its first page's
// settings, the pages behind their own transforms, and an EndPage with the job's copies.
#include "job/sheet_assembly.h"

#include <string.h>
#include <strsafe.h>
#include "job/form_file.h"
#include "job/job_state.h"
#include "model_info.h"
#include "job/page_begin.h"
#include "job/poster_tiles.h"
#include "pclxl/pclxl_session.h"
#include "job/per_page.h"
#include "device/renderer_model.h"
#include "settings_queries.h"
#include "job/sheet_layout.h"

#define TAB_MARK_IMAGE 1
#define TAB_MARK_SHEET 0

// The sheet tests of the job state (defined with the job's carry-over to a new device state).

namespace {

OEMDEV& Working(PDEV* pdev) { return pdev->dmBlock.dm.oem; }

// The previous page's settings, compared with the next page's to decide whether that page
// starts a new sheet. The comparison's settings result is the settings-changed flag that the
// EndPage's side step reads.
BOOL NeedsNewSheet(PDEV* pdev, const OEMDEV* pPrevious)
{
    const OEMDEV* pNow = &Working(pdev);
    BOOL settings = SheetSettingsDiffer(pPrevious, pNow);
    pdev->job.dwSettingsChanged = settings;
    return settings || SheetLayoutDiffers(pPrevious, pNow);
}

// Applies a later page's settings after keeping the current ones; TRUE when it starts a sheet.
BOOL ApplyAndCompare(PDEV* pdev, OEMDEV* pSnapshot, const PageSettings* pSettings)
{
    *pSnapshot = Working(pdev);
    ApplyRecordedPageSettings(pdev, pSettings);
    return NeedsNewSheet(pdev, pSnapshot);
}

// The overlay form on the sheet side when the job's overlay pages include it.
void PlaceOverlay(PDEV* pdev)
{
    if (IsOverlayPage(pdev))
        EmitOverlay(pdev);
}

// BeginPage of an assembled sheet side; an overlay laid under the pages comes first.
void BeginAssembledSheet(PDEV* pdev, const PageSettings* pSettings)
{
    XlBeginPage(pdev, pSettings);
    if (Working(pdev).nFormLaying == 0)
        PlaceOverlay(pdev);
}

// The tab image on the sheet when its first page asks for it, then EndPage, then the separate
// tab sheet when the first page asks for that.
void EndAssembledSheet(PDEV* pdev, WORD copies, BYTE bTabMark)
{
    JobPageState& job = pdev->job;
    // An overlay laid over the pages comes after their content.
    if (Working(pdev).nFormLaying == 1)
        PlaceOverlay(pdev);
    if (bTabMark == TAB_MARK_IMAGE) {
        RemoveDownloadedFonts(pdev);
        XlExecStream(&pdev->sink, TAB_IMAGE_STREAM);
    }
    XlEndPage(&pdev->sink, &job.page, copies, job.wCopyOverride, job.dwSettingsChanged != 0);
    job.dwPageOpen = 0;
    job.dwSettingsChanged = 0;
    if (bTabMark == TAB_MARK_SHEET)
        PrintTabSheet(pdev);
}

// One page into the open sheet (or into pTarget, the poster's collected stream): its cell
// under N-up or booklet, its bytes, its cell border.
DWORD PlaceRecordedPage(PDEV* pdev, BYTE* pScratch, const PageRecord* pRecord, BOOL fBorder,
                        CaptureBuffer* pTarget = NULL)
{
    JobPageState& job = pdev->job;
    BOOL nup = IsNupOrDriverBooklet(pdev);
    pdev->dwPageDrawn = 0;
    if (nup) {
        PlaceNupCell(pdev, job.wSheetPageCount);
        job.wSheetPageCount++;
    }
    if (pRecord->pBuffer && !ReplayPageRecord(pdev, pRecord, pScratch, pTarget))
        return 0;
    if (nup && pRecord->pBuffer && fBorder)
        DrawCellBorder(pdev);
    if (!nup || job.wSheetPageCount % NupCellsPerSheet(pdev) == 0)
        job.dwPageOpen = 0;
    ResetGraphicsStateCache(pdev);
    return 1;
}

// The poster of page index: its collected bytes defined as a stream, then one printer page
// per tile, row by row from the top left; the stream is removed after the last tile.
DWORD PrintPosterSheets(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD index, const PageSettings& head)
{
    JobPageState& job = pdev->job;
    job.dwCapturing = 0;
    char name[16];
    StringCchPrintfA(name, ARRAYSIZE(name), "P%u", index + 1);
    PageRecord stream;
    InitPageRecord(&stream, (INT32)index + 1, job.pPageBuffer, NULL);
    if (!DefineStreamFromRecord(pdev, &stream, name, pScratch))
        return 0;
    INT32 n = PosterTilesPerSide(&Working(pdev));
    INT32 x = 0, y = 0, w = 0, l = 0;
    CalcCenteredPlacement(pdev, &x, &y, &w, &l);
    // Only the last tile's EndPage carries the news that the next page starts a new sheet.
    DWORD newSheetAfter = job.dwSettingsChanged;
    for (INT32 row = 0; row < n; row++) {
        for (INT32 column = 0; column < n; column++) {
            BeginAssembledSheet(pdev, &head);
            SetPageTransform(pdev, (DWORD)job.wSheetPageCount - 1);
            PrintPosterTile(pdev, index, name, n, w, l, column, row);
            ResetGraphicsStateCache(pdev);
            DrawPosterMarginLine(pdev, x, y, w, l);
            job.dwSettingsChanged = (row == n - 1 && column == n - 1) ? newSheetAfter : 0;
            EndAssembledSheet(pdev, copies, head.bTabMark);
            ResetGraphicsStateCache(pdev);
            ResetGraphicsStateCache(pdev);
        }
    }
    XlRemoveStream(&pdev->sink, name);
    ResetCaptureBuffer(job.pPageBuffer, TRUE);
    return pdev->sink.dwError == 0;
}

// One plain, N-up or poster sheet from page first on; answers the page the next sheet starts
// with.
DWORD PrintOneSheet(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD first, DWORD end, OEMDEV* pSnapshot,
                    DWORD* pOk)
{
    JobPageState& job = pdev->job;
    const PageRecord* pRecords = job.pPageRecords;
    const PageSettings& head = pRecords[first].settings;
    ApplyRecordedPageSettings(pdev, &head);
    BOOL poster = PosterTilesPerSide(&Working(pdev)) != 0;
    if (poster) {
        // The page's bytes are collected in the page buffer instead of being sent.
        if (!job.pPageBuffer) {
            *pOk = 0;
            return end;
        }
        ResetCaptureBuffer(job.pPageBuffer, TRUE);
        job.dwCapturing = 1;
    } else {
        BeginAssembledSheet(pdev, &head);
        if (!IsNupOrDriverBooklet(pdev)) {
            job.dwPageOpen = 1;
            SetPageTransform(pdev, job.wSheetPageCount);
        }
    }
    DWORD cells = (DWORD)NupCellsPerSheet(pdev);
    DWORD stop = end - first > cells ? first + cells : end;
    DWORD d = first;
    for (; d < stop; d++) {
        if (d > first && ApplyAndCompare(pdev, pSnapshot, &pRecords[d].settings)) {
            job.wSheetPageCount = 0;
            break;
        }
        CaptureBuffer* pTarget = poster ? job.pPageBuffer : NULL;
        if (!PlaceRecordedPage(pdev, pScratch, &pRecords[d], Working(pdev).bNupBorder_ui, pTarget)) {
            job.dwCapturing = 0;
            *pOk = 0;
            return end;
        }
    }
    if (d == stop && d < end && ApplyAndCompare(pdev, pSnapshot, &pRecords[d].settings))
        job.wSheetPageCount = 0;
    if (poster)
        *pOk = PrintPosterSheets(pdev, pScratch, copies, first, head);
    else
        EndAssembledSheet(pdev, copies, head.bTabMark);
    return d;
}

}  // namespace

void ApplyRecordedPageSettings(PDEV* pdev, const PageSettings* pSettings)
{
    ApplyPageSettings(&Working(pdev), pSettings);
    ComputePageGeometry(&pdev->geometry[0], NULL, &pdev->dmBlock, Working(pdev).nOrientation);
    pdev->geometry[1] = pdev->geometry[0];
    pdev->geometry[2] = pdev->geometry[0];
}

DWORD AssembleSheets(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD first, DWORD end)
{
    if (first >= end)
        return 1;
    OEMDEV* pSnapshot = (OEMDEV*)GlobalAlloc(GPTR, sizeof(OEMDEV));
    if (!pSnapshot)
        return 0;
    DWORD ok = 1;
    for (DWORD d = first; ok && d < end;)
        d = PrintOneSheet(pdev, pScratch, copies, d, end, pSnapshot, &ok);
    GlobalFree((HGLOBAL)pSnapshot);
    return ok;
}

DWORD PrintPageRuns(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, DWORD first, DWORD end,
                    const PageSettings* pCover)
{
    JobPageState& job = pdev->job;
    const PageRecord* pRecords = job.pPageRecords;
    for (DWORD start = first; start < end;) {
        ApplyRecordedPageSettings(pdev, &pRecords[start].settings);
        BOOL booklet = IsDriverBooklet(pdev);
        DWORD stop = start + 1;
        for (; stop < end; stop++) {
            if (!pRecords[stop].settings.bJobHeaderWritten)
                continue;
            ApplyRecordedPageSettings(pdev, &pRecords[stop].settings);
            if (!IsDriverBooklet(pdev) != !booklet)
                break;
        }
        job.wSheetPageCount = 0;
        ApplyRecordedPageSettings(pdev, &pRecords[start].settings);
        DWORD ok;
        if (booklet) {
            if (Working(pdev).nDuplex != 1 && (job.page.dwSideCount & 1)) {
                // The last sheet stopped on a front side: the booklet starts on a new sheet.
                BeginAssembledSheet(pdev, &pRecords[start].settings);
                EndAssembledSheet(pdev, copies, 0xFF);
            }
            ok = PrintBookletRun(pdev, pScratch, copies, cPages, start, stop, pCover);
        } else {
            ok = AssembleSheets(pdev, pScratch, copies, start, stop);
        }
        if (!ok)
            return 0;
        start = stop;
    }
    return 1;
}

DWORD PrintBookletRun(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, DWORD first, DWORD end,
                      const PageSettings* pCover)
{
    if (first >= end)
        return 1;
    const PageRecord* pRecords = pdev->job.pPageRecords;
    ApplyRecordedPageSettings(pdev, &pRecords[first].settings);
    DWORD padded = 0;
    PageRecord* pRun = ImposeBookletPages(pRecords + first, end - first, Working(pdev).nBookletOrder, &padded);
    if (!pRun)
        return 0;
    // A run that is only part of the job turns when its first side lies otherwise than the
    // cover's (without a cover sheet the cover settings are zeros: every part run turns).
    BOOL partRun = first > 0 || end < cPages;
    BOOL turn = partRun && pCover->nOrientation != pRun[0].settings.nOrientation;
    DWORD ok = PrintBookletSheets(pdev, pScratch, copies, pRun, padded, turn);
    GlobalFree((HGLOBAL)pRun);
    return ok;
}

// Whether one side of a booklet sheet is turned by 180 degrees: the side's orientation flips
// against the previous side's, a long-edge back side turns, and fTurn turns every side.
static BOOL BookletSideTurned(PDEV* pdev, const PageSettings* pSide, BOOL flip, BOOL fTurn)
{
    BOOL turned = flip;
    if (pdev->job.page.dwSideCount & 1) {
        INT orientation = GetEffectiveOrientation(g_pModelInfo, pSide->nOrientation, &Working(pdev));
        if (IsPageDuplexLongEdge(orientation, pSide))
            turned = !turned;
    }
    return fTurn ? !turned : turned;
}

DWORD PrintBookletSheets(PDEV* pdev, BYTE* pScratch, WORD copies, const PageRecord* pRecords, DWORD count,
                         BOOL fTurn)
{
    JobPageState& job = pdev->job;
    if (count == 0)
        return 1;
    ApplyRecordedPageSettings(pdev, &pRecords[0].settings);
    BYTE orientation = pRecords[0].settings.nOrientation;
    BOOL flip = FALSE;
    for (DWORD side = 0; side < count; side += 2) {
        ApplyRecordedPageSettings(pdev, &pRecords[side].settings);
        PageSettings sideSettings = pRecords[side].settings;
        if (sideSettings.nOrientation != orientation)
            flip = !flip;
        sideSettings.bRotate180 = (BYTE)BookletSideTurned(pdev, &sideSettings, flip, fTurn);
        orientation = sideSettings.nOrientation;
        BeginAssembledSheet(pdev, &sideSettings);
        if (!IsDriverBooklet(pdev)) {
            job.dwPageOpen = 1;
            SetPageTransform(pdev, job.wSheetPageCount);
        }
        // Both pages of a side are printed on it, whatever their settings: the imposition
        // fixes where every page goes, and a page left out would be lost.
        for (DWORD k = side; k < side + 2 && k < count; k++) {
            if (k > side)
                ApplyRecordedPageSettings(pdev, &pRecords[k].settings);
            if (!PlaceRecordedPage(pdev, pScratch, &pRecords[k], Working(pdev).bBookletBorder))
                return 0;
        }
        EndAssembledSheet(pdev, copies, 0xFF);
    }
    return 1;
}

DWORD PrintBookletCovers(PDEV* pdev, BYTE* pScratch, WORD copies, DWORD cPages, INT32 backMode, DWORD frontPages,
                         DWORD firstBack, PageSettings* pCoverOut)
{
    const OEMDEV& oem = Working(pdev);
    BOOL front = IsDriverFrontCover(pdev) && oem.nFrontCoverMode != 0;
    BOOL back = IsDriverBackCover(pdev) && backMode != 0;
    if (!front && !back)
        return 1;
    const PageRecord* pRecords = pdev->job.pPageRecords;
    PageSettings base = pRecords[0].settings;
    base.nDefaultSource = front ? oem.nFrontCoverTray : oem.nBackCoverTray;
    base.nDuplex = 3;
    // Slots: first page, second page, next-to-last page, last page; a page the cover does
    // not take leaves its slot blank.
    const BOOL taken[4] = {frontPages >= 1, frontPages >= 2, cPages >= 2 && firstBack < cPages - 1,
                           firstBack < cPages};
    const DWORD page[4] = {0, 1, cPages - 2, cPages - 1};
    PageRecord cover[4];
    for (int i = 0; i < 4; i++) {
        InitPageRecord(&cover[i], 0, NULL, &base);
        if (taken[i]) {
            cover[i] = pRecords[page[i]];
            cover[i].settings = base;
        }
    }
    if (!OrderBookletPages(cover, 4, oem.nBookletOrder))
        return 0;
    *pCoverOut = cover[0].settings;
    return PrintBookletSheets(pdev, pScratch, copies, cover, 4, FALSE);
}
