// The Configure and Settings pages under Wine as a user opens them: TQDRLAVC's PrinterProperties
// over a printer of the tests' spooler on the simulated device's network port, the sheet from the
// tests' common property sheet and the pages of TQDRLAVU. Acquisition at activation and on
// Refresh, the linked input-tray options, the passphrase stored at apply, leaving the page, the
// device's web page, the Settings page's boxes and permission. Pictured.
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

typedef BOOL(WINAPI *PrinterPropertiesFn)(HWND, HANDLE);
typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);
typedef void(WINAPI *ResetDeviceFn)(void);
typedef LPCSTR(WINAPI *GetLogFn)(void);

const WCHAR kPrinter[] = L"Configure Printer";
const char kDevice[] = "connection = network\naddress = 10.0.0.9\n"
                       "option OpInTray3 = Ena_OpInTray3\noption OpInTray4 = Dis_OpInTray4\n";
// Places of the options in the sample's list.
const int kOptInTray3 = 1, kOptInTray4 = 2;

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(U8(file));
    return (HINSTANCE)33;
}

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
DeviceOption &Record(HWND page) { return *GetDevOptionPtr(Context(page)); }
SheetWorkArea &Work(HWND page) { return *GetSheetWorkArea(Context(page)); }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

LONG_PTR Leave(HWND page)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    ui::Notify(page, 0, PSN_KILLACTIVE);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

void Activate(HWND page)
{
    ui::Notify(page, 0, PSN_SETACTIVE);
    ui::Pump();
}

// The option of the list whose item data is `option` selected, as a click does.
void SelectOption(HWND page, int option)
{
    HWND list = GetDlgItem(page, 1078);
    int n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
        if ((int)SendMessageW(list, LB_GETITEMDATA, (WPARAM)i, 0) == option) {
            SendMessageW(list, LB_SETCURSEL, (WPARAM)i, 0);
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1078, LBN_SELCHANGE), (LPARAM)list);
            return;
        }
    ADD_FAILURE() << "no option " << option;
}

// The value at `index` of the value combo chosen.
void ChooseValue(HWND page, int index)
{
    HWND combo = GetDlgItem(page, 1081);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(1081, CBN_SELENDOK), (LPARAM)combo);
}

