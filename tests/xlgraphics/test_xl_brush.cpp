// Pens, brushes and patterns: dashed, wide and capped lines, every hatch style, bitmap
// patterns in bounded blocks, the watermark brush and the blank-page tests, read back with
// pxldump.
#include <gtest/gtest.h>

#include <plat/ddi.h>

#include "pclxl/xl_brush.h"
#include "raster/xl_image_writers.h"
#include "xl_gfx_fixture.h"

namespace {

// A brush object the writers see: a solid colour, or a realized brush in its own memory.
struct TestBrush
{
    // Starts zeroed in both constructors, so a plain solid brush keeps a null pvRbrush and carries
    // just its iSolidColor.
    BRUSHOBJ          bo = {};
    // Owns the realized brush that bo.pvRbrush points into. Resizing it later could leave that
    // pointer dangling, and a copied TestBrush would still point at the first object's buffer.
    std::vector<BYTE> mem;

    // Colours are COLORREF values with red in the low byte, so 0x0000FF is expected in the stream
    // as <FF 00 00>.
    explicit TestBrush(ULONG solid) { bo.iSolidColor = solid; }
    // Realizes a description the way the driver would. cbExtra reserves zeroed bytes behind the
    // RealizedBrush for pixel rows and a palette.
    TestBrush(GfxFixture& f, const BrushDescription& d, DWORD cbExtra = 0)
    {
        // The buffer must have its full size before Rb() is used, because BuildRealizedBrush
        // writes through that pointer.
        mem.assign(sizeof(RealizedBrush) + cbExtra, 0);
        BuildRealizedBrush(&f.gfx, &d, Rb());
        // In the DDI this value says the brush is not a solid colour, which sends the writer to
        // pvRbrush instead.
        bo.iSolidColor = 0xFFFFFFFF;
        bo.pvRbrush = mem.data();
    }
    RealizedBrush* Rb() { return (RealizedBrush*)mem.data(); }
};

BrushDescription Hatch(WORD id, WORD style, DWORD fore, DWORD back)
{
    // The description takes the foreground before the style, while Hatch takes the style first, so
    // the two arguments change places here.
    return BrushDescription{id, XL_BRUSH_DESC_HATCH, fore, style, back};
}

// A cosmetic width is an integer in the l member of the elWidth union. fl stays 0, without
// LA_GEOMETRIC.
LINEATTRS Cosmetic(LONG width)
{
    LINEATTRS la = {};
    la.elWidth.l = width;
    return la;
}

// A geometric width is a float in the e member of the same union. LA_GEOMETRIC tells the reader
// which member holds the width and the dash lengths, so flag and member must change together.
LINEATTRS Geometric(FLOAT width)
{
    LINEATTRS la = {};
    la.fl = LA_GEOMETRIC;
    la.iJoin = JOIN_MITER;
    la.iEndCap = ENDCAP_SQUARE;
    la.elWidth.e = width;
    return la;
}

// Geometric() asks for square caps and miter joins, yet the op lists below expect round ones for
// it too. The requested values are checked in the PenRecord, not in the stream.
const char kRoundCap[] = "SetLineCap LineCapStyle=1";
const char kRoundJoin[] = "SetLineJoin LineJoinStyle=1";

TEST(XlPen, CosmeticSolidPenOfWidthZero)
{
    GfxFixture f;
    TestBrush black(0x000000);
    LINEATTRS la = Cosmetic(0);
    EXPECT_EQ(XlSetPen(&f.gfx, &la, &black.bo, nullptr, FALSE), 1u);
    EXPECT_EQ(f.TakeOps(), (Ops{"SetColorSpace ColorSpace=2", "SetPenSource RGBColor=<00 00 00>",
                                "SetPenWidth PenWidth=0", kRoundCap, kRoundJoin, "SetLineDash SolidLine=0"}));
    // The same pen again adds nothing; caps and joins go once a page.
    XlSetPen(&f.gfx, &la, &black.bo, nullptr, FALSE);
    EXPECT_EQ(f.Take(), "");
    // Clearing the cache stands for a new page: the printer's state is no longer known, so all six
    // operators have to go out again.
    ResetGraphicsStateCache(&f.cache);
    XlSetPen(&f.gfx, &la, &black.bo, nullptr, FALSE);
    EXPECT_EQ(f.TakeOps().size(), 6u);
}

// Dashed, wide and capped lines: each pen's width and dash array as the printer gets them.
TEST(XlPen, WidthsAndDashes)
{
    // The LINEATTRS hold plain pointers into these arrays, so they must live until the last
    // XlSetPen of the loop. Cosmetic styles are set through l and geometric ones through e.
    FLOAT_LONG dotted[2], longStyle[24], zeros[2], geoDash[2];
    dotted[0].l = 1, dotted[1].l = 1;
    // Values 1 to 24 are all different, so the output shows which entries were kept. With 12 dots
    // per unit at 600 dpi, the expected list runs from 1 * 12 = 12 to 20 * 12 = 240, and entries
    // 21 to 24 are dropped.
    for (int i = 0; i < 24; i++)
        longStyle[i].l = i + 1;
    zeros[0].l = 0, zeros[1].l = 0;
    // The fractions show that lengths are cut, not rounded: 40.9 becomes 40 and 20.2 becomes 20.
    geoDash[0].e = 40.9f, geoDash[1].e = 20.2f;

    // One pen and the two operators that depend on it; colour, cap and join are the same
    // throughout. Examples: width 10 under a scale of 2.5 gives 25, and a width of 1e9 is held at
    // 65534.
    struct Case
    {
        const char* name;
        LINEATTRS   la;
        ULONG       cstyle;
        FLOAT_LONG* pstyle;
        FLOAT       scale;   // a GX_SCALE transform when not 0
        INT32       reso;
        const char* width;
        const char* dash;
    } cases[] = {
        {"cosmetic dotted", Cosmetic(1), 2, dotted, 0, 600, "SetPenWidth PenWidth=1",
         "SetLineDash LineDashStyle=[12,12] DashOffset=0"},
        {"all-zero style is solid", Cosmetic(3), 2, zeros, 0, 600, "SetPenWidth PenWidth=3", "SetLineDash SolidLine=0"},
        {"geometric truncated", Geometric(10.9f), 2, geoDash, 0, 600, "SetPenWidth PenWidth=10",
         "SetLineDash LineDashStyle=[40,20] DashOffset=0"},
        {"geometric scaled", Geometric(10.0f), 0, nullptr, 2.5f, 600, "SetPenWidth PenWidth=25",
         "SetLineDash SolidLine=0"},
        {"negative width at 600 dpi", Cosmetic(-1), 0, nullptr, 0, 600, "SetPenWidth PenWidth=8",
         "SetLineDash SolidLine=0"},
        {"negative width at 300 dpi", Cosmetic(-1), 0, nullptr, 0, 300, "SetPenWidth PenWidth=4",
         "SetLineDash SolidLine=0"},
        {"wider than 16 bits", Geometric(1e9f), 0, nullptr, 0, 600, "SetPenWidth PenWidth=65534",
         "SetLineDash SolidLine=0"},
        {"style of 24 entries keeps 20", Cosmetic(2), 24, longStyle, 0, 600, "SetPenWidth PenWidth=2",
         "SetLineDash LineDashStyle=[12,24,36,48,60,72,84,96,108,120,132,144,156,168,180,192,204,216,228,240] "
         "DashOffset=0"},
    };
    // The loop variable is not const because cstyle and pstyle are filled into the row's own
    // LINEATTRS before the call.
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each row starts with an empty cache. With a shared one, repeated
        // operators such as the colour would be left out and the six-entry lists would not match.
        GfxFixture f;
        f.gfx.nResolution = c.reso;
        TestBrush red(0x0000FF);
        c.la.cstyle = c.cstyle;
        c.la.pstyle = c.pstyle;
        XFORMOBJ* pxo = nullptr;
        if (c.scale != 0)
        {
            // Equal factors on the diagonal with no shear or offset, so a line is widened by the
            // same amount in both directions.
            XFORML xf = {c.scale, 0, 0, c.scale, 0, 0};
            pxo = PlatDdiCreateXform(&xf);
        }
        XlSetPen(&f.gfx, &c.la, &red.bo, pxo, FALSE);
        EXPECT_EQ(f.TakeOps(), (Ops{"SetColorSpace ColorSpace=2", "SetPenSource RGBColor=<FF 00 00>", c.width,
                                    kRoundCap, kRoundJoin, c.dash}));
        // The test owns the transform. The check above is an EXPECT and not an ASSERT, so a
        // mismatch still gets here and the object is released.
        if (pxo != nullptr)
            PlatDdiDeleteXform(pxo);
    }
}

