// The Initialize page (161) of TQDRLAVU.DLL's export in a sheet of the test, its attestation,
// department and e-mail dialogs (158, 160, 159) on the setting dialog frame, and the device's
// header/footer entries fetched when a document page opens; under Wine. Pictured.
#include <windows.h>
#include <string.h>
#include <prsht.h>
#include <string>
#include <vector>
#include "auth_dialogs.h"
#include "auth_settings.h"
#include "device_header_footer.h"
#include "message_box.h"
#include "option_tables.h"
#include "preview.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
// The e-mail dialog's information icon, in its client coordinates.
RECT IconRect(HWND dlg)
{
    RECT r = {};
    GetWindowRect(GetDlgItem(dlg, 1881), &r);
    MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
    return r;
}

std::string MessageText(int slot)
{
    WCHAR text[600];
    GetMessageStrText(slot, text, ARRAYSIZE(text));
    return ui::U8(text);
}

// A document page of the linked code's common handling only: what every page runs first.
INT_PTR CALLBACK CommonOnlyPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    DocPageCommonProc(IDD_INITIALIZE_PAGE, page, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        return TRUE;
    }
    return FALSE;
}

class InitializePage : public SettingDialogTest {
protected:
    std::vector<HWND> sheets_;
    std::vector<std::string> boxes_;

    void TearDown() override
    {
        for (HWND sheet : sheets_)
            if (IsWindow(sheet))
                DestroyWindow(sheet);
        ui::Pump();
        SettingDialogTest::TearDown();
    }
    DeviceOption &Options() { return *GetDevOptionPtr(Context()); }
    void Choose(const char *option, const char *value)
    {
        ASSERT_TRUE(SetDevOptionValue(&Options(), g_pDevOptionDefs, option, value)) << option << value;
    }
    void CountBoxes()
    {
        ui::OnMessageBox([this](const std::string &text, const std::string &, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
    }
    // A modeless sheet with one page of `proc` (null: the library's Initialize page).
    HWND OpenPage(DLGPROC proc = NULL)
    {
        if (!proc)
            proc = (DLGPROC)(void *)GetProcAddress(GetModuleHandleW(ui::WP(JoinPath(dir_, u"TQDRLAVU.DLL"))),
                                                   "Prc_DocInitializeProc");
        EXPECT_NE(proc, nullptr);
        PROPSHEETPAGEW page = {};
        page.dwSize = sizeof page;
        page.hInstance = g_hDlgResInst;
        page.pszTemplate = MAKEINTRESOURCEW(IDD_INITIALIZE_PAGE);
        page.pfnDlgProc = proc;
        page.lParam = (LPARAM)Context()->pHost;
        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
        header.hInstance = g_hDlgResInst;
        header.pszCaption = L"Initialize";
        header.nPages = 1;
        header.ppsp = &page;
        HWND sheet = (HWND)PropertySheetW(&header);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return NULL;
        sheets_.push_back(sheet);
        ui::Pump();
        return (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0);
    }
    LONG_PTR Leave(HWND page)
    {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        ui::Notify(page, 0, PSN_KILLACTIVE);
        return GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }
    void Device(const std::string &lines)
    {
        Options().DestCustomize = 2;
        lstrcpynW(Options().IPAddress, L"10.1.2.3", 63);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        std::string text = "connection = network\naddress = 10.1.2.3\n" + lines;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
};

// The sample model manages several departments: the department button, never the access number,
// whose row closes: the page's column shows no blank band where it stood.
TEST_F(InitializePage, MultiDepartmentHidesTheAccessNumber)
{
    Oem().bUserAuthentication = 1;
    Oem().bAccountTrackAuth = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Visible(page, 1866) && Visible(page, 1229) && Visible(page, 1218));
    EXPECT_TRUE(Visible(page, 1220));
    EXPECT_FALSE(Visible(page, 1875) || Visible(page, 1868) || Visible(page, 1869));
    EXPECT_TRUE(Checked(page, 1866));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1867)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1220)));
    // Department administration switched on: its button follows, the settings take it.
    ui::Click(page, 1229);
    EXPECT_EQ(1, Oem().bAccountTrackAuth);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, 1220)));
    EXPECT_TRUE(ui::SavePicture(GetParent(page), "initialize-161"));
    RECT column;
    GetClientRect(page, &column);
    column.left = ui::ControlRect(page, 1866).left;
    column.bottom = ui::ControlRect(page, 1865).bottom + 1;   // the version button, the column's last row
    ui::ExpectNoBlankRowBand(page, column, "the Initialize page's column");
}

