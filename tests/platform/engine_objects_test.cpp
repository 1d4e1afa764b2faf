// The engine's object services: paths, clip regions, transforms, colour translation, brushes and
// glyph sets return what was put in, across several enumeration batches.
#include "engine_util.h"

namespace {

// The records keep the documented x64 layout (the same numbers hold for the Windows build's headers).
static_assert(sizeof(SURFOBJ) == 80 && offsetof(SURFOBJ, pvScan0) == 56 && offsetof(SURFOBJ, iType) == 76, "SURFOBJ");
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, iDComplexity) == 20, "CLIPOBJ");
static_assert(sizeof(PATHDATA) == 16 && sizeof(BRUSHOBJ) == 24 && sizeof(XLATEOBJ) == 24, "small objects");
static_assert(sizeof(FONTOBJ) == 64 && offsetof(FONTOBJ, pvConsumer) == 48, "FONTOBJ");
static_assert(sizeof(STROBJ) == 48 && offsetof(STROBJ, pgp) == 32, "STROBJ");
static_assert(sizeof(GLYPHPOS) == 24 && offsetof(GLYPHBITS, aj) == 16, "glyph records");
static_assert(sizeof(GLYPHDATA) == 64 && offsetof(GLYPHDATA, ptqD) == 48, "GLYPHDATA");
static_assert(sizeof(LINEATTRS) == 40 && offsetof(LINEATTRS, pstyle) == 24, "LINEATTRS");
static_assert(sizeof(DRVFN) == 16 && sizeof(DRVENABLEDATA) == 16, "DRVFN");
static_assert(sizeof(GDIINFO) == 320 && offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, pHTPatA) == 280, "GDIINFO");
static_assert(sizeof(DEVINFO) == 312 && offsetof(DEVINFO, hpalDefault) == 296, "DEVINFO");
static_assert(sizeof(IFIMETRICS) == 192 && offsetof(IFIMETRICS, flInfo) == 48 && offsetof(IFIMETRICS, panose) == 172,
              "IFIMETRICS");
static_assert(sizeof(FD_GLYPHSET) == 32 && sizeof(WCRUN) == 16 && sizeof(FD_DEVICEMETRICS) == 124, "font records");
static_assert(sizeof(TRIVERTEX) == 16 && sizeof(COLORADJUSTMENT) == 24 && sizeof(LOGFONTW) == 92, "GDI records");

TEST(EngineObjectsTest, PathEnumerationReturnsEveryFigureAcrossRecords)
{
    PATHOBJ *ppo = EngCreatePath();
    std::vector<POINTFIX> zigzag;
    for (int i = 1; i <= 40; i++) zigzag.push_back(Fx(i, i % 2));
    PATHOBJ_bMoveTo(ppo, Fx(0, 0));
    PATHOBJ_bPolyLineTo(ppo, zigzag.data(), 40);
    POINTFIX curve[3] = {Fx(50, 0), Fx(50, 10), Fx(40.5, 10)};
    PATHOBJ_bPolyBezierTo(ppo, curve, 3);
    PATHOBJ_bCloseFigure(ppo);
    POINTFIX tri[2] = {Fx(100, 100), Fx(90, 110)};
    PATHOBJ_bMoveTo(ppo, Fx(80, 100));
    PATHOBJ_bPolyLineTo(ppo, tri, 2);  // left open
    EXPECT_EQ((FLONG)PO_BEZIERS, ppo->fl & (PO_BEZIERS | PO_ALL_INTEGERS));  // 40.5 is not whole
    EXPECT_EQ(43u, ppo->cCurves);

    struct Rec { FLONG flags; std::vector<POINTFIX> pts; };
    std::vector<Rec> recs;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    BOOL more;
    int calls = 0;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        calls++;
        recs.push_back({pd.flags, std::vector<POINTFIX>(pd.pptfx, pd.pptfx + pd.count)});
    } while (more && calls < 100);
    ASSERT_GE(recs.size(), 4u);  // the long figure takes more than one record
    EXPECT_EQ((FLONG)(PD_BEGINSUBPATH | PD_RESETSTYLE), recs[0].flags);
    EXPECT_EQ(0, recs[0].pts[0].x);
    // Concatenated, the first figure's records hold the start, the 40 points and the curve.
    std::vector<POINTFIX> all;
    size_t k = 0;
    for (; k < recs.size(); k++) {
        all.insert(all.end(), recs[k].pts.begin(), recs[k].pts.end());
        if (recs[k].flags & PD_ENDSUBPATH) break;
    }
    ASSERT_LT(k, recs.size());
    EXPECT_EQ((FLONG)(PD_ENDSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS), recs[k].flags & (PD_ENDSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS));
    ASSERT_EQ(44u, all.size());
    for (int i = 1; i <= 40; i++) EXPECT_EQ(zigzag[i - 1].x, all[i].x);
    EXPECT_EQ(Fx(40.5, 10).x, all[43].x);
    const Rec &last = recs.back();
    EXPECT_EQ((FLONG)(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE), last.flags);
    ASSERT_EQ(3u, last.pts.size());
    EXPECT_EQ(Fx(90, 110).y, last.pts[2].y);
    EXPECT_EQ(k + 2, recs.size());

    RECTFX b;
    PATHOBJ_vGetBounds(ppo, &b);
    EXPECT_EQ(0, b.xLeft);
    EXPECT_EQ(100 * 16, b.xRight);
    EXPECT_EQ(110 * 16, b.yBottom);
    EXPECT_FALSE(PATHOBJ_bPolyBezierTo(ppo, curve, 2));  // not whole curves
    EngDeletePath(ppo);
}

