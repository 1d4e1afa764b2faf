// Internals of the graphics engine stand-in: the records behind the DDI objects, devices, and
// the software rasterizer shared by the Eng* services.
#pragma once

#include <functional>
#include <vector>
#include "../../include/winddi.h"
#include "../../include/plat/ddi.h"

namespace eng {

// Every engine object starts with its public record, so a pointer to the record is a pointer to
// the object; a registry of live objects rejects foreign or freed pointers.
enum ObjKind { OK_SURFACE = 1, OK_DEVICE, OK_PALETTE, OK_XLATE, OK_BRUSH, OK_CLIP, OK_PATH, OK_XFORM,
               OK_FONT, OK_STRING, OK_MODULE };
void Register(const void *obj, ObjKind kind);
void Unregister(const void *obj);
bool IsLive(const void *obj, ObjKind kind);

struct Device {
    DHPDEV dhpdev;
    // The driver's functions by INDEX_Drv* (NULL where it has none); the platform's indexes all
    // lie below the table's end, so a function given with a larger one is never asked for.
    static const ULONG kHooks = 128;
    PFN hooks[kHooks];
};
PFN DeviceHook(HDEV hdev, ULONG index);

struct Surface {
    SURFOBJ so;
    bool ownsBits;
    FLONG hooks;
    bool banding;
    LONG locks;
};
Surface *SurfaceOf(SURFOBJ *pso);  // NULL for a foreign record

struct Xlate {
    XLATEOBJ xo;
    std::vector<ULONG> table;     // index translation (XO_TABLE)
    std::vector<ULONG> srcPal;    // source palette for XLATEOBJ_cGetPalette
    std::vector<ULONG> dstPal;
    bool swapRB;                  // RGB <-> BGR for direct colours
};

struct Brush {
    BRUSHOBJ bo;
    ULONG kind;                   // PLAT_BRUSH_SOLID / HATCH / PATTERN
    ULONG hatch;                  // HS_* for hatches
    ULONG fore, back;             // device colours of a hatch's lines and gaps
    SURFOBJ *pattern;             // pattern bitmap (engine-owned copy), or the hatch's 8x8 bitmap
    XLATEOBJ *patternXlate;       // pattern colours to device colours (may be NULL)
    HDEV hdev;                    // the device whose DrvRealizeBrush realizes it
    SURFOBJ *target;              // the surface the brush is used on
    std::vector<BYTE> rbrush;     // memory of BRUSHOBJ_pvAllocRbrush
};

struct Clip {
    CLIPOBJ co;
    std::vector<RECTL> rects;     // disjoint, in y-then-x order
    std::vector<RECTL> order;     // the enumeration in progress
    size_t next;
};

struct PathRec {
    FLONG flags;
    std::vector<POINTFIX> pts;
};
struct Path {
    PATHOBJ po;
    std::vector<PathRec> recs;
    size_t next;
    bool open;                    // a figure is being built
    POINTFIX current;
};

struct Xform {
    XFORMOBJ xo;
    XFORML m;
};

// ---- pixels
ULONG FormatBits(ULONG iFormat);     // bits per pixel, 0 for an unknown format
ULONG FormatMask(ULONG iFormat);     // all bits of one pixel
inline BYTE *Row(const SURFOBJ *so, LONG y) { return (BYTE *)so->pvScan0 + (LONG_PTR)y * so->lDelta; }
ULONG GetPix(const SURFOBJ *so, LONG x, LONG y);
void PutPix(SURFOBJ *so, LONG x, LONG y, ULONG v);
// Pixels [x0, x1) of row y set to v.
void PutRun(SURFOBJ *so, LONG x0, LONG x1, LONG y, ULONG v);
ULONG Rop3(BYTE rop, ULONG p, ULONG s, ULONG d);
BYTE MixToRop3(ULONG mix2);          // R2_* (1-16) to its ternary code
ULONG ColorToPixel(ULONG iFormat, COLORREF c);   // the stand-in's default palettes
COLORREF PixelToColor(ULONG iFormat, ULONG v);

// ---- clipping: calls fn for every part of `area` inside the clip and the surface
void ForEachClipRect(const SURFOBJ *so, CLIPOBJ *pco, const RECTL &area, const std::function<void(const RECTL &)> &fn);
bool Intersect(const RECTL &a, const RECTL &b, RECTL *out);

// ---- brushes: the device colour of a brush at a pixel, mono flag for hatch lines
struct BrushSampler {
    BRUSHOBJ *pbo;
    POINTL org;
    ULONG iFormat;
    bool hasPattern;
    ULONG Sample(LONG x, LONG y, bool *isFore) const;
};
BrushSampler MakeSampler(BRUSHOBJ *pbo, POINTL *org, ULONG iFormat);

// ---- spans: fills pixel runs [x0, x1) of row y with a brush and a mix, clipped
struct SpanTarget {
    SURFOBJ *so;
    CLIPOBJ *pco;
    BrushSampler brush;
    ULONG mix;
};
void FillSpans(SpanTarget &t, const std::vector<std::pair<LONG, std::pair<LONG, LONG>>> &spans);
void FillRect(SpanTarget &t, const RECTL &r);

// ---- polygons (28.4 points as doubles); flattening, scan conversion
struct PointD { double x, y; };
typedef std::vector<std::vector<PointD>> Polygons;
void ScanPolygons(const Polygons &polys, bool winding, const std::function<void(LONG y, LONG x0, LONG x1)> &span);

// ---- device-managed surfaces: draw into a temporary bitmap, then hand it to DrvCopyBits
bool IsDeviceSurface(const SURFOBJ *so);
BOOL PuntToBitmap(SURFOBJ *dev, CLIPOBJ *pco, const RECTL &bounds, bool readBack,
                  const std::function<BOOL(SURFOBJ *tmp, CLIPOBJ *tmpClip, POINTL offset)> &draw);
// Clip object moved by -offset (engine-owned; free with EngDeleteClip).
CLIPOBJ *OffsetClip(CLIPOBJ *pco, POINTL offset, const RECTL &bounds);
// Re-entrancy guard: the engine does not call a device's hook while that hook runs.
struct HookGuard {
    static thread_local int depth;
    HookGuard() { ++depth; }
    ~HookGuard() { --depth; }
};

// ---- palettes: the mode of a palette of EngCreatePalette (PAL_RGB ...), 0 for a foreign handle
ULONG PaletteMode(HPALETTE hpal);

// ---- fonts
struct GlyphEntry {
    GLYPHDATA gd;
    GLYPHDEF def;
    std::vector<BYTE> bits;       // GLYPHBITS of the glyph
    PATHOBJ *path;
};
GlyphEntry *FontGlyph(FONTOBJ *pfo, HGLYPH hg, bool wantPath);
// Places a string's glyphs at the given points (one per glyph), as GDI does for explicit
// character spacing; the string then no longer has the default placement.
bool SetStringPositions(STROBJ *pstro, const POINTL *pptl, ULONG count);

}  // namespace eng
