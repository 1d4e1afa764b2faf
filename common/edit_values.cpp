// The window-free side of the edit-field rules: character filters, length cuts, unit
// conversions, range texts, the check of imported values and the reader of rule values.
#include "edit_rules.h"

#include <string.h>
#include <strsafe.h>
#include <initializer_list>
#include "ui_utils.h"

namespace {

// Only ASCII letters count, so an accented letter is not in the letter class: é (U+00E9) goes to
// EDIT_OTHER and anything above 0xFF to EDIT_DBCS.
bool IsLetter(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(WCHAR c) { return c >= '0' && c <= '9'; }

// The code-page bytes of one character (two for a double-byte one); 0 when it has none.
int CodePageBytes(WCHAR c, char out[2])
{
    BOOL defaulted = FALSE;
    // `defaulted` is set when the code page lacks the character and the default one was put in its
    // place. Without that test such a character would be looked up in the rule's list as if it
    // were the substitute.
    int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, out, 2, NULL, &defaulted);
    return defaulted ? 0 : n;
}

// Whether the rule's set for the character's class lets it stay.
bool Allowed(const EditRule *rule, WCHAR c)
{
    // Each character belongs to exactly one class, and only that class's set decides about it.
    // Full-width digits are above 0xFF, so they are judged as double-byte characters, not as
    // digits.
    EditCharClass cls = IsLetter(c) ? EDIT_LETTERS : IsDigit(c) ? EDIT_DIGITS : c > 0xFF ? EDIT_DBCS : EDIT_OTHER;
    const EditCharSet &set = rule->charSets[cls];
    // A set with any other mode, including the 0 of a zero-filled rule, restricts nothing.
    if (set.nMode != EDIT_SET_ONLY && set.nMode != EDIT_SET_EXCEPT)
        return true;
    char bytes[2] = {};
    // ASCII is taken as its own byte without a conversion; everything else goes through the code
    // page.
    int n = c < 0x80 ? (bytes[0] = (char)c, 1) : CodePageBytes(c, bytes);
    bool listed = false;
    if (cls == EDIT_DBCS) {
        // The list holds byte pairs, so the search steps by two and cannot match the trail byte of
        // one pair with the lead byte of the next. A last odd byte is ignored.
        for (DWORD i = 0; n == 2 && i + 1 < set.cbChars && !listed; i += 2)
            listed = set.pChars[i] == (BYTE)bytes[0] && set.pChars[i + 1] == (BYTE)bytes[1];
    } else if (n == 1) {
        listed = set.cbChars && memchr(set.pChars, (BYTE)bytes[0], set.cbChars) != NULL;
    }
    // A character whose code-page form is missing, or has the wrong byte count for its class,
    // counts as unlisted: EDIT_SET_ONLY refuses it and EDIT_SET_EXCEPT keeps it.
    return set.nMode == EDIT_SET_ONLY ? listed : !listed;
}

// The magnitude of a bound in 64 bits: the most negative value has one.
INT64 Magnitude(INT32 v) { return v < 0 ? -(INT64)v : (INT64)v; }

// The lower limit is -0x7FFFFFFF, not the most negative value, because that one is EDIT_NO_BOUND:
// a converted bound that overflows can't turn into an absent one.
INT32 Clamp32(INT64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (INT32)v; }

// Conversions between units: value x mul / div.
struct UnitStep {
    INT32 from, to;
    INT64 mul, div;
};
// The twelve rows cover every ordered pair of different units, so a pair without a row is either
// the same unit twice or holds an unknown unit. The 254 comes from 25.4 mm to the inch: 1 mm is
// 100 / 25.4 hundredths of an inch, written 1000 / 254 to stay in integers.
const UnitStep kUnitSteps[] = {
    // from                      to                          mul     div
    {EDIT_UNIT_MM,               EDIT_UNIT_TENTH_MM,          10,     1},
    {EDIT_UNIT_HUNDREDTH_INCH,   EDIT_UNIT_THOUSANDTH_INCH,   10,     1},
    {EDIT_UNIT_TENTH_MM,         EDIT_UNIT_MM,                1,      10},
    {EDIT_UNIT_THOUSANDTH_INCH,  EDIT_UNIT_HUNDREDTH_INCH,    1,      10},
    {EDIT_UNIT_MM,               EDIT_UNIT_HUNDREDTH_INCH,    1000,   254},
    {EDIT_UNIT_MM,               EDIT_UNIT_THOUSANDTH_INCH,   10000,  254},
    {EDIT_UNIT_TENTH_MM,         EDIT_UNIT_HUNDREDTH_INCH,    100,    254},
    {EDIT_UNIT_TENTH_MM,         EDIT_UNIT_THOUSANDTH_INCH,   1000,   254},
    {EDIT_UNIT_HUNDREDTH_INCH,   EDIT_UNIT_MM,                254,    1000},
    {EDIT_UNIT_HUNDREDTH_INCH,   EDIT_UNIT_TENTH_MM,          254,    100},
    {EDIT_UNIT_THOUSANDTH_INCH,  EDIT_UNIT_MM,                254,    10000},
    {EDIT_UNIT_THOUSANDTH_INCH,  EDIT_UNIT_TENTH_MM,          254,    1000},
};

bool IsKnownUnit(INT32 unit) { return unit >= EDIT_UNIT_MM && unit <= EDIT_UNIT_THOUSANDTH_INCH; }

}  // namespace

