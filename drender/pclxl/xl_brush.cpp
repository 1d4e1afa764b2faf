// Pens, brushes and raster patterns: LINEATTRS and brush objects into the PCL XL pen and brush,
// hatch and bitmap patterns defined once per page and then selected, the watermark brush.
#include "pclxl/xl_brush.h"

#include <string.h>

#include "pclxl/pclxl_encode.h"
#include "raster/xl_image_writers.h"
#include "pclxl/xl_row_blocks.h"

const BYTE HatchBitmaps[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 horizontal
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // 2 vertical
    {0x7E, 0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F},  // 3 diagonal rising (/)
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},  // 4 diagonal falling (\)
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // 5 cross
    {0x7E, 0x3C, 0x99, 0xC3, 0xC3, 0x99, 0x3C, 0x7E},  // 6 diagonal cross
};

// Hatch bitmap number by GDI style HS_HORIZONTAL ... HS_DIAGCROSS.
static const SHORT s_asHatchOfStyle[HS_DDI_MAX] = {1, 2, 4, 3, 5, 6};

// Built-in dashes of line styles 1-4, in 1/600 inch.
static const WORD s_awDash1[] = {60, 30};
static const WORD s_awDash2[] = {15, 30};
static const WORD s_awDash3[] = {15, 30, 60, 30};
static const WORD s_awDash4[] = {60, 30, 15, 30, 15, 30};
struct DashTable
{
    const WORD* pw;
    DWORD       count;
};
static const DashTable s_aBuiltInDashTables[4] = {
    {s_awDash1, ARRAYSIZE(s_awDash1)},
    {s_awDash2, ARRAYSIZE(s_awDash2)},
    {s_awDash3, ARRAYSIZE(s_awDash3)},
    {s_awDash4, ARRAYSIZE(s_awDash4)},
};

// Bits per pixel of a pattern's pixel format; 0 for one that is none of the four.
static DWORD BitsOfFormat(DWORD format)
{
    switch (format)
    {
    case xpf1Bit: return 1;
    case xpf4Bit: return 4;
    case xpf8Bit: return 8;
    case xpf24Bit: return 24;
    default: return 0;
    }
}

static const DWORD WHITE_COLOR = 0xFFFFFF;
// Largest pattern row the pattern path codes (in bytes); wider patterns are dropped.
static const DWORD PATTERN_ROW_MAX = 0xFFFF;
// Bytes a ReadRastPattern block of raw rows holds at most.
static const DWORD PATTERN_BLOCK_BYTES = 65532;

BYTE GrayOfColor(DWORD cr)
{
    DWORD r = cr & 0xFF, g = (cr >> 8) & 0xFF, b = (cr >> 16) & 0xFF;
    return (BYTE)((30 * r + 59 * g + 11 * b) / 100);
}

// Black print: gray that is not white goes out black, for callers that ask for it, never
// while a watermark is drawn.
static BOOL BlackPrintApplies(const XlGraphics* pGfx, BOOL fBlackPrint)
{
    return fBlackPrint && pGfx->fPrintBlack && !pGfx->fWatermark;
}

static BYTE GrayForPrint(const XlGraphics* pGfx, DWORD cr, BOOL fBlackPrint)
{
    BYTE gray = GrayOfColor(cr);
    return BlackPrintApplies(pGfx, fBlackPrint) && gray != 0xFF ? 0 : gray;
}

static void ColorBytes(DWORD cr, BYTE* pb)
{
    pb[0] = (BYTE)(cr & 0xFF);
    pb[1] = (BYTE)((cr >> 8) & 0xFF);
    pb[2] = (BYTE)((cr >> 16) & 0xFF);
}

// A float truncated toward zero, kept inside the 32-bit range (NaN is 0).
static INT32 TruncToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 0x7FFFFFFF;
    if (v <= -2147483648.0)
        return (INT32)0x80000000;
    return (INT32)v;
}

// ---- pens

static BYTE CapOf(ULONG endCap)
{
    static const BYTE kCaps[3] = {1, 2, 0};  // ENDCAP_ROUND, ENDCAP_SQUARE, ENDCAP_BUTT
    return endCap < 3 ? kCaps[endCap] : 0;
}

