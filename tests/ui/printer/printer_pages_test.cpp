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
#include "cipher.h"
#include "devmode.h"
#include "page_context.h"
#include "pdd_reader.h"
#include "private_devmode.h"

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

// The sheet's second page, the Settings page, chosen as a click on its tab does.
HWND SettingsPage(HWND sheet)
{
    PropSheet_SetCurSel(sheet, NULL, 1);
    ui::Pump();
    return PropSheet_GetCurrentPageHwnd(sheet);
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
    // The passphrase of the device record the printer keeps (the record a job reads), deciphered
    // with the description's cipher and the printer's key as the driver deciphers it.
    std::string StoredPassphrase()
    {
        PddFile *description = PddOpen(WP(dir_ + u"\\TQDRLAVD.ZPD"));
        EXPECT_TRUE(description);
        LoadEncryptionSettings(description);
        PddClose(description);
        BYTE data[PRIVATE_DEVMODE_SIZE] = {};
        DWORD error = 0;
        EXPECT_EQ(0, ReadPrivateDevModeData(printer_, data, &error)) << "the sheet stored its record";
        DeviceOption stored = {};
        EXPECT_EQ(0, GetDeviceOptionBlock(printer_, &stored));
        char text[96] = {};
        memcpy(text, stored.szPassphrase, sizeof stored.szPassphrase);
        INT32 n = DecipherPassword(printer_, text, stored.nPassphraseLen, (INT32)sizeof stored.szPassphrase);
        return std::string(text, n > 0 ? (size_t)n : 0);
    }
    // The printer data values holding `secret`, as ANSI or UTF-16 text.
    std::vector<std::string> ValuesHolding(const std::string &secret)
    {
        std::vector<std::string> found;
        std::u16string wide = ui::W(secret);
        const std::string asWide((const char *)wide.data(), wide.size() * 2);
        for (DWORD i = 0;; i++) {
            WCHAR name[256] = {};
            std::vector<BYTE> data(65536);
            DWORD nameBytes = 0, type = 0, dataBytes = 0;
            if (EnumPrinterDataW(printer_, i, name, ARRAYSIZE(name), &nameBytes, &type, data.data(), (DWORD)data.size(),
                                 &dataBytes) != ERROR_SUCCESS)
                break;
            std::string bytes((const char *)data.data(), dataBytes);
            if (bytes.find(secret) != std::string::npos || bytes.find(asWide) != std::string::npos)
                found.push_back(U8(name));
        }
        return found;
    }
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
// declined, reads nothing; accepted, it reads the options and trays. The device's web service
// takes the sheet's login: the question is the only box.
TEST_F(PrinterPages, RefreshAsksThenAcquires)
{
    Scenario(std::string(kDevice) + "ws-flag = 1\n");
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
// nothing; the next one asks again. The device has no web service: no passphrase of its own.
TEST_F(PrinterPages, PassphraseStoredAtApply)
{
    Scenario(std::string(kDevice) + "ws-unavailable = 1\n");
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

// A device that reports a user-defined key: Refresh checks 2187 and shows the device's passphrase
// as the device has it ('-', '_' and '.' are outside the edit's rule, which filters only what the
// user types), the page may be left with it, and the sheet keeps it exactly when it applies: the
// printer's device record, which a job reads, deciphers to it. The device's address is typed: the
// web service is reached at the address the sheet resolves itself.
TEST_F(PrinterPages, DeviceKeyShownOnRefreshKeptExactly)
{
    // The second as long as the page takes a passphrase.
    for (const std::string device : {"dev-pass_77", "a.b-c_d.e-f_g.h-i_j."}) {
        SCOPED_TRACE(device);
        Scenario(std::string(kDevice) + "ws-auth-type = None\nws-flag = 1\nws-encryption = UserDefined," + device + "\n");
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
            EXPECT_EQ(device, ui::ItemText(page, 2188));
            EXPECT_EQ(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));
            EXPECT_EQ(0, Leave(page)) << "the device's passphrase is not refused";

            SendMessageW(sheet, PSM_APPLY, 0, 0);
            ui::Pump();
            EXPECT_NE(0, memcmp(before.szPassphrase, Record(page).szPassphrase, sizeof before.szPassphrase));
            // The edit cleared, then the stored passphrase shown again by an activation that reads
            // nothing from the device (the first after apply is skipped).
            SetDlgItemTextW(page, 2188, L"");
            Activate(page);
            Activate(page);
            EXPECT_EQ(device, ui::ItemText(page, 2188)) << "deciphered from the stored record";
            // What the user types is filtered.
            ui::SetItemText(page, 2188, "ab-cd_ef.gh");
            EXPECT_EQ("abcdefgh", ui::ItemText(page, 2188));
        });
        EXPECT_EQ(device, StoredPassphrase());
    }
}

