// The middle-server authentication dialog: a form built at run time from the printer's cached
// login form, over the active window for the job-time check or over a page. The window code
// reads its controls and leaves the checks and the stored answers to the form logic.
#include <windows.h>
#include <commctrl.h>
#include <string.h>

#include "crypto_wipe.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "message_box.h"
#include "message_table.h"
#include "middle_server_dlg.h"
#include "middle_server_form.h"
#include "tq_export.h"
#include "ui_startup.h"

namespace {

// An entry that is not valid has a message of its own: 424 tells that authentication failed.
const int kCaptionSlot = 7, kNoCacheSlot = 423, kWarnCaptionSlot = 1, kWarnTextSlot = 443;

// State of one run of the dialog, handed over as the creation parameter and kept in DWLP_USER. The
// printer handle, oem and setting belong to the caller and must outlive the dialog; saved and
// values are allocated, wiped and freed by BuildMiddleServerForm. The handlers write straight into
// oem, which is why a copy is kept.
struct MsDialog {
    HANDLE hPrinter;
    OEMDEV *oem;
    OEMDEV *saved;                   // the record as it was, for CANCEL
    const MiddleServerSetting *setting;
    // The cache's stamp; the stored inputs count as belonging to this form only while their own
    // stamp equals it.
    INT32 stamp;
    BOOL hasOwner;
    // Result of InputsKept at opening. It stays as it was after the inputs are reset, because the
    // storing step needs to know how the dialog started.
    BOOL kept;
    MsForm form;
    // Filled by PlaceControls and read by UpdateMiddleServerItemStates, so the placing has to come
    // first.
    MsLayout layout;
    // Holds the entries in clear text, passwords included.
    MsFormValues *values;
};

// Every control id of an item, with whether the layout shows it.
int ItemIds(const MsControl *c, WORD ids[12])
{
    // The longest case is a date-time item: label, group box, seven parts and three further ids
    // make 12, exactly the size of the callers' array. Another control for that item needs a
    // larger array.
    int n = 0;
    if (c->LabelId)
        ids[n++] = (WORD)c->LabelId;
    if (c->SecondId)
        ids[n++] = (WORD)c->SecondId;
    switch (c->Type) {
    case MS_ITEM_YES_NO:
        ids[n++] = (WORD)c->InputId;
        ids[n++] = (WORD)(c->InputId + 1);
        break;
    case MS_ITEM_DATE_TIME:
        for (int part = 0; part < MS_DATE_PARTS; part++)
            ids[n++] = (WORD)(c->InputId + part);
        // The three ids after LabelId belong to the date-time item as well, so they are hidden and
        // disabled along with its parts.
        for (int s = 1; s <= 3; s++)
            ids[n++] = (WORD)(c->LabelId + s);
        break;
    default:
        if (c->InputId)
            ids[n++] = (WORD)c->InputId;
        break;
    }
    return n;
}

// Hidden: display or input state 2 (and date parts the kind does not show); disabled: read-only
// items, and every item while "Public user" is checked.
void UpdateMiddleServerItemStates(HWND dlg, MsDialog *d)
{
    // Read from the check box, not from the settings, so the states follow a click before anything
    // is stored.
    BOOL publicUser = IsDlgButtonChecked(dlg, MS_ID_PUBLIC_USER) == BST_CHECKED;
    for (const MsControl *c = d->form.First; c; c = c->Next) {
        const MiddleServerItem *item = c->Item;
        bool hidden = item->DisplayState == 2 || item->InputState == 2;
        WORD ids[12];
        int n = ItemIds(c, ids);
        for (int i = 0; i < n; i++) {
            HWND control = GetDlgItem(dlg, ids[i]);
            const MsRect *r = FindLayoutRect(&d->layout, ids[i]);
            // An id without a rectangle counts as shown. For a date-time item the rectangle tells
            // whether its kind uses the part: with a kind of date only, the hour is hidden
            // although the item is visible.
            bool shown = !hidden && (!r || r->Shown);
            ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
            // A hidden control is disabled too. Input state 4 and "Public user" leave a control
            // visible but closed to entry.
            EnableWindow(control, shown && item->InputState != 4 && !publicUser);
        }
    }
}

void ReadControls(HWND dlg, MsDialog *d)
{
    MsFormValues *v = d->values;
    v->PublicUser = IsDlgButtonChecked(dlg, MS_ID_PUBLIC_USER) == BST_CHECKED;
    int n = 0;
    // n advances with the list, also over items skipped by continue, so Items[n] stays the slot of
    // the same item as in FillControls.
    for (const MsControl *c = d->form.First; c; c = c->Next, n++) {
        MsItemValues *item = &v->Items[n];
        if (!c->InputId)
            continue;
        switch (c->Type) {
        case MS_ITEM_YES_NO:
            item->FirstChoice = IsDlgButtonChecked(dlg, c->InputId) == BST_CHECKED;
            break;
        case MS_ITEM_DATE_TIME:
            for (int part = 0; part < MS_DATE_PARTS; part++)
                if (DatePartShown(c->Item->DateKind, part))
                    GetDlgItemTextW(dlg, c->InputId + part, item->Parts[part], MS_TEXT_UNITS);
            break;
        case MS_ITEM_CHOICE: {
            LRESULT at = SendDlgItemMessageW(dlg, c->InputId, CB_GETCURSEL, 0, 0);
            // The position in the list is turned into the entry's index through its item data,
            // since a sorted list would not keep the order of the entries. No selection becomes
            // -1.
            item->Selection = at == CB_ERR ? -1 : (INT)SendDlgItemMessageW(dlg, c->InputId, CB_GETITEMDATA, at, 0);
            break;
        }
        default:
            GetDlgItemTextW(dlg, c->InputId, item->Parts[0], MS_TEXT_UNITS);
            break;
        }
    }
}

void FillControls(HWND dlg, MsDialog *d)
{
    // Longest entry of each date-time part, in characters: four for the first, three for the
    // sixth, two for the others. The order must match the order of the part controls.
    static const int kPartLimits[MS_DATE_PARTS] = {4, 2, 2, 2, 2, 3, 2};
    int n = 0;
    for (const MsControl *c = d->form.First; c; c = c->Next, n++) {
        const MsItemValues *item = &d->values->Items[n];
        if (!c->InputId)
            continue;
        switch (c->Type) {
        case MS_ITEM_YES_NO:
            CheckDlgButton(dlg, c->InputId, item->FirstChoice ? BST_CHECKED : BST_UNCHECKED);
            // The second radio gets the opposite state, so one of the pair is checked from the
            // start. ReadControls relies on this and reads only the first.
            CheckDlgButton(dlg, c->InputId + 1, item->FirstChoice ? BST_UNCHECKED : BST_CHECKED);
            break;
        case MS_ITEM_DATE_TIME:
            for (int part = 0; part < MS_DATE_PARTS; part++) {
                SendDlgItemMessageW(dlg, c->InputId + part, EM_LIMITTEXT, kPartLimits[part], 0);
                SetDlgItemTextW(dlg, c->InputId + part, item->Parts[part]);
            }
            break;
        case MS_ITEM_CHOICE: {
            const MiddleServerChoiceList &list = c->Item->Choices;
            // The count comes from the cached form, so it is held to the size of the entry array
            // before the loop reads from it.
            int count = list.Count > MS_CHOICES_MAX ? MS_CHOICES_MAX : list.Count;
            for (int i = 0; i < count; i++) {
                WCHAR text[MS_TEXT_UNITS];
                // The size of the field bounds the conversion, so the text need not be taken as
                // terminated.
                Utf8ToWideText(list.Entries[i].Text, sizeof list.Entries[i].Text, text);
                LRESULT at = SendDlgItemMessageW(dlg, c->InputId, CB_ADDSTRING, 0, (LPARAM)text);
                if (at >= 0)
                    SendDlgItemMessageW(dlg, c->InputId, CB_SETITEMDATA, at, i);
                // Compares the entry's index but selects by the position the list returned. A
                // Selection of -1 matches no entry and leaves the list without a choice.
                if (i == item->Selection)
                    SendDlgItemMessageW(dlg, c->InputId, CB_SETCURSEL, at, 0);
            }
            break;
        }
        default:
            // The limit bounds what the user types; text set by the program is not cut by it.
            SendDlgItemMessageW(dlg, c->InputId, EM_LIMITTEXT,
                                c->Type == MS_ITEM_NUMBER ? MS_EDIT_NUMBER_LIMIT : MS_EDIT_TEXT_LIMIT, 0);
            SetDlgItemTextW(dlg, c->InputId, item->Parts[0]);
            break;
        }
    }
}

void PlaceControls(HWND dlg, MsDialog *d)
{
    // Lowest line a row may reach, in pixels: the screen height less a caption and 24 more. A
    // screen of 1080 with a caption of 23 gives 1033, and rows that would pass it go to a new
    // column.
    int maxBottom = GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION) - 24;
    LayoutMiddleServerForm(&d->form, maxBottom, &d->layout);
    for (int i = 0; i < d->layout.Count; i++) {
        const MsRect &r = d->layout.Rects[i];
        MoveWindow(GetDlgItem(dlg, r.Id), r.X, r.Y, r.Cx, r.Cy, FALSE);
    }
    RECT frame = {0, 0, d->layout.Width, d->layout.Height};
    // Turns the wanted client area into the size of the whole window for the dialog's own styles.
    // Left and top become negative, so the size has to be taken as a difference.
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongW(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLongW(dlg, GWL_EXSTYLE));
    int cx = frame.right - frame.left, cy = frame.bottom - frame.top;
    // Centred on the primary screen: a window 600 wide on a screen of 1920 starts at 660.
    SetWindowPos(dlg, NULL, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, cx, cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Whether the stored inputs still belong to the cached form: "ResetFlag" set and the same stamp.
BOOL InputsKept(MsDialog *d)
{
    HKEY key;
    DWORD flag = 0, type = 0, size = sizeof flag;
    if (OpenMiddleServerKey(d->hPrinter, &key)) {
        // A value that is absent, of another type or of another size counts as not set, which
        // leads to a reset of the inputs. A key that cannot be opened does the same, as flag
        // starts at 0.
        if (RegQueryValueExW(key, L"ResetFlag", NULL, &type, (LPBYTE)&flag, &size) != ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof flag)
            flag = 0;
        RegCloseKey(key);
    }
    // Both conditions are needed: the flag is set after an OK, and the stamp tells whether the
    // form has been read anew since.
    return flag != 0 && MiddleServerInputOf(d->oem)->Stamp == (DWORD)d->stamp;
}

void InitMiddleServerDlg(HWND dlg, MsDialog *d)
{
    d->kept = InputsKept(d);
    // Replaces answers given to another form by this form's defaults before they are loaded below.
    // It writes into the caller's record; CANCEL undoes it from the saved copy.
    if (!d->kept)
        ResetMiddleServerInputs(d->hPrinter, &d->form, d->setting, MiddleServerInputOf(d->oem));
    PlaceControls(dlg, d);
    ReplaceDlgDispString(dlg, DispStr_Dlg_InterimAuthenticSetting);
    CheckDlgButton(dlg, MS_ID_PUBLIC_USER, d->oem->byUserType == 0 ? BST_CHECKED : BST_UNCHECKED);
    LoadMiddleServerValues(d->hPrinter, &d->form, MiddleServerInputOf(d->oem), d->hasOwner, d->values);
    // Follows the load, whose deciphered values it shows. The states come last because they need
    // both the layout and the check box set above.
    FillControls(dlg, d);
    UpdateMiddleServerItemStates(dlg, d);
}

void WarnMiddleServerInput(HWND dlg, MsDialog *d, const MsFailure &failure)
{
    // A failure that names no item, such as the -1 the callers start with, gives no message.
    if (failure.Item < 0 || failure.Item >= d->form.Count)
        return;
    HWND control = GetDlgItem(dlg, failure.ControlId);
    // Set before the message box opens, so the user is back at the failed control when it closes.
    if (control)
        SetFocus(control);
    WCHAR caption[MESSAGE_SLOT_UNITS], text[MESSAGE_SLOT_UNITS], label[MS_TEXT_UNITS];
    // Room for both texts; the 8 further units cover the line break, the two brackets and the
    // terminator.
    WCHAR message[MESSAGE_SLOT_UNITS + MS_TEXT_UNITS + 8];
    GetMessageStrText(kWarnCaptionSlot, caption, ARRAYSIZE(caption));
    GetMessageStrText(kWarnTextSlot, text, ARRAYSIZE(text));
    Utf8ToWideText(d->form.Controls[failure.Item].Label, sizeof d->form.Controls[failure.Item].Item->Label, label);
    wsprintfW(message, L"%s\n[%s]", text, label);
    MessageBoxW(dlg, message, caption, MB_OK | MB_ICONWARNING);
}

// The checks of OK and of "Public user": the entries (unless "Public user" is checked on OK),
// then a dry run of storing.
BOOL CheckInputs(HWND dlg, MsDialog *d, BOOL validateAlways)
{
    ReadControls(dlg, d);
    MsFailure failure = {-1, 0};
    MsStoreContext context = {d->hPrinter, d->stamp, d->kept, d->hasOwner, d->setting};
    BOOL ok = TRUE;
    // A click on "Public user" arrives with the box already checked, so without validateAlways the
    // entries would be skipped just when they are to be checked.
    if (validateAlways || !d->values->PublicUser)
        ok = ValidateMiddleServerEdits(&d->form, d->values, &failure) &&
             ValidateMiddleServerChoices(&d->form, d->values, &failure);
    // With store FALSE nothing is written to oem; this finds a required item that would have to
    // take a default.
    ok = ok && StoreMiddleServerInputs(&context, &d->form, d->values, FALSE, d->oem, &failure);
    if (!ok)
        WarnMiddleServerInput(dlg, d, failure);
    return ok;
}

INT_PTR CALLBACK MiddleServerDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    MsDialog *d = (MsDialog *)GetWindowLongPtrW(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        d = (MsDialog *)lParam;
        SetWindowLongPtrW(dlg, DWLP_USER, (LONG_PTR)d);
        InitMiddleServerDlg(dlg, d);
        return TRUE;
    case WM_COMMAND: {
        // The state is set only in WM_INITDIALOG, so a command that arrives earlier has nothing to
        // work on.
        if (!d)
            return FALSE;
        WORD id = LOWORD(wParam);
        if (id == IDOK) {
            if (!CheckInputs(dlg, d, FALSE))
                return TRUE;
            MsStoreContext context = {d->hPrinter, d->stamp, d->kept, d->hasOwner, d->setting};
            // Stores the values CheckInputs has just read and tested, so no failure record is
            // asked for. Should it still fail, the dialog stays open.
            if (StoreMiddleServerInputs(&context, &d->form, d->values, TRUE, d->oem, NULL))
                EndDialog(dlg, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            // Puts back the whole record, including inputs that were reset when the dialog opened.
            memcpy(d->oem, d->saved, sizeof *d->oem);
            EndDialog(dlg, 2);
            return TRUE;
        }
        if (id == MS_ID_PUBLIC_USER && HIWORD(wParam) == BN_CLICKED) {
            // When the entries do not pass, the check is taken back. CheckDlgButton raises no
            // click, so this does not come round again.
            if (IsDlgButtonChecked(dlg, MS_ID_PUBLIC_USER) == BST_CHECKED && !CheckInputs(dlg, d, TRUE))
                CheckDlgButton(dlg, MS_ID_PUBLIC_USER, BST_UNCHECKED);
            UpdateMiddleServerItemStates(dlg, d);
            return TRUE;
        }
        if (id >= MS_ID_RADIO_FIRST && id <= MS_ID_RADIO_LAST && HIWORD(wParam) == BN_CLICKED) {
            // The radios of an item are a pair that starts at an even distance from
            // MS_ID_RADIO_FIRST: 2500 goes with 2501, and 2501 back with 2500. Ids given out
            // otherwise would clear a radio of another item.
            WORD partner = (id - MS_ID_RADIO_FIRST) % 2 ? id - 1 : id + 1;
            CheckDlgButton(dlg, id, BST_CHECKED);
            CheckDlgButton(dlg, partner, BST_UNCHECKED);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Builds the form's template and runs it; 1 for OK, 2 otherwise.
INT BuildMiddleServerForm(HWND owner, BOOL hasOwner, HANDLE hPrinter, INT32 stamp, OEMDEV *oem,
                          const MiddleServerSetting *setting)
{
    // LPTR zeroes the block, so the pointers not yet set are null and the clean-up below can test
    // them.
    MsDialog *d = (MsDialog *)LocalAlloc(LPTR, sizeof(MsDialog));
    if (!d)
        return 2;
    INT result = 2;
    BYTE *tmpl = NULL;
    d->hPrinter = hPrinter;
    d->oem = oem;
    d->setting = setting;
    d->stamp = stamp;
    d->hasOwner = hasOwner;
    d->saved = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    d->values = (MsFormValues *)LocalAlloc(LPTR, sizeof(MsFormValues));
    // A form without items ends here with 2 and shows no dialog.
    if (d->saved && d->values && BuildMiddleServerControls(setting, &d->form)) {
        // Taken before the dialog runs, because its start may already reset inputs in oem.
        memcpy(d->saved, oem, sizeof *oem);
        DWORD size = MiddleServerTemplateSize(&d->form);
        tmpl = (BYTE *)LocalAlloc(LPTR, size);
        if (tmpl && BuildMiddleServerTemplate(&d->form, tmpl, size)) {
            INT_PTR answer = DialogBoxIndirectParamW(g_hModule, (LPCDLGTEMPLATEW)tmpl, owner, MiddleServerDlgProc,
                                                     (LPARAM)d);
            // A dialog that could not be created returns 0 or -1, which becomes 2 like CANCEL.
            result = answer == 1 ? 1 : 2;
        }
    }
    if (tmpl)
        LocalFree(tmpl);
    if (d->values) {
        // The entries are wiped before the memory goes back to the heap; LocalFree does not clear
        // it.
        CryptoWipe(d->values, sizeof *d->values);
        LocalFree(d->values);
    }
    if (d->saved) {
        CryptoWipe(d->saved, sizeof *d->saved);
        LocalFree(d->saved);
    }
    LocalFree(d);
    return result;
}

}  // namespace

INT RunMiddleServerAuthenticDlg(HWND owner, OEMDEV *oem, DeviceOption *, HANDLE hPrinter)
{
    if (!oem)
        return 2;
    MiddleServerSetting *setting = (MiddleServerSetting *)GlobalAlloc(GPTR, sizeof(MiddleServerSetting));
    if (!setting)
        return 2;
    INT32 stamp = 0;
    INT result = 2;
    // Without a usable cache there is no form to build: the user gets a message and the result
    // stays 2.
    if (!ReadMiddleServerCache(hPrinter, &stamp, setting))
        ShowMessageStrBoxNum(owner, kCaptionSlot, kNoCacheSlot, 0, MB_OK | MB_ICONWARNING, 0, 0);
    else if (MiddleServerReceivedItemCount(hPrinter) <= MS_ITEMS_MAX)   // a larger form cannot be answered whole
        result = BuildMiddleServerForm(owner, owner != NULL, hPrinter, stamp, oem, setting);
    // Set only after OK. The next opening then finds the flag and, with an equal stamp, keeps the
    // stored inputs; after CANCEL the flag is left as it was.
    if (result == 1)
        SetMiddleServerResetFlag(hPrinter, 1);
    GlobalFree(setting);
    return result;
}

extern "C" TQ_EXPORT INT WINAPI Popup_MiddleServerAuthenticDlg(AuthPopupParams *params)
{
    if (!params || !params->pOemDev || !params->phPrinter)
        return 2;
    // GetActiveWindow knows only windows of the calling thread and may return null. The dialog
    // then runs without an owner, and a required password entry starts empty.
    return RunMiddleServerAuthenticDlg(GetActiveWindow(), params->pOemDev, params->pDevOption, *params->phPrinter);
}
