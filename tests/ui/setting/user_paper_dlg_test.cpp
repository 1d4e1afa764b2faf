// The User Defined Paper dialog (template 151) on the setting dialog frame, under Wine: typed
// sizes and their limits, the range message, the unit switch, the up-down step, Default, Cancel
// byte for byte after refused changes, the output paper, the device library's hook and a user
// who may not change document settings; pictures in millimetres and inches.
#include <string.h>
#include "harness/test_printer.h"
#include "model_defaults.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"
#include "user_paper.h"
#include "user_paper_dlg.h"
#include <winspool.h>
#include <plat/spooler.h>

namespace {

#define IDC_WIDTH 1336
#define IDC_LENGTH 1337
#define IDC_WIDTH_SPIN 1338
#define IDC_WIDTH_RANGE 1273
#define IDC_LENGTH_RANGE 1411

NumericValue Width(const OEMDEV &oem, INT32 flags = 0) { return GetUserPaperSize(&oem, flags, USER_PAPER_WIDTH); }
NumericValue Length(const OEMDEV &oem, INT32 flags = 0) { return GetUserPaperSize(&oem, flags, USER_PAPER_LENGTH); }

void SetSize(OEMDEV &oem, int dimension, INT32 mm, INT32 inch, INT32 flags = 0)
{
    NumericValue v = {mm, inch};
    SetUserPaperSize(&oem, flags, dimension, &v);
}

bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// An arrow key in the edit, as the up-down control's buddy receives it.
void Arrow(HWND dlg, int editId, UINT key)
{
    HWND edit = GetDlgItem(dlg, editId);
    SetFocus(edit);
    SendMessageW(edit, WM_KEYDOWN, key, 0);
    SendMessageW(edit, WM_KEYUP, key, 0);
    ui::Pump();
}

// The sample model: "MFP" paper figures (0.1 mm, 1/1000 inch), 90.0 to 320.0 mm wide and 139.0 to
// 483.0 mm long.
class UserPaperMfp : public SettingDialogTest {};

// A model with ordinary figures (whole mm, 1/100 inch) whose user paper is 100.4 to 297.5 mm wide
// and whose length must be at least the width.
class UserPaperOrdinary : public SettingDialogTest {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "FigureType", "PRN"));
        ASSERT_TRUE(SetDescriptionValue(zpd, "Paper_L_LargerThan_W", "Enable"));
        // The UserPaper record: code 256, then its smallest and largest width and length.
        const INT32 sample[] = {256, 0, 900, 1390, 3200, 4830};
        const INT32 patched[] = {256, 0, 1004, 1390, 2975, 4830};
        for (size_t at = 0; at + sizeof sample <= zpd.size(); at++)
            if (!memcmp(&zpd[at], sample, sizeof sample)) {
                memcpy(&zpd[at], patched, sizeof patched);
                return;
            }
        FAIL() << "no UserPaper record";
    }
};

TEST_F(UserPaperOrdinary, TypedLimitsRangeMessageAndOk)
{
    SetUserPaperUnit(&Oem(), 0, 0);
    SetSize(Oem(), USER_PAPER_WIDTH, 2100, 827);
    SetSize(Oem(), USER_PAPER_LENGTH, 2970, 1169);
    std::string text, caption;
    HWND focus = NULL;
    EXPECT_EQ(IDOK, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH_RANGE), "mm [100...298]");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210");
        EXPECT_TRUE(Checked(dlg, IDC_UNIT_MM));
        // Out of range while typing: nothing stored; at OK the range message, the dialog stays.
        ui::SetItemText(dlg, IDC_WIDTH, "99");
        EXPECT_EQ(Width(Oem()).mm, 2100);
        ui::OnMessageBox([&](const std::string &t, const std::string &c, UINT) {
            text = t;
            caption = c;
            return IDOK;
        });
        ui::Click(dlg, IDOK);
        focus = GetFocus();
        EXPECT_EQ(focus, GetDlgItem(dlg, IDC_WIDTH));
        // The shown minimum stands for the exact one.
        ui::SetItemText(dlg, IDC_WIDTH, "100");
        EXPECT_EQ(Width(Oem()).mm, 1004);
        ui::SavePicture(dlg, "q1-user-paper-151-mm-ordinary");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_NE(text.find("入力された値が範囲外です。\n\n幅は 100(100.4) ～ 298(297.5) mm"), std::string::npos) << text;
    EXPECT_EQ(caption, "入力内容の確認");
    EXPECT_EQ(Width(Oem()).mm, 1004);
    EXPECT_EQ(Width(Oem()).inch, 395);
    EXPECT_EQ(Length(Oem()).mm, 2970);
}

