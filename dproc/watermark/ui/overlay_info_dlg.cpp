// The Overlay Information dialog: the overlay form the job prints and how. With form files kept
// on the computer (template 119) the sheet's form file list, Import, Delete and the chosen file's
// details; with forms stored in the device (195) the sheet's device form list, Delete, the
// management dialog and the download tool. It keeps no snapshot: every change notifies the sheet
// at once, and the list changes are stored as they are made.
#include "font_overlay_dlgs.h"

#include <string.h>
#include <strsafe.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "dl_manager.h"
#include "do_constraints.h"
#include "hint_ui.h"
#include "message_box.h"
#include "option_list.h"
#include "option_tables.h"
#include "overlay_forms.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define IDC_FORM_GROUP 2122
#define IDC_FORMS 1326
#define IDC_IMPORT 1277
#define IDC_DELETE 1278
#define IDC_INFO_LABEL 1435
#define IDC_DETAILS 1436
#define IDC_MANAGE 1143
#define IDC_DL_MANAGER 1210
#define IDC_METHOD_GROUP 2123
#define IDC_PAGES_LABEL 1271
#define IDC_PAGES 1272
#define IDC_PAGES_ICON 1192
#define IDC_PLACEMENT_LABEL 1274
#define IDC_PLACEMENT 1275
#define IDC_PLACEMENT_ICON 1197

#define HELP_TOPIC_OVERLAY 4010
#define ITEM_HEIGHT 16
#define MANAGER_TYPE_2 2

// MessageStr slots.
#define MSG_DELETE_CAPTION 5
#define MSG_DELETE_TEXT 6
#define MSG_DELETE_FORM 310
#define MSG_TOOL_CAPTION 8
#define MSG_NO_TOOL 410

// Pairs of control id and help topic, closed by 0, 0. A label shares the topic of the control it
// names, so a new control needs a pair for its label too.
const DWORD kHelpTable[] = {
    IDC_FORM_GROUP, 4052, IDC_FORMS, 4052, IDC_METHOD_GROUP, 4022, IDC_INFO_LABEL, 4100, IDC_DETAILS, 4100,
    IDC_IMPORT, 4060, IDC_DELETE, 4070, IDC_PAGES_LABEL, 4030, IDC_PAGES, 4030,
    IDC_PLACEMENT_LABEL, 4040, IDC_PLACEMENT, 4040, IDC_MANAGE, 4142, IDC_DL_MANAGER, 4144,
    IDC_SETTING_DEFAULT, 4130, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    0, 0,
};

// A list of ids ended by 0, used by SettingDialogApplyReadOnly through the kind. The management
// and download tool buttons are not in it.
const INT32 kReadOnly[] = {
    IDC_FORM_GROUP, IDC_FORMS, IDC_INFO_LABEL, IDC_DETAILS, IDC_DELETE, IDC_IMPORT, IDC_METHOD_GROUP,
    IDC_PAGES_LABEL, IDC_PAGES, IDC_PLACEMENT_LABEL, IDC_PLACEMENT, IDC_SETTING_DEFAULT, 0,
};

// Stop icons; no combo tips.
SettingDialogKind s_FileKind = {IDD_OVERLAY_INFO_FILES, IDD_OVERLAY_INFO_FILES, DispStr_Dlg_OverlayInfo,
                                kHelpTable, HELP_TOPIC_OVERLAY, kReadOnly, NULL, TRUE, FALSE, NULL};
// Differs from s_FileKind in the template ids alone, so a change to the common settings has to be
// made in both.
SettingDialogKind s_DeviceKind = {IDD_OVERLAY_INFO_DEVICE, IDD_OVERLAY_INFO_DEVICE, DispStr_Dlg_OverlayInfo,
                                  kHelpTable, HELP_TOPIC_OVERLAY, kReadOnly, NULL, TRUE, FALSE, NULL};

