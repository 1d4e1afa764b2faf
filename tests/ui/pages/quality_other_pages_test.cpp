// The Quality and Other pages and the Version dialog under Wine as an application opens them:
// TQDRLAVC's DrvDocumentProperties with DM_PROMPT over a printer of the tests' spooler, the sheet
// from the tests' common property sheet and the page procedures of TQDRLAVU. The sample model
// (two colours, e-mail notification and rectangle output) with a colour and a monochrome driver;
// a variant with one resolution and no e-mail notification; a variant whose constraint data
// refuses the 1-bit resolution with toner save on. Pictured.
#include <stdlib.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include <winddiui.h>
#include "devmode.h"
#include "option_list.h"
#include "page_context.h"

namespace {

using ui::W;
using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

const WCHAR kPrinter[] = L"Quality Printer";
const int kQualityMark = 1833;   // a control only the Quality page has
const int kOtherMark = 2263;     // and one of the Other page

WNDPROC g_sheetProc;
int g_changed;
LRESULT CALLBACK CountChanged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_CHANGED)
        g_changed++;
    return CallWindowProcW(g_sheetProc, hwnd, message, wParam, lParam);
}

// The Version dialog's end code, caught from the library's EndDialog.
typedef BOOL(WINAPI *EndDialogFn)(HWND, INT_PTR);
EndDialogFn g_endDialog;
INT_PTR g_endCode;
BOOL WINAPI CatchEndDialog(HWND dialog, INT_PTR code)
{
    g_endCode = code;
    return g_endDialog(dialog, code);
}

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
OEMDEV &Oem(HWND page) { return *GetOEMDevPtr(Context(page)); }
SheetWorkArea &Work(HWND page) { return *GetSheetWorkArea(Context(page)); }

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

INT32 ItemValue(HWND page, int id, int index, bool list)
{
    LRESULT data = SendDlgItemMessageW(page, id, list ? LB_GETITEMDATA : CB_GETITEMDATA, (WPARAM)index, 0);
    return data && data != CB_ERR ? OptionEntryId((const OptionEntry *)data) : -1;
}

int ItemIndex(HWND page, int id, INT32 value, bool list = false)
{
    int n = (int)SendDlgItemMessageW(page, id, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++)
        if (ItemValue(page, id, i, list) == value)
            return i;
    return -1;
}

// What a user's pick does: the selection, then the list's notification.
void Pick(HWND page, int id, INT32 value, bool list = false)
{
    int index = ItemIndex(page, id, value, list);
    ASSERT_GE(index, 0) << id << " has no item " << value;
    HWND control = GetDlgItem(page, id);
    SendMessageW(control, list ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, list ? LBN_SELCHANGE : CBN_SELENDOK), (LPARAM)control);
}

