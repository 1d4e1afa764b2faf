// The Header / Footer Detail dialog (template 142) under Wine: the enable rules, a start number
// out of range at OK, leaving a start number whose change the constraint check refuses, Default
// without a difference running no check, Cancel, and the model without a type combo.
#include <string.h>
#include "header_footer.h"
#include "header_footer_dlg.h"
#include "model_info.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"

namespace {

#define IDC_NUMBERING 1579
#define IDC_MODE 1708
#define IDC_COLOR 1039
#define IDC_START 1714
#define IDC_START_RANGE 1716
#define IDC_DATE 1583
#define IDC_DATE_MODE 1045
#define IDC_PAGE 1585
#define IDC_PAGE_MODE 1051
#define IDC_FIRST_PAGE 1370

#define COLOR_BLACK 0
#define COLOR_RED 1
#define PAGE_NOT_FRONT_COVER 1
#define DATE_FRONT_COVER_ONLY 1

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// A combo item chosen as the user does: selected, then confirmed.
void Choose(HWND dlg, int id, int index)
{
    ui::SelectCombo(dlg, id, index);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, id));
}

class HeaderFooterDialog : public SettingDialogTest {
protected:
    // The working record with every stamp field as the default record has it.
    void StartFromDefaults() { CopyHeaderFooterDefaults(&Oem(), GetDefaultOEMDevPtr(Context())); }
};

// Unchecking the numbering disables its controls and keeps its values; a start number of 0 keeps
// the dialog open with the focus on it; a good one is stored at OK.
TEST_F(HeaderFooterDialog, EnableRulesAndStartNumber)
{
    Oem().bNumbering = 1;
    Oem().bDateStamp = 1;
    Oem().bPageStamp = 1;
    Oem().nNumberingColor = COLOR_RED;
    Oem().nNumberingStartNum = 5;
    EXPECT_EQ(IDOK, Open(IDD_HEADER_FOOTER, Dlg_HeaderFooterProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_START), "5");
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_COLOR, CB_GETCURSEL, 0, 0), COLOR_RED);
        EXPECT_TRUE(Enabled(dlg, IDC_START));
        ui::SavePicture(dlg, "q1-header-footer-142");
        ui::Click(dlg, IDC_NUMBERING);
        EXPECT_EQ(Oem().bNumbering, 0);
        EXPECT_FALSE(Enabled(dlg, IDC_START));
        EXPECT_FALSE(Enabled(dlg, IDC_COLOR));
        EXPECT_FALSE(Enabled(dlg, IDC_NUMBERING_TYPE));
        EXPECT_TRUE(Enabled(dlg, IDC_PAGE_MODE));
        EXPECT_EQ(Oem().nNumberingStartNum, 5);
        ui::Click(dlg, IDC_NUMBERING);
        ui::SetItemText(dlg, IDC_START, "0");
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_START));
        EXPECT_EQ(Oem().nNumberingStartNum, 5);
        ui::SetItemText(dlg, IDC_START, "12");
        Choose(dlg, IDC_DATE_MODE, DATE_FRONT_COVER_ONLY);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().nNumberingStartNum, 12);
    EXPECT_EQ(Oem().nDateStampMode, DATE_FRONT_COVER_ONLY);
    EXPECT_EQ(Oem().bNumbering, 1);
}

// Default with nothing to change runs no constraint check: the date stamp's box, which the rules
// grey under black numbering and the test enabled again, stays enabled. With a difference the
// check runs and greys it; Cancel then restores the record byte for byte.
TEST_F(HeaderFooterDialog, DefaultChecksOnlyAChange)
{
    StartFromDefaults();
    ASSERT_EQ(Oem().nNumberingColor, COLOR_BLACK);
    EXPECT_EQ(IDCANCEL, Open(IDD_HEADER_FOOTER, Dlg_HeaderFooterProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_DATE));   // greyed by the opening's check
        EnableWindow(GetDlgItem(dlg, IDC_DATE), TRUE);
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_TRUE(Enabled(dlg, IDC_DATE));
        EXPECT_EQ(ChangedBytes(), 0);
        ui::SetItemText(dlg, IDC_FIRST_PAGE, "7");
        EXPECT_EQ(Oem().nPageStampStartPage, 7);
        EnableWindow(GetDlgItem(dlg, IDC_DATE), TRUE);
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_FALSE(Enabled(dlg, IDC_DATE));
        EXPECT_EQ(ui::ItemText(dlg, IDC_FIRST_PAGE), std::to_string(GetDefaultOEMDevPtr(Context())->nPageStampStartPage));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// Leaving the start number after a change the rules refuse (the follow-up declined): the focus
// goes back to it. (The opening's check applies the rule's follow-up silently, so the page mode
// that the rule objects to is chosen in the dialog, where a combo runs no check.)
TEST_F(HeaderFooterDialog, KillFocusRefusal)
{
    Oem().bNumbering = 1;
    Oem().bPageStamp = 1;
    EXPECT_EQ(IDCANCEL, Open(IDD_HEADER_FOOTER, Dlg_HeaderFooterProc, [&](HWND dlg) {
        Choose(dlg, IDC_PAGE_MODE, PAGE_NOT_FRONT_COVER);
        EXPECT_EQ(Oem().nPageStampMode, PAGE_NOT_FRONT_COVER);
        HWND start = GetDlgItem(dlg, IDC_START);
        SetFocus(start);
        ui::SetItemText(dlg, IDC_START, "20");
        DeclineNextFollowUp();
        SetFocus(GetDlgItem(dlg, IDC_PAGE_MODE));
        ui::Pump();
        EXPECT_EQ(FollowUpQuestions(), 1);
        EXPECT_EQ(GetFocus(), start);
        EXPECT_EQ(Oem().nPageStampMode, PAGE_NOT_FRONT_COVER);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// A model without the type switch hides the type combo, which keeps the stored type; OK stores it
// unchanged. A user who may not change document settings sees the controls disabled but OK works.
class HeaderFooterNoType : public SettingDialogTest {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "NumberDlg_Type", "Disable"));
    }
};

TEST_F(HeaderFooterNoType, HiddenTypeAndReadOnly)
{
    ASSERT_FALSE(g_pModelInfo->NumberDlg_Type);
    Oem().bNumbering = 1;
    Oem().nNumberingType = 1;
    SetPermission(0);
    EXPECT_EQ(IDOK, Open(IDD_HEADER_FOOTER, Dlg_HeaderFooterProc, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_NUMBERING_TYPE)));
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_NUMBERING_TYPE, CB_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(Enabled(dlg, IDC_NUMBERING));
        EXPECT_FALSE(Enabled(dlg, IDC_START));
        EXPECT_FALSE(Enabled(dlg, IDC_START_RANGE));
        EXPECT_FALSE(Enabled(dlg, IDC_SETTING_DEFAULT));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        EXPECT_TRUE(Enabled(dlg, IDCANCEL));
        EXPECT_TRUE(Enabled(dlg, IDC_SETTING_HELP));
        ui::SavePicture(dlg, "q1-header-footer-142-readonly");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().nNumberingType, 1);
}

}  // namespace
