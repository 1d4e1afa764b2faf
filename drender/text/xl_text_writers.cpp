// PCL XL text and font operators, character downloads and the font code's small helpers.
#include "text/xl_text_writers.h"

#include <math.h>
#include <string.h>

#include "pclxl/pclxl_encode.h"

// The page's content mark for visible text.
constexpr DWORD TEXT_CONTENT_MARK = 0x1;

// Character data formats (format, class) and the size of their headers.
constexpr BYTE CHAR_FORMAT_BITMAP = 0;
constexpr BYTE CHAR_FORMAT_TRUETYPE = 1;
constexpr DWORD CHAR_HEADER_BYTES = 10;
// The TrueType header's size field counts itself and the three fields behind it.
constexpr DWORD TRUETYPE_SIZE_EXTRA = 8;

// The length test comes before the read, so a name filling all 64 bytes without a terminator is
// never read past its end.
static DWORD NameLength(LPCSTR psz)
{
    DWORD cb = 0;
    while (cb < XL_FONT_NAME_MAX && psz[cb] != '\0')
        cb++;
    return cb;
}

static void PutFontName(XlSeq* pSeq, LPCSTR pszName)
{
    // Takes the name without its terminator, which is how XlFontSelection's abName can use its
    // full width.
    XlSeqUByteArray(pSeq, (const BYTE*)pszName, NameLength(pszName));
    XlSeqAttr(pSeq, xlaFontName);
}

void XlSetFont(XlSink* pSink, const XlFontSelection* pFont)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    PutFontName(&seq, (LPCSTR)pFont->abName);
    XlSeqUInt16(&seq, pFont->wCharSize);
    XlSeqAttr(&seq, xlaCharSize);
    XlSeqUInt16(&seq, pFont->wSymbolSet);
    XlSeqAttr(&seq, xlaSymbolSet);
    XlSeqOp(&seq, xloSetFont);
}

void XlRemoveFont(XlSink* pSink, LPCSTR pszName)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    PutFontName(&seq, pszName);
    XlSeqOp(&seq, xloRemoveFont);
}

void ResetCharAttrCache(XlCharAttrCache* pCache, BOOL fNupActive)
{
    // With 0 recorded, a first request for angle 0 or bold 0 sends nothing, while a first scale of
    // 1, 1 does go out.
    FLOAT f = fNupActive ? -1.0f : 0.0f;
    pCache->scaleX = pCache->scaleY = f;
    pCache->shearX = pCache->shearY = f;
    pCache->bold = f;
    pCache->angle = fNupActive ? -1 : 0;
}

// One real32_xy attribute and its operator.
static void WriteReal32XYOp(XlSink* pSink, FLOAT x, FLOAT y, XlAttr attr, XlOperator op)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqReal32XY(&seq, XlFloatBits(x), XlFloatBits(y));
    XlSeqAttr(&seq, attr);
    XlSeqOp(&seq, op);
}

// Written so that a NaN on either side counts as a change.
static bool SamePair(FLOAT x0, FLOAT y0, FLOAT x1, FLOAT y1)
{
    return x0 == x1 && y0 == y1;
}

void XlSetCharScale(XlSink* pSink, XlCharAttrCache* pCache, FLOAT x, FLOAT y)
{
    if (SamePair(x, y, pCache->scaleX, pCache->scaleY))
        return;
    WriteReal32XYOp(pSink, x, y, xlaCharScale, xloSetCharScale);
    pCache->scaleX = x;
    pCache->scaleY = y;
    // -1 marks the angle as not recorded. For example angle 90, a new scale and angle 90 again
    // send the angle operator twice, where without this line the second would be dropped as
    // unchanged.
    pCache->angle = -1;
}

void XlSetCharShear(XlSink* pSink, XlCharAttrCache* pCache, FLOAT x, FLOAT y)
{
    if (SamePair(x, y, pCache->shearX, pCache->shearY))
        return;
    WriteReal32XYOp(pSink, x, y, xlaCharShear, xloSetCharShear);
    pCache->shearX = x;
    pCache->shearY = y;
}

void XlSetCharBoldValue(XlSink* pSink, XlCharAttrCache* pCache, FLOAT value)
{
    // A NaN compares unequal even to itself, so it is sent on each call.
    if (value == pCache->bold)
        return;
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqReal32(&seq, XlFloatBits(value));
    XlSeqAttr(&seq, xlaCharBoldValue);
    XlSeqOp(&seq, xloSetCharBoldValue);
    pCache->bold = value;
}

