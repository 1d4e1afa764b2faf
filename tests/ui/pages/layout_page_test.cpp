// The Layout page under Wine as an application opens it: TQDRLAVC's DrvDocumentProperties with
// DM_PROMPT over a printer of the tests' spooler, the sheet from the tests' common property sheet
// and the page procedure of TQDRLAVU. The sample model (no combination, poster and driver booklet,
// binding automatically or by side); then a variant whose engine combines two pages with the
// six combination modes. Pictured.
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "harness/picture_watch.h"
#include "harness/test_printer.h"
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

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

const WCHAR kPrinter[] = L"Layout Printer";
const int kLayoutTab = 1;

WNDPROC g_sheetProc;
int g_changed;
LRESULT CALLBACK CountChanged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_CHANGED)
        g_changed++;
    return CallWindowProcW(g_sheetProc, hwnd, message, wParam, lParam);
}

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
OEMDEV &Oem(HWND page) { return *GetOEMDevPtr(Context(page)); }

INT32 EntryValue(LRESULT data)
{
    INT32 value;
    memcpy(&value, (const BYTE *)data + offsetof(OptionEntry, nId), sizeof value);
    return value;
}

// The items' keywords, or values, in the combo's order.
std::vector<std::string> Keywords(HWND page, int id)
{
    std::vector<std::string> out;
    int n = (int)SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)i, 0);
        out.push_back(data && data != CB_ERR ? std::string((const char *)data + 4) : "");
    }
    return out;
}

// The texts of a combo's items, as it draws them.
std::vector<std::string> Texts(HWND dialog, int id)
{
    std::vector<std::string> out;
    int n = (int)SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        WCHAR text[64] = {};
        if (SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, (WPARAM)i, 0) < 64)
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(U8(text));
    }
    return out;
}

int ItemIndex(HWND page, int id, INT32 value)
{
    int n = (int)SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && EntryValue(data) == value)
            return i;
    }
    return -1;
}

void Pick(HWND page, int id, INT32 value)
{
    int index = ItemIndex(page, id, value);
    ASSERT_GE(index, 0) << id << " has no item " << value;
    HWND combo = GetDlgItem(page, id);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)combo);
}

INT32 Shown(HWND page, int id)
{
    LRESULT sel = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)sel, 0);
    return data && data != CB_ERR ? EntryValue(data) : -1;
}

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

LONG_PTR Leave(HWND page)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    ui::Notify(page, 0, PSN_KILLACTIVE);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

HWND ShowTab(HWND sheet, int index)
{
    PropSheet_SetCurSel(sheet, NULL, index);
    ui::Pump();
    return PropSheet_GetCurrentPageHwnd(sheet);
}

class LayoutPage : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        UseDriver(ui::DriverDir());
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    void UseDriver(const std::u16string &dir)
    {
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Layout Test Driver";
        setup.driverDir = dir;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
    }
    std::vector<BYTE> Defaults()
    {
        std::vector<BYTE> dm(DRVDEVMODE_SIZE);
        EXPECT_EQ(IDOK, props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)dm.data(), NULL, DM_OUT_BUFFER));
        return dm;
    }
    // The sheet opened as an application opens it, the script run on its Layout page, which then
    // presses OK (or Cancel) itself. The sheet's answer; `out` gets the settings.
    LONG Run(std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out, std::vector<BYTE> *in = nullptr)
    {
        out->assign(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            g_changed = 0;
            g_sheetProc = (WNDPROC)SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)CountChanged);
            HWND page = ShowTab(sheet, kLayoutTab);
            script(sheet, page);
            SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)g_sheetProc);
            if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        if (in) {
            DRVDEVMODE *dm = (DRVDEVMODE *)in->data();
            dm->oem.dwCheckSum = CalcOEMDevChecksum(&dm->oem);
        }
        return props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out->data(), in ? (PDEVMODEW)in->data() : NULL,
                      DM_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0));
    }
    static void Ok(HWND sheet)
    {
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        ui::Pump();
    }
    std::vector<BYTE> Landscape()
    {
        std::vector<BYTE> in = Defaults();
        DRVDEVMODE *dm = (DRVDEVMODE *)in.data();
        dm->oem.nOrientation = 2;
        dm->dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
        return in;
    }

    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

