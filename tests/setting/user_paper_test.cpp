// The user-defined paper size's fields: the document or the output paper by dialogFlags, the
// model's limits and units, Default with recomputed inch twins, the length-at-least-width test.
#include <gtest/gtest.h>
#include <string.h>
#include "user_paper.h"

namespace {

struct Records {
    OEMDEV oem, defaults;
    ModelInfo model;
    Records() : oem(), defaults(), model()
    {
        model.UserPaperMinWidth = 900;
        model.UserPaperMaxWidth = 3200;
        model.UserPaperMinLength = 1390;
        model.UserPaperMaxLength = 4830;
    }
};

TEST(UserPaper, DialogFlagsChooseTheDocumentOrTheOutputPaper)
{
    Records r;
    const NumericValue width = {2105, 8287};
    for (INT32 flags : {0x00, 0x01, 0x80}) {
        SetUserPaperSize(&r.oem, flags, USER_PAPER_WIDTH, &width);
        SetUserPaperUnit(&r.oem, flags, 1);
    }
    EXPECT_EQ((INT32)r.oem.sizInUserDefPaperMM.cx, 2105);
    EXPECT_EQ((INT32)r.oem.sizInUserDefPaperIN.cx, 8287);
    EXPECT_EQ((INT32)r.oem.byUnitInUserDefPaper, 1);
    EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperMM.cx, 0);
    const NumericValue length = {3000, 11811};
    for (INT32 flags : {0x02, 0x04, 0x06}) {
        r.oem.sizOutUserDefPaperMM.cy = 0;
        SetUserPaperSize(&r.oem, flags, USER_PAPER_LENGTH, &length);
        EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperMM.cy, 3000);
        EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperIN.cy, 11811);
        EXPECT_EQ(GetUserPaperSize(&r.oem, flags, USER_PAPER_LENGTH).inch, 11811);
        EXPECT_EQ(UserPaperUnitOffset(flags), offsetof(OEMDEV, byUnitOutUserDefPaper));
    }
    EXPECT_EQ((INT32)r.oem.sizInUserDefPaperMM.cy, 0);
    EXPECT_EQ(UserPaperUnitOffset(0), offsetof(OEMDEV, byUnitInUserDefPaper));
}

TEST(UserPaper, FiguresChooseUnitsAndDefaultRecomputesTwins)
{
    Records r;
    NumericField width = UserPaperField(&r.model, USER_PAPER_WIDTH);
    EXPECT_EQ(width.nMin, 900);
    EXPECT_EQ(width.nMax, 3200);
    EXPECT_EQ(width.inchUnit, SHOWN_INCH_100);
    EXPECT_EQ(UserPaperField(&r.model, USER_PAPER_LENGTH).nMin, 1390);
    EXPECT_EQ(UserPaperShownUnit(&r.model, 0), SHOWN_WHOLE_MM);
    EXPECT_EQ(UserPaperShownUnit(&r.model, 1), SHOWN_INCH_100);

    r.defaults.byUnitOutUserDefPaper = 1;
    r.defaults.sizOutUserDefPaperMM.cx = 2100;
    r.defaults.sizOutUserDefPaperMM.cy = 2970;
    r.defaults.sizOutUserDefPaperIN.cx = 1;   // a stale twin is not copied
    CopyUserPaperDefault(&r.oem, &r.defaults, 0x02, &r.model);
    EXPECT_EQ((INT32)r.oem.byUnitOutUserDefPaper, 1);
    EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperIN.cx, 827);
    EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperIN.cy, 1169);

    r.model.PaperFigureMfp = 1;
    EXPECT_EQ(UserPaperShownUnit(&r.model, 0), SHOWN_TENTH_MM);
    EXPECT_EQ(UserPaperShownUnit(&r.model, 1), SHOWN_INCH_1000);
    CopyUserPaperDefault(&r.oem, &r.defaults, 0x02, &r.model);
    EXPECT_EQ((INT32)r.oem.sizOutUserDefPaperIN.cx, 8268);
    EXPECT_EQ((INT32)r.oem.sizInUserDefPaperMM.cx, 0);
}

// Compared in the stored unit the unit byte names; equal sizes pass.
TEST(UserPaper, WiderThanLongInTheStoredUnit)
{
    Records r;
    struct {
        BYTE unit;
        INT32 wmm, win, lmm, lin;
        BOOL wider;
    } rows[] = {
        {0, 2100, 0, 2100, 0, FALSE},
        {0, 2101, 0, 2100, 0, TRUE},
        {1, 2101, 827, 2100, 827, FALSE},   // the inch values decide
        {1, 2000, 828, 2100, 827, TRUE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wmm);
        r.oem.byUnitInUserDefPaper = row.unit;
        NumericValue w = {row.wmm, row.win}, l = {row.lmm, row.lin};
        SetUserPaperSize(&r.oem, 0, USER_PAPER_WIDTH, &w);
        SetUserPaperSize(&r.oem, 0, USER_PAPER_LENGTH, &l);
        EXPECT_EQ(UserPaperWiderThanLong(&r.oem, 0), row.wider);
    }
}

}  // namespace
