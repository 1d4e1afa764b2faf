// Fonts and text of the graphics engine: FONTOBJ over TrueType files through FreeType (glyph
// handles, metrics, bitmaps, outlines, the font file, IFIMETRICS, glyph sets), STROBJ, the
// code-page glyph sets of EngComputeGlyphSet, and EngTextOut.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include "engine.h"

namespace eng {

// What a vertical face of a file draws otherwise than its horizontal face: the glyphs it stands
// upright (turned a quarter counter-clockwise, so that on a baseline that runs down the page they
// stand upright) and the vertical form of each full-width character's glyph.
struct VerticalForms {
    std::vector<bool> upright;
    std::vector<FT_UInt> form;   // 0: the glyph is its own vertical form
};

// A font file mapped into memory, read-only: only the pages FreeType and the driver read become
// the process's memory.
struct FontFile {
    const BYTE *data = nullptr;
    size_t size = 0;
    // Found by the first vertical face made from the file.
    mutable std::once_flag verticalOnce;
    mutable VerticalForms vertical;
    FontFile() = default;
    FontFile(const FontFile &) = delete;
    FontFile &operator=(const FontFile &) = delete;
    ~FontFile()
    {
        if (data)
            munmap((void *)data, size);
    }
};

struct Font {
    FONTOBJ fo;
    FT_Face face;
    std::shared_ptr<const FontFile> file;   // shared by the fonts of one file
    ULONG ppem;
    FLONG sim;                       // FO_SIM_BOLD, FO_SIM_ITALIC and FO_VERT_FACE
    BYTE charSet;
    LONG escapement;                 // tenths of a degree, within one turn
    bool turned;                     // the baseline is not horizontal
    FT_Matrix turn;                  // the escapement's turn in FreeType's space (y up)
    const VerticalForms *vertical = nullptr;   // a vertical face's forms; NULL for a horizontal face
    FT_Pos emTop = 0;                // 26.6 pixels: the top of the em box above the baseline
    XFORMOBJ *xform;
    std::vector<BYTE> ifi;
    std::vector<BYTE> glyphset;
    std::map<HGLYPH, GlyphEntry> glyphs;
};

struct Str {
    STROBJ so;
    std::vector<GLYPHPOS> pos;
    std::vector<GLYPHPOS> posOnly;
    std::vector<WCHAR> text;
    DWORD codePage;
    ULONG batch;
    size_t next;
};

static FT_Library Library()
{
    static std::mutex lock;
    static FT_Library lib = NULL;  // process lifetime
    std::lock_guard<std::mutex> g(lock);
    if (!lib && FT_Init_FreeType(&lib)) lib = NULL;
    return lib;
}

// FreeType makes and frees faces of one library on one thread at a time; a face itself serves the
// one device context whose font it is.
static std::mutex g_faceLock;

static Font *FontOf(FONTOBJ *pfo) { return IsLive(pfo, OK_FONT) ? (Font *)pfo : NULL; }

// ---- outlines to paths (26.6 font units, y up, to 28.4 device units, y down)
struct OutlineCtx {
    PATHOBJ *ppo;
    POINTFIX cur;
    bool open;
};
static POINTFIX Fx(const FT_Vector *v) { return {(FIX)(v->x / 4), (FIX)(-v->y / 4)}; }
static int OlMove(const FT_Vector *to, void *user)
{
    OutlineCtx *c = (OutlineCtx *)user;
    if (c->open) PATHOBJ_bCloseFigure(c->ppo);
    c->cur = Fx(to);
    PATHOBJ_bMoveTo(c->ppo, c->cur);
    c->open = true;
    return 0;
}
static int OlLine(const FT_Vector *to, void *user)
{
    OutlineCtx *c = (OutlineCtx *)user;
    c->cur = Fx(to);
    PATHOBJ_bPolyLineTo(c->ppo, &c->cur, 1);
    return 0;
}
static int OlConic(const FT_Vector *ctl, const FT_Vector *to, void *user)
{
    OutlineCtx *c = (OutlineCtx *)user;
    POINTFIX q = Fx(ctl), p = Fx(to);
    POINTFIX pts[3] = {{c->cur.x + 2 * (q.x - c->cur.x) / 3, c->cur.y + 2 * (q.y - c->cur.y) / 3},
                       {p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3},
                       p};
    PATHOBJ_bPolyBezierTo(c->ppo, pts, 3);
    c->cur = p;
    return 0;
}
static int OlCubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
{
    OutlineCtx *c = (OutlineCtx *)user;
    POINTFIX pts[3] = {Fx(c1), Fx(c2), Fx(to)};
    PATHOBJ_bPolyBezierTo(c->ppo, pts, 3);
    c->cur = pts[2];
    return 0;
}

// Turns a loaded outline as the font draws it: by the escapement's turn, and in a vertical face an
// upright glyph first a quarter counter-clockwise about the middle of its em box, which then lies
// along the baseline from the pen on (turned by the escapement to run down the page, the glyph
// stands upright below the one before it). The em box spans the glyph's advance across and
// emTop down to emTop less the em along. Returns the offset across the baseline of the upright
// glyph's turned origin (26.6 pixels).
static FT_Pos TurnOutline(Font *f, FT_GlyphSlot slot, bool upright)
{
    if (!upright) {
        if (f->turned) FT_Outline_Transform(&slot->outline, &f->turn);
        return 0;
    }
    FT_Pos em = (FT_Pos)f->ppem * 64, across = f->emTop - em / 2 - slot->advance.x / 2;
    // The quarter turn (x, y) -> (-y, x), then the escapement's turn.
    FT_Matrix m = {f->turn.xy, -f->turn.xx, f->turn.yy, -f->turn.yx};
    FT_Vector d = {FT_MulFix(f->emTop, f->turn.xx) + FT_MulFix(across, f->turn.xy),
                   FT_MulFix(f->emTop, f->turn.yx) + FT_MulFix(across, f->turn.yy)};
    FT_Outline_Transform(&slot->outline, &m);
    FT_Outline_Translate(&slot->outline, d.x, d.y);
    return across;
}

GlyphEntry *FontGlyph(FONTOBJ *pfo, HGLYPH hg, bool wantPath)
{
    Font *f = FontOf(pfo);
    if (!f || hg >= (HGLYPH)f->face->num_glyphs) return NULL;
    auto it = f->glyphs.find(hg);
    if (it != f->glyphs.end() && (!wantPath || it->second.path)) return &it->second;
    // A glyph that is turned needs its outline, not a bitmap of the font.
    bool upright = f->vertical && hg < f->vertical->upright.size() && f->vertical->upright[hg];
    FT_Int32 load = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | (f->turned || upright ? FT_LOAD_NO_BITMAP : 0);
    if (FT_Load_Glyph(f->face, hg, load)) return NULL;
    FT_GlyphSlot slot = f->face->glyph;
    FT_Pos across = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Simulated styles in the glyph's own upright frame, then the turns.
        if (pfo->flFontType & FO_SIM_BOLD) FT_Outline_Embolden(&slot->outline, (FT_Pos)std::max<ULONG>(64, f->ppem * 64 / 24));
        if (pfo->flFontType & FO_SIM_ITALIC) {
            FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
            FT_Outline_Transform(&slot->outline, &shear);
        }
        across = TurnOutline(f, slot, upright);
    }
    GlyphEntry &e = f->glyphs[hg];
    if (wantPath && !e.path && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        OutlineCtx ctx = {EngCreatePath(), {0, 0}, false};
        FT_Outline_Funcs funcs = {OlMove, OlLine, OlConic, OlCubic, 0, 0};
        FT_Outline_Decompose(&slot->outline, &funcs, &ctx);
        if (ctx.open) PATHOBJ_bCloseFigure(ctx.ppo);
        e.path = ctx.ppo;
    }
    if (e.bits.empty()) {
        FT_Pos adv = slot->advance.x;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return NULL;
        const FT_Bitmap &bm = slot->bitmap;
        LONG w = (LONG)bm.width, h = (LONG)bm.rows;
        bool empty = w == 0 || h == 0;
        LONG bw = empty ? 1 : w, bh = empty ? 1 : h;
        ULONG rowBytes = (ULONG)(bw + 7) / 8;
        e.bits.assign(offsetof(GLYPHBITS, aj) + (size_t)rowBytes * bh + 4, 0);
        GLYPHBITS *gb = (GLYPHBITS *)e.bits.data();
        gb->ptlOrigin = {empty ? 0 : slot->bitmap_left, empty ? 0 : -slot->bitmap_top};
        gb->sizlBitmap = {bw, bh};
        if (!empty) {
            for (LONG y = 0; y < h; y++) {
                const BYTE *src = bm.buffer + (LONG_PTR)y * bm.pitch;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    memcpy(gb->aj + (size_t)y * rowBytes, src, rowBytes);
                } else {  // gray bitmaps of bitmap-only fonts: threshold at half
                    for (LONG x = 0; x < w; x++)
                        if (src[x] >= 128) gb->aj[(size_t)y * rowBytes + x / 8] |= (BYTE)(0x80 >> (x & 7));
                }
            }
        }
        GLYPHDATA &gd = e.gd;
        gd.hg = hg;
        // The advance: its length along the baseline, and as a vector of the device, whose y grows
        // downward.
        const FT_Glyph_Metrics &gm = slot->metrics;
        FT_Pos length = adv;
        FT_Vector step = {FT_MulFix(adv, f->turn.xx), -FT_MulFix(adv, f->turn.yx)};
        gd.fxA = (FIX)(gm.horiBearingX / 4);
        gd.fxAB = (FIX)((gm.horiBearingX + gm.width) / 4);
        gd.fxInkTop = (FIX)(gm.horiBearingY / 4);
        gd.fxInkBottom = (FIX)((gm.horiBearingY - gm.height) / 4);
        if (upright) {
            // An em along the baseline; the ink turned with the glyph.
            length = (FT_Pos)f->ppem * 64;
            step = {FT_MulFix(length, f->turn.xx), -FT_MulFix(length, f->turn.yx)};
            gd.fxA = (FIX)((f->emTop - gm.horiBearingY) / 4);
            gd.fxAB = gd.fxA + (FIX)(gm.height / 4);
            gd.fxInkBottom = (FIX)((gm.horiBearingX + across) / 4);
            gd.fxInkTop = gd.fxInkBottom + (FIX)(gm.width / 4);
        }
        gd.fxD = (FIX)(length / 4);
        gd.rclInk = {gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + bw, gb->ptlOrigin.y + bh};
        gd.ptqD.x.HighPart = (LONG)(step.x >> 6);
        gd.ptqD.x.LowPart = (DWORD)((step.x & 63) << 26);
        gd.ptqD.y.HighPart = (LONG)(step.y >> 6);
        gd.ptqD.y.LowPart = (DWORD)((step.y & 63) << 26);
    }
    return &e;
}

