// The authentication and department dialog (2171) over a sheet and at job start through
// TQDRLAVU.DLL's export, its authentication-server dialog (2178) and the user setting dialog
// (132) on the setting dialog frame, under Wine, with the simulated device where the device
// answers. Pictured.
#include <windows.h>
#include <string.h>
#include <memory>
#include <string>
#include <vector>
#include <winspool.h>
#include "auth_dialogs.h"
#include "auth_settings.h"
#include "auth_verify.h"
#include "cipher.h"
#include "edit_rules.h"
#include "harness/test_printer.h"
#include "option_tables.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);
typedef INT(WINAPI *PopupFn)(AuthPopupParams *);

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
LONG Top(HWND dlg, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    return r.top;
}

// The hint area stands between the department group and the buttons while there is a hint;
// without one the buttons follow the group with no empty band for it.
void ExpectHintBand(HWND dlg)
{
    RECT group, ok, hint, gap = {0, 0, 0, 20};
    GetWindowRect(GetDlgItem(dlg, 2175), &group);
    GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
    GetWindowRect(GetDlgItem(dlg, 1016), &hint);
    MapDialogRect(dlg, &gap);
    if (IsWindowVisible(GetDlgItem(dlg, 1016)) && !IsRectEmpty(&hint)) {
        EXPECT_GE(hint.top, group.bottom);
        EXPECT_LE(hint.bottom, ok.top);
    } else {
        EXPECT_LT(ok.top - group.bottom, gap.bottom) << "an empty band above the buttons";
    }
}

std::string Clear(const CHAR *field, INT32 size, SHORT length)
{
    CHAR text[128];
    ShowDialogPassword(NULL, field, size, length, text, sizeof text);
    return text;
}

void PutPassword(CHAR *field, INT32 size, SHORT *length, const char *text)
{
    StoreDialogPassword(NULL, text, field, size, length);
}

class AuthDialogs : public SettingDialogTest {
protected:
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        lstrcpynW(Oem().szAuthUserName, L"alice", 81);
        PutPassword(Oem().szAuthUserPass, sizeof Oem().szAuthUserPass, &Oem().nAuthUserPassLen, "s3cret");
        lstrcpynA(Oem().szDepartmentName, "0042", 9);
        PutPassword(Oem().szDepartmentPass, sizeof Oem().szDepartmentPass, &Oem().nDepartmentPassLen, "99");
        Oem().byUserType = 1;
    }
    DeviceOption &Options() { return *GetDevOptionPtr(Context()); }
    void Choose(const char *option, const char *value)
    {
        ASSERT_TRUE(SetDevOptionValue(&Options(), g_pDevOptionDefs, option, value)) << option << value;
    }
    // The device at the typed address 10.1.2.3, acquired automatically.
    void Device(const std::string &lines)
    {
        Options().AutoAcquisition = 1;
        Options().DestCustomize = 2;
        lstrcpynW(Options().IPAddress, L"10.1.2.3", 63);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        std::string text = "connection = network\naddress = 10.1.2.3\n" + lines;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
};

// Over a sheet: the stored passwords shown, the states of the device-option kinds, a cleared
// password stored as nothing.
TEST_F(AuthDialogs, PageModeShowsStatesAndClearsAPassword)
{
    Choose("DevUserAuthentication", "DevUserAuthentic_Engin");
    Choose("DevAccountTrack", "DevAccountTrack_Ena");
    EXPECT_EQ(1, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 1872));
        EXPECT_EQ("alice", ui::ItemText(dlg, 1874));
        EXPECT_EQ("s3cret", ui::ItemText(dlg, 2028));
        EXPECT_EQ("99", ui::ItemText(dlg, 2029));
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(dlg, 2028), GWL_STYLE) & ES_PASSWORD);
        EXPECT_TRUE(Enabled(dlg, 1871) && Enabled(dlg, 1874) && Enabled(dlg, 1870));
        EXPECT_FALSE(Enabled(dlg, 2174)) << "the device's own authentication has no server";
        EXPECT_FALSE(Enabled(dlg, 2177)) << "no device was reached";
        // The public user: the name and password are not asked for.
        ui::Click(dlg, 1871);
        EXPECT_FALSE(Enabled(dlg, 1874));
        ui::Click(dlg, 1872);
        ExpectHintBand(dlg);
        EXPECT_TRUE(ui::SavePicture(dlg, "auth-2171-page"));
        ui::SetItemText(dlg, 2028, "");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Oem().nAuthUserPassLen);
    const CHAR zero[81] = {};
    EXPECT_EQ(0, memcmp(zero, Oem().szAuthUserPass, sizeof zero));
    EXPECT_EQ("99", Clear(Oem().szDepartmentPass, 73, Oem().nDepartmentPassLen));
}

