// Raster image output: engine bitmaps of every depth sent as images and read back pixel by
// pixel, stretched, mirrored and clipped placement, the compression choice, JPEG images
// decoded with libjpeg, blit ROPs, gray and black printing, block sizes and content marks.
#include <gtest/gtest.h>

#include <plat/ddi.h>

#include <string>
#include <vector>

#include "jpeg_testutil.h"
#include "model_info.h"
#include "device/pdev.h"
#include "test_support.h"
#include "pclxl/xl_gstate.h"
#include "raster/xl_raster.h"
#include "xl_raster_util.h"

namespace {

// An engine bitmap, locked for the test's lifetime.
struct EngBitmap
{
    HSURF    hsurf = nullptr;
    SURFOBJ* pso = nullptr;

    EngBitmap(LONG cx, LONG cy, ULONG format, bool topDown)
    {
        HBITMAP hbm = EngCreateBitmap(SIZEL{cx, cy}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
        hsurf = (HSURF)hbm;
        pso = hbm ? EngLockSurface(hsurf) : nullptr;
    }
    ~EngBitmap()
    {
        if (pso)
            EngUnlockSurface(pso);
        if (hsurf)
            EngDeleteSurface(hsurf);
    }
    EngBitmap(const EngBitmap&) = delete;
    EngBitmap& operator=(const EngBitmap&) = delete;

    BYTE* Row(LONG y) { return (BYTE*)pso->pvScan0 + (LONGLONG)y * pso->lDelta; }
};

ULONG BitsOf(ULONG format) { return XlImageBitsPerPixel(format); }

// The pixel value at (x, y) of a surface.
ULONG PixelAt(SURFOBJ* pso, LONG x, LONG y)
{
    const BYTE* row = (const BYTE*)pso->pvScan0 + (LONGLONG)y * pso->lDelta;
    ULONG bits = BitsOf(pso->iBitmapFormat);
    if (bits < 8)
    {
        ULONG bit = (ULONG)x * bits;
        return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
    ULONG v = 0;
    memcpy(&v, row + x * (bits / 8), bits / 8);
    return v;
}

void SetPixel(SURFOBJ* pso, LONG x, LONG y, ULONG v)
{
    BYTE* row = (BYTE*)pso->pvScan0 + (LONGLONG)y * pso->lDelta;
    ULONG bits = BitsOf(pso->iBitmapFormat);
    if (bits < 8)
    {
        ULONG bit = (ULONG)x * bits, shift = 8 - bits - bit % 8, mask = ((1u << bits) - 1) << shift;
        row[bit / 8] = (BYTE)((row[bit / 8] & ~mask) | ((v << shift) & mask));
        return;
    }
    memcpy(row + x * (bits / 8), &v, bits / 8);
}

// Fills a surface with a pattern that differs from pixel to pixel and row to row.
void FillPattern(SURFOBJ* pso, unsigned seed = 1)
{
    ULONG bits = BitsOf(pso->iBitmapFormat);
    ULONG mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (LONG y = 0; y < pso->sizlBitmap.cy; y++)
        for (LONG x = 0; x < pso->sizlBitmap.cx; x++)
        {
            ULONG v = (ULONG)(x * 2654435761u + y * 40503u + seed * 977u);
            SetPixel(pso, x, y, (v ^ (v >> 13)) & mask);
        }
}

// The writers' world: a memory sink, a cache and an image job with run-length coding.
struct RasterFixture
{
    MemSink            mem;
    GraphicsStateCache cache;
    XlGraphics         gfx = {};
    XlImageJob         job = {};

    RasterFixture()
    {
        MemSinkInit(&mem);
        InitGraphicsStateCache(&cache);
        gfx.pSink = &mem.sink;
        gfx.pCache = &cache;
        job.pGfx = &gfx;
        job.nCompression = xicRunLength;
        job.fDeltaRow = TRUE;
        job.bJpegQuality = 90;
        job.bJpegSampling = JPEG_SAMPLING_444;
    }
    ~RasterFixture() { ResetGraphicsStateCache(&cache); }
    RasterFixture(const RasterFixture&) = delete;
    RasterFixture& operator=(const RasterFixture&) = delete;
};

// Sends the whole surface at the page's origin, unscaled.
ULONG SendWhole(XlImageJob* pJob, SURFOBJ* pso, XLATEOBJ* pxlo, BOOL fBlit = FALSE)
{
    SIZEL ext = pso->sizlBitmap;
    RECTL dest = {0, 0, ext.cx, ext.cy};
    return XlSendImage(pJob, nullptr, pso, &ext, nullptr, &dest, pxlo, fBlit, FALSE);
}

// One image as it reached the stream: its operator lines, blocks and decoded rows.
struct SentImage
{
    std::vector<std::string>       ops;
    std::vector<RasterBlock>       blocks;
    std::vector<std::vector<BYTE>> rows;  // unpadded rows, top first
    bool                           decoded = false;
};

// The first operator line that begins with a name, or "".
std::string OpLine(const std::vector<std::string>& ops, const std::string& name)
{
    for (const std::string& line : ops)
        if (line.compare(0, name.size() + 1, name + " ") == 0 || line == name)
            return line;
    return "";
}

size_t CountOps(const std::vector<std::string>& ops, const std::string& name)
{
    size_t n = 0;
    for (const std::string& line : ops)
        n += line.compare(0, name.size(), name) == 0;
    return n;
}

// Run-length packets until one row is complete; false when malformed.
bool DecodeRleRow(const std::vector<BYTE>& d, size_t* pPos, size_t cbRow, std::vector<BYTE>* pRow)
{
    pRow->clear();
    while (pRow->size() < cbRow)
    {
        if (*pPos >= d.size())
            return false;
        int c = (signed char)d[(*pPos)++];
        if (c == -128)
            return false;
        size_t n = c >= 0 ? (size_t)c + 1 : (size_t)(1 - c);
        if (c >= 0)
        {
            if (d.size() - *pPos < n)
                return false;
            pRow->insert(pRow->end(), d.begin() + *pPos, d.begin() + *pPos + n);
            *pPos += n;
        }
        else
        {
            if (*pPos >= d.size())
                return false;
            pRow->insert(pRow->end(), n, d[(*pPos)++]);
        }
    }
    return pRow->size() == cbRow;
}

// The stream's first image: blocks after BeginImage decoded by their CompressMode.
SentImage ReadSentImage(const std::vector<BYTE>& s, DWORD cbPadded, DWORD cbData)
{
    SentImage img;
    img.ops = DumpOps(s);
    size_t i = 0;
    while (i + 15 < s.size() && !(s[i] == 0xC1 && s[i + 3] == 0xF8 && s[i + 4] == 0x6D && s[i + 14] == 0xB1))
        i++;
    if (i + 15 >= s.size())
        return img;
    img.blocks = ReadRasterBlocks(std::vector<BYTE>(s.begin() + i, s.end()));
    std::vector<BYTE> seed(cbData, 0);
    for (const RasterBlock& b : img.blocks)
    {
        if ((size_t)b.startLine != img.rows.size())
            return img;
        size_t pos = 0;
        for (WORD r = 0; r < b.height; r++)
        {
            std::vector<BYTE> row;
            if (b.mode == eNoCompression)
            {
                if (b.data.size() - pos < cbPadded)
                    return img;
                row.assign(b.data.begin() + pos, b.data.begin() + pos + cbData);
                pos += cbPadded;
            }
            else if (b.mode == eRLECompression)
            {
                if (!DecodeRleRow(b.data, &pos, cbPadded, &row))
                    return img;
                row.resize(cbData);
            }
            else if (b.mode == eDeltaRowCompression)
            {
                if (b.data.size() - pos < 2)
                    return img;
                size_t len = b.data[pos] | b.data[pos + 1] << 8;
                pos += 2;
                if (b.data.size() - pos < len || !DecodeDelta(b.data.data() + pos, len, seed, &row))
                    return img;
                pos += len;
            }
            else
                return img;
            seed = row;
            img.rows.push_back(row);
        }
        if (pos != b.data.size())
            return img;
    }
    img.decoded = true;
    return img;
}

DWORD PaddedRow(DWORD cx, DWORD bits) { return (cx * bits + 31) / 32 * 4; }
DWORD DataRow(DWORD cx, DWORD bits) { return (cx * bits + 7) / 8; }

// Colour of pixel x of a sent row: indexed values through the translation's table, RGB
// rows as sent, gray rows as a gray level.
ULONG SentColor(const std::vector<BYTE>& row, DWORD x, ULONG bits, XLATEOBJ* pxlo, bool gray)
{
    if (bits == 24)
        return row[3 * x] | row[3 * x + 1] << 8 | (ULONG)row[3 * x + 2] << 16;
    ULONG bit = x * bits;
    ULONG v = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    if (gray)
        return v * 0x010101;
    return XLATEOBJ_iXlate(pxlo, v) & 0xFFFFFF;
}

// Every pixel of the sent image equals the source pixel it stands for: sent row y, pixel x
// is source (x0 + x, rowOf(y)).
template <typename RowOf>
void ExpectPixels(const SentImage& img, SURFOBJ* pso, XLATEOBJ* pxlo, LONG x0, LONG cx, LONG cy,
                  ULONG bitsSent, RowOf rowOf)
{
    ASSERT_TRUE(img.decoded);
    ASSERT_EQ(img.rows.size(), (size_t)cy);
    for (LONG y = 0; y < cy; y++)
        for (LONG x = 0; x < cx; x++)
        {
            ULONG want = XLATEOBJ_iXlate(pxlo, PixelAt(pso, x0 + x, rowOf(y))) & 0xFFFFFF;
            ASSERT_EQ(SentColor(img.rows[y], x, bitsSent, pxlo, false), want) << "x " << x << " y " << y;
        }
}

XLATEOBJ* IndexedXlate(ULONG entries)
{
    std::vector<ULONG> pal(entries);
    for (ULONG i = 0; i < entries; i++)
        pal[i] = (i * 0x3B1F27u) & 0xFFFFFF;
    return PlatDdiCreateXlate(PAL_INDEXED, pal.data(), entries, PAL_RGB, nullptr, 0);
}

// ---- depths

TEST(XlRaster, EachDepthIsSentWithItsPaletteAndPixels)
{
    struct Case
    {
        ULONG       format;
        bool        bgr;          // source bytes blue, green, red
        const char* begin;
    } cases[] = {
        {BMF_1BPP, false, "BeginImage ColorMapping=1 ColorDepth=0 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_4BPP, false, "BeginImage ColorMapping=1 ColorDepth=1 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_8BPP, false, "BeginImage ColorMapping=1 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_16BPP, false, "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_24BPP, false, "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_24BPP, true, "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_32BPP, false, "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
        {BMF_32BPP, true, "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=13 SourceHeight=5 DestinationSize=13,5"},
    };
    for (const Case& c : cases)
    {
        ULONG bits = BitsOf(c.format);
        SCOPED_TRACE(std::to_string(bits) + (c.bgr ? " bgr" : ""));
        for (BOOL fDelta : {FALSE, TRUE})
        {
            RasterFixture f;
            f.job.nCompression = fDelta ? xicDeltaRow : xicRunLength;
            EngBitmap bmp(13, 5, c.format, true);
            FillPattern(bmp.pso);
            XLATEOBJ* pxlo = bits <= 8 ? IndexedXlate(1u << bits)
                                       : PlatDdiCreateXlate(c.bgr ? PAL_BGR : PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
            SIZEL ext = {13, 5};
            POINTL org = {0, 0};
            RECTL dest = {100, 200, 113, 205};
            ASSERT_EQ(XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, &org, &dest, pxlo, nullptr, nullptr,
                                        nullptr, 0xCCCC, TRUE, FALSE),
                      1u);
            ULONG sent = bits <= 8 ? bits : 24;
            SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(13, sent), DataRow(13, sent));
            EXPECT_EQ(OpLine(img.ops, "BeginImage"), c.begin);
            EXPECT_EQ(OpLine(img.ops, "SetCursor"), "SetCursor Point=100,200");
            std::string cs = OpLine(img.ops, "SetColorSpace");
            EXPECT_EQ(cs.substr(0, 26), "SetColorSpace ColorSpace=2");
            // 3 bytes a palette entry, 2, 16 or 256 entries
            if (bits <= 8)
            {
                EXPECT_NE(cs.find("PaletteData=<"), std::string::npos);
            }
            for (const RasterBlock& b : img.blocks)
            {
                if (fDelta)
                    EXPECT_EQ(b.mode, eDeltaRowCompression);
                else
                    EXPECT_TRUE(b.mode == eRLECompression || b.mode == eNoCompression);
            }
            ExpectPixels(img, bmp.pso, pxlo, 0, 13, 5, sent, [](LONG y) { return y; });
            EXPECT_EQ(img.ops.back(), "EndImage");
            PlatDdiDeleteXlate(pxlo);
        }
    }
}

// A 1- or 4-bpp rectangle that begins inside a byte is realigned before coding.
TEST(XlRaster, RowsStartingInsideAByteAreRealigned)
{
    for (ULONG format : {BMF_1BPP, BMF_4BPP})
    {
        ULONG bits = BitsOf(format);
        SCOPED_TRACE(bits);
        RasterFixture f;
        EngBitmap bmp(40, 4, format, false);
        FillPattern(bmp.pso, 3);
        XLATEOBJ* pxlo = IndexedXlate(1u << bits);
        SIZEL ext = {21, 3};
        POINTL org = {3, 1};
        RECTL dest = {0, 0, 21, 3};
        ASSERT_EQ(XlSendImage(&f.job, nullptr, bmp.pso, &ext, &org, &dest, pxlo, FALSE, FALSE), 1u);
        SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(21, bits), DataRow(21, bits));
        ExpectPixels(img, bmp.pso, pxlo, 3, 21, 3, bits, [](LONG y) { return y + 1; });
        PlatDdiDeleteXlate(pxlo);
    }
}

// ---- placement

TEST(XlRaster, StretchedMirroredAndReducedImagesLandOnTheirDestination)
{
    struct Case
    {
        const char* name;
        SIZEL       ext;
        RECTL       dest;
        const char* cursor;
        const char* begin;
        bool        mirrored;
    } cases[] = {
        {"enlarged by the printer", {16, 8}, {10, 20, 74, 52}, "SetCursor Point=10,20",
         "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=16 SourceHeight=8 DestinationSize=64,32", false},
        {"reduced on the host", {16, 8}, {10, 20, 18, 24}, "SetCursor Point=10,20",
         "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=8 SourceHeight=4 DestinationSize=8,4", false},
        {"top below bottom", {16, 8}, {10, 52, 42, 20}, "SetCursor Point=10,20",
         "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=16 SourceHeight=8 DestinationSize=32,32", true},
        {"mirrored and smaller: not reduced", {16, 8}, {10, 24, 18, 20}, "SetCursor Point=10,20",
         "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=16 SourceHeight=8 DestinationSize=8,4", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f;
        EngBitmap bmp(16, 8, BMF_24BPP, false);
        FillPattern(bmp.pso);
        XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
        SIZEL ext = c.ext;
        RECTL dest = c.dest;
        ASSERT_EQ(XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, nullptr, &dest, pxlo, nullptr, nullptr,
                                    nullptr, 0xCCCC, TRUE, FALSE),
                  1u);
        SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(16, 24), DataRow(16, 24));
        EXPECT_EQ(OpLine(img.ops, "SetCursor"), c.cursor);
        EXPECT_EQ(OpLine(img.ops, "BeginImage"), c.begin);
        if (std::string(c.begin).find("SourceWidth=16") != std::string::npos)
        {
            if (c.mirrored)
                ExpectPixels(img, bmp.pso, pxlo, 0, 16, 8, 24, [](LONG y) { return 7 - y; });
            else
                ExpectPixels(img, bmp.pso, pxlo, 0, 16, 8, 24, [](LONG y) { return y; });
        }
        PlatDdiDeleteXlate(pxlo);
    }
}

// A source rectangle reaching outside the surface is cut, and what is left of it is placed
// where it would have been drawn, at the destination's scale.
TEST(XlRaster, ClippedSourceKeepsItsPlaceInTheDestination)
{
    struct Case
    {
        POINTL      org;
        SIZEL       ext;
        RECTL       dest;
        LONG        x0, y0;
        const char* cursor;
        const char* begin;
    } cases[] = {
        {{-4, -2}, {20, 10}, {100, 100, 120, 110}, 0, 0, "SetCursor Point=104,102",
         "BeginImage ColorMapping=1 ColorDepth=2 SourceWidth=16 SourceHeight=8 DestinationSize=16,8"},
        {{-4, 0}, {20, 8}, {100, 100, 140, 116}, 0, 0, "SetCursor Point=108,100",
         "BeginImage ColorMapping=1 ColorDepth=2 SourceWidth=16 SourceHeight=8 DestinationSize=32,16"},
        {{10, 5}, {10, 10}, {0, 0, 10, 10}, 10, 5, "SetCursor Point=0,0",
         "BeginImage ColorMapping=1 ColorDepth=2 SourceWidth=6 SourceHeight=3 DestinationSize=6,3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cursor);
        RasterFixture f;
        EngBitmap bmp(16, 8, BMF_8BPP, true);
        FillPattern(bmp.pso);
        XLATEOBJ* pxlo = IndexedXlate(256);
        ASSERT_EQ(XlSendImage(&f.job, nullptr, bmp.pso, &c.ext, &c.org, &c.dest, pxlo, FALSE, FALSE), 1u);
        std::string begin = c.begin;
        LONG cx = std::stol(begin.substr(begin.find("SourceWidth=") + 12));
        LONG cy = std::stol(begin.substr(begin.find("SourceHeight=") + 13));
        SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(cx, 8), DataRow(cx, 8));
        EXPECT_EQ(OpLine(img.ops, "SetCursor"), c.cursor);
        EXPECT_EQ(OpLine(img.ops, "BeginImage"), c.begin);
        LONG y0 = c.y0;
        ExpectPixels(img, bmp.pso, pxlo, c.x0, cx, cy, 8, [y0](LONG y) { return y0 + y; });
        PlatDdiDeleteXlate(pxlo);
    }
    // Nothing of the rectangle on the surface: nothing sent, success.
    RasterFixture f;
    EngBitmap bmp(16, 8, BMF_8BPP, true);
    SIZEL ext = {5, 5};
    POINTL org = {16, 0};
    RECTL dest = {0, 0, 5, 5};
    EXPECT_EQ(XlSendImage(&f.job, nullptr, bmp.pso, &ext, &org, &dest, nullptr, FALSE, FALSE), 1u);
    EXPECT_TRUE(f.mem.bytes.empty());
}

// ---- compression choice

// A 24-bpp photo-like surface, bottom-up unless asked.
void FillPhoto(SURFOBJ* pso)
{
    jpegtest::Picture pic = jpegtest::MakePhoto(pso->sizlBitmap.cx, pso->sizlBitmap.cy);
    ULONG bits = BitsOf(pso->iBitmapFormat);
    for (LONG y = 0; y < pso->sizlBitmap.cy; y++)
        for (LONG x = 0; x < pso->sizlBitmap.cx; x++)
        {
            const BYTE* p = &pic.samples[((size_t)y * pso->sizlBitmap.cx + x) * 3];
            ULONG v = bits == 16 ? (ULONG)((p[2] >> 3) | (p[1] >> 3) << 5 | (p[0] >> 3) << 10)
                                 : (ULONG)(p[0] | p[1] << 8 | p[2] << 16);
            SetPixel(pso, x, y, v);
        }
}

// The directory of the driver, where TQDRLAVJ.DLL lives: a module loaded from there.
HMODULE DriverModule()
{
    static HMODULE s_h = LoadLibraryW(WP(DriverFileW("TQDRLAVJ.DLL")));
    return s_h;
}

// CompressMode of the image's blocks, 2 for JPEG; -1 for none or mixed.
int SentMode(const std::vector<BYTE>& bytes)
{
    std::vector<RasterBlock> blocks;
    for (size_t i = 0; i + 15 < bytes.size(); i++)
        if (bytes[i] == 0xC1 && bytes[i + 3] == 0xF8 && bytes[i + 4] == 0x6D && bytes[i + 14] == 0xB1)
        {
            blocks = ReadRasterBlocks(std::vector<BYTE>(bytes.begin() + i, bytes.end()));
            break;
        }
    if (blocks.empty())
        return -1;
    // Run-length images send rows that would grow uncoded.
    auto kind = [](BYTE m) { return m == eNoCompression ? (int)eRLECompression : (int)m; };
    int mode = kind(blocks[0].mode);
    for (const RasterBlock& b : blocks)
        if (kind(b.mode) != mode)
            return -1;
    return mode;
}

TEST(XlRaster, CompressionIsChosenByWidthModelAndColour)
{
    enum Src { Rgb, RgbTopDown, Indexed, Translated };
    struct Case
    {
        const char* name;
        INT32       mode;
        BYTE        sampling;
        LONG        cx, cy;
        BOOL        fDeltaRow;
        Src         src;
        BOOL        fBlit;
        bool        jpegLibrary;
        int         want;
    } cases[] = {
        {"JPEG 1279 wide: delta row", xicJpeg, 2, 1279, 16, TRUE, Rgb, FALSE, true, eDeltaRowCompression},
        {"JPEG 1279 wide on PCL XL 2.0: run-length", xicJpeg, 2, 1279, 16, FALSE, Rgb, FALSE, true, eRLECompression},
        {"JPEG 4:2:0 2000x15: run-length", xicJpeg, 0, 2000, 15, TRUE, Rgb, FALSE, true, eRLECompression},
        {"JPEG 4:2:0 2000x16", xicJpeg, 0, 2000, 16, TRUE, Rgb, FALSE, true, eJPEGCompression},
        {"JPEG 4:2:2 1280x8", xicJpeg, 1, 1280, 8, TRUE, Rgb, FALSE, true, eJPEGCompression},
        {"JPEG top-down source", xicJpeg, 2, 1280, 8, TRUE, RgbTopDown, FALSE, true, eDeltaRowCompression},
        {"JPEG without the library", xicJpeg, 2, 1280, 8, TRUE, Rgb, FALSE, false, eDeltaRowCompression},
        {"JPEG without the library on PCL XL 2.0", xicJpeg, 2, 1280, 8, FALSE, Rgb, FALSE, false, eRLECompression},
        {"JPEG for a blit: delta row", xicJpeg, 2, 1280, 8, TRUE, Rgb, TRUE, true, eDeltaRowCompression},
        {"JPEG, pixels to translate one by one", xicJpeg, 2, 1280, 8, TRUE, Translated, FALSE, true, eDeltaRowCompression},
        {"JPEG for an indexed source on PCL XL 2.0", xicJpeg, 2, 1280, 8, FALSE, Indexed, FALSE, true, eRLECompression},
        {"JPEG for an indexed source", xicJpeg, 2, 1280, 8, TRUE, Indexed, FALSE, true, eDeltaRowCompression},
        {"delta row on PCL XL 2.0", xicDeltaRow, 2, 64, 4, FALSE, Rgb, FALSE, true, eRLECompression},
        {"delta row", xicDeltaRow, 2, 64, 4, TRUE, Indexed, FALSE, true, eDeltaRowCompression},
        {"none on PCL XL 2.0", xicNone, 2, 64, 4, FALSE, Indexed, FALSE, true, eRLECompression},
        {"other setting", xicOther, 2, 64, 4, TRUE, Rgb, FALSE, true, eRLECompression},
        {"run-length blit", xicRunLength, 2, 64, 4, TRUE, Rgb, TRUE, true, eDeltaRowCompression},
        {"run-length blit on PCL XL 2.0", xicRunLength, 2, 64, 4, FALSE, Indexed, TRUE, true, eRLECompression},
    };
    ASSERT_NE(DriverModule(), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f;
        f.job.nCompression = c.mode;
        f.job.bJpegSampling = c.sampling;
        f.job.fDeltaRow = c.fDeltaRow;
        f.job.hRenderer = c.jpegLibrary ? DriverModule() : nullptr;
        bool indexed = c.src == Indexed;
        EngBitmap bmp(c.cx, c.cy, indexed ? BMF_8BPP : BMF_24BPP, c.src == RgbTopDown);
        if (indexed)
            FillPattern(bmp.pso);
        else
            FillPhoto(bmp.pso);
        ULONG two[2] = {0x000000, 0xFFFFFF};
        XLATEOBJ* pxlo = indexed ? IndexedXlate(256)
                         : c.src == Translated ? PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_INDEXED, two, 2)
                                               : PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
        ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo, c.fBlit), 1u);
        EXPECT_EQ(SentMode(f.mem.bytes), c.want);
        ULONG sent = indexed ? 8 : 24;
        SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(c.cx, sent), DataRow(c.cx, sent));
        EXPECT_EQ(CountOps(img.ops, "BeginImage"), 1u);
        EXPECT_EQ(img.ops.back(), "EndImage");
        if (c.want != eJPEGCompression && c.src != Translated)
            ExpectPixels(img, bmp.pso, pxlo, 0, c.cx, c.cy, sent, [](LONG y) { return y; });
        PlatDdiDeleteXlate(pxlo);
    }
}

