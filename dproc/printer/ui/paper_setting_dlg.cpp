// The media settings of the input trays: the Paper Setting dialog (one row per tray, with the
// device's reports copied in on request) and its automatic-tray twin. Both edit the sheet's
// working OEMDEV; while either is open the constraint check binds the media items to the trays'
// records (PaperDialogMode).
#include "printer_pages.h"

#include <commctrl.h>
#include <stddef.h>
#include <string.h>
#include "constraint_items.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "hint_ui.h"
#include "model_info.h"
#include "option_list.h"
#include "option_tables.h"
#include "printer_config.h"
#include "setting_dialog.h"
#include "tray_list.h"
#include "tray_media.h"

namespace {

// Runs two dialogs that edit the media attributes of input trays: one with a list row for each
// tray and its own record, the other for the single automatic-tray record. Both are driven by one
// attribute table, which ties a combo to a model list and to a field of PTInfo. A combo choice is
// written to the working OEMDEV first, then checked, and taken back if the check refuses it. The
// binding mode is set before the first check of an opening and cleared on destroy. The tray dialog
// also keeps state in a window property, because its list reports the selections made by code as
// well as those of the user.
enum {
    IDC_TRAY_INFO = CONTROL_TRAY_INFO,
    IDC_INFO_GROUP = 1845,
    IDC_SETTINGS_GROUP = 1846,
    IDC_SETTINGS_LIST = 1848,
    IDC_TYPE_LABEL = 1005,
    IDC_TYPE = 1003,
    IDC_WEIGHT_LABEL = 1084,
    IDC_WEIGHT = 1086,
    IDC_COLOR_LABEL = 1089,
    IDC_COLOR = 1091,
    IDC_HOLE_LABEL = 1097,
    IDC_HOLE = 1094,
    IDC_DEVSTATUS_COPY = 1899,
    IDC_ROW_CHANGE = 1006,   // the id the check knows a tray row change by
};

// Values of PaperDialogMode: the init functions set one of the two bindings before their first
// check, and the destroy handling goes back to BINDING_NONE.
#define BINDING_NONE 0
#define BINDING_AUTO_TRAY 1
#define BINDING_EACH_TRAY 2
// The check results the dialogs act on. A combo choice is undone on either one; a row change is
// undone on CHECK_DECLINED, while CHECK_CONFLICT keeps the new row and greys its combos.
#define CHECK_DECLINED 100
#define CHECK_CONFLICT 101
#define ITEM_HEIGHT 16
#define VK_UP_ARROW 38
#define CELL_UNITS 64
#define HELP_TOPIC_PAPER_SETTING 1500
#define HELP_TOPIC_AUTO_TRAY 1560
#define SELECT_TRAY_TEXT L"Please select one tray."
#define SELECT_TRAY_CAPTION L"Paper Setting"
// The dialog window carries its PaperSettingState under this property name, from PaperInit until
// PaperDestroy.
#define STATE_PROPERTY L"TqPaperSettingState"

// One media attribute: label, combo, the model's list, the column key and the field offsets of
// the automatic tray and of the per-tray records.
struct MediaAttribute {
    int labelId, comboId;
    // A pointer to a member, so the table stays constant and the list is looked up in whatever
    // model g_pModelInfo points to at the time of use.
    OptionEntry *ModelInfo::*list;
    LPCSTR columnKey;
    DWORD column;
    // A byte offset, applied alike to PTInfoAuto and to each element of PTInfoEach.
    size_t field;      // inside PTInfo
    BOOL byteField;    // pre-punched is one byte
};
// The order counts: SetRowCells numbers the cells in this order, so it has to agree with the order
// of the type, weight, color and hole keys in FillSettingsList.
const MediaAttribute kAttributes[] = {
    {IDC_TYPE_LABEL, IDC_TYPE, &ModelInfo::MediaTypeList, "MediaTypeList_Type", TRAYCOL_TYPE,
     offsetof(PTInfo, nPaperType2), FALSE},
    {IDC_WEIGHT_LABEL, IDC_WEIGHT, &ModelInfo::MediaWeightList, "MediaTypeList_Weight", TRAYCOL_WEIGHT,
     offsetof(PTInfo, nPaperWeight), FALSE},
    {IDC_COLOR_LABEL, IDC_COLOR, &ModelInfo::MediaColorList, "MediaTypeList_Color", TRAYCOL_COLOR,
     offsetof(PTInfo, nPaperColor), FALSE},
    {IDC_HOLE_LABEL, IDC_HOLE, &ModelInfo::MediaPrePunchedList, "MediaTypeList_Hole", TRAYCOL_HOLE,
     offsetof(PTInfo, nPaperPrePunched), TRUE},
};

// Doubles as the test whether a control id is one of the media combos: the dialog procedures pass
// on commands and drawing only for a non-null result.
const MediaAttribute *AttributeOfCombo(int id)
{
    for (const MediaAttribute &a : kAttributes)
        if (a.comboId == id)
            return &a;
    return NULL;
}

// Widens the field to INT32 by its real size. Two bytes FF FF read as -1, because the field is
// signed, while a pre-punched byte FF reads as 255.
INT32 ReadField(const PTInfo *info, const MediaAttribute &a)
{
    const BYTE *at = (const BYTE *)info + a.field;
    if (a.byteField)
        return *at;
    // Copied bytewise, since the address is computed from a plain offset and is not a typed SHORT
    // pointer.
    SHORT v;
    memcpy(&v, at, sizeof v);
    return v;
}

// Narrows the value to the field's size, so the upper bits are lost: 0x10005 is stored as 5 in a
// two-byte field, and 256 as 0 in the one-byte field. The byte case has to write one byte only, or
// it would run into the neighbouring field.
void WriteField(PTInfo *info, const MediaAttribute &a, INT32 value)
{
    BYTE *at = (BYTE *)info + a.field;
    if (a.byteField) {
        *at = (BYTE)value;
        return;
    }
    SHORT v = (SHORT)value;
    memcpy(at, &v, sizeof v);
}

// For combo changes, where both results mean that the old value comes back. OnRowChanged treats
// the two differently and does not use this.
BOOL Refused(int result) { return result == CHECK_DECLINED || result == CHECK_CONFLICT; }

void EntryName(const OptionEntry *entry, WCHAR (&text)[CELL_UNITS])
{
    // Emptied first, so the text is a valid string even if the lookup writes nothing.
    text[0] = 0;
    GetOptionEntryName((const BYTE *)entry, entry->dwSize, text, CELL_UNITS);
}

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }

// The combo's entries from the model's list of its attribute; item data the entry.
void FillAttributeCombo(HWND dialog, const MediaAttribute &a)
{
    HWND combo = GetDlgItem(dialog, a.comboId);
    if (!combo)
        return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->*a.list : NULL;
    // The first entry's own dwSize is the distance between entries. With no model, no list or a
    // zero size the count is 0 and the combo stays empty.
    DWORD stride = list ? list->dwSize : 0;
    DWORD count = stride ? OptionListCount(list, stride) : 0;
    for (DWORD i = 0; i < count; i++) {
        const OptionEntry *entry = OptionListAt(list, stride, i);
        WCHAR name[CELL_UNITS];
        EntryName(entry, name);
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
        // The item data is a pointer into the model's list, not a copy: SelectAttribute,
        // ChosenAttribute and the drawing code cast it back, so the list must outlive the combo's
        // contents. A negative position means the string was not added.
        if (at >= 0)
            SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)entry);
    }
}

// The entry of the attribute's list whose id is `id`; null when none has it.
const OptionEntry *FindAttributeEntry(const MediaAttribute &a, INT32 id)
{
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->*a.list : NULL;
    DWORD stride = list ? list->dwSize : 0;
    DWORD count = stride ? OptionListCount(list, stride) : 0;
    for (DWORD i = 0; i < count; i++) {
        const OptionEntry *entry = OptionListAt(list, stride, i);
        // The first match wins if two entries share an id.
        if (OptionEntryId(entry) == id)
            return entry;
    }
    return NULL;
}

// Searches by entry id and not by position, so the combo must have been filled before. With `any`
// FALSE, or with an id no entry has, the selection is cleared with -1. CB_SETCURSEL sends no
// notification to the parent, so putting an old value back does not start another check.
void SelectAttribute(HWND dialog, const MediaAttribute &a, BOOL any, INT32 id)
{
    HWND combo = GetDlgItem(dialog, a.comboId);
    if (!combo)
        return;
    LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; any && i < count; i++) {
        LRESULT data = SendMessageW(combo, CB_GETITEMDATA, (WPARAM)i, 0);
        // CB_ERR and null item data are sorted out before the value is used as a pointer.
        if (data && data != CB_ERR && OptionEntryId((const OptionEntry *)data) == id) {
            found = i;
            break;
        }
    }
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)found, 0);
}

// The id of the combo's chosen entry; FALSE without one.
BOOL ChosenAttribute(HWND dialog, int comboId, INT32 *id)
{
    // The output id is left unset when the function returns FALSE, so callers have to test the
    // result before they use it.
    LRESULT sel = SendDlgItemMessageW(dialog, comboId, CB_GETCURSEL, 0, 0);
    LRESULT data = sel == CB_ERR ? 0 : SendDlgItemMessageW(dialog, comboId, CB_GETITEMDATA, (WPARAM)sel, 0);
    if (!data || data == CB_ERR)
        return FALSE;
    *id = OptionEntryId((const OptionEntry *)data);
    return TRUE;
}

// The device's tray reports of the sheet into the record, then the in-tray list filled.
int ShowTrayReports(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    const AcquiredDevInfo *info = (const AcquiredDevInfo *)GetAcquiredDevInfo(context);
    DeviceOption *record = GetDevOptionPtr(context);
    // Reports are copied only when they are marked valid; otherwise the record keeps the trays it
    // has and the list is filled all the same. The size is that of the record's array.
    if (info && record && info->dwValid)
        memcpy(record->trays, info->trays, sizeof record->trays);
    SetupTrayInfoColumns(dialog, IDC_TRAY_INFO);
    // The callers keep this result and hand it to DrawTrayInfoItem with each item they draw.
    return FillTrayInfoList(dialog, context, IDC_TRAY_INFO);
}

// Fixed-height owner-draw controls ask for their height while they are created, before
// WM_INITDIALOG. The answer therefore rests on constants and the attribute table, not on the
// dialog's state.
BOOL MeasureItem(MEASUREITEMSTRUCT *measure)
{
    if (!measure || (measure->CtlID != IDC_TRAY_INFO && measure->CtlID != IDC_SETTINGS_LIST &&
                     !AttributeOfCombo((int)measure->CtlID)))
        return FALSE;
    measure->itemHeight = ITEM_HEIGHT;
    return TRUE;
}

BOOL DrawAttributeItem(const DRAWITEMSTRUCT *item)
{
    WCHAR text[CELL_UNITS] = {};
    const OptionEntry *entry = NULL;
    // An itemID of -1 stands for an empty combo. It is then drawn with empty text and a null
    // entry, which gives no icon.
    if (item->itemID != (UINT)-1 && item->itemData && item->itemData != (ULONG_PTR)CB_ERR) {
        entry = (const OptionEntry *)item->itemData;
        EntryName(entry, text);
    }
    return DrawMarkedOptionItem(item, entry, text);
}

