// Settings installation through TQDRLAVU.DLL loaded by name, on printers of the spooler stand-in
// whose settings come from TQDRLAVC.DLL, and through the renderer's application escapes on a
// printer DC: export and import, the header checks, an import without administrator access,
// the administrator's defaults, personal information and the result texts.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include "auth_registry.h"
#include "cipher.h"
#include "devmode_check.h"
#include "es_store.h"
#include "form_header.h"
#include "form_list.h"
#include "paper_extent.h"
#include "printer_queries.h"
#include "private_devmode.h"
#include "setting_checks.h"
#include "setting_domains.h"
#include "settings_install.h"
#include "test_support.h"
#include "ui_utils.h"
#include "user_registry.h"
#include "watermark_store.h"

namespace {

typedef int(WINAPI *InstallFn)(LPCSTR printerName, LPCSTR filePath);
typedef LPCSTR(WINAPI *ErrorMsgFn)(int code);
typedef int (*HeaderFn)(HANDLE hPrinter, const SettingsDocData *data);

const char kDriver[] = "TQDRLAV PCL XL";

std::string ReadText(const std::string &path)
{
    std::vector<BYTE> bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

bool WriteText(const std::string &path, const std::string &text)
{
    return WriteAll(path, std::vector<BYTE>(text.begin(), text.end()));
}

// The document's lines with the key `key` of any section dropped or replaced.
std::string WithKey(const std::string &text, const std::string &key, const char *value)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, end - pos);
        if (line.compare(0, key.size() + 1, key + "=") == 0) {
            if (value)
                out += key + "=" + value + "\r\n";
        } else {
            out += line;
        }
        pos = end;
    }
    return out;
}

class SettingsInstall : public ::testing::Test {
protected:
    HMODULE lib = NULL;
    InstallFn exportFn = nullptr, importFn = nullptr, personalFn = nullptr, defaultsFn = nullptr;
    ErrorMsgFn errorFn = nullptr;
    HeaderFn headerFn = nullptr;
    std::string dir;

    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        dir = MakeTempDir("sprinst");
        PlatSetConfig("WINPLAT_SPOOL_DIR", dir.c_str());
        AddPrinter(L"Source", FALSE);
        AddPrinter(L"Target", FALSE);
        lib = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
        ASSERT_TRUE(lib != NULL);
        exportFn = (InstallFn)(void *)GetProcAddress(lib, "SPRINST_SettingExport");
        importFn = (InstallFn)(void *)GetProcAddress(lib, "SPRINST_SettingImport");
        personalFn = (InstallFn)(void *)GetProcAddress(lib, "SPRINST_PersonalInfoImport");
        defaultsFn = (InstallFn)(void *)GetProcAddress(lib, "SPRINST_DefaultSetting");
        errorFn = (ErrorMsgFn)(void *)GetProcAddress(lib, "SPRINST_GetErrorMsg");
        headerFn = (HeaderFn)(void *)GetProcAddress(lib, "CheckSettingsDocHeader");
        ASSERT_TRUE(exportFn && importFn && personalFn && defaultsFn && errorFn && headerFn);
    }
    void TearDown() override
    {
        if (lib)
            FreeLibrary(lib);
        PlatSpoolerReset();
        PlatRegistryReset();
        PlatSetConfig("WINPLAT_SPOOL_DIR", nullptr);
        std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    void AddPrinter(LPCWSTR name, BOOL denyAdminister)
    {
        std::u16string driverDir = DriverDirW(), driver = W(kDriver);
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = WP(driver);
        setup.driverDirectory = WP(driverDir);
        setup.driverFile = L"TQDRLAVX.DLL";
        setup.configFile = L"TQDRLAVC.DLL";
        setup.portName = L"IP_10.0.0.9";
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.denyAdminister = denyAdminister;
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
        // What installing the printer does: the driver initialises it.
        HMODULE config = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
        ASSERT_TRUE(config != NULL);
        typedef BOOL(WINAPI * EventFn)(LPWSTR, INT, DWORD, LPARAM);
        EventFn event = (EventFn)(void *)GetProcAddress(config, "DrvPrinterEvent");
        ASSERT_TRUE(event != nullptr);
        EXPECT_TRUE(event((LPWSTR)name, PRINTER_EVENT_INITIALIZE, 0, 0));
        FreeLibrary(config);
    }

    // The Windows path of a file in the test's directory, in the ANSI code page.
    std::string Path(const char *name) const
    {
        WCHAR w[MAX_PATH * 2];
        EXPECT_TRUE(PlatToWindowsPath((dir + "/" + name).c_str(), w, ARRAYSIZE(w)));
        return U8(w);
    }
    std::string Linux(const char *name) const { return dir + "/" + name; }

    static HANDLE Open(LPCWSTR name)
    {
        HANDLE h = NULL;
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
        if (!OpenPrinterW((LPWSTR)name, &h, &all)) {
            EXPECT_TRUE(OpenPrinterW((LPWSTR)name, &h, &use));
        }
        return h;
    }

    // The printer's settings as the driver gives them.
    static std::vector<BYTE> DriverDevMode(LPCWSTR name)
    {
        HANDLE h = Open(name);
        LONG cb = DocumentPropertiesW(NULL, h, (LPWSTR)name, NULL, NULL, 0);
        std::vector<BYTE> dm(cb > 0 ? cb : 0);
        if (cb > 0) {
            EXPECT_EQ(IDOK, DocumentPropertiesW(NULL, h, (LPWSTR)name, (DEVMODEW *)dm.data(), NULL, DM_OUT_BUFFER));
        }
        ClosePrinter(h);
        return dm;
    }
    // The DEVMODE the spooler keeps: level 9 the user's, level 8 the printer's; empty for none.
    static std::vector<BYTE> StoredDevMode(LPCWSTR name, DWORD level)
    {
        HANDLE h = Open(name);
        DWORD need = 0;
        GetPrinterW(h, level, NULL, 0, &need);
        std::vector<BYTE> info(need);
        std::vector<BYTE> dm;
        if (need && GetPrinterW(h, level, info.data(), need, &need) && ((PRINTER_INFO_9W *)info.data())->pDevMode) {
            const DEVMODEW *d = ((PRINTER_INFO_9W *)info.data())->pDevMode;
            dm.assign((const BYTE *)d, (const BYTE *)d + d->dmSize + d->dmDriverExtra);
        }
        ClosePrinter(h);
        return dm;
    }
    static OEMDEV *Oem(std::vector<BYTE> &dm)
    {
        return dm.empty() ? nullptr : FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
    }
    // The settings as the printer's default (what the driver then gives) and the user's.
    static void StoreDevMode(LPCWSTR name, std::vector<BYTE> &dm)
    {
        UpdateOEMDevChecksum(Oem(dm));
        HANDLE h = Open(name);
        PRINTER_INFO_8W info = {(DEVMODEW *)dm.data()};
        EXPECT_TRUE(SetPrinterW(h, 8, (LPBYTE)&info, 0));
        EXPECT_TRUE(SetPrinterW(h, 9, (LPBYTE)&info, 0));
        ClosePrinter(h);
    }

    // A valid overlay form file in the test's directory; its Windows path.
    std::u16string MakeFormFile(const char *name)
    {
        FormFileHeader header;
        memset(&header, 0, sizeof header);
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        std::vector<BYTE> bytes((BYTE *)&header, (BYTE *)&header + sizeof header);
        EXPECT_TRUE(WriteAll(Linux(name), bytes));
        return W(Path(name));
    }

    // Every kind of setting of the source printer given a value of its own.
    void FillSource()
    {
        std::vector<BYTE> dm = DriverDevMode(L"Source");
        ASSERT_TRUE(Oem(dm) != nullptr);
        Oem(dm)->nCopies = 7;
        Oem(dm)->nFormListPos = 1;
        Oem(dm)->bOverlay = 1;
        StoreDevMode(L"Source", dm);

        // Two entries as the Per Page Setting dialog stores them: normalised page lists, a print
        // type and paper source of the model's lists, their rows, and the rest as a new entry
        // starts (finishing as the document, the caption's place, style and size).
        InterSheetListRec list = {};
        PerPageEntry entries[2] = {};
        lstrcpynW(list.InterSheetListName, L"Chapters", INTER_SHEET_NAME_CHARS);
        lstrcpynW(entries[0].szPageNumber, L"1-3,7", ARRAYSIZE(entries[0].szPageNumber));
        lstrcpynW(entries[1].szPageNumber, L"5", ARRAYSIZE(entries[1].szPageNumber));
        for (int i = 0; i < 2; i++) {
            entries[i].nPrintType = 1 + i;
            entries[i].nPaperSource = 257 + i;   // trays 1 and 2
            entries[i].nIndex = 1 + i;
            entries[i].nStaple = 255;
            entries[i].nHolePunch = 255;
            entries[i].TabText.nPositionV = entries[i].TabText.nPositionH = 1;
            entries[i].TabText.dwSize = 12;
            entries[i].TabText.nRealTabPos = 1;
        }
        list.ISPerPageNum = 2;
        list.pEntries = entries;
        // A Letter tab paper as the Index Paper Setting dialog stores it: the size's width, length
        // and tab offset from the model's entry, five tabs.
        list.TabPaper = {1, {2286, 2794}, 2159, 5, 15, 15, 5, 0};
        ASSERT_TRUE(WriteInterSheetList(L"Source", (LPCWSTR)W(kDriver).c_str(), 3, &list));

        OvlFormFileList *forms = OvlLoadFormFileList(L"Source", (LPCWSTR)W(kDriver).c_str());
        ASSERT_TRUE(forms != NULL);
        ASSERT_TRUE(OvlAddFormFile(WP(MakeFormFile("one.zfo")), forms));
        ASSERT_TRUE(OvlAddFormFile(WP(MakeFormFile("two.zfo")), forms));
        ASSERT_TRUE(OvlSaveFormFileList(forms));
        OvlFreeFormFileList(forms);

        // The records are packed: texts go in by copy, not through aligned stores.
        WMInfo wm[2] = {};
        memcpy(wm[0].szWmkTitle, u"Draft copy", sizeof u"Draft copy");
        memcpy(wm[0].szWmkStr, u"DRAFT", sizeof u"DRAFT");
        memcpy(wm[0].szFontName, u"Arial", sizeof u"Arial");
        wm[0].nStyle = 1;   // regular, red, no frame: as the Watermark Setting dialog makes one
        wm[0].wSize = 72;
        wm[0].crColor = 0x0000FF;
        wm[0].wFrame = 1;
        wm[1] = wm[0];
        memcpy(wm[1].szWmkTitle, u"Printer wide", sizeof u"Printer wide");
        ASSERT_TRUE(WmSaveUserList(VENDOR_WORD_BUILTIN, L"Source", (LPCWSTR)W(kDriver).c_str(), wm, 1));
        ASSERT_TRUE(WmSavePrinterList(L"Source", &wm[1], 1));

        HANDLE h = Open(L"Source");
        BYTE priv[PRIVATE_DEVMODE_SIZE] = {};
        DWORD error = 0;
        ASSERT_EQ(0, ReadPrivateDevModeData(h, priv, &error));
        ((PrivateDevMode *)priv)->devOption.Lookglass = 1;
        ((PrivateDevMode *)priv)->devOption.AutoAcquisition = 1;
        ASSERT_EQ(0, WritePrivateDevModeData(h, priv));
        CustomPaperData papers = {};
        papers.PaperCount = 1;
        lstrcpynW(papers.entries[0].szName, L"Postcard", 20);
        papers.entries[0].nWidth = 100000;   // a postcard, 100 x 148 mm
        papers.entries[0].nLength = 148000;
        papers.entries[0].nLeft = papers.entries[0].nTop = 4000;
        papers.entries[0].nRight = 96000;
        papers.entries[0].nBottom = 144000;
        papers.entries[0].nCode = 512;
        WCHAR value[] = L"CustomPaperData";
        ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(h, value, REG_BINARY, (LPBYTE)&papers, sizeof papers));
        ClosePrinter(h);
    }

    // One page printed on the printer as an application prints it; the job's bytes.
    static std::string PrintPage(LPCWSTR name)
    {
        HDC hdc = CreateDCW(L"WINSPOOL", name, nullptr, nullptr);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (!hdc)
            return "";
        DOCINFOW doc = {};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = L"page";
        EXPECT_GT(StartDocW(hdc, &doc), 0);
        EXPECT_GT(StartPage(hdc), 0);
        Rectangle(hdc, 100, 100, 400, 300);
        EXPECT_GT(EndPage(hdc), 0);
        EXPECT_GT(EndDoc(hdc), 0);
        DeleteDC(hdc);
        std::vector<PlatFinishedJob> jobs(PlatEnumFinishedJobs(name, nullptr, 0));
        PlatEnumFinishedJobs(name, jobs.data(), (DWORD)jobs.size());
        if (jobs.empty())
            return "";
        DWORD need = 0;
        PlatReadJob(jobs.back().jobId, nullptr, 0, &need);
        std::string bytes(need, 0);
        EXPECT_TRUE(PlatReadJob(jobs.back().jobId, (BYTE *)&bytes[0], need, &need));
        return bytes;
    }

    int Export(const char *printer, const char *file) { return exportFn(printer, Path(file).c_str()); }
    int Import(const char *printer, const char *file) { return importFn(printer, Path(file).c_str()); }
    // Why the last document was refused, as the result text of code 7 says it.
    std::string Refusal() const;
};

