// Setting dialogs under Wine as a user reaches them: TQDRLAVC's DrvDocumentProperties with
// DM_PROMPT over a printer of the tests' spooler, the sheet from the tests' common property sheet,
// and each dialog opened from its page's button. Per Page Setting (137) from the Cover Page: its
// tab view inside the preview, the caption positions of the list's tab count, the first column
// holding the start and end rows' labels, Default; the Quality page's colour-matching list;
// Colour Adjust (146) in figure mode on a model without ICC profiles; the profile manager (126)
// opening on a registered profile. Pictured.
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "harness/doc_sheet.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include <winddiui.h>
#include "devmode.h"
#include "devmode_check.h"
#include "option_list.h"
#include "page_context.h"

namespace {

using ui::U8;
using ui::W;
using ui::WP;

const WCHAR kPrinter[] = L"Setting Dialogs Printer";
const WCHAR kDriverName[] = L"Setting Dialogs Driver";
const int kCoverMarker = 1305;     // a control only the Cover Page has
const int kQualityMark = 1833;     // and one of the Quality page
const COLORREF kTabFill = RGB(255, 255, 128);

PageContext *Context(HWND window) { return (PageContext *)GetWindowLongPtrW(window, DWLP_USER); }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

RECT ItemRect(HWND dialog, HWND control)
{
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
    return r;
}

std::string ComboText(HWND dialog, int id, int index)
{
    WCHAR text[128] = {};
    LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (n >= 0 && n < (LRESULT)ARRAYSIZE(text))
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return U8(text);
}

// A user's pick in a drop-down list: the selection, then the list's notification.
void PickIndex(HWND dialog, int id, int index)
{
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)combo);
}

void PickListIndex(HWND dialog, int id, int index)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, LB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)list);
}

// The pixels a control shows, read from its window DC: colour by (x, y) of its client area.
struct Pixels {
    int w = 0, h = 0;
    std::vector<DWORD> bits;   // 0x00RRGGBB
    COLORREF At(int x, int y) const
    {
        DWORD v = bits[(size_t)y * w + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

Pixels Capture(HWND control)
{
    Pixels p;
    RedrawWindow(control, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ui::Pump();
    RECT rc;
    GetClientRect(control, &rc);
    p.w = rc.right;
    p.h = rc.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.w;
    info.bmiHeader.biHeight = -p.h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HDC dc = GetDC(control);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, p.w, p.h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    p.bits.assign((DWORD *)bits, (DWORD *)bits + (size_t)p.w * p.h);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    ReleaseDC(control, dc);
    return p;
}

// The box around the pixels of one colour; empty when there are none.
RECT BoxOf(const Pixels &p, COLORREF colour)
{
    RECT box = {p.w, p.h, -1, -1};
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            if (p.At(x, y) == colour) {
                box.left = x < box.left ? x : box.left;
                box.top = y < box.top ? y : box.top;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
    return box.right < 0 ? RECT{0, 0, 0, 0} : box;
}

int Count(const Pixels &p, const RECT &r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += p.At(x, y) == colour;
    return n;
}

HWND ChildWithControl(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, id))
            return child;
    return NULL;
}

class SheetSettingDialogs : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
        ui::Fixture::TearDown();
    }
    void UseDriver(const std::u16string &dir) { sheet_.UseDriver(dir, kPrinter, kDriverName); }
    static OEMDEV &OemOf(std::vector<BYTE> &dm) { return ((DRVDEVMODE *)dm.data())->oem; }

    static const WCHAR kUserKey[];
    ui::DocSheet sheet_;
};
const WCHAR SheetSettingDialogs::kUserKey[] = L"Software\\QUILLON RASTEK\\Setting Dialogs Driver";

// ---- Per Page Setting

// An entry for page 5 with a tab sheet and a caption: the preview shows the tab with its caption
// inside the control; the caption-position list offers the list's five positions and the pick
// names the entry's cell; the start and end rows' labels fit their column and name the
// document's print type. Default takes the list in use back to the printer's default one; the
// list chosen last comes back with OK.
TEST_F(SheetSettingDialogs, PerPageSettingFromTheCoverPage)
{
    UseDriver(ui::DriverDir());
    std::vector<BYTE> in = sheet_.Defaults(), out;
    OemOf(in).CoverMFP.bUsePerPageSet = 1;
    SHORT defaultList = OemOf(in).CoverMFP.nPerPageList;
    int opened = 0;
    ui::OnDialog(137, [&](HWND dialog) {
        opened++;
        OEMDEV *oem = GetOEMDevPtr(Context(dialog));
        ASSERT_TRUE(oem);
        HWND list = GetDlgItem(dialog, 1539);

        // The start and end rows: their labels in the italic face they are drawn in fit the
        // first column after the icon, and their print-type cell names the document's.
        LVITEMW cell = {};
        WCHAR text[64] = {};
        cell.pszText = text;
        cell.cchTextMax = ARRAYSIZE(text);
        SendMessageW(list, LVM_GETITEMTEXTW, 0, (LPARAM)&cell);
        std::u16string start = W(U8(text));
        cell.iSubItem = 1;
        SendMessageW(list, LVM_GETITEMTEXTW, 0, (LPARAM)&cell);
        EXPECT_EQ(oem->nDuplex == 1 ? "片面" : "両面", U8(text));
        RECT label = {LVIR_LABEL, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&label);
        RECT icon = {LVIR_ICON, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&icon);
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfHeight = (icon.right - icon.left) - 4;
        lf.lfWidth = 0;
        lf.lfItalic = TRUE;
        HFONT italic = CreateFontIndirectW(&lf);
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, italic);
        SIZE extent = {};
        GetTextExtentPoint32W(dc, WP(start), (int)start.size(), &extent);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        DeleteObject(italic);
        EXPECT_LE(label.left + 4 + extent.cx, label.right) << "the start row's label " << U8(WP(start));

        // A new entry for page 5 with a tab sheet and a caption.
        ui::Click(dialog, 1102);
        ui::SetItemText(dialog, 1614, "5");
        int tabKind = -1;
        int lines = (int)SendDlgItemMessageW(dialog, 1609, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < lines; i++)
            if (SendDlgItemMessageW(dialog, 1609, LB_GETITEMDATA, (WPARAM)i, 0) == 6)
                tabKind = i;
        ASSERT_GE(tabKind, 0) << "no tab paper line";
        PickListIndex(dialog, 1609, tabKind);
        PickIndex(dialog, 1610, 1);   // use a tab sheet
        // Typing into the caption: a multi-line field does not report text set by WM_SETTEXT, so
        // the change is reported as typing reports it.
        ui::SetItemText(dialog, 1146, "第1章");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1146, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 1146));

