// The Perfect Binding (2308) and TAB Image Shift (2322) setting dialogs of the Finishing page,
// which share one length-field routine, and the Numbering dialog (193) of the Overlay page. The
// limits, labels, checks and messages are window-free (finishing_lengths.h); this code reads and
// writes the controls.
#include "page_dialogs.h"

#include <stddef.h>
#include <string.h>
#include <initializer_list>
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "finishing_lengths.h"
#include "header_footer_dlg.h"
#include "message_box.h"
#include "message_table.h"
#include "model_info.h"
#include "option_table_combo.h"
#include "option_tables.h"
#include "setting_dialog.h"

namespace {

// Height in pixels that OptionComboItem reports for each row of the option combos of this code.
#define COMBO_ITEM_HEIGHT 16
#define RANGE_MESSAGE_UNITS 1024

// ---- the length field of both dialogs: an edit, its up-down control and range label, the unit
// radios and three OEMDEV fields

struct LengthField {
    // Edit, up-down control and range label, in that order; kSpine and kTabShift fill this
    // structure by position, so a new member changes the meaning of both tables.
    NumericFieldControls controls;
    // The same length is held twice, once per unit, and the unit byte tells which of the two is
    // shown: 125 in the first SHORT is 12.5 mm, 500 in the second is 0.5 inch.
    size_t unitOffset, mmOffset, inchOffset;   // BYTE unit (0 mm, 1 inch), SHORT 0.1 mm, SHORT 1/1000 inch
    int mmSlot, inchSlot;                      // range messages
    // Fills in the limits of the field; Limits hands it a zeroed structure on every call, so
    // nothing is kept between calls.
    void (*pfnLimits)(NumericField *field);
};

// Address of a field inside the record being edited, or null when the dialog has no settings.
// Writing through it changes the record at once, not a copy, and callers test for null first.
BYTE *OemField(HWND dialog, size_t offset)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? (BYTE *)oem + offset : NULL;
}

// Copies bytes instead of dereferencing a SHORT pointer, so the offset need not be aligned.
// Without settings the result is 0, which a caller cannot tell from a stored 0.
SHORT ReadShort(HWND dialog, size_t offset)
{
    SHORT v = 0;
    if (const BYTE *at = OemField(dialog, offset))
        memcpy(&v, at, sizeof v);
    return v;
}

// Cuts the value to 16 bits, so it must already fit: 40000 would be stored as -25536. Does nothing
// without settings.
void WriteShort(HWND dialog, size_t offset, INT32 value)
{
    SHORT v = (SHORT)value;
    if (BYTE *at = OemField(dialog, offset))
        memcpy(at, &v, sizeof v);
}

// Any unit byte other than 0 counts as inch; without settings the answer is millimetres. The
// record decides, not the radios, so a new unit must be stored before anything that calls this is
// refreshed.
BOOL InInch(HWND dialog, const LengthField &f)
{
    const BYTE *unit = OemField(dialog, f.unitOffset);
    return unit && *unit != 0;
}

NumericField Limits(const LengthField &f)
{
    NumericField field = {};
    f.pfnLimits(&field);
    return field;
}

// The limits in the unit stored: the edit's text limit, the up-down range and the label.
void LengthRange(HWND dialog, const LengthField &f)
{
    // Must run again whenever the stored unit changes, and before LengthText: the up-down control
    // forces a position outside its range to the nearest limit.
    NumericField field = Limits(f);
    BOOL inch = InInch(dialog, f);
    INT32 lo, hi;
    LengthShownLimits(&field, inch, &lo, &hi);
    ShownUnit shown = inch ? SHOWN_INCH_1000 : SHOWN_TENTH_MM;
    SendDlgItemMessageW(dialog, f.controls.editId, EM_LIMITTEXT, (WPARAM)NumericTextLimit(lo, hi, shown), 0);
    // UDM_SETRANGE takes the upper limit in the low word and the lower in the high word, both as
    // signed 16-bit numbers in raw units. Limits of 0 and 30.0 mm would go in as 300 (low word)
    // and 0 (high word).
    SendDlgItemMessageW(dialog, f.controls.spinId, UDM_SETRANGE, 0, MAKELPARAM((SHORT)hi, (SHORT)lo));
    WCHAR label[RANGE_LABEL_UNITS];
    FormatLengthRangeLabel(&field, inch, label, ARRAYSIZE(label));
    SetDlgItemTextW(dialog, f.controls.labelId, label);
}

// Set while the dialog writes a field's text itself: the edit's update is then not a typed value.
// Storing it would rewrite the value from its rounded twin (a record whose twins disagree would
// change by merely opening the dialog, and Cancel would not bring it back).
int s_WritingLength;

// The stored value in the stored unit, and the up-down position.
void LengthText(HWND dialog, const LengthField &f)
{
    // Only the number of the stored unit is read; its twin is neither shown nor compared here.
    BOOL inch = InInch(dialog, f);
    INT32 shown = inch ? ReadShort(dialog, f.inchOffset) : ReadShort(dialog, f.mmOffset);
    WCHAR text[NUMERIC_TEXT_UNITS];
    FormatLengthValue(shown, inch, text, ARRAYSIZE(text));
    // The edit sends EN_UPDATE to the dialog while SetDlgItemTextW is still running, so raising
    // the counter around this one call is enough to make LengthEditUpdate ignore it. Both length
    // dialogs share the counter.
    s_WritingLength++;
    SetDlgItemTextW(dialog, f.controls.editId, text);
    s_WritingLength--;
    // The position is the raw number, not the text: 12.5 mm is position 125.
    SendDlgItemMessageW(dialog, f.controls.spinId, UDM_SETPOS, 0, MAKELPARAM((SHORT)shown, 0));
}

