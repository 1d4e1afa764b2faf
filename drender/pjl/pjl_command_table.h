// The in-memory shape of a PJL command table of the command data file: named entries, each
// with a list of named options carrying one text; an empty name ends each list.
#pragma once

#include <windows.h>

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
