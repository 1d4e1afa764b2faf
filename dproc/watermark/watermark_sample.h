// The watermark sample of the Watermark Setting dialog, without windows: its drawing record, the
// font and colour it uses, and its geometry in points of the paper (sines and cosines times
// 1,000,000 from two tables, integer arithmetic only).
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"

#define WM_SAMPLE_TEXT_UNITS 64
#define WM_FRAME_NONE 1
#define WM_FRAME_ELLIPSE 2
#define WM_FRAME_SQUARE 3
#define WM_SAMPLE_TABLE_SIZE 361
#define WM_ELLIPSE_POINTS 361
#define WM_BOX_POINTS 5
#define WM_USER_COLOR_FLAG 0xFF000000u

#pragma pack(push, 1)
// One per sheet: what the sample draws. The page fills the paper fields, WmMakeDrawInfo the rest.
typedef struct WmDrawInfo {
    RECT rcPaper;                            // 0, 0, width, length in 0.1 mm, orientation applied
    RECT rcPaperInch;                        // the same in 1/100 inch
    RECT rcPagePt;                           // the same in points
    WCHAR szWmkText[WM_SAMPLE_TEXT_UNITS];
    LOGFONTW lfFont;
    DWORD crColor;                           // COLORREF; high byte 0xFF for a user colour
    INT32 nPosX, nPosY;                      // percent of half the page, -100..100
    INT32 wFrame;                            // WM_FRAME_*
    RECT rcSample;                           // the miniature page in the sample control, pixels
} WmDrawInfo;
#pragma pack(pop)
static_assert(sizeof(WmDrawInfo) == 300 && offsetof(WmDrawInfo, szWmkText) == 48 &&
                  offsetof(WmDrawInfo, lfFont) == 176 && offsetof(WmDrawInfo, crColor) == 268 &&
                  offsetof(WmDrawInfo, rcSample) == 284,
              "WmDrawInfo layout");

// cos and sin of (i - 180) degrees times 1,000,000, truncated toward zero, i = 0..360.
extern const INT32 WmCosTable[WM_SAMPLE_TABLE_SIZE];
extern const INT32 WmSinTable[WM_SAMPLE_TABLE_SIZE];
// The (offset) point turned by `angle` degrees about (cx, cy) with the tables.
POINT WmSampleRotate(LONG px, LONG py, INT angle, LONG cx, LONG cy);

// Weight and slant of a style (1 regular, 2 italic, 3 bold, 4 bold italic); other values and a
// null record change nothing.
void WmSetFontStyle(WmDrawInfo *info, INT style);
// The record's part of WmMakeDrawInfo once the font family is known: `family` (null: zeros) is the
// LOGFONTW found for the face, then the face, style, size and angle of the record, its text,
// colour, position and frame. The paper fields and rcSample stay.
void WmFillDrawInfo(WmDrawInfo *info, const WMInfo *wm, const LOGFONTW *family);
// The paper fields of a paper of width x length in 0.1 mm.
void WmSetDrawInfoPaper(WmDrawInfo *info, LONG width, LONG length);

// The miniature page in a control's client rectangle: 80 % of the control's height (portrait) or
// width, centred. Empty for a paper without extent.
RECT WmFitSampleRect(const RECT *client, LONG paperRight, LONG paperBottom);

// The colour the text is drawn in: the low 24 bits, lightened for transparent text, grey in
// grayscale mode.
COLORREF WmSampleTextColor(DWORD color, BOOL transparent, BOOL grayscale);
// Whether two colour values name the same colour item: equal, or both user colours.
BOOL WmSameColorItem(DWORD a, DWORD b);
// The frame pen's width for the font height (0 draws one pixel).
INT WmFramePenWidth(INT frame, LONG fontHeight);

// Where a stamp of text width W and height H centred on (cx, cy) starts its text.
POINT WmStampTextOrigin(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle);
// The frame's polyline about (cx, cy).
void WmEllipseFramePoints(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle,
                          POINT points[WM_ELLIPSE_POINTS]);
void WmBoxFramePoints(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, POINT points[WM_BOX_POINTS]);

// The repeat grid: the cell size and the first centre at or before the page's top-left corner.
typedef struct WmRepeatGrid {
    LONG cellWidth, cellHeight;
    LONG x0, y0;
} WmRepeatGrid;
WmRepeatGrid WmMakeRepeatGrid(LONG textWidth, LONG textHeight, INT frame, INT size, INT angle, LONG posX, LONG posY,
                              LONG pageWidth, LONG pageHeight);
// Calls `stamp` for each centre of the grid on the page, rows from the top, until it returns FALSE;
// FALSE when a stamp failed.
typedef BOOL (*WmStampFn)(void *context, LONG x, LONG y);
BOOL WmForEachRepeatCentre(const WmRepeatGrid *grid, LONG pageWidth, LONG pageHeight, WmStampFn stamp, void *context);
// The centre of a single stamp on a page of the given size.
POINT WmSingleStampCentre(LONG pageWidth, LONG pageHeight, LONG posX, LONG posY);
