// The edit-field rules applied to the controls of the pages and dialogs: limits, the range label
// beside a numeric field, filtering while typing and the checks when a dialog is confirmed.
#pragma once

#include <windows.h>

// EM_LIMITTEXT with the rule's maximum length, or the caller's limit without a rule; a free-text
// rule (class 103) sets none.
void LimitEditText(HWND dialog, void *context, int editId, int limit);
// "unit[minimum...maximum]" into the label, the spin control's range and the edit's limit from
// the rule's values in the display unit; 0 without a rule.
int SetEditRangeText(HWND dialog, void *context, int editId, int spinId, int labelId, INT32 ruleUnit,
                     INT32 displayUnit);
// EN_CHANGE: filters and cuts the text when the rule checks while typing; 1 when acceptable.
int ValidateEditOnChange(HWND dialog, void *context, int editId, int maxLength);
int ValidateEditOnChangeEx(HWND dialog, void *context, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit);
// When a dialog is confirmed: 0 when the field is refused (a message was shown and the focus
// moved to the field), 1 when it is acceptable (perhaps corrected to its range quietly).
int ValidateEditField(HWND dialog, void *context, int editId, int decimal, INT32 ruleUnit, INT32 displayUnit,
                      int maxLength);
