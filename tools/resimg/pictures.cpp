// The pictures composed from the drawing vocabulary. One family look: black outlines one pixel
// wide, white paper with a grey shadow below and right (light from the top left), navy arrows and
// text lines, teal covers, silver metal, red for what is cut, forbidden or stamped.
#include "pictures.h"

namespace resimg {
namespace {

// A pen draws in design units (a 32 x 32 box by default) mapped onto a part of the canvas.
struct Pen {
    Canvas &c;
    double ox, oy, sx, sy;
    int X(double u) const { return (int)std::lround(ox + u * sx); }
    int Y(double u) const { return (int)std::lround(oy + u * sy); }
    void Fill(double x0, double y0, double x1, double y1, uint8_t k) const { c.Fill(X(x0), Y(y0), X(x1), Y(y1), k); }
    void Box(double x0, double y0, double x1, double y1, uint8_t k) const { c.Box(X(x0), Y(y0), X(x1), Y(y1), k); }
    void Line(double x0, double y0, double x1, double y1, uint8_t k) const { c.Line(X(x0), Y(y0), X(x1), Y(y1), k); }
    void Set(double x, double y, uint8_t k) const { c.Set(X(x), Y(y), k); }
    void Disc(double x, double y, double r, uint8_t k) const { c.Disc(X(x), Y(y), std::max(0, (int)std::lround(r * sx)), k); }
};

// A pen over the cell `cell` of a strip whose cells are the canvas's width high.
Pen CellPen(Canvas &c, int cell, int cellHeight, double units = 32)
{
    return Pen{c, 0, (double)cell * cellHeight, c.w / units, cellHeight / units};
}
Pen WholePen(Canvas &c, double unitsW = 32, double unitsH = 32) { return Pen{c, 0, 0, c.w / unitsW, c.h / unitsH}; }

// ---- the vocabulary ---------------------------------------------------------------------------

// A sheet of paper: shadow, face, outline.
void Sheet(const Pen &p, double x0, double y0, double x1, double y1, uint8_t face = White, bool shadow = true)
{
    if (shadow)
        p.c.Fill(p.X(x0) + 1, p.Y(y0) + 1, p.X(x1) + 1, p.Y(y1) + 1, Grey);
    p.Fill(x0, y0, x1, y1, face);
    p.Box(x0, y0, x1, y1, Black);
}

// Text lines inside a rectangle, the last one shorter.
void TextLines(const Pen &p, double x0, double y0, double x1, double y1, uint8_t k = Navy, double step = 3)
{
    int first = p.Y(y0), last = p.Y(y1), pixels = std::max(2, (int)std::lround(step * p.sy));
    for (int y = first; y <= last; y += pixels)
        p.c.Line(p.X(x0), y, y + pixels > last ? (p.X(x0) + p.X(x1)) / 2 : p.X(x1), y, k);
}

// n sheets stacked, each offset by (dx, dy) from the one behind it; the front one at (x0, y0).
void Stack(const Pen &p, double x0, double y0, double x1, double y1, int n, double dx, double dy, bool lines = true)
{
    for (int k = n - 1; k >= 0; k--) {
        Sheet(p, x0 + k * dx, y0 + k * dy, x1 + k * dx, y1 + k * dy);
        if (k == 0 && lines)
            TextLines(p, x0 + 2, y0 + 3, x1 - 2, y1 - 2);
    }
}

// An arrow from (x0, y0) to (x1, y1) with a filled head.
void Arrow(const Pen &p, double x0, double y0, double x1, double y1, uint8_t k = Navy, double head = 4, bool thick = true)
{
    double len = std::hypot(x1 - x0, y1 - y0);
    if (len <= 0)
        return;
    double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    p.Line(x0, y0, x1 - ux * head / 2, y1 - uy * head / 2, k);
    if (thick)
        p.c.Line(p.X(x0) + (uy != 0), p.Y(y0) + (ux != 0 && uy == 0), p.X(x1 - ux * head / 2) + (uy != 0),
                 p.Y(y1 - uy * head / 2) + (ux != 0 && uy == 0), k);
    for (double t = 0; t <= head; t += 0.25 / std::max(p.sx, 0.25)) {
        double bx = x1 - ux * t, by = y1 - uy * t, w = t * 0.6;
        p.Line(bx - uy * w, by + ux * w, bx + uy * w, by - ux * w, k);
    }
}

// A curved arrow turning over an edge: a half circle around (cx, cy).
void TurnArrow(const Pen &p, double cx, double cy, double r, bool vertical, uint8_t k)
{
    const double pi = 3.14159265358979;
    double ex = 0, ey = 0;
    for (int a = 0; a <= 24; a++) {
        double t = pi * a / 24;
        double x = vertical ? cx + r * std::sin(t) - r / 2 : cx - r * std::cos(t);
        double y = vertical ? cy - r * std::cos(t) : cy - r * std::sin(t) + r / 2;
        p.Set(x, y, k);
        ex = x, ey = y;
    }
    if (vertical)
        Arrow(p, ex + 0.1, ey - 0.1, ex - r / 2, ey, k, r * 0.8, false);
    else
        Arrow(p, ex - 0.1, ey - 0.1, ex, ey + r / 2, k, r * 0.8, false);
}

// A staple: a short metal bar with a dark edge.
void Staple(const Pen &p, double x0, double y0, double x1, double y1)
{
    p.Line(x0, y0, x1, y1, Black);
    bool horizontal = std::abs(y1 - y0) < std::abs(x1 - x0);
    p.c.Line(p.X(x0) + !horizontal, p.Y(y0) + horizontal, p.X(x1) + !horizontal, p.Y(y1) + horizontal, Grey);
}

// A punched hole.
void Hole(const Pen &p, double cx, double cy, double r)
{
    p.Disc(cx, cy, r, Black);
    if (r * p.sx >= 2)
        p.Disc(cx, cy, r - 1 / p.sx, Silver);
}

// A dashed fold line.
void FoldLine(const Pen &p, double x0, double y0, double x1, double y1, uint8_t k = Red)
{
    int X0 = p.X(x0), Y0 = p.Y(y0), X1 = p.X(x1), Y1 = p.Y(y1);
    int n = std::max(std::abs(X1 - X0), std::abs(Y1 - Y0));
    for (int i = 0; i <= n; i++)
        if (i % 4 < 2)
            p.c.Set(X0 + (n ? (X1 - X0) * i / n : 0), Y0 + (n ? (Y1 - Y0) * i / n : 0), k);
}

// A printer seen from the front: body, paper on top, output slot, status light.
void Printer(const Pen &p, double x0, double y0, double x1, double y1, bool paper = true)
{
    double h = y1 - y0;
    if (paper) {
        Sheet(p, x0 + (x1 - x0) * 0.25, y0, x1 - (x1 - x0) * 0.25, y0 + h * 0.45, White, false);
        TextLines(p, x0 + (x1 - x0) * 0.32, y0 + h * 0.12, x1 - (x1 - x0) * 0.32, y0 + h * 0.35, Navy, 2.5);
    }
    p.Fill(x0, y0 + h * 0.35, x1, y1, Silver);
    p.Box(x0, y0 + h * 0.35, x1, y1, Black);
    p.Line(x0 + 1, y0 + h * 0.35 + 1, x1 - 1, y0 + h * 0.35 + 1, White);   // the lit top edge
    p.Fill(x0 + (x1 - x0) * 0.2, y0 + h * 0.62, x1 - (x1 - x0) * 0.2, y0 + h * 0.7, Black);
    p.Fill(x1 - (x1 - x0) * 0.15, y0 + h * 0.45, x1 - (x1 - x0) * 0.1, y0 + h * 0.5, Lime);
    p.Line(x0 + 1, y1 - 1, x1 - 1, y1 - 1, Grey);
}

// A person: head and shoulders.
void Person(const Pen &p, double cx, double top, double size, uint8_t k = Navy)
{
    p.Disc(cx, top + size * 0.22, size * 0.2, k);
    for (double y = top + size * 0.48; y <= top + size; y += 0.25 / std::max(p.sy, 0.25)) {
        double half = size * (0.2 + 0.25 * std::min(1.0, (y - top - size * 0.48) / (size * 0.25)));
        p.Line(cx - half, y, cx + half, y, k);
    }
}

// A padlock.
void Lock(const Pen &p, double x0, double y0, double x1, double y1)
{
    double w = x1 - x0, h = y1 - y0, cx = (x0 + x1) / 2;
    for (int a = 0; a <= 16; a++) {
        double t = 3.14159265358979 * a / 16;
        p.Set(cx - w * 0.3 * std::cos(t), y0 + h * 0.45 - h * 0.4 * std::sin(t), Black);
        p.Set(cx - w * 0.3 * std::cos(t), y0 + h * 0.45 - h * 0.4 * std::sin(t) + 1 / p.sy, Grey);
    }
    p.Fill(x0, y0 + h * 0.45, x1, y1, Yellow);
    p.Box(x0, y0 + h * 0.45, x1, y1, Black);
    p.Fill(cx - 0.5, y0 + h * 0.62, cx + 0.5, y0 + h * 0.85, Black);
}

// A clock face.
void Clock(const Pen &p, double cx, double cy, double r)
{
    p.Disc(cx, cy, r, Black);
    p.Disc(cx, cy, r - 1 / p.sx, White);
    p.Line(cx, cy, cx, cy - r * 0.7, Black);
    p.Line(cx, cy, cx + r * 0.5, cy, Red);
}

// A storage box (the device's document box), open at the top.
void StoreBox(const Pen &p, double x0, double y0, double x1, double y1)
{
    double h = y1 - y0;
    p.Fill(x0, y0 + h * 0.3, x1, y1, Olive);
    p.Box(x0, y0 + h * 0.3, x1, y1, Black);
    p.Line(x0, y0 + h * 0.3, x0 + (x1 - x0) * 0.2, y0, Black);
    p.Line(x1, y0 + h * 0.3, x1 - (x1 - x0) * 0.2, y0, Black);
    p.Fill((x0 * 2 + x1) / 3, y0 + h * 0.5, (x0 + x1 * 2) / 3, y0 + h * 0.62, Yellow);
}

// A rubber stamp with its red print below.
void Stamp(const Pen &p, double x0, double y0, double x1, double y1, uint8_t ink = Red)
{
    double w = x1 - x0, h = y1 - y0;
    p.Fill(x0 + w * 0.35, y0, x1 - w * 0.35, y0 + h * 0.4, DarkRed);
    p.Box(x0 + w * 0.35, y0, x1 - w * 0.35, y0 + h * 0.4, Black);
    p.Fill(x0, y0 + h * 0.4, x1, y0 + h * 0.62, Silver);
    p.Box(x0, y0 + h * 0.4, x1, y0 + h * 0.62, Black);
    p.Fill(x0 + w * 0.1, y0 + h * 0.8, x1 - w * 0.1, y1, ink);
}

// The sign of a forbidden choice: a red ring with a slash.
void Forbid(const Pen &p, double cx, double cy, double r)
{
    p.Disc(cx, cy, r, Red);
    p.Disc(cx, cy, r - 2 / p.sx, White);
    for (double d = -1; d <= 1; d += 0.5 / p.sx)
        p.Line(cx - r * 0.7 + d, cy - r * 0.7, cx + r * 0.7 + d, cy + r * 0.7, Red);
}

// An open paper tray seen from the side.
void Tray(const Pen &p, double x0, double y0, double x1, double y1)
{
    p.Fill(x0, y0, x1, y1, Silver);
    p.Box(x0, y0, x1, y1, Black);
    p.Fill(x0 + 2, y0 + 1, x1 - 2, y0 + 2, White);
}

// A digit in the pixel font at a design point (top-left).
void Digit(const Pen &p, double x, double y, int d, uint8_t k = Black)
{
    Text(p.c, p.X(x), p.Y(y), std::to_string(d), k);
}

// A paper sheet in a 32-unit box, portrait or landscape, centred.
void OrientedSheet(const Pen &p, bool landscape, bool lines = true, uint8_t face = White)
{
    if (landscape) {
        Sheet(p, 3, 8, 28, 25, face);
        if (lines)
            TextLines(p, 6, 11, 25, 22);
    } else {
        Sheet(p, 8, 3, 24, 28, face);
        if (lines)
            TextLines(p, 11, 7, 21, 25);
    }
}

// ---- the compositions -------------------------------------------------------------------------

void DrawOrientation(const Pen &p, bool landscape)
{
    if (!landscape) {
        Sheet(p, 7, 2, 25, 29);
        Person(p, 16, 7, 16, Navy);
        p.Line(9, 25, 23, 25, Grey);
    } else {
        Sheet(p, 2, 7, 29, 25);
        // A landscape: sun, hills.
        p.Disc(22, 12, 2.5, Red);
        for (int x = 4; x <= 27; x++) {
            double top = 20 - 4 * std::sin((x - 4) / 4.0);
            p.Line(x, top, x, 23, DarkGreen);
        }
    }
}

void DrawCollate(const Pen &p, bool collated)
{
    // Collated: two sets of pages 1, 2, 3; uncollated: the copies of each page together (1 1,
    // 2 2, 3 3). The sheets of a pile step up and right, each number in its sheet's visible
    // top-right corner.
    int stacks = collated ? 2 : 3, depth = collated ? 3 : 2;
    double width = collated ? 7 : 6, pitch = collated ? 16 : 10.5;
    for (int st = 0; st < stacks; st++)
        for (int k = depth - 1; k >= 0; k--) {
            double x = st * pitch + k * 4, y = 14 - k * 4;
            Sheet(p, x, y, x + width, y + 14, White, false);
            Digit(p, x + width - 3, y + 1, collated ? k + 1 : st + 1, Navy);
        }
}

void DrawJobOffset(const Pen &p, bool offset)
{
    Tray(p, 2, 26, 30, 29);
    for (int k = 0; k < 3; k++) {
        double dx = offset ? (k % 2 ? 5 : -1) : 2;
        double y = 18 - k * 6;
        Sheet(p, 4 + dx, y, 22 + dx, y + 6);
        p.Line(6 + dx, y + 3, 20 + dx, y + 3, Navy);
    }
    if (offset)
        Arrow(p, 25, 8, 30, 8, Red, 3, false);
}

void DrawOutputMethod(const Pen &p, int method)
{
    switch (method) {
    case MethodSecure:
        Printer(p, 1, 4, 24, 26);
        Lock(p, 18, 14, 30, 30);
        break;
    case MethodBox:
        Sheet(p, 10, 2, 22, 16);
        TextLines(p, 12, 5, 20, 13);
        Arrow(p, 16, 12, 16, 20, Navy, 4);
        StoreBox(p, 4, 17, 28, 30);
        break;
    case MethodBoxPrint:
        Printer(p, 1, 2, 20, 20);
        StoreBox(p, 15, 18, 31, 30);
        break;
    case MethodHold:
        Printer(p, 1, 4, 24, 26);
        Clock(p, 24, 23, 7);
        break;
    case MethodProof:
        Printer(p, 1, 2, 22, 20);
        Sheet(p, 20, 18, 30, 30);
        TextLines(p, 22, 21, 28, 28);
        p.Disc(13, 26, 3, Navy);   // one set first, then the rest
        break;
    case MethodAuth:
        Printer(p, 1, 4, 24, 26);
        p.Disc(24, 21, 8, White);
        Person(p, 24, 15, 14, Navy);
        break;
    default:
        Printer(p, 2, 3, 30, 29);
        break;
    }
}

void DrawCoverCell(const Pen &p, bool back, int row)
{
    // The document: a stack of pages; the cover in teal in front (front cover) or behind (back).
    auto cover = [&](double x, double y) {
        Sheet(p, x, y, x + 16, y + 21, Teal);
        if (row >= 2) {
            p.Fill(x + 3, y + 4, x + 13, y + 6, White);
            TextLines(p, x + 3, y + 9, x + 13, y + 18, White, 3);
        }
        if (row == 4)
            TurnArrow(p, x + 16, y + 11, 3, true, Red);
    };
    if (row == 0) {
        Stack(p, 6, 5, 22, 26, 3, 2, -1);
        return;
    }
    if (back)
        cover(13, 2);
    Stack(p, 8, 6, 24, 27, 2, 2, -1);
    if (!back)
        cover(3, 9);
}

void DrawOhpCell(const Pen &p, int row)
{
    // Transparencies (pale blue film) with paper interleaves between them.
    // Back to front: film, interleaf, film; the interleaf shows at the right and bottom.
    for (int k = 2; k >= 0; k--) {
        double x = 2 + k * 6, y = 2 + k * 5;
        bool film = k != 1 || row == 0;
        Sheet(p, x, y, x + 17, y + 17, film ? Cyan : White);
        if (!film && row == 2)
            TextLines(p, x + 12, y + 3, x + 16, y + 15, Navy, 3);
        if (film)
            p.Line(x + 2, y + 2, x + 8, y + 2, White);
    }
}

void DrawDuplexCell(const Pen &p, bool landscape, int cell)
{
    double x0 = landscape ? 3 : 8, y0 = landscape ? 8 : 3, x1 = landscape ? 25 : 22, y1 = landscape ? 25 : 27;
    if (cell == 0) {
        Sheet(p, x0, y0, x1, y1);
        TextLines(p, x0 + 3, y0 + 3, x1 - 3, y1 - 3);
        return;
    }
    if (cell == 1) {   // two-sided: the back page peeks out, a turn arrow
        Sheet(p, x0 + 4, y0 - 2, x1 + 4, y1 - 2, Silver);
        Sheet(p, x0, y0, x1, y1);
        TextLines(p, x0 + 3, y0 + 3, x1 - 3, y1 - 3);
        TurnArrow(p, landscape ? x1 + 1 : x1 + 1, (y0 + y1) / 2, 4, true, Red);
        return;
    }
    // Booklet: an opened booklet of two pages with the fold in the middle.
    Sheet(p, 2, 7, 15, 26);
    Sheet(p, 16, 7, 29, 26);
    TextLines(p, 4, 10, 13, 23);
    TextLines(p, 18, 10, 27, 23);
    p.Line(15.5, 6, 15.5, 27, Black);
    if (cell == 3)
        Forbid(p, 24, 24, 6);
}

void DrawBindingEdgeCell(const Pen &p, bool duplex, int cell)
{
    bool landscape = cell >= 4;
    static const int sides[8] = {SideLeft, SideRight, SideTop, SideBottom, SideTop, SideBottom, SideLeft, SideRight};
    int side = sides[cell];
    double x0 = landscape ? 4 : 8, y0 = landscape ? 8 : 4, x1 = landscape ? 27 : 23, y1 = landscape ? 26 : 28;
    if (duplex)
        Sheet(p, x0 + 3, y0 - 3, x1 + 3, y1 - 3, Silver);
    Sheet(p, x0, y0, x1, y1);
    TextLines(p, x0 + 4, y0 + 4, x1 - 4, y1 - 4);
    // The binding edge: a navy band with three rings.
    for (int k = 0; k < 3; k++) {
        double t = 0.25 + 0.25 * k;
        double x = side == SideLeft ? x0 + 1 : side == SideRight ? x1 - 2 : x0 + (x1 - x0) * t;
        double y = side == SideTop ? y0 + 1 : side == SideBottom ? y1 - 2 : y0 + (y1 - y0) * t;
        Hole(p, x, y, 1.5);
    }
    if (side == SideLeft)
        p.Line(x0 + 1, y0 + 1, x0 + 1, y1 - 1, Navy);
    else if (side == SideRight)
        p.Line(x1 - 1, y0 + 1, x1 - 1, y1 - 1, Navy);
    else if (side == SideTop)
        p.Line(x0 + 1, y0 + 1, x1 - 1, y0 + 1, Navy);
    else
        p.Line(x0 + 1, y1 - 1, x1 - 1, y1 - 1, Navy);
}

// Pages laid out on a sheet: cols x rows small pages, numbered when there is room.
void PagesOnSheet(const Pen &p, double x0, double y0, double x1, double y1, int cols, int rows, const int *order,
                  uint8_t face = White)
{
    Sheet(p, x0, y0, x1, y1, face);
    double cw = (x1 - x0 - 2) / cols, ch = (y1 - y0 - 2) / rows;
    for (int r = 0; r < rows; r++)
        for (int k = 0; k < cols; k++) {
            double px = x0 + 1 + k * cw, py = y0 + 1 + r * ch;
            p.Box(px + 0.5, py + 0.5, px + cw - 0.5, py + ch - 0.5, face == White ? Grey : Silver);
            int n = order ? order[r * cols + k] : r * cols + k + 1;
            if (cw * p.sx >= 6 && ch * p.sy >= 8)
                Digit(p, px + cw / 2 - 1.5 / p.sx, py + ch / 2 - 2.5 / p.sy, n, face == White ? Navy : Grey);
            else if (cw * p.sx >= 3)
                p.Line(px + 1, py + ch / 2, px + cw - 1.5, py + ch / 2, Navy);
        }
}

void DrawNupCell(const Pen &p, int cell)
{
    static const int grid[6][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 4}};   // pages across x down, portrait pages
    bool landscapeDoc = cell % 2 == 1;
    if (cell < 12) {
        int k = cell / 2, cols = grid[k][0], rows = grid[k][1];
        // Two and six pages turn the sheet.
        bool turned = k == 1 || k == 3;
        bool sheetLandscape = landscapeDoc != turned;
        if (landscapeDoc)
            std::swap(cols, rows);
        if (sheetLandscape)
            PagesOnSheet(p, 2, 7, 29, 25, cols, rows, nullptr);
        else
            PagesOnSheet(p, 7, 2, 25, 29, cols, rows, nullptr);
        return;
    }
    if (cell < 16) {
        OrientedSheet(p, landscapeDoc);
        return;
    }
    // Posters: one page spread over n x n sheets; the greyed forms when unavailable.
    int n = (cell - 16) / 2 % 3 + 2;
    bool greyed = cell >= 22;
    uint8_t face = greyed ? Silver : White;
    double x0 = landscapeDoc ? 2 : 6, y0 = landscapeDoc ? 6 : 2, x1 = landscapeDoc ? 29 : 25, y1 = landscapeDoc ? 25 : 29;
    Sheet(p, x0, y0, x1, y1, face);
    for (int k = 1; k < n; k++) {
        p.Line(x0 + (x1 - x0) * k / n, y0, x0 + (x1 - x0) * k / n, y1, greyed ? Grey : Navy);
        p.Line(x0, y0 + (y1 - y0) * k / n, x1, y0 + (y1 - y0) * k / n, greyed ? Grey : Navy);
    }
    p.Disc((x0 + x1) / 2, (y0 + y1) / 2, 4, greyed ? Grey : Red);
}

void DrawNupOrderCell(const Pen &p, int cell)
{
    // 0 top to bottom, 1 left to right, 2 bottom to top, 3 right to left; 4-11 grids of four by
    // start corner and direction, on a landscape (even) or portrait (odd) sheet.
    if (cell < 4) {
        static const int ltr[2] = {1, 2}, rtl[2] = {2, 1};
        if (cell == 1 || cell == 3)
            PagesOnSheet(p, 2, 7, 29, 25, 2, 1, cell == 1 ? ltr : rtl);
        else
            PagesOnSheet(p, 7, 2, 25, 29, 1, 2, cell == 0 ? ltr : rtl);
        return;
    }
    int kind = (cell - 4) / 2;   // 0 rows from the upper left, 1 rows from the upper right, 2 columns from the upper left, 3 columns from the upper right
    static const int orders[4][4] = {{1, 2, 3, 4}, {2, 1, 4, 3}, {1, 3, 2, 4}, {3, 1, 4, 2}};
    if (cell % 2 == 0)
        PagesOnSheet(p, 2, 7, 29, 25, 2, 2, orders[kind]);
    else
        PagesOnSheet(p, 7, 2, 25, 29, 2, 2, orders[kind]);
}

void DrawBorderKindCell(const Pen &p, int cell)
{
    bool landscape = cell % 2 == 1, frame = cell < 2;
    double x0 = landscape ? 2 : 7, y0 = landscape ? 7 : 2, x1 = landscape ? 29 : 25, y1 = landscape ? 25 : 29;
    Sheet(p, x0, y0, x1, y1);
    int cols = landscape ? 2 : 1, rows = landscape ? 1 : 2;
    for (int r = 0; r < rows; r++)
        for (int k = 0; k < cols; k++) {
            double cw = (x1 - x0) / cols, ch = (y1 - y0) / rows;
            double px = x0 + k * cw, py = y0 + r * ch;
            if (frame)
                p.Box(px + 2, py + 2, px + cw - 2, py + ch - 2, Red);
            TextLines(p, px + 4, py + 4, px + cw - 4, py + ch - 4, Navy);
        }
    if (!frame) {
        if (landscape)
            p.Line((x0 + x1) / 2, y0 + 1, (x0 + x1) / 2, y1 - 1, Red);
        else
            p.Line(x0 + 1, (y0 + y1) / 2, x1 - 1, (y0 + y1) / 2, Red);
    }
}

void DrawCombination(const Pen &p, int variant)
{
    int mode = variant / 2;
    bool landscape = variant % 2;   // the sheet's pages lie in landscape
    // Two document pages on one sheet, opening to the left or the right.
    if (mode == 1)
        Sheet(p, 5, 3, 30, 23, Silver);
    double top = landscape ? 5 : 7, bottom = landscape ? 27 : 25;
    Sheet(p, 2, top, 28, bottom);
    p.Line(15, top, 15, bottom, Grey);
    TextLines(p, 4, top + 3, 13, bottom - 3);
    TextLines(p, 17, top + 3, 26, bottom - 3);
    if (mode >= 2) {
        bool left = mode == 2 || mode == 4;
        Arrow(p, left ? 9 : 21, 29, left ? 21 : 9, 29, Red, 3, false);
    }
}

// A fold shown from the side: the sheet as a thick polyline, with its number of sheets.
void DrawFoldProfile(const Pen &p, int fold, bool small)
{
    struct Pt {
        double x, y;
    };
    static const Pt kHalf[] = {{28, 8}, {4, 16}, {28, 24}}, kTriIn[] = {{26, 10}, {5, 10}, {5, 22}, {27, 22}, {27, 16}, {9, 16}},
                    kTriOut[] = {{4, 8}, {27, 12}, {5, 17}, {27, 22}}, kZ[] = {{4, 9}, {27, 9}, {5, 16}, {27, 23}},
                    kZLarge[] = {{3, 23}, {29, 23}, {16, 16}, {29, 10}},
                    kGate[] = {{15, 10}, {4, 10}, {4, 22}, {28, 22}, {28, 10}, {17, 10}},
                    kRoll[] = {{20, 13}, {8, 13}, {8, 19}, {25, 19}, {25, 9}, {4, 9}, {4, 23}, {28, 23}},
                    kSaddle[] = {{28, 8}, {5, 16}, {28, 24}}, kTrimmed[] = {{26, 8}, {5, 16}, {26, 24}},
                    kOther[] = {{28, 10}, {6, 16}, {28, 22}};
    const Pt *pts = kOther;
    size_t n = 3;
    bool multi = false, staple = false, trim = false;
    switch (fold) {
    case FoldHalf: pts = kHalf; break;
    case FoldHalfMulti: pts = kHalf; multi = true; break;
    case FoldTriIn: case FoldInnerTriSingle: pts = kTriIn, n = 6; break;
    case FoldTriOut: case FoldOuterTriSingle: pts = kTriOut, n = 4; break;
    case FoldZ: pts = kZ, n = 4; break;
    case FoldZA3: case FoldZB4: pts = kZLarge, n = 4; break;
    case FoldGate: pts = kGate, n = 6; break;
    case FoldRoll: pts = kRoll, n = 8; break;
    case FoldSaddle: pts = kSaddle; staple = true; break;
    case FoldSaddleMulti: pts = kSaddle; staple = multi = true; break;
    case FoldSaddleTrim: pts = kTrimmed; staple = trim = true; break;
    default: break;
    }
    if (fold == FoldOuterTriSingle || fold == FoldInnerTriSingle || fold == FoldZA3 || fold == FoldZB4) {
        // The sheet's size or the one-by-one fold, shown by a sheet behind.
        Sheet(p, 18, 2, 29, 9, fold == FoldZB4 ? Silver : White, false);
    }
    for (int pass = multi ? 1 : 0; pass >= 0; pass--) {
        double d = pass * 3;
        uint8_t k = pass ? Grey : Navy;
        for (size_t i = 1; i < n; i++) {
            double x0 = pts[i - 1].x + d, y0 = pts[i - 1].y, x1 = pts[i].x + d, y1 = pts[i].y;
            p.Line(x0, y0, x1, y1, k);
            if (!small)
                p.c.Line(p.X(x0), p.Y(y0) + 1, p.X(x1), p.Y(y1) + 1, k);
        }
    }
    if (staple)
        p.Fill(pts[1].x - 1, pts[1].y - 1.5, pts[1].x + 1, pts[1].y + 1.5, Black);
    if (trim)
        FoldLine(p, 29, 5, 29, 27, Red);
}

void DrawFold(const Pen &p, int fold)
{
    DrawFoldProfile(p, fold, false);
}

void DrawBindMargin(const Pen &p, int variant)
{
    // Units: the 60 x 56 picture.
    bool shrink = variant >= 8, landscape = variant & 4;
    int side = variant & 3;
    double x0 = landscape ? 4 : 14, y0 = landscape ? 10 : 2, x1 = landscape ? 54 : 44, y1 = landscape ? 46 : 52;
    Sheet(p, x0, y0, x1, y1);
    const double m = 8;   // the binding margin
    double bx0 = x0 + 1, by0 = y0 + 1, bx1 = x1 - 1, by1 = y1 - 1;   // the margin band
    if (side == SideLeft) bx1 = x0 + m;
    else if (side == SideRight) bx0 = x1 - m;
    else if (side == SideTop) by1 = y0 + m;
    else by0 = y1 - m;
    for (double y = by0; y <= by1; y += 1)
        for (double x = bx0; x <= bx1; x += 1)
            if (((int)(x + y)) % 4 == 0)
                p.Set(x, y, Silver);
    // The page's contents: moved away from the margin (parallel), or made smaller (shrink).
    double cx0 = x0 + 4, cy0 = y0 + 4, cx1 = x1 - 4, cy1 = y1 - 4;
    double dx = side == SideLeft ? m : side == SideRight ? -m : 0, dy = side == SideTop ? m : side == SideBottom ? -m : 0;
    if (shrink) {
        if (dx > 0) cx0 += dx; else cx1 += dx;
        if (dy > 0) cy0 += dy; else cy1 += dy;
    } else {
        cx0 += dx, cx1 += dx, cy0 += dy, cy1 += dy;
    }
    p.Fill(cx0, cy0, cx1, cy0 + 3, Blue);
    TextLines(p, cx0, cy0 + 6, cx1, cy1, Navy, 3);
    // The arrow of the shift.
    double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
    Arrow(p, ax - dx * 0.9, ay - dy * 0.9, ax + dx * 0.2, ay + dy * 0.2, Red, 4);
}

void DrawPrintPosition(const Pen &p, int where)
{
    // Units: the 120 x 100 picture; a portrait sheet with the printed area at the top, in the
    // centre or at the back edge.
    Sheet(p, 30, 4, 90, 96);
    double y = where == 0 ? 8 : where == 1 ? 36 : 64;
    p.Fill(36, y, 84, y + 4, Blue);
    TextLines(p, 36, y + 8, 84, y + 26, Navy, 4);
    Arrow(p, 100, 80, 100, 20, Grey, 8);   // the feed direction
}

void DrawSheetWithTabs(const Pen &p, int tabs, double x0, double y0, double x1, double y1, double tabW)
{
    // The sheet, and its tab column with the tabs coloured; the column is always drawn so that
    // every tab count keeps one outline.
    Sheet(p, x0, y0, x1, y1);
    p.Fill(x1 + 1, y0, x1 + tabW, y1, White);
    p.Box(x1, y0, x1 + tabW, y1, Silver);
    int n = tabs ? tabs : 6;
    double top = y0 + (y1 - y0) * 0.2, span = (y1 - y0) * 0.7;
    const uint8_t colours[] = {Teal, Yellow, Lime, Magenta, Cyan, Red};
    for (int k = 0; k < n; k++) {
        double ty0 = top + span * k / n, ty1 = top + span * (k + 1) / n - 1;
        if (!tabs && (k == 2 || k == 3))
            continue;   // many tabs: the middle ones left out
        p.Fill(x1, ty0, x1 + tabW, ty1, colours[k % 6]);
        p.Box(x1, ty0, x1 + tabW, ty1, Black);
    }
    TextLines(p, x0 + 4, y0 + 6, x1 - 4, y1 - 6, Silver, 6);
}

void DrawPerPageSheet(const Pen &p, bool duplex)
{
    // Units: the 190 x 168 picture. The sheet stands on the left; the room on its right stays
    // clear for the tab that the per-page preview draws against the sheet's right edge (from
    // about 112 to 186 across, 3 to 160 down).
    Sheet(p, 6, 2, 114, 164);
    if (duplex) {
        // Two-sided: the turned corner shows the back.
        for (int k = 0; k < 22; k++)
            p.Line(114 - 22 + k, 164 - k, 114, 164 - k, k < 2 ? Black : Silver);
        TurnArrow(p, 86, 140, 8, true, Red);
    }
    p.Fill(16, 14, 102, 22, Blue);
    TextLines(p, 16, 32, 102, 128, Navy, 8);
}

void DrawCopyProtectStrip(const Pen &p, int which, int cell)
{
    Sheet(p, 5, 2, 27, 30);
    if (which == 0) {
        // The angle of the hidden text, in the order the angle combo picks its cells:
        // falling (-45 degrees), level, rising (+45 degrees).
        double y0 = cell == 0 ? 8 : cell == 1 ? 16 : 24, y1 = cell == 0 ? 24 : cell == 1 ? 16 : 8;
        for (int d = -1; d <= 1; d++)
            p.Line(9, y0 + d, 23, y1 + d, Purple);
        return;
    }
    if (which == 1) {
        // One text in the middle, or repeated over the page.
        if (cell == 0) {
            p.Fill(10, 14, 22, 17, Purple);
        } else {
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 2; k++)
                    p.Fill(8 + k * 9, 6 + r * 8, 14 + k * 9, 8 + r * 8, Purple);
        }
        if (cell >= 2)
            p.Box(7, 4, 25, 28, Red);
        return;
    }
    // Effect: the text light on a dotted ground, or dark on a light ground.
    for (int y = 4; y < 29; y += 2)
        for (int x = 7; x < 26; x += 2)
            p.Set(x, y, cell == 1 ? Silver : Grey);
    p.Fill(10, 13, 22, 18, cell == 1 ? Purple : White);
    p.Box(10, 13, 22, 18, Purple);
}

