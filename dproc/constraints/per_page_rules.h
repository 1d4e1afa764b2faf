// The per-page rules (group 1025) applied to every entry of every per-page list: outside the
// per-page dialog the changes go into a scratch copy of each entry and the user is told once;
// inside it the user confirms the changes of an entry when selecting it. A built-in check resets
// an entry's staple position that conflicts with the binding position.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "per_page_entry.h"

#define PER_PAGE_WORK_LISTS INTER_SHEET_LISTS
#define PER_PAGE_WORK_SLOTS 256

// One entry position of one list.
typedef struct PerPageWorkSlot {
    DWORD changed;      // a rule changed the entry's copy
    HGLOBAL hCopy;      // 574 bytes: the entry as the rules would change it
    DWORD *messages;    // ChgMessageStr numbers collected for the entry, one room per rule
    DWORD count;
} PerPageWorkSlot;

// Slots of every list; the first `g_PerPageWorkSlots` of each are filled at attach.
extern PerPageWorkSlot PerPageWorkTable[PER_PAGE_WORK_LISTS][PER_PAGE_WORK_SLOTS];
extern DWORD g_PerPageWorkSlots;

// Fills the first n slots of every list (n: the model's entries per list, 20 to 256), after the
// constraint rules are loaded; FALSE (ERROR_NOT_ENOUGH_MEMORY) when a block could not be had
// (the slots filled so far stay).
BOOL AllocPerPageWorkTable(void);
void FreePerPageWorkTable(void);

#define PER_PAGE_CONFLICT_MESSAGE 148
#define PER_PAGE_STAPLE_RESET 255

// 1 when a change the rules make concerns the changed control (the caller then tells the user).
BOOL EvaluatePerPageLists(HWND dialog, INT32 changedId);
BOOL EvaluatePerPageEntry(HWND dialog, INT32 changedId, PerPageEntry *entry, BOOL inDialog, INT32 *changed,
                          INT32 j, INT32 c, INT32 *staple);
BOOL CheckPerPageStaple(HWND dialog, INT32 changedId, PerPageEntry *entry, BOOL inDialog, INT32 *changed, INT32 j,
                        INT32 c);
// 1 with PER_PAGE_CONFLICT_MESSAGE and PER_PAGE_STAPLE_RESET when the entry's staple position
// conflicts with the binding position of the settings; else 0 with both 0.
BOOL CheckPerPageStapleConflict(HWND dialog, const PerPageEntry *entry, INT32 *message, INT32 *value);
// The information box that per-page entries were changed.
void ShowPerPageChangedInfo(void);
// Whether the per-page dialog's current entry waits for the user to confirm rule changes: its
// list has entries, the entry is marked changed by the rules and the dialog's change flag is set.
BOOL PerPageEntryAwaitsConfirmation(void);
// Asks whether the rule changes of the per-page dialog's current entry are accepted; 0 (the
// entry and the dialog marked declined) when not.
BOOL ConfirmPerPageChanges(void);
