// The copy-protect dialogs under Wine, on a printer of the tests' spooler and the simulated
// device's web service: the device's registered strings in the string combo (and gone again, and
// bounded when the answer overruns), the print items' last-item rule, the composite page of each
// dialog type, the colour and distribution number dialogs with their own Cancel inside the edit
// dialog's, the range messages, and the string and pattern dialog of type 3; pictured.
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include "copy_protect.h"
#include "harness/test_printer.h"
#include "message_table.h"
#include "model_info.h"
#include "page_dialogs.h"
#include "stamp_dialogs.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

INT_PTR CALLBACK Dlg_DistributionNumProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CpeSSColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

#define IDD_EDIT 2124
#define IDD_CP_COLOR 2090
#define IDD_SS_COLOR 2103
#define IDD_DISTRIBUTION 183
#define IDD_PATTERN 198
#define IDC_TAB 2125
#define IDC_STRING 2128
#define IDC_STRING_COMBO 2129
#define IDC_DATE 2130
#define IDC_ANGLE 2144
#define IDC_START_TEXT 2137
#define IDC_START_EDIT 2138
#define IDC_METHOD_CP 2147
#define IDC_METHOD_SS 2148
#define IDC_EFFECT 2151
#define IDC_PATTERN 2155
#define IDC_CP_COLOR_EDIT 2158
#define IDC_SS_COLOR 2105
#define IDC_CPC_COLOR 2092
#define IDC_CPC_DENSITY 2095
#define IDC_CPC_CONTRAST 2101
#define IDC_SSC_DENSITY 2109
#define IDC_DN_EDIT 2109
#define IDC_DN_FIXED 2167
#define IDC_DN_NEEDED 2168
#define IDC_DN_PREVIEW 2169

const WCHAR kPrinter[] = L"Copy Protect Printer";

std::string Slot(int n, int offset, const std::string &value)
{
    return "ws-file 6 " + std::to_string(4 + 48 * n + offset) + " = " + value + "\n";
}
const std::string kDevice = "connection = network\naddress = 10.0.0.7\nws-flag = 1\n";

std::string Items(HWND window, int id)
{
    std::string out;
    for (int i = 0, n = (int)SendDlgItemMessageW(window, id, CB_GETCOUNT, 0, 0); i < n; i++) {
        WCHAR text[64] = {};
        SendDlgItemMessageW(window, id, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        out += (i ? "|" : "") + ui::U8(text);
    }
    return out;
}

HWND Page(HWND dlg, int tab)
{
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    SendDlgItemMessageW(dlg, IDC_TAB, TCM_GETITEMW, (WPARAM)tab, (LPARAM)&item);
    return (HWND)item.lParam;
}

std::string TabTitle(HWND dlg, int tab)
{
    WCHAR text[64] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendDlgItemMessageW(dlg, IDC_TAB, TCM_GETITEMW, (WPARAM)tab, (LPARAM)&item);
    return ui::U8(text);
}

bool ChooseTab(HWND dlg, int tab)
{
    if (ui::Notify(dlg, IDC_TAB, TCN_SELCHANGING))
        return false;
    SendDlgItemMessageW(dlg, IDC_TAB, TCM_SETCURSEL, (WPARAM)tab, 0);
    ui::Notify(dlg, IDC_TAB, TCN_SELCHANGE);
    ui::Pump();
    return true;
}

void Choose(HWND window, int id, int index)
{
    ui::SelectCombo(window, id, index);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(window, id));
}

