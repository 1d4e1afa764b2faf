// The PJL variable resolver: placeholder parsing, and the value's conversion, cleaning, cut and
// encryption around the variable table (pjl_variables.cpp).
#include "pjl/pjl_resolver.h"

#include <string.h>

#include "crypto_wipe.h"
#include "entered_text.h"
#include "device/command_tables.h"
#include "pjl/pjl_encrypt.h"
#include "pjl/pjl_template.h"
#include "pjl/pjl_variables.h"

namespace {

const char kPlaceholder[] = "%s{";
const char kHexDigits[] = "0123456789ABCDEF";

BOOL AsciiPrefixNoCase(LPCSTR text, LPCSTR prefix)
{
    for (; *prefix; text++, prefix++) {
        char a = *text, b = *prefix;
        if (a >= 'a' && a <= 'z')
            a = (char)(a - 32);
        if (a != b)
            return FALSE;
    }
    return TRUE;
}

// The length field: blanks, an optional sign, digits; "-" with digits means no limit.
INT32 ParseLength(LPCSTR p, LPCSTR end)
{
    while (p < end && *p == ' ')
        p++;
    BOOL negative = FALSE;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    INT32 value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; p++)
        value = value * 10 + (*p - '0');
    return negative && value > 0 ? -value : value;
}

// A value that is a decimal number: an optional minus sign and digits.
bool IsDecimalNumber(LPCSTR text, DWORD length)
{
    DWORD i = length > 0 && text[0] == '-' ? 1 : 0;
    if (i == length)
        return false;
    for (; i < length; i++)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Where a UTF-8 text may be cut: never inside a character.
DWORD Utf8CutPoint(LPCSTR text, DWORD cut)
{
    while (cut > 0 && ((BYTE)text[cut] & 0xC0) == 0x80)
        cut--;
    return cut;
}

// Where an ANSI text may be cut: never between a lead byte and its trail byte.
DWORD AnsiCutPoint(LPCSTR text, DWORD cut)
{
    DWORD at = 0;
    while (at < cut) {
        DWORD step = IsDBCSLeadByteEx(CP_ACP, (BYTE)text[at]) && text[at + 1] ? 2 : 1;
        if (at + step > cut)
            break;
        at += step;
    }
    return at;
}

// Enciphers the value in place; for AES the form becomes upper-case hexadecimal. Returns the
// new length; 0 when the enciphered form cannot be carried.
DWORD EncipherValue(PDEV *pdev, LPSTR value, DWORD cbValue, DWORD n)
{
    const PjlKeyDefaults *keys = pdev->pCommandTables ? &pdev->pCommandTables->pjlKeys : nullptr;
    INT32 length = EncipherPjlValue(pdev->handles.hPrinter, keys, &pdev->dmBlock.priv.devOption, value, (INT32)n);
    if (length <= 0)
        return 0;
    if (GetPjlCipherFamily() != PJL_CIPHER_AES)
        return (DWORD)length;
    if ((DWORD)length * 2 >= cbValue)
        return 0;
    BYTE cipher[PJL_VALUE_BUFFER_SIZE];
    memcpy(cipher, value, (size_t)length);
    for (INT32 i = 0; i < length; i++) {
        value[2 * i] = kHexDigits[cipher[i] >> 4];
        value[2 * i + 1] = kHexDigits[cipher[i] & 15];
    }
    value[2 * length] = 0;
    return (DWORD)length * 2;
}

}  // namespace

DWORD InputControlCount(const BYTE *area)
{
    SHORT count;
    memcpy(&count, area + INPUT_CONTROL_COUNT_AT, sizeof count);
    return count <= 0 ? 0 : count > INPUT_CONTROL_MAX ? INPUT_CONTROL_MAX : (DWORD)count;
}

DWORD StripPjlUnsafe(LPSTR text)
{
    DWORD w = 0;
    for (DWORD r = 0; text[r]; r++) {
        BYTE c = (BYTE)text[r];
        if (IsControlByte(c) || c == '"')
            continue;
        text[w++] = (char)c;
    }
    text[w] = 0;
    return w;
}

namespace {

// The value into dest, converted to UTF-8 when asked and cut to the buffer; `strip` drops what
// would break a PJL line (a value written in clear).
BOOL CopyPjlValue(LPCSTR text, BOOL toUtf8, LPSTR dest, DWORD size, BOOL strip)
{
    if (!dest || !size)
        return TRUE;
    char clean[PJL_VALUE_BUFFER_SIZE] = {};
    lstrcpynA(clean, text ? text : "", sizeof clean);
    if (strip)
        StripPjlUnsafe(clean);
    char utf8[PJL_VALUE_BUFFER_SIZE * 3 + 1] = {};
    LPCSTR source = clean;
    if (toUtf8 && clean[0]) {
        WCHAR wide[PJL_VALUE_BUFFER_SIZE] = {};
        MultiByteToWideChar(CP_ACP, 0, clean, -1, wide, PJL_VALUE_BUFFER_SIZE - 1);
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, (int)sizeof utf8 - 1, nullptr, nullptr);
        CryptoWipe(wide, sizeof wide);
        source = utf8;
    }
    DWORD n = (DWORD)strlen(source);
    if (n >= size)
        n = toUtf8 ? Utf8CutPoint(source, size - 1) : size - 1;
    memcpy(dest, source, n);
    dest[n] = 0;
    // The value may be a deciphered password: no copy of it stays behind.
    CryptoWipe(clean, sizeof clean);
    CryptoWipe(utf8, sizeof utf8);
    return TRUE;
}

}  // namespace

