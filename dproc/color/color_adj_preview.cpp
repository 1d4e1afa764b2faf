// Colour arithmetic of the adjustment previews.
#include "color_adj_preview.h"

#include "preview_logic.h"

namespace {

// Adjusts a packed DIB in place for brightness, contrast and saturation. AdjustPreviewDib turns
// dialog steps into percentages, has BuildToneCurveLut make a lookup table around the median of
// the lightness histogram, and applies that to the colour table or the pixels. An 8-bit picture
// then has its colour table saturated through HLS or HSV. The loops trust the header's sizes and
// do not check the buffer's length, so a DIB from a resource has to pass CheckedPackedDibSize
// first.
int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

RGBQUAD *ColorTable(const BITMAPINFOHEADER *dib) { return (RGBQUAD *)((BYTE *)dib + dib->biSize); }

// The rows start after the colour table: at byte 40 + 256 x 4 = 1064 for an 8-bit picture with a
// 40-byte header and biClrUsed 0, at byte 40 for such a 24-bit one.
BYTE *Bits(const BITMAPINFOHEADER *dib) { return (BYTE *)(ColorTable(dib) + DibColorCount(dib)); }

// The median lightness: the first bin below 254 where more than half the pixels are counted; 254
// when none is, 128 when the bins cannot be had.
int MedianLightness(const BITMAPINFOHEADER *dib)
{
    DWORD *bins = (DWORD *)LocalAlloc(LPTR, LIGHTNESS_BINS * sizeof(DWORD));
    if (!bins)
        return 128;
    BuildLightnessHistogram(bins, dib);
    // Widened before multiplying, so a large picture's pixel count does not wrap at 32 bits.
    ULONGLONG half = (ULONGLONG)(DWORD)dib->biWidth * (DWORD)dib->biHeight / 2;
    ULONGLONG sum = 0;
    int median = 254;
    for (int i = 0; i <= 253; i++) {
        sum += bins[i];
        // Strictly more than half: with 4 pixels half is 2, and the bin holding the third darkest
        // pixel is taken.
        if (sum > half) {
            median = i;
            break;
        }
    }
    LocalFree(bins);
    return median;
}

double Max3(double a, double b, double c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
double Min3(double a, double b, double c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }

// The cast drops the fraction, so 127.9 becomes 127.
BYTE Channel(double value) { return (BYTE)Clamp((int)value, 0, 255); }

}  // namespace

DWORD DibColorCount(const BITMAPINFOHEADER *header)
{
    // Honoured at each depth: a 24-bit picture may carry a colour table too, and Bits must skip it
    // to find the rows.
    if (header->biClrUsed)
        return header->biClrUsed;
    switch (header->biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    }
    return 0;
}

DWORD DibStride(const BITMAPINFOHEADER *header)
{
    // Five pixels of 24 bits are 120 bits: (120 + 31) / 32 = 4, times 4 gives 16 bytes, one of
    // them padding. The 64-bit product keeps wide rows from overflowing.
    return (DWORD)((((ULONGLONG)(DWORD)header->biWidth * header->biBitCount + 31) / 32) * 4);
}

DWORD CheckedPackedDibSize(const BITMAPINFOHEADER *header, DWORD available)
{
    // The previews read the colour table right behind a plain header and the rows bottom-up.
    ResourceDib dib;
    // Two demands are added to those of ReadResourceDib: a longer header is refused, and so is a
    // negative height, which marks top-down rows.
    if (!ReadResourceDib(header, available, &dib) || header->biSize != sizeof(BITMAPINFOHEADER) ||
        header->biHeight <= 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return sizeof(BITMAPINFOHEADER) + dib.cbColorTable + dib.cbBits;
}

int ColorAdjPercent(int value)
{
    // MulDiv rounds to the nearest: with 9 steps, 4 gives 44 and 5 gives 56, and -5 gives -56.
    return Clamp(MulDiv(value, COLOR_ADJ_PERCENT_MAX, COLOR_ADJ_STEP_MAX), -COLOR_ADJ_PERCENT_MAX,
                 COLOR_ADJ_PERCENT_MAX);
}

BOOL BuildLightnessHistogram(DWORD *bins, const BITMAPINFOHEADER *dib)
{
    if (!bins || !dib)
        return FALSE;
    for (int i = 0; i < LIGHTNESS_BINS; i++)
        bins[i] = 0;
    DWORD width = (DWORD)dib->biWidth, height = (DWORD)dib->biHeight;
    if (dib->biBitCount != 8 && dib->biBitCount != 24) {
        // Everything lands in bin 0, so MedianLightness returns 0 for these depths.
        bins[0] += width * height;
        return TRUE;
    }
    const RGBQUAD *colors = ColorTable(dib);
    DWORD count = DibColorCount(dib), stride = DibStride(dib);
    const BYTE *bits = Bits(dib);
    for (DWORD y = 0; y < height; y++) {
        const BYTE *row = bits + (SIZE_T)y * stride;
        for (DWORD x = 0; x < width; x++) {
            int r = 0, g = 0, b = 0;
            if (dib->biBitCount == 8) {
                // An 8-bit index can exceed a shortened colour table; reading on would take pixel
                // data for colours.
                if (row[x] < count) {
                    r = colors[row[x]].rgbRed;
                    g = colors[row[x]].rgbGreen;
                    b = colors[row[x]].rgbBlue;
                }
            } else {
                // 24-bit DIB pixels are stored blue, green, red.
                b = row[3 * x];
                g = row[3 * x + 1];
                r = row[3 * x + 2];
            }
            int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
            int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
            // At most (255 + 255) / 2 = 255, so the index stays inside the bins. The colour 200,
            // 100, 50 counts in bin 125.
            bins[(low + high) / 2]++;
        }
    }
    return TRUE;
}

BYTE *BuildToneCurveLut(int contrast, int brightness, const BITMAPINFOHEADER *dib)
{
    if (!dib) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    contrast = Clamp(contrast, -COLOR_ADJ_PERCENT_MAX, COLOR_ADJ_PERCENT_MAX);
    brightness = Clamp(brightness, -COLOR_ADJ_PERCENT_MAX, COLOR_ADJ_PERCENT_MAX);
    BYTE *table = (BYTE *)LocalAlloc(LPTR, TONE_TABLE_BYTES);
    if (!table)
        return NULL;
    int curve[256];
    // Without contrast the curve is the identity, and the histogram pass is saved.
    if (contrast == 0) {
        for (int i = 0; i < 256; i++)
            curve[i] = i;
    } else {
        int median = MedianLightness(dib);
        int lo, hi, outLo, outHi;
        if (contrast < 0) {
            // Compressed towards the median.
            lo = 0;
            hi = 255;
            // With median 100 and contrast -50, outLo is 50 and outHi 255 - 78 = 177. Input 0
            // becomes 50, 255 becomes 177 and 100 stays 100. At -100 every input becomes the
            // median.
            outLo = MulDiv(median, -contrast, 100);
            outHi = 255 - MulDiv(255 - median, -contrast, 100);
        } else {
            // Stretched away from it.
            lo = MulDiv(median, contrast, 100);
            // With median 100 and contrast 50, lo is 50 and hi 177: input 100 stays 100, while 20
            // comes out at -60 and is clamped to 0 below.
            hi = 255 - MulDiv(255 - median, contrast, 100);
            outLo = 0;
            outHi = 255;
        }
        for (int i = 0; i < 256; i++) {
            // At contrast 100 both lo and hi equal the median; the curve becomes a hard step there
            // instead of dividing by zero.
            int v = hi == lo ? (i < lo ? 0 : 255) : MulDiv(outHi - outLo, i - lo, hi - lo) + outLo;
            curve[i] = Clamp(v, 0, 255);
        }
    }
    // Brightness is added after the contrast curve, as levels: 56 percent raises each entry by 56,
    // up to 255.
    for (int plane = 0; plane < 3; plane++)
        for (int i = 0; i < 256; i++)
            table[plane * 256 + i] = (BYTE)Clamp(curve[i] + brightness, 0, 255);
    return table;
}

BOOL ApplyToneCurveLut(const BYTE *table, BITMAPINFOHEADER *dib)
{
    if (!table || !dib)
        return FALSE;
    if (dib->biBitCount == 8) {
        RGBQUAD *colors = ColorTable(dib);
        for (DWORD i = 0, n = DibColorCount(dib); i < n; i++) {
            colors[i].rgbRed = table[colors[i].rgbRed];
            colors[i].rgbGreen = table[256 + colors[i].rgbGreen];
            colors[i].rgbBlue = table[512 + colors[i].rgbBlue];
        }
        return TRUE;
    }
    if (dib->biBitCount == 24) {
        DWORD stride = DibStride(dib);
        BYTE *bits = Bits(dib);
        for (DWORD y = 0; y < (DWORD)dib->biHeight; y++) {
            BYTE *pixel = bits + (SIZE_T)y * stride;
            for (DWORD x = 0; x < (DWORD)dib->biWidth; x++, pixel += 3) {
                // Blue comes first in the pixel but uses the third plane, at offset 512. The
                // padding at the row's end is not touched.
                pixel[0] = table[512 + pixel[0]];
                pixel[1] = table[256 + pixel[1]];
                pixel[2] = table[pixel[2]];
            }
        }
        return TRUE;
    }
    return FALSE;
}

void PaletteRgbToHsv(const RGBQUAD *colors, double *hue, double *saturation, double *value, DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        double r = colors[i].rgbRed, g = colors[i].rgbGreen, b = colors[i].rgbBlue;
        double max = Max3(r, g, b), min = Min3(r, g, b), d = max - min;
        double h;
        // Greys have no hue and would divide by zero below. The equality tests are exact, because
        // max and min are copies of the channels.
        if (d == 0)
            h = 0;
        else if (g == max)
            h = b == min ? 60 + (max - r) / d * 60 : 120 + (b - min) / d * 60;
        else if (b == max)
            h = r == min ? 180 + (max - g) / d * 60 : 240 + (r - min) / d * 60;
        else
            h = b == min ? (g - min) / d * 60 : 300 + (max - b) / d * 60;
        hue[i] = h;
        saturation[i] = max == 0 ? 0 : d / max * 255;
        value[i] = max;
    }
}

void PaletteHsvToRgb(const double *hue, const double *saturation, const double *value, RGBQUAD *colors,
                     DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        double h = hue[i], v = value[i];
        // Undoes the conversion above: value 200 and saturation 191.25 give low 50 and d 150, and
        // hue 100 then yields 100, 200, 50 again.
        double low = v - v * saturation[i] / 255, d = v - low;
        double r, g, b;
        if (h < 60) {
            r = v, g = low + d * h / 60, b = low;
        } else if (h < 120) {
            r = v - d * (h - 60) / 60, g = v, b = low;
        } else if (h < 180) {
            r = low, g = v, b = low + d * (h - 120) / 60;
        } else if (h < 240) {
            r = low, g = v - d * (h - 180) / 60, b = v;
        } else if (h < 300) {
            r = low + d * (h - 240) / 60, g = low, b = v;
        } else {
            r = v, g = low, b = v - d * (h - 300) / 60;
        }
        colors[i].rgbRed = Channel(r);
        colors[i].rgbGreen = Channel(g);
        colors[i].rgbBlue = Channel(b);
    }
}

