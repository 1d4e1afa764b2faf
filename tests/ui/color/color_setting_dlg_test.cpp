// The Color Setting dialog on the setting dialogs' fixture: OK and Cancel without a hook that ends
// it, the profile management button, and the download tool started from its button: a program of
// the tests' own installed as the tool in a directory with a blank in its name, registered where
// the machine's App Paths say.
#include <windows.h>
#include <string>
#include <vector>
#include "color_setting_dlg.h"
#include "dl_manager.h"
#include "message_box.h"
#include "message_table.h"
#include "model_info.h"
#include "setting_dialog_fixture.h"

namespace {

const WCHAR kAppPathsKey[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HAVKESTO.EXE";

std::string Slot(int slot)
{
    WCHAR text[MESSAGE_SLOT_UNITS];
    GetMessageStrText(slot, text, ARRAYSIZE(text));
    return ui::U8(text);
}

class ColorSetting : public SettingDialogTest {
protected:
    std::u16string toolDir_;
    DWORD savedType_ = 0;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        savedType_ = g_pModelInfo->Dlg_ColorSetting;
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathsKey);
    }
    void TearDown() override
    {
        g_pModelInfo->Dlg_ColorSetting = savedType_;
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppPathsKey);
        if (!toolDir_.empty()) {
            DeleteFileW(ui::WP(toolDir_ + u"\\HAVKESTO.EXE"));
            DeleteFileW(ui::WP(toolDir_ + u"\\started.txt"));
            RemoveDirectoryW(ui::WP(toolDir_));
        }
        SettingDialogTest::TearDown();
    }
    // The tests' tool copied into "<temp>\dl tool <n>" and registered there.
    void InstallTool()
    {
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        toolDir_ = (const char16_t *)temp + ui::W("dl tool " + std::to_string(GetCurrentProcessId()));
        CreateDirectoryW(ui::WP(toolDir_), NULL);
        ASSERT_TRUE(CopyFileW(ui::WP(ui::W(TEST_DLTOOL)), ui::WP(toolDir_ + u"\\HAVKESTO.EXE"), FALSE));
        HKEY key = NULL;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, (const BYTE *)toolDir_.c_str(),
                                 (DWORD)((toolDir_.size() + 1) * sizeof(WCHAR))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Waits (at most ten seconds) for the started tool's mark.
    bool ToolStarted()
    {
        for (int i = 0; i < 200; i++) {
            if (GetFileAttributesW(ui::WP(toolDir_ + u"\\started.txt")) != INVALID_FILE_ATTRIBUTES)
                return true;
            Sleep(50);
        }
        return false;
    }
};

// OK and Cancel that the hook does not handle end the dialog with 1 and 2; the hook hears
// every message with the template id of the model's colour-setting type.
TEST_F(ColorSetting, OkAndCancelTheHookLeavesAlone)
{
    g_pModelInfo->Dlg_ColorSetting = 0;
    ScriptHook(125, WM_COLOR_PROFILES_CHANGED, 0);
    EXPECT_EQ(IDOK, Open(125, Dlg_ColorSettingProc, [&](HWND dlg) {
                  ui::SavePicture(dlg, "setting-125");
                  SendMessageW(dlg, WM_COLOR_PROFILES_CHANGED, 0, 0);
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_NE(HookLog().find("DDProc_DlgProc 125 1124"), std::string::npos) << HookLog();
    EXPECT_EQ(IDCANCEL, Open(125, Dlg_ColorSettingProc, [&](HWND dlg) { ui::Click(dlg, IDCANCEL); }));
}

// The download tool's button: the registered tool starts (its directory's blank does not split
// the path); unregistered, the warning with MessageStr 8 and 410 tells so.
TEST_F(ColorSetting, DownloadToolButton)
{
    g_pModelInfo->Dlg_ColorSetting = 1;
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT type) {
        boxes.push_back(caption + "|" + text + "|" + std::to_string(type & MB_ICONMASK));
        return IDOK;
    });
    EXPECT_EQ(IDOK, Open(123, Dlg_ColorSettingProc, [&](HWND dlg) {
                  // No template carries the button: its command as the button would send it.
                  SendMessageW(dlg, WM_COMMAND, IDC_DOWNLOAD_TOOL, 0);
                  ui::Click(dlg, IDOK);
              }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], Slot(8) + "|" + Slot(410) + "|" + std::to_string(MB_ICONWARNING));
    EXPECT_FALSE(Slot(410).empty());

    InstallTool();
    EXPECT_TRUE(IsInstalledDLManager());
    EXPECT_EQ(IDOK, Open(123, Dlg_ColorSettingProc, [&](HWND dlg) {
                  SendMessageW(dlg, WM_COMMAND, IDC_DOWNLOAD_TOOL, 0);
                  ui::Click(dlg, IDOK);
              }));
    EXPECT_TRUE(ToolStarted());
    EXPECT_EQ(boxes.size(), 1u) << "no warning once the tool starts";
}

// The profile management button (no template carries it: its command as the button would send
// it) opens the full dialog, or the driver-list-only one for colour-setting type 2; after its OK
// the dialog tells the hook that the lists changed, after Cancel nothing. The profile dialog's
// own OK belongs to its tests: here it ends with the result its OK gives.
TEST_F(ColorSetting, ProfileButtonOpensTheTypesDialog)
{
    struct {
        DWORD type;
        WORD hookId;
        DWORD profileDialog;
    } const cases[] = {{3, 123, 126}, {2, 125, 2524}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        g_pModelInfo->Dlg_ColorSetting = c.type;
        ScriptHook(c.hookId, WM_COLOR_PROFILES_CHANGED, 0);
        std::string changed = "DDProc_DlgProc " + std::to_string(c.hookId) + " 1124";
        int opened = 0;
        EXPECT_EQ(IDOK, Open(c.hookId, Dlg_ColorSettingProc, [&](HWND dlg) {
                      ui::OnDialog(c.profileDialog, [&](HWND profiles) {
                          opened++;
                          ui::Click(profiles, IDCANCEL);
                      });
                      SendMessageW(dlg, WM_COMMAND, IDC_MANAGE_PROFILE, 0);
                      EXPECT_EQ(HookLog().find(changed), std::string::npos) << "Cancel tells nothing";
                      ui::OnDialog(c.profileDialog, [&](HWND profiles) {
                          opened++;
                          EndDialog(profiles, IDOK);
                      });
                      SendMessageW(dlg, WM_COMMAND, IDC_MANAGE_PROFILE, 0);
                      ui::Click(dlg, IDOK);
                  }));
        EXPECT_EQ(opened, 2);
        EXPECT_NE(HookLog().find(changed), std::string::npos) << HookLog();
    }
}

}  // namespace
