// The tray media list without windows (attributes in use, columns, rows, cell texts, the
// unavailable mark) and the Configure page's option and value items, over the sample description
// as the user-interface library's start-up reads it.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "device_option_defs.h"
#include "model_info.h"
#include "option_items.h"
#include "test_support.h"
#include "tray_media.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

class TrayMedia : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    void SetUp() override
    {
        anchor = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pModelInfo, nullptr);
        ASSERT_NE(g_pMediaTypeLists, nullptr);
    }
    void TearDown() override
    {
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    // The model's media dialog type and attribute flags.
    static void SetModel(DWORD type, DWORD weight, DWORD color, DWORD hole)
    {
        g_pModelInfo->Dlg_MediaType = type;
        g_pModelInfo->MediaWeight = weight;
        g_pModelInfo->MediaColor = color;
        g_pModelInfo->MediaPrePunched = hole;
    }
    static std::vector<std::string> Cells(DWORD row, const DeviceOption &record)
    {
        WCHAR cells[TRAY_INFO_COLUMNS][TRAY_CELL_UNITS];
        DWORD n = GetTrayRowCells(row, &record, cells);
        std::vector<std::string> out;
        for (DWORD i = 0; i < n; i++)
            out.push_back(U8(cells[i]));
        return out;
    }
};

// Which attributes a model uses, by its media dialog type and flags; size and orientation never
// count, keys are compared with regard to case.
TEST_F(TrayMedia, MediaColumnsInUse)
{
    const struct {
        DWORD type, weight, color, hole;
        const char *key;
        BOOL used;
    } cases[] = {
        {1, 1, 1, 1, "MediaTypeList_Size", FALSE},   {1, 1, 1, 1, "MediaTypeList_Orient", FALSE},
        {1, 1, 1, 1, "MediaTypeList_Type", TRUE},    {1, 1, 1, 1, "MediaTypeList_Weight", TRUE},
        {1, 0, 1, 1, "MediaTypeList_Weight", FALSE}, {1, 1, 0, 1, "MediaTypeList_Color", FALSE},
        {1, 1, 1, 0, "MediaTypeList_Hole", FALSE},   {2, 1, 1, 1, "MediaTypeList_Weight", FALSE},
        {2, 1, 1, 1, "MediaTypeList_Color", TRUE},   {2, 1, 1, 1, "MediaTypeList_Hole", TRUE},
        {3, 1, 1, 1, "MediaTypeList_Type", TRUE},    {3, 1, 1, 1, "MediaTypeList_Color", FALSE},
        {3, 1, 1, 1, "MediaTypeList_Hole", FALSE},   {0, 1, 1, 1, "MediaTypeList_Type", FALSE},
        {4, 1, 1, 1, "MediaTypeList_Tray", FALSE},   {1, 1, 1, 1, "mediatypelist_size", TRUE},
        {1, 1, 1, 1, "mediatypelist_weight", TRUE},
    };
    for (const auto &c : cases) {
        SetModel(c.type, c.weight, c.color, c.hole);
        EXPECT_EQ(IsMediaColumnUsed(c.key), c.used) << c.type << " " << c.key;
    }
    EXPECT_FALSE(IsMediaColumnUsed(NULL));
}

// The columns the list shows: four always, weight only outside types 2 and 3, colour and
// pre-punched outside type 3, each only with its flag.
TEST_F(TrayMedia, ColumnsShown)
{
    const struct {
        DWORD type, weight, color, hole;
        const char *shown;   // a digit per column shown
    } cases[] = {
        {3, 1, 1, 1, "0123"},     {2, 1, 1, 0, "01235"},   {2, 1, 1, 1, "012356"}, {1, 1, 1, 1, "0123456"},
        {1, 0, 1, 1, "012356"},   {0, 1, 0, 0, "01234"},   {2, 0, 0, 0, "0123"},
    };
    for (const auto &c : cases) {
        SetModel(c.type, c.weight, c.color, c.hole);
        std::string shown;
        for (DWORD col = 0; col < TRAY_INFO_COLUMNS + 1; col++)
            if (IsTrayInfoColumnShown(col))
                shown += (char)('0' + col);
        EXPECT_EQ(shown, c.shown) << c.type;
        EXPECT_EQ(TrayInfoColumnCount(), strlen(c.shown)) << c.type;
    }
}