// Compacts the text in place: `kept` never passes `i`, so no character is overwritten before it
// has been read. CheckEditValue uses the count as its verdict and therefore passes a copy.
DWORD FilterEditChars(const EditRule *rule, LPWSTR text)
{
    if (!rule || !text)
        return 0;
    DWORD kept = 0, removed = 0;
    for (DWORD i = 0; text[i]; i++) {
        if (Allowed(rule, text[i]))
            text[kept++] = text[i];
        else
            removed++;
    }
    text[kept] = 0;
    return removed;
}

BOOL EditRuleTakesDigitsOnly(const EditRule *rule)
{
    if (!rule)
        return FALSE;
    // An EDIT_SET_ONLY set with an empty list refuses its whole class, which is the one form
    // accepted here for the three other classes.
    for (EditCharClass cls : {EDIT_LETTERS, EDIT_OTHER, EDIT_DBCS})
        if (rule->charSets[cls].nMode != EDIT_SET_ONLY || rule->charSets[cls].cbChars)
            return FALSE;
    // The digits are tried one by one through Allowed, so it doesn't matter whether the set lists
    // all ten, excludes none or has no mode.
    for (WCHAR d = '0'; d <= '9'; d++)
        if (!Allowed(rule, d))
            return FALSE;
    return TRUE;
}

DWORD AnsiLength(LPCWSTR text)
{
    // With a length of -1 the count includes the terminator, which is taken off below. A null or
    // empty text is given 1 so that it ends at 0, and a failed conversion (0) also reports 0.
    int n = text && text[0] ? WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL) : 1;
    return n > 0 ? (DWORD)n - 1 : 0;
}

// The limit counts UTF-16 units. With a limit of 5 and a surrogate pair in units 4 and 5, the text
// is cut to 4 units.
BOOL CutEditChars(LPWSTR text, DWORD maxChars)
{
    DWORD length = (DWORD)lstrlenW(text);
    if (length <= maxChars)
        return FALSE;
    // A surrogate pair is kept whole or not at all.
    if (maxChars > 0 && text[maxChars - 1] >= 0xD800 && text[maxChars - 1] < 0xDC00)
        maxChars--;
    text[maxChars] = 0;
    return TRUE;
}

// Adds up the bytes character by character and ends the text before the first one that would pass
// the limit. With a limit of 3, two double-byte characters are cut to one, 2 bytes long.
BOOL CutEditAnsiBytes(LPWSTR text, DWORD maxBytes)
{
    DWORD bytes = 0;
    for (DWORD i = 0; text[i]; i++) {
        // Both halves of a surrogate pair are converted together and stay or go together, since
        // one half alone has no code-page form of its own.
        bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        int n = WideCharToMultiByte(CP_ACP, 0, text + i, pair ? 2 : 1, NULL, 0, NULL, NULL);
        // A failed conversion counts as one byte, so each character adds to the total.
        if (bytes + (DWORD)(n > 0 ? n : 1) > maxBytes) {
            text[i] = 0;
            return TRUE;
        }
        bytes += (DWORD)(n > 0 ? n : 1);
        i += pair;
    }
    return FALSE;
}