// Chooses between the two modes. Without model information it gives device mode. The work area's
// list and current form are untyped pointers, and the casts in this dialog rest on this answer, so
// it must not change while the dialog is open.
BOOL FileMode(void) { return g_pModelInfo && g_pModelInfo->Overlay_DlgType; }
SettingDialogKind *Kind(void) { return FileMode() ? &s_FileKind : &s_DeviceKind; }
OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }
// NULL in device mode, so a caller can't walk the device list as file entries.
OvlFormFileList *FileList(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    return ws && FileMode() ? (OvlFormFileList *)ws->pOvlFormList : NULL;
}
// The counterpart of FileList: NULL in file mode, where the same work area pointer holds a list of
// another type.
OvlDeviceFormList *DeviceList(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    return ws && !FileMode() ? (OvlDeviceFormList *)ws->pOvlFormList : NULL;
}
const OptionEntry *Locations(void) { return g_pModelInfo ? g_pModelInfo->OvlFormLocationList : NULL; }
LRESULT Forms(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, IDC_FORMS, message, wParam, lParam);
}
// These two results make OnMethodPick put the old value back; with another result the new value
// stays.
BOOL Refused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }

// Every change reaches the sheet at once: this dialog keeps nothing for Cancel.
void NotifySheet(HWND dialog)
{
    // The dialog's owner is the property page and the page's parent is the sheet. PSM_CHANGED goes
    // to the sheet and carries the page's window, which enables Apply.
    HWND owner = GetParent(dialog);
    if (owner)
        SendMessageW(GetParent(owner), PSM_CHANGED, (WPARAM)owner, 0);
    NotifySettingsModified(dialog, Oem(dialog));
}

// Keeps the entry's own pointer, not a copy, so it has to be replaced whenever that entry leaves
// the list, as DeleteForm does.
void SetCurrent(HWND dialog, void *entry)
{
    SheetWorkArea *ws = Work(dialog);
    if (ws)
        ws->pOvlCurrentForm = entry;
}

// Sets the flag that makes OnCancel end the dialog with IDOK.
void MarkListChanged(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    if (ws)
        ws->bOvlListChanged = 1;
}

// The driver buffer's size is not passed; the callers here give it MAX_PATH characters. Both texts
// are emptied first, so they are valid strings even if a query writes nothing.
void PrinterAndDriver(HWND dialog, LPWSTR printer, DWORD cchPrinter, LPWSTR driver)
{
    HANDLE hPrinter = GetPrinterHandle(GetPageContext(dialog));
    printer[0] = driver[0] = 0;
    GetPrinterNameText(hPrinter, printer, cchPrinter);
    GetDriverNameText(hPrinter, driver);
}

// ---- combos

void FillOptionCombo(HWND dialog, int id, LPCSTR tableName)
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable(tableName);
    // The table carries no count here: the loop ends at the first row that is missing or has an
    // empty keyword.
    for (DWORD i = 0; table && table->entries; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        // In a sorted combo the new string need not land at row i, so the row pointer is attached
        // at the index this message returns. A negative index means the string was not added.
        LRESULT at = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
}

// Gives the option row behind the selected text, or NULL with no selection. Callers take the value
// from this row and not from the selected index, which need not match the table's order.
const BYTE *ComboRow(HWND dialog, int id)
{
    LRESULT sel = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    LRESULT data = sel >= 0 ? SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)sel, 0) : 0;
    return data && data != CB_ERR ? (const BYTE *)data : NULL;
}

void SelectRowValue(HWND dialog, int id, INT32 value)
{
    LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0), i = 0;
    for (; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && OptionEntryId((const BYTE *)data) == value)
            break;
    }
    // With no row of that value the count is passed: no selection.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, (WPARAM)i, 0);
}

// Sets the combos from the stored settings. It also serves to undo a refused pick on screen, so
// the settings must be restored before it is called. Placement is left alone in device mode, where
// its combo is hidden and not filled.
void SelectMethod(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SelectOverlayPagesCombo(dialog, GetPageContext(dialog));
    if (oem && FileMode())
        SelectOverlayPlacement(dialog, GetPageContext(dialog));
}

