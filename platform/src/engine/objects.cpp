// The graphics engine's objects: devices, surfaces, palettes, colour translations, brushes,
// clip regions, paths, transforms, engine memory and data modules.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include "../base/address_table.h"
#include "engine.h"

namespace eng {

// ---- registry of live objects: asked about on every call and changed as objects come and go,
// by the device contexts of every thread; in shards by address, so that threads seldom meet.
struct LiveShard {
    std::mutex lock;
    plat::AddressTable<ObjKind> objects;
};
static LiveShard &ShardOf(const void *obj)
{
    static const size_t kShards = 64;
    static LiveShard *shards = new LiveShard[kShards];  // process lifetime
    return shards[((uintptr_t)obj >> 4) % kShards];
}
void Register(const void *obj, ObjKind kind)
{
    LiveShard &shard = ShardOf(obj);
    std::lock_guard<std::mutex> g(shard.lock);
    shard.objects.Add(obj, kind);
}
void Unregister(const void *obj)
{
    LiveShard &shard = ShardOf(obj);
    std::lock_guard<std::mutex> g(shard.lock);
    shard.objects.Remove(obj);
}
bool IsLive(const void *obj, ObjKind kind)
{
    if (!obj) return false;
    LiveShard &shard = ShardOf(obj);
    std::lock_guard<std::mutex> g(shard.lock);
    const ObjKind *known = shard.objects.Find(obj);
    return known && *known == kind;
}

static ULONG NextUniq()
{
    static std::atomic<ULONG> uniq{0};
    return ++uniq;
}

PFN DeviceHook(HDEV hdev, ULONG index)
{
    Device *d = (Device *)hdev;
    if (!IsLive(d, OK_DEVICE)) return NULL;
    return index < Device::kHooks ? d->hooks[index] : NULL;
}

Surface *SurfaceOf(SURFOBJ *pso)
{
    return IsLive(pso, OK_SURFACE) ? (Surface *)pso : NULL;
}

bool IsDeviceSurface(const SURFOBJ *so) { return so && so->iType != STYPE_BITMAP; }

ULONG FormatBits(ULONG f)
{
    switch (f) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

ULONG FormatMask(ULONG f)
{
    ULONG b = FormatBits(f);
    return b >= 32 ? 0xFFFFFFFFu : ((1u << b) - 1);
}

}  // namespace eng

using namespace eng;

extern "C" {

// ---- devices
HDEV PlatDdiCreateDevice(const DRVFN *pdrvfn, ULONG count, DHPDEV dhpdev)
{
    if (count && !pdrvfn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Device *d = new Device();
    d->dhpdev = dhpdev;
    for (ULONG i = 0; i < count; i++)
        if (pdrvfn[i].iFunc < Device::kHooks) d->hooks[pdrvfn[i].iFunc] = pdrvfn[i].pfn;
    Register(d, OK_DEVICE);
    return (HDEV)d;
}

BOOL PlatDdiDeleteDevice(HDEV hdev)
{
    Device *d = (Device *)hdev;
    if (!IsLive(d, OK_DEVICE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Unregister(d);
    delete d;
    return TRUE;
}

// ---- surfaces
HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits)
{
    ULONG bpp = FormatBits(iFormat);
    if (!bpp || sizl.cx <= 0 || sizl.cy <= 0 || sizl.cx > 0x100000 || sizl.cy > 0x100000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    ULONGLONG minRow = ((ULONGLONG)sizl.cx * bpp + 7) / 8;
    ULONGLONG stride = (minRow + 3) & ~3ull;
    if (pvBits) {
        if (lWidth <= 0 || (ULONGLONG)lWidth < minRow) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
        stride = (ULONGLONG)lWidth;
    } else if (lWidth > 0 && (ULONGLONG)lWidth >= minRow) {
        stride = (ULONGLONG)lWidth;
    }
    ULONGLONG size = stride * (ULONGLONG)sizl.cy;
    if (size > 0xFFFFFFFFull) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    Surface *s = new Surface();
    s->ownsBits = pvBits == NULL;
    if (s->ownsBits) {
        pvBits = (fl & BMF_NOZEROINIT) ? malloc((size_t)size) : calloc(1, (size_t)size);
        if (!pvBits) {
            delete s;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
    }
    SURFOBJ &so = s->so;
    so.hsurf = (HSURF)s;
    so.sizlBitmap = sizl;
    so.cjBits = (ULONG)size;
    so.pvBits = pvBits;
    if (fl & BMF_TOPDOWN) {
        so.pvScan0 = pvBits;
        so.lDelta = (LONG)stride;
    } else {
        so.pvScan0 = (BYTE *)pvBits + (size_t)(stride * (ULONGLONG)(sizl.cy - 1));
        so.lDelta = -(LONG)stride;
    }
    so.iUniq = NextUniq();
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = (USHORT)(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
    Register(s, OK_SURFACE);
    return (HBITMAP)s;
}

HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat)
{
    if (!FormatBits(iFormatCompat) || sizl.cx <= 0 || sizl.cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Surface *s = new Surface();
    s->so.dhsurf = dhsurf;
    s->so.hsurf = (HSURF)s;
    s->so.sizlBitmap = sizl;
    s->so.iUniq = NextUniq();
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    Register(s, OK_SURFACE);
    return (HSURF)s;
}

BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks)
{
    Surface *s = SurfaceOf((SURFOBJ *)hsurf);
    Device *d = (Device *)hdev;
    if (!s || !IsLive(d, OK_DEVICE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    s->so.hdev = hdev;
    s->so.dhpdev = d->dhpdev;
    s->hooks = flHooks;
    return TRUE;
}

BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf)
{
    Surface *s = SurfaceOf((SURFOBJ *)hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    s->banding = true;
    return TRUE;
}

SURFOBJ *APIENTRY EngLockSurface(HSURF hsurf)
{
    Surface *s = SurfaceOf((SURFOBJ *)hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    s->locks++;
    return &s->so;
}

VOID APIENTRY EngUnlockSurface(SURFOBJ *pso)
{
    Surface *s = SurfaceOf(pso);
    if (s && s->locks > 0) s->locks--;
}

BOOL APIENTRY EngDeleteSurface(HSURF hsurf)
{
    Surface *s = SurfaceOf((SURFOBJ *)hsurf);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Unregister(s);
    if (s->ownsBits) free(s->so.pvBits);
    delete s;
    return TRUE;
}

// ---- palettes
struct PaletteObj {
    ULONG iMode;
    std::vector<ULONG> colors;
    FLONG masks[3];
};

HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG *pulColors, FLONG flRed, FLONG flGreen,
                                   FLONG flBlue)
{
    if ((iMode != PAL_INDEXED && iMode != PAL_BITFIELDS && iMode != PAL_RGB && iMode != PAL_BGR &&
         iMode != PAL_CMYK) || (iMode == PAL_INDEXED && cColors && !pulColors)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PaletteObj *p = new PaletteObj();
    p->iMode = iMode;
    if (iMode == PAL_INDEXED && cColors) p->colors.assign(pulColors, pulColors + cColors);
    p->masks[0] = flRed;
    p->masks[1] = flGreen;
    p->masks[2] = flBlue;
    Register(p, OK_PALETTE);
    return (HPALETTE)p;
}

}  // extern "C"

ULONG eng::PaletteMode(HPALETTE hpal)
{
    return IsLive(hpal, OK_PALETTE) ? ((PaletteObj *)hpal)->iMode : 0;
}

extern "C" {

BOOL APIENTRY EngDeletePalette(HPALETTE hpal)
{
    if (!IsLive(hpal, OK_PALETTE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Unregister(hpal);
    delete (PaletteObj *)hpal;
    return TRUE;
}

// ---- colour translation
static ULONG SwapRB(ULONG c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

static ULONG Nearest(const std::vector<ULONG> &pal, ULONG c)
{
    ULONG best = 0;
    long bestD = -1;
    for (size_t i = 0; i < pal.size(); i++) {
        long dr = (long)(c & 0xFF) - (long)(pal[i] & 0xFF);
        long dg = (long)((c >> 8) & 0xFF) - (long)((pal[i] >> 8) & 0xFF);
        long db = (long)((c >> 16) & 0xFF) - (long)((pal[i] >> 16) & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = (ULONG)i;
        }
    }
    return best;
}

XLATEOBJ *PlatDdiCreateXlate(ULONG iSrcType, const ULONG *pulSrc, ULONG cSrc, ULONG iDstType,
                             const ULONG *pulDst, ULONG cDst)
{
    if ((cSrc && !pulSrc) || (cDst && !pulDst) || (iSrcType == PAL_INDEXED && !cSrc) ||
        (iDstType == PAL_INDEXED && !cDst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Xlate *x = new Xlate();
    x->xo.iUniq = NextUniq();
    x->xo.iSrcType = (USHORT)iSrcType;
    x->xo.iDstType = (USHORT)iDstType;
    if (cSrc) x->srcPal.assign(pulSrc, pulSrc + cSrc);
    if (cDst) x->dstPal.assign(pulDst, pulDst + cDst);
    if (iSrcType == PAL_INDEXED) {
        for (ULONG i = 0; i < cSrc; i++) {
            ULONG c = pulSrc[i] & 0xFFFFFF;
            if (iDstType == PAL_INDEXED) x->table.push_back(Nearest(x->dstPal, c));
            else x->table.push_back(iDstType == PAL_BGR ? SwapRB(c) : c);
        }
        x->xo.flXlate = XO_TABLE;
        x->xo.cEntries = (ULONG)x->table.size();
        x->xo.pulXlate = x->table.data();
    } else {
        x->swapRB = (iSrcType == PAL_RGB && iDstType == PAL_BGR) || (iSrcType == PAL_BGR && iDstType == PAL_RGB);
        x->xo.flXlate = x->swapRB || iDstType == PAL_INDEXED ? 0 : XO_TRIVIAL;
    }
    Register(x, OK_XLATE);
    return &x->xo;
}

VOID PlatDdiDeleteXlate(XLATEOBJ *pxlo)
{
    if (!IsLive(pxlo, OK_XLATE)) return;
    Unregister(pxlo);
    delete (Xlate *)pxlo;
}

ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ *pxlo, ULONG iColor)
{
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
    if (pxlo->flXlate & XO_TABLE) {
        // An index past the table has no colour; the engine answers 0 rather than read beyond it.
        return iColor < pxlo->cEntries && pxlo->pulXlate ? pxlo->pulXlate[iColor] : 0;
    }
    if (!IsLive(pxlo, OK_XLATE)) return iColor;
    Xlate *x = (Xlate *)pxlo;
    if (x->xo.iDstType == PAL_INDEXED) {
        ULONG c = x->xo.iSrcType == PAL_BGR ? SwapRB(iColor) : iColor;
        return Nearest(x->dstPal, c & 0xFFFFFF);
    }
    return x->swapRB ? SwapRB(iColor) : iColor;
}

ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ *pxlo, ULONG iPal, ULONG cPal, ULONG *pPal)
{
    if (!IsLive(pxlo, OK_XLATE) || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE)) return 0;
    Xlate *x = (Xlate *)pxlo;
    const std::vector<ULONG> &pal = iPal == XO_SRCPALETTE ? x->srcPal : x->dstPal;
    if (!pPal) return (ULONG)pal.size();
    ULONG n = std::min<ULONG>(cPal, (ULONG)pal.size());
    for (ULONG i = 0; i < n; i++) pPal[i] = pal[i];
    return n;
}

// ---- brushes
static Brush *NewBrush(ULONG kind)
{
    Brush *b = new Brush();
    b->kind = kind;
    b->bo.iSolidColor = 0xFFFFFFFF;
    Register(b, OK_BRUSH);
    return b;
}

BRUSHOBJ *PlatDdiCreateSolidBrush(ULONG iSolidColor)
{
    Brush *b = NewBrush(PLAT_BRUSH_SOLID);
    b->bo.iSolidColor = iSolidColor;
    return &b->bo;
}

// 8x8 hatch cells, one byte per row, a 1 bit is a line pixel (leftmost pixel in the high bit).
static const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL (/)
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

BRUSHOBJ *PlatDdiCreateHatchBrush(ULONG iHatch, ULONG fore, ULONG back)
{
    if (iHatch >= HS_DDI_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SIZEL sz = {8, 8};
    HSURF h = (HSURF)EngCreateBitmap(sz, 4, BMF_1BPP, BMF_TOPDOWN, NULL);
    if (!h) return NULL;
    Brush *b = NewBrush(PLAT_BRUSH_HATCH);
    b->hatch = iHatch;
    b->fore = fore;
    b->back = back;
    b->pattern = EngLockSurface(h);
    for (int y = 0; y < 8; y++) Row(b->pattern, y)[0] = kHatch[iHatch][y];
    return &b->bo;
}

BRUSHOBJ *PlatDdiCreatePatternBrush(SURFOBJ *psoPattern, XLATEOBJ *pxlo)
{
    if (!psoPattern || IsDeviceSurface(psoPattern) || !FormatBits(psoPattern->iBitmapFormat)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HSURF h = (HSURF)EngCreateBitmap(psoPattern->sizlBitmap, 0, psoPattern->iBitmapFormat,
                                     psoPattern->lDelta > 0 ? BMF_TOPDOWN : 0, NULL);
    if (!h) return NULL;
    SURFOBJ *copy = EngLockSurface(h);
    ULONG rowBytes = (ULONG)std::min<LONG>(std::abs(copy->lDelta), std::abs(psoPattern->lDelta));
    for (LONG y = 0; y < copy->sizlBitmap.cy; y++) memcpy(Row(copy, y), Row(psoPattern, y), rowBytes);
    Brush *b = NewBrush(PLAT_BRUSH_PATTERN);
    b->pattern = copy;
    b->patternXlate = pxlo;
    return &b->bo;
}

VOID PlatDdiSetBrushTarget(BRUSHOBJ *pbo, SURFOBJ *psoTarget)
{
    if (!IsLive(pbo, OK_BRUSH)) return;
    Brush *b = (Brush *)pbo;
    b->target = psoTarget;
    b->hdev = psoTarget ? psoTarget->hdev : NULL;
}

VOID PlatDdiDeleteBrush(BRUSHOBJ *pbo)
{
    if (!IsLive(pbo, OK_BRUSH)) return;
    Brush *b = (Brush *)pbo;
    Unregister(b);
    if (b->pattern) EngDeleteSurface(b->pattern->hsurf);
    delete b;
}

ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ *pbo)
{
    if (!pbo) return 0xFFFFFFFF;
    // The colour as the application gave it: solid brushes only.
    return pbo->iSolidColor;
}

PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *pbo, ULONG cj)
{
    if (!IsLive(pbo, OK_BRUSH) || cj == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Brush *b = (Brush *)pbo;
    b->rbrush.assign(cj, 0);
    b->bo.pvRbrush = b->rbrush.data();
    return b->bo.pvRbrush;
}

PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ *pbo)
{
    if (!pbo) return NULL;
    if (pbo->pvRbrush) return pbo->pvRbrush;
    if (!IsLive(pbo, OK_BRUSH)) return NULL;
    Brush *b = (Brush *)pbo;
    PFN_DrvRealizeBrush realize = (PFN_DrvRealizeBrush)DeviceHook(b->hdev, INDEX_DrvRealizeBrush);
    if (!realize || !b->target) return NULL;
    // Solid brushes are realized from an 8x8 cell of their colour in the target's format.
    HSURF solid = NULL;
    SURFOBJ *pattern = b->pattern;
    XLATEOBJ *pxlo = b->patternXlate;
    XLATEOBJ *hatchXlate = NULL;
    ULONG iHatch = HS_DDI_MAX;
    if (b->kind == PLAT_BRUSH_SOLID) {
        SIZEL sz = {8, 8};
        solid = (HSURF)EngCreateBitmap(sz, 0, b->target->iBitmapFormat ? b->target->iBitmapFormat : BMF_24BPP,
                                       BMF_TOPDOWN, NULL);
        if (!solid) return NULL;
        pattern = EngLockSurface(solid);
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 8; x++) PutPix(pattern, x, y, b->bo.iSolidColor);
    } else if (b->kind == PLAT_BRUSH_HATCH) {
        iHatch = b->hatch;
        ULONG pal[2] = {b->back, b->fore};
        hatchXlate = PlatDdiCreateXlate(PAL_INDEXED, pal, 2, PAL_RGB, NULL, 0);
        pxlo = hatchXlate;
    }
    BOOL ok;
    {
        HookGuard guard;
        ok = realize(pbo, b->target, pattern, NULL, pxlo, iHatch);
    }
    if (hatchXlate) PlatDdiDeleteXlate(hatchXlate);
    if (solid) EngDeleteSurface(solid);
    return ok ? pbo->pvRbrush : NULL;
}

// ---- clip regions
CLIPOBJ *APIENTRY EngCreateClip(VOID)
{
    Clip *c = new Clip();
    c->co.iUniq = NextUniq();
    c->co.iDComplexity = DC_TRIVIAL;
    c->co.iFComplexity = FC_RECT;
    c->co.iMode = TC_RECTANGLES;
    c->co.rclBounds = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
    Register(c, OK_CLIP);
    return &c->co;
}

VOID APIENTRY EngDeleteClip(CLIPOBJ *pco)
{
    if (!IsLive(pco, OK_CLIP)) return;
    Unregister(pco);
    delete (Clip *)pco;
}

}  // extern "C"

bool eng::Intersect(const RECTL &a, const RECTL &b, RECTL *out)
{
    RECTL r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return false;
    if (out) *out = r;
    return true;
}

// The union of rectangles as disjoint bands: rows split at every top and bottom, each row's
// x intervals merged.
static std::vector<RECTL> Region(const RECTL *prcl, ULONG count)
{
    if (count == 1) {
        const RECTL &r = prcl[0];
        return r.left < r.right && r.top < r.bottom ? std::vector<RECTL>{r} : std::vector<RECTL>();
    }
    std::vector<RECTL> in;
    std::vector<LONG> ys;
    for (ULONG i = 0; i < count; i++) {
        const RECTL &r = prcl[i];
        if (r.left >= r.right || r.top >= r.bottom) continue;
        in.push_back(r);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::stable_sort(in.begin(), in.end(), [](const RECTL &a, const RECTL &b) { return a.top < b.top; });
    // A sweep down the y boundaries: the rectangles that cover a row are those begun above it
    // and not yet ended, so a clip of one rectangle per scan line costs one step a line.
    std::vector<RECTL> out, prevRow, active, row;
    std::vector<std::pair<LONG, LONG>> xs;
    size_t next = 0;
    for (size_t i = 0; i + 1 < ys.size(); i++) {
        LONG y0 = ys[i], y1 = ys[i + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [&](const RECTL &r) { return r.bottom <= y0; }),
                     active.end());
        for (; next < in.size() && in[next].top <= y0; next++) active.push_back(in[next]);
        xs.clear();
        for (const RECTL &r : active) xs.push_back({r.left, r.right});
        std::sort(xs.begin(), xs.end());
        row.clear();
        for (auto &x : xs) {
            if (!row.empty() && x.first <= row.back().right) row.back().right = std::max(row.back().right, x.second);
            else row.push_back({x.first, y0, x.second, y1});
        }
        // Rows with the same intervals as the previous one extend it downward.
        bool same = row.size() == prevRow.size() && !row.empty() && prevRow[0].bottom == y0;
        for (size_t k = 0; same && k < row.size(); k++)
            same = row[k].left == prevRow[k].left && row[k].right == prevRow[k].right;
        if (same) {
            for (size_t k = 0; k < row.size(); k++) out[out.size() - row.size() + k].bottom = y1;
            for (RECTL &r : prevRow) r.bottom = y1;
        } else {
            out.insert(out.end(), row.begin(), row.end());
            prevRow = row;
        }
    }
    return out;
}

BOOL PlatDdiSetClipRects(CLIPOBJ *pco, const RECTL *prcl, ULONG count)
{
    if (!IsLive(pco, OK_CLIP) || (count && !prcl)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Clip *c = (Clip *)pco;
    c->rects = Region(prcl, count);
    c->order.clear();
    c->next = 0;
    c->co.iUniq = NextUniq();
    if (count == 0) {
        c->co.iDComplexity = DC_TRIVIAL;
        c->co.iFComplexity = FC_RECT;
        c->co.rclBounds = {0, 0, 0x7FFFFFFF, 0x7FFFFFFF};
        return TRUE;
    }
    RECTL b = {0, 0, 0, 0};
    for (size_t i = 0; i < c->rects.size(); i++) {
        const RECTL &r = c->rects[i];
        if (i == 0) b = r;
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    c->co.rclBounds = b;
    bool single = c->rects.size() <= 1;
    c->co.iDComplexity = single ? DC_RECT : DC_COMPLEX;
    c->co.iFComplexity = single ? FC_RECT : (c->rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX);
    return TRUE;
}

extern "C" {

ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ *pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit)
{
    (void)bAll;
    if (!IsLive(pco, OK_CLIP) || iType != CT_RECTANGLES) return 0xFFFFFFFF;
    Clip *c = (Clip *)pco;
    c->order = c->rects;
    if (pco->iDComplexity == DC_TRIVIAL) c->order.assign(1, pco->rclBounds);
    bool up = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
    bool left = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
    if (iDirection != CD_ANY) {
        std::stable_sort(c->order.begin(), c->order.end(), [&](const RECTL &a, const RECTL &b) {
            if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
            return left ? a.left > b.left : a.left < b.left;
        });
    }
    c->next = 0;
    ULONG n = (ULONG)c->order.size();
    return cLimit && n > cLimit ? 0xFFFFFFFF : n;
}

BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ *pco, ULONG cj, ULONG *pul)
{
    if (!IsLive(pco, OK_CLIP) || !pul || cj < sizeof(ENUMRECTS)) return FALSE;
    Clip *c = (Clip *)pco;
    ENUMRECTS *e = (ENUMRECTS *)pul;
    ULONG room = (ULONG)((cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL));
    ULONG n = 0;
    while (n < room && c->next < c->order.size()) e->arcl[n++] = c->order[c->next++];
    e->c = n;
    return c->next < c->order.size();
}

// ---- paths
PATHOBJ *APIENTRY EngCreatePath(VOID)
{
    Path *p = new Path();
    p->po.fl = PO_ALL_INTEGERS;
    Register(p, OK_PATH);
    return &p->po;
}

VOID APIENTRY EngDeletePath(PATHOBJ *ppo)
{
    if (!IsLive(ppo, OK_PATH)) return;
    Unregister(ppo);
    delete (Path *)ppo;
}

static void NotePoints(Path *p, const POINTFIX *pts, ULONG n)
{
    for (ULONG i = 0; i < n; i++)
        if ((pts[i].x & 15) || (pts[i].y & 15)) p->po.fl &= ~PO_ALL_INTEGERS;
}

BOOL APIENTRY PATHOBJ_bMoveTo(PATHOBJ *ppo, POINTFIX ptfx)
{
    if (!IsLive(ppo, OK_PATH)) return FALSE;
    Path *p = (Path *)ppo;
    if (p->open && !p->recs.empty()) p->recs.back().flags |= PD_ENDSUBPATH;
    p->open = false;
    p->current = ptfx;
    return TRUE;
}

// Records hold at most this many points, so long figures come back in several records and
// callers see PD_BEGINSUBPATH and PD_ENDSUBPATH on different records.
static const size_t kRecordPoints = 32;

static BOOL AddPoints(PATHOBJ *ppo, const POINTFIX *pts, ULONG n, bool bezier)
{
    if (!IsLive(ppo, OK_PATH) || (n && !pts) || (bezier && n % 3)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Path *p = (Path *)ppo;
    if (!n) return TRUE;
    NotePoints(p, &p->current, 1);
    NotePoints(p, pts, n);
    if (bezier) p->po.fl |= PO_BEZIERS;
    p->po.cCurves += bezier ? n / 3 : n;
    FLONG kind = bezier ? PD_BEZIERS : 0;
    ULONG i = 0;
    if (!p->open) {
        p->recs.push_back({PD_BEGINSUBPATH | PD_RESETSTYLE | kind, {p->current}});
        p->open = true;
    }
    while (i < n) {
        PathRec *r = &p->recs.back();
        bool fits = (r->flags & PD_BEZIERS) == kind && !(r->flags & PD_ENDSUBPATH) && r->pts.size() < kRecordPoints;
        if (!fits) {
            p->recs.push_back({kind, {}});
            r = &p->recs.back();
        }
        size_t room = kRecordPoints - r->pts.size();
        if (bezier) room -= room % 3;
        if (room == 0) {
            p->recs.push_back({kind, {}});
            continue;
        }
        size_t take = std::min<size_t>(room, n - i);
        r->pts.insert(r->pts.end(), pts + i, pts + i + take);
        i += (ULONG)take;
    }
    p->current = pts[n - 1];
    return TRUE;
}

BOOL APIENTRY PATHOBJ_bPolyLineTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx)
{
    return AddPoints(ppo, pptfx, cptfx, false);
}

BOOL APIENTRY PATHOBJ_bPolyBezierTo(PATHOBJ *ppo, POINTFIX *pptfx, ULONG cptfx)
{
    return AddPoints(ppo, pptfx, cptfx, true);
}

BOOL APIENTRY PATHOBJ_bCloseFigure(PATHOBJ *ppo)
{
    if (!IsLive(ppo, OK_PATH)) return FALSE;
    Path *p = (Path *)ppo;
    if (!p->open || p->recs.empty()) return TRUE;
    p->recs.back().flags |= PD_ENDSUBPATH | PD_CLOSEFIGURE;
    p->open = false;
    // The next figure starts where this one started.
    for (size_t i = p->recs.size(); i-- > 0;)
        if (p->recs[i].flags & PD_BEGINSUBPATH) {
            p->current = p->recs[i].pts[0];
            break;
        }
    return TRUE;
}

VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ *ppo)
{
    if (!IsLive(ppo, OK_PATH)) return;
    Path *p = (Path *)ppo;
    if (p->open && !p->recs.empty()) {
        p->recs.back().flags |= PD_ENDSUBPATH;
        p->open = false;
    }
    p->next = 0;
}

BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ *ppo, PATHDATA *ppd)
{
    if (!ppd) return FALSE;
    ppd->flags = 0;
    ppd->count = 0;
    ppd->pptfx = NULL;
    if (!IsLive(ppo, OK_PATH)) return FALSE;
    Path *p = (Path *)ppo;
    if (p->open && !p->recs.empty()) {
        p->recs.back().flags |= PD_ENDSUBPATH;
        p->open = false;
    }
    if (p->next >= p->recs.size()) return FALSE;
    PathRec &r = p->recs[p->next++];
    ppd->flags = r.flags;
    ppd->count = (ULONG)r.pts.size();
    ppd->pptfx = r.pts.data();
    return p->next < p->recs.size();
}

VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ *ppo, PRECTFX prectfx)
{
    if (!prectfx) return;
    *prectfx = {0, 0, 0, 0};
    if (!IsLive(ppo, OK_PATH)) return;
    bool first = true;
    for (const PathRec &r : ((Path *)ppo)->recs)
        for (const POINTFIX &pt : r.pts) {
            if (first) {
                *prectfx = {pt.x, pt.y, pt.x, pt.y};
                first = false;
            }
            prectfx->xLeft = std::min(prectfx->xLeft, pt.x);
            prectfx->yTop = std::min(prectfx->yTop, pt.y);
            prectfx->xRight = std::max(prectfx->xRight, pt.x);
            prectfx->yBottom = std::max(prectfx->yBottom, pt.y);
        }
}

PATHOBJ *APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ *pco)
{
    if (!IsLive(pco, OK_CLIP)) return NULL;
    Clip *c = (Clip *)pco;
    std::vector<RECTL> rects = c->rects;
    if (pco->iDComplexity == DC_TRIVIAL) rects.assign(1, pco->rclBounds);
    PATHOBJ *ppo = EngCreatePath();
    for (const RECTL &r : rects) {
        POINTFIX start = {r.left * 16, r.top * 16};
        POINTFIX pts[3] = {{r.right * 16, r.top * 16}, {r.right * 16, r.bottom * 16}, {r.left * 16, r.bottom * 16}};
        PATHOBJ_bMoveTo(ppo, start);
        PATHOBJ_bPolyLineTo(ppo, pts, 3);
        PATHOBJ_bCloseFigure(ppo);
    }
    return ppo;
}

// ---- transforms
ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ *pxo, XFORML *pxform)
{
    if (!IsLive(pxo, OK_XFORM)) return DDI_ERROR;
    const XFORML &m = ((Xform *)pxo)->m;
    if (pxform) *pxform = m;
    if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
    if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
    if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
    return GX_IDENTITY;
}

static LONG RoundL(double v) { return (LONG)std::floor(v + 0.5); }

BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ *pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut)
{
    if (!IsLive(pxo, OK_XFORM) || (cPoints && (!pvIn || !pvOut)) || iMode > XF_INV_FXTOL) return FALSE;
    const XFORML &m = ((Xform *)pxo)->m;
    double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
    bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
    if (inverse) {
        double det = a * d - b * c;
        if (det == 0) return FALSE;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
        a = ia, b = ib, c = ic, d = id, dx = idx, dy = idy;
    }
    const POINTL *in = (const POINTL *)pvIn;
    POINTL *out = (POINTL *)pvOut;
    double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
    double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
    double shift = iMode == XF_INV_FXTOL ? 1.0 : outScale;  // offsets are device units
    for (ULONG i = 0; i < cPoints; i++) {
        double x = in[i].x * inScale, y = in[i].y * inScale;
        double ox = (x * a + y * c) * outScale + dx * shift;
        double oy = (x * b + y * d) * outScale + dy * shift;
        out[i].x = RoundL(ox);
        out[i].y = RoundL(oy);
    }
    return TRUE;
}

}  // extern "C"

XFORMOBJ *PlatDdiCreateXform(const XFORML *pxf)
{
    if (!pxf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Xform *x = new Xform();
    x->m = *pxf;
    Register(x, OK_XFORM);
    return &x->xo;
}

VOID PlatDdiDeleteXform(XFORMOBJ *pxo)
{
    if (!IsLive(pxo, OK_XFORM)) return;
    Unregister(pxo);
    delete (Xform *)pxo;
}

extern "C" {

// ---- engine memory, from the C heap
PVOID APIENTRY EngAllocMem(ULONG Flags, ULONG cjMemSize, ULONG ulTag)
{
    (void)ulTag;
    if (cjMemSize == 0) return NULL;
    void *p = (Flags & FL_ZERO_MEMORY) ? calloc(1, (size_t)cjMemSize) : malloc((size_t)cjMemSize);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

VOID APIENTRY EngFreeMem(PVOID pv) { free(pv); }

}  // extern "C"
