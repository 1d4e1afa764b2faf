// The finishing and numbering setting dialogs without windows: the length fields of the perfect
// binding spine and the tab image shift (0.1 mm with a 1/1000 inch twin, shown in millimetres with
// one decimal or in inches with three), their limits, range labels, checks and range messages; the
// numbering's first-number limits, label and check.
#pragma once

#include <windows.h>
#include "setting_ranges.h"
#include "numeric_field.h"

// Limits when the data file gives none (0.1 mm): SPINE_WIDTH_*_DEFAULT, TAB_SHIFT_*_DEFAULT.
#include "length_ranges.h"

// Range messages (MessageStr slots) in millimetres and in inches.
#define MSG_TAB_SHIFT_RANGE_MM 55
#define MSG_TAB_SHIFT_RANGE_INCH 56
#define MSG_SPINE_WIDTH_RANGE_MM 57
#define MSG_SPINE_WIDTH_RANGE_INCH 58

// The fields with the limits read at start-up: the spine width from the "PBSpinWidth" range (no
// other range replaces it), the tab image shift from "TABImageShift".
void GetSpineWidthField(NumericField *field);
void GetTabImageShiftField(NumericField *field);

// The limits in the shown unit: 0.1 mm as they are; in 1/1000 inch the minimum rounded up and the
// maximum down, except that limits of equal magnitude stay symmetric ([-d, d], d the maximum
// rounded down).
void LengthShownLimits(const NumericField *field, BOOL inch, INT32 *lo, INT32 *hi);
// "mm[1.0...30.0]" or "inch[0.040...1.181]"; empty when both limits are 0.
void FormatLengthRangeLabel(const NumericField *field, BOOL inch, LPWSTR buffer, DWORD cch);
// The value a field shows (its 0.1 mm value or its inch twin) and its text.
INT32 LengthShownValue(BOOL inch, const NumericValue *value);
void FormatLengthValue(INT32 shown, BOOL inch, LPWSTR buffer, DWORD cch);
// The check of a typed text: FALSE for an empty text and, without clamping, for a value outside
// the shown limits; with clamping such a value is moved to the nearer limit. On TRUE both twins:
// typed in inches the 0.1 mm value is (d * 254 + 500) / 1000, in millimetres the twin
// (d * 1000 + 127) / 254.
BOOL CheckLengthText(LPCWSTR text, const NumericField *field, BOOL inch, BOOL clamp, NumericValue *value);
// The range message's text: MessageStr text 2, two line feeds, then the unit's slot filled with
// the whole millimetres of the limits, or in inches with the whole inches and thousandths of
// each; a slot whose conversions do not take those numbers is shown as it stands.
void BuildLengthRangeMessage(int mmSlot, int inchSlot, const NumericField *field, BOOL inch, LPWSTR buffer,
                             DWORD cch);

// ---- divided output


// The division count's limits: the description's "DivideFinish" range, else 1 and 9999.
void GetDivisionRange(INT32 *minimum, INT32 *maximum);

// ---- numbering

// The first number's limits (the model's "NME_StartNumber" range; 1 to 9999 without a model).
void GetNumberingStartLimits(INT32 *lo, INT32 *hi);
// The range label: the display string used as the format of the two limits when its conversions
// take two numbers, else as it stands; at most 47 characters.
#define NUMBERING_RANGE_LABEL_UNITS 48
void FormatNumberingRangeLabel(LPCWSTR format, INT32 lo, INT32 hi, LPWSTR buffer, DWORD cch);
// The typed first number as an unsigned number: TRUE and the number when it lies within the limits.
BOOL ParseNumberingStart(LPCWSTR text, INT32 lo, INT32 hi, SHORT *number);
