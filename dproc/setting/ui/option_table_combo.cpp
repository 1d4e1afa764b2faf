// Combos over the built-in option tables.
#include "option_table_combo.h"

#include <string.h>
#include "dialog_ui.h"
#include "option_tables.h"

// Fills a combo from a named table of equally long rows and keeps the address of each added row as
// item data, from which selecting, reading back and drawing take the id and the mark. Filling ends
// at a row with an empty keyword. The rows stay the table's property, so the table must outlive
// the items.
int FillComboFromTable(HWND dialog, int comboId, LPCSTR tableName)
{
    SendDlgItemMessageW(dialog, comboId, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable(tableName);
    if (!table || !table->entries)
        return 0;
    int added = 0;
    for (DWORD i = 0;; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = SendDlgItemMessageW(dialog, comboId, CB_INSERTSTRING, (WPARAM)i, (LPARAM)name);
        if (at < 0)
            continue;
        SendDlgItemMessageW(dialog, comboId, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
        added++;
    }
    return added;
}

const BYTE *ComboItemRow(HWND dialog, int comboId, LRESULT index)
{
    if (index < 0)
        return NULL;
    LRESULT data = SendDlgItemMessageW(dialog, comboId, CB_GETITEMDATA, (WPARAM)index, 0);
    // CB_ERR must be filtered out, or -1 would be followed as an address.
    return data == CB_ERR ? NULL : (const BYTE *)data;
}

const BYTE *SelectedComboRow(HWND dialog, int comboId)
{
    return ComboItemRow(dialog, comboId, SendDlgItemMessageW(dialog, comboId, CB_GETCURSEL, 0, 0));
}

BOOL SelectComboRowById(HWND dialog, int comboId, INT32 value)
{
    LRESULT count = SendDlgItemMessageW(dialog, comboId, CB_GETCOUNT, 0, 0);
    LRESULT found = -1;
    // The first match ends the search; with none, found stays -1 and the call below clears the
    // selection.
    for (LRESULT i = 0; i < count && found < 0; i++) {
        const BYTE *row = ComboItemRow(dialog, comboId, i);
        if (row && OptionEntryId(row) == value)
            found = i;
    }
    SendDlgItemMessageW(dialog, comboId, CB_SETCURSEL, (WPARAM)found, 0);
    return found >= 0;
}

void DrawOptionRowItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // An empty selection field is cleared too, so that no earlier choice stays drawn in it.
        FillItemBackground(item);
        const BYTE *row = item->itemID == (UINT)-1 || (LONG_PTR)item->itemData == CB_ERR ? NULL : (const BYTE *)item->itemData;
        if (row) {
            WCHAR text[OPTION_NAME_LONG + 1] = {};
            LRESULT length = SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
            // CB_GETLBTEXT takes no buffer size, so the length is asked first and a text that
            // would not fit is left empty.
            if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
                SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
            OptionEntry head = {};
            memcpy(&head, row, sizeof head);
            // An unmarked row passes icon 0, whatever icon the row holds.
            DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
        }
    }
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
}
