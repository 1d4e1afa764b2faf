// The Custom Paper Setting dialog (template 115) under Wine, on a printer of the tests' spooler:
// paper codes of new entries, a full list, a width change that keeps the right margin, the name
// check, OK storing the list and the forms, and OK without the right to change the printer.
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "custom_paper_dlg.h"
#include "custom_paper_list.h"
#include "paper_size_list.h"
#include "setting_dialog_fixture.h"

namespace {

#define IDC_LIST 1547
#define IDC_LIST_FULL 1548
#define IDC_ADD 1549
#define IDC_DELETE 1550
#define IDC_NAME 1553
#define IDC_WIDTH 1555
#define IDC_WIDTH_RANGE 1557
#define IDC_LENGTH 1559

const WCHAR kPrinter[] = L"Custom Paper Dialog Printer";

CustomPaperEntry Entry(const char *name, INT32 w, INT32 l, SHORT code)
{
    CustomPaperEntry e = {};
    SetCustomPaperName(&e, ui::WP(ui::W(name)));
    e.nWidth = w;
    e.nLength = l;
    e.nLeft = e.nTop = 5000;
    e.nRight = w - 5000;
    e.nBottom = l - 5000;
    e.nCode = code;
    return e;
}

class CustomPaperDialog : public SettingDialogTest {
protected:
    HANDLE admin_ = NULL;
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        PlatSpoolerReset();
        RemoveUserForms();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Custom Paper Dialog Driver";
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(admin_ = ui::AddTestPrinter(setup));
        UsePrinter(admin_);
    }
    void TearDown() override
    {
        UsePrinter(NULL);
        if (admin_)
            ClosePrinter(admin_);
        RemoveUserForms();
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void UsePrinter(HANDLE printer) { Context()->pHost->hPrinter = printer; }
    // The forms live in the prefix's registry: the tests' own go again.
    void RemoveUserForms()
    {
        HANDLE server = NULL;
        if (!OpenPrinterW(NULL, &server, NULL))
            return;
        DWORD count = 0;
        FORM_INFO_1W *forms = EnumPrinterForms(server, &count);
        for (DWORD i = 0; i < count; i++)
            if (forms[i].Flags == FORM_USER)
                DeleteFormW(server, forms[i].pName);
        LocalFree(forms);
        ClosePrinter(server);
    }
    void Store(const std::vector<CustomPaperEntry> &entries)
    {
        CustomPaperData d = {};
        StoreCustomPaperEntries(&d, entries.data(), (INT)entries.size());
        WCHAR value[] = L"CustomPaperData";
        ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(admin_, value, REG_BINARY, (LPBYTE)&d, sizeof d));
        for (const CustomPaperEntry &e : entries) {
            WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
            FORM_INFO_1W form;
            BuildCustomPaperForm(&e, name, &form);
            ASSERT_TRUE(AddFormW(admin_, 1, (LPBYTE)&form));
        }
    }
    CustomPaperData Stored()
    {
        CustomPaperData d = {};
        EXPECT_TRUE(LoadCustomPaperData(admin_, &d));
        return d;
    }
    bool HasForm(const char *name)
    {
        std::u16string n = ui::W(name);
        DWORD needed = 0;
        return GetFormW(admin_, (LPWSTR)ui::WP(n), 1, NULL, 0, &needed) || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    }
    static CustomPaperEntry Item(HWND dlg, int index)
    {
        LRESULT data = SendDlgItemMessageW(dlg, IDC_LIST, LB_GETITEMDATA, (WPARAM)index, 0);
        return data && data != LB_ERR ? *(const CustomPaperEntry *)data : CustomPaperEntry{};
    }
    static void Select(HWND dlg, int index)
    {
        SendDlgItemMessageW(dlg, IDC_LIST, LB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, IDC_LIST));
        ui::Pump();
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    // Every message box answered Yes (delete) or OK, its text kept.
    void AnswerBoxes(std::vector<std::string> *texts)
    {
        ui::OnMessageBox([texts](const std::string &text, const std::string &, UINT type) {
            texts->push_back(text);
            return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
    }
};

// Codes: 512 and 513 in use give 514; with 512 deleted the next entry gets 512. OK stores the
// list as printer data and as forms, and removes the form of the deleted entry.
TEST_F(CustomPaperDialog, AddDeleteAndCodes)
{
    Store({Entry("First", 210000, 297000, 512), Entry("Second", 148000, 210000, 513)});
    std::vector<std::string> boxes;
    EXPECT_EQ(IDOK, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        AnswerBoxes(&boxes);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(ui::ItemText(dlg, IDC_NAME), "First");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH), "210.0");
        EXPECT_EQ(ui::ItemText(dlg, IDC_WIDTH_RANGE), "mm [90.0...320.0]");
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(Item(dlg, 2).nCode, 514);
        EXPECT_EQ(Item(dlg, 2).nWidth, 210000);   // the current entry's size
        EXPECT_EQ(ui::ItemText(dlg, IDC_NAME), "");
        EXPECT_FALSE(Enabled(dlg, IDOK));         // an entry without a name
        EXPECT_FALSE(Enabled(dlg, IDC_ADD));
        ui::SetItemText(dlg, IDC_NAME, "Third");
        EXPECT_TRUE(Enabled(dlg, IDOK));
        Select(dlg, 0);
        ui::Click(dlg, IDC_DELETE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("「First」"), std::string::npos) << boxes[0];
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCOUNT, 0, 0), 2);
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(Item(dlg, 2).nCode, 512);
        ui::SetItemText(dlg, IDC_NAME, "Fourth");
        ui::SavePicture(dlg, "q1-custom-paper-115");
        ui::Click(dlg, IDOK);
    }));
    CustomPaperData d = Stored();
    ASSERT_EQ(d.PaperCount, 3);
    std::vector<std::pair<std::string, int>> got;
    for (int i = 0; i < d.PaperCount; i++) {
        WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
        GetCustomPaperName(&d.entries[i], name);
        got.push_back({ui::U8(name), d.entries[i].nCode});
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"Second", 513}, {"Third", 514}, {"Fourth", 512}}));
    EXPECT_FALSE(HasForm("First"));
    EXPECT_TRUE(HasForm("Second"));
    EXPECT_TRUE(HasForm("Third"));
    EXPECT_TRUE(HasForm("Fourth"));
}

