// The user-interface library's start-up from driver directories as installed, some with data
// files missing or changed: the library loaded by name, and the start-up steps run on a copy.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <plat/platform.h>
#include <string>
#include <vector>
#include "model_info.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

std::string Utf16Bytes(const char *ascii)
{
    std::string out;
    for (const char *p = ascii; *p; p++) {
        out += *p;
        out += '\0';
    }
    return out;
}

// Replaces the first occurrence of `from` by `to` (same length) in a file.
bool PatchFile(const std::string &path, const std::string &from, const std::string &to)
{
    std::vector<BYTE> bytes = ReadAll(path);
    std::string all(bytes.begin(), bytes.end());
    size_t at = all.find(from);
    if (at == std::string::npos || from.size() != to.size())
        return false;
    memcpy(bytes.data() + at, to.data(), to.size());
    return WriteAll(path, bytes);
}

// The library loaded by name from a driver directory with one file taken away: it loads, its
// exports answer, and it unloads cleanly, whatever is missing.
TEST(UiStartupLibrary, LoadsAndUnloadsWithFilesMissing)
{
    PlatSetConfig("WINPLAT_LCID", "0x0409");
    struct Case {
        const char *missing;
        bool model;
        bool images;
    } cases[] = {
        {"", true, true},
        {"TQDRLAVD.ZPD", false, true},
        {"TQDRLAVC.ZPD", true, true},
        {"TQDRLAV_.ZPD", true, true},
        {"TQDRLAVM.ZPD", true, true},
        {"TQDRLAVR.DLL", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        std::string dir = CopyDriverDir("uistart");
        ASSERT_FALSE(dir.empty());
        if (c.missing[0]) {
            ASSERT_EQ(unlink((dir + "/" + c.missing).c_str()), 0);
        }
        HMODULE lib = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVU.DLL")));
        ASSERT_NE(lib, nullptr);
        auto getImg = (HINSTANCE(WINAPI *)(void))GetProcAddress(lib, "GetImgResInst");
        auto paperKey = (DWORD(WINAPI *)(LPSTR, DWORD))GetProcAddress(lib, "Prc_GetDefaultInPaperKey");
        auto company = (void(WINAPI *)(LPWSTR, DWORD))GetProcAddress(lib, "GetCompanyName");
        ASSERT_TRUE(getImg && paperKey && company);
        EXPECT_EQ(getImg() != nullptr, c.images);
        char key[32] = {};
        DWORD length = paperKey(key, sizeof key);
        if (c.model) {
            EXPECT_STREQ(key, "Letter");   // country 1
            EXPECT_EQ(length, 7u);
        } else {
            EXPECT_STREQ(key, "");
            EXPECT_EQ(length, 1u);
        }
        WCHAR vendor[64];
        company(vendor, ARRAYSIZE(vendor));
        EXPECT_EQ(U8(vendor), "QUILLON RASTEK");
        EXPECT_TRUE(FreeLibrary(lib));
    }
    PlatSetConfig("WINPLAT_LCID", NULL);
}

// The start-up steps on a copied driver directory: the attach is handed a module of that
// directory, as the library's own handle would be.
class UiStartup : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;

    void SetUp() override
    {
        dir = CopyDriverDir("uistep");
        ASSERT_FALSE(dir.empty());
    }
    void Attach(const char *lcid)
    {
        PlatSetConfig("WINPLAT_LCID", lcid);
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
    }
    void TearDown() override
    {
        UiProcessDetach();
        EXPECT_EQ(g_pModelInfo, nullptr);
        EXPECT_EQ(g_hImgResInst, nullptr);
        if (anchor)
            FreeLibrary(anchor);
        PlatSetConfig("WINPLAT_LCID", NULL);
    }
};

