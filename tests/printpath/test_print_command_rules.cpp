// The print command's own rules, as a user meets them: of two options for one setting the later
// wins, in either order; a watermark field or a scale given alone starts from what the dialogs
// would show; what the driver leaves out of a document or of its factory presets is named; and
// no message writes a control character of the user's, or repeats a text of the user's; a number
// is repeated as given, a text told with the dialog's limit whatever its length.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "print_path.h"
#include "test_support.h"

namespace {

// What a job shows of one setting: the copies its pages carry, the edge its two-sided sheets turn
// on (the header's DUPLEX and the first page's duplex mode: 1 the long edge, 0 the short), the
// sides it prints (DUPLEX, their count and, for four pages on four sides, how they turn; a booklet
// prints four on two), or a value of its PJL header.
std::string Shows(const PrintRun &run, const std::string &what)
{
    if (what == "copies") {
        std::vector<std::string> ends = DumpLines(run.job, "EndPage");
        return ends.empty() ? "(no page)" : Attribute(ends[0], "PageCopies");
    }
    if (what == "edge") {
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        return PjlValue(run.job, "DUPLEX") + "/" + (pages.empty() ? "(no page)" : Attribute(pages[0], "DuplexPageMode"));
    }
    if (what == "sides") {
        std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
        std::string mode = pages.empty() ? "(no page)" : Attribute(pages[0], "DuplexPageMode");
        const char *turn = mode == "(none)" ? ", one-sided" : mode == "1" ? ", long edge" : ", short edge";
        return PjlValue(run.job, "DUPLEX") + ", " + std::to_string(pages.size()) + " sides" +
               (pages.size() < 4 ? "" : turn);
    }
    return PjlValue(run.job, what);
}

}  // namespace

// Two options that set one setting (a named option and a --set, a DEVMODE field and its record
// field, one key twice, a duplex edge and a binding position of the other edge, a duplex option
// and a booklet): the later wins, in either order.
TEST(PrintCommandRules, TheLaterOfTwoOptionsForOneSettingWins)
{
    const struct {
        const char *first, *second, *what, *firstShows, *secondShows;
    } cases[] = {
        {"--copies 3", "--set nCopies=5", "copies", "3", "5"},
        {"--copies 3", "--copies 4", "copies", "3", "4"},
        {"--set dmCopies=2", "--set nCopies=5", "copies", "2", "5"},
        {"--copies 3", "--set dmCopies=2", "copies", "3", "2"},
        {"--paper A3", "--set nPaperSize=9", "PAPER", "A3", "A4"},
        {"--paper A3", "--set dmPaperSize=11", "PAPER", "A3", "A5"},
        {"--orientation landscape", "--set nOrientation=1", "ORIENTATION", "LANDSCAPE", "PORTRAIT"},
        {"--orientation landscape", "--set dmOrientation=1", "ORIENTATION", "LANDSCAPE", "PORTRAIT"},
        {"--duplex long", "--set nDuplex=1", "DUPLEX", "ON", "OFF"},
        {"--duplex long", "--set dmDuplex=1", "DUPLEX", "ON", "OFF"},
        {"--duplex long", "--duplex short", "edge", "ON/1", "ON/0"},
        // Binding positions 0 to 3 turn on the long edge, 6 on the short.
        {"--duplex short", "--set nBinding=2", "edge", "ON/0", "ON/1"},
        {"--duplex long", "--set nBinding=6", "edge", "ON/1", "ON/0"},
        // A booklet prints four pages on the two sides of one sheet.
        {"--set nDuplex=3", "--duplex none", "sides", "ON, 2 sides", "OFF, 4 sides, one-sided"},
        {"--set nDuplex=3", "--set dmDuplex=1", "sides", "ON, 2 sides", "OFF, 4 sides, one-sided"},
        {"--set nDuplex=3", "--duplex long", "sides", "ON, 2 sides", "ON, 4 sides, long edge"},
        {"--set nDuplex=3", "--set dmDuplex=3", "sides", "ON, 2 sides", "ON, 4 sides, short edge"},
        {"--set nDuplex=3", "--set nDuplex=1", "sides", "ON, 2 sides", "OFF, 4 sides, one-sided"},
    };
    for (const auto &c : cases) {
        for (bool forward : {true, false}) {
            const std::string args = (strcmp(c.what, "sides") ? "--pages 2 " : "--pages 4 ") +
                                     std::string(forward ? c.first : c.second) + " " + (forward ? c.second : c.first);
            SCOPED_TRACE(args);
            PrintRun run = RunDrvprint(args);
            ASSERT_EQ(0, run.status) << run.said;
            EXPECT_EQ(forward ? c.secondShows : c.firstShows, Shows(run, c.what));
        }
    }
    // Two-sided printing asked for survives a binding position of its edge, which is kept: the
    // pages turn on the long edge, bound where the position says.
    const struct {
        const char *args, *binding;
    } kept[] = {
        {"--duplex long --set nBinding=0", "LEFT"},
        {"--set nBinding=0 --duplex long", "LEFT"},
        {"--set dmDuplex=2 --set nBinding=0", "LEFT"},
        {"--duplex long --set nBinding=1", "RIGHT"},
    };
    for (const auto &c : kept) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(std::string("--pages 2 ") + c.args);
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ("ON/1", Shows(run, "edge"));
        EXPECT_EQ(c.binding, PjlValue(run.job, "BINDING"));
        for (const std::string &page : DumpLines(run.job, "BeginPage"))
            EXPECT_EQ("(none)", Attribute(page, "SimplexPageMode")) << page;
    }
}

