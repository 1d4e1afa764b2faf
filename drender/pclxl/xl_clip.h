// Clip operators: rectangle clips, the current path made the clip, and the clip to the page or
// to the logical page of N-up, booklet and zoomed output.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "device/page_geometry.h"
#include "pclxl/xl_gstate.h"


// What the clip to the page depends on, taken from the job's settings and layout by the job
// control for the current page.
struct XlPageClip
{
    INT   nupMode;             // N-up id 1 to 5 (2-, 4-, 6-, 9-, 16-up); 0 none or poster
    BOOL  fDriverBooklet;      // the driver makes the booklet
    BOOL  fScaleAuto;          // automatic scaling
    INT32 nScale;              // zoom in percent
    INT32 nFitScalePercent;    // zoom that fits the document paper onto the output paper
    BOOL  fOutputSizeAsPaper;  // the output size is "same as the paper"
    INT32 nOutPaperWidth;      // output paper in 0.1 mm
    INT32 nOutPaperLength;
    BOOL  fPoster;             // a poster layout (N-up 7 to 9)
    BOOL  fBookletJob;         // the job prints a booklet
    BOOL  fModelBooklet;       // the model makes booklets in the driver
    PageGeometry page;         // the current page
    PageGeometry docPaper;     // the output paper's area in the document's orientation
};

// Resets the clip to the page or logical page, once until the next clip change.
void XlClipToPage(XlGraphics* pGfx);
void XlSetClipRectangle(XlGraphics* pGfx, SHORT left, SHORT top, SHORT right, SHORT bottom);
void XlSetClipToArea(XlGraphics* pGfx, WORD width, WORD length);
// The current path becomes the clip, then the logical page intersection.
void XlSetClipReplace(XlGraphics* pGfx);
void XlSetClipIntersect(XlGraphics* pGfx);
// Intersects the clip with the logical page area where one applies.
void XlClipToLogicalPage(XlGraphics* pGfx);
// Logical page size in dots of an N-up cell or booklet page.
void GetLogicalPageSize(const XlPageClip* pPage, LONG* pWidth, LONG* pLength);
// Clip size in dots of a zoomed page.
void GetZoomedClipSize(const XlPageClip* pPage, LONG* pWidth, LONG* pLength);
void ReleaseClipPathCache(XlGraphics* pGfx);
