// The Color Profile Management dialogs on the setting dialog frame: the profiles the device holds
// (available list) beside the driver's own list, per tab, edited as rows of three texts (file
// name, profile name, location). The rows live in the list views while the dialog is open; the
// working lists take them back before a tab change and at OK. The device's answer and the
// location list are window-free (profile_device.h).
#include "manage_profile_dlg.h"

#include <string.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "message_box.h"
#include "model_defaults.h"
#include "model_info.h"
#include "profile_device.h"
#include "profile_store.h"
#include "setting_dialog.h"
#include "ui_startup.h"

namespace {

// Edits the colour profile lists of a sheet on private copies. Init hangs a ProfileDialog on the
// window, copies the sheet's lists into it and, in the full variant, asks the device for its
// profiles. FillLists shows the list of the front tab, the commands and edits then change only the
// list view rows, and StoreDriverList reads those rows back. Changes of selection or text end in
// ApplyEnableRules, which holds the user on a row that fails the check. Confirm copies the lists
// into the sheet and the store; Cancel just drops them, and Destroy frees the state.
#define IDC_TAB 1531
#define IDC_AVAILABLE_LABEL 1532
#define IDC_AVAILABLE 1533
#define IDC_ADD 1534
#define IDC_ADD_ALL 1535
#define IDC_REMOVE 1536
#define IDC_DRIVER_LABEL 1537
#define IDC_DRIVER 1538
#define IDC_NEW 1540
#define IDC_EDIT_GROUP 1541
#define IDC_FILE_LABEL 1542
#define IDC_FILE 1543
#define IDC_NAME_LABEL 1544
#define IDC_NAME 1545
#define IDC_LOCATION_LABEL 1621
#define IDC_LOCATION 1624
#define IDC_LOCATION_ICON 1640
#define IDC_HINT_TEXT 1016

#define HELP_TOPIC_MANAGE_PROFILE 6900
#define HINT_AT_OPENING 2287
#define HINT_EDITING 2286
#define ROW_HEIGHT 16
#define MARK_SIZE 16
#define MIN_COLUMN_WIDTH 50
#define COLUMNS 3
// Buffer size for a location's name. A row keeps its location only as this text, which is looked
// up again to get the id, so the name must fit whole.
#define LOCATION_UNITS 49
#define COLOR_TYPE_WITHOUT_DESTINATION 5
#define BMP_DEVICE_MARK 188
#define BMP_DEVICE_MARK_MASK 189

// The rows of the title table: tab labels, then column headings.
#define TITLE_FIRST_COLUMN 3

// MessageStr slots.
#define MSG_REMOVE_CAPTION 5
// The question Remove asks; it is filled with the file name and profile name of the row.
#define MSG_REMOVE_TEXT 6
#define MSG_REMOVE_PROFILE 325
#define MSG_NOT_STORED_CAPTION 0
#define MSG_NOT_STORED 249

// Item data of a driver row: the device holds the same profile.
#define ROW_ON_DEVICE 1
// Also what RowData returns for a row it cannot read.
#define ROW_OWN 0

const DWORD kHelpTable[] = {
    IDC_AVAILABLE_LABEL, 6910, IDC_AVAILABLE, 6910, IDC_ADD, 6920, IDC_ADD_ALL, 6925, IDC_REMOVE, 6930,
    IDC_DRIVER_LABEL, 6915, IDC_DRIVER, 6915, IDC_NEW, 6935, IDC_FILE_LABEL, 6945, IDC_FILE, 6945,
    IDC_NAME_LABEL, 6950, IDC_NAME, 6950, IDC_LOCATION_LABEL, 6955, IDC_LOCATION_ICON, 6955, IDC_LOCATION, 6955,
    IDC_EDIT_GROUP, HELP_TOPIC_NONE, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, IDC_HINT_TEXT, HELP_TOPIC_NONE,
    IDC_TAB, HELP_TOPIC_NONE, 0, 0,
};
// The entries of kHelpTable without the available list, Add and Add All; a topic changed in one
// table must be changed in the other.
const DWORD kLiteHelpTable[] = {
    IDC_REMOVE, 6930, IDC_DRIVER_LABEL, 6915, IDC_DRIVER, 6915, IDC_NEW, 6935, IDC_FILE_LABEL, 6945,
    IDC_FILE, 6945, IDC_NAME_LABEL, 6950, IDC_NAME, 6950, IDC_LOCATION_LABEL, 6955, IDC_LOCATION_ICON, 6955,
    IDC_LOCATION, 6955, IDC_EDIT_GROUP, HELP_TOPIC_NONE, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE,
    IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_TAB, HELP_TOPIC_NONE, 0, 0,
};
// What a user who may not change document settings cannot use.
const INT32 kReadOnlyIds[] = {IDC_ADD, IDC_ADD_ALL, IDC_REMOVE, IDC_NEW, IDC_FILE, IDC_NAME, IDC_LOCATION, 0};

// Stop/info icon 1640 and combo tips; no clipping report.
SettingDialogKind s_Kind = {IDD_MANAGE_PROFILE, HINT_AT_OPENING, DispStr_Dlg_ManageProfile, kHelpTable,
                            HELP_TOPIC_MANAGE_PROFILE, kReadOnlyIds, NULL, TRUE, TRUE, NULL};
SettingDialogKind s_LiteKind = {IDD_MANAGE_PROFILE_LITE, HINT_AT_OPENING, DispStr_Dlg_ManageProfile, kLiteHelpTable,
                                HELP_TOPIC_MANAGE_PROFILE, kReadOnlyIds, NULL, TRUE, TRUE, NULL};

// The two dialogs: the full one asks the device and keeps an available list; the other edits the
// RGB source and simulation lists only.
struct Variant {
    SettingDialogKind *kind;
    BOOL withDevice;
    // How many kinds, counted from the first, the dialog loads, publishes and saves.
    int lists;
};
const Variant kFull = {&s_Kind, TRUE, PROFILE_KINDS};
// PROFILE_DESTINATION serves as a count here: the kinds number the lists in order with the
// destination last, so its index equals the number of lists before it.
const Variant kLite = {&s_LiteKind, FALSE, PROFILE_DESTINATION};

// One opening's state, kept as a property of the dialog window.
struct ProfileDialog {
    const Variant *variant;
    PrnResidentProfile *work[PROFILE_KINDS];   // PROFILE_LIST_BYTES blocks
    // Rows in use in each block. It lags behind the list view for the front tab until
    // StoreDriverList runs.
    DWORD workCount[PROFILE_KINDS];
    // Stays zeroed, that is empty, in the variant that does not ask the device.
    ProfileDeviceLists device;
    int front;                  // the list of the tab in front
    BOOL iconOffAtOpening;      // icon 1640 was off when the dialog opened
    // Entries in the location combo; with fewer than two there is nothing to choose and the combo
    // stays off.
    DWORD locations;
    BOOL invalid;               // the selected driver row fails the edit check
    BOOL writing;               // the dialog itself sets the edits' texts
};

const WCHAR kStateProperty[] = L"TQProfileDialog";

// NULL before Init has run and again once Destroy has removed the property, so callers must check
// it.
ProfileDialog *State(HWND dialog) { return (ProfileDialog *)GetPropW(dialog, kStateProperty); }

// The sheet's list of a kind.
ProfileList *SheetList(SheetWorkArea *work, int kind)
{
    // Without a work area there is no list; Init then starts with empty lists and Confirm skips
    // the kind.
    if (!work)
        return NULL;
    return kind == PROFILE_RGB_SOURCE ? &work->rgbSourceProfList
           : kind == PROFILE_SIMULATION ? &work->simulationProfList
                                        : &work->destinationProfList;
}

typedef LONG (*ProfileWriter)(HANDLE, const PrnResidentProfile *, INT);
// Indexed by kind, so the order must agree with SheetList and with the tabs.
const ProfileWriter kWriters[PROFILE_KINDS] = {WriteRgbSourceProfiles, WriteSimulationProfiles,
                                               WriteDestinationProfiles};

// ---- list rows

struct RowTexts {
    WCHAR file[PROFILE_NAME_CHARS + 1];
    WCHAR name[PROFILE_NAME_CHARS + 1];
    WCHAR location[LOCATION_UNITS];
};

HWND List(HWND dialog, int id) { return GetDlgItem(dialog, id); }
// A missing list counts as empty, and below as having no selection, which lets the same code run
// in the dialog that has no available list.
int RowCount(HWND list) { return list ? (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0; }
int Selected(HWND list) { return list ? (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) : -1; }

void SetCell(HWND list, int row, int column, LPCWSTR text)
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = (LPWSTR)text;
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

void GetRow(HWND list, int row, RowTexts *t)
{
    ListViewCellText(list, row, 0, t->file, ARRAYSIZE(t->file));
    ListViewCellText(list, row, 1, t->name, ARRAYSIZE(t->name));
    ListViewCellText(list, row, 2, t->location, ARRAYSIZE(t->location));
}

// Reads the mark set by AppendRow: whether the device holds the row's profile.
LPARAM RowData(HWND list, int row)
{
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&item) ? item.lParam : 0;
}

// Adds the row after the last one and returns the index the list gives it, negative on failure.
// Insertion takes only the text of column 0, so the other two cells are set afterwards at that
// index.
int AppendRow(HWND list, const RowTexts *t, LPARAM data)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = RowCount(list);
    item.pszText = (LPWSTR)t->file;
    item.lParam = data;
    int at = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    if (at >= 0) {
        SetCell(list, at, 1, t->name);
        SetCell(list, at, 2, t->location);
    }
    return at;
}