// ---- the form list

void FillFormList(HWND dialog)
{
    // Clearing the list box also drops the selection, so callers that refill it call SelectEntry
    // afterwards.
    Forms(dialog, LB_RESETCONTENT);
    WCHAR text[OVL_ITEM_TEXT_UNITS];
    if (FileMode()) {
        OvlFormFileList *list = FileList(dialog);
        for (OvlFormFileEntry *e = list ? list->pFirst : NULL; e; e = e->pNext) {
            OvlFileItemText(e, text, ARRAYSIZE(text));
            // Each row carries its entry's pointer as item data, which is how a selection leads
            // back to the list. A row must not outlive its entry.
            LRESULT at = Forms(dialog, LB_ADDSTRING, 0, (LPARAM)text);
            if (at >= 0)
                Forms(dialog, LB_SETITEMDATA, (WPARAM)at, (LPARAM)e);
        }
        return;
    }
    OvlDeviceFormList *list = DeviceList(dialog);
    for (OvlDeviceFormEntry *e = list ? list->pFirst : NULL; e; e = e->pNext) {
        // Forms that are not registered stay in the list but get no row, so a row number is not a
        // position in the device list. With three forms of which the second is unregistered, the
        // third is row 1.
        if (!e->bRegistered)
            continue;
        OvlDeviceItemText(e, Locations(), text, ARRAYSIZE(text));
        LRESULT at = Forms(dialog, LB_ADDSTRING, 0, (LPARAM)text);
        if (at >= 0)
            Forms(dialog, LB_SETITEMDATA, (WPARAM)at, (LPARAM)e);
    }
}

// LB_GETCURSEL gives -1 with no selection, and that index can be passed straight in: the result is
// NULL.
void *ItemEntry(HWND dialog, LRESULT index)
{
    LRESULT data = index >= 0 ? Forms(dialog, LB_GETITEMDATA, (WPARAM)index) : LB_ERR;
    return data == LB_ERR ? NULL : (void *)data;
}

// Finds the row by pointer, so two entries with the same text are told apart. For NULL or an entry
// without a row, found stays -1, and LB_SETCURSEL with -1 clears the selection.
void SelectEntry(HWND dialog, const void *entry)
{
    LRESULT n = Forms(dialog, LB_GETCOUNT), found = -1;
    for (LRESULT i = 0; entry && i < n && found < 0; i++)
        if (ItemEntry(dialog, i) == entry)
            found = i;
    Forms(dialog, LB_SETCURSEL, (WPARAM)found);
}

// For file mode only: it takes the current form as a file entry without checking the mode, so
// callers have to check it first.
void ShowDetails(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    const OvlFormFileEntry *entry = ws ? (const OvlFormFileEntry *)ws->pOvlCurrentForm : NULL;
    if (!entry || !entry->pszPath) {
        SetDlgItemTextW(dialog, IDC_DETAILS, L"");
        return;
    }
    // The header is read from the file again and not taken from the entry. If that fails, a zeroed
    // header is used, so the details are still built from the path.
    FormFileHeader header;
    if (!OvlReadFormHeader(entry->pszPath, &header))
        memset(&header, 0, sizeof header);
    LPCWSTR labels[OVL_DETAIL_LABELS];
    for (int i = 0; i < OVL_DETAIL_LABELS; i++)
        labels[i] = OvlInfoLabels[i].szTitle;
    // If this allocation fails the field is emptied, so it doesn't go on showing the previous
    // form's details.
    WCHAR *text = (WCHAR *)LocalAlloc(LPTR, OVL_DETAILS_UNITS * sizeof(WCHAR));
    if (text)
        OvlFormDetailsText(entry->pszPath, &header, g_pModelInfo ? g_pModelInfo->PaperSizeList : NULL, labels,
                           text, OVL_DETAILS_UNITS);
    SetDlgItemTextW(dialog, IDC_DETAILS, text ? text : L"");
    LocalFree(text);
}

