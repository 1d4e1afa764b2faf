// The printer-properties pages' decisions without windows: an installable option's value stored
// with the input-tray linking, the consumables rows, the shop address check, the Paper Setting
// dialog's starting row and the copy of the device's tray reports, the last two over the sample
// description as the user-interface library's start-up reads it.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "device_option_defs.h"
#include "model_info.h"
#include "printer_config.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// ---- installable options

// A definition list built in memory: options with values named by keyword.
class OptionDefs {
public:
    void Add(const char *keyword, std::vector<const char *> values)
    {
        names_.push_back(keyword);
        values_.push_back(values);
    }
    const DeviceOptionDef *Build()
    {
        entries_.assign(values_.size(), {});
        defs_.assign(values_.size() + 1, DeviceOptionDef{});
        for (size_t i = 0; i < values_.size(); i++) {
            entries_[i].assign(values_[i].size() + 1, NamedOptionEntry{});
            for (size_t j = 0; j < values_[i].size(); j++) {
                NamedOptionEntry &v = entries_[i][j];
                v.head.dwSize = sizeof v;
                strcpy(v.head.szKeyword, values_[i][j]);
                v.head.nId = (INT32)(100 * i + j + 1);
            }
            DeviceOptionDef &d = defs_[i];
            d.dwSize = sizeof d;
            strcpy(d.szKeyword, names_[i]);
            d.nId = (INT32)i;
            d.pValues = entries_[i].data();
        }
        defs_.back().dwSize = sizeof(DeviceOptionDef);
        return defs_.data();
    }
    // The value id of option i's value j.
    static INT32 Value(int i, int j) { return 100 * i + j + 1; }

private:
    std::vector<const char *> names_;
    std::vector<std::vector<const char *>> values_;
    std::vector<std::vector<NamedOptionEntry>> entries_;
    std::vector<DeviceOptionDef> defs_;
};

