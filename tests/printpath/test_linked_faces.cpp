// Japanese in the face a user picks: the texts the driver draws itself (the watermark and a tab
// sheet's caption) in a Latin face print their Japanese characters with the Japanese face linked
// to it, and a Japanese face its Latin characters with the Latin face linked to it, as the
// printer receives them: each run of one face its own text with its own downloaded font, the
// characters with real outlines, the runs on one baseline and the text measured as drawn. The
// faces of a Japanese system print with the installed faces of their design; a face the system
// lacks is refused where it is typed and told where a document brings it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <gtest/gtest.h>
#include <math.h>
#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include "print_path.h"
#include "pxldump.h"
#include "test_support.h"

namespace {

unsigned Be16(const std::string &b, size_t at)
{
    return at + 2 <= b.size() ? ((unsigned)(unsigned char)b[at] << 8) | (unsigned char)b[at + 1] : 0;
}

unsigned long Be32(const std::string &b, size_t at) { return ((unsigned long)Be16(b, at) << 16) | Be16(b, at + 2); }

// A character as the job downloads it: its glyph id, advance (font units) and outline bytes.
struct Glyph {
    unsigned id = 0, advance = 0;
    std::string outline;
};

// A downloaded font: its units per em (from the head table its header carries) and its characters.
struct Font {
    unsigned unitsPerEm = 0;
    std::map<unsigned, Glyph> chars;
};

// One Text operator with the font, size, angle and cursor in force.
struct TextRun {
    std::string name;   // the download name: "BP" (characters) or "BG" (glyph indices), a number, the face
    std::string font;   // the face part of the download name
    long size = 0, angle = 0, x = 0, y = 0;
    std::vector<long> codes, dx, dy;
};

struct Drawn {
    std::map<std::string, Font> fonts;   // by download name
    std::vector<TextRun> runs;
    // The advance of a run's character in dots: its spacing where a run of the same font and size
    // has it before another character, else from its downloaded font (whose advance the driver
    // takes from the glyph's box past the font's horizontal metrics, as in a fixed-pitch font);
    // -1 when neither tells it.
    double Advance(const TextRun &run, long code) const
    {
        for (const TextRun &r : runs)
            for (size_t k = 0; r.name == run.name && r.size == run.size && k + 1 < r.codes.size(); k++)
                if (r.codes[k] == code) return hypot((double)r.dx[k], (double)r.dy[k]);
        auto f = fonts.find(run.name);
        if (f == fonts.end() || !f->second.unitsPerEm || !f->second.chars.count((unsigned)code)) return -1;
        const Glyph &g = f->second.chars.at((unsigned)code);
        // A blank is downloaded without an outline or an advance.
        return g.outline.empty() ? -1 : (double)g.advance * run.size / f->second.unitsPerEm;
    }
};

std::string Quoted(const std::string &line, const std::string &name)
{
    size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos) return "(none)";
    at += name.size() + 3;
    return line.substr(at, line.find('"', at) - at);
}

