// The Overlay Form file Management dialog: the driver's list of forms stored in the device (file
// name, form name, location) edited against the forms the device reports. Template 127 shows the
// device's forms in a second list to add from; 194 has the driver's list alone. Each list-view
// item holds its own copy of an entry; the sheet's list is rebuilt from the items at OK, and the
// forms the device reported but nobody registered leave it when the dialog closes.
#include "font_overlay_dlgs.h"

#include <string.h>
#include <vector>
#include "device_address.h"
#include "device_calls.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "font_substitution.h"
#include "hint_ui.h"
#include "message_box.h"
#include "overlay_forms.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "stop_icons.h"
#include "ui_startup.h"

namespace {

// Edits overlay forms through two owner-drawn list views whose items own heap copies of the
// entries, so what the user moves or types reaches the sheet's list only at OK. At opening the
// device's answer is merged into that list and its entries are shared out between the views.
// Selecting a driver item fills the edits; each change goes into the item's copy and its cell,
// then through validation, which locks the rest of the dialog while the item is invalid. OK reads
// the items before the dialog ends, because destruction frees them.
#define IDC_AVAILABLE 1563
#define IDC_ADD_SEL 1564
#define IDC_ADD_ALL 1565
#define IDC_REMOVE 1566
#define IDC_DRIVER 1568
#define IDC_NEW 1569
#define IDC_EDIT_GROUP 1570
#define IDC_FILE_LABEL 1571
#define IDC_FILE 1572
#define IDC_FORM_LABEL 1573
#define IDC_FORM 1574
#define IDC_LOCATION_LABEL 1617
#define IDC_LOCATION 1619
#define IDC_LOCATION_ICON 1643
#define IDC_HINT_TEXT 1016

#define HELP_TOPIC_MANAGE 4190
#define HINT_OPENING 2516
#define HINT_EDITED 2517
#define ITEM_HEIGHT 16
#define ICON_SIZE 16
#define BMP_DEVICE_FORM 188
#define BMP_DEVICE_FORM_MASK 189
#define FILE_NAME_LIMIT 40
#define FORM_NAME_LIMIT 31
#define FORM_NAME_RULE_LIMIT 30
#define COLUMN_MIN 50
#define COLUMNS 3
#define ADDRESS_BYTES 64
#define OVERLAY_REQUEST_KIND 1
#define MSG_DELETE_CAPTION 5
#define MSG_DELETE_TEXT 6
#define MSG_DELETE_FORM 310

const DWORD kHelpTable[] = {
    1562, 4300, IDC_AVAILABLE, 4300, IDC_ADD_SEL, 4310, IDC_ADD_ALL, 4320, IDC_REMOVE, 4330, 1567, 4340,
    IDC_DRIVER, 4340, IDC_NEW, 4350, IDC_EDIT_GROUP, 4260, IDC_FILE_LABEL, 4380, IDC_FILE, 4380,
    IDC_FORM_LABEL, 4360, IDC_FORM, 4360, IDC_LOCATION_LABEL, 4370, IDC_LOCATION_ICON, 4370, IDC_LOCATION, 4370,
    IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    0, 0,
};

// Stop icon beside the location; no combo tips.
SettingDialogKind s_Kind = {IDD_MANAGE_OVL_FORM, HINT_OPENING, DispStr_Dlg_ManageOvlForm, kHelpTable,
                            HELP_TOPIC_MANAGE, NULL, NULL, TRUE, FALSE, NULL};
SettingDialogKind s_Kind2 = {IDD_MANAGE_OVL_FORM2, HINT_OPENING, DispStr_Dlg_ManageOvlForm, kHelpTable,
                             HELP_TOPIC_MANAGE, NULL, NULL, TRUE, FALSE, NULL};

// Per opening (the dialog is modal): the location's stop icon was shown at opening; the edits are
// being filled from an item, not typed into.
struct Opening {
    // While TRUE, UpdateEnabling keeps the location disabled whichever item is selected. It is set
    // once per opening.
    BOOL stopShown;
    // Setting an edit's text raises EN_CHANGE at once. OnEditChange returns while this is TRUE;
    // without it, filling the edits would write back into the selected entry and run the
    // validation halfway through.
    BOOL filling;
};
Opening s_Open;

// The two records differ only in the template id. The choice is made again at each call, so
// nothing has to be remembered between messages.
SettingDialogKind *Kind(void) { return ManageOvlFormTemplateId() == IDD_MANAGE_OVL_FORM2 ? &s_Kind2 : &s_Kind; }
OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }
// NULL when the sheet has no work area, no model is loaded or the model has a non-zero
// Overlay_DlgType. The dialog then opens with empty lists, and OK just closes it.
OvlDeviceFormList *SheetList(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    return ws && g_pModelInfo && !g_pModelInfo->Overlay_DlgType ? (OvlDeviceFormList *)ws->pOvlFormList : NULL;
}
const OptionEntry *Locations(void) { return g_pModelInfo ? g_pModelInfo->OvlFormLocationList : NULL; }
HWND View(HWND dialog, int id) { return GetDlgItem(dialog, id); }
int Count(HWND view) { return view ? (int)SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) : 0; }
// Starting at -1 makes the search include item 0. The result is the first selected index, or -1
// with no selection or no view.
int Selected(HWND view) { return view ? (int)SendMessageW(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) : -1; }