static BYTE JoinOf(ULONG join)
{
    static const BYTE kJoins[3] = {1, 2, 0};  // JOIN_ROUND, JOIN_BEVEL, JOIN_MITER
    return join < 3 ? kJoins[join] : 0;
}

static INT32 PenWidthOf(const XlGraphics* pGfx, const LINEATTRS* pla, XFORMOBJ* pxo)
{
    INT32 width;
    if (pla->fl & LA_GEOMETRIC)
    {
        width = TruncToInt(pla->elWidth.e);
        XFORML xf;
        if (pxo != nullptr && XFORMOBJ_iGetXform(pxo, &xf) == GX_SCALE)
            width = TruncToInt((double)width * 256 * xf.eM11) >> 8;
    }
    else
        width = pla->elWidth.l;
    if (width < 0)
        width = pGfx->nResolution == 300 ? 4 : 8;
    return width;
}

void BuildPenRecord(const XlGraphics* pGfx, const LINEATTRS* pla, XFORMOBJ* pxo, PenRecord* pPen)
{
    memset(pPen, 0, sizeof *pPen);
    pPen->cap = CapOf(pla->iEndCap);
    pPen->join = JoinOf(pla->iJoin);
    pPen->miterLimit = TruncToInt(pla->eMiterLimit);
    pPen->kind = XL_PEN_SOLID;
    if (pla->pstyle != nullptr && pla->cstyle != 0)
    {
        DWORD n = pla->cstyle > XL_PEN_DASH_MAX ? XL_PEN_DASH_MAX : pla->cstyle;
        BOOL fAllZero = TRUE;
        for (DWORD i = 0; i < n; i++)
        {
            // Cosmetic styles count in units of 1/12 of a style step.
            INT32 v = (pla->fl & LA_GEOMETRIC) ? TruncToInt(pla->pstyle[i].e) : pla->pstyle[i].l * 12;
            pPen->aDash[i] = v;
            if (v != 0)
                fAllZero = FALSE;
        }
        if (!fAllZero)
        {
            pPen->kind = XL_PEN_STYLED;
            pPen->cDash = n;
        }
        else
            memset(pPen->aDash, 0, sizeof pPen->aDash);
    }
    pPen->width = PenWidthOf(pGfx, pla, pxo);
}

// The colour a brush object paints a pen with: its solid colour, else its realized
// foreground; black when neither can be had.
static DWORD PenColorOf(BRUSHOBJ* pbo)
{
    if (pbo->iSolidColor != 0xFFFFFFFF)
        return pbo->iSolidColor;
    const RealizedBrush* pRb = (const RealizedBrush*)BRUSHOBJ_pvGetRbrush(pbo);
    return pRb != nullptr ? pRb->crFore : 0;
}

void XlSetLineStyle(XlGraphics* pGfx, DWORD style, const WORD* pDash, DWORD count)
{
    if (pDash != nullptr || count != 0)
    {
        XlSetLineDash(pGfx, pDash, (INT)count);
        return;
    }
    if (style < 1 || style > ARRAYSIZE(s_aBuiltInDashTables))
    {
        XlSetLineDash(pGfx, nullptr, -1);
        return;
    }
    const DashTable& t = s_aBuiltInDashTables[style - 1];
    INT32 reso = pGfx->nResolution > 0 ? pGfx->nResolution : 600;
    DWORD a = (DWORD)reso * 100 / 600;
    WORD aw[6];
    for (DWORD i = 0; i < t.count; i++)
        aw[i] = (WORD)(a * t.pw[i] / 100);
    XlSetLineDash(pGfx, aw, (INT)t.count);
}

