// The Layout page's setting buttons under Wine as an application reaches them: TQDRLAVC's
// DrvDocumentProperties with DM_PROMPT over a printer of the tests' spooler; each button opens its
// dialog over the page, and after OK the page shows the change, marks the sheet changed and the
// settings come back with the sheet's OK. Pictured.
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include <winddiui.h>
#include "devmode.h"
#include "devmode_check.h"
#include "option_list.h"
#include "page_context.h"

namespace {

using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

const WCHAR kPrinter[] = L"Layout Dialogs Printer";
const int kLayoutTab = 1;

WNDPROC g_sheetProc;
int g_changed;
LRESULT CALLBACK CountChanged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_CHANGED)
        g_changed++;
    return CallWindowProcW(g_sheetProc, hwnd, message, wParam, lParam);
}

OEMDEV &Oem(HWND page) { return *GetOEMDevPtr((PageContext *)GetWindowLongPtrW(page, DWLP_USER)); }

INT32 EntryValue(LRESULT data)
{
    INT32 value;
    memcpy(&value, (const BYTE *)data + offsetof(OptionEntry, nId), sizeof value);
    return value;
}

INT32 Selected(HWND dlg, int id)
{
    LRESULT sel = SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? -1 : EntryValue(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, (WPARAM)sel, 0));
}

void Pick(HWND dlg, int id, INT32 value, WORD code)
{
    int n = (int)SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
        if (EntryValue(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, (WPARAM)i, 0)) == value) {
            SendDlgItemMessageW(dlg, id, CB_SETCURSEL, (WPARAM)i, 0);
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dlg, id));
            return;
        }
    ADD_FAILURE() << id << " has no item " << value;
}

class LayoutDialogsPage : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Layout Dialogs Test Driver";
        setup.driverDir = ui::DriverDir();
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(ui::DriverDir() + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    // The sheet opened as an application opens it, the script run on its Layout page; the sheet's
    // OK then returns the settings.
    DRVDEVMODE Run(std::function<void(HWND sheet, HWND page)> script)
    {
        std::vector<BYTE> out(DRVDEVMODE_SIZE);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            g_sheetProc = (WNDPROC)SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)CountChanged);
            PropSheet_SetCurSel(sheet, NULL, kLayoutTab);
            ui::Pump();
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)g_sheetProc);
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            ui::Pump();
        });
        EXPECT_EQ(IDOK, props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL, DM_PROMPT | DM_OUT_BUFFER));
        DRVDEVMODE dm;
        memcpy(&dm, out.data(), sizeof dm);
        return dm;
    }

    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

// N-up style: 4-up chosen in the dialog shows on the page; the binding margin, which opens at the
// new printer's 10 mm, typed in its dialog, the print position and (cancelled) image shift; each
// OK marks the sheet changed.
TEST_F(LayoutDialogsPage, ButtonsOpenTheirDialogs)
{
    int opened = 0;
    ui::OnDialog(116, [&](HWND dlg) {
        opened++;
        Pick(dlg, 1025, 2, CBN_SELCHANGE);
        ui::Click(dlg, IDOK);
    });
    std::string front, back, label;
    ui::OnDialog(117, [&](HWND dlg) {
        opened++;
        // A new printer's margin, as its factory settings give it, in the dialog's millimetres.
        front = ui::ItemText(dlg, 1362);
        back = ui::ItemText(dlg, 1365);
        label = ui::ItemText(dlg, 1347);
        ui::SavePicture(dlg, "setting-117-new-printer");
        ui::SetItemText(dlg, 1362, "15");
        ui::SavePicture(dlg, "setting-117-over-page");
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(163, [&](HWND dlg) {
        opened++;
        ui::Click(dlg, 1894);
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(182, [&](HWND dlg) {
        opened++;
        ui::SetItemText(dlg, 1258, "3.5");
        ui::Click(dlg, IDCANCEL);
    });
    DRVDEVMODE dm = Run([&](HWND sheet, HWND page) {
        ui::Click(page, 1779);   // N-up on
        g_changed = 0;
        ui::Click(page, 1124);
        EXPECT_EQ(2, Selected(page, 1025));
        EXPECT_GT(g_changed, 0);
        ui::Click(page, 1288);   // binding margin on
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, 1052)));
        g_changed = 0;
        ui::Click(page, 1052);
        EXPECT_GT(g_changed, 0);
        EXPECT_EQ(15, Oem(page).nBindingUp);
        ui::Click(page, 1204);   // print position: the back edge
        ui::Click(page, 1291);   // image shift on
        SHORT kept = Oem(page).ImgShiftFronSide.nX;
        ui::Click(page, 1212);
        EXPECT_EQ(kept, Oem(page).ImgShiftFronSide.nX) << "Cancel";
        ui::SavePicture(sheet, "layout-page-after-dialogs");
    });
    EXPECT_EQ(4, opened);
    EXPECT_EQ("10", front);
    EXPECT_EQ("10", back);
    EXPECT_EQ("mm [0...50]", label);
    EXPECT_EQ(2, dm.oem.nNup);
    EXPECT_EQ(15, dm.oem.nBindingUp);
    EXPECT_EQ(2, dm.oem.nPrintPosition);
}

// Booklet printing enables the booklet button; its dialog's choice comes back.
TEST_F(LayoutDialogsPage, BookletButton)
{
    BYTE shown = 0;
    ui::OnDialog(134, [&](HWND dlg) {
        shown = (BYTE)Selected(dlg, 1590);
        ui::SavePicture(dlg, "setting-134-over-page");
        Pick(dlg, 1590, 2, CBN_SELCHANGE);
        ui::Click(dlg, 1406);
        ui::Click(dlg, IDOK);
    });
    DRVDEVMODE dm = Run([&](HWND, HWND page) {
        Pick(page, 1286, 3, CBN_SELENDOK);
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, 1128)));
        ui::Click(page, 1128);
    });
    EXPECT_EQ(1, shown);
    EXPECT_EQ(2, dm.oem.nBookletOrder);
    EXPECT_EQ(1, dm.oem.bBookletBorder);
}

}  // namespace
