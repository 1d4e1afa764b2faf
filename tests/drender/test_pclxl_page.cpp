// PCL XL page operators: BeginPage values from the begin-page command table, the attributes
// that repeat only on change, EndPage's side accounting and copy count.
#include <gtest/gtest.h>

#include <string.h>

#include <initializer_list>
#include <utility>

#include "pclxl/pclxl_page.h"
#include "xl_test_sink.h"

namespace {

// A begin-page command table built in memory, each list ended by an all-zero record.
class CommandTable
{
public:
    typedef std::initializer_list<std::pair<const char*, const char*>> Options;

    // Appends one entry with its options and returns the table, so calls can be chained. Names and
    // option lists are pushed together, which keeps them at the same index for Get.
    CommandTable& Add(const char* pszEntry, Options options)
    {
        m_names.push_back(pszEntry);
        m_options.emplace_back();
        for (const auto& o : options)
        {
            // The record starts zeroed and the copies stop one character short, so both texts stay
            // terminated even when strncpy cuts them.
            PjlCommandOption option = {};
            strncpy(option.szName, o.first, sizeof option.szName - 1);
            strncpy(option.szText, o.second, sizeof option.szText - 1);
            m_options.back().push_back(option);
        }
        // The zero record ends the list for the reader. An entry added without options still gets
        // it and so has a valid, empty list.
        m_options.back().push_back(PjlCommandOption{});
        return *this;
    }

    // Builds the entries anew from the names and lists. Pointers into the option lists are taken
    // only here, so a table can be returned by value before its first Get. The result belongs to
    // this object, and an entry added afterwards appears only after another Get.
    const PjlCommandEntry* Get()
    {
        m_entries.clear();
        for (size_t i = 0; i < m_names.size(); i++)
        {
            PjlCommandEntry entry = {};
            strncpy(entry.szName, m_names[i], sizeof entry.szName - 1);
            entry.pOptions = m_options[i].data();
            m_entries.push_back(entry);
        }
        m_entries.push_back(PjlCommandEntry{});
        return m_entries.data();
    }

private:
    // Kept as pointers, not copies: a name passed to Add must outlive the table, as the string
    // literals used here do. Option texts are copied.
    std::vector<const char*> m_names;
    std::vector<std::vector<PjlCommandOption>> m_options;
    std::vector<PjlCommandEntry> m_entries;
};

// The sample table: option names are the model's keywords, texts the PCL XL values.
CommandTable SampleTable()
{
    CommandTable table;
    // The tray options cover each kind of text: a known name, a number, an unknown name, a number
    // too large for a byte and a vendor-unique text. BP_DoubleSides has no options because its
    // mere presence lets the duplex attribute out.
    table.Add("BP_InTray", {{"InTray1", "eUpperCassette"},
                            {"Manual", "eManualFeed"},
                            {"Numeric", "2"},
                            {"Unknown", "eNoSuchTray"},
                            {"Big", "300"},
                            {"Vdu", "VDU/248_152/"}})
         .Add("BP_OutPaperSize", {{"A4", "eA4Paper"},
                                  {"Letter", "eLetterPaper"},
                                  {"Num", "26"},
                                  {"A4TAB", "22"},
                                  {"LetterTAB", "23"},
                                  {"Vdu", "VDU/194_7/"}})
         .Add("BP_MediaType", {{"Plain", "0"},
                               {"Thick", "Thick1"},
                               {"Vdu", "VDU/200_AB/"}})
         .Add("BP_DoubleSides", {});
    return table;
}

XlPageMedia A4Plain()
{
    // With the sample table this page gives tray 4 and size 2. Its media text "0" is a number, so
    // it yields no MediaType. Most tests change one field of this page and compare the whole
    // output.
    XlPageMedia media = {};
    media.wTrayId = 257;
    media.pszTrayKeyword = "InTray1";
    media.wOutPaperId = 9;
    media.pszOutPaperKeyword = "A4";
    media.wMediaTypeId = 1;
    media.pszMediaKeyword = "Plain";
    media.bOrientation = 1;
    media.bDuplex = 1;
    return media;
}

// A state in which the sample page's tray, media and duplex were already sent.
XlPageState SentState()
{
    XlPageState state = {};
    state.wLastTraySent = 257;
    state.wLastMediaTypeSent = 1;
    state.bLastDuplexSent = 1;
    return state;
}

std::string BeginPageHex(XlPageState* pState, const PjlCommandEntry* pTable,
                         const XlPageMedia& media)
{
    // The sink is new for each call but the state is the caller's, so repeated calls with one
    // state behave like successive pages.
    MemSink mem;
    MemSinkInit(&mem);
    XlWriteBeginPage(&mem.sink, pState, pTable, &media);
    return HexOf(mem.bytes);
}

TEST(PclXlPage, RepeatedSettingsSendOnlyOrientationAndSize)
{
    CommandTable table = SampleTable();
    // In a zeroed state nothing counts as sent, so the first page must carry its tray and duplex
    // setting too.
    XlPageState state = {};
    XlPageMedia media = A4Plain();
    // Read in groups: C0 04 F8 26 is the tray, C0 00 F8 28 the orientation, C0 02 F8 25 the size,
    // C0 00 F8 34 one-sided printing, and 43 the operator. The second page keeps only orientation,
    // size and operator.
    EXPECT_EQ(BeginPageHex(&state, table.Get(), media),
              "C0 04 F8 26 C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43");
    EXPECT_EQ(BeginPageHex(&state, table.Get(), media), "C0 00 F8 28 C0 02 F8 25 43");
    EXPECT_EQ(state.wLastTraySent, 257);
    EXPECT_EQ(state.wLastMediaTypeSent, 1);
    EXPECT_EQ(state.bLastDuplexSent, 1);
    EXPECT_EQ(state.bCurrentDuplex, 1);
}

TEST(PclXlPage, MediaSourceFromTrayText)
{
    struct { const char* keyword; const char* hex; } cases[] = {
        {"InTray1",  "C0 04 F8 26 C0 00 F8 28 C0 02 F8 25 43"},
        {"Manual",   "C0 02 F8 26 C0 00 F8 28 C0 02 F8 25 43"},
        {"Numeric",  "C0 02 F8 26 C0 00 F8 28 C0 02 F8 25 43"},
        {"Unknown",  "C0 01 F8 26 C0 00 F8 28 C0 02 F8 25 43"},  // name not in the table
        {"NoOption", "C0 01 F8 26 C0 00 F8 28 C0 02 F8 25 43"},  // option missing
        {nullptr,    "C0 01 F8 26 C0 00 F8 28 C0 02 F8 25 43"},  // tray not in the model
        {"Big",      "C0 01 F8 26 C0 00 F8 28 C0 02 F8 25 43"},  // number beyond one byte
        {"Vdu",      "F8 98 46 C0 00 F8 28 C0 02 F8 25 43"},     // never a MediaSource
    };
    CommandTable table = SampleTable();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keyword ? c.keyword : "(null)");
        XlPageState state = SentState();
        XlPageMedia media = A4Plain();
        // The id must differ from the 257 in SentState, or the tray would count as already sent
        // and its bytes would be missing.
        media.wTrayId = 300;
        media.pszTrayKeyword = c.keyword;
        EXPECT_EQ(BeginPageHex(&state, table.Get(), media), c.hex);
    }
}