// The text of a result code as the caller gets it, in UTF-8.
std::string Cp932(LPCSTR s)
{
    WCHAR w[400] = {};
    MultiByteToWideChar(932, 0, s, -1, w, ARRAYSIZE(w));
    return U8(w);
}

std::string SettingsInstall::Refusal() const
{
    return Cp932(errorFn(SPRINST_RESULT_BAD_DOCUMENT));
}

TEST_F(SettingsInstall, ExportAndImportCarryEverySettingToAnotherPrinter)
{
    FillSource();
    ASSERT_EQ(0, Export("Source", "source.ini"));
    std::string doc = ReadText(Linux("source.ini"));
    for (const char *section : {"[DriverInfo]", "[OEMDEV]", "[InterSheet3]", "[Overlay]", "[Watermark_Private]",
                                "[Watermark_Public]", "[Watermark_Order]", "[DeviceOption]", "[CustomPaper]"})
        EXPECT_NE(std::string::npos, doc.find(section)) << section;
    EXPECT_NE(std::string::npos, doc.find("name=\"DD-SETTING\"")) << doc.substr(0, 400);

    ASSERT_EQ(0, Import("Target", "source.ini")) << Refusal();
    // Everything the target now holds is what the source held.
    ASSERT_EQ(0, Export("Target", "target.ini"));
    EXPECT_EQ(doc, ReadText(Linux("target.ini")));

    std::vector<BYTE> dm = StoredDevMode(L"Target", 9);
    ASSERT_TRUE(Oem(dm) != nullptr);
    EXPECT_EQ(7, Oem(dm)->nCopies);
    EXPECT_EQ(7, ((DEVMODEW *)dm.data())->dmCopies);
    EXPECT_TRUE(IsValidDriverDevMode((DEVMODEW *)dm.data(), dm.size(), DMCHECK_UI));
    dm = StoredDevMode(L"Target", 8);
    ASSERT_TRUE(Oem(dm) != nullptr);
    EXPECT_EQ(7, Oem(dm)->nCopies);
    EXPECT_EQ(1, Oem(dm)->nFormListPos);
    HANDLE h = Open(L"Target");
    DeviceOption option = {};
    EXPECT_EQ(0, GetDeviceOptionBlock(h, &option));
    EXPECT_EQ(1, option.Lookglass);
    CustomPaperData papers = {};
    ASSERT_TRUE(LoadCustomPaperData(h, &papers));
    EXPECT_EQ(1, papers.PaperCount);
    EXPECT_EQ("Postcard", U8(papers.entries[0].szName));
    WMInfo *wm = NULL;
    EXPECT_EQ(1u, WmLoadPrinterList(h, &wm));
    LocalFree(wm);
    ClosePrinter(h);
}