// The details' tab stop just past the widest label.
void SetDetailsTabStop(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, IDC_DETAILS);
    HDC dc = edit ? GetDC(edit) : NULL;
    if (!dc)
        return;
    // A fresh DC has the system font, so the labels must be measured with the edit field's own
    // font. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(edit, WM_GETFONT, 0, 0));
    LONG widest = 0;
    for (int i = 0; i < OVL_DETAIL_LABELS; i++) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, OvlInfoLabels[i].szTitle, lstrlenW(OvlInfoLabels[i].szTitle), &size);
        if (size.cx > widest)
            widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    RECT base = {0, 0, 4, 8};
    MapDialogRect(dialog, &base);
    if (base.right <= 0)
        return;
    // EM_SETTABSTOPS takes dialog units, not pixels. MapDialogRect has turned 4 horizontal units
    // into base.right pixels: with 6 pixels there and a widest label of 90, the stop is 90 * 4 / 6
    // + 4 = 64 units.
    INT stop = (INT)(widest * 4 / base.right + 4);
    SendMessageW(edit, EM_SETTABSTOPS, 1, (LPARAM)&stop);
}

void UpdateEnabling(HWND dialog)
{
    // The list box is counted, not the list behind it, so unregistered device forms don't enable
    // anything. Import is left out below because it must stay usable with an empty list.
    BOOL any = Forms(dialog, LB_GETCOUNT) > 0;
    for (int id : {IDC_FORMS, IDC_DELETE, IDC_PAGES_LABEL, IDC_PAGES, IDC_PLACEMENT_LABEL, IDC_PLACEMENT})
        EnableIfVisible(GetDlgItem(dialog, id), any);
    // Runs after the loop, which would otherwise enable again what read-only mode turns off.
    SettingDialogApplyReadOnly(Kind(), dialog);
}

void Refresh(HWND dialog)
{
    UpdateEnabling(dialog);
    InvalidateRect(dialog, NULL, TRUE);
}

// ---- opening

void CheckChosenFile(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    OvlFormFileList *list = FileList(dialog);
    if (!oem || !list)
        return;
    WCHAR printer[UI_PRINTER_NAME_CCH], driver[MAX_PATH];
    PrinterAndDriver(dialog, printer, ARRAYSIZE(printer), driver);
    if (OvlCheckChosenFormFile(oem, list, printer, driver))
        NotifySheet(dialog);
    // The list is stored whether or not the check reported a change; the result decides only about
    // notifying the sheet.
    OvlSaveFormFileList(list);
}

