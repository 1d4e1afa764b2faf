// Tests of the device-font library's exports, called as the user interface calls them: load
// the library by path, bind the four names, build the list, walk it, free it.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include "test_support.h"
#include "xlfont_test_util.h"

namespace {

// The test's own descriptions and font libraries, made by its build.
std::string TestZpd(const char *name) { return std::string(TEST_ZPD_DIR) + "/" + name; }
std::string TestDll(const char *name) { return std::string(TEST_DLL_DIR) + "/" + name; }

std::string ExpectedList(const char *skip[] = nullptr)
{
    std::string out;
    for (int f = 0; f < 32; f++) {
        bool left = false;
        for (int i = 0; skip && skip[i]; i++)
            left = left || strcmp(skip[i], kFamilies[f].name) == 0;
        if (!left)
            out += std::to_string(f + 1) + " " + kFamilies[f].name + " " + std::to_string(kFamilies[f].charSet) + "\n";
    }
    return out;
}

class DriverFontLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadXLFontApi(DriverFileW("TQDRLAVF.DLL"), api)); }
    void TearDown() override
    {
        api.Term();
        FreeXLFontApi(api);
    }
    XLFontApi api;
};

TEST_F(DriverFontLibrary, ListsEveryFamilyByItsUtf16Name)
{
    ASSERT_TRUE(api.Init(0));
    EXPECT_EQ(32, api.Count());
    // The symbol families come out in plain letters, not in their stored 0xF000 form.
    EXPECT_EQ(ExpectedList(), ListFonts(api, true));
}

TEST_F(DriverFontLibrary, ListsEveryFamilyByItsAnsiName)
{
    ASSERT_TRUE(api.Init(1));
    EXPECT_EQ(ExpectedList(), ListFonts(api, false));
}

TEST_F(DriverFontLibrary, CopiesAtMostTheNameField)
{
    ASSERT_TRUE(api.Init(0));
    BYTE buf[200];
    memset(buf, 0xCC, sizeof buf);
    WORD family = 0;
    ASSERT_TRUE(api.Get(4, &family, buf, 10, NULL));
    EXPECT_EQ(5, family);
    EXPECT_EQ(0, memcmp(buf, u"Arial", 10));
    EXPECT_EQ(0xCC, buf[10]);

    memset(buf, 0xCC, sizeof buf);
    ASSERT_TRUE(api.Get(4, NULL, buf, 200, NULL));
    EXPECT_EQ("Arial", U8((LPCWSTR)buf));
    EXPECT_EQ(0, buf[63]);     // the zero fill of the 64-byte field
    EXPECT_EQ(0xCC, buf[64]);

    memset(buf, 0xCC, sizeof buf);
    WORD charSet = 7;
    ASSERT_TRUE(api.Get(28, NULL, buf, 0, &charSet));   // no length: no name
    EXPECT_EQ(128, charSet);
    EXPECT_EQ(0xCC, buf[0]);
}

TEST_F(DriverFontLibrary, RejectsAnIndexPastTheList)
{
    ASSERT_TRUE(api.Init(0));
    WORD family = 77, charSet = 77;
    BYTE buf[64];
    memset(buf, 0xCC, sizeof buf);
    SetLastError(0);
    EXPECT_FALSE(api.Get(32, &family, buf, sizeof buf, &charSet));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_FALSE(api.Get(0xFFFF, &family, buf, sizeof buf, &charSet));
    EXPECT_EQ(77, family);
    EXPECT_EQ(77, charSet);
    EXPECT_EQ(0xCC, buf[0]);
}

TEST_F(DriverFontLibrary, TermEmptiesTheListAndInitRebuildsIt)
{
    EXPECT_EQ(0, api.Count());
    EXPECT_FALSE(api.Get(0, NULL, NULL, 0, NULL));
    ASSERT_TRUE(api.Init(0));
    ASSERT_TRUE(api.Init(1));   // a second build replaces the first
    EXPECT_EQ(32, api.Count());
    api.Term();
    EXPECT_EQ(0, api.Count());
    EXPECT_FALSE(api.Get(0, NULL, NULL, 0, NULL));
    ASSERT_TRUE(api.Init(0));
    EXPECT_EQ(ExpectedList(), ListFonts(api, true));
}

// A private copy of the library beside a printer description of the test's choosing.
class StagedFontLibrary : public ::testing::Test {
protected:
    void Stage(const std::string &dll, const char *zpd)
    {
        path = StageFontLibrary("xlfont", dll, zpd, dir);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(LoadXLFontApi(path, api));
    }
    void TearDown() override
    {
        if (api.module)
            api.Term();
        FreeXLFontApi(api);
        RemoveStage(dir);
    }
    std::string dir;
    std::u16string path;
    XLFontApi api;
};

