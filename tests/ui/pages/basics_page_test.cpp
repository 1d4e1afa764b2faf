// The Basics page under Wine as an application opens it: TQDRLAVC's DrvDocumentProperties with
// DM_PROMPT over a printer of the tests' spooler, the sheet from the tests' common property sheet
// and the page procedure of TQDRLAVU. The sample model first; then a variant whose media follows
// the tray (no per-tray media dialog) with a small constraint file that refuses A5 and tray 3 and
// greys borderless printing in landscape. Pictured.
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

using ui::U8;
using ui::W;
using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);
typedef void(WINAPI *ResetDeviceFn)(void);

const WCHAR kPrinter[] = L"Basics Printer";
const INT32 kA3 = 8, kA4 = 9, kA5 = 11;
const INT32 kTray2 = 258, kTray3 = 259, kTrayAuto = 7;
const INT32 kOhp = 262;

// PSM_CHANGED sent to the sheet, counted by replacing the sheet's window procedure.
WNDPROC g_sheetProc;
int g_changed;
LRESULT CALLBACK CountChanged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_CHANGED)
        g_changed++;
    return CallWindowProcW(g_sheetProc, hwnd, message, wParam, lParam);
}

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
OEMDEV &Oem(HWND page) { return *GetOEMDevPtr(Context(page)); }
DEVMODEW &PublicDm(HWND page) { return GetPublicDevModePtr(Context(page))->dmPublic; }

int ItemIndex(HWND page, int id, INT32 value)
{
    int n = (int)SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && OptionEntryId((const OptionEntry *)data) == value)
            return i;
    }
    return -1;
}

// What a user's pick does: the selection, then CBN_SELENDOK.
void Pick(HWND page, int id, INT32 value)
{
    int index = ItemIndex(page, id, value);
    ASSERT_GE(index, 0) << id << " has no item " << value;
    HWND combo = GetDlgItem(page, id);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)combo);
}

INT32 Shown(HWND page, int id)
{
    LRESULT sel = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)sel, 0);
    return data && data != CB_ERR ? OptionEntryId((const OptionEntry *)data) : -1;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// The page's answer to leaving it: what the sheet reads after PSN_KILLACTIVE.
LONG_PTR Leave(HWND page)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    ui::Notify(page, 0, PSN_KILLACTIVE);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

class BasicsPage : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        UseDriver(ui::DriverDir());
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    void UseDriver(const std::u16string &dir)
    {
        if (printer_)
            ClosePrinter(printer_);
        printer_ = NULL;
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Basics Test Driver";
        setup.driverDir = dir;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
        dev_ = GetModuleHandleW(WP(dir + u"\\TQDRLAVD.DLL"));
        if (ResetDeviceFn reset = dev_ ? (ResetDeviceFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_Reset") : NULL)
            reset();
    }
    void Scenario(const char *text)
    {
        SetScenarioFn set = dev_ ? (SetScenarioFn)(void (*)(void))GetProcAddress(dev_, "SimDevice_SetScenario") : NULL;
        ASSERT_TRUE(set);
        DWORD bad = 0;
        ASSERT_TRUE(set(text, &bad)) << "line " << bad;
    }
    // The printer's settings as the driver gives them.
    std::vector<BYTE> Defaults()
    {
        std::vector<BYTE> dm(DRVDEVMODE_SIZE);
        EXPECT_EQ(IDOK, props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)dm.data(), NULL, DM_OUT_BUFFER));
        return dm;
    }
    // The sheet opened as an application opens it, the script run on its Basics page, which then
    // presses OK (or Cancel) itself. The sheet's answer; `out` gets the settings.
    LONG Run(std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out, DWORD mode = 0,
             std::vector<BYTE> *in = nullptr)
    {
        out->assign(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            g_changed = 0;
            g_sheetProc = (WNDPROC)SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)CountChanged);
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)g_sheetProc);
            if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        if (in) {
            DRVDEVMODE *dm = (DRVDEVMODE *)in->data();
            dm->oem.dwCheckSum = CalcOEMDevChecksum(&dm->oem);
        }
        return props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out->data(), in ? (PDEVMODEW)in->data() : NULL,
                      DM_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0) | mode);
    }
    static void Ok(HWND sheet)
    {
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        ui::Pump();
    }

    HANDLE printer_ = NULL;
    HMODULE dev_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