// ---- IFIMETRICS from the font's tables
static void BuildIfi(Font *f, BYTE charSet)
{
    FT_Face face = f->face;
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    TT_HoriHeader *hhea = (TT_HoriHeader *)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    TT_Postscript *post = (TT_Postscript *)FT_Get_Sfnt_Table(face, FT_SFNT_POST);
    // A vertical face is named as the platform names it: "@" and the family.
    std::string family = std::string(f->vertical ? "@" : "") + (face->family_name ? face->family_name : "");
    std::string style = face->style_name ? face->style_name : "";
    std::string faceName = style.empty() || style == "Regular" ? family : family + " " + style;
    std::string unique = faceName + ";" + std::to_string(face->num_glyphs);
    const std::string *names[4] = {&family, &style, &faceName, &unique};
    size_t size = sizeof(IFIMETRICS);
    PTRDIFF offs[4];
    for (int i = 0; i < 4; i++) {
        offs[i] = (PTRDIFF)size;
        size += (names[i]->size() + 1) * sizeof(WCHAR);
    }
    size = (size + 7) & ~(size_t)7;
    f->ifi.assign(size, 0);
    IFIMETRICS *ifi = (IFIMETRICS *)f->ifi.data();
    for (int i = 0; i < 4; i++) {
        WCHAR *w = (WCHAR *)(f->ifi.data() + offs[i]);
        for (size_t k = 0; k < names[i]->size(); k++) w[k] = (WCHAR)(BYTE)(*names[i])[k];  // Latin names
    }
    ifi->cjThis = (ULONG)size;
    ifi->dpwszFamilyName = offs[0];
    ifi->dpwszStyleName = offs[1];
    ifi->dpwszFaceName = offs[2];
    ifi->dpwszUniqueName = offs[3];
    ifi->jWinCharSet = charSet;
    bool fixed = FT_IS_FIXED_WIDTH(face);
    ifi->jWinPitchAndFamily = (BYTE)(fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
    ifi->usWinWeight = os2 ? os2->usWeightClass : FW_NORMAL;
    ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
                  FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED | (fixed ? FM_INFO_CONSTANT_WIDTH : 0);
    // The OS/2 selection bits italic, bold and regular sit where the FM_SEL bits do.
    ifi->fsSelection = os2 ? (USHORT)(os2->fsSelection & (FM_SEL_ITALIC | FM_SEL_BOLD | FM_SEL_REGULAR |
                                                          FM_SEL_UNDERSCORE | FM_SEL_NEGATIVE | FM_SEL_OUTLINED |
                                                          FM_SEL_STRIKEOUT))
                           : (USHORT)FM_SEL_REGULAR;
    ifi->fsType = os2 ? (USHORT)(os2->fsType & 0x0E) : 0;
    ifi->fwdUnitsPerEm = (FWORD)face->units_per_EM;
    ifi->fwdLowestPPEm = 8;
    ifi->fwdWinAscender = os2 ? (FWORD)os2->usWinAscent : (FWORD)face->ascender;
    ifi->fwdWinDescender = os2 ? (FWORD)os2->usWinDescent : (FWORD)-face->descender;
    ifi->fwdMacAscender = (FWORD)face->ascender;
    ifi->fwdMacDescender = (FWORD)face->descender;
    ifi->fwdMacLineGap = hhea ? (FWORD)hhea->Line_Gap : 0;
    ifi->fwdTypoAscender = os2 ? os2->sTypoAscender : (FWORD)face->ascender;
    ifi->fwdTypoDescender = os2 ? os2->sTypoDescender : (FWORD)face->descender;
    ifi->fwdTypoLineGap = os2 ? os2->sTypoLineGap : 0;
    ifi->fwdAveCharWidth = os2 ? os2->xAvgCharWidth : (FWORD)(face->max_advance_width / 2);
    ifi->fwdMaxCharInc = (FWORD)face->max_advance_width;
    ifi->fwdCapHeight = os2 && os2->version >= 2 ? os2->sCapHeight : 0;
    ifi->fwdXHeight = os2 && os2->version >= 2 ? os2->sxHeight : 0;
    if (os2) {
        ifi->fwdSubscriptXSize = os2->ySubscriptXSize;
        ifi->fwdSubscriptYSize = os2->ySubscriptYSize;
        ifi->fwdSubscriptXOffset = os2->ySubscriptXOffset;
        ifi->fwdSubscriptYOffset = os2->ySubscriptYOffset;
        ifi->fwdSuperscriptXSize = os2->ySuperscriptXSize;
        ifi->fwdSuperscriptYSize = os2->ySuperscriptYSize;
        ifi->fwdSuperscriptXOffset = os2->ySuperscriptXOffset;
        ifi->fwdSuperscriptYOffset = os2->ySuperscriptYOffset;
        ifi->fwdStrikeoutSize = os2->yStrikeoutSize;
        ifi->fwdStrikeoutPosition = os2->yStrikeoutPosition;
        memcpy(ifi->achVendId, os2->achVendID, 4);
        memcpy(&ifi->panose, os2->panose, sizeof(PANOSE));
    }
    if (post) {
        ifi->fwdUnderscoreSize = post->underlineThickness;
        ifi->fwdUnderscorePosition = post->underlinePosition;
    }
    USHORT first = os2 ? os2->usFirstCharIndex : 0x20, last = os2 ? os2->usLastCharIndex : 0xFF;
    ifi->wcFirstChar = (WCHAR)first;
    ifi->wcLastChar = (WCHAR)last;
    ifi->wcDefaultChar = (WCHAR)(os2 && os2->version >= 2 && os2->usDefaultChar ? os2->usDefaultChar : 0x20);
    ifi->wcBreakChar = (WCHAR)(os2 && os2->version >= 2 && os2->usBreakChar ? os2->usBreakChar : 0x20);
    ifi->chFirstChar = (BYTE)std::min<USHORT>(first, 0xFF);
    ifi->chLastChar = (BYTE)std::min<USHORT>(last, 0xFF);
    ifi->chDefaultChar = (BYTE)std::min<USHORT>(ifi->wcDefaultChar, 0xFF);
    ifi->chBreakChar = (BYTE)std::min<USHORT>(ifi->wcBreakChar, 0xFF);
    ifi->ptlBaseline = {1, 0};
    ifi->ptlAspect = {1, 1};
    ifi->ptlCaret = {0, 1};
    ifi->rclFontBox = {(LONG)face->bbox.xMin, (LONG)face->bbox.yMax, (LONG)face->bbox.xMax, (LONG)face->bbox.yMin};
}

// Glyph sets: sorted (character, handle) pairs in runs of consecutive characters, in one block of
// engine memory (the caller frees it with EngFreeMem).
static FD_GLYPHSET *MakeGlyphSet(std::vector<std::pair<WCHAR, HGLYPH>> map, FLONG flAccel)
{
    std::sort(map.begin(), map.end());
    map.erase(std::unique(map.begin(), map.end(), [](auto &a, auto &b) { return a.first == b.first; }), map.end());
    ULONG runs = 0;
    for (size_t i = 0; i < map.size(); i++)
        if (i == 0 || map[i].first != map[i - 1].first + 1) runs++;
    size_t head = offsetof(FD_GLYPHSET, awcrun) + sizeof(WCRUN) * std::max<ULONG>(runs, 1);
    size_t size = head + sizeof(HGLYPH) * map.size();
    FD_GLYPHSET *gs = (FD_GLYPHSET *)EngAllocMem(FL_ZERO_MEMORY, (ULONG)size, 0);
    if (!gs) return NULL;
    gs->cjThis = (ULONG)size;
    gs->flAccel = flAccel;
    gs->cGlyphsSupported = (ULONG)map.size();
    gs->cRuns = runs;
    HGLYPH *hg = (HGLYPH *)((BYTE *)gs + head);
    LONG run = -1;
    for (size_t i = 0; i < map.size(); i++) {
        if (i == 0 || map[i].first != map[i - 1].first + 1) {
            run++;
            gs->awcrun[run].wcLow = map[i].first;
            gs->awcrun[run].phg = hg + i;
        }
        gs->awcrun[run].cGlyphs++;
        hg[i] = map[i].second;
    }
    return gs;
}

static void ForEachGlyph(STROBJ *pstro, FONTOBJ *pfo, bool wantPath,
                         const std::function<void(const GLYPHPOS &, GlyphEntry *)> &fn)
{
    auto one = [&](const GLYPHPOS &gp) { fn(gp, FontGlyph(pfo, gp.hg, wantPath)); };
    if (pstro->pgp) {
        for (ULONG i = 0; i < pstro->cGlyphs; i++) one(pstro->pgp[i]);
        return;
    }
    STROBJ_vEnumStart(pstro);
    BOOL more;
    do {
        ULONG c = 0;
        PGLYPHPOS gp = NULL;
        more = STROBJ_bEnum(pstro, &c, &gp);
        for (ULONG i = 0; i < c && gp; i++) one(gp[i]);
    } while (more);
}

static RECTL TextBounds(STROBJ *pstro, FONTOBJ *pfo, RECTL *prclExtra, RECTL *prclOpaque)
{
    RECTL b = pstro->rclBkGround;
    auto add = [&](const RECTL &r) {
        if (r.left >= r.right || r.top >= r.bottom) return;
        if (b.left >= b.right || b.top >= b.bottom) {
            b = r;
            return;
        }
        b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
    };
    ForEachGlyph(pstro, pfo, false, [&](const GLYPHPOS &gp, GlyphEntry *e) {
        if (!e) return;
        const GLYPHBITS *gb = (const GLYPHBITS *)e->bits.data();
        add({gp.ptl.x + gb->ptlOrigin.x, gp.ptl.y + gb->ptlOrigin.y, gp.ptl.x + gb->ptlOrigin.x + gb->sizlBitmap.cx,
             gp.ptl.y + gb->ptlOrigin.y + gb->sizlBitmap.cy});
    });
    if (prclOpaque) add(*prclOpaque);
    for (RECTL *r = prclExtra; r && (r->left || r->top || r->right || r->bottom); r++) add(*r);
    return b;
}

// Text on an engine bitmap, everything moved by -off.
static BOOL TextBitmap(SURFOBJ *so, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra, RECTL *prclOpaque,
                       BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix, POINTL off)
{
    POINTL org = pptlOrg ? POINTL{pptlOrg->x - off.x, pptlOrg->y - off.y} : POINTL{-off.x, -off.y};
    if (prclOpaque && pboOpaque) {
        SpanTarget t = {so, pco, MakeSampler(pboOpaque, &org, so->iBitmapFormat), R2_COPYPEN};
        FillRect(t, {prclOpaque->left - off.x, prclOpaque->top - off.y, prclOpaque->right - off.x,
                     prclOpaque->bottom - off.y});
    }
    SpanTarget fore = {so, pco, MakeSampler(pboFore, &org, so->iBitmapFormat), mix & 0xFF};
    std::vector<std::pair<LONG, std::pair<LONG, LONG>>> spans;
    ForEachGlyph(pstro, pfo, false, [&](const GLYPHPOS &gp, GlyphEntry *e) {
        if (!e) return;
        const GLYPHBITS *gb = (const GLYPHBITS *)e->bits.data();
        LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
        LONG x0 = gp.ptl.x + gb->ptlOrigin.x - off.x, y0 = gp.ptl.y + gb->ptlOrigin.y - off.y;
        for (LONG y = 0; y < gb->sizlBitmap.cy; y++) {
            const BYTE *row = gb->aj + (size_t)y * rowBytes;
            LONG start = -1;
            for (LONG x = 0; x <= gb->sizlBitmap.cx; x++) {
                bool on = x < gb->sizlBitmap.cx && (row[x >> 3] & (0x80 >> (x & 7)));
                if (on && start < 0) start = x;
                if (!on && start >= 0) {
                    spans.push_back({y0 + y, {x0 + start, x0 + x}});
                    start = -1;
                }
            }
        }
    });
    FillSpans(fore, spans);
    for (RECTL *r = prclExtra; r && (r->left || r->top || r->right || r->bottom); r++)
        FillRect(fore, {r->left - off.x, r->top - off.y, r->right - off.x, r->bottom - off.y});
    return TRUE;
}

// On a device that draws blocks itself, text becomes one DrvBitBlt per glyph: the glyph's
// 1 bpp bitmap as the source, its 1 bits translated to all ones, and a ternary code that applies
// the foreground mix where the source is 1 and keeps the destination elsewhere.
static BOOL TextByBlits(SURFOBJ *pso, PFN_DrvBitBlt blt, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                        RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix)
{
    HookGuard guard;
    BYTE mixRop = MixToRop3(mix & 0xFF);
    ROP4 paint = (ROP4)mixRop | ((ROP4)mixRop << 8);
    if (prclOpaque && pboOpaque) {
        RECTL r = *prclOpaque;
        if (!blt(pso, NULL, NULL, pco, NULL, &r, NULL, NULL, pboOpaque, pptlOrg, 0xF0F0)) return FALSE;
    }
    BYTE glyphRop = (BYTE)((mixRop & 0xCC) | (0xAA & 0x33));
    ULONG pal[2] = {0, FormatMask(pso->iBitmapFormat)};
    XLATEOBJ *xlo = PlatDdiCreateXlate(PAL_INDEXED, pal, 2, PAL_RGB, NULL, 0);
    BOOL ok = TRUE;
    ForEachGlyph(pstro, pfo, false, [&](const GLYPHPOS &gp, GlyphEntry *e) {
        if (!ok || !e) return;
        const GLYPHBITS *gb = (const GLYPHBITS *)e->bits.data();
        HSURF h = (HSURF)EngCreateBitmap(gb->sizlBitmap, 0, BMF_1BPP, BMF_TOPDOWN, NULL);
        if (!h) {
            ok = FALSE;
            return;
        }
        SURFOBJ *src = EngLockSurface(h);
        LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
        for (LONG y = 0; y < gb->sizlBitmap.cy; y++) memcpy(Row(src, y), gb->aj + (size_t)y * rowBytes, (size_t)rowBytes);
        RECTL dst = {gp.ptl.x + gb->ptlOrigin.x, gp.ptl.y + gb->ptlOrigin.y,
                     gp.ptl.x + gb->ptlOrigin.x + gb->sizlBitmap.cx, gp.ptl.y + gb->ptlOrigin.y + gb->sizlBitmap.cy};
        POINTL zero = {0, 0};
        ok = blt(pso, src, NULL, pco, xlo, &dst, &zero, NULL, pboFore, pptlOrg, (ROP4)glyphRop | ((ROP4)glyphRop << 8));
        EngUnlockSurface(src);
        EngDeleteSurface(h);
    });
    PlatDdiDeleteXlate(xlo);
    for (RECTL *r = prclExtra; ok && r && (r->left || r->top || r->right || r->bottom); r++) {
        RECTL rr = *r;
        ok = blt(pso, NULL, NULL, pco, NULL, &rr, NULL, NULL, pboFore, pptlOrg, paint);
    }
    return ok;
}

}  // namespace eng

