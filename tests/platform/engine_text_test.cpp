// Fonts, strings and text output of the engine, and the break-down of drawing calls on a
// device-managed surface into the driver's own hooks.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "engine_util.h"

namespace {

std::string Name(const IFIMETRICS *ifi, PTRDIFF off) { return U8((LPCWSTR)((const BYTE *)ifi + off)); }

struct Font {
    FONTOBJ *fo;
    Font(ULONG px, FLONG sim = 0) : fo(PlatDdiCreateFont(DEJAVU_SANS, px, sim, ANSI_CHARSET)) {}
    ~Font() { PlatDdiDeleteFont(fo); }
};

TEST(EngineTextTest, FontObjectAnswersFromTheFontFile)
{
    Font font(20);
    ASSERT_NE(nullptr, font.fo) << "needs " DEJAVU_SANS;
    FONTOBJ *fo = font.fo;
    EXPECT_EQ((FLONG)FO_TYPE_TRUETYPE, fo->flFontType & FO_TYPE_TRUETYPE);
    EXPECT_NE(0u, fo->iTTUniq);
    IFIMETRICS *ifi = FONTOBJ_pifi(fo);
    ASSERT_NE(nullptr, ifi);
    EXPECT_EQ("DejaVu Sans", Name(ifi, ifi->dpwszFamilyName));
    EXPECT_EQ("Book", Name(ifi, ifi->dpwszStyleName));
    EXPECT_EQ(2048, ifi->fwdUnitsPerEm);
    EXPECT_EQ(ANSI_CHARSET, ifi->jWinCharSet);
    EXPECT_GE(ifi->cjThis, (ULONG)sizeof(IFIMETRICS));
    EXPECT_GT(ifi->rclFontBox.top, 0);
    EXPECT_LT(ifi->rclFontBox.bottom, 0);

    ULONG cj = 0;
    BYTE *file = (BYTE *)FONTOBJ_pvTrueTypeFontFile(fo, &cj);
    ASSERT_NE(nullptr, file);
    FILE *fp = fopen(DEJAVU_SANS, "rb");
    ASSERT_NE(nullptr, fp);
    fseek(fp, 0, SEEK_END);
    EXPECT_EQ((long)cj, ftell(fp));
    fclose(fp);
    EXPECT_EQ(0, memcmp(file, "\x00\x01\x00\x00", 4));

    XFORML m;
    EXPECT_EQ(GX_SCALE, XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m));
    EXPECT_FLOAT_EQ(20.0f / 2048, m.eM11);
    ULONG n = FONTOBJ_cGetAllGlyphHandles(fo, NULL);
    EXPECT_GT(n, 1000u);
    FONTINFO fi;
    FONTOBJ_vGetInfo(fo, sizeof fi, &fi);
    EXPECT_EQ(n, fi.cGlyphsSupported);
    EXPECT_EQ((FLONG)FO_OUTLINE_CAPABLE, fi.flCaps);

    // The glyph set maps 'H' to the handle the string of "H" uses.
    FD_GLYPHSET *gs = FONTOBJ_pfdg(fo);
    ASSERT_NE(nullptr, gs);
    HGLYPH fromSet = HGLYPH_INVALID;
    for (ULONG r = 0; r < gs->cRuns; r++)
        if (gs->awcrun[r].wcLow <= 'H' && 'H' < gs->awcrun[r].wcLow + gs->awcrun[r].cGlyphs)
            fromSet = gs->awcrun[r].phg['H' - gs->awcrun[r].wcLow];
    STROBJ *str = PlatDdiCreateString(fo, (LPCWSTR)u"H", 1, 0, 0, 0, 1252, 0);
    ASSERT_NE(nullptr, str);
    HGLYPH hg = str->pgp[0].hg;
    EXPECT_EQ(hg, fromSet);

