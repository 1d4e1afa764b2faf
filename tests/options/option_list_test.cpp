// The option lists and ranges: the sample model read back equal to its sources, the rules of
// each list kind on small fixtures, the fallbacks of a file without the sections, and the
// bounds on what a damaged file supplies.
#include <gtest/gtest.h>
#include <string.h>
#include "media_type_lists.h"
#include "options_test_util.h"
#include "test_support.h"

namespace {

std::string SamplePath() { return std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD"; }

const OptionEntry *ListOf(const ModelInfo &m, size_t field)
{
    const OptionEntry *list;
    memcpy(&list, (const BYTE *)&m + field, sizeof list);
    return list;
}

template <class T> const T &EntryAt(const OptionEntry *list, DWORD i)
{
    return *(const T *)OptionListAt(list, sizeof(T), i);
}

const int kIdPosition = -1;   // the id is the entry's position
const int kIdRule = -2;       // the id follows from the keyword: see kRuleIds

// section | list | entry bytes | name units | record offset of the id | of the 128-byte text |
// where the entry keeps the text | end entry's size written
struct ListCheck {
    const char *section;
    size_t field;
    DWORD stride;
    DWORD nameUnits;
    int idAt;
    int textAt;
    DWORD entryTextAt;
    bool endSize;
};
#define L(s, f) s, offsetof(ModelInfo, f)
const ListCheck kListChecks[] = {
    {L("MediaType", MediaTypeList), 240, 32, 12, 28, 112, true},
    {L("InTray", InTrayList), 256, 32, 12, 28, 112, true},
    {L("OutputTray", OutputTrayList), 272, 48, 12, 16, 144, false},
    {L("MediaWeight", MediaWeightList), 240, 32, 12, 16, 112, false},
    {L("MediaColor", MediaColorList), 240, 32, 12, 16, 112, false},
    {L("OutputOrder", OutputOrderList), 240, 32, 12, 16, 112, false},
    {L("PerPageListPrintType", PerPageListPrintTypeList), 240, 32, 12, 16, 112, false},
    {L("MediaPrePunched", MediaPrePunchedList), 240, 32, 12, 16, 112, false},
    {L("PerPageListStaple", PerPageListStapleList), 240, 32, 12, 16, 112, false},
    {L("Combination", CombinationList), 240, 32, 12, 16, 112, false},
    {L("Folding", FoldingList), 240, 32, 12, 16, 112, false},
    {L("HolePunch", HolePunchList), 288, 32, 12, 16, 112, false},
    {L("Staple", StapleList), 288, 32, 12, 16, 112, false},
    {L("Prof_Location", ProfLocationList), 272, 48, 12, 16, 144, false},
    {L("OvlForm_Location", OvlFormLocationList), 272, 48, 12, 16, 144, false},
    {L("OutputMethod", OutputMethodList), 272, 48, 12, 16, 144, false},
    {L("OHP_Interleave", OHPInterleaveList), 272, 48, 12, 16, 144, false},
    {L("PaperArrangement", PaperArrangementList), 272, 48, 12, 16, 144, false},
    {L("PaperSize", PaperSizeList), 1004, 48, 16, -1, 0, true},
    {L("OutPaperSize", OutPaperSizeList), 440, 48, 16, -1, 0, true},
    {L("TabPaperPaperSize", TabPaperPaperSizeList), 156, 48, 12, -1, 0, true},
    {L("Collate", CollateList), 180, 0, 12, -1, 0, true},
    {L("Resolution", ResolutionList), 120, 32, kIdPosition, -1, 0, true},
    {L("NME_Density", NmeDensityList), 144, 48, kIdRule, -1, 0, false},
    {L("Smoothing_op", SmoothingOpList), 144, 48, kIdRule, -1, 0, false},
    {L("Thinning_op", ThinningOpList), 144, 48, kIdRule, -1, 0, false},
    {L("BindingEdge_MFP", BindingEdgeMfpList), 144, 48, kIdRule, -1, 0, false},
    {L("FCoverTray", FCoverTrayList), 144, 48, kIdRule, -1, 0, false},
    {L("BCoverTray", BCoverTrayList), 144, 48, kIdRule, -1, 0, false},
    {L("SeparatePageTray", SeparatePageTrayList), 144, 48, kIdRule, -1, 0, false},
    {L("OHPIntTray", OHPIntTrayList), 144, 48, kIdRule, -1, 0, false},
    {L("PIFrontCover", PIFrontCoverList), 144, 48, kIdRule, -1, 0, false},
    {L("PIBackCover", PIBackCoverList), 144, 48, kIdRule, -1, 0, false},
    {L("PerPageListPaperSrc", PerPageListPaperSrcList), 144, 48, kIdRule, -1, 0, false},
};

// The ids the keyword rules give the sample's short-record lists, in list order.
const struct {
    const char *section;
    std::vector<INT32> ids;
} kRuleIds[] = {
    {"NME_Density", {1, 2, 3}},
    {"Smoothing_op", {1, 2, 3}},
    {"Thinning_op", {1, 2}},
    {"BindingEdge_MFP", {14, 15, 16, 17}},
    {"FCoverTray", {32767, 257, 258, 259, 260, 4}},
    {"BCoverTray", {32767, 257, 258, 259, 260, 4}},
    {"SeparatePageTray", {32767, 257, 258, 259, 260, 4}},
    {"OHPIntTray", {257, 258, 259, 260, 4}},
    {"PIFrontCover", {1001, 1002}},
    {"PIBackCover", {1001, 1002}},
    {"PerPageListPaperSrc", {32767, 257, 258, 259, 260, 4, 1001, 1002}},
};

std::vector<INT32> RuleIds(const char *section)
{
    for (const auto &r : kRuleIds)
        if (strcmp(r.section, section) == 0)
            return r.ids;
    return {};
}

std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// The sample model's lists, read as the model build reads them.
struct OptionListSample : ::testing::Test {
    PddPtr file;
    ListModel m;
    void SetUp() override
    {
        file = OpenLinux(SamplePath());
        ASSERT_TRUE(file);
        PddReadModelLists(file.get(), &m.model);
    }
};

TEST_F(OptionListSample, EveryListReadsBackEqualToItsSources)
{
    for (const ListCheck &c : kListChecks) {
        SCOPED_TRACE(c.section);
        std::vector<SourceRecord> records = SampleRecords(c.section);
        const OptionEntry *list = ListOf(m.model, c.field);
        ASSERT_FALSE(records.empty());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(OptionListCount(list, c.stride), records.size());
        std::vector<INT32> ruleIds = RuleIds(c.section);
        for (DWORD i = 0; i < records.size(); i++) {
            SCOPED_TRACE(i);
            const SourceRecord &r = records[i];
            const OptionEntry *e = OptionListAt(list, c.stride, i);
            EXPECT_EQ(e->dwSize, c.stride);
            EXPECT_EQ(std::string(e->szKeyword), r.Text(0));
            EXPECT_EQ(e->dwMarked, 0u);
            bool noIcon = c.field == offsetof(ModelInfo, CombinationList) || c.field == offsetof(ModelInfo, FoldingList);
            EXPECT_EQ(e->wIcon, noIcon ? 0 : OPTION_ICON_WARNING);
            if (c.nameUnits) {
                EXPECT_EQ(Name((const WCHAR *)(e + 1)), r.Text(8));
            }
            INT32 id = c.idAt >= 0 ? (INT32)r.Number(c.idAt) : c.idAt == kIdPosition ? (INT32)i : ruleIds.at(i);
            EXPECT_EQ(e->nId, id);
            if (c.textAt >= 0) {
                EXPECT_EQ(Text((const char *)e + c.entryTextAt, OPTION_TEXT_LEN), r.Text(c.textAt));
            }
        }
        const OptionEntry *end = OptionListAt(list, c.stride, (DWORD)records.size());
        EXPECT_EQ(end->dwSize, c.endSize ? c.stride : 0u);
    }
}

TEST_F(OptionListSample, TailsOfPapersResolutionsTabPapersAndCollation)
{

    std::vector<SourceRecord> papers = SampleRecords("PaperSize");
    for (DWORD i = 0; i < papers.size(); i++) {
        const SourceRecord &r = papers[i];
        const PaperSizeEntry &e = EntryAt<PaperSizeEntry>(m.model.PaperSizeList, i);
        SCOPED_TRACE(e.head.szKeyword);
        EXPECT_EQ(Name(e.szName2), r.Text(8));
        EXPECT_EQ(Name(e.szAltName), r.Text(308));
        EXPECT_EQ(Name(e.szAltName2), r.Text(308));
        EXPECT_EQ(std::string(e.szDeviceName), r.Text(312));
        EXPECT_EQ(e.nWidth, r.Number(24));
        EXPECT_EQ(e.nLength, r.Number(28));
        EXPECT_EQ(e.bHasDotExtents, r.Number(40));
        EXPECT_EQ(e.dotExtents[0].nWidth, r.Number(48));
        EXPECT_EQ(e.dotExtents[0].nLength, r.Number(52));
        EXPECT_EQ(e.bHasMargins, r.Number(288));
        EXPECT_EQ(e.margins[0], r.Number(136));
        EXPECT_EQ(e.margins[3], r.Number(148));
        EXPECT_EQ(e.bHasDotMargins, r.Number(292));
        EXPECT_EQ(e.dotMargins[0].nResolution, r.Number(152));
        EXPECT_EQ(e.dotMargins[0].nBottom, r.Number(168));
        EXPECT_EQ(e.bLongEdgeBinding, r.Number(440));
        EXPECT_EQ(e.bPrintPosition, r.Number(444));
        EXPECT_EQ(std::string(e.szFinishedName), r.Text(448));
        EXPECT_EQ(e.nFinishedCode, r.Number(480));
        EXPECT_EQ(e.nFinishedLength, r.Number(488));
        EXPECT_EQ(std::string(e.szFinishedDeviceName), r.Text(492));
        EXPECT_EQ(e.bHasFinishedSize, r.Number(480) != 0 ? 1u : 0u);
    }
    // The user paper's limits and margins.
    const PaperSizeEntry *user = (const PaperSizeEntry *)OptionListFindKeyword(m.model.PaperSizeList, 1004, "userpaper");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->head.nId, 256);
    EXPECT_EQ(+m.model.UserPaperMinWidth, user->nWidth);
    EXPECT_EQ(+m.model.UserPaperMinLength, user->nLength);
    EXPECT_EQ(+m.model.UserPaperMaxWidth, 3200);
    EXPECT_EQ(+m.model.UserPaperMaxLength, 4830);
    INT32 margins[4];
    memcpy(margins, (const BYTE *)&m.model + offsetof(ModelInfo, UserPaperMargins), sizeof margins);
    EXPECT_EQ(margins[0], 43);
    EXPECT_EQ(margins[3], 43);

    std::vector<SourceRecord> out = SampleRecords("OutPaperSize");
    for (DWORD i = 0; i < out.size(); i++)
        EXPECT_EQ(Name(EntryAt<OutPaperSizeEntry>(m.model.OutPaperSizeList, i).szAltName), out[i].Text(308));

    const ResolutionEntry &r0 = EntryAt<ResolutionEntry>(m.model.ResolutionList, 0);
    const ResolutionEntry &r1 = EntryAt<ResolutionEntry>(m.model.ResolutionList, 1);
    EXPECT_EQ(r0.nResoH, 600);
    EXPECT_EQ(r0.nResoV, 600);
    EXPECT_EQ(r0.nResoHV, 848);
    EXPECT_EQ(r0.nBits, 4);
    EXPECT_EQ(r1.nBits, 1);

    std::vector<SourceRecord> tabs = SampleRecords("TabPaperPaperSize");
    for (DWORD i = 0; i < tabs.size(); i++) {
        const TabPaperEntry &t = EntryAt<TabPaperEntry>(m.model.TabPaperPaperSizeList, i);
        EXPECT_EQ(t.nWidth, tabs[i].Number(16));
        EXPECT_EQ(t.nLength, tabs[i].Number(20));
        EXPECT_EQ(t.nTabOffset, tabs[i].Number(24));
    }
    std::vector<SourceRecord> collate = SampleRecords("Collate");
    for (DWORD i = 0; i < collate.size(); i++) {
        const CollateEntry &c = EntryAt<CollateEntry>(m.model.CollateList, i);
        EXPECT_EQ(c.dwValue, collate[i].Number(24));
        EXPECT_EQ(std::string(c.szText1), collate[i].Text(28));
        EXPECT_EQ(std::string(c.szText2), collate[i].Text(92));
    }
    // Staple and punch variants are filled later, by the user-interface start-up.
    const FinishingEntry &staple = EntryAt<FinishingEntry>(m.model.StapleList, 1);
    EXPECT_EQ(staple.variants[0].dwPresent | staple.variants[1].dwPresent | staple.variants[2].dwPresent, 0u);
}

TEST_F(OptionListSample, RangesAndTrayTextsReadBackEqualToTheirSources)
{
    int32_t r[3];
    ASSERT_TRUE(SampleRange("Copies", r));
    EXPECT_EQ(+m.model.CopiesMin, r[0]);
    EXPECT_EQ(+m.model.CopiesMax, r[1]);
    ASSERT_TRUE(SampleRange("UserPaper_Width", r));
    EXPECT_EQ(+m.model.UserPaperWidthMin, r[0]);
    EXPECT_EQ(+m.model.UserPaperWidthMax, r[1]);
    ASSERT_TRUE(SampleRange("UserPaper_Length", r));
    EXPECT_EQ(+m.model.UserPaperLengthMin, r[0]);
    EXPECT_EQ(+m.model.UserPaperLengthMax, r[1]);
    ASSERT_TRUE(SampleRange("NME_StartNumber", r));
    EXPECT_EQ(+m.model.NmeStartNumberMin, r[0]);
    EXPECT_EQ(+m.model.NmeStartNumberMax, r[1]);
    const struct {
        const char *section;
        INT32 max, min;
    } wide[] = {{"Dnst_Density", m.model.DensityMax, m.model.DensityMin},
                {"ColAdj_Brightness", m.model.BrightnessMax, m.model.BrightnessMin},
                {"ColAdj_Contrast", m.model.ContrastMax, m.model.ContrastMin}};
    for (const auto &w : wide) {
        ASSERT_TRUE(SampleRange(w.section, r)) << w.section;
        EXPECT_EQ(w.min, r[0]) << w.section;
        EXPECT_EQ(w.max, r[1]) << w.section;
        INT32 values[3];
        EXPECT_TRUE(ReadRangeSection(file.get(), w.section, values));
        EXPECT_EQ(values[2], r[2]) << w.section;
    }

    for (const SourceRecord &rec : SampleRecords("ALL_InTray")) {
        const TrayKeywordRow *row = TrayKeywordTable;
        while (row->szKeyword[0] && rec.Text(0) != row->szKeyword)
            row++;
        ASSERT_TRUE(row->szKeyword[0]) << rec.Text(0);
        EXPECT_EQ(row->nTrayId, rec.Number(12));
        EXPECT_EQ(std::string(row->szText), rec.Text(28));
    }
}

// Each tray keeps its InTray head; a MediaTypeList_Tray record ending with its keyword renames it.
TEST_F(OptionListSample, MediaTypeTraysAreTheTraysRenamed)
{
    std::vector<SourceRecord> renames = SampleRecords("MediaTypeList_Tray");
    DWORD trays = OptionListCount(m.model.InTrayList, sizeof(InTrayEntry));
    ASSERT_EQ(OptionListCount(m.model.MediaTypeTrayList, sizeof(MediaTypeTrayEntry)), trays);
    for (DWORD i = 0; i < trays; i++) {
        const InTrayEntry &tray = EntryAt<InTrayEntry>(m.model.InTrayList, i);
        const MediaTypeTrayEntry &e = EntryAt<MediaTypeTrayEntry>(m.model.MediaTypeTrayList, i);
        std::string keyword = tray.head.szKeyword, name;
        for (const SourceRecord &r : renames) {
            std::string k = r.Text(0);
            if (k.size() > keyword.size() && k.compare(k.size() - keyword.size(), keyword.size(), keyword) == 0) {
                keyword = k;
                name = r.Text(8);
                break;
            }
        }
        EXPECT_EQ(e.head.dwSize, sizeof(MediaTypeTrayEntry));
        EXPECT_EQ(e.head.nId, tray.head.nId);
        EXPECT_EQ(std::string(e.head.szKeyword), keyword);
        EXPECT_EQ(Name(e.szName), name);
    }
    EXPECT_EQ(EntryAt<MediaTypeTrayEntry>(m.model.MediaTypeTrayList, trays).head.dwSize, sizeof(MediaTypeTrayEntry));
}

TEST(OptionListFallbacks, AFileWithoutTheSectionsLeavesListsNullAndTheRangesAsTheyWere)
{
    TrayTableGuard trays;
    std::string path = CompileOptions("section Version\n  record text Ver_Basic - \"1\"\nend\n");
    ASSERT_FALSE(path.empty());
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    m.model.CopiesMax = 99;
    m.model.CopiesMin = 2;
    m.model.UserPaperWidthMax = 1234;
    m.model.NmeStartNumberMax = 77;
    m.model.DensityMax = 5;
    PddReadModelLists(file.get(), &m.model);
    for (const ListCheck &c : kListChecks)
        EXPECT_EQ(ListOf(m.model, c.field), nullptr) << c.section;
    EXPECT_EQ(+m.model.MediaTypeTrayList, nullptr);
    EXPECT_EQ(+m.model.CopiesMax, 99);
    EXPECT_EQ(+m.model.CopiesMin, 2);
    EXPECT_EQ(+m.model.UserPaperWidthMax, 1234);
    EXPECT_EQ(+m.model.NmeStartNumberMax, 77);
    // The monochrome ranges are 0 without their sections.
    EXPECT_EQ(+m.model.DensityMax, 0);
    INT32 v[3] = {7, 7, 7};
    EXPECT_FALSE(ReadRangeSection(file.get(), "Dnst_Density", v));
    EXPECT_EQ(v[0] | v[1] | v[2], 0);
    // The tray table keeps its built-in ids and empty texts.
    EXPECT_EQ(memcmp(trays.saved, TrayKeywordTable, sizeof trays.saved), 0);
}

TEST(OptionListFallbacks, NullModelAndUnknownSectionDoNothing)
{
    PddPtr file = OpenLinux(SamplePath());
    ASSERT_TRUE(file);
    ListModel m;
    PddReadModelLists(file.get(), NULL);
    ReadOptionList(file.get(), &m.model, "InTray");        // not a generic list
    ReadOptionList(file.get(), &m.model, "NoSuchList");
    ReadLevelList(file.get(), &m.model, "EdgeType_op");
    ReadTrayOptionList(file.get(), &m.model, "FCoverTray", 3);
    for (const ListCheck &c : kListChecks)
        EXPECT_EQ(ListOf(m.model, c.field), nullptr) << c.section;
    // Without trays there are no media-type trays.
    ReadMediaTypeTrayList(file.get(), &m.model);
    EXPECT_EQ(+m.model.MediaTypeTrayList, nullptr);
}

// ---- the rules of the list kinds on small fixtures ----

TEST(OptionListRules, ASectionWithoutRecordsGivesAnEmptyListNotNull)
{
    std::string path = CompileOptions("section Staple\nend\nsection MediaType\nend\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadOptionList(file.get(), &m.model, "Staple");
    ReadOptionList(file.get(), &m.model, "MediaType");
    ASSERT_NE(+m.model.StapleList, nullptr);
    EXPECT_EQ(OptionListCount(m.model.StapleList, sizeof(FinishingEntry)), 0u);
    EXPECT_EQ(m.model.StapleList->dwSize, 0u);
    ASSERT_NE(+m.model.MediaTypeList, nullptr);
    EXPECT_EQ(m.model.MediaTypeList->dwSize, sizeof(TextOptionEntry));
}

TEST(OptionListRules, AnAbsentTrayPlacedFirstEmptiesTheTrayList)
{
    std::string path = CompileOptions("section InTray\n"
                                      "  record optmedia InTray1 \"Tray 1\" 257 0 TRAY1\n"
                                      "  record optmedia InTray2 \"Tray 2\" 258 1 TRAY2\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadInTrayList(file.get(), &m.model);
    ASSERT_NE(+m.model.InTrayList, nullptr);
    EXPECT_EQ(OptionListCount(m.model.InTrayList, sizeof(InTrayEntry)), 0u);
    const InTrayEntry &first = EntryAt<InTrayEntry>(m.model.InTrayList, 0);
    EXPECT_EQ(first.head.dwSize, sizeof(InTrayEntry));
    EXPECT_EQ(first.head.nId, 0);
    EXPECT_EQ(Name(first.szName), "");
    EXPECT_STREQ(first.szText, "TRAY1");
    EXPECT_STREQ(EntryAt<InTrayEntry>(m.model.InTrayList, 1).head.szKeyword, "InTray2");
}

TEST(OptionListRules, IdsFromPositionsAndKeywords)
{
    std::string path = CompileOptions("section Resolution\n"
                                      "  record optreso Reso_2bit \"a\" 300 300 424\n"
                                      "  record optreso Reso_8bit_1200 \"b\" 1200 1200 1697\n"
                                      "  record optreso abc \"c\" 600 600 848\n"
                                      "end\n"
                                      "section Smoothing_op\n"
                                      "  record text Smooth12\n  record text SmoothHigh\n  record text 7\n"
                                      "end\n"
                                      "section NME_Density\n"
                                      "  record text nme_density_dark\n  record text NME_DENSITY_LIGHT\n"
                                      "  record text NME_Density_Medium\n"
                                      "end\n"
                                      "section BindingEdge_MFP\n"
                                      "  record text leftbinding\n  record text CenterBinding\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadResolutionList(file.get(), &m.model);
    ReadLevelList(file.get(), &m.model, "Smoothing_op");
    ReadNmeDensityList(file.get(), &m.model);
    ReadBindingEdgeMfpList(file.get(), &m.model);
    const struct {
        const OptionEntry *list;
        DWORD stride;
        std::vector<INT32> ids;
    } cases[] = {
        {m.model.ResolutionList, sizeof(ResolutionEntry), {0, 1, 2}},
        {m.model.SmoothingOpList, sizeof(NamedOptionEntry), {2, 0, 7}},
        {m.model.NmeDensityList, sizeof(NamedOptionEntry), {3, 1, 2}},
        {m.model.BindingEdgeMfpList, sizeof(NamedOptionEntry), {15, 0}},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(OptionListCount(c.list, c.stride), c.ids.size());
        for (DWORD i = 0; i < c.ids.size(); i++)
            EXPECT_EQ(OptionListAt(c.list, c.stride, i)->nId, c.ids[i]) << OptionListAt(c.list, c.stride, i)->szKeyword;
    }
    const short bits[] = {2, 8, 0};
    for (DWORD i = 0; i < 3; i++)
        EXPECT_EQ(EntryAt<ResolutionEntry>(m.model.ResolutionList, i).nBits, bits[i]);
    EXPECT_EQ(EntryAt<ResolutionEntry>(m.model.ResolutionList, 1).nResoHV, 1697);
}

TEST(OptionListRules, TraysTakeTheIdsOfTheTrayTable)
{
    TrayTableGuard trays;
    std::string path = CompileOptions("section OHPIntTray\n"
                                      "  record text ohpint_tray2\n  record text PIFTray1\n  record text OHPInt_LCT\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadTrayOptionList(file.get(), &m.model, "OHPIntTray", 8);
    ASSERT_EQ(OptionListCount(m.model.OHPIntTrayList, sizeof(NamedOptionEntry)), 3u);
    const INT32 ids[] = {258, 0, 1000};
    for (DWORD i = 0; i < 3; i++)
        EXPECT_EQ(OptionListAt(m.model.OHPIntTrayList, sizeof(NamedOptionEntry), i)->nId, ids[i]);
    // The bit names the list, whatever section is read into it.
    ReadTrayOptionList(file.get(), &m.model, "OHPIntTray", 64);
    EXPECT_NE(+m.model.PerPageListPaperSrcList, nullptr);
}

TEST(OptionListRules, MediaTypeTraysRenameOnlyByALongerKeyword)
{
    std::string path = CompileOptions("section InTray\n"
                                      "  record optmedia Tray1 \"T1\" 257 1\n"
                                      "  record optmedia InTray1 \"I1\" 258 1\n"
                                      "  record optmedia InTray2 \"I2\" 259 1\n"
                                      "end\n"
                                      "section MediaTypeList_Tray\n"
                                      "  record text InTray2 - \"same length\"\n"
                                      "  record text X_INTRAY1 - \"first tray wins\"\n"
                                      "  record text Y_InTray1 - \"second\"\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadInTrayList(file.get(), &m.model);
    ReadMediaTypeTrayList(file.get(), &m.model);
    const struct {
        const char *keyword, *name;
    } want[] = {{"X_INTRAY1", "first tray wins"}, {"Y_InTray1", "second"}, {"InTray2", ""}};
    ASSERT_EQ(OptionListCount(m.model.MediaTypeTrayList, sizeof(MediaTypeTrayEntry)), 3u);
    for (DWORD i = 0; i < 3; i++) {
        const MediaTypeTrayEntry &e = EntryAt<MediaTypeTrayEntry>(m.model.MediaTypeTrayList, i);
        EXPECT_STREQ(e.head.szKeyword, want[i].keyword);
        EXPECT_EQ(Name(e.szName), want[i].name);
    }
}

TEST(OptionListRules, PaperFieldsAreCopiedOnlyWithTheirFlags)
{
    // A full paper record: every field, the extra flag and values included.
    std::string body =
        "struct fullpaper size 620 : ansi key, zero 4, wide display, zero 4, i32 code, zero 4, i32 width, i32 length, \\\n"
        "  i32 maxwidth, i32 maxlength, u32 hasdots, i32 dres, i32 dw, i32 dl, zero 60, zero 8, u32 extra, i32 e1, \\\n"
        "  i32 e2, i32 left, i32 top, i32 right, i32 bottom, zero 120, i32 x1, i32 x2, i32 x3, i32 x4, \\\n"
        "  u32 hasmargins, u32 hasdotmargins, u32 hasextra, zero 8, wide altname, char[128] device, \\\n"
        "  u32 longedge, u32 printpos, char[32] finname, i32 fincode, i32 finwidth, i32 finlength, char[128] findevice\n"
        "section PaperSize\n"
        "  record fullpaper A4 \"A4\" 9 2100 2970 0 0 0 600 4960 7016 1 11 12 43 43 43 43 1 2 3 4 0 0 1 - A4 1 1 \\\n"
        "    A5 11 1480 2100\n"
        "  record fullpaper userpaper \"U\" 256 900 1390 3200 4830 1 600 1 1 0 5 5 40 41 42 43 9 9 9 9 1 0 0 - CUSTOM 0 0 \\\n"
        "    A5 11 1480 2100 A5\n"
        "end\n";
    std::string path = CompileOptions(body);
    ASSERT_FALSE(path.empty());
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadPaperSizeList(file.get(), &m.model);
    const PaperSizeEntry &a4 = EntryAt<PaperSizeEntry>(m.model.PaperSizeList, 0);
    const PaperSizeEntry &user = EntryAt<PaperSizeEntry>(m.model.PaperSizeList, 1);
    EXPECT_EQ(a4.dotExtents[0].nWidth, 0);    // no dot-extent flag
    EXPECT_EQ(a4.dwExtraFlag, 1u);
    EXPECT_EQ(a4.nExtra[1], 12);
    EXPECT_EQ(a4.margins[0], 0);              // no margin flag
    EXPECT_EQ(a4.extraValues[3], 4);
    EXPECT_EQ(a4.bHasFinishedSize, 0u);       // no finished device name
    EXPECT_EQ(user.dotExtents[0].nResolution, 600);
    EXPECT_EQ(user.nExtra[0], 0);             // no extra flag
    EXPECT_EQ(user.margins[2], 42);
    EXPECT_EQ(user.extraValues[0], 0);
    EXPECT_EQ(user.bHasFinishedSize, 1u);
    // The keyword is compared with "UserPaper" ignoring case.
    EXPECT_EQ(+m.model.UserPaperMinWidth, 900);
    EXPECT_EQ(+m.model.UserPaperMaxLength, 4830);
    INT32 margins[4], extra[4];
    memcpy(margins, (const BYTE *)&m.model + offsetof(ModelInfo, UserPaperMargins), sizeof margins);
    memcpy(extra, (const BYTE *)&m.model + offsetof(ModelInfo, UserPaperExtra), sizeof extra);
    EXPECT_EQ(margins[3], 43);
    EXPECT_EQ(extra[0], 0);
}

TEST(OptionListRules, RangesAreCutTo16BitsAndReadOnlyWithTheirSection)
{
    std::string path = CompileOptions("section Copies\n  range -1 70000 1\nend\n"
                                      "section UserPaper_Length\n  range 1480 4830 2970\nend\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    m.model.UserPaperWidthMin = 11;
    m.model.UserPaperWidthMax = 22;
    ReadCopiesRange(file.get(), &m.model);
    ReadUserPaperRanges(file.get(), &m.model);
    EXPECT_EQ(+m.model.CopiesMax, 70000 & 0xFFFF);
    EXPECT_EQ(+m.model.CopiesMin, 0xFFFF);
    EXPECT_EQ(+m.model.UserPaperWidthMin, 11);
    EXPECT_EQ(+m.model.UserPaperWidthMax, 22);
    EXPECT_EQ(+m.model.UserPaperLengthMin, 1480);
    EXPECT_EQ(+m.model.UserPaperLengthMax, 4830);
}

// ---- bounds on what the file supplies ----

TEST(OptionListBounds, LongKeywordsNamesAndTextsStayInTheirFields)
{
    std::string key40(40, 'K'), name60(60, 'n'), text128(128, 't');
    std::string path = CompileOptions("section InTray\n  record optmedia " + key40 + " \"" + name60 + "\" 257 1 " + text128 +
                                      "\n  record optmedia InTray2 \"Tray 2\" 258 1\nend\n");
    ASSERT_FALSE(path.empty());
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadInTrayList(file.get(), &m.model);
    const InTrayEntry &e = EntryAt<InTrayEntry>(m.model.InTrayList, 0);
    EXPECT_EQ(std::string(e.head.szKeyword), key40.substr(0, 31));
    EXPECT_EQ(Name(e.szName), name60.substr(0, 31));
    // A text that fills the field keeps no terminator; the next field is untouched.
    EXPECT_EQ(memcmp(e.szText, text128.data(), 128), 0);
    for (BYTE b : e.reserved)
        EXPECT_EQ(b, 0);
    EXPECT_STREQ(EntryAt<InTrayEntry>(m.model.InTrayList, 1).head.szKeyword, "InTray2");
}

// The count block of "OutputTray" in a compiled fixture, for damage.
DWORD CountBlockOf(const std::vector<BYTE> &bytes, const char *section)
{
    for (DWORD at = PDD_FIRST_SECTION; at + PDD_SECTION_BODY_AT <= bytes.size();) {
        if (strncmp((const char *)&bytes[at], section, PDD_SECTION_NAME_LEN) == 0)
            return at + PDD_COUNT_BLOCK_AT;
        at = GetU32(bytes, at + offsetof(PddSection, dwNextSection));
        if (at == 0)
            break;
    }
    return 0;
}

const DWORD kAtLeast3 = 0xFFFFFFFF;

TEST(OptionListBounds, CountsAndOffsetsOfADamagedSection)
{
    std::string path = CompileOptions("section OutputTray\n"
                                      "  record optbasic A \"a\" 1\n  record optbasic B \"b\" 2\n  record optbasic C \"c\" 3\n"
                                      "end\n");
    std::vector<BYTE> good = ReadBytes(path);
    DWORD counts = CountBlockOf(good, "OutputTray");
    ASSERT_NE(counts, 0u);
    DWORD index = GetU32(good, counts + 8);
    const struct {
        const char *what;
        DWORD at, value;
        DWORD listed;   // entries before the first empty keyword; kAtLeast3: 3 or more
    } cases[] = {
        {"a count far beyond the file", counts, 0x7FFFFFFF, kAtLeast3},
        {"a negative count", counts, 0xFFFFFFFF, 0},
        {"an index beyond the end", counts + 8, 0xFFFFFFF0, 0},
        {"a record beyond the end", index + 4, 0xFFFFFF00, 1},
        {"a keyword beyond the end", GetU32(good, index), 0xFFFFFFFF, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bad = good;
        PutU32(bad, c.at, c.value);
        PddPtr file = OpenLinux(WriteTemp(bad));
        ASSERT_TRUE(file);
        ListModel m;
        ReadOptionList(file.get(), &m.model, "OutputTray");
        ASSERT_NE(+m.model.OutputTrayList, nullptr);
        DWORD listed = OptionListCount(m.model.OutputTrayList, sizeof(LongTextOptionEntry));
        if (c.listed == kAtLeast3)
            EXPECT_GE(listed, 3u);
        else
            EXPECT_EQ(listed, c.listed);
    }
}

// Every reader over the sample file cut short at many lengths and with bytes changed: nothing
// is read beyond what the file holds (the sanitizer build checks) and nothing leaks.
TEST(OptionListBounds, TruncatedAndScrambledSampleFiles)
{
    TrayTableGuard trays;
    PddPtr file = OpenLinux(SamplePath());
    ASSERT_TRUE(file);
    ASSERT_NE(file->pBuffer, nullptr);
    std::vector<BYTE> original(file->pBuffer, file->pBuffer + file->dwSize);
    DWORD size = file->dwSize;
    DeviceOption savedDefaults = g_DefaultDeviceOption;
    auto readAll = [&]() {
        ListModel m;
        PddReadModelLists(file.get(), &m.model);
        ProcessModelGuard process(&m.model);
        FreeDevOptionDefs(BuildDevOptionDefs(file.get()));
        FreeMediaTypeLists(BuildMediaTypeLists(file.get()));
    };
    for (DWORD cut = 0; cut < size; cut += 61) {
        file->dwSize = cut;
        readAll();
    }
    file->dwSize = size;
    UINT32 seed = 12345;
    for (int round = 0; round < 200; round++) {
        memcpy(file->pBuffer, original.data(), size);
        for (int k = 0; k < 16; k++) {
            seed = seed * 1664525u + 1013904223u;
            file->pBuffer[(seed >> 8) % size] = (BYTE)(seed >> 24);
        }
        readAll();
    }
    g_DefaultDeviceOption = savedDefaults;
}

}  // namespace
