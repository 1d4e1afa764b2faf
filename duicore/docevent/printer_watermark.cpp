// The watermark of a job drawn with GDI text and lines on the printer page, in device pixels:
// the face found among the device context's TrueType fonts, a missing bold face replaced by
// outline passes, one watermark at its position or the page tiled, turned by whole degrees
// with integer tables so that every machine draws the same, and the circle and box frames.
#include "docevent/printer_watermark.h"

#include <string.h>
#include "docevent/doc_event_steps.h"
#include "watermark_geometry.h"

// cos and sin of (index - 180) degrees times 1,000,000, truncated toward zero: the rotation
// uses integers only, so the page comes out the same on every machine.
const INT32 WmCosTable[WM_TABLE_SIZE] = {
    -1000000, -999847, -999390, -998629, -997564, -996194, -994521, -992546, -990268, -987688,
    -984807, -981627, -978147, -974370, -970295, -965925, -961261, -956304, -951056, -945518,
    -939692, -933580, -927183, -920504, -913545, -906307, -898794, -891006, -882947, -874619,
    -866025, -857167, -848048, -838670, -829037, -819152, -809016, -798635, -788010, -777145,
    -766044, -754709, -743144, -731353, -719339, -707106, -694658, -681998, -669130, -656059,
    -642787, -629320, -615661, -601815, -587785, -573576, -559192, -544639, -529919, -515038,
    -500000, -484809, -469471, -453990, -438371, -422618, -406736, -390731, -374606, -358367,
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
    -500000, -515038, -529919, -544639, -559192, -573576, -587785, -601815, -615661, -629320,
    -642787, -656059, -669130, -681998, -694658, -707106, -719339, -731353, -743144, -754709,
    -766044, -777145, -788010, -798635, -809016, -819152, -829037, -838670, -848048, -857167,
    -866025, -874619, -882947, -891006, -898794, -906307, -913545, -920504, -927183, -933580,
    -939692, -945518, -951056, -956304, -961261, -965925, -970295, -974370, -978147, -981627,
    -984807, -987688, -990268, -992546, -994521, -996194, -997564, -998629, -999390, -999847,
};
// The same indexing as the cosine table, so one index serves both: entry 90 is sin(-90) = -1000000
// and entry 210 is sin(30) = 500000. The two tables must keep the same scale and offset, or a turn
// would also stretch or skew the text.
const INT32 WmSinTable[WM_TABLE_SIZE] = {
    0, -17452, -34899, -52335, -69756, -87155, -104528, -121869, -139173, -156434,
    -173648, -190808, -207911, -224951, -241921, -258819, -275637, -292371, -309016, -325568,
    -342020, -358367, -374606, -390731, -406736, -422618, -438371, -453990, -469471, -484809,
    -500000, -515038, -529919, -544639, -559192, -573576, -587785, -601815, -615661, -629320,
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
    -500000, -484809, -469471, -453990, -438371, -422618, -406736, -390731, -374606, -358367,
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
};