// The registry of live objects through many objects coming and going in no order: every live
// one is taken, every deleted one refused.
TEST(EngineObjectsTest, ObjectsStayLiveWhileOthersComeAndGo)
{
    std::vector<PATHOBJ *> paths(3000);
    for (PATHOBJ *&p : paths) p = EngCreatePath();
    POINTFIX at = {16, 16};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        // Every third one goes, then every other of those left, from the end backward.
        for (size_t i = round ? paths.size() - 1 : 0; i < paths.size(); round ? i-- : i++)
            if (paths[i] && (round ? i % 2 : i % 3 == 0)) {
                EngDeletePath(paths[i]);
                EXPECT_FALSE(PATHOBJ_bMoveTo(paths[i], at)) << i;
                paths[i] = NULL;
            }
        for (size_t i = 0; i < paths.size(); i++)
            if (paths[i]) {
                EXPECT_TRUE(PATHOBJ_bMoveTo(paths[i], at)) << i;
            }
    }
    for (PATHOBJ *p : paths) EngDeletePath(p);
}

TEST(EngineObjectsTest, ClipRectanglesComeInTheAskedOrderAndBatches)
{
    CLIPOBJ *pco = EngCreateClip();
    RECTL rects[] = {{0, 4, 6, 6}, {4, 0, 6, 2}, {0, 0, 2, 2}};
    ASSERT_TRUE(PlatDdiSetClipRects(pco, rects, 3));
    struct { ULONG dir; RECTL first, second, third; } cases[] = {
        {CD_RIGHTDOWN, {0, 0, 2, 2}, {4, 0, 6, 2}, {0, 4, 6, 6}},
        {CD_LEFTDOWN, {4, 0, 6, 2}, {0, 0, 2, 2}, {0, 4, 6, 6}},
        {CD_RIGHTUP, {0, 4, 6, 6}, {0, 0, 2, 2}, {4, 0, 6, 2}},
        {CD_LEFTUP, {0, 4, 6, 6}, {4, 0, 6, 2}, {0, 0, 2, 2}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(3u, CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, c.dir, 0));
        struct { ULONG c; RECTL arcl[2]; } buf;
        EXPECT_TRUE(CLIPOBJ_bEnum(pco, sizeof buf, (ULONG *)&buf));
        ASSERT_EQ(2u, buf.c);
        EXPECT_EQ(0, memcmp(&c.first, &buf.arcl[0], sizeof(RECTL)));
        EXPECT_EQ(0, memcmp(&c.second, &buf.arcl[1], sizeof(RECTL)));
        EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof buf, (ULONG *)&buf));
        ASSERT_EQ(1u, buf.c);
        EXPECT_EQ(0, memcmp(&c.third, &buf.arcl[0], sizeof(RECTL)));
    }
    EXPECT_EQ(0xFFFFFFFFu, CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 2));  // more than the limit

    // The clip as a path: one closed rectangle per part.
    PATHOBJ *ppo = CLIPOBJ_ppoGetPath(pco);
    ASSERT_NE(nullptr, ppo);
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    int figures = 0;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.flags & PD_CLOSEFIGURE) figures++;
        if (pd.flags & PD_BEGINSUBPATH) {
            EXPECT_EQ(4u, pd.count);
        }
    } while (more);
    EXPECT_EQ(3, figures);
    EngDeletePath(ppo);
    EngDeleteClip(pco);
}

