// The print command with a user's own settings: a settings document exported by the driver and
// imported through its own import before the job, passwords given on the command line kept as
// the driver keeps them, and what the command says of a job without print data.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "cipher.h"
#include "print_job.h"
#include "print_path.h"
#include "pxldump.h"
#include "test_support.h"

namespace {

// A folder for the printer's kept state, documents and forms, removed with the object.
struct Workspace {
    std::string dir = MakeTempDir("settings-doc");
    ~Workspace()
    {
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }
    std::string operator/(const char *name) const { return dir + "/" + name; }
};

void WriteText(const std::string &path, const std::string &text)
{
    ASSERT_TRUE(WriteAll(path, std::vector<BYTE>(text.begin(), text.end())));
}

// The printer's settings as the driver exports them, from the printer kept in `state`.
std::string Exported(const Workspace &w, const std::string &state)
{
    std::string doc = w / "exported.ini";
    PrintRun run = RunDrvprint("--state " + state + " --export-settings " + doc);
    EXPECT_EQ(0, run.status) << run.said;
    return ReadText(doc);
}

// A text as pxldump lists the character codes of a Text operator.
std::string TextData(const char *text)
{
    std::string s = "TextData=[";
    for (const char *c = text; *c; c++)
        s += std::to_string((unsigned char)*c) + (c[1] ? "," : "]");
    return s;
}

// The text with its lines ended by LF alone, as editors of other systems save it.
std::string LineEndsLf(std::string text)
{
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

size_t Count(const std::vector<std::string> &lines, const std::string &part)
{
    size_t n = 0;
    for (const std::string &line : lines)
        n += line.find(part) != std::string::npos;
    return n;
}

}  // namespace

// A user records a letterhead form, exports the settings, chooses a watermark of the exported
// list (its text changed), the form and 4-up in the document, and prints with it on a printer
// that has none of them: every page of the sheet carries the watermark over the form.
TEST(SettingsDocument, WatermarkOverlayFormAndNupReachTheJob)
{
    Workspace w;
    const std::string state = w / "state.reg", form = w / "letterhead.zfo";
    PrintRun unnamed = RunDrvprint("--state " + state + " --set bCreateForm=1");
    ASSERT_EQ(0, unnamed.status) << unnamed.said;
    EXPECT_TRUE(unnamed.job.empty());
    EXPECT_NE(std::string::npos, unnamed.said.find("a form-creation job (bCreateForm=1) writes no print data, and no "
                                                   "form file was named (--form-file FILE): nothing was recorded"))
        << unnamed.said;
    PrintRun recorded = RunDrvprint("--state " + state + " --set bCreateForm=1 --form-file " + form);
    ASSERT_EQ(0, recorded.status) << recorded.said;
    EXPECT_TRUE(recorded.job.empty());
    EXPECT_NE(std::string::npos, recorded.said.find("writes no print data: its first page was recorded into the "
                                                    "overlay form file '" + form + "'"))
        << recorded.said;

    std::string text = Exported(w, state);
    EXPECT_NE(std::string::npos, text.find("WMInfo1.szWmkTitle=\"CONFIDENTIAL\"")) << "the built-in watermarks";
    WCHAR formPath[MAX_PATH * 2];
    ASSERT_TRUE(PlatToWindowsPath(form.c_str(), formPath, ARRAYSIZE(formPath)));
    std::string listed = U8(formPath);
    for (size_t at = 0; (at = listed.find('\\', at)) != std::string::npos; at += 2)
        listed.insert(at, "\\");
    EXPECT_NE(std::string::npos, text.find("Form1.szPath=\"" + listed + "\"")) << "the recorded form is listed";
    const char *kWatermark = "Review Copy 42";
    const std::string doc = w / "review.ini";
    WriteText(doc, WithValues(text, {{"bNup", "1"},
                                     {"nNup", "2"},
                                     {"bOverlay", "1"},
                                     {"nFormListPos", "0"},
                                     {"nOverlay", "2"},
                                     {"bWmk", "1"},
                                     {"wWmkListPos", "0"},
                                     {"WMInfo1.szWmkStr", std::string("\"") + kWatermark + "\""},
                                     {"WmkInfo.szKey", "\"WM_001\""},
                                     {"WmkInfo.szWmkTitle", "\"CONFIDENTIAL\""},
                                     {"WmkInfo.szWmkStr", std::string("\"") + kWatermark + "\""},
                                     {"WmkInfo.szFontName", "\"Arial\""},
                                     {"WmkInfo.nStyle", "1"},
                                     {"WmkInfo.wSize", "72"},
                                     {"WmkInfo.wFrame", "1"},
                                     {"WmkInfo.crColor", "255"},
                                     {"WmkInfo.nAngle", "45"}}));

    PrintRun run = RunDrvprint("--state " + (w / "other-printer.reg") + " --settings " + doc + " --pages 4");
    ASSERT_EQ(0, run.status) << run.said;
    std::vector<std::string> lines = DumpLines(run.job, "");
    EXPECT_EQ(1u, DumpLines(run.job, "BeginPage").size()) << "four pages on one sheet";
    EXPECT_EQ(1u, Count(lines, "BeginStream StreamName=\"O0\"")) << "the form's macro";
    EXPECT_EQ(1u, Count(lines, "ExecStream StreamName=\"O0\""));
    EXPECT_EQ(4u, Count(lines, TextData(kWatermark))) << "the watermark on each page";
}

// The document first, then each --set: the document's 4-up becomes 2-up.
TEST(SettingsDocument, EachSetChangesTheDocumentsSettings)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "nup.ini";
    WriteText(doc, WithValues(Exported(w, state), {{"bNup", "1"}, {"nNup", "2"}}));
    PrintRun fourUp = RunDrvprint("--state " + state + " --settings " + doc + " --pages 4");
    PrintRun twoUp = RunDrvprint("--state " + state + " --settings " + doc + " --pages 4 --set nNup=1");
    ASSERT_EQ(0, fourUp.status) << fourUp.said;
    ASSERT_EQ(0, twoUp.status) << twoUp.said;
    EXPECT_EQ(1u, DumpLines(fourUp.job, "BeginPage").size());
    EXPECT_EQ(2u, DumpLines(twoUp.job, "BeginPage").size());
}

