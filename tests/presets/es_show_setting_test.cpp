// The contents view of Edit Easy Set: its display names from the sample description and the rows
// of each tab for a fixture preset (settings record and expanded document), after the library's
// start-up from the build's driver directory.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "copy_protect.h"
#include "es_show_setting.h"
#include "form_header.h"
#include "model_defaults.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

struct RowText {
    std::string text;
    int indent, image;
    std::string v1, v2;
    bool operator==(const RowText &o) const
    {
        return text == o.text && indent == o.indent && image == o.image && v1 == o.v1 && v2 == o.v2;
    }
};

std::ostream &operator<<(std::ostream &os, const RowText &r)
{
    return os << "{\"" << r.text << "\", " << r.indent << ", " << r.image << ", \"" << r.v1 << "\", \"" << r.v2
              << "\"}";
}

// A text into a field of a packed record (any address), cut to the field and terminated.
void PutBytes(void *field, size_t bytes, const char *utf8)
{
    std::u16string text = W(utf8);
    text.resize(bytes / sizeof(WCHAR) - 1);
    memcpy(field, text.c_str(), bytes);
}
#define Put(field, text) PutBytes(field, sizeof(field), text)

class EsShowSetting : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    OEMDEV oem = {};
    SettingsDocData doc = {};
    InterSheetListRec lists[2] = {};
    WMOrder order[2] = {};
    WMInfo publicWm[1] = {}, privateWm[1] = {};
    OvlFormRow forms[1] = {};

    void SetUp() override
    {
        anchor = LoadLibraryW(DriverFileW("TQDRLAVF.DLL").c_str() ? WP(DriverFileW("TQDRLAVF.DLL")) : NULL);
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pModelInfo, nullptr);
        ASSERT_TRUE(EsShowSettingLoad(anchor));
        oem = g_DefaultOemDev;
        doc.pOEMDEV = &oem;
        // Per-page list 2 named and holding entries; list 5 unnamed and empty.
        Put(lists[0].InterSheetListName, "会議");
        lists[0].ISPerPageNum = 2;
        doc.pInterSheet[1] = &lists[0];
        doc.pInterSheet[4] = &lists[1];
        // One printer-wide and one personal watermark in the order.
        strcpy(publicWm[0].szKey, "K1");
        Put(publicWm[0].szWmkTitle, "社外秘");
        Put(publicWm[0].szWmkStr, "CONFIDENTIAL");
        strcpy(privateWm[0].szKey, "K2");
        Put(privateWm[0].szWmkTitle, "下書き");
        Put(privateWm[0].szWmkStr, "DRAFT");
        strcpy(order[0].szKey, "K1");
        order[0].bPublic = 1;
        Put(order[0].szName, "社外秘");
        strcpy(order[1].szKey, "K2");
        Put(order[1].szName, "下書き");
        doc.pWmPublic = publicWm;
        doc.nWmPublic = 1;
        doc.pWmPrivate = privateWm;
        doc.nWmPrivate = 1;
        doc.pWmOrder = order;
        doc.nWmOrder = 2;
        Put(forms[0].szPath, "C:\\Forms\\letterhead.frm");
        doc.pFormRows = forms;
        doc.nFormRows = 1;
    }
    void TearDown() override
    {
        EsShowSettingFree();
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    std::vector<RowText> Rows(int tab)
    {
        EsShowSource source = {&oem, &doc, g_pModelInfo, NULL};
        EsShowRows rows = {};
        EXPECT_TRUE(EsBuildShowRows(tab, &source, &rows));
        std::vector<RowText> out;
        for (DWORD i = 0; i < rows.count; i++) {
            const EsShowRow &r = rows.rows[i];
            out.push_back({U8(r.szText), r.nIndent, r.nImage, U8(r.szValue[0]), U8(r.szValue[1])});
        }
        EsFreeShowRows(&rows);
        return out;
    }
};

}  // namespace

