// The drawing hooks on a device state of their own: shapes, clips, brushes and lines called
// with the engine stand-in's objects, and the operator sequences they send, read back with
// pxldump.
#include <gtest/gtest.h>

#include <algorithm>

#include "hook_device.h"
#include "pclxl/xl_brush.h"
#include "raster/xl_image_writers.h"

namespace {

const Ops kTransferAndRop = {"SetPaintTxMode TxMode=0", "SetSourceTxMode TxMode=0", "SetROP ROP3=204"};

// The tail of a sequence: the operators after the paint state.
Ops Tail(const Ops& ops, size_t n)
{
    return n <= ops.size() ? Ops(ops.end() - n, ops.end()) : ops;
}

TEST(DrawingHooks, StrokedBezier)
{
    HookDevice d;
    d.NewPage();
    Brush pen(PlatDdiCreateSolidBrush(0x0000FF), d.pso);
    LINEATTRS la = {};
    la.elWidth.l = 3;
    PATHOBJ* ppo = MakePath({{{{100, 100}, {110, 90}, {130, 90}, {140, 100}}, TRUE}});
    ASSERT_TRUE(drvhook::DrvStrokePath(d.pso, ppo, nullptr, nullptr, pen.pbo, nullptr, &la, kCopyPen));
    EngDeletePath(ppo);
    EXPECT_EQ(d.TakeOps(), (Ops{"SetBrushSource NullBrush=0", "SetROP ROP3=240", "SetColorSpace ColorSpace=2",
                                "SetPenSource RGBColor=<FF 00 00>", "SetPenWidth PenWidth=3",
                                "SetLineCap LineCapStyle=1", "SetLineJoin LineJoinStyle=1", "SetLineDash SolidLine=0",
                                "NewPath", "SetCursor Point=100,100",
                                "BezierRelPath NumberOfPoints=3 PointType=1 data=6", "CloseSubPath", "PaintPath"}));
    EXPECT_EQ(d.pdev->dwPageDrawn, 1u);
}

// A square with a square hole: even-odd leaves the hole, winding fills it; the path is the same.
TEST(DrawingHooks, PolygonWithAHoleInBothFillModes)
{
    HookDevice d;
    d.NewPage();
    Brush fill(PlatDdiCreateSolidBrush(0x00FF00), d.pso);
    const Ops kPath = {"NewPath",
                       "SetCursor Point=0,0",
                       "LineRelPath NumberOfPoints=3 PointType=3 data=12",
                       "CloseSubPath",
                       "SetCursor Point=100,100",
                       "LineRelPath NumberOfPoints=3 PointType=1 data=6",
                       "CloseSubPath",
                       "PaintPath"};
    struct Case
    {
        FLONG       fl;
        const char* fillMode;
    } cases[] = {{FP_ALTERNATEMODE, "SetFillMode FillMode=1"}, {FP_WINDINGMODE, "SetFillMode FillMode=0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fillMode);
        PATHOBJ* ppo = MakePath({{{{0, 0}, {300, 0}, {300, 300}, {0, 300}}, FALSE},
                                 {{{100, 100}, {100, 200}, {200, 200}, {200, 100}}, FALSE}});
        ASSERT_TRUE(drvhook::DrvFillPath(d.pso, ppo, nullptr, fill.pbo, nullptr, kCopyPen, c.fl));
        EngDeletePath(ppo);
        Ops ops = d.TakeOps();
        EXPECT_NE(std::find(ops.begin(), ops.end(), c.fillMode), ops.end());
        EXPECT_EQ(Tail(ops, kPath.size()), kPath);
    }
}

// A repeated fill sends its paint state once; the second call is only its path.
TEST(DrawingHooks, RepeatedStateIsSentOnce)
{
    HookDevice d;
    d.NewPage();
    Brush fill(PlatDdiCreateSolidBrush(0x123456), d.pso);
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(i);
        PATHOBJ* ppo = MakePath({{{{10, 10}, {50, 10}, {50, 50}}, FALSE}});
        ASSERT_TRUE(drvhook::DrvFillPath(d.pso, ppo, nullptr, fill.pbo, nullptr, kCopyPen, FP_WINDINGMODE));
        EngDeletePath(ppo);
        Ops ops = d.TakeOps();
        Ops path = {"NewPath", "SetCursor Point=10,10", "LineRelPath NumberOfPoints=2 PointType=1 data=4",
                    "CloseSubPath", "PaintPath"};
        if (i == 0)
            EXPECT_EQ(ops, (Ops{"SetColorSpace ColorSpace=2", "SetBrushSource RGBColor=<56 34 12>",
                                "SetROP ROP3=240", "SetPenSource NullPen=0", path[0], path[1], path[2], path[3],
                                path[4]}));
        else
            EXPECT_EQ(ops, path);
    }
}

// Each clip rectangle of a region is filled; the region is the clip as well.
TEST(DrawingHooks, PaintOverARectangleListClip)
{
    HookDevice d;
    d.NewPage();
    Brush fill(PlatDdiCreateSolidBrush(0x000000), d.pso);
    Clip region({{0, 0, 100, 50}, {200, 0, 300, 50}});
    ASSERT_TRUE(drvhook::DrvPaint(d.pso, region.pco, fill.pbo, nullptr, kCopyPen));
    Ops ops = d.TakeOps();
    EXPECT_EQ(Tail(ops, 2), (Ops{"Rectangle BoundingBox=0,0,100,50", "Rectangle BoundingBox=200,0,300,50"}));
    EXPECT_NE(std::find(ops.begin(), ops.end(), "SetClipReplace ClipRegion=0"), ops.end());

    // One rectangle: the clip rectangle and one fill of its bounds.
    Clip rect({{10, 20, 30, 40}});
    ASSERT_TRUE(drvhook::DrvPaint(d.pso, rect.pco, fill.pbo, nullptr, kCopyPen));
    EXPECT_EQ(d.TakeOps(), (Ops{"SetClipToPage", "SetClipRectangle BoundingBox=10,20,30,40 ClipRegion=0",
                                "Rectangle BoundingBox=10,20,30,40"}));
    // No clip object: nothing to fill.
    ASSERT_TRUE(drvhook::DrvPaint(d.pso, nullptr, fill.pbo, nullptr, kCopyPen));
    EXPECT_EQ(d.TakeOps(), (Ops{"SetClipToPage", "SetClipMode ClipMode=0"}));
}

// A fill inside a complex region: the region's outline becomes the clip path, once.
TEST(DrawingHooks, ComplexClipPath)
{
    HookDevice d;
    d.NewPage();
    Brush fill(PlatDdiCreateSolidBrush(0x000000), d.pso);
    Clip region({{0, 0, 100, 100}, {50, 50, 150, 150}});
    PATHOBJ* ppo = MakePath({{{{0, 0}, {150, 0}, {150, 150}}, FALSE}});
    ASSERT_TRUE(drvhook::DrvFillPath(d.pso, ppo, region.pco, fill.pbo, nullptr, kCopyPen, FP_WINDINGMODE));
    Ops ops = d.TakeOps();
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[0], "SetClipMode ClipMode=1");
    EXPECT_EQ(ops[1], "NewPath");
    auto replace = std::find(ops.begin(), ops.end(), "SetClipReplace ClipRegion=0");
    ASSERT_NE(replace, ops.end());
    EXPECT_EQ(*(replace - 1), "CloseSubPath");
    EXPECT_EQ(Tail(ops, 5), (Ops{"NewPath", "SetCursor Point=0,0", "LineRelPath NumberOfPoints=2 PointType=3 data=8",
                                 "CloseSubPath", "PaintPath"}));
    ASSERT_TRUE(drvhook::DrvFillPath(d.pso, ppo, region.pco, fill.pbo, nullptr, kCopyPen, FP_WINDINGMODE));
    EngDeletePath(ppo);
    EXPECT_EQ(d.TakeOps().front(), "NewPath");
}

