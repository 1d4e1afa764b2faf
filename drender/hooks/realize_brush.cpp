// Brush realization: the realized-brush record (fixed part, pattern rows, palette) the engine
// keeps for a brush object, built from a hatch style, a pattern surface or neither.
#include "hooks/realize_brush.h"

#include <string.h>

#include "device/pdev_graphics.h"
#include "pclxl/xl_brush.h"
#include "raster/xl_image_writers.h"
#include "raster/xl_pixels.h"

// Largest pattern (rows and palette) realized; bigger ones are refused as out of memory.
static const DWORD64 PATTERN_BYTES_MAX = 0x4000000;
// The background when there is no translation; its three colour bytes are equal, so byte order
// does not matter.
static const ULONG WHITE = 0xFFFFFF;

// Callers check pxlo for null first and pick their own fallback colour.
static ULONG Xlate(XLATEOBJ* pxlo, ULONG index)
{
    return XLATEOBJ_iXlate(pxlo, index);
}

// CopyPalette reads pulXlate directly, so it may only get a nonzero count when this holds. A
// translation without a table has to go through Xlate one value at a time.
static BOOL IsTable(const XLATEOBJ* pxlo)
{
    return pxlo != nullptr && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate != nullptr;
}

// The low 16 bits of the pattern surface's id; 0xFFFE for a surface without one.
static WORD PatternIdOf(const SURFOBJ* pso)
{
    // For example, iUniq 0x00120005 gives 5, while 0x00030000 has zero low bits and so gives
    // 0xFFFE, like a null surface.
    WORD id = pso != nullptr ? (WORD)(pso->iUniq & 0xFFFF) : 0;
    return id != 0 ? id : 0xFFFE;
}

// The size comes in as 64 bits so that a huge pattern is compared with the limit before it is cut
// to ULONG. The memory belongs to the engine's brush object, so no caller here frees it.
static RealizedBrush* AllocRealized(BRUSHOBJ* pbo, DWORD64 cb)
{
    RealizedBrush* pRb = cb <= PATTERN_BYTES_MAX ? (RealizedBrush*)BRUSHOBJ_pvAllocRbrush(pbo, (ULONG)cb) : nullptr;
    if (pRb == nullptr)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return pRb;
}

// Runs before the callers fill in palette, size, format and flags, so their values are the ones
// that remain in the record.
static void Describe(PDEV* pdev, const BrushDescription& d, RealizedBrush* pRb)
{
    XlGraphics gfx;
    PdevGraphics(pdev, &gfx);
    BuildRealizedBrush(&gfx, &d, pRb);
}

// Copies up to `max` entries of a table translation behind the rows; answers the count.
static DWORD CopyPalette(RealizedBrush* pRb, DWORD offset, XLATEOBJ* pxlo, DWORD count)
{
    // With a count of 0 pxlo may be null, so it must not be touched.
    if (count > 0)
        memcpy((BYTE*)pRb + offset, pxlo->pulXlate, count * sizeof(ULONG));
    // The count shares this field with the flag bit, while cPaletteEntries holds the bare count.
    pRb->cPalette = count | (count > 0 ? XL_RB_HAS_PALETTE : 0);
    pRb->cPaletteEntries = count;
    pRb->dwPaletteOffset = offset;
    return count;
}

static BOOL RealizeHatch(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch)
{
    // A table of 300 entries is cut to 256, which adds 1,024 bytes behind the fixed part; without
    // a table nothing is added.
    DWORD entries = IsTable(pxlo) ? (pxlo->cEntries > 256 ? 256 : pxlo->cEntries) : 0;
    RealizedBrush* pRb = AllocRealized(pbo, sizeof(RealizedBrush) + 4 * (DWORD64)entries);
    if (pRb == nullptr)
        return FALSE;
    // Index 1 fills the first colour and index 0 the second, the reverse of RealizePlain. Without
    // a translation they are 0 and white.
    BrushDescription d = {PatternIdOf(psoPattern), XL_BRUSH_DESC_HATCH, pxlo ? Xlate(pxlo, 1) : 0, (WORD)iHatch,
                          pxlo ? Xlate(pxlo, 0) : WHITE};
    Describe(pdev, d, pRb);
    CopyPalette(pRb, sizeof(RealizedBrush), pxlo, entries);
    return TRUE;
}

static BOOL RealizePlain(PDEV* pdev, BRUSHOBJ* pbo, XLATEOBJ* pxlo)
{
    RealizedBrush* pRb = AllocRealized(pbo, sizeof(RealizedBrush));
    if (pRb == nullptr)
        return FALSE;
    // Neither rows nor a palette follow this record, so the fixed part is all that is allocated.
    BrushDescription d = {0, XL_BRUSH_DESC_SOLID, pxlo ? Xlate(pxlo, 0) : 0, 0, pxlo ? Xlate(pxlo, 1) : WHITE};
    Describe(pdev, d, pRb);
    return TRUE;
}

