// DEVMODE intake: the printer's stored default and device record, their rebuild when missing or
// damaged, and the merge of an application's DEVMODE (private part only when it is valid).
#include <gtest/gtest.h>
#include "setting_groups.h"
#include <string.h>
#include "devmode_check.h"
#include "device/devmode_intake.h"
#include "devmode_merge.h"
#include "length_ranges.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "private_devmode.h"
#include "render_model_fixture.h"

namespace {

const WCHAR kPrinter[] = L"Intake Printer";

// A printer of the driver directory in a fresh spooler; the sample model installed.
class IntakeTest : public SampleModelTest {
protected:
    void SetUp() override
    {
        SampleModelTest::SetUp();
        printer_.Add(kPrinter);
        printer = printer_.handle;
    }

    // A valid driver DEVMODE of the template settings.
    static void MakeDevmode(DRVDEVMODE &d)
    {
        memset(&d, 0, sizeof d);
        DrvDevModeSetHeader(&d);
        OemDevFillTemplate(&d.oem);
        UpdateOEMDevChecksum(&d.oem);
    }
    void StoreDefault(const DRVDEVMODE &d)
    {
        PRINTER_INFO_8W info = {(DEVMODEW *)&d.dmPublic};
        ASSERT_TRUE(SetPrinterW(printer, 8, (LPBYTE)&info, 0)) << GetLastError();
    }
    void StoreDeviceRecord(const PrivateDevMode &p, DWORD secondSize = 220)
    {
        printer_.SetData(L"Private DevMode01", &p, 1024);
        printer_.SetData(L"Private DevMode02", (const BYTE *)&p + 1024, secondSize);
    }
    static bool IsBuiltIn(const DevModeWorkBlock &b)
    {
        // The template with its inch twins in the model's units, as every record is taken in.
        OEMDEV t;
        OemDevFillTemplate(&t);
        KeepSettingGroups(&t, NULL, NULL, 0, SGM_FIT, NULL, NULL);
        PrivateDevMode p;
        ResetPrivateDevMode(&p);
        return memcmp(&t, &b.dm.oem, offsetof(OEMDEV, dwCheckSum)) == 0 && memcmp(&p, &b.priv, sizeof p) == 0;
    }

