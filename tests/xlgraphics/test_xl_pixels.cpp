// Pixel conversions: gray and black-and-white bitmaps from each direct-colour depth, the
// direct-colour classes and their RGB rows, bit realignment and the JPEG content test.
#include <gtest/gtest.h>

#include <plat/ddi.h>

#include <vector>

#include "raster/xl_pixels.h"
#include "xl_test_sink.h"

namespace {

// A bitmap surface over its own memory; a negative step makes it bottom-up.
struct Surface
{
    // The surface points into this vector, so a copied Surface would still refer to the memory of
    // the one it was copied from.
    std::vector<BYTE> bits;
    SURFOBJ           so = {};
};

// Rows are rounded up to four bytes: five pixels of three bytes take 16, not 15. Bottom-up, the
// scan pointer starts at the last row in memory and the step is negative, so row 0 lies at the end
// of the buffer. The EE filling makes bytes that a conversion leaves alone recognisable.
void MakeSurface(Surface* s, ULONG format, LONG cx, LONG cy, ULONG bytesPerPixel, bool bottomUp = false)
{
    LONG step = (LONG)((cx * bytesPerPixel + 3) & ~3u);
    s->bits.assign((size_t)(step * cy), 0xEE);
    s->so.sizlBitmap = {cx, cy};
    s->so.iBitmapFormat = format;
    s->so.pvBits = s->bits.data();
    s->so.cjBits = (ULONG)s->bits.size();
    s->so.lDelta = bottomUp ? -step : step;
    s->so.pvScan0 = bottomUp ? s->bits.data() + step * (cy - 1) : s->bits.data();
}

// The casts keep the arithmetic signed, which a negative row step needs. An x equal to the width
// is used too, as the end of a row's pixels, and then the pointer must not be read through.
BYTE* At(Surface* s, LONG x, LONG y, ULONG bytesPerPixel)
{
    return (BYTE*)s->so.pvScan0 + y * s->so.lDelta + x * (LONG)bytesPerPixel;
}

// Translations: the engine's trivial one, a table, and red and blue exchanged.
XLATEOBJ g_trivial = {1, XO_TRIVIAL, PAL_RGB, PAL_RGB, 0, nullptr};

// Pixels white, near white, red, green, blue: colours with red in the low byte.
const ULONG kColors[] = {0xFFFFFF, 0xFEFEFE, 0x0000FF, 0x00FF00, 0xFF0000};
// The grays of red, green and blue add up to 254, yet white has to give 255, so adding three
// separately rounded parts would not meet this table.
const char kGray[] = "FF FE 4C 96 1C";       // 255 254 76 150 28
// Nothing but full white stays white. Even FEFEFE turns black, so this is not a threshold at
// middle gray.
const char kBlackWhite[] = "FF 00 00 00 00";

TEST(XlPixels, GrayAndBlackWhiteFromEachDepth)
{
    ULONG table[5];
    for (int i = 0; i < 5; i++)
        table[i] = kColors[i];
    XLATEOBJ indexed = {2, XO_TABLE, PAL_BITFIELDS, PAL_RGB, 5, table};
    struct
    {
        ULONG     format;
        ULONG     bytes;
        XLATEOBJ* pxlo;
    } cases[] = {
        {BMF_16BPP, 2, &indexed},   // pixel values 0-4 index the table
        {BMF_24BPP, 3, &g_trivial}, // bytes red, green, blue
        {BMF_32BPP, 4, &g_trivial},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        Surface src, gray, bw;
        MakeSurface(&src, c.format, 5, 2, c.bytes);
        for (LONG y = 0; y < 2; y++)
            for (LONG x = 0; x < 5; x++)
            {
                // For 16 bpp the pixel is an index into the translation table, for the deeper
                // formats the colour itself. The copy takes the low bytes first, so red comes
                // first in memory and the fourth byte of a 32 bpp pixel is 0.
                ULONG v = c.format == BMF_16BPP ? (ULONG)x : kColors[x];
                memcpy(At(&src, x, y, c.bytes), &v, c.bytes);
            }
        MakeSurface(&gray, BMF_8BPP, 5, 2, 1);
        // The black-and-white destination is bottom-up and the gray one top-down, so both
        // directions of the row step are used.
        MakeSurface(&bw, BMF_8BPP, 5, 2, 1, true);
        SIZEL extent = {5, 2};
        POINTL origin = {0, 0};
        EXPECT_EQ(ConvertBitsToGray(&src.so, &extent, &origin, c.pxlo, &gray.so), 1u);
        EXPECT_EQ(ConvertBitsToBlackWhite(&src.so, &extent, &origin, c.pxlo, &bw.so), 1u);
        for (LONG y = 0; y < 2; y++)
        {
            // The range ends after the fifth pixel, because the three bytes that fill the row up
            // to eight are not part of the picture.
            EXPECT_EQ(HexOf(std::vector<BYTE>(At(&gray, 0, y, 1), At(&gray, 5, y, 1))), kGray);
            EXPECT_EQ(HexOf(std::vector<BYTE>(At(&bw, 0, y, 1), At(&bw, 5, y, 1))), kBlackWhite);
        }
    }
}

TEST(XlPixels, ConversionRectangleIsClipped)
{
    Surface src, dst;
    MakeSurface(&src, BMF_24BPP, 4, 3, 3);
    // A black source turns into 00, so each destination byte is either 00 where it was converted
    // or EE where it was not.
    memset(src.bits.data(), 0, src.bits.size());
    // Clipping cuts the rectangle and does not move it. Origin -2, -1 with extent 3 by 2 ends at
    // column 1 and row 1, so one pixel is left at the top left corner. Origin -3 with width 3 ends
    // at column 0 and leaves nothing, which answers 0, as does an origin at column 4 of a surface
    // four wide.
    struct
    {
        const char* name;
        POINTL      origin;
        SIZEL       extent;
        ULONG       result;
        const char* rows;  // the destination afterwards, row by row
    } cases[] = {
        {"inside", {1, 1}, {2, 1}, 1, "EE EE EE EE|EE 00 00 EE|EE EE EE EE"},
        {"negative origin shortens", {-2, -1}, {3, 2}, 1, "00 EE EE EE|EE EE EE EE|EE EE EE EE"},
        {"cut at the surface", {2, 1}, {9, 9}, 1, "EE EE EE EE|EE EE 00 00|EE EE 00 00"},
        {"nothing left", {-3, 0}, {3, 3}, 0, "EE EE EE EE|EE EE EE EE|EE EE EE EE"},
        {"beyond the surface", {4, 0}, {1, 1}, 0, "EE EE EE EE|EE EE EE EE|EE EE EE EE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh destination, so that pixels written by an earlier case do not
        // show up in its result.
        MakeSurface(&dst, BMF_8BPP, 4, 3, 1);
        EXPECT_EQ(ConvertBitsToGray(&src.so, &c.extent, &c.origin, &g_trivial, &dst.so), c.result);
        std::string rows;
        for (LONG y = 0; y < 3; y++)
            rows += (y ? "|" : "") + HexOf(std::vector<BYTE>(At(&dst, 0, y, 1), At(&dst, 4, y, 1)));
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(XlPixels, ConversionRefusesSurfacesThatDoNotFit)
{
    Surface src, small, wrong;
    MakeSurface(&src, BMF_24BPP, 4, 3, 3);
    MakeSurface(&small, BMF_8BPP, 4, 2, 1);
    MakeSurface(&wrong, BMF_24BPP, 4, 3, 3);
    SIZEL extent = {4, 3};
    POINTL origin = {0, 0};
    // One destination has two rows where three are asked for, the other has the right size but 24
    // bpp instead of 8. A destination that is too small is refused, while a rectangle reaching
    // over the edge of a surface, as in the test before, is cut.
    for (SURFOBJ* pDst : {&small.so, &wrong.so})
    {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ConvertBitsToGray(&src.so, &extent, &origin, &g_trivial, pDst), 0u);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
    // The whole buffer still holds its filling, so the refusal comes before the first pixel is
    // written and not after the rows that would have fitted.
    EXPECT_EQ(small.bits, std::vector<BYTE>(small.bits.size(), 0xEE));
    Surface pal;
    MakeSurface(&pal, BMF_8BPP, 4, 3, 1);
    // A source of 8 bpp is refused as well. The same surface serves as destination, where its
    // depth and size would be acceptable.
    EXPECT_EQ(ConvertBitsToGray(&pal.so, &extent, &origin, &g_trivial, &pal.so), 0u);
}

// A table translation that answers the four probe values of the classification as given
// (the fourth, past the table, gives 0); it has to reach index 0xFF0000.
struct ProbeXlate
{
    // One entry more than 0xFF0000, so that the blue probe is the last valid index. At four bytes
    // per entry this is what makes the table so large.
    std::vector<ULONG> table = std::vector<ULONG>(0xFF0001, 0);
    XLATEOBJ           xo = {5, XO_TABLE, PAL_BITFIELDS, PAL_RGB, 0xFF0001, nullptr};

    // Changes the one shared table and returns a pointer to the member, so a result is good only
    // until the next call and while this object lives.
    XLATEOBJ* Map(ULONG red, ULONG green, ULONG blue)
    {
        table[0xFF] = red;
        table[0xFF00] = green;
        table[0xFF0000] = blue;
        xo.pulXlate = table.data();
        return &xo;
    }
};

TEST(XlPixels, DirectColorClasses)
{
    // One table (64 MB) serves both: the cases set it before use.
    ProbeXlate probe;
    // These two pointers are mere marks and must never be followed. They stand in the case table
    // because real mappings made there would overwrite each other in the shared probe table.
    XLATEOBJ* const kIdentity = reinterpret_cast<XLATEOBJ*>(1);
    XLATEOBJ* const kSwap = reinterpret_cast<XLATEOBJ*>(2);
    ULONG table[1] = {0x123456};
    XLATEOBJ other = {3, XO_TABLE, PAL_INDEXED, PAL_RGB, 1, table};
    // The gradient flag decides only at 32 bpp, where it outranks even an exchange of red and
    // blue; at 24 bpp it changes nothing. At 16 bpp the answer is translation even without a
    // translation object, since such pixels cannot be copied as three bytes.
    struct
    {
        const char* name;
        XLATEOBJ*   pxlo;
        ULONG       bpp;
        BOOL        fGradient;
        BYTE        cls;
    } cases[] = {
        {"below 16 bpp", &other, 8, FALSE, dccAsIs},
        {"24 bpp, no translation", nullptr, 24, FALSE, dccAsIs},
        {"24 bpp, identity", kIdentity, 24, FALSE, dccAsIs},
        {"32 bpp, identity", kIdentity, 32, FALSE, dccDropFourth},
        {"32 bpp, no translation", nullptr, 32, FALSE, dccDropFourth},
        {"24 bpp, red and blue exchanged", kSwap, 24, FALSE, dccSwapRedBlue},
        {"32 bpp, red and blue exchanged", kSwap, 32, FALSE, dccSwapRedBlue},
        {"24 bpp, another translation", &other, 24, FALSE, dccTranslate},
        {"16 bpp", kIdentity, 16, FALSE, dccTranslate},
        {"16 bpp, no translation", nullptr, 16, FALSE, dccTranslate},
        {"32 bpp gradient", kSwap, 32, TRUE, dccGradient},
        {"32 bpp gradient, no translation", nullptr, 32, TRUE, dccGradient},
        {"24 bpp gradient", kSwap, 24, TRUE, dccSwapRedBlue},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each mark is replaced by a real mapping just before the call, which keeps the shared
        // table right for the case being tested. Other pointers, null included, pass through
        // unchanged.
        XLATEOBJ* pxlo = c.pxlo == kIdentity ? probe.Map(0xFF, 0xFF00, 0xFF0000)
                         : c.pxlo == kSwap   ? probe.Map(0xFF0000, 0xFF00, 0xFF)
                                             : c.pxlo;
        EXPECT_EQ(GetDirectColorClass(pxlo, c.bpp, c.fGradient), c.cls);
    }
}

TEST(XlPixels, RowsToRgb)
{
    // A translation from BGR to RGB made by the platform, which has to be deleted at the end. The
    // table below has red in the low byte, so its entry 0x332211 comes out as the bytes 11 22 33.
    XLATEOBJ* swap = PlatDdiCreateXlate(PAL_BGR, nullptr, 0, PAL_RGB, nullptr, 0);
    ULONG table[3] = {0x0000FF, 0x00FF00, 0x332211};
    XLATEOBJ indexed = {4, XO_TABLE, PAL_BITFIELDS, PAL_RGB, 3, table};
    // The classes that only move or drop bytes get a null translation, so they must work without
    // one. In the last case a class for four-byte pixels meets 24 bpp, and the row is left as it
    // was instead of being read with the wrong pixel size.
    struct
    {
        const char* name;
        const char* src;
        XLATEOBJ*   pxlo;
        BYTE        cls;
        ULONG       bpp;
        const char* rgb;
    } cases[] = {
        // A bottom-up DIB row holds blue, green, red.
        {"24 bpp swapped", "01 02 03 11 12 13", nullptr, dccSwapRedBlue, 24, "03 02 01 13 12 11"},
        {"32 bpp swapped", "01 02 03 FF 11 12 13 FF", nullptr, dccSwapRedBlue, 32, "03 02 01 13 12 11"},
        {"32 bpp, fourth dropped", "01 02 03 FF 11 12 13 00", nullptr, dccDropFourth, 32, "01 02 03 11 12 13"},
        {"gradient", "01 02 03 80 11 12 13 80", nullptr, dccGradient, 32, "01 02 03 11 12 13"},
        {"16 bpp translated", "00 00 02 00", &indexed, dccTranslate, 16, "FF 00 00 11 22 33"},
        {"24 bpp translated", "01 02 03 11 12 13", swap, dccTranslate, 24, "03 02 01 13 12 11"},
        {"32 bpp translated", "01 00 00 00 02 00 00 00", &indexed, dccTranslate, 32, "00 FF 00 11 22 33"},
        {"class that does not fit", "01 02 03 11 12 13", nullptr, dccDropFourth, 24, "EE EE EE EE EE EE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> src;
        // Behind two digits stands either a space or the end of the text. Stepping by two at the
        // end lands on the terminator and not past it.
        for (const char* p = c.src; *p; p += (p[2] ? 3 : 2))
            src.push_back((BYTE)std::stoi(std::string(p, 2), nullptr, 16));
        std::vector<BYTE> out(6, 0xEE);
        ConvertRowToRgb(src.data(), out.data(), c.pxlo, c.cls, c.bpp, 2);
        EXPECT_EQ(HexOf(out), c.rgb);
    }
    // The case table holds this pointer, so it is deleted only after the loop has used it.
    PlatDdiDeleteXlate(swap);
}

TEST(XlPixels, ShiftRowBits)
{
    // The fourth byte is there for the last case: 24 bits shifted by one need a 25th source bit,
    // and the top bit of FF turns AC into AD.
    const BYTE src[] = {0x12, 0x34, 0x56, 0xFF};
    // The shift drops that many leading bits of the first byte, and the rest moves up. With shift
    // 3, the bits of 12 34 begin 1001 0001 10, which gives 91 and then 80 for ten bits. Unused
    // bits of the last output byte are cleared, as in 23 40 for twelve bits, and bytes behind it
    // keep their EE.
    struct
    {
        const char* name;
        DWORD       bits;
        UINT        shift;
        const char* out;
    } cases[] = {
        {"4 bpp from an odd pixel", 16, 4, "23 45 EE"},
        {"4 bpp, three pixels", 12, 4, "23 40 EE"},
        {"1 bpp, shift 3", 10, 3, "91 80 EE"},
        {"1 bpp, shift 7, reads the next byte", 9, 7, "1A 00 EE"},
        {"1 bpp, within the first byte", 3, 5, "40 EE EE"},
        {"whole bytes", 24, 1, "24 68 AD"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BYTE out[3] = {0xEE, 0xEE, 0xEE};
        ShiftRowBits(src, out, c.bits, c.shift);
        EXPECT_EQ(HexOf(std::vector<BYTE>(out, out + 3)), c.out);
    }
}

TEST(XlPixels, JpegSourceVisibility)
{
    // The table fixes the exact answers, which are not simply that any byte below FF is visible:
    // FE FE FF counts as blank, and so does FF FE FF, while FF FE FE does not. At 16 bpp 7FFF is
    // blank but FFFF is visible.
    struct
    {
        const char* name;
        ULONG       bpp;
        BYTE        pixel[4];
        ULONG       visible;
    } cases[] = {
        {"FE FF FF is visible", 24, {0xFE, 0xFF, 0xFF}, 1},
        {"FF FE FE is visible", 32, {0xFF, 0xFE, 0xFE, 0}, 1},
        {"FF FE FF is blank", 24, {0xFF, 0xFE, 0xFF}, 0},
        {"FE FE FF is blank", 32, {0xFE, 0xFE, 0xFF, 0x12}, 0},
        {"white", 24, {0xFF, 0xFF, 0xFF}, 0},
        {"16 bpp 7FFF is blank", 16, {0xFF, 0x7F}, 0},
        {"16 bpp FFFF is visible", 16, {0xFF, 0xFF}, 1},
        {"8 bpp is never tested", 8, {0x00}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three rows of five pixels, bottom-up (negative step), row ends padded with black.
        ULONG bytes = c.bpp / 8;
        LONG step = (LONG)((5 * bytes + 3) & ~3u);
        // The filling is zero, so at 16 and 24 bpp a test that read the padding at the row ends
        // would find black there and wrongly report a blank image as visible.
        std::vector<BYTE> bits((size_t)step * 3, 0);
        for (int r = 0; r < 3; r++)
            for (int x = 0; x < 5; x++)
                memcpy(&bits[(size_t)(r * step + x * (int)bytes)], c.pixel, bytes);
        JpegEncodeParams p = {};
        p.pPixels = bits.data();
        p.cbSource = (DWORD)bits.size();
        p.dwWidth = 5;
        p.dwHeight = 3;
        // The step is negative while the pixel pointer still gives the start of the buffer. This
        // differs from the surfaces above, whose scan pointer moves to the last row.
        p.lRowStep = -step;
        p.wBitsPerPixel = (WORD)c.bpp;
        EXPECT_EQ(HasVisibleJpegSource(&p, c.bpp), c.visible);
        // One visible pixel in the last row is found.
        if (c.visible == 0 && c.bpp >= 16)
        {
            // Changes one byte of the fifth pixel in the third row in memory, the last place to
            // look, so a scan that stops a row or a pixel early would miss it. The 8 bpp case is
            // left out because it answers 0 for any content.
            bits[(size_t)(2 * step + 4 * (int)bytes)] = 0x10;
            EXPECT_EQ(HasVisibleJpegSource(&p, c.bpp), 1u);
        }
    }
}

// A record claiming more rows than its bytes hold is never read past them.
TEST(XlPixels, JpegSourceLargerThanItsBytesCountsAsVisible)
{
    // With a step of 8, 24 bytes hold three rows. Four rows would need 32, so the white content is
    // not judged and the answer is 1; with three rows it fits exactly and counts as blank.
    std::vector<BYTE> white(24, 0xFF);
    JpegEncodeParams p = {};
    p.pPixels = white.data();
    p.cbSource = (DWORD)white.size();
    p.dwWidth = 2;
    p.dwHeight = 4;
    p.lRowStep = 8;
    EXPECT_EQ(HasVisibleJpegSource(&p, 24), 1u);
    p.dwHeight = 3;
    EXPECT_EQ(HasVisibleJpegSource(&p, 24), 0u);
}

}  // namespace