// The application's way: escapes 10000 and 10001 on printer DCs of the renderer, which loads the
// library by name for each of them; 10004 gives the result's text.
TEST_F(SettingsInstall, TheEscapesOfAPrinterDcExportAndImport)
{
    FillSource();
    HDC hdc = CreateDCW(L"WINSPOOL", L"Source", nullptr, nullptr);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    std::vector<char> in(8192, 0);
    std::string path = Path("escaped.ini");
    lstrcpynA(in.data(), path.c_str(), 4096);
    lstrcpynA(in.data() + 4096, "Source", 4096);
    WORD query = 10001;
    EXPECT_EQ(1, ExtEscape(hdc, QUERYESCSUPPORT, sizeof query, (LPCSTR)&query, 0, nullptr));
    INT32 result = -1;
    ASSERT_EQ(1, ExtEscape(hdc, 10000, (int)in.size(), in.data(), sizeof result, (LPSTR)&result));
    EXPECT_EQ(0, result);
    DeleteDC(hdc);

    hdc = CreateDCW(L"WINSPOOL", L"Target", nullptr, nullptr);
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    lstrcpynA(in.data() + 4096, "Target", 4096);
    result = -1;
    ASSERT_EQ(1, ExtEscape(hdc, 10001, (int)in.size(), in.data(), sizeof result, (LPSTR)&result));
    EXPECT_EQ(0, result);
    INT32 code = SPRINST_RESULT_OTHER_MODEL;
    char text[300] = {};
    ASSERT_EQ(1, ExtEscape(hdc, 10004, sizeof code, (LPCSTR)&code, sizeof text, text));
    EXPECT_EQ("このプリンターの設定ファイルではありません。", Cp932(text));
    DeleteDC(hdc);

    ASSERT_EQ(0, Export("Target", "target.ini"));
    EXPECT_EQ(ReadText(Linux("escaped.ini")), ReadText(Linux("target.ini")));
    std::vector<BYTE> dm = StoredDevMode(L"Target", 9);
    ASSERT_TRUE(Oem(dm) != nullptr);
    EXPECT_EQ(7, Oem(dm)->nCopies);
}

TEST_F(SettingsInstall, TheHeaderDecidesWhetherADocumentFitsThePrinter)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    std::string doc = ReadText(Linux("source.ini"));
    // Read back, the sample's own document fits.
    HANDLE h = Open(L"Source");
    struct Case {
        DWORD version;
        const char *model, *language, *driverVersion, *system;
        int expected;
    } cases[] = {
        {2, "Other", "EN", "1.0", "Windows NT x64", SPRINST_RESULT_OTHER_VERSION},
        {0, kDriver, "JA", "1.0", "Windows NT x64", SPRINST_RESULT_OTHER_VERSION},
        {1, "tqdrlav pcl xl", "JA", "1.0", "Windows NT x64", SPRINST_RESULT_OTHER_MODEL},
        {1, kDriver, "EN-US", "1.0", "Windows NT x64", SPRINST_RESULT_OTHER_LANGUAGE},
        {1, kDriver, "ja", "1.0", "Windows NT x64", 0},
        {1, kDriver, "JA", "9.99", "Windows 95", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.language);
        SettingsDocData data = {};
        data.header.dwVersion = c.version;
        lstrcpynW(data.header.szModel, WP(W(c.model)), 32);
        lstrcpynW(data.header.szLanguage, WP(W(c.language)), 8);
        lstrcpynW(data.header.szDriverVersion, WP(W(c.driverVersion)), 16);
        lstrcpynW(data.header.szSystem, WP(W(c.system)), 32);
        EXPECT_EQ(c.expected, headerFn(h, &data));
    }
    ClosePrinter(h);

    // A document without its version number reads as version 0: refused, nothing stored.
    std::vector<BYTE> before = DriverDevMode(L"Target");
    Oem(before)->nCopies = 5;
    StoreDevMode(L"Target", before);
    ASSERT_TRUE(WriteText(Linux("noversion.ini"), WithKey(WithKey(doc, "versionnum", nullptr), "nCopies", "9")));
    EXPECT_EQ(SPRINST_RESULT_OTHER_VERSION, Import("Target", "noversion.ini"));
    std::vector<BYTE> after = StoredDevMode(L"Target", 9);
    EXPECT_EQ(5, Oem(after)->nCopies);
    ASSERT_TRUE(WriteText(Linux("language.ini"), WithKey(WithKey(doc, "language", "\"ja\""), "nCopies", "9")));
    EXPECT_EQ(0, Import("Target", "language.ini")) << Refusal();
    after = StoredDevMode(L"Target", 9);
    EXPECT_EQ(9, Oem(after)->nCopies);
}

// Without administrator access the user's own stores take the document; the printer's do not.
TEST_F(SettingsInstall, WithoutAdministratorAccessOnlyTheUsersStoresChange)
{
    AddPrinter(L"Limited", TRUE);
    FillSource();
    ASSERT_EQ(0, Export("Source", "source.ini"));
    HANDLE h = Open(L"Limited");
    WMInfo *wm = NULL;
    DWORD publicBefore = WmLoadPrinterList(h, &wm);
    LocalFree(wm);
    std::vector<BYTE> globalBefore = StoredDevMode(L"Limited", 8);

    ASSERT_EQ(0, Import("Limited", "source.ini")) << Refusal();
    std::vector<BYTE> dm = StoredDevMode(L"Limited", 9);
    ASSERT_TRUE(Oem(dm) != nullptr);
    EXPECT_EQ(7, Oem(dm)->nCopies);
    EXPECT_EQ(1, Oem(dm)->nFormListPos);   // both forms were taken into the user's list
    EXPECT_EQ(globalBefore, StoredDevMode(L"Limited", 8));
    std::u16string driverName = W(kDriver);
    LPCWSTR driver = WP(driverName);
    InterSheetListRec *list = ReadInterSheetList(L"Limited", driver, 3);
    ASSERT_TRUE(list != NULL);
    EXPECT_EQ("Chapters", U8(list->InterSheetListName));
    DWORD entries = list->ISPerPageNum;   // a packed field: read by value
    EXPECT_EQ(2u, entries);
    FreeInterSheetList(list);
    OvlFormFileList *forms = OvlLoadFormFileList(L"Limited", driver);
    ASSERT_TRUE(forms && forms->pFirst && forms->pFirst->pNext);
    OvlFreeFormFileList(forms);
    EXPECT_EQ(1u, WmLoadUserList(VENDOR_WORD_BUILTIN, L"Limited", driver, &wm));
    LocalFree(wm);
    EXPECT_EQ(publicBefore, WmLoadPrinterList(h, &wm));
    LocalFree(wm);
    DeviceOption option = {};
    EXPECT_EQ(0, GetDeviceOptionBlock(h, &option));
    EXPECT_EQ(0, option.Lookglass);
    CustomPaperData papers = {};
    EXPECT_FALSE(LoadCustomPaperData(h, &papers));

    // The administrator's defaults are not for this user: nothing is stored.
    EXPECT_EQ(SPRINST_RESULT_NO_PRINTER, defaultsFn("Limited", Path("source.ini").c_str()));
    OEMDEV stored = {};
    EXPECT_FALSE(ReadDefaultOEMDEV(h, &stored));
    ClosePrinter(h);
}

// The administrator's defaults: the settings record as the Default preset's, the device record
// and the document's text, which the Default preset is built from.
TEST_F(SettingsInstall, TheAdministratorsDefaultsFeedTheDefaultPreset)
{
    FillSource();
    std::vector<BYTE> dm = DriverDevMode(L"Source");
    Oem(dm)->byPresetState = 2;
    lstrcpynW(Oem(dm)->szPresetName, L"Mine", 32);
    StoreDevMode(L"Source", dm);
    ASSERT_EQ(0, Export("Source", "source.ini"));
    ASSERT_EQ(0, defaultsFn("Target", Path("source.ini").c_str())) << Refusal();

    HANDLE h = Open(L"Target");
    OEMDEV *record = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    ASSERT_TRUE(ReadDefaultOEMDEV(h, record));
    EXPECT_EQ(7, record->nCopies);
    EXPECT_EQ(0, record->byPresetState);
    EXPECT_EQ("", U8(record->szPresetName));
    EXPECT_EQ(CalcOEMDevChecksum(record), record->dwCheckSum);
    LocalFree(record);
    DeviceOption option = {};
    EXPECT_EQ((DWORD)ERROR_SUCCESS, ReadPrinterRecord(h, PD_DEFAULT_DEVOPTION, &option, sizeof option));
    EXPECT_EQ(1, option.Lookglass);
    EsPreset *preset = EsReadDefaultPreset(h);
    ASSERT_TRUE(preset != NULL);
    std::string text = U8(preset->pText, (int)(preset->header.dwTextBytes / sizeof(WCHAR)));
    EXPECT_NE(std::string::npos, text.find("nCopies=7"));
    EXPECT_NE(std::string::npos, text.find("[CustomPaper]"));
    LocalFree(preset);
    ClosePrinter(h);

    // An import's notes are its own: the defaults taken after it tell none of them.
    ASSERT_TRUE(WriteText(Linux("order.ini"), WithKey(ReadText(Linux("source.ini")), "WMOrderCnt", "1")));
    ASSERT_EQ(0, Import("Target", "order.ini")) << Refusal();
    EXPECT_NE(std::string::npos,
              Cp932(errorFn(SPRINST_RESULT_OK)).find("[Watermark_Order] WMOrderCnt=1: the printer keeps an order of 2"));
    ASSERT_EQ(0, defaultsFn("Target", Path("source.ini").c_str())) << Refusal();
    EXPECT_EQ(std::string::npos, Cp932(errorFn(SPRINST_RESULT_OK)).find("WMOrderCnt")) << Cp932(errorFn(SPRINST_RESULT_OK));
}

