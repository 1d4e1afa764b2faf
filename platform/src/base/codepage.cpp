// Code-page conversion: UTF-8 natively, 932 and 1252 through glibc's iconv, with the Windows
// rules for counting, short buffers, invalid input and default characters.
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <vector>
#include "internal.h"

namespace {

UINT ResolveCodePage(UINT cp)
{
    if (cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_OEMCP)
        return (UINT)atoi(PlatGetConfig("WINPLAT_ACP"));
    return cp;
}

const char *IconvName(UINT cp)
{
    switch (cp) {
    case 932: return "CP932";
    case 1252: return "CP1252";
    default: return nullptr;
    }
}

// One cached descriptor per thread, code page and direction, closed when the thread ends.
struct DescriptorCache {
    std::map<std::pair<UINT, bool>, iconv_t> map;
    ~DescriptorCache()
    {
        for (auto &e : map)
            if (e.second != (iconv_t)-1)
                iconv_close(e.second);
    }
};

iconv_t Descriptor(UINT cp, bool toWide)
{
    thread_local DescriptorCache cache;
    auto key = std::make_pair(cp, toWide);
    auto it = cache.map.find(key);
    if (it != cache.map.end()) {
        iconv(it->second, NULL, NULL, NULL, NULL);
        return it->second;
    }
    const char *name = IconvName(cp);
    iconv_t cd = toWide ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
    cache.map[key] = cd;
    return cd;
}

bool IsLead932(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Decodes UTF-8; invalid sequences become U+FFFD and set *bad.
void DecodeUtf8(const BYTE *s, size_t n, std::vector<WCHAR> &out, bool *bad)
{
    size_t i = 0;
    while (i < n) {
        BYTE b = s[i];
        DWORD c;
        int extra;
        DWORD min;
        if (b < 0x80) { out.push_back(b); i++; continue; }
        if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; min = 0x10000; }
        else { out.push_back(0xFFFD); *bad = true; i++; continue; }
        int k = 1;
        for (; k <= extra && i + k < n && (s[i + k] & 0xC0) == 0x80; k++)
            c = (c << 6) | (s[i + k] & 0x3F);
        if (k <= extra || c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out.push_back(0xFFFD);
            *bad = true;
            i += k;
            continue;
        }
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back((WCHAR)(0xD800 + (c >> 10)));
            out.push_back((WCHAR)(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back((WCHAR)c);
        }
    }
}

// Decodes a code page through iconv, character by character on errors.
void DecodeIconv(UINT cp, const BYTE *s, size_t n, std::vector<WCHAR> &out, bool *bad)
{
    iconv_t cd = Descriptor(cp, true);
    if (cd == (iconv_t)-1) {   // glibc without the code page's converter
        out.insert(out.end(), n, (WCHAR)0xFFFD);
        *bad = true;
        return;
    }
    size_t i = 0;
    while (i < n) {
        size_t unit = (cp == 932 && IsLead932(s[i])) ? 2 : 1;
        if (i + unit > n) {   // a lead byte without its trail byte
            out.push_back(cp == 932 ? 0x30FB : 0xFFFD);
            *bad = true;
            break;
        }
        WCHAR w[4];
        char *in = (char *)(s + i);
        size_t inLeft = unit, outLeft = sizeof w;
        char *o = (char *)w;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == (size_t)-1 || inLeft != 0) {
            iconv(cd, NULL, NULL, NULL, NULL);
            if (cp == 1252 && unit == 1) {
                out.push_back(s[i]);   // the five undefined bytes map to the same C1 code points
            } else {
                out.push_back(0x30FB);
                *bad = true;
            }
        } else {
            for (WCHAR *p = w; (char *)p < o; p++)
                out.push_back(*p);
        }
        i += unit;
    }
}

void EncodeUtf8(const WCHAR *s, size_t n, std::string &out)
{
    out = plat::Utf16ToUtf8(s, (int)n);
}

// Encodes through iconv; unmappable characters become the default character.
void EncodeIconv(UINT cp, const WCHAR *s, size_t n, const char *defChar, std::string &out, bool *usedDefault)
{
    iconv_t cd = Descriptor(cp, false);
    if (cd == (iconv_t)-1) {
        for (size_t i = 0; i < n; i++)
            out += defChar;
        *usedDefault = n > 0;
        return;
    }
    for (size_t i = 0; i < n; i++) {
        size_t unit = ((WORD)s[i] >= 0xD800 && (WORD)s[i] < 0xDC00 && i + 1 < n) ? 2 : 1;
        char buf[8];
        char *in = (char *)(s + i);
        size_t inLeft = unit * sizeof(WCHAR), outLeft = sizeof buf;
        char *o = buf;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == (size_t)-1 || inLeft != 0) {
            iconv(cd, NULL, NULL, NULL, NULL);
            out += defChar;
            *usedDefault = true;
        } else {
            out.append(buf, (size_t)(o - buf));
        }
        i += unit - 1;
    }
}

}  // namespace

extern "C" {

UINT WINAPI GetACP(void) { return ResolveCodePage(CP_ACP); }
UINT WINAPI GetOEMCP(void) { return ResolveCodePage(CP_ACP); }

BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    UINT cp = ResolveCodePage(CodePage);
    if (cp == 932)
        return IsLead932(TestChar);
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
        (cchWideChar > 0 && !lpWideCharStr) || (cp != CP_UTF8 && !IconvName(cp))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : (size_t)cbMultiByte;
    std::vector<WCHAR> out;
    out.reserve(n);
    bool bad = false;
    const BYTE *s = (const BYTE *)lpMultiByteStr;
    // A NUL is converted like any character; it never starts a double-byte pair.
    size_t start = 0;
    for (size_t i = 0; i <= n; i++) {
        if (i == n || s[i] == 0) {
            if (cp == CP_UTF8)
                DecodeUtf8(s + start, i - start, out, &bad);
            else
                DecodeIconv(cp, s + start, i - start, out, &bad);
            if (i < n)
                out.push_back(0);
            start = i + 1;
        } else if (cp == 932 && IsLead932(s[i]) && i + 1 < n && s[i + 1] != 0) {
            i++;
        }
    }
    if (bad && (dwFlags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0)
        return (int)out.size();
    if (out.size() > (size_t)cchWideChar) {
        memcpy(lpWideCharStr, out.data(), (size_t)cchWideChar * sizeof(WCHAR));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(lpWideCharStr, out.data(), out.size() * sizeof(WCHAR));
    return (int)out.size();
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                               LPBOOL lpUsedDefaultChar)
{
    UINT cp = ResolveCodePage(CodePage);
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr) || (cp != CP_UTF8 && !IconvName(cp)) ||
        (cp == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = cchWideChar == -1 ? plat::WLen(lpWideCharStr) + 1 : (size_t)cchWideChar;
    std::string out;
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
        EncodeIconv(cp, lpWideCharStr, n, lpDefaultChar ? lpDefaultChar : "?", out, &usedDefault);
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault;
    if (cbMultiByte == 0)
        return (int)out.size();
    if (out.size() > (size_t)cbMultiByte) {
        memcpy(lpMultiByteStr, out.data(), (size_t)cbMultiByte);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(lpMultiByteStr, out.data(), out.size());
    return (int)out.size();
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