INT32 Shown(HWND page, int id, bool list = false)
{
    LRESULT sel = SendDlgItemMessageW(page, id, list ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    return sel < 0 ? -1 : ItemValue(page, id, (int)sel, list);
}

// The page's answer to leaving it: what the sheet reads after PSN_KILLACTIVE.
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

RECT ItemRect(HWND page, int id)
{
    RECT r = {};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(NULL, page, (POINT *)&r, 2);
    return r;
}

// The width a check box needs to show its text whole: the box, the gap after it and the text in
// the control's font.
int CheckBoxTextRoom(HWND page, int id)
{
    return GetSystemMetrics(SM_CXMENUCHECK) + 4 + ui::TextWidth(GetDlgItem(page, id));
}

class QualityOtherPages : public ui::Fixture {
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
    void UseDriver(const std::u16string &dir, LPCWSTR driverName = L"Quality Test Driver")
    {
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = driverName;
        setup.driverDir = dir;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        HMODULE driver = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
    }
    // The sheet opened as an application opens it, the script run on the tab holding `marker`;
    // the sheet is cancelled afterwards unless the script closed it.
    LONG Run(int marker, std::function<void(HWND sheet, HWND page)> script, std::vector<BYTE> *out = nullptr)
    {
        std::vector<BYTE> local;
        if (!out)
            out = &local;
        out->assign(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            HWND page = OpenTab(sheet, marker);
            g_changed = 0;
            g_sheetProc = (WNDPROC)SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)CountChanged);
            if (page)
                script(sheet, page);
            SetWindowLongPtrW(sheet, GWLP_WNDPROC, (LONG_PTR)g_sheetProc);
            if (IsWindow(sheet) && PropSheet_GetCurrentPageHwnd(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        return props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out->data(), NULL, DM_PROMPT | DM_OUT_BUFFER);
    }

    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

// ---- Quality page

// On the two-colour model the colour mode is a list; the pair of colours is chosen only in
// two-colour mode. The choices come back with OK; the preview toggle names the quality view.
TEST_F(QualityOtherPages, TwoColourModelWithAColourDriver)
{
    UseDriver(ui::DriverDir());
    std::vector<BYTE> out;
    std::string toggle;
    LONG rc = Run(
        kQualityMark,
        [&](HWND sheet, HWND page) {
            for (int id : {1832, 1833, 1834, 1835})
                EXPECT_TRUE(Visible(page, id)) << id;
            // The colour or grayscale group and its mark 2220 are another model's.
            for (int id : {1292, 1060, 1061, 2220, 1310, 2347, 2348})
                EXPECT_FALSE(Visible(page, id)) << id;
            EXPECT_EQ(9, (int)SendDlgItemMessageW(page, 1028, LB_GETCOUNT, 0, 0));
            EXPECT_EQ(2, (int)SendDlgItemMessageW(page, 1013, CB_GETCOUNT, 0, 0));
            EXPECT_TRUE(Enabled(page, 1013));
            EXPECT_EQ(Oem(page).nColorMatch, Shown(page, 1028, true));
            EXPECT_EQ(Oem(page).byResolution, Shown(page, 1013));
            WCHAR text[64] = {};
            SendDlgItemMessageW(page, 1013, CB_GETLBTEXT, 0, (LPARAM)text);
            EXPECT_EQ("600 dpi (高画質)", ui::U8(text)) << "the resolution's own name";

            Pick(page, 1833, 2);
            EXPECT_EQ(2, Oem(page).nColorMode);
            EXPECT_TRUE(Enabled(page, 1835));
            EXPECT_TRUE(Enabled(page, 1834));
            Pick(page, 1835, 3);
            Pick(page, 1028, 3, true);
            Pick(page, 1300, 4);
            ui::Click(page, 1009);
            EXPECT_GT(g_changed, 0);
            EXPECT_TRUE(ui::SavePicture(sheet, "quality-page-two-color"));
            // The information balloons shown are whole: the yellow of the body (19 pixels wide)
            // and of the pointer below it (19 rows in all) inside the mark's control.
            int balloons = 0;
            for (int id : {1117, 1119, 1167, 1297, 2213, 2257, 2259, 2280}) {
                HWND mark = GetDlgItem(page, id);
                RECT r;
                GetClientRect(mark, &r);
                if (!IsWindowVisible(mark) || IsRectEmpty(&r))
                    continue;
                RECT yellow = ui::ClientPixels(mark).Bounds(RGB(255, 255, 0));
                EXPECT_GE(yellow.right - yellow.left, 19) << id;
                EXPECT_GE(yellow.bottom - yellow.top, 19) << id;
                balloons++;
            }
            EXPECT_GT(balloons, 0) << "no balloon shown";

            Pick(page, 1833, 1);
            EXPECT_FALSE(Enabled(page, 1835)) << "grayscale";
            EXPECT_FALSE(Visible(page, 2220)) << "no lone mark while the pair is off";
            ui::Click(page, 1130);
            toggle = ui::ItemText(page, 1130);
            ui::Click(page, 1130);
            Pick(page, 1833, 2);
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            ui::Pump();
        },
        &out);
    EXPECT_EQ(IDOK, rc);
    EXPECT_EQ("画質表示", toggle) << "the toggle goes back to the quality view";
    const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
    EXPECT_EQ(2, dm->oem.nColorMode);
    EXPECT_EQ(3, dm->oem.nSelectTwoColors);
    EXPECT_EQ(3, dm->oem.nColorMatch);
    EXPECT_EQ(4, dm->oem.nCompressMode);
    EXPECT_EQ(1, dm->oem.bTonerSave);
}

// The preview's two-colour indicator shows black and the chosen second colour as soon as a pair
// is chosen: in the Quality page's quality view, and in the paper view of the other pages.
TEST_F(QualityOtherPages, TwoColourIndicatorShowsTheChosenPair)
{
    UseDriver(ui::DriverDir());
    static const struct {
        const char *name;
        COLORREF colour;
    } kPairs[] = {{"黒と赤", RGB(255, 0, 0)},       {"黒と緑", RGB(0, 255, 0)},        {"黒と青", RGB(0, 0, 255)},
                  {"黒とシアン", RGB(0, 255, 255)}, {"黒とマゼンタ", RGB(255, 0, 255)}, {"黒とイエロー", RGB(255, 255, 0)}};
    // The indicator stands at the preview's left, before the picture or the sheet: there, the box
    // of the second colour (12 x 15 pixels inside its outline) and no box of another.
    auto expectShown = [&](HWND preview, int chosen, bool redraw, const char *where) {
        ui::Pixels p = ui::ClientPixels(preview, redraw);
        RECT left = {0, 0, 48, p.height};
        for (int k = 0; k < 6; k++) {
            int n = p.Count(kPairs[k].colour, &left);
            if (k == chosen)
                EXPECT_GE(n, 12 * 15 - 10) << where << ": " << kPairs[chosen].name << " shows too little of its colour";
            else
                EXPECT_LT(n, 12 * 15 / 4) << where << ": " << kPairs[chosen].name << " shows " << kPairs[k].name;
        }
    };
    Run(kQualityMark, [&](HWND sheet, HWND page) {
        Pick(page, 1833, 2);
        for (int k = 0; k < 6; k++) {
            Pick(page, 1835, k);
            ui::Pump();
            EXPECT_EQ(kPairs[k].name, ui::ItemText(page, 1835));
            EXPECT_EQ(k, Oem(page).nSelectTwoColors);
            // As the page's own repaint left it: choosing a pair repaints the preview.
            expectShown(GetDlgItem(page, 1236), k, false, "quality view");
            if (k == 3) {
                EXPECT_TRUE(ui::SavePicture(sheet, "quality-page-two-color-cyan"));
            }
        }
        HWND basics = OpenTab(sheet, 1000);
        ASSERT_NE(basics, nullptr);
        expectShown(GetDlgItem(basics, 1235), 5, true, "paper view");
        EXPECT_TRUE(ui::SavePicture(sheet, "basics-page-two-color-yellow"));
    });
}

// A driver named "... Mono" cannot change the colour mode: its controls are disabled, the
// two-colour mark hidden.
TEST_F(QualityOtherPages, MonoDriverKeepsTheColourModeFixed)
{
    UseDriver(ui::DriverDir(), L"Quality Test Driver Mono");
    Run(kQualityMark, [&](HWND sheet, HWND page) {
        for (int id : {1832, 1833, 1834, 1835, 2280, 1060, 1061, 1292})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_FALSE(Visible(page, 2220));
        EXPECT_TRUE(Enabled(page, 1028)) << "colour matching stays";
        EXPECT_TRUE(ui::SavePicture(sheet, "quality-page-mono-driver"));
    });
}

// The buttons open their dialogs: details by the matching choice (none for Color_Photo, the ICM
// dialog for Color_ICM), colour adjustment and font setting; a cancelled dialog changes nothing.
TEST_F(QualityOtherPages, ButtonsOpenTheirDialogs)
{
    UseDriver(ui::DriverDir());
    std::vector<int> opened;
    for (int id : {129, 146, 121})
        ui::OnDialog(id, [&opened, id](HWND dialog) {
            opened.push_back(id);
            ui::Click(dialog, IDCANCEL);
        });
    Run(kQualityMark, [&](HWND, HWND page) {
        Pick(page, 1028, 2, true);
        ui::Click(page, 1007);
        ui::Pump();
        EXPECT_TRUE(opened.empty()) << "Color_Photo has no details";
        Pick(page, 1028, 7, true);
        g_changed = 0;
        for (int button : {1007, 1295, 1301}) {
            ui::Click(page, button);
            ui::Pump();
        }
        EXPECT_EQ(0, g_changed) << "cancelled";
    });
    EXPECT_EQ((std::vector<int>{129, 146, 121}), opened);
}

// Default puts back the colour profiles the colour dialogs set without marking a change; a
// different page choice is marked.
TEST_F(QualityOtherPages, DefaultOfProfilesAloneIsNoChange)
{
    UseDriver(ui::DriverDir());
    Run(kQualityMark, [&](HWND, HWND page) {
        memset(&Oem(page).CharRGBSc, 0x41, sizeof Oem(page).CharRGBSc);
        Oem(page).nSimCMYKGray = 2;
        g_changed = 0;
        ui::Click(page, 1032);
        ui::Pump();
        EXPECT_EQ(0, g_changed);
        EXPECT_EQ(0, Oem(page).nSimCMYKGray);
        EXPECT_NE(0x41, ((const BYTE *)&Oem(page).CharRGBSc)[0]);

        const INT32 compression = Oem(page).nCompressMode;   // the default now
        Pick(page, 1300, compression == 3 ? 4 : 3);
        g_changed = 0;
        ui::Click(page, 1032);
        ui::Pump();
        EXPECT_EQ(1, g_changed);
        EXPECT_EQ(compression, Shown(page, 1300));
    });
}

// A model with one resolution: nothing to choose, the list and its label disabled.
TEST_F(QualityOtherPages, OneResolutionIsNotOffered)
{
    UseDriver(W(TEST_QUALITY_ONE_DIR));
    Run(kQualityMark, [&](HWND, HWND page) {
        EXPECT_EQ(1, (int)SendDlgItemMessageW(page, 1013, CB_GETCOUNT, 0, 0));
        EXPECT_FALSE(Enabled(page, 1013));
        EXPECT_FALSE(Enabled(page, 1165));
    });
}

// A refused resolution puts back the resolution and its numbers.
TEST_F(QualityOtherPages, RefusedResolutionRestoresItsNumbers)
{
    UseDriver(W(TEST_QUALITY_RULES_DIR));
    int refusals = 0;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT) {
        refusals++;
        EXPECT_EQ("設定の競合", caption);
        EXPECT_NE(std::string::npos, text.find("出力用紙に A3 は選べません。")) << "the rule's message: " << text;
        return IDOK;
    });
    Run(kQualityMark, [&](HWND, HWND page) {
        OEMDEV &oem = Oem(page);
        if (!Checked(page, 1009))
            ui::Click(page, 1009);
        oem.nResoH = 601;
        oem.nResoV = 602;
        oem.nResoHV = 603;
        oem.nResoBit = 4;
        const BYTE before = oem.byResolution;
        const INT32 refused = ItemValue(page, 1013, 1, false);
        ASSERT_NE(before, refused);
        g_changed = 0;
        Pick(page, 1013, refused);
        EXPECT_EQ(before, oem.byResolution);
        EXPECT_EQ(601, oem.nResoH);
        EXPECT_EQ(602, oem.nResoV);
        EXPECT_EQ(603, oem.nResoHV);
        EXPECT_EQ(4, oem.nResoBit);
        EXPECT_EQ(before, Shown(page, 1013));
        EXPECT_EQ(0, g_changed);
    });
    EXPECT_EQ(1, refusals);
}

