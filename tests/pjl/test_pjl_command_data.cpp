// The PJL command tables read from command data files: the sample model's file against its
// source, the edge-case fixture, and missing, truncated and damaged files: the loader refuses
// them whole, and the table reader beneath it keeps no more than such a file holds.
#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

#include <plat/platform.h>
#include "pdd_test_util.h"
#include "pjl/pjl_command_check.h"
#include "pjl/pjl_command_data.h"
#include "test_support.h"
#include "zpdc.h"

namespace {

// Tables freed at the end of the test.
struct Tables : PjlCommandTables {
    Tables() : PjlCommandTables() {}
    ~Tables() { FreePjlCommandTables(this); }
};

// The loader's answer for a file: TRUE when it took the file (or found none).
BOOL LoadLinux(const std::string &path, PjlCommandTables *tables)
{
    WCHAR win[MAX_PATH * 2];
    EXPECT_TRUE(PlatToWindowsPath(path.c_str(), win, MAX_PATH * 2));
    return LoadPjlCommandTables(win, tables);
}

// The tables as the reader beneath the loader takes them from a file the loader would refuse.
void ReadLinux(const std::string &path, PjlCommandTables *tables)
{
    PddPtr file = OpenLinux(path);
    ASSERT_NE(file, nullptr);
    ReadPjlCommandTables(file.get(), tables);
}

// The loader refuses the file: FALSE, ERROR_INVALID_DATA and no table.
void ExpectRefused(const std::string &path)
{
    PjlCommandTables t = {};
    SetLastError(0);
    EXPECT_FALSE(LoadLinux(path, &t));
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    EXPECT_EQ(t.pBeginPage, nullptr);
    EXPECT_EQ(t.pStart, nullptr);
    EXPECT_EQ(t.pEnd, nullptr);
}

// The offset of the first occurrence of a text's bytes; npos without one.
size_t FindBytes(const std::vector<BYTE> &bytes, const char *text)
{
    size_t n = strlen(text);
    for (size_t at = 0; at + n <= bytes.size(); at++)
        if (memcmp(bytes.data() + at, text, n) == 0)
            return at;
    return std::string::npos;
}

// A table as text, one line per option: "entry/option=text"; "entry" alone without options.
std::vector<std::string> Lines(const PjlCommandEntry *table)
{
    std::vector<std::string> out;
    for (const PjlCommandEntry *e = table; e && e->szName[0]; e++) {
        if (!e->pOptions || !e->pOptions[0].szName[0])
            out.push_back(e->szName);
        for (const PjlCommandOption *o = e->pOptions; o && o->szName[0]; o++)
            out.push_back(std::string(e->szName) + "/" + o->szName + "=" + o->szText);
    }
    return out;
}

// The same lines from the source of the sample file, following the option chains by label.
std::vector<std::string> SourceLines(const zpdc::Source &src, const char *section)
{
    std::vector<std::string> out;
    for (const zpdc::Section &s : src.sections) {
        if (s.name != section)
            continue;
        for (int b : s.list) {
            const zpdc::Block &cmd = src.blocks[b];
            if (cmd.fields[1].value.number == 0)
                out.push_back(cmd.fields[0].value.text);
            zpdc::Value link = cmd.fields[2].value;
            for (int64_t i = 0; i < cmd.fields[1].value.number; i++) {
                const zpdc::Block &opt = src.blocks[src.labels.at(link.text)];
                out.push_back(cmd.fields[0].value.text + "/" + opt.fields[0].value.text + "=" +
                              opt.fields[1].value.text);
                link = opt.fields[2].value;
            }
        }
    }
    return out;
}

const PjlCommandOption *Option(const PjlCommandEntry *table, const char *entry, const char *option)
{
    const PjlCommandEntry *e = FindCommandEntry(table, entry);
    if (!e || !e->pOptions)
        return nullptr;
    return &e->pOptions[FindCommandOption(e->pOptions, option)];
}

}  // namespace

