// TQDRLAVC's start-up tables, the binding of the user-interface library, the Windows version
// code, printer names, the user's Excel value and the DEVMODE header rules, through its core
// library with the companion files of the driver directory.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <vector>
#include <string>
#include "devmode_check.h"
#include "devmode_convert.h"
#include "model_info.h"
#include "test_support.h"
#include "ui_binding.h"
#include "ui_utils.h"

namespace {

const std::u16string kDriver = u"Test Colour Driver";

struct Printer {
    HANDLE handle = NULL;
    explicit Printer(const std::u16string &name)
    {
        PlatPrinterSetup s = {};
        s.printerName = WP(name);
        s.driverName = WP(kDriver);
        std::u16string dir = DriverDirW();
        s.driverDirectory = WP(dir);
        EXPECT_TRUE(PlatAddPrinter(&s));
        EXPECT_TRUE(OpenPrinterW((LPWSTR)WP(name), &handle, NULL));
    }
    ~Printer()
    {
        if (handle)
            ClosePrinter(handle);
        PlatSpoolerReset();
    }
};

// The core library as the DLL runs it: beside the driver directory's companions.
class Binding : public ::testing::Test {
protected:
    HMODULE self = NULL;
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        self = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
        ASSERT_TRUE(self);
        g_hModule = self;
        LoadModelTables(self);
        ASSERT_TRUE(g_pModelInfo);
    }
    void TearDown() override
    {
        FreeModelTables();
        FreeUiProcLibrary();
        g_hModule = NULL;
        FreeLibrary(self);
        PlatSetConfig("WINPLAT_OSVERSION", NULL);
        PlatSetConfig("WINPLAT_IMAGE_NAME", NULL);
    }
};

TEST_F(Binding, UserInterfaceLibraryBoundOnce)
{
    HMODULE ui = GetUiProcLibrary();
    ASSERT_TRUE(ui);
    EXPECT_EQ(GetUiProcLibrary(), ui);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(GetModuleFileNameW(ui, path, MAX_PATH));
    EXPECT_EQ(U8(path), U8(WP(DriverFileW("TQDRLAVU.DLL"))));
    EXPECT_EQ(GetUiDriverVersion(), 0x0100);
    EXPECT_EQ(+g_pModelInfo->ExcelJobCtrlDefault, 0u);
}

// The vendor word of the per-user keys comes from the description beside the library.
TEST_F(Binding, VendorWordFromTheDescription)
{
    EXPECT_EQ(U8(g_VendorWord), "QUILLON RASTEK");
    std::string dir = CopyDriverDir("vendor");
    ASSERT_FALSE(dir.empty());
    std::vector<BYTE> zpd = ReadAll(dir + "/TQDRLAVD.ZPD");
    std::string all(zpd.begin(), zpd.end());
    size_t at = all.find(std::string("VendorName\0", 11));
    ASSERT_NE(at, std::string::npos);
    at = all.find("QUILLON RASTEK", at);
    ASSERT_NE(at, std::string::npos);
    memcpy(zpd.data() + at, "OTHER CO", 9);
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", zpd));
    WCHAR win[MAX_PATH * 2];
    ASSERT_TRUE(PlatToWindowsPath((dir + "/TQDRLAVC.DLL").c_str(), win, ARRAYSIZE(win)));
    HMODULE copy = LoadLibraryW(win);
    ASSERT_TRUE(copy);
    FreeModelTables();
    LoadModelTables(copy);
    EXPECT_EQ(U8(g_VendorWord), "OTHER CO");
    lstrcpynW(g_VendorWord, L"QUILLON RASTEK", VENDOR_WORD_UNITS);
    FreeLibrary(copy);
}

TEST_F(Binding, WindowsVersionCodes)
{
    const struct {
        const char *version;
        int code;
    } cases[] = {{"4.0.1381", 102}, {"5.0.2195", 103}, {"5.1.2600", 104}, {"5.2.3790", 105},
                 {"5.3.0", 104},     {"6.1.7601", -1},  {"10.0.19045", -1}};
    for (const auto &c : cases) {
        PlatSetConfig("WINPLAT_OSVERSION", c.version);
        EXPECT_EQ(GetWindowsVersionCode(), c.code) << c.version;
    }
}

TEST_F(Binding, PrinterNames)
{
    Printer p(u"Names Test");
    WCHAR name[UI_PRINTER_NAME_UNITS];
    memset(name, 0x41, sizeof name);
    ASSERT_TRUE(GetPrinterNameOfHandle(p.handle, name));
    EXPECT_EQ(U8(name), "Names Test");
    EXPECT_TRUE(GetPrinterName(p.handle, name));
    EXPECT_FALSE(GetPrinterNameOfHandle(NULL, name));
    EXPECT_EQ(name[0], 0);
}

// A connection's value lies below its server and queue, two key levels under the driver.
TEST_F(Binding, ExcelValueOfAServerPrinter)
{
    Printer p(u"\\\\SRV\\Q1");
    EXPECT_EQ(GetExcelJobCtrl(p.handle), 0u);
    ASSERT_TRUE(EnsureExcelJobCtrl(p.handle, 1));
    std::u16string path = u"Software\\" + std::u16string((const char16_t *)g_VendorWord) + u"\\" + kDriver + u"\\SRV";
    HKEY server = NULL, queue = NULL;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WP(path), 0, KEY_READ, &server), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(server, L"Q1", 0, KEY_READ, &queue), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExW(queue, L"ExcelJobCtrl", NULL, &type, (BYTE *)&value, &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(queue);
    RegCloseKey(server);
    EXPECT_EQ(GetExcelJobCtrl(p.handle), 1u);
}

