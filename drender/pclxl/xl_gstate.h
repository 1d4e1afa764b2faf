// The graphics-state cache (what the printer was last told of colour space, brush, pen, ROP,
// modes, line attributes and clip) and the paint-state writers that send only what changed.
#pragma once

#include <stddef.h>
#include <windows.h>
#include <winddi.h>

#include "pclxl/pclxl_sink.h"
#include "pclxl/pclxl_vocab.h"

// Kinds of the cached brush, pen, colour space and dash.
enum XlSourceKind : BYTE
{
    XL_KIND_NULL = 1,             // brush and pen: paints nothing
    XL_KIND_GRAY = 2,
    XL_KIND_RGB = 3,
    XL_KIND_PATTERN = 4,          // brush: a raster pattern selected
    XL_KIND_PATTERN_DEFINED = 5,  // brush: a raster pattern just defined
    XL_KIND_UNKNOWN = 255         // nothing known: the next request is sent
};
enum XlColorSpaceKind : BYTE { XL_CS_PLAIN = 1, XL_CS_PALETTE = 2 };
enum XlDashKind : BYTE { XL_DASH_SOLID = 1, XL_DASH_ARRAY = 2 };

// PageContentMarks: the kinds of visible output drawn on the current page.
enum : DWORD
{
    XL_MARK_TEXT = 0x1,
    XL_MARK_IMAGE = 0x2,
    XL_MARK_CLOSE_SUBPATH = 0x4,
    XL_MARK_PAINT_PATH = 0x8,
    XL_MARK_BEZIER_PATH = 0x20,
    XL_MARK_LINE_PATH = 0x40,
    XL_MARK_BEZIER_REL_PATH = 0x80,
    XL_MARK_LINE_REL_PATH = 0x100,
    XL_MARK_RECTANGLE_PATH = 0x400,
    XL_MARK_RECTANGLE = 0x1000
};

#pragma pack(push, 1)
// One path record of the last clip path sent: a copy of its points and their size in bytes.
struct ClipPathEntry
{
    POINTFIX* pptfx;
    DWORD     cb;
};

// The last clip path sent, record by record; freed by ReleaseClipPathCache.
struct ClipPathRecord
{
    DWORD          cRecords;
    ClipPathEntry* pEntries;
};

// The PCL XL graphics state last sent, kept in the device state for the whole job. Byte
// copies are heap allocations owned by the record; a new value frees the old copy.
struct GraphicsStateCache
{
    BYTE  bPaintTxPending;     // non-zero: XlSetRop first sends SetPaintTxMode opaque
    BYTE  bSourceTxPending;    // the same for SetSourceTxMode
    DWORD dwRop3;              // last ROP3; all bits set when unknown
    WORD  wPenWidth;           // last PenWidth; 0xFFFF when unknown
    BYTE  bLineJoin;           // last LineJoinStyle; 255 when unknown
    BYTE  bLineCap;            // last LineCapStyle; 255 when unknown
    BYTE  bFillMode;           // last FillMode
    DWORD dwClipIsPage;        // non-zero: the clip is the (logical) page
    BYTE  bClipMode;           // last ClipMode
    WORD  wPatternId;          // raster pattern of the current brush
    DWORD dwPatternToDefine;   // 1: the current pattern must be defined before use
    DWORD adwPatternColors[2]; // foreground and background of the current pattern
    BYTE  bBrushKind;          // XlSourceKind
    BYTE* pBrushBytes;         // gray byte, RGB bytes or the pattern id's two bytes
    WORD  cbBrushBytes;
    BYTE  bBrushIsWhite;       // 1: the brush paints nothing visible
    BYTE  bPenKind;            // XlSourceKind (null, gray, RGB or unknown)
    BYTE* pPenBytes;
    WORD  cbPenBytes;
    BYTE  bPenIsWhite;         // 1: the pen paints nothing visible
    BYTE  bColorSpaceKind;     // XlColorSpaceKind, 255 unknown
    BYTE  bColorSpace;         // last ColorSpace (eGray, eRGB), 255 unknown
    BYTE* pPalette;            // last PaletteData
    WORD  cbPalette;
    BYTE  bPalettePaints;      // 1: the last palette has an entry that is not white
    WORD  cWhitePatterns;      // raster patterns that paint nothing
    WORD* pWhitePatterns;
    BYTE  bDashKind;           // XlDashKind, 255 unknown
    WORD* pDash;               // last LineDashStyle array
    WORD  cDash;
    DWORD dwPageContentMarks;  // PageContentMarks of the current page
    // The clip last sent for a CLIPOBJ.
    DWORD dwClipId;            // its iUniq; 0 for none
    BYTE  abClipComplexity[4]; // iDComplexity, iFComplexity, iMode, fjOptions
    INT32 aClipBounds[4];      // left, top, right, bottom of a rectangle clip
    ClipPathRecord clipPath;
};
#pragma pack(pop)
static_assert(sizeof(ClipPathEntry) == 12 && sizeof(ClipPathRecord) == 12, "clip path record");
static_assert(offsetof(GraphicsStateCache, dwPageContentMarks) == 88 &&
                  offsetof(GraphicsStateCache, clipPath) == 116 &&
                  sizeof(GraphicsStateCache) == 128,
              "graphics-state cache layout");

