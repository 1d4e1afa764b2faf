// The printing-preferences and printer-properties sheets of TQDRLAVC under Wine, on printers of
// the tests' spooler. Opened as users open them (DocumentPropertiesW through the spooler, and the
// driver's PrinterProperties, both through the tests' common property sheet; pictured), and
// reason by reason through DrvDocumentPropertySheets and DrvDevicePropertySheets, as the common
// property sheet calls them, to see what each reason writes. The pages' own procedures are not
// part of these tests: every page shows its template.
#include <string.h>
#include <memory>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <compstui.h>
#include <winddiui.h>
#include <winspool.h>
#include <plat/spooler.h>
#include "devmode.h"
#include "devmode_check.h"
#include "ui_core_state.h"

namespace {

using ui::U8;
using ui::W;
using ui::WP;

// The caption checks expect this name in front of "のプロパティ", so changing it means changing those
// strings too.
const WCHAR kPrinter[] = L"Sheet Printer";
typedef LONG(CALLBACK *SheetFn)(PPROPSHEETUI_INFO, LPARAM);
typedef BOOL(WINAPI *PrinterPropertiesFn)(HWND, HANDLE);
typedef BOOL(WINAPI *SetPrinterWFn)(HANDLE, DWORD, LPBYTE, DWORD);
typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);
typedef void(WINAPI *ResetDeviceFn)(void);

// Asks the tab control itself for the label, so a title that was cut on its way to the tab is seen
// as cut.
std::string TabText(HWND sheet, int i)
{
    // Well over the 47 characters a long title is cut to, so the cut the tests measure comes from
    // the sheet and not from this buffer.
    WCHAR text[128] = {0};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = ARRAYSIZE(text);
    SendMessageW(PropSheet_GetTabControl(sheet), TCM_GETITEMW, (WPARAM)i, (LPARAM)&item);
    return U8(text);
}

std::vector<std::string> Tabs(HWND sheet)
{
    std::vector<std::string> tabs;
    int n = TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet));
    for (int i = 0; i < n; i++)
        tabs.push_back(TabText(sheet, i));
    return tabs;
}

// ---- what the common property sheet would do with the pages: they are recorded and destroyed
struct ComPropSheetLog {
    // Each function code is logged in call order, including an add that is then refused, so this
    // list can be longer than the list of pages.
    std::vector<UINT> functions;
    // The handles accepted so far. The tests own them: Close destroys them, or the test itself
    // does where INIT failed.
    std::vector<HPROPSHEETPAGE> pages;
    // With -1 nothing is refused. With 3, the first three adds find 0, 1 and 2 pages recorded and
    // pass, and the fourth finds 3 and gets 0.
    int refuseAfter = -1;   // the page added after this many is refused
};
// The callback's handle argument carries no log, so the log is reached through this pointer. SetUp
// aims it at the fixture's cps_, which must happen before a sheet function runs INIT.
ComPropSheetLog *g_cps;

// Stands in for the common property sheet's callback. An accepted page is answered with its
// 1-based number, which serves as its handle: the first page gets 1, the seventh 7. An answer of 0
// means refusal.
LONG_PTR CALLBACK RecordComPropSheet(HANDLE, UINT function, LPARAM lParam1, LPARAM)
{
    g_cps->functions.push_back(function);
    if (function != CPSFUNC_ADD_HPROPSHEETPAGE)
        return 0;
    if (g_cps->refuseAfter >= 0 && (int)g_cps->pages.size() >= g_cps->refuseAfter)
        return 0;
    g_cps->pages.push_back((HPROPSHEETPAGE)lParam1);
    return (LONG_PTR)g_cps->pages.size();
}

// The SetPrinterW calls TQDRLAVC makes, seen through its import table.
std::vector<DWORD> g_setPrinterLevels;
// Holds the dwAction of level 7 calls alone. Calls at other levels leave a trace in
// g_setPrinterLevels but not here, so an empty list means no directory service update, not that
// SetPrinterW went uncalled.
std::vector<DWORD> g_setPrinterActions;
SetPrinterWFn g_realSetPrinter;

// Records the call and then passes it on unchanged, so the spooler still acts on it and the driver
// gets the real result.
BOOL WINAPI ObserveSetPrinter(HANDLE h, DWORD level, LPBYTE info, DWORD command)
{
    g_setPrinterLevels.push_back(level);
    if (level == 7 && info)
        g_setPrinterActions.push_back(((PRINTER_INFO_7W *)info)->dwAction);
    return g_realSetPrinter(h, level, info, command);
}

