// Option combo routines the document pages share.
#include "option_combos.h"

#include <string.h>
#include "dialog_ui.h"
#include "option_tables.h"
#include "layout_settings.h"
#include "settings_queries.h"
#include "ui_startup.h"

// Connects option controls to the entries behind them: an item carries the address of its entry as
// item data, and selecting, reading back and drawing start from that address. For the combos
// listed in kFields a value moves between the entry and a field of OEMDEV found by offset and
// width; other controls are selected by a value the caller hands in. Items point into the option
// lists instead of copying them, so a list must outlive the items filled from it. A control must
// be filled before it is selected, since the search sees only the items present.
#define NUP_ITEM_HEIGHT 32

namespace {

// A combo's settings field: its place in OEMDEV, its width, and whether it is read back.
struct ComboField {
    int comboId;
    size_t offset;
    // Size of the member in bytes; loads and stores use it so that they touch this field and not
    // its neighbours.
    DWORD width;
    // FALSE makes ReadComboValue return before it touches the settings; selecting ignores the
    // flag.
    BOOL readable;
};

// The sizeof operand is not evaluated, so the null pointer is never read; offset and width follow
// the member when its type changes.
#define FIELD(id, member, readable) {id, offsetof(OEMDEV, member), sizeof(((OEMDEV *)0)->member), readable}
const ComboField kFields[] = {
    FIELD(IDC_FRONT_COVER_MODE, nFrontCoverMode, FALSE), FIELD(IDC_FRONT_COVER_TRAY, nFrontCoverTray, FALSE),
    FIELD(IDC_BACK_COVER_MODE, nBackCoverMode, FALSE),   FIELD(IDC_BACK_COVER_TRAY, nBackCoverTray, FALSE),
    FIELD(IDC_OHP_MODE, nOHPMode, FALSE),                FIELD(IDC_OHP_TRAY, nOHPTray, FALSE),
    FIELD(IDC_PI_FRONT_TRAY, CoverMFP.nPIFCoverTray, FALSE), FIELD(IDC_PI_BACK_TRAY, CoverMFP.nPIBCoverTray, FALSE),
    FIELD(IDC_STAPLE_MODE, nStapleMode, TRUE),           FIELD(IDC_PUNCH_NUM, nPunchNum, TRUE),
    FIELD(IDC_OUTPUT_TRAY, nOutBin, TRUE),               FIELD(IDC_OUTPUT_ORDER, nOutputMode, TRUE),
};
#undef FIELD

const ComboField *FindField(int comboId)
{
    for (const ComboField &f : kFields)
        if (f.comboId == comboId)
            return &f;
    return NULL;
}

// List boxes answer the LB_ messages; every other option control is a combo.
BOOL IsListBox(HWND control)
{
    // GetClassNameW cuts a longer class name to fit, and a cut name cannot equal ListBox. A failed
    // call, as for a null control, gives FALSE and so the combo messages.
    WCHAR cls[16];
    return GetClassNameW(control, cls, ARRAYSIZE(cls)) && lstrcmpiW(cls, L"ListBox") == 0;
}

// The entry an item carries; null for none.
const OptionEntry *ItemEntry(HWND control, LRESULT index)
{
    LRESULT data = SendMessageW(control, IsListBox(control) ? LB_GETITEMDATA : CB_GETITEMDATA, (WPARAM)index, 0);
    // LB_ERR and CB_ERR are both -1, so one test serves both kinds of control.
    return data && data != CB_ERR ? (const OptionEntry *)data : NULL;
}

// The display name of an entry of any kind.
void EntryText(const OptionEntry *entry, LPWSTR text, DWORD cch)
{
    DWORD size;
    // An entry begins with its own size, which goes along so that entries of different layouts can
    // be named by one call.
    memcpy(&size, entry, sizeof size);
    GetOptionEntryName((const BYTE *)entry, size, text, cch);
}

INT32 EntryValue(const OptionEntry *entry) { return OptionEntryId((const BYTE *)entry); }

// Selects the first item whose entry carries `value`, else none; the SETCURSEL result.
LRESULT SelectItemByValue(HWND control, INT32 value)
{
    const BOOL list = IsListBox(control);
    LRESULT n = SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    LRESULT found = -1;
    // Stops at the first match, so of two items with the same value the lower index wins.
    for (LRESULT i = 0; i < n && found < 0; i++) {
        const OptionEntry *entry = ItemEntry(control, i);
        if (entry && EntryValue(entry) == value)
            found = i;
    }
    // With nothing found this sends -1, which clears the selection instead of leaving an older
    // choice showing.
    LRESULT result = SendMessageW(control, list ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)found, 0);
    return found < 0 ? CB_ERR : result;
}

