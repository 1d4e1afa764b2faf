// Device contexts: memory DCs, selecting objects, the drawing attributes, map modes and world
// transforms, device colours and the device capabilities.
#include <algorithm>
#include <cmath>
#include "gdi.h"
#include "printer.h"

namespace gdi {

// Looks up device contexts by handle and keeps the state that drawing calls read from them. The
// exported calls resolve their handle here first, which refuses a DC marked broken; DeleteDC looks
// the handle up itself. Setters store plain attributes, and the matrix and colour helpers derive
// device values from them on demand instead of caching them. The realized font is the exception:
// it is kept on the DC, so code that changes the font or the mapping must drop it. Objects are
// shared through their `selected` count, held once by the DC and once more by each saved state.
DC *GetDC(HDC hdc)
{
    DC *dc = As<DC>(hdc, GK_DC);
    if (!dc || dc->broken) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    return dc;
}

// Sets the default objects and attributes but leaves the bitmap, surface, colours and resolution
// alone, so the caller supplies those itself, as CreateCompatibleDC does.
void InitDCState(DC *dc)
{
    SelectInto(dc, (Obj *)GetStockObject(BLACK_PEN), (Obj **)&dc->pen);
    SelectInto(dc, (Obj *)GetStockObject(WHITE_BRUSH), (Obj **)&dc->brush);
    SelectInto(dc, (Obj *)GetStockObject(DEVICE_DEFAULT_FONT), (Obj **)&dc->font);
    dc->textColor = RGB(0, 0, 0);
    dc->bkColor = RGB(255, 255, 255);
    dc->bkMode = OPAQUE;
    dc->rop2 = R2_COPYPEN;
    dc->fillMode = ALTERNATE;
    dc->stretchMode = BLACKONWHITE;
    dc->textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    dc->cp = {0, 0};
    dc->mapMode = MM_TEXT;
    dc->gfxMode = GM_COMPATIBLE;
    dc->winOrg = dc->vpOrg = {0, 0};
    dc->winExt = dc->vpExt = {1, 1};
    dc->world = {1, 0, 0, 1, 0, 0};
    dc->hasClip = false;
    dc->clip.clear();
    dc->pathState = 0;
    dc->path.clear();
}

// The surface and colours of a memory DC follow its bitmap.
static void TakeBitmap(DC *dc, Bitmap *bm)
{
    // The DC draws straight into the bitmap's own surface, while the colour table is copied. All
    // three fields must change together with the slot, or DeviceColor would pick colours for the
    // wrong pixel format.
    SelectInto(dc, bm, (Obj **)&dc->bitmap);
    dc->surf = bm->so;
    dc->palMode = bm->palMode;
    dc->palColors = bm->colors;
}

// ---- coordinates
Matrix WorldMatrix(const DC *dc)
{
    const XFORM &w = dc->world;
    // Outside GM_ADVANCED the stored transform is ignored and the identity is used.
    if (dc->gfxMode != GM_ADVANCED) return {1, 0, 0, 1, 0, 0};
    return {w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy};
}

// Page to device scale of the map mode.
static void PageScale(const DC *dc, double *sx, double *sy)
{
    static const struct { int mode; double perInch; } kMetric[] = {
        {MM_LOMETRIC, 254.0}, {MM_HIMETRIC, 2540.0}, {MM_LOENGLISH, 100.0}, {MM_HIENGLISH, 1000.0}, {MM_TWIPS, 1440.0}};
    *sx = *sy = 1;
    for (const auto &m : kMetric)
        if (dc->mapMode == m.mode) {
            *sx = dc->dpiX / m.perInch;
            *sy = -dc->dpiY / m.perInch;   // y grows upward
            return;
        }
    // The divisions rely on window extents never being zero: they start at 1, SetMapMode stores 1
    // or 10000, and SetExtent refuses 0.
    if (dc->mapMode == MM_ISOTROPIC || dc->mapMode == MM_ANISOTROPIC) {
        *sx = (double)dc->vpExt.cx / dc->winExt.cx;
        *sy = (double)dc->vpExt.cy / dc->winExt.cy;
        // With window extents 100 x 100, viewport extents 200 x -50 and 96 dpi on both axes, the
        // scales 2 and -0.5 become 0.5 and -0.5. Only the magnitude is evened out; copysign keeps
        // the direction of each axis.
        if (dc->mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller magnitude, on a device with square pixels or not.
            double mx = std::fabs(*sx) / dc->dpiX, my = std::fabs(*sy) / dc->dpiY, m = std::min(mx, my);
            *sx = std::copysign(m * dc->dpiX, *sx);
            *sy = std::copysign(m * dc->dpiY, *sy);
        }
    }
}

Matrix DeviceMatrix(const DC *dc)
{
    Matrix w = WorldMatrix(dc);
    double sx, sy;
    PageScale(dc, &sx, &sy);
    // World transform first, then window origin, page scale and viewport origin. In MM_TEXT with
    // an identity transform, window origin (10, 20) and viewport origin (100, 0), the logical
    // point (15, 20) lands on (105, 0).
    return {w.a * sx, w.b * sy, w.c * sx, w.d * sy, (w.dx - dc->winOrg.x) * sx + dc->vpOrg.x,
            (w.dy - dc->winOrg.y) * sy + dc->vpOrg.y};
}

POINTFIX ToFix(const Matrix &m, double x, double y)
{
    double dx = m.a * x + m.c * y + m.dx, dy = m.b * x + m.d * y + m.dy;
    // FIX is 28.4 fixed point, so device coordinates are multiplied by 16: 2.5 pixels become 40.
    return {(FIX)std::lround(dx * 16), (FIX)std::lround(dy * 16)};
}

POINTL ToDevice(const Matrix &m, double x, double y)
{
    return {(LONG)std::lround(m.a * x + m.c * y + m.dx), (LONG)std::lround(m.b * x + m.d * y + m.dy)};
}

// The device length of one logical unit along the x axis. Being a length it has no sign, so a
// flipped or rotated mapping still gives a positive scale; ScaleY does the same for the y axis.
double ScaleX(const Matrix &m) { return std::hypot(m.a, m.b); }
double ScaleY(const Matrix &m) { return std::hypot(m.c, m.d); }

// ---- colours
static ULONG SwapRB(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

ULONG DeviceColor(const DC *dc, COLORREF c)
{
    // The top byte of a COLORREF carries flags, not colour, and must not reach the pixel value.
    c &= 0xFFFFFF;
    switch (dc->palMode) {
    case PAL_BGR: return SwapRB(c);
    case PAL_INDEXED: {
        // Finds the nearest palette entry by squared RGB distance. For RGB(200, 200, 200) against
        // black and white the distances are 120000 and 9075, so white wins. An empty palette gives
        // index 0.
        ULONG best = 0;
        long bestD = -1;
        for (size_t i = 0; i < dc->palColors.size(); i++) {
            COLORREF p = dc->palColors[i];
            long dr = (long)GetRValue(c) - GetRValue(p), dg = (long)GetGValue(c) - GetGValue(p),
                 db = (long)GetBValue(c) - GetBValue(p);
            long d = dr * dr + dg * dg + db * db;
            // A negative bestD means nothing has been compared yet. The strict comparison lets the
            // lowest index win among equal distances.
            if (bestD < 0 || d < bestD) bestD = d, best = (ULONG)i;
        }
        return best;
    }
    default: return c;
    }
}

XLATEOBJ *MakeXlate(ULONG srcMode, const std::vector<ULONG> &srcColors, const DC *dst)
{
    // Colour tables are passed as NULL with a count of 0 when empty, as for the direct-colour
    // formats.
    return PlatDdiCreateXlate(srcMode, srcColors.empty() ? NULL : srcColors.data(), (ULONG)srcColors.size(),
                              dst->palMode, dst->palColors.empty() ? NULL : dst->palColors.data(),
                              (ULONG)dst->palColors.size());
}

MIX DcMix(const DC *dc)
{
    // The background mix paints the gaps of hatches and styled lines only on an opaque background.
    ULONG fore = (ULONG)dc->rop2, back = dc->bkMode == OPAQUE ? fore : (ULONG)R2_NOP;
    // The foreground mix is the low byte and the background mix the next one. R2_COPYPEN gives
    // 0x0D0D on an opaque background and 0x0B0D on a transparent one.
    return fore | (back << 8);
}

// Generic setter: stores `value` in `field` and answers the old value; 0 for a bad DC.
template <typename T>
static T SetField(HDC hdc, T DC::*field, T value, bool (*valid)(T))
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    // Checked before anything is written, so a refused value leaves the DC as it was. A NULL
    // `valid` accepts every value.
    if (valid && !valid(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    T old = dc->*field;
    dc->*field = value;
    return old;
}

template <typename T>
static T GetField(HDC hdc, T DC::*field)
{
    DC *dc = GetDC(hdc);
    return dc ? dc->*field : 0;
}

// ---- saved states: the objects of a state stay selected (alive) until it is restored or dropped
static DCState CaptureState(const DC *dc)
{
    // The initializer is positional and must follow the member order of DCState. A new field there
    // needs its place here and a line in ApplyState, or it will not survive SaveDC and RestoreDC.
    DCState st = {dc->pen, dc->brush, dc->font, dc->bitmap, dc->textColor, dc->bkColor, dc->bkMode, dc->rop2,
                  dc->fillMode, dc->stretchMode, dc->textAlign, dc->cp, dc->mapMode, dc->gfxMode, dc->winOrg,
                  dc->vpOrg, dc->winExt, dc->vpExt, dc->world, dc->hasClip, dc->clip, dc->pathState, dc->path};
    // Each saved state takes its own hold on its objects, so they cannot be deleted even after the
    // DC selects others.
    for (Obj *o : {(Obj *)st.pen, (Obj *)st.brush, (Obj *)st.font, (Obj *)st.bitmap})
        if (o) o->selected++;
    return st;
}

// Gives back the holds taken by CaptureState, exactly once per state. It does not touch the DC's
// own selection.
static void ReleaseState(DCState &st)
{
    for (Obj *o : {(Obj *)st.pen, (Obj *)st.brush, (Obj *)st.font, (Obj *)st.bitmap})
        if (o) o->selected--;
}

static void ApplyState(DC *dc, const DCState &st)
{
    SelectInto(dc, st.pen, (Obj **)&dc->pen);
    SelectInto(dc, st.brush, (Obj **)&dc->brush);
    // Dropped whether or not the font differs, because the transforms restored below also
    // determine its size.
    DropRealizedFont(dc);
    SelectInto(dc, st.font, (Obj **)&dc->font);
    // TakeBitmap also brings back the surface and colours. A state saved without a bitmap leaves
    // the current surface in place.
    if (st.bitmap && st.bitmap != dc->bitmap) TakeBitmap(dc, st.bitmap);
    dc->textColor = st.textColor;
    dc->bkColor = st.bkColor;
    dc->bkMode = st.bkMode;
    dc->rop2 = st.rop2;
    dc->fillMode = st.fillMode;
    dc->stretchMode = st.stretchMode;
    dc->textAlign = st.textAlign;
    dc->cp = st.cp;
    dc->mapMode = st.mapMode;
    dc->gfxMode = st.gfxMode;
    dc->winOrg = st.winOrg;
    dc->vpOrg = st.vpOrg;
    dc->winExt = st.winExt;
    dc->vpExt = st.vpExt;
    dc->world = st.world;
    dc->hasClip = st.hasClip;
    dc->clip = st.clip;
    dc->pathState = st.pathState;
    dc->path = st.path;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

// The DC's state on a stack; the answer is the new level (1 for the first), 0 on failure.
int WINAPI SaveDC(HDC hdc)
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(CaptureState(dc));
    return (int)dc->saved.size();
}

// Back to level `nSavedDC` (a negative value counts back from the last save); that level and
// every later one are dropped. FALSE for a level that was never saved or is gone.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    LONGLONG count = (LONGLONG)dc->saved.size();
    // With three saved levels, -1 means level 3 and -3 means level 1. The 64-bit arithmetic keeps
    // even the most negative int from overflowing.
    LONGLONG level = nSavedDC < 0 ? count + 1 + nSavedDC : nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Must come before the loop, which pops the very entry being read here.
    ApplyState(dc, dc->saved[(size_t)level - 1]);
    // The restored level goes too: restoring level 2 of 3 drops 3 and 2 and leaves one.
    while ((LONGLONG)dc->saved.size() >= level) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    return TRUE;
}

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    DC *ref = NULL;
    // A NULL handle is allowed and means the 96 dpi defaults; a handle that fails the lookup ends
    // the call. Only the resolution is taken from the reference DC, not its attributes or colours.
    if (hdc && !(ref = GetDC(hdc))) return NULL;
    // The parentheses zero the plain members, so the object slots are NULL and `broken` is false
    // before InitDCState runs.
    DC *dc = new DC();
    dc->dpiX = ref ? ref->dpiX : 96;
    dc->dpiY = ref ? ref->dpiY : 96;
    Register(dc, GK_MEMDC);
    InitDCState(dc);
    // Gives the DC a surface from the start; GetDeviceCaps reads `surf` of a memory DC without
    // checking it.
    TakeBitmap(dc, StockBitmap());
    return (HDC)dc;
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    // Does not go through GetDC, which refuses a broken DC: deletion is the one thing still
    // allowed on it.
    DC *dc = As<DC>(hdc, GK_DC);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Realized fonts go first: the driver is told while its PDEV still lives.
    DropRealizedFont(dc);
    if (dc->drv) DriverDeleteDC(dc);
    // These are the DC's own holds; the saved states release theirs separately on the next lines.
    // Missing either would leave the objects counted as selected for good.
    for (Obj *o : {(Obj *)dc->pen, (Obj *)dc->brush, (Obj *)dc->font, (Obj *)dc->bitmap})
        if (o) o->selected--;
    for (DCState &state : dc->saved) ReleaseState(state);
    Destroy(dc);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    DC *dc = GetDC(hdc);
    Obj *o = Lookup(h);
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    HGDIOBJ old = NULL;
    switch (o->kind) {
    case GK_PEN:
    case GK_EXTPEN:
        // The old handle must be read before SelectInto overwrites the slot.
        old = (HGDIOBJ)dc->pen;
        SelectInto(dc, o, (Obj **)&dc->pen);
        return old;
    case GK_BRUSH:
        old = (HGDIOBJ)dc->brush;
        SelectInto(dc, o, (Obj **)&dc->brush);
        return old;
    case GK_FONT:
        old = (HGDIOBJ)dc->font;
        // Selecting the same font again keeps the realized one, which saves realizing it anew.
        if (o != dc->font) DropRealizedFont(dc);
        SelectInto(dc, o, (Obj **)&dc->font);
        return old;
    case GK_BITMAP: {
        // Stock bitmaps are exempt from the rule of one DC at a time, since every new memory DC
        // starts with the same one.
        Bitmap *bm = static_cast<Bitmap *>(o);
        // Only memory DCs hold bitmaps, and a bitmap lies in one DC at a time.
        if (dc->kind != GK_MEMDC || (bm->selected > 0 && bm != dc->bitmap && !bm->stock)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return NULL;
        }
        old = (HGDIOBJ)dc->bitmap;
        TakeBitmap(dc, bm);
        return old;
    }
    case GK_REGION:
        // A region becomes the clip and does not occupy an object slot, so the result is
        // SelectClipRgn's region code, not a previous handle to select back later.
        return (HGDIOBJ)(LONG_PTR)SelectClipRgn(hdc, (HRGN)h);
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
}

static bool ValidRop2(int v) { return v >= R2_BLACK && v <= R2_WHITE; }
static bool ValidBkMode(int v) { return v == TRANSPARENT || v == OPAQUE; }
static bool ValidFillMode(int v) { return v == ALTERNATE || v == WINDING; }
static bool ValidStretchMode(int v) { return v >= BLACKONWHITE && v <= HALFTONE; }

int WINAPI SetROP2(HDC hdc, int rop2) { return SetField(hdc, &DC::rop2, rop2, ValidRop2); }
int WINAPI GetROP2(HDC hdc) { return GetField(hdc, &DC::rop2); }
int WINAPI SetBkMode(HDC hdc, int mode) { return SetField(hdc, &DC::bkMode, mode, ValidBkMode); }
int WINAPI GetBkMode(HDC hdc) { return GetField(hdc, &DC::bkMode); }
int WINAPI SetPolyFillMode(HDC hdc, int mode) { return SetField(hdc, &DC::fillMode, mode, ValidFillMode); }
int WINAPI GetPolyFillMode(HDC hdc) { return GetField(hdc, &DC::fillMode); }
int WINAPI SetStretchBltMode(HDC hdc, int mode) { return SetField(hdc, &DC::stretchMode, mode, ValidStretchMode); }
// Any combination of flags is accepted. The cast is needed because the template cannot deduce its
// type from a bare NULL.
UINT WINAPI SetTextAlign(HDC hdc, UINT align) { return SetField(hdc, &DC::textAlign, align, (bool (*)(UINT))NULL); }
UINT WINAPI GetTextAlign(HDC hdc) { return GetField(hdc, &DC::textAlign); }

// Kept apart from SetField because 0 is a valid colour, black; failure is reported as CLR_INVALID
// instead.
static COLORREF SetColor(HDC hdc, COLORREF DC::*field, COLORREF color)
{
    DC *dc = GetDC(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->*field;
    // Clearing the top byte also ensures that a stored colour can never equal CLR_INVALID, so the
    // answer stays unambiguous.
    dc->*field = color & 0xFFFFFF;
    return old;
}
static COLORREF GetColor(HDC hdc, COLORREF DC::*field)
{
    DC *dc = GetDC(hdc);
    return dc ? dc->*field : CLR_INVALID;
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) { return SetColor(hdc, &DC::bkColor, color); }
COLORREF WINAPI GetBkColor(HDC hdc) { return GetColor(hdc, &DC::bkColor); }
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) { return SetColor(hdc, &DC::textColor, color); }
COLORREF WINAPI GetTextColor(HDC hdc) { return GetColor(hdc, &DC::textColor); }

// ---- map modes and transforms; a change drops the realized font, whose size follows them
int WINAPI SetMapMode(HDC hdc, int iMode)
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->mapMode;
    // Stored before PageScale is called below, which reads the mode from the DC.
    dc->mapMode = iMode;
    // A fixed mode brings its own extents, which a scalable mode chosen next starts from, as in
    // GDI: after MM_TEXT, MM_ANISOTROPIC maps one unit to one pixel until extents are set.
    if (iMode != MM_ISOTROPIC && iMode != MM_ANISOTROPIC) {
        double sx, sy;
        PageScale(dc, &sx, &sy);
        // The scale is kept as a ratio of integers, and 10000 units preserve enough of its
        // fraction. MM_LOMETRIC at 96 dpi scales by 96 / 254, about 0.378, giving window extents
        // of 10000 and viewport extents of 3780 and -3780.
        const LONG units = iMode == MM_TEXT ? 1 : 10000;
        dc->winExt = {units, units};
        dc->vpExt = {(LONG)std::lround(sx * units), (LONG)std::lround(sy * units)};
    }
    DropRealizedFont(dc);
    return old;
}
int WINAPI GetMapMode(HDC hdc) { return GetField(hdc, &DC::mapMode); }

static BOOL SetPair(HDC hdc, POINT DC::*field, int x, int y, LPPOINT old)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    // The old pair is handed out before the new one is stored.
    if (old) *old = dc->*field;
    dc->*field = {x, y};
    DropRealizedFont(dc);
    return TRUE;
}