    GLYPHDATA *gd = NULL;
    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, (PVOID *)&gd));
    GLYPHBITS *gb = gd->gdf.pgb;
    EXPECT_EQ(hg, gd->hg);
    EXPECT_GT(gb->sizlBitmap.cx, 5);
    EXPECT_GT(gb->sizlBitmap.cy, 10);
    EXPECT_LT(gb->ptlOrigin.y, -10);  // above the baseline
    EXPECT_GT(gd->fxD, gb->sizlBitmap.cx * 16);
    EXPECT_EQ(gd->fxD >> 4, gd->ptqD.x.HighPart);
    // 'H' has a full-height stem in its first ink column.
    for (LONG y = 0; y < gb->sizlBitmap.cy; y++) EXPECT_TRUE(gb->aj[y * ((gb->sizlBitmap.cx + 7) / 8)] & 0x80) << y;

    ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, (PVOID *)&gd));
    PATHOBJ_vEnumStart(gd->gdf.ppo);
    PATHDATA pd;
    int closed = 0;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(gd->gdf.ppo, &pd);
        if (pd.flags & PD_CLOSEFIGURE) closed++;
    } while (more);
    EXPECT_EQ(1, closed);  // 'H' is one outline
    EXPECT_EQ(0u, FONTOBJ_cGetGlyphs(fo, FO_HGLYPHS, 1, &hg, (PVOID *)&gd));
    PlatDdiDeleteString(str);
}

// A font file's bytes are read once and shared, yet a file rewritten in place is read again: a
// damaged rewrite gives no font, while a font realized before keeps the bytes it was made from.
TEST(EngineTextTest, FontFileRewrittenInPlaceIsReadAgain)
{
    FILE *fp = fopen(DEJAVU_SANS, "rb");
    ASSERT_NE(nullptr, fp) << "needs " DEJAVU_SANS;
    std::vector<BYTE> bytes;
    BYTE buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(fp);
    const char *tmp = getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/engine-text-XXXXXX";
    int fd = mkstemp(&path[0]);
    ASSERT_GE(fd, 0);
    close(fd);
    auto put = [&](const void *data, size_t cb) {
        FILE *out = fopen(path.c_str(), "wb");
        return out && fwrite(data, 1, cb, out) == cb && fclose(out) == 0;
    };

    ASSERT_TRUE(put(bytes.data(), bytes.size()));
    FONTOBJ *kept = PlatDdiCreateFont(path.c_str(), 20, 0, ANSI_CHARSET);
    ASSERT_NE(nullptr, kept);
    FONTOBJ *again = PlatDdiCreateFont(path.c_str(), 12, 0, ANSI_CHARSET);
    EXPECT_NE(nullptr, again);
    PlatDdiDeleteFont(again);
    // The same size with other bytes and another time: the font let go at 12 pixels was made from
    // the old bytes and is not handed out again.
    std::vector<BYTE> damaged(bytes);
    memset(damaged.data(), 'X', 12);
    ASSERT_TRUE(put(damaged.data(), damaged.size()));
    struct timespec later[2] = {{0, UTIME_OMIT}, {time(NULL) + 60, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), later, 0));
    EXPECT_EQ(nullptr, PlatDdiCreateFont(path.c_str(), 12, 0, ANSI_CHARSET));
    ASSERT_TRUE(put("not a font", 10));
    EXPECT_EQ(nullptr, PlatDdiCreateFont(path.c_str(), 20, 0, ANSI_CHARSET));

    ULONG cj = 0;
    const BYTE *file = (const BYTE *)FONTOBJ_pvTrueTypeFontFile(kept, &cj);
    ASSERT_EQ(bytes.size(), (size_t)cj);
    EXPECT_EQ(0, memcmp(file, bytes.data(), cj));
    PlatDdiDeleteFont(kept);
    unlink(path.c_str());
}

