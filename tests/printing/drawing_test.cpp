// GDI drawing on a printer DC: each call arrives at the renderer's hook with the DDI objects
// describing it (paths, pens, brushes, clips, strings, bitmaps), or is broken down by the engine
// when the renderer does not hook it; on memory DCs the same calls land in pixels.
#include <cmath>
#include "print_env.h"

namespace {

// One row of the hook table: draw is run on a printer DC by DrawPage, and expect has to occur
// within a single logged line. Text spread over two lines does not match, so each case can check
// one hook call.
struct Case {
    const char *name;
    std::function<void(HDC)> draw;
    const char *expect;   // part of one of the renderer's lines
};

// Takes over the pen: it is selected for the length of f and deleted afterwards. The old pen has
// to go back first, because a selected object refuses deletion with ERROR_BUSY. f runs before the
// function returns, so its lambda may capture locals by reference.
void WithPen(HDC hdc, HPEN pen, const std::function<void()> &f)
{
    HGDIOBJ old = SelectObject(hdc, pen);
    f();
    SelectObject(hdc, old);
    DeleteObject(pen);
}

// The brush counterpart of WithPen, with the same ownership: callers pass a freshly made brush
// straight in and must not use the handle again.
void WithBrush(HDC hdc, HBRUSH brush, const std::function<void()> &f)
{
    HGDIOBJ old = SelectObject(hdc, brush);
    f();
    SelectObject(hdc, old);
    DeleteObject(brush);
}

// A 2x2 24-bit DIB: red, green / blue, white (top row first).
struct Dib2x2 {
    BITMAPINFO bmi = {};
    // The rows are stored bottom row first, in blue, green, red order: blue and white with 2 bytes
    // of padding, then red and green with 2 more. The image's top left pixel is therefore the red
    // one at offset 8.
    BYTE bits[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    Dib2x2() { bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}; }
};

// Makes an 8 by 8 monochrome brush from a packed DIB, in which the header, the colour table and
// the rows must follow each other without gaps, as the members of this struct do. The caller owns
// the brush.
HBRUSH TwoColourPattern()
{
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
        DWORD rows[8];
    } dib = {};
    dib.h = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    dib.c[0] = {0, 0, 255, 0};      // red
    dib.c[1] = {255, 255, 255, 0};
    // A 1-bit row of 8 pixels uses one byte and is padded to four, hence a DWORD per row. 0x55 is
    // 01010101 with the leftmost pixel in the high bit, so each row starts with colour 0, red; the
    // pattern brush case expects that as 0000FF.
    for (DWORD &r : dib.rows) r = 0x55;
    return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

// A negative height asks for an em of that many pixels, a positive one for a cell of that height.
// lstrcpynW cuts a long name to fit the field and still ends it with a zero. The caller deletes
// the font.
HFONT Font(LPCWSTR face, int height, BYTE charSet)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfCharSet = charSet;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

}  // namespace

