// A test renderer: QueryFunctionTblPtr hands out recording hooks. Each call is recorded as one
// line of text; between StartDoc and EndDoc the lines also go to the spooler, so that the job's
// bytes show what the renderer was asked to do.
#include <windows.h>
#include <winddi.h>
#include <winspool.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "tq_export.h"

namespace {

const FLONG kDefaultHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH | HOOK_FILLPATH |
                            HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS | HOOK_STRETCHBLTROP |
                            HOOK_GRADIENTFILL;
const DWORD kMagic = 0x54535250;

std::string g_log;
FLONG g_hooks = kDefaultHooks;
DWORD g_fail;   // 1: DrvEnablePDEV fails

struct Pdev {
    DWORD magic;
    HANDLE printer;
    HDEV hdev;
    HSURF surface;
    HPALETTE palette;
    SIZEL size;
    bool inDoc;
    std::string jobText;
};

struct RBrush {
    ULONG hatch;
    SIZEL size;
    ULONG first;   // the translated colour of the pattern's first pixel
};

std::string U8(LPCWSTR s, int n = -1)
{
    if (!s) return "(null)";
    char buf[1024];
    int len = WideCharToMultiByte(CP_UTF8, 0, s, n, buf, sizeof buf - 1, NULL, NULL);
    if (len < 0) len = 0;
    buf[len] = 0;
    return n < 0 && len > 0 ? std::string(buf, len - 1) : std::string(buf, len);
}

std::string Fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char *f, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, f);
    vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

Pdev *PdevOf(DHPDEV d)
{
    Pdev *p = (Pdev *)d;
    return p && p->magic == kMagic ? p : nullptr;
}

Pdev *PdevOf(SURFOBJ *so) { return so ? PdevOf(so->dhpdev) : nullptr; }

void Record(Pdev *p, const std::string &line)
{
    g_log += line + "\n";
    if (p && p->inDoc) {
        std::string out = line + "\n";
        DWORD written;
        WritePrinter(p->printer, (LPVOID)out.data(), (DWORD)out.size(), &written);
    }
}

std::string Rect(const RECTL *r)
{
    return r ? Fmt("%d,%d,%d,%d", (int)r->left, (int)r->top, (int)r->right, (int)r->bottom) : std::string("none");
}

std::string Clip(CLIPOBJ *co)
{
    if (!co) return "none";
    static const char *kNames[] = {"trivial", "rect", "?", "complex"};
    return std::string(kNames[co->iDComplexity & 3]) + "(" + Rect(&co->rclBounds) + ")";
}

std::string Brush(BRUSHOBJ *pbo)
{
    if (!pbo) return "none";
    if (pbo->iSolidColor != 0xFFFFFFFF) return Fmt("solid:%06X", (unsigned)pbo->iSolidColor);
    RBrush *rb = (RBrush *)BRUSHOBJ_pvGetRbrush(pbo);
    if (!rb) return "unrealized";
    if (rb->hatch < HS_DDI_MAX) return Fmt("hatch:%u", (unsigned)rb->hatch);
    return Fmt("pattern:%dx%d:%06X", (int)rb->size.cx, (int)rb->size.cy, (unsigned)rb->first);
}

// Points, Bezier use and bounds of a path.
std::string Path(PATHOBJ *ppo)
{
    ULONG points = 0, figures = 0, closed = 0;
    bool beziers = false;
    PATHDATA pd;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        points += pd.count;
        figures += (pd.flags & PD_BEGINSUBPATH) ? 1 : 0;
        closed += (pd.flags & PD_CLOSEFIGURE) ? 1 : 0;
        beziers = beziers || (pd.flags & PD_BEZIERS);
    } while (more);
    RECTFX b;
    PATHOBJ_vGetBounds(ppo, &b);
    RECTL r = {b.xLeft >> 4, b.yTop >> 4, b.xRight >> 4, b.yBottom >> 4};
    return Fmt("figs=%u closed=%u pts=%u%s bounds=%s", (unsigned)figures, (unsigned)closed, (unsigned)points,
               beziers ? " bezier" : "", Rect(&r).c_str());
}

std::string Line(LINEATTRS *la)
{
    if (!la) return "pen=none";
    if (la->fl & LA_GEOMETRIC)
        return Fmt("pen=geometric width=%g join=%u cap=%u styles=%u", (double)la->elWidth.e, (unsigned)la->iJoin,
                   (unsigned)la->iEndCap, (unsigned)la->cstyle);
    return Fmt("pen=cosmetic styles=%u%s", (unsigned)la->cstyle, (la->fl & LA_ALTERNATE) ? " alternate" : "");
}

