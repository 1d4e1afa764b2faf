// tqresimg: draws every bitmap, icon and cursor of the image library TQDRLAVR from the picture
// table and writes them as .bmp, .ico and .cur files with the resource script that names them.
//
//   tqresimg <output directory>
//
// Writes <dir>/images.rc and <dir>/img/<id>.bmp|.ico|.cur. Pictures are drawn in the 16-colour
// palette (index 0 black ... 15 white); masks are black where their image draws and white
// elsewhere, so that SRCAND of the mask and SRCINVERT of the image paint the image.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "canvas.h"
#include "image_table.h"
#include "pictures.h"

using namespace resimg;

namespace {

void DrawBalloon(Canvas &c, int direction)
{
    // Body: a rounded yellow box with an "i"; the pointer leaves it in the given direction.
    int bx0 = 0, by0 = 0, bx1 = c.w - 1, by1 = c.h - 1;
    if (direction == 0)
        by1 = c.h - 7;
    else if (direction == 1)
        bx1 = c.w - 7;
    else
        by0 = 6;
    c.Fill(bx0 + 1, by0, bx1 - 1, by1, Yellow);
    c.Fill(bx0, by0 + 1, bx1, by1 - 1, Yellow);
    c.Line(bx0 + 1, by0, bx1 - 1, by0, Black);
    c.Line(bx0 + 1, by1, bx1 - 1, by1, Black);
    c.Line(bx0, by0 + 1, bx0, by1 - 1, Black);
    c.Line(bx1, by0 + 1, bx1, by1 - 1, Black);
    int mx = (bx0 + bx1) / 2, my = (by0 + by1) / 2;
    // The pointer: a yellow triangle with black sides, narrowing away from the body.
    for (int k = 0; k < 6; k++) {
        if (direction == 0) {
            c.Line(mx - 5 + k, by1 + k, mx + 1, by1 + k, Yellow);
            c.Set(mx - 5 + k, by1 + k, Black);
            c.Set(mx + 1, by1 + k, Black);
        } else if (direction == 1) {
            c.Line(bx1 + k, my - 4 + k, bx1 + k, my + 1, Yellow);
            c.Set(bx1 + k, my - 4 + k, Black);
            c.Set(bx1 + k, my + 1, Black);
        } else {
            c.Line(mx - 5 + k, by0 - k, mx + 1, by0 - k, Yellow);
            c.Set(mx - 5 + k, by0 - k, Black);
            c.Set(mx + 1, by0 - k, Black);
        }
    }
    c.Fill(mx - 1, my - 5, mx, my - 4, Blue);
    c.Fill(mx - 1, my - 2, mx, my + 4, Blue);
}

void DrawBulb(Canvas &c)
{
    c.Disc(16, 12, 10, Yellow);
    for (int a = 0; a < 64; a++) {
        double t = a * 2 * M_PI / 64;
        c.Set(16 + (int)std::lround(10 * std::cos(t)), 12 + (int)std::lround(10 * std::sin(t)), Olive);
    }
    c.Fill(11, 22, 21, 23, Yellow);
    c.Fill(12, 24, 20, 29, Grey);
    c.Line(12, 26, 20, 26, Silver);
    c.Fill(14, 30, 18, 31, Black);
    c.Line(13, 8, 16, 14, White);
    c.Line(16, 14, 19, 8, White);
}

void DrawCheckStrip(Canvas &c)
{
    // Cell 0 stays empty (nothing drawn, mask white); cells 1 and 2 are a box, the second ticked.
    for (int cell = 1; cell < 3; cell++) {
        int y0 = cell * 15 + 1;
        c.Fill(1, y0, 13, y0 + 12, White);
        c.Box(1, y0, 13, y0 + 12, Black);
        if (cell == 2)
            for (int k = 0; k < 3; k++) {
                c.Line(3, y0 + 6 + k - 1, 5, y0 + 8 + k - 1, Black);
                c.Line(5, y0 + 8 + k - 1, 11, y0 + 2 + k - 1, Black);
            }
    }
}

void DrawPageNumber(Canvas &c, int number)
{
    std::string s = std::to_string(std::abs(number));
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    c.Box(0, 0, c.w - 1, c.h - 1, Grey);
    int scale = TextWidth(s, 2) <= c.w - 2 ? 2 : 1;
    CentredText(c, c.h / 2, s, Navy, scale);
    if (number < 0)
        c.Rotate180();
}

void DrawStaple(Canvas &c, int edge)
{
    // Staples in black with a grey shadow. A corner mark holds one slanting staple in its corner;
    // a strip holds two, at a quarter of its length from either end, across its middle (the strip
    // lies along the bound edge, or along a booklet's fold).
    auto staple = [&](int x0, int y0, int x1, int y1) {
        c.Line(x0, y0, x1, y1, Black);
        c.Line(x0 + (y0 == y1 ? 0 : 1), y0 + (y0 == y1 ? 1 : 0), x1 + (y0 == y1 ? 0 : 1), y1 + (y0 == y1 ? 1 : 0), Grey);
    };
    if (edge == CornerTopLeft) {
        staple(3, 12, 12, 3);
        return;
    }
    if (edge == CornerTopRight) {
        staple(c.w - 4, 12, c.w - 13, 3);
        return;
    }
    bool vertical = edge == EdgeLeft || edge == EdgeRight;
    int length = vertical ? c.h : c.w, across = (vertical ? c.w : c.h) / 2 - 1;
    for (int at : {length / 4, length - length / 4}) {
        if (vertical)
            staple(across, at - 5, across, at + 4);
        else
            staple(at - 5, across, at + 4, across);
    }
}

void DrawPunch(Canvas &c, int edge, int holes)
{
    // Holes evenly spaced about the middle of the strip, which lies along the bound edge.
    bool vertical = edge != EdgeTop;
    int length = vertical ? c.h : c.w, across = (vertical ? c.w : c.h) / 2;
    int step = length / (holes + 1);
    for (int i = 0; i < holes; i++) {
        int along = length / 2 + (2 * i - (holes - 1)) * step / 2;
        int x = vertical ? across : along, y = vertical ? along : across;
        c.Disc(x, y, 4, Black);
        c.Disc(x, y, 2, Silver);
    }
}

// The short side of the plain sheets; portrait sheets of adhesive binding keep it for the paper.
const int kPlainSheetShort = 96;

void DrawSheet(Canvas &c, int arg)
{
    int landscape = arg % 10, tiles = arg / 10 % 10, adhesive = arg / 100 % 10, marginLine = arg / 1000;
    int insetRight = 4, insetBottom = 4;
    if (adhesive) {
        if (landscape)
            insetRight = 30, insetBottom = 0;
        else
            insetBottom = 30, insetRight = c.w - kPlainSheetShort;
    }
    int pw = c.w - insetRight, ph = c.h - insetBottom;
    // Shadow right and below, then the white paper with its outline.
    c.Fill(4, 4, c.w - 1, c.h - 1, Grey);
    c.Fill(0, 0, pw - 1, ph - 1, White);
    c.Box(0, 0, pw - 1, ph - 1, Black);
    if (adhesive) {
        // The wrapped cover on the binding side.
        if (landscape)
            c.Fill(pw, 0, c.w - 1, ph - 1, Teal);
        else
            c.Fill(0, ph, pw - 1, c.h - 1, Teal);
    }
    if (tiles) {
        // Poster: the page split into tiles; the margin line marks the overlap of each tile.
        for (int k = 1; k < tiles; k++) {
            int x = pw * k / tiles, y = ph * k / tiles;
            c.Line(x, 1, x, ph - 2, Navy);
            c.Line(1, y, pw - 2, y, Navy);
            if (marginLine) {
                for (int t = 2; t < ph - 2; t += 3)
                    c.Set(x + 3, t, Red);
                for (int t = 2; t < pw - 2; t += 3)
                    c.Set(t, y + 3, Red);
            }
        }
    }
}

void DrawContents(Canvas &c, int arg)
{
    int colour = arg & 1, landscape = arg >> 1 & 1, nupIndex = arg >> 2 & 7, column = arg >> 5;
    static const int cols[6][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 4}};   // landscape columns x rows
    int nc = cols[nupIndex][0], nr = cols[nupIndex][1];
    if (!landscape)
        std::swap(nc, nr);
    if (nupIndex == 1 && !landscape)
        nc = 1, nr = 2;
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    // Column 1: zoomed larger than the paper (the page runs off it); column 2: smaller.
    int cell = std::min(c.w / nc, c.h / nr);
    int margin = column == 1 ? -cell / 10 : column == 2 ? cell / 5 : 2;
    const uint8_t inks[] = {Blue, Red, DarkGreen, Purple, Teal, Olive};
    for (int r = 0; r < nr; r++)
        for (int k = 0; k < nc; k++) {
            int x0 = k * c.w / nc + margin, x1 = (k + 1) * c.w / nc - 1 - margin;
            int y0 = r * c.h / nr + margin, y1 = (r + 1) * c.h / nr - 1 - margin;
            if (x1 - x0 < 4 || y1 - y0 < 4)
                continue;
            uint8_t ink = colour ? inks[(r * nc + k) % 6] : (uint8_t)Grey;
            int band = std::max(2, (y1 - y0) / 6);
            c.Fill(x0, y0, x1, y0 + band, colour ? ink : (uint8_t)Black);   // title bar
            for (int y = y0 + band + 3; y + 1 < y1; y += 4)
                c.Line(x0 + 1, y, x1 - 1 - ((y / 4) % 3) * (x1 - x0) / 6, y, colour ? Black : Grey);
            int bx = x0 + (x1 - x0) / 2, by = y0 + (y1 - y0) / 2;   // a picture block on each page
            c.Fill(bx, by, x1 - 1, std::min(y1 - 1, by + (y1 - y0) / 4), colour ? (ink == Blue ? Cyan : Yellow) : Silver);
        }
}

