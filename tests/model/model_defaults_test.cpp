// The default settings records completed from the sample model and from small variants: paper,
// media, finishing, colour, watermark, binding and device-font defaults, the tray media slots
// and the default DeviceOption.
#include <gtest/gtest.h>
#include "model_test_util.h"
#include "oemdev_table.h"
#include "test_support.h"

namespace {

// The font library is found beside this module: the driver directory.
struct FontModule {
    HMODULE module = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
    ~FontModule()
    {
        if (module)
            FreeLibrary(module);
    }
};

// Builds the model of `path`, starts from the built-in records and completes them.
struct Completed {
    ProcessStateGuard guard;
    FontModule fonts;
    PddPtr file;
    ModelPtr model;
    bool Run(const std::string &path, LPCSTR paper = NULL, LPCWSTR library = L"TQDRLAVF.DLL",
             void (*tweak)(ModelInfo *) = NULL)
    {
        file = OpenLinux(path);
        if (!file || !fonts.module)
            return false;
        model.reset(PddBuildModelInfo(file.get()));
        if (!model)
            return false;
        if (tweak)
            tweak(model.get());
        InitDefaultRecords();
        CompleteDefaultOemDev(file.get(), model.get(), paper, fonts.module, library);
        SetDefaultDeviceOption(file.get(), paper);
        return true;
    }
};

INT32 TrayId(LPCSTR section, LPCSTR keyword)
{
    INT32 id = -1;
    EXPECT_TRUE(TrayIdFromKeyword(section, keyword, &id)) << section << " " << keyword;
    return id;
}

TEST(ModelDefaults, SampleModelDefaults)
{
    Completed c;
    ASSERT_TRUE(c.Run(SamplePath()));
    const OEMDEV &o = g_DefaultOemDev;
    // Paper: the default A4 record, and the output paper "as the document".
    EXPECT_EQ(9, +o.nPaperSize);
    EXPECT_EQ(2100, +o.sizPaper.cx);
    EXPECT_EQ(2970, +o.sizPaper.cy);
    EXPECT_EQ(43, +o.rcMargin.left);
    EXPECT_EQ(43, +o.rcMargin.bottom);
    EXPECT_EQ(357, +o.nOutPaperSize);
    EXPECT_EQ(2100, +o.sizOutPaper.cx);
    EXPECT_EQ(2970, +o.sizOutPaper.cy);
    // Media, source, copies.
    EXPECT_EQ(257, +o.nMediaType);
    EXPECT_EQ(257, +o.PTInfoAuto.nPaperType2);
    EXPECT_EQ(257, +o.PTInfoAuto.nPaperWeight);
    EXPECT_EQ(257, +o.PTInfoAuto.nPaperColor);
    EXPECT_EQ(0, +o.PTInfoAuto.nPaperPrePunched);   // "no holes"
    EXPECT_EQ(7, +o.nDefaultSource);
    EXPECT_EQ(1, +o.nCopies);
    EXPECT_EQ(0, +o.bCollate);
    // User paper in 0.1 mm and, with the MFP figure, in 0.001 inch.
    EXPECT_EQ(2100, +o.sizInUserDefPaperMM.cx);
    EXPECT_EQ(2970, +o.sizOutUserDefPaperMM.cy);
    EXPECT_EQ(8268, +o.sizInUserDefPaperIN.cx);
    EXPECT_EQ(11693, +o.sizOutUserDefPaperIN.cy);
    EXPECT_EQ(2100, +o.sizServerPaper.cx);
    EXPECT_EQ(2970, +o.sizServerPaper.cy);
    // Finishing and output.
    EXPECT_EQ(1, +o.nStapleMode);
    EXPECT_EQ(1, +o.nPunchNum);
    EXPECT_EQ(3, +o.nFoldingMode);
    EXPECT_EQ(2, +o.nLayoutMode);
    EXPECT_EQ(0, +o.nOutputMode);
    EXPECT_EQ(1, +o.nOHPMode);
    EXPECT_EQ(1, +o.nPageLoopNum);
    EXPECT_EQ(10, +o.nBindingUp);
    EXPECT_EQ(39, +o.nBindingDown_Inch);
    EXPECT_EQ(1, +o.bBindingSame);
    // Cover, interleave and inserter trays by their default keywords.
    EXPECT_EQ(TrayId("FCoverTray", "FCover_Auto"), +o.nFrontCoverTray);
    EXPECT_EQ(TrayId("BCoverTray", "BCover_Auto"), +o.nBackCoverTray);
    EXPECT_EQ(TrayId("OHPIntTray", "OHPInt_Manual"), +o.nOHPTray);
    EXPECT_EQ(1001, +o.CoverMFP.nPIFCoverTray);
    EXPECT_EQ(1001, +o.CoverMFP.nPIBCoverTray);
    EXPECT_EQ(1, +o.CoverMFP.nPIFInsertPage);
    // Per-page template.
    EXPECT_EQ(1, +g_PerPageTemplate.nPrintType);
    EXPECT_EQ(TrayId("PerPageListPaperSrc", "PPSTraySameAsBody"), +g_PerPageTemplate.nPaperSource);
    EXPECT_EQ(0, +g_PerPageTemplate.nStaple);
    EXPECT_EQ(1, +g_PerPageTemplate.nInsertPage);
    // Locations, numbering, quality.
    EXPECT_EQ(1u, +o.dwOvlSrcType);
    EXPECT_EQ(1, +o.nNumberingStartNum);
    EXPECT_EQ(2, +o.nNumberingDensity);
    EXPECT_EQ(1, +o.nEdgeType);
    EXPECT_EQ(1, +o.byTextEdge);
    EXPECT_EQ(0, +o.byImageEdge);
    EXPECT_EQ(0, +o.bRectOutMode);
    // Colour: tables by keyword, the profile source names and the resolution record.
    EXPECT_EQ(0, +o.nColorMatch);
    EXPECT_EQ(0, +o.ColorChar.nColorChg);
    EXPECT_EQ(1, +o.ColorImage.nColorChg);
    EXPECT_EQ(1, +o.ColorChar.nScreen);
    EXPECT_EQ(2, +o.ColorImage.nScreen);
    EXPECT_EQ(1, +o.ColorGraphics.nScreen);
    EXPECT_EQ(1, +o.ColorGraphics.nMkBlack);
    EXPECT_EQ(0, +o.nColorGraphics);
    EXPECT_EQ(1, +o.nCommonRGBColor);
    EXPECT_EQ(1, +o.nCharRGBColor);
    EXPECT_EQ(0, +o.nGraphicsRGBColor);
    EXPECT_EQ("sRGB", U8(o.CharRGBSc.szProfileName));
    EXPECT_EQ("DeviceRGB", U8(o.GraphRGBSc.szProfileName));
    EXPECT_EQ(1u, +o.SimProfile.dwSrcType);
    EXPECT_EQ(0, +o.byResolution);
    EXPECT_EQ(600, +o.nResoH);
    EXPECT_EQ(848, +o.nResoHV);
    EXPECT_EQ(4, +o.nResoBit);
    // Copy protection of a TYPE3 dialog: a fixed stamp.
    EXPECT_EQ(0, +o.nStampType);
    EXPECT_EQ(1, +o.nFixedStamp);
    EXPECT_EQ(1, +o.nBackPattern);
    // "BindingEdge_MFP": automatic.
    EXPECT_EQ(14, +o.nBinding);
    EXPECT_EQ(1, +o.nFontDownLoad);
    EXPECT_EQ(0u, +c.model->ExcelJobCtrlDefault);
    // Covers done by the printer.
    EXPECT_EQ(4, +o.nFrontCoverMode);
    EXPECT_EQ(4, +o.nBackCoverMode);
    // The default watermark is none: only its position.
    EXPECT_EQ(0, +o.wWmkListPos);
    EXPECT_EQ("", U8(o.WmkInfo.szWmkTitle));
}

TEST(ModelDefaults, TrayMediaSlotsSkipTheAutomaticTray)
{
    Completed c;
    ASSERT_TRUE(c.Run(SamplePath()));
    const char *keys[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayManual"};
    const INT32 ids[] = {257, 258, 259, 260, 4};
    for (int i = 0; i < 5; i++) {
        const PTInfo &t = g_DefaultOemDev.PTInfoEach[i];
        EXPECT_STREQ(keys[i], t.szKey);
        EXPECT_EQ(ids[i], +t.nValue);
        EXPECT_EQ(257, +t.nPaperType2);
        EXPECT_EQ(257, +t.nPaperWeight);
        EXPECT_EQ(0, +t.nPaperPrePunched);
    }
    // Slots without a tray keep their built-in values.
    OEMDEV builtin;
    OemDevFillTemplate(&builtin);
    EXPECT_EQ(0, memcmp(&builtin.PTInfoEach[5], &g_DefaultOemDev.PTInfoEach[5], 5 * sizeof(PTInfo)));
}

TEST(ModelDefaults, PaperNameChoosesTheRecord)
{
    const struct {
        LPCSTR name;
        SHORT code, width;
    } cases[] = {{"Letter", 1, 2159}, {"a3", 8, 2970}, {"NoSuchPaper", 9, 2100}, {NULL, 9, 2100}};
    for (const auto &k : cases) {
        Completed c;
        ASSERT_TRUE(c.Run(SamplePath(), k.name));
        EXPECT_EQ(k.code, +g_DefaultOemDev.nPaperSize) << (k.name ? k.name : "(null)");
        EXPECT_EQ(k.width, +g_DefaultOemDev.sizPaper.cx);
        for (const TrayPaperRecord &t : g_DefaultDeviceOption.trays)
            EXPECT_EQ(k.code, +t.PaperSize);
    }
}

TEST(ModelDefaults, DefaultDeviceOption)
{
    Completed c;
    ASSERT_TRUE(c.Run(SamplePath()));
    for (const TrayPaperRecord &t : g_DefaultDeviceOption.trays) {
        EXPECT_EQ(257, +t.PaperType);
        EXPECT_EQ(257, +t.PaperWeight);
        EXPECT_EQ(257, +t.PaperColor);
        EXPECT_EQ(0, +t.PaperPrePunched);   // "no holes", id 0: nothing to write
        EXPECT_EQ(1, +t.PaperDir);   // not named by the data file: built in
    }
    EXPECT_EQ(1, +g_DefaultDeviceOption.AutoAcquisition);
    EXPECT_EQ(1, +g_DefaultDeviceOption.EMFSpool);
    EXPECT_EQ(0, +g_DefaultDeviceOption.EncryptionKey);
}

// A zero default id of a media section leaves the built-in media of the trays.
TEST(ModelDefaults, ZeroMediaIdsKeepBuiltInTrayMedia)
{
    std::string path = CompileModel(R"(
section MediaType
  @z record optmedia Unknown "?" 0 0 NONE
  default @z
end
section MediaColor
  @c record optbasic Yellow "?" 258 Y
  default @c
end)");
    ASSERT_FALSE(path.empty());
    Completed c;
    ASSERT_TRUE(c.Run(path));
    for (const TrayPaperRecord &t : g_DefaultDeviceOption.trays) {
        EXPECT_EQ(256, +t.PaperType);
        EXPECT_EQ(258, +t.PaperColor);
        EXPECT_EQ(DMPAPER_A4, +t.PaperSize);   // no PaperSize section
    }
    EXPECT_EQ(1, +g_DefaultDeviceOption.AutoAcquisition);
}

// Output paper with a size of its own, the inch twins without the MFP figure, and shifts.
TEST(ModelDefaults, OutputPaperUserPaperAndShifts)
{
    std::string path = CompileModel(R"(
section PaperSize
  @a4 record paper A4 "A4" 9 2100 2970
  default @a4
end
section OutPaperSize
  record outpaper Out_SameAsPaper "=" 357
  @b5 record outpaper Out_B5 "B5" 13 1820 2570
  default @b5
end
section UserPaper_Width
  range 900 3200 2100
end
section BindShift_Front
  range 0 500 50
end
section BindShift_Back
  range 0 500 70
end
section ImgShiftMFP_FrontH
  range -50 50 -3
end
section ImgShiftMFP_BackV
  range -50 50 12
end)");
    ASSERT_FALSE(path.empty());
    Completed c;
    ASSERT_TRUE(c.Run(path));
    const OEMDEV &o = g_DefaultOemDev;
    EXPECT_EQ(13, +o.nOutPaperSize);
    EXPECT_EQ(1820, +o.sizOutPaper.cx);
    EXPECT_EQ(2570, +o.sizOutPaper.cy);
    EXPECT_EQ(827, +o.sizInUserDefPaperIN.cx);
    EXPECT_EQ(827, +o.sizOutUserDefPaperIN.cx);
    EXPECT_EQ(197, +o.nBindingUp_Inch);
    EXPECT_EQ(276, +o.nBindingDown_Inch);
    EXPECT_EQ(0, +o.bBindingSame);
    EXPECT_EQ(-30, +o.ImgShiftFronSide.nX);
    EXPECT_EQ(-117, +o.ImgShiftFronSide.nX_Inch);
    EXPECT_EQ(120, +o.ImgShiftBackSide.nY);
    EXPECT_EQ(472, +o.ImgShiftBackSide.nY_Inch);
}

const char kWatermarks[] = R"(
section Watermark
  record watermark WM_None "none"
  record watermark WM_001 "Secret" "SECRET" "Arial" 1 72 0x0000FF 45 100 200 2
  @wm record watermark WM_002 "Draft" "DRAFT" "Courier New" 2 60 0x00FF00 30 -5 7 1
  default @wm
end)";

void ColourDevice(ModelInfo *m) { m->ColorDevice = 1; }

TEST(ModelDefaults, DefaultWatermark)
{
    std::string path = CompileModel(kWatermarks);
    ASSERT_FALSE(path.empty());
    for (bool colour : {true, false}) {
        Completed c;
        ASSERT_TRUE(c.Run(path, NULL, L"TQDRLAVF.DLL", colour ? ColourDevice : NULL));
        const OEMDEV &o = g_DefaultOemDev;
        EXPECT_EQ(2, +o.wWmkListPos);
        EXPECT_EQ("Draft", U8(o.WmkInfo.szWmkTitle));
        EXPECT_EQ("DRAFT", U8(o.WmkInfo.szWmkStr));
        EXPECT_EQ("Courier New", U8(o.WmkInfo.szFontName));
        EXPECT_EQ(2, +o.WmkInfo.nStyle);
        EXPECT_EQ(60, +o.WmkInfo.wSize);
        EXPECT_EQ(colour ? 0x00FF00u : 0x808080u, +o.WmkInfo.crColor);
        EXPECT_EQ(30, +o.WmkInfo.nAngle);
        EXPECT_EQ(-5, +o.WmkInfo.ptWmkPos.x);
        EXPECT_EQ(7, +o.WmkInfo.ptWmkPos.y);
        EXPECT_EQ(1, +o.WmkInfo.wFrame);
    }
    // "WM_None" as the default sets the position only.
    std::string none = CompileModel(R"(
section Watermark
  record watermark WM_001 "Secret" "SECRET" "Arial" 1 72 0x0000FF 45 100 200 2
  @n record watermark WM_None "none" "x" "Arial" 1 72 0x0000FF
  default @n
end)");
    Completed c;
    ASSERT_TRUE(c.Run(none));
    OEMDEV builtin;
    OemDevFillTemplate(&builtin);
    EXPECT_EQ(1, +g_DefaultOemDev.wWmkListPos);
    EXPECT_EQ(0, memcmp(&builtin.WmkInfo, &g_DefaultOemDev.WmkInfo, sizeof(WMInfo)));
}

void NoBindingEdge(ModelInfo *m) { m->BindingEdge = 0; }
void CopyProtectType3(ModelInfo *m) { m->CopyProtect_DlgType = 3; }

TEST(ModelDefaults, BindingPosition)
{
    // Models with a binding edge: by the template's orientation, portrait 0, landscape 2.
    for (BYTE orientation : {1, 2}) {
        ProcessStateGuard guard;
        FontModule fonts;
        PddPtr file = OpenLinux(SamplePath());
        ASSERT_TRUE(file);
        ModelPtr model(PddBuildModelInfo(file.get()));
        ASSERT_TRUE(model);
        model->BindingEdge = 1;
        InitDefaultRecords();
        g_DefaultOemDev.nOrientation = orientation;
        CompleteDefaultOemDev(file.get(), model.get(), NULL, fonts.module, L"TQDRLAVF.DLL");
        EXPECT_EQ(orientation == 1 ? 0 : 2, +g_DefaultOemDev.nBinding);
    }
    // Other models: the "BindingEdge_MFP" default keyword.
    std::string path = CompileModel(R"(
section BindingEdge_MFP
  record text AutoBinding - "auto"
  @r record text RightBinding - "right"
  default @r
end)");
    ASSERT_FALSE(path.empty());
    Completed other;
    ASSERT_TRUE(other.Run(path, NULL, L"TQDRLAVF.DLL", NoBindingEdge));
    EXPECT_EQ(16, +g_DefaultOemDev.nBinding);
}

TEST(ModelDefaults, CopyProtectStampByDialogType)
{
    std::string path = CompileModel(R"(
section CPE_StringTYPE3_op
  record text CPE_COPY - "COPY"
  @m record text cpe_machinesetting3 - "3"
  default @m
end)");
    ASSERT_FALSE(path.empty());
    // Without the TYPE3 dialog the stamp fields stay as built in.
    OEMDEV builtin;
    OemDevFillTemplate(&builtin);
    {
        Completed c;
        ASSERT_TRUE(c.Run(path));
        EXPECT_EQ(+builtin.nStampType, +g_DefaultOemDev.nStampType);
        EXPECT_EQ(+builtin.nRecordStamp, +g_DefaultOemDev.nRecordStamp);
        EXPECT_EQ(+builtin.nFixedStamp, +g_DefaultOemDev.nFixedStamp);
    }
    Completed c;
    ASSERT_TRUE(c.Run(path, NULL, L"TQDRLAVF.DLL", CopyProtectType3));
    EXPECT_EQ(1, +g_DefaultOemDev.nStampType);
    EXPECT_EQ(3, +g_DefaultOemDev.nRecordStamp);
}

// ---- device-font substitutes ----

struct FontRow {
    std::string tt, prn;
    int index;
};

std::vector<FontRow> FontRows()
{
    std::vector<FontRow> rows;
    const OEMDEV &o = g_DefaultOemDev;
    for (int r = 0; r < +o.SubFontEntryNum && r < 27; r++) {
        rows.push_back({std::string(o.SubTTFontName[r], strnlen(o.SubTTFontName[r], 32)),
                        std::string(o.SubPrnFontName[r], strnlen(o.SubPrnFontName[r], 32)), +o.bySubPrnFontIndex[r]});
        DWORD sum = 0;
        for (int i = 0; i < 32; i++)
            sum += (BYTE)o.SubTTFontName[r][i];
        EXPECT_EQ(sum, +o.SubTTFontNameNumber[r]) << r;
    }
    return rows;
}

TEST(ModelDefaults, FontSubstitutesMatchedThroughTheLibrary)
{
    Completed c;
    ASSERT_TRUE(c.Run(SamplePath()));
    std::vector<FontRow> rows = FontRows();
    ASSERT_EQ(9u, rows.size());
    // Font numbers as the library hands them out (its resource order).
    EXPECT_EQ("Arial", rows[0].tt);
    EXPECT_EQ("Arial", rows[0].prn);
    EXPECT_EQ(5, rows[0].index);
    EXPECT_EQ("Courier New", rows[1].tt);
    EXPECT_EQ("Courier", rows[1].prn);
    EXPECT_EQ(11, rows[1].index);
    EXPECT_EQ("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", rows[5].tt);   // CP932 text
    EXPECT_EQ("HGGothic-Bold", rows[5].prn);
    EXPECT_EQ(29, rows[5].index);
    for (size_t r = 9; r < 27; r++)
        EXPECT_EQ(0, +g_DefaultOemDev.SubTTFontName[r][0]);
}

TEST(ModelDefaults, FontRowsNotOfferedAreSkipped)
{
    std::string path = CompileModel(R"(
section XLFontSubList
  record fontsub Tahoma NoSuchDeviceFont
  record fontsub "Times New Roman" "times new roman"
end)");
    ASSERT_FALSE(path.empty());
    Completed c;
    ASSERT_TRUE(c.Run(path));
    std::vector<FontRow> rows = FontRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("Times New Roman", rows[0].tt);
    EXPECT_EQ("times new roman", rows[0].prn);
    EXPECT_EQ(23, rows[0].index);
}

void ColorSettingType2(ModelInfo *m) { m->Dlg_ColorSetting = 2; }

TEST(ModelDefaults, WithoutLibraryTheBuiltInRowsStand)
{
    // 9 rows, or 5 without the Japanese fonts for colour-setting dialog type 2.
    for (bool type2 : {false, true}) {
        Completed c;
        ASSERT_TRUE(c.Run(SamplePath(), NULL, L"NOSUCHFONTLIB.DLL", type2 ? ColorSettingType2 : NULL));
        std::vector<FontRow> rows = FontRows();
        ASSERT_EQ(type2 ? 5u : 9u, rows.size());
        EXPECT_EQ("Courier", rows[1].prn);
        EXPECT_EQ(11, rows[1].index);
        EXPECT_EQ(489u, +g_DefaultOemDev.SubTTFontNameNumber[0]);
    }
    // With the library but without the section the table is empty.
    std::string path = CompileModel("");
    Completed c;
    ASSERT_TRUE(c.Run(path));
    EXPECT_EQ(0, +g_DefaultOemDev.SubFontEntryNum);
    EXPECT_EQ(0, +g_DefaultOemDev.SubTTFontName[0][0]);
}

}  // namespace

