// The arithmetic behind the colour adjustment previews: a tone curve for brightness and contrast
// that pivots on the picture's median lightness, and a saturation change in the HLS model of
// the system's colour functions or, without them, in the HSV model. The pictures are packed
// DIBs (a 40-byte BITMAPINFOHEADER, the colour table, bottom-up rows padded to 4 bytes); an
// 8-bit picture is adjusted through its colour table only, a 24-bit one pixel by pixel.
#pragma once

#include <windows.h>
#include "setting_ranges.h"

#define TONE_TABLE_BYTES 768          // red, green and blue planes of 256 entries, always equal
#define LIGHTNESS_BINS 256
#define COLOR_ADJ_PERCENT_MAX 100
#define HLS_SATURATION_MAX 240

// The colour-table size of a DIB: biClrUsed when set, else 2, 16 or 256 entries for 1, 4 and 8
// bits, none for other depths.
DWORD DibColorCount(const BITMAPINFOHEADER *header);
// Bytes of one row: ((width x bits + 31) / 32) x 4.
DWORD DibStride(const BITMAPINFOHEADER *header);
// The bytes a packed DIB of this header takes (header, colour table, rows) when the header
// describes a picture the previews can take: a 40-byte header, positive width and height, 1, 4,
// 8, 16, 24 or 32 bits without compression, at most 256 colours; and when all of it lies inside
// the `available` bytes of its resource. 0 otherwise (ERROR_INVALID_DATA).
DWORD CheckedPackedDibSize(const BITMAPINFOHEADER *header, DWORD available);

// A value of the dialog's -9..+9 in percent, rounded to the nearest and held in -100..+100.
int ColorAdjPercent(int value);

// The 256 bins of (min(R, G, B) + max(R, G, B)) / 2 over every pixel; an index outside the colour
// table and a depth other than 8 or 24 bits count as black. 1, or 0 without a DIB.
BOOL BuildLightnessHistogram(DWORD *bins, const BITMAPINFOHEADER *dib);
// A new tone table (LocalAlloc, the caller frees it) for contrast and brightness in percent
// (held in -100..+100); null when memory fails or without a DIB.
BYTE *BuildToneCurveLut(int contrast, int brightness, const BITMAPINFOHEADER *dib);
// The table applied to the colour table (8 bits) or the pixels (24 bits): 1; other depths 0.
BOOL ApplyToneCurveLut(const BYTE *table, BITMAPINFOHEADER *dib);

// Per colour-table entry: hue in degrees, saturation and value in 0..255.
void PaletteRgbToHsv(const RGBQUAD *colors, double *hue, double *saturation, double *value, DWORD count);
void PaletteHsvToRgb(const double *hue, const double *saturation, const double *value, RGBQUAD *colors,
                     DWORD count);

// The system's HLS pair (0..240 scales), as shlwapi exports them.
typedef void(WINAPI *ColorRgbToHlsFn)(COLORREF rgb, WORD *hue, WORD *luminance, WORD *saturation);
typedef COLORREF(WINAPI *ColorHlsToRgbFn)(WORD hue, WORD luminance, WORD saturation);
// Saturation by `percent` (-100..+100) in the HLS model: towards 240 above 0, towards 0 below,
// held in 1..240.
void SaturateColorsHls(RGBQUAD *colors, DWORD count, int percent, ColorRgbToHlsFn toHls, ColorHlsToRgbFn toRgb);
// The same in the HSV model (-100 % gives grey). FALSE, leaving the colours, when memory fails.
BOOL SaturateColorsHsv(RGBQUAD *colors, DWORD count, int percent);

// The whole adjustment of a preview's copy (values in the dialog's unit, at most one non-zero):
// the tone curve for brightness and contrast, then the saturation of an 8-bit picture, in HLS
// when both functions are given, else in HSV.
void AdjustPreviewDib(BITMAPINFOHEADER *dib, int brightness, int contrast, int saturation, ColorRgbToHlsFn toHls,
                      ColorHlsToRgbFn toRgb);
