// Pens, brushes and patterns: the PCL XL pen of a stroke (colour, width, dashes), the brush
// of a fill (gray, RGB, hatch or bitmap pattern), brush realization for the engine, the
// see-through watermark brush, and the list of patterns that paint nothing.
#pragma once

#include <stddef.h>
#include <windows.h>
#include <winddi.h>

#include "pclxl/xl_gstate.h"

// Dash entries a pen keeps; longer style arrays are cut to this many.
constexpr DWORD XL_PEN_DASH_MAX = 20;

// A pen as LINEATTRS describe it, in device units.
struct PenRecord
{
    SHORT kind;                       // XL_PEN_SOLID or XL_PEN_STYLED
    INT32 width;
    DWORD cDash;
    INT32 aDash[XL_PEN_DASH_MAX];
    BYTE  cap;                        // round 1, square 2, butt 0 (kept, not sent)
    BYTE  join;                       // round 1, bevel 2, miter 0 (kept, not sent)
    INT32 miterLimit;
};
enum : SHORT { XL_PEN_SOLID = 1, XL_PEN_STYLED = 7 };

// What the realize hook knows of a brush.
struct BrushDescription
{
    WORD  patternId;                  // low 16 bits of the pattern surface's id, 0xFFFE for 0
    WORD  kind;                       // XL_BRUSH_DESC_*
    DWORD crFore;                     // 0x00BBGGRR
    WORD  hatch;                      // HS_ value 0-5
    DWORD crBack;
};
enum : WORD
{
    XL_BRUSH_DESC_SOLID = 0,
    XL_BRUSH_DESC_NULL = 1,
    XL_BRUSH_DESC_HATCH = 2,
    XL_BRUSH_DESC_PATTERN = 3
};

// Kinds of a realized brush.
enum : SHORT
{
    XL_RB_NULL = -1,
    XL_RB_DARK_SOLID = 1,
    XL_RB_SOLID = 11,
    XL_RB_HATCH = 21,
    XL_RB_PATTERN = 22
};

// RealizedBrush palette flag, set in cPalette when a palette follows the rows.
constexpr DWORD XL_RB_HAS_PALETTE = 0x2;
// RealizedBrush fwFlags: rows are stored top row first.
constexpr WORD XL_RB_TOP_DOWN = 0x1;

#pragma pack(push, 1)
// The engine-allocated memory of a realized brush: this fixed part, then the pattern rows
// (each padded to 4 bytes) and the palette (32-bit colours).
struct RealizedBrush
{
    DWORD dwValid;                    // 1
    WORD  wPatternId;
    SHORT sKind;                      // XL_RB_*
    SHORT sHatch;                     // hatch bitmap 1-6; -1 null; 0 otherwise
    WORD  wReserved10;
    DWORD crFore, crBack;             // -1 for null
    BYTE  cxCell, cyCell;             // 16, or 32 for hatches
    WORD  wReserved22;
    DWORD cPalette;                   // entries, with XL_RB_HAS_PALETTE when a palette follows
    DWORD dwPaletteOffset;            // from the start of the record
    DWORD cxPattern, cyPattern;       // pixels
    DWORD dwFormat;                   // XlPixelFormat
    WORD  fwFlags;                    // XL_RB_TOP_DOWN
    DWORD cPaletteEntries;            // entries actually stored at dwPaletteOffset
    BYTE  abReserved50[6];
};
#pragma pack(pop)
static_assert(sizeof(RealizedBrush) == 56 && offsetof(RealizedBrush, cPalette) == 24 &&
                  offsetof(RealizedBrush, fwFlags) == 44,
              "realized brush");

// The 8 x 8 hatch bitmaps by number 1-6, one byte per row; a 0 bit is the foreground.
extern const BYTE HatchBitmaps[6][8];

// The gray level of a colour 0x00BBGGRR: (30 R + 59 G + 11 B) / 100.
BYTE GrayOfColor(DWORD cr);

// The stroke's pen: colour space, colour, width, round caps and joins, dash. Without line
// attributes the pen is null. fBlackPrint: gray that is not white prints black when the job
// asks for it. Returns 1.
DWORD XlSetPen(XlGraphics* pGfx, const LINEATTRS* pla, BRUSHOBJ* pbo, XFORMOBJ* pxo, BOOL fBlackPrint);
// The fill's brush; 0 for no brush object, else 1.
DWORD XlSetBrush(XlGraphics* pGfx, BRUSHOBJ* pbo, DWORD dwUnused, BOOL fBlackPrint);
void BuildPenRecord(const XlGraphics* pGfx, const LINEATTRS* pla, XFORMOBJ* pxo, PenRecord* pPen);
// Fills the fixed part of a realized brush and notes its pattern in the cache; without an
// output, answers the size of the fixed part.
DWORD BuildRealizedBrush(XlGraphics* pGfx, const BrushDescription* pDesc, RealizedBrush* pOut);
// A dash array, or for style 1-4 without one the built-in dashes at the device resolution;
// any other style is solid.
void XlSetLineStyle(XlGraphics* pGfx, DWORD style, const WORD* pDash, DWORD count);

// The pattern form of the brush source: a one-bit w x h pattern of cb row bytes, defined
// first when the cache says it must be, then selected. Without bytes it only selects.
void XlSetBrushSource(XlGraphics* pGfx, const BYTE* pbBits, WORD width, WORD height, DWORD cb,
                      WORD patternId, BOOL fNull);
// An indexed one-bit pattern of one-byte rows defined in one block.
void XlDefineHatchPattern(XlGraphics* pGfx, WORD patternId, const BYTE* pbRows, DWORD cb,
                          WORD width, WORD height);

// Raster pattern sequence: begin, data blocks, end (and select). FALSE for an unknown pixel
// format, nothing sent.
BOOL XlBeginRastPattern(XlGraphics* pGfx, WORD patternId, WORD width, WORD height, WORD destWidth,
                        WORD destHeight, BYTE format, BYTE colorMapping);
BOOL XlBeginRastPatternScaled(XlGraphics* pGfx, WORD width, WORD height, BYTE format, BYTE colorMapping);
// compression: an XlCompressMode; -2 stands for delta row.
void XlReadRastPattern(XlGraphics* pGfx, const BYTE* pb, WORD startLine, WORD blockHeight,
                       DWORD cb, INT compression);
void XlEndRastPatternSelect(XlGraphics* pGfx);

// The see-through watermark brush: a 16 x 16 pattern of the watermark colour and white,
// painted with both transfer modes transparent.
void XlSetWatermarkPattern(XlGraphics* pGfx);

// Blank-page tests. 1 when a pixel of the row is not white or near white.
DWORD PixelsHaveNonWhite(const BYTE* pRow, DWORD bitsPerPixel, DWORD lengthBits);
// 1 when a pixel of an indexed row uses a palette entry that is not white or near white.
DWORD PatternUsesNonWhiteEntry(const XlGraphics* pGfx, const BYTE* pRow, DWORD cbRow, BYTE colorSpace,
                               const BYTE* pbPalette, DWORD cbPalette, BYTE format, DWORD lengthBits);
// Adds (fAdd) or removes a pattern id of the white pattern list; 0 for id 0, else 1.
DWORD UpdateWhitePatternList(XlGraphics* pGfx, WORD patternId, BOOL fAdd);
