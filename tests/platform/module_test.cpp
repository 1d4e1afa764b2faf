// The loader: LoadLibraryW on Z:\ paths, DllMain attach/detach, exports by name and ordinal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <vector>
#include "test_support.h"

namespace {

struct DllMainCall {
    std::string file;
    DWORD reason;
    BOOL result;
};
std::vector<DllMainCall> g_calls;

void Observe(LPCWSTR file, DWORD reason, BOOL result) { g_calls.push_back({U8(file), reason, result}); }

// The test library its build made (Linux path).
const std::string kTestDll = std::string(TEST_DLL_DIR) + "/PLATTEST.DLL";

std::u16string TestDllPath()
{
    WCHAR buf[MAX_PATH * 2];
    PlatToWindowsPath(kTestDll.c_str(), buf, ARRAYSIZE(buf));
    return std::u16string((const char16_t *)buf);
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        PlatSetDllMainObserver(Observe);
    }
    void TearDown() override { PlatSetDllMainObserver(nullptr); }
};

TEST_F(ModuleTest, DeliverableLoadsFromItsDrivePathAndSeesAttachAndDetach)
{
    std::u16string path = DriverFileW("TQDRLAVR.DLL");
    ASSERT_EQ(0u, path.rfind(u"Z:\\", 0));
    HMODULE h = LoadLibraryW(WP(path));
    ASSERT_NE(nullptr, h) << GetLastError();
    EXPECT_NE(nullptr, GetProcAddress(h, "DllInitialize"));

    WCHAR name[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(h, name, ARRAYSIZE(name));
    EXPECT_EQ(U8(WP(path)), U8(name, (int)n));

    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ((DWORD)DLL_PROCESS_ATTACH, g_calls[0].reason);
    EXPECT_EQ(U8(WP(path)), g_calls[0].file);
    ASSERT_TRUE(FreeLibrary(h));
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ((DWORD)DLL_PROCESS_DETACH, g_calls[1].reason);
}

TEST_F(ModuleTest, ReferenceCountingCallsDllMainOnceEachWay)
{
    HMODULE a = LoadLibraryW(WP(TestDllPath()));
    ASSERT_NE(nullptr, a);
    HMODULE b = LoadLibraryW(L"plattest.dll");   // already loaded: found by name, any case
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, GetModuleHandleW(L"PLATTEST"));
    auto count = (int (*)(void))GetProcAddress(a, "TestDll_AttachCount");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(1, count());
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(1u, g_calls.size());
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(2u, g_calls.size());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// A loaded library asked for again by its path in another spelling is the loaded module, as on
// Windows; a platform DLL asked for by its path in the system directory is the stand-in, unless
// a real file of that name (in any case) lies there, also when it came after an earlier load
// (into a directory just made, and into one untouched for an hour, whose answer is kept).
TEST_F(ModuleTest, PathsOfLoadedAndSystemLibraries)
{
    HMODULE a = LoadLibraryW(WP(TestDllPath()));
    ASSERT_NE(nullptr, a);
    std::u16string other = TestDllPath();
    for (char16_t &c : other)
        c = c == u'\\' ? u'/' : (c >= u'A' && c <= u'Z' ? (char16_t)(c + 32) : c);
    EXPECT_EQ(a, LoadLibraryW(WP(other)));
    EXPECT_EQ(a, GetModuleHandleW(WP(TestDllPath())));
    EXPECT_EQ(a, GetModuleHandleW(WP(other)));
    auto count = (int (*)(void))GetProcAddress(a, "TestDll_AttachCount");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(1, count());
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(2u, g_calls.size());
    EXPECT_EQ(nullptr, GetModuleHandleW(WP(TestDllPath())));

    std::string sysdir = PlatGetConfig("WINPLAT_SYSDIR");
    for (bool aged : {false, true}) {
        SCOPED_TRACE(aged ? "aged" : "fresh");
        std::string dir = MakeTempDir("sysdir");
        if (aged) {
            struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, dir.c_str(), hourAgo, 0));
        }
        PlatSetConfig("WINPLAT_SYSDIR", dir.c_str());
        WCHAR path[MAX_PATH];
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        lstrcpyW(path + n, L"\\WINSPOOL.DRV");
        for (int i = 0; i < 2; i++) {
            HMODULE spooler = LoadLibraryW(path);
            ASSERT_NE(nullptr, spooler);
            EXPECT_EQ(nullptr, GetProcAddress(spooler, "TestDll_AttachCount"));
            EXPECT_TRUE(FreeLibrary(spooler));
        }
        ASSERT_TRUE(WriteAll(dir + "/winspool.drv", ReadAll(kTestDll)));
        HMODULE copy = LoadLibraryW(path);
        ASSERT_NE(nullptr, copy) << GetLastError();
        EXPECT_NE(nullptr, GetProcAddress(copy, "TestDll_AttachCount"));
        EXPECT_TRUE(FreeLibrary(copy));
    }
    PlatSetConfig("WINPLAT_SYSDIR", sysdir.c_str());
}

