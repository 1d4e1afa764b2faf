// Internet functions (wininet.dll, present only while loaded): InternetCrackUrlW takes a URL
// apart into scheme, user name, password, host, port, path and extra information, as documented:
// a component whose pointer and length are both zero is not returned; a null pointer with a
// length gets a pointer into the URL; a buffer receives a terminated copy (decoded with
// ICU_DECODE) and the length member the characters copied. A bracketed IPv6 literal comes back
// without its brackets.
#include "internal.h"
#include "../../include/wininet.h"

namespace {

// Cracking runs in two stages. The entry point first walks the URL once from left to right,
// cutting it into slices that point into the caller's text without copying, and returns early on a
// malformed URL before it writes to the caller's structure. It then stores the scheme kind and
// port and hands the slices over one by one, where each is returned as a pointer, copied or
// skipped. There is no shared mutable state; errors travel through SetLastError.
struct Piece {
    LPCWSTR p;
    DWORD n;
};

const struct {
    const char16_t *name;
    INTERNET_SCHEME scheme;
    INTERNET_PORT port;
} kSchemes[] = {
    {u"ftp", INTERNET_SCHEME_FTP, 21},     {u"gopher", INTERNET_SCHEME_GOPHER, 70},
    {u"http", INTERNET_SCHEME_HTTP, 80},   {u"https", INTERNET_SCHEME_HTTPS, 443},
    {u"file", INTERNET_SCHEME_FILE, 0},    {u"news", INTERNET_SCHEME_NEWS, 0},
    {u"mailto", INTERNET_SCHEME_MAILTO, 0}, {u"res", INTERNET_SCHEME_RES, 0},
};

bool IsSchemeChar(WCHAR c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
           c == L'-' || c == L'.';
}

int HexDigit(WCHAR c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::u16string Text(const Piece &piece, bool decode)
{
    std::u16string out;
    for (DWORD i = 0; i < piece.n; i++) {
        int hi, lo;
        // The bound i + 2 < n keeps both digits inside the slice, so a cut-off "%4" at its end is
        // copied as it stands, as is "%zz". "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (decode && piece.p[i] == L'%' && i + 2 < piece.n && (hi = HexDigit(piece.p[i + 1])) >= 0 &&
            (lo = HexDigit(piece.p[i + 2])) >= 0) {
            out += (char16_t)(hi * 16 + lo);
            i += 2;
        } else {
            out += (char16_t)piece.p[i];
        }
    }
    return out;
}

// Hands one component to the caller; FALSE with ERROR_INSUFFICIENT_BUFFER when its buffer is short.
BOOL Give(const Piece &piece, LPWSTR *buffer, DWORD *length, bool decode)
{
    if (!*buffer && !*length)
        return TRUE;
    // This result is neither terminated nor decoded, and it stays valid only as long as the
    // caller's URL does.
    if (!*buffer) {
        *buffer = (LPWSTR)piece.p;
        *length = piece.n;
        return TRUE;
    }
    std::u16string text = Text(piece, decode);
    // On failure the length counts the terminator, on success it does not: "example" needs 8 but
    // reports 7.
    if (*length < text.size() + 1) {
        *length = (DWORD)text.size() + 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(*buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    *length = (DWORD)text.size();
    return TRUE;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

}  // namespace

extern "C" BOOL WINAPI InternetCrackUrlW(LPCWSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags,
                                         LPURL_COMPONENTSW uc)
{
    if (!lpszUrl || !uc || uc->dwStructSize != sizeof(URL_COMPONENTSW))
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD n = dwUrlLength ? dwUrlLength : (DWORD)plat::WLen(lpszUrl);
    LPCWSTR url = lpszUrl, end = lpszUrl + n;
    LPCWSTR colon = url;
    while (colon < end && IsSchemeChar(*colon))
        colon++;
    if (colon == url || colon == end || *colon != L':')
        return Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    // Absent parts keep this empty slice at the colon, so a caller asking for a pointer gets a
    // non-null one with length 0.
    Piece scheme = {url, (DWORD)(colon - url)}, user = {colon, 0}, password = {colon, 0}, host = {colon, 0};
    INTERNET_SCHEME kind = INTERNET_SCHEME_UNKNOWN;
    INTERNET_PORT port = 0;
    // Comparing lengths first keeps "http" from matching the start of "https". A scheme not in the
    // table is no error: it stays unknown with port 0.
    for (const auto &s : kSchemes)
        if (plat::WLen((LPCWSTR)s.name) == scheme.n &&
            CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, scheme.p, (int)scheme.n, (LPCWSTR)s.name,
                           (int)scheme.n) == CSTR_EQUAL) {
            kind = s.scheme;
            port = s.port;
        }
    LPCWSTR p = colon + 1;
    // Without "//", as in "mailto:x", everything after the colon goes to the path and extra
    // information.
    if (end - p >= 2 && p[0] == L'/' && p[1] == L'/') {
        LPCWSTR start = p + 2, stop = start;
        while (stop < end && *stop != L'/' && *stop != L'?' && *stop != L'#')
            stop++;
        // The last '@' ends the user information, but the first ':' splits it: "u:p:q@h" gives
        // user "u" and password "p:q".
        LPCWSTR at = NULL;
        for (LPCWSTR q = start; q < stop; q++)
            if (*q == L'@')
                at = q;
        if (at) {
            LPCWSTR sep = start;
            while (sep < at && *sep != L':')
                sep++;
            user = {start, (DWORD)(sep - start)};
            if (sep < at)
                password = {sep + 1, (DWORD)(at - sep - 1)};
            start = at + 1;
        }
        LPCWSTR portAt;
        if (start < stop && *start == L'[') {
            LPCWSTR close = start;
            while (close < stop && *close != L']')
                close++;
            if (close == stop)
                return Fail(ERROR_INTERNET_INVALID_URL);
            // For "[::1]:8080" the closing bracket is at offset 4, so the host length is 4 - 0 - 1
            // = 3.
            host = {start + 1, (DWORD)(close - start - 1)};
            portAt = close + 1;
            if (portAt < stop && *portAt != L':')
                return Fail(ERROR_INTERNET_INVALID_URL);
        } else {
            portAt = start;
            while (portAt < stop && *portAt != L':')
                portAt++;
            host = {start, (DWORD)(portAt - start)};
        }
        if (portAt < stop) {
            DWORD value = 0;
            if (portAt + 1 == stop)
                return Fail(ERROR_INTERNET_INVALID_URL);
            for (LPCWSTR q = portAt + 1; q < stop; q++) {
                // Checking at each digit also keeps the value from overflowing: it never exceeds
                // 65535 * 10 + 9.
                if (*q < L'0' || *q > L'9' || (value = value * 10 + (DWORD)(*q - L'0')) > 65535)
                    return Fail(ERROR_INTERNET_INVALID_URL);
            }
            port = (INTERNET_PORT)value;
        }
        p = stop;
    }
    // The extra part keeps its leading mark: "/a?b#c" splits into "/a" and "?b#c".
    LPCWSTR extra = p;
    while (extra < end && *extra != L'?' && *extra != L'#')
        extra++;
    Piece path = {p, (DWORD)(extra - p)}, extraInfo = {extra, (DWORD)(end - extra)};
    bool decode = (dwFlags & (ICU_DECODE | ICU_ESCAPE)) != 0;
    uc->nScheme = kind;
    uc->nPort = port;
    // The chain stops at the first short buffer: components before it are already filled in, later
    // ones are untouched.
    return Give(scheme, &uc->lpszScheme, &uc->dwSchemeLength, false) &&
           Give(host, &uc->lpszHostName, &uc->dwHostNameLength, decode) &&
           Give(user, &uc->lpszUserName, &uc->dwUserNameLength, decode) &&
           Give(password, &uc->lpszPassword, &uc->dwPasswordLength, decode) &&
           Give(path, &uc->lpszUrlPath, &uc->dwUrlPathLength, decode) &&
           Give(extraInfo, &uc->lpszExtraInfo, &uc->dwExtraInfoLength, decode);
}
