// The edit-field rules on the controls: limits and range labels at initialisation, filters and
// cuts while typing, and the checks with their messages when a dialog is confirmed.
#include "edit_rules_ui.h"

#include <commctrl.h>
#include "edit_rules.h"
#include "message_box.h"

namespace {

// A snapshot of one edit control. The filters and cuts change `text` in place, and nothing reaches
// the control until WriteEdit puts it back.
struct EditState {
    HWND edit;
    WCHAR text[EDIT_TEXT_UNITS + 1];
    DWORD start, end;    // the selection
};

// The fields are emptied first, so a dialog without the control reads as an empty text with the
// selection at 0.
void ReadEdit(HWND dialog, int editId, EditState *s)
{
    s->edit = GetDlgItem(dialog, editId);
    s->text[0] = 0;
    s->start = s->end = 0;
    // At most EDIT_TEXT_UNITS characters are copied; of a longer text only that first part is
    // checked.
    GetWindowTextW(s->edit, s->text, ARRAYSIZE(s->text));
    SendMessageW(s->edit, EM_GETSEL, (WPARAM)&s->start, (LPARAM)&s->end);
}

// Puts the text back with the selection moved back by `shift` characters (not below 0).
void WriteEdit(EditState *s, DWORD shift)
{
    // Setting the text resets the selection, so it has to be restored afterwards. A single-line
    // edit also sends EN_CHANGE from here, and the dialog's handler may run again before this call
    // returns.
    SetWindowTextW(s->edit, s->text);
    // The positions are unsigned, so a plain subtraction would wrap. With 2 characters removed, a
    // caret at 5 goes to 3 and one at 1 goes to 0.
    SendMessageW(s->edit, EM_SETSEL, s->start > shift ? s->start - shift : 0, s->end > shift ? s->end - shift : 0);
}

// The result is always 0, so that a check can return it directly as its own failure.
int ShowEditRangeMessage(HWND dialog, int editId, INT32 ruleUnit, INT32 displayUnit, const EditRule *rule)
{
    WCHAR low[EDIT_BOUND_TEXT_UNITS], high[EDIT_BOUND_TEXT_UNITS];
    FormatEditBoundText(rule->nMinValue, ruleUnit, displayUnit, EDIT_BOUND_MIN, low, ARRAYSIZE(low));
    FormatEditBoundText(rule->nMaxValue, ruleUnit, displayUnit, EDIT_BOUND_MAX, high, ARRAYSIZE(high));
    // The format comes from the description: it is used only when its conversions take two texts.
    ShowMessageStrBoxStr(dialog, rule->nRangeCaption, rule->nRangeText, EditRangeFormatSlot(rule, displayUnit),
                         MB_ICONWARNING, low, high);
    // WM_NEXTDLGCTL rather than SetFocus: the dialog manager then keeps the default button right
    // and selects the edit's text for retyping.
    SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, editId), TRUE);
    return 0;
}

int ShowEditLengthMessage(HWND dialog, int editId, INT32 minLength, INT32 maxLength, const EditRule *rule)
{
    ShowMessageStrBoxNum(dialog, rule->nLengthCaption, rule->nLengthText, rule->nLengthCaption ? rule->nLengthFormat : 0,
                         MB_ICONWARNING, minLength, maxLength);
    SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, editId), TRUE);
    return 0;
}

