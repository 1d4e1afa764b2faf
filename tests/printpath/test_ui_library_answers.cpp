// What the renderer takes from the user-interface library beside it, in jobs of the print
// command: the locale's default input paper, and the vendor word that names the job owner's
// registry key, where the user interface leaves the job identifier for the job header.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <windows.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include "print_path.h"
#include "test_support.h"
#include "user_registry.h"

namespace {

const char kJobId[] = "4D2A7C0E91B3F5A8D6C4E2B0A9";   // 26 characters, as the user interface makes them
static_assert(sizeof kJobId == 27, "a job identifier and its terminator");

// Runs `body` on the registry kept in `file`, as the print command's --state keeps it; the
// test's own registry is empty again afterwards.
template <typename Body>
void WithRegistryFile(const std::string &file, Body body)
{
    PlatSetConfig("WINPLAT_REGISTRY_FILE", file.c_str());
    PlatRegistryReset();
    body();
    PlatSetConfig("WINPLAT_REGISTRY_FILE", nullptr);
    PlatRegistryReset();
}

// The owner's key of the print command's printer under `vendor`.
std::u16string OwnerKey(const std::string &vendor)
{
    return W("Software\\" + vendor + "\\TQDRLAV PCL XL\\TQDRLAV Printer");
}

void StoreJobId(const std::string &state, const std::string &vendor)
{
    WithRegistryFile(state, [&] {
        HKEY key = NULL;
        ASSERT_EQ(ERROR_SUCCESS, OpenUserRegKey(WP(OwnerKey(vendor)), KEY_ALL_ACCESS, &key));
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"DriverJobId", 0, REG_BINARY, (const BYTE *)kJobId, sizeof kJobId));
        RegCloseKey(key);
    });
}

// "DriverJobId" under the owner's key, "(none)" without it.
std::string StoredJobId(const std::string &state, const std::string &vendor)
{
    std::string id = "(none)";
    WithRegistryFile(state, [&] {
        HKEY key = NULL;
        if (OpenUserRegKey(WP(OwnerKey(vendor)), KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return;
        char value[64] = {};
        DWORD type = 0, size = sizeof value - 1;
        if (RegQueryValueExW(key, L"DriverJobId", nullptr, &type, (LPBYTE)value, &size) == ERROR_SUCCESS)
            id = value;
        RegCloseKey(key);
    });
    return id;
}

std::string JobIdLine(const std::string &job)
{
    const std::string prefix = "@PJL SET DRIVERJOBID=";
    size_t at = job.find(prefix);
    return at == std::string::npos ? "(none)" : job.substr(at, job.find("\r\n", at) - at);
}

// "VendorName" of a description's "RegistryKeySetting" section replaced by `word`.
bool SetVendorWord(const std::string &description, const std::string &word)
{
    std::vector<BYTE> bytes = ReadAll(description);
    const std::string key("VendorName\0", 11);
    std::string all(bytes.begin(), bytes.end());
    size_t at = all.find(key);
    // The record: the key in 32 bytes, then the word in 256.
    if (at == std::string::npos || at + 288 > bytes.size() || all.compare(at + 32, 15, std::string("QUILLON RASTEK\0", 15)) != 0 ||
        word.size() > 255)
        return false;
    memset(bytes.data() + at + 32, 0, 256);
    memcpy(bytes.data() + at + 32, word.data(), word.size());
    return WriteAll(description, bytes);
}

}  // namespace

// A document paper the output papers lack, printed as it is, goes out on the default input paper
// that the user-interface library gives for the user's country: Letter in country 1, A4 in Japan;
// without that library, the description's default paper (A4).
TEST(UiLibraryAnswers, DefaultInputPaperOfTheCountry)
{
    const struct {
        const char *lcid;
        bool withUiLibrary;
        const char *mediaSize;
    } cases[] = {
        {"0x0409", true, "0"},    // Letter
        {"0x0411", true, "2"},    // A4
        {"0x0409", false, "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.lcid) + (c.withUiLibrary ? "" : " without TQDRLAVU.DLL"));
        std::string dir = CopyDriverDir("defaultpaper");
        ASSERT_FALSE(dir.empty());
        if (!c.withUiLibrary) {
            ASSERT_EQ(0, unlink((dir + "/TQDRLAVU.DLL").c_str()));
            ASSERT_TRUE(RelistDriverDir(dir));
        }
        // A3 settings whose paper is Statement (6): a paper the model does not offer, which an
        // application may hand over, though the print command lets no such value in.
        PlatSetConfig("WINPLAT_LCID", c.lcid);
        PrintRun run = PrintRawRecord(dir, {{"paper", "A3"}, {"dmPaperSize", "6"}}, {{"nPaperSize", 6}});
        PlatSetConfig("WINPLAT_LCID", nullptr);
        ASSERT_EQ(0, run.status) << run.said;
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        ASSERT_EQ(1u, pages.size());
        EXPECT_EQ(c.mediaSize, Attribute(pages[0], "MediaSize"));
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(rm.c_str()));
    }
}

// The job identifier left under the owner's key is the job's: in the built-in vendor word's key,
// and in the key of a description's own word cut to 127 characters, the cut the user-interface
// library (loaded by name from that directory) answers as well.
TEST(UiLibraryAnswers, JobIdentifierFromTheOwnersKey)
{
    const std::string longWord = "Vendor " + std::string(193, 'W');   // 200 characters
    const struct {
        const char *name;
        std::string word, keyWord;
    } cases[] = {
        {"built-in word", "", "QUILLON RASTEK"},
        {"description's word", longWord, longWord.substr(0, 127)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = CopyDriverDir("jobowner");
        ASSERT_FALSE(dir.empty());
        if (!c.word.empty()) {
            ASSERT_TRUE(SetVendorWord(dir + "/TQDRLAVD.ZPD", c.word));
            ASSERT_TRUE(RelistDriverDir(dir));
            WCHAR path[MAX_PATH * 2];
            ASSERT_TRUE(PlatToWindowsPath((dir + "/TQDRLAVU.DLL").c_str(), path, ARRAYSIZE(path)));
            HMODULE ui = LoadLibraryW(path);
            ASSERT_NE(nullptr, ui);
            auto company = (void(WINAPI *)(LPWSTR, DWORD))GetProcAddress(ui, "GetCompanyName");
            ASSERT_NE(nullptr, company);
            WCHAR word[260];
            company(word, ARRAYSIZE(word));
            EXPECT_EQ(c.keyWord, U8(word));
            FreeLibrary(ui);
        }
        std::string state = dir + "/registry";
        StoreJobId(state, c.keyWord);
        PrintRun run = RunDrvprint("--state '" + state + "' --driver-dir '" + dir + "'");
        ASSERT_EQ(0, run.status) << run.said;
        // The job start leaves the job's own identifier in the key, in place of an older one,
        // and the header says what the key holds.
        std::string stored = StoredJobId(state, c.keyWord);
        EXPECT_EQ(26u, stored.size()) << stored;
        EXPECT_NE(kJobId, stored);
        EXPECT_EQ("@PJL SET DRIVERJOBID=\"" + stored + "\"", JobIdLine(run.job));
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(rm.c_str()));
    }
}