TEST_F(StagedFontLibrary, LeavesOutTheFamiliesTheDescriptionSwitchesOff)
{
    Stage(DriverFile("TQDRLAVF.DLL"), TestZpd("userfonts.ZPD").c_str());
    // Off: "arial", "WINGDINGS" (matched after the symbol bias is removed), "HGMincho-Light",
    // "Helvetica Narrow" (its first entry decides). Kept: "Times" (listed on), "CG Omega" (on),
    // every family not listed. "Brush Script" names no family and changes nothing. The others
    // keep their family numbers.
    const char *off[] = {"Arial", "Wingdings", "HGMincho-Light", "Helvetica Narrow", nullptr};
    ASSERT_TRUE(api.Init(0));
    EXPECT_EQ(28, api.Count());
    EXPECT_EQ(ExpectedList(off), ListFonts(api, true));
    api.Term();
    ASSERT_TRUE(api.Init(1));
    EXPECT_EQ(ExpectedList(off), ListFonts(api, false));
}

TEST_F(StagedFontLibrary, KeepsEveryFamilyWithoutSwitchOffRecords)
{
    for (const std::string &zpd : {TestZpd("nosection.ZPD"), TestZpd("emptysection.ZPD")}) {
        SCOPED_TRACE(zpd);
        Stage(DriverFile("TQDRLAVF.DLL"), zpd.c_str());
        ASSERT_TRUE(api.Init(0));
        EXPECT_EQ(ExpectedList(), ListFonts(api, true));
        TearDown();
    }
}

TEST_F(StagedFontLibrary, FailsWithoutTheDataFile)
{
    Stage(DriverFile("TQDRLAVF.DLL"), nullptr);
    SetLastError(0);
    EXPECT_FALSE(api.Init(0));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(0, api.Count());
}

TEST_F(StagedFontLibrary, ReadsTheSwitchOffListOnceUntilTerm)
{
    Stage(DriverFile("TQDRLAVF.DLL"), TestZpd("userfonts.ZPD").c_str());
    ASSERT_TRUE(api.Init(0));
    ASSERT_EQ(0, remove((dir + "/TQDRLAVD.ZPD").c_str()));
    ASSERT_TRUE(api.Init(0));   // the list read before still applies
    EXPECT_EQ(28, api.Count());
    api.Term();
    EXPECT_FALSE(api.Init(0));  // after Term the file is needed again
}

// Damaged sections: the list must not be trusted, and the call says so. A copy of the
// description with one u32 replaced, at an offset from the section header or, with `indirect`,
// at the offset that u32 holds.
std::string Patched(const std::string &dir, DWORD fromSection, bool indirect, DWORD value)
{
    std::string bytes = ReadBytes(TestZpd("userfonts.ZPD"));
    size_t at = bytes.find("XLUserDeviceFont");
    if (at == std::string::npos || at + fromSection + 4 > bytes.size())
        return std::string();
    at += fromSection;
    if (indirect) {
        DWORD target;
        memcpy(&target, &bytes[at], 4);
        if ((size_t)target + 4 > bytes.size())
            return std::string();
        at = target;
    }
    memcpy(&bytes[at], &value, 4);
    std::string out = dir + "/patched.ZPD";
    return WriteBytes(out, bytes) ? out : std::string();
}

TEST_F(StagedFontLibrary, RejectsADamagedSection)
{
    const DWORD fileSize = (DWORD)ReadBytes(TestZpd("userfonts.ZPD")).size();
    struct Damage {
        DWORD at;        // from the section header: 52 count, 60 index offset
        bool indirect;   // the first index entry instead
        DWORD value;
        const char *what;
    } damages[] = {
        {52, false, 0x7FFFFFFF, "a count far beyond the file"},
        {52, false, 0xFFFFFFFF, "a count whose records overflow 32 bits"},
        {60, false, 0xFFFFFFF0, "an index outside the file"},
        {60, true, fileSize - 10, "a record running past the end"},
    };
    std::string scratch = MakeTempDir("xlfont-zpd");
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        std::string zpd = Patched(scratch, d.at, d.indirect, d.value);
        ASSERT_FALSE(zpd.empty());
        Stage(DriverFile("TQDRLAVF.DLL"), zpd.c_str());
        SetLastError(0);
        EXPECT_FALSE(api.Init(0));
        EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
        EXPECT_EQ(0, api.Count());
        TearDown();
    }
    RemoveStage(scratch);
}

TEST_F(StagedFontLibrary, GivesAnEmptyListWithoutFontResources)
{
    Stage(TestDll("XLFNONE.DLL"), TestZpd("nosection.ZPD").c_str());
    ASSERT_TRUE(api.Init(0));
    EXPECT_EQ(0, api.Count());
    ASSERT_TRUE(api.Init(1));
    EXPECT_EQ(0, api.Count());
}

TEST_F(StagedFontLibrary, KeepsThePreviousListWhenAResourceIsDamaged)
{
    Stage(TestDll("XLFDMG.DLL"), TestZpd("nosection.ZPD").c_str());
    // Three consecutive PFM ids make room for one family; the regular style at id 5 that
    // follows the gap does not get in.
    ASSERT_TRUE(api.Init(1));
    EXPECT_EQ("1 Fixture Sans 0\n", ListFonts(api, false));
    SetLastError(0);
    EXPECT_FALSE(api.Init(0));   // metrics resource 1 points outside itself
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    EXPECT_EQ("1 Fixture Sans 0\n", ListFonts(api, false));
}

}  // namespace
