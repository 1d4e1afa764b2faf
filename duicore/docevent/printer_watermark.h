// The watermark drawn with GDI on the printer page: font finding and fitting, whole-degree
// integer rotation, one watermark or a tiled pattern, the outline passes that stand in for a
// missing bold face, and the circle and box frames.
#pragma once

#include <windows.h>

#define WM_TABLE_SIZE 360
// cos and sin of (index - 180) degrees times 1,000,000, truncated toward zero.
extern const INT32 WmCosTable[WM_TABLE_SIZE];
extern const INT32 WmSinTable[WM_TABLE_SIZE];

#define WM_FRAME_CIRCLE 2
#define WM_FRAME_BOX 3
#define WM_STYLE_BOLD 3
#define WM_STYLE_BOLD_ITALIC 4

// Table entries of an angle in degrees (any value: taken modulo 360).
INT32 WmCos(INT angle);
INT32 WmSin(INT angle);
// (x, y) turned by angle degrees counter-clockwise on the page about (cx, cy), in whole units.
POINT WmRotate(LONG x, LONG y, INT angle, LONG cx, LONG cy);

// The LOGFONTW of a TrueType face found on hdc (exact face name; a face of the wanted slant
// first), with lfWidth and lfWeight 0 and lfItalic the flag. 1, or 0 when hdc has no such face.
BOOL WmFindFont(HDC hdc, HMODULE module, LPCWSTR face, BOOL italic, LOGFONTW *out);
int CALLBACK WmFontEnumProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam);

// The text once, its start (x, y) turned about (cx, cy); ten attempts 50 ms apart. 1/0.
BOOL WmDrawTextAt(HDC hdc, LPCWSTR text, LONG x, LONG y, INT angle, LONG cx, LONG cy);
// The text around (x0, y0), never on it: eight directions at step, 2 step ... count step. 1/0.
BOOL WmDrawOutline(HDC hdc, LPCWSTR text, LONG x0, LONG y0, INT angle, LONG cx, LONG cy, LONG step, LONG count);
// The frames about (cx, cy): the Polyline result.
BOOL WmDrawCircleFrame(HDC hdc, LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, COLORREF color,
                       INT penWidth);
BOOL WmDrawBoxFrame(HDC hdc, LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, COLORREF color,
                    INT penWidth);

// One watermark centred on (x, y), with its frame. 1/0.
BOOL WmDrawOne(HDC hdc, LONG x, LONG y, const TEXTMETRICW *tm, LONG textWidth, BOOL outline, COLORREF color,
               LPCWSTR text, INT style, INT angle, INT frame, INT penWidth);
// The page tiled with watermarks, the grid laid from the page's centre and shifted by the
// position (percentages of the tile pitch). 1, also when no tile fell on the page; 0 when a tile
// failed.
BOOL WmDrawTiled(HDC hdc, INT resoH, INT resoV, const TEXTMETRICW *tm, LONG textWidth, BOOL outline, COLORREF color,
                 LPCWSTR text, INT style, INT angle, INT frame, INT penWidth, LONG posX, LONG posY, LONG width,
                 LONG height);