int StandInTwice(int n) { return n; }

TEST_F(ModuleTest, ExportsByOrdinalAndOnlyTheModulesOwn)
{
    HMODULE h = LoadLibraryW(WP(TestDllPath()));
    ASSERT_NE(nullptr, h);
    auto twice = (int (*)(int))GetProcAddress(h, MAKEINTRESOURCEA(7));
    ASSERT_NE(nullptr, twice);
    EXPECT_EQ(42, twice(21));
    EXPECT_EQ((FARPROC)twice, GetProcAddress(h, "TestDll_Twice"));

    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, GetProcAddress(h, MAKEINTRESOURCEA(8)));
    EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
    // Internal symbols and the platform functions the DLL imports are not its exports.
    EXPECT_EQ(nullptr, GetProcAddress(h, "DllMain"));
    EXPECT_EQ(nullptr, GetProcAddress(h, "GetLastError"));
    EXPECT_EQ(nullptr, GetProcAddress(h, "GetLastError"));

    // An export found before still gives way to a stand-in set later, and comes back after it.
    ASSERT_TRUE(PlatSetExportStandIn(L"PLATTEST.DLL", "TestDll_Twice", (FARPROC)StandInTwice));
    EXPECT_EQ((FARPROC)StandInTwice, GetProcAddress(h, "TestDll_Twice"));
    PlatClearExportStandIns();
    EXPECT_EQ((FARPROC)twice, GetProcAddress(h, "TestDll_Twice"));
    FreeLibrary(h);

    // Loaded again (perhaps elsewhere), the library's exports are its new image's.
    h = LoadLibraryW(WP(TestDllPath()));
    ASSERT_NE(nullptr, h);
    twice = (int (*)(int))GetProcAddress(h, "TestDll_Twice");
    ASSERT_NE(nullptr, twice);
    EXPECT_EQ(42, twice(21));
    FreeLibrary(h);
}

TEST_F(ModuleTest, FailedAttachFailsTheLoadAfterADetach)
{
    setenv("PLATTEST_FAIL_ATTACH", "1", 1);
    SetLastError(0xdeadbeef);
    HMODULE h = LoadLibraryW(WP(TestDllPath()));
    unsetenv("PLATTEST_FAIL_ATTACH");
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ((DWORD)ERROR_DLL_INIT_FAILED, GetLastError());
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_FALSE(g_calls[0].result);
    EXPECT_EQ((DWORD)DLL_PROCESS_DETACH, g_calls[1].reason);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"PLATTEST.DLL"));
}

TEST_F(ModuleTest, MissingLibrariesAndBadArguments)
{
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, LoadLibraryW(WP(DriverFileW("NOSUCH.DLL"))));
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
    EXPECT_EQ(nullptr, LoadLibraryW(L"C:\\Windows\\nosuch.dll"));
    EXPECT_EQ(nullptr, GetProcAddress((HMODULE)(ULONG_PTR)0x1234, "x"));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_TRUE(g_calls.empty());
}