namespace {

// WmDrawTiled repeats this value as a literal 0.75 when it works out the pitch. Change both
// together, or the tiles no longer keep their distance from framed neighbours.
#define WM_PRINTER_FRAME_FACTOR 0.75   // the frame's half-axes beside the text, on the page

const WmTurnTables kPrinterTables = {WmCosTable, WmSinTable};

// Ten attempts mean nine pauses, so a text that keeps failing holds the job for at least 450 ms
// before FALSE comes back.
const DWORD kTextTries = 10;        // ExtTextOutW attempts of one text
const DWORD kTextRetryPause = 50;   // milliseconds between them

// What WmFontEnumProc looks for and what it found.
struct WmFontSearch {
    // Overwritten only on a match, so the wanted name and slant survive a first pass that finds
    // nothing.
    LOGFONTW lf;      // in: the face name and wanted slant; out: the face's LOGFONTW
    BOOL found;
    BOOL strict;      // the slant must match too
};

// Case-sensitive: "Arial" and "arial" differ. At most LF_FACESIZE characters are read, so two
// names that fill the array without a terminator still compare equal.
BOOL SameFaceName(LPCWSTR a, LPCWSTR b)
{
    for (int i = 0; i < LF_FACESIZE; i++) {
        if (a[i] != b[i])
            return FALSE;
        // Both characters are equal here, so a zero ends both names; whatever follows the
        // terminator in the arrays must not count.
        if (!a[i])
            return TRUE;
    }
    return TRUE;
}

// Maps an angle to its table entry: 0 gives 180, 45 gives 225, 540 gives 0. For -200 the remainder
// is -20, which becomes 340, the entry of 160 degrees.
INT TableIndex(INT angle)
{
    // The sum is formed in 64 bits, so an angle close to the INT maximum does not overflow before
    // the remainder is taken.
    INT i = (INT)(((LONGLONG)angle + 180) % WM_TABLE_SIZE);
    return i < 0 ? i + WM_TABLE_SIZE : i;
}

// Saturates at plus or minus 0x7FFFFFFF instead of letting the cast wrap a far-off position round
// to the other side of the page.
LONG ClampLong(LONGLONG v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (LONG)v; }

LONG Max(LONG a, LONG b) { return a > b ? a : b; }

// A solid pen of the colour and width draws the points.
BOOL DrawFramePoints(HDC hdc, const POINT *points, int count, COLORREF color, INT penWidth)
{
    HPEN pen = CreatePen(PS_SOLID, penWidth, color);
    if (!pen)
        return FALSE;
    HGDIOBJ old = SelectObject(hdc, pen);
    // Polyline does not join the last point to the first; a frame is closed only if its point list
    // ends where it began.
    BOOL ok = Polyline(hdc, points, count);
    // The pen has to leave the device context first, since GDI does not delete a pen that is still
    // selected.
    SelectObject(hdc, old);
    DeleteObject(pen);
    return ok;
}

// The font box of the selected font; FALSE when it cannot be measured.
BOOL FontBox(HDC hdc, RECT *box)
{
    // The first call only asks for the size, which includes the name strings stored behind the
    // structure and so exceeds sizeof. It returns 0 when the selected font has no outline metrics,
    // and the test below catches that too.
    UINT cb = GetOutlineTextMetricsW(hdc, 0, NULL);
    if (cb < sizeof(OUTLINETEXTMETRICW))
        return FALSE;
    OUTLINETEXTMETRICW *otm = (OUTLINETEXTMETRICW *)GlobalAlloc(GPTR, cb);
    if (!otm)
        return FALSE;
    BOOL ok = GetOutlineTextMetricsW(hdc, cb, otm) != 0;
    if (ok)
        *box = otm->otmrcFontBox;
    GlobalFree(otm);
    return ok;
}

// Creates and selects a font, kept in fonts[] for deletion once the device context is restored.
BOOL SelectNewFont(HDC hdc, const LOGFONTW *lf, HFONT fonts[], int *count)
{
    HFONT font = CreateFontIndirectW(lf);
    if (!font)
        return FALSE;
    // Counted before it is selected, so the caller also deletes a font that SelectObject refused.
    // There is no bounds check: fonts[] needs room for every call made on it.
    fonts[(*count)++] = font;
    return SelectObject(hdc, font) != NULL;
}

// The weight of the watermark font: a bold style takes the face's own bold when it has one
// (its font box differs from the regular's), else the regular weight drawn in outline passes.
// The final font is selected; FALSE when it cannot be.
BOOL SelectWatermarkFont(HDC hdc, LOGFONTW *lf, INT style, HFONT fonts[], int *count, BOOL *outline)
{
    *outline = FALSE;
    // The regular font is created and measured first, then the bold one. Equal font boxes are
    // taken to mean that the face has no bold of its own. When they differ, the bold font is
    // already selected and the function can return at once.
    if (style == WM_STYLE_BOLD || style == WM_STYLE_BOLD_ITALIC) {
        RECT regular, heavy;
        if (SelectNewFont(hdc, lf, fonts, count) && FontBox(hdc, &regular)) {
            lf->lfWeight = FW_BOLD;
            if (SelectNewFont(hdc, lf, fonts, count) && FontBox(hdc, &heavy) &&
                memcmp(&regular, &heavy, sizeof regular) != 0)
                return TRUE;
        }
        // Also reached when a font could not be created or measured, so a failed measurement leads
        // to outline passes and not to a lost watermark. The weight must go back to normal because
        // the bold attempt may have changed it.
        lf->lfWeight = FW_NORMAL;
        *outline = TRUE;
    }
    // The third font at most: a bold style may have used two for measuring. Other styles come
    // straight here with the weight WmFindFont left.
    return SelectNewFont(hdc, lf, fonts, count);
}

// In colour mode 1 the colour becomes its grey value. The weights add up to 100, so white stays
// 255 and the result fits a byte; pure red gives 30 * 255 / 100 = 76.
COLORREF WatermarkColor(const OEMDEV *oem)
{
    // The top byte of a COLORREF selects palette handling, so only the three colour bytes are
    // kept.
    COLORREF c = oem->WmkInfo.crColor & 0xFFFFFF;
    if (oem->nColorMode != 1)
        return c;
    BYTE g = (BYTE)((30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100);
    return RGB(g, g, g);
}

}  // namespace

INT32 WmCos(INT angle) { return WmCosTable[TableIndex(angle)]; }
INT32 WmSin(INT angle) { return WmSinTable[TableIndex(angle)]; }

POINT WmRotate(LONG x, LONG y, INT angle, LONG cx, LONG cy)
{
    // The factors are cut to ten-thousandths, 707106 becoming 7071 for 45 degrees; WmDrawTiled
    // passes the same scale to WmTurnedBoxExtent. The offsets are widened before the subtraction
    // so that it cannot overflow.
    return WmTurnOffset((LONGLONG)x - cx, (LONGLONG)y - cy, WmCos(angle) / 100, WmSin(angle) / 100, cx, cy);
}

// Returns 1 to go on enumerating and 0 to stop at the first match. Faces that are not TrueType,
// have the wrong slant in the strict pass or bear another name are passed over.
int CALLBACK WmFontEnumProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam)
{
    (void)tm;
    WmFontSearch *search = (WmFontSearch *)lParam;
    // Cleared on each call; because a match ends the enumeration, the value left behind is that of
    // the matching call.
    search->found = FALSE;
    if (!lf || !(fontType & TRUETYPE_FONTTYPE))
        return 1;
    if (search->strict && lf->lfItalic != search->lf.lfItalic)
        return 1;
    if (!SameFaceName(lf->lfFaceName, search->lf.lfFaceName))
        return 1;
    // The copy below replaces the whole structure, so the wanted slant is put aside and written
    // back over the slant of the face found.
    BYTE italic = search->lf.lfItalic;
    memcpy(&search->lf, lf, sizeof(LOGFONTW));
    search->lf.lfItalic = italic;
    search->found = TRUE;
    return 0;
}

