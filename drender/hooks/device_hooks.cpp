// The device state's life cycle (enable, complete, reset, disable), its surface and its bands.
#include "hooks/hooks.h"

#include <string.h>
#include "device/band_surface.h"
#include "text/device_fonts.h"
#include "device/device_state.h"
#include "device/devmode_intake.h"
#include "hooks/document_hooks.h"
#include "job/job_state.h"
#include "device/output_sink.h"
#include "pjl/owner_registry.h"
#include "device/pdev.h"
#include "device/renderer_model.h"

using namespace hookutil;

namespace {

#define PRINTER_ITEM_NAME 14   // GetPrinterInfoItem: PRINTER_INFO_2 pPrinterName

// A new record for the printer and the application's DEVMODE; null (cause set) with nothing
// kept. The model reference is the caller's.
PDEV *CreatePdev(DEVMODEW *pdm, LPCWSTR logAddress, HANDLE hPrinter)
{
    WCHAR name[PDEV_NAME_CHARS];
    if (!GetPrinterInfoItemCleared(hPrinter, name, sizeof name, PRINTER_ITEM_NAME))
        return NULL;
    PDEV *pdev = (PDEV *)GlobalAlloc(GPTR, sizeof(PDEV));
    if (!pdev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    pdev->handles.pvAllocation = pdev;
    if (!AssembleJobDevmode(&pdev->dmBlock, pdm, hPrinter, name)) {
        GlobalFree(pdev);
        return NULL;
    }
    pdev->wSignature = pdev->wSignature2 = PDEV_SIGNATURE;
    pdev->dwSize = PDEV_SIZE;
    pdev->pdmBlock = &pdev->dmBlock;
    InitPdevDevicePart(pdev, pdev->pdmBlock);
    if (!InitPdevDeviceSetup(pdev, name, logAddress, hPrinter)) {
        FreePdevResources(pdev);
        return NULL;
    }
    InitJobSink(pdev);
    // Only the command tables can fail the stage: their file missing, damaged or beyond memory.
    if (!SetPdevStage(pdev, pdev->pdmBlock, PDEV_STAGE_ENABLE)) {
        DWORD error = GetLastError();
        FreePdevResources(pdev);
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_INVALID_DATA);
        return NULL;
    }
    LoadDeviceFonts(pdev);
    return pdev;
}

}  // namespace

namespace drvhook {

// ---- DrvEnablePDEV: the device state of a new printer device context.
// Out: the engine's GDIINFO and DEVINFO (cleared to their sizes), the pattern surfaces
// (cleared). Returns the state, or null with the cause set and nothing kept.
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW *pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF *phsurfPatterns, ULONG cjCaps,
                              ULONG *pdevcaps, ULONG cjDevInfo, DEVINFO *pdi, HDEV, LPWSTR, HANDLE hDriver)
{
    if (!LoadRendererModel()) {
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    PDEV *pdev = CreatePdev(pdm, pwszLogAddress, hDriver);
    if (!pdev) {
        ReleaseRendererModel();
        return NULL;
    }
    FillGdiInfo(pdevcaps, cjCaps, pdev);
    FillDevInfo(pdi, cjDevInfo, pdev);
    if (phsurfPatterns)
        memset(phsurfPatterns, 0, cPat * sizeof(HSURF));
    return (DHPDEV)pdev;
}

// ---- DrvResetPDEV: the running job moves from the old state to the new one. The page
// counter stays behind: the new state counts its pages from 0.
BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew)
{
    PDEV *pOld = PdevOf(dhpdevOld);
    PDEV *pNew = PdevOf(dhpdevNew);
    if (!pOld || !pNew)
        return Invalid(FALSE);
    if (pOld->out.dwStatus & OUT_PAGE_BEGUN)
        EndPageSequence(pOld);
    CarryJobState(pOld, pNew);
    FlushOutputBuffer(pOld);
    pNew->out.dwStatus = pOld->out.dwStatus;
    pNew->out.dwError = pOld->out.dwError;   // a stopped output keeps its cause
    lstrcpynW(pNew->szPortName, pOld->szPortName, PDEV_NAME_CHARS);
    if (pOld->szDocName[0])
        lstrcpynW(pNew->szDocName, pOld->szDocName, PDEV_NAME_CHARS);
    if (pOld->dwJobId)
        pNew->dwJobId = pOld->dwJobId;
    pNew->job.dwKeptJobId = pOld->job.dwKeptJobId;
    pNew->job.bJobHeaderWritten = pOld->job.bJobHeaderWritten;
    // The list belongs to the new state alone from here on.
    pNew->job.pInterSheetList = pOld->job.pInterSheetList;
    pOld->job.pInterSheetList = NULL;
    // So does an open form file of a form-creation job.
    pNew->job.hFormFile = pOld->job.hFormFile;
    pNew->job.dwFormError = pOld->job.dwFormError;
    pOld->job.hFormFile = INVALID_HANDLE_VALUE;
    return TRUE;
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    pdev->handles.hdev = hdev;
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    SetPdevStage(pdev, pdev->pdmBlock, PDEV_STAGE_DISABLE);
    FreeDeviceFonts(pdev);
    FreePdevResources(pdev);
    ReleaseRendererModel();
}