// A source reduced on the host lies in a top-down work bitmap: never JPEG.
TEST(XlRaster, ReducedSourcesAreNeverJpeg)
{
    ASSERT_NE(DriverModule(), nullptr);
    RasterFixture f;
    f.job.nCompression = xicJpeg;
    f.job.hRenderer = DriverModule();
    EngBitmap bmp(2600, 40, BMF_24BPP, false);
    FillPhoto(bmp.pso);
    SIZEL ext = {2600, 40};
    RECTL dest = {0, 0, 1300, 20};
    ASSERT_EQ(XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, nullptr, &dest, nullptr, nullptr, nullptr,
                                nullptr, 0xCCCC, TRUE, FALSE),
              1u);
    EXPECT_EQ(SentMode(f.mem.bytes), eDeltaRowCompression);
    EXPECT_EQ(OpLine(DumpOps(f.mem.bytes), "BeginImage"),
              "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=1300 SourceHeight=20 DestinationSize=1300,20");
}

// An encoder that refuses the image (here quality 0) leaves nothing of it behind but the
// cursor; the image follows row coded.
TEST(XlRaster, RefusedJpegFallsBackToRowCoding)
{
    ASSERT_NE(DriverModule(), nullptr);
    RasterFixture f;
    f.job.nCompression = xicJpeg;
    f.job.bJpegQuality = 0;
    f.job.hRenderer = DriverModule();
    EngBitmap bmp(1280, 8, BMF_24BPP, false);
    FillPhoto(bmp.pso);
    XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
    ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo), 1u);
    EXPECT_EQ(SentMode(f.mem.bytes), eDeltaRowCompression);
    SentImage img = ReadSentImage(f.mem.bytes, PaddedRow(1280, 24), DataRow(1280, 24));
    EXPECT_EQ(CountOps(img.ops, "BeginImage"), 1u);
    EXPECT_EQ(CountOps(img.ops, "SetCursor"), 2u);
    ExpectPixels(img, bmp.pso, pxlo, 0, 1280, 8, 24, [](LONG y) { return y; });
    PlatDdiDeleteXlate(pxlo);
}

