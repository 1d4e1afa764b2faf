// The page thunks: every page of the document and printer sheets is a dialog of the template
// library whose procedure is an export of the user-interface library, looked up on each message.
#include "page_thunks.h"

#include <commctrl.h>
#include <prsht.h>
#include <compstui.h>
#include "ui_binding.h"
#include "ui_core_state.h"

INT_PTR ForwardPageMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, LPCSTR exportName)
{
    DLGPROC page = (DLGPROC)(void (*)(void))GetUiProc(exportName);
    if (!page) {
        // No page procedure: the dialog manager's own handling, so that the page still paints,
        // takes the mouse and closes. Claiming WM_PAINT and the like unhandled-but-done would leave
        // the page unpainted and the sheet repainting it without end.
        return msg == WM_INITDIALOG;
    }
    if (msg == WM_INITDIALOG) {
        // The page's PROPSHEETPAGE copy; its lParam is the sheet's state.
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        return page(hDlg, msg, wParam, lParam);
    }
    if (msg != WM_NOTIFY)
        return page(hDlg, msg, wParam, lParam);

    const PageContext *context = (const PageContext *)GetWindowLongPtrW(hDlg, DWLP_USER);
    UiCoreState *host = context ? context->pHost : NULL;
    INT_PTR result = page(hDlg, msg, wParam, lParam);
    const NMHDR *header = (const NMHDR *)lParam;
    if (!host || !header)
        return result;
    switch (header->code) {
    case PSN_KILLACTIVE:
        // What the page changed shows in the public fields before another page reads them.
        RefreshPublicDevMode(host->pWorkBlock, host->hPrinter, host->szPrinterName);
        break;
    case PSN_APPLY:
        if (host->cPages > 0 && host->pfnComPropSheet)
            host->pfnComPropSheet(host->hComPropSheet, CPSFUNC_SET_RESULT, (LPARAM)host->PageSlots[0].hPage, CPSUI_OK);
        break;
    default:
        break;
    }
    return result;
}

namespace {

// One dialog procedure per page, each bound to its row of the table below.
template <int Row>
INT_PTR CALLBACK PageThunkProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ForwardPageMessage(hDlg, msg, wParam, lParam, g_PageThunks[Row].exportName);
}

}  // namespace

const PageThunk g_PageThunks[PAGE_THUNK_COUNT] = {
    {100, "Prc_DocPaper1Proc", PageThunkProc<0>},        // Basics
    {101, "Prc_DocPaper2Proc", PageThunkProc<1>},        // Layout
    {105, "Prc_DocQualityProc", PageThunkProc<2>},       // Quality
    {110, "Prc_DocFinishingProc_T2", PageThunkProc<3>},  // Finishing
    {113, "Prc_DocCoverPageProc_T2", PageThunkProc<4>},  // Cover Page
    {104, "Prc_DocWOProc", PageThunkProc<5>},            // Overlay
    {187, "Prc_DocOtherProc", PageThunkProc<6>},         // Other
    {156, "Prc_PrnDeviceOptionProc", PageThunkProc<7>},  // Configure
    {157, "Prc_PrnSettingsProc", PageThunkProc<8>},      // Settings
};

DLGPROC GetPageThunk(int templateId)
{
    for (const PageThunk &t : g_PageThunks)
        if (t.templateId == templateId)
            return t.proc;
    return NULL;
}