std::string Source(SURFOBJ *so)
{
    return so ? Fmt("%dx%d@%u", (int)so->sizlBitmap.cx, (int)so->sizlBitmap.cy, (unsigned)so->iBitmapFormat) : "none";
}

// The translated colour of a source's first pixel, read as the engine stores it.
ULONG FirstPixel(SURFOBJ *so, POINTL *at, XLATEOBJ *xlo)
{
    if (!so || !so->pvScan0) return 0;
    LONG x = at ? at->x : 0, y = at ? at->y : 0;
    const BYTE *row = (const BYTE *)so->pvScan0 + (LONG_PTR)y * so->lDelta;
    ULONG v = 0;
    switch (so->iBitmapFormat) {
    case BMF_1BPP: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case BMF_4BPP: v = x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4; break;
    case BMF_8BPP: v = row[x]; break;
    case BMF_24BPP: v = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16); break;
    case BMF_32BPP: v = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16); break;
    }
    return XLATEOBJ_iXlate(xlo, v) & 0xFFFFFF;
}

// ---- hooks
DHPDEV APIENTRY EnablePDEV(DEVMODEW *dm, LPWSTR logAddress, ULONG cPat, HSURF *patterns, ULONG cjCaps, ULONG *caps,
                           ULONG cjDevInfo, DEVINFO *devinfo, HDEV hdev, LPWSTR deviceName, HANDLE printer)
{
    Record(nullptr, Fmt("EnablePDEV port=%s device=%s dm=%s", U8(logAddress).c_str(), U8(deviceName).c_str(),
                        dm ? Fmt("orient%d,paper%d,copies%d,extra%u", dm->dmOrientation, dm->dmPaperSize,
                                 dm->dmCopies, (unsigned)dm->dmDriverExtra).c_str()
                           : "none"));
    if (g_fail & 1) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    Pdev *p = new Pdev();
    p->magic = kMagic;
    p->printer = printer;
    p->hdev = hdev;
    bool landscape = dm && (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
    p->size = landscape ? SIZEL{6360, 4800} : SIZEL{4800, 6360};
    GDIINFO gi = {};
    gi.ulVersion = 0x4000;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzSize = (ULONG)(p->size.cx * 254 / 6000);
    gi.ulVertSize = (ULONG)(p->size.cy * 254 / 6000);
    gi.ulHorzRes = (ULONG)p->size.cx;
    gi.ulVertRes = (ULONG)p->size.cy;
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 0xFFFFFF;
    gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
    gi.ulAspectX = gi.ulAspectY = gi.ulAspectXY = 600;
    gi.szlPhysSize = {p->size.cx + 300, p->size.cy + 240};
    gi.ptlPhysOffset = {150, 120};
    memcpy(caps, &gi, cjCaps < sizeof gi ? cjCaps : sizeof gi);
    DEVINFO di = {};
    di.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_OPAQUERECT;
    di.iDitherFormat = BMF_24BPP;
    p->palette = di.hpalDefault = EngCreatePalette(PAL_RGB, 0, NULL, 0, 0, 0);
    memcpy(devinfo, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
    for (ULONG i = 0; i < cPat; i++) patterns[i] = NULL;
    return (DHPDEV)p;
}

VOID APIENTRY CompletePDEV(DHPDEV d, HDEV hdev)
{
    Pdev *p = PdevOf(d);
    Record(p, Fmt("CompletePDEV %s", p && p->hdev == hdev ? "same-hdev" : "other-hdev"));
}

VOID APIENTRY DisablePDEV(DHPDEV d)
{
    Pdev *p = PdevOf(d);
    Record(nullptr, "DisablePDEV");
    if (!p) return;
    EngDeletePalette(p->palette);
    p->magic = 0;
    delete p;
}

BOOL APIENTRY ResetPDEV(DHPDEV oldPdev, DHPDEV newPdev)
{
    Pdev *o = PdevOf(oldPdev), *n = PdevOf(newPdev);
    Record(nullptr, "ResetPDEV");
    if (!o || !n) return FALSE;
    n->inDoc = o->inDoc;
    n->jobText = o->jobText;
    return TRUE;
}

HSURF APIENTRY EnableSurface(DHPDEV d)
{
    Pdev *p = PdevOf(d);
    Record(p, "EnableSurface");
    if (!p) return NULL;
    p->surface = EngCreateDeviceSurface((DHSURF)p, p->size, BMF_24BPP);
    if (!p->surface || !EngAssociateSurface(p->surface, p->hdev, g_hooks)) return NULL;
    return p->surface;
}

VOID APIENTRY DisableSurface(DHPDEV d)
{
    Pdev *p = PdevOf(d);
    Record(p, "DisableSurface");
    if (p && p->surface) EngDeleteSurface(p->surface);
    if (p) p->surface = NULL;
}

VOID APIENTRY DisableDriver() { Record(nullptr, "DisableDriver"); }

BOOL APIENTRY StartDoc(SURFOBJ *so, LPWSTR docName, DWORD jobId)
{
    Pdev *p = PdevOf(so);
    if (!p) return FALSE;
    p->inDoc = true;
    Record(p, Fmt("StartDoc doc=%s job=%u", U8(docName).c_str(), (unsigned)jobId));
    return TRUE;
}

BOOL APIENTRY EndDoc(SURFOBJ *so, FLONG fl)
{
    Pdev *p = PdevOf(so);
    if (!p) return FALSE;
    Record(p, Fmt("EndDoc flags=%u", (unsigned)fl));
    p->inDoc = false;
    return TRUE;
}

BOOL APIENTRY StartPage(SURFOBJ *so)
{
    Record(PdevOf(so), "StartPage");
    return TRUE;
}

BOOL APIENTRY SendPage(SURFOBJ *so)
{
    Record(PdevOf(so), "SendPage");
    return TRUE;
}

ULONG APIENTRY Escape(SURFOBJ *so, ULONG code, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out)
{
    Pdev *p = PdevOf(so);
    Record(p, Fmt("Escape code=0x%X in=%u out=%u", (unsigned)code, (unsigned)cjIn, (unsigned)cjOut));
    if (!p) return 0;
    switch (code) {
    case QUERYESCSUPPORT: {
        WORD asked = 0;
        if (in && cjIn >= 2) memcpy(&asked, in, 2);
        return asked == QUERYESCSUPPORT || asked == 0x7001 ? 1 : 0;
    }
    case 0x30007:   // a job text handed over by the configuration library
        if (!in || cjIn < 1) return 0;
        p->jobText.assign((const char *)in, strnlen((const char *)in, cjIn));
        return 1;
    case 0x7001:    // answers the job text
        if (!out || cjOut < p->jobText.size() + 1) return 0;
        memcpy(out, p->jobText.c_str(), p->jobText.size() + 1);
        return (ULONG)p->jobText.size() + 1;
    default: return 0;
    }
}

BOOL APIENTRY RealizeBrush(BRUSHOBJ *pbo, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *, XLATEOBJ *xlo, ULONG hatch)
{
    (void)target;
    RBrush *rb = (RBrush *)BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RBrush));
    if (!rb) return FALSE;
    rb->hatch = hatch;
    rb->size = pattern ? pattern->sizlBitmap : SIZEL{0, 0};
    rb->first = FirstPixel(pattern, NULL, xlo);
    return TRUE;
}

