// The rules of the Font Setting and overlay form dialogs without windows: the device fonts read
// from the font library of the driver directory, the substitution table looked up and rebuilt,
// names cut for their ANSI fields, and the overlay lists' item texts, chosen-form check, details,
// device catalogue, name and location rule and rebuilding.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <plat/platform.h>
#include <plat/registry.h>
#include "font_substitution.h"
#include "overlay_forms.h"
#include "oemdev_table.h"
#include "printer_user_key.h"
#include "test_support.h"
#include "ui_utils.h"

namespace {

// ---- the substitution table

class FontTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(g_DeviceFontTable, 0, sizeof g_DeviceFontTable);
        memset(&oem_, 0, sizeof oem_);
    }
    static void SetDevice(int i, const char *name, BYTE family)
    {
        std::u16string w = W(name);
        lstrcpynW(g_DeviceFontTable[i].szName, WP(w), DEVICE_FONT_NAME_UNITS);
        g_DeviceFontTable[i].nFamily = family;
    }
    void Store(int i, const char *face, const char *printer)
    {
        strncpy(oem_.SubTTFontName[i], face, 32);
        strncpy(oem_.SubPrnFontName[i], printer, 32);
    }
    std::string Row(int i) const
    {
        return std::string(oem_.SubTTFontName[i], strnlen(oem_.SubTTFontName[i], 32)) + "|" +
               std::string(oem_.SubPrnFontName[i], strnlen(oem_.SubPrnFontName[i], 32)) + "|" +
               std::to_string(oem_.bySubPrnFontIndex[i]) + "|" + std::to_string(oem_.SubTTFontNameNumber[i]);
    }
    OEMDEV oem_;
};

TEST_F(FontTable, DeviceFontsComeFromTheLibraryBesideTheModule)
{
    HMODULE fonts = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
    ASSERT_NE(fonts, nullptr);
    ASSERT_TRUE(LoadDeviceFontTable(fonts, L"TQDRLAVF.DLL"));
    EXPECT_EQ(32u, DeviceFontCount());
    EXPECT_EQ("Arial", U8(g_DeviceFontTable[4].szName));
    EXPECT_EQ(5, g_DeviceFontTable[4].nFamily);
    // Without the library the table keeps what an earlier opening read.
    EXPECT_FALSE(LoadDeviceFontTable(fonts, L"NOFONTS.DLL"));
    EXPECT_EQ(32u, DeviceFontCount());
    FreeLibrary(fonts);
}

TEST_F(FontTable, StoredRowsNameTheirDeviceFontByFace)
{
    SetDevice(0, "Courier", 3);
    SetDevice(1, "Arial", 5);
    Store(0, "Courier New", "Courier");
    Store(1, "Arial", "Helvetica");   // a device font the library does not have
    Store(2, "Times New Roman", "Arial");
    oem_.SubFontEntryNum = 2;
    EXPECT_EQ(&g_DeviceFontTable[0], FindStoredSubstitute(&oem_, L"Courier New"));
    EXPECT_EQ(nullptr, FindStoredSubstitute(&oem_, L"Arial"));
    EXPECT_EQ(nullptr, FindStoredSubstitute(&oem_, L"courier new"));      // faces compare with case
    EXPECT_EQ(nullptr, FindStoredSubstitute(&oem_, L"Times New Roman"));  // beyond the count
}

