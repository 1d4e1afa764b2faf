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
    LONG nRefs;                          // device states holding it, plus 1 while current
};

// Process-wide, no lock: like the model, used by one thread of the process at a time.
SharedTables *g_current;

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
    if (set && --set->nRefs == 0)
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
    if (!pjlPath[0] || !LoadPjlCommandTables(pjlPath, &set->tables.pjl)) {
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
    if (!IsCurrent(g_current, pjlPath, modelPath, pjl, model)) {
        SharedTables *fresh = ReadSet(pjlPath, modelPath);
        if (!fresh)
            return NULL;
        Release(g_current);
        g_current = fresh;
    }
    g_current->nRefs++;
    return &g_current->tables;
}

void ReleaseCommandTables(const CommandTables *tables)
{
    if (!tables)
        return;
    Release((SharedTables *)tables);
}

void DropCommandTables()
{
    Release(g_current);
    g_current = NULL;
}
