// The Finishing page and the Cover Page under Wine as an application opens them: TQDRLAVC's
// DrvDocumentProperties with DM_PROMPT over a printer of the tests' spooler, the sheet from the
// tests' common property sheet and the page procedures of TQDRLAVU. The sample model (covers
// printed by the printer); a variant whose driver prints the covers, with OHP interleaving
// without its mode choice; a variant without staple and fold lists; the sample with the
// constraint-check tests' rules. Pictured.
#include <stdlib.h>
#include <string.h>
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

const WCHAR kPrinter[] = L"Finishing Printer";
const int kFinishingMarker = 1184;
const int kCoverMarker = 1305;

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

std::vector<INT32> Values(HWND page, int id)
{
    std::vector<INT32> out;
    int n = (int)SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
        out.push_back(EntryValue(SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)i, 0)));
    return out;
}

int ItemIndex(HWND page, int id, INT32 value)
{
    std::vector<INT32> values = Values(page, id);
    for (size_t i = 0; i < values.size(); i++)
        if (values[i] == value)
            return (int)i;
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
bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

// A disabled owner-drawn combo shows its selection field as disabled, with or without a value:
// in the face colour, never white, and without a focus frame.
void ExpectDrawnDisabled(HWND page, int id)
{
    HWND combo = GetDlgItem(page, id);
    EXPECT_FALSE(IsWindowEnabled(combo)) << id;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info)) << id;
    ui::Pixels px = ui::ClientPixels(combo);
    // The item is drawn inside the field's 1-pixel ring, which the combo paints itself.
    RECT field = info.rcItem;
    InflateRect(&field, -1, -1);
    RECT white = px.Bounds(GetSysColor(COLOR_WINDOW), &field);
    EXPECT_EQ(0, px.Count(GetSysColor(COLOR_WINDOW), &field))
        << id << ": drawn white in (" << white.left << ", " << white.top << ")-(" << white.right << ", " << white.bottom
        << ") of the field (" << field.left << ", " << field.top << ")-(" << field.right << ", " << field.bottom << ")";
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) < 0) {
        EXPECT_EQ((field.right - field.left) * (field.bottom - field.top), px.Count(GetSysColor(COLOR_3DFACE), &field))
            << id << ": the empty field holds more than the face colour (a focus frame)";
    }
}

LONG_PTR Leave(HWND page)
{
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    ui::Notify(page, 0, PSN_KILLACTIVE);
    return GetWindowLongPtrW(page, DWLP_MSGRESULT);
}

// The sheet's tab whose page holds `marker`, brought to the front.
HWND OpenTab(HWND sheet, int marker)
{
    for (int i = 0; i < 16; i++) {
        if (!PropSheet_SetCurSel(sheet, NULL, i))
            break;
        ui::Pump();
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        if (page && GetDlgItem(page, marker))
            return page;
    }
    ADD_FAILURE() << "no page with control " << marker;
    return NULL;
}

// A step of the spin as the up-down control reports it; the page's answer.
LRESULT Spin(HWND page, int position, int delta)
{
    NMUPDOWN step = {};
    step.hdr.hwndFrom = GetDlgItem(page, 1185);
    step.hdr.idFrom = 1185;
    step.hdr.code = UDN_DELTAPOS;
    step.iPos = position;
    step.iDelta = delta;
    return SendMessageW(page, WM_NOTIFY, 1185, (LPARAM)&step);
}

int SpinPosition(HWND page) { return (int)SendDlgItemMessageW(page, 1185, UDM_GETPOS32, 0, 0); }

int Top(HWND page, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(NULL, page, (POINT *)&r, 2);
    return r.top;
}

class PagesBase : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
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
        setup.driverName = L"Finishing Test Driver";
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
    static OEMDEV &OemOf(std::vector<BYTE> &dm) { return ((DRVDEVMODE *)dm.data())->oem; }
    // The sheet opened as an application opens it, the script run on the tab holding `marker`;
    // the sheet is cancelled when the script leaves it open. The sheet's answer.
    LONG Run(int marker, std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out,
             std::vector<BYTE> *in = nullptr)
    {
        out->assign(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            g_changed = 0;
            g_sheetProc = (WNDPROC)SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)CountChanged);
            HWND page = OpenTab(sheet, marker);
            if (page)
                script(sheet, page);
            if (IsWindow(sheet))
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

    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

