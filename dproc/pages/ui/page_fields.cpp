// Fields of a document page edited by one check box or option combo each.
#include "page_fields.h"

#include <windows.h>
#include <prsht.h>
#include <string.h>
#include "dialog_ui.h"
#include "es_band.h"
#include "layout_settings.h"
#include "option_combos.h"
#include "page_context.h"
#include "preview_overrides.h"

namespace {

BYTE *FieldAt(HWND page, const DocPageField *row)
{
    // The settings are fetched again at each call, so the address is good only for the moment; it
    // is null when the page has no settings, and callers test for that.
    OEMDEV *oem = GetOEMDevPtr(GetPageContext(page));
    return oem ? (BYTE *)oem + row->offset : NULL;
}

}  // namespace

const DocPageField *FindPageField(const DocPageField *rows, int controlId)
{
    for (; rows && rows->controlId; rows++)
        if (rows->controlId == controlId)
            return rows;
    return NULL;
}

INT32 PageFieldValue(HWND page, const DocPageField *row)
{
    // A result of 0 stands both for a stored 0 and for a page without settings.
    BYTE *field = FieldAt(page, row);
    return field ? OptionFieldValue(field, row->width) : 0;
}

void ShowPageField(HWND page, const DocPageField *row)
{
    INT32 value = PageFieldValue(page, row);
    if (row->kind == PAGE_FIELD_CHECK)
        CheckDlgButton(page, row->controlId, value ? BST_CHECKED : BST_UNCHECKED);
    else
        SelectComboItemByValue(GetDlgItem(page, row->controlId), value);
}

BOOL SelectedEntryValue(HWND page, int comboId, INT32 *value)
{
    LRESULT sel = SendDlgItemMessageW(page, comboId, CB_GETCURSEL, 0, 0);
    LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(page, comboId, CB_GETITEMDATA, (WPARAM)sel, 0);
    // Both an item without data and the CB_ERR answer must be turned away here, because the value
    // is taken as an address below.
    if (!data || data == CB_ERR)
        return FALSE;
    // Copied bytewise, since an entry may sit at any alignment; `value` is written only on
    // success.
    memcpy(value, (const BYTE *)data + offsetof(OptionEntry, nId), sizeof *value);
    return TRUE;
}

BOOL ReadPageField(HWND page, const DocPageField *row, INT32 *value)
{
    if (row->kind == PAGE_FIELD_CHECK) {
        *value = IsDlgButtonChecked(page, row->controlId) == BST_CHECKED ? 1 : 0;
        return TRUE;
    }
    return SelectedEntryValue(page, row->controlId, value);
}

void PutPageField(HWND page, const DocPageField *row, INT32 value)
{
    BYTE *field = FieldAt(page, row);
    if (!field)
        return;
    // The field comes first because ShowPageField reads the settings, not `value`.
    StoreOptionFieldValue(field, row->width, value);
    ShowPageField(page, row);
}

BOOL ChangePageField(DocPageKind *kind, HWND page, const DocPageField *row, BOOL relabel)
{
    PageContext *context = GetPageContext(page);
    OEMDEV *oem = GetOEMDevPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    INT32 value;
    // Tested before anything is touched, so a combo without a choice leaves the settings and the
    // preview overrides as they were.
    if (!oem || !ReadPageField(page, row, &value))
        return FALSE;
    BYTE *field = (BYTE *)oem + row->offset;
    const INT32 kept = OptionFieldValue(field, row->width);
    // The preview painted while the check asks shows the old state.
    if (row->paperSlot)
        SetPaperViewOverride(work, (PaperViewSlot)row->paperSlot, oem);
    if (row->printerSlot)
        SetPrinterViewOverride(work, (PrinterViewSlot)row->printerSlot, oem);
    // The order matters: the overrides above are handed the settings while they still hold the old
    // value, and the check below is told only the page and the control, so it must find the new
    // value already stored.
    StoreOptionFieldValue(field, row->width, value);
    int result = DocPageCheck(kind, page, (WORD)row->controlId);
    if (relabel)
        RelabelStaplePunchItems(page, context);
    // The overrides last only as long as the check and are dropped whatever it answered.
    if (row->paperSlot)
        ClearPaperViewOverride(work, (PaperViewSlot)row->paperSlot);
    if (row->printerSlot)
        ClearPrinterViewOverride(work, (PrinterViewSlot)row->printerSlot);
    if (IsCheckRefused(result))
        PutPageField(page, row, kept);
    DocPageHints(kind, page);
    // The field is read again because a refusal has put the old value back: 1 chosen over 0 and
    // then refused reads 0, equals `kept`, and the sheet is not told of a change.
    BOOL changed = OptionFieldValue(field, row->width) != kept;
    if (changed) {
        SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
        if (!row->quiet)
            EsSetModifiedState(page, oem);
    }
    return changed;
}

namespace {

const OptionEntry *ItemEntry(const DRAWITEMSTRUCT *item)
{
    // Null stands for an item without data and for the all-ones CB_ERR, so callers need a single
    // test.
    return item->itemData && item->itemData != (ULONG_PTR)CB_ERR ? (const OptionEntry *)item->itemData : NULL;
}

BOOL FocusShown(const DRAWITEMSTRUCT *item)
{
    return (item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem);
}

}  // namespace

void DrawOptionIconItem(const DRAWITEMSTRUCT *item, LPCWSTR text, UINT_PTR icon)
{
    const OptionEntry *entry = ItemEntry(item);
    // An action that only moves the focus skips the painting, and so does the selection field
    // without an item (itemID -1).
    if (item->itemID != (UINT)-1 && entry && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        // The head may sit at any alignment in the lists of odd entry sizes.
        OptionEntry head;
        memcpy(&head, entry, sizeof head);
        FillItemBackground(item);
        // `icon` only replaces the icon of a marked entry; an unmarked one gets 0 even when the
        // caller passes an icon.
        DrawIconTextItem(item, head.dwMarked ? (icon ? icon : head.wIcon) : 0, text);
    }
    if (FocusShown(item) || item->itemID == (UINT)-1)
        DrawItemFocusRect(item);
}

void DrawOptionEntryItem(const DRAWITEMSTRUCT *item)
{
    WCHAR text[OPTION_NAME_LONG + 1];
    OptionItemText(ItemEntry(item), text, ARRAYSIZE(text));
    DrawOptionIconItem(item, text, 0);
}

void DrawOptionPictureItem(const DRAWITEMSTRUCT *item, PicturePicker pick)
{
    const OptionEntry *entry = ItemEntry(item);
    if (item->itemID != (UINT)-1 && entry && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        WCHAR text[OPTION_NAME_LONG + 1];
        OptionItemText(entry, text, ARRAYSIZE(text));
        INT32 value;
        memcpy(&value, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof value);
        // All three start at 0, so a picker that does not know the value may leave them alone.
        UINT image = 0, mask = 0;
        int row = 0;
        // The mask is part of the picker's signature, but the drawing here uses the image and the
        // row only.
        pick(value, &image, &mask, &row);
        FillItemBackground(item);
        (void)mask;
        DrawStripImageItem(item, ImageShapeOf(image), row, text);
    }
    if (FocusShown(item) || item->itemID == (UINT)-1)
        DrawItemFocusRect(item);
}
