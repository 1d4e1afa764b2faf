// The manifest of TQDRLAVC (common controls 6.0) and its activation context: the user-interface
// library is loaded with that context active on the loading thread, and it is left again.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include <memory>
#include <string>
#include "devmode.h"
#include "test_support.h"

namespace {

typedef BOOL(WINAPI *ResetFn)(DevModeWorkBlock *, HANDLE, LPCWSTR);

// What was active when TQDRLAVU.DLL attached.
bool g_uiAttached;
HANDLE g_activeAtAttach;

void Observe(LPCWSTR file, DWORD reason, BOOL)
{
    std::string name = U8(file);
    if (reason == DLL_PROCESS_ATTACH && name.size() >= 12 && name.compare(name.size() - 12, 12, "TQDRLAVU.DLL") == 0) {
        g_uiAttached = true;
        GetCurrentActCtx(&g_activeAtAttach);
    }
}

TEST(Manifest, NamesVersion6OfTheCommonControls)
{
    HMODULE module = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
    ASSERT_TRUE(module);
    HRSRC res = FindResourceW(module, ISOLATIONAWARE_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_TRUE(res);
    std::string text((const char *)LockResource(LoadResource(module, res)), SizeofResource(module, res));
    EXPECT_NE(std::string::npos, text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    FreeLibrary(module);
}

TEST(Manifest, UiLibraryLoadsWithinItsContext)
{
    // A copy, so that this load attaches the library and binds its user-interface library anew.
    std::string dir = CopyDriverDir("actctx");
    ASSERT_FALSE(dir.empty());
    g_uiAttached = false;
    g_activeAtAttach = NULL;
    PlatSetDllMainObserver(Observe);
    HMODULE module = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVC.DLL")));
    ASSERT_TRUE(module);
    ResetFn reset = (ResetFn)GetProcAddress(module, "_UdcResetSelfDMode");
    ASSERT_TRUE(reset);
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    EXPECT_TRUE(reset(block.get(), NULL, L"Manifest Printer"));   // binds TQDRLAVU
    PlatSetDllMainObserver(NULL);
    EXPECT_TRUE(g_uiAttached);
    ASSERT_TRUE(g_activeAtAttach) << "a context was active while the library attached";
    ReleaseActCtx(g_activeAtAttach);
    HANDLE after = (HANDLE)1;
    ASSERT_TRUE(GetCurrentActCtx(&after));
    EXPECT_EQ(nullptr, after) << "and left once it was loaded";
    FreeLibrary(module);
}

}  // namespace
