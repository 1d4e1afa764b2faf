// The page thunks of the printer-interface library, bound to the user-interface library found
// beside TQDRLAVC.DLL in a copied driver directory: without it the thunks leave every message but
// WM_INITDIALOG to the dialog manager and a sheet of the template library's pages still opens,
// paints and closes (pictured); with the tests' library each
// thunk reaches its own export, keeps the page context, refreshes the public DEVMODE fields when
// its page is left and reports OK to the common property sheet when it applies; the library is
// loaded within the activation context of TQDRLAVC's manifest.
#include <memory>
#include <string>
#include <vector>
#include "harness/ui_harness.h"
#include <compstui.h>
#include "page_thunks.h"
#include "ui_binding.h"
#include "ui_core_state.h"
#include "uiproc_standin.h"

namespace {

using ui::U8;
using ui::W;
using ui::WP;

// A fresh directory with TQDRLAVC.DLL, its template library and its description, and the given
// user-interface library as TQDRLAVU.DLL (none when empty).
std::u16string CopyDriver(const char *tag, const std::u16string &uiLibrary)
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string dir = std::u16string((const char16_t *)temp) + W(std::string("tq-thunks-") + tag) +
                         W("-" + std::to_string(GetCurrentProcessId()));
    CreateDirectoryW(WP(dir), NULL);
    for (const char *file : {"TQDRLAVC.DLL", "TQDRLAVS.DLL", "TQDRLAVD.ZPD"}) {
        std::u16string from = ui::DriverDir() + u"\\" + W(file), to = dir + u"\\" + W(file);
        EXPECT_TRUE(CopyFileW(WP(from), WP(to), FALSE)) << file;
    }
    if (!uiLibrary.empty()) {
        EXPECT_TRUE(CopyFileW(WP(uiLibrary), WP(dir + u"\\TQDRLAVU.DLL"), FALSE));
    }
    return dir;
}

// The printer-interface code of this program looks for its user-interface library beside the
// TQDRLAVC.DLL loaded from `dir`.
HMODULE BindTo(const std::u16string &dir)
{
    FreeUiProcLibrary();
    g_hModule = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
    return g_hModule;
}

struct ComPropSheetCall {
    HANDLE handle;
    UINT function;
    LPARAM lParam1, lParam2;
};
std::vector<ComPropSheetCall> g_cps;

LONG_PTR CALLBACK RecordComPropSheet(HANDLE h, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    g_cps.push_back({h, function, lParam1, lParam2});
    return 1;
}

// A sheet's state as the host fills it for its pages: two pages added, the common property sheet's
// function and handle, the printer.
std::unique_ptr<UiCoreState> MakeHost()
{
    std::unique_ptr<UiCoreState> host(new UiCoreState());
    host->pSelf = host.get();
    host->cbSize = 60272;
    host->cPages = 2;
    host->PageSlots[0].hPage = (HANDLE)0x1234;
    host->PageSlots[1].hPage = (HANDLE)0x5678;
    host->pfnComPropSheet = RecordComPropSheet;
    host->hComPropSheet = (HANDLE)0xC95;
    host->hPrinter = (HANDLE)0x77;
    lstrcpynW(host->szPrinterName, L"Thunk Printer", UI_PRINTER_NAME_CCH);
    host->pWorkBlock = &host->WorkBlock;
    return host;
}

// A dialog window of no template, for calling a thunk directly.
HWND PlainDialog(void) { return CreateWindowExW(0, WC_DIALOG, L"", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL); }

// The tests' user-interface library, built beside this program, in DOS form.
std::u16string StandInPath(void)
{
    std::string path = "Z:" + std::string(TEST_UIPROC_STANDIN);
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return W(path);
}

PROPSHEETPAGEW PageFor(UiCoreState *host)
{
    PROPSHEETPAGEW psp = {};
    psp.dwSize = sizeof psp;
    psp.lParam = (LPARAM)host;
    return psp;
}

INT_PTR SendNotify(DLGPROC proc, HWND page, UINT code)
{
    NMHDR hdr = {GetParent(page), 0, code};
    return proc(page, WM_NOTIFY, 0, (LPARAM)&hdr);
}

class PageThunks : public ui::Fixture {};