BOOL APIENTRY StrokePath(SURFOBJ *so, PATHOBJ *ppo, CLIPOBJ *co, XFORMOBJ *, BRUSHOBJ *pbo, POINTL *, LINEATTRS *la,
                         MIX mix)
{
    Record(PdevOf(so), Fmt("StrokePath %s %s color=%s mix=%04X clip=%s", Path(ppo).c_str(), Line(la).c_str(),
                           Brush(pbo).c_str(), (unsigned)mix, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY FillPath(SURFOBJ *so, PATHOBJ *ppo, CLIPOBJ *co, BRUSHOBJ *pbo, POINTL *, MIX mix, FLONG fl)
{
    Record(PdevOf(so), Fmt("FillPath %s brush=%s mode=%s mix=%04X clip=%s", Path(ppo).c_str(), Brush(pbo).c_str(),
                           fl & FP_WINDINGMODE ? "winding" : "alternate", (unsigned)mix, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY StrokeAndFillPath(SURFOBJ *so, PATHOBJ *ppo, CLIPOBJ *co, XFORMOBJ *, BRUSHOBJ *stroke, LINEATTRS *la,
                                BRUSHOBJ *fill, POINTL *, MIX mix, FLONG fl)
{
    Record(PdevOf(so), Fmt("StrokeAndFillPath %s %s color=%s brush=%s mode=%s mix=%04X clip=%s", Path(ppo).c_str(),
                           Line(la).c_str(), Brush(stroke).c_str(), Brush(fill).c_str(),
                           fl & FP_WINDINGMODE ? "winding" : "alternate", (unsigned)mix, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY LineTo(SURFOBJ *so, CLIPOBJ *co, BRUSHOBJ *pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL *, MIX mix)
{
    Record(PdevOf(so), Fmt("LineTo %d,%d-%d,%d color=%s mix=%04X clip=%s", (int)x1, (int)y1, (int)x2, (int)y2,
                           Brush(pbo).c_str(), (unsigned)mix, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY Paint(SURFOBJ *so, CLIPOBJ *co, BRUSHOBJ *pbo, POINTL *, MIX mix)
{
    Record(PdevOf(so), Fmt("Paint brush=%s mix=%04X clip=%s", Brush(pbo).c_str(), (unsigned)mix, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY TextOut(SURFOBJ *so, STROBJ *str, FONTOBJ *pfo, CLIPOBJ *co, RECTL *extra, RECTL *opaque,
                      BRUSHOBJ *fore, BRUSHOBJ *back, POINTL *, MIX)
{
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    std::string face = ifi ? U8((LPCWSTR)((BYTE *)ifi + ifi->dpwszFamilyName)) : "?";
    LONG x = str->cGlyphs ? str->pgp[0].ptl.x : 0, y = str->cGlyphs ? str->pgp[0].ptl.y : 0;
    POINTL last = str->cGlyphs ? str->pgp[str->cGlyphs - 1].ptl : POINTL{0, 0};
    int bars = 0;
    for (RECTL *r = extra; r && (r->left || r->top || r->right || r->bottom); r++) bars++;
    // The last glyph's advance, the em size (from the font's transform) and the simulated styles.
    HGLYPH hg = str->cGlyphs ? str->pgp[str->cGlyphs - 1].hg : 0;
    GLYPHDATA *gd = NULL;
    LONG adv = str->cGlyphs && FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&gd) == 1 ? (gd->fxD + 8) >> 4 : 0;
    XFORML xf = {};
    XFORMOBJ *xo = FONTOBJ_pxoGetXform(pfo);
    if (xo) XFORMOBJ_iGetXform(xo, &xf);
    long em = ifi ? std::lround(std::hypot(xf.eM11, xf.eM12) * ifi->fwdUnitsPerEm) : 0;
    std::string sim = std::string(pfo->flFontType & FO_SIM_BOLD ? "B" : "") + (pfo->flFontType & FO_SIM_ITALIC ? "I" : "");
    Record(PdevOf(so), Fmt("TextOut text='%s' glyphs=%u at=%d,%d last=%d face=%s cp=%u color=%s opaque=%s bars=%d "
                           "clip=%s lastat=%d,%d adv=%d em=%ld sim=%s",
                           U8(str->pwszOrg, (int)str->cGlyphs).c_str(), (unsigned)str->cGlyphs, (int)x, (int)y,
                           (int)last.x, face.c_str(), (unsigned)STROBJ_dwGetCodePage(str), Brush(fore).c_str(),
                           opaque && back ? Rect(opaque).c_str() : "none", bars, Clip(co).c_str(), (int)last.x,
                           (int)last.y, (int)adv, em, sim.empty() ? "none" : sim.c_str()));
    return TRUE;
}

BOOL APIENTRY BitBlt(SURFOBJ *dst, SURFOBJ *src, SURFOBJ *, CLIPOBJ *co, XLATEOBJ *xlo, RECTL *rcl, POINTL *srcPt,
                     POINTL *, BRUSHOBJ *pbo, POINTL *, ROP4 rop4)
{
    Record(PdevOf(dst), Fmt("BitBlt dst=%s src=%s first=%06X brush=%s rop=%04X clip=%s", Rect(rcl).c_str(),
                            Source(src).c_str(), (unsigned)FirstPixel(src, srcPt, xlo), Brush(pbo).c_str(),
                            (unsigned)rop4, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY CopyBits(SURFOBJ *dst, SURFOBJ *src, CLIPOBJ *co, XLATEOBJ *xlo, RECTL *rcl, POINTL *srcPt)
{
    // Reading back from the device: the page is white.
    if (src && src->iType != STYPE_BITMAP) return EngEraseSurface(dst, rcl, 0xFFFFFF);
    Record(PdevOf(dst), Fmt("CopyBits dst=%s src=%s first=%06X clip=%s", Rect(rcl).c_str(), Source(src).c_str(),
                            (unsigned)FirstPixel(src, srcPt, xlo), Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY StretchBlt(SURFOBJ *dst, SURFOBJ *src, SURFOBJ *, CLIPOBJ *co, XLATEOBJ *xlo, COLORADJUSTMENT *,
                         POINTL *, RECTL *rclDst, RECTL *rclSrc, POINTL *, ULONG mode)
{
    POINTL at = {rclSrc->left, rclSrc->top};
    Record(PdevOf(dst), Fmt("StretchBlt dst=%s src=%s from=%s first=%06X mode=%u clip=%s", Rect(rclDst).c_str(),
                            Source(src).c_str(), Rect(rclSrc).c_str(), (unsigned)FirstPixel(src, &at, xlo),
                            (unsigned)mode, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY StretchBltROP(SURFOBJ *dst, SURFOBJ *src, SURFOBJ *, CLIPOBJ *co, XLATEOBJ *, COLORADJUSTMENT *,
                            POINTL *, RECTL *rclDst, RECTL *rclSrc, POINTL *, ULONG mode, BRUSHOBJ *pbo, ROP4 rop4)
{
    Record(PdevOf(dst), Fmt("StretchBltROP dst=%s src=%s from=%s brush=%s rop=%04X mode=%u clip=%s",
                            Rect(rclDst).c_str(), Source(src).c_str(), Rect(rclSrc).c_str(), Brush(pbo).c_str(),
                            (unsigned)rop4, (unsigned)mode, Clip(co).c_str()));
    return TRUE;
}

BOOL APIENTRY GradientFill(SURFOBJ *so, CLIPOBJ *co, XLATEOBJ *, TRIVERTEX *v, ULONG nv, PVOID, ULONG nm, RECTL *ext,
                           POINTL *, ULONG mode)
{
    Record(PdevOf(so), Fmt("GradientFill vertices=%u mesh=%u mode=%u first=%d,%d ext=%s clip=%s", (unsigned)nv,
                           (unsigned)nm, (unsigned)mode, nv ? (int)v[0].x : 0, nv ? (int)v[0].y : 0, Rect(ext).c_str(),
                           Clip(co).c_str()));
    return TRUE;
}

VOID APIENTRY DestroyFont(FONTOBJ *) { Record(nullptr, "DestroyFont"); }

const DRVFN kHooks[] = {
    {INDEX_DrvDisableDriver, (PFN)DisableDriver},
    {INDEX_DrvEnablePDEV, (PFN)EnablePDEV},
    {INDEX_DrvResetPDEV, (PFN)ResetPDEV},
    {INDEX_DrvCompletePDEV, (PFN)CompletePDEV},
    {INDEX_DrvDisablePDEV, (PFN)DisablePDEV},
    {INDEX_DrvEnableSurface, (PFN)EnableSurface},
    {INDEX_DrvDisableSurface, (PFN)DisableSurface},
    {INDEX_DrvBitBlt, (PFN)BitBlt},
    {INDEX_DrvStretchBlt, (PFN)StretchBlt},
    {INDEX_DrvCopyBits, (PFN)CopyBits},
    {INDEX_DrvGradientFill, (PFN)GradientFill},
    {INDEX_DrvStretchBltROP, (PFN)StretchBltROP},
    {INDEX_DrvTextOut, (PFN)TextOut},
    {INDEX_DrvRealizeBrush, (PFN)RealizeBrush},
    {INDEX_DrvPaint, (PFN)Paint},
    {INDEX_DrvFillPath, (PFN)FillPath},
    {INDEX_DrvStrokeAndFillPath, (PFN)StrokeAndFillPath},
    {INDEX_DrvLineTo, (PFN)LineTo},
    {INDEX_DrvStrokePath, (PFN)StrokePath},
    {INDEX_DrvStartDoc, (PFN)StartDoc},
    {INDEX_DrvStartPage, (PFN)StartPage},
    {INDEX_DrvSendPage, (PFN)SendPage},
    {INDEX_DrvEndDoc, (PFN)EndDoc},
    {INDEX_DrvDestroyFont, (PFN)DestroyFont},
    {INDEX_DrvEscape, (PFN)Escape},
};
const ULONG kHookCount = sizeof kHooks / sizeof kHooks[0];

}  // namespace

extern "C" {

TQ_EXPORT ULONG APIENTRY QueryFunctionTblPtr(DRVFN *pdrvfn, ULONG count)
{
    if (!pdrvfn) return kHookCount;
    if (count < kHookCount) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return 0;
    }
    memcpy(pdrvfn, kHooks, sizeof kHooks);
    return kHookCount;
}

// Clears the record; `hooks` are the surface's hook flags (0: the default set), `fail` bit 1 makes
// DrvEnablePDEV fail.
TQ_EXPORT VOID WINAPI TestRenderSetup(FLONG hooks, DWORD fail)
{
    g_log.clear();
    g_hooks = hooks ? hooks : kDefaultHooks;
    g_fail = fail;
}

TQ_EXPORT const char *WINAPI TestRenderLog() { return g_log.c_str(); }

}  // extern "C"
