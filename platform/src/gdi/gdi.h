// Internals of GDI in the stand-in: the objects behind HPEN, HBRUSH, HFONT, HBITMAP and HRGN,
// device contexts of printers and memory bitmaps, and the helpers that turn a DC's state into
// the engine's DDI objects.
#pragma once

#include <atomic>

#include <memory>
#include <string>
#include <vector>
#include "../../include/windows.h"
#include "../../include/winddi.h"
#include "../../include/winddiui.h"
#include "../engine/engine.h"
#include "printer.h"

namespace gdi {

// ---- objects: every object starts with this head; a registry of live objects rejects foreign
// and deleted handles.
enum ObjKind { GK_PEN = OBJ_PEN, GK_BRUSH = OBJ_BRUSH, GK_DC = OBJ_DC, GK_FONT = OBJ_FONT, GK_BITMAP = OBJ_BITMAP,
               GK_REGION = OBJ_REGION, GK_MEMDC = OBJ_MEMDC, GK_EXTPEN = OBJ_EXTPEN };

struct Obj {
    ObjKind kind;
    std::atomic<LONG> selected{0};  // DCs that have it selected (or saved); it cannot be deleted
                                    // meanwhile. Stock objects lie in DCs of every thread.
    bool stock;        // stock objects are never deleted
};

void Register(Obj *o, ObjKind kind);
// Unregisters and frees an object of any kind.
void Destroy(Obj *o);
// The live object of a handle, of one kind (0: any), or NULL.
Obj *Lookup(HANDLE h, DWORD kind = 0);
template <typename T> T *As(HANDLE h, DWORD kind) { return static_cast<T *>(Lookup(h, kind)); }

// A device-independent copy of a bitmap: a packed DIB (header, colours, rows bottom-up or top-down
// as the header says), as pattern brushes keep it.
struct Dib {
    std::vector<BYTE> data;
    const BITMAPINFO *Info() const { return (const BITMAPINFO *)data.data(); }
};
// Checks a BITMAPINFO (DIB_RGB_COLORS, BI_RGB, 1 to 32 bits) and gives the sizes of its parts.
bool DibLayout(const BITMAPINFO *bmi, DWORD *colorBytes, DWORD *stride, DWORD *imageBytes);
ULONG BitsToFormat(WORD bpp);   // BMF_* of 1, 4, 8, 24 or 32 bits; 0 otherwise

struct Pen : Obj {
    DWORD style;                // PS_* with type, end cap and join
    DWORD width;                // logical units; 0 for a cosmetic pen
    COLORREF color;
    UINT brushStyle;            // BS_SOLID or BS_HATCHED for geometric pens of ExtCreatePen
    ULONG hatch;
    std::vector<DWORD> user;    // PS_USERSTYLE lengths
};

struct Brush : Obj {
    UINT style;                 // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERNPT
    COLORREF color;
    ULONG hatch;
    Dib pattern;                // BS_PATTERN and BS_DIBPATTERNPT
    bool mono;                  // a 1 bpp pattern without colours: text and background colour
};

struct Font : Obj {
    LOGFONTW lf;
};

// A bitmap: an engine bitmap and the palette that gives its pixels colours.
struct Bitmap : Obj {
    HSURF hsurf;
    SURFOBJ *so;
    ULONG palMode;              // PAL_INDEXED, PAL_BGR (DIB order) or PAL_RGB
    std::vector<ULONG> colors;  // COLORREFs of an indexed bitmap
    bool ddbMono;               // a 1 bpp device bitmap: blits and patterns use text and background colour
};

struct Bitmap;
Bitmap *StockBitmap();   // the 1x1 monochrome bitmap of a new memory DC

// A region: disjoint rectangles in bands (y, then x), device units.
struct Region : Obj {
    std::vector<RECTL> rects;
};
typedef std::vector<RECTL> Rects;
Rects RegionCombine(const Rects &a, const Rects &b, int mode);
Rects RegionFromPolygons(const std::vector<std::vector<eng::PointD>> &polys, bool winding);
int RegionComplexity(const Rects &r);
bool RegionBounds(const Rects &r, RECTL *bounds);

// ---- paths in device units (28.4): figures of lines and Bezier runs
struct Figure {
    std::vector<POINTFIX> pts;
    std::vector<BYTE> bezier;   // per point after the first: 1 when it belongs to a Bezier
    bool closed;
};
typedef std::vector<Figure> Figures;
PATHOBJ *BuildPath(const Figures &figs);

// ---- device contexts

// What SaveDC keeps of a DC: its objects (held selected while saved, so they stay alive) and
// its attributes, transforms, clip and path.
struct DCState {
    Pen *pen;
    Brush *brush;
    Font *font;
    Bitmap *bitmap;
    COLORREF textColor, bkColor;
    int bkMode, rop2, fillMode, stretchMode;
    UINT textAlign;
    POINT cp;
    int mapMode, gfxMode;
    POINT winOrg, vpOrg;
    SIZE winExt, vpExt;
    XFORM world;
    bool hasClip;
    Rects clip;
    int pathState;
    Figures path;
};

// Faces linked to a family at most: they draw the characters the selected face has no glyph for.
const int kFontLinks = 2;

struct DC : Obj {
    std::unique_ptr<Driver> drv;    // printer DCs only
    bool broken;                    // a reset lost the surface: the DC can only be deleted
    SURFOBJ *surf;                  // the drawing surface (the driver's, or the selected bitmap's)
    ULONG palMode;                  // the surface's colours: PAL_RGB, PAL_BGR or PAL_INDEXED
    std::vector<ULONG> palColors;
    LONG dpiX, dpiY;                // logical pixels per inch
    LONG sizeMmX, sizeMmY;          // the drawing area in millimetres

