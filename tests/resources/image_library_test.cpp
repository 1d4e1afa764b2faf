// Tests of the image library TQDRLAVR as the user interface reaches it: loaded by name from the
// driver directory, its strings read with LoadStringW and its bitmaps, icons and cursors found
// with FindResourceW and read as the packed DIBs and group directories they are.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>

#include "image_shapes.h"
#include "image_table.h"
#include "resource_ids.h"
#include "resource_list.h"
#include "test_support.h"

namespace {

struct Dib {
    LONG width = 0, height = 0;
    WORD depth = 0;
    DWORD colours = 0;
    std::vector<BYTE> index;   // palette index per pixel, top row first
    std::vector<RGBQUAD> palette;
};

// A packed DIB; `iconImage`: an icon or cursor image, whose header counts the rows of its AND
// mask too (only the colour rows are read).
bool ReadDib(const BYTE *p, DWORD size, Dib &d, bool iconImage = false)
{
    BITMAPINFOHEADER h;
    if (!p || size < sizeof h)
        return false;
    memcpy(&h, p, sizeof h);
    if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight <= 0 || h.biCompression != BI_RGB)
        return false;
    d.width = h.biWidth;
    d.height = iconImage ? h.biHeight / 2 : h.biHeight;
    d.depth = h.biBitCount;
    d.colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
    const BYTE *pal = p + sizeof h;
    DWORD stride = ((DWORD)d.width * d.depth + 31) / 32 * 4;
    if (sizeof h + d.colours * 4 + stride * (DWORD)d.height > size)
        return false;
    d.palette.resize(d.colours);
    memcpy(d.palette.data(), pal, d.colours * 4);
    const BYTE *bits = pal + d.colours * 4;
    for (LONG y = d.height - 1; y >= 0; y--)
        for (LONG x = 0; x < d.width; x++) {
            const BYTE *row = bits + stride * (DWORD)y;
            BYTE v = d.depth == 8 ? row[x] : d.depth == 4 ? (BYTE)(row[x / 2] >> (x % 2 ? 0 : 4) & 15) : (BYTE)(row[x / 8] >> (7 - x % 8) & 1);
            d.index.push_back(v);
        }
    return true;
}

class ImageLibrary : public ::testing::Test {
protected:
    static HMODULE module;
    static void SetUpTestSuite() { module = LoadLibraryW(WP(DriverFileW("TQDRLAVR.DLL"))); }
    static void TearDownTestSuite()
    {
        if (module)
            FreeLibrary(module);
        module = NULL;
    }
    void SetUp() override { ASSERT_NE(nullptr, module) << "TQDRLAVR.DLL not loaded: " << GetLastError(); }

    std::string String(UINT id)
    {
        WCHAR buf[512];
        int n = LoadStringW(module, id, buf, ARRAYSIZE(buf));
        return n > 0 ? U8(buf, n) : std::string();
    }
    const BYTE *Resource(LPCWSTR type, int id, DWORD *size = nullptr)
    {
        HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        if (!info)
            return nullptr;
        if (size)
            *size = SizeofResource(module, info);
        return (const BYTE *)LockResource(LoadResource(module, info));
    }
    bool Bitmap(int id, Dib &d);
};
HMODULE ImageLibrary::module;

TEST_F(ImageLibrary, ExportsOnlyItsEntryPoint)
{
    EXPECT_NE(nullptr, GetProcAddress(module, "DllInitialize"));
    EXPECT_EQ(nullptr, GetProcAddress(module, "GetImgResInst"));
}

TEST_F(ImageLibrary, KeywordStringsAreExact)
{
    const std::pair<UINT, const char *> keywords[] = {
        {9002, "InstalledMemory"}, {9004, "OptionalDuplexer"}, {9005, "ManualFeeder"}, {9006, "HardDisk"},
        {9015, "None"}, {9017, "DuplexTumble"}, {9062, "MemoryCard1"}, {9950, "PaperCassette1"},
        {9951, "PaperCassette2"}, {9952, "PaperCassette3"}, {9953, "PaperCassette4"}, {9955, "PaperCassette5"}};
    for (const auto &k : keywords)
        EXPECT_EQ(k.second, String(k.first)) << "string " << k.first;
    EXPECT_EQ("", String(9954)) << "9954 is not a string of the library";
    // The device-option names are ASCII keywords throughout.
    for (int id : ExpandIds(kStringIds)) {
        if (id < 9001)
            continue;
        for (char ch : String((UINT)id)) {
            EXPECT_TRUE(ch > ' ' && ch < 0x7F) << "string " << id << " is no keyword: " << String((UINT)id);
        }
    }
}

