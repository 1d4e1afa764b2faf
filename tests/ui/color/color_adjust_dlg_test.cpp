// The Color Adjust dialog (template 146) and its pages on the setting dialogs' fixture, opened as
// the Quality page opens it (MyDialogBox with the sheet's context): the value rows (typed texts,
// trackbars, the range messages and their order), the pages made anew on mode and object changes
// with the same page in front, the figure's own page, a refused match type, Default, Cancel, the
// profile buttons; pictured with the previews at brightness -9, 0 and +9.
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "color_adjust_dlg.h"
#include "message_table.h"
#include "message_box.h"
#include "model_info.h"
#include "setting_dialog_fixture.h"

namespace {

#define IDC_BRIGHTNESS 1453
#define IDC_BRIGHTNESS_TRACK 1733
#define IDC_MATCH_TYPE 1744
#define IDC_CYAN 1756
#define IDC_MAGENTA 1761
#define IDC_DEFAULT 1032
#define ROW_MATCH 0
#define ROW_BALANCE 1
#define ROW_OTHERS 2
#define ROW_FIGURE 3

std::string Slot(int slot)
{
    WCHAR text[MESSAGE_SLOT_UNITS];
    GetMessageStrText(slot, text, ARRAYSIZE(text));
    return ui::U8(text);
}

// A range message as the page shows it: text 2 and the row's message, with -9 and 9.
std::string RangeMessageHas(int slot)
{
    std::string format = Slot(slot);
    size_t d = format.find("%d");
    return d == std::string::npos ? format : format.substr(0, d) + "-9";
}

class ColorAdjust : public SettingDialogTest {
protected:
    DWORD savedIcc_ = 0;
    std::vector<std::string> boxes_;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        savedIcc_ = g_pModelInfo->ColorAdjustIccProf;
        ui::OnMessageBox([this](const std::string &text, const std::string &caption, UINT) {
            boxes_.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        g_pModelInfo->ColorAdjustIccProf = savedIcc_;
        SettingDialogTest::TearDown();
    }
    HWND Page(int row) { return Work().hColorAdjPages[row]; }
    int CurrentTab(HWND dlg) { return (int)SendDlgItemMessageW(dlg, IDC_CADJ_TABS, TCM_GETCURSEL, 0, 0); }
    // A click on a tab as the tab control sends it: the old page may refuse to go.
    void ClickTab(HWND dlg, int index)
    {
        if (ui::Notify(dlg, IDC_CADJ_TABS, TCN_SELCHANGING))
            return;
        SendDlgItemMessageW(dlg, IDC_CADJ_TABS, TCM_SETCURSEL, (WPARAM)index, 0);
        ui::Notify(dlg, IDC_CADJ_TABS, TCN_SELCHANGE);
    }
    void ChooseObject(HWND dlg, int index)
    {
        SendDlgItemMessageW(dlg, IDC_CADJ_OBJECT_LIST, LB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_CADJ_OBJECT_LIST, LBN_SELCHANGE),
                     (LPARAM)GetDlgItem(dlg, IDC_CADJ_OBJECT_LIST));
    }
    void ChooseCombo(HWND page, int id, int index)
    {
        SendDlgItemMessageW(page, id, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(page, id));
    }
    bool Shown(HWND window) { return window && IsWindowVisible(window); }
    void PerObject(BYTE object)
    {
        Oem().ColorAdjustMFP.nMatchSettings = CADJ_PER_OBJECT;
        Oem().ColorAdjustMFP.nMatchType = object;
    }
};

// The brightness row: "-" and "12" store nothing and leave the trackbar; leaving the page then
// shows message 80 and keeps it in front. The trackbar's left end writes "-9" and stores -9. The
// previews at -9, 0 and +9 are pictured; Cancel puts back every byte.
TEST_F(ColorAdjust, ValueRowsAndCancel)
{
    g_pModelInfo->ColorAdjustIccProf = 0;
    Oem().ColorAdjustMFP.nMatchSettings = CADJ_ALL_OBJECTS;
    Oem().ColorAdjustMFP.All.Match.nBrightness = 2;
    EXPECT_EQ(IDCANCEL, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  HWND match = Page(ROW_MATCH);
                  ASSERT_TRUE(Shown(match));
                  EXPECT_EQ(ui::ItemText(match, IDC_BRIGHTNESS), "2");
                  HWND track = GetDlgItem(match, IDC_BRIGHTNESS_TRACK);
                  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 2);
                  for (const char *bad : {"-", "12"}) {
                      ui::SetItemText(match, IDC_BRIGHTNESS, bad);
                      EXPECT_EQ(Oem().ColorAdjustMFP.All.Match.nBrightness, 2) << bad;
                      EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 2) << bad;
                  }
                  ClickTab(dlg, ROW_BALANCE);
                  ASSERT_EQ(boxes_.size(), 1u);
                  EXPECT_NE(boxes_[0].find(Slot(2)), std::string::npos) << boxes_[0];
                  EXPECT_NE(boxes_[0].find(RangeMessageHas(80)), std::string::npos) << boxes_[0];
                  EXPECT_EQ(CurrentTab(dlg), ROW_MATCH);
                  EXPECT_TRUE(Shown(match));
                  EXPECT_FALSE(Shown(Page(ROW_BALANCE)));
                  EXPECT_EQ(GetFocus(), GetDlgItem(match, IDC_BRIGHTNESS));

