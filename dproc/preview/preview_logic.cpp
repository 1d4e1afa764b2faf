// The preview pane's decisions that need no window.
#include "preview_logic.h"
#include <string.h>

namespace {

// The fixed ranges give the same answer in any locale, and a byte above 127 fails them, so an
// accepted host name is pure ASCII.
bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A port of 1 to 5 digits, 1-65535, running to the end of the text.
bool IsPort(const char *p)
{
    int n = 0;
    int value = 0;
    for (; *p; p++, n++) {
        // The sixth digit is refused before it is added, so value stays at 99999 or less and
        // cannot overflow. Leading zeros count as digits: "00080" passes as 80, "000080" does not.
        if (*p < '0' || *p > '9' || n == 5)
            return false;
        value = value * 10 + (*p - '0');
    }
    return n > 0 && value >= 1 && value <= 65535;
}

// Host name labels (letters, digits, '-' inside a label, '_') separated by single dots; an IPv4
// address is such a name too. [p, end).
bool IsHostName(const char *p, const char *end)
{
    if (p == end)
        return false;
    // Counts the characters since the last dot. Zero at a dot means a leading or doubled dot, and
    // the test also keeps p[-1] from being read at the start of the text.
    int label = 0;
    for (; p < end; p++) {
        char c = *p;
        if (c == '.') {
            if (label == 0 || p[-1] == '-')
                return false;
            label = 0;
        } else if (IsAsciiAlnum(c) || c == '_' || (c == '-' && label > 0)) {
            label++;
        } else {
            return false;
        }
    }
    // A trailing dot leaves label at 0, so "host." fails, as does a name ending in '-'.
    return label > 0 && end[-1] != '-';
}

// An IPv6 literal: hex digits, colons (at least two) and the dots of an embedded IPv4 tail.
bool IsIpv6(const char *p, const char *end)
{
    int colons = 0;
    if (p == end)
        return false;
    for (; p < end; p++) {
        if (*p == ':')
            colons++;
        else if (!IsHexDigit(*p) && *p != '.')
            return false;
    }
    // The lower limit keeps "abc:80", whose characters would all pass, out of this form: one colon
    // means host and port.
    return colons >= 2 && colons <= 7;
}

enum AddressKind { ADDRESS_BAD, ADDRESS_HOST, ADDRESS_BARE_IPV6 };

// Sorts the address by form. A bracketed IPv6 address counts as ADDRESS_HOST because it already
// carries its brackets; only the bare form needs them added by FormatDeviceWebUrl.
AddressKind ClassifyAddress(LPCSTR address)
{
    if (!address)
        return ADDRESS_BAD;
    // Looks at no more than 64 bytes, so a text without a terminator in that span is refused. The
    // 63 characters allowed fit the 64-unit host buffer of FormatDeviceWebUrl with their
    // terminator.
    size_t n = strnlen(address, 64);
    if (n == 0 || n > 63)
        return ADDRESS_BAD;
    const char *end = address + n;
    if (address[0] == '[') {
        const char *close = (const char *)memchr(address, ']', n);
        if (!close || !IsIpv6(address + 1, close))
            return ADDRESS_BAD;
        if (close + 1 == end || (close[1] == ':' && IsPort(close + 2)))
            return ADDRESS_HOST;
        return ADDRESS_BAD;
    }
    // Must come before the search for a port, which would cut "fe80::1" at its first colon and
    // refuse it.
    if (IsIpv6(address, end))
        return ADDRESS_BARE_IPV6;
    const char *colon = (const char *)memchr(address, ':', n);
    if (colon)
        return IsHostName(address, colon) && IsPort(colon + 1) ? ADDRESS_HOST : ADDRESS_BAD;
    return IsHostName(address, end) ? ADDRESS_HOST : ADDRESS_BAD;
}

}  // namespace

BOOL IsDeviceWebAddress(LPCSTR address)
{
    if (ClassifyAddress(address) == ADDRESS_BAD) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    return TRUE;
}

BOOL FormatDeviceWebUrl(LPCSTR address, LPWSTR url, int cchUrl)
{
    AddressKind kind = ClassifyAddress(address);
    if (kind == ADDRESS_BAD) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // wsprintfW takes no buffer size, so the room is checked first. The longest result is 7 + 1 +
    // 63 + 1 + 1 characters and the terminator, 74 units.
    if (!url || cchUrl < DEVICE_WEB_URL_UNITS) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    WCHAR host[64] = {};
    // On failure url is left unwritten and the last error is the one the conversion set.
    if (!MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, address, -1, host, 64))
        return FALSE;
    wsprintfW(url, kind == ADDRESS_BARE_IPV6 ? L"http://[%s]/" : L"http://%s/", host);
    return TRUE;
}

// Works out the wanted position, then clamps it. With nMin 0, nMax 100, nPage 30 and nPos 65,
// SB_LINEDOWN gives 75, which the first clamp brings back to 70.
int PreviewScrollTarget(int request, int thumb, int nMin, int nMax, UINT nPage, int nPos)
{
    // 64-bit steps: a page or range near the limits of an int must not wrap.
    LONGLONG page = (LONGLONG)nPage, pos;
    switch (request) {
    case SB_LINEUP: pos = (LONGLONG)nPos - PREVIEW_SCROLL_LINE; break;
    case SB_LINEDOWN: pos = (LONGLONG)nPos + PREVIEW_SCROLL_LINE; break;
    case SB_PAGEUP: pos = (LONGLONG)nPos - page; break;
    case SB_PAGEDOWN: pos = (LONGLONG)nPos + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = nMin; break;
    case SB_BOTTOM: pos = (LONGLONG)nMax - page; break;
    // SB_ENDSCROLL and unknown requests keep the position, though it is still clamped below.
    default: pos = nPos; break;
    }
    if (pos > (LONGLONG)nMax - page)
        pos = (LONGLONG)nMax - page;
    // Has to be the second clamp: with nMax 20 and a page of 30 the first one yields -10, and this
    // one returns it to nMin.
    if (pos < nMin)
        pos = nMin;
    return (int)pos;
}