TEST(XlPen, RecordKeepsCapsJoinsAndMiter)
{
    GfxFixture f;
    LINEATTRS la = Geometric(4.0f);
    la.eMiterLimit = 10.0f;
    PenRecord pen;
    // Builds the record without writing operators, which lets the test see the cap and join before
    // XlSetPen puts them in the stream.
    BuildPenRecord(&f.gfx, &la, nullptr, &pen);
    EXPECT_EQ(pen.kind, XL_PEN_SOLID);
    EXPECT_EQ(pen.width, 4);
    EXPECT_EQ(pen.cap, 2);   // square
    EXPECT_EQ(pen.join, 0);  // miter
    EXPECT_EQ(pen.miterLimit, 10);
}

TEST(XlPen, NoAttributesOrBrushIsANullPen)
{
    GfxFixture f;
    TestBrush black(0);
    // Without line attributes there is nothing to stroke with, and the null pen goes out alone,
    // with no colour space before it.
    XlSetPen(&f.gfx, nullptr, &black.bo, nullptr, FALSE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetPenSource NullPen=0"});
    LINEATTRS la = Cosmetic(1);
    // A missing brush leads to the same null pen. It is already current from the call above, so
    // the stream stays empty.
    XlSetPen(&f.gfx, &la, nullptr, nullptr, FALSE);
    EXPECT_EQ(f.TakeOps(), Ops{});
}

// Gray mode: strokes pass no black print; the pen is the colour's gray level.
TEST(XlPen, GrayModeTakesTheGrayLevel)
{
    GfxFixture f;
    f.gfx.fGrayMode = TRUE;
    f.gfx.fPrintBlack = TRUE;
    TestBrush red(0x0000FF);
    LINEATTRS la = Cosmetic(1);
    XlSetPen(&f.gfx, &la, &red.bo, nullptr, FALSE);
    Ops ops = f.TakeOps();
    ASSERT_GE(ops.size(), 2u);
    // Pure red weighs 0.299 in the usual luminance formula: 0.299 * 255 = 76.2, cut to 76. Entry 0
    // is the colour space.
    EXPECT_EQ(ops[1], "SetPenSource GrayLevel=76");
    // The last argument lets fPrintBlack take effect: the same red now goes out as 0. The call
    // above passed FALSE and kept its gray level although the flag was set.
    XlSetPen(&f.gfx, &la, &red.bo, nullptr, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetPenSource GrayLevel=0"});
}

// Dash lengths grow with the resolution and fractions are dropped: a dot of 15 at 600 dpi is 30 at
// 1200 and 7 at 300. Styles outside 1 to 4 give a solid line.
TEST(XlPen, BuiltInLineStylesFollowTheResolution)
{
    struct Case
    {
        DWORD       style;
        INT32       reso;
        const char* op;
    } cases[] = {
        {1, 600, "SetLineDash LineDashStyle=[60,30] DashOffset=0"},
        {2, 600, "SetLineDash LineDashStyle=[15,30] DashOffset=0"},
        {3, 1200, "SetLineDash LineDashStyle=[30,60,120,60] DashOffset=0"},
        {4, 300, "SetLineDash LineDashStyle=[30,15,7,15,7,15] DashOffset=0"},
        {0, 600, "SetLineDash SolidLine=0"},
        {5, 600, "SetLineDash SolidLine=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        GfxFixture f;
        f.gfx.nResolution = c.reso;
        XlSetLineStyle(&f.gfx, c.style, nullptr, 0);
        EXPECT_EQ(f.TakeOps(), Ops{c.op});
    }
}

// ---- hatches

Ops HatchDefinition(WORD id, const char* palette)
{
    // The five operators of a first use: palette with foreground then background, begin, data,
    // end, select. The data is 32 bytes because each of the 8 one-byte rows is padded to 4. When
    // the palette is already set, the first operator is missing.
    return Ops{std::string("SetColorSpace ColorSpace=2 PaletteDepth=2 PaletteData=") + palette,
               "BeginRastPattern ColorMapping=1 ColorDepth=0 SourceWidth=8 SourceHeight=8 DestinationSize=8,8 "
               "PatternDefineID=" + std::to_string(id) + " PatternPersistence=1",
               "ReadRastPattern StartLine=0 BlockHeight=8 CompressMode=0 data=32",
               "EndRastPattern", "SetBrushSource PatternSelectID=" + std::to_string(id)};
}

TEST(XlBrush, EveryHatchStyleIsDefinedWithItsBitmap)
{
    // GDI style -> bitmap number: horizontal, vertical, falling, rising, cross, diagonal cross.
    const int kNumberOfStyle[HS_DDI_MAX] = {1, 2, 4, 3, 5, 6};
    for (WORD style = 0; style < HS_DDI_MAX; style++)
    {
        SCOPED_TRACE(style);
        GfxFixture f;
        TestBrush hatch(f, Hatch(40 + style, style, 0x0000FF, 0xFFFFFF));
        EXPECT_EQ(V(hatch.Rb()->sKind), XL_RB_HATCH);
        EXPECT_EQ(V(hatch.Rb()->sHatch), kNumberOfStyle[style]);
        EXPECT_EQ(V(hatch.Rb()->cxCell), 32);
        EXPECT_EQ(XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE), 1u);
        EXPECT_EQ(f.TakeOps(), HatchDefinition(40 + style, "<FF 00 00 FF FF FF>"));
        // The data block: each bitmap row, then three zero bytes.
        XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
        // Drops what the second call wrote. The cache is then reset so that the third call writes
        // the whole definition again, and its raw bytes are read from f.mem before another Take.
        f.Take();
        ResetGraphicsStateCache(&f.cache);
        XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
        const std::vector<BYTE>& b = f.mem.bytes;
        // Bitmap numbers start at 1 and the table at 0, hence the minus one.
        const BYTE* rows = HatchBitmaps[kNumberOfStyle[style] - 1];
        std::vector<BYTE> want;
        for (int i = 0; i < 8; i++)
            want.insert(want.end(), {rows[i], 0, 0, 0});
        auto at = std::search(b.begin(), b.end(), want.begin(), want.end());
        EXPECT_NE(at, b.end());
        // The tag and the length stand directly before the rows; 8 rows of 4 bytes make the 32.
        EXPECT_EQ(*(at - 2), 0xFB);  // one-byte length announcement
        EXPECT_EQ(*(at - 1), 32);
    }
}

// Three fills with one hatch: defined, selected again, then nothing.
TEST(XlBrush, HatchIsDefinedOncePerPage)
{
    GfxFixture f;
    TestBrush hatch(f, Hatch(7, HS_CROSS, 0x000000, 0xFFFFFF));
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), HatchDefinition(7, "<00 00 00 FF FF FF>"));
    EXPECT_EQ(V(f.cache.bBrushIsWhite), 0);
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    // The definition already ended with this select, yet the second fill sends it once more.
    // Silence starts with the third fill.
    EXPECT_EQ(f.TakeOps(), Ops{"SetBrushSource PatternSelectID=7"});
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{});
    // A new page defines it again.
    ResetGraphicsStateCache(&f.cache);
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), HatchDefinition(7, "<00 00 00 FF FF FF>"));
}

