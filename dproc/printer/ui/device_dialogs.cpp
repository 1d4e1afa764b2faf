// The Configure page's dialogs: Acquisition Setting (whether and from where the device's
// information is acquired) and Consumables (the device's toner and unit levels, and the shop).
#include "printer_pages.h"

#include <commctrl.h>
#include <string.h>
#include <uxtheme.h>
#include "device_calls.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "message_box.h"
#include "option_texts.h"
#include "printer_config.h"
#include "printer_queries.h"
#include "private_devmode.h"
#include "setting_dialog.h"

namespace {

#define CHECK_DECLINED 100
#define CHECK_CONFLICT 101

// The two results of DoConstraints after which the command handlers put the old value back. Other
// results let the new value stand.
BOOL Refused(int result) { return result == CHECK_DECLINED || result == CHECK_CONFLICT; }

// ---- Acquisition Setting

enum { IDC_AUTO = 1851, IDC_PORT_DEVICE = 1852, IDC_DEST_GROUP = 1853, IDC_NAMED_DEVICE = 1855, IDC_ADDRESS = 1857 };
// Counted in characters without a terminator. Buffers that serve as strings therefore have
// ADDRESS_LIMIT + 1 units.
#define ADDRESS_LIMIT 63
#define DEST_PORT 0
#define DEST_NAMED 2
#define HELP_TOPIC_ACQUISITION 14000
#define MSG_WARNING_CAPTION 1
#define MSG_INPUT_WARNING 3
#define MSG_NO_ADDRESS 150

// Pairs of control id and help topic, closed by a pair of zeros.
const DWORD kAcquisitionHelp[] = {
    IDC_AUTO, 14010, IDC_DEST_GROUP, 14020, IDC_PORT_DEVICE, 14030, IDC_NAMED_DEVICE, 14060, IDC_ADDRESS, 14070,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

SettingDialogKind s_Acquisition = {IDD_ACQUISITION_SETTING, IDD_ACQUISITION_SETTING, DispStr_Dlg_AcquisitionSetting,
                                   kAcquisitionHelp, HELP_TOPIC_ACQUISITION, NULL, NULL, FALSE, FALSE, NULL};

// The three fields as they were at opening, for Cancel.
struct AcquisitionFields {
    SHORT autoAcquisition;
    BYTE destination;
    // Holds the raw field and may lack a terminator. KeepFields copies by this array's size and
    // PutFields by that of the record's, so the two must stay equally large.
    WCHAR address[ADDRESS_LIMIT];
};
// Filled by AcquisitionInit and read by AcquisitionCancel; there is room for one opening at a
// time.
AcquisitionFields s_AcquisitionOpened;

DeviceOption *Record(HWND dialog) { return GetDevOptionPtr(GetPageContext(dialog)); }

void KeepFields(const DeviceOption *record, AcquisitionFields *fields)
{
    fields->autoAcquisition = record->AutoAcquisition;
    fields->destination = record->DestCustomize;
    memcpy(fields->address, record->IPAddress, sizeof fields->address);
}

void PutFields(DeviceOption *record, const AcquisitionFields *fields)
{
    record->AutoAcquisition = fields->autoAcquisition;
    record->DestCustomize = fields->destination;
    memcpy(record->IPAddress, fields->address, sizeof record->IPAddress);
}

void ShowDestination(HWND dialog, BYTE destination)
{
    // A destination other than 0 or 2 leaves both buttons as they are, since neither stands for
    // it. The address box is then disabled, as it is for the port.
    if (destination == DEST_PORT || destination == DEST_NAMED) {
        CheckDlgButton(dialog, IDC_PORT_DEVICE, destination == DEST_PORT ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_NAMED_DEVICE, destination == DEST_NAMED ? BST_CHECKED : BST_UNCHECKED);
    }
    EnableWindow(GetDlgItem(dialog, IDC_ADDRESS), destination == DEST_NAMED);
}

void ShowAcquisition(HWND dialog, const DeviceOption *record)
{
    CheckDlgButton(dialog, IDC_AUTO, record->AutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
    ShowDestination(dialog, record->DestCustomize);
    // The extra zeroed unit ends an address that fills all 63 characters of the record.
    WCHAR address[ADDRESS_LIMIT + 1] = {};
    memcpy(address, record->IPAddress, sizeof record->IPAddress);
    SetDlgItemTextW(dialog, IDC_ADDRESS, address);
}

void AcquisitionInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Acquisition, dialog, lParam);
    const DeviceOption *record = Record(dialog);
    if (!record)
        return;
    // The copy is taken before the user can change anything, because the check box and the radio
    // buttons write to the record at once and not only on OK.
    KeepFields(record, &s_AcquisitionOpened);
    ShowAcquisition(dialog, record);
    LimitEditText(dialog, GetPageContext(dialog), IDC_ADDRESS, ADDRESS_LIMIT);
}

void AcquisitionOk(HWND dialog)
{
    DeviceOption *record = Record(dialog);
    if (!record)
        return;
    PageContext *context = GetPageContext(dialog);
    // A field that fails the check returns before the record is touched, and the dialog stays
    // open.
    if (!ValidateEditField(dialog, context, IDC_ADDRESS, 0, 0, 0, ADDRESS_LIMIT))
        return;
    // Zeroed first, because the whole field is copied to the record below: behind a short address
    // there must be zeros, not stray stack contents.
    WCHAR address[ADDRESS_LIMIT + 1] = {};
    GetDlgItemTextW(dialog, IDC_ADDRESS, address, ARRAYSIZE(address));
    // Whatever is not the port becomes the named device, so OK with neither button checked stores
    // 2.
    BYTE destination = IsDlgButtonChecked(dialog, IDC_PORT_DEVICE) == BST_CHECKED ? DEST_PORT : DEST_NAMED;
    // Only the named device needs an address. With the port chosen, an empty box is accepted and
    // stored as empty.
    if (destination == DEST_NAMED && !address[0]) {
        ShowMessageStrBoxNum(dialog, MSG_WARNING_CAPTION, MSG_INPUT_WARNING, MSG_NO_ADDRESS, MB_OK | MB_ICONWARNING, 0,
                             0);
        SetDlgFocus(dialog, IDC_ADDRESS);
        return;
    }
    record->AutoAcquisition = IsDlgButtonChecked(dialog, IDC_AUTO) == BST_CHECKED ? 1 : 0;
    record->DestCustomize = destination;
    memset(record->IPAddress, 0, sizeof record->IPAddress);
    memcpy(record->IPAddress, address, sizeof record->IPAddress);
    EndDialog(dialog, IDOK);
}

void AcquisitionCancel(HWND dialog)
{
    // The buttons have already changed the record by now, so closing alone would not undo them.
    if (DeviceOption *record = Record(dialog))
        PutFields(record, &s_AcquisitionOpened);
    EndDialog(dialog, IDCANCEL);
}

void AcquisitionDefault(HWND dialog)
{
    DeviceOption *record = Record(dialog);
    if (!record)
        return;
    SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
    // The defaults stored for the printer come first; if they cannot be read, the record is filled
    // by ResetDeviceOption instead. Only the three fields of this dialog are carried over through
    // AcquisitionFields, so the other device options keep their values.
    DeviceOption defaults;
    if (ReadPrinterRecord(GetPrinterHandle(GetPageContext(dialog)), PD_DEFAULT_DEVOPTION, &defaults, sizeof defaults) !=
        ERROR_SUCCESS)
        ResetDeviceOption(&defaults);
    AcquisitionFields fields;
    KeepFields(&defaults, &fields);
    PutFields(record, &fields);
    ShowAcquisition(dialog, record);
    DoConstraints(0, dialog, NULL, 0, -1);
    DispHintControl(dialog, GetPageContext(dialog), IDD_ACQUISITION_SETTING);
    // Repeated after the constraint and hint calls, so that the address box ends up enabled or
    // disabled according to the record, whatever they did to it.
    ShowDestination(dialog, record->DestCustomize);
}

const SettingDialogButtons kAcquisitionButtons = {AcquisitionOk, AcquisitionCancel, AcquisitionDefault};

INT_PTR AcquisitionCommand(HWND dialog, WPARAM wParam)
{
    // The frame's own buttons are offered first, with the three handlers above; what remains
    // belongs to the controls of this dialog.
    if (SettingDialogFrameButton(&s_Acquisition, dialog, wParam, &kAcquisitionButtons))
        return TRUE;
    DeviceOption *record = Record(dialog);
    if (!record)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_AUTO: {
        SHORT kept = record->AutoAcquisition;
        // The new state goes into the record before DoConstraints runs, as the call is given only
        // the control's id and not the value. On refusal the old value is put back, and the box
        // too, since the click has already changed it.
        record->AutoAcquisition = IsDlgButtonChecked(dialog, IDC_AUTO) == BST_CHECKED ? 1 : 0;
        if (Refused(DoConstraints(0, dialog, NULL, IDC_AUTO, -1))) {
            record->AutoAcquisition = kept;
            CheckDlgButton(dialog, IDC_AUTO, kept ? BST_CHECKED : BST_UNCHECKED);
        }
        ShowDestination(dialog, record->DestCustomize);
        return TRUE;
    }
    case IDC_PORT_DEVICE:
    case IDC_NAMED_DEVICE: {
        BYTE kept = record->DestCustomize;
        record->DestCustomize = IsDlgButtonChecked(dialog, IDC_PORT_DEVICE) == BST_CHECKED ? DEST_PORT : DEST_NAMED;
        if (Refused(DoConstraints(0, dialog, NULL, LOWORD(wParam), -1))) {
            record->DestCustomize = kept;
            // Both buttons are cleared before ShowDestination checks the one for the restored
            // value. If that value is neither 0 nor 2, both stay clear instead of showing the
            // refused click.
            CheckDlgButton(dialog, IDC_PORT_DEVICE, BST_UNCHECKED);
            CheckDlgButton(dialog, IDC_NAMED_DEVICE, BST_UNCHECKED);
        }
        ShowDestination(dialog, record->DestCustomize);
        return TRUE;
    }
    case IDC_ADDRESS:
        // Checked while the user types, but not stored: the address reaches the record only
        // through OK or Default.
        if (HIWORD(wParam) == EN_UPDATE)
            ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_ADDRESS, ADDRESS_LIMIT);
        return TRUE;
    }
    return FALSE;
}

