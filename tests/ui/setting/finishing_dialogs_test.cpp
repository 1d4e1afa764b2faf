// The finishing, numbering and date/time format setting dialogs on the setting dialog frame, under
// Wine: the perfect binding spine width and the tab image shift on their shared length field (limits,
// typing, the range messages, units, Cancel), the numbering's first number and Default, and each
// opener's record of the Date/Time Format dialog (2083) with its own copy for Cancel; pictured.
#include <string.h>
#include "date_time_format.h"
#include "model_defaults.h"
#include "page_dialogs.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"

namespace {

#define IDC_PB_MODE 2311
#define IDC_PB_TRAY 2313
#define IDC_PB_DUPLEX 2314
#define IDC_PB_SPINE 2319
#define IDC_PB_SPINE_RANGE 2321
#define IDC_TAB_VALUE 2325
#define IDC_TAB_RANGE 2327
#define IDC_NM_COLOR_LABEL 1717
#define IDC_NM_COLOR 1039
#define IDC_NM_MODE 1708
#define IDC_NM_START 1714
#define IDC_NM_START_RANGE 1716
#define IDC_DATE 2085
#define IDC_TIME_ON 2086
#define IDC_TIME 2087
#define IDC_PREVIEW 2089

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// A choice made in a drop-down list, as the list reports it when it closes.
void Choose(HWND dlg, int id, int index)
{
    SendDlgItemMessageW(dlg, id, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, id));
}

template <typename R> void SetFormats(R &r, WORD date, LONG timeOn, WORD time)
{
    r.wDateFormat = date;
    r.bTimeFormat = timeOn;
    r.wTimeFormat = time;
}

// A range message's text, answered with OK.
struct Boxes {
    int count = 0;
    std::string text;
    void Answer()
    {
        ui::OnMessageBox([this](const std::string &t, const std::string &, UINT) {
            count++;
            text = t;
            return IDOK;
        });
    }
};

// An arrow key in the edit, as the up-down control's buddy receives it.
void Arrow(HWND dlg, int editId, UINT key)
{
    HWND edit = GetDlgItem(dlg, editId);
    SetFocus(edit);
    SendMessageW(edit, WM_KEYDOWN, key, 0);
    SendMessageW(edit, WM_KEYUP, key, 0);
    ui::Pump();
}

class PerfectBinding : public SettingDialogTest {};

// Only printed covers 2 and 3 have a spine; 35 mm is refused at OK with message 57 (1 to 30) and
// the focus stays on the spine; in inches the limits become 0.040 to 1.181.
TEST_F(PerfectBinding, SpineWidthLimitsAndMessage)
{
    Oem().nPBCoverMode = 1;
    Oem().byPBUnit = 0;
    Oem().nPBSpinWidth = 125;
    Oem().nPBSpinWidth_Inch = 492;
    Boxes boxes;
    EXPECT_EQ(IDOK, Open(2308, Dlg_PerfectBindingProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_PB_SPINE_RANGE), "mm[1.0...30.0]");
        EXPECT_EQ(ui::ItemText(dlg, IDC_PB_SPINE), "12.5");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_PB_SPINE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_UNIT_INCH)));
        Choose(dlg, IDC_PB_MODE, 2);   // "Cover_Print_2"
        EXPECT_EQ(Oem().nPBCoverMode, 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_PB_SPINE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_UNIT_INCH)));
        ui::SetItemText(dlg, IDC_PB_SPINE, "20.5");
        EXPECT_EQ(Oem().nPBSpinWidth, 205);
        EXPECT_EQ(Oem().nPBSpinWidth_Inch, 807);
        ui::SetItemText(dlg, IDC_PB_SPINE, "35");
        EXPECT_EQ(Oem().nPBSpinWidth, 205);
        boxes.Answer();
        ui::Click(dlg, IDOK);
        EXPECT_EQ(boxes.count, 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PB_SPINE));
        ui::SavePicture(dlg, "q2-perfect-binding-2308-mm");
        // The unit switch keeps the value held at the limit.
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(ui::ItemText(dlg, IDC_PB_SPINE_RANGE), "inch[0.040...1.181]");
        EXPECT_EQ(ui::ItemText(dlg, IDC_PB_SPINE), "1.181");
        ui::SavePicture(dlg, "q2-perfect-binding-2308-inch");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, "入力された値が範囲外です。\n\n背幅は 1 ～ 30 mm の範囲で入力してください。");
    EXPECT_EQ(Oem().byPBUnit, 1);
    EXPECT_EQ(Oem().nPBSpinWidth, 300);
    EXPECT_EQ(Oem().nPBSpinWidth_Inch, 1181);
}

