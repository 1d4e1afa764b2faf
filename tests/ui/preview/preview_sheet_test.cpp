// The preview pane on the Basics page as an application opens it: TQDRLAVC's
// DrvDocumentProperties with DM_PROMPT over printers of the tests' spooler whose ports name the
// device, the sheet from the tests' common property sheet and the pages of TQDRLAVU. The view
// toggle and its text, the printer view of two devices (pictured), and the device web page
// (ShellExecuteW of TQDRLAVU recorded).
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include "devmode.h"
#include "page_context.h"

namespace {

using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef void(WINAPI *ResetDeviceFn)(void);
typedef LPCSTR(WINAPI *GetLogFn)(void);

const WCHAR kPrinter[] = L"Preview Printer";
const int kPreview = 1235, kToggle = 1130, kWeb = 1201, kTray = 1006;

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(ui::U8(verb) + " " + ui::U8(file));
    return (HINSTANCE)42;
}

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }

// A paper source chosen as a user chooses it in the page's combo: the selection, then CBN_SELENDOK.
void ChooseTray(HWND page, const char *name)
{
    HWND combo = GetDlgItem(page, kTray);
    LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)WP(ui::W(name)));
    ASSERT_NE(CB_ERR, index) << name;
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(kTray, CBN_SELENDOK), (LPARAM)combo);
}