// BeginPage resets the printer's clip: the same clip on the next page is sent again.
TEST(DrawingHooks, ClipIsSentAgainOnTheNextPage)
{
    HookDevice d;
    Brush fill(PlatDdiCreateSolidBrush(0x000000), d.pso);
    Clip rect({{10, 20, 300, 400}});
    for (int page = 0; page < 2; page++)
    {
        SCOPED_TRACE(page);
        d.NewPage();
        PATHOBJ* ppo = MakePath({{{{10, 20}, {20, 20}, {20, 30}}, FALSE}});
        ASSERT_TRUE(drvhook::DrvFillPath(d.pso, ppo, rect.pco, fill.pbo, nullptr, kCopyPen, FP_WINDINGMODE));
        EngDeletePath(ppo);
        Ops ops = d.TakeOps();
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0], "SetClipMode ClipMode=1");
        EXPECT_EQ(ops[1], "SetClipRectangle BoundingBox=10,20,300,400 ClipRegion=0");
    }
}

TEST(DrawingHooks, LineToIsOneSegmentWithAThinPen)
{
    HookDevice d;
    d.NewPage();
    Brush pen(PlatDdiCreateSolidBrush(0x000000), d.pso);
    ASSERT_TRUE(drvhook::DrvLineTo(d.pso, nullptr, pen.pbo, 10, 20, 30, 40, nullptr, kCopyPen));
    EXPECT_EQ(d.TakeOps(), (Ops{"SetBrushSource NullBrush=0", "SetROP ROP3=240", "SetColorSpace ColorSpace=2",
                                "SetPenSource RGBColor=<00 00 00>", "SetPenWidth PenWidth=1",
                                "SetLineCap LineCapStyle=1", "SetLineJoin LineJoinStyle=1", "SetLineDash SolidLine=0",
                                "NewPath", "SetCursor Point=10,20", "LinePath EndPoint=30,40", "PaintPath"}));
}