void DrawCopyProtect(const Pen &p, bool composite)
{
    Sheet(p, 5, 2, 27, 30);
    for (int y = 4; y < 29; y += 2)
        for (int x = 7; x < 26; x += 2)
            p.Set(x + (y / 2) % 2, y, Silver);
    for (int d = -1; d <= 1; d++)
        p.Line(9, 24 + d, 23, 8 + d, Purple);
    if (composite)
        TextLines(p, 8, 6, 24, 26, Navy, 5);
    Stamp(p, 16, 16, 30, 31, Purple);
}

void DrawPresetCell(const Pen &p, int cell)
{
    // Units 16: twelve marks a user gives a preset.
    switch (cell) {
    case 0: Sheet(p, 3, 1, 12, 14); TextLines(p, 5, 4, 10, 12, Navy, 2); break;
    case 1: Sheet(p, 1, 3, 14, 12); p.Disc(10, 6, 1.5, Red); p.Line(3, 10, 12, 10, DarkGreen); p.Line(3, 9, 7, 7, DarkGreen); break;
    case 2: Sheet(p, 1, 3, 7, 13); Sheet(p, 8, 3, 14, 13); break;
    case 3: PagesOnSheet(p, 1, 3, 14, 12, 2, 1, nullptr); break;
    case 4: Sheet(p, 5, 1, 14, 11, Silver); Sheet(p, 2, 4, 11, 14); break;
    case 5: Sheet(p, 3, 2, 13, 14); Staple(p, 4, 5, 7, 2); break;
    case 6: p.Disc(5, 6, 3, Red); p.Disc(10, 6, 3, Lime); p.Disc(7.5, 10, 3, Blue); break;
    case 7: p.Disc(5, 6, 3, Black); p.Disc(10, 6, 3, Grey); p.Disc(7.5, 10, 3, Silver); break;
    case 8: Sheet(p, 1, 4, 14, 12); p.Line(1, 4, 7.5, 9, Black); p.Line(14, 4, 7.5, 9, Black); break;
    case 9: Tray(p, 1, 9, 14, 13); Sheet(p, 3, 3, 12, 9, White, false); break;
    case 10: for (int k = 0; k < 5; k++) { double a = -1.5708 + k * 2.513; p.Line(7.5, 7.5, 7.5 + 6 * std::cos(a), 7.5 + 6 * std::sin(a), Olive); } p.Disc(7.5, 7.5, 2, Yellow); break;
    default: Person(p, 7.5, 1, 13, Navy); break;
    }
}

