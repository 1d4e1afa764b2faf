// Text output: the engine's text runs as PCL XL text, printed with a resident font where the
// settings substitute one, else with a soft font downloaded once per job.
#include "text/text_output.h"

#include <math.h>
#include <string.h>

#include "text/cp932_repertoire.h"
#include "text/device_fonts.h"
#include "pclxl/pclxl_encode.h"
#include "device/pdev.h"
#include "device/pdev_graphics.h"
#include "device/renderer_model.h"
#include "text/tt_download.h"
#include "pclxl/xl_brush.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_engine_path.h"
#include "pclxl/xl_gstate.h"
#include "pclxl/xl_path.h"

namespace {

// Also the length in characters of the wide buffer in FaceNameOf: 63 units and a terminator.
#define FACE_NAME_BYTES 64
#define EVEN_ODD_FILL 1
// Pattern OR source (0xF0 | 0xCC = 0xFC). The watermark code 0xA8 is the same result ANDed with
// the destination 0xAA, so what is already on the page stays visible.
#define TEXT_ROP3 0xFC
#define WATERMARK_BACK_ROP3 0xA8

// A watermark drawn behind the page on a model that draws it so paints with ROP3 0xA8.
bool WatermarkBehind(PDEV* pdev)
{
    // Without a model the answer is false and the caller's own ROP stands.
    return pdev->job.dwWatermarkDrawing && g_pModelInfo && g_pModelInfo->Watermark_DrawType == 2 &&
           pdev->dmBlock.dm.oem.WmkInfo.bBkGrnd;
}

// The brush of a text run, with the black-text rule of the job.
void SelectBrush(XlGraphics* pGfx, BRUSHOBJ* pbo) { XlSetBrush(pGfx, pbo, 0, TRUE); }

void SetRopFor(PDEV* pdev, XlGraphics* pGfx, BYTE rop3)
{
    // The watermark code replaces whatever ROP the caller asked for, for rectangles and text
    // alike.
    XlSetRop(pGfx, 0, WatermarkBehind(pdev) ? (BYTE)WATERMARK_BACK_ROP3 : rop3);
}

// Takes one byte of the engine's MIX, foreground or background. The ROP3 index sits in bits 16 to
// 23, as in GDI's raster codes: 0x00F00021 gives 0xF0.
BYTE MixRop(ULONG mix) { return (BYTE)(MixToRop3(mix) >> 16); }

// Leaves its brush, ROP and empty pen set in the graphics state, so a caller that goes on drawing
// has to set its own again. The corners are passed as 16-bit values.
void PaintRect(PDEV* pdev, XlGraphics* pGfx, BRUSHOBJ* pbo, BYTE rop3, const RECTL* prcl)
{
    SelectBrush(pGfx, pbo);
    SetRopFor(pdev, pGfx, rop3);
    // A fill only: the pen of earlier drawing would frame it.
    XlSetPenSource(pGfx, NULL, TRUE);
    XlRectangle(pGfx, (SHORT)prcl->left, (SHORT)prcl->top, (SHORT)prcl->right, (SHORT)prcl->bottom);
}

bool IsPostScript(FONTOBJ* pfo, const IFIMETRICS* pifi)
{
    // With no metrics the font type flag alone decides.
    return (pfo->flFontType & FO_POSTSCRIPT) || (pifi && (pifi->flInfo & FM_INFO_TECH_TYPE1));
}

// The family name in ANSI: code page 1252 for character set 0, 932 for 128, else the system's.
void FaceNameOf(const IFIMETRICS* pifi, char* pszFace, BOOL* pfVertical)
{
    // The zeroed buffer also ends the string: the conversion below gets an explicit length, writes
    // no terminator and is limited to 63 bytes.
    memset(pszFace, 0, FACE_NAME_BYTES);
    *pfVertical = FALSE;
    // The name is at a byte offset from the start of the record. An offset outside it leaves the
    // face name empty and the font not vertical.
    if (pifi->dpwszFamilyName <= 0 || (DWORD)pifi->dpwszFamilyName >= pifi->cjThis)
        return;
    DWORD cchMax = (pifi->cjThis - (DWORD)pifi->dpwszFamilyName) / 2;
    WCHAR wsz[FACE_NAME_BYTES] = {};
    DWORD cch = 0;
    const BYTE* p = (const BYTE*)pifi + pifi->dpwszFamilyName;
    // Stops at the end of the record, at 63 units or at the terminator, whichever comes first, so
    // a name with no terminator is not read past the record.
    while (cch < cchMax && cch < FACE_NAME_BYTES - 1) {
        memcpy(&wsz[cch], p + 2 * cch, 2);
        if (!wsz[cch])
            break;
        cch++;
    }
    wsz[cch] = 0;
    UINT cp = pifi->jWinCharSet == 0 ? 1252 : pifi->jWinCharSet == 128 ? 932 : CP_ACP;
    WideCharToMultiByte(cp, 0, wsz, (int)cch, pszFace, FACE_NAME_BYTES - 1, NULL, NULL);
    *pfVertical = wsz[0] == L'@';
}

// The run's glyphs with their positions: the STROBJ's array, or a copy gathered by enumeration.
GLYPHPOS* RunGlyphs(STROBJ* pstro, GLYPHPOS** ppOwned)
{
    *ppOwned = NULL;
    // The engine's own array is used in place and must not be freed; ppOwned stays null for it.
    // The caller frees only what ppOwned returns.
    if (pstro->pgp)
        return pstro->pgp;
    GLYPHPOS* pAll = (GLYPHPOS*)AllocZeroed((SIZE_T)pstro->cGlyphs * sizeof(GLYPHPOS));
    if (!pAll)
        return NULL;
    ULONG got = 0;
    // Restarts the enumeration, so the copy begins with the first glyph.
    STROBJ_vEnumStart(pstro);
    BOOL more;
    do {
        ULONG c = 0;
        GLYPHPOS* pgp = NULL;
        more = STROBJ_bEnum(pstro, &c, &pgp);
        // Batches are appended until the engine has no more or cGlyphs entries are filled, so a
        // larger batch cannot run past the allocation. Entries the engine did not deliver stay
        // zero.
        for (ULONG i = 0; pgp && i < c && got < pstro->cGlyphs; i++)
            pAll[got++] = pgp[i];
    } while (more && got < pstro->cGlyphs);
    *ppOwned = pAll;
    return pAll;
}

// The run's text unit k: its character, or glyph index for glyph-index text.
WORD RunCode(STROBJ* pstro, const GLYPHPOS* pgp, ULONG k)
{
    // Both kinds are cut to 16 bits. The download and the text output both take their codes from
    // here, so a soft font's character codes match the ones printed.
    return pstro->pwszOrg ? (WORD)pstro->pwszOrg[k] : (WORD)pgp[k].hg;
}

// 1000 x cos and 1000 x sin of whole degrees, truncated toward zero, as the printer's
// firmware tables have them.
LONG Cos1000(WORD deg)
{
    // The rounding below would give 500 here.
    if (deg == 300)
        return 499;
    double v = 1000.0 * cos(deg * 3.14159265358979323846 / 180.0);
    // The nudge away from zero keeps floating-point error from losing a unit: cos 120 comes out as
    // -499.9999999999998 and must give -500, not -499.
    return (LONG)(v + (v >= 0 ? 1e-7 : -1e-7));
}
LONG Sin1000(WORD deg)
{
    // Computed values would be 1000 at 90 and -500 at 210. The difference shows in
    // CalcCharSpacing: a 50-pixel advance at 90 degrees becomes 50 * 999 / 1000 = 49.
    switch (deg) {
    case 90: return 999;
    case 150: return 500;
    case 210: return -499;
    default: break;
    }
    double v = 1000.0 * sin(deg * 3.14159265358979323846 / 180.0);
    return (LONG)(v + (v >= 0 ? 1e-7 : -1e-7));
}

// Codes of a run in a resident font, by its character set: bytes (*pfWide FALSE) or 16-bit
// codes. Null when memory is short.
void* DeviceFontCodes(STROBJ* pstro, const GLYPHPOS* pgp, ULONG n, BYTE charSet, BOOL* pfWide)
{
    WORD* pw = (WORD*)AllocZeroed((SIZE_T)n * 2 + 2);
    if (!pw)
        return NULL;
    *pfWide = TRUE;
    LPCWSTR text = pstro->pwszOrg;
    // The raw 16-bit codes are the starting point; the branches below rewrite them in the same
    // block. Character sets without a branch keep them as they are.
    for (ULONG k = 0; k < n; k++)
        pw[k] = RunCode(pstro, pgp, k);
    // Glyph-index text has no characters to convert, so its indices go out as 16-bit codes.
    if (!text)
        return pw;
    if (charSet == 0) {
        BYTE* pb = (BYTE*)pw;  // n bytes fit where n units were
        WCHAR* tmp = (WCHAR*)AllocZeroed((SIZE_T)n * 2);
        if (!tmp) {
            GlobalFree(pw);
            return NULL;
        }
        CopyBytes(tmp, text, (SIZE_T)n * 2);
        // Code page 1252 gives one byte per unit, so any other count means the conversion failed.
        // The run then becomes n question marks, which keeps the number of codes equal to the
        // number of advances.
        if (WideCharToMultiByte(1252, 0, tmp, (int)n, (char*)pb, (int)n, NULL, NULL) != (int)n)
            memset(pb, '?', n);
        GlobalFree(tmp);
        *pfWide = FALSE;
    } else if (charSet == 2) {
        // Drops the high byte of symbol characters, 0xF041 to 0x0041, but the codes stay 16 bits
        // wide.
        for (ULONG k = 0; k < n; k++)
            pw[k] &= 0xFF;
    } else if (charSet == 128) {
        bool single = true;
        // ASCII up to 0x7E and half-width katakana take one byte each in code page 932. A single
        // other character makes the whole run 16-bit, since a run has one code width.
        for (ULONG k = 0; k < n && single; k++)
            single = text[k] <= 0x7E || (text[k] >= 0xFF61 && text[k] <= 0xFF9F);
        for (ULONG k = 0; k < n; k++) {
            char mb[4] = {};
            WCHAR wc = text[k];
            int len = WideCharToMultiByte(932, 0, &wc, 1, mb, sizeof mb, NULL, NULL);
            // A double-byte character is packed lead byte first: U+3042 converts to 82 A0 and
            // becomes 0x82A0. A failed conversion leaves mb zeroed and gives code 0.
            pw[k] = len == 2 ? (WORD)(((BYTE)mb[0] << 8) | (BYTE)mb[1]) : (WORD)(BYTE)mb[0];
        }
        if (single) {
            BYTE* pb = (BYTE*)pw;
            // Narrowing in place works only in ascending order: byte k is written after unit k, at
            // bytes 2k and 2k + 1, has been read, so no unread unit is overwritten.
            for (ULONG k = 0; k < n; k++)
                pb[k] = (BYTE)pw[k];
            *pfWide = FALSE;
        }
    }
    return pw;
}

// The download of a run's font and its characters not yet sent; the download name in pszName.
void DownloadRunFont(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, const IFIMETRICS* pifi, const GLYPHPOS* pgp,
                     ULONG n, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, LPCSTR pszFace, BOOL* pfBitmap,
                     char* pszName)
{
    TtFile file = {};
    if (!*pfBitmap) {
        // The font file is looked up only when bitmaps were not already chosen; otherwise file
        // stays empty and is not used.
        ULONG cb = 0;
        file.pb = (const BYTE*)FONTOBJ_pvTrueTypeFontFile(pfo, &cb);
        file.cb = cb;
        // A collection holds several fonts, so the one matching the run's metrics has to be found
        // before any table lookup. The 12 bytes cover the collection's fixed header.
        if (file.pb && cb >= 12 && memcmp(file.pb, "ttcf", 4) == 0)
            file.dwCollection = FindCollectionFont(&file, pifi);
        // Without a usable font file the engine's bitmaps go instead.
        DWORD off, len;
        if (!file.pb || !TtFindTable(&file, "head", &off, &len) || len < 54 ||
            !TtFindTable(&file, "maxp", &off, &len) || len < 6 || !TtFindTable(&file, "loca", &off, &len) ||
            !TtFindTable(&file, "glyf", &off, &len))
            *pfBitmap = TRUE;
    }
    // Taken after the fallback above, so the cache lookup, header and glyphs all agree on one
    // form. The caller sees the same choice through pfBitmap.
    BOOL fBitmap = *pfBitmap;
    // Built even when the font is already in the cache, because the caller selects the font by
    // this name.
    MakeDownloadFontName(pdev, lFontKey, bStyle, fGlyphIndex, pszFace, pszName);
    if (!pdev->pFontCache)
        AllocFontCache(pdev);
    // A font not found gets its header before any character. The cache must exist by this point,
    // hence the allocation above.
    if (!FindDownloadFont(pdev, pszName, lFontKey, bStyle, fGlyphIndex, fBitmap)) {
        XlWriteFontHeader(pdev, pszName, fBitmap ? NULL : &file, fBitmap);
        if (!fBitmap)
            // The default character is a character even in glyph-index text.
            DownloadTrueTypeGlyph(pdev, pfo, pszName, pifi->wcDefaultChar, 0, TRUE, &file, FALSE);
        EndCharDownload(pdev);
    }
    for (ULONG k = 0; k < n; k++) {
        WORD code = RunCode(pstro, pgp, k);
        // No font is passed here, only the device state, so this has to follow the
        // FindDownloadFont call for the same run.
        if (MarkGlyphDownloaded(pdev, code))
            continue;
        if (fBitmap)
            DownloadBitmapGlyph(pdev, &pgp[k], pfo, pszName, code);
        else
            DownloadTrueTypeGlyph(pdev, pfo, pszName, code, pgp[k].hg, FALSE, &file, fGlyphIndex);
    }
    EndCharDownload(pdev);
}

// Codes are 0 plain, 1 bold, 2 italic and 4 both. They are not a bit mask: bold italic is 4, not
// 3, so callers test for 1 or 4 and for 2 or 4.
BYTE StyleFromSelection(USHORT fs)
{
    bool bold = fs & FM_SEL_BOLD, italic = fs & FM_SEL_ITALIC;
    return bold && italic ? 4 : italic ? 2 : bold ? 1 : 0;
}

// Same codes, but for the styles the engine asks to have simulated. XlTextOut keeps the two apart:
// the font's own style goes into the download, this one drives the bold and shear attributes.
BYTE StyleFromSimulation(FLONG fl)
{
    // The bool conversion matters: these flag bits lie above the low byte and would be lost in a
    // BYTE.
    bool bold = fl & FO_SIM_BOLD, italic = fl & FO_SIM_ITALIC;
    return bold && italic ? 4 : italic ? 2 : bold ? 1 : 0;
}

void SendPlainAttributes(PDEV* pdev)
{
    XlCharAttrCache* pAttrs = &pdev->text.attrs;
    XlSetCharBoldValue(&pdev->sink, pAttrs, 0.0f);
    XlSetCharShear(&pdev->sink, pAttrs, 0.0f, 0.0f);
    XlSetCharScale(&pdev->sink, pAttrs, 1.0f, 1.0f);
    XlSetCharAngle(&pdev->sink, pAttrs, 0);
}

}  // namespace