    TestPrinter printer_;
    HANDLE printer = NULL;
};

TEST_F(IntakeTest, StoredDefaultAndDeviceRecordAreTaken)
{
    DRVDEVMODE stored;
    MakeDevmode(stored);
    stored.oem.nCopies = 7;
    UpdateOEMDevChecksum(&stored.oem);
    StoreDefault(stored);
    PrivateDevMode priv;
    ResetPrivateDevMode(&priv);
    priv.devOption.EMFSpool = 1;
    StoreDeviceRecord(priv);

    DevModeWorkBlock block;
    memset(&block, 0xCC, sizeof block);
    EXPECT_TRUE(ReadPrinterDefaultDevmode(&block, printer, kPrinter));
    EXPECT_EQ(7, block.dm.oem.nCopies);
    EXPECT_EQ(1, block.priv.devOption.EMFSpool);
    EXPECT_TRUE(IsValidDriverDevMode(&block.dm.dmPublic, sizeof block.dm, DMCHECK_RENDERER));
}

TEST_F(IntakeTest, MissingOrDamagedBaseIsRebuiltNeverStampedAsIs)
{
    DRVDEVMODE good;
    MakeDevmode(good);
    good.oem.nCopies = 7;
    UpdateOEMDevChecksum(&good.oem);
    DRVDEVMODE damaged = good;
    damaged.oem.nCopies = 8;   // checksum no longer matches
    PrivateDevMode priv;
    ResetPrivateDevMode(&priv);

    struct {
        const char *what;
        const DRVDEVMODE *stored;
        DWORD secondSize;   // 0: no device record stored
    } cases[] = {
        {"nothing stored", NULL, 0},
        {"no device record", &good, 0},
        {"short second value", &good, 219},
        {"damaged default", &damaged, 220},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        printer_.Add(kPrinter);
        printer = printer_.handle;
        if (c.stored)
            StoreDefault(*c.stored);
        if (c.secondSize)
            StoreDeviceRecord(priv, c.secondSize);

        DevModeWorkBlock block;
        memset(&block, 0xCC, sizeof block);
        // No printer-interface library rebuild is at hand: the built-in settings stand in.
        EXPECT_FALSE(ReadPrinterDefaultDevmode(&block, printer, kPrinter));
        EXPECT_TRUE(IsBuiltIn(block));
        EXPECT_TRUE(IsValidDriverDevMode(&block.dm.dmPublic, sizeof block.dm, DMCHECK_RENDERER));
        EXPECT_EQ("Intake Printer", U8(block.dm.dmPublic.dmDeviceName));
    }
}

TEST_F(IntakeTest, ApplicationPrivatePartOnlyWhenValid)
{
    DRVDEVMODE app;
    MakeDevmode(app);
    app.oem.nCopies = 3;
    app.oem.bCollate = 1;
    app.dmPublic.dmFields = DM_ORIENTATION;
    app.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
    UpdateOEMDevChecksum(&app.oem);

    DevModeWorkBlock block;
    ASSERT_TRUE(AssembleJobDevmode(&block, &app.dmPublic, printer, kPrinter));
    EXPECT_EQ(3, block.dm.oem.nCopies);
    EXPECT_EQ(DMORIENT_LANDSCAPE, block.dm.oem.nOrientation);
    EXPECT_TRUE(IsValidDriverDevMode(&block.dm.dmPublic, sizeof block.dm, DMCHECK_RENDERER));

    // One flipped byte: the private settings are lost, the named public field still counts.
    ((BYTE *)&app.oem)[500] ^= 0x40;
    ASSERT_TRUE(AssembleJobDevmode(&block, &app.dmPublic, printer, kPrinter));
    EXPECT_NE(3, block.dm.oem.nCopies);
    EXPECT_EQ(DMORIENT_LANDSCAPE, block.dm.oem.nOrientation);
    EXPECT_EQ(DMORIENT_LANDSCAPE, block.dm.dmPublic.dmOrientation);
    EXPECT_TRUE(IsValidDriverDevMode(&block.dm.dmPublic, sizeof block.dm, DMCHECK_RENDERER));

    // No application DEVMODE: the printer's defaults alone.
    ASSERT_TRUE(AssembleJobDevmode(&block, NULL, printer, kPrinter));
    EXPECT_TRUE(IsBuiltIn(block));
}

// The lengths of an application's record: those its dialogs allow are kept, one beyond their
// range becomes the model's default, the binding margins in whole millimetres with their 1/100
// inch twins; the image shifts, intervals and offsets, the spine width and the tab image shift in
// 0.1 mm with their 1/1000 inch twins. The record shows millimetres: each inch twin is the one its
// length gives, whatever the record held.
TEST_F(IntakeTest, LengthsNoDialogAllowsBecomeTheDefaults)
{
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_NE(nullptr, file);
    LoadDialogRanges(file, g_pModelInfo);
    PddClose(file);
    // The model's defaults as the renderer's model load begins them: the settings template.
    struct Restore {
        OEMDEV saved = g_DefaultOemDev;
        ~Restore() { g_DefaultOemDev = saved; }
    } restore;
    OemDevFillTemplate(&g_DefaultOemDev);
    const struct {
        const char *key;
        LONG value;
        bool kept;
    } cases[] = {
        {"bBindingSame", 0, true},
        {"nBindingUp", 50, true},
        {"nBindingDown", 51, false},
        {"nBindingUp_Inch", 197, true},
        {"nBindingDown_Inch", 198, false},
        {"ImgShiftFronSide.nX", -500, true},
        {"ImgShiftBackSide.nY", 501, false},
        {"ImgShiftFronSide.nInterval", 2500, true},
        {"ImgShiftBackSide.nInterval", 2501, false},
        {"ImgShiftFronSide.nOffset", 500, true},
        {"ImgShiftBackSide.nOffset", -1, false},
        {"ImgShiftFronSide.nOffset_Inch", 1969, true},
        {"ImgShiftBackSide.nInterval_Inch", 9844, false},
        // Fields no settings document carries.
        {"nPBSpinWidth", 300, true},
        {"nPBSpinWidth_Inch", 1181, true},
        {"nTabImageShift", 99, false},
        {"nTabImageShift_Inch", 591, false},
    };
    DRVDEVMODE app;
    MakeDevmode(app);
    for (const auto &c : cases) {
        const OemDevField *field;
        UINT offset;
        ASSERT_TRUE(OemDevFindField(c.key, &field, &offset)) << c.key;
        OemDevSetNumber(&app.oem, field, offset, c.value);
    }
    UpdateOEMDevChecksum(&app.oem);
    DevModeWorkBlock block;
    ASSERT_TRUE(AssembleJobDevmode(&block, &app.dmPublic, printer, kPrinter));
    for (const auto &c : cases) {
        const OemDevField *field;
        UINT offset;
        OemDevFindField(c.key, &field, &offset);
        EXPECT_EQ(c.kept ? c.value : OemDevGetNumber(&g_DefaultOemDev, field, offset),
                  OemDevGetNumber(&block.dm.oem, field, offset))
            << c.key;
    }
}

// Texts no dialog stores, in an application's record: a chapter list the Layout page never writes,
// a user name with a line break, an e-mail address with a quote become the default's (empty);
// a chapter list it writes is kept.
TEST_F(IntakeTest, TextsNoDialogStoresBecomeTheDefaults)
{
    const struct {
        size_t offset, size;
        const char *text;
        bool kept;
    } cases[] = {
        {offsetof(OEMDEV, szChapterPage), sizeof(((OEMDEV *)0)->szChapterPage), "5-2,abc,0", false},
        {offsetof(OEMDEV, szChapterPage), sizeof(((OEMDEV *)0)->szChapterPage), "2,4,6-10", true},
        {offsetof(OEMDEV, szVZUserName), sizeof(((OEMDEV *)0)->szVZUserName), "a\r\nb", false},
        {offsetof(OEMDEV, szEmailAddress), sizeof(((OEMDEV *)0)->szEmailAddress), "a\"b@c", false},
        {offsetof(OEMDEV, szEmailAddress), sizeof(((OEMDEV *)0)->szEmailAddress), "ops@example.com", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        DRVDEVMODE app;
        MakeDevmode(app);
        memset((BYTE *)&app.oem + c.offset, 0, c.size);
        memcpy((BYTE *)&app.oem + c.offset, c.text, strlen(c.text));
        UpdateOEMDevChecksum(&app.oem);
        DevModeWorkBlock block;
        ASSERT_TRUE(AssembleJobDevmode(&block, &app.dmPublic, printer, kPrinter));
        std::string now((const char *)&block.dm.oem + c.offset, strnlen((const char *)&block.dm.oem + c.offset, c.size));
        std::string fallback((const char *)&g_DefaultOemDev + c.offset,
                             strnlen((const char *)&g_DefaultOemDev + c.offset, c.size));
        EXPECT_EQ(c.kept ? std::string(c.text) : fallback, now);
    }
}

TEST_F(IntakeTest, ForeignShortDevmodeMergesOnlyWhatItHolds)
{
    // A bare public DEVMODE whose dmSize ends before dmDuplex: the duplex bit is not trusted.
    BYTE raw[sizeof(DEVMODEW)] = {};
    DEVMODEW *dm = (DEVMODEW *)raw;
    dm->dmSpecVersion = 0x0401;
    dm->dmSize = (WORD)offsetof(DEVMODEW, dmDuplex);
    dm->dmFields = DM_COPIES | DM_DUPLEX;
    dm->dmCopies = 4;
    dm->dmDuplex = DMDUP_VERTICAL;
    DevModeWorkBlock block;
    ASSERT_TRUE(AssembleJobDevmode(&block, dm, printer, kPrinter));
    EXPECT_EQ(4, block.dm.oem.nCopies);
    EXPECT_EQ(1, block.dm.oem.nDuplex);
}

// Merges one public field set into a block of the built-in settings.
class MergeTest : public SampleModelTest {
protected:
    void SetUp() override
    {
        SampleModelTest::SetUp();
        FillBuiltInDevmode(&block_);
        memset(&dm_, 0, sizeof dm_);
        dm_.dmSize = sizeof dm_;
    }
    void Merge(DWORD fields)
    {
        dm_.dmFields = fields;
        MergePublicDevmodeFields(&block_, &dm_, L"Office, on LAN");
    }
    DevModeWorkBlock block_;
    DEVMODEW dm_;
};

// A count above the model's maximum prints the maximum, collated or not; below one (refused
// before the job starts) one copy.
TEST_F(MergeTest, CopiesKeepTheModelsRange)
{
    model_->CopiesMax = 99;
    struct {
        BYTE collate;
        SHORT copies;
        WORD want;
    } cases[] = {{1, 999, 99}, {0, 999, 99}, {0, 32767, 99}, {1, 0, 1}, {0, 0, 1}, {0, -5, 1}, {0, 99, 99}, {1, 12, 12}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.collate << " " << c.copies);
        block_.dm.oem.bCollate = c.collate;
        dm_.dmCopies = c.copies;
        Merge(DM_COPIES);
        EXPECT_EQ(c.want, block_.dm.oem.nCopies);
        EXPECT_EQ((SHORT)c.want, block_.dm.dmPublic.dmCopies);
    }
}

TEST_F(MergeTest, PaperSizeFromTheModelList)
{
    OEMDEV &o = block_.dm.oem;
    dm_.dmPaperSize = 8;   // A3
    Merge(DM_PAPERSIZE);
    EXPECT_EQ(8, o.nPaperSize);
    EXPECT_EQ(2970, o.sizPaper.cx);
    EXPECT_EQ(4200, o.sizPaper.cy);
    EXPECT_EQ(43, o.rcMargin.left);
    EXPECT_EQ("A3", U8(block_.dm.dmPublic.dmFormName));

    // The same paper again leaves a width that was changed meanwhile alone.
    o.sizPaper.cx = 1234;
    dm_.dmPaperWidth = 999;
    Merge(DM_PAPERSIZE);
    EXPECT_EQ(1234, o.sizPaper.cx);

    // A code the model does not list changes nothing.
    dm_.dmPaperSize = 70;
    Merge(DM_PAPERSIZE);
    EXPECT_EQ(8, o.nPaperSize);
}

TEST_F(MergeTest, UserSizeIsKeptWithinTheModelLimits)
{
    ASSERT_EQ(900, model_->UserPaperWidthMin);
    ASSERT_EQ(3200, model_->UserPaperWidthMax);
    struct {
        SHORT width, length, wantW, wantL;
    } cases[] = {
        {900, 1390, 900, 1390},   {3200, 4830, 3200, 4830}, {899, 1389, 900, 1390},
        {4000, 6000, 3200, 4830}, {0, -20, 900, 1390},      {2100, 2970, 2100, 2970},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.length);
        dm_.dmPaperSize = 256;
        dm_.dmPaperWidth = c.width;
        dm_.dmPaperLength = c.length;
        Merge(DM_PAPERSIZE);
        EXPECT_EQ(256, block_.dm.oem.nPaperSize);
        EXPECT_EQ(c.wantW, block_.dm.oem.sizPaper.cx);
        EXPECT_EQ(c.wantL, block_.dm.oem.sizPaper.cy);
    }
}

