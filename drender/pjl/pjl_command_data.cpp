// Reading the PJL command tables from the command data file. Every count, offset and length
// of the file is bounded by what the file holds before it sizes an allocation or a copy.
#include "pjl/pjl_command_data.h"

#include <string.h>

#include "pjl/pjl_command_check.h"
#include "pjl/pjl_encrypt.h"

namespace {

const DWORD kNameLen = 32;

// Section names of the three tables, in the order they are read.
struct TableSection {
    LPCSTR pszSection;
    PjlCommandEntry *PjlCommandTables::*pTable;
};
const TableSection kTableSections[] = {
    {"BeginPage", &PjlCommandTables::pBeginPage},
    {"PJL_StartCommand", &PjlCommandTables::pStart},
    {"PJL_EndCommand", &PjlCommandTables::pEnd},
};

DWORD GetU32(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// A whole fixed record, or FALSE: a record the file ends inside is not read.
BOOL ReadWhole(PddFile *file, DWORD offset, DWORD size, BYTE *dest)
{
    return offset != 0 && PddRead(file, dest, size, offset) == (int)size;
}

// Names are char[32] in the file, not always terminated: at most 31 characters are kept.
void CopyName(char *dest, const BYTE *src)
{
    memcpy(dest, src, kNameLen - 1);
    dest[kNameLen - 1] = '\0';
}

// The option chain of one command, into a list of count + 1 zeroed records. The chain may end
// early (offset 0, or a header the file ends inside); what it holds is kept.
void ReadOptions(PddFile *file, DWORD first, DWORD count, PjlCommandOption *pOptions)
{
    DWORD at = first, kept = 0;
    for (DWORD i = 0; i < count; i++) {
        BYTE header[PJL_OPTION_HEADER_SIZE];
        if (!ReadWhole(file, at, sizeof header, header))
            return;
        at = GetU32(header + 40);
        // An empty name would end the list and hide the options behind it.
        if (header[0] == '\0')
            continue;
        PjlCommandOption *pOption = &pOptions[kept++];
        CopyName(pOption->szName, header);
        // The length counts the terminator; a text is cut to 511 bytes, and a length of 0
        // (no room even for the terminator) gives an empty text.
        DWORD cbText = GetU32(header + 32);
        if (cbText > sizeof pOption->szText)
            cbText = sizeof pOption->szText;
        if (cbText > 1 && PddRead(file, pOption->szText, cbText - 1, GetU32(header + 36)) < 0)
            memset(pOption->szText, 0, sizeof pOption->szText);
    }
}

// One table: the section's count block, its command index and each command with its options.
PjlCommandEntry *ReadTable(PddFile *file, LPCSTR pszSection)
{
    DWORD section = FindCommandDataSection(file, pszSection);
    BYTE counts[8];
    if (section == 0 || section > 0xFFFFFFFFu - PJL_COUNT_BLOCK_AT ||
        !ReadWhole(file, section + PJL_COUNT_BLOCK_AT, sizeof counts, counts))
        return nullptr;
    DWORD index = GetU32(counts + 4);
    DWORD count = GetU32(counts);
    if (count > PJL_COMMAND_INDEX_MAX)
        count = PJL_COMMAND_INDEX_MAX;
    count = PddBoundCount(file, index, count, sizeof(DWORD));

    PjlCommandEntry *pTable =
        (PjlCommandEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof(PjlCommandEntry));
    if (pTable == nullptr)
        return nullptr;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; i++) {
        BYTE offset[4];
        BYTE record[PJL_COMMAND_RECORD_SIZE];
        if (!ReadWhole(file, index + 4 * i, sizeof offset, offset) ||
            !ReadWhole(file, GetU32(offset), sizeof record, record) || record[0] == '\0')
            continue;  // an unnamed entry would end the table early
        PjlCommandEntry *pEntry = &pTable[kept++];
        CopyName(pEntry->szName, record);
        // Every option needs a header in the file: a larger count is not believed.
        DWORD options = PddBoundCount(file, 0, GetU32(record + 32), PJL_OPTION_HEADER_SIZE);
        pEntry->pOptions = (PjlCommandOption *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                                         ((SIZE_T)options + 1) * sizeof(PjlCommandOption));
        if (pEntry->pOptions != nullptr)
            ReadOptions(file, GetU32(record + 36), options, pEntry->pOptions);
    }
    return pTable;
}

}  // namespace

void ReadPjlCommandTables(PddFile *file, PjlCommandTables *pTables)
{
    if (pTables == nullptr)
        return;
    for (const TableSection &s : kTableSections)
        pTables->*s.pTable = file != nullptr ? ReadTable(file, s.pszSection) : nullptr;
}

BOOL LoadPjlCommandTables(LPCWSTR pszPath, PjlCommandTables *pTables, PjlKeyDefaults *pKeys)
{
    if (pTables == nullptr)
        return TRUE;
    memset(pTables, 0, sizeof *pTables);
    PddFile *file = PddOpen(pszPath);
    if (file == nullptr) {
        // The job's PJL comes from this file alone: without it a held job would print at once,
        // unknown to the printer. One that is there but cannot be read is as damaged as a cut one.
        DWORD error = GetLastError();
        SetLastError(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_FILE_NOT_FOUND
                                                                                  : ERROR_INVALID_DATA);
        return FALSE;
    }
    BOOL whole = PjlCommandDataWhole(file);
    if (whole) {
        ReadPjlCommandTables(file, pTables);
        if (pKeys != nullptr)
            LoadPjlEncryptionSettings(file, pKeys);
    }
    PddClose(file);
    if (!whole) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // A whole file holds the job header's table; only memory can be short of it.
    if (pTables->pStart == nullptr || pTables->pEnd == nullptr) {
        FreePjlCommandTables(pTables);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

void FreePjlCommandTable(PjlCommandEntry *pTable)
{
    if (pTable == nullptr)
        return;
    for (PjlCommandEntry *pEntry = pTable; pEntry->szName[0] != '\0'; pEntry++) {
        if (pEntry->pOptions != nullptr)
            HeapFree(GetProcessHeap(), 0, pEntry->pOptions);
    }
    HeapFree(GetProcessHeap(), 0, pTable);
}

void FreePjlCommandTables(PjlCommandTables *pTables)
{
    if (pTables == nullptr)
        return;
    for (const TableSection &s : kTableSections) {
        FreePjlCommandTable(pTables->*s.pTable);
        pTables->*s.pTable = nullptr;
    }
}
