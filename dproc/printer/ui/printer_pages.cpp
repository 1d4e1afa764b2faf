// The printer-properties sheet's pages: Configure (installable options, in-tray media, acquisition
// from the device, the print-data passphrase, the device's web utility) and Settings (the
// printer-wide initial settings). Both edit the sheet's working DeviceOption; the sheet stores it
// when the user applies.
#include "printer_pages.h"

#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "cipher.h"
#include "crypto_wipe.h"
#include "custom_paper_dlg.h"
#include "device_acquire.h"
#include "device_calls.h"
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "edit_rules_ui.h"
#include "greying.h"
#include "hint_ui.h"
#include "message_box.h"
#include "middle_server_cache.h"
#include "model_info.h"
#include "option_items.h"
#include "option_lists.h"
#include "option_tables.h"
#include "preview.h"
#include "preview_logic.h"
#include "printer_config.h"
#include "setting_dialog.h"
#include "tray_list.h"
#include "ui_startup.h"

namespace {

// ---- Configure page

enum {
    IDC_OPTION_LIST = CONTROL_DEVOPT_LIST,
    IDC_OPTION_VALUES = CONTROL_DEVOPT_VALUES,
    IDC_TRAY_LIST = CONTROL_TRAY_INFO,
    IDC_TRAY_REFRESH = 1847,
    IDC_REFRESH = 1062,
    IDC_ACQUISITION = 1858,
    IDC_KEY_CHECK = ID_CHECK_ENCRYPTION_KEY,
    IDC_KEY_EDIT = 2188,
    IDC_WEB_CONNECTION = 1841,
    IDC_WEB_START = 1842,
    IDC_PREVIEW = 1104,
    IDC_TRAY_GROUP = 1845,
    IDC_DEVICE_WEB_PAGE = 1103,
    IDC_CONSUMABLES = 1101,
    IDC_KEY_NOT_KEPT = 1862,   // says that the passphrase is not kept
};

// Characters of the passphrase that count as the text last stored or shown: KeyTextAtActivation is
// filled with a size of 21, which is 20 characters and the terminator.
#define KEY_EDIT_LIMIT 20
#define KEY_TEXT_UNITS 73         // the edit's text as stored: at most 72 characters
#define KEY_COMPARE_UNITS 261     // the edit's text compared with the one at activation
// Must not be smaller than the record's szPassphrase, because StoredPassphrase copies that whole
// field into a buffer of this size.
#define KEY_CIPHER_BYTES 80       // room for the enciphered forms of 72 characters
#define ITEM_HEIGHT 16
#define MSG_REFRESH_QUESTION 155
#define HELP_TOPIC_CONFIGURE 7000
#define HELP_TOPIC_SETTINGS 8000
// The two results of a constraint check that Refused takes as a refusal. The Settings page tells
// them apart: a declined EMF spooling change puts the whole record back, any other refusal just
// the one field.
#define CHECK_DECLINED 100
#define CHECK_CONFLICT 101

// Pairs of control id and help topic, ended by 0, 0. A control added to the page needs its pair
// before that end.
const DWORD kConfigureHelp[] = {
    1200, 11100, IDC_PREVIEW, 11100, 1329, 7020, IDC_OPTION_LIST, 7020, 1079, 7030, IDC_OPTION_VALUES, 7030,
    1120, 7040, IDC_REFRESH, 7040, IDC_TRAY_GROUP, 7070, IDC_TRAY_LIST, 7070, IDC_TRAY_REFRESH, 7080,
    IDC_ACQUISITION, 7100, IDC_KEY_CHECK, 7110, IDC_KEY_EDIT, 7110, 1840, 7120, IDC_WEB_CONNECTION, 7120,
    IDC_WEB_START, 7130, 1015, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE, 0, 0,
};

// Greyed by DisableReadOnly for a user who may not change the printer's settings; the 0 ends the
// list. The option list is left out, so its options can still be browsed.
const int kConfigureReadOnly[] = {IDC_OPTION_VALUES, IDC_REFRESH, IDC_TRAY_REFRESH, IDC_ACQUISITION,
                                  IDC_WEB_CONNECTION, IDC_WEB_START, IDC_KEY_CHECK, IDC_KEY_EDIT, 0};

SettingDialogKind s_Configure = {IDD_CONFIGURE_PAGE, IDD_CONFIGURE_PAGE, DispStr_Property_10, kConfigureHelp,
                                 HELP_TOPIC_CONFIGURE, NULL, NULL, TRUE, TRUE, NULL};

// What the page keeps between its messages.
LRESULT s_ValueSelection = CB_ERR;   // 1081's selection at the last refresh
BOOL s_InterSvAtActivation;          // "DevUserAuthentication" was the middle server's at activation
int s_TrayColumns;                   // columns the tray list draws
BOOL s_WritingKey;                   // the page itself is writing 2188

PageContext *Ctx(HWND page) { return GetPageContext(page); }
SheetWorkArea *Work(HWND page) { return GetSheetWorkArea(Ctx(page)); }
DeviceOption *Record(HWND page) { return GetDevOptionPtr(Ctx(page)); }
// Takes a pointer to a ModelInfo flag, as in Has(&ModelInfo::EncryptionKey). Without model
// information each feature counts as absent, so the controls that depend on one are hidden or
// skipped.
BOOL Has(DWORD ModelInfo::*flag) { return g_pModelInfo && g_pModelInfo->*flag; }

// Tells the property sheet that this page has unsaved changes, which enables its Apply button.
void SheetChanged(HWND page) { SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0); }

BOOL Refused(int result) { return result == CHECK_DECLINED || result == CHECK_CONFLICT; }

// The id kept as the item data of the selected row, or -1 without a selection. The same -1 is what
// callers hand to the constraint check when no option is concerned.
INT32 SelectedOptionId(HWND page)
{
    LRESULT sel = SendDlgItemMessageW(page, IDC_OPTION_LIST, LB_GETCURSEL, 0, 0);
    return sel == LB_ERR ? -1 : (INT32)SendDlgItemMessageW(page, IDC_OPTION_LIST, LB_GETITEMDATA, (WPARAM)sel, 0);
}

// The check works on the record, so a caller stores the new value first and takes it back if
// Refused says so. A changedId of 0 stands for a check that no control caused.
int CheckConfigure(HWND page, WORD changedId, INT32 option)
{
    return DoConstraints(0, page, s_Configure.hTooltip, changedId, option);
}

void ConfigureHint(HWND page) { DispHintControl(page, Ctx(page), IDD_CONFIGURE_PAGE); }

void RefillTrayList(HWND page)
{
    if (GetDlgItem(page, IDC_TRAY_LIST))
        s_TrayColumns = FillTrayInfoList(page, Ctx(page), IDC_TRAY_LIST);
}

// Remembers the value now shown, so that OnValueChosen can go back to it on a refusal. It must run
// again each time the value combo has been refilled, since the index belongs to the old content
// otherwise.
void KeepValueSelection(HWND page)
{
    s_ValueSelection = SendDlgItemMessageW(page, IDC_OPTION_VALUES, CB_GETCURSEL, 0, 0);
}

