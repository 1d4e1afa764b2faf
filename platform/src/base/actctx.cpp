// Activation contexts: a context holds the text of a manifest, taken from a module's RT_MANIFEST
// resource or read from a manifest file, and is counted by references. Each thread keeps its own
// stack of activated contexts; a frame is left by its cookie, innermost first. Nothing on Linux
// looks up assemblies through them: what they give is the record of which manifest was active.
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>
#include "internal.h"
#include "../resource/resource.h"

namespace {

struct ActCtx {
    LONG refs;
    std::string manifest;
};

struct Frame {
    ULONG_PTR cookie;
    ActCtx *context;   // null: no context (the process default)
};

std::mutex g_lock;
std::set<ActCtx *> &g_contexts = *new std::set<ActCtx *>;
ULONG_PTR g_nextCookie = 0x1000;
thread_local std::vector<Frame> t_stack;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

ActCtx *Live(HANDLE h)
{
    ActCtx *c = (ActCtx *)h;
    return g_contexts.count(c) ? c : NULL;
}

void Release(ActCtx *c)
{
    if (c && --c->refs == 0) {
        g_contexts.erase(c);
        delete c;
    }
}

// A manifest is XML whose root is an assembly; anything else makes no context.
bool LooksLikeManifest(const std::string &text) { return text.find("<assembly") != std::string::npos; }

}  // namespace

extern "C" {

HANDLE WINAPI CreateActCtxW(PCACTCTXW pActCtx)
{
    if (!pActCtx || pActCtx->cbSize < sizeof(ACTCTXW) ||
        (!(pActCtx->dwFlags & ACTCTX_FLAG_HMODULE_VALID) && !pActCtx->lpSource)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text;
    if (pActCtx->dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID) {
        // The manifest resource of the module, or of the loaded module the source names.
        HMODULE module = (pActCtx->dwFlags & ACTCTX_FLAG_HMODULE_VALID) ? pActCtx->hModule
                                                                         : GetModuleHandleW(pActCtx->lpSource);
        if (!module) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        plat::ResourceEntry entry;
        DWORD rc = plat::ResourceFind(module, MAKEINTRESOURCEW(24), pActCtx->lpResourceName, NULL, entry);
        if (rc != ERROR_SUCCESS) {
            SetLastError(rc);
            return INVALID_HANDLE_VALUE;
        }
        text.assign((const char *)entry.data, entry.size);
    } else {
        if (!pActCtx->lpSource) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        std::string path;
        std::ifstream in;
        if (plat::WinToLinux(pActCtx->lpSource, path))
            in.open(path, std::ios::binary);
        if (!in) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!LooksLikeManifest(text)) {
        SetLastError(ERROR_SXS_CANT_GEN_ACTCTX);
        return INVALID_HANDLE_VALUE;
    }
    ActCtx *c = new ActCtx{1, text};
    std::lock_guard<std::mutex> guard(g_lock);
    g_contexts.insert(c);
    return (HANDLE)c;
}

void WINAPI AddRefActCtx(HANDLE hActCtx)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (ActCtx *c = Live(hActCtx))
        c->refs++;
}

void WINAPI ReleaseActCtx(HANDLE hActCtx)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Release(Live(hActCtx));
}

BOOL WINAPI ActivateActCtx(HANDLE hActCtx, ULONG_PTR *lpCookie)
{
    if (!lpCookie)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(g_lock);
    ActCtx *c = NULL;
    if (hActCtx && hActCtx != INVALID_HANDLE_VALUE) {
        c = Live(hActCtx);
        if (!c)
            return Fail(ERROR_INVALID_HANDLE);
        c->refs++;   // an active frame keeps its context
    }
    *lpCookie = g_nextCookie++;
    t_stack.push_back(Frame{*lpCookie, c});
    return TRUE;
}

// Without the force flag only the innermost frame may be left: a cookie further down is an early
// deactivation and one not on the stack an invalid one (the system raises both; here they are
// errors). With it, a lower frame is left together with every frame above it.
BOOL WINAPI DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie)
{
    std::lock_guard<std::mutex> guard(g_lock);
    size_t at = t_stack.size();
    while (at > 0 && t_stack[at - 1].cookie != ulCookie)
        at--;
    if (at == 0)
        return Fail(ERROR_SXS_INVALID_DEACTIVATION);
    bool top = at == t_stack.size();
    if (dwFlags & DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION) {
        if (top)
            return Fail(ERROR_INVALID_PARAMETER);
    } else if (!top) {
        return Fail(ERROR_SXS_EARLY_DEACTIVATION);
    }
    while (t_stack.size() >= at) {
        Release(t_stack.back().context);
        t_stack.pop_back();
    }
    return TRUE;
}

BOOL WINAPI GetCurrentActCtx(HANDLE *lphActCtx)
{
    if (!lphActCtx)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(g_lock);
    ActCtx *c = t_stack.empty() ? NULL : t_stack.back().context;
    if (c)
        c->refs++;
    *lphActCtx = (HANDLE)c;
    return TRUE;
}

}  // extern "C"