// One page simplex in portrait as the printer's defaults give it; then landscape 4-up two-sided
// with a binding margin chosen on the page comes back with OK.
TEST_F(LayoutPage, ChoicesComeBackWithOk)
{
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_FALSE(Checked(page, 1779));
            EXPECT_FALSE(Enabled(page, 1025)) << "N-up off";
            EXPECT_EQ(1, Shown(page, 1286));
            EXPECT_EQ((std::vector<std::string>{"AutoBinding", "LeftBinding", "RightBinding", "TopBinding"}),
                      Keywords(page, 1046));
            WCHAR text[64] = {};
            SendDlgItemMessageW(page, 1025, CB_GETLBTEXT, 1, (LPARAM)text);
            EXPECT_EQ("4アップ", U8(text));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1296))) << "no combination on the sample";
            EXPECT_TRUE(ui::SavePicture(sheet, "layout-page-1up-simplex-portrait"));
        },
        &out);

    std::vector<BYTE> in = Landscape();
    LONG rc = Run(
        [&](HWND sheet, HWND page) {
            ui::Click(page, 1779);
            EXPECT_TRUE(Enabled(page, 1025));
            Pick(page, 1025, 2);
            Pick(page, 1286, 2);
            ui::Click(page, 1288);
            EXPECT_TRUE(Enabled(page, 1052));
            EXPECT_GT(g_changed, 0);
            EXPECT_TRUE(ui::SavePicture(sheet, "layout-page-landscape-4up-duplex-margin"));
            Ok(sheet);
        },
        &out, &in);
    EXPECT_EQ(IDOK, rc);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    ASSERT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
    EXPECT_EQ(1, dm->oem.bNup);
    EXPECT_EQ(2, dm->oem.nNup);
    EXPECT_EQ(2, dm->oem.nDuplex);
    EXPECT_EQ(1, dm->oem.bBinding);
    EXPECT_NE(DMDUP_SIMPLEX, dm->dmPublic.dmDuplex);
}

// The white parts of a picture (the paper, the captions' letters) as the rectangles around each
// group of touching white pixels with its count of pixels, largest first.
std::vector<std::pair<long, RECT>> WhiteParts(const ui::Pixels &p)
{
    auto white = [&](int x, int y) {
        COLORREF c = p.At(x, y);
        return c != CLR_INVALID && GetRValue(c) >= 235 && GetGValue(c) >= 235 && GetBValue(c) >= 235;
    };
    std::vector<char> seen((size_t)p.width * p.height, 0);
    std::vector<std::pair<long, RECT>> parts;
    for (int y0 = 0; y0 < p.height; y0++)
        for (int x0 = 0; x0 < p.width; x0++) {
            if (seen[(size_t)y0 * p.width + x0] || !white(x0, y0))
                continue;
            RECT r = {x0, y0, x0 + 1, y0 + 1};
            long n = 0;
            std::vector<POINT> pending = {{x0, y0}};
            seen[(size_t)y0 * p.width + x0] = 1;
            while (!pending.empty()) {
                POINT q = pending.back();
                pending.pop_back();
                n++;
                r = {q.x < r.left ? q.x : r.left, q.y < r.top ? q.y : r.top, q.x + 1 > r.right ? q.x + 1 : r.right,
                     q.y + 1 > r.bottom ? q.y + 1 : r.bottom};
                const POINT next[4] = {{q.x + 1, q.y}, {q.x - 1, q.y}, {q.x, q.y + 1}, {q.x, q.y - 1}};
                for (POINT m : next)
                    if (m.x >= 0 && m.y >= 0 && m.x < p.width && m.y < p.height && !seen[(size_t)m.y * p.width + m.x] &&
                        white(m.x, m.y)) {
                        seen[(size_t)m.y * p.width + m.x] = 1;
                        pending.push_back(m);
                    }
            }
            parts.push_back({n, r});
        }
    std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return parts;
}

// The preview of a dialog smaller than the page's shows the whole sheet, in its proportions, clear
// of the captions: the paper is the large white parts together (a booklet's fold line divides
// it), away from the control's edges, and the captions' letters stand apart from it.
void ExpectWholeSheet(HWND preview, double aspect, const char *what)
{
    ui::Pixels p = ui::ClientPixels(preview);
    std::vector<std::pair<long, RECT>> parts = WhiteParts(p);
    ASSERT_GE(parts.size(), 3u) << what << ": no paper and captions";
    RECT paper = parts[0].second;
    size_t small = 1;
    for (; small < parts.size() && parts[small].first * 4 >= parts[0].first; small++)
        UnionRect(&paper, &paper, &parts[small].second);
    EXPECT_GE(paper.left, 3) << what;
    EXPECT_GE(paper.top, 3) << what;
    EXPECT_LE(paper.right, p.width - 3) << what;
    EXPECT_LE(paper.bottom, p.height - 3) << what;
    double shown = (double)(paper.right - paper.left) / (paper.bottom - paper.top);
    EXPECT_NEAR(aspect, shown, 0.1) << what << ": the paper shows " << paper.right - paper.left << " x "
                                    << paper.bottom - paper.top;
    int letters = 0;
    for (size_t i = small; i < parts.size(); i++) {
        RECT gap;
        RECT grown = parts[i].second;
        InflateRect(&grown, 1, 1);
        if (grown.top < p.height / 2 && !IntersectRect(&gap, &grown, &paper))
            letters++;
    }
    EXPECT_GE(letters, 3) << what << ": the captions stand on the paper";
}