// The choices made on the page come back with OK in a valid record; the apply step leaves the
// public paper length and width at the paper's extent.
TEST_F(BasicsPage, ChoicesComeBackWithOk)
{
    std::vector<BYTE> out;
    std::string range;
    LONG rc = Run(
        [&](HWND sheet, HWND page) {
            EXPECT_EQ(kA4, Shown(page, 1000));
            EXPECT_TRUE(Checked(page, 1020));
            EXPECT_EQ("1", ui::ItemText(page, 1011));
            range = ui::ItemText(page, 1126);
            EXPECT_FALSE(Enabled(page, 1033)) << "automatic zoom";
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-a4-portrait"));
            // The size arrow stands between the document size above and the output size below it,
            // and points down to the output size: its head, the wider part, at its bottom.
            RECT paper, output, arrow;
            GetWindowRect(GetDlgItem(page, 1000), &paper);
            GetWindowRect(GetDlgItem(page, 1040), &output);
            GetWindowRect(GetDlgItem(page, 1141), &arrow);
            EXPECT_GE(arrow.top, paper.bottom);
            EXPECT_LE(arrow.bottom, output.top);
            EXPECT_LT(arrow.left, output.right);
            ui::Pixels p = ui::ClientPixels(GetDlgItem(page, 1141));
            RECT ink = p.Bounds(RGB(0, 0, 128));
            ASSERT_FALSE(IsRectEmpty(&ink));
            EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "upright";
            RECT top = {ink.left, ink.top, ink.right, (ink.top + ink.bottom) / 2};
            RECT bottom = {ink.left, (ink.top + ink.bottom) / 2, ink.right, ink.bottom};
            EXPECT_GT(p.Count(RGB(0, 0, 128), &bottom), p.Count(RGB(0, 0, 128), &top)) << "its head at the top";

            ui::Click(page, 1023);
            Pick(page, 1000, kA3);
            Pick(page, 1040, kA4);
            ui::Click(page, 1228);
            EXPECT_TRUE(Enabled(page, 1033)) << "manual zoom";
            ui::SetItemText(page, 1011, "3");
            ui::Pump();
            EXPECT_EQ(3, Oem(page).nCopies);
            EXPECT_GT(g_changed, 0);
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-a3-onto-a4-manual-zoom"));
            Ok(sheet);
        },
        &out);
    EXPECT_EQ(IDOK, rc);
    EXPECT_EQ("(1～9999)", range) << "the range from the data file's format";
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    ASSERT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm->dmPublic.dmOrientation);
    EXPECT_EQ(kA3, dm->oem.nPaperSize);
    EXPECT_EQ(kA3, dm->dmPublic.dmPaperSize);
    EXPECT_EQ(kA4, dm->oem.nOutPaperSize);
    EXPECT_EQ(0, dm->oem.bScaleAuto);
    EXPECT_EQ(3, dm->oem.nCopies);
    EXPECT_EQ(3, dm->dmPublic.dmCopies);
    EXPECT_EQ(2970, dm->oem.sizPaper.cx);
    EXPECT_EQ(4200, dm->oem.sizPaper.cy);
    EXPECT_EQ(2100, dm->oem.sizOutPaper.cx);
    EXPECT_EQ(dm->oem.sizPaper.cx, dm->dmPublic.dmPaperWidth);
    EXPECT_EQ(dm->oem.sizPaper.cy, dm->dmPublic.dmPaperLength);
}