// Bits per pixel of a realized row of a source format: 16- and 32-bit pixels become 24.
static DWORD RowBitsPerPixel(ULONG format)
{
    // Indexed formats keep their depth because their palette travels with them. The 0 for other
    // formats, such as the run-length ones, sends RealizePattern to a plain brush.
    switch (format)
    {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return 24;
    default: return 0;
    }
}

static const BYTE* RowOf(const SURFOBJ* pso, LONG y)
{
    // For a bottom-up surface lDelta is negative and pvScan0 is still the top row: with lDelta
    // -64, row 3 starts 192 bytes before pvScan0. The 64-bit product keeps large surfaces from
    // overflowing.
    return (const BYTE*)pso->pvScan0 + (INT64)y * pso->lDelta;
}

// 16- and 32-bit rows, top row first, each pixel translated to three bytes low byte first.
static void CopyTranslatedRows(const SURFOBJ* pso, XLATEOBJ* pxlo, BYTE* pOut, DWORD cbRow)
{
    BOOL f16 = pso->iBitmapFormat == BMF_16BPP;
    for (LONG y = 0; y < pso->sizlBitmap.cy; y++)
    {
        const BYTE* p = RowOf(pso, y);
        BYTE* q = pOut + (DWORD64)y * cbRow;
        for (LONG x = 0; x < pso->sizlBitmap.cx; x++)
        {
            // Pixels are assembled low byte first, so the bytes 34 12 of a 16-bit pixel become
            // 0x1234 before translation.
            ULONG v = f16 ? (ULONG)(p[2 * x] | (p[2 * x + 1] << 8))
                          : (ULONG)(p[4 * x] | (p[4 * x + 1] << 8) | (p[4 * x + 2] << 16) | ((ULONG)p[4 * x + 3] << 24));
            ULONG c = pxlo != nullptr ? Xlate(pxlo, v) : v;
            // The colour 0x112233 is stored as 33 22 11; the top byte is dropped.
            q[3 * x] = (BYTE)c;
            q[3 * x + 1] = (BYTE)(c >> 8);
            q[3 * x + 2] = (BYTE)(c >> 16);
        }
    }
}

// Rows in memory order, as the surface stores them.
static void CopyRows(const SURFOBJ* pso, BYTE* pOut, DWORD cbRow)
{
    LONG h = pso->sizlBitmap.cy;
    // Starts at the lowest address, which is the last row when lDelta is negative: with 4 rows and
    // lDelta -8 that is pvScan0 - 24. Such rows come out bottom row first, and RealizePattern then
    // leaves XL_RB_TOP_DOWN unset.
    const BYTE* pFirst = pso->lDelta > 0 ? (const BYTE*)pso->pvScan0 : RowOf(pso, h - 1);
    DWORD stride = (DWORD)(pso->lDelta > 0 ? pso->lDelta : -pso->lDelta);
    // The shorter of the two row lengths is copied, so neither the source row nor the realized row
    // is overrun.
    DWORD cb = stride < cbRow ? stride : cbRow;
    for (LONG i = 0; i < h; i++)
        memcpy(pOut + (DWORD64)i * cbRow, pFirst + (DWORD64)i * stride, cb);
}

// In gray mode a pattern of more than eight bits becomes an 8-bit gray (or black-and-white)
// bitmap first. Answers the surface to realize (the original when no conversion is needed),
// null when the conversion failed; *phsurf receives a bitmap to delete.
static SURFOBJ* GrayPattern(PDEV* pdev, SURFOBJ* pso, XLATEOBJ* pxlo, HSURF* phsurf)
{
    *phsurf = NULL;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    ULONG f = pso->iBitmapFormat;
    if (oem.nColorMode != 1 || f == BMF_1BPP || f == BMF_4BPP || f == BMF_8BPP)
        return pso;
    HSURF h = (HSURF)EngCreateBitmap(pso->sizlBitmap, 0, BMF_8BPP, BMF_TOPDOWN, NULL);
    SURFOBJ* pGray = h ? EngLockSurface(h) : nullptr;
    if (pGray == nullptr)
    {
        // *phsurf is still null here, so the caller would not delete this bitmap.
        if (h)
            EngDeleteSurface(h);
        return nullptr;
    }
    *phsurf = h;
    POINTL origin = {0, 0};
    // Black-and-white needs both print-black settings and no watermark being drawn; otherwise the
    // pattern turns gray.
    BOOL fBlack = oem.bPrintBlack && oem.nPrintBlack == 1 && !pdev->job.dwWatermarkDrawing;
    ULONG ok = fBlack ? ConvertBitsToBlackWhite(pso, &pso->sizlBitmap, &origin, pxlo, pGray)
                      : ConvertBitsToGray(pso, &pso->sizlBitmap, &origin, pxlo, pGray);
    if (!ok)
    {
        // Only the lock is released: *phsurf is already set, so RealizePattern deletes the bitmap.
        EngUnlockSurface(pGray);
        return nullptr;
    }
    return pGray;
}

