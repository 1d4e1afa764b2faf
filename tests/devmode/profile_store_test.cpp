// The user's lists of colour profiles held on the printer: their registry store and how a
// property sheet loads, saves and frees them, on printers of the spooler stand-in.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include "devmode_test_util.h"
#include "model_build.h"
#include "page_context.h"
#include "pdd_test_util.h"
#include "profile_store.h"
#include "sheet_session.h"
#include "test_support.h"

namespace {

PrnResidentProfile Row(int n)
{
    PrnResidentProfile row = {};
    wsprintfW(row.szProfileName, L"Profile %d", n);
    wsprintfW(row.szDownloadName, L"PROF%d.ICC", n);
    row.dwSrcType = (DWORD)n % 3;
    row.dwDeviceValue = 0xA0000000u + (DWORD)n;
    return row;
}

// The user's key of a list, as a path below HKEY_CURRENT_USER.
std::u16string ListKey(const char *printerLevels, const char *list)
{
    return W(std::string("Software\\QUILLON RASTEK\\TQ Color Driver\\") + printerLevels + "\\Printer Resident\\" +
             list);
}

class ProfileStore : public ::testing::Test {
protected:
    std::unique_ptr<SampleModelScope> sample;
    std::unique_ptr<TestPrinter> test;
    HANDLE printer = NULL;

    void SetUp() override
    {
        PlatSpoolerReset();
        PlatRegistryReset();
        sample.reset(new SampleModelScope());
        ASSERT_TRUE(sample->model);
        Use("Profile Printer");
    }
    void TearDown() override
    {
        test.reset();
        PlatSpoolerReset();
        sample.reset();
    }
    void Use(const char *name)
    {
        test.reset(new TestPrinter(name, "TQ Color Driver"));
        printer = test->handle;
        ASSERT_TRUE(printer);
    }
    // Reads a list: result, rows (owned by the caller) and count.
    struct Read {
        LONG result;
        PrnResidentProfile *rows = NULL;
        DWORD count = 0;
        ~Read() { LocalFree(rows); }
    };
};

// Five rows then three: three read back, the stale rows 3 and 4 stay in the key unread. Each of
// the three lists keeps its own key and value names.
TEST_F(ProfileStore, ShorterWriteReadsItsOwnCount)
{
    PrnResidentProfile rows[5];
    for (int i = 0; i < 5; i++)
        rows[i] = Row(i);
    ASSERT_EQ(WriteRgbSourceProfiles(printer, rows, 5), ERROR_SUCCESS);
    ASSERT_EQ(WriteRgbSourceProfiles(printer, rows + 1, 3), ERROR_SUCCESS);
    Read got;
    got.result = ReadRgbSourceProfiles(printer, &got.rows, &got.count);
    EXPECT_EQ(got.result, ERROR_SUCCESS);
    ASSERT_EQ(got.count, 3u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(memcmp(&got.rows[i], &rows[i + 1], sizeof(PrnResidentProfile)), 0) << i;
    PrnResidentProfile empty = {};
    EXPECT_EQ(memcmp(&got.rows[3], &empty, sizeof empty), 0) << "rows past the count are not read";

    HKEY key = NULL;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WP(ListKey("Profile Printer", "RGB Source Profiles")), 0, KEY_READ,
                            &key), ERROR_SUCCESS);
    DWORD count = 0, size = sizeof count;
    EXPECT_EQ(RegQueryValueExW(key, L"RGBScNum", NULL, NULL, (BYTE *)&count, &size), ERROR_SUCCESS);
    EXPECT_EQ(count, 3u);
    PrnResidentProfile stale = {};
    size = sizeof stale;
    EXPECT_EQ(RegQueryValueExW(key, L"RGBSc4", NULL, NULL, (BYTE *)&stale, &size), ERROR_SUCCESS);
    EXPECT_EQ(U8(stale.szProfileName), "Profile 4");
    RegCloseKey(key);

    struct {
        LONG (*write)(HANDLE, const PrnResidentProfile *, INT);
        LONG (*read)(HANDLE, PrnResidentProfile **, DWORD *);
        const char *key;
        const WCHAR *countName;
        const WCHAR *rowName;
    } const lists[] = {
        {WriteSimulationProfiles, ReadSimulationProfiles, "Simulation Profiles", L"ICCSmNum", L"ICCSm1"},
        {WriteDestinationProfiles, ReadDestinationProfiles, "Destination Profiles", L"DESTiNum", L"DESTi1"},
    };
    for (const auto &list : lists) {
        ASSERT_EQ(list.write(printer, rows, 2), ERROR_SUCCESS) << list.key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WP(ListKey("Profile Printer", list.key)), 0, KEY_READ, &key),
                  ERROR_SUCCESS) << list.key;
        size = sizeof count;
        EXPECT_EQ(RegQueryValueExW(key, list.countName, NULL, NULL, (BYTE *)&count, &size), ERROR_SUCCESS);
        EXPECT_EQ(count, 2u);
        size = sizeof stale;
        EXPECT_EQ(RegQueryValueExW(key, list.rowName, NULL, NULL, (BYTE *)&stale, &size), ERROR_SUCCESS);
        EXPECT_EQ(stale.dwDeviceValue, rows[1].dwDeviceValue) << "the device's value kept as it came";
        RegCloseKey(key);
        Read back;
        back.result = list.read(printer, &back.rows, &back.count);
        EXPECT_EQ(back.count, 2u) << list.key;
    }
}