void DrawScopeCell(const Pen &p, int cell)
{
    // Units 16: printer-wide (a printer) or per-user (a person).
    if (cell == 0)
        Printer(p, 1, 1, 14, 14);
    else
        Person(p, 7.5, 1, 14, Navy);
}

void DrawStampCell(const Pen &p, int cell)
{
    // A page with the place of the stamp marked; places 1 to 9 in cells 0, 2, ... 16, the odd
    // cells the same place chosen.
    int place = (cell / 2) % 9;
    Sheet(p, 7, 2, 25, 29, White, true);
    TextLines(p, 10, 9, 22, 22, Silver, 3);
    double x = 9 + (place % 3) * 5, y = 4 + (place / 3) * 8.5;
    p.Fill(x, y, x + 4, y + 5, cell % 2 ? Red : DarkRed);
}

void DrawDuplexSide(Canvas &c, int variant)
{
    // Along the free edge: a dashed edge line and turn arrows over it.
    int g = variant % 8;
    bool grey = variant >= 8, vertical = g == 0 || g == 1 || g == 4 || g == 5;
    uint8_t k = grey ? Grey : Red;
    int length = vertical ? c.h : c.w;
    Pen p{c, 0, 0, 1, 1};
    // Where the paper's edge runs inside the mark (see the positions of the paper view).
    int edge = (g == 0 || g == 4) ? 6 : (g == 1 || g == 5) ? 2 : (g == 2 || g == 6) ? 6 : 4;
    for (int t = 2; t < length - 2; t++)
        if (t % 4 < 2) {
            if (vertical)
                c.Set(edge, t, k);
            else
                c.Set(t, edge, k);
        }
    for (int q = 1; q <= 2; q++) {
        double at = length * q / 3.0;
        if (vertical)
            TurnArrow(p, edge - 1, at, 4, true, k);
        else
            TurnArrow(p, at, edge + 1, 4, false, k);
    }
}