class CopyProtectTest : public SettingDialogTest {
protected:
    HANDLE printer_ = NULL;
    DWORD savedType_ = 0;
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "CopyProtect_DlgType", "TYPE1"));
    }
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        savedType_ = g_pModelInfo->CopyProtect_DlgType;
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Copy Protect Driver";
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        Context()->pHost->hPrinter = printer_;
        DeviceOption *option = &Context()->pHost->WorkBlock.priv.devOption;
        option->DestCustomize = 2;
        lstrcpynW(option->IPAddress, L"10.0.0.7", ARRAYSIZE(option->IPAddress));
        Scenario(kDevice);
        OEMDEV &o = Oem();
        o.bStamp = 1;
        o.nStampType = 0;
        o.nFixedStamp = 2;
        o.bTimeDate = 0;
        o.bSerialNo = o.bDistributionNumber = o.bJobNumber = 0;
        o.dwStartNumber = 42;
        o.bDigit = 0;
        o.bCompositeMethod = 1;
        o.nPattern = 1;
        o.nBackPattern = 2;
        o.nCPE_CP_Color = 6;
        o.nCPE_CP_Density = 0;
        o.nCPE_CP_Contrast = 1;
        o.nCPE_SS_Color = 7;
        o.nCPE_SS_Density = -1;
    }
    void TearDown() override
    {
        if (g_pModelInfo)
            g_pModelInfo->CopyProtect_DlgType = savedType_;
        Context()->pHost->hPrinter = NULL;
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void Scenario(const std::string &text)
    {
        typedef BOOL(WINAPI * SetScenarioFn)(LPCSTR, DWORD *);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
    // The string combo of the print-items page as the edit dialog opens it.
    std::string OpenedStrings(const char *picture = nullptr)
    {
        std::string items;
        EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
            items = Items(Page(dlg, 0), IDC_STRING_COMBO);
            if (picture)
                ui::SavePicture(dlg, picture);
            ui::Click(dlg, IDCANCEL);
        }));
        return items;
    }
};

// Slot 3 registered as "Secret" shows as "*Secret" in place of the data file's third device
// string; a later answer without it gives that name back. An overrunning answer (count 0x7FFF,
// slot 9, a 43-byte name without its end) is read within its bounds.
TEST_F(CopyProtectTest, DeviceStringsMerged)
{
    Scenario(kDevice + "ws-file 6 0 = u32:1\n" + Slot(0, 0, "i32:3") + Slot(0, 4, "u8:1") + Slot(0, 5, "Secret"));
    std::string items = OpenedStrings("q3-copy-protect-2124-items");
    EXPECT_NE(items.find("|*Secret|"), std::string::npos) << items;
    EXPECT_EQ(items.find("本体登録3"), std::string::npos) << items;

    Scenario(kDevice + "ws-file 6 0 = u32:1\n" + Slot(0, 0, "i32:1") + Slot(0, 4, "u8:1") + Slot(0, 5, "Top"));
    items = OpenedStrings();
    EXPECT_EQ(items.find("Secret"), std::string::npos) << items;
    EXPECT_NE(items.find("|本体登録3|"), std::string::npos) << items;
    EXPECT_NE(items.find("|*Top|"), std::string::npos) << items;

    std::string text;
    for (int n = 0; n < 8; n++)
        text += Slot(n, 0, n == 1 ? "i32:9" : "i32:" + std::to_string(n + 1)) + Slot(n, 4, "u8:1") +
                Slot(n, 5, n == 7 ? std::string(43, 'L') : "S" + std::to_string(n + 1));
    Scenario(kDevice + "ws-file 6 0 = u32:0x7FFF\n" + text);
    items = OpenedStrings();
    EXPECT_NE(items.find("|*S1|本体登録2|*S3|"), std::string::npos) << items;
    EXPECT_NE(items.find("|*" + std::string(31, 'L')), std::string::npos) << items;
    EXPECT_EQ(items.find(std::string(32, 'L')), std::string::npos) << items;
}

// The slope of the line drawn in a colour, as the user reads it: 1 rising to the right, -1
// falling, 0 level (at most four pixels high); 2 when nothing of the colour is drawn.
int LineSlope(const ui::Pixels &px, COLORREF colour)
{
    RECT b = px.Bounds(colour);
    if (IsRectEmpty(&b))
        return 2;
    if (b.bottom - b.top <= 4)
        return 0;
    auto middle = [&](LONG x) {
        LONG sum = 0, n = 0;
        for (LONG y = b.top; y < b.bottom; y++)
            if (px.At(x, y) == colour)
                sum += y, n++;
        return n ? sum / n : 0;
    };
    return middle(b.left) > middle(b.right - 1) ? 1 : -1;
}