// The watermark order a document gives is the order the printer keeps, its built-in watermarks
// named by title as the export writes them: the first and last swapped export swapped, with no
// note, and a second import of that export changes nothing.
TEST(SettingsDocument, AWatermarkOrderIsKeptAsTheDocumentGivesIt)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "order.ini";
    const std::string text = Exported(w, state);
    auto section = [](const std::string &t) {
        size_t at = t.find("[Watermark_Order]");
        return at == std::string::npos ? std::string() : t.substr(at, t.find("\r\n\r\n", at) - at);
    };
    const std::string first = "WMOrder1.szName=\"CONFIDENTIAL\"", last = "WMOrder6.szName=\"FINAL\"";
    std::string swapped = text;
    ASSERT_NE(std::string::npos, swapped.find(first));
    ASSERT_NE(std::string::npos, swapped.find(last));
    swapped.replace(swapped.find(first), first.size(), "WMOrder1.szName=\"FINAL\"");
    swapped.replace(swapped.find(last), last.size(), "WMOrder6.szName=\"CONFIDENTIAL\"");
    WriteText(doc, swapped);
    PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_EQ(std::string::npos, run.said.find("without a part of it")) << run.said;
    const std::string again = Exported(w, state);
    EXPECT_EQ(section(swapped), section(again));
    WriteText(doc, again);
    ASSERT_EQ(0, RunDrvprint("--state " + state + " --settings " + doc).status);
    EXPECT_EQ(again, Exported(w, state));
}