        // Caption positions: continue, then the list's tab count of positions.
        int tabs = (int)SendDlgItemMessageW(dialog, 1676, CB_GETCOUNT, 0, 0);
        const InterSheetListRec *sheetList = GetSheetWorkArea(Context(dialog))
                                                 ->pInterSheetLists[oem->CoverMFP.nPerPageList - 1];
        ASSERT_TRUE(sheetList);
        INT32 count = sheetList->TabPaper.nNumberOfTab;
        ASSERT_EQ(count + 1, tabs);
        EXPECT_EQ("続き", ComboText(dialog, 1676, 0));
        for (int i = 1; i < tabs; i++) {
            EXPECT_EQ(std::to_string(i) + "/" + std::to_string(count), ComboText(dialog, 1676, i));
            const OptionEntry *row = (const OptionEntry *)SendDlgItemMessageW(dialog, 1676, CB_GETITEMDATA, i, 0);
            ASSERT_TRUE(row && (LONG_PTR)row != CB_ERR);
            EXPECT_STREQ("DATASET", row->szKeyword);
            EXPECT_EQ(i, OptionEntryId(row));
        }
        PickIndex(dialog, 1676, 3);
        int entryRow = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
        HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
        LVITEMW pos = {};
        pos.iSubItem = (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) - 1;   // the caption position
        pos.pszText = text;
        pos.cchTextMax = ARRAYSIZE(text);
        SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)entryRow, (LPARAM)&pos);
        EXPECT_EQ("3/" + std::to_string(count), U8(text));

        // The tab view: the tab (its yellow face) lies inside the preview, clear of its edges,
        // with the caption's black text on it.
        HWND preview = GetDlgItem(dialog, 1235);
        Pixels shown = Capture(preview);
        RECT tab = BoxOf(shown, kTabFill);
        EXPECT_FALSE(IsRectEmpty(&tab)) << "no tab drawn";
        EXPECT_GT(tab.left, 0);
        EXPECT_GT(tab.top, 0);
        EXPECT_LT(tab.right, shown.w) << "the tab runs out of the preview";
        EXPECT_LT(tab.bottom, shown.h) << "the tab runs out of the preview";
        // The caption stands in the middle of the tab, clear of its outline.
        int across = tab.right - tab.left, down = tab.bottom - tab.top;
        RECT middle = {tab.left + across / 3, tab.top + down / 4, tab.right - across / 3, tab.bottom - down / 4};
        int face = Count(shown, middle, kTabFill);
        EXPECT_GT((middle.right - middle.left) * (middle.bottom - middle.top) - face, 10) << "no caption on the tab";
        EXPECT_TRUE(ui::SavePicture(dialog, "per-page-137-tab-view"));

        // The rules grey the staple end of an entry that is not stapled: the setting combo and
        // its group are greyed while they show that setting, and only then.
        auto line = [&](LRESULT kind) {
            for (int i = 0; i < lines; i++)
                if (SendDlgItemMessageW(dialog, 1609, LB_GETITEMDATA, (WPARAM)i, 0) == kind)
                    return i;
            return -1;
        };
        auto settingEnabled = [&] {
            bool combo = IsWindowEnabled(GetDlgItem(dialog, 1610)) != FALSE;
            EXPECT_EQ(combo, IsWindowEnabled(GetDlgItem(dialog, 1616)) != FALSE) << "the group follows its combo";
            return combo;
        };
        EXPECT_TRUE(settingEnabled()) << "tab paper shown after a caption position was chosen";
        ASSERT_GE(line(4), 0) << "no staple end line";
        PickListIndex(dialog, 1609, line(4));
        EXPECT_FALSE(settingEnabled()) << "staple end of an entry that is not stapled";
        EXPECT_TRUE(ui::SavePicture(dialog, "per-page-137-staple-end-greyed"));
        PickListIndex(dialog, 1609, line(6));
        EXPECT_TRUE(settingEnabled()) << "tab paper shown again";

        // Default: from list 3 back to the printer's default list, its rows shown.
        PickIndex(dialog, 1092, 2);
        EXPECT_EQ(3, oem->CoverMFP.nPerPageList);
        EXPECT_EQ(2, (int)SendDlgItemMessageW(dialog, 1092, CB_GETCURSEL, 0, 0));
        ui::Click(dialog, 1032);
        EXPECT_EQ(defaultList, oem->CoverMFP.nPerPageList);
        EXPECT_EQ(defaultList - 1, (int)SendDlgItemMessageW(dialog, 1092, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(3, (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) << "start row, the entry, end row";
        EXPECT_TRUE(ui::SavePicture(dialog, "per-page-137-default"));
        PickIndex(dialog, 1092, 1);
        ui::Click(dialog, IDOK);
    });
    LONG rc = sheet_.Run(
        kCoverMarker,
        [&](HWND sheet, HWND page) {
            ui::Click(page, 1215);
            EXPECT_EQ(1, opened);
            ui::DocSheet::Ok(sheet);
        },
        &out, &in);
    EXPECT_EQ(IDOK, rc);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    ASSERT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
    EXPECT_EQ(2, dm->oem.CoverMFP.nPerPageList);
}

