// Numeric length fields of the setting dialogs, without windows: a length kept in the settings
// record in 0.1 mm or whole millimetres with a twin in 1/100 or 1/1000 inch, shown and typed in
// one of four units (the units and conversions: length_units.h). The range labels, texts, the
// field check (with or without clamping to the limits), the up-down step and the limit texts of
// the range message live here; the dialogs' window code only reads and writes the controls.
#pragma once

#include <windows.h>
#include "length_units.h"

#define NUMERIC_TEXT_UNITS 32    // a value or limit text
#define RANGE_LABEL_UNITS 64     // "inch [12.345...67.890]"
#define NUMERIC_EDIT_UNITS 260   // the most of an edit's text a dialog reads

// The value a field shows: the twin in inch units, else the millimetre value converted.
INT32 ShownValueOf(const NumericField *field, ShownUnit shown, const NumericValue *value);

// "%d", one, two or three decimals by the unit.
void FormatShownValue(INT32 v, ShownUnit shown, LPWSTR buffer, DWORD cch);
// The typed text in the shown unit: an integer for whole millimetres, ParseDecimal2 / 10 for
// 0.1 mm, ParseDecimal2 or ParseDecimal3 for inches.
INT32 ParseShownValue(LPCWSTR text, ShownUnit shown);
// "mm [lo...hi]" or "inch [lo...hi]" with the unit's decimals.
void FormatRangeLabel(INT32 lo, INT32 hi, ShownUnit shown, LPWSTR buffer, DWORD cch);
// The edit's text limit: the longer of the two limits as texts.
int NumericTextLimit(INT32 lo, INT32 hi, ShownUnit shown);

// The field check of a typed text: FALSE for an empty text and, without clamping, for a value
// outside the field's limits in the shown unit; with clamping such a value is moved to the nearer
// limit. A whole-millimetre value typed as the shown limit stores the exact limit (a minimum of
// 100.4 mm is shown as 100, and 100 stores 100.4). On TRUE `value` holds both twins.
BOOL CheckNumericText(LPCWSTR text, const NumericField *field, ShownUnit shown, BOOL clamp, NumericValue *value);

// The up-down step: the position moved by delta, held inside [lo, hi].
INT32 StepNumericValue(INT32 position, INT32 delta, INT32 lo, INT32 hi);

// A limit as the range message names it: whole millimetres as "m" or, when the shown value was
// rounded past the exact limit, "m(x.y)"; 0.1 mm "x.y"; inches with their decimals.
void FormatRangeLimitText(const NumericField *field, ShownUnit shown, BOOL maximum, LPWSTR buffer, DWORD cch);

// The range message: MessageStr text 2, two line feeds, then the field's range slot used as the
// format of the two limit texts (as it stands when its conversions do not take two strings);
// cut to the buffer.
void BuildRangeMessage(int rangeSlot, LPCWSTR lo, LPCWSTR hi, LPWSTR buffer, DWORD cch);
// The same with at most four numbers for the slot's conversions.
void BuildRangeMessageNumbers(int rangeSlot, const INT32 *numbers, int count, LPWSTR buffer, DWORD cch);
#define RANGE_MESSAGE_CAPTION_SLOT 1
#define RANGE_MESSAGE_TEXT_SLOT 2