class FinishingPage : public PagesBase {
protected:
    void SetUp() override
    {
        PagesBase::SetUp();
        UseDriver(ui::DriverDir());
    }
};

// Staple, punch and fold chosen on the page come back with OK; the fold combo draws its
// pictures 32 pixels high.
TEST_F(FinishingPage, ChoicesComeBackWithOk)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    std::vector<BYTE> out;
    LONG rc = Run(
        kFinishingMarker,
        [&](HWND sheet, HWND page) {
            EXPECT_FALSE(Enabled(page, 1047)) << "stapling off";
            EXPECT_EQ((std::vector<INT32>{1, 3, 4, 5, 6, 7, 8}), Values(page, 1047));
            EXPECT_EQ((std::vector<INT32>{257, 258, 259, 260}), Values(page, 1179));
            EXPECT_FALSE(Visible(page, 1044)) << "no trimming on the sample";
            EXPECT_EQ(32, (int)SendDlgItemMessageW(page, 1053, CB_GETITEMHEIGHT, 0, 0));
            ui::Click(page, 1026);
            EXPECT_TRUE(Enabled(page, 1047));
            Pick(page, 1047, 3);
            ui::Click(page, 1029);
            Pick(page, 1050, 4);
            ui::Click(page, 1037);
            Pick(page, 1053, 5);   // the letter fold, printed side in
            EXPECT_GT(g_changed, 0);
            EXPECT_TRUE(ui::SavePicture(sheet, "finishing-page-staple-punch-fold"));
            Ok(sheet);
        },
        &out);
    EXPECT_EQ(IDOK, rc);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    ASSERT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
    EXPECT_EQ(1, dm->oem.bStaple);
    EXPECT_EQ(3, dm->oem.nStapleMode);
    EXPECT_EQ(1, dm->oem.bPunch);
    EXPECT_EQ(4, dm->oem.nPunchNum);
    EXPECT_EQ(1, dm->oem.bFolding);
    EXPECT_EQ(5, dm->oem.nFoldingMode);
}

// The preview's paper as the page drew it last: the portrait sheet (213) less its shadow, in the
// preview control's pixels (the view is composed at the control's size).
RECT DrawnPaper()
{
    RECT paper = {0, 0, 0, 0};
    for (const ui::DrawnPicture &d : ui::TakeDrawnPictures())
        if (d.id == 213 && !d.window)
            paper = {d.at.left, d.at.top, d.at.right - 4, d.at.bottom - 4};
    return paper;
}

// The separate runs of rows (or columns) of a rectangle that hold a pixel of the colour.
int Runs(const ui::Pixels &p, COLORREF colour, const RECT &r, bool rows)
{
    int runs = 0;
    bool in = false;
    for (int a = rows ? r.top : r.left; a < (rows ? r.bottom : r.right); a++) {
        RECT line = rows ? RECT{r.left, a, r.right, a + 1} : RECT{a, r.top, a + 1, r.bottom};
        bool any = p.Count(colour, &line) > 0;
        runs += any && !in;
        in = any;
    }
    return runs;
}

