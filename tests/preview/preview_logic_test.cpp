// The device web page's address, the preview's scroll steps, the quality picture tables and the
// checks of a picture's DIB resource.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "preview_logic.h"
#include "test_support.h"

namespace {

// Each accepted address goes through both the check and the formatter, so the two must agree on
// what a host is; the second test demands the same agreement for refusals.
TEST(DeviceWebUrl, HostNamesAndAddressesWithAnOptionalPortMakeAPage)
{
    // An IPv6 address has colons of its own, so a port needs the bracketed form: fe80::1 gets
    // brackets added, while [2001:db8::7]:631 keeps the ones it has.
    const struct {
        const char *address, *url;
    } good[] = {
        {"printer01", "http://printer01/"},
        {"192.168.0.10", "http://192.168.0.10/"},
        {"mfp-3f.office.example", "http://mfp-3f.office.example/"},
        {"192.168.0.10:8080", "http://192.168.0.10:8080/"},
        {"fe80::1", "http://[fe80::1]/"},
        {"[2001:db8::7]:631", "http://[2001:db8::7]:631/"},
    };
    for (const auto &c : good) {
        WCHAR url[DEVICE_WEB_URL_UNITS];
        EXPECT_TRUE(IsDeviceWebAddress(c.address)) << c.address;
        ASSERT_TRUE(FormatDeviceWebUrl(c.address, url, DEVICE_WEB_URL_UNITS)) << c.address;
        EXPECT_EQ(U8(url), c.url);
    }
    // 63 characters: the page's address holds all of them.
    std::string longest = std::string(62, 'a') + "1";
    WCHAR url[DEVICE_WEB_URL_UNITS];
    ASSERT_TRUE(FormatDeviceWebUrl(longest.c_str(), url, DEVICE_WEB_URL_UNITS));
    EXPECT_EQ(U8(url), "http://" + longest + "/");
    EXPECT_EQ(lstrlenW(url), 71);
    EXPECT_FALSE(FormatDeviceWebUrl(longest.c_str(), url, 71));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST(DeviceWebUrl, AnythingElseMakesNoPage)
{
    // Ports must lie in 1 to 65535, hence 0 and 65536 at the edges. Brackets are for IPv6 only, so
    // [host] fails, and ab:cd fails because its single colon introduces a port that is not a
    // number.
    const char *bad[] = {"", "a b", "h/../x", "file:c", "..", "host..name", ".host", "host.", "-host", "host-",
                         "host:", "host:0", "host:65536", "host:123456", "host:80:81", "http://host", "host/",
                         "\\\\server\\share", "host?x", "host#x", "user@host", "[fe80::1", "[fe80::1]x",
                         "[host]", "ab:cd", "%41host", "host\t"};
    for (const char *address : bad) {
        WCHAR url[DEVICE_WEB_URL_UNITS] = {};
        EXPECT_FALSE(IsDeviceWebAddress(address)) << address;
        EXPECT_FALSE(FormatDeviceWebUrl(address, url, DEVICE_WEB_URL_UNITS)) << address;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME) << address;
        // The buffer starts zeroed for each address, so this catches a partly written page address
        // left behind by a refusal.
        EXPECT_EQ(url[0], 0) << address;
    }
    EXPECT_FALSE(IsDeviceWebAddress(NULL));
    EXPECT_FALSE(IsDeviceWebAddress(std::string(64, 'a').c_str()));   // longer than the sheet holds
}

// The highest position is the range's end less one page, here 300 - 100 = 200. A line moves 10 and
// a page 100, so a page down from 150 aims at 250 and stops at 200.
TEST(PreviewScroll, RequestsStepAndClampToTheRange)
{
    // range 0-300, page 100: positions 0-200.
    const struct {
        int request, thumb, pos, expected;
    } cases[] = {
        {SB_LINEDOWN, 0, 50, 60},   {SB_LINEUP, 0, 50, 40},      {SB_LINEUP, 0, 5, 0},
        {SB_PAGEDOWN, 0, 50, 150},  {SB_PAGEDOWN, 0, 150, 200},  {SB_PAGEUP, 0, 150, 50},
        {SB_THUMBTRACK, 123, 0, 123}, {SB_THUMBPOSITION, 250, 0, 200}, {SB_TOP, 0, 120, 0},
        {SB_BOTTOM, 0, 0, 200},     {SB_ENDSCROLL, 0, 77, 77},   {SB_LINERIGHT, 0, 200, 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewScrollTarget(c.request, c.thumb, 0, 300, 100, c.pos), c.expected)
            << "request " << c.request << " at " << c.pos;
    // A range shorter than a page: nMin wins.
    EXPECT_EQ(PreviewScrollTarget(SB_LINEDOWN, 0, 20, 50, 100, 20), 20);
    // The highest position would be 50 - 100 = -50, below the minimum of 20, so the lower limit
    // has to be applied last.
    EXPECT_EQ(PreviewScrollTarget(SB_BOTTOM, 0, 20, 50, 100, 20), 20);
    // The reset bars (all 0) stay at 0.
    EXPECT_EQ(PreviewScrollTarget(SB_PAGEDOWN, 0, 0, 0, 0, 0), 0);
    // Extremes do not wrap.
    EXPECT_EQ(PreviewScrollTarget(SB_PAGEDOWN, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFF0), 0);
}

TEST(QualityPictures, RowsByColourMatchingAndMode)
{
    // colour match -> colour image, grey image.
    const UINT expected[11][2] = {{369, 371}, {369, 371}, {387, 389}, {391, 393}, {381, 383}, {399, 401},
                                  {373, 375}, {385, 371}, {377, 379}, {1082, 1084}, {369, 371}};
    // The match value is the row index. Modes 0 and 2 share the colour column and mode 1 takes the
    // grey one; a mask's id directly follows its image's.
    for (BYTE match = 0; match <= 10; match++) {
        UINT image, mask;
        GetQualityPictureIds(0, match, &image, &mask);
        EXPECT_EQ(image, expected[match][0]) << (int)match;
        EXPECT_EQ(mask, image + 1);
        GetQualityPictureIds(2, match, &image, &mask);
        EXPECT_EQ(image, expected[match][0]) << "two colours " << (int)match;
        GetQualityPictureIds(1, match, &image, &mask);
        EXPECT_EQ(image, expected[match][1]) << "grey " << (int)match;
        EXPECT_EQ(mask, image + 1);
    }
    // The indicator is placed by another row for colour match 1.
    EXPECT_EQ(GetIndicatorReferenceImageId(1), 395u);
    EXPECT_EQ(GetIndicatorReferenceImageId(0), 369u);
    // Value 7 gives the same id as its colour picture, unlike value 1, and 42 lies outside the
    // table and falls back to row 0's 369.
    EXPECT_EQ(GetIndicatorReferenceImageId(7), 385u);
    EXPECT_EQ(GetIndicatorReferenceImageId(42), 369u);
}

TEST(QualityPictures, TwoColorIndicatorOnlyInTwoColourModeAndPlacedByHeight)
{
    OEMDEV oem = {};
    oem.nColorMode = 2;
    // Indexed by the selection and deliberately not in ascending order: selection 1 is 9964, not
    // 9958.
    const UINT images[6] = {9956, 9964, 9960, 9962, 9966, 9958};
    for (BYTE select = 0; select < 6; select++) {
        oem.nSelectTwoColors = select;
        UINT image = 0, mask = 0;
        ASSERT_TRUE(GetTwoColorIndicatorIds(&oem, &image, &mask));
        EXPECT_EQ(image, images[select]);
        EXPECT_EQ(mask, images[select] + 1);
    }
    oem.nSelectTwoColors = 6;
    EXPECT_FALSE(GetTwoColorIndicatorIds(&oem, NULL, NULL));
    oem.nSelectTwoColors = 0;
    oem.nColorMode = 0;
    EXPECT_FALSE(GetTwoColorIndicatorIds(&oem, NULL, NULL));

    RECT rect = {0, 0, 200, 150};
    // The picture is centred on the rectangle's height and then shifted down by an amount that
    // depends on the last argument: 3 pixels for 2, and 17 for 3 or 6. With height 150 and picture
    // height 60 that gives 48 and 62.
    POINT two = GetTwoColorIndicatorOrigin(&rect, 60, 2), three = GetTwoColorIndicatorOrigin(&rect, 60, 3);
    EXPECT_EQ(two.x, 15);
    EXPECT_EQ(two.y, 75 - 30 + 3);
    EXPECT_EQ(three.y - two.y, 14);
    RECT flipped = {0, 150, 200, 0};   // a height given upside down counts by its size
    EXPECT_EQ(GetTwoColorIndicatorOrigin(&flipped, 60, 6).y, 75 + 150 - 30 + 17);
}

// A DIB resource: header, `colours` table entries and `rows` rows of bits.
std::vector<BYTE> Dib(LONG width, LONG height, WORD bits, DWORD clrUsed, size_t tableEntries, size_t rowsPresent)
{
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    h.biClrUsed = clrUsed;
    // Rows are padded to 4 bytes: 10 pixels of 8 bits are 80 bits, rounded up to 3 groups of 32,
    // or 12 bytes. The buffer is sized by the rows present, not the header's height, so callers
    // can build resources that contradict their header.
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    std::vector<BYTE> v(sizeof h + tableEntries * 4 + stride * rowsPresent, 0x5A);
    memcpy(v.data(), &h, sizeof h);
    return v;
}

TEST(ResourceDib, ColourTableAndBitsFollowTheHeader)
{
    ResourceDib dib;
    // A used-colour count of 0 means the full table for the depth, 256 entries of 4 bytes at 8
    // bits, so the bits begin 1024 bytes after the 40-byte header.
    std::vector<BYTE> eight = Dib(10, 4, 8, 0, 256, 4);
    ASSERT_TRUE(ReadResourceDib(eight.data(), (DWORD)eight.size(), &dib));
    EXPECT_EQ(dib.bits - (const BYTE *)eight.data(), 40 + 1024);
    EXPECT_EQ(dib.cbColorTable, 1024u);
    EXPECT_EQ(dib.cbBits, 12u * 4);
    EXPECT_EQ(dib.width, 10);
    EXPECT_EQ(dib.height, 4);

    const struct {
        WORD bits;
        DWORD clrUsed;
        size_t table;
    } tables[] = {{1, 0, 2}, {4, 0, 16}, {8, 21, 21}, {4, 3, 3}, {24, 0, 0}, {32, 0, 0}, {16, 0, 0}};
    for (const auto &t : tables) {
        // A negative height marks a top-down picture. Its size, 3, decides how many bytes are
        // needed, while the sign must survive into the result.
        std::vector<BYTE> v = Dib(7, -3, t.bits, t.clrUsed, t.table, 3);
        ASSERT_TRUE(ReadResourceDib(v.data(), (DWORD)v.size(), &dib)) << t.bits << "/" << t.clrUsed;
        EXPECT_EQ(dib.cbColorTable, t.table * 4);
        EXPECT_EQ(dib.bits - v.data(), (long)(40 + t.table * 4));
        EXPECT_EQ(dib.height, -3);
    }
}

TEST(ResourceDib, DamagedResourcesAreRefused)
{
    ResourceDib dib;
    // All cases share one result structure, so a refusal must leave its info pointer null rather
    // than keep one from an earlier read.
    auto refused = [&](std::vector<BYTE> v, const char *what) {
        EXPECT_FALSE(ReadResourceDib(v.data(), (DWORD)v.size(), &dib)) << what;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA) << what;
        EXPECT_EQ(dib.info, nullptr) << what;
    };
    refused(Dib(10, 4, 8, 0, 256, 3), "a row short");
    refused(Dib(10, 4, 8, 0, 255, 4), "colour table short");
    std::vector<BYTE> short1 = Dib(10, 4, 8, 0, 256, 4);
    short1.pop_back();
    refused(short1, "bits a byte short");
    std::vector<BYTE> cut = Dib(10, 4, 8, 0, 256, 4);
    // One byte less than the 40-byte header, so not even its fields can be read in full.
    cut.resize(39);
    refused(cut, "header cut");
    // Four bits allow 16 colours. All 17 entries are present, so only the count itself can cause
    // the refusal.
    refused(Dib(10, 4, 4, 17, 17, 4), "more colours than the depth has");
    refused(Dib(10, 4, 7, 0, 0, 4), "odd depth");
    refused(Dib(0, 4, 8, 0, 256, 4), "no width");
    refused(Dib(10, 0, 8, 0, 256, 0), "no height");
    // Built as a 1x1 picture and patched afterwards, since the claimed size could not be
    // allocated. Width times depth, and stride times height, exceed 32 bits and must not wrap to a
    // small size that seems to fit.
    std::vector<BYTE> huge = Dib(1, 1, 24, 0, 0, 1);
    ((BITMAPINFOHEADER *)huge.data())->biWidth = 0x7FFFFFFF;
    ((BITMAPINFOHEADER *)huge.data())->biHeight = -0x7FFFFFFF;
    refused(huge, "size that overflows");
    std::vector<BYTE> packed = Dib(10, 4, 8, 0, 256, 4);
    ((BITMAPINFOHEADER *)packed.data())->biCompression = 1;   // run-length
    refused(packed, "compressed");
    // The whole resource is 40 + 1024 + 48 = 1112 bytes, so a header of 5000 would place the
    // colour table beyond its end.
    std::vector<BYTE> bigHeader = Dib(10, 4, 8, 0, 256, 4);
    ((BITMAPINFOHEADER *)bigHeader.data())->biSize = 5000;
    refused(bigHeader, "header past the end");
    EXPECT_FALSE(ReadResourceDib(NULL, 100, &dib));
}

}  // namespace