class PersonalInfo : public SettingsInstall {
protected:
    int ImportProfile(const std::string &text, bool utf16 = false)
    {
        std::vector<BYTE> bytes;
        if (utf16) {
            std::u16string w = W(text);
            bytes = {0xFF, 0xFE};
            bytes.insert(bytes.end(), (const BYTE *)w.data(), (const BYTE *)(w.data() + w.size()));
        } else {
            bytes.assign(text.begin(), text.end());
        }
        EXPECT_TRUE(WriteAll(Linux("personal.ini"), bytes));
        return personalFn("Source", Path("personal.ini").c_str());
    }
    // The cipher as the library has it, from the description.
    void SetUp() override
    {
        SettingsInstall::SetUp();
        PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
        ASSERT_TRUE(file != nullptr);
        LoadEncryptionSettings(file);
        PddClose(file);
    }
    std::string Deciphered(const CHAR *field, SHORT length, size_t size)
    {
        std::vector<CHAR> buf(field, field + size);
        buf.resize(size + 80);
        HANDLE h = Open(L"Source");
        INT32 n = DecipherPassword(h, buf.data(), length, (INT32)buf.size());
        ClosePrinter(h);
        return std::string(buf.data(), n > 0 ? strnlen(buf.data(), buf.size()) : 0);
    }
};

TEST_F(PersonalInfo, ValuesAreTakenByTheirRulesAndPasswordsEnciphered)
{
    ASSERT_EQ(0, ImportProfile("[PersonalInfo]\r\nVZUserName=taro\r\nVZUserKey=secret1\r\n"
                               "vzsectionname=120\r\nVZSectionKey=1234\r\nSecurePrintId=5501\r\n"
                               "SecPassword=4242\r\nBox=Reports\r\nBoxNum=12\r\nServerSetting=3\r\n"));
    std::vector<BYTE> dm = StoredDevMode(L"Source", 9);
    OEMDEV *oem = Oem(dm);
    ASSERT_TRUE(oem != nullptr);
    EXPECT_EQ(1, oem->byUserType);
    EXPECT_EQ("taro", U8(oem->szAuthUserName));
    EXPECT_EQ(1, oem->bUserAuthentication);
    EXPECT_EQ("120", std::string(oem->szDepartmentName));
    EXPECT_EQ(1, oem->bAccountTrackAuth);
    EXPECT_EQ("5501", std::string(oem->szSecretPrintID));
    EXPECT_EQ("Reports", U8(oem->szBoxFileName));
    EXPECT_EQ("12", std::string(oem->szBoxNumber));
    EXPECT_EQ(3, oem->nAuthServer);
    // Passwords only in enciphered form, readable with the printer's cipher.
    EXPECT_GT(oem->nAuthUserPassLen, 0);
    EXPECT_EQ(nullptr, memmem(dm.data(), dm.size(), "secret1", 7));
    EXPECT_EQ(nullptr, memmem(dm.data(), dm.size(), "4242", 4));
    EXPECT_EQ("secret1", Deciphered(oem->szAuthUserPass, oem->nAuthUserPassLen, sizeof oem->szAuthUserPass));
    EXPECT_EQ("4242", Deciphered(oem->szSecretPrintPass, oem->nSecretPrintPassLen, sizeof oem->szSecretPrintPass));
    // The user's stored credentials follow.
    HANDLE h = Open(L"Source");
    AuthCredentials block = {};
    AuthLoadRegCredentials(h, VENDOR_WORD_BUILTIN, &block);
    EXPECT_EQ("taro", U8(block.szUserName));
    ClosePrinter(h);

    // "Public" is the public user: the stored name stays. A server setting of 21 is refused
    // while the other values are taken, from a UTF-16 file.
    EXPECT_EQ(SPRINST_RESULT_VALUE_REFUSED,
              ImportProfile("[PersonalInfo]\r\nVZUserName=Public\r\nServerSetting=21\r\nBoxNum=99\r\n", true));
    dm = StoredDevMode(L"Source", 9);
    oem = Oem(dm);
    ASSERT_TRUE(oem != nullptr);
    EXPECT_EQ(0, oem->byUserType);
    EXPECT_EQ(1, oem->bUserAuthentication);
    EXPECT_EQ("99", std::string(oem->szBoxNumber));
    EXPECT_EQ(1, oem->nAuthServer);   // the printer's settings as the driver gives them

    EXPECT_EQ("個人情報の一部の値を取り込めませんでした。", Cp932(errorFn(SPRINST_RESULT_VALUE_REFUSED)));
    EXPECT_EQ("正常に終了しました。", Cp932(errorFn(0)));
    EXPECT_STREQ("", errorFn(15));
    EXPECT_STREQ("", errorFn(-1));
}

TEST_F(PersonalInfo, ValuesThatBreakTheirRulesChangeNothing)
{
    // A department number longer than its eight digits, an empty value and a server setting
    // that is no number.
    EXPECT_EQ(SPRINST_RESULT_VALUE_REFUSED,
              ImportProfile("[PersonalInfo]\r\nVZSectionName=123456789\r\nBoxNum=\r\nServerSetting=2x\r\n"
                            "SecurePrintId=77\r\n"));
    std::vector<BYTE> dm = StoredDevMode(L"Source", 9);
    OEMDEV *oem = Oem(dm);
    ASSERT_TRUE(oem != nullptr);
    EXPECT_EQ("", std::string(oem->szDepartmentName));
    EXPECT_EQ("77", std::string(oem->szSecretPrintID));
    EXPECT_EQ(1, oem->nAuthServer);
}

// The document's [OEMDEV] section and everything after it dropped.
std::string WithoutSectionsFrom(const std::string &text, const std::string &header)
{
    size_t at = text.find(header);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Line ends changed from CR LF to `end`.
std::string LineEnds(const std::string &text, const std::string &end)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += end;
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A document that is not whole, or holds a value its field cannot hold, is refused as unreadable
// and nothing of it is stored: the printer keeps its settings and prints as before.
TEST_F(SettingsInstall, DocumentsThatAreNotWholeOrHoldImpossibleValuesAreRefusedWithNothingStored)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    const std::string doc = ReadText(Linux("source.ini"));
    std::vector<BYTE> before = DriverDevMode(L"Target");
    Oem(before)->nCopies = 5;
    StoreDevMode(L"Target", before);
    before = StoredDevMode(L"Target", 9);
    const std::string driverInfoOnly = WithoutSectionsFrom(doc, "[EasySetName]");
    struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"no [OEMDEV]", Replaced(doc, "[OEMDEV]", "[Other]")},
        {"only [DriverInfo]", driverInfoOnly},
        {"a broken header", Replaced(doc, "[OEMDEV]", "[OEMDEV")},
        {"a header without its bracket", Replaced(doc, "[DeviceOption]", "DeviceOption]")},
        {"a number that is text", WithKey(doc, "nCopies", "three")},
        {"a number with letters after it", WithKey(doc, "nCopies", "3x")},
        {"a blank number", WithKey(doc, "nCopies", "")},
        {"a key without =", Replaced(doc, "\r\nnCopies=", "\r\nnCopies\r\nnX=")},
        {"a line of only =", Replaced(doc, "\r\nnCopies=", "\r\n=\r\nnCopies=")},
        {"a NUL byte", Replaced(doc, "nCopies=", std::string("nCop\0ies=", 10))},
        {"a byte above 255", WithKey(doc, "bCollate", "300")},
        {"a negative count of copies", WithKey(doc, "nCopies", "-1")},
        {"copies beyond 16 bits", WithKey(doc, "nCopies", "70000")},
        {"a 32-bit number beyond its range", WithKey(doc, "bPassthruOff", "99999999999")},
        {"LF line ends", LineEnds(doc, "\n")},
        {"CR line ends", LineEnds(doc, "\r")},
        {"a byte that is no UTF-8", Replaced(doc, "[OEMDEV]", "[OEMDEV]\xff")},
        {"UTF-16 without its mark", std::string()},
    };
    std::u16string wide = W(doc.substr(3));
    cases[ARRAYSIZE(cases) - 1].text.assign((const char *)wide.data(), wide.size() * 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteText(Linux("case.ini"), c.text));
        EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "case.ini"));
        EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, defaultsFn("Target", Path("case.ini").c_str()));
        EXPECT_EQ(before, StoredDevMode(L"Target", 9));
    }
    HANDLE h = Open(L"Target");
    OEMDEV stored = {};
    EXPECT_FALSE(ReadDefaultOEMDEV(h, &stored));
    ClosePrinter(h);
    std::string job = PrintPage(L"Target");
    EXPECT_NE(std::string::npos, job.find("@PJL SET RESOLUTION=600")) << job.substr(0, 600);
    EXPECT_NE(std::string::npos, job.find("@PJL SET PAPER=")) << job.substr(0, 600);
    EXPECT_NE(std::string::npos, job.find("@PJL SET MEDIASOURCE=")) << job.substr(0, 600);
}

