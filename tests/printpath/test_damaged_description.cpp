// A printer description damaged after the printer was installed, as the interface libraries see
// it: TQDRLAVC and TQDRLAVU loaded by name from a copy of the driver directory whose TQDRLAVD.ZPD
// is cut short (or missing). Neither library builds a model from it: every entry that would give
// settings, store them or initialise the printer fails with the reason, and the printer's stored
// data stays as it was. Once the whole description is back, the printer initialises and prints
// as before.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include "print_path.h"
#include "test_support.h"

namespace {

typedef BOOL(WINAPI *PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);
typedef LONG(WINAPI *DocPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
typedef LONG(WINAPI *DocSheetsFn)(PPROPSHEETUI_INFO, LPARAM);
typedef BOOL(WINAPI *ConvertFn)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef DWORD(WINAPI *CapsFn)(HANDLE, PWSTR, WORD, PVOID, PDEVMODEW);
typedef int(WINAPI *InstallFn)(LPCSTR, LPCSTR);
typedef LPCSTR(WINAPI *ErrorMsgFn)(int);

const char kKept[] = "TQDRLAV Printer";   // installed and used while the description was whole
const char kNew[] = "New Printer";         // added after the damage, not yet initialised

// Runs `body` on the registry kept in `file`, as the print command's --state keeps it, with no
// printers; the test's own registry and spooler are empty again afterwards. (The spooler forgets
// its printers only outside the file: forgetting one deletes its key.)
template <typename Body>
void WithRegistryFile(const std::string &file, Body body)
{
    PlatSpoolerReset();
    PlatSetConfig("WINPLAT_REGISTRY_FILE", file.c_str());
    PlatRegistryReset();
    body();
    PlatRegistryReset();
    PlatSetConfig("WINPLAT_REGISTRY_FILE", nullptr);
    PlatRegistryReset();
    PlatSpoolerReset();
}

void AddPrinter(const std::string &dir, const char *name)
{
    std::u16string printer = W(name), driverDir = WinPath(dir);
    PlatPrinterSetup s = {};
    s.printerName = WP(printer);
    s.driverName = L"TQDRLAV PCL XL";
    s.driverDirectory = WP(driverDir);
    s.driverFile = L"TQDRLAVX.DLL";
    s.configFile = L"TQDRLAVC.DLL";
    s.dataFile = L"TQDRLAVD.ZPD";
    s.portName = L"FILE:";
    s.attributes = PRINTER_ATTRIBUTE_LOCAL;
    ASSERT_TRUE(PlatAddPrinter(&s)) << GetLastError();
}

// "InitializeData" of a printer in the registry file; -1 without it.
long InitializeData(const std::string &state, const std::string &dir, const char *name)
{
    long value = -1;
    WithRegistryFile(state, [&] {
        AddPrinter(dir, name);
        std::u16string printer = W(name);
        HANDLE h = NULL;
        ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(printer), &h, NULL));
        DWORD type = 0, data = 0, got = 0;
        if (GetPrinterDataW(h, (LPWSTR)L"InitializeData", &type, (LPBYTE)&data, sizeof data, &got) == ERROR_SUCCESS)
            value = (long)data;
        ClosePrinter(h);
    });
    return value;
}

}  // namespace

