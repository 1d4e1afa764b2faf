// The software rasterizer's geometry: path flattening, polygon scan conversion with both fill
// modes, cosmetic and geometric lines, and EngFillPath, EngStrokePath, EngStrokeAndFillPath,
// EngLineTo and EngGradientFill, with their break-down on device-managed surfaces.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine.h"

namespace eng {

// Draws filled paths, stroked lines and gradients in software. A path is flattened to points in
// sixteenths of a pixel and scanned into horizontal runs, which are painted with a brush and a
// mix. Wide lines first become overlapping outline pieces filled by the winding rule, while
// cosmetic lines are stepped pixel by pixel; gradients bypass the brush and write their pixels
// directly. On a device-managed surface the fill, stroke and gradient entry points call themselves
// again on a temporary bitmap, with coordinates and brush origin moved to match.
static PointD Pt(const POINTFIX &p) { return {(double)p.x, (double)p.y}; }

// Appends the curve's points after p0, which the caller already has in the list; the last one is
// p3. The points are passed by value because p0 comes from the back of the very vector that grows
// here.
static void Bezier(std::vector<PointD> &out, PointD p0, PointD p1, PointD p2, PointD p3)
{
    // The control polygon is at least as long as the curve, so its length is a cheap upper
    // estimate.
    double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                 std::hypot(p3.x - p2.x, p3.y - p2.y);
    // A control polygon of 320 units, or 20 pixels, gives 320 / 32 + 1 = 11 segments. The limits
    // keep at least one segment and at most 512.
    int n = std::max(1, std::min(512, (int)(len / 16.0 / 2.0) + 1));  // about one segment per 2 pixels
    for (int i = 1; i <= n; i++) {
        double t = (double)i / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Figures as point lists in 28.4 units; closed figures repeat no point (closing is implicit).
// `closed` tells per figure whether it was closed with PD_CLOSEFIGURE.
static void ForEachRecord(PATHOBJ *ppo, const std::function<void(const PATHDATA &)> &fn)
{
    // The enumeration position is kept in the path itself, so fn must not enumerate the same path.
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        // The record is handled before the loop tests `more`, since the last call can still
        // deliver points. Empty records are skipped, which lets callbacks read the first point
        // unchecked.
        if (pd.count) fn(pd);
    } while (more);
}

static Polygons Flatten(PATHOBJ *ppo, std::vector<bool> *closed)
{
    Polygons polys;
    ForEachRecord(ppo, [&](const PATHDATA &pd) {
        ULONG i = 0;
        // A record without PD_BEGINSUBPATH continues the latest figure. The very first record
        // opens one regardless, so polys.back() below exists. `closed` grows in step with polys.
        if ((pd.flags & PD_BEGINSUBPATH) || polys.empty()) {
            polys.push_back({Pt(pd.pptfx[0])});
            if (closed) closed->push_back(false);
            i = 1;
        }
        std::vector<PointD> &poly = polys.back();
        if (pd.flags & PD_BEZIERS) {
            // Each curve starts at the figure's last point and takes three more; one or two points
            // left over are ignored.
            for (; i + 2 < pd.count; i += 3)
                Bezier(poly, poly.back(), Pt(pd.pptfx[i]), Pt(pd.pptfx[i + 1]), Pt(pd.pptfx[i + 2]));
        } else {
            for (; i < pd.count; i++) poly.push_back(Pt(pd.pptfx[i]));
        }
        if ((pd.flags & PD_CLOSEFIGURE) && closed) closed->back() = true;
    });
    return polys;
}

// Pixel (x, y) is inside when the point (x, y) is, with edges that include their top and left:
// a rectangle from (0, 0) to (4, 4) covers pixels 0 to 3 in both directions.
void ScanPolygons(const Polygons &polys, bool winding, const std::function<void(LONG, LONG, LONG)> &span)
{
    // An edge is stored top to bottom, and dir remembers which way the figure ran along it: 1 for
    // increasing y, -1 for decreasing.
    struct Edge { double x0, y0, x1, y1; int dir; };
    std::vector<Edge> edges;
    double minY = 1e300, maxY = -1e300;
    for (const auto &poly : polys) {
        size_t n = poly.size();
        for (size_t i = 0; i < n && n > 1; i++) {
            // The modulo links the last point to the first, so open figures are filled as if
            // closed.
            PointD a = poly[i], b = poly[(i + 1) % n];
            // Horizontal edges cross no scan line, and they would divide by zero in the crossing
            // formula below.
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
            minY = std::min(minY, std::min(a.y, b.y));
            maxY = std::max(maxY, std::max(a.y, b.y));
        }
    }
    if (edges.empty()) return;
    // Rounding up both ends gives a half-open range: from 0 to 64 units the rows are 0 to 3.
    LONG y0 = (LONG)std::ceil(minY / 16.0), y1 = (LONG)std::ceil(maxY / 16.0);
    std::vector<std::pair<double, int>> xs;
    for (LONG y = y0; y < y1; y++) {
        double fy = y * 16.0;
        xs.clear();
        // An edge counts from its top up to, not including, its bottom. A vertex joining two edges
        // that run on downwards is thus crossed once, not twice.
        for (const Edge &e : edges)
            if (e.y0 <= fy && fy < e.y1) xs.push_back({e.x0 + (fy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
        std::sort(xs.begin(), xs.end());
        int count = 0;
        for (size_t i = 0; i + 1 < xs.size(); i++) {
            // The winding rule sums directions, the alternate rule counts crossings. Two nested
            // squares turning the same way give sums 1, 2, 1, so all is filled; the counts 1, 2, 3
            // leave the middle empty.
            count += winding ? xs[i].second : 1;
            bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) continue;
            // Both ends round up, so shapes sharing an edge neither overlap nor leave a gap.
            // Crossings at 24 and 72 units give pixels 2, 3 and 4.
            LONG xa = (LONG)std::ceil(xs[i].first / 16.0), xb = (LONG)std::ceil(xs[i + 1].first / 16.0);
            if (xa < xb) span(y, xa, xb);
        }
    }
}

// Collects the runs before painting them in one call. Runs within a row do not overlap, so a mix
// that depends on the destination is applied once to each pixel.
static void FillPolygons(SURFOBJ *so, CLIPOBJ *pco, BrushSampler brush, MIX mix, const Polygons &polys, bool winding)
{
    SpanTarget t = {so, pco, brush, mix};
    std::vector<std::pair<LONG, std::pair<LONG, LONG>>> spans;
    ScanPolygons(polys, winding, [&](LONG y, LONG a, LONG b) { spans.push_back({y, {a, b}}); });
    FillSpans(t, spans);
}

// ---- lines
// Cosmetic lines are one pixel wide; every pixel from the start up to, not including, the end
// point is set, stepping along the major axis. A style array (in pixels) alternates dashes and gaps.
static void CosmeticLine(SpanTarget &t, double x0, double y0, double x1, double y1, const std::vector<LONG> &style,
                         LONG *styleState)
{
    // The end points are rounded to the nearest pixel before stepping, with halves going up.
    LONG ax = (LONG)std::floor(x0 / 16.0 + 0.5), ay = (LONG)std::floor(y0 / 16.0 + 0.5);
    LONG bx = (LONG)std::floor(x1 / 16.0 + 0.5), by = (LONG)std::floor(y1 / 16.0 + 0.5);
    LONG dx = bx - ax, dy = by - ay;
    // A line within one pixel has n = 0 and draws nothing, so the divisions by n below are not
    // reached.
    LONG n = std::max(std::labs(dx), std::labs(dy));
    LONG period = 0;
    for (LONG s : style) period += s;
    std::vector<std::pair<LONG, std::pair<LONG, LONG>>> spans;
    for (LONG i = 0; i < n; i++) {
        // From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1) and (3, 2). Leaving out the
        // end lets a following segment start there without painting it twice.
        LONG x = ax + (LONG)std::floor((double)dx * i / n + 0.5), y = ay + (LONG)std::floor((double)dy * i / n + 0.5);
        bool on = true;
        if (period > 0) {
            // The caller's counter advances for gaps as well as dashes and carries on into the
            // next segment. With style {3, 2}, positions 0 to 2 are drawn and 3 and 4 skipped.
            LONG pos = (*styleState)++ % period;
            for (size_t k = 0; k < style.size(); k++) {
                if (pos < style[k]) {
                    on = (k % 2) == 0;
                    break;
                }
                pos -= style[k];
            }
        }
        if (on) spans.push_back({y, {x, x + 1}});
    }
    FillSpans(t, spans);
}

// Gives every outline piece the same turning direction. Under the winding rule overlapping pieces
// then add up; with opposite directions they would cancel and leave holes.
static void AddOriented(Polygons &out, std::vector<PointD> poly)
{
    double area = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const PointD &a = poly[i], &b = poly[(i + 1) % poly.size()];
        // The sum is twice the signed area, and its sign tells the direction.
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(poly.begin(), poly.end());
    if (poly.size() >= 3) out.push_back(poly);
}

static void Disc(Polygons &out, PointD c, double r)
{
    std::vector<PointD> d;
    // The number of sides follows the radius within 8 to 128: a radius of 64 units, or 4 pixels,
    // gives 16.
    int n = std::max(8, std::min(128, (int)(r / 4)));
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        d.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    AddOriented(out, d);
}

// A geometric wide line is the union of one quadrilateral per segment, its joins and its caps,
// filled with the winding rule (every piece turns the same way).
static Polygons WideOutline(const Polygons &figs, const std::vector<bool> &closed, double w, ULONG join, ULONG cap,
                            double miterLimit)
{
    Polygons out;
    // The width is in sixteenths of a pixel, like the points, and half of it lies on each side of
    // the line.
    double r = w / 2;
    for (size_t f = 0; f < figs.size(); f++) {
        std::vector<PointD> pts;
        // Repeated points are dropped because a segment without length has no direction, and the
        // code below divides by the length.
        for (const PointD &p : figs[f])
            if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
        // A closed figure with two or fewer points left is treated as open and gets caps.
        // Otherwise the first point is appended again, so that the closing side is an ordinary
        // segment.
        bool isClosed = closed[f] && pts.size() > 2;
        if (isClosed) pts.push_back(pts[0]);
        // A figure reduced to one point shows as a dot of its cap shape; with a flat cap it draws
        // nothing.
        if (pts.size() == 1) {
            if (cap == ENDCAP_ROUND) Disc(out, pts[0], r);
            else if (cap == ENDCAP_SQUARE)
                AddOriented(out, {{pts[0].x - r, pts[0].y - r}, {pts[0].x + r, pts[0].y - r},
                                  {pts[0].x + r, pts[0].y + r}, {pts[0].x - r, pts[0].y + r}});
            continue;
        }
        size_t segs = pts.size() - 1;
        for (size_t i = 0; i < segs; i++) {
            PointD a = pts[i], b = pts[i + 1];
            double len = std::hypot(b.x - a.x, b.y - a.y);
            double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
            // (nx, ny) is the perpendicular scaled to half the width; a segment running right with
            // r = 8 gets (0, 8).
            double nx = -uy * r, ny = ux * r;
            // A square cap lengthens the first and last segments by half the width, so it needs no
            // piece of its own.
            if (!isClosed && cap == ENDCAP_SQUARE) {
                if (i == 0) a = {a.x - ux * r, a.y - uy * r};
                if (i + 1 == segs) b = {b.x + ux * r, b.y + uy * r};
            }
            AddOriented(out, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
        // Joins at the inner vertices (and at the start of a closed figure).
        for (size_t i = isClosed ? 0 : 1; i < segs; i++) {
            PointD p = pts[i];
            // In a closed figure the last point repeats the first, so the neighbour before vertex
            // 0 is at segs - 1.
            PointD prev = i == 0 ? pts[segs - 1] : pts[i - 1];
            PointD next = pts[i + 1];
            if (join == JOIN_ROUND) {
                Disc(out, p, r);
                continue;
            }
            double l1 = std::hypot(p.x - prev.x, p.y - prev.y), l2 = std::hypot(next.x - p.x, next.y - p.y);
            double u1x = (p.x - prev.x) / l1, u1y = (p.y - prev.y) / l1, u2x = (next.x - p.x) / l2, u2y = (next.y - p.y) / l2;
            double cross = u1x * u2y - u1y * u2x;
            // Directions that are parallel, straight on or exactly reversed, have no outer side to
            // fill and get no join.
            if (std::fabs(cross) < 1e-9) continue;
            double s = cross > 0 ? -1 : 1;  // the outer side of the turn
            // These are the outer corners of the two adjoining quadrilaterals, and the join fills
            // the wedge between them and p. Turning from right to positive y with r = 16 puts them
            // at (0, -16) and (16, 0) from p.
            PointD o1 = {p.x + s * -u1y * r, p.y + s * u1x * r}, o2 = {p.x + s * -u2y * r, p.y + s * u2x * r};
            if (join == JOIN_MITER) {
                double cosT = u1x * u2x + u1y * u2y;
                // The ratio of the tip's distance to r is 1 over the cosine of half the turn,
                // about 1.414 for a right angle. The floor of 1e-12 prevents a division by zero
                // when the line nearly doubles back.
                double miter = 1 / std::sqrt(std::max(1e-12, (1 + cosT) / 2));
                if (miter <= miterLimit) {
                    double mx = (o1.x + o2.x) / 2 - p.x, my = (o1.y + o2.y) / 2 - p.y;
                    double ml = std::hypot(mx, my);
                    // The tip lies on the line from p through the middle of o1 and o2; in the
                    // right-angle case with r = 16 that is (16, -16) from p.
                    PointD tip = {p.x + mx / ml * r * miter, p.y + my / ml * r * miter};
                    AddOriented(out, {p, o1, tip, o2});
                    continue;
                }
            }
            // This bevel also serves a miter that exceeds the limit.
            AddOriented(out, {p, o1, o2});
        }
        if (!isClosed && cap == ENDCAP_ROUND) {
            Disc(out, pts.front(), r);
            Disc(out, pts.back(), r);
        }
    }
    return out;
}

// The square root of the determinant gives one mean factor for the pen width: scaling by 2 and 8
// yields 4, and a pure rotation yields 1. Without a usable transform the width stays as it is.
static double XformScale(XFORMOBJ *pxo)
{
    XFORML m;
    if (!pxo || XFORMOBJ_iGetXform(pxo, &m) == DDI_ERROR) return 1.0;
    return std::sqrt(std::fabs((double)m.eM11 * m.eM22 - (double)m.eM12 * m.eM21));
}

static BOOL StrokeBitmap(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo, POINTL *org,
                         LINEATTRS *pla, MIX mix)
{
    std::vector<bool> closed;
    Polygons figs = Flatten(ppo, &closed);
    BrushSampler brush = MakeSampler(pbo, org, pso->iBitmapFormat);
    if (pla && (pla->fl & LA_GEOMETRIC)) {
        double w = pla->elWidth.e * XformScale(pxo) * 16.0;
        // Written as a negation so that a NaN width, like zero or a negative one, becomes one
        // pixel.
        if (!(w > 0)) w = 16.0;
        // A miter ratio is at least 1, so smaller limits are raised to 1.
        Polygons outline = WideOutline(figs, closed, w, pla->iJoin, pla->iEndCap, pla->eMiterLimit > 1 ? pla->eMiterLimit : 1);
        // The pieces overlap at joins and caps, so the winding rule is needed whatever the path's
        // own fill mode.
        FillPolygons(pso, pco, brush, mix, outline, true);
        return TRUE;
    }
    // An explicit style array takes precedence over LA_ALTERNATE, which means one pixel on and one
    // off. An empty style draws a solid line.
    std::vector<LONG> style;
    if (pla && pla->pstyle && pla->cstyle)
        for (ULONG i = 0; i < pla->cstyle; i++) style.push_back(std::max<LONG>(0, pla->pstyle[i].l));
    else if (pla && (pla->fl & LA_ALTERNATE))
        style = {1, 1};
    // One counter serves all segments and figures, so the dash pattern does not start again at
    // each vertex.
    LONG state = pla ? pla->elStyleState.l : 0;
    SpanTarget t = {pso, pco, brush, mix};
    for (size_t f = 0; f < figs.size(); f++) {
        const auto &fig = figs[f];
        for (size_t i = 0; i + 1 < fig.size(); i++) CosmeticLine(t, fig[i].x, fig[i].y, fig[i + 1].x, fig[i + 1].y, style, &state);
        // The closing side is not among the stored points and has to be drawn separately.
        if (closed[f] && fig.size() > 2) CosmeticLine(t, fig.back().x, fig.back().y, fig[0].x, fig[0].y, style, &state);
    }
    return TRUE;
}

static RECTL PathBounds(PATHOBJ *ppo, LONG grow)
{
    RECTFX b;
    PATHOBJ_vGetBounds(ppo, &b);
    // The shift rounds down for negative values too, and the added 1 makes the right and bottom
    // edges exclusive. With grow 0, a range from -8 to 40 units becomes -1 to 3.
    return {(b.xLeft >> 4) - grow, (b.yTop >> 4) - grow, (b.xRight >> 4) + 1 + grow, (b.yBottom >> 4) + 1 + grow};
}

// Gives the margin in pixels that a stroke needs beyond its path. The full width times the miter
// limit is generous, since a miter reaches at most half of that; the 2 extra pixels absorb
// rounding.
static LONG StrokeGrow(LINEATTRS *pla, XFORMOBJ *pxo)
{
    if (!pla || !(pla->fl & LA_GEOMETRIC)) return 2;
    double w = pla->elWidth.e * XformScale(pxo) * (pla->eMiterLimit > 1 ? pla->eMiterLimit : 1);
    return (LONG)std::ceil(w) + 2;
}

static POINTL MovedOrg(POINTL *org, POINTL off)
{
    // A missing origin counts as (0, 0). Moving it by the same offset as the path keeps a pattern
    // aligned with the real surface rather than with the temporary bitmap.
    return org ? POINTL{org->x - off.x, org->y - off.y} : POINTL{-off.x, -off.y};
}

// A path moved into a temporary bitmap's coordinates.
static PATHOBJ *MovedPath(PATHOBJ *ppo, POINTL off)
{
    // The caller owns the new path and has to free it with EngDeletePath.
    PATHOBJ *out = EngCreatePath();
    ForEachRecord(ppo, [&](const PATHDATA &pd) {
        std::vector<POINTFIX> pts(pd.pptfx, pd.pptfx + pd.count);
        for (POINTFIX &p : pts) {
            // The offset is in pixels and the points in sixteenths, hence the factor.
            p.x -= off.x * 16;
            p.y -= off.y * 16;
        }
        // A starting point becomes a move and is left out of the lines or curves that follow; a
        // continuing record passes on all its points.
        ULONG i = 0;
        if (pd.flags & PD_BEGINSUBPATH) {
            PATHOBJ_bMoveTo(out, pts[0]);
            i = 1;
        }
        if (i < pts.size()) {
            if (pd.flags & PD_BEZIERS) PATHOBJ_bPolyBezierTo(out, pts.data() + i, (ULONG)(pts.size() - i));
            else PATHOBJ_bPolyLineTo(out, pts.data() + i, (ULONG)(pts.size() - i));
        }
        if (pd.flags & PD_CLOSEFIGURE) PATHOBJ_bCloseFigure(out);
    });
    return out;
}

// ---- gradients
// A gradient's colours (16 bits a channel) as pixels; neighbouring pixels mostly share a colour,
// which is translated once.
struct GradientColor {
    SURFOBJ *so;
    XLATEOBJ *pxlo;
    ULONG mask;
    // It starts at 0xFFFFFFFF, a value RGB cannot produce because its top byte is zero, so the
    // first colour is sure to be translated.
    COLORREF last;
    ULONG pixel;
    ULONG operator()(double r, double g, double b)
    {
        // Drops the low byte of a 16-bit channel, so 0x8000 becomes 128, and clamps values that
        // interpolation carries slightly out of range.
        auto to8 = [](double v) { return (ULONG)std::max(0.0, std::min(255.0, std::floor(v / 256.0))); };
        COLORREF c = RGB(to8(r), to8(g), to8(b));
        if (c != last) {
            last = c;
            pixel = (pxlo ? XLATEOBJ_iXlate(pxlo, c) : ColorToPixel(so->iBitmapFormat, c)) & mask;
        }
        return pixel;
    }
};

static BOOL GradientBitmap(SURFOBJ *so, CLIPOBJ *pco, XLATEOBJ *pxlo, TRIVERTEX *v, ULONG nv, PVOID mesh, ULONG nm,
                           RECTL *ext, ULONG mode)
{
    GradientColor color = {so, pxlo, FormatMask(so->iBitmapFormat), 0xFFFFFFFF, 0};
    // Formats under 8 bits per pixel give 0 here, which turns off the row copy below, as their
    // pixels do not start on byte boundaries.
    const ULONG bytesPerPixel = FormatBits(so->iBitmapFormat) / 8;
    RECTL bound = ext ? *ext : RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        GRADIENT_RECT *gr = (GRADIENT_RECT *)mesh;
        for (ULONG i = 0; i < nm; i++) {
            // An element that names a vertex outside the array is skipped and the others are still
            // drawn.
            if (gr[i].UpperLeft >= nv || gr[i].LowerRight >= nv) continue;
            // a and b are copies, so ordering their corners leaves the caller's vertices
            // unchanged.
            TRIVERTEX a = v[gr[i].UpperLeft], b = v[gr[i].LowerRight];
            if (a.x > b.x) std::swap(a.x, b.x);
            if (a.y > b.y) std::swap(a.y, b.y);
            RECTL r = {a.x, a.y, b.x, b.y}, area;
            if (!Intersect(r, bound, &area)) continue;
            bool horiz = mode == GRADIENT_FILL_RECT_H;
            LONG span = horiz ? b.x - a.x : b.y - a.y;
            const TRIVERTEX &p = v[gr[i].UpperLeft], &q = v[gr[i].LowerRight];
            auto at = [&](LONG offset) {
                // The ramp is measured over the whole span, so with a span of 4 the pixels get t =
                // 0, 0.25, 0.5 and 0.75, and the second vertex's colour itself is not reached.
                double t = span > 0 ? (double)offset / span : 0;
                return color(p.Red + t * (q.Red - p.Red), p.Green + t * (q.Green - p.Green), p.Blue + t * (q.Blue - p.Blue));
            };
            // The colour follows one axis: a horizontal ramp is one row repeated, a vertical one a
            // colour a row.
            ForEachClipRect(so, pco, area, [&](const RECTL &c) {
                for (LONG y = c.top; y < c.bottom; y++) {
                    if (!horiz) {
                        // Offsets count from the rectangle's own edge, not from the clipped part,
                        // so separately clipped pieces show one continuous ramp.
                        PutRun(so, c.left, c.right, y, at(y - a.y));
                    } else if (y > c.top && bytesPerPixel) {
                        // Copies from the first row of this clip part, which has been drawn by
                        // then; rows of other parts may cover different columns.
                        memcpy(Row(so, y) + (size_t)c.left * bytesPerPixel, Row(so, c.top) + (size_t)c.left * bytesPerPixel,
                               (size_t)(c.right - c.left) * bytesPerPixel);
                    } else {
                        for (LONG x = c.left; x < c.right; x++) PutPix(so, x, y, at(x - a.x));
                    }
                }
            });
        }
        return TRUE;
    }
    if (mode != GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GRADIENT_TRIANGLE *gt = (GRADIENT_TRIANGLE *)mesh;
    for (ULONG i = 0; i < nm; i++) {
        if (gt[i].Vertex1 >= nv || gt[i].Vertex2 >= nv || gt[i].Vertex3 >= nv) continue;
        const TRIVERTEX &p = v[gt[i].Vertex1], &q = v[gt[i].Vertex2], &s = v[gt[i].Vertex3];
        // Twice the signed area of the triangle. Zero means its corners lie on one line, and the
        // weights below divide by this value.
        double det = (double)(q.x - p.x) * (s.y - p.y) - (double)(s.x - p.x) * (q.y - p.y);
        if (det == 0) continue;
        // Vertices are whole pixels, while ScanPolygons expects sixteenths.
        Polygons tri = {{{p.x * 16.0, p.y * 16.0}, {q.x * 16.0, q.y * 16.0}, {s.x * 16.0, s.y * 16.0}}};
        ScanPolygons(tri, true, [&](LONG y, LONG x0, LONG x1) {
            RECTL area = {x0, y, x1, y + 1}, r;
            if (!Intersect(area, bound, &r)) return;
            ForEachClipRect(so, pco, r, [&](const RECTL &c) {
                for (LONG x = c.left; x < c.right; x++) {
                    // The weights express the pixel as a blend of the corners and sum to 1. For p
                    // (0, 0), q (4, 0) and s (0, 4), det is 16 and pixel (1, 2) gets w1 = 4 / 16,
                    // w2 = 8 / 16 and w0 = 0.25.
                    double w1 = ((double)(x - p.x) * (s.y - p.y) - (double)(s.x - p.x) * (y - p.y)) / det;
                    double w2 = ((double)(q.x - p.x) * (y - p.y) - (double)(x - p.x) * (q.y - p.y)) / det;
                    double w0 = 1 - w1 - w2;
                    PutPix(so, x, y, color(w0 * p.Red + w1 * q.Red + w2 * s.Red, w0 * p.Green + w1 * q.Green + w2 * s.Green,
                                           w0 * p.Blue + w1 * q.Blue + w2 * s.Blue));
                }
            });
        });
    }
    return TRUE;
}

}  // namespace eng

using namespace eng;

extern "C" {

BOOL APIENTRY EngFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, BRUSHOBJ *pbo, POINTL *pptlBrushOrg, MIX mix,
                          FLONG flOptions)
{
    if (!pso || !ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDeviceSurface(pso)) {
        return PuntToBitmap(pso, pco, PathBounds(ppo, 1), true, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            PATHOBJ *moved = MovedPath(ppo, off);
            POINTL org = MovedOrg(pptlBrushOrg, off);
            // The temporary surface is a bitmap, so this inner call draws directly. Its result is
            // kept until the moved path has been freed.
            BOOL ok = EngFillPath(tmp, moved, clip, pbo, &org, mix, flOptions);
            EngDeletePath(moved);
            return ok;
        });
    }
    FillPolygons(pso, pco, MakeSampler(pbo, pptlBrushOrg, pso->iBitmapFormat), mix, Flatten(ppo, NULL),
                 (flOptions & FP_WINDINGMODE) != 0);
    return TRUE;
}

BOOL APIENTRY EngStrokePath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pbo,
                            POINTL *pptlBrushOrg, LINEATTRS *plineattrs, MIX mix)
{
    if (!pso || !ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDeviceSurface(pso)) {
        // The bounds are widened for the pen, as wide lines, miters and caps reach outside the
        // path's own box.
        return PuntToBitmap(pso, pco, PathBounds(ppo, StrokeGrow(plineattrs, pxo)), true,
                            [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            PATHOBJ *moved = MovedPath(ppo, off);
            POINTL org = MovedOrg(pptlBrushOrg, off);
            BOOL ok = EngStrokePath(tmp, moved, clip, pxo, pbo, &org, plineattrs, mix);
            EngDeletePath(moved);
            return ok;
        });
    }
    return StrokeBitmap(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
}

BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ *pso, PATHOBJ *ppo, CLIPOBJ *pco, XFORMOBJ *pxo, BRUSHOBJ *pboStroke,
                                   LINEATTRS *plineattrs, BRUSHOBJ *pboFill, POINTL *pptlBrushOrg, MIX mixFill,
                                   FLONG flOptions)
{
    if (!pso || !ppo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Surface *s = SurfaceOf(pso);
    // Hooks are called only while none is running. When a driver's hook calls back into this
    // function, depth is above 0 and the engine's own drawing below is used, which prevents
    // endless recursion.
    if (IsDeviceSurface(pso) && s && HookGuard::depth == 0) {
        // A device that fills and strokes paths gets the two halves as its own calls; the outline
        // is drawn with the fill's foreground mix as its only mix.
        PFN_DrvFillPath fill = (PFN_DrvFillPath)DeviceHook(pso->hdev, INDEX_DrvFillPath);
        PFN_DrvStrokePath stroke = (PFN_DrvStrokePath)DeviceHook(pso->hdev, INDEX_DrvStrokePath);
        // Copies the foreground mix into the second byte as well: 0x0B0D becomes 0x0D0D.
        MIX strokeMix = (mixFill & 0xFF) | ((mixFill & 0xFF) << 8);
        // A hook needs both the surface's flag and a function in the driver's table; otherwise
        // that half falls back to the engine.
        bool fillHooked = (s->hooks & HOOK_FILLPATH) && fill, strokeHooked = (s->hooks & HOOK_STROKEPATH) && stroke;
        BOOL ok = TRUE;
        // The fill goes first so that the outline ends up on top, and a failed fill skips the
        // stroke. A NULL brush leaves out its half.
        if (pboFill) {
            if (fillHooked) {
                // The guard's scope covers just the driver's call, so depth drops again before the
                // stroke is considered.
                HookGuard guard;
                ok = fill(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions);
            } else {
                ok = EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions);
            }
        }
        if (ok && pboStroke) {
            if (strokeHooked) {
                HookGuard guard;
                ok = stroke(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, strokeMix);
            } else {
                ok = EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, strokeMix);
            }
        }
        return ok;
    }
    if (pboFill && !EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
    MIX strokeMix = (mixFill & 0xFF) | ((mixFill & 0xFF) << 8);
    return pboStroke ? EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, strokeMix) : TRUE;
}

BOOL APIENTRY EngLineTo(SURFOBJ *pso, CLIPOBJ *pco, BRUSHOBJ *pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                        RECTL *prclBounds, MIX mix)
{
    (void)prclBounds;
    if (!pso) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PATHOBJ *ppo = EngCreatePath();
    POINTFIX a = {x1 * 16, y1 * 16}, b = {x2 * 16, y2 * 16};
    PATHOBJ_bMoveTo(ppo, a);
    PATHOBJ_bPolyLineTo(ppo, &b, 1);
    // The zeroed flags lack LA_GEOMETRIC, so the line is cosmetic and solid, and its end pixel is
    // left unset. A device-managed surface is dealt with inside EngStrokePath.
    LINEATTRS la = {};
    la.elWidth.l = 1;
    BOOL ok = EngStrokePath(pso, ppo, pco, NULL, pbo, NULL, &la, mix);
    EngDeletePath(ppo);
    return ok;
}

BOOL APIENTRY EngGradientFill(SURFOBJ *psoDest, CLIPOBJ *pco, XLATEOBJ *pxlo, TRIVERTEX *pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL *prclExtents, POINTL *pptlDitherOrg, ULONG ulMode)
{
    (void)pptlDitherOrg;
    // A NULL vertex or mesh array is accepted when its count is zero.
    if (!psoDest || (nVertex && !pVertex) || (nMesh && !pMesh) || ulMode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDeviceSurface(psoDest)) {
        RECTL b = prclExtents ? *prclExtents : RECTL{0, 0, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy};
        return PuntToBitmap(psoDest, pco, b, false, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            // The vertices are moved in a copy, leaving the caller's array intact. The mesh holds
            // nothing but vertex indices, so it is passed on unchanged.
            std::vector<TRIVERTEX> moved(pVertex, pVertex + nVertex);
            for (TRIVERTEX &v : moved) {
                v.x -= off.x;
                v.y -= off.y;
            }
            // The extents have to move with the vertices, or the inner call would cut the gradient
            // at the wrong place.
            RECTL ext = {b.left - off.x, b.top - off.y, b.right - off.x, b.bottom - off.y};
            return EngGradientFill(tmp, clip, pxlo, moved.data(), nVertex, pMesh, nMesh, &ext, NULL, ulMode);
        });
    }
    return GradientBitmap(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, ulMode);
}

}  // extern "C"
