// The watermark sample's record, font, colour and geometry, without windows.
#include "watermark_sample.h"

#include <string.h>
#include "watermark_geometry.h"

// cos and sin of (i - 180) degrees times 1,000,000, computed in double precision and truncated
// toward zero (so cos 120 degrees is -499,999): the sample turns by whole degrees in integers.
const INT32 WmCosTable[WM_SAMPLE_TABLE_SIZE] = {
    -1000000, -999847, -999390, -998629, -997564, -996194, -994521, -992546, -990268, -987688,
    -984807, -981627, -978147, -974370, -970295, -965925, -961261, -956304, -951056, -945518,
    -939692, -933580, -927183, -920504, -913545, -906307, -898794, -891006, -882947, -874619,
    -866025, -857167, -848048, -838670, -829037, -819152, -809016, -798635, -788010, -777145,
    -766044, -754709, -743144, -731353, -719339, -707106, -694658, -681998, -669130, -656059,
    -642787, -629320, -615661, -601815, -587785, -573576, -559192, -544639, -529919, -515038,
    -499999, -484809, -469471, -453990, -438371, -422618, -406736, -390731, -374606, -358367,
    -342020, -325568, -309016, -292371, -275637, -258819, -241921, -224951, -207911, -190808,
    -173648, -156434, -139173, -121869, -104528, -87155, -69756, -52335, -34899, -17452,
    0, 17452, 34899, 52335, 69756, 87155, 104528, 121869, 139173, 156434,
    173648, 190808, 207911, 224951, 241921, 258819, 275637, 292371, 309016, 325568,
    342020, 358367, 374606, 390731, 406736, 422618, 438371, 453990, 469471, 484809,
    500000, 515038, 529919, 544639, 559192, 573576, 587785, 601815, 615661, 629320,
    642787, 656059, 669130, 681998, 694658, 707106, 719339, 731353, 743144, 754709,
    766044, 777145, 788010, 798635, 809016, 819152, 829037, 838670, 848048, 857167,
    866025, 874619, 882947, 891006, 898794, 906307, 913545, 920504, 927183, 933580,
    939692, 945518, 951056, 956304, 961261, 965925, 970295, 974370, 978147, 981627,
    984807, 987688, 990268, 992546, 994521, 996194, 997564, 998629, 999390, 999847,
    1000000, 999847, 999390, 998629, 997564, 996194, 994521, 992546, 990268, 987688,
    984807, 981627, 978147, 974370, 970295, 965925, 961261, 956304, 951056, 945518,
    939692, 933580, 927183, 920504, 913545, 906307, 898794, 891006, 882947, 874619,
    866025, 857167, 848048, 838670, 829037, 819152, 809016, 798635, 788010, 777145,
    766044, 754709, 743144, 731353, 719339, 707106, 694658, 681998, 669130, 656059,
    642787, 629320, 615661, 601815, 587785, 573576, 559192, 544639, 529919, 515038,
    500000, 484809, 469471, 453990, 438371, 422618, 406736, 390731, 374606, 358367,
    342020, 325568, 309016, 292371, 275637, 258819, 241921, 224951, 207911, 190808,
    173648, 156434, 139173, 121869, 104528, 87155, 69756, 52335, 34899, 17452,
    0, -17452, -34899, -52335, -69756, -87155, -104528, -121869, -139173, -156434,
    -173648, -190808, -207911, -224951, -241921, -258819, -275637, -292371, -309016, -325568,
    -342020, -358367, -374606, -390731, -406736, -422618, -438371, -453990, -469471, -484809,
    -499999, -515038, -529919, -544639, -559192, -573576, -587785, -601815, -615661, -629320,
    -642787, -656059, -669130, -681998, -694658, -707106, -719339, -731353, -743144, -754709,
    -766044, -777145, -788010, -798635, -809016, -819152, -829037, -838670, -848048, -857167,
    -866025, -874619, -882947, -891006, -898794, -906307, -913545, -920504, -927183, -933580,
    -939692, -945518, -951056, -956304, -961261, -965925, -970295, -974370, -978147, -981627,
    -984807, -987688, -990268, -992546, -994521, -996194, -997564, -998629, -999390, -999847,
    -1000000,
};