// Expects both output pointers. With a caller's maximum of 16, a rule maximum of 8 gives 8, while
// 32 or 0 gives 16. The minimum is passed on as the rule has it, even when negative or above the
// maximum; CheckEditValue deals with a negative one.
INT32 EditLengthLimits(const EditRule *rule, INT32 callerMax, INT32 *minLength, INT32 *maxLength)
{
    INT32 cls = rule ? rule->nInputClass : EDIT_CLASS_FREE;
    if (cls != EDIT_CLASS_CHARS && cls != EDIT_CLASS_ANSI) {
        *minLength = 0;
        *maxLength = callerMax;
        return EDIT_CLASS_FREE;
    }
    // A rule without a maximum of its own leaves the caller's.
    *maxLength = rule->nMaxLength > 0 && rule->nMaxLength < callerMax ? rule->nMaxLength : callerMax;
    *minLength = rule->nMinLength;
    return cls;
}

DWORD EditTextLength(INT32 inputClass, LPCWSTR text)
{
    return inputClass == EDIT_CLASS_ANSI ? AnsiLength(text) : (DWORD)lstrlenW(text);
}

// An empty text passes, so a caller that needs at least one digit has to test for that itself. The
// text must not be null.
BOOL IsAllDigits(LPCWSTR text)
{
    for (; *text; text++)
        if (!IsDigit(*text))
            return FALSE;
    return TRUE;
}

INT32 ConvertEditUnit(INT32 fromUnit, INT32 toUnit, EditBound bound, INT32 value)
{
    const UnitStep *step = NULL;
    for (const UnitStep &s : kUnitSteps)
        if (s.from == fromUnit && s.to == toUnit)
            step = &s;
    if (!step)
        return value;
    bool negative = value < 0;
    INT64 v = Magnitude(value) * step->mul;
    // On the magnitude: a minimum rounds towards plus infinity (up when positive, towards zero
    // when negative), a maximum towards minus infinity; tenths of a millimetre become whole
    // millimetres to the nearest for every bound.
    bool up = bound == EDIT_BOUND_MIN ? !negative : bound == EDIT_BOUND_MAX ? negative : false;
    bool nearest = bound == EDIT_BOUND_NEAREST || (fromUnit == EDIT_UNIT_TENTH_MM && toUnit == EDIT_UNIT_MM);
    // Adding half the divisor rounds to the nearest and adding the divisor less one rounds up.
    // From tenths to whole millimetres, 53 gives 5 and 55 gives 6.
    INT64 r = nearest ? (v + step->div / 2) / step->div : up ? (v + step->div - 1) / step->div : v / step->div;
    return Clamp32(negative ? -r : r);
}

// The result is in the display unit, ready to compare with bounds from ConvertEditUnit. The
// divisions drop further decimals towards zero: 599 hundredths become 5 mm or 59 tenths.
INT32 ParseEditValue(LPCWSTR text, INT32 displayUnit)
{
    switch (displayUnit) {
    case EDIT_UNIT_MM: return ParseDecimal2(text) / 100;
    case EDIT_UNIT_TENTH_MM: return ParseDecimal2(text) / 10;
    case EDIT_UNIT_HUNDREDTH_INCH: return ParseDecimal2(text);
    case EDIT_UNIT_THOUSANDTH_INCH: return ParseDecimal3(text);
    default: {
        // A signed decimal integer; unsigned arithmetic, so that a long number wraps.
        while (*text == ' ')
            text++;
        bool negative = *text == '-';
        if (*text == '-' || *text == '+')
            text++;
        DWORD v = 0;
        while (IsDigit(*text))
            v = v * 10 + (DWORD)(*text++ - '0');
        // Reading stops at the first character that is no digit, so "12abc" is 12 and a text
        // without digits is 0.
        return (INT32)(negative ? 0u - v : v);
    }
    }
}

// Millimetres and unknown units share the default case and are written as whole numbers.
void FormatEditUnitValue(INT32 value, INT32 displayUnit, LPWSTR buffer, DWORD cch)
{
    switch (displayUnit) {
    case EDIT_UNIT_TENTH_MM: FormatDecimal1(value, buffer, cch); break;
    case EDIT_UNIT_HUNDREDTH_INCH: FormatDecimal2(value, buffer, cch); break;
    case EDIT_UNIT_THOUSANDTH_INCH: FormatDecimal3(value, buffer, cch); break;
    default: StringCchPrintfW(buffer, cch, L"%d", value); break;
    }
}

BOOL FormatEditValue(INT32 value, INT32 ruleUnit, INT32 displayUnit, EditBound bound, LPWSTR buffer, DWORD cch)
{
    // ConvertEditUnit leaves a value unchanged for an unknown unit, so without this test a number
    // in the rule's unit would be written into a field that shows another one. When both units are
    // unknown the raw value is right and is written.
    if (!IsKnownUnit(displayUnit) && IsKnownUnit(ruleUnit))
        return FALSE;
    FormatEditUnitValue(ConvertEditUnit(ruleUnit, displayUnit, bound, value), displayUnit, buffer, cch);
    return TRUE;
}