void DrawBindingBar(Canvas &c, int variant)
{
    int bar = variant % 4;
    bool margin = variant >= 4, vertical = bar == BarPortraitSide || bar == BarLandscapeSide;
    int length = vertical ? c.h : c.w;
    for (int t = 0; t < length; t++)
        for (int d = 0; d < (margin ? 10 : 3); d++) {
            uint8_t k = d < 3 ? Navy : ((t + d) % 3 == 0 ? Blue : Cyan);
            if (vertical)
                c.Set(d, t, k);
            else
                c.Set(t, d, k);
        }
}

// A form laid over the page: a letterhead frame, drawn for SRCAND (white leaves the page).
void DrawOverlayForm(Canvas &c)
{
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    c.Box(2, 2, c.w - 3, c.h - 3, Teal);
    c.Fill(5, 5, 5 + c.w / 5, 5 + c.h / 12, Teal);
    c.Line(5, 7 + c.h / 12, c.w - 6, 7 + c.h / 12, Teal);
    c.Line(5, c.h - 10, c.w - 6, c.h - 10, Teal);
}

void DrawBookletCentre(Canvas &c, int variant)
{
    Pen p{c, 0, 0, 1, 1};
    if (variant == 0 || variant == 1) {
        double x = variant == 0 ? c.w / 2 : c.w / 2.0 - 0.5;
        FoldLine(p, x, 0, x, c.h - 1, Red);
        FoldLine(p, x + (variant == 0 ? 0 : 1), 1, x + (variant == 0 ? 0 : 1), c.h - 1, Red);
    } else {
        double y = variant == 2 ? c.h / 2 : c.h / 2.0 - 0.5;
        FoldLine(p, 0, y, c.w - 1, y, Red);
        FoldLine(p, 1, y + 1, c.w - 1, y + 1, Red);
    }
    if (variant == 0)
        Arrow(p, c.w / 2 - 12, c.h - 8, c.w / 2 - 2, c.h - 8, Red, 4, false);
    else if (variant == 2)
        Arrow(p, c.w - 8, c.h / 2 - 12, c.w - 8, c.h / 2 - 2, Red, 4, false);
}