// The tests' rules refuse switching user authentication on in landscape: the flag and the box
// stay off, and the setting button with them.
TEST_F(InitializePage, RefusedSwitchKeepsFlagAndBox)
{
    Oem().nOrientation = 2;
    Oem().bUserAuthentication = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    CountBoxes();
    ui::Click(page, 1866);
    EXPECT_EQ(1u, boxes_.size()) << "the conflict is told";
    EXPECT_EQ(0, Oem().bUserAuthentication);
    EXPECT_FALSE(Checked(page, 1866));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1867)));
    Oem().nOrientation = 1;
    ui::Click(page, 1866);
    EXPECT_EQ(1, Oem().bUserAuthentication) << "taken in portrait";
    EXPECT_TRUE(Checked(page, 1866));
}

class InitializeAccessNumber : public InitializePage {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "MultiDepartmentMng", "Disable"));
    }
};

TEST_F(InitializeAccessNumber, RefusedBelowTwoAcceptedUpTo9999AndEmpty)
{
    Oem().bAccountTrackAuth = 1;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Visible(page, 1875));
    EXPECT_FALSE(Visible(page, 1220));
    CountBoxes();
    ui::SetItemText(page, 1875, "0001");
    EXPECT_EQ(1, Leave(page));
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_NE(std::string::npos, boxes_[0].find(MessageText(246))) << boxes_[0];
    EXPECT_EQ(GetDlgItem(page, 1875), GetFocus());
    for (const char *ok : {"0002", "9999", ""}) {
        ui::SetItemText(page, 1875, ok);
        EXPECT_EQ(0, Leave(page)) << ok;
        EXPECT_STREQ(ok, std::string(Oem().szAccessNumber, strnlen(Oem().szAccessNumber, 5)).c_str());
    }
    EXPECT_EQ(1u, boxes_.size());
    EXPECT_TRUE(ui::SavePicture(GetParent(page), "initialize-161-access-number"));
}

