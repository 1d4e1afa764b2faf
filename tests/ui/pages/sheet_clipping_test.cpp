// Printing preferences as a user reaches them (TQDRLAVC's DrvDocumentProperties over a printer of
// the sample description with perfect binding and server authentication, with its Japanese
// texts): every page and every setting dialog its buttons open is measured by the text-clipping
// report, and no control's text and no item of a combo or list box may be cut. The pages and
// dialogs that write a report of their own write it through their help with the report's keys
// held; every window is also measured control by control with the report's routine. Every picture
// the driver draws from its image library while a window paints must be drawn whole and inside its
// control, no list box or list view may show a part of a row, and no list view's column title or
// cell text may be cut. Pictured. The dialogs reached from the Overlay
// and Finishing pages bring their OK's value back in the DEVMODE the sheet returns. Rows hidden
// for good leave no blank band in the picture of their window. A rule's mark on the Overlay, Cover,
// Basics, Layout and Other pages stands on the row of the setting the rule names, also where that
// row rose into a hidden row's place; the Layout page's own binding marks stand beside the setting
// their line speaks of.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include <winddiui.h>
#include "harness/picture_watch.h"
#include "clip_test.h"
#include "device_option_defs.h"
#include "devmode.h"
#include "form_header.h"
#include "form_list.h"
#include "option_list.h"
#include "page_context.h"
#include "pdd_reader.h"
#include "printer_user_key.h"
#include "private_devmode.h"
#include "ui_utils.h"

namespace {

using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef BOOL(WINAPI *PrinterPropertiesFn)(HWND, HANDLE);
typedef BOOL(WINAPI *PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);

const WCHAR kPrinter[] = L"Clipping Printer";
enum Tab { kBasics, kLayout, kFinishing, kCover, kOverlay, kQuality, kOther };

// What the report said of one window: how many texts it measured and the lines of those cut;
// how many pictures were drawn.
struct Findings {
    int measured = 0;
    int pictures = 0;
    std::vector<std::string> cut;
};

Findings Read(const std::vector<std::string> &lines, size_t from)
{
    Findings f;
    for (size_t i = from; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (line.rfind("Ok     ", 0) == 0) {
            f.measured++;
        } else if (line.rfind("Check!!", 0) == 0) {
            f.measured++;
            f.cut.push_back(line);
        }
    }
    return f;
}

std::string ClassOf(HWND control)
{
    WCHAR name[64] = {};
    GetClassNameW(control, name, 64);
    return ui::U8(name);
}

// The report's row for a control as a user sees it: buttons, check boxes, radio buttons and
// group boxes by their style, one-line texts, and the items of combo and list boxes (owner-drawn
// ones keep room for their mark: 20 pixels, a picture's width plus 4 for the picture combos).
// Controls without a text of ours (edits, pictures, owner-drawn buttons) have no row.
bool RowOf(HWND control, ClipTestRow *row)
{
    std::string cls = ClassOf(control);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    *row = {GetDlgCtrlID(control), 0};
    if (!lstrcmpiW(WP(ui::W(cls)), L"Button")) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON: row->nKind = CLIP_PUSH_BUTTON; return true;
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
            row->nKind = CLIP_CHECK_BOX;
            return true;
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: row->nKind = CLIP_RADIO_BUTTON; return true;
        case BS_GROUPBOX: row->nKind = CLIP_MARKED_CONTROL; return true;
        default: return false;
        }
    }
    if (!lstrcmpiW(WP(ui::W(cls)), L"Static")) {
        int type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
            type != SS_SIMPLE)
            return false;
        row->nKind = CLIP_STATIC;
        return GetWindowTextLengthW(control) > 0;
    }
    bool combo = !lstrcmpiW(WP(ui::W(cls)), L"ComboBox"), list = !lstrcmpiW(WP(ui::W(cls)), L"ListBox");
    if (!combo && !list)
        return false;
    row->nKind = combo ? CLIP_COMBO_ITEM : CLIP_LIST_ITEM;
    row->pszItems = combo ? L"Combo" : L"List";
    bool ownerDrawn = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                            : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    int itemHeight = (int)SendMessageW(control, combo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT, 0, 0);
    row->nAddMargin = !ownerDrawn ? 0 : itemHeight >= 24 ? itemHeight + 4 : 20;
    return true;
}

// A list box of fixed rows shows whole rows: its client height is a multiple of the row height.
bool WholeRows(HWND control, std::string *why)
{
    LONG style = GetWindowLongW(control, GWL_STYLE);
    if (style & LBS_OWNERDRAWVARIABLE)
        return true;
    RECT client;
    GetClientRect(control, &client);
    int row = (int)SendMessageW(control, LB_GETITEMHEIGHT, 0, 0);
    if (row <= 0 || client.bottom % row == 0)
        return true;
    *why = "Check!! list " + std::to_string(GetDlgCtrlID(control)) + " shows " + std::to_string(client.bottom / row) +
           " rows and a part of one (" + std::to_string(client.bottom) + " pixels, rows of " + std::to_string(row) + ")";
    return false;
}

// A text of several lines: the lines its words wrap to must fit the control's height.
bool WrapsWithin(HWND control, std::string *why)
{
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(control, WM_GETFONT, 0, 0));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    WCHAR text[1024] = {};
    GetWindowTextW(control, text, 1024);
    RECT need = {0, 0, client.right, 0};
    DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (need.bottom <= client.bottom && need.right <= client.right)
        return true;
    *why = "Check!! \"" + ui::U8(text) + "\" needs " + std::to_string(need.right) + "x" + std::to_string(need.bottom) +
           ", has " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
    return false;
}

void Choose(HWND dlg, int id, int index, WORD code = CBN_SELENDOK)
{
    SendDlgItemMessageW(dlg, id, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dlg, id));
}

// A dialog opened from a button of another dialog.
struct Nested {
    int button;
    DWORD dialog;
    bool ownReport;
    int close = IDCANCEL;
};