void RowOf(const PrnResidentProfile *row, RowTexts *t)
{
    // The names are copied by field size, not as strings, so the last unit is set to zero below in
    // case a field arrives without its terminator.
    memset(t, 0, sizeof *t);
    memcpy(t->file, row->szDownloadName, sizeof row->szDownloadName);
    memcpy(t->name, row->szProfileName, sizeof row->szProfileName);
    t->file[PROFILE_NAME_CHARS] = t->name[PROFILE_NAME_CHARS] = 0;
    GetProfileLocationName((INT32)row->dwSrcType, t->location, LOCATION_UNITS);
}

// The list reports the change while the message is being sent, so for the driver list
// DriverRowSelected has already filled the edits when this returns.
void SelectRow(HWND list, int row)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
    SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)row, FALSE);
}

void Deselect(HWND list)
{
    if (!list)
        return;
    // The state stays 0 under a mask of LVIS_SELECTED, which clears the selection, and index -1
    // applies it to all rows. The focus mark is left alone.
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);
}

int HeaderMargin(HWND list)
{
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    return header ? (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0) : 0;
}

int TextWidth(HWND list, LPCWSTR text) { return (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)text); }

// A column heading's text.
void HeadingText(int column, WCHAR title[DISP_TEXT_UNITS + 1])
{
    // The table's text is copied by size, so the cleared buffer supplies the terminator. Column 0
    // reads entry 3 of the table and column 2 reads entry 5.
    memset(title, 0, (DISP_TEXT_UNITS + 1) * sizeof(WCHAR));
    memcpy(title, ProfileColumns[TITLE_FIRST_COLUMN + column].szTitle, sizeof ProfileColumns[0].szTitle);
}

