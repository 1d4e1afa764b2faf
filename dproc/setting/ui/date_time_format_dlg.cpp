// The Date/Time Format dialog (template 2083): the date format and, optionally, the time format of
// a printed date stamp, with a preview. Two setting dialogs open it, each for its own record
// (date_time_format.h); it keeps its own copy of the settings for Cancel so that the opener's
// snapshot stays as the opener took it.
#include "page_dialogs.h"

#include <string.h>
#include "date_time_format.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "option_table_combo.h"
#include "option_tables.h"
#include "setting_dialog.h"

namespace {

#define IDD_DATE_TIME_FORMAT 2083
#define IDC_DATE_LABEL 2084
#define IDC_DATE 2085
#define IDC_TIME_ON 2086
#define IDC_TIME 2087
#define IDC_PREVIEW_LABEL 2088
#define IDC_PREVIEW 2089

#define HELP_TOPIC_DATE_TIME_FORMAT 5900

// The dialog's own copy of the settings record, kept on its window for the opening's lifetime.
const WCHAR kSnapshotProp[] = L"TQDateTimeFormatCopy";

const DWORD kHelpTable[] = {
    IDC_DATE_LABEL, 5910, IDC_DATE, 5910, IDC_TIME_ON, 5920, IDC_TIME, 5920, IDC_PREVIEW_LABEL, 5930,
    IDC_PREVIEW, 5930, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

const INT32 kReadOnly[] = {
    IDC_DATE_LABEL, IDC_DATE, IDC_TIME_ON, IDC_TIME, IDC_PREVIEW_LABEL, IDC_PREVIEW, IDC_SETTING_DEFAULT, 0,
};

// Stop-icon tooltips and a tooltip window; no combo tips.
SettingDialogKind s_Kind = {IDD_DATE_TIME_FORMAT, IDD_DATE_TIME_FORMAT, DispStr_Dlg_DateTimeFormat, kHelpTable,
                            HELP_TOPIC_DATE_TIME_FORMAT, kReadOnly, NULL, TRUE, FALSE, NULL};

BYTE Target(HWND dialog)
{
    const SheetWorkArea *work = GetSheetWorkArea(GetPageContext(dialog));
    return work ? work->dtTarget : 0;
}

// A field of the edited record; null without settings.
BYTE *Field(HWND dialog, size_t member)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? DateTimeFormatField(oem, Target(dialog), member) : NULL;
}

DateTimeFormatRecord Record(HWND dialog)
{
    DateTimeFormatRecord record = {};
    if (const BYTE *at = Field(dialog, 0))
        memcpy(&record, at, sizeof record);
    return record;
}

void SelectionName(HWND dialog, int comboId, LPWSTR name, DWORD cch)
{
    name[0] = 0;
    const BYTE *row = SelectedComboRow(dialog, comboId);
    if (row)
        GetOptionEntryName(row, OPTION_ENTRY_NAMED, name, cch);
}

void ShowPreview(HWND dialog)
{
    WCHAR date[OPTION_NAME_LONG + 1], time[OPTION_NAME_LONG + 1], preview[DATE_TIME_PREVIEW_UNITS];
    SelectionName(dialog, IDC_DATE, date, ARRAYSIZE(date));
    SelectionName(dialog, IDC_TIME, time, ARRAYSIZE(time));
    BOOL timeOn = IsDlgButtonChecked(dialog, IDC_TIME_ON) == BST_CHECKED;
    BuildDateTimePreview(date, timeOn ? time : NULL, preview, ARRAYSIZE(preview));
    SetDlgItemTextW(dialog, IDC_PREVIEW, preview);
    EnableIfVisible(GetDlgItem(dialog, IDC_TIME), Record(dialog).bTimeFormat != 0);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

void ShowControls(HWND dialog)
{
    DateTimeFormatRecord record = Record(dialog);
    FillComboFromTable(dialog, IDC_DATE, "DateFormat");
    FillComboFromTable(dialog, IDC_TIME, "TimeFormat");
    SelectComboRowById(dialog, IDC_DATE, record.wDateFormat);
    SelectComboRowById(dialog, IDC_TIME, record.wTimeFormat);
    CheckDlgButton(dialog, IDC_TIME_ON, record.bTimeFormat ? BST_CHECKED : BST_UNCHECKED);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    if (OEMDEV *oem = SettingDialogOem(dialog)) {
        if (void *copy = LocalAlloc(LPTR, OEMDEV_SIZE)) {
            memcpy(copy, oem, OEMDEV_SIZE);
            SetPropW(dialog, kSnapshotProp, copy);
        }
    }
    ShowControls(dialog);
    ShowPreview(dialog);
}

// A combo's row value into its 16-bit field, checked; refused, the combo shows the old value.
void OnFormatChosen(HWND dialog, int comboId, size_t member)
{
    const BYTE *row = SelectedComboRow(dialog, comboId);
    BYTE *field = Field(dialog, member);
    if (row && field) {
        WORD value = (WORD)OptionEntryId(row);
        if (!SettingDialogApplyChange(&s_Kind, dialog, (WORD)comboId, field, &value, sizeof value)) {
            WORD old;
            memcpy(&old, field, sizeof old);
            SelectComboRowById(dialog, comboId, old);
        }
    }
    ShowPreview(dialog);
}

void OnTimeBox(HWND dialog)
{
    BYTE *field = Field(dialog, offsetof(DateTimeFormatRecord, bTimeFormat));
    if (field) {
        LONG value = IsDlgButtonChecked(dialog, IDC_TIME_ON) == BST_CHECKED ? 1 : 0;
        if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_TIME_ON, field, &value, sizeof value))
            CheckDlgButton(dialog, IDC_TIME_ON, Record(dialog).bTimeFormat ? BST_CHECKED : BST_UNCHECKED);
    }
    ShowPreview(dialog);
}