void XlSetCharAngle(XlSink* pSink, XlCharAttrCache* pCache, SHORT angle)
{
    if (angle == pCache->angle)
        return;
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqSInt16(&seq, angle);
    XlSeqAttr(&seq, xlaCharAngle);
    XlSeqOp(&seq, xloSetCharAngle);
    pCache->angle = angle;
}

// TRUE when the text holds a character that prints something.
static BOOL TextHasInk(BOOL fWide, BOOL fDbcsSpaces, const void* pText, DWORD n)
{
    // Stops at the first character that is not blank; an empty text (n of 0) has no ink.
    for (DWORD i = 0; i < n; i++)
    {
        if (fWide)
        {
            WORD w = ((const WORD*)pText)[i];
            bool blank = w == 13 || w == 32 || (fDbcsSpaces && (w == 0x8140 || w == 0x0D0A));
            if (!blank)
                return TRUE;
        }
        else
        {
            BYTE b = ((const BYTE*)pText)[i];
            if (!(b == 32 || (b >= 9 && b <= 13)))
                return TRUE;
        }
    }
    return FALSE;
}

static void MarkText(const XlTextMarkState* pMark, BOOL fWide, BOOL fMarkAlways, BOOL fDbcsSpaces,
                     const void* pText, DWORD n)
{
    // Once the page carries the text mark there is nothing left to find out, so the scan of the
    // characters is skipped for the rest of the page's texts.
    if (pMark == nullptr || pMark->pdwPageContentMarks == nullptr || !pMark->fStopBlankPaper ||
        pMark->fWatermarkDrawing || (*pMark->pdwPageContentMarks & TEXT_CONTENT_MARK) != 0)
        return;
    if (!fMarkAlways && !TextHasInk(fWide, fDbcsSpaces, pText, n))
        return;
    // White text leaves the mark clear, so a later text in another colour on the same page can
    // still set it.
    if (!pMark->fBrushWhite)
        *pMark->pdwPageContentMarks |= TEXT_CONTENT_MARK;
}

static bool AnyNonZero(const SHORT* ps, DWORD n)
{
    // A null array counts as all zero, so callers can pass the spacing pointers through without a
    // test of their own.
    for (DWORD i = 0; ps != nullptr && i < n; i++)
    {
        if (ps[i] != 0)
            return true;
    }
    return false;
}

void XlText(XlSink* pSink, const XlTextMarkState* pMark, BOOL fWide, BOOL fMarkAlways,
            BOOL fDbcsSpaces, const void* pText, const SHORT* pxSpacing, const SHORT* pySpacing,
            DWORD n)
{
    // Only page state is touched here, not the stream, so the mark does not depend on what is
    // written below.
    MarkText(pMark, fWide, fMarkAlways, fDbcsSpaces, pText, n);
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    if (fWide)
        XlSeqUInt16Array(&seq, (const WORD*)pText, n);
    else
        XlSeqUByteArray(&seq, (const BYTE*)pText, n);
    XlSeqAttr(&seq, xlaTextData);
    // The array is sent with all n entries as soon as one differs from zero; for n of 1 no entry
    // is looked at.
    if (n >= 2 && AnyNonZero(pxSpacing, n))
    {
        XlSeqSInt16Array(&seq, pxSpacing, n);
        XlSeqAttr(&seq, xlaXSpacingData);
    }
    if (n >= 2 && AnyNonZero(pySpacing, n))
    {
        XlSeqSInt16Array(&seq, pySpacing, n);
        XlSeqAttr(&seq, xlaYSpacingData);
    }
    XlSeqOp(&seq, xloText);
}

// Big-endian order of character data.
static void PutBE16(XlSeq* pSeq, WORD w)
{
    XlSeqByte(pSeq, (BYTE)(w >> 8));
    XlSeqByte(pSeq, (BYTE)(w & 0xFF));
}