// Makes the next run send its font selection again, since the cleared name no longer matches any
// real one. The character attribute cache in text.attrs is not touched.
void ResetTextState(PDEV* pdev)
{
    memset(pdev->text.szLastFont, 0, sizeof pdev->text.szLastFont);
    pdev->text.dwLastFontKey = 0;
    pdev->text.dwFontPage = pdev->text.dwFontJob = 0;
    pdev->text.bDownloadStyle = 0;
    pdev->text.wEmDecipoints = 0;
}

// Height of the em square in whole device pixels, whatever the rotation, because the length of the
// transformed vertical vector is taken. Returns 0 without a transform.
WORD GetEmHeightPixels(FONTOBJ*, XFORMOBJ* pxo, LONG em)
{
    POINTL in = {0, -em};
    POINTFIX out = {0, 0};
    if (!pxo || !XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, &out))
        return 0;
    // The transform yields 28.4 fixed point, so the shift drops the fraction: a length of 1607
    // gives 100 pixels.
    DWORD px = IntegerHypot(out.x, out.y) >> 4;
    return (WORD)(px > 0xFFFF ? 0xFFFF : px);
}

// Counter-clockwise angle of the text in whole degrees, 0 to 359, from where the em's upward
// vector lands. It uses integer arithmetic scaled by 10000. ComputeTextTransform settles right
// angles itself and calls this for the others.
WORD CalcCharAngle(FONTOBJ*, XFORMOBJ* pxo, LONG em)
{
    POINTL in = {0, -em};
    POINTFIX out = {0, 0};
    if (!pxo)
        return 0;
    XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, &out);
    LONGLONG x = out.x, y = out.y;
    // Guards the division below.
    if (y == 0)
        return 270;
    LONGLONG e = x * 10000 / y;
    int f = 0;
    // The series converges well only for ratios up to 1, so a steeper ratio is inverted and f
    // records its sign for the correction afterwards.
    if (e > 10000) {
        e = 100000000LL / e;
        f = 1;
    } else if (e < -10000) {
        e = 100000000LL / e;
        f = -1;
    }
    // Continued fraction for the arctangent, evaluated from the innermost of eight terms outward.
    // h is the angle in 1/10000 radian and about 174 of those make a degree: e = 10000 gives h of
    // about 7854, and 7854 / 174 = 45.
    LONGLONG g = 0;
    for (LONGLONG n = 8; n >= 1; n--)
        g = n * n * e * e / (n * 20000 + g + 10000);
    LONGLONG h = e * 10000 / (g + 10000);
    LONGLONG d = f == -1 ? (-15707 - h) / 174 : h / 174;
    // Undoes the inversion. For x = -2000, y = -1000 the ratio 20000 became 5000, h is about 4636
    // and d is 26, so the angle is 90 - 26 = 64.
    if (f == 1)
        d = 90 - d;
    // The ratio alone cannot tell opposite directions apart; the signs of x and y choose the half
    // turn. For x = 2000, y = -1000, d is -63 and 360 is added, giving 297.
    if (f == -1) {
        d += (x > 0 && y < 0) ? 360 : 180;
    } else {
        if (x > 0)
            d += y > 0 ? 180 : (y < 0 ? 360 : 0);
        if (x < 0 && y > 0)
            d += 180;
    }
    return (WORD)(((d % 360) + 360) % 360);
}