// The N-up Style and Booklet Setting dialogs' previews, smaller than the page's, show the sheet
// whole: 4-up portrait on its landscape sheet (with all four pages) and a booklet of portrait
// pages on its landscape sheet, each clear of the captions.
TEST_F(LayoutPage, DialogPreviewsShowTheWholeSheet)
{
    std::vector<BYTE> out;
    int opened = 0;
    ui::OnDialog(116, [&](HWND dlg) {
        opened++;
        ExpectWholeSheet(GetDlgItem(dlg, 1235), 92.0 / 124.0, "N-up Style, 4-up");
        EXPECT_TRUE(ui::SavePicture(dlg, "setting-116-4up-whole"));
        ui::Click(dlg, IDCANCEL);
    });
    ui::OnDialog(134, [&](HWND dlg) {
        opened++;
        ExpectWholeSheet(GetDlgItem(dlg, 1235), 124.0 / 92.0, "Booklet Setting");
        // Its finished-booklet mark, composed with the spread, covers none of the captions.
        ui::WatchPictures();
        ui::TakeDrawnPictures();
        ui::TakeDrawnTexts();
        RedrawWindow(GetDlgItem(dlg, 1235), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ui::Pump();
        std::vector<ui::DrawnPicture> drawn = ui::TakeDrawnPictures();
        auto finished = [](UINT id) { return (id >= 11024 && id <= 11047) || (id >= 11054 && id <= 11061); };
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const ui::DrawnPicture &d) { return finished(d.id); }));
        for (const std::string &over : ui::PicturesOverTexts(drawn, ui::TakeDrawnTexts(), finished, RGB(255, 255, 255), 2))
            ADD_FAILURE() << over;
        EXPECT_TRUE(ui::SavePicture(dlg, "setting-134-whole"));
        ui::Click(dlg, IDCANCEL);
    });
    Run(
        [&](HWND, HWND page) {
            ui::Click(page, 1779);
            Pick(page, 1025, 2);
            ui::Click(page, 1124);
            ui::Click(page, 1779);
            Pick(page, 1286, 3);
            ui::Click(page, 1128);
        },
        &out);
    EXPECT_EQ(2, opened);
}

// Booklet with a binding margin: the margin goes, its controls and the binding edge are disabled
// and the booklet button enabled; leaving keeps bBinding 0.
TEST_F(LayoutPage, BookletClearsTheBindingMargin)
{
    std::vector<BYTE> in = Defaults(), out;
    ((DRVDEVMODE *)in.data())->oem.bBinding = 1;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_TRUE(Checked(page, 1288));
            Pick(page, 1286, 3);
            EXPECT_FALSE(Checked(page, 1288));
            EXPECT_EQ(0, Oem(page).bBinding);
            for (int id : {1288, 1046, 1049, 1052})
                EXPECT_FALSE(Enabled(page, id)) << id;
            EXPECT_TRUE(Enabled(page, 1128));
            EXPECT_TRUE(ui::SavePicture(sheet, "layout-page-booklet"));
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ(0, Oem(page).bBinding);
        },
        &out, &in);
}

// The chapter field: typing beyond 160 bytes is cut; leaving checks the list with its messages
// and keeps the page; a good list comes back normalised.
TEST_F(LayoutPage, ChapterPagesAreCutAndChecked)
{
    std::vector<std::string> messages;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_EQ((UINT)MB_ICONWARNING, type & MB_ICONMASK);
        messages.push_back(text);
        return IDOK;
    });
    std::vector<BYTE> out;
    Run(
        [&](HWND sheet, HWND page) {
            ui::Click(page, 1294);
            EXPECT_TRUE(Enabled(page, 1147));
            SetDlgItemTextA(page, 1147, std::string(170, '1').c_str());
            ui::Pump();
            EXPECT_EQ(160u, ui::ItemText(page, 1147).size());

            ui::SetItemText(page, 1147, "3,2-4");
            EXPECT_EQ(1, Leave(page));
            ui::SetItemText(page, 1147, "");
            EXPECT_EQ(1, Leave(page));
            ASSERT_EQ(2u, messages.size());
            EXPECT_NE(std::string::npos, messages[0].find("ページ 3 の設定が重複しています")) << messages[0];
            EXPECT_NE(std::string::npos, messages[1].find("章区切りのページを入力してください")) << messages[1];

            ui::SetItemText(page, 1147, "6,2,3-4");
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ("2-4,6", ui::ItemText(page, 1147));
            EXPECT_STREQ("2-4,6", Oem(page).szChapterPage);
            Ok(sheet);
        },
        &out);
    EXPECT_STREQ("2-4,6", ((const DRVDEVMODE *)out.data())->oem.szChapterPage);
}