// ---- Consumables

enum { IDC_FIRST_LABEL = 1784, IDC_REFRESH_LEVELS = 1782, IDC_SHOP = 1783 };
// Every row takes four ids in a row: label, status, bar, percentage. Row 2 has 1792 to 1795, and
// the last row, 11, ends at 1831. The dialog template must follow this numbering.
#define ROW_LABEL(r) (IDC_FIRST_LABEL + 4 * (r))
#define ROW_STATUS(r) (ROW_LABEL(r) + 1)
#define ROW_BAR(r) (ROW_LABEL(r) + 2)
#define ROW_PERCENT(r) (ROW_LABEL(r) + 3)
#define INDENT_TEXT L"    "
#define NOT_SUPPORTED_TEXT L"Printer is not support."
#define PRINTER_NAME_UNITS 260

// Twelve rows of four controls with two numbers each take 96 entries; the tail adds 12, so 108 of
// the 112 are used. A longer tail must still fit.
DWORD s_ConsumablesHelp[CONSUMABLE_ROWS * 4 * 2 + 16];

// One topic per row, looked up by row index. The last two are out of sequence, so they cannot be
// calculated from the row.
const DWORD kRowTopics[CONSUMABLE_ROWS] = {7150, 7160, 7170, 7180, 7190, 7191, 7192, 7193, 7194, 7195, 7200, 7196};

