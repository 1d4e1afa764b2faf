// Factory presets through TQDRLAVU.DLL loaded by name: the sample's presets, and variants of the
// description and its preset files in copied driver directories.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "es_store.h"
#include "pdd_test_util.h"
#include "test_printer.h"
#include "test_support.h"

namespace {

const char kDriver[] = "TQDRLAV PCL XL";
const wchar_t kPrinter[] = L"Factory Printer";

typedef BOOL(WINAPI *InstallFn)(LPCWSTR);
typedef BOOL(WINAPI *InstallByHandleFn)(HANDLE);

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A line "key=value" of a preset file replaced (CR LF lines).
std::string WithLine(std::string text, const std::string &key, const std::string &value)
{
    size_t at = text.find("\n" + key + "=");
    EXPECT_NE(std::string::npos, at) << key;
    if (at == std::string::npos)
        return text;
    size_t end = text.find("\r\n", at + 1);
    return text.substr(0, at + 1) + key + "=" + value + text.substr(end);
}

std::string Names(const EsPresetList *list)
{
    std::string out;
    for (const EsPreset *p = list->first; p; p = p->next)
        out += (out.empty() ? "" : "|") + U8(p->header.szName);
    return out;
}

class EsFactory : public ::testing::Test {
protected:
    TestPrinter printer;
    HMODULE module = NULL;
    std::string dir;   // a copied driver directory, when the test made one

    void SetUp() override { printer.Add((LPCWSTR)kPrinter, (LPCWSTR)W(kDriver).c_str()); }
    void TearDown() override
    {
        if (module)
            FreeLibrary(module);
        module = NULL;
        printer.Remove();
        // A copied driver directory is some 16 MB: not left behind.
        if (!dir.empty() && dir.find("/tq-es_factory-") != std::string::npos) {
            EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
        }
        dir.clear();
    }
    // The library of the build's driver directory, or of the copied one.
    template <typename T> T Proc(const char *name)
    {
        if (!module) {
            std::u16string path = dir.empty() ? DriverFileW("TQDRLAVU.DLL") : WinPath(dir + "/TQDRLAVU.DLL");
            module = LoadLibraryW(WP(path));
        }
        return module ? (T)GetProcAddress(module, name) : nullptr;
    }
    BOOL Install()
    {
        InstallFn install = Proc<InstallFn>("SetEasySetPreset");
        EXPECT_TRUE(install != nullptr);
        return install ? install((LPCWSTR)kPrinter) : FALSE;
    }
    // A copy of the driver directory whose description lists `tail`'s factory presets.
    void Variant(const std::string &tail, const std::vector<std::pair<std::string, std::string>> &files)
    {
        dir = CopyDriverDir("es_factory");
        ASSERT_FALSE(dir.empty());
        std::string source = ReadText(std::string(DATA_SOURCE_DIR) + "/TQDRLAVD.zps");
        source = source.substr(0, source.find("\n# Factory presets:")) +
                 "\nstruct easyset size 12 : ansi key, u32 unused, wide file\n" + tail;
        std::string compiled = CompileSource(source);
        ASSERT_FALSE(compiled.empty());
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", ReadAll(compiled)));
        for (const auto &f : files)
            ASSERT_TRUE(WriteAll(dir + "/" + f.first, std::vector<BYTE>(f.second.begin(), f.second.end())));
    }
    std::string SampleFile(int n) { return ReadText(std::string(DATA_SOURCE_DIR) + "/TQDRLAV" + std::to_string(n) + ".ZSF"); }
    DWORD DataSize(const wchar_t *value)
    {
        DWORD type = 0, need = 0;
        BYTE b = 0;
        DWORD rc = GetPrinterDataW(printer.handle, (LPWSTR)value, &type, &b, 0, &need);
        return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS ? need : 0;
    }
    DWORD Dword(const wchar_t *value)
    {
        DWORD v = 0xDEAD, type = 0, got = 0;
        GetPrinterDataW(printer.handle, (LPWSTR)value, &type, (LPBYTE)&v, sizeof v, &got);
        return v;
    }
    // The shared store as the sheets read it.
    std::string Stored(std::vector<std::string> *texts = nullptr)
    {
        EsPresetList *list = EsNewPresetList();
        EsReadSharedPresets(printer.handle, list);
        std::string names = Names(list);
        for (const EsPreset *p = list->first; p && texts; p = p->next)
            texts->push_back(U8(p->pText));
        EsFreePresetList(list);
        LocalFree(list);
        return names;
    }
};

TEST_F(EsFactory, SamplePresetsAreInstalledOnceWithTheFirstSettings)
{
    ASSERT_TRUE(Install());
    std::vector<std::string> texts;
    EXPECT_EQ("標準|両面・2アップ", Stored(&texts));
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(1u, Dword(L"SetEasySetPreset"));

    // The unnamed file took its name section's texts and the installation's language; its
    // watermark is the built-in one of that key.
    EXPECT_NE(std::string::npos, texts[1].find("language=\"JA\"")) << texts[1].substr(0, 300);
    EXPECT_NE(std::string::npos, texts[1].find("comment=\"会議資料向け:\\r\\n用紙の両面")) << texts[1].substr(0, 400);
    EXPECT_NE(std::string::npos, texts[1].find("WmkInfo.szWmkTitle=\"DRAFT\""));
    EXPECT_NE(std::string::npos, texts[1].find("nDuplex=2"));
    EXPECT_NE(std::string::npos, texts[0].find("comment=\"ドライバーの標準の設定です。\""));
    EsPresetList *list = EsNewPresetList();
    EsReadSharedPresets(printer.handle, list);
    for (const EsPreset *p = list->first; p; p = p->next) {
        EXPECT_EQ(1, p->header.wBuiltIn);
        EXPECT_EQ(std::vector<BYTE>(ES_RESTORE_FLAGS, 0),
                  std::vector<BYTE>(p->header.byRestore, p->header.byRestore + ES_RESTORE_FLAGS));
    }
    EsFreePresetList(list);
    LocalFree(list);

    // The default entry's settings, which the document defaults then take.
    ASSERT_EQ(sizeof(OEMDEV), DataSize(L"EasySetFirstOEMDev"));
    // The spooler builds the printer's default DEVMODE once, from that record, which it uses up.
    typedef OEMDEV *(WINAPI * FindFn)(DEVMODEW *);
    FindFn find = Proc<FindFn>("FindOEMDevPtr");
    ASSERT_TRUE(find != nullptr);
    HANDLE other = NULL;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &other, NULL));
    DWORD need = 0;
    GetPrinterW(other, 2, NULL, 0, &need);
    std::vector<BYTE> info(need);
    ASSERT_TRUE(GetPrinterW(other, 2, info.data(), need, &need));
    ClosePrinter(other);
    DEVMODEW *dm = ((PRINTER_INFO_2W *)info.data())->pDevMode;
    ASSERT_TRUE(dm);
    OEMDEV *oem = find(dm);
    ASSERT_TRUE(oem);
    EXPECT_EQ(1, oem->byPresetState);
    EXPECT_EQ("標準", U8(oem->szPresetName));
    EXPECT_EQ(1u, DataSize(L"EasySetFirstOEMDev"));

    // Done once: a later call writes nothing, also by handle.
    ASSERT_TRUE(EsWritePresetBlob(printer.handle, NULL, 0));
    EXPECT_TRUE(Install());
    InstallByHandleFn byHandle = Proc<InstallByHandleFn>("SetEasySetPresetByHandle");
    ASSERT_TRUE(byHandle != nullptr);
    EXPECT_TRUE(byHandle(printer.handle));
    EXPECT_EQ("", Stored());
    EXPECT_FALSE(Proc<InstallFn>("SetEasySetPreset")(L"No Such Printer"));
}

