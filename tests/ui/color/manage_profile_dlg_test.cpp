// The Color Profile Management dialogs (templates 126 and 2524) under Wine, on a printer of the
// tests' spooler and the simulated device's web service: the device's profiles on their tabs, a
// profile moved to the driver's list and back, rows made with New, the ten-row limit, OK storing
// the lists, Cancel changing nothing, and a list that cannot be stored.
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "manage_profile_dlg.h"
#include "profile_store.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

#define IDC_TAB 1531
#define IDC_AVAILABLE 1533
#define IDC_ADD 1534
#define IDC_ADD_ALL 1535
#define IDC_REMOVE 1536
#define IDC_DRIVER 1538
#define IDC_NEW 1540
#define IDC_FILE 1543
#define IDC_NAME 1545
#define IDC_LOCATION 1624

const WCHAR kPrinter[] = L"Profile Dialog Printer";
const WCHAR kDriverKey[] = L"Software\\QUILLON RASTEK\\Profile Dialog Driver";

// The device: its web service answers without a login and holds a printer's CMYK profile on its
// hard disk and a monitor's RGB profile in its flash memory (file information kind 8: entries of
// 268 bytes from byte 4; state, profile name, file name, storage, class, colour space).
std::string FileField(int entry, int offset, const std::string &text)
{
    return "ws-file 8 " + std::to_string(4 + entry * 268 + offset) + " = " + text + "\n";
}
std::string FileEntry(int entry, const char *name, const char *file, const char *storage, const char *cls,
                      const char *space)
{
    return FileField(entry, 4, "On") + FileField(entry, 36, name) + FileField(entry, 100, file) +
           FileField(entry, 164, storage) + FileField(entry, 196, cls) + FileField(entry, 228, space);
}
const std::string kDevice = std::string("connection = network\naddress = 10.0.0.5\nws-flag = 1\nws-file 8 0 = u16:2\n") +
                            FileEntry(0, "Japan Color", "jc.icc", "DownloadHdd", "Prtr", "CMYK") +
                            FileEntry(1, "sRGB", "srgb.icc", "DownloadFlashRom", "Mntr", "RGB");

PrnResidentProfile Profile(const char *file, const char *name, DWORD location)
{
    PrnResidentProfile p = {};
    std::u16string f = ui::W(file), n = ui::W(name);
    lstrcpynW(p.szDownloadName, ui::WP(f), 41);
    lstrcpynW(p.szProfileName, ui::WP(n), 41);
    p.dwSrcType = location;
    return p;
}

std::string Text(const WCHAR *field) { return ui::U8(field, lstrlenW(field) < 41 ? -1 : 41); }

