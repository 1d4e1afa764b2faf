// Values entering through the print command: every record key held to its row once all options
// are set, numbers read as decimals, texts that reach the job header carried exactly or refused,
// a settings document's chapter list and custom paper names held to their rules, and a factory
// preset holding a value no dialog gives left out and named.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <algorithm>
#include <climits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include "devmode_check.h"
#include "install.h"
#include "job_block_layout.h"
#include "oemdev_table.h"
#include "private_escapes.h"
#include "print_job.h"
#include "print_path.h"
#include "scripted_user.h"
#include "setting_domains.h"
#include "test_support.h"
#include "watermark_store.h"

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

// The [OEMDEV] keys of an export with a watermark chosen, as the export writes them, and the
// settings record's fields by their names (each element of an array): the keys the entries take.
std::vector<std::string> RecordKeys(const std::vector<std::pair<std::string, std::string>> &exported)
{
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const auto &line : exported)
        if (seen.insert(line.first).second)
            keys.push_back(line.first);
    for (UINT i = 0; i < g_OemDevFieldCount; i++) {
        std::string name = g_OemDevFields[i].name;
        size_t pct = name.find("%d");
        for (UINT index = 0; index < g_OemDevFields[i].count; index++) {
            std::string key = name;
            if (pct != std::string::npos)
                key.replace(pct, 2, std::to_string(index));
            if (seen.insert(key).second)
                keys.push_back(key);
        }
    }
    return keys;
}

// What a refusal says after its key and value ("outside the range 1 to 999"), without what the
// print command puts around the import's words.
std::string Why(std::string said, const std::string &key)
{
    static const std::string kAround = "); the printer's settings are unchanged";
    if (said.size() > kAround.size() && said.compare(said.size() - kAround.size(), std::string::npos, kAround) == 0)
        said.resize(said.size() - kAround.size());
    size_t at = said.find(key);
    if (at == std::string::npos)
        return "(key not named)";
    at += key.size();
    if (at < said.size() && said[at] == '=')
        at = said[at + 1] == '"' ? said.find("\": ", at) + 1 : said.find(": ", at);
    return at + 2 <= said.size() ? said.substr(at + 2) : "";
}

// The job's settings record as the renderer took it in: the record of a printer DC made with `dm`.
bool IntakeRecord(const std::string &printer, const std::vector<BYTE> &dm, OEMDEV *oem)
{
    std::u16string name = PrinterNameW(printer);
    HDC hdc = CreateDCW(L"WINSPOOL", (LPCWSTR)name.c_str(), nullptr, (const DEVMODEW *)dm.data());
    if (!hdc)
        return false;
    std::vector<BYTE> block(JOB_BLOCK_SIZE);
    bool read = ExtEscape(hdc, ESC_READ_PDEV, 0, nullptr, JOB_BLOCK_SIZE, (LPSTR)block.data()) > 0;
    DeleteDC(hdc);
    if (read)
        memcpy(oem, block.data() + JOB_BLOCK_OEMDEV, sizeof *oem);
    return read;
}

// The record's fields by name where two records differ: "nCopies 1 -> 9999".
std::string Differences(const OEMDEV &a, const OEMDEV &b)
{
    std::string said;
    for (UINT i = 0; i < g_OemDevFieldCount; i++) {
        const OemDevField &f = g_OemDevFields[i];
        for (UINT index = 0; index < f.count; index++) {
            UINT at = f.offset + index * f.stride;
            if (f.kind == OFK_HANDLE64 || !memcmp((const BYTE *)&a + at, (const BYTE *)&b + at, f.size))
                continue;
            said += std::string(said.empty() ? "" : ", ") + f.name;
            if (f.kind <= OFK_I32)
                said += " " + std::to_string(OemDevGetNumber(&a, &f, at)) + " -> " +
                        std::to_string(OemDevGetNumber(&b, &f, at));
        }
    }
    return said;
}