// The narrowest a column may be: 50 pixels, and room for its heading (so the heading stays legible).
int ColumnFloor(HWND list, int column)
{
    WCHAR title[DISP_TEXT_UNITS + 1];
    HeadingText(column, title);
    // With a margin of 6, a heading 60 pixels wide needs 60 + 2 * 6 = 72; one of 30 needs only 42
    // and is raised to 50.
    int width = TextWidth(list, title) + 2 * HeaderMargin(list);
    return width > MIN_COLUMN_WIDTH ? width : MIN_COLUMN_WIDTH;
}

// Columns 0 and 1 as wide as their widest text (column 0 with room for the device mark).
void ResizeColumns(HWND list)
{
    if (!list)
        return;
    // Widths are taken from the rows now in the list, so this has to run again after rows are
    // added or replaced.
    int margin = HeaderMargin(list), widest[2] = {0, 0};
    for (int row = 0, n = RowCount(list); row < n; row++) {
        RowTexts t;
        GetRow(list, row, &t);
        int w0 = TextWidth(list, t.file), w1 = TextWidth(list, t.name);
        widest[0] = w0 > widest[0] ? w0 : widest[0];
        widest[1] = w1 > widest[1] ? w1 : widest[1];
    }
    // With a widest file name of 120, a widest profile name of 80 and a margin of 6, the columns
    // get 120 + 16 + 6 = 142 and 80 + 6 = 86 pixels, unless the floor is higher.
    int width[2] = {widest[0] + MARK_SIZE + margin, widest[1] + margin};
    for (int c = 0; c < 2; c++) {
        int floor = ColumnFloor(list, c);
        SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)c, width[c] < floor ? floor : width[c]);
    }
}

// Three columns under a header without buttons; the location column also as wide as the widest
// location name, since it is never resized.
void SetupColumns(HWND list)
{
    if (!list)
        return;
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    if (header)
        SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~(LONG_PTR)HDS_BUTTONS);
    int margin = HeaderMargin(list);
    for (int c = 0; c < COLUMNS; c++) {
        WCHAR title[DISP_TEXT_UNITS + 1];
        HeadingText(c, title);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title;
        column.cx = TextWidth(list, title) + 2 * margin;
        // The column test sits in the loop condition, so the loop runs for the location column
        // only; the other two start at heading width and are widened by ResizeColumns.
        for (DWORD i = 0; c == COLUMNS - 1 && i < ProfileLocationCount(); i++) {
            WCHAR name[LOCATION_UNITS];
            GetProfileLocationName(ProfileLocationIdAt(i), name, LOCATION_UNITS);
            int width = TextWidth(list, name) + 2 * margin;
            column.cx = width > column.cx ? width : column.cx;
        }
        column.iSubItem = c;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)c, (LPARAM)&column);
    }
}

// ---- the lists of the tab in front

void SetEditText(HWND dialog, ProfileDialog *st, int id, LPCWSTR text)
{
    // Setting the text sends EN_UPDATE and EN_CHANGE before the call returns. The flag makes the
    // handlers ignore them; otherwise filling the edits would count as typing and be written back
    // into the selected row.
    st->writing = TRUE;
    SetDlgItemTextW(dialog, id, text);
    st->writing = FALSE;
}

// Rebuilds both list views from the working list and the device's list of the front tab. Rows not
// yet taken back by StoreDriverList are lost here, so that call must come first.
void FillLists(HWND dialog, ProfileDialog *st)
{
    HWND available = List(dialog, IDC_AVAILABLE), driver = List(dialog, IDC_DRIVER);
    int k = st->front;
    for (HWND list : {available, driver})
        if (list) {
            // Painting is off while the rows are replaced and is turned on again at the end,
            // followed by a full repaint.
            SendMessageW(list, WM_SETREDRAW, FALSE, 0);
            SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        }
    RowTexts t;
    // A device profile that the working list already holds is not offered again. If the device has
    // A and B and the working list has B and C, A is available, B is a marked driver row and C an
    // own row.
    for (DWORD i = 0; available && i < st->device.cRows[k]; i++)
        if (!ProfileRowsHold(st->work[k], st->workCount[k], &st->device.pRows[k][i])) {
            RowOf(&st->device.pRows[k][i], &t);
            AppendRow(available, &t, ROW_ON_DEVICE);
        }
    for (DWORD i = 0; i < st->workCount[k]; i++) {
        RowOf(&st->work[k][i], &t);
        // The mark is worked out afresh at each fill and is not stored with the profile.
        BOOL onDevice = ProfileRowsHold(st->device.pRows[k], st->device.cRows[k], &st->work[k][i]);
        AppendRow(driver, &t, onDevice ? ROW_ON_DEVICE : ROW_OWN);
    }
    // No row is selected after a refill, so the edits must not keep the texts of the previous tab.
    SetEditText(dialog, st, IDC_FILE, L"");
    SetEditText(dialog, st, IDC_NAME, L"");
    for (HWND list : {available, driver})
        if (list) {
            ResizeColumns(list);
            SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(list, NULL, TRUE);
        }
}

// The working lists' row counts where the opening hint reads them (none while the dialog is
// closed).
void PublishCounts(HWND dialog, const ProfileDialog *st)
{
    SheetWorkArea *work = GetSheetWorkArea(GetPageContext(dialog));
    if (!work)
        return;
    INT32 *counts[PROFILE_KINDS] = {&work->nRgbSourceDriverProfiles, &work->nSimulationDriverProfiles,
                                    &work->nDestinationDriverProfiles};
    // Kinds the variant does not edit are published as 0, as are all kinds when st is NULL at
    // closing.
    for (int k = 0; k < PROFILE_KINDS; k++)
        *counts[k] = st && k < st->variant->lists ? (INT32)st->workCount[k] : 0;
}

