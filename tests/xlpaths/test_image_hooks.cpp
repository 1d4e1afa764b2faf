// The image hooks on a device state of their own: blits, copies, mirrored stretches and
// gradient fills handed to the image writer.
#include <gtest/gtest.h>

#include <algorithm>

#include "hook_device.h"

namespace {

// An engine bitmap of 24-bit pixels, top row first, each pixel three bytes.
struct Bitmap
{
    HSURF    h;
    SURFOBJ* pso;
    Bitmap(LONG cx, LONG cy, const std::vector<BYTE>& pixels, ULONG format = BMF_24BPP, FLONG fl = BMF_TOPDOWN)
    {
        SIZEL size = {cx, cy};
        h = (HSURF)EngCreateBitmap(size, 0, format, fl, NULL);
        pso = EngLockSurface(h);
        ULONG cb = format == BMF_24BPP ? 3 * cx : format == BMF_32BPP ? 4 * cx : cx;
        for (LONG y = 0; y < cy; y++)
            memcpy((BYTE*)pso->pvScan0 + (INT64)y * pso->lDelta, pixels.data() + y * cb,
                   std::min<size_t>(cb, pixels.size() - y * cb));
    }
    ~Bitmap()
    {
        EngUnlockSurface(pso);
        EngDeleteSurface(h);
    }
};

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

TEST(ImageHooks, BitBltWithoutSourceFillsTheTarget)
{
    HookDevice d;
    d.NewPage();
    Brush fill(PlatDdiCreateSolidBrush(0x0000FF), d.pso);
    RECTL rc = {10, 20, 110, 220};
    ASSERT_TRUE(drvhook::DrvBitBlt(d.pso, nullptr, nullptr, nullptr, nullptr, &rc, nullptr, nullptr, fill.pbo,
                                   nullptr, 0xF0F0));
    Ops ops = d.TakeOps();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), "Rectangle BoundingBox=10,20,110,220");
    // Without the capability the call is refused.
    d.pdev->device.flDrawHooks &= ~0x10000u;
    EXPECT_FALSE(drvhook::DrvBitBlt(d.pso, nullptr, nullptr, nullptr, nullptr, &rc, nullptr, nullptr, fill.pbo,
                                    nullptr, 0xF0F0));
    EXPECT_EQ(d.TakeOps(), Ops{});
}

TEST(ImageHooks, CopyBitsSendsTheSourceAsAnImage)
{
    HookDevice d;
    d.NewPage();
    d.pdev->device.flStretchHooks = HOOK_STRETCHBLT | HOOK_STRETCHBLTROP;
    Bitmap src(4, 2, std::vector<BYTE>(24, 0x40));
    RECTL rc = {100, 100, 104, 102};
    POINTL at = {0, 0};
    ASSERT_TRUE(drvhook::DrvCopyBits(d.pso, src.pso, nullptr, nullptr, &rc, &at));
    Ops ops = d.TakeOps();
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& s) { return StartsWith(s, "BeginImage"); }),
              1);
    EXPECT_EQ(ops.back(), "EndImage");
}

