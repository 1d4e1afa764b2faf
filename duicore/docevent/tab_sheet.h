// Tab sheets at print time: the tab texts of a sheet's inter-sheet list entries drawn with GDI
// on the printer page (lengths in 0.1 mm), bracketed by the escapes that make the renderer
// record them as a tab image and play it where a tab sheet is inserted.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "inter_sheet_list.h"

// Largest tab font size taken from a stored entry, in points.
#define TAB_FONT_POINTS_MAX 1000

// Pages placed on one sheet by the settings' N-up choice.
INT NupCellsPerSheet(const OEMDEV *oem);

// The strip width w and the height H of one tab's cell (0.1 mm); FALSE when the tab paper has no
// tabs or no room for them (nothing is drawn then).
BOOL TabStripGeometry(const TabPaperInfo *tab, LONG *w, LONG *H);
// Where the text block of tab t starts on the tab paper (0.1 mm); along: the text runs along
// the strip.
POINT TabCellOrigin(const TabPaperInfo *tab, LONG w, LONG H, INT t, BOOL portrait, BOOL notMirrored, BOOL along);
// The four margin values of the job's paper in the model's paper list (output paper, or the
// document paper for the finished sizes 356 and 357); all 0 when the paper is not listed.
void GetPaperMarginInfo(const OEMDEV *oem, INT32 margins[4]);

// The tab strip filled white, in device pixels of dpiX and dpiY. The Rectangle result.
BOOL DrawTabBackground(HDC hdc, const InterSheetListRec *list, BOOL portrait, BOOL notMirrored, LONG w, LONG H,
                       LONG dpiX, LONG dpiY);
// An entry's tab text in its font, size, slant and direction, on a device context mapped to
// 0.1 mm with the origin at the tab's cell. 1/0.
BOOL DrawTabText(HDC hdc, HMODULE module, BYTE nOrientation, BOOL notMirrored, const TabPaperInfo *tab,
                 const PerPageEntry *entry, LONG w, LONG H);
// The lines of text (CR LF between them) placed in the cell by the entry's position choices and
// turned to the page's direction. 1/0 (the first failed TextOutW).
BOOL DrawTabTextLines(HDC hdc, LPCWSTR text, INT textPosition, INT positionH, INT positionV, BOOL portrait,
                      BOOL notMirrored, BOOL along, LONG w, LONG H);