// The printer's booklet, from a settings document, comes before every option: a duplex option
// prints as it says, one-sided for none.
TEST(PrintCommandRules, ADuplexOptionWinsOverADocumentsBooklet)
{
    const std::string dir = MakeTempDir("booklet-order");
    ASSERT_FALSE(dir.empty());
    const std::string state = dir + "/state.reg", doc = dir + "/booklet.ini";
    const std::string text = WithValues(ExportedSettings(state, doc), {{"nDuplex", "3"}});
    ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
    for (const auto &c :
         {std::make_pair("", "ON, 2 sides"), std::make_pair("--duplex none", "OFF, 4 sides, one-sided")}) {
        const std::string args = "--pages 4 --state " + state + " --settings " + doc + " " + c.first;
        SCOPED_TRACE(args);
        PrintRun run = RunDrvprint(args);
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(c.second, Shows(run, "sides"));
    }
    EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
}

// Each rule of the print command with its result: a watermark field given with a title, or a
// document's titled copy with its other fields empty, starts from the printer's watermark at
// wWmkListPos; a scale given alone turns the page's fitting off, given beside bScaleAuto=1 it is
// kept for the dialog; an overlay row the import drops, a twin of the unit not shown that the
// shown one overrides, an order of watermarks the lists complete and a factory preset left out are
// named; messages show control characters as \xNN, repeat no text of the user's and a number as
// given; a text too long is told the dialog's limit whatever its length, one that is not UTF-8
// (or UTF-16 in a UTF-16 document) as such, a title the watermark order names with the order, and
// a value refused for a key it goes with (an order row naming a watermark another row names among
// them) with that key and its line.
TEST(PrintCommandRules, EachRuleHasItsResult)
{
    const std::string dir = MakeTempDir("command-rules");
    ASSERT_FALSE(dir.empty());
    const std::string exported = dir + "/exported.ini";
    ASSERT_EQ(0, RunDrvprint("--export-settings " + exported).status);
    const std::string document = ReadText(exported);
    auto write = [&](const std::string &name, const std::string &text) {
        EXPECT_TRUE(WriteAll(dir + "/" + name, std::vector<BYTE>(text.begin(), text.end())));
        return dir + "/" + name;
    };
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string titled =
        write("titled.ini", replaced(replaced(replaced(document, "\r\nbWmk=0\r\n", "\r\nbWmk=1\r\n"),
                                              "WmkInfo.szWmkTitle=\"\"", "WmkInfo.szWmkTitle=\"Mine\""),
                                     "WmkInfo.szWmkStr=\"\"", "WmkInfo.szWmkStr=\"Mine\""));
    const std::string overlay = write("overlay.ini", replaced(document, "[Overlay]\r\nFormListNum=0\r\n",
                                                             "[Overlay]\r\nFormListNum=1\r\nForm1.szPath=\"Z:\\\\tmp\\\\"
                                                             "letterhead.zfo\"\r\n"));
    const std::string longText(100, 'W');
    const std::string longWatermark =
        write("long.ini", replaced(replaced(document, "\r\nbWmk=0\r\n", "\r\nbWmk=1\r\n"), "WmkInfo.szWmkStr=\"\"",
                                   "WmkInfo.szWmkStr=\"" + longText + "\""));
    // A tab caption of 192, 1,000 and 10,000 characters (longer than its field, and than any).
    auto caption = [&](size_t n) {
        return write("caption" + std::to_string(n) + ".ini",
                     replaced(document, "\r\nISPerPageNum=0\r\n",
                              "\r\nISPerPageNum=1\r\nISPerPage1.TabText.szText=\"" + std::string(n, 'C') + "\"\r\n"));
    };
    // The watermark's text with a surrogate code alone, in a document saved as UTF-16.
    const std::string withSurrogate = replaced(document, "WmkInfo.szWmkStr=\"\"", "WmkInfo.szWmkStr=\"a~b\"");
    const std::string surrogateLine =
        std::to_string(std::count(withSurrogate.begin(), withSurrogate.begin() + withSurrogate.find("WmkInfo.szWmkStr="),
                                  '\n') + 1);
    const std::string utf16 = [&] {
        std::u16string wide = W(withSurrogate);
        wide[wide.find(u"a~b") + 1] = 0xD800;
        if (wide[0] != 0xFEFF)
            wide.insert(wide.begin(), 0xFEFF);
        std::vector<BYTE> bytes;
        for (char16_t c : wide) {
            bytes.push_back((BYTE)(c & 0xFF));
            bytes.push_back((BYTE)(c >> 8));
        }
        EXPECT_TRUE(WriteAll(dir + "/utf16.ini", bytes));
        return dir + "/utf16.ini";
    }();
    // The first watermark's title changed alone: the order names it by its old title.
    const std::string title = write(
        "title.ini", replaced(document, "WMInfo1.szWmkTitle=\"CONFIDENTIAL\"", "WMInfo1.szWmkTitle=\"SECRET\""));
    // Inches shown, the millimetre twin edited apart from them (0.39 inch is 10 mm).
    const std::string twin = write(
        "twin.ini", replaced(replaced(replaced(document, "\r\nbBinding=0\r\n", "\r\nbBinding=1\r\n"),
                                      "\r\nbyBindingUnit=0\r\n", "\r\nbyBindingUnit=1\r\n"),
                             "\r\nnBindingUp=10\r\n", "\r\nnBindingUp=30\r\n"));
    const std::string order = write("order.ini", replaced(document, "\r\nWMOrderCnt=6\r\n", "\r\nWMOrderCnt=1\r\n"));
    // Keys that go together, one of each pair edited apart from the other: a tab sheet's caption on
    // a tab past the list's five, a gap wider than the tab paper's size and count leave, a custom
    // paper's printable area past its width, a second custom paper with the first one's name.
    auto lineOf = [](const std::string &text, const std::string &key) {
        size_t at = text.find("\r\n" + key + "=");
        EXPECT_NE(std::string::npos, at) << key;
        return "line " + std::to_string(std::count(text.begin(), text.begin() + at + 2, '\n') + 1);
    };
    const std::string tabText =
        replaced(document, "\r\nISPerPageNum=0\r\n", "\r\nISPerPageNum=1\r\nISPerPage1.TabText.nTabPos=9\r\n");
    const std::string tab = write("tab.ini", tabText);
    const std::string gapText = replaced(document, "\r\nTabPaper.nGap=10\r\n", "\r\nTabPaper.nGap=900\r\n");
    const std::string gap = write("gap.ini", gapText);
    const std::string card = "name1=\"Card\"\r\nwidth1=100000\r\nlength1=148000\r\nimage1.left=4000\r\n"
                             "image1.top=4000\r\nimage1.right=96000\r\nimage1.bottom=144000\r\npaper1=512\r\nunit1=0\r\n";
    std::string card2 = card;
    for (size_t at; (at = card2.find("1=")) != std::string::npos || (at = card2.find("1.")) != std::string::npos;)
        card2[at] = '2';
    card2 = replaced(card2, "paper2=512", "paper2=513");
    const std::string areaText = replaced(document, "[CustomPaper]\r\nPaperCount=0\r\n",
                                          "[CustomPaper]\r\nPaperCount=1\r\n" + replaced(card, "right=96000", "right=106000"));
    const std::string area = write("area.ini", areaText);
    const std::string namesText =
        replaced(document, "[CustomPaper]\r\nPaperCount=0\r\n", "[CustomPaper]\r\nPaperCount=2\r\n" + card + card2);
    const std::string names = write("names.ini", namesText);
    // The order naming the first watermark twice, which would leave the second out of it.
    const std::string twiceText =
        replaced(document, "WMOrder2.szName=\"TOP SECRET\"", "WMOrder2.szName=\"CONFIDENTIAL\"");
    const std::string twice = write("twice.ini", twiceText);
    // The automatic tray's record given a tray's keyword, which the driver gives it none.
    const std::string autoKey =
        write("autokey.ini", replaced(document, "PTInfoAuto.szKey=\"\"", "PTInfoAuto.szKey=\"InTray2\""));
    // A factory preset whose copies are no number the import reads.
    const std::string driver = CopyDriverDir("rules-preset");
    ASSERT_FALSE(driver.empty());
    const std::string preset = ReadText(driver + "/TQDRLAV1.ZSF");
    ASSERT_TRUE(WriteAll(driver + "/TQDRLAV1.ZSF", [&] {
        std::string text = preset;
        size_t at = text.find("\r\nnCopies=");
        text.replace(at, text.find("\r\n", at + 2) - at, "\r\nnCopies=0x10");
        return std::vector<BYTE>(text.begin(), text.end());
    }()));
    ASSERT_TRUE(RelistDriverDir(driver));

    const struct {
        std::string args;
        int status;
        std::vector<std::string> said, notSaid;
        const char *scale, *text;   // the pages' SetPageScale, a text the page draws ("" none asked)
        std::string alike = {};     // options whose job this one's equals (none asked when empty)
    } cases[] = {
        // "Mine" as TextData.
        {"--set bWmk=1 --set WmkInfo.szWmkTitle=Mine --set WmkInfo.szWmkStr=Mine", 0, {}, {"szFontName"}, "",
         "TextData=[77,105,110,101]"},
        {"--state " + dir + "/titled.reg --settings " + titled, 0, {}, {"szFontName"}, "", "TextData=[77,105,110,101]"},
        {"--set nScale=50", 0, {}, {}, "0.5,0.5", ""},
        {"--set nScale=50 --set bScaleAuto=1", 0, {}, {}, "1,1", ""},
        {"--state " + dir + "/overlay.reg --settings " + overlay, 0,
         {"drvprint: the settings document '" + overlay + "' was imported without a part of it: [Overlay] "
          "Form1.szPath: 'letterhead.zfo' is not an overlay form file, so the row was left out\n"},
         {}, "", ""},
        {"--driver-dir " + driver, 0,
         {"drvprint: the factory preset TQDRLAV1.ZSF was not installed (line ", "[OEMDEV] nCopies: not a whole number)\n"},
         {"TQDRLAV2.ZSF"}, "", ""},
        {"--set \"$(printf 'nCopies=1\\033[31mRED')\"", 2, {"drvprint: --set nCopies: not a whole decimal number\n"}, {"\x1b", "RED"},
         "", ""},
        {"--paper \"$(printf 'A4\\033[2J')\"", 2, {"drvprint: the model has no paper 'A4\\x1B[2J'"}, {"\x1b"}, "", ""},
        {"--set \"$(printf 'nCop\\302\\233ies=1')\"", 2, {"unknown field 'nCop\\x9Bies'"}, {"\xc2\x9b"}, "", ""},
        {"--set bChapterMode=1 --set szChapterPage=5-2,abc,0", 2, {"drvprint: --set szChapterPage: not a page list"},
         {"5-2,abc"}, "", ""},
        {"--set \"$(printf 'szVZUserName=a\\r\\n@PJL')\"", 2, {"drvprint: --set szVZUserName: "}, {"\r", "@PJL"}, "", ""},
        {"--state " + dir + "/long.reg --settings " + longWatermark, 1,
         {"[OEMDEV] WmkInfo.szWmkStr: refused by the field's input rule"}, {"WWWW"}, "", ""},
        // Texts told as not UTF-8 (a terminal in Latin-1), or with the dialog's limit at any length.
        {"--set \"$(printf 'WmkInfo.szWmkStr=caf\\351')\"", 2, {"drvprint: --set WmkInfo.szWmkStr: not UTF-8 text\n"},
         {"longer than"}, "", ""},
        {"--set bWmk=1 --set WmkInfo.szWmkStr=" + std::string(200, 'W'), 2,
         {"drvprint: --set WmkInfo.szWmkStr: refused by the field's input rule: 1 to 63 characters\n"}, {"128", "WWWW"},
         "", ""},
        {"--state " + dir + "/c192.reg --settings " + caption(192), 1,
         {"[InterSheet1] ISPerPage1.TabText.szText: refused by the field's input rule: 0 to 63 characters"}, {"CCCC"},
         "", ""},
        {"--state " + dir + "/c1000.reg --settings " + caption(1000), 1,
         {"[InterSheet1] ISPerPage1.TabText.szText: refused by the field's input rule: 0 to 63 characters"},
         {"CCCC", "longer than"}, "", ""},
        {"--state " + dir + "/c10000.reg --settings " + caption(10000), 1,
         {"[InterSheet1] ISPerPage1.TabText.szText: refused by the field's input rule: 0 to 63 characters"},
         {"CCCC", "longer than"}, "", ""},
        {"--state " + dir + "/utf16.reg --settings " + utf16, 1,
         {"line " + surrogateLine + ", [OEMDEV] WmkInfo.szWmkStr: not UTF-16 text"}, {}, "", ""},
        {"--state " + dir + "/autokey.reg --settings " + autoKey, 1,
         {"[OEMDEV] PTInfoAuto.szKey: not an empty text, the one value the driver gives it (no dialog sets it)"}, {},
         "", ""},
        // Numbers repeated as given, never as a signed reading of the field.
        {"--set dwHFE_StartNumber=3000000000", 2,
         {"drvprint: --set dwHFE_StartNumber=3000000000: not 1, the one value the driver gives it"}, {"-1294967296"}, "",
         ""},
        {"--set dwHFE_StartNumber=4294967295", 2, {"drvprint: --set dwHFE_StartNumber=4294967295: not 1"}, {"=-1"}, "",
         ""},
        // A pair that must agree names both keys.
        {"--state " + dir + "/title.reg --settings " + title, 1,
         {"[Watermark_Order] WMOrder1.szName: names no watermark by its title, while [Watermark_Public] "
          "WMInfo1.szWmkTitle (line "},
         {"model's list"}, "", ""},
        {"--state " + dir + "/tab.reg --settings " + tab, 1,
         {lineOf(tabText, "ISPerPage1.TabText.nTabPos") + ", [InterSheet1] ISPerPage1.TabText.nTabPos=9: outside the "
          "range 0 to 5 that goes with TabPaper.nNumberOfTab (" + lineOf(tabText, "TabPaper.nNumberOfTab") +
          "): the two keys go together"},
         {}, "", ""},
        {"--state " + dir + "/gap.reg --settings " + gap, 1,
         {lineOf(gapText, "TabPaper.nGap") + ", [InterSheet1] TabPaper.nGap=900: outside the range 0 to 20 that goes "
          "with TabPaper.nPaperSize (" + lineOf(gapText, "TabPaper.nPaperSize") + ") and TabPaper.nNumberOfTab (" +
          lineOf(gapText, "TabPaper.nNumberOfTab") + "): the three keys go together"},
         {}, "", ""},
        {"--state " + dir + "/area.reg --settings " + area, 1,
         {lineOf(areaText, "image1.right") + ", [CustomPaper] image1.right=106000: outside the range 4001 to 100000 "
          "that goes with image1.left (" + lineOf(areaText, "image1.left") + ") and width1 (" +
          lineOf(areaText, "width1") + "): the three keys go together"},
         {}, "", ""},
        {"--state " + dir + "/names.reg --settings " + names, 1,
         {lineOf(namesText, "name2") + ", [CustomPaper] name2: the name of an earlier custom paper, name1 (" +
          lineOf(namesText, "name1") + "): each custom paper has a name of its own"},
         {"Card"}, "", ""},
        {"--state " + dir + "/twice.reg --settings " + twice, 1,
         {lineOf(twiceText, "WMOrder2.szName") + ", [Watermark_Order] WMOrder2.szName: names the watermark that "
          "WMOrder1.szName (" + lineOf(twiceText, "WMOrder1.szName") + ") names too: an order names each watermark "
          "once"},
         {"CONFIDENTIAL"}, "", ""},
        // What the import takes otherwise than the document gives it is named, and printed as named.
        {"--state " + dir + "/twin.reg --settings " + twin, 0,
         {"drvprint: the settings document '" + twin + "' was imported without a part of it: [OEMDEV] nBindingUp=30 "
          "follows nBindingUp_Inch (byBindingUnit=1 shows inches): 10 mm printed\n"},
         {"nBindingDown"}, "", "", "--set bBinding=1 --set nBindingUp=10"},
        {"--state " + dir + "/order.reg --settings " + order, 0,
         {"drvprint: the settings document '" + order + "' was imported without a part of it: [Watermark_Order] "
          "WMOrderCnt=1: the printer keeps an order of 6 watermarks"},
         {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(c.status, WEXITSTATUS(run.status)) << run.said;
        EXPECT_EQ(c.status == 0, run.wroteFile);
        for (const std::string &part : c.said)
            EXPECT_NE(std::string::npos, run.said.find(part)) << part << " in:\n" << run.said;
        for (const std::string &part : c.notSaid)
            EXPECT_EQ(std::string::npos, run.said.find(part)) << part << " in:\n" << run.said;
        if (c.scale[0]) {
            std::vector<std::string> scales = DumpLines(run.job, "SetPageScale");
            ASSERT_FALSE(scales.empty());
            EXPECT_EQ(c.scale, Attribute(scales[0], "PageScale"));
        }
        if (c.text[0]) {
            bool drawn = false;
            for (const std::string &text : DumpLines(run.job, "Text "))
                drawn = drawn || text.find(c.text) != std::string::npos;
            EXPECT_TRUE(drawn) << c.text;
        }
        if (!c.alike.empty()) {
            EXPECT_EQ(ComparableJob(RunDrvprint(c.alike).job), ComparableJob(run.job)) << c.alike;
        }
    }
    EXPECT_EQ(0, system(("rm -rf '" + dir + "' '" + driver + "'").c_str()));
}
