// The fields the dialogs keep together, on the sample model: millimetre and inch twins held in
// the unit the user chose and derived as the dialogs derive them, the binding margin's back as
// its front, the papers' sizes from their entries, the watermark's copy from its list, and the
// printer's own image shift only where the model offers it.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "length_ranges.h"
#include "model_test_util.h"
#include "oemdev_table.h"
#include "paper_size_list.h"
#include "setting_groups.h"

namespace {

struct Sample {
    ProcessStateGuard guard;
    PddPtr file = OpenLinux(SamplePath());
    ModelPtr model;
    std::vector<PaperListEntry> papers;
    std::vector<WMInfo> marks;
    SettingCheckSources sources = {};
    Sample()
    {
        model.reset(file ? PddBuildModelInfo(file.get()) : nullptr);
        if (!model)
            return;
        g_pModelInfo = model.get();
        InitDefaultRecords();
        CompleteDefaultOemDev(file.get(), model.get(), NULL, NULL, NULL);
        LoadDialogRanges(file.get(), model.get());
        // A custom paper of 100 x 150 mm, as the printer's paper lists offer it.
        PaperListEntry custom = {};
        custom.dwSize = sizeof custom;
        custom.nId = 512;
        custom.nWidth = 1000;
        custom.nLength = 1500;
        papers = {custom, PaperListEntry{}};
        for (int i = 0; i < 5; i++) {
            WMInfo w = {};
            w.szWmkTitle[0] = (WCHAR)(L'A' + i);
            w.szWmkStr[0] = (WCHAR)(L'a' + i);
            w.szFontName[0] = L'F';
            w.wSize = (WORD)(20 + i);
            w.crColor = 0x808080;
            marks.push_back(w);
        }
        sources = {model.get(), papers.data(), papers.data(), marks.data(),
                   (DWORD)marks.size()};
    }
    ~Sample() { LoadDialogRanges(NULL, NULL); }
};

LONG Get(const OEMDEV &oem, const char *key)
{
    const OemDevField *f;
    UINT offset;
    EXPECT_TRUE(OemDevFindField(key, &f, &offset)) << key;
    return OemDevGetNumber(&oem, f, offset);
}

void Put(OEMDEV &oem, const char *key, LONG value)
{
    const OemDevField *f;
    UINT offset;
    ASSERT_TRUE(OemDevFindField(key, &f, &offset)) << key;
    OemDevSetNumber(&oem, f, offset, value);
}

typedef std::vector<std::pair<const char *, LONG>> Fields;

struct Outcome {
    BOOL kept;
    SettingGroupRefusal refusal;
    UINT changed;
    OEMDEV oem;
    std::string Why() const
    {
        char why[SETTING_NOTE_CHARS];
        FormatSettingVerdict(&refusal.verdict, why, sizeof why);
        return why;
    }
};

// The default record with `fields` written in; `given` names the keys a user gave one by one
// (empty: a whole record).
Outcome Keep(const Sample &s, const Fields &fields, std::vector<const char *> given,
             SettingGroupMode mode = SGM_REFUSE)
{
    Outcome o;
    o.oem = g_DefaultOemDev;
    for (const auto &f : fields)
        Put(o.oem, f.first, f.second);
    o.kept = KeepSettingGroups(&o.oem, &s.sources, given.empty() ? NULL : given.data(), (UINT)given.size(), mode,
                               &o.refusal, &o.changed);
    return o;
}

TEST(SettingGroups, TheModelsDefaultsKeepEveryGroupAsTheyAre)
{
    Sample s;
    ASSERT_TRUE(s.model);
    // The template's spine width and tab shift twins (100 with 100, 125 with 125) follow their
    // lengths in the completed defaults.
    EXPECT_EQ(394, +g_DefaultOemDev.nPBSpinWidth_Inch);
    EXPECT_EQ(492, +g_DefaultOemDev.nTabImageShift_Inch);
    for (SettingGroupMode mode : {SGM_REFUSE, SGM_FIT}) {
        Outcome o = Keep(s, {}, {}, mode);
        EXPECT_TRUE(o.kept) << o.refusal.key << ": " << o.Why();
        EXPECT_EQ(0u, o.changed);
        EXPECT_EQ(0, memcmp(&o.oem, &g_DefaultOemDev, sizeof o.oem));
    }
}

// The unit byte names the twin the user set: it is held to the dialog's limits in that unit,
// the other derived. Given one by one, a twin of the other unit sets the unit, or is refused
// where the unit given says otherwise.
TEST(SettingGroups, TwinsFollowTheTwinTheUnitNames)
{
    Sample s;
    ASSERT_TRUE(s.model);
    const struct {
        const char *what;
        Fields fields;
        std::vector<const char *> given;
        const char *refusedKey;   // null: kept
        const char *why;          // a part of the reason
        Fields expected;
    } cases[] = {
        {"a document in inches: the dialog shows 1.90 inch, the record stores 48 mm",
         {{"byBindingUnit", 1}, {"nBindingUp", 10}, {"nBindingUp_Inch", 190}, {"nBindingDown_Inch", 190}},
         {},
         nullptr,
         "",
         {{"nBindingUp", 48}, {"nBindingDown", 48}}},
        {"a document in millimetres: the inch twin follows", {{"nBindingUp", 50}, {"nBindingUp_Inch", 3}}, {}, nullptr,
         "", {{"nBindingUp_Inch", 197}, {"nBindingDown", 50}}},
        {"1.96 inch given alone sets the unit and stores 50 mm",
         {{"nBindingUp_Inch", 196}},
         {"nBindingUp_Inch"},
         nullptr,
         "",
         {{"byBindingUnit", 1}, {"nBindingUp", 50}, {"nBindingDown", 50}, {"nBindingDown_Inch", 196}}},
        {"inches past the limit rounded inward", {{"byBindingUnit", 1}, {"nBindingUp_Inch", 197}}, {}, "nBindingUp_Inch",
         "outside the range 0 to 196", {}},
        {"a twin the unit given does not show",
         {{"byBindingUnit", 0}, {"nBindingUp_Inch", 100}},
         {"byBindingUnit", "nBindingUp_Inch"},
         "nBindingUp_Inch",
         "byBindingUnit=0 shows nBindingUp",
         {}},
        {"two sides in two units",
         {{"bBindingSame", 0}, {"nBindingUp", 10}, {"nBindingDown_Inch", 100}},
         {"nBindingUp", "nBindingDown_Inch"},
         "nBindingDown_Inch",
         "give both in millimetres or both in inches",
         {}},
        {"both twins given and agreeing", {{"byBindingUnit", 1}, {"nBindingUp", 25}, {"nBindingUp_Inch", 98}},
         {"byBindingUnit", "nBindingUp", "nBindingUp_Inch"}, nullptr, "", {{"nBindingUp", 25}}},
        {"both twins given and disagreeing", {{"byBindingUnit", 1}, {"nBindingUp", 26}, {"nBindingUp_Inch", 98}},
         {"byBindingUnit", "nBindingUp", "nBindingUp_Inch"}, "nBindingUp", "not nBindingUp_Inch=98 in millimetres (25)",
         {}},
        {"an image shift in inches", {{"ImgShiftFronSide.nX_Inch", 1968}}, {"ImgShiftFronSide.nX_Inch"}, nullptr, "",
         {{"byImageShiftUnit", 1}, {"ImgShiftFronSide.nX", 500}}},
        {"an image shift past the inch range", {{"byImageShiftUnit", 1}, {"ImgShiftBackSide.nY_Inch", -1969}}, {},
         "ImgShiftBackSide.nY_Inch", "outside the range -1968 to 1968", {}},
        {"the user paper in the model's 1/1000 inch: at the dialog's minimum",
         {{"byUnitInUserDefPaper", 1}, {"sizInUserDefPaperIN.cx", 3544}}, {}, nullptr, "",
         {{"sizInUserDefPaperMM.cx", 900}}},
        {"the user paper below it (about 30 mm)", {{"byUnitInUserDefPaper", 1}, {"sizInUserDefPaperIN.cx", 1200}}, {},
         "sizInUserDefPaperIN.cx", "outside the range 3544 to 12598", {}},
        {"the output user paper in millimetres", {{"sizOutUserDefPaperMM.cy", 4831}}, {}, "sizOutUserDefPaperMM.cy",
         "outside the range", {}},
        {"the tab image shift in inches", {{"nTabImageShift_Inch", 590}}, {"nTabImageShift_Inch"}, nullptr, "",
         {{"byTabImageShiftUnit", 1}, {"nTabImageShift", 150}}},
        {"the tab image shift below the dialog's inches", {{"byTabImageShiftUnit", 1}, {"nTabImageShift_Inch", 393}}, {},
         "nTabImageShift_Inch", "outside the range 394 to 590", {}},
        {"the spine width in millimetres", {{"nPBSpinWidth", 300}}, {"nPBSpinWidth"}, nullptr, "",
         {{"nPBSpinWidth_Inch", 1181}}},
        {"a unit no dialog offers", {{"byPBUnit", 2}}, {}, "byPBUnit", "not one of the choices", {}},
        // A twin derived from a length at its limit, shown once the unit changed: the dialog's
        // limit in the unit shown, the length derived back.
        {"50 mm shown in inches", {{"byBindingUnit", 1}, {"nBindingUp", 50}, {"nBindingUp_Inch", 197}}, {}, nullptr,
         "", {{"nBindingUp_Inch", 196}, {"nBindingUp", 50}}},
        {"the spine width's minimum shown in inches",
         {{"byPBUnit", 1}, {"nPBSpinWidth", 10}, {"nPBSpinWidth_Inch", 39}}, {}, nullptr, "",
         {{"nPBSpinWidth_Inch", 40}, {"nPBSpinWidth", 10}}},
        {"the unit given alone",
         {{"byImageShiftUnit", 1}, {"ImgShiftFronSide.nX", 500}, {"ImgShiftFronSide.nX_Inch", 1969}},
         {"byImageShiftUnit"}, nullptr, "", {{"ImgShiftFronSide.nX_Inch", 1968}, {"ImgShiftFronSide.nX", 500}}},
        {"the twin past the limit given",
         {{"byImageShiftUnit", 1}, {"ImgShiftFronSide.nX", 500}, {"ImgShiftFronSide.nX_Inch", 1969}},
         {"ImgShiftFronSide.nX_Inch"}, "ImgShiftFronSide.nX_Inch", "outside the range -1968 to 1968", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = Keep(s, c.fields, c.given);
        if (c.refusedKey) {
            EXPECT_FALSE(o.kept);
            EXPECT_STREQ(c.refusedKey, o.refusal.key);
            EXPECT_NE(std::string::npos, o.Why().find(c.why)) << o.Why();
            continue;
        }
        EXPECT_TRUE(o.kept) << o.refusal.key << ": " << o.Why();
        for (const auto &e : c.expected)
            EXPECT_EQ(e.second, Get(o.oem, e.first)) << e.first;
    }
}

// An application's record is printed as it comes: a unit no dialog offers shows millimetres, a
// shown twin outside its range takes the model's default, and the other twin follows.
// A whole record's twin in the unit not shown, which the shown one overrides, is told where it is
// not the shown length rounded; a twin within that rounding, a back side that follows the front
// and the keys a user gives one by one are not.
TEST(SettingGroups, AWholeRecordsOverriddenTwinIsTold)
{
    Sample s;
    ASSERT_TRUE(s.model);
    const struct {
        const char *name;
        Fields fields;
        std::vector<const char *> given;
        std::vector<std::string> notes;
    } cases[] = {
        {"millimetres edited apart from the inches shown",
         {{"byBindingUnit", 1}, {"nBindingUp", 30}, {"nBindingUp_Inch", 39}},
         {},
         {"nBindingUp=30 follows nBindingUp_Inch (byBindingUnit=1 shows inches): 10 mm printed"}},
        // 0.39 inch is 9.9 mm, 0.40 inch 10.2 mm: both the shown length rounded.
        {"within the rounding", {{"byBindingUnit", 1}, {"nBindingUp", 10}, {"nBindingUp_Inch", 39}}, {}, {}},
        {"inches within the rounding", {{"nBindingUp", 10}, {"nBindingUp_Inch", 40}}, {}, {}},
        {"inches edited apart from the millimetres shown",
         {{"bBindingSame", 0}, {"nBindingDown", 10}, {"nBindingDown_Inch", 150}},
         {},
         {"nBindingDown_Inch=150 follows nBindingDown (byBindingUnit=0 shows millimetres): 10 mm printed"}},
        // The back side's margin is the front's, whatever it gave.
        {"a back side following the front",
         {{"bBindingSame", 1}, {"byBindingUnit", 1}, {"nBindingUp", 10}, {"nBindingUp_Inch", 39}, {"nBindingDown", 30}},
         {},
         {}},
        {"an image shift in tenths of a millimetre",
         {{"bImgShiftBackAuto", 1}, {"ImgShiftFronSide.nX", 105}, {"ImgShiftFronSide.nX_Inch", 0}},
         {},
         {"ImgShiftFronSide.nX_Inch=0 follows ImgShiftFronSide.nX (byImageShiftUnit=0 shows millimetres): 10.5 mm "
          "printed"}},
        {"keys given one by one", {{"byBindingUnit", 1}, {"nBindingUp", 30}, {"nBindingUp_Inch", 39}}, {"bBinding"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OEMDEV oem = g_DefaultOemDev;
        for (const auto &f : c.fields)
            Put(oem, f.first, f.second);
        std::vector<std::string> notes;
        SettingGroupRefusal refusal;
        ASSERT_TRUE(KeepSettingGroups(
            &oem, &s.sources, c.given.empty() ? NULL : c.given.data(), (UINT)c.given.size(), SGM_REFUSE, &refusal,
            NULL, [](void *context, const char *note) { ((std::vector<std::string> *)context)->push_back(note); },
            &notes));
        EXPECT_EQ(c.notes, notes);
    }
}

TEST(SettingGroups, AnApplicationsRecordIsFittedNotRefused)
{
    Sample s;
    ASSERT_TRUE(s.model);
    Outcome o = Keep(s,
                     {{"byBindingUnit", 7},
                      {"nBindingUp", 51},
                      {"nBindingUp_Inch", 3},
                      {"byTabImageShiftUnit", 1},
                      {"nTabImageShift_Inch", 39},
                      {"nPBSpinWidth", 3}},
                     {}, SGM_FIT);
    ASSERT_TRUE(o.kept);
    EXPECT_EQ(0, Get(o.oem, "byBindingUnit"));
    EXPECT_EQ(+g_DefaultOemDev.nBindingUp, Get(o.oem, "nBindingUp"));
    EXPECT_EQ(39, Get(o.oem, "nBindingUp_Inch"));
    EXPECT_EQ(492, Get(o.oem, "nTabImageShift_Inch"));
    EXPECT_EQ(125, Get(o.oem, "nTabImageShift"));
    EXPECT_EQ(100, Get(o.oem, "nPBSpinWidth"));
    EXPECT_EQ(394, Get(o.oem, "nPBSpinWidth_Inch"));
}

TEST(SettingGroups, WithSameAsFrontTheBackIsTheFront)
{
    Sample s;
    ASSERT_TRUE(s.model);
    Outcome doc = Keep(s, {{"bBindingSame", 1}, {"nBindingUp", 30}, {"nBindingDown", 10}}, {});
    ASSERT_TRUE(doc.kept);
    EXPECT_EQ(30, +doc.oem.nBindingDown);
    EXPECT_EQ(118, +doc.oem.nBindingDown_Inch);
    // A back side given alone is one of its own; beside the switch that makes it the front's, the
    // user's wish is not clear.
    Outcome own = Keep(s, {{"nBindingDown", 20}}, {"nBindingDown"});
    ASSERT_TRUE(own.kept) << own.Why();
    EXPECT_EQ(0, +own.oem.bBindingSame);
    EXPECT_EQ(20, +own.oem.nBindingDown);
    EXPECT_EQ(+g_DefaultOemDev.nBindingUp, +own.oem.nBindingUp);
    Outcome both = Keep(s, {{"bBindingSame", 1}, {"nBindingDown", 20}}, {"nBindingDown", "bBindingSame"});
    EXPECT_FALSE(both.kept);
    EXPECT_STREQ("nBindingDown", both.refusal.key);
    EXPECT_NE(std::string::npos, both.Why().find("bBindingSame=0")) << both.Why();
}

// The image shift's back side following the front takes the front's distances, mirrored; a
// back side given alone is one of its own.
TEST(SettingGroups, TheBackImageShiftFollowsTheFrontWhileItIsSetTo)
{
    Sample s;
    ASSERT_TRUE(s.model);
    Outcome doc = Keep(s, {{"bImgShiftBackAuto", 1}, {"ImgShiftFronSide.nX", 120}, {"ImgShiftFronSide.byHShift", 1},
                           {"ImgShiftBackSide.nX", 7}, {"ImgShiftBackSide.byHShift", 1}},
                       {});
    ASSERT_TRUE(doc.kept) << doc.Why();
    EXPECT_EQ(120, +doc.oem.ImgShiftBackSide.nX);
    EXPECT_EQ(472, +doc.oem.ImgShiftBackSide.nX_Inch);
    EXPECT_EQ(0, +doc.oem.ImgShiftBackSide.byHShift);
    EXPECT_EQ(doc.oem.ImgShiftFronSide.byVShift ? 0 : 1, +doc.oem.ImgShiftBackSide.byVShift);
    Outcome own = Keep(s, {{"bImgShiftBackAuto", 1}, {"ImgShiftBackSide.nY", 30}}, {"ImgShiftBackSide.nY"});
    ASSERT_TRUE(own.kept) << own.Why();
    EXPECT_EQ(0, +own.oem.bImgShiftBackAuto);
    EXPECT_EQ(30, +own.oem.ImgShiftBackSide.nY);
    Outcome both = Keep(s, {{"bImgShiftBackAuto", 1}, {"ImgShiftBackSide.nY", 30}},
                        {"ImgShiftBackSide.nY", "bImgShiftBackAuto"});
    EXPECT_FALSE(both.kept);
    EXPECT_STREQ("ImgShiftBackSide.nY", both.refusal.key);
}

// A custom paper takes its entry's size with the user size's margins, the output paper "as the
// document" follows it; a code the printer does not hold prints as the default paper; a size the
// user gives against its paper is refused.
TEST(SettingGroups, PaperSizesFollowTheirEntries)
{
    Sample s;
    ASSERT_TRUE(s.model);
    for (SettingGroupMode mode : {SGM_REFUSE, SGM_FIT}) {
        Outcome o = Keep(s, {{"nPaperSize", 512}, {"sizPaper.cx", 1}, {"sizPaper.cy", 32767}, {"nOutPaperSize", 356}},
                         {}, mode);
        ASSERT_TRUE(o.kept) << o.Why();
        EXPECT_EQ(1000, +o.oem.sizPaper.cx);
        EXPECT_EQ(1500, +o.oem.sizPaper.cy);
        EXPECT_EQ(1000, +o.oem.sizServerPaper.cx);
        EXPECT_EQ(1500, +o.oem.sizOutPaper.cy);
        INT32 left;   // the model's record is packed
        memcpy(&left, (const BYTE *)s.model.get() + offsetof(ModelInfo, UserPaperMargins), sizeof left);
        EXPECT_EQ(left, +o.oem.rcMargin.left);
    }
    Outcome out = Keep(s, {{"nOutPaperSize", 512}, {"sizOutPaper.cx", 32767}}, {}, SGM_FIT);
    EXPECT_EQ(1000, +out.oem.sizOutPaper.cx);
    EXPECT_EQ(1500, +out.oem.sizOutPaper.cy);
    Outcome unknown = Keep(s, {{"nPaperSize", 513}, {"sizPaper.cx", 1}, {"nOutPaperSize", 0x1003}}, {}, SGM_FIT);
    EXPECT_EQ(+g_DefaultOemDev.nPaperSize, +unknown.oem.nPaperSize);
    EXPECT_EQ(+g_DefaultOemDev.nOutPaperSize, +unknown.oem.nOutPaperSize);
    EXPECT_EQ(+g_DefaultOemDev.sizPaper.cx, +unknown.oem.sizPaper.cx);
    EXPECT_EQ(+g_DefaultOemDev.sizOutPaper.cy, +unknown.oem.sizOutPaper.cy);
    Outcome listed = Keep(s, {{"sizPaper.cx", 1}}, {});
    EXPECT_TRUE(listed.kept);
    EXPECT_EQ(2100, +listed.oem.sizPaper.cx);
    Outcome given = Keep(s, {{"sizPaper.cx", 1}}, {"sizPaper.cx"});
    EXPECT_FALSE(given.kept);
    EXPECT_STREQ("sizPaper.cx", given.refusal.key);
}

TEST(SettingGroups, TheWatermarkStartsFromItsListEntry)
{
    Sample s;
    ASSERT_TRUE(s.model);
    auto title = [](const Outcome &o) { return (char)o.oem.WmkInfo.szWmkTitle[0]; };
    // On with nothing chosen: the entry at the list position.
    Outcome on = Keep(s, {{"bWmk", 1}, {"wWmkListPos", 4}}, {}, SGM_FIT);
    ASSERT_TRUE(on.kept);
    EXPECT_EQ('E', title(on));
    EXPECT_EQ(24, +on.oem.WmkInfo.wSize);
    // A document that changes one field of the empty copy: the entry, with that field.
    Outcome doc;
    doc.oem = g_DefaultOemDev;
    doc.oem.bWmk = 1;
    doc.oem.wWmkListPos = 2;
    doc.oem.WmkInfo.crColor = 0xFF;
    ASSERT_TRUE(KeepSettingGroups(&doc.oem, &s.sources, NULL, 0, SGM_REFUSE, &doc.refusal, NULL));
    EXPECT_EQ('C', (char)doc.oem.WmkInfo.szWmkTitle[0]);
    EXPECT_EQ(0xFFu, +doc.oem.WmkInfo.crColor);
    // The position given copies its entry; the watermark's fields given with it stay as given.
    OEMDEV given = on.oem;
    given.wWmkListPos = 1;
    given.WmkInfo.wSize = 77;
    const char *keys[] = {"wWmkListPos", "WmkInfo.wSize"};
    SettingGroupRefusal refusal;
    ASSERT_TRUE(KeepSettingGroups(&given, &s.sources, keys, 2, SGM_REFUSE, &refusal, NULL));
    EXPECT_EQ('B', (char)given.WmkInfo.szWmkTitle[0]);
    EXPECT_EQ(77, +given.WmkInfo.wSize);
    // A copy of its own is kept; a position past the list is refused, or is the first entry.
    OEMDEV own = on.oem;
    own.WmkInfo.szWmkStr[0] = L'Z';
    ASSERT_TRUE(KeepSettingGroups(&own, &s.sources, NULL, 0, SGM_REFUSE, &refusal, NULL));
    EXPECT_EQ('Z', (char)own.WmkInfo.szWmkStr[0]);
    Outcome past = Keep(s, {{"bWmk", 1}, {"wWmkListPos", 5}}, {});
    EXPECT_FALSE(past.kept);
    EXPECT_STREQ("wWmkListPos", past.refusal.key);
    EXPECT_EQ("outside the range 0 to 4", past.Why());
    Outcome fitted = Keep(s, {{"bWmk", 1}, {"wWmkListPos", 5}}, {}, SGM_FIT);
    EXPECT_EQ('A', title(fitted));
    EXPECT_EQ(0, +fitted.oem.wWmkListPos);
}

TEST(SettingGroups, ThePrintersImageShiftOnlyWhereTheModelOffersIt)
{
    Sample s;
    ASSERT_TRUE(s.model);
    EXPECT_TRUE(Keep(s, {{"nImgShiftSetting", 1}}, {}).kept);
    s.model->ImageShift_SwitchSetup = 0;
    Outcome refused = Keep(s, {{"nImgShiftSetting", 1}}, {"nImgShiftSetting"});
    EXPECT_FALSE(refused.kept);
    EXPECT_STREQ("nImgShiftSetting", refused.refusal.key);
    Outcome fitted = Keep(s, {{"nImgShiftSetting", 1}}, {}, SGM_FIT);
    EXPECT_TRUE(fitted.kept);
    EXPECT_EQ(0, +fitted.oem.nImgShiftSetting);
}

// The whole record's check holds a twin to the limits a derived twin can take, in the twin's own
// unit: never one range that takes both inch units. A refusal tells the limits the dialog shows in
// that unit (rounded inward), as the twin's group holds a twin the user gives.
TEST(SettingGroups, TheRecordsCheckHoldsTwinsInTheirOwnUnit)
{
    Sample s;
    ASSERT_TRUE(s.model);
    const struct {
        const SettingCheck *row;
        INT32 lo, hi, toldLo, toldHi;
    } cases[] = {
        {FindSettingCheck("sizInUserDefPaperIN.cx"), 3543, 12598, 3544, 12598},
        {FindSettingCheck("nBindingUp_Inch"), 0, 197, 0, 196},
        {FindSettingCheck("ImgShiftFronSide.nX_Inch"), -1969, 1969, -1968, 1968},
        {FindSettingCheck("nPBSpinWidth_Inch"), 39, 1181, 40, 1181},
        {FindSettingCheck("nTabImageShift_Inch"), 394, 591, 394, 590},
    };
    for (const auto &c : cases) {
        ASSERT_NE(nullptr, c.row);
        SCOPED_TRACE(c.row->key);
        SettingVerdict v;
        EXPECT_TRUE(CheckSettingNumber(c.row, c.lo, &s.sources, &v));
        EXPECT_TRUE(CheckSettingNumber(c.row, c.hi, &s.sources, &v));
        EXPECT_FALSE(CheckSettingNumber(c.row, c.lo - 1, &s.sources, &v));
        EXPECT_EQ(c.toldLo, v.lo);
        EXPECT_EQ(c.toldHi, v.hi);
        EXPECT_FALSE(CheckSettingNumber(c.row, c.hi + 1, &s.sources, &v));
    }
}

// Every key the rules and the check rows name is a field of the record, each found once: a name
// the record lacks would read 0 and write nothing, turning its rule or its check off unseen.
TEST(SettingGroups, EveryKeyTheRulesAndRowsNameIsAFieldOfTheRecord)
{
    std::vector<std::string> unknown;
    EXPECT_EQ(0u, SettingGroupKeysUnknown(
                      [](void *context, const char *key) { ((std::vector<std::string> *)context)->push_back(key); },
                      &unknown));
    for (const std::string &key : unknown)
        ADD_FAILURE() << "the rules name " << key << ", which the record does not have";
    for (const SettingCheck *table : {g_SettingChecks, g_RecordOnlyChecks, g_WmInfoChecks})
        for (const SettingCheck *row = table; row->key; row++) {
            UINT offset, size;
            EXPECT_TRUE(SettingFieldOf(row, 0, &offset, &size)) << row->key << ": no field of the record";
            EXPECT_NE(OFK_next, SettingFieldKind(row)) << row->key;
        }
}

}  // namespace
