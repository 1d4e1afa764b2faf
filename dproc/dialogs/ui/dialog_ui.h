// Window routines the pages and dialogs share: the page context of a window, help, showing and
// enabling controls, owner-drawn items, list queries, palettes, shell opening, numeric edits,
// the check-box image list, and dialogs opened from the template library with the adaptations
// the running Windows version needs.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "image_shapes.h"
#include "page_context.h"
#include "tq_export.h"

// The context kept in DWLP_USER, or the fallback context before WM_INITDIALOG stored one.
PageContext *GetPageContext(HWND window);

// Help from TQDRLAV_.CHM (NT 6 and later: F1's HELP_CONTEXT and HH_HELP_CONTEXT open the topic,
// other requests show nothing) or TQDRLAV_.HLP beside the library.
void ShowDriverHelp(HWND window, UINT command, DWORD_PTR data);
void SetDlgFocus(HWND dialog, int id);
// Shown and enabled, or hidden and disabled; FALSE when the control does not exist.
BOOL ShowDlgItem(HWND dialog, int id, BOOL show);
void ShowAndEnableWindow(HWND window, BOOL show);
// enable: a visible window is enabled, a hidden one stays hidden and disabled; else disabled.
void EnableIfVisible(HWND window, BOOL enable);

// Owner-drawn items: a system icon and a text; a row of a vertical strip bitmap of the image
// library and a text; the same with 32 x 32 cells and an overlay pair.
BOOL DrawIconTextItem(const DRAWITEMSTRUCT *item, UINT_PTR iconId, LPCWSTR text);
BOOL DrawIconTextItem2(const DRAWITEMSTRUCT *item, UINT_PTR iconId, LPCWSTR text);
void DrawStripImageItem(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int row, LPCWSTR text, int cell,
                        int width);
void DrawStripImage32Item(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int row, LPCWSTR text,
                          UINT overlayId, UINT overlayMaskId);
// A cell of a picture of the image library in the shape the library draws it (no picture, only
// the text, for a shape without cells).
void DrawStripImageItem(const DRAWITEMSTRUCT *item, const ImageShape &shape, int row, LPCWSTR text);
// A bitmap of the image library (null when it cannot be loaded; the caller deletes it).
HBITMAP LoadImageBitmap(UINT id);
// An image and mask pair of the image library: the mask with SRCAND, then the image with
// SRCINVERT, at x, y, `width` x `height` (either 0: the image's own size). Both halves or neither:
// FALSE, drawing nothing, when either bitmap cannot be loaded.
BOOL DrawMaskedPair(HDC dc, UINT imageId, UINT maskId, int x, int y, int width, int height);
// A cell of a vertical strip: row `row` (cellHeight high, cellWidth wide) of the image, drawn
// through its mask (null: the image alone) stretched to size x size at (x, y).
void BlitStripCell(HDC dc, HBITMAP image, HBITMAP mask, int row, int cellHeight, int cellWidth, int x, int y, int size);
// The item's background by its state, and its focus rectangle.
void FillItemBackground(const DRAWITEMSTRUCT *item);
// An owner-drawn picture's background: what its parent draws beneath it (the tab body on a page a
// tab control shows, the dialog's face elsewhere), so that the picture stands on its page.
void FillParentBackground(const DRAWITEMSTRUCT *item);
void DrawItemFocusRect(const DRAWITEMSTRUCT *item);
// Width in the low and height in the high 32 bits; 0 when the bitmap cannot be read.
ULONGLONG GetBitmapSize(HBITMAP bitmap);
// The text of a list view's cell (row, column), at most cch characters; empty when there is none.
void ListViewCellText(HWND list, int row, int column, LPWSTR text, int cch);
// A dialog item's window rectangle in the client coordinates of `into`; empty without the item.
RECT DlgItemRectIn(HWND dialog, int id, HWND into);
// The places controls stood at before the dialog moved them into other controls' places: a row
// left empty by such a move closes as a hidden row does.
#define LEFT_PLACES_MAX 8
struct LeftPlaces {
    RECT place[LEFT_PLACES_MAX];
    int count;
};
// The control moved to `to` (client coordinates, its new size too); the place it leaves is noted
// in `left` (null: not noted; at most LEFT_PLACES_MAX places). FALSE when the control does not
// exist.
BOOL MoveDlgItemTo(HWND dialog, int id, const RECT &to, LeftPlaces *left);
// A mark moved beside the control it marks (`toId`), where the template placed it beside `fromId`
// (a control the model hides): as far right of `toId` as it stood right of `fromId`, centred on
// its row; its stop-icon place moves with it.
void MoveMarkBeside(HWND dialog, int markId, int fromId, int toId);
// The rows of a group box whose every control is hidden (a feature the model lacks), and the rows
// `left` by controls moved elsewhere, are closed: the rows below move up, the group box shrinks,
// and the controls below the group (in its columns) move up with it; a dialog window shrinks by as
// much. Group 0: the dialog's own rows, a group box with what stands in it making one row, the
// buttons too. For rows hidden for good only, once, when the dialog opens.
void CloseHiddenRows(HWND dialog, int groupId, const LeftPlaces *left = NULL);
// The same within one column of a window of several (`column`, in its client coordinates): the
// rows of the group (group 0: of the column, a group box with what stands in it making one row)
// close, and what stands below the group in the column moves up; nothing outside the column
// moves, and the window keeps its size.
void CloseHiddenColumnRows(HWND dialog, int groupId, const RECT &column, const LeftPlaces *left = NULL);
// A column of a page: from the left edge of control `firstId` to that of `nextId` (0: the page's
// right edge), the page's whole height.
RECT PageColumn(HWND page, int firstId, int nextId);
// Every list box of the window that shows whole rows (no LBS_NOINTEGRALHEIGHT) is made as high as
// its whole rows: the system does it when a list is made, not when the dialog's font changes the
// rows afterwards.
void FitListBoxesToRows(HWND window);
// A report list view's columns widened where the header's text or a cell's text would be cut: each
// column as wide as its title and its widest text with their margins. `ownerRoom`: the pixels an
// owner-drawn view draws beside a cell's text (its icon and insets); 0 for a view that draws its
// own rows, whose label margins are measured.
void FitListViewColumns(HWND list, int ownerRoom);
// A report list view made as high as its header and whole rows, so that no row shows in part; the
// height it had at the first call is the most it takes, so that a scroll bar coming and going
// does not shrink it further.
void FitListViewToRows(HWND list);
// A page a dialog shows in its tab control takes the tab body's background, as a property-sheet
// page does (a themed tab body differs from the dialog's face).
void UseTabBodyBackground(HWND page);
// The answer to WM_CTLCOLORSTATIC for a label a dialog lays on its tab control's body: the body as
// the tab control draws it (aligned in the label's device context, the text drawn transparent),
// so that the label shows no block of the dialog's face on a themed tab; null for a control
// outside the body (the dialog's own colours then). FreeTabBodyBrush when the dialog goes.
HBRUSH TabBodyBrushFor(HWND tab, HWND control, HDC dc);
void FreeTabBodyBrush(HWND tab);
// A file dialog's filter from its text with "|" between the parts: each "|" a NUL.
void FilterBarsToNuls(LPWSTR filter);