// The bounds are brought into the display unit, not the text into the rule's, so the check agrees
// with the limits the user is shown. A minimum of 53 tenths of a millimetre becomes 21 hundredths
// of an inch: 20 fails and 21 passes.
BOOL IsInEditRange(LPCWSTR text, INT32 ruleUnit, INT32 displayUnit, INT32 minimum, INT32 maximum)
{
    INT32 value = ParseEditValue(text, displayUnit);
    if (minimum != EDIT_NO_BOUND && value < ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MIN, minimum))
        return FALSE;
    // EDIT_NO_BOUND has to be tested before the conversion, which would turn it into an ordinary,
    // very low number; as a maximum that would refuse nearly every value.
    if (maximum != EDIT_NO_BOUND && value > ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MAX, maximum))
        return FALSE;
    return TRUE;
}

// The trailing space separates the unit from the bracket in BuildEditRangeLabel, as in "mm
// [5...20]".
LPCWSTR EditUnitText(INT32 displayUnit)
{
    return displayUnit == EDIT_UNIT_MM || displayUnit == EDIT_UNIT_TENTH_MM                  ? L"mm "
           : displayUnit == EDIT_UNIT_HUNDREDTH_INCH || displayUnit == EDIT_UNIT_THOUSANDTH_INCH ? L"inch "
                                                                                               : L"";
}

BOOL BuildEditRangeLabel(const EditRule *rule, INT32 ruleUnit, INT32 displayUnit, EditRangeLabel *label)
{
    if (!rule || !label)
        return FALSE;
    WCHAR low[EDIT_BOUND_TEXT_UNITS], high[EDIT_BOUND_TEXT_UNITS];
    label->minimum = ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MIN, rule->nMinValue);
    label->maximum = ConvertEditUnit(ruleUnit, displayUnit, EDIT_BOUND_MAX, rule->nMaxValue);
    FormatEditUnitValue(label->minimum, displayUnit, low, ARRAYSIZE(low));
    FormatEditUnitValue(label->maximum, displayUnit, high, ARRAYSIZE(high));
    int a = lstrlenW(low), b = lstrlenW(high);
    // The minimum can be the longer text: for -10 to 5 the limit is 3, the sign included.
    label->limit = a > b ? a : b;
    StringCchPrintfW(label->text, ARRAYSIZE(label->text), L"%s[%s...%s]", EditUnitText(displayUnit), low, high);
    return TRUE;
}

// The rule's own value goes in, not a converted one, because the exact value in parentheses has to
// be worked out from it.
void FormatEditBoundText(INT32 value, INT32 ruleUnit, INT32 displayUnit, EditBound bound, LPWSTR buffer, DWORD cch)
{
    // Comes first, since any later step would print the marker for an absent bound as a number.
    if (value == EDIT_NO_BOUND) {
        StringCchCopyW(buffer, cch, L" ");
        return;
    }
    if (!IsKnownUnit(displayUnit)) {
        StringCchPrintfW(buffer, cch, L"%d", value);
        return;
    }
    INT32 shown = ConvertEditUnit(ruleUnit, displayUnit, bound, value);
    if (displayUnit != EDIT_UNIT_MM) {
        FormatEditUnitValue(shown, displayUnit, buffer, cch);
        return;
    }
    // Whole millimetres, with the exact bound behind them when rounding moved it outwards.
    INT32 tenths = ConvertEditUnit(ruleUnit, EDIT_UNIT_TENTH_MM, EDIT_BOUND_NEAREST, value);
    INT64 whole = (INT64)shown * 10;
    // Moved outwards means that the whole number would admit values the rule refuses. A minimum of
    // 53 tenths shows as 5, and 50 < 53 gives "5(5.3)"; a minimum of 57 shows as 6, which lies
    // inside the rule, so it stands alone. As a maximum, 57 gives "6(5.7)".
    bool moved = bound == EDIT_BOUND_MIN ? whole < tenths : bound == EDIT_BOUND_MAX && whole > tenths;
    if (!moved) {
        StringCchPrintfW(buffer, cch, L"%d", shown);
        return;
    }
    WCHAR exact[EDIT_BOUND_TEXT_UNITS];
    FormatDecimal1(tenths, exact, ARRAYSIZE(exact));
    StringCchPrintfW(buffer, cch, L"%d(%s)", shown, exact);
}