class SheetClipping : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Clipping Test Driver";
        setup.driverDir = dir_;
        setup.port = port_;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        DWORD all = 3;   // every text, in the long form
        ASSERT_EQ((DWORD)ERROR_SUCCESS,
                  SetPrinterDataW(printer_, (LPWSTR)L"ClipTest", REG_DWORD, (BYTE *)&all, sizeof all));
        HMODULE driver = ui::LoadModule(WP(dir_ + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
        // Installed as the spooler installs it: the description's watermarks and settings stored.
        PrinterEventFn event = (PrinterEventFn)(void (*)(void))GetProcAddress(driver, "DrvPrinterEvent");
        ASSERT_TRUE(event);
        ASSERT_TRUE(event((LPWSTR)kPrinter, PRINTER_EVENT_INITIALIZE, 0, 0));
        // Users sign in at an authentication server: every control of the authentication
        // dialog is enabled and its server button opens the server dialog.
        UseDeviceOption("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
        ui::StartDebugCapture();
        ui::WatchPictures();
        ui::TakePictureFaults();
    }
    // The printer's stored device options with one option's value chosen, as its Configure page
    // stores them.
    void UseDeviceOption(LPCSTR option, LPCSTR value)
    {
        PddFile *file = PddOpen(WP(dir_ + u"\\TQDRLAVD.ZPD"));
        ASSERT_TRUE(file);
        g_pDevOptionDefs = BuildDevOptionDefs(file);
        PddClose(file);
        ASSERT_TRUE(g_pDevOptionDefs);
        BYTE priv[PRIVATE_DEVMODE_SIZE] = {};
        DWORD error = 0;
        ASSERT_EQ(0, ReadPrivateDevModeData(printer_, priv, &error)) << error;
        PrivateDevMode *record = (PrivateDevMode *)priv;
        EXPECT_TRUE(SetDevOptionValue(&record->devOption, g_pDevOptionDefs, option, value)) << option;
        EXPECT_EQ(0, WritePrivateDevModeData(printer_, priv));
        FreeDevOptionDefs(g_pDevOptionDefs);
        g_pDevOptionDefs = NULL;
    }
    void TearDown() override
    {
        if (!form_.empty())
            DeleteFileW(WP(form_));
        ui::StopDebugCapture();
        HoldReportKeys(false);
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    static void HoldReportKeys(bool held)
    {
        BYTE keys[256] = {};
        if (held)
            keys[VK_LSHIFT] = keys[VK_LCONTROL] = keys[VK_LMENU] = keys[VK_SHIFT] = keys[VK_CONTROL] = keys[VK_MENU] =
                0x80;
        SetKeyboardState(keys);
    }

    // The sheet opened as an application opens it, the script run on it; its OK returns the settings.
    DRVDEVMODE Run(std::function<void(HWND sheet)> script)
    {
        std::vector<BYTE> out(DRVDEVMODE_SIZE);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            script(sheet);
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            ui::Pump();
        });
        EXPECT_EQ(IDOK, props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL, DM_PROMPT | DM_OUT_BUFFER));
        DRVDEVMODE dm;
        memcpy(&dm, out.data(), sizeof dm);
        return dm;
    }
    static HWND ShowTab(HWND sheet, int tab)
    {
        PropSheet_SetCurSel(sheet, NULL, tab);
        ui::Pump();
        return PropSheet_GetCurrentPageHwnd(sheet);
    }

    // The window's own report, asked for as a user asks for help with the report's keys held
    // (`help` does it); then every visible control of the window and of the dialogs inside it
    // measured by the report's routine. The findings are kept under `name`.
    void Measure(HWND window, const std::string &name, std::function<void()> help = nullptr)
    {
        Findings &total = findings_[name];
        // Every picture of the window drawn anew, and looked at.
        ui::TakePictureFaults();
        ui::TakeDrawnPictures();
        RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ui::Pump();
        for (const std::string &fault : ui::TakePictureFaults())
            total.cut.push_back("Check!! " + fault);
        total.pictures += (int)ui::TakeDrawnPictures().size();
        if (help) {
            size_t from = ui::DebugLines().size();
            HoldReportKeys(true);
            help();
            HoldReportKeys(false);
            Findings own = Read(ui::DebugLines(), from);
            EXPECT_GT(own.measured, 0) << name << ": its own report wrote nothing";
            ownReports_[name] = own.measured;
            total.cut.insert(total.cut.end(), own.cut.begin(), own.cut.end());
        }
        MeasureControls(window, total);
    }
    void MeasureControls(HWND window, Findings &total)
    {
        std::vector<ClipTestRow> rows;
        RECT client;
        GetClientRect(window, &client);
        for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c))
                continue;
            // Nothing shown stands out of the window.
            RECT at, inside;
            GetWindowRect(c, &at);
            MapWindowPoints(NULL, window, (POINT *)&at, 2);
            if (!IsRectEmpty(&at) && (!IntersectRect(&inside, &at, &client) || !EqualRect(&inside, &at)))
                total.cut.push_back("Check!! control " + std::to_string(GetDlgCtrlID(c)) + " (" + ClassOf(c) +
                                    ") stands out of its window");
            if (ClassOf(c) == "#32770") {
                MeasureControls(c, total);
                continue;
            }
            std::string why;
            if (ClassOf(c) == "ListBox" && !WholeRows(c, &why))
                total.cut.push_back(why);
            if (ClassOf(c) == "SysListView32") {
                listViews_++;
                for (const std::string &cut : ui::ListViewCuts(c))
                    total.cut.push_back(cut);
            }
            ClipTestRow row;
            if (!RowOf(c, &row))
                continue;
            RECT r;
            GetClientRect(c, &r);
            TEXTMETRICW metrics = {};
            HDC dc = GetDC(c);
            HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(c, WM_GETFONT, 0, 0));
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(c, dc);
            bool tall = row.nKind == CLIP_STATIC && r.bottom >= 2 * metrics.tmHeight;
            if (tall) {
                total.measured++;
                std::string why;
                if (!WrapsWithin(c, &why))
                    total.cut.push_back(why);
                continue;
            }
            rows.push_back(row);
        }
        // A hint mark stands only beside a hint.
        HWND mark = GetDlgItem(window, 1015), hint = GetDlgItem(window, 1016);
        RECT markAt = {};
        if (mark)
            GetWindowRect(mark, &markAt);
        if (mark && IsWindowVisible(mark) && !IsRectEmpty(&markAt) &&
            (!hint || !IsWindowVisible(hint) || !GetWindowTextLengthW(hint)))
            total.cut.push_back("Check!! a hint mark beside no hint");
        rows.push_back(CLIP_ROW_END);
        size_t from = ui::DebugLines().size();
        HoldReportKeys(true);
        EXPECT_TRUE(WriteClipTestReport(window, printer_, L"Every control", rows.data()));
        HoldReportKeys(false);
        Findings f = Read(ui::DebugLines(), from);
        total.measured += f.measured;
        total.cut.insert(total.cut.end(), f.cut.begin(), f.cut.end());
    }

    // A form file of one A4 form in the temporary folder, registered as the user's form of the
    // printer: the Overlay page lists it.
    void RegisterForm()
    {
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        form_ = std::u16string((const char16_t *)temp) + u"clipping-estimate.zfo";
        OvlFormHeader header = {};
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        lstrcpynW(header.szFormNameW, L"\x898b\x7a4d\x66f8", FORM_NAME_BYTES);   // 見積書
        header.nPaperWidth = 2100;
        header.nPaperLength = 2970;
        HANDLE file = CreateFileW(WP(form_), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(file, &header, sizeof header, &put, NULL);
        CloseHandle(file);
        HKEY key = NULL;
        ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, L"Clipping Test Driver", NULL, TRUE, &key));
        EXPECT_TRUE(OvlRegisterFormFile(key, WP(form_)));
        RegCloseKey(key);
    }

    void OpenNested(HWND owner, const std::vector<Nested> &nested, std::vector<std::string> &opened);

    // Every window measured something, and nothing was cut.
    void ExpectNothingCut()
    {
        for (const auto &[name, f] : findings_) {
            printf("%-16s %4d texts measured (%d by its own report), %3d pictures, %zu cut\n", name.c_str(),
                   f.measured, ownReports_.count(name) ? ownReports_[name] : 0, f.pictures, f.cut.size());
            EXPECT_GT(f.measured, 0) << name;
            for (const std::string &line : f.cut)
                ADD_FAILURE() << name << ": " << line;
        }
    }

    std::u16string dir_ = ui::W(TEST_BINDING_DRIVER_DIR);
    LPCWSTR port_ = NULL;   // the spooler's default: no device is reached
    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
    std::u16string form_;
    std::map<std::string, Findings> findings_;
    std::map<std::string, int> ownReports_;
    int listViews_ = 0;   // list views measured
};

