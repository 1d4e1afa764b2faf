// The Header / Footer Detail dialog on the setting dialog frame. The start numbers and the
// defaults are window-free (header_footer.h); this code reads and writes the controls.
#include "header_footer_dlg.h"

#include <stddef.h>
#include <string.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "header_footer.h"
#include "model_info.h"
#include "option_table_combo.h"
#include "option_tables.h"
#include "setting_dialog.h"

namespace {

// Runs one dialog from small tables that pair control ids with offsets into OEMDEV, so filling,
// showing, checking and storing are loops over kCombos, kChecks and kNumbers. Edits reach the
// working settings at once: combos and typed numbers are stored directly, while check boxes go
// through SettingDialogApplyChange, which can refuse. The enable rules are then worked out from
// the stored bytes, not from the controls. OK reads the controls into the settings once more and
// closes the dialog when nothing is left unreadable. On opening, the combos must be filled before
// ShowControls can select their rows.
#define IDC_NUMBERING 1579
#define IDC_NUMBERING_GROUP 1702
#define IDC_TYPE_LABEL 1705
#define IDC_MODE_LABEL 1710
#define IDC_MODE 1708
#define IDC_COLOR_LABEL 1717
#define IDC_COLOR 1039
#define IDC_START_LABEL 1712
#define IDC_START 1714
#define IDC_START_SPIN 1715
#define IDC_START_RANGE 1716
#define IDC_DATE_GROUP 1703
#define IDC_DATE 1583
#define IDC_DATE_MODE_LABEL 1041
#define IDC_DATE_MODE 1045
#define IDC_PAGE_GROUP 1704
#define IDC_PAGE 1585
#define IDC_PAGE_MODE_LABEL 1048
#define IDC_PAGE_MODE 1051
#define IDC_FIRST_PAGE_LABEL 1604
#define IDC_FIRST_PAGE 1370
#define IDC_FIRST_PAGE_SPIN 1376
#define IDC_FIRST_PAGE_RANGE 1390
#define IDC_PAGE_START_LABEL 1606
#define IDC_PAGE_START 1372
#define IDC_PAGE_START_SPIN 1378
#define IDC_PAGE_START_RANGE 1392
#define IDC_HINT_TEXT 1016

#define HELP_TOPIC_HEADER_FOOTER 5400
#define COMBO_ITEM_HEIGHT 16
// Four digits are enough for the largest start number, 9999; the edits are limited to this length.
#define STAMP_NUMBER_CHARS 4
// The result of SettingDialogCheck that sends the focus back to a start number's edit.
#define CHECK_REFUSED 100
#define CHECK_REFUSED_QUIETLY 101

// Pairs of control id and help topic, ended by a pair of zeros. A label, its edit, its up-down
// control and its range text share one topic, so a control added to a group needs a pair here as
// well.
const DWORD kHelpTable[] = {
    IDC_NUMBERING_GROUP, 5410, IDC_NUMBERING, 5410, IDC_MODE_LABEL, 5420, IDC_MODE, 5420,
    IDC_START_LABEL, 5430, IDC_START, 5430, IDC_START_SPIN, 5430, IDC_START_RANGE, 5430,
    IDC_TYPE_LABEL, 5440, IDC_NUMBERING_TYPE, 5440, IDC_COLOR_LABEL, 5450, IDC_COLOR, 5450,
    IDC_DATE_GROUP, 5460, IDC_DATE, 5460, IDC_DATE_MODE_LABEL, 5470, IDC_DATE_MODE, 5470,
    IDC_PAGE_GROUP, 5480, IDC_PAGE, 5480, IDC_PAGE_MODE_LABEL, 5490, IDC_PAGE_MODE, 5490,
    IDC_FIRST_PAGE_LABEL, 5500, IDC_FIRST_PAGE, 5500, IDC_FIRST_PAGE_SPIN, 5500, IDC_FIRST_PAGE_RANGE, 5500,
    IDC_PAGE_START_LABEL, 5510, IDC_PAGE_START, 5510, IDC_PAGE_START_SPIN, 5510, IDC_PAGE_START_RANGE, 5510,
    IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
    0, 0,
};

// Ids for SettingDialogApplyReadOnly, ended by a single 0. A new control that changes a setting
// belongs here too, or the read-only pass does not reach it.
const INT32 kReadOnly[] = {
    IDC_NUMBERING_GROUP, IDC_NUMBERING, IDC_MODE_LABEL, IDC_MODE, IDC_START_LABEL, IDC_START, IDC_START_SPIN,
    IDC_START_RANGE, IDC_TYPE_LABEL, IDC_NUMBERING_TYPE, IDC_COLOR_LABEL, IDC_COLOR, IDC_DATE_GROUP, IDC_DATE,
    IDC_DATE_MODE_LABEL, IDC_DATE_MODE, IDC_PAGE_GROUP, IDC_PAGE, IDC_PAGE_MODE_LABEL, IDC_PAGE_MODE,
    IDC_FIRST_PAGE_LABEL, IDC_FIRST_PAGE, IDC_FIRST_PAGE_SPIN, IDC_FIRST_PAGE_RANGE, IDC_PAGE_START_LABEL,
    IDC_PAGE_START, IDC_PAGE_START_SPIN, IDC_PAGE_START_RANGE, IDC_SETTING_DEFAULT, 0,
};

// No icons, no clipping report; combo boxes.
SettingDialogKind s_Kind = {IDD_HEADER_FOOTER, IDD_HEADER_FOOTER, DispStr_Dlg_HeaderFooter, kHelpTable,
                            HELP_TOPIC_HEADER_FOOTER, kReadOnly, NULL, FALSE, TRUE, NULL};

// A combo and its byte of OEMDEV, in the order OK checks them.
struct ComboField {
    int id;
    // Name of the option table that supplies the combo's rows.
    LPCSTR table;
    // Offset of a single byte: StoreComboValue cuts the row's id to a BYTE before writing it.
    size_t offset;
};
const ComboField kCombos[] = {
    {IDC_NUMBERING_TYPE, "HF_Type", offsetof(OEMDEV, nNumberingType)},
    {IDC_COLOR, "HF_Color", offsetof(OEMDEV, nNumberingColor)},
    {IDC_MODE, "HF_PagetoPrint", offsetof(OEMDEV, nNumberingMode)},
    {IDC_DATE_MODE, "HF_DatePagetoPrint", offsetof(OEMDEV, nDateStampMode)},
    {IDC_PAGE_MODE, "HF_PrintPage", offsetof(OEMDEV, nPageStampMode)},
};

// A check box and its flag byte in OEMDEV. A nonzero byte is shown as checked; the dialog itself
// writes 0 or 1.
struct CheckField {
    int id;
    size_t offset;
};
const CheckField kChecks[] = {
    {IDC_NUMBERING, offsetof(OEMDEV, bNumbering)},
    {IDC_DATE, offsetof(OEMDEV, bDateStamp)},
    {IDC_PAGE, offsetof(OEMDEV, bPageStamp)},
};

// A start number: edit, up-down control and its 16-bit field.
struct NumberField {
    int editId, spinId;
    // Must name a two-byte field, because ReadShort and StoreNumber copy the size of a SHORT at
    // this offset.
    size_t offset;
};
const NumberField kNumbers[] = {
    {IDC_START, IDC_START_SPIN, offsetof(OEMDEV, nNumberingStartNum)},
    {IDC_FIRST_PAGE, IDC_FIRST_PAGE_SPIN, offsetof(OEMDEV, nPageStampStartPage)},
    {IDC_PAGE_START, IDC_PAGE_START_SPIN, offsetof(OEMDEV, nPageStampStartNum)},
};

// The controls each check box switches.
const int kNumberingControls[] = {IDC_TYPE_LABEL, IDC_NUMBERING_TYPE, IDC_MODE_LABEL, IDC_MODE, IDC_START_LABEL,
                                  IDC_START, IDC_START_SPIN, IDC_START_RANGE, IDC_COLOR_LABEL, IDC_COLOR};
const int kDateControls[] = {IDC_DATE_MODE_LABEL, IDC_DATE_MODE};
const int kPageControls[] = {IDC_PAGE_MODE_LABEL, IDC_PAGE_MODE, IDC_FIRST_PAGE_LABEL, IDC_FIRST_PAGE,
                             IDC_FIRST_PAGE_SPIN, IDC_FIRST_PAGE_RANGE, IDC_PAGE_START_LABEL, IDC_PAGE_START,
                             IDC_PAGE_START_SPIN, IDC_PAGE_START_RANGE};

// Address of a setting inside the dialog's working OEMDEV, or NULL while the dialog has no
// settings. Callers test for NULL before they read or write through it.
BYTE *Field(HWND dialog, size_t offset)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? (BYTE *)oem + offset : NULL;
}

