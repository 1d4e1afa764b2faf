// Path operators (cursor, line and Bézier segments, rectangles, close and paint) and the
// conversion of an engine path (28.4 fixed point) into PCL XL subpaths.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "pclxl/xl_gstate.h"

// A device point as the path operators carry it.
struct XlPoint
{
    SHORT x;
    SHORT y;
};

// A 28.4 coordinate in device units (rounded toward minus infinity), kept inside the 16-bit
// range; fWatermark: the watermark's limits of -32,767 to 32,767.
SHORT FixToDevice(FIX value, BOOL fWatermark);

// SetCursor to (x, y); a coordinate outside the 16-bit range is reached with SetCursorRel.
void XlSetCursor(XlGraphics* pGfx, LONG x, LONG y);
void XlLinePath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints);
void XlBezierPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints);
// Relative segments; pointType eSByte packs each difference in a signed byte.
void XlLineRelPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints, BYTE pointType);
void XlBezierRelPath(XlGraphics* pGfx, DWORD count, const XlPoint* pPoints, BYTE pointType);
void XlRectanglePath(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom);
void XlRectanglePathUBox(XlGraphics* pGfx, WORD left, WORD top, WORD right, WORD bottom);
void XlRectangle(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom);
void XlCloseSubPath(XlGraphics* pGfx);
void XlPaintPath(XlGraphics* pGfx);
void XlNewPath(XlGraphics* pGfx);

// Rewrite absolute points in place as differences: lines to the previous point (the first to
// start), curves to the start of their curve, which moves to each curve's end. start holds x
// in its low and y in its high 16 bits. Answer eSByte when every difference fits a signed
// byte, else eSInt16.
BYTE ToLineRelative(XlPoint* pPoints, DWORD start, DWORD count);
BYTE ToBezierRelative(XlPoint* pPoints, DWORD start, DWORD count);

// Sends the engine path's subpaths into the current path.
void XlWriteSubpaths(XlGraphics* pGfx, PATHOBJ* ppo);