std::vector<long> Numbers(const std::string &value)
{
    std::vector<long> out;
    if (value.empty() || value[0] != '[') return out;
    for (const char *p = value.c_str() + 1; *p && *p != ']';) {
        char *end;
        out.push_back(strtol(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

// The face of a download name "BP" + eight digits + face.
std::string FaceOf(const std::string &name) { return name.size() > 10 ? name.substr(10) : name; }

// What the job's page draws, or with `inStreams` what its recorded streams draw.
Drawn ReadDrawn(const std::string &job, bool inStreams)
{
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size(), true, true);
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::map<size_t, const std::string *> data;
    for (const PxlData &d : dump.data) data[d.line] = &d.bytes;
    Drawn drawn;
    TextRun state;
    std::string header, headerFont, charFont;
    for (size_t i = 0; i < dump.lines.size(); i++) {
        bool indented = dump.lines[i].compare(0, 2, "  ") == 0;
        if (indented != inStreams) continue;
        const std::string line = inStreams ? dump.lines[i].substr(2) : dump.lines[i];
        const std::string *bytes = data.count(i) ? data[i] : nullptr;
        if (line.compare(0, 16, "BeginFontHeader ") == 0) {
            headerFont = Quoted(line, "FontName");
            header.clear();
        } else if (line.compare(0, 15, "ReadFontHeader ") == 0 && bytes) {
            header += *bytes;
        } else if (line == "EndFontHeader" && header.size() > 14 && header.compare(8, 2, "GT") == 0) {
            // The "GT" segment: an offset table, six table entries (head the fourth), the tables.
            std::string gt = header.substr(14);
            drawn.fonts[headerFont].unitsPerEm = Be16(gt, Be32(gt, 12 + 3 * 16 + 8) + 18);
        } else if (line.compare(0, 10, "BeginChar ") == 0) {
            charFont = Quoted(line, "FontName");
        } else if (line.compare(0, 9, "ReadChar ") == 0 && bytes && bytes->size() >= 10) {
            // Class 1: format, class, size, left side bearing, advance, glyph id, the glyph.
            Glyph g;
            g.advance = Be16(*bytes, 6);
            g.id = Be16(*bytes, 8);
            g.outline = bytes->substr(10);
            drawn.fonts[charFont].chars[(unsigned)atol(Attribute(line, "CharCode").c_str())] = g;
        } else if (line.compare(0, 8, "SetFont ") == 0) {
            state.name = Quoted(line, "FontName");
            state.font = FaceOf(state.name);
            state.size = atol(Attribute(line, "CharSize").c_str());
        } else if (line.compare(0, 13, "SetCharAngle ") == 0) {
            state.angle = atol(Attribute(line, "CharAngle").c_str());
        } else if (sscanf(line.c_str(), "SetCursor Point=%ld,%ld", &state.x, &state.y) == 2) {
        } else if (line.compare(0, 5, "Text ") == 0) {
            TextRun run = state;
            run.codes = Numbers(Attribute(line, "TextData"));
            run.dx = Numbers(Attribute(line, "XSpacingData"));
            run.dy = Numbers(Attribute(line, "YSpacingData"));
            run.dx.resize(run.codes.size());
            run.dy.resize(run.codes.size());
            drawn.runs.push_back(run);
        }
    }
    return drawn;
}

std::vector<long> Utf16(const std::string &text)
{
    std::vector<WCHAR> w(text.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), w.data(), (int)w.size());
    return std::vector<long>(w.begin(), w.begin() + (n > 0 ? n : 0));
}

// The faces the stand-in gives the faces a user picks, and the face linked to each.
const char *const kSans = "DejaVu Sans", *const kSerif = "DejaVu Serif", *const kMono = "DejaVu Sans Mono";
const char *const kPGothic = "IPAPGothic", *const kGothic = "IPAGothic";
const char *const kMincho = "IPAMincho", *const kPMincho = "IPAPMincho";

// The installed files of those faces.
const std::map<std::string, std::string> kFiles = {
    {kSans, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {kGothic, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {kPGothic, "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
    {kMincho, "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"},
    {kPMincho, "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf"},
};

// A character's glyph in a font file as FreeType reads it: its index, and its outline as the
// file's glyf table holds it (what the job carries for it).
struct FileGlyph {
    unsigned id = 0;
    std::string outline;
};

FileGlyph GlyphInFile(const std::string &path, unsigned long code)
{
    FileGlyph g;
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return g;
    FT_Face face;
    if (!FT_New_Face(lib, path.c_str(), 0, &face)) {
        g.id = FT_Get_Char_Index(face, code);
        FT_ULong locaSize = 0, glyfSize = 0;
        FT_Load_Sfnt_Table(face, TTAG_loca, 0, NULL, &locaSize);
        FT_Load_Sfnt_Table(face, TTAG_glyf, 0, NULL, &glyfSize);
        std::string loca(locaSize, '\0'), glyf(glyfSize, '\0');
        const TT_Header *head = (const TT_Header *)FT_Get_Sfnt_Table(face, FT_SFNT_HEAD);
        if (head && locaSize && glyfSize && !FT_Load_Sfnt_Table(face, TTAG_loca, 0, (FT_Byte *)&loca[0], &locaSize) &&
            !FT_Load_Sfnt_Table(face, TTAG_glyf, 0, (FT_Byte *)&glyf[0], &glyfSize)) {
            bool wide = head->Index_To_Loc_Format != 0;
            unsigned long from = wide ? Be32(loca, 4 * g.id) : 2ul * Be16(loca, 2 * g.id);
            unsigned long to = wide ? Be32(loca, 4 * g.id + 4) : 2ul * Be16(loca, 2 * g.id + 2);
            if (from <= to && to <= glyf.size()) g.outline = glyf.substr(from, to - from);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return g;
}

// The watermark's runs of a job printed with a 72-point watermark: 600 dots an em at 600 dpi.
std::vector<TextRun> WatermarkRuns(const Drawn &drawn)
{
    std::vector<TextRun> watermark;
    for (const TextRun &r : drawn.runs)
        if (r.size == 600) watermark.push_back(r);
    return watermark;
}

const char kWatermark[] = "--set bWmk=1 --set WmkInfo.wSize=72 --set WmkInfo.wFrame=1 --set WmkInfo.nAngle=0 ";

struct Expected {
    const char *face, *text;
};

// Checks the runs of one text: their faces and characters in order, every character downloaded
// in its run's font with a glyph of its own (a real outline for the Japanese ones, the missing
// glyph for `missing`), and each run starting where the last one's advance ends on the baseline
// turned by `angle`. `endX` is where the last run's advance ends.
void ExpectRuns(const Drawn &drawn, const std::vector<TextRun> &runs, const std::vector<Expected> &expected, long angle,
                const std::string &missing, double *endX)
{
    ASSERT_EQ(expected.size(), runs.size());
    std::map<std::string, long> outlines;   // each Japanese character's outline
    const std::vector<long> none = Utf16(missing);
    double ux = cos(angle * M_PI / 180), uy = -sin(angle * M_PI / 180);
    for (size_t r = 0; r < runs.size(); r++) {
        const TextRun &run = runs[r];
        SCOPED_TRACE("run " + std::to_string(r) + " in " + run.font);
        EXPECT_EQ(expected[r].face, run.font);
        EXPECT_EQ(Utf16(expected[r].text), run.codes);
        EXPECT_EQ((angle + 360) % 360, run.angle);
        ASSERT_TRUE(drawn.fonts.count(run.name));
        const Font &font = drawn.fonts.at(run.name);
        EXPECT_GT(font.unitsPerEm, 0u);
        for (long code : run.codes) {
            ASSERT_TRUE(font.chars.count((unsigned)code)) << code << " not downloaded";
            const Glyph &g = font.chars.at((unsigned)code);
            if (std::find(none.begin(), none.end(), code) != none.end()) {
                EXPECT_EQ(0u, g.id) << code << " has no glyph in any face: the face's missing glyph";
            } else {
                EXPECT_NE(0u, g.id) << code;
                if (code >= 0x3000) {
                    EXPECT_GT(g.outline.size(), 40u) << code;
                    long &owner = outlines.emplace(g.outline, code).first->second;
                    EXPECT_EQ(owner, code) << "the same outline as another character";
                }
            }
        }
        // The run's advance: its spacing, then its last character's advance.
        double along = 0;
        for (size_t k = 0; k + 1 < run.codes.size(); k++) along += run.dx[k] * ux + run.dy[k] * uy;
        double last = drawn.Advance(run, run.codes.back());
        *endX = run.x + (along + last) * ux;
        if (r + 1 == runs.size()) continue;
        // The next run begins there, on the baseline: within a dot of rounding per character.
        double ex = runs[r + 1].x - run.x, ey = runs[r + 1].y - run.y;
        double slack = 1.0 + run.codes.size();
        EXPECT_NEAR(0, ex * -uy + ey * ux, slack) << "the next run's start, across the baseline";
        if (last < 0) {   // within an em of the last character's start
            EXPECT_GT(ex * ux + ey * uy, along) << "the next run's start, along the baseline";
            EXPECT_LT(ex * ux + ey * uy, along + run.size) << "the next run's start, along the baseline";
        } else {
            EXPECT_NEAR(along + last, ex * ux + ey * uy, slack) << "the next run's start, along the baseline";
        }
    }
}

}  // namespace

// The watermark in Arial, Times New Roman and Courier New: in Japanese, mixed with Latin
// on a turned baseline, and with Hangul that no installed face holds: 72 points at 600 dpi, a
// 600-dot em. Where the baseline is level the text is centred on the page as measured.
TEST(LinkedFaces, WatermarkTextsPrintEachCharacterInAFaceThatHasIt)
{
    const struct {
        const char *what, *face, *text;
        long angle;
        std::vector<Expected> runs;
        const char *missing;
    } cases[] = {
        {"Japanese in Arial", "Arial", "社外秘ドラフト", 0, {{kPGothic, "社外秘ドラフト"}}, ""},
        {"Japanese in Times New Roman", "Times New Roman", "社外秘ドラフト", 0, {{kPGothic, "社外秘ドラフト"}}, ""},
        {"Japanese in Courier New", "Courier New", "社外秘ドラフト", 0, {{kGothic, "社外秘ドラフト"}}, ""},
        {"Latin and Japanese at 45 degrees", "Arial", "Draft 社外秘", 45, {{kSans, "Draft "}, {kPGothic, "社外秘"}}, ""},
        {"Latin and Japanese at -45 degrees", "Times New Roman", "Draft 社外秘", -45,
         {{kSerif, "Draft "}, {kPGothic, "社外秘"}}, ""},
        {"Japanese and Latin level", "Courier New", "社外秘 Draft 社", 0,
         {{kGothic, "社外秘"}, {kMono, " Draft "}, {kGothic, "社"}}, ""},
        {"Hangul that no face holds", "Arial", "한국 社", 0, {{kSans, "한국 "}, {kPGothic, "社"}}, "한국"},
        {"Latin a gothic lacks", "ＭＳ ゴシック", "ACME™ Việt ğ 社", 0,
         {{kGothic, "ACME"}, {kSans, "™"}, {kGothic, " Vi"}, {kSans, "ệ"}, {kGothic, "t "}, {kSans, "ğ"}, {kGothic, " 社"}},
         ""},
        {"Latin a mincho lacks, at 30 degrees", "ＭＳ Ｐ明朝", "Việt 社", 30,
         {{kPMincho, "Vi"}, {kSerif, "ệ"}, {kPMincho, "t 社"}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrintRun run = RunDrvprint(std::string("--set bWmk=1 --set WmkInfo.wSize=72 --set WmkInfo.wFrame=1 ") +
                                   "--set WmkInfo.nAngle=" + std::to_string(c.angle) + " '--set=WmkInfo.szFontName=" +
                                   c.face + "' '--set=WmkInfo.szWmkStr=" + c.text + "'");
        ASSERT_EQ(0, run.status) << run.said;
        Drawn drawn = ReadDrawn(run.job, false);
        std::vector<TextRun> watermark;
        for (const TextRun &r : drawn.runs)
            if (r.size == 600) watermark.push_back(r);
        double end = 0;
        ExpectRuns(drawn, watermark, c.runs, c.angle, c.missing, &end);
        if (c.angle || watermark.empty()) continue;
        // Level: centred on the printable area as measured, so as drawn.
        long width = 0;
        const char *area = strstr(run.said.c_str(), "printable area ");
        ASSERT_TRUE(area && sscanf(area, "printable area %ld x", &width) == 1) << run.said;
        EXPECT_NEAR(width / 2.0, (watermark.front().x + end) / 2, 2.0) << "the text's middle";
    }
}

// A tab sheet's caption typed in Japanese with Arial chosen: recorded with the tab image, printed
// with the linked Japanese face and real outlines.
TEST(LinkedFaces, ATabCaptionInJapaneseInALatinFace)
{
    std::string dir = MakeTempDir("linked-faces"), doc = dir + "/tabs.ini";
    PrintRun exported = RunDrvprint("--export-settings " + doc);
    ASSERT_EQ(0, exported.status) << exported.said;
    const std::string entries =
        "1\r\n"
        "ISPerPage1.szPageNumber=\"2\"\r\nISPerPage1.nPrintType=0\r\nISPerPage1.fgUseTabPaper=1\r\n"
        "ISPerPage1.TabText.szText=\"第一章 Intro\"\r\nISPerPage1.TabText.szFontName=\"Arial\"\r\n"
        "ISPerPage1.TabText.dwSize=12\r\nISPerPage1.nPaperSource=32767\r\nISPerPage1.nStaple=255\r\n"
        "ISPerPage1.nHolePunch=255";
    std::string text = WithValues(ReadText(doc), {{"CoverMFP.bUsePerPageSet", "1"}, {"ISPerPageNum", entries}});
    ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
    PrintRun run = RunDrvprint("--settings " + doc + " --pages 2");
    ASSERT_EQ(0, run.status) << run.said;
    Drawn drawn = ReadDrawn(run.job, true);
    double end = 0;
    ExpectRuns(drawn, drawn.runs, {{kPGothic, "第一章"}, {kSans, " Intro"}}, drawn.runs.empty() ? 0 : drawn.runs[0].angle,
               "", &end);
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// Each Japanese face of the system by its Japanese and its English name: the watermark prints
// with the IPA face of its design and pitch, every character the outline that face's file holds
// (a mincho's never the gothic's).
TEST(SystemFaces, EachJapaneseFacePrintsWithTheIpaFaceOfItsDesignAndPitch)
{
    const struct {
        const char *face, *drawnBy;
    } cases[] = {
        {"ＭＳ ゴシック", kGothic}, {"MS Gothic", kGothic},    {"ＭＳ Ｐゴシック", kPGothic}, {"MS PGothic", kPGothic},
        {"MS UI Gothic", kPGothic}, {"メイリオ", kPGothic},    {"Meiryo", kPGothic},          {"Meiryo UI", kPGothic},
        {"游ゴシック", kPGothic},   {"Yu Gothic", kPGothic},   {"ＭＳ 明朝", kMincho},        {"MS Mincho", kMincho},
        {"ＭＳ Ｐ明朝", kPMincho},  {"MS PMincho", kPMincho},  {"游明朝", kPMincho},          {"Yu Mincho", kPMincho},
    };
    const std::string text = "社外秘";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        PrintRun run = RunDrvprint(kWatermark + std::string("'--set=WmkInfo.szFontName=") + c.face +
                                   "' '--set=WmkInfo.szWmkStr=" + text + "'");
        ASSERT_EQ(0, run.status) << run.said;
        Drawn drawn = ReadDrawn(run.job, false);
        std::vector<TextRun> watermark = WatermarkRuns(drawn);
        double end = 0;
        ExpectRuns(drawn, watermark, {{c.drawnBy, text.c_str()}}, 0, "", &end);
        if (watermark.size() != 1) continue;
        const Font &font = drawn.fonts.at(watermark[0].name);
        const bool mincho = c.drawnBy == kMincho || c.drawnBy == kPMincho;
        for (long code : watermark[0].codes) {
            ASSERT_TRUE(font.chars.count((unsigned)code));
            const Glyph &g = font.chars.at((unsigned)code);
            FileGlyph own = GlyphInFile(kFiles.at(c.drawnBy), (unsigned long)code);
            EXPECT_EQ(own.id, g.id) << code;
            EXPECT_TRUE(!own.outline.empty() && own.outline == g.outline) << code << ": not the outline of its file";
            if (mincho) {
                EXPECT_NE(GlyphInFile(kFiles.at(kGothic), (unsigned long)code).outline, g.outline) << code;
            }
        }
    }
}

// A character beyond U+FFFF (a surrogate pair in the text) is one character: drawn with a face
// that holds it as one glyph with one advance, or, held by no face, as one missing glyph.
TEST(SystemFaces, ACharacterBeyondTheBasicPlaneIsOneGlyph)
{
    const struct {
        const char *what, *face, *text;
        unsigned long beyond;        // the character beyond U+FFFF
        const char *drawnBy;         // the face that holds it, or null
        std::vector<Expected> before, after;   // the runs before it and after it
    } cases[] = {
        {"held by the face", "Arial", "Smile 😀 社", 0x1F600, kSans, {{kSans, "Smile "}}, {{kSans, " "}, {kPGothic, "社"}}},
        {"held by the face linked to a gothic", "ＭＳ ゴシック", "社😀", 0x1F600, kSans, {{kGothic, "社"}}, {}},
        {"held by no face", "Arial", "a𠮷b", 0x20BB7, nullptr, {{kSans, "a"}}, {{kSans, "b"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrintRun run = RunDrvprint(kWatermark + std::string("'--set=WmkInfo.szFontName=") + c.face +
                                   "' '--set=WmkInfo.szWmkStr=" + c.text + "'");
        ASSERT_EQ(0, run.status) << run.said;
        Drawn drawn = ReadDrawn(run.job, false);
        std::vector<TextRun> watermark = WatermarkRuns(drawn);
        // The character's run: its face's glyph index, one code, in a font of glyph indices.
        auto at = std::find_if(watermark.begin(), watermark.end(),
                               [](const TextRun &r) { return r.name.compare(0, 2, "BG") == 0; });
        if (at == watermark.end()) {
            ADD_FAILURE() << "no run of glyph indices";
            continue;
        }
        const TextRun beyond = *at;
        const std::vector<TextRun> before(watermark.begin(), at), after(at + 1, watermark.end());
        double end = 0;
        ExpectRuns(drawn, before, c.before, 0, "", &end);
        ExpectRuns(drawn, after, c.after, 0, "", &end);
        ASSERT_EQ(1u, beyond.codes.size()) << "one glyph for the two units of the pair";
        ASSERT_TRUE(drawn.fonts.count(beyond.name));
        const Font &font = drawn.fonts.at(beyond.name);
        ASSERT_TRUE(font.chars.count((unsigned)beyond.codes[0]));
        const Glyph &g = font.chars.at((unsigned)beyond.codes[0]);
        if (!c.drawnBy) {
            EXPECT_EQ(kSans, beyond.font) << "the selected face's missing glyph";
            EXPECT_EQ(0, beyond.codes[0]);
            EXPECT_EQ(0u, g.id);
        } else {
            EXPECT_EQ(c.drawnBy, beyond.font);
            FileGlyph own = GlyphInFile(kFiles.at(c.drawnBy), c.beyond);
            EXPECT_NE(0u, own.id);
            EXPECT_EQ(own.id, (unsigned)beyond.codes[0]);
            EXPECT_EQ(own.id, g.id);
            EXPECT_TRUE(!own.outline.empty() && own.outline == g.outline) << "not the outline of its file";
        }
        // One advance: the next run starts where the glyph's advance ends, the run before ends
        // where it starts.
        if (!after.empty()) {
            double advance = drawn.Advance(beyond, beyond.codes[0]);
            ASSERT_GT(advance, 0);
            EXPECT_NEAR(beyond.x + advance, after.front().x, 1.0);
        }
        if (!before.empty()) {
            const TextRun &last = before.back();
            double along = 0;
            for (size_t k = 0; k + 1 < last.codes.size(); k++) along += last.dx[k];
            double lastAdvance = drawn.Advance(last, last.codes.back());
            if (lastAdvance < 0) {   // a blank: within an em of its start
                EXPECT_GT(beyond.x, last.x + along);
                EXPECT_LT(beyond.x, last.x + along + last.size);
            } else {
                EXPECT_NEAR(last.x + along + lastAdvance, beyond.x, 1.0 + last.codes.size());
            }
        }
    }
}

// A watermark face typed on the command line must be one the Watermark Setting dialog offers,
// named exactly as there: --help lists them. Faces the system does not have, or has but the
// dialog does not offer, are refused naming the key, and nothing is written.
TEST(SystemFaces, AWatermarkFaceTheDialogDoesNotOfferIsRefused)
{
    PrintRun help = RunDrvprint("--help");
    ASSERT_EQ(0, help.status) << help.said;
    const size_t list = help.said.find("written exactly as there:\n");
    ASSERT_NE(std::string::npos, list) << help.said;
    const std::string faces = help.said.substr(list, help.said.find("\n  --", list) - list);
    for (const char *face : {"Arial", "Times New Roman", "Courier New", "ＭＳ ゴシック", "MS Gothic", "ＭＳ Ｐゴシック",
                             "MS UI Gothic", "メイリオ", "Meiryo UI", "游ゴシック", "ＭＳ 明朝", "MS PMincho", "游明朝"})
        EXPECT_NE(std::string::npos, faces.find(std::string(" ") + face + ",")) << face << " not listed: " << faces;
    for (const char *face : {"Symbol", "Wingdings", "@"})
        EXPECT_EQ(std::string::npos, faces.find(face)) << face << " listed: " << faces;
    for (const char *face : {"NoSuchFace", "arial", "ms mincho", "@ＭＳ ゴシック", "Symbol", "Wingdings", "Calibri"}) {
        SCOPED_TRACE(face);
        PrintRun run = RunDrvprint(std::string("--set bWmk=1 '--set=WmkInfo.szFontName=") + face + "'");
        EXPECT_EQ(2 << 8, run.status) << run.said;
        EXPECT_NE(std::string::npos, run.said.find("drvprint: --set WmkInfo.szFontName: not a face the Watermark Setting "
                                                   "dialog offers (drvprint --help lists them)"))
            << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
}

// A settings document whose chosen watermark names a face the system lacks is imported as the
// driver's import takes it, and the print command tells what becomes of the watermark: the
// driver prints none in a missing face.
TEST(SystemFaces, ADocumentsMissingWatermarkFaceIsImportedAndTold)
{
    std::string dir = MakeTempDir("system-faces"), doc = dir + "/missing.ini";
    PrintRun exported = RunDrvprint("--export-settings " + doc);
    ASSERT_EQ(0, exported.status) << exported.said;
    const struct {
        const char *on, *face, *told;   // told null: nothing said
    } cases[] = {
        {"1", "NoSuchFace", "jobs print without the watermark"},
        {"0", "NoSuchFace", "a job that turns the watermark on prints without it"},
        {"1", "ＭＳ 明朝", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.face) + " with bWmk=" + c.on);
        std::string text = WithValues(ReadText(doc), {{"bWmk", c.on},
                                                      {"WmkInfo.szWmkTitle", "\"Mine\""},
                                                      {"WmkInfo.szWmkStr", "\"SECRET\""},
                                                      {"WmkInfo.szFontName", std::string("\"") + c.face + "\""},
                                                      {"WmkInfo.nStyle", "1"},
                                                      {"WmkInfo.wSize", "72"},
                                                      {"WmkInfo.crColor", "255"},
                                                      {"WmkInfo.wFrame", "1"}});
        std::string edited = dir + "/edited.ini";
        ASSERT_TRUE(WriteAll(edited, std::vector<BYTE>(text.begin(), text.end())));
        PrintRun run = RunDrvprint("--settings " + edited);
        ASSERT_EQ(0, run.status) << run.said;
        const std::string said = "drvprint: the settings document '" + edited +
                                 "' was imported with a watermark face the system does not have "
                                 "(WmkInfo.szFontName '" + c.face + "'): ";
        EXPECT_EQ(c.told != nullptr, run.said.find(said) != std::string::npos) << run.said;
        if (c.told) {
            EXPECT_NE(std::string::npos, run.said.find(said + c.told + "\n")) << run.said;
        }
        const bool printed = !WatermarkRuns(ReadDrawn(run.job, false)).empty();
        EXPECT_EQ(!c.told && c.on[0] == '1', printed) << "the watermark in the job";
    }
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}