// A destination that runs right to left, or bottom to top, sends the source mirrored: the same
// bytes as the mirrored source at the ordered destination.
TEST(ImageHooks, StretchToAReversedDestinationMirrorsTheImage)
{
    const std::vector<BYTE> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};  // 3 x 2
    const std::vector<BYTE> mirroredX = {7, 8, 9, 4, 5, 6, 1, 2, 3, 16, 17, 18, 13, 14, 15, 10, 11, 12};
    const std::vector<BYTE> mirroredY = {10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case
    {
        const char*              name;
        RECTL                    reversed;
        const std::vector<BYTE>& mirrored;
    } cases[] = {
        {"right to left", {130, 10, 100, 30}, mirroredX},
        {"bottom to top", {100, 30, 130, 10}, mirroredY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> got, want;
        for (int pass = 0; pass < 2; pass++)
        {
            HookDevice d;
            d.NewPage();
            d.pdev->device.flStretchHooks = HOOK_STRETCHBLT | HOOK_STRETCHBLTROP;
            Bitmap src(3, 2, pass == 0 ? pixels : c.mirrored);
            RECTL srcRect = {0, 0, 3, 2};
            RECTL ordered = {100, 10, 130, 30};
            RECTL reversed = c.reversed;
            ASSERT_TRUE(drvhook::DrvStretchBlt(d.pso, src.pso, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               pass == 0 ? &reversed : &ordered, &srcRect, nullptr, COLORONCOLOR));
            (pass == 0 ? got : want) = d.mem.bytes;
        }
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(HexOf(got), HexOf(want));
    }
}

TEST(ImageHooks, GradientTrianglesAreTheClipOfTheImage)
{
    HookDevice d;
    d.NewPage();
    TRIVERTEX v[4] = {{0, 0, 0xFF00, 0, 0, 0}, {100, 0, 0, 0xFF00, 0, 0}, {100, 50, 0, 0, 0xFF00, 0},
                      {0, 50, 0xFF00, 0xFF00, 0, 0}};
    GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
    RECTL extents = {0, 0, 100, 50};
    POINTL dither = {0, 0};
    ASSERT_TRUE(drvhook::DrvGradientFill(d.pso, nullptr, nullptr, v, 4, mesh, 2, &extents, &dither,
                                         GRADIENT_FILL_TRIANGLE));
    Ops ops = d.TakeOps();
    auto clipEnd = std::find(ops.begin(), ops.end(), "SetClipIntersect ClipRegion=0");
    ASSERT_NE(clipEnd, ops.end());
    EXPECT_NE(std::find_if(clipEnd, ops.end(), [](const std::string& s) { return StartsWith(s, "BeginImage"); }),
              ops.end());
    Ops clip(ops.begin(), clipEnd + 1);
    EXPECT_EQ(clip, (Ops{"SetClipMode ClipMode=1", "NewPath", "SetCursor Point=0,0",
                         "LinePath NumberOfPoints=2 PointType=3 data=8", "CloseSubPath", "SetCursor Point=0,0",
                         "LinePath NumberOfPoints=2 PointType=3 data=8", "CloseSubPath",
                         "SetClipIntersect ClipRegion=0"}));
    // The vertices are given back as they came.
    EXPECT_EQ(v[2].x, 100);
    // The next drawing call sets its own clip again.
    Clip rect({{0, 0, 10, 10}});
    Brush fill(PlatDdiCreateSolidBrush(0), d.pso);
    ASSERT_TRUE(drvhook::DrvPaint(d.pso, nullptr, fill.pbo, nullptr, kCopyPen));
    ops = d.TakeOps();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0], "SetClipToPage");
}

// A masked stretch is drawn by the engine into a work bitmap of the destination's size, which
// is sent; without a mask the source goes to the printer as it is.
TEST(ImageHooks, StretchWithRopAndMask)
{
    HookDevice d;
    d.NewPage();
    d.pdev->device.flStretchHooks = HOOK_STRETCHBLT | HOOK_STRETCHBLTROP;
    Bitmap src(4, 4, std::vector<BYTE>(48, 0x20));
    Bitmap mask(4, 4, std::vector<BYTE>(16, 0xFF), BMF_1BPP);
    RECTL srcRect = {0, 0, 4, 4};
    RECTL dest = {200, 300, 208, 308};
    POINTL maskAt = {0, 0};
    ASSERT_TRUE(drvhook::DrvStretchBltROP(d.pso, src.pso, mask.pso, nullptr, nullptr, nullptr, nullptr, &dest,
                                          &srcRect, &maskAt, COLORONCOLOR, nullptr, 0xCCCC));
    Ops ops = d.TakeOps();
    auto begin = std::find_if(ops.begin(), ops.end(), [](const std::string& s) { return StartsWith(s, "BeginImage"); });
    ASSERT_NE(begin, ops.end());
    EXPECT_NE(begin->find("SourceWidth=8 SourceHeight=8"), std::string::npos) << *begin;

    ASSERT_TRUE(drvhook::DrvStretchBltROP(d.pso, src.pso, nullptr, nullptr, nullptr, nullptr, nullptr, &dest,
                                          &srcRect, nullptr, COLORONCOLOR, nullptr, 0xCCCC));
    ops = d.TakeOps();
    begin = std::find_if(ops.begin(), ops.end(), [](const std::string& s) { return StartsWith(s, "BeginImage"); });
    ASSERT_NE(begin, ops.end());
    EXPECT_NE(begin->find("SourceWidth=4 SourceHeight=4"), std::string::npos) << *begin;
}

}  // namespace
