// The message tables of the user-interface library: six tables of 999 numbered texts filled
// from sections of the description data, and the texts of the device-authentication messages.
#pragma once

#include <windows.h>
#include "pdd_reader.h"

#define MESSAGE_SLOTS 999
#define MESSAGE_SLOT_UNITS 290
#define MESSAGE_TABLE_BYTES (MESSAGE_SLOTS * MESSAGE_SLOT_UNITS * sizeof(WCHAR))   // 579,420
#define MESSAGE_KEY_CHARS 31
#define AUTH_MESSAGE_ROWS 22

// The tables, in the order they are filled at start-up.
enum MessageTableId {
    MSGTBL_MESSAGE,     // "MessageStr"
    MSGTBL_CHANGE,      // "ChgMessageStr"
    MSGTBL_CONFLICT,    // "CstMessageStr"
    MSGTBL_TOOLTIP,     // "ToolChipStr"
    MSGTBL_VIEWTIP,     // "ViewTipsStr"
    MSGTBL_HINT,        // "HintStr"
    MSGTBL_COUNT
};
extern const LPCSTR kMessageTableSections[MSGTBL_COUNT];

// Fills the slots named by the records of `section` into `table` (a locked block of
// MESSAGE_TABLE_BYTES): the key's first run of digits is the slot (none: slot 0), the display
// text the message, cut to 289 units; an empty text leaves its slot as it was, a number of 999
// or more is ignored, and a later record of a number wins. FALSE when the section is missing
// or the table is null (nothing changes).
BOOL LoadMessageTable(PddFile *file, LPCSTR section, LPWSTR table);

#define AUTH_MATCH_CODE 1
#define AUTH_MATCH_DETAIL 2

typedef struct AuthMessageEntry {
    DWORD flags;         // AUTH_MATCH_*
    INT32 resultCode;
    LPCSTR detailKey;    // error-detail key, or null
    INT32 messageNumber; // slot of MessageStr
    LPWSTR text;         // MESSAGE_SLOT_UNITS units (GlobalAlloc, locked while loaded), or null
} AuthMessageEntry;

extern AuthMessageEntry g_AuthMessageTable[AUTH_MESSAGE_ROWS];

// Gives each row the text of its MessageStr number, each backslash-n pair turned into a blank
// and a line feed. FALSE when the section is missing or a block cannot be allocated; every text
// is then freed, so that no partial set remains.
BOOL LoadAuthMessageTable(PddFile *file);
void FreeAuthMessageTable(void);