// Unknown units fall to the millimetre format. The rule must not be null.
INT32 EditRangeFormatSlot(const EditRule *rule, INT32 displayUnit)
{
    bool inch = displayUnit == EDIT_UNIT_HUNDREDTH_INCH || displayUnit == EDIT_UNIT_THOUSANDTH_INCH;
    return inch ? rule->nRangeFormatInch : rule->nRangeFormatMm;
}

// ---- imported values and rule values

// The first row whose keyword equals `keyword` over the shorter of the two lengths.
static const EditRuleKey *FindEditRuleKey(LPCSTR keyword)
{
    // An empty keyword names no field (over a length of 0 it would equal the first row).
    if (!keyword || !keyword[0])
        return NULL;
    // Folds ASCII letters only, so the match does not depend on the user's locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
    for (const EditRuleKey *row = EditRuleKeys; row->editId; row++) {
        size_t i = 0;
        while (keyword[i] && row->keyword[i] && lower(keyword[i]) == lower(row->keyword[i]))
            i++;
        // Reaching the end of either text means that one is a prefix of the other. "Copies2" finds
        // "Copies", and "BindShift" finds "BindShift_Front" because that row comes before
        // "BindShift_Back"; the order of the table therefore matters. The row is returned even if
        // it has no rule loaded.
        if (!keyword[i] || !row->keyword[i])
            return row;
    }
    return NULL;
}

// Refused characters are reported ahead of a wrong length, except for a text beyond
// EDIT_TEXT_UNITS, which is a length fault before its characters are looked at. `value` must not
// be null; CheckImportedValue sorts that out beforehand.
EditValueFault CheckEditValue(const EditRule *rule, LPCWSTR value, int maxLength, INT32 *minLength, INT32 *maxAllowed)
{
    INT32 lo = 0, hi = maxLength;
    EditValueFault fault = EVF_NONE;
    if (!rule || rule->nCheckMode == EDIT_CHECK_NEVER) {
        // Without a rule the caller's field size still holds.
        fault = lstrlenW(value) <= maxLength ? EVF_NONE : EVF_LENGTH;
    } else {
        INT32 cls = EditLengthLimits(rule, maxLength, &lo, &hi);
        int length = lstrlenW(value);
        WCHAR copy[EDIT_TEXT_UNITS + 1];
        if (length > EDIT_TEXT_UNITS) {
            fault = EVF_LENGTH;
        } else {
            // The filter removes characters in place, so it runs on a copy, while the length is
            // counted on the value as given.
            lstrcpynW(copy, value, ARRAYSIZE(copy));
            DWORD counted = EditTextLength(cls, value);
            if (copy[0] && FilterEditChars(rule, copy))
                fault = EVF_CHARACTERS;
            else if (counted > (DWORD)(hi < 0 ? 0 : hi) || (lo > 0 && counted < (DWORD)lo))
                fault = EVF_LENGTH;
        }
    }
    if (minLength)
        *minLength = lo < 0 ? 0 : lo;
    if (maxAllowed)
        *maxAllowed = hi;
    return fault;
}

// Null means either that no row matches or that the row has no rule; CheckEditValue treats both
// alike.
const EditRule *FindEditRuleByKeyword(LPCSTR keyword)
{
    const EditRuleKey *row = FindEditRuleKey(keyword);
    return row ? row->rule : NULL;
}

extern "C" int CheckImportedValue(LPCSTR keyword, LPCWSTR value, int maxLength)
{
    // No value at all passes, as there is nothing to check.
    if (!value)
        return 1;
    return CheckEditValue(FindEditRuleByKeyword(keyword), value, maxLength, NULL, NULL) == EVF_NONE ? 1 : 0;
}

// Stricter than ParseEditValue: blanks, a plus sign or any trailing character make it fail, and
// *value is then left untouched.
BOOL ParseEditRuleValue(LPCWSTR text, INT32 *value)
{
    if (!text || !value)
        return FALSE;
    bool negative = text[0] == '-';
    LPCWSTR p = text + (negative ? 1 : 0);
    INT64 n = 0;
    int digits = 0;
    for (; IsDigit(*p); p++, digits++) {
        n = n * 10 + (*p - '0');
        // Testing after each digit keeps `n` far from overflowing, however long the text is.
        // 2147483648 is refused with either sign, so the result can't equal EDIT_NO_BOUND.
        if (n > 0x7FFFFFFF)
            return FALSE;
    }
    if (!digits || *p)
        return FALSE;
    *value = (INT32)(negative ? -n : n);
    return TRUE;
}