// A font let go and asked for again is a new realization: its own number, nothing of a driver's
// left in it, the same metrics and glyphs; other styles and sizes are fonts of their own.
TEST(EngineTextTest, FontAskedForAgainIsANewRealizationWithTheSameGlyphs)
{
    struct Seen {
        ULONG uniq;
        FLONG type;
        std::vector<BYTE> ifi, bits;
    };
    auto look = [](FONTOBJ *fo, Seen *seen) {
        ASSERT_NE(nullptr, fo);
        EXPECT_EQ(nullptr, fo->pvConsumer);
        STROBJ *str = PlatDdiCreateString(fo, (LPCWSTR)u"g", 1, 0, 0, 0, 1252, 0);
        ASSERT_NE(nullptr, str);
        HGLYPH hg = str->pgp[0].hg;
        PlatDdiDeleteString(str);
        GLYPHDATA *gd = NULL;
        ASSERT_EQ(1u, FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, (PVOID *)&gd));
        const GLYPHBITS *gb = gd->gdf.pgb;
        const BYTE *end = gb->aj + ((gb->sizlBitmap.cx + 7) / 8) * gb->sizlBitmap.cy;
        IFIMETRICS *ifi = FONTOBJ_pifi(fo);
        *seen = {fo->iUniq, fo->flFontType, std::vector<BYTE>((BYTE *)ifi, (BYTE *)ifi + ifi->cjThis),
                 std::vector<BYTE>((const BYTE *)gb, end)};
    };
    Seen first, again, bold, bigger;
    FONTOBJ *fo = PlatDdiCreateFont(DEJAVU_SANS, 30, 0, ANSI_CHARSET);
    look(fo, &first);
    fo->pvConsumer = &first;   // the driver's data of the realization
    PlatDdiDeleteFont(fo);

    fo = PlatDdiCreateFont(DEJAVU_SANS, 30, 0, ANSI_CHARSET);
    look(fo, &again);
    PlatDdiDeleteFont(fo);
    EXPECT_NE(first.uniq, again.uniq);
    EXPECT_EQ(first.type, again.type);
    EXPECT_EQ(first.ifi, again.ifi);
    EXPECT_EQ(first.bits, again.bits);

    fo = PlatDdiCreateFont(DEJAVU_SANS, 30, FO_SIM_BOLD, ANSI_CHARSET);
    look(fo, &bold);
    PlatDdiDeleteFont(fo);
    EXPECT_EQ((FLONG)FO_SIM_BOLD, bold.type & FO_SIM_BOLD);
    EXPECT_NE(first.bits, bold.bits);
    fo = PlatDdiCreateFont(DEJAVU_SANS, 40, 0, ANSI_CHARSET);
    look(fo, &bigger);
    PlatDdiDeleteFont(fo);
    EXPECT_GT(bigger.bits.size(), first.bits.size());
}

TEST(EngineTextTest, StringEnumeratesInBatchesWithTheSamePositions)
{
    Font font(16);
    ASSERT_NE(nullptr, font.fo);
    LPCWSTR text = (LPCWSTR)u"Hello";
    STROBJ *whole = PlatDdiCreateString(font.fo, text, 5, 10, 30, 0, 1252, 0);
    STROBJ *parts = PlatDdiCreateString(font.fo, text, 5, 10, 30, 2, 1252, 0);
    ASSERT_TRUE(whole && parts);
    ASSERT_NE(nullptr, whole->pgp);
    EXPECT_EQ(nullptr, parts->pgp);
    EXPECT_EQ(5u, parts->cGlyphs);
    EXPECT_EQ("Hello", U8(parts->pwszOrg));
    EXPECT_EQ(1252u, STROBJ_dwGetCodePage(parts));
    EXPECT_EQ(10, whole->pgp[0].ptl.x);
    EXPECT_EQ(whole->pgp[2].hg, whole->pgp[3].hg);  // "ll"
    EXPECT_LT(whole->pgp[0].ptl.x, whole->pgp[1].ptl.x);

    STROBJ_vEnumStart(parts);
    std::vector<std::pair<ULONG, BOOL>> batches;
    std::vector<GLYPHPOS> seen;
    BOOL more;
    do {
        ULONG c;
        PGLYPHPOS gp;
        more = STROBJ_bEnum(parts, &c, &gp);
        batches.push_back({c, more});
        seen.insert(seen.end(), gp, gp + c);
    } while (more && batches.size() < 10);
    ASSERT_EQ(3u, batches.size());
    EXPECT_EQ(std::make_pair(2u, (BOOL)TRUE), batches[0]);
    EXPECT_EQ(std::make_pair(2u, (BOOL)TRUE), batches[1]);
    EXPECT_EQ(std::make_pair(1u, (BOOL)FALSE), batches[2]);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(whole->pgp[i].hg, seen[i].hg);
        EXPECT_EQ(whole->pgp[i].ptl.x, seen[i].ptl.x);
        EXPECT_EQ(30, seen[i].ptl.y);
        ASSERT_NE(nullptr, seen[i].pgdf);
    }
    STROBJ_vEnumStart(parts);
    ULONG c;
    PGLYPHPOS gp;
    STROBJ_bEnumPositionsOnly(parts, &c, &gp);
    ASSERT_EQ(2u, c);
    EXPECT_EQ(nullptr, gp[0].pgdf);
    EXPECT_EQ(seen[1].ptl.x, gp[1].ptl.x);
    PlatDdiDeleteString(whole);
    PlatDdiDeleteString(parts);
}