// The pointer belongs to the item and dies with it (see OnNotify). An index of -1 gives NULL, so
// the result of Selected can be passed in untested.
OvlDeviceFormEntry *ItemEntry(HWND view, int index)
{
    if (!view || index < 0)
        return NULL;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return SendMessageW(view, LVM_GETITEMW, 0, (LPARAM)&item) ? (OvlDeviceFormEntry *)item.lParam : NULL;
}

void AnsiText(const char *field, int cb, LPWSTR out, int cch)
{
    char text[OVL_DEVICE_FORM_NAME_BYTES + 1] = {};
    // At most cb - 1 bytes are copied and a zero is added, so a field filled to its last byte
    // without a terminator is still read within its bounds.
    lstrcpynA(text, field, cb < (int)sizeof text ? cb : (int)sizeof text);
    out[0] = 0;
    MultiByteToWideChar(CP_ACP, 0, text, -1, out, cch);
    // When the text does not fit, the conversion fails and may leave no terminator, so the last
    // unit is closed by hand. `cch` must therefore be at least 1.
    out[cch - 1] = 0;
}

// Changes the cell only. An edit must also be stored in the item's entry, since the entries, not
// the cells, are what validation and OK read.
void SetColumnText(HWND view, int index, int column, LPCWSTR text)
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = (LPWSTR)text;
    SendMessageW(view, LVM_SETITEMTEXTW, (WPARAM)index, (LPARAM)&item);
}

void SetItemTexts(HWND view, int index, const OvlDeviceFormEntry *e)
{
    WCHAR text[OVL_DEVICE_FORM_NAME_BYTES];
    AnsiText(e->szFname, sizeof e->szFname, text, ARRAYSIZE(text));
    SetColumnText(view, index, 0, text);
    AnsiText(e->szFormName, sizeof e->szFormName, text, ARRAYSIZE(text));
    SetColumnText(view, index, 1, text);
    OvlLocationName(Locations(), e->nLocation, text, ARRAYSIZE(text));
    SetColumnText(view, index, 2, text);
}

// A copy of the entry at the end of the list view; its index, or -1 when it could not be made.
int AppendItem(HWND view, const OvlDeviceFormEntry *entry)
{
    OvlDeviceFormEntry *copy = (OvlDeviceFormEntry *)LocalAlloc(LPTR, sizeof *copy);
    // The view is missing when the template has no such list. LocalFree accepts NULL, so one
    // branch serves both failures.
    if (!view || !copy) {
        LocalFree(copy);
        return -1;
    }
    memcpy(copy, entry, sizeof *copy);
    // The source may be linked into the sheet's list. The copy must not point into that chain.
    copy->pPrev = copy->pNext = NULL;
    LVITEMW item = {};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    item.iItem = Count(view);
    item.pszText = (LPWSTR)L"";
    item.lParam = (LPARAM)copy;
    int at = (int)SendMessageW(view, LVM_INSERTITEMW, 0, (LPARAM)&item);
    // No item took the copy, so no LVN_DELETEITEM will come to free it; it has to be freed here.
    if (at < 0) {
        LocalFree(copy);
        return -1;
    }
    SetItemTexts(view, at, copy);
    return at;
}

// The list view sends LVN_ITEMCHANGED from inside this call, so for the driver list ShowEdited and
// UpdateEnabling have already run when it returns. An index of -1 addresses every item and clears
// selection and focus.
void SelectItem(HWND view, int index)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = index >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(view, LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&item);
    if (index >= 0)
        SendMessageW(view, LVM_ENSUREVISIBLE, (WPARAM)index, FALSE);
}

