// Display strings: single texts through the user-interface library loaded by name from driver
// directories, the tables filled from the description data, and the texts taken out of them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <plat/platform.h>
#include <string>
#include "disp_strings.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "variant_driver.h"

namespace {

std::string Repeat(const char *unit, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += unit;
    return s;
}

typedef int(WINAPI *SetDispStringSingleFn)(HMODULE, LPCSTR, LPCSTR, LPWSTR);

// The library's own handle names its directory's data file; a module of another directory
// names that directory's.
TEST(DispStringSingle, TextsByKeyFromTheDriverDirectory)
{
    std::string full = CopyDriverDir("dispfull");
    std::string small = CopyDriverDir("dispsmall");
    std::string none = CopyDriverDir("dispnone");
    ASSERT_FALSE(full.empty() || small.empty() || none.empty());
    // A description whose page title is longer than a title slot, and one without the file.
    std::string source = "layout long\ninclude \"records.zps\"\nsection Property_1\n"
                         "  record text Prop_Empty - -\n"
                         "  record text Prop_Basic - \"" + Repeat("長", 70) + "\"\n"
                         "  record text Prop_Basic - \"second\"\nend\n";
    std::string compiled = CompileSource(source);
    ASSERT_FALSE(compiled.empty());
    WriteAll(small + "/TQDRLAVD.ZPD", ReadAll(compiled));
    ASSERT_EQ(remove((none + "/TQDRLAVD.ZPD").c_str()), 0);

    HMODULE lib = LoadLibraryW(WP(WinPath(full + "/TQDRLAVU.DLL")));
    ASSERT_NE(lib, nullptr);
    auto single = (SetDispStringSingleFn)GetProcAddress(lib, "SetDispStringSingle");
    ASSERT_NE(single, nullptr);
    HMODULE smallMod = LoadLibraryW(WP(WinPath(small + "/TQDRLAVF.DLL")));
    HMODULE noneMod = LoadLibraryW(WP(WinPath(none + "/TQDRLAVF.DLL")));
    ASSERT_TRUE(smallMod && noneMod);

    struct Case {
        const char *name;
        HMODULE module;
        const char *section, *key;
        int result;
        std::string text;   // "" for: the destination keeps its sentinel
    } cases[] = {
        {"page title", lib, "Property_1", "Prop_Basic", 1, "基本設定"},
        {"names without regard to case", lib, "PROPERTY_1", "prop_basic", 1, "基本設定"},
        {"notice line", lib, "Dlg_VersionInfo", "Copyright3", 1, "このソフトウェアは著作権法により保護されています。"},
        {"missing key", lib, "Property_1", "Prop_Missing", 0, ""},
        {"missing section", lib, "Property_99", "Prop_Basic", 0, ""},
        {"missing file", noneMod, "Property_1", "Prop_Basic", 0, ""},
        {"first record of the key, cut to the slot", smallMod, "Property_1", "Prop_Basic", 1, Repeat("長", DISP_SINGLE_UNITS - 1)},
        {"empty text", smallMod, "Property_1", "Prop_Empty", 1, "(empty)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WCHAR dest[DISP_SINGLE_UNITS + 8];
        for (WCHAR &u : dest)
            u = L'#';
        dest[ARRAYSIZE(dest) - 1] = 0;
        EXPECT_EQ(single(c.module, c.section, c.key, dest), c.result);
        if (c.text.empty())
            EXPECT_EQ(U8(dest), std::string(ARRAYSIZE(dest) - 1, '#'));
        else if (c.text == "(empty)")
            EXPECT_EQ(U8(dest), "");
        else
            EXPECT_EQ(U8(dest), c.text);
    }
    FreeLibrary(noneMod);
    FreeLibrary(smallMod);
    EXPECT_TRUE(FreeLibrary(lib));
}

// A table with an entry of each kind, filled from a small description.
TEST(DispStringTable, FillsTheFirstEntryOfEachKey)
{
    std::string source = "layout long\ninclude \"records.zps\"\nsection Dlg_Test\n"
                         "  record text Dlg_Test - \"Caption\"\n"
                         "  record text codeonly - \"For the code\"\n"
                         "  record text Twice - \"First only\"\n"
                         "  record text Long - \"" + Repeat("x", 60) + "\"\n"
                         "  record text Kept - -\n"
                         "  record text " + Repeat("K", 200) + " - \"long key\"\n"
                         "  record text AfterEnd - \"Behind the end of applying\"\n"
                         "  record text BeyondEnd - \"Never\"\n"
                         "  record text Unknown - \"Ignored\"\nend\n";
    std::string compiled = CompileSource(source);
    ASSERT_FALSE(compiled.empty());
    PddPtr file = OpenLinux(compiled);
    ASSERT_TRUE(file);

    DispStringEntry table[] = {
        {{100}, L"", "Dlg_Test"},
        {{DISP_NO_CONTROL}, L"", "CodeOnly"},
        {{1001}, L"", "Twice"},
        {{1002}, L"", "Twice"},
        {{1003}, L"", "Long"},
        {{1004}, L"old", "Kept"},
        {{0}, L"", "AfterEnd"},
        {{0}, L"", ""},
        {{1005}, L"", "BeyondEnd"},
    };
    ASSERT_TRUE(LoadDispStringTable(file.get(), "dlg_test", table));
    // A long text is cut to the 47 characters of an entry; a record without text, with a key too
    // long for any entry or of no entry, changes nothing; nothing behind the first empty key is filled.
    const std::string expected[] = {"Caption", "For the code", "First only", "", std::string(47, 'x'), "old",
                                    "Behind the end of applying", "", ""};
    for (size_t i = 0; i < ARRAYSIZE(table); i++)
        EXPECT_EQ(U8(table[i].szText), expected[i]) << table[i].szKey;

    EXPECT_FALSE(LoadDispStringTable(file.get(), "Dlg_Missing", table));
    EXPECT_EQ(U8(table[0].szText), "Caption");
}

// The sample description fills every table the model uses; a key given twice in one table fills
// only its first entry.
TEST(DispStringTables, SampleDescriptionFillsEveryEntry)
{
    PddPtr file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(file);
    LoadDispStringTables(file.get(), TRUE);
    const struct {
        const DispStringEntry *table;
        int index;
    } secondOfKey[] = {{DispStr_Dlg_HeaderFooter, 14}, {DispStr_Dlg_AccountTrackSetting, 5}};
    for (DWORD i = 0; i < kDispStringFillCount; i++) {
        const DispStringEntry *table = kDispStringFills[i].table;
        for (int n = 0; table[n].szKey[0]; n++) {
            bool second = false;
            for (const auto &s : secondOfKey)
                second = second || (s.table == table && s.index == n);
            if (second)
                EXPECT_EQ(U8(table[n].szText), "") << table[n].szKey;
            else
                EXPECT_NE(U8(table[n].szText), "") << kDispStringFills[i].section << " " << table[n].szKey;
        }
    }
    EXPECT_EQ(U8(DispStr_Property_0[0].szText), "プリンター表示");
    EXPECT_EQ(U8(DispStr_Dlg_HeaderFooter[5].szText), "(1～9999)");
    // The colour-adjustment tables only when the model offers that dialog.
    LoadDispStringTables(file.get(), FALSE);
    EXPECT_EQ(U8(DispStr_Dlg_ColorAdjust[0].szText), "");
    EXPECT_EQ(U8(DispStr_Dlg_ColorAdjust_T1[1].szText), "");
    EXPECT_EQ(U8(DispStr_Dlg_ICM[0].szText), "イメージカラーマッチング");
    ResetDispStrings();
}

// What the dialogs' code takes out of the tables: from the description, else the built-in text.
TEST(DispStringTables, TakenTextsWithTheirBuiltInDefaults)
{
    std::string bare = CompileSource("layout long\ninclude \"records.zps\"\nsection Country\n  record country 0x11\nend\n");
    ASSERT_FALSE(bare.empty());
    struct Taken {
        const char *name;
        LPCWSTR text;
        const char *sample, *builtin;
    } taken[] = {
        {"default preset", EasySetDefaultName, "標準設定", "Default"},
        {"unsaved settings", EasySetUntitledName, "無題", "Untitled"},
        {"page column", PerPageColumnTable[0].szTitle, "ページ", "PageNumber"},
        {"paper source column", PerPageColumnTable[3].szTitle, "給紙方法", "MeidaSource"},
        {"caption position column", PerPageColumnTable[8].szTitle, "見出しの位置", "CaptionPosition"},
        {"finishing staple kind", PerPageKindTable[4].szTitle, "ステープルの区切り", ""},
        {"insert page kind", PerPageKindTable[7].szTitle, "", ""},
        {"print type start", PPList_PrintTypeStart, "開始時の設定", ""},
        {"page number label", PPView_PageNumber, "ページ: ", ""},
        {"tab text position", TabPaperViewTitles[3].szTitle, "文字の位置", "TextPostion"},
        {"number of tabs label", PPView_TabPositionNUM, "インデックスの数: ", ""},
        {"create overlay title", OvlCreateFileDlgTitle, "オーバーレイフォームの作成", ""},
        {"import overlay title", OvlImportFileDlgTitle, "オーバーレイフォームの読み込み", ""},
        {"overlay form column", OvlFormColumns[1].szTitle, "フォーム名", "Overlay Name"},
        {"overlay info label", OvlInfoLabels[6].szTitle, "解像度:", "Resolution:"},
        {"profile column", ProfileColumns[4].szTitle, "プロファイル名", "Profile Name"},
        {"profile tab", ProfileColumns[0].szTitle, "RGB カラー", "RGB Color"},
        {"no printer font", PrinterFontNotUse, "<置き換えない>", "<Not use>"},
        {"driver version", Version_Driver, "バージョン", "Version"},
        {"tray column", MediaTypeColumns[0].szTitle, "給紙トレイ", "Tray"},
        {"hole column", MediaTypeColumns[6].szTitle, "穴あき", "Hole"},
        {"first notice", VersionInfoNotices[0], "Copyright (C) 2026 QUILLON RASTEK Co., Ltd.", ""},
        {"third notice", VersionInfoNotices[2], "このソフトウェアは著作権法により保護されています。", ""},
    };
    for (int sample = 1; sample >= 0; sample--) {
        PddPtr file = OpenLinux(sample ? std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD" : bare);
        ASSERT_TRUE(file);
        LoadDispStringTables(file.get(), TRUE);
        for (const Taken &t : taken)
            EXPECT_EQ(U8(t.text), sample ? t.sample : t.builtin) << t.name;
    }
    // Without a data file at all the built-in texts stand.
    LoadDispStringTables(NULL, TRUE);
    EXPECT_EQ(U8(EasySetDefaultName), "Default");
    EXPECT_EQ(U8(DispStr_Property_1[0].szText), "");
    ResetDispStrings();
}

// A description with some of the texts: the others keep their built-in titles; a notice line is
// cut to 90 characters and only the keys Copyright1 to Copyright3 fill one.
TEST(DispStringTables, PartialDescriptionKeepsTheOtherTitles)
{
    std::string source = "layout long\ninclude \"records.zps\"\n"
                         "section Dlg_ManageOvlForm\n"
                         "  record text OvlForm_FileNameList - \"Datei\"\n"
                         "end\n"
                         "section Dlg_VersionInfo\n"
                         "  record text copyright2 - \"" + Repeat("c", 100) + "\"\n"
                         "  record text Copyright4 - \"none\"\nend\n";
    std::string compiled = CompileSource(source);
    ASSERT_FALSE(compiled.empty());
    PddPtr file = OpenLinux(compiled);
    ASSERT_TRUE(file);
    LoadDispStringTables(file.get(), TRUE);
    EXPECT_EQ(U8(OvlFormColumns[0].szTitle), "Datei");
    EXPECT_EQ(U8(OvlFormColumns[2].szTitle), "Location");
    EXPECT_EQ(U8(VersionInfoNotices[1]), Repeat("c", DISP_NOTICE_UNITS - 1));
    EXPECT_EQ(U8(VersionInfoNotices[0]), "");
    ResetDispStrings();
}

}  // namespace
