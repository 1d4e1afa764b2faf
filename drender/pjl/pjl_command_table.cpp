// Lookups in the PJL command tables.
#include "pjl/pjl_command_table.h"

#include <string.h>

const PjlCommandEntry* FindCommandEntry(const PjlCommandEntry* pTable, LPCSTR pszName)
{
    if (pTable == nullptr)
        return nullptr;
    for (; pTable->szName[0] != '\0'; pTable++)
    {
        // strncmp looks at no more than 32 bytes, so a longer name could match a record on those
        // alone; the length test turns away a name of 32 bytes or more.
        if (strncmp(pTable->szName, pszName, sizeof pTable->szName) == 0 &&
            strlen(pszName) < sizeof pTable->szName)
            return pTable;
    }
    return nullptr;
}

// pOptions must not be null: its first name is read without a test.
DWORD FindCommandOption(const PjlCommandOption* pOptions, LPCSTR pszName)
{
    DWORD i = 0;
    for (; pOptions[i].szName[0] != '\0'; i++)
    {
        if (strncmp(pOptions[i].szName, pszName, sizeof pOptions[i].szName) == 0 &&
            strlen(pszName) < sizeof pOptions[i].szName)
            break;
    }
    return i;
}

DWORD FindCommandDataSection(PddFile *file, LPCSTR name)
{
    return PddFindShortSection(file, name);
}
