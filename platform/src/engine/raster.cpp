// The software rasterizer's pixel layer: pixel access for 1 to 32 bpp, raster operations,
// clipping, brushes, and the block transfers EngBitBlt, EngCopyBits, EngStretchBlt(ROP),
// EngEraseSurface and EngPaint, with the hand-off of device-managed surfaces to the driver.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine.h"

namespace eng {

thread_local int HookGuard::depth = 0;

ULONG GetPix(const SURFOBJ *so, LONG x, LONG y)
{
    const BYTE *r = Row(so, y);
    switch (so->iBitmapFormat) {
    case BMF_1BPP: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case BMF_8BPP: return r[x];
    case BMF_16BPP: return (ULONG)r[2 * x] | ((ULONG)r[2 * x + 1] << 8);
    case BMF_24BPP: return (ULONG)r[3 * x] | ((ULONG)r[3 * x + 1] << 8) | ((ULONG)r[3 * x + 2] << 16);
    case BMF_32BPP:
        return (ULONG)r[4 * x] | ((ULONG)r[4 * x + 1] << 8) | ((ULONG)r[4 * x + 2] << 16) | ((ULONG)r[4 * x + 3] << 24);
    default: return 0;
    }
}

void PutPix(SURFOBJ *so, LONG x, LONG y, ULONG v)
{
    BYTE *r = Row(so, y);
    switch (so->iBitmapFormat) {
    case BMF_1BPP: {
        BYTE bit = (BYTE)(0x80 >> (x & 7));
        r[x >> 3] = (v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
        break;
    }
    case BMF_4BPP:
        r[x >> 1] = (x & 1) ? (BYTE)((r[x >> 1] & 0xF0) | (v & 0x0F)) : (BYTE)((r[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case BMF_8BPP: r[x] = (BYTE)v; break;
    case BMF_16BPP:
        r[2 * x] = (BYTE)v;
        r[2 * x + 1] = (BYTE)(v >> 8);
        break;
    case BMF_24BPP:
        r[3 * x] = (BYTE)v;
        r[3 * x + 1] = (BYTE)(v >> 8);
        r[3 * x + 2] = (BYTE)(v >> 16);
        break;
    case BMF_32BPP:
        r[4 * x] = (BYTE)v;
        r[4 * x + 1] = (BYTE)(v >> 8);
        r[4 * x + 2] = (BYTE)(v >> 16);
        r[4 * x + 3] = (BYTE)(v >> 24);
        break;
    default: break;
    }
}

void PutRun(SURFOBJ *so, LONG x0, LONG x1, LONG y, ULONG v)
{
    const ULONG bpp = FormatBits(so->iBitmapFormat);
    if (bpp < 8 || x1 - x0 < 2) {
        for (LONG x = x0; x < x1; x++) PutPix(so, x, y, v);
        return;
    }
    // The first pixel, then copies of what is done, doubling.
    PutPix(so, x0, y, v);
    BYTE *first = Row(so, y) + (size_t)x0 * (bpp / 8);
    const size_t total = (size_t)(x1 - x0) * (bpp / 8);
    for (size_t done = bpp / 8; done < total;) {
        const size_t n = std::min(done, total - done);
        memcpy(first + done, first, n);
        done += n;
    }
}

// Bit i of a ternary code is the result for pattern, source and destination bits (P S D) = i.
ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d)
{
    switch (rop) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x33: return ~s;
    case 0x0F: return ~p;
    case 0x55: return ~d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0xC0: return p & s;
    case 0xE2: return ((d ^ p) & s) ^ d;
    case 0xB8: return ((p ^ d) & s) ^ p;
    default: break;
    }
    ULONG r = 0;
    for (int i = 0; i < 8; i++) {
        if (!(rop & (1 << i))) continue;
        ULONG m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= m;
    }
    return r;
}

BYTE MixToRop3(ULONG mix2)
{
    static const BYTE kRop[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                  0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    return (mix2 >= 1 && mix2 <= 16) ? kRop[mix2 - 1] : 0xF0;
}

// Default palettes of engine bitmaps when no translation is given: direct formats hold red in
// the low bits (the RGB device palette); indexed formats are gray ramps.
ULONG ColorToPixel(ULONG iFormat, COLORREF c)
{
    ULONG r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    ULONG gray = (30 * r + 59 * g + 11 * b) / 100;
    switch (iFormat) {
    case BMF_1BPP: return gray >= 128 ? 1 : 0;
    case BMF_4BPP: return gray >> 4;
    case BMF_8BPP: return gray;
    case BMF_16BPP: return (r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10);
    default: return c & 0xFFFFFF;
    }
}

COLORREF PixelToColor(ULONG iFormat, ULONG v)
{
    switch (iFormat) {
    case BMF_1BPP: return v ? 0xFFFFFF : 0;
    case BMF_4BPP: { ULONG g = (v & 15) * 17; return RGB(g, g, g); }
    case BMF_8BPP: return RGB(v & 0xFF, v & 0xFF, v & 0xFF);
    case BMF_16BPP: {
        ULONG r = v & 31, g = (v >> 5) & 31, b = (v >> 10) & 31;
        return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
    }
    default: return v & 0xFFFFFF;
    }
}

// ---- clipping
void ForEachClipRect(const SURFOBJ *so, CLIPOBJ *pco, const RECTL &area, const std::function<void(const RECTL &)> &fn)
{
    RECTL bounds = area;
    if (so) {
        RECTL surf = {0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
        if (!Intersect(bounds, surf, &bounds)) return;
    }
    if (!pco || pco->iDComplexity == DC_TRIVIAL) {
        fn(bounds);
        return;
    }
    RECTL r;
    if (pco->iDComplexity == DC_RECT || !IsLive(pco, OK_CLIP)) {
        if (Intersect(bounds, pco->rclBounds, &r)) fn(r);
        return;
    }
    for (const RECTL &c : ((Clip *)pco)->rects)
        if (Intersect(bounds, c, &r)) fn(r);
}

// ---- brushes
BrushSampler MakeSampler(BRUSHOBJ *pbo, POINTL *org, ULONG iFormat)
{
    BrushSampler s = {pbo, {0, 0}, iFormat, false};
    if (org) s.org = *org;
    s.hasPattern = pbo && pbo->iSolidColor == 0xFFFFFFFF && IsLive(pbo, OK_BRUSH) && ((Brush *)pbo)->pattern;
    return s;
}

static LONG Mod(LONG a, LONG m) { LONG r = a % m; return r < 0 ? r + m : r; }

ULONG BrushSampler::Sample(LONG x, LONG y, bool *isFore) const
{
    if (isFore) *isFore = true;
    if (!pbo) return 0;
    if (!hasPattern) return pbo->iSolidColor == 0xFFFFFFFF ? 0 : pbo->iSolidColor;
    const Brush *b = (const Brush *)pbo;
    const SURFOBJ *pat = b->pattern;
    ULONG v = GetPix(pat, Mod(x - org.x, pat->sizlBitmap.cx), Mod(y - org.y, pat->sizlBitmap.cy));
    if (b->kind == PLAT_BRUSH_HATCH) {
        if (isFore) *isFore = v != 0;
        return v ? b->fore : b->back;
    }
    return b->patternXlate ? XLATEOBJ_iXlate(b->patternXlate, v) : v;
}

// ---- spans
static void ApplySpan(SpanTarget &t, LONG y, LONG x0, LONG x1)
{
    ULONG mask = FormatMask(t.so->iBitmapFormat);
    BYTE fg = MixToRop3(t.mix & 0xFF);
    ULONG bgMix = (t.mix >> 8) & 0xFF;
    BYTE bg = bgMix ? MixToRop3(bgMix) : fg;
    for (LONG x = x0; x < x1; x++) {
        bool fore;
        ULONG p = t.brush.Sample(x, y, &fore);
        ULONG d = GetPix(t.so, x, y);
        PutPix(t.so, x, y, Rop3(fore ? fg : bg, p, 0, d) & mask);
    }
}

void FillSpans(SpanTarget &t, const std::vector<std::pair<LONG, std::pair<LONG, LONG>>> &spans)
{
    for (const auto &s : spans) {
        RECTL area = {s.second.first, s.first, s.second.second, s.first + 1};
        ForEachClipRect(t.so, t.pco, area, [&](const RECTL &r) { ApplySpan(t, r.top, r.left, r.right); });
    }
}

void FillRect(SpanTarget &t, const RECTL &rect)
{
    ForEachClipRect(t.so, t.pco, rect, [&](const RECTL &r) {
        for (LONG y = r.top; y < r.bottom; y++) ApplySpan(t, y, r.left, r.right);
    });
}

// ---- device-managed surfaces
CLIPOBJ *OffsetClip(CLIPOBJ *pco, POINTL off, const RECTL &bounds)
{
    CLIPOBJ *c = EngCreateClip();
    std::vector<RECTL> rects;
    ForEachClipRect(NULL, pco, bounds, [&](const RECTL &r) {
        rects.push_back({r.left - off.x, r.top - off.y, r.right - off.x, r.bottom - off.y});
    });
    if (rects.empty()) rects.push_back({0, 0, 0, 0});  // nothing visible
    PlatDdiSetClipRects(c, rects.data(), (ULONG)rects.size());
    if (rects.size() == 1 && rects[0].left >= rects[0].right) {
        c->iDComplexity = DC_RECT;
        c->rclBounds = rects[0];
    }
    return c;
}

// The engine cannot touch a device-managed surface's pixels: it draws into a temporary bitmap of
// the surface's format (read back from the driver first when the drawing depends on what is
// there) and hands the result to the driver's DrvCopyBits.
BOOL PuntToBitmap(SURFOBJ *dev, CLIPOBJ *pco, const RECTL &bounds, bool readBack,
                  const std::function<BOOL(SURFOBJ *tmp, CLIPOBJ *tmpClip, POINTL offset)> &draw)
{
    Surface *s = SurfaceOf(dev);
    PFN_DrvCopyBits copy = (PFN_DrvCopyBits)DeviceHook(dev->hdev, INDEX_DrvCopyBits);
    if (!s || !(s->hooks & HOOK_COPYBITS) || !copy || HookGuard::depth > 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    RECTL area;
    RECTL surf = {0, 0, dev->sizlBitmap.cx, dev->sizlBitmap.cy};
    if (!Intersect(bounds, surf, &area)) return TRUE;
    if (pco && pco->iDComplexity != DC_TRIVIAL && !Intersect(area, pco->rclBounds, &area)) return TRUE;
    SIZEL sz = {area.right - area.left, area.bottom - area.top};
    // Painted white below when nothing is read back, so not zeroed first; what a driver's read-back
    // leaves out stays zero.
    HSURF h = (HSURF)EngCreateBitmap(sz, 0, dev->iBitmapFormat, BMF_TOPDOWN | (readBack ? 0 : BMF_NOZEROINIT), NULL);
    if (!h) return FALSE;
    SURFOBJ *tmp = EngLockSurface(h);
    POINTL off = {area.left, area.top};
    RECTL tmpRect = {0, 0, sz.cx, sz.cy};
    BOOL ok = TRUE;
    if (readBack) {
        HookGuard guard;
        ok = copy(tmp, dev, NULL, NULL, &tmpRect, &off);
    } else {
        memset(tmp->pvBits, 0xFF, tmp->cjBits);  // paper white
    }
    CLIPOBJ *tmpClip = OffsetClip(pco, off, area);
    if (ok) ok = draw(tmp, tmpClip, off);
    if (ok) {
        POINTL zero = {0, 0};
        HookGuard guard;
        ok = copy(dev, tmp, pco, NULL, &area, &zero);
    }
    EngDeleteClip(tmpClip);
    EngUnlockSurface(tmp);
    EngDeleteSurface(h);
    return ok;
}

// ---- block transfers on engine bitmaps
static bool RopUsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
static bool RopUsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
static bool RopUsesDest(BYTE rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

struct BltArgs {
    SURFOBJ *dst;
    SURFOBJ *src;
    SURFOBJ *mask;
    CLIPOBJ *pco;
    XLATEOBJ *pxlo;
    RECTL rcl;          // well ordered
    POINTL srcOrg;
    POINTL maskOrg;
    BrushSampler brush;
    ROP4 rop4;
};

static BOOL BltBitmap(BltArgs &a)
{
    BYTE fg = (BYTE)(a.rop4 & 0xFF), bg = (BYTE)((a.rop4 >> 8) & 0xFF);
    bool useMask = a.mask && fg != bg;
    bool needSrc = RopUsesSource(fg) || (useMask && RopUsesSource(bg));
    if (needSrc && (!a.src || IsDeviceSurface(a.src) || !FormatBits(a.src->iBitmapFormat))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (useMask && (IsDeviceSurface(a.mask) || a.mask->iBitmapFormat != BMF_1BPP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ULONG dmask = FormatMask(a.dst->iBitmapFormat);
    // Source pixels are read before anything is written, so overlapping copies on one surface work.
    LONG w = a.rcl.right - a.rcl.left, h = a.rcl.bottom - a.rcl.top;
    std::vector<ULONG> srcPix;
    if (needSrc) {
        srcPix.assign((size_t)w * h, 0);
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++) {
                LONG sx = a.srcOrg.x + x, sy = a.srcOrg.y + y;
                if (sx < 0 || sy < 0 || sx >= a.src->sizlBitmap.cx || sy >= a.src->sizlBitmap.cy) continue;
                srcPix[(size_t)y * w + x] = XLATEOBJ_iXlate(a.pxlo, GetPix(a.src, sx, sy));
            }
    }
    ForEachClipRect(a.dst, a.pco, a.rcl, [&](const RECTL &r) {
        for (LONG y = r.top; y < r.bottom; y++)
            for (LONG x = r.left; x < r.right; x++) {
                BYTE rop = fg;
                if (useMask) {
                    LONG mx = a.maskOrg.x + (x - a.rcl.left), my = a.maskOrg.y + (y - a.rcl.top);
                    bool on = mx >= 0 && my >= 0 && mx < a.mask->sizlBitmap.cx && my < a.mask->sizlBitmap.cy &&
                              GetPix(a.mask, mx, my);
                    rop = on ? fg : bg;
                }
                ULONG s = needSrc ? srcPix[(size_t)(y - a.rcl.top) * w + (x - a.rcl.left)] : 0;
                ULONG p = RopUsesPattern(rop) ? a.brush.Sample(x, y, NULL) : 0;
                ULONG d = RopUsesDest(rop) ? GetPix(a.dst, x, y) : 0;
                PutPix(a.dst, x, y, Rop3(rop, p, s, d) & dmask);
            }
    });
    return TRUE;
}

static RECTL Ordered(const RECTL &r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

static RECTL Moved(const RECTL &r, POINTL off)
{
    return {r.left - off.x, r.top - off.y, r.right - off.x, r.bottom - off.y};
}

// Stretching: nearest pixel for COLORONCOLOR and the other modes on indexed destinations; HALFTONE
// onto 16 to 32 bpp averages the source pixels that fall on each destination pixel.
struct StretchArgs {
    SURFOBJ *dst;
    SURFOBJ *src;
    SURFOBJ *mask;
    CLIPOBJ *pco;
    XLATEOBJ *pxlo;
    RECTL dstRect;      // may be reversed: mirrors the image
    RECTL srcRect;
    POINTL maskOrg;
    ULONG iMode;
    BrushSampler brush;
    ROP4 rop4;
};

static BOOL StretchBitmap(StretchArgs &a)
{
    RECTL d = Ordered(a.dstRect), s = Ordered(a.srcRect);
    bool flipX = (a.dstRect.left > a.dstRect.right) != (a.srcRect.left > a.srcRect.right);
    bool flipY = (a.dstRect.top > a.dstRect.bottom) != (a.srcRect.top > a.srcRect.bottom);
    LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
    if (!a.src || IsDeviceSurface(a.src) || !FormatBits(a.src->iBitmapFormat)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE fg = (BYTE)(a.rop4 & 0xFF), bg = (BYTE)((a.rop4 >> 8) & 0xFF);
    bool useMask = a.mask && a.mask->iBitmapFormat == BMF_1BPP && !IsDeviceSurface(a.mask) && fg != bg;
    ULONG dfmt = a.dst->iBitmapFormat;
    bool average = a.iMode == HALFTONE && FormatBits(dfmt) >= 16 && (sw > dw || sh > dh);
    ULONG dmask = FormatMask(dfmt);
    auto srcAt = [&](LONG sx, LONG sy) -> ULONG {
        sx = std::max<LONG>(0, std::min(sx, a.src->sizlBitmap.cx - 1));
        sy = std::max<LONG>(0, std::min(sy, a.src->sizlBitmap.cy - 1));
        return XLATEOBJ_iXlate(a.pxlo, GetPix(a.src, sx, sy));
    };
    ForEachClipRect(a.dst, a.pco, d, [&](const RECTL &r) {
        for (LONG y = r.top; y < r.bottom; y++) {
            LONG iy = flipY ? (d.bottom - 1 - y) : (y - d.top);
            LONG sy0 = s.top + (LONG)(((LONGLONG)iy * sh) / dh), sy1 = s.top + (LONG)(((LONGLONG)(iy + 1) * sh) / dh);
            LONG syc = s.top + (LONG)(((2LL * iy + 1) * sh) / (2LL * dh));
            for (LONG x = r.left; x < r.right; x++) {
                LONG ix = flipX ? (d.right - 1 - x) : (x - d.left);
                LONG sxc = s.left + (LONG)(((2LL * ix + 1) * sw) / (2LL * dw));
                ULONG sv;
                if (average) {
                    LONG sx0 = s.left + (LONG)(((LONGLONG)ix * sw) / dw), sx1 = s.left + (LONG)(((LONGLONG)(ix + 1) * sw) / dw);
                    if (sx1 <= sx0) sx1 = sx0 + 1;
                    LONG ey1 = sy1 <= sy0 ? sy0 + 1 : sy1;
                    ULONGLONG sum[3] = {0, 0, 0}, n = 0;
                    for (LONG yy = sy0; yy < ey1; yy++)
                        for (LONG xx = sx0; xx < sx1; xx++) {
                            COLORREF c = PixelToColor(dfmt, srcAt(xx, yy));
                            sum[0] += c & 0xFF;
                            sum[1] += (c >> 8) & 0xFF;
                            sum[2] += (c >> 16) & 0xFF;
                            n++;
                        }
                    sv = ColorToPixel(dfmt, RGB((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n));
                } else {
                    sv = srcAt(sxc, syc);
                }
                BYTE rop = fg;
                if (useMask) {
                    LONG mx = a.maskOrg.x + (sxc - s.left), my = a.maskOrg.y + (syc - s.top);
                    bool on = mx >= 0 && my >= 0 && mx < a.mask->sizlBitmap.cx && my < a.mask->sizlBitmap.cy &&
                              GetPix(a.mask, mx, my);
                    rop = on ? fg : bg;
                }
                ULONG p = RopUsesPattern(rop) ? a.brush.Sample(x, y, NULL) : 0;
                ULONG dv = RopUsesDest(rop) ? GetPix(a.dst, x, y) : 0;
                PutPix(a.dst, x, y, Rop3(rop, p, sv, dv) & dmask);
            }
        }
    });
    return TRUE;
}

}  // namespace eng

using namespace eng;

extern "C" {

BOOL APIENTRY EngEraseSurface(SURFOBJ *pso, RECTL *prcl, ULONG iColor)
{
    if (!pso || !prcl) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL r = Ordered(*prcl);
    if (IsDeviceSurface(pso)) {
        return PuntToBitmap(pso, NULL, r, false, [&](SURFOBJ *tmp, CLIPOBJ *, POINTL off) {
            RECTL m = Moved(r, off);
            return EngEraseSurface(tmp, &m, iColor);
        });
    }
    RECTL area;
    RECTL surf = {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    if (!Intersect(r, surf, &area)) return TRUE;
    ULONG v = iColor & FormatMask(pso->iBitmapFormat);
    ULONG bpp = FormatBits(pso->iBitmapFormat);
    for (LONG y = area.top; y < area.bottom; y++) {
        if (bpp >= 8 && y > area.top) {   // whole bytes: the rows below copy the first
            const size_t at = (size_t)area.left * (bpp / 8);
            memcpy(Row(pso, y) + at, Row(pso, area.top) + at, (size_t)(area.right - area.left) * (bpp / 8));
        } else {
            PutRun(pso, area.left, area.right, y, v);
        }
    }
    return TRUE;
}

BOOL APIENTRY EngBitBlt(SURFOBJ *psoTrg, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                        RECTL *prclTrg, POINTL *pptlSrc, POINTL *pptlMask, BRUSHOBJ *pbo, POINTL *pptlBrush,
                        ROP4 rop4)
{
    if (!psoTrg || !prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL rcl = Ordered(*prclTrg);
    POINTL src = pptlSrc ? *pptlSrc : POINTL{0, 0};
    POINTL msk = pptlMask ? *pptlMask : POINTL{0, 0};
    if (IsDeviceSurface(psoTrg)) {
        BYTE fg = (BYTE)rop4, bg = (BYTE)(rop4 >> 8);
        bool readBack = RopUsesDest(fg) || (psoMask && RopUsesDest(bg));
        return PuntToBitmap(psoTrg, pco, rcl, readBack, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            RECTL m = Moved(rcl, off);
            POINTL brush = pptlBrush ? POINTL{pptlBrush->x - off.x, pptlBrush->y - off.y} : POINTL{-off.x, -off.y};
            return EngBitBlt(tmp, psoSrc, psoMask, clip, pxlo, &m, &src, &msk, pbo, &brush, rop4);
        });
    }
    BltArgs a = {psoTrg, psoSrc, psoMask, pco, pxlo, rcl, src, msk,
                 MakeSampler(pbo, pptlBrush, psoTrg->iBitmapFormat), rop4};
    return BltBitmap(a);
}

BOOL APIENTRY EngCopyBits(SURFOBJ *psoDest, SURFOBJ *psoSrc, CLIPOBJ *pco, XLATEOBJ *pxlo, RECTL *prclDest,
                          POINTL *pptlSrc)
{
    if (!psoDest || !psoSrc || !prclDest || !pptlSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDeviceSurface(psoSrc)) {
        // Reading a device-managed surface needs the driver's DrvCopyBits.
        Surface *s = SurfaceOf(psoSrc);
        PFN_DrvCopyBits copy = (PFN_DrvCopyBits)DeviceHook(psoSrc->hdev, INDEX_DrvCopyBits);
        if (!s || !(s->hooks & HOOK_COPYBITS) || !copy || HookGuard::depth > 0 || IsDeviceSurface(psoDest)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        HookGuard guard;
        return copy(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    }
    return EngBitBlt(psoDest, psoSrc, NULL, pco, pxlo, prclDest, pptlSrc, NULL, NULL, NULL, 0xCCCC);
}

BOOL APIENTRY EngStretchBltROP(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                               COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                               POINTL *pptlMask, ULONG iMode, BRUSHOBJ *pbo, DWORD rop4)
{
    (void)pca;
    (void)pptlHTOrg;
    if (!psoDest || !psoSrc || !prclDest || !prclSrc || iMode < BLACKONWHITE || iMode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINTL msk = pptlMask ? *pptlMask : POINTL{0, 0};
    if (IsDeviceSurface(psoDest)) {
        BYTE fg = (BYTE)rop4, bg = (BYTE)(rop4 >> 8);
        bool readBack = RopUsesDest(fg) || (psoMask && RopUsesDest(bg));
        RECTL d = *prclDest;
        return PuntToBitmap(psoDest, pco, Ordered(d), readBack, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            RECTL m = Moved(d, off);
            return EngStretchBltROP(tmp, psoSrc, psoMask, clip, pxlo, pca, pptlHTOrg, &m, prclSrc, &msk, iMode,
                                    pbo, rop4);
        });
    }
    StretchArgs a = {psoDest, psoSrc, psoMask, pco, pxlo, *prclDest, *prclSrc, msk, iMode,
                     MakeSampler(pbo, NULL, psoDest->iBitmapFormat), rop4};
    return StretchBitmap(a);
}

BOOL APIENTRY EngStretchBlt(SURFOBJ *psoDest, SURFOBJ *psoSrc, SURFOBJ *psoMask, CLIPOBJ *pco, XLATEOBJ *pxlo,
                            COLORADJUSTMENT *pca, POINTL *pptlHTOrg, RECTL *prclDest, RECTL *prclSrc,
                            POINTL *pptlMask, ULONG iMode)
{
    // The mask of a stretch selects the source where it is 1 and keeps the destination elsewhere.
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask,
                            iMode, NULL, psoMask ? 0xAACC : 0xCCCC);
}

BOOL APIENTRY EngPaint(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix)
{
    if (!pso || !pco) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL all = pco->iDComplexity == DC_TRIVIAL ? RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy} : pco->rclBounds;
    if (IsDeviceSurface(pso)) {
        return PuntToBitmap(pso, pco, all, true, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            POINTL org = pptlBrushOrg ? POINTL{pptlBrushOrg->x - off.x, pptlBrushOrg->y - off.y} : POINTL{-off.x, -off.y};
            return EngPaint(tmp, clip, pbo, &org, mix);
        });
    }
    SpanTarget t = {pso, pco, MakeSampler(pbo, pptlBrushOrg, pso->iBitmapFormat), mix};
    FillRect(t, all);
    return TRUE;
}

}  // extern "C"