void DrawFrame(Canvas &c)
{
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    c.Box(0, 0, c.w - 1, c.h - 1, Black);
}

void DrawCellLines(Canvas &c, int arg)
{
    int landscape = arg & 1, cells = arg >> 1;
    int nc = 1, nr = 1;
    switch (cells) {
    case 2: (landscape ? nc : nr) = 2; break;
    case 4: nc = nr = 2; break;
    case 6: nc = landscape ? 3 : 2, nr = landscape ? 2 : 3; break;
    case 9: nc = nr = 3; break;
    default: nc = nr = 4; break;
    }
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    for (int k = 1; k < nc; k++)
        c.Line(k * c.w / nc, 0, k * c.w / nc, c.h - 1, Black);
    for (int k = 1; k < nr; k++)
        c.Line(0, k * c.h / nr, c.w - 1, k * c.h / nr, Black);
}

void DrawTile(Canvas &c)
{
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            c.Set(x, y, ((x + y) % 8 == 0) ? Grey : Teal);
}

void DrawTwoColour(Canvas &c, int second)
{
    c.Fill(1, 1, 14, 17, Black);
    c.Fill(9, 9, 22, 25, (uint8_t)second);
    c.Box(9, 9, 22, 25, Black);
}

void DrawTonerMark(Canvas &c, int colour)
{
    // A drop: a disc under a point, on a white chip (the mark is copied whole onto the dialog).
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    c.Box(0, 0, c.w - 1, c.h - 1, Grey);
    c.Disc(16, 20, 9, (uint8_t)colour);
    for (int y = 3; y < 14; y++) {
        int half = (y - 3) * 8 / 11;
        c.Line(16 - half, y, 16 + half, y, (uint8_t)colour);
    }
    for (int a = 0; a < 60; a++) {
        double t = a * 2 * M_PI / 60;
        if (std::sin(t) > -0.6)
            c.Set(16 + (int)std::lround(9 * std::cos(t)), 20 + (int)std::lround(9 * std::sin(t)), colour == Black ? Grey : Black);
    }
    c.Line(16, 3, 9, 14, colour == Black ? Grey : Black);
    c.Line(16, 3, 23, 14, colour == Black ? Grey : Black);
}