TEST(PjlCommandData, SampleFileReadsBackEqualToItsSource)
{
    zpdc::Source src;
    std::string error;
    ASSERT_TRUE(zpdc::ParseSource(std::string(DATA_SOURCE_DIR) + "/TQDRLAVM.zps", {}, src, error)) << error;
    Tables t;
    LoadPjlCommandTables(WP(DriverFileW("TQDRLAVM.ZPD")), &t);
    ASSERT_NE(t.pBeginPage, nullptr);
    ASSERT_NE(t.pStart, nullptr);
    ASSERT_NE(t.pEnd, nullptr);
    EXPECT_EQ(Lines(t.pBeginPage), SourceLines(src, "BeginPage"));
    EXPECT_EQ(Lines(t.pStart), SourceLines(src, "PJL_StartCommand"));
    EXPECT_EQ(Lines(t.pEnd), SourceLines(src, "PJL_EndCommand"));

    // What the header, the trailer and the BeginPage writer look up.
    EXPECT_STREQ(Option(t.pBeginPage, "BP_InTray", "InTray1")->szText, "eUpperCassette");
    EXPECT_NE(FindCommandEntry(t.pBeginPage, "BP_DoubleSides"), nullptr);
    EXPECT_STREQ(Option(t.pEnd, "Trailer", "EndJob")->szText, "\"\\x1B%-12345X@PJL EOJ\\r\\n\\x1B%-12345X\"");
    EXPECT_STREQ(t.pStart[0].szName, "NonUI1");
    for (const char *entry : {"JobName", "Collate", "Duplex", "Staple", "HolePunch", "OutputTray", "SelectColorMFP",
                              "Resolution", "OutputMethod", "AccountTrack", "UserAuthentication"})
        EXPECT_NE(FindCommandEntry(t.pStart, entry), nullptr) << entry;
}

// A job takes its PJL from this file alone: without it, or without the job header's or the
// trailer's section, the loader refuses (a held job would otherwise print at once, unknown to
// the printer).
TEST(PjlCommandData, AMissingFileOrJobFrameIsRefused)
{
    Tables t;
    t.pStart = (PjlCommandEntry *)1;  // overwritten, not freed
    SetLastError(0);
    EXPECT_FALSE(LoadLinux(MakeTempDir("pjl") + "/TQDRLAVM.ZPD", &t));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(t.pBeginPage, nullptr);
    EXPECT_EQ(t.pStart, nullptr);
    EXPECT_EQ(t.pEnd, nullptr);
    FreePjlCommandTables(nullptr);
    FreePjlCommandTable(nullptr);

    // A section renamed is a section the tables do not find.
    const std::vector<BYTE> sample = ReadBytes(std::string(TQ_DRIVER_DIR) + "/TQDRLAVM.ZPD");
    for (const std::vector<const char *> &hidden :
         {std::vector<const char *>{"PJL_StartCommand"}, {"PJL_EndCommand"}, {"PJL_StartCommand", "PJL_EndCommand"}}) {
        std::vector<BYTE> bytes = sample;
        for (const char *name : hidden) {
            size_t at = FindBytes(bytes, name);
            ASSERT_NE(std::string::npos, at) << name;
            bytes[at + 4] = 'X';
        }
        SCOPED_TRACE(std::string(hidden[0]) + (hidden.size() > 1 ? " and the other" : ""));
        ExpectRefused(WriteTemp(bytes, "frame.zpd"));
    }
}

TEST(PjlCommandData, EdgeCasesOfTheFixture)
{
    // Its short chain and texts that are no PJL make the fixture a file the loader refuses.
    ExpectRefused(FixturePath("commands.zpd"));
    Tables t;
    ReadLinux(FixturePath("commands.zpd"), &t);
    // A section without commands: only the terminating entry. No end section: no table.
    ASSERT_NE(t.pBeginPage, nullptr);
    EXPECT_EQ(t.pBeginPage[0].szName[0], '\0');
    EXPECT_EQ(t.pEnd, nullptr);
    // The start section was found under its lower-case name.
    ASSERT_NE(t.pStart, nullptr);

    const PjlCommandEntry *none = FindCommandEntry(t.pStart, "NoOptions");
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none->pOptions, nullptr);
    EXPECT_EQ(FindCommandOption(none->pOptions, "Any"), 0u);
    EXPECT_EQ(none->pOptions[0].szText[0], '\0');

    // The first of two equal names; names match with their case only.
    EXPECT_STREQ(Option(t.pStart, "Repeated", "Same")->szText, "first");
    EXPECT_STREQ(Option(t.pStart, "Repeated", "same")->szText, "lower");
    EXPECT_EQ(FindCommandEntry(t.pStart, "repeated"), nullptr);

    // Names that fill their 32-byte field keep 31 characters.
    EXPECT_NE(FindCommandEntry(t.pStart, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), nullptr);
    EXPECT_STREQ(Option(t.pStart, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "abcdefghijklmnopqrstuvwxyz67890")->szText,
                 "full");

    std::string fits = Option(t.pStart, "Long", "Fits")->szText;
    std::string cut = Option(t.pStart, "Long", "Cut")->szText;
    EXPECT_EQ(fits.size(), 511u);
    EXPECT_EQ(fits.substr(505), "567890");
    ASSERT_EQ(cut.size(), 511u);
    EXPECT_EQ(cut.substr(0, 12), "abcdefghijab");

    // A chain that ends before its count: the options it holds, then the terminator.
    const PjlCommandEntry *chain = FindCommandEntry(t.pStart, "ShortChain");
    ASSERT_NE(chain, nullptr);
    EXPECT_STREQ(chain->pOptions[0].szName, "Only");
    EXPECT_EQ(chain->pOptions[1].szName[0], '\0');

    EXPECT_STREQ(Option(t.pStart, "EmptyText", "Nothing")->szName, "Nothing");
    EXPECT_STREQ(Option(t.pStart, "EmptyText", "Nothing")->szText, "");
}