TEST(PclXlPage, VendorUniqueTrayRepeatsOnEveryPage)
{
    CommandTable table = SampleTable();
    XlPageState state = SentState();
    XlPageMedia media = A4Plain();
    media.wTrayId = 300;
    media.pszTrayKeyword = "Vdu";
    for (int page = 0; page < 2; page++)
    {
        SCOPED_TRACE(page);
        EXPECT_EQ(BeginPageHex(&state, table.Get(), media),
                  "F8 98 46 C0 00 F8 28 C0 02 F8 25 43");
    }
    // The vendor-unique tray is not recorded as sent. That is why the second page finds a changed
    // tray again and repeats the text.
    EXPECT_EQ(state.wLastTraySent, 257);
}

// The MediaSize value of the sample page whose output size option has the given text.
BYTE MediaSizeOf(const char* pszText, WORD wOutPaperId = 9)
{
    // The table holds only the size entry. Tray, media and duplex match the sent state, so nothing
    // but orientation and size precedes the operator.
    CommandTable table;
    table.Add("BP_OutPaperSize", {{"Size", pszText}});
    XlPageState state = SentState();
    XlPageMedia media = A4Plain();
    media.pszOutPaperKeyword = "Size";
    media.wOutPaperId = wOutPaperId;
    MemSink mem;
    MemSinkInit(&mem);
    XlWriteBeginPage(&mem.sink, &state, table.Get(), &media);
    // BeginPage ends with MediaSize: ubyte value, attribute 0x25, operator.
    size_t cb = mem.bytes.size();
    // Nine bytes are two attributes of four bytes each and the operator. A fatal assertion cannot
    // be used in a function that returns a value, so the short case is also left by hand, with a
    // value no row expects.
    EXPECT_GE(cb, 9u);
    if (cb < 9)
        return 0xFF;
    // Counted from the end: operator, attribute number, F8, value. This works because no duplex
    // attribute follows the size here.
    EXPECT_EQ(mem.bytes[cb - 2], 0x25);
    return mem.bytes[cb - 4];
}