// Points the module's imported SetPrinterW at the observer.
void ObserveSetPrinterOf(HMODULE module)
{
    // A module handle is the address the image is loaded at, so the relative addresses in its
    // headers can be added to it directly.
    BYTE *base = (BYTE *)module;
    const IMAGE_NT_HEADERS64 *nt = (const IMAGE_NT_HEADERS64 *)(base + ((const IMAGE_DOS_HEADER *)base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The descriptor array has no count; an entry with a zero Name ends it.
    for (const IMAGE_IMPORT_DESCRIPTOR *d = (const IMAGE_IMPORT_DESCRIPTOR *)(base + dir.VirtualAddress); d->Name; d++) {
        IMAGE_THUNK_DATA64 *iat = (IMAGE_THUNK_DATA64 *)(base + d->FirstThunk);
        // The loader overwrites the FirstThunk table with function addresses, while
        // OriginalFirstThunk keeps the names. The two run in parallel, so they are stepped
        // together: the name is matched in one and the address replaced in the other.
        const IMAGE_THUNK_DATA64 *names = (const IMAGE_THUNK_DATA64 *)(base + d->OriginalFirstThunk);
        for (; names->u1.AddressOfData; names++, iat++) {
            // An import by ordinal has no name record, so the flag must be tested before the value
            // is followed as an address.
            if ((names->u1.Ordinal & IMAGE_ORDINAL_FLAG64) ||
                lstrcmpA((const char *)((const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData))->Name,
                         "SetPrinterW") != 0)
                continue;
            DWORD old;
            // The import table may lie in read-only pages, so the slot is made writable for the
            // exchange and gets its former protection back afterwards.
            ASSERT_TRUE(VirtualProtect(&iat->u1.Function, sizeof iat->u1.Function, PAGE_READWRITE, &old));
            // If the module stayed loaded since an earlier test, the slot already holds the
            // observer. Saving that as the real function would make ObserveSetPrinter call itself
            // without end.
            if ((void *)iat->u1.Function != (void *)ObserveSetPrinter)
                g_realSetPrinter = (SetPrinterWFn)(void *)iat->u1.Function;
            iat->u1.Function = (ULONGLONG)(void *)ObserveSetPrinter;
            VirtualProtect(&iat->u1.Function, sizeof iat->u1.Function, old, &old);
        }
    }
}

// Gives each test a printer, the loaded driver with its three entry points, and an empty log.
// Tests either open a real dialog and answer it from a ui::OnDialog handler, or drive a sheet
// function by hand with Open, Call or SetResult, and Close.
class PropertySheets : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        AddPrinter(ui::DriverDir(), L"FILE:");
        driver_ = ui::LoadModule(L"TQDRLAVC.DLL");
        ASSERT_TRUE(driver_);
        // The spooler's own calls load the driver and the common property sheet: answered too.
        ui::Intercept(GetModuleHandleW(L"winspool.drv"));
        // The step through a plain function pointer type keeps the compiler from warning about a
        // cast between unlike function types.
        document_ = (SheetFn)(void (*)(void))GetProcAddress(driver_, "DrvDocumentPropertySheets");
        device_ = (SheetFn)(void (*)(void))GetProcAddress(driver_, "DrvDevicePropertySheets");
        printerProperties_ = (PrinterPropertiesFn)(void (*)(void))GetProcAddress(driver_, "PrinterProperties");
        ASSERT_TRUE(document_ && device_ && printerProperties_);
        // The import table exists only once the driver is loaded, so this follows LoadModule. The
        // lists are emptied after it so that calls from an earlier test do not count.
        ObserveSetPrinterOf(driver_);
        g_setPrinterLevels.clear();
        g_setPrinterActions.clear();
        g_cps = &cps_;
        // GetModuleHandleW takes no reference and gives NULL when the library is not loaded, in
        // which case there is no simulated device to reset yet.
        HMODULE dev = GetModuleHandleW(WP(ui::DriverDir() + u"\\TQDRLAVD.DLL"));
        ResetDeviceFn reset = dev ? (ResetDeviceFn)(void (*)(void))GetProcAddress(dev, "SimDevice_Reset") : NULL;
        if (reset)
            reset();
    }
    void TearDown() override
    {
        // The handle is closed while the spooler still has its printer, so this comes before the
        // spooler's reset.
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        if (driver_)
            FreeLibrary(driver_);
        // The log is a member of the fixture and dies with it, so the global pointer must not
        // outlive this test.
        g_cps = nullptr;
        ui::Fixture::TearDown();
    }
    // Can be called again within a test to replace the printer by one with another driver folder
    // or port; handles taken before that are closed.
    void AddPrinter(const std::u16string &dir, LPCWSTR port)
    {
        if (printer_)
            ClosePrinter(printer_);
        // Cleared before the new printer is made, so that a failure on the way does not leave
        // TearDown closing the old handle a second time.
        printer_ = NULL;
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Sheet Test Driver";
        setup.driverDir = dir;
        setup.port = port;
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
    }

    // A sheet's function driven reason by reason, as the common property sheet drives it.
    struct Sheet {
        // The one PROPSHEETUI_INFO is kept for the sheet's whole life, because the driver's record
        // hangs on its UserData from INIT onwards.
        SheetFn fn;
        PROPSHEETUI_INFO info;
        // Usable after an INIT that returned 1. A refused INIT leaves UserData 0, and this then
        // gives a null pointer.
        UiCoreState *State() const { return (UiCoreState *)info.UserData; }
    };
    // Runs INIT and hands its return value back through rc, since the sheet itself is the result.
    // The header is not copied: lParamInit keeps its address, so the caller's header has to live
    // until Close.
    Sheet Open(SheetFn fn, LPARAM header, LONG *rc)
    {
        Sheet s = {fn, {}};
        s.info.cbSize = sizeof s.info;
        s.info.Version = PROPSHEETUI_INFO_VERSION;
        s.info.Flags = PSUIINFO_UNICODE;
        s.info.Reason = PROPSHEETUI_REASON_INIT;
        // An arbitrary non-null value; RecordComPropSheet ignores the handle it is given.
        s.info.hComPropSheet = (HANDLE)0xC95;
        s.info.pfnComPropSheet = RecordComPropSheet;
        s.info.lParamInit = header;
        *rc = fn(&s.info, header);
        return s;
    }
    // Changes only the reason and leaves the rest of the info as the previous call left it, so
    // UserData and Result carry over from one reason to the next.
    LONG Call(Sheet &s, WORD reason, LPARAM lParam)
    {
        s.info.Reason = reason;
        return s.fn(&s.info, lParam);
    }
    LONG SetResult(Sheet &s, LRESULT result)
    {
        // The handle 1 equals the number RecordComPropSheet gives to the first page added, as
        // though that page reported the result.
        SETRESULT_INFO r = {sizeof r, 0, (HANDLE)1, result};
        return Call(s, PROPSHEETUI_REASON_SET_RESULT, (LPARAM)&r);
    }
    // DESTROY, and the pages nobody showed destroyed as the common property sheet would.
    LONG Close(Sheet &s)
    {
        // The driver is told first, while its pages still exist, and its answer is kept to be
        // returned after they are gone.
        LONG rc = Call(s, PROPSHEETUI_REASON_DESTROY, 0);
        for (HPROPSHEETPAGE p : cps_.pages)
            DestroyPropertySheetPage(p);
        // A test may open another sheet on the same log, as PrinterSheetInitialisesOnce does.
        // Without this the next Close would destroy the first sheet's pages again.
        cps_.pages.clear();
        return rc;
    }
    // Declares room for a full DRVDEVMODE even when `out` is NULL. A test that passes a buffer
    // must therefore make it DRVDEVMODE_SIZE bytes long.
    DOCUMENTPROPERTYHEADER DocHeader(DWORD fMode, PDEVMODEW out)
    {
        DOCUMENTPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer_;
        h.pszPrinterName = (LPWSTR)kPrinter;
        h.pdmOut = out;
        h.cbOut = DRVDEVMODE_SIZE;
        h.fMode = fMode;
        return h;
    }
    // Flags stays 0, so DPS_NOPERMISSION is not set and the sheet is opened as by a user who may
    // change the printer.
    DEVICEPROPERTYHEADER DevHeader()
    {
        DEVICEPROPERTYHEADER h = {};
        h.cbSize = sizeof h;
        h.hPrinter = printer_;
        return h;
    }
    // Returns the spooler's error code rather than a success flag, so callers compare it with
    // ERROR_SUCCESS and start `data` at a known value.
    DWORD ReadDword(LPCWSTR value, DWORD *data)
    {
        DWORD type = 0, got = 0;
        return GetPrinterDataW(printer_, (LPWSTR)value, &type, (BYTE *)data, sizeof *data, &got);
    }
    // An empty result stands for a value that could not be read, which is how the tests see that
    // nothing was stored. A value larger than the 4096 bytes also ends here, because the read then
    // fails.
    std::vector<BYTE> ReadBinary(LPCWSTR value)
    {
        std::vector<BYTE> data(4096);
        DWORD type = 0, got = 0;
        if (GetPrinterDataW(printer_, (LPWSTR)value, &type, data.data(), (DWORD)data.size(), &got) != ERROR_SUCCESS)
            return {};
        // Cut to the stored length, so that the sizes of two values can be added up and compared
        // with the size of the whole.
        data.resize(got);
        return data;
    }
    // The private settings are spread over two printer values. With both removed, finding one
    // later proves that it was written in between.
    void ForgetPrivateDevMode()
    {
        DeletePrinterDataW(printer_, (LPWSTR)L"Private DevMode01");
        DeletePrinterDataW(printer_, (LPWSTR)L"Private DevMode02");
    }

    HMODULE driver_ = NULL;
    HANDLE printer_ = NULL;
    SheetFn document_ = NULL, device_ = NULL;
    PrinterPropertiesFn printerProperties_ = NULL;
    ComPropSheetLog cps_;
};

