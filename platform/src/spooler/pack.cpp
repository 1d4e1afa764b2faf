// Packing of spooler records into callers' buffers: strings and blobs behind the records.
#include "spooler.h"

// Appends strings and blobs at p.used; without a buffer the functions only advance p.used and
// return null, so the same calls can measure the size.
LPWSTR plat::PackStr(Pack &p, std::u16string_view s) { return PackJoined(p, {s}); }

LPWSTR plat::PackJoined(Pack &p, std::initializer_list<std::u16string_view> parts)
{
    // Rounds up to an even offset for WCHARs: 5 becomes 6.
    p.used = (p.used + 1) & ~1u;
    LPWSTR start = p.buf ? (LPWSTR)(p.buf + p.used) : nullptr;
    for (std::u16string_view part : parts) {
        if (start)
            memcpy(p.buf + p.used, part.data(), part.size() * sizeof(WCHAR));
        p.used += (DWORD)(part.size() * sizeof(WCHAR));
    }
    if (start)
        memset(p.buf + p.used, 0, sizeof(WCHAR));
    p.used += sizeof(WCHAR);
    return start;
}

LPSTR plat::PackStrA(Pack &p, const std::u16string &s)
{
    // The -1 makes n include the terminator; a failed conversion still takes one byte, for an
    // empty string.
    int n = WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)s.c_str(), -1, NULL, 0, NULL, NULL);
    if (n <= 0)
        n = 1;
    LPSTR at = p.buf ? (LPSTR)(p.buf + p.used) : nullptr;
    if (at && WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)s.c_str(), -1, at, n, NULL, NULL) <= 0)
        at[0] = 0;
    p.used += (DWORD)n;
    return at;
}

LPBYTE plat::PackBlob(Pack &p, const std::vector<BYTE> &data)
{
    // Rounds up to a multiple of 8: 13 becomes 16.
    p.used = (p.used + 7) & ~7u;
    LPBYTE at = p.buf ? p.buf + p.used : nullptr;
    if (at && !data.empty())
        memcpy(at, data.data(), data.size());
    p.used += (DWORD)data.size();
    return at;
}