void DrawBookletOverlay(Canvas &c)
{
    c.Box(0, 0, c.w - 1, c.h - 1, Teal);
    c.Fill(3, 3, 3 + c.w / 4, 3 + c.h / 8, Teal);
    c.Line(3, 5 + c.h / 8, c.w - 4, 5 + c.h / 8, Teal);
}

void DrawBookletSpine(Canvas &c, int variant)
{
    bool landscape = variant & 1, margin = variant & 2;
    c.Fill(0, 0, c.w - 1, c.h - 1, White);
    int across = landscape ? c.w : c.h, width = margin ? across : across / 2;
    for (int d = (across - width) / 2; d < (across + width) / 2; d++)
        for (int t = 0; t < (landscape ? c.h : c.w); t++) {
            uint8_t k = d == across / 2 ? Grey : ((t + d) % 3 == 0 ? Silver : White);
            if (landscape)
                c.Set(d, t, k);
            else
                c.Set(t, d, k);
        }
}

void DrawFinishedBooklet(const Pen &p, int variant)
{
    // Units 28: a closed booklet; row: spine left, right (landscape sheets), top, bottom
    // (portrait sheets); column: plain, stapled, folded, stapled and folded.
    int row = variant / 4, col = variant % 4;
    bool tall = row < 2;
    double x0 = tall ? 7 : 2, y0 = tall ? 2 : 7, x1 = tall ? 21 : 25, y1 = tall ? 25 : 20;
    // The cover in silver with a white title band: it stands out from the paper view's teal.
    for (int k = 2; k >= 0; k--)
        Sheet(p, x0 + k, y0 + k, x1 + k, y1 + k, k ? White : Silver);
    p.Fill(x0 + 3, y0 + 3, x1 - 3, y0 + 5, White);
    int side = row == 0 ? SideLeft : row == 1 ? SideRight : row == 2 ? SideTop : SideBottom;
    double sx0 = side == SideRight ? x1 : x0, sy0 = side == SideBottom ? y1 : y0;
    bool vertical = side == SideLeft || side == SideRight;
    double sx1 = vertical ? sx0 : x1, sy1 = vertical ? y1 : sy0;
    p.Line(sx0, sy0, sx1, sy1, Grey);   // the spine
    if (col == 2 || col == 3) {
        p.Line(sx0, sy0, sx1, sy1, Navy);   // the folded spine
        p.Line(sx0 + (vertical ? (side == SideLeft ? -1 : 1) : 0), sy0 + (vertical ? 0 : (side == SideTop ? -1 : 1)),
               sx1 + (vertical ? (side == SideLeft ? -1 : 1) : 0), sy1 + (vertical ? 0 : (side == SideTop ? -1 : 1)), Navy);
    }
    if (col == 1 || col == 3)
        for (int k = 1; k <= 2; k++) {
            double t = k / 3.0;
            double x = vertical ? sx0 + (side == SideLeft ? 2 : -2) : x0 + (x1 - x0) * t;
            double y = vertical ? y0 + (y1 - y0) * t : sy0 + (side == SideTop ? 2 : -2);
            Staple(p, x - (vertical ? 0 : 2), y - (vertical ? 2 : 0), x + (vertical ? 0 : 2), y + (vertical ? 2 : 0));
        }
}

