// The graphics-state cache and the paint-state writers: each compares the request with what
// was last sent and sends the operator only when they differ.
#include "pclxl/xl_gstate.h"

#include <string.h>

#include "pclxl/pclxl_encode.h"

// ---- the record's copies

static void FreeCopy(void* pv)
{
    // Unfilled fields are null and may be passed as they are. The caller clears its own pointer
    // afterwards.
    if (pv != nullptr)
        HeapFree(GetProcessHeap(), 0, pv);
}

// A zero-initialised copy of cb bytes; null for none (cb 0) and when memory is short
// (*pfFailed then TRUE).
static BYTE* CopyBytes(const void* pv, DWORD cb, BOOL* pfFailed)
{
    *pfFailed = FALSE;
    // Nothing to copy is not a failure: *pfFailed stays FALSE, which lets callers tell an empty
    // source from a lack of memory.
    if (cb == 0 || pv == nullptr)
        return nullptr;
    BYTE* p = (BYTE*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
    if (p == nullptr)
    {
        *pfFailed = TRUE;
        return nullptr;
    }
    memcpy(p, pv, cb);
    return p;
}

// Lengths are compared first, and length 0 skips memcmp, because an empty record keeps a null
// pointer.
static BOOL SameBytes(const BYTE* pKept, WORD cbKept, const BYTE* pb, DWORD cb)
{
    return cbKept == cb && (cb == 0 || memcmp(pKept, pb, cb) == 0);
}

// Frees the point arrays before the array that holds their pointers. The record ends up empty and
// can be filled again, and SameAsClipPath finds no path equal to it.
void ReleaseClipPathRecord(ClipPathRecord* pRec)
{
    for (DWORD i = 0; pRec->pEntries != nullptr && i < pRec->cRecords; i++)
        FreeCopy(pRec->pEntries[i].pptfx);
    FreeCopy(pRec->pEntries);
    pRec->pEntries = nullptr;
    pRec->cRecords = 0;
}

// ---- reset

void InitGraphicsStateCache(GraphicsStateCache* pCache)
{
    // For a cache that holds no copies yet: the memset drops pointers without freeing them. It has
    // to precede the reset, which frees whatever the pointers name.
    memset(pCache, 0, sizeof *pCache);
    ResetGraphicsStateCache(pCache);
}

// Serves the page reset and also XlSetColorSpace, which clears the old record here before it
// stores the new one.
void ResetColorSpaceCache(GraphicsStateCache* pCache)
{
    FreeCopy(pCache->pPalette);
    pCache->pPalette = nullptr;
    pCache->cbPalette = 0;
    pCache->bColorSpaceKind = XL_KIND_UNKNOWN;
    pCache->bColorSpace = XL_KIND_UNKNOWN;
    pCache->bPalettePaints = 0;
}

void ResetGraphicsStateCache(GraphicsStateCache* pCache)
{
    // Any value but 0 makes the next XlSetRop send the opaque mode.
    pCache->bPaintTxPending = 255;
    pCache->bSourceTxPending = 255;
    // XlSetRop compares this with a single byte, so no operation matches it and the first one is
    // sent.
    pCache->dwRop3 = 0xFFFFFFFF;
    pCache->wPenWidth = 0xFFFF;
    pCache->bLineJoin = 255;
    pCache->bLineCap = 255;
    // Unlike the markers above, 0 is a real mode: a request for mode 0 straight after the reset
    // sends nothing and relies on the printer starting the page in it. The clip mode below works
    // the same way.
    pCache->bFillMode = 0;
    pCache->dwClipIsPage = 0xFFFF;  // the printer's clip is the page after BeginPage
    pCache->bClipMode = 0;
    pCache->wPatternId = 1;
    pCache->dwPatternToDefine = 1;
    pCache->adwPatternColors[0] = 0xFFFFFF;
    pCache->adwPatternColors[1] = 0xFFFFFF;
    FreeCopy(pCache->pBrushBytes);
    pCache->pBrushBytes = nullptr;
    pCache->cbBrushBytes = 0;
    pCache->bBrushKind = XL_KIND_UNKNOWN;
    FreeCopy(pCache->pPenBytes);
    pCache->pPenBytes = nullptr;
    pCache->cbPenBytes = 0;
    pCache->bPenKind = XL_KIND_UNKNOWN;
    pCache->bPenIsWhite = 0;
    ResetColorSpaceCache(pCache);
    FreeCopy(pCache->pWhitePatterns);
    pCache->pWhitePatterns = nullptr;
    pCache->cWhitePatterns = 0;
    FreeCopy(pCache->pDash);
    pCache->pDash = nullptr;
    pCache->cDash = 0;
    pCache->bDashKind = XL_KIND_UNKNOWN;
    // The marks that XlMarkContent gathers belong to one page.
    pCache->dwPageContentMarks = 0;
    // BeginPage also resets the printer's clip, so a clip of the last page is no longer there:
    // forget it, or the same rectangle clip on the next page would not be sent again.
    pCache->dwClipId = 0;
    memset(pCache->abClipComplexity, 0, sizeof pCache->abClipComplexity);
    memset(pCache->aClipBounds, 0, sizeof pCache->aClipBounds);
    ReleaseClipPathRecord(&pCache->clipPath);
}

// ---- operators

// value, attribute, operator: the shape of most paint-state operators.
static void WriteUByteOp(XlSink* pSink, BYTE value, XlAttr attr, XlOperator op)
{
    // In PCL XL a value comes before the attribute that names it, and the operator closes the
    // list. The cache is neither read nor changed here; that is left to the callers.
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUByte(&seq, value);
    XlSeqAttr(&seq, attr);
    XlSeqOp(&seq, op);
}

void XlSetColorSpace(XlGraphics* pGfx, BYTE colorSpace, const BYTE* pbPalette, WORD cbPalette)
{
    GraphicsStateCache* pCache = pGfx->pCache;
    BOOL fPalette = pbPalette != nullptr;
    BYTE kind = fPalette ? XL_CS_PALETTE : XL_CS_PLAIN;
    // The palette bytes count as well as the colour space, since two images may share a space but
    // not a palette. Without a palette, kind and space decide.
    if (pCache->bColorSpaceKind == kind && pCache->bColorSpace == colorSpace &&
        (!fPalette || SameBytes(pCache->pPalette, pCache->cbPalette, pbPalette, cbPalette)))
        return;

    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqUByte(&seq, colorSpace);
    XlSeqAttr(&seq, xlaColorSpace);
    if (fPalette)
    {
        XlSeqUByte(&seq, e8Bit);
        XlSeqAttr(&seq, xlaPaletteDepth);
        XlSeqUByteArray(&seq, pbPalette, cbPalette);
        XlSeqAttr(&seq, xlaPaletteData);
    }
    XlSeqOp(&seq, xloSetColorSpace);

    // Frees the kept palette, while pbPalette is still read below, so the caller must not pass the
    // cache's own copy.
    ResetColorSpaceCache(pCache);
    BOOL fFailed = FALSE;
    if (fPalette)
    {
        pCache->pPalette = CopyBytes(pbPalette, cbPalette, &fFailed);
        if (fFailed)
            return;  // stays unknown: the next request is sent again
        pCache->cbPalette = cbPalette;
        // Gray palettes hold one byte per entry, RGB palettes three.
        DWORD step = colorSpace == eGray ? 1 : 3;
        // Stops at the first entry that is not pure white. A trailing partial entry is ignored: of
        // 7 bytes of RGB, the entries at 0 and 3 are looked at and byte 6 is not.
        for (DWORD i = 0; i + step <= cbPalette && !pCache->bPalettePaints; i += step)
            for (DWORD k = 0; k < step; k++)
                if (pbPalette[i + k] != 0xFF)
                    pCache->bPalettePaints = 1;
    }
    // Set last, so that the early return above leaves both fields unknown.
    pCache->bColorSpaceKind = kind;
    pCache->bColorSpace = colorSpace;
}

// The colour of a brush or pen source: its bytes, its kind and whether it shows on paper.
struct SourceColor
{
    BYTE kind;
    // One gray byte or three RGB bytes, as cb says; a null source has cb 0.
    BYTE ab[3];
    WORD cb;
    // 1 when all bytes are 0xFF. It stays 0 for a null source, which is why IsPaintVisible tests
    // the kind as well.
    BYTE bWhite;
};

// Reads one byte from pb in gray mode and three otherwise, so pb must hold that many. A null
// pointer gives the null source even without fNull.
static SourceColor MakeSourceColor(const XlGraphics* pGfx, const BYTE* pb, BOOL fNull)
{
    SourceColor c = {};
    if (fNull || pb == nullptr)
    {
        c.kind = XL_KIND_NULL;
        return c;
    }
    c.kind = pGfx->fGrayMode ? XL_KIND_GRAY : XL_KIND_RGB;
    c.cb = c.kind == XL_KIND_GRAY ? 1 : 3;
    memcpy(c.ab, pb, c.cb);
    c.bWhite = 1;
    for (WORD i = 0; i < c.cb; i++)
        if (c.ab[i] != 0xFF)
            c.bWhite = 0;
    return c;
}

// NullBrush/NullPen, GrayLevel or RGBColor, then the operator.
static void WriteSource(XlSink* pSink, const SourceColor& c, XlAttr nullAttr, XlOperator op)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    if (c.kind == XL_KIND_NULL)
    {
        // The null attribute is what matters here; the 0 is there because an attribute needs a
        // value.
        XlSeqUByte(&seq, 0);
        XlSeqAttr(&seq, nullAttr);
    }
    else if (c.kind == XL_KIND_GRAY)
    {
        XlSeqUByte(&seq, c.ab[0]);
        XlSeqAttr(&seq, xlaGrayLevel);
    }
    else
    {
        XlSeqUByteArray(&seq, c.ab, 3);
        XlSeqAttr(&seq, xlaRGBColor);
    }
    XlSeqOp(&seq, op);
}