BOOL IsInterSvChosen(HWND page)
{
    return IsDevOptionValue(Record(page), g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_InterSV");
}

// The stored passphrase in the clear (at most `units` - 1 characters); the copy is wiped.
void StoredPassphrase(HWND page, char *clear, int bytes)
{
    const DeviceOption *record = Record(page);
    // Cleared before any test, so a missing record, a bad length or a failed decipher all leave an
    // empty string for the caller.
    memset(clear, 0, (size_t)bytes);
    if (!record)
        return;
    // Deciphering replaces the buffer's content in place, so it runs on a copy and the record
    // keeps its enciphered form. The size passed on is that of the record's field, not of the
    // larger copy.
    char copy[KEY_CIPHER_BYTES] = {};
    memcpy(copy, record->szPassphrase, sizeof record->szPassphrase);
    INT32 length = record->nPassphraseLen;
    // The length comes from the stored record: zero or less means no passphrase, and one beyond
    // the field would reach past the bytes that were copied.
    if (length > 0 && length <= (INT32)sizeof record->szPassphrase) {
        INT32 n = DecipherPassword(GetPrinterHandle(Ctx(page)), copy, length, (INT32)sizeof record->szPassphrase);
        if (n > 0) {
            // The deciphered text has no terminator of its own to count on. The index is held
            // inside the buffer: with n = 12 the zero goes to copy[12], with n = 80 to copy[79].
            copy[n < (INT32)sizeof copy ? n : (INT32)sizeof copy - 1] = 0;
            lstrcpynA(clear, copy, bytes);
        }
    }
    CryptoWipe(copy, sizeof copy);
}

// Without a cipher the passphrase would be kept in the clear, readable by every user of the
// printer: the page then keeps none.
BOOL PassphraseKept() { return GetCipherSettings()->EncryptionKind != CIPHER_KIND_NONE; }

// A passphrase the page writes (the device's, or the stored one) is shown as it is: the edit
// rule filters only what the user types.
void WriteKeyEdit(HWND page, LPCWSTR text)
{
    // The edit sends its EN_UPDATE before SetDlgItemTextW returns, so OnKeyEdited runs while the
    // flag is set and skips the typing rule. Its comparison with the kept text still takes place.
    s_WritingKey = TRUE;
    SetDlgItemTextW(page, IDC_KEY_EDIT, text);
    s_WritingKey = FALSE;
}

void SetKeyEdit(HWND page, LPCSTR text)
{
    // The conversion is given one unit less than the array holds, so the last unit stays zero and
    // the text ends inside the array whatever the conversion leaves there.
    WCHAR wide[KEY_TEXT_UNITS] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, KEY_TEXT_UNITS - 1);
    WriteKeyEdit(page, wide);
    CryptoWipe(wide, sizeof wide);
}

// 2187 from EncryptionKey; 2188 from the device's passphrase or the stored one.
void ShowKeyControls(HWND page)
{
    // ConfigureInit has hidden both controls on a model without the feature, so there is nothing
    // to show.
    if (!Has(&ModelInfo::EncryptionKey))
        return;
    const DeviceOption *record = Record(page);
    SheetWorkArea *work = Work(page);
    if (!record || !work)
        return;
    // Without a cipher no key is in force, whatever the record says (its value stays for the
    // device's acquisition): a tick there would say one is.
    CheckDlgButton(page, IDC_KEY_CHECK, record->EncryptionKey && PassphraseKept() ? BST_CHECKED : BST_UNCHECKED);
    if (!PassphraseKept()) {
        WriteKeyEdit(page, L"");
        return;
    }
    // A passphrase read from the device goes before the stored one. Types 1 and 2 fill the edit,
    // with an empty text emptying it; for any other type the edit keeps what it shows. The return
    // keeps the stored passphrase from being written over it.
    if (work->KeyFromDevice) {
        // One byte longer than the text field, and zeroed, so the copy is terminated even when the
        // device's text fills the field completely.
        char device[SHEET_KEY_TEXT_BYTES + 1] = {};
        memcpy(device, work->DeviceKeyText, sizeof work->DeviceKeyText);
        if (work->DeviceKeyType == 1 && !device[0])
            WriteKeyEdit(page, L"");
        else if (work->DeviceKeyType == 1 || work->DeviceKeyType == 2)
            SetKeyEdit(page, device);
        CryptoWipe(device, sizeof device);
        return;
    }
    char clear[KEY_TEXT_UNITS] = {};
    StoredPassphrase(page, clear, sizeof clear);
    SetKeyEdit(page, clear);
    CryptoWipe(clear, sizeof clear);
}

// Reaches callers through kConfigureOps. It follows the same rule as ShowKeyControls: the tick
// appears just when the key is on and a cipher is there to keep the passphrase.
void ShowEncryptionKeyCheck(HWND page, BOOL on)
{
    if (Has(&ModelInfo::EncryptionKey))
        CheckDlgButton(page, IDC_KEY_CHECK, on && PassphraseKept() ? BST_CHECKED : BST_UNCHECKED);
}

// The edit's passphrase enciphered into the record, and kept as the text last applied. Without
// a cipher nothing is kept, and a passphrase stored earlier goes.
void StorePassphrase(HWND page)
{
    DeviceOption *record = Record(page);
    SheetWorkArea *work = Work(page);
    if (!Has(&ModelInfo::EncryptionKey) || !record || !work)
        return;
    // The kept comparison text is wiped along with the record's bytes, so no form of an earlier
    // passphrase stays behind in either structure.
    if (!PassphraseKept()) {
        CryptoWipe(record->szPassphrase, sizeof record->szPassphrase);
        record->nPassphraseLen = 0;
        CryptoWipe(work->KeyTextAtActivation, sizeof work->KeyTextAtActivation);
        return;
    }
    WCHAR wide[KEY_TEXT_UNITS] = {};
    GetDlgItemTextW(page, IDC_KEY_EDIT, wide, KEY_TEXT_UNITS);
    // The buffer is larger than the text because enciphering happens in it: the characters take at
    // most 73 bytes with the terminator, and the enciphered form may use all 80.
    char text[KEY_CIPHER_BYTES] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, KEY_TEXT_UNITS, NULL, NULL);
    text[KEY_TEXT_UNITS - 1] = 0;
    memset(work->KeyTextAtActivation, 0, sizeof work->KeyTextAtActivation);
    // Must come before EncipherPassword, which overwrites text. From here on OnKeyEdited compares
    // with this passphrase, so typing it again does not count as a change.
    lstrcpynA(work->KeyTextAtActivation, text, KEY_EDIT_LIMIT + 1);
    INT32 n = EncipherPassword(GetPrinterHandle(Ctx(page)), text, (INT32)sizeof text);
    memset(record->szPassphrase, 0, sizeof record->szPassphrase);
    // A negative result means that enciphering failed; the record then holds zeroed bytes and
    // length 0, which StoredPassphrase reads as no passphrase.
    if (n < 0)
        n = 0;
    // Keeps the copy inside the record's field, whose size differs from that of the work buffer.
    if (n > (INT32)sizeof record->szPassphrase)
        n = (INT32)sizeof record->szPassphrase;
    memcpy(record->szPassphrase, text, (size_t)n);
    record->nPassphraseLen = (SHORT)n;
    CryptoWipe(text, sizeof text);
    CryptoWipe(wide, sizeof wide);
}

