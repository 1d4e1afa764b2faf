// The Layout page's setting dialogs on the setting dialog frame, under Wine: N-up style (116),
// booklet (134), print position (163), binding margin (117) and image shift (182) on the sample
// model, with a rule that refuses 16-up (layout_dialog_rules.zps). Pictured.
#include <string.h>
#include <string>
#include <vector>
#include "harness/ui_harness.h"
#include "option_list.h"
#include "page_dialogs.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"

namespace {

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }

INT32 EntryValue(LRESULT data)
{
    INT32 value;
    memcpy(&value, (const BYTE *)data + offsetof(OptionEntry, nId), sizeof value);
    return value;
}

std::vector<INT32> Values(HWND dlg, int id)
{
    std::vector<INT32> out;
    int n = (int)SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
        out.push_back(EntryValue(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, (WPARAM)i, 0)));
    return out;
}

// The selected item's value; -1 without a selection.
INT32 Selected(HWND dlg, int id)
{
    LRESULT sel = SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? -1 : EntryValue(SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, (WPARAM)sel, 0));
}

void Pick(HWND dlg, int id, INT32 value)
{
    std::vector<INT32> values = Values(dlg, id);
    for (size_t i = 0; i < values.size(); i++)
        if (values[i] == value) {
            ui::SelectCombo(dlg, id, (int)i);
            return;
        }
    ADD_FAILURE() << id << " has no item " << value;
}

class LayoutDialogs : public SettingDialogTest {
protected:
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        Oem().nOrientation = 1;
        Oem().bNup = 1;
        Oem().nNup = 1;
        Oem().byPosterPages = 1;
        Oem().nPageLayout = 1;
        Oem().nDuplex = 2;
    }
};

// ---- N-up style

