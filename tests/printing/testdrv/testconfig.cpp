// A test configuration library: DrvDocumentEvent records each event with what its buffers
// hold, refuses a DEVMODE with no copies at CREATEDCPRE (as a driver's validity check does),
// hands the renderer a job text with a private escape at STARTDOC, and fails ENDDOCPOST with
// ERROR_BUSY for a document named "Busy at its end".
#include <windows.h>
#include <winddiui.h>
#include <cstdio>
#include <string>
#include "tq_export.h"

namespace {

std::string g_log;
int g_depth;   // events raised while another one runs (the escapes it sends)
bool g_busyAtEnd;   // the document started is "Busy at its end"

const char *const kNames[] = {"?",         "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST",
                              "STARTDOC",  "STARTPAGE",   "ENDPAGE",      "ENDDOC",     "ABORTDOC",
                              "DELETEDC",  "ESCAPE",      "ENDDOCPOST",   "STARTDOCPOST", "QUERYFILTER"};

std::string U8(LPCWSTR s)
{
    if (!s) return "(null)";
    char buf[512];
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, buf, sizeof buf, NULL, NULL);
    return n > 0 ? std::string(buf, n - 1) : std::string();
}

std::string DevMode(const DEVMODEW *dm)
{
    char buf[64];
    if (!dm) return "none";
    snprintf(buf, sizeof buf, "copies%d,orient%d", dm->dmCopies, dm->dmOrientation);
    return buf;
}

// What the event's input buffer holds, by the event's documented record.
std::string Detail(int esc, ULONG cbIn, PVOID pvIn, HDC hdc)
{
    char buf[256];
    switch (esc) {
    case DOCUMENTEVENT_CREATEDCPRE: {
        const DOCEVENT_CREATEDCPRE *pre = cbIn >= sizeof *pre ? (const DOCEVENT_CREATEDCPRE *)pvIn : NULL;
        if (!pre) return "bad";
        snprintf(buf, sizeof buf, "device=%s dm=%s ic=%d hdc=%s", U8(pre->pszDevice).c_str(), DevMode(pre->pdm).c_str(),
                 pre->bIC, hdc ? "set" : "null");
        return buf;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPRE:
    case DOCUMENTEVENT_RESETDCPOST:
        if (cbIn < sizeof(PDEVMODEW) || !pvIn) return "bad";
        return "dm=" + DevMode(*(PDEVMODEW *)pvIn);
    case DOCUMENTEVENT_STARTDOC: {
        if (cbIn < sizeof(DOCINFOW *) || !pvIn) return "bad";
        const DOCINFOW *di = *(const DOCINFOW **)pvIn;
        return "doc=" + U8(di ? di->lpszDocName : NULL);
    }
    case DOCUMENTEVENT_STARTDOCPOST:
        if (cbIn < sizeof(LONG) || !pvIn) return "bad";
        snprintf(buf, sizeof buf, "job=%d", (int)*(LONG *)pvIn);
        return buf;
    case DOCUMENTEVENT_ESCAPE: {
        const DOCEVENT_ESCAPE *e = cbIn >= sizeof *e ? (const DOCEVENT_ESCAPE *)pvIn : NULL;
        if (!e) return "bad";
        snprintf(buf, sizeof buf, "code=0x%X in=%d", e->iEscape, e->cjInput);
        return buf;
    }
    default: return cbIn || pvIn ? "unexpected-input" : "";
    }
}

}  // namespace

extern "C" {

TQ_EXPORT int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                      PVOID pvOut)
{
    int esc = iEsc & 0xFFFF;
    std::string detail = Detail(esc, cbIn, pvIn, hdc);
    char out[32];
    snprintf(out, sizeof out, " out=%u", (unsigned)cbOut);
    g_log += std::string(g_depth ? "  " : "") + (esc >= 1 && esc <= 14 ? kNames[esc] : "?") +
             (detail.empty() ? "" : " " + detail) + out + (hPrinter ? "" : " no-printer") + "\n";
    if (esc == DOCUMENTEVENT_CREATEDCPRE) {
        const DOCEVENT_CREATEDCPRE *pre = (const DOCEVENT_CREATEDCPRE *)pvIn;
        if (pvOut && cbOut >= sizeof(PDEVMODEW)) *(PDEVMODEW *)pvOut = NULL;
        if (pre && pre->pdm && pre->pdm->dmCopies == 0) return DOCUMENTEVENT_FAILURE;
    }
    if (esc == DOCUMENTEVENT_STARTDOC) {
        const DOCINFOW *di = cbIn >= sizeof(DOCINFOW *) && pvIn ? *(const DOCINFOW **)pvIn : NULL;
        g_busyAtEnd = di && U8(di->lpszDocName) == "Busy at its end";
        static const char kJob[] = "JOB-0001";
        g_depth++;
        ExtEscape(hdc, 0x30007, sizeof kJob, kJob, 0, NULL);
        g_depth--;
    }
    if (esc == DOCUMENTEVENT_ENDDOCPOST && g_busyAtEnd) {
        SetLastError(ERROR_BUSY);
        return DOCUMENTEVENT_FAILURE;
    }
    return DOCUMENTEVENT_SUCCESS;
}

TQ_EXPORT const char *WINAPI TestConfigLog() { return g_log.c_str(); }

TQ_EXPORT VOID WINAPI TestConfigReset() { g_log.clear(); }

}  // extern "C"