// Names are looked up without regard to case; a key the section lacks has an empty name.
TEST_F(EsShowSetting, NamesFromTheDescription)
{
    EXPECT_EQ("印刷の向き", U8(EsShowSettingName("es_ORIENTATION")));
    EXPECT_EQ("", U8(EsShowSettingName("ES_NoSuchKey")));
    EXPECT_EQ("", U8(EsShowSettingName(NULL)));
    WCHAR tab[32];
    EsStripAccelerator(WP(W("基本設定(&B)")), tab, 32);
    EXPECT_EQ("基本設定(B)", U8(tab));
    EsStripAccelerator(WP(W("A&&B&")), tab, 32);
    EXPECT_EQ("A&B&", U8(tab));
    EXPECT_FALSE(EsBuildShowRows(8, NULL, NULL));
}

// Every row of the sample model's tabs for the fixture preset: names, indents, check images
// and both value columns.
TEST_F(EsShowSetting, RowsOfTheTabs)
{
    oem.nOrientation = 2;
    oem.bCollate = 1;
    oem.nCopies = 3;
    oem.bStaple = 1;
    oem.CoverMFP.bUsePerPageSet = 1;
    oem.CoverMFP.nPerPageList = 2;
    oem.bWmk = 0;
    oem.wWmkListPos = 1;
    const std::vector<RowText> basic = {
        {"印刷の向き", 0, 0, "横", ""},
        {"原稿サイズ", 0, 0, "A4", ""},
        {"出力用紙サイズ", 0, 0, "原稿と同じ", ""},
        {"倍率", 0, 0, "自動", "100%"},
        {"給紙方法", 0, 0, "自動選択", ""},
        {"用紙種類", 0, 0, "普通紙", ""},
        {"用紙の厚さ", 0, 0, "60-90 g/m2", ""},
        {"用紙の色", 0, 0, "白", ""},
        {"パンチ穴付き用紙", 0, 0, "穴なし", ""},
        {"部数", 0, 0, "3", ""},
        {"部単位で印刷", 0, 2, "", ""},
        {"ジョブオフセット", 0, 1, "", ""},
        {"用紙オプション1", 0, 1, "", ""},
    };
    EXPECT_EQ(basic, Rows(1));
    const std::vector<RowText> finisher = {
        {"ステープル", 0, 2, "しない", ""},
        {"パンチ", 0, 1, "しない", ""},
        {"折り", 0, 1, "二つ折り", ""},
        {"中とじ", 0, 1, "", ""},
        {"中消し", 0, 1, "", ""},
        {"分割出力", 0, 1, "", ""},
        {"分割ページ数", 1, 0, "1", ""},
        {"排紙先", 0, 0, "センタートレイ", ""},
        {"排紙順", 0, 0, "自動", ""},
        {"用紙の向きをそろえる", 0, 0, "しない", ""},
        {"タンデム印刷", 0, 1, "", ""},
    };
    EXPECT_EQ(finisher, Rows(3));
    std::vector<RowText> cover = {
        {"表紙", 0, 1, "白紙", ""},
        {"表紙の給紙方法", 1, 0, "本文と同じ", ""},
        {"裏表紙", 0, 1, "白紙", ""},
        {"裏表紙の給紙方法", 1, 0, "本文と同じ", ""},
        {"インサーターの表紙", 0, 1, "インサーター上段", ""},
        {"インサーターの裏表紙", 0, 1, "インサーター上段", ""},
        {"ページ単位の設定", 0, 2, "会議", ""},
    };
    for (int n = 1; n <= 10; n++) {
        // Other lists take the list table's default name.
        cover.push_back({n == 2 ? "会議" : "リスト " + std::to_string(n), 1, 0, n == 2 ? "設定あり" : "設定なし", ""});
    }
    cover.push_back({"OHP 合紙", 0, 1, "白紙", ""});
    cover.push_back({"合紙の給紙方法", 1, 0, "手差しトレイ", ""});
    EXPECT_EQ(cover, Rows(4));
    const std::string dashes(ES_SHOW_SEPARATOR_DASHES, '-');
    const std::vector<RowText> watermarks = {
        {"ウォーターマーク", 0, 1, "下書き", ""},   // off: the title of order entry 1
        {"フォームを作成する", 0, 1, "", ""},
        {"オーバーレイ", 0, 1, "", ""},
        {"印刷するページ", 1, 0, "すべてのページ", ""},
        {"重ね方", 1, 0, "ページの背面", ""},
        // The copy-protect tables of the sample name only the background patterns.
        {"コピープロテクト", 0, 1, "", ""},
        {"印刷する項目", 1, 0, "", ""},
        {"文字列", 3, 2, "複製無効", ""},   // the fixed string the defaults choose
        {"日時", 3, 1, "YY/MM/DD", ""},
        {"シリアル番号", 3, 1, "", ""},
        {"文字サイズ", 3, 0, "標準", ""},
        {"文字の角度", 3, 0, "0°", ""},
        {"合成方法", 1, 0, "", ""},
        {"地紋", 3, 0, "", ""},
        {"効果", 3, 0, "文字を浮き出す", ""},
        {"配置", 3, 0, "前面", ""},
        {"地紋パターン", 3, 0, "パターン1", ""},
        {"色", 3, 0, "黒", ""},
        {"濃度", 3, 0, "0", ""},
        {"コントラスト", 3, 0, "0", ""},
        // The sample asks for the full form of Date / Time / Page Edit: its rows all.
        {"日時", 0, 1, "", ""},
        {"書式", 1, 0, "YY/MM/DD", ""},
        {"印刷するページ", 1, 0, "すべてのページ", ""},
        {"色", 1, 0, "黒", ""},
        {"位置", 1, 0, "左上", ""},
        {"ページ番号", 0, 1, "", ""},
        {"開始ページ", 1, 0, "1", ""},
        {"開始番号", 1, 0, "1", ""},
        {"表紙に印刷する", 1, 2, "表紙と裏表紙", ""},
        {"色", 1, 0, "黒", ""},
        {"位置", 1, 0, "左上", ""},
        {dashes, 0, 0, dashes, dashes},
        {"ウォーターマーク一覧", 0, 0, "", ""},
        {"社外秘", 1, 0, "CONFIDENTIAL", "共有"},
        {"下書き", 1, 0, "DRAFT", ""},
        {dashes, 0, 0, dashes, dashes},
        {"フォーム一覧", 0, 0, "", ""},
        {"letterhead.frm", 1, 0, "", ""},
    };
    EXPECT_EQ(watermarks, Rows(5));
    const std::vector<RowText> other = {
        {"プレゼンテーションの白い背景を取り除く", 0, 1, "", ""},
        {"矩形出力モード", 0, 1, "", ""},
    };
    EXPECT_EQ(other, Rows(7));
}
// The stamp rows follow the dialog's form: a model that asks for any other type than the full
// form's lists neither the format nor the colours and positions it cannot set.
TEST_F(EsShowSetting, DateTimeRowsFollowTheDialogForm)
{
    oem.DateTimePageNo.nDT_Color = 2;
    oem.DateTimePageNo.nPN_PrintNumPos = 9;
    auto count = [](const std::vector<RowText> &rows, const RowText &row) {
        return std::count(rows.begin(), rows.end(), row);
    };
    const RowText format = {"書式", 1, 0, "YY/MM/DD", ""}, red = {"色", 1, 0, "赤", ""},
                  bottomRight = {"位置", 1, 0, "右下", ""};
    const DWORD sampleType = g_pModelInfo->DateTimePage_DlgType;
    for (DWORD type : {1u, 0u, 2u}) {
        SCOPED_TRACE(type);
        g_pModelInfo->DateTimePage_DlgType = type;
        std::vector<RowText> rows = Rows(5);
        const long shown = type == 1 ? 1 : 0;
        EXPECT_EQ(shown, count(rows, format));
        EXPECT_EQ(shown, count(rows, red));
        EXPECT_EQ(shown, count(rows, bottomRight));
    }
    g_pModelInfo->DateTimePage_DlgType = sampleType;
}