// Fitting a tray unit fits those below it; removing one removes those above; other options and
// trays in the other direction keep their values. Prefixes are read without regard to case, and
// the first matching value is taken.
TEST(InstallableOptions, InputTraysAreLinked)
{
    OptionDefs d;
    d.Add("OpInTray1", {"Ena_1", "Dis_1"});
    d.Add("OpInTray2", {"Ena_2", "Dis_2"});
    d.Add("opintray3", {"Dis_3", "ena_3", "Ena_3b"});
    d.Add("OpInTray4", {"Ena_4", "Dis_4"});
    d.Add("OpHDD", {"Ena_HDD", "Dis_HDD"});
    d.Add("OpInTray10", {"Ena_10", "Dis_10"});
    const DeviceOptionDef *defs = d.Build();
    struct Case {
        const char *name;
        INT32 option, value;
        std::vector<DWORD> before, after;
    } cases[] = {
        {"Ena on the third enables the first and second", 2, OptionDefs::Value(2, 1), {1, 1, 0, 1, 1, 1},
         {0, 0, 1, 1, 1, 1}},
        {"Dis on the second disables the third and higher", 1, OptionDefs::Value(1, 1), {0, 0, 1, 0, 0, 0},
         {0, 1, 0, 1, 0, 1}},
        {"the number is read whole: the tenth stands above the first", 5, OptionDefs::Value(5, 0), {1, 1, 0, 1, 1, 1},
         {0, 0, 1, 0, 1, 0}},
        {"another option links nothing", 4, OptionDefs::Value(4, 1), {1, 1, 0, 1, 0, 1}, {1, 1, 0, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceOption record = {};
        for (size_t i = 0; i < c.before.size(); i++)
            record.Option[i] = c.before[i];
        ASSERT_TRUE(StoreDevOptionChoice(&record, defs, c.option, c.value));
        EXPECT_EQ(c.after, std::vector<DWORD>(record.Option, record.Option + c.after.size()));
    }
}

// An option id no option has stores into the first option; a value the option lacks stores
// nothing.
TEST(InstallableOptions, UnknownOptionOrValue)
{
    OptionDefs d;
    d.Add("OpHDD", {"OpHDD_Dis", "OpHDD_Ena"});
    d.Add("OpInTray3", {"Ena_3", "Dis_3"});
    const DeviceOptionDef *defs = d.Build();
    DeviceOption record = {};
    EXPECT_TRUE(StoreDevOptionChoice(&record, defs, 77, OptionDefs::Value(0, 1)));
    EXPECT_EQ(1u, record.Option[0]);
    record.Option[1] = 1;
    EXPECT_FALSE(StoreDevOptionChoice(&record, defs, 1, 999));
    EXPECT_EQ((DWORD)ERROR_NOT_FOUND, GetLastError());
    EXPECT_EQ(1u, record.Option[1]);
    EXPECT_FALSE(StoreDevOptionChoice(NULL, defs, 1, OptionDefs::Value(1, 0)));
}

// ---- consumables

TEST(Consumables, RowsByKindAndStatusWords)
{
    const struct {
        INT32 kind;
        ConsumableShow show;
    } kinds[] = {{0, CONSUMABLE_LABEL_ONLY}, {1, CONSUMABLE_LEVEL}, {2, CONSUMABLE_STATUS},
                 {3, CONSUMABLE_NO_ROW},     {4, CONSUMABLE_KEEP},  {-1, CONSUMABLE_KEEP}};
    for (const auto &k : kinds) {
        ConsumableRecord r = {};
        r.nKind = k.kind;
        EXPECT_EQ(k.show, ConsumableRowShow(&r)) << k.kind;
    }
    EXPECT_STREQ("ConsumEmpty", ConsumableStatusKey(1));
    EXPECT_STREQ("ConsumReady", ConsumableStatusKey(5));
    EXPECT_EQ(nullptr, ConsumableStatusKey(6)) << "an unknown code has no word";
    EXPECT_EQ(nullptr, ConsumableStatusKey(0));
    const struct {
        INT32 value, level;
    } levels[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {250, 100}};
    for (const auto &c : levels) {
        ConsumableRecord r = {};
        r.nKind = 1;
        r.nValue = c.value;
        EXPECT_EQ(c.level, ConsumableLevel(&r)) << c.value;
    }
    ConsumableRecord records[CONSUMABLE_ROWS];
    memset(records, 0xCC, sizeof records);
    PrepareConsumableRecords(records);
    EXPECT_STREQ("Consumable1", records[0].szName);
    EXPECT_STREQ("Consumable12", records[11].szName);
    EXPECT_EQ(0, records[11].nKind);
    EXPECT_EQ(0u, records[11].crColor);
}

// The device's item list: an indented key (compared with regard to case); the list ends at the
// first kind outside 0..3.
TEST(Consumables, IndentedItems)
{
    MrkSupItem items[4] = {};
    strcpy(items[0].szKey, "Consumable1");
    strcpy(items[1].szKey, "Consumable5");
    items[1].nKind = 1;
    items[1].nIndent = 1;
    strcpy(items[2].szKey, "Consumable6");
    items[2].nKind = 9;
    strcpy(items[3].szKey, "Consumable7");
    items[3].nIndent = 1;
    EXPECT_TRUE(IsConsumableItemIndented(items, "Consumable5"));
    EXPECT_FALSE(IsConsumableItemIndented(items, "consumable5"));
    EXPECT_FALSE(IsConsumableItemIndented(items, "Consumable1"));
    EXPECT_FALSE(IsConsumableItemIndented(items, "Consumable7")) << "behind the end of the list";
    EXPECT_FALSE(IsConsumableItemIndented(NULL, "Consumable5"));

    // A list without its end record is read up to the most items a device lists.
    std::vector<MrkSupItem> endless(MRK_SUP_ITEMS_MAX + 1);
    strcpy(endless[MRK_SUP_ITEMS_MAX - 1].szKey, "Last");
    strcpy(endless[MRK_SUP_ITEMS_MAX].szKey, "Beyond");
    endless[MRK_SUP_ITEMS_MAX - 1].nIndent = endless[MRK_SUP_ITEMS_MAX].nIndent = 1;
    EXPECT_TRUE(IsConsumableItemIndented(endless.data(), "Last"));
    EXPECT_FALSE(IsConsumableItemIndented(endless.data(), "Beyond"));
}

// Only an http or https address with a host goes to the shell; without an address of its own the
// built-in one serves.
TEST(Consumables, ShopAddress)
{
    const struct {
        const char *configured;
        bool opens;
    } cases[] = {
        {"http://shop.example.com/toner", true},
        {"HTTPS://shop.example.com/", true},
        {"", true},
        {"a b/c", false},
        {"file:///C:/Windows/system32/calc.exe", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"https:///path", false},
        {"http://shop example", false},
        {"\"http://x\" --arg", false},
        {"calc.exe", false},
    };
    for (const auto &c : cases) {
        WCHAR url[SHOP_URL_UNITS];
        EXPECT_EQ(c.opens, GetConsumablesShopUrl(c.configured, url, SHOP_URL_UNITS) != FALSE) << c.configured;
    }
    WCHAR url[SHOP_URL_UNITS];
    ASSERT_TRUE(GetConsumablesShopUrl(NULL, url, SHOP_URL_UNITS));
    EXPECT_EQ(0u, U8(url).find("https://"));
    EXPECT_FALSE(GetConsumablesShopUrl("http://a/", url, 10));
}

// ---- trays of the sample model: automatic, 1 to 4, manual feed

class PaperTrays : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    void SetUp() override
    {
        anchor = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pModelInfo, nullptr);
    }
    void TearDown() override
    {
        Mark({});
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    // Marks the trays of these ids unavailable, the others available.
    static void Mark(std::vector<INT32> ids)
    {
        if (!g_pModelInfo)
            return;
        const OptionEntry *list = g_pModelInfo->InTrayList;
        for (DWORD i = 0; i < OptionListCount(list, sizeof(InTrayEntry)); i++) {
            OptionEntry *e = OptionListAt(list, sizeof(InTrayEntry), i);
            e->dwMarked = 0;
            for (INT32 id : ids)
                if (e->nId == id)
                    e->dwMarked = 1;
        }
    }
};

const INT32 kAuto = 7, kTray1 = 257, kTray2 = 258, kTray3 = 259, kManual = 4;

// The row of the source, or of the first available tray after the automatic or an unavailable
// source; past the last row when none qualifies.
TEST_F(PaperTrays, StartingRow)
{
    const struct {
        const char *name;
        INT32 source;
        std::vector<INT32> unavailable;
        INT32 row, tray;
    } cases[] = {
        {"automatic: the first tray", kAuto, {}, 0, kTray1},
        {"automatic, tray 1 unavailable", kAuto, {kTray1}, 1, kTray2},
        {"tray 3 itself", kTray3, {}, 2, kTray3},
        {"tray 2 unavailable: tray 3", kTray2, {kTray2}, 2, kTray3},
        {"the manual feed, the last", kManual, {}, 4, kManual},
        {"nothing available after it", kManual, {kManual}, 5, 0},
        {"a source the model lacks", 999, {}, 5, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Mark(c.unavailable);
        INT32 tray = -1;
        EXPECT_EQ(c.row, ChoosePaperSettingRow(c.source, &tray));
        EXPECT_EQ(c.tray, tray);
    }
}

// The device's report for a tray reaches the settings entry of the same key (without regard to
// case); -1 and 255 leave a field, as does the weight, which a type-2 model does not use; an
// entry with an empty key takes nothing.
TEST_F(PaperTrays, DeviceReportsCopied)
{
    g_pModelInfo->Dlg_MediaType = 2;
    g_pModelInfo->MediaColor = g_pModelInfo->MediaPrePunched = 1;
    DeviceOption record = {};
    strcpy(record.trays[3].szTrayKeyword, "InTray1");
    record.trays[3].PaperType = 260;
    record.trays[3].PaperWeight = 258;
    record.trays[3].PaperColor = -1;
    record.trays[3].PaperPrePunched = 255;
    strcpy(record.trays[4].szTrayKeyword, "intray2");
    record.trays[4].PaperType = -1;
    record.trays[4].PaperWeight = -1;
    record.trays[4].PaperColor = 259;
    record.trays[4].PaperPrePunched = 1;
    OEMDEV oem = {};
    strcpy(oem.PTInfoEach[0].szKey, "INTRAY2");
    strcpy(oem.PTInfoEach[2].szKey, "InTray1");
    oem.PTInfoEach[2].nPaperType2 = 256;
    oem.PTInfoEach[2].nPaperWeight = 257;
    oem.PTInfoEach[2].nPaperColor = 257;
    oem.PTInfoEach[0].nPaperType2 = 256;
    OEMDEV before = oem;

    DWORD rows = CopyTrayReportsToSettings(&oem, &record);
    EXPECT_EQ(0x3u, rows) << "trays 1 and 2";
    EXPECT_EQ(260, (INT32)oem.PTInfoEach[2].nPaperType2);
    EXPECT_EQ(257, (INT32)oem.PTInfoEach[2].nPaperWeight) << "weight unused";
    EXPECT_EQ(257, (INT32)oem.PTInfoEach[2].nPaperColor) << "-1 keeps";
    EXPECT_EQ(0, (INT32)oem.PTInfoEach[2].nPaperPrePunched) << "255 keeps";
    EXPECT_EQ(256, (INT32)oem.PTInfoEach[0].nPaperType2);
    EXPECT_EQ(259, (INT32)oem.PTInfoEach[0].nPaperColor);
    EXPECT_EQ(1, (INT32)oem.PTInfoEach[0].nPaperPrePunched);
    EXPECT_EQ(0, memcmp(&before.PTInfoEach[1], &oem.PTInfoEach[1], sizeof(PTInfo))) << "empty key";
    EXPECT_EQ(0u, CopyTrayReportsToSettings(&oem, NULL));
}

}  // namespace