// A number or a text written into a copy of the record's field as an application would.
std::vector<BYTE> WithField(std::vector<BYTE> dm, const std::string &key, const std::string &value)
{
    OEMDEV *oem = FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
    UINT offset, size;
    OemFieldKind kind;
    if (!oem || !RecordFieldAt(key, &offset, &size, &kind))
        return std::vector<BYTE>();
    BYTE *at = (BYTE *)oem + offset;
    if (kind == OFK_CHARS || kind == OFK_WCHARS) {
        const size_t unit = kind == OFK_WCHARS ? 2 : 1;
        memset(at, 0, size);
        for (size_t i = 0; i < value.size() && (i + 1) * unit < size; i++)
            at[i * unit] = (BYTE)value[i];
    } else {
        // As much of the number as the field holds: one beyond its storage is its nearest.
        static const long long kHolds[][2] = {{0, 0xFF}, {-0x80, 0x7F}, {0, 0xFFFF}, {-0x8000, 0x7FFF},
                                              {0, 0xFFFFFFFFLL}, {INT_MIN, INT_MAX}};
        long long v = std::min(std::max(std::stoll(value), kHolds[kind][0]), kHolds[kind][1]);
        OemDevField field = {key.c_str(), (WORD)offset, (WORD)size, kind, 1, (WORD)size, 0};
        OemDevSetNumber(oem, &field, offset, (LONG)v);
    }
    UpdateOEMDevChecksum(oem);
    return dm;
}

}  // namespace