// A brush or pen record, copied out of the packed cache so that its fields are used through
// aligned pointers.
struct SourceRecord
{
    BYTE  kind;
    // The cache's own pointer, not a second copy of the bytes.
    BYTE* pBytes;
    WORD  cb;
    BYTE  bWhite;
};

// Once RecordSource has run on the loaded record, StoreSource must follow, or the cache keeps a
// pointer to freed bytes.
static SourceRecord LoadSource(const GraphicsStateCache* pCache, BOOL fPen)
{
    if (fPen)
        return SourceRecord{pCache->bPenKind, pCache->pPenBytes, pCache->cbPenBytes, pCache->bPenIsWhite};
    return SourceRecord{pCache->bBrushKind, pCache->pBrushBytes, pCache->cbBrushBytes, pCache->bBrushIsWhite};
}

static void StoreSource(GraphicsStateCache* pCache, BOOL fPen, const SourceRecord& r)
{
    if (fPen)
    {
        pCache->bPenKind = r.kind;
        pCache->pPenBytes = r.pBytes;
        pCache->cbPenBytes = r.cb;
        pCache->bPenIsWhite = r.bWhite;
        return;
    }
    pCache->bBrushKind = r.kind;
    pCache->pBrushBytes = r.pBytes;
    pCache->cbBrushBytes = r.cb;
    pCache->bBrushIsWhite = r.bWhite;
}