TEST_F(MergeTest, ListedValuesOnly)
{
    OEMDEV &o = block_.dm.oem;
    const SHORT trayBefore = o.nDefaultSource, mediaBefore = o.nMediaType;
    dm_.dmDefaultSource = 12345;
    dm_.dmMediaType = 12345;
    dm_.dmOrientation = 3;
    dm_.dmPrintQuality = 300;
    dm_.dmYResolution = 300;
    const SHORT resoBefore = o.nResoH;
    Merge(DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_ORIENTATION | DM_PRINTQUALITY);
    EXPECT_EQ(trayBefore, o.nDefaultSource);
    EXPECT_EQ(mediaBefore, o.nMediaType);
    EXPECT_EQ(resoBefore, o.nResoH);

    dm_.dmDefaultSource = 258;   // "InTray2"
    dm_.dmMediaType = 259;       // "Thick1"
    dm_.dmPrintQuality = 600;
    dm_.dmYResolution = 600;
    o.nResoHV = 0;
    Merge(DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_YRESOLUTION);
    EXPECT_EQ(258, o.nDefaultSource);
    EXPECT_EQ(259, o.nMediaType);
    EXPECT_EQ(848, o.nResoHV);
    EXPECT_EQ("Office", U8(block_.dm.dmPublic.dmDeviceName));
}