// The e-mail address: one inner at sign, or empty without notification.
TEST_F(InitializePage, EmailAddressChecks)
{
    CountBoxes();
    struct Case {
        const char *text;
        BYTE notify;
        std::vector<int> warnings;
    } cases[] = {
        {"a@b", 1, {}},          {"@ab", 0, {221}}, {"ab@", 0, {221}}, {"a@b@c", 0, {221}},
        {"", 1, {3}},              {"", 0, {}},
    };
    for (const Case &c : cases) {
        boxes_.clear();
        Oem().bEmailNotify = c.notify;
        INT_PTR result = Open(IDD_EMAIL_SETTING, Dlg_EmailProc, [&](HWND dlg) {
            ui::SetItemText(dlg, 1880, c.text);
            ui::Click(dlg, IDOK);
            if (!c.warnings.empty()) {
                EXPECT_EQ(GetDlgItem(dlg, 1880), GetFocus());
                ui::Click(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(c.warnings.empty() ? 1 : 2, result) << c.text;
        ASSERT_EQ(c.warnings.size(), boxes_.size()) << c.text;
        if (!c.warnings.empty() && c.warnings[0] == 3) {
            EXPECT_EQ(MessageText(3) + MessageText(110), boxes_[0]);
        } else if (!c.warnings.empty()) {
            EXPECT_EQ(MessageText(221), boxes_[0]) << c.text;
        }
    }
    // Typed past 128 bytes: cut before a double-byte character that would be split.
    EXPECT_EQ(2, Open(IDD_EMAIL_SETTING, Dlg_EmailProc, [&](HWND dlg) {
        std::string text(127, 'a');
        text += "\xe3\x81\x82";   // one double-byte character in the ANSI code page
        ui::SetItemText(dlg, 1880, text);
        EXPECT_EQ(std::string(127, 'a'), ui::ItemText(dlg, 1880));
        ui::SetItemText(dlg, 1880, "user@example.com");
        EXPECT_EQ(0, ui::InkPixels(dlg, IconRect(dlg))) << "no rule marks the address";
        EXPECT_TRUE(ui::SavePicture(dlg, "initialize-159"));
        ui::Click(dlg, IDCANCEL);
    }));
    // The tests' rules mark the address in landscape: the dialog draws its information icon.
    Oem().nOrientation = 2;
    EXPECT_EQ(2, Open(IDD_EMAIL_SETTING, Dlg_EmailProc, [&](HWND dlg) {
        EXPECT_GT(ui::InkPixels(dlg, IconRect(dlg)), 20);
        EXPECT_TRUE(ui::SavePicture(dlg, "initialize-159-icon"));
        ui::Click(dlg, IDCANCEL);
    }));
}

// Attestation and department: passwords shown deciphered, a cleared one stored as nothing.
TEST_F(InitializePage, AttestationAndDepartmentDialogs)
{
    lstrcpynW(Oem().szAuthUserName, L"alice", 81);
    StoreDialogPassword(NULL, "s3cret", Oem().szAuthUserPass, sizeof Oem().szAuthUserPass, &Oem().nAuthUserPassLen);
    Oem().byUserType = 1;
    EXPECT_EQ(1, Open(IDD_ATTESTATION, Dlg_AttestationProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 1872));
        EXPECT_EQ("s3cret", ui::ItemText(dlg, 2028));
        ui::Click(dlg, 1871);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1874)));
        ui::Click(dlg, 1872);
        EXPECT_TRUE(ui::SavePicture(dlg, "initialize-158"));
        ui::SetItemText(dlg, 2028, "");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Oem().nAuthUserPassLen);
    const CHAR zero[81] = {};
    EXPECT_EQ(0, memcmp(zero, Oem().szAuthUserPass, sizeof zero));

    lstrcpynA(Oem().szDepartmentName, "0042", 9);
    EXPECT_EQ(2, Open(IDD_DEPARTMENT, Dlg_DepartmentProc, [&](HWND dlg) {
        EXPECT_EQ("0042", ui::ItemText(dlg, 1870));
        ui::SetItemText(dlg, 1870, "77");
        EXPECT_TRUE(ui::SavePicture(dlg, "initialize-160"));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_STREQ("0042", Oem().szDepartmentName);
    EXPECT_EQ(1, Open(IDD_DEPARTMENT, Dlg_DepartmentProc, [&](HWND dlg) {
        ui::SetItemText(dlg, 1870, "77");
        ui::SetItemText(dlg, 2029, "55");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_STREQ("77", Oem().szDepartmentName);
    CHAR clear[128];
    ShowDialogPassword(NULL, Oem().szDepartmentPass, 73, Oem().nDepartmentPassLen, clear, sizeof clear);
    EXPECT_STREQ("55", clear);
}

// A document page opening asks the device for its header/footer entries: three, the second not
// "On"; the table and the model's rows follow the answer.
TEST_F(InitializePage, HeaderFooterEntriesFetchedWhenAPageOpens)
{
    Device("ws-auth-type = None\nws-flag = 1\n"
           "ws-permanent 5 0 = i16:3\n"
           "ws-permanent 5 4 = On\n"
           "ws-permanent 5 38 = First\n"
           "ws-permanent 5 428 = Head\n"
           "ws-permanent 5 588 = On\n"
           "ws-permanent 5 1004 = Off\n"
           "ws-permanent 5 1038 = Second\n"
           "ws-permanent 5 2004 = On\n"
           "ws-permanent 5 2038 = Third\n");
    HWND page = OpenPage(CommonOnlyPage);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(g_DeviceHeaderFooter.bFetched);
    EXPECT_FALSE(g_DeviceHeaderFooter.bNoEntries);
    EXPECT_TRUE(g_DeviceHeaderFooter.Entries[0].bInUse);
    EXPECT_FALSE(g_DeviceHeaderFooter.Entries[1].bInUse);
    EXPECT_TRUE(g_DeviceHeaderFooter.Entries[2].bInUse);
    EXPECT_EQ("First", ui::U8(g_DeviceHeaderFooter.Entries[0].szName));
    EXPECT_EQ("Head", ui::U8(g_DeviceHeaderFooter.Entries[0].szHeader));
    EXPECT_EQ(1, g_DeviceHeaderFooter.Entries[0].bHeaderItems[0]);
    const OptionTable *rows = FindOptionTable("HFE_SelectDevSetting");
    ASSERT_NE(rows, nullptr);
    WCHAR name[64] = {};
    GetOptionEntryName(OptionTableEntry(rows, 1), rows->entrySize, name, 64);
    EXPECT_EQ("Second", ui::U8(name));
    EXPECT_EQ(1, OptionTableEntry(rows, 1)[OPTION_ENTRY_SERVER - 1]);
}

}  // namespace