// 210 mm shown in inches is 8.27, stored back as 210.1 mm; OK keeps the inch unit.
TEST_F(UserPaperOrdinary, MillimetresToInch)
{
    SetUserPaperUnit(&Oem(), 0, 0);
    SetSize(Oem(), USER_PAPER_WIDTH, 2100, 827);
    EXPECT_EQ(IDOK, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "8.27");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH_RANGE), "inch [3.96...11.71]");
        EXPECT_EQ(Width(Oem()).mm, 2101);
        EXPECT_EQ(Width(Oem()).inch, 827);
        ui::SavePicture(dlg, "q1-user-paper-151-inch-ordinary");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(GetUserPaperUnit(&Oem(), 0), 1);
    EXPECT_EQ(Width(Oem()).mm, 2101);
}

// Typing: letters cut the text, the caret goes behind what stays; the up-down step stays in range.
TEST_F(UserPaperOrdinary, TypedLettersAndUpDownStep)
{
    SetUserPaperUnit(&Oem(), 0, 0);
    EXPECT_EQ(IDCANCEL, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        ui::SetItemText(dlg, IDC_WIDTH, "12a3");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "12");
        DWORD start = 0, end = 0;
        SendDlgItemMessageW(dlg, IDC_WIDTH, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        EXPECT_EQ(start, 2u);
        EXPECT_EQ(end, 2u);
        ui::SetItemText(dlg, IDC_WIDTH, "297");
        Arrow(dlg, IDC_WIDTH, VK_UP);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "298");
        EXPECT_EQ(Width(Oem()).mm, 2975);
        Arrow(dlg, IDC_WIDTH, VK_UP);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "298");
        ui::SetItemText(dlg, IDC_WIDTH, "101");
        Arrow(dlg, IDC_WIDTH, VK_DOWN);
        Arrow(dlg, IDC_WIDTH, VK_DOWN);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "100");
        EXPECT_EQ(Width(Oem()).mm, 1004);
        // In inches the step writes two decimals.
        ui::Click(dlg, IDC_UNIT_INCH);
        Arrow(dlg, IDC_WIDTH, VK_DOWN);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "3.96");
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// A width above the length on a model that forbids it: message 220, the dialog stays; equal passes.
TEST_F(UserPaperOrdinary, LengthAtLeastWidth)
{
    SetUserPaperUnit(&Oem(), 0, 0);
    SetSize(Oem(), USER_PAPER_LENGTH, 2500, 984);
    int boxes = 0;
    std::string text;
    EXPECT_EQ(IDOK, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        ui::OnMessageBox([&](const std::string &t, const std::string &, UINT) {
            boxes++;
            text = t;
            return IDOK;
        });
        ui::SetItemText(dlg, IDC_WIDTH, "260");
        ui::Click(dlg, IDOK);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_WIDTH));
        ui::SetItemText(dlg, IDC_WIDTH, "250");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, "長さには幅以上の値を指定してください。");
    EXPECT_EQ(Width(Oem()).mm, 2500);
}

