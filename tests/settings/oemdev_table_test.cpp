// The OEMDEV field table against the record: coverage, lookups, unaligned access, template.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <vector>
#include "oemdev_table.h"
#include "test_support.h"

namespace {

TEST(OemDevTableTest, FieldsCoverEveryNonReservedByteExactlyOnce)
{
    // The reserved bytes of the option area, as the record's layout lists them.
    std::set<UINT> reserved = {65,   85,   86,   87,   107,  117,  597,  1237, 1423, 1481, 1505, 1523,
                               2011, 2019, 2055, 2105, 2106, 2107, 2117, 2162, 2163, 2172, 2173, 2174,
                               2175, 2257, 2606, 2607, 5423, 5426, 5427, 5672, 5917, 6009, 6010, 6011};
    for (UINT b = 52; b < 56; b++)
        reserved.insert(b);
    // Reserved tails inside records: the 4 bytes at the end of each ColorProfileRef.
    for (UINT base : {2260u, 2434u, 2620u, 2792u, 2964u, 3142u, 3314u, 3486u})
        for (UINT b = 168; b < 172; b++)
            reserved.insert(base + b);

    std::vector<int> owner(OEMDEV_SIZE, -1);
    for (UINT i = 0; i < g_OemDevFieldCount; i++) {
        const OemDevField &f = g_OemDevFields[i];
        for (UINT n = 0; n < f.count; n++)
            for (UINT b = 0; b < f.size; b++) {
                UINT at = f.offset + n * f.stride + b;
                ASSERT_LT(at, 10471u) << f.name;
                ASSERT_EQ(-1, owner[at]) << f.name << " overlaps " << g_OemDevFields[owner[at]].name << " at " << at;
                owner[at] = (int)i;
            }
    }
    for (UINT b = 48; b < 10471; b++)
        EXPECT_EQ(reserved.count(b) == 1, owner[b] == -1) << "byte " << b;
}

TEST(OemDevTableTest, LookupByDocumentName)
{
    struct Case {
        const char *name;
        UINT offset;
        UINT size;
    } cases[] = {
        {"nPaperSize", 66, 2},
        {"npapersize", 66, 2},
        {"sizInUserDefPaperMM.cx", 81, 2},
        {"PTInfoEach[3].nPaperType2", 167 + 3 * 43 + 36, 2},
        {"ptinfoeach[3].NPAPERTYPE2", 167 + 3 * 43 + 36, 2},
        {"PTInfoEach[9].szKey", 167 + 9 * 43, 32},
        {"PTInfoEach[009].szKey", 167 + 9 * 43, 32},
        {"ColorAdjustMFP.OthersAll.nSmoothing", 2188, 1},
        {"ColorAdjustMFP.EachPhoto.Match.nType", 2200, 1},
        {"SubPrnFontName[26]", 4559 + 26 * 32, 32},
        {"CharRGBSc.szDownloadName", 2620 + 82, 82},
        {"CoverMFP.nPerPageList", 1551, 2},
        {"byDeviceFontCount", 10470, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OemDevField *f = nullptr;
        UINT off = 0;
        ASSERT_TRUE(OemDevFindField(c.name, &f, &off));
        EXPECT_EQ(c.offset, off);
        EXPECT_EQ(c.size, f->size);
    }
    const OemDevField *f;
    UINT off;
    for (const char *bad : {"PTInfoEach[10].szKey", "PTInfoEach[].szKey", "nPaperSizeX", "", "SubPrnFontName[-1]",
                            "nPaperSiz", "PTInfoEach[3]", "PTInfoEach[3].szKe", "n\xC3\xA4perSize",
                            "PTInfoEach[%d].szKey", "PTInfoEach[0003].szKey"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OemDevFindField(bad, &f, &off));
    }
}

TEST(OemDevTableTest, NumbersAtOddOffsetsLeaveTheirNeighboursAlone)
{
    OEMDEV oem;
    memset(&oem, 0xAA, sizeof oem);
    const OemDevField *f;
    UINT off;
    ASSERT_TRUE(OemDevFindField("sizInUserDefPaperMM.cx", &f, &off));
    OemDevSetNumber(&oem, f, off, -1234);
    EXPECT_EQ(-1234, OemDevGetNumber(&oem, f, off));
    EXPECT_EQ(-1234, (LONG)oem.sizInUserDefPaperMM.cx);
    const BYTE *p = (const BYTE *)&oem;
    EXPECT_EQ(0xAA, p[80]);
    EXPECT_EQ(0xAA, p[83]);
    ASSERT_TRUE(OemDevFindField("nPaperSize", &f, &off));
    OemDevSetNumber(&oem, f, off, 9);
    EXPECT_EQ(9, p[66]);
    EXPECT_EQ(0, p[67]);
    EXPECT_EQ(0xAA, p[65]);
    EXPECT_EQ(0xAA, p[68]);
}

TEST(OemDevTableTest, TemplateRecord)
{
    OEMDEV oem;
    OemDevFillTemplate(&oem);
    EXPECT_EQ((DWORD)OEMDEV_SIZE, (DWORD)oem.dwSize);
    EXPECT_EQ(0x584C5053u, (DWORD)oem.dwSignature);
    EXPECT_STREQ("QXVR1", oem.szTypeTag);
    EXPECT_STREQ("PCLXL", oem.szPdlName);
    EXPECT_EQ(9, (LONG)oem.nPaperSize);
    EXPECT_EQ(2100, (LONG)oem.sizPaper.cx);
    EXPECT_EQ(357, (LONG)oem.nOutPaperSize);
    EXPECT_EQ(1001, (LONG)oem.CoverMFP.nPIFCoverTray);
    EXPECT_EQ(-1, (LONG)oem.nFormListPos);
    EXPECT_EQ(256, (LONG)oem.PTInfoEach[9].nPaperType2);
    EXPECT_EQ(257, (LONG)oem.PTInfoAuto.nPaperColor);
    EXPECT_EQ(1, (LONG)oem.ImgShiftFronSide.byHShift);
    EXPECT_EQ(0, (LONG)oem.ImgShiftBackSide.byHShift);
    EXPECT_EQ("sRGB", U8(oem.GraphRGBSc.szProfileName));
    EXPECT_EQ(9, (LONG)oem.SubFontEntryNum);
    EXPECT_STREQ("HGPMincho-Light", oem.SubPrnFontName[8]);
    WCHAR face[32];
    MultiByteToWideChar(932, 0, oem.SubTTFontName[6], -1, face, ARRAYSIZE(face));
    EXPECT_EQ("ＭＳ Ｐゴシック", U8(face));
    EXPECT_EQ(128, (LONG)oem.byDeviceFontCount);
    EXPECT_EQ(0u, (DWORD)oem.dwCheckSum);
}

}  // namespace