TEST_F(UiStartup, CompleteDirectoryInUsLocale)
{
    Attach("0x0409");
    ASSERT_NE(g_pModelInfo, nullptr);
    EXPECT_NE(g_hImgResInst, nullptr);
    EXPECT_NE(g_hDlgResInst, nullptr);
    for (LPCWSTR line : {Ver_Basic, Ver_UISetup, Ver_Localize, Ver_Command})
        EXPECT_EQ(U8(line), "6");
    EXPECT_EQ(U8(Ver_Cst), "5");
    EXPECT_EQ(U8(Ver_driver), "1.2.6");
    // The sample model's texts are Japanese (language 17).
    EXPECT_EQ(U8(g_DefaultTabFontFace), "ＭＳ Ｐゴシック");
    const TabPaperInfo letter = {1, {2286, 2794}, 2159, 5, 15, 15, 5, 0};
    EXPECT_EQ(memcmp(&DefaultTabPaper, &letter, sizeof letter), 0);
    // The driver directory's device library offers every function.
    EXPECT_NE(g_hDevLib, nullptr);
    const DevLibProc *procs = (const DevLibProc *)&g_DevLibProcs;
    for (int i = 0; i < DEVLIB_PROC_COUNT; i++)
        EXPECT_NE(procs[i], nullptr) << kDevLibProcNames[i];
    // The message tables and the authentication texts are filled.
    LPCWSTR table = (LPCWSTR)GlobalLock(g_hMessageTables[MSGTBL_MESSAGE]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(U8(table), "プリンタードライバー");
    EXPECT_EQ(U8(table + 442 * MESSAGE_SLOT_UNITS), "認証サーバーに接続できません。\\n設定を確認してください。");
    GlobalUnlock(g_hMessageTables[MSGTBL_MESSAGE]);
    ASSERT_NE(g_AuthMessageTable[20].text, nullptr);
    EXPECT_EQ(U8(g_AuthMessageTable[20].text), "認証サーバーに接続できません。 \n設定を確認してください。");
}

TEST_F(UiStartup, JapaneseLocaleTakesA4TabPaper)
{
    Attach("0x0411");
    const TabPaperInfo a4 = {9, {2230, 2970}, 2100, 5, 34, 34, 10, 0};
    EXPECT_EQ(memcmp(&DefaultTabPaper, &a4, sizeof a4), 0);
}

// Changed data files: a lower-case version key, another driver version, another language.
TEST_F(UiStartup, ChangedDataFilesAreRead)
{
    ASSERT_TRUE(PatchFile(dir + "/TQDRLAVC.ZPD", std::string("Ver_Cst\0", 8), std::string("ver_cst\0", 8)));
    std::vector<BYTE> header = ReadAll(dir + "/TQDRLAVC.ZPD");
    header[CONSTRAINT_VERSION_TEXT_AT] = '7';
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAVC.ZPD", header));
    ASSERT_TRUE(PatchFile(dir + "/TQDRLAV_.ZPD", Utf16Bytes("1.2.6"), Utf16Bytes("1.3.0")));
    // The language record of section Country: 17 becomes 9 (English).
    {
        PddPtr file = OpenLinux(dir + "/TQDRLAVD.ZPD");
        ASSERT_TRUE(file);
        DWORD at = PddFindSection(file.get(), "Country");
        PddCountBlock counts = {};
        ASSERT_TRUE(PddReadCountBlock(file.get(), at + PDD_COUNT_BLOCK_AT, &counts));
        DWORD record = 0;
        ASSERT_TRUE(PddReadU32(file.get(), counts.dwIndex, &record));
        file.reset();
        std::vector<BYTE> bytes = ReadAll(dir + "/TQDRLAVD.ZPD");
        ASSERT_EQ(GetU32(bytes, record), 17u);
        PutU32(bytes, record, 9);
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", bytes));
    }
    Attach("0x0409");
    EXPECT_EQ(U8(Ver_Cst), "7");
    EXPECT_EQ(U8(Ver_driver), "1.3.0");
    EXPECT_EQ(U8(g_DefaultTabFontFace), "Arial");
}

// A device library with three of the functions: those three are bound, the others stay null,
// and the detach gives the library back.
TEST_F(UiStartup, DeviceLibraryBindsWhatItOffers)
{
    std::string cmd = std::string("cp '") + DEVLIB_DIR + "/TQDRLAVD.DLL' '" + dir + "/'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    Attach("0x0409");
    ASSERT_NE(g_hDevLib, nullptr);
    const DevLibProc *procs = (const DevLibProc *)&g_DevLibProcs;
    for (int i = 0; i < DEVLIB_PROC_COUNT; i++) {
        SCOPED_TRACE(kDevLibProcNames[i]);
        if (i == 0 || i == 13 || i == 25) {
            ASSERT_NE(procs[i], nullptr);
            EXPECT_EQ(((int(WINAPI *)(void))procs[i])(), i + 1);
        } else {
            EXPECT_EQ(procs[i], nullptr);
        }
    }
    UiProcessDetach();
    EXPECT_EQ(g_hDevLib, nullptr);
    EXPECT_EQ(g_DevLibProcs.DDProc_DlgProc, nullptr);
}

// Each data file missing: the attach goes on with built-in values where that file's part is.
TEST_F(UiStartup, MissingDataFilesKeepBuiltInValues)
{
    for (const char *name : {"TQDRLAVD.ZPD", "TQDRLAVC.ZPD", "TQDRLAV_.ZPD", "TQDRLAVM.ZPD"})
        ASSERT_EQ(unlink((dir + "/" + name).c_str()), 0);
    // A constraint header naming another key would not be taken either; here there is none.
    Attach("0x0409");
    EXPECT_EQ(g_pModelInfo, nullptr);
    EXPECT_EQ(U8(Ver_Basic), "6");
    EXPECT_EQ(U8(Ver_Cst), "5");
    EXPECT_EQ(U8(Ver_driver), "1.2.6");
    EXPECT_EQ(U8(g_DefaultTabFontFace), "Arial");
    const TabPaperInfo builtin = {9, {2100, 2970}, 1860, 5, 34, 34, 10, 0};
    EXPECT_EQ(memcmp(&DefaultTabPaper, &builtin, sizeof builtin), 0);
    LPCWSTR table = (LPCWSTR)GlobalLock(g_hMessageTables[MSGTBL_MESSAGE]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0);
    GlobalUnlock(g_hMessageTables[MSGTBL_MESSAGE]);
    for (const AuthMessageEntry &row : g_AuthMessageTable)
        EXPECT_EQ(row.text, nullptr);
}

}  // namespace
