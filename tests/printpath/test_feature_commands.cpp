// Every feature the sample model offers and leaves to the printer reaches the job header, printed
// with the print command: the settings that turn a feature on bring the command option that the
// header's rules name for them, and a job without them brings the feature's "off" option or no
// line at all. Each option is read from the driver's own command file and looked for, expanded
// with the values the settings give, in the job.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "pjl/pjl_command_data.h"
#include "pjl/pjl_template.h"
#include "print_path.h"
#include "test_support.h"

namespace {

// A command of the job header with the option the rules must choose, and the values its
// placeholders take in order; with fewer values than placeholders, the text up to the first
// placeholder left over is looked for. A null option: the command writes nothing.
struct Expect {
    // The pointers are stored as given and the characters are not copied, so the arguments must
    // outlive the table; the string literals of the rows do. Leaving out the values means an empty
    // list, which suits an option without placeholders.
    Expect(const char *c, const char *o, std::vector<const char *> v = {}) : command(c), option(o), values(v) {}
    // Looked up by name in the loaded command tables. A command may appear several times in one
    // row, as BoxHold does for the box number and the file name; each entry is searched for on its
    // own.
    const char *command;
    // Must equal the option's name in the command file exactly, because Check compares the two
    // before it looks at the header.
    const char *option;
    // Values beyond the last placeholder are never read, so a surplus value here goes unnoticed
    // instead of failing the test.
    std::vector<const char *> values;
};

// One row is used twice: whenOff is checked against the single job printed without arguments, and
// whenOn against the job that the row's number names. An empty whenOff checks nothing there;
// grayscale leaves it empty because the two colours row already states the default of the same
// commands.
struct Feature {
    // Must be 1 to 3, the range the test loops over. With another number the row's arguments would
    // never be printed and its whenOn never checked, with no failure to show it.
    int job;                      // the features of one job are printed together
    const char *name;
    // Joined with the arguments of the other rows of the same job into one command line, so they
    // must be accepted together with all of those.
    const char *on;               // the print command's arguments that turn it on
    // Has to hold while the other rows of the job are on too: in job 1 the one-staple finish and
    // the letter fold are expected in the same header.
    std::vector<Expect> whenOn;
    // The default need not be an option called off: density expects LowDensityLevel6, and the tray
    // row expects TrayChainYES.
    std::vector<Expect> whenOff;  // in a job with the printer's default settings
};

// Rows that need different options of one command go into different jobs. Finish shows why there
// are three: FinishLeft1Point is expected in job 1, FinishAny2Point in job 2 and CenterStaple in
// job 3. A new row must be checked against each command its job already settles, including those
// its settings change as a side effect.
const std::vector<Feature> kFeatures = {
    // Job and output.
    {1, "e-mail notice", "--set bEmailNotify=1 --set szEmailAddress=ann@example.com",
     {{"EmailNotify", "EmailNotifyON", {"ann@example.com"}}},
     {{"EmailNotify", "EmailNotifyOFF"}}},
    {1, "rectangle output", "--set bRectOutMode=1",
     {{"RectOutMode", "RectOutModeON"}}, {{"RectOutMode", "RectOutModeOFF"}}},
    {1, "document box", "--set nOutputMethod=7 --set szBoxNumber=12 --set szBoxFileName=minutes",
     {{"JobRetention", nullptr}, {"OutputMethod", "SaveBox"}, {"BoxHold", "BoxNum", {"12"}},
      {"BoxHold", "BoxFileName", {"minutes"}}},
     {{"OutputMethod", "NormalPrint"}, {"BoxHold", nullptr}}},
    // Colour and quality.
    {1, "two colours", "--set nColorMode=2 --set nSelectTwoColors=3",
     {{"SelectColorMFP", "2Color"}, {"TwoColors", "BlackCyan"}},
     {{"SelectColorMFP", "FullColor"}, {"TwoColors", nullptr}}},
    {2, "grayscale", "--set nColorMode=1", {{"SelectColorMFP", "GrayScale"}, {"TwoColors", nullptr}}, {}},
    {1, "colour separation", "--set bColorSeparation=1", {{"ColorSeparation", "ColorSeparationON"}},
     {{"ColorSeparation", "ColorSeparationOFF"}}},
    {1, "toner save", "--set bTonerSave=1", {{"TonerSave", "TonerSaveON"}}, {{"TonerSave", "TonerSaveOFF"}}},
    {1, "small characters", "--set bPoint4Char=1", {{"Point4Character", "Point4CharacterON"}},
     {{"Point4Character", "Point4CharacterOFF"}}},
    {1, "bar codes", "--set bDiminBarcode=1",
     {{"DiminBarcode", "DiminBarcodeON"}}, {{"DiminBarcode", "DiminBarcodeOFF"}}},
    {1, "colour setting", "--set nColorMatch=2", {{"ColorSetting", "Color_Photo"}, {"HPProfile", "HPProfile_sRGB"}},
     {{"ColorSetting", "Color_Auto"}, {"HPProfile", "HPProfile_sRGB"}}},
    {2, "custom colour",
     "--set nColorMatch=8 --set nCommonRGBColor=0 --set nImageRGBColor=1 --set nCharRGBColor=0 "
     "--set ColorImage.nColorChg=0 --set ColorChar.nColorChg=1 --set ColorImage.nMkBlack=0 "
     "--set ColorGraphics.nMkBlack=2 --set ColorImage.nScreen=1 --set ColorChar.nScreen=0 "
     "--set nColorGraphics=1 --set byImageEdge=0 --set byTextEdge=1",
     {{"ColorSetting", "Color_Custom"}, {"HPProfile", "HPProfile_None"}, {"Img_RGBProf", "Img_sRGB"},
      {"Text_RGBProf", "Text_DeviceRGB"}, {"Text_RGBColorMatch", "Text_Photographic"},
      {"Img_RGBColorMatch", "Img_Vivid"}, {"Graph_RGBGray", "Graph_BlackOnly"}, {"Img_RGBGray", "Img_4Color"},
      {"Img_Halftone", "Img_Detail"}, {"Text_Halftone", "Text_UltraDetail"}, {"Graphics", "Graph_MatchImage"},
      {"Text_Edge", "Text_EdgeON"}, {"Img_Edge", "Img_EdgeOFF"}},
     // Without a colour row of its own the printer chooses these; the edges follow toner saving.
     {{"Img_RGBProf", nullptr}, {"Graphics", nullptr}, {"Text_Edge", "Text_EdgeOFF"}}},
    {1, "colour adjustment of text and photos",
     "--set ColorAdjustMFP.nMatchSettings=1 --set ColorAdjustMFP.EachText.Match.nBrightness=-7 "
     "--set ColorAdjustMFP.EachPhoto.Match.nBrightness=8 --set ColorAdjustMFP.EachPhoto.Balance.nCyan=3 "
     "--set ColorAdjustMFP.EachText.Match.nType=1 --set ColorAdjustMFP.EachPhoto.Others.nScreen=3 "
     "--set ColorAdjustMFP.EachEtc.nMatchBalance=3",
     {{"QualityAdjustMode", "QAM_Detail"}, {"ColAdj_Brightness", "ColAdj_BrightnessText", {"-7"}},
      {"ColAdj_Brightness", "ColAdj_BrightnessPhoto", {"8"}}, {"ColAdj_Cyan", "ColAdj_CyanPhoto", {"3"}},
      {"ColAdj_Cyan", "ColAdj_CyanText", {"0"}}, {"ColAdj_ColorMatchType", "CM_TypeVivid1"},
      {"ColAdj_ColorMatchType", "CM_TypeAuto2"}, {"ColAdj_Screen", "OT_ScreenHiRes2"},
      {"ColAdj_Smoothing", "OT_SmoothAuto2"}, {"ColAdj_MatchBalance", "Each_MB_Photo"}},
     {{"QualityAdjustMode", "QAM_Simple"}, {"ColAdj_Brightness", "ColAdj_Brightness", {"0"}},
      {"ColAdj_ColorMatchType", "CM_TypeAuto"}, {"ColAdj_Screen", "OT_ScreenAuto"},
      {"ColAdj_MatchBalance", nullptr}}},
    {2, "colour adjustment of the page",
     "--set ColorAdjustMFP.MatchAll.nContrast=-9 --set ColorAdjustMFP.OthersAll.nPureBlack=2",
     {{"ColAdj_Contrast", "ColAdj_Contrast", {"-9"}}, {"ColAdj_PureBlack", "OT_PureBlack_ON"}},
     {{"ColAdj_PureBlack", "OT_Auto"}}},
    {1, "smoothing", "--set bSmoothing=1 --set nSmoothing=2", {{"Smoothing", "SmoothingType2"}},
     {{"Smoothing", "SmoothingOFF"}}},
    {1, "edge type", "--set bEdgeType=1 --set nEdgeType=1", {{"EdgeType_op", "EdgeC"}}, {{"EdgeType_op", "EdgeA"}}},
    {1, "density", "--set nMonoDensity=-2", {{"LowDensity", "LowDensityLevel4"}}, {{"LowDensity", "LowDensityLevel6"}}},
    {1, "glossy", "--set bGlossyMode=1", {{"GlossyMode", "GlossyModeON"}}, {{"GlossyMode", "GlossyModeOFF"}}},
    // Paper and layout.
    {1, "paper weight, colour and holes of the tray",
     "--set PTInfoAuto.nPaperWeight=258 --set PTInfoAuto.nPaperColor=259 --set PTInfoAuto.nPaperPrePunched=1",
     {{"MediaWeight", "MediaWeight", {"THICK1"}}, {"MediaColor", "MediaColor", {"BLUE"}},
      {"MediaPrepunched", "Punch_ON"}},
     {{"MediaWeight", "MediaWeight", {"NORMAL"}}, {"MediaColor", "MediaColor", {"WHITE"}},
      {"MediaPrepunched", "Punch_OFF"}}},
    {2, "tray of its own", "--set dmDefaultSource=258",
     {{"TrayChain", "TrayChainNO"}}, {{"TrayChain", "TrayChainYES"}}},
    {1, "print position", "--set nPrintPosition=1", {{"PrintPositionSetting", "PrnPos_Center"}},
     {{"PrintPositionSetting", "PrnPos_TopEdge"}}},
    {1, "paper option", "--set bPaperOption1=1",
     {{"PaperOption1", "PaperOption1ON"}}, {{"PaperOption1", "PaperOption1OFF"}}},
    {1, "paper arrangement", "--set bPaperArrangement=1", {{"PaperArrangement", "PaperArrangement", {"ON"}}},
     {{"PaperArrangement", "PaperArrangement", {"OFF"}}}},
    {1, "chapters", "--set bChapterMode=1 --set szChapterPage=2,4-5", {{"Chapter", "ChapterON", {"2,4-5"}}},
     {{"Chapter", "ChapterOFF"}}},
    {1, "tab image shift", "--set bTabImageShift=1 --set nTabImageShift=120",
     {{"TABImageShift", "TABImageShift_ON", {"120"}}}, {{"TABImageShift", "TABImageShift_OFF"}}},
    // Finishing.
    {1, "staple", "--set bStaple=1 --set nStapleMode=3",
     {{"Staple", "OneStapleLeftTop"}, {"Finish", "FinishLeft1Point"}},
     {{"Staple", "StapleOFF"}, {"Finish", "FinishNone"}}},
    {2, "two staples", "--set bStaple=1 --set nStapleMode=6",
     {{"Staple", "TwoStaplesRight"}, {"Finish", "FinishAny2Point"}}, {}},
    {3, "saddle stitch", "--set bCenterStapleFold=1", {{"Finish", "CenterStaple"}, {"Folding", "FoldCntrFoldIn"}}, {}},
    {1, "punch", "--set bPunch=1 --set nPunchNum=7", {{"HolePunch", "ThreeHoles"}}, {{"HolePunch", "HolePunchOFF"}}},
    {1, "job offset", "--set bJobOffset=1", {{"JobOffset", "JobOffsetON"}}, {{"JobOffset", "JobOffsetOFF"}}},
    {1, "output tray", "--set nOutBin=259", {{"OutputTray", "OutputTray", {"FINISHER"}}},
     {{"OutputTray", "OutputTray", {"CENTER"}}}},
    {1, "face up", "--set nOutputMode=2", {{"OutputOrder", "FaceUpNOne"}}, {{"OutputOrder", "FaceDownOneN"}}},
    {2, "face down", "--set nOutputMode=1", {{"OutputOrder", "FaceDownNOne"}}, {}},
    {1, "centre erase", "--set bCenterErase=1",
     {{"CenterErase", "CenterEraseON"}}, {{"CenterErase", "CenterEraseOFF"}}},
    {1, "letter fold", "--set bFolding=1 --set nFoldingMode=5",
     {{"Folding", "LetterFoldIn"}}, {{"Folding", "FoldingOFF"}}},
    {2, "Z-fold", "--set bFolding=1 --set nFoldingMode=1", {{"Folding", "Z_Fold2"}}, {}},
    {1, "tandem", "--set bTandem=1", {{"Tandem", "TandemON"}}, {{"Tandem", "TandemOFF"}}},
    {1, "divided finishing", "--set bPageLoop=1 --set nPageLoopNum=5", {{"DivideFinish", "DivideFinish", {"5"}}},
     {{"DivideFinish", nullptr}}},
    {1, "covers by the printer",
     "--set bFrontCover=1 --set bBackCover=1 --set nBackCoverMode=5 --set nFrontCoverTray=258",
     {{"FrontCover", "Blank_Fcover_PJL", {"TRAY2", "PLAIN"}}, {"BackCover", "Print_Bcover_PJL", {"AUTO", "PLAIN"}}},
     {{"FrontCover", "FrontCoverOFF"}, {"BackCover", "BackCoverOFF"}}},
    {1, "inserted covers",
     "--set CoverMFP.bPIFCover=1 --set CoverMFP.nPIFCoverTray=1002 --set CoverMFP.bPIBCover=1 "
     "--set CoverMFP.nPIBCoverTray=1001",
     {{"PIFrontCover", "PIFTray2"}, {"PIBackCover", "PIBTray1"}},
     {{"PIFrontCover", "PIFrontCoverOFF"}, {"PIBackCover", "PIBackCoverOFF"}}},
    // Stamps, header and footer, copy protection.
    {1, "page numbers",
     "--set DateTimePageNo.bPageNo=1 --set DateTimePageNo.bPN_PrintCoverCK=0 --set DateTimePageNo.nPN_StartPage=2 "
     "--set DateTimePageNo.nPN_StartNum=10 --set DateTimePageNo.nPN_PrintNumPos=8 "
     "--set DateTimePageNo.nPN_PrintNumColor=4",
     {{"DPE_PageNumber", "DPE_PageNumPrintNotCover", {"2", "10"}}, {"DPE_PageNumPosition", "DPE_PageNumBottom"},
      {"DPE_PageNumColor", "DPE_PageNumBlue"}},
     {{"DPE_PageNumber", "DPE_PageNumberOFF"}, {"DPE_PageNumPosition", nullptr}}},
    {1, "date and time", "--set DateTimePageNo.bDateTime=1 --set DateTimePageNo.nDT_Position=3",
     {{"DPE_DateTime", "DPE_DateTimeON"}, {"DPE_DateTimePosition", "DPE_DateTimeTopRight"}},
     {{"DPE_DateTime", "DPE_DateTimeOFF"}, {"DPE_DateTimePosition", nullptr}}},
    {1, "header and footer",
     "--set bHeadFooter=1 --set bHFE_PrintHeader=1 --set bHFE_PrintFooter=0 --set bHFE_Digit=1 "
     "--set nHFE_PagetoPrint=1 --set nHFE_TextColor=2",
     {{"HeaderFooter", "HeaderFooterON"}, {"HFE_SelectDevSetting", "HFE_SelectDevSetting"},
      {"HFE_HeadDistNum", "HFE_HeadDistNumNumOnly"}, {"HFE_FootDistNum", "HFE_FootDistNumOFF"},
      {"HFE_HeadStartNum", "HFE_HeadStartNum", {"1"}}, {"HFE_FootStartNum", nullptr},
      {"HFE_PagetoPrint", "HFE_PagetoPrintFirstPage"}, {"HFE_TextColor", "HFE_TextColorRed"},
      {"PageStamp", "PageStampNone"}},
     {{"HeaderFooter", "HeaderFooterOFF"}, {"HFE_HeadDistNum", nullptr}, {"HFE_TextColor", nullptr},
      {"PageStamp", "PageStampNone"}}},
    {2, "page stamp", "--set bHeadFooter=1 --set bPageStamp=1 --set nPageStampMode=2 --set nPageStampStartPage=3",
     {{"PageStamp", "PageStampNoCvr", {"3"}}}, {}},
    {1, "copy protection",
     "--set bCopyProtect=1 --set bStamp=1 --set bTimeDate=1 --set bCompositeMethod=1 --set nBackPattern=3 "
     "--set bDistributionNumber=1 --set bDigit=0 --set dwStartNumber=1000",
     {{"CopyProtect", "CopyProtectON"}, {"CPE_CompositeMethod", "CPE_CopyProtect"}, {"CP_Pattern", "CP_PatternON"},
      {"CP_PatternIndex", "CP_PatternIndex"}, {"CP_DateTime", "CP_DateTimeON"}, {"CP_StampText", "CP_StampTextON"},
      {"StartNumber", "StartNumber8DigitFix", {"1000"}}, {"CPE_CP_Pattern", "CPE_CP_Pattern3"}},
     {{"CopyProtect", "CopyProtectOFF"}, {"CPE_CompositeMethod", nullptr}, {"CP_Pattern", nullptr},
      {"StartNumber", nullptr}}},
    {2, "stamp", "--set bCopyProtect=1 --set bSerialNo=1 --set bCompositeMethod=0",
     {{"CopyProtect", "CopyProtectON"}, {"CPE_CompositeMethod", "CPE_Stamp"}, {"CPE_CP_Pattern", nullptr}}, {}},
};

// The job header: everything before the printer language is entered.
std::string Header(const std::string &job) { return job.substr(0, job.find("@PJL ENTER LANGUAGE")); }

// An option's text as the job carries it: unquoted, its placeholders replaced by the values in
// order; with the values used up, the text before the next placeholder.
std::string Expected(const PjlCommandOption &option, const std::vector<const char *> &values)
{
    // Zeroed, and the call below is told of one byte less than the size, so the last byte stays
    // zero.
    char body[PJL_TEMPLATE_BUFFER_SIZE] = {};
    // The string takes the pointer and the returned length. Both arguments are evaluated before
    // the constructor reads the buffer, so it sees the unquoted text whichever is evaluated first.
    std::string text(body, UnquotePjlTemplate(option.szText, body, sizeof body - 1));
    std::string out;
    // used counts the values already placed; at is the start of the template text not yet copied.
    size_t used = 0, at = 0;
    // A placeholder runs from "%s{" to the next "}", and the search resumes one past that brace,
    // so each placeholder needs its closing brace. For example, "N=%s{a},%s{b}" with 2 and 10
    // finds placeholders at 2 and 8, resumes at 7 and 13, and gives "N=2,10"; with only 2 it gives
    // "N=2,", and with no values "N=".
    for (size_t p; (p = text.find("%s{", at)) != std::string::npos; at = text.find('}', p) + 1) {
        // Copied before the values are counted, so that the text leading up to a placeholder
        // without a value is still part of the result.
        out += text.substr(at, p - at);
        if (used == values.size())
            return out;
        // The value goes into the output while the search goes on in the template, so a value that
        // itself held "%s{" would not be expanded again.
        out += values[used++];
    }
    // An option without placeholders arrives here with at still 0 and is returned whole. When the
    // last placeholder ends the text, at equals its length and substr gives an empty string.
    return out + text.substr(at);
}

// The text before the first placeholder of an option: what any choice of it would write.
std::string Lead(const PjlCommandOption &option) { return Expected(option, {}); }

// The tables are loaded afresh for each test, and Check reads the expected texts from them, so the
// wording of a command is not repeated in this test, only the option's name and values.
class FeatureCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, but TearDown still runs.
        ASSERT_TRUE(LoadPjlCommandTables(WP(DriverFileW("TQDRLAVM.ZPD")), &tables_));
        // Check starts every lookup from this entry, so a load that reports success without one
        // has to stop the test here.
        ASSERT_TRUE(tables_.pStart != nullptr);
    }
    void TearDown() override { FreePjlCommandTables(&tables_); }

    // Checks one command's choice in a job header.
    void Check(const std::string &header, const Expect &e, const std::string &context)
    {
        const PjlCommandEntry *command = FindCommandEntry(tables_.pStart, e.command);
        // The fatal assertion leaves only this function. The loops of the test go on with the next
        // expectation, so one missing command does not hide the others.
        ASSERT_TRUE(command != nullptr && command->pOptions != nullptr) << e.command;
        if (!e.option) {
            // The list ends at an entry with an empty name. Only the text before the first
            // placeholder is looked for, since the values an unwanted line would carry are
            // unknown. A null expectation therefore suits only commands whose options all begin
            // with fixed text: an empty string is found in every header and would fail the check.
            for (const PjlCommandOption *o = command->pOptions; o->szName[0]; o++)
                EXPECT_EQ(std::string::npos, header.find(Lead(*o))) << context << ": " << e.command << " wrote "
                                                                    << o->szName;
            // Needed because the code below uses the option's name, which is null in this case.
            return;
        }
        // The index is used as it comes; the name comparison that follows is what tells whether
        // the wanted option was found.
        const PjlCommandOption &option = command->pOptions[FindCommandOption(command->pOptions, e.option)];
        ASSERT_STREQ(e.option, option.szName) << context << ": the command file lacks " << e.command << " / "
                                              << e.option;
        std::string text = Expected(option, e.values);
        // An empty text would be found in any header, and the check below would then pass without
        // proving anything.
        ASSERT_NE("", text);
        // A match anywhere in the header counts, so neither the order of the commands nor a
        // repeated line is checked. The whole header is printed on failure to show what was
        // written instead.
        EXPECT_NE(std::string::npos, header.find(text)) << context << ": " << e.command << " / " << e.option
                                                        << " should write\n" << text << "\nin\n" << header;
    }

    // Starts zeroed so that TearDown has defined contents to hand over even when the load failed
    // early.
    PjlCommandTables tables_ = {};
};