void DrawSwatch(Canvas &c, int colour)
{
    c.Fill(1, 1, 14, 14, (uint8_t)colour);
    c.Box(1, 1, 14, 14, colour == Black ? Grey : Black);
}

void DrawDevice(Canvas &c)
{
    c.Fill(1, 5, 14, 12, Silver);
    c.Box(1, 5, 14, 12, Black);
    c.Fill(4, 1, 11, 5, White);
    c.Box(4, 1, 11, 5, Black);
    c.Fill(4, 12, 11, 14, White);
    c.Box(4, 12, 11, 14, Black);
    c.Set(12, 7, Lime);
}

// 8-bit previews with a small palette: a landscape of sky, hills and sun whose colours show
// brightness (0), saturation (1) or contrast (2).
struct Palette8 {
    std::vector<uint8_t> rgb;   // 3 bytes per colour
};

void DrawQuality(Canvas &c, int kind, int colours, Palette8 &pal)
{
    pal.rgb.clear();
    for (int i = 0; i < colours; i++) {
        double t = colours > 1 ? (double)i / (colours - 1) : 0;
        uint8_t r, g, b;
        if (kind == 0) {   // brightness: a grey-blue ramp from dark to light
            r = (uint8_t)(20 + 220 * t), g = (uint8_t)(30 + 215 * t), b = (uint8_t)(60 + 195 * t);
        } else if (kind == 1) {   // saturation: grey to a strong orange
            r = (uint8_t)(160 + 95 * t), g = (uint8_t)(160 - 60 * t), b = (uint8_t)(160 - 150 * t);
        } else {   // contrast: a grey ramp with steep ends
            double s = t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
            r = g = b = (uint8_t)(255 * s);
        }
        pal.rgb.push_back(r), pal.rgb.push_back(g), pal.rgb.push_back(b);
    }
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double hill = 30 + 6 * std::sin(x / 7.0);
            double v;
            if ((x - 34) * (x - 34) + (y - 12) * (y - 12) < 49)
                v = 1.0;                                         // sun
            else if (y > hill)
                v = 0.15 + 0.35 * (c.h - y) / (c.h - hill);       // hills
            else
                v = 0.55 + 0.4 * (hill - y) / hill;             // sky
            int idx = (int)std::lround(v * (colours - 1));
            c.Set(x, y, (uint8_t)std::max(0, std::min(colours - 1, idx)));
        }
}