// The edit's text checked in the unit stored; valid (or clamped) values store both twins.
BOOL LengthCheck(HWND dialog, const LengthField &f, BOOL clamp)
{
    // Starts empty, so a failed read is checked as empty text rather than as stray memory.
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, f.controls.editId, text, ARRAYSIZE(text));
    NumericField field = Limits(f);
    NumericValue value = {};
    // On failure neither number is touched: the record keeps the last accepted length while the
    // edit may show something else. PbOk and TabOk rely on this result to keep the dialog open in
    // that state.
    if (!CheckLengthText(text, &field, InInch(dialog, f), clamp, &value))
        return FALSE;
    // Both numbers come from the same checked value, whichever unit was typed, so that they stay a
    // pair and a unit change has a number to show.
    WriteShort(dialog, f.mmOffset, value.mm);
    WriteShort(dialog, f.inchOffset, value.inch);
    return TRUE;
}

// Typing (EN_UPDATE): letters cut; a typed value moves the up-down position; a value in range is
// stored.
void LengthEditUpdate(HWND dialog, const LengthField &f)
{
    if (s_WritingLength)
        return;
    WCHAR text[NUMERIC_EDIT_UNITS];
    // Runs before LengthCheck because that reads the edit again and must find the filtered text;
    // the copy returned here is not used further.
    ReadNumericEdit(dialog, &f.controls, InInch(dialog, f) ? SHOWN_INCH_1000 : SHOWN_TENTH_MM, TRUE, text);
    // No clamping while typing: a half-typed number below the lower limit would otherwise be
    // stored as that limit, although the user is still adding digits.
    LengthCheck(dialog, f, FALSE);
}

// UDN_DELTAPOS arrives before the control moves. The unit is passed along because the same raw
// step means tenths of a millimetre or thousandths of an inch.
INT_PTR LengthDeltaPos(HWND dialog, const LengthField &f, const NMUPDOWN *step)
{
    // 0 in DWLP_MSGRESULT lets the control's own step go ahead.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    return NumericFieldDeltaPos(dialog, step, InInch(dialog, f) ? SHOWN_INCH_1000 : SHOWN_TENTH_MM);
}

// Tells the user the permitted range in the unit in force and then puts the focus back on the
// edit. It stores and corrects nothing, so the refused text stays for the user to change.
void LengthRangeMessage(HWND dialog, const LengthField &f)
{
    NumericField field = Limits(f);
    WCHAR caption[MESSAGE_SLOT_UNITS];
    GetMessageStrText(RANGE_MESSAGE_CAPTION_SLOT, caption, ARRAYSIZE(caption));
    LPWSTR text = (LPWSTR)LocalAlloc(LPTR, RANGE_MESSAGE_UNITS * sizeof(WCHAR));
    // If the allocation fails the box still appears with its caption and an empty text, so the
    // user learns that OK was refused.
    if (text)
        BuildLengthRangeMessage(f.mmSlot, f.inchSlot, &field, InInch(dialog, f), text, RANGE_MESSAGE_UNITS);
    MessageBoxW(dialog, text ? text : L"", caption, MB_OK | MB_ICONWARNING);
    // LocalFree accepts null, so the failed allocation needs no branch of its own.
    LocalFree(text);
    SetDlgFocus(dialog, f.controls.editId);
}

// Sets both radios from the record, which also undoes a click whose unit was refused.
// CheckDlgButton sends no click message, so this does not lead back into LengthUnitChange.
void SetUnitRadios(HWND dialog, const LengthField &f)
{
    BOOL inch = InInch(dialog, f);
    CheckDlgButton(dialog, IDC_UNIT_MM, inch ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, IDC_UNIT_INCH, inch ? BST_CHECKED : BST_UNCHECKED);
}

// A unit radio: the value is kept (clamped) in the old unit, the unit changes unless the
// constraint check refuses it, and the value is shown and kept again in the unit then in force.
void LengthUnitChange(SettingDialogKind *kind, HWND dialog, const LengthField &f, WORD radioId)
{
    // Has to come before the unit is stored, because the text is read in the stored unit: "10.0"
    // typed as millimetres is 100 tenths, but after the switch it would be read as 10 inches. If
    // the check fails, the last stored length is carried over instead.
    LengthCheck(dialog, f, TRUE);
    BYTE *unit = OemField(dialog, f.unitOffset);
    if (unit) {
        // The new unit is taken from the state of the millimetre radio, not from radioId, which
        // only names the control to the constraint check.
        BYTE value = IsDlgButtonChecked(dialog, IDC_UNIT_MM) == BST_CHECKED ? 0 : 1;
        if (!SettingDialogApplyChange(kind, dialog, radioId, unit, &value, sizeof value))
            SetUnitRadios(dialog, f);
    }
    // Range first, then text, since both follow the unit now stored and the position must fall
    // within the new range.
    LengthRange(dialog, f);
    LengthText(dialog, f);
    // The text now shown is checked against the limits of the unit in force and both numbers are
    // stored from it. That may clamp the length, which is why the text is written once more
    // afterwards.
    LengthCheck(dialog, f, TRUE);
    LengthText(dialog, f);
}