// Each angle shows its own line in the angle combo: 0 (+45 degrees) rising, 1 level, 2 (-45
// degrees) falling.
TEST_F(CopyProtectTest, AngleItemsShowTheirLines)
{
    const COLORREF kLine = RGB(128, 0, 128);
    const struct {
        INT16 angle;
        int slope;
    } cases[] = {{0, 1}, {1, 0}, {2, -1}};
    for (const auto &c : cases) {
        Oem().nAngle = c.angle;
        EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
            HWND combo = GetDlgItem(Page(dlg, 0), IDC_ANGLE);
            EXPECT_EQ(c.slope, LineSlope(ui::ClientPixels(combo), kLine)) << "angle " << c.angle;
            // The page takes the tab body's background.
            std::pair<COLORREF, COLORREF> colours = ui::TabBodyAndPageColours(dlg, GetDlgItem(dlg, IDC_TAB), Page(dlg, 0));
            EXPECT_EQ(colours.first, colours.second) << std::hex << "tab body " << colours.first << ", page " << colours.second;
            if (c.angle == 1)
                ui::SavePicture(dlg, "q3-copy-protect-2124-angle-level");
            ui::Click(dlg, IDCANCEL);
        }));
    }
}

// Unticking the last print item warns (message 260) and ticks the string again; the
// distribution number's button opens its dialog, whose OK rewrites the start number.
TEST_F(CopyProtectTest, LastItemAndDistributionNumber)
{
    Oem().bStamp = 0;
    Oem().bTimeDate = 1;
    std::string warned;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        warned = text;
        return IDOK;
    });
    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
        HWND page = Page(dlg, 0);
        ui::Click(page, IDC_DATE);
        EXPECT_NE(warned.find("1 つ以上"), std::string::npos) << warned;
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_STRING), BST_CHECKED);
        EXPECT_EQ(Oem().bStamp, 1);
        EXPECT_EQ(ui::ItemText(page, IDC_START_TEXT), "00000042");
        ui::OnDialog(IDD_DISTRIBUTION, [&](HWND dn) {
            ui::SetItemText(dn, IDC_DN_EDIT, "7");
            ui::Click(dn, IDC_DN_NEEDED);
            ui::Click(dn, IDOK);
        });
        ui::Click(page, IDC_START_EDIT);
        EXPECT_EQ(ui::ItemText(page, IDC_START_TEXT), "7");
        // The date/time format of the copy-protect mark, not of the date stamp.
        ui::Click(page, IDC_DATE);
        ui::OnDialog(2083, [&](HWND format) {
            Choose(format, 2085, 4);   // (MM/DD/YY)
            ui::Click(format, IDOK);
        });
        ui::Click(page, 2133);
        EXPECT_EQ(Oem().CP_DateTime.wDateFormat, 2);
        EXPECT_EQ(Oem().DPE_DateTime.wDateFormat, OpenedOem().DPE_DateTime.wDateFormat);
        EXPECT_EQ(ui::ItemText(page, 2132).substr(0, 8), "MM/DD/YY");
        ui::Click(page, IDC_DATE);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().dwStartNumber, 7u);
    EXPECT_EQ(Oem().bDigit, 1);
    EXPECT_EQ(Oem().bTimeDate, 0);
}