// A per-page list of the document, printed on tab paper: an entry is read where the list names
// a key of it, as the driver writes them (numbered from 1, no leading zero, within the count),
// however many entries the list counts. Page 2 of three is then on the list's Letter tab stock.
TEST(SettingsDocument, APerPageListEntryReachesItsPage)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "per-page.ini";
    // The first list's count and tab paper are the document's first of each.
    const std::string text =
        WithValues(Exported(w, state), {{"CoverMFP.bUsePerPageSet", "1"}, {"TabPaper.nPaperSize", "1"}});
    const char *const kA4 = "2", *const kLetter = "0";
    const struct {
        const char *what, *count, *entry, *second;
    } cases[] = {
        {"entry 3 of 40", "40", "ISPerPage3", kLetter},
        {"an entry past the count", "2", "ISPerPage3", kA4},
        {"a number with a leading zero", "40", "ISPerPage03", kA4},
    };
    for (const auto &c : cases) {
        const std::string e = c.entry;
        WriteText(doc, WithValues(text, {{"ISPerPageNum", std::string(c.count) + "\r\n" + e +
                                                              ".szPageNumber=\"2\"\r\n" + e + ".nPrintType=1\r\n" +
                                                              e + ".fgUseTabPaper=1"}}));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc + " --pages 3");
        ASSERT_EQ(0, run.status) << c.what << ": " << run.said;
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        ASSERT_EQ(3u, pages.size()) << c.what;
        const char *const expected[] = {kA4, c.second, kA4};
        for (size_t i = 0; i < 3; i++) {
            size_t at = pages[i].find("MediaSize=");
            ASSERT_NE(std::string::npos, at) << pages[i];
            at += strlen("MediaSize=");
            EXPECT_EQ(expected[i], pages[i].substr(at, pages[i].find(' ', at) - at))
                << c.what << ", page " << i + 1 << ": " << pages[i];
        }
    }
}