// Default: the value and unit from the default record; the twin computed from the value.
void LengthDefault(HWND dialog, const LengthField &f, const OEMDEV *defaults)
{
    // Expects non-null defaults; both callers test them. The inch number of the default record is
    // not read, so the stored pair always agrees with the millimetre default.
    SHORT mm;
    memcpy(&mm, (const BYTE *)defaults + f.mmOffset, sizeof mm);
    WriteShort(dialog, f.mmOffset, mm);
    WriteShort(dialog, f.inchOffset, ImgShiftInchOf(mm));
    // The unit must be stored before the two calls below, which read it from the record. The
    // edit's text is left to the caller, which writes it with LengthText even when there are no
    // defaults.
    if (BYTE *unit = OemField(dialog, f.unitOffset))
        *unit = ((const BYTE *)defaults)[f.unitOffset];
    SetUnitRadios(dialog, f);
    LengthRange(dialog, f);
}

// The unit controls have the same ids in both length dialogs. This list serves TabEnableStates;
// Perfect Binding names them in its own list because they follow the cover mode there.
const int kUnitControls[] = {IDC_UNIT_GROUP, IDC_UNIT_MM, IDC_UNIT_INCH};

// ---- Perfect Binding (2308)

#define IDD_PERFECT_BINDING 2308
// The ids from IDC_PB_GROUP to IDC_PB_TRIMMING (2309 to 2315) must stay consecutive, because
// PbInit enables them in a loop over the numbers.
#define IDC_PB_GROUP 2309
#define IDC_PB_MODE_LABEL 2310
#define IDC_PB_MODE 2311
#define IDC_PB_TRAY_LABEL 2312
#define IDC_PB_TRAY 2313
#define IDC_PB_DUPLEX 2314
#define IDC_PB_TRIMMING 2315
#define IDC_PB_STOP_ICON 2316
#define IDC_PB_BACK_GROUP 2317
#define IDC_PB_SPINE_LABEL 2318
#define IDC_PB_SPINE 2319
#define IDC_PB_SPINE_SPIN 2320
#define IDC_PB_SPINE_RANGE 2321
#define PB_PRINTED_COVER_2 3   // cover modes above 2 print the spine