BOOL PutPjlValue(LPCSTR text, BOOL toUtf8, LPSTR dest, DWORD size)
{
    return CopyPjlValue(text, toUtf8, dest, size, TRUE);
}

BOOL ParsePjlPlaceholder(LPCSTR pszText, PjlPlaceholder *ph, DWORD *pdwCipher)
{
    memset(ph, 0, sizeof *ph);
    LPCSTR p = strchr(pszText, '%');
    if (!p || strncmp(p, kPlaceholder, 3) != 0)
        return FALSE;
    p += 3;
    // Every field lies before the closing brace.
    LPCSTR brace = strchr(p, '}');
    LPCSTR open = strchr(p, '(');
    if (!brace || !open || open > brace)
        return FALSE;
    ph->fApi = AsciiPrefixNoCase(p, "API");
    LPCSTR close = strchr(open + 1, ')');
    if (!close || close > brace || close - open - 1 > PJL_NAME_MAX)
        return FALSE;
    memcpy(ph->szName, open + 1, (size_t)(close - open - 1));
    LPCSTR c1 = strchr(close, ',');
    LPCSTR c2 = c1 ? strchr(c1 + 1, ',') : nullptr;
    LPCSTR c3 = c2 ? strchr(c2 + 1, ',') : nullptr;
    if (!c3 || c3 > brace || c2 - c1 - 1 > 3)
        return FALSE;
    ph->nLength = ParseLength(c1 + 1, c2);
    ph->fUtf8 = AsciiPrefixNoCase(c2 + 1, "UTF8");
    ph->dwCipher = AsciiPrefixNoCase(c3 + 1, "DES") ? PJL_CIPHER_DES
                   : AsciiPrefixNoCase(c3 + 1, "AES") ? PJL_CIPHER_AES
                                                     : PJL_CIPHER_NONE;
    if (pdwCipher)
        *pdwCipher = ph->dwCipher;
    if (ph->dwCipher == PJL_CIPHER_DES)
        ph->nLength = PJL_DES_VALUE_LEN;
    return TRUE;
}

BOOL ResolvePjlVariable(void *pContext, LPCSTR pszText, LPSTR pValue, DWORD cbValue, DWORD *pcbValue,
                        DWORD *pdwCipher)
{
    const PjlResolveContext *ctx = (const PjlResolveContext *)pContext;
    if (pcbValue)
        *pcbValue = 0;
    if (pdwCipher)
        *pdwCipher = 0;
    if (!ctx || !ctx->pdev || !pszText || !pValue || !cbValue || !pcbValue)
        return FALSE;
    memset(pValue, 0, cbValue);
    LPCSTR p = strchr(pszText, '%');
    if (!p || strncmp(p, kPlaceholder, 3) != 0)
        return TRUE;
    PjlPlaceholder ph;
    if (!ParsePjlPlaceholder(p, &ph, pdwCipher))
        return FALSE;
    DWORD n = ph.nLength >= 0 && ph.nLength < (INT32)PJL_VALUE_BUFFER_SIZE ? (DWORD)ph.nLength : PJL_VALUE_BUFFER_SIZE;
    if (n > cbValue)
        n = cbValue;
    char text[PJL_VALUE_BUFFER_SIZE] = {};
    BOOL found = FALSE, converted = FALSE;
    BOOL result = ProducePjlVariable(ctx, &ph, text, sizeof text, &found, &converted);
    if (!found)
        return TRUE;
    // A value the device receives enciphered keeps its clear text exactly as the user gave it
    // (quotes and all): only its enciphered form reaches the line. A value written in clear
    // loses what would break the line.
    BOOL enciphered = ph.dwCipher != PJL_CIPHER_NONE && GetPjlCipherFamily() != PJL_CIPHER_NONE;
    CopyPjlValue(text, ph.fUtf8 && !converted, pValue, cbValue, !enciphered);
    CryptoWipe(text, sizeof text);
    // At most n bytes of the value, and never part of a UTF-8 character. A number is never cut:
    // its first digits are another number, so a number too long for its place fails instead (a
    // place of no bytes asks for no value at all).
    DWORD length = (DWORD)strnlen(pValue, cbValue);
    if (length > n && n > 0 && ph.dwCipher == PJL_CIPHER_NONE && IsDecimalNumber(pValue, length)) {
        memset(pValue, 0, cbValue);
        return FALSE;
    }
    if (length > n) {
        length = ph.fUtf8 ? Utf8CutPoint(pValue, n) : AnsiCutPoint(pValue, n);
        memset(pValue + length, 0, cbValue - length);
    }
    if (ph.dwCipher != PJL_CIPHER_NONE) {
        length = EncipherValue(ctx->pdev, pValue, cbValue, n);
        // An enciphered form longer than the placeholder allows cannot be cut: it is left out,
        // and the job told that it cannot carry the value.
        if (ph.nLength >= 0 && length > (DWORD)ph.nLength) {
            length = 0;
            if (ctx->pdwNotCarried)
                *ctx->pdwNotCarried = 1;
        }
        if (length == 0)
            memset(pValue, 0, cbValue);
    }
    *pcbValue = length;
    return result;
}
