// Integer geometry that the printed watermark and the dialog's sample share: turning an offset
// about a centre, the frames around a stamp's text, the extent of a turned box, and where a
// repeat grid starts on the page.
#pragma once

#include <windows.h>

// The offset (px, py) from (cx, cy) turned by the angle whose cosine and sine, times 10,000, are c
// and s: counter-clockwise on a page whose y grows downward. Each product is formed before the
// division; the result is held inside the 32-bit range.
POINT WmTurnOffset(LONGLONG px, LONGLONG py, LONGLONG c, LONGLONG s, LONG cx, LONG cy);
// Width and height taken by the box (-hw, hh), (hw, hh), (hw, -hh), (-hw, -hh) once turned: the
// larger span of its two diagonals on each axis.
SIZE WmTurnedBoxExtent(LONG hw, LONG hh, LONGLONG c, LONGLONG s);
// The first line of a grid of the given pitch that passes through half + shift (modulo the
// pitch): at or before 0, so the grid covers the page from its edge. The pitch must be positive.
LONG WmGridStart(LONG half, LONG pitch, LONG shift);

// A caller's turning tables: cosine and sine of (i - 180) degrees times 1,000,000 for i from 0 to
// 359 at least. The printed watermark and the sample round their tables apart, on purpose.
typedef struct WmTurnTables {
    const INT32 *cosines;
    const INT32 *sines;
} WmTurnTables;

// The offset (px, py) from (cx, cy) turned by `angle` whole degrees with the caller's tables.
POINT WmTurnByTables(const WmTurnTables *tables, LONGLONG px, LONGLONG py, INT angle, LONG cx, LONG cy);

// The frame around a stamp's text centred on (cx, cy), turned by `angle`: its half-axes are
// `factor` times the text's width and height, the horizontal one at least the vertical one. The
// ellipse has `count` points at whole degrees from 0; the box is its corners, closed.
#define WM_BOX_FRAME_POINTS 5
void WmEllipseFrame(const WmTurnTables *tables, double factor, LONG cx, LONG cy, LONG textWidth, LONG textHeight,
                    INT angle, POINT *points, INT count);
void WmBoxFrame(const WmTurnTables *tables, double factor, LONG cx, LONG cy, LONG textWidth, LONG textHeight,
                INT angle, POINT points[WM_BOX_FRAME_POINTS]);