class ProfileDialogTest : public SettingDialogTest {
protected:
    HANDLE printer_ = NULL;
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        PlatSpoolerReset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kDriverKey);
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Profile Dialog Driver";
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        Context()->pHost->hPrinter = printer_;
        // The device is the address typed for the printer.
        DeviceOption *option = &Context()->pHost->WorkBlock.priv.devOption;
        option->DestCustomize = 2;
        lstrcpynW(option->IPAddress, L"10.0.0.5", ARRAYSIZE(option->IPAddress));
        Scenario(kDevice);
    }
    void TearDown() override
    {
        for (ProfileList *list : {&Work().rgbSourceProfList, &Work().simulationProfList, &Work().destinationProfList}) {
            LocalFree(list->pRows);
            *list = ProfileList{NULL, 0};
        }
        Context()->pHost->hPrinter = NULL;
        if (printer_)
            ClosePrinter(printer_);
        RegDeleteTreeW(HKEY_CURRENT_USER, kDriverKey);
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void Scenario(const std::string &text)
    {
        typedef BOOL(WINAPI * SetScenarioFn)(LPCSTR, DWORD *);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
    // The sheet's list, as loaded when the sheet opened.
    void SetSheetList(ProfileList &list, const std::vector<PrnResidentProfile> &rows)
    {
        LocalFree(list.pRows);
        list.pRows = (PrnResidentProfile *)LocalAlloc(LPTR, PROFILE_LIST_BYTES);
        memcpy(list.pRows, rows.data(), rows.size() * sizeof(PrnResidentProfile));
        list.cRows = (DWORD)rows.size();
    }
    static std::string Rows(const ProfileList &list)
    {
        std::string out;
        for (DWORD i = 0; list.pRows && i < list.cRows; i++)
            out += (i ? "; " : "") + Text(list.pRows[i].szDownloadName) + "|" + Text(list.pRows[i].szProfileName) +
                   "|" + std::to_string(list.pRows[i].dwSrcType);
        return out;
    }
    // The simulation list as stored for the user; "missing" when it never was.
    std::string StoredSimulation()
    {
        PrnResidentProfile *rows = NULL;
        DWORD count = 0;
        LONG err = ReadSimulationProfiles(printer_, &rows, &count);
        ProfileList list = {rows, count};
        std::string out = err == ERROR_FILE_NOT_FOUND ? "missing" : Rows(list);
        LocalFree(rows);
        return out;
    }

    // ---- the dialog's controls
    static std::string ListRows(HWND dlg, int id)
    {
        HWND list = GetDlgItem(dlg, id);
        std::string out;
        for (int i = 0, n = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); i < n; i++) {
            out += i ? "; " : "";
            for (int c = 0; c < 3; c++) {
                WCHAR text[64] = {};
                LVITEMW item = {};
                item.iSubItem = c;
                item.pszText = text;
                item.cchTextMax = 64;
                SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
                out += (c ? "|" : "") + ui::U8(text);
            }
            LVITEMW item = {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&item);
            out += item.lParam ? " (device)" : "";
        }
        return out;
    }
    static void SelectRow(HWND dlg, int id, int row)
    {
        LVITEMW item = {};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageW(dlg, id, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
        ui::Pump();
    }
    // A tab chosen as a click does: the dialog may keep the current one.
    static bool ChooseTab(HWND dlg, int tab)
    {
        if (ui::Notify(dlg, IDC_TAB, TCN_SELCHANGING))
            return false;
        SendDlgItemMessageW(dlg, IDC_TAB, TCM_SETCURSEL, (WPARAM)tab, 0);
        ui::Notify(dlg, IDC_TAB, TCN_SELCHANGE);
        return true;
    }
    static void ChooseLocation(HWND dlg, int index)
    {
        SendDlgItemMessageW(dlg, IDC_LOCATION, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LOCATION, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, IDC_LOCATION));
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    // The enable states of add, add all, remove, new, OK, the two lists and the tabs, as "10110111".
    static std::string States(HWND dlg)
    {
        std::string s;
        for (int id : {IDC_ADD, IDC_ADD_ALL, IDC_REMOVE, IDC_NEW, IDOK, IDC_AVAILABLE, IDC_DRIVER, IDC_TAB})
            s += Enabled(dlg, id) ? '1' : '0';
        return s;
    }
};

}  // namespace

// The device's profiles on their tabs: the monitor's RGB profile among the RGB sources, the
// printer's CMYK profile on both the simulation and the destination tab.
TEST_F(ProfileDialogTest, DeviceProfilesOnTheirTabs)
{
    EXPECT_EQ(IDCANCEL, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        EXPECT_EQ(3, (int)SendDlgItemMessageW(dlg, IDC_TAB, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ("srgb.icc|sRGB|フラッシュメモリー (device)", ListRows(dlg, IDC_AVAILABLE));
        EXPECT_EQ("", ListRows(dlg, IDC_DRIVER));
        SelectRow(dlg, IDC_AVAILABLE, 0);
        // The labels on the tab show its body past their text, no block of the dialog's face.
        ui::Pixels px = ui::ClientPixels(dlg);
        for (int label : {1532, 1537}) {
            RECT r;
            GetWindowRect(GetDlgItem(dlg, label), &r);
            MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
            LONG y = (r.top + r.bottom) / 2;
            EXPECT_EQ(px.At(r.right + 3, y), px.At(r.right - 2, y)) << "label " << label;
        }
        ui::SavePicture(dlg, "y2-manage-profile-126-rgb");
        ASSERT_TRUE(ChooseTab(dlg, 1));
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク (device)", ListRows(dlg, IDC_AVAILABLE));
        SelectRow(dlg, IDC_AVAILABLE, 0);
        ui::Click(dlg, IDC_ADD);
        ui::SavePicture(dlg, "y2-manage-profile-126-simulation");
        ASSERT_TRUE(ChooseTab(dlg, 2));
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク (device)", ListRows(dlg, IDC_AVAILABLE));
        ui::SavePicture(dlg, "y2-manage-profile-126-destination");
        ui::Click(dlg, IDCANCEL);
    }));
}

