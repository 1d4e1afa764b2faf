// Values entering through the print command: every record key held to its row once all options
// are set, numbers read as decimals, texts that reach the job header carried exactly or refused,
// a settings document's chapter list and custom paper names held to their rules, and a factory
// preset holding a value no dialog gives left out and named.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string>
#include <vector>
#include "install.h"
#include "print_job.h"
#include "print_path.h"
#include "setting_domains.h"
#include "test_support.h"

namespace {

struct Workspace {
    std::string dir = MakeTempDir("entry");
    ~Workspace() { EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str())); }
    std::string operator/(const char *name) const { return dir + "/" + name; }
};

// The [OEMDEV] lines of an exported document: key and value as written.
std::vector<std::pair<std::string, std::string>> OemdevLines(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> lines;
    size_t at = text.find("[OEMDEV]\r\n");
    for (at = at == std::string::npos ? text.size() : text.find('\n', at) + 1; at < text.size() && text[at] != '[';
         at = text.find('\n', at) + 1) {
        std::string line = text.substr(at, text.find("\r\n", at) - at);
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            lines.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    return lines;
}

}  // namespace

// Every [OEMDEV] key given by --set a value outside its domain, and every number "0x10", is
// refused naming the key, through the print command's own steps (its DEVMODE made in this process
// as the command makes it). The keys exempt are those of setting_domains.h, with their reasons.
TEST(EntryChecks, SetRefusesEveryRecordKeyOutsideItsDomain)
{
    Workspace w;
    PrintRun exported = RunDrvprint("--export-settings " + (w / "doc.ini"));
    ASSERT_EQ(0, exported.status) << exported.said;
    const std::vector<std::pair<std::string, std::string>> lines = OemdevLines(ReadText(w / "doc.ini"));
    ASSERT_GT(lines.size(), 500u);

    PlatRegistryReset();
    PlatSpoolerReset();
    PrinterFiles files;
    files.printer = "TQDRLAV Printer";
    files.driverDir = TQ_DRIVER_DIR;
    files.dataFile = "TQDRLAVD.ZPD";
    std::string error;
    ASSERT_TRUE(AddDriverPrinter(files, &error)) << error;
    InitializePrinter(files.printer, files.driverDir, files.config);
    size_t tried = 0;
    for (const auto &line : lines) {
        const std::string &key = line.first;
        bool text = !line.second.empty() && line.second[0] == '"';
        if (ExemptRecordKey(key, false) || ExemptRecordKey(key, true))
            continue;
        const SettingCheck *row = FindSettingCheck(key.c_str());
        ASSERT_TRUE(row != nullptr) << key << ": no row and not exempt";
        std::vector<std::string> values;
        if (!text)
            values.push_back("0x10");
        std::string outside = ValueOutsideRow(row, text);
        if (outside.size() >= 2 && outside.front() == '"')
            outside = outside.substr(1, outside.size() - 2);
        if (!outside.empty())
            values.push_back(outside);
        for (const std::string &value : values) {
            SCOPED_TRACE(key + "=" + value);
            std::vector<BYTE> dm;
            bool badOption = false;
            error.clear();
            EXPECT_FALSE(MakeJobDevMode(files, {{key, value}}, &dm, &error, &badOption));
            EXPECT_TRUE(badOption);
            EXPECT_NE(std::string::npos, error.find("--set " + key)) << error;
            tried++;
        }
    }
    EXPECT_GT(tried, 400u);
    PlatSpoolerReset();
    PlatRegistryReset();
}

