// Numeric length fields of the setting dialogs: the conversions between the stored and the shown
// units, the range labels, the field check with and without clamping, the up-down step and the
// limit texts of the range message.
#include <gtest/gtest.h>
#include "numeric_field.h"
#include "test_support.h"

namespace {

// A model with ordinary paper figures whose user paper starts at 100.4 mm and ends at 297.5 mm,
// and the sample's "MFP" model (90.0 to 320.0 mm).
const NumericField kOrdinary = {1004, 2975, STORED_TENTH_MM, SHOWN_INCH_100};
// The last member sets the resolution of the inch twin: 210.5 mm is stored here with 8287
// thousandths, while 210 mm in kOrdinary is stored with 827 hundredths.
const NumericField kMfp = {900, 3200, STORED_TENTH_MM, SHOWN_INCH_1000};
const NumericField kWholeMm = {0, 50, STORED_WHOLE_MM, SHOWN_INCH_100};

// Goes through the caller-sized buffer of FormatShownValue, so the tests can compare shown values
// as plain UTF-8 strings.
std::string Text(INT32 v, ShownUnit unit)
{
    WCHAR buffer[NUMERIC_TEXT_UNITS];
    FormatShownValue(v, unit, buffer, NUMERIC_TEXT_UNITS);
    return U8(buffer);
}

// A stored value is rounded to the nearest shown unit, but inch limits are rounded inwards so that
// a shown limit never lies outside the real range. 100.4 mm is 395.27 hundredths of an inch: 395
// as a value, 396 as a minimum, 395 as a maximum.
TEST(NumericField, ConversionsRoundStoredValuesAndLimitsApart)
{
    // In the millimetre rows the three modes agree: 297.5 mm shows as 298 even as a maximum, which
    // is why the field check has to treat a shown limit specially.
    struct {
        INT32 v;
        StoredLength stored;
        ShownUnit shown;
        INT32 store, minimum, maximum;
    } rows[] = {
        // v      stored            shown            store  min    max
        {1004, STORED_TENTH_MM, SHOWN_INCH_100, 395, 396, 395},
        {1004, STORED_TENTH_MM, SHOWN_INCH_1000, 3953, 3953, 3952},
        {2975, STORED_TENTH_MM, SHOWN_INCH_100, 1171, 1172, 1171},
        {35, STORED_WHOLE_MM, SHOWN_INCH_100, 138, 138, 137},
        {1004, STORED_TENTH_MM, SHOWN_WHOLE_MM, 100, 100, 100},
        {2975, STORED_TENTH_MM, SHOWN_WHOLE_MM, 298, 298, 298},
        {1004, STORED_TENTH_MM, SHOWN_TENTH_MM, 1004, 1004, 1004},
        {35, STORED_WHOLE_MM, SHOWN_WHOLE_MM, 35, 35, 35},
        {-25, STORED_TENTH_MM, SHOWN_INCH_100, -9, -8, -9},   // truncation toward zero
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.v << " stored " << (int)r.stored << " shown " << (int)r.shown);
        EXPECT_EQ(MmToShown(r.v, r.stored, r.shown, ROUND_STORE), r.store);
        EXPECT_EQ(MmToShown(r.v, r.stored, r.shown, ROUND_MINIMUM), r.minimum);
        EXPECT_EQ(MmToShown(r.v, r.stored, r.shown, ROUND_MAXIMUM), r.maximum);
    }
    // The way back also rounds to nearest: 8.27 inches are 210.058 mm, which gives 2101 tenths,
    // and 1.00 inch is 25.4 mm, which gives 25 whole millimetres.
    EXPECT_EQ(InchToTenthMm(827, SHOWN_INCH_100), 2101);
    EXPECT_EQ(InchToTenthMm(8287, SHOWN_INCH_1000), 2105);
    EXPECT_EQ(InchToWholeMm(100, SHOWN_INCH_100), 25);
    EXPECT_EQ(ShownToStored(100, STORED_WHOLE_MM, SHOWN_INCH_100), 25);
    EXPECT_EQ(ShownToStored(210, STORED_TENTH_MM, SHOWN_WHOLE_MM), 2100);
    // A half goes up: 210.5 mm becomes 211.
    EXPECT_EQ(ShownToStored(2105, STORED_WHOLE_MM, SHOWN_TENTH_MM), 211);
}

