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
    void (*defaultValue)(std::string &out);
};

void TempRoot(std::string &out)
{
    const char *t = getenv("TMPDIR");
    out = (t && *t) ? t : "/tmp";
}

void DefaultWinDir(std::string &out)
{
    TempRoot(out);
    out += "/winplat/Windows";
}
void DefaultSysDir(std::string &out)
{
    out = PlatGetConfig("WINPLAT_WINDIR");
    out += "/System32";
}
void DefaultUser(std::string &out)
{
    const char *u = getenv("USER");
    out = (u && *u) ? u : "user";
}

const ConfigEntry kEntries[] = {
    {"WINPLAT_ACP", [](std::string &out) { out = "932"; }},
    {"WINPLAT_WINDIR", DefaultWinDir},
    {"WINPLAT_SYSDIR", DefaultSysDir},
    {"WINPLAT_TEMP", TempRoot},
    {"WINPLAT_USER", DefaultUser},
    {"WINPLAT_COMPUTER", [](std::string &out) { out = "PRINTHOST"; }},
    {"WINPLAT_OSVERSION", [](std::string &out) { out = "10.0.19045"; }},
    {"WINPLAT_REGISTRY_FILE", [](std::string &out) { out.clear(); }},
    {"WINPLAT_USER_SID", [](std::string &out) { out = "S-1-5-21-1004336348-1177238915-682003330-1001"; }},
    {"WINPLAT_SPOOL_DIR",
     [](std::string &out) {
         TempRoot(out);
         out += "/winplat/spool";
     }},
    {"WINPLAT_LCID", [](std::string &out) { out.clear(); }},
    {"WINPLAT_ADAPTER_ADDRESS", [](std::string &out) { out.clear(); }},
    {"WINPLAT_IMAGE_NAME", [](std::string &out) { out.clear(); }},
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
std::string g_defaults[kEntryCount];  // room where each default is worked out, kept between calls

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
        std::string &value = g_defaults[i];
        e->defaultValue(value);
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
