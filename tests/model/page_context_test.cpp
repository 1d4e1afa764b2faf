// The page context and the sheet-state accessors on sheet records as the printer-interface
// library builds them; the administrator default record by stored value, size, locale and
// driver variant; the printer queries of the sheets on the spooler stand-in's printers.
#include <gtest/gtest.h>
#include <memory>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "model_test_util.h"
#include "page_context.h"
#include "printer_queries.h"
#include "printer_user_key.h"
#include "test_printer.h"
#include "test_support.h"
#include "ui_utils.h"

namespace {

// A sheet record with its page record and working DEVMODE block.
struct Sheet {
    std::unique_ptr<UiCoreState> host{new UiCoreState()};
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    PageContext page = {};
    Sheet(HANDLE printer = NULL, DWORD kind = UI_SHEET_DOCUMENT)
    {
        host->hPrinter = printer;
        host->dwSheetKind = kind;
        host->dwPermission = 1;
        host->pWorkBlock = block.get();
        page.pHost = host.get();
    }
};

// The sample model as the process's model, its default records completed for `lcid`.
struct SampleModel {
    ProcessStateGuard guard;
    PddPtr file;
    ModelPtr model;
    explicit SampleModel(const char *lcid)
    {
        PlatSetConfig("WINPLAT_LCID", lcid);
        file = OpenLinux(SamplePath());
        if (file)
            model.reset(PddBuildModelInfo(file.get()));
        if (!model)
            return;
        InitDefaultRecords();
        LPCSTR paper = GetDefaultPaperKey(model.get());
        CompleteDefaultOemDev(file.get(), model.get(), paper[0] ? paper : NULL, NULL, L"TQDRLAVF.DLL");
        g_pModelInfo = model.get();
    }
    ~SampleModel() { PlatSetConfig("WINPLAT_LCID", ""); }
};

TEST(PageContext, NullAndFallbackContexts)
{
    // Before WM_INITDIALOG a window has no context: the fallback stands in, reset every time.
    PageContext *fallback = PageContextOrFallback(NULL);
    ASSERT_NE(nullptr, fallback);
    fallback->pHost = NULL;
    fallback = PageContextOrFallback(NULL);
    ASSERT_NE(nullptr, fallback->pHost);
    EXPECT_TRUE(IsFallbackPageContext(fallback));
    struct Case {
        PageContext *context;
        HANDLE printer;
        DWORD permission;
    } cases[] = {{NULL, INVALID_HANDLE_VALUE, 1}, {fallback, NULL, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.context ? "fallback" : "null");
        EXPECT_EQ(nullptr, GetOEMDevPtr(k.context));
        EXPECT_EQ(nullptr, GetPublicDevModePtr(k.context));
        EXPECT_EQ(nullptr, GetDevOptionPtr(k.context));
        EXPECT_EQ(k.printer, GetPrinterHandle(k.context));
        EXPECT_EQ(k.permission, CanChangeDocSettings(k.context));
        EXPECT_EQ(k.permission, CanChangePrinterSettings(k.context));
        EXPECT_TRUE(IsJobSettingsSheet(k.context));
        EXPECT_EQ(nullptr, GetDefaultOEMDevPtr(k.context));
        EXPECT_EQ(nullptr, GetSavedOEMDevPtr(k.context));
        EXPECT_EQ(nullptr, GetSheetWorkArea(k.context));
        EXPECT_EQ(nullptr, GetAcquiredDevInfo(k.context));
        EXPECT_EQ(0u, GetHostModeFlag(k.context));
        EXPECT_EQ(0u, GetHostSheetFlags(k.context));
    }
    // A kept context is returned as it is.
    Sheet sheet;
    EXPECT_EQ(&sheet.page, PageContextOrFallback(&sheet.page));
    EXPECT_FALSE(IsFallbackPageContext(&sheet.page));
}

TEST(PageContext, AccessorsReachTheSheetRecord)
{
    Sheet sheet((HANDLE)0x1234, UI_SHEET_PRINTER);
    BYTE *host = (BYTE *)sheet.host.get();
    BYTE *block = (BYTE *)sheet.block.get();
    EXPECT_EQ(block + 224, (BYTE *)GetOEMDevPtr(&sheet.page));
    EXPECT_EQ(block, (BYTE *)GetPublicDevModePtr(&sheet.page));
    EXPECT_EQ(block + 10948, (BYTE *)GetDevOptionPtr(&sheet.page));
    EXPECT_EQ((HANDLE)0x1234, GetPrinterHandle(&sheet.page));
    EXPECT_EQ(host + 44224, (BYTE *)GetSavedOEMDevPtr(&sheet.page));
    EXPECT_EQ(host + 54990, (BYTE *)GetSheetWorkArea(&sheet.page));
    EXPECT_EQ(host + 58548, GetAcquiredDevInfo(&sheet.page));
    sheet.host->dwPermission = 0;
    EXPECT_EQ(0u, CanChangeDocSettings(&sheet.page));
    const struct {
        DWORD kind;
        BOOL job;
    } kinds[] = {{UI_SHEET_DOCUMENT, TRUE}, {UI_SHEET_ADVANCED_DOCUMENT, TRUE}, {UI_SHEET_USER_DEFAULT, FALSE},
                 {UI_SHEET_PRINTER, FALSE}};
    for (const auto &k : kinds) {
        sheet.host->dwSheetKind = k.kind;
        EXPECT_EQ(k.job, IsJobSettingsSheet(&sheet.page)) << k.kind;
    }
    // A sheet without a working DEVMODE has no settings pointers.
    sheet.host->pWorkBlock = NULL;
    EXPECT_EQ(nullptr, GetOEMDevPtr(&sheet.page));
    EXPECT_EQ(nullptr, GetDevOptionPtr(&sheet.page));
}

TEST(PageContext, DefaultRecordByStoredValueLocaleAndDriver)
{
    PlatSpoolerReset();
    const struct {
        const char *lcid;
        const char *driver;
        DWORD storedSize;      // 0: no "DefaultOEMDEV" value
        bool stored;           // the stored record is the answer
        SHORT paper;
        BYTE unit;
        BYTE colorMode;        // of the template; 0xFF: as the model's default
    } cases[] = {
        {"0x1009", "QR Colour MFP PCL XL", 0, false, 1, 0, 0xFF},        // country 2: Letter
        {"0x0411", "QR Colour MFP PCL XL", 0, false, 9, 0, 0xFF},        // country 81: A4
        {"0x0409", "QR Colour MFP PCL XL", 0, false, 1, 1, 0xFF},        // inches
        {"0x0411", "QR Colour MFP PCL XL Mono", 0, false, 9, 0, 1},
        {"0x0411", "QR Colour MFP PCL XL Mono", OEMDEV_SIZE - 1, false, 9, 0, 1},
        {"0x0411", "QR Colour MFP PCL XL", OEMDEV_SIZE + 1, false, 9, 0, 0xFF},
        {"0x0411", "QR Colour MFP PCL XL Mono", OEMDEV_SIZE, true, 0, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.lcid) + " " + k.driver + " " + std::to_string(k.storedSize));
        SampleModel sample(k.lcid);
        ASSERT_TRUE(sample.model);
        TestPrinter printer("PC Default", k.driver);
        std::vector<BYTE> stored(k.storedSize, 0x5A);
        if (k.storedSize) {
            ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer.handle, (LPWSTR)L"DefaultOEMDEV", REG_BINARY,
                                                             stored.data(), k.storedSize));
        }
        Sheet sheet(printer.handle);
        memset(&sheet.host->DefaultOemDev, 0xEE, sizeof(OEMDEV));
        OEMDEV *slot = GetDefaultOEMDevPtr(&sheet.page);
        ASSERT_EQ(&sheet.host->DefaultOemDev, slot);
        if (k.stored) {
            // The slot keeps its own printer handle: the stored one belonged to another process.
            std::vector<BYTE> expected = stored;
            memset(expected.data() + offsetof(OEMDEV, hPrinter), 0xEE, sizeof(HANDLE));
            EXPECT_EQ(0, memcmp(slot, expected.data(), OEMDEV_SIZE));
            continue;
        }
        EXPECT_EQ(k.paper, slot->nPaperSize);
        EXPECT_EQ(k.unit, slot->byUnitInUserDefPaper);
        EXPECT_EQ(k.unit, slot->byTabImageShiftUnit);
        EXPECT_EQ(k.colorMode == 0xFF ? g_DefaultOemDev.nColorMode : k.colorMode, slot->nColorMode);
        OEMDEV expected = g_DefaultOemDev;
        expected.nColorMode = slot->nColorMode;
        EXPECT_EQ(0, memcmp(&expected, slot, sizeof expected));
    }
    // Without a model no page may start from the template.
    ProcessStateGuard guard;
    g_pModelInfo = NULL;
    Sheet sheet;
    SetLastError(0);
    EXPECT_EQ(nullptr, GetDefaultOEMDevPtr(&sheet.page));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    PlatSpoolerReset();
}

