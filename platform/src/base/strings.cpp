// lstr* functions, case mapping and CompareString. Comparison folds case for ASCII, Latin-1,
// Greek, Cyrillic and full-width Latin; the case-sensitive forms order lower case before upper
// case of the same letter, as Windows' word sort does.
#include "internal.h"

namespace {

WCHAR Upper(WCHAR ch)
{
    WORD c = (WORD)ch;
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? (WCHAR)(c - 0x20) : ch;
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return (WCHAR)(c - 0x20);
    if (c >= 0xFF41 && c <= 0xFF5A)
        return (WCHAR)(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return (WCHAR)(c - 0x50);
    if (c == 0xFF)
        return (WCHAR)0x178;
    return ch;
}

WCHAR Lower(WCHAR ch)
{
    WORD c = (WORD)ch;
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? (WCHAR)(c + 0x20) : ch;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return (WCHAR)(c + 0x20);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return (WCHAR)(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return (WCHAR)(c + 0x50);
    if (c == 0x178)
        return (WCHAR)0xFF;
    return ch;
}

WCHAR Unit(WCHAR c) { return c; }
WCHAR Unit(char c) { return (WCHAR)(BYTE)c; }

// Compares UTF-16 texts, or ASCII texts as the UTF-16 texts they read as.
template <typename C>
int Compare(const C *a, size_t na, const C *b, size_t nb, bool ignoreCase)
{
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; i++) {
        WORD ca = (WORD)Lower(Unit(a[i])), cb = (WORD)Lower(Unit(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    if (!ignoreCase)
        for (size_t i = 0; i < n; i++)
            if (a[i] != b[i])
                return Lower(Unit(a[i])) == Unit(a[i]) ? -1 : 1;   // lower case sorts first
    return 0;
}

bool IsAscii(LPCSTR s, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if ((BYTE)s[i] >= 0x80)
            return false;
    return true;
}

// CompareString's answer for its flags, from compare(ignoreCase).
template <typename Fn>
int CompareAnswer(DWORD flags, Fn compare)
{
    if (flags & ~(DWORD)(NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNOREWIDTH | SORT_STRINGSORT)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    int r = compare((flags & NORM_IGNORECASE) != 0);
    return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

std::u16string FromAnsi(LPCSTR s, int n)
{
    if (!s)
        return std::u16string();
    int len = n < 0 ? (int)strlen(s) : n;
    if (len == 0)
        return std::u16string();
    int need = MultiByteToWideChar(CP_ACP, 0, s, len, NULL, 0);
    std::u16string w(need > 0 ? (size_t)need : 0, u'\0');
    if (need > 0)
        MultiByteToWideChar(CP_ACP, 0, s, len, (LPWSTR)&w[0], need);
    return w;
}

// Compares NUL-terminated ANSI texts as the UTF-16 texts they convert to. ASCII reads as itself
// in every code page, so the bytes are compared as they stand up to the first difference; only
// text with other bytes before it is converted.
int CompareAnsi(LPCSTR a, LPCSTR b, bool ignoreCase)
{
    for (size_t i = 0;; i++) {
        const BYTE ca = (BYTE)a[i], cb = (BYTE)b[i];
        if (ca >= 0x80 || cb >= 0x80) {
            std::u16string wa = FromAnsi(a, -1), wb = FromAnsi(b, -1);
            return Compare((LPCWSTR)wa.c_str(), wa.size(), (LPCWSTR)wb.c_str(), wb.size(), ignoreCase);
        }
        const WORD la = (WORD)Lower(ca), lb = (WORD)Lower(cb);
        if (la != lb)
            return la < lb ? -1 : 1;   // the end (0) sorts before any character
        if (!ca)
            break;
    }
    if (!ignoreCase)
        for (size_t i = 0; a[i]; i++)
            if (a[i] != b[i])
                return Lower((BYTE)a[i]) == (BYTE)a[i] ? -1 : 1;   // lower case sorts first
    return 0;
}

// Copies at most iMaxLength - 1 characters and always terminates.
template <typename C>
C *CopyN(C *d, const C *s, int iMaxLength)
{
    if (!d || !s || iMaxLength <= 0)
        return iMaxLength == 0 ? d : NULL;
    int i = 0;
    for (; i < iMaxLength - 1 && s[i]; i++)
        d[i] = s[i];
    d[i] = 0;
    return d;
}

}  // namespace

WCHAR plat::UpperChar(WCHAR ch) { return Upper(ch); }
WCHAR plat::LowerChar(WCHAR ch) { return Lower(ch); }

std::u16string plat::AnsiToUtf16(LPCSTR s, int n) { return FromAnsi(s, n); }

extern "C" {

int WINAPI lstrlenA(LPCSTR s) { return s ? (int)strlen(s) : 0; }
int WINAPI lstrlenW(LPCWSTR s) { return (int)plat::WLen(s); }

LPWSTR WINAPI lstrcpyW(LPWSTR d, LPCWSTR s)
{
    if (!d || !s)
        return NULL;
    memmove(d, s, (plat::WLen(s) + 1) * sizeof(WCHAR));
    return d;
}

LPSTR WINAPI lstrcpyA(LPSTR d, LPCSTR s)
{
    if (!d || !s)
        return NULL;
    memmove(d, s, strlen(s) + 1);
    return d;
}

LPWSTR WINAPI lstrcpynW(LPWSTR d, LPCWSTR s, int iMaxLength) { return CopyN(d, s, iMaxLength); }
LPSTR WINAPI lstrcpynA(LPSTR d, LPCSTR s, int iMaxLength) { return CopyN(d, s, iMaxLength); }

LPWSTR WINAPI lstrcatW(LPWSTR d, LPCWSTR s)
{
    if (!d || !s)
        return NULL;
    lstrcpyW(d + plat::WLen(d), s);
    return d;
}

LPSTR WINAPI lstrcatA(LPSTR d, LPCSTR s)
{
    if (!d || !s)
        return NULL;
    strcat(d, s);
    return d;
}

int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return Compare(a, plat::WLen(a), b, plat::WLen(b), false);
}

int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return Compare(a, plat::WLen(a), b, plat::WLen(b), true);
}

int WINAPI lstrcmpA(LPCSTR a, LPCSTR b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return CompareAnsi(a, b, false);
}

int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b)
{
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    return CompareAnsi(a, b, true);
}

int WINAPI CompareStringW(LCID Locale, DWORD dwCmpFlags, LPCWSTR s1, int n1, LPCWSTR s2, int n2)
{
    (void)Locale;
    if (!s1 || !s2 || n1 < -1 || n2 < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return CompareAnswer(dwCmpFlags, [&](bool ignoreCase) {
        size_t l1 = n1 < 0 ? plat::WLen(s1) : (size_t)n1, l2 = n2 < 0 ? plat::WLen(s2) : (size_t)n2;
        return Compare(s1, l1, s2, l2, ignoreCase);
    });
}

int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR s1, int n1, LPCSTR s2, int n2)
{
    if (!s1 || !s2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // ASCII reads as itself in every code page: such texts are compared as they stand.
    size_t l1 = n1 < 0 ? strlen(s1) : (size_t)n1, l2 = n2 < 0 ? strlen(s2) : (size_t)n2;
    if (IsAscii(s1, l1) && IsAscii(s2, l2))
        return CompareAnswer(dwCmpFlags, [&](bool ignoreCase) { return Compare(s1, l1, s2, l2, ignoreCase); });
    std::u16string w1 = FromAnsi(s1, (int)l1), w2 = FromAnsi(s2, (int)l2);
    return CompareStringW(Locale, dwCmpFlags, (LPCWSTR)w1.c_str(), (int)w1.size(), (LPCWSTR)w2.c_str(),
                          (int)w2.size());
}

// A pointer with a zero high word is a single character to convert, as documented.
LPWSTR WINAPI CharUpperW(LPWSTR s)
{
    if (IS_INTRESOURCE(s))
        return (LPWSTR)(ULONG_PTR)(WORD)Upper((WCHAR)(ULONG_PTR)s);
    for (LPWSTR p = s; *p; p++)
        *p = Upper(*p);
    return s;
}

LPWSTR WINAPI CharLowerW(LPWSTR s)
{
    if (IS_INTRESOURCE(s))
        return (LPWSTR)(ULONG_PTR)(WORD)Lower((WCHAR)(ULONG_PTR)s);
    for (LPWSTR p = s; *p; p++)
        *p = Lower(*p);
    return s;
}

DWORD WINAPI CharUpperBuffW(LPWSTR s, DWORD n)
{
    if (!s)
        return 0;
    for (DWORD i = 0; i < n; i++)
        s[i] = Upper(s[i]);
    return n;
}

DWORD WINAPI CharLowerBuffW(LPWSTR s, DWORD n)
{
    if (!s)
        return 0;
    for (DWORD i = 0; i < n; i++)
        s[i] = Lower(s[i]);
    return n;
}

// Narrow case mapping touches ASCII letters only, leaving double-byte characters intact.
LPSTR WINAPI CharUpperA(LPSTR s)
{
    if (IS_INTRESOURCE(s)) {
        char c = (char)(ULONG_PTR)s;
        return (LPSTR)(ULONG_PTR)(BYTE)((c >= 'a' && c <= 'z') ? c - 32 : c);
    }
    for (LPSTR p = s; *p; p++) {
        if (IsDBCSLeadByte((BYTE)*p) && p[1]) {
            p++;
            continue;
        }
        if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 32);
    }
    return s;
}

LPSTR WINAPI CharLowerA(LPSTR s)
{
    if (IS_INTRESOURCE(s)) {
        char c = (char)(ULONG_PTR)s;
        return (LPSTR)(ULONG_PTR)(BYTE)((c >= 'A' && c <= 'Z') ? c + 32 : c);
    }
    for (LPSTR p = s; *p; p++) {
        if (IsDBCSLeadByte((BYTE)*p) && p[1]) {
            p++;
            continue;
        }
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p + 32);
    }
    return s;
}

LPSTR WINAPI CharNextA(LPCSTR s)
{
    if (!*s)
        return (LPSTR)s;
    if (IsDBCSLeadByte((BYTE)*s) && s[1])
        return (LPSTR)(s + 2);
    return (LPSTR)(s + 1);
}

LPSTR WINAPI CharPrevA(LPCSTR start, LPCSTR cur)
{
    if (cur <= start)
        return (LPSTR)start;
    LPCSTR p = start, prev = start;
    while (p < cur) {
        prev = p;
        p = CharNextA(p);
        if (p == prev)
            break;
    }
    return (LPSTR)prev;
}

BOOL WINAPI IsCharAlphaW(WCHAR ch) { return Upper(ch) != Lower(ch); }
BOOL WINAPI IsCharAlphaNumericW(WCHAR ch) { return IsCharAlphaW(ch) || ((WORD)ch >= '0' && (WORD)ch <= '9'); }

}  // extern "C"
