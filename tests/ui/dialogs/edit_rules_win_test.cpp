// The edit-field rules on real controls under Wine: the custom paper dialog of the template
// library run by a thin procedure of the test that calls the rules as the driver's dialogs do.
// The rules are the sample description's, read by the library's start-up (linked into this
// program and handed TQDRLAVU.DLL's module); a test narrows a rule where it shows an edge case.
#include <string>
#include <vector>
#include "edit_rules.h"
#include "edit_rules_ui.h"
#include "harness/ui_harness.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

#define NAME_EDIT 1553
#define WIDTH_EDIT 1555
#define WIDTH_SPIN 1556
#define WIDTH_LABEL 1557
#define LENGTH_EDIT 1559
#define LENGTH_SPIN 1560
#define LENGTH_LABEL 1561

INT32 g_displayUnit = EDIT_UNIT_TENTH_MM;
int g_confirmed = -1;

// The custom paper dialog as the driver's pages drive it: limits and range labels at
// initialisation, the typing checks on EN_CHANGE, the field checks on OK.
INT_PTR CALLBACK PaperProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        LimitEditText(dlg, NULL, NAME_EDIT, 64);
        SetEditRangeText(dlg, NULL, WIDTH_EDIT, WIDTH_SPIN, WIDTH_LABEL, EDIT_UNIT_TENTH_MM, g_displayUnit);
        SetEditRangeText(dlg, NULL, LENGTH_EDIT, LENGTH_SPIN, LENGTH_LABEL, EDIT_UNIT_TENTH_MM, g_displayUnit);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wp);
    if (HIWORD(wp) == EN_CHANGE && id == NAME_EDIT)
        ValidateEditOnChange(dlg, NULL, id, 64);
    else if (HIWORD(wp) == EN_CHANGE && (id == WIDTH_EDIT || id == LENGTH_EDIT))
        ValidateEditOnChangeEx(dlg, NULL, id, id + 1, EDIT_UNIT_TENTH_MM, g_displayUnit);
    else if (id == IDOK)
        g_confirmed = ValidateEditField(dlg, NULL, NAME_EDIT, 0, 0, 0, 64) &&
                      ValidateEditField(dlg, NULL, WIDTH_EDIT, WIDTH_SPIN, EDIT_UNIT_TENTH_MM, g_displayUnit, 16) &&
                      ValidateEditField(dlg, NULL, LENGTH_EDIT, LENGTH_SPIN, EDIT_UNIT_TENTH_MM, g_displayUnit, 16);
    return FALSE;
}

class EditRules : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        dialogs_ = ui::LoadModule(L"TQDRLAVS.DLL");
        ASSERT_TRUE(library_ && dialogs_);
        UiProcessAttach(library_);
        g_displayUnit = EDIT_UNIT_TENTH_MM;
        g_confirmed = -1;
    }
    void TearDown() override
    {
        if (dialog_)
            DestroyWindow(dialog_);
        UiProcessDetach();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    EditRule *Rule(int id)
    {
        for (EditRuleKey *row = EditRuleKeys; row->editId; row++)
            if (row->editId == id)
                return row->rule;
        return nullptr;
    }
    void Open() { dialog_ = ui::OpenDialog(dialogs_, 115, PaperProc); }
    // Types `utf8` at the caret, as the keyboard does: EM_REPLACESEL, which sends EN_CHANGE.
    void Type(int id, const std::string &utf8)
    {
        SendDlgItemMessageW(dialog_, id, EM_REPLACESEL, TRUE, (LPARAM)ui::WP(ui::W(utf8)));
        ui::Pump();
    }
    DWORD Caret(int id)
    {
        DWORD start = 0, end = 0;
        SendDlgItemMessageW(dialog_, id, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return start == end ? start : 0xFFFFFFFF;
    }
    HMODULE library_ = NULL, dialogs_ = NULL;
    HWND dialog_ = NULL;
};

// A field counted in ANSI bytes with a maximum of 5: "ab" and three double-byte characters
// (8 bytes) become "ab" and one of them (4 bytes), never half a character.
TEST_F(EditRules, AnsiFieldIsCutBetweenCharacters)
{
    EditRule *rule = Rule(NAME_EDIT);
    ASSERT_NE(rule, nullptr);
    rule->nInputClass = EDIT_CLASS_ANSI;
    rule->nMaxLength = 5;
    Open();
    Type(NAME_EDIT, "abアイウ");
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "abア");
    Type(NAME_EDIT, "c");
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "abアc");
    Type(NAME_EDIT, "d");   // a sixth byte
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "abアc");
}