// Extents count only in the scalable map modes and may not be zero.
static BOOL SetExtent(HDC hdc, SIZE DC::*field, int x, int y, LPSIZE old)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->*field;
    // In a fixed mode the call succeeds without changing anything, and the current extent has
    // already been reported through `old`.
    if (dc->mapMode != MM_ISOTROPIC && dc->mapMode != MM_ANISOTROPIC) return TRUE;
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Negative extents are allowed and flip the axis: a window extent of 1000 with a viewport
    // extent of -500 scales by -0.5.
    dc->*field = {x, y};
    DropRealizedFont(dc);
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { return SetPair(hdc, &DC::winOrg, x, y, lppt); }
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) { return SetPair(hdc, &DC::vpOrg, x, y, lppt); }
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { return SetExtent(hdc, &DC::winExt, x, y, lpsz); }
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) { return SetExtent(hdc, &DC::vpExt, x, y, lpsz); }

int WINAPI SetGraphicsMode(HDC hdc, int iMode)
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    // Back to compatible mode only with the identity transform, as GDI requires.
    bool identity = dc->world.eM11 == 1 && dc->world.eM12 == 0 && dc->world.eM21 == 0 && dc->world.eM22 == 1 &&
                    dc->world.eDx == 0 && dc->world.eDy == 0;
    if ((iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) || (iMode == GM_COMPATIBLE && !identity)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->gfxMode;
    // The realized font can stay: SetWorldTransform works only in advanced mode and leaving that
    // mode requires the identity, so the switch itself does not alter the mapping.
    dc->gfxMode = iMode;
    return old;
}

BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM *lpxf)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    // A zero determinant means the transform flattens the plane, as 1, 2, 2, 4 does with 1 * 4 - 2
    // * 2 = 0. The products are taken in double so that large floats do not overflow, and NULL
    // counts as 0 without being read.
    double det = lpxf ? (double)lpxf->eM11 * lpxf->eM22 - (double)lpxf->eM12 * lpxf->eM21 : 0;
    // The finiteness test is needed besides the zero test, because a NaN compares unequal to 0.
    if (!lpxf || dc->gfxMode != GM_ADVANCED || det == 0 || !std::isfinite(det)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->world = *lpxf;
    DropRealizedFont(dc);
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf)
{
    DC *dc = GetDC(hdc);
    if (!dc || !lpxf) {
        // For a bad handle GetDC has already set the error, which must not be replaced.
        if (dc) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpxf = dc->world;
    return TRUE;
}

// ---- device capabilities: a printer's from the GDIINFO of its driver, a memory DC's from its bitmap
int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    // Printer DCs leave here, so everything below describes the selected bitmap.
    if (dc->drv) return DriverDeviceCaps(dc, index);
    const SURFOBJ *so = dc->surf;
    int bpp = (int)eng::FormatBits(so->iBitmapFormat);
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return so->sizlBitmap.cx;
    case VERTRES: return so->sizlBitmap.cy;
    // Pixels to millimetres at 25.4 mm per inch: 800 pixels at 96 dpi give 212.
    case HORZSIZE: return (int)std::lround(so->sizlBitmap.cx * 25.4 / dc->dpiX);
    case VERTSIZE: return (int)std::lround(so->sizlBitmap.cy * 25.4 / dc->dpiY);
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    // 1, 4 and 8 bits give 2, 16 and 256 colours; deeper formats answer -1.
    case NUMCOLORS: return bpp <= 8 ? 1 << bpp : -1;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case ASPECTX:
    case ASPECTY:
    case ASPECTXY: return 36;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                            RC_STRETCHBLT | RC_STRETCHDIB;
    case CLIPCAPS: return CP_RECTANGLE;
    case SHADEBLENDCAPS: return SB_GRAD_RECT | SB_GRAD_TRI;
    // An unlisted index answers 0 without setting an error.
    default: return 0;
    }
}

}  // extern "C"