// ---- JPEG content

// The JPEG block of the stream, decoded with libjpeg.
jpegtest::Decoded DecodeSentJpeg(const std::vector<BYTE>& bytes)
{
    for (size_t i = 0; i + 15 < bytes.size(); i++)
        if (bytes[i] == 0xC1 && bytes[i + 3] == 0xF8 && bytes[i + 4] == 0x6D && bytes[i + 14] == 0xB1)
        {
            std::vector<RasterBlock> blocks = ReadRasterBlocks(std::vector<BYTE>(bytes.begin() + i, bytes.end()));
            if (blocks.size() == 1 && blocks[0].mode == eJPEGCompression)
                return jpegtest::DecodeReference(blocks[0].data);
        }
    return {};
}

// The source rectangle as the picture the printer should see.
jpegtest::Picture SourcePicture(SURFOBJ* pso, XLATEOBJ* pxlo, LONG x0, LONG y0, LONG cx, LONG cy)
{
    jpegtest::Picture pic;
    pic.width = (DWORD)cx;
    pic.height = (DWORD)cy;
    for (LONG y = 0; y < cy; y++)
        for (LONG x = 0; x < cx; x++)
        {
            ULONG c = XLATEOBJ_iXlate(pxlo, PixelAt(pso, x0 + x, y0 + y));
            pic.samples.push_back((BYTE)c);
            pic.samples.push_back((BYTE)(c >> 8));
            pic.samples.push_back((BYTE)(c >> 16));
        }
    return pic;
}