                  SetFocus(track);
                  SendMessageW(track, WM_KEYDOWN, VK_HOME, 0);
                  SendMessageW(track, WM_KEYUP, VK_HOME, 0);
                  EXPECT_EQ(ui::ItemText(match, IDC_BRIGHTNESS), "-9");
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Match.nBrightness, -9);
                  ui::SavePicture(dlg, "setting-146-147-brightness-minus9");
                  ui::SetItemText(match, IDC_BRIGHTNESS, "0");
                  ui::SavePicture(dlg, "setting-146-147-brightness-0");
                  ui::SetItemText(match, IDC_BRIGHTNESS, "9");
                  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 9);
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Match.nBrightness, 9);
                  ui::SavePicture(dlg, "setting-146-147-brightness-plus9");

                  ClickTab(dlg, ROW_OTHERS);
                  EXPECT_EQ(CurrentTab(dlg), ROW_OTHERS);
                  ui::SavePicture(dlg, "setting-146-149");
                  ChooseCombo(Page(ROW_OTHERS), 1748, 2);
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Others.nScreen, 2);
                  ui::Click(dlg, IDC_CADJ_PER_OBJECT);
                  EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, CADJ_PER_OBJECT);
                  ui::Click(dlg, IDCANCEL);
              }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// Page 148 checks cyan, magenta, yellow and black in that order, whatever their places: with
// magenta and cyan both wrong, OK names cyan first and the dialog stays. Default of the page puts
// back the default record's balance of the set.
TEST_F(ColorAdjust, BalanceOrderAndDefault)
{
    Oem().ColorAdjustMFP.nMatchSettings = CADJ_ALL_OBJECTS;
    const OEMDEV opened = Oem();
    EXPECT_EQ(IDOK, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  ClickTab(dlg, ROW_BALANCE);
                  HWND balance = Page(ROW_BALANCE);
                  ASSERT_TRUE(Shown(balance));
                  ui::SavePicture(dlg, "setting-146-148");
                  ui::SetItemText(balance, IDC_MAGENTA, "-");
                  ui::SetItemText(balance, IDC_CYAN, "12");
                  ui::Click(dlg, IDOK);
                  ASSERT_EQ(boxes_.size(), 1u);
                  EXPECT_NE(boxes_[0].find(RangeMessageHas(85)), std::string::npos) << boxes_[0];
                  EXPECT_EQ(GetFocus(), GetDlgItem(balance, IDC_CYAN));
                  ui::SetItemText(balance, IDC_CYAN, "4");
                  ui::Click(dlg, IDOK);
                  ASSERT_EQ(boxes_.size(), 2u);
                  EXPECT_NE(boxes_[1].find(RangeMessageHas(84)), std::string::npos) << boxes_[1];
                  ui::SetItemText(balance, IDC_MAGENTA, "-3");
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Balance.nCyan, 4);
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Balance.nMagenta, -3);
                  ui::Click(balance, IDC_DEFAULT);
                  EXPECT_EQ(ui::ItemText(balance, IDC_CYAN), std::to_string(opened.ColorAdjustMFP.All.Balance.nCyan));
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Balance.nMagenta, opened.ColorAdjustMFP.All.Balance.nMagenta);
                  ui::SetItemText(balance, IDC_CYAN, "5");
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(Oem().ColorAdjustMFP.All.Balance.nCyan, 5);
}