// Every key of the settings record, from an export (a watermark chosen, so that its record's keys
// are checked too) and from the record's own field list, has a row or a stated reason
// (setting_domains.h). Each row's value outside its domain, from that one table, is refused by the
// import and by --set naming the key with the same reason and limits, nothing stored changing, and
// taken in by the renderer through a printer DC as the model's default (a field of the chosen
// watermark as the printer's watermark at its list position has it), the record printed as the
// default one.
TEST(EntryChecks, EveryRecordKeyIsRefusedOutsideItsDomainAtEveryEntry)
{
    Workspace w;
    const std::string spool = MakeTempDir("entry-spool");
    PlatSetConfig("WINPLAT_SPOOL_DIR", spool.c_str());
    PrinterFiles files;
    std::string error;
    ASSERT_TRUE(AddFreshPrinter(TQ_DRIVER_DIR, &files, &error)) << error;
    // The model's defaults, which the renderer takes for a refused field.
    std::vector<BYTE> dm;
    bool badOption = false;
    ASSERT_TRUE(MakeJobDevMode(files, {}, &dm, &error, &badOption)) << error;
    const OEMDEV defaults = *FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());

    // The printer's settings with a watermark of its own chosen, as a document imports them.
    ASSERT_TRUE(ExportSettings(files.printer, files.driverDir, w / "plain.ini", "plain.ini", &error)) << error;
    const std::string base =
        WithValues(ReadText(w / "plain.ini"),
                   {{"bWmk", "1"}, {"WmkInfo.szWmkTitle", "\"Draft\""}, {"WmkInfo.szWmkStr", "\"DRAFT\""},
                    {"WmkInfo.szFontName", "\"Arial\""}, {"WmkInfo.nStyle", "1"}, {"WmkInfo.wSize", "72"},
                    {"WmkInfo.crColor", "255"}, {"WmkInfo.wFrame", "1"}});
    ASSERT_TRUE(WriteAll(w / "base.ini", std::vector<BYTE>(base.begin(), base.end())));
    ASSERT_TRUE(ImportSettings(files.printer, files.driverDir, w / "base.ini", &error, nullptr)) << error;
    ASSERT_TRUE(ExportSettings(files.printer, files.driverDir, w / "stored.ini", "stored.ini", &error)) << error;
    const std::string stored = ReadText(w / "stored.ini");
    const std::vector<std::pair<std::string, std::string>> lines = OemdevLines(stored);
    ASSERT_GT(lines.size(), 500u);
    std::map<std::string, std::string> exported(lines.begin(), lines.end());

    // The record the renderer takes in when nothing is refused, and the printer's watermark at its
    // list position, which gives a refused field of the chosen one.
    ASSERT_TRUE(MakeJobDevMode(files, {}, &dm, &error, &badOption)) << error;
    OEMDEV taken;
    ASSERT_TRUE(IntakeRecord(files.printer, dm, &taken));
    WMInfo listed = {};
    {
        std::u16string name = PrinterNameW(files.printer);
        HANDLE printer = NULL;
        ASSERT_TRUE(OpenPrinterW((LPWSTR)name.c_str(), &printer, nullptr));
        WMInfo *list = nullptr;
        DWORD count = WmLoadPrinterList(printer, &list);
        ClosePrinter(printer);
        ASSERT_LT((DWORD)taken.wWmkListPos, count);
        listed = list[taken.wWmkListPos];
        LocalFree(list);
        ASSERT_NE(0, memcmp(&listed, &taken.WmkInfo, sizeof listed)) << "the entry must differ from the chosen copy";
    }

    size_t tried[3] = {};
    for (const std::string &key : RecordKeys(lines)) {
        const SettingCheck *row = FindSettingCheck(key.c_str());
        const char *reason = ExemptRecordKey(key, false);
        if (reason)
            continue;
        ASSERT_TRUE(row != nullptr) << key << ": neither a row nor a stated reason";
        ASSERT_NE(SCK_ANY, row->kind) << key << ": a row that checks nothing, without a stated reason";
        const auto line = exported.find(key);
        const bool text = SettingFieldKind(row) == OFK_CHARS || SettingFieldKind(row) == OFK_WCHARS;
        std::string value = ValueOutsideRow(row, text);
        ASSERT_FALSE(value.empty()) << key;
        const std::string bare = text ? value.substr(1, value.size() - 2) : value;
        SCOPED_TRACE(key + "=" + value);

        // --set: refused naming the key, as is a number that is no decimal one.
        std::vector<BYTE> set;
        std::vector<std::string> givens = {bare};
        if (!text)
            givens.insert(givens.begin(), "0x10");
        for (const std::string &given : givens) {
            error.clear();
            EXPECT_FALSE(MakeJobDevMode(files, {{key, given}}, &set, &error, &badOption)) << given;
            EXPECT_TRUE(badOption);
            EXPECT_NE(std::string::npos, error.find("--set " + key)) << error;
        }
        const std::string setWhy = Why(error, "--set " + key);
        tried[0]++;

        // The import, where a document carries the key (and reads it as it stands): the same
        // reason; the printer's settings as they were.
        if (line != exported.end() && !ExemptRecordKey(key, true)) {
            const std::string edited = WithValues(stored, {{key, value}});
            ASSERT_TRUE(WriteAll(w / "case.ini", std::vector<BYTE>(edited.begin(), edited.end())));
            EXPECT_FALSE(ImportSettings(files.printer, files.driverDir, w / "case.ini", &error, nullptr));
            // (A text refused is not repeated: only a number follows its key.)
            EXPECT_NE(std::string::npos, error.find("[OEMDEV] " + key + (text ? ":" : "="))) << error;
            EXPECT_EQ(setWhy, Why(error, "[OEMDEV] " + key)) << error;
            ASSERT_TRUE(ExportSettings(files.printer, files.driverDir, w / "after.ini", "after.ini", &error));
            EXPECT_TRUE(ReadText(w / "after.ini") == stored) << "the stored settings changed";
            tried[1]++;
        }

        // The renderer's intake: the field becomes the model's default, or for the chosen
        // watermark the printer's entry's (which passes its row).
        const std::vector<BYTE> raw = WithField(dm, key, bare);
        ASSERT_FALSE(raw.empty());
        if (key == "nSecretPrintPassLen" || key == "nAuthUserPassLen" || key == "nDepartmentPassLen" ||
            key == "nExpensePassLen" || key == "bEmailNotify" || key == "szEmailAddress") {
            // What the job start holds to its own rules first: a password of a length no
            // enciphered form has, a notification switched on without its address, an address
            // that is none. The job is refused, the user told, before the renderer takes anything.
            ScriptedUser user({IDOK});
            OEMDEV none;
            EXPECT_FALSE(IntakeRecord(files.printer, raw, &none));
            ASSERT_EQ(1u, user.Boxes().size());
            tried[2]++;
            continue;
        }
        OEMDEV intake;
        ASSERT_TRUE(IntakeRecord(files.printer, raw, &intake));
        OEMDEV expected = taken;
        UINT offset, size;
        const size_t bracket = key.find('[');
        const UINT index = bracket == std::string::npos ? 0 : (UINT)std::stoi(key.substr(bracket + 1));
        ASSERT_TRUE(SettingFieldOf(row, index, &offset, &size));
        if (IsWmInfoCheck(row)) {
            SettingVerdict v;
            ASSERT_TRUE(CheckWmInfoField(&listed, row, &v));
            memcpy((BYTE *)&expected + offset, (const BYTE *)&listed + (offset - offsetof(OEMDEV, WmkInfo)), size);
        } else {
            memcpy((BYTE *)&expected + offset, (const BYTE *)&defaults + offset, size);
        }
        EXPECT_EQ("", Differences(expected, intake));
        tried[2]++;
    }
    EXPECT_GT(tried[0], 450u);
    EXPECT_GT(tried[1], 400u);
    EXPECT_EQ(tried[0], tried[2]);
    PlatSpoolerReset();
    PlatRegistryReset();
    PlatSetConfig("WINPLAT_SPOOL_DIR", nullptr);
    EXPECT_EQ(0, system(("rm -rf '" + spool + "'").c_str()));
}

