// Every length a user sets prints as that length: the binding margins (front and back, the page
// shifted or shrunk) and the image shifts, at their defaults and at their dialogs' limits in
// millimetres and in inches, read back from the pages' origins and scales. One step outside a
// dialog's range is refused by the import, naming its key, and prints the default when an
// application's settings bring it to the renderer.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <string>
#include <utility>
#include <vector>
#include "print_path.h"
#include "pxldump.h"
#include "test_support.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> Values;

#define RESOLUTION 600
// The printable width of the sample model's A4 (2100 less two margins of 4.3 mm), 0.1 mm.
#define A4_PRINTABLE_WIDTH 2014

// A binding width in whole millimetres as dots, rounded up.
int BindingDots(int mm) { return (RESOLUTION * mm * 10 + 253) / 254; }
// An image shift in 0.1 mm as dots.
int ShiftDots(int tenths) { return (RESOLUTION * tenths + 253) / 254; }
// The scale that leaves a binding of `mm` free across the printable width.
double ShrinkScale(int mm)
{
    return (double)(((long long)(A4_PRINTABLE_WIDTH - mm * 10) * 1000000 + A4_PRINTABLE_WIDTH / 2) / A4_PRINTABLE_WIDTH) /
           1e6;
}

// Where one page lands: its first origin and the product of its page scales.
struct Place {
    int x = 0, y = 0;
    double scale = 1;
};

std::vector<Place> Places(const std::string &job)
{
    std::vector<Place> pages;
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    bool origin = false;
    for (const std::string &line : dump.lines) {
        int x, y;
        double sx, sy;
        if (line.compare(0, 10, "BeginPage ") == 0) {
            pages.push_back(Place());
            origin = false;
        } else if (!pages.empty() && !origin && sscanf(line.c_str(), "SetPageOrigin PageOrigin=%d,%d", &x, &y) == 2) {
            pages.back().x = x;
            pages.back().y = y;
            origin = true;
        } else if (!pages.empty() && sscanf(line.c_str(), "SetPageScale PageScale=%lf,%lf", &sx, &sy) == 2) {
            EXPECT_DOUBLE_EQ(sx, sy) << line;
            pages.back().scale *= sx;
        }
    }
    return pages;
}

std::string SetArgs(const Values &values)
{
    std::string args;
    for (const auto &kv : values)
        args += " --set " + kv.first + "=" + kv.second;
    return args;
}

std::vector<Place> FrontAndBack(const PrintRun &run)
{
    EXPECT_EQ(0, run.status) << run.said;
    std::vector<Place> places = Places(run.job);
    EXPECT_EQ(2u, places.size());
    places.resize(2);
    return places;
}

// Two pages printed on both sides, front then back.
std::vector<Place> PrintTwoSided(const std::string &args)
{
    return FrontAndBack(RunDrvprint("--pages 2 --duplex long" + args));
}

// The same, with the values written into the record as an application's own record brings them:
// values no entry check lets in reach the renderer's intake.
std::vector<Place> PrintTwoSidedRaw(const Values &values)
{
    RawFields fields;
    for (const auto &kv : values)
        fields.push_back({kv.first, std::stol(kv.second)});
    return FrontAndBack(PrintRawRecord(TQ_DRIVER_DIR, {{"duplex", "long"}}, fields, 2));
}

// The key=value lines of one section of a settings document.
Values SectionValues(const std::string &text, const std::string &section)
{
    Values values;
    size_t at = text.find("[" + section + "]\r\n");
    if (at == std::string::npos)
        return values;
    at = text.find("\r\n", at) + 2;
    while (at < text.size() && text[at] != '[') {
        size_t end = text.find("\r\n", at), eq = text.find('=', at);
        if (end == std::string::npos)
            end = text.size();
        if (eq != std::string::npos && eq < end)
            values.push_back({text.substr(at, eq - at), text.substr(eq + 1, end - eq - 1)});
        at = end + 2;
    }
    return values;
}

struct Workspace {
    std::string dir = MakeTempDir("lengths");
    ~Workspace() { EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str())); }
    std::string operator/(const char *name) const { return dir + "/" + name; }
};

