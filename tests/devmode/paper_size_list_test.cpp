// A sheet's paper lists on the sample model: the custom papers' sizes and margins, the forms the
// filter offers and the output list's share of them; and the host program check.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include <vector>
#include "devmode_test_util.h"
#include "model_build.h"
#include "paper_size_list.h"
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

// The sample model as the process's model for the length of a test.
class PaperSizeLists : public ::testing::Test {
protected:
    // Built together with the fixture, so g_pModelInfo points at the sample model before SetUp
    // runs. Its destructor puts the earlier pointer back after each test.
    SampleModelScope sample;
    void SetUp() override { ASSERT_TRUE(sample.model); }
};

// Walks the list up to the entry whose dwSize is 0 and returns the first one with this code. A
// NULL list gives NULL, as does a code that is not in it.
const PaperListEntry *Find(const PaperListEntry *list, INT32 code)
{
    for (; list && list->dwSize; list++)
        if (list->nPaperCode == code)
            return list;
    return NULL;
}

// Builds the document list from model papers, custom papers and forms, then passes it on to build
// the output list, so doc has to stay allocated until both exist.
TEST_F(PaperSizeLists, DocumentAndOutputLists)
{
    TestPrinter p("Paper Lists", "TQ Color Driver");
    HANDLE printer = p.handle;
    std::u16string name = p.name;
    FORM_INFO_1W tiny = {0, (LPWSTR)L"Tiny", {90000, 50000}, {0, 0, 90000, 50000}};
    ASSERT_TRUE(AddFormW(printer, 1, (LPBYTE)&tiny));

    CustomPaperData custom = {};
    custom.PaperCount = 2;
    custom.entries[0] = CustomPaper("My A4", 512, 210000, 297000, 5000);
    custom.entries[1] = CustomPaper("Tabloid", 513, 100000, 200000);   // keeps the form of that name out

    PaperListEntry *doc = NULL, *out = NULL;
    INT n = BuildPaperSizeList(WP(name), &custom, TRUE, &doc);
    ASSERT_NE(doc, nullptr);
    const PaperListEntry *mine = Find(doc, 512);
    ASSERT_NE(mine, nullptr);
    EXPECT_STREQ(mine->szKeyword, "CustomPaper");
    EXPECT_EQ(U8(mine->szName), "My A4");
    // Entries count in tenths of a millimetre: 210000 / 100 = 2100. The right margin comes from
    // the far edge, 210000 - 205000 = 5000, which gives the same 50 as the left.
    EXPECT_EQ(mine->nWidth, 2100);
    EXPECT_EQ(mine->nLength, 2970);
    EXPECT_EQ(mine->nWidthMicron, 210000);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(mine->margins[i], 50) << i;
    EXPECT_EQ(mine->dwSize, sizeof(PaperListEntry));
    const PaperListEntry &a4 = doc[1];
    EXPECT_EQ(a4.nPaperCode, 9);
    EXPECT_EQ(a4.dwSize, sizeof(PaperListEntry)) << "entries step by the list's own size";
    EXPECT_EQ(U8(a4.szName), "A4");

    // The forms: none named like a model or custom paper, none outside the user range without
    // a model paper of its size; "Letter" (form 1) within the range.
    const PaperListEntry *letter = Find(doc, 0x1001);
    // A form's code here is 0x1000 plus its form number, so form 1 is found as 0x1001.
    ASSERT_NE(letter, nullptr);
    EXPECT_STREQ(letter->szKeyword, "OutServerPaper");
    EXPECT_EQ(letter->bInUserRange, 1);
    EXPECT_EQ(letter->nWidth, 2159);
    EXPECT_EQ(Find(doc, 0x1003), nullptr) << "Tabloid, named like a custom paper";
    EXPECT_EQ(Find(doc, 0x1008), nullptr) << "A3, named like a model paper";
    for (const PaperListEntry *e = doc; e->dwSize; e++)
        EXPECT_NE(U8(e->szName), "Tiny");
    // The returned count leaves out the end entry, so index n can still be read.
    EXPECT_EQ(doc[n].dwSize, 0u) << "a zeroed entry ends the list";

    INT m = BuildOutPaperSizeList(&custom, doc, &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0].nPaperCode, 357);
    const PaperListEntry *outMine = Find(out, 512);
    ASSERT_NE(outMine, nullptr);
    EXPECT_STREQ(outMine->szKeyword, "OutCustomPaper");
    ASSERT_NE(Find(out, 0x1001), nullptr);
    EXPECT_EQ(out[m].dwSize, 0u);

    // Without forms: the model's papers and the custom papers only.
    LocalFree(doc);
    // Eight model papers plus the two custom ones. The call overwrites doc with a new block, which
    // is why the old one is freed first.
    EXPECT_EQ(BuildPaperSizeList(WP(name), &custom, FALSE, &doc), 8 + 2);
    LocalFree(doc);
    LocalFree(out);
    DeleteFormW(printer, (LPWSTR)L"Tiny");
}

