// Regions and clipping: region algebra over bands of rectangles, region objects, the DC's clip
// region, and the CLIPOBJ handed to a drawing call.
#include <algorithm>
#include <cmath>
#include "gdi.h"

namespace gdi {

typedef std::vector<std::pair<LONG, LONG>> Spans;   // [x0, x1) intervals of one band

// The bands of a banded rectangle list: runs of rectangles with the same top and bottom.
struct BandWalker {
    const Rects &r;
    size_t i;
    explicit BandWalker(const Rects &rects) : r(rects), i(0) {}
    bool Done() const { return i >= r.size(); }
    LONG Top() const { return r[i].top; }
    LONG Bottom() const { return r[i].bottom; }
    Spans Take()
    {
        Spans s;
        LONG t = r[i].top;
        for (; i < r.size() && r[i].top == t; i++) s.push_back({r[i].left, r[i].right});
        return s;
    }
    Spans Peek() const
    {
        Spans s;
        for (size_t k = i; k < r.size() && r[k].top == r[i].top; k++) s.push_back({r[k].left, r[k].right});
        return s;
    }
};

static Spans Merge(Spans s)
{
    std::sort(s.begin(), s.end());
    Spans out;
    for (auto &x : s) {
        if (x.first >= x.second) continue;
        if (!out.empty() && x.first <= out.back().second) out.back().second = std::max(out.back().second, x.second);
        else out.push_back(x);
    }
    return out;
}

static bool Inside(const Spans &s, LONG x)
{
    for (auto &v : s)
        if (x >= v.first && x < v.second) return true;
    return false;
}

static Spans CombineSpans(const Spans &a, const Spans &b, int mode)
{
    if (mode == RGN_COPY) return a;
    std::vector<LONG> xs;
    for (auto &v : a) xs.insert(xs.end(), {v.first, v.second});
    for (auto &v : b) xs.insert(xs.end(), {v.first, v.second});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Spans out;
    for (size_t k = 0; k + 1 < xs.size(); k++) {
        bool ia = Inside(a, xs[k]), ib = Inside(b, xs[k]);
        bool in = mode == RGN_AND ? ia && ib : mode == RGN_OR ? ia || ib : mode == RGN_XOR ? ia != ib : ia && !ib;
        if (!in) continue;
        if (!out.empty() && out.back().second == xs[k]) out.back().second = xs[k + 1];
        else out.push_back({xs[k], xs[k + 1]});
    }
    return out;
}

// Appends a band, extending the previous one downward when it has the same spans and touches it.
static void AddBand(Rects &out, LONG top, LONG bottom, const Spans &s, Spans &last, LONG &lastBottom)
{
    if (s.empty() || top >= bottom) return;
    if (s == last && lastBottom == top) {
        for (size_t k = 0; k < s.size(); k++) out[out.size() - s.size() + k].bottom = bottom;
    } else {
        for (auto &v : s) out.push_back({v.first, top, v.second, bottom});
        last = s;
    }
    lastBottom = bottom;
}

// Both inputs are banded (sorted by top, bands not overlapping); so is the result.
Rects RegionCombine(const Rects &a, const Rects &b, int mode)
{
    // The common case, a rectangle cut by a rectangle, needs no bands.
    if (mode == RGN_AND && a.size() <= 1 && b.size() <= 1) {
        RECTL r;
        return !a.empty() && !b.empty() && eng::Intersect(a[0], b[0], &r) ? Rects{r} : Rects();
    }
    std::vector<LONG> ys;
    for (const Rects *r : {&a, &b})
        for (const RECTL &x : *r) ys.insert(ys.end(), {x.top, x.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    BandWalker wa(a), wb(b);
    Rects out;
    Spans last;
    LONG lastBottom = 0;
    for (size_t k = 0; k + 1 < ys.size(); k++) {
        LONG y = ys[k];
        Spans s[2];
        BandWalker *w[2] = {&wa, &wb};
        for (int n = 0; n < 2; n++) {
            while (!w[n]->Done() && w[n]->Bottom() <= y) w[n]->Take();
            if (!w[n]->Done() && w[n]->Top() <= y) s[n] = Merge(w[n]->Peek());
        }
        AddBand(out, y, ys[k + 1], CombineSpans(s[0], s[1], mode), last, lastBottom);
    }
    return out;
}

Rects RegionFromPolygons(const std::vector<std::vector<eng::PointD>> &polys, bool winding)
{
    Rects rows;
    eng::ScanPolygons(polys, winding, [&](LONG y, LONG x0, LONG x1) { rows.push_back({x0, y, x1, y + 1}); });
    return RegionCombine(rows, Rects(), RGN_OR);
}

int RegionComplexity(const Rects &r) { return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

bool RegionBounds(const Rects &r, RECTL *b)
{
    if (r.empty()) return false;
    *b = r[0];
    for (const RECTL &x : r) {
        b->left = std::min(b->left, x.left);
        b->top = std::min(b->top, x.top);
        b->right = std::max(b->right, x.right);
        b->bottom = std::max(b->bottom, x.bottom);
    }
    return true;
}

static RECTL Ordered(LONG l, LONG t, LONG r, LONG b)
{
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

static Rects OneRect(const RECTL &r)
{
    return r.left < r.right && r.top < r.bottom ? Rects{r} : Rects();
}

static Region *NewRegion(Rects rects)
{
    Region *rg = new Region();
    rg->rects = std::move(rects);
    Register(rg, GK_REGION);
    return rg;
}

// Flattened device polygons of the DC's path, for SelectClipPath.
static std::vector<std::vector<eng::PointD>> PathPolygons(const Figures &figs)
{
    std::vector<std::vector<eng::PointD>> polys;
    PATHOBJ *ppo = BuildPath(figs);
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        if (!pd.count) continue;
        ULONG i = 0;
        if ((pd.flags & PD_BEGINSUBPATH) || polys.empty()) {
            polys.push_back({{(double)pd.pptfx[0].x, (double)pd.pptfx[0].y}});
            i = 1;
        }
        auto &poly = polys.back();
        if (pd.flags & PD_BEZIERS) {
            for (; i + 2 < pd.count; i += 3) {
                eng::PointD p0 = poly.back();
                for (int s = 1; s <= 16; s++) {
                    double t = s / 16.0, u = 1 - t;
                    double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
                    poly.push_back({k0 * p0.x + k1 * pd.pptfx[i].x + k2 * pd.pptfx[i + 1].x + k3 * pd.pptfx[i + 2].x,
                                    k0 * p0.y + k1 * pd.pptfx[i].y + k2 * pd.pptfx[i + 1].y + k3 * pd.pptfx[i + 2].y});
                }
            }
        } else {
            for (; i < pd.count; i++) poly.push_back({(double)pd.pptfx[i].x, (double)pd.pptfx[i].y});
        }
    } while (more);
    EngDeletePath(ppo);
    return polys;
}

static int SetClip(DC *dc, const Rects *rects, int mode)
{
    Rects cur = dc->hasClip ? dc->clip : Rects();
    if (!rects) {
        dc->hasClip = false;
        dc->clip.clear();
        return SIMPLEREGION;
    }
    // Without a clip region the DC clips to its surface; combining starts from that.
    if (!dc->hasClip && mode != RGN_COPY)
        cur = OneRect({0, 0, dc->surf->sizlBitmap.cx, dc->surf->sizlBitmap.cy});
    dc->clip = mode == RGN_COPY ? *rects : RegionCombine(cur, *rects, mode);
    dc->hasClip = true;
    return RegionComplexity(dc->clip);
}

// Whether any part of a banded region lies within a rectangle.
static bool Meets(const Rects &r, const RECTL &rect)
{
    for (const RECTL &x : r)
        if (eng::Intersect(x, rect, NULL)) return true;
    return false;
}

CLIPOBJ *MakeClip(const DC *dc, const RECTL &bounds, const Rects *extra)
{
    RECTL surf = {0, 0, dc->surf->sizlBitmap.cx, dc->surf->sizlBitmap.cy};
    if (!dc->hasClip && !extra) {
        // Only the surface clips the drawing.
        if (!eng::Intersect(surf, bounds, NULL)) return NULL;
        CLIPOBJ *co = EngCreateClip();
        bool within = bounds.left >= 0 && bounds.top >= 0 && bounds.right <= surf.right && bounds.bottom <= surf.bottom;
        if (within) co->rclBounds = bounds;   // nothing clips it: trivial, bounded by the drawing itself
        else PlatDdiSetClipRects(co, &surf, 1);
        return co;
    }
    Rects r = OneRect(surf);
    if (dc->hasClip) r = RegionCombine(r, dc->clip, RGN_AND);
    if (extra) r = RegionCombine(r, *extra, RGN_AND);
    if (!Meets(r, bounds)) return NULL;
    CLIPOBJ *co = EngCreateClip();
    PlatDdiSetClipRects(co, r.data(), (ULONG)r.size());
    return co;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) { return (HRGN)NewRegion(OneRect(Ordered(x1, y1, x2, y2))); }

HRGN WINAPI CreatePolygonRgn(const POINT *pptl, int cPoint, int iMode)
{
    if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::vector<eng::PointD> poly;
    for (int i = 0; i < cPoint; i++) poly.push_back({pptl[i].x * 16.0, pptl[i].y * 16.0});
    return (HRGN)NewRegion(RegionFromPolygons({poly}, iMode == WINDING));
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DC *dc = GetDC(hdc);
    if (!dc) return ERROR;
    // The bounding box of the transformed corners.
    Matrix m = DeviceMatrix(dc);
    POINTL a = ToDevice(m, left, top), b = ToDevice(m, right, bottom), c = ToDevice(m, left, bottom),
           d = ToDevice(m, right, top);
    RECTL r = {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
               std::max({a.y, b.y, c.y, d.y})};
    Rects rect = OneRect(r);
    return SetClip(dc, &rect, RGN_AND);
}

// Region coordinates are device units; NULL removes the clip region.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn)
{
    DC *dc = GetDC(hdc);
    if (!dc) return ERROR;
    if (!hrgn) return SetClip(dc, NULL, RGN_COPY);
    Region *rg = As<Region>(hrgn, GK_REGION);
    if (!rg) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    return SetClip(dc, &rg->rects, RGN_COPY);
}

BOOL WINAPI SelectClipPath(HDC hdc, int mode)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    if (dc->pathState != 2 || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(dc->pathState != 2 ? ERROR_CAN_NOT_COMPLETE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Rects r = RegionFromPolygons(PathPolygons(dc->path), dc->fillMode == WINDING);
    dc->path.clear();
    dc->pathState = 0;
    SetClip(dc, &r, mode);
    return TRUE;
}

}  // extern "C"