DWORD XlSetPen(XlGraphics* pGfx, const LINEATTRS* pla, BRUSHOBJ* pbo, XFORMOBJ* pxo, BOOL fBlackPrint)
{
    // Without line attributes, or without a brush to take the colour from, nothing is stroked.
    if (pla == nullptr || pbo == nullptr)
    {
        XlSetPenSource(pGfx, nullptr, TRUE);
        return 1;
    }
    XlSetColorSpace(pGfx, pGfx->fGrayMode ? eGray : eRGB, nullptr, 0);
    PenRecord pen;
    BuildPenRecord(pGfx, pla, pxo, &pen);

    DWORD cr = PenColorOf(pbo);
    BYTE ab[3];
    if (pGfx->fGrayMode)
        ab[0] = GrayForPrint(pGfx, cr, fBlackPrint);
    else
        ColorBytes(cr, ab);
    XlSetPenSource(pGfx, ab, FALSE);

    // PenWidth is 16 bits: wider pens are as wide as it can say, short of 0xFFFF, which the
    // cache holds for a width not known.
    XlSetPenWidth(pGfx, (WORD)(pen.width > 0xFFFE ? 0xFFFE : pen.width));
    XlSetRoundLineCapJoin(pGfx);
    if (pen.cDash > 0)
    {
        WORD aw[XL_PEN_DASH_MAX];
        for (DWORD i = 0; i < pen.cDash; i++)
            aw[i] = (WORD)(pen.aDash[i] & 0xFFFF);
        XlSetLineStyle(pGfx, 0, aw, pen.cDash);
    }
    else
        XlSetLineDash(pGfx, nullptr, -1);
    return 1;
}

// ---- realized brushes

DWORD BuildRealizedBrush(XlGraphics* pGfx, const BrushDescription* pDesc, RealizedBrush* pOut)
{
    if (pOut == nullptr)
        return sizeof(RealizedBrush);
    memset(pOut, 0, sizeof *pOut);
    pOut->dwValid = 1;
    pOut->cxCell = 16;
    pOut->cyCell = 16;
    DWORD cr = pDesc->crFore;
    DWORD weight = 5 * (cr & 0xFF) + 9 * ((cr >> 8) & 0xFF) + 2 * ((cr >> 16) & 0xFF);
    switch (pDesc->kind)
    {
    case XL_BRUSH_DESC_NULL:
        pOut->sKind = XL_RB_NULL;
        pOut->sHatch = -1;
        break;
    case XL_BRUSH_DESC_HATCH:
        pOut->sKind = XL_RB_HATCH;
        pOut->cxCell = 32;
        pOut->cyCell = 32;
        pOut->wPatternId = pDesc->patternId;
        pOut->sHatch = pDesc->hatch < HS_DDI_MAX ? s_asHatchOfStyle[pDesc->hatch] : 1;
        break;
    case XL_BRUSH_DESC_PATTERN:
        pOut->sKind = XL_RB_PATTERN;
        pOut->wPatternId = pDesc->patternId;
        break;
    default:
        pOut->sKind = weight < 128 ? XL_RB_DARK_SOLID : XL_RB_SOLID;
        break;
    }
    BOOL fNull = pDesc->kind == XL_BRUSH_DESC_NULL;
    pOut->crFore = fNull ? 0xFFFFFFFF : pDesc->crFore;
    pOut->crBack = fNull ? 0xFFFFFFFF : pDesc->crBack;

    GraphicsStateCache* pCache = pGfx->pCache;
    if (pOut->wPatternId == pCache->wPatternId && pOut->crFore == pCache->adwPatternColors[0] &&
        pOut->crBack == pCache->adwPatternColors[1])
        pCache->dwPatternToDefine = 0;
    else
    {
        pCache->dwPatternToDefine = 1;
        if (pOut->wPatternId != 0)
            pCache->wPatternId = pOut->wPatternId;
        pCache->adwPatternColors[0] = pOut->crFore;
        pCache->adwPatternColors[1] = pOut->crBack;
    }
    return 1;
}

// The engine realizes brushes once and uses them later in any order, so the pattern a
// realized brush needs is checked when it is used: another id or other colours than the
// printer's current pattern must be defined first.
static void NotePatternUse(GraphicsStateCache* pCache, const RealizedBrush* pRb)
{
    DWORD id = pRb->wPatternId, fore = pRb->crFore, back = pRb->crBack;
    if (id == pCache->wPatternId && fore == pCache->adwPatternColors[0] && back == pCache->adwPatternColors[1])
        return;
    pCache->dwPatternToDefine = 1;
    if (id != 0)
        pCache->wPatternId = (WORD)id;
    pCache->adwPatternColors[0] = fore;
    pCache->adwPatternColors[1] = back;
}