// Cancel after a refused unit change, Default and an accepted unit change: the record as it was.
TEST_F(UserPaperMfp, CancelAfterRefusalDefaultAndUnitSwitch)
{
    ChooseUserPaperWithNup();
    SetUserPaperUnit(&Oem(), 0, 0);
    SetSize(Oem(), USER_PAPER_WIDTH, 2105, 8287);
    SetSize(Oem(), USER_PAPER_LENGTH, 3000, 11811);
    EXPECT_EQ(IDCANCEL, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210.5");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH_RANGE), "mm [90.0...320.0]");
        ui::SavePicture(dlg, "q1-user-paper-151-mm");
        // The rules ask to turn N-up off; No refuses the change (100): the unit stays.
        DeclineNextFollowUp();
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(FollowUpQuestions(), 1);
        EXPECT_TRUE(Checked(dlg, IDC_UNIT_MM));
        EXPECT_FALSE(Checked(dlg, IDC_UNIT_INCH));
        EXPECT_EQ(GetUserPaperUnit(&Oem(), 0), 0);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210.5");
        // Default: the model's size and unit; the follow-ups of a check at id 0 apply silently.
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_EQ(Width(Oem()).mm, Width(g_DefaultOemDev).mm);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210.0");
        ui::Click(dlg, IDC_UNIT_INCH);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "8.268");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH_RANGE), "inch [3.544...12.598]");
        EXPECT_EQ(GetUserPaperUnit(&Oem(), 0), 1);
        ui::SavePicture(dlg, "q1-user-paper-151-inch");
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(FollowUpQuestions(), 1);
    EXPECT_EQ(ChangedBytes(), 0);
}

// With bit 1 of dialogFlags the dialog edits the output paper and leaves the document paper.
TEST_F(UserPaperMfp, OutputPaper)
{
    DialogFlags() = 0x02;
    SetUserPaperUnit(&Oem(), 0x02, 1);
    SetSize(Oem(), USER_PAPER_WIDTH, 2100, 8268, 0x02);
    EXPECT_EQ(IDOK, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        EXPECT_TRUE(Checked(dlg, IDC_UNIT_INCH));
        ui::SetItemText(dlg, IDC_LENGTH, "12.5");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Length(Oem(), 0x02).inch, 12500);
    EXPECT_EQ(Length(Oem(), 0x02).mm, 3175);
    EXPECT_EQ(Length(Oem()).mm, Length(OpenedOem()).mm);
    EXPECT_EQ(Length(Oem()).inch, Length(OpenedOem()).inch);
    EXPECT_EQ(GetUserPaperUnit(&Oem(), 0), GetUserPaperUnit(&OpenedOem(), 0));
    // After OK only the output paper's unit and size differ from the opening.
    EXPECT_LE(ChangedBytes(), 2 + 4);
}

// The device library's hook handles WM_COMMAND of 151: Default does nothing of its own.
TEST_F(UserPaperMfp, HookEndsTheMessage)
{
    SetSize(Oem(), USER_PAPER_WIDTH, 2105, 8287);
    EXPECT_EQ(7, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        ScriptHook(151, WM_COMMAND, 0);
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210.5");
        EXPECT_EQ(Width(Oem()).mm, 2105);
        EndDialog(dlg, 7);
    }));
    EXPECT_NE(HookLog().find("DDProc_DlgProc 151 273"), std::string::npos) << HookLog();
}

// The frame's read-only list on the same template: the listed controls are disabled for a user
// who may not change document settings; OK, Cancel and Help still work.
const INT32 kReadOnly[] = {IDC_WIDTH, IDC_WIDTH_SPIN, IDC_LENGTH, IDC_UNIT_MM, IDC_UNIT_INCH, IDC_SETTING_DEFAULT, 0};
const DWORD kNoHelp[] = {0, 0};
SettingDialogKind s_ReadOnlyKind = {151, 151, NULL, kNoHelp, 1190, kReadOnly, NULL, FALSE, FALSE, NULL};

