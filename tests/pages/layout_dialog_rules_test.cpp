// The Layout page's setting dialogs without windows, on small descriptions that give the limits
// a case needs: the binding margin and image shift range labels in both units, the distance
// check with and without clamping, the back side following the front, the one-sided binding,
// Default's twins, the range messages' numbers, the page-order tables and the pictures.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "devmode.h"
#include "layout_dialog_rules.h"
#include "model_build.h"
#include "option_texts.h"
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

std::string Compile(const std::string &body)
{
    return CompileSource("layout long\ninclude \"records.zps\"\ninclude \"option_records.zps\"\n"
                         "include \"default_records.zps\"\n" +
                         body);
}

struct ModelFree {
    void operator()(ModelInfo *m) const { PddFreeModelInfo(m); }
};

// The start-up step run on a description of the given sections; undone afterwards, so the
// fallback limits apply again.
struct Loaded {
    PddPtr file;
    std::unique_ptr<ModelInfo, ModelFree> model;
    explicit Loaded(const std::string &body)
    {
        file = OpenLinux(Compile(body));
        if (file)
            model.reset(PddBuildModelInfo(file.get()));
        if (model)
            LoadOptionTexts(file.get(), model.get());
    }
    ~Loaded() { FreeOptionTexts(); }
};

const char kRanges[] = R"(
section BindShift_Front
  range 0 50 0
end
section BindShift_Back
  range 5 30 0
end
section ImgShiftMFP_FrontH
  range -20 20 0
end
section ImgShiftMFP_FrontV
  range -5 10 0
end
)";

std::string BindLabel(const NumericField &field, ShownUnit shown)
{
    INT32 lo, hi;
    ShownLimits(&field, shown, &lo, &hi);
    WCHAR text[RANGE_LABEL_UNITS];
    FormatRangeLabel(lo, hi, shown, text, RANGE_LABEL_UNITS);
    return U8(text);
}

std::string ShiftLabel(int distance, BOOL inch)
{
    INT32 lo, hi;
    ImgShiftShownLimits(distance, inch, &lo, &hi);
    WCHAR text[64];
    FormatImgShiftRangeLabel(lo, hi, inch, text, 64);
    return U8(text);
}

TEST(LayoutDialogRules, RangeLabels)
{
    {
        Loaded run(kRanges);
        ASSERT_TRUE(run.model);
        struct Case {
            std::string label, expected;
        } cases[] = {
            {BindLabel(BindShiftField(FALSE), SHOWN_WHOLE_MM), "mm [0...50]"},
            {BindLabel(BindShiftField(FALSE), SHOWN_INCH_100), "inch [0.00...1.96]"},
            // Minimum rounded up (5 mm = 19.7), maximum down (30 mm = 118.1).
            {BindLabel(BindShiftField(TRUE), SHOWN_INCH_100), "inch [0.20...1.18]"},
            {ShiftLabel(IMG_SHIFT_FRONT_X, FALSE), "mm[-20.0...20.0]"},
            {ShiftLabel(IMG_SHIFT_FRONT_X, TRUE), "inch[-0.787...0.787]"},
            // Not symmetric: the minimum rounded up, the maximum down, the minus of -0.1 kept.
            {ShiftLabel(IMG_SHIFT_FRONT_Y, FALSE), "mm[-5.0...10.0]"},
            {ShiftLabel(IMG_SHIFT_FRONT_Y, TRUE), "inch[-0.195...0.393]"},
            // No range in the description.
            {ShiftLabel(IMG_SHIFT_BACK_X, FALSE), "mm[0.0...250.0]"},
            {ShiftLabel(IMG_SHIFT_BACK_Y, TRUE), "inch[0.000...9.842]"},
        };
        for (const Case &c : cases)
            EXPECT_EQ(c.label, c.expected);
    }
    // Without the description's ranges the binding margin is 0 to 50 mm.
    NumericField field = BindShiftField(TRUE);
    EXPECT_EQ(0, field.nMin);
    EXPECT_EQ(50, field.nMax);
    WCHAR text[64];
    FormatImgShiftRangeLabel(-5, 0, FALSE, text, 64);
    EXPECT_EQ(U8(text), "mm[-0.5...0.0]");
    FormatImgShiftRangeLabel(0, 0, TRUE, text, 64);
    EXPECT_EQ(U8(text), "");
}