// Pairs of control id and help topic, ended by a pair of zeros.
const DWORD kPbHelp[] = {
    IDC_PB_GROUP, 22310, IDC_PB_MODE_LABEL, 22320, IDC_PB_MODE, 22320, IDC_PB_TRAY_LABEL, 22330, IDC_PB_TRAY, 22330,
    IDC_PB_DUPLEX, 22340, IDC_PB_TRIMMING, 22350, IDC_PB_STOP_ICON, 22360, IDC_PB_BACK_GROUP, 22360,
    IDC_PB_SPINE_LABEL, 22360, IDC_PB_SPINE, 22360, IDC_PB_SPINE_SPIN, 22360, IDC_PB_SPINE_RANGE, 22360,
    IDC_UNIT_GROUP, 22370, IDC_UNIT_MM, 22370, IDC_UNIT_INCH, 22370, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

// Control ids ended by 0. SettingDialogApplyReadOnly is called after each round of enabling,
// because enabling a control later would undo its work.
const INT32 kPbReadOnly[] = {
    IDC_PB_GROUP, IDC_PB_MODE_LABEL, IDC_PB_MODE, IDC_PB_TRAY_LABEL, IDC_PB_TRAY, IDC_PB_DUPLEX, IDC_PB_TRIMMING,
    IDC_PB_BACK_GROUP, IDC_PB_SPINE, IDC_PB_SPINE_SPIN, IDC_UNIT_GROUP, IDC_UNIT_MM, IDC_UNIT_INCH,
    IDC_SETTING_DEFAULT, 0,
};

// With stop-icon tooltips and combo tips. The frame routines take this structure by pointer in
// each call, which is how they tell the dialogs apart.
SettingDialogKind s_PbKind = {IDD_PERFECT_BINDING, IDD_PERFECT_BINDING, DispStr_Dlg_PerfectBinding, kPbHelp,
                              22300, kPbReadOnly, NULL, TRUE, TRUE, NULL};

// The spine width as a length field. The three offsets go by position as unit, millimetres,
// inches; swapping the last two would compile and show one unit's number as the other's.
const LengthField kSpine = {{IDC_PB_SPINE, IDC_PB_SPINE_SPIN, IDC_PB_SPINE_RANGE},
                            offsetof(OEMDEV, byPBUnit),
                            offsetof(OEMDEV, nPBSpinWidth),
                            offsetof(OEMDEV, nPBSpinWidth_Inch),
                            MSG_SPINE_WIDTH_RANGE_MM,
                            MSG_SPINE_WIDTH_RANGE_INCH,
                            GetSpineWidthField};

// A combo and its byte; a check box and its byte.
struct ByteControl {
    int id;
    size_t offset;
};
// Each offset must be that of a one-byte field: the handlers read and write exactly one byte, and
// a row id is cut to it, so an id of 256 would be stored as 0.
const ByteControl kPbCombos[] = {{IDC_PB_MODE, offsetof(OEMDEV, nPBCoverMode)},
                                 {IDC_PB_TRAY, offsetof(OEMDEV, nPBCoverTray)}};
const ByteControl kPbChecks[] = {{IDC_PB_DUPLEX, offsetof(OEMDEV, bPBCoverDuplex)},
                                 {IDC_PB_TRIMMING, offsetof(OEMDEV, bPBCoverTrimming)}};

// Takes an explicit count; unlike the read-only lists, the id lists passed here have no closing 0.
void EnableIds(HWND dialog, const int *ids, size_t n, BOOL enable)
{
    for (size_t i = 0; i < n; i++)
        EnableIfVisible(GetDlgItem(dialog, ids[i]), enable);
}

// The spine width and unit controls are usable only when the cover mode in the record is 3 or
// more: mode 2 disables them, mode 3 enables them, and so does any higher one. Without settings
// they are disabled. The mode comes from the record, not the combo, so call this after a choice
// was stored or refused.
void PbEnableStates(HWND dialog)
{
    static const int kSpineControls[] = {IDC_PB_BACK_GROUP, IDC_PB_SPINE_LABEL, IDC_PB_SPINE, IDC_PB_SPINE_SPIN,
                                         IDC_PB_SPINE_RANGE, IDC_UNIT_GROUP, IDC_UNIT_MM, IDC_UNIT_INCH};
    const OEMDEV *oem = SettingDialogOem(dialog);
    EnableIds(dialog, kSpineControls, ARRAYSIZE(kSpineControls), oem && oem->nPBCoverMode >= PB_PRINTED_COVER_2);
    SettingDialogApplyReadOnly(&s_PbKind, dialog);
}

// Shows the stored combo and check box values. The combos must have been filled before, or there
// is no row to select. The spine width is not included; callers write it with LengthText.
void PbShowChoices(HWND dialog)
{
    for (const ByteControl &c : kPbCombos)
        if (const BYTE *field = OemField(dialog, c.offset))
            SelectComboRowById(dialog, c.id, *field);
    for (const ByteControl &c : kPbChecks)
        if (const BYTE *field = OemField(dialog, c.offset))
            CheckDlgButton(dialog, c.id, *field ? BST_CHECKED : BST_UNCHECKED);
}

void PbInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_PbKind, dialog, lParam);
    // The constraint check comes before the controls are filled and before the snapshot, so
    // anything it may change in the record is both shown and part of the snapshot.
    SettingDialogCheck(&s_PbKind, dialog, 0);
    FillComboFromTable(dialog, IDC_PB_MODE, "PBCoverMode");
    FillComboFromTable(dialog, IDC_PB_TRAY, "PBCoverTray");
    for (int id = IDC_PB_GROUP; id <= IDC_PB_TRIMMING; id++)
        EnableIfVisible(GetDlgItem(dialog, id), TRUE);
    // Base 10 makes the up-down control treat the number as decimal; the only other base it knows
    // is 16.
    if (SendDlgItemMessageW(dialog, IDC_PB_SPINE_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(dialog, IDC_PB_SPINE_SPIN, UDM_SETBASE, 10, 0);
    SetUnitRadios(dialog, kSpine);
    // Before LengthText, so that the position is not forced into a range set earlier. It reads the
    // unit from the record and does not depend on the radios.
    LengthRange(dialog, kSpine);
    PbShowChoices(dialog);
    LengthText(dialog, kSpine);
    PbEnableStates(dialog);
    SettingDialogSnapshot(dialog);
    SettingDialogApplyReadOnly(&s_PbKind, dialog);
}

// Stores the chosen row's id in the field's byte after the constraint check. A refusal leaves the
// byte as it was, so reselecting by *field brings the old choice back. With no row selected
// nothing is stored.
void PbComboChosen(HWND dialog, const ByteControl &c)
{
    const BYTE *row = SelectedComboRow(dialog, c.id);
    BYTE *field = OemField(dialog, c.offset);
    if (row && field) {
        BYTE value = (BYTE)OptionEntryId(row);
        if (!SettingDialogApplyChange(&s_PbKind, dialog, (WORD)c.id, field, &value, sizeof value))
            SelectComboRowById(dialog, c.id, *field);
    }
    PbEnableStates(dialog);
}

void PbCheckClicked(HWND dialog, const ByteControl &c)
{
    BYTE *field = OemField(dialog, c.offset);
    if (field) {
        // The old byte is kept because the accepted change is written straight into *field;
        // without the copy there would be nothing to compare with afterwards.
        BYTE old = *field, value = IsDlgButtonChecked(dialog, c.id) == BST_CHECKED ? 1 : 0;
        if (!SettingDialogApplyChange(&s_PbKind, dialog, (WORD)c.id, field, &value, sizeof value))
            CheckDlgButton(dialog, c.id, *field ? BST_CHECKED : BST_UNCHECKED);
        else if (*field != old)
            SendMessageW(GetWindow(dialog, GW_OWNER), PSM_CHANGED, (WPARAM)dialog, 0);
    }
    // Runs after a refusal too, so the enabled states match whatever the record now holds.
    PbEnableStates(dialog);
}

// The combos and check boxes were stored when they were clicked, so only the spine width is left
// to check. Text out of range was never stored while typing; without this check the dialog would
// close with the earlier width and no notice.
void PbOk(HWND dialog)
{
    if (!LengthCheck(dialog, kSpine, FALSE)) {
        LengthRangeMessage(dialog, kSpine);
        return;
    }
    EndDialog(dialog, IDOK);
}

void PbDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    // The defaults are copied directly, without a check per field; SettingDialogEndDefault runs
    // the constraint check once for all of them below.
    if (oem && defaults) {
        oem->nPBCoverMode = defaults->nPBCoverMode;
        oem->nPBCoverTray = defaults->nPBCoverTray;
        oem->bPBCoverDuplex = defaults->bPBCoverDuplex;
        oem->bPBCoverTrimming = defaults->bPBCoverTrimming;
        LengthDefault(dialog, kSpine, defaults);
    }
    // Outside the condition on purpose of order: the controls are rewritten from the record
    // whether or not defaults were found, and LengthDefault has set the range by the time
    // LengthText sets the position.
    PbShowChoices(dialog);
    LengthText(dialog, kSpine);
    SettingDialogEndDefault(&s_PbKind, dialog);
    PbEnableStates(dialog);
}