TEST(XlRaster, JpegImagesDecodeToTheirSource)
{
    // A 5-5-5 translation with red in the high bits, as a 65,536-entry table.
    static std::vector<ULONG> table555(65536);
    for (ULONG v = 0; v < 65536; v++)
    {
        ULONG r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        table555[v] = (r << 3) | (g << 3) << 8 | (b << 3) << 16;
    }
    XLATEOBJ xlo555 = {7, XO_TABLE, PAL_BITFIELDS, PAL_RGB, 65536, table555.data()};
    struct Case
    {
        const char* name;
        ULONG       format;
        int         xlate;        // 0 identity, 1 blue first, 2 the 5-5-5 table
        POINTL      org;
        SIZEL       ext;
        BYTE        sampling;
    } cases[] = {
        {"24 bpp whole surface", BMF_24BPP, 0, {0, 0}, {1280, 40}, JPEG_SAMPLING_444},
        {"24 bpp part, blue first", BMF_24BPP, 1, {7, 3}, {1290, 30}, JPEG_SAMPLING_420},
        {"32 bpp part", BMF_32BPP, 0, {1, 1}, {1296, 17}, JPEG_SAMPLING_422},
        {"16 bpp 5-5-5", BMF_16BPP, 2, {0, 0}, {1300, 24}, JPEG_SAMPLING_444},
    };
    ASSERT_NE(DriverModule(), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RasterFixture f;
        f.job.nCompression = xicJpeg;
        f.job.bJpegSampling = c.sampling;
        f.job.bJpegQuality = 92;
        f.job.hRenderer = DriverModule();
        EngBitmap bmp(1300, 40, c.format, false);
        FillPhoto(bmp.pso);
        XLATEOBJ* pxlo = c.xlate == 2 ? &xlo555
                                      : PlatDdiCreateXlate(c.xlate ? PAL_BGR : PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
        RECTL dest = {50, 60, 50 + c.ext.cx, 60 + c.ext.cy};
        ASSERT_EQ(XlSendImage(&f.job, nullptr, bmp.pso, &c.ext, &c.org, &dest, pxlo, FALSE, FALSE), 1u);
        std::vector<std::string> ops = DumpOps(f.mem.bytes);
        EXPECT_EQ(OpLine(ops, "BeginImage"),
                  "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=" + std::to_string(c.ext.cx) +
                      " SourceHeight=" + std::to_string(c.ext.cy) + " DestinationSize=" +
                      std::to_string(c.ext.cx) + "," + std::to_string(c.ext.cy));
        jpegtest::Decoded dec = DecodeSentJpeg(f.mem.bytes);
        ASSERT_TRUE(dec.ok) << dec.error;
        jpegtest::Picture src = SourcePicture(bmp.pso, pxlo, c.org.x, c.org.y, c.ext.cx, c.ext.cy);
        EXPECT_GT(jpegtest::Psnr(dec.pic, src), 30.0);
        if (c.xlate != 2)
            PlatDdiDeleteXlate(pxlo);
    }
}

// ---- run-length rows

TEST(XlRaster, RunLengthRowsThatGrowAreSentUncodedInANewBlock)
{
    RasterFixture f;
    EngBitmap bmp(200, 3, BMF_8BPP, true);
    memset(bmp.Row(0), 0x41, 200);
    memset(bmp.Row(1), 0x41, 200);
    for (int x = 0; x < 200; x++)
        bmp.Row(2)[x] = (BYTE)x;
    ULONG gray[256];
    for (int i = 0; i < 256; i++)
        gray[i] = (ULONG)i * 0x010101;
    XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_INDEXED, gray, 256, PAL_RGB, nullptr, 0);
    ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo), 1u);
    SentImage img = ReadSentImage(f.mem.bytes, 200, 200);
    ASSERT_EQ(img.blocks.size(), 2u);
    EXPECT_EQ(img.blocks[0].mode, eRLECompression);
    EXPECT_EQ(HexOf(img.blocks[0].data), "81 41 B9 41 81 41 B9 41");
    EXPECT_EQ(img.blocks[1].mode, eNoCompression);
    EXPECT_EQ(img.blocks[1].startLine, 2);
    EXPECT_EQ(img.blocks[1].data.size(), 200u);
    PlatDdiDeleteXlate(pxlo);
}