// The preview shows the holes and the staples where the paper is bound: an A4 portrait page bound
// at the left has its two or three holes along its left edge about the edge's middle, and its two
// staples along the left edge; nothing of either stands elsewhere on the paper.
TEST_F(FinishingPage, HolesAndStaplesKeepToTheBindingEdge)
{
    const COLORREF kHole = RGB(192, 192, 192), kStaple = RGB(128, 128, 128);
    const int kEdge = 14;   // the strip along the edge that the marks keep to
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    ui::WatchPictures();
    std::vector<BYTE> out;
    Run(kFinishingMarker, [&](HWND sheet, HWND page) {
        HWND preview = GetDlgItem(page, 1235);
        ui::Click(page, 1029);
        const struct {
            INT32 punch;
            int holes;
            const char *picture;
        } kPunches[] = {{4, 2, "finishing-page-two-holes-left"}, {7, 3, "finishing-page-three-holes-left"}};
        for (const auto &c : kPunches) {
            SCOPED_TRACE(c.punch);
            Pick(page, 1050, c.punch);
            ui::TakeDrawnPictures();
            ui::Pixels p = ui::ClientPixels(preview);
            RECT paper = DrawnPaper();
            ASSERT_FALSE(IsRectEmpty(&paper)) << "no sheet drawn";
            RECT holes = p.Bounds(kHole, &paper);
            ASSERT_FALSE(IsRectEmpty(&holes)) << "no hole drawn";
            EXPECT_LE(holes.right, paper.left + kEdge) << "holes away from the left edge";
            EXPECT_GT(holes.bottom - holes.top, (paper.bottom - paper.top) / 4) << "holes along the top, not the edge";
            EXPECT_NEAR((holes.top + holes.bottom) / 2, (paper.top + paper.bottom) / 2, 4) << "not about the middle";
            EXPECT_EQ(c.holes, Runs(p, kHole, holes, true));
            EXPECT_TRUE(ui::SavePicture(sheet, c.picture));
        }
        ui::Click(page, 1029);
        ui::Click(page, 1026);
        Pick(page, 1047, 5);   // two staples at the left
        ui::TakeDrawnPictures();
        ui::Pixels p = ui::ClientPixels(preview);
        RECT paper = DrawnPaper();
        ASSERT_FALSE(IsRectEmpty(&paper));
        // The page number's grey box stands at the bottom; the staples' grey shadows anywhere else.
        RECT above = {paper.left, paper.top, paper.right, paper.bottom - 20};
        RECT staples = p.Bounds(kStaple, &above);
        ASSERT_FALSE(IsRectEmpty(&staples)) << "no staple drawn";
        EXPECT_LE(staples.right, paper.left + kEdge) << "staples away from the left edge";
        EXPECT_EQ(2, Runs(p, kStaple, staples, true));
        EXPECT_TRUE(ui::SavePicture(sheet, "finishing-page-two-staples-left"));
    }, &out);
}

// A count of 0 or above the sample's maximum is accepted while typing, refused with the range
// message when leaving; switching divided output off puts the default count back. The spin stops
// at its limits and follows a typed number.
TEST_F(FinishingPage, DivisionCountRangeAndSpin)
{
    std::vector<std::string> messages;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_EQ((UINT)MB_ICONWARNING, type & MB_ICONMASK);
        messages.push_back(text);
        return IDOK;
    });
    std::vector<BYTE> in = Defaults(), out;
    const SHORT defaultCount = OemOf(in).nPageLoopNum;
    OemOf(in).bPageLoop = 1;
    OemOf(in).nPageLoopNum = 5;
    Run(
        kFinishingMarker,
        [&](HWND, HWND page) {
            EXPECT_TRUE(Enabled(page, 1184));
            EXPECT_EQ("5", ui::ItemText(page, 1184));
            EXPECT_EQ(5, SpinPosition(page));

            ui::SetItemText(page, 1184, "42");
            EXPECT_EQ(42, SpinPosition(page)) << "typing moves the spin";
            EXPECT_EQ(42, Oem(page).nPageLoopNum);
            EXPECT_NE(0, Spin(page, 999, 1));
            EXPECT_EQ("999", ui::ItemText(page, 1184));
            EXPECT_EQ(999, SpinPosition(page));
            Spin(page, 1, -1);
            EXPECT_EQ("1", ui::ItemText(page, 1184));

            for (const char *count : {"0", "1000"}) {
                ui::SetItemText(page, 1184, count);
                EXPECT_EQ(1, Leave(page)) << count;
            }
            ASSERT_EQ(2u, messages.size());
            for (const std::string &m : messages) {
                EXPECT_NE(std::string::npos, m.find("1")) << m;
                EXPECT_NE(std::string::npos, m.find("999")) << m;
            }
            EXPECT_EQ(1000, Oem(page).nPageLoopNum) << "stored while typing";

            ui::Click(page, 1182);
            EXPECT_EQ(defaultCount, Oem(page).nPageLoopNum);
            EXPECT_EQ(std::to_string(defaultCount), ui::ItemText(page, 1184));
            EXPECT_FALSE(Enabled(page, 1184));
            EXPECT_EQ(0, Leave(page));
            EXPECT_EQ(2u, messages.size());
        },
        &out, &in);
}

