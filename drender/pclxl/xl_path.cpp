// Path operators and the conversion of engine paths into PCL XL subpaths, with relative
// segments in the most compact point encoding.
#include "pclxl/xl_path.h"

#include "pclxl/pclxl_encode.h"

// ---- coordinates

SHORT FixToDevice(FIX value, BOOL fWatermark)
{
    LONG lo = fWatermark ? -32767 : -32768;
    LONG v = value >> 4;  // arithmetic: rounds toward minus infinity
    if (v < lo)
        return (SHORT)lo;
    if (v > 32767)
        return 32767;
    return (SHORT)v;
}

static SHORT ClampShort(LONG v)
{
    return (SHORT)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// ---- single operators

void XlSetCursor(XlGraphics* pGfx, LONG x, LONG y)
{
    // A coordinate beyond the 16-bit range is reached in two steps: to the range's edge, then
    // the rest relative to it.
    LONG x0 = x, y0 = y;
    BOOL fSplit = FALSE;
    if (x < -32768 || x > 32767)
    {
        x0 = x < 0 ? -32768 : 32767;
        y0 = 0;
        fSplit = TRUE;
    }
    if (y < -32768 || y > 32767)
    {
        y0 = y < 0 ? -32768 : 32767;
        if (!fSplit)
            x0 = 0;
        fSplit = TRUE;
    }
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqSInt16XY(&seq, (SHORT)x0, (SHORT)y0);
    XlSeqAttr(&seq, xlaPoint);
    XlSeqOp(&seq, xloSetCursor);
    if (!fSplit)
        return;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqSInt16XY(&seq, ClampShort(x - x0), ClampShort(y - y0));
    XlSeqAttr(&seq, xlaPoint);
    XlSeqOp(&seq, xloSetCursorRel);
}

// The points packed as embedded data: two 16-bit values (eSInt16) or two signed bytes per
// point. Null when memory is short.
static BYTE* PackPoints(const XlPoint* pPoints, DWORD count, BYTE pointType, DWORD* pcb)
{
    DWORD each = pointType == eSByte ? 2 : 4;
    *pcb = count * each;
    BYTE* pb = (BYTE*)HeapAlloc(GetProcessHeap(), 0, *pcb);
    for (DWORD i = 0; pb != nullptr && i < count; i++)
    {
        BYTE* p = pb + i * each;
        WORD x = (WORD)pPoints[i].x, y = (WORD)pPoints[i].y;
        if (each == 2)
        {
            p[0] = (BYTE)x;
            p[1] = (BYTE)y;
        }
        else
        {
            p[0] = (BYTE)(x & 0xFF);
            p[1] = (BYTE)(x >> 8);
            p[2] = (BYTE)(y & 0xFF);
            p[3] = (BYTE)(y >> 8);
        }
    }
    return pb;
}

// NumberOfPoints, PointType, the operator, then the points as embedded data; nothing when
// the points cannot be packed.
static void WriteSegments(XlGraphics* pGfx, XlOperator op, DWORD count, const XlPoint* pPoints,
                          BYTE pointType)
{
    DWORD cb = 0;
    BYTE* pb = PackPoints(pPoints, count, pointType, &cb);
    if (pb == nullptr)
        return;
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqUInt16(&seq, (WORD)count);
    XlSeqAttr(&seq, xlaNumberOfPoints);
    XlSeqUByte(&seq, pointType);
    XlSeqAttr(&seq, xlaPointType);
    XlSeqOp(&seq, op);
    XlWriteEmbedded(pGfx->pSink, pb, cb);
    HeapFree(GetProcessHeap(), 0, pb);
}

// A point count the NumberOfPoints attribute can carry; 0 sends nothing.
static DWORD SegmentCount(DWORD count)
{
    return count > 0xFFFF ? 0xFFFF : count;
}

// A marked segment operator with its points; nothing without points.
static void WriteMarkedSegments(XlGraphics* pGfx, DWORD mark, XlOperator op, DWORD count,
                                const XlPoint* pPoints, BYTE pointType)
{
    XlMarkContent(pGfx, mark);
    count = SegmentCount(count);
    if (pPoints != nullptr && count != 0)
        WriteSegments(pGfx, op, count, pPoints, pointType);
}

void XlLinePath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints)
{
    if (count != 1 || pPoints == nullptr)
    {
        WriteMarkedSegments(pGfx, XL_MARK_LINE_PATH, xloLinePath, count, pPoints, eSInt16);
        return;
    }
    // One point goes as the EndPoint attribute.
    XlMarkContent(pGfx, XL_MARK_LINE_PATH);
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqSInt16XY(&seq, pPoints[0].x, pPoints[0].y);
    XlSeqAttr(&seq, xlaEndPoint);
    XlSeqOp(&seq, xloLinePath);
}

void XlBezierPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints)
{
    WriteMarkedSegments(pGfx, XL_MARK_BEZIER_PATH, xloBezierPath, count, pPoints, eSInt16);
}

void XlLineRelPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints, BYTE pointType)
{
    WriteMarkedSegments(pGfx, XL_MARK_LINE_REL_PATH, xloLineRelPath, count, pPoints, pointType);
}

void XlBezierRelPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints, BYTE pointType)
{
    WriteMarkedSegments(pGfx, XL_MARK_BEZIER_REL_PATH, xloBezierRelPath, count, pPoints, pointType);
}

static void WriteBoxOp(XlSink* pSink, BOOL fSigned, WORD l, WORD t, WORD r, WORD b, XlOperator op)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    if (fSigned)
        XlSeqSInt16Box(&seq, (SHORT)l, (SHORT)t, (SHORT)r, (SHORT)b);
    else
        XlSeqUInt16Box(&seq, l, t, r, b);
    XlSeqAttr(&seq, xlaBoundingBox);
    XlSeqOp(&seq, op);
}

void XlRectanglePath(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    XlMarkContent(pGfx, XL_MARK_RECTANGLE_PATH);
    WriteBoxOp(pGfx->pSink, TRUE, left, top, right, bottom, xloRectanglePath);
}

void XlRectanglePathUBox(XlGraphics* pGfx, WORD left, WORD top, WORD right, WORD bottom)
{
    WriteBoxOp(pGfx->pSink, FALSE, left, top, right, bottom, xloRectanglePath);
}

void XlRectangle(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    XlMarkContent(pGfx, XL_MARK_RECTANGLE);
    WriteBoxOp(pGfx->pSink, TRUE, left, top, right, bottom, xloRectangle);
}

void XlCloseSubPath(XlGraphics* pGfx)
{
    XlMarkContent(pGfx, XL_MARK_CLOSE_SUBPATH);
    XlWriteOperator(pGfx->pSink, xloCloseSubPath);
}

void XlPaintPath(XlGraphics* pGfx)
{
    XlMarkContent(pGfx, XL_MARK_PAINT_PATH);
    XlWriteOperator(pGfx->pSink, xloPaintPath);
}

void XlNewPath(XlGraphics* pGfx)
{
    XlWriteOperator(pGfx->pSink, xloNewPath);
}

// ---- relative points

static BOOL FitsByte(LONG v)
{
    return v >= -128 && v <= 127;
}

static XlPoint StartPoint(DWORD start)
{
    XlPoint p = {(SHORT)(WORD)(start & 0xFFFF), (SHORT)(WORD)(start >> 16)};
    return p;
}

// Replaces a point by its difference to `from`; FALSE when the difference needs 16 bits.
static BOOL MakeRelative(XlPoint* p, XlPoint from)
{
    LONG dx = (LONG)p->x - from.x;
    LONG dy = (LONG)p->y - from.y;
    p->x = (SHORT)dx;
    p->y = (SHORT)dy;
    return FitsByte(dx) && FitsByte(dy);
}

// Differences to the start, which moves to every step-th point (each point for lines, each
// curve's end for curves).
static BYTE ToRelative(XlPoint* pPoints, DWORD start, DWORD count, DWORD step)
{
    XlPoint from = StartPoint(start);
    BOOL fBytes = TRUE;
    for (DWORD i = 0; i < count; i++)
    {
        XlPoint absolute = pPoints[i];
        fBytes &= MakeRelative(&pPoints[i], from);
        if ((i + 1) % step == 0)
            from = absolute;
    }
    return fBytes ? eSByte : eSInt16;
}