// Rows too wide for two per block still go one per block, each block holding its row.
TEST(XlRaster, WideRowsGoOnePerBlock)
{
    for (INT32 mode : {xicRunLength, xicDeltaRow})
    {
        RasterFixture f;
        f.job.nCompression = mode;
        EngBitmap bmp(11000, 3, BMF_24BPP, true);  // 33,000 bytes a row
        FillPattern(bmp.pso);
        XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
        ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo), 1u);
        SentImage img = ReadSentImage(f.mem.bytes, 33000, 33000);
        ASSERT_EQ(img.blocks.size(), 3u);
        for (const RasterBlock& b : img.blocks)
            EXPECT_EQ(b.height, 1);
        ExpectPixels(img, bmp.pso, pxlo, 0, 11000, 3, 24, [](LONG y) { return y; });
        PlatDdiDeleteXlate(pxlo);
    }
}

// ---- blits

TEST(XlRaster, SourceFreeRopsFillTheTargetOthersSendTheSource)
{
    int sourceFree = 0;
    for (int rop = 0; rop < 256; rop++)
    {
        RasterFixture f;
        EngBitmap bmp(8, 8, BMF_24BPP, true);
        BRUSHOBJ* pbo = PlatDdiCreateSolidBrush(0x0000FF);
        RECTL trg = {10, 20, 18, 28};
        POINTL src = {0, 0};
        ASSERT_EQ(XlBitBltJob(&f.job, bmp.pso, nullptr, nullptr, &trg, &src, pbo, (ROP4)(rop | rop << 8)), 1u);
        std::vector<std::string> ops = DumpOps(f.mem.bytes);
        bool image = CountOps(ops, "BeginImage") == 1;
        bool rect = OpLine(ops, "Rectangle") == "Rectangle BoundingBox=10,20,18,28";
        EXPECT_NE(image, rect) << rop;
        sourceFree += rect;
        if (rop == 0xF0)
        {
            EXPECT_TRUE(rect);
        }
        if (rop == 0xCC)
        {
            EXPECT_TRUE(image);
        }
        PlatDdiDeleteBrush(pbo);
    }
    EXPECT_EQ(sourceFree, 16);
}