TEST(EngineObjectsTest, TransformsClassifyAndApply)
{
    XFORML scale = {2, 0, 0, 3, 0, 0}, shear = {1, 0.5f, 0, 1, 0, 0}, move = {1, 0, 0, 1, 5, 6};
    XFORMOBJ *xs = PlatDdiCreateXform(&scale), *xg = PlatDdiCreateXform(&shear), *xm = PlatDdiCreateXform(&move);
    XFORML got;
    EXPECT_EQ(GX_SCALE, XFORMOBJ_iGetXform(xs, &got));
    EXPECT_EQ(3.0f, got.eM22);
    EXPECT_EQ(GX_GENERAL, XFORMOBJ_iGetXform(xg, NULL));
    EXPECT_EQ(GX_OFFSET, XFORMOBJ_iGetXform(xm, NULL));
    POINTL in[2] = {{1, 1}, {0, -10}}, out[2];
    ASSERT_TRUE(XFORMOBJ_bApplyXform(xs, XF_LTOFX, 2, in, out));
    EXPECT_EQ(32, out[0].x);
    EXPECT_EQ(48, out[0].y);
    EXPECT_EQ(-480, out[1].y);
    ASSERT_TRUE(XFORMOBJ_bApplyXform(xs, XF_INV_FXTOL, 1, out, in));  // and back
    EXPECT_EQ(1, in[0].x);
    EXPECT_EQ(1, in[0].y);
    ASSERT_TRUE(XFORMOBJ_bApplyXform(xm, XF_LTOL, 1, in, out));
    EXPECT_EQ(6, out[0].x);
    EXPECT_EQ(7, out[0].y);
    PlatDdiDeleteXform(xs);
    PlatDdiDeleteXform(xg);
    PlatDdiDeleteXform(xm);
}

TEST(EngineObjectsTest, ColourTranslationAndPalettes)
{
    ULONG pal[3] = {RGB(1, 2, 3), RGB(250, 0, 0), RGB(0, 0, 250)};
    XLATEOBJ *toBgr = PlatDdiCreateXlate(PAL_INDEXED, pal, 3, PAL_BGR, NULL, 0);
    EXPECT_EQ(0x010203u, XLATEOBJ_iXlate(toBgr, 0));
    EXPECT_EQ(0u, XLATEOBJ_iXlate(toBgr, 7));  // past the table
    ULONG got[3] = {0};
    EXPECT_EQ(3u, XLATEOBJ_cGetPalette(toBgr, XO_SRCPALETTE, 3, got));
    EXPECT_EQ(RGB(250, 0, 0), got[1]);
    ULONG dst[2] = {RGB(0, 0, 255), RGB(255, 0, 0)};
    XLATEOBJ *nearest = PlatDdiCreateXlate(PAL_INDEXED, pal, 3, PAL_INDEXED, dst, 2);
    EXPECT_EQ(1u, XLATEOBJ_iXlate(nearest, 1));
    EXPECT_EQ(0u, XLATEOBJ_iXlate(nearest, 2));
    XLATEOBJ *swap = PlatDdiCreateXlate(PAL_RGB, NULL, 0, PAL_BGR, NULL, 0);
    EXPECT_EQ(0u, swap->flXlate & XO_TRIVIAL);
    EXPECT_EQ(0x00332211u, XLATEOBJ_iXlate(swap, 0x00112233));
    EXPECT_EQ(0x123456u, XLATEOBJ_iXlate(NULL, 0x123456));
    PlatDdiDeleteXlate(toBgr);
    PlatDdiDeleteXlate(nearest);
    PlatDdiDeleteXlate(swap);

    HPALETTE hpal = EngCreatePalette(PAL_RGB, 0, NULL, 0, 0, 0);
    ASSERT_NE(nullptr, hpal);
    EXPECT_TRUE(EngDeletePalette(hpal));
    EXPECT_FALSE(EngDeletePalette(hpal));
}

// A driver's DrvRealizeBrush, as the engine calls it for BRUSHOBJ_pvGetRbrush.
struct RealizeCall { int calls; ULONG iHatch; ULONG fmt; LONG cx; ULONG xlat0, xlat1; };
RealizeCall g_realize;

BOOL APIENTRY TestRealizeBrush(BRUSHOBJ *pbo, SURFOBJ *, SURFOBJ *psoPattern, SURFOBJ *, XLATEOBJ *pxlo, ULONG iHatch)
{
    g_realize.calls++;
    g_realize.iHatch = iHatch;
    g_realize.fmt = psoPattern ? psoPattern->iBitmapFormat : 0;
    g_realize.cx = psoPattern ? psoPattern->sizlBitmap.cx : 0;
    g_realize.xlat0 = XLATEOBJ_iXlate(pxlo, 0);
    g_realize.xlat1 = XLATEOBJ_iXlate(pxlo, 1);
    ULONG *mem = (ULONG *)BRUSHOBJ_pvAllocRbrush(pbo, 56);
    if (!mem) return FALSE;
    mem[0] = 0x4242;
    return TRUE;
}