// The picture row of a cover mode.
int CoverModeRow(INT32 mode)
{
    // Rows do not follow the mode numbers: mode 5 uses row 2 while mode 2 uses row 3, and modes 1
    // and 4 share row 1. Unlisted modes fall back to row 0.
    switch (mode) {
    case 1: case 4: return 1;
    case 2: return 3;
    case 3: return 4;
    case 5: return 2;
    default: return 0;
    }
}

void DrawCoverPicture(const DRAWITEMSTRUCT *item, const OptionEntry *entry, INT32 value, LPCWSTR text, void *param)
{
    // DrawCoverItem passes two UINTs here, image first and mask second; the order must match on
    // both sides.
    const UINT *pair = (const UINT *)param;
    OptionEntry head;
    memcpy(&head, entry, sizeof head);
    DrawStripImage32Item(item, pair[0], pair[1], CoverModeRow(value), text, head.dwMarked ? 779 : 0,
                         head.dwMarked ? 780 : 0);
}

BOOL DrawCoverItem(const DRAWITEMSTRUCT *item, UINT image, UINT mask)
{
    // The pair may live on the stack because the callback runs before DrawComboPictureItem
    // returns.
    UINT pair[2] = {image, mask};
    return DrawComboPictureItem(item, DrawCoverPicture, pair);
}

void DrawNupPicture(const DRAWITEMSTRUCT *item, const OptionEntry *, INT32 value, LPCWSTR text, void *param)
{
    const INT *orientation = (const INT *)param;
    DrawStripImageItem(item, imageshape::Nup, NupComboCell(value, *orientation, IsNupGridAvailable()), text);
}

}  // namespace

int FillComboFromList(HWND page, int comboId, const OptionEntry *list, BOOL tall)
{
    HWND combo = GetDlgItem(page, comboId);
    if (!combo)
        return 0;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (tall) {
        // Index -1 sets the selection field; index 0 stands for the whole list unless the combo is
        // owner-drawn with variable heights.
        SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, 32);
        SendMessageW(combo, CB_SETITEMHEIGHT, 0, 32);
    }
    // Tested after the reset, so a missing list also removes items that pointed at an earlier one.
    if (!list)
        return 0;
    DWORD stride;
    // The first entry's size is the step for the whole list, so the entries must be equally long.
    memcpy(&stride, list, sizeof stride);
    const DWORD count = OptionListCount(list, stride);
    int added = 0;
    for (DWORD i = 0; i < count; i++) {
        const OptionEntry *entry = OptionListAt(list, stride, i);
        WCHAR text[OPTION_NAME_LONG + 1];
        EntryText(entry, text, ARRAYSIZE(text));
        // Inserting at a given index keeps the list's order even in a sorting combo, which
        // CB_ADDSTRING would not.
        LRESULT index = SendMessageW(combo, CB_INSERTSTRING, (WPARAM)added, (LPARAM)text);
        // Stops at the first failure, so the items present match the start of the list and the
        // returned count may be shorter than it.
        if (index < 0)
            break;
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)index, (LPARAM)entry);
        added++;
    }
    return added;
}

int FillOhpModeCombo(HWND page)
{
    // Without a model the list is null, so this and the three fillers below empty their combo and
    // return 0.
    return FillComboFromList(page, IDC_OHP_MODE, g_pModelInfo ? g_pModelInfo->OHPInterleaveList : NULL, TRUE);
}

int FillOhpTrayCombo(HWND page)
{
    return FillComboFromList(page, IDC_OHP_TRAY, g_pModelInfo ? g_pModelInfo->OHPIntTrayList : NULL, FALSE);
}

int FillPIFrontCoverCombo(HWND page)
{
    return FillComboFromList(page, IDC_PI_FRONT_TRAY, g_pModelInfo ? g_pModelInfo->PIFrontCoverList : NULL, FALSE);
}

int FillPIBackCoverCombo(HWND page)
{
    return FillComboFromList(page, IDC_PI_BACK_TRAY, g_pModelInfo ? g_pModelInfo->PIBackCoverList : NULL, FALSE);
}

BOOL SelectComboByValue(HWND page, int comboId, PageContext *context)
{
    const ComboField *field = FindField(comboId);
    OEMDEV *oem = GetOEMDevPtr(context);
    HWND combo = GetDlgItem(page, comboId);
    if (!field || !oem || !combo)
        return FALSE;
    INT32 value = OptionFieldValue((const BYTE *)oem + field->offset, field->width);
    // When nothing matches, the combo shows no choice while the settings field keeps its value.
    return SelectItemByValue(combo, value) != CB_ERR;
}

