// The Watermark Setting dialog (template 111) under Wine, opened through the library's MyDialogBox
// on the setting dialogs' fixture as the Watermark/Overlay page opens it: the sheet's lists, its
// sample record over A4 and its font list set up as that page leaves them, over a printer of the
// tests' spooler with or without administrator access. Pictures of the plain, circle, box and
// repeated samples.
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "message_box.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"
#include "watermark_edit.h"
#include "watermark_store.h"
#include "watermark_ui.h"

namespace {

#define IDC_LIST 1681
#define IDC_UP 1679
#define IDC_DOWN 1680
#define IDC_NAME 1677
#define IDC_FONT 1350
#define IDC_STRING 1678
#define IDC_ADD 1602
#define IDC_DELETE 1684
#define IDC_X 1443
#define IDC_ANGLE 1344
#define IDC_PT_SIZE 1689
#define IDC_COLOR 1351
#define IDC_SHARING 1581
#define IDC_REPEAT 1234

const WCHAR kPrinter[] = L"Watermark Dialog Printer";

struct Box {
    std::string text, caption;
    UINT type;
};

std::string Message(int slot, int extra)
{
    WCHAR a[MESSAGE_SLOT_UNITS] = {}, b[MESSAGE_SLOT_UNITS] = {};
    GetMessageStrText(slot, a, MESSAGE_SLOT_UNITS);
    GetMessageStrText(extra, b, MESSAGE_SLOT_UNITS);
    return ui::U8(a) + ui::U8(b);
}

WMInfo UserRecord(LPCWSTR title)
{
    WMInfo wm;
    memcpy(&wm, &WmBlankRecord, sizeof wm);
    lstrcpynW(wm.szWmkTitle, title, ARRAYSIZE(wm.szWmkTitle));
    lstrcpynW(wm.szWmkStr, L"社外秘 Internal", ARRAYSIZE(wm.szWmkStr));
    // A face the test prefix has (the built-in records' Arial is not there), so that the font
    // list shows the record's choice.
    lstrcpynW(wm.szFontName, L"IPA Pゴシック", ARRAYSIZE(wm.szFontName));
    return wm;
}

class WatermarkDialog : public SettingDialogTest {
protected:
    HANDLE printer_ = NULL;
    std::vector<Box> boxes_;
    int answer_ = IDOK;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        UsePrinter(FALSE);
        // What the Watermark/Overlay page leaves in the work area: the sample's record over A4
        // portrait, white custom colours and the installed TrueType faces.
        Work().pWmDrawInfo = (WmDrawInfo *)LocalAlloc(LPTR, sizeof(WmDrawInfo));
        WmSetDrawInfoPaper(Work().pWmDrawInfo, 2100, 2970);
        for (COLORREF &c : customColors_)
            c = RGB(255, 255, 255);
        memcpy(Work().WmCustomColors, customColors_, sizeof customColors_);
        Work().pFontNameList = CreateFontNameList();
        HDC screen = GetDC(NULL);
        EnumFontFamiliesW(screen, NULL, (FONTENUMPROCW)CollectTrueTypeFaceProc, (LPARAM)Context());
        ReleaseDC(NULL, screen);
        SetLists(WM_BUILTIN_COUNT, 1);
        ui::OnMessageBox([this](const std::string &text, const std::string &caption, UINT type) {
            boxes_.push_back({text, caption, type});
            return answer_;
        });
    }
    void TearDown() override
    {
        SetLists(0, 0);
        LocalFree(Work().pWmDrawInfo);
        Work().pWmDrawInfo = NULL;
        FreeFontNameList(Work().pFontNameList);
        Work().pFontNameList = NULL;
        Context()->pHost->hPrinter = NULL;
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void UsePrinter(BOOL denyAdminister)
    {
        if (printer_)
            ClosePrinter(printer_);
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.denyAdminister = denyAdminister;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        Context()->pHost->hPrinter = printer_;
    }
    // The sheet's lists: the first `builtins` built-ins printer-wide, `users` per-user records named
    // "Mine", "Mine 2" ..., shown printer-wide first; the job's watermark the first of the order.
    void SetLists(int builtins, int users)
    {
        SheetWorkArea &ws = Work();
        LocalFree(ws.pPublicWm);
        LocalFree(ws.pUserWm);
        LocalFree(ws.pWmOrder);
        ws.pPublicWm = (WMInfo *)LocalAlloc(LPTR, (builtins + 1) * sizeof(WMInfo));
        ws.pUserWm = (WMInfo *)LocalAlloc(LPTR, (users + 1) * sizeof(WMInfo));
        ws.pWmOrder = builtins + users ? (WMOrder *)LocalAlloc(LPTR, (builtins + users) * sizeof(WMOrder)) : NULL;
        ws.cPublicWm = builtins;
        ws.cUserWm = users;
        ws.cWmOrder = builtins + users;
        for (int i = 0; i < builtins; i++) {
            ws.pPublicWm[i] = g_BuiltinWatermarks[i];
            WmMakeOrderEntry(&ws.pWmOrder[i], &ws.pPublicWm[i], TRUE);
        }
        for (int i = 0; i < users; i++) {
            std::u16string title = ui::W(i ? "Mine " + std::to_string(i + 1) : "Mine");
            ws.pUserWm[i] = UserRecord(ui::WP(title));
            WmMakeOrderEntry(&ws.pWmOrder[builtins + i], &ws.pUserWm[i], FALSE);
        }
        Oem().wWmkListPos = 0;
        if (ws.cWmOrder)
            Oem().WmkInfo = builtins ? ws.pPublicWm[0] : ws.pUserWm[0];
    }
    static void Select(HWND dlg, int index)
    {
        SendDlgItemMessageW(dlg, IDC_LIST, LB_SETCURSEL, (WPARAM)index, 0);
        ui::Pump();
    }
    static int Count(HWND dlg) { return (int)SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCOUNT, 0, 0); }
    static int Current(HWND dlg) { return (int)SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCURSEL, 0, 0); }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    std::string Title() { return ui::U8(Oem().WmkInfo.szWmkTitle); }
    COLORREF customColors_[16];
};

