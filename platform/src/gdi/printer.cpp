// Printer DCs: binding a printer's renderer (through the outside driver-entry library) and its
// configuration library, creating, resetting and deleting the DC with the driver's PDEV and
// surface, the document events, and the device capabilities the driver reports.
#include <dlfcn.h>
#include <algorithm>
#include <atomic>
#include "gdi.h"
#include "printer.h"
#include "../base/internal.h"
#include "../../include/winspool.h"
#include "../../include/plat/platform.h"

namespace gdi {

typedef HANDLE(WINAPI *PFN_EntEnableDriver)(LPCWSTR, ULONG, DRVENABLEDATA *);
typedef VOID(WINAPI *PFN_EntDisableDriver)(HANDLE);

// The entry library lies beside the stand-in's own library.
static const char kEntryLibrary[] = "DRVENTRY.DLL";

PFN DriverHook(const Driver *drv, ULONG index)
{
    for (ULONG i = 0; i < drv->ded.c; i++)
        if (drv->ded.pdrvfn[i].iFunc == index) return drv->ded.pdrvfn[i].pfn;
    return NULL;
}

DWORD DevModeSize(const DEVMODEW *dm)
{
    if (!dm || dm->dmSize < FIELD_OFFSET(DEVMODEW, dmFields) + sizeof(DWORD)) return 0;
    return (DWORD)dm->dmSize + dm->dmDriverExtra;
}

static std::atomic<PLAT_PRINT_OBSERVER> g_printObserver{NULL};

void ReportPrintCall(HDC hdc, BOOL isEscape, int code, int cbIn, const void *pvIn, int cbOut, const void *pvOut,
                     int result)
{
    PLAT_PRINT_OBSERVER observer = g_printObserver.load();
    if (!observer) return;
    PlatPrintCall call = {hdc, isEscape, code, cbIn, pvIn, cbOut, pvOut, result};
    observer(&call);
}

int RaiseEvent(DC *dc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut)
{
    Driver *drv = dc->drv.get();
    if (!drv->docEvent) return DOCUMENTEVENT_UNSUPPORTED;
    HDC hdc = iEsc == DOCUMENTEVENT_CREATEDCPRE ? NULL : (HDC)dc;
    ReportPrintCall((HDC)dc, FALSE, iEsc, (int)cbIn, pvIn, (int)cbOut, pvOut, 0);
    return drv->docEvent(drv->hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut);
}

// A query with the two-call protocol into a byte vector; empty on failure. The first call offers
// the room the last answer of the same query needed, so that an answer is seldom made twice.
template <typename F>
static std::vector<BYTE> Query(F call)
{
    static std::atomic<DWORD> room{1024};
    std::vector<BYTE> buf(room.load());
    DWORD need = 0;
    bool answered = call(buf.data(), (DWORD)buf.size(), &need);
    if (need) room = need;
    if (answered) return buf;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || !need) return {};
    buf.assign(need, 0);
    if (!call(buf.data(), need, &need)) buf.clear();
    return buf;
}

// Loads the renderer through the entry library; FALSE with the error set.
static BOOL BindRenderer(Driver *drv, LPCWSTR rendererPath)
{
    // The entry library lies beside this one.
    static const std::u16string entryPath = [] {
        Dl_info info;
        std::string dir;
        if (dladdr((void *)&CreateDCW, &info) && info.dli_fname) {
            dir = info.dli_fname;
            dir.erase(dir.find_last_of('/') + 1);
        }
        return plat::LinuxToWin(dir + kEntryLibrary);
    }();
    drv->entry = LoadLibraryW((LPCWSTR)entryPath.c_str());
    if (!drv->entry) return FALSE;
    PFN_EntEnableDriver enable = (PFN_EntEnableDriver)(void (*)(void))GetProcAddress(drv->entry, "EntEnableDriver");
    drv->entryDisable = (PFN_EntDisableDriver)(void (*)(void))GetProcAddress(drv->entry, "EntDisableDriver");
    if (!enable || !drv->entryDisable) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    drv->entryDriver = enable(rendererPath, DDI_DRIVER_VERSION_NT5_01, &drv->ded);
    return drv->entryDriver != NULL;
}