using namespace eng;

// The bytes of a font file, mapped once for each version of the file (its size and time), the
// latest version of each file kept for the process: text realizes a font for every DC, and a CJK
// face is megabytes of which a page of text reads a few tables and glyphs.
static std::shared_ptr<const FontFile> FontFileBytes(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return nullptr;
    struct Version {
        off_t size;
        struct timespec time;
        std::shared_ptr<const FontFile> file;
    };
    static std::mutex lock;
    static std::map<std::string, Version, std::less<>> files;
    std::lock_guard<std::mutex> g(lock);
    auto known = files.find(std::string_view(path));
    if (known != files.end() && known->second.size == st.st_size && known->second.time.tv_sec == st.st_mtim.tv_sec &&
        known->second.time.tv_nsec == st.st_mtim.tv_nsec)
        return known->second.file;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto file = std::make_shared<FontFile>();
    if (st.st_size > 0) {   // an empty file maps nothing: FreeType refuses it
        // A copy made by the kernel, then mapped: a font keeps the bytes it was made from when the
        // file is rewritten in place, and only the pages read become the process's memory.
        const int copy = memfd_create("font", MFD_CLOEXEC);
        off_t at = 0;
        while (copy >= 0 && at < st.st_size && sendfile(copy, fd, &at, (size_t)(st.st_size - at)) > 0) {
        }
        void *p = copy >= 0 && at == st.st_size ? mmap(nullptr, (size_t)at, PROT_READ, MAP_PRIVATE, copy, 0) : MAP_FAILED;
        if (p != MAP_FAILED) {
            file->data = (const BYTE *)p;
            file->size = (size_t)at;
        }
        if (copy >= 0)
            close(copy);
    }
    close(fd);
    if (st.st_size > 0 && !file->data)
        return nullptr;
    files[path] = {st.st_size, st.st_mtim, file};
    return file;
}