// The engine realizes brushes before it uses them, in any order: each hatch is defined under
// its own id when it is used, never under the id of the brush realized last.
TEST(XlBrush, HatchesRealizedTogetherAreEachDefinedUnderTheirOwnId)
{
    GfxFixture f;
    // Both brushes are realized before either is used. Building b just before its own XlSetBrush
    // would no longer test that the id comes from the brush and not from the last realization.
    TestBrush a(f, Hatch(11, HS_HORIZONTAL, 0x000000, 0xFFFFFF));
    TestBrush b(f, Hatch(12, HS_VERTICAL, 0x000000, 0xFFFFFF));
    XlSetBrush(&f.gfx, &a.bo, 0, TRUE);
    Ops first = f.TakeOps();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_NE(first[1].find("PatternDefineID=11"), std::string::npos);
    XlSetBrush(&f.gfx, &b.bo, 0, TRUE);
    Ops second = f.TakeOps();
    // Both hatches are black on white, so the palette operator is not repeated and the begin
    // operator moves from index 1 to index 0.
    ASSERT_EQ(second.size(), 4u);  // the palette is already in place
    EXPECT_NE(second[0].find("PatternDefineID=12"), std::string::npos);
    // Another colour of the same id is another pattern.
    TestBrush c(f, Hatch(12, HS_VERTICAL, 0x00FF00, 0xFFFFFF));
    // Id 12 is already defined on this page, but with black. Comparing ids alone would select the
    // black pattern for this green brush, so the full definition is expected, palette included.
    XlSetBrush(&f.gfx, &c.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), HatchDefinition(12, "<00 FF 00 FF FF FF>"));
}