// Printing preferences as an application opens them: captioned with the printer's name, seven
// pages titled from the description, the templates of the template library; Cancel writes
// nothing into the caller's DEVMODE.
TEST_F(PropertySheets, PreferencesOpenAndCancel)
{
    // Filled with a pattern instead of zeros, so that even a zero written by the driver would show
    // in the comparison at the end.
    std::vector<BYTE> out(DRVDEVMODE_SIZE, 0xAB);
    std::vector<std::string> tabs;
    std::string caption;
    // The handler must be in place before the call below, which does not return until the dialog
    // is closed. The button it presses at its end is what lets the test go on.
    ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
        tabs = Tabs(sheet);
        caption = ui::WindowText(sheet);
        HWND basics = PropSheet_GetCurrentPageHwnd(sheet);
        EXPECT_EQ("お気に入り:", ui::ItemText(basics, 1131)) << "the template's own text";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, 0x3021))) << "no Apply button";
        EXPECT_TRUE(ui::SavePicture(sheet, "property-sheet-preferences"));
        // Page numbers start at 0, so 5 is the sixth tab, "画質". Pumping messages lets the page
        // appear and paint before its picture is taken.
        PropSheet_SetCurSel(sheet, NULL, 5);
        ui::Pump();
        EXPECT_TRUE(ui::SavePicture(sheet, "property-sheet-preferences-quality"));
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    // DM_OUT_BUFFER asks for output as well as the prompt, so the untouched buffer is the work of
    // Cancel and not of a request that wanted nothing written.
    EXPECT_EQ(IDCANCEL, DocumentPropertiesW(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL,
                                            DM_IN_PROMPT | DM_OUT_BUFFER));
    EXPECT_EQ((std::vector<std::string>{"基本設定", "レイアウト", "フィニッシング", "表紙/差し込み",
                                        "ウォーターマーク/フォーム", "画質", "その他"}),
              tabs);
    EXPECT_EQ("Sheet Printerのプロパティ", caption);
    EXPECT_EQ(std::vector<BYTE>(DRVDEVMODE_SIZE, 0xAB), out);
}

