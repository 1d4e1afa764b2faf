// Text runs of the engine turned into PCL XL text: the glyph form asked of the engine, the
// choice between a resident font and a downloaded one, the character attributes, the font,
// the codes and their spacing.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "text/xl_text_writers.h"

struct tagPDEV;

// The text state of a device state: the attribute caches first (shared with the graphics
// state's reset), then what the last run left.
struct PdevTextState
{
    XlCharAttrCache attrs;
    char  szLastFont[XL_FONT_NAME_MAX];  // the font last selected with SetFont
    DWORD dwLastFontKey;
    DWORD dwFontPage, dwFontJob;         // page and job the font was selected on
    BYTE  bDownloadStyle;                // style code of the last downloaded font
    WORD  wEmDecipoints;                 // em size of the last run
};

// Forgets the font last selected (after fonts were removed or the printer's state reset).
void ResetTextState(tagPDEV* pdev);

// FO_HGLYPHS, FO_GLYPHBITS or FO_PATHOBJ for a font.
ULONG GetGlyphModeFor(tagPDEV* pdev, FONTOBJ* pfo);

BOOL XlTextOut(tagPDEV* pdev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// The font transform's terms scaled to the em and the character angle.
struct TextTransform
{
    LONG  m11, m12, m21, m22;
    WORD  angle;
};
void ComputeTextTransform(XFORMOBJ* pxo, LONG em, TextTransform* pOut);
// The horizontal scale CharScale carries: M11 / M22, or |M12| / |M21| for a quarter turn; 0
// when the terms give none.
FLOAT TextScaleRatio(const TextTransform* pTx);

// 2n zero-filled advances (n X then n Y) for the run's glyphs; null when memory is short.
SHORT* CalcCharSpacing(tagPDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, const GLYPHPOS* pgp, ULONG n, WORD angle);
WORD GetEmHeightPixels(FONTOBJ* pfo, XFORMOBJ* pxo, LONG em);
WORD CalcCharAngle(FONTOBJ* pfo, XFORMOBJ* pxo, LONG em);

// The device-font index a TrueType run is printed with in place of its own font, or -1.
LONG FindSubstituteFont(tagPDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, const IFIMETRICS* pifi, LPCSTR pszFace,
                        BOOL fVertical);