// The sample pictures of the colour-matching settings: sky, hills and sun in colours tinted by
// the row (or greys), with a block in the centre in a colour of the row's own.
void DrawQualitySample(Canvas &c, int arg, Palette8 &pal)
{
    const int colours = 64, row = arg % 16;
    const bool grey = arg >= 16;
    static const uint8_t kMarks[10][3] = {{220, 40, 40},  {40, 160, 60},  {40, 80, 220},  {230, 170, 20}, {160, 40, 200},
                                          {20, 180, 190}, {240, 110, 150}, {110, 70, 30}, {120, 200, 40}, {30, 30, 110}};
    pal.rgb.clear();
    for (int i = 0; i < colours - 1; i++) {
        double t = (double)i / (colours - 2);
        if (grey) {
            uint8_t v = (uint8_t)(30 + 220 * t);
            pal.rgb.insert(pal.rgb.end(), {v, v, v});
        } else {
            double tint = row / 9.0;
            pal.rgb.push_back((uint8_t)(40 + 200 * t * (0.6 + 0.4 * tint)));
            pal.rgb.push_back((uint8_t)(60 + 180 * t));
            pal.rgb.push_back((uint8_t)(90 + 160 * t * (1.0 - 0.5 * tint)));
        }
    }
    if (grey) {
        uint8_t v = (uint8_t)(20 + 22 * row);
        pal.rgb.insert(pal.rgb.end(), {v, v, v});
    } else {
        pal.rgb.insert(pal.rgb.end(), {kMarks[row][0], kMarks[row][1], kMarks[row][2]});
    }
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            double hill = c.h * 0.55 + 10 * std::sin(x / 11.0 + row);
            double v;
            if ((x - c.w * 3 / 4) * (x - c.w * 3 / 4) + (y - 22) * (y - 22) < 144)
                v = 1.0;
            else if (y > hill)
                v = 0.1 + 0.4 * (c.h - y) / (c.h - hill);
            else
                v = 0.55 + 0.4 * (hill - y) / hill;
            c.Set(x, y, (uint8_t)std::lround(v * (colours - 2)));
        }
    c.Fill(c.w / 2 - 8, c.h / 2 - 8, c.w / 2 + 7, c.h / 2 + 7, (uint8_t)(colours - 1));
    c.Box(0, 0, c.w - 1, c.h - 1, 0);
}