// Walks a list of control ids ended by 0 and skips those the page does not have. It can just
// disable, so it has to be the last step of an enabling routine; a later EnableWindow would open a
// control again for a user without the right to change it.
void DisableReadOnly(HWND page, const int *ids)
{
    if (CanChangePrinterSettings(Ctx(page)))
        return;
    for (; *ids; ids++)
        if (HWND control = GetDlgItem(page, *ids))
            EnableWindow(control, FALSE);
}

// Works out from the record and the work area which controls can be used. Handlers call it after
// they change AutoAcquisition, Lookglass, the key's tick or the device's state, as nothing else
// updates the controls.
void ConfigureEnableStates(HWND page, PageContext *context)
{
    (void)context;
    const DeviceOption *record = Record(page);
    SheetWorkArea *work = Work(page);
    if (!record || !work)
        return;
    HCURSOR kept = SetCursor(LoadCursorW(NULL, IDC_WAIT));
    // With automatic acquisition on and a device that answered, the tray information already comes
    // from the device, so the button is off. It is on if either condition fails.
    EnableIfVisible(GetDlgItem(page, IDC_TRAY_REFRESH), !(record->AutoAcquisition && work->DeviceAnswered == 1));
    EnableIfVisible(GetDlgItem(page, IDC_OPTION_VALUES), TRUE);
    // SetCursor returns NULL when no cursor was shown before; the arrow stands in for it so the
    // pointer does not vanish.
    SetCursor(kept ? kept : LoadCursorW(NULL, IDC_ARROW));
    // Windows NT 4 runs no 64-bit code, so the EMF spooling rule of its remote queues never applies.
    if (work->KeyFromDevice && record->AutoAcquisition) {
        // The passphrase is the device's and is read again automatically, so the user can neither
        // switch the key nor edit the text here.
        EnableWindow(GetDlgItem(page, IDC_KEY_CHECK), FALSE);
        EnableWindow(GetDlgItem(page, IDC_KEY_EDIT), FALSE);
    } else {
        // Without a cipher no passphrase is kept: the key could be switched on only to use the
        // built-in one silently.
        EnableIfVisible(GetDlgItem(page, IDC_KEY_CHECK), PassphraseKept());
        EnableIfVisible(GetDlgItem(page, IDC_KEY_EDIT),
                        PassphraseKept() && IsDlgButtonChecked(page, IDC_KEY_CHECK) == BST_CHECKED);
    }
    EnableIfVisible(GetDlgItem(page, IDC_WEB_START), record->Lookglass != 0 || work->szDeviceAddress[0] != 0);
    DisableReadOnly(page, kConfigureReadOnly);
}

// The order matters: the values belong to the option selected in the list, the check then judges
// that option, and the hint comes last to show the outcome.
void RefreshOptionsAndCheck(HWND page, PageContext *context)
{
    FillDeviceOptionList(page, context);
    FillDeviceOptionValues(page, context);
    CheckConfigure(page, 0, SelectedOptionId(page));
    ConfigureHint(page);
}

void ConstraintsNothingRead(HWND page) { CheckConfigure(page, IDC_REFRESH, -1); }

// Callbacks that the acquisition code reaches through DevicePage. The entries are positional and
// must keep the order of DevicePageOps. ConfigureInit installs the table and WM_DESTROY takes it
// away.
const DevicePageOps kConfigureOps = {SheetChanged, ShowEncryptionKeyCheck, RefreshOptionsAndCheck,
                                     ConstraintsNothingRead, ConfigureEnableStates};

// The widest option name of the list, in dialog units, as its tab stop.
void SetOptionTabStop(HWND page)
{
    HWND list = GetDlgItem(page, IDC_OPTION_LIST);
    if (!list)
        return;
    // Text is measured with the list's own font; a NULL font means the system font, which a fresh
    // DC already has. If no DC can be had the loop does not run, and the stop is the bare margin
    // of 10.
    HDC dc = GetDC(list);
    HFONT font = (HFONT)SendMessageW(list, WM_GETFONT, 0, 0);
    HGDIOBJ old = font && dc ? SelectObject(dc, font) : NULL;
    LONG widest = 0;
    for (const DeviceOptionDef *def = g_pDevOptionDefs; dc && def && def->szKeyword[0]; def++) {
        DWORD count;
        OptionValues(def, &count);
        SIZE size = {};
        // Options with fewer than two values are passed over, so a long name among them does not
        // push the column to the right.
        if (count > 1 && GetTextExtentPoint32W(dc, def->szName, lstrlenW(def->szName), &size) && size.cx > widest)
            widest = size.cx;
    }
    if (old)
        SelectObject(dc, old);
    if (dc)
        ReleaseDC(list, dc);
    // The list measures its tab stops in the units of the page's font, as the page's template does.
    RECT base = {0, 0, 4, 0};
    MapDialogRect(page, &base);
    // MapDialogRect turns 4 horizontal dialog units into pixels, which is one average character's
    // width. Widths below 2 are taken as 1, which also keeps the division below from dividing by
    // zero.
    LONG unit = base.right;
    if (unit < 2)
        unit = 1;
    // Pixels back to dialog units, plus a gap of 10. With a widest name of 90 pixels and a unit of
    // 6 the stop is 90 * 4 / 6 + 10 = 70.
    INT stop = (INT)(widest * 4 / unit + 10);
    SendMessageW(list, LB_SETTABSTOPS, 1, (LPARAM)&stop);
}

// The web-connection combo from the table, selecting the record's entry.
void FillWebConnection(HWND page)
{
    HWND combo = GetDlgItem(page, IDC_WEB_CONNECTION);
    const DeviceOption *record = Record(page);
    if (!combo || !record)
        return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable("WebConnection");
    for (DWORD i = 0; table && i < table->capacity; i++) {
        // The table may be filled less than its capacity: a missing entry, or one whose byte 4 is
        // zero, ends it.
        BYTE *entry = OptionTableEntry(table, i);
        if (!entry || !entry[4])
            break;
        WCHAR name[OPTION_NAME_LONG] = {};
        GetOptionEntryName(entry, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)name);
        // A negative result is CB_ERR or CB_ERRSPACE. The entry is skipped, since the index is
        // needed for the item data and the selection.
        if (at < 0)
            continue;
        // The item data is a pointer into the option table, not a copy. SelectedWebEntry and the
        // drawing code follow it, so the table has to stay in place as long as the combo has its
        // items.
        SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)entry);
        // If no entry has the record's id the combo stays without a selection, and ConfigureLeave
        // then keeps the user on the page until one is chosen.
        if (OptionEntryId(entry) == record->Lookglass)
            SendMessageW(combo, CB_SETCURSEL, (WPARAM)at, 0);
    }
}

