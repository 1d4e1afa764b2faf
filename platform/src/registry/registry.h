// Internals of the registry stand-in: the key tree, its lock and its text file.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include "../base/internal.h"
#include "../../include/winreg.h"

namespace plat {

struct RegValue {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

struct RegKey;
typedef std::shared_ptr<RegKey> RegKeyPtr;

// Key and value names compare without regard to case: the order of their upper-case forms,
// worked out character by character in place (a lookup builds no upper-case copy).
struct RegNameLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

struct RegKey {
    std::u16string name;   // as created; never changed, so a view of it can key the parent's map
    // By name, so enumeration is alphabetical; each keyed by a view of the child's own name.
    std::map<std::u16string_view, RegKeyPtr, RegNameLess> children;
    std::vector<RegValue> values;                 // in creation order
    bool deleted;
    bool isVolatile;                              // never written to the file
    FILETIME lastWrite;
};

RegKeyPtr RegNewKey(std::u16string_view name, bool isVolatile);
// The key's own entry for the child of that name, or null: looking takes no reference.
const RegKeyPtr *RegFindChild(const RegKeyPtr &key, std::u16string_view name);
RegKeyPtr RegAddChild(const RegKeyPtr &key, std::u16string_view name, bool isVolatile);
RegValue *RegFindValue(const RegKeyPtr &key, std::u16string_view name);
void RegTouch(const RegKeyPtr &key);

// The one lock of the registry; every call holds it.
std::recursive_mutex &RegLock();
// Under the lock: the key behind a handle (a predefined root or an open key) and the access the
// handle grants; loads the registry file first when needed. ERROR_INVALID_HANDLE,
// ERROR_KEY_DELETED or ERROR_INVALID_SID (no current user for HKEY_CURRENT_USER).
LSTATUS RegResolve(HKEY h, RegKeyPtr &key, REGSAM &access);
// RegResolve, and ERROR_ACCESS_DENIED unless the handle grants all of `needed`.
LSTATUS RegResolveFor(HKEY h, REGSAM needed, RegKeyPtr &key);
// Under the lock, after a change: marks the registry for the next flush when a file is kept.
void RegCommit();
// Under the lock: writes the registry file when anything changed since the last flush (at
// RegFlushKey, RegCloseKey, PlatRegistryReset and the process's end). A write that fails leaves
// the changes to the next flush and keeps its reason for PlatRegistrySave.
void RegFlush();

// The file on disk. Read whole, only a regular file of at most kRegFileMaxBytes; a file that is
// not there reads as empty. Written as a kept file (plat/kept_file.h) over its name, links
// followed, with the mode and owner of the file it replaces; nothing but a regular file is
// replaced. Both FALSE with the reason.
const long long kRegFileMaxBytes = 64ll << 20;
bool RegReadFile(const std::string &path, std::string &text, std::string &error);
bool RegWriteFile(const std::string &path, const std::string &text, std::string &error);
// Processes that share a registry file take turns when they load it with PlatRegistryLoad: the
// lock is a kernel lock on "<file>.lock" (which a rename never replaces), held by the process
// from the file's load to its last write (the next reset, or the process's end, when the kernel
// drops it). Taken once per process: taking it again for the same file does nothing. Waits,
// saying so first (PlatSetRegistryWaitNotice), while another process holds it.
bool RegLockFile(const std::string &path, std::string &error);
bool RegFileLocked();
void RegUnlockFile();

// The file: a readable text of the non-volatile keys under HKEY_LOCAL_MACHINE and HKEY_USERS.
std::string RegFormatFile(const RegKeyPtr &hklm, const RegKeyPtr &hku);
// Fills the two (empty) roots; FALSE with a message naming the line on a damaged file.
bool RegParseFile(const std::string &text, const RegKeyPtr &hklm, const RegKeyPtr &hku, std::string &error);

}  // namespace plat
