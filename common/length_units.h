// Lengths of the settings record and their inch twins: a length kept in 0.1 mm or whole
// millimetres with a twin in 1/100 or 1/1000 inch, and the conversions between the units a
// dialog shows and the units the record keeps. Shared by the setting dialogs and by the checks of
// records that enter from outside, so that both derive a twin and hold a value to its limits
// with the same arithmetic.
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

// The shifts and the finishing lengths (0.1 mm with a 1/1000-inch twin): a length as 1/1000 inch
// and back, rounded to the nearest (halves away from zero, so a shift and its mirror keep one
// size), and the inch limits of a range in 0.1 mm: limits of equal magnitude stay symmetric
// ([-d, d], d the maximum rounded down), others are rounded inward.
INT32 ImgShiftInchOf(INT32 tenthMm);
INT32 ImgShiftTenthMmOf(INT32 inch1000);
void ShiftInchLimits(INT32 lo, INT32 hi, INT32 *inchLo, INT32 *inchHi);