// The rows the other mode's controls stand in close for good: the placement row inside the
// method group (device mode; the group's column above the buttons), then the dialog's own rows
// (the form details in device mode, the device's buttons in file mode).
void CloseModeRows(HWND dialog, BOOL files)
{
    if (!files) {
        RECT client, group = DlgItemRectIn(dialog, IDC_METHOD_GROUP, dialog),
                     buttons = DlgItemRectIn(dialog, IDOK, dialog);
        GetClientRect(dialog, &client);
        CloseHiddenColumnRows(dialog, IDC_METHOD_GROUP, RECT{group.left, client.top, client.right, buttons.top});
    }
    CloseHiddenRows(dialog, 0);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogKind *kind = Kind();
    SettingDialogBeginOpening(kind, dialog, lParam);
    // The dialog has a hint mark but no hint text and no hint of its own: no mark beside nothing.
    HideHintArea(dialog);
    SheetWorkArea *ws = Work(dialog);
    // Cleared on each opening, so that Cancel reports changes made in this one and not in an
    // earlier one.
    if (ws)
        ws->bOvlListChanged = 0;
    BOOL files = FileMode();
    // The other mode's controls are hidden here, early on, because CloseModeRows at the end closes
    // the rows that hiding leaves empty.
    for (int id : {IDC_IMPORT, IDC_INFO_LABEL, IDC_DETAILS, IDC_PLACEMENT_LABEL, IDC_PLACEMENT, IDC_PLACEMENT_ICON})
        ShowDlgItem(dialog, id, files);
    for (int id : {IDC_MANAGE, IDC_DL_MANAGER})
        ShowDlgItem(dialog, id, !files);
    if (files) {
        SetDetailsTabStop(dialog);
        CheckChosenFile(dialog);
    }
    // Must follow CheckChosenFile, which hands the list to the form check, and come before
    // SelectEntry, which searches the rows made here.
    FillFormList(dialog);
    FillOptionCombo(dialog, IDC_PAGES, "Ovl_Pages");
    if (files) {
        FillOptionCombo(dialog, IDC_PLACEMENT, "Ovl_Placement");
    } else {
        if (!IsInstalledDLManager())
            EnableWindow(GetDlgItem(dialog, IDC_DL_MANAGER), FALSE);
        // No combo has been picked yet, so 0 stands in place of a control id. The result is not
        // used.
        SettingDialogCheck(kind, dialog, 0);
    }
    SelectEntry(dialog, ws ? ws->pOvlCurrentForm : NULL);
    SelectMethod(dialog);
    if (files)
        ShowDetails(dialog);
    UpdateEnabling(dialog);
    CloseModeRows(dialog, files);
}

// ---- commands

void OnSelChange(HWND dialog)
{
    // Moves the current form with the selection; with no row selected it becomes NULL. The row
    // number in nFormListPos is not touched here: OnOk stores it.
    SetCurrent(dialog, ItemEntry(dialog, Forms(dialog, LB_GETCURSEL)));
    if (FileMode())
        ShowDetails(dialog);
}

void OnMethodPick(HWND dialog, int id)
{
    OEMDEV *oem = Oem(dialog);
    const BYTE *row = ComboRow(dialog, id);
    if (!oem || !row)
        return;
    // The two combos share this code, and the id decides which setting the pointer reaches.
    // Another combo sent here would change the placement.
    BYTE *field = id == IDC_PAGES ? &oem->nOverlay : &oem->nFormLaying;
    BYTE old = *field, value = (BYTE)OptionEntryId(row);
    *field = value;
    // The new value is stored before the check, so that the check can see it. If old is 0 and the
    // pick is 2, the field holds 2 during the check; a refusal puts back 0 and resets the combos.
    if (Refused(SettingDialogCheck(Kind(), dialog, (WORD)id))) {
        *field = old;
        SelectMethod(dialog);
    }
    SettingDialogHint(Kind(), dialog);
    // Compared after a possible undo, so a refused pick or a second pick of the same value doesn't
    // notify the sheet.
    if (*field != old)
        NotifySheet(dialog);
    Refresh(dialog);
}

// Resets the two method settings only; the form list and the chosen form stay as they are.
void OnDefault(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (!oem || !def)
        return;
    SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
    // Has to be worked out before the two assignments, after which the values would always be
    // equal.
    BOOL changed = oem->nOverlay != def->nOverlay || oem->nFormLaying != def->nFormLaying;
    oem->nOverlay = def->nOverlay;
    oem->nFormLaying = def->nFormLaying;
    SelectMethod(dialog);
    if (changed)
        NotifySheet(dialog);
}