INT_PTR PbCommand(HWND dialog, WPARAM wParam)
{
    // OK, Cancel and Default in that order; there is no routine of its own for Cancel.
    static const SettingDialogButtons kButtons = {PbOk, nullptr, PbDefault};
    if (SettingDialogFrameButton(&s_PbKind, dialog, wParam, &kButtons))
        return 1;
    // The whole wParam is compared, id in the low word and notification code in the high word. For
    // the cover mode that is 9 * 65536 + 2311 = 592135, so other notifications of the same combo
    // do not match.
    for (const ByteControl &c : kPbCombos)
        if (wParam == MAKEWPARAM(c.id, CBN_SELENDOK)) {
            PbComboChosen(dialog, c);
            return 1;
        }
    // BN_CLICKED is 0, so for a click wParam equals the plain control id. The unit radios below
    // rely on the same.
    for (const ByteControl &c : kPbChecks)
        if (wParam == (WPARAM)c.id) {
            PbCheckClicked(dialog, c);
            return 1;
        }
    switch (wParam) {
    case IDC_UNIT_MM:
    case IDC_UNIT_INCH:
        LengthUnitChange(&s_PbKind, dialog, kSpine, (WORD)wParam);
        PbEnableStates(dialog);
        return 1;
    case MAKEWPARAM(IDC_PB_SPINE, EN_UPDATE):
        LengthEditUpdate(dialog, kSpine);
        return 1;
    }
    return 0;
}

// ---- TAB Image Shift (2322)

#define IDD_TAB_IMAGE_SHIFT 2322
// The ids from IDC_TAB_GROUP to IDC_TAB_RANGE (2323 to 2327) must stay consecutive for the loop in
// TabEnableStates.
#define IDC_TAB_GROUP 2323
#define IDC_TAB_LABEL 2324
#define IDC_TAB_VALUE 2325
#define IDC_TAB_SPIN 2326
#define IDC_TAB_RANGE 2327
#define HINT_ID_FINISHING 2308

const DWORD kTabHelp[] = {
    IDC_TAB_GROUP, 22410, IDC_TAB_LABEL, 22410, IDC_TAB_VALUE, 22410, IDC_TAB_SPIN, 22410, IDC_TAB_RANGE, 22410,
    IDC_UNIT_GROUP, 22420, IDC_UNIT_MM, 22420, IDC_UNIT_INCH, 22420, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};

const INT32 kTabReadOnly[] = {
    IDC_TAB_GROUP, IDC_TAB_VALUE, IDC_TAB_SPIN, IDC_UNIT_GROUP, IDC_UNIT_MM, IDC_UNIT_INCH, IDC_SETTING_DEFAULT, 0,
};

// The second member is 2308, the number Perfect Binding uses there too, and not this dialog's own
// id. Stop-icon tooltips, but no combo tips, as the dialog has no combos.
SettingDialogKind s_TabKind = {IDD_TAB_IMAGE_SHIFT, HINT_ID_FINISHING, DispStr_Dlg_TABImageShift, kTabHelp,
                               22400, kTabReadOnly, NULL, TRUE, FALSE, NULL};

const LengthField kTabShift = {{IDC_TAB_VALUE, IDC_TAB_SPIN, IDC_TAB_RANGE},
                               offsetof(OEMDEV, byTabImageShiftUnit),
                               offsetof(OEMDEV, nTabImageShift),
                               offsetof(OEMDEV, nTabImageShift_Inch),
                               MSG_TAB_SHIFT_RANGE_MM,
                               MSG_TAB_SHIFT_RANGE_INCH,
                               GetTabImageShiftField};

// Nothing here depends on another setting, so all controls are enabled and then the read-only
// state is applied on top; the reverse order would make a read-only dialog editable.
void TabEnableStates(HWND dialog)
{
    for (int id = IDC_TAB_GROUP; id <= IDC_TAB_RANGE; id++)
        EnableIfVisible(GetDlgItem(dialog, id), TRUE);
    EnableIds(dialog, kUnitControls, ARRAYSIZE(kUnitControls), TRUE);
    SettingDialogApplyReadOnly(&s_TabKind, dialog);
}

// Same order as PbInit where it matters: check, range, text, snapshot. The radios may come after
// the range, since both read the unit from the record.
void TabInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_TabKind, dialog, lParam);
    SettingDialogCheck(&s_TabKind, dialog, 0);
    if (SendDlgItemMessageW(dialog, IDC_TAB_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(dialog, IDC_TAB_SPIN, UDM_SETBASE, 10, 0);
    LengthRange(dialog, kTabShift);
    SetUnitRadios(dialog, kTabShift);
    LengthText(dialog, kTabShift);
    TabEnableStates(dialog);
    SettingDialogSnapshot(dialog);
    SettingDialogApplyReadOnly(&s_TabKind, dialog);
}

// Closes only when the text is a valid shift in the stored unit, which LengthCheck then stores in
// both units; otherwise the message is shown and the dialog stays open.
void TabOk(HWND dialog)
{
    if (!LengthCheck(dialog, kTabShift, FALSE)) {
        LengthRangeMessage(dialog, kTabShift);
        return;
    }
    EndDialog(dialog, IDOK);
}

// Without defaults the record is left alone and the text is simply rewritten from it, which also
// drops an invalid entry from the edit.
void TabDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (defaults)
        LengthDefault(dialog, kTabShift, defaults);
    LengthText(dialog, kTabShift);
    SettingDialogEndDefault(&s_TabKind, dialog);
    TabEnableStates(dialog);
}

