// The preset band on document pages under Wine: the sample's Basics and Layout page templates in
// a property sheet whose page procedure passes every message to the band first, as the driver's
// pages do, over printers of the tests' spooler with presets stored by the preset code. The band
// and its tooltip are the user-interface library's code, attached to TQDRLAVU.DLL of the
// fixture's copy of the driver directory.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string.h>
#include <string>
#include <vector>
#include "disp_strings.h"
#include "es_band.h"
#include "es_store.h"
#include "model_defaults.h"
#include "printer_queries.h"
#include "ui_startup.h"
#include "setting_dialog_fixture.h"
#include "ui_utils.h"

namespace {

const WCHAR kPrinter[] = L"Preset Band Printer";
const WCHAR kUserPrinter[] = L"Preset Band User Printer";
const WCHAR kDriver[] = L"Preset Band Driver";
const WORD kPageTemplates[] = {100, 101};   // Basics, Layout

bool g_refuseLeave;   // the page's own check refuses its input

INT_PTR CALLBACK BandPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    EsPageBandProc(page, message, wParam, lParam);
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_NOTIFY && ((const NMHDR *)lParam)->code == (UINT)PSN_KILLACTIVE) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, g_refuseLeave);
        return TRUE;
    }
    if (message == WM_NOTIFY && ((const NMHDR *)lParam)->code == (UINT)PSN_APPLY) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

std::string ComboText(HWND page, int index)
{
    WCHAR text[64] = {};
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    if (SendMessageW(combo, CB_GETLBTEXTLEN, (WPARAM)index, 0) < 64)
        SendMessageW(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return ui::U8(text);
}

int ComboCount(HWND page) { return (int)SendDlgItemMessageW(page, IDC_ES_PRESET_COMBO, CB_GETCOUNT, 0, 0); }
int ComboSel(HWND page) { return (int)SendDlgItemMessageW(page, IDC_ES_PRESET_COMBO, CB_GETCURSEL, 0, 0); }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

// What a user's pick does: the selection, then CBN_SELENDOK.
void Pick(HWND page, int index)
{
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_ES_PRESET_COMBO, CBN_SELENDOK), (LPARAM)combo);
}

// Pumps until the condition holds; false when it did not within two seconds.
template <typename F> bool PumpUntil(F done)
{
    for (int i = 0; i < 200; i++) {
        ui::Pump();
        if (done())
            return true;
        Sleep(10);
    }
    return false;
}

std::string TipText(HWND tooltip, HWND page)
{
    WCHAR text[300] = {};
    TOOLINFOW info = {};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = page;
    info.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, ARRAYSIZE(text), (LPARAM)&info);
    return ui::U8(text);
}