// The device's "Server" answer counts only with automatic acquisition; the server button then
// opens 2178 with the reported servers marked; Cancel of 2171 undoes what the button stored.
TEST_F(AuthDialogs, DeviceKindsServersAndCancelAfterTheServerButton)
{
    Choose("DevUserAuthentication", "DevUserAuthentic_Engin");
    Choose("DevAccountTrack", "DevAccountTrack_Dis");
    Device("ws-auth-type = Server\nws-account-track = AccountPassword\n"
           "ws-server 1 = Main\nws-server 3 = East wing\n");
    Options().AutoAcquisition = 0;
    EXPECT_EQ(2, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, 2174)) << "acquisition off: the options' device authentication";
        EXPECT_FALSE(Enabled(dlg, 1870));
        EXPECT_TRUE(Enabled(dlg, 2177)) << "the device was reached";
        ui::Click(dlg, IDCANCEL);
    }));
    Options().AutoAcquisition = 1;
    Oem().nAuthServer = 2;
    std::vector<std::string> items;
    EXPECT_EQ(2, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, 2174));
        EXPECT_TRUE(Enabled(dlg, 1870)) << "the device's account track asks for the department";
        ui::SetItemText(dlg, 1874, "bob");
        ui::OnDialog(IDD_AUTH_SERVER, [&](HWND server) {
            int n = (int)SendDlgItemMessageW(server, 2180, CB_GETCOUNT, 0, 0);
            for (int i = 0; i < n; i++) {
                WCHAR text[64] = {};
                SendDlgItemMessageW(server, 2180, CB_GETLBTEXT, i, (LPARAM)text);
                items.push_back(ui::U8(text));
            }
            EXPECT_EQ(1, SendDlgItemMessageW(server, 2180, CB_GETCURSEL, 0, 0));
            EXPECT_TRUE(Visible(server, 2182));
            EXPECT_FALSE(Enabled(server, 2182)) << "not the middle server";
            EXPECT_FALSE(Visible(server, 2184)) << "the model has no expense code";
            // The chosen server's name is drawn in the closed list, whatever has the focus.
            HWND combo = GetDlgItem(server, 2180);
            RedrawWindow(combo, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            RECT field;
            GetClientRect(combo, &field);
            HDC dc = GetDC(combo);
            COLORREF back = GetPixel(dc, 4, field.bottom / 2);
            int ink = 0;
            for (int x = 4; x < field.right - 24; x++)
                for (int y = 4; y < field.bottom - 4; y++)
                    ink += GetPixel(dc, x, y) != back;
            ReleaseDC(combo, dc);
            EXPECT_GT(ink, 20);
            EXPECT_TRUE(ui::SavePicture(server, "auth-2178"));
            ui::SelectCombo(server, 2180, 2);
            ui::Click(server, IDOK);
        });
        ui::Click(dlg, 2174);
        EXPECT_EQ(3, Oem().nAuthServer);
        EXPECT_EQ("bob", ui::U8(Oem().szAuthUserName));
        ui::Click(dlg, IDCANCEL);
    }));
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ("*Main", items[0]);
    EXPECT_EQ("認証サーバー 2", items[1]) << "the description's name of a server the device did not report";
    EXPECT_EQ("*East wing", items[2]);
    for (const std::string &item : items)
        EXPECT_FALSE(item.empty());
    EXPECT_EQ(2, Oem().nAuthServer);
    EXPECT_EQ("alice", ui::U8(Oem().szAuthUserName));
}

// A stored server value that no row has: nothing selected, and OK keeps it.
TEST_F(AuthDialogs, ServerValueWithoutARowIsKept)
{
    Choose("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
    Oem().nAuthServer = 77;
    EXPECT_EQ(1, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        ui::OnDialog(IDD_AUTH_SERVER, [&](HWND server) {
            EXPECT_EQ(CB_ERR, SendDlgItemMessageW(server, 2180, CB_GETCURSEL, 0, 0));
            ui::Click(server, IDOK);
        });
        ui::Click(dlg, 2174);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(77, Oem().nAuthServer);
}

// Verify logs in with the typed credentials and shows the message of the device's error key.
TEST_F(AuthDialogs, VerifyShowsTheKeysMessage)
{
    Choose("DevUserAuthentication", "DevUserAuthentic_Engin");
    Device("ws-auth-type = Device\nws-user alice = right\n");
    std::vector<std::string> texts;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        texts.push_back(text);
        return IDOK;
    });
    EXPECT_EQ(1, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        ASSERT_TRUE(Enabled(dlg, 2177));
        ui::Click(dlg, 2177);            // "s3cret" is wrong
        ui::SetItemText(dlg, 2028, "right");
        ui::Click(dlg, 2177);
        ui::Click(dlg, IDOK);
    }));
    ASSERT_EQ(2u, texts.size());
    LPCWSTR wrong = GetAuthResultMessage(4, "AuthIllegalPassword"), ok = GetAuthResultMessage(0, "");
    ASSERT_TRUE(wrong && ok);
    EXPECT_EQ(ui::U8(wrong), texts[0]);
    EXPECT_EQ(ui::U8(ok), texts[1]);
}