// Once per sheet: the custom papers copied into the work area, both lists kept there.
TEST_F(PaperSizeLists, BuiltOncePerSheet)
{
    TestPrinter p("Sheet Papers", "TQ Color Driver");
    HANDLE printer = p.handle;
    CustomPaperData custom = {};
    custom.PaperCount = 1;
    custom.entries[0] = CustomPaper("Mine", 520, 150000, 150000);
    // Stored on the printer before the build, which finds the custom papers there and not through
    // an argument.
    p.SetData(L"CustomPaperData", &custom, sizeof custom);

    std::unique_ptr<UiCoreState> host(new UiCoreState());
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    PageContext page = {};
    host->hPrinter = printer;
    host->pWorkBlock = block.get();
    page.pHost = host.get();
    block->priv.devOption.UseServerForm = 1;
    ASSERT_TRUE(BuildPaperSizeLists(&page));
    SheetWorkArea *ws = GetSheetWorkArea(&page);
    CustomPaperData copied;
    memcpy(&copied, ws->CustomPaperData, sizeof copied);
    EXPECT_EQ(copied.PaperCount, 1);
    // The unary plus hands the macro a copy of the member's value, not a reference to the member
    // itself.
    ASSERT_NE(+ws->pPaperSizeList, nullptr);
    EXPECT_GT(+ws->cPaperSizeList, 8u + 1u) << "with the server's forms";
    // The eight model papers take indexes 0 to 7, so the first custom paper is at 8.
    EXPECT_EQ(+ws->pPaperSizeList[8].nPaperCode, 520);
    ASSERT_NE(+ws->pOutPaperSizeList, nullptr);
    // FALSE here means that nothing was built by this call; the lists made earlier remain in
    // place.
    EXPECT_FALSE(BuildPaperSizeLists(&page)) << "built already";
    FreePaperSizeLists(&page);
    EXPECT_EQ(+ws->pPaperSizeList, nullptr);
    EXPECT_EQ(+ws->cOutPaperSizeList, 0u);
    // The changed switch shows in the lists only because they were freed just before; otherwise
    // the next call would keep the old ones.
    block->priv.devOption.UseServerForm = 0;
    ASSERT_TRUE(BuildPaperSizeLists(&page));
    EXPECT_EQ(+ws->cPaperSizeList, 8u + 1u);
    FreePaperSizeLists(&page);
    EXPECT_FALSE(BuildPaperSizeLists(NULL));
}

TEST_F(PaperSizeLists, FormFilter)
{
    struct Case {
        const char *name;
        LONG w, l;
        BOOL offered, inRange;
    } cases[] = {
        {"Within", 200000, 300000, TRUE, TRUE},
        {"A4", 210000, 297000, FALSE, FALSE},            // a model paper's name
        {"Postcard", 100000, 148000, TRUE, TRUE},
        {"Below the range", 80000, 100000, FALSE, FALSE},
        {"Wide", 300000, 200000, TRUE, TRUE},            // landscape shapes are allowed here
    };
    for (const Case &c : cases) {
        std::u16string name = W(c.name);
        // The form borrows the text of name, which must therefore outlive the call.
        FORM_INFO_1W form = {0, (LPWSTR)WP(name), {c.w, c.l}, {0, 0, c.w, c.l}};
        // Neither TRUE nor FALSE, so the check below also proves that a rejected form gets its
        // range flag written.
        BOOL inRange = 7;
        EXPECT_EQ(FormQualifies(NULL, &form, &inRange), c.offered) << c.name;
        EXPECT_EQ(inRange, c.inRange) << c.name;
    }
    // The same 300000 by 200000 shape passed above; with this flag set, a form wider than long is
    // refused. The model belongs to this fixture, so the change ends with the test.
    sample.model->Paper_L_LargerThan_W = 1;
    FORM_INFO_1W wide = {0, (LPWSTR)L"Wide", {300000, 200000}, {0, 0, 300000, 200000}};
    EXPECT_FALSE(FormQualifies(NULL, &wide, NULL));
}

// The whole image name has to match, without regard to case: a prefix, a suffix or a missing
// extension is enough to fail.
TEST(HostProgram, ExcelByImageName)
{
    struct Case {
        const char *image;
        BOOL excel;
    } cases[] = {{"EXCEL.EXE", TRUE}, {"excel.exe", TRUE}, {"EXCEL.EXE.BAK", FALSE}, {"MYEXCEL.EXE", FALSE},
                 {"EXCEL", FALSE},    {NULL, FALSE}};
    for (const Case &c : cases) {
        PlatSetConfig("WINPLAT_IMAGE_NAME", c.image);
        EXPECT_EQ(IsHostExcel(), c.excel) << (c.image ? c.image : "(test program)");
    }
    // Leaves no image name set for later tests, whatever the order of the cases.
    PlatSetConfig("WINPLAT_IMAGE_NAME", NULL);
}

}  // namespace