void ClearSelection(HWND view)
{
    if (!view)
        return;
    // With index -1 the state change applies to every item. Only the selected bit is in the mask,
    // so the focused item keeps its focus.
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    SendMessageW(view, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
}

// Every item's entry: the available list's, then the driver list's.
std::vector<const OvlDeviceFormEntry *> AllEntries(HWND dialog)
{
    // The pointers are borrowed from the items and are good only until an item is deleted, so the
    // vector is built anew for each validation and at OK. A view the template lacks counts as
    // empty.
    std::vector<const OvlDeviceFormEntry *> all;
    for (int id : {IDC_AVAILABLE, IDC_DRIVER}) {
        HWND view = View(dialog, id);
        for (int i = 0, n = Count(view); i < n; i++)
            if (const OvlDeviceFormEntry *e = ItemEntry(view, i))
                all.push_back(e);
    }
    return all;
}

// ---- columns

// Columns 0 and 1 as wide as their widest text (column 0 with the icon), at least 50 pixels; no
// column narrower than its title, so that the headers stay readable.
void FitColumns(HWND dialog)
{
    for (int id : {IDC_AVAILABLE, IDC_DRIVER}) {
        HWND view = View(dialog, id);
        if (!view)
            continue;
        HWND header = (HWND)SendMessageW(view, LVM_GETHEADER, 0, 0);
        int margin = header ? (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0) : 0;
        int widest[COLUMNS] = {0, 0, 0};
        for (int i = 0, n = Count(view); i < n; i++)
            for (int c = 0; c < COLUMNS; c++) {
                WCHAR text[OVL_DEVICE_FORM_NAME_BYTES] = {};
                ListViewCellText(view, i, c, text, ARRAYSIZE(text));
                int w = (int)SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, (LPARAM)text);
                if (w > widest[c])
                    widest[c] = w;
            }
        // Worked example with a margin of 6: column 0 with a widest text of 70 gets 70 + 16 + 6 =
        // 92 pixels. An empty column 2 with a 30-pixel title gets 12, is raised to 30 + 12 = 42
        // for the title, and then to the minimum of 50.
        const int extra[COLUMNS] = {ICON_SIZE + margin, margin, 2 * margin};
        for (int c = 0; c < COLUMNS; c++) {
            int width = widest[c] + extra[c];
            int title = (int)SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, (LPARAM)OvlFormColumns[c].szTitle) + 2 * margin;
            if (width < title)
                width = title;
            // The minimum is applied to the location column as well as to the first two.
            SendMessageW(view, LVM_SETCOLUMNWIDTH, (WPARAM)c, width < COLUMN_MIN ? COLUMN_MIN : width);
        }
    }
}

void AddColumns(HWND view)
{
    if (!view)
        return;
    HWND header = (HWND)SendMessageW(view, LVM_GETHEADER, 0, 0);
    // Without this style the titles do not act as push buttons; OnNotify handles no column click.
    if (header)
        SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~(LONG_PTR)HDS_BUTTONS);
    int margin = header ? (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0) : 0;
    for (int c = 0; c < COLUMNS; c++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = OvlFormColumns[c].szTitle;
        // A first width that fits the title. FitColumns sets the real one once there are items to
        // measure.
        column.cx = (int)SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, (LPARAM)OvlFormColumns[c].szTitle) + 2 * margin;
        SendMessageW(view, LVM_INSERTCOLUMNW, (WPARAM)c, (LPARAM)&column);
    }
}

// ---- the device's catalogue

void AskDevice(HWND dialog, OvlDeviceFormList *list, INT32 defaultLocation)
{
    // Each step needs the one before: the printer's name gives the address, and the address is
    // needed for the request. A failure at any step leaves the list as it was, and the dialog
    // shows what the driver already has.
    WCHAR printer[UI_PRINTER_NAME_CCH] = {};
    char address[ADDRESS_BYTES] = {};
    if (!list || !GetPrinterNameText(GetPrinterHandle(GetPageContext(dialog)), printer, ARRAYSIZE(printer)) ||
        !GetPrinterDeviceAddress(printer, address, (INT32)sizeof address, NULL))
        return;
    address[sizeof address - 1] = 0;
    // Zero from DevLibIsModelOK is the go-ahead here; any other value ends the query, as an empty
    // address does.
    if (!address[0] || !DevLibIsModelOK(address))
        return;
    // The answer is held here and has to be released with DevLibFreeOverlayInfo after the merge.
    DeviceOverlayInfo *answer = DevLibOverlayRequest(address, OVERLAY_REQUEST_KIND);
    if (!answer)
        return;
    OvlMergeDeviceForms(list, answer, Locations(), defaultLocation);
    DevLibFreeOverlayInfo(answer);
}