// A library file cut short (a failed copy, a damaged disk) is refused before it is mapped, as
// Windows refuses an image that does not hold its headers' sections: no DllMain, no crash. The
// same bytes whole load.
TEST_F(ModuleTest, ACutLibraryFileIsRefusedAsBadFormat)
{
    std::vector<BYTE> image = ReadAll(kTestDll);
    ASSERT_GT(image.size(), 4096u);
    std::string dir = MakeTempDir("cutdll");
    for (size_t size : {image.size(), image.size() - 1, image.size() / 2, image.size() / 8, (size_t)64, (size_t)0}) {
        SCOPED_TRACE(size);
        std::string path = dir + "/CUT" + std::to_string(size) + ".DLL";
        ASSERT_TRUE(WriteAll(path, std::vector<BYTE>(image.begin(), image.begin() + (long)size)));
        bool whole = size == image.size();
        SetLastError(0xdeadbeef);
        EXPECT_EQ(whole, PlatIsWholeImage(path.c_str()) != FALSE);
        HMODULE h = LoadLibraryW(WP(WinPath(path)));
        if (whole) {
            ASSERT_NE(nullptr, h) << GetLastError();
            EXPECT_TRUE(FreeLibrary(h));
            continue;
        }
        EXPECT_EQ(nullptr, h);
        EXPECT_EQ((DWORD)ERROR_BAD_EXE_FORMAT, GetLastError());
    }
    // Only the whole copy ran its DllMain (attach and detach).
    EXPECT_EQ(2u, g_calls.size());
}

TEST_F(ModuleTest, ResourcesOfTheImageAreRegistered)
{
    HMODULE h = LoadLibraryExW(WP(TestDllPath()), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, h);
    EXPECT_TRUE(g_calls.empty());   // a data-file load runs no DllMain
    const BYTE *data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(PlatGetModuleResources(h, &data, &size));
    EXPECT_NE(nullptr, data);
    EXPECT_GT(size, 32u);
    EXPECT_EQ(0, data[0]);   // a .res file opens with an empty 32-byte entry
    FreeLibrary(h);
}

TEST_F(ModuleTest, SystemLibrariesResolveToTheStandIn)
{
    HMODULE k = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(nullptr, k);
    EXPECT_EQ((FARPROC)&GetLastError, GetProcAddress(k, "GetLastError"));
    HMODULE adv = LoadLibraryW(L"ADVAPI32.DLL");
    ASSERT_NE(nullptr, adv);
    EXPECT_EQ(nullptr, GetProcAddress(adv, "NoSuchFunction"));
    EXPECT_TRUE(FreeLibrary(adv));
}

// A platform library that is there only while loaded is named, each time it is loaded, as it was
// asked for and in the system directory of that moment.
TEST_F(ModuleTest, AnOnDemandLibraryLoadedAgainHasTheNameOfThatLoad)
{
    std::string sysdir = PlatGetConfig("WINPLAT_SYSDIR");
    std::string other = MakeTempDir("sysdir");
    for (const auto &load : {std::make_pair(sysdir, L"netapi32.dll"), std::make_pair(sysdir, L"netapi32.dll"),
                             std::make_pair(sysdir, L"NETAPI32"), std::make_pair(other, L"netapi32.dll")}) {
        SCOPED_TRACE(load.first + " " + U8(load.second));
        PlatSetConfig("WINPLAT_SYSDIR", load.first.c_str());
        EXPECT_EQ(nullptr, GetModuleHandleW(L"netapi32.dll"));
        HMODULE h = LoadLibraryW(load.second);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(h, GetModuleHandleW(L"NetApi32.dll"));
        WCHAR name[MAX_PATH], dir[MAX_PATH];
        ASSERT_NE(0u, GetModuleFileNameW(h, name, MAX_PATH));
        UINT n = GetSystemDirectoryW(dir, MAX_PATH);
        std::string want = U8(dir, (int)n) + "\\" + U8(load.second) + (lstrlenW(load.second) == 8 ? ".DLL" : "");
        EXPECT_EQ(want, U8(name));
        EXPECT_TRUE(FreeLibrary(h));
        EXPECT_EQ(nullptr, GetModuleHandleW(L"netapi32.dll"));
    }
    PlatSetConfig("WINPLAT_SYSDIR", sysdir.c_str());
}

TEST_F(ModuleTest, ModuleFileNameTruncatesToTheBuffer)
{
    HMODULE h = LoadLibraryW(WP(TestDllPath()));
    ASSERT_NE(nullptr, h);
    WCHAR buf[8];
    for (WCHAR &c : buf)
        c = L'#';
    SetLastError(0xdeadbeef);
    EXPECT_EQ(5u, GetModuleFileNameW(h, buf, 5));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ("Z:\\", U8(buf).substr(0, 3));
    EXPECT_EQ(4, lstrlenW(buf));
    EXPECT_EQ(L'#', buf[5]);
    FreeLibrary(h);
}

}  // namespace