// ---- DrvEnableSurface: the band surface with its work block; null (ERROR_NOT_ENOUGH_MEMORY)
// with nothing kept.
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev)
        return Invalid<HSURF>(NULL);
    if (!EnableBandSurface(pdev)) {
        DisableBandSurface(pdev);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    SetPdevStage(pdev, pdev->pdmBlock, PDEV_STAGE_SURFACE_ENABLED);
    return pdev->band.hsurf;
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    DisableBandSurface(pdev);
    SetPdevStage(pdev, pdev->pdmBlock, PDEV_STAGE_SURFACE_DISABLED);
}

// ---- DrvStartBanding: the first band of a page; out: its origin.
BOOL APIENTRY DrvStartBanding(SURFOBJ *pso, POINTL *pptl)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    BandState &band = pdev->band;
    band.iCurrent = 0;
    band.ptlCurrent.x = band.aBands[0].x;
    band.ptlCurrent.y = band.aBands[0].y;
    if (pptl)
        *pptl = band.ptlCurrent;
    if (pdev->device.dwSurfaceKind == 1)
        EngEraseSurface(pso, &band.rclBand, 0xFFFFFFFF);
    return TRUE;
}

// ---- DrvNextBand: the job and page begin with the first band; after the last one the page
// ends, the output is flushed and the point (-1, -1) says so.
BOOL APIENTRY DrvNextBand(SURFOBJ *pso, POINTL *pptl)
{
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return Invalid(FALSE);
    BandState &band = pdev->band;
    if (band.iCurrent == 0) {
        if (pdev->dwPagesStarted == 1) {
            if (!StartJobOutput(pdev))
                return FALSE;
            pdev->out.dwStatus |= OUT_JOB_STARTED;
        }
        BeginPageSequence(pdev);
    }
    if (pdev->device.dwSurfaceKind == 1 && band.iCurrent >= 0 && band.iCurrent < band.cBands &&
        (band.aBands[band.iCurrent].fActive & 1)) {
        band.pvBandBits = (BYTE *)pso->pvBits;
        EngEraseSurface(pso, &band.rclBand, 0xFFFFFFFF);
    }
    INT32 next = band.iCurrent + 1;
    POINTL at;
    if (next >= band.cBands) {
        EndPageSequence(pdev);
        FlushOutputBuffer(pdev);
        at.x = at.y = -1;
    } else {
        band.iCurrent = next;
        band.ptlCurrent.x = band.aBands[next].x;
        band.ptlCurrent.y = band.aBands[next].y;
        at = band.ptlCurrent;
    }
    if (pptl)
        *pptl = at;
    return TRUE;
}

}  // namespace drvhook