// A per-page list with page 2 from tray 2 and a tab sheet with the caption "Chapter A" inserted
// after page 3: the job header carries one per-page line for each entry, and the recorded tab
// image "TABPROC", played as a sheet of its own after page 3, holds the caption: its font, its
// characters and its Text operator, on the white strip of the tab paper's tab (13 mm past the
// A4 body).
TEST(SettingsDocument, PerPageEntriesAndATabSheetWithItsCaption)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "tabs.ini";
    const std::string entries =
        "2\r\n"
        "ISPerPage1.szPageNumber=\"2\"\r\nISPerPage1.nPrintType=3\r\nISPerPage1.nPaperSource=258\r\n"
        "ISPerPage1.nStaple=255\r\nISPerPage1.nHolePunch=255\r\n"
        "ISPerPage2.szPageNumber=\"3\"\r\nISPerPage2.nPrintType=0\r\nISPerPage2.fgUseTabPaper=1\r\n"
        "ISPerPage2.TabText.szText=\"Chapter A\"\r\nISPerPage2.TabText.szFontName=\"Arial\"\r\n"
        "ISPerPage2.TabText.dwSize=12\r\nISPerPage2.nPaperSource=32767\r\nISPerPage2.nStaple=255\r\n"
        "ISPerPage2.nHolePunch=255";
    WriteText(doc, WithValues(Exported(w, state), {{"CoverMFP.bUsePerPageSet", "1"}, {"ISPerPageNum", entries}}));
    PrintRun run = RunDrvprint("--state " + state + " --settings " + doc + " --pages 4");
    ASSERT_EQ(0, run.status) << run.said;

    // Page 2 from tray 2; the tab sheet's entry, its page now 4 behind the inserted sheet.
    std::vector<std::string> perPage;
    for (size_t at = 0; (at = run.job.find("@PJL SET PERPAGE=\"", at)) != std::string::npos; at++)
        perPage.push_back(run.job.substr(at, run.job.find("\r\n", at) - at));
    ASSERT_EQ(2u, perPage.size()) << run.job.substr(0, 4000);
    EXPECT_EQ("@PJL SET PERPAGE=\"PRINT,LEFT,OFF,TRAY2,PAPER,NORMAL,NONE,OFF,NONE,OFF,OFF,CONT,2\"", perPage[0]);
    EXPECT_EQ("@PJL SET PERPAGE=\"PRINT,LEFT,OFF,AUTO,PAPER,NORMAL,NONE,OFF,TAB5,OFF,OFF,CONT,4\"", perPage[1]);

    PxlDumpResult dump = PxlDump((const unsigned char *)run.job.data(), run.job.size(), true);
    ASSERT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    size_t begin = 0;
    while (begin < dump.lines.size() && dump.lines[begin] != "BeginStream StreamName=\"TABPROC\"")
        begin++;
    ASSERT_LT(begin, dump.lines.size()) << "no tab image recorded";
    // The stream's own operators, the page origin moved by each SetPageOrigin among them.
    int originX = 0, stripLeft = -1, textX = -1;
    std::string font, downloaded, text;
    std::set<std::string> chars;
    size_t i = begin + 2;
    for (; i < dump.lines.size() && dump.lines[i].compare(0, 2, "  ") == 0; i++) {
        const std::string line = dump.lines[i].substr(2);
        int x = 0, y = 0;
        if (sscanf(line.c_str(), "SetPageOrigin PageOrigin=%d,%d", &x, &y) == 2)
            originX += x;
        else if (sscanf(line.c_str(), "SetCursor Point=%d,%d", &x, &y) == 2)
            (stripLeft < 0 ? stripLeft : textX) = originX + x;   // the strip's corner, then the text
        else if (line.compare(0, 8, "SetFont ") == 0)
            font = Attribute(line, "FontName");
        else if (line.compare(0, 16, "BeginFontHeader ") == 0)
            downloaded = Attribute(line, "FontName");
        else if (line.compare(0, 9, "ReadChar ") == 0)
            chars.insert(Attribute(line, "CharCode"));
        else if (line.compare(0, 5, "Text ") == 0)
            text = Attribute(line, "TextData");
    }
    ASSERT_LT(i, dump.lines.size());
    EXPECT_EQ("EndStream", dump.lines[i]);
    EXPECT_NE("", font);
    EXPECT_EQ(font, downloaded) << "the caption's font is downloaded in the stream";
    EXPECT_EQ("[67,104,97,112,116,101,114,32,65]", text) << "Chapter A";
    for (const char *c : {"67", "104", "97", "112", "116", "101", "114", "32", "65"})
        EXPECT_EQ(1u, chars.count(c)) << "character " << c << " of the caption downloaded in the stream";
    // The background strip starts at the tab (210 mm into the page: 4,961 dots at 600 dpi) and
    // is 13 mm (307 dots) wide; the caption lies on it.
    EXPECT_EQ(4961, stripLeft);
    EXPECT_GE(textX, stripLeft);
    EXPECT_LE(textX, stripLeft + 307);

    // Played once, as a sheet of its own after page 3: five sheets.
    EXPECT_EQ(5u, DumpLines(run.job, "BeginPage").size());
    EXPECT_EQ(1u, Count(DumpLines(run.job, "ExecStream"), "TABPROC"));
}

// A document the driver's import refuses stops the print with the import's message: nothing is
// printed and the printer's kept settings stay byte for byte.
TEST(SettingsDocument, ARefusedDocumentChangesNothing)
{
    Workspace w;
    const std::string state = w / "state.reg";
    std::string text = Exported(w, state);
    std::string junk(3000, '\0');
    for (size_t i = 0; i < junk.size(); i++)
        junk[i] = (char)(i * 37 + 11);
    const struct {
        const char *what;
        std::string bytes;
        const char *said;
    } cases[] = {
        {"bytes of no document", junk, "was refused (result 7"},
        {"another driver's", WithValues(text, {{"model", "\"Other Printer\""}}), "was refused (result 10"},
        {"another version", WithValues(text, {{"versionnum", "2"}}), "was refused (result 13"},
        // A watermark order whose two rows name one watermark, which would leave another out of it.
        {"one watermark named twice", WithValues(text, {{"WMOrder2.szName", "\"CONFIDENTIAL\""}}),
         "[Watermark_Order] WMOrder2.szName: names the watermark that WMOrder1.szName (line "},
    };
    std::vector<BYTE> kept = ReadAll(state);
    ASSERT_FALSE(kept.empty());
    for (const auto &c : cases) {
        const std::string doc = w / "damaged.ini";
        WriteText(doc, c.bytes);
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc + " --set nCopies=2");
        EXPECT_EQ(1, WEXITSTATUS(run.status)) << c.what;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << c.what << ": " << run.said;
        EXPECT_NE(std::string::npos, run.said.find("the printer's settings are unchanged")) << c.what;
        EXPECT_FALSE(run.wroteFile) << c.what;
        EXPECT_TRUE(ReadAll(state) == kept) << c.what;
    }
    PrintRun missing = RunDrvprint("--state " + state + " --settings " + (w / "none.ini"));
    EXPECT_NE(0, missing.status);
    EXPECT_NE(std::string::npos, missing.said.find("No such file or directory")) << missing.said;
    EXPECT_TRUE(ReadAll(state) == kept);
}