void DrawFeedDirection(const Pen &p)
{
    Sheet(p, 6, 8, 22, 30);
    Arrow(p, 14, 24, 14, 1, Navy, 7);
}

// Down: from the document size above to the output size below it.
void DrawSizeArrow(const Pen &p) { Arrow(p, 8, 1, 8, 15, Navy, 6); }

void DrawTabSheet(const Pen &p, bool duplex)
{
    // Units: 64 x 88, on white (copied, not masked).
    p.c.Fill(0, 0, p.c.w - 1, p.c.h - 1, White);
    if (duplex)
        Sheet(p, 8, 2, 56, 82, Silver);
    DrawSheetWithTabs(p, 4, 2, 6, 50, 86, 10);
}

// ---- function-panel icons (24 x 24, design units 32) ------------------------------------------

void DrawFunction(const Pen &p, int f)
{
    auto page = [&](double x0, double y0, double x1, double y1) {
        Sheet(p, x0, y0, x1, y1);
        TextLines(p, x0 + 3, y0 + 4, x1 - 3, y1 - 3, Navy, 4);
    };
    auto off = [&]() { Forbid(p, 24, 24, 7); };
    if (f >= FnFoldBase && f < FnFoldBase + 16) {
        DrawFoldProfile(p, f - FnFoldBase, true);
        return;
    }
    if (f >= FnColourBase && f < FnColourBase + 20) {
        int mode = (f - FnColourBase) / 2;
        bool grey = (f - FnColourBase) % 2;
        // Three ink drops in colour or in greys, with the mark of the colour setting.
        const uint8_t inks[3] = {grey ? (uint8_t)Black : (uint8_t)Cyan, grey ? (uint8_t)Grey : (uint8_t)Magenta,
                                 grey ? (uint8_t)Silver : (uint8_t)Yellow};
        p.Disc(10, 9, 6, inks[0]);
        p.Disc(19, 9, 6, inks[1]);
        p.Disc(14.5, 17, 6, inks[2]);
        switch (mode) {
        case 1: p.Fill(18, 20, 31, 31, White); p.Box(18, 20, 31, 31, Black); p.Disc(27, 24, 1.5, Red); p.Line(19, 30, 24, 25, DarkGreen); p.Line(24, 25, 30, 30, DarkGreen); break;   // photo
        case 2: p.Fill(18, 20, 31, 31, White); p.Box(18, 20, 31, 31, Black); p.Fill(20, 22, 29, 24, Blue); TextLines(p, 20, 26, 29, 30, Navy, 2); break;   // DTP
        case 3: p.Disc(25, 25, 6, Blue); p.Line(19, 25, 31, 25, White); p.Line(25, 19, 25, 31, White); break;   // web
        case 4: p.Fill(18, 20, 31, 31, White); p.Box(18, 20, 31, 31, Black); p.Line(19, 30, 30, 21, Black); p.Box(21, 23, 27, 28, Blue); break;   // CAD
        case 5: for (int k = 0; k < 3; k++) p.Fill(18 + k * 4.5, 22, 21 + k * 4.5, 31, k == 0 ? Red : k == 1 ? Lime : Blue); break;   // colour samples
        case 6: page(19, 18, 31, 31); break;   // document
        case 7: p.Disc(25, 25, 5, Black); p.Disc(25, 25, 4, White); p.Line(28, 28, 31, 31, Black); p.Line(29, 28, 31, 30, Black); break;   // fine detail
        case 8: Person(p, 25, 18, 13, Navy); break;   // the user's own
        case 9: break;   // a setting without a picture of its own: the drops alone
        default: TurnArrow(p, 25, 25, 5, true, grey ? Black : Blue); break;   // automatic
        }
        return;
    }
    switch (f) {
    case FnCreateForm: page(4, 3, 24, 29); p.Box(7, 6, 21, 12, Teal); for (int d = 0; d < 3; d++) p.Line(18 + d, 28, 30, 14 + d, Olive); break;
    case FnPrint: Printer(p, 2, 3, 30, 29); break;
    case FnHold: Printer(p, 1, 3, 24, 25); Clock(p, 23, 22, 8); break;
    case FnSecure: Printer(p, 1, 3, 24, 25); Lock(p, 17, 14, 30, 30); break;
    case FnProof: Printer(p, 1, 2, 22, 20); Sheet(p, 19, 17, 30, 30); TextLines(p, 21, 20, 28, 28, Navy, 3); break;
    case FnBoxOverlay: StoreBox(p, 16, 17, 31, 31); break;
    case FnTandem: Printer(p, 12, 0, 31, 16, false); break;
    case FnBoxPrintOverlay: StoreBox(p, 18, 19, 31, 31); Arrow(p, 24, 12, 24, 20, Red, 4, false); break;
    case FnAuthPrint: Printer(p, 1, 3, 24, 25); p.Disc(24, 22, 8, White); Person(p, 24, 15, 15, Navy); break;
    case FnImageShiftOff: page(7, 3, 25, 29); off(); break;
    case FnImageShiftOn: Sheet(p, 7, 3, 25, 29); TextLines(p, 13, 7, 23, 26, Navy, 4); Arrow(p, 4, 16, 13, 16, Red, 4); break;
    case FnChapterOff: Stack(p, 5, 3, 21, 27, 3, 2, 1); off(); break;
    case FnChapterOn: Stack(p, 5, 3, 21, 27, 3, 2, 1); p.Fill(24, 6, 29, 11, Red); p.Box(24, 6, 29, 11, Black); break;
    case FnDivideOff: Tray(p, 2, 26, 30, 30); Stack(p, 6, 10, 24, 25, 3, 0, -3, false); off(); break;
    case FnDivideOn: Tray(p, 2, 26, 30, 30); Stack(p, 3, 14, 14, 25, 2, 0, -3, false); Stack(p, 17, 14, 28, 25, 2, 0, -3, false); break;
    case FnFinishingOff: page(7, 3, 25, 29); break;
    case FnCentreStaple: case FnCentreStapleTrim:
        Sheet(p, 3, 5, 15, 27); Sheet(p, 16, 5, 28, 27); p.Line(15.5, 4, 15.5, 28, Navy);
        Staple(p, 15.5, 9, 15.5, 13); Staple(p, 15.5, 19, 15.5, 23);
        if (f == FnCentreStapleTrim) FoldLine(p, 30, 2, 30, 30, Red);
        break;
    case FnBackCoverBlank: case FnBackCoverPrinted:
        Sheet(p, 14, 1, 30, 23, Teal); if (f == FnBackCoverPrinted) TextLines(p, 17, 4, 27, 20, White, 4); break;
    case FnCoverBase: case FnCoverBaseOn: case FnCoverBasePerPage:
        Stack(p, 8, 5, 24, 27, 2, 1, -1);
        if (f == FnCoverBaseOn) p.Fill(9, 25, 23, 26, Teal);   // the covers' edges under the pages
        if (f == FnCoverBasePerPage) { p.Fill(24, 10, 27, 13, Red); p.Fill(24, 17, 27, 20, Lime); }
        break;
    case FnFrontCoverBlank: case FnFrontCoverPrinted:
        Sheet(p, 3, 9, 17, 31, Teal); if (f == FnFrontCoverPrinted) TextLines(p, 6, 13, 14, 28, White, 4); break;
    case FnInserterBack: p.Fill(26, 0, 31, 5, Purple); p.Box(26, 0, 31, 5, Black); break;
    case FnInserterFront: p.Fill(0, 26, 5, 31, Purple); p.Box(0, 26, 5, 31, Black); break;
    case FnOhpOn: case FnOhpOff: case FnOhpPrinted:
        // One outline for the three forms (they share a mask).
        for (int k = 2; k >= 0; k--) {
            double x = 3 + k * 5, y = 3 + k * 5;
            bool film = k != 1 || f == FnOhpOff;
            Sheet(p, x, y, x + 16, y + 16, film ? Cyan : White, false);
            if (k == 1 && f == FnOhpPrinted)
                TextLines(p, x + 3, y + 4, x + 13, y + 13, Navy, 3);
        }
        break;
    case FnWatermarkOff: case FnWatermarkOn: case FnWatermarkBackground:
        Sheet(p, 6, 2, 26, 30, White, false);
        if (f == FnWatermarkBackground) {
            TextLines(p, 9, 6, 23, 26, Navy, 4);
            for (int d = 0; d < 3; d++) p.Line(8, 25 + d - 1, 24, 9 + d - 1, Silver);
        } else if (f == FnWatermarkOn) {
            for (int d = 0; d < 3; d++) p.Line(8, 25 + d - 1, 24, 9 + d - 1, Red);
            TextLines(p, 9, 6, 23, 26, Navy, 4);
        } else {
            TextLines(p, 9, 6, 23, 26, Navy, 4);
        }
        break;
    case FnUserAuthOff: Person(p, 14, 3, 24, Grey); off(); break;
    case FnUserAuthOn: Person(p, 13, 3, 24, Navy); Lock(p, 20, 16, 30, 30); break;
    case FnAccountOff: Person(p, 9, 6, 16, Grey); Person(p, 21, 6, 16, Grey); off(); break;
    case FnAccountOn: Person(p, 9, 4, 16, Navy); Person(p, 21, 4, 16, Teal); p.Fill(3, 24, 29, 29, Olive); p.Box(3, 24, 29, 29, Black); break;
    case FnCopyProtectOff: Sheet(p, 6, 2, 26, 30); TextLines(p, 9, 6, 23, 26, Navy, 4); off(); break;
    case FnOverlayNone: case FnOverlay: case FnOverlayCreate: case FnWatermark: case FnWatermarkOverlay: case FnWatermarkCreate: {
        bool wm = f >= FnWatermark, ovl = f == FnOverlay || f == FnWatermarkOverlay, create = f == FnOverlayCreate || f == FnWatermarkCreate;
        Sheet(p, 5, 2, 25, 30);
        TextLines(p, 8, 10, 22, 26, Navy, 4);
        if (ovl || create) { p.Box(7, 4, 23, 28, Teal); p.Fill(8, 5, 14, 8, Teal); }
        if (wm) for (int d = 0; d < 2; d++) p.Line(7, 26 + d, 23, 10 + d, Red);
        if (create) for (int d = 0; d < 3; d++) p.Line(20 + d, 30, 31, 18 + d, Olive);
        if (!wm && !ovl && !create) off();
        break;
    }
    case FnPageNumber: case FnStampNone: case FnDateAndPage: case FnDate: {
        bool page_ = f == FnPageNumber || f == FnDateAndPage, date = f == FnDate || f == FnDateAndPage;
        Sheet(p, 5, 2, 25, 30);
        TextLines(p, 8, 9, 22, 22, Silver, 4);
        if (date) { p.Fill(8, 4, 16, 7, Red); p.Line(8, 4, 16, 4, DarkRed); }
        if (page_) Digit(p, 14, 24, 1, Navy);
        if (!page_ && !date) off();
        break;
    }
    case FnHeaderFooterNone: case FnFooter: case FnHeader: case FnHeaderFooter: {
        bool head = f == FnHeader || f == FnHeaderFooter, foot = f == FnFooter || f == FnHeaderFooter;
        Sheet(p, 5, 2, 25, 30);
        TextLines(p, 8, 10, 22, 22, Silver, 4);
        if (head) p.Fill(8, 4, 22, 6, Blue);
        if (foot) p.Fill(8, 26, 22, 28, Blue);
        if (!head && !foot) off();
        break;
    }
    default: page(7, 3, 25, 29); break;
    }
}