// The sample's trays without the automatic one, named from "MediaTypeList_Tray"; their keywords
// and ids go into the leading tray entries, the others are left alone.
TEST_F(TrayMedia, RowsAndTrayEntries)
{
    DeviceOption record;
    memset(&record, 0x5A, sizeof record);
    ASSERT_EQ(BuildTrayDisplayRows(&record), 5u);
    ASSERT_EQ(g_TrayDisplayCount, 5u);
    const struct {
        const char *keyword;
        INT32 id;
        const char *name;
    } want[] = {{"InTray1", 257, "トレイ1"},
                {"InTray2", 258, "トレイ2"},
                {"InTray3", 259, "トレイ3"},
                {"InTray4", 260, "トレイ4"},
                {"InTrayManual", 4, "手差しトレイ"}};
    for (DWORD k = 0; k < 5; k++) {
        EXPECT_STREQ(record.trays[k].szTrayKeyword, want[k].keyword) << k;
        EXPECT_EQ(record.trays[k].szTrayKeyword[31], 0) << k;
        EXPECT_EQ(record.trays[k].nTrayId, want[k].id) << k;
        EXPECT_EQ(record.trays[k].PaperSize, 0x5A5A) << k;   // media fields untouched
        EXPECT_EQ(U8(g_TrayDisplayRows[k].szName), want[k].name) << k;
        EXPECT_EQ(g_TrayDisplayRows[k].head.nId, want[k].id) << k;
    }
    EXPECT_EQ(record.trays[5].nTrayId, 0x5A5A5A5A);
    // Without a record the rows are built all the same.
    EXPECT_EQ(BuildTrayDisplayRows(NULL), 5u);
}

// A model with more trays than the list holds: the first ten after the automatic one.
TEST_F(TrayMedia, AtMostTenRows)
{
    std::vector<InTrayEntry> trays(14);
    memset(trays.data(), 0, trays.size() * sizeof(InTrayEntry));
    for (int i = 0; i < 13; i++) {
        InTrayEntry &t = trays[i];
        t.head.dwSize = sizeof t;
        t.head.nId = i == 2 ? 7 : 300 + i;   // the automatic tray in the middle
        snprintf(t.head.szKeyword, sizeof t.head.szKeyword, "Tray%02d", i);
        t.szName[0] = L'T';
    }
    OptionEntry *saved = g_pModelInfo->InTrayList;
    g_pModelInfo->InTrayList = &trays[0].head;
    DeviceOption record = {};
    DWORD rows = BuildTrayDisplayRows(&record);
    g_pModelInfo->InTrayList = saved;
    ASSERT_EQ(rows, 10u);
    EXPECT_STREQ(record.trays[1].szTrayKeyword, "Tray01");
    EXPECT_STREQ(record.trays[2].szTrayKeyword, "Tray03");
    EXPECT_EQ(record.trays[9].nTrayId, 310);
    // Trays without an entry of their own in "MediaTypeList_Tray" show their InTray name.
    EXPECT_EQ(U8(g_TrayDisplayRows[0].szName), "T");
}