BYTE ToLineRelative(XlPoint* pPoints, DWORD start, DWORD count)
{
    return ToRelative(pPoints, start, count, 1);
}

BYTE ToBezierRelative(XlPoint* pPoints, DWORD start, DWORD count)
{
    return ToRelative(pPoints, start, count, 3);
}

static DWORD PackPoint(XlPoint p)
{
    return (DWORD)(WORD)p.x | ((DWORD)(WORD)p.y << 16);
}

// TRUE when every difference the relative form would carry fits 16 bits.
static BOOL RelativeFits(const XlPoint* pPoints, DWORD count, XlPoint from, BOOL fBezier)
{
    for (DWORD i = 0; i < count; i++)
    {
        LONG dx = (LONG)pPoints[i].x - from.x;
        LONG dy = (LONG)pPoints[i].y - from.y;
        if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
            return FALSE;
        if (!fBezier || i % 3 == 2)
            from = pPoints[i];
    }
    return TRUE;
}

// Segments from the current point `from` through count points: relative in the most compact
// form, absolute while drawing a watermark or where a difference would not fit 16 bits.
static void SendSegments(XlGraphics* pGfx, XlPoint* pPoints, DWORD count, BOOL fBezier, XlPoint from)
{
    if (count == 0)
        return;
    if (pGfx->fWatermark || !RelativeFits(pPoints, count, from, fBezier))
    {
        if (fBezier)
            XlBezierPath(pGfx, count, pPoints);
        else
            XlLinePath(pGfx, count, pPoints);
        return;
    }
    if (fBezier)
        XlBezierRelPath(pGfx, count, pPoints, ToBezierRelative(pPoints, PackPoint(from), count));
    else
        XlLineRelPath(pGfx, count, pPoints, ToLineRelative(pPoints, PackPoint(from), count));
}

// ---- engine paths

// One path record sent; `current` is the current point, moved to the record's last point.
static void WriteRecord(XlGraphics* pGfx, const PATHDATA& pd, XlPoint* pCurrent)
{
    DWORD n = pd.count;
    if (n == 0 || pd.pptfx == nullptr)
        return;
    XlPoint* pts = (XlPoint*)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)n * sizeof(XlPoint));
    if (pts == nullptr)
        return;  // the record is skipped
    for (DWORD i = 0; i < n; i++)
    {
        pts[i].x = FixToDevice(pd.pptfx[i].x, pGfx->fWatermark);
        pts[i].y = FixToDevice(pd.pptfx[i].y, pGfx->fWatermark);
    }
    XlPoint last = pts[n - 1];
    BOOL fBezier = (pd.flags & PD_BEZIERS) != 0;
    BOOL fBegun = (pd.flags & PD_BEGINSUBPATH) != 0 && n >= 2;
    if (pd.flags & PD_BEGINSUBPATH)
    {
        XlSetCursor(pGfx, pts[0].x, pts[0].y);
        SendSegments(pGfx, pts + 1, n - 1, fBezier, pts[0]);
    }
    else if (!(pd.flags & PD_ENDSUBPATH))
        SendSegments(pGfx, pts, n, fBezier, *pCurrent);
    if (pd.flags & PD_ENDSUBPATH)
    {
        if (!fBegun)
        {
            XlPoint from = (pd.flags & PD_BEGINSUBPATH) ? pts[0] : *pCurrent;
            SendSegments(pGfx, pts, n, fBezier, from);
        }
        if (pd.flags & PD_CLOSEFIGURE)
            XlCloseSubPath(pGfx);
    }
    *pCurrent = last;
    HeapFree(GetProcessHeap(), 0, pts);
}

void XlWriteSubpaths(XlGraphics* pGfx, PATHOBJ* ppo)
{
    PATHDATA pd;
    XlPoint current = {0, 0};
    BOOL fMore;
    PATHOBJ_vEnumStart(ppo);
    do
    {
        fMore = PATHOBJ_bEnum(ppo, &pd);
        WriteRecord(pGfx, pd, &current);
    } while (fMore);
}