// Stays open with the focus on the first combo without a choice. A time format need not be
// chosen while the time is not printed: its combo is disabled then and could not take the focus.
void OnOk(HWND dialog)
{
    const BYTE *date = SelectedComboRow(dialog, IDC_DATE);
    const BYTE *time = SelectedComboRow(dialog, IDC_TIME);
    BOOL timeOn = IsDlgButtonChecked(dialog, IDC_TIME_ON) == BST_CHECKED;
    int missing = !date ? IDC_DATE : !time && timeOn ? IDC_TIME : 0;
    if (missing) {
        SetDlgFocus(dialog, missing);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return;
    }
    DateTimeFormatRecord record = Record(dialog);
    record.wDateFormat = (WORD)OptionEntryId(date);
    if (time)
        record.wTimeFormat = (WORD)OptionEntryId(time);
    record.bTimeFormat = timeOn ? 1 : 0;
    if (BYTE *at = Field(dialog, 0))
        memcpy(at, &record, sizeof record);
    EndDialog(dialog, IDOK);
}

void OnCancel(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    const void *copy = GetPropW(dialog, kSnapshotProp);
    if (oem && copy)
        memcpy(oem, copy, OEMDEV_SIZE);
    EndDialog(dialog, IDCANCEL);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    BYTE *at = Field(dialog, 0);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (at && defaults)
        memcpy(at, (const BYTE *)defaults + DateTimeFormatOffset(Target(dialog)), sizeof(DateTimeFormatRecord));
    ShowControls(dialog);
    SettingDialogCheck(&s_Kind, dialog, 0);
    ShowPreview(dialog);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, OnCancel, OnDefault};
    if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
        return 1;
    switch (wParam) {
    case MAKEWPARAM(IDC_DATE, CBN_SELENDOK):
        OnFormatChosen(dialog, IDC_DATE, offsetof(DateTimeFormatRecord, wDateFormat));
        return 1;
    case MAKEWPARAM(IDC_TIME, CBN_SELENDOK):
        OnFormatChosen(dialog, IDC_TIME, offsetof(DateTimeFormatRecord, wTimeFormat));
        return 1;
    case IDC_TIME_ON:
        OnTimeBox(dialog);
        return 1;
    }
    return 0;
}

}  // namespace

INT_PTR CALLBACK Dlg_DateTimeFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 1;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_DESTROY:
        LocalFree(RemovePropW(dialog, kSnapshotProp));
        return 0;
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
