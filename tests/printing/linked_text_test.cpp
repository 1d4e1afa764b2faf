// Font linking on a printer DC: a character the selected face has no glyph for reaches the
// renderer in a run of its own with the face linked to it, at the same em size, turn and style;
// the runs follow one another on the baseline, the background and bars come once with the first,
// glyph-index text stays whole, and the text's extent is the runs' advances. A surrogate pair is
// one character; the faces of the system are enumerated by family.
#include <cmath>
#include <map>
#include "print_env.h"

namespace {

// One TextOut line of the test renderer.
struct Call {
    std::string text, face, opaque, sim;
    int bars = 0, em = 0, adv = 0;
    POINTL at = {0, 0}, last = {0, 0};
};

std::string Field(const std::string &line, const std::string &name, char end = ' ')
{
    size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "(none)";
    at += name.size() + 2;
    return line.substr(at, line.find(end, at) - at);
}

std::vector<Call> Calls(const std::vector<std::string> &lines)
{
    std::vector<Call> calls;
    for (const std::string &l : lines) {
        if (l.rfind("TextOut ", 0) != 0) continue;
        Call c;
        size_t text = l.find("text='") + 6;
        c.text = l.substr(text, l.find("' glyphs=") - text);
        c.face = l.substr(l.find(" face=") + 6, l.find(" cp=") - l.find(" face=") - 6);
        c.opaque = Field(l, "opaque");
        c.sim = Field(l, "sim");
        c.bars = atoi(Field(l, "bars").c_str());
        c.em = atoi(Field(l, "em").c_str());
        c.adv = atoi(Field(l, "adv").c_str());
        sscanf(Field(l, "at").c_str(), "%d,%d", &c.at.x, &c.at.y);
        sscanf(Field(l, "lastat").c_str(), "%d,%d", &c.last.x, &c.last.y);
        calls.push_back(c);
    }
    return calls;
}

std::u16string U16(const char *utf8)
{
    WCHAR w[64];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w, 64);
    return std::u16string((const char16_t *)w, n > 0 ? n - 1 : 0);
}

}  // namespace