// Every cut of the sample file is refused by the loader; the reader takes it without fault, and
// what it yields is part of the whole: the same entries and options in the same places, texts
// that begin the whole texts.
TEST(PjlCommandData, TruncatedFilesAreRefusedAndYieldPartsOfTheWhole)
{
    Tables whole;
    std::vector<BYTE> bytes = ReadBytes(std::string(TQ_DRIVER_DIR) + "/TQDRLAVM.ZPD");
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_TRUE(LoadLinux(WriteTemp(bytes, "whole.zpd"), &whole));
    std::vector<std::string> full[3] = {Lines(whole.pBeginPage), Lines(whole.pStart), Lines(whole.pEnd)};

    // Every length at the ends; between them a cut every 17 bytes, or about 700 cuts in a larger
    // file (each reads the file again).
    const size_t stride = bytes.size() / 700 > 17 ? bytes.size() / 700 : 17;
    for (size_t size = 0; size < bytes.size(); size += size < 300 || size + 300 > bytes.size() ? 1 : stride) {
        SCOPED_TRACE(size);
        std::string cut = WriteTemp(std::vector<BYTE>(bytes.begin(), bytes.begin() + size), "cut.zpd");
        ExpectRefused(cut);
        Tables t;
        ReadLinux(cut, &t);
        const PjlCommandEntry *tables[3] = {t.pBeginPage, t.pStart, t.pEnd};
        for (int k = 0; k < 3; k++) {
            // Entries whose records lie beyond the cut drop out; the others keep their order.
            std::vector<std::string> got = Lines(tables[k]);
            size_t at = 0;
            for (const std::string &line : got) {
                std::string head = line.substr(0, line.find('='));
                while (at < full[k].size() && full[k][at].substr(0, full[k][at].find('=')) != head)
                    at++;
                ASSERT_LT(at, full[k].size()) << line;
                EXPECT_EQ(full[k][at].compare(0, line.size(), line), 0) << line;
                at++;
            }
        }
    }
}

namespace {

// Offsets of the records of the first command of a section, found in the file's bytes.
struct CommandAt {
    DWORD section = 0, index = 0, record = 0, option = 0;
};

CommandAt FirstCommand(const std::vector<BYTE> &bytes, const char *section)
{
    CommandAt at;
    PddPtr file = OpenLinux(WriteTemp(bytes, "probe.zpd"));
    at.section = FindCommandDataSection(file.get(), section);
    at.index = GetU32(bytes, at.section + PJL_COUNT_BLOCK_AT + 4);
    at.record = GetU32(bytes, at.index);
    at.option = GetU32(bytes, at.record + 36);
    return at;
}

}  // namespace