// ---- raster pattern operators

// Records the brush as a pattern just defined (or about to be), kind 5 with the id's bytes.
static void RecordDefinedPattern(GraphicsStateCache* pCache, WORD id)
{
    if (pCache->pBrushBytes != nullptr)
        HeapFree(GetProcessHeap(), 0, pCache->pBrushBytes);
    pCache->pBrushBytes = (BYTE*)HeapAlloc(GetProcessHeap(), 0, 2);
    pCache->cbBrushBytes = pCache->pBrushBytes != nullptr ? 2 : 0;
    if (pCache->pBrushBytes != nullptr)
    {
        pCache->pBrushBytes[0] = (BYTE)(id & 0xFF);
        pCache->pBrushBytes[1] = (BYTE)(id >> 8);
    }
    pCache->bBrushKind = XL_KIND_PATTERN_DEFINED;
}

static void WritePatternSelect(XlSink* pSink, WORD id)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqSInt16(&seq, (SHORT)id);
    XlSeqAttr(&seq, xlaPatternSelectID);
    XlSeqOp(&seq, xloSetBrushSource);
}

BOOL XlBeginRastPattern(XlGraphics* pGfx, WORD patternId, WORD width, WORD height, WORD destWidth,
                        WORD destHeight, BYTE format, BYTE colorMapping)
{
    XlColorDepth depth;
    if (!XlColorDepthOf(format, &depth))
        return FALSE;
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqImageSource(&seq, colorMapping, depth, width, height, destWidth, destHeight);
    XlSeqSInt16(&seq, (SHORT)patternId);
    XlSeqAttr(&seq, xlaPatternDefineID);
    XlSeqUByte(&seq, ePagePattern);
    XlSeqAttr(&seq, xlaPatternPersistence);
    XlSeqOp(&seq, xloBeginRastPattern);
    RecordDefinedPattern(pGfx->pCache, patternId);
    return TRUE;
}

// A destination side: the source side, or four times it for enlarged patterns.
static WORD PatternDestSide(const XlGraphics* pGfx, WORD side)
{
    DWORD d = pGfx->fColorPattern ? (DWORD)side * 4 : side;
    return (WORD)(d > 0xFFFF ? 0xFFFF : d);
}

BOOL XlBeginRastPatternScaled(XlGraphics* pGfx, WORD width, WORD height, BYTE format, BYTE colorMapping)
{
    return XlBeginRastPattern(pGfx, pGfx->pCache->wPatternId, width, height, PatternDestSide(pGfx, width),
                              PatternDestSide(pGfx, height), format, colorMapping);
}

void XlReadRastPattern(XlGraphics* pGfx, const BYTE* pb, WORD startLine, WORD blockHeight, DWORD cb,
                       INT compression)
{
    BYTE mode = compression == -2 ? (BYTE)eDeltaRowCompression : (BYTE)compression;
    XlWriteRasterBlock(pGfx->pSink, xloReadRastPattern, pb, startLine, blockHeight, cb, (XlCompressMode)mode);
}

void XlEndRastPatternSelect(XlGraphics* pGfx)
{
    XlWriteOperator(pGfx->pSink, xloEndRastPattern);
    WritePatternSelect(pGfx->pSink, pGfx->pCache->wPatternId);
}

// Rows of a one-bit hatch: one byte each, padded to four.
static const DWORD HATCH_ROWS_MAX = 63;  // 4 bytes a row stay below the one-byte length

void XlDefineHatchPattern(XlGraphics* pGfx, WORD patternId, const BYTE* pbRows, DWORD cb, WORD width,
                          WORD height)
{
    DWORD rows = height;
    if (rows > cb)
        rows = cb;
    if (rows > HATCH_ROWS_MAX)
        rows = HATCH_ROWS_MAX;
    WORD dest = pGfx->fColorPattern ? 32 : 8;
    XlBeginRastPattern(pGfx, patternId, width, (WORD)rows, dest, dest, xpf1Bit, eIndexedPixel);
    BYTE data[HATCH_ROWS_MAX * 4] = {};
    for (DWORD i = 0; i < rows; i++)
        data[i * 4] = pbRows[i];
    XlReadRastPattern(pGfx, data, 0, (WORD)rows, rows * 4, eNoCompression);
    XlWriteOperator(pGfx->pSink, xloEndRastPattern);
}