// A long form file name and a long form name together are cut to the value column and leave the
// next column alone.
TEST_F(EsShowSetting, LongFormNameStaysInItsColumn)
{
    WCHAR folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::string path = U8(folder) + std::string(240, 'f') + ".zfo";
    OvlFormHeader header = {};
    memcpy(header.achMagic, FORM_MAGIC, 4);
    header.wVersion = 2;
    header.wHeaderSize = FORM_HEADER_V2_SIZE;
    lstrcpynW(header.szFormNameW, WP(W(std::string(FORM_NAME_BYTES - 1, 'n'))), FORM_NAME_BYTES);
    HANDLE h = CreateFileW(WP(W(path)), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, &header, sizeof header, &written, NULL);
    CloseHandle(h);
    Put(forms[0].szPath, path.c_str());
    oem.bOverlay = 1;
    oem.nFormListPos = 0;
    EsShowSource source = {&oem, &doc, g_pModelInfo, NULL};
    EsShowRows rows = {};
    ASSERT_TRUE(EsBuildShowRows(5, &source, &rows));
    int found = 0;
    for (DWORD i = 0; i < rows.count; i++) {
        const EsShowRow &r = rows.rows[i];
        if (r.szValue[0][0] != L'f')
            continue;
        found++;
        EXPECT_EQ(ES_SHOW_TEXT_UNITS - 1, lstrlenW(r.szValue[0]));
        EXPECT_EQ(0, r.szValue[1][0]);
    }
    EsFreeShowRows(&rows);
    DeleteFileW(WP(W(path)));
    EXPECT_EQ(1, found);
}

