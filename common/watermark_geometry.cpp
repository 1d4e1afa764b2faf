// Integer geometry of the watermark shared by the printed page and the dialog's sample.
#include "watermark_geometry.h"

namespace {

LONG ClampLong(LONGLONG v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (LONG)v; }
LONGLONG Span(LONGLONG a, LONGLONG b) { return a > b ? a - b : b - a; }

}  // namespace

POINT WmTurnOffset(LONGLONG px, LONGLONG py, LONGLONG c, LONGLONG s, LONG cx, LONG cy)
{
    POINT p = {ClampLong(cx + (px * c + py * s) / 10000), ClampLong(cy + (py * c - px * s) / 10000)};
    return p;
}

SIZE WmTurnedBoxExtent(LONG hw, LONG hh, LONGLONG c, LONGLONG s)
{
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
    LONGLONG start = (((LONGLONG)half + shift + pitch) % pitch + pitch) % pitch;
    return (LONG)(start > 0 ? start - pitch : start);
}
