// The registry stand-in's test interface (not Windows names).
#pragma once

#include "../windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// Empties the registry in memory and invalidates every open key handle (their calls then fail
// with ERROR_KEY_DELETED). The next registry call loads the file named by WINPLAT_REGISTRY_FILE
// again, when it is set. Changes not yet flushed are written to the file first.
void PlatRegistryReset(void);

// Loads the registry file named by WINPLAT_REGISTRY_FILE now (after a reset when it was loaded
// without its lock, or another file was), taking the file's lock first: processes that load a
// file this way take turns, each from its load to its end or its next reset. A process that waits
// says so first, through the notice below or else on standard error. (A registry loaded by its
// first call takes no lock.) The lock file "<file>.lock" may be read and written only by those
// who may write the registry file (a 0644 file has a 0600 lock): a wider lock file is narrowed,
// and one that cannot be refuses the load.
// FALSE with the reason, into `message`, when the file cannot be read or is damaged ("line 3 is
// not understood"): the registry then starts empty and the file is left as it was.
BOOL PlatRegistryLoad(char *message, DWORD cbMessage);
// Writes what changed since the last write. FALSE with the system's reason when the file cannot
// be written ("No space left on device"); the process's end then reports nothing more.
BOOL PlatRegistrySave(char *message, DWORD cbMessage);

// Called, when set, before PlatRegistryLoad waits for the lock that another process holds, with
// the registry file's path: the process tells its user in its own words.
typedef void (*PLAT_REGISTRY_WAIT_NOTICE)(const char *path);
void PlatSetRegistryWaitNotice(PLAT_REGISTRY_WAIT_NOTICE notice);

// With TRUE, the registry file is written only by PlatRegistrySave, PlatRegistryReset and the
// process's end, not at every RegCloseKey and RegFlushKey: a process that changes many keys and
// saves once writes the file once. FALSE, the default, writes at each of them as well.
void PlatRegistryWriteOnSave(BOOL onSave);

#ifdef __cplusplus
}

#include <string>

namespace plat {

// The lock file of the registry file `target` (its path with its links followed, so that every
// name of one file shares one lock): "<target>.lock", beside the file.
std::string RegLockPath(const std::string &target);

}  // namespace plat
#endif
