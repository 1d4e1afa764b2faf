// Code-page conversion: UTF-8, 932 and 1252, table-driven, with the Windows rules for counting,
// short buffers, invalid input and default characters.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include <mutex>
#include "cp932_table.h"
#include "internal.h"

namespace {

// The ANSI code page, read from the configuration again only after the configuration changed:
// the conversions of short strings are called often.
UINT ResolveCodePage(UINT cp)
{
    if (cp != CP_ACP && cp != CP_THREAD_ACP && cp != CP_OEMCP)
        return cp;
    static std::atomic<unsigned long long> cached{0};   // generation << 32 | code page
    const unsigned generation = plat::ConfigGeneration();
    const unsigned long long c = cached.load(std::memory_order_relaxed);
    if ((unsigned)(c >> 32) == generation)
        return (UINT)c;
    const UINT acp = (UINT)atoi(PlatGetConfig("WINPLAT_ACP"));
    cached.store(((unsigned long long)generation << 32) | acp, std::memory_order_relaxed);
    return acp;
}

bool IsKnownCodePage(UINT cp) { return cp == CP_UTF8 || cp == 932 || cp == 1252; }

// Where the conversion's output goes: into the caller's buffer while it has room, and counted
// throughout, so one pass answers both the size and the text.
template <typename T>
struct Sink {
    T *out;
    size_t room;
    size_t n;
    void Put(T c)
    {
        if (n < room)
            out[n] = c;
        n++;
    }
    // Bytes below 0x80, each one unit.
    void PutAscii(const BYTE *s, size_t count)
    {
        const size_t fit = n < room ? (count < room - n ? count : room - n) : 0;
        for (size_t k = 0; k < fit; k++)
            out[n + k] = (T)s[k];
        n += count;
    }
};

// The length of the run of bytes below 0x80 at s, eight at a time while it lasts: most texts
// converted are mostly ASCII.
size_t AsciiRun(const BYTE *s, size_t n)
{
    size_t i = 0;
    for (unsigned long long w; n - i >= sizeof w; i += sizeof w) {
        memcpy(&w, s + i, sizeof w);
        if (w & 0x8080808080808080ULL)
            break;
    }
    while (i < n && s[i] < 0x80)
        i++;
    return i;
}

// Code page 1252's bytes 0x80-0x9F; the five undefined ones decode to the C1 code point of the
// same value and nothing encodes to them.
const WCHAR k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

BYTE Encode1252(WCHAR ch)
{
    WORD c = (WORD)ch;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return (BYTE)c;
    for (BYTE i = 0; i < 32; i++)
        if (k1252High[i] == c && c > 0x9F)
            return (BYTE)(0x80 + i);
    return 0;
}

// Code page 932's encoding: the code of each unit, 0 for none. Where several codes decode to one
// unit the code page encodes to JIS X 0208 and NEC row 13 first, then the IBM extensions
// (0xFA-0xFC), the NEC-selected IBM extensions (0xED, 0xEE) last.
const WORD *Cp932Codes()
{
    static WORD codes[0x10000];
    static std::once_flag once;
    std::call_once(once, [] {
        auto rank = [](WORD code) { return (code >> 8) == 0xED || (code >> 8) == 0xEE ? 2 : (code >> 8) >= 0xFA ? 1 : 0; };
        for (WORD b = 0; b < 0x80; b++)
            codes[b] = b;
        for (WORD b = 0xA1; b <= 0xDF; b++)
            codes[0xFF61 + b - 0xA1] = b;
        for (int lead = 0x81; lead <= 0xFC; lead++)
            for (int trail = 0x40; trail <= 0xFC; trail++) {
                const WCHAR unit = plat::Cp932DoubleByte((BYTE)lead, (BYTE)trail);
                const WORD code = (WORD)(lead << 8 | trail);
                WORD &known = codes[(WORD)unit];
                if (unit && (!known || rank(code) < rank(known)))
                    known = code;
            }
        // Characters whose JIS forms the code page holds, encoded one way only.
        static const WORD kOneWay[][2] = {{0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00A5, 0x005C},
                                          {0x00AC, 0x81CA}, {0x2014, 0x815C}, {0x2016, 0x8161},
                                          {0x203E, 0x007E}, {0x2212, 0x817C}, {0x301C, 0x8160}};
        for (const auto &m : kOneWay)
            codes[m[0]] = m[1];
    });
    return codes;
}

// Decodes one character of UTF-8 from s[0] (>= 0x80); invalid sequences become U+FFFD and set
// *bad. Answers the bytes taken.
size_t DecodeUtf8(const BYTE *s, size_t n, Sink<WCHAR> &out, bool *bad)
{
    const BYTE b = s[0];
    DWORD c, min;
    size_t extra;
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; min = 0x10000; }
    else {
        out.Put(0xFFFD);
        *bad = true;
        return 1;
    }
    size_t k = 1;
    for (; k <= extra && k < n && (s[k] & 0xC0) == 0x80; k++)
        c = (c << 6) | (s[k] & 0x3F);
    if (k <= extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        out.Put(0xFFFD);
        *bad = true;
        return k;
    }
    if (c >= 0x10000) {
        c -= 0x10000;
        out.Put((WCHAR)(0xD800 + (c >> 10)));
        out.Put((WCHAR)(0xDC00 + (c & 0x3FF)));
    } else {
        out.Put((WCHAR)c);
    }
    return extra + 1;
}

