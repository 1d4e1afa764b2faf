// The built-in option tables and the start-up step that names, orders and limits them from the
// data file: the sample model, and small files that name only what a case needs.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <plat/platform.h>
#include "ermsg.h"
#include "length_ranges.h"
#include "model_build.h"
#include "model_defaults.h"
#include "ui_startup.h"
#include "option_texts.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "process_attach.h"

namespace {

// Runs the start-up step on small compiled descriptions and on the sample, then compares the
// shared option tables, ranges, watermarks and shop settings with what the file named. Loaded
// opens a file, builds its model, lets a test change that model and only then loads the texts. Its
// destructor puts the shared state back, so results must be read while it lives. Keyword and Name
// read single entries, whose size differs from table to table. The last test takes the path of the
// real start-up instead, with the model held in a global and released by hand.
std::string SamplePath() { return std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD"; }

// A data file of the given sections with the sample's record shapes.
std::string Compile(const std::string &body)
{
    // The three included files supply the record shapes that the bodies use, so a test writes only
    // its sections.
    return CompileSource("layout long\ninclude \"records.zps\"\ninclude \"option_records.zps\"\n"
                         "include \"default_records.zps\"\n" +
                         body);
}

// A model made by PddBuildModelInfo goes back through PddFreeModelInfo, not through delete.
struct ModelFree {
    void operator()(ModelInfo *m) const { PddFreeModelInfo(m); }
};

// The step run on a file with a model of its own; the tables freed afterwards.
struct Loaded {
    // Members are destroyed in reverse order after the destructor's body: first the option texts
    // are freed, then the model, and the file last.
    PddPtr file;
    std::unique_ptr<ModelInfo, ModelFree> model;
    explicit Loaded(const std::string &path, void (*tweak)(ModelInfo *) = NULL)
    {
        // If the file does not open or no model can be built, model stays null and nothing is
        // loaded. The tests therefore assert run.model before they look at a table.
        file = OpenLinux(path);
        if (file)
            model.reset(PddBuildModelInfo(file.get()));
        // The change has to come before LoadOptionTexts, which reads the model while it loads. A
        // model with ColorDevice set to 0, for example, gets grey watermarks.
        if (model && tweak)
            tweak(model.get());
        if (model)
            LoadOptionTexts(file.get(), model.get());
    }
    ~Loaded() { FreeOptionTexts(); }
};

// A text field of a packed record, copied out first: it may lie at an odd address.
std::string FieldText(const void *field, DWORD units)
{
    // One zeroed unit more than the field holds, so that a text filling the whole field still
    // ends.
    std::vector<WCHAR> text(units + 1);
    memcpy(text.data(), field, units * sizeof(WCHAR));
    return U8(text.data());
}

std::string Keyword(const OptionTable *table, DWORD i)
{
    // The keyword is reached by its offset from the start of the entry. OptionTableEntry does the
    // stepping, because the entry size belongs to the table and not to the type.
    return (const char *)(OptionTableEntry(table, i) + offsetof(OptionEntry, szKeyword));
}

std::string Name(const OptionTable *table, DWORD i)
{
    WCHAR name[64];
    // The entry size is passed along because a bare entry pointer does not tell which of the
    // layouts it has.
    GetOptionEntryName(OptionTableEntry(table, i), table->entrySize, name, ARRAYSIZE(name));
    return U8(name);
}

TEST(OptionTables, KeywordToListTable)
{
    // Builds the tables without any data file, so this test sees only built-in contents.
    // FreeOptionTables at the end is its counterpart.
    ASSERT_TRUE(InitOptionTables());
    int rows = 0;
    // The list ends at a null or an empty keyword. Comparing the count with OPTION_LIST_ROWS shows
    // when rows and constant no longer agree.
    while (OptionListTable[rows].keyword && OptionListTable[rows].keyword[0])
        rows++;
    EXPECT_EQ(OPTION_LIST_ROWS, rows);
    // A rule value converts through the row's list, keywords in any case.
    const struct {
        const char *setting, *value;
        // Signed, because WM_ColorSetting has the id -1. The id of a fixed colour is the colour
        // value itself: WM_Blue is 0xFF0000, with blue in the high byte as in a COLORREF.
        INT32 id;
    } cases[] = {
        {"Staple", "StapleON", 1},          {"staple", "stapleon", 1},       {"PopupAuthenticDlg", "PopupAuthenticDlgON", 1},
        {"Zoom", "ZoomManual", 0},          {"Zoom", "ZoomAuto", 1},         {"WM_Color", "WM_Blue", 0xFF0000},
        {"WM_Color", "WM_ColorSetting", -1}, {"ServerSetting", "Server20", 20}, {"CP_RegistStamp_op", "RecordStamp_108", 8},
        {"PBCoverTray", "Cover_Tray_PI5", 13}, {"ColAdj_RGBProf", "ColAdj_RGBProf_DL10", 265},
        {"Nup_op", "4x4", 9},
    };
    for (const auto &k : cases) {
        // Returns only the first entry, without entry size or count. The loop below therefore
        // looks for the table whose entries start at the same address, and takes both from there.
        OptionEntry *list = FindOptionList(WP(W(k.setting)));
        ASSERT_NE(nullptr, list) << k.setting;
        const OptionTable *table = NULL;
        for (const char *name : {k.setting, "Staple", "Zoom", "WM_Color", "ServerSetting", "CP_RegistStamp_op",
                                 "PBCoverTray", "ColAdj_RGBProf", "Nup_op", "PopupAuthenticDlg"})
            if (FindOptionTable(name) && (OptionEntry *)FindOptionTable(name)->entries == list)
                table = FindOptionTable(name);
        ASSERT_NE(nullptr, table) << k.setting;
        bool found = false;
        // Goes through the whole capacity and does not stop at the first match, so a keyword that
        // stood twice with different ids would fail as well.
        for (DWORD i = 0; i < table->capacity; i++)
            if (PddKeyEqual(Keyword(table, i).c_str(), k.value)) {
                EXPECT_EQ(k.id, OptionEntryId(OptionTableEntry(table, i))) << k.value;
                found = true;
            }
        EXPECT_TRUE(found) << k.value;
    }
    // Model settings and unknown settings have no built-in list.
    EXPECT_EQ(nullptr, FindOptionList(L"PaperSize"));
    EXPECT_EQ(nullptr, FindOptionList(L"ZoomValue"));
    // Entry sizes: N-up 146, servers 145, DoubleSides 53 with its combo id and shown flag.
    EXPECT_EQ(146u, FindOptionTable("Nup_op")->entrySize);
    EXPECT_EQ(145u, FindOptionTable("ServerSetting")->entrySize);
    const OptionTable *sides = FindOptionTable("DoubleSides");
    ASSERT_EQ(53u, sides->entrySize);
    INT32 comboId = 0;
    // The combo id fills bytes 48 to 51 and the shown flag byte 52, which makes up the 53. Entry 2
    // starts at byte 106, so its id lies at byte 154, not a multiple of four, and is copied out
    // instead of read in place.
    memcpy(&comboId, OptionTableEntry(sides, 2) + 48, 4);
    EXPECT_EQ(3, comboId);
    EXPECT_EQ(1, OptionTableEntry(sides, 2)[52]);
    FreeOptionTables();
}

TEST(OptionTexts, TextsOrderAndRanges)
{
    Loaded run(Compile(R"(
section Nup
  record text 2up - "2 in 1"
  record text 4X4 - "16 in 1"
  record text Nothing - "unused"
end
section NupStyle
  record text UpperRight_Colum - "Corner"
  record text LeftToRight - "Across"
end
section EdgeType_op
  record text EdgeD - "Third"
  record text EdgeB - "First"
end
section ImgShiftPrn_FrontH
  range -100 100 0
end
section PBSpinWidth
  range 10 300 50
end
section TABImageShiftValue
  range 0 20 5
end
)"));
    ASSERT_TRUE(run.model);
    const OptionTable *nup = FindOptionTable("Nup_op");
    // Records are matched to entries by keyword, not by position: the second record names entry 7,
    // and the record Nothing matches no entry and is passed over.
    EXPECT_EQ("2 in 1", Name(nup, 0));
    EXPECT_EQ("16 in 1", Name(nup, 7));   // keywords in any case
    // An entry without a record keeps its place in this table and only lacks a name.
    EXPECT_EQ("", Name(nup, 1));
    // The one section NupStyle names entries in several tables; each record goes to the table that
    // holds its keyword.
    EXPECT_EQ("Across", Name(FindOptionTable("NupStyleHorizontal"), 0));
    EXPECT_EQ("Corner", Name(FindOptionTable("NupStyleCorner"), 3));
    // Naming two of the three edge types keeps exactly those two, in the section's order.
    const OptionTable *edge = FindOptionTable("EdgeType_op");
    // The N-up table above keeps its built-in order, while this one is rearranged: EdgeD comes
    // first because its record does.
    EXPECT_EQ("EdgeD", Keyword(edge, 0));
    EXPECT_EQ("Third", Name(edge, 0));
    EXPECT_EQ("EdgeB", Keyword(edge, 1));
    EXPECT_EQ("", Keyword(edge, 2));
    // The image shift limits come out ten times as large as written, -100 to 100 becoming -1000 to
    // 1000, while the other two ranges are taken as they are. BindShift_Front has no section here
    // and still answers, with 0 and 0.
    const struct {
        const char *section;
        INT32 minimum, maximum;
    } ranges[] = {{"ImgShiftPrn_FrontH", -1000, 1000}, {"PBSpinWidth", 10, 300}, {"TABImageShiftValue", 0, 20},
                  {"BindShift_Front", 0, 0}};
    for (const auto &k : ranges) {
        // Both start at 1, so that an expected 0 proves the call wrote it.
        INT32 minimum = 1, maximum = 1;
        ASSERT_TRUE(LoadedLengthRange(k.section, &minimum, &maximum)) << k.section;
        EXPECT_EQ(k.minimum, minimum) << k.section;
        EXPECT_EQ(k.maximum, maximum) << k.section;
    }
    INT32 lo, hi;
    // Nup is a section of this file but not a length range, so the lookup refuses it.
    EXPECT_FALSE(LoadedLengthRange("Nup", &lo, &hi));
}

TEST(OptionTexts, ReorderKeepsTheNamedEntries)
{
    std::string path = Compile(R"(
section Five
  record text e4 - "four"
  record text E2 - "two"
  record text none - "x"
end
)");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    // Room for six entries of 144 bytes, of which five are filled. The zeroed sixth ends the list.
    BYTE table[6 * 144] = {};
    for (int i = 0; i < 5; i++) {
        char keyword[8];
        snprintf(keyword, sizeof keyword, "E%d", i + 1);
        // The keywords run from E1 to E5 with ids 1 to 5, so an id read later tells which entry
        // was moved there.
        SetOptionEntryHead(table + 144 * i, 144, keyword, i + 1, 0);
    }
    // The section names e4, E2 and none. Entry E4 moves to the front and E2 follows, both matched
    // without regard to case, and the unknown third record adds nothing.
    ASSERT_TRUE(ReorderOptionTable(file.get(), "Five", table, 144));
    EXPECT_EQ(4, OptionEntryId(table));
    EXPECT_EQ(2, OptionEntryId(table + 144));
    EXPECT_EQ(0, table[2 * 144 + 4]);   // the third position ends the table
    // A table description made by hand around the bare array, so that Name can read it. It shows
    // that reordering also sets the names.
    OptionTable view = {"Five", 144, 5, table};
    EXPECT_EQ("four", Name(&view, 0));
    // Without the section both functions report false.
    EXPECT_FALSE(ReorderOptionTable(file.get(), "Missing", table, 144));
    EXPECT_FALSE(ApplyOptionTexts(file.get(), "Missing", table, 144));
}

TEST(OptionTexts, WatermarksOfTheSampleOnColourAndMonoModels)
{
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "mono");
        // A lambda without captures converts to the plain function pointer that Loaded takes.
        void (*mono)(ModelInfo *) = [](ModelInfo *m) { m->ColorDevice = 0; };
        // Made anew on each pass and destroyed at its end, so the mono run does not start from the
        // colours of the colour run.
        Loaded run(SamplePath(), colour ? NULL : mono);
        ASSERT_TRUE(run.model);
        // WM_None renames the item for no watermark and fills no record.
        EXPECT_EQ("なし", U8(g_NoWatermarkName));
        EXPECT_EQ("WM_001", std::string(g_DataWatermarks[0].szKey));
        EXPECT_EQ("WM_004", std::string(g_DataWatermarks[3].szKey));
        EXPECT_EQ("DRAFT", FieldText(g_DataWatermarks[3].szWmkStr, 129));
        // The sample fills four records; an empty key marks the end of the list.
        EXPECT_EQ("", std::string(g_DataWatermarks[4].szKey));
        EXPECT_EQ(96, (int)g_DataWatermarks[3].wSize);
        EXPECT_EQ(1, (int)g_DataWatermarks[3].wFrame);
        // On the mono model the blue of the watermark turns into grey 0x808080. The template for
        // new watermarks, black on the colour model, gets the same grey.
        EXPECT_EQ(colour ? 0xFF0000u : 0x808080u, (DWORD)g_DataWatermarks[3].crColor);
        EXPECT_EQ(colour ? 0u : 0x808080u, (DWORD)g_NewWatermarkTemplate.crColor);
        EXPECT_EQ("Arial", FieldText(g_NewWatermarkTemplate.szFontName, 32));
    }
    // Back to the built-in state.
    EXPECT_EQ("<None>", U8(g_NoWatermarkName));
}

TEST(OptionTexts, ChoiceListsStopAtCapacity)
{
    std::string body = "section ColorSetting\n";
    // Eleven keywords for a table of nine: the last two, Color_ICM and Color_Disable, must be left
    // out.
    const char *keys[] = {"Color_Custom", "Color_Auto", "Unknown", "Color_Doc", "Color_Photo", "Color_Presen",
                          "Color_DTP", "Color_Web", "Color_CAD", "Color_ICM", "Color_Disable"};
    for (const char *key : keys)
        body += std::string("  record text ") + key + " - \"" + key + "\"\n";
    body += "end\nsection Text_RGBProf\n";
    for (const char *key : {"Text_sRGB", "Text_DeviceRGB", "Text_AdobeRGB1998"})
        body += std::string("  record text ") + key + " - \"" + key + "\"\n";
    body += "end\n";
    Loaded run(Compile(body));
    ASSERT_TRUE(run.model);
    const OptionTable *colour = FindOptionTable("ColorSetting");
    ASSERT_EQ(9u, colour->capacity);
    const struct {
        DWORD at;
        const char *keyword;
        // Here the records decide what the list holds, so even the keyword Unknown takes an entry,
        // with id 2. Known keywords keep their own ids wherever they stand: Color_Custom has 8 in
        // the first position.
        INT32 id;
    } cases[] = {{0, "Color_Custom", 8}, {1, "Color_Auto", 0}, {2, "Unknown", 2}, {8, "Color_CAD", 6}, {9, "", 0}};
    // Index 9 lies one past the capacity. The table has an empty entry there that ends a full
    // list.
    for (const auto &k : cases) {
        EXPECT_EQ(k.keyword, Keyword(colour, k.at)) << k.at;
        EXPECT_EQ(k.id, OptionEntryId(OptionTableEntry(colour, k.at))) << k.at;
    }
    WORD icon = 0;
    // Copied out because a packed entry may put the two bytes at an odd address.
    memcpy(&icon, OptionTableEntry(colour, 0) + offsetof(OptionEntry, wIcon), 2);
    EXPECT_EQ(OPTION_ICON_WARNING, icon);
    // Per-object RGB profiles: the first two records in the short list, all in the full one;
    // graphics without its section offers none, text keeps both lists' records.
    EXPECT_EQ("Text_DeviceRGB", Keyword(FindOptionTable("Text_RGBProf"), 1));
    // Of the three text records the third is missing from the short list, while the full list has
    // it at index 2 with id 128.
    EXPECT_EQ("", Keyword(FindOptionTable("Text_RGBProf"), 2));
    EXPECT_EQ(128, OptionEntryId(OptionTableEntry(FindOptionTable("Text_RGBProfAll"), 2)));
    EXPECT_EQ("", Keyword(FindOptionTable("Graph_RGBProf"), 0));
    EXPECT_EQ("", Keyword(FindOptionTable("Graph_RGBProfAll"), 0));
    // Images have no section in this file either, but unlike graphics they still offer
    // Img_DeviceRGB.
    EXPECT_EQ("Img_DeviceRGB", Keyword(FindOptionTable("Img_RGBProf"), 0));
}

TEST(OptionTexts, PositionVariantsAndDestinations)
{
    Loaded run(Compile(R"(
section Text_Destination
  record text text_destauto - "Auto"
end
section Img_Destination
  record text Nothing - "x"
end
)"));
    ASSERT_TRUE(run.model);
    const struct {
        INT kind;
        const char *table, *keyword, *name;
    } cases[] = {{1, "Text_Destination", "Text_DestAuto", "Auto"}, {2, "Img_Destination", "", ""}};
    for (const auto &k : cases) {
        // The destination lists are loaded by a call of their own that reads the file again, so
        // run has to keep it open. The section writes text_destauto, but the table keeps its own
        // spelling of the keyword. A section without any known keyword still counts as loaded and
        // leaves its list empty.
        ASSERT_TRUE(LoadDestinationProfiles(run.file.get(), k.kind)) << k.kind;
        EXPECT_EQ(k.keyword, Keyword(FindOptionTable(k.table), 0));
        EXPECT_EQ(k.name, Name(FindOptionTable(k.table), 0));
    }
    // Neither of these two kinds finds anything to load in this file, and Graph_Destination still
    // begins with its built-in entry afterwards.
    EXPECT_FALSE(LoadDestinationProfiles(run.file.get(), 3));
    EXPECT_FALSE(LoadDestinationProfiles(run.file.get(), 4));   // no section: the table stays
    EXPECT_EQ("Graph_DestAuto", Keyword(FindOptionTable("Graph_Destination"), 0));

    // The sample's staple and punch lists get their variants.
    Loaded sample(SamplePath());
    ASSERT_TRUE(sample.model);
    // Set before the call, because FillPositionVariants works from the model and the values
    // expected below belong to this binding edge.
    sample.model->BindingEdge = 0;
    FillPositionVariants(sample.model.get());
    bool seen = false;
    // The list may be null, and otherwise ends at an entry with an empty keyword.
    for (FinishingEntry *e = (FinishingEntry *)sample.model->StapleList; e && e->head.szKeyword[0]; e++)
        if (!strcmp(e->head.szKeyword, "TwoStaplesLeft")) {
            EXPECT_EQ(1u, e->variants[2].dwPresent);
            EXPECT_EQ(7u, e->variants[2].dwVariantId);
            EXPECT_EQ(113u, e->variants[2].dwChangeMessage);
            seen = true;
        }
    // Without this check a list that lacks TwoStaplesLeft would pass with nothing compared.
    EXPECT_TRUE(seen);
}

// The model step of the start-up, as attach runs it: the option tables named from the sample,
// and the default settings record's paper and units by the user's locale.
// Tables the dialogs read by keyword get their names from the sections of their names; the
// colour sections fill both copies of their tables.
TEST(OptionTexts, DialogTablesNamedBySection)
{
    Loaded run(Compile(R"(
section TabPaperNumofTab
  record text TabNumber15 - "15 tabs"
end
section TabTextFontStyle
  record text TabTextBoldItalic - "Bold italic"
end
section NME_Color
  record text NME_Color_Red - "Red"
end
section DateFormat
  record text DateFormat_MMDDYY - "[MM/DD/YY]"
end
section DPE_PageNumPosition
  record text DPE_PageNumBottomRight - "Bottom right"
end
section CPE_CP_Color
  record text CPE_CP_Cyan - "Cyan"
end
section CPE_SS_Color
  record text CPE_SS_Magenta - "Magenta"
end
section CPE_SS_Placement
  record text CPE_SS_Back - "Back"
end
section Lookglass
  record text WebConnection - "Web utility"
end
)"));
    ASSERT_TRUE(run.model);
    // Index and id are separate: TabNumber15 has id 15 but index 13, as the list starts with
    // TabNumber2, and the date format at index 4 has id 2. Most tables carry the name of their
    // section, but WebConnection takes its text from the section Lookglass.
    const struct {
        const char *table;
        DWORD index;
        INT32 id;
        const char *name;
    } cases[] = {
        {"TabPaperNumofTab", 13, 15, "15 tabs"},  {"TabTextFontStyle", 3, 3, "Bold italic"},
        {"NME_Color", 1, 1, "Red"},               {"DateFormat", 4, 2, "[MM/DD/YY]"},
        {"DPE_PageNumPosition", 8, 9, "Bottom right"}, {"CPE_CP_Color", 2, 7, "Cyan"},
        {"CPE_CP_Color2", 2, 7, "Cyan"},          {"CPE_SS_Color", 1, 6, "Magenta"},
        {"CPE_SS_Color2", 1, 6, "Magenta"},       {"CPE_SS_Placement", 1, 1, "Back"},
        {"WebConnection", 0, 0, "Web utility"},
    };
    for (const auto &c : cases) {
        const OptionTable *table = FindOptionTable(c.table);
        ASSERT_NE(nullptr, table) << c.table;
        // The id shows that the right entry is being looked at, and the name below that the
        // section reached it.
        EXPECT_EQ(c.id, OptionEntryId(OptionTableEntry(table, c.index))) << c.table;
        EXPECT_EQ(c.name, Name(table, c.index)) << c.table;
    }
    EXPECT_EQ("", Name(FindOptionTable("TabPaperNumofTab"), 0));   // TabNumber2: not named
}

// The cover rows of the keyword-to-list table follow who makes the covers: the driver's lists
// (ids 1 to 3) or the printer's (ids 4 and 5), both named from the cover sections.
TEST(OptionTexts, CoverRowsByWhoPrintsTheCovers)
{
    // Each section names one keyword of the driver's list and one of the printer's, so the name
    // found tells which list a row points to.
    const std::string covers = R"(
section FrontCover
  record text Print_S_FCover - "Front printed"
  record text Print_FCover_PJL - "Front by the printer"
end
section BackCover
  record text Blank_BCover - "Back blank"
  record text Blank_BCover_PJL - "Back blank by the printer"
end
)";
    // Each case gives one side to the driver and the other to the printer, so a mix-up of the two
    // sides would show. An id of -1 marks the end of the shorter list.
    const struct {
        void (*tweak)(ModelInfo *);
        INT32 frontIds[3], backIds[3];
        const char *frontName, *backName;
    } cases[] = {
        {[](ModelInfo *m) { m->FCoverPrint = 1, m->BCoverPrint = 0; }, {1, 2, 3}, {4, 5, -1}, "Front printed",
         "Back blank by the printer"},
        {[](ModelInfo *m) { m->FCoverPrint = 0, m->BCoverPrint = 1; }, {4, 5, -1}, {1, 2, 3}, "Front by the printer",
         "Back blank"},
    };
    for (const auto &c : cases) {
        // The change reaches the model before the texts are loaded, because the rows are pointed
        // at their lists during that load.
        Loaded run(Compile(covers), c.tweak);
        ASSERT_TRUE(run.model);
        for (int side = 0; side < 2; side++) {
            // The two keywords are written in different case on purpose of the lookup, which
            // ignores case.
            const OptionEntry *list = FindOptionList(side ? L"BackCover_op" : L"frontcover_op");
            ASSERT_NE(nullptr, list);
            const INT32 *ids = side ? c.backIds : c.frontIds;
            const BYTE *entry = (const BYTE *)list;
            // Entries are 144 bytes apart and are stepped over as bytes. The -1 stops the loop
            // after two entries for a printer's list.
            for (int i = 0; i < 3 && ids[i] != -1; i++, entry += 144)
                EXPECT_EQ(ids[i], OptionEntryId(entry)) << side << " " << i;
            // The names: the front's second entry, the back's first.
            OptionTable view = {"cover", 144, 3, (BYTE *)list};
            EXPECT_EQ(side ? c.backName : c.frontName, Name(&view, side ? 0 : 1)) << side;
        }
    }
}

// The consumables shop and the download tool: key/value rows of 256-byte values; the shop is
// offered unless a "Tradix" record turns it off.
TEST(OptionTexts, ShopAndDownloadToolSettings)
{
    // The rows are looked up by key: the row Other belongs to neither setting and must not disturb
    // the one after it.
    const char *kvs = R"(
section ConsumSetting
  kvwidth 256
  kv Other x
  kv url "https://shop.example/consumables?model=c4535"
end
section DLManagerSetting
  kvwidth 256
  kv DLFileName "PROFILE TOOL.EXE"
end
)";
    // The second case adds a record of 20 bytes whose byte after the 16 zero bytes is 0, and only
    // the flag changes. The third has none of these sections, so the flag is 1 and both texts are
    // empty, with nothing left over from the case before.
    const struct {
        std::string body;
        BYTE flag;
        const char *url, *tool;
    } cases[] = {
        {kvs, 1, "https://shop.example/consumables?model=c4535", "PROFILE TOOL.EXE"},
        {std::string(kvs) + "section Tradix\n  record size 20 : zero 16 u8 0\nend\n", 0,
         "https://shop.example/consumables?model=c4535", "PROFILE TOOL.EXE"},
        {"section Other\n  kv A b\nend\n", 1, "", ""},
    };
    for (const auto &c : cases) {
        Loaded run(Compile(c.body));
        ASSERT_TRUE(run.model);
        // A separate step that reads from the open file; Loaded does not make this call itself.
        LoadShopSettings(run.file.get());
        EXPECT_EQ(c.flag, g_ConsumablesShopFlag);
        EXPECT_STREQ(c.url, g_ConsumablesShopUrl);
        EXPECT_STREQ(c.tool, g_DownloadToolFile);
    }
}

TEST(OptionTexts, StartupNamesTablesAndAppliesLocaleDefaults)
{
    // LoadModelTables is given this module, so it stays loaded through all passes and is freed
    // only after the last.
    HMODULE anchor = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
    ASSERT_NE(nullptr, anchor);
    // Paper and unit are decided separately: 0x1009 shares paper 1 with 0x0409 but has unit 0 like
    // 0x0411.
    const struct {
        const char *lcid;
        SHORT paper;
        BYTE unit;
    } cases[] = {{"0x0409", 1, 1}, {"0x1009", 1, 0}, {"0x0411", 9, 0}};
    for (const auto &k : cases) {
        // The locale has to be set before the default records are built and the model is loaded.
        // Each pass starts again from InitDefaultRecords, so that nothing set for the previous
        // locale remains.
        PlatSetConfig("WINPLAT_LCID", k.lcid);
        InitDefaultRecords();
        LoadModelTables(anchor);
        ASSERT_NE(nullptr, g_pModelInfo) << k.lcid;
        EXPECT_EQ(k.paper, (SHORT)g_DefaultOemDev.nPaperSize) << k.lcid;
        // The locale's unit must reach each of these six fields; one left out would make its
        // dialog start in another unit than the rest.
        for (BYTE unit : {g_DefaultOemDev.byUnitInUserDefPaper, g_DefaultOemDev.byUnitOutUserDefPaper,
                          g_DefaultOemDev.byBindingUnit, g_DefaultOemDev.byImageShiftUnit, g_DefaultOemDev.byPBUnit,
                          g_DefaultOemDev.byTabImageShiftUnit})
            EXPECT_EQ(k.unit, unit) << k.lcid;
        EXPECT_NE("", Name(FindOptionTable("ColorSetting"), 0));
        EXPECT_EQ("なし", U8(g_NoWatermarkName));
        ReleaseModelData();
        FreeErMsgTexts();
        // After the release the lookup finds no table at all, so the tables themselves are gone
        // and not just their names.
        EXPECT_EQ(nullptr, FindOptionTable("ColorSetting"));
    }
    // Removes the locale setting and builds the records once more, because both are shared by the
    // whole process and later tests would otherwise see the last locale.
    PlatSetConfig("WINPLAT_LCID", NULL);
    InitDefaultRecords();
    FreeLibrary(anchor);
}

}  // namespace