// Numbers are decimal at every option: a leading zero is no octal, "0x" no number.
TEST(EntryChecks, NumbersAreDecimalAtEveryOption)
{
    const struct {
        const char *args, *evidence;
    } taken[] = {
        {"--copies 010", "PageCopies=10"},
        {"--set nCopies=010", "PageCopies=10"},
        {"--paper 09", "@PJL SET PAPER=A4"},
    };
    for (const auto &c : taken) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        ASSERT_EQ(0, run.status) << run.said;
        std::string seen = run.job;
        for (const std::string &line : DumpLines(run.job, "EndPage"))
            seen += line;
        EXPECT_NE(std::string::npos, seen.find(c.evidence));
    }
    const struct {
        const char *args, *said;
    } refused[] = {
        {"--copies 0x10", "'0x10' is not a value for --copies (a whole decimal number from 1 to 9999)"},
        {"--copies 0", "'0' is not a value for --copies (a whole decimal number from 1 to 9999)"},
        {"--copies ' 5'", "is not a value for --copies"},
        {"--paper 0x9", "the model has no paper '0x9'"},
        {"--set nCopies=0x10", "--set nCopies: '0x10' is not a number"},
        {"--set bCollate=0x1", "--set bCollate: '0x1' is not a number"},
        {"--set dmCopies=0x10", "'0x10' is not a value for dmCopies"},
        // A number its field cannot hold is told with the dialog's limits where they refuse it.
        {"--set nCopies=-1", "--set nCopies=-1: outside the range 1 to 9999"},
        {"--set nCopies=70000", "--set nCopies=70000: outside the range 1 to 9999"},
        {"--set nCopies=4294967296", "'4294967296' is not a number that nCopies can hold (a whole decimal number from 0 to 65535)"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
}

// The e-mail address reaches the job header exactly or not at all: a quote, which would end the
// quoted PJL value, is refused where it enters; the 128 bytes the dialog stores are taken and
// carried whole; a Japanese address goes out in the header's code set (UTF-8).
TEST(EntryChecks, TheEmailAddressArrivesWholeOrIsRefused)
{
    for (const char *address : {"a\"b@c", "a@b\"", "\"a\"@b"}) {
        SCOPED_TRACE(address);
        PrintRun run = RunDrvprint(std::string("--set bEmailNotify=1 --set 'szEmailAddress=") + address + "'");
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find("--set szEmailAddress: not an e-mail address")) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find(address)) << "the refusal repeats no text";
        EXPECT_FALSE(run.wroteFile);
    }
    const std::string full = std::string(64, 'a') + "@" + std::string(63, 'b');
    ASSERT_EQ(128u, full.size());
    PrintRun whole = RunDrvprint("--set bEmailNotify=1 --set szEmailAddress=" + full);
    ASSERT_EQ(0, whole.status) << whole.said;
    EXPECT_EQ("\"" + full + "\"", PjlValue(whole.job, "EMAILADDRESS"));
    PrintRun longer = RunDrvprint("--set bEmailNotify=1 --set szEmailAddress=a" + full);
    EXPECT_EQ(2, WEXITSTATUS(longer.status)) << longer.said;
    EXPECT_NE(std::string::npos, longer.said.find("--set szEmailAddress: 129 bytes, longer than the 128 it holds"))
        << longer.said;

    PrintRun japanese = RunDrvprint("--set bEmailNotify=1 --set 'szEmailAddress=山田@例.jp'");
    ASSERT_EQ(0, japanese.status) << japanese.said;
    EXPECT_EQ("UTF8", PjlValue(japanese.job, "STRINGCODESET"));
    EXPECT_EQ("\"山田@例.jp\"", PjlValue(japanese.job, "EMAILADDRESS"));
}

// Texts with their input rules at --set, as the dialogs hold them: the watermark's text of 1 to
// 63 characters, no line break in a list name or a user's key; a length only its record carries
// (the perfect binding's spine) held to its dialog's range.
TEST(EntryChecks, SetHoldsTextsToTheirRules)
{
    const struct {
        std::string args;
        const char *said;
    } refused[] = {
        {"--set bWmk=1 --set WmkInfo.szWmkStr=" + std::string(100, 'x'),
         "--set WmkInfo.szWmkStr: refused by the field's input rule: 1 to 63 characters"},
        {"--set \"szVZUserName=$(printf 'a\\r\\nb')\"", "--set szVZUserName: a text with a line break"},
        {"--set szVZUserKey=" + std::string(73, '7'), "--set szVZUserKey: 73 bytes, longer than the"},
        {"--set szChapterPage=5-2,abc,0", "--set szChapterPage: not a page list"},
        {"--set \"szExpensePass=$(printf 'a\rb')\"", "--set szExpensePass: the expense-code password has a line break"},
        // An unknown key names the nearest ones.
        {"--set nCopys=5",
         "unknown field 'nCopys' (neither a DEVMODE field nor a settings-record field); did you mean nCopies"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find(std::string(73, '7'))) << "no key's value repeated";
        EXPECT_FALSE(run.wroteFile);
    }
    PrintRun taken = RunDrvprint("--set bWmk=1 --set WmkInfo.szWmkStr=" + std::string(63, 'x'));
    EXPECT_EQ(0, taken.status) << taken.said;
}