// ---- Paper Setting

#define ROW_TEXT_INDENT 20   // the first cell's text starts behind the warning icon
#define TITLE_PAD 14         // room around a column title in the header
#define TEXT_PAD 6           // room behind a cell's text

// One row of the settings list across the list's whole width: grey when disabled, the
// selection's colours whenever selected (with or without the focus), the warning icon in the
// first cell of a tray the check marked unavailable.
void DrawSettingsRow(const DRAWITEMSTRUCT *item)
{
    HWND list = item->hwndItem;
    if (item->itemID == (UINT)-1 || !list)
        return;
    HDC dc = item->hDC;
    // Disabled wins over selected: a selected row of a disabled list is drawn grey, without the
    // highlight.
    BOOL disabled = (item->itemState & ODS_DISABLED) || !IsWindowEnabled(list);
    BOOL selected = !disabled && (item->itemState & ODS_SELECTED);
    // Holds a brush only if one is created here, and that one is deleted at the end. The system
    // colour brushes belong to Windows and must not be deleted.
    HBRUSH own = NULL, brush;
    int textColor = COLOR_WINDOWTEXT;
    if (disabled) {
        brush = GetSysColorBrush(COLOR_BTNFACE);
        textColor = COLOR_GRAYTEXT;
    } else if (selected) {
        brush = GetSysColorBrush(COLOR_HIGHLIGHT);
        textColor = COLOR_HIGHLIGHTTEXT;
    } else {
        // CLR_NONE and CLR_DEFAULT are markers and not real colours, so the window colour takes
        // their place.
        COLORREF back = (COLORREF)SendMessageW(list, LVM_GETBKCOLOR, 0, 0);
        brush = back == CLR_NONE || back == CLR_DEFAULT ? GetSysColorBrush(COLOR_WINDOW) : own = CreateSolidBrush(back);
    }
    RECT client, row = item->rcItem;
    GetClientRect(list, &client);
    // The item's rectangle may end before the list does; stretching it to the client edge fills
    // the strip right of the last column too.
    row.right = client.right;
    FillRect(dc, &row, brush);

    const InTrayEntry *trays[TRAY_DISPLAY_MAX];
    DWORD count = ListModelInTrays(trays);
    // The row number serves as the index into the tray list, which works because FillSettingsList
    // inserted the rows in the same order. The bound guards against a row beyond the listed trays.
    BOOL marked = item->itemID < count && trays[item->itemID]->head.dwMarked;
    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    int columns = header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 1;
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // The low word is the average character width of the system font, so a quarter of it is one
    // horizontal dialog unit: a width of 8 gives 2 pixels.
    int inset = LOWORD(GetDialogBaseUnits()) / 4;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(textColor));
    int x = item->rcItem.left;
    for (int c = 0; c < columns; c++) {
        RECT cell = {x, item->rcItem.top, x + (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0),
                     item->rcItem.bottom};
        // Each cell starts where the one before it ended, so this has to run for every column,
        // with or without text.
        x = cell.right;
        WCHAR text[CELL_UNITS];
        GetListCellText(list, item->itemID, c, text, CELL_UNITS);
        int left = cell.left + inset;
        if (c == 0) {
            // The icon is centred vertically: in a row 20 pixels high it starts (20 - 16) / 2 = 2
            // pixels below the top.
            if (marked && images)
                ImageList_Draw(images, 0, dc, cell.left + 2, cell.top + (cell.bottom - cell.top - ITEM_HEIGHT) / 2,
                               ILD_TRANSPARENT);
            // The indent applies with or without an icon, so the tray names stay in one line.
            left = cell.left + ROW_TEXT_INDENT;
        }
        ExtTextOutW(dc, left, cell.top + (cell.bottom - cell.top - metrics.tmHeight) / 2, ETO_CLIPPED, &cell, text,
                    (UINT)lstrlenW(text), NULL);
    }
    // The device context is lent by the list, so its text colour and background mode go back as
    // they were.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list)
        DrawFocusRect(dc, &row);
    if (own)
        DeleteObject(own);
}