// A staple position the binding position excludes moves to its replacement on activation;
// Default then puts the printer's defaults back.
TEST_F(FinishingPage, ExcludedStapleMovesAndDefaultRestores)
{
    std::vector<BYTE> in = Defaults(), out;
    const OEMDEV defaults = OemOf(in);
    OemOf(in).bStaple = 1;
    OemOf(in).nStapleMode = 4;   // top right, excluded when binding on the left
    OemOf(in).nBinding = 15;
    OemOf(in).bPageLoop = 1;
    OemOf(in).nPageLoopNum = 12;
    Run(
        kFinishingMarker,
        [&](HWND, HWND page) {
            EXPECT_NE(4, Oem(page).nStapleMode);
            EXPECT_EQ(Oem(page).nStapleMode, Shown(page, 1047));
            EXPECT_GT(g_changed, 0) << "the move changed the settings";
            ui::Click(page, 1032);
            EXPECT_EQ(defaults.bStaple, Oem(page).bStaple);
            EXPECT_EQ(defaults.nPageLoopNum, Oem(page).nPageLoopNum);
            EXPECT_EQ(std::to_string(defaults.nPageLoopNum), ui::ItemText(page, 1184));
            EXPECT_EQ(defaults.bStaple != 0, Checked(page, 1026));
        },
        &out, &in);
}

// The tab image shift button follows its check box and opens its dialog over the page; OK there
// marks the sheet changed.
TEST_F(FinishingPage, TabImageShiftOpensItsDialog)
{
    int opened = 0;
    ui::OnDialog(2322, [&](HWND dialog) {
        opened++;
        ui::Click(dialog, IDOK);
    });
    std::vector<BYTE> out;
    Run(
        kFinishingMarker,
        [&](HWND, HWND page) {
            EXPECT_FALSE(Enabled(page, 2307));
            ui::Click(page, 2306);
            EXPECT_TRUE(Enabled(page, 2307));
            g_changed = 0;
            ui::Click(page, 2307);
            EXPECT_EQ(1, opened);
            EXPECT_GT(g_changed, 0);
        },
        &out);
}

// The variant without staple and fold lists: the combos stay empty, the page is left and OK
// closes the sheet.
class FinishingPageWithoutLists : public PagesBase {
protected:
    void SetUp() override
    {
        PagesBase::SetUp();
        UseDriver(W(TEST_NOLISTS_DRIVER_DIR));
    }
};