TEST(XlBrush, RedHatchInGrayModeWithBlackPrint)
{
    GfxFixture f;
    f.gfx.fGrayMode = TRUE;
    f.gfx.fPrintBlack = TRUE;
    TestBrush hatch(f, Hatch(3, HS_BDIAGONAL, 0x0000FF, 0xFFFFFF));
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    Ops ops = f.TakeOps();
    ASSERT_FALSE(ops.empty());
    // Black print turns the red foreground into 00, where its plain gray level would be 4C. The
    // white background stays FF, otherwise the hatch would become a black block.
    EXPECT_EQ(ops[0], "SetColorSpace ColorSpace=1 PaletteDepth=2 PaletteData=<00 FF>");
    // A white hatch paints nothing.
    TestBrush white(f, Hatch(4, HS_CROSS, 0xFFFFFF, 0xFFFFFF));
    XlSetBrush(&f.gfx, &white.bo, 0, TRUE);
    EXPECT_EQ(V(f.cache.bBrushIsWhite), 1);
}

TEST(XlBrush, SolidNullAndOutOfRangeColours)
{
    GfxFixture f;
    // 0x01000000 has a bit above the 24 colour bits, so it is no RGB value and is treated as a
    // null brush.
    TestBrush red(0x0000FF), outOfRange(0x01000000);
    EXPECT_EQ(XlSetBrush(&f.gfx, &red.bo, 0, TRUE), 1u);
    EXPECT_EQ(f.TakeOps(), (Ops{"SetColorSpace ColorSpace=2", "SetBrushSource RGBColor=<FF 00 00>"}));
    XlSetBrush(&f.gfx, &outOfRange.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetBrushSource NullBrush=0"});
    // Without a brush object the call returns 0 and leaves both stream and current brush alone,
    // unlike the out-of-range colour above, which sets the null brush.
    EXPECT_EQ(XlSetBrush(&f.gfx, nullptr, 0, TRUE), 0u);
    EXPECT_EQ(f.TakeOps(), Ops{});

    TestBrush nullBrush(f, BrushDescription{0, XL_BRUSH_DESC_NULL, 0, 0, 0});
    EXPECT_EQ(V(nullBrush.Rb()->sKind), XL_RB_NULL);
    EXPECT_EQ(V(nullBrush.Rb()->crFore), 0xFFFFFFFFu);
    f.gfx.fGrayMode = TRUE;
    f.gfx.fPrintBlack = TRUE;
    // Just the colour space changes here. The null brush is still current from the out-of-range
    // colour, so it is not sent again; this expectation depends on the order of the calls above.
    XlSetBrush(&f.gfx, &nullBrush.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetColorSpace ColorSpace=1"});
    TestBrush dark(f, BrushDescription{0, XL_BRUSH_DESC_SOLID, 0x070707, 0, 0});
    TestBrush light(f, BrushDescription{0, XL_BRUSH_DESC_SOLID, 0xC0C0C0, 0, 0});
    // A near-black solid gets its own kind: 0x070707 counts as dark, 0xC0C0C0 does not.
    EXPECT_EQ(V(dark.Rb()->sKind), XL_RB_DARK_SOLID);
    EXPECT_EQ(V(light.Rb()->sKind), XL_RB_SOLID);
    // Fills ask for black print: a gray that is not white goes out black.
    XlSetBrush(&f.gfx, &light.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetBrushSource GrayLevel=0"});
    BrushDescription none = {};
    // A null target makes this a size query: 56 is returned and there is no memory to fill.
    EXPECT_EQ(BuildRealizedBrush(&f.gfx, &none, nullptr), 56u);
}

// ---- bitmap patterns

// A realized 8-bit pattern brush of w x h pixels with a palette of the given colours.
struct PatternBrush : TestBrush
{
    // The memory holds the RealizedBrush, then the pixel rows padded to 4 bytes, then 4 bytes per
    // colour. An 8 x 8 pattern with two colours needs 8 * 8 + 4 * 2 = 72 extra bytes.
    PatternBrush(GfxFixture& f, WORD id, DWORD w, DWORD h, std::vector<DWORD> palette, BYTE fill)
        : TestBrush(f, BrushDescription{id, XL_BRUSH_DESC_PATTERN, 0, 0, 0},
                    (w + 3) / 4 * 4 * h + 4 * (DWORD)palette.size())
    {
        // The base constructor has already run BuildRealizedBrush, so the pattern fields are
        // filled in by hand on top of its result.
        RealizedBrush* rb = Rb();
        // Must round exactly as the size passed to the base does, or the palette copy would miss
        // its place: a width of 5 takes 8 bytes.
        DWORD cbRow = (w + 3) / 4 * 4;
        rb->cxPattern = w;
        rb->cyPattern = h;
        rb->dwFormat = xpf8Bit;
        rb->fwFlags = XL_RB_TOP_DOWN;
        // This field carries the count together with a flag bit; cPaletteEntries holds the bare
        // count.
        rb->cPalette = (DWORD)palette.size() | XL_RB_HAS_PALETTE;
        rb->cPaletteEntries = (DWORD)palette.size();
        // Counted from the start of the RealizedBrush, not from the pixels.
        rb->dwPaletteOffset = sizeof(RealizedBrush) + cbRow * h;
        // fill is a palette index, not a colour: with {black, white}, 1 makes the whole pattern
        // white.
        memset(mem.data() + sizeof(RealizedBrush), fill, cbRow * h);
        memcpy(mem.data() + rb->dwPaletteOffset, palette.data(), 4 * palette.size());
    }
};

TEST(XlBrush, PatternBitmapOfEightBitsWithAPalette)
{
    GfxFixture f;
    PatternBrush brush(f, 21, 8, 8, {0x000000, 0xFFFFFF}, 1);
    XlSetBrush(&f.gfx, &brush.bo, 0, TRUE);
    Ops ops = f.TakeOps();
    ASSERT_EQ(ops.size(), 5u);
    // The comparison stops before the palette bytes, as the one for the data block further down
    // stops before the compressed length.
    EXPECT_EQ(ops[0].substr(0, 54), "SetColorSpace ColorSpace=2 PaletteDepth=2 PaletteData=");
    EXPECT_EQ(ops[1], "BeginRastPattern ColorMapping=1 ColorDepth=2 SourceWidth=8 SourceHeight=8 "
                      "DestinationSize=8,8 PatternDefineID=21 PatternPersistence=1");
    EXPECT_EQ(ops[2].substr(0, 56), "ReadRastPattern StartLine=0 BlockHeight=8 CompressMode=3");
    EXPECT_EQ(ops[3], "EndRastPattern");
    EXPECT_EQ(ops[4], "SetBrushSource PatternSelectID=21");
    // Defined once; later it is only selected.
    XlSetBrush(&f.gfx, &brush.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{"SetBrushSource PatternSelectID=21"});
    // Patterns drawn four times larger.
    ResetGraphicsStateCache(&f.cache);
    // Set after the reset on purpose: a pattern still known to the cache would just be selected,
    // and no new begin operator would show the size. 8 * 4 gives the 32.
    f.gfx.fColorPattern = TRUE;
    XlSetBrush(&f.gfx, &brush.bo, 0, TRUE);
    ops = f.TakeOps();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_NE(ops[1].find("DestinationSize=32,32"), std::string::npos);
}

// Wide patterns go in several blocks, each below the block size; the rows are coded against
// the row before, and the pattern is always ended.
TEST(XlBrush, WidePatternRowsGoInBoundedBlocks)
{
    GfxFixture f;
    PatternBrush brush(f, 22, 30000, 7, {0x000000, 0xFFFFFF}, 0);
    XlSetBrush(&f.gfx, &brush.bo, 0, TRUE);
    Ops ops = f.TakeOps();
    ASSERT_EQ(ops.size(), 2u + 4u + 2u);  // colour space, begin, 4 blocks, end, select
    EXPECT_EQ(ops[2].substr(0, 56), "ReadRastPattern StartLine=0 BlockHeight=2 CompressMode=3");
    EXPECT_EQ(ops[5].substr(0, 56), "ReadRastPattern StartLine=6 BlockHeight=1 CompressMode=3");
    EXPECT_EQ(ops[6], "EndRastPattern");
}

TEST(XlBrush, PatternsThatCannotBeSentSendNothing)
{
    GfxFixture f;
    PatternBrush odd(f, 23, 4, 4, {0}, 0);
    odd.Rb()->dwFormat = 4;  // sixteen bits: converted before it is realized
    XlSetBrush(&f.gfx, &odd.bo, 0, TRUE);
    EXPECT_EQ(f.TakeOps(), Ops{});
    PatternBrush huge(f, 24, 4, 4, {0}, 0);
    // Too large for a 16-bit size. The buffer still holds just 4 x 4 pixels, so the width has to
    // be refused before rows are read.
    huge.Rb()->cxPattern = 70000;
    XlSetBrush(&f.gfx, &huge.bo, 0, TRUE);
    // Other operators, such as a colour space, may appear here; what must not appear is part of a
    // pattern definition.
    Ops ops = f.TakeOps();
    for (const std::string& op : ops)
        EXPECT_EQ(op.find("RastPattern"), std::string::npos) << op;
}

TEST(XlBrush, BlankPatternsKeepThePageBlank)
{
    GfxFixture f;
    f.gfx.fStopBlankPaper = TRUE;
    // With a null pen, the answer of IsPaintVisible rests on the brush alone.
    XlSetPenSource(&f.gfx, nullptr, TRUE);
    // Index 1 everywhere: white.
    PatternBrush white(f, 31, 8, 8, {0x000000, 0xFFFFFF}, 1);
    XlSetBrush(&f.gfx, &white.bo, 0, TRUE);
    EXPECT_EQ(V(f.cache.cWhitePatterns), 1);
    EXPECT_EQ(IsPaintVisible(&f.gfx), 0u);
    // One black pixel makes it visible.
    PatternBrush dotted(f, 32, 8, 8, {0x000000, 0xFFFFFF}, 1);
    // Row 3, column 5 of the 8-byte rows, 29 bytes behind the header, gets index 0, which is
    // black.
    dotted.mem[sizeof(RealizedBrush) + 8 * 3 + 5] = 0;
    XlSetBrush(&f.gfx, &dotted.bo, 0, TRUE);
    EXPECT_EQ(IsPaintVisible(&f.gfx), 1u);
    // Still 1: pattern 31 stays in the list and the visible pattern 32 was not added.
    EXPECT_EQ(V(f.cache.cWhitePatterns), 1);
}

// ---- the watermark brush

TEST(XlBrush, FillsUnderAWatermarkBecomeTheSeeThroughPattern)
{
    GfxFixture f;
    f.gfx.fWatermark = TRUE;
    f.gfx.fWatermarkBackground = TRUE;
    f.gfx.crWatermark = 0x0000FF;
    TestBrush blue(0xFF0000);
    XlSetBrush(&f.gfx, &blue.bo, 0, TRUE);
    // The palette holds the watermark's red and white; the blue of the brush does not appear. The
    // 16 rows of 4 padded bytes are 64 raw bytes, coded here to 44. Both transparency modes
    // follow, so that what lies below shows through.
    EXPECT_EQ(f.TakeOps(),
              (Ops{"SetColorSpace ColorSpace=2 PaletteDepth=2 PaletteData=<FF 00 00 FF FF FF>",
                   "BeginRastPattern ColorMapping=1 ColorDepth=0 SourceWidth=16 SourceHeight=16 "
                   "DestinationSize=16,16 PatternDefineID=1 PatternPersistence=1",
                   "ReadRastPattern StartLine=0 BlockHeight=16 CompressMode=3 data=44", "EndRastPattern",
                   "SetBrushSource PatternSelectID=1", "SetPaintTxMode TxMode=1", "SetSourceTxMode TxMode=1"}));
    // A hatch defined under the same id afterwards is defined again, not taken for the
    // watermark's pattern.
    f.gfx.fWatermark = FALSE;
    TestBrush hatch(f, Hatch(1, HS_CROSS, 0, 0xFFFFFF));
    XlSetBrush(&f.gfx, &hatch.bo, 0, TRUE);
    Ops ops = f.TakeOps();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[1].substr(0, 16), "BeginRastPattern");

    f.gfx.fWatermark = TRUE;
    f.gfx.fSolidWatermark = TRUE;
    f.gfx.fGrayMode = TRUE;
    // Id 1 now belongs to the hatch, so the watermark pattern has to be defined again. In gray
    // mode its red becomes 4C, which is 76, and the solid variant goes uncompressed with all 64
    // bytes.
    XlSetBrush(&f.gfx, &blue.bo, 0, TRUE);
    ops = f.TakeOps();
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0], "SetColorSpace ColorSpace=1 PaletteDepth=2 PaletteData=<4C FF>");
    EXPECT_EQ(ops[2], "ReadRastPattern StartLine=0 BlockHeight=16 CompressMode=0 data=64");
}