// Ten entries: Add is off and the list-full icon shows, beside Add on its row; Cancel writes
// nothing.
TEST_F(CustomPaperDialog, FullList)
{
    std::vector<CustomPaperEntry> ten;
    for (int i = 0; i < CUSTOM_PAPER_MAX; i++)
        ten.push_back(Entry(("Paper " + std::to_string(i + 1)).c_str(), 100000 + i * 10000, 200000, (SHORT)(512 + i)));
    Store(ten);
    CustomPaperData before = Stored();
    EXPECT_EQ(IDCANCEL, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_ADD));
        EXPECT_TRUE(Enabled(dlg, IDC_DELETE));
        HWND icon = GetDlgItem(dlg, IDC_LIST_FULL);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(IsWindowVisible(icon));
        RECT r;
        GetWindowRect(icon, &r);
        MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
        EXPECT_GT(ui::InkPixels(dlg, r), 10);
        RECT add = ui::ControlRect(dlg, IDC_ADD), del = ui::ControlRect(dlg, IDC_DELETE);
        LONG cy = (r.top + r.bottom) / 2;
        EXPECT_TRUE(cy > add.top && cy < add.bottom && r.left >= add.right && r.right <= del.left)
            << "icon " << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "; Add " << add.left << ","
            << add.top << " - " << add.right << "," << add.bottom << "; Delete from " << del.left;
        ui::SavePicture(dlg, "q1-custom-paper-115-full");
        ui::Click(dlg, IDCANCEL);
    }));
    CustomPaperData after = Stored();
    EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
}

// A wider entry keeps its right margin: 210 mm with the area's right at 205 mm becomes 220 mm with
// the right at 215 mm.
TEST_F(CustomPaperDialog, WidthKeepsRightMargin)
{
    Store({Entry("Wide", 210000, 297000, 512)});
    EXPECT_EQ(IDOK, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        ui::SetItemText(dlg, IDC_WIDTH, "220.0");
        EXPECT_EQ(Item(dlg, 0).nWidth, 220000);
        EXPECT_EQ(Item(dlg, 0).nRight, 215000);
        ui::Click(dlg, IDOK);
    }));
    CustomPaperData d = Stored();
    EXPECT_EQ(d.entries[0].nWidth, 220000);
    EXPECT_EQ(d.entries[0].nRight, 215000);
    FORM_INFO_1W *form = NULL;
    BYTE buffer[512];
    DWORD needed = 0;
    ASSERT_TRUE(GetFormW(admin_, (LPWSTR)L"Wide", 1, buffer, sizeof buffer, &needed));
    form = (FORM_INFO_1W *)buffer;
    EXPECT_EQ(form->Size.cx, 220000);
    EXPECT_EQ(form->ImageableArea.right, 215000);
}