// A stroke and fill: the fill's brush and mix, the stroke's pen, one path.
TEST(DrawingHooks, StrokeAndFillPath)
{
    HookDevice d;
    d.NewPage();
    d.pdev->dmBlock.dm.oem.nColorMode = 1;  // gray
    d.pdev->dmBlock.dm.oem.bPrintBlack = 1;
    Brush pen(PlatDdiCreateSolidBrush(0x0000FF), d.pso);
    Brush fill(PlatDdiCreateSolidBrush(0x00FF00), d.pso);
    LINEATTRS la = {};
    la.elWidth.l = 2;
    PATHOBJ* ppo = MakePath({{{{0, 0}, {40, 0}, {40, 40}}, FALSE}});
    ASSERT_TRUE(drvhook::DrvStrokeAndFillPath(d.pso, ppo, nullptr, nullptr, pen.pbo, &la, fill.pbo, nullptr,
                                              R2_MASKPEN, FP_ALTERNATEMODE));
    EngDeletePath(ppo);
    // The pen first without black print (gray 76), then with it (black); the fill black.
    EXPECT_EQ(d.TakeOps(), (Ops{"SetColorSpace ColorSpace=1", "SetPenSource GrayLevel=76", "SetPenWidth PenWidth=2",
                                "SetLineCap LineCapStyle=1", "SetLineJoin LineJoinStyle=1", "SetLineDash SolidLine=0",
                                "SetBrushSource GrayLevel=0", "SetROP ROP3=160", "SetPenSource GrayLevel=0",
                                "SetFillMode FillMode=1", "NewPath", "SetCursor Point=0,0",
                                "LineRelPath NumberOfPoints=2 PointType=1 data=4", "CloseSubPath", "PaintPath"}));
}

// Hatch brushes are realized by the renderer when the engine asks, and defined once a page.
TEST(DrawingHooks, HatchFillThroughTheEngine)
{
    HookDevice d;
    d.NewPage();
    Brush hatch(PlatDdiCreateHatchBrush(HS_DIAGCROSS, 0x0000FF, 0xFFFFFF), d.pso);
    Clip rect({{0, 0, 64, 64}});
    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(drvhook::DrvPaint(d.pso, rect.pco, hatch.pbo, nullptr, kCopyPen));
    const RealizedBrush* rb = (const RealizedBrush*)hatch.pbo->pvRbrush;
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(V(rb->sKind), XL_RB_HATCH);
    EXPECT_EQ(V(rb->sHatch), 6);
    EXPECT_EQ(V(rb->crFore), 0x0000FFu);
    EXPECT_EQ(V(rb->crBack), 0xFFFFFFu);
    Ops ops = d.TakeOps();
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                            [](const std::string& s) { return s.rfind("BeginRastPattern", 0) == 0; }),
              1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), std::string("Rectangle BoundingBox=0,0,64,64")), 2);
}