// Decodes one character of code page 932 from s[0] (>= 0x80). A lead byte pairs with any byte
// but NUL; a pair that is no code, a lead byte without a pair and a byte that is no character
// become the katakana middle dot, as Windows answers, and set *bad.
size_t Decode932(const BYTE *s, size_t n, Sink<WCHAR> &out, bool *bad)
{
    const BYTE b = s[0];
    if (b >= 0xA1 && b <= 0xDF) {   // half-width katakana
        out.Put((WCHAR)(0xFF61 + b - 0xA1));
        return 1;
    }
    const bool pair = plat::IsCp932Lead(b) && n > 1 && s[1] != 0;
    const WCHAR unit = pair ? plat::Cp932DoubleByte(b, s[1]) : 0;
    out.Put(unit ? unit : (WCHAR)0x30FB);
    *bad = *bad || !unit;
    return pair ? 2 : 1;
}

void Decode(UINT cp, const BYTE *s, size_t n, Sink<WCHAR> &out, bool *bad)
{
    size_t i = 0;
    while (i < n) {
        const BYTE b = s[i];
        if (b < 0x80) {   // ASCII is itself in all three
            const size_t run = AsciiRun(s + i, n - i);
            out.PutAscii(s + i, run);
            i += run;
        } else if (cp == CP_UTF8) {
            i += DecodeUtf8(s + i, n - i, out, bad);
        } else if (cp == 932) {
            i += Decode932(s + i, n - i, out, bad);
        } else {
            out.Put(b < 0xA0 ? k1252High[b - 0x80] : (WCHAR)b);
            i++;
        }
    }
}

void EncodeUtf8(const WCHAR *s, size_t n, Sink<char> &out)
{
    for (size_t i = 0; i < n; i++) {
        DWORD c = (WORD)s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && (WORD)s[i + 1] >= 0xDC00 && (WORD)s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + ((WORD)s[i + 1] - 0xDC00);
            i++;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;   // a lone surrogate
        }
        if (c < 0x80) {
            out.Put((char)c);
        } else if (c < 0x800) {
            out.Put((char)(0xC0 | (c >> 6)));
            out.Put((char)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.Put((char)(0xE0 | (c >> 12)));
            out.Put((char)(0x80 | ((c >> 6) & 0x3F)));
            out.Put((char)(0x80 | (c & 0x3F)));
        } else {
            out.Put((char)(0xF0 | (c >> 18)));
            out.Put((char)(0x80 | ((c >> 12) & 0x3F)));
            out.Put((char)(0x80 | ((c >> 6) & 0x3F)));
            out.Put((char)(0x80 | (c & 0x3F)));
        }
    }
}