// A forged count reads no further than the record's 27 rows; names filling all 32 bytes are read
// within them.
TEST_F(FontTable, AForgedCountReadsTwentySevenRows)
{
    SetDevice(0, "Courier", 3);
    for (int i = 0; i < SUBST_FONT_MAX; i++)
        memset(oem_.SubTTFontName[i], 'x', 32);
    Store(26, "Last", "Courier");
    oem_.SubFontEntryNum = 300;
    EXPECT_EQ(27u, SubstitutionCount(&oem_));
    EXPECT_EQ(&g_DeviceFontTable[0], FindStoredSubstitute(&oem_, L"Last"));
    EXPECT_EQ(nullptr, FindStoredSubstitute(&oem_, L"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
}

TEST_F(FontTable, RebuildingWritesMappedRowsInOrder)
{
    SetDevice(0, "Courier", 3);
    SetDevice(1, "ARIAL", 7);
    SetDevice(2, "Arial", 5);
    DeviceFontEntry stray = {};
    lstrcpynW(stray.szName, L"Gone", DEVICE_FONT_NAME_UNITS);
    Store(5, "keep", "me");
    oem_.SubFontEntryNum = 6;
    const FontSubstRow rows[] = {
        {L"abc", &g_DeviceFontTable[0]},
        {L"Unmapped", nullptr},
        {L"Not in table", &stray},
        {L"Sans", &g_DeviceFontTable[2]},
        {L"Upper", &g_DeviceFontTable[1]},
    };
    RebuildSubstitutionTable(&oem_, rows, ARRAYSIZE(rows));
    EXPECT_EQ(3, oem_.SubFontEntryNum);
    EXPECT_EQ("abc|Courier|3|294", Row(0));   // 0x61 + 0x62 + 0x63
    EXPECT_EQ("Sans|Arial|5|" + std::to_string('S' + 'a' + 'n' + 's'), Row(1));
    EXPECT_EQ("Upper|ARIAL|7|" + std::to_string('U' + 'p' + 'p' + 'e' + 'r'), Row(2));
    EXPECT_EQ("keep|me|0|0", Row(5));         // beyond the count: left as it was
}

TEST_F(FontTable, RebuildingStopsAtTwentySevenRows)
{
    SetDevice(0, "Courier", 3);
    std::vector<std::u16string> faces;
    for (int i = 0; i < 30; i++)
        faces.push_back(W("Face " + std::to_string(i)));
    std::vector<FontSubstRow> rows;
    for (auto &f : faces)
        rows.push_back({WP(f), &g_DeviceFontTable[0]});
    RebuildSubstitutionTable(&oem_, rows.data(), (UINT)rows.size());
    EXPECT_EQ(27, oem_.SubFontEntryNum);
    EXPECT_EQ("Face 26|Courier|3|" + std::to_string(OemDevFontNameNumber(oem_.SubTTFontName[26])), Row(26));
}

// With 27 rows mapped a mapping can be changed but not added.
TEST_F(FontTable, TheDeviceChoiceIsOffOnUnmappedRowsWhenTheTableIsFull)
{
    SetDevice(0, "Courier", 3);
    std::vector<FontSubstRow> rows(28, FontSubstRow{L"f", &g_DeviceFontTable[0]});
    rows[27].pDevice = nullptr;
    EXPECT_FALSE(DeviceFontChoiceEnabled(rows.data(), 28, 27));
    EXPECT_FALSE(DeviceFontChoiceEnabled(rows.data(), 28, -1));
    EXPECT_TRUE(DeviceFontChoiceEnabled(rows.data(), 28, 3));
    rows[3].pDevice = nullptr;
    EXPECT_TRUE(DeviceFontChoiceEnabled(rows.data(), 28, 27));
}

// Names are cut at a character boundary in the ANSI code page (932): a double-byte character that
// would not fit whole is left out.
TEST_F(FontTable, NamesAreCutAtACharacterBoundary)
{
    struct Case {
        const char *name;
        const char *expected;
    } cases[] = {
        {"abc", "abc"},
        {"0123456789012345678901234567890123", "0123456789012345678901234567890"},
        {"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"},   // 15 x 2 bytes
        {"aＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ", "aＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ"}, // 31 bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string w = W(c.name);
        char out[SUBST_FONT_NAME_BYTES];
        memset(out, 0x7F, sizeof out);
        FontNameToAnsi(WP(w), out);
        WCHAR back[40] = {};
        MultiByteToWideChar(CP_ACP, 0, out, -1, back, 40);
        EXPECT_EQ(c.expected, U8(back));
        size_t n = strlen(out);
        EXPECT_LE(n, 31u);
        for (size_t i = n; i < sizeof out; i++)
            EXPECT_EQ(0, out[i]);
    }
}

// ---- overlay lists

#pragma pack(push, 1)
struct Locations {
    LongTextOptionEntry rows[3];
};
#pragma pack(pop)

Locations MakeLocations()
{
    Locations l = {};
    const char *keys[] = {"OvlForm_Local", "OvlForm_Device"};
    const char *names[] = {"このコンピューター", "プリンター本体"};
    for (int i = 0; i < 2; i++) {
        l.rows[i].head.dwSize = sizeof(LongTextOptionEntry);
        strcpy(l.rows[i].head.szKeyword, keys[i]);
        l.rows[i].head.nId = i + 1;
        std::u16string n = W(names[i]);
        lstrcpynW(l.rows[i].szName, WP(n), OPTION_NAME_LONG);
    }
    return l;
}

class OverlayLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        dir_ = MakeTempDir("ovlforms");
        locations_ = MakeLocations();
        devices_ = (OvlDeviceFormList *)LocalAlloc(LPTR, sizeof *devices_);
        files_ = (OvlFormFileList *)LocalAlloc(LPTR, sizeof *files_);
    }
    void TearDown() override
    {
        OvlFreeDeviceFormList(devices_);
        OvlFreeFormFileList(files_);
        PlatRegistryReset();
    }
    std::u16string Path(const char *name)
    {
        WCHAR buf[MAX_PATH * 2];
        PlatToWindowsPath((dir_ + "/" + name).c_str(), buf, ARRAYSIZE(buf));
        return std::u16string((const char16_t *)buf);
    }
    // A version-2 form file of A4 portrait colour at 600 dpi with the given names.
    std::u16string Form(const char *file, const char *ansiName, const char *wideName = "")
    {
        FormFileHeader h;
        memset(&h, 0, sizeof h);
        memcpy(h.achMagic, FORM_MAGIC, 4);
        h.wVersion = 2;
        h.wHeaderSize = FORM_HEADER_V2_SIZE;
        WideCharToMultiByte(CP_ACP, 0, WP(W(ansiName)), -1, h.szFormName, FORM_NAME_BYTES, NULL, NULL);
        lstrcpynW(h.szFormNameW, WP(W(wideName)), FORM_NAME_BYTES);
        h.nPaperWidth = 2100;
        h.nPaperLength = 2970;
        h.wColor = 2;
        h.wOrientation = 1;
        h.wResolution = 600;
        std::u16string path = Path(file);
        HANDLE f = CreateFileW(WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD n = 0;
        WriteFile(f, &h, sizeof h, &n, NULL);
        CloseHandle(f);
        return path;
    }
    std::string DeviceList() const
    {
        std::string out;
        for (OvlDeviceFormEntry *e = devices_->pFirst; e; e = e->pNext)
            out += std::string(out.empty() ? "" : "; ") + e->szFname + "|" + e->szFormName + "|" +
                   std::to_string(e->nLocation) + (e->bOnDevice ? " dev" : "") + (e->bRegistered ? " reg" : "");
        return out;
    }

    std::string dir_;
    Locations locations_;
    OvlDeviceFormList *devices_ = NULL;
    OvlFormFileList *files_ = NULL;
};

TEST_F(OverlayLists, ItemTextsNameFileFormAndLocation)
{
    WCHAR text[OVL_ITEM_TEXT_UNITS];
    OvlFormFileEntry *a = OvlAddFormFile(WP(Form("invoice.ZFO", "請求書")), files_);
    OvlFormFileEntry *b = OvlAddFormFile(WP(Form("plain.zfo", "")), files_);
    OvlFormFileEntry *c = OvlAddFormFile(WP(Form("wide.zfo", "", "Ω form")), files_);
    ASSERT_TRUE(a && b && c);
    OvlFileItemText(a, text, ARRAYSIZE(text));
    EXPECT_EQ("invoice.ZFO (請求書)", U8(text));
    OvlFileItemText(b, text, ARRAYSIZE(text));
    EXPECT_EQ("plain.zfo", U8(text));
    OvlFileItemText(c, text, ARRAYSIZE(text));
    EXPECT_EQ("wide.zfo (Ω form)", U8(text));

    OvlDeviceFormEntry *d = OvlAddDeviceForm(devices_, "F001", "Invoice", 2);
    OvlDeviceFormEntry *e = OvlAddDeviceForm(devices_, "F002", "", 9);
    OvlDeviceItemText(d, &locations_.rows[0].head, text, ARRAYSIZE(text));
    EXPECT_EQ("F001 (Invoice) プリンター本体", U8(text));
    OvlDeviceItemText(e, &locations_.rows[0].head, text, ARRAYSIZE(text));
    EXPECT_EQ("F002 ", U8(text));
}

// The chosen form at opening: kept while its stored path is a form file within the list; a
// deleted file or a position outside the list chooses the first form, an empty list none.
TEST_F(OverlayLists, TheChosenFormFileIsCheckedAtOpening)
{
    const WCHAR printer[] = L"\\\\server\\Ovl Printer", driver[] = L"Ovl Driver";
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, TRUE, &key));
    std::u16string first = Form("first.zfo", "One"), second = Form("second.zfo", "Two");
    OvlAddFormFile(WP(first), files_);
    OvlAddFormFile(WP(second), files_);
    files_->hKey = key;
    ASSERT_TRUE(OvlSaveFormFileList(files_));
    OEMDEV oem = {};
    oem.bOverlay = 1;
    oem.nFormListPos = 1;
    EXPECT_FALSE(OvlCheckChosenFormFile(&oem, files_, printer, driver));
    EXPECT_EQ(1, oem.nFormListPos);

    oem.nFormListPos = 5;
    EXPECT_TRUE(OvlCheckChosenFormFile(&oem, files_, printer, driver));
    EXPECT_EQ(0, oem.nFormListPos);

    oem.nFormListPos = 1;
    DeleteFileW(WP(second));
    EXPECT_TRUE(OvlCheckChosenFormFile(&oem, files_, printer, driver));
    EXPECT_EQ(0, oem.nFormListPos);
    EXPECT_EQ(1, oem.bOverlay);

    OvlFormFileList empty = {};
    oem.nFormListPos = 0;
    EXPECT_TRUE(OvlCheckChosenFormFile(&oem, &empty, printer, driver));
    EXPECT_EQ(-1, oem.nFormListPos);
    EXPECT_EQ(0, oem.bOverlay);
}