// Copies the bytes instead of casting the pointer, so the read does not depend on how the field is
// aligned.
SHORT ReadShort(const BYTE *at)
{
    SHORT v;
    memcpy(&v, at, sizeof v);
    return v;
}

// Also serves as the test of whether a control id is one of this dialog's own combos, for
// commands, measuring and drawing.
const ComboField *FindCombo(int id)
{
    for (const ComboField &c : kCombos)
        if (c.id == id)
            return &c;
    return NULL;
}

void FillCombo(HWND dialog, const ComboField &combo) { FillComboFromTable(dialog, combo.id, combo.table); }

// The selected row's id into the combo's byte; FALSE without a selection.
BOOL StoreComboValue(HWND dialog, const ComboField &combo)
{
    const BYTE *row = SelectedComboRow(dialog, combo.id);
    BYTE *field = Field(dialog, combo.offset);
    if (!row || !field)
        return FALSE;
    *field = (BYTE)OptionEntryId(row);
    return TRUE;
}

// Brings the controls in line with the working settings, on opening and after the defaults are
// copied. The combo rows must already be there, since selection goes by row id.
void ShowControls(HWND dialog)
{
    for (const ComboField &c : kCombos) {
        const BYTE *field = Field(dialog, c.offset);
        if (field)
            SelectComboRowById(dialog, c.id, *field);
    }
    for (const CheckField &c : kChecks) {
        const BYTE *field = Field(dialog, c.offset);
        // Missing settings show as unchecked, and so does a zero byte.
        CheckDlgButton(dialog, c.id, field && *field ? BST_CHECKED : BST_UNCHECKED);
    }
    for (const NumberField &n : kNumbers) {
        const BYTE *field = Field(dialog, n.offset);
        if (!field)
            continue;
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETPOS32, 0, (LPARAM)ReadShort(field));
        // The value is widened with its sign and written as a signed number. Setting the text of a
        // single-line edit sends EN_CHANGE, so StoreNumber can run from here; a number it accepts
        // is simply stored again.
        SetDlgItemInt(dialog, n.editId, (UINT)(INT)ReadShort(field), TRUE);
    }
}