class PresetBand : public SettingDialogTest {
protected:
    HANDLE admin_ = NULL;
    std::vector<HWND> sheets_;
    std::vector<UiCoreState *> hosts_;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        PlatSpoolerReset();
        AddPrinter(kPrinter, FALSE);
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &admin_, &all));
        Use(Context()->pHost, admin_, kPrinter);
        Context()->pHost->dwSheetKind = UI_SHEET_DOCUMENT;
        ClearStores(admin_, kPrinter);
    }
    void TearDown() override
    {
        for (HWND sheet : sheets_)
            DestroyWindow(sheet);
        ui::Pump();
        for (UiCoreState *host : hosts_)
            HeapFree(GetProcessHeap(), 0, host);
        if (admin_) {
            ClearStores(admin_, kPrinter);
            ClosePrinter(admin_);
        }
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }

    void AddPrinter(LPCWSTR name, BOOL denyAdminister)
    {
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = kDriver;
        std::u16string dir = ui::DriverDir();
        setup.driverDirectory = ui::WP(dir);
        setup.denyAdminister = denyAdminister;
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
    }
    static void Use(UiCoreState *host, HANDLE printer, LPCWSTR name)
    {
        host->hPrinter = printer;
        lstrcpynW(host->szPrinterName, name, UI_PRINTER_NAME_CCH);
    }
    // The user's presets and order of the printer from earlier runs of the prefix are gone.
    static void ClearStores(HANDLE printer, LPCWSTR name)
    {
        EsPresetList *none = EsNewPresetList();
        EsWritePersonalPresets(none, g_VendorWord, name, kDriver);
        EsWriteOrder(none, g_VendorWord, name, kDriver);
        EsWriteSharedPresets(none, printer);
        LocalFree(none);
    }

    // A preset made from the working settings with a changed duplex setting.
    EsPreset *Make(const char *name, const char *comment, BYTE duplex = 2, WORD icon = 0)
    {
        OEMDEV settings = Oem();
        settings.nDuplex = duplex;
        std::u16string n = ui::W(name), c = ui::W(comment);
        static const BYTE kDefaults[ES_RESTORE_FLAGS] = {};
        return EsPresetCreate(ui::WP(n), ui::WP(c), kDefaults, 0, icon ? 1 : 0, icon, admin_, &settings, NULL);
    }
    // Stores the records (shared or personal) of the printer; `extra` more copies of the last
    // one under numbered names.
    void Store(std::vector<EsPreset *> records, INT32 scope, int extra = 0, LPCWSTR printer = kPrinter)
    {
        EsPresetList *list = EsNewPresetList();
        for (EsPreset *r : records)
            ASSERT_TRUE(EsAddPreset(list, r, scope));
        for (int i = 0; i < extra && list->last; i++) {
            EsPreset *copy = EsClonePreset(list->last);
            wsprintfW(copy->header.szName, L"n%02d", i);
            ASSERT_TRUE(EsAddPreset(list, copy, scope));
        }
        if (scope == ES_SCOPE_SHARED)
            EXPECT_TRUE(EsWriteSharedPresets(list, admin_));
        else
            EXPECT_TRUE(EsWritePersonalPresets(list, g_VendorWord, printer, kDriver));
        EsFreePresetList(list);
        LocalFree(list);
    }

    // A second sheet of the same kind of record: its own working settings and work area.
    UiCoreState *AnotherHost()
    {
        UiCoreState *host = (UiCoreState *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(UiCoreState));
        memcpy(host, Context()->pHost, sizeof *host);
        host->pSelf = host;
        host->pWorkBlock = &host->WorkBlock;
        ZeroMemory(&host->WorkArea, sizeof host->WorkArea);
        hosts_.push_back(host);
        return host;
    }

    // A modeless sheet of the band's pages over the host record; its first page's window.
    HWND OpenSheet(UiCoreState *host, int pages = 1)
    {
        PROPSHEETPAGEW page[2] = {};
        for (int i = 0; i < pages; i++) {
            page[i].dwSize = sizeof page[i];
            page[i].hInstance = g_hDlgResInst;
            page[i].pszTemplate = MAKEINTRESOURCEW(kPageTemplates[i]);
            page[i].pfnDlgProc = BandPage;
            page[i].lParam = (LPARAM)host;
        }
        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
        header.hInstance = g_hDlgResInst;
        header.pszCaption = L"Preset band";
        header.nPages = pages;
        header.ppsp = page;
        HWND sheet = (HWND)PropertySheetW(&header);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return NULL;
        sheets_.push_back(sheet);
        ui::Pump();
        return (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0);
    }
    static EsPresetList *Presets(UiCoreState *host) { return host->WorkArea.pPresetList; }
};

// A pick applies the preset; a change after it shows "Untitled" last and offers Save; picking
// "Untitled" applies nothing.
TEST_F(PresetBand, ChangeAfterPickShowsUntitled)
{
    Store({Make("両面", "両面で印刷します", 2)}, ES_SCOPE_SHARED);
    Store({Make("自分用", "", 1, 3)}, ES_SCOPE_PERSONAL);
    Oem().nDuplex = 1;
    HWND page = OpenSheet(Context()->pHost);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Presets(Context()->pHost), nullptr);
    ASSERT_GE(ComboCount(page), 3);
    EXPECT_EQ(ui::U8(EasySetDefaultName), ComboText(page, 0));
    EXPECT_EQ("両面", ComboText(page, 1));
    EXPECT_EQ("自分用", ComboText(page, 2));

    Pick(page, 1);
    EXPECT_EQ(2, Oem().nDuplex);
    EXPECT_EQ(ES_STATE_SHARED, Oem().byPresetState);
    EXPECT_EQ("両面", ui::U8(Oem().szPresetName));
    EXPECT_EQ(1, ComboSel(page));
    EXPECT_EQ(3, ComboCount(page));   // no "Untitled" while the settings follow a preset
    EXPECT_FALSE(Enabled(page, IDC_ES_SAVE));

    // A page handler's change.
    Oem().nCopies = 4;
    EsSetModifiedState(page, &Oem());
    EXPECT_EQ(ES_STATE_MODIFIED, Oem().byPresetState);
    EXPECT_EQ("", ui::U8(Oem().szPresetName));
    ASSERT_EQ(4, ComboCount(page));
    EXPECT_EQ(ui::U8(EasySetUntitledName), ComboText(page, 3));
    EXPECT_EQ(3, ComboSel(page));
    EXPECT_TRUE(Enabled(page, IDC_ES_SAVE));
    // A second change keeps one "Untitled".
    EsSetModifiedState(page, &Oem());
    EXPECT_EQ(4, ComboCount(page));
    ui::SavePicture(GetParent(page), "preset-band-untitled");

    OEMDEV before = Oem();
    Pick(page, 3);
    EXPECT_EQ(0, memcmp(&before, &Oem(), sizeof before));
    EXPECT_EQ(nullptr, Presets(Context()->pHost)->current);
    EXPECT_EQ(3, ComboSel(page));
    EXPECT_TRUE(Enabled(page, IDC_ES_SAVE));

    // The personal preset: state 2.
    Pick(page, 2);
    EXPECT_EQ(ES_STATE_PERSONAL, Oem().byPresetState);
    EXPECT_EQ(1, Oem().nDuplex);
    // Without a sheet context the change is not marked.
    HWND lone = CreateWindowExW(0, L"STATIC", NULL, 0, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    EsSetModifiedState(lone, &Oem());
    DestroyWindow(lone);
    EXPECT_EQ(ES_STATE_PERSONAL, Oem().byPresetState);
}