// Scales the font transform to pixels per em and derives the text angle. On failure everything
// stays zero, so the angle is 0 and TextScaleRatio finds no ratio.
void ComputeTextTransform(XFORMOBJ* pxo, LONG em, TextTransform* pOut)
{
    memset(pOut, 0, sizeof *pOut);
    XFORML xf = {};
    if (!pxo || XFORMOBJ_iGetXform(pxo, &xf) == DDI_ERROR)
        return;
    // Truncates to 1/256 first, then the shift rounds down. A tiny negative such as -0.01 becomes
    // -2 >> 8 = -1, while 0.01 becomes 0.
    auto scaled = [em](FLOATL v) { return (LONG)(256.0 * em * v) >> 8; };
    pOut->m11 = scaled(xf.eM11);
    pOut->m12 = scaled(xf.eM12);
    pOut->m21 = scaled(xf.eM21);
    pOut->m22 = scaled(xf.eM22);
    // Accepts -1 as well as 0 because of that rounding, so noise in a right-angle transform does
    // not send it through the arctangent.
    auto zeroish = [](LONG a, LONG b) { return (a == 0 && b == 0) || (a == -1 && b == -1); };
    // No diagonal part means a quarter turn. A baseline running down the page (m12 positive) is
    // 270 degrees counter-clockwise.
    if (zeroish(pOut->m11, pOut->m22))
        pOut->angle = pOut->m12 > 0 ? 270 : 90;
    else if (zeroish(pOut->m12, pOut->m21))
        pOut->angle = pOut->m11 > 0 ? 0 : 180;
    else
        pOut->angle = CalcCharAngle(NULL, pxo, em);
}

