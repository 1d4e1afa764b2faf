// Activation contexts of the stand-in: made from a manifest file or a module's manifest resource,
// counted by references, and activated per thread as a stack left innermost first.
#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>
#include <string>
#include <thread>
#include "test_support.h"

namespace {

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"/>\n";

HANDLE FromFile(const std::string &dir, const char *name, const char *text)
{
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
    std::u16string win = WinPath(path);
    ACTCTXW ctx = {};
    ctx.cbSize = sizeof ctx;
    ctx.lpSource = WP(win);
    return CreateActCtxW(&ctx);
}

HANDLE Current()
{
    HANDLE h = (HANDLE)1;
    EXPECT_TRUE(GetCurrentActCtx(&h));
    if (h)
        ReleaseActCtx(h);
    return h;
}

TEST(ActCtx, MadeOnlyFromAManifest)
{
    std::string dir = MakeTempDir("actctx");
    struct {
        const char *name, *text;
        DWORD error;   // 0: made
    } cases[] = {
        {"app.manifest", kManifest, 0},
        {"plain.txt", "not a manifest", ERROR_SXS_CANT_GEN_ACTCTX},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        HANDLE h = FromFile(dir, c.name, c.text);
        if (c.error) {
            EXPECT_EQ(INVALID_HANDLE_VALUE, h) << c.name;
            EXPECT_EQ(c.error, GetLastError()) << c.name;
        } else {
            EXPECT_NE(INVALID_HANDLE_VALUE, h) << c.name;
            ReleaseActCtx(h);
        }
    }
    ACTCTXW missing = {};
    missing.cbSize = sizeof missing;
    missing.lpSource = L"Z:\\no\\such\\file.manifest";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateActCtxW(&missing));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateActCtxW(NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    // A module without a manifest resource.
    ACTCTXW noResource = {};
    noResource.cbSize = sizeof noResource;
    noResource.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    noResource.hModule = GetModuleHandleW(NULL);
    noResource.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateActCtxW(&noResource));
    EXPECT_NE((DWORD)ERROR_SUCCESS, GetLastError());
}

TEST(ActCtx, FramesAreLeftInnermostFirst)
{
    std::string dir = MakeTempDir("actctx");
    HANDLE a = FromFile(dir, "a.manifest", kManifest), b = FromFile(dir, "b.manifest", kManifest);
    ASSERT_NE(INVALID_HANDLE_VALUE, a);
    ASSERT_NE(INVALID_HANDLE_VALUE, b);
    ULONG_PTR ca = 0, cb = 0, cc = 0;
    EXPECT_EQ(nullptr, Current());
    ASSERT_TRUE(ActivateActCtx(a, &ca));
    ASSERT_TRUE(ActivateActCtx(b, &cb));
    EXPECT_EQ(b, Current());
    EXPECT_FALSE(ActivateActCtx(a, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    // Another thread has a stack of its own.
    HANDLE seen = (HANDLE)1;
    std::thread([&] { seen = Current(); }).join();
    EXPECT_EQ(nullptr, seen);

    EXPECT_FALSE(DeactivateActCtx(0, ca));
    EXPECT_EQ((DWORD)ERROR_SXS_EARLY_DEACTIVATION, GetLastError());
    EXPECT_FALSE(DeactivateActCtx(0, 0xBAD));
    EXPECT_EQ((DWORD)ERROR_SXS_INVALID_DEACTIVATION, GetLastError());
    EXPECT_FALSE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, cb)) << "forcing the top frame";
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(b, Current()) << "nothing left by a refused call";
    ASSERT_TRUE(DeactivateActCtx(0, cb));
    EXPECT_EQ(a, Current());

    // Forced, a lower frame goes with every frame above it.
    ASSERT_TRUE(ActivateActCtx(b, &cb));
    ASSERT_TRUE(ActivateActCtx(NULL, &cc));
    EXPECT_EQ(nullptr, Current()) << "a frame without a context";
    EXPECT_TRUE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, ca));
    EXPECT_EQ(nullptr, Current());
    EXPECT_FALSE(DeactivateActCtx(0, cb)) << "already left";

    // An active frame keeps its context after the last release; then it is gone.
    ASSERT_TRUE(ActivateActCtx(a, &ca));
    ReleaseActCtx(a);
    EXPECT_EQ(a, Current());
    ASSERT_TRUE(DeactivateActCtx(0, ca));
    EXPECT_FALSE(ActivateActCtx(a, &ca));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    ReleaseActCtx(b);
}

}  // namespace
