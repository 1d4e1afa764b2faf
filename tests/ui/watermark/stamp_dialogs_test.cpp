// The Date / Time / Page Edit dialog in its full (2055) and reduced (191) form under Wine: the
// start numbers' range at OK, the date controls following their box, the reduced form leaving the
// colours and positions alone, Cancel, and a colour row the constraint check marks drawn with its
// warning icon.
#include <string.h>
#include <string>
#include <vector>
#include "copy_protect.h"
#include "option_tables.h"
#include "page_dialogs.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"
#include "stamp_dialogs.h"

namespace {

#define IDD_FULL 2055
#define IDD_REDUCED 191
#define IDC_DATE 2237
#define IDC_FORMAT 2059
#define IDC_FORMAT_EDIT 2060
#define IDC_DATE_PAGES 2238
#define IDC_DATE_COLOR 2064
#define IDC_DATE_POSITION 2066
#define IDC_PAGE 2239
#define IDC_START_PAGE 2240
#define IDC_START_NUM 2241
#define IDC_COVER 2077
#define IDC_COVER_MODE 1051
#define IDC_NUM_COLOR 2080
#define IDC_NUM_POSITION 2082

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

void Choose(HWND dlg, int id, int index)
{
    ui::SelectCombo(dlg, id, index);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, id));
}

LRESULT Selected(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0); }

class DateTimePageDialog : public SettingDialogTest {
protected:
    void StampsOn()
    {
        auto &d = Oem().DateTimePageNo;
        d.bDateTime = 1;
        d.nDT_PagetoPrint = 1;
        d.nDT_Color = 2;       // red
        d.nDT_Position = 9;    // bottom right
        d.bPageNo = 1;
        d.nPN_StartPage = 3;
        d.nPN_StartNum = 10;
        d.bPN_PrintCoverCK = 1;
        d.nPN_PrintCover = 2;
        d.nPN_PrintNumColor = 4;   // blue
        d.nPN_PrintNumPos = 8;     // bottom
        Oem().DPE_DateTime.wDateFormat = 0;   // (YY/MM/DD)
        Oem().DPE_DateTime.bTimeFormat = 1;
        Oem().DPE_DateTime.wTimeFormat = 2;   // (HH:MM)
    }
};

// The full form shows every field; start page 0, 100000 and an empty text are not stored and
// keep the dialog open with the focus on the edit; a good number and the combos are stored at OK.
TEST_F(DateTimePageDialog, FullFormStartPageRange)
{
    StampsOn();
    EXPECT_EQ(IDOK, Open(IDD_FULL, Dlg_DateTimePageEditProc, [&](HWND dlg) {
        EXPECT_EQ(ui::ItemText(dlg, IDC_FORMAT), "YY/MM/DD HH:MM");
        EXPECT_EQ(ui::ItemText(dlg, IDC_START_PAGE), "3");
        EXPECT_EQ(Selected(dlg, IDC_DATE_COLOR), 1);
        EXPECT_EQ(Selected(dlg, IDC_DATE_POSITION), 8);
        EXPECT_EQ(Selected(dlg, IDC_NUM_COLOR), 3);
        EXPECT_EQ(Selected(dlg, IDC_COVER_MODE), 1);
        EXPECT_TRUE(Enabled(dlg, IDC_COVER_MODE));
        ui::SavePicture(dlg, "q3-date-time-page-2055");
        for (const char *bad : {"0", "100000", ""}) {
            SCOPED_TRACE(bad);
            ui::SetItemText(dlg, IDC_START_PAGE, bad);
            EXPECT_EQ(Oem().DateTimePageNo.nPN_StartPage, 3);
            SetFocus(GetDlgItem(dlg, IDOK));
            ui::Click(dlg, IDOK);
            ui::Pump();
            EXPECT_TRUE(IsWindowVisible(dlg));
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_START_PAGE));
        }
        ui::SetItemText(dlg, IDC_START_PAGE, "99999");
        EXPECT_EQ(Oem().DateTimePageNo.nPN_StartPage, 99999);
        ui::SetItemText(dlg, IDC_START_NUM, "12a");   // cut at the letter
        EXPECT_EQ(ui::ItemText(dlg, IDC_START_NUM), "12");
        Choose(dlg, IDC_DATE_COLOR, 6);
        EXPECT_EQ(Oem().DateTimePageNo.nDT_Color, 7);   // stored at once
        ui::SelectCombo(dlg, IDC_NUM_POSITION, 0);
        // The format button edits this stamp's date/time record.
        ui::OnDialog(2083, [&](HWND format) {
            Choose(format, 2085, 1);   // (DD/M/YYYY)
            ui::Click(format, 2086);   // time off
            ui::Click(format, IDOK);
        });
        ui::Click(dlg, IDC_FORMAT_EDIT);
        EXPECT_EQ(ui::ItemText(dlg, IDC_FORMAT), "DD/M/YYYY");
        EXPECT_EQ(Work().dtTarget, 2);
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().DPE_DateTime.wDateFormat, 3);
    EXPECT_EQ(Oem().DPE_DateTime.bTimeFormat, 0);
    EXPECT_EQ(Oem().CP_DateTime.wDateFormat, OpenedOem().CP_DateTime.wDateFormat);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_StartPage, 99999);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_StartNum, 12);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_PrintNumPos, 1);
}