// A settings document's chapter list and custom paper names, imported by the print command: a
// list the Layout page never stores, a name with a quote or a control character, are refused
// naming the key and line; nothing prints.
TEST(EntryChecks, TheImportHoldsChapterListsAndPaperNamesToTheirRules)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "doc.ini";
    PrintRun exported = RunDrvprint("--state " + state + " --export-settings " + doc);
    ASSERT_EQ(0, exported.status) << exported.said;
    const std::string text = ReadText(doc);
    // A custom paper the Custom Paper Setting dialog makes, then its name edited.
    const std::string paper = "[CustomPaper]\r\nPaperCount=1\r\nname1=\"NAME\"\r\nwidth1=100000\r\nlength1=148000\r\n"
                              "image1.left=4000\r\nimage1.top=4000\r\nimage1.right=96000\r\nimage1.bottom=144000\r\n"
                              "paper1=512\r\nunit1=0\r\n";
    size_t at = text.find("[CustomPaper]\r\n");
    ASSERT_NE(std::string::npos, at);
    size_t end = text.find("\r\n[", at + 2);
    auto WithPaperName = [&](const std::string &name) {
        std::string p = paper;
        p.replace(p.find("NAME"), 4, name);
        return text.substr(0, at) + p + (end == std::string::npos ? "" : text.substr(end + 2));
    };
    const std::string card = WithPaperName("Card");
    ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(card.begin(), card.end())));
    PrintRun good = RunDrvprint("--state " + state + " --settings " + doc);
    ASSERT_EQ(0, good.status) << good.said;

    const struct {
        std::string text;
        const char *said;
    } refused[] = {
        {WithValues(text, {{"bChapterMode", "1"}, {"szChapterPage", "\"5-2,abc,0\""}}), "] szChapterPage=\"5-2,abc,0\": not a page list"},
        {WithPaperName("Ca\"rd"),
         "[CustomPaper] name1=\"Ca\"rd\": refused by the field's input rule: a character it does not take"},
        {WithPaperName("Ca\r\nrd"), "line"},
        // A control character is shown, never written to the user's terminal as it is.
        {WithPaperName("Ca\x01rd"),
         "[CustomPaper] name1=\"Ca\\x01rd\": a text with a line break or another control character"},
        {WithPaperName("\x1b[31mCard"), "[CustomPaper] name1=\"\\x1B[31mCard\": a text with a line break"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.said);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(c.text.begin(), c.text.end())));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
        EXPECT_EQ(1, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find_first_of("\x01\x1b")) << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
}

// A factory preset holding a value no dialog gives, in a driver directory whose file list was
// made to match it, is left out and named with its file and key in the command's status; the
// other presets are installed and the job prints. Its paper and its watermark are held to the
// printer's lists, as a preset the user applies would be.
TEST(EntryChecks, AFactoryPresetWithAValueNoDialogGivesIsNamed)
{
    const struct {
        std::vector<std::pair<const char *, const char *>> lines;
        const char *said;
    } cases[] = {
        {{{"nCopies", "0"}}, "(nCopies=0: outside the range 1 to 9999)"},
        // A form the printer does not hold.
        {{{"nPaperSize", "4105"}}, "(nPaperSize=4105: not in the model's list)"},
        // The watermark chosen by a position past the printer's list.
        {{{"bWmk", "1"}, {"wWmkListPos", "99"}}, "(wWmkListPos=99: outside the range 0 to "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        std::string dir = CopyDriverDir("factory-preset");
        ASSERT_FALSE(dir.empty());
        std::string preset = ReadText(dir + "/TQDRLAV1.ZSF");
        for (const auto &line : c.lines) {
            size_t at = preset.find("\r\n" + std::string(line.first) + "=");
            ASSERT_NE(std::string::npos, at) << line.first;
            preset.replace(at, preset.find("\r\n", at + 2) - at, "\r\n" + std::string(line.first) + "=" + line.second);
        }
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAV1.ZSF", std::vector<BYTE>(preset.begin(), preset.end())));
        ASSERT_TRUE(RelistDriverDir(dir));
        PrintRun run = RunDrvprint("--driver-dir " + dir);
        EXPECT_EQ(0, run.status) << run.said;
        EXPECT_TRUE(run.wroteFile);
        EXPECT_NE(std::string::npos,
                  run.said.find("the factory preset TQDRLAV1.ZSF was not installed " + std::string(c.said)))
            << run.said;
        EXPECT_EQ(std::string::npos, run.said.find("TQDRLAV2.ZSF")) << run.said;
        EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
    }
}