// CharCode, CharDataSize, ReadChar, then the announcement of cbTotal bytes of character data.
static void PutReadChar(XlSeq* pSeq, WORD code, DWORD cbTotal, BOOL fLong)
{
    XlSeqUInt16(pSeq, code);
    XlSeqAttr(pSeq, xlaCharCode);
    XlSeqUInt32(pSeq, cbTotal);
    XlSeqAttr(pSeq, xlaCharDataSize);
    XlSeqByte(pSeq, xloReadChar);
    // The short form holds its length in one byte: 255 bytes of data still use it, 256 need the
    // four-byte form. fLong forces the four-byte form whatever the size.
    if (fLong || cbTotal > 0xFF)
    {
        XlSeqByte(pSeq, xlt_embedded_data);
        XlSeqU32(pSeq, cbTotal);
    }
    else
    {
        XlSeqByte(pSeq, xlt_embedded_data_byte);
        XlSeqByte(pSeq, (BYTE)cbTotal);
    }
}

// Writes the ten header bytes through the sequence and the glyph data straight to the sink. For
// 100 bytes of glyph data CharDataSize is 110 (ten header bytes included) and the size field
// inside the header is 108 (without the format and class bytes).
static void PutTrueTypeChar(XlSeq* pSeq, const BYTE* pData, DWORD cbData, WORD code,
                            const XlTrueTypeGlyphHeader* pHeader)
{
    // Either flag replaces the character code by 0xFFFF, but only dwFlag1 also forces the glyph id
    // to 0; with dwFlag2 alone the header's own glyph id is kept.
    BOOL fNoCode = pHeader->dwFlag1 != 0 || pHeader->dwFlag2 != 0;
    PutReadChar(pSeq, fNoCode ? 0xFFFF : code, cbData + CHAR_HEADER_BYTES, TRUE);
    XlSeqByte(pSeq, CHAR_FORMAT_TRUETYPE);
    XlSeqByte(pSeq, 1);
    // The cast cannot lose bits because XlDownloadChar refuses glyph data above 0xFFFF - 8 bytes.
    PutBE16(pSeq, (WORD)(cbData + TRUETYPE_SIZE_EXTRA));
    // Both metrics are already big-endian as the font file stores them, so they are copied as
    // bytes and must not pass through PutBE16.
    XlSeqBytes(pSeq, pHeader->abLeftSideBearing, 2);
    XlSeqBytes(pSeq, pHeader->abAdvanceWidth, 2);
    PutBE16(pSeq, pHeader->dwFlag1 != 0 ? 0 : pHeader->wGlyphId);
    // The header has to leave the sequence before the glyph data bypass it, or the two could reach
    // the sink in the wrong order.
    XlSeqFlush(pSeq);
    XlSinkWrite(pSeq->pSink, pData, cbData);
}

static void PutBitmapChar(XlSeq* pSeq, const BYTE* pData, DWORD cbData, WORD code,
                          const XlBitmapGlyphHeader* pHeader)
{
    // Rows go out as the character's width in whole bytes.
    DWORD cbOutRow = ((DWORD)pHeader->width + 7) / 8;
    // Source and output rows can differ in byte width. A character 10 pixels wide and 5 high, cut
    // from rows of 32 pixels, has 4-byte source rows and 2-byte output rows, so 10 bytes of rows
    // are sent and CharDataSize is 20.
    DWORD cbSrcRow = ((DWORD)pHeader->sourceWidth + 7) / 8;
    BOOL fAsGiven = pHeader->width == pHeader->sourceWidth;
    DWORD cbRows = fAsGiven ? cbData : cbOutRow * pHeader->height;
    PutReadChar(pSeq, code, cbRows + CHAR_HEADER_BYTES, FALSE);
    XlSeqByte(pSeq, CHAR_FORMAT_BITMAP);
    XlSeqByte(pSeq, 0);
    // The cast keeps the two's complement bits of a negative placement: -2 goes out as FF FE.
    PutBE16(pSeq, (WORD)pHeader->left);
    PutBE16(pSeq, (WORD)pHeader->top);
    PutBE16(pSeq, pHeader->width);
    PutBE16(pSeq, pHeader->height);
    if (fAsGiven)
    {
        XlSeqFlush(pSeq);
        XlSinkWrite(pSeq->pSink, pData, cbData);
        return;
    }
    // Cutting and padding work on whole bytes: going from 10 to 20 pixels copies 2 bytes and adds
    // one zero byte per row. Bits in the last copied byte beyond the width stay as the source has
    // them.
    DWORD cbCopy = cbSrcRow < cbOutRow ? cbSrcRow : cbOutRow;
    for (DWORD row = 0; row < pHeader->height; row++)
    {
        XlSeqBytes(pSeq, pData + row * cbSrcRow, cbCopy);
        for (DWORD i = cbCopy; i < cbOutRow; i++)
            XlSeqByte(pSeq, 0);
    }
    XlSeqFlush(pSeq);
}