BOOL ReadComboValue(HWND page, int comboId, PageContext *context)
{
    const ComboField *field = FindField(comboId);
    OEMDEV *oem = GetOEMDevPtr(context);
    HWND combo = GetDlgItem(page, comboId);
    if (!field || !field->readable || !oem || !combo)
        return FALSE;
    LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const OptionEntry *entry = sel == CB_ERR ? NULL : ItemEntry(combo, sel);
    if (!entry)
        return FALSE;
    // Reached only with a real entry, so a FALSE return leaves the settings as they were.
    StoreOptionFieldValue((BYTE *)oem + field->offset, field->width, EntryValue(entry));
    return TRUE;
}

LRESULT SelectComboItemByValue(HWND combo, INT32 value) { return combo ? SelectItemByValue(combo, value) : CB_ERR; }

const OptionEntry *ChosenOptionEntry(HWND window, int controlId)
{
    HWND control = GetDlgItem(window, controlId);
    if (!control)
        return NULL;
    LRESULT sel = SendMessageW(control, IsListBox(control) ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    // Both kinds of control report no selection as a negative number.
    return sel < 0 ? NULL : ItemEntry(control, sel);
}

BOOL SelectOptionValue(HWND window, int controlId, INT32 value)
{
    return SelectComboItemByValue(GetDlgItem(window, controlId), value) != CB_ERR;
}

LRESULT AddOptionItem(HWND window, int controlId, LPCWSTR text, const void *entry)
{
    HWND control = GetDlgItem(window, controlId);
    const BOOL list = IsListBox(control);
    // LB_INSERTSTRING with -1 appends without sorting. CB_ADDSTRING ignores the index and may
    // sort, so the entry is attached at the returned position.
    LRESULT at = SendMessageW(control, list ? LB_INSERTSTRING : CB_ADDSTRING, (WPARAM)-1, (LPARAM)text);
    if (at >= 0)
        SendMessageW(control, list ? LB_SETITEMDATA : CB_SETITEMDATA, (WPARAM)at, (LPARAM)entry);
    return at;
}

BOOL DrawFrontCoverItem(HWND page, const DRAWITEMSTRUCT *item)
{
    (void)page;
    return item && DrawCoverItem(item, imageshape::FrontCover.image, imageshape::FrontCover.mask);
}

BOOL DrawBackCoverItem(HWND page, const DRAWITEMSTRUCT *item)
{
    (void)page;
    return item && DrawCoverItem(item, imageshape::BackCover.image, imageshape::BackCover.mask);
}

INT RelabelStaplePunchItems(HWND page, PageContext *context)
{
    const ModelInfo *model = g_pModelInfo;
    if (model && model->BindingEdge)
        return 1;
    MarkExcludedStaplePunch(model, GetOEMDevPtr(context));
    // The marks sit in the shared entries, not in the items, so a repaint shows them without
    // refilling the combos.
    if (page)
        InvalidateRect(page, NULL, TRUE);
    return 1;
}

LRESULT SelectNupCombo(HWND window, PageContext *context)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    HWND combo = GetDlgItem(window, IDC_NUP_COMBO);
    if (!combo)
        return CB_ERR;
    // Without settings the selection is cleared; CB_SETCURSEL answers CB_ERR to -1 although
    // nothing failed.
    if (!oem)
        return SendMessageW(combo, CB_SETCURSEL, (WPARAM)-1, 0);
    return SelectItemByValue(combo, oem->nNup);
}

BOOL DrawComboPictureItem(const DRAWITEMSTRUCT *item, ComboPictureFn draw, void *param)
{
    if (!item)
        return FALSE;
    const OptionEntry *entry =
        item->itemData && item->itemData != (ULONG_PTR)CB_ERR ? (const OptionEntry *)item->itemData : NULL;
    // Item -1 is the empty selection field. An action that only moves the focus skips the
    // background and picture.
    if (item->itemID != (UINT)-1 && entry && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        WCHAR text[OPTION_NAME_LONG + 1];
        EntryText(entry, text, ARRAYSIZE(text));
        FillItemBackground(item);
        draw(item, entry, EntryValue(entry), text, param);
    }
    // A redraw has painted over the rectangle, so it is drawn again, but only while the control
    // really holds the focus.
    if ((item->itemAction & ODA_FOCUS) || item->itemID == (UINT)-1 ||
        ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

void DrawNupComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    const OEMDEV *oem = GetOEMDevPtr(GetPageContext(dialog));
    // Portrait is assumed without settings. The local may be passed by address because drawing
    // ends before this returns.
    INT orientation = oem ? oem->nOrientation : ORIENT_PORTRAIT;
    DrawComboPictureItem(item, DrawNupPicture, &orientation);
}