TEST_F(OverlayLists, DetailsNameThePaperOrientationColourAndResolution)
{
    std::vector<PaperSizeEntry> papers(4);
    memset(papers.data(), 0, papers.size() * sizeof(PaperSizeEntry));
    struct {
        const char *key, *name;
        INT32 id, w, l;
    } rows[] = {{"A3", "A3", 8, 2970, 4200}, {"User", "ユーザー定義", 256, 2100, 2970}, {"A4", "A4", 9, 2100, 2970}};
    for (int i = 0; i < 3; i++) {
        papers[i].head.dwSize = sizeof(PaperSizeEntry);
        strcpy(papers[i].head.szKeyword, rows[i].key);
        papers[i].head.nId = rows[i].id;
        lstrcpynW(papers[i].szName, WP(W(rows[i].name)), OPTION_NAME_LONG);
        papers[i].nWidth = rows[i].w;
        papers[i].nLength = rows[i].l;
    }
    const LPCWSTR labels[OVL_DETAIL_LABELS] = {L"N:", L"F:", L"D:", L"P:", L"O:", L"C:", L"R:"};
    std::u16string path = Form("memo.zfo", "社内メモ");
    FormFileHeader h;
    ASSERT_TRUE(OvlReadFormHeader(WP(path), &h));
    WCHAR text[OVL_DETAILS_UNITS];
    OvlFormDetailsText(WP(path), &h, &papers[0].head, labels, text, OVL_DETAILS_UNITS);
    std::string folder = U8(WP(path));
    folder = folder.substr(0, folder.rfind('\\'));
    EXPECT_EQ("N:\t社内メモ\r\nF:\tmemo.zfo\r\nD:\t" + folder +
                  "\r\n\r\nP:\tA4\r\nO:\tPortrait\r\nC:\tColor\r\nR:\t600 dpi",
              U8(text));
    // No paper of that size: the user size's name; values outside the codes: empty.
    h.nPaperWidth = 1000;
    h.wOrientation = 2;
    h.wColor = 7;
    h.wResolution = 1200;
    OvlFormDetailsText(WP(path), &h, &papers[0].head, labels, text, OVL_DETAILS_UNITS);
    std::string s = U8(text);
    EXPECT_NE(std::string::npos, s.find("P:\tユーザー定義\r\nO:\tLandscape\r\nC:\t\r\nR:\t1200 dpi")) << s;
}

