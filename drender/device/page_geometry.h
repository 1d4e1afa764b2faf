// Page geometry in device dots: the job's paper, orientation and resolution turned into the
// page, printable area and margins the graphics engine is told.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"

#pragma pack(push, 1)
// Oriented as printed: width runs across the printed page.
typedef struct tagPageGeometry {
    INT32 nPageWidth, nPageLength;            // 0.1 mm
    INT32 nPrintableWidth, nPrintableLength;  // 0.1 mm
    INT32 nPageWidthDots, nPageLengthDots;
    INT32 nPrintableWidthDots, nPrintableLengthDots;
    INT32 nLeftMarginDots, nTopMarginDots;
} PageGeometry;
#pragma pack(pop)
static_assert(sizeof(PageGeometry) == 40, "PageGeometry layout");

// A length in 0.1 mm as dots at `resolution` dots per inch, rounded as margins and widths are.
INT32 DotsFromTenthMm(INT32 value, INT32 resolution);

// The model's default margins (left, top, right, bottom) in dots at a resolution.
void GetDefaultMarginsDots(INT32 margins[4], INT32 resolution);

// 0, or the N-up id 1 to 5 of the settings (posters count as no N-up).
INT GetNupMode(const DevModeWorkBlock *block);

// The geometry of the block's paper for an orientation (1 portrait, anything else landscape);
// `extra`, 16 bytes, is cleared. Reads the process model; a paper it lacks gets the defaults.
void ComputePageGeometry(PageGeometry *out, BYTE *extra, const DevModeWorkBlock *block, INT orientation);

// Dot margins (left, top, right, bottom) of a paper at a resolution: the first row of its
// dot-margin table for the resolution (none: the margins stay), else its 0.1 mm margins
// converted, else the margins stay.
void ApplyPaperMarginsDots(INT32 dots[4], const PaperDotMargin rows[PAPER_DOT_ROWS], BOOL hasDotMargins,
                           const INT32 tenths[4], BOOL hasMargins, INT32 resolution);
// Page dots across and along from the paper entry's dot table (the last row of each
// resolution), else from the 0.1 mm page size; a null entry has no table.
void SetPageDots(PageGeometry *g, const PaperSizeEntry *paper, BOOL portrait, INT32 resoX, INT32 resoY);
// Printable dots and the margins reported for the page from its dot margins.
void SetPrintableDots(PageGeometry *g, const INT32 margins[4], BOOL portrait, BOOL rotate270);