TEST(PclXlPage, MediaSizeNames)
{
    // Names must match in case: "ea4paper" falls back to 50 like an unknown name. A number is
    // taken as it stands if it fits a byte, so "26" gives 26 and "300" gives 50. A vendor-unique
    // text also leaves 50 as the size.
    struct { const char* name; BYTE value; } rows[] = {
        {"eLetterPaper", 0},        {"eLegalPaper", 1},         {"eA4Paper", 2},
        {"eExecPaper", 3},          {"eLedgerPaper", 4},        {"eA3Paper", 5},
        {"eCOM10Envelope", 6},      {"eMonarchEnvelope", 7},    {"eC5Envelope", 8},
        {"eDLEnvelope", 9},         {"eJB4Paper", 10},          {"eJB5Paper", 11},
        {"eB5Envelope", 12},        {"eJPostcard", 14},         {"eJDoublePostcard", 15},
        {"eA5Paper", 16},           {"eA6Paper", 17},           {"eJB6Paper", 18},
        {"JIS16K", 20},             {"JISExec", 21},            {"e4x6inchPaper", 42},
        {"e11x14inchPaper", 70},    {"eDK8Paper", 140},         {"eYoukei4Paper", 151},
        {"eA3WidePaper", 185},      {"eSPFolio", 195},          {"eEnvelopeChou3", 196},
        {"eEnvelopeChou4", 197},    {"eKAI_32", 198},           {"eKAI_16", 199},
        {"eKAI_8", 200},            {"eC6Envelope", 202},       {"eISOB5Paper", 226},
        {"eStatementPaper", 232},   {"eFolioPaper", 233},       {"eFoolscapPaper", 234},
        {"eQuartoPaper", 235},      {"eUSGovtLetterPaper", 239}, {"e12x18inchPaper", 246},
        // fallbacks and numbers
        {"eNoSuchPaper", 50},       {"ea4paper", 50},           {"26", 26},
        {"300", 50},                {"VDU/194_7/", 50},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(MediaSizeOf(r.name), r.value);
    }
}

TEST(PclXlPage, UserDefinedSizeIsAlways50)
{
    // Paper id 256 overrides the option's text, whether that is a known name or a valid number.
    EXPECT_EQ(MediaSizeOf("eA4Paper", 256), 50);
    EXPECT_EQ(MediaSizeOf("2", 256), 50);
}

TEST(PclXlPage, SizeFallsBackWithoutTableEntryOrOption)
{
    XlPageState state = {};
    // Without a table the tray falls back to 1 and the size to 0x32, which is 50. The duplex
    // attribute is left out.
    EXPECT_EQ(BeginPageHex(&state, nullptr, A4Plain()),
              "C0 01 F8 26 C0 00 F8 28 C0 32 F8 25 43");
    EXPECT_EQ(state.wLastMediaTypeSent, 1);  // recorded, though nothing could be sent
    EXPECT_EQ(state.bCurrentDuplex, 1);
    // Unlike the media type, duplex counts as sent only when its attribute really went out.
    EXPECT_EQ(state.bLastDuplexSent, 0);

    CommandTable table = SampleTable();
    XlPageState sent = SentState();
    XlPageMedia media = A4Plain();
    media.pszOutPaperKeyword = nullptr;
    EXPECT_EQ(BeginPageHex(&sent, table.Get(), media), "C0 00 F8 28 C0 32 F8 25 43");
}

