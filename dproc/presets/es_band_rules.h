// The preset band of the document pages, as far as it needs no window: which preset the settings
// claim to follow, whether Save may be offered, the comments of the preset combo's items, and the
// page that stores the order at an apply.
#pragma once

#include <windows.h>
#include "es_store.h"
#include "page_context.h"

// The preset at a position of the list (list order, as the combo shows it); null past the last.
EsPreset *EsPresetAt(const EsPresetList *list, int index);
// The state and name the settings carry brought in line with the list's current preset (none:
// state "modified", name cleared). TRUE when the settings changed.
BOOL EsSyncPresetState(const EsPresetList *list, OEMDEV *settings);
// The settings no longer follow a preset: state "modified", name zeroed, no current preset.
void EsMarkPresetModified(EsPresetList *list, OEMDEV *settings);

// What the band takes from its sheet at each page's opening.
void EsSetBandFlags(PageContext *context);
// Presets can be neither saved nor edited: a document's own settings on a printer that is not a
// local queue.
BOOL EsPresetsLocked(PageContext *context);
// Whether Save may be enabled: only while the settings follow no preset, and below the list
// limits (an administrator: fewer than 50 presets in all; any other user: fewer than 20 personal
// ones), never on a locked sheet.
BOOL EsSaveAllowed(const EsPresetList *list, BOOL followsNone, BOOL admin, BOOL locked);

// The first page to see an apply becomes the sheet's apply owner; TRUE for that page.
BOOL EsTakeApplyOwner(PageContext *context, HWND page);
// The order of the sheet's list under the printer's per-user key. TRUE when stored.
BOOL EsWriteSheetOrder(PageContext *context);
// The sheet's printer name (260 units); empty when it cannot be had.
void EsSheetPrinterName(PageContext *context, LPWSTR name);

// Comments of the combo's items: each node holds its own copy (at most 255 characters).
BOOL ComboItemTipAdd(ComboItemTipState *state, INT32 item, LPCWSTR comment);
LPCWSTR ComboItemTipText(const ComboItemTipState *state, INT32 item);
void ComboItemTipFreeNodes(ComboItemTipState *state);
