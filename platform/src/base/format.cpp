// The one printf engine behind wsprintf and StringCchPrintf, for narrow and wide output, with
// Windows argument sizes: 'l' is 32 bits (LONG), 'll' and 'I64' are 64, 'I' and 'z' pointer
// sized. In the W functions %s is wide and %S narrow; in the A functions the reverse.
#include <stdio.h>
#include <string.h>
#include <string>
#include "format.h"

namespace {

template <typename C>
struct Sink {
    C *out;
    size_t cap;   // characters available before the terminator
    size_t len;
    bool truncated;

    void put(C c)
    {
        if (len < cap)
            out[len++] = c;
        else
            truncated = true;
    }
};

char16_t Unit(char c) { return (char16_t)(unsigned char)c; }
char16_t Unit(char16_t c) { return c; }

// n characters of text (bytes read as the characters of their values), padded to width.
template <typename C, typename T>
void PutPadded(Sink<C> &sink, const T *text, size_t n, int width, bool left, bool zero)
{
    int pad = width - (int)n;
    size_t signLen = 0;
    if (zero && !left && n > 0 && (Unit(text[0]) == u'-' || Unit(text[0]) == u'+' || Unit(text[0]) == u' '))
        signLen = 1;
    if (zero && !left && n > 1 && Unit(text[0]) == u'0' && (Unit(text[1]) == u'x' || Unit(text[1]) == u'X'))
        signLen = 2;
    for (size_t i = 0; i < signLen; i++)
        sink.put((C)Unit(text[i]));
    if (!left)
        for (int i = 0; i < pad; i++)
            sink.put(zero ? (C)'0' : (C)' ');
    for (size_t i = signLen; i < n; i++)
        sink.put((C)Unit(text[i]));
    if (left)
        for (int i = 0; i < pad; i++)
            sink.put((C)' ');
}

// The length of an argument's text: up to its terminator, or to the precision when one is given.
template <typename T>
size_t ArgLength(const T *s, int precision)
{
    size_t n = 0;
    while (s[n] && (precision < 0 || (int)n < precision))
        n++;
    return n;
}

// Narrow text in a wide output is converted from the ANSI code page; wide text in a narrow
// output is converted to it. Text of the output's own width goes out as it stands.
template <typename C>
void PutWide(Sink<C> &sink, const char16_t *s, size_t n, int width, bool left)
{
    if (sizeof(C) == 2 || n == 0) {
        PutPadded(sink, s, n, width, left, false);
        return;
    }
    int need = WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)s, (int)n, NULL, 0, NULL, NULL);
    std::string narrow(need > 0 ? (size_t)need : 0, '\0');
    if (need > 0)
        WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)s, (int)n, &narrow[0], need, NULL, NULL);
    PutPadded(sink, narrow.data(), narrow.size(), width, left, false);
}

template <typename C>
void PutNarrow(Sink<C> &sink, const char *s, size_t n, int width, bool left)
{
    if (sizeof(C) == 1 || n == 0) {
        PutPadded(sink, s, n, width, left, false);
        return;
    }
    int need = MultiByteToWideChar(CP_ACP, 0, s, (int)n, NULL, 0);
    std::u16string wide(need > 0 ? (size_t)need : 0, u'\0');
    if (need > 0)
        MultiByteToWideChar(CP_ACP, 0, s, (int)n, (LPWSTR)&wide[0], need);
    PutPadded(sink, wide.data(), wide.size(), width, left, false);
}