// Whether the device option list (1078) selects the authentication or account-tracking option.
BOOL IsAuthOptionSelected(HWND dialog);
// Remembers the custom paper list's (1547) selection, and its item data.
void SetSelCustomPaperIndex(int index);
void *GetSelCustomPaper(HWND dialog);

// A logical palette of the bitmap's colour table (2, 16 or 256 entries for 1, 4 or 8 bits).
HPALETTE CreateDibPalette(const BITMAPINFO *info);
// Cuts the edit's text at its first character that is not a digit (nor an allowed '-' or '.'),
// puts it back and the caret behind it; the text's length when all characters may stay.
int FilterNumericEdit(HWND dialog, int id, LPWSTR text, BOOL allowMinus, BOOL allowPoint);
// Three 15 x 15 check-box states (nothing, empty, ticked) with masks from the image library.
HIMAGELIST CreateCheckImageList(void);

// Template copies: the bytes needed (twice the resource), 0 when the template is missing; the
// copy is made only into a buffer of at least that size.
DWORD CopyDlgTemplateFixFont(HINSTANCE instance, UINT id, BYTE *buffer, DWORD capacity);
// A copy of a template (twice its size, LocalAlloc) without the context-help button when it is a
// classic template; null when it is missing.
BYTE *CopyDlgTemplateForNT6(HINSTANCE instance, UINT id);
// Clears DS_CONTEXTHELP of a classic template's n bytes; an extended template keeps it.
void StripContextHelp(BYTE *bytes, DWORD n);
// The colour-settings template of a colour-dialog type (the model's Dlg_ColorSetting).
UINT ColorSettingTemplateId(DWORD dialogType);
// The colour-settings dialog of the model's colour-dialog type, run by `proc` with the page
// context as its parameter.
INT_PTR OpenColorSettingDialog(HWND owner, PageContext *context, DLGPROC proc);
extern "C" TQ_EXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE instance, HWND owner, UINT id, DLGPROC proc, LPARAM param);
extern "C" TQ_EXPORT INT_PTR WINAPI FaxCoverSheet_PopupDialog(void);

// A page or a setting dialog changed the settings: they follow no preset any more. The preset
// band answers (it sits above every dialog and sets the hook when its code is linked in); nothing
// happens without it.
extern void (*g_pfnSettingsModified)(HWND window, OEMDEV *settings);
void NotifySettingsModified(HWND window, OEMDEV *settings);