// ---- Other page

// The typed address is held to 128 bytes at once (127 when the 128th byte begins a double-byte
// character), which changes the sheet; a short one changes nothing until the page is left.
TEST_F(QualityOtherPages, TypedAddressHeldTo128Bytes)
{
    UseDriver(ui::DriverDir());
    Run(kOtherMark, [&](HWND sheet, HWND page) {
        ui::Click(page, 1218);
        EXPECT_TRUE(Enabled(page, 1880));
        const struct {
            std::string typed;
            size_t kept;
            int changes;
        } cases[] = {
            {std::string(130, 'a'), 128, 1},
            {std::string(127, 'b') + "\x93\xfa" "c", 127, 1},
            {std::string(40, 'c'), 40, 0},
        };
        for (const auto &c : cases) {
            g_changed = 0;
            SetDlgItemTextA(page, 1880, c.typed.c_str());
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1880, EN_UPDATE), (LPARAM)GetDlgItem(page, 1880));
            char back[300] = {};
            GetDlgItemTextA(page, 1880, back, sizeof back);
            EXPECT_EQ(c.kept, strlen(back)) << c.typed.size();
            EXPECT_EQ(c.changes, g_changed) << c.typed.size();
        }
        SetDlgItemTextA(page, 1880, "someone@example.com");
        EXPECT_EQ(0, Leave(page));
        EXPECT_STREQ("someone@example.com", Oem(page).szEmailAddress);
        EXPECT_TRUE(ui::SavePicture(sheet, "other-page-email"));
    });
}