void FillLists(HWND dialog)
{
    OvlDeviceFormList *list = SheetList(dialog);
    HWND driver = View(dialog, IDC_DRIVER), available = View(dialog, IDC_AVAILABLE);
    // A registered form goes to the driver list even if the device also holds it; an unregistered
    // one is shown only if the device holds it. An entry with neither flag gets no item, so it is
    // not among those handed to the rebuild at OK.
    for (OvlDeviceFormEntry *e = list ? list->pFirst : NULL; e; e = e->pNext) {
        if (e->bRegistered)
            AppendItem(driver, e);
        else if (e->bOnDevice)
            AppendItem(available, e);
    }
    // No item is selected yet, so OnEditChange finds no entry and ignores these two writes without
    // the filling flag.
    SetDlgItemTextW(dialog, IDC_FILE, L"");
    SetDlgItemTextW(dialog, IDC_FORM, L"");
    FitColumns(dialog);
}

void FillLocations(HWND dialog, INT32 current)
{
    const OptionEntry *locations = Locations();
    SendDlgItemMessageW(dialog, IDC_LOCATION, CB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; locations; i++) {
        const LongTextOptionEntry *row =
            (const LongTextOptionEntry *)OptionListAt(locations, sizeof(LongTextOptionEntry), i);
        // The table ends at the first row with an empty keyword, or where OptionListAt returns
        // none.
        if (!row || !row->head.szKeyword[0])
            break;
        LRESULT at = SendDlgItemMessageW(dialog, IDC_LOCATION, CB_ADDSTRING, 0, (LPARAM)row->szName);
        // A sorted combo may insert the row anywhere, so the id is attached at the returned index.
        // From here on rows are found by this id and never by position.
        if (at >= 0)
            SendDlgItemMessageW(dialog, IDC_LOCATION, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row->head.nId);
    }
    LRESULT n = SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < n && found < 0; i++)
        if ((INT32)SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETITEMDATA, (WPARAM)i, 0) == current)
            found = i;
    // If no row carries the id, `found` is still -1, which clears the combo's selection.
    SendDlgItemMessageW(dialog, IDC_LOCATION, CB_SETCURSEL, (WPARAM)found, 0);
}

// ---- enabling and validation

void UpdateEnabling(HWND dialog)
{
    HWND available = View(dialog, IDC_AVAILABLE), driver = View(dialog, IDC_DRIVER);
    // NULL when nothing is selected, which disables Remove, both edits and the location in one go.
    const OvlDeviceFormEntry *edited = ItemEntry(driver, Selected(driver));
    EnableIfVisible(GetDlgItem(dialog, IDC_ADD_SEL), Selected(available) >= 0);
    EnableIfVisible(GetDlgItem(dialog, IDC_ADD_ALL), Count(available) > 0);
    EnableIfVisible(GetDlgItem(dialog, IDC_REMOVE), edited != NULL);
    EnableIfVisible(GetDlgItem(dialog, IDC_NEW), TRUE);
    // The file name and location of a form the device holds are fixed; its form name can still be
    // edited.
    BOOL fileEditable = edited && !edited->bOnDevice;
    EnableIfVisible(GetDlgItem(dialog, IDC_FILE), fileEditable);
    EnableIfVisible(GetDlgItem(dialog, IDC_FORM), edited != NULL);
    // With fewer than two locations there is nothing to choose between.
    BOOL fewLocations = SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETCOUNT, 0, 0) < 2;
    EnableIfVisible(GetDlgItem(dialog, IDC_LOCATION), !s_Open.stopShown && !fewLocations && fileEditable);
}

// The edited driver item is checked against every other item; while it is not valid only the
// edits, the location and Cancel can be used.
BOOL Validate(HWND dialog)
{
    HWND driver = View(dialog, IDC_DRIVER);
    const OvlDeviceFormEntry *edited = ItemEntry(driver, Selected(driver));
    std::vector<const OvlDeviceFormEntry *> all = AllEntries(dialog);
    BOOL valid = OvlDeviceFormValid(edited, all.data(), (UINT)all.size(), Locations());
    // All these controls first follow the verdict alike, and UpdateEnabling then narrows them for
    // a valid item. In the reverse order Add or Remove would come back enabled with nothing
    // selected. Disabling both views keeps the user from selecting away from an invalid item.
    for (int id : {IDC_ADD_SEL, IDC_ADD_ALL, IDC_REMOVE, IDC_NEW, IDOK, IDC_AVAILABLE, IDC_DRIVER})
        EnableIfVisible(GetDlgItem(dialog, id), valid);
    if (valid)
        UpdateEnabling(dialog);
    DispHintControl(dialog, GetPageContext(dialog), HINT_EDITED);
    return valid;
}

