// Numeric length fields of the setting dialogs: conversions, texts and checks (no windows).
#include "numeric_field.h"

#include <strsafe.h>
#include "message_box.h"
#include "message_table.h"
#include "ui_utils.h"

namespace {

bool IsInch(ShownUnit shown) { return shown == SHOWN_INCH_100 || shown == SHOWN_INCH_1000; }

INT32 Clamp(INT32 v, INT32 lo, INT32 hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

INT32 ShownValueOf(const NumericField *field, ShownUnit shown, const NumericValue *value)
{
    if (shown == field->inchUnit)
        return value->inch;
    return MmToShown(value->mm, field->stored, shown, ROUND_STORE);
}

void FormatShownValue(INT32 v, ShownUnit shown, LPWSTR buffer, DWORD cch)
{
    switch (shown) {
    case SHOWN_WHOLE_MM:
        StringCchPrintfW(buffer, cch, L"%d", v);
        break;
    case SHOWN_TENTH_MM:
        FormatDecimal1(v, buffer, cch);
        break;
    case SHOWN_INCH_100:
        FormatDecimal2(v, buffer, cch);
        break;
    default:
        FormatDecimal3(v, buffer, cch);
        break;
    }
}

INT32 ParseShownValue(LPCWSTR text, ShownUnit shown)
{
    switch (shown) {
    case SHOWN_WHOLE_MM:
        return ParseDecimal2(text) / 100;
    case SHOWN_TENTH_MM:
        return ParseDecimal2(text) / 10;
    case SHOWN_INCH_100:
        return ParseDecimal2(text);
    default:
        return ParseDecimal3(text);
    }
}

void FormatRangeLabel(INT32 lo, INT32 hi, ShownUnit shown, LPWSTR buffer, DWORD cch)
{
    // The decimals are those of the absolute value.
    INT32 aLo = lo < 0 ? -lo : lo, aHi = hi < 0 ? -hi : hi;
    switch (shown) {
    case SHOWN_WHOLE_MM:
        StringCchPrintfW(buffer, cch, L"mm [%d...%d]", lo, hi);
        break;
    case SHOWN_TENTH_MM:
        StringCchPrintfW(buffer, cch, L"mm [%d.%d...%d.%d]", lo / 10, aLo % 10, hi / 10, aHi % 10);
        break;
    case SHOWN_INCH_100:
        StringCchPrintfW(buffer, cch, L"inch [%d.%02d...%d.%02d]", lo / 100, aLo % 100, hi / 100, aHi % 100);
        break;
    default:
        StringCchPrintfW(buffer, cch, L"inch [%d.%03d...%d.%03d]", lo / 1000, aLo % 1000, hi / 1000, aHi % 1000);
        break;
    }
}

int NumericTextLimit(INT32 lo, INT32 hi, ShownUnit shown)
{
    WCHAR a[NUMERIC_TEXT_UNITS], b[NUMERIC_TEXT_UNITS];
    FormatShownValue(lo, shown, a, NUMERIC_TEXT_UNITS);
    FormatShownValue(hi, shown, b, NUMERIC_TEXT_UNITS);
    int la = lstrlenW(a), lb = lstrlenW(b);
    return la > lb ? la : lb;
}

BOOL CheckNumericText(LPCWSTR text, const NumericField *field, ShownUnit shown, BOOL clamp, NumericValue *value)
{
    if (!text || !text[0])
        return FALSE;
    INT32 lo, hi;
    ShownLimits(field, shown, &lo, &hi);
    INT32 v = ParseShownValue(text, shown);
    if (v < lo || v > hi) {
        if (!clamp)
            return FALSE;
        v = Clamp(v, lo, hi);
    }
    // A shown limit rounded past the exact one (whole millimetres) stands for the exact limit.
    INT32 mm = Clamp(ShownToStored(v, field->stored, shown), field->nMin, field->nMax);
    value->mm = mm;
    value->inch = IsInch(shown) && shown == field->inchUnit ? v : InchTwinOf(mm, field);
    return TRUE;
}

INT32 StepNumericValue(INT32 position, INT32 delta, INT32 lo, INT32 hi)
{
    LONGLONG v = (LONGLONG)position + delta;
    return v < lo ? lo : v > hi ? hi : (INT32)v;
}

void FormatRangeLimitText(const NumericField *field, ShownUnit shown, BOOL maximum, LPWSTR buffer, DWORD cch)
{
    INT32 limit = maximum ? field->nMax : field->nMin;
    if (shown == SHOWN_WHOLE_MM && field->stored == STORED_TENTH_MM) {
        INT32 m = (limit + 5) / 10;
        BOOL rounded = maximum ? m * 10 > limit : m * 10 < limit;
        INT32 a = limit < 0 ? -limit : limit;
        if (rounded)
            StringCchPrintfW(buffer, cch, L"%d(%d.%d)", m, limit / 10, a % 10);
        else
            StringCchPrintfW(buffer, cch, L"%d", m);
        return;
    }
    INT32 lo, hi;
    ShownLimits(field, shown, &lo, &hi);
    FormatShownValue(maximum ? hi : lo, shown, buffer, cch);
}

// MessageStr text 2 and two line feeds, then `format` read from the range slot: the start of
// every range message. FALSE (buffer untouched) for no buffer.
static BOOL BeginRangeMessage(int rangeSlot, LPWSTR format, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return FALSE;
    GetMessageStrText(RANGE_MESSAGE_TEXT_SLOT, buffer, cch);
    StringCchCatW(buffer, cch, L"\n\n");
    GetMessageStrText(rangeSlot, format, MESSAGE_SLOT_UNITS);
    return TRUE;
}

void BuildRangeMessage(int rangeSlot, LPCWSTR lo, LPCWSTR hi, LPWSTR buffer, DWORD cch)
{
    WCHAR format[MESSAGE_SLOT_UNITS];
    WCHAR filled[MESSAGE_SLOT_UNITS + 2 * NUMERIC_TEXT_UNITS];
    if (!BeginRangeMessage(rangeSlot, format, buffer, cch))
        return;
    if (MessageFormatFits(format, TRUE))
        StringCchPrintfW(filled, ARRAYSIZE(filled), format, lo ? lo : L"", hi ? hi : L"");
    else
        StringCchCopyW(filled, ARRAYSIZE(filled), format);
    StringCchCatW(buffer, cch, filled);
}

void BuildRangeMessageNumbers(int rangeSlot, const INT32 *numbers, int count, LPWSTR buffer, DWORD cch)
{
    WCHAR format[MESSAGE_SLOT_UNITS];
    WCHAR filled[MESSAGE_SLOT_UNITS + 4 * NUMERIC_TEXT_UNITS];
    if (!BeginRangeMessage(rangeSlot, format, buffer, cch))
        return;
    INT32 n[4] = {};
    if (count > 4)
        count = 4;
    for (int i = 0; i < count; i++)
        n[i] = numbers[i];
    if (MessageFormatFitsCount(format, FALSE, count))
        StringCchPrintfW(filled, ARRAYSIZE(filled), format, n[0], n[1], n[2], n[3]);
    else
        StringCchCopyW(filled, ARRAYSIZE(filled), format);
    StringCchCatW(buffer, cch, filled);
}