// ---- icons and plain pictures ------------------------------------------------------------------

void DrawPrinterIcon(const Pen &p, int kind)
{
    Printer(p, 2, 2, 29, 22);
    switch (kind) {
    case PrinterColour: p.Fill(6, 26, 10, 30, Cyan); p.Fill(12, 26, 16, 30, Magenta); p.Fill(18, 26, 22, 30, Yellow); p.Fill(24, 26, 28, 30, Black); break;
    case PrinterFinisher: p.Fill(24, 12, 31, 24, Silver); p.Box(24, 12, 31, 24, Black); Staple(p, 26, 15, 29, 15); break;
    case PrinterLargeTray: case PrinterCassette: case PrinterLargeCapacity:
        Tray(p, 3, 23, 28, 26);
        if (kind != PrinterCassette) Tray(p, 3, 27, 28, 30);
        break;
    case PrinterNetwork: p.Line(16, 22, 16, 28, Black); p.Line(4, 28, 28, 28, Black); p.Fill(2, 27, 5, 30, Blue); p.Fill(27, 27, 30, 30, Blue); break;
    case PrinterStapler: Sheet(p, 18, 18, 30, 30); Staple(p, 20, 21, 24, 21); break;
    case PrinterDuplexUnit: TurnArrow(p, 24, 25, 5, true, Red); break;
    case PrinterDisk: p.Fill(14, 22, 30, 30, Grey); p.Box(14, 22, 30, 30, Black); p.Disc(22, 26, 2, Silver); break;
    case PrinterMemory: p.Fill(10, 24, 28, 29, DarkGreen); p.Box(10, 24, 28, 29, Black); for (int x = 12; x < 28; x += 3) p.Set(x, 30, Yellow); break;
    case PrinterManualFeed: Sheet(p, 0, 14, 8, 22); Arrow(p, 2, 26, 10, 20, Navy, 4, false); break;
    case PrinterOutputBin: Tray(p, 20, 10, 31, 13); break;
    case PrinterToner: p.Fill(8, 24, 26, 30, Black); p.Fill(10, 25, 14, 29, Cyan); break;
    case PrinterFax: p.Fill(24, 8, 31, 20, Silver); p.Box(24, 8, 31, 20, Black); p.Line(25, 10, 30, 10, Black); break;
    case PrinterCard: p.Fill(16, 20, 31, 30, Teal); p.Box(16, 20, 31, 30, Black); Person(p, 21, 21, 8, White); break;
    default: break;
    }
}