// While typing (check mode 111) and, for check mode 112, when confirming.
int CheckEditText(HWND dialog, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit, int maxLength,
                  const EditRule *rule)
{
    if (!rule || rule->nCheckMode == EDIT_CHECK_NEVER)
        return 1;
    INT32 minLength, maxAllowed;
    INT32 cls = EditLengthLimits(rule, maxLength, &minLength, &maxAllowed);
    bool numeric = rule->nCheckMode == EDIT_CHECK_NUMERIC;
    EditState s;
    ReadEdit(dialog, editId, &s);
    if (s.text[0]) {
        // The count removed serves as the caret shift while typing. For a numeric check any
        // removal is a failure, and the control keeps what the user entered because WriteEdit is
        // not reached.
        DWORD removed = FilterEditChars(rule, s.text);
        if (removed && rule->nCheckMode == EDIT_CHECK_TYPING)
            WriteEdit(&s, removed);
        else if (removed && numeric)
            return ShowEditRangeMessage(dialog, editId, ruleUnit, displayUnit, rule);
        else if (!removed && numeric && (decimal || IsAllDigits(s.text)) &&
                 !IsInEditRange(s.text, ruleUnit, displayUnit, rule->nMinValue, rule->nMaxValue))
            return ShowEditRangeMessage(dialog, editId, ruleUnit, displayUnit, rule);
    } else if (numeric && minLength > 0) {
        // An empty field fails only when the rule demands a minimum length; otherwise it may stay
        // empty.
        return ShowEditRangeMessage(dialog, editId, ruleUnit, displayUnit, rule);
    }
    // A negative maximum cast directly would become a huge limit: -1 would turn into 4294967295.
    DWORD limit = maxAllowed > 0 ? (DWORD)maxAllowed : 0;
    // The cut works on the filtered text, so characters already removed do not count against the
    // limit.
    if ((cls == EDIT_CLASS_CHARS && CutEditChars(s.text, limit)) || (cls == EDIT_CLASS_ANSI && CutEditAnsiBytes(s.text, limit))) {
        // The selection is read again because WriteEdit may have moved it since ReadEdit.
        SendMessageW(s.edit, EM_GETSEL, (WPARAM)&s.start, (LPARAM)&s.end);
        WriteEdit(&s, 0);
    }
    return 1;
}

// When confirming, for check modes other than 112: a value outside the range is replaced by the
// bound it passed, without a message.
int ClampEditValue(HWND dialog, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit, const EditRule *rule)
{
    if (!rule || rule->nCheckMode == EDIT_CHECK_NEVER)
        return 1;
    EditState s;
    ReadEdit(dialog, editId, &s);
    // The filter edits its argument, so it runs on a copy. Text with a character it would remove
    // is left as it stands, not clamped.
    WCHAR copy[EDIT_TEXT_UNITS + 1];
    lstrcpynW(copy, s.text, ARRAYSIZE(copy));
    if (!s.text[0] || FilterEditChars(rule, copy) || (!decimal && !IsAllDigits(s.text)))
        return 1;
    // The value is in the display unit, so each bound is converted to that unit before the
    // comparison. With converted bounds of 10 and 200, 250 takes the maximum, 5 the minimum, and
    // 10 and 200 themselves stay.
    INT32 value = ParseEditValue(s.text, displayUnit);
    // EDIT_NO_BOUND here also means that nothing needs correcting.
    INT32 bound = EDIT_NO_BOUND;
    EditBound which = EDIT_BOUND_MIN;
    if (rule->nMinValue != EDIT_NO_BOUND && value < ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MIN, rule->nMinValue)) {
        bound = rule->nMinValue;
    } else if (rule->nMaxValue != EDIT_NO_BOUND &&
               value > ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MAX, rule->nMaxValue)) {
        // The bound is kept in the rule's unit, since FormatEditValue does the conversion itself.
        bound = rule->nMaxValue;
        which = EDIT_BOUND_MAX;
    }
    // If the bound cannot be formatted, the field keeps its text.
    if (bound != EDIT_NO_BOUND && FormatEditValue(bound, ruleUnit, displayUnit, which, s.text, ARRAYSIZE(s.text)))
        WriteEdit(&s, 0);
    return 1;
}

// When confirming, for length check mode 113: texts of fields without a complete value range.
int CheckEditLength(HWND dialog, int editId, int decimal, int maxLength, const EditRule *rule)
{
    // The rule must not be null here; ValidateEditField has tested it. Fields with both value
    // bounds are left to the range checks.
    INT32 cls = rule->nInputClass;
    if ((cls != EDIT_CLASS_CHARS && cls != EDIT_CLASS_ANSI) || decimal ||
        (rule->nMinValue != EDIT_NO_BOUND && rule->nMaxValue != EDIT_NO_BOUND))
        return 1;
    INT32 minLength, maxAllowed;
    EditLengthLimits(rule, maxLength, &minLength, &maxAllowed);
    // A rule without a longest length of its own demands no minimum either, so an empty text
    // passes.
    if (rule->nMaxLength <= 0)
        minLength = 0;
    EditState s;
    ReadEdit(dialog, editId, &s);
    // Both limits are inclusive: with 4 and 8, lengths 4 and 8 pass, 3 and 9 bring the message.
    INT64 length = EditTextLength(cls, s.text);
    if (length < minLength || length > maxAllowed)
        return ShowEditLengthMessage(dialog, editId, minLength, maxAllowed, rule);
    return 1;
}

}  // namespace