// Width of the text relative to its height: m11 = 50 with m22 = 100 gives 0.5, half as wide. The
// result 0 means no ratio could be formed, and the caller then leaves the scale unsent.
FLOAT TextScaleRatio(const TextTransform* pTx)
{
    if (pTx->m11 != 0 && pTx->m22 != 0)
        return (FLOAT)pTx->m11 / (FLOAT)pTx->m22;
    // At a quarter turn the diagonal is zero and the extents lie in the other two elements; their
    // signs differ by direction, so magnitudes are used.
    if (pTx->m21 != 0)
        return (FLOAT)labs(pTx->m12) / (FLOAT)labs(pTx->m21);
    return 0.0f;
}

// Advances from each glyph to the next, in pixels: n x values followed by n y values in one block
// that the caller frees. The last glyph has no successor, so its pair stays 0. Null when memory is
// short.
SHORT* CalcCharSpacing(PDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, const GLYPHPOS* pgp, ULONG n, WORD angle)
{
    SHORT* ps = (SHORT*)AllocZeroed((SIZE_T)n * 2 * sizeof(SHORT) + sizeof(SHORT));
    if (!ps)
        return NULL;
    SHORT* px = ps;
    SHORT* py = ps + n;
    const FLONG fromFont = SO_ZERO_BEARINGS | SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE;
    // All three flags must be set before the font's own widths replace the positions; otherwise
    // the advances are differences of neighbouring positions.
    bool useFont = (pstro->flAccel & fromFont) == fromFont;
    bool deviceFace = (pfo->flFontType & FO_TYPE_DEVICE) && pfo->iFace >= 1 && pfo->iFace <= DeviceFontCount(pdev);
    for (ULONG k = 0; k + 1 < n; k++) {
        if (!useFont) {
            px[k] = (SHORT)(pgp[k + 1].ptl.x - pgp[k].ptl.x);
            py[k] = (SHORT)(pgp[k + 1].ptl.y - pgp[k].ptl.y);
            continue;
        }
        GLYPHDATA gd = {};
        GLYPHDATA* pgd = NULL;
        HGLYPH hg = pgp[k].hg;
        // A resident face is answered from the renderer's own table, the others by the engine. If
        // neither gives data, the advance stays 0.
        if (deviceFace) {
            if (QueryDeviceFontData(pdev, pfo, QFD_GLYPHANDBITMAP, hg, &gd, NULL, 0) != (LONG)FD_ERROR)
                pgd = &gd;
        } else if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID*)&pgd) != 1) {
            pgd = NULL;
        }
        // Rounds the 28.4 advance to the nearest pixel: 808 is 50.5 pixels and gives 51.
        LONG g = pgd ? (pgd->fxD + 8) >> 4 : 0;
        if (!g)
            continue;
        // Magnitudes only; the signs follow from the angle below. x runs left from 90 to 270
        // degrees, and y runs up the page, negative, up to 180.
        LONG c = labs(Cos1000(angle)), s = labs(Sin1000(angle));
        px[k] = (SHORT)(g * c / 1000 * ((angle >= 90 && angle <= 270) ? -1 : 1));
        py[k] = (SHORT)(g * s / 1000 * (angle <= 180 ? -1 : 1));
    }
    return ps;
}