void EnableGroup(HWND dialog, const int *ids, size_t n, BOOL enable)
{
    for (size_t i = 0; i < n; i++)
        EnableIfVisible(GetDlgItem(dialog, ids[i]), enable);
}

// Works from the stored flags, so after a refused click the groups follow the value that stayed in
// force. The read-only pass comes last because the group calls would otherwise enable controls
// again for a user who may not change the settings.
void ApplyEnableRules(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    EnableGroup(dialog, kNumberingControls, ARRAYSIZE(kNumberingControls), oem->bNumbering != 0);
    EnableGroup(dialog, kDateControls, ARRAYSIZE(kDateControls), oem->bDateStamp != 0);
    EnableGroup(dialog, kPageControls, ARRAYSIZE(kPageControls), oem->bPageStamp != 0);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    // Taken before the check and before the controls are filled, so Cancel goes back to the
    // settings as they were when the dialog opened.
    SettingDialogSnapshot(dialog);
    for (const NumberField &n : kNumbers) {
        SendDlgItemMessageW(dialog, n.editId, EM_LIMITTEXT, STAMP_NUMBER_CHARS, 0);
        // The base is set just when it is not already decimal; the start numbers are read and
        // shown as decimal digits.
        if (SendDlgItemMessageW(dialog, n.spinId, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, n.spinId, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETRANGE32, STAMP_NUMBER_MIN, STAMP_NUMBER_MAX);
    }
    for (const ComboField &c : kCombos)
        FillCombo(dialog, c);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    ShowControls(dialog);
    const ModelInfo *model = g_pModelInfo;
    // Without model information the type and color combos are treated as absent. Both must be
    // hidden before CloseHiddenRows, which closes up the rows left empty.
    if (!model || !model->NumberDlg_Type) {
        ShowDlgItem(dialog, IDC_TYPE_LABEL, FALSE);
        ShowDlgItem(dialog, IDC_NUMBERING_TYPE, FALSE);
    }
    if (!model || !model->NumberDlg_Color) {
        ShowDlgItem(dialog, IDC_COLOR_LABEL, FALSE);
        ShowDlgItem(dialog, IDC_COLOR, FALSE);
    }
    // A switch the model lacks is hidden for good: its row closes, the rows below, the buttons and
    // the window's bottom move up.
    CloseHiddenRows(dialog, 0);
    ApplyEnableRules(dialog);
}

// Offers the new state to SettingDialogApplyChange as one byte. When it is refused, the box is set
// again from the field, so that screen and settings agree.
void OnCheckBox(HWND dialog, const CheckField &check)
{
    BYTE *field = Field(dialog, check.offset);
    if (!field)
        return;
    BYTE value = IsDlgButtonChecked(dialog, check.id) == BST_CHECKED ? 1 : 0;
    if (!SettingDialogApplyChange(&s_Kind, dialog, (WORD)check.id, field, &value, sizeof value))
        CheckDlgButton(dialog, check.id, *field ? BST_CHECKED : BST_UNCHECKED);
    ApplyEnableRules(dialog);
}

// The typed start number is stored only when it is one from 1 to 9999.
BOOL StoreNumber(HWND dialog, const NumberField &number)
{
    // Two units more than the four digits: one for the terminator and one spare, so a text of five
    // characters arrives whole and is not cut to a four-digit number that would pass.
    WCHAR text[STAMP_NUMBER_CHARS + 2] = {};
    GetDlgItemTextW(dialog, number.editId, text, ARRAYSIZE(text));
    SHORT value;
    BYTE *field = Field(dialog, number.offset);
    // A text that does not parse, such as an empty edit, leaves the stored number as it was. While
    // typing this is ignored; in OnOk it keeps the dialog open.
    if (!field || !ParseStampNumber(text, &value))
        return FALSE;
    memcpy(field, &value, sizeof value);
    return TRUE;
}

// Leaving a start number: the constraint check; a refusal brings the focus back to the edit.
INT_PTR OnNumberKillFocus(HWND dialog, const NumberField &number)
{
    if (SettingDialogCheck(&s_Kind, dialog, (WORD)number.editId) == CHECK_REFUSED) {
        // Posted, not sent, because the focus is still on its way to another control during
        // EN_KILLFOCUS. The TRUE says that wParam is a window handle and not a direction.
        PostMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, number.editId), TRUE);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return 1;
    }
    SettingDialogHint(&s_Kind, dialog);
    return 1;
}

