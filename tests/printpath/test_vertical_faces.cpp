// Vertical text as a Japanese user sets it: a tab caption written top to bottom prints in the
// vertical face of its font, each full-width character standing upright below the one before it
// in its vertical form, as the printer receives the glyphs (bitmaps at angle 0).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include <plat/ddi.h>
#include <winddi.h>
#include "print_path.h"
#include "pxldump.h"
#include "test_support.h"

namespace {

int Be16(const std::string &b, size_t at, bool sign = false)
{
    int v = ((unsigned char)b[at] << 8) | (unsigned char)b[at + 1];
    return sign && v >= 0x8000 ? v - 0x10000 : v;
}

// A downloaded bitmap character: where its top left lies from the character's origin, and its
// rows of dots.
struct Bitmap {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::vector<bool>> dots;
};

// A rectangle of dots of the page, right and bottom excluded; empty when left >= right.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    double MidX() const { return (left + right) / 2.0; }
    double MidY() const { return (top + bottom) / 2.0; }
};

// The ink of a bitmap placed with its character's origin at (x, y).
Box Ink(const Bitmap &b, long x, long y)
{
    Box ink = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (int r = 0; r < b.height; r++)
        for (int c = 0; c < b.width; c++)
            if (b.dots[r][c]) {
                ink.left = std::min(ink.left, (int)x + b.left + c);
                ink.top = std::min(ink.top, (int)y + b.top + r);
                ink.right = std::max(ink.right, (int)x + b.left + c + 1);
                ink.bottom = std::max(ink.bottom, (int)y + b.top + r + 1);
            }
    return ink;
}

// A character of the caption as printed: its code, its origin on the page and its bitmap.
struct Placed {
    long code = 0, x = 0, y = 0;
    const Bitmap *bitmap = nullptr;
};

// The characters the job's recorded streams print with downloaded bitmaps, at their origins: the
// cursor of their Text operator moved by the spacing before them.
std::vector<Placed> PrintedBitmaps(const std::string &job, std::map<long, Bitmap> *bitmaps)
{
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size(), true, true);
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    std::map<size_t, const std::string *> data;
    for (const PxlData &d : dump.data) data[d.line] = &d.bytes;
    std::vector<Placed> placed;
    long x = 0, y = 0;
    for (size_t i = 0; i < dump.lines.size(); i++) {
        const std::string &line = dump.lines[i];
        if (line.compare(0, 2, "  ") != 0) continue;
        if (line.compare(2, 9, "ReadChar ") == 0 && data.count(i) && data[i]->size() >= 10 && (*data[i])[1] == 0) {
            // Class 0: format, class, left offset, top offset, width (whole 32 dots), height, rows.
            const std::string &d = *data[i];
            Bitmap b;
            b.left = Be16(d, 2, true);
            b.top = -Be16(d, 4, true);
            b.width = Be16(d, 6);
            b.height = Be16(d, 8);
            size_t rowBytes = (size_t)b.width / 8;
            if (d.size() < 10 + rowBytes * b.height) continue;
            for (int r = 0; r < b.height; r++) {
                std::vector<bool> row(b.width);
                for (int c = 0; c < b.width; c++) row[c] = (d[10 + r * rowBytes + c / 8] & (0x80 >> (c % 8))) != 0;
                b.dots.push_back(row);
            }
            (*bitmaps)[atol(Attribute(line, "CharCode").c_str())] = b;
        } else if (sscanf(line.c_str(), "  SetCursor Point=%ld,%ld", &x, &y) == 2) {
        } else if (line.compare(2, 5, "Text ") == 0) {
            std::vector<long> codes, dx, dy;
            auto numbers = [](const std::string &v, std::vector<long> *out) {
                for (const char *p = v.c_str() + (v[0] == '[' ? 1 : 0); *p && *p != ']' && *p != '(';) {
                    char *end;
                    out->push_back(strtol(p, &end, 10));
                    p = *end == ',' ? end + 1 : end;
                }
            };
            numbers(Attribute(line, "TextData"), &codes);
            numbers(Attribute(line, "XSpacingData"), &dx);
            numbers(Attribute(line, "YSpacingData"), &dy);
            dx.resize(codes.size());
            dy.resize(codes.size());
            for (size_t k = 0; k < codes.size(); k++) {
                placed.push_back({codes[k], x, y, nullptr});
                x += dx[k];
                y += dy[k];
            }
        }
    }
    for (Placed &p : placed) p.bitmap = bitmaps->count(p.code) ? &bitmaps->at(p.code) : nullptr;
    return placed;
}

