// The window-free routines of the pages and dialogs on tables of cases: N-up layout classes,
// the per-page list text test, ANSI to UTF-8 and numeric field widths.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/shell.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>
#include "dialog_routines.h"
#include "option_tables.h"
#include "test_support.h"
#include "user_registry.h"

namespace {

// Feeds fixed inputs to free-standing dialog routines and compares return values and filled
// buffers with expected ones, with no window created. Where a routine wants a page, the test links
// a PageContext to a UiCoreState, and that to a DevModeWorkBlock, so settings written into the
// block reach the routine through the context. Code page, Windows version, registry, printers and
// shell requests come from the platform layer, whose state outlasts a single test; the tests that
// use it set it up first and reset it at the end. SetMonitorAddress supplies the registry half of
// the device address test.
TEST(DialogRoutines, NupLayoutClass)
{
    // With bNup set, one page per sheet gives class 0 or 1 by orientation, while 2 and 5 pages
    // share class 2 in the orientations tried. Counts of 0, 6, 7 and 8, or bNup clear, give -1.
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
        // The casts make a failure print numbers; a BYTE would be streamed as a character.
        EXPECT_EQ(k.layoutClass, GetNupLayoutClass(oem.get())) << (int)k.nNup << " " << (int)k.orientation;
    }
    EXPECT_EQ(-1, GetNupLayoutClass(NULL));
}

TEST(DialogRoutines, NupTableAndVersion)
{
    // The tables must be built before an entry is looked up, and the entry pointer is not used
    // after FreeOptionTables.
    ASSERT_TRUE(InitOptionTables());
    PageContext context = {};
    OptionEntry *nup = GetNupOptionTable(&context);
    ASSERT_NE(nullptr, nup);
    EXPECT_EQ(146u, nup->dwSize);
    EXPECT_STREQ("2up", nup->szKeyword);
    EXPECT_EQ(nullptr, GetNupOptionTable(NULL));
    FreeOptionTables();
    // The class and the NT6 test are separate answers: 5.3.0 already falls in class 4 yet is not
    // NT6, and 3.51.0 has no class at all.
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
    // Drops the override, so that the last row's 3.51.0 does not leak into later tests.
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
    // List numbers in the settings count from 1: number 3 selects slot 2, filled here. Number 2
    // selects the empty slot 1, 0 means no list, and 11 also finds no text.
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
    // Fixes the ANSI code page so that byte E9 below is read as é whatever the machine's setting.
    PlatSetConfig("WINPLAT_ACP", "1252");
    char out[8];
    // Filling with 'x' exposes a missing terminator, since the comparison would then run on into
    // the filler.
    memset(out, 'x', sizeof out);
    ASSERT_TRUE(AnsiToUtf8(3, out, sizeof out, "abc"));
    EXPECT_STREQ("abc", out);
    // Whole characters only: the cut keeps no half of a multi-byte character.
    const char cafe[] = "caf\xe9!";   // code page 1252
    memset(out, 'x', sizeof out);
    // In UTF-8 é takes two bytes, so "café" needs 5 plus a terminator. A 5-byte buffer therefore
    // stops at "caf"; with 6 bytes é fits and only the "!" is dropped.
    ASSERT_TRUE(AnsiToUtf8(5, out, 5, cafe));
    EXPECT_STREQ("caf", out);
    ASSERT_TRUE(AnsiToUtf8(5, out, 6, cafe));
    EXPECT_STREQ("caf\xc3\xa9", out);
    // A source length of 0 succeeds without writing, not even a terminator, so the old text stays.
    memcpy(out, "keep", 5);
    EXPECT_TRUE(AnsiToUtf8(0, out, sizeof out, ""));
    EXPECT_STREQ("keep", out);
    EXPECT_FALSE(AnsiToUtf8(3, NULL, 8, "abc"));
    EXPECT_FALSE(AnsiToUtf8(3, out, 0, "abc"));
    PlatSetConfig("WINPLAT_ACP", NULL);
    // The result is the wider of the two numbers, with a minus sign counted: -100 takes 4, and the
    // smallest 32-bit integer 10 digits plus the sign, 11. Zero still takes one.
    const struct {
        INT32 a, b;
        INT digits;
    } widths[] = {{7, 1200, 4}, {0, 0, 1}, {-100, 5, 4}, {2147483647, -2147483647 - 1, 11}};
    for (const auto &k : widths)
        EXPECT_EQ(k.digits, GetMaxDigitCount(k.a, k.b)) << k.a << " " << k.b;
}

// A port monitor's registry setting naming the device behind port `port`.
void SetMonitorAddress(const std::string &port, const std::string &address)
{
    std::string key = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + port;
    HKEY h = NULL;
    // A failed ASSERT here leaves only this helper; the calling test records the failure but runs
    // on.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, WP(W(key)), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL));
    std::u16string text = W(address);
    // The size is in bytes and includes the terminating null, as REG_SZ data requires.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, L"IPAddress", 0, REG_SZ, (const BYTE *)WP(text),
                                            (DWORD)((text.size() + 1) * sizeof(WCHAR))));
    RegCloseKey(h);
}