// Runs when a driver item gains the selection and when a new one is made. Without a selected item
// the edits keep their text.
void ShowEdited(HWND dialog)
{
    HWND driver = View(dialog, IDC_DRIVER);
    const OvlDeviceFormEntry *e = ItemEntry(driver, Selected(driver));
    if (!e)
        return;
    WCHAR text[OVL_DEVICE_FORM_NAME_BYTES];
    s_Open.filling = TRUE;
    AnsiText(e->szFname, sizeof e->szFname, text, ARRAYSIZE(text));
    SetDlgItemTextW(dialog, IDC_FILE, text);
    AnsiText(e->szFormName, sizeof e->szFormName, text, ARRAYSIZE(text));
    SetDlgItemTextW(dialog, IDC_FORM, text);
    s_Open.filling = FALSE;
    LRESULT n = SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < n && found < 0; i++)
        if ((INT32)SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETITEMDATA, (WPARAM)i, 0) == e->nLocation)
            found = i;
    // CB_SETCURSEL sends no notification, so this needs no filling flag. An unknown location
    // leaves `found` at -1 and clears the choice.
    if (n > 0)
        SendDlgItemMessageW(dialog, IDC_LOCATION, CB_SETCURSEL, (WPARAM)found, 0);
}

// ---- opening

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogKind *kind = Kind();
    SettingDialogBeginOpening(kind, dialog, lParam);
    memset(&s_Open, 0, sizeof s_Open);
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(GetPageContext(dialog));
    // Each opening starts from the default location. OnNew gives this value to new forms.
    if (oem && def)
        oem->dwOvlSrcType = def->dwOvlSrcType;
    SettingDialogCheck(kind, dialog, 0);
    // Read after the check above and only here, so a later change of the icon has no effect until
    // the next opening.
    s_Open.stopShown = !IsStopIconOff(IDC_LOCATION_ICON);
    // The columns must exist before FillLists, whose call of FitColumns sets their widths.
    AddColumns(View(dialog, IDC_AVAILABLE));
    AddColumns(View(dialog, IDC_DRIVER));
    SendDlgItemMessageW(dialog, IDC_FILE, EM_LIMITTEXT, FILE_NAME_LIMIT, 0);
    SendDlgItemMessageW(dialog, IDC_FORM, EM_LIMITTEXT, FORM_NAME_LIMIT, 0);
    // The device is asked before the lists are filled, so that newly reported forms appear in this
    // opening. The locations come before UpdateEnabling, which counts the combo's rows.
    AskDevice(dialog, SheetList(dialog), def ? (INT32)def->dwOvlSrcType : 0);
    FillLists(dialog);
    FillLocations(dialog, oem ? (INT32)oem->dwOvlSrcType : 0);
    UpdateEnabling(dialog);
    SettingDialogHint(kind, dialog);
}

// ---- commands

// Moves the item to the end of the other list with its registration set or cleared; the index
// there, or -1 (nothing changed) when its copy could not be made.
int MoveItem(HWND from, int index, HWND to, DWORD registered)
{
    OvlDeviceFormEntry *e = ItemEntry(from, index);
    if (!e || !to)
        return -1;
    OvlDeviceFormEntry moved;
    // The flag is changed in a local copy, so the source item stays as it was if the append fails.
    memcpy(&moved, e, sizeof moved);
    moved.bRegistered = registered;
    int at = AppendItem(to, &moved);
    if (at < 0)
        return -1;
    // Deleted only after the copy is in place, so a form is never lost between the lists. This
    // frees `e`, which must not be used afterwards.
    SendMessageW(from, LVM_DELETEITEM, (WPARAM)index, 0);
    return at;
}

// After an item left `view`: the item at the same index (or the last) is selected and focused, or
// with none left the focus goes to OK.
void SelectAfterRemoval(HWND dialog, HWND view, int index)
{
    int n = Count(view);
    if (n > 0) {
        // With three items, removing index 2 leaves two and selects index 1; removing index 0
        // selects the item that moved up to 0.
        SelectItem(view, index < n ? index : n - 1);
        SetFocus(view);
    } else {
        SetFocus(GetDlgItem(dialog, IDOK));
    }
}

