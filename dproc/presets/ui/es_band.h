// The preset band of the document pages: combo 1132 of the sheet's presets, Save 1133 and
// Edit 1134; the preset items' drawing, the icon items of the preset dialogs, and the comment
// tooltip beside the dropped preset list.
#pragma once

#include <windows.h>
#include "es_store.h"
#include "image_shapes.h"

#define IDC_ES_PRESET_COMBO 1132
#define IDC_ES_SAVE 1133
#define IDC_ES_EDIT 1134

// Bitmaps of the image library: the scope marks (row 0 shared, row 1 personal) and the preset
// icons, one 16 x 16 cell per row, each with its mask.
#define IDB_ES_ICONS (imageshape::PresetIcons.image)
#define IDB_ES_ICONS_MASK (imageshape::PresetIcons.mask)
#define IDB_ES_SCOPE (imageshape::WatermarkScope.image)
#define IDB_ES_SCOPE_MASK (imageshape::WatermarkScope.mask)
#define ES_CELL (imageshape::PresetIcons.cellHeight)

// Every document page procedure passes each message here first and then handles it itself,
// whatever the band did. lParam of WM_INITDIALOG is the page's PageContext.
void EsPageBandProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The settings were changed by a page or a setting dialog: they follow no preset any more. The
// window's DWLP_USER holds the PageContext; nothing happens without it or without a preset list.
void EsSetModifiedState(HWND window, OEMDEV *settings);
// The settings' preset state and name from the list's current preset; PSM_CHANGED on a change.
void EsSyncStateFromCurrent(HWND page, EsPresetList *list, OEMDEV *settings);

// The combo's items: every preset in list order, with its comment for the tooltip.
void EsFillPresetCombo(HWND page, EsPresetList *list);
// Selects the current preset's item, else appends "Untitled" (item data 0) and selects it.
void EsSelectCurrentItem(HWND page, EsPresetList *list);
void EsUpdateSaveButton(HWND page, EsPresetList *list);

// mode 1: an item of combo 1132 (item data: the EsPreset, 0 for "Untitled"); mode 0: an item of
// Edit Easy Set's list (item data: a record whose first field is the EsPreset).
void EsDrawPresetItem(HWND window, const DRAWITEMSTRUCT *item, int mode);
// An item of an icon list: the icon of the item's row, centred.
void EsDrawIconItem(HWND window, const DRAWITEMSTRUCT *item);
// Number of preset icons: the icon strip's longer side / 16; 0 when it cannot be loaded.
int EsIconCount(void);

// The comment tooltip of the dropped preset list.
void ComboItemTipCommand(ComboItemTipState *state, HWND dialog, WPARAM wParam);
VOID CALLBACK ComboItemTipTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
void ComboItemTipUpdate(ComboItemTipState *state, HWND dialog, UINT_PTR timerId);
void ComboItemTipFollowCursor(ComboItemTipState *state, HWND dialog, WPARAM wParam);
// Frees the comment nodes, stops the timer and removes the tooltip.
void ResetComboItemTip(ComboItemTipState *state);