FONTOBJ *PlatDdiCreateFont(const char *fontFile, ULONG emPixels, FLONG flSim, BYTE charSet)
{
    return PlatDdiCreateFontTurned(fontFile, emPixels, flSim, charSet, 0);
}

// The public record of a font as a new realization shows it: numbered for the whole process, as the
// platform numbers its realized fonts, with nothing of a driver's left in it.
static void StampFontObj(Font *f)
{
    static std::atomic<ULONG> uniq{0};
    f->fo = FONTOBJ();
    f->fo.iUniq = ++uniq;
    f->fo.iFace = 1;
    f->fo.cxMax = (ULONG)((f->face->size->metrics.max_advance + 63) >> 6);
    bool sfnt = FT_IS_SFNT(f->face);
    f->fo.flFontType = (sfnt ? FO_TYPE_TRUETYPE : FO_TYPE_RASTER) | f->sim;
    f->fo.iTTUniq = sfnt ? f->fo.iUniq : 0;
    f->fo.iFile = (ULONG_PTR)f->fo.iUniq;
    f->fo.sizLogResPpi = {600, 600};
    f->fo.ulStyleSize = 0;
}

static void FreeFont(Font *f)
{
    for (auto &g : f->glyphs)
        if (g.second.path) EngDeletePath(g.second.path);
    PlatDdiDeleteXform(f->xform);
    {
        std::lock_guard<std::mutex> g(g_faceLock);
        FT_Done_Face(f->face);
    }
    delete f;
}