// Digits of mode 106 with an empty list: every digit typed goes at once and the caret moves back
// by the number removed.
TEST_F(EditRules, EmptyDigitListRemovesDigitsAndMovesTheCaret)
{
    EditRule *rule = Rule(NAME_EDIT);
    ASSERT_NE(rule, nullptr);
    rule->charSets[EDIT_DIGITS].nMode = EDIT_SET_ONLY;
    Open();
    Type(NAME_EDIT, "ab");
    SendDlgItemMessageW(dialog_, NAME_EDIT, EM_SETSEL, 1, 1);
    Type(NAME_EDIT, "123");
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "ab");
    EXPECT_EQ(Caret(NAME_EDIT), 1u);
    Type(NAME_EDIT, "x");
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "axb");
    // A forbidden character of the sample's own rule goes the same way.
    Type(NAME_EDIT, "?");
    EXPECT_EQ(ui::ItemText(dialog_, NAME_EDIT), "axb");
    EXPECT_EQ(Caret(NAME_EDIT), 2u);
}

// The range labels and spin ranges of the size fields: 5.0 to 432.0 mm shown in 0.01 inch.
TEST_F(EditRules, RangeLabelInInches)
{
    EditRule *width = Rule(WIDTH_EDIT);
    ASSERT_NE(width, nullptr);
    width->nMinValue = 50;
    width->nMaxValue = 4320;
    g_displayUnit = EDIT_UNIT_HUNDREDTH_INCH;
    Open();
    EXPECT_EQ(ui::ItemText(dialog_, WIDTH_LABEL), "inch [0.20...17.00]");
    EXPECT_EQ(ui::ItemText(dialog_, LENGTH_LABEL), "inch [5.48...19.01]");   // the sample's 139.0 to 483.0 mm
    int low = 0, high = 0;
    SendDlgItemMessageW(dialog_, WIDTH_SPIN, UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 1700);
    EXPECT_EQ(SendDlgItemMessageW(dialog_, WIDTH_EDIT, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_TRUE(ui::SavePicture(dialog_, "edit-rules-paper-inch"));
}

// A length below the range when confirmed: the range message in whole millimetres shows the
// minimum of 5.3 mm as 5 with 5.3 behind it, and the focus goes to the field.
TEST_F(EditRules, RangeMessageWhenConfirmed)
{
    EditRule *length = Rule(LENGTH_EDIT);
    ASSERT_NE(length, nullptr);
    length->nMinValue = 53;
    g_displayUnit = EDIT_UNIT_MM;
    Open();
    ui::SetItemText(dialog_, NAME_EDIT, "葉書 横");
    ui::SetItemText(dialog_, WIDTH_EDIT, "100");
    ui::SetItemText(dialog_, LENGTH_EDIT, "4");
    int shown = 0;
    ui::OnShownMessageBox([&](HWND box) {
        shown++;
        EXPECT_EQ(ui::WindowText(box), "入力エラー");
        std::vector<std::string> texts;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM lp) -> BOOL {
                ((std::vector<std::string> *)lp)->push_back(ui::WindowText(child));
                return TRUE;
            },
            (LPARAM)&texts);
        bool found = false;
        for (const std::string &t : texts)
            found = found || t == "入力された値が範囲外です。 \n5(5.3) ～ 483 mm の範囲で入力してください。";
        EXPECT_TRUE(found);
        EXPECT_TRUE(ui::SavePicture(box, "edit-rules-range-message"));
        ui::Click(box, IDOK);
    });
    ui::Click(dialog_, IDOK);
    ui::Pump();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_confirmed, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, LENGTH_EDIT));
    // Inside the range the dialog is accepted without a message.
    ui::SetItemText(dialog_, LENGTH_EDIT, "6");
    ui::Click(dialog_, IDOK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(g_confirmed, 1);
    EXPECT_TRUE(ui::SavePicture(dialog_, "edit-rules-paper-mm"));
}

// A field without a numeric check corrects its value quietly to the range when confirmed.
TEST_F(EditRules, QuietCorrectionToTheRange)
{
    EditRule *width = Rule(WIDTH_EDIT);
    ASSERT_NE(width, nullptr);
    width->nCheckMode = 0;
    Open();
    ui::SetItemText(dialog_, NAME_EDIT, "A");
    ui::SetItemText(dialog_, WIDTH_EDIT, "999.9");
    ui::SetItemText(dialog_, LENGTH_EDIT, "200");
    ui::Click(dialog_, IDOK);
    EXPECT_EQ(g_confirmed, 1);
    EXPECT_EQ(ui::ItemText(dialog_, WIDTH_EDIT), "320.0");
}

}  // namespace
