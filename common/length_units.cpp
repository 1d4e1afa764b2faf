// Lengths and their inch twins (see length_units.h).
#include "length_units.h"

namespace {

// Converts lengths between the record's millimetre units and the shown units with integer
// arithmetic, widened to 64 bits for the inch products. MmToShown brings a stored value to tenths
// and hands the inch cases to TenthMmToInch; InchTwinOf and ShownLimits only choose its unit and
// rounding. ShownToStored goes the other way, and the image-shift functions use a signed rounding
// of their own.
LONGLONG InchScale(ShownUnit shown) { return shown == SHOWN_INCH_1000 ? 1000 : 100; }

// 0.1 mm in inch units: to the nearest for a stored value, up for a minimum, down for a maximum.
INT32 TenthMmToInch(LONGLONG v, ShownUnit inchUnit, LengthRounding rounding)
{
    LONGLONG scaled = v * InchScale(inchUnit);
    // With 100 tenths in 1/100 inch the quotient is 10000 / 254 = 39.37: a minimum gives 40, a
    // maximum 39 and a stored value 39. The added 253 and 127 suit lengths of zero or more.
    if (rounding == ROUND_MINIMUM)
        return (INT32)((scaled + 253) / 254);
    if (rounding == ROUND_MAXIMUM)
        return (INT32)(scaled / 254);
    return (INT32)((scaled + 127) / 254);
}

// n / d to the nearest, halves away from zero.
INT32 RoundDiv(LONGLONG n, LONGLONG d)
{
    // Negative values are rounded on their magnitude, so 5 / 2 gives 3 and -5 / 2 gives -3.
    return (INT32)(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

INT32 Abs(INT32 v) { return v < 0 ? -v : v; }

}  // namespace

INT32 MmToShown(INT32 v, StoredLength stored, ShownUnit shown, LengthRounding rounding)
{
    // Whole millimetres enter the inch formulas as tenths (v * 1000 / 254 = v * 10 * 100 / 254).
    LONGLONG tenth = stored == STORED_WHOLE_MM ? (LONGLONG)v * 10 : v;
    switch (shown) {
    case SHOWN_WHOLE_MM:
        return stored == STORED_WHOLE_MM ? v : (INT32)((tenth + 5) / 10);
    case SHOWN_TENTH_MM:
        return (INT32)tenth;
    default:
        return TenthMmToInch(tenth, shown, rounding);
    }
}

INT32 InchToTenthMm(INT32 e, ShownUnit inchUnit)
{
    LONGLONG scale = InchScale(inchUnit);
    return (INT32)(((LONGLONG)e * 254 + scale / 2) / scale);
}

// Rounds twice, first to tenths: 827 in 1/100 inch becomes 2101 and then 210 mm.
INT32 InchToWholeMm(INT32 e, ShownUnit inchUnit) { return (InchToTenthMm(e, inchUnit) + 5) / 10; }

INT32 ShownToStored(INT32 v, StoredLength stored, ShownUnit shown)
{
    switch (shown) {
    case SHOWN_WHOLE_MM:
        return stored == STORED_WHOLE_MM ? v : v * 10;
    case SHOWN_TENTH_MM:
        return stored == STORED_WHOLE_MM ? (v + 5) / 10 : v;
    default:
        return stored == STORED_WHOLE_MM ? InchToWholeMm(v, shown) : InchToTenthMm(v, shown);
    }
}

INT32 InchTwinOf(INT32 mm, const NumericField *field)
{
    return MmToShown(mm, field->stored, field->inchUnit, ROUND_STORE);
}

void ShownLimits(const NumericField *field, ShownUnit shown, INT32 *lo, INT32 *hi)
{
    *lo = MmToShown(field->nMin, field->stored, shown, ROUND_MINIMUM);
    *hi = MmToShown(field->nMax, field->stored, shown, ROUND_MAXIMUM);
}

INT32 ImgShiftInchOf(INT32 tenthMm) { return RoundDiv((LONGLONG)tenthMm * 1000, 254); }
INT32 ImgShiftTenthMmOf(INT32 inch1000) { return RoundDiv((LONGLONG)inch1000 * 254, 1000); }

void ShiftInchLimits(INT32 lo, INT32 hi, INT32 *inchLo, INT32 *inchHi)
{
    // For -500 and 500 the quotient 1968.5 is cut to 1968, giving -1968 and 1968.
    if (Abs(lo) == Abs(hi)) {
        INT32 d = (INT32)((LONGLONG)Abs(hi) * 1000 / 254);
        *inchLo = -d;
        *inchHi = d;
        return;
    }
    *inchLo = (INT32)(((LONGLONG)lo * 1000 + 253) / 254);
    *inchHi = (INT32)((LONGLONG)hi * 1000 / 254);
}
