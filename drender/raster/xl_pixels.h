// Pixel conversions ahead of row coding: gray and black-and-white 8-bit bitmaps from 16-,
// 24- and 32-bpp sources, direct-colour rows to 24-bit RGB, realignment of rows that begin
// inside a byte, and the visible-content test of a JPEG source.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "../ljpeg/jpeg_encode.h"

// How a 16-, 24- or 32-bpp source row becomes 24-bit RGB (red, green, blue bytes).
enum DirectColorClass : BYTE
{
    dccAsIs = 0,        // the source bytes are red, green, blue already
    dccShiftBit = 1,    // added by the image sender: the row begins inside a byte
    dccTranslate = 2,   // every pixel through XLATEOBJ_iXlate
    dccSwapRedBlue = 6, // bytes 2, 1, 0 of each pixel
    dccDropFourth = 8,  // bytes 0, 1, 2 of each 4-byte pixel
    dccGradient = 10    // a rendered gradient: bytes 0, 1, 2 of each 4-byte pixel
};

// Gray level of a device colour (red bits 0-7, green 8-15, blue 16-23).
inline BYTE XlGrayOf(ULONG color)
{
    return (BYTE)((30 * (color & 0xFF) + 59 * ((color >> 8) & 0xFF) + 11 * ((color >> 16) & 0xFF)) /
                  100);
}

// TRUE for the first three bytes of a pixel that count as white: (FF FF FF), (FE FE FE),
// (FF FE FF), (FE FE FF), (FF FF FE), (FE FF FE).
BOOL XlIsNearWhiteTriple(const BYTE* pb);

// Writes the gray level of each pixel of the rectangle (origin, extent) of a 16-, 24- or
// 32-bpp source, translated by pxlo, into the same place of the 8-bpp destination. The
// rectangle is clipped to the source first. 0 when nothing is left to convert, or (with
// ERROR_INVALID_PARAMETER) for a source of another format or a destination that is not
// 8 bpp or does not cover the rectangle; 1 otherwise.
ULONG ConvertBitsToGray(SURFOBJ* psoSrc, const SIZEL* pExtent, const POINTL* pOrigin,
                        XLATEOBJ* pxlo, SURFOBJ* psoDst);
// The same with 255 for white and 0 for every other gray level.
ULONG ConvertBitsToBlackWhite(SURFOBJ* psoSrc, const SIZEL* pExtent, const POINTL* pOrigin,
                              XLATEOBJ* pxlo, SURFOBJ* psoDst);

// The DirectColorClass of a source of bitsPerPixel bits under the translation pxlo (or none).
BYTE GetDirectColorClass(XLATEOBJ* pxlo, ULONG bitsPerPixel, BOOL fGradient);

// Writes cPixels 24-bit RGB pixels of a source row of the given class (without the shift
// bit) and bits per pixel. Class dccAsIs, and a class that does not fit the pixel size,
// write nothing.
void ConvertRowToRgb(const BYTE* pSrc, BYTE* pOut, XLATEOBJ* pxlo, BYTE cls, ULONG bitsPerPixel,
                     DWORD cPixels);

// Moves cBits bits that begin at bit `shift` (1-7, from the top) of pSrc[0] to the start of
// pOut; reads (shift + cBits + 7) / 8 source bytes and writes (cBits + 7) / 8.
void ShiftRowBits(const BYTE* pSrc, BYTE* pOut, DWORD cBits, UINT shift);

// 1 when a pixel of the parameter record's bitmap is visible (not near white; for 16 bpp
// not 0x7FFF), else 0; 0 also for bits per pixel other than 16, 24, 32. Rows are read from
// pPixels at the absolute row step, never past cbSource: a bitmap larger than cbSource
// counts as visible.
ULONG HasVisibleJpegSource(const JpegEncodeParams* pParams, ULONG bitsPerPixel);