// Gray printing: 24-bpp sources become 8-bit gray; with everything black, non-white is 0.
TEST(XlRaster, GrayPrintingSendsGrayOrBlackAndWhite)
{
    const ULONG colors[] = {0xFFFFFF, 0xFEFEFE, 0x0000FF, 0x00FF00, 0xFF0000};
    for (BOOL fBlack : {FALSE, TRUE})
        for (BOOL fBlit : {FALSE, TRUE})
        {
            SCOPED_TRACE(std::to_string(fBlack) + " " + std::to_string(fBlit));
            RasterFixture f;
            f.gfx.fGrayMode = TRUE;
            f.job.fBlackAll = fBlack;
            EngBitmap bmp(5, 2, BMF_24BPP, true);
            for (LONG y = 0; y < 2; y++)
                for (LONG x = 0; x < 5; x++)
                    SetPixel(bmp.pso, x, y, colors[x]);
            XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_RGB, nullptr, 0, PAL_RGB, nullptr, 0);
            SIZEL ext = {5, 2};
            POINTL org = {0, 0};
            RECTL dest = {0, 0, 5, 2};
            ULONG r = fBlit ? XlBitBltJob(&f.job, bmp.pso, nullptr, pxlo, &dest, &org, nullptr, 0xCCCC)
                            : XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, &org, &dest, pxlo, nullptr,
                                                nullptr, nullptr, 0xCCCC, TRUE, FALSE);
            ASSERT_EQ(r, 1u);
            SentImage img = ReadSentImage(f.mem.bytes, 8, 5);
            EXPECT_EQ(OpLine(img.ops, "SetColorSpace"), "SetColorSpace ColorSpace=1");
            EXPECT_EQ(OpLine(img.ops, "BeginImage"),
                      "BeginImage ColorMapping=0 ColorDepth=2 SourceWidth=5 SourceHeight=2 DestinationSize=5,2");
            ASSERT_TRUE(img.decoded);
            EXPECT_EQ(HexOf(img.rows[1]), fBlack ? "FF 00 00 00 00" : "FF FE 4C 96 1C");
            PlatDdiDeleteXlate(pxlo);
        }
}