// The page is not left without a web connection or with a passphrase outside its rule, also
// when the edit holds the page's own text (the stored passphrase, here none); the focus goes to
// the control.
TEST_F(PrinterPages, LeavingRefused)
{
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    Run([&](HWND, HWND page) {
        Record(page).AutoAcquisition = 0;
        Record(page).EncryptionKey = 1;
        Record(page).nPassphraseLen = 0;
        memset(Record(page).szPassphrase, 0, sizeof Record(page).szPassphrase);
        Activate(page);
        EXPECT_TRUE(Checked(page, 2187));
        EXPECT_EQ("", ui::ItemText(page, 2188));
        EXPECT_EQ(1, Leave(page)) << "the key on without a passphrase";
        EXPECT_EQ(GetDlgItem(page, 2188), GetFocus());
        ui::Click(page, 2187);   // the key off: nothing to check
        EXPECT_EQ(0, Leave(page));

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
    EXPECT_EQ(2u, boxes.size());
}

// Each row of the option list is the option's name, a tab and its value's name, and the list
// expands the tab to its tab stop: between a shorter name and the stop behind the longest nothing
// is drawn (a list without tab stops draws the tab as a box there).
TEST_F(PrinterPages, OptionRowsColumnedAtTheTabStop)
{
    Run([&](HWND, HWND page) {
        HWND list = GetDlgItem(page, 1078);
        EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & LBS_USETABSTOPS);
        int n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
        ASSERT_GT(n, 2);
        HDC dc = GetDC(list);
        HGDIOBJ font = SelectObject(dc, (HFONT)SendMessageW(list, WM_GETFONT, 0, 0));
        std::vector<int> names;
        int widest = 0;
        for (int i = 0; i < n; i++) {
            WCHAR text[256] = {};
            SendMessageW(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            std::string row = U8(text);
            size_t tab = row.find('\t');
            ASSERT_NE(std::string::npos, tab) << row;
            EXPECT_GT(tab, 0u) << row;
            EXPECT_EQ(std::string::npos, row.find('\t', tab + 1)) << row;
            EXPECT_LT(tab + 1, row.size()) << "a value: " << row;
            SIZE size = {};
            GetTextExtentPoint32W(dc, text, lstrlenW(text) - (int)ui::W(row.substr(tab)).size(), &size);
            names.push_back(size.cx);
            widest = size.cx > widest ? size.cx : widest;
        }
        SelectObject(dc, font);
        RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        int checked = 0;
        for (int i = 0; i < n; i++) {
            RECT r = {};
            SendMessageW(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
            if (r.bottom > 0 && widest - names[i] > 12) {
                COLORREF back = GetPixel(dc, r.right - 2, (r.top + r.bottom) / 2);
                int ink = 0;
                for (int x = r.left + names[i] + 4; x < r.left + widest; x++)
                    for (int y = r.top + 1; y < r.bottom - 1; y++)
                        ink += GetPixel(dc, x, y) != back;
                EXPECT_EQ(0, ink) << "row " << i;
                checked++;
            }
        }
        ReleaseDC(list, dc);
        EXPECT_GT(checked, 0);
    });
}

// The tray list's first column holds the trays' names whole, and the web connection has its name.
// The device's web service takes the sheet's login: no box.
TEST_F(PrinterPages, TrayNamesWholeAndWebConnectionNamed)
{
    Scenario(std::string(kDevice) + "ws-flag = 1\n");
    Run([&](HWND, HWND page) {
        Record(page).AutoAcquisition = 1;
        Activate(page);
        HWND trays = GetDlgItem(page, 1844);
        int rows = (int)SendMessageW(trays, LVM_GETITEMCOUNT, 0, 0);
        ASSERT_GT(rows, 0);
        int column = (int)SendMessageW(trays, LVM_GETCOLUMNWIDTH, 0, 0);
        for (int i = 0; i < rows; i++) {
            WCHAR name[64] = {};
            LVITEMW item = {};
            item.iSubItem = 0;
            item.pszText = name;
            item.cchTextMax = ARRAYSIZE(name);
            SendMessageW(trays, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
            // Drawn behind a 16-pixel icon cell, a quarter of the dialog unit in.
            int needed = 16 + (int)SendMessageW(trays, LVM_GETSTRINGWIDTHW, 0, (LPARAM)name) +
                         LOWORD(GetDialogBaseUnits()) / 4;
            EXPECT_GE(column, needed) << U8(name);
        }
        HWND web = GetDlgItem(page, 1841);
        ASSERT_EQ(1, (int)SendMessageW(web, CB_GETCOUNT, 0, 0));
        WCHAR text[64] = {};
        SendMessageW(web, CB_GETLBTEXT, 0, (LPARAM)text);
        EXPECT_EQ("プリンターの Web ページ", U8(text));
        EXPECT_EQ(0, (int)SendMessageW(web, CB_GETCURSEL, 0, 0));
    });
}

// The Configure page's Consumables button opens the Consumables dialog over the device the page
// found: at activation without acquiring, and after an acquisition (at activation or on Refresh),
// which asks the printer's port for the address again. No monitor answers for the tests' "IP_"
// port, so the port names none: the address the page located stays, the acquisition reads the
// device's encryption setting there, and Start Up stays enabled.
TEST_F(PrinterPages, ConsumablesButtonOpensItsDialog)
{
    Scenario(std::string(kDevice) +
             "ws-flag = 1\nconsumable 1 = 1,80,0\nconsumable 2 = 1,35,0\nconsumable 3 = 2,4,0\n");
    ui::OnMessageBox([](const std::string &, const std::string &, UINT type) {
        EXPECT_TRUE(type & MB_YESNO) << "only the Refresh question";
        return IDYES;
    });
    const struct {
        const char *what;
        SHORT automatic;
        bool refresh;
    } ways[] = {
        {"found at activation", 0, false},
        {"acquired at activation", 1, false},
        {"acquired on Refresh", 0, true},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        int opened = 0;
        std::string address;
        ui::OnDialog(152, [&](HWND dlg) {
            opened++;
            EXPECT_EQ("80%", ui::ItemText(dlg, 1787)) << "the levels of the device the page found";
            EXPECT_EQ("35%", ui::ItemText(dlg, 1791));
            if (!way.automatic && !way.refresh) {
                EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-152-from-page"));
            }
            ui::Click(dlg, IDCANCEL);
        });
        Run([&](HWND sheet, HWND page) {
            Record(page).AutoAcquisition = way.automatic;
            Record(page).DestCustomize = 0;   // the device behind the printer's port
            Record(page).Lookglass = 0;       // Start Up needs the address
            size_t mark = Log().size();
            Activate(page);
            if (way.refresh)
                ui::Click(page, 1062);
            EXPECT_STREQ("10.0.0.9", Work(page).szDeviceAddress);
            EXPECT_TRUE(Enabled(page, 1842)) << "Start Up, to the device's web page";
            EXPECT_EQ(way.automatic || way.refresh, LogSince(mark).find("WSAPIGetPrinterEncryptionSetting") !=
                                                        std::string::npos)
                << LogSince(mark);
            EXPECT_EQ("消耗品情報...", ui::ItemText(page, 1101));
            EXPECT_TRUE(Visible(page, 1101) && Enabled(page, 1101));
            if (!way.automatic && !way.refresh) {
                EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-156-consumables"));
            }
            mark = Log().size();
            ui::Click(page, 1101);
            address = LogSince(mark);
        });
        EXPECT_EQ(1, opened);
        EXPECT_NE(std::string::npos, address.find("10.0.0.9")) << address;
    }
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
            HWND page = SettingsPage(sheet);
            EXPECT_TRUE(Checked(page, 1106));
            EXPECT_FALSE(Checked(page, 1238));
            EXPECT_FALSE(Visible(page, 1863)) << "the sample has no hardened security mode";
            ui::ExpectNoHiddenRowGap(page, 1200);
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
            HWND page = SettingsPage(sheet);
            EXPECT_FALSE(Visible(page, 2266));
            EXPECT_FALSE(Visible(page, 2503));
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ(emf, Record(page).EMFSpool) << "kept through the hidden box";
            if (emf) {
                EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-157-no-emf"));
            }
            PropSheet_SetCurSel(sheet, NULL, 0);
            ui::Pump();
        }
    });
}

// The copy whose model has no cipher and whose rules grey the pop-up authentication box while
// verification before printing is off.
class PrinterPagesPlain : public PrinterPages {
protected:
    PrinterPagesPlain() { dir_ = ui::W(TEST_PLAIN_DRIVER_DIR); }
};

// Without a cipher the page keeps no passphrase and says so: the device's is not shown, one kept
// earlier in the clear goes at apply, and no printer data value holds either.
TEST_F(PrinterPagesPlain, NoPassphraseKeptWithoutACipher)
{
    Scenario(std::string(kDevice) + "ws-auth-type = None\nws-flag = 1\nws-encryption = UserDefined,plain-secret9\n");
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    Run([&](HWND sheet, HWND page) {
        Record(page).AutoAcquisition = 0;
        Record(page).DestCustomize = 2;
        lstrcpynW(Record(page).IPAddress, L"10.0.0.9", 63);
        Record(page).EncryptionKey = 1;
        const char earlier[] = "earlier-key5";
        memcpy(Record(page).szPassphrase, earlier, sizeof earlier - 1);
        Record(page).nPassphraseLen = (SHORT)(sizeof earlier - 1);
        Activate(page);
        EXPECT_TRUE(Visible(page, 1862));
        EXPECT_EQ("暗号化の設定がないため、パスフレーズは保存されません。", ui::ItemText(page, 1862));
        EXPECT_FALSE(Enabled(page, 2188));
        EXPECT_FALSE(Enabled(page, 2187)) << "a key that keeps no passphrase is not offered";
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, 2187)) << "no key is in force";
        EXPECT_EQ("", ui::ItemText(page, 2188));
        size_t mark = Log().size();
        ui::Click(page, 1062);
        EXPECT_NE(std::string::npos, LogSince(mark).find("WSAPIGetPrinterEncryptionSetting")) << LogSince(mark);
        EXPECT_EQ("", ui::ItemText(page, 2188)) << "the device's passphrase is not shown either";
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page, 2187)) << "nor the device's key";
        EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-156-no-cipher"));
        EXPECT_EQ(0, Leave(page));
        SendMessageW(sheet, PSM_APPLY, 0, 0);
        ui::Pump();
        EXPECT_EQ(0, Record(page).nPassphraseLen);
        EXPECT_EQ(1, Record(page).EncryptionKey) << "the record's value is left as the device gave it";
    });
    EXPECT_EQ(std::vector<std::string>{}, ValuesHolding("plain-secret9"));
    EXPECT_EQ(std::vector<std::string>{}, ValuesHolding("earlier-key5"));
    DeviceOption stored = {};
    ASSERT_EQ(0, GetDeviceOptionBlock(printer_, &stored));
    EXPECT_EQ(0, stored.nPassphraseLen);
    EXPECT_EQ(std::string(sizeof stored.szPassphrase, '\0'), std::string(stored.szPassphrase, sizeof stored.szPassphrase));
}

// The Settings page's authentication boxes are its own items: the rule greys the pop-up box while
// verification is off, and checking verification brings it back.
TEST_F(PrinterPagesPlain, AuthenticationBoxesFollowTheRules)
{
    Run([&](HWND sheet, HWND configure) {
        Record(configure).VerifyAuthentic = 0;
        Record(configure).PopupAuthenticDlg = 0;
        HWND page = SettingsPage(sheet);
        EXPECT_TRUE(Enabled(page, 2189));
        EXPECT_FALSE(Enabled(page, 2190)) << "greyed by the rule";
        EXPECT_TRUE(ui::SavePicture(sheet, "printer-page-157-greyed"));
        ui::Click(page, 2189);
        EXPECT_EQ(1, Record(page).VerifyAuthentic);
        EXPECT_TRUE(Enabled(page, 2190));
    });
}

}  // namespace