// TRUE when code page 932's code reads back as the unit: not one of the best-fit codes that
// encode a character the code page has no place for by a look-alike.
bool Cp932Exact(WORD code, WCHAR unit)
{
    if (code < 0x80)
        return code == unit;
    if (code <= 0xFF)
        return code >= 0xA1 && code <= 0xDF && unit == (WCHAR)(0xFF61 + code - 0xA1);
    return plat::Cp932DoubleByte((BYTE)(code >> 8), (BYTE)code) == unit;
}

// Encodes into code page 932 or 1252; a character without a code (a surrogate pair counts as
// one) becomes the default character, and with `exact` (WC_NO_BEST_FIT_CHARS) so does one whose
// only code is a best fit that reads back as another character.
void EncodeAnsi(UINT cp, const WCHAR *s, size_t n, const char *defChar, Sink<char> &out, bool *usedDefault,
                bool exact)
{
    const WORD *codes = cp == 932 ? Cp932Codes() : nullptr;
    for (size_t i = 0; i < n; i++) {
        const WORD c = (WORD)s[i];
        WORD code = c;
        if (c >= 0x80) {
            // A pair is a high surrogate and a low one; a lone surrogate is a character without
            // a code of its own (it must not take the next unit, which may be the NUL).
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && (WORD)s[i + 1] >= 0xDC00 && (WORD)s[i + 1] < 0xE000) {
                code = 0;
                i++;
            } else {
                code = codes ? codes[c] : Encode1252((WCHAR)c);
                if (codes && exact && code && !Cp932Exact(code, (WCHAR)c))
                    code = 0;
            }
            if (!code) {
                for (const char *d = defChar; *d; d++)
                    out.Put(*d);
                *usedDefault = true;
                continue;
            }
        }
        if (code > 0xFF)
            out.Put((char)(code >> 8));
        out.Put((char)code);
    }
}

}  // namespace

std::string plat::Utf16ToUtf8(LPCWSTR s, int cch)
{
    if (!s)
        return std::string();
    const size_t n = cch < 0 ? WLen(s) : (size_t)cch;
    Sink<char> count = {nullptr, 0, 0};
    EncodeUtf8(s, n, count);
    std::string out(count.n, '\0');
    Sink<char> text = {&out[0], out.size(), 0};
    EncodeUtf8(s, n, text);
    return out;
}