// A document that lacks a key the export always writes is not whole: refused with the key named,
// nothing stored. A document saved by an editor as UTF-16 with its mark reads as its UTF-8 form does.
TEST_F(SettingsInstall, ADocumentLackingAKeyIsRefusedAndAUtf16OneRead)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    const std::string doc = ReadText(Linux("source.ini"));
    std::vector<BYTE> before = DriverDevMode(L"Target");
    Oem(before)->nCopies = 5;
    Oem(before)->bCollate = 1;
    StoreDevMode(L"Target", before);
    before = StoredDevMode(L"Target", 9);

    std::string lacking = WithKey(WithKey(doc, "nCopies", nullptr), "bCollate", "0");
    ASSERT_TRUE(WriteText(Linux("lacking.ini"), lacking));
    EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "lacking.ini"));
    EXPECT_NE(std::string::npos, Refusal().find("[OEMDEV] nCopies: missing: the document is not whole")) << Refusal();
    std::vector<BYTE> after = StoredDevMode(L"Target", 9);
    EXPECT_EQ(before, after);

    std::u16string wide = W(WithKey(doc.substr(3), "nCopies", "9"));
    std::string utf16 = "\xff\xfe";
    utf16.append((const char *)wide.data(), wide.size() * 2);
    ASSERT_TRUE(WriteText(Linux("utf16.ini"), utf16));
    ASSERT_EQ(0, Import("Target", "utf16.ini")) << Refusal();
    after = StoredDevMode(L"Target", 9);
    EXPECT_EQ(9, Oem(after)->nCopies);
    std::string job = PrintPage(L"Target");
    EXPECT_NE(std::string::npos, job.find("@PJL SET PAPER=")) << job.substr(0, 600);
}

TEST_F(SettingsInstall, FailuresAnswerTheirCodesAndStoreNothingTheyShouldNot)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    std::string doc = ReadText(Linux("source.ini"));
    EXPECT_EQ(SPRINST_RESULT_NO_PRINTER, Export("Nobody", "x.ini"));
    EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "missing.ini"));
    EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, personalFn("Target", Path("missing.ini").c_str()));
    EXPECT_EQ(SPRINST_RESULT_EXPORT_FAILED, exportFn("Source", Path("no/such/dir.ini").c_str()));

    // The user's key of the printer made volatile: no per-page list can be written below it.
    HANDLE h = Open(L"Target");
    WCHAR path[USER_KEY_PATH_CHARS];
    ASSERT_TRUE(BuildUserRegKeyPath(h, path));
    HKEY root = NULL, key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, OpenUserRegKey(NULL, KEY_ALL_ACCESS, &root));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path, 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL, &key,
                                             NULL));
    RegCloseKey(key);
    RegCloseKey(root);

    // A damaged document (a text too long for its field) is refused before anything is stored.
    ASSERT_TRUE(WriteText(Linux("damaged.ini"), WithKey(doc, "szChapterPage", std::string(300, '7').c_str())));
    EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "damaged.ini"));
    EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, defaultsFn("Target", Path("damaged.ini").c_str()));
    EXPECT_TRUE(StoredDevMode(L"Target", 9).empty());
    OEMDEV stored = {};
    EXPECT_FALSE(ReadDefaultOEMDEV(h, &stored));

    // The lists cannot be written: the rest is still stored, and the answer says so.
    ASSERT_TRUE(WriteText(Linux("copies.ini"), WithKey(doc, "nCopies", "6")));
    EXPECT_EQ(SPRINST_RESULT_STORE_FAILED, Import("Target", "copies.ini"));
    std::vector<BYTE> dm = StoredDevMode(L"Target", 9);
    ASSERT_TRUE(Oem(dm) != nullptr);
    EXPECT_EQ(6, Oem(dm)->nCopies);
    ClosePrinter(h);
}

// The export writes the document beside its name and replaces it only when whole: an export that
// fails part-way (on a full file system, or else past the file-size limit) answers EXPORT_FAILED
// with the system's error and leaves the earlier document byte for byte, nothing beside it; a whole
// one keeps the earlier document's mode. Where no file can be made beside it (its folder's path
// leaves no room for another name) the document itself is written, as the export always did.
TEST_F(SettingsInstall, AnExportReplacesTheEarlierDocumentOnlyWhenWhole)
{
    ASSERT_EQ(0, system(("mkdir '" + Linux("out") + "'").c_str()));
    ASSERT_EQ(0, Export("Source", "out/e.ini"));
    ASSERT_EQ(0, chmod(Linux("out/e.ini").c_str(), 0640));
    ASSERT_EQ(0, Export("Source", "out/e.ini"));
    struct stat st;
    ASSERT_EQ(0, stat(Linux("out/e.ini").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 07777);
    const std::vector<BYTE> whole = ReadAll(Linux("out/e.ini"));
    ASSERT_GT(whole.size(), 1000u);
    // An earlier document shorter than the export: an export written into it would cut it.
    const std::vector<BYTE> earlier(whole.begin(), whole.begin() + whole.size() / 2);
    ASSERT_TRUE(WriteAll(Linux("out/e.ini"), earlier));
    // The names in a folder, sorted, each followed by a space.
    auto only = [&](const char *folder, const std::string &names) {
        std::vector<std::string> found;
        if (DIR *d = opendir(Linux(folder).c_str())) {
            while (dirent *e = readdir(d))
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                    found.push_back(e->d_name);
            closedir(d);
        }
        std::sort(found.begin(), found.end());
        std::string all;
        for (const std::string &n : found)
            all += n + " ";
        EXPECT_EQ(names, all) << folder;
    };

    std::string full = Linux("full");
    bool mounted = geteuid() == 0 && system(("mkdir '" + full + "' && mount -t tmpfs -o size=256k tmpfs '" + full +
                                             "' 2>/dev/null").c_str()) == 0;
    if (mounted) {
        ASSERT_TRUE(WriteAll(full + "/e.ini", earlier));
        EXPECT_NE(0, system(("cat /dev/zero >'" + full + "/fill' 2>/dev/null").c_str()));
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SPRINST_RESULT_EXPORT_FAILED, Export("Source", "full/e.ini"));
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
        EXPECT_TRUE(ReadAll(full + "/e.ini") == earlier);
        only("full", "e.ini fill ");
        EXPECT_EQ(0, system(("umount '" + full + "'").c_str()));
    } else {
        struct rlimit was, limit;
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &was));
        limit = was;
        limit.rlim_cur = whole.size() * 3 / 4;
        void (*xfsz)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
        SetLastError(0xdeadbeef);
        int result = Export("Source", "out/e.ini");
        DWORD error = GetLastError();
        setrlimit(RLIMIT_FSIZE, &was);
        signal(SIGXFSZ, xfsz);
        EXPECT_EQ(SPRINST_RESULT_EXPORT_FAILED, result);
        EXPECT_EQ((DWORD)ERROR_FILE_TOO_LARGE, error);
    }
    EXPECT_TRUE(ReadAll(Linux("out/e.ini")) == earlier);
    only("out", "e.ini ");

    // A folder of 248 characters, 250 as a Windows path: the document's name fits, another's
    // (13 characters) would not.
    std::string deep = "deep";
    while (dir.size() + 1 + deep.size() < 248)
        deep += "/" + std::string(std::min<size_t>(100, 248 - dir.size() - 1 - deep.size() - 1), 'd');
    ASSERT_EQ(248u, dir.size() + 1 + deep.size());
    ASSERT_EQ(0, system(("mkdir -p '" + Linux(deep.c_str()) + "'").c_str()));
    const std::string inPlace = deep + "/e.ini";
    ASSERT_EQ(0, Export("Source", inPlace.c_str()));
    ASSERT_EQ(0, stat(Linux(inPlace.c_str()).c_str(), &st));
    const ino_t first = st.st_ino;
    ASSERT_EQ(0, Export("Source", inPlace.c_str()));
    ASSERT_EQ(0, stat(Linux(inPlace.c_str()).c_str(), &st));
    EXPECT_EQ(first, st.st_ino);
    EXPECT_TRUE(ReadAll(Linux(inPlace.c_str())) == whole);
    only(deep.c_str(), "e.ini ");
}

}  // namespace