void DrawPerPageIcon(const Pen &p, int variant)
{
    switch (variant) {
    case 0: Sheet(p, 7, 3, 23, 29); p.Fill(14, 11, 16, 21, Lime); p.Fill(10, 15, 20, 17, Lime); break;   // a blank sheet inserted
    case 1: Sheet(p, 7, 3, 23, 29); TextLines(p, 10, 7, 20, 25); break;
    case 2: Sheet(p, 11, 1, 27, 25, Silver); Sheet(p, 5, 5, 21, 31); TextLines(p, 8, 9, 18, 27); break;
    default:
        DrawSheetWithTabs(p, 3, 5, 3, 21, 29, 6);
        if (variant == 4)
            TextLines(p, 8, 7, 18, 25, Navy, 3);
        break;
    }
}

void DrawPresetIcon(const Pen &p, int variant)
{
    // A settings card (a sheet with switches), with the action of the icon.
    Sheet(p, 5, 3, 25, 29);
    for (int k = 0; k < 3; k++) {
        p.Line(8, 9 + k * 6, 22, 9 + k * 6, Grey);
        p.Fill(10 + k * 4, 8 + k * 6, 12 + k * 4, 10 + k * 6, Navy);
    }
    if (variant == 1)
        Arrow(p, 31, 24, 20, 24, DarkGreen, 6);   // import
    else if (variant == 2)
        Arrow(p, 18, 24, 31, 24, Blue, 6);   // export
    else if (variant == 3)
        p.Disc(24, 24, 5, Yellow);   // a favourite
    else if (variant == 4)
        Person(p, 24, 17, 14, Navy);   // the user's own
    else if (variant == 5)
        Lock(p, 18, 17, 30, 31);   // kept from changes
    else if (variant == 6)
        Printer(p, 15, 17, 31, 31, false);   // the printer's
    else if (variant == 7)
        Clock(p, 24, 24, 6);   // the last used
}

void DrawNeutral(const Pen &p, int family)
{
    switch (family) {
    case FamDuplex: case FamBinding: Sheet(p, 10, 1, 26, 25, Silver); Sheet(p, 6, 6, 22, 30); break;
    case FamFunction: case FamColour: Sheet(p, 8, 3, 24, 28); p.Disc(16, 16, 5, Silver); break;
    case FamPerPage: case FamPosition: case FamMargin: Sheet(p, 8, 3, 24, 28); p.Box(11, 7, 21, 24, Silver); break;
    case FamCheck: p.Fill(8, 8, 23, 23, White); p.Box(8, 8, 23, 23, Grey); break;
    default: Sheet(p, 8, 3, 24, 28); TextLines(p, 11, 7, 21, 25, Silver); break;
    }
}

}  // namespace

void DrawComposed(Canvas &c, const ImageSpec &s)
{
    Pic pic = (Pic)s.arg;
    int cells = s.cells > 0 ? s.cells : 1, ch = c.h / cells;
    for (int cell = 0; cell < cells; cell++) {
        Pen p = CellPen(c, cell, ch);
        switch (pic) {
        case Pic::Cover: DrawCoverCell(p, s.variant == 1, cell); break;
        case Pic::OhpStrip: DrawOhpCell(p, cell); break;
        case Pic::DuplexStrip: DrawDuplexCell(p, s.variant == 1, cell); break;
        case Pic::BindingEdgeStrip: DrawBindingEdgeCell(p, s.variant == 1, cell); break;
        case Pic::NupStrip: DrawNupCell(p, cell); break;
        case Pic::NupOrderStrip: DrawNupOrderCell(p, cell); break;
        case Pic::BorderKindStrip: DrawBorderKindCell(p, cell); break;
        case Pic::CopyProtectStrip: DrawCopyProtectStrip(p, s.variant, cell); break;
        case Pic::PresetStrip: DrawPresetCell(CellPen(c, cell, ch, 16), cell); break;
        case Pic::ScopeStrip: DrawScopeCell(CellPen(c, cell, ch, 16), cell); break;
        case Pic::StampStrip: DrawStampCell(p, cell); break;
        default: cell = cells; break;
        }
    }
    if (cells > 1 || pic == Pic::Cover)
        return;
    Pen whole = WholePen(c);
    switch (pic) {
    case Pic::Orientation: DrawOrientation(whole, s.variant == 1); break;
    case Pic::Collate: DrawCollate(whole, s.variant == 1); break;
    case Pic::JobOffset: DrawJobOffset(whole, s.variant == 1); break;
    case Pic::SizeArrow: DrawSizeArrow(WholePen(c, 16, 16)); break;
    case Pic::OutputMethod: DrawOutputMethod(whole, s.variant); break;
    case Pic::Unavailable: Forbid(whole, 24, 24, 7.5); break;
    case Pic::DuplexSide: DrawDuplexSide(c, s.variant); break;
    case Pic::BindingBar: DrawBindingBar(c, s.variant); break;
    case Pic::Combination: DrawCombination(whole, s.variant); break;
    case Pic::Fold: DrawFold(whole, s.variant); break;
    case Pic::BindMargin: DrawBindMargin(WholePen(c, 60, 56), s.variant); break;
    case Pic::PrintPosition: DrawPrintPosition(WholePen(c, 120, 100), s.variant); break;
    case Pic::FeedDirection: DrawFeedDirection(whole); break;
    case Pic::PerPageSheet: DrawPerPageSheet(WholePen(c, 190, 168), s.variant == 1); break;
    case Pic::TabPicture: DrawSheetWithTabs(WholePen(c, 116, 146), s.variant, 2, 2, 92, 142, 20); break;
    case Pic::TabSheet: DrawTabSheet(WholePen(c, 64, 88), s.variant == 1); break;
    case Pic::CopyProtect: DrawCopyProtect(whole, s.variant == 1); break;
    case Pic::Function: DrawFunction(whole, s.variant); break;
    case Pic::OverlayForm: DrawOverlayForm(c); break;
    case Pic::BookletOverlay: DrawBookletOverlay(c); break;
    case Pic::BookletCentre: DrawBookletCentre(c, s.variant); break;
    case Pic::BookletSpine: DrawBookletSpine(c, s.variant); break;
    case Pic::FinishedBooklet: DrawFinishedBooklet(WholePen(c, 28, 28), s.variant); break;
    case Pic::Neutral: DrawNeutral(whole, s.variant); break;
    default: DrawNeutral(whole, FamDialog); break;
    }
}

void DrawComposedIcon(Canvas &c, const ImageSpec &s)
{
    Pen p = WholePen(c);
    switch ((Pic)s.arg) {
    case Pic::PerPageIcon: DrawPerPageIcon(p, s.variant); break;
    case Pic::PresetIcon: DrawPresetIcon(p, s.variant); break;
    default: DrawPrinterIcon(p, s.variant); break;
    }
}

}  // namespace resimg