// Leaving with copies 0 or a zoom of 401 shows the range with the model's limits and keeps the
// page with the focus on the field; while typing, the zoom takes any number. Leaving with good
// values refreshes the public fields; the output size "as the document" follows the paper.
TEST_F(BasicsPage, LeavingChecksTheNumbers)
{
    std::vector<std::string> texts;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_TRUE(type & MB_ICONWARNING);
        texts.push_back(text);
        return IDOK;
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            ui::SetItemText(page, 1011, "0");
            EXPECT_EQ(1, Leave(page));
            EXPECT_EQ(GetDlgItem(page, 1011), GetFocus());
            ui::SetItemText(page, 1011, "2");

            ui::Click(page, 1228);
            ui::SetItemText(page, 1033, "401");
            EXPECT_EQ(401, Oem(page).nScale) << "stored while typing";
            EXPECT_EQ(1, Leave(page));
            EXPECT_EQ(GetDlgItem(page, 1033), GetFocus());
            ui::SetItemText(page, 1033, "400");

            Pick(page, 1000, kA3);
            Pick(page, 1040, kA4);
            EXPECT_EQ(2100, Oem(page).sizOutPaper.cx);
            Pick(page, 1040, 357);
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ(2, PublicDm(page).dmCopies);
            EXPECT_EQ(Oem(page).sizPaper.cx, Oem(page).sizOutPaper.cx);
            EXPECT_EQ(Oem(page).sizPaper.cy, Oem(page).sizOutPaper.cy);
            EXPECT_EQ(0, PropSheet_HwndToIndex(sheet, PropSheet_GetCurrentPageHwnd(sheet)));
            Ok(sheet);
        },
        &out);
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("1")) << texts[0];
    EXPECT_NE(std::string::npos, texts[0].find("9999")) << texts[0];
    EXPECT_NE(std::string::npos, texts[1].find("25")) << texts[1];
    EXPECT_NE(std::string::npos, texts[1].find("400")) << texts[1];
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    EXPECT_EQ(400, dm->oem.nScale);
    EXPECT_EQ(357, dm->oem.nOutPaperSize);
    EXPECT_EQ(2970, dm->oem.sizOutPaper.cx);
    EXPECT_EQ(4200, dm->oem.sizOutPaper.cy);
}

// The same paper again changes nothing and tells the sheet nothing.
TEST_F(BasicsPage, SamePaperSendsNoChange)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            ui::Pump();
            g_changed = 0;
            Pick(page, 1000, kA4);
            EXPECT_EQ(0, g_changed);
            Pick(page, 1000, kA5);
            EXPECT_GT(g_changed, 0);
            EXPECT_EQ(kA5, Oem(page).nPaperSize);
        },
        &out);
}

// The user-defined size opens its dialog: Cancel puts the paper back, OK keeps it. With the Enter
// key held, only every second selection opens it.
TEST_F(BasicsPage, UserSizeOpensItsDialog)
{
    std::vector<int> answers;
    int opened = 0;
    ui::OnDialog(151, [&](HWND dlg) {
        opened++;
        int answer = answers.front();
        answers.erase(answers.begin());
        ui::Click(dlg, answer);
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            answers = {IDCANCEL, IDOK};
            Pick(page, 1000, 256);
            EXPECT_EQ(1, opened);
            EXPECT_EQ(kA4, Oem(page).nPaperSize);
            EXPECT_EQ(kA4, Shown(page, 1000));
            g_changed = 0;
            Pick(page, 1000, 256);
            EXPECT_EQ(2, opened);
            EXPECT_EQ(256, Oem(page).nPaperSize);
            EXPECT_GT(g_changed, 0);

            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_RETURN] = 0x80;
            SetKeyboardState(keys);
            answers = {IDOK};
            Pick(page, 1000, 256);
            Pick(page, 1000, 256);
            keys[VK_RETURN] = 0;
            SetKeyboardState(keys);
            EXPECT_EQ(3, opened) << "the second Enter notification opens nothing";
        },
        &out);
}