// The driver list's rows back into the working list of the tab in front.
void StoreDriverList(HWND dialog, ProfileDialog *st)
{
    HWND driver = List(dialog, IDC_DRIVER);
    PrnResidentProfile *rows = st->work[st->front];
    int n = RowCount(driver);
    if (!rows)
        return;
    // The block has room for PROFILE_LIST_SLOTS rows; rows beyond that are not taken.
    if (n > PROFILE_LIST_SLOTS)
        n = PROFILE_LIST_SLOTS;
    for (int i = 0; i < n; i++) {
        RowTexts t;
        GetRow(driver, i, &t);
        // Cleared first so that no tail of a longer earlier name stays behind the new one; the
        // block is later copied whole into the sheet.
        memset(rows[i].szDownloadName, 0, sizeof rows[i].szDownloadName);
        memset(rows[i].szProfileName, 0, sizeof rows[i].szProfileName);
        lstrcpynW(rows[i].szDownloadName, t.file, PROFILE_NAME_CHARS + 1);
        lstrcpynW(rows[i].szProfileName, t.name, PROFILE_NAME_CHARS + 1);
        INT32 id;
        // The list view holds the location's name, the stored row its id.
        if (FindProfileLocationByName(t.location, FALSE, &id))
            rows[i].dwSrcType = (DWORD)id;
    }
    // The counts are published at once, so the sheet's numbers follow the working list at each tab
    // change and at OK.
    st->workCount[st->front] = (DWORD)n;
    PublishCounts(dialog, st);
}

// ---- enable states

void Enable(HWND dialog, int id, BOOL enable) { EnableIfVisible(GetDlgItem(dialog, id), enable); }

// Works out each control's state from the lists, the selection and the result of the last edit
// check. It changes no data, so it can be called after any step.
void ApplyEnableRules(HWND dialog, ProfileDialog *st)
{
    HWND available = List(dialog, IDC_AVAILABLE), driver = List(dialog, IDC_DRIVER);
    int drivers = RowCount(driver), availables = RowCount(available), sel = Selected(driver);
    // While the edited row is invalid, ok turns off all that could leave it: adding, removing, the
    // tabs, both lists and OK. Cancel is not touched and stays a way out.
    BOOL room = drivers < PROFILE_LIST_MAX_ROWS, ok = !st->invalid;
    // Only an own row may change its file name and location; for a profile the device holds, just
    // the profile name can be edited.
    BOOL own = sel >= 0 && RowData(driver, sel) == ROW_OWN;
    Enable(dialog, IDC_ADD, ok && Selected(available) >= 0 && room);
    Enable(dialog, IDC_NEW, ok && room);
    // All or nothing: with 3 available rows and 2 driver rows the button is on only if the limit
    // is at least 5.
    Enable(dialog, IDC_ADD_ALL, ok && availables > 0 && availables + drivers <= PROFILE_LIST_MAX_ROWS);
    Enable(dialog, IDC_REMOVE, ok && sel >= 0);
    Enable(dialog, IDC_FILE_LABEL, own);
    Enable(dialog, IDC_FILE, own);
    // The combo also needs a real choice, and the stop icon beside it must have been off at
    // opening; later changes of the icon do not count.
    BOOL location = st->iconOffAtOpening && st->locations >= 2 && own;
    Enable(dialog, IDC_LOCATION_LABEL, location);
    Enable(dialog, IDC_LOCATION, location);
    Enable(dialog, IDC_NAME_LABEL, sel >= 0);
    Enable(dialog, IDC_NAME, sel >= 0);
    for (int id : {IDOK, IDC_AVAILABLE, IDC_DRIVER, IDC_TAB})
        Enable(dialog, id, ok);
    // Has to come last, because the calls above would turn controls back on that a read-only user
    // must not have.
    SettingDialogApplyReadOnly(st->variant->kind, dialog);
}

// Whether the selected driver row may stay as it is: it has a file name, and no other row of
// either list has the same file name in the same location.
BOOL ValidateProfileEdit(HWND dialog)
{
    HWND driver = List(dialog, IDC_DRIVER), available = List(dialog, IDC_AVAILABLE);
    // Without a selected driver row there is nothing being edited, so the check passes.
    int sel = Selected(driver);
    if (sel < 0)
        return TRUE;
    // The file name's presence is taken from the edit, but the comparison below reads the list
    // cells, so a caller must write the typed text into the row before checking.
    if (GetWindowTextLengthW(GetDlgItem(dialog, IDC_FILE)) == 0)
        return FALSE;
    RowTexts row;
    GetRow(driver, sel, &row);
    for (HWND list : {driver, available})
        for (int i = 0, n = RowCount(list); i < n; i++) {
            if (list == driver && i == sel)
                continue;
            RowTexts other;
            GetRow(list, i, &other);
            // Case is ignored: "a.icc" and "A.ICC" clash in the same location but may stand side
            // by side in two different ones.
            if (!lstrcmpiW(other.file, row.file) && !lstrcmpiW(other.location, row.location))
                return FALSE;
        }
    return TRUE;
}

// The check result is stored before the enable rules run, since they read it.
void EditCheck(HWND dialog, ProfileDialog *st)
{
    st->invalid = !ValidateProfileEdit(dialog);
    ApplyEnableRules(dialog, st);
    DispHintControl(dialog, GetPageContext(dialog), HINT_EDITING);
}

// ---- location combo

void SelectLocationId(HWND dialog, INT32 id)
{
    HWND combo = GetDlgItem(dialog, IDC_LOCATION);
    int n = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0), found = -1;
    for (int i = 0; i < n && found < 0; i++)
        if ((INT32)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)i, 0) == id)
            found = i;
    // When no entry has the id, found is still -1, which leaves the combo with nothing selected.
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)found, 0);
}