// With the date stamp off every date control but its box is disabled; ticking it enables them.
// The cover choice follows its own box. Cancel restores the record byte for byte.
TEST_F(DateTimePageDialog, EnableRulesAndCancel)
{
    StampsOn();
    Oem().DateTimePageNo.bDateTime = 0;
    Oem().DateTimePageNo.bPN_PrintCoverCK = 0;
    EXPECT_EQ(IDCANCEL, Open(IDD_FULL, Dlg_DateTimePageEditProc, [&](HWND dlg) {
        EXPECT_TRUE(Enabled(dlg, IDC_DATE));
        for (int id : {IDC_FORMAT, IDC_FORMAT_EDIT, IDC_DATE_PAGES, IDC_DATE_COLOR, IDC_DATE_POSITION})
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_FALSE(Enabled(dlg, IDC_COVER_MODE));
        ui::Click(dlg, IDC_DATE);
        EXPECT_EQ(Oem().DateTimePageNo.bDateTime, 1);
        for (int id : {IDC_DATE_PAGES, IDC_DATE_COLOR, IDC_DATE_POSITION})
            EXPECT_TRUE(Enabled(dlg, id)) << id;
        // The format dialog's Cancel takes back its own change and keeps this dialog's, which
        // this dialog's Cancel then takes back.
        bool formatShown = false;
        ui::OnDialog(2083, [&](HWND format) {
            formatShown = true;
            Choose(format, 2085, 1);
            EXPECT_NE(Oem().DPE_DateTime.wDateFormat, OpenedOem().DPE_DateTime.wDateFormat);
            ui::Click(format, IDCANCEL);
        });
        ui::Click(dlg, IDC_FORMAT_EDIT);
        EXPECT_TRUE(formatShown);
        EXPECT_EQ(0, memcmp(&Oem().DPE_DateTime, &OpenedOem().DPE_DateTime, sizeof Oem().DPE_DateTime));
        EXPECT_EQ(Oem().DateTimePageNo.bDateTime, 1);
        ui::Click(dlg, IDC_COVER);
        EXPECT_TRUE(Enabled(dlg, IDC_COVER_MODE));
        ui::Click(dlg, IDC_PAGE);
        EXPECT_FALSE(Enabled(dlg, IDC_START_PAGE));
        EXPECT_FALSE(Enabled(dlg, IDC_COVER));
        EXPECT_FALSE(Enabled(dlg, IDC_COVER_MODE));
        ui::SetItemText(dlg, IDC_START_NUM, "77");
        ui::Click(dlg, IDC_SETTING_DEFAULT);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(ChangedBytes(), 0);
}

// The reduced form has no format, colours or positions, and OK never touches those fields, even
// when they hold values no row names.
TEST_F(DateTimePageDialog, ReducedFormLeavesColoursAndPositions)
{
    StampsOn();
    Oem().DateTimePageNo.nDT_Color = 99;
    Oem().DateTimePageNo.nPN_PrintNumPos = -5;
    EXPECT_EQ(IDOK, Open(IDD_REDUCED, Dlg_DateTimePageEditProc, [&](HWND dlg) {
        for (int id : {IDC_FORMAT, IDC_FORMAT_EDIT, IDC_DATE_COLOR, IDC_NUM_POSITION})
            EXPECT_EQ(GetDlgItem(dlg, id), nullptr);
        ui::SavePicture(dlg, "q3-date-time-page-191");
        Choose(dlg, IDC_DATE_PAGES, 1);
        ui::SetItemText(dlg, IDC_START_NUM, "42");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(Oem().DateTimePageNo.nDT_PagetoPrint, 2);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_StartNum, 42);
    EXPECT_EQ(Oem().DateTimePageNo.nDT_Color, 99);
    EXPECT_EQ(Oem().DateTimePageNo.nDT_Position, 9);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_PrintNumColor, 4);
    EXPECT_EQ(Oem().DateTimePageNo.nPN_PrintNumPos, -5);
}

// A colour item: the swatch of its value, or, for a row the constraint check marked unavailable,
// the warning icon (yellow) in place of the swatch.
int YellowPixels(BYTE *row, bool marked)
{
    OptionEntry head;
    memcpy(&head, row, sizeof head);
    OptionEntry saved = head;
    head.dwMarked = marked;
    head.wIcon = OPTION_ICON_WARNING;
    memcpy(row, &head, sizeof head);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 200;
    info.bmiHeader.biHeight = -20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    DRAWITEMSTRUCT item = {ODT_COMBOBOX, IDC_DATE_COLOR, 0, ODA_DRAWENTIRE, 0, NULL, dc, {0, 0, 200, 20},
                           (ULONG_PTR)row};
    DrawColorComboItem(NULL, &item);
    GdiFlush();
    int yellow = 0;
    for (int i = 0; i < 200 * 20; i++) {
        DWORD p = ((DWORD *)bits)[i];
        BYTE r = (BYTE)(p >> 16), g = (BYTE)(p >> 8), b = (BYTE)p;
        yellow += r > 200 && g > 150 && b < 100;
    }
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    memcpy(row, &saved, sizeof saved);
    return yellow;
}

TEST_F(DateTimePageDialog, UnavailableColourDrawsWarningIcon)
{
    OptionTable *colors = FindOptionTable("DPE_DateTimeColor");
    ASSERT_NE(colors, nullptr);
    BYTE *black = OptionTableEntry(colors, 0);
    EXPECT_EQ(YellowPixels(black, false), 0);
    EXPECT_GT(YellowPixels(black, true), 10);
    // Marked in the dialog too: the open list pictured.
    StampsOn();
    EXPECT_EQ(IDCANCEL, Open(IDD_FULL, Dlg_DateTimePageEditProc, [&](HWND dlg) {
        OptionEntry head;
        BYTE *red = OptionTableEntry(colors, 1);
        memcpy(&head, red, sizeof head);
        head.dwMarked = 1;
        head.wIcon = OPTION_ICON_WARNING;
        memcpy(red, &head, sizeof head);
        InvalidateRect(GetDlgItem(dlg, IDC_DATE_COLOR), NULL, TRUE);
        ui::Pump();
        ui::SavePicture(dlg, "q3-date-time-page-2055-unavailable");
        head.dwMarked = 0;
        memcpy(red, &head, sizeof head);
        ui::Click(dlg, IDCANCEL);
    }));
}

// The date and page-number boxes are checked as the Overlay page's stamp boxes: a rule on those
// (landscape refuses both here) puts the box back, with the rule's message.
TEST_F(DateTimePageDialog, StampBoxesCheckAsThePageDoes)
{
    using Stamps = decltype(OEMDEV::DateTimePageNo);
    const struct {
        int box;
        BYTE Stamps::*field;
    } cases[] = {{IDC_DATE, &Stamps::bDateTime}, {IDC_PAGE, &Stamps::bPageNo}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        StampsOn();
        Oem().DateTimePageNo.bDateTime = 0;
        Oem().DateTimePageNo.bPageNo = 0;
        Oem().nOrientation = 2;
        std::vector<std::string> boxes;
        ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        EXPECT_EQ(IDCANCEL, Open(IDD_FULL, Dlg_DateTimePageEditProc, [&](HWND dlg) {
            ui::Click(dlg, c.box);
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, c.box));
            EXPECT_EQ(0, Oem().DateTimePageNo.*c.field);
            ui::Click(dlg, IDCANCEL);
        }));
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].find("出力用紙に A3 は選べません。")) << boxes[0];
    }
}

}  // namespace