// Shares its index with WmCosTable: entry 180 is 0 degrees and entry 270 is 90 degrees, where the
// sine is 1,000,000. Entries 0 and 360 describe the same direction, -180 and 180 degrees.
const INT32 WmSinTable[WM_SAMPLE_TABLE_SIZE] = {
    0, -17452, -34899, -52335, -69756, -87155, -104528, -121869, -139173, -156434,
    -173648, -190808, -207911, -224951, -241921, -258819, -275637, -292371, -309016, -325568,
    -342020, -358367, -374606, -390731, -406736, -422618, -438371, -453990, -469471, -484809,
    -499999, -515038, -529919, -544639, -559192, -573576, -587785, -601815, -615661, -629320,
    -642787, -656059, -669130, -681998, -694658, -707106, -719339, -731353, -743144, -754709,
    -766044, -777145, -788010, -798635, -809016, -819152, -829037, -838670, -848048, -857167,
    -866025, -874619, -882947, -891006, -898794, -906307, -913545, -920504, -927183, -933580,
    -939692, -945518, -951056, -956304, -961261, -965925, -970295, -974370, -978147, -981627,
    -984807, -987688, -990268, -992546, -994521, -996194, -997564, -998629, -999390, -999847,
    -1000000, -999847, -999390, -998629, -997564, -996194, -994521, -992546, -990268, -987688,
    -984807, -981627, -978147, -974370, -970295, -965925, -961261, -956304, -951056, -945518,
    -939692, -933580, -927183, -920504, -913545, -906307, -898794, -891006, -882947, -874619,
    -866025, -857167, -848048, -838670, -829037, -819152, -809016, -798635, -788010, -777145,
    -766044, -754709, -743144, -731353, -719339, -707106, -694658, -681998, -669130, -656059,
    -642787, -629320, -615661, -601815, -587785, -573576, -559192, -544639, -529919, -515038,
    -499999, -484809, -469471, -453990, -438371, -422618, -406736, -390731, -374606, -358367,
    -342020, -325568, -309016, -292371, -275637, -258819, -241921, -224951, -207911, -190808,
    -173648, -156434, -139173, -121869, -104528, -87155, -69756, -52335, -34899, -17452,
    0, 17452, 34899, 52335, 69756, 87155, 104528, 121869, 139173, 156434,
    173648, 190808, 207911, 224951, 241921, 258819, 275637, 292371, 309016, 325568,
    342020, 358367, 374606, 390731, 406736, 422618, 438371, 453990, 469471, 484809,
    499999, 515038, 529919, 544639, 559192, 573576, 587785, 601815, 615661, 629320,
    642787, 656059, 669130, 681998, 694658, 707106, 719339, 731353, 743144, 754709,
    766044, 777145, 788010, 798635, 809016, 819152, 829037, 838670, 848048, 857167,
    866025, 874619, 882947, 891006, 898794, 906307, 913545, 920504, 927183, 933580,
    939692, 945518, 951056, 956304, 961261, 965925, 970295, 974370, 978147, 981627,
    984807, 987688, 990268, 992546, 994521, 996194, 997564, 998629, 999390, 999847,
    1000000, 999847, 999390, 998629, 997564, 996194, 994521, 992546, 990268, 987688,
    984807, 981627, 978147, 974370, 970295, 965925, 961261, 956304, 951056, 945518,
    939692, 933580, 927183, 920504, 913545, 906307, 898794, 891006, 882947, 874619,
    866025, 857167, 848048, 838670, 829037, 819152, 809016, 798635, 788010, 777145,
    766044, 754709, 743144, 731353, 719339, 707106, 694658, 681998, 669130, 656059,
    642787, 629320, 615661, 601815, 587785, 573576, 559192, 544639, 529919, 515038,
    499999, 484809, 469471, 453990, 438371, 422618, 406736, 390731, 374606, 358367,
    342020, 325568, 309016, 292371, 275637, 258819, 241921, 224951, 207911, 190808,
    173648, 156434, 139173, 121869, 104528, 87155, 69756, 52335, 34899, 17452,
    0,
};