// ---- Quality page, Colour Adjust, profiles

// The colour-matching list shows whole rows, at least four of them.
TEST_F(SheetSettingDialogs, ColourMatchingListShowsWholeRows)
{
    UseDriver(ui::DriverDir());
    std::vector<BYTE> out;
    sheet_.Run(
        kQualityMark,
        [&](HWND sheet, HWND page) {
            HWND list = GetDlgItem(page, 1028);
            int row = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
            RECT client;
            GetClientRect(list, &client);
            ASSERT_GT(row, 0);
            EXPECT_EQ(0, client.bottom % row) << "a row cut: " << client.bottom << " pixels for rows of " << row;
            EXPECT_GE(client.bottom / row, 4);
            RECT below = ItemRect(page, GetDlgItem(page, 1007)), box = ItemRect(page, list);
            EXPECT_LE(box.bottom, below.top) << "the list runs into the details button";
            EXPECT_TRUE(ui::SavePicture(sheet, "quality-page-colour-matching-rows"));
        },
        &out);
}

// The colour balance page's toner marks drawn whole, at their own size (32 x 32, centred at the top
// of their buttons): each mark's frame, all four edges, in the colour of its top-left corner, which
// is not the tab body's.
void ExpectTonerMarksWhole(HWND dialog, HWND page, COLORREF body)
{
    const int kMark = 32;
    ui::Pixels px = ui::ClientPixels(dialog);
    for (int id : {1778, 1593, 1596, 1598}) {
        RECT button = ItemRect(dialog, GetDlgItem(page, id));
        int left = button.left + ((button.right - button.left) - kMark) / 2, top = button.top;
        COLORREF frame = px.At(left, top);
        EXPECT_NE(body, frame) << "mark " << id;
        int wrong = 0;
        for (int k = 0; k < kMark; k++)
            for (POINT p : {POINT{left + k, top}, POINT{left + k, top + kMark - 1}, POINT{left, top + k},
                            POINT{left + kMark - 1, top + k}})
                wrong += px.At(p.x, p.y) != frame;
        EXPECT_EQ(0, wrong) << "mark " << id << ": frame pixels missing or cut, in a button of "
                            << button.right - button.left << " x " << button.bottom - button.top;
    }
}