TEST(EngineTextTest, TextOutPutsEveryGlyphAtItsPosition)
{
    Font font(20);
    ASSERT_NE(nullptr, font.fo);
    Bitmap bm(60, 30, BMF_8BPP);
    bm.Erase(0xFF);
    STROBJ *str = PlatDdiCreateString(font.fo, (LPCWSTR)u"Hi", 2, 5, 22, 1, 1252, 0);
    BRUSHOBJ *fore = PlatDdiCreateSolidBrush(0), *opaque = PlatDdiCreateSolidBrush(0x80);
    RECTL opq = {2, 2, 40, 28};
    RECTL extra[2] = {{5, 25, 30, 26}, {0, 0, 0, 0}};
    ASSERT_TRUE(EngTextOut(bm.so, str, font.fo, NULL, extra, &opq, fore, opaque, NULL, R2_COPYPEN));

    // Inside each glyph's box the pixels are the glyph's bits; the rest of the opaque box is opaque.
    std::vector<std::vector<int>> ink(30, std::vector<int>(60, 0));
    STROBJ_vEnumStart(str);
    BOOL more;
    int glyphs = 0;
    do {
        ULONG c;
        PGLYPHPOS gp;
        more = STROBJ_bEnum(str, &c, &gp);
        for (ULONG i = 0; i < c; i++, glyphs++) {
            GLYPHBITS *gb = gp[i].pgdf->pgb;
            LONG row = (gb->sizlBitmap.cx + 7) / 8;
            for (LONG y = 0; y < gb->sizlBitmap.cy; y++)
                for (LONG x = 0; x < gb->sizlBitmap.cx; x++)
                    if (gb->aj[y * row + x / 8] & (0x80 >> (x % 8)))
                        ink[gp[i].ptl.y + gb->ptlOrigin.y + y][gp[i].ptl.x + gb->ptlOrigin.x + x] = 1;
        }
    } while (more);
    EXPECT_EQ(2, glyphs);
    for (LONG x = 5; x < 30; x++) ink[25][x] = 1;
    int inked = 0;
    for (LONG y = 0; y < 30; y++)
        for (LONG x = 0; x < 60; x++) {
            bool inOpaque = x >= 2 && x < 40 && y >= 2 && y < 28;
            ULONG want = ink[y][x] ? 0 : (inOpaque ? 0x80 : 0xFF);
            inked += ink[y][x];
            ASSERT_EQ(want, bm.Pixel(x, y)) << x << "," << y << "\n" << bm.Art(0xFF);
        }
    EXPECT_GT(inked, 60);
    // 'H' starts its stem one or two pixels right of the origin and stands on the baseline.
    EXPECT_EQ(0u, bm.Pixel(7, 21));
    EXPECT_EQ(0x80u, bm.Pixel(7, 23));
    PlatDdiDeleteBrush(fore);
    PlatDdiDeleteBrush(opaque);
    PlatDdiDeleteString(str);
}

// ---- a test driver with a small hook table that records what the engine hands it
struct Call { ULONG hook; RECTL rcl; ULONG srcFormat; ROP4 rop4; ULONG xlat1; ULONG firstPixel; };
std::vector<Call> g_calls;
bool g_reenter = false;