TEST(PclXlPage, TabPaperReplacesTheOutputSize)
{
    CommandTable table = SampleTable();
    // The tab size id, not the output paper, picks the option: 9 leads to A4TAB with 22 and 1 to
    // LetterTAB with 23. The output paper stays A4, which would have given 2. A user-defined tab
    // size gets 50.
    struct { WORD size; BYTE value; } cases[] = {{9, 22}, {1, 23}, {256, 50}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        XlPageState state = SentState();
        XlPageMedia media = A4Plain();
        media.fTabPaper = TRUE;
        media.wTabPaperSize = c.size;
        MemSink mem;
        MemSinkInit(&mem);
        XlWriteBeginPage(&mem.sink, &state, table.Get(), &media);
        ASSERT_EQ(mem.bytes.size(), 9u);
        // Orientation fills bytes 0 to 3 and byte 4 is the ubyte tag, so the size value is at
        // index 5.
        EXPECT_EQ(mem.bytes[5], c.value);
    }
}

// MediaType goes only when the media changes, and only for a name.
TEST(PclXlPage, MediaTypeOnChangeAndOnlyForNames)
{
    // The rows are successive pages over one state, so their order matters: the second sends no
    // media type only because the first has just sent it. "Thick1" goes out as a byte array of 6
    // characters followed by attribute 27.
    struct { WORD id; const char* keyword; const char* hex; } pages[] = {
        {2, "Thick", "C0 00 F8 28 C0 02 F8 25 C8 C1 06 00 54 68 69 63 6B 31 F8 27 43"},
        {2, "Thick", "C0 00 F8 28 C0 02 F8 25 43"},
        {1, "Plain", "C0 00 F8 28 C0 02 F8 25 43"},  // numeric text: nothing to send
        {3, "Vdu",   "C8 C1 02 00 41 42 46 C0 00 F8 28 C0 02 F8 25 43"},
        {4, nullptr, "C0 00 F8 28 C0 02 F8 25 43"},  // media type not in the model
    };
    CommandTable table = SampleTable();
    XlPageState state = SentState();
    for (const auto& p : pages)
    {
        SCOPED_TRACE(p.id);
        XlPageMedia media = A4Plain();
        media.wMediaTypeId = p.id;
        media.pszMediaKeyword = p.keyword;
        EXPECT_EQ(BeginPageHex(&state, table.Get(), media), p.hex);
        // The id is recorded even when its text gave nothing to send.
        EXPECT_EQ(state.wLastMediaTypeSent, p.id);
    }
}

TEST(PclXlPage, OrientationAndDuplexAttributes)
{
    // Orientation is 0 for portrait and 1 for landscape, plus 2 when rotated by 180 degrees, so
    // rotated landscape is 3. One-sided pages use attribute 34, two-sided ones 35. The two-sided
    // value depends on both orientation and edge: portrait on the long edge and landscape on the
    // short edge give 1, the other two combinations 0.
    struct
    {
        BYTE orientation, rotate180, duplex;
        BOOL longEdge;
        const char* hex;  // Orientation, MediaSize, duplex attribute, BeginPage
    } cases[] = {
        {1, 0, 1, FALSE, "C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43"},
        {1, 1, 1, FALSE, "C0 02 F8 28 C0 02 F8 25 C0 00 F8 34 43"},
        {2, 0, 2, TRUE,  "C0 01 F8 28 C0 02 F8 25 C0 00 F8 35 43"},  // landscape, long edge
        {2, 1, 2, FALSE, "C0 03 F8 28 C0 02 F8 25 C0 01 F8 35 43"},  // landscape, short edge
        {1, 0, 2, TRUE,  "C0 00 F8 28 C0 02 F8 25 C0 01 F8 35 43"},  // portrait, long edge
        {1, 0, 2, FALSE, "C0 00 F8 28 C0 02 F8 25 C0 00 F8 35 43"},  // portrait, short edge
    };
    CommandTable table = SampleTable();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.orientation) << int(c.rotate180)
                                        << int(c.duplex) << c.longEdge);
        XlPageState state = SentState();
        // Makes the duplex setting count as changed in each row; otherwise the one-sided rows
        // would match the sent state and omit it.
        state.bLastDuplexSent = 0;
        XlPageMedia media = A4Plain();
        media.bOrientation = c.orientation;
        media.bRotate180 = c.rotate180;
        media.bDuplex = c.duplex;
        media.fDuplexLongEdge = c.longEdge;
        EXPECT_EQ(BeginPageHex(&state, table.Get(), media), c.hex);
        EXPECT_EQ(state.bLastDuplexSent, c.duplex);
        EXPECT_EQ(state.bCurrentDuplex, c.duplex);
    }
}

