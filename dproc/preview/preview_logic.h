// What the preview pane decides without a window: the device web page's address, the preview
// control's scroll positions, and which quality picture and two-colour indicator a setting shows,
// with the checks of a picture's DIB resource.
#pragma once

#include <windows.h>
#include "devmode.h"

// The device web page of an ANSI device address: "http://<address>/" when the address is a host
// name or an IPv4 address, with an optional ":port" (1-65535), or an IPv6 address (bracketed in
// the page's address when it came bare). Anything else (blanks, slashes, a scheme, "..", an empty
// text) gives no page: FALSE, ERROR_INVALID_NAME; a buffer too small: ERROR_INSUFFICIENT_BUFFER.
BOOL IsDeviceWebAddress(LPCSTR address);
BOOL FormatDeviceWebUrl(LPCSTR address, LPWSTR url, int cchUrl);
#define DEVICE_WEB_URL_UNITS 80   // "http://", 63 characters, brackets, "/" and the terminator

// The scroll bar's new position for a request (SB_LINEUP ... SB_ENDSCROLL; `thumb` the position
// a thumb request carries): one line is 10 pixels, one page the bar's page; clamped to
// nMax - page and then to nMin (so nMin wins when the range is shorter than a page).
int PreviewScrollTarget(int request, int thumb, int nMin, int nMax, UINT nPage, int nPos);
#define PREVIEW_SCROLL_LINE 10

// The quality picture of a colour mode and colour-matching setting: image and mask ids.
void GetQualityPictureIds(BYTE colorMode, BYTE colorMatch, UINT *imageId, UINT *maskId);
// The two-colour indicator: TRUE (with its ids) only in two-colour mode with a combination 0-5.
BOOL GetTwoColorIndicatorIds(const OEMDEV *settings, UINT *imageId, UINT *maskId);
// The colour picture whose height places the indicator.
UINT GetIndicatorReferenceImageId(BYTE colorMatch);
// The indicator's top-left corner in a rectangle, for a reference picture of height h.
POINT GetTwoColorIndicatorOrigin(const RECT *rect, int h, BYTE colorMatch);

// A device-independent bitmap as a resource holds it: header, colour table, bits.
typedef struct ResourceDib {
    const BITMAPINFO *info;     // the header and the colour table behind it
    const BYTE *bits;
    DWORD cbColorTable;
    DWORD cbBits;
    LONG width, height;         // as stored (height negative for a top-down bitmap)
} ResourceDib;
// Reads a DIB resource of `size` bytes: a BITMAPINFOHEADER (or a larger header), an uncompressed
// depth of 1, 4, 8, 16, 24 or 32 bits, a colour table (biClrUsed entries, or 2, 16, 256 for 1, 4,
// 8 bits when it is 0) and every row of bits inside the resource. FALSE (ERROR_INVALID_DATA)
// otherwise.
BOOL ReadResourceDib(const void *data, DWORD size, ResourceDib *dib);