// At job start: over a printer, centred, the driver's name in the caption, both passwords empty.
TEST_F(AuthDialogs, PopupStartsWithEmptyPasswords)
{
    ui::TestPrinter setup;
    setup.name = L"Auth Popup Printer";
    setup.driverName = L"Auth Popup Driver";
    setup.driverDir = dir_;
    HANDLE printer = ui::AddTestPrinter(setup);
    ASSERT_NE(printer, nullptr);
    PopupFn popup = (PopupFn)(void *)GetProcAddress(GetModuleHandleW(ui::WP(JoinPath(dir_, u"TQDRLAVU.DLL"))),
                                                    "Popup_UserAuthenticDlg");
    ASSERT_NE(popup, nullptr);
    std::unique_ptr<OEMDEV> oem(new OEMDEV(Oem()));
    DeviceOption options = Options();
    SetDevOptionValue(&options, g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_Engin");
    AuthPopupParams params = {oem.get(), &options, &printer};
    ui::OnDialog(IDD_USER_AUTHENTIC, [&](HWND dlg) {
        EXPECT_EQ("", ui::ItemText(dlg, 2028));
        EXPECT_EQ("", ui::ItemText(dlg, 2029));
        EXPECT_EQ("alice", ui::ItemText(dlg, 1874));
        EXPECT_EQ(0u, ui::WindowText(dlg).find("Auth Popup Driver ")) << ui::WindowText(dlg);
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_LE(abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
        EXPECT_FALSE(Visible(dlg, 1015) || Visible(dlg, 1016)) << "no hints at job start, and no empty hint box";
        ExpectHintBand(dlg);
        EXPECT_TRUE(ui::SavePicture(dlg, "auth-2171-popup"));
        ui::SetItemText(dlg, 2028, "typed");
        ui::Click(dlg, IDOK);
    });
    EXPECT_EQ(1, popup(&params));
    EXPECT_EQ("typed", Clear(oem->szAuthUserPass, 81, oem->nAuthUserPassLen));
    EXPECT_EQ(0, oem->nDepartmentPassLen);
    ClosePrinter(printer);
}

class AuthWithoutPublicUser : public AuthDialogs {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "PublicUserAuthentication", "Disable"));
    }
};