// Works in file mode only, as FileList gives NULL otherwise. The user picks the file in
// GetFormFileName, which returns the path in the request; the file is then found in the list or
// added, and made the current form.
void ImportFormFile(HWND dialog)
{
    OvlFormFileList *list = FileList(dialog);
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *ws = Work(dialog);
    if (!list || !oem || !ws)
        return;
    // Zeroed memory leaves szPath empty, and then GetFormFileName starts in the folder remembered
    // for the printer. With a current file its path is filled in below, and the dialog starts in
    // that file's folder.
    FormFileRequest *request = (FormFileRequest *)LocalAlloc(LPTR, sizeof(FormFileRequest));
    WCHAR printer[UI_PRINTER_NAME_CCH], driver[MAX_PATH];
    PrinterAndDriver(dialog, printer, ARRAYSIZE(printer), driver);
    const OvlFormFileEntry *current = (const OvlFormFileEntry *)ws->pOvlCurrentForm;
    if (request) {
        request->nMode = FORM_REQUEST_IMPORT;
        // The request borrows these pointers. The printer and driver buffers are locals of this
        // function and so last for the whole call.
        request->pszVendor = g_VendorWord;
        request->pszPrinter = printer;
        request->pszDriver = driver;
        request->hwndOwner = dialog;
        if (current && current->pszPath) {
            lstrcpynW(request->szPath, current->pszPath, MAX_PATH);
            OvlHeaderFormName(&current->header, request->szFormName, FORM_REQUEST_NAME_UNITS);
        }
    }
    if (request && GetFormFileName(request)) {
        // Set as soon as a file is chosen, even if it turns out not to be a form file, so Cancel
        // then ends with IDOK too.
        ws->bOvlListChanged = 1;
        // A file that is already listed is selected, not added a second time.
        OvlFormFileEntry *entry = OvlFindFormFile(list, request->szPath);
        if (!entry) {
            // A file whose header is not a form file's is not added.
            entry = OvlAddFormFile(request->szPath, list);
            if (entry)
                FillFormList(dialog);
        }
        if (entry) {
            // The row number is read back only after the entry is selected, because the list box
            // may have placed it anywhere.
            SelectEntry(dialog, entry);
            oem->nFormListPos = (SHORT)Forms(dialog, LB_GETCURSEL);
            ws->pOvlCurrentForm = entry;
            ShowDetails(dialog);
        }
        OvlSaveFormFileList(list);
    }
    LocalFree(request);
    NotifySheet(dialog);
    Refresh(dialog);
}

// The names the delete question shows: the file name with extension (file mode) or the device
// form's name, and the form name.
void DeleteQuestionNames(const void *entry, LPWSTR shown, LPWSTR form, int cch)
{
    if (FileMode()) {
        const OvlFormFileEntry *e = (const OvlFormFileEntry *)entry;
        LPCWSTR name = e->pszPath ? e->pszPath : L"";
        // The start of the name moves past each separator found, so the last one decides:
        // "C:\forms\a.ZFO" leaves "a.ZFO". A path without separators is shown whole.
        for (LPCWSTR p = name; *p; p++)
            if (*p == L'\\' || *p == L'/')
                name = p + 1;
        lstrcpynW(shown, name, cch);
        OvlHeaderFormName(&e->header, form, cch);
        return;
    }
    const OvlDeviceFormEntry *e = (const OvlDeviceFormEntry *)entry;
    char text[OVL_DEVICE_FORM_NAME_BYTES + 1] = {};
    lstrcpynA(text, e->szFname, OVL_DEVICE_NAME_BYTES);
    MultiByteToWideChar(CP_ACP, 0, text, -1, shown, cch);
    // The buffer is used again for the form name, so the first name must be converted before this
    // copy.
    lstrcpynA(text, e->szFormName, OVL_DEVICE_FORM_NAME_BYTES);
    MultiByteToWideChar(CP_ACP, 0, text, -1, form, cch);
}