namespace {

#define WM_FACE_COURIER L"Courier"
#define WM_FACE_COURIER_NEW L"Courier New"
#define WM_STAMP_GAP_POINTS 20   // between two stamps of a repeat grid
#define WM_SAMPLE_FRAME_FACTOR 0.65   // the frame's half-axes beside the text, in the sample

// The one table pair handed to the geometry routines, so that text origins and frame points turn
// with identical rounding.
const WmTurnTables kSampleTables = {WmCosTable, WmSinTable};

// Maps an angle in whole degrees to a table index from 0 to 359. The sum is formed in 64 bits so
// that a very large angle cannot overflow. The remainder keeps the sign of the dividend, hence the
// correction: -270 gives -90, then 270, the entry for 90 degrees, while 45 gives 225 directly.
INT TableIndex(INT angle)
{
    INT i = (INT)(((LONGLONG)angle + 180) % 360);
    return i < 0 ? i + 360 : i;
}

LONG Max(LONG a, LONG b) { return a > b ? a : b; }

// The face name at most 31 characters, copied out of a record that may lie at an odd address.
void CopyFace(WCHAR face[LF_FACESIZE], const WMInfo *wm)
{
    WCHAR stored[ARRAYSIZE(wm->szFontName)];
    memcpy(stored, wm->szFontName, sizeof stored);
    // The stored array may be full with no terminator, so one is forced before lstrcpynW reads it
    // as a string.
    stored[ARRAYSIZE(stored) - 1] = 0;
    lstrcpynW(face, stored, LF_FACESIZE);
}

}  // namespace

// The point is given as an offset from the centre (cx, cy), not as a page position.
POINT WmSampleRotate(LONG px, LONG py, INT angle, LONG cx, LONG cy)
{
    return WmTurnByTables(&kSampleTables, px, py, angle, cx, cy);
}

// Styles count from 1, so style 3 reads kStyles[2], bold and upright. A value outside 1 to 4
// leaves the weight and slant already in lfFont, which after WmFillDrawInfo are those of the
// family.
void WmSetFontStyle(WmDrawInfo *info, INT style)
{
    static const struct {
        LONG weight;
        BYTE italic;
    } kStyles[] = {{FW_NORMAL, 0}, {FW_NORMAL, 1}, {FW_BOLD, 0}, {FW_BOLD, 1}};
    if (!info || style < 1 || style > (INT)ARRAYSIZE(kStyles))
        return;
    info->lfFont.lfWeight = kStyles[style - 1].weight;
    info->lfFont.lfItalic = kStyles[style - 1].italic;
}

// Builds the font in layers: the family's LOGFONTW as the base, then the record's face, style,
// size and angle over it. Fields not overwritten, such as the character set, therefore come from
// the family, or are zero without one.
void WmFillDrawInfo(WmDrawInfo *info, const WMInfo *wm, const LOGFONTW *family)
{
    if (!info || !wm)
        return;
    WCHAR text[ARRAYSIZE(wm->szWmkStr)];
    memcpy(text, wm->szWmkStr, sizeof text);
    text[ARRAYSIZE(text) - 1] = 0;
    // Text longer than 63 characters is cut, since the last of the 64 units holds the terminator.
    lstrcpynW(info->szWmkText, text, WM_SAMPLE_TEXT_UNITS);
    LOGFONTW lf;
    if (family)
        lf = *family;
    else
        memset(&lf, 0, sizeof lf);
    // Restricts GDI's font choice to TrueType fonts.
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    CopyFace(lf.lfFaceName, wm);
    // The old bitmap face is drawn with its TrueType successor; only the exact name is replaced.
    if (lstrcmpW(lf.lfFaceName, WM_FACE_COURIER) == 0)
        lstrcpynW(lf.lfFaceName, WM_FACE_COURIER_NEW, LF_FACESIZE);
    // Must come before WmSetFontStyle, which writes into info->lfFont; copying lf afterwards would
    // undo the weight and slant.
    info->lfFont = lf;
    WmSetFontStyle(info, wm->nStyle);
    // A positive lfHeight asks GDI for a cell height, and a zero lfWidth lets it choose the width
    // that suits that height.
    info->lfFont.lfHeight = wm->wSize;
    info->lfFont.lfWidth = 0;
    // GDI measures escapement in tenths of a degree, so 45 degrees becomes 450.
    info->lfFont.lfEscapement = wm->nAngle * 10;
    info->crColor = wm->crColor;
    info->nPosX = wm->ptWmkPos.x;
    info->nPosY = wm->ptWmkPos.y;
    info->wFrame = wm->wFrame;
}