    Pen *pen;
    Brush *brush;
    Font *font;
    Bitmap *bitmap;                 // memory DCs
    COLORREF textColor, bkColor;
    int bkMode, rop2, fillMode, stretchMode;
    UINT textAlign;
    POINT cp;                       // current position, logical units

    int mapMode, gfxMode;
    POINT winOrg, vpOrg;
    SIZE winExt, vpExt;
    XFORM world;

    bool hasClip;
    Rects clip;                     // device units

    int pathState;                  // 0 none, 1 being recorded, 2 closed
    Figures path;

    FONTOBJ *pfo;                   // the realized font, for `pfoFont` at `pfoEm` pixels
    Font *pfoFont;
    ULONG pfoEm;
    int pfoFamily;                  // the family of files that realized it
    FONTOBJ *pfoLinks[kFontLinks];  // faces linked to it, realized when a character first needs one
    bool pfoLinksTried[kFontLinks];

    std::vector<DCState> saved;     // SaveDC levels, the first at index 0
};


DC *GetDC(HDC hdc);          // NULL with ERROR_INVALID_HANDLE
void InitDCState(DC *dc);
void DropRealizedFont(DC *dc);
bool SelectInto(DC *dc, Obj *o, Obj **slot);

// ---- coordinates
struct Matrix {
    double a, b, c, d, dx, dy;   // x' = a x + c y + dx, y' = b x + d y + dy
};
Matrix DeviceMatrix(const DC *dc);        // logical to device
Matrix WorldMatrix(const DC *dc);         // world to page (identity unless GM_ADVANCED)
POINTFIX ToFix(const Matrix &m, double x, double y);
POINTL ToDevice(const Matrix &m, double x, double y);
double ScaleX(const Matrix &m);
double ScaleY(const Matrix &m);

// ---- colours and engine objects for a drawing call
ULONG DeviceColor(const DC *dc, COLORREF c);
XLATEOBJ *MakeXlate(ULONG srcMode, const std::vector<ULONG> &srcColors, const DC *dst);
BRUSHOBJ *MakeBrushObj(DC *dc, const Brush *b, XLATEOBJ **keep);
void FreeBrushObj(BRUSHOBJ *pbo, XLATEOBJ *keep);
MIX DcMix(const DC *dc);
// The clip of a drawing whose device bounds are `bounds`: NULL when nothing of it is visible.
CLIPOBJ *MakeClip(const DC *dc, const RECTL &bounds, const Rects *extra = NULL);
bool SurfaceHooks(const DC *dc, FLONG hook, ULONG index, PFN *pfn);

// ---- rendering of figures with the DC's pen and brush; filling a device rectangle with a colour
BOOL RenderFigures(DC *dc, const Figures &figs, bool fill, bool stroke);
BOOL FillWithColor(DC *dc, const RECTL &rect, COLORREF color);

// ---- printer part
BOOL DriverDeleteDC(DC *dc);
int RaiseEvent(DC *dc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

}  // namespace gdi