// Reads the printer's names, files and default DEVMODE; FALSE with the error set.
static BOOL ReadPrinter(Driver *drv, std::u16string *rendererPath, std::u16string *configPath)
{
    std::vector<BYTE> p2 = Query([&](LPBYTE b, DWORD cb, LPDWORD need) {
        return GetPrinterW(drv->hPrinter, 2, b, cb, need);
    });
    std::vector<BYTE> d2 = Query([&](LPBYTE b, DWORD cb, LPDWORD need) {
        return GetPrinterDriverW(drv->hPrinter, NULL, 2, b, cb, need);
    });
    if (p2.empty() || d2.empty()) return FALSE;
    const PRINTER_INFO_2W *pi = (const PRINTER_INFO_2W *)p2.data();
    const DRIVER_INFO_2W *di = (const DRIVER_INFO_2W *)d2.data();
    drv->printerName = (const char16_t *)pi->pPrinterName;
    drv->portName = pi->pPortName ? (const char16_t *)pi->pPortName : u"";
    drv->driverName = (const char16_t *)di->pName;
    *rendererPath = (const char16_t *)di->pDriverPath;
    *configPath = (const char16_t *)di->pConfigFile;
    if (DWORD n = DevModeSize(pi->pDevMode)) drv->defaultDevMode.assign((BYTE *)pi->pDevMode, (BYTE *)pi->pDevMode + n);
    return TRUE;
}

// The printer's default DEVMODE: the stored one, else the configuration library's answer.
static std::vector<BYTE> DefaultDevMode(Driver *drv)
{
    if (!drv->defaultDevMode.empty()) return drv->defaultDevMode;
    LONG size = DocumentPropertiesW(NULL, drv->hPrinter, (LPWSTR)drv->printerName.c_str(), NULL, NULL, 0);
    std::vector<BYTE> dm(size > 0 ? (size_t)size : 0);
    if (size <= 0 || DocumentPropertiesW(NULL, drv->hPrinter, (LPWSTR)drv->printerName.c_str(), (PDEVMODEW)dm.data(),
                                         NULL, DM_OUT_BUFFER) < 0 ||
        DevModeSize((PDEVMODEW)dm.data()) > dm.size())
        dm.clear();
    return dm;
}

// Enables a PDEV of the driver for a DEVMODE (may be empty) on a new engine device.
static BOOL EnablePdev(Driver *drv, std::vector<BYTE> &devmode, DHPDEV *dhpdev, HDEV *hdev, GDIINFO *gi, DEVINFO *di)
{
    PFN_DrvEnablePDEV enable = (PFN_DrvEnablePDEV)DriverHook(drv, INDEX_DrvEnablePDEV);
    PFN_DrvCompletePDEV complete = (PFN_DrvCompletePDEV)DriverHook(drv, INDEX_DrvCompletePDEV);
    if (!enable || !complete) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    *hdev = PlatDdiCreateDevice(drv->ded.pdrvfn, drv->ded.c, NULL);
    if (!*hdev) return FALSE;
    HSURF patterns[HS_DDI_MAX] = {};
    *gi = GDIINFO();
    *di = DEVINFO();
    SetLastError(ERROR_SUCCESS);
    *dhpdev = enable(devmode.empty() ? NULL : (DEVMODEW *)devmode.data(), (LPWSTR)drv->portName.c_str(), HS_DDI_MAX,
                     patterns, sizeof(GDIINFO), (ULONG *)gi, sizeof(DEVINFO), di, *hdev,
                     (LPWSTR)drv->printerName.c_str(), drv->hPrinter);
    if (!*dhpdev) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
        PlatDdiDeleteDevice(*hdev);
        *hdev = NULL;
        return FALSE;
    }
    ((eng::Device *)*hdev)->dhpdev = *dhpdev;
    complete(*dhpdev, *hdev);
    return TRUE;
}

static void DisablePdev(Driver *drv, DHPDEV dhpdev, HDEV hdev)
{
    if (PFN_DrvDisablePDEV disable = (PFN_DrvDisablePDEV)DriverHook(drv, INDEX_DrvDisablePDEV)) disable(dhpdev);
    PlatDdiDeleteDevice(hdev);
}