// One way to a setting dialog: its page, the clicks that enable its button, the button, the
// dialog's template and how it asks for help with its report (its Help button, or none).
struct Way {
    Tab tab;
    std::vector<int> enable;   // check boxes switched on first (and off again after)
    int button;                // 0: the choice below opens the dialog
    DWORD dialog;
    bool ownReport;
    int close = IDCANCEL;
    INT32 colorMatch = -1;   // the Quality page's colour matching chosen first
    std::vector<Nested> nested = {};
    int combo = 0;           // a drop-down list whose item with the option value `value` is chosen
    INT32 value = 0;         // first (its former choice back after)
};

// The item of a drop-down list whose option entry has the value, chosen as a user picks it; the
// index chosen before, or -1 (with a failure) when no item has the value.
int ChooseValue(HWND page, int combo, INT32 value)
{
    int before = (int)SendDlgItemMessageW(page, combo, CB_GETCURSEL, 0, 0);
    int count = (int)SendDlgItemMessageW(page, combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        LRESULT entry = SendDlgItemMessageW(page, combo, CB_GETITEMDATA, (WPARAM)i, 0);
        INT32 id = -1;
        if (entry && entry != CB_ERR)
            memcpy(&id, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof id);
        if (id == value) {
            Choose(page, combo, i);
            return before;
        }
    }
    ADD_FAILURE() << "no item " << value << " in " << combo;
    return -1;
}

// The item of the Quality page's colour matching list with the value, chosen as a user clicks it.
void ChooseColorMatch(HWND page, INT32 value)
{
    const int list = 1028;
    int count = (int)SendDlgItemMessageW(page, list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        LRESULT entry = SendDlgItemMessageW(page, list, LB_GETITEMDATA, (WPARAM)i, 0);
        INT32 id = -1;
        if (entry && entry != LB_ERR)
            memcpy(&id, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof id);
        if (id == value) {
            SendDlgItemMessageW(page, list, LB_SETCURSEL, (WPARAM)i, 0);
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), (LPARAM)GetDlgItem(page, list));
            return;
        }
    }
    ADD_FAILURE() << "no colour matching " << value;
}

const Way kWays[] = {
    {kBasics, {}, 1287, 130, false},          // paper setting of the trays
    {kBasics, {}, 1285, 132, true},           // user setting
    {kBasics, {}, 2170, 2171, true, IDCANCEL, -1, {{2174, 2178, true}}},   // user authentication, its server
    {kBasics, {}, 0, 151, true, IDCANCEL, -1, {}, 1000, 256},              // the user size, picked as paper
    {kLayout, {1779}, 1124, 116, true},       // N-up style
    {kLayout, {}, 1128, 134, true, IDCANCEL, -1, {}, 1286, 3},             // booklet, picked as print type
    {kLayout, {1288}, 1052, 117, true},       // binding margin
    {kLayout, {1291}, 1212, 182, true},       // image shift
    {kLayout, {}, 1204, 163, true},           // print position
    {kFinishing, {2304}, 2305, 2308, false},  // perfect binding
    {kFinishing, {2306}, 2307, 2322, false},  // tab image shift
    {kCover, {1159}, 1215, 137, true, IDCANCEL, -1,   // per page settings, with an entry on tab paper
     {{1095, 138, true}, {1107, 139, true}, {1100, 153, true}, {1109, 140, true}, {1620, 141, true}}},
    {kOverlay, {1208}, 1255, 111, true},      // watermark
    {kOverlay, {1205}, 1279, 119, false},     // overlay information
    {kOverlay, {1202}, 1162, 142, false},     // header and footer
    {kOverlay, {2113}, 2115, 2055, false, IDCANCEL, -1, {{2060, 2083, false}}},   // date, time and page
    {kOverlay, {1164}, 1166, 198, false},     // copy protect
    {kQuality, {}, 1007, 129, false, IDCANCEL, 7},   // colour details: ICM
    {kQuality, {}, 1007, 123, false, IDCANCEL, 8},   // colour details: the printer's own
    {kQuality, {}, 1295, 146, false, IDCANCEL, -1, {{1528, 126, false, IDOK}}},   // colour adjust, its profiles
    {kQuality, {}, 1301, 121, false},         // font setting
    {kOther, {}, 1865, 186, false, 2265},     // version: its Close button
};

// The Per Page Setting dialog with an entry on tab paper with a caption: every button of it
// can be pressed.
void PrepareTabEntry(HWND perPage)
{
    ui::Click(perPage, 1102);   // Add: an entry row, selected
    LRESULT settings = SendDlgItemMessageW(perPage, 1609, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < settings; i++) {
        WCHAR text[256] = {};
        if (SendDlgItemMessageW(perPage, 1609, LB_GETTEXTLEN, (WPARAM)i, 0) < 256)
            SendDlgItemMessageW(perPage, 1609, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        if (ui::U8(text).find("インデックス") == std::string::npos)
            continue;
        SendDlgItemMessageW(perPage, 1609, LB_SETCURSEL, (WPARAM)i, 0);
        SendMessageW(perPage, WM_COMMAND, MAKEWPARAM(1609, LBN_SELCHANGE), (LPARAM)GetDlgItem(perPage, 1609));
        Choose(perPage, 1610, 1);
        break;
    }
    ui::SetItemText(perPage, 1614, "3");
    // The caption's edit has several lines: setting its text sends no EN_CHANGE, typing does.
    ui::SetItemText(perPage, 1146, "第1章");
    SendMessageW(perPage, WM_COMMAND, MAKEWPARAM(1146, EN_CHANGE), (LPARAM)GetDlgItem(perPage, 1146));
    ui::SavePicture(perPage, "clip-137-tab-entry");
}

// The face combos show the face their record names: the watermark's, and the caption's default
// face of a Japanese model (both installed on a Japanese Windows).
void CheckFaceShown(HWND dlg, DWORD dialog)
{
    static const struct {
        DWORD dialog;
        int combo;
        const char *face;
    } kFaces[] = {{111, 1350, "Arial"}, {141, 1669, "ＭＳ Ｐゴシック"}};
    for (const auto &f : kFaces) {
        if (f.dialog == dialog) {
            EXPECT_EQ(f.face, ui::ItemText(dlg, f.combo)) << "dialog " << dialog;
        }
    }
}

void SheetClipping::OpenNested(HWND owner, const std::vector<Nested> &nested, std::vector<std::string> &opened)
{
    for (const Nested &n : nested) {
        std::string name = "dialog " + std::to_string(n.dialog);
        HWND button = GetDlgItem(owner, n.button);
        if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) {
            ADD_FAILURE() << name << ": button " << n.button << " cannot be pressed";
            continue;
        }
        ui::OnDialog(n.dialog, [&](HWND dlg) {
            opened.push_back(name);
            Measure(dlg, name, n.ownReport ? std::function<void()>([&] { ui::Click(dlg, 9); }) : nullptr);
            CheckFaceShown(dlg, n.dialog);
            ui::SavePicture(dlg, ("clip-" + std::to_string(n.dialog)).c_str());
            ui::Click(dlg, n.close);
        });
        ui::Click(owner, n.button);
    }
}

