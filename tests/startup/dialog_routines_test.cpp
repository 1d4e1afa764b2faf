// The window-free routines of the pages and dialogs on tables of cases: N-up layout classes,
// the per-page list text test, ANSI to UTF-8 and numeric field widths.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <plat/platform.h>
#include "dialog_routines.h"
#include "option_tables.h"
#include "test_support.h"
#include "user_registry.h"

namespace {

TEST(DialogRoutines, NupLayoutClass)
{
    const struct {
        BYTE bNup, nNup, orientation;
        INT layoutClass;
    } cases[] = {{1, 1, 1, 0}, {1, 1, 2, 1}, {1, 2, 1, 2}, {1, 5, 2, 2}, {1, 6, 1, -1},
                 {1, 8, 1, -1}, {1, 7, 1, -1}, {0, 2, 1, -1}, {1, 0, 1, -1}};
    for (const auto &k : cases) {
        std::unique_ptr<OEMDEV> oem(new OEMDEV());
        oem->bNup = k.bNup;
        oem->nNup = k.nNup;
        oem->nOrientation = k.orientation;
        EXPECT_EQ(k.layoutClass, GetNupLayoutClass(oem.get())) << (int)k.nNup << " " << (int)k.orientation;
    }
    EXPECT_EQ(-1, GetNupLayoutClass(NULL));
}

TEST(DialogRoutines, NupTableAndVersion)
{
    ASSERT_TRUE(InitOptionTables());
    PageContext context = {};
    OptionEntry *nup = GetNupOptionTable(&context);
    ASSERT_NE(nullptr, nup);
    EXPECT_EQ(146u, nup->dwSize);
    EXPECT_STREQ("2up", nup->szKeyword);
    EXPECT_EQ(nullptr, GetNupOptionTable(NULL));
    FreeOptionTables();
    const struct {
        const char *version;
        INT versionClass;
        BOOL nt6;
    } versions[] = {{"4.0.1381", 0, FALSE}, {"5.0.2195", 1, FALSE}, {"5.1.2600", 2, FALSE}, {"5.2.3790", 3, FALSE},
                    {"5.3.0", 4, FALSE},    {"6.0.6000", 4, TRUE},  {"10.0.19045", 4, TRUE}, {"3.51.0", -1, FALSE}};
    for (const auto &k : versions) {
        PlatSetConfig("WINPLAT_OSVERSION", k.version);
        EXPECT_EQ(k.versionClass, GetWinVersionClass()) << k.version;
        EXPECT_EQ(k.nt6, IsNT6OrLater()) << k.version;
    }
    PlatSetConfig("WINPLAT_OSVERSION", NULL);
}

TEST(DialogRoutines, PerPageListText)
{
    std::unique_ptr<UiCoreState> host(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    host->pWorkBlock = block.get();
    PageContext context = {};
    context.pHost = host.get();
    OEMDEV &oem = block->dm.oem;
    // A list whose one entry is a tab sheet with a text.
    PerPageEntry entry = {};
    entry.fgUseTabPaper = 1;
    static const WCHAR kTab[] = L"Tab";
    memcpy(entry.TabText.szText, kTab, sizeof kTab);
    InterSheetListRec list = {};
    list.ISPerPageNum = 1;
    list.pEntries = &entry;
    host->WorkArea.pInterSheetLists[2] = &list;
    const struct {
        BYTE use;
        SHORT list;
        BOOL text;
    } cases[] = {{0, 3, FALSE}, {1, 3, TRUE}, {1, 2, FALSE}, {1, 0, FALSE}, {1, 11, FALSE}};
    for (const auto &k : cases) {
        oem.CoverMFP.bUsePerPageSet = k.use;
        oem.CoverMFP.nPerPageList = k.list;
        EXPECT_EQ(k.text, HasPerPageListText(&context)) << (int)k.use << " " << k.list;
    }
    EXPECT_FALSE(HasPerPageListText(NULL));
}

TEST(DialogRoutines, AnsiToUtf8AndDigits)
{
    PlatSetConfig("WINPLAT_ACP", "1252");
    char out[8];
    memset(out, 'x', sizeof out);
    ASSERT_TRUE(AnsiToUtf8(3, out, sizeof out, "abc"));
    EXPECT_STREQ("abc", out);
    // Whole characters only: the cut keeps no half of a multi-byte character.
    const char cafe[] = "caf\xe9!";   // code page 1252
    memset(out, 'x', sizeof out);
    ASSERT_TRUE(AnsiToUtf8(5, out, 5, cafe));
    EXPECT_STREQ("caf", out);
    ASSERT_TRUE(AnsiToUtf8(5, out, 6, cafe));
    EXPECT_STREQ("caf\xc3\xa9", out);
    memcpy(out, "keep", 5);
    EXPECT_TRUE(AnsiToUtf8(0, out, sizeof out, ""));
    EXPECT_STREQ("keep", out);
    EXPECT_FALSE(AnsiToUtf8(3, NULL, 8, "abc"));
    EXPECT_FALSE(AnsiToUtf8(3, out, 0, "abc"));
    PlatSetConfig("WINPLAT_ACP", NULL);
    const struct {
        INT32 a, b;
        INT digits;
    } widths[] = {{7, 1200, 4}, {0, 0, 1}, {-100, 5, 4}, {2147483647, -2147483647 - 1, 11}};
    for (const auto &k : widths)
        EXPECT_EQ(k.digits, GetMaxDigitCount(k.a, k.b)) << k.a << " " << k.b;
}

}  // namespace
