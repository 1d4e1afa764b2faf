// Option combo routines the document pages share: a combo filled from an option list of the
// model, the item whose entry matches a settings field selected, the chosen entry read back, the
// cover-mode items drawn, the staple and hole-punch choices the binding position excludes marked,
// and the pages-per-sheet combo selected from the settings.
#pragma once

#include <windows.h>
#include "option_list.h"
#include "page_context.h"

// Combos by id.
#define IDC_FRONT_COVER_MODE 1305
#define IDC_FRONT_COVER_TRAY 1311
#define IDC_BACK_COVER_MODE 1314
#define IDC_BACK_COVER_TRAY 1316
#define IDC_OHP_MODE 1320
#define IDC_OHP_TRAY 1322
#define IDC_PI_FRONT_TRAY 1325
#define IDC_PI_BACK_TRAY 1328
#define IDC_STAPLE_MODE 1047
#define IDC_PUNCH_NUM 1050
#define IDC_OUTPUT_ORDER 1144
#define IDC_OUTPUT_TRAY 1179
#define IDC_NUP_COMBO 1025

// The combo reset, then every entry of the list in order: text the entry's display name, item
// data the entry. `tall`: the selection field and every item 32 pixels high. A null list leaves
// the combo empty. The number of items added.
int FillComboFromList(HWND page, int comboId, const OptionEntry *list, BOOL tall);
// The four users: OHP interleave modes, OHP trays, and the cover inserter's front and back trays.
int FillOhpModeCombo(HWND page);
int FillOhpTrayCombo(HWND page);
int FillPIFrontCoverCombo(HWND page);
int FillPIBackCoverCombo(HWND page);

// The first item whose entry's value equals the combo's settings field (bytes unsigned, 16-bit
// fields sign-extended) selected; none (-1) when no item matches. FALSE for a combo without a
// field, without settings, or when nothing matched.
BOOL SelectComboByValue(HWND page, int comboId, PageContext *context);
// The first item whose entry carries `value` selected, else none; CB_SETCURSEL's result.
LRESULT SelectComboItemByValue(HWND combo, INT32 value);
// Option combos and list boxes alike: the chosen item's entry (null without a choice or item
// data); the first item whose entry carries `value` selected, else none (TRUE when one did); an
// item appended with its entry as item data (its index, or a negative error).
const OptionEntry *ChosenOptionEntry(HWND window, int controlId);
BOOL SelectOptionValue(HWND window, int controlId, INT32 value);
LRESULT AddOptionItem(HWND window, int controlId, LPCWSTR text, const void *entry);
// The chosen entry's value into the combo's field (staple, punch, output tray, output order): 1;
// 0 without a selection (the field stays) and for other combos.
BOOL ReadComboValue(HWND page, int comboId, PageContext *context);

// WM_DRAWITEM of the front (1305) and back (1314) cover-mode combos.
BOOL DrawFrontCoverItem(HWND page, const DRAWITEMSTRUCT *item);
BOOL DrawBackCoverItem(HWND page, const DRAWITEMSTRUCT *item);

// The staple and hole-punch entries the binding position excludes marked unavailable, then the
// whole page repainted (nothing on models that bind by edge). Returns 1.
INT RelabelStaplePunchItems(HWND page, PageContext *context);

// A picture item of an option combo: for a real item with its entry, the background and then
// `draw` with the entry, its value and display name; the focus rectangle by the item's state.
// FALSE for a null item.
typedef void (*ComboPictureFn)(const DRAWITEMSTRUCT *item, const OptionEntry *entry, INT32 value, LPCWSTR text,
                               void *param);
BOOL DrawComboPictureItem(const DRAWITEMSTRUCT *item, ComboPictureFn draw, void *param);
// One item of a pages-per-sheet combo (1025) from the window's settings; the Layout page and the
// N-up style dialog.
void DrawNupComboItem(HWND dialog, const DRAWITEMSTRUCT *item);

// Selects the item of combo 1025 whose N-up entry's value equals nNup; none when no item
// matches. The CB_SETCURSEL result.
LRESULT SelectNupCombo(HWND window, PageContext *context);