// An administrator edits an exported document: a value no dialog gives (an id the model does not
// list, a number outside the dialog's range, a text longer than its field, a count naming records
// the document does not hold, lines ended by LF alone) refuses the document with its key, line
// and reason. The kept settings stay byte for byte, and the printer prints as before.
TEST(SettingsDocument, ValuesNoDialogGivesAreRefusedNamingTheirKey)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "edited.ini";
    const std::string text = Exported(w, state);
    std::vector<BYTE> kept = ReadAll(state);
    ASSERT_FALSE(kept.empty());
    // The chosen watermark's record as the dialog makes one, for the cases that change one field.
    const std::vector<std::pair<std::string, std::string>> watermark = {
        {"bWmk", "1"},          {"WmkInfo.szWmkTitle", "\"Review\""}, {"WmkInfo.szWmkStr", "\"Review\""},
        {"WmkInfo.szFontName", "\"Arial\""}, {"WmkInfo.nStyle", "1"}, {"WmkInfo.wSize", "72"},
        {"WmkInfo.crColor", "255"}, {"WmkInfo.wFrame", "1"}};
    auto with = [&](std::vector<std::pair<std::string, std::string>> base, const char *key, const std::string &value) {
        base.push_back({key, value});
        return WithValues(text, base);
    };
    const std::string longTitle(300, 'T');
    const struct {
        std::string bytes;
        const char *said;
    } cases[] = {
        {with({}, "nCopies", "0"), "[OEMDEV] nCopies=0: outside the range 1 to 9999"},
        {with({}, "nPaperSize", "100"), "[OEMDEV] nPaperSize=100: not in the model's list"},
        {with({}, "nPaperSize", "0"), "[OEMDEV] nPaperSize=0: not in the model's list"},
        {with({}, "nPaperSize", "999"), "[OEMDEV] nPaperSize=999: not in the model's list"},
        {with({}, "nOutPaperSize", "0"), "[OEMDEV] nOutPaperSize=0: not in the model's list"},
        {with({}, "nOutPaperSize", "100"), "[OEMDEV] nOutPaperSize=100: not in the model's list"},
        {with({}, "nOutBin", "100"), "[OEMDEV] nOutBin=100: not in the model's list"},
        {with({}, "nOutputMethod", "255"), "[OEMDEV] nOutputMethod=255: not in the model's list"},
        {with({}, "nOutputMethod", "5"), "[OEMDEV] nOutputMethod=5: not in the model's list"},
        {with({}, "nOrientation", "0"), "[OEMDEV] nOrientation=0: not one of the choices the dialogs offer"},
        {with({}, "nOrientation", "77"), "[OEMDEV] nOrientation=77: not one of the choices the dialogs offer"},
        {with({}, "ColorAdjustMFP.MatchAll.nBrightness", "100"),
         "[OEMDEV] ColorAdjustMFP.MatchAll.nBrightness=100: outside the range -9 to 9"},
        {with({}, "ColorAdjustMFP.EachPhoto.Balance.nCyan", "-10"),
         "[OEMDEV] ColorAdjustMFP.EachPhoto.Balance.nCyan=-10: outside the range -9 to 9"},
        {with(watermark, "WmkInfo.wSize", "60000"), "[OEMDEV] WmkInfo.wSize=60000: outside the range 7 to 600"},
        {with(watermark, "WmkInfo.ptWmkPos.x", "5000"), "[OEMDEV] WmkInfo.ptWmkPos.x=5000: outside the range -100 to 100"},
        {with({}, "nColorMatch", "200"), "[OEMDEV] nColorMatch=200: not one of the choices the dialogs offer"},
        {with({}, "bWmk", "5"), "[OEMDEV] bWmk=5: outside the range 0 to 1"},
        {with({}, "nDuplex", "99"), "[OEMDEV] nDuplex=99: not one of the choices the dialogs offer"},
        {with({}, "WMInfo1.szWmkTitle", "\"" + longTitle + "\""),
         "[Watermark_Public] WMInfo1.szWmkTitle: longer than the field (31 characters)"},
        {with({}, "WMInfo2.szWmkTitle", "\"\""), "[Watermark_Public] WMInfo2.szWmkTitle: empty where a name"},
        {with({}, "WMInfoCnt", "8"), "[Watermark_Private] WMInfo1.szKey: missing: the document is not whole"},
        {LineEndsLf(text), "line 1: the document's lines end in LF, not CR LF"},
        {with({}, "PaperType1", "9999"), "[SourceTraySetting] PaperType1=9999: not in the model's list"},
        {with({}, "WMInfo1.crColor", "16777216"), "[Watermark_Public] WMInfo1.crColor=16777216: not one of the choices"},
        {with({}, "nResoV", "0"), "[OEMDEV] nResoV=0: not in the model's list"},
        {with({}, "bBinding", std::string(1100, '0') + "1"),
         "[OEMDEV] bBinding: a value longer than any field (1023 characters at most)"},
        {with({}, "szChapterPage", "\"" + std::string(2000, '7') + "\""),
         "[OEMDEV] szChapterPage: not a page list as its dialog stores it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        WriteText(doc, c.bytes);
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
        EXPECT_EQ(1, WEXITSTATUS(run.status));
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << run.said;
        EXPECT_NE(std::string::npos, run.said.find("the printer's settings are unchanged")) << run.said;
        EXPECT_FALSE(run.wroteFile);
        EXPECT_TRUE(ReadAll(state) == kept);
    }
    PrintRun after = RunDrvprint("--state " + state);
    ASSERT_EQ(0, after.status) << after.said;
    EXPECT_EQ("A4", PjlValue(after.job, "PAPER"));
    EXPECT_EQ("PORTRAIT", PjlValue(after.job, "ORIENTATION"));
    EXPECT_EQ("CENTER", PjlValue(after.job, "OUTBIN"));
}