// The orientation marks of the tray media list: a sheet upright (473) or lying (474), with its
// text lines.
void DrawOrientationIcon(Canvas &c, bool portrait)
{
    int s = c.w;
    int w = portrait ? s * 5 / 8 : s - 2, h = portrait ? s - 2 : s * 5 / 8;
    int x0 = (s - w) / 2, y0 = (s - h) / 2, x1 = x0 + w - 1, y1 = y0 + h - 1;
    c.Fill(x0, y0, x1, y1, White);
    c.Box(x0, y0, x1, y1, Black);
    int step = s >= 32 ? 4 : 3;
    for (int y = y0 + step; y < y1 - 1; y += step)
        c.Line(x0 + 2, y, x1 - 2, y, Navy);
}

void DrawIcon(Canvas &c, const ImageSpec &s)
{
    if ((Pic)s.arg == Pic::Orientation)
        DrawOrientationIcon(c, s.variant == 0);
    else
        DrawComposedIcon(c, s);
}

void DrawCursor(Canvas &c, int kind)
{
    if (kind == 0) {   // a pointing hand
        c.Fill(6, 1, 9, 14, White);
        c.Box(6, 1, 9, 14, Black);
        c.Fill(3, 12, 18, 24, White);
        c.Box(3, 12, 18, 24, Black);
        c.Line(10, 12, 10, 16, Black);
        c.Line(14, 12, 14, 16, Black);
    } else {   // a four-way drag arrow
        for (int k = 0; k < 6; k++) {
            c.Line(15 - k, 2 + k, 15 + k, 2 + k, Black);
            c.Line(15 - k, 28 - k, 15 + k, 28 - k, Black);
            c.Line(2 + k, 15 - k, 2 + k, 15 + k, Black);
            c.Line(28 - k, 15 - k, 28 - k, 15 + k, Black);
        }
        c.Fill(14, 2, 16, 28, Black);
        c.Fill(2, 14, 28, 16, Black);
    }
}

// --- File writers --------------------------------------------------------------------------