// Each tab of Colour Adjust shows its page with no other control of the dialog over it (the
// figure page's placeholder, a control of the dialog, stood over the tab pages and painted over
// the colour balance rows).
TEST_F(SheetSettingDialogs, ColourAdjustTabPagesStandClear)
{
    UseDriver(ui::DriverDir());
    int opened = 0;
    ui::OnDialog(146, [&](HWND dialog) {
        opened++;
        HWND tabs = GetDlgItem(dialog, 1877);
        int count = (int)SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
        EXPECT_EQ(3, count);
        for (int i = 0; i < count; i++) {
            // As a click on the tab: the page in front asked first, then the change told.
            NMHDR leaving = {tabs, 1877, (UINT)TCN_SELCHANGING}, change = {tabs, 1877, (UINT)TCN_SELCHANGE};
            ASSERT_FALSE(SendMessageW(dialog, WM_NOTIFY, 1877, (LPARAM)&leaving)) << "tab " << i;
            SendMessageW(tabs, TCM_SETCURSEL, (WPARAM)i, 0);
            SendMessageW(dialog, WM_NOTIFY, 1877, (LPARAM)&change);
            TCITEMW item = {};
            item.mask = TCIF_PARAM;
            SendMessageW(tabs, TCM_GETITEMW, (WPARAM)i, (LPARAM)&item);
            HWND page = (HWND)item.lParam;
            ASSERT_TRUE(page && IsWindowVisible(page)) << "tab " << i;
            RECT shown = ItemRect(dialog, page);
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                RECT r = ItemRect(dialog, c), over;
                if (c != page && c != tabs && IsWindowVisible(c) && IntersectRect(&over, &r, &shown))
                    ADD_FAILURE() << "tab " << i << ": control " << GetDlgCtrlID(c) << " stands over the page";
            }
            // The page takes the tab body's background.
            std::pair<COLORREF, COLORREF> colours = ui::TabBodyAndPageColours(dialog, tabs, page);
            EXPECT_EQ(colours.first, colours.second)
                << std::hex << "tab " << i << ": tab body " << colours.first << ", page " << colours.second;
            EXPECT_TRUE(ui::SavePicture(dialog, ("color-adjust-146-tab-" + std::to_string(i + 1)).c_str()));
            // The sample pictures and colour marks stand on the tab body too, without a face frame.
            EXPECT_EQ(0, ui::FacePixelsInPictures(dialog, page)) << "tab " << i;
            if (i == 1)
                ExpectTonerMarksWhole(dialog, page, colours.first);
        }
        ui::Click(dialog, IDCANCEL);
    });
    std::vector<BYTE> out;
    sheet_.Run(
        kQualityMark, [&](HWND, HWND page) { ui::Click(page, 1295); }, &out);
    EXPECT_EQ(1, opened);
}

