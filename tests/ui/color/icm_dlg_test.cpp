// The ICM Setting dialog on the setting dialogs' fixture: the two radio groups over the colour
// matching method and intent, NT 6's disabled printer methods, Default and Cancel.
#include <windows.h>
#include "icm_dlg.h"
#include "setting_dialog_fixture.h"

namespace {

class IcmDialog : public SettingDialogTest {};

// "None" shows the host system's radio and OK stores the host system; NT 6 and later (Wine says
// it is one) disable the printer's radios.
TEST_F(IcmDialog, NoneShowsHostAndOkStoresHost)
{
    Oem().ColorICM.nMethod = DMICMMETHOD_NONE;
    Oem().ColorICM.nIntent = DMICM_COLORIMETRIC;
    EXPECT_EQ(IDOK, Open(IDD_ICM_SETTING, Dlg_ICMProc, [&](HWND dlg) {
                  EXPECT_EQ(IsDlgButtonChecked(dlg, 1355), BST_CHECKED);
                  EXPECT_EQ(IsDlgButtonChecked(dlg, 1360), BST_CHECKED);
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1356)));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 1357)));
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 1355)));
                  ui::SavePicture(dlg, "setting-129");
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_EQ(Oem().ColorICM.nMethod, DMICMMETHOD_SYSTEM);
    EXPECT_EQ(Oem().ColorICM.nIntent, DMICM_COLORIMETRIC);
}

// A printer method shows its disabled radio and is kept by OK until the user picks the host
// system; an intent click is stored.
TEST_F(IcmDialog, PrinterMethodKeptUntilHostPicked)
{
    Oem().ColorICM.nMethod = DMICMMETHOD_DEVICE;
    EXPECT_EQ(IDOK, Open(IDD_ICM_SETTING, Dlg_ICMProc, [&](HWND dlg) {
                  EXPECT_EQ(IsDlgButtonChecked(dlg, 1357), BST_CHECKED);
                  EXPECT_EQ(IsDlgButtonChecked(dlg, 1355), BST_UNCHECKED);
                  ui::Click(dlg, 1359);
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_EQ(Oem().ColorICM.nMethod, DMICMMETHOD_DEVICE);
    EXPECT_EQ(Oem().ColorICM.nIntent, DMICM_SATURATE);
    EXPECT_EQ(IDOK, Open(IDD_ICM_SETTING, Dlg_ICMProc, [&](HWND dlg) {
                  ui::Click(dlg, 1355);
                  EXPECT_EQ(IsDlgButtonChecked(dlg, 1357), BST_UNCHECKED);
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_EQ(Oem().ColorICM.nMethod, DMICMMETHOD_SYSTEM);
}

// Cancel after a click and Default gives both bytes back as they were at opening.
TEST_F(IcmDialog, CancelAfterDefaultRestoresBoth)
{
    Oem().ColorICM.nMethod = DMICMMETHOD_DRIVER;
    Oem().ColorICM.nIntent = DMICM_ABS_COLORIMETRIC;
    EXPECT_EQ(IDCANCEL, Open(IDD_ICM_SETTING, Dlg_ICMProc, [&](HWND dlg) {
                  ui::Click(dlg, 1358);
                  EXPECT_EQ(Oem().ColorICM.nIntent, DMICM_CONTRAST);
                  ui::Click(dlg, 1032);
                  ui::Click(dlg, IDCANCEL);
              }));
    EXPECT_EQ(Oem().ColorICM.nMethod, DMICMMETHOD_DRIVER);
    EXPECT_EQ(Oem().ColorICM.nIntent, DMICM_ABS_COLORIMETRIC);
    EXPECT_EQ(ChangedBytes(), 0);
}

}  // namespace