// 2-up to 4-up moves the order from right-to-left to the first grid order and lists the grid
// orders; 3x3 hides the order and border controls and OK stores only the poster margin line.
TEST_F(LayoutDialogs, NupOrderFollowsThePagesPerSheet)
{
    Oem().bNupBorder_ui = 0;
    EXPECT_EQ(IDOK, Open(116, Dlg_SetNupStyleProc, [&](HWND dlg) {
        EXPECT_EQ(1, Selected(dlg, 1025));
        EXPECT_EQ((std::vector<INT32>{0, 1}), Values(dlg, 1405));
        EXPECT_EQ(1, Selected(dlg, 1405));
        EXPECT_FALSE(Visible(dlg, 1580));
        EXPECT_FALSE(Enabled(dlg, 1578)) << "no border line";
        ui::SavePicture(dlg, "setting-116-2up");
        Pick(dlg, 1025, 2);
        EXPECT_EQ(4, Oem().nPageLayout);
        EXPECT_EQ((std::vector<INT32>{4, 5, 6, 7}), Values(dlg, 1405));
        EXPECT_EQ(4, Selected(dlg, 1405));
        ui::Click(dlg, 1837);
        EXPECT_EQ(1, Oem().bNupBorder_ui);
        EXPECT_TRUE(Enabled(dlg, 1578));
        ui::SavePicture(dlg, "setting-116-4up");
        Pick(dlg, 1025, 8);
        for (int id : {1404, 1405, 1837, 1578})
            EXPECT_FALSE(Visible(dlg, id)) << id;
        EXPECT_TRUE(Visible(dlg, 1580));
        ui::Click(dlg, 1580);
        // OK stores nothing from the hidden border check box.
        CheckDlgButton(dlg, 1837, BST_UNCHECKED);
        ui::SavePicture(dlg, "setting-116-poster");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(8, Oem().nNup);
    EXPECT_EQ(3, Oem().byPosterPages);
    EXPECT_EQ(1, Oem().nPosterMarginLine);
    EXPECT_EQ(1, Oem().bNupBorder_ui);
}

// A refused 16-up puts the pages per sheet and the order back; Cancel after an accepted poster
// returns every field to the opening.
TEST_F(LayoutDialogs, NupRefusedChangeAndCancel)
{
    DeclineNextFollowUp();
    EXPECT_EQ(IDCANCEL, Open(116, Dlg_SetNupStyleProc, [&](HWND dlg) {
        Pick(dlg, 1025, 5);
        EXPECT_EQ(1, FollowUpQuestions());
        EXPECT_EQ(1, Oem().nNup);
        EXPECT_EQ(1, Oem().nPageLayout);
        EXPECT_EQ(1, Selected(dlg, 1025));
        EXPECT_EQ((std::vector<INT32>{0, 1}), Values(dlg, 1405));
        Pick(dlg, 1025, 9);
        EXPECT_EQ(4, Oem().byPosterPages);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, ChangedBytes());
    EXPECT_EQ(1, Oem().nNup);
    EXPECT_EQ(1, Oem().byPosterPages);
}

// Without poster printing the list has no poster items; a stored poster value selects nothing and
// OK keeps the dialog open until a choice is made.
class LayoutDialogsNoPoster : public LayoutDialogs {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override { ASSERT_TRUE(SetDescriptionValue(zpd, "Poster", "Disable")); }
};

TEST_F(LayoutDialogsNoPoster, StoredPosterLeavesNoSelection)
{
    Oem().nNup = 8;
    Oem().byPosterPages = 3;
    EXPECT_EQ(IDOK, Open(116, Dlg_SetNupStyleProc, [&](HWND dlg) {
        EXPECT_EQ((std::vector<INT32>{1, 2, 3, 4, 5}), Values(dlg, 1025));
        EXPECT_EQ(-1, Selected(dlg, 1025));
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ(GetDlgItem(dlg, 1025), GetFocus());
        Pick(dlg, 1025, 3);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(3, Oem().nNup);
    EXPECT_EQ(1, Oem().byPosterPages);
}

// ---- booklet

// A landscape document stored with the left opening opens on the top opening, which Cancel keeps;
// OK without a direction keeps the dialog open.
TEST_F(LayoutDialogs, BookletOrderFollowsTheOrientation)
{
    Oem().nOrientation = 2;
    Oem().nBookletOrder = 1;
    EXPECT_EQ(IDCANCEL, Open(134, Dlg_SetBookletStyleProc, [&](HWND dlg) {
        EXPECT_EQ((std::vector<INT32>{3, 4}), Values(dlg, 1590));
        EXPECT_EQ(3, Selected(dlg, 1590));
        ui::SavePicture(dlg, "setting-134-landscape");
        Pick(dlg, 1590, 4);
        EXPECT_EQ(4, Oem().nBookletOrder);
        SendDlgItemMessageW(dlg, 1590, CB_SETCURSEL, (WPARAM)-1, 0);
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(3, Oem().nBookletOrder);
}

// ---- print position

TEST_F(LayoutDialogs, PrintPositionRadiosDefaultAndOk)
{
    Oem().nPrintPosition = 2;
    BYTE defaultPosition = 0;
    EXPECT_EQ(IDOK, Open(163, Dlg_PrintPositionProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 1894));
        ui::Click(dlg, 1893);
        EXPECT_EQ(1, Oem().nPrintPosition);
        ui::SavePicture(dlg, "setting-163-center");
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        defaultPosition = Oem().nPrintPosition;
        EXPECT_TRUE(Checked(dlg, 1892 + defaultPosition));
        ui::Click(dlg, 1894);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(2, Oem().nPrintPosition);
}

// ---- binding margin

// One-sided printing opens with the back side as the front, its controls and the check box
// disabled; Cancel gives the stored back side back.
TEST_F(LayoutDialogs, BindingOneSidedUsesTheFront)
{
    Oem().nDuplex = 1;
    Oem().byBindingUnit = 0;
    Oem().bBindingSame = 0;
    Oem().nBindingUp = 12;
    Oem().nBindingUp_Inch = 47;
    Oem().nBindingDown = 3;
    Oem().nBindingDown_Inch = 12;
    EXPECT_EQ(IDCANCEL, Open(117, Dlg_SetBindShiftProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, 1423));
        EXPECT_FALSE(Enabled(dlg, 1423));
        EXPECT_FALSE(Enabled(dlg, 1365));
        EXPECT_EQ("12", ui::ItemText(dlg, 1365));
        EXPECT_EQ(12, Oem().nBindingDown);
        EXPECT_EQ(47, Oem().nBindingDown_Inch);
        ui::SavePicture(dlg, "setting-117-one-sided");
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, ChangedBytes());
    EXPECT_EQ(3, Oem().nBindingDown);
}

// Same as front: typing the front sets both sides. The inch unit's labels and texts; a back value
// outside its limits at OK names the limits and focuses the back edit.
TEST_F(LayoutDialogs, BindingSidesUnitsAndRangeMessage)
{
    Oem().byBindingUnit = 0;
    Oem().bBindingSame = 1;
    Oem().nBindingMode = 0;
    std::string message;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        message = text;
        return IDOK;
    });
    EXPECT_EQ(IDOK, Open(117, Dlg_SetBindShiftProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, 1365));
        ui::SetItemText(dlg, 1362, "20");
        EXPECT_EQ("20", ui::ItemText(dlg, 1365));
        EXPECT_EQ(20, Oem().nBindingDown);
        EXPECT_EQ(79, Oem().nBindingDown_Inch);
        ui::Click(dlg, 1243);
        EXPECT_EQ(1, Oem().nBindingMode);
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(1, Oem().byBindingUnit);
        EXPECT_EQ("0.79", ui::ItemText(dlg, 1362));
        EXPECT_EQ("inch [0.00...1.96]", ui::ItemText(dlg, 1347));
        ui::SavePicture(dlg, "setting-117-inch");
        ui::Click(dlg, IDC_UNIT_MM);
        ui::Click(dlg, 1423);
        EXPECT_TRUE(Enabled(dlg, 1365));
        ui::SetItemText(dlg, 1365, "51");
        EXPECT_EQ(20, Oem().nBindingDown) << "out of range: nothing stored";
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_NE(std::string::npos, message.find("0 ～ 50 mm")) << message;
        EXPECT_EQ(GetDlgItem(dlg, 1365), GetFocus());
        ui::SetItemText(dlg, 1365, "8");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(20, Oem().nBindingUp);
    EXPECT_EQ(8, Oem().nBindingDown);
    EXPECT_EQ(31, Oem().nBindingDown_Inch);
    EXPECT_EQ(0, Oem().bBindingSame);
    EXPECT_EQ(1, Oem().nBindingMode);
}

// ---- image shift

// With the back side automatic, the front's distance and mirrored direction go to the back; the
// printer's values disable every distance, direction and unit control.
TEST_F(LayoutDialogs, ImageShiftBackFollowsTheFront)
{
    OEMDEV &o = Oem();
    o.byImageShiftUnit = 0;
    o.nImgShiftSetting = 0;
    o.bImgShiftBackAuto = 1;
    o.ImgShiftFronSide.byHShift = 0;
    o.ImgShiftBackSide.byHShift = 1;
    EXPECT_EQ(IDCANCEL, Open(182, Dlg_SetImgShiftMFPProc, [&](HWND dlg) {
        EXPECT_EQ("mm[-50.0...50.0]", ui::ItemText(dlg, 1257));
        EXPECT_FALSE(Enabled(dlg, 1265)) << "the back follows the front";
        EXPECT_TRUE(Enabled(dlg, 1607));
        ui::SetItemText(dlg, 1258, "12.5");
        EXPECT_EQ(125, o.ImgShiftFronSide.nX);
        EXPECT_EQ("12.5", ui::ItemText(dlg, 1265));
        EXPECT_EQ(125, o.ImgShiftBackSide.nX);
        EXPECT_EQ(492, o.ImgShiftBackSide.nX_Inch);
        ui::Click(dlg, 1247);
        EXPECT_EQ(1, o.ImgShiftFronSide.byHShift);
        EXPECT_EQ(0, o.ImgShiftBackSide.byHShift);
        EXPECT_TRUE(Checked(dlg, 1250));
        ui::SavePicture(dlg, "setting-182-back-auto");
        ui::Click(dlg, 1245);
        for (int id : {1240, 1241, 1246, 1258, 1259, 1269, 1607, 1265})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, ChangedBytes());
}

// One-sided printing disables the back side and its check box; the inch unit's symmetric labels;
// a distance outside its limits at OK names the shift's own range (not a colour's) and keeps the
// dialog open on that edit.
TEST_F(LayoutDialogs, ImageShiftInchAndRangeMessage)
{
    OEMDEV &o = Oem();
    o.nDuplex = 1;
    o.byImageShiftUnit = 0;
    o.nImgShiftSetting = 0;
    o.bImgShiftBackAuto = 0;
    o.ImgShiftFronSide.nY = -200;
    o.ImgShiftFronSide.nY_Inch = -787;
    int boxes = 0;
    ui::OnShownMessageBox([&](HWND box) {
        boxes++;
        EXPECT_EQ("入力内容の確認", ui::WindowText(box));
        EXPECT_EQ("入力された値が範囲外です。\n\n移動量は -1.968 ～ 1.968 インチの範囲で入力してください。",
                  ui::BoxText(box));
        EXPECT_TRUE(ui::SavePicture(box, "setting-182-range-message"));
        ui::Click(box, IDOK);
    });
    EXPECT_EQ(IDOK, Open(182, Dlg_SetImgShiftMFPProc, [&](HWND dlg) {
        for (int id : {1607, 1263, 1265, 1363, 1252})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ("inch[-1.968...1.968]", ui::ItemText(dlg, 1261));
        EXPECT_EQ("-0.787", ui::ItemText(dlg, 1269));
        EXPECT_EQ(-200, o.ImgShiftFronSide.nY) << "the round trip keeps the size";
        ui::SavePicture(dlg, "setting-182-inch-one-sided");
        ui::SetItemText(dlg, 1258, "2.5");
        ui::Click(dlg, IDOK);
        EXPECT_EQ(1, boxes);
        EXPECT_TRUE(IsWindow(dlg));
        EXPECT_EQ(GetDlgItem(dlg, 1258), GetFocus());
        ui::SetItemText(dlg, 1258, "-1");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(1, o.byImageShiftUnit);
    EXPECT_EQ(-1000, o.ImgShiftFronSide.nX_Inch);
    EXPECT_EQ(-254, o.ImgShiftFronSide.nX);
}

}  // namespace