// A device profile moved to the driver's list and removed is available again; a row made with
// New is gone after removal; OK writes the sheet's lists and stores them.
TEST_F(ProfileDialogTest, MovedRemovedAndStored)
{
    std::vector<std::string> questions;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT type) {
        questions.push_back(caption + ": " + text);
        return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    EXPECT_EQ(IDOK, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        ASSERT_TRUE(ChooseTab(dlg, 1));
        SelectRow(dlg, IDC_AVAILABLE, 0);
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ("", ListRows(dlg, IDC_AVAILABLE));
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク (device)", ListRows(dlg, IDC_DRIVER));
        EXPECT_EQ("jc.icc", ui::ItemText(dlg, IDC_FILE));
        EXPECT_FALSE(Enabled(dlg, IDC_FILE));   // a device profile keeps its file name
        EXPECT_TRUE(Enabled(dlg, IDC_NAME));
        ui::Click(dlg, IDC_REMOVE);
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク (device)", ListRows(dlg, IDC_AVAILABLE));
        EXPECT_EQ("", ListRows(dlg, IDC_DRIVER));

        ui::Click(dlg, IDC_NEW);
        ui::SetItemText(dlg, IDC_FILE, "own.icc");
        ui::SetItemText(dlg, IDC_NAME, "Own");
        EXPECT_EQ("own.icc|Own|ハードディスク", ListRows(dlg, IDC_DRIVER));
        ui::Click(dlg, IDC_REMOVE);
        EXPECT_EQ("", ListRows(dlg, IDC_DRIVER));
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク (device)", ListRows(dlg, IDC_AVAILABLE));

        SelectRow(dlg, IDC_AVAILABLE, 0);
        ui::Click(dlg, IDC_ADD);
        ui::SetItemText(dlg, IDC_NAME, "Proof");
        ui::Click(dlg, IDOK);
    }));
    ASSERT_EQ(2u, questions.size());
    // Each line break of the texts comes with a blank before it.
    EXPECT_EQ("削除の確認: 次の項目を削除しますか? \nファイル名: jc.icc \nプロファイル名: Japan Color", questions[0]);
    EXPECT_EQ("jc.icc|Proof|1", Rows(Work().simulationProfList));
    EXPECT_EQ("jc.icc|Proof|1", StoredSimulation());
    EXPECT_EQ("", Rows(Work().destinationProfList));
}

// A New row without a file name keeps OK, the lists and the tabs off until one is typed; the same
// file name in the same location as another row is refused, in another location allowed.
TEST_F(ProfileDialogTest, NewRowNeedsAUniqueFileName)
{
    EXPECT_EQ(IDCANCEL, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        ASSERT_TRUE(ChooseTab(dlg, 1));
        ui::Click(dlg, IDC_NEW);
        EXPECT_EQ("|ハードディスク", ListRows(dlg, IDC_DRIVER).substr(1));
        EXPECT_EQ("00000000", States(dlg));
        EXPECT_TRUE(Enabled(dlg, IDC_FILE));
        EXPECT_FALSE(ChooseTab(dlg, 0));
        ui::SavePicture(dlg, "y2-manage-profile-126-new-row");
        ui::SetItemText(dlg, IDC_FILE, "JC.ICC");   // the device's jc.icc on its hard disk
        EXPECT_EQ("00000000", States(dlg));
        ChooseLocation(dlg, 1);
        EXPECT_EQ("JC.ICC||フラッシュメモリー", ListRows(dlg, IDC_DRIVER));
        EXPECT_EQ("01111111", States(dlg));
        ASSERT_TRUE(ChooseTab(dlg, 0));
        ui::Click(dlg, IDCANCEL);
    }));
}

// Ten driver rows turn off add, add all and New; removing one turns them on again.
TEST_F(ProfileDialogTest, TenRowsAreTheLimit)
{
    std::vector<PrnResidentProfile> rows;
    for (int i = 0; i < PROFILE_LIST_MAX_ROWS; i++)
        rows.push_back(Profile(("p" + std::to_string(i) + ".icc").c_str(), "Profile", 2));
    SetSheetList(Work().rgbSourceProfList, rows);
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    EXPECT_EQ(IDCANCEL, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        SelectRow(dlg, IDC_AVAILABLE, 0);
        EXPECT_EQ("00001111", States(dlg));
        SelectRow(dlg, IDC_DRIVER, 9);
        EXPECT_EQ("00101111", States(dlg));
        ui::SavePicture(dlg, "y2-manage-profile-126-ten-rows");
        ui::Click(dlg, IDC_REMOVE);
        SelectRow(dlg, IDC_AVAILABLE, 0);
        EXPECT_EQ("11111111", States(dlg));
        ui::Click(dlg, IDCANCEL);
    }));
}