// EM_LIMITTEXT restricts only what the user enters, not text the program sets. For a rule of
// another class nothing is sent.
void LimitEditText(HWND dialog, void *context, int editId, int limit)
{
    (void)context;
    const EditRule *rule = FindEditRule(editId);
    if (!rule)
        SendDlgItemMessageW(dialog, editId, EM_LIMITTEXT, (WPARAM)limit, 0);
    else if (rule->nInputClass == EDIT_CLASS_CHARS || rule->nInputClass == EDIT_CLASS_ANSI)
        // The rule's longest length; a rule without one leaves the dialog's, which its checks hold to then.
        SendDlgItemMessageW(dialog, editId, EM_LIMITTEXT, (WPARAM)(rule->nMaxLength > 0 ? rule->nMaxLength : limit), 0);
}

int SetEditRangeText(HWND dialog, void *context, int editId, int spinId, int labelId, INT32 ruleUnit,
                     INT32 displayUnit)
{
    (void)context;
    EditRangeLabel label;
    // Without a label the edit's limit, the spin range and the label text all stay unchanged.
    if (!BuildEditRangeLabel(FindEditRule(editId), ruleUnit, displayUnit, &label))
        return 0;
    SendDlgItemMessageW(dialog, editId, EM_LIMITTEXT, (WPARAM)label.limit, 0);
    // The 32-bit message carries the whole minimum and maximum; UDM_SETRANGE would cut them to 16
    // bits.
    SendDlgItemMessageW(dialog, spinId, UDM_SETRANGE32, (WPARAM)label.minimum, (LPARAM)label.maximum);
    SetDlgItemTextW(dialog, labelId, label.text);
    return 1;
}

int ValidateEditOnChange(HWND dialog, void *context, int editId, int maxLength)
{
    (void)context;
    const EditRule *rule = FindEditRule(editId);
    if (!rule || rule->nCheckMode != EDIT_CHECK_TYPING)
        return 1;
    // The zeros for decimal and units have no effect, because the typing mode never reaches the
    // range test.
    return CheckEditText(dialog, editId, 0, 0, 0, maxLength, rule);
}

int ValidateEditOnChangeEx(HWND dialog, void *context, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit)
{
    (void)context;
    const EditRule *rule = FindEditRule(editId);
    if (!rule || rule->nCheckMode != EDIT_CHECK_TYPING)
        return 1;
    // The caller passes no maximum length, so 16 is used as the dialog's.
    return CheckEditText(dialog, editId, decimal, ruleUnit, displayUnit, 16, rule);
}

// The confirm-time entry point: 0 means that a message was shown and the dialog should stay open.
// The length mode is separate from the check mode, so a rule can have both checks; a failed length
// check ends the validation, which leaves one message at most.
int ValidateEditField(HWND dialog, void *context, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit,
                      int maxLength)
{
    (void)context;
    const EditRule *rule = FindEditRule(editId);
    if (!rule)
        return 1;
    if (rule->nLengthCheckMode == EDIT_CHECK_LENGTH && !CheckEditLength(dialog, editId, decimal, maxLength, rule))
        return 0;
    if (rule->nCheckMode == EDIT_CHECK_NUMERIC)
        return CheckEditText(dialog, editId, decimal, ruleUnit, displayUnit, maxLength, rule);
    // Clamping always returns 1, so outside the numeric mode a value out of range does not block
    // confirming.
    return ClampEditValue(dialog, editId, decimal, ruleUnit, displayUnit, rule);
}