// The table entry behind the combo's selection, or NULL if nothing is selected; callers must test
// it before taking its id.
const BYTE *SelectedWebEntry(HWND page)
{
    LRESULT sel = SendDlgItemMessageW(page, IDC_WEB_CONNECTION, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return NULL;
    LRESULT data = SendDlgItemMessageW(page, IDC_WEB_CONNECTION, CB_GETITEMDATA, (WPARAM)sel, 0);
    return data == CB_ERR ? NULL : (const BYTE *)data;
}

// The device's web page, only for an address that makes one.
void OpenDeviceWebPage(HWND page)
{
    SheetWorkArea *work = Work(page);
    if (!work || !work->szDeviceAddress[0])
        return;
    // The extra zero byte terminates an address that fills its whole field.
    char address[SHEET_DEVICE_ADDRESS_BYTES + 1] = {};
    memcpy(address, work->szDeviceAddress, sizeof work->szDeviceAddress);
    WCHAR url[DEVICE_WEB_URL_UNITS];
    if (FormatDeviceWebUrl(address, url, ARRAYSIZE(url)))
        ShellOpenFile(page, url);
}

// Acquisition at activation, after the Acquisition Setting dialog and on Refresh.
void AcquireAll(HWND page, PageContext *context, BOOL interactive)
{
    // Fills the record and the work area from the device. The interactive way also updates the key
    // controls and the enable states itself; the other way leaves those to the caller, which
    // refreshes the page afterwards anyway.
    SheetWorkArea *work = Work(page);
    DeviceOption *record = Record(page);
    if (!work || !record)
        return;
    INT32 declined = 0;
    if (interactive) {
        // On Refresh the options come first because the user can decline here, and then nothing
        // further is read from the device.
        AcquireDeviceOptions(page, context, work->szDeviceAddress, TRUE, &declined);
        if (declined)
            return;
        // Cleared first, so that the test below reflects this acquisition and not an earlier one.
        // If the device gives no passphrase, the edit keeps what it shows.
        work->KeyFromDevice = 0;
        AcquireAuthAndEncryption(page, context);
        if (work->KeyFromDevice)
            ShowKeyControls(page);
        if (SendDlgItemMessageW(page, IDC_OPTION_LIST, LB_GETCURSEL, 0, 0) != LB_ERR)
            CheckConfigure(page, IDC_OPTION_LIST, SelectedOptionId(page));
        ConfigureEnableStates(page, context);
        // The tray list is not refilled here; OnRefresh does that after this returns.
        AcquireTrayStatus(page, context, work->szDeviceAddress);
        return;
    }
    AcquireTrayStatus(page, context, work->szDeviceAddress);
    RefillTrayList(page);
    AcquireDeviceOptions(page, context, work->szDeviceAddress, FALSE, NULL);
    AcquireAuthAndEncryption(page, context);
}

void ConfigureInit(HWND page, LPARAM lParam)
{
    // Installed before anything else on the page runs, so that code which reports to the page
    // through DevicePage finds the table.
    DevicePage = &kConfigureOps;
    SettingDialogBeginOpening(&s_Configure, page, lParam);
    PageContext *context = (PageContext *)lParam;
    SubclassPreviewControl(IDD_CONFIGURE_PAGE, page, context);
    ResetPreviewScroll(page, context);
    // A new page has to read the device at its first activation, whatever an earlier page left in
    // the shared work area.
    if (SheetWorkArea *work = GetSheetWorkArea(context))
        work->SkipNextAcquisition = 0;
    SubclassTrayInfoList(page, IDC_TRAY_LIST, TRAY_LIST_CONFIGURE);
    DispHintControl(page, context, IDD_CONFIGURE_PAGE);
    SetOptionTabStop(page);
    LimitEditText(page, context, IDC_KEY_EDIT, KEY_EDIT_LIMIT);
    // The passphrase is a secret: masked like a password field.
    SendDlgItemMessageW(page, IDC_KEY_EDIT, EM_SETPASSWORDCHAR, (WPARAM)L'*', 0);
    FillDeviceOptionList(page, context);
    // An option must be selected from the start: the value combo is filled for the selected
    // option, and without one SelectedOptionId gives -1.
    SendDlgItemMessageW(page, IDC_OPTION_LIST, LB_SETCURSEL, 0, 0);
    if (GetDlgItem(page, IDC_TRAY_LIST))
        SetupTrayInfoColumns(page, IDC_TRAY_LIST);
    if (!Has(&ModelInfo::MediaTypeInfo)) {
        ShowDlgItem(page, IDC_TRAY_GROUP, FALSE);
        ShowDlgItem(page, IDC_TRAY_LIST, FALSE);
        ShowDlgItem(page, IDC_TRAY_REFRESH, FALSE);
    }
    if (!Has(&ModelInfo::EncryptionKey)) {
        ShowDlgItem(page, IDC_KEY_CHECK, FALSE);
        ShowDlgItem(page, IDC_KEY_EDIT, FALSE);
    }
    // Shown just when the model has an encryption key but no cipher is set. It explains to the
    // user why the key's controls are grey and the edit is empty.
    ShowDlgItem(page, IDC_KEY_NOT_KEPT, Has(&ModelInfo::EncryptionKey) && !PassphraseKept());
}

// Runs each time the page comes to the front: connect and acquire, then fill the lists from the
// resulting record, then take the starting values that later handlers compare with. Filling before
// acquiring would show the values from before.
void ConfigureActivate(HWND page)
{
    PageContext *context = Ctx(page);
    SheetWorkArea *work = Work(page);
    DeviceOption *record = Record(page);
    if (!work || !record)
        return;
    HWND sheet = GetParent(page);
    // Posted, not sent, so that the focus moves to the tabs after the sheet has finished
    // activating the page and set the focus itself.
    PostMessageW(sheet, WM_NEXTDLGCTL, (WPARAM)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), TRUE);
    ResetPreviewScroll(page, context);
    HCURSOR kept = SetCursor(LoadCursorW(NULL, IDC_WAIT));
    // ConfigureLeave clears the address each time the page is left, so it has to be fetched again
    // before the device is contacted.
    FetchDeviceAddress(page, context);
    // ConfigureApply sets this so that the activation following an apply does not read the device
    // over again. It works once; the next activation acquires as usual.
    if (work->SkipNextAcquisition) {
        work->SkipNextAcquisition = 0;
    } else {
        work->AuthOptionsRead = 1;
        work->KeyFromDevice = 0;
        // Without automatic acquisition the device is still contacted, but AcquireAll is not run
        // and the record keeps its values.
        if (!record->AutoAcquisition)
            ConnectDevice(page, context, FALSE, FALSE);
        else if (ConnectDevice(page, context, TRUE, FALSE))
            AcquireAll(page, context, FALSE);
    }
    FillDeviceOptionList(page, context);
    FillDeviceOptionValues(page, context);
    CheckConfigure(page, 0, SelectedOptionId(page));
    ConfigureHint(page);
    char clear[KEY_TEXT_UNITS] = {};
    StoredPassphrase(page, clear, sizeof clear);
    // Must be set before ShowKeyControls, whose write to the edit triggers OnKeyEdited. Against an
    // outdated text the stored passphrase would look like a change and mark the sheet.
    memset(work->KeyTextAtActivation, 0, sizeof work->KeyTextAtActivation);
    lstrcpynA(work->KeyTextAtActivation, clear, KEY_EDIT_LIMIT + 1);
    CryptoWipe(clear, sizeof clear);
    ShowKeyControls(page);
    FillWebConnection(page);
    SetCursor(kept ? kept : LoadCursorW(NULL, IDC_ARROW));
    RefillTrayList(page);
    ConfigureEnableStates(page, context);
    KeepValueSelection(page);
    // ConfigureApply compares with this to see whether user authentication has moved to or from
    // the middle server.
    s_InterSvAtActivation = IsInterSvChosen(page);
}