namespace {

// The printers kept in a registry file, so that what they store can be compared byte for byte:
// printer data, the users' DEVMODEs, lists and watermarks.
class SettingsInstallKept : public SettingsInstall {
protected:
    std::string regDir, regFile;
    void SetUp() override
    {
        regDir = MakeTempDir("sprinst-registry");
        regFile = regDir + "/registry.txt";
        PlatSetConfig("WINPLAT_REGISTRY_FILE", regFile.c_str());
        SettingsInstall::SetUp();
    }
    void TearDown() override
    {
        SettingsInstall::TearDown();
        PlatSetConfig("WINPLAT_REGISTRY_FILE", nullptr);
        PlatRegistryReset();
        std::string cmd = "rm -rf '" + regDir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }
    // Everything the registry keeps, as written to its file.
    std::vector<BYTE> Stored()
    {
        PlatRegistryReset();
        return ReadAll(regFile);
    }
    // Import and defaults both refuse the text with `said`; nothing stored changes.
    void ExpectRefused(const std::string &text, const std::string &said)
    {
        ASSERT_TRUE(WriteText(Linux("case.ini"), text));
        const std::vector<BYTE> before = Stored();
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "case.ini"));
        EXPECT_NE(std::string::npos, Refusal().find(said)) << Refusal();
        EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, defaultsFn("Target", Path("case.ini").c_str()));
        EXPECT_NE(std::string::npos, Refusal().find(said)) << Refusal();
        EXPECT_TRUE(Stored() == before);
    }
};

}  // namespace

// The import an installation program or an application's escape calls refuses a value no dialog
// gives, names it in the result text of code 7, stores nothing, and the printer prints as before.
TEST_F(SettingsInstallKept, ValuesNoDialogGivesAreRefusedNamingTheirKey)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    const std::string doc = ReadText(Linux("source.ini"));
    const struct {
        const char *key, *value, *said;
    } cases[] = {
        {"nCopies", "0", "line 105, [OEMDEV] nCopies=0: outside the range 1 to 9999"},
        {"nPaperSize", "999", "[OEMDEV] nPaperSize=999: not in the model's list"},
        {"nOutBin", "100", "[OEMDEV] nOutBin=100: not in the model's list"},
        {"nOutputMethod", "5", "[OEMDEV] nOutputMethod=5: not in the model's list"},
        {"nOrientation", "77", "[OEMDEV] nOrientation=77: not one of the choices the dialogs offer"},
        {"ColorAdjustMFP.EachText.Match.nContrast", "-10", "nContrast=-10: outside the range -9 to 9"},
        {"nScale", "401", "[OEMDEV] nScale=401: outside the range 25 to 400"},
        {"nNup", "6", "[OEMDEV] nNup=6: not one of the choices the dialogs offer"},
        {"Option1", "7", "[DeviceOption] Option1=7: outside the range 0 to"},
        {"WMInfo3.wSize", "601", "[Watermark_Public] WMInfo3.wSize=601: outside the range 7 to 600"},
        {"WMInfo4.szWmkTitle", "\"0123456789012345678901234567890123\"",
         "[Watermark_Public] WMInfo4.szWmkTitle: longer than the field (31 characters)"},
        {"szVZSectionName", "\"0123456789\"", "[OEMDEV] szVZSectionName: longer than the field (8 bytes)"},
        {"WMOrderCnt", "7", "[Watermark_Order] WMOrder7.bPublic: missing: the document is not whole"},
        {"WMInfoCnt", "31", "[Watermark_Private] WMInfoCnt=31: a count of records outside the range 0 to 20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ExpectRefused(WithKey(doc, c.key, c.value), c.said);
    }
    std::string job = PrintPage(L"Target");
    EXPECT_NE(std::string::npos, job.find("@PJL SET PAPER=A4")) << job.substr(0, 600);
    EXPECT_NE(std::string::npos, job.find("@PJL SET OUTBIN=CENTER")) << job.substr(0, 600);
}

// A document cut at any line boundary, or inside a value, is not whole: refused, nothing stored.
TEST_F(SettingsInstallKept, ADocumentCutAnywhereIsRefused)
{
    ASSERT_EQ(0, Export("Source", "source.ini"));
    const std::string doc = ReadText(Linux("source.ini"));
    ASSERT_EQ(0, Import("Target", "source.ini")) << Refusal();
    const std::vector<BYTE> before = Stored();
    int cuts = 0;
    for (size_t at = doc.find("\r\n"); at != std::string::npos && at + 2 < doc.size(); at = doc.find("\r\n", at + 2)) {
        SCOPED_TRACE("cut after byte " + std::to_string(at + 2));
        ASSERT_TRUE(WriteText(Linux("cut.ini"), doc.substr(0, at + 2)));
        ASSERT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "cut.ini"));
        EXPECT_NE(std::string::npos, Refusal().find("the document is not whole")) << Refusal();
        cuts++;
    }
    EXPECT_GT(cuts, 800);
    // Inside values of every kind of section: quoted texts stop inside their value; numbers end
    // early (a shorter number) and the document with them.
    const struct {
        const char *line;
        size_t keep;   // characters of the line kept
        const char *said;
    } inside[] = {
        {"model=\"TQDRLAV PCL XL\"", 10, "[DriverInfo] model: the document ends inside a value"},
        {"nPaperSize=9", 11, "[OEMDEV] nPaperSize: not a whole number"},
        {"sizPaper.cx=2100", 14, "[OEMDEV] sizPaper.cy: missing: the document is not whole"},
        {"SubTTFontName[1]=\"Courier New\"", 24, "[OEMDEV] SubTTFontName[1]: the document ends inside a value"},
        {"szChapterPage=\"\"", 15, "[OEMDEV] szChapterPage: the document ends inside a value"},
        {"InterSheetListName=", 20, "[InterSheet1] InterSheetListName: the document ends inside a value"},
        {"WMInfo3.szWmkStr=\"Copy\"", 19, "[Watermark_Public] WMInfo3.szWmkStr: the document ends inside a value"},
        {"WMOrder2.szName=\"TOP SECRET\"", 21, "[Watermark_Order] WMOrder2.szName: the document ends inside a value"},
        {"Option4=1", 8, "[DeviceOption] Option4: not a whole number"},
        {"IPAddress=\"\"", 11, "[AcquistionSetting] IPAddress: the document ends inside a value"},
    };
    for (const auto &c : inside) {
        SCOPED_TRACE(c.line);
        size_t at = doc.find(std::string("\r\n") + c.line);
        ASSERT_NE(std::string::npos, at);
        ASSERT_TRUE(WriteText(Linux("cut.ini"), doc.substr(0, at + 2 + c.keep)));
        ASSERT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "cut.ini"));
        EXPECT_NE(std::string::npos, Refusal().find(c.said)) << Refusal();
    }
    EXPECT_TRUE(Stored() == before);
}