INT_PTR TabCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {TabOk, nullptr, TabDefault};
    if (SettingDialogFrameButton(&s_TabKind, dialog, wParam, &kButtons))
        return 1;
    switch (wParam) {
    case IDC_UNIT_MM:
    case IDC_UNIT_INCH:
        LengthUnitChange(&s_TabKind, dialog, kTabShift, (WORD)wParam);
        TabEnableStates(dialog);
        return 1;
    case MAKEWPARAM(IDC_TAB_VALUE, EN_UPDATE):
        LengthEditUpdate(dialog, kTabShift);
        return 1;
    }
    return 0;
}

// Tests the code and the sender before the cast, because only a UDN_DELTAPOS header is the start
// of an NMUPDOWN structure. Other notifications return 0.
INT_PTR LengthNotify(HWND dialog, const LengthField &f, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS || header->idFrom != (UINT_PTR)f.controls.spinId)
        return 0;
    return LengthDeltaPos(dialog, f, (const NMUPDOWN *)header);
}

BOOL IsPbCombo(UINT id) { return id == IDC_PB_MODE || id == IDC_PB_TRAY; }

// ---- Numbering (193)

#define IDD_NUMBERING 193
#define IDC_NM_TYPE_LABEL 1705
#define IDC_NM_TYPE IDC_NUMBERING_TYPE
#define IDC_NM_MODE_LABEL 1710
#define IDC_NM_MODE 1708
#define IDC_NM_COLOR_LABEL 1717
#define IDC_NM_COLOR 1039
#define IDC_NM_DENSITY_LABEL 2341
#define IDC_NM_DENSITY 2342
#define IDC_NM_START_LABEL 1712
#define IDC_NM_START 1714
#define IDC_NM_START_SPIN 1715
#define IDC_NM_START_RANGE 1716
#define IDC_NM_NUMBERING 1579
#define IDC_HINT_TEXT 1016
#define NM_START_TEXT_UNITS 64
// The result of SettingDialogCheck that NmStartKillFocus takes as a refusal.
#define CHECK_REFUSED 100

const DWORD kNmHelp[] = {
    IDC_NM_TYPE_LABEL, 5440, IDC_NM_TYPE, 5440, IDC_NM_MODE_LABEL, 5420, IDC_NM_MODE, 5420, IDC_NM_COLOR_LABEL, 5450,
    IDC_NM_COLOR, 5450, IDC_NM_START_LABEL, 5430, IDC_NM_START, 5430, IDC_NM_START_SPIN, 5430,
    IDC_NM_START_RANGE, 5430, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE,
    IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0,
};

const INT32 kNmReadOnly[] = {
    IDC_NM_TYPE_LABEL, IDC_NM_TYPE, IDC_NM_MODE_LABEL, IDC_NM_MODE, IDC_NM_COLOR_LABEL, IDC_NM_COLOR,
    IDC_NM_DENSITY_LABEL, IDC_NM_DENSITY, IDC_NM_START_LABEL, IDC_NM_START, IDC_NM_START_SPIN, IDC_NM_START_RANGE,
    IDC_NM_NUMBERING, IDC_SETTING_DEFAULT, 0,
};

// No icons (its checks have no tooltip window); combo tips.
SettingDialogKind s_NmKind = {IDD_NUMBERING, IDD_NUMBERING, DispStr_Dlg_NumberingEdit, kNmHelp, 5441, kNmReadOnly,
                              NULL, FALSE, TRUE, NULL};

// The pages and colour combos and their bytes (the type goes through the header/footer routines).
const ByteControl kNmCombos[] = {{IDC_NM_MODE, offsetof(OEMDEV, nNumberingMode)},
                                 {IDC_NM_COLOR, offsetof(OEMDEV, nNumberingColor)}};

// Includes the density combo although NmEnableRules hides it: an owner-drawn combo asks for its
// row height when it is created, before the dialog can hide it.
BOOL IsNmCombo(UINT id)
{
    return id == IDC_NM_TYPE || id == IDC_NM_MODE || id == IDC_NM_COLOR || id == IDC_NM_DENSITY;
}

// Enables the controls, then hides what the model does not offer; without model data both the type
// and the colour rows are hidden. NmInit must call it before CloseHiddenRows, which closes the
// rows hidden here.
void NmEnableRules(HWND dialog)
{
    static const int kEnabled[] = {IDC_NM_TYPE_LABEL, IDC_NM_TYPE, IDC_NM_MODE_LABEL, IDC_NM_MODE,
                                   IDC_NM_COLOR_LABEL, IDC_NM_COLOR, IDC_NM_START_LABEL, IDC_NM_START,
                                   IDC_NM_START_SPIN, IDC_NM_START_RANGE};
    EnableIds(dialog, kEnabled, ARRAYSIZE(kEnabled), TRUE);
    const ModelInfo *model = g_pModelInfo;
    if (!model || !model->NumberDlg_Type) {
        ShowDlgItem(dialog, IDC_NM_TYPE_LABEL, FALSE);
        ShowDlgItem(dialog, IDC_NM_TYPE, FALSE);
    }
    BOOL color = model && model->NumberDlg_Color;
    ShowDlgItem(dialog, IDC_NM_COLOR_LABEL, color);
    ShowDlgItem(dialog, IDC_NM_COLOR, color);
    ShowDlgItem(dialog, IDC_NM_DENSITY_LABEL, FALSE);
    ShowDlgItem(dialog, IDC_NM_DENSITY, FALSE);
    SettingDialogApplyReadOnly(&s_NmKind, dialog);
}