// A document the import accepts gives a job whose PJL header and PCL XL pages say the same.
TEST(SettingsDocument, AnAcceptedDocumentGivesAJobWhosePjlAndPagesAgree)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "chosen.ini";
    const std::string text = Exported(w, state);
    const struct {
        const char *key, *value;
        const char *pjl, *pjlValue;          // a PJL SET line of the header
        const char *attribute, *pageValue;   // the same choice on BeginPage
    } cases[] = {
        {"nOrientation", "2", "ORIENTATION", "LANDSCAPE", "Orientation", "1"},
        {"nOrientation", "1", "ORIENTATION", "PORTRAIT", "Orientation", "0"},
        {"nPaperSize", "8", "PAPER", "A3", "MediaSize", "5"},
        {"nPaperSize", "1", "PAPER", "Letter", "MediaSize", "0"},
        {"nOutPaperSize", "12", "PAPER", "B4", "MediaSize", "10"},
        {"nDefaultSource", "258", "MEDIASOURCE", "TRAY2", "MediaSource", "5"},
        {"nDuplex", "2", "DUPLEX", "ON", "DuplexPageMode", "1"},
        {"nDuplex", "1", "DUPLEX", "OFF", "SimplexPageMode", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        WriteText(doc, WithValues(text, {{c.key, c.value}}));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(c.pjlValue, PjlValue(run.job, c.pjl));
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(c.pageValue, Attribute(pages[0], c.attribute)) << pages[0];
    }
    // The output bin and method have no page attribute: the header carries them.
    WriteText(doc, WithValues(text, {{"nOutBin", "258"}, {"nOutputMethod", "10"}}));
    PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_EQ("RIGHT", PjlValue(run.job, "OUTBIN"));
    EXPECT_EQ("PROOF", PjlValue(run.job, "OUTPUTMETHOD"));
}