// What a job prints: its job header's settings and its decoded operators, with the numbers a
// process gives its downloaded fonts and patterns in the order it makes them blanked.
std::string Comparable(const std::string &job)
{
    static const std::regex kNumbered("BP[0-9]{8}|(Pattern(Define|Select)ID=)[0-9]+");
    std::string out;
    for (const std::string &line : SettingLines(job))
        out += line + "\n";
    for (const std::string &line : DumpLines(job, ""))
        out += std::regex_replace(line, kNumbered, "$1#") + "\n";
    return out;
}

// An application's chosen watermark with a field its row refuses, printed through a printer DC:
// the field as the printer's watermark at the list position has it, the other fields the
// application's; without such an entry a number outside its range at the nearer limit, and any
// other value leaves no watermark. Each job is the one printed with the record the dialogs
// would have made, and the watermark's text is drawn at the size the dialog allows, or not at all.
TEST(EntryChecks, AnApplicationsWatermarkPrintsAsTheDialogsWouldHaveIt)
{
    // The printer's fourth watermark, chosen: 48 points, bold, red, boxed, turned by -45 degrees,
    // at (50, -50); an application's copy of it. Where the position is the entry's, the printer's
    // entry repeats it over the page (the copy does not).
    const std::vector<std::pair<std::string, std::string>> chosen = {{"bWmk", "1"}, {"wWmkListPos", "3"}};
    auto repeated = [](HANDLE printer) {
        WMInfo w = {};
        DWORD type = 0, need = 0;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, GetPrinterDataW(printer, (LPWSTR)L"WaterMark4", &type, (LPBYTE)&w, sizeof w, &need));
        w.bMultiStamp = 1;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer, (LPWSTR)L"WaterMark4", REG_BINARY, (LPBYTE)&w, sizeof w));
    };
    const RawFields beyond = {{"wWmkListPos", 99}};   // a position past the printer's list
    auto with = [](RawFields fields, const RawFields &more) {
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    };
    // The size of the watermark's text (the page's last font), "(none)" when no watermark is drawn.
    const size_t plainTexts = DumpLines(PrintRawRecord(TQ_DRIVER_DIR, {}, {}).job, "Text ").size();
    auto charSize = [&](const std::string &job) -> std::string {
        std::vector<std::string> fonts = DumpLines(job, "SetFont ");
        if (DumpLines(job, "Text ").size() == plainTexts || fonts.empty())
            return "(none)";
        return Attribute(fonts.back(), "CharSize");
    };
    const struct {
        bool listed;          // the application's position is the printer's watermark's
        RawFields refused;    // written into the record as the application hands it over
        RawFields dialogs;    // the record the dialogs would have made; "bWmk" 0: none
        const char *size;     // the watermark's CharSize at 600 dpi
    } cases[] = {
        {true, {{"WmkInfo.wSize", 601}}, {}, "400"},
        {true, {{"WmkInfo.wSize", 0}}, {}, "400"},
        {true, {{"WmkInfo.wSize", 200}, {"WmkInfo.nAngle", 181}}, {{"WmkInfo.wSize", 200}}, "1667"},
        {true, {{"WmkInfo.crColor", 0x01000000}}, {}, "400"},
        {true, {{"WmkInfo.nStyle", 0}, {"WmkInfo.wFrame", 9}}, {}, "400"},
        {true, {{"WmkInfo.ptWmkPos.x", 101}, {"WmkInfo.ptWmkPos.y", -101}}, {}, "400"},
        {true, {{"WmkInfo.bMultiStamp", 2}, {"WmkInfo.bFstPg", 7}}, {}, "400"},
        {false, {{"WmkInfo.wSize", 601}}, {{"WmkInfo.wSize", 600}}, "5000"},
        {false, {{"WmkInfo.wSize", 3}}, {{"WmkInfo.wSize", 7}}, "58"},
        {false, {{"WmkInfo.nAngle", -200}}, {{"WmkInfo.nAngle", -180}}, "400"},
        {false, {{"WmkInfo.ptWmkPos.y", 250}}, {{"WmkInfo.ptWmkPos.y", 100}}, "400"},
        {false, {{"WmkInfo.bMultiStamp", 5}}, {{"WmkInfo.bMultiStamp", 1}}, "400"},
        {false, {{"WmkInfo.nStyle", 0}}, {{"bWmk", 0}}, "(none)"},
        {false, {{"WmkInfo.crColor", 0x01000000}}, {{"bWmk", 0}}, "(none)"},
        {false, {{"WmkInfo.wFrame", 9}}, {{"bWmk", 0}}, "(none)"},
    };
    for (const auto &c : cases) {
        std::string said;
        for (const auto &f : c.refused)
            said += f.first + "=" + std::to_string(f.second) + " ";
        SCOPED_TRACE(said + (c.listed ? "(listed)" : "(past the list)"));
        const RawFields at = c.listed ? RawFields() : beyond;
        std::function<void(HANDLE)> prepare;
        if (c.listed)
            prepare = repeated;
        PrintRun run = PrintRawRecord(TQ_DRIVER_DIR, chosen, with(at, c.refused), 1, prepare);
        ASSERT_EQ(0, run.status) << run.said;
        const bool none = !c.dialogs.empty() && c.dialogs[0].first == "bWmk";
        PrintRun made = none ? PrintRawRecord(TQ_DRIVER_DIR, {}, {})
                             : PrintRawRecord(TQ_DRIVER_DIR, chosen, with(at, c.dialogs), 1, prepare);
        ASSERT_EQ(0, made.status) << made.said;
        EXPECT_EQ(c.size, charSize(run.job));
        EXPECT_TRUE(Comparable(made.job) == Comparable(run.job)) << "not the job of the dialogs' record";
    }
}