// An administrator: the built-ins are edited but neither deleted nor made per-user; each frame and
// the repeated stamps are drawn in the sample; OK stores the lists in the order shown.
TEST_F(WatermarkDialog, AdministratorEditsAndSamples)
{
    EXPECT_EQ(IDOK, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        ASSERT_EQ(Count(dlg), 7);
        EXPECT_EQ(Current(dlg), 0);
        EXPECT_EQ(ui::ItemText(dlg, IDC_NAME), "CONFIDENTIAL");
        EXPECT_EQ(ui::ItemText(dlg, IDC_PT_SIZE), "200");
        EXPECT_TRUE(Enabled(dlg, IDC_NAME));
        EXPECT_FALSE(Enabled(dlg, IDC_DELETE));
        EXPECT_FALSE(Enabled(dlg, IDC_SHARING));
        EXPECT_FALSE(Enabled(dlg, IDC_UP));
        ui::SavePicture(dlg, "y1-watermark-111-circle");
        Select(dlg, 1);   // TOP SECRET, a square frame
        EXPECT_EQ(Oem().wWmkListPos, 1);
        EXPECT_EQ(ui::ItemText(dlg, IDC_NAME), "TOP SECRET");
        ui::SavePicture(dlg, "y1-watermark-111-box");
        Select(dlg, 6);   // the per-user one: no frame
        EXPECT_EQ(Title(), "Mine");
        EXPECT_TRUE(Enabled(dlg, IDC_DELETE));
        EXPECT_TRUE(Enabled(dlg, IDC_SHARING));
        EXPECT_FALSE(Enabled(dlg, IDC_DOWN));
        ui::SetItemText(dlg, IDC_ANGLE, "30");
        EXPECT_EQ(Oem().WmkInfo.nAngle, 30);
        EXPECT_EQ(ui::ItemText(dlg, IDC_FONT), "IPA Pゴシック");
        ui::SavePicture(dlg, "y1-watermark-111-plain");
        ui::Click(dlg, IDC_REPEAT);
        EXPECT_EQ(Oem().WmkInfo.bMultiStamp, 1);
        ui::SavePicture(dlg, "y1-watermark-111-repeat");
        ui::Click(dlg, IDC_UP);
        EXPECT_EQ(Oem().wWmkListPos, 5);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(Work().cWmOrder, 7u);
    EXPECT_EQ(ui::U8(Work().pWmOrder[5].szName), "Mine");
    EXPECT_EQ(Work().pWmOrder[5].bPublic, 0);
    EXPECT_EQ(ui::U8(Work().pWmOrder[6].szName), "FINAL");
    ASSERT_EQ(Work().cUserWm, 1u);
    EXPECT_EQ(Work().pUserWm[0].bMultiStamp, 1);
    EXPECT_EQ(Work().pUserWm[0].nAngle, 30);
    EXPECT_EQ(Oem().wWmkListPos, 5);
    EXPECT_EQ(Title(), "Mine");
}

// A user without administrator access: printer-wide entries read-only, Add makes per-user entries
// up to 20, Sharing never offered.
TEST_F(WatermarkDialog, UserAddsPerUserEntries)
{
    UsePrinter(TRUE);
    SetLists(WM_BUILTIN_COUNT, 18);
    EXPECT_EQ(IDOK, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_NAME));
        EXPECT_FALSE(Enabled(dlg, IDC_DELETE));
        EXPECT_FALSE(Enabled(dlg, IDC_SHARING));
        ASSERT_TRUE(Enabled(dlg, IDC_ADD));
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(Count(dlg), 25);
        EXPECT_EQ(Oem().wWmkListPos, 24);
        EXPECT_EQ(Work().bWmEditScope, WM_EDIT_SCOPE_USER);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME));
        EXPECT_TRUE(Enabled(dlg, IDC_NAME));
        EXPECT_FALSE(Enabled(dlg, IDC_SHARING));
        ui::SetItemText(dlg, IDC_NAME, "Nineteen");
        ui::SetItemText(dlg, IDC_STRING, "19");
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(Count(dlg), 26);
        EXPECT_FALSE(Enabled(dlg, IDC_ADD));   // 20 per-user entries
        ui::SetItemText(dlg, IDC_NAME, "Twenty");
        ui::SetItemText(dlg, IDC_STRING, "20");
        ui::Click(dlg, IDOK);
    }));
    ASSERT_EQ(Work().cUserWm, 20u);
    EXPECT_EQ(Work().cPublicWm, 6u);
    EXPECT_EQ(ui::U8(Work().pUserWm[18].szWmkTitle), "Nineteen");
    EXPECT_EQ(ui::U8(Work().pWmOrder[25].szName), "Twenty");
}