// Secure print without an ID opens the User Setting dialog: Cancel takes the method back, OK keeps
// it with the ID typed. The User Setting button opens the dialog too; the authentication button
// opens the user and department dialog.
TEST_F(BasicsPage, SettingButtonsOpenTheirDialogs)
{
    const INT32 kSecurePrint = 3;
    std::vector<int> opened, answers;
    ui::OnDialog(132, [&](HWND dlg) {
        opened.push_back(132);
        int answer = answers.front();
        answers.erase(answers.begin());
        if (answer == IDOK) {
            ui::SetItemText(dlg, 1424, "4711");
            ui::SetItemText(dlg, 2027, "2468");
        }
        ui::Click(dlg, answer);
    });
    ui::OnDialog(2171, [&](HWND dlg) {
        opened.push_back(2171);
        ui::Click(dlg, IDCANCEL);
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            // No ID, whatever an earlier run stored for the user.
            memset(Oem(page).szSecretPrintID, 0, sizeof Oem(page).szSecretPrintID);
            const BYTE method = Oem(page).nOutputMethod;
            answers = {IDCANCEL, IDOK};
            Pick(page, 1138, kSecurePrint);
            EXPECT_EQ(method, Oem(page).nOutputMethod);
            EXPECT_EQ(method, Shown(page, 1138));
            g_changed = 0;
            Pick(page, 1138, kSecurePrint);
            EXPECT_EQ(kSecurePrint, Oem(page).nOutputMethod);
            EXPECT_STREQ("4711", Oem(page).szSecretPrintID);
            EXPECT_GT(g_changed, 0);

            answers = {IDCANCEL};
            g_changed = 0;
            ui::Click(page, 1285);
            EXPECT_EQ(0, g_changed);
            ui::Click(page, 2170);
            Ok(sheet);
        },
        &out);
    EXPECT_EQ((std::vector<int>{132, 132, 132, 2171}), opened);
    EXPECT_EQ(kSecurePrint, ((const DRVDEVMODE *)out.data())->oem.nOutputMethod);
}

// The preset band's Edit button opens the Edit Easy Set dialog over the page.
TEST_F(BasicsPage, PresetEditButtonOpensItsDialog)
{
    int opened = 0;
    ui::OnDialog(168, [&](HWND dlg) {
        opened++;
        ui::Click(dlg, IDCANCEL);
    });
    std::vector<BYTE> out;
    Run([&](HWND, HWND page) { ui::Click(page, 1134); }, &out);
    EXPECT_EQ(1, opened);
}

// Default puts back what the page edits, and tells the sheet.
TEST_F(BasicsPage, DefaultPutsThePageBack)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            ui::Click(page, 1023);
            Pick(page, 1000, kA3);
            ui::SetItemText(page, 1011, "5");
            ui::Click(page, 1014);
            g_changed = 0;
            ui::Click(page, 1032);
            EXPECT_TRUE(Checked(page, 1020));
            EXPECT_EQ(kA4, Shown(page, 1000));
            EXPECT_EQ("1", ui::ItemText(page, 1011));
            EXPECT_EQ(1, Oem(page).nCopies);
            EXPECT_EQ(kA4, PublicDm(page).dmPaperSize);
            EXPECT_EQ(DMORIENT_PORTRAIT, PublicDm(page).dmOrientation);
            EXPECT_GT(g_changed, 0);
            g_changed = 0;
            ui::Click(page, 1032);
            EXPECT_EQ(0, g_changed) << "nothing left to change";
        },
        &out);
}

// The device library's hook takes WM_INITDIALOG: the page's own opening does not run (no range
// text), but the preset band and the paper lists that come before the hook did.
TEST_F(BasicsPage, HookTakesTheOpening)
{
    Scenario("dialog 100 272 = 1\n");
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            EXPECT_EQ("", ui::ItemText(page, 1126));
            EXPECT_GT(SendDlgItemMessageW(page, 1132, CB_GETCOUNT, 0, 0), 0) << "the preset band";
            EXPECT_GT(SendDlgItemMessageW(page, 1000, CB_GETCOUNT, 0, 0), 0) << "the paper lists";
        },
        &out);
}

