// Mirrored bitmap copies: rows in the other vertical order and pixels right to left.
#include "raster/bitmap_flip.h"

#include <string.h>

static ULONG BitsOf(ULONG format)
{
    static const BYTE kBits[7] = {0, 1, 4, 8, 16, 24, 32};  // by BMF_ value
    return format < 7 ? kBits[format] : 0;
}

// The pixels of a row in reverse order. Pixels smaller than a byte are moved one by one, so
// the padding at the row's end stays at its end.
static void ReverseRow(const BYTE* pSrc, BYTE* pDst, LONG width, ULONG bits)
{
    if (bits >= 8)
    {
        ULONG cb = bits / 8;
        for (LONG x = 0; x < width; x++)
            memcpy(pDst + (width - 1 - x) * cb, pSrc + x * cb, cb);
        return;
    }
    BYTE mask = (BYTE)((1u << bits) - 1);
    for (LONG x = 0; x < width; x++)
    {
        DWORD from = (DWORD)x * bits, to = (DWORD)(width - 1 - x) * bits;
        BYTE v = (BYTE)((pSrc[from / 8] >> (8 - bits - from % 8)) & mask);
        BYTE shift = (BYTE)(8 - bits - to % 8);
        pDst[to / 8] = (BYTE)((pDst[to / 8] & ~(mask << shift)) | (v << shift));
    }
}

BYTE* FlipBitmapBits(const BYTE* pBits, LONG width, LONG height, ULONG format, LONG stride, DWORD flags)
{
    ULONG bits = BitsOf(format);
    DWORD cbRow = (DWORD)(stride < 0 ? -(INT64)stride : stride);
    if (!(flags & (FLIP_VERTICAL | FLIP_HORIZONTAL)) || bits == 0 || pBits == nullptr || width <= 0 ||
        height <= 0 || (DWORD64)width * bits > (DWORD64)cbRow * 8)
        return nullptr;
    BYTE* pOut = (BYTE*)GlobalAlloc(GPTR, (SIZE_T)cbRow * (SIZE_T)height);
    if (pOut == nullptr)
        return nullptr;
    // The copy runs bottom-up: read from the last row in memory when that puts the wanted
    // first row there.
    BOOL fVertical = (flags & FLIP_VERTICAL) != 0;
    BOOL fFromLast = fVertical ? stride < 0 : stride > 0;
    for (LONG i = 0; i < height; i++)
    {
        const BYTE* pSrc = pBits + (SIZE_T)(fFromLast ? height - 1 - i : i) * cbRow;
        BYTE* pDst = pOut + (SIZE_T)i * cbRow;
        if (flags & FLIP_HORIZONTAL)
        {
            memcpy(pDst, pSrc, cbRow);  // keeps the padding
            ReverseRow(pSrc, pDst, width, bits);
        }
        else
            memcpy(pDst, pSrc, cbRow);
    }
    return pOut;
}