extern "C" {

UINT WINAPI GetACP(void) { return ResolveCodePage(CP_ACP); }
UINT WINAPI GetOEMCP(void) { return ResolveCodePage(CP_ACP); }

BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    UINT cp = ResolveCodePage(CodePage);
    if (cp == 932)
        return plat::IsCp932Lead(TestChar);
    if (cp != 1252 && cp != CP_UTF8)
        SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar)
{
    UINT cp = ResolveCodePage(CodePage);
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr) || !IsKnownCodePage(cp)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : (size_t)cbMultiByte;
    const BYTE *s = (const BYTE *)lpMultiByteStr;
    bool bad = false;
    if (dwFlags & MB_ERR_INVALID_CHARS) {   // refused input leaves the buffer untouched
        Sink<WCHAR> count = {nullptr, 0, 0};
        Decode(cp, s, n, count, &bad);
        if (bad) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        if (cchWideChar == 0)   // the size alone: this pass counted it
            return (int)count.n;
    }
    Sink<WCHAR> out = {lpWideCharStr, (size_t)cchWideChar, 0};
    Decode(cp, s, n, out, &bad);
    if (cchWideChar > 0 && out.n > (size_t)cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return (int)out.n;
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar)
{
    UINT cp = ResolveCodePage(CodePage);
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr) || !IsKnownCodePage(cp) ||
        (cp == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = cchWideChar == -1 ? plat::WLen(lpWideCharStr) + 1 : (size_t)cchWideChar;
    Sink<char> out = {lpMultiByteStr, (size_t)cbMultiByte, 0};
    bool usedDefault = false;
    if (cp == CP_UTF8) {
        if (dwFlags & WC_ERR_INVALID_CHARS) {
            for (size_t i = 0; i < n; i++) {
                WORD c = (WORD)lpWideCharStr[i];
                bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < n && (WORD)lpWideCharStr[i + 1] >= 0xDC00 &&
                            (WORD)lpWideCharStr[i + 1] < 0xE000;
                if (pair) {
                    i++;
                } else if (c >= 0xD800 && c < 0xE000) {
                    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                    return 0;
                }
            }
        }
        EncodeUtf8(lpWideCharStr, n, out);
    } else {
        EncodeAnsi(cp, lpWideCharStr, n, lpDefaultChar ? lpDefaultChar : "?", out, &usedDefault,
                   (dwFlags & WC_NO_BEST_FIT_CHARS) != 0);
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault;
    if (cbMultiByte > 0 && out.n > (size_t)cbMultiByte) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return (int)out.n;
}

// The user's locale: WINPLAT_LCID when set (a test chooses it apart from the code page), else
// Japanese with code page 932 and US English otherwise.
LCID WINAPI GetUserDefaultLCID(void)
{
    const char *set = PlatGetConfig("WINPLAT_LCID");
    if (set && *set) {
        char *end = nullptr;
        unsigned long lcid = strtoul(set, &end, 0);
        if (end && !*end && lcid > 0 && lcid <= 0xFFFFF)
            return (LCID)lcid;
    }
    return GetACP() == 932 ? 0x0411 : 0x0409;
}
LANGID WINAPI GetUserDefaultUILanguage(void) { return (LANGID)GetUserDefaultLCID(); }
LANGID WINAPI GetSystemDefaultLangID(void) { return (LANGID)GetUserDefaultLCID(); }

// Locale information of the locales the stand-in knows: the country code (LOCALE_ICOUNTRY) and
// the measurement system (LOCALE_IMEASURE: 0 metric, 1 U.S.), as text or with
// LOCALE_RETURN_NUMBER as a DWORD.
int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData)
{
    struct LocaleRow {
        LCID lcid;
        DWORD country, measure;
    };
    static const LocaleRow kLocales[] = {
        {0x0409, 1, 1},  {0x0411, 81, 0}, {0x1009, 2, 0},   {0x0c0c, 2, 0},  {0x0809, 44, 0},
        {0x0407, 49, 0}, {0x040c, 33, 0}, {0x0804, 86, 0},  {0x0404, 886, 0}, {0x0412, 82, 0},
    };
    if (cchData < 0 || (cchData > 0 && !lpLCData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT || Locale == 0)
        Locale = GetUserDefaultLCID();
    LCTYPE type = LCType & ~(LCTYPE)(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    if (type != LOCALE_ICOUNTRY && type != LOCALE_IMEASURE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const LocaleRow *row = nullptr;
    for (const LocaleRow &r : kLocales)
        if (r.lcid == (Locale & 0xFFFF))
            row = &r;
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD value = type == LOCALE_ICOUNTRY ? row->country : row->measure;
    if (LCType & LOCALE_RETURN_NUMBER) {
        const int need = (int)(sizeof(DWORD) / sizeof(WCHAR));
        if (cchData == 0)
            return need;
        if (cchData < need) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        memcpy(lpLCData, &value, sizeof value);
        return need;
    }
    char text[16];
    snprintf(text, sizeof text, "%u", (unsigned)value);
    int need = (int)strlen(text) + 1;
    if (cchData == 0)
        return need;
    if (cchData < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < need; i++)
        lpLCData[i] = (WCHAR)text[i];
    return need;
}

}  // extern "C"