// Every page, and every dialog its buttons open, measured: no text and no item is cut.
TEST_F(SheetClipping, EveryPageAndDialogFits)
{
    static const char *const kPages[] = {"basics", "layout", "finishing", "cover", "overlay", "quality", "other"};
    static const bool kPageReports[] = {false, true, true, true, true, false, false};
    RegisterForm();
    std::vector<std::string> opened;
    Run([&](HWND sheet) {
        for (int tab = kBasics; tab <= kOther; tab++) {
            HWND page = ShowTab(sheet, tab);
            std::string name = std::string("page ") + kPages[tab];
            Measure(page, name, kPageReports[tab] ? std::function<void()>([&] { ui::Notify(page, 0, PSN_HELP); })
                                                  : nullptr);
            ui::SavePicture(sheet, ("clip-" + std::string(kPages[tab])).c_str());
        }
        // The Overlay page's lists hold their items once their switches are on.
        HWND overlay = ShowTab(sheet, kOverlay);
        for (int id : {1208, 1205, 1202})
            ui::Click(overlay, id);
        Measure(overlay, "page overlay, lists filled", [&] { ui::Notify(overlay, 0, PSN_HELP); });
        ui::SavePicture(sheet, "clip-overlay-lists");
        for (int id : {1208, 1205, 1202})
            ui::Click(overlay, id);
        for (const Way &way : kWays) {
            HWND page = ShowTab(sheet, way.tab);
            std::string name = "dialog " + std::to_string(way.dialog);
            if (way.colorMatch >= 0)
                ChooseColorMatch(page, way.colorMatch);
            std::vector<int> switched;
            for (int id : way.enable)
                if (SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                    ui::Click(page, id);
                    switched.push_back(id);
                }
            HWND button = GetDlgItem(page, way.button);
            if (way.button && (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) && !way.combo) {
                ADD_FAILURE() << name << ": button " << way.button << " of " << kPages[way.tab] << " cannot be pressed";
                continue;
            }
            ui::OnDialog(way.dialog, [&](HWND dlg) {
                opened.push_back(name);
                Measure(dlg, name, way.ownReport ? std::function<void()>([&] { ui::Click(dlg, 9); }) : nullptr);
                CheckFaceShown(dlg, way.dialog);
                ui::SavePicture(dlg, ("clip-" + std::to_string(way.dialog)).c_str());
                if (way.dialog == 137)
                    PrepareTabEntry(dlg);
                OpenNested(dlg, way.nested, opened);
                ui::Click(dlg, way.close);
            });
            int before = way.combo ? ChooseValue(page, way.combo, way.value) : -1;
            if (way.button) {
                button = GetDlgItem(page, way.button);
                if (button && IsWindowEnabled(button) && IsWindowVisible(button))
                    ui::Click(page, way.button);
                else
                    ADD_FAILURE() << name << ": button " << way.button << " of " << kPages[way.tab] << " cannot be pressed";
            }
            if (way.combo && before >= 0)
                Choose(page, way.combo, before);
            for (int id : switched)
                ui::Click(page, id);
        }
    });
    size_t ways = 0;
    for (const Way &way : kWays)
        ways += 1 + way.nested.size();
    EXPECT_EQ(ways, opened.size());
    EXPECT_GT(findings_["page overlay, lists filled"].measured, findings_["page overlay"].measured);
    EXPECT_GT(listViews_, 0) << "the paper setting dialog's lists";
    ExpectNothingCut();
}

void CheckOn(HWND page, int id)
{
    if (SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) != BST_CHECKED)
        ui::Click(page, id);
    EXPECT_EQ(BST_CHECKED, SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0)) << id;
}

// The printer-properties sheet (TQDRLAVC's PrinterProperties), its Configure and Settings pages and
// the dialogs their buttons open, measured the same way. The device is not reached; the question
// whether to read it anyway is declined.
TEST_F(SheetClipping, PrinterPagesAndDialogsFit)
{
    HMODULE driver = GetModuleHandleW(WP(dir_ + u"\\TQDRLAVC.DLL"));
    ASSERT_TRUE(driver);
    PrinterPropertiesFn properties = (PrinterPropertiesFn)(void (*)(void))GetProcAddress(driver, "PrinterProperties");
    ASSERT_TRUE(properties);
    ui::OnMessageBox([](const std::string &, const std::string &, UINT) { return IDNO; });
    static const struct {
        int tab;
        int button;
        DWORD dialog;
    } kPrinterWays[] = {{0, 1858, 154}, {0, 1101, 152}, {1, 1232, 115}};
    static const char *const kPrinterPages[] = {"page configure", "page settings"};
    std::vector<std::string> opened;
    ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
        for (int tab = 0; tab < 2; tab++) {
            HWND page = ShowTab(sheet, tab);
            Measure(page, kPrinterPages[tab]);
            ui::SavePicture(sheet, tab ? "clip-printer-settings" : "clip-printer-configure");
        }
        for (const auto &way : kPrinterWays) {
            HWND page = ShowTab(sheet, way.tab);
            std::string name = "dialog " + std::to_string(way.dialog);
            HWND button = GetDlgItem(page, way.button);
            if (!button || !IsWindowEnabled(button) || !IsWindowVisible(button)) {
                ADD_FAILURE() << name << ": button " << way.button << " cannot be pressed";
                continue;
            }
            ui::OnDialog(way.dialog, [&](HWND dlg) {
                opened.push_back(name);
                Measure(dlg, name);
                ui::SavePicture(dlg, ("clip-" + std::to_string(way.dialog)).c_str());
                ui::Click(dlg, IDCANCEL);
            });
            ui::Click(page, way.button);
        }
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        ui::Pump();
    });
    properties(NULL, printer_);
    EXPECT_EQ(3u, opened.size());
    EXPECT_GT(listViews_, 0) << "the Configure page's tray list";
    ExpectNothingCut();
}