// A rendered gradient is 32-bpp red, green, blue, whatever the translation; in gray mode its
// black printing follows the gradient rule, not the one of blits.
TEST(XlRaster, GradientsAreReadAsRenderedAndFollowTheirBlackRule)
{
    for (BOOL fGray : {FALSE, TRUE})
    {
        SCOPED_TRACE(fGray);
        RasterFixture f;
        f.gfx.fGrayMode = fGray;
        f.job.fBlackGradient = TRUE;
        EngBitmap bmp(3, 2, BMF_32BPP, true);
        const ULONG px[3] = {0xFFFFFF, 0x804020, 0x0000FF};
        for (LONG x = 0; x < 3; x++)
        {
            SetPixel(bmp.pso, x, 0, px[x]);
            SetPixel(bmp.pso, x, 1, px[x]);
        }
        XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_BGR, nullptr, 0, PAL_RGB, nullptr, 0);
        SIZEL ext = {3, 2};
        RECTL dest = {0, 0, 3, 2};
        ASSERT_EQ(XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, nullptr, &dest, pxlo, nullptr, nullptr,
                                    nullptr, 0xCCCC, TRUE, TRUE),
                  1u);
        SentImage img = fGray ? ReadSentImage(f.mem.bytes, 4, 3) : ReadSentImage(f.mem.bytes, 12, 9);
        EXPECT_EQ(OpLine(img.ops, "SetClipToPage"), "");
        ASSERT_TRUE(img.decoded);
        EXPECT_EQ(HexOf(img.rows[0]), fGray ? "FF 00 00" : "FF FF FF 20 40 80 FF 00 00");
        PlatDdiDeleteXlate(pxlo);
    }
}

TEST(XlRaster, PalettesFollowTheColourModeAndBlackPrinting)
{
    struct Case
    {
        BOOL        fGray, fBlack;
        const char* colorSpace;
    } cases[] = {
        {FALSE, FALSE, "SetColorSpace ColorSpace=2 PaletteDepth=2 PaletteData=<FF 00 00 FF FF FF>"},
        {TRUE, FALSE, "SetColorSpace ColorSpace=1 PaletteDepth=2 PaletteData=<4C FF>"},
        {TRUE, TRUE, "SetColorSpace ColorSpace=1 PaletteDepth=2 PaletteData=<00 FF>"},
    };
    for (const Case& c : cases)
    {
        RasterFixture f;
        f.gfx.fGrayMode = c.fGray;
        f.job.fBlackAll = c.fBlack;
        EngBitmap bmp(9, 2, BMF_1BPP, true);
        ULONG pal[2] = {0x0000FF, 0xFFFFFF};
        XLATEOBJ* pxlo = PlatDdiCreateXlate(PAL_INDEXED, pal, 2, PAL_RGB, nullptr, 0);
        ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo), 1u);
        std::vector<std::string> ops = DumpOps(f.mem.bytes);
        EXPECT_EQ(OpLine(ops, "SetColorSpace"), c.colorSpace);
        EXPECT_EQ(OpLine(ops, "BeginImage"),
                  "BeginImage ColorMapping=1 ColorDepth=0 SourceWidth=9 SourceHeight=2 DestinationSize=9,2");
        PlatDdiDeleteXlate(pxlo);
    }
}