// ---- blank-page tests

TEST(XlBrush, NonWhitePixels)
{
    // The last two arguments of the calls below are bits per pixel and length in bits. A channel
    // of 254 still passes as white and 253 does not.
    const BYTE nearWhite8[3] = {255, 254, 255};
    const BYTE gray8[3] = {255, 253, 255};
    // Two little-endian pixels of 0x7FFF: all fifteen colour bits are set and the top bit is
    // clear.
    const BYTE white16[4] = {0xFF, 0x7F, 0xFF, 0x7F};
    const BYTE rgb[6] = {255, 254, 255, 254, 255, 254};
    const BYTE rgbDark[6] = {255, 255, 255, 250, 255, 255};
    // The fourth byte of a 32-bit pixel is no colour, so the 0 and the 7 must not count as dark.
    const BYTE rgbx[8] = {254, 254, 255, 0, 255, 255, 254, 7};
    EXPECT_EQ(PixelsHaveNonWhite(nearWhite8, 8, 24), 0u);
    EXPECT_EQ(PixelsHaveNonWhite(gray8, 8, 24), 1u);
    EXPECT_EQ(PixelsHaveNonWhite(gray8, 8, 8), 0u);  // only the pixels of the length
    EXPECT_EQ(PixelsHaveNonWhite(white16, 16, 32), 0u);
    EXPECT_EQ(PixelsHaveNonWhite(rgb, 24, 48), 0u);
    EXPECT_EQ(PixelsHaveNonWhite(rgbDark, 24, 48), 1u);
    EXPECT_EQ(PixelsHaveNonWhite(rgbx, 32, 64), 0u);
}