INT_PTR CALLBACK ReadOnlyProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_ReadOnlyKind, dlg, msg, wp, lp, &result))
        return result;
    if (msg == WM_INITDIALOG) {
        SettingDialogBeginOpening(&s_ReadOnlyKind, dlg, lp);
        SettingDialogSnapshot(dlg);
        SettingDialogApplyReadOnly(&s_ReadOnlyKind, dlg);
        return 0;
    }
    if (msg == WM_COMMAND && wp == IDOK)
        EndDialog(dlg, IDOK);
    else if (msg == WM_COMMAND && wp == IDCANCEL)
        SettingDialogCancel(dlg);
    else if (msg == WM_COMMAND && wp == IDC_SETTING_HELP)
        SettingDialogHelpButton(&s_ReadOnlyKind, dlg);
    return SettingDialogCommonMessage(&s_ReadOnlyKind, dlg, msg, wp, lp);
}

TEST_F(UserPaperMfp, ReadOnlyUser)
{
    SetPermission(0);
    for (int button : {IDOK, IDCANCEL}) {
        EXPECT_EQ(button, Open(151, ReadOnlyProc, [&](HWND dlg) {
            for (const INT32 *id = kReadOnly; *id; id++)
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, *id))) << *id;
            for (int id : {IDOK, IDCANCEL, IDC_SETTING_HELP})
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
            ui::Click(dlg, IDC_SETTING_HELP);
            EXPECT_TRUE(IsWindow(dlg));
            ui::Click(dlg, button);
        }));
    }
    SetPermission(1);
    EXPECT_EQ(IDOK, Open(151, ReadOnlyProc, [&](HWND dlg) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_WIDTH)));
        ui::Click(dlg, IDOK);
    }));
}

// Help while the left Shift, Ctrl and Alt keys are held, on a printer whose "ClipTest" value is 2:
// the dialog's clipping report goes to the debugger output (only the texts that do not fit,
// between the banners) in place of help. With the right Shift key instead, no report.
TEST_F(UserPaperMfp, HelpWritesTheClippingReportInTheTestMode)
{
    PlatSpoolerReset();
    ui::TestPrinter setup;
    setup.name = L"Clip Test Printer";
    setup.driverName = L"Clip Test Driver";
    setup.driverDir = dir_;
    setup.port = L"LPT1:";
    setup.access = PRINTER_ALL_ACCESS;
    HANDLE printer = ui::AddTestPrinter(setup);
    ASSERT_TRUE(printer);
    DWORD mode = 2;
    ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer, (LPWSTR)L"ClipTest", REG_DWORD, (LPBYTE)&mode, sizeof mode));
    Context()->pHost->hPrinter = printer;
    ui::StartDebugCapture();
    size_t afterReport = 0;
    Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
        BYTE keys[256] = {};
        keys[VK_LSHIFT] = keys[VK_LCONTROL] = keys[VK_LMENU] = 0x80;
        SetKeyboardState(keys);
        ui::Click(dlg, IDC_SETTING_HELP);
        afterReport = ui::DebugLines().size();
        memset(keys, 0, sizeof keys);
        keys[VK_RSHIFT] = keys[VK_LCONTROL] = keys[VK_LMENU] = 0x80;
        SetKeyboardState(keys);
        ui::Click(dlg, IDC_SETTING_HELP);
        memset(keys, 0, sizeof keys);
        SetKeyboardState(keys);
        ui::Click(dlg, IDCANCEL);
    });
    ui::StopDebugCapture();
    Context()->pHost->hPrinter = NULL;
    ClosePrinter(printer);
    const std::vector<std::string> lines = ui::DebugLines();
    EXPECT_EQ(afterReport, lines.size());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("********** Custom Size Settings Dialog Start  ********************\n", lines.front());
    EXPECT_EQ("********** Custom Size Settings Dialog Finish ********************\n", lines.back());
    for (size_t i = 1; i + 1 < lines.size(); i++)
        EXPECT_EQ(0u, lines[i].rfind("Check!! ", 0)) << lines[i];
}

}  // namespace
