// The shapes of the command data file TQDRLAVM.ZPD: its sections and records as the file
// lays them out, and a PJL command table in memory (named entries, each with a list of named
// options carrying one text; an empty name ends each list).
#pragma once

#include <windows.h>
#include "pdd_reader.h"

// Sizes of the records of the file (short section layout): a command record is its name,
// its option count and the offset of its first option header; an option header is its name,
// the length of its text with the terminator, the text's offset and the next option header.
#define PJL_COUNT_BLOCK_AT 40          // count {commands, index offset} behind a section header
#define PJL_COMMAND_RECORD_SIZE 40
#define PJL_OPTION_HEADER_SIZE 44

// Offset of the section header named `name` (any case, whole name), 0 when there is none.
DWORD FindCommandDataSection(PddFile *file, LPCSTR name);

struct PjlCommandOption
{
    char szName[32];   // at most 31 characters
    char szText[512];  // at most 511 bytes
};

struct PjlCommandEntry
{
    char              szName[32];  // at most 31 characters
    PjlCommandOption* pOptions;    // ended by an all-zero option; null when absent
};

static_assert(sizeof(PjlCommandOption) == 544, "option record size");
static_assert(sizeof(PjlCommandEntry) == 40, "entry record size");

// The first entry named exactly pszName (case-sensitive), or null; a null table has none.
const PjlCommandEntry* FindCommandEntry(const PjlCommandEntry* pTable, LPCSTR pszName);

// Index of the first option named exactly pszName; when none is, the index of the ending
// all-zero option, whose empty text expands to nothing.
DWORD FindCommandOption(const PjlCommandOption* pOptions, LPCSTR pszName);
