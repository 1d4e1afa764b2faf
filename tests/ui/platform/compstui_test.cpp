// The common property sheet of the tests (compstui.dll, loaded by name as the driver loads it):
// pages added as HPROPSHEETPAGE and as PROPSHEETPAGE (with the PSPINFO behind it), a nested
// PFNPROPSHEETUI group, the page count, a page title, results passed up the group chain, the
// header's title, and DESTROY for every group.
#include <vector>
#include "harness/ui_harness.h"
#include <compstui.h>
#include "res/uitest_ids.h"

namespace {

// The calling convention and parameter order must match the export exactly, because the address
// from GetProcAddress is cast to this type unchecked.
typedef LONG(WINAPI *CommonPropertySheetUIWFn)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

struct Host {
    std::vector<std::string> log;
    // Filled while the groups answer INIT; CpsuiPageProc compares its own handle with page2 to
    // decide which name to log.
    HANDLE page2 = NULL, page3 = NULL;
    LONG_PTR pageCount = 0, titleSet = 0;
    // Used as a flag: any nonzero value makes HostUI return -1 before it adds a page.
    int initFails = 0;   // the host's INIT answer: 1, or -1 to refuse
};
// The callbacks reach the running test's Host through this pointer, so it must be set before the
// sheet runs and stay valid until the last DESTROY.
Host *g_host;

// Pages added as PROPSHEETPAGE: at WM_INITDIALOG the PSPINFO follows the caller's record; at
// PSN_APPLY the page passes CPSUI_OK up its group chain and notes how many functions heard it.
INT_PTR CALLBACK CpsuiPageProc(HWND page, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        // The macro steps over the page record by its dwSize, so it suits only pages added with
        // CPSFUNC_ADD_PROPSHEETPAGEW. Page 1 comes from CreatePropertySheetPageW and uses
        // PlainPageProc instead.
        const PSPINFO *info = PPSPINFO_FROM_WM_INITDIALOG_LPARAM(lp);
        EXPECT_EQ(sizeof(PSPINFO), (size_t)info->cbSize);
        EXPECT_NE(nullptr, info->pfnComPropSheet);
        EXPECT_EQ((LPARAM)g_host, ((const PROPSHEETPAGEW *)lp)->lParam);
        // Later messages do not carry the PSPINFO, so the page keeps its own copy in DWLP_USER and
        // frees it at WM_DESTROY.
        PSPINFO *kept = new PSPINFO(*info);
        SetWindowLongPtrW(page, DWLP_USER, (LONG_PTR)kept);
        return TRUE;
    }
    // Still null for messages that arrive before WM_INITDIALOG, hence the check on info in the
    // PSN_APPLY branch; deleting null does nothing.
    PSPINFO *info = (PSPINFO *)GetWindowLongPtrW(page, DWLP_USER);
    if (msg == WM_DESTROY) {
        delete info;
        return FALSE;
    }
    if (msg == WM_NOTIFY && ((const NMHDR *)lp)->code == PSN_APPLY && info) {
        // The functions up the chain run inside this call and log first, so "host result 1"
        // precedes "page 2 result reached 1". Page 2 reaches HostUI alone and gives 1; page 3
        // reaches ChildUI, then HostUI, and gives 2.
        LONG_PTR n = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, (LPARAM)info->hCPSUIPage, CPSUI_OK);
        g_host->log.push_back(std::string(info->hCPSUIPage == g_host->page2 ? "page 2" : "page 3") +
                              " result reached " + std::to_string(n));
        // A dialog procedure hands its notification answer over in DWLP_MSGRESULT; the TRUE
        // returned below only says that the message was handled.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PlainPageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

PROPSHEETPAGEW PageOf(WORD templateId, DLGPROC proc)
{
    PROPSHEETPAGEW p = {};
    p.dwSize = sizeof p;
    p.hInstance = GetModuleHandleW(NULL);
    p.pszTemplate = MAKEINTRESOURCEW(templateId);
    p.pfnDlgProc = proc;
    p.lParam = (LPARAM)g_host;
    return p;
}

LONG Remember(PPROPSHEETUI_INFO info, LPARAM lp, const char *who)
{
    switch (info->Reason) {
    case PROPSHEETUI_REASON_SET_RESULT: {
        const SETRESULT_INFO *r = (const SETRESULT_INFO *)lp;
        g_host->log.push_back(std::string(who) + " result " + std::to_string(r->Result));
        // Storing the value in Result is what carries it on to the caller's DWORD. When no page
        // sends a result, as after Cancel, this never runs and the caller reads CPSUI_CANCEL.
        info->Result = (ULONG_PTR)r->Result;
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        g_host->log.push_back(std::string(who) + " destroy " + (lp ? "closed" : "not shown"));
        return 1;
    }
    return -1;
}

LONG CALLBACK ChildUI(PPROPSHEETUI_INFO info, LPARAM lp)
{
    if (info->Reason != PROPSHEETUI_REASON_INIT)
        return Remember(info, lp, "child");
    // The 7 is the last argument HostUI gives with CPSFUNC_ADD_PFNPROPSHEETUIW.
    EXPECT_EQ(7, lp);
    PROPSHEETPAGEW p = PageOf(IDD_PAGE1, CpsuiPageProc);
    // Reuses the template of page 1, so both would show the same tab caption until HostUI retitles
    // this one.
    g_host->page3 = (HANDLE)info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, (LPARAM)&p, 0);
    return g_host->page3 ? 1 : -1;
}

LONG CALLBACK HostUI(PPROPSHEETUI_INFO info, LPARAM lp)
{
    if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
        PROPSHEETUI_INFO_HEADER *h = (PROPSHEETUI_INFO_HEADER *)lp;
        // Static because the header keeps only the pointer, which is read after this function has
        // returned.
        static const WCHAR title[] = L"\x30C6\x30B9\x30C8 \x30D7\x30EA\x30F3\x30BF\x30FC";   // "テスト プリンター"
        h->pTitle = (LPWSTR)title;
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->hInst = GetModuleHandleW(NULL);
        return 1;
    }
    if (info->Reason != PROPSHEETUI_REASON_INIT)
        return Remember(info, lp, "host");
    EXPECT_EQ((LPARAM)g_host, lp);
    EXPECT_EQ((LPARAM)g_host, info->lParamInit);
    if (g_host->initFails)
        return -1;
    PFNCOMPROPSHEET cps = info->pfnComPropSheet;
    HANDLE sheet = info->hComPropSheet;
    PROPSHEETPAGEW p1 = PageOf(IDD_PAGE1, PlainPageProc), p2 = PageOf(IDD_PAGE2, CpsuiPageProc);
    // The order of the add calls is the tab order: page 1 is tab 0, page 2 is tab 1 and the
    // child's page is tab 2.
    if (!cps(sheet, CPSFUNC_ADD_HPROPSHEETPAGE, (LPARAM)CreatePropertySheetPageW(&p1), 0))
        return -1;
    g_host->page2 = (HANDLE)cps(sheet, CPSFUNC_ADD_PROPSHEETPAGEW, (LPARAM)&p2, 0);
    // ChildUI gets its INIT during this call, so page3 is already set when the title is changed
    // below, and the page count includes the nested page: 2 + 1 = 3.
    if (!g_host->page2 || !cps(sheet, CPSFUNC_ADD_PFNPROPSHEETUIW, (LPARAM)ChildUI, 7))
        return -1;
    g_host->pageCount = cps(sheet, CPSFUNC_GET_PAGECOUNT, 0, 0);
    static const WCHAR layout[] = L"\x30EC\x30A4\x30A2\x30A6\x30C8";   // "レイアウト"
    g_host->titleSet = cps(sheet, CPSFUNC_SET_PSUIPAGE_TITLEW, (LPARAM)g_host->page3, (LPARAM)layout);
    return 1;
}

