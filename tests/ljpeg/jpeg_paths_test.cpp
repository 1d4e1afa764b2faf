// The encoder's output bytes are fixed: every path (the plain, SSE2 and, where the processor
// has it, AVX2 inner loops of the linked encoder, and the library as loaded, which chooses for
// itself) gives the streams pinned here by their hashes, on a table of images with edges that
// are not a multiple of 8 or 16, every pixel layout, every sampling and three qualities.
#include "jpeg_testutil.h"
#include "jpeg_isa.h"
#include "jpeg_kept.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace jpegtest;

// FNV-1a, 64 bits.
ULONGLONG Fnv1a(const std::vector<BYTE> &bytes, ULONGLONG h)
{
    for (BYTE b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// Photo-like content with a band of noise (large coefficients, long codes, many 0xFF bytes)
// and a flat band (the flat-block path).
Picture TestPicture(DWORD width, DWORD height)
{
    Picture pic = MakePhoto(width, height, width * 31 + height);
    unsigned state = width ^ (height << 8);
    for (DWORD y = 0; y < height; y++)
        for (DWORD x = 0; x < width; x++) {
            BYTE *p = &pic.samples[((size_t)y * width + x) * 3];
            state = state * 1103515245u + 12345;
            if (y % 24 < 5)
                p[0] = (BYTE)(state >> 24), p[1] = (BYTE)(state >> 16), p[2] = (BYTE)(state >> 8);
            else if (y % 24 > 18)
                p[0] = 250, p[1] = 250, p[2] = 250;
        }
    return pic;
}

// Every stream of one image: each sampling at qualities 30, 90 and 100, chained in one hash;
// each also encoded without measuring first.
ULONGLONG HashOfStreams(PFN_Jpeg_EncodeStart pfn, DWORD width, DWORD height, WORD bpp,
                        BYTE variant)
{
    const Picture pic = TestPicture(width, height);
    const Bitmap bmp = Pack(bpp == 8 ? ToGray(pic) : pic, bpp, variant);
    ULONGLONG h = 0xCBF29CE484222325ull;
    for (BYTE sampling = 0; sampling < JPEG_SAMPLING_next; sampling++)
        for (BYTE quality : {30, 90, 100}) {
            JpegEncodeParams params = MakeParams(bmp, quality, sampling);
            const std::vector<BYTE> s = EncodeOurs(pfn, params);
            EXPECT_FALSE(s.empty());
            h = Fnv1a(s, h);
            // Encoding without a measurement first gives the same stream.
            std::vector<BYTE> direct(s.size() + 1024);
            params.pOutput = direct.data();
            params.cbCount = (DWORD)direct.size();
            EXPECT_EQ(0, pfn(&params, JPEG_MODE_ENCODE));
            direct.resize(params.cbCount);
            EXPECT_EQ(s, direct);
        }
    return h;
}

struct PinnedImage {
    DWORD width, height;
    WORD bpp;
    BYTE variant;
    ULONGLONG hash;
};

//  width height bpp variant  hash of the 9 streams
const PinnedImage kPinned[] = {
    {1, 1, 8, 0, 0xF7C80A0755B95221ull},
    {1, 1, 16, 0, 0xB2B62146B21A20ABull},
    {1, 1, 16, 1, 0xB2B62146B21A20ABull},
    {1, 1, 24, 0, 0x27DBCE65E5C1749Bull},
    {1, 1, 24, 1, 0x27DBCE65E5C1749Bull},
    {1, 1, 32, 0, 0x27DBCE65E5C1749Bull},
    {1, 1, 32, 1, 0x27DBCE65E5C1749Bull},
    {15, 17, 8, 0, 0x1B5786DCE4223772ull},
    {15, 17, 16, 0, 0x71E8EE28C126DBDEull},
    {15, 17, 16, 1, 0x71E8EE28C126DBDEull},
    {15, 17, 24, 0, 0x66B23424D7FBAD72ull},
    {15, 17, 24, 1, 0x66B23424D7FBAD72ull},
    {15, 17, 32, 0, 0x66B23424D7FBAD72ull},
    {15, 17, 32, 1, 0x66B23424D7FBAD72ull},
    {33, 9, 8, 0, 0xB1CC0D873D7069E1ull},
    {33, 9, 16, 0, 0xCD393F2EC820FB28ull},
    {33, 9, 16, 1, 0xCD393F2EC820FB28ull},
    {33, 9, 24, 0, 0xD7F7375339DC49F3ull},
    {33, 9, 24, 1, 0xD7F7375339DC49F3ull},
    {33, 9, 32, 0, 0xD7F7375339DC49F3ull},
    {33, 9, 32, 1, 0xD7F7375339DC49F3ull},
    {48, 32, 8, 0, 0x2FBE51DA92A0CFE6ull},
    {48, 32, 16, 0, 0xB8D25201F7C8DFEBull},
    {48, 32, 16, 1, 0xB8D25201F7C8DFEBull},
    {48, 32, 24, 0, 0x56EA532C0693D7B6ull},
    {48, 32, 24, 1, 0x56EA532C0693D7B6ull},
    {48, 32, 32, 0, 0x56EA532C0693D7B6ull},
    {48, 32, 32, 1, 0x56EA532C0693D7B6ull},
    {203, 141, 8, 0, 0xAE5053A9BEDC3D94ull},
    {203, 141, 16, 0, 0x56C64EF97615956Cull},
    {203, 141, 16, 1, 0x56C64EF97615956Cull},
    {203, 141, 24, 0, 0x3A32345B63652A65ull},
    {203, 141, 24, 1, 0x3A32345B63652A65ull},
    {203, 141, 32, 0, 0x3A32345B63652A65ull},
    {203, 141, 32, 1, 0x3A32345B63652A65ull},
};

}  // namespace

TEST(JpegPaths, TheLibraryGivesThePinnedBytes)
{
    for (const PinnedImage &p : kPinned) {
        SCOPED_TRACE(testing::Message() << p.width << "x" << p.height << ", " << p.bpp
                                        << " bpp, variant " << (int)p.variant);
        EXPECT_EQ(p.hash, HashOfStreams(LoadedEncoder(), p.width, p.height, p.bpp, p.variant));
    }
}

TEST(JpegPaths, EveryInnerLoopGivesThePinnedBytes)
{
    ForEachIsa([] {
        for (const PinnedImage &p : kPinned) {
            SCOPED_TRACE(testing::Message() << p.width << "x" << p.height << ", " << p.bpp
                                            << " bpp, variant " << (int)p.variant);
            EXPECT_EQ(p.hash, HashOfStreams(Jpeg_EncodeStart, p.width, p.height, p.bpp, p.variant));
        }
    });
}

// The hash that ties a kept stream to its source gives one value whichever inner loops run
// (a stream measured with one set is taken with another), on lengths around its 32-byte
// chunks, and changes when a byte changes or two chunks swap places.
TEST(JpegPaths, EveryInnerLoopGivesTheSameSourceHash)
{
    std::vector<BYTE> bytes(4099);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (BYTE)(i * 2654435761u >> 13);
    const auto hash = [&](DWORD cb) {
        JpegEncodeParams params = {};
        params.pPixels = bytes.data();
        params.cbSource = cb;
        params.dwWidth = cb;
        params.dwHeight = 1;
        params.wBitsPerPixel = 8;
        return JpegSourceHash(&params);
    };
    const DWORD lengths[] = {1, 31, 32, 33, 64, 95, 96, 1000, 4099};
    std::vector<ULONGLONG> plain;
    ASSERT_TRUE(JpegSetIsa(JPEG_ISA_PLAIN));
    for (DWORD cb : lengths)
        plain.push_back(hash(cb));
    ForEachIsa([&] {
        for (size_t i = 0; i < ARRAYSIZE(lengths); i++)
            EXPECT_EQ(plain[i], hash(lengths[i])) << lengths[i];
    });

    const ULONGLONG whole = hash(4096);
    bytes[1000] ^= 1;
    EXPECT_NE(whole, hash(4096));
    bytes[1000] ^= 1;
    std::swap_ranges(bytes.begin(), bytes.begin() + 32, bytes.begin() + 64);
    EXPECT_NE(whole, hash(4096));
}
