// The colour profiles a user keeps on the printer (on its hard disk, flash memory or RAM): three
// lists per printer and user, RGB source, simulation and destination profiles, kept under
// HKEY_CURRENT_USER "Software\<vendor>\<driver>\<printer>\Printer Resident\<list>". A property
// sheet loads them into its work area with LoadSheetSessionLists (slots rgbSourceProfList,
// simulationProfList, destinationProfList: a ProfileList each) and writes every loaded one back
// with SaveSheetSessionLists; FreeSheetSessionLists frees them.
#pragma once

#include <windows.h>
#include "devmode.h"

// Rows of a list in memory: a block with room for PROFILE_LIST_SLOTS rows, zero-filled.
#define PROFILE_LIST_SLOTS 12
#define PROFILE_LIST_BYTES (PROFILE_LIST_SLOTS * sizeof(PrnResidentProfile))
// The most rows the dialogs let a list hold.
#define PROFILE_LIST_MAX_ROWS 10
static_assert(PROFILE_LIST_BYTES == 2064, "profile list block");

// Readers: *rows receives a new LocalAlloc block of PROFILE_LIST_BYTES (zero-filled; the caller
// frees it) and *count the stored count (at most PROFILE_LIST_SLOTS). Callers set *rows to null
// and *count to 0 first. Win32 result: the key's open error (ERROR_FILE_NOT_FOUND when the list
// was never saved) with an empty block and *count untouched; 0 with *count untouched when the
// key holds no count; ERROR_NOT_ENOUGH_MEMORY with a null block. A stored row that cannot be read
// stays zero; a shorter one leaves the rest of its slot zero.
LONG ReadRgbSourceProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count);
LONG ReadSimulationProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count);
LONG ReadDestinationProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count);

// Writers: the count and rows 0 to count - 1 (0 to PROFILE_LIST_SLOTS), stopping at the first
// failed write; rows stored earlier at higher indexes are left in the key (no reader looks at
// them). Win32 result: 0 when everything was written, else the first failure's error.
LONG WriteRgbSourceProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count);
LONG WriteSimulationProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count);
LONG WriteDestinationProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count);