// Writes the same pairs for every opening into the static table, so the returned pointer stays
// valid for as long as the dialog needs it.
const DWORD *ConsumablesHelp()
{
    DWORD *at = s_ConsumablesHelp;
    for (int r = 0; r < CONSUMABLE_ROWS; r++)
        for (int c = 0; c < 4; c++) {
            *at++ = (DWORD)(ROW_LABEL(r) + c);
            *at++ = kRowTopics[r];
        }
    const DWORD tail[] = {1015, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
                          IDC_SHOP, 7240, IDC_REFRESH_LEVELS, 7250, 0, 0};
    memcpy(at, tail, sizeof tail);
    return s_ConsumablesHelp;
}

// The help table is null here and is set by ConsumablesInit, because it is built at run time.
SettingDialogKind s_Consumables = {IDD_CONSUMABLES, IDD_CONSUMABLES, NULL, NULL, 0, NULL, NULL, FALSE, FALSE, NULL};

// The dialog's texts, four blanks before the rows the device names as sub-items.
void ApplyConsumableTexts(HWND dialog)
{
    const MrkSupItem *items = DevLibGetMrkSupItemList(dialog, DispStr_Dlg_Consumables);
    for (int row = 0; DispStr_Dlg_Consumables[row].szKey[0]; row++) {
        const DispStringEntry &entry = DispStr_Dlg_Consumables[row];
        // A row without text leaves its controls with the text they already have.
        if (!entry.szText[0])
            continue;
        // Four units more than a display text, for the blanks of a sub-item.
        WCHAR text[DISP_TEXT_UNITS + 4] = {};
        if (IsConsumableItemIndented(items, entry.szKey))
            lstrcpyW(text, INDENT_TEXT);
        lstrcatW(text, entry.szText);
        // The first row of the table holds the title of the dialog, not the text of a control.
        if (row == 0) {
            SetWindowTextW(dialog, text);
            continue;
        }
        // An id of 0 ends the list early, while DISP_NO_CONTROL only skips its own place.
        for (int i = 0; i < DISP_CTRL_IDS && entry.nCtrlId[i] != 0; i++)
            if (entry.nCtrlId[i] != DISP_NO_CONTROL)
                SetDlgItemTextW(dialog, entry.nCtrlId[i], text);
    }
}