// Fonts that device contexts have let go, the latest last: a face made at a size and the glyphs
// rendered with it are what text costs, and the device contexts of a process ask again and again
// for the same few fonts. A font taken from here serves one device context at a time, as a new
// one does; it is kept with the version of the file it was made from.
static std::mutex g_idleLock;
static std::vector<Font *> &g_idle = *new std::vector<Font *>();  // process lifetime
static const size_t kIdleFonts = 24;

static Font *TakeIdleFont(const FontFile *file, ULONG ppem, FLONG sim, BYTE charSet, LONG escapement)
{
    std::lock_guard<std::mutex> g(g_idleLock);
    for (size_t i = g_idle.size(); i-- > 0;) {
        Font *f = g_idle[i];
        if (f->file.get() == file && f->ppem == ppem && f->sim == sim && f->charSet == charSet &&
            f->escapement == escapement) {
            g_idle.erase(g_idle.begin() + (std::ptrdiff_t)i);
            return f;
        }
    }
    return NULL;
}

static void KeepIdleFont(Font *f)
{
    Font *evicted = NULL;
    {
        std::lock_guard<std::mutex> g(g_idleLock);
        g_idle.push_back(f);
        if (g_idle.size() > kIdleFonts) {
            evicted = g_idle.front();
            g_idle.erase(g_idle.begin());
        }
    }
    if (evicted) FreeFont(evicted);
}

// A character a Japanese system sets full width: two bytes in code page 932, or, where the code
// page lacks it, one of the wide East Asian ranges.
static bool FullWidth(FT_ULong c)
{
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c <= 0xFFFF) {
        WCHAR w = (WCHAR)c;
        char mb[2];
        BOOL lacking = FALSE;
        int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, mb, 2, NULL, &lacking);
        if (n > 0 && !lacking) return n == 2;
    }
    static const FT_ULong kWide[][2] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
    };
    for (const auto &r : kWide)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// Big-endian numbers of a font table; what lies past its end reads as 0.
struct TableBytes {
    std::vector<FT_Byte> b;
    unsigned U16(size_t at) const { return at + 2 <= b.size() ? (unsigned)(b[at] << 8 | b[at + 1]) : 0; }
    size_t U32(size_t at) const { return (size_t)U16(at) << 16 | U16(at + 2); }
    bool Holds(size_t at, size_t count, size_t size) const { return at <= b.size() && count * size <= b.size() - at; }
};