// Poster 2x2 after 4-up remembers 4-up; manual zoom on the Basics page then turns N-up off and
// gives 4-up back.
TEST_F(LayoutPage, PosterThenManualZoomGivesFourUpBack)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    std::vector<BYTE> in = Defaults(), out;
    DRVDEVMODE *dm = (DRVDEVMODE *)in.data();
    dm->oem.bNup = 1;
    dm->oem.nNup = 2;
    dm->oem.bScaleAuto = 1;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_EQ(2, Shown(page, 1025));
            Pick(page, 1025, 7);
            EXPECT_EQ(7, Oem(page).nNup);
            EXPECT_EQ(2, Oem(page).byPosterPages);
            HWND basics = ShowTab(sheet, 0);
            ui::Click(basics, 1228);
            EXPECT_EQ(0, Oem(basics).bNup);
            EXPECT_EQ(2, Oem(basics).nNup);
            page = ShowTab(sheet, kLayoutTab);
            EXPECT_FALSE(Checked(page, 1779));
            EXPECT_EQ(2, Shown(page, 1025));
        },
        &out, &in);
}

// The variant whose engine combines two pages and which binds by edge.
class LayoutPageCombination : public LayoutPage {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        UseDriver(W(TEST_LAYOUT_DRIVER_DIR));
    }
};

// Portrait offers the up and down repeats, landscape the left and right ones; a mode of the other
// orientation is mapped on activation (4 to 2).
TEST_F(LayoutPageCombination, ModesFollowTheOrientation)
{
    std::vector<BYTE> in = Defaults(), out;
    DRVDEVMODE *dm = (DRVDEVMODE *)in.data();
    dm->oem.bLayout = 0;
    dm->oem.nLayoutMode = 4;
    Run(
        [&](HWND sheet, HWND page) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 1296)));
            EXPECT_EQ((std::vector<std::string>{"TwoInOne", "TwoRepeat", "TwoRepeatR_U", "TwoRepeatR_D"}),
                      Keywords(page, 1031));
            EXPECT_EQ(4, Shown(page, 1031));
            EXPECT_FALSE(Enabled(page, 1031)) << "combination off";
            ui::Click(page, 1296);
            EXPECT_TRUE(Enabled(page, 1031));
            ui::Click(page, 1296);
            HWND basics = ShowTab(sheet, 0);
            ui::Click(basics, 1023);
            page = ShowTab(sheet, kLayoutTab);
            EXPECT_EQ((std::vector<std::string>{"TwoInOne", "TwoRepeat", "TwoRepeatR_L", "TwoRepeatR_R"}),
                      Keywords(page, 1031));
            EXPECT_EQ(2, Oem(page).nLayoutMode);
            EXPECT_EQ(2, Shown(page, 1031));
            EXPECT_TRUE(ui::SavePicture(sheet, "layout-page-combination-landscape"));
        },
        &out, &in);
}

// Binding by edge, the binding positions and the booklet directions of each orientation show
// the names the description gives them.
TEST_F(LayoutPageCombination, BindingPositionsAndBookletDirectionsNamed)
{
    const struct {
        bool landscape;
        std::vector<std::string> positions, directions;
        const char *picture;
    } cases[] = {
        {false, {"長辺左とじ", "長辺右とじ", "短辺上とじ", "短辺下とじ"}, {"左開き", "右開き"}, "layout-page-binding-portrait"},
        {true, {"長辺上とじ", "長辺下とじ", "短辺左とじ", "短辺右とじ"}, {"上開き", "下開き"}, "layout-page-binding-landscape"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        std::vector<BYTE> in = c.landscape ? Landscape() : Defaults(), out;
        std::vector<std::string> directions;
        Run(
            [&](HWND sheet, HWND page) {
                EXPECT_EQ(c.positions, Texts(page, 1046));
                EXPECT_TRUE(ui::SavePicture(sheet, c.picture));
                Pick(page, 1286, 3);
                ui::OnDialog(134, [&](HWND dlg) {
                    directions = Texts(dlg, 1590);
                    ui::Click(dlg, IDCANCEL);
                });
                ui::Click(page, 1128);
            },
            &out, &in);
        EXPECT_EQ(c.directions, directions);
    }
}

}  // namespace