BOOL XlDownloadChar(XlSink* pSink, BOOL* pfBeginCharSent, LPCSTR pszFontName, const BYTE* pData,
                    DWORD cbData, WORD code, const XlTrueTypeGlyphHeader* pTrueType,
                    const XlBitmapGlyphHeader* pBitmap, BOOL fBitmap)
{
    BOOL fValid;
    // Everything is checked before the first byte is written, since a refusal halfway would leave
    // a broken operator in the stream. The row test is made in 64 bits so that the product cannot
    // wrap.
    if (fBitmap)
        fValid = pBitmap != nullptr &&
                 (pBitmap->width == pBitmap->sourceWidth ||
                  (DWORD64)((pBitmap->sourceWidth + 7) / 8) * pBitmap->height <= cbData);
    else
        fValid = pTrueType != nullptr && cbData <= 0xFFFF - TRUETYPE_SIZE_EXTRA;
    // The size limit keeps cbData plus the ten header bytes inside 32 bits. The font name is
    // needed only for the first character, because later ones belong to the BeginChar already
    // sent.
    if (!fValid || cbData > 0xFFFFFFFF - CHAR_HEADER_BYTES || pfBeginCharSent == nullptr || (pData == nullptr && cbData != 0) ||
        (!*pfBeginCharSent && pszFontName == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    // The flag stays set across calls, so the following characters join the same download. EndChar
    // is not sent here; whoever owns the flag must send it and clear the flag before another
    // font's characters.
    if (!*pfBeginCharSent)
    {
        PutFontName(&seq, pszFontName);
        XlSeqByte(&seq, xloBeginChar);
        *pfBeginCharSent = TRUE;
    }
    if (fBitmap)
        PutBitmapChar(&seq, pData, cbData, code, pBitmap);
    else
        PutTrueTypeChar(&seq, pData, cbData, code, pTrueType);
    return TRUE;
}

void XlReadFontHeader(XlSink* pSink, const BYTE* pb, WORD cb)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUInt16(&seq, cb);
    XlSeqAttr(&seq, xlaFontHeaderLength);
    XlSeqOp(&seq, xloReadFontHeader);
    XlWriteEmbeddedLong(pSink, pb, cb);
}

DWORD SwapBytes32(DWORD value)
{
    // Each term moves one byte: 0x12345678 gives 0x12, 0x3400, 0x560000 and 0x78000000, together
    // 0x78563412.
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

DWORD IntegerHypot(LONG a, LONG b)
{
    // Widened before the sign is changed, because the negative of the smallest LONG does not fit
    // in a LONG.
    DWORD64 ua = a < 0 ? (DWORD64)(-(LONGLONG)a) : (DWORD64)a;
    DWORD64 ub = b < 0 ? (DWORD64)(-(LONGLONG)b) : (DWORD64)b;
    if (ua == 0)
        return (DWORD)ub;
    if (ub == 0)
        return (DWORD)ua;
    // Both squares are below 2^62, so the sum and every r * r tried stay inside 64 bits.
    DWORD64 sum = ua * ua + ub * ub;
    // The double holds only 53 significant bits, so the root may be off in either direction and
    // the loops settle it exactly. For (1, 1) the sum is 2, the root is cut to 1, and the first
    // loop raises it to 2.
    DWORD64 r = (DWORD64)sqrt((double)sum);
    while (r * r < sum)
        r++;
    while (r > 0 && (r - 1) * (r - 1) >= sum)
        r--;
    return (DWORD)r;
}

void* ZeroFillMemory(void* pv, SIZE_T cb)
{
    // A count of 0 leaves pv untouched, so it may then be null.
    if (cb != 0)
        memset(pv, 0, cb);
    return pv;
}

void* AllocZeroed(SIZE_T cb)
{
    // GPTR gives fixed memory, so the returned handle is itself the pointer; null when the
    // allocation fails.
    return GlobalAlloc(GPTR, cb);
}

void* CopyBytes(void* pvDst, const void* pvSrc, SIZE_T cb)
{
    // The ranges must not overlap, as memcpy requires. With a count of 0 neither pointer is used.
    if (cb != 0)
        memcpy(pvDst, pvSrc, cb);
    return pvDst;
}