// The printed characters drawn black on white, with a margin, as a PNG in the test program's
// folder of pictures.
void SavePicture(const std::vector<Placed> &placed, const char *name)
{
    Box all = {1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const Placed &p : placed) {
        if (!p.bitmap) continue;
        all.left = std::min(all.left, (int)p.x + p.bitmap->left);
        all.top = std::min(all.top, (int)p.y + p.bitmap->top);
        all.right = std::max(all.right, (int)p.x + p.bitmap->left + p.bitmap->width);
        all.bottom = std::max(all.bottom, (int)p.y + p.bitmap->top + p.bitmap->height);
    }
    if (all.Width() <= 0 || all.Height() <= 0) return;
    const int margin = 20;
    LONG w = all.Width() + 2 * margin, h = all.Height() + 2 * margin, stride = (w + 3) & ~3;
    std::vector<BYTE> gray((size_t)stride * h, 255);
    for (const Placed &p : placed)
        for (int r = 0; p.bitmap && r < p.bitmap->height; r++)
            for (int c = 0; c < p.bitmap->width; c++)
                if (p.bitmap->dots[r][c])
                    gray[(size_t)(p.y + p.bitmap->top + r - all.top + margin) * stride +
                         (p.x + p.bitmap->left + c - all.left + margin)] = 0;
    SIZEL size = {w, h};
    HBITMAP bitmap = EngCreateBitmap(size, stride, BMF_8BPP, BMF_TOPDOWN, gray.data());
    SURFOBJ *so = bitmap ? EngLockSurface((HSURF)bitmap) : NULL;
    ASSERT_TRUE(so);
    mkdir("pictures", 0755);
    EXPECT_TRUE(PlatDdiSavePng(so, (std::string("pictures/") + name + ".png").c_str(), NULL, 0));
    EngUnlockSurface(so);
    EngDeleteSurface((HSURF)bitmap);
}

}  // namespace

// A caption written top to bottom (縦書き) in ＭＳ 明朝 on a portrait tab sheet: the characters'
// origins one below the other at one x; 一 a level stroke, the long vowel mark ー a standing one,
// and the comma 、 in the upper right of its cell, where vertical text sets it.
TEST(VerticalFaces, AVerticalTabCaptionStandsItsCharactersUpright)
{
    std::string dir = MakeTempDir("vertical-faces"), doc = dir + "/tabs.ini";
    PrintRun exported = RunDrvprint("--export-settings " + doc);
    ASSERT_EQ(0, exported.status) << exported.said;
    const std::string caption = "第一章、縦書きー";
    const std::string entries =
        "1\r\n"
        "ISPerPage1.szPageNumber=\"2\"\r\nISPerPage1.nPrintType=0\r\nISPerPage1.fgUseTabPaper=1\r\n"
        "ISPerPage1.TabText.szText=\"" + caption + "\"\r\nISPerPage1.TabText.szFontName=\"ＭＳ 明朝\"\r\n"
        "ISPerPage1.TabText.nOrient=2\r\nISPerPage1.TabText.dwSize=12\r\nISPerPage1.nPaperSource=32767\r\n"
        "ISPerPage1.nStaple=255\r\nISPerPage1.nHolePunch=255";
    std::string text = WithValues(ReadText(doc), {{"CoverMFP.bUsePerPageSet", "1"}, {"ISPerPageNum", entries}});
    ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
    PrintRun run = RunDrvprint("--settings " + doc + " --pages 2");
    ASSERT_EQ(0, run.status) << run.said;

    std::map<long, Bitmap> bitmaps;
    std::vector<Placed> placed = PrintedBitmaps(run.job, &bitmaps);
    std::vector<WCHAR> units(caption.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, caption.c_str(), (int)caption.size(), units.data(), (int)units.size());
    ASSERT_EQ(8, n);
    ASSERT_EQ(8u, placed.size()) << "the caption's characters, each printed as a downloaded bitmap";
    std::map<long, Box> ink;
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE("character " + std::to_string(k));
        EXPECT_EQ((long)units[k], placed[k].code);
        ASSERT_TRUE(placed[k].bitmap) << "no bitmap downloaded";
        ink[placed[k].code] = Ink(*placed[k].bitmap, placed[k].x, placed[k].y);
        if (k) {
            EXPECT_EQ(placed[0].x, placed[k].x) << "down one column";
            EXPECT_GT(placed[k].y, placed[k - 1].y) << "below the one before";
        }
    }
    SavePicture(placed, "vertical-tab-caption");

    const Box one = ink[0x4E00], bar = ink[0x30FC], comma = ink[0x3001];
    EXPECT_GE(one.Width(), 2 * one.Height()) << "一 lies level";
    EXPECT_GT(bar.Height(), bar.Width()) << "ー stands";
    // The comma's cell: across, the column the ideographs fill; along, from its origin to the next.
    Box column = ink[0x7B2C];
    for (long code : {0x7AE0L, 0x7E26L, 0x66F8L}) {
        column.left = std::min(column.left, ink[code].left);
        column.right = std::max(column.right, ink[code].right);
    }
    double cellTop = placed[3].y, cellBottom = placed[4].y;
    EXPECT_GT(comma.MidX(), column.MidX()) << "、 on the right of its cell";
    EXPECT_LT(comma.MidY(), (cellTop + cellBottom) / 2) << "、 in the upper half of its cell";
    EXPECT_GE(comma.top, cellTop - 1) << "、 within its cell";
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}
