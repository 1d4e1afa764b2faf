// The hint area, the information icons and their tooltip windows: what the pages and dialogs call
// at WM_INITDIALOG, at WM_DRAWITEM and after every change, and the exports over the same code.
#pragma once

#include <windows.h>
#include "dialog_ui.h"
#include "page_context.h"
#include "stop_icons.h"
#include "tq_export.h"

// Refreshes the hint area of a dialog: the state hint, then the hint numbers the constraint check
// left for the dialog; the area is moved out of sight when there is neither. 1 when shown.
extern "C" TQ_EXPORT int WINAPI DispHintControl(HWND dialog, PageContext *context, WORD dialogId);
extern "C" TQ_EXPORT void WINAPI StoreStopIconRectExp(HWND dialog);
// New tooltip windows of the dialog's icons, and a new tooltip window owned by the dialog.
extern "C" TQ_EXPORT HWND WINAPI CreateToolWnd(HWND dialog);
extern "C" TQ_EXPORT int WINAPI ReqDrawStopInfoIconExp(HWND dialog, int id, const DRAWITEMSTRUCT *item);

// The hint the dialog's own state gives (at most 289 characters) appended to `buffer`; 1 when it
// wrote one.
BOOL BuildStateHint(HWND dialog, PageContext *context, WORD dialogId, LPWSTR buffer);
// Whether the name typed for a form (dialog 2517) or a profile (dialog 2286) names no other entry
// of the same kind in the dialog's two lists.
BOOL IsFormEntryUnique(HWND dialog);
BOOL IsProfileEntryUnique(HWND dialog);

// The light bulb, centred in its owner-drawn control (WM_DRAWITEM of 1015).
void DrawHintMarkItem(HWND dialog, const DRAWITEMSTRUCT *item);
// The rectangles of the dialog's icon controls, in its client coordinates.
void StoreStopIconRect(HWND dialog);
// A new tooltip window of each of the dialog's icons, owned by the icon control.
void CreateStopIconToolWnds(HWND dialog);
HWND CreateTipWindow(HWND owner);
HWND RecreateStopIconTip(HWND dialog, int id);
// Shows and draws an icon control at its row's place when the row is shown, else moves it out of
// sight and disables it; without an item one is made for the control. 1 when drawn.
int ReqDrawStopInfoIcon(HWND dialog, int id, const DRAWITEMSTRUCT *item, StopIconEntry *table);
void DrawStopInfoBitmap(const DRAWITEMSTRUCT *item, const StopIconEntry *row);
// A dialog that shows no hint at all (the authentication dialog at job start): its hint area is
// hidden, and a dialog window gives up the area's band as it does while it has no hint.
void HideHintArea(HWND dialog);
void DrawStopIconAt(HWND dialog, int id, const DRAWITEMSTRUCT *item, const RECT *rect, BOOL show);
void GetControlClientRect(HWND dialog, int id, RECT *rect);
// ToolChipStr slot `slot` as the tooltip of the tool window (nothing for slot -1 or no tooltip).
void AddInfoTextTip(HWND tool, HWND tooltip, int slot);
// After a constraint check: every icon of the dialog drawn or hidden, and each row's text
// registered as its icon's tooltip.
void RefreshStopIcons(HWND dialog);
// Destroys the icons' tooltip windows (process detach).
void DestroyStopIconTips(void);