// A model that stamps page numbers in place of the device's header and footer.
class SheetClippingNumbering : public SheetClipping {
protected:
    SheetClippingNumbering() { dir_ = ui::W(TEST_NUMBERING_DRIVER_DIR); }
};

// Its Overlay page and the Numbering dialog the page's button opens fit too.
TEST_F(SheetClippingNumbering, NumberingPageAndDialogFit)
{
    bool opened = false;
    Run([&](HWND sheet) {
        HWND page = ShowTab(sheet, kOverlay);
        CheckOn(page, 2338);
        Measure(page, "page overlay, numbering");
        ui::SavePicture(sheet, "clip-overlay-numbering");
        ui::OnDialog(193, [&](HWND dlg) {
            opened = true;
            Measure(dlg, "dialog 193");
            ui::SavePicture(dlg, "clip-193");
            ui::Click(dlg, IDCANCEL);
        });
        ui::Click(page, 2339);
        ui::Click(page, 2338);
    });
    EXPECT_TRUE(opened);
    ExpectNothingCut();
}

// The Overlay page's own switches and its Watermark, Overlay Information and Header/Footer
// dialogs, and the Finishing page's Perfect Binding dialog, each opened from its button: what
// each dialog's OK kept comes back in the DEVMODE of the sheet's OK.
TEST_F(SheetClipping, DialogValuesComeBackThroughTheSheet)
{
    RegisterForm();
    int opened = 0;
    INT32 pages = -1;
    ui::OnDialog(119, [&](HWND dlg) {
        opened++;
        ASSERT_GE(SendDlgItemMessageW(dlg, 1272, CB_GETCOUNT, 0, 0), 2);
        int other = SendDlgItemMessageW(dlg, 1272, CB_GETCURSEL, 0, 0) == 1 ? 0 : 1;
        Choose(dlg, 1272, other);   // the pages the form goes on
        LRESULT entry = SendDlgItemMessageW(dlg, 1272, CB_GETITEMDATA, (WPARAM)other, 0);
        memcpy(&pages, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof pages);
        ui::SavePicture(dlg, "clip-119-pages");
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(111, [&](HWND dlg) {
        opened++;
        ui::SetItemText(dlg, 1344, "30");   // the angle
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(142, [&](HWND dlg) {
        opened++;
        CheckOn(dlg, 1579);                // numbering
        ui::SetItemText(dlg, 1714, "12");   // its start number
        ui::SavePicture(dlg, "clip-142-numbering");
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(2308, [&](HWND dlg) {
        opened++;
        Choose(dlg, 2311, 2);   // the cover printed on both sides: the spine width editable
        ui::SetItemText(dlg, 2319, "20.5");
        ui::Click(dlg, IDOK);
    });
    DRVDEVMODE dm = Run([&](HWND sheet) {
        HWND page = ShowTab(sheet, kOverlay);
        CheckOn(page, 1208);
        ui::Click(page, 1255);
        CheckOn(page, 1202);
        ui::Click(page, 1162);
        CheckOn(page, 1205);
        ui::Click(page, 1279);
        CheckOn(page, 2113);   // date and time
        CheckOn(page, 2114);   // page number
        CheckOn(page, 1164);   // copy protect
        ui::SavePicture(sheet, "clip-overlay-after-dialogs");
        page = ShowTab(sheet, kFinishing);
        CheckOn(page, 2304);
        ui::Click(page, 2305);
    });
    EXPECT_EQ(4, opened);
    EXPECT_EQ(1, dm.oem.bOverlay);
    EXPECT_EQ(pages, dm.oem.nOverlay);
    EXPECT_EQ(1, dm.oem.bWmk);
    EXPECT_EQ(30, dm.oem.WmkInfo.nAngle);
    EXPECT_EQ(1, dm.oem.bNumbering);
    EXPECT_EQ(12, dm.oem.nNumberingStartNum);
    EXPECT_EQ(1, dm.oem.DateTimePageNo.bDateTime);
    EXPECT_EQ(1, dm.oem.DateTimePageNo.bPageNo);
    EXPECT_EQ(1, dm.oem.bCopyProtect);
    EXPECT_EQ(1, dm.oem.bPerfectBinding);
    EXPECT_EQ(3, dm.oem.nPBCoverMode);
    EXPECT_EQ(205, dm.oem.nPBSpinWidth);
}

// A window whose rows hidden for good close, reached as a user reaches it: the sheet's page, the
// switches turned on and the lists' items chosen first, then each button in turn opening the next
// dialog; its picture is read over `area` (the window's client area, one column of a page, or the
// inside of a group's frame). A row the device may show again keeps its place. A column that
// starts low shows no band for it (the bands start at the first ink): its first row is read
// against the first row of the column beside it, or the band above it counts. A mark shown stands
// beside a shown control.
enum HiddenRowsModel {
    kSampleModel,      // the sample with perfect binding
    kHiddenRowsModel,  // with device forms; without the numbering type, image shift, e-mail notification,
                       // public users, per-page setting and box saving
    kNumberingModel,   // numbering in place of the device's header and footer; without the post inserter,
                       // the per-page tab position and the image shift's setting place
};
struct HiddenRowsWay {
    const char *name;            // of its picture too
    HiddenRowsModel model;
    int tab;                     // the printing preferences' page; kPrinterSheet: the Configure page
    std::vector<int> enable;
    std::vector<std::pair<int, DWORD>> path;   // a button and the dialog it opens; none: the page itself
    int columnFrom = 0, columnTo = 0;          // a page's column: between these controls' left edges (0: its right edge)
    int above = 0;                             // the area ends above this control (0: the window's or column's end)
    bool keepsPlace = false;
    int inside = 0;                            // the area is inside this group's frame (its side lines are ink)
    int levelWith = 0;                         // the column's first row is level with the column from this control's left edge
    int mark = 0;                              // a mark the way shows: beside a shown control
    std::vector<std::pair<int, int>> choose = {};   // a list and the item chosen in it, after the switches
    const char *preset = nullptr;              // a personal preset registered first (1133), by this name
    bool fromTop = false;                      // the band above the first row counts
};
void PrintTo(const HiddenRowsWay &way, std::ostream *out) { *out << way.name; }
const int kPrinterSheet = -1;
// Consumables the device reports: ten rows, the last two without a row, which a refresh may show.
const char kConsumablesDevice[] = "connection = network\naddress = 10.0.0.9\nws-flag = 1\n"
                                  "consumable 1 = 1,80,0\nconsumable 2 = 1,70,0\nconsumable 3 = 1,60,0\n"
                                  "consumable 4 = 1,50,0\nconsumable 5 = 1,40,0\nconsumable 6 = 1,30,0\n"
                                  "consumable 7 = 1,20,0\nconsumable 8 = 1,10,0\nconsumable 9 = 2,4,0\n"
                                  "consumable 10 = 1,90,0\nconsumable 11 = 3,0,0\nconsumable 12 = 3,0,0\n";

const HiddenRowsWay kHiddenRowsWays[] = {
    {"rows-2178-no-expense-code", kSampleModel, kBasics, {}, {{2170, 2171}, {2174, 2178}}},
    // The numbering's rows, above the blank that parts them from the date's.
    {"rows-142-no-number-type", kHiddenRowsModel, kOverlay, {1202}, {{1162, 142}}, 0, 0, 1702},
    {"rows-195-device-forms", kHiddenRowsModel, kOverlay, {1205}, {{1279, 195}}},
    {"rows-119-form-files", kSampleModel, kOverlay, {1205}, {{1279, 119}}},
    {"rows-101-middle-no-combination-or-adhesive", kSampleModel, kLayout, {}, {}, 1779, 1049},
    {"rows-101-right-no-image-shift", kHiddenRowsModel, kLayout, {}, {}, 1049, 0},
    {"rows-152-consumables-keep-their-places", kSampleModel, kPrinterSheet, {}, {{1101, 152}}, 0, 0, 0, true},
    // A two-colour model: the colour or grayscale group's row closes above the colour mode.
    {"rows-105-middle-two-colour-model", kSampleModel, kQuality, {}, {}, 1832, 1165, 0, false, 0, 1165},
    // Colour separation on toner save's row, the barcode on edge strength's, edge type's row closed.
    {"rows-105-right-shared-places", kSampleModel, kQuality, {}, {}, 1165, 0},
    {"rows-104-middle-numbering-model", kNumberingModel, kOverlay, {}, {}, 1208, 1164},
    {"rows-104-right-numbering-model", kNumberingModel, kOverlay, {}, {}, 1164, 0},
    // The rectangle output in the e-mail row's place, the rows it and the address left closed.
    {"rows-187-rect-out-in-email-row", kHiddenRowsModel, kOther, {}, {}, 2263, 0},
    {"rows-2171-no-public-user", kHiddenRowsModel, kBasics, {}, {{2170, 2171}}, 0, 0, 0, false, 2172},
    // The media type per tray: the media type's rows closed, its mark beside the automatic paper
    // setting when a tray is chosen.
    {"rows-100-middle-media-detail", kSampleModel, kBasics, {}, {}, 1001, 1008},
    {"rows-100-right-media-detail", kSampleModel, kBasics, {}, {}, 1008, 0, 0, false, 0, 0, 1108, {{1006, 1}}},
    {"rows-110-middle-no-trim", kSampleModel, kFinishing, {}, {}, 1026, 1177},
    {"rows-110-right-no-pile-mode", kSampleModel, kFinishing, {}, {}, 1177, 0},
    // The options of a preset the user registered.
    {"rows-170-no-per-page-or-profile", kHiddenRowsModel, kBasics, {}, {{1134, 168}, {1913, 170}}, 0, 0, 0, false, 1919,
     0, 0, {}, "Rows"},
    // The watermark's density rows, always hidden: the font column above the buttons.
    {"rows-111-font-column-no-density", kSampleModel, kOverlay, {1208}, {{1255, 111}}, 1685, 0, IDOK},
    {"rows-113-right-no-post-inserter", kNumberingModel, kCover, {}, {}, 1216, 0, 0, false, 0, 1148},
    {"rows-137-middle-no-tab-position", kNumberingModel, kCover, {1159}, {{1215, 137}}, 1284, 1199, 1069},
    {"rows-182-no-setting-place", kNumberingModel, kLayout, {1291}, {{1212, 182}}, 0, 0, 0, false, 0, 0, 0, {}, nullptr,
     true},
    {"rows-132-no-box", kHiddenRowsModel, kBasics, {}, {{1285, 132}}},
    // Marks beside the buttons they mark: the device options' group ends with its list.
    {"rows-156-device-options-mark", kSampleModel, kPrinterSheet, {}, {}, 0, 0, 0, false, 1329},
};

class HiddenRows : public SheetClipping, public ::testing::WithParamInterface<HiddenRowsWay> {
protected:
    HiddenRows()
    {
        if (GetParam().model == kHiddenRowsModel)
            dir_ = ui::W(TEST_HIDDEN_ROWS_DRIVER_DIR);
        else if (GetParam().model == kNumberingModel)
            dir_ = ui::W(TEST_NUMBERING_DRIVER_DIR);
        if (GetParam().tab == kPrinterSheet)
            port_ = L"IP_10.0.0.9";
    }
    // The simulated device answers as the scenario says.
    void Device(const char *scenario)
    {
        typedef BOOL(WINAPI * SetScenarioFn)(LPCSTR, DWORD *);
        HMODULE device = ui::LoadModule(WP(dir_ + u"\\TQDRLAVD.DLL"));
        ASSERT_TRUE(device);
        SetScenarioFn set = (SetScenarioFn)(void (*)(void))GetProcAddress(device, "SimDevice_SetScenario");
        ASSERT_TRUE(set);
        DWORD bad = 0;
        ASSERT_TRUE(set(scenario, &bad)) << "line " << bad;
    }
};

// The area read: the window's client area, down to the control named; on a page with a column, the
// column down to the bottom of its lowest control; in a group, inside its frame's side lines.
RECT HiddenRowsArea(HWND window, const HiddenRowsWay &way)
{
    RECT area;
    GetClientRect(window, &area);
    if (way.inside) {
        area = ui::ControlRect(window, way.inside);
        InflateRect(&area, -4, 0);
        return area;
    }
    if (way.above)
        area.bottom = ui::ControlRect(window, way.above).top;
    if (!way.columnFrom)
        return area;
    area.left = ui::ControlRect(window, way.columnFrom).left;
    if (way.columnTo)
        area.right = ui::ControlRect(window, way.columnTo).left;
    LONG bottom = area.top;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = ui::ControlRect(window, GetDlgCtrlID(c));
        LONG cx = (r.left + r.right) / 2;
        if (IsWindowVisible(c) && cx > area.left && cx < area.right && r.bottom > bottom && r.bottom <= area.bottom)
            bottom = r.bottom;
    }
    area.bottom = bottom + 1;
    return area;
}

// The shown control a shown mark stands beside: on its row (the mark's middle within the control's
// height), its right edge no further left of the mark than a row's height (10 dialog units); 0 when
// there is none (or the mark is hidden).
int MarkedControl(HWND window, int markId)
{
    HWND mark = GetDlgItem(window, markId);
    if (!mark || !IsWindowVisible(mark))
        return 0;
    RECT m = ui::ControlRect(window, markId), row = {0, 0, 10, 10};
    MapDialogRect(window, &row);
    LONG cy = (m.top + m.bottom) / 2;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r = ui::ControlRect(window, GetDlgCtrlID(c));
        if (c != mark && IsWindowVisible(c) && cy >= r.top && cy < r.bottom && r.right <= m.left &&
            m.left - r.right <= row.right)
            return GetDlgCtrlID(c);
    }
    return 0;
}

TEST_P(HiddenRows, LeaveNoBlankBand)
{
    const HiddenRowsWay &way = GetParam();
    int read = 0;
    auto check = [&](HWND window, HWND pictured) {
        read++;
        ui::SavePicture(pictured, way.name);
        RECT area = HiddenRowsArea(window, way);
        if (way.keepsPlace)
            EXPECT_GT(ui::HiddenRowBand(window, area), 0) << way.name << ": the rows the device may show keep their places";
        else
            ui::ExpectNoBlankRowBand(window, area, way.name, way.fromTop);
        if (way.levelWith) {
            HiddenRowsWay beside = way;
            beside.columnFrom = way.levelWith;
            beside.columnTo = 0;
            int top = ui::FirstInkRow(window, area), besideTop = ui::FirstInkRow(window, HiddenRowsArea(window, beside));
            EXPECT_LE(abs(top - besideTop), 2) << way.name << ": the column's first row at y " << top
                                               << ", the one beside it at y " << besideTop;
        }
        if (way.mark) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, way.mark))) << way.name << ": mark " << way.mark;
            EXPECT_NE(0, MarkedControl(window, way.mark)) << way.name << ": mark " << way.mark << " beside nothing";
        }
    };
    // Each dialog of the path opened from the window before it; the last one read.
    std::function<void(HWND, size_t)> open = [&](HWND owner, size_t step) {
        if (step == way.path.size()) {
            check(owner, owner);
            return;
        }
        const auto &[button, dialog] = way.path[step];
        ui::OnDialog(dialog, [&, step](HWND dlg) {
            open(dlg, step + 1);
            ui::Click(dlg, IDCANCEL);
        });
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(owner, button))) << way.name << ": button " << button;
        ui::Click(owner, button);
    };
    if (way.tab == kPrinterSheet) {
        Device(kConsumablesDevice);
        HMODULE driver = GetModuleHandleW(WP(dir_ + u"\\TQDRLAVC.DLL"));
        PrinterPropertiesFn properties = (PrinterPropertiesFn)(void (*)(void))GetProcAddress(driver, "PrinterProperties");
        ASSERT_TRUE(properties);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            // The Configure page finds the device and acquires from it as it opens; the device takes
            // the sheet's login.
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            open(page, 0);
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            ui::Pump();
        });
        properties(NULL, printer_);
    } else {
        if (way.preset) {
            // The presets a user registered live under the user's key of the printer, which the prefix
            // keeps between runs: registered anew.
            HKEY key = NULL;
            ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, L"Clipping Test Driver", NULL, TRUE, &key));
            RegDeleteTreeW(key, NULL);
            RegCloseKey(key);
        }
        Run([&](HWND sheet) {
            HWND page = ShowTab(sheet, way.tab);
            for (int id : way.enable)
                CheckOn(page, id);
            for (const auto &[list, item] : way.choose)
                Choose(page, list, item);
            if (way.preset) {
                ui::OnDialog(167, [&](HWND dlg) {
                    ui::SetItemText(dlg, 1901, way.preset);
                    CheckDlgButton(dlg, 1904, BST_UNCHECKED);   // personal
                    ui::Click(dlg, IDOK);
                });
                ui::Click(page, 1133);
            }
            if (way.path.empty())
                check(page, sheet);
            else
                open(page, 0);
        });
    }
    EXPECT_EQ(1, read) << way.name << " was not reached";
}