TEST_F(EsFactory, SharedPresetsUsersSavedBeforeAreKept)
{
    EsPresetList *mine = EsNewPresetList();
    for (const char *n : {"Mine", "標準"}) {
        EsPresetHeader h = {};
        h.dwMagic = ES_PRESET_MAGIC;
        h.dwVersion = ES_PRESET_VERSION;
        lstrcpynW(h.szName, WP(W(n)), 32);
        ASSERT_TRUE(EsAddPreset(mine, EsAllocPreset(&h, u"[OEMDEV]\r\n", 20), ES_SCOPE_SHARED));
    }
    ASSERT_TRUE(EsWriteSharedPresets(mine, printer.handle));
    EsFreePresetList(mine);
    LocalFree(mine);
    ASSERT_TRUE(Install());
    // The factory preset keeps its name; the user's preset of that name gives way.
    std::vector<std::string> texts;
    EXPECT_EQ("標準|両面・2アップ|Mine", Stored(&texts));
    EXPECT_NE(std::string::npos, texts[0].find("[DriverInfo]"));
}

TEST_F(EsFactory, DescriptionAndFileVariants)
{
    std::string first = SampleFile(1), second = SampleFile(2);
    std::string otherModel = WithLine(first, "model", "\"Other Driver\"");
    std::string version2 = WithLine(WithLine(first, "versionnum", "2"), "name", "\"Two\"");
    std::string english = WithLine(WithLine(first, "language", "\"EN\""), "name", "\"English\"");
    std::string fonts = WithLine(WithLine(second, "SubFontEntryNum", "300"), "SubTTFontName[0]", "\"No Such Face\"");
    std::string named = WithLine(second, "name", "\"Own\"");   // and no language
    // Files that do not read whole: cut at a line end and inside a line, a NUL among the keys.
    std::string withNul = first;
    withNul[6853] = '\0';
    struct Case {
        const char *what;
        std::string tail;
        std::vector<std::pair<std::string, std::string>> files;
        std::string stored;
        bool firstSettings;
    } cases[] = {
        {"no section", "", {}, "", false},
        {"duplicate names",
         "section EasySet\n  @a record easyset A 0 \"A.ZSF\"\n  @b record easyset B 0 \"B.ZSF\"\n  default @b\nend\n",
         {{"A.ZSF", first}, {"B.ZSF", first}},
         "標準",
         false},
        {"rejected default entry",
         "section EasySet\n  @a record easyset A 0 \"A.ZSF\"\n  @b record easyset B 0 \"B.ZSF\"\n  default @a\nend\n",
         {{"A.ZSF", otherModel}, {"B.ZSF", first}},
         "標準",
         false},
        {"other version and language",
         "section EasySet\n  record easyset A 0 \"A.ZSF\"\n  record easyset B 0 \"B.ZSF\"\n"
         "  @c record easyset C 0 \"C.ZSF\"\n  default @c\nend\n",
         {{"A.ZSF", version2}, {"B.ZSF", english}, {"C.ZSF", first}},
         "標準",
         true},
        {"paths in file names",
         "section EasySet\n  record easyset A 0 \"..\\\\TQDRLAV1.ZSF\"\n  record easyset B 0 \"sub/TQDRLAV1.ZSF\"\n"
         "  record easyset C 0 \"Z:TQDRLAV1.ZSF\"\n  record easyset D 0 \"..TQDRLAV1.ZSF\"\n"
         "  record easyset E 0 \"TQDRLAV2.ZSF\"\nend\n",
         {},
         "Unnamed",
         false},
        {"unnamed entry without a name section, a file with its own name",
         "section EasySet\n  record easyset A 0 \"A.ZSF\"\n  record easyset Missing 0 \"M.ZSF\"\nend\n",
         {{"A.ZSF", named}, {"M.ZSF", second}},
         "Own|",
         false},
        {"files that do not read whole",
         "section EasySet\n  @a record easyset A 0 \"A.ZSF\"\n  record easyset B 0 \"B.ZSF\"\n"
         "  record easyset C 0 \"C.ZSF\"\n  record easyset D 0 \"D.ZSF\"\n  default @a\nend\n"
         "section EasySetName_D\n  record text name - \"Whole\"\nend\n",
         {{"A.ZSF", first.substr(0, 2978)}, {"B.ZSF", first.substr(0, first.size() - 1)}, {"C.ZSF", withNul},
          {"D.ZSF", second}},
         "Whole",
         false},
        {"font table count past its rows",
         "section EasySet\n  record easyset Duplex2Up 0 \"F.ZSF\"\nend\n"
         "section EasySetName_Duplex2Up\n  record text name - \"Fonts\"\nend\n",
         {{"F.ZSF", fonts}},
         "Fonts",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::string tail = c.tail;
        // An unnamed file's name from its name section: "Unnamed" for entry E.
        if (std::string(c.what) == "paths in file names")
            tail += "section EasySetName_E\n  record text name - \"Unnamed\"\nend\n";
        Variant(tail, c.files);
        ASSERT_TRUE(Install());
        std::vector<std::string> texts;
        EXPECT_EQ(c.stored, Stored(&texts));
        EXPECT_EQ(1u, Dword(L"SetEasySetPreset"));
        EXPECT_EQ(c.firstSettings ? sizeof(OEMDEV) : 0u, DataSize(L"EasySetFirstOEMDev"));
        if (std::string(c.what) == "unnamed entry without a name section, a file with its own name") {
            ASSERT_EQ(2u, texts.size());
            EXPECT_NE(std::string::npos, texts[0].find("language=\"\"")) << "its own name: its own language";
        }
        if (std::string(c.what) == "font table count past its rows") {
            ASSERT_EQ(1u, texts.size());
            EXPECT_EQ(std::string::npos, texts[0].find("No Such Face"));
            size_t at = texts[0].find("SubFontEntryNum=");
            ASSERT_NE(std::string::npos, at);
            EXPECT_LE(atoi(texts[0].c_str() + at + 16), 8);
        }
    }
}

}  // namespace
