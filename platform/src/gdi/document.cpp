// Documents and pages on a printer DC, and escapes: each call raises its document event, moves
// the spooler's job and calls the driver's document hooks in the platform's order.
#include "gdi.h"
#include "printer.h"
#include "../../include/winspool.h"

namespace gdi {

enum Need { NEED_NO_DOC, NEED_DOC, NEED_NO_PAGE, NEED_PAGE };

// The printer part of a DC for a document call in the state it needs; NULL with the error set.
static Driver *PrinterOf(HDC hdc, DC **out, Need need)
{
    DC *dc = GetDC(hdc);
    if (!dc) return NULL;
    if (!dc->drv) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Driver *d = dc->drv.get();
    bool ok = (need == NEED_NO_DOC && !d->docOpen) || (need == NEED_DOC && d->docOpen) ||
              (need == NEED_NO_PAGE && d->docOpen && !d->pageOpen) || (need == NEED_PAGE && d->pageOpen);
    if (!ok) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);
        return NULL;
    }
    *out = dc;
    return d;
}

static BOOL CallDoc(Driver *d, ULONG index, FLONG flags = 0)
{
    PFN fn = DriverHook(d, index);
    switch (index) {
    case INDEX_DrvStartPage: return fn ? ((PFN_DrvStartPage)fn)(d->so) : TRUE;
    case INDEX_DrvSendPage: return fn ? ((PFN_DrvSendPage)fn)(d->so) : TRUE;
    case INDEX_DrvEndDoc: return fn ? ((PFN_DrvEndDoc)fn)(d->so, flags) : TRUE;
    default: return FALSE;
    }
}

}  // namespace gdi

using namespace gdi;