// A document holding an entry of every section (a custom paper, per-page entries, watermark
// records and their order, overlay rows, a chosen watermark), generated into one document per key:
// every key of every section, given a value outside its domain (one step past its range, an id no
// list has, a text with a control character, a page list its dialog never stores) and, for every
// number, "0x10", is refused by the import naming the section, key and line. Nothing stored
// changes. The keys exempt are listed below with their reasons; a row that checks nothing must be
// one of them.
TEST_F(SettingsInstallKept, EveryKeyOfEverySectionIsRefusedOutsideItsDomain)
{
    FillSource();
    ASSERT_EQ(0, Export("Source", "source.ini"));
    std::string doc = ReadText(Linux("source.ini"));

    // The document's lines, by section.
    struct Line {
        std::string section, key, value;
        size_t at, length;   // the value's place in the text
    };
    auto Lines = [](const std::string &text) {
        std::vector<Line> lines;
        std::string section;
        for (size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; pos < text.size();) {
            size_t end = text.find("\r\n", pos);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            size_t eq = line.find('=');
            if (!line.empty() && line[0] == '[')
                section = line.substr(1, line.find(']') - 1);
            else if (eq != std::string::npos && line[0] != ';')
                lines.push_back({section, line.substr(0, eq), line.substr(eq + 1), pos + eq + 1, line.size() - eq - 1});
            pos = end + 2;
        }
        return lines;
    };
    // The document chooses the user's watermark, so that the chosen one's fields are checked too.
    {
        std::string chosen = doc;
        std::vector<Line> lines = Lines(doc);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->section != "OEMDEV" || it->key.compare(0, 8, "WmkInfo.") != 0)
                continue;
            std::string field = it->key.substr(8);
            for (const Line &w : lines)
                if (w.section == "Watermark_Private" && w.key == "WMInfo1." + field)
                    chosen.replace(it->at, it->length, w.value);
        }
        doc = chosen;
        ASSERT_TRUE(WriteText(Linux("base.ini"), doc));
        ASSERT_EQ(0, Import("Target", "base.ini")) << Refusal();
    }

    // The keys no value refuses, and why: the record's (setting_domains.h), and those of the other
    // sections.
    static const struct {
        const char *section, *key, *tail, *reason;
    } kExempt[] = {
        {"DriverInfo", "", "", "the header names the driver: another one is answered by its own result code"},
        {"EasySetName", "", "", "the preset's name and comment: any text"},
        {"Watermark_", "WMInfo", ".ptStrPOS.", "worked out when the watermark is drawn"},
        {"InterSheet", "ISPerPage", ".TabText.nRealTabPos", "worked out when printing; the dialogs only reset it"},
        {"InterSheet", "TabPaper.sizPaper.", "", "copied from the tab paper's entry"},
        {"InterSheet", "TabPaper.ofsHorzTab", "", "copied from the tab paper's entry"},
        {"Overlay", "Form", ".nNumber", "the device's own form numbers"},
    };
    auto Exempt = [&](const Line &l) -> const char * {
        if (l.section == "OEMDEV")
            return ExemptRecordKey(l.key, true);
        for (const auto &e : kExempt)
            if (l.section.compare(0, strlen(e.section), e.section) == 0 && l.key.compare(0, strlen(e.key), e.key) == 0 &&
                (!e.tail[0] || l.key.find(e.tail) != std::string::npos))
                return e.reason;
        return nullptr;
    };
    // Every row that checks nothing is exempt with its reason, or checked by hand with its list.
    for (const SettingCheck *table : {g_SettingChecks, g_WmInfoChecks, g_PerPageChecks, g_OverlayChecks, g_DeviceChecks})
        for (const SettingCheck *row = table; row->key; row++) {
            if (row->kind != SCK_ANY)
                continue;
            std::string key = row->key;
            for (const char *index : {"%d", "%u"})
                if (key.find(index) != std::string::npos)
                    key.replace(key.find(index), 2, "1");
            bool byHand = table == g_PerPageChecks && (key.find("szPageNumber") != std::string::npos ||
                                                       key.find("nPrintType") != std::string::npos ||
                                                       key.find("nPaperSource") != std::string::npos ||
                                                       key.find("nIndex") != std::string::npos || key == "TabPaper.nGap");
            bool found = byHand ||
                         (table == g_SettingChecks && (ExemptRecordKey(key, true) || ExemptRecordKey("WmkInfo." + key, true))) ||
                         (table == g_WmInfoChecks && Exempt({"Watermark_Private", "WMInfo1." + key, "", 0, 0})) ||
                         (table == g_PerPageChecks && Exempt({"InterSheet3", key, "", 0, 0})) ||
                         (table == g_OverlayChecks && Exempt({"Overlay", key, "", 0, 0}));
            EXPECT_TRUE(found) << row->key << ": a row that checks nothing, not listed with its reason";
        }

    // The row of a key, by section.
    auto RowOf = [](const Line &l) -> const SettingCheck * {
        std::string pattern;
        for (size_t i = 0; i < l.key.size(); i++) {
            if (isdigit((unsigned char)l.key[i]) && i > 0 && !isdigit((unsigned char)l.key[i - 1]) &&
                (isalpha((unsigned char)l.key[i - 1]) || l.key[i - 1] == '[')) {
                pattern += l.section == "OEMDEV" ? "%d" : "%u";
                while (i + 1 < l.key.size() && isdigit((unsigned char)l.key[i + 1]))
                    i++;
            } else {
                pattern += l.key[i];
            }
        }
        if (l.section == "OEMDEV")
            return FindSettingCheck(l.key.c_str());
        if (l.section.compare(0, 10, "Watermark_") == 0 && l.key.compare(0, 6, "WMInfo") == 0)
            return FindWmInfoCheck(l.key.substr(l.key.find('.') + 1).c_str());
        if (l.section.compare(0, 10, "InterSheet") == 0)
            return FindSectionCheck(g_PerPageChecks, pattern.c_str());
        if (l.section == "Overlay")
            return FindSectionCheck(g_OverlayChecks, pattern.c_str());
        if (l.section == "Watermark_Order")
            return FindSectionCheck(g_WmOrderChecks, pattern.c_str());
        return FindSectionCheck(g_DeviceChecks, pattern.c_str());
    };
    // The sections their reader checks by hand, each key's value outside its domain.
    static const struct {
        const char *section, *key, *value;
    } kByHand[] = {
        {"SourceTraySetting", "PaperSize", "30000"},  {"SourceTraySetting", "PaperDir", "30000"},
        {"SourceTraySetting", "PaperType", "30000"},  {"SourceTraySetting", "PaperWeight", "30000"},
        {"SourceTraySetting", "PaperColor", "30000"}, {"SourceTraySetting", "PaperPrePunched", "200"},
        {"DeviceOption", "Option", "999"},             {"CustomPaper", "name", "\"A4\""},
        {"CustomPaper", "width", "0"},                 {"CustomPaper", "length", "0"},
        {"CustomPaper", "image1.left", "-1"},          {"CustomPaper", "image1.top", "-1"},
        {"CustomPaper", "image1.right", "0"},          {"CustomPaper", "image1.bottom", "0"},
        {"CustomPaper", "paper", "1"},                 {"CustomPaper", "unit", "5"},
        {"InterSheet", "ISPerPage", "\"5-2\""},        // szPageNumber; the other entry keys by the cases below
        {"InterSheet", "TabPaper.nGap", "99"},
        // The counts: a larger one names records the document lacks (refused as not whole), so
        // only "0x10" below.
        {"DeviceOption", "OptionCount", nullptr},      {"CustomPaper", "PaperCount", nullptr},
        {"InterSheet", "ISPerPageNum", nullptr},       {"Overlay", "FormListNum", nullptr},
        {"Watermark_", "WMInfoCnt", nullptr},          {"Watermark_Order", "WMOrderCnt", nullptr},
    };
    const std::vector<BYTE> before = Stored();
    ASSERT_FALSE(before.empty());
    std::vector<Line> lines = Lines(doc);
    size_t tried = 0;
    std::set<std::string> sections;
    for (const Line &l : lines) {
        if (Exempt(l))
            continue;
        sections.insert(l.section.compare(0, 10, "InterSheet") == 0 ? "InterSheet" : l.section);
        bool text = !l.value.empty() && l.value[0] == '"';
        std::vector<std::string> values;
        if (!text)
            values.push_back("0x10");
        const char *byHand = nullptr;
        bool handled = false;
        for (const auto &h : kByHand)
            if (!handled && l.section.compare(0, strlen(h.section), h.section) == 0 &&
                l.key.compare(0, strlen(h.key), h.key) == 0 &&
                (strcmp(h.key, "ISPerPage") != 0 || l.key.find("szPageNumber") != std::string::npos) &&
                (strcmp(h.key, "Option") != 0 || l.key != "OptionCount")) {
                byHand = h.value;
                handled = true;
            }
        const SettingCheck *row = handled ? nullptr : RowOf(l);
        if (byHand)
            values.push_back(byHand);
        else if (handled)
            ;
        else if (row && !ValueOutsideRow(row, text).empty())
            values.push_back(ValueOutsideRow(row, text));
        else if (!row && l.key.find("szPageNumber") == std::string::npos && l.key.find("nPrintType") == std::string::npos &&
                 l.key.find("nPaperSource") == std::string::npos && l.key.find("nIndex") == std::string::npos)
            ADD_FAILURE() << "[" << l.section << "] " << l.key << ": no row and not exempt";
        for (const std::string &value : values) {
            SCOPED_TRACE("[" + l.section + "] " + l.key + "=" + value);
            std::string edited = doc;
            edited.replace(l.at, l.length, value);
            ASSERT_TRUE(WriteText(Linux("case.ini"), edited));
            EXPECT_EQ(SPRINST_RESULT_BAD_DOCUMENT, Import("Target", "case.ini"));
            size_t line = (size_t)std::count(doc.begin(), doc.begin() + (long)l.at, '\n') + 1;
            std::string said = "line " + std::to_string(line) + ", [" + l.section + "] " + l.key;
            EXPECT_NE(std::string::npos, Refusal().find(said)) << Refusal();
            tried++;
        }
    }
    EXPECT_GT(tried, 700u);
    for (const char *section : {"OEMDEV", "InterSheet", "Overlay", "Watermark_Private", "Watermark_Public",
                                "Watermark_Order", "DeviceOption", "SourceTraySetting", "AcquistionSetting",
                                "InitialSetting", "Lookglass", "CustomPaper"})
        EXPECT_TRUE(sections.count(section)) << section << ": no key of it tried";
    EXPECT_TRUE(Stored() == before);

    // A leading zero is no octal: 010 reads as 10.
    ASSERT_TRUE(WriteText(Linux("ten.ini"), WithKey(doc, "nCopies", "010")));
    ASSERT_EQ(0, Import("Target", "ten.ini")) << Refusal();
    ASSERT_EQ(0, Export("Target", "back.ini"));
    EXPECT_NE(std::string::npos, ReadText(Linux("back.ini")).find("\r\nnCopies=10\r\n"));
}

