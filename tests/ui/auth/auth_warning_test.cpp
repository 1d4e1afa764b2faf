// The missing-credential warning under Wine as a user meets it: the administrator chooses the
// device's user authentication on TQDRLAVC's Configure page (PrinterProperties), the user's
// credentials are stored by a document sheet's OK (DrvDocumentProperties), and the next document
// sheet warns at most once, over its first page.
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

using ui::U8;
using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef BOOL(WINAPI *PrinterPropertiesFn)(HWND, HANDLE);

const WCHAR kPrinter[] = L"Auth Warning Printer";
// Value ids of "DevUserAuthentication" in the sample: off, and the device's own authentication.
const INT32 kAuthOff = 0, kAuthDevice = 1;

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
OEMDEV &Oem(HWND page) { return *GetOEMDevPtr(Context(page)); }

class AuthWarning : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(ui::DriverDir() + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        documentProps_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        printerProps_ = (PrinterPropertiesFn)(void (*)(void))GetProcAddress(driver, "PrinterProperties");
        ASSERT_TRUE(documentProps_ && printerProps_);
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }

    // The administrator's choice of the device's user authentication, applied with OK.
    void ChooseDeviceAuthentication(INT32 value)
    {
        ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
        bool chosen = false;
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            HWND list = GetDlgItem(page, 1078);
            int n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < n && !chosen; i++) {
                WCHAR text[256] = {};
                if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0) >= 255)
                    continue;
                SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                if (U8(text).rfind("ユーザー認証\t", 0) != 0)
                    continue;
                SendMessageW(list, LB_SETCURSEL, (WPARAM)i, 0);
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(1078, LBN_SELCHANGE), (LPARAM)list);
                HWND combo = GetDlgItem(page, 1081);
                int values = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
                for (int v = 0; v < values && !chosen; v++)
                    if ((INT32)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)v, 0) == value) {
                        SendMessageW(combo, CB_SETCURSEL, (WPARAM)v, 0);
                        SendMessageW(page, WM_COMMAND, MAKEWPARAM(1081, CBN_SELENDOK), (LPARAM)combo);
                        chosen = true;
                    }
            }
            SendMessageW(sheet, PSM_PRESSBUTTON, chosen ? PSBTN_OK : PSBTN_CANCEL, 0);
            ui::Pump();
        });
        printerProps_(NULL, printer_);
        ASSERT_TRUE(chosen) << "the Configure page lists the user authentication with value " << value;
    }

    // A document sheet as an application opens it; the script runs on its first page. OK when
    // `ok`, else Cancel.
    LONG Document(std::function<void(HWND sheet, HWND page)> script, bool ok)
    {
        std::vector<BYTE> out(DRVDEVMODE_SIZE);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet)) {
                SendMessageW(sheet, PSM_PRESSBUTTON, ok ? PSBTN_OK : PSBTN_CANCEL, 0);
                ui::Pump();
            }
        });
        return documentProps_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL,
                              DM_PROMPT | DM_OUT_BUFFER);
    }

    // The user's credentials stored by a sheet's OK, whatever the sheet warned of.
    void StoreUser(BYTE type, const WCHAR *name)
    {
        ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDOK; });
        EXPECT_EQ(IDOK, Document(
                            [&](HWND, HWND page) {
                                Oem(page).byUserType = type;
                                lstrcpynW(Oem(page).szAuthUserName, name, 81);
                            },
                            true));
    }

    HANDLE printer_ = NULL;
    DocumentPropertiesFn documentProps_ = NULL;
    PrinterPropertiesFn printerProps_ = NULL;
};

// Only a registered user without a name under the device's authentication is warned, once per
// sheet: the other pages opened after the first do not warn again.
TEST_F(AuthWarning, RegisteredUserWithoutNameWarnedOncePerSheet)
{
    const struct {
        INT32 device;
        BYTE type;
        const WCHAR *name;
        int warnings;
    } cases[] = {
        {kAuthDevice, 1, L"", 1},
        {kAuthDevice, 1, L"alice", 0},
        {kAuthDevice, 0, L"", 0},
        {kAuthOff, 1, L"", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.device << ", type " << (int)c.type << ", name \""
                                        << U8(c.name) << "\"");
        ChooseDeviceAuthentication(c.device);
        StoreUser(c.type, c.name);

        std::vector<std::string> boxes;
        ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT type) {
            EXPECT_EQ((UINT)MB_ICONWARNING, type & MB_ICONMASK);
            boxes.push_back(caption + "\n" + text);
            return IDOK;
        });
        BYTE warned = 0, typeSeen = 0;
        Document(
            [&](HWND sheet, HWND page) {
                typeSeen = Oem(page).byUserType;
                int pages = 1;
                for (int i = 1; i < 9; i++) {
                    PropSheet_SetCurSel(sheet, NULL, i);
                    ui::Pump();
                    if (PropSheet_GetCurrentPageHwnd(sheet) != page)
                        pages++;
                }
                EXPECT_GT(pages, 1) << "other pages opened";
                warned = GetSheetWorkArea(Context(page))->bAuthCredentialsWarned;
            },
            false);
        EXPECT_EQ(c.type, typeSeen) << "the stored credentials reach the sheet";
        EXPECT_EQ(1, warned) << "the sheet's flag is set once the first page has looked";
        ASSERT_EQ((size_t)c.warnings, boxes.size());
        if (c.warnings) {
            EXPECT_EQ(0u, boxes[0].find("警告\nユーザー認証に使用するユーザー名が設定されていません。")) << boxes[0];
        }
    }
}

// Whichever document page a sheet opens first warns at its opening: each page, first opened with
// the sheet's warning still to come (as when the sheet starts on that page), warns once.
TEST_F(AuthWarning, EveryDocumentPageWarnsAtItsOpening)
{
    ChooseDeviceAuthentication(kAuthDevice);
    StoreUser(1, L"");
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT) {
        boxes.push_back(caption + "\n" + text);
        return IDOK;
    });
    std::vector<std::string> silent;
    int pages = 0;
    Document(
        [&](HWND sheet, HWND first) {
            ASSERT_EQ(1u, boxes.size()) << "the first page";
            SheetWorkArea *work = GetSheetWorkArea(Context(first));
            int tabs = TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet));
            for (int i = 1; i < tabs; i++) {
                size_t before = boxes.size();
                work->bAuthCredentialsWarned = 0;
                PropSheet_SetCurSel(sheet, NULL, i);
                ui::Pump();
                HWND page = PropSheet_GetCurrentPageHwnd(sheet);
                if (boxes.size() != before + 1)
                    silent.push_back(ui::WindowText(page) + " (" + std::to_string(i) + ")");
                EXPECT_EQ(1, work->bAuthCredentialsWarned);
                pages++;
            }
        },
        false);
    EXPECT_EQ(6, pages) << "the six pages after Basics";
    EXPECT_TRUE(silent.empty()) << silent.size() << " pages opened without a warning, the first: "
                                << (silent.empty() ? "" : silent[0]);
    for (const std::string &box : boxes)
        EXPECT_EQ(0u, box.find("警告\nユーザー認証に使用するユーザー名が設定されていません。")) << box;
}

}  // namespace
