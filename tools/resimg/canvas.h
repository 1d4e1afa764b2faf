// The picture being drawn by tqresimg: a canvas of palette indexes with the shape its mask will
// cover, its pixel primitives and the digits' pixel font.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace resimg {

enum : uint8_t {
    Black = 0, DarkRed, DarkGreen, Olive, Navy, Purple, Teal, Silver, Grey, Red, Lime, Yellow, Blue, Magenta, Cyan, White
};

inline const uint8_t kVga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                             {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                             {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// A picture being drawn: palette indexes, row 0 at the top; `shape` marks the pixels the image
// paints (what its mask leaves black).
struct Canvas {
    int w, h;
    std::vector<uint8_t> px, shape;
    Canvas(int w_, int h_, uint8_t fill = Black) : w(w_), h(h_), px((size_t)w_ * h_, fill), shape((size_t)w_ * h_, 0) {}
    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            px[(size_t)y * w + x] = c;
            shape[(size_t)y * w + x] = 1;
        }
    }
    void Fill(int x0, int y0, int x1, int y1, uint8_t c)   // inclusive corners
    {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                Set(x, y, c);
    }
    void Box(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int x = x0; x <= x1; x++) {
            Set(x, y0, c);
            Set(x, y1, c);
        }
        for (int y = y0; y <= y1; y++) {
            Set(x0, y, c);
            Set(x1, y, c);
        }
    }
    void Line(int x0, int y0, int x1, int y1, uint8_t c)
    {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            Set(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void Disc(int cx, int cy, int r, uint8_t c)
    {
        for (int y = -r; y <= r; y++)
            for (int x = -r; x <= r; x++)
                if (x * x + y * y <= r * r + r / 2)
                    Set(cx + x, cy + y, c);
    }
    // Turns the picture upside down (pixels and shape).
    void Rotate180()
    {
        std::vector<uint8_t> p(px.rbegin(), px.rend()), s(shape.rbegin(), shape.rend());
        px.swap(p);
        shape.swap(s);
    }
};

// A 3 x 5 pixel font of the digits (page numbers and page orders): five rows of three bits, top
// row first.
inline const uint16_t kDigits[10] = {075557, 026227, 071747, 071717, 055711, 074717, 074757, 071122, 075757, 075717};

inline int TextWidth(const std::string &s, int scale) { return s.empty() ? 0 : (int)s.size() * 4 * scale - scale; }

inline void Text(Canvas &c, int x, int y, const std::string &s, uint8_t colour, int scale = 1)
{
    for (char ch : s) {
        int g = ch >= '0' && ch <= '9' ? ch - '0' : -1;
        if (g >= 0)
            for (int row = 0; row < 5; row++)
                for (int col = 0; col < 3; col++)
                    if (kDigits[g] >> ((4 - row) * 3 + (2 - col)) & 1)
                        c.Fill(x + col * scale, y + row * scale, x + col * scale + scale - 1, y + row * scale + scale - 1, colour);
        x += 4 * scale;
    }
}

inline void CentredText(Canvas &c, int cy, const std::string &s, uint8_t colour, int scale = 1)
{
    Text(c, (c.w - TextWidth(s, scale)) / 2, cy - 5 * scale / 2, s, colour, scale);
}

}  // namespace resimg