INSTANTIATE_TEST_SUITE_P(Windows, HiddenRows, ::testing::ValuesIn(kHiddenRowsWays),
                         [](const ::testing::TestParamInfo<HiddenRowsWay> &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (!isalnum((unsigned char)c))
                                     c = '_';
                             return name;
                         });

// The text of a mark's tip, from the tooltip window that holds the mark as its tool (a tooltip made
// for a control is owned by the control's top-level window, so it is found by its tool).
std::string MarkTip(HWND window, int markId)
{
    struct Find {
        HWND mark;
        std::string text;
    } find = {GetDlgItem(window, markId), ""};
    EnumWindows(
        [](HWND w, LPARAM lParam) -> BOOL {
            Find *f = (Find *)lParam;
            WCHAR cls[64] = {}, text[1024] = {};
            GetClassNameW(w, cls, 64);
            if (lstrcmpiW(cls, TOOLTIPS_CLASSW))
                return TRUE;
            TTTOOLINFOW info = {};
            info.cbSize = sizeof info;
            info.hwnd = f->mark;
            info.lpszText = text;
            SendMessageW(w, TTM_GETTEXTW, ARRAYSIZE(text), (LPARAM)&info);
            f->text = ui::U8(text);
            return f->text.empty();
        },
        (LPARAM)&find);
    return find.text;
}