// Pairs of control id and help topic, closed by a pair of zeros.
const DWORD kPaperHelp[] = {
    IDC_INFO_GROUP, 1510, IDC_TRAY_INFO, 1510, IDC_SETTINGS_GROUP, 1520, IDC_SETTINGS_LIST, 1520,
    IDC_TYPE_LABEL, 1530, IDC_TYPE, 1530, IDC_WEIGHT_LABEL, 1570, IDC_WEIGHT, 1570, IDC_COLOR_LABEL, 1535,
    IDC_COLOR, 1535, IDC_HOLE_LABEL, 1540, IDC_HOLE, 1540, IDC_DEVSTATUS_COPY, 1550,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// Control ids closed by a 0. The settings list itself is not among them.
const INT32 kPaperReadOnly[] = {IDC_SETTINGS_GROUP, IDC_TYPE_LABEL, IDC_TYPE, IDC_WEIGHT_LABEL, IDC_WEIGHT,
                                IDC_COLOR_LABEL, IDC_COLOR, IDC_HOLE_LABEL, IDC_HOLE, IDC_DEVSTATUS_COPY,
                                IDC_INFO_GROUP, 0};
SettingDialogKind s_Paper = {IDD_PAPER_SETTING, IDD_PAPER_SETTING, DispStr_Dlg_MediaType, kPaperHelp,
                             HELP_TOPIC_PAPER_SETTING, kPaperReadOnly, NULL, FALSE, TRUE, NULL};

// What one opening of the dialog keeps.
struct PaperSettingState {
    // The row last taken over. OnRowChanged compares new selections with it and goes back to it
    // when the check declines.
    int currentRow;
    // The default source and media type at opening, put back by PaperDestroy because the dialog
    // uses both fields as working values.
    SHORT openedSource, openedMedia;
    // TRUE while the current row ended in CHECK_CONFLICT; its combos are then greyed.
    BOOL refused;
    // Set by an up-arrow key press in the list and used up by the next change to another row.
    BOOL upArrow;
    // Counts row changes that have not been accepted yet; a key press or an accepted change sets
    // it back to 0.
    int echo;
    int trayColumns;
    // The number of rows filled, and so of valid elements in trayIds, where the index is the row
    // number.
    DWORD rows;
    INT32 trayIds[TRAY_DISPLAY_MAX];
};

// Null if the allocation failed, before PaperInit has set the property and after PaperDestroy has
// removed it, so callers have to test it.
PaperSettingState *State(HWND dialog) { return (PaperSettingState *)GetPropW(dialog, STATE_PROPERTY); }

// The search starts at -1, before the first row, and gives -1 when nothing is selected.
int SelectedRow(HWND dialog)
{
    return (int)SendDlgItemMessageW(dialog, IDC_SETTINGS_LIST, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

// Writes the attribute cells of one row from its record. The row number is also the index into
// PTInfoEach, hence the bound by TRAY_RECORD_COUNT.
void SetRowCells(HWND dialog, int row)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem || row < 0 || row >= TRAY_RECORD_COUNT)
        return;
    HWND list = GetDlgItem(dialog, IDC_SETTINGS_LIST);
    // Cell 0 holds the tray's name, so the attributes start at 1.
    int sub = 1;
    for (const MediaAttribute &a : kAttributes) {
        // An unused attribute has no column and takes no number: without a weight column the color
        // goes into cell 2 instead of 3.
        if (!IsMediaColumnUsed(a.columnKey))
            continue;
        const OptionEntry *entry = FindAttributeEntry(a, ReadField(&oem->PTInfoEach[row], a));
        if (entry) {
            WCHAR text[CELL_UNITS];
            EntryName(entry, text);
            LVITEMW item = {};
            item.iSubItem = sub;
            item.pszText = text;
            SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
        }
        // Counted even when no entry matched the stored id, so the following attributes stay under
        // their own titles.
        sub++;
    }
    // A choice's text may be longer than its column's share.
    FitListViewColumns(list, ROW_TEXT_INDENT + TEXT_PAD);
}

void SetCombosFromRow(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    int row = SelectedRow(dialog);
    // Without a usable row all four combos are cleared, and no record is read.
    BOOL any = oem && row >= 0 && row < TRAY_RECORD_COUNT;
    for (const MediaAttribute &a : kAttributes)
        SelectAttribute(dialog, a, any, any ? ReadField(&oem->PTInfoEach[row], a) : 0);
}

// Shows the label and combo of the used attributes and hides the rest; `refused` also greys the
// used ones. Read-only handling comes last, after visibility and greying are set.
void ShowMediaControls(HWND dialog, BOOL refused)
{
    for (const MediaAttribute &a : kAttributes) {
        BOOL used = IsMediaColumnUsed(a.columnKey);
        ShowDlgItem(dialog, a.labelId, used);
        ShowDlgItem(dialog, a.comboId, used);
        if (used && refused) {
            EnableWindow(GetDlgItem(dialog, a.labelId), FALSE);
            EnableWindow(GetDlgItem(dialog, a.comboId), FALSE);
        }
    }
    SettingDialogApplyReadOnly(&s_Paper, dialog);
}

// The list reports this selection back through LVN_ITEMCHANGED before the call returns. Callers
// therefore set currentRow to the row first, so that OnRowChanged sees its own row and stops there
// instead of running a check.
void SelectRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, IDC_SETTINGS_LIST);
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
    SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)row, FALSE);
}

// The settings list: the used columns as shares of its width, one row per tray.
void FillSettingsList(HWND dialog, PaperSettingState *state)
{
    HWND list = GetDlgItem(dialog, IDC_SETTINGS_LIST);
    if (!list)
        return;
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    // Without HDS_BUTTONS the column titles no longer act as push buttons.
    if (header)
        SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~(LONG_PTR)HDS_BUTTONS);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client;
    GetClientRect(list, &client);
    const int width = client.right - client.left;
    static const LPCSTR kKeys[TRAY_INFO_COLUMNS] = {"MediaTypeList_Tray", "MediaTypeList_Size", "MediaTypeList_Orient",
                                                    "MediaTypeList_Type", "MediaTypeList_Weight", "MediaTypeList_Color",
                                                    "MediaTypeList_Hole"};
    // Percent of the list's width, in the order of kKeys. The shares add up to 90, which leaves
    // room for the 20 extra pixels of the tray column.
    static const int kShares[TRAY_INFO_COLUMNS] = {20, 0, 0, 25, 20, 15, 10};
    // Counts the columns really inserted, so their indexes have no gaps when the model leaves some
    // out.
    int place = 0;
    for (DWORD c = 0; c < TRAY_INFO_COLUMNS; c++) {
        if (!IsMediaColumnUsed(kKeys[c]))
            continue;
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.pszText = MediaTypeColumns[c].szTitle;
        // For a list 400 pixels wide the tray column gets 400 * 20 / 100 + 20 = 100, type 100,
        // weight 80, color 60 and hole 40.
        column.cx = width * kShares[c] / 100 + (c == TRAYCOL_TRAY ? 20 : 0);
        // A share narrower than its title still shows the title whole.
        int title = (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)column.pszText) + TITLE_PAD;
        if (column.cx < title)
            column.cx = title;
        column.iSubItem = place;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)place, (LPARAM)&column);
        place++;
    }
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (images) {
        // The warning icon becomes image 0. The rows refer to it by that index, and -1 stands for
        // no image.
        ImageList_AddIcon(images, LoadIconW(NULL, IDI_WARNING));
        // The list hands back the image list it used before, which is then released here.
        HIMAGELIST old = (HIMAGELIST)SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
        if (old)
            ImageList_Destroy(old);
    }
    const InTrayEntry *trays[TRAY_DISPLAY_MAX];
    state->rows = ListModelInTrays(trays);
    for (DWORD j = 0; j < state->rows; j++) {
        // Remembered by row, so that a later row change can put the tray's id into nDefaultSource.
        state->trayIds[j] = OptionEntryId(&trays[j]->head);
        WCHAR name[OPTION_NAME_SHORT + 1] = {};
        // lstrcpynW counts the terminator, so at most OPTION_NAME_SHORT characters of the name are
        // taken.
        lstrcpynW(name, trays[j]->szName, OPTION_NAME_SHORT + 1);
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = (int)j;
        item.pszText = name;
        item.iImage = trays[j]->head.dwMarked ? 0 : -1;
        SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        // The row has to exist before its cells can be set, so this follows the insertion.
        SetRowCells(dialog, (int)j);
    }
    FitListViewToRows(list);
}

