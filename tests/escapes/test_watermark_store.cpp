// Watermark lists saved, reordered and reloaded in printer data and the user's key; a save that
// fails part of the way leaves the stored list as it was.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "test_support.h"
#include "watermark_store.h"

namespace {

// Checks that watermark records and their display order survive being saved, shortened and
// reloaded. Records go to two places, the printer's own data through printer_ and the user's
// registry key named by vendor, driver and printer, while the order lives in a WMOrder subkey of
// the latter. The fixture sets up an empty registry and one printer per test, and its title
// helpers load a whole list and reduce it to strings for comparing. FailingStore sits between the
// save code and the registry to break a save at a chosen write. The last test reaches the
// registration through the driver DLL's exports.
const WCHAR kPrinter[] = L"Watermark Printer";
const WCHAR kVendor[] = L"TestVendor";
const WCHAR kDriver[] = L"Watermark Driver";

// Title and text are the same string, and without a key argument the record counts as unkeyed, so
// order entries match it by title. The copies check no lengths: the title must fit both fields
// with its terminator.
WMInfo UserMark(const char *title, const char *key = "")
{
    WMInfo w;
    memset(&w, 0, sizeof w);
    strcpy(w.szKey, key);
    std::u16string t = W(title);
    memcpy(w.szWmkTitle, t.c_str(), (t.size() + 1) * 2);
    memcpy(w.szWmkStr, t.c_str(), (t.size() + 1) * 2);
    w.wSize = 40;
    return w;
}

std::vector<std::string> Titles(const WMInfo *records, DWORD count)
{
    std::vector<std::string> t;
    for (DWORD i = 0; i < count; i++) {
        WCHAR title[32];   // records lie at odd offsets: the title read through an aligned copy
        memcpy(title, records[i].szWmkTitle, sizeof title);
        t.push_back(U8(title));
    }
    return t;
}

class WatermarkStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = kPrinter;
        setup.driverName = kDriver;
        setup.driverDirectory = WP(dir);
        ASSERT_TRUE(PlatAddPrinter(&setup));
        // Full access, because the tests also write printer data through this handle, not only
        // read it.
        PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer_, &defaults));
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    std::vector<std::string> PrinterTitles()
    {
        // The loader hands over a block that the caller frees with LocalFree. Starting from null
        // keeps the free harmless should an empty load set nothing.
        WMInfo *records = nullptr;
        DWORD n = WmLoadPrinterList(printer_, &records);
        std::vector<std::string> t = Titles(records, n);
        LocalFree(records);
        return t;
    }
    std::vector<std::string> UserTitles()
    {
        WMInfo *records = nullptr;
        DWORD n = WmLoadUserList(kVendor, kPrinter, kDriver, &records);
        std::vector<std::string> t = Titles(records, n);
        LocalFree(records);
        return t;
    }
    HANDLE printer_ = NULL;
};

TEST_F(WatermarkStore, BuiltinsAreRegisteredOnlyWhenFewerAreListed)
{
    DWORD eight = 8;
    ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer_, (LPWSTR)L"WMInfoCnt", REG_DWORD, (LPBYTE)&eight, 4));
    // The stored count alone decides: 8 is not fewer than the six built-in marks, so the call
    // reports success and writes nothing, although no record exists.
    EXPECT_EQ(1u, WmRegisterBuiltins(printer_));
    EXPECT_TRUE(PrinterTitles().empty());   // eight promised, none there: a damaged list loads empty

    DWORD two = 2;
    SetPrinterDataW(printer_, (LPWSTR)L"WMInfoCnt", REG_DWORD, (LPBYTE)&two, 4);
    // A count of 2 is below six, so all the built-in marks are written and the list becomes
    // readable again.
    EXPECT_EQ(1u, WmRegisterBuiltins(printer_));
    std::vector<std::string> expected = {"CONFIDENTIAL", "TOP SECRET", "COPY", "DO NOT COPY", "DRAFT", "FINAL"};
    EXPECT_EQ(expected, PrinterTitles());
}