// A title of 60 characters in the description shows on its tab cut to 47.
TEST_F(PropertySheets, LongTitleCutOnItsTab)
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folder.
    std::u16string dir = std::u16string((const char16_t *)temp) + W("tq-sheets-" + std::to_string(GetCurrentProcessId()));
    CreateDirectoryW(WP(dir), NULL);
    WIN32_FIND_DATAW found;
    HANDLE walk = FindFirstFileW(WP(ui::DriverDir() + u"\\*"), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, walk);
    do {
        // Skips subfolders along with the "." and ".." entries; the copy is one level deep.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileW(WP(ui::DriverDir() + u"\\" + (const char16_t *)found.cFileName),
                      WP(dir + u"\\" + (const char16_t *)found.cFileName), FALSE);
    } while (FindNextFileW(walk, &found));
    FindClose(walk);
    // Replaces the description just copied by the loop, so it has to come after it; FALSE allows
    // the overwriting.
    ASSERT_TRUE(CopyFileW(WP(W(TEST_LONG_TITLE_ZPD)), WP(dir + u"\\TQDRLAVD.ZPD"), FALSE));
    AddPrinter(dir, L"FILE:");

    std::string first;
    ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
        first = TabText(sheet, 0);
        EXPECT_TRUE(ui::SavePicture(sheet, "property-sheet-long-title"));
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    std::vector<BYTE> out(DRVDEVMODE_SIZE, 0);
    EXPECT_EQ(IDCANCEL, DocumentPropertiesW(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL,
                                            DM_IN_PROMPT | DM_OUT_BUFFER));
    // The 4 Japanese characters, 26 capitals and 17 small letters up to "q" make the 47.
    EXPECT_EQ("基本設定ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq", first);
    // Counted in UTF-16 units, after converting back; the UTF-8 string itself is longer in bytes.
    EXPECT_EQ(47u, W(first).size());
    // RemoveDirectoryW takes only an empty folder, so the copies are deleted first. For the "."
    // and ".." entries DeleteFileW just fails.
    walk = FindFirstFileW(WP(dir + u"\\*"), &found);
    do {
        DeleteFileW(WP(dir + u"\\" + (const char16_t *)found.cFileName));
    } while (walk != INVALID_HANDLE_VALUE && FindNextFileW(walk, &found));
    if (walk != INVALID_HANDLE_VALUE)
        FindClose(walk);
    RemoveDirectoryW(WP(dir));
}