// The sheet's device address by the device options' source: the printer's port, the typed host,
// or left alone; an address too long for the field is not cut into another name.
TEST(DialogRoutines, DeviceAddressBySource)
{
    PlatRegistryReset();
    PlatSpoolerReset();
    std::string host62(58, 'h'), host63(59, 'h');
    host62 += ".com";   // 62 characters: the most the field holds
    host63 += ".com";
    const struct {
        const char *printer, *port, *address;
    } printers[] = {{"Queue TCP", "IP_1", "10.0.0.5"},
                    {"A printer whose name is longer than sixty-two characters in all, to be read whole", "IP_2",
                     "10.0.0.6"},
                    {"Queue 62", "IP_62", host62.c_str()},
                    {"Queue 63", "IP_63", host63.c_str()},
                    {"Queue USB", "USB001", NULL}};
    std::u16string dir = DriverDirW();
    for (const auto &p : printers) {
        if (p.address)
            SetMonitorAddress(p.port, p.address);
        // Named variables keep the strings alive, because setup holds bare pointers into them
        // until PlatAddPrinter returns.
        std::u16string name = W(p.printer), port = W(p.port);
        PlatPrinterSetup setup = {};
        setup.printerName = WP(name);
        setup.driverName = L"Address Test Driver";
        setup.driverDirectory = WP(dir);
        setup.portName = WP(port);
        ASSERT_TRUE(PlatAddPrinter(&setup)) << p.printer;
    }
    // Source 0 takes the port's address and ignores typed text, 2 takes the typed host, and 1 does
    // neither. A failed lookup under 0 or 2 must also empty the field.
    const struct {
        const char *printer;
        BYTE source;
        const char *typed;
        BOOL ok;
        std::string want;
    } cases[] = {
        {"Queue TCP", 0, "typed.example", TRUE, "10.0.0.5"},
        {printers[1].printer, 0, "", TRUE, "10.0.0.6"},
        {"Queue 62", 0, "", TRUE, host62},
        {"Queue 63", 0, "", FALSE, ""},
        {"Queue USB", 0, "", FALSE, ""},                 // no address: the old one cleared
        {"Queue USB", 2, "mfp.example", TRUE, "mfp.example"},
        {"Queue USB", 2, "", FALSE, ""},
        {"Queue TCP", 1, "typed.example", FALSE, "old.example"},   // another source: untouched
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " / " + std::to_string(c.source));
        std::u16string name = W(c.printer);
        HANDLE printer = NULL;
        ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(name), &printer, NULL));
        std::unique_ptr<UiCoreState> host(new UiCoreState());
        std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
        host->hPrinter = printer;
        host->pWorkBlock = block.get();
        PageContext context = {};
        context.pHost = host.get();
        DeviceOption &options = block->priv.devOption;
        options.DestCustomize = c.source;
        std::u16string typed = W(c.typed);
        // No terminator is copied; the value-initialized block already holds zeros behind the
        // text.
        memcpy(options.IPAddress, WP(typed), typed.size() * sizeof(WCHAR));
        char *address = host->WorkArea.szDeviceAddress;
        // The seeded old address tells a cleared field from an untouched one, as both return
        // FALSE.
        lstrcpynA(address, "old.example", SHEET_DEVICE_ADDRESS_BYTES);
        EXPECT_EQ(c.ok, FetchDeviceAddress(NULL, &context));
        // The bounded length keeps the read inside the field even if the terminator is missing.
        EXPECT_EQ(c.want, std::string(address, strnlen(address, SHEET_DEVICE_ADDRESS_BYTES)));
        ClosePrinter(printer);
    }
    PageContext none = {};
    EXPECT_FALSE(FetchDeviceAddress(NULL, &none));
    PlatSpoolerReset();
    PlatRegistryReset();
}

// The shell is asked to "open" the file or address in the current directory, shown, with no
// parameters; only what the shell took counts as opened.
TEST(DialogRoutines, ShellOpenFileAsksTheShell)
{
    PlatResetShellRequests();
    WCHAR current[MAX_PATH] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    std::u16string present = DriverFileW("TQDRLAVD.ZPD");
    const struct {
        std::u16string file;
        BOOL opened;
    } cases[] = {{u"https://shop.example/consumables", TRUE},
                 {present, TRUE},
                 {u"Z:\\no\\such\\folder\\missing.pdf", FALSE}};
    for (const auto &c : cases)
        EXPECT_EQ(c.opened, ShellOpenFile(NULL, WP(c.file))) << U8(WP(c.file));
    // One slot more than expected, so that a surplus request would show in the count. The refused
    // file is recorded too, hence three requests for two successes.
    PlatShellRequest requests[4] = {};
    ASSERT_EQ(3u, PlatGetShellRequests(requests, 4));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ("open", U8(requests[i].verb));
        EXPECT_EQ(U8(WP(cases[i].file)), U8(requests[i].file));
        EXPECT_FALSE(requests[i].hasParameters);
        EXPECT_EQ(U8(current), U8(requests[i].directory));
        EXPECT_EQ(SW_SHOW, requests[i].show);
    }
    PlatResetShellRequests();
}

}  // namespace
