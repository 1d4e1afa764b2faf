// The Configure page's dialogs (Acquisition Setting 154, Consumables 152) and the tray paper
// dialogs (Paper Setting 130, automatic tray 164) on the setting dialogs' fixture with the
// simulated device; the Configure and Settings pages' smaller templates (102, 177, 107, 184) through
// the library's page exports in a sheet of the test.
// Pictured.
#include <string.h>
#include <string>
#include <vector>
#include "constraint_items.h"
#include "option_texts.h"
#include "printer_pages.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);

const INT32 kAuto = 7, kTray1 = 257, kTray2 = 258;
const INT32 kThick1 = 259, kPlain = 257, kSpecial = 265;
const INT32 kTray4 = 260;
const SHORT kLandscape = 2;

bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// The id of the entry a combo shows; -1 for none.
INT32 Shown(HWND dlg, int combo)
{
    LRESULT sel = SendDlgItemMessageW(dlg, combo, CB_GETCURSEL, 0, 0);
    LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(dlg, combo, CB_GETITEMDATA, (WPARAM)sel, 0);
    return data && data != CB_ERR ? OptionEntryId((const OptionEntry *)data) : -1;
}

std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(ui::U8(file));
    return (HINSTANCE)33;
}

class PrinterDialogs : public SettingDialogTest {
protected:
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        g_opened.clear();
        ui::RedirectImport(GetModuleHandleW(NULL), "ShellExecuteW", (void *)RecordShellExecute);
    }
    DeviceOption &Options() { return Context()->pHost->WorkBlock.priv.devOption; }
    void Device(const std::string &lines)
    {
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        std::string text = "connection = network\naddress = 10.1.2.3\n" + lines;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
        lstrcpynA(Work().szDeviceAddress, "10.1.2.3", sizeof Work().szDeviceAddress);
    }
    static int Row(HWND dlg)
    {
        return (int)SendDlgItemMessageW(dlg, 1848, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    }
    static void SelectRow(HWND dlg, int row)
    {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = row >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendDlgItemMessageW(dlg, 1848, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
        ui::Pump();
    }
    // A user's pick of the entry whose id is `id`.
    static void Pick(HWND dlg, int combo, INT32 id)
    {
        int n = (int)SendDlgItemMessageW(dlg, combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            LRESULT data = SendDlgItemMessageW(dlg, combo, CB_GETITEMDATA, (WPARAM)i, 0);
            if (data && data != CB_ERR && OptionEntryId((const OptionEntry *)data) == id) {
                SendDlgItemMessageW(dlg, combo, CB_SETCURSEL, (WPARAM)i, 0);
                SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(combo, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, combo));
                return;
            }
        }
        ADD_FAILURE() << combo << " has no entry " << id;
    }
};

// ---- Acquisition Setting