// Values outside what the record or the lists hold: an option id without an entry leaves its
// column empty, a per-page list number outside 1 to 10 names no list, and a substitution count
// beyond the record's 27 pairs lists 27.
TEST_F(EsShowSetting, ValuesOutsideTheLists)
{
    oem.nMediaType = 9999;
    oem.nDefaultSource = 9999;
    auto find = [](const std::vector<RowText> &rows, const std::string &text) {
        for (const RowText &r : rows)
            if (r.text == text)
                return r;
        return RowText{"(missing)", -1, -1, "", ""};
    };
    std::vector<RowText> basic = Rows(1);
    EXPECT_EQ((RowText{"用紙種類", 0, 0, "", ""}), find(basic, "用紙種類"));
    EXPECT_EQ((RowText{"給紙方法", 0, 0, "", ""}), find(basic, "給紙方法"));
    EXPECT_EQ("(missing)", find(basic, "用紙の厚さ").text);   // no tray record to read
    for (SHORT list : {0, 11, -1}) {
        oem.CoverMFP.nPerPageList = list;
        EXPECT_EQ("", find(Rows(4), "ページ単位の設定").v1) << list;
    }
    oem.SubFontEntryNum = 300;
    for (int i = 0; i < ES_SHOW_SUBSTITUTION_MAX; i++) {
        snprintf(oem.SubTTFontName[i], 32, "TT%d", i);
        snprintf(oem.SubPrnFontName[i], 32, "PRN%d", i);
    }
    std::vector<RowText> quality = Rows(6);
    int pairs = 0;
    for (const RowText &r : quality)
        pairs += r.text.compare(0, 2, "TT") == 0;
    EXPECT_EQ(ES_SHOW_SUBSTITUTION_MAX, pairs);
    EXPECT_EQ((RowText{"TT26", 2, 0, "PRN26", ""}), quality.back());
    oem.SubFontEntryNum = 2;
    EXPECT_EQ((RowText{"TT1", 2, 0, "PRN1", ""}), Rows(6).back());
}