// Without the right to change document settings the listed controls stay disabled, also after a
// change that the enable routine answers.
TEST_F(BasicsPage, WithoutPermissionTheListStaysDisabled)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            const int listed[] = {1000, 1040, 1020, 1023, 1011, 1012, 1014, 1227, 1228, 1033, 1138, 1032};
            for (int id : listed)
                EXPECT_FALSE(Enabled(page, id)) << id;
            // A change the enable routine answers.
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1018, BN_CLICKED), (LPARAM)GetDlgItem(page, 1018));
            for (int id : listed)
                EXPECT_FALSE(Enabled(page, id)) << id << " after a change";
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-without-permission"));
        },
        &out, DM_NOPERMISSION);
}

// The automatic tray's paper button (the sample keeps the media in detail): Cancel changes
// nothing; OK brings the chosen media type into PTInfoAuto and marks the sheet changed.
TEST_F(BasicsPage, AutoTrayPaperSettingFromThePage)
{
    int answer = IDCANCEL, opened = 0;
    ui::OnDialog(164, [&](HWND dlg) {
        opened++;
        Pick(dlg, 1003, kOhp);
        ui::Click(dlg, answer);
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            ASSERT_TRUE(IsWindowVisible(GetDlgItem(page, 1898)));
            const SHORT before = Oem(page).PTInfoAuto.nPaperType2;
            ASSERT_NE(kOhp, before);
            g_changed = 0;
            ui::Click(page, 1898);
            EXPECT_EQ(before, Oem(page).PTInfoAuto.nPaperType2);
            EXPECT_EQ(0, g_changed);
            answer = IDOK;
            ui::Click(page, 1898);
            EXPECT_EQ(kOhp, Oem(page).PTInfoAuto.nPaperType2);
            EXPECT_GT(g_changed, 0);
            Ok(sheet);
        },
        &out);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(kOhp, ((const DRVDEVMODE *)out.data())->oem.PTInfoAuto.nPaperType2);
}

// A model whose media dialogs show the type only: the Paper Setting dialog from the page has
// the media type pair and none of weight, colour and pre-punched.
class BasicsPageTypeOnly : public BasicsPage {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        UseDriver(W(TEST_PRINTER_DRIVER_DIR));
    }
};

TEST_F(BasicsPageTypeOnly, PaperSettingShowsTheTypeOnly)
{
    int opened = 0;
    ui::OnDialog(130, [&](HWND dlg) {
        opened++;
        for (int id : {1005, 1003})
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
        for (int id : {1084, 1086, 1089, 1091, 1097, 1094})
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, id))) << id;
        EXPECT_TRUE(ui::SavePicture(dlg, "printer-dialog-130-type-only"));
        ui::Click(dlg, IDCANCEL);
    });
    std::vector<BYTE> out;
    Run([&](HWND, HWND page) { ui::Click(page, 1287); }, &out);
    EXPECT_EQ(1, opened);
}

// The variant: media kept per tray, no authentication, A5 and tray 3 refused in landscape.
class BasicsPageVariant : public BasicsPage {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        UseDriver(W(TEST_BASICS_DRIVER_DIR));
    }
};

TEST_F(BasicsPageVariant, RefusedChangeSetsBackAndTellsNothing)
{
    int refusals = 0;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT) {
        refusals++;
        // The rule's conflict message (33 of the sample) under the conflict header and caption.
        EXPECT_EQ("設定の競合", caption);
        EXPECT_EQ(0u, text.find("次の理由により、この設定は選択できません。")) << text;
        EXPECT_NE(std::string::npos, text.find("出力用紙に A3 は選べません。")) << text;
        return IDOK;
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            ui::Click(page, 1023);
            ui::Pump();
            g_changed = 0;
            Pick(page, 1000, kA5);
            EXPECT_EQ(kA4, Shown(page, 1000));
            EXPECT_EQ(kA4, Oem(page).nPaperSize);
            EXPECT_EQ(0, g_changed);
        },
        &out);
    EXPECT_EQ(1, refusals);
}