std::string TabText(HWND sheet, int i)
{
    WCHAR text[64] = {0};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    // The inner send fetches the tab control's window, the outer one reads the item. If the read
    // fails, the zeroed buffer yields an empty string.
    SendMessageW((HWND)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), TCM_GETITEMW, (WPARAM)i, (LPARAM)&item);
    return ui::U8(text);
}

class CommonSheet : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        g_host = &host_;
        module_ = LoadLibraryW(L"compstui.dll");
        ASSERT_NE(nullptr, module_);
        // Ours, beside the test program, not Wine's.
        WCHAR path[MAX_PATH], exe[MAX_PATH];
        GetModuleFileNameW(module_, path, MAX_PATH);
        GetModuleFileNameW(NULL, exe, MAX_PATH);
        std::string p = ui::U8(path), e = ui::U8(exe);
        EXPECT_EQ(e.substr(0, e.rfind('\\')), p.substr(0, p.rfind('\\'))) << p;
        run_ = (CommonPropertySheetUIWFn)(void (*)(void))GetProcAddress(module_, "CommonPropertySheetUIW");
        ASSERT_NE(nullptr, run_);
    }
    void TearDown() override
    {
        FreeLibrary(module_);
        g_host = nullptr;
        ui::Fixture::TearDown();
    }
    Host host_;
    HMODULE module_ = NULL;
    CommonPropertySheetUIWFn run_ = nullptr;
};