TEST(PclXlPage, NoDuplexAttributeWithoutDoubleSidesEntry)
{
    CommandTable table;
    table.Add("BP_OutPaperSize", {{"A4", "eA4Paper"}});
    XlPageState state = SentState();
    XlPageMedia media = A4Plain();
    // Differs from the 1 already sent, so only the missing table entry can hold the attribute
    // back.
    media.bDuplex = 2;
    EXPECT_EQ(BeginPageHex(&state, table.Get(), media), "C0 00 F8 28 C0 02 F8 25 43");
    // The current mode still follows the page, since the side count at EndPage is based on it,
    // while the last sent mode stays at 1.
    EXPECT_EQ(state.bCurrentDuplex, 2);
    EXPECT_EQ(state.bLastDuplexSent, 1);
}

// Vendor-unique texts of tray, size and media go out in that order before BeginPage.
TEST(PclXlPage, VendorUniqueTextsPrecedeBeginPage)
{
    CommandTable table = SampleTable();
    XlPageState state = SentState();
    XlPageMedia media = A4Plain();
    media.wTrayId = 300;
    media.pszTrayKeyword = "Vdu";
    media.pszOutPaperKeyword = "Vdu";
    media.wMediaTypeId = 3;
    media.pszMediaKeyword = "Vdu";
    // The size leaves two traces: its vendor-unique text among the three at the front, and the
    // fallback 0x32 in the MediaSize attribute that BeginPage still needs.
    EXPECT_EQ(BeginPageHex(&state, table.Get(), media),
              "F8 98 46 "
              "C2 07 00 00 00 46 "
              "C8 C1 02 00 41 42 46 "
              "C0 00 F8 28 C0 32 F8 25 43");
}

TEST(PclXlPage, EndPageCountsSides)
{
    // sidesAfter is the running total after the step, not the number of sides added.
    struct Step { BYTE duplex; BOOL newSheet; DWORD sidesAfter; };
    // A one-sided page first completes a half-used sheet and then takes two sides: from 1 the
    // count goes to 2 and on to 4. A two-sided page adds one side, and a new sheet then rounds up
    // to an even count, so 0 and 1 both end at 2.
    struct
    {
        const char* name;
        DWORD start;
        std::vector<Step> steps;
    } cases[] = {
        {"one-sided", 0, {{1, FALSE, 2}, {1, FALSE, 4}, {1, FALSE, 6}}},
        {"one-sided from a back side", 1, {{1, FALSE, 4}}},
        {"two-sided", 0, {{2, FALSE, 1}, {2, FALSE, 2}, {2, FALSE, 3}, {2, FALSE, 4}}},
        {"new sheet on a front", 0, {{2, TRUE, 2}, {2, FALSE, 3}}},
        {"new sheet on a back", 1, {{2, TRUE, 2}}},
        {"one-sided ignores new sheet", 2, {{1, TRUE, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XlPageState state = {};
        state.dwSideCount = c.start;
        DWORD sheetSides = 0;
        DWORD sides = c.start;
        for (const Step& s : c.steps)
        {
            state.bCurrentDuplex = s.duplex;
            MemSink mem;
            MemSinkInit(&mem);
            XlEndPage(&mem.sink, &state, 3, 0, s.newSheet);
            // Sheet sides grow by the copies times the sides added, including those skipped to
            // complete a sheet. One-sided from a back side goes from 1 to 4 and so adds 3 * 3 = 9.
            sheetSides += 3 * (s.sidesAfter - sides);
            sides = s.sidesAfter;
            EXPECT_EQ(state.dwSideCount, s.sidesAfter);
            EXPECT_EQ(state.dwSheetSides, sheetSides);
            EXPECT_EQ(HexOf(mem.bytes), "C1 03 00 F8 31 44");
        }
        EXPECT_EQ(state.wLastCopies, 3);
    }
}

TEST(PclXlPage, EndPageCopyOverride)
{
    XlPageState state = {};
    state.bCurrentDuplex = 1;
    MemSink mem;
    MemSinkInit(&mem);
    // A nonzero override replaces the copies only in the bytes sent. The accounting keeps the
    // copies passed: 2 copies of a one-sided page with 2 sides make the 4 expected below.
    XlEndPage(&mem.sink, &state, 2, 5, FALSE);
    EXPECT_EQ(HexOf(mem.bytes), "C1 05 00 F8 31 44");
    EXPECT_EQ(state.wLastCopies, 2);     // the copies passed, not the override
    EXPECT_EQ(state.dwSheetSides, 4u);
}

}  // namespace