// Colours are logged as COLORREF values in hexadecimal, blue first: RGB(255, 0, 0) shows as 0000FF
// and RGB(1, 2, 3) as 030201. In a mix the low byte is the foreground's ROP2 code and the high
// byte the background's, so the default R2_COPYPEN, 13, gives 0D0D.
TEST_F(PrintEnv, DrawingCallsReachTheRenderersHooks)
{
    const Case cases[] = {
        {"cosmetic line", [](HDC h) { MoveToEx(h, 100, 100, NULL); LineTo(h, 300, 200); },
         "LineTo 100,100-300,200 color=solid:000000 mix=0D0D"},
        {"wide line", [](HDC h) {
             // A pen 10 wide becomes a geometric one, and the line then arrives as StrokePath
             // where the thin default pen gave LineTo. Join 0 and cap 0 are the round forms, the
             // default of CreatePen.
             WithPen(h, CreatePen(PS_SOLID, 10, RGB(255, 0, 0)), [&] { MoveToEx(h, 0, 0, NULL); LineTo(h, 50, 0); });
         }, "StrokePath figs=1 closed=0 pts=2 bounds=0,0,50,0 pen=geometric width=10 join=0 cap=0 styles=0 "
            "color=solid:0000FF"},
        {"dashed line", [](HDC h) {
             // Width 0 keeps the pen cosmetic. The two styles are the lengths of one dash and one
             // gap.
             WithPen(h, CreatePen(PS_DASH, 0, RGB(0, 0, 0)), [&] { MoveToEx(h, 0, 0, NULL); LineTo(h, 50, 0); });
         }, "pen=cosmetic styles=2"},
        {"geometric pen", [](HDC h) {
             LOGBRUSH lb = {BS_SOLID, RGB(0, 0, 255), 0};
             // Flat caps and mitred joins are asked for explicitly and show up as cap=2 and
             // join=2, against the zeros of the plain wide pen. Polyline leaves its figure open.
             WithPen(h, ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 7, &lb, 0, NULL), [&] {
                 POINT p[3] = {{0, 0}, {50, 50}, {100, 0}};
                 Polyline(h, p, 3);
             });
         }, "pen=geometric width=7 join=2 cap=2 styles=0 color=solid:FF0000"},
        {"rectangle", [](HDC h) { Rectangle(h, 10, 20, 110, 220); },
         "StrokeAndFillPath figs=1 closed=1 pts=4 bounds=10,20,110,220 pen=cosmetic styles=0 color=solid:000000 "
         "brush=solid:FFFFFF mode=alternate"},
        {"hatched ellipse", [](HDC h) {
             // Without a pen there is nothing to stroke, so the ellipse comes as FillPath and not
             // as StrokeAndFillPath. Its 13 points are a start and four Bézier curves of three
             // points each.
             SelectObject(h, GetStockObject(NULL_PEN));
             WithBrush(h, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 255, 0)), [&] { Ellipse(h, 0, 0, 100, 50); });
         }, "FillPath figs=1 closed=1 pts=13 bezier bounds=0,0,100,50 brush=hatch:5"},
        {"pattern brush", [](HDC h) {
             SelectObject(h, GetStockObject(NULL_PEN));
             WithBrush(h, TwoColourPattern(), [&] { Rectangle(h, 0, 0, 16, 16); });
         }, "brush=pattern:8x8:0000FF"},
        {"winding polygon", [](HDC h) {
             SetPolyFillMode(h, WINDING);
             POINT p[3] = {{0, 0}, {100, 0}, {50, 80}};
             Polygon(h, p, 3);
         }, "mode=winding"},
        {"xor mix on a transparent background", [](HDC h) {
             // R2_XORPEN is 7 and lands in the low byte of the mix. A transparent background must
             // leave the destination alone, which is R2_NOP, 11, in the high byte: together 0B07.
             SetROP2(h, R2_XORPEN);
             SetBkMode(h, TRANSPARENT);
             MoveToEx(h, 0, 0, NULL);
             LineTo(h, 5, 5);
         }, "mix=0B07"},
        {"clip rectangle", [](HDC h) { IntersectClipRect(h, 10, 10, 50, 50); Rectangle(h, 0, 0, 100, 100); },
         "clip=rect(10,10,50,50)"},
        {"clip region", [](HDC h) {
             POINT tri[3] = {{0, 0}, {100, 0}, {0, 100}};
             HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
             SelectClipRgn(h, r);
             // SelectClipRgn works on a copy, so the region can be deleted before the drawing that
             // it clips.
             DeleteObject(r);
             Rectangle(h, 0, 0, 100, 100);
         }, "clip=complex(0,0,100,100)"},
        {"clip path", [](HDC h) {
             BeginPath(h);
             // Inside the bracket this adds to the path and draws nothing. As the path is an
             // upright rectangle, the clip made from it arrives as a plain rect and not as a
             // complex one.
             Rectangle(h, 20, 20, 40, 40);
             EndPath(h);
             SelectClipPath(h, RGN_COPY);
             Rectangle(h, 0, 0, 100, 100);
         }, "clip=rect(20,20,40,40)"},
        {"path bracket", [](HDC h) {
             BeginPath(h);
             MoveToEx(h, 0, 0, NULL);
             LineTo(h, 60, 0);
             LineTo(h, 60, 60);
             // Closes the figure with an edge back to its start without adding a point, which is
             // why three points are expected with closed=1.
             CloseFigure(h);
             EndPath(h);
             StrokeAndFillPath(h);
         }, "StrokeAndFillPath figs=1 closed=1 pts=3 bounds=0,0,60,60"},
        {"metric map mode", [](HDC h) { SetMapMode(h, MM_LOMETRIC); Rectangle(h, 0, 0, 254, -254); },
         "bounds=0,0,600,600"},
        {"scaled and moved window", [](HDC h) {
             // The map mode has to come first, since the extents cannot be changed under MM_TEXT.
             // 100 units then span 200 pixels across and 300 down, so (10, 10) lands at 1000 + 20
             // and 1000 + 30.
             SetMapMode(h, MM_ANISOTROPIC);
             SetWindowExtEx(h, 100, 100, NULL);
             SetViewportExtEx(h, 200, 300, NULL);
             SetViewportOrgEx(h, 1000, 1000, NULL);
             MoveToEx(h, 0, 0, NULL);
             LineTo(h, 10, 10);
         }, "LineTo 1000,1000-1020,1030"},
        {"rotated world", [](HDC h) {
             // SetWorldTransform fails in the default graphics mode, so GM_ADVANCED comes first.
             // The matrix maps (x, y) to (500 - y, 500 + x), which takes (100, 0) to (500, 600).
             SetGraphicsMode(h, GM_ADVANCED);
             XFORM xf = {0, 1, -1, 0, 500, 500};   // a quarter turn about (500, 500)
             SetWorldTransform(h, &xf);
             MoveToEx(h, 0, 0, NULL);
             LineTo(h, 100, 0);
         }, "LineTo 500,500-500,600"},
        {"text", [](HDC h) { TextOutW(h, 100, 200, L"Abc", 3); },
         "TextOut text='Abc' glyphs=3"},
        {"text with explicit spacing", [](HDC h) {
             // Each entry is the advance after its character, so the third glyph stands at 300 +
             // 100 + 50 = 450. The final 10 moves no glyph.
             INT dx[3] = {100, 50, 10};
             // With the baseline on the reference point the glyphs are logged at y=400 exactly.
             // The default TA_TOP would put them lower by the font's ascent.
             SetTextAlign(h, TA_BASELINE);
             ExtTextOutW(h, 300, 400, 0, NULL, L"xyz", 3, dx);
         }, "glyphs=3 at=300,400 last=450"},
        {"Japanese text", [](HDC h) {
             HFONT f = Font(L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", -100, SHIFTJIS_CHARSET);
             HGDIOBJ old = SelectObject(h, f);
             TextOutW(h, 0, 0, L"\x65E5\x672C", 2);
             SelectObject(h, old);
             DeleteObject(f);
         }, "face=IPAGothic cp=932"},
        {"opaque rectangle with underlined text", [](HDC h) {
             LOGFONTW lf = {};
             lf.lfHeight = -50;
             lf.lfUnderline = TRUE;
             HFONT f = CreateFontIndirectW(&lf);
             HGDIOBJ old = SelectObject(h, f);
             RECT r = {0, 0, 500, 100};
             // The rectangle's background and the underline travel with the glyphs in one TextOut
             // call, as its opaque rectangle and its single bar.
             ExtTextOutW(h, 10, 10, ETO_OPAQUE, &r, L"ul", 2, NULL);
             SelectObject(h, old);
             DeleteObject(f);
         }, "opaque=0,0,500,100 bars=1"},
        {"opaque rectangle without text", [](HDC h) {
             RECT r = {0, 0, 50, 20};
             // With no glyphs to draw, only the rectangle is left. It comes as a BitBlt without a
             // source, painted with a solid brush in the white background colour.
             ExtTextOutW(h, 0, 0, ETO_OPAQUE, &r, L"", 0, NULL);
         }, "BitBlt dst=0,0,50,20 src=none first=000000 brush=solid:FFFFFF rop=F0F0"},
        {"stretched image", [](HDC h) {
             Dib2x2 d;
             // The first source pixel is logged as 0000FF, the red of the top row, although the
             // DIB stores its bottom row first.
             StretchDIBits(h, 0, 0, 20, 20, 0, 0, 2, 2, d.bits, &d.bmi, DIB_RGB_COLORS, SRCCOPY);
         }, "StretchBlt dst=0,0,20,20 src=2x2@5 from=0,0,2,2 first=0000FF"},
        {"image part from the DIB's bottom", [](HDC h) {
             Dib2x2 d;
             // The source's y counts from the bottom of the DIB, so y 0 with a height of 1 picks
             // the bottom row. Its first pixel is blue, logged as FF0000.
             SetDIBitsToDevice(h, 30, 40, 2, 1, 0, 0, 0, 2, d.bits, &d.bmi, DIB_RGB_COLORS);
         }, "CopyBits dst=30,40,32,41 src=2x2@5 first=FF0000"},
        {"mirrored image", [](HDC h) {
             Dib2x2 d;
             // The negative width reaches the renderer as a destination whose left edge, 20,
             // exceeds its right edge, 0. That order is how the mirroring is passed on, so the
             // engine must not sort the edges.
             StretchDIBits(h, 20, 0, -20, 20, 0, 0, 2, 2, d.bits, &d.bmi, DIB_RGB_COLORS, SRCCOPY);
         }, "StretchBlt dst=20,0,0,20"},
        {"pattern block", [](HDC h) {
             WithBrush(h, CreateSolidBrush(RGB(1, 2, 3)), [&] { BitBlt(h, 5, 5, 10, 10, NULL, 0, 0, PATCOPY); });
         }, "BitBlt dst=5,5,15,15 src=none first=000000 brush=solid:030201 rop=F0F0"},
        {"blit from a memory DC", [](HDC h) {
             HDC mem = CreateCompatibleDC(h);
             BITMAPINFO bi = {};
             bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
             VOID *bits;
             HBITMAP bm = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
             HGDIOBJ old = SelectObject(mem, bm);
             SelectObject(mem, GetStockObject(NULL_PEN));
             // Without a pen the fill stops a pixel short of the right and bottom edges, so 3 by 3
             // of the 4 by 4 pixels turn red. The expected line looks at the first pixel, which is
             // among them.
             WithBrush(mem, CreateSolidBrush(RGB(255, 0, 0)), [&] { Rectangle(mem, 0, 0, 4, 4); });
             BitBlt(h, 100, 100, 4, 4, mem, 0, 0, SRCCOPY);
             StretchBlt(h, 200, 200, 8, 8, mem, 0, 0, 4, 4, SRCINVERT);
             SelectObject(mem, old);
             DeleteObject(bm);
             DeleteDC(mem);
         }, "CopyBits dst=100,100,104,104 src=4x4@5 first=0000FF"},
        {"stretched blit with a raster operation", [](HDC h) {
             HDC mem = CreateCompatibleDC(h);
             // The bitmap is made for the printer DC and so has its 24 bits per pixel. Made for
             // the new memory DC it would be monochrome, and the source would not be logged as @5.
             HBITMAP bm = CreateCompatibleBitmap(h, 4, 4);
             HGDIOBJ old = SelectObject(mem, bm);
             // An operation other than a plain copy takes the hook that carries a raster
             // operation, StretchBltROP. SRCINVERT combines source and destination alone, hence
             // rop 6666 with no brush.
             StretchBlt(h, 200, 200, 8, 8, mem, 0, 0, 4, 4, SRCINVERT);
             SelectObject(mem, old);
             DeleteObject(bm);
             DeleteDC(mem);
         }, "StretchBltROP dst=200,200,208,208 src=4x4@5 from=0,0,4,4 brush=none rop=6666"},
        {"gradient", [](HDC h) {
             // The colour channels of a TRIVERTEX have 16 bits, so 0xFF00 is full intensity. The
             // GRADIENT_RECT names its two corners by their index in this array.
             TRIVERTEX v[2] = {{10, 10, 0xFF00, 0, 0, 0}, {110, 60, 0, 0, 0xFF00, 0}};
             GRADIENT_RECT r = {0, 1};
             GradientFill(h, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
         }, "GradientFill vertices=2 mesh=1 mode=0 first=10,10 ext=10,10,110,60"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> lines = DrawPage(c.draw);
        EXPECT_TRUE(HasLine(lines, c.expect)) << c.name;
    }
}

TEST_F(PrintEnv, DrawingOutsideThePrintableAreaIsClippedToIt)
{
    std::vector<std::string> lines = DrawPage([](HDC h) { Rectangle(h, -100, -100, 100, 100); });
    // The page is 4800 by 6360 pixels, and a rectangle that starts at negative coordinates is
    // clipped to that area.
    EXPECT_TRUE(HasLine(lines, "clip=rect(0,0,4800,6360)"));
    lines = DrawPage([](HDC h) { Rectangle(h, -300, -300, -100, -100); });
    // A shape wholly outside the page must not reach the renderer at all, not even with an empty
    // clip.
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrintEnv, TheEngineBreaksDownWhatTheRendererDoesNotHook)
{
    // Text without DrvTextOut: one DrvBitBlt per glyph, its 1 bpp bitmap as the source.
    std::vector<std::string> lines = DrawPage([](HDC h) {
        // An opaque background would have to be painted too and could add a call of its own.
        // Transparent text leaves exactly one blit for each of the two glyphs.
        SetBkMode(h, TRANSPARENT);
        TextOutW(h, 100, 100, L"ab", 2);
    }, HOOK_BITBLT | HOOK_COPYBITS);
    ASSERT_EQ(2u, lines.size());
    for (const std::string &l : lines) EXPECT_EQ(0u, l.find("BitBlt")) << l;
    EXPECT_TRUE(HasLine(lines, "@1 "));
    // Fills without DrvFillPath: the engine draws into a bitmap and hands it to DrvCopyBits.
    lines = DrawPage([](HDC h) {
        SelectObject(h, GetStockObject(NULL_PEN));
        Rectangle(h, 10, 10, 30, 20);
    }, HOOK_COPYBITS);
    // The bitmap covers the rectangle 10,10 to 30,20 with a margin, one pixel at the left and top
    // and two at the right and bottom: 32 - 9 = 23 wide and 22 - 9 = 13 high.
    EXPECT_TRUE(HasLine(lines, "CopyBits dst=9,9,32,22 src=23x13@5"));
}

// A memory DC with a top-down 24-bit DIB section of w by h pixels (w a multiple of 4: rows
// without padding) selected.
struct MemoryBitmap {
    // The object owns the DC and the bitmap. The bits belong to the bitmap and are gone once it is
    // deleted. When the DIB section cannot be made, bm and bits stay null, so the tests assert
    // both before they draw.
    HDC dc;
    HBITMAP bm = NULL;
    HGDIOBJ old = NULL;
    BYTE *bits = nullptr;
    LONG w;
    MemoryBitmap(LONG width, LONG height) : dc(CreateCompatibleDC(nullptr)), w(width)
    {
        BITMAPINFO bi = {};
        // The negative height makes the DIB top-down, so row y starts y rows into the bits, as px
        // counts on.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (VOID **)&bits, NULL, 0);
        if (bm)
            old = SelectObject(dc, bm);
    }
    ~MemoryBitmap()
    {
        // The bitmap is taken out of the DC before it is deleted, since a selected object cannot
        // be deleted.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // Reads a pixel from the bits directly and turns their blue, green, red order into a COLORREF.
    // In a bitmap 20 wide, (3, 3) is at byte (3 * 20 + 3) * 3 = 189. The coordinates are not
    // checked, so callers have to stay within the bitmap.
    COLORREF px(LONG x, LONG y) const
    {
        const BYTE *p = bits + (y * w + x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
};

TEST_F(PrintEnv, MemoryDCsDrawIntoTheirBitmaps)
{
    MemoryBitmap b(20, 10);
    ASSERT_TRUE(b.bm && b.bits);
    HDC mem = b.dc;
    auto px = [&](int x, int y) { return b.px(x, y); };
    SelectObject(mem, GetStockObject(NULL_PEN));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(mem, red);
    EXPECT_TRUE(Rectangle(mem, 2, 2, 8, 8));
    EXPECT_EQ(RGB(255, 0, 0), px(3, 3));
    // A new DIB section is filled with zeros, so a pixel outside the rectangle is still black.
    EXPECT_EQ(RGB(0, 0, 0), px(9, 3));
    TRIVERTEX v[2] = {{10, 0, 0, 0, 0xFF00, 0}, {20, 10, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r = {0, 1};
    EXPECT_TRUE(GradientFill(mem, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(RGB(0, 0, 255), px(10, 5));
    // Column 19 is nine tenths of the way from blue at 10 to red at 20, which makes red about 229.
    // The bound of 200 leaves room for rounding.
    EXPECT_GT(GetRValue(px(19, 5)), 200);
    // A monochrome bitmap blits in the destination's text and background colours.
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP mb = CreateCompatibleBitmap(mono, 2, 1);   // monochrome, as its DC's bitmap is
    BYTE one[2] = {0x40, 0};                            // pixel 0 black, pixel 1 white
    HBITMAP src = CreateBitmap(2, 1, 1, 1, one);
    HGDIOBJ monoOld = SelectObject(mono, src);
    // The colours are set on the destination DC, not on the monochrome source: its 0 bits take the
    // text colour and its 1 bits the background colour.
    SetTextColor(mem, RGB(0, 255, 0));
    SetBkColor(mem, RGB(0, 0, 255));
    EXPECT_TRUE(BitBlt(mem, 0, 9, 2, 1, mono, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(0, 255, 0), px(0, 9));
    EXPECT_EQ(RGB(0, 0, 255), px(1, 9));
    SelectObject(mono, monoOld);
    EXPECT_TRUE(DeleteObject(src));
    EXPECT_TRUE(DeleteObject(mb));
    EXPECT_TRUE(DeleteDC(mono));
    // Puts a stock brush in place of the red one, which could not be deleted while selected.
    SelectObject(mem, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
}

// On a bitmap a rectangle leaves out its right and bottom edges, as on Windows: the outline of a
// frame as large as the bitmap runs along its last column and row; without a pen the fill stops a
// pixel short of them.
TEST_F(PrintEnv, ARectangleOnABitmapLiesInsideItsRightAndBottomEdges)
{
    MemoryBitmap b(200, 100);
    ASSERT_TRUE(b.bm && b.bits);
    const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kYellow = RGB(255, 240, 150);
    HBRUSH yellow = CreateSolidBrush(kYellow);
    HGDIOBJ oldBrush = SelectObject(b.dc, yellow);
    // White differs from both the black outline and the yellow fill, so a pixel that was not
    // painted cannot pass for either.
    memset(b.bits, 0xFF, 200 * 100 * 3);
    EXPECT_TRUE(Rectangle(b.dc, 0, 0, 200, 100));
    for (LONG y : {0L, 50L, 99L}) {
        EXPECT_EQ(kBlack, b.px(0, y)) << y;
        EXPECT_EQ(kBlack, b.px(199, y)) << y;
    }
    for (LONG x : {0L, 100L, 199L}) {
        EXPECT_EQ(kBlack, b.px(x, 0)) << x;
        EXPECT_EQ(kBlack, b.px(x, 99)) << x;
    }
    EXPECT_EQ(kYellow, b.px(1, 1));
    EXPECT_EQ(kYellow, b.px(198, 98));

    memset(b.bits, 0xFF, 200 * 100 * 3);
    HGDIOBJ oldPen = SelectObject(b.dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(b.dc, 10, 10, 20, 30));
    EXPECT_EQ(kYellow, b.px(10, 10));
    // For the rectangle 10,10 to 20,30 the last filled pixel is (18, 28). Column 19 and row 29,
    // where an outline would run, stay white.
    EXPECT_EQ(kYellow, b.px(18, 28));
    EXPECT_EQ(kWhite, b.px(19, 20));
    EXPECT_EQ(kWhite, b.px(15, 29));
    SelectObject(b.dc, oldPen);
    SelectObject(b.dc, oldBrush);
    DeleteObject(yellow);
}

TEST_F(PrintEnv, SelectedObjectsCannotBeDeleted)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    HPEN p = CreatePen(PS_SOLID, 0, 0);
    EXPECT_EQ((DWORD)OBJ_BRUSH, GetObjectType(b));
    EXPECT_EQ((DWORD)OBJ_PEN, GetObjectType(p));
    EXPECT_EQ((DWORD)OBJ_MEMDC, GetObjectType(mem));
    HGDIOBJ oldBrush = SelectObject(mem, b);
    // A new memory DC starts with the stock white brush, which SelectObject hands back here as the
    // previous one.
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), oldBrush);
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ((DWORD)ERROR_BUSY, GetLastError());
    SelectObject(mem, oldBrush);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(0u, GetObjectType(b));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));   // stock objects stay
    EXPECT_EQ((DWORD)OBJ_PEN, GetObjectType(GetStockObject(BLACK_PEN)));
    EXPECT_TRUE(SelectObject(mem, (HGDIOBJ)(ULONG_PTR)0x1234) == nullptr);
    // The hatch styles run from 0 to 5, so 9 is refused with a null handle, as is a pen style
    // beyond the known ones.
    EXPECT_TRUE(CreateHatchBrush(9, 0) == nullptr);
    EXPECT_TRUE(CreatePen(PS_NULL + 20, 0, 0) == nullptr);
    LOGBRUSH lb = {BS_SOLID, 0, 0};
    EXPECT_TRUE(ExtCreatePen(PS_COSMETIC | PS_SOLID, 5, &lb, 0, NULL) == nullptr);   // cosmetic pens are 1 wide
    EXPECT_TRUE(DeleteObject(p));
    EXPECT_TRUE(DeleteDC(mem));
}

TEST_F(PrintEnv, FontMetricsExtentsAndDataFollowTheRealizedFont)
{
    HDC hdc = Create();
    ASSERT_TRUE(hdc != nullptr);
    HFONT f = Font(L"Arial", -100, ANSI_CHARSET);
    HGDIOBJ old = SelectObject(hdc, f);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(hdc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmHeight, 100);
    EXPECT_LT(tm.tmHeight, 130);
    // Height -100 sets the em to 100 pixels, and the internal leading is what the cell has beyond
    // the em.
    EXPECT_EQ(tm.tmHeight - 100, tm.tmInternalLeading);
    SIZE one, four;
    ASSERT_TRUE(GetTextExtentPoint32W(hdc, L"W", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(hdc, L"WWWW", 4, &four));
    // Advances simply add up: four equal characters are four times as wide as one, while the
    // height remains that of the cell.
    EXPECT_EQ(4 * one.cx, four.cx);
    EXPECT_EQ(tm.tmHeight, four.cy);
    // The whole file, and its 'head' table, which starts with version 1.0.
    DWORD size = GetFontData(hdc, 0, 0, nullptr, 0);
    ASSERT_NE(GDI_ERROR, size);
    EXPECT_GT(size, 10000u);
    BYTE head[4];
    // A table tag is packed with its first letter in the lowest byte, so that the DWORD has the
    // letters in file order in memory.
    DWORD tag = 'h' | ('e' << 8) | ('a' << 16) | ((DWORD)'d' << 24);
    ASSERT_EQ(4u, GetFontData(hdc, tag, 0, head, 4));
    EXPECT_EQ(0, memcmp(head, "\x00\x01\x00\x00", 4));
    // A table that the font does not have gives GDI_ERROR, not a length of 0.
    EXPECT_EQ(GDI_ERROR, GetFontData(hdc, 'z' | ('z' << 8) | ('z' << 16) | ((DWORD)'z' << 24), 0, head, 4));
    // A positive height is the cell height.
    HFONT cell = Font(L"Arial", 100, ANSI_CHARSET);
    SelectObject(hdc, cell);
    ASSERT_TRUE(GetTextMetricsW(hdc, &tm));
    // The em is worked out from the wanted cell height and rounded, so the cell may miss 100 by a
    // pixel or two.
    EXPECT_NEAR(100, tm.tmHeight, 2);
    SelectObject(hdc, old);
    DeleteObject(f);
    DeleteObject(cell);
    EXPECT_TRUE(DeleteDC(hdc));
}

// Each Japanese face is listed with its vertical face, "@" and its name, right after it; a Latin
// face has none. On a baseline that runs down (escapement 2700) a vertical face stands the
// full-width characters upright an em apart, and lays the half-width ones turned clockwise at
// their own advance, as the horizontal face turned so lays them.
TEST_F(PrintEnv, VerticalFacesStandFullWidthCharactersUpright)
{
    MemoryBitmap b(200, 400);
    ASSERT_TRUE(b.bm && b.bits);
    // Face name and character set in the order of the enumeration. The order matters, because a
    // vertical face is looked for directly behind its horizontal one.
    std::vector<std::pair<std::string, BYTE>> faces;
    LOGFONTW any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        b.dc, &any,
        [](const LOGFONTW *lf, const TEXTMETRICW *, DWORD, LPARAM p) {
            auto *list = (std::vector<std::pair<std::string, BYTE>> *)p;
            // A face can be reported several times in a row, once for each character set or style.
            // Repeats are dropped by comparing with the last entry, so the character set of a
            // face's first report is the one kept.
            if (list->empty() || list->back().first != U8(lf->lfFaceName)) list->push_back({U8(lf->lfFaceName), lf->lfCharSet});
            return 1;
        },
        (LPARAM)&faces, 0);
    int vertical = 0;
    for (size_t i = 0; i < faces.size(); i++) {
        const std::string &face = faces[i].first;
        // Vertical faces are counted here and checked in the round of the face before them.
        if (face[0] == '@') {
            vertical++;
            continue;
        }
        bool japanese = faces[i].second == SHIFTJIS_CHARSET;
        // The bounds test comes first, so that the last face does not read past the list. A match
        // needs the same character set as well as the name with "@" in front.
        bool listed = i + 1 < faces.size() && faces[i + 1] == std::make_pair("@" + face, faces[i].second);
        EXPECT_EQ(japanese, listed) << face;
    }
    // Without this the loop would also pass on a system that lists no Japanese face at all.
    EXPECT_GT(vertical, 0);

    // "一-L" down a column from (100, 10), 100 pixels an em.
    LOGFONTW lf = {};
    lf.lfHeight = -100;
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    LPCWSTR vface = L"@\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF";   // @ＭＳ ゴシック
    lstrcpynW(lf.lfFaceName, vface, LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    // Skipping the "@" names the horizontal face with the same height and escapement. It supplies
    // the advance of '-' against which the vertical face is measured.
    lstrcpynW(lf.lfFaceName, vface + 1, LF_FACESIZE);
    HFONT level = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(b.dc, level);
    SIZE dash, one, two;
    ASSERT_TRUE(GetTextExtentPoint32W(b.dc, L"-", 1, &dash));
    SelectObject(b.dc, font);
    ASSERT_TRUE(GetTextExtentPoint32W(b.dc, L"\x4E00", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(b.dc, L"\x4E00-", 2, &two));
    EXPECT_EQ(100, one.cx) << "a full-width character: an em";
    // The extent runs along the baseline whatever the escapement, so the difference between the
    // two strings is the advance of '-' alone.
    EXPECT_EQ(dash.cx, two.cx - one.cx) << "a half-width character: its own advance";
    memset(b.bits, 0xFF, 200 * 400 * 3);   // white
    SetTextAlign(b.dc, TA_TOP | TA_LEFT);
    ASSERT_TRUE(TextOutW(b.dc, 100, 10, L"\x4E00-L", 3));
    SelectObject(b.dc, old);
    DeleteObject(font);
    DeleteObject(level);
    // The ink of each character's stretch of the column.
    auto ink = [&](LONG from, LONG to) {
        RECT r = {200, 400, -1, -1};
        for (LONG y = from; y < to; y++)
            for (LONG x = 0; x < 200; x++)
                if (b.px(x, y) != RGB(255, 255, 255)) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    };
    // The baseline runs straight down from y 10, so the extents are offsets in y: the first
    // character has rows 10 to 109, '-' begins at 110, and 'L' gets what is left of the bitmap.
    LONG at[4] = {10, 10 + one.cx, 10 + two.cx, 400};
    RECT kanji = ink(at[0], at[1]), minus = ink(at[1], at[2]), ell = ink(at[2], at[3]);
    EXPECT_GE(kanji.right - kanji.left, 2 * (kanji.bottom - kanji.top)) << "一 upright, level";
    EXPECT_GT(minus.bottom - minus.top, minus.right - minus.left) << "- turned, standing";
    // L turned clockwise: its stem along the top, its foot down the left.
    auto inked = [&](LONG y, LONG from, LONG to) {
        // Counts the inked pixels of row y from column from up to, but not including, to.
        int n = 0;
        for (LONG x = from; x < to; x++) n += b.px(x, y) != RGB(255, 255, 255);
        return n;
    };
    // Makes sure that there is enough ink for the two rows probed below to be well apart, one just
    // inside the top and one just inside the bottom.
    ASSERT_GT(ell.bottom - ell.top, 10);
    LONG mid = (ell.left + ell.right) / 2;
    EXPECT_GT(inked(ell.top + 1, mid, ell.right), 0) << "the stem reaches right along the top";
    EXPECT_EQ(0, inked(ell.bottom - 2, mid, ell.right)) << "the foot stays on the left";
}

// A face without an italic file is slanted by the engine in the glyph's own frame: on a baseline
// turned to run up the page the bar '|' leans forward along that baseline, its top (on the left)
// higher than its foot.
TEST_F(PrintEnv, SimulatedItalicSlantsAlongATurnedBaseline)
{
    MemoryBitmap b(200, 200);
    ASSERT_TRUE(b.bm && b.bits);
    memset(b.bits, 0xFF, 200 * 200 * 3);   // white
    LOGFONTW lf = {};
    lf.lfHeight = -100;
    lf.lfItalic = TRUE;
    lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lstrcpynW(lf.lfFaceName, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", LF_FACESIZE);   // ＭＳ ゴシック
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(b.dc, font);
    // The text runs up the page from y 150, and with the default top alignment its upper side
    // faces left, from x 100. An em of 100 then reaches about to the right edge of the bitmap.
    ASSERT_TRUE(TextOutW(b.dc, 100, 150, L"|", 1));
    SelectObject(b.dc, old);
    DeleteObject(font);
    // The middle of the ink of a column.
    auto middle = [&](LONG x) {
        double sum = 0;
        int n = 0;
        for (LONG y = 0; y < 200; y++)
            if (b.px(x, y) != RGB(255, 255, 255)) {
                sum += y;
                n++;
            }
        return n ? sum / n : -1;
    };
    LONG left = 200, right = -1;
    for (LONG x = 0; x < 200; x++)
        if (middle(x) >= 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The turned bar has to cover more than 40 columns, or the two columns compared next would say
    // little about its slant.
    ASSERT_GT(right - left, 40) << "the bar lies along the row";
    // Rows count downward, so the smaller mean is the higher one. Without a slant both ends would
    // have the same mean; the margin of 5 pixels rules out rounding. The columns lie 2 in from the
    // ends, where the ink is not cut off by the slanted tips.
    EXPECT_LT(middle(left + 2), middle(right - 2) - 5) << "its top leans up the baseline";
}
