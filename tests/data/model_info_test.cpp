// The model descriptor readers: the sample model read back with the values of its sources,
// the value rules of FeatureSetting and DevInfo on a table of cases, and the fallbacks.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include "pdd_test_util.h"
#include "pdd_walk.h"
#include "test_support.h"

namespace {

struct FieldValue {
    const char *name;
    size_t offset;
    DWORD value;
};
#define FV(field, v) {#field, offsetof(ModelInfo, field), v}

DWORD FieldOf(const ModelInfo &m, size_t offset)
{
    DWORD v;
    memcpy(&v, (const BYTE *)&m + offset, sizeof v);
    return v;
}

// The FeatureSetting fields of the sample model that are not 0 (data/TQDRLAVD.zps).
const FieldValue kSampleFeatures[] = {
    FV(SeparatePagePrint, 1), FV(Separator_HostName, 1), FV(OHP_Interleave, 1), FV(OHP_Interleave_op, 1),
    FV(Dlg_ColorAdjust, 1), FV(Dlg_ColorAdjustType, 2), FV(ColorSeparation, 1), FV(TonerSave, 1),
    FV(Point4Character, 1), FV(DiminBarcode, 1), FV(ImageCompression, 1), FV(QualityOption, 1),
    FV(Smoothing, 1), FV(Smoothing_op, 1), FV(Thinning, 1), FV(Thinning_op, 1), FV(EdgeType, 1),
    FV(EdgeType_op, 1), FV(PatternQuality, 1), FV(ColorProfileSource, 1), FV(ColorAdjustIccProf, 1),
    FV(Dlg_ColorSetting, 3), FV(PaperOption1, 1), FV(Poster, 1), FV(PerPageSetting, 1), FV(PICover, 1),
    FV(MediaTypeDetail, 1), FV(MediaWeight, 1), FV(MediaColor, 1), FV(MediaPrePunched, 1), FV(JobOffset, 1),
    FV(BoxSave, 1), FV(Chapter, 1), FV(BookletPrint, 1), FV(BindingShift, 1), FV(ImageShift, 1),
    FV(ImageShift_SwitchSetup, 1), FV(Staple, 1), FV(HolePunch, 1), FV(CenterStaple, 1), FV(CenterErase, 1),
    FV(Folding, 1), FV(DivideOutput, 1), FV(OutputTray, 1), FV(OutputOrder, 1), FV(Tandem, 1),
    FV(TABImageShift, 1), FV(PaperArrangement, 1), FV(PPS_PaperSrc, 1), FV(PPS_MediaType, 1),
    FV(PPS_Staple, 1), FV(PPS_FinishStapling, 1), FV(PPS_HolePunch, 1), FV(PPS_TabPaper, 1),
    FV(PPS_TabPosition, 1), FV(PPS_TabPaperSetting, 1), FV(Dlg_MediaType_DevStatus, 1), FV(PPS_InsertPage, 1),
    FV(PPS_PunchSetting, 1), FV(PPS_StapleSetting, 1), FV(Overlay_DlgType, 1), FV(HeaderFooter, 1),
    FV(NumberDlg_Type, 1), FV(NumberDlg_Color, 1), FV(CopyProtect, 1), FV(Overlay, 1),
    FV(PrinterOverlay_MgrType, 1), FV(DateTimePage, 1), FV(HeaderFooterNumber_HF, 1),
    FV(CopyProtect_DlgType, 3), FV(DateTimePage_DlgType, 1), FV(HeaderFooter_DlgType, 2), FV(TwoColor, 1),
    FV(GlossyMode, 1), FV(EMFSpool, 1), FV(UserAuthentication, 1), FV(AccountTrack, 1),
    FV(PaperSourceTraySetting, 1), FV(PrintPosition, 1), FV(FirstSheetAll, 1), FV(UserData, 1),
    FV(ExcelJobCtrl, 1), FV(RectOutMode, 1), FV(EncryptionKey, 1), FV(MediaTypeInfo, 1), FV(VerifyAuthentic, 1),
    FV(CustomPaperType, 3), FV(ImageShiftPrint, 1), FV(OHPPrint, 1), FV(AuthenticationServerSetting, 1),
    FV(AuthenticationVerify, 1), FV(PublicUserAuthentication, 1), FV(UserAuthentication2, 1),
    FV(AccountTrackSetting, 1), FV(MultiDepartmentMng, 1), FV(EmailNotify, 1), FV(TreeDomainName, 1),
    FV(Watermark_DrawType, 1), FV(Dlg_MediaType, 2), FV(VZPJLVer, 3), FV(PPS_LVEditLines, 64),
};

const size_t kFeatureWords = offsetof(ModelInfo, CopiesMax) / 4;

// Every FeatureSetting word of `m` against a table; words the table lacks must be 0.
void ExpectFeatures(const ModelInfo &m, const FieldValue *table, size_t n)
{
    std::vector<DWORD> want(kFeatureWords, 0);
    std::vector<const char *> names(kFeatureWords, "(not in the table)");
    for (size_t i = 0; i < n; i++) {
        want[table[i].offset / 4] = table[i].value;
        names[table[i].offset / 4] = table[i].name;
    }
    for (size_t w = 0; w < kFeatureWords; w++)
        EXPECT_EQ(FieldOf(m, w * 4), want[w]) << names[w] << " (word " << w << ")";
}

struct ModelFile {
    PddPtr file;
    ModelInfo model = {};
    explicit ModelFile(const std::string &linuxPath) : file(OpenLinux(linuxPath)) {}
    ~ModelFile() { FreeMachines(&model); }
};

// A data file with one FeatureSetting (or DevInfo) section of the given rows.
std::string KeyValueFile(const char *section, const std::vector<std::pair<std::string, std::string>> &rows)
{
    std::string src = std::string("layout long\nsection ") + section + "\n";
    for (const auto &r : rows)
        src += "  kv \"" + r.first + "\" \"" + r.second + "\"\n";
    return CompileSource(src + "end\n");
}

TEST(ModelInfoSample, ReadsBackTheValuesOfItsSources)
{
    PlatSetConfig("WINPLAT_ACP", "932");
    ModelFile f(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(f.file);
    ReadFeatureSettings(f.file.get(), &f.model, MODEL_READ_JA_LOCALE);
    ReadDevInfo(f.file.get(), &f.model);
    ReadMachineInfo(f.file.get(), &f.model);
    ReadPaperSizeFigure(f.file.get(), &f.model);
    ReadLanguageId(f.file.get(), &f.model);
    const ModelInfo &m = f.model;
    ExpectFeatures(m, kSampleFeatures, sizeof kSampleFeatures / sizeof kSampleFeatures[0]);

    EXPECT_EQ(+m.PrintRatePPM, 35);
    EXPECT_EQ(+m.PrintRate, 35);
    EXPECT_EQ(+m.PrintRateUnit, 1);
    EXPECT_EQ(+m.PrintableWidth, 4572);
    EXPECT_EQ(+m.DevStaple, 1u);
    EXPECT_EQ(+m.ColorDevice, 1u);
    EXPECT_EQ(+m.PdlVersionMajor, 2);
    EXPECT_EQ(+m.PdlVersionMinor, 1);
    EXPECT_EQ(+m.MachineEncryption, 1);
    EXPECT_EQ(+m.DmColor, 1);
    EXPECT_EQ(+m.PaperFigureMfp, 1u);
    EXPECT_EQ(+m.LanguageId, 0x11u);

    ASSERT_EQ(+m.MachineCount, 4u);
    const struct {
        const char *name;
        DWORD attrs;
        const char *lastKey, *lastValue;
    } machines[] = {{"TQ-C3525", 3, "PrintRate", "25"},
                    {"TQ-C4535", 3, "PrintRate", "35"},
                    {"TQ-C5545", 4, "EncryptionKeyV2", "TQC5545-AES256"}};
    for (DWORD i = 0; i < 3; i++) {
        const MachineEntry &e = m.MachineTable[i];
        EXPECT_STREQ(e.szName, machines[i].name);
        ASSERT_EQ(e.dwAttrCount, machines[i].attrs + 1);
        EXPECT_STREQ(e.pAttrs[0].szKey, "PrintableWidth");
        EXPECT_STREQ(e.pAttrs[e.dwAttrCount - 2].szKey, machines[i].lastKey);
        EXPECT_STREQ(e.pAttrs[e.dwAttrCount - 2].szValue, machines[i].lastValue);
        EXPECT_EQ(e.pAttrs[e.dwAttrCount - 1].szKey[0], 0);
    }
    EXPECT_EQ(+m.MachineTable[3].szName[0], 0);
    EXPECT_EQ(+m.MachineTable[3].pAttrs, nullptr);
}

TEST(ModelInfoFeatures, MissingSectionGivesTheAbsentValues)
{
    ModelFile f(KeyValueFile("DevInfo", {{"PrintRate", "20"}}));
    ASSERT_TRUE(f.file);
    memset(&f.model, 0, sizeof f.model);
    ReadFeatureSettings(f.file.get(), &f.model);
    const FieldValue absent[] = {
        FV(Separator_HostName, 1),      FV(Separator_AccessNum, 1), FV(Dlg_MediaType_DevStatus, 1),
        FV(MediaTypeInfo, 1),           FV(VerifyAuthentic, 1),     FV(PublicUserAuthentication, 1),
        FV(PPS_LVEditLines, 20),
    };
    ExpectFeatures(f.model, absent, sizeof absent / sizeof absent[0]);
    ReadFeatureSettings(f.file.get(), NULL);
}

// One field after reading the rows; rows of one case are read in order.
TEST(ModelInfoFeatures, ValueRules)
{
    typedef std::vector<std::pair<std::string, std::string>> Rows;
    const struct {
        Rows rows;
        FieldValue field;
    } cases[] = {
        {{{"Staple", "enable"}}, FV(Staple, 1)},
        {{{"staple", "ENABLE"}}, FV(Staple, 1)},
        {{{"Staple", "Enabled"}}, FV(Staple, 0)},
        {{{"Staple", "Enable "}}, FV(Staple, 0)},
        {{{"Staple", "Enable"}, {"Staple", "Disable"}}, FV(Staple, 0)},
        {{{"SeparatePagePrint", "Driver"}}, FV(SeparatePagePrint, 1)},
        {{{"SeparatePagePrint", "Driver"}}, FV(SeparatePageByDriver, 1)},
        {{{"SeparatePagePrint", "disable"}}, FV(SeparatePagePrint, 0)},
        {{{"Dlg_ColorSetting", "TYPE3"}}, FV(Dlg_ColorSetting, 3)},
        {{{"Dlg_ColorSetting", "type255"}}, FV(Dlg_ColorSetting, 255)},
        {{{"Dlg_ColorSetting", "TYPE03"}}, FV(Dlg_ColorSetting, 1)},
        {{{"Dlg_ColorSetting", "TYPE0"}}, FV(Dlg_ColorSetting, 1)},
        {{{"Dlg_ColorSetting", "TYPE256"}}, FV(Dlg_ColorSetting, 1)},
        {{{"Dlg_ColorSetting", "Type"}}, FV(Dlg_ColorSetting, 1)},
        {{{"Dlg_ColorAdjust", "Disable"}}, FV(Dlg_ColorAdjustType, 1)},
        {{{"PPS_LVEditLines", "5"}}, FV(PPS_LVEditLines, 20)},
        {{{"PPS_LVEditLines", "64"}}, FV(PPS_LVEditLines, 64)},
        {{{"PPS_LVEditLines", "300"}}, FV(PPS_LVEditLines, 256)},
        {{{"PPS_LVEditLines", "abc"}}, FV(PPS_LVEditLines, 20)},
        {{{"VZPJLVer", "-3"}}, FV(VZPJLVer, 0)},
        {{{"VZPJLVer", " 12x"}}, FV(VZPJLVer, 12)},
        {{{"VZPJLVer", ""}}, FV(VZPJLVer, 0)},
        {{{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Auto"}}, FV(OHP_Interleave_op, 1)},
        {{{"OHP_Interleave_op", "Auto"}, {"OHP_Interleave", "Enable"}}, FV(OHP_Interleave_op, 0)},
        {{{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Disable"}}, FV(OHP_Interleave_op, 0)},
        {{{"HeaderFooterNumber", "Number"}}, FV(HeaderFooterNumber_Num, 1)},
        {{{"HeaderFooterNumber", "Number"}}, FV(HeaderFooterNumber_HF, 0)},
        {{{"2Color", "Enable"}}, FV(TwoColor, 1)},
        {{{"UserAuthentication", "Enable"}}, FV(UserAuthentication2, 1)},
        {{{"BindingEdge", "4bind"}}, FV(BindingEdge, 1)},
        {{{"ColorProfileSource", "Local"}}, FV(ColorProfileSource, 0)},
        {{{"Overlay_DlgType", "SoftOverlay"}}, FV(Overlay_DlgType, 1)},
        {{{"PublicUserAuthentication", "Disable"}}, FV(PublicUserAuthentication, 0)},
        {{{"MediaTypeInfo", "Disable"}}, FV(MediaTypeInfo, 0)},
    };
    for (const auto &c : cases) {
        ModelFile f(KeyValueFile("FeatureSetting", c.rows));
        ASSERT_TRUE(f.file);
        ReadFeatureSettings(f.file.get(), &f.model);
        EXPECT_EQ(FieldOf(f.model, c.field.offset), c.field.value)
            << c.field.name << " after " << c.rows[0].first << "=" << c.rows[0].second;
    }
}

// "Enable_JALocale" counts only in the user-interface library, and only on a Japanese locale.
TEST(ModelInfoFeatures, SmoothingOnTheUsersLocale)
{
    ModelFile f(KeyValueFile("FeatureSetting", {{"Smoothing", "Enable_JALocale"}}));
    ASSERT_TRUE(f.file);
    const struct {
        const char *acp;
        DWORD options, smoothing;
    } cases[] = {{"932", MODEL_READ_JA_LOCALE, 1}, {"1252", MODEL_READ_JA_LOCALE, 0}, {"932", 0, 0}};
    for (const auto &c : cases) {
        PlatSetConfig("WINPLAT_ACP", c.acp);
        ReadFeatureSettings(f.file.get(), &f.model, c.options);
        EXPECT_EQ(+f.model.Smoothing, c.smoothing) << c.acp << " " << c.options;
    }
    PlatSetConfig("WINPLAT_ACP", NULL);
    WCHAR country[8];
    EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY, country, 8), 3);
    EXPECT_EQ(U8(country), "81");
    EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY, country, 2), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST(ModelInfoDevInfo, ValueRules)
{
    const struct {
        const char *key, *value;
        int unit;
        DWORD staple;
        int encryption, dmColor, major, minor;
    } cases[] = {
        {"PrintRateUnit", "ipm", 4, 0, 0, 0, 0, 0}, {"PrintRateUnit", "PPM", 1, 0, 0, 0, 0, 0},
        {"PrintRateUnit", "cps", 2, 0, 0, 0, 0, 0}, {"Staple", "true", 0, 1, 0, 0, 0, 0},
        {"Staple", "Yes", 0, 0, 0, 0, 0, 0},        {"MachineEncryption", "DES", 0, 0, 2, 0, 0, 0},
        {"dmColor", "DMCOLOR_MONOCHROME", 0, 0, 0, 2, 0, 0}, {"PDLType", "PCLXL2.1", 0, 0, 0, 0, 2, 1},
        {"PDLType", "PCLXL3", 0, 0, 0, 0, 3, 0},    {"PDLType", "PCLXL", 0, 0, 0, 0, 0, 0},
        {"PDLType", "XL21", 0, 0, 0, 0, 21, 1},
    };
    for (const auto &c : cases) {
        ModelFile f(KeyValueFile("DevInfo", {{c.key, c.value}}));
        ASSERT_TRUE(f.file);
        ReadDevInfo(f.file.get(), &f.model);
        const ModelInfo &m = f.model;
        EXPECT_EQ(+m.PrintRateUnit, c.unit) << c.key << "=" << c.value;
        EXPECT_EQ(+m.DevStaple, c.staple) << c.key << "=" << c.value;
        EXPECT_EQ(+m.MachineEncryption, c.encryption) << c.key << "=" << c.value;
        EXPECT_EQ(+m.DmColor, c.dmColor) << c.key << "=" << c.value;
        EXPECT_EQ(+m.PdlVersionMajor, c.major) << c.key << "=" << c.value;
        EXPECT_EQ(+m.PdlVersionMinor, c.minor) << c.key << "=" << c.value;
    }
}

TEST(ModelInfoSections, MissingSectionsAndPaperFigure)
{
    ModelFile f(KeyValueFile("PaperSizeFigure", {{"FigureType", "mfp"}, {"FigureType", "Other"}}));
    ASSERT_TRUE(f.file);
    f.model.LanguageId = 7;
    ReadMachineInfo(f.file.get(), &f.model);
    ReadLanguageId(f.file.get(), &f.model);
    ReadPaperSizeFigure(f.file.get(), &f.model);
    EXPECT_EQ(+f.model.MachineCount, 0u);
    EXPECT_EQ(+f.model.MachineTable, nullptr);
    EXPECT_EQ(+f.model.LanguageId, 7u);
    EXPECT_EQ(+f.model.PaperFigureMfp, 1u);
}

// Counts the file supplies are bounded by what the file holds; names are cut to 15 characters.
TEST(ModelInfoSections, CountsAreBoundedByTheFile)
{
    std::string path = CompileSource(R"(layout long
include "records.zps"
section FeatureSetting
  index @head
  @head block : u32 0x7FFFFFFF u32 0 u32 @row
  @row block : char[32] Staple char[32] Enable
end
section MachineInfo
  record machine SixteenCharsLong 1000000 @attr
  @attr block attr ABCDEFGHIJKLMNOP -
  record machine Far 5 0xFFFFFF00
end
)");
    ASSERT_FALSE(path.empty());
    ModelFile f(path);
    ASSERT_TRUE(f.file);
    ReadFeatureSettings(f.file.get(), &f.model);
    ReadMachineInfo(f.file.get(), &f.model);
    EXPECT_EQ(+f.model.Staple, 1u);
    ASSERT_EQ(+f.model.MachineCount, 3u);
    const MachineEntry &e = f.model.MachineTable[0];
    EXPECT_STREQ(e.szName, "SixteenCharsLon");
    EXPECT_GE(e.dwAttrCount, 2u);
    EXPECT_LE(e.dwAttrCount * sizeof(MachineAttr), f.file->dwSize);
    EXPECT_STREQ(e.pAttrs[0].szKey, "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(f.model.MachineTable[1].szName, "Far");
    EXPECT_EQ(+f.model.MachineTable[1].dwAttrCount, 1u);
}

// Machines that all claim one long run of attributes share what the file holds: the first gets
// the run, the others what is left, so a damaged file costs memory in proportion to its size.
TEST(ModelInfoSections, MachinesShareTheAttributesTheFileHolds)
{
    std::string source = "layout long\ninclude \"records.zps\"\nsection MachineInfo\n";
    for (int i = 0; i < 200; i++)
        source += "  record machine M" + std::to_string(i) + " 1000000 @attr\n";
    source += "  @attr block attr PrintableWidth 4000\n  block attr PrintRate 35\nend\n";
    std::string path = CompileSource(source);
    ASSERT_FALSE(path.empty());
    ModelFile f(path);
    ASSERT_TRUE(f.file);
    ReadMachineInfo(f.file.get(), &f.model);
    ASSERT_EQ(+f.model.MachineCount, 201u);
    const MachineEntry *table = f.model.MachineTable;
    EXPECT_STREQ(table[0].pAttrs[0].szKey, "PrintableWidth");
    EXPECT_STREQ(table[0].pAttrs[1].szValue, "35");
    DWORD attrs = 0;
    for (DWORD i = 0; i < 200; i++) {
        EXPECT_EQ(table[i].szName, "M" + std::to_string(i));
        attrs += table[i].dwAttrCount - 1;
    }
    EXPECT_GE(table[0].dwAttrCount, 3u);
    EXPECT_LE(attrs * sizeof(MachineAttr), f.file->dwSize);
}

// The machine table ends at the first machine without a name, as its readers do: nothing after it
// is kept.
TEST(ModelInfoSections, MachineTableEndsAtAMachineWithoutName)
{
    std::string path = CompileSource(R"(layout long
include "records.zps"
section MachineInfo
  record machine A 1 @attr
  record machine "" 1 @attr
  record machine C 1 @attr
  @attr block attr PrintRate 35
end
)");
    ASSERT_FALSE(path.empty());
    ModelFile f(path);
    ASSERT_TRUE(f.file);
    ReadMachineInfo(f.file.get(), &f.model);
    ASSERT_EQ(+f.model.MachineCount, 2u);
    EXPECT_STREQ(f.model.MachineTable[0].szName, "A");
    EXPECT_STREQ(f.model.MachineTable[0].pAttrs[0].szValue, "35");
    EXPECT_EQ(+f.model.MachineTable[1].szName[0], 0);
    EXPECT_EQ(+f.model.MachineTable[1].pAttrs, nullptr);
}

// A section of rows with 256-byte values, then a text so that the rows do not end the file.
std::string LongKeyValueFile(const std::string &rows)
{
    return CompileSource("layout long\nsection Settings\n  kvwidth 256\n" + rows +
                         "end\nsection Tail\n  record : ansi \"tail text\"\nend\n");
}

std::string LongValue(PddFile *f, const char *key, DWORD *error)
{
    char value[PDD_KEY_VALUE_LONG + 1];
    strcpy(value, "(untouched)");
    SetLastError(0);
    BOOL ok = PddReadKeyValue(f, "Settings", key, value, sizeof value);
    *error = ok ? 0 : GetLastError();
    return value;
}

// The shop, download-tool and vendor-word sections: the last row of the key wins, keys are
// compared whole without regard to case, and a key or value that fills its field ends there.
TEST(ModelInfoSections, LongKeyValueRows)
{
    std::string key32(32, 'K'), value256(256, 'v');
    ModelFile f(LongKeyValueFile("  kv URL \"http://shop.example/a\"\n  kv DLFileName \"TOOL 1.EXE\"\n"
                                 "  kv url \"http://shop.example/b\"\n  kv " + key32 + " " + value256 + "\n"));
    ASSERT_TRUE(f.file);
    const struct {
        const char *key;
        std::string want;
        DWORD error;
    } cases[] = {
        {"URL", "http://shop.example/b", 0},
        {"dlfilename", "TOOL 1.EXE", 0},
        {"DLFile", "(untouched)", ERROR_FILE_NOT_FOUND},
        {"DLFileNameX", "(untouched)", ERROR_FILE_NOT_FOUND},
        {key32.c_str(), value256, 0},
    };
    for (const auto &c : cases) {
        DWORD error = 0;
        EXPECT_EQ(LongValue(f.file.get(), c.key, &error), c.want) << c.key;
        EXPECT_EQ(error, c.error) << c.key;
    }
    char small[5] = {};
    ASSERT_TRUE(PddReadKeyValue(f.file.get(), "Settings", "URL", small, sizeof small));
    EXPECT_STREQ(small, "http");
    char keep[8] = "keep";
    EXPECT_FALSE(PddReadKeyValue(f.file.get(), "Missing", "URL", keep, sizeof keep));
    EXPECT_STREQ(keep, "keep");
}

// Damage: only rows that lie whole inside the file are read; a head or rows outside it read
// as no rows, which leaves the caller's value as it was.
TEST(ModelInfoSections, LongKeyValueDamage)
{
    std::string path = LongKeyValueFile("  kv URL \"http://a\"\n  kv X y\n");
    ASSERT_FALSE(path.empty());
    std::vector<BYTE> base = ReadBytes(path);
    PddPtr f = OpenLinux(path);
    ASSERT_TRUE(f);
    PddCountBlock counts = {};
    ASSERT_TRUE(PddReadCountBlock(f.get(), PddFindSection(f.get(), "Settings") + PDD_COUNT_BLOCK_AT, &counts));
    DWORD head = GetU32(base, counts.dwIndex), rows = GetU32(base, head + 8), size = (DWORD)base.size();
    const struct {
        const char *what;
        DWORD at, value;
        const char *want;
    } cases[] = {
        {"intact", 0, 0, "http://a"},
        {"count past the end: the rows inside are read", head, (size - rows) / 288 + 1, "http://a"},
        {"negative count", head, 0x80000000u, "(untouched)"},
        {"rows past the end", head + 8, size - 100, "(untouched)"},
        {"rows at zero", head + 8, 0, "(untouched)"},
        {"head past the end", counts.dwIndex, size - 4, "(untouched)"},
        {"head at zero", counts.dwIndex, 0, "(untouched)"},
    };
    for (const auto &c : cases) {
        std::vector<BYTE> bytes = base;
        if (c.at)
            PutU32(bytes, c.at, c.value);
        for (bool piecewise : {false, true}) {
            PddPtr v = OpenLinux(WriteTemp(bytes));
            ASSERT_TRUE(v);
            if (piecewise)
                DropBuffer(v.get());
            DWORD error = 0;
            EXPECT_EQ(LongValue(v.get(), "URL", &error), c.want) << c.what;
        }
    }
}

}  // namespace
