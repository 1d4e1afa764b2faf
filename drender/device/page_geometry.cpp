// Page geometry in device dots from the settings record and the model's paper entries.
#include "device/page_geometry.h"

#include <string.h>
#include "model_info.h"
#include "option_list.h"

namespace {

// OEMDEV::nNup values 7 to 9 are posters, which GetNupMode reports as 0.
#define NUP_POSTER_FIRST 7
#define NUP_POSTER_LAST 9
#define ORIENT_PORTRAIT_CODE 1

// Index order of each four-margin array here, in dots or 0.1 mm; the sides are those of the
// portrait sheet, whatever the page's orientation.
enum { M_LEFT, M_TOP, M_RIGHT, M_BOTTOM };

// d = r * v / 254 with unsigned division: page sizes without a dot table.
INT32 PageDots(INT32 value, INT32 resolution) { return (INT32)((DWORD)resolution * (DWORD)value / 254u); }

// A null result is usable: ComputePageGeometry then keeps the default margins, and SetPageDots
// works from the 0.1 mm page size.
const PaperSizeEntry *FindPaper(const ModelInfo *model, INT32 code)
{
    if (!model)
        return NULL;
    return (const PaperSizeEntry *)OptionListFindId(model->PaperSizeList, sizeof(PaperSizeEntry), code);
}

void ConvertMargins(INT32 dots[4], const INT32 tenths[4], INT32 resolution)
{
    for (int i = 0; i < 4; i++)
        dots[i] = DotsFromTenthMm(tenths[i], resolution);
}

// The last dot-table row of a resolution; null without one.
const PaperDotExtent *DotRow(const PaperSizeEntry *paper, INT32 resolution)
{
    if (!paper || !paper->bHasDotExtents)
        return NULL;
    const PaperDotExtent *found = NULL;
    for (const PaperDotExtent &row : paper->dotExtents) {
        // A zero resolution ends the table early; rows behind it are not read.
        if (row.nResolution == 0)
            break;
        // No break on a match, so a later row for the same resolution replaces an earlier one.
        if (row.nResolution == resolution)
            found = &row;
    }
    return found;
}

}  // namespace

INT32 DotsFromTenthMm(INT32 value, INT32 resolution)
{
    // Rounds to the nearest thousandth of an inch first (127 is half of 254), then cuts to whole
    // dots: 50 (5 mm) at 600 dpi gives 50127 / 254 = 197, then 197 * 600 / 1000 = 118. The 64-bit
    // products keep large lengths from overflowing.
    return (INT32)((INT64)resolution * (((INT64)value * 1000 + 127) / 254) / 1000);
}

void GetDefaultMarginsDots(INT32 margins[4], INT32 resolution)
{
    // Without a model the margins stay zero.
    memset(margins, 0, 4 * sizeof(INT32));
    const ModelInfo *model = g_pModelInfo;
    if (!model)
        return;
    UserPaperDotMargin rows[6];
    INT32 tenths[4];
    memcpy(rows, (const BYTE *)model + offsetof(ModelInfo, UserPaperDotMargins), sizeof rows);
    memcpy(tenths, (const BYTE *)model + offsetof(ModelInfo, UserPaperMargins), sizeof tenths);
    // The first row for the exact resolution wins; the 0.1 mm margins are converted only when no
    // row matches.
    for (const UserPaperDotMargin &row : rows)
        if (row.nResolution == resolution) {
            const INT32 m[4] = {row.nLeft, row.nTop, row.nRight, row.nBottom};
            memcpy(margins, m, sizeof m);
            return;
        }
    ConvertMargins(margins, tenths, resolution);
}

INT GetNupMode(const DevModeWorkBlock *block)
{
    const OEMDEV &oem = block->dm.oem;
    if (!oem.bNup || (oem.nNup >= NUP_POSTER_FIRST && oem.nNup <= NUP_POSTER_LAST))
        return 0;
    return oem.nNup;
}

void ApplyPaperMarginsDots(INT32 dots[4], const PaperDotMargin rows[PAPER_DOT_ROWS], BOOL hasDotMargins,
                           const INT32 tenths[4], BOOL hasMargins, INT32 resolution)
{
    if (hasDotMargins) {
        // Unlike DotRow, this takes the first match and does not stop at a zero resolution.
        for (int i = 0; i < PAPER_DOT_ROWS; i++)
            if (rows[i].nResolution == resolution) {
                const INT32 m[4] = {rows[i].nLeft, rows[i].nTop, rows[i].nRight, rows[i].nBottom};
                memcpy(dots, m, sizeof m);
                return;
            }
        return;   // no row for this resolution: the margins given stay
    }
    if (hasMargins)
        ConvertMargins(dots, tenths, resolution);
}