LPCWSTR StatusWord(INT32 code)
{
    LPCSTR key = ConsumableStatusKey(code);
    // An unknown code gives a null key, so the loop does not start and the word is empty. The
    // table ends at its first empty key.
    for (int row = 0; key && DispStr_Dlg_Consumables[row].szKey[0]; row++)
        if (lstrcmpiA(DispStr_Dlg_Consumables[row].szKey, key) == 0)
            return DispStr_Dlg_Consumables[row].szText;
    return L"";
}

void ShowControl(HWND dialog, int id, BOOL show)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return;
    ShowWindow(control, show ? SW_SHOW : SW_HIDE);
    // A hidden control is disabled as well, so that it cannot be reached by its keyboard shortcut.
    EnableWindow(control, show);
}

void ShowConsumableRow(HWND dialog, int r, const ConsumableRecord *record)
{
    // A null record yields CONSUMABLE_KEEP, so the cases that read the record can rely on having
    // one.
    switch (ConsumableRowShow(record)) {
    case CONSUMABLE_LABEL_ONLY:
        ShowControl(dialog, ROW_STATUS(r), FALSE);
        ShowControl(dialog, ROW_BAR(r), FALSE);
        ShowControl(dialog, ROW_PERCENT(r), FALSE);
        break;
    case CONSUMABLE_LEVEL: {
        ShowControl(dialog, ROW_STATUS(r), FALSE);
        ShowControl(dialog, ROW_BAR(r), TRUE);
        ShowControl(dialog, ROW_PERCENT(r), TRUE);
        HWND bar = GetDlgItem(dialog, ROW_BAR(r));
        // The range is set before the position, because a progress bar holds its position within
        // the current range.
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        // A themed bar draws in the theme's colour whatever PBM_SETBARCOLOR says: the level bars
        // are drawn plain, in the colour the device gives. A class list that names no class
        // keeps the theme off (Wine refuses the empty one).
        SetWindowTheme(bar, L" ", L" ");
        SendMessageW(bar, PBM_SETBARCOLOR, 0, (LPARAM)record->crColor);
        SendMessageW(bar, PBM_SETPOS, (WPARAM)ConsumableLevel(record), 0);
        // Wide enough for any 32-bit number: "-2147483648%" and its terminator need 13 units.
        WCHAR percent[16];
        wsprintfW(percent, L"%d%%", record->nValue);
        SetDlgItemTextW(dialog, ROW_PERCENT(r), percent);
        break;
    }
    case CONSUMABLE_STATUS:
        ShowControl(dialog, ROW_STATUS(r), TRUE);
        ShowControl(dialog, ROW_BAR(r), FALSE);
        ShowControl(dialog, ROW_PERCENT(r), FALSE);
        SetDlgItemTextW(dialog, ROW_STATUS(r), StatusWord(record->nValue));
        break;
    case CONSUMABLE_NO_ROW:
        for (int c = 0; c < 4; c++)
            ShowControl(dialog, ROW_LABEL(r) + c, FALSE);
        break;
    case CONSUMABLE_KEEP: break;
    }
}

