// The check of a command data source against the description it serves: a feature that the
// description enables and leaves to the printer reaches the job only through the job header's
// commands, so the commands and options that the header chooses for it must be there.
#include "zpdc.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <strings.h>

namespace zpdc {
namespace {

// A test of one "FeatureSetting" key of the description.
enum class Test {
    // Both spellings pass this test, while NotEnable compares with "Enable" alone. A key set to
    // "Enable_JALocale" therefore passes both, so the two tests are not opposites.
    Enable,      // "Enable" (or "Enable_JALocale": the feature offered to users of that locale)
    NotEnable,   // missing, or anything but "Enable"
    // The key must be present: a description without it fails this test, whereas NotEnable,
    // NotDriver and NotVersion1 hold on a missing key.
    NotDisable,  // there, and not "Disable"
    There,       // there, whatever its value
    NotDriver,   // missing, or anything but "Driver": the printer does it
    Version1,    // the PJL command version ("VZPJLVer") is 1
    NotVersion1,
};

// One lookup in the description. The key is matched without regard to case, and the pointer is
// kept for the life of the table, so it has to be a string literal.
struct Condition {
    const char *key;
    Test test;
};

// A command of the job header with the options its rule chooses from for the feature.
struct Command {
    // Matched exactly, case included, against the first field of the header's records, unlike the
    // description's keys. The pointer is stored as it is, so it must be a literal or point into
    // g_names.
    const char *name;
    std::vector<const char *> options;
};

// `when` must have at least one condition, because the check reads when[0] without testing and
// names that key as the feature in its messages. Put the feature's own key first and the
// qualifying conditions after it.
struct FeatureRow {
    std::vector<Condition> when;   // all of them hold: the description offers the feature
    std::vector<Command> needs;
};

// Suffixes, not whole option names: Prefixed("DPE_PageNum", kPositions) yields
// "DPE_PageNumTopLeft" and so on. A change here alters the options asked for by each row that uses
// the list.
const std::vector<const char *> kPositions = {"TopLeft", "Top", "TopRight", "Left", "Center",
                                              "Right", "BottomLeft", "Bottom", "BottomRight"};
const std::vector<const char *> kColors = {"Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};

// Names made of a prefix and each of a list's words.
std::deque<std::string> g_names;   // keeps the made names in place for the table's pointers
// Returns one pointer per word, in the order of the words, each into a string that g_names owns. A
// deque leaves its elements in place when it grows at the end; a vector would move them, and short
// strings keep their characters inside the object, so earlier pointers would dangle. For the same
// reason `prefix` may itself be a name made by an earlier call.
std::vector<const char *> Prefixed(const char *prefix, const std::vector<const char *> &words)
{
    std::vector<const char *> out;
    for (const char *w : words) {
        g_names.push_back(std::string(prefix) + w);
        out.push_back(nullptr);
    }
    // This call's names are the last words.size() entries. With 5 names there before and 3 words,
    // the size is now 8 and the indices run from 8 - 3 + 0 = 5 to 7.
    for (size_t i = 0; i < words.size(); i++)
        out[i] = g_names[g_names.size() - words.size() + i].c_str();
    return out;
}

// The colour adjustment of the page, of its text (1) and of its photos (2).
std::vector<const char *> WithParts(const std::vector<const char *> &names, const char *parts)
{
    // Builds the plain names first, then the names with each wanted part digit appended. Four
    // names with parts "12" give 12 options; five names with parts "2" give 10, namely the plain
    // five and the five ending in 2.
    std::vector<const char *> out;
    for (const char *part : {"", "1", "2"}) {
        // The empty part is always kept. It has to be tested first, since strchr would otherwise
        // be asked for the terminating zero.
        if (*part && !std::strchr(parts, *part))
            continue;
        for (const char *n : names) {
            g_names.push_back(std::string(n) + part);
            out.push_back(nullptr);
        }
    }
    // Index of the first name added by this call; `out` has grown by one slot for each name
    // pushed, so its size is the distance back from the end.
    size_t base = g_names.size() - out.size();
    for (size_t i = 0; i < out.size(); i++)
        out[i] = g_names[base + i].c_str();
    return out;
}

// Builds the table on the first call and returns the same one afterwards. It relies on g_names,
// kPositions and kColors being initialised, so it must not be called from a static initialiser of
// another source file. The first call fills the table without a lock and has to finish before
// another thread calls.
const std::vector<FeatureRow> &Table()
{
    static std::vector<FeatureRow> rows;
    // A filled table doubles as the "already built" mark. Without this return each call would add
    // all the made names to g_names again.
    if (!rows.empty())
        return rows;
    const Test E = Test::Enable;
    // For commands whose two options are the command's name plus ON or OFF: "Trim" needs "TrimON"
    // and "TrimOFF". Options with another spelling, such as "PBMode_ON", are written out in the
    // table. `name` is kept as a pointer, so pass a literal.
    auto onOff = [](const char *name) {
        g_names.push_back(std::string(name) + "ON");
        g_names.push_back(std::string(name) + "OFF");
        return Command{name, {g_names[g_names.size() - 2].c_str(), g_names.back().c_str()}};
    };
    std::vector<Command> colorAdjust = {{"QualityAdjustMode", {"QAM_Simple", "QAM_Detail"}}};
    for (const char *level : {"Brightness", "Contrast", "Saturation", "Cyan", "Magenta", "Yellow", "Black"}) {
        // names[0] is the command's name and also the prefix of its options. For "Cyan" the
        // command is "ColAdj_Cyan" and its options are "ColAdj_Cyan", "ColAdj_CyanText" and
        // "ColAdj_CyanPhoto"; the empty word produces the first of them.
        std::vector<const char *> names = Prefixed("ColAdj_", {level});
        colorAdjust.push_back({names[0], Prefixed(names[0], {"", "Text", "Photo"})});
    }
    colorAdjust.push_back({"ColAdj_ColorMatchType",
                           WithParts({"CM_TypeAuto", "CM_TypeVivid", "CM_TypePhoto", "CM_TypeColor"}, "12")});
    colorAdjust.push_back({"ColAdj_PureBlack", WithParts({"OT_Auto", "OT_PureBlack_OFF", "OT_PureBlack_ON"}, "12")});
    colorAdjust.push_back(
        {"ColAdj_Screen", WithParts({"OT_ScreenAuto", "OT_ScreenGrad", "OT_ScreenReso", "OT_ScreenHiRes"}, "12")});
    // Parts is "2" here, so no option ending in 1 is asked for, unlike the three commands above.
    colorAdjust.push_back({"ColAdj_Smoothing", WithParts({"OT_SmoothAuto", "OT_Smooth_OFF", "OT_SmoothDark",
                                                          "OT_SmoothMedium", "OT_SmoothLight"},
                                                         "2")});
    colorAdjust.push_back({"ColAdj_MatchBalance", {"Each_MB_Auto", "Each_MB_Text", "Each_MB_Photo"}});
    colorAdjust.push_back({"ColAdj_ScreenSmooth", {"Each_SS_Auto", "Each_SS_Text", "Each_SS_Photo"}});

    // Custom colour: the settings of images, text and graphics.
    std::vector<Command> colorSetting = {
        {"ColorSetting", {"Color_Auto", "Color_Doc", "Color_Photo", "Color_Presen", "Color_DTP", "Color_Web",
                          "Color_CAD", "Color_ICM", "Color_Custom"}},
        {"HPProfile", {"HPProfile_sRGB", "HPProfile_None"}},
        {"Graphics", {"Graph_MatchImage", "Graph_MatchText"}},
    };
    for (const char *part : {"Img", "Text", "Graph"}) {
        // A local string is enough as prefix, because Prefixed copies it into each name before the
        // loop moves on.
        std::string p = std::string(part) + "_";
        // Puts the same prefix on the command and on its options: for "Img", entry("Edge", ...)
        // adds the command "Img_Edge" with "Img_EdgeON" and "Img_EdgeOFF".
        auto entry = [&](const char *suffix, std::vector<const char *> options) {
            std::vector<const char *> name = Prefixed(p.c_str(), {suffix});
            colorSetting.push_back({name[0], Prefixed(p.c_str(), options)});
        };
        entry("RGBProf", {"sRGB", "DeviceRGB"});
        entry("RGBColorMatch", {"Vivid", "Photographic"});
        entry("RGBGray", {"4Color", "BandG", "BlackOnly"});
        entry("Halftone", {"UltraDetail", "Detail", "Smooth"});
        entry("Edge", {"EdgeON", "EdgeOFF"});
    }

    std::vector<const char *> folds = {"FoldingOFF", "HalfFoldIn", "Z_Fold2", "Z_Fold1", "FoldCntrFoldIn",
                                       "HalfFoldOut", "LetterFoldIn", "LetterFoldOut", "ZigzagFoldIn",
                                       "ZigzagFoldOut", "DParallelFoldIn", "DParallelFoldOut", "GateFoldIn",
                                       "GateFoldOut", "MLetterFoldIn", "MLetterFoldOut", "MHalfFold"};
    std::vector<const char *> backPatterns;
    // Makes "CPE_CP_Pattern1" to "CPE_CP_Pattern8". Each pointer can be taken at once, since later
    // additions to the deque do not move the string.
    for (int i = 1; i <= 8; i++) {
        g_names.push_back("CPE_CP_Pattern" + std::to_string(i));
        backPatterns.push_back(g_names.back().c_str());
    }

    // Each row is checked on its own, so a feature or command may appear in several rows.
    // "UserAuthentication" asks for six options by itself, and a second row asks for two more when
    // "AuthenticationServerSetting" is enabled too. Messages come out in row order.
    rows = {
        // Job and output.
        {{{"BoxSave", E}}, {{"BoxHold", {"BoxNum", "BoxFileName"}}}},
        {{{"EmailNotify", E}}, {onOff("EmailNotify")}},
        {{{"RectOutMode", E}}, {onOff("RectOutMode")}},
        {{{"UserAuthentication", E}},
         {{"UserAuthentication", {"UserAuthenticationOFF", "RecipientUser", "RecipientUserName", "RecipientPassword",
                                  "PublicUser", "UserAuthSVType_None"}}}},
        {{{"UserAuthentication", E}, {"AuthenticationServerSetting", E}},
         {{"UserAuthentication", {"UserAuthSVType_Numb", "ServerSetting"}}}},
        {{{"AccountTrack", E}}, {{"AccountTrack", {"DepartmentName", "DepartmentPassword"}}}},
        {{{"AccountTrackSetting", E}, {"MultiDepartmentMng", Test::NotEnable}}, {{"AccessNumber", {"AccessNumber"}}}},
        // Colour and quality.
        {{{"2Color", E}},
         {{"SelectColorMFP", {"FullColor", "GrayScale", "2Color"}},
          {"TwoColors", {"BlackRed", "BlackGreen", "BlackBlue", "BlackCyan", "BlackMagenta", "BlackYellow"}}}},
        {{{"ColorSeparation", E}}, {onOff("ColorSeparation")}},
        {{{"TonerSave", E}}, {{"TonerSave", {"TonerSaveON", "TonerSaveOFF"}}}},
        {{{"Dnst_DraftPrint", E}}, {{"TonerSave", {"DraftPrintON"}}}},
        {{{"Point4Character", E}}, {onOff("Point4Character")}},
        {{{"DiminBarcode", E}}, {onOff("DiminBarcode")}},
        {{{"Dlg_ColorSetting", Test::There}}, colorSetting},
        {{{"Dlg_ColorAdjust", Test::NotDisable}}, colorAdjust},
        {{{"Smoothing", E}}, {{"Smoothing", {"SmoothingOFF", "SmoothingType1", "SmoothingType2", "SmoothingType3"}}}},
        {{{"EdgeType_op", E}}, {{"EdgeType_op", {"EdgeA", "EdgeB", "EdgeC", "EdgeD"}}}},
        {{{"GlossyMode", E}}, {onOff("GlossyMode")}},
        // Paper and layout.
        {{{"MediaWeight", E}}, {{"MediaWeight", {"MediaWeight"}}}},
        {{{"MediaColor", E}}, {{"MediaColor", {"MediaColor"}}}},
        {{{"MediaTypeDetail", E}}, {{"MediaPrepunched", {"Punch_ON", "Punch_OFF"}}}},
        {{{"PrintPosition", E}}, {{"PrintPositionSetting", {"PrnPos_TopEdge", "PrnPos_Center", "PrnPos_BackEdge"}}}},
        {{{"PaperOption1", E}}, {onOff("PaperOption1")}},
        {{{"PaperArrangement", E}}, {{"PaperArrangement", {"PaperArrangement"}}}},
        {{{"Engine2in1", E}},
         {{"Layout", {"LayoutNormal", "LayoutNormal2in1", "LayoutRpt2in1", "TwoRepeatR_L", "TwoRepeatR_R",
                      "TwoRepeatR_U", "TwoRepeatR_D"}}}},
        {{{"AdhesiveBind", E}}, {{"Layout", {"LayoutNormal", "LayoutAdhesive"}}}},
        {{{"BookletPrint", Test::NotDriver}}, {{"Layout", {"LayoutNormal", "LayoutBooklet4in1"}}}},
        {{{"ImageShift", E}, {"ImageShiftPrint", Test::NotDriver}},
         {{"ImageShift", {"ImageShiftOFF", "ImgShiftMFP_Driver"}}}},
        {{{"ImageShift", E}, {"ImageShiftPrint", Test::NotDriver}, {"ImageShift_SwitchSetup", E}},
         {{"ImageShift", {"ImgShiftMFP_Printer"}}}},
        {{{"Chapter", E}}, {onOff("Chapter")}},
        {{{"DivideOutput", E}}, {{"DivideFinish", {"DivideFinish"}}}},
        {{{"PerfectBinding", E}}, {{"PerfectBindMode", {"PBMode_ON", "PBMode_OFF"}}}},
        {{{"TABImageShift", E}}, {{"TABImageShift", {"TABImageShift_ON", "TABImageShift_OFF"}}}},
        {{{"PerPageSetting", E}}, {{"Embeded_1", {"PerPageSet"}}}},
        // Finishing.
        {{{"Staple", E}}, {{"Staple", {"StapleOFF"}}}},
        {{{"CenterStaple", E}},
         {{"Finish", {"FinishNone", "CenterStaple"}}, {"Folding", {"FoldingOFF", "FoldCntrFoldIn"}}}},
        {{{"HolePunch", E}}, {{"HolePunch", {"HolePunchOFF", "TwoHoles", "ThreeHoles", "FourHoles"}}}},
        {{{"Trim", E}}, {onOff("Trim")}},
        {{{"PileMode", E}}, {onOff("PileMode")}},
        {{{"JobOffset", E}}, {onOff("JobOffset")}},
        {{{"OutputTray", E}}, {{"OutputTray", {"OutputTray"}}}},
        {{{"OutputOrder", E}}, {{"OutputOrder", {"FaceDownOneN", "FaceDownNOne", "FaceUpNOne", "FaceUpOneN"}}}},
        {{{"CenterErase", E}}, {onOff("CenterErase")}},
        {{{"Folding", E}}, {{"Folding", folds}}},
        {{{"Tandem", E}}, {onOff("Tandem")}},
        {{{"FCoverPrint", Test::NotDriver}},
         {{"FrontCover", {"FrontCoverOFF", "Blank_Fcover_PJL", "Print_Fcover_PJL"}}}},
        {{{"BCoverPrint", Test::NotDriver}}, {{"BackCover", {"BackCoverOFF", "Blank_Bcover_PJL", "Print_Bcover_PJL"}}}},
        {{{"PICover", E}},
         {{"PIFrontCover", {"PIFrontCoverOFF", "PIFTray1", "PIFTray2"}},
          {"PIBackCover", {"PIBackCoverOFF", "PIBTray1", "PIBTray2"}}}},
        {{{"OHP_Interleave", E}, {"OHPPrint", Test::NotDriver}},
         {{"OHP_Interleave", {"OHP_InterleaveOFF", "Blank_OHPInt", "Duplicate_OHPInt"}}}},
        // Stamps, header and footer, copy protection.
        {{{"DateTimePage", E}, {"VZPJLVer", Test::NotVersion1}},
         {onOff("DPE_DateTime"),
          {"DPE_DateTimeDate", {"DPE_DateTimeDate"}},
          {"DPE_DateTimeTime", {"DPE_DateTimeTime"}},
          {"DPE_DateTimePagetoPrint", {"DPE_DateTimeAllPages", "DPE_DateTime1stPageOnly"}},
          {"DPE_DateTimePosition", Prefixed("DPE_DateTime", kPositions)},
          {"DPE_DateTimeColor", Prefixed("DPE_DateTime", kColors)},
          {"DPE_PageNumber", {"DPE_PageNumPrintFBCover", "DPE_PageNumPrintBCover", "DPE_PageNumPrintNotCover",
                              "DPE_PageNumberOFF"}},
          {"DPE_PageNumPosition", Prefixed("DPE_PageNum", kPositions)},
          {"DPE_PageNumColor", Prefixed("DPE_PageNum", kColors)}}},
        {{{"HeaderFooter", E}, {"VZPJLVer", Test::NotVersion1}},
         {onOff("HeaderFooter"),
          {"HFE_SelectDevSetting", {"HFE_SelectDevSetting"}},
          {"HFE_HeadDistNum", {"HFE_HeadDistNumNumOnly", "HFE_HeadDistNumFixed", "HFE_HeadDistNumOFF"}},
          {"HFE_FootDistNum", {"HFE_FootDistNumNumOnly", "HFE_FootDistNumFixed", "HFE_FootDistNumOFF"}},
          {"HFE_HeadStartNum", {"HFE_HeadStartNum"}},
          {"HFE_FootStartNum", {"HFE_FootStartNum"}},
          {"HFE_PagetoPrint", {"HFE_PagetoPrintAllPages", "HFE_PagetoPrintFirstPage"}},
          {"HFE_TextColor", Prefixed("HFE_TextColor", kColors)},
          {"PageStamp", {"PageStampAllPages", "PageStampNoFrntCvr", "PageStampNoCvr", "PageStampNone"}}}},
        {{{"HeaderFooterNumber", Test::There}, {"VZPJLVer", Test::Version1}},
         {{"DateStamp", {"DateStampNone", "DateStampAllPages", "DateStampFrntCvr"}},
          {"Numbering", {"NumberingNone", "NumberingAllPages", "NumberingFrntCvr", "WatermarkNumber"}}}},
        {{{"CopyProtect", E}},
         {onOff("CopyProtect"),
          {"CP_Pattern", {"CP_PatternON"}},
          {"CP_PatternIndex", {"CP_PatternIndex"}},
          {"CP_DateTime", {"CP_DateTimeON"}},
          {"CP_StampText", {"CP_StampTextON"}}}},
        {{{"CopyProtect", E}, {"VZPJLVer", Test::NotVersion1}},
         {{"CPE_CompositeMethod", {"CPE_CopyProtect", "CPE_Stamp"}},
          {"StartNumber", {"StartNumberRequireDigit", "StartNumber8DigitFix"}},
          {"CPE_CP_Pattern", backPatterns}}},
    };
    return rows;
}

// Ignores case; used for section names and for the description's keys and values. Command and
// option names do not go through it.
bool Same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// The description's FeatureSetting values by key (the last row of a key counts).
struct Features {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string where;

    // Returns null when the key is absent. The pointer leads into `rows`, so it is valid only
    // until rows are added or removed.
    const std::string *Value(const char *key) const
    {
        // The loop runs to the end on purpose: a later row replaces an earlier match, so stopping
        // at the first one would change which setting wins.
        const std::string *v = nullptr;
        for (const auto &kv : rows)
            if (Same(kv.first, key))
                v = &kv.second;
        return v;
    }

    bool Holds(const Condition &c) const
    {
        const std::string *v = Value(c.key);
        switch (c.test) {
        case Test::Enable: return v && (Same(*v, "Enable") || Same(*v, "Enable_JALocale"));
        case Test::NotEnable: return !v || !Same(*v, "Enable");
        case Test::NotDisable: return v && !Same(*v, "Disable");
        case Test::There: return v != nullptr;
        case Test::NotDriver: return !v || !Same(*v, "Driver");
        // atoi reads the leading number, so "1" and "01" count as version 1 and "10" does not.
        // Text without a number gives 0 and falls under NotVersion1, as does a missing key, so
        // exactly one of the two version tests holds.
        case Test::Version1: return v && std::atoi(v->c_str()) == 1;
        case Test::NotVersion1: return !v || std::atoi(v->c_str()) != 1;
        }
        // Every Test value returns inside the switch. A new value needs its own case there, or its
        // condition fails and its rows are silently skipped.
        return false;
    }
};

// What the job header of a command data source holds: its commands, each with its options.
std::map<std::string, std::set<std::string>> HeaderCommands(const Source &src, const Section &section)
{
    // Records with the same command name share one entry, so their options are merged.
    std::map<std::string, std::set<std::string>> commands;
    for (int b : section.list) {
        const Block &record = src.blocks[b];
        // Field 0 is read as the command's name and field 2 as the link to its first option, so a
        // shorter record cannot be used.
        if (record.fields.size() < 3)
            continue;
        // Creates the entry even if no option follows. Such a command is then reported as lacking
        // options, not as absent.
        std::set<std::string> &options = commands[record.fields[0].value.text];
        // A link that is not a label, such as a number, ends the chain; in this place it means a
        // command without options.
        const Value *link = &record.fields[2].value;
        // Option headers chain through their last field; a chain cannot be longer than the file.
        for (size_t n = 0; link->kind == Value::Label && n < src.blocks.size(); n++) {
            auto at = src.labels.find(link->text);
            // A label that names no block, or a block with fewer than three fields, ends the chain
            // quietly; the options gathered so far are kept.
            if (at == src.labels.end() || src.blocks[at->second].fields.size() < 3)
                break;
            const Block &option = src.blocks[at->second];
            options.insert(option.fields[0].value.text);
            // Follows the last field, whatever the number of fields. If two options link to each
            // other, the step limit ends the loop, and the set absorbs the repeated names.
            link = &option.fields.back().value;
        }
    }
    return commands;
}

}  // namespace

// `error` must be empty on entry: messages are appended to it, and the result is simply whether it
// is still empty at the end.
bool CheckFeaturesCarried(const Source &commands, const std::string &commandsName, const Source &description,
                          const std::string &descriptionName, std::string &error)
{
    // If several sections of the command source have this name, the last one is used. The
    // description's "FeatureSetting" sections are instead pooled in source order, so a key in a
    // later section overrides an earlier one.
    const Section *header = nullptr;
    Features features;
    for (const Section &s : commands.sections)
        if (Same(s.name, "PJL_StartCommand"))
            header = &s;
    for (const Section &s : description.sections)
        if (Same(s.name, "FeatureSetting"))
            features.rows.insert(features.rows.end(), s.keyValues.begin(), s.keyValues.end());
    // Stays empty when there is no header section; each command needed by an offered feature is
    // then reported as missing.
    std::map<std::string, std::set<std::string>> have;
    if (header)
        have = HeaderCommands(commands, *header);
    // Rows that share a first key and a command can yield the same text. If "UserAuthentication"
    // is absent from the header, both of its rows produce one identical message, and it is
    // reported once.
    std::set<std::string> told;
    for (const FeatureRow &row : Table()) {
        bool offered = true;
        for (const Condition &c : row.when)
            offered = offered && features.Holds(c);
        if (!offered)
            continue;
        const Condition &first = row.when[0];
        const std::string *value = features.Value(first.key);
        // The "not set" form arises for tests that a missing key passes, such as NotDriver on
        // "BookletPrint".
        std::string feature = "\"" + std::string(first.key) + "\"" + (value ? " = \"" + *value + "\"" : " (not set)");
        for (const Command &need : row.needs) {
            auto command = have.find(need.name);
            std::string lack;
            if (command == have.end()) {
                lack = "has no command \"" + std::string(need.name) + "\"";
            } else {
                // Collects all the absent options of one command into a single message. A
                // "Smoothing" command holding just "SmoothingOFF" and "SmoothingType1" gives: has
                // no option "SmoothingType2", "SmoothingType3" in its command "Smoothing".
                for (const char *option : need.options)
                    if (!command->second.count(option))
                        lack += (lack.empty() ? "" : ", ") + std::string("\"") + option + "\"";
                if (!lack.empty())
                    lack = "has no option " + lack + " in its command \"" + need.name + "\"";
            }
            std::string message = commandsName + ": " + descriptionName + " offers " + feature +
                                  " to the printer, but section \"PJL_StartCommand\" " + lack;
            // An empty `lack` means the command is complete, and it must be tested before the
            // insert so that the unfinished sentence is neither stored nor reported. Lines are
            // joined by a newline, with none at the end.
            if (!lack.empty() && told.insert(message).second)
                error += (error.empty() ? "" : "\n") + message;
        }
    }
    return error.empty();
}

}  // namespace zpdc
