// Drop-down combo boxes of the pages and dialogs: the extended keyboard interface, a tooltip for
// the item under the selection while a list is open, the selection restored when an open list
// is cancelled, and the full-text tip of the Finishing page's combo 1053.
#pragma once

#include <windows.h>

#define COMBO_TIP_TIMER_MS 100
#define PRINT_TYPE_COMBO 1286
#define FINISHING_TIP_COMBO 1053

// Every page and dialog procedure passes each message here first; the result carries no meaning.
LRESULT ComboListTipProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
VOID CALLBACK ComboTipTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
// Selection memory of extended-UI combos: kept at CBN_DROPDOWN, put back at CBN_SELENDCANCEL.
void RestoreComboSelOnCancel(HWND dialog, WPARAM wParam, HWND control);
// Heights of the items from the list's top index up to, not including, sel.
int ComboItemsHeight(HWND combo, int top, int sel);
// The combo's list window while it is dropped, else null.
HWND ComboDroppedList(HWND combo);
// Moves the cursor onto the selected item of a dropped list; only on platforms before NT 5.
void FollowComboSelWithCursor(HWND dialog, int controlId);
// The window procedure of combo 1053 (the procedure it replaced is kept in the sheet work area).
LRESULT CALLBACK ComboTipSubclassProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
void TrackComboItemTip(HWND combo, HWND list, HWND tooltip);
// The item key of a combo item's data: the data itself, or for the print-type combo 1286 the id
// of the print-type entry with that value (-1 when none has it).
INT32 ComboItemKey(int controlId, LPARAM itemData);
