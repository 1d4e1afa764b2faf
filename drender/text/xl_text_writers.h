// PCL XL text and font operators: font selection and removal, character attributes sent
// only when they change, the Text operator with its spacing arrays and the blank-page mark,
// character downloads (bitmap and TrueType formats) and font headers; and the small
// arithmetic and memory helpers of the font code.
#pragma once

#include <stddef.h>
#include <windows.h>

#include "pclxl/pclxl_sink.h"

// Longest PCL XL font name the writers send, in bytes.
constexpr DWORD XL_FONT_NAME_MAX = 64;

#pragma pack(push, 1)
// A font selection of the text output: the name (zero-terminated unless it fills all 64
// bytes), the character size and the symbol set.
struct XlFontSelection
{
    BYTE abName[XL_FONT_NAME_MAX];
    WORD wCharSize;
    WORD wSymbolSet;
};
#pragma pack(pop)
static_assert(sizeof(XlFontSelection) == 68 && offsetof(XlFontSelection, wSymbolSet) == 66,
              "font selection layout");

// The character attributes last sent, kept with the graphics-state cache.
struct XlCharAttrCache
{
    FLOAT scaleX, scaleY;
    FLOAT shearX, shearY;
    FLOAT bold;
    SHORT angle;
};

// After a graphics-state reset: -1 everywhere while an N-up layout is active (so that the
// first value of each is sent), else 0.
void ResetCharAttrCache(XlCharAttrCache* pCache, BOOL fNupActive);

// What the blank-page mark of a text reads of the device state.
struct XlTextMarkState
{
    DWORD* pdwPageContentMarks;  // the page's content marks; text sets 0x1
    BOOL   fStopBlankPaper;      // blank pages are dropped
    BOOL   fWatermarkDrawing;    // a watermark is being drawn
    BOOL   fBrushWhite;          // the current brush paints white
};

// The header of a TrueType character from the font download.
struct XlTrueTypeGlyphHeader
{
    BYTE  abLeftSideBearing[2];  // as stored in the font file (big-endian)
    BYTE  abAdvanceWidth[2];     // as stored in the font file (big-endian)
    DWORD dwFlag1;               // either flag: the character has no code of its own
    DWORD dwFlag2;
    WORD  wGlyphId;
};

// The header of a bitmap character: its placement and size, and the width in pixels of the
// rows of the bitmap given (each padded to whole bytes).
struct XlBitmapGlyphHeader
{
    SHORT left;
    SHORT top;
    WORD  width;
    WORD  height;
    WORD  sourceWidth;
};

// FontName, CharSize, SymbolSet, SetFont.
void XlSetFont(XlSink* pSink, const XlFontSelection* pFont);
// FontName, RemoveFont. The name is read up to its end or XL_FONT_NAME_MAX bytes.
void XlRemoveFont(XlSink* pSink, LPCSTR pszName);

// Each sends its operator only when the value differs from the one recorded (a NaN always
// differs), then records it. A new char scale makes the next char angle go out in any case.
void XlSetCharScale(XlSink* pSink, XlCharAttrCache* pCache, FLOAT x, FLOAT y);
void XlSetCharShear(XlSink* pSink, XlCharAttrCache* pCache, FLOAT x, FLOAT y);
void XlSetCharBoldValue(XlSink* pSink, XlCharAttrCache* pCache, FLOAT value);
void XlSetCharAngle(XlSink* pSink, XlCharAttrCache* pCache, SHORT angle);

// TextData (n UTF-16 code units with fWide, else n bytes), the X and Y spacing arrays that
// are given and not all zero (only for n >= 2), Text. With pMark (null: no blank-page
// tracking) the page's text mark is set first, unless the brush is white, when fMarkAlways
// is set or the text holds a character that is not blank: in wide text 13, 32 and with
// fDbcsSpaces 0x8140 and 0x0D0A are blank, in byte text 9 to 13 and 32.
void XlText(XlSink* pSink, const XlTextMarkState* pMark, BOOL fWide, BOOL fMarkAlways,
            BOOL fDbcsSpaces, const void* pText, const SHORT* pxSpacing, const SHORT* pySpacing,
            DWORD n);

// Downloads one character of the font pszFontName: BeginChar first when *pfBeginCharSent is
// clear (and sets it), then CharCode, CharDataSize, ReadChar and the character data: the
// 10-byte TrueType (format 1 class 1) or bitmap (format 0 class 0) header, then the glyph
// data or the bitmap rows. Bitmap rows of another width than the character's are cut or
// padded with zeros to it. FALSE with ERROR_INVALID_PARAMETER, and nothing sent, when the
// header for the format is missing, the data are shorter than the bitmap rows, or TrueType
// glyph data do not fit the format's 16-bit size.
BOOL XlDownloadChar(XlSink* pSink, BOOL* pfBeginCharSent, LPCSTR pszFontName, const BYTE* pData,
                    DWORD cbData, WORD code, const XlTrueTypeGlyphHeader* pTrueType,
                    const XlBitmapGlyphHeader* pBitmap, BOOL fBitmap);

// FontHeaderLength, ReadFontHeader, the cb bytes (always with a four-byte length).
void XlReadFontHeader(XlSink* pSink, const BYTE* pb, WORD cb);

// The value with its four bytes in reverse order.
DWORD SwapBytes32(DWORD value);
// The length of the vector (a, b), rounded up: the smallest r with r * r >= a * a + b * b.
DWORD IntegerHypot(LONG a, LONG b);

// Memory helpers of the font download. AllocZeroed's memory is released with GlobalFree.
void* ZeroFillMemory(void* pv, SIZE_T cb);
void* AllocZeroed(SIZE_T cb);
void* CopyBytes(void* pvDst, const void* pvSrc, SIZE_T cb);