extern "C" {

int WINAPI StartDocW(HDC hdc, const DOCINFOW *lpdi)
{
    DC *dc;
    Driver *d = PrinterOf(hdc, &dc, NEED_NO_DOC);
    if (!d) return SP_ERROR;
    if (!lpdi || lpdi->cbSize < (int)sizeof(DOCINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // The event gets the address of the caller's DOCINFO pointer.
    const DOCINFOW *pdi = lpdi;
    if (RaiseEvent(dc, DOCUMENTEVENT_STARTDOCPRE, sizeof pdi, &pdi, 0, NULL) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return SP_ERROR;
    }
    // GDI renders at once: the job is raw data whatever datatype the caller names.
    DOC_INFO_1W info = {(LPWSTR)(lpdi->lpszDocName ? lpdi->lpszDocName : L""), (LPWSTR)lpdi->lpszOutput, NULL};
    DWORD job = StartDocPrinterW(d->hPrinter, 1, (LPBYTE)&info);
    if (!job) return SP_ERROR;
    PFN_DrvStartDoc start = (PFN_DrvStartDoc)DriverHook(d, INDEX_DrvStartDoc);
    if (start && !start(d->so, (LPWSTR)info.pDocName, job)) {
        DWORD err = GetLastError();
        AbortPrinter(d->hPrinter);
        SetLastError(err);
        return SP_ERROR;
    }
    d->docOpen = true;
    d->pageOpen = false;
    d->jobId = job;
    d->endDocPostError = 0;
    LONG id = (LONG)job;
    RaiseEvent(dc, DOCUMENTEVENT_STARTDOCPOST, sizeof id, &id, 0, NULL);
    return (int)job;
}

int WINAPI StartPage(HDC hdc)
{
    DC *dc;
    Driver *d = PrinterOf(hdc, &dc, NEED_NO_PAGE);
    if (!d) return SP_ERROR;
    if (RaiseEvent(dc, DOCUMENTEVENT_STARTPAGE, 0, NULL, 0, NULL) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return SP_ERROR;
    }
    if (!StartPagePrinter(d->hPrinter)) return SP_ERROR;
    if (!CallDoc(d, INDEX_DrvStartPage)) {
        DWORD err = GetLastError();
        EndPagePrinter(d->hPrinter);
        SetLastError(err);
        return SP_ERROR;
    }
    d->pageOpen = true;
    return 1;
}

// The event comes first, so that the configuration library can still draw on the page.
int WINAPI EndPage(HDC hdc)
{
    DC *dc;
    Driver *d = PrinterOf(hdc, &dc, NEED_PAGE);
    if (!d) return SP_ERROR;
    RaiseEvent(dc, DOCUMENTEVENT_ENDPAGE, 0, NULL, 0, NULL);
    BOOL sent = CallDoc(d, INDEX_DrvSendPage);
    DWORD err = GetLastError();
    d->pageOpen = false;
    BOOL spooled = EndPagePrinter(d->hPrinter);
    if (!sent) SetLastError(err);
    return sent && spooled ? 1 : SP_ERROR;
}

int WINAPI EndDoc(HDC hdc)
{
    DC *dc;
    Driver *d = PrinterOf(hdc, &dc, NEED_DOC);
    if (!d) return SP_ERROR;
    // A page left open is ended as EndPage would.
    BOOL ok = !d->pageOpen || EndPage(hdc) > 0;
    RaiseEvent(dc, DOCUMENTEVENT_ENDDOCPRE, 0, NULL, 0, NULL);
    BOOL ended = CallDoc(d, INDEX_DrvEndDoc);
    DWORD err = GetLastError();
    d->docOpen = false;
    BOOL spooled = EndDocPrinter(d->hPrinter);
    // GDI does not report the configuration library's failure of ENDDOCPOST: EndDoc answers for
    // the document as the driver ended it. The failure is kept for PlatGetEndDocPostError.
    DWORD spoolErr = GetLastError();
    SetLastError(ERROR_SUCCESS);
    if (RaiseEvent(dc, DOCUMENTEVENT_ENDDOCPOST, 0, NULL, 0, NULL) == DOCUMENTEVENT_FAILURE)
        d->endDocPostError = GetLastError() ? GetLastError() : ERROR_GEN_FAILURE;
    SetLastError(ended ? spoolErr : err);
    return ok && ended && spooled ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc)
{
    DC *dc;
    Driver *d = PrinterOf(hdc, &dc, NEED_DOC);
    if (!d) return SP_ERROR;
    RaiseEvent(dc, DOCUMENTEVENT_ABORTDOC, 0, NULL, 0, NULL);
    CallDoc(d, INDEX_DrvEndDoc, ED_ABORTDOC);
    d->docOpen = d->pageOpen = false;
    AbortPrinter(d->hPrinter);
    return 1;
}

// The configuration library sees every escape first; the driver's answer is the result.
int WINAPI ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData)
{
    DC *dc = GetDC(hdc);
    if (!dc) return -1;
    if (cjInput < 0 || cjOutput < 0 || (cjInput && !lpInData) || (cjOutput && !lpOutData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!dc->drv) return 0;
    DOCEVENT_ESCAPE esc = {iEscape, cjInput, (PVOID)lpInData};
    RaiseEvent(dc, DOCUMENTEVENT_ESCAPE, sizeof esc, &esc, (ULONG)cjOutput, lpOutData);
    PFN_DrvEscape fn = (PFN_DrvEscape)DriverHook(dc->drv.get(), INDEX_DrvEscape);
    if (!fn) return 0;
    int result = (int)fn(dc->drv->so, (ULONG)iEscape, (ULONG)cjInput, (PVOID)lpInData, (ULONG)cjOutput, lpOutData);
    ReportPrintCall(hdc, TRUE, iEscape, cjInput, lpInData, cjOutput, lpOutData, result);
    return result;
}

// The old escape call: QUERYESCSUPPORT reads the queried code as a 16-bit value, as drivers do;
// everything else goes to ExtEscape without an output size.
int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut)
{
    if (iEscape == QUERYESCSUPPORT) {
        if (!pvIn || cjIn < (int)sizeof(WORD)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        WORD code;
        memcpy(&code, pvIn, sizeof code);
        if (code == QUERYESCSUPPORT) return GetDC(hdc) ? 1 : -1;
    }
    return ExtEscape(hdc, iEscape, cjIn, pvIn, 0, (LPSTR)pvOut);
}

DWORD PlatGetEndDocPostError(HDC hdc)
{
    DC *dc = GetDC(hdc);
    return dc && dc->drv ? dc->drv->endDocPostError : 0;
}

}  // extern "C"
