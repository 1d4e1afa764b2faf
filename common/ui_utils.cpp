// Small user-interface services that need no window.
#include "ui_utils.h"

#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "option_list.h"
#include "option_list_read.h"
#include "printer_queries.h"

// Converts between decimal texts and scaled integers, copies and joins strings in local memory,
// and answers questions about the vendor word, locale, paper, language and printer. The public
// decimal functions are thin wrappers that fix the number of places for one shared parser and one
// shared formatter. The vendor word is process-wide state: LoadVendorWord replaces it, so it has
// to run before registry paths are built from the word. Language and driver names are returned in
// per-thread buffers.
WCHAR g_VendorWord[VENDOR_WORD_UNITS] = VENDOR_WORD_BUILTIN;

namespace {

#define PAPER_LETTER 1
#define PAPER_A4 9

thread_local WCHAR g_LanguageName[LANGUAGE_NAME_UNITS];
thread_local WCHAR g_DriverName[DRIVER_NAME_UNITS];

// The whole id is compared, so a primary language such as 0x0C matches only when it is stored
// without a country part. An id of 0x40C finds no row here and comes out as the text "040C".
const struct {
    DWORD id;
    const char *code;
} kLanguages[] = {
    {0x09, "EN"},     {0x409, "EN-US"}, {0x809, "EN-GB"}, {0x0C, "FR"}, {0x07, "DE"}, {0x10, "IT"},
    {0x0A, "ES"},     {0x11, "JA"},     {0x804, "ZH-CN"}, {0x404, "ZH-TW"}, {0x12, "KO"}, {0x05, "CS"},
    {0x0D, "HE"},     {0x0E, "HU"},     {0x15, "PL"},     {0x16, "PT"}, {0x19, "RU"}, {0x1B, "SK"},
    {0x01, "AR"},     {0x06, "DA"},     {0x1D, "SV"},     {0x0B, "FI"}, {0x14, "NO"}, {0x13, "NL"},
    {0x18, "RO"},     {0x1F, "TR"},     {0x08, "EL"},     {0x27, "LT"}, {0x25, "ET"}, {0x26, "LV"},
    {0x24, "SL"},     {0x22, "UK"},     {0x1A, "HR"},     {0x3E, "MS"}, {0x21, "ID"}, {0x1E, "TH"},
    {0x2A, "VI"},     {0x20, "UR"},     {0x39, "HI"},     {0x50, "MN"}, {0x36, "AF"}, {0x03, "CA"},
    {0x29, "FA"},     {0x23, "BE"},     {0x02, "BG"},     {0x3A, "MT"},
};
static_assert(ARRAYSIZE(kLanguages) == 46, "language table");

bool IsDigitW(WCHAR c) { return c >= '0' && c <= '9'; }

// Unsigned arithmetic: an absurdly long number wraps instead of overflowing.
INT32 ParseDecimal(LPCWSTR text, int places)
{
    // With two places, "-1.5" gives whole 1 and fraction 50, so 1 * 100 + 50 = 150, returned as
    // -150. Extra decimals are dropped without rounding: "2.345" gives 234.
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    // The sign is kept apart from the number because the whole part of "-0.5" is 0 and could not
    // carry it.
    bool negative = false;
    if (*text == '-') {
        negative = true;
        text++;
    } else if (*text == '+') {
        text++;
    }
    DWORD whole = 0;
    while (IsDigitW(*text))
        whole = whole * 10 + (DWORD)(*text++ - '0');
    DWORD fraction = 0;
    if (*text == '.') {
        text++;
        for (int i = 0; i < places; i++) {
            DWORD digit = 0;
            // At the end of the text the pointer stays on the terminator and the missing positions
            // count as 0, so "1.5" with three places becomes 1500.
            if (*text) {
                digit = IsDigitW(*text) ? (DWORD)(*text - '0') : 0;
                text++;
            }
            fraction = fraction * 10 + digit;
        }
    }
    DWORD scale = places == 2 ? 100 : 1000;
    DWORD value = whole * scale + fraction;
    return (INT32)(negative ? 0u - value : value);
}

void FormatDecimal(INT32 value, int places, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    // places must be 1, 2 or 3, because it also indexes the format table below.
    DWORD scale = places == 1 ? 10 : places == 2 ? 100 : 1000;
    // The magnitude of the most negative value fits an unsigned word.
    DWORD magnitude = value < 0 ? 0u - (DWORD)value : (DWORD)value;
    WCHAR text[32];
    static const WCHAR *const kFormats[] = {L"%s%u.%01u", L"%s%u.%02u", L"%s%u.%03u"};
    // The sign is printed separately from the magnitude, since -5 with two places has a whole part
    // of 0 and must still read "-0.05".
    StringCchPrintfW(text, ARRAYSIZE(text), kFormats[places - 1], value < 0 ? L"-" : L"", magnitude / scale,
                     magnitude % scale);
    // lstrcpynW takes a signed count, so a larger buffer size is capped before the cast. A text
    // that does not fit is cut and still terminated.
    lstrcpynW(buffer, text, (int)(cch > 0x7FFFFFFF ? 0x7FFFFFFF : cch));
}

}  // namespace