// Adding 127, half of 254, rounds to the nearest 1/100 inch. A paper of 2100 x 2970 gives 827 x
// 1169 and then 595 x 841 points. The points are cut rather than rounded, and derive from the inch
// values, so the three rectangles depend on each other in this order.
void WmSetDrawInfoPaper(WmDrawInfo *info, LONG width, LONG length)
{
    if (!info)
        return;
    LONG inchW = (width * 100 + 127) / 254, inchL = (length * 100 + 127) / 254;
    info->rcPaper = {0, 0, width, length};
    info->rcPaperInch = {0, 0, inchW, inchL};
    info->rcPagePt = {0, 0, inchW * 72 / 100, inchL * 72 / 100};
}

// The longer paper side sets the scale, and square paper takes the width branch. For a client area
// of 200 x 160 and a paper of 256 x 512, d is 128 and the scale 0.25, so the page is 64 x 128 with
// its corner at (68, 16).
RECT WmFitSampleRect(const RECT *client, LONG paperRight, LONG paperBottom)
{
    RECT none = {0, 0, 0, 0};
    if (!client || paperRight <= 0 || paperBottom <= 0)
        return none;   // no paper, no page: nothing to scale by
    LONG d, x;
    if (paperRight < paperBottom) {
        d = ((client->bottom - client->top) * 8) / 10;
        x = paperBottom;
    } else {
        d = ((client->right - client->left) * 8) / 10;
        x = paperRight;
    }
    float scale = (float)d / (float)x;
    LONG w = (LONG)(paperRight * scale), h = (LONG)(paperBottom * scale);
    // Halving right and bottom directly relies on a client rectangle that starts at 0, 0, as
    // GetClientRect returns it.
    LONG left = (client->right - w) / 2, top = (client->bottom - h) / 2;
    RECT r = {left, top, left + w, top + h};
    return r;
}

// Lightening squeezes each channel from 0..255 into 125..252, and grey is taken from the lightened
// values. Pure red becomes (252, 125, 125) when transparent, and then grey 163; without
// transparency its grey is 76. The weights add up to 100, so the result stays within a byte. The
// high byte of color is dropped.
COLORREF WmSampleTextColor(DWORD color, BOOL transparent, BOOL grayscale)
{
    INT r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (transparent) {
        r = r / 2 + 125;
        g = g / 2 + 125;
        b = b / 2 + 125;
    }
    if (grayscale)
        r = g = b = (30 * r + 59 * g + 11 * b) / 100;
    return RGB(r, g, b);
}

// Two user colours match even when their low 24 bits differ: 0xFF112233 and 0xFF445566 are one
// item. 0x0000FF and 0xFF0000FF are not, because just one of them carries the flag.
BOOL WmSameColorItem(DWORD a, DWORD b) { return a == b || ((a & WM_USER_COLOR_FLAG) && (b & WM_USER_COLOR_FLAG)); }

// The sign of the height is ignored, since a LOGFONTW height may be negative. A height of 72 gives
// 6 for the ellipse and 4 for the square; any other frame value gives 0.
INT WmFramePenWidth(INT frame, LONG fontHeight)
{
    LONG h = fontHeight < 0 ? -fontHeight : fontHeight;
    if (frame == WM_FRAME_ELLIPSE)
        return (INT)(h / 12);
    if (frame == WM_FRAME_SQUARE)
        return (INT)(h / 16);
    return 0;
}

// Turns the offset of the unrotated text's top-left corner about the centre, so that slanted text
// stays centred on (cx, cy). A text of 100 x 40 starts from the offset (-50, -20).
POINT WmStampTextOrigin(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle)
{
    return WmSampleRotate(-(textWidth / 2), -(textHeight / 2), angle, cx, cy);
}

// The caller's array must have room for all WM_ELLIPSE_POINTS entries, because that count is
// passed on.
void WmEllipseFramePoints(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle,
                          POINT points[WM_ELLIPSE_POINTS])
{
    WmEllipseFrame(&kSampleTables, WM_SAMPLE_FRAME_FACTOR, cx, cy, textWidth, textHeight, angle, points,
                   WM_ELLIPSE_POINTS);
}