namespace {

// Cut and scrambled copies of the sample: the build and the completion read what is there and
// keep the built-in values for the rest; the record's header is never touched.
TEST(ModelDefaults, DamagedFilesAreReadSafely)
{
    std::vector<BYTE> sample = ReadBytes(SamplePath());
    ASSERT_GT(sample.size(), 4096u);
    std::vector<std::vector<BYTE>> variants;
    for (size_t cut : {size_t(8), size_t(300), sample.size() / 3, sample.size() / 2, sample.size() - 1})
        variants.emplace_back(sample.begin(), sample.begin() + cut);
    for (DWORD seed = 1; seed <= 6; seed++) {
        std::vector<BYTE> bytes = sample;
        // Offsets and counts turned into huge or negative values at scattered places.
        for (size_t at = seed * 52; at + 4 <= bytes.size(); at += 1021 * seed)
            PutU32(bytes, (DWORD)at, seed % 2 ? 0x7FFFFFF0u : 0xFFFFFFFFu);
        variants.push_back(bytes);
    }
    for (size_t i = 0; i < variants.size(); i++) {
        std::string path = WriteTemp(variants[i], "damaged.zpd");
        Completed c;
        ASSERT_TRUE(c.Run(path, "A4")) << i;
        EXPECT_EQ(+OEMDEV_SIZE, +g_DefaultOemDev.dwSize) << i;
        EXPECT_EQ(OEMDEV_SIGNATURE, +g_DefaultOemDev.dwSignature) << i;
        EXPECT_LE(+g_DefaultOemDev.SubFontEntryNum, 27) << i;
    }
}

}  // namespace