// A secure-print password given on the command line is kept enciphered with the printer's key,
// and reaches the job header enciphered for the device, which reads it back.
TEST(PasswordsOnTheCommandLine, SecurePrintPasswordReachesTheDevice)
{
    PrintRun run = RunDrvprint("--set nOutputMethod=3 --set szSecretPrintID=4711 --set szSecretPrintPass=2468");
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_EQ("SECURE", PjlValue(run.job, "OUTPUTMETHOD"));
    EXPECT_EQ("\"4711\"", PjlValue(run.job, "SECUREID"));
    std::string hex = QuotedValue(run.job, "@PJL SET SECUREPASSWORD=\"");
    ASSERT_EQ(32u, hex.size()) << hex;
    EXPECT_EQ(std::string::npos, run.job.find("2468"));

    // The device's side: the default machine's key (key 1, model 0) of the description.
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_NE(nullptr, file);
    LoadEncryptionSettings(file);
    PddClose(file);
    char bytes[64] = {};
    for (size_t i = 0; i < 16; i++)
        bytes[i] = (char)std::stoi(hex.substr(2 * i, 2), nullptr, 16);
    INT32 n = AesDecipherText(bytes, 16, sizeof bytes, nullptr, 1, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ("2468", std::string(bytes, (size_t)n));
}

// A kept password that does not decipher with the printer's key (here a length that no
// enciphered form has) fails the print and names the field; a password's length, which the driver
// sets with the password, is refused where it is given, naming the password.
TEST(PasswordsOnTheCommandLine, AnUndecipherablePasswordIsRefused)
{
    const struct {
        const char *args, *said;
    } cases[] = {
        {"--set nOutputMethod=3 --set szSecretPrintPass=2468 --set nSecretPrintPassLen=5",
         "--set nSecretPrintPassLen=5: the length the driver keeps with the enciphered password: --set "
         "szSecretPrintPass sets both"},
        {"--set szDepartmentPass=12 --set nDepartmentPassLen=5", "--set szDepartmentPass sets both"},
        {"--set szDepartmentPass=12 --set nDepartmentPassLen=-3", "--set nDepartmentPassLen=-3: the length"},
        {"--set nOutputMethod=3 --set szSecretPrintPass=2468 --set nSecretPrintPassLen=-1",
         "--set nSecretPrintPassLen=-1: the length"},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << c.args;
        EXPECT_NE(std::string::npos, run.said.find(c.said)) << c.args << ": " << run.said;
        EXPECT_FALSE(run.wroteFile) << c.args;
    }

    // The printer's own settings holding a password whose length no enciphered form has.
    PrinterFiles files;
    std::string error;
    ASSERT_TRUE(AddFreshPrinter(TQ_DRIVER_DIR, &files, &error)) << error;
    std::vector<BYTE> dm;
    bool badOption = false;
    ASSERT_TRUE(MakeJobDevMode(files, {{"nOutputMethod", "3"}, {"szSecretPrintPass", "2468"}}, &dm, &error, &badOption))
        << error;
    OEMDEV *oem = FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
    ASSERT_NE(nullptr, oem);
    oem->nSecretPrintPassLen = 5;
    UpdateOEMDevChecksum(oem);
    const std::u16string name = PrinterNameW(files.printer);
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)name.c_str(), &h, &admin));
    PRINTER_INFO_8W info = {(DEVMODEW *)dm.data()};
    EXPECT_TRUE(SetPrinterW(h, 8, (LPBYTE)&info, 0)) << GetLastError();
    ClosePrinter(h);
    EXPECT_FALSE(MakeJobDevMode(files, {}, &dm, &error, &badOption));
    EXPECT_FALSE(badOption);
    EXPECT_NE(std::string::npos, error.find("the stored secure-print password (szSecretPrintPass) cannot be deciphered "
                                            "with this printer's key"))
        << error;
    PlatSpoolerReset();
    PlatRegistryReset();
}