// Every change undone by Cancel; Default takes the default record's cover and spine.
TEST_F(PerfectBinding, DefaultAndCancel)
{
    Oem().nPBCoverMode = 4;
    Oem().nPBCoverTray = 2;
    Oem().byPBUnit = 1;
    EXPECT_EQ(IDCANCEL, Open(2308, Dlg_PerfectBindingProc, [&](HWND dlg) {
        Choose(dlg, IDC_PB_TRAY, 12);   // "Cover_Tray_PI5"
        EXPECT_EQ(Oem().nPBCoverTray, 13);
        ui::Click(dlg, IDC_PB_DUPLEX);
        ui::Click(dlg, IDC_UNIT_MM);
        ui::SetItemText(dlg, IDC_PB_SPINE, "7");
        EXPECT_EQ(Oem().nPBSpinWidth, 70);
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_EQ(Oem().nPBCoverMode, g_DefaultOemDev.nPBCoverMode);
        EXPECT_EQ(Oem().nPBCoverTray, g_DefaultOemDev.nPBCoverTray);
        EXPECT_EQ(Oem().nPBSpinWidth, g_DefaultOemDev.nPBSpinWidth);
        EXPECT_EQ(Oem().nPBSpinWidth_Inch, (g_DefaultOemDev.nPBSpinWidth * 1000 + 127) / 254);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// A cover change the rules' follow-up question refuses (declined): the old tray comes back in the
// record and in its list; Cancel then returns to the opening byte for byte.
TEST_F(PerfectBinding, RefusedTrayComesBack)
{
    Oem().nPBCoverMode = 3;
    Oem().nPBCoverTray = 2;
    EXPECT_EQ(IDCANCEL, Open(2308, Dlg_PerfectBindingProc, [&](HWND dlg) {
        DeclineNextFollowUp();
        Choose(dlg, IDC_PB_TRAY, 13);   // "Cover_Tray_PB": blank covers only
        EXPECT_EQ(FollowUpQuestions(), 1);
        EXPECT_EQ(Oem().nPBCoverTray, 2);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PB_TRAY, CB_GETCURSEL, 0, 0), 1);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

class TabImageShift : public SettingDialogTest {};

// 10.0 to 15.0 mm: 9.5 is not stored and OK shows message 55 with 10 and 15; in inches 0.394 to
// 0.590; the up-down step stays inside the range.
TEST_F(TabImageShift, LimitsTypingAndMessage)
{
    Oem().byTabImageShiftUnit = 0;
    Oem().nTabImageShift = 125;
    Oem().nTabImageShift_Inch = 492;
    Boxes boxes;
    EXPECT_EQ(IDOK, Open(2322, Dlg_TABImageShiftProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_TAB_RANGE), "mm[10.0...15.0]");
        ui::SetItemText(dlg, IDC_TAB_VALUE, "9.5");
        EXPECT_EQ(Oem().nTabImageShift, 125);
        boxes.Answer();
        ui::Click(dlg, IDOK);
        EXPECT_EQ(boxes.count, 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_TAB_VALUE));
        ui::SetItemText(dlg, IDC_TAB_VALUE, "14.9");
        Arrow(dlg, IDC_TAB_VALUE, VK_UP);
        Arrow(dlg, IDC_TAB_VALUE, VK_UP);
        EXPECT_EQ(ui::ItemText(dlg, IDC_TAB_VALUE), "15.0");
        EXPECT_EQ(Oem().nTabImageShift, 150);
        ui::SavePicture(dlg, "q2-tab-image-shift-2322-mm");
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(ui::ItemText(dlg, IDC_TAB_RANGE), "inch[0.394...0.590]");
        EXPECT_EQ(ui::ItemText(dlg, IDC_TAB_VALUE), "0.590");
        ui::SetItemText(dlg, IDC_TAB_VALUE, "0.4");
        ui::SavePicture(dlg, "q2-tab-image-shift-2322-inch");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, "入力された値が範囲外です。\n\n移動量は 10 ～ 15 mm の範囲で入力してください。");
    EXPECT_EQ(Oem().byTabImageShiftUnit, 1);
    EXPECT_EQ(Oem().nTabImageShift_Inch, 400);
    EXPECT_EQ(Oem().nTabImageShift, 102);
}

class Numbering : public SettingDialogTest {};

// Letters are cut at once; the first number is stored only at OK, and a number outside the limits
// is refused there by the focus alone.
TEST_F(Numbering, FirstNumberAtOk)
{
    Oem().nNumberingStartNum = 5;
    Oem().nNumberingColor = 1;
    Boxes boxes;
    boxes.Answer();
    EXPECT_EQ(IDOK, Open(193, Dlg_NumberingEditProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_NM_START), "5");
        EXPECT_EQ(ui::ItemText(dlg, IDC_NM_START_RANGE), "(1～9999)");
        EXPECT_EQ(ui::ItemText(dlg, IDC_NM_COLOR), "赤");
        ui::SetItemText(dlg, IDC_NM_START, "12ab");
        EXPECT_EQ(ui::ItemText(dlg, IDC_NM_START), "12");
        EXPECT_EQ(Oem().nNumberingStartNum, 5);
        ui::SetItemText(dlg, IDC_NM_START, "0");
        ui::Click(dlg, IDOK);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NM_START));
        ui::SetItemText(dlg, IDC_NM_START, "120");
        Choose(dlg, IDC_NM_MODE, 1);
        ui::SavePicture(dlg, "q2-numbering-193");
        // The density row, always hidden, leaves no band: the start number follows the colour, the
        // separator and the buttons follow it, and the window ends below them.
        RECT client;
        GetClientRect(dlg, &client);
        ui::ExpectNoBlankRowBand(dlg, client, "dialog 193");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(boxes.count, 0);
    EXPECT_EQ(Oem().nNumberingStartNum, 120);
    EXPECT_EQ(Oem().nNumberingMode, 1);
    EXPECT_EQ(Oem().nNumberingColor, 1);
}

// Default copies the numbering's fields from the default record; one that changes nothing leaves
// the record as it was. (The constraint engine binds no control of this dialog, so whether a check
// ran cannot be seen from outside.)
TEST_F(Numbering, Default)
{
    Oem().nNumberingType = g_DefaultOemDev.nNumberingType;
    Oem().nNumberingDensity = g_DefaultOemDev.nNumberingDensity;
    Oem().nNumberingColor = g_DefaultOemDev.nNumberingColor;
    Oem().nNumberingMode = g_DefaultOemDev.nNumberingMode;
    Oem().nNumberingStartNum = g_DefaultOemDev.nNumberingStartNum;
    EXPECT_EQ(IDOK, Open(193, Dlg_NumberingEditProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_EQ(ChangedBytes(), 0);
        Choose(dlg, IDC_NM_MODE, 1);
        ui::SetItemText(dlg, IDC_NM_START, "77");
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_EQ(ui::ItemText(dlg, IDC_NM_START), std::to_string(g_DefaultOemDev.nNumberingStartNum));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// A model without the colour choice hides it; OK keeps the colour the hidden list selected.
class NumberingWithoutColour : public SettingDialogTest {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override { ASSERT_TRUE(SetDescriptionValue(zpd, "NumberDlg_Color", "Disable")); }
};

TEST_F(NumberingWithoutColour, ColourHiddenAndKept)
{
    Oem().nNumberingColor = 2;
    EXPECT_EQ(IDOK, Open(193, Dlg_NumberingEditProc, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_NM_COLOR)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_NM_COLOR_LABEL)));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().nNumberingColor, 2);
}

class DateTimeFormat : public SettingDialogTest {};

// Each opener's target edits its own record only; OK keeps the choices.
TEST_F(DateTimeFormat, TargetChoosesTheRecord)
{
    for (BYTE target : {1, 2}) {
        SetFormats(Oem().CP_DateTime, 0, 0, 1);
        SetFormats(Oem().DPE_DateTime, 0, 0, 1);
        Work().dtTarget = target;
        EXPECT_EQ(IDOK, Open(2083, Dlg_DateTimeFormatProc, [&](HWND dlg) {
            EXPECT_EQ(ui::ItemText(dlg, IDC_DATE), "(YY/MM/DD)");
            EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "YY/MM/DD");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_TIME)));
            Choose(dlg, IDC_DATE, 1);   // the table's order: "DateFormat_DDMYYYY" = 3
            ui::Click(dlg, IDC_TIME_ON);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_TIME)));
            Choose(dlg, IDC_TIME, 1);   // "TimeFormat_HHMM" = 2
            EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "DD/M/YYYY HH:MM");
            if (target == 1)
                ui::SavePicture(dlg, "q2-date-time-format-2083");
            ui::Click(dlg, IDOK);
        })) << (int)target;
        DateTimeFormatRecord edited, other;
        memcpy(&edited, target == 1 ? (const void *)&Oem().CP_DateTime : &Oem().DPE_DateTime, sizeof edited);
        memcpy(&other, target == 1 ? (const void *)&Oem().DPE_DateTime : &Oem().CP_DateTime, sizeof other);
        EXPECT_EQ(+edited.wDateFormat, 3);
        EXPECT_EQ(+edited.bTimeFormat, 1);
        EXPECT_EQ(+edited.wTimeFormat, 2);
        EXPECT_EQ(+other.wDateFormat, 0);
        EXPECT_EQ(+other.bTimeFormat, 0);
        EXPECT_EQ(+other.wTimeFormat, 1);
        EXPECT_EQ(ChangedBytes(), 3) << (int)target;   // one byte of each field
    }
}