// Mode and object changes make the tab pages anew. From per object to all objects with page 148 in
// front keeps 148. Without ICC profiles the figure per object hides the tabs and shows its own page
// in the frame; text again brings the first tab, all objects the page in front before.
TEST_F(ColorAdjust, PagesFollowModeAndObject)
{
    g_pModelInfo->ColorAdjustIccProf = 0;
    PerObject(CADJ_OBJECT_TEXT);
    EXPECT_EQ(IDOK, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  ClickTab(dlg, ROW_BALANCE);
                  HWND before = Page(ROW_BALANCE);
                  ui::Click(dlg, IDC_CADJ_ALL_OBJECTS);
                  EXPECT_EQ(Oem().ColorAdjustMFP.nMatchSettings, CADJ_ALL_OBJECTS);
                  EXPECT_NE(Page(ROW_BALANCE), before) << "made anew";
                  EXPECT_EQ(CurrentTab(dlg), ROW_BALANCE);
                  EXPECT_TRUE(Shown(Page(ROW_BALANCE)));
                  EXPECT_FALSE(Shown(Page(ROW_MATCH)));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_CADJ_OBJECT_LIST)));

                  ui::Click(dlg, IDC_CADJ_PER_OBJECT);
                  EXPECT_EQ(CurrentTab(dlg), ROW_BALANCE);
                  ChooseObject(dlg, CADJ_OBJECT_FIGURE);
                  EXPECT_EQ(Oem().ColorAdjustMFP.nMatchType, CADJ_OBJECT_FIGURE);
                  EXPECT_FALSE(Shown(GetDlgItem(dlg, IDC_CADJ_TABS)));
                  EXPECT_FALSE(Shown(Page(ROW_BALANCE)));
                  EXPECT_TRUE(Shown(Page(ROW_FIGURE)));
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, IDC_CADJ_FIGURE_FRAME)));
                  ui::SavePicture(dlg, "setting-146-162-figure");
                  ChooseCombo(Page(ROW_FIGURE), 1887, 2);
                  EXPECT_EQ(Oem().ColorAdjustMFP.EachEtc.nMatchBalance, 3);

                  ui::Click(dlg, IDC_CADJ_ALL_OBJECTS);
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, IDC_CADJ_TABS)));
                  EXPECT_FALSE(Shown(Page(ROW_FIGURE)));
                  EXPECT_EQ(CurrentTab(dlg), ROW_BALANCE) << "the page in front before";
                  EXPECT_TRUE(Shown(Page(ROW_BALANCE)));

                  ui::Click(dlg, IDC_CADJ_PER_OBJECT);
                  ChooseObject(dlg, CADJ_OBJECT_FIGURE);
                  ChooseObject(dlg, CADJ_OBJECT_TEXT);
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, IDC_CADJ_TABS)));
                  EXPECT_EQ(CurrentTab(dlg), ROW_MATCH) << "the first tab";
                  EXPECT_TRUE(Shown(Page(ROW_MATCH)));
                  EXPECT_FALSE(Shown(Page(ROW_FIGURE)));
                  ui::Click(dlg, IDOK);
              }));

    // With ICC profiles the figure keeps the tabs, and the pages show and store nothing for it.
    g_pModelInfo->ColorAdjustIccProf = 1;
    PerObject(CADJ_OBJECT_FIGURE);
    EXPECT_EQ(IDOK, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  EXPECT_EQ(Page(ROW_FIGURE), nullptr);
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, IDC_CADJ_TABS)));
                  EXPECT_TRUE(Shown(Page(ROW_MATCH)));
                  EXPECT_EQ(SendDlgItemMessageW(Page(ROW_MATCH), IDC_MATCH_TYPE, CB_GETCURSEL, 0, 0), CB_ERR);
                  const OEMDEV before = Oem();
                  ui::SetItemText(Page(ROW_MATCH), IDC_BRIGHTNESS, "5");
                  EXPECT_EQ(memcmp(&before, &Oem(), sizeof before), 0);
                  ui::Click(dlg, IDOK);
              }));
}

// The photo set's match type refused by the rules (a follow-up declined): the set keeps its type,
// the combo shows it again, and the all-objects type the rules read is back as it was.
TEST_F(ColorAdjust, RefusedMatchTypeIsPutBack)
{
    PerObject(CADJ_OBJECT_PHOTO);
    Oem().ColorAdjustMFP.EachPhoto.Match.nType = 0;
    Oem().ColorAdjustMFP.All.Match.nType = 3;
    Oem().bTonerSave = 1;
    EXPECT_EQ(IDOK, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  HWND match = Page(ROW_MATCH);
                  DeclineNextFollowUp();
                  ChooseCombo(match, IDC_MATCH_TYPE, 2);   // CM_TypePhoto
                  EXPECT_EQ(FollowUpQuestions(), 1);
                  EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Match.nType, 0);
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Match.nType, 3);
                  EXPECT_EQ(SendDlgItemMessageW(match, IDC_MATCH_TYPE, CB_GETCURSEL, 0, 0), 0);
                  ChooseCombo(match, IDC_MATCH_TYPE, 1);   // CM_TypeVivid: no rule
                  EXPECT_EQ(Oem().ColorAdjustMFP.EachPhoto.Match.nType, 1);
                  EXPECT_EQ(Oem().ColorAdjustMFP.All.Match.nType, 3);
                  ui::Click(dlg, IDOK);
              }));
}

// The profile buttons on a model with ICC profiles: the management dialog of the model's type,
// after its OK the hook told that the lists changed; the download tool, not installed, warned of.
TEST_F(ColorAdjust, ProfileButtons)
{
    g_pModelInfo->ColorAdjustIccProf = 1;
    ScriptHook(IDD_COLOR_ADJUST, WM_USER + 100, 0);
    int opened = 0;
    EXPECT_EQ(IDOK, Open(IDD_COLOR_ADJUST, Dlg_ColorAdjustProc, [&](HWND dlg) {
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, 1528)));
                  EXPECT_TRUE(Shown(GetDlgItem(dlg, 1393)));
                  ui::OnDialog(g_pModelInfo->Dlg_ColorSetting == 2 ? 2524 : 126, [&](HWND profiles) {
                      opened++;
                      EndDialog(profiles, IDOK);
                  });
                  ui::Click(dlg, 1528);
                  SendMessageW(dlg, WM_COMMAND, 1393, 0);
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_EQ(opened, 1);
    EXPECT_NE(HookLog().find("DDProc_DlgProc 146 1124"), std::string::npos) << HookLog();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], Slot(8) + "|" + Slot(410));
}

}  // namespace