TEST_F(WatermarkStore, ListsAreSavedOverLongerOnesAndReloaded)
{
    WMInfo five[5] = {UserMark("A"), UserMark("B"), UserMark("C"), UserMark("D"), UserMark("E")};
    ASSERT_EQ(1u, WmSavePrinterList(kPrinter, five, 5));
    ASSERT_EQ(1u, WmSaveUserList(kVendor, kPrinter, kDriver, five, 5));
    WMInfo two[2] = {UserMark("E"), UserMark("A")};
    ASSERT_EQ(1u, WmSavePrinterList(kPrinter, two, 2));
    // The leading backslashes do not make another key: this save has to shorten the five records
    // stored above under the plain name, or UserTitles would still return five.
    ASSERT_EQ(1u, WmSaveUserList(kVendor, L"\\\\" L"Watermark Printer", kDriver, two, 2));
    std::vector<std::string> expected = {"E", "A"};
    EXPECT_EQ(expected, PrinterTitles());
    EXPECT_EQ(expected, UserTitles());

    // No staged values are left behind, and the per-user leftovers are gone.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TestVendor\\Watermark Driver\\Watermark Printer",
                                           0, KEY_READ, &key));
    DWORD cb = 0;
    // Read without a data buffer, just to see whether the value exists. WaterMark names hold the
    // live records, WaterMarkNew names the staged ones.
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExW(key, L"WaterMark3", NULL, NULL, NULL, &cb));
    EXPECT_NE(ERROR_SUCCESS, RegQueryValueExW(key, L"WaterMarkNew1", NULL, NULL, NULL, &cb));
    RegCloseKey(key);

    // A null record pointer is allowed with a count of 0, and that is how a list is cleared.
    ASSERT_EQ(1u, WmSaveUserList(kVendor, kPrinter, kDriver, nullptr, 0));
    EXPECT_TRUE(UserTitles().empty());
}

// A store in front of the user's key that refuses the write numbered failAt (from 0), and
// every later one too when the failure lasts.
struct FailingStore {
    // The callbacks are static because WmValueStore holds plain function pointers; each gets its
    // FailingStore back through the context argument. The tests fill this struct by position, so
    // the field order matters.
    WmValueStore inner;
    int failAt;
    bool lasting;
    int writes;
    static LONG Read(void *c, LPCWSTR n, void *pv, DWORD cb, DWORD *got)
    {
        FailingStore *s = (FailingStore *)c;
        return s->inner.read(s->inner.context, n, pv, cb, got);
    }
    static LONG Write(void *c, LPCWSTR n, DWORD type, const void *pv, DWORD cb)
    {
        FailingStore *s = (FailingStore *)c;
        // Refused writes are counted too, reads and removals are not. With failAt 2, writes 0 and
        // 1 pass and 2 is refused; write 3 passes again unless the failure lasts.
        int k = s->writes++;
        if (k == s->failAt || (s->lasting && k > s->failAt))
            return ERROR_WRITE_FAULT;
        return s->inner.write(s->inner.context, n, type, pv, cb);
    }
    static LONG Remove(void *c, LPCWSTR n)
    {
        FailingStore *s = (FailingStore *)c;
        return s->inner.remove(s->inner.context, n);
    }
};

TEST_F(WatermarkStore, SaveFailingPartWayKeepsTheStoredList)
{
    WMInfo old[3] = {UserMark("Old 1"), UserMark("Old 2"), UserMark("Old 3")};
    ASSERT_EQ(1u, WmSaveUserList(kVendor, kPrinter, kDriver, old, 3));
    WMInfo fresh[4] = {UserMark("New 1"), UserMark("New 2"), UserMark("New 3"), UserMark("New 4")};
    std::vector<std::string> oldTitles = {"Old 1", "Old 2", "Old 3"};

    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TestVendor\\Watermark Driver\\Watermark Printer",
                                           0, KEY_READ | KEY_WRITE, &key));
    // Failing for good while the new list is written (writes 0 to 3), and once while it is
    // switched in (4 to 7 the records, 8 the count).
    struct {
        int failAt;
        bool lasting;
    } cases[] = {{0, true}, {2, true}, {3, true}, {4, false}, {6, false}, {8, false}};
    // Saving n records takes 2n + 1 writes, 9 for the four here. A lasting failure is tried only
    // during staging, when the stored records are still untouched; once some are overwritten,
    // putting them back needs writes that work. Each case starts from the old list the one before
    // it left intact.
    for (auto &c : cases) {
        int writes = c.failAt;
        FailingStore failing = {WmRegistryStore(key), c.failAt, c.lasting, 0};
        WmValueStore store = {&failing, FailingStore::Read, FailingStore::Write, FailingStore::Remove};
        EXPECT_EQ(0u, WmSaveListTo(&store, fresh, 4, FALSE)) << writes;
        // Read back by the normal load, past the failing store, so the result shows what is really
        // in the registry.
        EXPECT_EQ(oldTitles, UserTitles()) << writes;
    }
    RegCloseKey(key);
}