TEST(LayoutDialogRules, DistanceCheckStoresBothTwins)
{
    Loaded run(kRanges);
    ASSERT_TRUE(run.model);
    OEMDEV oem = {};
    struct Case {
        const char *text;
        BOOL inch, clamp, ok;
        SHORT mm, inch1000;
    } cases[] = {
        {"12.5", FALSE, FALSE, TRUE, 125, 492},
        {"-20", FALSE, FALSE, TRUE, -200, -787},    // a mirrored shift keeps its size
        {"20.1", FALSE, FALSE, FALSE, 0, 0},
        {"25", FALSE, TRUE, TRUE, 200, 787},
        {"-0.787", TRUE, FALSE, TRUE, -200, -787},
        {"0.788", TRUE, FALSE, FALSE, 0, 0},
        {"-1", TRUE, TRUE, TRUE, -200, -787},
        {"", FALSE, TRUE, FALSE, 0, 0},
    };
    for (const Case &c : cases) {
        oem.ImgShiftFronSide.nX = oem.ImgShiftFronSide.nX_Inch = 0;
        EXPECT_EQ(c.ok, CheckImgShiftText(&oem, IMG_SHIFT_FRONT_X, (LPCWSTR)W(c.text).c_str(), c.inch, c.clamp))
            << c.text;
        EXPECT_EQ(c.mm, oem.ImgShiftFronSide.nX) << c.text;
        EXPECT_EQ(c.inch1000, oem.ImgShiftFronSide.nX_Inch) << c.text;
    }
    // The back vertical distance has its own (default) limits.
    EXPECT_TRUE(CheckImgShiftText(&oem, IMG_SHIFT_BACK_Y, (LPCWSTR)u"250", FALSE, FALSE));
    EXPECT_EQ(2500, oem.ImgShiftBackSide.nY);
    EXPECT_EQ(0, oem.ImgShiftFronSide.nY);
}

TEST(LayoutDialogRules, BackSideFollowsTheFront)
{
    OEMDEV oem = {};
    oem.ImgShiftFronSide.nX = 125;
    oem.ImgShiftFronSide.nX_Inch = 492;
    oem.ImgShiftFronSide.byHShift = 1;   // right
    oem.ImgShiftBackSide.byHShift = 1;
    oem.ImgShiftBackSide.byVShift = 1;   // the front is up (0): the back is already down
    EXPECT_EQ((DWORD)IMG_FOLLOW_X, FollowFrontImgShift(&oem, FALSE, IMG_FOLLOW_X));
    EXPECT_EQ(125, oem.ImgShiftBackSide.nX);
    EXPECT_EQ(492, oem.ImgShiftBackSide.nX_Inch);
    EXPECT_EQ(1, oem.ImgShiftBackSide.byHShift);   // not asked
    EXPECT_EQ((DWORD)IMG_FOLLOW_H, FollowFrontImgShift(&oem, FALSE, IMG_FOLLOW_ALL));
    EXPECT_EQ(0, oem.ImgShiftBackSide.byHShift);   // right on the front is left on the back
    EXPECT_EQ(0u, FollowFrontImgShift(&oem, FALSE, IMG_FOLLOW_ALL));
    // Compared in the shown unit: equal inch values leave the millimetres as they are.
    oem.ImgShiftBackSide.nY = 7;
    EXPECT_EQ(0u, FollowFrontImgShift(&oem, TRUE, IMG_FOLLOW_Y));
    EXPECT_EQ(7, oem.ImgShiftBackSide.nY);
}

TEST(LayoutDialogRules, BindingSidesAndDefault)
{
    OEMDEV oem = {}, defaults = {};
    oem.nDuplex = 2;
    oem.nBindingUp = 12;
    oem.nBindingUp_Inch = 47;
    oem.nBindingDown = 3;
    EXPECT_FALSE(ForceOneSidedBinding(&oem));
    EXPECT_EQ(3, oem.nBindingDown);
    oem.nDuplex = 1;
    EXPECT_TRUE(ForceOneSidedBinding(&oem));
    EXPECT_EQ(1, oem.bBindingSame);
    EXPECT_EQ(12, oem.nBindingDown);
    EXPECT_EQ(47, oem.nBindingDown_Inch);

    defaults.nBindingUp = 20;
    defaults.nBindingDown = 8;
    defaults.nBindingUp_Inch = 1;   // recomputed, not copied
    defaults.byBindingUnit = 1;
    defaults.nBindingMode = 1;
    CopyBindShiftDefault(&oem, &defaults);
    EXPECT_EQ(20, oem.nBindingUp);
    EXPECT_EQ(79, oem.nBindingUp_Inch);   // 20 mm = 0.787 inch
    EXPECT_EQ(8, oem.nBindingDown);
    EXPECT_EQ(31, oem.nBindingDown_Inch);
    EXPECT_EQ(1, oem.byBindingUnit);
    EXPECT_EQ(1, oem.nBindingMode);
    defaults.bBindingSame = 1;
    CopyBindShiftDefault(&oem, &defaults);
    EXPECT_EQ(20, oem.nBindingDown);
    EXPECT_EQ(79, oem.nBindingDown_Inch);

    defaults.ImgShiftFronSide.nX = -125;
    defaults.ImgShiftBackSide.nOffset = 30;
    defaults.bImgShiftBackAuto = 1;
    CopyImgShiftDefault(&oem, &defaults);
    EXPECT_EQ(-492, oem.ImgShiftFronSide.nX_Inch);
    EXPECT_EQ(118, oem.ImgShiftBackSide.nOffset_Inch);
    EXPECT_EQ(1, oem.bImgShiftBackAuto);
}

