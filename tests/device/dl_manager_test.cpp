// The download tool's registration (App Paths "Path" and the description's file name) as the
// path the driver starts, and IsInstalledDLManager of TQDRLAVU.DLL loaded by name.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <string>
#include "dl_manager.h"
#include "option_texts.h"
#include "test_support.h"

namespace {

const WCHAR kAppPaths[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Registers `file`'s directory as `dir` (a Windows path, stored with or without its terminator).
void Register(const std::string &file, const std::u16string &dir, bool terminated = true)
{
    HKEY key = NULL;
    std::u16string path = (const char16_t *)kAppPaths + W(file);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, WP(path), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS);
    DWORD bytes = (DWORD)((dir.size() + (terminated ? 1 : 0)) * sizeof(WCHAR));
    ASSERT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, (const BYTE *)dir.c_str(), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::u16string WindowsPath(const std::string &linuxPath)
{
    WCHAR path[1024] = {};
    PlatToWindowsPath(linuxPath.c_str(), path, ARRAYSIZE(path));
    return (const char16_t *)path;
}

void Touch(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fclose(f);
}

std::string ToolPath()
{
    WCHAR path[DL_MANAGER_PATH_CHARS];
    GetDLManagerPath(path);
    return U8(path);
}

class DLManager : public ::testing::Test {
protected:
    std::string dir;
    std::u16string winDir;
    void SetUp() override
    {
        PlatRegistryReset();
        g_DownloadToolFile[0] = 0;
        dir = MakeTempDir("dltool");
        winDir = WindowsPath(dir);
    }
    void TearDown() override
    {
        g_DownloadToolFile[0] = 0;
        PlatRegistryReset();
    }
};

TEST_F(DLManager, PathFromTheRegistration)
{
    Touch(dir + "/HAVKESTO.EXE");
    std::string expected = U8(WP(winDir)) + "\\HAVKESTO.EXE";
    struct {
        const char *name;
        const char *dataFileName;   // the description's DLFileName
        const char *registered;     // the key's file name, null: none
        std::u16string path;
        bool terminated;
        std::string want;
        BOOL installed;
    } const cases[] = {
        {"not registered", "", nullptr, u"", true, "", FALSE},
        {"no trailing backslash", "", "HAVKESTO.EXE", winDir, true, expected, TRUE},
        {"trailing backslash kept single", "", "HAVKESTO.EXE", winDir + u"\\", true, expected, TRUE},
        {"stored without terminator", "", "HAVKESTO.EXE", winDir, false, expected, TRUE},
        {"description's file name", "PROFDL.EXE", "PROFDL.EXE", winDir, true,
         U8(WP(winDir)) + "\\PROFDL.EXE", FALSE},
        {"description's name, default registered", "PROFDL.EXE", "HAVKESTO.EXE", winDir, true, "", FALSE},
        {"directory without the tool", "", "HAVKESTO.EXE", winDir + u"\\empty", true,
         U8(WP(winDir)) + "\\empty\\HAVKESTO.EXE", FALSE},
        {"empty directory", "", "HAVKESTO.EXE", u"", true, "", FALSE},
        // 507 characters and "\HAVKESTO.EXE" need 521 with the terminator.
        {"too long a path", "", "HAVKESTO.EXE", u"C:\\" + std::u16string(504, u'd'), true, "", FALSE},
        {"longer than the value buffer", "", "HAVKESTO.EXE", u"C:\\" + std::u16string(600, u'd'), true, "", FALSE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlatRegistryReset();
        strcpy(g_DownloadToolFile, c.dataFileName);
        if (c.registered)
            Register(c.registered, c.path, c.terminated);
        EXPECT_EQ(ToolPath(), c.want);
        EXPECT_EQ(IsInstalledDLManager(), c.installed);
    }
    // The longest path that fits: 519 characters.
    PlatRegistryReset();
    g_DownloadToolFile[0] = 0;
    Register("HAVKESTO.EXE", u"C:\\" + std::u16string(503, u'd'));
    EXPECT_EQ(ToolPath().size(), 519u);
}

// The library's own export, loaded by name from the driver directory: the sample description
// names no file, so the default one is looked for.
TEST_F(DLManager, ExportOfTheLibrary)
{
    HMODULE library = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
    ASSERT_NE(library, nullptr);
    auto installed = (BOOL(WINAPI *)(void))GetProcAddress(library, "IsInstalledDLManager");
    ASSERT_NE(installed, nullptr);
    Register("HAVKESTO.EXE", winDir);
    EXPECT_FALSE(installed());
    Touch(dir + "/HAVKESTO.EXE");
    EXPECT_TRUE(installed());
    FreeLibrary(library);
}

}  // namespace