// ---- blank pages and failures

TEST(XlRaster, VisibleImagesMarkThePage)
{
    struct Case
    {
        ULONG format;
        ULONG ink;    // pixel value of the one dark pixel; white elsewhere
        ULONG white;
    } cases[] = {{BMF_24BPP, 0x102030, 0xFFFFFF}, {BMF_8BPP, 3, 1}, {BMF_1BPP, 0, 1}};
    for (const Case& c : cases)
        for (bool dark : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.format) + (dark ? " dark" : " white"));
            RasterFixture f;
            f.gfx.fStopBlankPaper = TRUE;
            EngBitmap bmp(20, 4, c.format, true);
            for (LONG y = 0; y < 4; y++)
                for (LONG x = 0; x < 20; x++)
                    SetPixel(bmp.pso, x, y, dark && x == 17 && y == 3 ? c.ink : c.white);
            ULONG pal[4] = {0x000000, 0xFFFFFF, 0xFEFEFE, 0x808080};
            XLATEOBJ* pxlo = c.format == BMF_24BPP ? nullptr : PlatDdiCreateXlate(PAL_INDEXED, pal, 4, PAL_RGB, nullptr, 0);
            ASSERT_EQ(SendWhole(&f.job, bmp.pso, pxlo), 1u);
            EXPECT_EQ(f.cache.dwPageContentMarks & XL_MARK_IMAGE, dark ? XL_MARK_IMAGE : 0u);
            if (pxlo)
                PlatDdiDeleteXlate(pxlo);
        }
}

TEST(XlRaster, UnsupportedFormatsAndMissingArgumentsSendNothing)
{
    RasterFixture f;
    EngBitmap bmp(8, 8, BMF_24BPP, true);
    SURFOBJ so = *bmp.pso;
    so.iBitmapFormat = BMF_8RLE;
    SIZEL ext = {8, 8};
    RECTL dest = {0, 0, 8, 8};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(XlSendImage(&f.job, nullptr, &so, &ext, nullptr, &dest, nullptr, FALSE, FALSE), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(XlSendBltImageJob(&f.job, nullptr, bmp.pso, &ext, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, 0xCCCC, TRUE, FALSE),
              0u);
    EXPECT_TRUE(f.mem.bytes.empty());
}

// ---- through the device state

// The hooks' entry points read the device state: its sink and cache, colour mode, black
// printing and compression choice; without a loaded model no printer is assumed to decode
// delta-row rows.
TEST(XlRaster, EntryPointsUseTheDeviceState)
{
    std::vector<BYTE> store(sizeof(PDEV), 0);
    PDEV* pdev = (PDEV*)store.data();
    MemSink mem;
    MemSinkInit(&mem);
    pdev->sink = mem.sink;
    pdev->sink.pvContext = &mem;
    InitGraphicsStateCache(&pdev->gsCache);
    pdev->dmBlock.dm.oem.nColorMode = 1;
    pdev->dmBlock.dm.oem.bPrintBlack = 1;
    pdev->dmBlock.dm.oem.nPrintBlack = 1;
    pdev->image.nCompression = xicDeltaRow;

    XlGraphics gfx;
    XlImageJob job;
    XlImageJobOf(pdev, &job, &gfx);
    EXPECT_TRUE(gfx.fGrayMode);
    EXPECT_TRUE(job.fBlackAll);
    EXPECT_TRUE(job.fBlackGradient);
    ASSERT_EQ(g_pModelInfo, nullptr);
    EXPECT_FALSE(job.fDeltaRow);

    EngBitmap bmp(6, 2, BMF_24BPP, true);
    SetPixel(bmp.pso, 1, 1, 0x0000FF);
    for (LONG x = 2; x < 6; x++)
        SetPixel(bmp.pso, x, 1, 0xFFFFFF);
    SIZEL ext = {6, 2};
    RECTL dest = {30, 40, 36, 42};
    ASSERT_EQ(XlSendBltImage(pdev, nullptr, bmp.pso, &ext, nullptr, &dest, nullptr, nullptr, nullptr, 0, nullptr,
                             0xCCCC, TRUE, FALSE),
              1u);
    SentImage img = ReadSentImage(mem.bytes, 8, 6);
    EXPECT_EQ(OpLine(img.ops, "SetColorSpace"), "SetColorSpace ColorSpace=1");
    EXPECT_EQ(OpLine(img.ops, "SetCursor"), "SetCursor Point=30,40");
    ASSERT_TRUE(img.decoded);
    EXPECT_EQ(HexOf(img.rows[1]), "00 00 FF FF FF FF");
    EXPECT_EQ(SentMode(mem.bytes), eRLECompression);

    mem.bytes.clear();
    RECTL trg = {0, 0, 6, 2};
    POINTL src = {0, 0};
    ASSERT_EQ(XlBitBlt(pdev, nullptr, bmp.pso, nullptr, nullptr, nullptr, &trg, &src, nullptr, nullptr, nullptr,
                       0xCCCC),
              1u);
    EXPECT_EQ(CountOps(DumpOps(mem.bytes), "BeginImage"), 1u);
    ResetGraphicsStateCache(&pdev->gsCache);
}

}  // namespace
