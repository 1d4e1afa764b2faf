// Seed inputs built in code: a small TrueType font and a collection of two.
#include "seed_builders.h"

#include <string.h>
#include <string>

namespace {

void Be16(std::vector<uint8_t> &v, unsigned x)
{
    v.push_back((uint8_t)(x >> 8));
    v.push_back((uint8_t)x);
}
void Be32(std::vector<uint8_t> &v, uint32_t x)
{
    Be16(v, x >> 16);
    Be16(v, x & 0xFFFF);
}
void PutBe32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    v[at] = (uint8_t)(x >> 24), v[at + 1] = (uint8_t)(x >> 16), v[at + 2] = (uint8_t)(x >> 8), v[at + 3] = (uint8_t)x;
}

struct Table {
    const char *tag;
    std::vector<uint8_t> bytes;
};

// A simple glyph: one contour of three points.
std::vector<uint8_t> SimpleGlyph(int size)
{
    std::vector<uint8_t> g;
    Be16(g, 1);                           // contours
    Be16(g, 0), Be16(g, 0), Be16(g, size), Be16(g, size);   // box
    Be16(g, 2);                           // end point of the contour
    Be16(g, 0);                           // no instructions
    g.insert(g.end(), {0x01, 0x01, 0x01});   // on-curve, 16-bit coordinates follow
    Be16(g, 0), Be16(g, (unsigned)size), Be16(g, (unsigned)-size);   // x
    Be16(g, 0), Be16(g, (unsigned)size), Be16(g, 0);                 // y
    if (g.size() & 1)
        g.push_back(0);
    return g;
}

// A composite of glyph 1 twice, the second scaled.
std::vector<uint8_t> CompositeGlyph()
{
    std::vector<uint8_t> g;
    Be16(g, 0xFFFF);                      // -1 contours: composite
    Be16(g, 0), Be16(g, 0), Be16(g, 500), Be16(g, 500);
    Be16(g, 0x0020 | 0x0002), Be16(g, 1), g.push_back(0), g.push_back(0);   // MORE, xy values, bytes
    Be16(g, 0x0001 | 0x0008 | 0x0002), Be16(g, 1), Be16(g, 100), Be16(g, 100), Be16(g, 0x2000);
    return g;
}