// The printer's properties through the driver's PrinterProperties: captioned with the name of
// the printer its handle opens, the Configure and Settings pages; a printer whose installation
// never reached the driver is initialised before they show.
TEST_F(PropertySheets, PrinterPropertiesOpenAndInitialiseOnce)
{
    // Without this value the printer looks as if its installation had never reached the driver.
    // The stored settings go too, so that finding them afterwards shows the opening wrote them.
    DeletePrinterDataW(printer_, (LPWSTR)L"InitializeData");
    ForgetPrivateDevMode();
    std::vector<std::string> tabs;
    std::string caption;
    ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
        tabs = Tabs(sheet);
        caption = ui::WindowText(sheet);
        EXPECT_TRUE(ui::SavePicture(sheet, "property-sheet-printer"));
        PropSheet_SetCurSel(sheet, NULL, 1);
        ui::Pump();
        EXPECT_TRUE(ui::SavePicture(sheet, "property-sheet-printer-settings"));
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    // No page reported a result: the sheet ran but gives nothing.
    EXPECT_FALSE(printerProperties_(NULL, printer_));
    EXPECT_EQ((std::vector<std::string>{"機器構成", "動作設定"}), tabs);
    EXPECT_EQ("Sheet Printerのプロパティ", caption);
    DWORD initialized = 0, permission = 0;
    EXPECT_EQ((DWORD)ERROR_SUCCESS, ReadDword(L"InitializeData", &initialized));
    EXPECT_EQ(1u, initialized);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, ReadDword(L"Permission", &permission)) << "the right to change it probed";
    // Neither part is checked for a size of its own; together they must make exactly one private
    // record.
    EXPECT_EQ((size_t)PRIVATE_DEVMODE_SIZE, ReadBinary(L"Private DevMode01").size() + ReadBinary(L"Private DevMode02").size())
        << "the initial settings stored";
    EXPECT_TRUE(g_setPrinterActions.empty()) << "Cancel updates nothing";
}