// Each row's warning icon from its tray's mark: the marks change with every check.
void ShowRowMarks(HWND dialog)
{
    const InTrayEntry *trays[TRAY_DISPLAY_MAX];
    // The trays are listed afresh, and row j is again tray j, as in FillSettingsList.
    DWORD rows = ListModelInTrays(trays);
    for (DWORD j = 0; j < rows; j++) {
        LVITEMW item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = (int)j;
        item.iImage = trays[j]->head.dwMarked ? 0 : -1;
        SendDlgItemMessageW(dialog, IDC_SETTINGS_LIST, LVM_SETITEMW, 0, (LPARAM)&item);
    }
}

// The check of a change in the dialog, and the rows' marks after it.
int CheckPaper(HWND dialog, WORD controlId)
{
    int result = SettingDialogCheck(&s_Paper, dialog, controlId);
    // The icons are refreshed whatever the result, a refused change included.
    ShowRowMarks(dialog);
    return result;
}

// Without the device-status part the settings part moves up into its place.
void DropDeviceStatusPart(HWND dialog)
{
    RECT info = DlgItemRectIn(dialog, IDC_INFO_GROUP, dialog), settings = DlgItemRectIn(dialog, IDC_SETTINGS_GROUP, dialog);
    // The distance between the tops of the two groups. With the info group at 10 and the settings
    // group at 110, the controls move up by 100 and the dialog gets 100 shorter.
    int shift = settings.top - info.top;
    ShowDlgItem(dialog, IDC_INFO_GROUP, FALSE);
    ShowDlgItem(dialog, IDC_TRAY_INFO, FALSE);
    ShowDlgItem(dialog, IDC_DEVSTATUS_COPY, FALSE);
    // If the settings group is not below the info group there is no room to close; the status part
    // is just hidden.
    if (shift <= 0)
        return;
    // The controls that move with the settings part. One that is not listed stays where it is, so
    // a control added below the info group belongs in here too.
    static const int kMoved[] = {IDC_SETTINGS_GROUP, IDC_SETTINGS_LIST, IDC_TYPE_LABEL, IDC_TYPE, IDC_COLOR_LABEL,
                                 IDC_COLOR, IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_HOLE_LABEL, IDC_HOLE,
                                 IDC_SETTING_SEPARATOR, IDC_SETTING_DEFAULT, IDOK, IDCANCEL, IDC_SETTING_HELP};
    for (int id : kMoved) {
        RECT r = DlgItemRectIn(dialog, id, dialog);
        // Ids the dialog does not have are skipped.
        if (HWND control = GetDlgItem(dialog, id))
            SetWindowPos(control, NULL, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window;
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, NULL, 0, 0, window.right - window.left, window.bottom - window.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaperInit(HWND dialog, LPARAM lParam)
{
    // LPTR zeroes the memory, so echo, refused and upArrow start out clear. PaperDestroy frees it.
    PaperSettingState *state = (PaperSettingState *)LocalAlloc(LPTR, sizeof(PaperSettingState));
    if (state)
        SetPropW(dialog, STATE_PROPERTY, state);
    SettingDialogBeginOpening(&s_Paper, dialog, lParam);
    SubclassTrayInfoList(dialog, IDC_TRAY_INFO, TRAY_LIST_PAPER_SETTING);
    SubclassTrayInfoList(dialog, IDC_SETTINGS_LIST, TRAY_LIST_PAPER_ROWS);
    // Taken before this function makes its own change to the OEMDEV, the tray written to
    // nDefaultSource below.
    SettingDialogSnapshot(dialog);
    // Must be set before the first check, which binds the media items to the trays' records
    // according to this mode.
    PaperDialogMode = BINDING_EACH_TRAY;
    OEMDEV *oem = Oem(dialog);
    for (const MediaAttribute &a : kAttributes)
        FillAttributeCombo(dialog, a);
    // The Paper Setting dialog has no defaults of its own.
    ShowDlgItem(dialog, IDC_SETTING_DEFAULT, FALSE);
    // Without state or settings the dialog stays open with filled combos but an empty settings
    // list.
    if (!state || !oem)
        return;
    FillSettingsList(dialog, state);
    INT32 tray = 0;
    int row = ChoosePaperSettingRow(oem->nDefaultSource, &tray);
    // Both values are saved before the next lines and the later handlers overwrite them.
    state->openedSource = oem->nDefaultSource;
    state->openedMedia = oem->nMediaType;
    // The chosen row's tray becomes the source for as long as the dialog is open, so the check
    // looks at the tray being edited.
    oem->nDefaultSource = (SHORT)tray;
    // Set before SelectRow below, so the notification it causes counts as the current row and not
    // as a change.
    state->currentRow = row;
    CheckPaper(dialog, 0);
    SettingDialogHint(&s_Paper, dialog);
    // The chosen row may not exist, for example when the model lists no trays and rows is 0.
    if (row < (int)state->rows)
        SelectRow(dialog, row);
    state->trayColumns = ShowTrayReports(dialog);
    if (!g_pModelInfo || !g_pModelInfo->Dlg_MediaType_DevStatus)
        DropDeviceStatusPart(dialog);
    // Unused combos have to be hidden by now, because the next step closes the rows of hidden
    // controls.
    ShowMediaControls(dialog, state->refused);
    // The media columns the model has no use for are left out for good: their rows close.
    CloseHiddenRows(dialog, IDC_SETTINGS_GROUP);
    // Reads the selected row, so it comes after SelectRow.
    SetCombosFromRow(dialog);
    state->upArrow = FALSE;
}

void OnRowChanged(HWND dialog, const NMLISTVIEW *change)
{
    PaperSettingState *state = State(dialog);
    OEMDEV *oem = Oem(dialog);
    // The list also reports rows that lose the selection and other state changes; only a row that
    // has just become selected goes on.
    if (!state || !oem || !(change->uNewState & LVIS_SELECTED) || change->iItem < 0)
        return;
    int row = change->iItem;
    // Reached when SelectRow goes back to the current row: the combos are refreshed, but no check
    // runs and echo is not touched.
    if (row == state->currentRow) {
        SetCombosFromRow(dialog);
        return;
    }
    // A change the list makes of itself after a refused one comes back once; the user's up
    // arrow is always taken.
    if (state->upArrow) {
        state->upArrow = FALSE;
        state->echo = 0;
    } else if (state->echo++ == 1) {
        // Say row 2 is current and row 3 gets selected: echo goes from 0 to 1 and the check runs.
        // If it declines, echo stays 1, so the next change to another row is sent back to row 2
        // without a check and echo returns to 0. An accepted change resets echo at once.
        SelectRow(dialog, state->currentRow);
        state->echo = 0;
        return;
    }
    state->refused = FALSE;
    // The row and source to return to if the check declines the change.
    int kept = state->currentRow;
    SHORT keptSource = oem->nDefaultSource;
    state->currentRow = row;
    SetRowCells(dialog, row);
    // The new tray has to be in place before the check, which works on the settings as they stand.
    if (row < (int)state->rows)
        oem->nDefaultSource = (SHORT)state->trayIds[row];
    int result = CheckPaper(dialog, IDC_ROW_CHANGE);
    if (result == CHECK_DECLINED) {
        // Set back before SelectRow, so the notification it sends ends in the branch for the
        // current row.
        state->currentRow = kept;
        oem->nDefaultSource = keptSource;
        if (kept >= 0 && kept < (int)state->rows)
            SelectRow(dialog, kept);
    } else {
        state->echo = 0;
        // A conflict keeps the new row selected. ShowMediaControls below then greys its combos.
        if (result == CHECK_CONFLICT)
            state->refused = TRUE;
    }
    ShowMediaControls(dialog, state->refused);
    // Reads the row selected now, which is the old one after a declined change.
    SetCombosFromRow(dialog);
}

// Applies a choice to the selected tray's record: write, check, and undo on refusal. The write
// comes first because the check looks at the working settings and not at the combo.
void OnPaperCombo(HWND dialog, const MediaAttribute &a)
{
    OEMDEV *oem = Oem(dialog);
    int row = SelectedRow(dialog);
    INT32 id;
    if (!oem || row < 0 || row >= TRAY_RECORD_COUNT || !ChosenAttribute(dialog, a.comboId, &id))
        return;
    PTInfo *info = &oem->PTInfoEach[row];
    INT32 kept = ReadField(info, a);
    // Saved for every attribute, not just the type, so a refusal restores the media type along
    // with the field.
    SHORT keptMedia = oem->nMediaType;
    WriteField(info, a, id);
    // Only the type has a counterpart outside the tray's record, so the other attributes leave
    // nMediaType alone here.
    if (a.comboId == IDC_TYPE)
        oem->nMediaType = (SHORT)id;
    if (Refused(CheckPaper(dialog, (WORD)a.comboId))) {
        WriteField(info, a, kept);
        oem->nMediaType = keptMedia;
        // The combo already shows the refused choice, so it is set back by the id of the old
        // value.
        SelectAttribute(dialog, a, TRUE, kept);
    }
    SettingDialogHint(&s_Paper, dialog);
    // Runs after a refusal too, and then shows the restored value.
    SetRowCells(dialog, row);
}

void OnDevStatusCopy(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    PaperSettingState *state = State(dialog);
    if (!oem || !state)
        return;
    // The result is a bit mask with one bit for each record: 5, or binary 101, means that rows 0
    // and 2 were written and need new cells.
    DWORD written = CopyTrayReportsToSettings(oem, GetDevOptionPtr(GetPageContext(dialog)));
    for (int b = 0; b < TRAY_DISPLAY_MAX; b++)
        if (written & (1u << b))
            SetRowCells(dialog, b);
    // The selected row may be among those written, so its combos are loaded again.
    SetCombosFromRow(dialog);
    ShowMediaControls(dialog, state->refused);
}

void PaperOk(HWND dialog)
{
    int row = SelectedRow(dialog);
    // Without a selected row the message is shown and the dialog stays open, because EndDialog is
    // not reached.
    if (row < 0 || row >= TRAY_RECORD_COUNT) {
        MessageBoxW(NULL, SELECT_TRAY_TEXT, SELECT_TRAY_CAPTION, MB_OK);
        return;
    }
    EndDialog(dialog, IDOK);
}

// No handler for the Default button, which PaperInit hides.
const SettingDialogButtons kPaperButtons = {PaperOk, NULL, NULL};

void PaperDestroy(HWND dialog)
{
    // WM_DESTROY reaches the dialog before its child windows are destroyed, so both lists still
    // exist and their subclassing can be undone.
    RestoreTrayInfoList(dialog, IDC_TRAY_INFO, TRAY_LIST_PAPER_SETTING);
    RestoreTrayInfoList(dialog, IDC_SETTINGS_LIST, TRAY_LIST_PAPER_ROWS);
    PaperDialogMode = BINDING_NONE;
    // Removing the property first means that State returns null from here on, before the memory is
    // freed.
    PaperSettingState *state = (PaperSettingState *)RemovePropW(dialog, STATE_PROPERTY);
    OEMDEV *oem = Oem(dialog);
    if (state && oem) {
        // The dialog chose a tray to show; the settings keep the source they had.
        oem->nMediaType = state->openedMedia;
        // This happens after OK as well: a type picked for a tray stays in its PTInfoEach record,
        // while nMediaType returns to its value at opening.
        oem->nDefaultSource = state->openedSource;
    }
    // Freed even when there is no OEMDEV to restore.
    if (state)
        LocalFree(state);
}

// ---- automatic tray

const DWORD kAutoHelp[] = {
    IDC_INFO_GROUP, 1600, IDC_TRAY_INFO, 1600, IDC_TYPE_LABEL, 1610, IDC_TYPE, 1610, IDC_WEIGHT_LABEL, 1620,
    IDC_WEIGHT, 1620, IDC_COLOR_LABEL, 1630, IDC_COLOR, 1630, IDC_HOLE_LABEL, 1640, IDC_HOLE, 1640,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kAutoReadOnly[] = {IDC_INFO_GROUP, IDC_TYPE_LABEL, IDC_TYPE, IDC_WEIGHT_LABEL, IDC_WEIGHT, IDC_COLOR_LABEL,
                               IDC_COLOR, IDC_HOLE_LABEL, IDC_HOLE, IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Auto = {IDD_AUTO_TRAY_PAPER, IDD_AUTO_TRAY_PAPER, DispStr_Dlg_MediaTypeAuto, kAutoHelp,
                            HELP_TOPIC_AUTO_TRAY, kAutoReadOnly, NULL, FALSE, TRUE, NULL};
// The automatic-tray dialog has no state block. AutoInit sets this once per opening, and the
// drawing code reads it.
int s_AutoTrayColumns;

// Without settings the combos are cleared, since `any` is FALSE then.
void SetAutoCombos(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    for (const MediaAttribute &a : kAttributes)
        SelectAttribute(dialog, a, oem != NULL, oem ? ReadField(&oem->PTInfoAuto, a) : 0);
}

void AutoInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Auto, dialog, lParam);
    SubclassTrayInfoList(dialog, IDC_TRAY_INFO, TRAY_LIST_AUTO_TRAY);
    SettingDialogSnapshot(dialog);
    // Must come before the check in the next line, which binds the media items to PTInfoAuto by
    // it.
    PaperDialogMode = BINDING_AUTO_TRAY;
    SettingDialogCheck(&s_Auto, dialog, 0);
    SettingDialogHint(&s_Auto, dialog);
    for (const MediaAttribute &a : kAttributes)
        FillAttributeCombo(dialog, a);
    // Follows both the check and the filling: the combos show the values as the check left them,
    // and a selection can only be found among entries already added.
    SetAutoCombos(dialog);
    s_AutoTrayColumns = ShowTrayReports(dialog);
    for (const MediaAttribute &a : kAttributes) {
        BOOL used = IsMediaColumnUsed(a.columnKey);
        ShowDlgItem(dialog, a.labelId, used);
        ShowDlgItem(dialog, a.comboId, used);
    }
    // The media columns the model has no use for are left out for good: their rows close.
    CloseHiddenRows(dialog, 0);
    SettingDialogApplyReadOnly(&s_Auto, dialog);
}

// The counterpart of OnPaperCombo for the one automatic record. It does not write nMediaType
// itself, but saves it to undo what the check may have changed.
void OnAutoCombo(HWND dialog, const MediaAttribute &a)
{
    OEMDEV *oem = Oem(dialog);
    INT32 id;
    if (!oem || !ChosenAttribute(dialog, a.comboId, &id))
        return;
    INT32 kept = ReadField(&oem->PTInfoAuto, a);
    SHORT keptMedia = oem->nMediaType;
    // Cuts the id to the bits the field can hold. An id of -1 becomes 0xFFFF, is stored as those
    // two bytes and reads back as -1.
    WriteField(&oem->PTInfoAuto, a, a.byteField ? (id & 0xFF) : (id & 0xFFFF));
    if (Refused(SettingDialogCheck(&s_Auto, dialog, (WORD)a.comboId))) {
        // The check's follow-ups may have moved the media type with it.
        WriteField(&oem->PTInfoAuto, a, kept);
        oem->nMediaType = keptMedia;
        SelectAttribute(dialog, a, TRUE, kept);
    }
    SettingDialogHint(&s_Auto, dialog);
}

// Copies the automatic tray's media values from the default settings. Fields that already match
// are skipped, so neither they nor their combos are touched.
void AutoDefault(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
    // The focus has moved to the Default button by now, even if there is nothing to copy.
    if (!oem || !defaults)
        return;
    for (const MediaAttribute &a : kAttributes) {
        INT32 value = ReadField(&defaults->PTInfoAuto, a);
        if (ReadField(&oem->PTInfoAuto, a) != value) {
            WriteField(&oem->PTInfoAuto, a, value);
            SelectAttribute(dialog, a, TRUE, value);
        }
    }
}

void AutoOk(HWND dialog) { EndDialog(dialog, IDOK); }

// Unlike the tray dialog, this one has a Default handler.
const SettingDialogButtons kAutoButtons = {AutoOk, NULL, AutoDefault};

}  // namespace

BOOL DrawMarkedOptionItem(const DRAWITEMSTRUCT *item, const OptionEntry *entry, LPCWSTR text)
{
    // An action that only concerns the focus skips the background and text and goes straight to
    // the focus rectangle below.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        // The icon number is passed on only for a marked entry; a null or unmarked one gives 0.
        DrawIconTextItem(item, entry && entry->dwMarked ? (UINT_PTR)entry->wIcon : 0, text);
    }
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

INT_PTR CALLBACK Dlg_PaperSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared handling gets each message first. If it takes one, its result is returned and
    // nothing below runs.
    if (SettingDialogPreDispatch(&s_Paper, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: PaperInit(dialog, lParam); return TRUE;
    case WM_COMMAND: {
        if (SettingDialogFrameButton(&s_Paper, dialog, wParam, &kPaperButtons))
            return TRUE;
        if (LOWORD(wParam) == IDC_DEVSTATUS_COPY && HIWORD(wParam) == BN_CLICKED) {
            OnDevStatusCopy(dialog);
            return TRUE;
        }
        const MediaAttribute *a = AttributeOfCombo(LOWORD(wParam));
        // CBN_SELENDOK comes once the user confirms a choice, so moving through the open list or
        // cancelling it does not start a check.
        if (a && HIWORD(wParam) == CBN_SELENDOK) {
            OnPaperCombo(dialog, *a);
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        PaperSettingState *state = State(dialog);
        // Without state there is nothing to compare a row change with, so notifications are
        // ignored.
        if (!header || header->idFrom != IDC_SETTINGS_LIST || !state)
            return FALSE;
        if (header->code == LVN_KEYDOWN) {
            // Any key press starts the count anew, so the next row change is checked and not sent
            // back.
            state->echo = 0;
            if (((const NMLVKEYDOWN *)lParam)->wVKey == VK_UP_ARROW && GetFocus() == header->hwndFrom)
                state->upArrow = TRUE;
        } else if (header->code == LVN_ITEMCHANGED) {
            OnRowChanged(dialog, (const NMLISTVIEW *)lParam);
        }
        return FALSE;
    }
    case WM_MEASUREITEM: return MeasureItem((MEASUREITEMSTRUCT *)lParam);
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlID == IDC_TRAY_INFO) {
            PaperSettingState *state = State(dialog);
            // Until the state exists, the fixed column count stands in for the one ShowTrayReports
            // returned.
            DrawTrayInfoItem(dialog, item, state ? state->trayColumns : TRAY_INFO_FIXED_COLUMNS);
            return TRUE;
        }
        if (item && item->CtlID == IDC_SETTINGS_LIST) {
            DrawSettingsRow(item);
            return TRUE;
        }
        if (item && AttributeOfCombo((int)item->CtlID))
            return DrawAttributeItem(item);
        return SettingDialogCommonMessage(&s_Paper, dialog, message, wParam, lParam);
    }
    case WM_DESTROY: PaperDestroy(dialog); return FALSE;
    }
    return SettingDialogCommonMessage(&s_Paper, dialog, message, wParam, lParam);
}

// Follows the same path as Dlg_PaperSettingProc but has no WM_NOTIFY case: this dialog edits a
// single record, so there is no settings list and no row change to follow.
INT_PTR CALLBACK Dlg_AutoTrayPaperSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Auto, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: AutoInit(dialog, lParam); return TRUE;
    case WM_COMMAND: {
        if (SettingDialogFrameButton(&s_Auto, dialog, wParam, &kAutoButtons))
            return TRUE;
        const MediaAttribute *a = AttributeOfCombo(LOWORD(wParam));
        if (a && HIWORD(wParam) == CBN_SELENDOK) {
            OnAutoCombo(dialog, *a);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MEASUREITEM: return MeasureItem((MEASUREITEMSTRUCT *)lParam);
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlID == IDC_TRAY_INFO) {
            DrawTrayInfoItem(dialog, item, s_AutoTrayColumns);
            return TRUE;
        }
        if (item && AttributeOfCombo((int)item->CtlID))
            return DrawAttributeItem(item);
        return SettingDialogCommonMessage(&s_Auto, dialog, message, wParam, lParam);
    }
    case WM_DESTROY:
        // Undoes the subclassing while the list still exists. There is no state block to free
        // here.
        RestoreTrayInfoList(dialog, IDC_TRAY_INFO, TRAY_LIST_AUTO_TRAY);
        PaperDialogMode = BINDING_NONE;
        return FALSE;
    }
    return SettingDialogCommonMessage(&s_Auto, dialog, message, wParam, lParam);
}