std::vector<Table> FontTables(bool longLoca, const char *family)
{
    std::vector<std::vector<uint8_t>> glyphs = {{}, SimpleGlyph(400), CompositeGlyph(), SimpleGlyph(900)};
    std::vector<uint8_t> glyf, loca;
    for (const auto &g : glyphs) {
        if (longLoca)
            Be32(loca, (uint32_t)glyf.size());
        else
            Be16(loca, (unsigned)(glyf.size() / 2));
        glyf.insert(glyf.end(), g.begin(), g.end());
    }
    if (longLoca)
        Be32(loca, (uint32_t)glyf.size());
    else
        Be16(loca, (unsigned)(glyf.size() / 2));

    std::vector<uint8_t> head(54, 0);
    head[1] = 1;                          // version 1.0
    PutBe32(head, 12, 0x5F0F3CF5);        // magic
    head[18] = 0x08, head[19] = 0x00;     // 2048 units per em
    head[51] = longLoca ? 1 : 0;          // indexToLocFormat

    std::vector<uint8_t> maxp;
    Be32(maxp, 0x00010000), Be16(maxp, (unsigned)glyphs.size());
    for (int i = 0; i < 13; i++)
        Be16(maxp, 2);

    std::vector<uint8_t> hhea(36, 0);
    hhea[1] = 1;
    hhea[35] = 2;                         // two long metrics, the rest left-side bearings only
    std::vector<uint8_t> hmtx;
    Be16(hmtx, 1000), Be16(hmtx, 0), Be16(hmtx, 1200), Be16(hmtx, 10), Be16(hmtx, 5), Be16(hmtx, 7);

    // cmap: one format-4 subtable (Windows Unicode): 'A'-'C' by delta, U+3042 by the range table.
    std::vector<uint8_t> sub;
    const unsigned segs = 3;
    Be16(sub, 4), Be16(sub, 0), Be16(sub, 0);
    Be16(sub, segs * 2), Be16(sub, 4), Be16(sub, 1), Be16(sub, segs * 2 - 4);
    Be16(sub, 'C'), Be16(sub, 0x3042), Be16(sub, 0xFFFF);   // ends
    Be16(sub, 0);                                            // pad
    Be16(sub, 'A'), Be16(sub, 0x3042), Be16(sub, 0xFFFF);   // starts
    Be16(sub, (unsigned)(1 - 'A') & 0xFFFF), Be16(sub, 0), Be16(sub, 1);   // deltas
    Be16(sub, 0), Be16(sub, 4), Be16(sub, 0);                // range offsets: segment 2 reads below
    Be16(sub, 3);                                            // glyph of U+3042
    sub[2] = (uint8_t)(sub.size() >> 8), sub[3] = (uint8_t)sub.size();
    std::vector<uint8_t> cmap;
    Be16(cmap, 0), Be16(cmap, 1), Be16(cmap, 3), Be16(cmap, 1), Be32(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    // name: the family name, Windows Unicode English, as UTF-16BE.
    std::vector<uint8_t> text;
    for (const char *p = family; *p; p++)
        Be16(text, (uint8_t)*p);
    std::vector<uint8_t> name;
    Be16(name, 0), Be16(name, 1), Be16(name, 6 + 12);
    Be16(name, 3), Be16(name, 1), Be16(name, 0x0409), Be16(name, 1), Be16(name, (unsigned)text.size()), Be16(name, 0);
    name.insert(name.end(), text.begin(), text.end());

    std::vector<uint8_t> cvt = {0, 10, 0, 20}, fpgm = {0xB0, 0x01}, prep = {0xB0, 0x00, 0x2C};
    return {{"cmap", cmap}, {"cvt ", cvt}, {"fpgm", fpgm}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca},  {"maxp", maxp}, {"name", name}, {"prep", prep}};
}

// The font's directory where `out` ends, and its tables behind it.
void AppendFont(std::vector<uint8_t> &out, const std::vector<Table> &tables)
{
    Be32(out, 0x00010000), Be16(out, (unsigned)tables.size()), Be16(out, 128), Be16(out, 3), Be16(out, 48);
    size_t entries = out.size();
    out.resize(out.size() + 16 * tables.size());
    for (size_t i = 0; i < tables.size(); i++) {
        while (out.size() & 3)
            out.push_back(0);
        size_t e = entries + 16 * i;
        memcpy(&out[e], tables[i].tag, 4);
        PutBe32(out, e + 4, 0);
        PutBe32(out, e + 8, (uint32_t)out.size());
        PutBe32(out, e + 12, (uint32_t)tables[i].bytes.size());
        out.insert(out.end(), tables[i].bytes.begin(), tables[i].bytes.end());
    }
}

}  // namespace

std::vector<uint8_t> SeedTrueTypeFont(bool longLoca)
{
    std::vector<uint8_t> out;
    AppendFont(out, FontTables(longLoca, "Fuzz Sans"));
    return out;
}

std::vector<uint8_t> SeedTrueTypeCollection()
{
    std::vector<uint8_t> out;
    Be32(out, 0x74746366), Be32(out, 0x00010000), Be32(out, 2), Be32(out, 0), Be32(out, 0);
    PutBe32(out, 12, (uint32_t)out.size());
    AppendFont(out, FontTables(false, "Other Face"));
    while (out.size() & 3)
        out.push_back(0);
    PutBe32(out, 16, (uint32_t)out.size());
    AppendFont(out, FontTables(true, "Fuzz Sans"));
    return out;
}

BOOL SeedSinkWrite(void *context, const BYTE *pb, DWORD cb)
{
    std::vector<uint8_t> *v = (std::vector<uint8_t> *)context;
    v->insert(v->end(), pb, pb + cb);
    return TRUE;
}