static BOOL RealizePattern(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch)
{
    HSURF hGray;
    SURFOBJ* pso = GrayPattern(pdev, psoPattern, pxlo, &hGray);
    // Stays FALSE when AllocRealized fails for a well-formed pattern; that function has set the
    // last error by then.
    BOOL ok = FALSE;
    if (pso == nullptr)
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    else
    {
        XLATEOBJ* pxloRows = pso == psoPattern ? pxlo : nullptr;  // gray levels need none
        ULONG f = pso->iBitmapFormat;
        DWORD bits = RowBitsPerPixel(f);
        LONG w = pso->sizlBitmap.cx, h = pso->sizlBitmap.cy;
        // Rows are padded to 32 bits: 10 pixels at 1 bit take 4 bytes, and at 24 bits (240 bits)
        // take 32.
        DWORD64 cbRow = ((DWORD64)(w > 0 ? w : 0) * bits + 31) / 32 * 4;
        DWORD entries = (bits <= 8 && IsTable(pxloRows)) ? pxloRows->cEntries : 0;
        // Pixels cannot index past the depth, so a 4-bit pattern keeps at most 16 entries.
        if (bits > 0 && bits <= 8 && entries > (1u << bits))
            entries = 1u << bits;
        DWORD64 cbRows = cbRow * (DWORD64)(h > 0 ? h : 0);
        RealizedBrush* pRb = (w > 0 && h > 0 && bits > 0)
                                 ? AllocRealized(pbo, sizeof(RealizedBrush) + cbRows + 4 * (DWORD64)entries)
                                 : nullptr;
        if (pRb != nullptr)
        {
            // Tests the original translation, not pxloRows, so the description gets its two
            // colours from the table even when the rows were turned gray.
            BOOL fTable = IsTable(pxlo);
            BrushDescription d = {PatternIdOf(psoPattern), XL_BRUSH_DESC_PATTERN, fTable ? Xlate(pxlo, 0) : 0,
                                  (WORD)iHatch, fTable ? Xlate(pxlo, 1) : 0};
            Describe(pdev, d, pRb);
            // The palette follows the rows: a 16 by 16 pattern at 4 bits has 8-byte rows, so it
            // starts 128 bytes after the fixed part.
            CopyPalette(pRb, (DWORD)(sizeof(RealizedBrush) + cbRows), pxloRows, entries);
            pRb->cxPattern = (DWORD)w;
            pRb->cyPattern = (DWORD)h;
            BYTE* pRows = (BYTE*)pRb + sizeof(RealizedBrush);
            if (f == BMF_16BPP || f == BMF_32BPP)
            {
                CopyTranslatedRows(pso, pxloRows, pRows, (DWORD)cbRow);
                // The record names the format of the copied rows, since the source depth no longer
                // applies.
                pRb->dwFormat = xpf24Bit;
                pRb->fwFlags = XL_RB_TOP_DOWN;
            }
            else
            {
                CopyRows(pso, pRows, (DWORD)cbRow);
                pRb->dwFormat = f;
                pRb->fwFlags = pso->lDelta > 0 ? XL_RB_TOP_DOWN : 0;
            }
            ok = TRUE;
        }
        else if (bits == 0 || w <= 0 || h <= 0)
            ok = RealizePlain(pdev, pbo, pxlo);  // a format no pattern is made of
    }
    // The gray bitmap is only needed while its rows are copied. It is unlocked before deletion,
    // except when GrayPattern failed and has already unlocked it.
    if (hGray)
    {
        if (pso != nullptr)
            EngUnlockSurface(pso);
        EngDeleteSurface(hGray);
    }
    return ok;
}

BOOL RealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch)
{
    if (pbo == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The hatch test comes first, so a pattern surface given along with a hatch only lends its id.
    if (iHatch < HS_DDI_MAX)
        return RealizeHatch(pdev, pbo, psoPattern, pxlo, iHatch);
    if (psoPattern != nullptr)
        return RealizePattern(pdev, pbo, psoPattern, pxlo, iHatch);
    return RealizePlain(pdev, pbo, pxlo);
}

DWORD EnsureBrushRealized(PDEV* pdev, BRUSHOBJ* pbo)
{
    (void)pdev;
    if (pbo == nullptr)
        return 0;
    const RealizedBrush* pRb = (const RealizedBrush*)pbo->pvRbrush;
    if (pRb == nullptr)
    {
        // 0xFFFFFFFF marks a brush that is not a solid colour; any other value can be used without
        // a realization.
        if (pbo->iSolidColor != 0xFFFFFFFF)
            return 1;
        // This can make the engine call the driver to realize the brush now. A null answer still
        // counts as usable.
        pRb = (const RealizedBrush*)BRUSHOBJ_pvGetRbrush(pbo);
        if (pRb == nullptr)
            return 1;
    }
    SHORT kind = pRb->sKind;
    DWORD valid = pRb->dwValid;
    // A record is accepted only if it is marked valid and its kind is one of these four.
    return valid == 1 && (kind == XL_RB_DARK_SOLID || kind == XL_RB_SOLID || kind == XL_RB_HATCH ||
                          kind == XL_RB_PATTERN)
               ? 1
               : 0;
}