// Every section of an exported document is held to what its dialog gives: the trays' media, the
// custom papers, the per-page entries, the watermark records, the [OEMDEV] values a dialog copies
// from a list. A value longer than any field is refused as such, not cut and then read as another
// value; a file larger than any document is named so. Each refusal names the key, line and reason,
// and nothing stored changes.
TEST_F(SettingsInstallKept, EverySectionsValuesAndLongValuesAreRefusedWithTheirReason)
{
    FillSource();
    ASSERT_EQ(0, Export("Source", "source.ini"));
    const std::string doc = ReadText(Linux("source.ini"));
    ASSERT_EQ(0, Import("Target", "source.ini")) << Refusal();
    const std::string zeros(1100, '0'), longText = "\"" + std::string(2000, '7') + "\"";
    const struct {
        const char *key;
        std::string value;
        const char *said;
    } cases[] = {
        {"PaperSize1", "100", "[SourceTraySetting] PaperSize1=100: not in the model's list"},
        {"PaperSize1", "0", "[SourceTraySetting] PaperSize1=0: not in the model's list"},
        {"PaperType1", "9999", "[SourceTraySetting] PaperType1=9999: not in the model's list"},
        {"PaperDir1", "5", "[SourceTraySetting] PaperDir1=5: not in the model's list"},
        {"PaperPrePunched1", "2", "[SourceTraySetting] PaperPrePunched1=2: not in the model's list"},
        // Custom papers in 0.001 mm: the dialog's 90.0 to 320.0 mm wide.
        {"width1", "0", "[CustomPaper] width1=0: outside the range 90000 to 320000"},
        {"width1", "-100", "[CustomPaper] width1=-100: outside the range 90000 to 320000"},
        {"width1", "9999999", "[CustomPaper] width1=9999999: outside the range 90000 to 320000"},
        {"paper1", "1", "[CustomPaper] paper1=1: outside the range 512 to 522"},
        {"unit1", "5", "[CustomPaper] unit1=5: outside the range 0 to 1"},
        {"name1", "\"\"", "[CustomPaper] name1: empty where a name"},
        {"name1", "\"A4\"", "[CustomPaper] name1: the name of a paper of the model"},
        {"image1.left", "-4000", "[CustomPaper] image1.left=-4000: outside the range 0 to 99999"},
        {"image1.bottom", "148001", "[CustomPaper] image1.bottom=148001: outside the range 4001 to 148000"},
        {"ISPerPage1.nPrintType", "99", "[InterSheet3] ISPerPage1.nPrintType=99: not in the model's list"},
        {"ISPerPage1.nPaperSource", "99", "[InterSheet3] ISPerPage1.nPaperSource=99: not in the model's list"},
        {"ISPerPage1.nIndex", "99", "[InterSheet3] ISPerPage1.nIndex=99: outside the range 0 to 2"},
        // A caption's tab among the list's five.
        {"ISPerPage1.TabText.nTabPos", "6", "[InterSheet3] ISPerPage1.TabText.nTabPos=6: outside the range 0 to 5"},
        {"ISPerPage1.szPageNumber", "\"abc\"", "ISPerPage1.szPageNumber: not a page list"},
        {"ISPerPage1.szPageNumber", "\"0\"", "ISPerPage1.szPageNumber: not a page list"},
        {"ISPerPage1.szPageNumber", "\"5-2\"", "ISPerPage1.szPageNumber: not a page list"},
        {"WMInfo1.crColor", "-16777217", "[Watermark_Private] WMInfo1.crColor=-16777217: not one of the choices"},
        {"WMInfo1.crColor", "16777216", "[Watermark_Private] WMInfo1.crColor=16777216: not one of the choices"},
        {"nResoH", "0", "[OEMDEV] nResoH=0: not in the model's list"},
        {"nCPE_CP_Contrast", "3", "[OEMDEV] nCPE_CP_Contrast=3: outside the range -2 to 2"},
        {"nCopies", "-1", "[OEMDEV] nCopies=-1: outside the range 1 to 9999"},
        {"nDuplex", "300", "[OEMDEV] nDuplex=300: not one of the choices"},
        {"nCopies", "4294967296", "[OEMDEV] nCopies=4294967296: outside the range 1 to 9999"},
        {"bBinding", zeros + "1", "[OEMDEV] bBinding: a value longer than any field (1023 characters at most)"},
        {"nCopies", zeros + "5", "[OEMDEV] nCopies: a value longer than any field (1023 characters at most)"},
        // A text longer than any field, told as its row tells a shorter one.
        {"szChapterPage", longText, "[OEMDEV] szChapterPage: not a page list as its dialog stores it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.substr(0, 20));
        ExpectRefused(WithKey(doc, c.key, c.value.c_str()), c.said);
    }
    // A second custom paper with the first one's code.
    std::string two = WithKey(doc, "PaperCount", "2");
    size_t from = two.find("name1=");
    ASSERT_NE(std::string::npos, from);
    std::string second = two.substr(from);
    for (size_t at = 0; (at = second.find("1", at)) != std::string::npos && at < second.size();) {
        // name1 -> name2, image1.left -> image2.left: only the index after the key's stem.
        if (at > 0 && isalpha((unsigned char)second[at - 1]) && (second[at + 1] == '=' || second[at + 1] == '.'))
            second[at] = '2';
        at++;
    }
    ExpectRefused(two + second, "[CustomPaper] paper2=512: a paper code an earlier custom paper has");
    ExpectRefused(two + WithKey(second, "paper2", "513"),
                  "[CustomPaper] name2: the name of an earlier custom paper, name1 (line ");
    // The second paper with a name and code of its own is one the dialog makes.
    ASSERT_TRUE(WriteText(Linux("two.ini"), two + WithKey(WithKey(second, "paper2", "513"), "name2", "\"Postcard two\"")));
    EXPECT_EQ(0, Import("Target", "two.ini")) << Refusal();
    // White chosen in the colour chooser: the user's colour mark over 0xFFFFFF.
    ASSERT_TRUE(WriteText(Linux("white.ini"), WithKey(doc, "WMInfo1.crColor", "-1")));
    EXPECT_EQ(0, Import("Target", "white.ini")) << Refusal();

    // Larger than a document can be: refused by its size, before it is read.
    std::string huge = doc + std::string(33 * 1024 * 1024, ';');
    ExpectRefused(huge, "the document is larger than a settings document can be (33554432 bytes; 16777216 bytes of UTF-8 text)");
    // UTF-8 text past half of it: read as UTF-16 it would be larger; told in the file's own bytes.
    std::string half = doc + std::string(16 * 1024 * 1024 + 100 - doc.size(), ';');
    ExpectRefused(half, "the document is larger than a settings document can be (16777216 bytes of UTF-8 text)");

    // The values the dialogs gave still import.
    EXPECT_EQ(0, Import("Target", "source.ini")) << Refusal();
}