// The surface of the PDEV; banding surfaces are not offered by the stand-in.
static BOOL EnableSurface(Driver *drv)
{
    PFN_DrvEnableSurface enable = (PFN_DrvEnableSurface)DriverHook(drv, INDEX_DrvEnableSurface);
    drv->hsurf = enable ? enable(drv->dhpdev) : NULL;
    drv->so = drv->hsurf ? EngLockSurface(drv->hsurf) : NULL;
    eng::Surface *s = eng::SurfaceOf(drv->so);
    if (!s || s->banding) {
        SetLastError(!enable ? ERROR_PROC_NOT_FOUND : s ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
        if (drv->so) EngUnlockSurface(drv->so);
        drv->so = NULL;
        return FALSE;
    }
    return TRUE;
}

static void DisableSurface(Driver *drv)
{
    if (drv->so) EngUnlockSurface(drv->so);
    drv->so = NULL;
    if (PFN_DrvDisableSurface disable = (PFN_DrvDisableSurface)DriverHook(drv, INDEX_DrvDisableSurface))
        disable(drv->dhpdev);
    drv->hsurf = NULL;
}

// Undoes whatever part of the binding stands.
static void Release(Driver *drv)
{
    if (drv->so || drv->hsurf) DisableSurface(drv);
    if (drv->dhpdev) DisablePdev(drv, drv->dhpdev, drv->pdevHdev);
    if (drv->entryDriver) drv->entryDisable(drv->entryDriver);
    if (drv->entry) FreeLibrary(drv->entry);
    if (drv->config) FreeLibrary(drv->config);
    if (drv->hPrinter) ClosePrinter(drv->hPrinter);
    *drv = Driver();
}

// The DC takes the driver's surface, colours and resolution.
static void TakeSurface(DC *dc)
{
    Driver *drv = dc->drv.get();
    dc->surf = drv->so;
    ULONG mode = eng::PaletteMode(drv->di.hpalDefault);
    dc->palMode = mode == PAL_BGR ? PAL_BGR : PAL_RGB;
    dc->palColors.clear();
    dc->dpiX = drv->gi.ulLogPixelsX ? (LONG)drv->gi.ulLogPixelsX : 300;
    dc->dpiY = drv->gi.ulLogPixelsY ? (LONG)drv->gi.ulLogPixelsY : 300;
}

BOOL DriverDeleteDC(DC *dc)
{
    Driver *drv = dc->drv.get();
    // Deleting a DC in the middle of a document abandons the job.
    if (drv->docOpen && !dc->broken) AbortDoc((HDC)dc);
    if (drv->docOpen && dc->broken) AbortPrinter(drv->hPrinter);
    RaiseEvent(dc, DOCUMENTEVENT_DELETEDC, 0, NULL, 0, NULL);
    Release(drv);
    dc->drv.reset();
    return TRUE;
}

int DriverDeviceCaps(const DC *dc, int index)
{
    const GDIINFO &gi = dc->drv->gi;
    switch (index) {
    case DRIVERVERSION: return (int)gi.ulVersion;
    case TECHNOLOGY: return (int)gi.ulTechnology;
    case HORZSIZE: return (int)gi.ulHorzSize;
    case VERTSIZE: return (int)gi.ulVertSize;
    case HORZRES: return (int)gi.ulHorzRes;
    case VERTRES: return (int)gi.ulVertRes;
    case BITSPIXEL: return (int)gi.cBitsPixel;
    case PLANES: return (int)gi.cPlanes;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return (int)dc->drv->di.cFonts;
    case NUMCOLORS: return gi.cBitsPixel > 8 ? -1 : (int)gi.ulNumColors;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return (int)gi.flTextCaps;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                            RC_STRETCHBLT | RC_STRETCHDIB | (int)gi.flRaster;
    case ASPECTX: return (int)gi.ulAspectX;
    case ASPECTY: return (int)gi.ulAspectY;
    case ASPECTXY: return (int)gi.ulAspectXY;
    case SHADEBLENDCAPS: return SB_GRAD_RECT | SB_GRAD_TRI;
    case LOGPIXELSX: return (int)gi.ulLogPixelsX;
    case LOGPIXELSY: return (int)gi.ulLogPixelsY;
    case COLORRES: return (int)gi.cBitsPixel;
    case PHYSICALWIDTH: return gi.szlPhysSize.cx;
    case PHYSICALHEIGHT: return gi.szlPhysSize.cy;
    case PHYSICALOFFSETX: return gi.ptlPhysOffset.x;
    case PHYSICALOFFSETY: return gi.ptlPhysOffset.y;
    default: return 0;
    }
}

}  // namespace gdi

using namespace gdi;

