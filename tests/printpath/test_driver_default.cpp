// A printer that keeps no settings of its own prints with the user-interface library's defaults,
// through a printer DC and through the print command: the spooler asks the configuration library
// for its default DEVMODE (DrvConvertDevMode), which the user-interface library builds, here from
// the first factory preset the printer holds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <windows.h>
#include <winspool.h>
#include "devmode_check.h"
#include "print_path.h"
#include "renderer_printer.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Fresh Printer";

// The factory preset the user interface starts from once: the template with three copies, one
// sheet printed three times.
OEMDEV ThreeCopiesPreset()
{
    DRVDEVMODE preset = TemplateDevmode();
    preset.oem.nCopies = 3;
    preset.oem.bCollate = 0;
    return preset.oem;
}

std::string PageCopies(const std::string &job)
{
    std::vector<std::string> pages = DumpLines(job, "EndPage");
    return pages.size() == 1 ? Attribute(pages[0], "PageCopies") : "(" + std::to_string(pages.size()) + " pages)";
}

class DriverDefault : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }

    void SetData(LPCWSTR name, DWORD type, const void *data, DWORD size)
    {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &h, &admin));
        EXPECT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(h, (LPWSTR)name, type, (LPBYTE)data, size));
        ClosePrinter(h);
    }
    LONG DataSize(LPCWSTR name)
    {
        HANDLE h = nullptr;
        if (!OpenPrinterW((LPWSTR)kPrinter, &h, nullptr))
            return -1;
        DWORD type = 0, needed = 0;
        DWORD rc = GetPrinterDataW(h, (LPWSTR)name, &type, nullptr, 0, &needed);
        ClosePrinter(h);
        return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS ? (LONG)needed : -1;
    }
};

TEST_F(DriverDefault, PrinterWithoutStoredSettingsPrintsTheUiLibrarysDefault)
{
    DWORD provisioned = 1;
    SetData(L"SetEasySetPreset", REG_DWORD, &provisioned, sizeof provisioned);
    OEMDEV preset = ThreeCopiesPreset();
    SetData(L"EasySetFirstOEMDev", REG_BINARY, &preset, sizeof preset);

    HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, nullptr);   // no settings of the application
    ASSERT_TRUE(hdc != nullptr) << GetLastError();
    DOCINFOW di = {sizeof di, L"Default", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc, &di), 0);
    ASSERT_GT(StartPage(hdc), 0);
    Rectangle(hdc, 100, 100, 300, 200);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
    DeleteDC(hdc);
    EXPECT_EQ("3", PageCopies(LastJob()));
    EXPECT_EQ(1, DataSize(L"EasySetFirstOEMDev")) << "the preset serves one default";

    // The printer now keeps that default: the driver's own DEVMODE, valid, with the copies.
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &h, nullptr));
    DWORD need = 0;
    GetPrinterW(h, 2, nullptr, 0, &need);
    std::vector<BYTE> info(need);
    ASSERT_TRUE(GetPrinterW(h, 2, info.data(), need, &need));
    ClosePrinter(h);
    const DRVDEVMODE *stored = (const DRVDEVMODE *)((const PRINTER_INFO_2W *)info.data())->pDevMode;
    ASSERT_TRUE(stored);
    EXPECT_EQ(DRV_DRIVER_EXTRA, stored->dmPublic.dmDriverExtra);
    EXPECT_EQ(3, stored->oem.nCopies);
}

TEST(PrintCommandDefault, PrinterWithoutStoredSettingsPrintsTheUiLibrarysDefault)
{
    // The print command's printer, kept in a registry file with the preset armed and no default
    // DEVMODE.
    std::string dir = MakeTempDir("cmddefault");
    std::string state = dir + "/state.reg";
    PlatSetConfig("WINPLAT_REGISTRY_FILE", state.c_str());
    PlatRegistryReset();
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\TQDRLAV Printer\\PrinterDriverData",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    DWORD provisioned = 1;
    OEMDEV preset = ThreeCopiesPreset();
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"SetEasySetPreset", 0, REG_DWORD, (const BYTE *)&provisioned, 4));
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueExW(key, L"EasySetFirstOEMDev", 0, REG_BINARY, (const BYTE *)&preset, sizeof preset));
    RegCloseKey(key);
    PlatSetConfig("WINPLAT_REGISTRY_FILE", nullptr);
    PlatRegistryReset();

    PrintRun first = RunDrvprint("--pages 1 --state " + state);
    ASSERT_EQ(0, first.status) << first.said;
    EXPECT_EQ("3", PageCopies(first.job));
    // The preset served that one default, which the printer keeps.
    PrintRun second = RunDrvprint("--pages 1 --state " + state);
    ASSERT_EQ(0, second.status) << second.said;
    EXPECT_EQ("3", PageCopies(second.job));
    std::string rm = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(rm.c_str()));
}

}  // namespace