TEST(DrawingHooks, PatternBrushesAreRealizedAsRows)
{
    HookDevice d;
    SIZEL size = {3, 2};
    HSURF h = (HSURF)EngCreateBitmap(size, 0, BMF_32BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* pat = EngLockSurface(h);
    ULONG* px = (ULONG*)pat->pvScan0;
    for (int i = 0; i < 3; i++)
        px[i] = 0x00102030 + i;
    Brush brush(PlatDdiCreatePatternBrush(pat, nullptr), d.pso);
    const RealizedBrush* rb = (const RealizedBrush*)BRUSHOBJ_pvGetRbrush(brush.pbo);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(V(rb->sKind), XL_RB_PATTERN);
    EXPECT_EQ(V(rb->dwFormat), (DWORD)xpf24Bit);
    EXPECT_EQ(V(rb->cxPattern), 3u);
    EXPECT_EQ(V(rb->fwFlags), XL_RB_TOP_DOWN);
    const BYTE* row = (const BYTE*)rb + sizeof(RealizedBrush);
    EXPECT_EQ(row[0], 0x30);
    EXPECT_EQ(row[3], 0x31);
    EXPECT_EQ(row[6], 0x32);

    // Gray mode: the same pattern becomes 8-bit gray levels.
    d.pdev->dmBlock.dm.oem.nColorMode = 1;
    Brush gray(PlatDdiCreatePatternBrush(pat, nullptr), d.pso);
    rb = (const RealizedBrush*)BRUSHOBJ_pvGetRbrush(gray.pbo);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(V(rb->dwFormat), (DWORD)xpf8Bit);
    EngUnlockSurface(pat);
    EngDeleteSurface(h);

    // A device state that is not ours is refused.
    HookDevice other;
    other.pdev->wSignature2 = 0;
    SetLastError(0xdeadbeef);
    BRUSHOBJ bo = {};
    EXPECT_FALSE(drvhook::DrvRealizeBrush(&bo, other.pso, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// Calls the device state does not take: FALSE, nothing sent.
TEST(DrawingHooks, WithoutTheCapabilityNothingIsSent)
{
    HookDevice d;
    d.NewPage();
    d.pdev->device.flDrawHooks = 0;
    Brush pen(PlatDdiCreateSolidBrush(0), d.pso);
    LINEATTRS la = {};
    PATHOBJ* ppo = MakePath({{{{0, 0}, {4, 4}}, FALSE}});
    EXPECT_FALSE(drvhook::DrvStrokePath(d.pso, ppo, nullptr, nullptr, pen.pbo, nullptr, &la, kCopyPen));
    EXPECT_FALSE(drvhook::DrvFillPath(d.pso, ppo, nullptr, pen.pbo, nullptr, kCopyPen, 0));
    EXPECT_FALSE(drvhook::DrvLineTo(d.pso, nullptr, pen.pbo, 0, 0, 1, 1, nullptr, kCopyPen));
    EngDeletePath(ppo);
    EXPECT_EQ(d.TakeOps(), Ops{});
}

// An old presentation program's white page background, as the page's first drawing call, is
// left out when the job asks for it; later calls and newer versions go on.
TEST(DrawingHooks, PresentationBackgroundIsDropped)
{
    HookDevice d;
    d.NewPage();
    OEMDEV& oem = d.pdev->dmBlock.dm.oem;
    oem.bPPTRmvWhiteBkg = 1;
    const WCHAR kHost[] = L"powerpnt.exe";
    memcpy(oem.szHostProgram, kHost, sizeof kHost);
    oem.dwHostVersion = 11;
    Brush white(PlatDdiCreateSolidBrush(0xFFFFFF), d.pso);
    RECTL rc = {0, 0, 100, 100};
    SetLastError(0);
    EXPECT_TRUE(drvhook::DrvBitBlt(d.pso, nullptr, nullptr, nullptr, nullptr, &rc, nullptr, nullptr, white.pbo,
                                   nullptr, 0xF0F0));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(d.pdev->dwPageDrawn, 1u);
    EXPECT_EQ(d.TakeOps(), Ops{});
    // The same call as the page's second drawing call goes on.
    BOOL second = drvhook::DrvBitBlt(d.pso, nullptr, nullptr, nullptr, nullptr, &rc, nullptr, nullptr, white.pbo,
                                     nullptr, 0xF0F0);
    EXPECT_TRUE(!second || !d.mem.bytes.empty());
    d.mem.bytes.clear();
    d.pdev->dwPageDrawn = 0;
    oem.dwHostVersion = 12;
    SetLastError(0);
    BOOL newer = drvhook::DrvBitBlt(d.pso, nullptr, nullptr, nullptr, nullptr, &rc, nullptr, nullptr, white.pbo,
                                    nullptr, 0xF0F0);
    EXPECT_TRUE(!newer || !d.mem.bytes.empty());
}

}  // namespace