// Save only below the limits: an administrator below 50 presets in all, any other user below 20
// personal presets.
TEST_F(PresetBand, SaveLimits)
{
    AddPrinter(kUserPrinter, TRUE);
    HANDLE user = NULL;
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kUserPrinter, &user, &use));
    ClearStores(user, kUserPrinter);
    struct Case {
        bool admin;
        int shared, personal;   // stored, beside the Default preset
        bool save;
    } cases[] = {{true, 29, 20, false}, {true, 29, 19, true}, {false, 0, 20, false}, {false, 0, 19, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.admin ? "administrator " : "user ") << c.shared << "/" << c.personal);
        LPCWSTR name = c.admin ? kPrinter : kUserPrinter;
        if (c.shared)
            Store({Make("s", "")}, ES_SCOPE_SHARED, c.shared - 1);
        Store({Make("p", "")}, ES_SCOPE_PERSONAL, c.personal - 1, name);
        UiCoreState *host = AnotherHost();
        Use(host, c.admin ? admin_ : user, name);
        HWND page = OpenSheet(host);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(1 + c.shared + c.personal, ComboCount(page));
        EsSetModifiedState(page, &host->WorkBlock.dm.oem);
        EXPECT_EQ(c.save, Enabled(page, IDC_ES_SAVE));
        EXPECT_TRUE(Enabled(page, IDC_ES_EDIT));
    }
    ClearStores(user, kUserPrinter);
    ClosePrinter(user);
}

// A document's own settings on a printer that is not a local queue: Save and Edit off on that
// sheet; a printer-default sheet of the same printer opened later keeps them, and does not
// unlock the first.
TEST_F(PresetBand, RemoteDocumentSheet)
{
    WCHAR key[300];
    wsprintfW(key, L"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\%s", kPrinter);
    // The spooler's first full query writes the printer's default DEVMODE into its key: asked
    // before the key goes, so that nothing brings it back.
    ASSERT_FALSE(IsRemotePrinter(admin_));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_LOCAL_MACHINE, key));
    ASSERT_TRUE(IsRemotePrinter(admin_));
    HWND document = OpenSheet(Context()->pHost);
    ASSERT_NE(document, nullptr);
    EsSetModifiedState(document, &Oem());
    EXPECT_FALSE(Enabled(document, IDC_ES_SAVE));
    EXPECT_FALSE(Enabled(document, IDC_ES_EDIT));

    UiCoreState *defaults = AnotherHost();
    defaults->dwSheetKind = UI_SHEET_USER_DEFAULT;
    HWND other = OpenSheet(defaults);
    ASSERT_NE(other, nullptr);
    EsSetModifiedState(other, &defaults->WorkBlock.dm.oem);
    EXPECT_TRUE(Enabled(other, IDC_ES_SAVE));
    EXPECT_TRUE(Enabled(other, IDC_ES_EDIT));

    ui::Notify(document, 0, PSN_SETACTIVE);
    EXPECT_FALSE(Enabled(document, IDC_ES_SAVE));
    EXPECT_FALSE(Enabled(document, IDC_ES_EDIT));
}