// A name another entry has is refused on switching, Add and OK; out-of-range numbers are refused at
// OK with their messages, the focus on the field.
TEST_F(WatermarkDialog, RefusedNamesAndRanges)
{
    EXPECT_EQ(IDOK, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        Select(dlg, 6);
        ui::SetItemText(dlg, IDC_NAME, "COPY");
        Select(dlg, 0);
        ASSERT_EQ(boxes_.size(), 1u);
        std::string taken = Message(4, 180);
        EXPECT_EQ(taken.replace(taken.find("%s"), 2, "COPY"), boxes_[0].text);
        EXPECT_EQ(Oem().wWmkListPos, 6);
        EXPECT_EQ(Current(dlg), 6);
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(boxes_.size(), 2u);
        EXPECT_EQ(Count(dlg), 7);
        ui::Click(dlg, IDOK);
        EXPECT_EQ(boxes_.size(), 3u);
        ui::SetItemText(dlg, IDC_NAME, "Mine");
        static const struct {
            int id;
            const char *bad;
            int slot;
            const char *good;
        } kFields[] = {{IDC_PT_SIZE, "601", 70, "600"}, {IDC_ANGLE, "181", 71, "-180"}, {IDC_X, "101", 72, "-100"}};
        for (const auto &f : kFields) {
            SCOPED_TRACE(f.slot);
            size_t before = boxes_.size();
            ui::SetItemText(dlg, f.id, f.bad);
            ui::Click(dlg, IDOK);
            ASSERT_EQ(boxes_.size(), before + 1);
            EXPECT_EQ(boxes_.back().text.find(Message(2, f.slot).substr(0, 6)), 0u);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, f.id));
            ui::SetItemText(dlg, f.id, f.good);
        }
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().WmkInfo.wSize, 600);
    EXPECT_EQ(Oem().WmkInfo.nAngle, -180);
    EXPECT_EQ(Oem().WmkInfo.ptWmkPos.x, -100);
}