// Without public users: type 1, the radios hidden and the user's fields moved up into their rows.
TEST_F(AuthWithoutPublicUser, RadiosHiddenFieldsMoved)
{
    Choose("DevUserAuthentication", "DevUserAuthentic_Engin");
    Oem().byUserType = 0;
    EXPECT_EQ(2, Open(IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, [&](HWND dlg) {
        EXPECT_EQ(1, Oem().byUserType);
        EXPECT_FALSE(Visible(dlg, 1871) || Visible(dlg, 1872));
        EXPECT_EQ(Top(dlg, 1871), Top(dlg, 1873));
        EXPECT_LT(Top(dlg, 2028), Top(dlg, 2174));
        EXPECT_TRUE(Enabled(dlg, 1874));
        EXPECT_TRUE(ui::SavePicture(dlg, "auth-2171-no-public-user"));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, Oem().byUserType) << "Cancel restores";
}

// The user setting dialog by output method: 3 asks for the ID, 0 takes empty fields, 7 leaves the
// secure print fields and needs the box.
TEST_F(AuthDialogs, UserSettingByOutputMethod)
{
    lstrcpynA(Oem().szSecretPrintID, "old", 17);
    Oem().nOutputMethod = 0;
    EXPECT_EQ(1, Open(IDD_USER_SETTING, Dlg_UserSettingProc, [&](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, 1424) && Enabled(dlg, 1421));
        EXPECT_TRUE(ui::SavePicture(dlg, "user-setting-132"));
        ui::SetItemText(dlg, 1424, "");
        ui::SetItemText(dlg, 2027, "");
        ui::SetItemText(dlg, 1421, "");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_STREQ("", Oem().szSecretPrintID);
    EXPECT_EQ(0, Oem().nSecretPrintPassLen);

    Oem().nOutputMethod = 7;
    lstrcpynA(Oem().szSecretPrintID, "keep", 17);
    EXPECT_EQ(1, Open(IDD_USER_SETTING, Dlg_UserSettingProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, 1424));
        ui::SetItemText(dlg, 1421, "box file");
        ui::SetItemText(dlg, 1419, "12");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_STREQ("keep", Oem().szSecretPrintID);
    EXPECT_EQ("box file", ui::U8(Oem().szBoxFileName));
    EXPECT_STREQ("12", Oem().szBoxNumber);

    Oem().nOutputMethod = 3;
    EXPECT_EQ(1, Open(IDD_USER_SETTING, Dlg_UserSettingProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, 1421));
        ui::SetItemText(dlg, 1424, "1234");
        ui::SetItemText(dlg, 2027, "5678");
        ui::SetItemText(dlg, 1421, "ignored");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_STREQ("1234", Oem().szSecretPrintID);
    EXPECT_EQ("box file", ui::U8(Oem().szBoxFileName));
}

// The notes beside the fields say what the fields' input rules let through (the rules also check
// the jobs): the secure print ID's digits and most digits, the file name's most characters and
// the box number's range.
TEST_F(AuthDialogs, UserSettingNotesSayWhatTheRulesAllow)
{
    const EditRule *id = FindEditRule(1424), *name = FindEditRule(1421), *box = FindEditRule(1419);
    ASSERT_TRUE(id && name && box);
    EXPECT_EQ(2, Open(IDD_USER_SETTING, Dlg_UserSettingProc, [&](HWND dlg) {
        EXPECT_EQ("(半角数字 " + std::to_string(id->nMaxLength) + " 桁以内)", ui::ItemText(dlg, 1395));
        EXPECT_EQ("(" + std::to_string(name->nMaxLength) + " 文字以内)", ui::ItemText(dlg, 2119));
        EXPECT_EQ("(" + std::to_string(box->nMinValue) + "～" + std::to_string(box->nMaxValue) + ")",
                  ui::ItemText(dlg, 1397));
        EXPECT_TRUE(ui::SavePicture(dlg, "user-setting-132-notes"));
        ui::Click(dlg, IDCANCEL);
    }));
}

// A description whose input rule for the department's name gives no longest length leaves the
// dialogs' own limit of 8 characters: the edit takes no more, and a longer text typed (pasted) is
// cut to it, in the authentication dialog and in the Initialize page's department dialog alike.
TEST_F(AuthDialogs, ANameWhoseRuleGivesNoLengthKeepsTheDialogsLimit)
{
    EditRule *rule = const_cast<EditRule *>(FindEditRule(1870));
    ASSERT_TRUE(rule);
    const INT32 kept = rule->nMaxLength;
    rule->nMaxLength = 0;
    struct Shown {
        int dialog;
        DLGPROC proc;
    };
    for (const Shown &shown : {Shown{IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc}, Shown{IDD_DEPARTMENT, Dlg_DepartmentProc}}) {
        SCOPED_TRACE(shown.dialog);
        Open(shown.dialog, shown.proc, [&](HWND dlg) {
            EXPECT_EQ(8, SendDlgItemMessageW(dlg, 1870, EM_GETLIMITTEXT, 0, 0));
            ui::SetItemText(dlg, 1870, "123456789012");
            EXPECT_EQ("12345678", ui::ItemText(dlg, 1870));
            ui::Click(dlg, IDCANCEL);
        });
    }
    rule->nMaxLength = kept;
}

class UserSettingWithoutBox : public AuthDialogs {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override { ASSERT_TRUE(SetDescriptionValue(zpd, "BoxSave", "Disable")); }
};

TEST_F(UserSettingWithoutBox, BoxFieldsHiddenAndNeverStored)
{
    Oem().nOutputMethod = 7;
    EXPECT_EQ(1, Open(IDD_USER_SETTING, Dlg_UserSettingProc, [&](HWND dlg) {
        EXPECT_FALSE(Visible(dlg, 1415) || Visible(dlg, 1421) || Visible(dlg, 1419));
        EXPECT_TRUE(Enabled(dlg, 1424) == FALSE) << "method 7 is box only";
        SetDlgItemTextW(dlg, 1421, L"hidden");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ("", ui::U8(Oem().szBoxFileName));
}

}  // namespace
