// The shared command tables: one current set, checked against the files' size and times at each
// acquisition, and the sets that device states still hold after a newer one replaced them.
#include "device/command_tables.h"

#include <string.h>
#include "device/device_state.h"
#include "device/file_stamp.h"
#include "device/renderer_model.h"

namespace {

struct SharedTables {
    CommandTables tables;                // first: a CommandTables pointer is the set's pointer
    WCHAR szPjlPath[PDD_PATH_LEN];
    WCHAR szModelPath[PDD_PATH_LEN];
    FileStamp pjlStamp, modelStamp;
    LONG volatile nRefs;                 // device states holding it, plus 1 while current
};

// The current set, replaced while jobs run. The lock guards the pointer and the taking of a
// reference to what it points at, never a file read: a set is read before the lock is taken and
// never changes once it is current, and a device state gives its reference back without the
// lock (a count at 0 is reached by no new holder, since only the current set gains one).
SharedTables *g_current;
SRWLOCK g_currentLock = SRWLOCK_INIT;

bool IsCurrent(const SharedTables *set, LPCWSTR pjlPath, LPCWSTR modelPath, const FileStamp &pjl,
               const FileStamp &model)
{
    return set && !lstrcmpW(set->szPjlPath, pjlPath) && !lstrcmpW(set->szModelPath, modelPath) &&
           SameFileStamp(set->pjlStamp, pjl) && SameFileStamp(set->modelStamp, model);
}

void FreeSet(SharedTables *set)
{
    FreePjlCommandTables(&set->tables.pjl);
    FreePjlCommandTable(set->tables.pColorSettings);
    HeapFree(GetProcessHeap(), 0, set);
}

void Release(SharedTables *set)
{
    if (set && InterlockedDecrement(&set->nRefs) == 0)
        FreeSet(set);
}

// Both files read as they stand; null with the cause when the command data file is missing,
// damaged or without its job header.
SharedTables *ReadSet(LPCWSTR pjlPath, LPCWSTR modelPath)
{
    SharedTables *set = (SharedTables *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(SharedTables));
    if (!set) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    lstrcpynW(set->szPjlPath, pjlPath, PDD_PATH_LEN);
    lstrcpynW(set->szModelPath, modelPath, PDD_PATH_LEN);
    // The stamps are taken first: a file changed while it is read is read again next time.
    TakeFileStamp(pjlPath, &set->pjlStamp);
    TakeFileStamp(modelPath, &set->modelStamp);
    set->tables.pjlKeys = PJL_KEY_DEFAULTS;
    if (!pjlPath[0] || !LoadPjlCommandTables(pjlPath, &set->tables.pjl, &set->tables.pjlKeys)) {
        DWORD error = pjlPath[0] ? GetLastError() : ERROR_FILE_NOT_FOUND;
        FreeSet(set);
        SetLastError(error);
        return NULL;
    }
    if (modelPath[0])
        if (PddFile *file = PddOpen(modelPath)) {
            set->tables.pColorSettings = ReadColorSettingCommands(file);
            PddClose(file);
        }
    set->nRefs = 1;
    return set;
}

}  // namespace

const CommandTables *AcquireCommandTables()
{
    WCHAR pjlPath[PDD_PATH_LEN] = {}, modelPath[PDD_PATH_LEN] = {};
    if (!PddCompanionPath(g_hModule, PJL_COMMAND_DATA_FILE, pjlPath))
        pjlPath[0] = 0;
    if (!PddCompanionPath(g_hModule, L"TQDRLAVD.ZPD", modelPath))
        modelPath[0] = 0;
    FileStamp pjl, model;
    TakeFileStamp(pjlPath, &pjl);
    TakeFileStamp(modelPath, &model);
    AcquireSRWLockExclusive(&g_currentLock);
    SharedTables *set = g_current;
    bool current = IsCurrent(set, pjlPath, modelPath, pjl, model);
    if (current)
        InterlockedIncrement(&set->nRefs);
    ReleaseSRWLockExclusive(&g_currentLock);
    if (current)
        return &set->tables;

    SharedTables *fresh = ReadSet(pjlPath, modelPath);
    if (!fresh)
        return NULL;
    AcquireSRWLockExclusive(&g_currentLock);
    // Another device state may have put a set of the same files in place meanwhile: that one
    // is taken and the fresh one dropped; otherwise the fresh one replaces the current set.
    SharedTables *dropped = g_current;
    if (IsCurrent(g_current, pjlPath, modelPath, fresh->pjlStamp, fresh->modelStamp))
        dropped = fresh;
    else
        g_current = fresh;
    set = g_current;
    InterlockedIncrement(&set->nRefs);
    ReleaseSRWLockExclusive(&g_currentLock);
    Release(dropped);
    return &set->tables;
}

void ReleaseCommandTables(const CommandTables *tables)
{
    if (!tables)
        return;
    Release((SharedTables *)tables);
}

void DropCommandTables()
{
    AcquireSRWLockExclusive(&g_currentLock);
    SharedTables *set = g_current;
    g_current = NULL;
    ReleaseSRWLockExclusive(&g_currentLock);
    Release(set);
}