// The user colour: a cancelled chooser keeps the colour; a chosen one is stored with its mark.
TEST_F(WatermarkDialog, UserColour)
{
    int userItem = 7;   // "WM_ColorSetting", the last colour row
    BOOL answer = FALSE;
    ui::OnChooseColor([&](CHOOSECOLORW *cc) {
        EXPECT_EQ(cc->rgbResult, 0x0000FFu);
        EXPECT_TRUE(cc->Flags & CC_RGBINIT);
        EXPECT_EQ(cc->lpCustColors[0], 0x0000FFu);   // the watermark's colour offered first
        cc->rgbResult = RGB(10, 200, 30);
        return answer;
    });
    EXPECT_EQ(IDOK, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        int red = (int)SendDlgItemMessageW(dlg, IDC_COLOR, CB_GETCURSEL, 0, 0);
        ui::SelectCombo(dlg, IDC_COLOR, userItem);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_COLOR, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, IDC_COLOR));
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_COLOR, CB_GETCURSEL, 0, 0), red);
        EXPECT_EQ(Oem().WmkInfo.crColor, 0x0000FFu);
        answer = TRUE;
        ui::SelectCombo(dlg, IDC_COLOR, userItem);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_COLOR, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, IDC_COLOR));
        EXPECT_EQ(Oem().WmkInfo.crColor, 0xFF000000u | RGB(10, 200, 30));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Work().pPublicWm[0].crColor, 0xFF000000u | RGB(10, 200, 30));
}

// With no watermark listed: the blank record, only Add to use.
TEST_F(WatermarkDialog, EmptyList)
{
    SetLists(0, 0);
    Oem().WmkInfo = g_BuiltinWatermarks[3];
    EXPECT_EQ(IDCANCEL, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        EXPECT_EQ(Count(dlg), 0);
        EXPECT_EQ(ui::ItemText(dlg, IDC_PT_SIZE), "72");
        EXPECT_EQ(Oem().WmkInfo.szWmkTitle[0], 0);
        EXPECT_TRUE(Enabled(dlg, IDC_ADD));
        for (int id : {IDC_NAME, IDC_STRING, IDC_PT_SIZE, IDC_DELETE, IDC_SHARING, IDC_REPEAT, IDC_UP, IDC_DOWN, 1032})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        ui::Click(dlg, IDCANCEL);
    }));
}

// Cancel restores the settings and leaves the lists; Default puts a built-in back whole; deleting
// the last entry selects the new last one.
TEST_F(WatermarkDialog, DefaultDeleteAndCancel)
{
    EXPECT_EQ(IDCANCEL, Open(IDD_WATERMARK, Dlg_WatermarkProc, [&](HWND dlg) {
        ui::SetItemText(dlg, IDC_PT_SIZE, "50");
        EXPECT_EQ(Oem().WmkInfo.wSize, 50);
        ui::Click(dlg, 1032);
        EXPECT_EQ(Oem().WmkInfo.wSize, 200);
        EXPECT_EQ(ui::ItemText(dlg, IDC_PT_SIZE), "200");
        Select(dlg, 6);
        ui::Click(dlg, IDC_DELETE);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].type & MB_YESNO, (UINT)MB_YESNO);
        EXPECT_EQ(Count(dlg), 7);   // the answer was not Yes
        answer_ = IDYES;
        ui::Click(dlg, IDC_DELETE);
        EXPECT_EQ(Count(dlg), 6);
        EXPECT_EQ(Oem().wWmkListPos, 5);
        EXPECT_EQ(Title(), "FINAL");
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
    EXPECT_EQ(Work().cWmOrder, 7u);
    EXPECT_EQ(Work().cUserWm, 1u);
}

}  // namespace