// No count is passed on here, so the caller must supply WM_BOX_POINTS entries.
void WmBoxFramePoints(LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, POINT points[WM_BOX_POINTS])
{
    WmBoxFrame(&kSampleTables, WM_SAMPLE_FRAME_FACTOR, cx, cy, textWidth, textHeight, angle, points);
}

// Sizes a cell to hold one turned stamp, frame included, plus the gap, then places the first
// centre. Here posX and posY are percentages of a cell, whereas WmSingleStampCentre takes them as
// percentages of half the page.
WmRepeatGrid WmMakeRepeatGrid(LONG textWidth, LONG textHeight, INT frame, INT size, INT angle, LONG posX, LONG posY,
                              LONG pageWidth, LONG pageHeight)
{
    LONG hw, hh;
    if (frame == WM_FRAME_ELLIPSE || frame == WM_FRAME_SQUARE) {
        // A frame reaches beyond the text, so the half-extents grow with the font size: a width of
        // 200 at size 72 gives 153 instead of 100. The factor has the same value as
        // WM_SAMPLE_FRAME_FACTOR, which draws the frame; change both together or the cells no
        // longer fit it.
        hw = (LONG)((textWidth + size / 2) * 0.65);
        hh = (LONG)((textHeight + size / 2) * 0.65);
    } else {
        hw = textWidth / 2;
        hh = textHeight / 2;
    }
    // The half-width is never less than the half-height, so text taller than wide is spaced as a
    // square.
    hw = Max(hw, hh);
    INT i = TableIndex(angle);
    // Dividing by 100 hands the sine and cosine over times 10,000 instead of 1,000,000; for 60
    // degrees the cosine goes in as 5000.
    SIZE box = WmTurnedBoxExtent(hw, hh, WmCosTable[i] / 100, WmSinTable[i] / 100);
    WmRepeatGrid grid;
    grid.cellWidth = box.cx + WM_STAMP_GAP_POINTS;
    grid.cellHeight = box.cy + WM_STAMP_GAP_POINTS;
    grid.x0 = WmGridStart(pageWidth / 2, grid.cellWidth, (LONG)((LONGLONG)grid.cellWidth * posX / 100));
    // The shift is negated because page y grows downward while a positive posY moves the stamps
    // up: 50 percent of a 180-point cell gives -90.
    grid.y0 = WmGridStart(pageHeight / 2, grid.cellHeight, (LONG)(-((LONGLONG)grid.cellHeight * posY / 100)));
    return grid;
}

BOOL WmForEachRepeatCentre(const WmRepeatGrid *grid, LONG pageWidth, LONG pageHeight, WmStampFn stamp, void *context)
{
    // A cell without extent would keep the loops from advancing. Nothing was stamped and nothing
    // failed, so the result is TRUE.
    if (!grid || grid->cellWidth <= 0 || grid->cellHeight <= 0)
        return TRUE;
    // A row counts as long as its cell's top edge lies above the page bottom, even if its centre
    // is past it. With a page height of 841 and cells of 180, a centre at 930 is still stamped and
    // one at 931 is not. Columns follow the same rule.
    for (LONG y = grid->y0; y - grid->cellHeight / 2 < pageHeight; y += grid->cellHeight)
        for (LONG x = grid->x0; x - grid->cellWidth / 2 < pageWidth; x += grid->cellWidth)
            if (!stamp(context, x, y))
                return FALSE;
    return TRUE;
}

// At 100 or -100 percent the centre reaches the page edge: a width of 595 has its middle at 297
// and gives 594 or 0. Positive posY moves up, so 50 on a height of 841 gives 420 - 210 = 210. The
// products are formed in 64 bits to avoid overflow.
POINT WmSingleStampCentre(LONG pageWidth, LONG pageHeight, LONG posX, LONG posY)
{
    LONG cx = pageWidth / 2, cy = pageHeight / 2;
    POINT p = {(LONG)(cx + (LONGLONG)cx * posX / 100), (LONG)(cy - (LONGLONG)cy * posY / 100)};
    return p;
}
