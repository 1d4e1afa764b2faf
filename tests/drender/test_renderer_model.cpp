// The renderer's process-wide model: the reference count, the maker word and default input
// paper from the printer description, and the feature flag queries.
#include <gtest/gtest.h>
#include <string.h>
#include "device_option_defs.h"
#include "pdd_test_util.h"
#include "device/pdev.h"
#include "render_model_fixture.h"
#include "ui_utils.h"

namespace {

// Model loads in this test program find the description beside the renderer library.
// The default input paper a load should find: the user-interface library's keyword when it
// answers one, else the section's default record (A4).
SHORT ExpectedDefaultPaper()
{
    typedef DWORD(WINAPI * PFN_Key)(LPSTR, DWORD);
    HMODULE ui = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
    PFN_Key fn = ui ? (PFN_Key)(void *)GetProcAddress(ui, "Prc_GetDefaultInPaperKey") : NULL;
    char key[32] = {};
    SHORT code = 9;
    if (fn && fn(key, sizeof key) && key[0]) {
        PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
        ModelInfo *model = file ? PddBuildModelInfo(file) : NULL;
        const OptionEntry *e =
            model ? OptionListFindKeyword(model->PaperSizeList, sizeof(PaperSizeEntry), key) : NULL;
        code = e ? (SHORT)e->nId : 9;
        PddFreeModelInfo(model);
        PddClose(file);
    }
    if (ui)
        FreeLibrary(ui);
    return code;
}

class ModelLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module_.Load());
        ASSERT_EQ(0, RendererModelRefCount);
    }
    void TearDown() override
    {
        while (RendererModelRefCount > 0)
            ReleaseRendererModel();
    }
    RendererModuleScope module_;
};

TEST_F(ModelLoadTest, OneModelUnderOneCount)
{
    ASSERT_TRUE(LoadRendererModel());   // the attach
    ModelInfo *model = g_pModelInfo;
    ASSERT_NE(nullptr, model);
    ASSERT_NE(nullptr, g_pDevOptionDefs);
    const SHORT defaultPaper = ExpectedDefaultPaper();
    EXPECT_EQ(defaultPaper, DefaultInPaperCode);
    EXPECT_EQ("QUILLON RASTEK", U8(g_VendorWord));
    ASSERT_TRUE(LoadRendererModel());   // two device states
    ASSERT_TRUE(LoadRendererModel());
    EXPECT_EQ(3, RendererModelRefCount);
    EXPECT_EQ(model, g_pModelInfo);
    ReleaseRendererModel();             // disabled in any order
    ReleaseRendererModel();
    EXPECT_EQ(model, g_pModelInfo);
    ReleaseRendererModel();             // the detach frees it
    EXPECT_EQ(0, RendererModelRefCount);
    EXPECT_EQ(nullptr, g_pModelInfo);
    EXPECT_EQ(nullptr, g_pDevOptionDefs);
    ReleaseRendererModel();             // an unbalanced release frees nothing twice
    EXPECT_EQ(0, RendererModelRefCount);
    EXPECT_EQ(defaultPaper, DefaultInPaperCode);   // kept after the release
    // Released meanwhile: the next device state loads it again.
    ASSERT_TRUE(LoadRendererModel());
    EXPECT_NE(nullptr, g_pModelInfo);
}

TEST_F(ModelLoadTest, NoDescriptionNoModel)
{
    g_hModule = NULL;   // beside the test program there is no description
    EXPECT_FALSE(LoadRendererModel());
    EXPECT_EQ(0, RendererModelRefCount);
    EXPECT_EQ(nullptr, g_pModelInfo);
}

// A description of only a maker word section: rows of a 32-byte key and a 256-byte text.
std::string VendorSource(const std::string &rows)
{
    return "layout long\nsection RegistryKeySetting\n  kvwidth 256\n" + rows + "end\n";
}

TEST(VendorWordTest, KeyComparedWholeWithoutCase)
{
    struct {
        const char *records;
        const char *want;
    } cases[] = {
        {"  kv VendorName \"ACME\"\n", "ACME"},
        {"  kv vendorname \"acme low\"\n", "acme low"},
        {"  kv VendorNameX \"WRONG\"\n", "BUILT IN"},
        {"  kv Vendor \"WRONG\"\n", "BUILT IN"},
        {"  kv VendorName \"FIRST\"\n  kv VendorName \"LAST\"\n", "LAST"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.records);
        std::string path = CompileSource(VendorSource(c.records));
        ASSERT_FALSE(path.empty());
        PddPtr file = OpenLinux(path);
        ASSERT_TRUE(file);
        lstrcpynW(g_VendorWord, L"BUILT IN", VENDOR_WORD_UNITS);
        LoadVendorWord(file.get());
        EXPECT_EQ(c.want, U8(g_VendorWord));
    }
    // A word longer than the room: 127 characters kept, terminated.
    std::string longWord(200, 'W');
    std::string path = CompileSource(VendorSource("  kv VendorName \"" + longWord + "\"\n"));
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(file);
    LoadVendorWord(file.get());
    EXPECT_EQ(std::string(127, 'W'), U8(g_VendorWord));
    lstrcpynW(g_VendorWord, L"QUILLON RASTEK", VENDOR_WORD_UNITS);
}

class ModelQueryTest : public SampleModelTest {};

TEST_F(ModelQueryTest, DefaultInputPaperByKeyword)
{
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_NE(nullptr, file);
    struct {
        const char *key;
        SHORT want;
    } cases[] = {{"a3", 8}, {"Letter", 1}, {"Letter2", 9}, {NULL, 9}, {"", 9}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(none)");
        DefaultInPaperCode = -1;
        LoadDefaultInPaperCode(file, c.key);
        EXPECT_EQ(c.want, DefaultInPaperCode);
    }
    PddClose(file);
}

TEST_F(ModelQueryTest, FeatureFlagsByIndex)
{
    model_->BookletPrint = 1;
    model_->ImageShiftPrint = 0;
    model_->SeparatePagePrint = 1;
    EXPECT_EQ(1u, GetModelFeatureFlag(0));
    EXPECT_EQ(0u, GetModelFeatureFlag(1));
    EXPECT_EQ(1u, GetModelFeatureFlag(8));
    EXPECT_EQ(1u, GetModelFeatureFlag(9));
    EXPECT_EQ(1u, GetModelFeatureFlag(255));
    model_->BookletPrint = 0;
    EXPECT_EQ(0u, GetModelFeatureFlag(256));   // only the low byte counts: index 0
}

TEST_F(ModelQueryTest, JobQueriesOnTheSettings)
{
    std::vector<BYTE> bytes(PDEV_SIZE);
    PDEV *p = (PDEV *)bytes.data();
    OEMDEV &o = p->dmBlock.dm.oem;
    model_->BookletPrint = 1;
    model_->FCoverPrint = 0;
    model_->BCoverPrint = 1;
    o.nDuplex = 3;
    o.bFrontCover = o.bBackCover = 1;
    EXPECT_TRUE(IsDriverBooklet(p));
    EXPECT_TRUE(IsNupOrDriverBooklet(p));
    EXPECT_FALSE(IsDriverFrontCover(p));
    EXPECT_TRUE(IsDriverBackCover(p));
    o.nDuplex = 2;
    EXPECT_FALSE(IsNupOrDriverBooklet(p));
    o.bNup = 1;
    o.nNup = 2;
    EXPECT_TRUE(IsNupOrDriverBooklet(p));
}

}  // namespace
