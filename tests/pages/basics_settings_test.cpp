// The Basics page's settings logic on the sample model (A4 2100 x 2970, A3 2970 x 4200): what a
// paper choice writes into the settings and the public DEVMODE, the extents kept in step with
// the output paper, the copies range text from the data file, a tray's media, Default and the
// N-up value that manual zoom gives back.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include "basics_settings.h"
#include "devmode_test_util.h"
#include "layout_settings.h"
#include "paper_geometry.h"
#include "paper_size_list.h"

namespace {

const INT32 kA3 = 8, kA4 = 9;

class BasicsSettings : public ::testing::Test {
protected:
    SampleModelScope sample;
    std::unique_ptr<UiCoreState> host{new UiCoreState()};
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    PageContext page = {};
    PaperListEntry outList[3] = {};
    PaperListEntry docList[2] = {};

    void SetUp() override
    {
        ASSERT_TRUE(sample.model);
        host->pWorkBlock = block.get();
        page.pHost = host.get();
        // One custom paper and one server form in the sheet's lists, each ended by a zeroed entry.
        outList[0] = Entry(kA4, 2100, 2970);
        outList[1] = Entry(512, 1000, 1500);
        docList[0] = Entry(0x1002, 1800, 2500);
        Work()->pOutPaperSizeList = outList;
        Work()->cOutPaperSizeList = 2;
        Work()->pPaperSizeList = docList;
        Work()->cPaperSizeList = 1;
        CustomPaperData custom = {};
        custom.PaperCount = 1;
        custom.entries[0] = CustomPaper("Mine", 512, 100000, 150000);
        memcpy(Work()->CustomPaperData, &custom, sizeof custom);
    }
    static PaperListEntry Entry(INT32 code, INT32 w, INT32 l)
    {
        PaperListEntry e = {};
        e.dwSize = sizeof e;
        e.nId = e.nPaperCode = code;
        e.nWidth = w;
        e.nLength = l;
        return e;
    }
    SheetWorkArea *Work() { return GetSheetWorkArea(&page); }
    OEMDEV &Oem() { return *GetOEMDevPtr(&page); }
    DEVMODEW &Dm() { return GetPublicDevModePtr(&page)->dmPublic; }
};

// The output extent for each kind of output choice; the public length and width follow the paper.
TEST_F(BasicsSettings, ExtentsFollowThePaperCodes)
{
    struct Case {
        INT32 paper, out;
        SHORT outCx, outCy;
    } cases[] = {
        {kA3, PAPER_CODE_OUT_SAME, 2970, 4200},    // as the document
        {kA3, PAPER_CODE_OUT_SAME2, 2970, 4200},
        {kA3, kA4, 2100, 2970},                    // a model paper
        {kA3, 512, 1000, 1500},                    // a custom paper from the sheet's list
        {512, PAPER_CODE_OUT_IMAGE, 1500, 2000},   // twice the width, turned
    };
    for (const Case &c : cases) {
        Oem().sizOutPaper.cx = Oem().sizOutPaper.cy = 0;
        Oem().nOutPaperSize = (SHORT)c.out;
        ASSERT_TRUE(StoreDocumentPaper(&page, c.paper));
        EXPECT_EQ(+Oem().sizOutPaper.cx, c.outCx) << c.paper << " onto " << c.out;
        EXPECT_EQ(+Oem().sizOutPaper.cy, c.outCy) << c.paper << " onto " << c.out;
        EXPECT_EQ(+Dm().dmPaperWidth, +Oem().sizPaper.cx);
        EXPECT_EQ(+Dm().dmPaperLength, +Oem().sizPaper.cy);
    }
    EXPECT_EQ(+Oem().sizPaper.cx, 1000) << "the custom paper's size in 0.1 mm";
    EXPECT_EQ(+Oem().sizServerPaper.cy, 1500);

    // Without an output list nothing is touched.
    Work()->cOutPaperSizeList = 0;
    Oem().nPaperSize = (SHORT)kA4;
    SyncPaperExtents(&page);
    EXPECT_EQ(+Oem().sizPaper.cx, 1000);
}

// The user size sends its length and width with their field bits; any other code sends neither.
TEST_F(BasicsSettings, DocumentPaperInThePublicFields)
{
    Oem().sizInUserDefPaperMM.cx = 1230;
    Oem().sizInUserDefPaperMM.cy = 4560;
    Oem().nOutPaperSize = PAPER_CODE_OUT_SAME;
    ASSERT_TRUE(StoreDocumentPaper(&page, PAPER_CODE_USER));
    EXPECT_EQ(+Dm().dmPaperSize, PAPER_CODE_USER);
    EXPECT_EQ(+Dm().dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH),
              (DWORD)(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));
    EXPECT_EQ(+Oem().sizOutPaper.cy, 4560);

    Dm().dmFields |= DM_ORIENTATION;
    ASSERT_TRUE(StoreDocumentPaper(&page, 0x1002));
    EXPECT_EQ(+Dm().dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_ORIENTATION),
              (DWORD)(DM_PAPERSIZE | DM_ORIENTATION));
    EXPECT_EQ(+Oem().sizServerPaper.cx, 1800) << "the form's size from the sheet's list";
    EXPECT_EQ(+Oem().nPaperSize, 0x1002);

    ASSERT_TRUE(StoreOutputPaper(&page, kA4));
    EXPECT_EQ(+Oem().nOutPaperSize, kA4);
    EXPECT_EQ(+Oem().sizOutPaper.cx, 2100);

    PageContext none = {};
    EXPECT_FALSE(StoreDocumentPaper(&none, kA4));
}