TEST_F(PrintEnv, LinkedFacesDrawWhatTheSelectedFaceLacks)
{
    const char *const sans = "DejaVu Sans", *const mono = "DejaVu Sans Mono", *const pgothic = "IPAPGothic",
                      *const gothic = "IPAGothic", *const serif = "DejaVu Serif", *const mincho = "IPAMincho";
    const struct {
        const char *what, *face, *text;
        int escapement, weight;
        bool italic, underline, opaque, glyphIndex, spaced;
        std::vector<std::pair<const char *, const char *>> runs;   // face and text of each call
    } cases[] = {
        {"Japanese in a Latin face", "Arial", "社外秘", 0, 0, false, false, false, false, false, {{pgothic, "社外秘"}}},
        {"a mono face links to the fixed-pitch gothic", "Courier New", "秘 A", 0, 0, false, false, false, false, false,
         {{gothic, "秘"}, {mono, " A"}}},
        {"runs in turn, the background and underline once", "Arial", "Ab社c", 0, 0, false, true, true, false, false,
         {{sans, "Ab"}, {pgothic, "社"}, {sans, "c"}}},
        {"bold italic simulated in the linked face", "Arial", "B社", 0, FW_BOLD, true, false, false, false, false,
         {{sans, "B"}, {pgothic, "社"}}},
        {"a turned baseline", "Arial", "D社", 450, 0, false, false, false, false, false, {{sans, "D"}, {pgothic, "社"}}},
        {"a baseline turned the other way", "Arial", "D社", -450, 0, false, false, false, false, false,
         {{sans, "D"}, {pgothic, "社"}}},
        {"the caller's spacing", "Arial", "a社", 0, 0, false, false, false, false, true, {{sans, "a"}, {pgothic, "社"}}},
        {"Hangul no face holds stays the missing glyph", "Arial", "한", 0, 0, false, false, false, false, false,
         {{sans, "한"}}},
        {"glyph indices are not split", "Arial", "あD", 0, 0, false, false, false, true, false, {{sans, "あD"}}},
        {"a gothic links to the sans face", "ＭＳ ゴシック", "社™", 0, 0, false, false, false, false, false,
         {{gothic, "社"}, {sans, "™"}}},
        {"a mincho, named without regard to case, links to the serif face", "ms mincho", "ğ明", 0, 0, false, false,
         false, false, false, {{serif, "ğ"}, {mincho, "明"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string text = U16(c.text);
        SIZE extent = {};
        std::vector<std::string> lines = DrawPage([&](HDC h) {
            LOGFONTW lf = {};
            lf.lfHeight = -100;
            lf.lfWeight = c.weight;
            lf.lfItalic = c.italic;
            lf.lfUnderline = c.underline;
            lf.lfEscapement = lf.lfOrientation = c.escapement;
            lstrcpynW(lf.lfFaceName, WP(U16(c.face)), LF_FACESIZE);
            HFONT f = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(h, f);
            SetTextAlign(h, TA_BASELINE);
            SetBkMode(h, c.opaque ? OPAQUE : TRANSPARENT);
            const INT dx[2] = {150, 150};
            UINT options = c.glyphIndex ? ETO_GLYPH_INDEX : 0;
            EXPECT_TRUE(ExtTextOutW(h, 1000, 1000, options, NULL, WP(text), (UINT)text.size(), c.spaced ? dx : NULL));
            EXPECT_TRUE(GetTextExtentPoint32W(h, WP(text), (int)text.size(), &extent));
            SelectObject(h, old);
            DeleteObject(f);
        });
        std::vector<Call> calls = Calls(lines);
        ASSERT_EQ(c.runs.size(), calls.size());
        double turn = c.escapement * M_PI / 1800, ux = cos(turn), uy = -sin(turn);
        for (size_t r = 0; r < calls.size(); r++) {
            const Call &call = calls[r];
            SCOPED_TRACE("run " + std::to_string(r));
            EXPECT_EQ(c.runs[r].first, call.face);
            EXPECT_EQ(c.runs[r].second, call.text);
            EXPECT_EQ(calls[0].em, call.em) << "the em size of the selected face";
            if (c.weight && c.italic && call.face == std::string(pgothic)) {
                EXPECT_EQ("BI", call.sim);
            }
            // The background and the bars of the whole string come once, with the first run.
            EXPECT_EQ(r == 0 && c.underline ? 1 : 0, call.bars);
            EXPECT_EQ(r == 0 && c.opaque, call.opaque != "none") << call.opaque;
            if (r + 1 < calls.size()) {
                // The next run starts where this one's advance ends.
                double adv = c.spaced ? 150 : call.adv;
                EXPECT_NEAR(call.last.x + adv * ux, calls[r + 1].at.x, 1.0);
                EXPECT_NEAR(call.last.y + adv * uy, calls[r + 1].at.y, 1.0);
            }
        }
        if (c.escapement == 0 && !c.spaced && !c.glyphIndex) {
            // Measured as drawn: from the first glyph to the end of the last run's advance.
            EXPECT_EQ(calls.back().last.x + calls.back().adv - calls[0].at.x, extent.cx);
            if (c.opaque) {
                RECTL o = {};
                sscanf(calls[0].opaque.c_str(), "%d,%d,%d,%d", &o.left, &o.top, &o.right, &o.bottom);
                EXPECT_EQ(calls[0].at.x, o.left);
                EXPECT_EQ(calls[0].at.x + extent.cx, o.right) << "the background reaches the last run's end";
            }
        }
    }
}

// A surrogate pair is one character: one glyph of the face that holds it (as its glyph index: a
// driver takes one 16-bit code a glyph), measured and spaced as one, the caller's advances of both
// its units added; a character no face holds is one missing glyph; a lone surrogate stays a unit.
TEST_F(PrintEnv, ACharacterBeyondTheBasicPlaneIsOneGlyph)
{
    const struct {
        const char *what;
        std::u16string text;
        std::vector<INT> dx;             // empty: the faces' advances
        std::vector<unsigned> glyphs;    // of each call
    } cases[] = {
        {"a pair between two characters", u"a\xD83D\xDE00" u"b", {}, {1, 1, 1}},
        {"the caller's advances", u"a\xD83D\xDE00" u"b", {100, 70, 30, 100}, {1, 1, 1}},
        {"a pair no face holds", u"\xD842\xDFB7", {}, {1}},
        {"a lone surrogate at the end", u"x\xD83D", {}, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SIZE extent = {};
        std::vector<std::string> lines = DrawPage([&](HDC h) {
            LOGFONTW lf = {};
            lf.lfHeight = -100;
            lstrcpynW(lf.lfFaceName, L"Arial", LF_FACESIZE);
            HFONT f = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(h, f);
            EXPECT_TRUE(ExtTextOutW(h, 1000, 1000, 0, NULL, WP(c.text), (UINT)c.text.size(), c.dx.empty() ? NULL : c.dx.data()));
            EXPECT_TRUE(GetTextExtentPoint32W(h, WP(c.text), (int)c.text.size(), &extent));
            SelectObject(h, old);
            DeleteObject(f);
        });
        std::vector<Call> calls = Calls(lines);
        ASSERT_EQ(c.glyphs.size(), calls.size());
        std::vector<unsigned> glyphs;
        for (const std::string &l : lines)
            if (l.rfind("TextOut ", 0) == 0) glyphs.push_back((unsigned)atoi(Field(l, "glyphs").c_str()));
        EXPECT_EQ(c.glyphs, glyphs);
        for (const Call &call : calls) EXPECT_EQ("DejaVu Sans", call.face);
        for (size_t r = 0; r + 1 < calls.size(); r++)
            EXPECT_EQ(calls[r].last.x + (c.dx.empty() ? calls[r].adv : 100), calls[r + 1].at.x) << "run " << r;
        if (c.dx.empty()) {
            EXPECT_EQ(calls.back().last.x + calls.back().adv - calls[0].at.x, extent.cx) << "measured as drawn";
        }
    }
}

// The faces by family: each face once (upright), the Japanese ones in their character set with
// the pitch and family of their design; a family's styles when named without regard to case. The
// symbol faces, which no installed face stands for, are not there.
TEST(SystemFonts, EnumeratedByFamily)
{
    struct Seen {
        std::map<std::string, int> count;
        std::map<std::string, LOGFONTW> font;
    } seen;
    auto collect = [](const LOGFONTW *lf, const TEXTMETRICW *, DWORD type, LPARAM p) -> int {
        Seen *s = (Seen *)p;
        WCHAR face[LF_FACESIZE + 1] = {};
        lstrcpynW(face, lf->lfFaceName, LF_FACESIZE);
        char utf8[4 * LF_FACESIZE] = {};
        WideCharToMultiByte(CP_UTF8, 0, face, -1, utf8, sizeof utf8 - 1, NULL, NULL);
        EXPECT_TRUE(type & TRUETYPE_FONTTYPE) << utf8;
        s->count[utf8]++;
        s->font[utf8] = *lf;
        return 1;
    };
    HDC display = CreateCompatibleDC(NULL);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(1, EnumFontFamiliesW(display, NULL, collect, (LPARAM)&seen));
    for (const auto &f : seen.count) EXPECT_EQ(1, f.second) << f.first;
    const struct {
        const char *face;
        BYTE charSet, pitchAndFamily;
    } kFaces[] = {
        {"Arial", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
        {"ＭＳ ゴシック", SHIFTJIS_CHARSET, FIXED_PITCH | FF_SWISS},
        {"Meiryo UI", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
        {"游ゴシック", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
        {"ＭＳ 明朝", SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN},
        {"MS PMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN},
        {"游明朝", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    };
    for (const auto &f : kFaces) {
        SCOPED_TRACE(f.face);
        ASSERT_EQ(1u, seen.font.count(f.face));
        EXPECT_EQ(f.charSet, seen.font[f.face].lfCharSet);
        EXPECT_EQ(f.pitchAndFamily, seen.font[f.face].lfPitchAndFamily);
        EXPECT_EQ(0, seen.font[f.face].lfItalic);
    }
    for (const char *absent : {"Symbol", "Wingdings", "Calibri"}) EXPECT_EQ(0u, seen.count.count(absent)) << absent;
    Seen arial;
    EnumFontFamiliesW(display, L"arial", collect, (LPARAM)&arial);
    EXPECT_EQ(2, arial.count["Arial"]) << "upright and italic";
    DeleteDC(display);
}