TEST_F(FinishingPageWithoutLists, LeavesAndOkClosesTheSheet)
{
    std::vector<BYTE> out;
    bool closed = false;
    LONG rc = Run(
        kFinishingMarker,
        [&](HWND sheet, HWND page) {
            EXPECT_EQ(0, (int)SendDlgItemMessageW(page, 1047, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, (int)SendDlgItemMessageW(page, 1053, CB_GETCOUNT, 0, 0));
            EXPECT_GT((int)SendDlgItemMessageW(page, 1050, CB_GETCOUNT, 0, 0), 0);
            EXPECT_EQ(0, Leave(page));
            ExpectDrawnDisabled(page, 1047);
            ExpectDrawnDisabled(page, 1053);
            EXPECT_TRUE(ui::SavePicture(sheet, "finishing-page-without-staple-fold-lists"));
            Ok(sheet);
            closed = !IsWindow(sheet) || !PropSheet_GetCurrentPageHwnd(sheet);
        },
        &out);
    EXPECT_TRUE(closed);
    EXPECT_EQ(IDOK, rc);
}

// The constraint-check tests' rules: stapled output cannot go to the centre tray, so picking it
// is refused and the combo shows the tray before.
class FinishingPageRules : public PagesBase {
protected:
    void SetUp() override
    {
        PagesBase::SetUp();
        UseDriver(W(TEST_RULES_DRIVER_DIR));
    }
};

TEST_F(FinishingPageRules, RefusedTrayPutsThePreviousBack)
{
    int warnings = 0;
    ui::OnMessageBox([&](const std::string &, const std::string &, UINT) {
        warnings++;
        return IDOK;
    });
    std::vector<BYTE> in = Defaults(), out;
    OemOf(in).bStaple = 1;
    OemOf(in).nStapleMode = 3;
    OemOf(in).nOutBin = 259;
    Run(
        kFinishingMarker,
        [&](HWND, HWND page) {
            EXPECT_EQ(259, Shown(page, 1179));
            Pick(page, 1179, 257);
            EXPECT_EQ(1, warnings);
            EXPECT_EQ(259, Oem(page).nOutBin);
            EXPECT_EQ(259, Shown(page, 1179));
        },
        &out, &in);
}

// ---- Cover Page

class CoverPage : public PagesBase {
protected:
    void SetUp() override
    {
        PagesBase::SetUp();
        UseDriver(ui::DriverDir());
    }
};

// Covers printed by the printer offer its two modes only; a stored driver mode selects nothing. The
// sample's driver prints the OHP sheets: their check box is greyed.
TEST_F(CoverPage, PrinterCoversOfferTheirModes)
{
    std::vector<BYTE> in = Defaults(), out;
    OemOf(in).nFrontCoverMode = 2;
    Run(
        kCoverMarker,
        [&](HWND sheet, HWND page) {
            EXPECT_EQ((std::vector<INT32>{4, 5}), Values(page, 1305));
            EXPECT_EQ((std::vector<INT32>{4, 5}), Values(page, 1314));
            EXPECT_EQ(-1, Shown(page, 1305));
            EXPECT_EQ(2, Oem(page).nFrontCoverMode) << "nothing stored until the user picks";
            EXPECT_FALSE(Checked(page, 1148));
            EXPECT_FALSE(Enabled(page, 1305));
            EXPECT_TRUE(Visible(page, 1320)) << "the sample offers the OHP mode";
            EXPECT_FALSE(Enabled(page, 1214)) << "the sample's driver prints the OHP sheets";
            EXPECT_TRUE(Enabled(page, 1148));
            ExpectDrawnDisabled(page, 1305);
            EXPECT_TRUE(ui::SavePicture(sheet, "cover-page-off"));
        },
        &out, &in);
}

// The variant whose driver prints the covers, with OHP interleaving without its mode choice.
class CoverPageDriverCovers : public PagesBase {
protected:
    void SetUp() override
    {
        PagesBase::SetUp();
        UseDriver(W(TEST_COVER_DRIVER_DIR));
    }
};

// Booklet printing: the front cover copies its tray to the back cover and greys the back tray;
// another front tray copies again; OK keeps both.
TEST_F(CoverPageDriverCovers, BookletBackTrayFollowsTheFront)
{
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDYES; });
    std::vector<BYTE> in = Defaults(), out;
    OemOf(in).nDuplex = 3;
    OemOf(in).bBackCover = 1;
    OemOf(in).CoverMFP.bPIFCover = 1;
    OemOf(in).CoverMFP.bUsePerPageSet = 1;
    LONG rc = Run(
        kCoverMarker,
        [&](HWND sheet, HWND page) {
            EXPECT_EQ((std::vector<INT32>{1, 2, 3}), Values(page, 1305));
            std::vector<INT32> trays = Values(page, 1311);
            ASSERT_GE(trays.size(), 3u);
            EXPECT_TRUE(Enabled(page, 1316));
            ui::Click(page, 1148);
            EXPECT_EQ(Oem(page).nFrontCoverTray, Oem(page).nBackCoverTray);
            EXPECT_EQ(Oem(page).nFrontCoverTray, Shown(page, 1316));
            EXPECT_FALSE(Enabled(page, 1316));
            EXPECT_TRUE(Enabled(page, 1314));
            Pick(page, 1311, trays[2]);
            EXPECT_EQ(trays[2], Oem(page).nBackCoverTray);
            EXPECT_EQ(trays[2], Shown(page, 1316));
            Pick(page, 1305, 2);
            EXPECT_TRUE(Enabled(page, 1325)) << "inserter front cover on";
            EXPECT_TRUE(Enabled(page, 1222)) << "per-page list on";
            EXPECT_TRUE(ui::SavePicture(sheet, "cover-page-booklet-covers-inserter-per-page"));
            Ok(sheet);
        },
        &out, &in);
    EXPECT_EQ(IDOK, rc);
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    EXPECT_EQ(1, dm->oem.bFrontCover);
    EXPECT_EQ(2, dm->oem.nFrontCoverMode);
    EXPECT_EQ(dm->oem.nFrontCoverTray, dm->oem.nBackCoverTray);
}