void OnAdd(HWND dialog, BOOL all)
{
    HWND available = View(dialog, IDC_AVAILABLE), driver = View(dialog, IDC_DRIVER);
    ClearSelection(driver);
    int sel = Selected(available);
    if (!all && sel < 0)
        return;
    int at = -1;
    if (all) {
        // Item 0 is taken each time because the rest move up. A failed move leaves the count
        // unchanged, so the loop must also stop on -1 or it would not end.
        while (Count(available) > 0 && (at = MoveItem(available, 0, driver, 1)) >= 0) {
        }
    } else {
        at = MoveItem(available, sel, driver, 1);
    }
    // After Add All this is the last form moved, or -1 if a move failed, in which case no driver
    // item is selected.
    if (at >= 0)
        SelectItem(driver, at);
    SelectAfterRemoval(dialog, available, all ? 0 : sel);
    FitColumns(dialog);
    UpdateEnabling(dialog);
}

void OnRemove(HWND dialog)
{
    HWND available = View(dialog, IDC_AVAILABLE), driver = View(dialog, IDC_DRIVER);
    ClearSelection(available);
    int sel = Selected(driver);
    OvlDeviceFormEntry *e = ItemEntry(driver, sel);
    if (!e)
        return;
    WCHAR file[FILE_NAME_LIMIT + 1] = {}, form[FORM_NAME_RULE_LIMIT + 1] = {};
    GetDlgItemTextW(dialog, IDC_FILE, file, ARRAYSIZE(file));
    GetDlgItemTextW(dialog, IDC_FORM, form, ARRAYSIZE(form));
    if (ShowMessageStrBoxStr(dialog, MSG_DELETE_CAPTION, MSG_DELETE_TEXT, MSG_DELETE_FORM, MB_ICONQUESTION | MB_YESNO,
                             file, form) != IDYES)
        return;
    // A form the device holds returns to the available list. A form only the driver knows is
    // deleted, and so is any form in the template without an available list.
    if (e->bOnDevice && available) {
        int at = MoveItem(driver, sel, available, 0);
        if (at < 0)
            return;
        SelectItem(available, at);
    } else {
        SendMessageW(driver, LVM_DELETEITEM, (WPARAM)sel, 0);
    }
    // With no driver item left, nothing would refill the edits and they would go on showing the
    // removed form. They are emptied before the next selection, because emptying them later would
    // blank the text of the item just selected.
    s_Open.filling = TRUE;
    SetDlgItemTextW(dialog, IDC_FILE, L"");
    SetDlgItemTextW(dialog, IDC_FORM, L"");
    s_Open.filling = FALSE;
    SelectAfterRemoval(dialog, driver, sel);
    FitColumns(dialog);
    UpdateEnabling(dialog);
}

void OnNew(HWND dialog)
{
    HWND available = View(dialog, IDC_AVAILABLE), driver = View(dialog, IDC_DRIVER);
    OEMDEV *oem = Oem(dialog);
    ClearSelection(available);
    // The entry is zeroed, so bOnDevice is 0 and the file name can be edited.
    OvlDeviceFormEntry entry = {};
    entry.bRegistered = 1;
    entry.nLocation = oem ? (INT32)oem->dwOvlSrcType : 0;
    int at = AppendItem(driver, &entry);
    if (at < 0)
        return;
    // The old selection is dropped only once the new item exists; a failed append leaves it alone.
    ClearSelection(driver);
    SelectItem(driver, at);
    ShowEdited(dialog);
    // Checked at once, so the new item falls under the same lock as an edited one before anything
    // else can be used.
    Validate(dialog);
    SetFocus(GetDlgItem(dialog, IDC_FILE));
}

void OnEditChange(HWND dialog, int id)
{
    HWND driver = View(dialog, IDC_DRIVER);
    int sel = Selected(driver);
    OvlDeviceFormEntry *e = ItemEntry(driver, sel);
    if (s_Open.filling || !e)
        return;
    // 71 units, more than either edit accepts (40 and 31 characters).
    WCHAR text[FORM_NAME_LIMIT + FILE_NAME_LIMIT] = {};
    GetDlgItemTextW(dialog, id, text, ARRAYSIZE(text));
    if (id == IDC_FILE)
        AnsiCut(text, e->szFname, sizeof e->szFname);
    else
        AnsiCut(text, e->szFormName, sizeof e->szFormName);
    SetColumnText(driver, sel, id == IDC_FILE ? 0 : 1, text);
    FitColumns(dialog);
    // Comes last because the check reads the entries, which must already hold the new text.
    Validate(dialog);
}