// Without user authentication and account tracking the authentication button and its mark stay
// hidden through the page's refreshes (another tray, another orientation) and over a return to the
// page.
TEST_F(BasicsPageVariant, NoAuthenticationButton)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDOK; });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            Pick(page, 1006, kTray2);
            ui::Click(page, 1023);
            PropSheet_SetCurSel(sheet, NULL, 1);
            ui::Pump();
            PropSheet_SetCurSel(sheet, NULL, 0);
            ui::Pump();
            for (int id : {2170, 2504})
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, id))) << id;
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-no-authentication"));
        },
        &out);
}

// Tray 2 brings the media stored for it; a refused tray brings the old tray and its media back.
TEST_F(BasicsPageVariant, TrayBringsItsMedia)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDOK; });
    std::vector<BYTE> in = Defaults(), out;
    DRVDEVMODE *dm = (DRVDEVMODE *)in.data();
    ASSERT_EQ(kTray2, dm->oem.PTInfoEach[1].nValue);
    dm->oem.PTInfoEach[1].nPaperType2 = kOhp;
    const SHORT plain = dm->oem.nMediaType;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 1003))) << "media chosen on the page";
            Pick(page, 1006, kTray2);
            EXPECT_EQ(kOhp, Oem(page).nMediaType);
            EXPECT_EQ(kOhp, Shown(page, 1003));
            EXPECT_FALSE(Enabled(page, 1003)) << "the tray's media";

            ui::Click(page, 1023);
            Pick(page, 1006, kTray3);
            EXPECT_EQ(kTray2, Shown(page, 1006));
            EXPECT_EQ(kTray2, Oem(page).nDefaultSource);
            EXPECT_EQ(kOhp, Oem(page).nMediaType) << "tray 2's media back";

            Pick(page, 1006, kTrayAuto);
            EXPECT_TRUE(Enabled(page, 1003));
            Ok(sheet);
        },
        &out, 0, &in);
    EXPECT_EQ(kTrayAuto, ((const DRVDEVMODE *)out.data())->oem.nDefaultSource);
    (void)plain;
}

// The Paper Setting button: the media the dialog sets for the chosen tray comes to the page with
// OK, and the sheet is told; Cancel tells it nothing.
TEST_F(BasicsPageVariant, PaperSettingBringsTheTraysMedia)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDOK; });
    int answer = IDCANCEL, opened = 0;
    ui::OnDialog(130, [&](HWND dlg) {
        opened++;
        LVITEMW row = {};
        row.stateMask = row.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageW(dlg, 1848, LVM_SETITEMSTATE, 1, (LPARAM)&row);   // tray 2
        ui::Pump();
        Pick(dlg, 1003, kOhp);
        ui::Click(dlg, answer);
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            Pick(page, 1006, kTray2);
            const SHORT media = Oem(page).nMediaType;
            ASSERT_NE(kOhp, media);
            g_changed = 0;
            ui::Click(page, 1287);
            EXPECT_EQ(1, opened);
            EXPECT_EQ(media, Oem(page).nMediaType);
            EXPECT_EQ(0, g_changed);

            answer = IDOK;
            ui::Click(page, 1287);
            EXPECT_EQ(2, opened);
            EXPECT_EQ(kOhp, Oem(page).nMediaType);
            EXPECT_EQ(kOhp, Shown(page, 1003));
            EXPECT_GT(g_changed, 0);
            Ok(sheet);
        },
        &out);
    EXPECT_EQ(kOhp, ((const DRVDEVMODE *)out.data())->oem.nMediaType);
}