void FillLocations(HWND dialog, ProfileDialog *st)
{
    HWND combo = GetDlgItem(dialog, IDC_LOCATION);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Index -1 sets the height of the combo's selection field; the list entries get theirs one by
    // one below.
    SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, ROW_HEIGHT);
    st->locations = ProfileLocationCount();
    for (DWORD i = 0; i < st->locations; i++) {
        INT32 id = ProfileLocationIdAt(i);
        WCHAR name[LOCATION_UNITS];
        GetProfileLocationName(id, name, LOCATION_UNITS);
        // The id goes to the index the combo returns, so it stays with its name wherever the combo
        // puts the entry.
        int at = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)id);
        SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)at, ROW_HEIGHT);
    }
}

OEMDEV *Oem(HWND dialog) { return GetOEMDevPtr(GetPageContext(dialog)); }

// ---- opening and closing

BOOL Init(HWND dialog, const Variant *variant, LPARAM context)
{
    // The zeroed block matters: lists that are never allocated stay NULL, counts start at 0, and
    // Destroy can free the state at any stage.
    ProfileDialog *st = (ProfileDialog *)LocalAlloc(LPTR, sizeof(ProfileDialog));
    if (!st || !SetPropW(dialog, kStateProperty, st)) {
        LocalFree(st);
        EndDialog(dialog, IDCANCEL);   // nothing to edit in
        return FALSE;
    }
    st->variant = variant;
    SettingDialogKind *kind = variant->kind;
    SettingDialogBeginOpening(kind, dialog, context);
    PageContext *ctx = GetPageContext(dialog);
    OEMDEV *oem = Oem(dialog);
    if (oem) {
        // Where New puts a row: the model's default, or its first location when the default
        // names none (a row must be somewhere).
        WCHAR name[LOCATION_UNITS];
        oem->dwProfSrcType = g_DefaultOemDev.dwProfSrcType;
        if (!GetProfileLocationName((INT32)oem->dwProfSrcType, name, LOCATION_UNITS) && ProfileLocationCount())
            oem->dwProfSrcType = (DWORD)ProfileLocationIdAt(0);
    }
    SettingDialogCheck(kind, dialog, 0);
    // Remembered once, because ApplyEnableRules goes by the state at opening.
    st->iconOffAtOpening = IsStopIconOff(IDC_LOCATION_ICON);

    int tabs = variant->lists;
    // Such a model shows two tabs, but variant->lists is still 3: the destination list is loaded
    // and saved again as it was, only never shown.
    if (variant->withDevice && g_pModelInfo && g_pModelInfo->Dlg_ColorSetting == COLOR_TYPE_WITHOUT_DESTINATION)
        tabs = PROFILE_DESTINATION;
    for (int t = 0; t < tabs; t++) {
        WCHAR label[DISP_TEXT_UNITS + 1] = {};
        memcpy(label, ProfileColumns[t].szTitle, sizeof ProfileColumns[0].szTitle);
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = label;
        SendDlgItemMessageW(dialog, IDC_TAB, TCM_INSERTITEMW, (WPARAM)t, (LPARAM)&item);
    }
    SetupColumns(List(dialog, IDC_AVAILABLE));
    SetupColumns(List(dialog, IDC_DRIVER));

    SheetWorkArea *work = GetSheetWorkArea(ctx);
    for (int k = 0; k < variant->lists; k++) {
        // Each kind gets a full-size block even when the sheet's list is empty, so that rows can
        // be added. If the allocation fails the count stays 0 and Confirm skips the kind.
        st->work[k] = (PrnResidentProfile *)LocalAlloc(LPTR, PROFILE_LIST_BYTES);
        const ProfileList *sheet = SheetList(work, k);
        if (st->work[k] && sheet && sheet->pRows) {
            st->workCount[k] = sheet->cRows < PROFILE_LIST_SLOTS ? sheet->cRows : PROFILE_LIST_SLOTS;
            memcpy(st->work[k], sheet->pRows, st->workCount[k] * sizeof(PrnResidentProfile));
        }
    }
    // Asked before FillLists, which needs the device's rows to fill the available list and to mark
    // driver rows.
    if (variant->withDevice)
        RequestDeviceProfiles(dialog, ctx, &st->device);

    // Equal to the room in RowTexts without the terminator, so typed names are not cut on their
    // way to the row.
    SendDlgItemMessageW(dialog, IDC_FILE, EM_LIMITTEXT, PROFILE_NAME_CHARS, 0);
    SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, PROFILE_NAME_CHARS, 0);
    st->front = PROFILE_RGB_SOURCE;
    FillLists(dialog, st);
    FillLocations(dialog, st);
    SelectLocationId(dialog, oem ? (INT32)oem->dwProfSrcType : 0);
    ApplyEnableRules(dialog, st);
    // Published before the opening hint is shown, since the hint reads these counts.
    PublishCounts(dialog, st);
    SettingDialogHint(kind, dialog);
    return TRUE;
}

void Destroy(HWND dialog)
{
    // Removing the property also returns the pointer, so messages that arrive later in the closing
    // find no state.
    ProfileDialog *st = (ProfileDialog *)RemovePropW(dialog, kStateProperty);
    if (!st)
        return;
    PublishCounts(dialog, NULL);
    // Goes over all kinds, not just the variant's; blocks never allocated are NULL, which
    // LocalFree accepts.
    for (int k = 0; k < PROFILE_KINDS; k++)
        LocalFree(st->work[k]);
    FreeDeviceProfileLists(&st->device);
    LocalFree(st);
}