// The single substitutions of one lookup of the GSUB table at `lookup` (extension subtables
// followed), into `sub`: a glyph the lookup's first covering subtable replaces gets its
// replacement.
static void SingleSubstitutions(const TableBytes &t, size_t lookup, std::vector<FT_UInt> *sub)
{
    unsigned type = t.U16(lookup), count = t.U16(lookup + 4);
    if (!t.Holds(lookup + 6, count, 2)) return;
    for (unsigned i = 0; i < count; i++) {
        size_t at = lookup + t.U16(lookup + 6 + 2 * i);
        unsigned kind = type;
        if (kind == 7 && t.U16(at) == 1) {   // an extension: the real subtable further on
            kind = t.U16(at + 2);
            at += t.U32(at + 4);
        }
        unsigned format = t.U16(at);
        if (kind != 1 || (format != 1 && format != 2)) continue;
        size_t cover = at + t.U16(at + 2);
        int delta = (int16_t)t.U16(at + 4);
        unsigned substitutes = t.U16(at + 4);
        auto put = [&](unsigned glyph, unsigned index) {
            if (glyph >= sub->size() || (*sub)[glyph]) return;
            unsigned to = format == 1 ? (unsigned)(glyph + delta) & 0xFFFF : index < substitutes ? t.U16(at + 6 + 2 * index) : 0;
            if (to && to < sub->size()) (*sub)[glyph] = to;
        };
        unsigned coverFormat = t.U16(cover), n = t.U16(cover + 2);
        if (coverFormat == 1 && t.Holds(cover + 4, n, 2)) {
            for (unsigned k = 0; k < n; k++) put(t.U16(cover + 4 + 2 * k), k);
        } else if (coverFormat == 2 && t.Holds(cover + 4, n, 6)) {
            for (unsigned r = 0; r < n; r++) {
                size_t range = cover + 4 + 6 * r;
                unsigned first = t.U16(range), last = t.U16(range + 2), index = t.U16(range + 4);
                for (unsigned g = first; g <= last && g < sub->size(); g++) put(g, index + g - first);
            }
        }
    }
}

// The vertical forms of a file: every full-width character's glyph stands upright, in the form
// the font's vertical substitutions ("vert", "vrt2") give it, their lookups taken in the font's
// order, each on what the one before gave.
static void FindVerticalForms(FT_Face face, VerticalForms *forms)
{
    size_t glyphs = face->num_glyphs > 0 ? (size_t)face->num_glyphs : 0;
    forms->upright.assign(glyphs, false);
    forms->form.assign(glyphs, 0);
    TableBytes t;
    FT_ULong length = 0;
    if (!FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, NULL, &length) && length) {
        t.b.resize(length);
        if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, t.b.data(), &length)) t.b.clear();
    }
    std::vector<unsigned> lookups;
    size_t features = t.U16(6), lookupList = t.U16(8);
    unsigned featureCount = t.U16(features);
    for (unsigned i = 0; t.Holds(features + 2, featureCount, 6) && i < featureCount; i++) {
        size_t rec = features + 2 + 6 * i;
        if (t.U32(rec) != FT_MAKE_TAG('v', 'e', 'r', 't') && t.U32(rec) != FT_MAKE_TAG('v', 'r', 't', '2')) continue;
        size_t feature = features + t.U16(rec + 4);
        unsigned n = t.U16(feature + 2);
        for (unsigned k = 0; t.Holds(feature + 4, n, 2) && k < n; k++) lookups.push_back(t.U16(feature + 4 + 2 * k));
    }
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    std::vector<std::vector<FT_UInt>> subs;
    for (unsigned l : lookups) {
        if (l >= t.U16(lookupList) || !t.Holds(lookupList + 2, l + 1, 2)) continue;
        subs.emplace_back(glyphs, 0);
        SingleSubstitutions(t, lookupList + t.U16(lookupList + 2 + 2 * l), &subs.back());
    }
    FT_UInt gi = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &gi); gi; c = FT_Get_Next_Char(face, c, &gi)) {
        if (gi >= glyphs || !FullWidth(c)) continue;
        forms->upright[gi] = true;
        FT_UInt g = gi;
        for (const std::vector<FT_UInt> &sub : subs) g = sub[g] ? sub[g] : g;
        if (g != gi) {
            forms->form[gi] = g;
            forms->upright[g] = true;
        }
    }
}

static Font *MakeFont(FT_Library lib, std::shared_ptr<const FontFile> data, ULONG emPixels, FLONG flSim, BYTE charSet,
                      LONG escapement)
{
    Font *f = new Font();
    f->file = std::move(data);
    bool made;
    {
        std::lock_guard<std::mutex> g(g_faceLock);
        made = !FT_New_Memory_Face(lib, f->file->data, (FT_Long)f->file->size, 0, &f->face) &&
               !FT_Set_Pixel_Sizes(f->face, 0, emPixels);
        if (!made && f->face) FT_Done_Face(f->face);
    }
    if (!made) {
        delete f;
        return NULL;
    }
    f->ppem = emPixels;
    f->sim = flSim;
    f->charSet = charSet;
    f->escapement = escapement;
    // Notional (font design units) to device pixels, turned counter-clockwise on the device
    // (whose y grows downward) by the escapement.
    FLOATL s = (FLOATL)emPixels / (FLOATL)f->face->units_per_EM;
    double turn = escapement * 3.14159265358979323846 / 1800.0;
    FLOATL c = escapement ? (FLOATL)std::cos(turn) : 1, n = escapement ? (FLOATL)std::sin(turn) : 0;
    XFORML m = {s * c, -s * n, s * n, s * c, 0, 0};
    // FreeType's space has y growing upward: the same turn is counter-clockwise there.
    f->turn = {(FT_Fixed)std::lround(c * 65536.0), (FT_Fixed)std::lround(-n * 65536.0),
               (FT_Fixed)std::lround(n * 65536.0), (FT_Fixed)std::lround(c * 65536.0)};
    f->turned = escapement != 0;
    if (flSim & FO_VERT_FACE) {
        const FontFile &file = *f->file;
        std::call_once(file.verticalOnce, [&] { FindVerticalForms(f->face, &file.vertical); });
        f->vertical = &file.vertical;
        TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2);
        f->emTop = FT_MulFix(os2 ? os2->sTypoAscender : f->face->ascender, f->face->size->metrics.y_scale);
    }
    f->xform = PlatDdiCreateXform(&m);
    BuildIfi(f, charSet);
    return f;
}

FONTOBJ *PlatDdiCreateFontTurned(const char *fontFile, ULONG emPixels, FLONG flSim, BYTE charSet, LONG escapement)
{
    FT_Library lib = Library();
    if (!fontFile || !emPixels || emPixels > 10000 || !lib) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    std::shared_ptr<const FontFile> data = FontFileBytes(fontFile);
    if (!data) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    escapement %= 3600;
    Font *f = TakeIdleFont(data.get(), emPixels, flSim, charSet, escapement);
    if (!f) f = MakeFont(lib, std::move(data), emPixels, flSim, charSet, escapement);
    if (!f) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    StampFontObj(f);
    Register(f, OK_FONT);
    return &f->fo;
}