// Dialog type 2 shows template 192 under its title; a later opening of type 1 shows 2145 again.
TEST_F(CopyProtectTest, CompositePageByType)
{
    g_pModelInfo->CopyProtect_DlgType = 2;
    Oem().bCompositeMethod = 0;
    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
        EXPECT_EQ(TabTitle(dlg, 1), "合成方法");
        ui::SavePicture(dlg, "q3-copy-protect-2124-items-type2");
        // The distribution and job number rows closed: the type group ends below the serial
        // number, and the text group follows it.
        HWND items = Page(dlg, 0);
        RECT group = ui::ControlRect(items, 2127), text = ui::ControlRect(items, 2140);
        ui::ExpectNoBlankRowBand(items, {group.left + 3, group.top, group.right - 3, text.bottom}, "page 2126, type 2");
        ASSERT_TRUE(ChooseTab(dlg, 1));
        HWND page = Page(dlg, 1);
        EXPECT_EQ(GetDlgItem(page, IDC_METHOD_CP), nullptr);
        EXPECT_EQ(GetDlgItem(page, IDC_PATTERN), nullptr);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_EFFECT)));
        ui::SavePicture(dlg, "q3-copy-protect-2124-composite-type2");
        Choose(page, IDC_EFFECT, 0);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().nPattern, 0);
    EXPECT_EQ(Oem().bCompositeMethod, 0);   // not the reduced page's to store
    g_pModelInfo->CopyProtect_DlgType = 1;
    Oem().bCompositeMethod = 1;
    EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
        ASSERT_TRUE(ChooseTab(dlg, 1));
        HWND page = Page(dlg, 1);
        EXPECT_NE(GetDlgItem(page, IDC_METHOD_CP), nullptr);
        EXPECT_EQ(Items(page, IDC_PATTERN), "パターン1|パターン2|パターン3|パターン4");
        EXPECT_EQ(SendDlgItemMessageW(page, IDC_PATTERN, CB_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_SS_COLOR)));
        ui::SavePicture(dlg, "q3-copy-protect-2124-composite");
        EXPECT_EQ(0, ui::FacePixelsInPictures(dlg, page)) << "the method's picture stands on the tab body";
        ui::Click(page, IDC_METHOD_SS);
        EXPECT_EQ(Oem().bCompositeMethod, 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SS_COLOR)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_EFFECT)));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// The colour dialog inside the edit dialog: its own Cancel takes back only its changes, its OK
// keeps them, and the edit dialog's Cancel then restores the record byte for byte. A density of
// 5 is not stored and OK names the range -1 to 1; without message 94 OK shows nothing and stays.
TEST_F(CopyProtectTest, NestedColourDialogAndRanges)
{
    EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_CopyProtectEditProc, [&](HWND dlg) {
        ASSERT_TRUE(ChooseTab(dlg, 1));
        HWND page = Page(dlg, 1);
        Choose(page, IDC_EFFECT, 0);
        EXPECT_EQ(Oem().nPattern, 0);
        ui::OnDialog(IDD_CP_COLOR, [&](HWND color) {
            ui::SetItemText(color, IDC_CPC_DENSITY, "-1");
            EXPECT_EQ(Oem().nCPE_CP_Density, -1);
            ui::Click(color, IDCANCEL);
        });
        ui::Click(page, IDC_CP_COLOR_EDIT);
        EXPECT_EQ(Oem().nCPE_CP_Density, 0);
        EXPECT_EQ(Oem().nPattern, 0);
        std::string named;
        ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
            named = text;
            return IDOK;
        });
        ui::OnDialog(IDD_CP_COLOR, [&](HWND color) {
            ui::SavePicture(color, "q3-copy-protect-2090");
            EXPECT_EQ(SendDlgItemMessageW(color, 2094, TBM_GETPOS, 0, 0), 0);   // density: the middle
            EXPECT_EQ(SendDlgItemMessageW(color, 2094, TBM_GETRANGEMIN, 0, 0), -1);
            EXPECT_EQ(SendDlgItemMessageW(color, 2100, TBM_GETPOS, 0, 0), 1);
            Choose(color, IDC_CPC_COLOR, 2);
            ui::SetItemText(color, IDC_CPC_DENSITY, "5");
            EXPECT_EQ(Oem().nCPE_CP_Density, 0);
            ui::Click(color, IDOK);
            EXPECT_TRUE(IsWindowVisible(color));
            EXPECT_NE(named.find("-1 ～ 1"), std::string::npos) << named;
            EXPECT_EQ(GetFocus(), GetDlgItem(color, IDC_CPC_DENSITY));
            // Without the range message's text: no box, and the dialog stays.
            HGLOBAL table = g_hMessageTables[MSGTBL_MESSAGE];
            WCHAR *slot = (WCHAR *)GlobalLock(table) + 94 * MESSAGE_SLOT_UNITS, kept = slot[0];
            slot[0] = 0;
            named.clear();
            ui::Click(color, IDOK);
            EXPECT_TRUE(named.empty());
            EXPECT_TRUE(IsWindowVisible(color));
            slot[0] = kept;
            GlobalUnlock(table);
            ui::SetItemText(color, IDC_CPC_DENSITY, "1");
            ui::SetItemText(color, IDC_CPC_CONTRAST, "-2");
            ui::Click(color, IDOK);
        });
        ui::Click(page, IDC_CP_COLOR_EDIT);
        EXPECT_EQ(Oem().nCPE_CP_Color, 7);
        EXPECT_EQ(Oem().nCPE_CP_Density, 1);
        EXPECT_EQ(Oem().nCPE_CP_Contrast, -2);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// The stamp colour dialog takes its colour at once and keeps its own copy for Cancel.
