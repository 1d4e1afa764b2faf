// Integer geometry that the printed watermark and the dialog's sample share: turning an offset
// about a centre, the extent of a turned box, and where a repeat grid starts on the page.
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