// Shows the record's values. The range of the up-down control must be set first, or the start
// number would be forced into its previous range. The edit change this causes stores nothing,
// since NmStartChange only filters.
void NmShowChoices(HWND dialog)
{
    SelectNumberingTypeCombo(dialog, GetPageContext(dialog));
    for (const ByteControl &c : kNmCombos)
        if (const BYTE *field = OemField(dialog, c.offset))
            SelectComboRowById(dialog, c.id, *field);
    // The up-down control writes the number into its edit.
    SendDlgItemMessageW(dialog, IDC_NM_START_SPIN, UDM_SETPOS32, 0, (LPARAM)ReadShort(dialog, offsetof(OEMDEV, nNumberingStartNum)));
}

void NmInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_NmKind, dialog, lParam);
    // Taken before the constraint check below, unlike in PbInit and TabInit, so the snapshot holds
    // the record as it was before that check.
    SettingDialogSnapshot(dialog);
    INT32 lo, hi;
    GetNumberingStartLimits(&lo, &hi);
    // Limits only how many characters can be typed, not the value: with an upper limit of 500,
    // say, 999 has no more digits, so NmOk still checks the range.
    SendDlgItemMessageW(dialog, IDC_NM_START, EM_LIMITTEXT, (WPARAM)GetMaxDigitCount(lo, hi), 0);
    if (SendDlgItemMessageW(dialog, IDC_NM_START_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(dialog, IDC_NM_START_SPIN, UDM_SETBASE, 10, 0);
    // UDM_SETRANGE32 takes the lower limit first, the reverse of the packed order in LengthRange.
    SendDlgItemMessageW(dialog, IDC_NM_START_SPIN, UDM_SETRANGE32, (WPARAM)lo, (LPARAM)hi);
    // The label's display string is the format of the two limits.
    WCHAR format[NUMBERING_RANGE_LABEL_UNITS] = {}, label[NUMBERING_RANGE_LABEL_UNITS];
    // The label is its own format, so this can run only once per opening: a second pass would read
    // the finished label instead of the format.
    GetDlgItemTextW(dialog, IDC_NM_START_RANGE, format, ARRAYSIZE(format));
    FormatNumberingRangeLabel(format, lo, hi, label, ARRAYSIZE(label));
    SetDlgItemTextW(dialog, IDC_NM_START_RANGE, label);
    FillComboFromTable(dialog, IDC_NM_TYPE, "NME_Type");
    FillComboFromTable(dialog, IDC_NM_MODE, "NME_PagetoPrint");
    FillComboFromTable(dialog, IDC_NM_COLOR, "NME_Color");
    SettingDialogCheck(&s_NmKind, dialog, 0);
    SettingDialogHint(&s_NmKind, dialog);
    NmShowChoices(dialog);
    NmEnableRules(dialog);
    // The rows the model or the dialog never shows (the density, a type or colour the model lacks)
    // close: the rows below, the buttons and the window's bottom move up.
    CloseHiddenRows(dialog, 0);
}

// The first number is only read at OK: typing cuts what is not a digit.
void NmStartChange(HWND dialog)
{
    WCHAR text[NM_START_TEXT_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_NM_START, text, ARRAYSIZE(text));
    FilterNumericEdit(dialog, IDC_NM_START, text, FALSE, FALSE);
    NmEnableRules(dialog);
}

// Runs the constraint check when the focus leaves the start number. A refusal brings the focus
// back by a posted message, because the focus change is still in progress during EN_KILLFOCUS;
// TRUE says that wParam is a window handle.
INT_PTR NmStartKillFocus(HWND dialog)
{
    if (SettingDialogCheck(&s_NmKind, dialog, IDC_NM_START) == CHECK_REFUSED) {
        PostMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDC_NM_START), TRUE);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return 1;
    }
    SettingDialogHint(&s_NmKind, dialog);
    return 1;
}

// Each choice and the first number in turn; the first that fails takes the focus and the dialog
// stays open.
void NmOk(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    if (!StoreNumberingTypeCombo(dialog, context)) {
        SetDlgFocus(dialog, IDC_NM_TYPE);
        return;
    }
    // Colour first, then pages. Each value is stored as soon as it is read, so if a later one
    // fails the earlier ones are already in the record while the dialog stays open.
    for (const ByteControl &c : {kNmCombos[1], kNmCombos[0]}) {
        const BYTE *row = SelectedComboRow(dialog, c.id);
        BYTE *field = OemField(dialog, c.offset);
        if (!row || !field) {
            SetDlgFocus(dialog, c.id);
            return;
        }
        *field = (BYTE)OptionEntryId(row);
    }
    WCHAR text[NM_START_TEXT_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_NM_START, text, ARRAYSIZE(text));
    INT32 lo, hi;
    GetNumberingStartLimits(&lo, &hi);
    SHORT number;
    // number has no value until the parse succeeds, so it may be used only after this test.
    if (!ParseNumberingStart(text, lo, hi, &number)) {
        SetDlgFocus(dialog, IDC_NM_START);
        return;
    }
    WriteShort(dialog, offsetof(OEMDEV, nNumberingStartNum), number);
    EndDialog(dialog, IDOK);
}