// Each length setting the sample model offers, through the print command's --set: the front and
// back pages move or shrink by the length the dialogs would show; a value one step outside the
// dialog's range, in an application's own record, prints the model's default instead.
TEST(Lengths, EachLengthMovesOrScalesThePageByThatLength)
{
    const std::vector<Place> base = PrintTwoSided("");
    const Values binding = {{"bBinding", "1"}};
    const Values shift = {{"bImgShift", "1"}};
    auto with = [](Values v, const Values &more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const struct {
        const char *what;
        Values values;
        int frontX, frontY, backX, backY;
        double frontScale, backScale;
        bool raw = false;   // an application's own record: no entry check
    } cases[] = {
        // Binding margin, the page shifted: the front away from the left edge, the back towards it.
        {"binding at the printer's default", binding, BindingDots(10), 0, -BindingDots(10), 0, 1, 1},
        {"binding at its minimum", with(binding, {{"nBindingUp", "0"}, {"nBindingDown", "0"}}), 0, 0, 0, 0, 1, 1},
        {"binding at its maximum", with(binding, {{"nBindingUp", "50"}, {"nBindingDown", "50"}}), BindingDots(50), 0,
         -BindingDots(50), 0, 1, 1},
        {"binding shown in inches", with(binding, {{"byBindingUnit", "1"}, {"nBindingUp", "25"}, {"nBindingUp_Inch", "98"},
                                                   {"nBindingDown", "3"}, {"nBindingDown_Inch", "12"}}),
         BindingDots(25), 0, -BindingDots(3), 0, 1, 1},
        {"binding one step above", with(binding, {{"bBindingSame", "0"}, {"nBindingUp", "51"}, {"nBindingDown", "50"}}),
         BindingDots(10), 0,
         -BindingDots(50), 0, 1, 1, true},
        {"binding one step below", with(binding, {{"nBindingUp", "-1"}, {"nBindingDown", "-1"}}), BindingDots(10), 0,
         -BindingDots(10), 0, 1, 1, true},
        // The page shrunk to make room: the front starts after the margin, the back keeps its edge.
        {"shrink at the printer's default", with(binding, {{"nBindingMode", "1"}}), BindingDots(10), -1, 0, -1,
         ShrinkScale(10), ShrinkScale(10)},
        {"shrink at its maximum", with(binding, {{"nBindingMode", "1"}, {"nBindingUp", "50"}, {"nBindingDown", "0"}}),
         BindingDots(50), -1, 0, 0, ShrinkScale(50), 1},
        {"shrink far above", with(binding, {{"nBindingMode", "1"}, {"nBindingUp", "32767"}, {"nBindingDown", "32767"}}),
         BindingDots(10), -1, 0, -1, ShrinkScale(10), ShrinkScale(10), true},
        // The paper's size and margins no dialog sets: the paper list's stand.
        {"shrink on a record's own paper extents",
         with(binding, {{"nBindingMode", "1"}, {"sizPaper.cx", "100"}, {"rcMargin.left", "2000"}}), BindingDots(10), -1,
         0, -1, ShrinkScale(10), ShrinkScale(10), true},
        // Image shift: the front right and down, the back left and up, as the record's directions say.
        {"image shift at its default", shift, 0, 0, 0, 0, 1, 1},
        {"image shift at its limits",
         with(shift, {{"ImgShiftFronSide.nX", "500"}, {"ImgShiftFronSide.nY", "-500"}, {"ImgShiftBackSide.nX", "-500"},
                      {"ImgShiftBackSide.nY", "500"}}),
         ShiftDots(500), ShiftDots(-500), -ShiftDots(-500), -ShiftDots(500), 1, 1},
        {"image shift shown in inches",
         with(shift, {{"byImageShiftUnit", "1"}, {"ImgShiftFronSide.nX", "125"}, {"ImgShiftFronSide.nX_Inch", "492"},
                      {"ImgShiftBackSide.nY", "33"}, {"ImgShiftBackSide.nY_Inch", "130"}}),
         ShiftDots(125), 0, 0, -ShiftDots(33), 1, 1},
        {"image shift one step outside",
         with(shift, {{"ImgShiftFronSide.nX", "501"}, {"ImgShiftFronSide.nY", "12"}, {"ImgShiftBackSide.nX", "40"},
                      {"ImgShiftBackSide.nY", "-501"}}),
         0, ShiftDots(12), -ShiftDots(40), 0, 1, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Place> p = c.raw ? PrintTwoSidedRaw(c.values) : PrintTwoSided(SetArgs(c.values));
        // A shrunk page is centred along the other axis (-1: not looked at here).
        EXPECT_EQ(c.frontX, p[0].x - base[0].x);
        if (c.frontY != -1) {
            EXPECT_EQ(c.frontY, p[0].y - base[0].y);
        }
        EXPECT_EQ(c.backX, p[1].x - base[1].x);
        if (c.backY != -1) {
            EXPECT_EQ(c.backY, p[1].y - base[1].y);
        }
        EXPECT_NEAR(c.frontScale, p[0].scale, 2e-6);
        EXPECT_NEAR(c.backScale, p[1].scale, 2e-6);
    }
}

// The tab image shift, which the printer makes: the job's PJL says the length the dialog allows,
// and the model's default for one outside its range (10.0 to 15.0 mm).
TEST(Lengths, TabImageShiftPrintsItsLengthOrIsRefused)
{
    for (const char *value : {"100", "150"}) {
        SCOPED_TRACE(value);
        PrintRun run = RunDrvprint(std::string("--set bTabImageShift=1 --set nTabImageShift=") + value);
        ASSERT_EQ(0, run.status) << run.said;
        EXPECT_EQ(value, PjlValue(run.job, "TABIMAGESHIFTWIDTH"));
    }
    // A length no dialog gives is refused where it enters, naming the key and the dialog's range,
    // never printed as the default.
    for (const char *value : {"99", "151", "-5", "0", "32767"}) {
        SCOPED_TRACE(value);
        PrintRun run = RunDrvprint(std::string("--set bTabImageShift=1 --set nTabImageShift=") + value);
        EXPECT_EQ(2, WEXITSTATUS(run.status)) << run.said;
        EXPECT_NE(std::string::npos,
                  run.said.find(std::string("--set nTabImageShift=") + value + ": outside the range 100 to 150"))
            << run.said;
        EXPECT_FALSE(run.wroteFile);
    }
    PrintRun spine = RunDrvprint("--set nPBSpinWidth=5");
    EXPECT_EQ(2, WEXITSTATUS(spine.status)) << spine.said;
    EXPECT_NE(std::string::npos, spine.said.find("--set nPBSpinWidth=5: outside the range")) << spine.said;
}

// The same lengths in a settings document: the import takes every value a dialog can give, at the
// limits in both units, and the job prints it; one step outside refuses the document, naming the
// key, its value and the dialog's range in the unit the record shows (its unit byte): whole
// millimetres or 0.1 mm, or the inch limits rounded inward. The twin the unit does not show is
// the shown one's, whatever the document says.
TEST(Lengths, TheImportHoldsEachLengthToItsDialogsRange)
{
    Workspace w;
    const std::string state = w / "state.reg", doc = w / "lengths.ini";
    const std::string text = ExportedSettings(state, doc);
    ASSERT_FALSE(text.empty());

    const Values binding = {{"bBindingSame", "0"}}, bindingInch = {{"bBindingSame", "0"}, {"byBindingUnit", "1"}};
    const Values shiftInch = {{"byImageShiftUnit", "1"}};
    const struct {
        const char *key, *value, *range;
        Values with;   // the document's unit and switches beside the value
    } refused[] = {
        {"nBindingUp", "51", "0 to 50", {}},
        {"nBindingDown", "-1", "0 to 50", binding},
        {"nBindingUp_Inch", "197", "0 to 196", bindingInch},
        {"nBindingDown_Inch", "-1", "0 to 196", bindingInch},
        {"ImgShiftFronSide.nX", "501", "-500 to 500", {}},
        {"ImgShiftBackSide.nY", "-501", "-500 to 500", {}},
        {"ImgShiftFronSide.nX_Inch", "1969", "-1968 to 1968", shiftInch},
        {"ImgShiftBackSide.nY_Inch", "-1969", "-1968 to 1968", shiftInch},
        {"ImgShiftFronSide.nInterval", "2501", "0 to 2500", {}},
        {"ImgShiftBackSide.nInterval_Inch", "-1", "0 to 9842", shiftInch},
        {"ImgShiftFronSide.nOffset", "501", "0 to 500", {}},
        {"ImgShiftBackSide.nOffset_Inch", "1969", "0 to 1968", shiftInch},
        {"sizInUserDefPaperIN.cx", "3543", "3544 to 12598", {{"byUnitInUserDefPaper", "1"}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.key);
        Values values = c.with;
        values.push_back({c.key, c.value});
        std::string edited = WithValues(text, values);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(edited.begin(), edited.end())));
        PrintRun run = RunDrvprint("--state " + state + " --settings " + doc);
        EXPECT_EQ(1, WEXITSTATUS(run.status));
        EXPECT_NE(std::string::npos,
                  run.said.find(std::string("[OEMDEV] ") + c.key + "=" + c.value + ": outside the range " + c.range))
            << run.said;
        EXPECT_FALSE(run.wroteFile);
        // The print command's --set holds the field to the same range: a twin given alone names
        // its unit, a back side given alone is one of its own.
        PrintRun set = RunDrvprint(std::string("--set ") + c.key + "=" + c.value);
        EXPECT_NE(0, set.status);
        EXPECT_NE(std::string::npos,
                  set.said.find(std::string("--set ") + c.key + "=" + c.value + ": outside the range " + c.range))
            << set.said;
        EXPECT_FALSE(set.wroteFile);
    }

    // A twin the unit does not show follows the one it shows: 1.90 inch shown prints 48 mm, an
    // inch twin beyond its range beside millimetres shown prints the millimetres.
    const struct {
        Values values;
        int front;   // binding, whole millimetres
    } followed[] = {
        {{{"byBindingUnit", "1"}, {"nBindingUp", "10"}, {"nBindingUp_Inch", "190"}}, 48},
        {{{"byBindingUnit", "0"}, {"nBindingUp", "20"}, {"nBindingUp_Inch", "5000"}}, 20},
    };
    const std::vector<Place> flat = PrintTwoSided("");
    for (const auto &f : followed) {
        Values values = f.values;
        values.push_back({"bBinding", "1"});
        std::string edited = WithValues(text, values);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(edited.begin(), edited.end())));
        const std::vector<Place> p = PrintTwoSided(" --state " + state + " --settings " + doc);
        EXPECT_EQ(BindingDots(f.front), p[0].x - flat[0].x);
        EXPECT_EQ(-BindingDots(f.front), p[1].x - flat[1].x);   // the back side as the front
    }

    // Every limit at once, as the dialogs store them: taken, and printed.
    std::string limits = WithValues(text, {{"bBinding", "1"},
                                           {"bBindingSame", "0"},
                                           {"byBindingUnit", "1"},
                                           {"nBindingUp", "50"},
                                           {"nBindingUp_Inch", "196"},
                                           {"nBindingDown", "0"},
                                           {"nBindingDown_Inch", "0"},
                                           {"bImgShift", "1"},
                                           {"ImgShiftFronSide.nX", "-500"},
                                           {"ImgShiftFronSide.nX_Inch", "-1969"},
                                           {"ImgShiftFronSide.nInterval", "2500"},
                                           {"ImgShiftFronSide.nInterval_Inch", "9843"},
                                           {"ImgShiftBackSide.nOffset", "500"},
                                           {"ImgShiftBackSide.nOffset_Inch", "1969"}});
    ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(limits.begin(), limits.end())));
    const std::vector<Place> p = PrintTwoSided(" --state " + state + " --settings " + doc);
    EXPECT_EQ(BindingDots(50) + ShiftDots(-500), p[0].x - flat[0].x);
    EXPECT_EQ(0, p[1].x - flat[1].x);
}

