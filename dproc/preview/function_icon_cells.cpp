// The function-icon panel's cells: which pictures and tooltip numbers the settings give each cell.
#include "function_icon_cells.h"

#include <string.h>
#include <strsafe.h>
#include "message_table.h"
#include "stop_icons.h"

namespace {

// A feature of the model: on when its flag is non-zero; without a model every optional feature is off.
#define HAS(input, field) ((input)->model && (input)->model->field != 0)

// The order of calls is the drawing order, so a later icon covers the earlier ones. Icons beyond
// FUNCTION_CELL_MAX_ICONS are dropped silently; a cell that needs more has to raise that limit.
void AddIcon(FunctionCell *cell, int image, int mask)
{
    if (cell->iconCount < FUNCTION_CELL_MAX_ICONS)
        cell->icons[cell->iconCount++] = FunctionCellIcon{(WORD)image, (WORD)mask};
}

// An image whose mask is the next id.
void AddPair(FunctionCell *cell, int image)
{
    AddIcon(cell, image, image + 1);
}

// Tips appear in the tooltip in the order they are added. As with icons, those beyond the array's
// size are dropped.
void AddTip(FunctionCell *cell, int tip)
{
    if (cell->tipCount < FUNCTION_CELL_MAX_TIPS)
        cell->tips[cell->tipCount++] = tip;
}

// A cell of one picture pair and one tip.
void Show(FunctionCell *cell, int image, int tip)
{
    AddPair(cell, image);
    AddTip(cell, tip);
}

// The cells that show one switch of the settings: image pair and tip for on and off.
void SwitchCell(FunctionCell *cell, BOOL on, int onImage, int onTip, int offImage, int offTip)
{
    Show(cell, on ? onImage : offImage, on ? onTip : offTip);
}

// One row per output method. Images are the first id of a pair, the mask being the next id, and an
// overlay is a second pair drawn over the first.
struct OutputMethodRow {
    BYTE method;
    WORD image, overlay;   // overlay 0: none
    BYTE tip;
};
//   method  image  over   tip
const OutputMethodRow kOutputMethods[] = {
    {1, 807, 0, 2},    {7, 807, 0, 2},    {2, 809, 0, 3},   {8, 809, 0, 3},   {3, 803, 811, 4},
    {4, 805, 0, 5},    {10, 805, 0, 5},   {9, 803, 815, 6}, {11, 1086, 0, 9},
};

// Creating a form replaces everything else in this cell. Otherwise the tandem picture goes in
// first, beneath the method's picture, while its tip comes last. Tandem with method 3 gives the
// pairs 813/814, 803/804 and 811/812, and the tips 4 and 7.
void OutputMethodCell(const FunctionPanelInput *in, FunctionCell *cell)
{
    const OEMDEV *s = in->settings;
    if (s->bCreateForm) {
        AddPair(cell, 801);
        AddTip(cell, 8);
        return;
    }
    BOOL tandem = HAS(in, Tandem) && s->bTandem;
    if (tandem)
        AddPair(cell, 813);
    // A method without a row keeps this fallback, picture 803 with tip 1, so an unexpected value
    // still draws something.
    OutputMethodRow row = {0, 803, 0, 1};
    for (const OutputMethodRow &r : kOutputMethods)
        if (r.method == s->nOutputMethod)
            row = r;
    AddPair(cell, row.image);
    if (row.overlay)
        AddPair(cell, row.overlay);
    AddTip(cell, row.tip);
    if (tandem)
        AddTip(cell, 7);
}

// One row per folding mode. Modes may share a picture and differ only in the tip, as 1 and 2 do
// with 861.
struct FoldingRow {
    BYTE mode;
    WORD image;
    BYTE tip;
};
//   mode image tip
const FoldingRow kFoldingModes[] = {
    {1, 861, 53},  {2, 861, 54},  {4, 847, 52},  {5, 849, 55},  {6, 851, 56},  {7, 863, 57},  {8, 865, 58},
    {9, 829, 59},  {10, 831, 60}, {11, 841, 61}, {12, 843, 62}, {13, 857, 63}, {14, 859, 64}, {15, 853, 65},
};

// Draws a single picture for folding, centre staple and trim together, but adds one tip for each
// of the three that the model has, on or off. On a model with all three, folding off and the
// others on give picture 839 and the tips 50, 81 and 91.
void FinishingCell(const FunctionPanelInput *in, FunctionCell *cell)
{
    const OEMDEV *s = in->settings;
    BOOL folding = HAS(in, Folding) && s->bFolding;
    BOOL staple = HAS(in, CenterStaple) && s->bCenterStapleFold;
    BOOL trim = HAS(in, Trim) && s->bTrim;
    FoldingRow fold = {0, 845, 51};
    for (const FoldingRow &r : kFoldingModes)
        if (r.mode == s->nFoldingMode)
            fold = r;
    int image;
    // Folding takes precedence over the centre staple. Trim changes the picture only for folding
    // mode 15 (855 instead of 853) or with the centre staple (839 instead of 837); elsewhere it
    // shows in the tip alone.
    if (folding)
        image = (fold.mode == 15 && trim) ? 855 : fold.image;
    else
        image = staple ? (trim ? 839 : 837) : 833;
    AddPair(cell, image);
    if (HAS(in, Folding))
        AddTip(cell, s->bFolding ? fold.tip : 50);
    if (HAS(in, CenterStaple))
        AddTip(cell, s->bCenterStapleFold ? 81 : 80);
    if (HAS(in, Trim))
        AddTip(cell, s->bTrim ? 91 : 90);
}

// The tip of a cover's mode: modes 1 and 4 share the first, the others have one each; 0 none.
int CoverModeTip(BYTE mode, int first)
{
    switch (mode) {
    case 1: case 4: return first;
    case 5: return first + 1;
    case 2: return first + 2;
    case 3: return first + 3;
    default: return 0;
    }
}

// The picture of a cover's mode: modes 1 and 4 the first, 2, 3 and 5 the second; 0 none.
int CoverModeImage(BYTE mode, int first, int second)
{
    if (mode == 1 || mode == 4)
        return first;
    return (mode == 2 || mode == 3 || mode == 5) ? second : 0;
}

// Builds the stack from back to front: back inserter, back cover, the body, front cover, front
// inserter. With everything on, that fills all five icon places, and the tips below can reach five
// as well, so another picture or state needs larger limits in the header.
void CoverCell(const FunctionPanelInput *in, FunctionCell *cell)
{
    const OEMDEV *s = in->settings;
    BOOL inserterFront = HAS(in, PICover) && s->CoverMFP.bPIFCover;
    BOOL inserterBack = HAS(in, PICover) && s->CoverMFP.bPIBCover;
    BOOL perPage = HAS(in, PerPageSetting) && s->CoverMFP.bUsePerPageSet;
    BOOL anyCover = s->bFrontCover || s->bBackCover || inserterFront || inserterBack;
    if (inserterBack)
        AddPair(cell, 881);
    int back = s->bBackCover ? CoverModeImage(s->nBackCoverMode, 867, 869) : 0;
    if (back)
        AddPair(cell, back);
    // The body is drawn whatever the covers are, and per-page settings outrank covers. A cover
    // switched on with an unknown mode adds no picture of its own but still turns 871 into 873.
    AddPair(cell, perPage ? 875 : anyCover ? 873 : 871);
    int front = s->bFrontCover ? CoverModeImage(s->nFrontCoverMode, 877, 879) : 0;
    if (front)
        AddPair(cell, front);
    if (inserterFront)
        AddPair(cell, 883);

    if (HAS(in, PerPageSetting))
        AddTip(cell, perPage ? 102 : anyCover ? 101 : 100);
    // Off has a tip of its own, while an unknown mode gives 0 and adds no line. For the front
    // cover, off gives 103, mode 5 gives 105 and mode 2 gives 106; for the back cover, mode 3
    // gives 112.
    int tip = s->bFrontCover ? CoverModeTip(s->nFrontCoverMode, 104) : 103;
    if (tip)
        AddTip(cell, tip);
    tip = s->bBackCover ? CoverModeTip(s->nBackCoverMode, 109) : 108;
    if (tip)
        AddTip(cell, tip);
    if (HAS(in, PICover)) {
        AddTip(cell, inserterFront ? 114 : 113);
        AddTip(cell, inserterBack ? 116 : 115);
    }
}

// The three pictures share mask 898, so they are added with AddIcon, not AddPair, which would take
// the next id as mask. Any mode other than 2 counts as the 897 picture.
void OhpCell(const OEMDEV *s, FunctionCell *cell)
{
    if (!s->bOHP) {
        AddIcon(cell, 899, 898);
        AddTip(cell, 130);
    } else if (s->nOHPMode == 2) {
        AddIcon(cell, 900, 898);
        AddTip(cell, 132);
    } else {
        AddIcon(cell, 897, 898);
        AddTip(cell, 131);
    }
}

// Overlay forms and the watermark share the cell: the watermark picks the second set, a form
// being created or an overlay the picture within it.
void OverlayCell(const OEMDEV *s, FunctionCell *cell)
{
    // The base is fixed by the watermark, then moved by one picture pair (2 ids) for an overlay or
    // two pairs for a form; form creation wins when both are set. Watermark with overlay gives
    // 11120 and tip 225, watermark with form creation 11122 and tip 224.
    int image = s->bWmk ? 11118 : 11112, tip = s->bWmk ? 223 : 220;
    if (s->bCreateForm) {
        image += 4;
        tip += 1;
    } else if (s->bOverlay) {
        image += 2;
        tip += 2;
    }
    AddPair(cell, image);
    AddTip(cell, tip);
}

// Tips 151 and 152 are the two that NamesWatermark recognises, so BuildFunctionTipText can put the
// watermark's title into them. Renumbering them here means changing that test too. All three
// pictures share mask 906.
void WatermarkCell(const OEMDEV *s, FunctionCell *cell)
{
    if (!s->bWmk) {
        AddIcon(cell, 907, 906);
        AddTip(cell, 150);
    } else if (s->WmkInfo.bBkGrnd) {
        AddIcon(cell, 909, 906);
        AddTip(cell, 151);
    } else {
        AddIcon(cell, 908, 906);
        AddTip(cell, 152);
    }
}

void CopyProtectCell(const OEMDEV *s, FunctionCell *cell)
{
    if (!s->bCopyProtect) {
        AddPair(cell, 956);
        AddTip(cell, 226);
    } else if (s->bCompositeMethod) {
        AddPair(cell, 11110);
        AddTip(cell, 227);
    } else {
        AddPair(cell, 11108);
        AddTip(cell, 228);
    }
}

// For one colour match value, the picture pair and tip in colour and in grey.
struct ColorRow {
    BYTE match;
    WORD colorImage;
    BYTE colorTip;
    WORD greyImage;
    BYTE greyTip;
};
//  match colour tip   grey  tip
const ColorRow kColorRows[] = {
    {1, 910, 161, 930, 181}, {2, 922, 162, 940, 182}, {3, 924, 163, 942, 183},
    {4, 918, 164, 938, 184}, {5, 928, 165, 946, 185}, {6, 912, 166, 932, 186},
    {7, 920, 167, 930, 187}, {8, 914, 168, 934, 188}, {9, 916, 169, 936, 189},
};

void ColorCell(const OEMDEV *s, FunctionCell *cell)
{
    // A match value without a row keeps these defaults. Rows 1 and 7 both use grey picture 930, so
    // in grey only the tip (181 or 187) tells them apart.
    ColorRow row = {0, 910, 160, 930, 180};
    for (const ColorRow &r : kColorRows)
        if (r.match == s->nColorMatch)
            row = r;
    // Modes 0 and 2 count as colour, every other value as grey; AddDuplexSideMarks applies the
    // same test to its marks.
    BOOL colour = s->nColorMode == 0 || s->nColorMode == 2;
    AddPair(cell, colour ? row.colorImage : row.greyImage);
    AddTip(cell, colour ? row.colorTip : row.greyTip);
}

void DateTimeCell(const OEMDEV *s, FunctionCell *cell)
{
    BOOL date = s->DateTimePageNo.bDateTime != 0, page = s->DateTimePageNo.bPageNo != 0;
    if (date && page)
        Show(cell, 11128, 232);
    else if (page)
        Show(cell, 11124, 230);
    else if (date)
        Show(cell, 11130, 231);
    else
        Show(cell, 11126, 229);
}

// Until the device's state has been fetched, the settings' switch alone decides, and on is shown
// as header and footer together. Once fetched, a device without entries shows the off picture
// whatever the switch says, and with entries the chosen one refines the picture.
void HeaderFooterCell(const FunctionPanelInput *in, FunctionCell *cell)
{
    const OEMDEV *s = in->settings;
    const DeviceHeaderFooterState *hf = in->headerFooter;
    if (!hf || !hf->bFetched) {
        SwitchCell(cell, s->bHeadFooter, 11138, 234, 11132, 233);
        return;
    }
    if (hf->bNoEntries) {
        Show(cell, 11132, 229);
        return;
    }
    if (!s->bHeadFooter) {
        Show(cell, 11132, 233);
        return;
    }
    const DeviceHeaderFooterEntry *entry = FindDeviceHeaderFooterEntry(hf, s->nHFE_DevSetting);
    // The settings' flag and the device entry are combined: a header asked for by the settings and
    // a footer printed by the entry give the picture for both, 11138.
    BOOL header = s->bHFE_PrintHeader || EntryPrintsHeader(entry);
    BOOL footer = s->bHFE_PrintFooter || EntryPrintsFooter(entry);
    if (header && footer)
        Show(cell, 11138, 234);
    else if (header)
        Show(cell, 11136, 236);
    else if (footer)
        Show(cell, 11134, 235);
    else
        Show(cell, 11132, 233);
}

// FALSE also when the option record or its definitions are missing, so a caller cannot tell an
// unknown option from one with another value.
BOOL OptionIs(const FunctionPanelInput *in, LPCSTR option, LPCSTR value)
{
    return in->option && in->defs && IsDevOptionValue(in->option, in->defs, option, value);
}

// Fills a shown cell; FALSE when the cell is not shown for this model.
BOOL FillCell(const FunctionPanelInput *in, int row, int column, FunctionCell *cell)
{
    const OEMDEV *s = in->settings;
    // Cells are numbered row by row, five to a row: row 1, column 2 is case 7. Each case tests the
    // model's feature before it adds anything, so a hidden cell returns FALSE with nothing filled
    // in.
    switch (row * FUNCTION_PANEL_COLUMNS + column) {
    case 0: OutputMethodCell(in, cell); return TRUE;
    case 1: if (!HAS(in, ImageShift)) return FALSE;
        SwitchCell(cell, s->bImgShift, 819, 21, 817, 20); return TRUE;
    case 2: if (!HAS(in, Chapter)) return FALSE;
        SwitchCell(cell, s->bChapterMode, 823, 31, 821, 30); return TRUE;
    case 3: if (!HAS(in, DivideOutput)) return FALSE;
        SwitchCell(cell, s->bPageLoop, 827, 41, 825, 40); return TRUE;
    case 4: if (!HAS(in, CenterStaple) && !HAS(in, Folding)) return FALSE;
        FinishingCell(in, cell); return TRUE;
    case 5: CoverCell(in, cell); return TRUE;
    case 6: return FALSE;
    case 7: if (!HAS(in, OHP_Interleave)) return FALSE;
        OhpCell(s, cell); return TRUE;
    // Shown on every model: one without overlay support still gets the watermark, drawn by its own
    // function with other pictures and tips.
    case 8: if (HAS(in, Overlay)) OverlayCell(s, cell); else WatermarkCell(s, cell);
        return TRUE;
    case 9: if (!HAS(in, CopyProtect)) return FALSE;
        CopyProtectCell(s, cell); return TRUE;
    case 10: ColorCell(s, cell); return TRUE;
    case 11: if (!HAS(in, UserAuthentication)) return FALSE;
        // This cell tests for the _Dis value, while the account track cell below tests for the
        // _Ena value. The first picture and tip therefore belong to opposite kinds of test, and
        // the two calls cannot be made alike without swapping their arguments.
        SwitchCell(cell, OptionIs(in, "DevUserAuthentication", "DevUserAuthentic_Dis"), 948, 200, 950, 201);
        return TRUE;
    case 12: if (!HAS(in, AccountTrackSetting)) return FALSE;
        SwitchCell(cell, OptionIs(in, "DevAccountTrack", "DevAccountTrack_Ena"), 954, 211, 952, 210);
        return TRUE;
    case 13: if (!HAS(in, DateTimePage)) return FALSE;
        DateTimeCell(s, cell); return TRUE;
    case 14: if (!HAS(in, HeaderFooterNumber_HF)) return FALSE;
        HeaderFooterCell(in, cell); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// A cell that the model does not show is still a success: the result is TRUE with `shown` FALSE.
// FALSE is kept for bad arguments, so callers have to look at both.
BOOL GetFunctionCell(const FunctionPanelInput *input, int row, int column, FunctionCell *cell)
{
    if (!cell) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared before the other arguments are checked, so a refused call leaves an empty cell. The
    // zero counts are also what AddIcon and AddTip start from.
    memset(cell, 0, sizeof *cell);
    if (!input || !input->settings || row < 0 || row >= FUNCTION_PANEL_ROWS || column < 0 ||
        column >= FUNCTION_PANEL_COLUMNS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cell->shown = FillCell(input, row, column, cell);
    if (!cell->shown)
        memset(cell, 0, sizeof *cell);
    return TRUE;
}

// The divisions round down, so leftover pixels stay unused at the right and bottom. A panel of 206
// x 100 at the origin has cells of 40 x 31; row 1, column 2 is then (83, 34) to (123, 65), and one
// row of pixels is left over.
void GetFunctionCellRect(const RECT *panel, int row, int column, RECT *cell)
{
    int w = (panel->right - panel->left - 2 * FUNCTION_PANEL_INSET) / FUNCTION_PANEL_COLUMNS;
    int h = (panel->bottom - panel->top - 2 * FUNCTION_PANEL_INSET) / FUNCTION_PANEL_ROWS;
    cell->left = panel->left + FUNCTION_PANEL_INSET + column * w;
    cell->top = panel->top + FUNCTION_PANEL_INSET + row * h;
    cell->right = cell->left + w;
    cell->bottom = cell->top + h;
}

void GetCellIconPlacement(const RECT *cell, int bw, int bh, RECT *dest)
{
    int w = cell->right - cell->left, h = cell->bottom - cell->top;
    // The size test also keeps the divisions below from dividing by zero. The smaller ratio is
    // used so that both sides fit: an 80 x 50 bitmap in a 40 x 31 cell has ratios 0.5 and 0.62,
    // becomes 40 x 25 and starts 3 pixels below the cell's top. Bitmaps are not enlarged.
    if (bw > 0 && bh > 0 && (w < bw || h < bh)) {
        double sh = (double)h / bh, sw = (double)w / bw;
        double scale = sh < sw ? sh : sw;
        int dw = (int)(bw * scale), dh = (int)(bh * scale);
        dest->left = cell->left + w / 2 - dw / 2;
        dest->top = cell->top + h / 2 - dh / 2;
        dest->right = dest->left + dw;
        dest->bottom = dest->top + dh;
        return;
    }
    dest->left = cell->left;
    dest->top = cell->top;
    dest->right = cell->left + bw;
    dest->bottom = cell->top + bh;
}

static BOOL NamesWatermark(int tip)
{
    return tip == 151 || tip == 152;
}

// Counts the same two tips that BuildFunctionTipText formats with the title: tip 150 needs 290
// units, tip 151 needs 322. A null array gives 0.
int FunctionTipTextUnits(const int *tips, int count)
{
    int units = 0;
    for (int i = 0; tips && i < count; i++)
        units += FUNCTION_TIP_UNITS + (NamesWatermark(tips[i]) ? FUNCTION_TIP_TITLE_UNITS : 0);
    return units;
}

// Guards a table text before it is used as a printf format with a single string argument, where
// any other conversion would read an argument that was not passed. "%-10.5s" and "100%% %s" pass;
// "%d", "%ls", two "%s" or a lone "%" at the end do not. A null format gives FALSE.
BOOL IsSingleStringFormat(LPCWSTR format)
{
    int strings = 0;
    for (LPCWSTR p = format; p && *p; p++) {
        if (*p != L'%')
            continue;
        if (p[1] == L'%') {
            p++;
            continue;
        }
        // Flags, width and precision as digits only: a '*' would take an argument of its own.
        p++;
        while (*p == L'-' || *p == L'#' || *p == L'0')
            p++;
        while (*p >= L'0' && *p <= L'9')
            p++;
        if (*p == L'.') {
            p++;
            while (*p >= L'0' && *p <= L'9')
                p++;
        }
        if (*p != L's')
            return FALSE;
        strings++;
    }
    return strings == 1;
}

// Each tip goes through a local slot buffer and is then appended as a line, so `buffer` must start
// empty, which the memset ensures. A null or zero-sized buffer is left alone.
void BuildFunctionTipText(const int *tips, int count, LPCWSTR watermarkTitle, LPWSTR buffer, int units)
{
    if (!buffer || units <= 0)
        return;
    memset(buffer, 0, units * sizeof(WCHAR));
    for (int i = 0; tips && i < count; i++) {
        WCHAR slot[FUNCTION_TIP_UNITS];
        GetMessageTableText(MSGTBL_VIEWTIP, tips[i], slot, ARRAYSIZE(slot));
        if (NamesWatermark(tips[i]) && IsSingleStringFormat(slot)) {
            // Starts empty, so a missing title formats as an empty string. A long title is cut to
            // 31 characters and a terminator.
            WCHAR title[FUNCTION_TIP_TITLE_UNITS] = {};
            if (watermarkTitle)
                lstrcpynW(title, watermarkTitle, ARRAYSIZE(title));
            WCHAR line[FUNCTION_TIP_FORMAT_UNITS] = {};
            // `line` has room for a full slot plus the title; should a field width ask for more,
            // StringCchPrintfW cuts the text and still terminates it.
            StringCchPrintfW(line, ARRAYSIZE(line), slot, title);
            AppendHintLine(buffer, units, line);
        } else {
            AppendHintLine(buffer, units, slot);
        }
    }
}