// Puts the focus on the control that needs attention and answers PSN_KILLACTIVE with 1, which
// makes the sheet stay on this page. The result goes through DWLP_MSGRESULT, and TRUE tells the
// dialog manager to use it.
BOOL RefuseLeave(HWND page, int id)
{
    SendMessageW(page, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, id), TRUE);
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
    return TRUE;
}

BOOL ConfigureLeave(HWND page)
{
    SheetWorkArea *work = Work(page);
    DeviceOption *record = Record(page);
    // Leaving is allowed unless RefuseLeave overwrites this result later.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    if (!work || !record)
        return TRUE;
    memset(work->szDeviceAddress, 0, sizeof work->szDeviceAddress);
    // The sheet sends PSN_KILLACTIVE before PSN_APPLY, so on an apply ConfigureApply sets the flag
    // again after this. A plain change of page leaves it at 0, and coming back reads the device.
    work->SkipNextAcquisition = 0;
    if (GetDlgItem(page, IDC_WEB_CONNECTION)) {
        const BYTE *entry = SelectedWebEntry(page);
        if (!entry)
            return RefuseLeave(page, IDC_WEB_CONNECTION);
        // The selection goes into the record before the passphrase is tested, so it is kept even
        // if the edit then refuses the leave.
        record->Lookglass = (BYTE)OptionEntryId(entry);
    }
    if (!Has(&ModelInfo::EncryptionKey))
        return TRUE;
    // With the key on, the passphrase must pass its rule whoever wrote it: the page's own text
    // may be empty, and a job would then use the built-in key.
    if (!record->EncryptionKey || !PassphraseKept() ||
        ValidateEditField(page, Ctx(page), IDC_KEY_EDIT, 0, 0, 0, KEY_EDIT_LIMIT)) {
        // Also reached with the key switched off, without validating the text: the passphrase is
        // kept for when the key is switched on again. Without a cipher the call erases what was
        // stored.
        StorePassphrase(page);
        return TRUE;
    }
    return RefuseLeave(page, IDC_KEY_EDIT);
}

void ConfigureApply(HWND page)
{
    SheetWorkArea *work = Work(page);
    if (!work)
        return;
    StorePassphrase(page);
    work->SkipNextAcquisition = 1;
    // Any switch counts, to the middle server or away from it, since the cached data belongs to
    // the former setting. For example, TRUE at activation and FALSE now deletes the cache.
    if (Has(&ModelInfo::InterimAuthenticSetting) && IsInterSvChosen(page) != s_InterSvAtActivation) {
        HANDLE printer = GetPrinterHandle(Ctx(page));
        DeleteMiddleServerCache(printer);
        SetMiddleServerResetFlag(printer, 0);
    }
}

// CB_SETCURSEL sends no selection notification to the page, so putting a value back does not start
// OnValueChosen again.
void SelectValueIndex(HWND page, LRESULT index)
{
    SendDlgItemMessageW(page, IDC_OPTION_VALUES, CB_SETCURSEL, (WPARAM)index, 0);
}