class PrinterPages : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        AddPrinter(FALSE);
        g_opened.clear();
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    void AddPrinter(BOOL denyAdminister)
    {
        if (printer_)
            ClosePrinter(printer_);
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverDir = dir_;
        setup.port = L"IP_10.0.0.9";
        setup.denyAdminister = denyAdminister;
        setup.access = denyAdminister ? PRINTER_ACCESS_USE : PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(dir_ + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        properties_ = (PrinterPropertiesFn)(void (*)(void))GetProcAddress(driver, "PrinterProperties");
        ASSERT_TRUE(properties_);
        dev_ = GetModuleHandleW(WP(dir_ + u"\\TQDRLAVD.DLL"));
        if (!dev_)
            dev_ = ui::LoadModule(WP(dir_ + u"\\TQDRLAVD.DLL"));
        ASSERT_TRUE(dev_);
        ((ResetDeviceFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_Reset"))();
    }
    void Scenario(const std::string &text)
    {
        SetScenarioFn set = (SetScenarioFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_SetScenario");
        ASSERT_TRUE(set);
        DWORD bad = 0;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
    std::string Log() { return ((GetLogFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_GetLog"))(); }
    // What the device was asked since `mark` (a length of the log).
    std::string LogSince(size_t mark)
    {
        std::string log = Log();
        return mark <= log.size() ? log.substr(mark) : log;
    }
    // The printer's properties opened as a user opens them; the script runs on the sheet and its
    // Configure page, and the sheet is cancelled after it unless the script closed it.
    void Run(std::function<void(HWND sheet, HWND page)> script)
    {
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            ui::RedirectImport(GetModuleHandleW(WP(dir_ + u"\\TQDRLAVU.DLL")), "ShellExecuteW",
                               (void *)RecordShellExecute);
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        properties_(NULL, printer_);
    }

    std::u16string dir_ = ui::DriverDir();
    HANDLE printer_ = NULL;
    HMODULE dev_ = NULL;
    PrinterPropertiesFn properties_ = NULL;
};

// Without automatic acquisition the activation only finds the device; Refresh asks first and,
// declined, reads nothing; accepted, it reads the options and trays.
TEST_F(PrinterPages, RefreshAsksThenAcquires)
{
    Scenario(kDevice);
    std::vector<std::string> questions;
    int answer = IDNO;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_TRUE(type & MB_YESNO);
        questions.push_back(text);
        return answer;
    });
    Run([&](HWND, HWND page) {
        Record(page).AutoAcquisition = 0;
        size_t mark = Log().size();
        Activate(page);
        std::string activation = LogSince(mark);
        EXPECT_EQ(std::string::npos, activation.find("OptionRequest")) << activation;
        EXPECT_EQ(std::string::npos, activation.find("InputTrayStatus")) << activation;
        EXPECT_NE(0, Work(page).szDeviceAddress[0]) << "the address is resolved";

        mark = Log().size();
        ui::Click(page, 1062);
        EXPECT_EQ(std::string::npos, LogSince(mark).find("OptionRequest")) << "declined";
        answer = IDYES;
        ui::Click(page, 1062);
        std::string refresh = LogSince(mark);
        EXPECT_NE(std::string::npos, refresh.find("OptionRequest")) << refresh;
        EXPECT_NE(std::string::npos, refresh.find("InputTrayStatus")) << refresh;
        EXPECT_EQ(1u, Record(page).Option[kOptInTray4]) << "tray 4 reported missing";
    });
    ASSERT_GE(questions.size(), 2u);
    EXPECT_EQ(questions[0], questions[1]) << "the same question both times";
}

// The Configure page's acquisition button opens the Acquisition Setting dialog; cancelled, the
// device record stays as it was.
TEST_F(PrinterPages, AcquisitionButtonOpensItsDialog)
{
    int opened = 0;
    ui::OnDialog(154, [&](HWND dlg) {
        opened++;
        ui::Click(dlg, IDCANCEL);
    });
    Run([&](HWND, HWND page) {
        const SHORT automatic = Record(page).AutoAcquisition;
        ui::Click(page, 1858);
        EXPECT_EQ(automatic, Record(page).AutoAcquisition);
    });
    EXPECT_EQ(1, opened);
}

// Fitting tray 4 fits tray 3; removing tray 3 removes tray 4. Each change marks the sheet.
TEST_F(PrinterPages, InputTrayOptionsLinked)
{
    Run([&](HWND sheet, HWND page) {
        Record(page).Option[kOptInTray3] = 1;
        Record(page).Option[kOptInTray4] = 1;
        SelectOption(page, kOptInTray4);
        ChooseValue(page, 0);
        EXPECT_EQ(0u, Record(page).Option[kOptInTray4]);
        EXPECT_EQ(0u, Record(page).Option[kOptInTray3]) << "tray 3 fitted with tray 4";
        SelectOption(page, kOptInTray3);
        ChooseValue(page, 1);
        EXPECT_EQ(1u, Record(page).Option[kOptInTray3]);
        EXPECT_EQ(1u, Record(page).Option[kOptInTray4]) << "tray 4 removed with tray 3";
        EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-156"));
    });
}

// A typed passphrase is stored only at apply, and the activation after apply asks the device
// nothing; the next one asks again.
TEST_F(PrinterPages, PassphraseStoredAtApply)
{
    Scenario(kDevice);
    Run([&](HWND sheet, HWND page) {
        Record(page).EncryptionKey = 0;
        Activate(page);
        DeviceOption before = Record(page);
        ui::Click(page, 2187);
        EXPECT_TRUE(Enabled(page, 2188));
        ui::SetItemText(page, 2188, "new-pass-12");
        EXPECT_EQ(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));
        EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-156-passphrase"));

        size_t mark = Log().size();
        Record(page).AutoAcquisition = 1;
        SendMessageW(sheet, PSM_APPLY, 0, 0);
        ui::Pump();
        EXPECT_GT(Record(page).nPassphraseLen, 0);
        EXPECT_NE(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));
        // The sheet may activate the page again after applying; if it did not, the user does.
        if (Work(page).SkipNextAcquisition)
            Activate(page);
        EXPECT_EQ(std::string::npos, LogSince(mark).find("OptionRequest")) << LogSince(mark);
        Activate(page);
        EXPECT_NE(std::string::npos, LogSince(mark).find("OptionRequest")) << "only the first activation skips";
    });
}

// A device that reports a user-defined key: Refresh checks 2187 and shows the device's passphrase;
// the stored passphrase becomes the device's only when the sheet applies. The device's address is
// typed: the web service is reached at the address the sheet resolves itself.
TEST_F(PrinterPages, DeviceKeyShownOnRefreshStoredAtApply)
{
    Scenario(std::string(kDevice) + "ws-auth-type = None\nws-flag = 1\nws-encryption = UserDefined,devpass77\n");
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    Run([&](HWND sheet, HWND page) {
        Record(page).AutoAcquisition = 0;
        Record(page).DestCustomize = 2;
        lstrcpynW(Record(page).IPAddress, L"10.0.0.9", 63);
        Record(page).EncryptionKey = 0;
        Activate(page);
        EXPECT_FALSE(Checked(page, 2187));
        const DeviceOption before = Record(page);
        size_t mark = Log().size();
        ui::Click(page, 1062);
        EXPECT_NE(std::string::npos, LogSince(mark).find("WSAPIGetPrinterEncryptionSetting")) << LogSince(mark);
        EXPECT_TRUE(Checked(page, 2187));
        EXPECT_EQ(1, Record(page).EncryptionKey);
        EXPECT_EQ("devpass77", ui::ItemText(page, 2188));
        EXPECT_EQ(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));

        SendMessageW(sheet, PSM_APPLY, 0, 0);
        ui::Pump();
        EXPECT_NE(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));
        // The edit cleared, then the stored passphrase shown again by an activation that reads
        // nothing from the device (the first after apply is skipped).
        SetDlgItemTextW(page, 2188, L"");
        Activate(page);
        Activate(page);
        EXPECT_EQ("devpass77", ui::ItemText(page, 2188)) << "deciphered from the stored record";
    });
}

// The page is not left without a web connection or with a passphrase outside its rule; the
// focus goes to the control.
TEST_F(PrinterPages, LeavingRefused)
{
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    Run([&](HWND, HWND page) {
        SendDlgItemMessageW(page, 1841, CB_SETCURSEL, (WPARAM)-1, 0);
        EXPECT_EQ(1, Leave(page));
        EXPECT_EQ(GetDlgItem(page, 1841), GetFocus());
        SendDlgItemMessageW(page, 1841, CB_SETCURSEL, 0, 0);

        Record(page).EncryptionKey = 0;
        CheckDlgButton(page, 2187, BST_UNCHECKED);
        ui::Click(page, 2187);
        SetDlgItemTextW(page, 2188, L"abc");
        EXPECT_EQ(1, Leave(page));
        EXPECT_EQ(GetDlgItem(page, 2188), GetFocus());
        SetDlgItemTextW(page, 2188, L"abcdefgh");
        EXPECT_EQ(0, Leave(page));
        EXPECT_EQ(0, Work(page).szDeviceAddress[0]) << "the address is forgotten";
    });
    EXPECT_EQ(1u, boxes.size());
}

// Start Up opens the device's web page only for an address that makes one.
TEST_F(PrinterPages, DeviceWebPageOnlyForAHost)
{
    Run([&](HWND, HWND page) {
        Record(page).AutoAcquisition = 0;
        Record(page).Lookglass = 0;
        Record(page).DestCustomize = 2;
        lstrcpynW(Record(page).IPAddress, L"a b/c", 63);
        Activate(page);
        ui::Click(page, 1842);
        lstrcpynW(Record(page).IPAddress, L"10.0.0.7", 63);
        Activate(page);
        ui::Click(page, 1842);
    });
    EXPECT_EQ(std::vector<std::string>{"http://10.0.0.7/"}, g_opened);
}

// The Settings page: the boxes from the record at activation and back when left; without the
// right to change the printer every box but the first-sheet one is disabled.
TEST_F(PrinterPages, SettingsBoxesAndPermission)
{
    for (BOOL deny : {FALSE, TRUE}) {
        SCOPED_TRACE(deny);
        AddPrinter(deny);
        Run([&](HWND sheet, HWND configure) {
            Record(configure).DisplayConstMsg = 1;
            Record(configure).UseServerForm = 0;
            PropSheet_SetCurSel(sheet, NULL, 1);
            ui::Pump();
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            EXPECT_TRUE(Checked(page, 1106));
            EXPECT_FALSE(Checked(page, 1238));
            EXPECT_FALSE(Visible(page, 1863)) << "the sample has no hardened security mode";
            for (int id : {2266, 1106, 1238, 2189, 2190, 1232})
                EXPECT_EQ(!deny, Enabled(page, id)) << id;
            EXPECT_TRUE(Enabled(page, 1864));
            if (!deny) {
                ui::Click(page, 1238);
                EXPECT_EQ(1, Record(page).UseServerForm);
                CheckDlgButton(page, 1106, BST_UNCHECKED);
                EXPECT_EQ(0, Leave(page));
                EXPECT_EQ(0, Record(page).DisplayConstMsg);
                EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-157"));
            } else {
                EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-157-no-permission"));
            }
        });
    }
}

// The variant: the hard disk option has one value, the model has no EMF spooling feature.
class PrinterPagesVariant : public PrinterPages {
protected:
    PrinterPagesVariant() { dir_ = ui::W(TEST_PRINTER_DRIVER_DIR); }
};

// An option with a single value is not offered; the hidden EMF spooling box still carries the
// record's value through the Settings page.
TEST_F(PrinterPagesVariant, SingleValueOptionsAndHiddenEmfBox)
{
    Run([&](HWND sheet, HWND configure) {
        HWND list = GetDlgItem(configure, 1078);
        std::vector<std::string> names;
        for (int i = 0, n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; i++) {
            WCHAR text[256] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, (WPARAM)i, 0) < 255)
                SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            std::string item = U8(text);
            names.push_back(item.substr(0, item.find('\t')));
        }
        EXPECT_EQ((std::vector<std::string>{"機種", "トレイ3", "トレイ4", "パンチユニット", "中とじユニット", "折りユニット",
                                            "ユーザー認証", "部門管理"}),
                  names)
            << "no hard disk";
        for (SHORT emf : {1, 0}) {
            SCOPED_TRACE(emf);
            Record(configure).EMFSpool = emf;
            PropSheet_SetCurSel(sheet, NULL, 1);
            ui::Pump();
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            EXPECT_FALSE(Visible(page, 2266));
            EXPECT_FALSE(Visible(page, 2503));
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ(emf, Record(page).EMFSpool) << "kept through the hidden box";
            if (emf)
                EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-157-no-emf"));
            PropSheet_SetCurSel(sheet, NULL, 0);
            ui::Pump();
        }
    });
}

}  // namespace