void SaturateColorsHls(RGBQUAD *colors, DWORD count, int percent, ColorRgbToHlsFn toHls, ColorHlsToRgbFn toRgb)
{
    if (!colors || !toHls || !toRgb)
        return;
    for (DWORD i = 0; i < count; i++) {
        WORD hue = 0, luminance = 0, saturation = 0;
        toHls(RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue), &hue, &luminance, &saturation);
        // Negative percentages scale what is there, positive ones close part of the gap to 240:
        // saturation 120 becomes 60 at -50 and 180 at 50.
        int s = percent < 0 ? MulDiv(saturation, percent + 100, 100)
                            : saturation + MulDiv(HLS_SATURATION_MAX - saturation, percent, 100);
        COLORREF rgb = toRgb(hue, luminance, (WORD)Clamp(s, 1, HLS_SATURATION_MAX));
        colors[i].rgbRed = GetRValue(rgb);
        colors[i].rgbGreen = GetGValue(rgb);
        colors[i].rgbBlue = GetBValue(rgb);
    }
}

BOOL SaturateColorsHsv(RGBQUAD *colors, DWORD count, int percent)
{
    if (!colors || !count)
        return TRUE;
    double *arrays[4] = {};
    BOOL ok = TRUE;
    // The loop goes on after a failure; the pointers start null, so the cleanup frees just those
    // obtained.
    for (double *&a : arrays)
        if (!(a = (double *)LocalAlloc(LPTR, count * sizeof(double))))
            ok = FALSE;
    if (ok) {
        double *hue = arrays[0], *saturation = arrays[1], *value = arrays[2], *adjusted = arrays[3];
        PaletteRgbToHsv(colors, hue, saturation, value, count);
        for (DWORD i = 0; i < count; i++) {
            double s = saturation[i];
            adjusted[i] = percent > 0 ? s + (255 - s) * percent / 100 : s + s * percent / 100;
        }
        // The first write to the colours, reached only when all four arrays exist.
        PaletteHsvToRgb(hue, adjusted, value, colors, count);
    } else {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    for (double *a : arrays)
        if (a)
            LocalFree(a);
    return ok;
}

void AdjustPreviewDib(BITMAPINFOHEADER *dib, int brightness, int contrast, int saturation, ColorRgbToHlsFn toHls,
                      ColorHlsToRgbFn toRgb)
{
    if (!dib)
        return;
    int b = ColorAdjPercent(brightness), c = ColorAdjPercent(contrast), s = ColorAdjPercent(saturation);
    // If the table cannot be allocated, the tone step is skipped and the saturation below still
    // runs.
    if (BYTE *table = BuildToneCurveLut(c, b, dib)) {
        ApplyToneCurveLut(table, dib);
        LocalFree(table);
    }
    // Saturation works on the colour table alone, so a 24-bit picture gets the tone curve only.
    if (s == 0 || dib->biBitCount != 8)
        return;
    if (toHls && toRgb)
        SaturateColorsHls(ColorTable(dib), DibColorCount(dib), s, toHls, toRgb);
    else
        SaturateColorsHsv(ColorTable(dib), DibColorCount(dib), s);
}