// The value combo's selection into the record.
void StoreValueSelection(HWND page)
{
    // Without a selection the record is left alone. Otherwise the item data, which is the value's
    // id and not its position in the combo, is stored for the selected option.
    LRESULT sel = SendDlgItemMessageW(page, IDC_OPTION_VALUES, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return;
    INT32 value = (INT32)SendDlgItemMessageW(page, IDC_OPTION_VALUES, CB_GETITEMDATA, (WPARAM)sel, 0);
    StoreDevOptionChoice(Record(page), g_pDevOptionDefs, SelectedOptionId(page), value);
}

void OnValueChosen(HWND page)
{
    PageContext *context = Ctx(page);
    // The record gets the new value before the check, because the constraints judge the record. On
    // a refusal the combo goes back to the index kept earlier and the same routine stores the old
    // value again.
    StoreValueSelection(page);
    if (Refused(CheckConfigure(page, IDC_OPTION_VALUES, SelectedOptionId(page)))) {
        SelectValueIndex(page, s_ValueSelection);
        StoreValueSelection(page);
    }
    ConfigureHint(page);
    FillDeviceOptionList(page, context);
    // The accepted value becomes the one to return to if the next choice is refused.
    KeepValueSelection(page);
    RefillTrayList(page);
    SheetChanged(page);
    InvalidateRect(page, NULL, FALSE);
}

// Follows the same course as the option values: store, check, and undo on a refusal. Here the
// record's old value is kept in a local variable, since the combo can be selected again from the
// record.
void OnWebConnectionChosen(HWND page)
{
    DeviceOption *record = Record(page);
    if (!record)
        return;
    BYTE kept = record->Lookglass;
    if (const BYTE *entry = SelectedWebEntry(page))
        record->Lookglass = (BYTE)OptionEntryId(entry);
    if (Refused(CheckConfigure(page, IDC_WEB_CONNECTION, -1))) {
        record->Lookglass = kept;
        // Refilling selects the entry that matches the restored record, so the combo and the
        // record agree again.
        FillWebConnection(page);
    }
    ConfigureHint(page);
    // Compared after a possible undo: going from 1 to 2 and being refused ends at 1 and leaves the
    // sheet unmarked.
    if (record->Lookglass != kept)
        SheetChanged(page);
    ConfigureEnableStates(page, Ctx(page));
}

// Stores the tick in the record, lets the constraints judge it and puts both back on a refusal.
// The passphrase itself is not touched; it is stored on leaving the page or on apply.
void OnKeyCheck(HWND page)
{
    DeviceOption *record = Record(page);
    if (!record)
        return;
    SHORT kept = record->EncryptionKey;
    if (Has(&ModelInfo::EncryptionKey))
        record->EncryptionKey = IsDlgButtonChecked(page, IDC_KEY_CHECK) == BST_CHECKED ? 1 : 0;
    if (Refused(DoConstraints(0, page, NULL, IDC_KEY_CHECK, -1))) {
        record->EncryptionKey = kept;
        CheckDlgButton(page, IDC_KEY_CHECK, kept ? BST_CHECKED : BST_UNCHECKED);
    }
    ConfigureHint(page);
    if (record->EncryptionKey != kept)
        SheetChanged(page);
    // The passphrase edit can be used just while the key is ticked, so its state is worked out
    // again after each click.
    ConfigureEnableStates(page, Ctx(page));
}

INT_PTR OnKeyEdited(HWND page)
{
    SheetWorkArea *work = Work(page);
    const DeviceOption *record = Record(page);
    if (!work || !record)
        return 0;
    // Without automatic acquisition the text is the user's own, so a device passphrase shown
    // earlier gives way and ShowKeyControls goes back to the stored one.
    if (!record->AutoAcquisition)
        work->KeyFromDevice = 0;
    if (!s_WritingKey) {
        // Any result but 1 ends the handling and is returned for the message; the text is then not
        // compared and the sheet not marked by this call.
        int valid = ValidateEditOnChange(page, Ctx(page), IDC_KEY_EDIT, KEY_EDIT_LIMIT);
        if (valid != 1)
            return valid;
    }
    WCHAR text[KEY_COMPARE_UNITS] = {}, kept[KEY_COMPARE_UNITS] = {};
    GetDlgItemTextW(page, IDC_KEY_EDIT, text, ARRAYSIZE(text));
    char at[SHEET_KEY_TEXT_BYTES + 1] = {};
    memcpy(at, work->KeyTextAtActivation, sizeof work->KeyTextAtActivation);
    MultiByteToWideChar(CP_ACP, 0, at, -1, kept, ARRAYSIZE(kept));
    // Text equal to the one kept does not mark the sheet, so writing the stored passphrase into
    // the edit at activation leaves Apply as it was.
    if (lstrcmpW(text, kept) != 0)
        SheetChanged(page);
    CryptoWipe(text, sizeof text);
    CryptoWipe(kept, sizeof kept);
    CryptoWipe(at, sizeof at);
    return 0;
}

void OnRefresh(HWND page)
{
    PageContext *context = Ctx(page);
    SheetWorkArea *work = Work(page);
    if (!work)
        return;
    if (ShowMessageStrBoxNum(page, MSG_MACHINE_CAPTION, MSG_REFRESH_QUESTION, 0, MB_YESNO | MB_ICONQUESTION, 0, 0) !=
        IDYES)
        return;
    // What earlier contacts found is dropped before the device is tried again.
    // ConfigureEnableStates reads DeviceAnswered, so an old 1 would stand for a device that no
    // longer answers.
    work->AddressFound = 0;
    work->DeviceAnswered = 0;
    if (ConnectDevice(page, context, TRUE, TRUE))
        AcquireAll(page, context, TRUE);
    InvalidateRect(page, NULL, TRUE);
    // Done whether or not the connection succeeded, as AcquireAll leaves the tray list to this
    // call in its interactive form.
    RefillTrayList(page);
}

// Runs the dialog for the automatic acquisition setting and acts on the outcome at once: with the
// setting on the device is read, with it off the page returns to the user's own key. Any dialog
// result but 1 leaves everything unchanged.
void OnAcquisitionSetting(HWND page)
{
    PageContext *context = Ctx(page);
    SheetWorkArea *work = Work(page);
    DeviceOption *record = Record(page);
    if (!work || !record)
        return;
    if (MyDialogBox(g_hDlgResInst, page, IDD_ACQUISITION_SETTING, Dlg_AcquisitionSettingProc, (LPARAM)context) != 1)
        return;
    SheetChanged(page);
    FetchDeviceAddress(page, context);
    if (record->AutoAcquisition) {
        HCURSOR kept = SetCursor(LoadCursorW(NULL, IDC_WAIT));
        if (ConnectDevice(page, context, TRUE, FALSE)) {
            AcquireAll(page, context, FALSE);
            // The non-interactive acquisition does not touch the key controls, so a passphrase it
            // brought is shown here.
            if (work->KeyFromDevice)
                ShowKeyControls(page);
        }
        SetCursor(kept ? kept : LoadCursorW(NULL, IDC_ARROW));
    } else {
        // The device's passphrase is no longer followed. ConfigureEnableStates below then gives
        // the key's controls back to the user if a cipher is set.
        work->KeyFromDevice = 0;
        work->AuthOptionsRead = 1;
        ConnectDevice(page, context, FALSE, FALSE);
    }
    CheckConfigure(page, IDC_REFRESH, -1);
    ConfigureEnableStates(page, context);
    InvalidateRect(page, NULL, TRUE);
}

INT_PTR ConfigureCommand(HWND page, WPARAM wParam)
{
    PageContext *context = Ctx(page);
    switch (LOWORD(wParam)) {
    case IDC_OPTION_LIST:
        // Another option means another set of values: the value combo is refilled first and its
        // selection kept after that, so that a later refusal goes back to a value of this option.
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            CheckConfigure(page, IDC_OPTION_LIST, SelectedOptionId(page));
            ConfigureHint(page);
            FillDeviceOptionValues(page, context);
            KeepValueSelection(page);
            ConfigureEnableStates(page, context);
        }
        return TRUE;
    case IDC_OPTION_VALUES:
        // CBN_SELENDOK comes when the user has settled on an entry, so moving through the open
        // list and cancelling it stores nothing.
        if (HIWORD(wParam) == CBN_SELENDOK)
            OnValueChosen(page);
        return TRUE;
    case IDC_WEB_CONNECTION:
        if (HIWORD(wParam) == CBN_SELENDOK)
            OnWebConnectionChosen(page);
        return TRUE;
    case IDC_KEY_CHECK:
        if (HIWORD(wParam) == BN_CLICKED)
            OnKeyCheck(page);
        return TRUE;
    case IDC_KEY_EDIT:
        // EN_UPDATE comes before the edit redraws the changed text, so a correction by the typing
        // rule can be made before the user sees the rejected characters.
        if (HIWORD(wParam) == EN_UPDATE)
            return OnKeyEdited(page);
        return FALSE;
    case IDC_REFRESH: OnRefresh(page); return TRUE;
    case IDC_ACQUISITION: OnAcquisitionSetting(page); return TRUE;
    case IDC_TRAY_REFRESH: RefillTrayList(page); return TRUE;
    case IDC_WEB_START: {
        const DeviceOption *record = Record(page);
        if (record && record->Lookglass == 0)
            OpenDeviceWebPage(page);
        return TRUE;
    }
    case IDC_DEVICE_WEB_PAGE: OpenDeviceWebPage(page); return TRUE;
    case IDC_CONSUMABLES:
        MyDialogBox(g_hDlgResInst, page, IDD_CONSUMABLES, Dlg_ConsumablesProc, (LPARAM)context);
        return TRUE;
    }
    return FALSE;
}

// The sheet reads its answer from DWLP_MSGRESULT, not from the return value. ConfigureLeave sets
// that answer itself, because it may refuse; the others set it here where the sheet needs one.
INT_PTR ConfigureNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE: ConfigureActivate(page); SetWindowLongPtrW(page, DWLP_MSGRESULT, 0); return TRUE;
    case PSN_KILLACTIVE: return ConfigureLeave(page);
    case PSN_APPLY: ConfigureApply(page); SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR); return TRUE;
    case PSN_HELP: SettingDialogHelpButton(&s_Configure, page); return TRUE;
    }
    return FALSE;
}