void OnLocationPick(HWND dialog)
{
    HWND driver = View(dialog, IDC_DRIVER);
    int sel = Selected(driver);
    OvlDeviceFormEntry *e = ItemEntry(driver, sel);
    if (!e)
        return;
    LRESULT item = SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETCURSEL, 0, 0);
    // Without a selected row the location becomes 0.
    e->nLocation = item >= 0 ? (INT32)SendDlgItemMessageW(dialog, IDC_LOCATION, CB_GETITEMDATA, (WPARAM)item, 0) : 0;
    WCHAR place[OVL_LOCATION_UNITS];
    OvlLocationName(Locations(), e->nLocation, place, ARRAYSIZE(place));
    SetColumnText(driver, sel, 2, place);
    Validate(dialog);
}

void OnOk(HWND dialog)
{
    OvlDeviceFormList *list = SheetList(dialog);
    SheetWorkArea *ws = Work(dialog);
    if (list) {
        // The entries are made anew: the current form is found again by name and location.
        char name[OVL_DEVICE_NAME_BYTES] = {};
        INT32 location = 0;
        const OvlDeviceFormEntry *current = ws ? (const OvlDeviceFormEntry *)ws->pOvlCurrentForm : NULL;
        if (current) {
            // Name and location are copied out before the rebuild. Afterwards `current` may only
            // be tested for NULL, as its entry has been replaced.
            memcpy(name, current->szFname, sizeof name);
            location = current->nLocation;
        }
        std::vector<const OvlDeviceFormEntry *> all = AllEntries(dialog);
        OvlRebuildDeviceForms(list, all.data(), (UINT)all.size());
        if (ws) {
            OvlDeviceFormEntry *found = current ? OvlFindDeviceForm(list, name, location) : NULL;
            // If the current form was removed or is no longer registered, the first registered
            // form takes its place.
            ws->pOvlCurrentForm = found && found->bRegistered ? found : OvlRegisteredFormAt(list, 0);
        }
    }
    EndDialog(dialog, IDOK);
}

BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    // Cancel stores nothing: the edited copies are freed with their items. There is no Default
    // button.
    static const SettingDialogButtons kButtons = {OnOk, SettingDialogDismiss, NULL};
    if (SettingDialogFrameButton(Kind(), dialog, wParam, &kButtons))
        return TRUE;
    // The whole wParam is compared. A button click has notification code 0, so its value equals
    // the bare id, while the edits and the combo match only with the code named.
    switch (wParam) {
    case IDC_ADD_SEL:
    case IDC_ADD_ALL:
        OnAdd(dialog, wParam == IDC_ADD_ALL);
        return TRUE;
    case IDC_REMOVE:
        OnRemove(dialog);
        return TRUE;
    case IDC_NEW:
        OnNew(dialog);
        return TRUE;
    case MAKEWPARAM(IDC_FILE, EN_CHANGE):
    case MAKEWPARAM(IDC_FORM, EN_CHANGE):
        OnEditChange(dialog, LOWORD(wParam));
        return TRUE;
    // An edit sends EN_UPDATE before EN_CHANGE, so this rule runs before OnEditChange stores the
    // text.
    case MAKEWPARAM(IDC_FILE, EN_UPDATE):
        ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_FILE, FILE_NAME_LIMIT);
        return TRUE;
    case MAKEWPARAM(IDC_FORM, EN_UPDATE):
        ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_FORM, FORM_NAME_RULE_LIMIT);
        return TRUE;
    case MAKEWPARAM(IDC_LOCATION, CBN_SELENDOK):
        OnLocationPick(dialog);
        return TRUE;
    }
    return FALSE;
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (header->idFrom != IDC_AVAILABLE && header->idFrom != IDC_DRIVER)
        return 0;
    if (header->code == LVN_DELETEITEM) {
        // The one place where an item's copy is freed once it is in a list, whether the item was
        // moved, removed or cleared at closing. Code that deletes an item must not free the entry
        // too.
        LocalFree((HLOCAL)((const NMLISTVIEW *)header)->lParam);
        return 0;
    }
    if (header->code == LVN_ITEMCHANGED) {
        const NMLISTVIEW *change = (const NMLISTVIEW *)header;
        // Only a change of the selected bit counts. Going from 0 to selected (2) gives 0 ^ 2 = 2
        // and acts; gaining just the focus (1) gives 1, which the mask drops.
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
            if (header->idFrom == IDC_DRIVER && (change->uNewState & LVIS_SELECTED))
                ShowEdited(dialog);
            UpdateEnabling(dialog);
        }
    }
    // Zero is also the answer to LVN_DELETEALLITEMS, and it makes the list view go on to send
    // LVN_DELETEITEM for each item, which frees the copies.
    return 0;
}