// Records a source sent: its kind and a copy of its bytes. Without memory the kind becomes
// unknown, so that the next request sends it again.
static void RecordSource(SourceRecord* pRec, BYTE kind, const BYTE* pb, WORD cb, BYTE bWhite)
{
    // The old copy goes first, so pb must not point into it; both callers pass a local array.
    FreeCopy(pRec->pBytes);
    BOOL fFailed = FALSE;
    pRec->pBytes = CopyBytes(pb, cb, &fFailed);
    pRec->cb = fFailed ? 0 : cb;
    pRec->kind = fFailed ? (BYTE)XL_KIND_UNKNOWN : kind;
    pRec->bWhite = bWhite;
}

// The brush or pen source: sent and recorded unless the record holds it already.
static void SetSource(XlGraphics* pGfx, const BYTE* pb, BOOL fNull, BOOL fPen)
{
    SourceRecord rec = LoadSource(pGfx->pCache, fPen);
    SourceColor c = MakeSourceColor(pGfx, pb, fNull);
    // The kind is compared too, so gray and RGB sources never match each other. Two null sources
    // match with no bytes to compare.
    if (rec.kind == c.kind && SameBytes(rec.pBytes, rec.cb, c.ab, c.cb))
        return;
    WriteSource(pGfx->pSink, c, fPen ? xlaNullPen : xlaNullBrush, fPen ? xloSetPenSource : xloSetBrushSource);
    RecordSource(&rec, c.kind, c.ab, c.cb, c.bWhite);
    StoreSource(pGfx->pCache, fPen, rec);
}