// The device's forms: a registered one (any case, same location) is marked, not repeated; new
// ones are added unregistered, at the default location when their keyword is unknown; texts
// that fill their fields are read within them. Closing removes what nobody registered.
TEST_F(OverlayLists, TheDeviceCatalogueIsMergedAndPruned)
{
    OvlAddDeviceForm(devices_, "INVOICE", "Invoice", 2);
    OvlAddDeviceForm(devices_, "local", "Local form", 1);
    struct {
        DeviceOverlayInfo info;
        DeviceOverlayEntry forms[3];
    } answer;
    memset(&answer, 0, sizeof answer);
    answer.info.dwCount = 3;
    answer.info.pEntries = (UINT64)(UINT_PTR)answer.forms;
    strcpy(answer.forms[0].szFileName, "invoice");
    strcpy(answer.forms[0].szFormName, "Device invoice");
    strcpy(answer.forms[0].szLocation, "OvlForm_Device");
    memset(answer.forms[1].szFileName, 'N', sizeof answer.forms[1].szFileName);
    memset(answer.forms[1].szFormName, 'M', sizeof answer.forms[1].szFormName);
    memset(answer.forms[1].szLocation, 'L', sizeof answer.forms[1].szLocation);
    strcpy(answer.forms[2].szFileName, "memo");
    strcpy(answer.forms[2].szLocation, "ovlform_device");   // keywords compare with case
    EXPECT_EQ(3u, OvlMergeDeviceForms(devices_, &answer.info, &locations_.rows[0].head, 1));
    std::string n40(40, 'N'), m63(63, 'M');
    EXPECT_EQ("INVOICE|Invoice|2 dev reg; local|Local form|1 reg; " + n40 + "|" + m63 + "|1 dev; memo||1 dev",
              DeviceList());
    OvlPruneUnregisteredForms(devices_);
    EXPECT_EQ("INVOICE|Invoice|2 dev reg; local|Local form|1 reg", DeviceList());
}