// The Overlay page of a model whose constraint data marks the watermark while copy protect is on
// and the overlay while the watermark is on. A form is registered, so that the overlay's own mark
// for a missing form stays away.
class OverlayMarks : public SheetClipping {
protected:
    OverlayMarks() { dir_ = ui::W(TEST_MARKS_DRIVER_DIR); }
};

// Each rule's mark stands beside the switch the rule names, drawn there, its tip telling the
// rule's line; the other switch's mark stays away.
TEST_F(OverlayMarks, StandBesideTheSwitchTheirRuleNames)
{
    const int kWatermarkMark = 2215, kOverlayMark = 1219;
    const struct {
        int on, off;             // the rule's condition: this switch turned on, that one off first
        int mark, beside, other;
        const char *line;        // of the rule's ToolChipStr slot
        const char *picture;
    } rules[] = {
        {1164, 0, kWatermarkMark, 1208, kOverlayMark, "共有のスタンプは編集できません。", "marks-104-watermark-rule"},
        {1208, 1164, kOverlayMark, 1205, kWatermarkMark, "スタンプを使うときは、オーバーレイを重ねられません。",
         "marks-104-overlay-rule"},
    };
    RegisterForm();
    Run([&](HWND sheet) {
        HWND page = ShowTab(sheet, kOverlay);
        EXPECT_EQ(0, MarkedControl(page, kWatermarkMark));
        EXPECT_EQ(0, MarkedControl(page, kOverlayMark));
        for (const auto &r : rules) {
            if (r.off)
                ui::Click(page, r.off);
            CheckOn(page, r.on);
            ui::SavePicture(sheet, r.picture);
            EXPECT_EQ(r.beside, MarkedControl(page, r.mark)) << r.picture;
            EXPECT_GT(ui::InkPixels(page, ui::ControlRect(page, r.mark)), 0) << r.picture;
            std::string tip = MarkTip(page, r.mark);
            EXPECT_NE(std::string::npos, tip.find(r.line)) << r.picture << ": " << tip;
            EXPECT_EQ(0, MarkedControl(page, r.other)) << r.picture;
        }
    });
}