void XlSetBrushSource(XlGraphics* pGfx, const BYTE* pb, BOOL fNull)
{
    SetSource(pGfx, pb, fNull, FALSE);
}

// A pattern takes the place of the brush colour in the same record, so choosing a colour in
// between makes the next selection of this pattern go out again.
void XlSelectPattern(XlGraphics* pGfx, WORD patternId)
{
    SourceRecord rec = LoadSource(pGfx->pCache, FALSE);
    // The id is kept as two bytes, low byte first: 0x0102 is stored as 02 01.
    BYTE ab[2] = {(BYTE)(patternId & 0xFF), (BYTE)(patternId >> 8)};
    if (rec.kind == XL_KIND_PATTERN && SameBytes(rec.pBytes, rec.cb, ab, 2))
        return;
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqSInt16(&seq, (SHORT)patternId);
    XlSeqAttr(&seq, xlaPatternSelectID);
    XlSeqOp(&seq, xloSetBrushSource);
    // White is recorded as 0 because a pattern's whiteness is looked up by its id in
    // IsWhitePattern.
    RecordSource(&rec, XL_KIND_PATTERN, ab, 2, 0);
    StoreSource(pGfx->pCache, FALSE, rec);
    // IsPaintVisible looks up the selected pattern by this id.
    pGfx->pCache->wPatternId = patternId;
}

void XlSetPenSource(XlGraphics* pGfx, const BYTE* pb, BOOL fNull)
{
    SetSource(pGfx, pb, fNull, TRUE);
}

// Sends without a comparison and leaves bPaintTxPending as it is. After a direct call with another
// mode, XlSetRop goes back to opaque only if that flag is not 0. The source mode below works the
// same way with its own flag.
void XlSetPaintTxMode(XlGraphics* pGfx, BYTE mode)
{
    WriteUByteOp(pGfx->pSink, mode, xlaTxMode, xloSetPaintTxMode);
}

void XlSetSourceTxMode(XlGraphics* pGfx, BYTE mode)
{
    WriteUByteOp(pGfx->pSink, mode, xlaTxMode, xloSetSourceTxMode);
}

// Does not update dwRop3, so after a direct call XlSetRop still compares with the operation it
// sent itself.
void XlWriteRop3(XlGraphics* pGfx, BYTE rop3)
{
    WriteUByteOp(pGfx->pSink, rop3, xlaROP3, xloSetROP);
}