// Stops at the first control that gives no value, moves the focus there and leaves the dialog
// open. Fields handled before that point have already been written to the working settings.
void OnOk(HWND dialog)
{
    for (const ComboField &c : kCombos) {
        HWND combo = GetDlgItem(dialog, c.id);
        // A combo the model hides keeps the stored value, whatever it is.
        if (combo && !IsWindowVisible(combo) && SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR)
            continue;
        if (!StoreComboValue(dialog, c)) {
            SetDlgFocus(dialog, c.id);
            return;
        }
    }
    for (const CheckField &c : kChecks) {
        BYTE *field = Field(dialog, c.offset);
        if (field)
            *field = IsDlgButtonChecked(dialog, c.id) == BST_CHECKED ? 1 : 0;
    }
    for (const NumberField &n : kNumbers)
        if (!StoreNumber(dialog, n)) {
            SetDlgFocus(dialog, n.editId);
            return;
        }
    EndDialog(dialog, IDOK);
}

// CopyHeaderFooterDefaults tells whether the defaults were taken over with a change; the frame's
// closing step runs just in that case. The controls are shown and enabled again either way.
void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    BOOL changed = oem && defaults && CopyHeaderFooterDefaults(oem, defaults);
    ShowControls(dialog);
    if (changed)
        SettingDialogEndDefault(&s_Kind, dialog);
    ApplyEnableRules(dialog);
}

void DrawComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    // An item id of -1 means the combo has no selection to draw, so just the background and a
    // possible focus frame are painted.
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        LRESULT length = SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
        // The length excludes the terminator, hence the strict comparison with the buffer size.
        // CB_ERR is negative and fails the first test; in both cases the text stays empty.
        if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        const BYTE *row = (const BYTE *)item->itemData;
        OptionEntry head = {};
        // The item data is the table row itself. Its head is copied into a zeroed entry, so an
        // item without a row is drawn with icon 0, like a row that is not marked.
        if (row && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, row, sizeof head);
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
    if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
        return 1;
    // Comparing the whole wParam accepts just notification code 0, which is BN_CLICKED.
    for (const CheckField &c : kChecks)
        if (wParam == (WPARAM)c.id) {
            OnCheckBox(dialog, c);
            return 1;
        }
    if (code == CBN_SELENDOK) {
        if (const ComboField *c = FindCombo(id)) {
            // Without a selection nothing is stored and the old byte stays.
            StoreComboValue(dialog, *c);
            ApplyEnableRules(dialog);
            return 1;
        }
    }
    for (const NumberField &n : kNumbers) {
        if (id != n.editId)
            continue;
        if (code == EN_CHANGE) {
            // Stored on each change of the text, so the check made when the edit loses the focus
            // already sees the last valid number.
            StoreNumber(dialog, n);
            return 1;
        }
        if (code == EN_KILLFOCUS)
            return OnNumberKillFocus(dialog, n);
    }
    return 0;
}

}  // namespace

// Takes the settings from the PageContext and not from the dialog frame, so the calling dialog
// need not be this one; it just needs a filled combo with this id.
void SelectNumberingTypeCombo(HWND dialog, PageContext *context)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    if (oem)
        SelectComboRowById(dialog, IDC_NUMBERING_TYPE, oem->nNumberingType);
}

// Writes nothing when it returns 0, so the caller can keep its dialog open with the old type still
// in the settings.
int StoreNumberingTypeCombo(HWND dialog, PageContext *context)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    const BYTE *row = SelectedComboRow(dialog, IDC_NUMBERING_TYPE);
    if (!row || !oem)
        return 0;
    oem->nNumberingType = (BYTE)OptionEntryId(row);
    return 1;
}

INT_PTR CALLBACK Dlg_HeaderFooterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees each message first and may finish it; the result it left is then returned
    // unchanged.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        // Zero tells Windows not to set the initial focus itself.
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Windows can ask for the height of a fixed-height owner-drawn combo before WM_INITDIALOG,
        // so the answer comes from the constant table and needs no settings.
        if (measure && measure->CtlType == ODT_COMBOBOX && FindCombo((int)measure->CtlID)) {
            measure->itemHeight = COMBO_ITEM_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlType == ODT_COMBOBOX && FindCombo((int)item->CtlID)) {
            DrawComboItem(dialog, item);
            return 1;
        }
        // Owner-drawn controls other than the five combos are left to the frame.
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
