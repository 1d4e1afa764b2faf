// The built-in option tables of the user-interface library: keywords and ids of every setting
// whose choices are not in the printer description, the keyword-to-list table the constraint
// items bind through, the per-page list rows and kinds and the colour choice-list name tables.
// Display names are empty until the start-up step of option_texts.h fills them from the data file.
#pragma once

#include <windows.h>
#include "model_info.h"
#include "option_list.h"

// Entry sizes of the tables.
#define OPTION_ENTRY_HEAD 48          // head only
#define OPTION_ENTRY_DOUBLE_SIDES 53  // head, combo id, shown flag
#define OPTION_ENTRY_NAMED 144
#define OPTION_ENTRY_SERVER 145
#define OPTION_ENTRY_NUP 146
#define OPTION_ENTRY_PROFILE 241
#define OPTION_ENTRY_NAME_AT 48
#define OPTION_ENTRY_PROFILE_KEY_AT 144   // 241: the per-object profile keyword (ANSI)
#define OPTION_ENTRY_PROFILE_KEY_BYTES 97

// A table's storage: `capacity` entries of `entrySize` bytes and the empty end entry. Entries
// of odd sizes are not aligned: read and write their fields through the helpers below.
typedef struct OptionTable {
    LPCSTR name;
    WORD entrySize;
    WORD capacity;
    BYTE *entries;
} OptionTable;

// Entry fields at any alignment.
BYTE *OptionTableEntry(const OptionTable *table, DWORD index);
INT32 OptionEntryId(const BYTE *entry);
void SetOptionEntryHead(BYTE *entry, DWORD size, LPCSTR keyword, INT32 id, WORD icon);
// The display name's room in units: 48 for 144 to 146-byte entries, 32 for the longer kinds,
// 0 for those without one.
DWORD OptionEntryNameUnits(DWORD entrySize);
void SetOptionEntryName(BYTE *entry, DWORD entrySize, LPCWSTR name);
void GetOptionEntryName(const BYTE *entry, DWORD entrySize, LPWSTR dest, DWORD cchDest);

// Builds every table with its built-in rows (names empty); FALSE when memory runs out (the
// tables built so far stay usable). FreeOptionTables releases them.
BOOL InitOptionTables(void);
void FreeOptionTables(void);
// The table of a name ("Nup_op", "WM_Color", "PerPageListTable" ...); null when unknown.
OptionTable *FindOptionTable(LPCSTR name);

// The keyword-to-list table of the constraint items: rows {keyword, list} and an empty row.
typedef struct OptionListRow {
    LPCSTR keyword;
    OptionEntry *list;   // null: the setting has no built-in list
} OptionListRow;
#define OPTION_LIST_ROWS 190
extern OptionListRow OptionListTable[OPTION_LIST_ROWS + 1];
// The list of the first row whose keyword equals `keyword` without regard to case; null when
// no row matches or the row has none.
OptionEntry *FindOptionList(LPCWSTR keyword);
// Points the "FrontCover_op" and "BackCover_op" rows at the covers the driver prints (ids 1 to
// 3) when the model's FCoverPrint (BCoverPrint) is set, else at the covers the printer does
// ("FrontCover_PJL", "BackCover_PJL": ids 4 and 5).
void SelectCoverOptionRows(const ModelInfo *model);

// The per-page list rows ("PerPageList1" to "PerPageList10", 144-byte entries) with their
// warning flags, and the kinds an entry of a list offers.
#define PER_PAGE_LIST_ROWS 10
extern BOOL PerPageListWarning[PER_PAGE_LIST_ROWS];
typedef struct PerPageKindRow {
    LPCSTR key;
    INT32 kind;
    LPCSTR listName;     // the built-in table, or null for the model's list of that kind
} PerPageKindRow;
#define PER_PAGE_KIND_ROWS 8
extern const PerPageKindRow kPerPageKindLists[PER_PAGE_KIND_ROWS];

// A colour choice-list name table: per row the keyword of each object kind (text, image,
// graphics; one keyword for the tables that are not per object) and the id; ended by id -1.
typedef struct ChoiceNameRow {
    LPCSTR keywords[3];
    INT32 id;
} ChoiceNameRow;
extern const ChoiceNameRow kColorSettingNames[], kRgbProfileNames[], kColorMatchNames[], kHalftoneNames[],
    kRgbGrayNames[];