// On a model without ICC profiles the figure object's page stands where the tabs stood, in the
// right half of the dialog; its choice comes back with OK.
TEST_F(SheetSettingDialogs, ColourAdjustFigureModeFillsTheTabsPlace)
{
    UseDriver(W(TEST_NOICC_DRIVER_DIR));
    int opened = 0;
    ui::OnDialog(146, [&](HWND dialog) {
        opened++;
        RECT tabs = ItemRect(dialog, GetDlgItem(dialog, 1877)), objects = ItemRect(dialog, GetDlgItem(dialog, 1739));
        ui::Click(dialog, 1741);
        PickListIndex(dialog, 1739, 2);
        EXPECT_FALSE(Visible(dialog, 1877));
        EXPECT_TRUE(Visible(dialog, 1890));
        HWND figure = ChildWithControl(dialog, 1887);
        ASSERT_TRUE(figure);
        EXPECT_TRUE(IsWindowVisible(figure));
        RECT frame = ItemRect(dialog, GetDlgItem(dialog, 1890)), pane = ItemRect(dialog, figure), inside;
        EXPECT_TRUE(EqualRect(&frame, &tabs)) << "the frame stands where the tabs stood";
        EXPECT_GE(frame.left, objects.right) << "the frame is right of the object list";
        EXPECT_TRUE(IntersectRect(&inside, &pane, &frame) && EqualRect(&inside, &pane)) << "the page inside its frame";
        int n = (int)SendDlgItemMessageW(figure, 1887, CB_GETCOUNT, 0, 0);
        ASSERT_GE(n, 2);
        PickIndex(figure, 1887, n - 1);
        EXPECT_TRUE(ui::SavePicture(dialog, "color-adjust-146-figure-mode"));
        ui::Click(dialog, IDOK);
    });
    std::vector<BYTE> out;
    INT8 chosen = -1;
    LONG rc = sheet_.Run(
        kQualityMark,
        [&](HWND sheet, HWND page) {
            ui::Click(page, 1295);
            EXPECT_EQ(1, opened);
            chosen = GetOEMDevPtr(Context(page))->ColorAdjustMFP.EachEtc.nMatchBalance;
            ui::DocSheet::Ok(sheet);
        },
        &out);
    EXPECT_EQ(IDOK, rc);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    EXPECT_EQ(1, dm->oem.ColorAdjustMFP.nMatchSettings);
    EXPECT_EQ(2, dm->oem.ColorAdjustMFP.nMatchType);
    EXPECT_EQ(chosen, dm->oem.ColorAdjustMFP.EachEtc.nMatchBalance);
}

// The profile manager opened from Colour Adjust names what its driver list holds: the hint says
// that no profile is registered only when none is listed.
TEST_F(SheetSettingDialogs, ProfileManagerHintFollowsTheDriverList)
{
    UseDriver(ui::DriverDir());
    const struct {
        bool stored;
        const char *hint;
    } cases[] = {{false, "ドライバーのプロファイルはまだ登録されていません。"},
                 {true, "登録されたプロファイルを一覧から選べます。"}};
    for (const auto &c : cases) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kUserKey);
        if (c.stored) {
            // One RGB source profile the user registered for this printer.
            std::u16string path = W(U8(kUserKey) + "\\" + U8(kPrinter) + "\\Printer Resident\\RGB Source Profiles");
            HKEY key = NULL;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, WP(path), 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                                     &key, NULL));
            PrnResidentProfile row = {};
            lstrcpynW(row.szDownloadName, L"srgb.icc", 41);
            lstrcpynW(row.szProfileName, L"sRGB", 41);
            DWORD one = 1;
            RegSetValueExW(key, L"RGBScNum", 0, REG_DWORD, (const BYTE *)&one, sizeof one);
            RegSetValueExW(key, L"RGBSc0", 0, REG_BINARY, (const BYTE *)&row, sizeof row);
            RegCloseKey(key);
        }
        int opened = 0;
        ui::OnDialog(146, [&](HWND dialog) { ui::Click(dialog, 1528); ui::Click(dialog, IDCANCEL); });
        ui::OnDialog(126, [&](HWND dialog) {
            opened++;
            EXPECT_EQ(c.stored ? 1 : 0, (int)SendDlgItemMessageW(dialog, 1538, LVM_GETITEMCOUNT, 0, 0));
            EXPECT_EQ(c.hint, ui::ItemText(dialog, 1016));
            if (c.stored) {
                EXPECT_TRUE(ui::SavePicture(dialog, "manage-profile-126-registered"));
            }
            ui::Click(dialog, IDCANCEL);
        });
        std::vector<BYTE> out;
        sheet_.Run(
            kQualityMark, [&](HWND, HWND page) { ui::Click(page, 1295); }, &out);
        EXPECT_EQ(1, opened) << c.stored;
    }
}

}  // namespace