// The printer's own defaults and each factory preset, applied whole: the binding margin turned on
// moves the first page of the front side 10 mm away from the binding edge and that of the back
// side 10 mm towards it. The second preset prints two pages on each side, as its comment says.
TEST(Lengths, DefaultsAndFactoryPresetsBindTenMillimetres)
{
    Workspace w;
    const std::vector<Place> base = PrintTwoSided("");
    const std::vector<Place> fresh = PrintTwoSided(" --set bBinding=1");
    EXPECT_EQ(BindingDots(10), fresh[0].x - base[0].x);
    EXPECT_EQ(-BindingDots(10), fresh[1].x - base[1].x);

    const std::string state = w / "state.reg", doc = w / "preset.ini";
    PrintRun exported = RunDrvprint("--state " + state + " --export-settings " + doc);
    ASSERT_EQ(0, exported.status) << exported.said;
    const std::string text = ReadText(doc);
    const struct {
        const char *file;
        size_t sides;   // of four pages
    } presets[] = {{"TQDRLAV1.ZSF", 4}, {"TQDRLAV2.ZSF", 2}};
    for (const auto &preset : presets) {
        SCOPED_TRACE(preset.file);
        Values values = SectionValues(ReadText(std::string(TQ_DRIVER_DIR) + "/" + preset.file), "OEMDEV");
        ASSERT_GT(values.size(), 100u);
        std::string applied = WithValues(text, values);
        ASSERT_TRUE(WriteAll(doc, std::vector<BYTE>(applied.begin(), applied.end())));
        std::vector<Place> sides[2];
        for (int on = 0; on < 2; on++) {
            PrintRun run = RunDrvprint("--pages 4 --duplex long --state " + state + " --settings " + doc +
                                       " --set bBinding=" + std::to_string(on));
            ASSERT_EQ(0, run.status) << run.said;
            sides[on] = Places(run.job);
            ASSERT_EQ(preset.sides, sides[on].size());
        }
        const int frontX = sides[1][0].x - sides[0][0].x, frontY = sides[1][0].y - sides[0][0].y;
        EXPECT_EQ(BindingDots(10), abs(frontX) + abs(frontY)) << frontX << "," << frontY;
        EXPECT_TRUE(frontX == 0 || frontY == 0) << frontX << "," << frontY;
        EXPECT_EQ(-frontX, sides[1][1].x - sides[0][1].x);
        EXPECT_EQ(-frontY, sides[1][1].y - sides[0][1].y);
    }
}

}  // namespace
