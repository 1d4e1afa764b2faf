// Combos of the setting dialogs filled from a built-in option table (named rows of option_tables.h):
// each row inserted at its index with its display name, the row itself as the item data; rows
// selected by id, read back and drawn with the constraint engine's mark.
#pragma once

#include <windows.h>

// The combo reset, then the table's rows up to its end row. The number of items added; 0 for an
// unknown or empty table.
int FillComboFromTable(HWND dialog, int comboId, LPCSTR tableName);
// The row behind an item, and behind the selection; null for none.
const BYTE *ComboItemRow(HWND dialog, int comboId, LRESULT index);
const BYTE *SelectedComboRow(HWND dialog, int comboId);
// The first item whose row id equals the value; no selection when none does. FALSE then.
BOOL SelectComboRowById(HWND dialog, int comboId, INT32 value);
// WM_DRAWITEM of such a combo: background, the row's icon while the constraint engine marks it,
// its text, and the focus rectangle.
void DrawOptionRowItem(HWND dialog, const DRAWITEMSTRUCT *item);