BOOL ConfigureDraw(HWND page, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_OPTION_VALUES: {
        WCHAR text[OPTION_NAME_LONG] = {};
        const OptionEntry *entry = NULL;
        // An item id of -1 means that the combo has no item to draw, for example when nothing is
        // selected; the text and the entry then stay empty.
        if ((int)item->itemID >= 0) {
            SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
            const DeviceOptionDef *def = FindOptionById(g_pDevOptionDefs, SelectedOptionId(page));
            DWORD count;
            const NamedOptionEntry *values = OptionValues(def, &count);
            INT32 id = (INT32)item->itemData;
            // The item data is a value's id, so its entry is looked up among the values of the
            // selected option. If none matches, the item is drawn from its text with no entry.
            for (DWORD j = 0; j < count; j++)
                if (values[j].head.nId == id)
                    entry = &values[j].head;
        }
        return DrawMarkedOptionItem(item, entry, text);
    }
    case IDC_WEB_CONNECTION: {
        WCHAR text[OPTION_NAME_LONG] = {};
        const OptionEntry *entry = NULL;
        if ((int)item->itemID >= 0) {
            SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
            // This combo keeps a pointer as item data, unlike the value combo. It is 0 for an item
            // drawn between being added and getting its data, and CB_ERR if it could not be read;
            // neither may be followed.
            entry = item->itemData && item->itemData != (ULONG_PTR)CB_ERR ? (const OptionEntry *)item->itemData : NULL;
        }
        return DrawMarkedOptionItem(item, entry, text);
    }
    case IDC_PREVIEW: DrawPreviewPane(IDD_CONFIGURE_PAGE, page, item->hDC, &item->rcItem, Ctx(page)); return TRUE;
    case IDC_TRAY_LIST: DrawTrayInfoItem(page, item, s_TrayColumns); return TRUE;
    }
    return SettingDialogCommonMessage(&s_Configure, page, WM_DRAWITEM, 0, (LPARAM)item) != 0;
}

// ---- Settings page

enum { IDC_EMF_SPOOL = 2266, IDC_EMF_MARK = 2503, IDC_FIRST_SHEET_ALL = 1864, IDC_HARD_SECURITY = 1863,
       IDC_VERIFY_AUTH = 2189, IDC_POPUP_AUTH = 2190, IDC_CUSTOM_PAPER = 1232, IDC_SETTINGS_FRAME = 1200,
       IDC_SETTINGS_HEADING_1 = 1083, IDC_SETTINGS_HEADING_2 = 1100, IDC_HARD_SECURITY_MARK = 2534 };
#define IDD_CUSTOM_PAPER 115

// Ties a check box to its SHORT field in the record through a pointer to member, so that one loop
// can load, store or restore the boxes.
struct SettingsBox {
    int id;
    SHORT DeviceOption::*field;
};
// Activation, leaving and undoing all go through this table, so a box added here is loaded and
// stored with no further code. Its help topic and read-only state have tables of their own.
const SettingsBox kSettingsBoxes[] = {
    {IDC_EMF_SPOOL, &DeviceOption::EMFSpool},           {1106, &DeviceOption::DisplayConstMsg},
    {1238, &DeviceOption::UseServerForm},                {IDC_FIRST_SHEET_ALL, &DeviceOption::FirstSheetAll},
    {IDC_HARD_SECURITY, &DeviceOption::HardSecurityMode}, {IDC_VERIFY_AUTH, &DeviceOption::VerifyAuthentic},
    {IDC_POPUP_AUTH, &DeviceOption::PopupAuthenticDlg},
};

const DWORD kSettingsHelp[] = {
    1083, 8010, IDC_EMF_SPOOL, 8040, 1106, 8050, 1238, 8060, IDC_CUSTOM_PAPER, 8070, IDC_PREVIEW, 11100,
    1200, 11100, IDC_FIRST_SHEET_ALL, 8075, IDC_HARD_SECURITY, 8080, IDC_VERIFY_AUTH, 8082, IDC_POPUP_AUTH, 8084,
    1015, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE, 0, 0,
};

const int kSettingsReadOnly[] = {IDC_EMF_SPOOL, 1106, 1238, IDC_VERIFY_AUTH, IDC_POPUP_AUTH, IDC_CUSTOM_PAPER, 0};

SettingDialogKind s_Settings = {IDD_SETTINGS_PAGE, IDD_SETTINGS_PAGE, DispStr_Property_11, kSettingsHelp,
                                HELP_TOPIC_SETTINGS, NULL, NULL, TRUE, FALSE, NULL};

// NULL for a control that is not one of the boxes, which the window procedure uses to leave other
// commands unhandled.
const SettingsBox *FindBox(int id)
{
    for (const SettingsBox &box : kSettingsBoxes)
        if (box.id == id)
            return &box;
    return NULL;
}

void SettingsEnableStates(HWND page)
{
    BOOL emf = Has(&ModelInfo::EMFSpool);
    ShowWindow(GetDlgItem(page, IDC_EMF_MARK), emf ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_EMF_SPOOL), emf ? SW_SHOW : SW_HIDE);
    // A box a rule greys stays grey.
    EnableByConstraintItem(page, IDD_SETTINGS_PAGE, IDC_VERIFY_AUTH, TRUE);
    EnableByConstraintItem(page, IDD_SETTINGS_PAGE, IDC_POPUP_AUTH, TRUE);
    // Last, so that a box the rules have just enabled is greyed again for a user without the right
    // to change settings.
    DisableReadOnly(page, kSettingsReadOnly);
}

void SettingsInit(HWND page, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Settings, page, lParam);
    PageContext *context = (PageContext *)lParam;
    SubclassPreviewControl(IDD_SETTINGS_PAGE, page, context);
    ResetPreviewScroll(page, context);
    DispHintControl(page, context, IDD_SETTINGS_PAGE);
    // Boxes for features the model lacks are hidden but stay in kSettingsBoxes, so they are still
    // loaded and stored with the others.
    if (!Has(&ModelInfo::FirstSheetAll))
        ShowDlgItem(page, IDC_FIRST_SHEET_ALL, FALSE);
    if (!Has(&ModelInfo::HardSecurityMode))
        for (int id : {IDC_HARD_SECURITY, IDC_HARD_SECURITY_MARK})
            ShowDlgItem(page, id, FALSE);
    if (!Has(&ModelInfo::VerifyAuthentic))
        ShowDlgItem(page, IDC_VERIFY_AUTH, FALSE);
    if (!Has(&ModelInfo::EMFSpool))
        for (int id : {IDC_EMF_SPOOL, IDC_EMF_MARK})
            ShowDlgItem(page, id, FALSE);
    // The frame's two headings have no text of the description's: no empty row stands for them.
    for (int id : {IDC_SETTINGS_HEADING_1, IDC_SETTINGS_HEADING_2})
        if (!GetWindowTextLengthW(GetDlgItem(page, id)))
            ShowDlgItem(page, id, FALSE);
    // Must follow all the hiding above, since the layout depends on which controls are still
    // shown.
    CloseHiddenRows(page, IDC_SETTINGS_FRAME);
}