// The widest and longest custom paper the model takes keeps its printable area in its form: the
// sample machines print any custom paper's width whole (their printable width is a length along
// the feed, which only cuts long sheets).
TEST_F(CustomPaperDialog, TheWidestPaperKeepsItsPrintableArea)
{
    Store({Entry("Banner", 320000, 483000, 512)});
    EXPECT_EQ(IDOK, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        EXPECT_EQ("320.0", ui::ItemText(dlg, IDC_WIDTH));
        ui::SavePicture(dlg, "custom-paper-115-widest");
        ui::Click(dlg, IDOK);
    }));
    BYTE buffer[512];
    DWORD needed = 0;
    ASSERT_TRUE(GetFormW(admin_, (LPWSTR)L"Banner", 1, buffer, sizeof buffer, &needed));
    const FORM_INFO_1W *form = (const FORM_INFO_1W *)buffer;
    EXPECT_EQ(form->ImageableArea.left, 5000);
    EXPECT_EQ(form->ImageableArea.right, 315000);
    EXPECT_EQ(form->ImageableArea.bottom, 478000);
}

// Names: a model paper and a foreign form are refused with message 240 (the dialog stays, the
// focus on the name); the entry's own stored form is accepted.
TEST_F(CustomPaperDialog, NameCheck)
{
    Store({Entry("Mine", 210000, 297000, 512)});
    FORM_INFO_1W foreign = {FORM_USER, (LPWSTR)L"Foreign", {100000, 150000}, {0, 0, 100000, 150000}};
    ASSERT_TRUE(AddFormW(admin_, 1, (LPBYTE)&foreign));
    std::vector<std::string> boxes;
    EXPECT_EQ(IDOK, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        AnswerBoxes(&boxes);
        for (const char *taken : {"A4", "Foreign"}) {
            ui::SetItemText(dlg, IDC_NAME, taken);
            ui::Click(dlg, IDOK);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_NAME)) << taken;
        }
        ui::SetItemText(dlg, IDC_NAME, "mine");   // its own form, in another case
        ui::Click(dlg, IDOK);
    }));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("用紙名「A4」"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find("用紙名「Foreign」"), std::string::npos) << boxes[1];
    EXPECT_TRUE(HasForm("mine"));
    EXPECT_TRUE(HasForm("Foreign"));
}

// Without the right to change the printer OK cannot store the list: a warning, the dialog stays,
// the forms and the stored list are as they were.
TEST_F(CustomPaperDialog, NoAdministratorRight)
{
    Store({Entry("Kept", 210000, 297000, 512)});
    HANDLE user = NULL;
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &user, &use));
    UsePrinter(user);
    std::vector<std::string> boxes;
    EXPECT_EQ(IDCANCEL, Open(IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, [&](HWND dlg) {
        AnswerBoxes(&boxes);
        ui::SetItemText(dlg, IDC_NAME, "Renamed");
        ui::Click(dlg, IDC_ADD);
        ui::SetItemText(dlg, IDC_NAME, "Added");
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindowVisible(dlg));
        ui::Click(dlg, IDCANCEL);
    }));
    UsePrinter(admin_);
    ClosePrinter(user);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("保存できませんでした"), std::string::npos) << boxes[0];
    CustomPaperData d = Stored();
    ASSERT_EQ(d.PaperCount, 1);
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(&d.entries[0], name);
    EXPECT_EQ(ui::U8(name), "Kept");
    EXPECT_TRUE(HasForm("Kept"));
    EXPECT_FALSE(HasForm("Renamed"));
    EXPECT_FALSE(HasForm("Added"));
    // Cancel leaves the sheet's copy of the list as it was stored.
    EXPECT_EQ(memcmp(Work().CustomPaperData, &d, sizeof d), 0);
}

}  // namespace
