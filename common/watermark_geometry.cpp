// Integer geometry of the watermark shared by the printed page and the dialog's sample.
#include "watermark_geometry.h"

namespace {

// The limits are symmetric, so a clamped value can be negated without overflow.
LONG ClampLong(LONGLONG v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (LONG)v; }
LONGLONG Span(LONGLONG a, LONGLONG b) { return a > b ? a - b : b - a; }
LONG Max(LONG a, LONG b) { return a > b ? a : b; }

INT TableIndex(INT angle)
{
    // The sum is formed in 64 bits, so an angle near the INT limit does not wrap. Entry 0 stands
    // for -180 degrees: angle 0 gives 180, 190 gives 10 (the entry of -170), and -200 gives -20,
    // lifted to 340 (the entry of 160).
    INT i = (INT)(((LONGLONG)angle + 180) % 360);
    return i < 0 ? i + 360 : i;
}

}  // namespace

POINT WmTurnOffset(LONGLONG px, LONGLONG py, LONGLONG c, LONGLONG s, LONG cx, LONG cy)
{
    POINT p = {ClampLong(cx + (px * c + py * s) / 10000), ClampLong(cy + (py * c - px * s) / 10000)};
    return p;
}

SIZE WmTurnedBoxExtent(LONG hw, LONG hh, LONGLONG c, LONGLONG s)
{
    // q0 and q2 are opposite corners, as are q1 and q3. With hw 100, hh 50 and a quarter turn (c
    // 0, s 10000), q0 is (50, 100) and q2 is (-50, -100), so the extent is 100 by 200.
    POINT q0 = WmTurnOffset(-hw, hh, c, s, 0, 0), q1 = WmTurnOffset(hw, hh, c, s, 0, 0);
    POINT q2 = WmTurnOffset(hw, -hh, c, s, 0, 0), q3 = WmTurnOffset(-hw, -hh, c, s, 0, 0);
    LONGLONG w = Span(q2.x, q0.x), w2 = Span(q3.x, q1.x), h = Span(q2.y, q0.y), h2 = Span(q3.y, q1.y);
    SIZE extent = {ClampLong(w > w2 ? w : w2), ClampLong(h > h2 ? h : h2)};
    return extent;
}

LONG WmGridStart(LONG half, LONG pitch, LONG shift)
{
    if (pitch <= 0)
        return 0;
    // The second modulo lifts a negative remainder into 0 to pitch - 1. Half 500, pitch 300 and
    // shift 0 give 200, which becomes -100: the lines -100, 200, 500 still pass through the
    // middle.
    LONGLONG start = (((LONGLONG)half + shift + pitch) % pitch + pitch) % pitch;
    return (LONG)(start > 0 ? start - pitch : start);
}

POINT WmTurnByTables(const WmTurnTables *tables, LONGLONG px, LONGLONG py, INT angle, LONG cx, LONG cy)
{
    INT i = TableIndex(angle);
    // The tables are scaled by 1,000,000 and WmTurnOffset expects 10,000, hence the division by
    // 100.
    return WmTurnOffset(px, py, tables->cosines[i] / 100, tables->sines[i] / 100, cx, cy);
}

void WmEllipseFrame(const WmTurnTables *tables, double factor, LONG cx, LONG cy, LONG textWidth, LONG textHeight,
                    INT angle, POINT *points, INT count)
{
    LONG ry = (LONG)(textHeight * factor), rx = Max((LONG)(textWidth * factor), ry);
    for (INT i = 0; i < count; i++) {
        INT k = TableIndex(i);
        LONG ex = (LONG)((LONGLONG)rx * (tables->cosines[k] / 100) / 10000);
        LONG ey = (LONG)((LONGLONG)ry * (tables->sines[k] / 100) / 10000);
        points[i] = WmTurnByTables(tables, ex, ey, angle, cx, cy);
    }
}

void WmBoxFrame(const WmTurnTables *tables, double factor, LONG cx, LONG cy, LONG textWidth, LONG textHeight,
                INT angle, POINT points[WM_BOX_FRAME_POINTS])
{
    LONG hh = (LONG)(textHeight * factor), hw = Max((LONG)(textWidth * factor), hh);
    const LONG corners[WM_BOX_FRAME_POINTS][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}};
    for (int i = 0; i < WM_BOX_FRAME_POINTS; i++)
        points[i] = WmTurnByTables(tables, corners[i][0], corners[i][1], angle, cx, cy);
}