extern "C" {

void PlatSetPrintObserver(PLAT_PRINT_OBSERVER observer) { gdi::g_printObserver.store(observer); }

HDC WINAPI CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW *pdm)
{
    (void)pszPort;   // ignored for printers, as GDI does
    if (pwszDriver && !lstrcmpiW(pwszDriver, L"DISPLAY")) {
        SetLastError(ERROR_NOT_SUPPORTED);   // the stand-in has no screen
        return NULL;
    }
    if (!pwszDevice || !*pwszDevice || (pdm && !DevModeSize(pdm))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::unique_ptr<Driver> drv(new Driver());
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    std::u16string rendererPath, configPath;
    if (!OpenPrinterW((LPWSTR)pwszDevice, &drv->hPrinter, &defaults) ||
        !ReadPrinter(drv.get(), &rendererPath, &configPath) ||
        !(drv->config = LoadLibraryW((LPCWSTR)configPath.c_str()))) {
        DWORD err = GetLastError();
        Release(drv.get());
        SetLastError(err);
        return NULL;
    }
    drv->docEvent = (PFN_DocEvent)(void (*)(void))GetProcAddress(drv->config, "DrvDocumentEvent");
    DC *dc = new DC();
    dc->drv = std::move(drv);
    Driver *d = dc->drv.get();
    // The configuration library may refuse the DEVMODE or hand back one of its own.
    DOCEVENT_CREATEDCPRE pre = {(PWSTR)d->driverName.c_str(), (PWSTR)d->printerName.c_str(), (PDEVMODEW)pdm, FALSE};
    PDEVMODEW chosen = NULL;
    if (RaiseEvent(dc, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
        Release(d);
        delete dc;
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    const DEVMODEW *use = chosen ? chosen : pdm;
    if (use) d->devmode.assign((const BYTE *)use, (const BYTE *)use + DevModeSize(use));
    else d->devmode = DefaultDevMode(d);
    if (!BindRenderer(d, (LPCWSTR)rendererPath.c_str()) ||
        !EnablePdev(d, d->devmode, &d->dhpdev, &d->pdevHdev, &d->gi, &d->di) || !EnableSurface(d)) {
        DWORD err = GetLastError();
        Release(d);
        delete dc;
        SetLastError(err);
        return NULL;
    }
    Register(dc, GK_DC);
    InitDCState(dc);
    TakeSurface(dc);
    RaiseEvent(dc, DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen, 0, NULL);
    return (HDC)dc;
}

HDC WINAPI ResetDCW(HDC hdc, const DEVMODEW *lpdm)
{
    DC *dc = GetDC(hdc);
    if (!dc) return NULL;
    Driver *d = dc->drv.get();
    if (!d || !lpdm || !DevModeSize(lpdm) || d->pageOpen) {
        // Only printer DCs are reset, and only between pages.
        SetLastError(d && d->pageOpen ? ERROR_INVALID_PRINTER_STATE : ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PDEVMODEW given = (PDEVMODEW)lpdm, chosen = NULL;
    if (RaiseEvent(dc, DOCUMENTEVENT_RESETDCPRE, sizeof given, &given, sizeof chosen, &chosen) ==
        DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    const DEVMODEW *use = chosen ? chosen : given;
    std::vector<BYTE> devmode((const BYTE *)use, (const BYTE *)use + DevModeSize(use));
    DHPDEV fresh = NULL;
    HDEV freshDev = NULL;
    GDIINFO gi;
    DEVINFO di;
    if (!EnablePdev(d, devmode, &fresh, &freshDev, &gi, &di)) return NULL;
    // The driver carries the running job over to the new PDEV; a refusal keeps the old one.
    PFN_DrvResetPDEV reset = (PFN_DrvResetPDEV)DriverHook(d, INDEX_DrvResetPDEV);
    if (reset && !reset(d->dhpdev, fresh)) {
        DWORD err = GetLastError();
        DisablePdev(d, fresh, freshDev);
        SetLastError(err);
        return NULL;
    }
    DropRealizedFont(dc);
    DisableSurface(d);
    DisablePdev(d, d->dhpdev, d->pdevHdev);
    d->dhpdev = fresh;
    d->pdevHdev = freshDev;
    d->gi = gi;
    d->di = di;
    d->devmode.swap(devmode);
    if (!EnableSurface(d)) {
        // The DC has no surface any more: it stays only to be deleted.
        DWORD err = GetLastError();
        dc->broken = true;
        SetLastError(err);
        return NULL;
    }
    TakeSurface(dc);
    // Within a document the new PDEV continues it, told so by a document start without name or job.
    if (d->docOpen)
        if (PFN_DrvStartDoc start = (PFN_DrvStartDoc)DriverHook(d, INDEX_DrvStartDoc)) start(d->so, NULL, 0);
    RaiseEvent(dc, DOCUMENTEVENT_RESETDCPOST, sizeof chosen, &chosen, 0, NULL);
    return hdc;
}

}  // extern "C"
