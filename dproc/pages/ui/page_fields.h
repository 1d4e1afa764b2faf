// Check boxes and option combos of a document page that each edit one settings field: the page
// lists them once, and one routine shows a field, reads its control and runs the change protocol
// (old value kept, preview override, check, restore on refusal, hints, changed state).
#pragma once

#include <windows.h>
#include "doc_page.h"

enum PageFieldKind { PAGE_FIELD_CHECK = 1, PAGE_FIELD_COMBO = 2 };

typedef struct DocPageField {
    int controlId;
    WORD offset;        // in OEMDEV
    BYTE width;         // 1 (unsigned) or 2 (signed)
    BYTE kind;          // PageFieldKind
    BYTE paperSlot;     // PaperViewSlot while the change is checked, 0 none
    BYTE printerSlot;   // PrinterViewSlot, 0 none
    BYTE quiet;         // a change does not make the settings depart from the chosen preset
} DocPageField;

// The row of a control in a table ended by controlId 0; null when none.
const DocPageField *FindPageField(const DocPageField *rows, int controlId);
INT32 PageFieldValue(HWND page, const DocPageField *row);
// The check state, or the item whose entry carries the field's value (none when no item does).
void ShowPageField(HWND page, const DocPageField *row);
// The check box's state (1 or 0) or the chosen entry's value; FALSE for a combo without a choice.
BOOL ReadPageField(HWND page, const DocPageField *row, INT32 *value);
// The value of the chosen item's entry; FALSE without a choice.
BOOL SelectedEntryValue(HWND page, int comboId, INT32 *value);

// The change protocol for the control's new state. `relabel`: the staple and punch marks are
// renewed after the check. Nothing for a combo without a choice. TRUE when the field changed.
BOOL ChangePageField(DocPageKind *kind, HWND page, const DocPageField *row, BOOL relabel);
// The field's value restored and shown, changed state not touched: for a handler's own steps.
void PutPageField(HWND page, const DocPageField *row, INT32 value);


// Owner-drawn option items whose data is an option entry. An icon item: the entry's icon when it
// is marked unavailable (`icon` in its place when non-zero), and the text. A picture item: the
// cell `pick` chooses for the entry's value (32 x 32) and the entry's name. The focus rectangle
// for a focus action, for the selection field without an item, or for a focused item while the
// combo has the keyboard focus.
void DrawOptionIconItem(const DRAWITEMSTRUCT *item, LPCWSTR text, UINT_PTR icon);
// An icon item with the entry's display name as its text.
void DrawOptionEntryItem(const DRAWITEMSTRUCT *item);
typedef void (*PicturePicker)(INT32 value, UINT *image, UINT *mask, int *row);
void DrawOptionPictureItem(const DRAWITEMSTRUCT *item, PicturePicker pick);