TEST(EngineObjectsTest, RealizingABrushCallsTheDriverOnce)
{
    DRVFN fns[] = {{INDEX_DrvRealizeBrush, (PFN)TestRealizeBrush}};
    HDEV hdev = PlatDdiCreateDevice(fns, 1, (DHPDEV)0x1234);
    SIZEL sz = {100, 100};
    HSURF hs = EngCreateDeviceSurface(NULL, sz, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(hs, hdev, HOOK_BITBLT));
    SURFOBJ *so = EngLockSurface(hs);
    EXPECT_EQ((DHPDEV)0x1234, so->dhpdev);
    EXPECT_EQ((USHORT)STYPE_DEVICE, so->iType);

    g_realize = {};
    BRUSHOBJ *hatch = PlatDdiCreateHatchBrush(HS_CROSS, RGB(255, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(0xFFFFFFFFu, BRUSHOBJ_ulGetBrushColor(hatch));
    EXPECT_EQ(nullptr, BRUSHOBJ_pvGetRbrush(hatch));  // no target yet
    PlatDdiSetBrushTarget(hatch, so);
    ULONG *rb = (ULONG *)BRUSHOBJ_pvGetRbrush(hatch);
    ASSERT_NE(nullptr, rb);
    EXPECT_EQ(0x4242u, rb[0]);
    EXPECT_EQ(rb, BRUSHOBJ_pvGetRbrush(hatch));
    EXPECT_EQ(1, g_realize.calls);
    EXPECT_EQ((ULONG)HS_CROSS, g_realize.iHatch);
    EXPECT_EQ((ULONG)BMF_1BPP, g_realize.fmt);
    EXPECT_EQ(8, g_realize.cx);
    EXPECT_EQ(RGB(255, 0, 0), g_realize.xlat1);  // hatch lines
    EXPECT_EQ(RGB(255, 255, 255), g_realize.xlat0);
    PlatDdiDeleteBrush(hatch);

    BRUSHOBJ *solid = PlatDdiCreateSolidBrush(0x00FF00);
    EXPECT_EQ(0x00FF00u, BRUSHOBJ_ulGetBrushColor(solid));
    PlatDdiSetBrushTarget(solid, so);
    ASSERT_NE(nullptr, BRUSHOBJ_pvGetRbrush(solid));
    EXPECT_EQ((ULONG)HS_DDI_MAX, g_realize.iHatch);
    EXPECT_EQ((ULONG)BMF_24BPP, g_realize.fmt);
    PlatDdiDeleteBrush(solid);

    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(hs));
    EXPECT_TRUE(PlatDdiDeleteDevice(hdev));
}

TEST(EngineObjectsTest, ComputedGlyphSetsRunOverUnicode)
{
    FD_GLYPHSET *gs = EngComputeGlyphSet(1252, 0x7E, 3);  // ~, DEL, the euro sign
    ASSERT_NE(nullptr, gs);
    EXPECT_EQ(3u, gs->cGlyphsSupported);
    ASSERT_EQ(2u, gs->cRuns);
    EXPECT_EQ(0x7E, gs->awcrun[0].wcLow);
    EXPECT_EQ(2, gs->awcrun[0].cGlyphs);
    EXPECT_EQ(0x7Fu, gs->awcrun[0].phg[1]);
    EXPECT_EQ(0x20AC, gs->awcrun[1].wcLow);
    EXPECT_EQ(0x80u, gs->awcrun[1].phg[0]);
    EngFreeMem(gs);
    EXPECT_EQ(nullptr, EngComputeGlyphSet(1252, 200, 100));

    gs = EngComputeGlyphSet(932, 0x81, 1);  // a lead byte alone is no character
    ASSERT_NE(nullptr, gs);
    EXPECT_EQ(0u, gs->cGlyphsSupported);
    EngFreeMem(gs);
}

}  // namespace

namespace {

// The renderer maps the device-font library as data and reads its metrics resources (type 259).
TEST(EngineObjectsTest, DataModulesGiveTheirResources)
{
    std::u16string path = DriverFileW("TQDRLAVF.DLL");
    HANDLE h = EngLoadModule((LPWSTR)WP(path));
    ASSERT_NE(nullptr, h);
    ULONG size = 0;
    BYTE *first = (BYTE *)EngFindResource(h, 1, 259, &size);
    ASSERT_NE(nullptr, first);
    EXPECT_GT(size, 0u);
    size = 123;
    EXPECT_EQ(nullptr, EngFindResource(h, 9999, 259, &size));
    EXPECT_EQ(0u, size);
    EngFreeModule(h);
    std::u16string missing = DriverFileW("NOSUCH.DLL");
    EXPECT_EQ(nullptr, EngLoadModule((LPWSTR)WP(missing)));
}

}  // namespace