// Leaving with notification on needs an address, and a given address must be one.
TEST_F(QualityOtherPages, LeavingChecksTheAddress)
{
    UseDriver(ui::DriverDir());
    std::vector<std::string> texts;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT type) {
        EXPECT_TRUE(type & MB_ICONWARNING);
        texts.push_back(text);
        return IDOK;
    });
    Run(kOtherMark, [&](HWND, HWND page) {
        if (!Checked(page, 1218))
            ui::Click(page, 1218);
        SetDlgItemTextA(page, 1880, "");
        EXPECT_EQ(1, Leave(page));
        EXPECT_EQ(GetDlgItem(page, 1880), GetFocus());
        SetDlgItemTextA(page, 1880, "no-at-sign");
        EXPECT_EQ(1, Leave(page));
        ui::Click(page, 1218);
        EXPECT_FALSE(Enabled(page, 1880)) << "notification off";
        EXPECT_EQ(1, Leave(page)) << "a given address is checked also with notification off";
        SetDlgItemTextA(page, 1880, "");
        EXPECT_EQ(0, Leave(page));
    });
    ASSERT_EQ(3u, texts.size());
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(texts[1], texts[2]);
}

// The job-control switches show their values but stay disabled; Default in a program other
// than the file explorer keeps the Excel value.
TEST_F(QualityOtherPages, JobControlSwitchesShownNotChanged)
{
    UseDriver(ui::DriverDir());
    Run(kOtherMark, [&](HWND sheet, HWND page) {
        Work(page).nExcelJobCtrl = 1;
        Oem(page).bPPTRmvWhiteBkg = 1;
        ui::Notify(page, 0, PSN_SETACTIVE);
        ui::Pump();
        EXPECT_TRUE(Checked(page, 2263));
        EXPECT_TRUE(Checked(page, 2261));
        EXPECT_FALSE(Enabled(page, 2263));
        EXPECT_FALSE(Enabled(page, 2261));
        ui::Click(page, 1032);
        ui::Pump();
        EXPECT_EQ(1, Work(page).nExcelJobCtrl);
        EXPECT_TRUE(Checked(page, 2263));
        EXPECT_EQ(0, Oem(page).bPPTRmvWhiteBkg) << "the PowerPoint switch from the defaults";
        EXPECT_FALSE(Checked(page, 2261));
        EXPECT_FALSE(Enabled(page, 2263));
        (void)sheet;
    });
}