// Writes to out only on success. lfHeight still holds the enumerated size, so callers set their
// own height afterwards, as DrawPrinterWatermark and DrawTabText do.
BOOL WmFindFont(HDC hdc, HMODULE module, LPCWSTR face, BOOL italic, LOGFONTW *out)
{
    (void)module;
    if (!face || !out)
        return FALSE;
    WmFontSearch search;
    memset(&search, 0, sizeof search);
    lstrcpynW(search.lf.lfFaceName, face, LF_FACESIZE);
    search.lf.lfItalic = italic ? 1 : 0;
    LOGFONTW query;
    memset(&query, 0, sizeof query);
    // The zeroed structure would mean ANSI_CHARSET and leave out faces without that character set;
    // DEFAULT_CHARSET lets the name alone decide.
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    // The first pass insists on the wanted slant. The second accepts the face in any slant, and
    // the lfItalic set below then asks GDI to slant it.
    for (int pass = 0; pass < 2 && !search.found; pass++) {
        search.strict = pass == 0;
        EnumFontFamiliesExW(hdc, &query, WmFontEnumProc, (LPARAM)&search, 0);
    }
    if (!search.found)
        return FALSE;
    *out = search.lf;
    // The width enumerated belongs to another height; 0 lets GDI derive it from the height the
    // caller sets, so the letters keep their proportions.
    out->lfWidth = 0;
    out->lfWeight = 0;
    out->lfItalic = italic ? 1 : 0;
    return TRUE;
}

