// The registry's key tree and key calls: roots, handles, create/open/delete, enumeration, and the
// file it is loaded from and saved to.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include "registry.h"
#include "../security/identity.h"
#include "../../include/plat/registry.h"

namespace {

struct KeyHandle : plat::HandleObject {
    plat::RegKeyPtr key;
    REGSAM access;
};

std::recursive_mutex g_lock;
plat::RegKeyPtr g_hklm;
plat::RegKeyPtr g_hku;
bool g_loaded;
bool g_persist;   // off when the file could not be read, so that it is never overwritten
std::string g_path;   // the file loaded, where a flush writes the registry back
bool g_dirty;         // changed since the last flush
bool g_flushAtExit;
std::string g_loadError;    // why the file could not be loaded ("" when it was)
std::string g_flushError;   // why the last flush failed ("" when it wrote the file)
bool g_flushReported;       // a caller was told that the changes are not saved
bool g_writeOnSave;         // RegCloseKey and RegFlushKey leave the file to PlatRegistrySave

// RegFlush at a key's close or flush, unless the process writes the file when it saves.
void FlushAtKey()
{
    if (!g_writeOnSave)
        plat::RegFlush();
}

// Closed key handles kept for the next opening (under the lock, and never destroyed: handlers at
// the process's end still open keys): opening a key and closing it again allocates nothing.
const size_t kSpareHandles = 16;
std::vector<KeyHandle *> &g_spareHandles = *[] {
    auto *spare = new std::vector<KeyHandle *>;
    spare->reserve(kSpareHandles);
    return spare;
}();

void DestroyKeyHandle(plat::HandleObject *obj)
{
    KeyHandle *h = static_cast<KeyHandle *>(obj);
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    h->key = nullptr;
    if (g_spareHandles.size() < kSpareHandles)
        g_spareHandles.push_back(h);
    else
        delete h;
}

bool IsPredefined(HKEY h)
{
    return h == HKEY_LOCAL_MACHINE || h == HKEY_USERS || h == HKEY_CURRENT_USER || h == HKEY_CLASSES_ROOT;
}

void MarkDeleted(const plat::RegKeyPtr &key)
{
    key->deleted = true;
    for (auto &child : key->children)
        MarkDeleted(child.second);
}

// Loads the registry from the file named by WINPLAT_REGISTRY_FILE, if any; with `lock`, taking
// the file's lock first (PlatRegistryLoad). A file that cannot be read or is damaged leaves the
// registry empty and is never written in this process; its reason stays in g_loadError (and goes
// to standard error unless the caller reports it).
void Load(bool quiet, bool lock)
{
    g_loaded = true;
    g_persist = true;
    g_loadError.clear();
    g_hklm = plat::RegNewKey(u"HKEY_LOCAL_MACHINE", false);
    g_hku = plat::RegNewKey(u"HKEY_USERS", false);
    std::string path = PlatGetConfig("WINPLAT_REGISTRY_FILE");
    g_path = path;
    g_dirty = false;
    if (path.empty())
        return;
    if (!g_flushAtExit) {
        // What the last flush left unwritten is written when the process ends.
        g_flushAtExit = true;
        atexit([] {
            std::lock_guard<std::recursive_mutex> guard(g_lock);
            plat::RegFlush();
            if (g_dirty && g_persist && !g_flushReported)
                fprintf(stderr, "winplat: registry file %s cannot be written: %s; the changes are lost\n",
                        g_path.c_str(), g_flushError.c_str());
        });
    }
    std::string text, error;
    if ((!lock || plat::RegLockFile(path, error)) && plat::RegReadFile(path, text, error) &&
        plat::RegParseFile(text, g_hklm, g_hku, error))
        return;
    g_loadError = error;
    if (!quiet)
        fprintf(stderr, "winplat: registry file %s: %s; the registry starts empty and is not saved in this run\n",
                path.c_str(), error.c_str());
    MarkDeleted(g_hklm);
    MarkDeleted(g_hku);
    g_hklm = plat::RegNewKey(u"HKEY_LOCAL_MACHINE", false);
    g_hku = plat::RegNewKey(u"HKEY_USERS", false);
    g_persist = false;
}

bool CopyMessage(const std::string &text, char *message, DWORD cbMessage)
{
    if (message && cbMessage) {
        size_t n = std::min(text.size(), (size_t)cbMessage - 1);
        memcpy(message, text.data(), n);
        message[n] = 0;
    }
    return text.empty();
}

plat::RegKeyPtr EnsurePath(plat::RegKeyPtr key, std::initializer_list<std::u16string> parts)
{
    for (const std::u16string &part : parts) {
        const plat::RegKeyPtr *child = plat::RegFindChild(key, part);
        key = child ? *child : plat::RegAddChild(key, part, false);
    }
    return key;
}

REGSAM MapAccess(REGSAM sam)
{
    REGSAM out = sam & ~(REGSAM)(KEY_WOW64_64KEY | KEY_WOW64_32KEY | GENERIC_READ | GENERIC_WRITE |
                                 GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (sam & (GENERIC_READ | GENERIC_EXECUTE))
        out |= KEY_READ;
    if (sam & GENERIC_WRITE)
        out |= KEY_WRITE;
    if (sam & (GENERIC_ALL | MAXIMUM_ALLOWED))
        out |= KEY_ALL_ACCESS;
    return out;
}

// Splits a sub-key path at backslashes, into views of the caller's text (no copies: every key call
// walks a path). A trailing backslash is ignored; a leading one or an empty component is
// ERROR_BAD_PATHNAME.
LSTATUS SplitPath(LPCWSTR path, std::vector<std::u16string_view> &parts)
{
    parts.clear();
    if (!path || !*path)
        return ERROR_SUCCESS;
    std::u16string_view p((const char16_t *)path);
    if (p.back() == u'\\')
        p.remove_suffix(1);
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = p.size();
        if (end == start)
            return ERROR_BAD_PATHNAME;
        parts.push_back(p.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// Where a handle and a sub-key path lead, as far as the keys exist: key is the deepest existing
// key, parent its parent (NULL when no step was taken), walked the number of steps taken.
struct Walk {
    plat::RegKeyPtr key, parent;
    REGSAM access;
    std::vector<std::u16string_view> parts;   // views of the sub-key path of the call
    size_t walked;
    bool complete() const { return walked == parts.size(); }

    // The parts' room is kept from one walk to the next (walks run under the registry's lock; a
    // walk within a walk finds it taken and has room of its own): a key call allocates nothing
    // for it. Never destroyed: handlers at the process's end still walk.
    Walk() { parts.swap(Spare()); }
    ~Walk()
    {
        parts.clear();
        parts.swap(Spare());
    }
    static std::vector<std::u16string_view> &Spare()
    {
        static std::vector<std::u16string_view> *spare = new std::vector<std::u16string_view>;
        return *spare;
    }
};

LSTATUS WalkPath(HKEY h, LPCWSTR subKey, Walk &w)
{
    LSTATUS rc = plat::RegResolve(h, w.key, w.access);
    if (rc == ERROR_SUCCESS)
        rc = SplitPath(subKey, w.parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The walk holds the keys it passes through their parents' entries; only where it ends does it
    // take its references.
    const plat::RegKeyPtr *key = &w.key, *parent = nullptr;
    for (w.walked = 0; w.walked < w.parts.size(); w.walked++) {
        const plat::RegKeyPtr *child = plat::RegFindChild(*key, w.parts[w.walked]);
        if (!child)
            break;
        parent = key;
        key = child;
    }
    if (parent) {
        w.parent = *parent;   // before the key, which it may be
        w.key = *key;
    }
    return ERROR_SUCCESS;
}

// WalkPath to a key that must exist.
LSTATUS WalkToKey(HKEY h, LPCWSTR subKey, Walk &w)
{
    LSTATUS rc = WalkPath(h, subKey, w);
    return rc == ERROR_SUCCESS && !w.complete() ? ERROR_FILE_NOT_FOUND : rc;
}

LSTATUS NewHandle(const plat::RegKeyPtr &key, REGSAM access, PHKEY out)
{
    KeyHandle *h;
    if (g_spareHandles.empty()) {
        h = new KeyHandle;
    } else {
        h = g_spareHandles.back();
        g_spareHandles.pop_back();
    }
    h->kind = plat::HK_REGKEY;
    h->destroy = DestroyKeyHandle;
    h->key = key;
    h->access = access;
    DWORD saved = GetLastError();
    HANDLE handle = plat::HandleAlloc(h);
    SetLastError(saved);
    if (!handle) {
        DestroyKeyHandle(h);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    *out = (HKEY)handle;
    return ERROR_SUCCESS;
}

LSTATUS CopyName(const std::u16string &name, LPWSTR buf, LPDWORD cch)
{
    if (*cch <= name.size())
        return ERROR_MORE_DATA;
    memcpy(buf, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *cch = (DWORD)name.size();
    return ERROR_SUCCESS;
}

void Put(LPDWORD p, size_t v)
{
    if (p)
        *p = (DWORD)v;
}

// A name's character in upper case; ASCII, which nearly every name is, without a call.
inline char16_t NameUpper(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? (char16_t)(c - 0x20) : c;
    return (char16_t)plat::UpperChar((WCHAR)c);
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i] && NameUpper(a[i]) != NameUpper(b[i]))
            return false;
    return true;
}

}  // namespace

bool plat::RegNameLess::operator()(std::u16string_view a, std::u16string_view b) const
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        if (a[i] == b[i])
            continue;
        char16_t ua = NameUpper(a[i]), ub = NameUpper(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    return a.size() < b.size();
}

plat::RegKeyPtr plat::RegNewKey(std::u16string_view name, bool isVolatile)
{
    RegKeyPtr key = std::make_shared<RegKey>();
    key->name = name;
    key->deleted = false;
    key->isVolatile = isVolatile;
    GetSystemTimeAsFileTime(&key->lastWrite);
    return key;
}

namespace {

// Under the lock: the name of the current user's key under HKEY_USERS (the text of the user's
// SID), or null when the configured SID is not one. Worked out again only when the configured
// SID changes.
const std::u16string *CurrentUserKeyName()
{
    static std::string *configured = new std::string;
    static std::u16string *name = new std::u16string;
    static bool valid;
    const char *now = PlatGetConfig("WINPLAT_USER_SID");
    if (*configured != now || configured->empty()) {
        plat::SidBytes sid;
        plat::SidText text;
        valid = plat::CurrentUserSid(sid);
        if (valid)
            plat::SidToText(sid.bytes, text);
        name->assign(valid ? text.text : u"", valid ? text.size : 0);
        *configured = now;
    }
    return valid ? name : nullptr;
}

}  // namespace

const plat::RegKeyPtr *plat::RegFindChild(const RegKeyPtr &key, std::u16string_view name)
{
    auto it = key->children.find(name);
    return it == key->children.end() ? nullptr : &it->second;
}

plat::RegKeyPtr plat::RegAddChild(const RegKeyPtr &key, std::u16string_view name, bool isVolatile)
{
    // Keyed by the child's own name, which lives as long as the entry; callers add only a name
    // that is not there yet.
    RegKeyPtr child = RegNewKey(name, isVolatile);
    key->children.emplace(child->name, child);
    RegTouch(key);
    return child;
}

plat::RegValue *plat::RegFindValue(const RegKeyPtr &key, std::u16string_view name)
{
    for (RegValue &v : key->values)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

void plat::RegTouch(const RegKeyPtr &key) { GetSystemTimeAsFileTime(&key->lastWrite); }

std::recursive_mutex &plat::RegLock() { return g_lock; }

LSTATUS plat::RegResolve(HKEY h, RegKeyPtr &key, REGSAM &access)
{
    if (!g_loaded)
        Load(false, false);
    access = KEY_ALL_ACCESS;
    if (h == HKEY_LOCAL_MACHINE) {
        key = g_hklm;
    } else if (h == HKEY_USERS) {
        key = g_hku;
    } else if (h == HKEY_CURRENT_USER) {
        const std::u16string *name = CurrentUserKeyName();
        if (!name)
            return ERROR_INVALID_SID;
        const RegKeyPtr *user = RegFindChild(g_hku, *name);
        key = user ? *user : RegAddChild(g_hku, *name, false);
    } else if (h == HKEY_CLASSES_ROOT) {
        key = EnsurePath(g_hklm, {u"SOFTWARE", u"Classes"});
    } else {
        DWORD saved = GetLastError();
        KeyHandle *kh = static_cast<KeyHandle *>(HandleGet((HANDLE)h, HK_REGKEY));
        SetLastError(saved);
        if (!kh)
            return ERROR_INVALID_HANDLE;
        key = kh->key;
        access = kh->access;
    }
    return key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

LSTATUS plat::RegResolveFor(HKEY h, REGSAM needed, RegKeyPtr &key)
{
    REGSAM access;
    LSTATUS rc = RegResolve(h, key, access);
    if (rc == ERROR_SUCCESS && (access & needed) != needed)
        rc = ERROR_ACCESS_DENIED;
    return rc;
}

void plat::RegCommit()
{
    if (g_persist && !g_path.empty())
        g_dirty = true;
}

void plat::RegFlush()
{
    if (!g_dirty || !g_persist || g_path.empty())
        return;
    std::string error;
    if (!RegWriteFile(g_path, RegFormatFile(g_hklm, g_hku), error)) {
        g_flushError = error;   // still dirty: the next flush tries again
        return;
    }
    g_dirty = false;
    g_flushError.clear();
}

extern "C" {

void PlatRegistryReset(void)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::RegFlush();
    if (g_hklm)
        MarkDeleted(g_hklm);
    if (g_hku)
        MarkDeleted(g_hku);
    g_hklm = g_hku = nullptr;
    g_loaded = false;
    plat::RegUnlockFile();
}

BOOL PlatRegistryLoad(char *message, DWORD cbMessage)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const char *path = PlatGetConfig("WINPLAT_REGISTRY_FILE");
    if (g_loaded && (g_path != (path ? path : "") || !plat::RegFileLocked()))
        PlatRegistryReset();
    if (!g_loaded)
        Load(true, true);
    return CopyMessage(g_loadError, message, cbMessage);
}

void PlatRegistryWriteOnSave(BOOL onSave)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    g_writeOnSave = onSave != FALSE;
}

BOOL PlatRegistrySave(char *message, DWORD cbMessage)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!g_loaded)
        return CopyMessage("", message, cbMessage);
    plat::RegFlush();
    bool lost = g_dirty && g_persist;
    g_flushReported = g_flushReported || lost;
    return CopyMessage(lost ? g_flushError : "", message, cbMessage);
}

LSTATUS WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                               REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                               PHKEY phkResult, LPDWORD lpdwDisposition)
{
    (void)Reserved;
    (void)lpClass;
    (void)lpSecurityAttributes;
    if (!phkResult || !lpSubKey)
        return ERROR_INVALID_PARAMETER;
    *phkResult = NULL;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Walk w;
    LSTATUS rc = WalkPath(hKey, lpSubKey, w);
    if (rc != ERROR_SUCCESS)
        return rc;
    bool isVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
    if (!w.complete()) {
        if (!(w.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        if (w.key->isVolatile && !isVolatile)
            return ERROR_CHILD_MUST_BE_VOLATILE;
        for (size_t i = w.walked; i < w.parts.size(); i++)
            w.key = plat::RegAddChild(w.key, w.parts[i], isVolatile);
        plat::RegCommit();
    }
    if (lpdwDisposition)
        *lpdwDisposition = w.walked < w.parts.size() ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return NewHandle(w.key, MapAccess(samDesired), phkResult);
}

LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    (void)ulOptions;
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = NULL;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Walk w;
    LSTATUS rc = WalkToKey(hKey, lpSubKey, w);
    if (rc != ERROR_SUCCESS)
        return rc;
    return NewHandle(w.key, MapAccess(samDesired), phkResult);
}

// The old forms: an empty sub-key gives back the same handle, as documented.
LSTATUS WINAPI RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    if (phkResult && (!lpSubKey || !*lpSubKey)) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyExW(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS WINAPI RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult)
{
    if (phkResult && (!lpSubKey || !*lpSubKey)) {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    return RegCreateKeyExW(hKey, lpSubKey, 0, NULL, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, NULL, phkResult,
                           NULL);
}

LSTATUS WINAPI RegFlushKey(HKEY hKey)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::RegKeyPtr key;
    REGSAM access;
    LSTATUS rc = plat::RegResolve(hKey, key, access);
    if (rc == ERROR_SUCCESS)
        FlushAtKey();
    return rc;
}

// Closing a key writes what changed since the last flush: a caller's burst of changes (a list
// of hundreds of values) costs one write of the file, not one per value.
LSTATUS WINAPI RegCloseKey(HKEY hKey)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (IsPredefined(hKey)) {
        FlushAtKey();
        return ERROR_SUCCESS;
    }
    DWORD saved = GetLastError();
    BOOL ok = plat::HandleClose((HANDLE)hKey, plat::HK_REGKEY);
    SetLastError(saved);
    if (ok)
        FlushAtKey();
    return ok ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Deletes a key that has no sub-keys. An empty sub-key (the handle's own key) is refused.
LSTATUS WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Walk w;
    LSTATUS rc = WalkToKey(hKey, lpSubKey, w);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (w.parts.empty())
        return ERROR_ACCESS_DENIED;   // the key itself: reached through its parent only
    if (!w.key->children.empty())
        return ERROR_ACCESS_DENIED;
    w.key->deleted = true;
    w.parent->children.erase(w.parent->children.find(w.parts.back()));
    plat::RegTouch(w.parent);
    plat::RegCommit();
    return ERROR_SUCCESS;
}

// Deletes a sub-key with everything below it; a NULL sub-key empties the key itself.
LSTATUS WINAPI RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Walk w;
    LSTATUS rc = WalkToKey(hKey, lpSubKey, w);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (w.parent) {
        MarkDeleted(w.key);
        w.parent->children.erase(w.parent->children.find(w.parts.back()));
        plat::RegTouch(w.parent);
    } else {
        if (!(w.access & KEY_SET_VALUE))
            return ERROR_ACCESS_DENIED;
        for (auto &child : w.key->children)
            MarkDeleted(child.second);
        w.key->children.clear();
        w.key->values.clear();
        plat::RegTouch(w.key);
    }
    plat::RegCommit();
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    if (!lpName || !lpcchName || lpReserved)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_ENUMERATE_SUB_KEYS, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (dwIndex >= key->children.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = key->children.begin();
    std::advance(it, dwIndex);
    rc = CopyName(it->second->name, lpName, lpcchName);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = 0;
    Put(lpcchClass, 0);   // keys carry no class here
    if (lpftLastWriteTime)
        *lpftLastWriteTime = it->second->lastWrite;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                                LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime)
{
    if (lpReserved)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    plat::RegKeyPtr key;
    LSTATUS rc = plat::RegResolveFor(hKey, KEY_QUERY_VALUE, key);
    if (rc != ERROR_SUCCESS)
        return rc;
    size_t maxKey = 0, maxName = 0, maxData = 0;
    for (auto &child : key->children)
        maxKey = std::max(maxKey, child.second->name.size());
    for (const plat::RegValue &v : key->values) {
        maxName = std::max(maxName, v.name.size());
        maxData = std::max(maxData, v.data.size());
    }
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = 0;
    Put(lpcchClass, 0);
    Put(lpcSubKeys, key->children.size());
    Put(lpcbMaxSubKeyLen, maxKey);
    Put(lpcbMaxClassLen, 0);
    Put(lpcValues, key->values.size());
    Put(lpcbMaxValueNameLen, maxName);
    Put(lpcbMaxValueLen, maxData);
    Put(lpcbSecurityDescriptor, 0);
    if (lpftLastWriteTime)
        *lpftLastWriteTime = key->lastWrite;
    return ERROR_SUCCESS;
}

}  // extern "C"