void XlSetRop(XlGraphics* pGfx, DWORD dwUnused, BYTE rop3)
{
    (void)dwUnused;
    GraphicsStateCache* pCache = pGfx->pCache;
    // Both transparency modes are brought back to opaque before the operation is compared, each at
    // most once until its flag is raised again.
    if (pCache->bPaintTxPending)
    {
        XlSetPaintTxMode(pGfx, eOpaque);
        pCache->bPaintTxPending = 0;
    }
    if (pCache->bSourceTxPending)
    {
        XlSetSourceTxMode(pGfx, eOpaque);
        pCache->bSourceTxPending = 0;
    }
    if (pCache->dwRop3 != rop3)
    {
        XlWriteRop3(pGfx, rop3);
        pCache->dwRop3 = rop3;
    }
}

void XlSetFillMode(XlGraphics* pGfx, BYTE mode)
{
    if (pGfx->pCache->bFillMode == mode)
        return;
    WriteUByteOp(pGfx->pSink, mode, xlaFillMode, xloSetFillMode);
    pGfx->pCache->bFillMode = mode;
}

// XlSetClip and XlWritePath call this before they send the clip, so that the new clip is made
// under this mode.
void XlSetClipMode(XlGraphics* pGfx, BYTE mode)
{
    if (pGfx->pCache->bClipMode == mode)
        return;
    WriteUByteOp(pGfx->pSink, mode, xlaClipMode, xloSetClipMode);
    pGfx->pCache->bClipMode = mode;
}

void XlSetPenWidth(XlGraphics* pGfx, WORD width)
{
    if (pGfx->pCache->wPenWidth == width)
        return;
    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqUInt16(&seq, width);
    XlSeqAttr(&seq, xlaPenWidth);
    XlSeqOp(&seq, xloSetPenWidth);
    pGfx->pCache->wPenWidth = width;
}

// Cap and join are recorded separately, so one can be sent without the other.
void XlSetRoundLineCapJoin(XlGraphics* pGfx)
{
    GraphicsStateCache* pCache = pGfx->pCache;
    if (pCache->bLineCap != eRoundCap)
    {
        WriteUByteOp(pGfx->pSink, eRoundCap, xlaLineCapStyle, xloSetLineCap);
        pCache->bLineCap = eRoundCap;
    }
    if (pCache->bLineJoin != eRoundJoin)
    {
        WriteUByteOp(pGfx->pSink, eRoundJoin, xlaLineJoinStyle, xloSetLineJoin);
        pCache->bLineJoin = eRoundJoin;
    }
}

// A negative count asks for a solid line; from 0 up it is the number of entries in pDash.
void XlSetLineDash(XlGraphics* pGfx, const WORD* pDash, INT count)
{
    GraphicsStateCache* pCache = pGfx->pCache;
    if (count < 0)
    {
        if (pCache->bDashKind == XL_DASH_SOLID)
            return;
        WriteUByteOp(pGfx->pSink, 0, xlaSolidLine, xloSetLineDash);
        FreeCopy(pCache->pDash);
        pCache->pDash = nullptr;
        pCache->cDash = 0;
        pCache->bDashKind = XL_DASH_SOLID;
        return;
    }
    // A null array sends nothing; longer arrays than an array item can carry are cut.
    if (pDash == nullptr)
        return;
    DWORD n = (DWORD)count > XL_ARRAY_MAX ? XL_ARRAY_MAX : (DWORD)count;
    // Compares the array as cut, so two arrays that differ only behind the cut count as equal. The
    // test for n = 0 keeps memcmp away from the null pointer of an empty record.
    if (pCache->bDashKind == XL_DASH_ARRAY && pCache->cDash == n &&
        (n == 0 || memcmp(pCache->pDash, pDash, n * sizeof(WORD)) == 0))
        return;

    XlSeq seq;
    XlSeqBegin(&seq, pGfx->pSink);
    XlSeqUInt16Array(&seq, pDash, n);
    XlSeqAttr(&seq, xlaLineDashStyle);
    // The dash pattern starts at its first entry.
    XlSeqUInt16(&seq, 0);
    XlSeqAttr(&seq, xlaDashOffset);
    XlSeqOp(&seq, xloSetLineDash);

    FreeCopy(pCache->pDash);
    pCache->pDash = nullptr;
    pCache->cDash = 0;
    BOOL fFailed = FALSE;
    pCache->pDash = (WORD*)CopyBytes(pDash, n * sizeof(WORD), &fFailed);
    // An empty array is recorded as an array with a null pointer. After a failed copy the kind is
    // unknown and cDash stays 0, so the next array is sent whatever it holds.
    pCache->bDashKind = fFailed ? (BYTE)XL_KIND_UNKNOWN : (BYTE)XL_DASH_ARRAY;
    if (!fFailed)
        pCache->cDash = (WORD)n;
}