TEST_F(ImageLibrary, HoldsItsStringsInJapaneseBlocks)
{
    std::vector<int> ids = ExpandIds(kStringIds);
    ASSERT_EQ(512u, ids.size());
    // Through LoadStringW: the ends of every range of the list.
    for (size_t i = 0; i < ids.size(); i++) {
        if (i == 0 || i + 1 == ids.size() || ids[i - 1] != ids[i] - 1 || ids[i + 1] != ids[i] + 1) {
            EXPECT_NE("", String((UINT)ids[i])) << "string " << ids[i] << " missing";
        }
    }
    // The string blocks of the library: exactly those of the list, in Japanese, holding exactly
    // the listed strings.
    std::set<int> wantBlocks, haveBlocks;
    for (int id : ids)
        wantBlocks.insert(id / 16 + 1);
    int blocks = 0, strings = 0;
    for (const auto &r : ListResources(module)) {
        if (r.first.first != 6)
            continue;
        blocks++;
        haveBlocks.insert(r.first.second);
        EXPECT_EQ(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), r.second.language) << "block " << r.first.second;
        const BYTE *p = r.second.data, *end = p + r.second.size;
        for (int k = 0; k < 16 && p + 2 <= end; k++) {
            WORD len;
            memcpy(&len, p, 2);
            strings += len != 0;
            p += 2 + 2 * len;
        }
    }
    EXPECT_EQ(wantBlocks, haveBlocks);
    EXPECT_EQ(85, blocks);
    EXPECT_EQ(512, strings);
    EXPECT_EQ("プリンター設定", String(1));
    EXPECT_EQ("%s は現在の設定では使用できません。", String(2001));
}

