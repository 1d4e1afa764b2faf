// Preset file import checks over small settings documents: the file a typed path names, the
// header check in its order, the message formats filled only when they fit, and the sharing
// choice of Save Easy Set.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include "es_import_check.h"
#include "es_store.h"
#include "model_defaults.h"
#include "test_support.h"

namespace {

const char kHeaderOk[] =
    "[DriverInfo]\r\nmodel=\"TQDRLAV PCL XL\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\n"
    "system=\"Windows NT x64\"\r\nlanguage=\"JA\"\r\n\r\n[EasySetName]\r\nname=\"Photo\"\r\ncomment=\"c\"\r\n";

std::string Doc(const std::string &from, const std::string &to)
{
    std::string d = kHeaderOk;
    size_t at = d.find(from);
    if (!from.empty() && at != std::string::npos)
        d.replace(at, from.size(), to);
    return d;
}

std::string WriteDoc(const std::string &dir, const char *name, const std::string &text)
{
    std::string path = dir + "/" + name;
    const std::string file = "\xEF\xBB\xBF" + text;
    std::vector<BYTE> bytes(file.begin(), file.end());
    EXPECT_TRUE(WriteAll(path, bytes));
    return path;
}

TEST(EsImportCheck, HeaderOfEachFixtureGivesItsMessage)
{
    std::string dir = MakeTempDir("esimport");
    struct Case {
        const char *file, *from, *to;
        int slot;
        BOOL question;
        const char *arg1, *arg2;
    } cases[] = {
        {"ok.zsf", "", "", 0, FALSE, "", ""},
        {"lang-case.zsf", "\"JA\"", "\"ja\"", 0, FALSE, "", ""},
        // Another language is not usable even when model and version agree.
        {"lang.zsf", "\"JA\"", "\"EN\"", ES_MSG_NOT_USABLE, FALSE, "", ""},
        {"versionnum.zsf", "versionnum=1", "versionnum=2", ES_MSG_NOT_USABLE, FALSE, "", ""},
        {"no-versionnum.zsf", "versionnum=1\r\n", "", ES_MSG_NOT_USABLE, FALSE, "", ""},
        {"model.zsf", "TQDRLAV PCL XL", "Other Model", ES_MSG_OTHER_MODEL, FALSE, "Other Model", "TQDRLAV PCL XL"},
        // The model is compared exactly; it is checked before the system.
        {"model-case.zsf", "TQDRLAV PCL XL\"\r\nversion", "tqdrlav pcl xl\"\r\nversion", ES_MSG_OTHER_MODEL, FALSE,
         "tqdrlav pcl xl", "TQDRLAV PCL XL"},
        {"system.zsf", "Windows NT x64", "Windows NT x86", ES_MSG_OTHER_SYSTEM, FALSE, "Windows NT x86",
         "Windows NT x64"},
        {"version.zsf", "\"1.2.6\"", "\"1.1.0\"", ES_MSG_OTHER_VERSION, TRUE, "1.1.0", "1.2.6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::u16string path = WinPath(WriteDoc(dir, c.file, Doc(c.from, c.to)));
        EsPresetHeader h;
        ASSERT_TRUE(EsReadDocDriverInfo(WP(path), &h));
        EsImportVerdict v;
        memset(&v, 0xCD, sizeof v);
        EsCheckImportHeader(&h, L"TQDRLAV PCL XL", L"JA", L"1.2.6", &v);
        EXPECT_EQ(c.slot, v.nSlot);
        EXPECT_EQ(c.question, v.bQuestion);
        EXPECT_EQ(c.arg1, U8(v.szArg1));
        EXPECT_EQ(c.arg2, U8(v.szArg2));
    }
    // Text that is no settings document has no header version: not usable. A missing file gives
    // no header at all (the dialog says the same).
    std::u16string junk = WinPath(WriteDoc(dir, "junk.zsf", "not a document"));
    EsPresetHeader h;
    EsImportVerdict v;
    ASSERT_TRUE(EsReadDocDriverInfo(WP(junk), &h));
    EsCheckImportHeader(&h, L"TQDRLAV PCL XL", L"JA", L"1.2.6", &v);
    EXPECT_EQ(ES_MSG_NOT_USABLE, v.nSlot);
    std::u16string missing = WinPath(dir + "/missing.zsf");
    EXPECT_FALSE(EsReadDocDriverInfo(WP(missing), &h));
}

// The [OEMDEV] section of the factory preset file: every key a preset's export writes.
std::string FactoryOemdev()
{
    std::vector<BYTE> bytes = ReadAll(std::string(DATA_SOURCE_DIR) + "/TQDRLAV1.ZSF");
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find("[OEMDEV]");
    return at == std::string::npos ? std::string() : "\r\n" + text.substr(at);
}

// The text with the value of the line of `key` replaced, or the line dropped (null value).
std::string WithLine(std::string text, const std::string &key, const char *value)
{
    size_t at = text.find("\r\n" + key + "=");
    if (at == std::string::npos)
        return text;
    size_t end = text.find("\r\n", at + 2);
    text.replace(at, end - at, value ? "\r\n" + key + "=" + value : "");
    return text;
}

// A preset file is imported only when it could be applied: whole (every key of its preset
// sections; a list section it holds whole too), every key readable into its field, and every
// value one the dialogs give. The header alone does not decide.
TEST(EsImportCheck, OnlyAFileThatCanBeAppliedIsImported)
{
    std::string dir = MakeTempDir("esimportwhole");
    // The keys a file lacks enter with the process's defaults, as the library's attach sets them.
    InitDefaultRecords();
    const std::string oem = FactoryOemdev();
    ASSERT_FALSE(oem.empty());
    const std::string good = kHeaderOk + oem;
    struct Case {
        const char *what;
        std::string text;
        bool usable;
    } cases[] = {
        {"whole", good, true},
        {"with whole list sections", good + "\r\n[Overlay]\r\nFormListNum=0\r\n", true},
        {"a key the document lacks", kHeaderOk + WithLine(oem, "nCopies", nullptr), false},
        {"no [OEMDEV]", kHeaderOk, false},
        {"a value its field cannot hold", kHeaderOk + WithLine(oem, "nDuplex", "300"), false},
        {"a value no dialog gives", kHeaderOk + WithLine(oem, "nDuplex", "99"), false},
        {"a value that is no number", kHeaderOk + WithLine(oem, "nDuplex", "two"), false},
        {"a text longer than its field", kHeaderOk + WithLine(oem, "szVZSectionName", "\"0123456789\""), false},
        {"a list count that is no number", good + "[InterSheet1]\r\nISPerPageNum=many\r\n", false},
        {"a list section cut off", good + "\r\n[Overlay]\r\nFormListNum=1\r\n", false},
        {"a broken header", good + "[Overlay\r\nFormListNum=0\r\n", false},
        {"LF line ends", "[DriverInfo]\nversionnum=1\n[OEMDEV]\nnCopies=2\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string path = WinPath(WriteDoc(dir, "case.zsf", c.text));
        EsPresetHeader h = {};
        EXPECT_EQ(c.usable, EsReadImportFile(WP(path), &h) != FALSE);
        EsPreset *preset = EsPresetFromFile(WP(path), L"Imported", NULL);
        EXPECT_EQ(c.usable, preset != nullptr);
        if (c.usable) {
            EXPECT_EQ("Photo", U8(h.szName));
        }
        LocalFree(preset);
    }
}

TEST(EsImportCheck, PathWithoutExtensionFindsTheZsfFile)
{
    std::string dir = MakeTempDir("esresolve");
    WriteDoc(dir, "Photo.ZSF", kHeaderOk);
    WriteDoc(dir, "Both", kHeaderOk);
    WriteDoc(dir, "Both.ZSF", kHeaderOk);
    ASSERT_EQ(0, mkdir((dir + "/Folder").c_str(), 0700));
    std::u16string base = WinPath(dir);
    WCHAR out[MAX_PATH];
    struct Case {
        const char *typed, *found;
    } cases[] = {
        {"\\Photo", "\\Photo.ZSF"},        // only the file with the extension exists
        {"\\Photo.ZSF", "\\Photo.ZSF"},
        {"\\Both", "\\Both"},              // a file of the typed name is taken as it is
        {"\\Folder", "\\Folder.ZSF"},      // a folder does not count
        {"\\Missing", "\\Missing.ZSF"},    // the reader then finds nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        std::u16string typed = base + W(c.typed).c_str();
        ASSERT_TRUE(EsResolveImportPath(WP(typed), out));
        EXPECT_EQ(U8(WP(base)) + c.found, U8(out));
    }
    // No room for the extension, or nothing typed: there is no file.
    std::u16string longPath = base + u"\\" + std::u16string(MAX_PATH - 5 - base.size(), u'a');
    EXPECT_FALSE(EsResolveImportPath(WP(longPath), out));
    EXPECT_EQ("", U8(out));
    EXPECT_FALSE(EsResolveImportPath(L"", out));
}

TEST(EsImportCheck, FormatFilledOnlyWithExactlyItsStrings)
{
    struct Case {
        const char *format;
        int strings;
        BOOL filled;
        const char *out;
    } cases[] = {
        {"Model %s is not %s.", 2, TRUE, "Model A is not B."},
        {"Model %ls is not %ls (100%%).", 2, TRUE, "Model A is not B (100%)."},
        {"Name \"%s\" is in use.", 1, TRUE, "Name \"A\" is in use."},
        // One conversion too few or too many, or one that is not a plain string: shown as it is.
        {"Model %s.", 2, FALSE, "Model %s."},
        {"Name %s %s.", 1, FALSE, "Name %s %s."},
        {"Name %d.", 1, FALSE, "Name %d."},
        {"Name %10s.", 1, FALSE, "Name %10s."},
        {"Name %n.", 1, FALSE, "Name %n."},
        {"Trailing %", 1, FALSE, "Trailing %"},
        {"No conversion.", 0, TRUE, "No conversion."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        std::u16string f = W(c.format);
        WCHAR out[64];
        EXPECT_EQ(c.filled, EsFillMessageFormat(WP(f), c.strings, L"A", L"B", out, ARRAYSIZE(out)));
        EXPECT_EQ(c.out, U8(out));
    }
    // A long argument is cut at the buffer's end, never past it.
    WCHAR small[8];
    small[7] = 0x7777;
    EXPECT_TRUE(EsFillMessageFormat(L"ab%s", 1, L"0123456789", NULL, small, 7));
    EXPECT_EQ("ab0123", U8(small));
    EXPECT_EQ(0x7777, small[7]);
}

EsPreset *Named(const char *name)
{
    EsPresetHeader h = {};
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    std::u16string n = W(name);
    lstrcpynW(h.szName, WP(n), 32);
    return EsAllocPreset(&h, L"", 0);
}

TEST(EsImportCheck, SharingChoiceByAdministratorAndCounts)
{
    struct Case {
        BOOL admin;
        int shared, personal;
        BOOL ticked, enabled;
    } cases[] = {
        {FALSE, 1, 0, FALSE, FALSE},
        {FALSE, 29, 19, FALSE, FALSE},
        {TRUE, 29, 19, TRUE, TRUE},
        {TRUE, 29, 20, TRUE, FALSE},   // shared only
        {TRUE, 30, 19, FALSE, FALSE},  // personal only
        {TRUE, 30, 20, FALSE, FALSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.admin << " " << c.shared << "/" << c.personal);
        EsPresetList *list = EsNewPresetList();
        for (int i = 0; i < c.shared + c.personal; i++)
            ASSERT_TRUE(EsAddPreset(list, Named("p"), i < c.shared ? ES_SCOPE_SHARED : ES_SCOPE_PERSONAL));
        EsSharingChoice s = EsSaveSharingChoice(c.admin, list);
        EXPECT_EQ(c.ticked, s.bTicked);
        EXPECT_EQ(c.enabled, s.bEnabled);
        EsFreePresetList(list);
        LocalFree(list);
    }
    EsSharingChoice none = EsSaveSharingChoice(TRUE, NULL);
    EXPECT_TRUE(none.bTicked && none.bEnabled);
}

}  // namespace
