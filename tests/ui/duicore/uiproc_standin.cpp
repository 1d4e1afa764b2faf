// A user-interface library of the tests, copied as TQDRLAVU.DLL beside the printer-interface
// library: its page procedures and its DEVMODE refresh write what they were called with into a
// log that the test reads through UiProcLog; it notes whether an activation context was active
// while it was loaded.
#include <windows.h>
#include <commctrl.h>
#include "uiproc_standin.h"

namespace {

UiProcCallLog g_log;

void Note(const char *what, UINT msg, UINT code, LPARAM lParam)
{
    if (g_log.count >= UIPROC_LOG_MAX)
        return;
    UiProcCall &c = g_log.calls[g_log.count++];
    lstrcpynA(c.what, what, sizeof c.what);
    c.msg = msg;
    c.code = code;
    c.lParam = lParam;
}

INT_PTR Page(const char *name, UINT msg, LPARAM lParam)
{
    Note(name, msg, msg == WM_NOTIFY ? ((const NMHDR *)lParam)->code : 0, lParam);
    return UIPROC_PAGE_RESULT;
}

}  // namespace

#define STANDIN_PAGE(name)                                                               \
    extern "C" __declspec(dllexport) INT_PTR CALLBACK name(HWND, UINT msg, WPARAM, LPARAM lParam) \
    {                                                                                   \
        return Page(#name, msg, lParam);                                                \
    }

STANDIN_PAGE(Prc_DocPaper1Proc)
STANDIN_PAGE(Prc_DocPaper2Proc)
STANDIN_PAGE(Prc_DocQualityProc)
STANDIN_PAGE(Prc_DocFinishingProc_T2)
STANDIN_PAGE(Prc_DocCoverPageProc_T2)
STANDIN_PAGE(Prc_DocWOProc)
STANDIN_PAGE(Prc_DocOtherProc)
STANDIN_PAGE(Prc_PrnDeviceOptionProc)
STANDIN_PAGE(Prc_PrnSettingsProc)

extern "C" __declspec(dllexport) BOOL WINAPI Prc_UpdateCmnDModeArea(void *dm, void *oem, void *priv, DWORD flags,
                                                                   LPCWSTR printerName)
{
    Note("Prc_UpdateCmnDModeArea", 0, 0, (LPARAM)dm);
    UiProcCall &c = g_log.calls[g_log.count - 1];
    c.oem = oem;
    c.priv = priv;
    c.flags = flags;
    lstrcpynW(c.printerName, printerName ? printerName : L"", 64);
    return TRUE;
}

extern "C" __declspec(dllexport) UiProcCallLog *WINAPI UiProcLog(void) { return &g_log; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        HANDLE active = NULL;
        g_log.loadedInContext = GetCurrentActCtx(&active) && active;
        if (active)
            ReleaseActCtx(active);
    }
    return TRUE;
}