// The Cover Page and the Basics page of the same model: while the front cover is on, a rule marks
// each cover setting; while job offset is on, one marks collate and one job offset.
class PageMarks : public SheetClipping {
protected:
    PageMarks() { dir_ = ui::W(TEST_MARKS_DRIVER_DIR); }
};

// Each rule's mark is drawn on the row of the setting the rule names, its tip telling the rule's
// line and no other rule's; none shows before the rules hold.
TEST_F(PageMarks, StandOnTheRowOfTheSettingTheirRuleNames)
{
    struct Mark {
        int mark;
        int beside;         // the control on the mark's left: the setting's switch, its list's label or picture
        const char *line;   // of the rule's ToolChipStr slot
    };
    const struct {
        Tab tab;
        int on;   // the switch the rules' condition names
        std::vector<Mark> marks;
        const char *picture;
    } pages[] = {
        {kCover, 1148,
         {{1217, 1148, "グレースケールでは、フォームと表紙が白黒で印刷されます。"},   // front cover
          {1151, 1308, "小冊子印刷の表紙と裏表紙は、同じトレイから給紙されます。"},   // its tray
          {1152, 1150, "グレースケールでは、スタンプと小冊子の表紙が白黒で印刷されます。"},   // back cover
          {1153, 1315, "トレイの用紙設定は、プリンター本体の設定に従います。"},   // its tray
          {1154, 1214, "部数はアプリケーションで指定してください。"},   // OHP interleave
          {1155, 1321, "プリンター本体でヘッダー/フッターが設定されています。"},   // its tray
          {2214, 1159, "ページ単位の設定を使うときは、オーバーレイを重ねられません。"},   // per-page setting
          {2277, 1216, "プリンター本体でコピーガードが設定されています。"},   // inserter's front cover
          {2278, 1157, "プリンター本体で日付/時刻が設定されています。"}},   // inserter's back cover
         "marks-113-cover-rules"},
        {kBasics, 1018,
         {{1111, 1203, "プリンター本体でページ番号が設定されています。"},   // collate, right of its picture
          {2242, 1145, "フォームの管理ツールがインストールされていません。"}},   // job offset, likewise
         "marks-100-basics-rules"},
    };
    Run([&](HWND sheet) {
        for (const auto &p : pages) {
            HWND page = ShowTab(sheet, p.tab);
            for (const Mark &m : p.marks)
                EXPECT_EQ(0, MarkedControl(page, m.mark)) << p.picture << ": mark " << m.mark << " before its rule holds";
            CheckOn(page, p.on);
            ui::SavePicture(sheet, p.picture);
            for (const Mark &m : p.marks) {
                EXPECT_EQ(m.beside, MarkedControl(page, m.mark)) << p.picture << ": mark " << m.mark;
                EXPECT_GT(ui::InkPixels(page, ui::ControlRect(page, m.mark)), 0) << p.picture << ": mark " << m.mark;
                std::string tip = MarkTip(page, m.mark);
                for (const Mark &other : p.marks)
                    EXPECT_EQ(&other == &m, tip.find(other.line) != std::string::npos)
                        << p.picture << ": mark " << m.mark << " and the line of mark " << other.mark << ": " << tip;
            }
        }
    });
}

// The same rules on a model without the OHP mode choice and without e-mail notification: the OHP
// tray's row rises into the mode list's place, the rectangle output's row into the e-mail row's.
class RisenRowMarks : public SheetClipping {
protected:
    RisenRowMarks() { dir_ = ui::W(TEST_RISEN_MARKS_DRIVER_DIR); }
};

// A mark whose row rose is drawn on the row's new place, beside its setting, not where the
// template put it.
TEST_F(RisenRowMarks, StandOnTheRowWhereItRose)
{
    const struct {
        Tab tab;
        int on;   // the switch the rules' condition names
        int mark, beside;
        const char *picture;
    } marks[] = {
        {kCover, 1148, 1155, 1321, "marks-113-no-ohp-mode"},       // the OHP tray's, beside its label
        {kOther, 2527, 2528, 2527, "marks-187-rect-out-in-email-row"},   // the rectangle output's
    };
    Run([&](HWND sheet) {
        for (const auto &m : marks) {
            HWND page = ShowTab(sheet, m.tab);
            CheckOn(page, m.on);
            ui::SavePicture(sheet, m.picture);
            EXPECT_EQ(m.beside, MarkedControl(page, m.mark)) << m.picture;
            EXPECT_GT(ui::InkPixels(page, ui::ControlRect(page, m.mark)), 0) << m.picture;
        }
    });
}

// The Layout page of the same model: printed on both sides, a rule marks the binding edge and one
// the binding margin; in booklet printing the page's own marks say that neither can be set. Each
// mark is drawn beside the binding setting its line speaks of, its tip telling that line and no
// other; printed on one side, none shows.
TEST_F(PageMarks, StandBesideTheBindingSettingTheirLineSpeaksOf)
{
    const int kEdgeMark = 2223, kMarginMark = 2224;
    const struct {
        INT32 sides;                 // the print type chosen
        const char *edge, *margin;   // the lines beside the binding edge's list and the binding margin's switch
        const char *picture;
    } steps[] = {
        {1, nullptr, nullptr, "marks-101-one-sided"},
        {2, "2色カラーでは、この設定は使われません。", "オブジェクトごとの設定では、スムージングは使われません。",
         "marks-101-binding-rules"},
        {3, "小冊子印刷では、とじ方向を変更できません。", "小冊子印刷では、とじしろを設定できません。",
         "marks-101-booklet"},
    };
    Run([&](HWND sheet) {
        HWND page = ShowTab(sheet, kLayout);
        for (const auto &s : steps) {
            ChooseValue(page, 1286, s.sides);
            ui::SavePicture(sheet, s.picture);
            const struct {
                int mark, beside;
                const char *line;
            } marks[] = {{kEdgeMark, 1046, s.edge}, {kMarginMark, 1288, s.margin}};
            for (const auto &m : marks) {
                if (!m.line) {
                    EXPECT_EQ(0, MarkedControl(page, m.mark)) << s.picture << ": mark " << m.mark;
                    continue;
                }
                EXPECT_EQ(m.beside, MarkedControl(page, m.mark)) << s.picture << ": mark " << m.mark;
                EXPECT_GT(ui::InkPixels(page, ui::ControlRect(page, m.mark)), 0) << s.picture << ": mark " << m.mark;
                std::string tip = MarkTip(page, m.mark);
                for (const auto &other : steps)
                    for (const char *line : {other.edge, other.margin})
                        if (line) {
                            EXPECT_EQ(!strcmp(line, m.line), tip.find(line) != std::string::npos)
                                << s.picture << ": mark " << m.mark << " and the line " << line << ": " << tip;
                        }
            }
        }
    });
}

}  // namespace
