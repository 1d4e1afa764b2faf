// The fixture of the preset dialogs' tests under Wine: the setting dialogs' fixture over a
// printer of the tests' spooler (with or without administrator access), the sheet's preset list
// read from its stores, the per-user store cleared around each test, message boxes recorded and
// answered, and the model patched without per-page settings or without the name field's rule.
#pragma once

#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "dialog_ui.h"
#include "es_dialogs.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "es_import_check.h"
#include "message_box.h"
#include "printer_queries.h"
#include "ui_startup.h"
#include "ui_utils.h"
#include "setting_dialog_fixture.h"

#define IDC_NAME 1901
#define IDC_ICON_SHOWN 1902
#define IDC_ICON_LIST 1903
#define IDC_SHARING 1904
#define IDC_COMMENT 1906
#define IDC_WM_PUBLIC 1926
#define IDC_PER_PAGE 1924
#define IDC_SELECT_ALL 1034

const WCHAR kPrinter[] = L"Preset Dialog Printer";

inline std::string MessageText(int slot, int extra = 0)
{
    WCHAR a[ES_MESSAGE_UNITS] = {}, b[ES_MESSAGE_UNITS] = {};
    GetMessageStrText(slot, a, ES_MESSAGE_UNITS);
    if (extra)
        GetMessageStrText(extra, b, ES_MESSAGE_UNITS);
    return ui::U8(a) + ui::U8(b);
}

inline EsPreset *Named(const char *name)
{
    EsPresetHeader h = {};
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    std::u16string n = ui::W(name);
    lstrcpynW(h.szName, ui::WP(n), 32);
    return EsAllocPreset(&h, L"", 0);
}

struct Box {
    std::string text, caption;
    UINT type;
};

class PresetDialogs : public SettingDialogTest {
protected:
    HANDLE printer_ = NULL;
    EsPresetList *list_ = NULL;
    bool perPage_ = true;
    std::vector<Box> boxes_;
    int answer_ = IDOK;

    bool nameRule_ = true;

    void PatchModel(std::vector<BYTE> &zpd) override
    {
        // The feature's own record is the one whose value reads "Enable".
        static const char kKey[] = "PerPageSetting", kOn[] = "Enable";
        for (size_t at = 0; !perPage_ && at + 64 <= zpd.size(); at++)
            if (!memcmp(&zpd[at], kKey, sizeof kKey) && !memcmp(&zpd[at + 32], kOn, sizeof kOn))
                memcpy(&zpd[at + 32], "Disable", 8);
        // Without the name field's input rule: every record keyed by its name renamed.
        static const char kRule[] = "SaveEasy_Name";
        for (size_t at = 0; !nameRule_ && at + sizeof kRule <= zpd.size(); at++)
            if (!memcmp(&zpd[at], kRule, sizeof kRule))
                zpd[at + sizeof kRule - 2] = 'X';
    }
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        AddPrinter(FALSE);
    }
    void AddPrinter(BOOL denyAdminister)
    {
        if (printer_)
            ClosePrinter(printer_);
        printer_ = NULL;
        PlatSpoolerReset();
        ForgetUserKey();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.denyAdminister = denyAdminister;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        Context()->pHost->hPrinter = printer_;
        UseList(EsLoadPresetList(Context()));
    }
    // The personal presets and the order live under the user's key of the printer, which the
    // prefix keeps between runs.
    static void ForgetUserKey()
    {
        WCHAR path[512];
        wsprintfW(path, L"Software\\%s\\TQDRLAV PCL XL\\%s", g_VendorWord, kPrinter);
        RegDeleteTreeW(HKEY_CURRENT_USER, path);
    }
    void TearDown() override
    {
        ForgetUserKey();
        UseList(NULL);
        Context()->pHost->hPrinter = NULL;
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void UseList(EsPresetList *list)
    {
        if (list_) {
            EsFreePresetList(list_);
            LocalFree(list_);
        }
        list_ = list;
        Work().pPresetList = list;
    }
    // Presets of each scope added until the list holds that many (the Default preset counts as
    // shared).
    void Fill(int shared, int personal)
    {
        for (DWORD i = EsCountPresets(list_, ES_SCOPE_SHARED); i < (DWORD)shared; i++)
            ASSERT_TRUE(EsAddPreset(list_, Named(("s" + std::to_string(i)).c_str()), ES_SCOPE_SHARED));
        for (DWORD i = EsCountPresets(list_, ES_SCOPE_PERSONAL); i < (DWORD)personal; i++)
            ASSERT_TRUE(EsAddPreset(list_, Named(("p" + std::to_string(i)).c_str()), ES_SCOPE_PERSONAL));
    }
    void RecordBoxes()
    {
        ui::OnMessageBox([this](const std::string &text, const std::string &caption, UINT type) {
            boxes_.push_back({text, caption, type});
            return answer_;
        });
    }
    static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
    static bool Ticked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
};