// What the drawing writers need of the device state besides the cache: the sink, and the
// settings and flags the job control keeps. Filled by the device state for each writer call.
struct XlGraphics
{
    XlSink*             pSink;
    GraphicsStateCache* pCache;
    BOOL                fGrayMode;        // colour mode 1: colours go out as gray levels
    BOOL                fStopBlankPaper;  // blank pages are dropped: keep the content marks
    BOOL                fWatermark;       // a watermark is being drawn
    BOOL                fClipOff;         // the clip is not to be changed
    const struct XlPageClip* pPageClip;   // the page's clip-to-page inputs; null: whole page
    // Settings that shape pens, brushes and patterns.
    BOOL                fPrintBlack;      // gray fills and text that are not white print black
    BOOL                fColorPattern;    // patterns are drawn at four times their size
    BOOL                fWatermarkBackground;  // fills under a watermark become see-through
    DWORD               crWatermark;      // the watermark's colour (0x00BBGGRR)
    BOOL                fSolidWatermark;  // the model draws the see-through brush solid
    INT32               nResolution;      // dots per inch across; 0 counts as 600
};

// A fresh cache: everything unknown, nothing allocated (as for a new device state).
void InitGraphicsStateCache(GraphicsStateCache* pCache);
// After each page and wherever the printer's state changed behind the writers: every value
// unknown again, the copies, the white pattern list and the clip path freed.
void ResetGraphicsStateCache(GraphicsStateCache* pCache);
// Frees the copies of a clip path record and empties it.
void ReleaseClipPathRecord(ClipPathRecord* pRec);
// Only the colour-space fields.
void ResetColorSpaceCache(GraphicsStateCache* pCache);

// Colour space 1 gray or 2 RGB, with a palette when pbPalette is not null.
void XlSetColorSpace(XlGraphics* pGfx, BYTE colorSpace, const BYTE* pbPalette, WORD cbPalette);
// Brush and pen from a colour: pb holds the gray level (gray mode) or red, green, blue.
void XlSetBrushSource(XlGraphics* pGfx, const BYTE* pb, BOOL fNull);
void XlSelectPattern(XlGraphics* pGfx, WORD patternId);
void XlSetPenSource(XlGraphics* pGfx, const BYTE* pb, BOOL fNull);
// The transfer modes when pending, then the ROP3 when it changed. The second argument is
// not used.
void XlSetRop(XlGraphics* pGfx, DWORD dwUnused, BYTE rop3);
void XlSetPaintTxMode(XlGraphics* pGfx, BYTE mode);
void XlSetSourceTxMode(XlGraphics* pGfx, BYTE mode);
void XlWriteRop3(XlGraphics* pGfx, BYTE rop3);
void XlSetFillMode(XlGraphics* pGfx, BYTE mode);
void XlSetClipMode(XlGraphics* pGfx, BYTE mode);
void XlSetPenWidth(XlGraphics* pGfx, WORD width);
// Round caps and joins, each when not already current.
void XlSetRoundLineCapJoin(XlGraphics* pGfx);
// A dash array of count values, or count -1 (or a null array) for a solid line.
void XlSetLineDash(XlGraphics* pGfx, const WORD* pDash, INT count);

// The ternary raster operation of a GDI binary mix (R2_BLACK ... R2_WHITE) in its DWORD form,
// whose bits 16 to 23 are the ROP3; all bits set for any other value.
DWORD MixToRop3(ULONG mix);

// 1 when the current pen or brush paints something visible, else 0.
DWORD IsPaintVisible(const XlGraphics* pGfx);

// Sets a content mark when blank pages are tracked and the current paint is visible.
void XlMarkContent(XlGraphics* pGfx, DWORD mark);