TEST_F(CopyProtectTest, StampColourDialog)
{
    EXPECT_EQ(IDCANCEL, Open(IDD_SS_COLOR, Dlg_CpeSSColorProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_SSC_DENSITY), "-1");
        ui::SavePicture(dlg, "q3-copy-protect-2103");
        Choose(dlg, IDC_SS_COLOR, 1);
        EXPECT_EQ(Oem().nCPE_SS_Color, 6);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// 42 previews with leading zeros or as it is; 0 or an empty start number keeps OK from closing.
TEST_F(CopyProtectTest, DistributionNumberDialog)
{
    EXPECT_EQ(IDOK, Open(IDD_DISTRIBUTION, Dlg_DistributionNumProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_DN_PREVIEW), "00000042");
        EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_DN_FIXED), BST_CHECKED);
        ui::SavePicture(dlg, "q3-copy-protect-183");
        ui::Click(dlg, IDC_DN_NEEDED);
        EXPECT_EQ(ui::ItemText(dlg, IDC_DN_PREVIEW), "42");
        for (const char *bad : {"0", ""}) {
            ui::SetItemText(dlg, IDC_DN_EDIT, bad);
            ui::Click(dlg, IDOK);
            EXPECT_TRUE(IsWindowVisible(dlg)) << bad;
            EXPECT_EQ(Oem().dwStartNumber, 42u);
        }
        ui::SetItemText(dlg, IDC_DN_EDIT, "99999999");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().dwStartNumber, 99999999u);
    EXPECT_EQ(Oem().bDigit, 1);
}

// Type 3: the string and pattern dialog asks the device nothing; OK stores both choices, and a
// pattern no row names leaves its combo without selection.
class CopyProtectType3 : public CopyProtectTest {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override { (void)zpd; }
};

TEST_F(CopyProtectType3, StringAndPatternDialog)
{
    ASSERT_EQ(g_pModelInfo->CopyProtect_DlgType, 3u);
    Oem().nBackPattern = 9;
    EXPECT_EQ(IDOK, Open(IDD_PATTERN, Dlg_CopyProtectPatternProc, [&](HWND dlg) {
        EXPECT_EQ(Items(dlg, IDC_STRING_COMBO).find("*"), std::string::npos);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_STRING_COMBO, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PATTERN, CB_GETCURSEL, 0, 0), -1);
        ui::SavePicture(dlg, "q3-copy-protect-198");
        Choose(dlg, IDC_STRING_COMBO, 8);   // the first device string
        ui::SelectCombo(dlg, IDC_PATTERN, 3);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().nStampType, 1);
    EXPECT_EQ(Oem().nRecordStamp, 1);
    EXPECT_EQ(Oem().nFixedStamp, 2);
    EXPECT_EQ(Oem().nBackPattern, 4);
}

}  // namespace