BOOL WmDrawTextAt(HDC hdc, LPCWSTR text, LONG x, LONG y, INT angle, LONG cx, LONG cy)
{
    // Only the starting point is turned here. The letters themselves turn through the selected
    // font's lfEscapement, which must therefore be made from the same angle.
    POINT at = WmRotate(x, y, angle, cx, cy);
    UINT length = (UINT)lstrlenW(text);
    BOOL ok = FALSE;
    for (DWORD attempt = 0; attempt < kTextTries && !ok; attempt++) {
        if (attempt)
            Sleep(kTextRetryPause);
        ok = ExtTextOutW(hdc, at.x, at.y, 0, NULL, text, length, NULL);
    }
    return ok;
}

// Offsets are applied before the turn, so the outline grows along the text's own axes at any
// angle. With step 2 and count 3 the distances are 2, 4 and 6 pixels, which makes 4 * 3 * 2 = 24
// texts. The first failure ends the drawing and leaves the earlier passes on the page.
BOOL WmDrawOutline(HDC hdc, LPCWSTR text, LONG x0, LONG y0, INT angle, LONG cx, LONG cy, LONG step, LONG count)
{
    // Per pass: horizontal, vertical and the two diagonals, each both ways.
    static const INT kDirections[4][4] = {{-1, 0, 1, 0}, {0, -1, 0, 1}, {-1, -1, 1, 1}, {1, -1, -1, 1}};
    for (const INT *dir : kDirections) {
        for (LONG j = 1; j <= count; j++) {
            LONG d = j * step;
            if (!WmDrawTextAt(hdc, text, x0 + dir[0] * d, y0 + dir[1] * d, angle, cx, cy) ||
                !WmDrawTextAt(hdc, text, x0 + dir[2] * d, y0 + dir[3] * d, angle, cx, cy))
                return FALSE;
        }
    }
    return TRUE;
}

BOOL WmDrawCircleFrame(HDC hdc, LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, COLORREF color,
                       INT penWidth)
{
    POINT points[361];
    WmEllipseFrame(&kPrinterTables, WM_PRINTER_FRAME_FACTOR, cx, cy, textWidth, textHeight, angle, points,
                   ARRAYSIZE(points));
    return DrawFramePoints(hdc, points, ARRAYSIZE(points), color, penWidth);
}

BOOL WmDrawBoxFrame(HDC hdc, LONG cx, LONG cy, LONG textWidth, LONG textHeight, INT angle, COLORREF color,
                    INT penWidth)
{
    POINT points[WM_BOX_FRAME_POINTS];
    // No array size is passed, unlike for the ellipse, so the array has to keep the length
    // WM_BOX_FRAME_POINTS.
    WmBoxFrame(&kPrinterTables, WM_PRINTER_FRAME_FACTOR, cx, cy, textWidth, textHeight, angle, points);
    return DrawFramePoints(hdc, points, ARRAYSIZE(points), color, penWidth);
}

