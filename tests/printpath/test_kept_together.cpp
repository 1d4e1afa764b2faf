// Fields the dialogs keep together print as the dialog shows them, at every entry: the print
// command's fields, a settings document and an application's own record. Each record a dialog
// would store prints what the dialog shows (a margin in inches, an image shift, the back side as
// the front, a custom paper's size on the page, in the job header and in the size reported, the
// watermark at its list position, the printer's own image shift); fields that disagree print the
// record derived from the field the user chose, or are refused naming the keys, never a blank,
// cut or shifted page with success.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <winspool.h>
#include <string>
#include <utility>
#include <vector>
#include "paper_extent.h"
#include "pxldump.h"
#include "print_path.h"
#include "test_support.h"
#include "variant_driver.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> Values;

#define RESOLUTION 600
// The first page's origin without any shift: the sample model's 4.3 mm margin.
#define MARGIN_DOTS 101

int Dots(int tenthMm) { return (RESOLUTION * tenthMm + 253) / 254; }

// What one job's first pages look like: the origin of each page, the scale of the first, its
// text operators (the watermark adds one).
struct Pages {
    std::vector<std::pair<int, int>> origins;
    double scale = 1;
    size_t texts = 0;
};

Pages Read(const std::string &job)
{
    Pages p;
    bool origin = false;
    for (const std::string &line : DumpLines(job, "")) {
        int x, y;
        double sx, sy;
        if (!line.compare(0, 10, "BeginPage "))
            origin = false;
        else if (!origin && sscanf(line.c_str(), "SetPageOrigin PageOrigin=%d,%d", &x, &y) == 2) {
            p.origins.push_back({x, y});
            origin = true;
        } else if (p.origins.size() == 1 && sscanf(line.c_str(), "SetPageScale PageScale=%lf,%lf", &sx, &sy) == 2)
            p.scale *= sx;
        else if (p.origins.size() == 1 && !line.compare(0, 4, "Text"))
            p.texts++;
    }
    return p;
}

// A custom paper of 100 x 150 mm as the Custom Paper Setting dialog stores it: code 512.
const char kCustomPaper[] = "PaperCount=1\r\nname1=\"Card\"\r\nwidth1=100000\r\nlength1=150000\r\nimage1.left=4300\r\n"
                            "image1.top=4300\r\nimage1.right=95700\r\nimage1.bottom=145700\r\npaper1=512\r\nunit1=0\r\n";

struct Workspace {
    std::string dir = MakeTempDir("kept");
    ~Workspace() { EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str())); }
    std::string operator/(const char *name) const { return dir + "/" + name; }
};

// The printer's settings exported, edited (`values` in [OEMDEV], the custom paper added), and
// printed through the driver's import.
PrintRun PrintDocument(const Workspace &w, const Values &values, const std::string &args = "")
{
    const std::string state = w / "state.reg", doc = w / "doc.ini";
    PrintRun exported = RunDrvprint("--state " + state + " --export-settings " + doc);
    EXPECT_EQ(0, exported.status) << exported.said;
    std::string text = WithValues(ReadText(doc), values);
    size_t at = text.find("PaperCount=0\r\n");
    EXPECT_NE(std::string::npos, at);
    text.replace(at, strlen("PaperCount=0\r\n"), kCustomPaper);
    EXPECT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
    PrintRun run = RunDrvprint("--state " + state + " --settings " + doc + args);
    EXPECT_EQ(0, system(("rm -f '" + state + "'").c_str()));
    return run;
}