BOOL APIENTRY RecBitBlt(SURFOBJ *, SURFOBJ *psoSrc, SURFOBJ *, CLIPOBJ *, XLATEOBJ *pxlo, RECTL *prcl, POINTL *,
                        POINTL *, BRUSHOBJ *, POINTL *, ROP4 rop4)
{
    g_calls.push_back({INDEX_DrvBitBlt, *prcl, psoSrc ? psoSrc->iBitmapFormat : 0, rop4, XLATEOBJ_iXlate(pxlo, 1), 0});
    return TRUE;
}

BOOL APIENTRY RecCopyBits(SURFOBJ *psoDst, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prcl, POINTL *pptl)
{
    ULONG first = psoSrc->iType == STYPE_BITMAP ? *(ULONG *)psoSrc->pvScan0 & 0xFFFFFF : 0;
    g_calls.push_back({INDEX_DrvCopyBits, *prcl, psoSrc->iBitmapFormat, 0, 0, first});
    if (g_reenter) return EngCopyBits(psoDst, psoSrc, pco, pxlo, prcl, pptl);  // would loop forever
    return TRUE;
}

BOOL APIENTRY RecFillPath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX mix, FLONG)
{
    g_calls.push_back({INDEX_DrvFillPath, {0, 0, 0, 0}, 0, mix, 0, 0});
    return TRUE;
}

BOOL APIENTRY RecStrokePath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX mix)
{
    g_calls.push_back({INDEX_DrvStrokePath, {0, 0, 0, 0}, 0, mix, 0, 0});
    return TRUE;
}

struct Device {
    HDEV hdev;
    HSURF hs;
    SURFOBJ *so;
    Device(FLONG hooks)
    {
        DRVFN fns[] = {{INDEX_DrvBitBlt, (PFN)RecBitBlt}, {INDEX_DrvCopyBits, (PFN)RecCopyBits},
                       {INDEX_DrvFillPath, (PFN)RecFillPath}, {INDEX_DrvStrokePath, (PFN)RecStrokePath}};
        hdev = PlatDdiCreateDevice(fns, 4, (DHPDEV)1);
        SIZEL sz = {200, 100};
        hs = EngCreateDeviceSurface((DHSURF)2, sz, BMF_24BPP);
        EngAssociateSurface(hs, hdev, hooks);
        so = EngLockSurface(hs);
        g_calls.clear();
        g_reenter = false;
    }
    ~Device()
    {
        EngUnlockSurface(so);
        EngDeleteSurface(hs);
        PlatDdiDeleteDevice(hdev);
    }
};