BOOL WmDrawOne(HDC hdc, LONG x, LONG y, const TEXTMETRICW *tm, LONG textWidth, BOOL outline, COLORREF color,
               LPCWSTR text, INT style, INT angle, INT frame, INT penWidth)
{
    // Needs left and baseline alignment. The baseline is placed so that the character cell is
    // centred on y: height 110, descent 20 and y = 1000 give 1035, and the cell runs from 945 to
    // 1055.
    LONG y0 = tm->tmHeight / 2 + y - tm->tmDescent, x0 = x - textWidth / 2;
    BOOL ok;
    if (!outline || (style != WM_STYLE_BOLD && style != WM_STYLE_BOLD_ITALIC)) {
        ok = WmDrawTextAt(hdc, text, x0, y0, angle, x, y);
    } else {
        // The number of outline rings grows with the text: a height of 500 with descent 100 gives
        // 2 rings, at 2 and 4 pixels. Below 200 pixels the division gives 0, and a single ring at
        // 1 pixel is drawn instead.
        SHORT k = (SHORT)((tm->tmHeight - tm->tmDescent) / 200);
        ok = k ? WmDrawOutline(hdc, text, x0, y0, angle, x, y, 2, k) : WmDrawOutline(hdc, text, x0, y0, angle, x, y, 1, 1);
    }
    if (!ok)
        return FALSE;
    if (frame == WM_FRAME_CIRCLE)
        return WmDrawCircleFrame(hdc, x, y, textWidth, tm->tmHeight, angle, color, penWidth);
    if (frame == WM_FRAME_BOX)
        return WmDrawBoxFrame(hdc, x, y, textWidth, tm->tmHeight, angle, color, penWidth);
    return TRUE;
}

BOOL WmDrawTiled(HDC hdc, INT resoH, INT resoV, const TEXTMETRICW *tm, LONG textWidth, BOOL outline, COLORREF color,
                 LPCWSTR text, INT style, INT angle, INT frame, INT penWidth, LONG posX, LONG posY, LONG width,
                 LONG height)
{
    BOOL framed = frame == WM_FRAME_CIRCLE || frame == WM_FRAME_BOX;
    // u and v are half the tile's height and width. A frame reaches beyond the text, so its factor
    // and half the pen replace the plain half: height 100 and pen 20 give 82 instead of 50.
    LONG u = framed ? (LONG)((tm->tmHeight + penWidth / 2) * 0.75) : tm->tmHeight / 2;
    LONG v = framed ? (LONG)((textWidth + penWidth / 2) * 0.75) : textWidth / 2;
    // A short text still gets a tile at least as wide as it is high.
    LONG hw = Max(v, u);
    SIZE box = WmTurnedBoxExtent(hw, u, WmCos(angle) / 100, WmSin(angle) / 100);
    // The vertical and horizontal pitch: the turned box plus a margin of about a sixth of an inch
    // on either side. At 600 dpi that is 100 pixels a side, so 200 are added.
    LONG I = box.cy + 2 * (LONG)(resoV * 0.167 + 0.5), L = box.cx + 2 * (LONG)(resoH * 0.167 + 0.5);
    // No pitch, no tiles: the loops below would never advance.
    if (I < 1 || L < 1)
        return TRUE;
    // The shift is negated because a positive position moves up while device y grows downwards: 25
    // with a pitch of 400 shifts by -100. The product is formed in 64 bits before the division.
    LONG J = WmGridStart(height / 2, I, (LONG)(-(LONGLONG)posY * I / 100));
    // K is the upper edge of the row centred on J, and N below is the left edge of the tile
    // centred on M. The loops test the edges and not the centres, so a tile that is only partly on
    // the page is still drawn.
    LONG K = J - I / 2;
    LONG P = WmGridStart(width / 2, L, (LONG)((LONGLONG)posX * L / 100));
    for (; K < height; J += I, K += I) {
        // Each row starts again from the same first column, which keeps the columns aligned.
        LONG M = P;
        for (LONG N = M - L / 2; N < width; M += L, N += L)
            if (!WmDrawOne(hdc, M, J, tm, textWidth, outline, color, text, style, angle, frame, penWidth))
                return FALSE;
    }
    return TRUE;
}

