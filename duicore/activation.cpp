// The activation context made from this module's manifest resource, kept from its first use to
// process detach.
#include "activation.h"

#include "ui_binding.h"

namespace {

// INVALID_HANDLE_VALUE means both not yet made and could not be made; g_actCtxTried tells the two
// apart.
HANDLE g_hActCtx = INVALID_HANDLE_VALUE;
bool g_actCtxTried;

HANDLE ModuleContext(void)
{
    if (g_actCtxTried)
        return g_hActCtx;
    // Set before the attempt, so a failure is remembered and not repeated on each call.
    g_actCtxTried = true;
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(g_hModule, path, MAX_PATH);
    // A result equal to the buffer size means the path was cut off.
    if (n == 0 || n >= MAX_PATH)
        return g_hActCtx;
    ACTCTXW ctx;
    ZeroMemory(&ctx, sizeof ctx);
    ctx.cbSize = sizeof ctx;
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    ctx.lpSource = path;
    ctx.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
    ctx.hModule = g_hModule;
    g_hActCtx = CreateActCtxW(&ctx);
    return g_hActCtx;
}

}  // namespace

BOOL EnterModuleContext(ULONG_PTR *cookie)
{
    HANDLE ctx = ModuleContext();
    return ctx != INVALID_HANDLE_VALUE && ActivateActCtx(ctx, cookie);
}

void LeaveModuleContext(ULONG_PTR cookie)
{
    // Keeps the error of the work done inside the context, such as a failed LoadLibraryW, for the
    // caller to read.
    DWORD error = GetLastError();
    DeactivateActCtx(0, cookie);
    SetLastError(error);
}

HMODULE LoadLibraryInModuleContext(LPCWSTR path)
{
    ULONG_PTR cookie = 0;
    BOOL active = EnterModuleContext(&cookie);
    HMODULE module = LoadLibraryW(path);
    if (active)
        LeaveModuleContext(cookie);
    return module;
}

void ReleaseModuleContext(void)
{
    if (g_hActCtx != INVALID_HANDLE_VALUE)
        ReleaseActCtx(g_hActCtx);
    // Clearing both values lets a later call start afresh instead of using a released handle.
    g_hActCtx = INVALID_HANDLE_VALUE;
    g_actCtxTried = false;
}