SheetWorkArea *ConsumablesWork(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }

// Runs at opening and again for the refresh button. Without a device address it returns silently,
// and the rows stay as they are.
void ReadLevels(HWND dialog)
{
    SheetWorkArea *work = ConsumablesWork(dialog);
    if (!work || !work->szDeviceAddress[0])
        return;
    char address[SHEET_DEVICE_ADDRESS_BYTES + 1] = {};
    memcpy(address, work->szDeviceAddress, sizeof work->szDeviceAddress);
    // The model is checked before any levels are requested. An unsupported one is reported in a
    // message box with the printer's name as its caption.
    if (!DevLibIsModelOK(address)) {
        WCHAR name[PRINTER_NAME_UNITS] = {};
        GetPrinterNameText(GetPrinterHandle(GetPageContext(dialog)), name, PRINTER_NAME_UNITS);
        MessageBoxW(dialog, NOT_SUPPORTED_TEXT, name, MB_OK | MB_ICONWARNING);
        return;
    }
    ConsumableRecord *records =
        (ConsumableRecord *)LocalAlloc(LMEM_FIXED, sizeof(ConsumableRecord) * CONSUMABLE_ROWS);
    if (!records)
        return;
    // LMEM_FIXED memory is not zeroed, so the records must be cleared and named before they are
    // handed to the device library.
    PrepareConsumableRecords(records);
    // If the request fails, no row is touched: the dialog keeps what it showed before, without a
    // message.
    if (DevLibMrkSupRequest(address, CONSUMABLE_ROWS, records))
        for (int r = 0; r < CONSUMABLE_ROWS; r++)
            ShowConsumableRow(dialog, r, &records[r]);
    LocalFree(records);
}

void OpenShop(HWND dialog)
{
    WCHAR url[SHOP_URL_UNITS];
    // Only an address accepted by GetConsumablesShopUrl reaches the shell; otherwise the button
    // does nothing.
    if (GetConsumablesShopUrl(g_ConsumablesShopUrl, url, ARRAYSIZE(url)))
        ShellOpenFile(dialog, url);
}

void ConsumablesInit(HWND dialog, LPARAM lParam)
{
    // The table is put into the dialog's description before the opening routine receives that
    // description.
    s_Consumables.pHelpTable = ConsumablesHelp();
    SettingDialogBeginOpening(&s_Consumables, dialog, lParam);
    ApplyConsumableTexts(dialog);
    ReadLevels(dialog);
    DoConstraints(0, dialog, NULL, 0, -1);
    DispHintControl(dialog, GetPageContext(dialog), IDD_CONSUMABLES);
    if (!g_ConsumablesShopFlag) {
        // Out of sight and out of the tab order.
        HWND shop = GetDlgItem(dialog, IDC_SHOP);
        SetWindowPos(shop, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        EnableWindow(shop, FALSE);
    }
}

}  // namespace

INT_PTR CALLBACK Dlg_AcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared code sees every message first. When it has dealt with one, `result` is the
    // answer, and the switch below is not reached.
    if (SettingDialogPreDispatch(&s_Acquisition, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: AcquisitionInit(dialog, lParam); return TRUE;
    case WM_COMMAND: return AcquisitionCommand(dialog, wParam);
    case WM_HELP:
    case WM_CONTEXTMENU: return SettingDialogCommonMessage(&s_Acquisition, dialog, message, wParam, lParam);
    }
    return FALSE;
}

INT_PTR CALLBACK Dlg_ConsumablesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Consumables, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: ConsumablesInit(dialog, lParam); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // There is nothing to restore on closing, as this dialog only shows levels and has no
        // settings of its own.
        case IDCANCEL: SettingDialogDismiss(dialog); return TRUE;
        case IDC_REFRESH_LEVELS: ReadLevels(dialog); return TRUE;
        case IDC_SHOP: OpenShop(dialog); return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM:
    case WM_HELP:
    case WM_CONTEXTMENU: return SettingDialogCommonMessage(&s_Consumables, dialog, message, wParam, lParam);
    }
    return FALSE;
}