// A network printer's name gives two key levels, its host and its queue.
TEST_F(ProfileStore, NetworkPrinterNameGivesHostAndQueueLevels)
{
    Use("\\\\host\\queue");
    PrnResidentProfile row = Row(7);
    ASSERT_EQ(WriteSimulationProfiles(printer, &row, 1), ERROR_SUCCESS);
    HKEY key = NULL;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WP(ListKey("host\\queue", "Simulation Profiles")), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    Read got;
    got.result = ReadSimulationProfiles(printer, &got.rows, &got.count);
    EXPECT_EQ(got.result, ERROR_SUCCESS);
    ASSERT_EQ(got.count, 1u);
    EXPECT_EQ(U8(got.rows[0].szDownloadName), "PROF7.ICC");
}

// What a reader makes of a store it did not write: no key, no count, a forged count beyond the
// block, a short row. The block is always there and nothing lands outside it.
TEST_F(ProfileStore, DamagedOrMissingStoreReadsSafely)
{
    Read never;
    never.count = 77;
    never.result = ReadDestinationProfiles(printer, &never.rows, &never.count);
    EXPECT_EQ(never.result, ERROR_FILE_NOT_FOUND);
    ASSERT_NE(never.rows, nullptr);
    EXPECT_EQ(never.count, 77u) << "the count is left to the caller's 0";

    HKEY key = NULL;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WP(ListKey("Profile Printer", "Destination Profiles")), 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &key, NULL), ERROR_SUCCESS);
    Read noCount;
    noCount.result = ReadDestinationProfiles(printer, &noCount.rows, &noCount.count);
    EXPECT_EQ(noCount.result, ERROR_SUCCESS);
    EXPECT_EQ(noCount.count, 0u);

    DWORD forged = 13;
    ASSERT_EQ(RegSetValueExW(key, L"DESTiNum", 0, REG_DWORD, (BYTE *)&forged, sizeof forged), ERROR_SUCCESS);
    for (int i = 0; i < 13; i++) {
        PrnResidentProfile row = Row(i);
        WCHAR name[16];
        wsprintfW(name, L"DESTi%d", i);
        // Row 2 stored short: only its profile name.
        DWORD size = i == 2 ? (DWORD)sizeof row.szProfileName : (DWORD)sizeof row;
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, (BYTE *)&row, size), ERROR_SUCCESS);
    }
    // A row that cannot be read (too long for its slot) stays zero.
    BYTE oversized[200] = {1};
    ASSERT_EQ(RegSetValueExW(key, L"DESTi5", 0, REG_BINARY, oversized, sizeof oversized), ERROR_SUCCESS);
    RegCloseKey(key);
    Read got;
    got.result = ReadDestinationProfiles(printer, &got.rows, &got.count);
    EXPECT_EQ(got.result, ERROR_SUCCESS);
    ASSERT_EQ(got.count, 12u);
    EXPECT_EQ(U8(got.rows[11].szProfileName), "Profile 11");
    EXPECT_EQ(U8(got.rows[2].szProfileName), "Profile 2");
    EXPECT_EQ(U8(got.rows[2].szDownloadName), "");
    EXPECT_EQ(got.rows[2].dwDeviceValue, 0u);
    PrnResidentProfile empty = {};
    EXPECT_EQ(memcmp(&got.rows[5], &empty, sizeof empty), 0);

    // Writers refuse a count the block cannot hold and write nothing.
    PrnResidentProfile rows[13] = {};
    EXPECT_EQ(WriteDestinationProfiles(printer, rows, 13), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WriteDestinationProfiles(printer, rows, -1), ERROR_INVALID_PARAMETER);
}

// A sheet loads the three lists, saves every loaded one on apply and frees them; a failed write
// makes the save fail.
TEST_F(ProfileStore, SheetLoadsSavesAndFreesTheLists)
{
    PrnResidentProfile rows[2] = {Row(1), Row(2)};
    ASSERT_EQ(WriteSimulationProfiles(printer, rows, 2), ERROR_SUCCESS);
    std::unique_ptr<UiCoreState> host(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    PageContext page = {};
    host->hPrinter = printer;
    host->dwSheetKind = UI_SHEET_DOCUMENT;
    host->dwPermission = 1;
    host->pWorkBlock = block.get();
    page.pHost = host.get();
    LoadSheetSessionLists(&page);
    SheetWorkArea *ws = GetSheetWorkArea(&page);
    ASSERT_NE(+ws->simulationProfList.pRows, nullptr);
    EXPECT_EQ(+ws->simulationProfList.cRows, 2u);
    ASSERT_NE(+ws->rgbSourceProfList.pRows, nullptr) << "a list never saved is loaded empty";
    EXPECT_EQ(+ws->rgbSourceProfList.cRows, 0u);

    PrnResidentProfile *loaded = ws->destinationProfList.pRows;
    loaded[0] = Row(9);
    ws->destinationProfList.cRows = 1;
    EXPECT_TRUE(SaveSheetSessionLists(&page));
    Read got;
    got.result = ReadDestinationProfiles(printer, &got.rows, &got.count);
    ASSERT_EQ(got.count, 1u);
    EXPECT_EQ(U8(got.rows[0].szProfileName), "Profile 9");

    ws->destinationProfList.cRows = 20;   // a count no block holds
    EXPECT_FALSE(SaveSheetSessionLists(&page));
    ws->destinationProfList.cRows = 1;

    FreeSheetSessionLists(&page);
    EXPECT_EQ(+ws->simulationProfList.pRows, nullptr);
    EXPECT_EQ(+ws->destinationProfList.cRows, 0u);
}

}  // namespace