// Cell texts from the media lists by the tray entry's ids; an id no entry has leaves its cell
// empty; the optional cells follow in the order of the columns shown.
TEST_F(TrayMedia, CellTexts)
{
    DeviceOption record = {};
    ASSERT_EQ(BuildTrayDisplayRows(&record), 5u);
    TrayPaperRecord &t = record.trays[1];
    t.PaperSize = 9;
    t.PaperDir = 2;
    t.PaperType = 257;
    t.PaperWeight = 258;
    t.PaperColor = 258;
    t.PaperPrePunched = 255;
    SetModel(1, 1, 1, 1);
    EXPECT_EQ(Cells(1, record), (std::vector<std::string>{"トレイ2", "A4", "横", "普通紙",
                                                          "91-163 g/m2", "黄", "不明"}));
    SetModel(2, 1, 1, 0);
    EXPECT_EQ(Cells(1, record), (std::vector<std::string>{"トレイ2", "A4", "横", "普通紙", "黄"}));
    SetModel(3, 1, 1, 1);
    t.PaperType = 999;
    t.PaperSize = -1;
    EXPECT_EQ(Cells(1, record), (std::vector<std::string>{"トレイ2", "不明なサイズ", "横", ""}));
    // A row outside the last fill has no cells.
    WCHAR cells[TRAY_INFO_COLUMNS][TRAY_CELL_UNITS];
    EXPECT_EQ(GetTrayRowCells(5, &record, cells), 0u);
    EXPECT_EQ(GetTrayRowCells(1, NULL, cells), 4u);
    EXPECT_EQ(U8(cells[1]), "");
}

// The unavailable mark the constraint check leaves on a tray's entry is taken at the fill; rows
// are found by their display name.
TEST_F(TrayMedia, UnavailableTrayByName)
{
    OptionEntry *entry = OptionListFindId(g_pModelInfo->MediaTypeTrayList, sizeof(MediaTypeTrayEntry), 259);
    ASSERT_NE(entry, nullptr);
    entry->dwMarked = 1;
    BuildTrayDisplayRows(NULL);
    EXPECT_TRUE(IsTrayRowUnavailable(g_TrayDisplayRows[2].szName));
    EXPECT_FALSE(IsTrayRowUnavailable(g_TrayDisplayRows[0].szName));
    EXPECT_FALSE(IsTrayRowUnavailable((LPCWSTR)u"無いトレイ"));
    EXPECT_FALSE(IsTrayRowUnavailable(NULL));
}

// The option list's items: name, tab, chosen value; only the name and the tab for a choice
// outside the value list; options with a single value are not listed.
TEST_F(TrayMedia, OptionItems)
{
    ASSERT_NE(g_pDevOptionDefs, nullptr);
    DeviceOption record = g_DefaultDeviceOption;
    const DeviceOptionDef *hdd = NULL;
    for (const DeviceOptionDef *d = g_pDevOptionDefs; d->szKeyword[0]; d++)
        if (!strcmp(d->szKeyword, "OpHDD"))
            hdd = d;
    ASSERT_NE(hdd, nullptr);
    EXPECT_EQ(FindOptionById(g_pDevOptionDefs, hdd->nId), hdd);
    EXPECT_EQ(FindOptionById(g_pDevOptionDefs, 999), nullptr);
    EXPECT_TRUE(IsOptionListed(hdd));
    WCHAR text[OPTION_ITEM_UNITS];
    size_t slot = (size_t)(hdd - g_pDevOptionDefs);
    record.Option[slot] = 0;
    FormatOptionItem(g_pDevOptionDefs, hdd, &record, text);
    EXPECT_EQ(U8(text), "ハードディスク\t未装着");
    record.Option[slot] = 1;
    FormatOptionItem(g_pDevOptionDefs, hdd, &record, text);
    EXPECT_EQ(U8(text), "ハードディスク\t装着");
    record.Option[slot] = 7;
    FormatOptionItem(g_pDevOptionDefs, hdd, &record, text);
    EXPECT_EQ(U8(text), "ハードディスク\t");
    EXPECT_EQ(ChosenValueIndex(g_pDevOptionDefs, hdd, NULL), -1);

    // One value: not listed; no values at all: not listed either.
    DeviceOptionDef single = *hdd;
    NamedOptionEntry one[2] = {};
    one[0] = hdd->pValues[0];
    single.pValues = one;
    EXPECT_FALSE(IsOptionListed(&single));
    single.pValues = NULL;
    EXPECT_FALSE(IsOptionListed(&single));
    DWORD count = 5;
    EXPECT_EQ(OptionValues(&single, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