// The limits a refusal tells are the dialog's, whatever the number, the same at the import and at
// --set (the field's storage only where no dialog limits it); a refusal of a group's unit byte
// names its key.
TEST(EntryChecks, TheLimitsToldAreTheDialogsAtTheImportAndAtSet)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "doc.ini";
    const std::string text = ExportedSettings(state, doc);
    ASSERT_FALSE(text.empty());
    const struct {
        std::vector<std::pair<std::string, std::string>> values;   // the last one is refused
        const char *said;
    } cases[] = {
        {{{"nPageLoopNum", "99999999"}}, "nPageLoopNum=99999999: outside the range 1 to 999"},
        {{{"nPageLoopNum", "0"}}, "nPageLoopNum=0: outside the range 1 to 999"},
        {{{"nNumberingStartNum", "10000"}}, "nNumberingStartNum=10000: outside the range 1 to 9999"},
        // The inch limits the Binding Margin dialog shows for 0 to 50 mm: 0.00 to 1.96.
        {{{"byBindingUnit", "1"}, {"bBindingSame", "0"}, {"nBindingDown_Inch", "197"}},
         "nBindingDown_Inch=197: outside the range 0 to 196"},
        {{{"byBindingUnit", "1"}, {"bBindingSame", "0"}, {"nBindingDown_Inch", "99999"}},
         "nBindingDown_Inch=99999: outside the range 0 to 196"},
        {{{"nCopies", "4294967296"}}, "nCopies=4294967296: outside the range 1 to 9999"},
        {{{"nCopies", "-1"}}, "nCopies=-1: outside the range 1 to 9999"},
        {{{"bHFE_Digit", "77"}}, "bHFE_Digit=77: not 1, the one value the driver gives it (no dialog sets it)"},
        {{{"nLowDensity", "300"}}, "nLowDensity=300: a number its field cannot hold (0 to 255)"},
    };
    for (const auto &c : cases) {
        std::string args;
        for (const auto &v : c.values)
            args += " --set " + v.first + "=" + v.second;
        SCOPED_TRACE(args);
        const std::string edited = WithValues(text, c.values);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(edited.begin(), edited.end())));
        PrintRun imported = RunDrvprint("--state " + state + " --settings " + doc);
        EXPECT_EQ(1, WEXITSTATUS(imported.status)) << imported.said;
        EXPECT_NE(std::string::npos, imported.said.find("[OEMDEV] " + std::string(c.said))) << imported.said;
        PrintRun set = RunDrvprint("--state " + state + args);
        EXPECT_EQ(2, WEXITSTATUS(set.status)) << set.said;
        // (--set tells a number no field holds in words of its own, with the same limits.)
        const bool storage = c.values.back().first == "nLowDensity";
        EXPECT_NE(std::string::npos, set.said.find(storage ? "0 to 255" : "--set " + std::string(c.said))) << set.said;
        EXPECT_FALSE(set.wroteFile);
    }
    // A unit byte no dialog offers is refused naming its key, whatever group it leads.
    for (const char *key : {"byPBUnit", "byTabImageShiftUnit", "byBindingUnit", "byImageShiftUnit"}) {
        PrintRun run = RunDrvprint("--set " + std::string(key) + "=9");
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find("--set " + std::string(key) + "=9: not one of the choices"))
            << run.said;
    }
}