// The substitution font names: the TrueType faces of the sample description's "XLFontSubList",
// in order, and beside them the device fonts, each one the device-font library lists.
TEST_F(ImageLibrary, SubstitutionFontNamesAgreeWithTheFontLibrary)
{
    const char *faces[] = {"Arial", "Courier New", "Times New Roman", "Symbol", "Wingdings",
                           "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(faces[i], String(8761 + i));

    HMODULE fonts = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
    ASSERT_NE(nullptr, fonts);
    auto init = (BOOL(*)(int))GetProcAddress(fonts, "InitXLFontData");
    auto count = (WORD(*)(void))GetProcAddress(fonts, "GetXLFontCount");
    auto get = (BOOL(*)(WORD, WORD *, void *, WORD, WORD *))GetProcAddress(fonts, "GetXLFontData");
    auto term = (void (*)(void))GetProcAddress(fonts, "TermXLFontData");
    ASSERT_TRUE(init && count && get && term);
    ASSERT_TRUE(init(0));
    std::set<std::string> names;
    for (WORD i = 0; i < count(); i++) {
        WCHAR name[33] = {};
        ASSERT_TRUE(get(i, nullptr, name, 64, nullptr));
        names.insert(U8(name));
    }
    term();
    FreeLibrary(fonts);
    for (UINT id = 8905; id <= 8913; id++)
        EXPECT_TRUE(names.count(String(id))) << "device font " << String(id) << " (string " << id << ") not in TQDRLAVF";
}

bool ImageLibrary::Bitmap(int id, Dib &d)
{
    DWORD size = 0;
    const BYTE *p = Resource(RT_BITMAP, id, &size);
    return ReadDib(p, size, d);
}

bool IsBlack(const RGBQUAD &q) { return q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0; }
bool IsWhite(const RGBQUAD &q) { return q.rgbRed == 255 && q.rgbGreen == 255 && q.rgbBlue == 255; }

// The mask's rows [top, top + rows) fit the image's: black and white only, white only where the
// image is black, and black somewhere (unless the part is meant to be empty).
void ExpectMaskFits(const Dib &image, const Dib &mask, int top, int rows, const std::string &name, bool empty = false)
{
    ASSERT_EQ(image.width, mask.width) << name;
    ASSERT_EQ(image.height, mask.height) << name;
    int clashes = 0, covered = 0;
    for (int y = top; y < top + rows; y++)
        for (int x = 0; x < image.width; x++) {
            size_t i = (size_t)y * image.width + x;
            const RGBQUAD &m = mask.palette[mask.index[i]], &p = image.palette[image.index[i]];
            ASSERT_TRUE(IsBlack(m) || IsWhite(m)) << name << ": mask is not black and white";
            clashes += IsWhite(m) && !IsBlack(p);
            covered += IsBlack(m);
        }
    EXPECT_EQ(0, clashes) << name << " draws outside its mask";
    if (!empty) {
        EXPECT_GT(covered, 0) << name << ": mask covers nothing";
    }
}

TEST_F(ImageLibrary, HoldsEveryBitmapOfItsList)
{
    std::vector<int> ids = ExpandIds(kBitmapIds);
    ASSERT_EQ(1027u, ids.size());
    std::set<int> listed(ids.begin(), ids.end()), held;
    for (const auto &r : ListResources(module))
        if (r.first.first == 2)
            held.insert(r.first.second);
    EXPECT_EQ(listed, held);
    // The ends of the ranges through FindResourceW.
    EXPECT_NE(nullptr, Resource(RT_BITMAP, 178));
    EXPECT_EQ(nullptr, Resource(RT_BITMAP, 179));
    EXPECT_NE(nullptr, Resource(RT_BITMAP, 11139));
    EXPECT_EQ(nullptr, Resource(RT_BITMAP, 11102));
}

TEST_F(ImageLibrary, BitmapsHaveTheirStatedSizesAndDepths)
{
    struct Stated {
        int id, width, height, depth, colours;
    };
    const Stated stated[] = {
        {198, 21, 22, 4, 16},  {199, 21, 22, 4, 16},  {202, 26, 17, 4, 16},  {203, 26, 17, 4, 16},
        {403, 21, 22, 4, 16},  {404, 21, 22, 4, 16},  {405, 21, 22, 4, 16},  {406, 21, 22, 4, 16},
        {410, 32, 32, 4, 16},  {411, 32, 32, 4, 16},  {10034, 15, 45, 1, 2}, {10035, 15, 45, 1, 2},
        {188, 16, 16, 4, 16},  {455, 32, 32, 4, 16},  {457, 32, 32, 4, 16},  {459, 32, 32, 4, 16},
        {461, 32, 32, 4, 16},  {485, 48, 48, 8, 21},  {487, 48, 48, 8, 14},  {489, 48, 48, 8, 30},
        {486, 48, 48, 1, 2},   {488, 48, 48, 1, 2},   {490, 48, 48, 1, 2},   {1063, 16, 16, 4, 16},
        {482, 16, 32, 4, 16},  {483, 16, 32, 4, 16},  {5191, 32, 384, 4, 16}, {5190, 32, 384, 4, 16},
    };
    for (const Stated &s : stated) {
        Dib d;
        ASSERT_TRUE(Bitmap(s.id, d)) << "bitmap " << s.id;
        EXPECT_EQ(s.width, d.width) << "bitmap " << s.id;
        EXPECT_EQ(s.height, d.height) << "bitmap " << s.id;
        EXPECT_EQ(s.depth, d.depth) << "bitmap " << s.id;
        EXPECT_EQ((DWORD)s.colours, d.colours) << "bitmap " << s.id;
    }
    // The preset icon strip: 16 pixels wide, a whole number of 16-pixel icons.
    Dib strip;
    ASSERT_TRUE(Bitmap(480, strip));
    EXPECT_EQ(16, strip.width);
    EXPECT_EQ(0, strip.height % 16);
    EXPECT_GT(strip.height / 16, 1);
}

// Every bitmap as the generator's table describes it; every mask fits its image: the same size,
// and where the mask is white the image is black, so SRCAND then SRCINVERT keep the background.
TEST_F(ImageLibrary, BitmapsMatchThePictureTableAndMasksFitTheirImages)
{
    std::map<int, Dib> dibs;
    int bitmaps = 0;
    auto held = ListResources(module);
    for (const resimg::ImageSpec &s : resimg::BuildImageTable()) {
        if (s.kind != resimg::Kind::Bitmap)
            continue;
        bitmaps++;
        auto it = held.find({2, s.id});
        ASSERT_NE(held.end(), it) << "bitmap " << s.id;
        Dib &d = dibs[s.id];
        ASSERT_TRUE(ReadDib(it->second.data, it->second.size, d)) << "bitmap " << s.id;
        EXPECT_EQ(s.width, d.width) << "bitmap " << s.id;
        EXPECT_EQ(s.height, d.height) << "bitmap " << s.id;
        EXPECT_EQ(s.depth, d.depth) << "bitmap " << s.id;
        bool drawsSomething = false;
        for (BYTE v : d.index)
            drawsSomething |= !IsBlack(d.palette[v]) || s.role == resimg::Role::Mask;
        EXPECT_TRUE(drawsSomething) << "bitmap " << s.id << " is all black";
    }
    EXPECT_EQ(1027, bitmaps);
    // Each image with the mask the drawing code uses for it (its own, or one it shares).
    int pairs = 0;
    for (const resimg::ImageSpec &s : resimg::BuildImageTable()) {
        if (s.kind != resimg::Kind::Bitmap || !s.mask)
            continue;
        pairs++;
        ExpectMaskFits(dibs.at(s.id), dibs.at(s.mask), 0, dibs.at(s.id).height, "image " + std::to_string(s.id));
    }
    EXPECT_GT(pairs, 300);
}

// Every strip and pair the drawing code cuts: the library's image has the cell size and count the
// code cuts, and its mask has the same size and fits each cell: where the mask is white the image
// is black (SRCAND then SRCINVERT keep the background), and each cell's mask covers something.
TEST_F(ImageLibrary, PicturesHaveTheShapesTheDrawingCodeCuts)
{
    for (const ImageShape &shape : kImageShapes) {
        std::string name = "picture " + std::to_string(shape.image);
        Dib image, mask;
        ASSERT_TRUE(Bitmap(shape.image, image)) << name;
        ASSERT_TRUE(Bitmap(shape.mask, mask)) << name << ": mask " << shape.mask;
        EXPECT_EQ(shape.cellWidth, image.width) << name;
        EXPECT_EQ(shape.cellHeight * shape.cells, image.height) << name;
        for (int cell = 0; cell < shape.cells && image.height == shape.cellHeight * shape.cells; cell++)
            ExpectMaskFits(image, mask, cell * shape.cellHeight, shape.cellHeight, name + " cell " + std::to_string(cell),
                           shape.image == imageshape::CheckStates.image && cell == 0);   // the "nothing" state
    }
    // The shapes the pages know by name.
    EXPECT_EQ(28, imageshape::Nup.cells);
    EXPECT_EQ(8, ImageShapeOf(6071).cells);
    EXPECT_EQ(0, ImageShapeOf(1).cells) << "no shape for a picture no code cuts";
}

// No picture is a labelled placeholder: pictures of different meanings differ (image and mask
// together, as they are drawn), and none shows the plain form its family has where no code names a
// meaning.
TEST_F(ImageLibrary, PicturesShowTheirMeaningNotALabel)
{
    std::map<std::pair<int, int>, std::vector<const resimg::ImageSpec *>> bySize;
    std::vector<resimg::ImageSpec> table = resimg::BuildImageTable();
    std::map<int, std::vector<BYTE>> drawn;   // image indexes, then mask indexes
    for (const resimg::ImageSpec &s : table) {
        if (s.kind != resimg::Kind::Bitmap || s.role != resimg::Role::Picture)
            continue;
        Dib image, mask;
        ASSERT_TRUE(Bitmap(s.id, image)) << "bitmap " << s.id;
        ASSERT_TRUE(!s.mask || Bitmap(s.mask, mask)) << "mask " << s.mask;
        drawn[s.id] = image.index;
        drawn[s.id].insert(drawn[s.id].end(), mask.index.begin(), mask.index.end());
        bySize[{s.width, s.height}].push_back(&s);
    }
    int compared = 0;
    for (const auto &group : bySize)
        for (size_t i = 0; i < group.second.size(); i++)
            for (size_t j = i + 1; j < group.second.size(); j++) {
                const resimg::ImageSpec &a = *group.second[i], &b = *group.second[j];
                if (a.arg == b.arg && a.variant == b.variant)
                    continue;   // one meaning drawn twice (two ids of the same choice)
                bool neutralA = (resimg::Pic)a.arg == resimg::Pic::Neutral, neutralB = (resimg::Pic)b.arg == resimg::Pic::Neutral;
                if (neutralA && neutralB)
                    continue;
                compared++;
                EXPECT_NE(drawn[a.id], drawn[b.id]) << "bitmaps " << a.id << " and " << b.id << " look alike";
            }
    EXPECT_GT(compared, 1000);
    // The pictures the pages show first are composed, never a family's plain form.
    for (int id : {192, 408, 194, 196, 6073, 6075, 431, 767, 769, 771, 777, 779, 178, 181, 183, 449, 451, 6050, 6069,
                   6071, 963, 988, 994, 801, 803, 817, 819, 833, 871, 910, 930, 415, 421, 433, 437, 11012, 11024})
        for (const resimg::ImageSpec &s : table) {
            if (s.kind == resimg::Kind::Bitmap && s.id == id) {
                EXPECT_TRUE(s.role == resimg::Role::Picture && (resimg::Pic)s.arg != resimg::Pic::Neutral) << "bitmap " << id;
            }
        }
}

TEST_F(ImageLibrary, PageNumberMarksShowTheirDigits)
{
    // Number 1 and number 16, upright and upside down: a 16 is wider than a 1, and the upside
    // down mark is the upright one turned by half a circle.
    auto inked = [](const Dib &d) {
        int n = 0;
        for (BYTE v : d.index)
            n += !IsBlack(d.palette[v]) && !IsWhite(d.palette[v]);
        return n;
    };
    Dib one, sixteen, oneDown;
    ASSERT_TRUE(Bitmap(307, one));
    ASSERT_TRUE(Bitmap(325, sixteen));
    ASSERT_TRUE(Bitmap(509, oneDown));
    EXPECT_GT(inked(sixteen), inked(one));
    ASSERT_EQ(one.index.size(), oneDown.index.size());
    std::vector<BYTE> turned(one.index.rbegin(), one.index.rend());
    EXPECT_EQ(turned, oneDown.index);
}

#pragma pack(push, 1)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;   // cursors: hot spot
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)
static_assert(sizeof(GroupEntry) == 14, "group directory entry");