TEST(XlBrush, NonWhitePaletteEntries)
{
    GfxFixture f;
    // Entry 1 is the one dark gray. The result depends on whether a pixel uses it, not on its
    // being in the palette.
    const BYTE grays[4] = {255, 0, 254, 255};
    const BYTE allWhite[2] = {255, 254};
    const BYTE row4[2] = {0x02, 0x30};  // indexes 0, 2, 3, 0
    const BYTE row1[1] = {0x40};         // index 1 at the second pixel
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row4, 2, eGray, allWhite, 2, xpf4Bit, 8), 0u);
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row4, 2, eGray, grays, 4, xpf4Bit, 16), 0u);
    // 0x40 is 01000000 in binary, so the second pixel uses the black entry 1. With a length of one
    // bit, as in the next check, just the first pixel is looked at and the answer is 0.
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row1, 1, eGray, grays, 2, xpf1Bit, 8), 1u);
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row1, 1, eGray, grays, 2, xpf1Bit, 1), 0u);
    // A length beyond the row is cut to the row.
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row4, 2, eGray, grays, 4, xpf4Bit, 1000), 0u);
    // Once the page holds an image it is no longer blank, so the answer is 1 even for a palette
    // that is all white.
    f.cache.dwPageContentMarks = XL_MARK_IMAGE;
    EXPECT_EQ(PatternUsesNonWhiteEntry(&f.gfx, row4, 2, eGray, allWhite, 2, xpf4Bit, 8), 1u);
}