TEST(PrinterQueries, NamesAttributesAndServerPrinters)
{
    PlatSpoolerReset();
    {
        TestPrinter local("PQ Local", "QR Colour MFP PCL XL", PRINTER_ATTRIBUTE_RAW_ONLY);
        WCHAR name[PRINTER_NAME_UNITS], driver[PRINTER_NAME_UNITS];
        ASSERT_TRUE(GetPrinterNameText(local.handle, name, ARRAYSIZE(name)));
        EXPECT_EQ("PQ Local", U8(name));
        WCHAR small[4];
        ASSERT_TRUE(GetPrinterNameText(local.handle, small, ARRAYSIZE(small)));
        EXPECT_EQ("PQ ", U8(small));
        ASSERT_TRUE(GetDriverNameText(local.handle, driver));
        EXPECT_EQ("QR Colour MFP PCL XL", U8(driver));
        EXPECT_FALSE(GetDriverNameText(NULL, driver));
        EXPECT_EQ(0, driver[0]);
        EXPECT_EQ((DWORD)PRINTER_ATTRIBUTE_RAW_ONLY, IsRawOnlyPrinter(local.handle));
        EXPECT_FALSE(IsRemotePrinter(local.handle));   // its key exists
        EXPECT_FALSE(IsMonoDriver(local.handle, NULL));
        EXPECT_FALSE(IsMonoDriver(NULL, NULL));
    }
    {
        // A printer whose name has backslashes (a server's printer): its key spells them as
        // commas. It is local while that key exists, remote without it.
        TestPrinter server("\\\\srv\\Shared PQ", "QR Colour MFP PCL XL Mono");
        EXPECT_EQ(0u, IsRawOnlyPrinter(server.handle));
        EXPECT_TRUE(IsMonoDriver(NULL, L"\\\\srv\\Shared PQ"));
        EXPECT_FALSE(IsMonoDriver(NULL, L"No Such Printer"));
        LPCWSTR commaKey = L"System\\CurrentControlSet\\Control\\Print\\Printers\\,,srv,Shared PQ";
        HKEY key = NULL;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, commaKey, 0, KEY_READ, &key));
        RegCloseKey(key);
        EXPECT_FALSE(IsRemotePrinter(server.handle));
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_LOCAL_MACHINE, commaKey));
        EXPECT_TRUE(IsRemotePrinter(server.handle));
    }
    EXPECT_FALSE(IsRemotePrinter(NULL));
    EXPECT_FALSE(ReadDefaultOEMDEV(NULL, NULL));
    PlatSpoolerReset();
}

TEST(PrinterQueries, ExcelJobCtrlFromTheUsersKey)
{
    PlatSpoolerReset();
    SampleModel sample("0x0411");
    ASSERT_TRUE(sample.model);
    TestPrinter printer("PQ Excel", "QR Colour MFP PCL XL");
    sample.model->ExcelJobCtrlDefault = 7;
    EXPECT_EQ(7u, ReadExcelJobCtrl(printer.handle));   // no key
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, L"PQ Excel", L"QR Colour MFP PCL XL", NULL, TRUE, &key));
    DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"ExcelJobCtrl", 0, REG_DWORD, (BYTE *)&one, sizeof one));
    EXPECT_EQ(1u, ReadExcelJobCtrl(printer.handle));
    WORD shortValue = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"ExcelJobCtrl", 0, REG_BINARY, (BYTE *)&shortValue, 2));
    EXPECT_EQ(7u, ReadExcelJobCtrl(printer.handle));   // not a DWORD: the default
    RegCloseKey(key);
    PlatSpoolerReset();
}

}  // namespace
