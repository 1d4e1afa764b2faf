// The constraint items as the attach builds them over the sample model of a copied driver
// directory (and over variants of its feature settings), their option lists, remembered
// positions and the value bindings of one constraint check.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <memory>
#include <plat/platform.h>
#include <set>
#include <string>
#include <vector>
#include "constraint_items.h"
#include "constraint_tables.h"
#include "device_option_defs.h"
#include "model_defaults.h"
#include "page_context.h"
#include "paper_size_list.h"
#include "settings_queries.h"
#include "test_support.h"
#include "ui_startup.h"
#include "variant_driver.h"
#include "process_attach.h"

namespace {

std::string W8(const WCHAR (&text)[ITEM_KEYWORD_UNITS])
{
    WCHAR copy[ITEM_KEYWORD_UNITS + 1] = {};
    memcpy(copy, text, sizeof text);
    return U8(copy);
}

class ConstraintItemsTest : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    OEMDEV oem;
    DeviceOption option;

    void SetUp() override
    {
        dir = CopyDriverDir("cstitem");
        ASSERT_FALSE(dir.empty());
    }
    // Sets FeatureSetting values of the copied description before the attach.
    void SetFeatures(const std::vector<std::pair<std::string, std::string>> &values)
    {
        std::vector<BYTE> bytes = ReadAll(dir + "/TQDRLAVD.ZPD");
        for (const auto &kv : values)
            ASSERT_TRUE(SetKeyValue(bytes, kv.first, kv.second)) << kv.first;
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", bytes));
    }
    void Attach()
    {
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pModelInfo, nullptr);
        ASSERT_NE(g_pConstraintItems, nullptr);
        oem = g_DefaultOemDev;
        option = g_DefaultDeviceOption;
    }
    void TearDown() override
    {
        g_SelectedDeviceOption = -1;
        PaperDialogMode = 0;
        g_pfnSelCustomPaper = NULL;
        UiProcessDetach();
        EXPECT_EQ(g_pConstraintItems, nullptr);
        EXPECT_EQ(GetBindingEdgeItem(), -1);
        if (anchor)
            FreeLibrary(anchor);
    }
    INT32 Find(LPCWSTR keyword, LPCWSTR value = NULL)
    {
        return FindConstraintItem(g_pConstraintItems, keyword, value, g_pModelInfo);
    }
    const ConstraintItem &Item(LPCWSTR keyword, LPCWSTR value = NULL)
    {
        INT32 at = Find(keyword, value);
        EXPECT_GE(at, 0) << U8(keyword);
        return g_pConstraintItems[at < 0 ? 0 : at];
    }
    // Offset of an item's binding inside the record it points into; -1 when unbound or elsewhere.
    template <typename T>
    long long Offset(const ConstraintItem &item, const T &record)
    {
        const BYTE *p = (const BYTE *)item.value, *base = (const BYTE *)&record;
        return p && p >= base && p < base + sizeof record ? p - base : -1;
    }
    void Bind(INT32 changedId = 0, DeviceOption *opt = NULL)
    {
        BindConstraintItems(NULL, changedId, g_pConstraintItems, &oem, opt, NULL);
    }
};