// Damaged counts, lengths and links: the loader refuses the file, and each table the reader
// takes from it keeps at most what the file holds.
TEST(PjlCommandData, DamagedRecordsAreBounded)
{
    const std::vector<BYTE> sample = ReadBytes(std::string(TQ_DRIVER_DIR) + "/TQDRLAVM.ZPD");
    const CommandAt at = FirstCommand(sample, "PJL_StartCommand");
    ASSERT_NE(at.section, 0u);
    Tables whole;
    ASSERT_TRUE(LoadLinux(WriteTemp(sample, "whole.zpd"), &whole));
    const std::vector<std::string> wholeStart = Lines(whole.pStart);
    const std::string startJob = whole.pStart[0].pOptions[0].szText;
    const DWORD headersInFile = (DWORD)sample.size() / PJL_OPTION_HEADER_SIZE;
    const DWORD counts = at.section + PJL_COUNT_BLOCK_AT;

    typedef void (*Check)(const PjlCommandEntry *start, const std::vector<std::string> &wholeStart,
                          const std::string &startJob, DWORD headersInFile);
    struct Case {
        const char *what;
        DWORD at1, value1, at2, value2;  // at2 0: one patch
        Check check;
    } cases[] = {
        {"command count beyond the index limit", counts, 0xFFFFFFFF, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &w, const std::string &, DWORD) {
             // Index entries beyond the real ones point at whatever the file holds there.
             DWORD n = 0;
             while (t[n].szName[0])
                 n++;
             EXPECT_LE(n, (DWORD)PJL_COMMAND_INDEX_MAX);
             std::vector<std::string> got = Lines(t);
             got.resize(w.size());
             EXPECT_EQ(got, w);
         }},
        {"command index beyond the file", counts + 4, 0xFFFFFF00, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD) {
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t[0].szName[0], '\0');
         }},
        {"command record beyond the file", at.index, 0xFFFFFFF0, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &w, const std::string &, DWORD) {
             EXPECT_STREQ(t[0].szName, "JobName");
             EXPECT_EQ(Lines(t).size(), w.size() - 6);
         }},
        {"option count beyond the file", at.record + 32, 0x7FFFFFFF, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &w, const std::string &, DWORD) {
             EXPECT_EQ(Lines(t), w);
         }},
        {"first option beyond the file", at.record + 36, 0xFFFFFFF0, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD) {
             EXPECT_STREQ(t[0].szName, "NonUI1");
             EXPECT_EQ(t[0].pOptions[0].szName[0], '\0');
         }},
        {"option chain into itself, count beyond the file", at.option + 40, at.option, at.record + 32, 0x7FFFFFFF,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD headers) {
             DWORD n = 0;
             while (t[0].pOptions[n].szName[0])
                 EXPECT_STREQ(t[0].pOptions[n++].szName, "StartJob");
             EXPECT_EQ(n, headers);
         }},
        {"text length 0", at.option + 32, 0, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD) {
             EXPECT_STREQ(t[0].pOptions[0].szName, "StartJob");
             EXPECT_STREQ(t[0].pOptions[0].szText, "");
         }},
        {"text length beyond the file", at.option + 32, 0xFFFFFFFF, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &job, DWORD) {
             EXPECT_EQ(t[0].pOptions[0].szText, job);
         }},
        {"text beyond the file", at.option + 36, 0xFFFFFFFF, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD) {
             EXPECT_STREQ(t[0].pOptions[0].szText, "");
         }},
        {"section area ending at the first header", 4, 8, 0, 0,
         [](const PjlCommandEntry *t, const std::vector<std::string> &, const std::string &, DWORD) {
             EXPECT_EQ(t, nullptr);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes = sample;
        PutU32(bytes, c.at1, c.value1);
        if (c.at2)
            PutU32(bytes, c.at2, c.value2);
        std::string damaged = WriteTemp(bytes, "damaged.zpd");
        ExpectRefused(damaged);
        Tables t;
        ReadLinux(damaged, &t);
        if (c.at1 != 4) {
            ASSERT_NE(t.pStart, nullptr);
            // The other tables are read all the same.
            EXPECT_EQ(Lines(t.pEnd), Lines(whole.pEnd));
        }
        c.check(t.pStart, wholeStart, startJob, headersInFile);
    }
}

// What a text of the job header or trailer must read as once unquoted: PJL lines of a known
// command word in its form, each ended, a universal exit before a line or at the end.
TEST(PjlCommandData, HeaderTextsReadAsPjlCommands)
{
    const struct {
        const char *text;
        BOOL reads;
    } cases[] = {
        {"", TRUE},
        {"\"\\x1B%-12345X@PJL\\r\\n\"", TRUE},
        {"\"@PJL SET PAPER=%s{(OutPaperSize),16,,}\\r\\n\"/OMIT", TRUE},
        {"\"@PJL SET A=1\\n@PJL SET B=\\\"x y\\\"\\n\"", TRUE},
        {"\"@PJL COMMENT anything at all\\r\\n\"", TRUE},
        {"\"@PJL ENTER LANGUAGE=PCLXL\\r\\n\"", TRUE},
        {"\"\\x1B%-12345X@PJL EOJ\\r\\n\\x1B%-12345X\"", TRUE},
        {"@PJL SET A=1\\r\\n", TRUE},                  // the opening quote is optional
        {"\"@PJL SET A=1\"", FALSE},                   // no line end
        {"\"@PJL SET A=1\\r\\n", FALSE},              // no closing quote
        {"\"@PJL SET A=1\\r\\n\"/OMIX", FALSE},       // only /OMIT may follow
        {"\"@PJL SET A=1\\r\\n\" ", FALSE},
        {"\"@PJL SET]A=1\\r\\n\"", FALSE},
        {"\"@PJL SETA=1\\r\\n\"", FALSE},
        {"\"@PJL SET =1\\r\\n\"", FALSE},
        {"\"@PJL SET A 1\\r\\n\"", FALSE},
        {"\"@PJL SOT A=1\\r\\n\"", FALSE},
        {"\"@PJK SET A=1\\r\\n\"", FALSE},
        {"\"@PJL ENTER LANGUAGF=PCLXL\\r\\n\"", FALSE},
        {"\"@PJL SET A=1\\rB\\r\\n\"", FALSE},       // a bare CR inside the line
        {"\"@PJL SET A=1\\r\\nx\"", FALSE},           // something behind the last line
        {"\"\\x1B%-12345Y@PJL\\r\\n\"", FALSE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.reads, PjlTemplateReadsAsCommands(c.text)) << c.text;
}