TEST(XlBrush, WhitePatternList)
{
    GfxFixture f;
    // Id 0 is refused and not entered, which the count of 3 further down confirms.
    EXPECT_EQ(UpdateWhitePatternList(&f.gfx, 0, TRUE), 0u);
    UpdateWhitePatternList(&f.gfx, 5, TRUE);
    UpdateWhitePatternList(&f.gfx, 6, TRUE);
    // 5 is already in the list, so adding it again changes nothing: 5, 6, 5, 7 leaves three
    // entries.
    UpdateWhitePatternList(&f.gfx, 5, TRUE);
    UpdateWhitePatternList(&f.gfx, 7, TRUE);
    ASSERT_EQ(V(f.cache.cWhitePatterns), 3);
    UpdateWhitePatternList(&f.gfx, 5, FALSE);
    // Removing an id that is not listed has no effect, so the count drops by one and not by two.
    UpdateWhitePatternList(&f.gfx, 9, FALSE);
    ASSERT_EQ(V(f.cache.cWhitePatterns), 2);
    WORD* list = f.cache.pWhitePatterns;
    // The gap left by 5 is closed by moving later entries down. Filling it with the last entry
    // would give 7, 6.
    EXPECT_EQ(list[0], 6);
    EXPECT_EQ(list[1], 7);
    ResetGraphicsStateCache(&f.cache);
    EXPECT_EQ(V(f.cache.cWhitePatterns), 0);
}

}  // namespace