// Without e-mail notification the rectangle-output row takes the e-mail row's place: the switch
// keeps its width, so its text stays whole. (Its mark beside it: the sheet's marks tests.)
TEST_F(QualityOtherPages, RectOutputTakesTheEmailRow)
{
    UseDriver(ui::DriverDir());
    RECT emailRow = {}, sampleSwitch = {};
    Run(kOtherMark, [&](HWND, HWND page) {
        emailRow = ItemRect(page, 1218);
        sampleSwitch = ItemRect(page, 2527);
    });
    ClosePrinter(printer_);
    printer_ = NULL;
    UseDriver(W(TEST_QUALITY_ONE_DIR));
    Run(kOtherMark, [&](HWND sheet, HWND page) {
        for (int id : {1218, 1880, 2501})
            EXPECT_FALSE(Visible(page, id)) << id;
        EXPECT_TRUE(Visible(page, 2527));
        RECT r = ItemRect(page, 2527);
        EXPECT_EQ(emailRow.left, r.left);
        EXPECT_EQ(emailRow.top, r.top);
        EXPECT_EQ(sampleSwitch.right - sampleSwitch.left, r.right - r.left) << "the switch narrowed";
        EXPECT_LE(CheckBoxTextRoom(page, 2527), r.right - r.left) << "the switch's text cut";
        ui::Click(page, 2527);
        EXPECT_EQ(1, Oem(page).bRectOutMode);
        EXPECT_EQ(1, g_changed);
        EXPECT_TRUE(ui::SavePicture(sheet, "other-page-rect-out-only"));
    });
}