TEST(NumericField, RangeLabelsTextsAndEditLimits)
{
    struct {
        const NumericField *field;
        ShownUnit shown;
        const char *label;
        // Expected number of characters the edit field accepts, set by the longer limit with its
        // decimal point: "298" needs 3, "11.71" needs 5 and "12.598" needs 6.
        int limit;
    } rows[] = {
        {&kOrdinary, SHOWN_WHOLE_MM, "mm [100...298]", 3},
        {&kOrdinary, SHOWN_INCH_100, "inch [3.96...11.71]", 5},
        {&kMfp, SHOWN_TENTH_MM, "mm [90.0...320.0]", 5},
        {&kMfp, SHOWN_INCH_1000, "inch [3.544...12.598]", 6},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.label);
        INT32 lo, hi;
        ShownLimits(r.field, r.shown, &lo, &hi);
        WCHAR label[RANGE_LABEL_UNITS];
        FormatRangeLabel(lo, hi, r.shown, label, RANGE_LABEL_UNITS);
        EXPECT_EQ(U8(label), r.label);
        EXPECT_EQ(NumericTextLimit(lo, hi, r.shown), r.limit);
    }
    // The sign and the decimal point are placed by the unit: -15 tenths print as "-1.5", and the
    // same digits would move for hundredths or thousandths.
    EXPECT_EQ(Text(-15, SHOWN_TENTH_MM), "-1.5");
    EXPECT_EQ(Text(827, SHOWN_INCH_100), "8.27");
    EXPECT_EQ(Text(8287, SHOWN_INCH_1000), "8.287");
    EXPECT_EQ(Text(210, SHOWN_WHOLE_MM), "210");
    EXPECT_EQ(ParseShownValue(WP(W("100.4")), SHOWN_TENTH_MM), 1004);
    EXPECT_EQ(ParseShownValue(WP(W("12")), SHOWN_WHOLE_MM), 12);
}

TEST(NumericField, CheckStoresBothTwinsOrRefuses)
{
    struct {
        const NumericField *field;
        const char *text;
        ShownUnit shown;
        BOOL clamp, ok;
        INT32 mm, inch;
    } rows[] = {
        // field        text     shown            clamp  ok     mm    inch
        {&kOrdinary, "100", SHOWN_WHOLE_MM, FALSE, TRUE, 1004, 395},   // the shown limit: the exact one
        {&kOrdinary, "298", SHOWN_WHOLE_MM, FALSE, TRUE, 2975, 1171},
        {&kOrdinary, "210", SHOWN_WHOLE_MM, FALSE, TRUE, 2100, 827},
        {&kOrdinary, "99", SHOWN_WHOLE_MM, FALSE, FALSE, 0, 0},
        {&kOrdinary, "99", SHOWN_WHOLE_MM, TRUE, TRUE, 1004, 395},
        {&kOrdinary, "400", SHOWN_WHOLE_MM, TRUE, TRUE, 2975, 1171},
        {&kOrdinary, "", SHOWN_WHOLE_MM, TRUE, FALSE, 0, 0},
        {&kOrdinary, "8.27", SHOWN_INCH_100, FALSE, TRUE, 2101, 827},
        {&kOrdinary, "3.95", SHOWN_INCH_100, FALSE, FALSE, 0, 0},   // below 3.96
        {&kOrdinary, "3.95", SHOWN_INCH_100, TRUE, TRUE, 1006, 396},
        {&kOrdinary, "12", SHOWN_INCH_100, TRUE, TRUE, 2974, 1171},
        {&kMfp, "210.5", SHOWN_TENTH_MM, FALSE, TRUE, 2105, 8287},
        {&kMfp, "89.9", SHOWN_TENTH_MM, FALSE, FALSE, 0, 0},
        {&kMfp, "8.287", SHOWN_INCH_1000, FALSE, TRUE, 2105, 8287},
        {&kWholeMm, "1", SHOWN_INCH_100, FALSE, TRUE, 25, 100},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.text << " unit " << (int)r.shown << " clamp " << r.clamp);
        // Both twins start at -7, a number no row expects, so a refusal that had written either of
        // them would show.
        NumericValue value = {-7, -7};
        EXPECT_EQ(CheckNumericText(WP(W(r.text)), r.field, r.shown, r.clamp, &value), r.ok);
        if (r.ok) {
            EXPECT_EQ(value.mm, r.mm);
            EXPECT_EQ(value.inch, r.inch);
        } else {
            EXPECT_EQ(value.mm, -7);   // nothing stored
        }
    }
}