// Tells the engine what the glyph positions should carry: handles, bitmaps or outlines. The order
// of the tests matters, since a font can have several of the flags.
ULONG GetGlyphModeFor(PDEV* pdev, FONTOBJ* pfo)
{
    if (!pfo)
        return FO_HGLYPHS;
    FLONG fl = pfo->flFontType;
    IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
    bool ps = IsPostScript(pfo, pifi);
    BYTE weight = pifi ? pifi->panose.bWeight : 0;
    // Simulated bold on a light face, PANOSE weights 2 to 4, is drawn from outlines.
    bool simBoldLight = (fl & FO_SIM_BOLD) && weight >= 2 && weight <= 4;
    if (fl & FO_DBCS_FONT) {
        if (!pifi || pifi->jWinCharSet != 128)
            return FO_GLYPHBITS;
        if (simBoldLight)
            return FO_PATHOBJ;
    }
    if (fl & FO_TYPE_RASTER)
        return FO_PATHOBJ;
    if (fl & (FO_TYPE_DEVICE | FO_TYPE_TRUETYPE))
        return simBoldLight ? FO_PATHOBJ : FO_HGLYPHS;
    if (ps) {
        LONG reso = pdev->dmBlock.dm.oem.nResoV > 0 ? pdev->dmBlock.dm.oem.nResoV : 600;
        LONG em = GetEmHeightPixels(pfo, FONTOBJ_pxoGetXform(pfo), pifi ? pifi->fwdUnitsPerEm : 0);
        // Decipoints rounded up to whole points. At 600 dpi 826 pixels give 991 and so 100 points,
        // which means outlines; 825 pixels give 990 and 99 points.
        LONG points = (em * 720 / reso + 9) / 10;
        if (points >= 100)
            return FO_PATHOBJ;
        // Unlike simBoldLight this includes weights 0 and 1, so a font without metrics, whose
        // weight reads as 0, also goes to outlines when bold is simulated.
        return (fl & FO_SIM_BOLD) && weight <= 4 ? FO_PATHOBJ : FO_HGLYPHS;
    }
    // Raster, device and TrueType fonts have all returned by now, so iTTUniq is what decides here.
    if (!(fl & (FO_TYPE_RASTER | FO_TYPE_DEVICE | FO_TYPE_TRUETYPE)) && pfo->iTTUniq == 0)
        return FO_PATHOBJ;
    return FO_HGLYPHS;
}

