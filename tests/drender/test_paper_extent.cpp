// Paper geometry lookups of the settings record: extents, finished sizes, the output pair, the
// automatic zoom, the printer's custom paper data, and the job's paper and tray queries.
#include <gtest/gtest.h>
#include <string.h>
#include "paper_extent.h"
#include "device/paper_queries.h"
#include "render_model_fixture.h"

namespace {

class PaperExtentTest : public SampleModelTest {};

TEST_F(PaperExtentTest, AutoZoomFitsTheDocumentOntoTheOutput)
{
    for (PaperSizeEntry *p : {Paper(8), Paper(9), Paper(11)}) {
        ASSERT_NE(nullptr, p);
        memset(p->margins, 0, sizeof p->margins);
    }
    OEMDEV o = {};
    DEVMODEW dm = {};
    struct {
        SHORT paper, out;
        INT want;
    } cases[] = {
        {9, 8, 141},     // A4 on A3
        {8, 11, 50},     // A3 on A5
        {9, 358, 100},   // image size: no zoom
        {9, 357, 100},   // same as the paper
        {9, 70, 100},    // unknown output paper
        {70, 8, 100},    // unknown document paper
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " on " << c.out);
        o.nPaperSize = c.paper;
        o.nOutPaperSize = c.out;
        EXPECT_EQ(c.want, CalcAutoZoom(&dm, &o));
    }
    // A user-size output that would need 20 %: out of range.
    o.nPaperSize = 8;
    o.nOutPaperSize = 256;
    o.sizOutUserDefPaperMM.cx = 594;
    o.sizOutUserDefPaperMM.cy = 840;
    const INT32 zero[4] = {};
    memcpy((BYTE *)model_ + offsetof(ModelInfo, UserPaperMargins), zero, sizeof zero);
    EXPECT_EQ(100, CalcAutoZoom(&dm, &o));
}

TEST_F(PaperExtentTest, FinishedExtentOnlyWhenFinishingApplies)
{
    OEMDEV o = {};
    o.nPaperSize = 9;
    o.nOutPaperSize = 357;
    PaperExtentRecord r;
    EXPECT_FALSE(GetFinishedPaperExtent(&o, &r));
    o.bLayout = 1;   // combination: the A4's finished size, A5
    ASSERT_TRUE(GetFinishedPaperExtent(&o, &r));
    EXPECT_EQ(1480, r.nWidth);
    EXPECT_EQ(2100, r.nLength);
    EXPECT_EQ(43, r.margins[0]);
    EXPECT_EQ(600, r.dotMargins[0].nResolution);
    // A user size folds in half across its length.
    o.nPaperSize = 256;
    o.sizInUserDefPaperMM.cx = 2000;
    o.sizInUserDefPaperMM.cy = 3001;
    ASSERT_TRUE(GetFinishedPaperExtent(&o, &r));
    EXPECT_EQ(1500, r.nWidth);
    EXPECT_EQ(2000, r.nLength);
    // A paper without a finished size (B5) has none.
    o.nPaperSize = 13;
    EXPECT_FALSE(GetFinishedPaperExtent(&o, &r));
}

TEST_F(PaperExtentTest, OutputPairOfUserAndCustomSizes)
{
    struct {
        SHORT paper, out;
        BOOL ok;
        INT32 width, length;
    } cases[] = {
        {256, 358, TRUE, 300, 400},     // the image size of a user size: its half, turned
        {512, 512, TRUE, 1000, 1100},   // a custom output paper: its output size
        {512, 357, TRUE, 700, 800},     // as the document: the document's custom size
        {8, 357, TRUE, 2970, 4200},     // a description paper
        {70, 357, FALSE, 0, 0},         // unknown
    };
    OEMDEV o = {};
    o.sizInUserDefPaperMM.cx = 200;
    o.sizInUserDefPaperMM.cy = 300;
    o.sizOutPaper.cx = 1000;
    o.sizOutPaper.cy = 1100;
    o.sizServerPaper.cx = 700;
    o.sizServerPaper.cy = 800;
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " out " << c.out);
        o.nPaperSize = c.paper;
        o.nOutPaperSize = c.out;
        INT32 pair[2] = {-1, -1};
        EXPECT_EQ(c.ok, GetOutPaperSizePair(&o, pair));
        EXPECT_EQ(c.width, pair[0]);
        EXPECT_EQ(c.length, pair[1]);
    }
}

class CustomPaperTest : public ::testing::Test {
protected:
    void SetUp() override { printer_.Add(L"Paper Printer"); }
    void Store(const void *data, DWORD size) { printer_.SetData(L"CustomPaperData", data, size); }
    TestPrinter printer_;
};

TEST_F(CustomPaperTest, StoredRecordIsReadAndItsCountBounded)
{
    CustomPaperData out;
    memset(&out, 0xCC, sizeof out);
    EXPECT_FALSE(LoadCustomPaperData(printer_.handle, &out));
    EXPECT_EQ(0, out.PaperCount);

    CustomPaperData data = {};
    data.PaperCount = 1;
    lstrcpynW(data.entries[0].szName, L"Postcard", 20);
    data.entries[0].nWidth = 210000;
    data.entries[0].nCode = 512;
    Store(&data, sizeof data);
    ASSERT_TRUE(LoadCustomPaperData(printer_.handle, &out));
    EXPECT_EQ(1, out.PaperCount);
    const INT32 width = out.entries[0].nWidth;   // packed: read by value
    EXPECT_EQ(210000, width);
    EXPECT_EQ("Postcard", U8(out.entries[0].szName));

    data.PaperCount = 11;
    Store(&data, sizeof data);
    ASSERT_TRUE(LoadCustomPaperData(printer_.handle, &out));
    EXPECT_EQ(10, out.PaperCount);

    Store(&data, sizeof data - 1);   // a record of another size is not this record
    EXPECT_FALSE(LoadCustomPaperData(printer_.handle, &out));
    EXPECT_EQ(0, out.PaperCount);
}

}  // namespace

