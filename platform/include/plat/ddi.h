// The graphics engine stand-in's own interface (not Windows names): building the DDI objects that
// the engine hands a driver (devices with hook tables, clip regions, transforms, colour
// translations, brushes, fonts and strings), and saving a bitmap as PNG to look at it.
#pragma once

#include "../winddi.h"

#ifdef __cplusplus
extern "C" {
#endif

// A device: the driver's hook table and its PDEV. Surfaces associated with it call its hooks
// (DrvRealizeBrush, DrvCopyBits, DrvBitBlt, DrvFillPath, DrvStrokePath ...).
HDEV PlatDdiCreateDevice(const DRVFN *pdrvfn, ULONG count, DHPDEV dhpdev);
BOOL PlatDdiDeleteDevice(HDEV hdev);

// Clip regions for a CLIPOBJ of EngCreateClip: no rectangle gives DC_TRIVIAL, one DC_RECT,
// more a DC_COMPLEX region that is their union (overlaps allowed).
BOOL PlatDdiSetClipRects(CLIPOBJ *pco, const RECTL *prcl, ULONG count);

// Transforms (XFORMOBJ) from a matrix.
XFORMOBJ *PlatDdiCreateXform(const XFORML *pxf);
VOID PlatDdiDeleteXform(XFORMOBJ *pxo);

// Colour translation. Types: PAL_INDEXED (with a palette of COLORREF entries), PAL_RGB (red in
// the low byte), PAL_BGR (blue in the low byte). Indexed to direct gives a table; indexed to
// indexed maps each entry to the nearest destination entry; RGB to BGR swaps.
XLATEOBJ *PlatDdiCreateXlate(ULONG iSrcType, const ULONG *pulSrc, ULONG cSrc,
                             ULONG iDstType, const ULONG *pulDst, ULONG cDst);
VOID PlatDdiDeleteXlate(XLATEOBJ *pxlo);

// Brushes. Colours are device colours of the target surface's format. A hatch brush draws its
// lines in `fore` and its gaps in `back`; a pattern brush tiles a copy of the pattern bitmap,
// whose pixels `pxlo` (kept by reference, may be NULL) translates to device colours.
BRUSHOBJ *PlatDdiCreateSolidBrush(ULONG iSolidColor);
BRUSHOBJ *PlatDdiCreateHatchBrush(ULONG iHatch, ULONG fore, ULONG back);
BRUSHOBJ *PlatDdiCreatePatternBrush(SURFOBJ *psoPattern, XLATEOBJ *pxlo);
// The surface a brush is used on: BRUSHOBJ_pvGetRbrush calls DrvRealizeBrush of its device.
VOID PlatDdiSetBrushTarget(BRUSHOBJ *pbo, SURFOBJ *psoTarget);
VOID PlatDdiDeleteBrush(BRUSHOBJ *pbo);

// Fonts: a TrueType file (Linux path) realized at emPixels pixels per em; flSim adds FO_SIM_BOLD,
// FO_SIM_ITALIC and the like to flFontType; charSet becomes the IFIMETRICS jWinCharSet. With
// FO_VERT_FACE the font is the file's vertical face ("@" and its family): its full-width
// characters in their vertical forms, turned a quarter counter-clockwise with an em's advance.
FONTOBJ *PlatDdiCreateFont(const char *fontFile, ULONG emPixels, FLONG flSim, BYTE charSet);
// The same with its baseline turned `escapement` tenths of a degree counter-clockwise on the
// device: the glyph bitmaps and outlines come turned, the font's transform carries the turn and
// GLYPHDATA's ptqD is the turned advance.
FONTOBJ *PlatDdiCreateFontTurned(const char *fontFile, ULONG emPixels, FLONG flSim, BYTE charSet, LONG escapement);
VOID PlatDdiDeleteFont(FONTOBJ *pfo);
// The font's glyphs of `count` characters (Unicode code points, those beyond U+FFFF too) into
// phg: 0, the missing glyph, where the font has none; a vertical face gives the vertical form
// it draws. FALSE for a font that is not one.
BOOL PlatDdiCharGlyphs(FONTOBJ *pfo, const ULONG *codes, ULONG count, HGLYPH *phg);

// Strings: the glyphs of `text` (cch units; glyph indexes with SO_GLYPHINDEX_TEXTOUT in flAccel)
// placed from the origin (x, y) by their advances. batch 0 gives the whole position array in
// pgp; otherwise pgp is NULL and STROBJ_bEnum returns at most `batch` glyphs per call.
STROBJ *PlatDdiCreateString(FONTOBJ *pfo, LPCWSTR text, ULONG cch, LONG x, LONG y, ULONG batch,
                            DWORD codePage, FLONG flAccel);
VOID PlatDdiDeleteString(STROBJ *pstro);

// Writes an engine bitmap as an 8-bit RGB PNG (1-8 bpp as gray levels unless a palette of
// COLORREF entries is given; 16-32 bpp with the stand-in's RGB layout, red in the low bits).
BOOL PlatDdiSavePng(SURFOBJ *pso, const char *path, const ULONG *palette, ULONG cPalette);

#define PLAT_BRUSH_SOLID 0
#define PLAT_BRUSH_HATCH 1
#define PLAT_BRUSH_PATTERN 2

#ifdef __cplusplus
}
#endif
