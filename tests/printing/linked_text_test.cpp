// Font linking on a printer DC: a character the selected face has no glyph for reaches the
// renderer in a run of its own with the face linked to it, at the same em size, turn and style;
// the runs follow one another on the baseline, the background and bars come once with the first,
// glyph-index text stays whole, and the text's extent is the runs' advances.
#include <cmath>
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
                      *const gothic = "IPAGothic";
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