TEST_F(WatermarkStore, OrderKeepsMatchingEntriesThenAddsTheRest)
{
    WMInfo pub[3] = {g_BuiltinWatermarks[0], g_BuiltinWatermarks[2], g_BuiltinWatermarks[4]};
    WMInfo user[2] = {UserMark("Mine"), UserMark("Yours")};
    WMInfo gone = UserMark("Deleted");
    WMOrder stored[2];
    WmMakeOrderEntry(&stored[0], &pub[1], TRUE);   // "WM_003"
    WmMakeOrderEntry(&stored[1], &gone, FALSE);
    ASSERT_EQ(1u, WmSaveOrder(kVendor, kPrinter, kDriver, stored, 2));

    WMOrder *order = nullptr;
    // The stored entry for COPY comes first, "Deleted" matches no record and is dropped, then the
    // unlisted public records follow in their own order and the user's last: 1 + 2 + 2 = 5.
    DWORD n = WmLoadOrder(kVendor, kPrinter, kDriver, 3, pub, 2, user, &order);
    ASSERT_EQ(5u, n);
    std::vector<std::string> names;
    for (DWORD i = 0; i < n; i++)
        names.push_back(U8(order[i].szName) + (order[i].bPublic ? "+" : "-"));
    std::vector<std::string> expected = {"COPY+", "CONFIDENTIAL+", "DRAFT+", "Mine-", "Yours-"};
    EXPECT_EQ(expected, names);

    // Reordered and saved: three entries over five leave exactly 00 to 02.
    ASSERT_EQ(1u, WmSaveOrder(kVendor, kPrinter, kDriver, order, 5));
    // Picks Yours, COPY and Mine from the five. The entries are copied out, and order is freed
    // only after they have been saved.
    WMOrder three[3] = {order[4], order[0], order[3]};
    ASSERT_EQ(1u, WmSaveOrder(kVendor, kPrinter, kDriver, three, 3));
    LocalFree(order);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER,
                                           L"Software\\TestVendor\\Watermark Driver\\Watermark Printer\\WMOrder", 0,
                                           KEY_READ, &key));
    DWORD values = 0;
    RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL);
    RegCloseKey(key);
    EXPECT_EQ(3u, values);
    // The three saved entries lead, and the two public records missing from them, CONFIDENTIAL and
    // DRAFT, are appended, so the count is five again.
    n = WmLoadOrder(kVendor, kPrinter, kDriver, 3, pub, 2, user, &order);
    ASSERT_EQ(5u, n);
    EXPECT_EQ("Yours", U8(order[0].szName));
    EXPECT_EQ("COPY", U8(order[1].szName));
    EXPECT_EQ("Mine", U8(order[2].szName));
    EXPECT_EQ("CONFIDENTIAL", U8(order[3].szName));
    LocalFree(order);
}

TEST_F(WatermarkStore, EntriesMatchByKeyOrByTitleOfUnkeyedRecords)
{
    // Both records carry the title TOP SECRET and differ in the key, which only the built-in one
    // has. An entry made from a keyed record must not fall back to comparing titles.
    WMInfo keyed = g_BuiltinWatermarks[1], plain = UserMark("TOP SECRET");
    WMOrder byKey, byTitle;
    WmMakeOrderEntry(&byKey, &keyed, TRUE);
    WmMakeOrderEntry(&byTitle, &plain, FALSE);
    EXPECT_TRUE(WmOrderEntryMatches(&byKey, &keyed));
    EXPECT_FALSE(WmOrderEntryMatches(&byKey, &plain));
    EXPECT_TRUE(WmOrderEntryMatches(&byTitle, &plain));
    EXPECT_FALSE(WmOrderEntryMatches(&byTitle, &keyed));   // same title, but the record has a key
}

}  // namespace

namespace {

TEST_F(WatermarkStore, ExportedRegistrationWritesTheBuiltinsOfANamedPrinter)
{
    HMODULE ui = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
    ASSERT_NE(nullptr, ui);
    typedef BOOL(WINAPI * RegDefW)(LPWSTR);
    typedef BOOL(WINAPI * RegDefA)(LPSTR);
    // The cast by way of void * keeps compilers from warning about converting between unlike
    // function pointer types.
    RegDefW regW = (RegDefW)(void *)GetProcAddress(ui, "Prc_RegDefWMarkW");
    RegDefA regA = (RegDefA)(void *)GetProcAddress(ui, "Prc_RegDefWMarkA");
    ASSERT_TRUE(regW && regA);
    EXPECT_FALSE(regW((LPWSTR)L"No Such Printer"));
    EXPECT_TRUE(regA((LPSTR) "Watermark Printer"));
    // The unknown printer was refused and the fixture starts with no marks, so all six come from
    // the call with the narrow name.
    EXPECT_EQ(6u, PrinterTitles().size());
    FreeLibrary(ui);
}

}  // namespace