// The printer view as its own painting left it: beside the printer (the left seventh of the pane)
// and below it (the lowest seventh) the pane shows its background only, nothing of the paper view
// it showed before (its sheet, captions and copies).
void ExpectNothingAroundPrinter(HWND preview)
{
    ui::Pixels px = ui::ClientPixels(preview, false);
    RECT inner = {4, 4, px.width - 4, px.height - 4};
    LONG w = inner.right - inner.left, h = inner.bottom - inner.top;
    const RECT beside = {inner.left, inner.top, inner.left + w / 7, inner.bottom};
    const RECT below = {inner.left, inner.bottom - h / 7, inner.right, inner.bottom};
    for (const RECT &r : {beside, below})
        EXPECT_EQ((r.right - r.left) * (r.bottom - r.top), px.Count(GetSysColor(COLOR_WINDOW), &r))
            << "pixels of another colour in (" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

class PreviewSheet : public ui::Fixture {
protected:
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    // A printer whose port is a network connection's address; the driver loaded as the spooler does.
    void UsePort(LPCWSTR port)
    {
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Preview Test Driver";
        setup.port = port;
        setup.attributes = PRINTER_ATTRIBUTE_NETWORK;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        std::u16string dir = ui::DriverDir();
        HMODULE driver = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
        dev_ = GetModuleHandleW(WP(dir + u"\\TQDRLAVD.DLL"));
        if (ResetDeviceFn reset = dev_ ? (ResetDeviceFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_Reset") : NULL)
            reset();
        g_opened.clear();
    }
    // The sheet opened as an application opens it; the script runs on its Basics page, and the
    // sheet is cancelled after it.
    void Run(std::function<void(HWND sheet, HWND page)> script)
    {
        std::vector<BYTE> out(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            // The user-interface library is loaded by now: its shell calls are recorded.
            ui::RedirectImport(GetModuleHandleW(WP(ui::DriverDir() + u"\\TQDRLAVU.DLL")), "ShellExecuteW",
                               (void *)RecordShellExecute);
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            if (IsWindow(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL, DM_PROMPT | DM_OUT_BUFFER);
    }
    std::string DeviceLog()
    {
        GetLogFn log = dev_ ? (GetLogFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_GetLog") : NULL;
        return log ? log() : "";
    }
    void Repaint(HWND page)
    {
        RedrawWindow(GetDlgItem(page, kPreview), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ui::Pump();
    }

    HANDLE printer_ = NULL;
    HMODULE dev_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

// 1130 shows the printer view and offers the way back with the "ViewPaper" text; again, the
// page's own view with "ViewPrinter".
TEST_F(PreviewSheet, ToggleShowsThePrinterView)
{
    UsePort(L"http://mfp-3f.example:8080/ipp/print");
    Run([&](HWND sheet, HWND page) {
        EXPECT_EQ("プリンター表示", ui::ItemText(page, kToggle));
        ui::Click(page, kToggle);
        Repaint(page);
        EXPECT_EQ("用紙表示", ui::ItemText(page, kToggle));
        EXPECT_TRUE(ui::SavePicture(sheet, "preview-basics-printer-view"));
        ui::Click(page, kToggle);
        EXPECT_EQ("プリンター表示", ui::ItemText(page, kToggle));
    });
}

// The printer view of two devices: two drawers and the body's own output tray; four drawers, the
// second chosen, and a finisher whose output tray and centre staple the settings choose.
TEST_F(PreviewSheet, PrinterViewsOfTwoDevices)
{
    UsePort(L"http://mfp-3f.example:8080/ipp/print");
    Run([&](HWND sheet, HWND page) {
        PageContext *context = Context(page);
        DeviceOption *option = GetDevOptionPtr(context);
        OEMDEV *oem = GetOEMDevPtr(context);
        ASSERT_TRUE(option && oem);
        const char *trays[] = {"InTray1", "InTray2", "InTray3", "InTray4"};
        for (int i = 0; i < TRAY_RECORD_COUNT; i++)
            memset(option->trays[i].szTrayKeyword, 0, sizeof option->trays[i].szTrayKeyword);
        for (int i = 0; i < 2; i++)
            strcpy(option->trays[i].szTrayKeyword, trays[i]);
        ChooseTray(page, "トレイ1");
        EXPECT_EQ(257, oem->nDefaultSource);
        oem->nOutBin = 258;
        ui::Click(page, kToggle);
        Repaint(page);
        EXPECT_NE(std::string::npos, DeviceLog().find("DrawPrinterView 1 \"InTray1\"")) << DeviceLog();
        ExpectNothingAroundPrinter(GetDlgItem(page, kPreview));
        EXPECT_TRUE(ui::SavePicture(GetDlgItem(page, kPreview), "preview-printer-two-trays"));

        for (int i = 0; i < 4; i++)
            strcpy(option->trays[i].szTrayKeyword, trays[i]);
        ChooseTray(page, "トレイ2");
        EXPECT_EQ(258, oem->nDefaultSource);
        EXPECT_EQ("トレイ2", ui::ItemText(page, kTray));
        oem->nOutBin = 273;
        oem->bCenterStapleFold = 1;
        Repaint(page);
        EXPECT_NE(std::string::npos, DeviceLog().find("DrawPrinterView 1 \"InTray2\"")) << DeviceLog();
        ExpectNothingAroundPrinter(GetDlgItem(page, kPreview));
        EXPECT_TRUE(ui::SavePicture(GetDlgItem(page, kPreview), "preview-printer-finisher"));
        EXPECT_TRUE(ui::SavePicture(sheet, "preview-basics-printer-finisher"));
    });
}

// 1201 opens the device's web page from the address of the printer's port; an address that makes
// no web page leaves the button disabled, and a click opens nothing.
TEST_F(PreviewSheet, DeviceWebPage)
{
    UsePort(L"http://mfp-3f.example:8080/ipp/print");
    Run([&](HWND, HWND page) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kWeb)));
        ui::Click(page, kWeb);
    });
    EXPECT_EQ(std::vector<std::string>{"open http://mfp-3f.example:8080/"}, g_opened);

    for (LPCWSTR port : {L"http://a b/ipp", L"http://file:c/ipp"}) {
        UsePort(port);
        Run([&](HWND, HWND page) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kWeb))) << ui::U8(port);
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(kWeb, BN_CLICKED), (LPARAM)GetDlgItem(page, kWeb));
        });
        EXPECT_TRUE(g_opened.empty()) << ui::U8(port);
    }
}

}  // namespace