// Returns the 0-based index of the resident font to print with, or -1 to download the run's own
// font. Everything must fit: settings, code page, face name, every character and the character
// set.
LONG FindSubstituteFont(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, const IFIMETRICS* pifi, LPCSTR pszFace,
                        BOOL fVertical)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    DWORD cp = STROBJ_dwGetCodePage(pstro);
    // Glyph-index text is excluded because it has no characters to check or convert for a resident
    // font.
    if (oem.nTTFont != 0 || oem.SubFontEntryNum == 0 || (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT))
        return -1;
    if (cp != 0 && cp != 932 && cp != 1252 && !(pifi->flInfo & FM_INFO_DSIG))
        return -1;
    DWORD sum = 0;
    // The settings store a face as the sum of its name's bytes, so "Arial" is 65 + 114 + 105 + 97
    // + 108 = 489. The leading @ of a vertical face is skipped, so both forms find the same pair.
    for (const char* p = pszFace + (fVertical ? 1 : 0); *p; p++)
        sum += (BYTE)*p;
    // The pair count comes from the settings record: never past its arrays.
    DWORD pairs = oem.SubFontEntryNum;
    const DWORD maxPairs = sizeof oem.SubTTFontNameNumber / sizeof oem.SubTTFontNameNumber[0];
    if (pairs > maxPairs)
        pairs = maxPairs;
    DWORD i = 0;
    while (i < pairs && oem.SubTTFontNameNumber[i] != sum)
        i++;
    // Printer font numbers start at 1; 0 means no substitute.
    if (i == pairs || oem.bySubPrnFontIndex[i] == 0)
        return -1;
    LPCWSTR text = pstro->pwszOrg;
    for (ULONG k = 0; text && k < pstro->cGlyphs; k++) {
        // One character outside the repertoire sends the whole run to download. Code page 1252 may
        // have units above 0xFF, such as U+20AC, which DeviceFontCodes converts to a single byte.
        if (pifi->jWinCharSet == 128 ? !IsCp932Char(text[k]) : (cp != 1252 && text[k] > 0xFF))
            return -1;
    }
    // Each family takes four entries: regular, bold, italic, bold italic. Family 3 in bold italic
    // is (3 - 1) * 4 + 1 + 2 = 11. XlTextOut takes the style back out with index % 4.
    LONG index = (oem.bySubPrnFontIndex[i] - 1) * 4;
    if ((pfo->flFontType & FO_SIM_BOLD) || (pifi->fsSelection & FM_SEL_BOLD))
        index += 1;
    if ((pfo->flFontType & FO_SIM_ITALIC) || (pifi->fsSelection & FM_SEL_ITALIC))
        index += 2;
    const DeviceFontEntry* pEntry = DeviceFontAt(pdev, (DWORD)index);
    // The character sets must agree, because the codes are later converted by the resident font's
    // one. An index past the table gives a null entry and ends here too.
    if (!pEntry || !pEntry->pifi || pEntry->pifi->jWinCharSet != pifi->jWinCharSet)
        return -1;
    return index;
}