TEST_F(MergeTest, DuplexOnBindingPositions)
{
    OEMDEV &o = block_.dm.oem;
    model_->BindingEdge = 1;
    model_->BookletPrint = 1;
    o.nOrientation = DMORIENT_PORTRAIT;
    o.bNup = 0;
    o.nBinding = 0;
    o.nDuplex = 1;
    dm_.dmDuplex = DMDUP_HORIZONTAL;
    Merge(DM_DUPLEX);
    EXPECT_EQ(2, o.nDuplex);
    EXPECT_EQ(6, o.nBinding);

    dm_.dmDuplex = DMDUP_SIMPLEX;
    o.nBinding = 5;
    Merge(DM_DUPLEX);
    EXPECT_EQ(1, o.nDuplex);
    EXPECT_EQ(0, o.nBinding);

    // A booklet the driver makes is left as it is.
    o.nDuplex = 3;
    dm_.dmDuplex = DMDUP_SIMPLEX;
    Merge(DM_DUPLEX);
    EXPECT_EQ(3, o.nDuplex);
}

TEST_F(MergeTest, DuplexFeedCodeOnAutomaticBinding)
{
    OEMDEV &o = block_.dm.oem;
    model_->BindingEdge = 0;
    model_->BookletPrint = 1;
    o.nPaperSize = 9;
    o.nOutPaperSize = 357;
    o.nOrientation = DMORIENT_PORTRAIT;
    o.bNup = 0;
    o.bLayout = 0;
    struct {
        SHORT dmDuplex, dmOrientation;
        BYTE want;
    } cases[] = {
        {DMDUP_HORIZONTAL, DMORIENT_PORTRAIT, 17},   // rule A: portrait, automatic 15 -> 17
        {DMDUP_VERTICAL, DMORIENT_PORTRAIT, 14},     // rule B needs an automatic 17
        {DMDUP_VERTICAL, DMORIENT_LANDSCAPE, 17},    // rule B: landscape, automatic 15 -> 17
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dmDuplex << " " << c.dmOrientation);
        o.nBinding = 14;
        o.nDuplex = 1;
        dm_.dmDuplex = c.dmDuplex;
        dm_.dmOrientation = c.dmOrientation;
        Merge(DM_DUPLEX);
        EXPECT_EQ(2, o.nDuplex);
        EXPECT_EQ(c.want, o.nBinding);
    }
}

TEST_F(MergeTest, BookletBindingForTheIncomingOrientation)
{
    OEMDEV o = {};
    DEVMODEW in = {};
    struct {
        BYTE bNup, nNup, binding;
        SHORT orientation;
        BYTE want;
    } cases[] = {
        {0, 0, 17, DMORIENT_PORTRAIT, 15},  {0, 0, 16, DMORIENT_LANDSCAPE, 17}, {1, 1, 15, DMORIENT_PORTRAIT, 17},
        {1, 3, 17, DMORIENT_LANDSCAPE, 15}, {1, 7, 17, DMORIENT_PORTRAIT, 17},  {0, 0, 14, DMORIENT_PORTRAIT, 14},
    };
    for (auto &c : cases) {
        o.bNup = c.bNup;
        o.nNup = c.nNup;
        o.nBinding = c.binding;
        in.dmOrientation = c.orientation;
        EXPECT_EQ(c.want != c.binding, MergeBookletBindingPos(&o, &in) != 0);
        EXPECT_EQ(c.want, o.nBinding) << (int)c.nNup << " " << (int)c.binding;
    }
}

}  // namespace