// The Version dialog from the Other page: Close ends it with 1, Escape with 2.
TEST_F(QualityOtherPages, VersionDialogCloseAndEscape)
{
    UseDriver(ui::DriverDir());
    HMODULE lib = NULL;
    std::string name, components;
    std::vector<INT_PTR> codes;
    int step = 0;
    ui::OnDialog(186, [&](HWND dialog) {
        if (step++ == 0) {
            name = ui::ItemText(dialog, 1225);
            components = ui::ItemText(dialog, 2227);
            EXPECT_TRUE(ui::SavePicture(dialog, "version-dialog"));
            ui::Click(dialog, 2265);
        } else {
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Run(kOtherMark, [&](HWND, HWND page) {
        lib = GetModuleHandleW(WP(ui::DriverDir() + u"\\TQDRLAVU.DLL"));
        ASSERT_TRUE(lib);
        g_endDialog = (EndDialogFn)ui::RedirectImport(lib, "EndDialog", (void *)CatchEndDialog);
        ASSERT_TRUE(g_endDialog);
        for (int i = 0; i < 2; i++) {
            g_endCode = 0;
            ui::Click(page, 1865);
            ui::Pump();
            codes.push_back(g_endCode);
        }
    });
    if (lib && g_endDialog)
        ui::RedirectImport(lib, "EndDialog", (void *)g_endDialog);
    EXPECT_EQ((std::vector<INT_PTR>{1, 2}), codes);
    EXPECT_EQ("Quality Test Driver", name);
    EXPECT_NE(std::string::npos, components.find("2.03.41")) << components;
    EXPECT_NE(std::string::npos, components.find("1.0.0")) << components;
}

// The exported Version page, which no sheet of the driver adds, on its own: its component lines
// carry the values with the page's empty labels; the texts are centred.
TEST_F(QualityOtherPages, VersionPageShowsTheComponents)
{
    HMODULE lib = ui::LoadModule(L"TQDRLAVU.DLL");
    HMODULE templates = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_TRUE(lib && templates);
    DLGPROC proc = (DLGPROC)(void (*)(void))GetProcAddress(lib, "Prc_DocVersionProc");
    ASSERT_TRUE(proc);
    // A page template: a child of a window standing in for the sheet.
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 640, NULL, NULL,
                                 NULL, NULL);
    ASSERT_TRUE(frame);
    HWND page = ui::OpenDialog(templates, 106, proc, 0, frame);
    if (!page)
        DestroyWindow(frame);
    ASSERT_TRUE(page);
    ui::Pump();
    std::string components = ui::ItemText(page, 2227);
    EXPECT_EQ(0u, components.find("\t: 2.03.41\r\n\t: 1.0.0\r\n\t: ")) << components;
    RECT client, line = ItemRect(page, 1170);
    GetClientRect(page, &client);
    EXPECT_LE(abs((line.left + line.right) - (client.left + client.right)), 2);
    EXPECT_TRUE(ui::SavePicture(page, "version-page"));
    DestroyWindow(frame);
}

}  // namespace