// INIT: the record, its kind and permission from the header's mode, the pages with templates,
// procedures and titles, each added to the common property sheet; the information header.
TEST_F(PropertySheets, DocumentSheetRecordPagesAndHeader)
{
    // When DM_ADVANCED and DM_USER_DEFAULT are both set, the advanced kind wins and the sheet is
    // no defaults sheet; DM_USER_DEFAULT alone makes it one. DM_NOPERMISSION clears the permission
    // but does not change the kind.
    struct Case {
        DWORD mode;
        DWORD kind, permission, defaultsSheet;
    } cases[] = {{DM_COPY, UI_SHEET_DOCUMENT, 1, 0},
                 {DM_COPY | DM_ADVANCED | DM_USER_DEFAULT, UI_SHEET_ADVANCED_DOCUMENT, 1, 0},
                 {DM_USER_DEFAULT, UI_SHEET_USER_DEFAULT, 1, 1},
                 {DM_COPY | DM_NOPERMISSION, UI_SHEET_DOCUMENT, 0, 0}};
    HMODULE templates = NULL;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh log starts the page numbers at 1 again, which the check of PageSlots below
        // relies on.
        cps_ = ComPropSheetLog();
        DOCUMENTPROPERTYHEADER header = DocHeader(c.mode, NULL);
        LONG rc = 0;
        Sheet s = Open(document_, (LPARAM)&header, &rc);
        ASSERT_EQ(1, rc);
        UiCoreState *state = s.State();
        ASSERT_TRUE(state);
        EXPECT_EQ(0u, (ULONG)s.info.Result);
        EXPECT_EQ(state, state->pSelf);
        EXPECT_EQ(state, state->pSelfEnd);
        EXPECT_EQ(60272u, state->cbSize);
        EXPECT_EQ(0, *(const BYTE *)state) << "marked as the host's record";
        EXPECT_EQ(c.kind, state->dwSheetKind);
        EXPECT_EQ(c.permission, state->dwPermission);
        EXPECT_EQ(c.defaultsSheet, state->dwDefaultsSheet);
        EXPECT_EQ(printer_, state->hPrinter);
        EXPECT_EQ("Sheet Printer", U8(state->szPrinterName));
        EXPECT_EQ(&state->WorkBlock, state->pWorkBlock);
        EXPECT_TRUE(IsValidDriverDevMode(&state->WorkBlock.dm.dmPublic, DRVDEVMODE_SIZE, DMCHECK_UI));
        ASSERT_EQ(7, state->cPages);
        // Template ids in tab order; a page added or moved in the sheet has to be added or moved
        // here.
        const int ids[] = {100, 101, 110, 113, 104, 105, 187};
        templates = state->Pages[0].hInstance;
        EXPECT_EQ(GetModuleHandleW(WP(ui::DriverDir() + u"\\TQDRLAVS.DLL")), templates);
        for (int i = 0; i < 7; i++) {
            SCOPED_TRACE(i);
            const UiPageEntry &page = state->Pages[i];
            EXPECT_EQ(ids[i], page.nTemplateId);
            EXPECT_EQ(templates, page.hInstance);
            EXPECT_EQ(0x5u, page.dwFlags) << "help and instance";
            EXPECT_TRUE(page.pfnDlgProc);
            // The slot must keep what the callback answered: page 0 has 1 and page 6 has 7.
            EXPECT_EQ((HANDLE)(ULONG_PTR)(i + 1), state->PageSlots[i].hPage);
        }
        EXPECT_EQ("レイアウト", U8(state->Pages[1].szTitle));
        EXPECT_EQ("その他", U8(state->Pages[6].szTitle));
        // Seven adds and nothing else: INIT makes no other request of the common property sheet.
        EXPECT_EQ(std::vector<UINT>(7, CPSFUNC_ADD_HPROPSHEETPAGE), cps_.functions);

        PROPSHEETUI_INFO_HEADER info = {};
        info.cbSize = sizeof info;
        EXPECT_EQ(1, Call(s, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&info));
        EXPECT_EQ((DWORD)(PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE), (DWORD)info.Flags);
        EXPECT_EQ("", U8(info.pTitle));
        EXPECT_EQ(driver_, info.hInst);
        EXPECT_EQ(64062, (int)info.IconID);
        EXPECT_EQ(1, Close(s));
    }

    // A page the common property sheet refuses fails the whole sheet.
    cps_ = ComPropSheetLog();
    // Three pages get in and the fourth is refused, so INIT fails halfway through its seven.
    cps_.refuseAfter = 3;
    DOCUMENTPROPERTYHEADER header = DocHeader(DM_COPY, NULL);
    LONG rc = 0;
    Sheet s = Open(document_, (LPARAM)&header, &rc);
    EXPECT_EQ(-1, rc);
    EXPECT_EQ(0u, (ULONG)s.info.UserData);
    // There is no record left for DESTROY to work on, so the three accepted pages are destroyed
    // here and not through Close.
    for (HPROPSHEETPAGE p : cps_.pages)
        DestroyPropertySheetPage(p);
    // No header, and a reason the sheet does not know.
    s.info.lParamInit = 0;
    EXPECT_EQ(-1, Call(s, PROPSHEETUI_REASON_INIT, 0));
    // Drops the handles destroyed above, which Close would otherwise destroy again, and puts
    // refuseAfter back to -1 so that this INIT can succeed.
    cps_ = ComPropSheetLog();
    s = Open(document_, (LPARAM)&header, &rc);
    ASSERT_EQ(1, rc);
    // The refusal does not harm the sheet: Close right after it still returns 1.
    EXPECT_EQ(-1, Call(s, PROPSHEETUI_REASON_GET_ICON, 0));
    EXPECT_EQ(1, Close(s));
}

// SET_RESULT: OK with DM_UPDATE or DM_COPY commits the sheet's settings into the caller's DEVMODE
// with a valid checksum; Cancel, or OK without either, leaves it as it was but reports the result.
TEST_F(PropertySheets, DocumentSheetResults)
{
    // The last row shows that OK alone is not enough: DM_PROMPT asks for the dialog but for no
    // output.
    struct Case {
        DWORD mode;
        LRESULT result;
        bool written;
    } cases[] = {{DM_COPY, CPSUI_OK, true},
                 {DM_UPDATE, CPSUI_OK, true},
                 {DM_COPY, CPSUI_CANCEL, false},
                 {DM_PROMPT, CPSUI_OK, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string((int)c.result));
        cps_ = ComPropSheetLog();
        std::vector<BYTE> out(DRVDEVMODE_SIZE, 0xAB);
        DOCUMENTPROPERTYHEADER header = DocHeader(c.mode, (PDEVMODEW)out.data());
        LONG rc = 0;
        Sheet s = Open(document_, (LPARAM)&header, &rc);
        ASSERT_EQ(1, rc);
        s.State()->WorkBlock.dm.oem.nScale = 77;   // what a page changed
        // The return value is 1 in every row, written or not, so only the buffer tells whether the
        // settings were committed.
        EXPECT_EQ(1, SetResult(s, c.result));
        EXPECT_EQ((ULONG_PTR)c.result, s.info.Result);
        const DRVDEVMODE *dm = (const DRVDEVMODE *)out.data();
        if (c.written) {
            EXPECT_TRUE(IsValidDriverDevMode(&dm->dmPublic, out.size(), DMCHECK_UI));
            // The checksum is computed anew over the bytes the caller received, so one left from
            // before the change to nScale would not match.
            EXPECT_EQ(CalcOEMDevChecksum(&dm->oem), dm->oem.dwCheckSum);
            EXPECT_EQ(77, dm->oem.nScale);
            EXPECT_EQ(DRVDEVMODE_SIGNATURE, dm->dwSignature);
        } else {
            EXPECT_EQ(std::vector<BYTE>(DRVDEVMODE_SIZE, 0xAB), out);
        }
        EXPECT_EQ(1, Close(s));
    }
}