INT32 ParseDecimal2(LPCWSTR text) { return ParseDecimal(text, 2); }
INT32 ParseDecimal3(LPCWSTR text) { return ParseDecimal(text, 3); }

void FormatDecimal1(INT32 value, LPWSTR buffer, DWORD cch) { FormatDecimal(value, 1, buffer, cch); }
void FormatDecimal2(INT32 value, LPWSTR buffer, DWORD cch) { FormatDecimal(value, 2, buffer, cch); }
void FormatDecimal3(INT32 value, LPWSTR buffer, DWORD cch) { FormatDecimal(value, 3, buffer, cch); }

LPWSTR DupStringLocal(LPCWSTR text)
{
    if (!text)
        return NULL;
    SIZE_T length = (SIZE_T)lstrlenW(text);
    // LPTR zeroes the block, so the two spare characters are already the terminators and only the
    // letters are copied. The caller frees the result with LocalFree.
    LPWSTR copy = (LPWSTR)LocalAlloc(LPTR, (length + 2) * sizeof(WCHAR));
    if (copy)
        memcpy(copy, text, length * sizeof(WCHAR));
    return copy;
}

LPWSTR ConcatStringLocal(LPWSTR first, LPCWSTR second)
{
    if (!first || !second)
        return NULL;
    SIZE_T length1 = (SIZE_T)lstrlenW(first), length2 = (SIZE_T)lstrlenW(second);
    LPWSTR joined = (LPWSTR)LocalAlloc(LPTR, (length1 + length2 + 2) * sizeof(WCHAR));
    if (joined) {
        memcpy(joined, first, length1 * sizeof(WCHAR));
        memcpy(joined + length1, second, length2 * sizeof(WCHAR));
    }
    // Released only after its characters were copied. The caller must go on with the returned
    // pointer, even if it is null.
    LocalFree(first);
    return joined;
}

void SplitCommaPair(LPCWSTR text, LPWSTR first, LPWSTR second)
{
    // A null text returns before the clearing, so both buffers keep what they held.
    if (!text)
        return;
    memset(first, 0, COMMA_PAIR_FIRST * sizeof(WCHAR));
    memset(second, 0, COMMA_PAIR_SECOND * sizeof(WCHAR));
    int comma = 0;
    while (text[comma] && text[comma] != ',')
        comma++;
    // "name,a,b" is split at the first comma into "name" and "a,b"; a text without a comma leaves
    // both buffers empty.
    if (!text[comma])
        return;
    int before = comma < COMMA_PAIR_FIRST - 1 ? comma : COMMA_PAIR_FIRST - 1;
    memcpy(first, text, before * sizeof(WCHAR));
    lstrcpynW(second, text + comma + 1, COMMA_PAIR_SECOND);
}

extern "C" TQ_EXPORT void WINAPI GetCompanyName(LPWSTR buffer, DWORD count)
{
    if (!buffer || !count)
        return;
    memset(buffer, 0, count * sizeof(WCHAR));
    DWORD length = (DWORD)lstrlenW(g_VendorWord);
    // One character is reserved for the terminator that the clearing left: a count of 5 yields at
    // most four letters.
    if (length > count - 1)
        length = count - 1;
    memcpy(buffer, g_VendorWord, length * sizeof(WCHAR));
}