// Numbers are read at every option as the import reads a document's: decimal (a leading zero is
// no octal, "0x" no number), with blanks around them and a sign.
TEST(EntryChecks, NumbersAreDecimalAtEveryOption)
{
    const struct {
        const char *args, *evidence;
    } taken[] = {
        {"--copies 010", "PageCopies=10"},
        {"--set nCopies=010", "PageCopies=10"},
        {"--paper 09", "@PJL SET PAPER=A4"},
        {"--copies ' 5'", "PageCopies=5"},
        {"--set 'nCopies= 5'", "PageCopies=5"},
        {"--set 'nCopies=+5 '", "PageCopies=5"},
        {"--set 'dmCopies=\t+4'", "PageCopies=4"},
        {"--pages ' +2' --copies 3", "PageCopies=3"},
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
        {"--copies 0x10", "drvprint: --copies: not a whole decimal number\n"},
        {"--copies 0", "drvprint: --copies=0: outside the range 1 to 9999\n"},
        {"--copies '5 5'", "drvprint: --copies: not a whole decimal number\n"},
        {"--paper 0x9", "the model has no paper '0x9'"},
        {"--set nCopies=0x10", "drvprint: --set nCopies: not a whole decimal number\n"},
        {"--set bCollate=0x1", "drvprint: --set bCollate: not a whole decimal number\n"},
        {"--set dmCopies=0x10", "drvprint: --set dmCopies: not a whole decimal number (-32768 to 32767)\n"},
        // A number its field cannot hold is told with the dialog's limits, never wrapped.
        {"--set nCopies=-1", "drvprint: --set nCopies=-1: outside the range 1 to 9999\n"},
        {"--set nCopies=70000", "drvprint: --set nCopies=70000: outside the range 1 to 9999\n"},
        {"--set nCopies=4294967296", "drvprint: --set nCopies=4294967296: outside the range 1 to 9999\n"},
        {"--set nCopies=-99999999999", "drvprint: --set nCopies=-99999999999: outside the range 1 to 9999\n"},
        {"--copies 99999999999999999999", "drvprint: --copies=99999999999999999999: outside the range 1 to 9999\n"},
        {"--pages ' 5x'", "--pages takes a number from 1 to 999"},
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
// (the perfect binding's spine) held to its dialog's range; a password too long for its field told
// its input rule, as any text is. What --set refuses outright names what sets the setting: a
// public field the driver does not read, a password's length; the keys the driver writes itself
// hold its values alone (a tray slot's keyword, none for the automatic tray's record, a
// watermark's key).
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
        {"--copies 3 --set dmCollate=1",
         "--set dmCollate=1: the driver does not read dmCollate; bCollate sets collation\n"},
        {"--set dmColor=1", "--set dmColor=1: the driver does not read dmColor; nColorMode sets colour or grayscale\n"},
        {"--set dmScale=50", "--set dmScale=50: the driver does not read dmScale; nScale sets the scale\n"},
        {"--set dmNup=2", "--set dmNup=2: the driver does not read dmNup; bNup and nNup set N-up\n"},
        {"--set dmTTOption=1", "--set dmTTOption=1: the driver does not read dmTTOption; nTTFont sets how TrueType"},
        {"--set dmDitherType=1", "--set dmDitherType=1: the driver does not read dmDitherType\n"},
        {"--set 'PTInfoEach[0].szKey=InTray2'",
         "--set PTInfoEach[0].szKey: not InTray1, the one value the driver gives it (no dialog sets it)\n"},
        {"--set 'PTInfoAuto.szKey=InTray2'",
         "--set PTInfoAuto.szKey: not an empty text, the one value the driver gives it (no dialog sets it)\n"},
        {"--set bWmk=1 --set WmkInfo.szKey=anything",
         "--set WmkInfo.szKey: not the key of a built-in watermark (WM_001 to WM_006), nor empty"},
        // A password or a job's value too long for its field, told the input rule its dialog holds
        // it to (the expense-code password: its dialog's 8), in digits where it takes nothing else,
        // whatever its characters.
        {"--set szSecretPrintPass=" + std::string(80, '7'),
         "--set szSecretPrintPass: refused by the field's input rule: 4 to 8 digits\n"},
        {"--set szSecretPrintPass=" + std::string(300, 'p'),
         "--set szSecretPrintPass: refused by the field's input rule: 4 to 8 digits\n"},
        {"--set szAuthUserPass=" + std::string(100, 'p'), "--set szAuthUserPass: refused by the field's input rule: 0 to 32 bytes\n"},
        {"--set szDepartmentPass=" + std::string(100, '7'),
         "--set szDepartmentPass: refused by the field's input rule: 0 to 8 digits\n"},
        {"--set szExpensePass=" + std::string(100, '7'),
         "--set szExpensePass: refused by the field's input rule: 0 to 8 characters\n"},
        {"--set szSecretPrintID=" + std::string(20, '7'),
         "--set szSecretPrintID: refused by the field's input rule: 1 to 8 digits\n"},
        {"--set nOutputMethod=3 --set szSecretPrintID=4711 --set szSecretPrintPass=2468 --set nSecretPrintPassLen=40",
         "--set nSecretPrintPassLen=40: the length the driver keeps with the enciphered password: --set "
         "szSecretPrintPass sets both\n"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find(std::string(73, '7'))) << "no key's value repeated";
        EXPECT_EQ(std::string::npos, run.said.find("anything")) << "no text repeated";
        EXPECT_EQ(std::string::npos, run.said.find("pppp")) << "no password repeated";
        EXPECT_FALSE(run.wroteFile);
    }
    // The values the dialogs and the driver store: a slot's own keyword, none past the model's
    // trays; a built-in watermark's key, or none.
    for (const std::string &args : {"--set bWmk=1 --set WmkInfo.szWmkStr=" + std::string(63, 'x'),
                                     std::string("--set 'PTInfoEach[1].szKey=InTray2' --set 'PTInfoEach[9].szKey='"),
                                     std::string("--set bWmk=1 --set WmkInfo.szKey=WM_003"),
                                     std::string("--set bWmk=1 --set WmkInfo.szKey=")}) {
        PrintRun taken = RunDrvprint(args);
        EXPECT_EQ(0, taken.status) << args << "\n" << taken.said;
    }
}