void SetPageDots(PageGeometry *g, const PaperSizeEntry *paper, BOOL portrait, INT32 resoX, INT32 resoY)
{
    // Dot tables hold the portrait width and length; a landscape page reads them crosswise.
    const PaperDotExtent *across = DotRow(paper, resoX), *along = DotRow(paper, resoY);
    // Each axis looks up its own resolution and falls back on its own, so one may come from the
    // table and the other from PageDots. The fallback reads nPageWidth and nPageLength, which must
    // be set before and are already oriented.
    g->nPageWidthDots = across ? (portrait ? across->nWidth : across->nLength) : PageDots(g->nPageWidth, resoX);
    g->nPageLengthDots = along ? (portrait ? along->nLength : along->nWidth) : PageDots(g->nPageLength, resoY);
}

// Subtracts from the page dots, so SetPageDots has to run first.
void SetPrintableDots(PageGeometry *g, const INT32 m[4], BOOL portrait, BOOL rotate270)
{
    if (portrait) {
        g->nPrintableWidthDots = g->nPageWidthDots - (m[M_LEFT] + m[M_RIGHT]);
        g->nPrintableLengthDots = g->nPageLengthDots - (m[M_TOP] + m[M_BOTTOM]);
        g->nLeftMarginDots = m[M_LEFT];
        g->nTopMarginDots = m[M_TOP];
    } else {
        // A landscape page's width runs along the sheet's length, so the sheet's top and bottom
        // margins come off it.
        g->nPrintableWidthDots = g->nPageWidthDots - (m[M_TOP] + m[M_BOTTOM]);
        g->nPrintableLengthDots = g->nPageLengthDots - (m[M_LEFT] + m[M_RIGHT]);
        // The turn decides which sheet edge lies at the page's left and top. Margins 10, 20, 30,
        // 40 (left, top, right, bottom) give left 40 and top 10, or with rotate270 left 20 and top
        // 30.
        g->nLeftMarginDots = rotate270 ? m[M_TOP] : m[M_BOTTOM];
        g->nTopMarginDots = rotate270 ? m[M_RIGHT] : m[M_LEFT];
    }
}

void ComputePageGeometry(PageGeometry *out, BYTE *extra, const DevModeWorkBlock *block, INT orientation)
{
    const OEMDEV &oem = block->dm.oem;
    const bool portrait = orientation == ORIENT_PORTRAIT_CODE;
    const INT32 W = oem.sizPaper.cx, L = oem.sizPaper.cy;
    // Printable size of the sheet in portrait, in 0.1 mm; landscape swaps the two below.
    const INT32 PW = W - oem.rcMargin.right - oem.rcMargin.left;
    const INT32 PL = L - oem.rcMargin.bottom - oem.rcMargin.top;
    const INT32 resoH = oem.nResoH, resoV = oem.nResoV;
    PageGeometry g = {};
    g.nPageWidth = portrait ? W : L;
    g.nPageLength = portrait ? L : W;
    g.nPrintableWidth = portrait ? PW : PL;
    g.nPrintableLength = portrait ? PL : PW;

    INT32 m[4];
    // Defaults go in first because ApplyPaperMarginsDots leaves them standing where the paper has
    // no margins of its own for this resolution.
    GetDefaultMarginsDots(m, resoH);
    const PaperSizeEntry *paper = FindPaper(g_pModelInfo, oem.nPaperSize);
    if (paper)
        ApplyPaperMarginsDots(m, paper->dotMargins, paper->bHasDotMargins, paper->margins, paper->bHasMargins, resoH);
    // The resolutions swap with the orientation: across a landscape page lies the sheet's length,
    // which is printed at resoV.
    SetPageDots(&g, paper, portrait, portrait ? resoH : resoV, portrait ? resoV : resoH);
    SetPrintableDots(&g, m, portrait, oem.bRotate270);
    if (out)
        *out = g;
    if (extra)
        memset(extra, 0, 16);
}