// The rows that depend on the settings: the poster layouts, units in inches, the watermark's
// own rows and the colour setting's ICM rows.
TEST_F(EsShowSetting, RowsFollowTheSettings)
{
    auto texts = [](const std::vector<RowText> &rows) {
        std::vector<std::string> out;
        for (const RowText &r : rows)
            out.push_back(r.text + "|" + r.v1);
        return out;
    };
    oem.bNup = 1;
    oem.nNup = 8;   // poster 3x3: no page order or border rows, the margin line instead
    oem.byBindingUnit = 1;
    oem.nBindingUp_Inch = 105;
    oem.nBindingDown_Inch = -5;
    oem.byImageShiftUnit = 1;
    oem.ImgShiftFronSide.byHShift = 1;
    oem.ImgShiftFronSide.nX_Inch = 1250;
    std::vector<std::string> layout = texts(Rows(2));
    EXPECT_EQ(0u, layout[0].find("Nアップ|"));
    EXPECT_EQ("のりしろ線|", layout[1]);
    auto has = [&](const std::string &row) { return std::find(layout.begin(), layout.end(), row) != layout.end(); };
    EXPECT_FALSE(has("ページの順序|"));
    EXPECT_TRUE(has("おもて面|1.05"));
    EXPECT_TRUE(has("うら面|-0.05"));
    EXPECT_TRUE(has("右へ|1.250"));
    EXPECT_TRUE(has("両面印刷|片面"));
    EXPECT_FALSE(has("製本の開き方向|"));
    oem.nDuplex = 3;   // booklet: its opening direction by the orientation
    oem.nOrientation = 2;
    oem.nBookletOrder = 4;
    layout = texts(Rows(2));
    EXPECT_TRUE(has("両面印刷|小冊子"));
    EXPECT_TRUE(has("製本の開き方向|下開き"));

    oem.bWmk = 1;
    Put(oem.WmkInfo.szWmkTitle, "社外秘");
    Put(oem.WmkInfo.szWmkStr, "CONFIDENTIAL");
    oem.WmkInfo.nAngle = -45;
    oem.WmkInfo.bFstPg = 1;
    std::vector<RowText> wm = Rows(5);
    ASSERT_GE(wm.size(), 14u);
    EXPECT_EQ((RowText{"ウォーターマーク", 0, 2, "社外秘", ""}), wm[0]);
    EXPECT_EQ((RowText{"文字列", 1, 0, "CONFIDENTIAL", ""}), wm[1]);
    EXPECT_EQ((RowText{"X", 2, 0, "0", ""}), wm[8]);
    EXPECT_EQ((RowText{"角度", 1, 0, "-45", ""}), wm[10]);
    EXPECT_EQ((RowText{"1ページ目のみ", 1, 2, "", ""}), wm[12]);

    oem.nColorMatch = 7;
    oem.ColorICM.nMethod = 3;
    oem.ColorICM.nIntent = 2;
    oem.ColorAdjustMFP.nMatchSettings = 1;
    oem.ColorAdjustMFP.EachPhoto.Match.nBrightness = -3;
    std::vector<std::string> quality = texts(Rows(6));
    auto after = [&](const std::string &row) {
        auto at = std::find(quality.begin(), quality.end(), row);
        return at == quality.end() || at + 1 == quality.end() ? std::string("(none)") : *(at + 1);
    };
    auto present = [&](const std::string &row) { return std::find(quality.begin(), quality.end(), row) != quality.end(); };
    EXPECT_EQ("ICM の目的|写真", after("ICM の方法|プリンター"));
    // Each object: text and photo with their groups, the figure with its two rows.
    EXPECT_EQ("カラー調整|オブジェクトごと", quality[2]);
    EXPECT_EQ("文字|", quality[3]);
    EXPECT_EQ("カラーマッチング|", after("写真|"));
    EXPECT_EQ("明るさ|-3", quality[3 + 14 + 4]);   // photo after the 14 rows of text
    EXPECT_EQ("マッチングとバランス|", after("図形|").substr(0, after("図形|").find('|') + 1));
    // Custom colour: the third colour setting dialog's image, text and graphics rows.
    oem.nColorMatch = 8;
    oem.nColorGraphics = 1;
    quality = texts(Rows(6));
    EXPECT_FALSE(present("ICM の方法|プリンター"));
    EXPECT_TRUE(present("イメージ|"));
    EXPECT_TRUE(present("テキスト|"));
    EXPECT_TRUE(present("グラフィックス|イメージに合わせる"));
}

