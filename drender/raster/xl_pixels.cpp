// Pixel conversions of raster sources: gray bitmaps, RGB rows, bit realignment, and the
// visible-content test of JPEG sources.
#include "raster/xl_pixels.h"

#include <string.h>

// Near-white pixels, first three bytes in memory order.
static const BYTE s_abNearWhite[][3] = {
    {0xFF, 0xFF, 0xFF}, {0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFF},
    {0xFE, 0xFE, 0xFF}, {0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFE},
};

// A 16-bpp JPEG source pixel that counts as white.
constexpr WORD JPEG_BLANK_16BPP = 0x7FFF;

// Reads three bytes, so 24-bpp and 32-bpp pixels can both be tested; a fourth byte plays no part.
// The match is exact: FD FD FD is not white.
BOOL XlIsNearWhiteTriple(const BYTE* pb)
{
    for (const BYTE* w : s_abNearWhite)
    {
        if (pb[0] == w[0] && pb[1] == w[1] && pb[2] == w[2])
            return TRUE;
    }
    return FALSE;
}

// The pixel value of the engine's layout at pb: little-endian over bytesPerPixel bytes.
static ULONG PixelValue(const BYTE* pb, ULONG bytesPerPixel)
{
    // The lowest address supplies the lowest bits: bytes 11 22 33 give 0x332211.
    ULONG v = 0;
    for (ULONG i = 0; i < bytesPerPixel; i++)
        v |= (ULONG)pb[i] << (8 * i);
    return v;
}

// The result 0 stands for every other format, and ConvertBits rejects the source on it.
static ULONG BytesPerDirectPixel(ULONG format)
{
    return format == BMF_16BPP ? 2 : format == BMF_24BPP ? 3 : format == BMF_32BPP ? 4 : 0;
}