// Paints the rectangles, then prepares the font and sends the run. FALSE reports a refused clip,
// missing arguments or lack of memory; TRUE also covers an empty run and a font type or missing
// metrics that this path does not print.
BOOL XlTextOut(PDEV* pdev, SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix)
{
    if (!pstro || !pfo)
        return FALSE;
    XlGraphics gfx = {};
    PdevGraphics(pdev, &gfx);
    // Set before the rectangles so that they are clipped like the text.
    if (!XlSetClip(&gfx, pco))
        return FALSE;
    // The low byte of the mix is the foreground operation, the next byte the background one.
    if (prclExtra)
        PaintRect(pdev, &gfx, pboFore, MixRop(mix & 0xFF), prclExtra);
    if (prclOpaque)
        PaintRect(pdev, &gfx, pboOpaque, MixRop((mix >> 8) & 0xFF), prclOpaque);
    // Set again because PaintRect may have left another brush and ROP behind.
    SelectBrush(&gfx, pboFore);
    SetRopFor(pdev, &gfx, TEXT_ROP3);
    XlSetPenSource(&gfx, NULL, TRUE);
    XlSetFillMode(&gfx, EVEN_ODD_FILL);

    // The font: a device face, a TrueType font (substituted or downloaded) or a PostScript one.
    const DeviceFontEntry* pDevice = NULL;
    LONG deviceIndex = -1;
    IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
    char szFace[FACE_NAME_BYTES] = {};
    BOOL fVertical = FALSE;
    BYTE simStyle = StyleFromSimulation(pfo->flFontType);
    BYTE dlStyle = 0;
    bool ps = false;
    if ((pfo->flFontType & FO_TYPE_DEVICE) && pfo->iFace >= 1 && pfo->iFace <= DeviceFontCount(pdev)) {
        deviceIndex = (LONG)pfo->iFace - 1;
        pDevice = DeviceFontAt(pdev, (DWORD)deviceIndex);
        if (!pDevice->pifi)
            return TRUE;
        pifi = pDevice->pifi;
    } else if (pfo->flFontType & FO_TYPE_TRUETYPE) {
        if (!pifi)
            return TRUE;
        dlStyle = StyleFromSelection(pifi->fsSelection);
        FaceNameOf(pifi, szFace, &fVertical);
        // -1 keeps pDevice null, which selects the download route from here on.
        deviceIndex = FindSubstituteFont(pdev, pstro, pfo, pifi, szFace, fVertical);
        pDevice = deviceIndex >= 0 ? DeviceFontAt(pdev, (DWORD)deviceIndex) : NULL;
    } else if (IsPostScript(pfo, pifi) && pifi) {
        ps = true;
        FaceNameOf(pifi, szFace, &fVertical);
    } else {
        return TRUE;
    }

    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    // The transform maps the run's own font's design units.
    const IFIMETRICS* pifiOwn = FONTOBJ_pifi(pfo);
    LONG em = pifiOwn ? pifiOwn->fwdUnitsPerEm : pifi ? pifi->fwdUnitsPerEm : 0;
    TextTransform tx;
    ComputeTextTransform(pxo, em, &tx);

    XlNewPath(&gfx);

    ULONG n = pstro->cGlyphs;
    GLYPHPOS* pOwned = NULL;
    // From here on each exit has to free pOwned. It is null when the array is the engine's, which
    // GlobalFree accepts.
    GLYPHPOS* pgp = n ? RunGlyphs(pstro, &pOwned) : NULL;
    if (n && !pgp)
        return FALSE;  // no room for the positions: the call fails rather than lose the text

    BOOL fGlyphIndex = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    LONG lFontKey = (LONG)(STROBJ_dwGetCodePage(pstro) + pfo->iUniq);
    WORD emPixels = GetEmHeightPixels(pfo, pxo, em);
    LONG reso = pdev->dmBlock.dm.oem.nResoV > 0 ? pdev->dmBlock.dm.oem.nResoV : 600;
    char szName[FONT_DL_NAME_MAX] = {};
    BOOL fBitmap = FALSE;
    if (!pDevice) {
        // Vertical faces and PostScript fonts go as bitmaps whatever the setting; DownloadRunFont
        // can still switch a TrueType run to bitmaps.
        fBitmap = pdev->dmBlock.dm.oem.nFontDownLoad == 2 || fVertical || ps;
        // Must precede the font selection below, which names the font this call defines.
        DownloadRunFont(pdev, pstro, pfo, pifi, pgp, n, lFontKey, dlStyle, fGlyphIndex, szFace, &fBitmap, szName);
        // 100 pixels at 600 dpi are 120 decipoints, or 12 points.
        pdev->text.wEmDecipoints = (WORD)(emPixels * 720 / reso);
    }
    if (!pxo || !pifi) {
        GlobalFree(pOwned);
        return TRUE;
    }

    XlCharAttrCache* pAttrs = &pdev->text.attrs;
    if (fBitmap) {
        // Bitmaps carry their own shape: every attribute back to plain.
        SendPlainAttributes(pdev);
    } else {
        DWORD devStyle = pDevice ? (DWORD)deviceIndex % 4 : 0;
        // A resident font is emboldened or slanted only if its table entry asks for it, as others
        // have a real styled face. A downloaded font follows the engine's simulation flags.
        bool bold = pDevice ? (devStyle == 1 || devStyle == 3) && pDevice->bSimBold : simStyle == 1 || simStyle == 4;
        bool italic = pDevice ? (devStyle == 2 || devStyle == 3) && pDevice->bSimItalic : simStyle == 2 || simStyle == 4;
        // Bold and shear are sent with the character angle at 0; the run's own angle goes last,
        // below.
        if (bold && tx.angle != 0)
            XlSetCharAngle(&pdev->sink, pAttrs, 0);
        XlSetCharBoldValue(&pdev->sink, pAttrs, bold ? 0.015f : 0.0f);
        if (italic && tx.angle != 0)
            XlSetCharAngle(&pdev->sink, pAttrs, 0);
        XlSetCharShear(&pdev->sink, pAttrs, italic ? 0.31623f : 0.0f, 0.0f);
        FLOAT r = TextScaleRatio(&tx);
        if (r != 0.0f)
            XlSetCharScale(&pdev->sink, pAttrs, r, 1.0f);
        pdev->text.bDownloadStyle = simStyle;
        XlSetCharAngle(&pdev->sink, pAttrs, (SHORT)tx.angle);
    }

    XlFontSelection sel = {};
    if (pDevice) {
        if (fVertical) {
            // The @ takes one of the name's 16 bytes, so only the first 15 of the printer name
            // follow it.
            sel.abName[0] = '@';
            memcpy(sel.abName + 1, pDevice->szPclName, DEVICE_FONT_PCL_NAME - 1);
        } else {
            memcpy(sel.abName, pDevice->szPclName, DEVICE_FONT_PCL_NAME);
        }
        sel.wSymbolSet = pDevice->wSymbolSet;
    } else {
        // abName must be at least as large as szName. The symbol set stays 0 for a downloaded
        // font.
        memcpy(sel.abName, szName, sizeof szName);
    }
    // A height that rounds to nothing, or an unusable transform, is sent as size 1.
    sel.wCharSize = emPixels ? emPixels : 1;
    // A new page starts with the printer's default font: the selection is sent again there.
    bool same = (DWORD)lFontKey == pdev->text.dwLastFontKey && pfo->iUniq != 0 &&
                memcmp(sel.abName, pdev->text.szLastFont, XL_FONT_NAME_MAX) == 0 &&
                pdev->text.dwFontPage == pdev->dwPagesStarted && pdev->text.dwFontJob == pdev->dwJobId;
    // A font with iUniq 0 has no stable identity and is selected again for each run.
    if (!same)
        XlSetFont(&pdev->sink, &sel);
    memcpy(pdev->text.szLastFont, sel.abName, XL_FONT_NAME_MAX);
    pdev->text.dwLastFontKey = (DWORD)lFontKey;
    pdev->text.dwFontPage = pdev->dwPagesStarted;
    pdev->text.dwFontJob = pdev->dwJobId;

    // pgp is null for an empty run, so this has to come before pgp[0] is read.
    if (!n) {
        GlobalFree(pOwned);
        return TRUE;
    }
    // Only the first glyph is placed absolutely; the others follow from the advances.
    XlSetCursor(&gfx, pgp[0].ptl.x, pgp[0].ptl.y);
    SHORT* pSpacing = CalcCharSpacing(pdev, pfo, pstro, pgp, n, tx.angle);
    BOOL fWide = TRUE;
    void* pCodes = NULL;
    if (pSpacing) {
        if (pDevice)
            pCodes = DeviceFontCodes(pstro, pgp, n, pDevice->pifi->jWinCharSet, &fWide);
        else if ((pCodes = AllocZeroed((SIZE_T)n * 2)) != NULL)
            for (ULONG k = 0; k < n; k++)
                ((WORD*)pCodes)[k] = RunCode(pstro, pgp, k);
    }
    BOOL ok = pSpacing && pCodes;
    if (ok) {
        XlTextMarkState mark = {&pdev->gsCache.dwPageContentMarks, gfx.fStopBlankPaper, gfx.fWatermark,
                                pdev->gsCache.bBrushIsWhite};
        BOOL fDbcs = pDevice && pDevice->pifi->jWinCharSet == 128;
        XlText(&pdev->sink, gfx.fStopBlankPaper ? &mark : NULL, fWide, FALSE, fDbcs, pCodes, pSpacing,
               pSpacing + n, n);
    } else {
        // Both results are null only when an allocation failed, so this is the error to report.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    GlobalFree(pCodes);
    GlobalFree(pSpacing);
    GlobalFree(pOwned);
    return ok;
}