// ---- raster operations and visible paint

// The ternary forms of the sixteen binary mixes R2_BLACK (1) to R2_WHITE (16).
static const DWORD s_adwMixRop3[16] = {
    0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009, 0x005A0049, 0x005F00E9,
    0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229, 0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062,
};

// The operation byte is in bits 16 to 23 of the result: R2_COPYPEN (13) gives 0x00F00021,
// operation 0xF0. A MIX that still holds a background mix, such as 0x0D0D, is out of range and
// gives 0xFFFFFFFF, so the caller passes one mix at a time.
DWORD MixToRop3(ULONG mix)
{
    if (mix < 1 || mix > ARRAYSIZE(s_adwMixRop3))
        return 0xFFFFFFFF;
    return s_adwMixRop3[mix - 1];
}

static BOOL IsWhitePattern(const GraphicsStateCache* pCache, WORD id)
{
    for (WORD i = 0; pCache->pWhitePatterns != nullptr && i < pCache->cWhitePatterns; i++)
        if (pCache->pWhitePatterns[i] == id)
            return TRUE;
    return FALSE;
}

// Judges by the sources last recorded in the cache, not by what a drawing call is about to set.
DWORD IsPaintVisible(const XlGraphics* pGfx)
{
    const GraphicsStateCache* pCache = pGfx->pCache;
    BOOL fBrushBlank = pCache->bBrushKind == XL_KIND_NULL || pCache->bBrushIsWhite == 1;
    BOOL fPenBlank = pCache->bPenKind == XL_KIND_NULL || pCache->bPenIsWhite == 1;
    BOOL fBrushUnknown = pCache->bBrushKind == XL_KIND_UNKNOWN;
    BOOL fPenUnknown = pCache->bPenKind == XL_KIND_UNKNOWN;
    if (pGfx->fWatermark)
        return 0;
    // Gets past this test only when the brush or the pen is known and not blank. A red brush with
    // an unknown pen passes; a white brush with an unknown pen does not.
    if ((fBrushUnknown && (fPenUnknown || fPenBlank)) || (fPenUnknown && fBrushBlank) ||
        (fBrushBlank && fPenBlank))
        return 0;
    BOOL fPattern = pCache->bBrushKind == XL_KIND_PATTERN || pCache->bBrushKind == XL_KIND_PATTERN_DEFINED;
    // With nothing from the pen, the pattern alone decides, and a pattern listed as white leaves
    // no mark.
    if (fPattern && fPenBlank)
        return IsWhitePattern(pCache, pCache->wPatternId) ? 0 : 1;
    return 1;
}

// Must run after the brush and pen of the drawing are set. The marks add up until
// ResetGraphicsStateCache clears them, and nothing is gathered unless fStopBlankPaper is on.
void XlMarkContent(XlGraphics* pGfx, DWORD mark)
{
    if (pGfx->fStopBlankPaper && IsPaintVisible(pGfx))
        pGfx->pCache->dwPageContentMarks |= mark;
}