void SettingsActivate(HWND page)
{
    PageContext *context = Ctx(page);
    const DeviceOption *record = Record(page);
    HWND sheet = GetParent(page);
    PostMessageW(sheet, WM_NEXTDLGCTL, (WPARAM)SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0), TRUE);
    ResetPreviewScroll(page, context);
    // Before the boxes are filled, because a check can change other fields of the record; the
    // ticks then show the values after it.
    SettingDialogCheck(&s_Settings, page, 0);
    DispHintControl(page, context, IDD_SETTINGS_PAGE);
    // A non-zero field ticks its box. Without a record all the boxes are cleared.
    for (const SettingsBox &box : kSettingsBoxes)
        CheckDlgButton(page, box.id, record && record->*box.field ? BST_CHECKED : BST_UNCHECKED);
    SettingsEnableStates(page);
}

void SettingsLeave(HWND page)
{
    DeviceOption *record = Record(page);
    if (!record)
        return;
    // Hidden boxes are read as well; they have the tick that activation gave them, so their
    // setting survives. Values are reduced to 0 or 1: a field that held 2 is stored as 1.
    for (const SettingsBox &box : kSettingsBoxes)
        record->*box.field = IsDlgButtonChecked(page, box.id) == BST_CHECKED ? 1 : 0;
}

void OnSettingsBox(HWND page, const SettingsBox *box)
{
    DeviceOption *record = Record(page);
    if (!record)
        return;
    // Taken before the box's new value goes in, so that a declined EMF change can be undone in
    // full. Other refusals use just the single field kept below.
    DeviceOption whole;
    memcpy(&whole, record, sizeof whole);
    SHORT kept = record->*box->field;
    record->*box->field = IsDlgButtonChecked(page, box->id) == BST_CHECKED ? 1 : 0;
    int result = SettingDialogCheck(&s_Settings, page, (WORD)box->id);
    if (box->id == IDC_EMF_SPOOL && result == CHECK_DECLINED) {
        // The follow-ups of EMF spooling may reach any field of the record.
        memcpy(record, &whole, sizeof whole);
    } else if (Refused(result)) {
        record->*box->field = kept;
    }
    // The record has been put back by now, and each box is set from it, not just the one clicked,
    // since restoring the whole record may concern several.
    if (Refused(result)) {
        for (const SettingsBox &b : kSettingsBoxes)
            CheckDlgButton(page, b.id, record->*b.field ? BST_CHECKED : BST_UNCHECKED);
    }
    DispHintControl(page, Ctx(page), IDD_SETTINGS_PAGE);
    // A refused change ends at its old value and does not mark the sheet.
    if (record->*box->field != kept)
        SheetChanged(page);
    SettingsEnableStates(page);
}

}  // namespace

// Dialog procedure of the Configure page. Messages that need the page's context are tested for a
// set DWLP_USER first, as a dialog gets messages before WM_INITDIALOG has given it one. What is
// not handled here goes to the common handler.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Configure, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: ConfigureInit(page, lParam); return TRUE;
    case WM_NOTIFY:
        return lParam && GetWindowLongPtrW(page, DWLP_USER) ? ConfigureNotify(page, (const NMHDR *)lParam) : FALSE;
    case WM_COMMAND: return GetWindowLongPtrW(page, DWLP_USER) ? ConfigureCommand(page, wParam) : FALSE;
    case WM_DRAWITEM: return lParam && ConfigureDraw(page, (const DRAWITEMSTRUCT *)lParam);
    // Owner-drawn controls ask for their height before WM_INITDIALOG, when the page has no context
    // yet, so the answer uses nothing but the control's id and a fixed height.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (!measure)
            return FALSE;
        if (measure->CtlID == IDC_TRAY_LIST || measure->CtlID == IDC_OPTION_VALUES ||
            measure->CtlID == IDC_WEB_CONNECTION) {
            measure->itemHeight = ITEM_HEIGHT;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY: {
        // The page can be destroyed without having been initialised; there is then no work area to
        // clean up.
        SheetWorkArea *work = GetWindowLongPtrW(page, DWLP_USER) ? Work(page) : NULL;
        if (work && work->UsbStatusHandle) {
            DevLibDeletePrinterStatusUsb(work->UsbStatusHandle);
            // The work area is shared with the sheet, so the handle is cleared there and cannot be
            // released a second time.
            work->UsbStatusHandle = NULL;
        }
        // The passphrases in the clear live no longer than the page.
        if (work) {
            CryptoWipe(work->KeyTextAtActivation, sizeof work->KeyTextAtActivation);
            CryptoWipe(work->DeviceKeyText, sizeof work->DeviceKeyText);
        }
        RestoreTrayInfoList(page, IDC_TRAY_LIST, TRAY_LIST_CONFIGURE);
        // Just this page's own table is taken away; one that belongs to another page stays
        // installed.
        if (DevicePage == &kConfigureOps)
            DevicePage = NULL;
        return FALSE;
    }
    }
    return SettingDialogCommonMessage(&s_Configure, page, message, wParam, lParam);
}

// Dialog procedure of the Settings page. It has no case for PSN_APPLY: the sheet sends
// PSN_KILLACTIVE to the active page before applying, and SettingsLeave has then already put the
// boxes into the record.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Settings, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: SettingsInit(page, lParam); return FALSE;
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        if (!header || !GetWindowLongPtrW(page, DWLP_USER))
            return FALSE;
        switch (header->code) {
        case PSN_SETACTIVE: SettingsActivate(page); SetWindowLongPtrW(page, DWLP_MSGRESULT, 0); return TRUE;
        case PSN_KILLACTIVE: SettingsLeave(page); SetWindowLongPtrW(page, DWLP_MSGRESULT, 0); return TRUE;
        case PSN_HELP: SettingDialogHelpButton(&s_Settings, page); return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        if (!GetWindowLongPtrW(page, DWLP_USER))
            return FALSE;
        if (LOWORD(wParam) == IDC_CUSTOM_PAPER) {
            MyDialogBox(g_hDlgResInst, page, IDD_CUSTOM_PAPER, Dlg_CustomPaperProc, (LPARAM)Ctx(page));
            return TRUE;
        }
        const SettingsBox *box = FindBox(LOWORD(wParam));
        // Other notifications of a box, such as a change of focus, fall through to FALSE and leave
        // the record alone.
        if (box && HIWORD(wParam) == BN_CLICKED) {
            OnSettingsBox(page, box);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (!item)
            return FALSE;
        if (item->CtlID == IDC_PREVIEW) {
            DrawPreviewPane(IDD_SETTINGS_PAGE, page, item->hDC, &item->rcItem, Ctx(page));
            return TRUE;
        }
        return SettingDialogCommonMessage(&s_Settings, page, message, wParam, lParam);
    }
    case WM_HELP:
    case WM_CONTEXTMENU: return SettingDialogCommonMessage(&s_Settings, page, message, wParam, lParam);
    }
    return FALSE;
}