TEST_F(OverlayLists, ANameMayRepeatOnlyAtAnotherLocation)
{
    const OptionEntry *places = &locations_.rows[0].head;
    OvlDeviceFormEntry edited = {}, same = {}, elsewhere = {};
    strcpy(edited.szFname, "Form");
    edited.nLocation = 2;
    strcpy(same.szFname, "FORM");
    same.nLocation = 2;
    strcpy(elsewhere.szFname, "form");
    elsewhere.nLocation = 1;
    const OvlDeviceFormEntry *withElsewhere[] = {&edited, &elsewhere};
    const OvlDeviceFormEntry *withSame[] = {&elsewhere, &same, &edited};
    EXPECT_TRUE(OvlDeviceFormValid(&edited, withElsewhere, 2, places));
    EXPECT_FALSE(OvlDeviceFormValid(&edited, withSame, 3, places));
    EXPECT_TRUE(OvlDeviceFormValid(NULL, withSame, 3, places));   // nothing edited
    edited.szFname[0] = 0;
    EXPECT_FALSE(OvlDeviceFormValid(&edited, withElsewhere, 2, places));
}

// OK's rebuild: the items in order with their names and flags; a repeated name and location once.
TEST_F(OverlayLists, TheListIsRebuiltFromTheItems)
{
    OvlAddDeviceForm(devices_, "old", "Old", 1);
    OvlDeviceFormEntry a = {}, b = {}, c = {};
    strcpy(a.szFname, "avail");
    a.bOnDevice = 1;
    a.nLocation = 2;
    strcpy(b.szFname, "mine");
    strcpy(b.szFormName, "Mine");
    b.bRegistered = 1;
    b.nLocation = 1;
    strcpy(c.szFname, "MINE");
    c.bRegistered = 1;
    c.nLocation = 1;
    const OvlDeviceFormEntry *items[] = {&a, &b, &c};
    EXPECT_TRUE(OvlRebuildDeviceForms(devices_, items, 3));
    EXPECT_EQ("avail||2 dev; mine|Mine|1 reg", DeviceList());
    EXPECT_EQ(devices_->pLast, OvlRegisteredFormAt(devices_, 0));
    EXPECT_EQ(0, OvlRegisteredFormIndex(devices_, devices_->pLast));
    EXPECT_EQ(-1, OvlRegisteredFormIndex(devices_, devices_->pFirst));
}

}  // namespace