// The data file's format is used only when it takes exactly the two numbers.
TEST(CopiesRange, FormatsFromTheDataFile)
{
    struct Case {
        const char16_t *format;
        const char *text;
    } cases[] = {
        {u"(%d-%d)", "(1-999)"},
        {u"%d%%..%d", "1%..999"},
        {u"", "[1...999]"},
        {u"%d", "[1...999]"},
        {u"%s %d", "[1...999]"},
        {u"%d %d %d", "[1...999]"},
        {u"%5d-%d", "[1...999]"},
        {u"%d-%n", "[1...999]"},
    };
    for (const Case &c : cases) {
        DispStringEntry table[3] = {};
        table[0].nCtrlId[0] = 100;
        table[1].nCtrlId[0] = DISP_NO_CONTROL;
        strcpy(table[1].szKey, "CopiesRange");
        memcpy(table[1].szText, c.format, std::char_traits<char16_t>::length(c.format) * sizeof(WCHAR));
        WCHAR text[COPIES_RANGE_UNITS];
        ASSERT_TRUE(FormatCopiesRange(table, 1, 999, text, ARRAYSIZE(text)));
        EXPECT_EQ(U8(text), c.text) << U8((LPCWSTR)c.format);
    }

    // The last entry wins; an entry of a control or a table without one gives nothing.
    DispStringEntry table[4] = {};
    table[0].nCtrlId[0] = DISP_NO_CONTROL;
    strcpy(table[0].szKey, "CopiesRange");
    table[1].nCtrlId[0] = DISP_NO_CONTROL;
    strcpy(table[1].szKey, "CopiesRange2");
    memcpy(table[1].szText, u"%d/%d", 10);
    table[2].nCtrlId[0] = 1126;
    strcpy(table[2].szKey, "CopiesRange");
    WCHAR text[COPIES_RANGE_UNITS] = {};
    ASSERT_TRUE(FormatCopiesRange(table, 2, 50, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "2/50");
    table[0].nCtrlId[0] = table[1].nCtrlId[0] = 1126;
    EXPECT_FALSE(FormatCopiesRange(table, 2, 50, text, ARRAYSIZE(text)));
}

TEST_F(BasicsSettings, TrayMediaAndRememberedNup)
{
    Oem().PTInfoEach[1].nValue = 2;
    Oem().PTInfoEach[1].nPaperType2 = 14;
    EXPECT_EQ(TrayStoredMedia(&Oem(), 2), 14);
    EXPECT_EQ(TrayStoredMedia(&Oem(), BASICS_TRAY_AUTO), -1);
    EXPECT_EQ(TrayStoredMedia(&Oem(), 5), -1) << "not in the tray table";

    Oem().bNup = 1;
    Oem().nNup = 8;
    EXPECT_TRUE(IsPosterNup(&Oem(), TRUE));
    EXPECT_FALSE(IsPosterNup(&Oem(), FALSE));
    SetRememberedNup(LAYOUT_NUP_NONE);
    EXPECT_FALSE(RestoreRememberedNup(&Oem()));
    EXPECT_EQ(+Oem().bNup, 1);
    SetRememberedNup(2);
    EXPECT_TRUE(RestoreRememberedNup(&Oem()));
    EXPECT_EQ(+Oem().bNup, 0);
    EXPECT_EQ(+Oem().nNup, 2);
    EXPECT_EQ(GetRememberedNup(), LAYOUT_NUP_NONE) << "given back once";
}

// Default copies the differing fields; zoom follows the zoom mode it copied.
TEST_F(BasicsSettings, DefaultCopiesDifferingFields)
{
    OEMDEV defaults = {};
    defaults.nPaperSize = (SHORT)kA4;
    defaults.nOutPaperSize = PAPER_CODE_OUT_SAME;
    defaults.nCopies = 1;
    defaults.bScaleAuto = 0;
    defaults.nScale = 100;
    defaults.nOrientation = 1;
    Oem() = defaults;
    EXPECT_EQ(CopyBasicsDefaults(&Oem(), &defaults, &Dm(), 1), 0u);
    EXPECT_EQ(CopyBasicsDefaults(&Oem(), &defaults, &Dm(), 7), (DWORD)BASICS_DEF_COPIES) << "the field shows 7";

    Oem().nPaperSize = (SHORT)kA3;
    Oem().nCopies = 3;
    Oem().nScale = 250;
    Oem().nOrientation = 2;
    Oem().bBasicsCheck = 1;
    EXPECT_EQ(CopyBasicsDefaults(&Oem(), &defaults, &Dm(), 3),
              (DWORD)(BASICS_DEF_PAPER | BASICS_DEF_COPIES | BASICS_DEF_SCALE | BASICS_DEF_ORIENTATION |
                      BASICS_DEF_BORDERLESS));
    EXPECT_EQ(+Oem().nScale, 100);
    EXPECT_EQ(+Oem().bBasicsCheck, 0) << "borderless printing off again";

    // Automatic zoom: the zoom that fits A3 onto A4, whatever the default's number.
    defaults.bScaleAuto = 1;
    defaults.nPaperSize = (SHORT)kA3;
    defaults.nOutPaperSize = (SHORT)kA4;
    DWORD changed = CopyBasicsDefaults(&Oem(), &defaults, &Dm(), 1);
    EXPECT_TRUE(changed & BASICS_DEF_SCALE_AUTO);
    EXPECT_EQ(+Oem().nScale, CalcAutoZoom(&Dm(), &Oem()));
    EXPECT_LT(+Oem().nScale, 100);
    EXPECT_EQ(CopyBasicsDefaults(NULL, &defaults, &Dm(), 1), 0u);
}

}  // namespace