TEST(DamagedDescription, TheInterfaceLibrariesAnswerAsWithoutAModelAndStoreNothing)
{
    const std::string build = CopyDriverDir("wholedesc");
    ASSERT_FALSE(build.empty());
    const size_t whole = ReadAll(build + "/TQDRLAVD.ZPD").size();
    const struct {
        const char *name;
        long keep;   // bytes of the description left; -1: no file
        DWORD error;
    } cases[] = {
        {"cut to a quarter", (long)whole / 4, ERROR_INVALID_DATA},
        {"cut to 64 bytes", 64, ERROR_INVALID_DATA},
        {"one byte short", (long)whole - 1, ERROR_INVALID_DATA},
        {"missing", -1, ERROR_FILE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = CopyDriverDir("damageddesc");
        ASSERT_FALSE(dir.empty());
        const std::string state = dir + "/registry", doc = dir + "/settings.ini";
        // The printer as its user left it: installed, initialised, its settings exported.
        PrintRun first = RunDrvprint("--driver-dir '" + dir + "' --state '" + state + "' --export-settings '" + doc + "'");
        ASSERT_EQ(0, first.status) << first.said;
        PrintRun printed = RunDrvprint("--driver-dir '" + dir + "' --state '" + state + "'");
        ASSERT_EQ(0, printed.status) << printed.said;

        const std::vector<BYTE> description = ReadAll(dir + "/TQDRLAVD.ZPD");
        if (c.keep < 0)
            ASSERT_EQ(0, unlink((dir + "/TQDRLAVD.ZPD").c_str()));
        else
            ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", std::vector<BYTE>(description.begin(), description.begin() + c.keep)));
        ASSERT_TRUE(RelistDriverDir(dir));

        std::vector<BYTE> before;
        WithRegistryFile(state, [&] {
            AddPrinter(dir, kKept);
            AddPrinter(dir, kNew);
        });
        before = ReadAll(state);
        ASSERT_FALSE(before.empty());
        WithRegistryFile(state, [&] {
            AddPrinter(dir, kKept);
            AddPrinter(dir, kNew);
            HMODULE config = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVC.DLL")));
            HMODULE ui = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVU.DLL")));
            ASSERT_TRUE(config && ui);
            std::u16string kept = W(kKept), fresh = W(kNew), out = WinPath(dir + "/out.ini"), in = WinPath(doc);
            HANDLE h = NULL;
            ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(kept), &h, NULL));
            DRVDEVMODE dmOut = TemplateDevmode(), dmIn = TemplateDevmode();
            DOCUMENTPROPERTYHEADER header = {};
            header.cbSize = sizeof header;
            header.hPrinter = h;
            header.pszPrinterName = (LPWSTR)WP(kept);
            header.pdmOut = &dmOut.dmPublic;
            header.cbOut = sizeof dmOut;
            header.fMode = DM_COPY;
            LONG cb = sizeof dmOut;
            auto event = (PrinterEventFn)GetProcAddress(config, "DrvPrinterEvent");
            auto props = (DocPropertiesFn)GetProcAddress(config, "DrvDocumentProperties");
            auto sheets = (DocSheetsFn)GetProcAddress(config, "DrvDocumentPropertySheets");
            auto convert = (ConvertFn)GetProcAddress(config, "DrvConvertDevMode");
            auto caps = (CapsFn)GetProcAddress(config, "DrvDeviceCapabilities");
            auto install = [&](const char *name, const std::u16string &file) {
                auto fn = (InstallFn)GetProcAddress(ui, name);
                return fn ? (LONG)fn(kKept, U8(WP(file)).c_str()) : -99;
            };
            ASSERT_TRUE(event && props && sheets && convert && caps);
            const struct {
                const char *entry;
                std::function<LONG()> call;
                LONG failed;
            } entries[] = {
                {"DrvPrinterEvent INITIALIZE", [&] { return (LONG)event((LPWSTR)WP(fresh), PRINTER_EVENT_INITIALIZE, 0, 0); }, FALSE},
                {"DrvDocumentProperties", [&] { return props(NULL, h, (LPWSTR)WP(kept), &dmOut.dmPublic, NULL, DM_OUT_BUFFER); }, -1},
                {"DrvDocumentPropertySheets", [&] { return sheets(NULL, (LPARAM)&header); }, -1},
                {"DrvConvertDevMode default", [&] { return (LONG)convert((LPWSTR)WP(kept), NULL, &dmOut.dmPublic, &cb, CDM_DRIVER_DEFAULT); }, FALSE},
                {"DrvConvertDevMode convert", [&] { return (LONG)convert((LPWSTR)WP(kept), &dmIn.dmPublic, &dmOut.dmPublic, &cb, CDM_CONVERT); }, FALSE},
                {"DrvDeviceCapabilities", [&] { return (LONG)caps(h, (PWSTR)WP(kept), DC_PAPERS, NULL, NULL); }, (LONG)GDI_ERROR},
                {"SPRINST_SettingExport", [&] { return install("SPRINST_SettingExport", out); }, 2},
                {"SPRINST_SettingImport", [&] { return install("SPRINST_SettingImport", in); }, 2},
                {"SPRINST_PersonalInfoImport", [&] { return install("SPRINST_PersonalInfoImport", in); }, 2},
                {"SPRINST_DefaultSetting", [&] { return install("SPRINST_DefaultSetting", in); }, 2},
            };
            for (const auto &e : entries) {
                SetLastError(ERROR_SUCCESS);
                EXPECT_EQ(e.failed, e.call()) << e.entry;
                EXPECT_EQ(c.error, GetLastError()) << e.entry;
            }
            EXPECT_NE(0, access((dir + "/out.ini").c_str(), F_OK)) << "a settings document was written";
            ClosePrinter(h);
            FreeLibrary(ui);
            FreeLibrary(config);
        });

        // Repaired: the new printer is initialised at its first use and prints as the kept one did.
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", description));
        ASSERT_TRUE(RelistDriverDir(dir));
        EXPECT_EQ(-1, InitializeData(state, dir, kNew));
        PrintRun repaired = RunDrvprint("--driver-dir '" + dir + "' --state '" + state + "' --printer '" + kNew + "'");
        ASSERT_EQ(0, repaired.status) << repaired.said;
        EXPECT_EQ(1, InitializeData(state, dir, kNew));
        EXPECT_EQ(SettingLines(printed.job), SettingLines(repaired.job));
        EXPECT_EQ(DumpLines(printed.job, "BeginPage"), DumpLines(repaired.job, "BeginPage"));
        std::string rm = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, system(rm.c_str()));
    }
}
