// The PJL command tables of the command data file TQDRLAVM.ZPD: the begin-page, job-start and
// job-end tables that each device context reads for itself and frees with itself.
#pragma once

#include <windows.h>
#include "pdd_reader.h"
#include "pjl/pjl_command_table.h"

#define PJL_COMMAND_DATA_FILE L"TQDRLAVM.ZPD"
#define PJL_COMMAND_INDEX_MAX 512      // entries a section's command index holds at most

// The three tables of one device context; a null table is absent and reads as empty.
typedef struct PjlCommandTables {
    PjlCommandEntry *pBeginPage;       // section "BeginPage": values of the BeginPage writer
    PjlCommandEntry *pStart;           // section "PJL_StartCommand": the job header commands
    PjlCommandEntry *pEnd;             // section "PJL_EndCommand": the job trailer commands
} PjlCommandTables;

// Builds the three tables from an open command data file into *pTables, which the caller has
// zeroed or freed. A section that is missing or cannot be read leaves its table null; the
// others are still read. Nothing is kept that the file does not hold.
void ReadPjlCommandTables(PddFile *file, PjlCommandTables *pTables);

// Opens the command data file at pszPath, reads the tables (and, when pKeys is given, the PJL
// key defaults into it) and closes it: TRUE with the job header's and trailer's tables.
// Otherwise every table is null, *pKeys as it was, and the answer FALSE: with
// ERROR_FILE_NOT_FOUND when the file is not there, ERROR_INVALID_DATA when it is not whole (see
// PjlCommandDataWhole) or cannot be read, ERROR_NOT_ENOUGH_MEMORY when a table could not be
// built.
BOOL LoadPjlCommandTables(LPCWSTR pszPath, PjlCommandTables *pTables, struct PjlKeyDefaults *pKeys = nullptr);

// Frees each entry's option list, then the entry block; null is allowed.
void FreePjlCommandTable(PjlCommandEntry *pTable);
// Frees the three tables and sets them null.
void FreePjlCommandTables(PjlCommandTables *pTables);
