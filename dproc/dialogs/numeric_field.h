// Numeric length fields of the setting dialogs, without windows: a length kept in the settings
// record in 0.1 mm or whole millimetres with a twin in 1/100 or 1/1000 inch, shown and typed in
// one of four units. The conversions, range labels, texts, the field check (with or without
// clamping to the limits), the up-down step and the limit texts of the range message live here;
// the dialogs' window code only reads and writes the controls.
//
// All arithmetic is integer with division truncating toward zero; inch values are rounded so
// that a shown minimum never lies below the real one and a shown maximum never above it.
#pragma once

#include <windows.h>

// The unit a field is shown and typed in (the unit kinds of the edit-field rules as well).
enum ShownUnit : BYTE {
    SHOWN_WHOLE_MM = 1,     // integer millimetres
    SHOWN_TENTH_MM = 2,     // one decimal
    SHOWN_INCH_100 = 3,     // two decimals
    SHOWN_INCH_1000 = 4,    // three decimals
};

// How a field keeps its millimetre value in the settings record.
enum StoredLength : BYTE {
    STORED_TENTH_MM = 0,
    STORED_WHOLE_MM = 1,
};

// How a converted value is rounded: the stored value to the nearest; the shown limits inward.
enum LengthRounding : BYTE {
    ROUND_STORE = 0,
    ROUND_MINIMUM = 1,   // up
    ROUND_MAXIMUM = 2,   // down
};

#define NUMERIC_TEXT_UNITS 32    // a value or limit text
#define RANGE_LABEL_UNITS 64     // "inch [12.345...67.890]"
#define NUMERIC_EDIT_UNITS 260   // the most of an edit's text a dialog reads

// One field: its limits in its stored millimetre unit, and the unit of its inch twin.
typedef struct NumericField {
    INT32 nMin, nMax;
    StoredLength stored;
    ShownUnit inchUnit;   // SHOWN_INCH_100 or SHOWN_INCH_1000
} NumericField;

// The value a check stores: the millimetre value in the field's stored unit and its inch twin.
typedef struct NumericValue {
    INT32 mm;
    INT32 inch;
} NumericValue;

// A stored millimetre value (field's stored unit) in the shown unit.
INT32 MmToShown(INT32 v, StoredLength stored, ShownUnit shown, LengthRounding rounding);
// A shown inch value in 0.1 mm, or in whole millimetres.
INT32 InchToTenthMm(INT32 e, ShownUnit inchUnit);
INT32 InchToWholeMm(INT32 e, ShownUnit inchUnit);
// A shown value in the field's stored millimetre unit (inch values through the table above).
INT32 ShownToStored(INT32 v, StoredLength stored, ShownUnit shown);
// The inch twin of a stored millimetre value.
INT32 InchTwinOf(INT32 mm, const NumericField *field);

// The limits of a field in the shown unit (minimum rounded up, maximum down).
void ShownLimits(const NumericField *field, ShownUnit shown, INT32 *lo, INT32 *hi);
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