// A record whose size word was damaged is refused for every reason after it.
TEST_F(PropertySheets, DamagedRecordRefusedForEveryReason)
{
    for (SheetFn fn : {document_, device_}) {
        cps_ = ComPropSheetLog();
        DOCUMENTPROPERTYHEADER doc = DocHeader(DM_COPY, NULL);
        DEVICEPROPERTYHEADER dev = DevHeader();
        LONG rc = 0;
        Sheet s = Open(fn, fn == document_ ? (LPARAM)&doc : (LPARAM)&dev, &rc);
        ASSERT_EQ(1, rc);
        UiCoreState *state = s.State();
        // One less than the 60272 that INIT sets, the smallest damage there is.
        state->cbSize = 60271;
        PROPSHEETUI_INFO_HEADER info = {};
        info.cbSize = sizeof info;
        EXPECT_EQ(-1, Call(s, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&info));
        EXPECT_EQ(-1, SetResult(s, CPSUI_OK));
        // Uses Call and not Close, because the refused DESTROY leaves the record alive and the
        // pages are still needed for the real Close below.
        EXPECT_EQ(-1, Call(s, PROPSHEETUI_REASON_DESTROY, 0));
        state->cbSize = 60272;   // mended, so that it can go
        EXPECT_EQ(1, Close(s));
    }
}

// The printer sheet: its header, and OK storing the private settings, telling the directory
// service; Cancel writing nothing.
TEST_F(PropertySheets, PrinterSheetResults)
{
    DEVICEPROPERTYHEADER header = DevHeader();
    LONG rc = 0;
    Sheet s = Open(device_, (LPARAM)&header, &rc);
    ASSERT_EQ(1, rc);
    UiCoreState *state = s.State();
    EXPECT_EQ(UI_SHEET_PRINTER, (int)state->dwSheetKind);
    EXPECT_EQ(UI_HOST_KIND_PRINTER, (int)state->wHostKind);
    EXPECT_EQ(1u, state->dwDefaultsSheet);
    ASSERT_EQ(2, state->cPages);
    // 156 is the template of the "機器構成" tab and 157 that of "動作設定".
    EXPECT_EQ(156, state->Pages[0].nTemplateId);
    EXPECT_EQ(157, state->Pages[1].nTemplateId);
    PROPSHEETUI_INFO_HEADER info = {};
    info.cbSize = sizeof info;
    EXPECT_EQ(1, Call(s, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&info));
    // Here pTitle is a resource id in the form of a pointer, so it is compared as a value and must
    // not be read as text, unlike the document sheet's.
    EXPECT_EQ(MAKEINTRESOURCEW(64717), info.pTitle);

    // INIT may itself have stored the settings if it initialised the printer, so they are removed
    // before Cancel is tried.
    ForgetPrivateDevMode();
    g_setPrinterActions.clear();
    EXPECT_EQ(1, SetResult(s, CPSUI_CANCEL));
    EXPECT_TRUE(ReadBinary(L"Private DevMode01").empty());
    EXPECT_TRUE(g_setPrinterActions.empty());

    // A marker value set in the sheet's working copy and looked for in the stored bytes below. The
    // same sheet takes Cancel first and OK after it.
    state->WorkBlock.priv.devOption.EMFSpool = 7;
    EXPECT_EQ(1, SetResult(s, CPSUI_OK));
    EXPECT_EQ((ULONG_PTR)CPSUI_OK, s.info.Result);
    std::vector<BYTE> stored = ReadBinary(L"Private DevMode01"), second = ReadBinary(L"Private DevMode02");
    // The record is the first value followed by the second. The size is asserted before the bytes
    // are read as a PrivateDevMode.
    stored.insert(stored.end(), second.begin(), second.end());
    ASSERT_EQ((size_t)PRIVATE_DEVMODE_SIZE, stored.size());
    EXPECT_EQ(7, ((const PrivateDevMode *)stored.data())->devOption.EMFSpool);
    EXPECT_EQ(std::vector<DWORD>{DSPRINT_UPDATE}, g_setPrinterActions) << "a level-7 update";
    EXPECT_EQ(1, Close(s));
}