// A settings document's chapter list and custom paper names, imported by the print command: a
// list the Layout page never stores, a name with a quote or a control character, are refused
// naming the key and line; nothing prints.
TEST(EntryChecks, TheImportHoldsChapterListsAndPaperNamesToTheirRules)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "doc.ini";
    const std::string text = ExportedSettings(state, doc);
    ASSERT_FALSE(text.empty());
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
        {WithValues(text, {{"bChapterMode", "1"}, {"szChapterPage", "\"5-2,abc,0\""}}), "] szChapterPage: not a page list"},
        {WithPaperName("Ca\"rd"), "[CustomPaper] name1: refused by the field's input rule: a character it does not take"},
        {WithPaperName("Ca\r\nrd"), "line"},
        // A control character is never written to the user's terminal as it is.
        {WithPaperName("Ca\x01rd"), "[CustomPaper] name1: a text with a line break or another control character"},
        {WithPaperName("\x1b[31mCard"), "[CustomPaper] name1: a text with a line break"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.said);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(c.text.begin(), c.text.end())));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
        EXPECT_EQ(1, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find_first_of("\x01\x1b")) << run.said;
        // A refusal repeats no text of the user's.
        EXPECT_EQ(std::string::npos, run.said.find("5-2,abc")) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find("Card")) << run.said;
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
        {{{"nCopies", "0"}}, ", [OEMDEV] nCopies=0: outside the range 1 to 9999)"},
        // A form the printer does not hold.
        {{{"nPaperSize", "4105"}}, ", [OEMDEV] nPaperSize=4105: not in the model's list)"},
        // The watermark chosen by a position past the printer's list.
        {{{"bWmk", "1"}, {"wWmkListPos", "99"}}, ", [OEMDEV] wWmkListPos=99: outside the range 0 to "},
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
        // Told as a key its reading refused is: with its line.
        const size_t at = run.said.find("the factory preset TQDRLAV1.ZSF was not installed (line ");
        ASSERT_NE(std::string::npos, at) << run.said;
        EXPECT_EQ(run.said.find_first_of(',', at), run.said.find(c.said, at)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find("TQDRLAV2.ZSF")) << run.said;
        EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
    }
}