// Shared body of the gray and black-and-white conversions. It clips in 64-bit arithmetic, so that
// sums of origin and extent cannot overflow a LONG, then checks the formats and converts row by
// row.
static ULONG ConvertBits(SURFOBJ* psoSrc, const SIZEL* pExtent, const POINTL* pOrigin,
                         XLATEOBJ* pxlo, SURFOBJ* psoDst, BOOL fBlackWhite)
{
    if (psoSrc == nullptr || psoDst == nullptr || pExtent == nullptr || pOrigin == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative origin shortens the extent by as much; the rest is cut at the surface.
    LONGLONG x = pOrigin->x, y = pOrigin->y, cx = pExtent->cx, cy = pExtent->cy;
    // Origin -10 with extent 100 becomes origin 0 with extent 90, so the pixels that remain keep
    // their place.
    if (x < 0)
    {
        cx += x;
        x = 0;
    }
    if (y < 0)
    {
        cy += y;
        y = 0;
    }
    if (cx > psoSrc->sizlBitmap.cx - x)
        cx = psoSrc->sizlBitmap.cx - x;
    if (cy > psoSrc->sizlBitmap.cy - y)
        cy = psoSrc->sizlBitmap.cy - y;
    // An origin past the right or bottom edge has made the extent negative by now. An empty
    // rectangle is no error, so the last error is left alone.
    if (cx <= 0 || cy <= 0)
        return 0;

    // The destination is measured against the clipped rectangle, so it may be smaller than the
    // source as long as it reaches x + cx and y + cy.
    ULONG bpp = BytesPerDirectPixel(psoSrc->iBitmapFormat);
    if (bpp == 0 || psoSrc->pvScan0 == nullptr || psoDst->iBitmapFormat != BMF_8BPP ||
        psoDst->pvScan0 == nullptr || psoDst->sizlBitmap.cx < x + cx ||
        psoDst->sizlBitmap.cy < y + cy)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (LONGLONG row = y; row < y + cy; row++)
    {
        // lDelta is signed and pvScan0 is the top scan line, so the same product also finds the
        // rows of a bottom-up surface.
        const BYTE* pSrc = (const BYTE*)psoSrc->pvScan0 + row * psoSrc->lDelta + x * bpp;
        BYTE* pDst = (BYTE*)psoDst->pvScan0 + row * psoDst->lDelta + x;
        for (LONGLONG i = 0; i < cx; i++, pSrc += bpp)
        {
            BYTE gray = XlGrayOf(XLATEOBJ_iXlate(pxlo, PixelValue(pSrc, bpp)));
            // Only gray 255 stays white. The gray division truncates, so colour 0xFEFFFF gives
            // 25489 / 100 = 254 and turns black.
            pDst[i] = fBlackWhite && gray != 0xFF ? 0 : gray;
        }
    }
    return 1;
}

ULONG ConvertBitsToGray(SURFOBJ* psoSrc, const SIZEL* pExtent, const POINTL* pOrigin,
                        XLATEOBJ* pxlo, SURFOBJ* psoDst)
{
    return ConvertBits(psoSrc, pExtent, pOrigin, pxlo, psoDst, FALSE);
}

ULONG ConvertBitsToBlackWhite(SURFOBJ* psoSrc, const SIZEL* pExtent, const POINTL* pOrigin,
                              XLATEOBJ* pxlo, SURFOBJ* psoDst)
{
    return ConvertBits(psoSrc, pExtent, pOrigin, pxlo, psoDst, TRUE);
}

// Translations of the three primaries and of the fourth byte that mean "already RGB" and
// "red and blue exchanged".
static const ULONG s_aulProbe[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
static const ULONG s_aulIdentity[4] = {0xFF, 0xFF00, 0xFF0000, 0};
static const ULONG s_aulSwapped[4] = {0xFF0000, 0xFF00, 0xFF, 0};

BYTE GetDirectColorClass(XLATEOBJ* pxlo, ULONG bitsPerPixel, BOOL fGradient)
{
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return dccAsIs;
    // Sixteen-bit pixels are never RGB bytes, and four-byte pixels never three: they are
    // converted even without a translation (which then passes values unchanged).
    if (bitsPerPixel == 16)
        return dccTranslate;
    // Tested before the translation is looked at, so a 32-bpp gradient takes its bytes directly
    // whatever pxlo holds.
    if (bitsPerPixel == 32 && fGradient)
        return dccGradient;
    if (pxlo == nullptr)
        return bitsPerPixel == 32 ? dccDropFourth : dccAsIs;
    // Four probes stand for the whole translation, which spares a call per pixel when they match a
    // table. The fourth must come out as 0: a translation that keeps the top byte matches neither
    // table and ends as dccTranslate.
    ULONG aul[4];
    for (int i = 0; i < 4; i++)
        aul[i] = XLATEOBJ_iXlate(pxlo, s_aulProbe[i]);
    if (memcmp(aul, s_aulIdentity, sizeof aul) == 0)
        return bitsPerPixel == 32 ? dccDropFourth : dccAsIs;
    if (memcmp(aul, s_aulSwapped, sizeof aul) == 0)
        return dccSwapRedBlue;
    return dccTranslate;
}

// pOut needs room for 3 * cPixels bytes. A row of class dccAsIs is left to the caller, since its
// source bytes can be used as they are.
void ConvertRowToRgb(const BYTE* pSrc, BYTE* pOut, XLATEOBJ* pxlo, BYTE cls, ULONG bitsPerPixel,
                     DWORD cPixels)
{
    ULONG step = bitsPerPixel / 8;
    // The remainder is tested too, because 20 bits would otherwise pass as a step of 2.
    if (step < 2 || step > 4 || bitsPerPixel % 8 != 0)
        return;
    switch (cls)
    {
    case dccTranslate:
        for (DWORD i = 0; i < cPixels; i++, pSrc += step, pOut += 3)
        {
            ULONG c = XLATEOBJ_iXlate(pxlo, PixelValue(pSrc, step));
            // Red is the low byte of the translated colour: 0x332211 goes out as 11 22 33.
            pOut[0] = (BYTE)c;
            pOut[1] = (BYTE)(c >> 8);
            pOut[2] = (BYTE)(c >> 16);
        }
        break;
    case dccSwapRedBlue:
        // A two-byte pixel has no byte 2; reading it would take a byte of the next pixel.
        if (step == 2)
            break;
        for (DWORD i = 0; i < cPixels; i++, pSrc += step, pOut += 3)
        {
            pOut[0] = pSrc[2];
            pOut[1] = pSrc[1];
            pOut[2] = pSrc[0];
        }
        break;
    case dccDropFourth:
    case dccGradient:
        if (step != 4)
            break;
        for (DWORD i = 0; i < cPixels; i++, pSrc += 4, pOut += 3)
            memcpy(pOut, pSrc, 3);
        break;
    default:
        break;
    }
}

// Each output byte joins the low bits of one source byte with the high bits of the next. With
// shift 3 and 10 bits, the first output byte is pSrc[0] << 3 | pSrc[1] >> 5, and the second keeps
// its top two bits.
void ShiftRowBits(const BYTE* pSrc, BYTE* pOut, DWORD cBits, UINT shift)
{
    // Whole bytes are skipped first, so a shift of 8 or more also works, and a multiple of 8
    // becomes a plain copy.
    pSrc += shift / 8;
    shift %= 8;
    // The sums are made in 64 bits, since adding 7 to a count near the DWORD limit would wrap.
    DWORD cbOut = (DWORD)(((DWORD64)cBits + 7) / 8);
    DWORD cbIn = (DWORD)(((DWORD64)cBits + shift + 7) / 8);
    for (DWORD i = 0; i < cbOut; i++)
    {
        BYTE b = (BYTE)(pSrc[i] << shift);
        // The next byte is read only if the row's bits reach into it: 5 bits at shift 3 end within
        // pSrc[0], so pSrc[1] is not touched.
        if (shift != 0 && i + 1 < cbIn)
            b |= (BYTE)(pSrc[i + 1] >> (8 - shift));
        pOut[i] = b;
    }
    // The bits past the count are not the row's: they go out as 0.
    if (cBits % 8 != 0)
        pOut[cbOut - 1] &= (BYTE)(0xFF << (8 - cBits % 8));
}

// Stops at the first visible pixel. A bitmap of no rows has none and gives 0.
ULONG HasVisibleJpegSource(const JpegEncodeParams* pParams, ULONG bitsPerPixel)
{
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    if (pParams == nullptr || pParams->pPixels == nullptr)
        return 0;
    DWORD64 bpp = bitsPerPixel / 8;
    DWORD64 step = pParams->lRowStep < 0 ? -(LONGLONG)pParams->lRowStep : pParams->lRowStep;
    DWORD64 cbRow = pParams->dwWidth * bpp;
    for (DWORD64 row = 0; row < pParams->dwHeight; row++)
    {
        // Tested before the row is read. The last row needs its pixels but not its padding: two
        // rows of 9 bytes at step 12 need 21 bytes, not 24.
        if (row * step + cbRow > pParams->cbSource)
            return 1;
        const BYTE* pb = pParams->pPixels + row * step;
        for (DWORD64 i = 0; i < pParams->dwWidth; i++, pb += bpp)
        {
            if (bpp == 2 ? PixelValue(pb, 2) != JPEG_BLANK_16BPP : !XlIsNearWhiteTriple(pb))
                return 1;
        }
    }
    return 0;
}