// 210 mm shown in inches is 8.27, which is stored back as 210.1 mm.
TEST(NumericField, MillimetresToInchAndBackMovesByTheRounding)
{
    // The inch twin is 827, from 210 mm / 25.4 = 8.2677 inches.
    NumericValue value = {2100, InchTwinOf(2100, &kOrdinary)};
    std::string shown = Text(ShownValueOf(&kOrdinary, SHOWN_INCH_100, &value), SHOWN_INCH_100);
    EXPECT_EQ(shown, "8.27");
    ASSERT_TRUE(CheckNumericText(WP(W(shown)), &kOrdinary, SHOWN_INCH_100, TRUE, &value));
    EXPECT_EQ(value.mm, 2101);
    // The tenth gained on the way is lost again in whole millimetres: 2101 still shows as 210.
    EXPECT_EQ(Text(ShownValueOf(&kOrdinary, SHOWN_WHOLE_MM, &value), SHOWN_WHOLE_MM), "210");
}

// A step past a limit stops at the limit. The row at 0x7FFFFFFF covers the sum that would overflow
// a 32-bit integer and turn negative, which would otherwise look like a value below the minimum.
TEST(NumericField, UpDownStepStaysInRange)
{
    EXPECT_EQ(StepNumericValue(1170, 1, 396, 1171), 1171);
    EXPECT_EQ(StepNumericValue(1171, 1, 396, 1171), 1171);
    EXPECT_EQ(StepNumericValue(396, -1, 396, 1171), 396);
    EXPECT_EQ(StepNumericValue(0x7FFFFFFF, 1, 0, 0x7FFFFFFF), 0x7FFFFFFF);
    EXPECT_EQ(StepNumericValue(500, -3, 396, 1171), 497);
}

// The exact limit follows in brackets only where whole millimetres hide a fraction: 100.4 mm gives
// "100(100.4)", while 90.0 mm gives plain "90". The finer units and inches show one number.
TEST(NumericField, RangeMessageLimitTexts)
{
    struct {
        const NumericField *field;
        ShownUnit shown;
        const char *lo, *hi;
    } rows[] = {
        {&kOrdinary, SHOWN_WHOLE_MM, "100(100.4)", "298(297.5)"},
        {&kMfp, SHOWN_WHOLE_MM, "90", "320"},
        {&kMfp, SHOWN_TENTH_MM, "90.0", "320.0"},
        {&kOrdinary, SHOWN_INCH_100, "3.96", "11.71"},
        {&kMfp, SHOWN_INCH_1000, "3.544", "12.598"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lo);
        WCHAR lo[NUMERIC_TEXT_UNITS], hi[NUMERIC_TEXT_UNITS];
        FormatRangeLimitText(r.field, r.shown, FALSE, lo, NUMERIC_TEXT_UNITS);
        FormatRangeLimitText(r.field, r.shown, TRUE, hi, NUMERIC_TEXT_UNITS);
        EXPECT_EQ(U8(lo), r.lo);
        EXPECT_EQ(U8(hi), r.hi);
    }
}

}  // namespace
