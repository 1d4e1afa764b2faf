// What enters as text (see entered_text.h).
#include "entered_text.h"

#include <stdio.h>

namespace {

// Line breaks are not blanks, so ReadWholeNumber refuses a number followed by one.
bool IsBlank(WCHAR c) { return c == L' ' || c == L'\t'; }

}  // namespace

// A null text gives an empty string.
void ShowControlCharacters(LPCWSTR text, LPWSTR out, size_t cch)
{
    if (!out || !cch)
        return;
    size_t n = 0;
    for (LPCWSTR p = text; p && *p; p++) {
        if (!IsControlCharacter(*p)) {
            if (n + 1 >= cch)
                break;
            out[n++] = *p;
            continue;
        }
        static const char kHex[] = "0123456789ABCDEF";
        // An escape takes four characters plus the terminator and is written whole or not at all,
        // so a message never ends in half of one.
        if (n + 4 >= cch)
            break;
        out[n++] = L'\\';
        out[n++] = L'x';
        // Two hex digits are enough, as no control character lies above U+009F.
        out[n++] = (WCHAR)kHex[(*p >> 4) & 15];
        out[n++] = (WCHAR)kHex[*p & 15];
    }
    out[n] = 0;
}

WholeNumberFault ReadWholeNumber(LPCWSTR text, INT64 *value)
{
    if (!text)
        return WN_NOT_NUMBER;
    LPCWSTR p = text;
    while (IsBlank(*p))
        p++;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+')
        p++;
    INT64 n = 0;
    bool wide = false, digits = false;
    for (; *p >= L'0' && *p <= L'9'; p++) {
        digits = true;
        // `n` stops growing once it is past the limit, so no number of digits can overflow it;
        // `wide` remembers that it happened.
        if (n <= WHOLE_NUMBER_WIDEST)
            n = n * 10 + (*p - L'0');
        wide = wide || n > WHOLE_NUMBER_WIDEST;
    }
    while (IsBlank(*p))
        p++;
    if (!digits || *p)
        return WN_NOT_NUMBER;
    // Sets one fixed result for every number that is too wide: "99999999999" gives 4294967296, and
    // with a minus sign -4294967296.
    if (wide)
        n = WHOLE_NUMBER_WIDEST + 1;
    if (value)
        *value = negative ? -n : n;
    return wide ? WN_TOO_WIDE : WN_NONE;
}

void FormatKeyRefusal(LPCSTR key, LPCWSTR value, LPCSTR why, LPSTR out, DWORD cb)
{
    if (!out || !cb)
        return;
    INT64 n = 0;
    size_t length = 0;
    for (LPCWSTR p = value; p && p[length];)
        length++;
    WholeNumberFault read = value ? ReadWholeNumber(value, &n) : WN_NOT_NUMBER;
    // A number is told as it was read: its blanks and a plus sign dropped, a wide one as written.
    char number[24] = {};
    // The limit of 20 characters, blanks included, keeps the copy within `number`. A longer one
    // leaves it empty, and the message then goes out without the value.
    if (read == WN_NONE) {
        snprintf(number, sizeof number, "%lld", (long long)n);
    } else if (read == WN_TOO_WIDE && length <= 20) {
        int at = 0;
        for (LPCWSTR p = value; *p; p++)
            if (*p == L'-' || (*p >= L'0' && *p <= L'9'))
                number[at++] = (char)*p;
    }
    if (number[0])
        snprintf(out, cb, "%s=%s: %s", key ? key : "", number, why ? why : "");
    else
        snprintf(out, cb, "%s: %s", key ? key : "", why ? why : "");
}
