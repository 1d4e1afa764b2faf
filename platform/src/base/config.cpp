// The stand-in's configuration: overrides set by tests, then the environment, then defaults.
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include <mutex>
#include <string>
#include "internal.h"

namespace {

struct ConfigEntry {
    const char *name;
    std::string (*defaultValue)();
};

std::string TempRoot()
{
    const char *t = getenv("TMPDIR");
    return (t && *t) ? t : "/tmp";
}

std::string DefaultWinDir() { return TempRoot() + "/winplat/Windows"; }
std::string DefaultSysDir() { return std::string(PlatGetConfig("WINPLAT_WINDIR")) + "/System32"; }
std::string DefaultUser()
{
    const char *u = getenv("USER");
    return (u && *u) ? u : "user";
}

const ConfigEntry kEntries[] = {
    {"WINPLAT_ACP", [] { return std::string("932"); }},
    {"WINPLAT_WINDIR", DefaultWinDir},
    {"WINPLAT_SYSDIR", DefaultSysDir},
    {"WINPLAT_TEMP", TempRoot},
    {"WINPLAT_USER", DefaultUser},
    {"WINPLAT_COMPUTER", [] { return std::string("PRINTHOST"); }},
    {"WINPLAT_OSVERSION", [] { return std::string("10.0.19045"); }},
    {"WINPLAT_REGISTRY_FILE", [] { return std::string(); }},
    {"WINPLAT_USER_SID", [] { return std::string("S-1-5-21-1004336348-1177238915-682003330-1001"); }},
    {"WINPLAT_SPOOL_DIR", [] { return TempRoot() + "/winplat/spool"; }},
    {"WINPLAT_LCID", [] { return std::string(); }},
    {"WINPLAT_ADAPTER_ADDRESS", [] { return std::string(); }},
    {"WINPLAT_IMAGE_NAME", [] { return std::string(); }},
};

const size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

// A test's value for an entry, which stands before the environment's and the default.
struct Override {
    bool set;
    std::string value;
};

std::recursive_mutex g_lock;
Override g_overrides[kEntryCount];   // by the entry's place in kEntries, as g_answers
std::atomic<unsigned> g_generation{1};
std::string g_answers[kEntryCount];   // keeps returned pointers alive

const ConfigEntry *Find(const char *name)
{
    for (const ConfigEntry &e : kEntries)
        if (name && strcmp(e.name, name) == 0)
            return &e;
    return nullptr;
}

}  // namespace

extern "C" const char *PlatGetConfig(const char *name)
{
    const ConfigEntry *e = Find(name);
    if (!e)
        return nullptr;
    size_t i = (size_t)(e - kEntries);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // The answer's text stays where it is while the value does not change.
    std::string &slot = g_answers[i];
    const char *env;
    if (g_overrides[i].set) {
        if (slot != g_overrides[i].value)
            slot = g_overrides[i].value;
    } else if ((env = getenv(name)) && *env) {
        if (slot != env)
            slot = env;
    } else {
        std::string value = e->defaultValue();
        if (slot != value)
            slot = value;
    }
    return slot.c_str();
}

extern "C" BOOL PlatSetConfig(const char *name, const char *value)
{
    const ConfigEntry *e = Find(name);
    if (!e) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Override &o = g_overrides[e - kEntries];
    o.set = value != nullptr;
    o.value = value ? value : "";
    g_generation++;   // after the change: a reader that sees the new generation sees the value
    return TRUE;
}

unsigned plat::ConfigGeneration() { return g_generation.load(); }