// The port's device keeps the typed address; a destination other than 0 and 2 selects no radio
// button, keeps the edit disabled and becomes 2 at OK; an empty address for a named device is
// refused with the warning.
TEST_F(PrinterDialogs, AcquisitionDestinations)
{
    Options().DestCustomize = 2;
    Options().AutoAcquisition = 1;
    EXPECT_EQ(IDOK, Open(IDD_ACQUISITION_SETTING, Dlg_AcquisitionSettingProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 1855));
        EXPECT_TRUE(Enabled(dlg, 1857));
        ui::Click(dlg, 1852);
        EXPECT_FALSE(Enabled(dlg, 1857));
        ui::SetItemText(dlg, 1857, "printer-x");
        ui::Click(dlg, 1851);
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-154"));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Options().DestCustomize);
    EXPECT_EQ(0, Options().AutoAcquisition);
    EXPECT_EQ("printer-x", ui::U8(Options().IPAddress));

    Options().DestCustomize = 7;
    lstrcpynW(Options().IPAddress, L"10.0.0.1", 63);
    EXPECT_EQ(IDOK, Open(IDD_ACQUISITION_SETTING, Dlg_AcquisitionSettingProc, [&](HWND dlg) {
        EXPECT_FALSE(Checked(dlg, 1852));
        EXPECT_FALSE(Checked(dlg, 1855));
        EXPECT_FALSE(Enabled(dlg, 1857));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(2, Options().DestCustomize);

    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    Options().IPAddress[0] = 0;
    EXPECT_EQ(IDCANCEL, Open(IDD_ACQUISITION_SETTING, Dlg_AcquisitionSettingProc, [&](HWND dlg) {
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg)) << "an empty address is refused";
        EXPECT_EQ(GetDlgItem(dlg, 1857), GetFocus());
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(1u, boxes.size());
}

// Cancel after Default puts all three fields back as they were at opening.
TEST_F(PrinterDialogs, AcquisitionCancelAfterDefault)
{
    Options().AutoAcquisition = 0;
    Options().DestCustomize = 2;
    lstrcpynW(Options().IPAddress, L"device.example", 63);
    DeviceOption before = Options();
    DeviceOption seen = {};
    EXPECT_EQ(IDCANCEL, Open(IDD_ACQUISITION_SETTING, Dlg_AcquisitionSettingProc, [&](HWND dlg) {
        ui::Click(dlg, 1032);
        seen = Options();
        EXPECT_TRUE(Checked(dlg, 1851));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(1, seen.AutoAcquisition) << "the defaults acquire automatically";
    EXPECT_EQ(0, memcmp(&before, &Options(), sizeof before));
}

// ---- Consumables

// Kinds 0-3 and another: the label alone, bar and percentage, the status word (none for code 6),
// no row at all (rows 11 and 12: ten rows show), the row as the template has it; a sub-item is
// indented. Refresh moves the bars; the shop opens only as a web address.
TEST_F(PrinterDialogs, ConsumablesRows)
{
    Device("consumable 1 = 1,80,0x0000FF\n"
           "consumable 2 = 0,0,0\n"
           "consumable 3 = 2,3,0\n"
           "consumable 4 = 2,6,0\n"
           "consumable 5 = 7,0,0\n"
           "consumable 6 = 1,5,0x00FF00\n"
           "consumable 7 = 1,50,0\n"
           "consumable 8 = 1,50,0\n"
           "consumable 9 = 2,4,0\n"
           "consumable 10 = 1,100,0\n"
           "consumable 11 = 3,0,0\n"
           "consumable 12 = 3,0,0\n"
           "item 1 = Consumable6,1,1\n");
    EXPECT_EQ(IDCANCEL, Open(IDD_CONSUMABLES, Dlg_ConsumablesProc, [&](HWND dlg) {
        EXPECT_EQ(80, (int)SendDlgItemMessageW(dlg, 1786, PBM_GETPOS, 0, 0));
        EXPECT_EQ("80%", ui::ItemText(dlg, 1787));
        EXPECT_FALSE(Visible(dlg, 1785));
        EXPECT_TRUE(Visible(dlg, 1788)) << "kind 0 keeps the label";
        EXPECT_FALSE(Visible(dlg, 1790));
        EXPECT_FALSE(Visible(dlg, 1791));
        EXPECT_TRUE(Visible(dlg, 1793));
        EXPECT_EQ("満杯間近", ui::ItemText(dlg, 1793));
        EXPECT_FALSE(Visible(dlg, 1794));
        EXPECT_EQ("", ui::ItemText(dlg, 1797)) << "code 6 has no word";
        EXPECT_TRUE(Visible(dlg, 1802)) << "another kind leaves the row";
        EXPECT_EQ("    ドラム (シアン)", ui::ItemText(dlg, 1804));
        int rows = 0;
        for (int r = 0; r < 12; r++)
            rows += Visible(dlg, 1784 + 4 * r);
        EXPECT_EQ(10, rows);
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-152"));
        // The bar in its record's colour, not the theme's.
        EXPECT_GT(ui::ClientPixels(GetDlgItem(dlg, 1786)).Count(RGB(255, 0, 0)), 0);

        Device("consumable 1 = 1,30,0x00FF00\n");
        ui::Click(dlg, 1782);
        EXPECT_EQ(30, (int)SendDlgItemMessageW(dlg, 1786, PBM_GETPOS, 0, 0));
        EXPECT_EQ("30%", ui::ItemText(dlg, 1787));
        EXPECT_EQ(0x00FF00u, (DWORD)SendDlgItemMessageW(dlg, 1786, PBM_GETBARCOLOR, 0, 0));
        EXPECT_GT(ui::ClientPixels(GetDlgItem(dlg, 1786)).Count(RGB(0, 255, 0)), 0);
        EXPECT_EQ(0, ui::ClientPixels(GetDlgItem(dlg, 1786)).Count(RGB(255, 0, 0)));

        ui::Click(dlg, 1783);
        lstrcpynA(g_ConsumablesShopUrl, "file:///C:/Windows/notepad.exe", SHOP_TEXT_BYTES);
        ui::Click(dlg, 1783);
        lstrcpynA(g_ConsumablesShopUrl, "https://shop.example.com/toner", SHOP_TEXT_BYTES);
        ui::Click(dlg, 1783);
        ui::Click(dlg, IDCANCEL);
    }));
    g_ConsumablesShopUrl[0] = 0;
    ASSERT_EQ(2u, g_opened.size());
    EXPECT_EQ(0u, g_opened[0].find("https://")) << g_opened[0];
    EXPECT_EQ("https://shop.example.com/toner", g_opened[1]);
}

// With the shop off the button is out of sight and of the keyboard's reach; an unsupported
// model is told with the printer's name and nothing is read.
TEST_F(PrinterDialogs, ConsumablesShopOffAndUnsupportedModel)
{
    Device("supported-model = 0\nconsumable 1 = 1,80,0\n");
    BYTE kept = g_ConsumablesShopFlag;
    g_ConsumablesShopFlag = 0;
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_TRUE(type & MB_ICONWARNING);
        boxes.push_back(text);
        return IDOK;
    });
    Open(IDD_CONSUMABLES, Dlg_ConsumablesProc, [&](HWND dlg) {
        RECT r;
        GetWindowRect(GetDlgItem(dlg, 1783), &r);
        EXPECT_EQ(0, r.right - r.left);
        EXPECT_FALSE(Enabled(dlg, 1783));
        EXPECT_EQ("", ui::ItemText(dlg, 1787)) << "the template's row claims no level";
        ui::Click(dlg, IDCANCEL);
    });
    g_ConsumablesShopFlag = kept;
    EXPECT_EQ(std::vector<std::string>{"Printer is not support."}, boxes);
}

// ---- Paper Setting

// The automatic source shows the first available tray and is back at close; a media type change
// writes the row and nMediaType, Cancel restores both.
TEST_F(PrinterDialogs, PaperSettingRowsAndCancel)
{
    Oem().nDefaultSource = (SHORT)kAuto;
    Oem().nMediaType = (SHORT)kPlain;
    INT32 bindingOpen = -1, sourceOpen = 0;
    EXPECT_EQ(IDCANCEL, Open(IDD_PAPER_SETTING, Dlg_PaperSettingProc, [&](HWND dlg) {
        bindingOpen = PaperDialogMode;
        sourceOpen = Oem().nDefaultSource;
        EXPECT_EQ(0, Row(dlg));
        EXPECT_EQ(5, (int)SendDlgItemMessageW(dlg, 1848, LVM_GETITEMCOUNT, 0, 0)) << "trays 1-4 and the manual feed";
        ui::ExpectNoHiddenRowGap(dlg, 1846);
        SelectRow(dlg, 1);
        EXPECT_EQ(kTray2, Oem().nDefaultSource);
        Pick(dlg, 1003, kThick1);
        EXPECT_EQ(kThick1, Oem().PTInfoEach[1].nPaperType2);
        EXPECT_EQ(kThick1, Oem().nMediaType);
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-130"));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(2, bindingOpen);
    EXPECT_EQ(kTray1, sourceOpen);
    EXPECT_EQ(0, PaperDialogMode);
    EXPECT_EQ(kAuto, Oem().nDefaultSource);
    EXPECT_EQ(0, ChangedBytes());

    EXPECT_EQ(IDOK, Open(IDD_PAPER_SETTING, Dlg_PaperSettingProc, [&](HWND dlg) {
        Pick(dlg, 1003, kThick1);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(kThick1, Oem().PTInfoEach[0].nPaperType2);
    EXPECT_EQ(kAuto, Oem().nDefaultSource) << "restored after OK as well";
    EXPECT_EQ(kPlain, Oem().nMediaType);
}

// DevStatus Copy takes the device's reports but leaves a field the device gives as -1 (255 for
// pre-punched); OK without a selected row asks for a tray and keeps the dialog.
TEST_F(PrinterDialogs, PaperSettingDeviceCopyAndNoRow)
{
    TrayPaperRecord &report = Options().trays[0];
    lstrcpynA(report.szTrayKeyword, "InTray1", sizeof report.szTrayKeyword);
    report.PaperType = (SHORT)kThick1;
    report.PaperColor = -1;
    report.PaperPrePunched = 255;
    Oem().PTInfoEach[0].nPaperColor = 259;
    Oem().PTInfoEach[0].nPaperPrePunched = 1;
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    EXPECT_EQ(IDCANCEL, Open(IDD_PAPER_SETTING, Dlg_PaperSettingProc, [&](HWND dlg) {
        ui::Click(dlg, 1899);
        EXPECT_EQ(kThick1, Oem().PTInfoEach[0].nPaperType2);
        EXPECT_EQ(259, Oem().PTInfoEach[0].nPaperColor);
        EXPECT_EQ(1, Oem().PTInfoEach[0].nPaperPrePunched);
        SelectRow(dlg, -1);
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(std::vector<std::string>{"Please select one tray."}, boxes);
}

// The tests' rules refuse tray 4 in landscape (101): its row is marked; chosen, the row and its
// tray are taken but the media controls are disabled until another row is chosen.
TEST_F(PrinterDialogs, PaperSettingRefusedRowDisablesTheMedia)
{
    Oem().nOrientation = kLandscape;
    Oem().nDefaultSource = (SHORT)kTray1;
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    auto image = [](HWND dlg, int row) {
        LVITEMW item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendDlgItemMessageW(dlg, 1848, LVM_GETITEMW, 0, (LPARAM)&item);
        return item.iImage;
    };
    EXPECT_EQ(IDCANCEL, Open(IDD_PAPER_SETTING, Dlg_PaperSettingProc, [&](HWND dlg) {
        EXPECT_EQ(0, image(dlg, 3)) << "tray 4's row carries the warning icon";
        EXPECT_EQ(-1, image(dlg, 0));
        EXPECT_TRUE(Enabled(dlg, 1003));
        SelectRow(dlg, 3);
        EXPECT_EQ(1u, boxes.size()) << "the conflict is told";
        EXPECT_EQ(3, Row(dlg));
        EXPECT_EQ(kTray4, Oem().nDefaultSource);
        EXPECT_FALSE(Enabled(dlg, 1003));
        // The list draws its rows itself: the chosen row in the selection's colour while the focus
        // is elsewhere, the warning icon in the first cell of tray 4's row only.
        HWND list = GetDlgItem(dlg, 1848);
        EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & LVS_OWNERDRAWFIXED);
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        RedrawWindow(list, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(list);
        auto rowRect = [&](int row) {
            RECT r = {};
            r.left = LVIR_BOUNDS;
            SendMessageW(list, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&r);
            return r;
        };
        auto iconInk = [&](int row, COLORREF back) {
            RECT r = rowRect(row);
            int ink = 0;
            for (int x = r.left + 2; x < r.left + 18; x++)
                for (int y = r.top + 1; y < r.bottom - 1; y++)
                    ink += GetPixel(dc, x, y) != back;
            return ink;
        };
        RECT client;
        GetClientRect(list, &client);
        RECT chosen = rowRect(3), first = rowRect(0);
        EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), GetPixel(dc, client.right - 3, (chosen.top + chosen.bottom) / 2));
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), GetPixel(dc, client.right - 3, (first.top + first.bottom) / 2));
        EXPECT_GT(iconInk(3, GetSysColor(COLOR_HIGHLIGHT)), 20) << "tray 4's warning icon";
        EXPECT_EQ(0, iconInk(0, GetSysColor(COLOR_WINDOW)));
        ReleaseDC(list, dc);
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-130-refused-row"));
        SelectRow(dlg, 0);
        EXPECT_EQ(kTray1, Oem().nDefaultSource);
        EXPECT_TRUE(Enabled(dlg, 1003));
        ui::Click(dlg, IDCANCEL);
    }));
}

// ---- automatic tray

// The sample model (type 2) has no weight; Default then Cancel leaves PTInfoAuto as it was.
TEST_F(PrinterDialogs, AutoTrayDefaultThenCancel)
{
    Oem().PTInfoAuto.nPaperType2 = (SHORT)kThick1;
    PTInfo before = Oem().PTInfoAuto;
    INT32 binding = -1;
    EXPECT_EQ(IDCANCEL, Open(IDD_AUTO_TRAY_PAPER, Dlg_AutoTrayPaperSettingProc, [&](HWND dlg) {
        binding = PaperDialogMode;
        EXPECT_FALSE(Visible(dlg, 1084));
        EXPECT_FALSE(Visible(dlg, 1086));
        EXPECT_TRUE(Visible(dlg, 1003));
        EXPECT_TRUE(Visible(dlg, 1091));
        EXPECT_TRUE(Visible(dlg, 1094));
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-164"));
        // The weight row closed: the colour follows the media type, the separator and the buttons
        // follow them, and the window ends below the buttons.
        RECT client;
        GetClientRect(dlg, &client);
        ui::ExpectNoBlankRowBand(dlg, client, "dialog 164");
        ui::Click(dlg, 1032);
        EXPECT_NE(kThick1, Oem().PTInfoAuto.nPaperType2);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(1, binding);
    EXPECT_EQ(0, PaperDialogMode);
    EXPECT_EQ(0, memcmp(&before, &Oem().PTInfoAuto, sizeof before));
}

// The special media type is refused in landscape (101): the automatic tray's type and
// nMediaType are put back and the combo shows the kept type again.
TEST_F(PrinterDialogs, AutoTrayRefusedTypePutsBack)
{
    Oem().nOrientation = kLandscape;
    Oem().nMediaType = (SHORT)kThick1;
    Oem().PTInfoAuto.nPaperType2 = (SHORT)kPlain;
    int boxes = 0;
    ui::OnMessageBox([&](const std::string &, const std::string &, UINT) {
        boxes++;
        return IDOK;
    });
    EXPECT_EQ(IDOK, Open(IDD_AUTO_TRAY_PAPER, Dlg_AutoTrayPaperSettingProc, [&](HWND dlg) {
        Pick(dlg, 1003, kSpecial);
        EXPECT_EQ(1, boxes);
        EXPECT_EQ(kPlain, Oem().PTInfoAuto.nPaperType2);
        EXPECT_EQ(kThick1, Oem().nMediaType);
        EXPECT_EQ(kPlain, Shown(dlg, 1003));
        Pick(dlg, 1003, kThick1);
        EXPECT_EQ(1, boxes) << "another type is taken";
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(kThick1, Oem().PTInfoAuto.nPaperType2);
}

// ---- the pages' smaller templates, through the library's exports

class PrinterPageTemplates : public PrinterDialogs {
protected:
    void TearDown() override
    {
        for (HWND sheet : sheets_)
            if (IsWindow(sheet))
                DestroyWindow(sheet);
        PrinterDialogs::TearDown();
    }
    HWND OpenPage(WORD templateId, const char *exportName)
    {
        DLGPROC proc = (DLGPROC)(void *)GetProcAddress(GetModuleHandleW(ui::WP(JoinPath(dir_, u"TQDRLAVU.DLL"))),
                                                       exportName);
        EXPECT_NE(proc, nullptr);
        PROPSHEETPAGEW page = {};
        page.dwSize = sizeof page;
        page.hInstance = g_hDlgResInst;
        page.pszTemplate = MAKEINTRESOURCEW(templateId);
        page.pfnDlgProc = proc;
        page.lParam = (LPARAM)Context()->pHost;
        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
        header.hInstance = g_hDlgResInst;
        header.pszCaption = L"Printer";
        header.nPages = 1;
        header.ppsp = &page;
        HWND sheet = (HWND)PropertySheetW(&header);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return NULL;
        sheets_.push_back(sheet);
        ui::Pump();
        return sheet;
    }
    std::vector<HWND> sheets_;
};

// The page procedures run over the smaller templates as over the full ones.
TEST_F(PrinterPageTemplates, SmallerTemplates)
{
    Options().DisplayConstMsg = 1;
    // The Settings page's variants lack the authentication boxes (107) or the preview (184).
    const struct {
        WORD id;
        const char *proc;
        int filled;
        std::vector<int> present, absent;
    } cases[] = {
        {102, "Prc_PrnDeviceOptionProc", 1078, {}, {}},
        {177, "Prc_PrnDeviceOptionProc", 1078, {}, {}},
        {107, "Prc_PrnSettingsProc", 1106, {1104, 2266, 1232}, {2189, 2190, 2535}},
        {184, "Prc_PrnSettingsProc", 1106, {2190, 1016, 1232}, {1104}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        HWND sheet = OpenPage(c.id, c.proc);
        ASSERT_NE(sheet, nullptr);
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        for (int id : c.present)
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, id))) << id << " shown";
        for (int id : c.absent)
            EXPECT_EQ(nullptr, GetDlgItem(page, id)) << id << " not on the page";
        if (c.filled == 1078) {
            EXPECT_GT((int)SendDlgItemMessageW(page, 1078, LB_GETCOUNT, 0, 0), 0) << "the option list filled";
            EXPECT_TRUE(GetWindowLongW(GetDlgItem(page, 1078), GWL_STYLE) & LBS_USETABSTOPS);
            EXPECT_TRUE(GetDlgItem(page, 1101)) << "the Consumables button";
            // The hint area stands where this template has it, clear of the option list.
            RECT hint = {}, options = {}, both;
            GetWindowRect(GetDlgItem(page, 1016), &hint);
            GetWindowRect(GetDlgItem(page, 1329), &options);
            EXPECT_FALSE(IsRectEmpty(&hint));
            EXPECT_FALSE(IntersectRect(&both, &hint, &options));
        } else {
            EXPECT_TRUE(Checked(page, 1106)) << "the boxes set from the record";
        }
        std::string name = "printer-page-" + std::to_string(c.id);
        EXPECT_TRUE(ui::SavePicture(sheet, name.c_str()));
        DestroyWindow(sheet);
    }
}

// Switching EMF spooling off asks to use the server's forms (the tests' rules). Declined (100),
// the whole device record is as before and the box checked again; accepted, both changes stay.
TEST_F(PrinterPageTemplates, EmfSpoolDeclinedRestoresTheRecord)
{
    Options().DisplayConstMsg = 1;
    Options().EMFSpool = 1;
    Options().UseServerForm = 0;
    HWND sheet = OpenPage(157, "Prc_PrnSettingsProc");
    ASSERT_NE(sheet, nullptr);
    HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    ASSERT_TRUE(Checked(page, 2266));
    const DeviceOption before = Options();
    DeclineNextFollowUp();
    ui::Click(page, 2266);
    EXPECT_EQ(1, FollowUpQuestions());
    EXPECT_EQ(0, memcmp(&before, &Options(), sizeof before));
    EXPECT_TRUE(Checked(page, 2266));

    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    ui::Click(page, 2266);
    EXPECT_EQ(0, Options().EMFSpool);
    EXPECT_EQ(1, Options().UseServerForm);
    EXPECT_FALSE(Checked(page, 2266));
    DestroyWindow(sheet);
}

}  // namespace
