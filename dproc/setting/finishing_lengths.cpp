// The finishing dialogs' length fields and the numbering's first number, without windows.
#include "finishing_lengths.h"

#include <strsafe.h>
#include "message_box.h"
#include "message_table.h"
#include "model_info.h"
#include "option_texts.h"
#include "ui_utils.h"

namespace {


// Turns named ranges into length limits, shows limits and values in millimetres or inches, and
// checks typed text against them. Limits are held in 0.1 mm; the range label, the text check and
// the range message all convert them through LengthShownLimits, so they agree on the bounds. The
// numbering functions work on plain whole numbers instead, with the limits handed in by the
// caller.
void FieldFromRange(LPCSTR section, NumericField *field)
{
    INT32 lo = 0, hi = 0;
    DialogRange(section, &lo, &hi);
    field->nMin = lo;
    field->nMax = hi;
    field->stored = STORED_TENTH_MM;
    field->inchUnit = SHOWN_INCH_1000;
}

INT32 Magnitude(INT32 v) { return v < 0 ? -v : v; }

INT32 Clamp(INT32 v, INT32 lo, INT32 hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void GetSpineWidthField(NumericField *field)
{
    FieldFromRange("PBSpinWidth", field);
}

void GetTabImageShiftField(NumericField *field)
{
    FieldFromRange("TABImageShift", field);
}

void LengthShownLimits(const NumericField *field, BOOL inch, INT32 *lo, INT32 *hi)
{
    if (!inch) {
        *lo = field->nMin;
        *hi = field->nMax;
        return;
    }
    ShiftInchLimits(field->nMin, field->nMax, lo, hi);
}

void FormatLengthRangeLabel(const NumericField *field, BOOL inch, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    buffer[0] = 0;
    if (!field->nMin && !field->nMax)
        return;
    INT32 lo, hi;
    LengthShownLimits(field, inch, &lo, &hi);
    WCHAR a[NUMERIC_TEXT_UNITS], b[NUMERIC_TEXT_UNITS];
    FormatLengthValue(lo, inch, a, ARRAYSIZE(a));
    FormatLengthValue(hi, inch, b, ARRAYSIZE(b));
    StringCchPrintfW(buffer, cch, L"%s[%s...%s]", inch ? L"inch" : L"mm", a, b);
}

INT32 LengthShownValue(BOOL inch, const NumericValue *value) { return inch ? value->inch : value->mm; }

void FormatLengthValue(INT32 shown, BOOL inch, LPWSTR buffer, DWORD cch)
{
    FormatShownValue(shown, inch ? SHOWN_INCH_1000 : SHOWN_TENTH_MM, buffer, cch);
}

BOOL CheckLengthText(LPCWSTR text, const NumericField *field, BOOL inch, BOOL clamp, NumericValue *value)
{
    if (!text || !text[0])
        return FALSE;
    INT32 lo, hi;
    LengthShownLimits(field, inch, &lo, &hi);
    // Millimetres are read in hundredths and divided by ten, so a second decimal is dropped, not
    // rounded: 12.39 is read as 1239 and becomes 123.
    INT32 d = inch ? ParseDecimal3(text) : ParseDecimal2(text) / 10;
    if (d < lo || d > hi) {
        if (!clamp)
            return FALSE;
        d = Clamp(d, lo, hi);
    }
    // The typed unit keeps the checked value and only the other twin is derived: 1181 (1.181 inch)
    // gives (1181 * 254 + 500) / 1000 = 300, which is 30.0 mm.
    value->mm = inch ? ImgShiftTenthMmOf(d) : d;
    value->inch = inch ? d : ImgShiftInchOf(d);
    return TRUE;
}

void BuildLengthRangeMessage(int mmSlot, int inchSlot, const NumericField *field, BOOL inch, LPWSTR buffer,
                             DWORD cch)
{
    if (!buffer || !cch)
        return;
    WCHAR format[MESSAGE_SLOT_UNITS], filled[MESSAGE_SLOT_UNITS + 64];
    GetMessageStrText(RANGE_MESSAGE_TEXT_SLOT, buffer, cch);
    StringCchCatW(buffer, cch, L"\n\n");
    GetMessageStrText(inch ? inchSlot : mmSlot, format, ARRAYSIZE(format));
    INT32 lo, hi;
    LengthShownLimits(field, inch, &lo, &hi);
    // The slot's text serves as a printf format, so its conversions must match the numbers passed:
    // four in inches, two in millimetres. Otherwise the print call would read arguments that do
    // not exist.
    if (!MessageFormatFitsCount(format, FALSE, inch ? 4 : 2))
        StringCchCopyW(filled, ARRAYSIZE(filled), format);
    else if (inch)
        StringCchPrintfW(filled, ARRAYSIZE(filled), format, lo / 1000, Magnitude(lo % 1000), hi / 1000, hi % 1000);
    else
        StringCchPrintfW(filled, ARRAYSIZE(filled), format, lo / 10, hi / 10);
    StringCchCatW(buffer, cch, filled);
}

void GetDivisionRange(INT32 *minimum, INT32 *maximum)
{
    // Reading into locals lets a caller pass null for a limit it does not need.
    INT32 low = 0, high = 0;
    DialogRange("DivideFinish", &low, &high);
    if (minimum)
        *minimum = low;
    if (maximum)
        *maximum = high;
}

void GetNumberingStartLimits(INT32 *lo, INT32 *hi)
{
    DialogRange("NumberingStart", lo, hi);
}

void FormatNumberingRangeLabel(LPCWSTR format, INT32 lo, INT32 hi, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    DWORD room = cch < NUMBERING_RANGE_LABEL_UNITS ? cch : NUMBERING_RANGE_LABEL_UNITS;
    if (!format)
        format = L"";
    if (MessageFormatFits(format, FALSE))
        StringCchPrintfW(buffer, room, format, lo, hi);
    else
        StringCchCopyW(buffer, room, format);
}

BOOL ParseNumberingStart(LPCWSTR text, INT32 lo, INT32 hi, SHORT *number)
{
    if (!text || !text[0])
        return FALSE;
    LONGLONG v = 0;
    for (LPCWSTR p = text; *p; p++) {
        if (*p < L'0' || *p > L'9')
            return FALSE;
        v = v * 10 + (*p - L'0');
        // Testing the upper limit after each digit ends a long text before the 64-bit value can
        // overflow. With a limit of 9999, "12345" fails at its fifth digit, while "0007" passes as
        // 7. The lower limit has to wait for the whole number.
        if (v > hi)
            return FALSE;
    }
    if (v < lo)
        return FALSE;
    *number = (SHORT)v;
    return TRUE;
}