// The features are turned on in three jobs (one of each choice of a command in a job), and off in
// a job with the printer's defaults.
TEST_F(FeatureCommands, EachFeatureOnWritesItsOptionAndOffWritesTheOffOptionOrNothing)
{
    // The job without arguments is printed once and serves the whenOff of every row, whichever job
    // the row belongs to. Rows that name the same command there must therefore agree on its
    // default.
    PrintRun plain = RunDrvprint("");
    ASSERT_EQ(0, plain.status) << plain.said;
    // Cutting the job at the language switch keeps page data from satisfying an expectation or
    // from breaking a null one.
    const std::string plainHeader = Header(plain.job);
    for (const Feature &f : kFeatures)
        for (const Expect &e : f.whenOff)
            Check(plainHeader, e, std::string(f.name) + " off");
    // The upper bound must follow the highest job number in the table.
    for (int job = 1; job <= 3; job++) {
        std::string args;
        // Arguments are joined in table order, each with a space in front. Job 3 has a single row
        // and becomes " --set bCenterStapleFold=1".
        for (const Feature &f : kFeatures)
            if (f.job == job)
                args += std::string(" ") + f.on;
        PrintRun run = RunDrvprint(args);
        // One refused setting fails the whole job, and the later jobs are then not printed; the
        // message gives the full argument list to narrow it down.
        ASSERT_EQ(0, run.status) << args << ": " << run.said;
        const std::string header = Header(run.job);
        // The whole table is walked again, and rows of other jobs contribute an empty list. The
        // conditional yields a temporary vector, which the range-based loop keeps alive until its
        // end.
        for (const Feature &f : kFeatures)
            for (const Expect &e : f.job == job ? f.whenOn : std::vector<Expect>())
                Check(header, e, f.name);
    }
}

}  // namespace