// Without the OHP mode choice the tray label and combo take its place; the driver prints the
// interleaved sheets, so the check box is greyed while the tray follows the stored choice.
TEST_F(CoverPageDriverCovers, OhpTrayTakesTheModePlace)
{
    std::vector<BYTE> in = Defaults(), out;
    OemOf(in).bOHP = 1;
    Run(
        kCoverMarker,
        [&](HWND, HWND page) {
            EXPECT_FALSE(Visible(page, 1320));
            // The block moved up by the mode combo's distance to its mark; the label sits where the
            // combo was.
            EXPECT_LE(abs(Top(page, 1321) - Top(page, 1320)), 4) << Top(page, 1321) << " " << Top(page, 1320);
            EXPECT_GT(Top(page, 1322), Top(page, 1321));
            EXPECT_TRUE(Checked(page, 1214));
            EXPECT_FALSE(Enabled(page, 1214));
            EXPECT_TRUE(Enabled(page, 1322));
        },
        &out, &in);
}

// A list renamed while the sheet is open shows its name in the per-page combo.
TEST_F(CoverPageDriverCovers, RenamedPerPageListShows)
{
    std::vector<BYTE> out;
    Run(
        kCoverMarker,
        [&](HWND sheet, HWND page) {
            SheetWorkArea *work = GetSheetWorkArea(Context(page));
            ASSERT_TRUE(work && work->pInterSheetLists[1]);
            lstrcpynW(work->pInterSheetLists[1]->InterSheetListName, L"見積書", INTER_SHEET_NAME_CHARS);
            OpenTab(sheet, kFinishingMarker);
            page = OpenTab(sheet, kCoverMarker);
            WCHAR text[64] = {};
            SendDlgItemMessageW(page, 1222, CB_GETLBTEXT, 1, (LPARAM)text);
            EXPECT_EQ("見積書", U8(text));
        },
        &out);
}

// The edit button opens Per Page Setting over the page; Cancel there changes nothing.
TEST_F(CoverPageDriverCovers, EditButtonOpensPerPageSetting)
{
    int opened = 0;
    ui::OnDialog(137, [&](HWND dialog) {
        opened++;
        ui::Click(dialog, IDCANCEL);
    });
    std::vector<BYTE> in = Defaults(), out;
    OemOf(in).CoverMFP.bUsePerPageSet = 1;
    Run(
        kCoverMarker,
        [&](HWND, HWND page) {
            EXPECT_TRUE(Enabled(page, 1215));
            g_changed = 0;
            ui::Click(page, 1215);
            EXPECT_EQ(1, opened);
            EXPECT_EQ(0, g_changed);
            EXPECT_EQ(1, Shown(page, 1222));
        },
        &out, &in);
}

// The page procedure exported for the pages no sheet hosts, under each of its names and ordinals.
TEST(StubPages, EveryNameAndOrdinalAnswersZero)
{
    HMODULE library = ui::LoadModule(WP(ui::DriverDir() + u"\\TQDRLAVU.DLL"));
    ASSERT_TRUE(library);
    const struct {
        const char *name;
        WORD ordinal;
    } stubs[] = {{"Prc_DocCoverPageProc", 4},      {"Prc_DocCoverPageProc_T3", 125}, {"Prc_DocFaxProc", 25},
                 {"Prc_DocFinishingProc_T1", 121}, {"Prc_DocQualityMonoProc", 123},  {"Prc_DocQualityPrnMonoProc", 124}};
    for (const auto &s : stubs) {
        DLGPROC byName = (DLGPROC)(void (*)(void))GetProcAddress(library, s.name);
        DLGPROC byOrdinal = (DLGPROC)(void (*)(void))GetProcAddress(library, MAKEINTRESOURCEA(s.ordinal));
        ASSERT_TRUE(byName) << s.name;
        EXPECT_EQ(byName, byOrdinal) << s.name;
        EXPECT_EQ(0, byName(NULL, WM_INITDIALOG, 0, 0)) << s.name;
    }
}

}  // namespace