// Cancel leaves the sheet's lists and the user's store as they were.
TEST_F(ProfileDialogTest, CancelChangesNothing)
{
    SetSheetList(Work().simulationProfList, {Profile("a.icc", "A", 1), Profile("b.icc", "B", 3)});
    std::vector<BYTE> before(PROFILE_LIST_BYTES);
    memcpy(before.data(), Work().simulationProfList.pRows, PROFILE_LIST_BYTES);
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    EXPECT_EQ(IDCANCEL, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        ASSERT_TRUE(ChooseTab(dlg, 1));
        EXPECT_EQ("a.icc|A|ハードディスク; b.icc|B|RAM", ListRows(dlg, IDC_DRIVER));
        SelectRow(dlg, IDC_DRIVER, 0);
        ui::Click(dlg, IDC_REMOVE);
        ui::Click(dlg, IDC_ADD_ALL);
        ui::Click(dlg, IDC_NEW);
        ui::SetItemText(dlg, IDC_FILE, "c.icc");
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(2u, Work().simulationProfList.cRows);
    EXPECT_EQ(0, memcmp(before.data(), Work().simulationProfList.pRows, PROFILE_LIST_BYTES));
    EXPECT_EQ("missing", StoredSimulation());
}

// A list that cannot be stored (the sheet's printer cannot be read) is kept in the sheet, and
// the user is told.
TEST_F(ProfileDialogTest, FailedStoreWarns)
{
    Context()->pHost->hPrinter = NULL;
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        boxes.push_back(text);
        EXPECT_EQ((UINT)MB_ICONWARNING, type & MB_ICONMASK);
        return IDOK;
    });
    EXPECT_EQ(IDOK, Open(IDD_MANAGE_PROFILE, Dlg_ManageProfileProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_NEW);
        ui::SetItemText(dlg, IDC_FILE, "own.icc");
        ui::Click(dlg, IDOK);
    }));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("カラープロファイルの一覧を保存できませんでした。", boxes[0]);
    EXPECT_EQ("own.icc||1", Rows(Work().rgbSourceProfList));
}

// The driver-list-only dialog: two tabs, the device is not asked, every row is the driver's own;
// OK writes the RGB source and simulation lists only.
TEST_F(ProfileDialogTest, DriverListOnly)
{
    SetSheetList(Work().destinationProfList, {Profile("d.icc", "D", 1)});
    SetSheetList(Work().simulationProfList, {Profile("jc.icc", "Japan Color", 1)});
    EXPECT_EQ(IDOK, Open(IDD_MANAGE_PROFILE_LITE, Dlg_ManageProfileLiteProc, [&](HWND dlg) {
        EXPECT_EQ(2, (int)SendDlgItemMessageW(dlg, IDC_TAB, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ(nullptr, GetDlgItem(dlg, IDC_AVAILABLE));
        ASSERT_TRUE(ChooseTab(dlg, 1));
        EXPECT_EQ("jc.icc|Japan Color|ハードディスク", ListRows(dlg, IDC_DRIVER));
        SelectRow(dlg, IDC_DRIVER, 0);
        EXPECT_TRUE(Enabled(dlg, IDC_FILE));
        ASSERT_TRUE(ChooseTab(dlg, 0));
        ui::Click(dlg, IDC_NEW);
        ui::SetItemText(dlg, IDC_FILE, "rgb.icc");
        ui::SetItemText(dlg, IDC_NAME, "RGB");
        ui::SavePicture(dlg, "y2-manage-profile-2524");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ("rgb.icc|RGB|1", Rows(Work().rgbSourceProfList));
    EXPECT_EQ("jc.icc|Japan Color|1", Rows(Work().simulationProfList));
    EXPECT_EQ("d.icc|D|1", Rows(Work().destinationProfList));
    PrnResidentProfile *rows = NULL;
    DWORD count = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadDestinationProfiles(printer_, &rows, &count));
    LocalFree(rows);
    EXPECT_EQ("jc.icc|Japan Color|1", StoredSimulation());
}
