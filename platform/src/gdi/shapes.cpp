// Lines, curves and shapes as figures in device units, the path bracket (BeginPath to
// StrokeAndFillPath), and the drawing calls that render them with the DC's pen and brush.
#include <algorithm>
#include <cmath>
#include "gdi.h"

namespace gdi {

// Builds figures in device units through the DC's transform.
struct FigureBuilder {
    Matrix m;
    Figures figs;
    explicit FigureBuilder(const DC *dc) : m(DeviceMatrix(dc)) {}
    void Start(double x, double y)
    {
        // Room for a rectangle's or an ellipse's points at once.
        figs.emplace_back();
        Figure &f = figs.back();
        f.pts.reserve(13);
        f.bezier.reserve(12);
        f.pts.push_back(ToFix(m, x, y));
        f.closed = false;
    }
    void Line(double x, double y)
    {
        figs.back().pts.push_back(ToFix(m, x, y));
        figs.back().bezier.push_back(0);
    }
    void Bezier(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        const double pts[3][2] = {{x1, y1}, {x2, y2}, {x3, y3}};
        for (auto &p : pts) {
            figs.back().pts.push_back(ToFix(m, p[0], p[1]));
            figs.back().bezier.push_back(1);
        }
    }
    void Close() { figs.back().closed = true; }
};

// A quarter of an ellipse as one Bezier: the control points lie at kappa of the radii.
static const double kKappa = 0.5522847498307936;

static void AddEllipse(FigureBuilder &fb, double l, double t, double r, double b)
{
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2, kx = rx * kKappa, ky = ry * kKappa;
    fb.Start(r, cy);
    fb.Bezier(r, cy + ky, cx + kx, b, cx, b);
    fb.Bezier(cx - kx, b, l, cy + ky, l, cy);
    fb.Bezier(l, cy - ky, cx - kx, t, cx, t);
    fb.Bezier(cx + kx, t, r, cy - ky, r, cy);
    fb.Close();
}

static void AddRoundRect(FigureBuilder &fb, double l, double t, double r, double b, double w, double h)
{
    double rx = std::min(std::fabs(w) / 2, (r - l) / 2), ry = std::min(std::fabs(h) / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        fb.Start(l, t);
        fb.Line(r, t);
        fb.Line(r, b);
        fb.Line(l, b);
        fb.Close();
        return;
    }
    double kx = rx * kKappa, ky = ry * kKappa;
    fb.Start(r, t + ry);
    fb.Line(r, b - ry);
    fb.Bezier(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    fb.Line(l + rx, b);
    fb.Bezier(l + rx - kx, b, l, b - ry + ky, l, b - ry);
    fb.Line(l, t + ry);
    fb.Bezier(l, t + ry - ky, l + rx - kx, t, l + rx, t);
    fb.Line(r - rx, t);
    fb.Bezier(r - rx + kx, t, r, t + ry - ky, r, t + ry);
    fb.Close();
}

// The figures go into the open path, or are drawn at once.
static BOOL Emit(DC *dc, FigureBuilder &fb, bool fill, bool stroke)
{
    if (dc->pathState == 1) {
        dc->path.insert(dc->path.end(), fb.figs.begin(), fb.figs.end());
        return TRUE;
    }
    return RenderFigures(dc, fb.figs, fill, stroke);
}

static RECTL Norm(int l, int t, int r, int b)
{
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

static BOOL BadArgs(DC *dc, bool bad)
{
    if (dc && bad) SetLastError(ERROR_INVALID_PARAMETER);
    return dc && !bad;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->cp;
    dc->cp = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    FigureBuilder fb(dc);
    POINTFIX from = ToFix(fb.m, dc->cp.x, dc->cp.y);
    dc->cp = {x, y};
    // In a path, consecutive lines continue one figure.
    if (dc->pathState == 1 && !dc->path.empty() && !dc->path.back().closed) {
        const POINTFIX &last = dc->path.back().pts.back();
        if (last.x == from.x && last.y == from.y) {
            dc->path.back().pts.push_back(ToFix(fb.m, x, y));
            dc->path.back().bezier.push_back(0);
            return TRUE;
        }
    }
    fb.figs.push_back({{from}, {}, false});
    fb.Line(x, y);
    return Emit(dc, fb, false, true);
}

BOOL WINAPI Polyline(HDC hdc, const POINT *apt, int cpt)
{
    DC *dc = GetDC(hdc);
    if (!BadArgs(dc, !apt || cpt < 2)) return FALSE;
    FigureBuilder fb(dc);
    fb.Start(apt[0].x, apt[0].y);
    for (int i = 1; i < cpt; i++) fb.Line(apt[i].x, apt[i].y);
    return Emit(dc, fb, false, true);
}

BOOL WINAPI PolyBezier(HDC hdc, const POINT *apt, DWORD cpt)
{
    DC *dc = GetDC(hdc);
    if (!BadArgs(dc, !apt || cpt < 4 || (cpt - 1) % 3 != 0)) return FALSE;
    FigureBuilder fb(dc);
    fb.Start(apt[0].x, apt[0].y);
    for (DWORD i = 1; i + 2 < cpt; i += 3)
        fb.Bezier(apt[i].x, apt[i].y, apt[i + 1].x, apt[i + 1].y, apt[i + 2].x, apt[i + 2].y);
    return Emit(dc, fb, false, true);
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT *apt, const INT *asz, int csz)
{
    DC *dc = GetDC(hdc);
    bool bad = !apt || !asz || csz <= 0;
    for (int i = 0; !bad && i < csz; i++) bad = asz[i] < 2;
    if (!BadArgs(dc, bad)) return FALSE;
    FigureBuilder fb(dc);
    const POINT *p = apt;
    for (int f = 0; f < csz; f++) {
        fb.Start(p[0].x, p[0].y);
        for (int i = 1; i < asz[f]; i++) fb.Line(p[i].x, p[i].y);
        fb.Close();
        p += asz[f];
    }
    return Emit(dc, fb, true, true);
}

BOOL WINAPI Polygon(HDC hdc, const POINT *apt, int cpt) { return PolyPolygon(hdc, apt, &cpt, 1); }

// A rectangle on a bitmap excludes its right and bottom edges in the compatible graphics mode, as
// on Windows: the figure's right and bottom sides move in by one device pixel, so that a frame's
// outline runs along the bitmap's last column and row, and without a pen the fill is a pixel
// smaller each way.
static void ExcludeLowerRight(Figure &f)
{
    FIX minX = f.pts[0].x, maxX = f.pts[0].x, minY = f.pts[0].y, maxY = f.pts[0].y;
    for (const POINTFIX &p : f.pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    for (POINTFIX &p : f.pts) {
        if (maxX - minX > 16 && p.x == maxX) p.x -= 16;
        if (maxY - minY > 16 && p.y == maxY) p.y -= 16;
    }
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    RECTL r = Norm(left, top, right, bottom);
    FigureBuilder fb(dc);
    fb.Start(r.left, r.top);
    fb.Line(r.right, r.top);
    fb.Line(r.right, r.bottom);
    fb.Line(r.left, r.bottom);
    fb.Close();
    if (!dc->drv && dc->gfxMode == GM_COMPATIBLE) ExcludeLowerRight(fb.figs.back());
    return Emit(dc, fb, true, true);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    RECTL r = Norm(left, top, right, bottom);
    FigureBuilder fb(dc);
    AddRoundRect(fb, r.left, r.top, r.right, r.bottom, width, height);
    return Emit(dc, fb, true, true);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    RECTL r = Norm(left, top, right, bottom);
    FigureBuilder fb(dc);
    AddEllipse(fb, r.left, r.top, r.right, r.bottom);
    return Emit(dc, fb, true, true);
}

// ---- the path bracket
// The DC of a path call in the path state it needs (-1: any); NULL with the error set.
static DC *PathDC(HDC hdc, int need)
{
    DC *dc = GetDC(hdc);
    if (dc && need >= 0 && dc->pathState != need) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return NULL;
    }
    return dc;
}

static BOOL SetPathState(HDC hdc, int need, int state, bool clear)
{
    DC *dc = PathDC(hdc, need);
    if (!dc) return FALSE;
    if (clear) dc->path.clear();
    dc->pathState = state;
    return TRUE;
}

BOOL WINAPI BeginPath(HDC hdc) { return SetPathState(hdc, -1, 1, true); }
BOOL WINAPI EndPath(HDC hdc) { return SetPathState(hdc, 1, 2, false); }
BOOL WINAPI AbortPath(HDC hdc) { return SetPathState(hdc, -1, 0, true); }

BOOL WINAPI CloseFigure(HDC hdc)
{
    DC *dc = PathDC(hdc, 1);
    if (!dc) return FALSE;
    if (dc->path.empty()) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return FALSE;
    }
    dc->path.back().closed = true;
    return TRUE;
}

static BOOL RenderPath(HDC hdc, bool fill, bool stroke)
{
    DC *dc = PathDC(hdc, 2);
    if (!dc) return FALSE;
    Figures figs;
    figs.swap(dc->path);
    dc->pathState = 0;
    if (fill)
        for (Figure &f : figs) f.closed = true;   // filling closes every open figure
    return RenderFigures(dc, figs, fill, stroke);
}

BOOL WINAPI FillPath(HDC hdc) { return RenderPath(hdc, true, false); }
BOOL WINAPI StrokePath(HDC hdc) { return RenderPath(hdc, false, true); }
BOOL WINAPI StrokeAndFillPath(HDC hdc) { return RenderPath(hdc, true, true); }

}  // extern "C"