VOID PlatDdiDeleteFont(FONTOBJ *pfo)
{
    Font *f = FontOf(pfo);
    if (!f) return;
    Unregister(f);
    KeepIdleFont(f);
}

// The glyph a character is drawn with: in a vertical face its vertical form where it has one.
static HGLYPH CharGlyph(const Font *f, FT_ULong code)
{
    HGLYPH hg = (HGLYPH)FT_Get_Char_Index(f->face, code);
    if (f->vertical && hg < f->vertical->form.size() && f->vertical->form[hg])
        hg = f->vertical->form[hg];
    return hg;
}

BOOL PlatDdiCharGlyphs(FONTOBJ *pfo, const ULONG *codes, ULONG count, HGLYPH *phg)
{
    Font *f = FontOf(pfo);
    if (!f || (count && (!codes || !phg))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (ULONG i = 0; i < count; i++) phg[i] = CharGlyph(f, codes[i]);
    return TRUE;
}

STROBJ *PlatDdiCreateString(FONTOBJ *pfo, LPCWSTR text, ULONG cch, LONG x, LONG y, ULONG batch, DWORD codePage,
                            FLONG flAccel)
{
    Font *f = FontOf(pfo);
    if (!f || (cch && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Str *s = new Str();
    s->text.reserve(cch + 1);
    s->text.assign(text, text + cch);
    s->text.push_back(0);
    s->pos.reserve(cch);
    s->posOnly.reserve(cch);
    s->codePage = codePage;
    s->batch = batch;
    LONG pen = x;
    for (ULONG i = 0; i < cch; i++) {
        // Glyph indices are the caller's; a character is drawn in its face's form.
        HGLYPH hg = (flAccel & SO_GLYPHINDEX_TEXTOUT) ? (HGLYPH)text[i] : CharGlyph(f, text[i]);
        GlyphEntry *e = FontGlyph(pfo, hg, false);
        GLYPHPOS gp = {hg, e ? &e->def : NULL, {pen, y}};
        if (e) e->def.pgb = (GLYPHBITS *)e->bits.data();
        s->pos.push_back(gp);
        gp.pgdf = NULL;
        s->posOnly.push_back(gp);
        if (e) pen += (e->gd.fxD + 8) >> 4;
    }
    LONG asc = (LONG)((f->face->size->metrics.ascender + 63) >> 6);
    LONG desc = (LONG)((-f->face->size->metrics.descender + 63) >> 6);
    s->so.cGlyphs = cch;
    s->so.flAccel = flAccel | SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT;
    s->so.ulCharInc = 0;
    s->so.rclBkGround = {x, y - asc, pen, y + desc};
    s->so.pgp = batch ? NULL : s->pos.data();
    s->so.pwszOrg = s->text.data();
    Register(s, OK_STRING);
    return &s->so;
}

bool eng::SetStringPositions(STROBJ *pstro, const POINTL *pptl, ULONG count)
{
    if (!IsLive(pstro, OK_STRING) || !pptl) return false;
    Str *s = (Str *)pstro;
    if (count != s->pos.size()) return false;
    for (ULONG i = 0; i < count; i++) {
        s->pos[i].ptl = pptl[i];
        s->posOnly[i].ptl = pptl[i];
    }
    s->so.flAccel &= ~(FLONG)SO_FLAG_DEFAULT_PLACEMENT;
    return true;
}

VOID PlatDdiDeleteString(STROBJ *pstro)
{
    if (!IsLive(pstro, OK_STRING)) return;
    Unregister(pstro);
    delete (Str *)pstro;
}

extern "C" {

ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ *pfo, ULONG iMode, ULONG cGlyph, HGLYPH *phg, PVOID *ppvGlyph)
{
    if (!FontOf(pfo) || !cGlyph || !phg || !ppvGlyph || (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) return 0;
    GlyphEntry *e = FontGlyph(pfo, phg[0], iMode == FO_PATHOBJ);
    if (!e || (iMode == FO_PATHOBJ && !e->path)) return 0;
    // One glyph per call, as the interface allows.
    if (iMode == FO_PATHOBJ) e->gd.gdf.ppo = e->path;
    else e->gd.gdf.pgb = (GLYPHBITS *)e->bits.data();
    *ppvGlyph = &e->gd;
    return 1;
}

XFORMOBJ *APIENTRY FONTOBJ_pxoGetXform(FONTOBJ *pfo)
{
    Font *f = FontOf(pfo);
    return f ? f->xform : NULL;
}

IFIMETRICS *APIENTRY FONTOBJ_pifi(FONTOBJ *pfo)
{
    Font *f = FontOf(pfo);
    return f ? (IFIMETRICS *)f->ifi.data() : NULL;
}

PVOID APIENTRY FONTOBJ_pvTrueTypeFontFile(FONTOBJ *pfo, ULONG *pcjFile)
{
    Font *f = FontOf(pfo);
    if (pcjFile) *pcjFile = 0;
    if (!f || !(pfo->flFontType & FO_TYPE_TRUETYPE)) return NULL;
    if (pcjFile) *pcjFile = (ULONG)f->file->size;
    return (PVOID)f->file->data;
}

ULONG APIENTRY FONTOBJ_cGetAllGlyphHandles(FONTOBJ *pfo, HGLYPH *phg)
{
    Font *f = FontOf(pfo);
    if (!f) return 0;
    ULONG n = (ULONG)f->face->num_glyphs;
    if (phg)
        for (ULONG i = 0; i < n; i++) phg[i] = i;
    return n;
}

VOID APIENTRY FONTOBJ_vGetInfo(FONTOBJ *pfo, ULONG cjSize, FONTINFO *pfi)
{
    Font *f = FontOf(pfo);
    if (!f || !pfi || cjSize < sizeof(FONTINFO)) return;
    memset(pfi, 0, sizeof(FONTINFO));
    pfi->cjThis = sizeof(FONTINFO);
    pfi->flCaps = (pfo->flFontType & FO_TYPE_TRUETYPE) ? FO_OUTLINE_CAPABLE : 0;
    pfi->cGlyphsSupported = (ULONG)f->face->num_glyphs;
    // The largest glyph bitmap: the font box at this size, one bit per pixel, byte-aligned rows.
    double s = (double)f->ppem / f->face->units_per_EM;
    ULONG w = (ULONG)std::ceil((f->face->bbox.xMax - f->face->bbox.xMin) * s) + 2;
    ULONG h = (ULONG)std::ceil((f->face->bbox.yMax - f->face->bbox.yMin) * s) + 2;
    pfi->cjMaxGlyph1 = (ULONG)offsetof(GLYPHBITS, aj) + ((w + 7) / 8) * h;
}

FD_GLYPHSET *APIENTRY FONTOBJ_pfdg(FONTOBJ *pfo)
{
    Font *f = FontOf(pfo);
    if (!f) return NULL;
    if (f->glyphset.empty()) {
        std::vector<std::pair<WCHAR, HGLYPH>> map;
        FT_UInt gi;
        FT_ULong c = FT_Get_First_Char(f->face, &gi);
        while (gi != 0 && c <= 0xFFFF) {
            map.push_back({(WCHAR)c, (HGLYPH)gi});
            c = FT_Get_Next_Char(f->face, c, &gi);
        }
        FD_GLYPHSET *gs = MakeGlyphSet(map, GS_16BIT_HANDLES);
        if (!gs) return NULL;
        // Kept with the font; the run pointers are moved into the copy.
        f->glyphset.assign((BYTE *)gs, (BYTE *)gs + gs->cjThis);
        FD_GLYPHSET *mine = (FD_GLYPHSET *)f->glyphset.data();
        for (ULONG r = 0; r < mine->cRuns; r++)
            mine->awcrun[r].phg = (HGLYPH *)(f->glyphset.data() + ((BYTE *)gs->awcrun[r].phg - (BYTE *)gs));
        EngFreeMem(gs);
    }
    return (FD_GLYPHSET *)f->glyphset.data();
}

VOID APIENTRY STROBJ_vEnumStart(STROBJ *pstro)
{
    if (IsLive(pstro, OK_STRING)) ((Str *)pstro)->next = 0;
}

static BOOL EnumGlyphs(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos, bool positionsOnly)
{
    if (pc) *pc = 0;
    if (ppgpos) *ppgpos = NULL;
    if (!IsLive(pstro, OK_STRING) || !pc || !ppgpos) return FALSE;
    Str *s = (Str *)pstro;
    size_t total = s->pos.size();
    size_t n = s->batch ? std::min<size_t>(s->batch, total - s->next) : total - s->next;
    *pc = (ULONG)n;
    *ppgpos = n ? (positionsOnly ? s->posOnly.data() : s->pos.data()) + s->next : NULL;
    s->next += n;
    return s->next < total;
}

BOOL APIENTRY STROBJ_bEnum(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos) { return EnumGlyphs(pstro, pc, ppgpos, false); }

BOOL APIENTRY STROBJ_bEnumPositionsOnly(STROBJ *pstro, ULONG *pc, PGLYPHPOS *ppgpos)
{
    return EnumGlyphs(pstro, pc, ppgpos, true);
}

DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ *pstro)
{
    return IsLive(pstro, OK_STRING) ? ((Str *)pstro)->codePage : 0;
}

// A glyph set kept for copies: its bytes, and where each run's handles start within them.
struct GlyphSetImage {
    std::vector<BYTE> bytes;
    std::vector<size_t> runs;
};

// A copy of a kept glyph set in a block of its own, its runs pointing at the copy's handles.
static FD_GLYPHSET *CopyGlyphSet(const GlyphSetImage &image)
{
    FD_GLYPHSET *gs = (FD_GLYPHSET *)EngAllocMem(0, (ULONG)image.bytes.size(), 0);
    if (!gs) return NULL;
    memcpy(gs, image.bytes.data(), image.bytes.size());
    for (ULONG i = 0; i < gs->cRuns; i++)
        gs->awcrun[i].phg = (HGLYPH *)((BYTE *)gs + image.runs[i]);
    return gs;
}

FD_GLYPHSET *APIENTRY EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars)
{
    if (nFirstChar < 0 || cChars <= 0 || nFirstChar + cChars > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    UINT cp = nCodePage == 0 ? GetACP() : (UINT)nCodePage;
    // Each set is made once and handed out as a copy: drivers ask for the same set for every
    // device font of every device context.
    static std::mutex lock;
    static std::map<std::tuple<UINT, INT, INT>, GlyphSetImage> sets;
    std::lock_guard<std::mutex> g(lock);
    auto set = sets.find({cp, nFirstChar, cChars});
    if (set == sets.end()) {
        std::vector<std::pair<WCHAR, HGLYPH>> map;
        for (INT c = nFirstChar; c < nFirstChar + cChars; c++) {
            char ch = (char)c;
            WCHAR w = 0;
            // Lead bytes of a double-byte code page stand for no character on their own.
            if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &ch, 1, &w, 1) == 1)
                map.push_back({w, (HGLYPH)c});
        }
        FD_GLYPHSET *made = MakeGlyphSet(map, GS_8BIT_HANDLES);
        if (!made) return NULL;
        GlyphSetImage image;
        image.bytes.assign((BYTE *)made, (BYTE *)made + made->cjThis);
        for (ULONG i = 0; i < made->cRuns; i++)
            image.runs.push_back((size_t)((BYTE *)made->awcrun[i].phg - (BYTE *)made));
        EngFreeMem(made);
        set = sets.emplace(std::make_tuple(cp, nFirstChar, cChars), std::move(image)).first;
    }
    return CopyGlyphSet(set->second);
}

BOOL APIENTRY EngTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                         RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix)
{
    if (!pso || !pstro || !pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (IsDeviceSurface(pso)) {
        Surface *s = SurfaceOf(pso);
        PFN_DrvBitBlt blt = (PFN_DrvBitBlt)DeviceHook(pso->hdev, INDEX_DrvBitBlt);
        if (s && (s->hooks & HOOK_BITBLT) && blt && HookGuard::depth == 0)
            return TextByBlits(pso, blt, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
        RECTL b = TextBounds(pstro, pfo, prclExtra, prclOpaque);
        return PuntToBitmap(pso, pco, b, true, [&](SURFOBJ *tmp, CLIPOBJ *clip, POINTL off) {
            return TextBitmap(tmp, pstro, pfo, clip, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix, off);
        });
    }
    return TextBitmap(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix, POINTL{0, 0});
}

}  // extern "C"