void DeleteForm(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    LRESULT sel = Forms(dialog, LB_GETCURSEL);
    // Fetched while the row still exists, since its item data is the link to the entry.
    void *entry = ItemEntry(dialog, sel);
    if (!oem || !entry)
        return;
    WCHAR shown[MAX_PATH] = {}, form[MAX_PATH] = {};
    DeleteQuestionNames(entry, shown, form, MAX_PATH);
    if (ShowMessageStrBoxStr(dialog, MSG_DELETE_CAPTION, MSG_DELETE_TEXT, MSG_DELETE_FORM, MB_ICONQUESTION | MB_YESNO,
                             shown, form) != IDYES)
        return;
    // From here on the entry is on its way out: until the row is deleted and the current form
    // replaced, both still hold its pointer, so neither may be followed in between.
    MarkListChanged(dialog);
    if (FileMode()) {
        OvlRemoveFormFile(FileList(dialog), (OvlFormFileEntry *)entry);
        OvlSaveFormFileList(FileList(dialog));
    } else {
        OvlRemoveDeviceForm(DeviceList(dialog), (OvlDeviceFormEntry *)entry);
        OvlSaveDeviceFormList(DeviceList(dialog));
    }
    Forms(dialog, LB_DELETESTRING, (WPARAM)sel);
    if (Forms(dialog, LB_GETCOUNT) > 0) {
        // The first row becomes current whichever row was deleted, and the new current form
        // replaces the pointer to the removed entry.
        Forms(dialog, LB_SETCURSEL, 0);
        SetFocus(GetDlgItem(dialog, IDC_FORMS));
        SetCurrent(dialog, ItemEntry(dialog, 0));
        if (FileMode())
            ShowDetails(dialog);
    } else {
        SetCurrent(dialog, NULL);
        if (FileMode()) {
            SetDlgItemTextW(dialog, IDC_DETAILS, L"");
        } else {
            // With the last device form gone, the stored form name is cleared and the source type
            // goes back to its default, so the settings don't keep naming a deleted form.
            const OEMDEV *def = GetDefaultOEMDevPtr(GetPageContext(dialog));
            memset(oem->szOvlFname_PS, 0, sizeof oem->szOvlFname_PS);
            if (def)
                oem->dwOvlSrcType = def->dwOvlSrcType;
        }
        SetFocus(GetDlgItem(dialog, IDC_IMPORT));
    }
    // 0 while forms remain, because the first row was selected above; LB_ERR, which is -1, once
    // the list is empty.
    oem->nFormListPos = (SHORT)Forms(dialog, LB_GETCURSEL);
    NotifySheet(dialog);
    Refresh(dialog);
}

void ManageForms(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    SheetWorkArea *ws = Work(dialog);
    // The management dialog is modal. Unless it ends with IDOK, the rows and the stored list are
    // left as they are.
    if (MyDialogBox(g_hDlgResInst, dialog, ManageOvlFormTemplateId(), Dlg_ManageOvlFormProc, (LPARAM)context) !=
        IDOK)
        return;
    FillFormList(dialog);
    // The rows are new, so the current form is looked up again by pointer. If it no longer has a
    // row, nothing is selected.
    SelectEntry(dialog, ws ? ws->pOvlCurrentForm : NULL);
    SelectMethod(dialog);
    OvlSaveDeviceFormList(DeviceList(dialog));
    NotifySheet(dialog);
    UpdateEnabling(dialog);
}

void OnOk(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    const BYTE *pages = ComboRow(dialog, IDC_PAGES);
    const BYTE *placement = FileMode() ? ComboRow(dialog, IDC_PLACEMENT) : NULL;
    oem->nFormListPos = (SHORT)Forms(dialog, LB_GETCURSEL);
    // The dialog stays open when a combo it needs has no selection. Device mode needs only the
    // pages combo, and there nFormLaying keeps its value.
    if (!pages || (FileMode() && !placement))
        return;
    oem->nOverlay = (BYTE)OptionEntryId(pages);
    if (placement)
        oem->nFormLaying = (BYTE)OptionEntryId(placement);
    EndDialog(dialog, IDOK);
}

// The list changes are stored already: after one, the opener must see them.
void OnCancel(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    EndDialog(dialog, ws && ws->bOvlListChanged ? IDOK : IDCANCEL);
}

BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, OnCancel, OnDefault};
    // The frame's buttons are tried first, with the three handlers above; what it doesn't take
    // goes on to the switch.
    if (SettingDialogFrameButton(Kind(), dialog, wParam, &kButtons))
        return TRUE;
    switch (wParam) {
    case MAKEWPARAM(IDC_FORMS, LBN_SELCHANGE):
        OnSelChange(dialog);
        return TRUE;
    // CBN_SELENDOK comes when the user accepts a choice, so the constraint check doesn't run for
    // rows merely passed over in the open list.
    case MAKEWPARAM(IDC_PAGES, CBN_SELENDOK):
    case MAKEWPARAM(IDC_PLACEMENT, CBN_SELENDOK):
        OnMethodPick(dialog, LOWORD(wParam));
        return TRUE;
    // The whole wParam is compared. BN_CLICKED is 0, so a click on a button arrives as its bare
    // id, and its other notifications don't match.
    case IDC_IMPORT:
        ImportFormFile(dialog);
        return TRUE;
    case IDC_DELETE:
        DeleteForm(dialog);
        return TRUE;
    case IDC_MANAGE:
        ManageForms(dialog);
        return TRUE;
    case IDC_DL_MANAGER:
        if (!RunDLManager())
            ShowMessageStrBoxNum(dialog, MSG_TOOL_CAPTION, MSG_NO_TOOL, 0, MB_ICONWARNING, 0, 0);
        InvalidateRect(dialog, NULL, TRUE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Takes any window that has the pages combo, provided its item data are option rows as
// FillOptionCombo sets them. It returns the selected index, or CB_ERR when no row has the stored
// value, since the index sent is then the row count. Without settings, i stays 0.
LRESULT SelectOverlayPagesCombo(HWND window, PageContext *context)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    LRESULT n = SendDlgItemMessageW(window, IDC_PAGES, CB_GETCOUNT, 0, 0), i = 0;
    for (; oem && i < n; i++) {
        LRESULT data = SendDlgItemMessageW(window, IDC_PAGES, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && OptionEntryId((const BYTE *)data) == oem->nOverlay)
            break;
    }
    return SendDlgItemMessageW(window, IDC_PAGES, CB_SETCURSEL, (WPARAM)i, 0);
}

void SelectOverlayPlacement(HWND window, PageContext *context)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    if (oem)
        SelectRowValue(window, IDC_PLACEMENT, (BYTE)oem->nFormLaying);
}

// Uses the same test as Kind, so the template opened and the kind used for its messages belong to
// the same mode.
UINT OverlayInfoTemplateId(void) { return FileMode() ? IDD_OVERLAY_INFO_FILES : IDD_OVERLAY_INFO_DEVICE; }

// Without model information the plain management template is used.
UINT ManageOvlFormTemplateId(void)
{
    return g_pModelInfo && g_pModelInfo->PrinterOverlay_MgrType == MANAGER_TYPE_2 ? IDD_MANAGE_OVL_FORM2
                                                                                   : IDD_MANAGE_OVL_FORM;
}

INT_PTR CALLBACK Dlg_OverlayInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    SettingDialogKind *kind = Kind();
    // Sees each message before the switch. When it returns non-zero the message is finished, and
    // result holds the answer to give.
    if (SettingDialogPreDispatch(kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    // For fixed-height owner-drawn combos this arrives before WM_INITDIALOG, so the answer must
    // not depend on anything OnInitDialog sets up.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (measure->CtlID != IDC_PAGES && measure->CtlID != IDC_PLACEMENT)
            return 0;
        measure->itemHeight = ITEM_HEIGHT;
        return 1;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item->CtlID == IDC_PAGES || item->CtlID == IDC_PLACEMENT) {
            DrawOptionComboItem(dialog, item);
            return 1;
        }
        // Other owner-drawn controls are left to SettingDialogCommonMessage below.
        break;
    }
    }
    return SettingDialogCommonMessage(kind, dialog, message, wParam, lParam);
}
