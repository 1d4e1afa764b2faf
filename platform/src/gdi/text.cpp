// Fonts and text: the logical font's face mapped to a TrueType file of the system, its
// realization at the DC's scale with the faces linked to it, text metrics and extents, font data,
// and text output through the driver's DrvTextOut or the engine's EngTextOut.
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include "gdi.h"
#include "printer.h"

namespace gdi {

// ---- faces and files
enum Family { FAM_SANS, FAM_SERIF, FAM_MONO, FAM_GOTHIC, FAM_PGOTHIC, FAM_MINCHO, FAM_PMINCHO, FAM_COUNT };

// Regular, bold, italic and bold italic files of each family; empty where the family has none
// (the engine then simulates the style).
static const char *const kFiles[FAM_COUNT][4] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf"},
    {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "", "", ""},
    {"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", "", "", ""},
    {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf", "", "", ""},
    {"/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf", "", "", ""},
};

// A face of the system: its name and the family of files that draws it, one of the same design
// and pitch. The Japanese faces go by their Japanese and their English names, as the platform
// offers both.
struct Face {
    const char16_t *name;
    Family family;
};

static const Face kFaces[] = {
    {u"Arial", FAM_SANS},
    {u"Helvetica", FAM_SANS},
    {u"Segoe UI", FAM_SANS},
    {u"Tahoma", FAM_SANS},
    {u"Verdana", FAM_SANS},
    {u"MS Sans Serif", FAM_SANS},
    {u"Microsoft Sans Serif", FAM_SANS},
    {u"DejaVu Sans", FAM_SANS},
    {u"Times New Roman", FAM_SERIF},
    {u"Times", FAM_SERIF},
    {u"Century", FAM_SERIF},
    {u"Georgia", FAM_SERIF},
    {u"DejaVu Serif", FAM_SERIF},
    {u"Courier New", FAM_MONO},
    {u"Courier", FAM_MONO},
    {u"Consolas", FAM_MONO},
    {u"Lucida Console", FAM_MONO},
    {u"DejaVu Sans Mono", FAM_MONO},
    {u"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF", FAM_GOTHIC},           // MS Gothic in Japanese
    {u"MS Gothic", FAM_GOTHIC},
    {u"IPAGothic", FAM_GOTHIC},
    {u"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", FAM_PGOTHIC},    // MS PGothic in Japanese
    {u"MS PGothic", FAM_PGOTHIC},
    {u"MS UI Gothic", FAM_PGOTHIC},
    {u"\x30E1\x30A4\x30EA\x30AA", FAM_PGOTHIC},                       // Meiryo in Japanese
    {u"Meiryo", FAM_PGOTHIC},
    {u"Meiryo UI", FAM_PGOTHIC},
    {u"\x6E38\x30B4\x30B7\x30C3\x30AF", FAM_PGOTHIC},                 // Yu Gothic in Japanese
    {u"Yu Gothic", FAM_PGOTHIC},
    {u"IPAPGothic", FAM_PGOTHIC},
    {u"\xFF2D\xFF33 \x660E\x671D", FAM_MINCHO},                       // MS Mincho in Japanese
    {u"MS Mincho", FAM_MINCHO},
    {u"IPAMincho", FAM_MINCHO},
    {u"\xFF2D\xFF33 \xFF30\x660E\x671D", FAM_PMINCHO},                // MS PMincho in Japanese
    {u"MS PMincho", FAM_PMINCHO},
    {u"\x6E38\x660E\x671D", FAM_PMINCHO},                              // Yu Mincho in Japanese
    {u"Yu Mincho", FAM_PMINCHO},
    {u"IPAPMincho", FAM_PMINCHO},
};

// The face of that name, compared as the platform compares face names (without regard to case);
// NULL when the system has no such face.
static const Face *FindFace(LPCWSTR name)
{
    for (const Face &f : kFaces)
        if (!lstrcmpiW(name, (LPCWSTR)f.name)) return &f;
    return NULL;
}

static bool IsJapanese(Family fam)
{
    return fam == FAM_GOTHIC || fam == FAM_PGOTHIC || fam == FAM_MINCHO || fam == FAM_PMINCHO;
}

// The faces linked to each family, tried in order for a character the family's face has no glyph
// for, as the platform links a Japanese face to its Latin faces and those to the Japanese ones
// (FAM_COUNT: none).
static const Family kLinks[FAM_COUNT][kFontLinks] = {
    {FAM_PGOTHIC, FAM_GOTHIC},   // sans
    {FAM_PGOTHIC, FAM_GOTHIC},   // serif
    {FAM_GOTHIC, FAM_PGOTHIC},   // mono
    {FAM_SANS, FAM_COUNT},       // gothic
    {FAM_SANS, FAM_COUNT},       // proportional gothic
    {FAM_SERIF, FAM_COUNT},      // mincho
    {FAM_SERIF, FAM_COUNT},      // proportional mincho
};

static bool Exists(const char *path)
{
    struct stat st;
    return *path && stat(path, &st) == 0;
}

static Family PickFamily(const LOGFONTW &lf)
{
    if (const Face *face = FindFace(lf.lfFaceName)) return face->family;
    if (lf.lfCharSet == SHIFTJIS_CHARSET) return (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? FAM_GOTHIC : FAM_PGOTHIC;
    if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return FAM_MONO;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return FAM_SERIF;
    return FAM_SANS;
}

static BYTE FamilyCharSet(Family fam) { return IsJapanese(fam) ? SHIFTJIS_CHARSET : ANSI_CHARSET; }

// A Japanese face has a vertical face too: "@" and its name.
static bool HasVerticalFace(Family fam) { return IsJapanese(fam); }

// The file of a family in the style a logical font asks for, and the styles the engine must
// simulate where the family has no file of that style; NULL when the family has no file.
static const char *StyleFile(Family fam, const LOGFONTW &lf, FLONG *sim)
{
    bool regular = Exists(kFiles[fam][0]);
    bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
    int want = (bold ? 1 : 0) + (italic ? 2 : 0);
    *sim = 0;
    if (want ? Exists(kFiles[fam][want]) : regular) return kFiles[fam][want];
    if (bold) *sim |= FO_SIM_BOLD;
    if (italic) *sim |= FO_SIM_ITALIC;
    return regular ? kFiles[fam][0] : NULL;
}

// The file of a logical font, its family and the styles the engine must simulate; NULL when none
// exists. "@" and a name is the vertical face of the Japanese face the name gives (FO_VERT_FACE).
static const char *PickFile(const LOGFONTW &lf, Family *family, FLONG *sim, BYTE *charSet)
{
    bool at = lf.lfFaceName[0] == L'@';
    LOGFONTW named = lf;
    if (at) lstrcpynW(named.lfFaceName, lf.lfFaceName + 1, LF_FACESIZE);
    Family fam = PickFamily(named);
    if (!Exists(kFiles[fam][0]) && fam != FAM_SANS) fam = FAM_SANS;
    *family = fam;
    *charSet = lf.lfCharSet != DEFAULT_CHARSET ? lf.lfCharSet : FamilyCharSet(fam);
    const char *file = StyleFile(fam, lf, sim);
    if (at && HasVerticalFace(fam)) *sim |= FO_VERT_FACE;
    return file;
}

// ---- realization
void DropRealizedFont(DC *dc)
{
    if (!dc->pfo) return;
    PFN_DrvDestroyFont destroy =
        dc->drv ? (PFN_DrvDestroyFont)DriverHook(dc->drv.get(), INDEX_DrvDestroyFont) : NULL;
    auto drop = [&](FONTOBJ *&pfo) {
        if (!pfo) return;
        if (destroy) destroy(pfo);
        PlatDdiDeleteFont(pfo);
        pfo = NULL;
    };
    for (int k = 0; k < kFontLinks; k++) {
        drop(dc->pfoLinks[k]);
        dc->pfoLinksTried[k] = false;
    }
    drop(dc->pfo);
    dc->pfoFont = NULL;
}

static double EmScale(FONTOBJ *pfo)
{
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    return ifi && ifi->fwdUnitsPerEm ? 1.0 / ifi->fwdUnitsPerEm : 1.0;
}

// The DC's font at its size in device pixels; NULL with the error set.
static FONTOBJ *Realize(DC *dc)
{
    if (dc->pfo && dc->pfoFont == dc->font) return dc->pfo;
    DropRealizedFont(dc);
    const LOGFONTW &lf = dc->font->lf;
    Family fam;
    FLONG sim;
    BYTE charSet;
    const char *file = PickFile(lf, &fam, &sim, &charSet);
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    double sy = ScaleY(DeviceMatrix(dc));
    double h = lf.lfHeight ? std::fabs((double)lf.lfHeight) * sy : dc->dpiY / 6.0;   // 12 points by default
    ULONG em = (ULONG)std::max(1.0, std::min(10000.0, std::round(h)));
    FONTOBJ *pfo = PlatDdiCreateFontTurned(file, em, sim, charSet, lf.lfEscapement);
    if (pfo && lf.lfHeight > 0) {
        // A positive height is the cell height: ascent and descent together.
        IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
        double cell = ifi ? ifi->fwdWinAscender + ifi->fwdWinDescender : 0;
        ULONG fit = cell > 0 ? (ULONG)std::max(1.0, std::round(h * ifi->fwdUnitsPerEm / cell)) : em;
        if (fit != em) {
            PlatDdiDeleteFont(pfo);
            pfo = PlatDdiCreateFontTurned(file, std::min<ULONG>(fit, 10000), sim, charSet, lf.lfEscapement);
            em = fit;
        }
    }
    dc->pfo = pfo;
    dc->pfoFont = pfo ? dc->font : NULL;
    dc->pfoEm = em;
    dc->pfoFamily = fam;
    return pfo;
}

// Link k of the DC's realized font: its family's file in the style the logical font asks for, at
// the same em size and turn, the style simulated where the file lacks it; NULL when there is none.
static FONTOBJ *LinkedFont(DC *dc, int k)
{
    if (!dc->pfoLinksTried[k]) {
        dc->pfoLinksTried[k] = true;
        const LOGFONTW &lf = dc->font->lf;
        Family fam = kLinks[dc->pfoFamily][k];
        FLONG sim = 0;
        const char *file = fam != FAM_COUNT ? StyleFile(fam, lf, &sim) : NULL;
        sim |= dc->pfo->flFontType & FO_VERT_FACE;   // a vertical face's links are vertical too
        if (file) dc->pfoLinks[k] = PlatDdiCreateFontTurned(file, dc->pfoEm, sim, FamilyCharSet(fam), lf.lfEscapement);
    }
    return dc->pfoLinks[k];
}

struct DevMetrics {
    LONG ascent, descent, height;
};

static DevMetrics Metrics(DC *dc, FONTOBJ *pfo)
{
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    double s = dc->pfoEm * EmScale(pfo);
    DevMetrics m;
    m.ascent = (LONG)std::ceil(ifi->fwdWinAscender * s);
    m.descent = (LONG)std::ceil(ifi->fwdWinDescender * s);
    m.height = m.ascent + m.descent;
    return m;
}

static UINT CodePageOf(BYTE charSet) { return charSet == SHIFTJIS_CHARSET ? 932 : charSet == ANSI_CHARSET ? 1252 : 0; }

// A string at the origin with the default placement; the caller places and frees it.
static STROBJ *MakeString(FONTOBJ *pfo, LPCWSTR s, UINT c, bool glyphIndex)
{
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    return PlatDdiCreateString(pfo, s, c, 0, 0, 0, CodePageOf(ifi ? ifi->jWinCharSet : 0),
                               glyphIndex ? SO_GLYPHINDEX_TEXTOUT : 0);
}

static LONG Round(double v) { return (LONG)std::lround(v); }

// A piece of a string drawn with one face: `count` characters from character `first`, as a
// string of that face placed from the origin.
struct Run {
    FONTOBJ *pfo;
    UINT first, count;
    STROBJ *str;
};

static void FreeRuns(std::vector<Run> *runs)
{
    for (Run &r : *runs) PlatDdiDeleteString(r.str);
    runs->clear();
}

// The advance of a run placed from the origin by its face's advances.
static LONG Advance(const Run &r) { return r.str->rclBkGround.right - r.str->rclBkGround.left; }

// The characters of a string: the unit each starts at (the string's length after the last) and
// its code, a surrogate pair being one character beyond U+FFFF.
static void Characters(LPCWSTR s, UINT c, std::vector<UINT> *starts, std::vector<ULONG> *codes)
{
    for (UINT i = 0; i < c; i++) {
        starts->push_back(i);
        bool pair = i + 1 < c && s[i] >= 0xD800 && s[i] <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
        codes->push_back(pair ? 0x10000 + (((ULONG)s[i] - 0xD800) << 10) + (s[i + 1] - 0xDC00) : s[i]);
        if (pair) i++;
    }
    starts->push_back(c);
}

// The string in runs of the faces that draw it, and where each character starts in `starts`: a
// character with the selected face where that has a glyph for it, else with the first linked face
// that has one; a character no face holds keeps the selected face's missing glyph. A character
// beyond U+FFFF goes to the driver as its face's glyph index, in a run of such characters, since a
// driver takes one 16-bit code a glyph. Glyph indices are the selected face's own: that text is
// one run, one glyph a unit.
static bool MakeRuns(DC *dc, FONTOBJ *pfo, LPCWSTR s, UINT c, bool glyphIndex, std::vector<Run> *runs,
                     std::vector<UINT> *starts)
{
    runs->clear();
    starts->clear();
    std::vector<ULONG> codes;
    if (glyphIndex) {
        for (UINT i = 0; i <= c; i++) starts->push_back(i);
        STROBJ *str = MakeString(pfo, s, c, true);
        if (str) runs->push_back({pfo, 0, c, str});
        return str != NULL;
    }
    Characters(s, c, starts, &codes);
    const UINT n = (UINT)codes.size();
    std::vector<HGLYPH> glyphs(n);
    if (!PlatDdiCharGlyphs(pfo, codes.data(), n, glyphs.data())) return false;
    std::vector<int> face(n, 0);   // 0 the selected face, k + 1 its link k
    std::vector<UINT> lacking;
    for (UINT g = 0; g < n; g++)
        if (!glyphs[g]) lacking.push_back(g);
    for (int k = 0; k < kFontLinks && !lacking.empty(); k++) {
        FONTOBJ *link = LinkedFont(dc, k);
        std::vector<ULONG> wanted;
        for (UINT g : lacking) wanted.push_back(codes[g]);
        std::vector<HGLYPH> found(wanted.size());
        if (!link || !PlatDdiCharGlyphs(link, wanted.data(), (ULONG)wanted.size(), found.data())) continue;
        std::vector<UINT> still;
        for (size_t j = 0; j < lacking.size(); j++) {
            if (found[j]) {
                face[lacking[j]] = k + 1;
                glyphs[lacking[j]] = found[j];
            } else {
                still.push_back(lacking[j]);
            }
        }
        lacking.swap(still);
    }
    for (UINT first = 0, end; first < n; first = end) {
        bool beyond = codes[first] > 0xFFFF;
        for (end = first + 1; end < n && face[end] == face[first] && (codes[end] > 0xFFFF) == beyond;) end++;
        FONTOBJ *f = face[first] ? dc->pfoLinks[face[first] - 1] : pfo;
        STROBJ *str;
        if (beyond) {
            // A TrueType face has fewer than 65536 glyphs: each index fits a unit.
            std::vector<WCHAR> indices(glyphs.begin() + first, glyphs.begin() + end);
            str = MakeString(f, indices.data(), end - first, true);
        } else {
            str = MakeString(f, s + (*starts)[first], (*starts)[end] - (*starts)[first], false);
        }
        if (!str) {
            FreeRuns(runs);
            return false;
        }
        runs->push_back({f, first, end - first, str});
    }
    return true;
}

// Underline and strikeout bars of a run of text, for prclExtra (ended by an empty rectangle).
static std::vector<RECTL> Decorations(DC *dc, FONTOBJ *pfo, LONG x0, LONG x1, LONG baseline)
{
    std::vector<RECTL> bars;
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    double s = dc->pfoEm * EmScale(pfo);
    auto bar = [&](double pos, double size) {
        LONG h = std::max<LONG>(1, Round(size * s)), top = baseline - Round(pos * s) - h / 2;
        bars.push_back({x0, top, x1, top + h});
    };
    if (dc->font->lf.lfUnderline) bar(ifi->fwdUnderscorePosition, ifi->fwdUnderscoreSize ? ifi->fwdUnderscoreSize : 50);
    if (dc->font->lf.lfStrikeOut) bar(ifi->fwdStrikeoutPosition, ifi->fwdStrikeoutSize ? ifi->fwdStrikeoutSize : 50);
    if (!bars.empty()) bars.push_back({0, 0, 0, 0});
    return bars;
}

static void Grow(RECTL *r, const RECTL &o)
{
    r->left = std::min(r->left, o.left);
    r->top = std::min(r->top, o.top);
    r->right = std::max(r->right, o.right);
    r->bottom = std::max(r->bottom, o.bottom);
}

// Where a string lies on the device: its start on the baseline, its advance and the bounds of its
// text cell (ascent above and descent below the baseline, from start to end), turned with the
// font's escapement where the baseline is.
struct Placement {
    LONG x0, baseline, width;
    DevMetrics dm;
    bool turned;
    RECTL cell;
};

// Each run's start and end along the baseline, the string's from `start` to `end`: a run ends
// where the next one starts.
static std::vector<std::pair<LONG, LONG>> Spans(const std::vector<Run> &runs, const std::vector<POINTL> &pos,
                                                LONG start, LONG end)
{
    std::vector<std::pair<LONG, LONG>> spans;
    for (size_t r = 0; r < runs.size(); r++)
        spans.push_back({r ? pos[runs[r].first].x : start, r + 1 < runs.size() ? pos[runs[r + 1].first].x : end});
    return spans;
}

// The glyphs of a turned baseline: the reference point moved by the alignment along the
// baseline (u) and across it (v, toward the descent), each glyph at its offset along u.
static void PlaceTurned(DC *dc, const std::vector<Run> &runs, const std::vector<POINTL> &pos, POINTL org,
                        Placement *pl)
{
    double turn = (dc->font->lf.lfEscapement % 3600) * 3.14159265358979323846 / 1800.0;
    double ux = std::cos(turn), uy = -std::sin(turn), vx = std::sin(turn), vy = std::cos(turn);
    UINT h = dc->textAlign & TA_CENTER, v = dc->textAlign & TA_BASELINE;
    double a0 = h == TA_RIGHT ? -pl->width : h == TA_CENTER ? -pl->width / 2.0 : 0;
    double b0 = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -pl->dm.descent : pl->dm.ascent;
    double bx = org.x + ux * a0 + vx * b0, by = org.y + uy * a0 + vy * b0;
    auto cell = [&](double from, double to) {
        double xs[4], ys[4];
        const double ends[2] = {from, to}, sides[2] = {(double)-pl->dm.ascent, (double)pl->dm.descent};
        for (int i = 0; i < 4; i++) {
            xs[i] = bx + ux * ends[i & 1] + vx * sides[i >> 1];
            ys[i] = by + uy * ends[i & 1] + vy * sides[i >> 1];
        }
        return RECTL{Round(*std::min_element(xs, xs + 4)), Round(*std::min_element(ys, ys + 4)),
                     Round(*std::max_element(xs, xs + 4)), Round(*std::max_element(ys, ys + 4))};
    };
    std::vector<std::pair<LONG, LONG>> spans = Spans(runs, pos, 0, pl->width);
    for (size_t r = 0; r < runs.size(); r++) {
        std::vector<POINTL> at(runs[r].count);
        for (UINT i = 0; i < runs[r].count; i++) {
            LONG along = pos[runs[r].first + i].x;
            at[i] = {Round(bx + ux * along), Round(by + uy * along)};
        }
        eng::SetStringPositions(runs[r].str, at.data(), runs[r].count);
        runs[r].str->flAccel &= ~(FLONG)SO_HORIZONTAL;
        runs[r].str->rclBkGround = cell(spans[r].first, spans[r].second);
    }
    pl->cell = cell(0, pl->width);
    pl->turned = true;
    pl->x0 = Round(bx);
    pl->baseline = Round(by);
}

// Places the runs' glyphs by their faces' advances, each run from where the last one's advance
// ends, or by the caller's (a logical advance a unit, or an x and y pair with ETO_PDY) at the
// reference point as the DC's text alignment says, and moves the current position when the
// alignment asks for it.
static Placement PlaceRuns(DC *dc, const std::vector<Run> &runs, const std::vector<UINT> &starts, FONTOBJ *pfo,
                           int x, int y, const INT *lpDx, bool pdy)
{
    Matrix m = DeviceMatrix(dc);
    std::vector<POINTL> pos;
    double ax = 0, ay = 0;
    LONG pen = 0;
    for (const Run &r : runs) {
        for (UINT i = 0; i < r.count; i++) {
            UINT g = r.first + i;
            pos.push_back(lpDx ? POINTL{Round(m.a * ax + m.c * ay), Round(m.b * ax + m.d * ay)}
                               : POINTL{pen + r.str->pgp[i].ptl.x, 0});
            // The caller gives an advance a unit: a surrogate pair's character takes both of its.
            for (UINT u = starts[g]; lpDx && u < starts[g + 1]; u++) {
                ax += lpDx[pdy ? 2 * u : u];
                if (pdy) ay += lpDx[2 * u + 1];
            }
        }
        pen += Advance(r);
    }
    Placement pl;
    pl.dm = Metrics(dc, pfo);
    pl.turned = false;
    pl.width = lpDx ? Round(m.a * ax + m.c * ay) : pen;
    POINT ref = (dc->textAlign & TA_UPDATECP) ? dc->cp : POINT{x, y};
    POINTL org = ToDevice(m, ref.x, ref.y);
    UINT h = dc->textAlign & TA_CENTER, v = dc->textAlign & TA_BASELINE;
    if (dc->font->lf.lfEscapement % 3600 != 0) {
        PlaceTurned(dc, runs, pos, org, &pl);
        return pl;
    }
    pl.x0 = org.x - (h == TA_RIGHT ? pl.width : h == TA_CENTER ? pl.width / 2 : 0);
    pl.baseline = org.y + (v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -pl.dm.descent : pl.dm.ascent);
    for (POINTL &p : pos) {
        p.x += pl.x0;
        p.y += pl.baseline;
    }
    std::vector<std::pair<LONG, LONG>> spans = Spans(runs, pos, pl.x0, pl.x0 + pl.width);
    for (size_t r = 0; r < runs.size(); r++) {
        eng::SetStringPositions(runs[r].str, &pos[runs[r].first], runs[r].count);
        runs[r].str->rclBkGround = {spans[r].first, pl.baseline - pl.dm.ascent, spans[r].second,
                                    pl.baseline + pl.dm.descent};
    }
    pl.cell = {pl.x0, pl.baseline - pl.dm.ascent, pl.x0 + pl.width, pl.baseline + pl.dm.descent};
    if (dc->textAlign & TA_UPDATECP) dc->cp.x = ref.x + Round(pl.width / ScaleX(m)) * (h == TA_RIGHT ? -1 : 1);
    return pl;
}

// Hands the placed runs to DrvTextOut, or to the engine, each with its own face: the first with
// the background and bars of the whole string, so that they are drawn once and under all its text.
static BOOL DrawRuns(DC *dc, const std::vector<Run> &runs, FONTOBJ *pfo, const Placement &pl, UINT options,
                     const RECTL &rect)
{
    // The background: the caller's rectangle, or the text's cell on an opaque background.
    bool opaqueRect = (options & ETO_OPAQUE) != 0, opaqueCell = !opaqueRect && dc->bkMode == OPAQUE;
    RECTL opaque = opaqueRect ? rect : pl.cell;
    // Bars are rectangles of the device: a turned baseline gets none.
    std::vector<RECTL> bars;
    if (!pl.turned) bars = Decorations(dc, pfo, pl.x0, pl.x0 + pl.width, pl.baseline);
    LONG slack = (LONG)dc->pfoEm;   // overhangs of italic and wide glyphs
    RECTL bounds = {pl.cell.left - slack, pl.cell.top - slack, pl.cell.right + slack, pl.cell.bottom + slack};
    if (opaqueRect || opaqueCell) Grow(&bounds, opaque);
    Rects extra(1, rect);
    CLIPOBJ *co = MakeClip(dc, bounds, (options & ETO_CLIPPED) ? &extra : NULL);
    if (!co) return TRUE;
    BRUSHOBJ *fore = PlatDdiCreateSolidBrush(DeviceColor(dc, dc->textColor));
    BRUSHOBJ *back = (opaqueRect || opaqueCell) ? PlatDdiCreateSolidBrush(DeviceColor(dc, dc->bkColor)) : NULL;
    PlatDdiSetBrushTarget(fore, dc->surf);
    if (back) PlatDdiSetBrushTarget(back, dc->surf);
    POINTL brushOrg = {0, 0};
    MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    PFN fn;
    bool hooked = SurfaceHooks(dc, HOOK_TEXTOUT, INDEX_DrvTextOut, &fn);
    BOOL ok = TRUE;
    for (size_t r = 0; r < runs.size() && ok; r++) {
        RECTL *prclOpaque = back && r == 0 ? &opaque : NULL;
        RECTL *prclExtra = bars.empty() || r ? NULL : bars.data();
        BRUSHOBJ *pboOpaque = prclOpaque ? back : NULL;
        ok = hooked ? ((PFN_DrvTextOut)fn)(dc->surf, runs[r].str, runs[r].pfo, co, prclExtra, prclOpaque, fore,
                                           pboOpaque, &brushOrg, mix)
                    : EngTextOut(dc->surf, runs[r].str, runs[r].pfo, co, prclExtra, prclOpaque, fore, pboOpaque,
                                 &brushOrg, mix);
    }
    PlatDdiDeleteBrush(fore);
    if (back) PlatDdiDeleteBrush(back);
    EngDeleteClip(co);
    return ok;
}

// The font enumeration: `proc` called for each installed face that `name` names (an empty name:
// every face) in the character set `charSet` (DEFAULT_CHARSET: any), upright and, where the family
// has one and not `uprightOnly`, italic; after each Japanese face its vertical face, "@" and its
// name. The callback's last answer; 0 when it stopped.
static int EnumFaces(LPCWSTR name, BYTE charSet, bool uprightOnly, FONTENUMPROCW proc, LPARAM lParam)
{
    int result = 1;
    for (int row = 0; row < 2 * (int)ARRAYSIZE(kFaces); row++) {
        const Face &f = kFaces[row / 2];
        const bool vertical = row % 2 != 0;
        if (vertical && !HasVerticalFace(f.family)) continue;
        WCHAR faceName[LF_FACESIZE] = L"@";
        lstrcpynW(faceName + (vertical ? 1 : 0), (LPCWSTR)f.name, LF_FACESIZE - (vertical ? 1 : 0));
        if (name[0] && lstrcmpiW(name, faceName)) continue;
        if (!Exists(kFiles[f.family][0])) continue;
        BYTE faceCharSet = FamilyCharSet(f.family);
        if (charSet != DEFAULT_CHARSET && charSet != faceCharSet) continue;
        bool fixed = f.family == FAM_MONO || f.family == FAM_GOTHIC || f.family == FAM_MINCHO;
        bool roman = f.family == FAM_SERIF || f.family == FAM_MINCHO || f.family == FAM_PMINCHO;
        for (int italic = 0; italic < (uprightOnly ? 1 : 2); italic++) {
            if (italic && !Exists(kFiles[f.family][2])) continue;
            ENUMLOGFONTEXW elf = {};
            LOGFONTW &lf = elf.elfLogFont;
            lf.lfHeight = 16;
            lf.lfWeight = FW_NORMAL;
            lf.lfItalic = (BYTE)italic;
            lf.lfCharSet = faceCharSet;
            lf.lfOutPrecision = OUT_STROKE_PRECIS;
            lf.lfClipPrecision = CLIP_STROKE_PRECIS;
            lf.lfQuality = DRAFT_QUALITY;
            lf.lfPitchAndFamily = (fixed ? FIXED_PITCH : VARIABLE_PITCH) |
                                  (roman ? FF_ROMAN : f.family == FAM_MONO ? FF_MODERN : FF_SWISS);
            lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
            lstrcpynW(elf.elfFullName, faceName, LF_FULLFACESIZE);
            lstrcpynW(elf.elfStyle, italic ? L"Italic" : L"Regular", LF_FACESIZE);
            NEWTEXTMETRICEXW ntm = {};
            ntm.ntmTm.tm.tmHeight = lf.lfHeight;
            ntm.ntmTm.tm.tmWeight = lf.lfWeight;
            ntm.ntmTm.tm.tmItalic = lf.lfItalic;
            ntm.ntmTm.tm.tmCharSet = faceCharSet;
            ntm.ntmTm.tm.tmPitchAndFamily = (BYTE)(lf.lfPitchAndFamily | TMPF_TRUETYPE);
            result = proc(&lf, (const TEXTMETRICW *)&ntm, TRUETYPE_FONTTYPE, lParam);
            if (!result) return 0;
        }
    }
    return result;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    FONTOBJ *pfo = lptm ? Realize(dc) : NULL;
    if (!pfo) {
        if (!lptm) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    IFIMETRICS *ifi = FONTOBJ_pifi(pfo);
    Matrix m = DeviceMatrix(dc);
    double s = dc->pfoEm * EmScale(pfo), sx = ScaleX(m), sy = ScaleY(m);
    DevMetrics dm = Metrics(dc, pfo);
    const LOGFONTW &lf = dc->font->lf;
    *lptm = TEXTMETRICW();
    lptm->tmAscent = Round(dm.ascent / sy);
    lptm->tmDescent = Round(dm.descent / sy);
    lptm->tmHeight = lptm->tmAscent + lptm->tmDescent;
    lptm->tmInternalLeading = std::max<LONG>(0, Round((dm.height - (double)dc->pfoEm) / sy));
    lptm->tmExternalLeading = std::max<LONG>(0, Round(ifi->fwdMacLineGap * s / sy));
    lptm->tmAveCharWidth = Round(ifi->fwdAveCharWidth * s / sx);
    lptm->tmMaxCharWidth = Round(ifi->fwdMaxCharInc * s / sx);
    lptm->tmWeight = lf.lfWeight ? lf.lfWeight : ifi->usWinWeight;
    lptm->tmDigitizedAspectX = dc->dpiX;
    lptm->tmDigitizedAspectY = dc->dpiY;
    lptm->tmFirstChar = ifi->wcFirstChar;
    lptm->tmLastChar = ifi->wcLastChar;
    lptm->tmDefaultChar = ifi->wcDefaultChar;
    lptm->tmBreakChar = ifi->wcBreakChar;
    lptm->tmItalic = lf.lfItalic ? 1 : 0;
    lptm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    lptm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The low bit is set for variable pitch; 2 and 4 mark a scalable TrueType font.
    bool fixed = (ifi->jWinPitchAndFamily & 3) == FIXED_PITCH;
    lptm->tmPitchAndFamily = (BYTE)((ifi->jWinPitchAndFamily & 0xF0) | 0x06 | (fixed ? 0 : 1));
    lptm->tmCharSet = ifi->jWinCharSet;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    if (!psizl || c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The advances of the faces that draw the string: the selected face and those linked to it.
    FONTOBJ *pfo = Realize(dc);
    std::vector<Run> runs;
    std::vector<UINT> starts;
    if (!pfo || !MakeRuns(dc, pfo, lpString, (UINT)c, false, &runs, &starts)) return FALSE;
    LONG width = 0;
    for (const Run &r : runs) width += Advance(r);
    FreeRuns(&runs);
    Matrix m = DeviceMatrix(dc);
    psizl->cx = Round(width / ScaleX(m));
    psizl->cy = Round(Metrics(dc, pfo).height / ScaleY(m));
    return TRUE;
}

BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl)
{
    return GetTextExtentPoint32W(hdc, lpString, c, psizl);
}

UINT WINAPI GetOutlineTextMetricsW(HDC hdc, UINT cbData, LPOUTLINETEXTMETRICW potm)
{
    DC *dc = GetDC(hdc);
    if (!dc) return 0;
    TEXTMETRICW tm;
    FONTOBJ *pfo = Realize(dc);
    IFIMETRICS *ifi = pfo ? FONTOBJ_pifi(pfo) : NULL;
    if (!ifi || !GetTextMetricsW(hdc, &tm)) return 0;
    // The names behind the record: family, face, style and full name (the face again).
    LPCWSTR names[4] = {(LPCWSTR)((BYTE *)ifi + ifi->dpwszFamilyName), (LPCWSTR)((BYTE *)ifi + ifi->dpwszFaceName),
                        (LPCWSTR)((BYTE *)ifi + ifi->dpwszStyleName), (LPCWSTR)((BYTE *)ifi + ifi->dpwszFaceName)};
    std::vector<BYTE> out(sizeof(OUTLINETEXTMETRICW));
    ULONG_PTR at[4];
    for (int i = 0; i < 4; i++) {
        at[i] = (ULONG_PTR)out.size();
        const BYTE *text = (const BYTE *)names[i];
        out.insert(out.end(), text, text + (lstrlenW(names[i]) + 1) * sizeof(WCHAR));
    }
    UINT total = (UINT)out.size();
    if (!potm) return total;
    Matrix m = DeviceMatrix(dc);
    double s = dc->pfoEm * EmScale(pfo), sx = s / ScaleX(m), sy = s / ScaleY(m);
    OUTLINETEXTMETRICW otm = {};
    otm.otmSize = total;
    otm.otmTextMetrics = tm;
    otm.otmPanoseNumber = ifi->panose;
    otm.otmfsSelection = ifi->fsSelection;
    otm.otmfsType = ifi->fsType;
    otm.otmsCharSlopeRise = 1;
    otm.otmEMSquare = ifi->fwdUnitsPerEm;
    otm.otmAscent = Round(ifi->fwdTypoAscender * sy);
    otm.otmDescent = Round(ifi->fwdTypoDescender * sy);
    otm.otmLineGap = (UINT)std::max<LONG>(0, Round(ifi->fwdTypoLineGap * sy));
    otm.otmsCapEmHeight = (UINT)std::max<LONG>(0, Round(ifi->fwdCapHeight * sy));
    otm.otmsXHeight = (UINT)std::max<LONG>(0, Round(ifi->fwdXHeight * sy));
    // The font box in font units (y up) scaled: left, top, right, bottom.
    otm.otmrcFontBox = {Round(ifi->rclFontBox.left * sx), Round(ifi->rclFontBox.top * sy),
                        Round(ifi->rclFontBox.right * sx), Round(ifi->rclFontBox.bottom * sy)};
    otm.otmMacAscent = Round(ifi->fwdMacAscender * sy);
    otm.otmMacDescent = Round(ifi->fwdMacDescender * sy);
    otm.otmMacLineGap = (UINT)std::max<LONG>(0, Round(ifi->fwdMacLineGap * sy));
    otm.otmptSubscriptSize = {Round(ifi->fwdSubscriptXSize * sx), Round(ifi->fwdSubscriptYSize * sy)};
    otm.otmptSubscriptOffset = {Round(ifi->fwdSubscriptXOffset * sx), Round(ifi->fwdSubscriptYOffset * sy)};
    otm.otmptSuperscriptSize = {Round(ifi->fwdSuperscriptXSize * sx), Round(ifi->fwdSuperscriptYSize * sy)};
    otm.otmptSuperscriptOffset = {Round(ifi->fwdSuperscriptXOffset * sx), Round(ifi->fwdSuperscriptYOffset * sy)};
    otm.otmsStrikeoutSize = (UINT)std::max<LONG>(0, Round(ifi->fwdStrikeoutSize * sy));
    otm.otmsStrikeoutPosition = Round(ifi->fwdStrikeoutPosition * sy);
    otm.otmsUnderscoreSize = Round(ifi->fwdUnderscoreSize * sy);
    otm.otmsUnderscorePosition = Round(ifi->fwdUnderscorePosition * sy);
    otm.otmpFamilyName = (PSTR)at[0];
    otm.otmpFaceName = (PSTR)at[1];
    otm.otmpStyleName = (PSTR)at[2];
    otm.otmpFullName = (PSTR)at[3];
    memcpy(out.data(), &otm, sizeof otm);
    UINT n = std::min(cbData, total);
    memcpy(potm, out.data(), n);
    return n;
}

static DWORD BigEndian32(const BYTE *p) { return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3]; }

// The whole font file (table 0) or one table of it, from `dwOffset` on.
DWORD WINAPI GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, PVOID pvBuffer, DWORD cjBuffer)
{
    DC *dc = GetDC(hdc);
    FONTOBJ *pfo = dc ? Realize(dc) : NULL;
    ULONG size = 0;
    const BYTE *file = pfo ? (const BYTE *)FONTOBJ_pvTrueTypeFontFile(pfo, &size) : NULL;
    if (!file) return GDI_ERROR;
    const BYTE *data = file;
    DWORD len = size;
    if (dwTable) {
        WORD count = size >= 12 ? (WORD)((file[4] << 8) | file[5]) : 0;
        data = NULL;
        // Tags are stored in file order: the first character in the highest byte.
        DWORD tag = ((dwTable & 0xFF) << 24) | ((dwTable & 0xFF00) << 8) | ((dwTable >> 8) & 0xFF00) | (dwTable >> 24);
        for (WORD i = 0; i < count && 12 + 16u * (i + 1) <= size; i++) {
            const BYTE *rec = file + 12 + 16 * i;
            DWORD off = BigEndian32(rec + 8), n = BigEndian32(rec + 12);
            if (BigEndian32(rec) == tag && off <= size && n <= size - off) {
                data = file + off;
                len = n;
            }
        }
        if (!data) return GDI_ERROR;
    }
    if (dwOffset > len) return GDI_ERROR;
    DWORD n = len - dwOffset;
    if (!pvBuffer) return n;
    n = std::min(n, cjBuffer);
    memcpy(pvBuffer, data + dwOffset, n);
    return n;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c)
{
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, NULL, lpString, (UINT)c, NULL);
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT *lprect, LPCWSTR lpString, UINT c,
                        const INT *lpDx)
{
    DC *dc = GetDC(hdc);
    if (!dc) return FALSE;
    if ((c && !lpString) || c > 0x100000 || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !lprect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Matrix m = DeviceMatrix(dc);
    RECTL rect = {0, 0, 0, 0};
    if (lprect) {
        POINTL a = ToDevice(m, lprect->left, lprect->top), b = ToDevice(m, lprect->right, lprect->bottom);
        rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    // Without text, ETO_OPAQUE only fills the rectangle, as a pattern block of the background colour.
    if (!c) return (options & ETO_OPAQUE) ? FillWithColor(dc, rect, dc->bkColor) : TRUE;
    FONTOBJ *pfo = Realize(dc);
    std::vector<Run> runs;
    std::vector<UINT> starts;
    if (!pfo || !MakeRuns(dc, pfo, lpString, c, (options & ETO_GLYPH_INDEX) != 0, &runs, &starts)) return FALSE;
    Placement pl = PlaceRuns(dc, runs, starts, pfo, x, y, lpDx, (options & ETO_PDY) != 0);
    BOOL ok = DrawRuns(dc, runs, pfo, pl, options, rect);
    FreeRuns(&runs);
    return ok;
}

int WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD dwFlags)
{
    (void)dwFlags;
    if (!GetDC(hdc)) return 0;
    if (!lpLogfont || !lpProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return EnumFaces(lpLogfont->lfFaceName, lpLogfont->lfCharSet, false, lpProc, lParam);
}

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam)
{
    if (!GetDC(hdc)) return 0;
    if (!lpProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Without a family name, one font of each face.
    return EnumFaces(lpszFamily ? lpszFamily : L"", DEFAULT_CHARSET, !lpszFamily, lpProc, lParam);
}

}  // extern "C"