// Opened from a setting dialog that has its own snapshot: Cancel brings back the record as this
// dialog found it (the opener's edits included) and leaves the opener's snapshot for its own Cancel.
TEST_F(DateTimeFormat, CancelKeepsTheOpenersSnapshot)
{
    SetFormats(Oem().DPE_DateTime, 2, 1, 1);
    Saved() = Oem();                      // the opener's snapshot
    Oem().DateTimePageNo.bDateTime = 1;   // an edit of the opener before it opens this dialog
    OEMDEV openerSnapshot = Saved();
    Work().dtTarget = 2;
    EXPECT_EQ(IDCANCEL, Open(2083, Dlg_DateTimeFormatProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "MM/DD/YY H:MI");
        ui::Click(dlg, IDC_TIME_ON);
        EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "MM/DD/YY");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_TIME)));
        Choose(dlg, IDC_DATE, 0);
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_FALSE(Checked(dlg, IDC_TIME_ON));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
    EXPECT_EQ(Oem().DateTimePageNo.bDateTime, 1);
    EXPECT_EQ(memcmp(&Saved(), &openerSnapshot, sizeof openerSnapshot), 0);
}

// A stored format no row has: no choice; OK stays open with the focus on the date list until one
// is chosen. With the time off its format need not be chosen.
TEST_F(DateTimeFormat, OkNeedsADateChoice)
{
    SetFormats(Oem().CP_DateTime, 9, 0, 7);
    Work().dtTarget = 1;
    EXPECT_EQ(IDOK, Open(2083, Dlg_DateTimeFormatProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "");
        ui::Click(dlg, IDOK);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_DATE));
        Choose(dlg, IDC_DATE, 4);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().CP_DateTime.wDateFormat, 2);
    EXPECT_EQ(Oem().CP_DateTime.wTimeFormat, 7);
}

// A user who may not change document settings sees the choices disabled, whatever the time flag;
// OK still closes with the record as it was.
TEST_F(DateTimeFormat, ReadOnlyUser)
{
    SetFormats(Oem().CP_DateTime, 1, 1, 2);
    Work().dtTarget = 1;
    SetPermission(0);
    EXPECT_EQ(IDOK, Open(2083, Dlg_DateTimeFormatProc, [&](HWND dlg) {
        for (int id : {IDC_DATE, IDC_TIME_ON, IDC_TIME, IDC_SETTING_DEFAULT})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        EXPECT_EQ(ui::ItemText(dlg, IDC_PREVIEW), "M/DD/YYYY HH:MM");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

}  // namespace
