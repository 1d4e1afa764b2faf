// The media-type dialog lists: built from the sample model and its "unknown" texts, packed
// orientations, entries left out when their texts are missing, and the chained-text reader.
#include <gtest/gtest.h>
#include <string.h>
#include "media_type_lists.h"
#include "options_test_util.h"

namespace {

struct MediaLists {
    MediaTypeLists *lists;
    explicit MediaLists(MediaTypeLists *l) : lists(l) {}
    ~MediaLists() { FreeMediaTypeLists(lists); }
};

std::string SampleText(const char *section, const char *keyword)
{
    for (const SourceRecord &r : SampleRecords(section))
        if (r.Text(0) == keyword)
            return r.Text(8);
    return "";
}

void ExpectEntry(const NamedOptionEntry &e, const std::string &keyword, INT32 id, const std::string &name)
{
    EXPECT_EQ(e.head.dwSize, sizeof(NamedOptionEntry));
    EXPECT_EQ(std::string(e.head.szKeyword), keyword);
    EXPECT_EQ(e.head.nId, id);
    EXPECT_EQ(e.head.dwMarked, 0u);
    EXPECT_EQ(e.head.wIcon, OPTION_ICON_WARNING);
    EXPECT_EQ(Name(e.szName), name);
}

TEST(MediaTypeLists, SampleModelListsEndWithTheirUnknownEntries)
{
    TrayTableGuard trays;
    PddPtr file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(file);
    ListModel m;
    PddReadModelLists(file.get(), &m.model);
    ProcessModelGuard process(&m.model);
    MediaLists built(BuildMediaTypeLists(file.get()));
    ASSERT_NE(built.lists, nullptr);

    const struct {
        const NamedOptionEntry *array;
        const OptionEntry *source;
        DWORD stride;
        const char *section, *unknown;
        INT32 unknownId;
    } arrays[] = {
        {built.lists->sizes, m.model.PaperSizeList, sizeof(PaperSizeEntry), "MediaTypeList_Size",
         "MediaTypeList_Size_Unknown", -1},
        {built.lists->types, m.model.MediaTypeList, sizeof(TextOptionEntry), "MediaTypeList_Type",
         "MediaTypeList_Type_Unknown", -1},
        {built.lists->weights, m.model.MediaWeightList, sizeof(TextOptionEntry), "MediaTypeList_Weight",
         "MediaTypeList_Weight_Unknown", -1},
        {built.lists->colours, m.model.MediaColorList, sizeof(TextOptionEntry), "MediaTypeList_Color",
         "MediaTypeList_Color_Unknown", -1},
        {built.lists->holes, m.model.MediaPrePunchedList, sizeof(TextOptionEntry), "MediaTypeList_Hole",
         "MediaTypeList_Hole_Unknown", 255},
    };
    for (const auto &a : arrays) {
        SCOPED_TRACE(a.section);
        DWORD n = OptionListCount(a.source, a.stride);
        ASSERT_GT(n, 0u);
        for (DWORD i = 0; i < n; i++) {
            const OptionEntry *from = OptionListAt(a.source, a.stride, i);
            ExpectEntry(a.array[i], from->szKeyword, from->nId, Name((const WCHAR *)(from + 1)));
        }
        std::string text = SampleText(a.section, a.unknown);
        ASSERT_FALSE(text.empty());
        ExpectEntry(a.array[n], a.unknown, a.unknownId, text);
        EXPECT_EQ(a.array[n + 1].head.szKeyword[0], 0);
    }
    const NamedOptionEntry *o = built.lists->orientations;
    ExpectEntry(o[0], "MediaTypeList_Portrait", 1, SampleText("MediaTypeList_Orient", "MediaTypeList_Portrait"));
    ExpectEntry(o[1], "MediaTypeList_Landscape", 2, SampleText("MediaTypeList_Orient", "MediaTypeList_Landscape"));
    ExpectEntry(o[2], "MediaTypeList_Orient_Unknown", -1,
                SampleText("MediaTypeList_Orient", "MediaTypeList_Orient_Unknown"));
    EXPECT_EQ(o[3].head.szKeyword[0], 0);
}

TEST(MediaTypeLists, MissingTextsLeaveTheUnknownEntriesOut)
{
    std::string path = CompileOptions("section MediaType\n"
                                      "  record optmedia Plain \"plain paper\" 257\n"
                                      "end\n"
                                      "section MediaTypeList_Orient\n"
                                      "  record text MediaTypeList_Portrait - \"portrait\"\n"
                                      "  record text mediatypelist_orient_unknown - \"unknown\"\n"
                                      "end\n"
                                      "section MediaTypeList_Type\n"
                                      "  record text MediaTypeList_Type_Unknown\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    ListModel m;
    ReadOptionList(file.get(), &m.model, "MediaType");
    ProcessModelGuard process(&m.model);
    MediaLists built(BuildMediaTypeLists(file.get()));
    ASSERT_NE(built.lists, nullptr);
    // Orientations are packed: no gap where the landscape text is missing.
    const NamedOptionEntry *o = built.lists->orientations;
    ExpectEntry(o[0], "MediaTypeList_Portrait", 1, "portrait");
    ExpectEntry(o[1], "MediaTypeList_Orient_Unknown", -1, "unknown");
    EXPECT_EQ(o[2].head.szKeyword[0], 0);
    // An empty text and a missing section leave a blank end entry; null lists count as empty.
    ExpectEntry(built.lists->types[0], "Plain", 257, "plain paper");
    ExpectEntry(built.lists->types[1], "", 0, "");
    ExpectEntry(built.lists->sizes[0], "", 0, "");
    ExpectEntry(built.lists->holes[0], "", 0, "");
}

TEST(MediaTypeLists, NothingWithoutAFileOrAModel)
{
    PddPtr file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(file);
    ProcessModelGuard none(nullptr);
    EXPECT_EQ(BuildMediaTypeLists(file.get()), nullptr);
    ListModel m;
    ProcessModelGuard process(&m.model);
    EXPECT_EQ(BuildMediaTypeLists(nullptr), nullptr);
    FreeMediaTypeLists(nullptr);
}

TEST(MediaTypeLists, ChainedTextIsCutAndItsWalkBounded)
{
    std::string long60(60, 'L');
    std::string path = CompileOptions("section Texts\n"
                                      "  record text First - \"one\"\n"
                                      "  record text LONG - \"" + long60 + "\"\n"
                                      "  record text first - \"shadowed\"\n"
                                      "end\n");
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    WCHAR text[OPTION_NAME_LONG];
    EXPECT_TRUE(ReadChainedText(file.get(), "Texts", "FIRST", text));
    EXPECT_EQ(Name(text), "one");
    EXPECT_TRUE(ReadChainedText(file.get(), "Texts", "long", text));
    EXPECT_EQ(Name(text), long60.substr(0, 47));
    EXPECT_FALSE(ReadChainedText(file.get(), "Texts", "Third", text));
    EXPECT_EQ(text[0], 0);
    EXPECT_FALSE(ReadChainedText(file.get(), "NoSection", "First", text));

    // A chain that points back to its first record ends after the section's count.
    std::vector<BYTE> bytes = ReadBytes(path);
    DWORD section = PddFindSection(file.get(), "Texts");
    DWORD first = GetU32(bytes, section + offsetof(PddSection, dwFirstRecord));
    PutU32(bytes, first + offsetof(PddTextRecord, dwNext), first);
    PutU32(bytes, section + PDD_COUNT_BLOCK_AT, 0x7FFFFFFF);
    PddPtr looped = OpenLinux(WriteTemp(bytes));
    ASSERT_TRUE(looped);
    EXPECT_FALSE(ReadChainedText(looped.get(), "Texts", "LONG", text));
}

}  // namespace