void LoadVendorWord(PddFile *file)
{
    char text[PDD_KEY_VALUE_LONG + 1];
    if (!PddReadKeyValue(file, "RegistryKeySetting", "VendorName", text, sizeof text))
        return;
    WCHAR wide[PDD_KEY_VALUE_LONG + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, ARRAYSIZE(wide));
    // The whole array is cleared first, so no tail of a longer earlier word remains behind a
    // shorter new one.
    memset(g_VendorWord, 0, sizeof g_VendorWord);
    lstrcpynW(g_VendorWord, wide, VENDOR_WORD_KEEP + 1);
}

INT GetLocaleCountry()
{
    WCHAR text[16] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, ARRAYSIZE(text)))
        return 0;
    INT value = 0;
    // Nine digits at most keep the value at or below 999,999,999, which fits an INT.
    for (int i = 0; IsDigitW(text[i]) && i < 9; i++)
        value = value * 10 + (text[i] - '0');
    return value;
}

LPCSTR GetDefaultPaperKey(const ModelInfo *model)
{
    if (!model || !model->PaperSizeList)
        return "";
    INT country = GetLocaleCountry();
    // An unreadable locale gives country 0 and so selects A4.
    INT32 code = country == 1 || country == 2 ? PAPER_LETTER : PAPER_A4;
    const OptionEntry *paper = OptionListFindId(model->PaperSizeList, sizeof(PaperSizeEntry), code);
    return paper ? paper->szKeyword : "";
}

extern "C" TQ_EXPORT DWORD WINAPI Prc_GetDefaultInPaperKey(LPSTR buffer, DWORD size)
{
    LPCSTR key = GetDefaultPaperKey(g_pModelInfo);
    DWORD length = (DWORD)lstrlenA(key);
    if (buffer && size) {
        // The return value does not depend on the copy: for the keyword "A4" it is 3, even with a
        // null buffer, so a caller can ask for the size first.
        DWORD copy = length < size - 1 ? length : size - 1;
        memcpy(buffer, key, copy);
        buffer[copy] = 0;
        buffer[size - 1] = 0;
    }
    return length + 1;
}

LPCWSTR PddGetLanguageName()
{
    // Without a model the id is 0, which has no row and gives "0000".
    DWORD id = g_pModelInfo ? g_pModelInfo->LanguageId : 0;
    char code[16] = {};
    for (const auto &row : kLanguages)
        if (row.id == id) {
            lstrcpynA(code, row.code, sizeof code);
            break;
        }
    if (!code[0]) {
        // At least four hexadecimal digits, more for an id that needs them.
        static const char kHex[] = "0123456789abcdef";
        int digits = 4;
        // Stopping at eight digits also keeps the shift below 32 bits, beyond which its result
        // would be undefined. An id of 0x12345 takes five digits.
        while (digits < 8 && (id >> (4 * digits)))
            digits++;
        for (int i = 0; i < digits; i++)
            code[i] = kHex[(id >> (4 * (digits - 1 - i))) & 0xF];
    }
    CharUpperA(code);
    memset(g_LanguageName, 0, sizeof g_LanguageName);
    MultiByteToWideChar(CP_ACP, 0, code, -1, g_LanguageName, LANGUAGE_NAME_UNITS);
    return g_LanguageName;
}

// GetDriverNameText is handed the buffer without a length, so the two sizes have to agree at
// compile time.
static_assert(DRIVER_NAME_UNITS == PRINTER_NAME_UNITS, "the driver name's buffer");

LPCWSTR GetDriverNameStatic(HANDLE hPrinter)
{
    GetDriverNameText(hPrinter, g_DriverName);
    return g_DriverName;
}

BOOL HasPrinterAdminAccess(LPCWSTR printerName)
{
    if (!printerName)
        return FALSE;
    WCHAR name[DRIVER_NAME_UNITS];
    // OpenPrinterW takes a writable name, hence the local copy.
    lstrcpynW(name, printerName, ARRAYSIZE(name));
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = NULL;
    // A failure for another reason, such as an unknown printer name, also answers FALSE.
    if (!OpenPrinterW(name, &printer, &defaults))
        return FALSE;
    ClosePrinter(printer);
    return TRUE;
}

BOOL IsNT6OrLater(void)
{
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof info);
    // GetVersionExW rejects a structure whose size is not filled in, and the answer would then be
    // FALSE.
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 6;
}