BOOL DrawPrinterWatermark(HDC hdc, HMODULE module, const OEMDEV *oemdev, LONG pageWidth, LONG pageHeight)
{
    if (!oemdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const WMInfo &wm = oemdev->WmkInfo;
    WCHAR text[ARRAYSIZE(wm.szWmkStr)], face[LF_FACESIZE];
    // lstrcpynW always terminates the copy, so a text that fills its array in the settings loses
    // its last character and does not run on.
    lstrcpynW(text, wm.szWmkStr, ARRAYSIZE(text));
    lstrcpynW(face, wm.szFontName, ARRAYSIZE(face));
    INT style = wm.nStyle;
    LOGFONTW lf;
    // Style 2 is italic without bold. This numbering is not that of the tab texts, where TabFont
    // takes 1 as bold, 2 as italic and 3 as both. The search comes before SaveDC, so this failure
    // has nothing to undo.
    if (!WmFindFont(hdc, module, face, style == 2 || style == WM_STYLE_BOLD_ITALIC, &lf)) {
        SetLastError(ERROR_NOT_FOUND);   // the face is not on the device context
        return FALSE;
    }
    // A negative height asks for the character height without internal leading: 48 points at 600
    // dpi give -400 pixels.
    lf.lfHeight = -MulDiv(wm.wSize, oemdev->nResoV, 72);
    // GDI counts in tenths of a degree, so 45 becomes 450. Both fields are set alike, as the
    // compatible graphics mode requires.
    lf.lfEscapement = lf.lfOrientation = wm.nAngle * 10;
    // The page is drawn in device pixels whatever mapping the application left on the context.
    int saved = SaveDC(hdc);
    if (!saved)
        return FALSE;
    SetMapMode(hdc, MM_TEXT);
    SetWindowOrgEx(hdc, 0, 0, NULL);
    SetViewportOrgEx(hdc, 0, 0, NULL);
    // One slot for each font SelectWatermarkFont can create: regular, bold, and regular again for
    // the outline passes.
    HFONT fonts[3] = {};
    int fontCount = 0;
    BOOL outline = FALSE, ok = FALSE;
    COLORREF color = WatermarkColor(oemdev);
    TEXTMETRICW tm;
    SIZE extent;
    // The order matters: metrics and extent are those of the font selected first. Clearing the
    // TA_CENTER bits leaves left alignment, which WmDrawOne counts on together with the baseline.
    // Any failure skips the drawing with ok still FALSE but passes through the clean-up below.
    if (SelectWatermarkFont(hdc, &lf, style, fonts, &fontCount, &outline) && SetTextColor(hdc, color) != CLR_INVALID &&
        SetBkMode(hdc, TRANSPARENT) != 0 &&
        SetTextAlign(hdc, (GetTextAlign(hdc) & ~(UINT)TA_CENTER) | TA_BASELINE) != GDI_ERROR &&
        GetTextMetricsW(hdc, &tm) && GetTextExtentPointW(hdc, text, lstrlenW(text), &extent)) {
        // The frame's pen grows with resolution and font size: 600 dpi and 48 points give 48.096,
        // rounded to 48 pixels.
        INT penWidth = (INT)(oemdev->nResoH * 0.00167 * wm.wSize + 0.5);
        if (wm.bMultiStamp) {
            ok = WmDrawTiled(hdc, oemdev->nResoH, oemdev->nResoV, &tm, extent.cx, outline, color, text, style,
                             wm.nAngle, wm.wFrame, penWidth, wm.ptWmkPos.x, wm.ptWmkPos.y, pageWidth, pageHeight);
        } else {
            // The position is a percentage of half the page, measured from its centre: on a width
            // of 4800, 50 gives 3600 and -100 gives the left edge. Tiling reads the same numbers
            // as percentages of the pitch.
            LONG x = ClampLong(pageWidth / 2 + (LONGLONG)wm.ptWmkPos.x * (pageWidth / 2) / 100);
            // Subtracted because a positive position lies above the centre: on a height of 6600,
            // 50 gives 1650.
            LONG y = ClampLong(pageHeight / 2 - (LONGLONG)(pageHeight / 2) * wm.ptWmkPos.y / 100);
            ok = WmDrawOne(hdc, x, y, &tm, extent.cx, outline, color, text, style, wm.nAngle, wm.wFrame, penWidth);
        }
    }
    // Restoring puts the application's own font back, so none of fonts[] is still selected when
    // the loop deletes them; GDI objects must not be deleted while selected.
    RestoreDC(hdc, saved);
    for (int i = 0; i < fontCount; i++)
        DeleteObject(fonts[i]);
    return ok;
}