TEST(KeptTogether, EachRecordADialogStoresPrintsWhatTheDialogShows)
{
    const size_t plainTexts = Read(RunDrvprint("").job).texts;
    const struct {
        const char *what;
        std::string args;
        int frontX, frontY, backX = 0;   // origins less the margin; backX only for two pages
        bool watermark = false;
    } cases[] = {
        {"1.96 inch of binding margin: 50 mm", "--set bBinding=1 --set nBindingUp_Inch=196", Dots(500), 0},
        {"the same with the unit given after the margin",
         "--set bBinding=1 --set nBindingUp_Inch=196 --set byBindingUnit=1", Dots(500), 0},
        {"an image shift of 0.984 inch to the right: 25 mm",
         "--set bImgShift=1 --set ImgShiftFronSide.byHShift=1 --set ImgShiftFronSide.nX_Inch=984", Dots(250), 0},
        {"the back side as the front, two-sided",
         "--pages 2 --duplex long --set bBinding=1 --set nBindingUp=30", Dots(300), 0, -Dots(300)},
        {"a back side of its own", "--pages 2 --duplex long --set bBinding=1 --set nBindingUp=30 --set nBindingDown=5",
         Dots(300), 0, -Dots(50)},
        {"the back side's image shift following the front: the same distance, mirrored",
         "--pages 2 --duplex long --set bImgShift=1 --set bImgShiftBackAuto=1 --set ImgShiftFronSide.byHShift=1 "
         "--set ImgShiftFronSide.nX=100",
         Dots(100), 0, -Dots(100)},
        {"the printer's own image shift: the driver moves nothing",
         "--set bImgShift=1 --set nImgShiftSetting=1 --set ImgShiftFronSide.nX=100", 0, 0},
        {"the watermark at list position 4", "--set bWmk=1 --set wWmkListPos=4", 0, 0, 0, true},
        {"the list position given after the switch", "--set wWmkListPos=4 --set bWmk=1", 0, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrintRun run = RunDrvprint(c.args);
        ASSERT_EQ(0, run.status) << run.said;
        Pages p = Read(run.job);
        ASSERT_FALSE(p.origins.empty());
        EXPECT_EQ(MARGIN_DOTS + c.frontX, p.origins[0].first);
        EXPECT_EQ(MARGIN_DOTS + c.frontY, p.origins[0].second);
        if (p.origins.size() > 1) {
            EXPECT_EQ(MARGIN_DOTS + c.backX, p.origins[1].first);
        }
        EXPECT_EQ(plainTexts + (c.watermark ? 1 : 0), p.texts);
    }
}

// Fields given that disagree, where the user's choice is not clear: refused naming the keys,
// nothing printed.
TEST(KeptTogether, FieldsThatDisagreeAreRefusedNamingTheKeys)
{
    const struct {
        std::string args;
        std::vector<const char *> said;
    } cases[] = {
        {"--set byBindingUnit=0 --set nBindingUp_Inch=100", {"--set nBindingUp_Inch=100", "byBindingUnit=0 shows nBindingUp"}},
        {"--set bBindingSame=1 --set nBindingUp=10 --set nBindingDown=20",
         {"--set nBindingDown=20", "bBindingSame=1 gives the back side the front's margin"}},
        {"--set nBindingUp=10 --set nBindingDown_Inch=100 --set bBindingSame=0",
         {"nBindingDown_Inch", "nBindingUp", "byBindingUnit"}},
        {"--set byImageShiftUnit=1 --set ImgShiftFronSide.nX_Inch=1969", {"ImgShiftFronSide.nX_Inch=1969: outside the range -1968 to 1968"}},
        {"--set bImgShiftBackAuto=1 --set ImgShiftBackSide.nX=30", {"--set ImgShiftBackSide.nX=30", "bImgShiftBackAuto=0"}},
        {"--set bWmk=1 --set wWmkListPos=40", {"--set wWmkListPos=40: outside the range 0 to"}},
        {"--set sizPaper.cx=1", {"--set sizPaper.cx=1: the papers' sizes follow nPaperSize"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        for (const char *part : c.said)
            EXPECT_NE(std::string::npos, run.said.find(part)) << part << "\n" << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
}

// A settings document: the custom paper's size and the watermark's copy come from their
// entries, the twins from the one the unit shows; the page, the job header and the size reported
// agree.
TEST(KeptTogether, ADocumentPrintsTheRecordItsDialogsWouldStore)
{
    Workspace w;
    const std::string customSize = "page 2362 x 3543 dots";   // 100 x 150 mm at 600 dpi
    for (const char *size : {"1", "32767"}) {
        SCOPED_TRACE(size);
        PrintRun run = PrintDocument(w, {{"nPaperSize", "512"}, {"sizPaper.cx", size}, {"sizPaper.cy", size}});
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_NE(std::string::npos, run.said.find(customSize)) << run.said;
        EXPECT_EQ("1000", PjlValue(run.job, "PAPERWIDTH"));
        EXPECT_EQ("1500", PjlValue(run.job, "PAPERLENGTH"));
        Pages p = Read(run.job);
        ASSERT_EQ(1u, p.origins.size());
        EXPECT_EQ(std::make_pair(MARGIN_DOTS, MARGIN_DOTS), p.origins[0]);
        EXPECT_DOUBLE_EQ(1, p.scale);
    }
    // The custom paper as the output paper: the A4 page shrunk onto 100 x 150 mm.
    PrintRun out = PrintDocument(w, {{"nOutPaperSize", "512"}, {"sizOutPaper.cx", "32767"}, {"sizOutPaper.cy", "1"}});
    ASSERT_EQ(0, out.status) << out.said;
    EXPECT_EQ("1000", PjlValue(out.job, "PAPERWIDTH"));
    EXPECT_EQ("1500", PjlValue(out.job, "PAPERLENGTH"));
    EXPECT_NEAR(0.4539, Read(out.job).scale, 1e-4);
    // A watermark field changed in the empty copy the export writes: the list entry, with it.
    PrintRun mark = PrintDocument(w, {{"bWmk", "1"}, {"wWmkListPos", "4"}, {"WmkInfo.crColor", "255"}});
    ASSERT_EQ(0, mark.status) << mark.said;
    EXPECT_EQ(Read(RunDrvprint("").job).texts + 1, Read(mark.job).texts);
    // Twins that disagree: the unit names the one printed.
    PrintRun twins = PrintDocument(
        w, {{"bBinding", "1"}, {"byBindingUnit", "1"}, {"nBindingUp", "10"}, {"nBindingUp_Inch", "190"}});
    ASSERT_EQ(0, twins.status) << twins.said;
    EXPECT_EQ(MARGIN_DOTS + Dots(480), Read(twins.job).origins.at(0).first);
}

// An application's own record at the renderer's intake: twins that disagree print the one the
// unit shows, a custom paper of any record size prints at the printer's entry (or as the default
// paper where the printer holds none), a watermark switched on with an empty copy prints the entry
// at its list position.
TEST(KeptTogether, TheRenderersIntakeKeepsAnApplicationsRecordTogether)
{
    const size_t plainTexts = Read(PrintRawRecord(TQ_DRIVER_DIR, {}, {}).job).texts;
    PrintRun twins =
        PrintRawRecord(TQ_DRIVER_DIR, {}, {{"bBinding", 1}, {"byBindingUnit", 1}, {"nBindingUp", 10}, {"nBindingUp_Inch", 196}});
    ASSERT_EQ(0, twins.status) << twins.said;
    EXPECT_EQ(MARGIN_DOTS + Dots(500), Read(twins.job).origins.at(0).first);

    auto storeCustomPaper = [](HANDLE printer) {
        CustomPaperData data = {};
        data.PaperCount = 1;
        CustomPaperEntry &e = data.entries[0];
        lstrcpynW(e.szName, L"Card", ARRAYSIZE(e.szName));
        e.nWidth = 100000;
        e.nLength = 150000;
        e.nLeft = e.nTop = 4300;
        e.nRight = 95700;
        e.nBottom = 145700;
        e.nCode = 512;
        EXPECT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer, (LPWSTR)L"CustomPaperData", REG_BINARY,
                                                        (LPBYTE)&data, sizeof data));
    };
    for (LONG size : {1L, 32767L}) {
        SCOPED_TRACE(size);
        const RawFields fields = {{"nPaperSize", 512}, {"sizPaper.cx", size}, {"sizPaper.cy", size},
                                  {"sizServerPaper.cx", size}, {"sizServerPaper.cy", size}};
        // The application names the paper in the public part as well.
        PrintRun held = PrintRawRecord(TQ_DRIVER_DIR, {{"dmPaperSize", "512"}}, fields, 1, storeCustomPaper);
        ASSERT_EQ(0, held.status) << held.said;
        EXPECT_EQ("1000", PjlValue(held.job, "PAPERWIDTH"));
        EXPECT_EQ("1500", PjlValue(held.job, "PAPERLENGTH"));
        Pages p = Read(held.job);
        EXPECT_EQ(std::make_pair(MARGIN_DOTS, MARGIN_DOTS), p.origins.at(0));
        EXPECT_DOUBLE_EQ(1, p.scale);
        PrintRun unheld = PrintRawRecord(TQ_DRIVER_DIR, {{"dmPaperSize", "512"}}, fields);
        ASSERT_EQ(0, unheld.status) << unheld.said;
        EXPECT_EQ("A4", PjlValue(unheld.job, "PAPER"));
        EXPECT_EQ(std::make_pair(MARGIN_DOTS, MARGIN_DOTS), Read(unheld.job).origins.at(0));
    }
    PrintRun mark = PrintRawRecord(TQ_DRIVER_DIR, {}, {{"bWmk", 1}, {"wWmkListPos", 4}});
    ASSERT_EQ(0, mark.status) << mark.said;
    EXPECT_EQ(plainTexts + 1, Read(mark.job).texts);
}

// A model whose Image Shift dialog has no switch to the printer's values: 1 is no value its
// dialog gives, refused where the user gives it, and the driver's own shift where an
// application's record brings it.
TEST(KeptTogether, ThePrintersImageShiftOnAModelWithoutTheSwitch)
{
    std::string dir = CopyDriverDir("noswitch");
    ASSERT_FALSE(dir.empty());
    std::vector<BYTE> description = ReadAll(dir + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(description, "ImageShift_SwitchSetup", "Disable"));
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", description));
    ASSERT_TRUE(RelistDriverDir(dir));
    PrintRun set = RunDrvprint("--driver-dir '" + dir + "' --set bImgShift=1 --set nImgShiftSetting=1");
    EXPECT_EQ(2, WEXITSTATUS(set.status)) << set.said;
    EXPECT_NE(std::string::npos, set.said.find("--set nImgShiftSetting=1: 1 (the printer's own image shift)")) << set.said;
    EXPECT_FALSE(set.wroteFile);
    PrintRun raw = PrintRawRecord(dir, {}, {{"bImgShift", 1}, {"nImgShiftSetting", 1}, {"ImgShiftFronSide.byHShift", 1},
                                            {"ImgShiftFronSide.nX", 100}});
    ASSERT_EQ(0, raw.status) << raw.said;
    EXPECT_EQ(MARGIN_DOTS + Dots(100), Read(raw.job).origins.at(0).first);
    EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
}

// A tab paper's width, length and tab offset are those of its size, as the Index Paper Setting
// dialog takes them from the model's list: a document that gives others (a width of 1, an offset
// left of the sheet, a length no paper has) prints the tab sheet its size gives, the caption on
// its tab, never a sheet with the caption lost.
TEST(KeptTogether, ATabPapersSizesAreThoseOfItsSize)
{
    Workspace w;
    const std::string entry = "1\r\nISPerPage1.szPageNumber=\"3\"\r\nISPerPage1.nPrintType=0\r\n"
                              "ISPerPage1.fgUseTabPaper=1\r\nISPerPage1.TabText.szText=\"Chapter A\"\r\nISPerPage1.TabText.szFontName=\"Arial\"\r\n"
                              "ISPerPage1.TabText.dwSize=12\r\nISPerPage1.nPaperSource=32767\r\n"
                              "ISPerPage1.nStaple=255\r\nISPerPage1.nHolePunch=255";
    // The tab image's operators, the downloaded fonts' names left out (each job numbers its own).
    auto TabImage = [](const PrintRun &run) {
        std::vector<std::string> image;
        PxlDumpResult dump = PxlDump((const unsigned char *)run.job.data(), run.job.size(), true);
        EXPECT_TRUE(dump.ok) << dump.error;
        size_t i = 0;
        while (i < dump.lines.size() && dump.lines[i] != "BeginStream StreamName=\"TABPROC\"")
            i++;
        for (i += 2; i < dump.lines.size() && !dump.lines[i].compare(0, 2, "  "); i++)
            if (dump.lines[i].find("FontName=") == std::string::npos)
                image.push_back(dump.lines[i]);
        return image;
    };
    const Values tabSheet = {{"CoverMFP.bUsePerPageSet", "1"}, {"ISPerPageNum", entry}};
    PrintRun plain = PrintDocument(w, tabSheet, " --pages 4");
    ASSERT_EQ(0, plain.status) << plain.said;
    const std::vector<std::string> image = TabImage(plain);
    size_t texts = 0;
    for (const std::string &line : image)
        texts += !line.compare(0, 7, "  Text ");
    ASSERT_EQ(1u, texts) << "the caption is drawn on the tab";
    const Values edits[] = {
        {{"TabPaper.sizPaper.cx", "1"}},
        {{"TabPaper.ofsHorzTab", "-5"}},
        {{"TabPaper.sizPaper.cy", "32767"}, {"TabPaper.ofsHorzTab", "30000"}},
    };
    for (const Values &edit : edits) {
        SCOPED_TRACE(edit[0].first + "=" + edit[0].second);
        Values values = tabSheet;
        values.insert(values.end(), edit.begin(), edit.end());
        PrintRun run = PrintDocument(w, values, " --pages 4");
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(image, TabImage(run));
    }
}

// A twin the driver derived from a length at its limit, shown after only the unit byte changed:
// taken at the limit of the unit shown, as the dialog clamps it when the unit changes, at the
// import (a document the driver exported) and at the renderer's intake (an application's record).
TEST(KeptTogether, AUnitSwitchedAtALimitTakesTheLimitOfTheUnitShown)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "doc.ini", back = w / "back.ini";
    const struct {
        const char *what;
        Values lengths;       // the lengths at their limits, with the twins the driver derives
        const char *unit;     // then only this unit byte set to inches
        Values taken;         // what the export then holds
    } cases[] = {
        {"an image shift of 50 mm",
         {{"bImgShift", "1"}, {"ImgShiftFronSide.nX", "500"}, {"ImgShiftFronSide.nX_Inch", "1969"}},
         "byImageShiftUnit", {{"ImgShiftFronSide.nX_Inch", "1968"}, {"ImgShiftFronSide.nX", "500"}}},
        {"binding margins of 50 mm",
         {{"bBinding", "1"}, {"nDuplex", "2"}, {"bBindingSame", "0"}, {"nBindingUp", "50"}, {"nBindingUp_Inch", "197"},
          {"nBindingDown", "50"}, {"nBindingDown_Inch", "197"}},
         "byBindingUnit", {{"nBindingUp_Inch", "196"}, {"nBindingDown_Inch", "196"}, {"nBindingUp", "50"}}},
        {"a user paper of 90 x 139 mm",
         {{"nPaperSize", "256"}, {"sizInUserDefPaperMM.cx", "900"}, {"sizInUserDefPaperMM.cy", "1390"},
          {"sizInUserDefPaperIN.cx", "3543"}, {"sizInUserDefPaperIN.cy", "5472"}},
         "byUnitInUserDefPaper", {{"sizInUserDefPaperIN.cx", "3544"}, {"sizInUserDefPaperIN.cy", "5473"},
                                  {"sizInUserDefPaperMM.cx", "900"}, {"sizInUserDefPaperMM.cy", "1390"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = WithValues(ExportedSettings(state, doc), c.lengths);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
        PrintRun derived = RunDrvprint("--state " + state + " --settings " + doc + " --export-settings " + back);
        ASSERT_EQ(0, derived.status) << derived.said;
        // The driver's own export, its unit byte changed.
        text = WithValues(ReadText(back), {{c.unit, "1"}});
        for (const auto &v : c.lengths)
            ASSERT_NE(std::string::npos, text.find("\r\n" + v.first + "=" + v.second + "\r\n")) << v.first;
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(text.begin(), text.end())));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc + " --export-settings " + back);
        ASSERT_EQ(0, run.status) << run.said;
        const std::string taken = ReadText(back);
        for (const auto &v : c.taken)
            EXPECT_NE(std::string::npos, taken.find("\r\n" + v.first + "=" + v.second + "\r\n")) << v.first;
        EXPECT_EQ(0, system(("rm -f '" + state + "'").c_str()));
    }
    // An application's record of a 15 mm tab image shift, its twin derived, shown in inches: the
    // 0.590 inch the dialog shows, 15.0 mm printed (the model's default would be 12.5 mm).
    PrintRun tab = PrintRawRecord(TQ_DRIVER_DIR, {}, {{"bTabImageShift", 1}, {"nTabImageShift", 150},
                                                      {"nTabImageShift_Inch", 591}, {"byTabImageShiftUnit", 1}});
    ASSERT_EQ(0, tab.status) << tab.said;
    EXPECT_EQ("150", PjlValue(tab.job, "TABIMAGESHIFTWIDTH"));
}

}  // namespace