// Manual zoom under a poster layout asks first: No puts automatic zoom back, Yes takes manual zoom.
TEST_F(BasicsPageVariant, ManualZoomUnderPosterAsks)
{
    std::vector<int> answers = {IDNO, IDYES};
    std::vector<std::string> questions;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_EQ((UINT)(MB_YESNO | MB_ICONQUESTION), type & (MB_TYPEMASK | MB_ICONMASK));
        questions.push_back(text);
        int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    std::vector<BYTE> in = Defaults(), out;
    DRVDEVMODE *dm = (DRVDEVMODE *)in.data();
    dm->oem.bNup = 1;
    dm->oem.nNup = 7;
    dm->oem.bScaleAuto = 1;
    Run(
        [&](HWND, HWND page) {
            g_changed = 0;
            ui::Click(page, 1228);
            EXPECT_TRUE(Checked(page, 1227));
            EXPECT_FALSE(Checked(page, 1228));
            EXPECT_EQ(1, Oem(page).bScaleAuto);
            EXPECT_EQ(0, g_changed);
            ui::Click(page, 1228);
            EXPECT_EQ(0, Oem(page).bScaleAuto);
            EXPECT_GT(g_changed, 0);
        },
        &out, 0, &in);
    ASSERT_EQ(2u, questions.size());
    EXPECT_NE(std::string::npos, questions[0].find("ポスター")) << questions[0];
}

// Borderless printing (2500) is a check box of the page: ticked, it comes back with OK in the
// settings and shows again at the next opening; Default turns it off.
TEST_F(BasicsPage, BorderlessBoxComesBackWithOk)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            HWND box = GetDlgItem(page, 2500);
            ASSERT_TRUE(box);
            EXPECT_EQ(BS_AUTOCHECKBOX, GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK);
            EXPECT_EQ("フチなし印刷", ui::ItemText(page, 2500));
            EXPECT_FALSE(Checked(page, 2500));
            EXPECT_TRUE(Enabled(page, 2500));
            g_changed = 0;
            ui::Click(page, 2500);
            EXPECT_EQ(1, Oem(page).bBasicsCheck);
            EXPECT_GT(g_changed, 0);
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-borderless"));
            Ok(sheet);
        },
        &out);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    ASSERT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
    EXPECT_EQ(1, dm->oem.bBasicsCheck);

    std::vector<BYTE> again;
    Run(
        [&](HWND, HWND page) {
            EXPECT_TRUE(Checked(page, 2500));
            ui::Click(page, 1032);
            EXPECT_FALSE(Checked(page, 2500));
            EXPECT_EQ(0, Oem(page).bBasicsCheck);
        },
        &again, 0, &out);
}

// The output methods' 32-pixel pictures fit: the selection field and the items are 32 pixels
// high, and the taller field keeps clear of the User Setting button below it.
TEST_F(BasicsPage, OutputMethodPicturesFit)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_GE(SendDlgItemMessageW(page, 1138, CB_GETITEMHEIGHT, (WPARAM)-1, 0), 32);
            EXPECT_EQ(32, SendDlgItemMessageW(page, 1138, CB_GETITEMHEIGHT, 0, 0));
            RECT combo, button, overlap;
            GetWindowRect(GetDlgItem(page, 1138), &combo);
            GetWindowRect(GetDlgItem(page, 1285), &button);
            EXPECT_GE(combo.bottom - combo.top, 32);
            EXPECT_FALSE(IntersectRect(&overlap, &combo, &button));
            EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-output-method"));
        },
        &out);
}

// Borderless printing follows the rules as its neighbours do: the variant greys it in landscape.
TEST_F(BasicsPageVariant, BorderlessGreyedByItsRule)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND, HWND page) {
            EXPECT_TRUE(Enabled(page, 2500));
            ui::Click(page, 1023);
            EXPECT_FALSE(Enabled(page, 2500));
            ui::Click(page, 1020);
            EXPECT_TRUE(Enabled(page, 2500));
        },
        &out);
}

}  // namespace