TEST_F(PageThunks, WithoutUiLibraryPagesKeepTheDialogManagersHandling)
{
    std::u16string dir = CopyDriver("none", u"");
    ASSERT_TRUE(BindTo(dir));
    ASSERT_EQ(nullptr, GetUiProcLibrary());
    auto host = MakeHost();
    PROPSHEETPAGEW psp = PageFor(host.get());
    HWND scratch = PlainDialog();
    for (const PageThunk &t : g_PageThunks) {
        SCOPED_TRACE(t.exportName);
        EXPECT_EQ(TRUE, t.proc(scratch, WM_INITDIALOG, 0, (LPARAM)&psp));
        EXPECT_EQ(0, GetWindowLongPtrW(scratch, DWLP_USER)) << "nothing kept";
        // Everything else to the dialog manager: a page that claimed its painting without painting
        // would be repainted without end.
        EXPECT_EQ(FALSE, t.proc(scratch, WM_PAINT, 0, 0));
        EXPECT_EQ(FALSE, t.proc(scratch, WM_COMMAND, 1, 0));
        EXPECT_EQ(FALSE, SendNotify(t.proc, scratch, PSN_KILLACTIVE));
        EXPECT_EQ(FALSE, SendNotify(t.proc, scratch, PSN_APPLY));
        EXPECT_EQ(t.proc, GetPageThunk(t.templateId));
    }
    DestroyWindow(scratch);
    EXPECT_TRUE(g_cps.empty()) << "no result reported without the pages";
    EXPECT_EQ(nullptr, GetPageThunk(102));

    // The document sheet's pages from the template library, as a user would see them when the
    // user-interface library is missing: the templates' own texts, nothing filled in.
    HMODULE dialogs = ui::LoadModule(WP(dir + u"\\TQDRLAVS.DLL"));
    ASSERT_TRUE(dialogs);
    std::vector<PROPSHEETPAGEW> pages;
    for (int id : {100, 101, 110, 113, 104, 105, 187}) {
        PROPSHEETPAGEW p = PageFor(host.get());
        p.hInstance = dialogs;
        p.pszTemplate = MAKEINTRESOURCEW(id);
        p.pfnDlgProc = GetPageThunk(id);
        pages.push_back(p);
    }
    PROPSHEETHEADERW sheet = {};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
    sheet.pszCaption = L"Thunk Printer";
    sheet.nPages = (UINT)pages.size();
    sheet.ppsp = pages.data();
    HWND window = (HWND)PropertySheetW(&sheet);
    ASSERT_TRUE(window);
    ui::Pump();
    EXPECT_EQ(7, TabCtrl_GetItemCount(PropSheet_GetTabControl(window)));
    HWND basics = PropSheet_GetCurrentPageHwnd(window);
    ASSERT_TRUE(basics);
    EXPECT_EQ("お気に入り:", ui::ItemText(basics, 1131)) << "the template's own text";
    EXPECT_TRUE(ui::SavePicture(window, "page-thunks-without-ui-library"));
    PropSheet_SetCurSel(window, NULL, 6);   // Other
    ui::Pump();
    EXPECT_TRUE(IsWindow(PropSheet_GetCurrentPageHwnd(window)));
    DestroyWindow(window);
    FreeLibrary(dialogs);
    FreeUiProcLibrary();
    FreeLibrary(g_hModule);
}

TEST_F(PageThunks, ForwardToTheirExports)
{
    std::u16string dir = CopyDriver("standin", StandInPath());
    ASSERT_TRUE(BindTo(dir));
    HMODULE uiProc = GetUiProcLibrary();
    ASSERT_TRUE(uiProc);
    UiProcCallLog *log = ((UiProcLogFn)(void (*)(void))GetProcAddress(uiProc, "UiProcLog"))();
    EXPECT_TRUE(log->loadedInContext) << "loaded within the manifest's activation context";
    auto host = MakeHost();
    PROPSHEETPAGEW psp = PageFor(host.get());
    g_cps.clear();

    for (const PageThunk &t : g_PageThunks) {
        SCOPED_TRACE(t.exportName);
        HWND page = PlainDialog();
        log->count = 0;
        g_cps.clear();
        EXPECT_EQ(UIPROC_PAGE_RESULT, t.proc(page, WM_INITDIALOG, 0, (LPARAM)&psp));
        EXPECT_EQ((LONG_PTR)&psp, GetWindowLongPtrW(page, DWLP_USER)) << "the page context kept";
        EXPECT_EQ(UIPROC_PAGE_RESULT, t.proc(page, WM_COMMAND, 1, 0));
        EXPECT_EQ(UIPROC_PAGE_RESULT, SendNotify(t.proc, page, PSN_KILLACTIVE));
        EXPECT_EQ(UIPROC_PAGE_RESULT, SendNotify(t.proc, page, PSN_APPLY));
        EXPECT_EQ(UIPROC_PAGE_RESULT, SendNotify(t.proc, page, PSN_RESET));

        // The page hears every message first; leaving it refreshes the public fields of the sheet's
        // block; applying it reports OK under the first page's handle; a reset does neither.
        std::vector<std::string> seen;
        for (int i = 0; i < log->count; i++)
            seen.push_back(std::string(log->calls[i].what) + " " + std::to_string(log->calls[i].msg) + "/" +
                           std::to_string((int)log->calls[i].code));
        std::string p = t.exportName;
        EXPECT_EQ((std::vector<std::string>{p + " 272/0", p + " 273/0", p + " 78/" + std::to_string((int)PSN_KILLACTIVE),
                                            "Prc_UpdateCmnDModeArea 0/0", p + " 78/" + std::to_string((int)PSN_APPLY),
                                            p + " 78/" + std::to_string((int)PSN_RESET)}),
                  seen);
        const UiProcCall &refresh = log->calls[3];
        EXPECT_EQ((LPARAM)host->pWorkBlock, refresh.lParam);
        EXPECT_EQ((void *)&host->WorkBlock.dm.oem, refresh.oem);
        EXPECT_EQ((void *)&host->WorkBlock.priv, refresh.priv);
        EXPECT_EQ(0u, refresh.flags);
        EXPECT_EQ("Thunk Printer", U8(refresh.printerName));
        ASSERT_EQ(1u, g_cps.size());
        EXPECT_EQ((HANDLE)0xC95, g_cps[0].handle);
        EXPECT_EQ((UINT)CPSFUNC_SET_RESULT, g_cps[0].function);
        EXPECT_EQ((LPARAM)0x1234, g_cps[0].lParam1);
        EXPECT_EQ((LPARAM)CPSUI_OK, g_cps[0].lParam2);
        DestroyWindow(page);
    }

    // A sheet without pages has nothing to report its result under.
    host->cPages = 0;
    g_cps.clear();
    HWND page = PlainDialog();
    g_PageThunks[0].proc(page, WM_INITDIALOG, 0, (LPARAM)&psp);
    EXPECT_EQ(UIPROC_PAGE_RESULT, SendNotify(g_PageThunks[0].proc, page, PSN_APPLY));
    EXPECT_TRUE(g_cps.empty());
    DestroyWindow(page);
    FreeUiProcLibrary();
    FreeLibrary(g_hModule);
}

}  // namespace