void XlSetBrushSource(XlGraphics* pGfx, const BYTE* pbBits, WORD width, WORD height, DWORD cb,
                      WORD patternId, BOOL fNull)
{
    if (fNull || (pbBits != nullptr && cb == 0))
    {
        XlSetBrushSource(pGfx, pbBits, fNull);
        return;
    }
    GraphicsStateCache* pCache = pGfx->pCache;
    if (!pCache->dwPatternToDefine || pbBits == nullptr)
    {
        XlSelectPattern(pGfx, patternId);
        pCache->bBrushIsWhite = 0;
        return;
    }
    XlDefineHatchPattern(pGfx, patternId, pbBits, cb, width, height);
    WritePatternSelect(pGfx->pSink, patternId);
    pCache->dwPatternToDefine = 0;
    RecordDefinedPattern(pCache, patternId);
    pCache->bBrushIsWhite = pCache->bPalettePaints ? 0 : 1;
}

// ---- the watermark brush

// 16 rows of the checkerboard in delta-row form: rows 0-3 and 8-11 F0 F0, rows 4-7 and 12-15
// 0F 0F, each group a replacement of two bytes followed by three unchanged rows.
static const BYTE s_abWatermarkRows[44] = {
    0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

void XlSetWatermarkPattern(XlGraphics* pGfx)
{
    BYTE pal[6];
    if (pGfx->fGrayMode)
    {
        pal[0] = GrayOfColor(pGfx->crWatermark);
        pal[1] = 0xFF;
        XlSetColorSpace(pGfx, eGray, pal, 2);
    }
    else
    {
        ColorBytes(pGfx->crWatermark, pal);
        pal[3] = pal[4] = pal[5] = 0xFF;
        XlSetColorSpace(pGfx, eRGB, pal, 6);
    }
    GraphicsStateCache* pCache = pGfx->pCache;
    XlBeginRastPattern(pGfx, pCache->wPatternId, 16, 16, 16, 16, xpf1Bit, eIndexedPixel);
    if (pGfx->fSolidWatermark)
    {
        static const BYTE kSolid[64] = {};
        XlReadRastPattern(pGfx, kSolid, 0, 16, sizeof kSolid, eNoCompression);
    }
    else
        XlReadRastPattern(pGfx, s_abWatermarkRows, 0, 16, sizeof s_abWatermarkRows, -2);
    XlEndRastPatternSelect(pGfx);
    XlSetPaintTxMode(pGfx, eTransparent);
    XlSetSourceTxMode(pGfx, eTransparent);
    // The see-through pattern took the current id: whatever pattern used it before must be
    // defined again before it is selected.
    pCache->dwPatternToDefine = 1;
    pCache->adwPatternColors[0] = 0xFFFFFFFF;
    pCache->adwPatternColors[1] = 0xFFFFFFFF;
}

// ---- blank-page tests

static BOOL IsNearWhiteTriple(const BYTE* p)
{
    static const BYTE kNearWhite[6][3] = {
        {255, 255, 255}, {254, 254, 254}, {255, 254, 255}, {254, 254, 255}, {255, 255, 254}, {254, 255, 254},
    };
    for (const BYTE* t : kNearWhite)
        if (p[0] == t[0] && p[1] == t[1] && p[2] == t[2])
            return TRUE;
    return FALSE;
}

DWORD PixelsHaveNonWhite(const BYTE* pRow, DWORD bitsPerPixel, DWORD lengthBits)
{
    if (pRow == nullptr || bitsPerPixel == 0)
        return 0;
    DWORD n = lengthBits / bitsPerPixel;
    switch (bitsPerPixel)
    {
    case 8:
        for (DWORD i = 0; i < n; i++)
            if (pRow[i] != 255 && pRow[i] != 254)
                return 1;
        return 0;
    case 16:
        for (DWORD i = 0; i < n; i++)
            if ((WORD)(pRow[2 * i] | (pRow[2 * i + 1] << 8)) != 0x7FFF)
                return 1;
        return 0;
    case 24:
    case 32:
        for (DWORD i = 0; i < n; i++)
            if (!IsNearWhiteTriple(pRow + i * (bitsPerPixel / 8)))
                return 1;
        return 0;
    default:
        // Direct one- and four-bit levels are not judged: such rows count as visible, so a
        // page is never dropped for them.
        return n > 0 ? 1 : 0;
    }
}

static BOOL IsWhiteEntry(const BYTE* p, DWORD step)
{
    if (step == 1)
        return p[0] == 255 || p[0] == 254;
    return IsNearWhiteTriple(p);
}

DWORD PatternUsesNonWhiteEntry(const XlGraphics* pGfx, const BYTE* pRow, DWORD cbRow, BYTE colorSpace,
                               const BYTE* pbPalette, DWORD cbPalette, BYTE format, DWORD lengthBits)
{
    if (pGfx->pCache->dwPageContentMarks & XL_MARK_IMAGE)
        return 1;
    DWORD step = colorSpace == eGray ? 1 : 3;
    DWORD entries = pbPalette != nullptr ? cbPalette / step : 0;
    DWORD white = 0;
    for (DWORD i = 0; i < entries; i++)
        if (IsWhiteEntry(pbPalette + i * step, step))
            white++;
    if (white == entries)
        return 0;
    if (white == 0)
        return 1;
    DWORD bits = BitsOfFormat(format);
    if (bits == 0 || bits > 8 || pRow == nullptr)
        return 1;
    DWORD n = lengthBits / bits;
    if ((DWORD64)n * bits > (DWORD64)cbRow * 8)
        n = cbRow * 8 / bits;
    for (DWORD i = 0; i < n; i++)
    {
        DWORD bit = i * bits;
        DWORD index = (pRow[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // Indexes past the palette meet the white entries it was filled up with.
        if (index < entries && !IsWhiteEntry(pbPalette + index * step, step))
            return 1;
    }
    return 0;
}

DWORD UpdateWhitePatternList(XlGraphics* pGfx, WORD patternId, BOOL fAdd)
{
    if (patternId == 0)
        return 0;
    GraphicsStateCache* pCache = pGfx->pCache;
    WORD count = pCache->cWhitePatterns;
    WORD* pList = pCache->pWhitePatterns;
    WORD at = count;
    for (WORD i = 0; pList != nullptr && i < count; i++)
        if (pList[i] == patternId)
            at = i;
    if (fAdd)
    {
        if (at < count || count == 0xFFFF)
            return 1;
        WORD* pNew = (WORD*)HeapAlloc(GetProcessHeap(), 0, (count + 1) * sizeof(WORD));
        if (pNew == nullptr)
            return 1;
        if (count > 0)
            memcpy(pNew, pList, count * sizeof(WORD));
        pNew[count] = patternId;
        if (pList != nullptr)
            HeapFree(GetProcessHeap(), 0, pList);
        pCache->pWhitePatterns = pNew;
        pCache->cWhitePatterns = count + 1;
        return 1;
    }
    if (at < count)
    {
        memmove(pList + at, pList + at + 1, (count - at - 1) * sizeof(WORD));
        pCache->cWhitePatterns = count - 1;
    }
    return 1;
}

// ---- brushes

// A plain colour: gray level or RGB, on a colour space without palette.
static void SetSolidBrush(XlGraphics* pGfx, DWORD cr, BOOL fBlackPrint)
{
    if (pGfx->fWatermark && pGfx->fWatermarkBackground)
    {
        XlSetWatermarkPattern(pGfx);
        return;
    }
    BYTE ab[3];
    if (pGfx->fGrayMode)
    {
        XlSetColorSpace(pGfx, eGray, nullptr, 0);
        ab[0] = GrayForPrint(pGfx, cr, fBlackPrint);
    }
    else
    {
        XlSetColorSpace(pGfx, eRGB, nullptr, 0);
        ColorBytes(cr, ab);
    }
    XlSetBrushSource(pGfx, ab, FALSE);
}

static void SetNullBrush(XlGraphics* pGfx)
{
    XlSetBrushSource(pGfx, nullptr, TRUE);
}

// Palette of colours in the job's colour form: gray bytes or RGB triples. Answers its length.
static WORD PaletteBytes(const XlGraphics* pGfx, const DWORD* pcr, DWORD count, BOOL fBlackPrint, BYTE* pOut)
{
    WORD cb = 0;
    for (DWORD i = 0; i < count; i++)
    {
        if (pGfx->fGrayMode)
            pOut[cb++] = GrayForPrint(pGfx, pcr[i], fBlackPrint);
        else
        {
            ColorBytes(pcr[i], pOut + cb);
            cb += 3;
        }
    }
    return cb;
}

static void SetHatchBrush(XlGraphics* pGfx, const RealizedBrush* pRb, BOOL fBlackPrint)
{
    DWORD acr[2] = {pRb->crFore, pRb->crBack};
    BYTE pal[6];
    WORD cb = PaletteBytes(pGfx, acr, 2, fBlackPrint, pal);
    XlSetColorSpace(pGfx, pGfx->fGrayMode ? eGray : eRGB, pal, cb);
    SHORT hatch = pRb->sHatch;
    if (hatch < 1 || hatch > 6)
        return;
    NotePatternUse(pGfx->pCache, pRb);
    XlSetBrushSource(pGfx, HatchBitmaps[hatch - 1], 8, 8, 8, pGfx->pCache->wPatternId, FALSE);
}

// The colour space of a bitmap pattern: with its palette (filled up with white to the
// format's size) for indexed formats, plain otherwise. Answers the palette bytes sent.
static WORD SetPatternColorSpace(XlGraphics* pGfx, const RealizedBrush* pRb, DWORD bits, BOOL fBlackPrint,
                                 BYTE* pPal)
{
    BYTE cs = pGfx->fGrayMode ? eGray : eRGB;
    if (bits == 24)
    {
        // Direct colour needs RGB; an RGB space already in place (with or without a palette)
        // serves.
        if (pGfx->pCache->bColorSpace != eRGB)
            XlSetColorSpace(pGfx, eRGB, nullptr, 0);
        return 0;
    }
    if (!(pRb->cPalette & XL_RB_HAS_PALETTE))
    {
        XlSetColorSpace(pGfx, cs, nullptr, 0);
        return 0;
    }
    DWORD entries = 1u << bits;
    const DWORD* pcr = (const DWORD*)((const BYTE*)pRb + pRb->dwPaletteOffset);
    DWORD stored = pRb->cPaletteEntries;
    DWORD acr[256];
    for (DWORD i = 0; i < entries; i++)
        acr[i] = i < stored ? pcr[i] : WHITE_COLOR;
    WORD cb = PaletteBytes(pGfx, acr, entries, fBlackPrint, pPal);
    XlSetColorSpace(pGfx, cs, pPal, cb);
    return cb;
}

// The rows of a bitmap pattern from its top row, coded delta-row in blocks; the pattern is
// ended whatever happens once it was begun.
static void DefineBitmapPattern(XlGraphics* pGfx, const RealizedBrush* pRb, DWORD bits, const BYTE* pPal,
                                WORD cbPal)
{
    DWORD w = pRb->cxPattern, h = pRb->cyPattern;
    if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF)
        return;
    DWORD64 cbRow64 = ((DWORD64)w * bits + 31) / 32 * 4;
    if (cbRow64 > PATTERN_ROW_MAX)
        return;
    DWORD cbRow = (DWORD)cbRow64;
    DWORD rowsPerBlock = PATTERN_BLOCK_BYTES / cbRow;
    BYTE* pWork = (BYTE*)GlobalAlloc(GPTR, cbRow);
    XlRowBlocks blocks;
    if (pWork == nullptr)
        return;
    if (!XlRowBlocksInit(&blocks, pGfx->pSink, xloReadRastPattern, eDeltaRowCompression, cbRow, cbRow,
                         rowsPerBlock))
    {
        GlobalFree(pWork);
        return;
    }
    BYTE mapping = (bits <= 8 && (pRb->cPalette & XL_RB_HAS_PALETTE)) ? eIndexedPixel : eDirectPixel;
    if (XlBeginRastPatternScaled(pGfx, (WORD)w, (WORD)h, (BYTE)pRb->dwFormat, mapping))
    {
        const BYTE* pRows = (const BYTE*)pRb + sizeof(RealizedBrush);
        BOOL fTopDown = (pRb->fwFlags & XL_RB_TOP_DOWN) != 0;
        BOOL fVisible = FALSE;
        BYTE cs = pGfx->fGrayMode ? eGray : eRGB;
        for (DWORD y = 0; y < h; y++)
        {
            memcpy(pWork, pRows + (DWORD64)(fTopDown ? y : h - 1 - y) * cbRow, cbRow);
            if (pGfx->fStopBlankPaper && !fVisible)
                fVisible = mapping == eIndexedPixel
                               ? PatternUsesNonWhiteEntry(pGfx, pWork, cbRow, cs, pPal, cbPal,
                                                          (BYTE)pRb->dwFormat, w * bits)
                               : PixelsHaveNonWhite(pWork, bits, w * bits);
            XlRowBlocksAddRow(&blocks, pWork);
        }
        if (pGfx->fStopBlankPaper)
            UpdateWhitePatternList(pGfx, pGfx->pCache->wPatternId, !fVisible);
        XlRowBlocksFlush(&blocks);
        pGfx->pCache->dwPatternToDefine = 0;
        XlEndRastPatternSelect(pGfx);
    }
    XlRowBlocksFree(&blocks);
    GlobalFree(pWork);
}

static void SetBitmapPatternBrush(XlGraphics* pGfx, const RealizedBrush* pRb, BOOL fBlackPrint)
{
    DWORD bits = BitsOfFormat(pRb->dwFormat);
    if (bits == 0)
        return;
    BYTE pal[256 * 3];
    WORD cbPal = SetPatternColorSpace(pGfx, pRb, bits, fBlackPrint, pal);
    NotePatternUse(pGfx->pCache, pRb);
    if (!pGfx->pCache->dwPatternToDefine)
    {
        XlSelectPattern(pGfx, pGfx->pCache->wPatternId);
        return;
    }
    DefineBitmapPattern(pGfx, pRb, bits, pal, cbPal);
    pGfx->pCache->bBrushIsWhite = 0;
}

DWORD XlSetBrush(XlGraphics* pGfx, BRUSHOBJ* pbo, DWORD dwUnused, BOOL fBlackPrint)
{
    (void)dwUnused;
    GraphicsStateCache* pCache = pGfx->pCache;
    if (pbo == nullptr)
    {
        SetNullBrush(pGfx);
        pCache->bBrushIsWhite = 0;
        return 0;
    }
    const RealizedBrush* pRb = (const RealizedBrush*)(pbo->iSolidColor == 0xFFFFFFFF ? BRUSHOBJ_pvGetRbrush(pbo)
                                                                                     : pbo->pvRbrush);
    if (pRb == nullptr)
    {
        if (pbo->iSolidColor > WHITE_COLOR && !(pGfx->fWatermark && pGfx->fWatermarkBackground))
            SetNullBrush(pGfx);
        else
            SetSolidBrush(pGfx, pbo->iSolidColor, fBlackPrint);
        return 1;
    }
    if (pRb->dwValid != 1)
        return 1;
    switch (pRb->sKind)
    {
    case XL_RB_DARK_SOLID:
    case XL_RB_SOLID:
        SetSolidBrush(pGfx, pRb->crFore, fBlackPrint);
        break;
    case XL_RB_HATCH:
        SetHatchBrush(pGfx, pRb, fBlackPrint);
        break;
    case XL_RB_PATTERN:
        SetBitmapPatternBrush(pGfx, pRb, fBlackPrint);
        break;
    case XL_RB_NULL:
        XlSetColorSpace(pGfx, pGfx->fGrayMode ? eGray : eRGB, nullptr, 0);
        SetNullBrush(pGfx);
        break;
    default:
        break;
    }
    return 1;
}
