// Sheet layout: where and how large each page lands on its sheet (N-up grid and driver
// booklet, single pages on the output paper), with the binding and image shifts.
#include "job/sheet_layout.h"

#include <limits.h>
#include <stddef.h>
#include <string.h>
#include "model_info.h"
#include "option_list.h"
#include "paper_extent.h"
#include "paper_geometry.h"
#include "device/paper_queries.h"
#include "pclxl/pclxl_encode.h"
#include "device/pdev_graphics.h"
#include "device/renderer_model.h"
#include "settings_queries.h"
#include "pclxl/xl_path.h"

namespace {

#define SCALE_ONE 1000000          // page scales in millionths
#define DUPLEX_BOOKLET 3
#define BINDING_MODE_SHRINK 1
#define COLOR_MODE_GRAY 1
#define BORDER_BETWEEN_CELLS 2
#define ROP3_DEST 0xF0             // the border's paint: the pen over the page
#define BORDER_PEN_WIDTH 2
#define MAX_CELLS 16

// Rows of kLayouts: no N-up, the N-up modes 1 to 5 of GetNupMode, the driver booklet.
enum LayoutRow { ROW_NONE, ROW_2UP, ROW_4UP, ROW_6UP, ROW_9UP, ROW_16UP, ROW_BOOKLET, ROW_COUNT };

// cells; sheet for a portrait page, for a landscape page; landscape sheet columns x rows;
// portrait sheet columns x rows.
const NupLayout kLayouts[ROW_COUNT] = {
    {1, 1, 2, 1, 1, 1, 1},
    {2, 2, 1, 2, 1, 1, 2},
    {4, 1, 2, 2, 2, 2, 2},
    {6, 2, 1, 3, 2, 2, 3},
    {9, 1, 2, 3, 3, 3, 3},
    {16, 1, 2, 4, 4, 4, 4},
    {2, 2, 1, 2, 1, 1, 2},
};

// Cell orders: every row holds 16 cells so that no index of a sheet reads past it.
typedef BYTE CellOrder[MAX_CELLS];
const CellOrder kInTurn = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k2RightToLeft = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k4Down = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k4AcrossFromRight = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k4DownFromRight = {1, 3, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6PortraitDown = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6PortraitAcrossFromRight = {1, 0, 3, 2, 5, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6PortraitDownFromRight = {1, 3, 5, 0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6LandscapeDown = {0, 3, 1, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6LandscapeAcrossFromRight = {2, 1, 0, 5, 4, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k6LandscapeDownFromRight = {2, 5, 1, 4, 0, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k9Down = {0, 3, 6, 1, 4, 7, 2, 5, 8, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k9AcrossFromRight = {2, 1, 0, 5, 4, 3, 8, 7, 6, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k9DownFromRight = {2, 5, 8, 1, 4, 7, 0, 3, 6, 9, 10, 11, 12, 13, 14, 15};
const CellOrder k16Down = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
const CellOrder k16AcrossFromRight = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
const CellOrder k16DownFromRight = {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12};

#define SHEET_ANY 0

// layout row, sheet orientation (SHEET_ANY, 1 portrait, 2 landscape), nPageLayout, order.
const struct
{
    BYTE row, sheet, pageLayout;
    const BYTE *order;
} kOrders[] = {
    {ROW_2UP, SHEET_ANY, 1, k2RightToLeft},
    {ROW_2UP, SHEET_ANY, 3, k2RightToLeft},
    {ROW_BOOKLET, SHEET_ANY, 1, k2RightToLeft},
    {ROW_BOOKLET, SHEET_ANY, 3, k2RightToLeft},
    {ROW_4UP, SHEET_ANY, 5, k4Down},
    {ROW_4UP, SHEET_ANY, 6, k4AcrossFromRight},
    {ROW_4UP, SHEET_ANY, 7, k4DownFromRight},
    {ROW_6UP, ORIENT_PORTRAIT, 5, k6PortraitDown},
    {ROW_6UP, ORIENT_PORTRAIT, 6, k6PortraitAcrossFromRight},
    {ROW_6UP, ORIENT_PORTRAIT, 7, k6PortraitDownFromRight},
    {ROW_6UP, ORIENT_LANDSCAPE, 5, k6LandscapeDown},
    {ROW_6UP, ORIENT_LANDSCAPE, 6, k6LandscapeAcrossFromRight},
    {ROW_6UP, ORIENT_LANDSCAPE, 7, k6LandscapeDownFromRight},
    {ROW_9UP, SHEET_ANY, 5, k9Down},
    {ROW_9UP, SHEET_ANY, 6, k9AcrossFromRight},
    {ROW_9UP, SHEET_ANY, 7, k9DownFromRight},
    {ROW_16UP, SHEET_ANY, 5, k16Down},
    {ROW_16UP, SHEET_ANY, 6, k16AcrossFromRight},
    {ROW_16UP, SHEET_ANY, 7, k16DownFromRight},
};

// Binding position classes after MapBindingPosition, with the direction a front side's
// binding shift moves the page in.
enum BindingClass { BIND_NONE, BIND_LEFT, BIND_RIGHT, BIND_TOP, BIND_BOTTOM };
const struct
{
    BYTE code, cls;
} kBindingClasses[] = {
    {0, BIND_LEFT},   {4, BIND_LEFT},   {15, BIND_LEFT},  {1, BIND_RIGHT}, {5, BIND_RIGHT},
    {16, BIND_RIGHT}, {2, BIND_TOP},    {6, BIND_TOP},    {17, BIND_TOP},  {3, BIND_BOTTOM},
    {7, BIND_BOTTOM},
};
const struct
{
    SHORT dx, dy;
} kClassDirections[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Binding codes as printed on a model with binding positions: orientation, code, then the
// code when bRotate270 is 0 and when it is set.
const struct
{
    BYTE orientation, code, notRotated, rotated;
} kBindingMap[] = {
    {ORIENT_PORTRAIT, 2, 0, 1},  {ORIENT_PORTRAIT, 3, 1, 0},  {ORIENT_PORTRAIT, 4, 7, 6},
    {ORIENT_PORTRAIT, 5, 6, 7},  {ORIENT_LANDSCAPE, 0, 2, 3}, {ORIENT_LANDSCAPE, 1, 3, 2},
    {ORIENT_LANDSCAPE, 6, 5, 4}, {ORIENT_LANDSCAPE, 7, 4, 5},
};

// Turns of a page whose orientation differs from its sheet's. Layout kinds: the grids of 4, 9
// and 16 cells, the turned 2- and 6-up, the driver booklet.
enum TurnKind { TURN_GRID, TURN_TURNED, TURN_BOOKLET };
#define BIT(n) (1u << (n))
const struct
{
    BYTE kind, sheetPortrait;
    DWORD codes;                 // binding positions that take the first turn
    SHORT codesTurn, otherTurn;
} kTurns[] = {
    {TURN_GRID, TRUE, BIT(1) | BIT(6) | BIT(7) | BIT(16) | BIT(17), -90, 90},
    {TURN_TURNED, FALSE, BIT(2) | BIT(3) | BIT(5) | BIT(14) | BIT(16) | BIT(17), -90, 90},
    {TURN_BOOKLET, FALSE, 0, 90, 90},
    {TURN_GRID, FALSE, BIT(4) | BIT(15), 90, -90},
    {TURN_TURNED, TRUE, BIT(0) | BIT(14) | BIT(15), 90, -90},
    {TURN_BOOKLET, TRUE, 0, -90, -90},
};

OEMDEV &Settings(PDEV *pdev) { return pdev->dmBlock.dm.oem; }
const OEMDEV &Settings(const PDEV *pdev) { return pdev->dmBlock.dm.oem; }

INT64 Min64(INT64 a, INT64 b) { return a < b ? a : b; }
INT32 Max32(INT32 a, INT32 b) { return a > b ? a : b; }

// num * 10000 / den * 100: a ratio in millionths with its hundredths truncated. A side
// without extent gives no ratio to scale by: unscaled.
INT64 RatioMillionths(INT64 num, INT64 den) { return den > 0 ? num * 10000 / den * 100 : SCALE_ONE; }

int LayoutRowOf(const PDEV *pdev)
{
    if (IsDriverBooklet(pdev))
        return ROW_BOOKLET;
    INT mode = GetNupMode(&pdev->dmBlock);
    // An N-up code the layouts lack places every page on its own sheet.
    return mode > ROW_NONE && mode < ROW_BOOKLET ? mode : ROW_NONE;
}

bool IsPortrait(INT orientation) { return orientation == ORIENT_PORTRAIT; }

bool IsPoster(const OEMDEV &oem) { return oem.bNup && oem.nNup >= 7 && oem.nNup <= 9; }

bool IsFrontSide(const PDEV *pdev) { return (pdev->job.page.dwSideCount % 2) == 0; }

const BYTE *SelectCellOrder(int row, INT pageLayout, INT sheet)
{
    INT sheetKind = IsPortrait(sheet) ? ORIENT_PORTRAIT : ORIENT_LANDSCAPE;
    for (const auto &o : kOrders)
        if (o.row == row && o.pageLayout == pageLayout && (o.sheet == SHEET_ANY || o.sheet == sheetKind))
            return o.order;
    return kInTurn;
}

// The cell of page k: its place in the sheet through the cell order (none: in turn).
DWORD CellOf(const PDEV *pdev, DWORD k)
{
    DWORD index = k % (DWORD)NupCellsPerSheet(pdev);
    const BYTE *order = pdev->job.pCellOrder;
    DWORD cell = order ? order[index] : index;
    return cell < MAX_CELLS ? cell : 0;
}

void GridShape(const PDEV *pdev, INT32 *columns, INT32 *rows)
{
    const NupLayout *layout = GetNupLayout(pdev);
    bool portrait = IsPortrait(pdev->job.wBeginPageOrientation);
    *columns = portrait ? layout->nPortraitColumns : layout->nLandscapeColumns;
    *rows = portrait ? layout->nPortraitRows : layout->nLandscapeRows;
}

int ClassOf(INT code)
{
    for (const auto &c : kBindingClasses)
        if (c.code == code)
            return c.cls;
    return BIND_NONE;
}

// Page origins travel as 16-bit values: a shift of the page image is held to that range, so
// that a settings record's margin far beyond any paper cannot wrap the arithmetic.
INT32 ClampShift(INT64 dots) { return (INT32)(dots < SHRT_MIN ? SHRT_MIN : dots > SHRT_MAX ? SHRT_MAX : dots); }

// Rounded up to whole dots: a binding width in millimetres at a resolution.
INT32 BindingDots(INT32 resolution, INT32 mm)
{
    const INT64 product = (INT64)resolution * mm;
    if (product > (INT64)SHRT_MAX * 254 || product < (INT64)SHRT_MIN * 254)
        return product > 0 ? SHRT_MAX : SHRT_MIN;
    return ClampShift((product * 10 + 253) / 254);
}

// Orientation and printed binding position the binding of the current page is computed for.
void BindingInUse(PDEV *pdev, INT *orientation, INT *code)
{
    const OEMDEV &oem = Settings(pdev);
    bool sheet = IsNupOrDriverBooklet(pdev) != FALSE;
    INT o = sheet ? pdev->job.bSheetOrientation : oem.nOrientation;
    INT b = sheet ? pdev->job.bSheetBinding : oem.nBinding;
    if (b == BINDING_AUTO)
        b = GetPrintedAutoBindingPosition(ResolveOutPaperSize(oem.nPaperSize, oem.nOutPaperSize), o, &oem);
    *orientation = o;
    *code = MapBindingPosition(o, oem.bRotate270 == 0, b);
}

// The scale that leaves `cut` of the printable extent free; a margin of nothing or less keeps the
// full size, one beyond the extent leaves the least scale rather than none or a mirrored page.
INT32 ShrinkAxis(INT32 printable, INT64 cut)
{
    if (printable <= 0 || cut <= 0)
        return SCALE_ONE;   // nothing to shrink
    if (cut >= printable)
        return 1;
    return (INT32)(((printable - cut) * SCALE_ONE + printable / 2) / printable);
}

// nScale against the fit of the input paper onto the output paper, in whole hundredths.
INT32 ZoomScale(PDEV *pdev)
{
    INT32 ratio = (INT32)Settings(pdev).nScale * 100 / CalcFitScalePercent(pdev);
    return ratio * 10000;
}

void SetOrigin(PDEV *pdev, INT32 x, INT32 y)
{
    pdev->job.page.sOriginX = (SHORT)x;
    pdev->job.page.sOriginY = (SHORT)y;
    XlSetPageOrigin(&pdev->sink, &pdev->job.page);
}

// A page is turned by rotations only: a scale that is not positive (a zoom, cell or binding of
// a record beyond any paper) would mirror or lose it and is sent as no scaling; one beyond a
// thousandfold is held there.
#define SCALE_MAX (1000LL * SCALE_ONE)
INT32 SoundScale(INT64 scale) { return scale <= 0 ? SCALE_ONE : scale > SCALE_MAX ? (INT32)SCALE_MAX : (INT32)scale; }

void SendScale(PDEV *pdev, INT32 scale) { XlSetPageScale(&pdev->sink, SoundScale(scale), SoundScale(scale)); }

// The drawing writers' view of the device state, with its page clip.
void SheetGraphics(PDEV *pdev, XlGraphics *pGfx, XlPageClip *pClip)
{
    *pGfx = XlGraphics{};
    PdevGraphics(pdev, pGfx);
    FillPageClip(pdev, pClip);
    pGfx->pPageClip = pClip;
}

// The clip to the page or logical page, sent again even when the cache holds it.
void SendPageClip(PDEV *pdev)
{
    XlGraphics gfx;
    XlPageClip clip;
    SheetGraphics(pdev, &gfx, &clip);
    pdev->gsCache.dwClipIsPage = 0;
    XlClipToPage(&gfx);
}

SHORT CellTurn(const PDEV *pdev)
{
    const OEMDEV &oem = Settings(pdev);
    bool sheetPortrait = IsPortrait(pdev->job.bSheetOrientation);
    if (sheetPortrait == IsPortrait(oem.nOrientation))
        return 0;
    int row = LayoutRowOf(pdev);
    int kind = row == ROW_BOOKLET ? TURN_BOOKLET
               : (row == ROW_2UP || row == ROW_6UP) ? TURN_TURNED
               : (row == ROW_4UP || row == ROW_9UP || row == ROW_16UP) ? TURN_GRID
                                                                        : -1;
    DWORD b = oem.nBinding;
    for (const auto &t : kTurns)
        if (t.kind == kind && (t.sheetPortrait != 0) == sheetPortrait)
            return b < 32 && (t.codes & BIT(b)) ? t.codesTurn : t.otherTurn;
    return 0;
}

// The six binding values a sheet takes from its first page, and where they stand in the
// settings, in the job state and in a save area.
enum { IN_SETTINGS, IN_SHEET, IN_SAVE };
#define BINDING_SAVE_SIZE 8
const struct
{
    WORD at[3];
    WORD size;
} kSheetBindingFields[] = {
    {{offsetof(OEMDEV, nBinding), offsetof(JobPageState, bSheetBinding), 0}, 1},
    {{offsetof(OEMDEV, bBinding), offsetof(JobPageState, bSheetBindingOn), 1}, 1},
    {{offsetof(OEMDEV, bImgShift), offsetof(JobPageState, bSheetImageShift), 2}, 1},
    {{offsetof(OEMDEV, nBindingMode), offsetof(JobPageState, bSheetBindingMode), 3}, 1},
    {{offsetof(OEMDEV, nBindingUp), offsetof(JobPageState, nSheetBindingFront), 4}, 2},
    {{offsetof(OEMDEV, nBindingDown), offsetof(JobPageState, nSheetBindingBack), 6}, 2},
};

void CopyBinding(void *to, int toKind, const void *from, int fromKind)
{
    for (const auto &f : kSheetBindingFields)
        memcpy((BYTE *)to + f.at[toKind], (const BYTE *)from + f.at[fromKind], f.size);
}

// A standard paper code: no form bit and not one of the custom papers.
bool IsStandardPaperCode(INT32 code)
{
    return !(code & PAPER_CODE_FORM) && !(code >= PAPER_CODE_CUSTOM_FIRST && code <= PAPER_CODE_CUSTOM_LAST);
}

bool OutListHolds(INT32 code)
{
    const ModelInfo *model = g_pModelInfo;
    return model && OptionListFindId(model->OutPaperSizeList, sizeof(OutPaperSizeEntry), code) != NULL;
}

bool HasDotMarginRows(const PaperExtentInfo &info)
{
    for (const PaperDotMargin &row : info.dotMargins)
        if (row.nResolution != 0)
            return true;
    return false;
}

bool HasMargins(const PaperExtentInfo &info)
{
    return info.margins[0] || info.margins[1] || info.margins[2] || info.margins[3];
}

}  // namespace

// ---- layouts and cell orders

const NupLayout *GetNupLayout(const PDEV *pdev) { return &kLayouts[LayoutRowOf(pdev)]; }

INT NupCellsPerSheet(const PDEV *pdev) { return GetNupLayout(pdev)->nCells; }

INT NupSheetOrientation(const PDEV *pdev, INT orientation)
{
    const NupLayout *layout = GetNupLayout(pdev);
    return IsPortrait(orientation) ? layout->nSheetForPortrait : layout->nSheetForLandscape;
}

INT GetSheetOrientation(const PDEV *pdev, INT orientation)
{
    int row = LayoutRowOf(pdev);
    if (row == ROW_2UP || row == ROW_6UP || row == ROW_BOOKLET)
        return IsPortrait(orientation) ? ORIENT_LANDSCAPE : ORIENT_PORTRAIT;
    return orientation;
}

// ---- N-up cells

BOOL PlaceNupCell(PDEV *pdev, DWORD pageIndex)
{
    // The booklet's order and grid stand for a job that also asks for N-up: the page is
    // placed once.
    pdev->job.pCellOrder = (BYTE *)SelectCellOrder(LayoutRowOf(pdev), Settings(pdev).nPageLayout,
                                                   pdev->job.wBeginPageOrientation);
    ComputeNupGrid(pdev);
    return SetCellTransform(pdev, pageIndex);
}

BOOL ComputeNupGrid(PDEV *pdev)
{
    JobPageState &job = pdev->job;
    INT orientation = job.wBeginPageOrientation;
    PageGeometry S, P;
    CalcPaperAreaDots(&S, &pdev->dmBlock, orientation);
    ComputePageGeometry(&P, NULL, &pdev->dmBlock, orientation);
    const INT32 L = S.nLeftMarginDots, T = S.nTopMarginDots;
    const INT32 R = S.nPageWidthDots - S.nPrintableWidthDots - L;
    const INT32 B = S.nPageLengthDots - S.nPrintableLengthDots - T;
    INT32 columns, rows;
    GridShape(pdev, &columns, &rows);
    INT32 cw = (S.nPageWidthDots - 2 * Max32(L, R)) / columns;
    INT32 ch = (S.nPageLengthDots - 2 * Max32(T, B)) / rows;
    // Margins that leave the sheet no room (a paper smaller than its own margins) give cells over
    // the whole sheet, never cells of negative size.
    if (cw < 1)
        cw = Max32(S.nPageWidthDots / columns, 1);
    if (ch < 1)
        ch = Max32(S.nPageLengthDots / rows, 1);
    job.nCellWidth = cw;
    job.nCellHeight = ch;

    int row = LayoutRowOf(pdev);
    if (row != ROW_NONE) {
        // 2-up, 6-up and the booklet turn the page across its cell.
        bool turned = row == ROW_2UP || row == ROW_6UP || row == ROW_BOOKLET;
        INT64 across = turned ? P.nPageLengthDots : P.nPageWidthDots;
        INT64 along = turned ? P.nPageWidthDots : P.nPageLengthDots;
        INT64 scale = SoundScale(Min64(RatioMillionths(cw, across), RatioMillionths(ch, along)));
        INT64 usedAcross = turned ? P.nPageLengthDots - B - T : P.nPageWidthDots - R - L;
        INT64 usedAlong = turned ? P.nPageWidthDots - R - L : P.nPageLengthDots - B - T;
        job.nScaleX = job.nScaleY = (INT32)scale;
        job.nScaledPageWidth = (INT32)(usedAcross * (scale / 100) / 10000);
        job.nScaledPageLength = (INT32)(usedAlong * (scale / 100) / 10000);
    }
    job.nCentreX = (INT32)(((INT64)cw - job.nScaledPageWidth) / 2);
    job.nCentreY = (INT32)(((INT64)ch - job.nScaledPageLength) / 2);
    INT32 cells = NupCellsPerSheet(pdev);
    for (INT32 i = 0; i < cells; i++) {
        job.aCellOrigins[i].x = L + (i % columns) * cw;
        job.aCellOrigins[i].y = T + ((i / columns) % rows) * ch;
    }
    return TRUE;
}

BOOL SetCellTransform(PDEV *pdev, DWORD pageIndex)
{
    OEMDEV &oem = Settings(pdev);
    JobPageState &job = pdev->job;
    if (pageIndex % (DWORD)NupCellsPerSheet(pdev) != 0) {
        XlSetPageDefaultCTM(&pdev->sink);
        SendScale(pdev, SCALE_ONE);
    } else {
        job.dwPageOpen = 1;
        job.bSheetOrientation = oem.nOrientation;
        job.bSheetRotate180 = oem.bRotate180;
        job.bSheetBinding = oem.nBinding;
    }
    SetCellOriginAndRotation(pdev, pageIndex);
    XlSetPageScale(&pdev->sink, job.nScaleX, job.nScaleY);
    if (!oem.bScaleAuto)
        SendScale(pdev, ZoomScale(pdev));
    if (oem.nBindingMode == BINDING_MODE_SHRINK)
        SendScale(pdev, CalcBindingShrinkScale(pdev));
    SendPageClip(pdev);
    return TRUE;
}

void SetCellOriginAndRotation(PDEV *pdev, DWORD pageIndex)
{
    JobPageState &job = pdev->job;
    const INT32 s = CalcBindingShrinkScale(pdev) / 10000;
    const DWORD c = CellOf(pdev, pageIndex);
    const CellPoint first = job.aCellOrigins[0], cell = job.aCellOrigins[c];
    // A settings record far beyond any paper (margins wider than the sheet, a resolution of one
    // dot) gives cells and centring offsets far off the 16-bit origin range: held to it.
    const INT64 x = ((INT64)cell.x + job.nCentreX - first.x) * s / 100 + first.x;
    const INT64 y = ((INT64)cell.y + job.nCentreY - first.y) * s / 100 + first.y;
    INT32 bx, by, ix, iy;
    GetPageShiftOffsets(pdev, pageIndex, &bx, &by, &ix, &iy);
    SetOrigin(pdev, ClampShift(x + bx + ix), ClampShift(y + by + iy));

    const INT32 W = ClampShift((INT64)job.nScaledPageWidth * s / 100);
    const INT32 H = ClampShift((INT64)job.nScaledPageLength * s / 100);
    SHORT turn = CellTurn(pdev);
    if (turn != 0) {
        SetOrigin(pdev, turn < 0 ? W : 0, turn < 0 ? 0 : H);
        XlSetPageRotation(&pdev->sink, turn);
    }
    if ((job.bSheetRotate180 != 0) != (Settings(pdev).bRotate180 != 0)) {
        SetOrigin(pdev, turn ? H : W, turn ? W : H);
        XlSetPageRotation(&pdev->sink, 180);
    }
}

BOOL DrawCellBorder(PDEV *pdev, DWORD pageCount)
{
    if (pageCount == 0)
        return TRUE;   // no page placed: no cell to frame
    const OEMDEV &oem = Settings(pdev);
    JobPageState &job = pdev->job;
    XlSetPageDefaultCTM(&pdev->sink);
    const DWORD c = CellOf(pdev, pageCount - 1);
    const CellPoint first = job.aCellOrigins[0];
    const INT32 left = job.aCellOrigins[c].x - first.x, top = job.aCellOrigins[c].y - first.y;
    const INT32 right = left + job.nCellWidth, bottom = top + job.nCellHeight;

    INT32 bx, by, ix, iy;
    GetPageShiftOffsets(pdev, pageCount - 1, &bx, &by, &ix, &iy);
    SetOrigin(pdev, first.x + bx + ix, first.y + by + iy);
    SendScale(pdev, CalcBindingShrinkScale(pdev));

    XlGraphics gfx;
    XlPageClip clip;
    SheetGraphics(pdev, &gfx, &clip);
    static const BYTE kBlack[3] = {0, 0, 0};
    XlSetColorSpace(&gfx, oem.nColorMode == COLOR_MODE_GRAY ? eGray : eRGB, NULL, 0);
    XlSetBrushSource(&gfx, NULL, TRUE);
    XlSetRop(&gfx, 0, ROP3_DEST);
    // The border crosses the cells: the clip is the whole page, no longer the logical one.
    XlWriteOperator(&pdev->sink, xloSetClipToPage);
    pdev->gsCache.dwClipIsPage = 0;
    XlSetFillMode(&gfx, eEvenOdd);
    XlSetLineDash(&gfx, NULL, -1);
    XlSetPenWidth(&gfx, BORDER_PEN_WIDTH);
    XlSetPenSource(&gfx, kBlack, FALSE);

    if (oem.bPageBorder != BORDER_BETWEEN_CELLS) {
        XlRectangle(&gfx, (SHORT)left, (SHORT)top, (SHORT)right, (SHORT)bottom);
        return TRUE;
    }
    INT32 columns, rows;
    GridShape(pdev, &columns, &rows);
    const INT32 col = (INT32)c % columns, row = ((INT32)c / columns) % rows;
    const struct
    {
        bool wanted;
        INT32 x0, y0, x1, y1;
    } edges[] = {
        {col != 0, left, top, left, bottom},
        {col != columns - 1, right, top, right, bottom},
        {row != 0, left, top, right, top},
        {row != rows - 1, left, bottom, right, bottom},
    };
    bool drawn = false;
    for (const auto &e : edges) {
        if (!e.wanted)
            continue;
        XlSetCursor(&gfx, e.x0, e.y0);
        const XlPoint to = {(SHORT)e.x1, (SHORT)e.y1};
        XlLinePath(&gfx, 1, &to);
        drawn = true;
    }
    if (drawn)
        XlPaintPath(&gfx);
    return TRUE;
}

BOOL DrawCellBorder(PDEV *pdev) { return DrawCellBorder(pdev, pdev->job.wSheetPageCount); }

void EndPagePlacement(PDEV *pdev)
{
    pdev->job.dwPageOpen = 0;
    pdev->job.pCellOrder = NULL;
}

// ---- paper areas

void CalcPaperAreaDots(PageGeometry *out, DevModeWorkBlock *block, INT orientation)
{
    OEMDEV &oem = block->dm.oem;
    // A paper the output list cannot take "as it is" goes out on the model's default paper.
    if (oem.nOutPaperSize == PAPER_CODE_OUT_SAME2 && IsStandardPaperCode(oem.nPaperSize) &&
        !OutListHolds(oem.nPaperSize) && DefaultInPaperCode != -1)
        oem.nOutPaperSize = DefaultInPaperCode;

    const bool portrait = IsPortrait(orientation);
    INT32 W, L, m[4];
    GetOutPaperSizeMargins(&oem, &W, &L, m);
    const INT32 PW = W - m[0] - m[2], PL = L - m[1] - m[3];
    PageGeometry g = {};
    g.nPageWidth = portrait ? W : L;
    g.nPageLength = portrait ? L : W;
    g.nPrintableWidth = portrait ? PW : PL;
    g.nPrintableLength = portrait ? PL : PW;

    const INT32 resoH = oem.nResoH, resoV = oem.nResoV;
    INT32 dots[4];
    GetDefaultMarginsDots(dots, resoH);
    PaperExtentInfo info;
    if (GetOutPaperInfo(&oem, NULL, NULL, &info, NULL))
        ApplyPaperMarginsDots(dots, info.dotMargins, HasDotMarginRows(info), info.margins, HasMargins(info), resoH);

    SHORT finished = 0;
    INT32 code = GetFinishedPaperInfo(&oem, NULL, &finished, NULL, NULL)
                     ? finished
                     : ResolveOutPaperSize(oem.nPaperSize, oem.nOutPaperSize);
    SetPageDots(&g, FindModelPaper(code), portrait, portrait ? resoH : resoV, portrait ? resoV : resoH);
    SetPrintableDots(&g, dots, portrait, oem.bRotate270);
    *out = g;
}

// ---- single pages

void SetPageTransform(PDEV *pdev, DWORD pageIndex)
{
    const OEMDEV &oem = Settings(pdev);
    CalcPageOrigin(pdev, pageIndex);
    XlSetPageOrigin(&pdev->sink, &pdev->job.page);
    SendScale(pdev, oem.bScaleAuto ? CalcAutoFitScale(pdev, NULL, NULL) : ZoomScale(pdev));
    if (oem.nBindingMode == BINDING_MODE_SHRINK)
        SendScale(pdev, CalcBindingShrinkScale(pdev));
    if (!IsPoster(oem))
        SendPageClip(pdev);
}

BOOL CalcPageOrigin(PDEV *pdev, DWORD pageIndex)
{
    const OEMDEV &oem = Settings(pdev);
    const PageGeometry page = pdev->geometry[2];
    INT32 outWidth, outLength;
    GetOutPaperSizeMargins(&oem, &outWidth, &outLength, NULL);
    INT32 x = page.nLeftMarginDots, y = page.nTopMarginDots;
    bool onItsPaper = IsOutputSizeAsPaper(&oem) || (outWidth == page.nPageWidth && outLength == page.nPageLength) ||
                      oem.bLayout || IsNupOrDriverBooklet(pdev);
    if (!onItsPaper)
        CalcCenteredPlacement(pdev, &x, &y, NULL, NULL);
    INT32 bx, by, ix, iy;
    GetPageShiftOffsets(pdev, pageIndex, &bx, &by, &ix, &iy);
    // Held to the origin's 16 bits: a sum beyond them would wrap to the far side of the sheet.
    pdev->job.page.sOriginX = (SHORT)ClampShift((INT64)x + bx + ix);
    pdev->job.page.sOriginY = (SHORT)ClampShift((INT64)y + by + iy);
    return TRUE;
}

void CalcCenteredPlacement(PDEV *pdev, INT32 *px, INT32 *py, INT32 *pWidth, INT32 *pLength)
{
    const PageGeometry page = pdev->geometry[2];
    INT32 x = page.nLeftMarginDots, y = page.nTopMarginDots;
    INT32 w = page.nPrintableWidthDots, l = page.nPrintableLengthDots;
    if (!IsNupOrDriverBooklet(pdev)) {
        PageGeometry S;
        CalcPaperAreaDots(&S, &pdev->dmBlock, Settings(pdev).nOrientation);
        const INT64 f = Min64(RatioMillionths(S.nPrintableWidthDots, w), RatioMillionths(S.nPrintableLengthDots, l)) / 100;
        const INT32 L = S.nLeftMarginDots, T = S.nTopMarginDots;
        const INT32 R = S.nPageWidthDots - S.nPrintableWidthDots - L;
        const INT32 B = S.nPageLengthDots - S.nPrintableLengthDots - T;
        const INT32 mx = (INT32)(f * Max32(R, L) / 10000), my = (INT32)(f * Max32(B, T) / 10000);
        w = (INT32)(w * f / 10000);
        l = (INT32)(l * f / 10000);
        x = mx + (S.nPageWidthDots - 2 * mx - w) / 2;
        y = my + (S.nPageLengthDots - 2 * my - l) / 2;
    }
    if (px)
        *px = x;
    if (py)
        *py = y;
    if (pWidth)
        *pWidth = w;
    if (pLength)
        *pLength = l;
}

INT32 CalcAutoFitScale(PDEV *pdev, INT32 *scaleX, INT32 *scaleY)
{
    INT orientation = NupSheetOrientation(pdev, GetSheetOrientation(pdev, Settings(pdev).nOrientation));
    PageGeometry S;
    CalcPaperAreaDots(&S, &pdev->dmBlock, orientation);
    const PageGeometry page = pdev->geometry[2];
    INT32 scale = (INT32)Min64(RatioMillionths(S.nPrintableWidthDots, page.nPrintableWidthDots),
                               RatioMillionths(S.nPrintableLengthDots, page.nPrintableLengthDots));
    if (scaleX)
        *scaleX = scale;
    if (scaleY)
        *scaleY = scale;
    return scale;
}

INT32 CalcFitScalePercent(PDEV *pdev)
{
    const OEMDEV &oem = Settings(pdev);
    if (IsOutputSizeAsPaper(&oem) || !IsNupOrDriverBooklet(pdev))
        return 100;
    INT32 inW, inL, in[4], outW, outL, out[4];
    if (!GetPaperSizeAndMargins(pdev, oem.nPaperSize, &inW, &inL, in) || !GetOutPaperSizeMargins(&oem, &outW, &outL, out))
        return 100;
    const INT64 inAcross = inW - in[0] - in[2], inAlong = inL - in[1] - in[3];
    if (inAcross <= 0 || inAlong <= 0)
        return 100;   // an input paper without printable area has no ratio
    INT64 a = ((outW - out[0] - out[2]) * 1000 / inAcross + 5) / 10;
    INT64 b = ((outL - out[1] - out[3]) * 1000 / inAlong + 5) / 10;
    INT64 r = Min64(a, b);
    return r >= 25 && r <= 400 ? (INT32)r : 100;
}

BOOL GetPaperSizeAndMargins(PDEV *pdev, INT32 paper, INT32 *width, INT32 *length, INT32 margins[4])
{
    const OEMDEV &oem = Settings(pdev);
    INT32 w = 0, l = 0, m[4] = {};
    INT32 dots[4];
    GetDefaultMarginsDots(dots, oem.nResoH);
    for (int i = 0; i < 4; i++)
        m[i] = oem.nResoH > 0 ? (dots[i] * 2540 / oem.nResoH + 9) / 10 : 0;
    BOOL found = TRUE;
    const PaperSizeEntry *e = NULL;
    if (paper == PAPER_CODE_USER) {
        w = oem.sizInUserDefPaperMM.cx;
        l = oem.sizInUserDefPaperMM.cy;
    } else if (IsUserOrCustomPaper(paper)) {
        w = oem.sizServerPaper.cx;
        l = oem.sizServerPaper.cy;
    } else if ((e = FindModelPaper(paper)) != NULL) {
        w = e->nWidth;
        l = e->nLength;
        memcpy(m, e->margins, sizeof m);
    } else {
        found = FALSE;
    }
    if (width)
        *width = w;
    if (length)
        *length = l;
    if (margins)
        memcpy(margins, m, sizeof m);
    return found;
}

// ---- binding and image shift

BOOL GetPageShiftOffsets(PDEV *pdev, DWORD pageIndex, INT32 *bindX, INT32 *bindY, INT32 *imageX, INT32 *imageY)
{
    OEMDEV &oem = Settings(pdev);
    JobPageState &job = pdev->job;
    BYTE own[BINDING_SAVE_SIZE];
    bool borrowed = false;
    if (IsNupOrDriverBooklet(pdev)) {
        // Later cells of a sheet share the binding of its first page.
        if (pageIndex % (DWORD)NupCellsPerSheet(pdev) != 0) {
            CopyBinding(own, IN_SAVE, &oem, IN_SETTINGS);
            CopyBinding(&oem, IN_SETTINGS, &job, IN_SHEET);
            borrowed = true;
        } else {
            CopyBinding(&job, IN_SHEET, &oem, IN_SETTINGS);
        }
    }
    CalcBindingShift(pdev, bindX, bindY);
    CalcImageShift(pdev, imageX, imageY);
    if (borrowed)
        CopyBinding(&oem, IN_SETTINGS, own, IN_SAVE);
    return TRUE;
}

BOOL CalcBindingShift(PDEV *pdev, INT32 *x, INT32 *y)
{
    const OEMDEV &oem = Settings(pdev);
    *x = *y = 0;
    if (!oem.bBinding)
        return TRUE;
    if (oem.nBindingMode == BINDING_MODE_SHRINK)
        return CalcBindingShrinkOffsets(pdev, x, y);
    INT orientation, code;
    BindingInUse(pdev, &orientation, &code);
    // A back side is bound on the opposite edge: it moves the other way.
    const bool front = IsFrontSide(pdev);
    const INT32 e = BindingDots(oem.nResoH, front ? oem.nBindingUp : oem.nBindingDown);
    const INT32 sign = front ? 1 : -1;
    *x += kClassDirections[ClassOf(code)].dx * sign * e;
    *y += kClassDirections[ClassOf(code)].dy * sign * e;
    return TRUE;
}

BOOL CalcImageShift(PDEV *pdev, INT32 *x, INT32 *y)
{
    const OEMDEV &oem = Settings(pdev);
    *x = *y = 0;
    if (!oem.bImgShift || !GetModelFeatureFlag(1))
        return TRUE;
    // The printer's own values chosen in the Image Shift dialog: the driver moves nothing.
    if (oem.nImgShiftSetting == 1 && g_pModelInfo && g_pModelInfo->ImageShift_SwitchSetup)
        return TRUE;
    const ImageShiftSide side = IsFrontSide(pdev) ? oem.ImgShiftFronSide : oem.ImgShiftBackSide;
    const INT32 resoH = oem.nResoH;
    INT32 dx = ClampShift(((INT64)resoH * side.nX + 253) / 254), dy = ClampShift(((INT64)resoH * side.nY + 253) / 254);
    *x = side.byHShift ? dx : -dx;
    *y = side.byVShift ? dy : -dy;
    return TRUE;
}

INT32 CalcBindingShrinkScale(PDEV *pdev)
{
    const OEMDEV &oem = Settings(pdev);
    if (!oem.bBinding || oem.nBindingMode != BINDING_MODE_SHRINK)
        return SCALE_ONE;
    INT orientation, code;
    BindingInUse(pdev, &orientation, &code);
    const INT64 cut = (INT64)(IsFrontSide(pdev) ? oem.nBindingUp : oem.nBindingDown) * 10;
    const int cls = ClassOf(code);
    const bool length = cls == BIND_TOP || cls == BIND_BOTTOM, width = cls == BIND_LEFT || cls == BIND_RIGHT;
    PageGeometry S;
    CalcPaperAreaDots(&S, &pdev->dmBlock, orientation);
    INT32 sx = ShrinkAxis(S.nPrintableWidth, width ? cut : 0);
    INT32 sy = ShrinkAxis(S.nPrintableLength, length ? cut : 0);
    return sx < sy ? sx : sy;
}

BOOL CalcBindingShrinkOffsets(PDEV *pdev, INT32 *x, INT32 *y)
{
    const OEMDEV &oem = Settings(pdev);
    *x = *y = 0;
    INT orientation, code;
    BindingInUse(pdev, &orientation, &code);
    PageGeometry S;
    CalcPaperAreaDots(&S, &pdev->dmBlock, orientation);
    const bool portrait = IsPortrait(orientation), front = IsFrontSide(pdev);
    const INT32 rx = portrait ? oem.nResoH : oem.nResoV, ry = portrait ? oem.nResoV : oem.nResoH;
    const INT32 f = CalcBindingShrinkScale(pdev) / 10000;
    const INT32 d = front ? oem.nBindingUp : oem.nBindingDown;
    const INT32 cx = ClampShift((S.nPrintableWidthDots - (INT64)S.nPrintableWidthDots * f / 100) / 2);
    const INT32 cy = ClampShift((S.nPrintableLengthDots - (INT64)S.nPrintableLengthDots * f / 100) / 2);
    // The binding edge of a front side takes the width; the back side's is on the far edge.
    switch (ClassOf(code)) {
    case BIND_LEFT:
    case BIND_RIGHT:
        *x = (ClassOf(code) == BIND_LEFT) == front ? BindingDots(rx, d) : 0;
        *y = cy;
        break;
    case BIND_TOP:
    case BIND_BOTTOM:
        *y = (ClassOf(code) == BIND_TOP) == front ? BindingDots(ry, d) : 0;
        *x = cx;
        break;
    default:
        break;
    }
    return TRUE;
}

INT MapBindingPosition(INT orientation, BOOL notRotated270, INT code)
{
    const ModelInfo *model = g_pModelInfo;
    if (!model || !model->BindingEdge)
        return code;
    INT kind = IsPortrait(orientation) ? ORIENT_PORTRAIT : ORIENT_LANDSCAPE;
    for (const auto &m : kBindingMap)
        if (m.orientation == kind && m.code == code)
            return notRotated270 ? m.notRotated : m.rotated;
    return code;
}

// ---- the page clip

void FillPageClip(PDEV *pdev, XlPageClip *pClip)
{
    const OEMDEV &oem = Settings(pdev);
    *pClip = XlPageClip{};
    int row = LayoutRowOf(pdev);
    pClip->nupMode = row == ROW_BOOKLET ? 0 : row;
    pClip->fDriverBooklet = IsDriverBooklet(pdev);
    pClip->fScaleAuto = oem.bScaleAuto != 0;
    pClip->nScale = oem.nScale;
    pClip->nFitScalePercent = CalcFitScalePercent(pdev);
    pClip->fOutputSizeAsPaper = IsOutputSizeAsPaper(&oem);
    GetOutPaperSizeMargins(&oem, &pClip->nOutPaperWidth, &pClip->nOutPaperLength, NULL);
    pClip->fPoster = IsPoster(oem);
    pClip->fBookletJob = oem.nDuplex == DUPLEX_BOOKLET;
    pClip->fModelBooklet = GetModelFeatureFlag(0) != 0;
    pClip->page = pdev->geometry[2];
    CalcPaperAreaDots(&pClip->docPaper, &pdev->dmBlock, oem.nOrientation);
}