// The printer sheet initialises a printer once: "InitializeData" missing or 0, not when it holds
// another value.
TEST_F(PropertySheets, PrinterSheetInitialisesOnce)
{
    struct Case {
        const char *name;
        bool present;
        DWORD value;
        bool initialises;
    } cases[] = {{"missing", false, 0, true}, {"0", true, 0, true}, {"1", true, 1, false}, {"5", true, 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeletePrinterDataW(printer_, (LPWSTR)L"InitializeData");
        if (c.present)
            SetPrinterDataW(printer_, (LPWSTR)L"InitializeData", REG_DWORD, (BYTE *)&c.value, sizeof c.value);
        // Must come before Open: the presence of the first part afterwards is the test's evidence
        // that this opening initialised the printer.
        ForgetPrivateDevMode();
        DEVICEPROPERTYHEADER header = DevHeader();
        LONG rc = 0;
        Sheet s = Open(device_, (LPARAM)&header, &rc);
        ASSERT_EQ(1, rc);
        EXPECT_EQ(c.initialises, !ReadBinary(L"Private DevMode01").empty()) << "initial settings stored";
        DWORD now = 0;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, ReadDword(L"InitializeData", &now));
        // Missing and 0 both become 1, while 5 stays 5, so a value the sheet does not act on is
        // not rewritten either.
        EXPECT_EQ(c.initialises ? 1u : c.value, now);
        EXPECT_EQ(1, Close(s));
        if (c.initialises) {
            // The second opening finds it done.
            ForgetPrivateDevMode();
            s = Open(device_, (LPARAM)&header, &rc);
            ASSERT_EQ(1, rc);
            EXPECT_TRUE(ReadBinary(L"Private DevMode01").empty());
            EXPECT_EQ(1, Close(s));
        }
    }
}

// INIT with the simulated device on the printer's network port fills the sheet's acquired
// information; with the device unreachable it stays zero.
TEST_F(PropertySheets, DeviceInformationAcquiredAtInit)
{
    // The printer from SetUp prints to a file. This one replaces it because the port name has to
    // carry the same address as the scenario set below.
    AddPrinter(ui::DriverDir(), L"IP_10.0.0.9");
    HMODULE dev = GetModuleHandleW(WP(ui::DriverDir() + u"\\TQDRLAVD.DLL"));
    // The library is loaded here only if nobody has it yet, and `held` remembers that, so the test
    // later frees just the reference it took itself.
    HMODULE held = dev ? NULL : ui::LoadModule(L"TQDRLAVD.DLL");
    dev = dev ? dev : held;
    ASSERT_TRUE(dev);
    SetScenarioFn set = (SetScenarioFn)(void (*)(void))GetProcAddress(dev, "SimDevice_SetScenario");
    ResetDeviceFn reset = (ResetDeviceFn)(void (*)(void))GetProcAddress(dev, "SimDevice_Reset");
    ASSERT_TRUE(set && reset);
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        // Clears the scenario of the round before. In the second round nothing is set after it,
        // and that is what makes the device unreachable.
        reset();
        DWORD bad = 0;
        if (reachable) {
            ASSERT_TRUE(set("connection = network\naddress = 10.0.0.9\n", &bad)) << bad;
        }
        cps_ = ComPropSheetLog();
        DOCUMENTPROPERTYHEADER header = DocHeader(DM_COPY, NULL);
        LONG rc = 0;
        Sheet s = Open(document_, (LPARAM)&header, &rc);
        ASSERT_EQ(1, rc);
        const UiCoreState *state = s.State();
        // Acquisition must be switched on in both rounds; otherwise the zeros of the second would
        // say nothing about an unreachable device.
        ASSERT_NE(0, state->WorkBlock.priv.devOption.AutoAcquisition);
        const AcquiredDevInfo &info = state->Acquired;
        if (reachable) {
            const DeviceOption &option = state->WorkBlock.priv.devOption;
            EXPECT_EQ(1u, info.dwValid);
            EXPECT_EQ(option.OptionCount, info.dwCount);
            // Only the first dwCount options are compared, since those are the entries the count
            // declares filled.
            EXPECT_EQ(0, memcmp(info.dwOptions, option.Option, info.dwCount * sizeof(DWORD)));
            EXPECT_EQ(0, memcmp(info.trays, option.trays, sizeof info.trays));
            EXPECT_NE(0, info.trays[0]) << "a tray answered";
        } else {
            EXPECT_EQ(std::vector<BYTE>(sizeof info, 0),
                      std::vector<BYTE>((const BYTE *)&info, (const BYTE *)&info + sizeof info));
        }
        EXPECT_EQ(1, Close(s));
    }
    // Leaves no scenario behind, and has to run before FreeLibrary, after which the function may
    // be gone.
    reset();
    if (held)
        FreeLibrary(held);
}

}  // namespace