template <typename C>
size_t Run(C *out, size_t cap, const C *fmt, va_list ap, bool allowFloat, bool *truncated)
{
    Sink<C> sink{out, cap, 0, false};
    for (const C *p = fmt; *p; p++) {
        if (*p != (C)'%') {
            sink.put(*p);
            continue;
        }
        const C *specStart = p;
        p++;
        bool left = false, zero = false, plus = false, space = false, alt = false;
        for (;; p++) {
            if (*p == (C)'-') left = true;
            else if (*p == (C)'0') zero = true;
            else if (*p == (C)'+') plus = true;
            else if (*p == (C)' ') space = true;
            else if (*p == (C)'#') alt = true;
            else break;
        }
        int width = 0;
        if (*p == (C)'*') {
            width = va_arg(ap, int);
            if (width < 0) {
                left = true;
                width = -width;
            }
            p++;
        } else {
            while (*p >= (C)'0' && *p <= (C)'9')
                width = width * 10 + (*p++ - (C)'0');
        }
        int precision = -1;
        if (*p == (C)'.') {
            p++;
            precision = 0;
            if (*p == (C)'*') {
                precision = va_arg(ap, int);
                p++;
            } else {
                while (*p >= (C)'0' && *p <= (C)'9')
                    precision = precision * 10 + (*p++ - (C)'0');
            }
        }
        int size = 32;          // bits of an integer argument
        int textWidth = 0;      // 0: natural for C, 1: narrow (h), 2: wide (l/w)
        if (*p == (C)'h') { textWidth = 1; size = 16; p++; }
        else if (*p == (C)'l' && p[1] == (C)'l') { size = 64; p += 2; }
        else if (*p == (C)'l' || *p == (C)'w') { textWidth = 2; p++; }
        else if (*p == (C)'I' && p[1] == (C)'6' && p[2] == (C)'4') { size = 64; p += 3; }
        else if (*p == (C)'I' && p[1] == (C)'3' && p[2] == (C)'2') { size = 32; p += 3; }
        else if (*p == (C)'I' || *p == (C)'z') { size = 64; p++; }
        C type = *p;
        if (!type)
            break;
        bool naturalWide = sizeof(C) == 2;
        switch (type < 128 ? (char)type : (char)1) {
        case '%':
            sink.put((C)'%');
            break;
        case 'c': case 'C': {
            bool wide = textWidth == 2 || (textWidth == 0 && ((type == (C)'c') == naturalWide));
            int v = va_arg(ap, int);
            char16_t w = (char16_t)(WORD)v;
            char n = (char)v;
            if (wide)
                PutWide(sink, &w, 1, width, left);
            else
                PutNarrow(sink, &n, 1, width, left);
            break;
        }
        case 's': case 'S': {
            bool wide = textWidth == 2 || (textWidth == 0 && ((type == (C)'s') == naturalWide));
            if (wide) {
                const char16_t *text = (const char16_t *)va_arg(ap, LPCWSTR);
                if (!text)
                    text = u"(null)";
                PutWide(sink, text, ArgLength(text, precision), width, left);
            } else {
                const char *text = va_arg(ap, LPCSTR);
                if (!text)
                    text = "(null)";
                PutNarrow(sink, text, ArgLength(text, precision), width, left);
            }
            break;
        }
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            bool isSigned = type == (C)'d' || type == (C)'i';
            ULONGLONG u;
            LONGLONG s = 0;
            if (size == 64) {
                u = va_arg(ap, ULONGLONG);
                s = (LONGLONG)u;
            } else {
                unsigned int raw = va_arg(ap, unsigned int);
                if (size == 16) raw &= 0xFFFF;
                u = raw;
                s = size == 16 ? (SHORT)raw : (INT)raw;
            }
            char buf[80];
            char spec[16];
            const char *mod = "ll";
            if (isSigned)
                snprintf(spec, sizeof spec, "%%%s%s%s.*%sd", plus ? "+" : "", space ? " " : "", "", mod);
            else
                snprintf(spec, sizeof spec, "%%%s.*%s%c", alt ? "#" : "", mod, (char)type);
            int prec = precision < 0 ? 1 : precision;
            if (isSigned)
                snprintf(buf, sizeof buf, spec, prec, (long long)s);
            else
                snprintf(buf, sizeof buf, spec, prec, (unsigned long long)u);
            PutPadded(sink, buf, strlen(buf), width, left, zero && precision < 0);
            break;
        }
        case 'p': {
            char buf[40];
            snprintf(buf, sizeof buf, "%016llX", (unsigned long long)(ULONG_PTR)va_arg(ap, void *));
            PutPadded(sink, buf, strlen(buf), width, left, false);
            break;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            if (allowFloat) {
                char spec[16], buf[512];
                snprintf(spec, sizeof spec, "%%%s%s%s.*%c", plus ? "+" : "", space ? " " : "", alt ? "#" : "",
                         (char)type);
                snprintf(buf, sizeof buf, spec, precision < 0 ? 6 : precision, va_arg(ap, double));
                PutPadded(sink, buf, strlen(buf), width, left, zero);
                break;
            }
            [[fallthrough]];
        default:
            // Unknown conversions are copied as they stand, as wsprintf does.
            for (const C *q = specStart; q <= p; q++)
                sink.put(*q);
            break;
        }
    }
    out[sink.len] = 0;
    if (truncated)
        *truncated = sink.truncated;
    return sink.len;
}

}  // namespace

size_t plat::FormatA(LPSTR out, size_t cch, LPCSTR fmt, va_list ap, bool allowFloat, bool *truncated)
{
    return Run<char>(out, cch - 1, fmt, ap, allowFloat, truncated);
}

size_t plat::FormatW(LPWSTR out, size_t cch, LPCWSTR fmt, va_list ap, bool allowFloat, bool *truncated)
{
    return Run<WCHAR>(out, cch - 1, fmt, ap, allowFloat, truncated);
}

// wsprintf writes at most 1024 characters, the terminator included.
extern "C" {

int WINAPI wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist)
{
    if (!lpOut || !lpFmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return (int)plat::FormatA(lpOut, 1024, lpFmt, arglist, false, nullptr);
}

int WINAPI wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist)
{
    if (!lpOut || !lpFmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return (int)plat::FormatW(lpOut, 1024, lpFmt, arglist, false, nullptr);
}

int WINAPIV wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...)
{
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfA(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

int WINAPIV wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...)
{
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfW(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

}  // extern "C"