// The copy-protect string and background pattern are named as their combos name them: an item
// the device registered carries a "*" (a fixed string and a slot the device left empty do not).
TEST_F(EsShowSetting, DeviceRegisteredStampsAndPatternsAreMarked)
{
    CpeDevPatternInfo answer = {};
    answer.dwCount = 1;
    answer.entries[0].nSlot = 2;
    answer.entries[0].bRegistered = 1;
    strcpy(answer.entries[0].szName, "部外秘");
    CpeMergeDevicePatterns(&answer);
    auto value = [&](const char *name) {
        for (const RowText &r : Rows(5))
            if (r.text == name)
                return r.v1;
        return std::string("(no row)");
    };
    oem.bCopyProtect = 1;
    oem.bStamp = 1;
    oem.bCompositeMethod = 1;
    const struct {
        BYTE type, fixed, record;
        const char *shown;
    } strings[] = {{1, 0, 2, "*部外秘"}, {1, 0, 1, "本体登録1"}, {0, 3, 2, "無効"}, {1, 0, 7, ""}};
    for (const auto &c : strings) {
        oem.nStampType = c.type;
        oem.nFixedStamp = c.fixed;
        oem.nRecordStamp = c.record;
        EXPECT_EQ(c.shown, value("文字列")) << +c.type << "/" << +c.fixed << "/" << +c.record;
    }
    oem.nBackPattern = 2;
    EXPECT_EQ("パターン2", value("地紋パターン"));
    CpePatternRow *pattern = CpeTableRow(CPE_PATTERN_TABLE, 1);
    ASSERT_TRUE(pattern && pattern->bDeviceSlot);
    pattern->bDeviceRegistered = 1;
    EXPECT_EQ("*パターン2", value("地紋パターン"));
    pattern->bDeviceRegistered = 0;
    CpeMergeDevicePatterns(NULL);
}

// A description whose section lacks a key: the row stays, with an empty name.
TEST_F(EsShowSetting, MissingKeyGivesAnEmptyName)
{
    std::string path = CompileSource("layout long\ninclude \"records.zps\"\nsection Easy_ShowSetting\n"
                                     "  record text ES_Copies - \"部数\"\nend\n");
    ASSERT_FALSE(path.empty());
    PddPtr file = OpenLinux(path);
    ASSERT_TRUE(EsShowSettingLoadFile(file.get()));
    std::vector<RowText> basic = Rows(1);
    ASSERT_GE(basic.size(), 10u);
    EXPECT_EQ((RowText{"", 0, 0, "A4", ""}), basic[1]);
    EXPECT_EQ((RowText{"部数", 0, 0, "1", ""}), basic[9]);
    // No section: an empty table.
    path = CompileSource("layout long\ninclude \"records.zps\"\n");
    file = OpenLinux(path);
    EXPECT_FALSE(EsShowSettingLoadFile(file.get()));
    EXPECT_EQ("", U8(EsShowSettingName("ES_Copies")));
}

// The count label's format is used only with exactly one number in it.
TEST(EsShowSettingFormat, CountFormat)
{
    struct Case {
        const char *format;
        bool filled;
        const char *text;
    } cases[] = {
        {"あと %d 件登録できます", true, "あと 7 件登録できます"},
        {"%d%%", true, "7%"},
        {"登録数:", false, ""},
        {"%d / %d", false, ""},
        {"%s", false, ""},
        {"%", false, ""},
    };
    for (const Case &c : cases) {
        WCHAR out[64] = {};
        EXPECT_EQ(c.filled, EsFillCountFormat(WP(W(c.format)), 7, out, 64) != FALSE) << c.format;
        EXPECT_EQ(c.text, U8(out)) << c.format;
    }
}