namespace {

// Image ids of the colour and grey pictures by row; each mask is the image id + 1.
const UINT kColourPictures[10] = {369, 373, 377, 381, 385, 387, 391, 395, 399, 1082};
// Row 4 shares picture 371 with row 0, while the colour table has a picture of its own there.
const UINT kGreyPictures[10] = {371, 375, 379, 383, 371, 389, 393, 397, 401, 1084};
// Row of the picture by colour-matching setting 0-9.
const BYTE kPictureRow[10] = {0, 0, 5, 6, 3, 8, 1, 4, 2, 9};
// Row of the colour picture whose height places the indicator.
const BYTE kIndicatorRow[10] = {0, 7, 5, 6, 3, 8, 1, 4, 2, 9};
// Indicator images by two-colour combination 0-5; each mask is the image id + 1.
const UINT kIndicators[6] = {9956, 9964, 9960, 9962, 9966, 9958};

}  // namespace

// Modes 0 and 2 take the colour picture, other modes the grey one. Setting 2 leads to row 5: image
// 387 with mask 388 in colour, 389 with 390 in grey. A setting above 9 falls back to row 0.
void GetQualityPictureIds(BYTE colorMode, BYTE colorMatch, UINT *imageId, UINT *maskId)
{
    BYTE row = colorMatch < 10 ? kPictureRow[colorMatch] : 0;
    UINT image = (colorMode == 0 || colorMode == 2) ? kColourPictures[row] : kGreyPictures[row];
    if (imageId)
        *imageId = image;
    if (maskId)
        *maskId = image + 1;
}

BOOL GetTwoColorIndicatorIds(const OEMDEV *settings, UINT *imageId, UINT *maskId)
{
    // On FALSE the output ids are not written. The limit of 5 also guards the index into
    // kIndicators.
    if (!settings || settings->nColorMode != 2 || settings->nSelectTwoColors > 5)
        return FALSE;
    UINT image = kIndicators[settings->nSelectTwoColors];
    if (imageId)
        *imageId = image;
    if (maskId)
        *maskId = image + 1;
    return TRUE;
}

// Differs from the picture shown only for setting 1, where row 7 (395) replaces row 0 (369).
UINT GetIndicatorReferenceImageId(BYTE colorMatch)
{
    return kColourPictures[colorMatch < 10 ? kIndicatorRow[colorMatch] : 0];
}

POINT GetTwoColorIndicatorOrigin(const RECT *rect, int h, BYTE colorMatch)
{
    LONG height = rect->bottom - rect->top;
    if (height < 0)
        height = -height;
    POINT at;
    at.x = 15;
    // Centres the reference picture in the rectangle and steps down from its top edge. For top 10,
    // bottom 110 and h 60 that is 50 + 10 - 30 + 3 = 33, or 47 for settings 3 and 6.
    at.y = height / 2 + rect->top - h / 2 + ((colorMatch == 3 || colorMatch == 6) ? 17 : 3);
    return at;
}

BOOL ReadResourceDib(const void *data, DWORD size, ResourceDib *dib)
{
    if (!dib) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared before any check, so a refused resource leaves null pointers and zero sizes.
    memset(dib, 0, sizeof *dib);
    const BITMAPINFOHEADER *h = (const BITMAPINFOHEADER *)data;
    // The null and size tests stand first because the later ones read the header through h.
    if (!data || size < sizeof(BITMAPINFOHEADER) || h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size ||
        h->biPlanes != 1 || h->biCompression != BI_RGB || h->biWidth <= 0 || h->biHeight == 0 ||
        h->biWidth > 32767 || h->biHeight > 32767 || h->biHeight < -32767)
        goto bad;
    {
        // The block ends the scope of these variables before the label; C++ does not let a goto
        // jump over their initialisation into their scope.
        WORD bits = h->biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            goto bad;
        ULONGLONG colours = h->biClrUsed;
        // A zero count means the full palette up to 8 bits, such as 256 entries or 1024 bytes for
        // 8 bits, and no table for deeper pictures.
        if (colours == 0)
            colours = bits <= 8 ? (1u << bits) : 0;
        else if ((bits <= 8 && colours > (1u << bits)) || colours > 256)
            goto bad;
        ULONGLONG table = colours * sizeof(RGBQUAD);
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which round up to 8
        // DWORDs or 32 bytes.
        ULONGLONG stride = (((ULONGLONG)h->biWidth * bits + 31) / 32) * 4;
        ULONGLONG rows = h->biHeight < 0 ? (ULONGLONG)-(LONGLONG)h->biHeight : (ULONGLONG)h->biHeight;
        // Summed in 64 bits, since the header, table and rows together can pass the range of a
        // DWORD. Once need is within size, the casts below lose nothing.
        ULONGLONG need = (ULONGLONG)h->biSize + table + stride * rows;
        if (need > size)
            goto bad;
        // Both pointers lead into the caller's data, which must outlive the ResourceDib.
        dib->info = (const BITMAPINFO *)data;
        dib->cbColorTable = (DWORD)table;
        dib->bits = (const BYTE *)data + h->biSize + table;
        dib->cbBits = (DWORD)(stride * rows);
        dib->width = h->biWidth;
        dib->height = h->biHeight;
        return TRUE;
    }
bad:
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}