TEST(EngineTextTest, TextOnADeviceSurfaceBecomesOneBlitPerGlyph)
{
    Font font(24);
    ASSERT_NE(nullptr, font.fo);
    Device dev(HOOK_BITBLT | HOOK_COPYBITS | HOOK_TEXTOUT);
    STROBJ *str = PlatDdiCreateString(font.fo, (LPCWSTR)u"AbC", 3, 20, 50, 0, 0, 0);
    BRUSHOBJ *fore = PlatDdiCreateSolidBrush(0), *opaque = PlatDdiCreateSolidBrush(0xFFFFFF);
    RECTL opq = str->rclBkGround;
    ASSERT_TRUE(EngTextOut(dev.so, str, font.fo, NULL, NULL, &opq, fore, opaque, NULL, R2_COPYPEN));
    ASSERT_EQ(4u, g_calls.size());
    EXPECT_EQ((ULONG)INDEX_DrvBitBlt, g_calls[0].hook);
    EXPECT_EQ(0xF0F0u, g_calls[0].rop4);  // the opaque box with its brush
    EXPECT_EQ(0, memcmp(&opq, &g_calls[0].rcl, sizeof opq));
    for (int i = 0; i < 3; i++) {
        const Call &c = g_calls[i + 1];
        GLYPHBITS *gb = str->pgp[i].pgdf->pgb;
        EXPECT_EQ((ULONG)INDEX_DrvBitBlt, c.hook);
        EXPECT_EQ((ULONG)BMF_1BPP, c.srcFormat);
        EXPECT_EQ(0xE2E2u, c.rop4);       // brush where the glyph has ink, destination elsewhere
        EXPECT_EQ(0xFFFFFFu, c.xlat1);    // ink bits as all ones
        EXPECT_EQ(str->pgp[i].ptl.x + gb->ptlOrigin.x, c.rcl.left);
        EXPECT_EQ(str->pgp[i].ptl.y + gb->ptlOrigin.y, c.rcl.top);
        EXPECT_EQ(c.rcl.left + gb->sizlBitmap.cx, c.rcl.right);
        EXPECT_EQ(c.rcl.top + gb->sizlBitmap.cy, c.rcl.bottom);
    }

    // Without block transfers the text is drawn on a copy read back from the device.
    Device copyOnly(HOOK_COPYBITS);
    ASSERT_TRUE(EngTextOut(copyOnly.so, str, font.fo, NULL, NULL, NULL, fore, NULL, NULL, R2_COPYPEN));
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ((ULONG)INDEX_DrvCopyBits, g_calls[0].hook);  // read back
    EXPECT_EQ((ULONG)INDEX_DrvCopyBits, g_calls[1].hook);  // written back
    EXPECT_EQ((ULONG)BMF_24BPP, g_calls[1].srcFormat);
    EXPECT_EQ(g_calls[1].rcl.left, str->pgp[0].ptl.x + str->pgp[0].pgdf->pgb->ptlOrigin.x);
    PlatDdiDeleteBrush(fore);
    PlatDdiDeleteBrush(opaque);
    PlatDdiDeleteString(str);
}

TEST(EngineTextTest, DeviceSurfaceCallsBreakDownIntoTheDriversHooks)
{
    Device dev(HOOK_FILLPATH | HOOK_STROKEPATH | HOOK_COPYBITS);
    PATHOBJ *ppo = EngCreatePath();
    AddPolygon(ppo, {Fx(10, 10), Fx(30, 10), Fx(30, 30)});
    BRUSHOBJ *bo = PlatDdiCreateSolidBrush(RGB(0, 0, 255));
    LINEATTRS la = {};
    ASSERT_TRUE(EngStrokeAndFillPath(dev.so, ppo, NULL, NULL, bo, &la, bo, NULL, R2_MASKPEN | (R2_MASKPEN << 8),
                                     FP_ALTERNATEMODE));
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ((ULONG)INDEX_DrvFillPath, g_calls[0].hook);
    EXPECT_EQ((ULONG)INDEX_DrvStrokePath, g_calls[1].hook);
    EXPECT_EQ((ROP4)(R2_MASKPEN | (R2_MASKPEN << 8)), g_calls[1].rop4);

    // A pattern copy the device does not hook is drawn by the engine and handed over as a bitmap.
    g_calls.clear();
    RECTL r = {50, 60, 54, 62};
    ASSERT_TRUE(EngBitBlt(dev.so, NULL, NULL, NULL, NULL, &r, NULL, NULL, bo, NULL, 0xF0F0));
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_EQ((ULONG)INDEX_DrvCopyBits, g_calls[0].hook);
    EXPECT_EQ(0, memcmp(&r, &g_calls[0].rcl, sizeof r));
    EXPECT_EQ(RGB(0, 0, 255), g_calls[0].firstPixel);

    // A driver that hands the call back to the engine gets a refusal, not endless recursion.
    g_calls.clear();
    g_reenter = true;
    EXPECT_FALSE(EngBitBlt(dev.so, NULL, NULL, NULL, NULL, &r, NULL, NULL, bo, NULL, 0xF0F0));
    EXPECT_EQ(1u, g_calls.size());

    // A device without hooks for it cannot be drawn on.
    Device none(0);
    SetLastError(0);
    EXPECT_FALSE(EngFillPath(none.so, ppo, NULL, bo, NULL, R2_COPYPEN, FP_ALTERNATEMODE));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
    EngDeletePath(ppo);
    PlatDdiDeleteBrush(bo);
}

}  // namespace