namespace {

class PaperQueryTest : public SampleModelTest {};

TEST_F(PaperQueryTest, AutomaticTrayAnswersFromItsOwnRecord)
{
    OEMDEV o = {};
    o.PTInfoAuto.nPaperWeight = 11;
    o.PTInfoAuto.nPaperColor = 12;
    o.PTInfoAuto.nPaperPrePunched = 1;
    o.PTInfoEach[0].nValue = 7;   // an entry with the automatic tray's id is not asked
    o.PTInfoEach[0].nPaperWeight = 99;
    o.PTInfoEach[1].nValue = 258;
    o.PTInfoEach[1].nPaperWeight = 21;
    o.PTInfoEach[1].nPaperColor = 22;
    o.nDefaultSource = 258;
    struct {
        INT32 tray;
        SHORT weight, color;
        BYTE punched;
    } cases[] = {{7, 11, 12, 1}, {258, 21, 22, 0}, {0x7FFF, 21, 22, 0}, {259, 0, 0, 0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.tray);
        EXPECT_EQ(c.weight, GetTrayPaperWeight(c.tray, &o));
        EXPECT_EQ(c.color, GetTrayPaperColor(c.tray, &o));
        EXPECT_EQ(c.punched, GetTrayPrePunched(c.tray, &o));
    }
}

TEST_F(PaperQueryTest, MediaTypeIndexOfTheCurrentTray)
{
    OEMDEV o = {};
    WORD index = 99;
    model_->MediaTypeDetail = 0;
    o.nMediaType = 259;   // the third entry of the sample's list
    ASSERT_TRUE(GetTrayMediaTypeIndex(&o, &index));
    EXPECT_EQ(2, index);
    model_->MediaTypeDetail = 1;
    o.nDefaultSource = 258;
    o.PTInfoEach[3].nValue = 258;
    o.PTInfoEach[3].nPaperType2 = 257;
    ASSERT_TRUE(GetTrayMediaTypeIndex(&o, &index));
    EXPECT_EQ(0, index);
    o.nDefaultSource = 260;   // not in the tray table
    EXPECT_FALSE(GetTrayMediaTypeIndex(&o, &index));
    EXPECT_EQ(0, index);
}

TEST_F(PaperQueryTest, OutputPaperOfTheJob)
{
    OEMDEV o = {};
    o.nPaperSize = 9;
    o.sizPaper.cx = 2100;
    o.sizPaper.cy = 2970;
    o.rcMargin.left = 43;
    LPCSTR keyword = NULL, text = NULL;
    SHORT code = 0;
    PaperExtentInfo info;

    // The image-size output answers for the input paper.
    o.nOutPaperSize = 358;
    ASSERT_TRUE(GetOutPaperInfo(&o, &keyword, &code, &info, &text));
    EXPECT_STREQ("A4", keyword);
    EXPECT_EQ(9, code);
    EXPECT_EQ(2100, info.nWidth);
    EXPECT_EQ(43, info.margins[0]);
    EXPECT_TRUE(IsOutputSizeAsPaper(&o));

    // A paper of its own.
    o.nOutPaperSize = 8;
    ASSERT_TRUE(GetOutPaperInfo(&o, &keyword, &code, &info, &text));
    EXPECT_STREQ("A3", keyword);
    EXPECT_EQ(4200, info.nLength);
    EXPECT_FALSE(IsOutputSizeAsPaper(&o));

    // Combination: the finished size of the document paper.
    o.nOutPaperSize = 357;
    o.bLayout = 1;
    ASSERT_TRUE(GetOutPaperInfo(&o, &keyword, &code, &info, &text));
    EXPECT_STREQ("A5", keyword);
    EXPECT_EQ(11, code);
    EXPECT_EQ(1480, info.nWidth);
    EXPECT_FALSE(IsOutputSizeAsPaper(&o));

    // An output code the model lacks: nothing, outputs cleared.
    o.bLayout = 0;
    o.nOutPaperSize = 70;
    EXPECT_FALSE(GetOutPaperInfo(&o, &keyword, &code, &info, &text));
    EXPECT_EQ(nullptr, keyword);
    EXPECT_EQ(0, code);
}

TEST_F(PaperQueryTest, PrintPositionAndBindingAsPrinted)
{
    EXPECT_TRUE(IsPrintPositionPaper(9, 357));    // A4 takes one
    EXPECT_FALSE(IsPrintPositionPaper(11, 357));  // A5 does not
    EXPECT_TRUE(IsPrintPositionPaper(256, 357));
    EXPECT_TRUE(IsPrintPositionPaper(70, 357));   // unlisted
    OEMDEV o = {};
    EXPECT_EQ(15, GetPrintedAutoBindingPosition(9, 1, &o));
    o.bLayout = 1;   // printed turned
    EXPECT_EQ(17, GetPrintedAutoBindingPosition(9, 1, &o));
}

}  // namespace