// The comment of the item under the selection beside the dropped list: it follows the selection
// at the timer's ticks, goes for an item without a comment, and with the list.
TEST_F(PresetBand, CommentTooltip)
{
    std::vector<EsPreset *> records;
    for (int i = 0; i < 24; i++) {
        std::string name = "プリセット" + std::to_string(i);
        std::string comment = i == 3 ? "" : "コメント " + std::to_string(i) + "：両面、2アップ";
        records.push_back(Make(name.c_str(), comment.c_str(), 2, (WORD)(i % 4 == 0 ? i : 0)));
    }
    Store(records, ES_SCOPE_SHARED);
    HWND page = OpenSheet(Context()->pHost);
    ASSERT_NE(page, nullptr);
    ComboItemTipState *tip = &Presets(Context()->pHost)->tip;
    HWND combo = GetDlgItem(page, IDC_ES_PRESET_COMBO);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_NE(tip->idTimer, 0u);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));

    auto shows = [&](const char *text) {
        return PumpUntil([&] { return tip->hTooltip && IsWindowVisible(tip->hTooltip) && TipText(tip->hTooltip, page) == text; });
    };
    SendMessageW(combo, CB_SETCURSEL, 3, 0);   // Default, then presets 0 to 2: preset 2
    EXPECT_TRUE(shows("コメント 2：両面、2アップ"));
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    EXPECT_TRUE(shows("コメント 1：両面、2アップ"));
    // Beside the list, at the item's height.
    RECT list, shown, item;
    GetWindowRect(info.hwndList, &list);
    GetWindowRect(tip->hTooltip, &shown);
    SendMessageW(info.hwndList, LB_GETITEMRECT, 2, (LPARAM)&item);
    MapWindowPoints(info.hwndList, NULL, (POINT *)&item, 2);
    EXPECT_NEAR(list.right, shown.left, 1);
    EXPECT_NEAR(item.top, shown.top, 2);   // the list window's border above its first item
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(shows("コメント 0：両面、2アップ"));
    ui::SaveComposite({GetParent(page), info.hwndList, tip->hTooltip}, "preset-band-tooltip");

    SendMessageW(combo, CB_SETCURSEL, 4, 0);   // preset 3 has no comment
    EXPECT_TRUE(PumpUntil([&] { return tip->hTooltip == NULL; }));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_TRUE(shows("コメント 0：両面、2アップ"));

    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    ui::Pump();
    EXPECT_EQ(nullptr, tip->hTooltip);
    EXPECT_EQ(0u, tip->idTimer);
}

// Every page gets PSN_APPLY; only the first to get one stores the order, so an apply writes it
// once.
TEST_F(PresetBand, TwoPagesApplyOnce)
{
    Store({Make("A", ""), Make("B", "")}, ES_SCOPE_SHARED);
    HWND first = OpenSheet(Context()->pHost, 2);
    ASSERT_NE(first, nullptr);
    HWND sheet = GetParent(first);
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);   // the second page made
    SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    HWND second = (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, 1, 0);
    ASSERT_NE(second, nullptr);

    WCHAR key[400];
    wsprintfW(key, L"Software\\%s\\%s\\%s", g_VendorWord, kDriver, kPrinter);
    auto orderCount = [&]() {
        DWORD n = 0, size = sizeof n;
        return RegGetValueW(HKEY_CURRENT_USER, key, L"EasySetOrderCnt", RRF_RT_REG_DWORD, NULL, &n, &size) ==
                       ERROR_SUCCESS
                   ? (int)n
                   : -1;
    };
    EXPECT_EQ(0, orderCount());
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    ui::Pump();
    EXPECT_EQ(3, orderCount());
    WCHAR entry[64] = {};
    DWORD size = sizeof entry;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, key, L"EasySetOrder03", RRF_RT_REG_SZ, NULL, entry, &size));
    EXPECT_EQ("0,B", ui::U8(entry));
    EXPECT_EQ(first, Context()->pHost->WorkArea.hPresetApplyOwner);

    // The second page's apply writes nothing; the owner's does.
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"EasySetOrderCnt"));
    ui::Notify(second, 0, PSN_APPLY);
    EXPECT_EQ(-1, orderCount());
    ui::Notify(first, 0, PSN_APPLY);
    EXPECT_EQ(3, orderCount());
}

// Save: the page's own check first (a refusal opens nothing); after OK the new preset is the
// current one, its item chosen, and Save is off.
TEST_F(PresetBand, SaveMakesTheNewPresetCurrent)
{
    HWND page = OpenSheet(Context()->pHost);
    ASSERT_NE(page, nullptr);
    EsSetModifiedState(page, &Oem());
    g_refuseLeave = true;   // an unscripted Save dialog would fail the test
    ui::Click(page, IDC_ES_SAVE);
    g_refuseLeave = false;
    ui::OnDialog(167, [](HWND dlg) {
        ui::SetItemText(dlg, 1901, "新しい設定");
        ui::Click(dlg, IDOK);
    });
    ui::Click(page, IDC_ES_SAVE);
    EXPECT_EQ(ES_STATE_SHARED, Oem().byPresetState);   // an administrator's Sharing is ticked
    EXPECT_EQ("新しい設定", ui::U8(Oem().szPresetName));
    ASSERT_EQ(2, ComboCount(page));
    EXPECT_EQ("新しい設定", ComboText(page, 1));
    EXPECT_EQ(1, ComboSel(page));
    EXPECT_FALSE(Enabled(page, IDC_ES_SAVE));
}

}  // namespace