// The working lists into the sheet and into the user's store. A list that cannot be stored stays
// in the sheet, which stores it again when its settings are applied; the user is told.
void Confirm(HWND dialog, ProfileDialog *st)
{
    if (st->invalid)
        return;   // OK is off until the edited row is put right
    // Only the front tab can differ from its working list; the others were taken back when their
    // tab was left.
    StoreDriverList(dialog, st);
    PageContext *ctx = GetPageContext(dialog);
    SheetWorkArea *work = GetSheetWorkArea(ctx);
    BOOL stored = TRUE;
    for (int k = 0; k < st->variant->lists; k++) {
        ProfileList *sheet = SheetList(work, k);
        if (!sheet || !st->work[k])
            continue;
        // A sheet without a block gets one here and keeps it; Destroy frees only the dialog's own
        // copies.
        if (!sheet->pRows)
            sheet->pRows = (PrnResidentProfile *)LocalAlloc(LPTR, PROFILE_LIST_BYTES);
        if (!sheet->pRows) {
            stored = FALSE;
            continue;
        }
        // The whole block is copied, not only the rows in use, so a block the sheet already has
        // must be PROFILE_LIST_BYTES long.
        memcpy(sheet->pRows, st->work[k], PROFILE_LIST_BYTES);
        sheet->cRows = st->workCount[k];
        // The writer is called for each list even after an earlier one failed, because &= does not
        // cut the evaluation short.
        stored &= kWriters[k](GetPrinterHandle(ctx), sheet->pRows, (INT)sheet->cRows) == ERROR_SUCCESS;
    }
    if (!stored)
        ShowMessageStrBoxNum(dialog, MSG_NOT_STORED_CAPTION, MSG_NOT_STORED, 0, MB_OK | MB_ICONWARNING, 0, 0);
    // The dialog ends with OK even after a failed write, as the sheet already has the new lists.
    EndDialog(dialog, IDOK);
}

// ---- commands

// Where the selection goes after a row left `list`: the row now at `index` (the last when past
// the end), else OK.
void SelectAfterRemoval(HWND dialog, HWND list, int index)
{
    int n = RowCount(list);
    if (n > 0) {
        // After row 1 of four is removed, index 1 is the row that followed it; after row 3 is
        // removed, three rows remain and row 2 is selected.
        SelectRow(list, index < n ? index : n - 1);
        SetFocus(list);
    } else {
        SetDlgFocus(dialog, IDOK);
    }
}

// Moves the selected available row to the driver list. The old driver selection is cleared first
// so that the new row becomes the selected one and its texts go into the edits.
void AddSelected(HWND dialog, ProfileDialog *st)
{
    HWND available = List(dialog, IDC_AVAILABLE), driver = List(dialog, IDC_DRIVER);
    Deselect(driver);
    int sel = Selected(available);
    if (sel < 0 || RowCount(driver) >= PROFILE_LIST_MAX_ROWS)
        return;
    RowTexts t;
    // The texts must be read before the deletion, since the list view is the only place they are
    // taken from here.
    GetRow(available, sel, &t);
    SendMessageW(available, LVM_DELETEITEM, (WPARAM)sel, 0);
    SelectRow(driver, AppendRow(driver, &t, ROW_ON_DEVICE));
    ResizeColumns(driver);
    SelectAfterRemoval(dialog, available, sel);
    ApplyEnableRules(dialog, st);
}

void AddAll(HWND dialog, ProfileDialog *st)
{
    HWND available = List(dialog, IDC_AVAILABLE), driver = List(dialog, IDC_DRIVER);
    Deselect(driver);
    // Never past the list's limit, even when asked while the button should be off.
    if (RowCount(available) + RowCount(driver) > PROFILE_LIST_MAX_ROWS)
        return;
    // Takes row 0 each time, because deleting it moves the next one up; the order of the available
    // list is kept.
    while (RowCount(available) > 0) {
        RowTexts t;
        GetRow(available, 0, &t);
        SendMessageW(available, LVM_DELETEITEM, 0, 0);
        SelectRow(driver, AppendRow(driver, &t, ROW_ON_DEVICE));
    }
    ResizeColumns(driver);
    ApplyEnableRules(dialog, st);
}

void Remove(HWND dialog, ProfileDialog *st)
{
    HWND available = List(dialog, IDC_AVAILABLE), driver = List(dialog, IDC_DRIVER);
    Deselect(available);
    int sel = Selected(driver);
    if (sel < 0)
        return;
    // The question quotes the edits, which show the selected row's file and profile name.
    WCHAR file[PROFILE_NAME_CHARS + 1] = {}, name[PROFILE_NAME_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_FILE, file, ARRAYSIZE(file));
    GetDlgItemTextW(dialog, IDC_NAME, name, ARRAYSIZE(name));
    if (ShowMessageStrBoxStr(dialog, MSG_REMOVE_CAPTION, MSG_REMOVE_TEXT, MSG_REMOVE_PROFILE,
                             MB_ICONQUESTION | MB_YESNO, file, name) != IDYES)
        return;
    // Texts and mark are read while the row still exists; both decide what happens after the
    // deletion.
    RowTexts t;
    GetRow(driver, sel, &t);
    BOOL onDevice = RowData(driver, sel) != ROW_OWN;
    SendMessageW(driver, LVM_DELETEITEM, (WPARAM)sel, 0);
    // The edits are emptied before the next row is selected below. Done afterwards, this would
    // wipe the texts just loaded for that row.
    SetEditText(dialog, st, IDC_FILE, L"");
    SetEditText(dialog, st, IDC_NAME, L"");
    // A profile the device holds goes back to the available list; an own row is gone for good once
    // the question is answered with Yes.
    if (onDevice && available) {
        SelectRow(available, AppendRow(available, &t, ROW_ON_DEVICE));
        ResizeColumns(available);
    }
    SelectAfterRemoval(dialog, driver, sel);
    ApplyEnableRules(dialog, st);
}