// The rows as the dialogs show them: sample rows in full, and the table's own consistency.
TEST(UiItemRows, TableRows)
{
    const struct {
        INT32 row;
        const char *keyword, *value;
        INT32 control, kind, icon;
        std::vector<INT32> dialogs, related;
    } cases[] = {
        {0, "OutputMethod", "", 1138, 1, 1140, {100}, {1136}},
        {3, "Orientation", "Landscape", 1023, 3, 0, {100}, {1063}},
        {15, "MediaType", "", 1003, 1, 1108, {100, 130, 164}, {1005}},
        {21, "MediaType_Manual", "", 1003, 1, 0, {130, 164}, {1005}},
        {23, "PaperOption2", "", 1194, 5, 1196, {100}, {}},
        {99, "Staple", "", 1026, 5, 2197, {110}, {1047}},
        {127, "OHPIntTray", "", 1322, 1, 1155, {113}, {1321}},
        {165, "PerPageListPaperSrc", "", 1610, 7, 0, {137}, {1616}},
        {249, "ColAdj_Brightness", "", 1453, 4, 2231, {146, 147}, {1454, 1455, 1452, 1733, 1456, 1457}},
        {267, "Img_RGBColorMatch", "", 1354, 1, 1402, {122, 123, 124, 125, 128}, {1468}},
        {310, "OptionSetting", "", 1081, 1, 2502, {156}, {1079}},
        {342, "Paper_Length", "", 1559, 4, 0, {115}, {1560, 1558, 1561}},
        {372, "EMFSpool", "", 2266, 5, 0, {157}, {}},
        {373, "FullBleed", "", 2500, 5, 0, {100}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const UiItemRow &r = UiItemTable[c.row];
        EXPECT_STREQ(r.keyword, c.keyword);
        EXPECT_STREQ(r.valueName, c.value);
        EXPECT_EQ(r.controlId, c.control);
        EXPECT_EQ(r.controlKind, c.kind);
        EXPECT_EQ(r.iconControlId, c.icon);
        EXPECT_EQ(std::vector<INT32>(r.dialogIds, std::find(r.dialogIds, r.dialogIds + ITEM_ID_SLOTS, 0)), c.dialogs);
        EXPECT_EQ(std::vector<INT32>(r.relatedIds, std::find(r.relatedIds, r.relatedIds + ITEM_ID_SLOTS, 0)), c.related);
    }
    // 374 rows and the zero row; every row on a dialog; radio rows carry their value; a
    // keyword and value name stand once (the department password is on two dialogs).
    std::set<std::string> seen;
    for (int i = 0; i < UI_ITEM_ROWS; i++) {
        const UiItemRow &r = UiItemTable[i];
        SCOPED_TRACE(i);
        ASSERT_NE(r.keyword[0], 0);
        EXPECT_NE(r.dialogIds[0], 0);
        EXPECT_TRUE(r.controlKind >= ITEM_KIND_COMBO && r.controlKind <= ITEM_KIND_LIST_VIEW) << r.controlKind;
        EXPECT_EQ(r.controlKind == ITEM_KIND_RADIO, r.valueName[0] != 0);
        EXPECT_EQ(r.outsideList, 0);
        std::string key = std::string(r.keyword) + "/" + r.valueName;
        EXPECT_TRUE(seen.insert(key).second || key == "DepartmentPassword/") << key;
    }
    const UiItemRow zero = {};
    EXPECT_EQ(memcmp(&UiItemTable[UI_ITEM_ROWS], &zero, sizeof zero), 0);
}

// The attach builds the items over the sample model: device options in place of their row,
// option lists by keyword, remembered positions, and the rules' items.
TEST_F(ConstraintItemsTest, BuiltAtAttachOverTheSampleModel)
{
    Attach();
    INT32 defs = 0;
    while (g_pDevOptionDefs[defs].szKeyword[0])
        defs++;
    ASSERT_EQ(defs, 9);
    INT32 count = 0;
    while (g_pConstraintItems[count].keyword[0])
        count++;
    EXPECT_EQ(count, UI_ITEM_ROWS - 1 + defs);
    // Row 310 became the nine options; later rows moved by eight.
    const ConstraintItem *items = g_pConstraintItems;
    EXPECT_EQ(W8(items[310].keyword), "OpMachine");
    EXPECT_EQ(items[310].fromDeviceOption, 1);
    EXPECT_EQ(items[310].controlId, 1081);
    EXPECT_EQ(items[310].optionList, (OptionEntry *)g_pDevOptionDefs[0].pValues);
    EXPECT_EQ(W8(items[318].keyword), "DevAccountTrack");
    EXPECT_EQ(W8(items[319].keyword), "MediaTypeList_Tray");
    EXPECT_EQ(Find(L"EMFSpool"), 372 + defs - 1);
    EXPECT_EQ(items[0].pendingValue, -1);
    EXPECT_EQ(Find(L"Orientation", L"Landscape"), 3);
    EXPECT_EQ(Find(L"Orientation", L""), 2);
    EXPECT_EQ(Find(L"Orientation", NULL), 2);
    // Lists: the model's, the built-in table's, none.
    EXPECT_EQ(Item(L"PaperSize").optionList, +g_pModelInfo->PaperSizeList);
    EXPECT_EQ(Item(L"MediaType_LCT").optionList, +g_pModelInfo->MediaTypeList);
    EXPECT_EQ(Item(L"PerPageStaple").optionList, +g_pModelInfo->StapleList);
    EXPECT_EQ(Item(L"ZoomValue").optionList, nullptr);
    EXPECT_EQ(Item(L"UserSetting").optionList, nullptr);
    const struct {
        LPCWSTR item;
        LPCSTR option;
        INT32 id;
    } values[] = {{L"Staple", "StapleON", 1},       {L"Staple", "stapleon", 1},
                  {L"Zoom", "ZoomManual", 0},        {L"Zoom", "ZoomAuto", 1},
                  {L"WM_Color", "WM_Blue", 16711680}, {L"PopupAuthenticDlg", "PopupAuthenticDlgON", 1},
                  {L"OpHDD", "OpHDD_Ena", -2}};
    for (const auto &v : values) {
        const OptionEntry *entry = FindItemOptionEntry(v.item, v.option);
        if (v.id == -2) {
            EXPECT_NE(entry, nullptr) << v.option;   // a device option's own values
            continue;
        }
        ASSERT_NE(entry, nullptr) << v.option;
        EXPECT_EQ(entry->nId, v.id) << v.option;
    }
    // Remembered positions.
    EXPECT_EQ(ItemPositions[ITEMPOS_PAPER_SIZE], 4);
    EXPECT_EQ(ItemPositions[ITEMPOS_OUT_PAPER_SIZE], 5);
    EXPECT_EQ(ItemPositions[ITEMPOS_STAPLE_OP], 100);
    EXPECT_EQ(ItemPositions[ITEMPOS_PER_PAGE_HOLEPUNCH], 168);
    EXPECT_EQ(ItemPositions[ITEMPOS_RESOLUTION], 240);
    EXPECT_EQ(ItemPositions[ITEMPOS_HEADER_FOOTER], 175);
    // Without the BindingEdge flag the item is the MFP variant with the model's list.
    EXPECT_EQ(GetBindingEdgeItem(), 56);
    EXPECT_EQ(W8(items[56].keyword), "BindingEdge_MFP");
    EXPECT_EQ(items[56].optionList, +g_pModelInfo->BindingEdgeMfpList);
    // Icons: the sample has PaperOption1 but not PaperOption2.
    EXPECT_EQ(Item(L"PaperOption1").iconControlId, 1195);
    EXPECT_EQ(Item(L"PaperOption2").iconControlId, 0);
    EXPECT_EQ(Item(L"OHP_Interleave_op").iconControlId, 1154);
    // The sample rules reach real items.
    EXPECT_EQ(GetRuleConditionItem(0, 0), Find(L"Staple"));
    EXPECT_GE(GetRuleConditionItem(1, 0), 0);
}

// The model flags hide the icons of features the model lacks.
TEST_F(ConstraintItemsTest, IconsFollowTheModel)
{
    Attach();
    const struct {
        size_t flag;   // offset in the packed ModelInfo
        LPCWSTR keyword;
        INT32 icon;
    } cases[] = {
        {offsetof(ModelInfo, PaperOption1), L"PaperOption1", 1195}, {offsetof(ModelInfo, PaperOption2), L"PaperOption2", 1196},
        {offsetof(ModelInfo, OHP_Interleave), L"OHP_Interleave", 1154}, {offsetof(ModelInfo, OHP_Interleave), L"OHP_Interleave_op", 1154},
        {offsetof(ModelInfo, OHP_Interleave), L"OHPIntTray", 1155},   {offsetof(ModelInfo, TonerSave), L"TonerSave", 1167},
        {offsetof(ModelInfo, ColorSeparation), L"ColorSeparation", 1168},
        {offsetof(ModelInfo, TonerSave), L"OutputMethod", 1140},   // no feature of its own
    };
    for (const auto &c : cases) {
        for (DWORD on : {0u, 1u}) {
            SCOPED_TRACE(U8(c.keyword) + (on ? " on" : " off"));
            memcpy((BYTE *)g_pModelInfo + c.flag, &on, sizeof on);
            ConstraintItem *items = BuildConstraintItems(UiItemTable, g_pDevOptionDefs);
            ASSERT_NE(items, nullptr);
            INT32 at = FindConstraintItem(items, c.keyword, NULL, g_pModelInfo);
            ASSERT_GE(at, 0);
            bool always = !lstrcmpW(c.keyword, L"OutputMethod");
            EXPECT_EQ(items[at].iconControlId, on || always ? c.icon : 0);
            HeapFree(GetProcessHeap(), 0, items);
        }
    }
}

// A model with binding positions: the item follows the printed sheet's orientation, binds the
// binding byte, and answers to rules of either orientation.
TEST_F(ConstraintItemsTest, BindingEdgeVariants)
{
    SetFeatures({{"BindingEdge", "4Bind"}});
    Attach();
    ASSERT_TRUE(+g_pModelInfo->BindingEdge);
    INT32 edge = GetBindingEdgeItem();
    ASSERT_EQ(edge, 56);
    oem.nOrientation = ORIENT_LANDSCAPE;
    Bind(1020);
    EXPECT_EQ(W8(g_pConstraintItems[edge].keyword), "BindingEdge_PRN_Landscape");
    EXPECT_STREQ(UiItemTable[56].keyword, "BindingEdge_PRN_Landscape");
    EXPECT_EQ(Offset(g_pConstraintItems[edge], oem), 1429);
    EXPECT_NE(g_pConstraintItems[edge].optionList, nullptr);
    for (LPCWSTR rule : {L"BindingEdge_PRN_Portrait", L"BindingEdge_PRN_Landscape", L"BindingEdge_PS"})
        EXPECT_EQ(Find(rule), edge) << U8(rule);
    oem.nOrientation = ORIENT_PORTRAIT;
    Bind(1020);
    EXPECT_EQ(W8(g_pConstraintItems[edge].keyword), "BindingEdge_PRN_Portrait");
    EXPECT_EQ(Offset(g_pConstraintItems[edge], oem), 1429);
    // Only the three variants rename it.
    EXPECT_FALSE(SetBindingEdgeKeyword("BindingEdge_PS"));
    EXPECT_TRUE(SetBindingEdgeKeyword("bindingedge_mfp"));
    EXPECT_EQ(W8(g_pConstraintItems[edge].keyword), "BindingEdge_MFP");
    EXPECT_FALSE(SelectBindingEdgeItems(g_pModelInfo, NULL));
}

// The OEMDEV fields an item binds, by the record's own switches.
TEST_F(ConstraintItemsTest, OemBindings)
{
    Attach();
    struct Case {
        const char *name;
        void (*prepare)(OEMDEV &);
        LPCWSTR keyword;
        long long offset;
        INT32 kind;
    };
    const Case cases[] = {
        {"orientation", [](OEMDEV &) {}, L"Orientation", 64, 4},
        {"copies", [](OEMDEV &) {}, L"Copies", 598, 6},
        {"paper", [](OEMDEV &) {}, L"PaperSize", 66, 5},
        {"watermark colour", [](OEMDEV &) {}, L"WM_Color", 1978, 10},
        {"bind shift mm", [](OEMDEV &o) { ((BYTE *)&o)[1431] = 0; }, L"BindShift_Front", 1432, 5},
        {"bind shift inch", [](OEMDEV &o) { ((BYTE *)&o)[1431] = 1; }, L"BindShift_Front", 1436, 5},
        {"bind shift inch back", [](OEMDEV &o) { ((BYTE *)&o)[1431] = 1; }, L"BindShift_Back", 1438, 5},
        {"image shift inch", [](OEMDEV &o) { ((BYTE *)&o)[1442] = 1; }, L"ImgShiftMFP_BackV", 1474, 5},
        {"cyan, all objects", [](OEMDEV &o) { ((BYTE *)&o)[2176] = 0; }, L"ColAdj_Cyan", 2182, 9},
        {"cyan, each object, op 2",
         [](OEMDEV &o) { ((BYTE *)&o)[2176] = 1, ((BYTE *)&o)[2177] = 2; }, L"ColAdj_Cyan", 2193, 9},
        {"cyan, each object, op 1",
         [](OEMDEV &o) { ((BYTE *)&o)[2176] = 1, ((BYTE *)&o)[2177] = 1; }, L"ColAdj_Cyan", 2204, 9},
        {"smoothing, each object, op 2",
         [](OEMDEV &o) { ((BYTE *)&o)[2176] = 1, ((BYTE *)&o)[2177] = 2; }, L"ColAdj_Smoothing", 2199, 4},
        {"brightness always",
         [](OEMDEV &o) { ((BYTE *)&o)[2176] = 1, ((BYTE *)&o)[2177] = 2; }, L"ColAdj_Brightness", 2214, 9},
        {"contrast always", [](OEMDEV &) {}, L"ColAdj_Contrast", 2215, 9},
        {"icc profile, each object op 2",
         [](OEMDEV &o) { ((BYTE *)&o)[2176] = 1, ((BYTE *)&o)[2177] = 2; }, L"ColAdj_DestinationProf", 3140, 5},
        {"pi front cover", [](OEMDEV &) {}, L"PIFrontCover_op", 1541, 5},
        {"two-colour model", [](OEMDEV &) {}, L"TwoColors", 2216, 4},
        {"media type, automatic tray", [](OEMDEV &o) { o.nDefaultSource = 7; }, L"MediaType", 160, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        oem = g_DefaultOemDev;
        c.prepare(oem);
        Bind(1);
        const ConstraintItem &item = Item(c.keyword);
        EXPECT_EQ(Offset(item, oem), c.offset);
        EXPECT_EQ(item.valueKind, c.kind);
        EXPECT_EQ(item.deviceItem, 0);
    }
    // The sample model keeps its colour profiles in the colour-adjustment fields only, and
    // chooses colours with the two-colour list, not the radios.
    EXPECT_EQ(Item(L"Img_RGBProf").value, nullptr);
    EXPECT_EQ(Item(L"SelectColor_RB").value, nullptr);
    // Buttons bind nothing.
    EXPECT_EQ(Item(L"UserSetting").value, nullptr);
}

// Paper media by tray: the automatic tray (or its dialog) and the other trays' records.
TEST_F(ConstraintItemsTest, MediaBindingsByTray)
{
    Attach();
    ASSERT_TRUE(+g_pModelInfo->MediaTypeDetail);
    const OptionEntry *trays = g_pModelInfo->InTrayList;
    ASSERT_NE(trays, nullptr);
    // The second non-automatic tray of the list uses record 1.
    std::vector<INT32> others;
    for (DWORD i = 0; OptionListAt(trays, trays->dwSize, i) && OptionListAt(trays, trays->dwSize, i)->szKeyword[0]; i++)
        if (OptionListAt(trays, trays->dwSize, i)->nId != 7)
            others.push_back(OptionListAt(trays, trays->dwSize, i)->nId);
    ASSERT_GE(others.size(), 2u);
    oem.nDefaultSource = (SHORT)others[1];
    Bind(1006);
    EXPECT_EQ(Offset(Item(L"MediaType"), oem), 203 + 43 * 1);
    PaperDialogMode = 1;
    Bind(1006);
    EXPECT_EQ(Offset(Item(L"MediaType"), oem), 160);
    PaperDialogMode = 0;
}

// A device option chosen on the printer sheet binds no OEMDEV field; device items bind into
// DeviceOption, each option to its slot.
TEST_F(ConstraintItemsTest, DeviceBindings)
{
    Attach();
    g_SelectedDeviceOption = 3;
    Bind(1081, &option);
    EXPECT_EQ(Item(L"Orientation").value, nullptr);
    EXPECT_EQ(Item(L"PaperSize").value, nullptr);
    EXPECT_EQ(Offset(Item(L"EncryptionKey"), option), 480);
    EXPECT_EQ(Item(L"EncryptionKey").deviceItem, 1);
    EXPECT_EQ(Offset(Item(L"PopupAuthenticDlg"), option), 964);
    EXPECT_EQ(Offset(Item(L"OpHDD"), option), 696 + 4 * 3);
    EXPECT_EQ(Item(L"OpHDD").valueKind, 8);
    EXPECT_EQ(Item(L"OpHDD").deviceItem, 1);
    EXPECT_EQ(Item(L"CustomPaperList").deviceItem, 1);
    EXPECT_EQ(Item(L"CustomPaperList").value, nullptr);
    EXPECT_EQ(Item(L"Staple").deviceItem, 0);
    // Back on a document sheet: OEMDEV fields again, device flags cleared without a record.
    g_SelectedDeviceOption = -1;
    Bind(1020);
    EXPECT_EQ(Offset(Item(L"Orientation"), oem), 64);
    EXPECT_EQ(Item(L"EncryptionKey").deviceItem, 0);
    EXPECT_EQ(Item(L"EncryptionKey").value, nullptr);
}

// The custom paper record binds only on a control change of the dialog that lists the papers.
TEST_F(ConstraintItemsTest, CustomPaperBindsOnControlChange)
{
    Attach();
    static BYTE record[64];
    g_pfnSelCustomPaper = [](HWND) -> void * { return record; };
    SheetWorkArea *work = (SheetWorkArea *)calloc(1, sizeof(SheetWorkArea));
    BindConstraintItems(NULL, 0, g_pConstraintItems, &oem, NULL, work);
    EXPECT_EQ(Item(L"Paper_Width").value, nullptr);
    BindConstraintItems(NULL, 1555, g_pConstraintItems, &oem, NULL, work);
    EXPECT_EQ(Item(L"Paper_Width").value, record + 40);
    EXPECT_EQ(Item(L"Paper_Length").value, record + 44);
    EXPECT_EQ(Item(L"Paper_Length").valueKind, 8);
    EXPECT_EQ(Item(L"Paper_Width").deviceItem, 1);
    // No work area, or a dialog without the list (no record): unbound.
    BindConstraintItems(NULL, 1555, g_pConstraintItems, &oem, NULL, NULL);
    EXPECT_EQ(Item(L"Paper_Width").value, nullptr);
    g_pfnSelCustomPaper = [](HWND) -> void * { return NULL; };
    BindConstraintItems(NULL, 1555, g_pConstraintItems, &oem, NULL, work);
    EXPECT_EQ(Item(L"Paper_Width").value, nullptr);
    free(work);
}

// Device option definitions in place of their row: three move every later item by two; those
// past the record's 64 slots are built but never bound.
TEST_F(ConstraintItemsTest, DeviceOptionItemsAndSlots)
{
    Attach();
    std::vector<DeviceOptionDef> defs(66);
    for (int i = 0; i < 65; i++) {
        defs[i] = g_pDevOptionDefs[i % 9];
        snprintf(defs[i].szKeyword, sizeof defs[i].szKeyword, "Opt%d", i);
        defs[i].nId = i;
    }
    defs[3] = DeviceOptionDef();
    ConstraintItem *three = BuildConstraintItems(UiItemTable, defs.data());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(W8(three[312].keyword), "Opt2");
    EXPECT_EQ(W8(three[313].keyword), "MediaTypeList_Tray");
    EXPECT_EQ(FindConstraintItem(three, L"EMFSpool", NULL, g_pModelInfo), 374);
    HeapFree(GetProcessHeap(), 0, three);
    // 65 options: the 65th has no slot.
    defs[3] = defs[4];
    snprintf(defs[3].szKeyword, sizeof defs[3].szKeyword, "Opt3");
    ConstraintItem *many = BuildConstraintItems(UiItemTable, defs.data());
    ASSERT_NE(many, nullptr);
    ConstraintItem *kept = g_pConstraintItems;
    g_pConstraintItems = many;
    g_SelectedDeviceOption = 0;
    BindConstraintItems(NULL, 1081, many, &oem, &option, NULL);
    EXPECT_EQ(Offset(many[310 + 63], option), 696 + 4 * 63);
    EXPECT_EQ(many[310 + 64].value, nullptr);
    EXPECT_EQ(many[310 + 64].deviceItem, 1);
    g_pConstraintItems = kept;
    HeapFree(GetProcessHeap(), 0, many);
}

// The per-page items bind into the entry the per-page dialog shows.
TEST_F(ConstraintItemsTest, PerPageItems)
{
    Attach();
    BindPerPageItems(g_pConstraintItems);
    const BYTE *entry = (const BYTE *)&g_PerPageDialogState.CurrentEntry;
    EXPECT_EQ(Item(L"PerPageListStaple").value, entry + 74);
    EXPECT_EQ(Item(L"PerPageListStaple").valueKind, 5);
    EXPECT_EQ(Item(L"PerPageListTabPaper").value, entry + 82);
    // Not per-page items: untouched.
    EXPECT_EQ(Item(L"PerPageStaple").value, nullptr);
}

// A sheet's paper lists become the PaperSize and OutPaperSize items' lists while the sheet
// keeps them; freed, the items offer the model's papers again.
TEST_F(ConstraintItemsTest, SheetPaperListsOnTheItems)
{
    Attach();
    std::unique_ptr<UiCoreState> host(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    PageContext page = {};
    host->pWorkBlock = block.get();
    page.pHost = host.get();
    ASSERT_TRUE(BuildPaperSizeLists(&page));
    SheetWorkArea *ws = GetSheetWorkArea(&page);
    ASSERT_NE(+ws->pPaperSizeList, nullptr);
    EXPECT_EQ(Item(L"PaperSize").optionList, (OptionEntry *)ws->pPaperSizeList);
    EXPECT_EQ(Item(L"OutPaperSize").optionList, (OptionEntry *)ws->pOutPaperSizeList);
    EXPECT_NE(Item(L"PaperSize").optionList, +g_pModelInfo->PaperSizeList);
    // Rule values are looked up in the sheet's entries.
    const OptionEntry *a4 = FindItemOptionEntry(L"PaperSize", "a4");
    ASSERT_NE(a4, nullptr);
    const PaperListEntry *first = ws->pPaperSizeList;
    const PaperListEntry *end = first + ws->cPaperSizeList;
    EXPECT_TRUE((const void *)a4 >= (const void *)first && (const void *)a4 < (const void *)end) << "an entry of the sheet's list";
    EXPECT_EQ(a4->nId, 9);
    FreePaperSizeLists(&page);
    EXPECT_EQ(Item(L"PaperSize").optionList, +g_pModelInfo->PaperSizeList);
    EXPECT_EQ(Item(L"OutPaperSize").optionList, +g_pModelInfo->OutPaperSizeList);
}

// Without the description there is no model and so no items; the detach still succeeds.
TEST_F(ConstraintItemsTest, NoItemsWithoutTheDescription)
{
    ASSERT_EQ(unlink((dir + "/TQDRLAVD.ZPD").c_str()), 0);
    anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
    ASSERT_NE(anchor, nullptr);
    UiProcessAttach(anchor);
    EXPECT_EQ(g_pConstraintItems, nullptr);
    EXPECT_EQ(GetRuleConditionItem(0, 0), -1);
}

}  // namespace