// dmFields of a reset: collation only offered by a model that prints one copy at a time, and
// duplex not offered in Excel when the user said so.
TEST_F(Binding, ResetHeaderFields)
{
    Printer p(u"Header Test");
    ASSERT_TRUE(EnsureExcelJobCtrl(p.handle, 1));
    const struct {
        WORD copiesMax;
        const char *image;
        DWORD fields;
    } cases[] = {
        {999, "WINWORD.EXE", 0x02003F0F},
        {1, "WINWORD.EXE", 0x0200BF0F},
        {999, "excel.exe", 0x02003F0F & ~(DWORD)DM_DUPLEX},
        {1, "EXCEL.EXE", 0x0200BF0F & ~(DWORD)DM_DUPLEX},
    };
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    for (const auto &c : cases) {
        g_pModelInfo->CopiesMax = c.copiesMax;
        PlatSetConfig("WINPLAT_IMAGE_NAME", c.image);
        memset(block.get(), 0x5A, sizeof *block);
        ASSERT_TRUE(_UdcResetSelfDMode(block.get(), p.handle, L"Header Test")) << c.image;
        const DEVMODEW &dm = block->dm.dmPublic;
        EXPECT_EQ(dm.dmFields, c.fields) << c.copiesMax << " " << c.image;
        EXPECT_EQ(dm.dmSpecVersion, 0x0401);
        EXPECT_EQ(dm.dmDriverVersion, 0x0100);
        EXPECT_EQ(dm.dmDriverExtra, 10588);
        if (c.copiesMax == 1) {
            EXPECT_EQ(dm.dmCollate, DMCOLLATE_FALSE);
        }
        EXPECT_EQ(+block->dm.oem.dwSize, (DWORD)OEMDEV_SIZE) << "settings reset";
        // The refresh keeps the rules; it does not clear the public part first.
        block->dm.dmPublic.dmLogPixels = 123;
        EXPECT_TRUE(RefreshPublicDevMode(block.get(), p.handle, L"Header Test"));
        EXPECT_EQ(dm.dmFields, c.fields);
        EXPECT_EQ(dm.dmLogPixels, 123);
    }
}

// The non-interactive DocumentProperties answer, the printer's default DEVMODE given once, and
// the private record stored and read back as the printer's.
TEST_F(Binding, DocumentCopyDefaultAndPrivateRecord)
{
    Printer p(u"Copy Test");
    std::unique_ptr<DRVDEVMODE> out(new DRVDEVMODE());
    DOCUMENTPROPERTYHEADER header = {};
    header.cbSize = sizeof header;
    header.hPrinter = p.handle;
    header.pszPrinterName = (LPWSTR)L"Copy Test";
    EXPECT_EQ(CopyDocumentDevMode(&header), DRVDEVMODE_SIZE);
    EXPECT_EQ(header.cbOut, (DWORD)DRVDEVMODE_SIZE);
    header.pdmOut = &out->dmPublic;
    header.fMode = DM_UPDATE;
    EXPECT_EQ(CopyDocumentDevMode(&header), IDOK);
    EXPECT_TRUE(IsValidUiDevMode(&out->dmPublic, sizeof *out));

    // The printer got a default at its first query; one it has is not replaced.
    std::unique_ptr<DRVDEVMODE> other(new DRVDEVMODE(*out));
    other->oem.nScale = 42;
    UpdateOEMDevChecksum(&other->oem);
    HANDLE admin = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"Copy Test", &admin, &all));
    EXPECT_TRUE(EnsurePrinterDefaultDevMode(admin, &other->dmPublic));
    std::vector<BYTE> info(64 * 1024);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), (DWORD)info.size(), &needed));
    const DRVDEVMODE *stored = (const DRVDEVMODE *)((PRINTER_INFO_2W *)info.data())->pDevMode;
    ASSERT_TRUE(stored);
    ASSERT_TRUE(IsValidUiDevMode(&stored->dmPublic, sizeof *stored));
    EXPECT_NE(+stored->oem.nScale, 42);

    // The stored DEVMODE counts only with a whole private record beside it.
    std::unique_ptr<DevModeWorkBlock> block(new DevModeWorkBlock());
    ReadPrinterDevMode(block.get(), admin, L"Copy Test");
    EXPECT_NE(memcmp(&block->dm, stored, sizeof *stored), 0) << "rebuilt without a private record";
    block->priv.devOption.EMFSpool = 7;
    ASSERT_TRUE(StorePrivateDevMode(block.get(), admin));
    std::unique_ptr<DevModeWorkBlock> again(new DevModeWorkBlock());
    ReadPrinterDevMode(again.get(), admin, L"Copy Test");
    EXPECT_EQ(+again->priv.devOption.EMFSpool, 7);
    EXPECT_EQ(memcmp(&again->dm, stored, sizeof *stored), 0) << "read as stored";
    ClosePrinter(admin);
}

}  // namespace