void New(HWND dialog, ProfileDialog *st)
{
    HWND driver = List(dialog, IDC_DRIVER);
    Deselect(List(dialog, IDC_AVAILABLE));
    if (RowCount(driver) >= PROFILE_LIST_MAX_ROWS)
        return;
    OEMDEV *oem = Oem(dialog);
    // The default location that Init put into OEMDEV.
    INT32 location = oem ? (INT32)oem->dwProfSrcType : 0;
    SelectLocationId(dialog, location);
    RowTexts t = {};
    GetProfileLocationName(location, t.location, LOCATION_UNITS);
    Deselect(driver);
    // Selecting the new row loads its empty texts into the edits and enables them, so the focus
    // can go to the file name below.
    SelectRow(driver, AppendRow(driver, &t, ROW_OWN));
    // The new row has no file name yet, so it is invalid at once: OK, the lists and the tabs stay
    // off until a usable name is typed.
    EditCheck(dialog, st);
    SetDlgFocus(dialog, IDC_FILE);
    DispHintControl(dialog, GetPageContext(dialog), HINT_EDITING);
}

// A typed file or profile name into its column of the selected driver row.
void EditChanged(HWND dialog, ProfileDialog *st, int editId, int column)
{
    if (st->writing)
        return;
    Deselect(List(dialog, IDC_AVAILABLE));
    HWND driver = List(dialog, IDC_DRIVER);
    int sel = Selected(driver);
    if (sel >= 0) {
        // The cell is written before EditCheck, which compares the list cells and not the edits.
        WCHAR text[PROFILE_NAME_CHARS + 1] = {};
        GetDlgItemTextW(dialog, editId, text, ARRAYSIZE(text));
        SetCell(driver, sel, column, text);
    }
    EditCheck(dialog, st);
}

void LocationChosen(HWND dialog, ProfileDialog *st)
{
    Deselect(List(dialog, IDC_AVAILABLE));
    HWND driver = List(dialog, IDC_DRIVER), combo = GetDlgItem(dialog, IDC_LOCATION);
    int sel = Selected(driver), chosen = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Nothing is written without both a selected driver row and a chosen entry; the check below
    // runs either way.
    if (sel >= 0 && chosen >= 0) {
        WCHAR name[LOCATION_UNITS] = {};
        GetProfileLocationName((INT32)SendMessageW(combo, CB_GETITEMDATA, (WPARAM)chosen, 0), name, LOCATION_UNITS);
        SetCell(driver, sel, 2, name);
    }
    EditCheck(dialog, st);
}

INT_PTR Command(HWND dialog, ProfileDialog *st, WPARAM wp)
{
    // Button clicks carry code 0 in the high word and match as bare ids; edit and combo
    // notifications are matched together with their code.
    switch (wp) {
    case IDOK:
        Confirm(dialog, st);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    case IDC_SETTING_HELP:
        SettingDialogHelpButton(st->variant->kind, dialog);
        return 1;
    case IDC_ADD:
        AddSelected(dialog, st);
        return 1;
    case IDC_ADD_ALL:
        AddAll(dialog, st);
        return 1;
    case IDC_REMOVE:
        Remove(dialog, st);
        return 1;
    case IDC_NEW:
        New(dialog, st);
        return 1;
    case MAKEWPARAM(IDC_FILE, EN_CHANGE):
        EditChanged(dialog, st, IDC_FILE, 0);
        return 1;
    case MAKEWPARAM(IDC_NAME, EN_CHANGE):
        EditChanged(dialog, st, IDC_NAME, 1);
        return 1;
    // An edit control sends EN_UPDATE before EN_CHANGE, so the edit rules run before the text is
    // copied into the row.
    case MAKEWPARAM(IDC_FILE, EN_UPDATE):
    case MAKEWPARAM(IDC_NAME, EN_UPDATE):
        if (!st->writing)
            ValidateEditOnChange(dialog, GetPageContext(dialog), LOWORD(wp), PROFILE_NAME_CHARS);
        return 1;
    case MAKEWPARAM(IDC_LOCATION, CBN_SELENDOK):
        LocationChosen(dialog, st);
        return 1;
    default:
        return 0;
    }
}

// ---- notifications

void DriverRowSelected(HWND dialog, ProfileDialog *st, int row)
{
    HWND driver = List(dialog, IDC_DRIVER);
    RowTexts t;
    GetRow(driver, row, &t);
    // The cell texts go through SetEditText, so loading a row does not count as an edit of it.
    SetEditText(dialog, st, IDC_FILE, t.file);
    SetEditText(dialog, st, IDC_NAME, t.name);
    INT32 id = 0;
    if (!FindProfileLocationByName(t.location, TRUE, &id))
        id = 0;   // no location of that name: the one with id 0, if any
    SelectLocationId(dialog, id);
    // Runs after the edits and the combo are set, as the new row may be of the other sort, own or
    // held by the device.
    ApplyEnableRules(dialog, st);
}

