// The stamp dialogs' shared drawing: colour combo items with their swatches.
#pragma once

#include <windows.h>

// One item of an owner-drawn colour combo whose item data are option rows with colour values 1 to
// 7: the swatch of the value beside the row's name, or the row's warning icon when the constraint
// check marked it unavailable; the focus rectangle as the item's state asks.
void DrawColorComboItem(HWND window, const DRAWITEMSTRUCT *item);
// The 16 x 16 swatch bitmap of a colour value (black for values without one of their own) and
// the mask all swatches share.
UINT ColorSwatchBitmap(INT32 value);
#define COLOR_SWATCH_MASK 1063
#define COLOR_SWATCH_SIZE 16
// The focus rectangle of an owner-drawn combo item: on a focus change, or while the item has the
// focus state and its combo the keyboard focus.
void DrawComboItemFocus(const DRAWITEMSTRUCT *item);

// Stamps (stamp_dialogs.cpp, copy_protect_dlg.cpp): date/time/page edit 2055 or 191, copy-protect
// edit 2124, copy-protect string and pattern 198.
INT_PTR CALLBACK Dlg_DateTimePageEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CopyProtectEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CopyProtectPatternProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