void Put16(std::vector<uint8_t> &v, unsigned x) { v.push_back(x & 0xFF), v.push_back(x >> 8 & 0xFF); }
void Put32(std::vector<uint8_t> &v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

// A DIB (BITMAPINFOHEADER, palette, bottom-up rows) of the pixels; `height` may be doubled for
// icon images, whose AND mask follows.
std::vector<uint8_t> Dib(const Canvas &c, int depth, const std::vector<uint8_t> &paletteRgb, int headerHeight)
{
    std::vector<uint8_t> v;
    int colours = (int)paletteRgb.size() / 3;
    int stride = ((c.w * depth + 31) / 32) * 4;
    Put32(v, 40), Put32(v, (uint32_t)c.w), Put32(v, (uint32_t)headerHeight), Put16(v, 1), Put16(v, (unsigned)depth);
    Put32(v, 0), Put32(v, (uint32_t)(stride * c.h)), Put32(v, 3780), Put32(v, 3780);
    Put32(v, depth == 8 ? (uint32_t)colours : 0), Put32(v, 0);
    for (int i = 0; i < colours; i++)
        v.push_back(paletteRgb[i * 3 + 2]), v.push_back(paletteRgb[i * 3 + 1]), v.push_back(paletteRgb[i * 3]), v.push_back(0);
    for (int y = c.h - 1; y >= 0; y--) {
        std::vector<uint8_t> row((size_t)stride, 0);
        for (int x = 0; x < c.w; x++) {
            uint8_t p = c.px[(size_t)y * c.w + x];
            if (depth == 8)
                row[x] = p;
            else if (depth == 4)
                row[x / 2] |= (uint8_t)((p & 15) << (x % 2 ? 0 : 4));
            else if (p)
                row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

std::vector<uint8_t> VgaPalette(int depth)
{
    std::vector<uint8_t> p;
    if (depth == 1) {
        p = {0, 0, 0, 255, 255, 255};
    } else {
        for (auto &rgb : kVga)
            p.insert(p.end(), rgb, rgb + 3);
    }
    return p;
}

// The AND mask rows of an icon image: 1 where the picture leaves the screen alone.
std::vector<uint8_t> AndMask(const Canvas &c)
{
    std::vector<uint8_t> v;
    int stride = ((c.w + 31) / 32) * 4;
    for (int y = c.h - 1; y >= 0; y--) {
        std::vector<uint8_t> row((size_t)stride, 0);
        for (int x = 0; x < c.w; x++)
            if (!c.shape[(size_t)y * c.w + x])
                row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "tqresimg: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = fclose(f) == 0 && ok;
    if (!ok)
        fprintf(stderr, "tqresimg: write error on %s\n", path.c_str());
    return ok;
}

// Draws a picture of the table (masks are drawn from their image).
Canvas Draw(const ImageSpec &s, Palette8 &pal)
{
    Canvas c(s.width, s.height);
    switch (s.role) {
    case Role::Picture: DrawComposed(c, s); break;
    case Role::Balloon: DrawBalloon(c, s.arg); break;
    case Role::Bulb: DrawBulb(c); break;
    case Role::CheckStrip: DrawCheckStrip(c); break;
    case Role::PageNumber: DrawPageNumber(c, s.arg); break;
    case Role::Staple: DrawStaple(c, s.arg); break;
    case Role::Punch: DrawPunch(c, s.arg / 10, s.arg % 10); break;
    case Role::Sheet: DrawSheet(c, s.arg); break;
    case Role::Contents: DrawContents(c, s.arg); break;
    case Role::Frame: DrawFrame(c); break;
    case Role::CellLines: DrawCellLines(c, s.arg); break;
    case Role::Tile: DrawTile(c); break;
    case Role::TwoColour: DrawTwoColour(c, s.arg); break;
    case Role::TonerMark: DrawTonerMark(c, s.arg); break;
    case Role::Swatch: DrawSwatch(c, s.arg); break;
    case Role::QualityImage: DrawQuality(c, s.arg, s.colours, pal); break;
    case Role::QualitySample: DrawQualitySample(c, s.arg, pal); break;
    case Role::Device: DrawDevice(c); break;
    case Role::Icon: DrawIcon(c, s); break;
    case Role::Cursor: DrawCursor(c, s.arg); break;
    case Role::Mask: break;
    }
    return c;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: tqresimg <output directory>\n");
        return 2;
    }
    std::string dir = argv[1], imgDir = dir + "/img";
    mkdir(dir.c_str(), 0777);
    mkdir(imgDir.c_str(), 0777);

    std::vector<ImageSpec> table = BuildImageTable();
    std::string rc =
        "// Generated by tqresimg from its picture table: the bitmaps, icons and cursors of TQDRLAVR.\n"
        "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n";
    std::vector<Canvas> drawn;
    std::vector<int> drawnIds;
    auto findDrawn = [&](int id) -> const Canvas * {
        for (size_t i = 0; i < drawnIds.size(); i++)
            if (drawnIds[i] == id)
                return &drawn[i];
        return nullptr;
    };
    // Images first, so that every mask finds its image.
    for (int pass = 0; pass < 2; pass++)
        for (const ImageSpec &s : table) {
            if (s.kind != Kind::Bitmap || (s.role == Role::Mask) != (pass == 1))
                continue;
            Palette8 pal;
            Canvas c = Draw(s, pal);
            std::vector<uint8_t> palette = s.depth == 8 ? pal.rgb : VgaPalette(s.depth);
            if (s.role == Role::Mask) {
                const Canvas *img = findDrawn(s.maskOf);
                if (!img) {
                    fprintf(stderr, "tqresimg: mask %d of a missing image %d\n", s.id, s.maskOf);
                    return 1;
                }
                for (size_t i = 0; i < c.px.size(); i++)
                    c.px[i] = img->shape[i] ? Black : (s.depth == 1 ? 1 : White);
            } else if (s.depth == 1) {
                // One bit: index 1 is white; drawn pixels keep their black or become white.
                for (size_t i = 0; i < c.px.size(); i++)
                    c.px[i] = c.shape[i] ? (c.px[i] == Black ? 0 : 1) : 0;
            } else {
                // Outside the shape the image is black, so SRCINVERT leaves the screen as it is;
                // a picture drawn with SRCAND alone, or copied whole, is white there instead.
                for (size_t i = 0; i < c.px.size(); i++)
                    if (!c.shape[i])
                        c.px[i] = s.andOnly || !s.mask ? White : Black;
            }
            drawn.push_back(c);
            drawnIds.push_back(s.id);
            std::vector<uint8_t> file;
            std::vector<uint8_t> dib = Dib(c, s.depth, palette, c.h);
            file.push_back('B'), file.push_back('M');
            Put32(file, (uint32_t)(14 + dib.size())), Put32(file, 0);
            Put32(file, (uint32_t)(14 + 40 + palette.size() / 3 * 4));
            file.insert(file.end(), dib.begin(), dib.end());
            if (!WriteFile(imgDir + "/" + std::to_string(s.id) + ".bmp", file))
                return 1;
        }
    for (const ImageSpec &s : table) {
        std::string name = std::to_string(s.id);
        if (s.kind == Kind::Bitmap) {
            rc += name + " BITMAP \"img/" + name + ".bmp\"\n";
            continue;
        }
        // Icon and cursor files: a directory of images, each a DIB of twice the height with its
        // AND mask behind the colour rows.
        bool cursor = s.kind == Kind::Cursor;
        std::vector<int> sizes = {32};
        if (s.cells == 2)
            sizes.push_back(16);
        std::vector<std::vector<uint8_t>> images;
        std::vector<Canvas> canvases;
        for (int size : sizes) {
            ImageSpec one = s;
            one.width = one.height = size;
            Palette8 pal;
            Canvas c = Draw(one, pal);
            if (cursor)   // monochrome: white and black pixels, the rest transparent
                for (size_t i = 0; i < c.px.size(); i++)
                    c.px[i] = c.shape[i] && c.px[i] != Black ? 1 : 0;
            else
                for (size_t i = 0; i < c.px.size(); i++)
                    if (!c.shape[i])
                        c.px[i] = Black;
            std::vector<uint8_t> dib = Dib(c, s.depth, VgaPalette(s.depth), size * 2);
            std::vector<uint8_t> mask = AndMask(c);
            dib.insert(dib.end(), mask.begin(), mask.end());
            images.push_back(dib);
        }
        std::vector<uint8_t> file;
        Put16(file, 0), Put16(file, cursor ? 2 : 1), Put16(file, (unsigned)images.size());
        uint32_t offset = 6 + 16 * (uint32_t)images.size();
        for (size_t i = 0; i < images.size(); i++) {
            file.push_back((uint8_t)sizes[i]), file.push_back((uint8_t)sizes[i]);
            file.push_back(cursor ? 2 : 16), file.push_back(0);
            if (cursor)   // hot spot: the finger tip, or the centre of the arrows
                Put16(file, s.arg == 0 ? 7 : 15), Put16(file, s.arg == 0 ? 1 : 15);
            else
                Put16(file, 1), Put16(file, (unsigned)s.depth);
            Put32(file, (uint32_t)images[i].size()), Put32(file, offset);
            offset += (uint32_t)images[i].size();
        }
        for (auto &img : images)
            file.insert(file.end(), img.begin(), img.end());
        std::string ext = cursor ? ".cur" : ".ico";
        if (!WriteFile(imgDir + "/" + name + ext, file))
            return 1;
        rc += name + (cursor ? " CURSOR \"img/" : " ICON \"img/") + name + ext + "\"\n";
    }
    std::vector<uint8_t> text(rc.begin(), rc.end());
    return WriteFile(dir + "/images.rc", text) ? 0 : 1;
}