// ---- drawing

void DrawFormItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    HWND view = item->hwndItem;
    const OvlDeviceFormEntry *e = (const OvlDeviceFormEntry *)item->itemData;
    BOOL enabled = IsWindowEnabled(view), selected = (item->itemState & ODS_SELECTED) != 0;
    int back = selected ? (enabled ? COLOR_HIGHLIGHT : COLOR_INACTIVECAPTION) : (enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    HDC dc = item->hDC;
    FillRect(dc, &item->rcItem, GetSysColorBrush(back));
    int height = item->rcItem.bottom - item->rcItem.top;
    // Each item in the available list gets the icon; in the driver list only forms the device also
    // holds do.
    if (e && (item->CtlID == IDC_AVAILABLE || e->bOnDevice)) {
        HBITMAP image = LoadImageBitmap(BMP_DEVICE_FORM), mask = LoadImageBitmap(BMP_DEVICE_FORM_MASK);
        HDC mem = CreateCompatibleDC(dc);
        if (mem && image && mask) {
            int y = item->rcItem.top + (height - ICON_SIZE) / 2;
            // The mask is ANDed first to clear the icon's shape in the background, then the image
            // is XORed into the hole. The order matters for a transparent edge.
            HGDIOBJ old = SelectObject(mem, mask);
            BitBlt(dc, item->rcItem.left, y, ICON_SIZE, ICON_SIZE, mem, 0, 0, SRCAND);
            SelectObject(mem, image);
            BitBlt(dc, item->rcItem.left, y, ICON_SIZE, ICON_SIZE, mem, 0, 0, SRCINVERT);
            // The old bitmap goes back before the clean-up, since a bitmap still selected into a
            // device context cannot be deleted.
            SelectObject(mem, old);
        }
        if (mem)
            DeleteDC(mem);
        DeleteObject(image);
        DeleteObject(mask);
    }
    RECT base = {0, 0, 4, 8};
    MapDialogRect(dialog, &base);
    // Four horizontal dialog units make one average character width, so a quarter is one unit: 8
    // pixels give a gap of 2.
    int quarter = base.right / 4, left = item->rcItem.left;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT
                                                      : selected ? COLOR_HIGHLIGHTTEXT
                                                                 : COLOR_WINDOWTEXT));
    for (int c = 0; c < COLUMNS; c++) {
        int width = (int)SendMessageW(view, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0);
        // Column 0 leaves room for the icon even when none is drawn, so the file names line up.
        RECT cell = {left + (c == 0 ? ICON_SIZE : quarter), item->rcItem.top, left + width, item->rcItem.bottom};
        WCHAR text[OVL_DEVICE_FORM_NAME_BYTES] = {};
        ListViewCellText(view, (int)item->itemID, c, text, ARRAYSIZE(text));
        DrawTextW(dc, text, -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        left += width;
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

void OnDestroy(HWND dialog)
{
    // At WM_DESTROY the child windows still exist, so the delete notifications reach OnNotify and
    // the copies are freed. This runs after OK and Cancel alike.
    for (int id : {IDC_AVAILABLE, IDC_DRIVER})
        if (HWND view = View(dialog, id))
            SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
    OvlPruneUnregisteredForms(SheetList(dialog));
}

}  // namespace

INT_PTR CALLBACK Dlg_ManageOvlFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    SettingDialogKind *kind = Kind();
    if (SettingDialogPreDispatch(kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_NOTIFY:
        return OnNotify(dialog, (const NMHDR *)lParam);
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Owner-drawn controls ask for their height while they are being created, before
        // WM_INITDIALOG, so this must not depend on anything set up there.
        if (measure->CtlType != ODT_LISTVIEW && measure->CtlID != IDC_LOCATION)
            return 0;
        measure->itemHeight = ITEM_HEIGHT;
        return 1;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item->CtlType == ODT_LISTVIEW) {
            DrawFormItem(dialog, item);
            return 1;
        }
        break;
    }
    case WM_DESTROY:
        OnDestroy(dialog);
        break;
    }
    return SettingDialogCommonMessage(kind, dialog, message, wParam, lParam);
}