TEST(LayoutDialogRules, RangeMessageNumbers)
{
    Loaded run(kRanges);
    ASSERT_TRUE(run.model);
    int slot = 0;
    INT32 n[4] = {};
    NumericField back = BindShiftField(TRUE);
    EXPECT_EQ(2, BindShiftRangeNumbers(&back, FALSE, &slot, n));
    EXPECT_EQ(40, slot);
    EXPECT_EQ(5, n[0]);
    EXPECT_EQ(30, n[1]);
    EXPECT_EQ(4, BindShiftRangeNumbers(&back, TRUE, &slot, n));
    EXPECT_EQ(41, slot);
    EXPECT_EQ((std::vector<INT32>{0, 20, 1, 18}), std::vector<INT32>(n, n + 4));
    // The image shift names its limits as the dialog shows them, the minus of -0.787 included.
    WCHAR lo[16], hi[16];
    EXPECT_EQ(IMG_SHIFT_MSG_MM, ImgShiftRangeTexts(IMG_SHIFT_FRONT_Y, FALSE, lo, hi, 16));
    EXPECT_EQ("-5.0", U8(lo));
    EXPECT_EQ("10.0", U8(hi));
    EXPECT_EQ(IMG_SHIFT_MSG_INCH, ImgShiftRangeTexts(IMG_SHIFT_FRONT_X, TRUE, lo, hi, 16));
    EXPECT_EQ("-0.787", U8(lo));
    EXPECT_EQ("0.787", U8(hi));
}

TEST(LayoutDialogRules, NupTablesAndPictures)
{
    EXPECT_STREQ("NupStyleHorizontal", NupOrderTableName(-1));
    EXPECT_STREQ("NupStyleHorizontal", NupOrderTableName(0));
    EXPECT_STREQ("NupStyleVertical", NupOrderTableName(1));
    EXPECT_STREQ("NupStyleCorner", NupOrderTableName(2));
    const struct {
        INT32 nup;
        BYTE pages;
    } posters[] = {{7, 2}, {8, 3}, {9, 4}, {2, 1}, {0, 1}};
    for (const auto &p : posters)
        EXPECT_EQ(p.pages, PosterPagesOfNup(p.nup)) << p.nup;
    OEMDEV oem = {};
    oem.nNup = 8;
    oem.bNup = 1;
    EXPECT_EQ(0, NupValueOf(&oem));
    oem.nNup = 2;
    EXPECT_EQ(2, NupValueOf(&oem));
    oem.bNup = 0;
    EXPECT_EQ(0, NupValueOf(&oem));
    // Page-order cells: 4-up portrait runs across, 6-up portrait down; class -1 draws nothing.
    EXPECT_EQ(1, NupOrderCell(0, 1, 1, 0));
    EXPECT_EQ(3, NupOrderCell(0, 1, 1, 1));
    EXPECT_EQ(2, NupOrderCell(1, 2, 1, 3));
    EXPECT_EQ(8, NupOrderCell(2, 1, 2, 5));
    EXPECT_EQ(9, NupOrderCell(2, 1, 3, 5));
    EXPECT_EQ(10, NupOrderCell(2, 2, 3, 7));
    EXPECT_EQ(-1, NupOrderCell(-1, 1, 0, 0));
    EXPECT_EQ(3, NupBorderCell(2, 2));
    EXPECT_EQ(0, NupBorderCell(1, 1));
    UINT image = 0, mask = 0;
    const struct {
        BYTE mode;
        INT orientation, position;
        UINT image, mask;
    } pictures[] = {{0, 1, 16, 1025, 1037}, {1, 1, 7, 1078, 1079}, {0, 2, 16, 1028, 1040},
                    {1, 2, 3, 1080, 1081},  {1, 2, 0, 1033, 1045}, {0, 1, 0, 1024, 1036}};
    for (const auto &p : pictures) {
        BindShiftPicture(p.mode, p.orientation, p.position, &image, &mask);
        EXPECT_EQ(p.image, image) << p.position;
        EXPECT_EQ(p.mask, mask) << p.position;
    }
    EXPECT_TRUE(PrintPositionPicture(1, &image, &mask));
    EXPECT_EQ(1020u, image);
    EXPECT_EQ(1021u, mask);
    EXPECT_FALSE(PrintPositionPicture(3, &image, &mask));
}

}  // namespace