// The images of an icon or cursor group (type 1 or 2 of its directory), read from the library.
std::vector<Dib> GroupImages(HMODULE module, LPCWSTR groupType, int id, WORD wantType, std::set<WORD> &imageIds)
{
    std::vector<Dib> out;
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), groupType);
    if (!info)
        return out;
    const BYTE *g = (const BYTE *)LockResource(LoadResource(module, info));
    DWORD size = SizeofResource(module, info);
    WORD type, count;
    memcpy(&type, g + 2, 2);
    memcpy(&count, g + 4, 2);
    if (type != wantType || size != 6u + 14u * count)
        return out;
    for (WORD k = 0; k < count; k++) {
        GroupEntry e;
        memcpy(&e, g + 6 + 14 * k, sizeof e);
        LPCWSTR imageType = wantType == 1 ? RT_ICON : RT_CURSOR;
        HRSRC imageInfo = FindResourceW(module, MAKEINTRESOURCEW(e.id), imageType);
        if (!imageInfo)
            return {};
        const BYTE *image = (const BYTE *)LockResource(LoadResource(module, imageInfo));
        DWORD imageSize = SizeofResource(module, imageInfo);
        // A cursor image starts with its hot spot, then the DIB.
        DWORD skip = wantType == 2 ? 4 : 0;
        Dib d;
        if (imageSize < skip || !ReadDib(image + skip, imageSize - skip, d, true) || d.width != e.width ||
            (wantType == 1 && d.height != e.height))
            return {};
        out.push_back(d);
        imageIds.insert(e.id);
    }
    return out;
}

TEST_F(ImageLibrary, HoldsItsIconAndCursorGroups)
{
    const int icons[] = {135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152,
                         453, 454, 456, 458, 460, 473, 474, 477, 478, 479, 1054, 1055, 1056, 1057, 1058};
    ASSERT_EQ(31u, ARRAYSIZE(icons));
    std::set<WORD> iconImages, cursorImages;
    for (int id : icons) {
        std::vector<Dib> images = GroupImages(module, RT_GROUP_ICON, id, 1, iconImages);
        ASSERT_FALSE(images.empty()) << "icon group " << id;
        EXPECT_EQ(32, images[0].width) << "icon group " << id;
    }
    EXPECT_EQ(35u, iconImages.size());
    for (int id : {10032, 10033})
        EXPECT_EQ(1u, GroupImages(module, RT_GROUP_CURSOR, id, 2, cursorImages).size()) << "cursor group " << id;
    EXPECT_EQ(2u, cursorImages.size());
}

}  // namespace