TEST_F(CommonSheet, PagesGroupsTitlesAndResultsAsDocumented)
{
    // Set up before run_, which does not return until the sheet is closed; the handler itself must
    // press a button to end it.
    ui::OnDialog(ui::kPropertySheet, [](HWND sheet) {
        // A search, not an equality test, because PSUIHDRF_PROPTITLE lets the system add its own
        // words around the title.
        EXPECT_NE(std::string::npos, ui::WindowText(sheet).find("テスト プリンター")) << ui::WindowText(sheet);
        EXPECT_EQ("基本設定", TabText(sheet, 0));
        EXPECT_EQ("詳細設定", TabText(sheet, 1));
        EXPECT_EQ("レイアウト", TabText(sheet, 2));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, 0x3021)));   // no Apply button (PSUIHDRF_NOAPPLYNOW)
        // A property sheet creates a page's dialog when it is first selected, and only created
        // pages get PSN_APPLY. Without these two visits neither CpsuiPageProc page would pass a
        // result.
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
        ui::SavePicture(sheet, "common-property-sheet");
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    // A start value that is neither CPSUI_OK nor CPSUI_CANCEL, so a result that was never written
    // fails the check.
    DWORD result = 0xdead;
    EXPECT_EQ(CPSUI_OK, run_(NULL, HostUI, (LPARAM)g_host, &result));
    EXPECT_EQ((DWORD)CPSUI_OK, result);
    EXPECT_EQ(3, host_.pageCount);
    EXPECT_EQ(1, host_.titleSet);
    // Each page's result goes up its own group chain: page 2 sits in the host's group, page 3 in
    // the child's; DESTROY reaches the child before the host.
    const std::vector<std::string> want = {"host result 1",  "page 2 result reached 1", "child result 1",
                                           "host result 1",  "page 3 result reached 2", "child destroy closed",
                                           "host destroy closed"};
    EXPECT_EQ(want, host_.log);
}

TEST_F(CommonSheet, CancelRefusedInitAndBadHandles)
{
    ui::OnDialog(ui::kPropertySheet, [](HWND sheet) { SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); });
    DWORD result = 0xdead;
    // The return value tells that the sheet was shown, the DWORD how it ended, so Cancel gives
    // CPSUI_OK here and CPSUI_CANCEL below.
    EXPECT_EQ(CPSUI_OK, run_(NULL, HostUI, (LPARAM)g_host, &result));
    EXPECT_EQ((DWORD)CPSUI_CANCEL, result);   // nobody passed a result
    EXPECT_EQ((std::vector<std::string>{"child destroy closed", "host destroy closed"}), host_.log);

    // The second run shares the same Host, so the two destroy entries must go before the empty log
    // can prove that a refused INIT gets no DESTROY.
    host_.log.clear();
    host_.initFails = 1;
    result = 0xdead;
    EXPECT_EQ(CPSUI_CANCEL, run_(NULL, HostUI, (LPARAM)g_host, &result));
    EXPECT_EQ((DWORD)CPSUI_CANCEL, result);
    EXPECT_TRUE(host_.log.empty());
    EXPECT_EQ(ERR_CPSUI_INVALID_PDATA, run_(NULL, NULL, 0, &result));
}

}  // namespace