INT_PTR Notify(HWND dialog, ProfileDialog *st, const NMHDR *hdr)
{
    if (hdr->idFrom == IDC_TAB && hdr->code == TCN_SELCHANGING) {
        if (!ValidateProfileEdit(dialog)) {
            // For TCN_SELCHANGING a result of 1 keeps the old tab in front; the return value 1
            // only tells the dialog manager that the message was handled.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return 1;
        }
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        // front still names the tab being left, so its rows go into the right working list.
        // TCN_SELCHANGE below then moves front and refills the views.
        StoreDriverList(dialog, st);
        return 1;
    }
    if (hdr->idFrom == IDC_TAB && hdr->code == TCN_SELCHANGE) {
        int tab = (int)SendDlgItemMessageW(dialog, IDC_TAB, TCM_GETCURSEL, 0, 0);
        // The tab's index is used directly as the profile kind.
        if (tab >= 0 && tab < st->variant->lists)
            st->front = tab;
        FillLists(dialog, st);
        SetFocus(dialog);
        ApplyEnableRules(dialog, st);
        return 1;
    }
    if (hdr->code == LVN_ITEMCHANGED && (hdr->idFrom == IDC_DRIVER || hdr->idFrom == IDC_AVAILABLE)) {
        const NMLISTVIEW *change = (const NMLISTVIEW *)hdr;
        // Only a row that has just become selected is loaded. Moving from row 2 to row 3 reports
        // both rows: the one losing the selection updates the controls' states, the one gaining it
        // also fills the edits.
        if (hdr->idFrom == IDC_DRIVER && (change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED))
            DriverRowSelected(dialog, st, change->iItem);
        else
            ApplyEnableRules(dialog, st);
        return 1;
    }
    return 0;
}

// ---- drawing

void DrawDeviceMark(HDC dc, const RECT &row)
{
    // Centred in the row: 0 pixels down in a row of 16, 2 pixels down in one of 20.
    int y = row.top + (row.bottom - row.top - MARK_SIZE) / 2;
    DrawMaskedPair(dc, BMP_DEVICE_MARK, BMP_DEVICE_MARK_MASK, row.left, y, MARK_SIZE, MARK_SIZE);
}

void DrawRow(HWND dialog, const DRAWITEMSTRUCT *item)
{
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    BOOL enabled = IsWindowEnabled(list), selected = (item->itemState & ODS_SELECTED) != 0;
    // The colours show two things at once, selection and whether the list is enabled; a disabled
    // list is drawn grey while its selected row still stands out.
    int fill = selected ? (enabled ? COLOR_HIGHLIGHT : COLOR_INACTIVECAPTION) : (enabled ? COLOR_WINDOW : COLOR_3DFACE);
    FillRect(dc, &item->rcItem, GetSysColorBrush(fill));
    // Rows of the available list come from the device, so they are marked without looking at their
    // data.
    BOOL mark = item->CtlID == IDC_AVAILABLE || RowData(list, (int)item->itemID) != ROW_OWN;
    if (mark)
        DrawDeviceMark(dc, item->rcItem);
    // A quarter of the dialog base width, which is one horizontal dialog unit; a base width of 8
    // gives 2 pixels.
    int indent = LOWORD(GetDialogBaseUnits()) / 4;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(
        dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RowTexts t;
    GetRow(list, (int)item->itemID, &t);
    LPCWSTR texts[COLUMNS] = {t.file, t.name, t.location};
    int x = item->rcItem.left;
    for (int c = 0; c < COLUMNS; c++) {
        int width = (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0);
        // With an indent of 2 and a first column 100 wide at x = 0, its text runs from 2 + 16 = 18
        // to 100, clear of the mark, and the second column's text starts at 102.
        RECT cell = {x + indent + (c == 0 ? MARK_SIZE : 0), item->rcItem.top, x + width, item->rcItem.bottom};
        DrawTextW(dc, texts[c], -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += width;
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item->rcItem);
    (void)dialog;
}

// The shared procedure of both dialogs. The setting dialog frame gets each message first and may
// answer it, and what the switch does not return for goes to the frame's common handling.
INT_PTR Proc(const Variant *variant, HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(variant->kind, dialog, message, wp, lp, &result))
        return result;
    // Looked up anew for each message; it is still NULL during WM_INITDIALOG, where Init creates
    // the state.
    ProfileDialog *st = State(dialog);
    switch (message) {
    case WM_INITDIALOG:
        Init(dialog, variant, lp);
        return 1;
    case WM_DESTROY:
        // The brush belongs to the tab control, which still exists at this point because a parent
        // gets WM_DESTROY before its children.
        FreeTabBodyBrush(GetDlgItem(dialog, IDC_TAB));
        Destroy(dialog);
        return 0;
    case WM_CTLCOLORSTATIC:
        // The labels on the tab show its body behind their text.
        if (HBRUSH brush = TabBodyBrushFor(GetDlgItem(dialog, IDC_TAB), (HWND)lp, (HDC)wp))
            return (INT_PTR)brush;
        break;
    case WM_MEASUREITEM: {
        // The list views can ask for their row height while they are being created, before Init
        // has run, so this must not use the state.
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lp;
        if (measure && (measure->CtlID == IDC_AVAILABLE || measure->CtlID == IDC_DRIVER)) {
            measure->itemHeight = ROW_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lp;
        if (item && (item->CtlID == IDC_AVAILABLE || item->CtlID == IDC_DRIVER)) {
            DrawRow(dialog, item);
            return 1;
        }
        break;
    }
    case WM_NOTIFY:
        // Controls can notify before Init and after Destroy; without a state such messages are
        // ignored.
        return st && lp ? Notify(dialog, st, (const NMHDR *)lp) : 0;
    case WM_COMMAND:
        return st ? Command(dialog, st, wp) : 0;
    }
    return SettingDialogCommonMessage(variant->kind, dialog, message, wp, lp);
}

}  // namespace

// The variant with the available list and all three kinds.
INT_PTR CALLBACK Dlg_ManageProfileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Proc(&kFull, dialog, message, wParam, lParam);
}

// The variant that never asks the device and keeps to the first two kinds.
INT_PTR CALLBACK Dlg_ManageProfileLiteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Proc(&kLite, dialog, message, wParam, lParam);
}