// Default runs the constraint check only when it changed a value.
void NmDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    BOOL changed = FALSE;
    if (oem && defaults) {
        // Must be compared before the copies below, which would make both sides equal. The density
        // counts too, although its combo is hidden.
        changed = oem->nNumberingType != defaults->nNumberingType ||
                  oem->nNumberingDensity != defaults->nNumberingDensity ||
                  oem->nNumberingColor != defaults->nNumberingColor ||
                  oem->nNumberingMode != defaults->nNumberingMode ||
                  oem->nNumberingStartNum != defaults->nNumberingStartNum;
        oem->nNumberingType = defaults->nNumberingType;
        oem->nNumberingDensity = defaults->nNumberingDensity;
        oem->nNumberingColor = defaults->nNumberingColor;
        oem->nNumberingMode = defaults->nNumberingMode;
        oem->nNumberingStartNum = defaults->nNumberingStartNum;
    }
    NmShowChoices(dialog);
    if (changed)
        SettingDialogEndDefault(&s_NmKind, dialog);
    NmEnableRules(dialog);
}

INT_PTR NmCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {NmOk, nullptr, NmDefault};
    if (SettingDialogFrameButton(&s_NmKind, dialog, wParam, &kButtons))
        return 1;
    if (wParam == MAKEWPARAM(IDC_NM_TYPE, CBN_SELENDOK)) {
        // The result is ignored here; NmOk stores the type again and acts on a failure then.
        StoreNumberingTypeCombo(dialog, GetPageContext(dialog));
        NmEnableRules(dialog);
        return 1;
    }
    // The row id goes straight into the record as one byte. Nothing can refuse it at this point,
    // so there is no old choice to put back.
    for (const ByteControl &c : kNmCombos)
        if (wParam == MAKEWPARAM(c.id, CBN_SELENDOK)) {
            const BYTE *row = SelectedComboRow(dialog, c.id);
            BYTE *field = OemField(dialog, c.offset);
            if (row && field)
                *field = (BYTE)OptionEntryId(row);
            NmEnableRules(dialog);
            return 1;
        }
    switch (wParam) {
    case MAKEWPARAM(IDC_NM_START, EN_CHANGE):
        NmStartChange(dialog);
        return 1;
    case MAKEWPARAM(IDC_NM_START, EN_KILLFOCUS):
        return NmStartKillFocus(dialog);
    }
    return 0;
}

// WM_MEASUREITEM and WM_DRAWITEM of a dialog's option-row combos; FALSE for other controls.
BOOL OptionComboItem(UINT message, LPARAM lParam, HWND dialog, BOOL (*isCombo)(UINT id))
{
    // Any message other than WM_MEASUREITEM is treated as WM_DRAWITEM, so callers may pass only
    // these two. The isCombo test keeps one dialog's routine from answering for controls it does
    // not own.
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (!measure || measure->CtlType != ODT_COMBOBOX || !isCombo(measure->CtlID))
            return FALSE;
        measure->itemHeight = COMBO_ITEM_HEIGHT;
        return TRUE;
    }
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
    if (!item || item->CtlType != ODT_COMBOBOX || !isCombo(item->CtlID))
        return FALSE;
    DrawOptionRowItem(dialog, item);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK Dlg_PerfectBindingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // result is filled in for the case that the message was dealt with here; otherwise it must not
    // be read.
    if (SettingDialogPreDispatch(&s_PbKind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        PbInit(dialog, lParam);
        return 1;
    case WM_COMMAND:
        return PbCommand(dialog, wParam);
    case WM_NOTIFY:
        // Returned directly: notifications of this dialog do not reach SettingDialogCommonMessage,
        // unlike measure and draw requests for controls other than its combos.
        return LengthNotify(dialog, kSpine, (const NMHDR *)lParam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (OptionComboItem(message, lParam, dialog, IsPbCombo))
            return 1;
        return SettingDialogCommonMessage(&s_PbKind, dialog, message, wParam, lParam);
    default:
        return SettingDialogCommonMessage(&s_PbKind, dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK Dlg_TABImageShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_TabKind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        TabInit(dialog, lParam);
        return 1;
    case WM_COMMAND:
        return TabCommand(dialog, wParam);
    case WM_NOTIFY:
        return LengthNotify(dialog, kTabShift, (const NMHDR *)lParam);
    // With no combos of its own, this dialog leaves measure and draw requests to the common
    // routine.
    default:
        return SettingDialogCommonMessage(&s_TabKind, dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK Dlg_NumberingEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_NmKind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        NmInit(dialog, lParam);
        return 1;
    case WM_COMMAND:
        return NmCommand(dialog, wParam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        if (OptionComboItem(message, lParam, dialog, IsNmCombo))
            return 1;
        return SettingDialogCommonMessage(&s_NmKind, dialog, message, wParam, lParam);
    // WM_NOTIFY has no case here: the start number is a whole number that the up-down control
    // steps itself, with none of the unit handling of LengthNotify.
    default:
        return SettingDialogCommonMessage(&s_NmKind, dialog, message, wParam, lParam);
    }
}
