// The print command given what careless or hostile users give it: options that must reach the
// job as asked, damaged or missing data files of the driver, and values that must not change
// what a PJL line says. Each run either prints the job the settings ask for, or says why not and
// writes nothing.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>
#include "pdd_format.h"
#include "print_path.h"
#include "pxldump.h"
#include "test_support.h"

namespace {

void Remove(const std::string &dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

// Every [OEMDEV] line of an exported document as --set options, its value as written (a text
// without its quotes), and the count of them.
std::string SetEveryLine(const std::string &text, size_t *keys)
{
    std::string args;
    *keys = 0;
    size_t at = text.find("[OEMDEV]\r\n");
    EXPECT_NE(std::string::npos, at);
    if (at == std::string::npos)
        return args;
    for (at = text.find('\n', at) + 1; at < text.size() && text[at] != '['; at = text.find('\n', at) + 1) {
        std::string line = text.substr(at, text.find("\r\n", at) - at);
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        EXPECT_EQ(std::string::npos, value.find('\'')) << line;
        args += " --set '" + line.substr(0, eq) + "=" + value + "'";
        ++*keys;
    }
    return args;
}

// The values of a watermark of the document's [Watermark_Public] list (from 1) as the chosen
// watermark's keys: "WMInfo2.wSize=48" as "WmkInfo.wSize".
std::vector<std::pair<std::string, std::string>> ChosenWatermark(const std::string &text, int n)
{
    std::vector<std::pair<std::string, std::string>> values;
    const std::string prefix = "\nWMInfo" + std::to_string(n) + ".";
    size_t at = text.find("[Watermark_Public]\r\n");
    EXPECT_NE(std::string::npos, at);
    while (at != std::string::npos && (at = text.find(prefix, at)) != std::string::npos) {
        at += prefix.size();
        std::string line = text.substr(at, text.find("\r\n", at) - at);
        size_t eq = line.find('=');
        values.push_back({"WmkInfo." + line.substr(0, eq), line.substr(eq + 1)});
    }
    return values;
}

}  // namespace

// Two-sided printing binds where it is asked to, in both orientations: the PJL binding edge and
// the pages' duplex mode (vertical binding = along a left edge).
TEST(PrintCommandInput, DuplexBindsTheEdgeAsked)
{
    const struct {
        const char *args, *binding, *pageMode;
    } cases[] = {
        {"--duplex long --orientation portrait", "LEFT", "1"},
        {"--duplex short --orientation portrait", "TOP", "0"},
        {"--duplex long --orientation landscape", "TOP", "0"},
        {"--duplex short --orientation landscape", "LEFT", "1"},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(c.args);
        ASSERT_EQ(0, run.status) << c.args << ": " << run.said;
        EXPECT_EQ("ON", PjlValue(run.job, "DUPLEX")) << c.args;
        EXPECT_EQ(c.binding, PjlValue(run.job, "BINDING")) << c.args;
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(c.pageMode, Attribute(pages[0], "DuplexPageMode")) << c.args;
    }
}

// Collated copies are made once: the pages carry the copy count, the header asks the printer to
// collate them and names no second count.
TEST(PrintCommandInput, CollatedCopiesAreCountedOnce)
{
    for (const char *collate : {"1", "0"}) {
        PrintRun run = RunDrvprint(std::string("--pages 2 --copies 3 --set bCollate=") + collate);
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(collate[0] == '1' ? "ON" : "OFF", PjlValue(run.job, "COLLATE"));
        EXPECT_EQ("(none)", PjlValue(run.job, "QTY"));
        EXPECT_EQ("(none)", PjlValue(run.job, "COPIES"));
        std::vector<std::string> ends = DumpLines(run.job, "EndPage");
        EXPECT_EQ(std::vector<std::string>(2, "EndPage PageCopies=3"), ends) << "bCollate=" << collate;
    }
}

// A value the header writes without quotes is one word of its kind or no job at all: a box
// number with a space or other text never stands in the job.
TEST(PrintCommandInput, UnquotedValuesAreOneWordOrNone)
{
    const struct {
        const char *number, *line;   // line nullptr: the job is refused where the number enters
    } cases[] = {
        {"12", "12"},
        {"9 9", nullptr},
        {"1\\\"", nullptr},
        {"$(printf '9\\r\\n@PJL SET X=1')", nullptr},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(std::string("--set nOutputMethod=7 --set \"szBoxNumber=") + c.number + "\"");
        EXPECT_EQ(std::string::npos, run.job.find("@PJL SET X=")) << c.number;
        if (!c.line) {
            EXPECT_NE(0, run.status) << c.number;
            EXPECT_FALSE(run.wroteFile) << c.number;
            continue;
        }
        ASSERT_EQ(0, run.status) << c.number << ": " << run.said;
        EXPECT_EQ(c.line, PjlValue(run.job, "BOXNUMBER")) << c.number;
        EXPECT_EQ("BOX", PjlValue(run.job, "OUTPUTMETHOD")) << c.number;
    }
}

// The resolution the job prints at is one the model lists, the same in the PJL header and the PCL
// XL session: an application's record or DEVMODE naming another (0, 7, 1200 on a 600 dpi model,
// -1) prints at the model's default.
TEST(PrintCommandInput, TheJobsResolutionIsOneTheModelLists)
{
    const struct {
        LONG quality, y;   // 0 for y: the DEVMODE's own
        bool record;       // the record's resolution fields set to `quality` too
    } cases[] = {
        {0, 0, true}, {0, 0, false}, {7, 7, true}, {1200, 1200, true}, {-1, -1, true}, {600, 600, false},
    };
    for (const auto &c : cases) {
        const std::string label = std::to_string(c.quality) + (c.record ? " with the record's" : "");
        std::vector<std::pair<std::string, std::string>> options = {{"dmPrintQuality", std::to_string(c.quality)}};
        if (c.y)
            options.push_back({"dmYResolution", std::to_string(c.y)});
        RawFields fields;
        if (c.record)
            fields = {{"nResoH", c.quality}, {"nResoV", c.quality}};
        PrintRun run = PrintRawRecord(TQ_DRIVER_DIR, options, fields);
        ASSERT_EQ(0, run.status) << label << ": " << run.said;
        EXPECT_EQ("600", PjlValue(run.job, "RESOLUTION")) << label;
        std::vector<std::string> session = DumpLines(run.job, "BeginSession");
        ASSERT_EQ(1u, session.size()) << label;
        EXPECT_EQ("600,600", Attribute(session[0], "UnitsPerMeasure")) << label;
    }
}

// Numbers the header carries keep their input rules where they enter: a job asking for another
// is refused with a clear message and writes nothing; within the rule the number reaches the
// header whole.
TEST(PrintCommandInput, HeaderNumbersOutsideTheirRulesRefuseTheJob)
{
    const struct {
        const char *args;
        const char *boxNumber;   // nullptr: the job is refused
    } cases[] = {
        {"--set nAuthServer=1000", nullptr},
        {"--set nAuthServer=21", nullptr},
        {"--set nAuthServer=0", nullptr},
        {"--set nAuthServer=-1", nullptr},
        {"--set nOutputMethod=7 --set szBoxNumber=1234", nullptr},
        {"--set nOutputMethod=7 --set szBoxNumber=-1", nullptr},
        {"--set nAuthServer=20 --set nOutputMethod=7 --set szBoxNumber=999", "999"},
        {"--set nAuthServer=1 --set nOutputMethod=7 --set szBoxNumber=0", "0"},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(c.args);
        if (!c.boxNumber) {
            EXPECT_NE(0, run.status) << c.args;
            EXPECT_NE(std::string::npos, run.said.find("refused the print settings")) << c.args << ": " << run.said;
            EXPECT_FALSE(run.wroteFile) << c.args;
        } else {
            ASSERT_EQ(0, run.status) << c.args << ": " << run.said;
            EXPECT_EQ(c.boxNumber, PjlValue(run.job, "BOXNUMBER")) << c.args;
        }
    }
}

// A box file name as long as its field and input rule allow (30 characters) reaches the header
// whole, in UTF-8 as the header declares, Japanese included.
TEST(PrintCommandInput, ABoxFileNameOfThirtyCharactersArrivesWhole)
{
    std::string name;
    for (int i = 0; i < 30; i++)
        name += i % 2 ? "\xe7\xae\xb1" : "\xe3\x81\x82";   // 箱 and あ in turn
    PrintRun run = RunDrvprint("--set nOutputMethod=7 --set szBoxNumber=12 --set 'szBoxFileName=" + name + "'");
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_EQ("UTF8", PjlValue(run.job, "STRINGCODESET"));
    EXPECT_EQ("\"" + name + "\"", PjlValue(run.job, "BOXFILENAME"));
}

// The printer's name is limited in characters, as the DEVMODE holds it, not in bytes.
TEST(PrintCommandInput, PrinterNameLengthIsCountedInCharacters)
{
    PrintRun japanese = RunDrvprint("--printer 'あいうえおかきくけこさ'");
    EXPECT_EQ(0, japanese.status) << japanese.said;
    PrintRun tooLong = RunDrvprint("--printer " + std::string(32, 'p'));
    EXPECT_NE(0, tooLong.status);
    EXPECT_NE(std::string::npos, tooLong.said.find("1 to 31 characters")) << tooLong.said;
    EXPECT_FALSE(tooLong.wroteFile);
}

// Damaged or missing data files, listed as they are (the driver's own handling of them): a clear
// message naming the file, and nothing written.
TEST(PrintCommandInput, DamagedDataFilesAreNamedAndWriteNothing)
{
    std::string intact = CopyDriverDir("intact-driver");
    std::vector<BYTE> commands = ReadAll(intact + "/TQDRLAVM.ZPD");
    std::vector<BYTE> description = ReadAll(intact + "/TQDRLAVD.ZPD");
    ASSERT_FALSE(commands.empty());
    ASSERT_FALSE(description.empty());
    size_t option = FindText(commands, "\"@PJL SET JOBOFFSET=ON", false);
    ASSERT_NE(std::string::npos, option);

    const struct {
        const char *what, *file;
        std::vector<BYTE> bytes;   // empty: the file is removed
        size_t at;                 // where the damage goes
        DWORD value;
        size_t width;              // 1: a byte; 4: a u32 (an offset)
        const char *said;
    } cases[] = {
        {"command file missing", "TQDRLAVM.ZPD", {}, 0, 0, 0, "TQDRLAVM.ZPD' is missing"},
        {"command sections in a circle", "TQDRLAVM.ZPD", commands, PDD_FIRST_SECTION + 36, PDD_FIRST_SECTION, 4,
         "TQDRLAVM.ZPD' is damaged"},
        {"command text with ESC", "TQDRLAVM.ZPD", commands, option + 10, 0x1B, 1, "TQDRLAVM.ZPD' is damaged"},
        {"command text with a bare CR", "TQDRLAVM.ZPD", commands, option + 10, 0x0D, 1, "TQDRLAVM.ZPD' is damaged"},
        {"command text with a byte outside ASCII", "TQDRLAVM.ZPD", commands, option + 10, 0xFF, 1,
         "TQDRLAVM.ZPD' is damaged"},
        {"description missing", "TQDRLAVD.ZPD", {}, 0, 0, 0, "TQDRLAVD.ZPD' is missing"},
        {"description sections in a circle", "TQDRLAVD.ZPD", description, PDD_FIRST_SECTION + 48, PDD_FIRST_SECTION,
         4, "TQDRLAVD.ZPD' is damaged"},
    };
    for (const auto &c : cases) {
        std::string dir = CopyDriverDir("damaged-driver");
        std::vector<BYTE> bytes = c.bytes;
        if (bytes.empty()) {
            ASSERT_EQ(0, remove((dir + "/" + c.file).c_str()));
        } else {
            memcpy(&bytes[c.at], &c.value, c.width);
            WriteAll(dir + "/" + c.file, bytes);
        }
        ASSERT_TRUE(RelistDriverDir(dir));
        PrintRun run = RunDrvprint("--driver-dir " + dir);
        EXPECT_NE(0, run.status) << c.what;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << c.what << ": " << run.said;
        EXPECT_FALSE(run.wroteFile) << c.what;
        Remove(dir);
    }
    Remove(intact);
}

// A default record of the description that lies past the end of the file: the description is
// not whole, and the renderer does not start on it (its readers would take the record as zeros,
// a default of nothing); without a default record the section is whole and prints.
TEST(PrintCommandInput, ADefaultRecordPastTheEndIsADamagedDescription)
{
    std::vector<BYTE> description = ReadAll(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
    // The "MediaType" section's count block names its default record.
    DWORD at = PDD_FIRST_SECTION, section = 0;
    for (int i = 0; i < 400 && at + sizeof(PddSection) <= description.size() && !section; i++) {
        if (strcmp((const char *)&description[at], "MediaType") == 0)
            section = at;
        memcpy(&at, &description[at + offsetof(PddSection, dwNextSection)], 4);
    }
    ASSERT_NE(0u, section);
    const size_t field = section + PDD_COUNT_BLOCK_AT + offsetof(PddCountBlock, dwDefaultRecord);
    for (DWORD record : {0u, (DWORD)description.size() + 64}) {
        std::string dir = CopyDriverDir("default-record");
        memcpy(&description[field], &record, 4);
        WriteAll(dir + "/TQDRLAVD.ZPD", description);
        ASSERT_TRUE(RelistDriverDir(dir));
        PrintRun run = RunDrvprint("--driver-dir " + dir);
        Remove(dir);
        if (record == 0) {
            EXPECT_EQ(0, run.status) << run.said;
            continue;
        }
        EXPECT_EQ(256, run.status) << run.said;
        EXPECT_NE(std::string::npos, run.said.find("TQDRLAVD.ZPD' is damaged")) << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
}

// A print that fails while the job is being written (the file may grow to 50 KB, the job is
// about a megabyte): the file asked for keeps what it held, or is not made, and no half job is
// left beside it.
TEST(PrintCommandInput, AFailedPrintLeavesNoHalfJob)
{
    const std::string dir = MakeTempDir("half-job"), out = dir + "/job.prn";
    const std::vector<BYTE> older = {'o', 'l', 'd', 'e', 'r', '\n'};
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over an older job" : "a new file");
        if (existed) {
            ASSERT_TRUE(WriteAll(out, older));
        }
        std::string cmd = "trap '' XFSZ; ulimit -f 100; '" + std::string(DRVPRINT_EXE) + "' -o '" + out + "' 2>&1";
        std::string said;
        FILE *p = popen(cmd.c_str(), "r");
        ASSERT_NE(nullptr, p);
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            said.append(buf, n);
        int status = pclose(p);
        EXPECT_NE(0, status) << said;
        EXPECT_NE(std::string::npos, said.find("cannot write the job file '" + out + "': File too large")) << said;
        if (existed) {
            EXPECT_EQ(older, ReadAll(out));
        } else {
            EXPECT_NE(0, access(out.c_str(), F_OK));
        }
        std::string left = "ls -A '" + dir + "' | grep -v '^job.prn$' | wc -l | grep -qx 0";
        EXPECT_EQ(0, system(left.c_str())) << "a file beside the job's";
        remove(out.c_str());
    }
    Remove(dir);
}

// Papers are the model's: --help lists them, --paper takes them by keyword or number, and a paper
// the model lacks is refused with the model's list rather than printed as the default.
TEST(PrintCommandInput, PapersAreTheModels)
{
    const std::string papers = "A3, A4, A5, B4, B5, Letter, Legal";
    PrintRun help = RunDrvprint("--help");
    ASSERT_EQ(0, help.status) << help.said;
    EXPECT_NE(std::string::npos, help.said.find("has: " + papers + "\n")) << help.said;
    const struct {
        const char *paper, *pjl;   // pjl null: refused
    } cases[] = {
        {"b4", "B4"}, {"11", "A5"}, {"Letter", "Letter"},
        {"Tabloid", nullptr}, {"3", nullptr}, {"UserPaper", nullptr}, {"A6", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paper);
        PrintRun run = RunDrvprint(std::string("--paper ") + c.paper);
        if (c.pjl) {
            ASSERT_EQ(0, run.status) << run.said;
            EXPECT_EQ(c.pjl, PjlValue(run.job, "PAPER"));
            continue;
        }
        EXPECT_EQ(2 << 8, run.status) << run.said;
        EXPECT_NE(std::string::npos,
                  run.said.find("the model has no paper '" + std::string(c.paper) + "' (its papers: " + papers + ")"))
            << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
    // A DEVMODE's paper the model lacks (Tabloid) prints as the default, and the page says so.
    PrintRun tabloid = RunDrvprint("--set dmPaperSize=3");
    ASSERT_EQ(0, tabloid.status) << tabloid.said;
    EXPECT_EQ("A4", PjlValue(tabloid.job, "PAPER"));
    std::string settings = "TextData=[";
    for (char ch : std::string("Settings: A4, portrait"))
        settings += std::to_string((int)ch) + ",";
    bool said = false;
    for (const std::string &text : DumpLines(tabloid.job, "Text "))
        said = said || text.find(settings) != std::string::npos;
    EXPECT_TRUE(said) << "the page names the paper printed on";
}

// A record field that a public DEVMODE field overrides at the driver's intake still sets the job:
// each prints the job its named option prints, byte for byte.
TEST(PrintCommandInput, RecordFieldsOfPublicOnesSetTheJob)
{
    const struct {
        const char *set, *option, *evidence;
    } cases[] = {
        {"--set nCopies=5", "--copies 5", "PageCopies=5"},
        {"--set nDuplex=2", "--duplex long", "@PJL SET DUPLEX=ON"},
        {"--set nOrientation=2", "--orientation landscape", "@PJL SET ORIENTATION=LANDSCAPE"},
        {"--set nPaperSize=8", "--paper A3", "@PJL SET PAPER=A3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        PrintRun set = RunDrvprint(c.set), option = RunDrvprint(c.option);
        ASSERT_EQ(0, set.status) << set.said;
        ASSERT_EQ(0, option.status) << option.said;
        EXPECT_EQ(ComparableJob(option.job), ComparableJob(set.job));
        std::string seen = set.job;
        for (const std::string &line : DumpLines(set.job, "EndPage"))
            seen += line;
        EXPECT_NE(std::string::npos, seen.find(c.evidence));
    }
}

// --set takes every key the export writes under [OEMDEV]: given all of them with the values the
// export wrote, the job is the one the same settings print without them. A watermark's text with
// bWmk=1 prints on the page; a value the import would refuse is refused, naming it.
TEST(PrintCommandInput, SetTakesEveryKeyTheExportWrites)
{
    const std::string dir = MakeTempDir("every-key"), doc = dir + "/settings.ini";
    PrintRun plain = RunDrvprint("--export-settings " + doc);
    ASSERT_EQ(0, plain.status) << plain.said;
    size_t keys = 0;
    const std::string args = SetEveryLine(ReadText(doc), &keys);
    EXPECT_GT(keys, 500u);
    PrintRun all = RunDrvprint(args);
    ASSERT_EQ(0, all.status) << all.said;
    EXPECT_EQ(ComparableJob(plain.job), ComparableJob(all.job));

    PrintRun watermark = RunDrvprint("--set bWmk=1 --set WmkInfo.szWmkStr=Draft");
    ASSERT_EQ(0, watermark.status) << watermark.said;
    std::vector<std::string> texts = DumpLines(watermark.job, "Text ");
    EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [](const std::string &t) {
                  return t.find("TextData=[68,114,97,102,116]") != std::string::npos;   // "Draft"
              }));

    const struct {
        const char *args, *said;
    } refused[] = {
        {"--set nPaperSize=100", "--set nPaperSize=100: not in the model's list"},
        {"--set ncopies=0", "--set nCopies=0: outside the range 1 to 9999"},
        {"--set WmkInfo.szWmkStr=Draft --set WmkInfo.wSize=0", "--set WmkInfo.wSize=0: outside the range"},
        {"--set WmkInfo.szWmkStr=Draft --set WmkInfo.szWmkTitle=", "--set WmkInfo.szWmkTitle: empty where a name"},
        {"--set WmkInfo.nothing=1", "unknown field 'WmkInfo.nothing'"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2 << 8, run.status) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
    Remove(dir);
}

// Every [OEMDEV] line of an export with a watermark chosen is taken by --set as written, and the
// job is the one the import of that export prints: each watermark of the printer's list, and the
// first in a colour of the user's that none of them has, which the Watermark Setting dialog
// stores with the high byte 0xFF (0xFF00FF00). The document takes that colour as an unsigned
// number, the export writes it signed (-16711936), and --set takes both.
TEST(PrintCommandInput, SetTakesEveryLineOfAnExportWithAWatermark)
{
    const std::string dir = MakeTempDir("watermark-lines");
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(0, RunDrvprint("--export-settings " + dir + "/plain.ini").status);
    const std::string plain = ReadText(dir + "/plain.ini");
    const int kListed = 6;
    for (int n = 1; n <= kListed + 1; n++) {
        const bool userColour = n > kListed;
        SCOPED_TRACE(userColour ? "the first watermark in a user's colour" : "watermark " + std::to_string(n));
        std::vector<std::pair<std::string, std::string>> values = ChosenWatermark(plain, userColour ? 1 : n);
        ASSERT_EQ(16u, values.size());
        values.push_back({"bWmk", "1"});
        values.push_back({"wWmkListPos", std::to_string(userColour ? 0 : n - 1)});
        if (userColour)
            values.push_back({"WmkInfo.crColor", "4278255360"});
        const std::string doc = dir + "/chosen" + std::to_string(n) + ".ini", exported = doc + ".exported";
        const std::string text = WithValues(plain, values);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
        PrintRun imported = RunDrvprint("--state " + dir + "/state" + std::to_string(n) + ".reg --settings " + doc +
                                        " --export-settings " + exported);
        ASSERT_EQ(0, imported.status) << imported.said;
        const std::string written = ReadText(exported);
        if (userColour) {
            EXPECT_NE(std::string::npos, written.find("\r\nWmkInfo.crColor=-16711936\r\n"));
        }
        size_t keys = 0;
        const std::string args = SetEveryLine(written, &keys);
        EXPECT_GT(keys, 500u);
        PrintRun set = RunDrvprint(args);
        ASSERT_EQ(0, set.status) << set.said;
        EXPECT_EQ(ComparableJob(imported.job), ComparableJob(set.job));
        // The watermark's text drawn, as its character codes.
        std::string drawn = "TextData=[", shown;
        for (const auto &v : values)
            if (v.first == "WmkInfo.szWmkStr")
                shown = v.second.substr(1, v.second.size() - 2);
        for (size_t i = 0; i < shown.size(); i++)
            drawn += std::to_string((unsigned char)shown[i]) + (i + 1 == shown.size() ? "]" : ",");
        ASSERT_FALSE(shown.empty());
        std::vector<std::string> texts = DumpLines(set.job, "Text ");
        EXPECT_NE(texts.end(), std::find_if(texts.begin(), texts.end(), [&](const std::string &t) {
                      return t.find(drawn) != std::string::npos;
                  })) << drawn;
        if (userColour) {
            PrintRun unsignedColour = RunDrvprint(args + " --set WmkInfo.crColor=4278255360");
            ASSERT_EQ(0, unsignedColour.status) << unsignedColour.said;
            EXPECT_EQ(ComparableJob(imported.job), ComparableJob(unsignedColour.job));
        }
    }
    Remove(dir);
}
