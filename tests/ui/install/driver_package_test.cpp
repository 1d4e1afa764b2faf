// The Windows driver package installed as Windows installs a printer driver: its INF read and
// its files copied into the printer-driver directory by the setup API (Wine's), the driver and
// a printer added to the tests' spooler with the files the INF names in their roles, and the
// installed driver answering as the spooler calls it.
#include <windows.h>
#include <setupapi.h>
#include <winspool.h>
#include <string.h>
#include <string>
#include <vector>
#include <plat/platform.h>
#include <plat/spooler.h>
#include "harness/ui_harness.h"
#include "package.h"

namespace {

typedef ULONG(APIENTRY *QueryFunctionTblPtrFn)(void *table, ULONG count);

const WCHAR kPrinter[] = L"TQ Installed Printer";

std::u16string DosPath(const std::string &linuxPath)
{
    std::u16string s = u"Z:" + ui::W(linuxPath);
    for (char16_t &c : s)
        if (c == u'/')
            c = u'\\';
    return s;
}

// A value of the INF's line `key` in `section`; "" without one.
std::string InfValue(HINF inf, LPCWSTR section, LPCWSTR key)
{
    WCHAR text[MAX_PATH] = {};
    return SetupGetLineTextW(NULL, inf, section, key, text, ARRAYSIZE(text), NULL) ? ui::U8(text) : "";
}

// Field `field` of the line the context stands on.
std::string Field(INFCONTEXT *line, DWORD field)
{
    WCHAR text[MAX_PATH] = {};
    return SetupGetStringFieldW(line, field, text, ARRAYSIZE(text), NULL) ? ui::U8(text) : "";
}

// The printer-driver directory of the tests' spooler (Windows form), made when it is not there.
std::u16string MachineDriverDir()
{
    WCHAR dir[MAX_PATH] = {};
    DWORD needed = 0;
    EXPECT_TRUE(GetPrinterDriverDirectoryW(NULL, NULL, 1, (LPBYTE)dir, sizeof dir, &needed)) << GetLastError();
    std::u16string path((const char16_t *)dir);
    for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1))
        CreateDirectoryW(ui::WP(path.substr(0, at)), NULL);
    CreateDirectoryW(dir, NULL);
    return path;
}

// A file's copy under a directory in Windows form, read with the C library's names.
std::string Slashed(const std::u16string &dir)
{
    std::string s = ui::U8(ui::WP(dir));
    for (char &c : s)
        if (c == '\\')
            c = '/';
    return s;
}

}  // namespace

TEST(DriverPackage, InstallsThroughTheSetupApiAndTheSpooler)
{
    // The printer-driver directory the tests' spooler reports, which the setup API's printer
    // directory (66000) is as well.
    const std::u16string driverDir = MachineDriverDir();
    // Nothing of the package there before the install, also not from an earlier run.
    Package built;
    std::string error;
    ASSERT_TRUE(ReadPackage(Slashed(DosPath(TQ_PACKAGE_DIR)), &built, &error)) << error;
    for (const PackageFile &f : built.files)
        DeleteFileW(ui::WP(driverDir + u"\\" + ui::W(f.name)));
    DeleteFileW(ui::WP(driverDir + u"\\" PACKAGE_LIST_NAME));

    const std::u16string inf = DosPath(TQ_PACKAGE_DIR) + u"\\TQDRLAV.INF";
    HINF hinf = SetupOpenInfFileW(ui::WP(inf), NULL, INF_STYLE_WIN4, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hinf) << "error " << GetLastError();
    EXPECT_EQ("Printer", InfValue(hinf, L"Version", L"Class"));
    EXPECT_EQ("{4D36E979-E325-11CE-BFC1-08002BE10318}", InfValue(hinf, L"Version", L"ClassGuid"));

    // The maker's models for x64, and the one model's install section.
    INFCONTEXT line;
    ASSERT_TRUE(SetupFindFirstLineW(hinf, L"Manufacturer", NULL, &line));
    const std::u16string models = ui::W(Field(&line, 1) + "." + Field(&line, 2));
    EXPECT_EQ("Models.NTamd64", ui::U8(ui::WP(models)));
    ASSERT_TRUE(SetupFindFirstLineW(hinf, ui::WP(models), NULL, &line));
    const std::string model = Field(&line, 0), install = Field(&line, 1);
    EXPECT_EQ("TQDRLAV PCL XL", model);
    const std::u16string section = ui::W(install);
    const std::string driverFile = InfValue(hinf, ui::WP(section), L"DriverFile"),
                      configFile = InfValue(hinf, ui::WP(section), L"ConfigFile"),
                      dataFile = InfValue(hinf, ui::WP(section), L"DataFile");

    // The files, copied into the printer-driver directory (66000) from the package folder.
    PVOID context = SetupInitDefaultQueueCallbackEx(NULL, (HWND)INVALID_HANDLE_VALUE, 0, 0, NULL);
    ASSERT_TRUE(SetupInstallFromInfSectionW(NULL, hinf, ui::WP(section), SPINST_FILES, NULL,
                                            ui::WP(DosPath(TQ_PACKAGE_DIR)), 0, SetupDefaultQueueCallbackW, context,
                                            NULL, NULL))
        << "error " << GetLastError();
    SetupTermDefaultQueueCallback(context);
    SetupCloseInfFile(hinf);

    // What was copied is the package as the build made it, as the print command checks it, and
    // the INF's roles are the file list's.
    Package package;
    ASSERT_TRUE(ReadPackage(Slashed(driverDir), &package, &error)) << error;
    EXPECT_TRUE(CheckPackage(Slashed(driverDir), package, &error)) << error;
    EXPECT_EQ(package.driverFile, driverFile);
    EXPECT_EQ(package.configFile, configFile);
    EXPECT_EQ(package.dataFile, dataFile);
    EXPECT_EQ("TQDRLAVX.DLL", driverFile);
    EXPECT_EQ("TQDRLAVC.DLL", configFile);
    EXPECT_EQ("TQDRLAVD.ZPD", dataFile);

    // The driver and a printer of it, added as a setup program adds them; the spooler then
    // raises the new printer's initialisation in the installed configuration library.
    std::u16string name = ui::W(model), driver = ui::W(driverFile), config = ui::W(configFile),
                   data = ui::W(dataFile);
    DRIVER_INFO_3W di = {};
    di.cVersion = 3;
    di.pName = (LPWSTR)ui::WP(name);
    di.pEnvironment = (LPWSTR)L"Windows x64";
    di.pDriverPath = (LPWSTR)ui::WP(driver);
    di.pConfigFile = (LPWSTR)ui::WP(config);
    di.pDataFile = (LPWSTR)ui::WP(data);
    ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&di)) << "error " << GetLastError();
    PlatDeletePrinter(kPrinter);
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = (LPWSTR)kPrinter;
    pi.pDriverName = (LPWSTR)ui::WP(name);
    pi.pPortName = (LPWSTR)L"FILE:";
    pi.pPrintProcessor = (LPWSTR)L"winprint";
    pi.pDatatype = (LPWSTR)L"RAW";
    HANDLE printer = AddPrinterW(NULL, 2, (LPBYTE)&pi);
    ASSERT_NE(nullptr, printer) << "error " << GetLastError();
    DWORD type = 0, initialized = 0, size = 0;
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetPrinterDataW(printer, (LPWSTR)L"InitializeData", &type, (LPBYTE)&initialized,
                                                    sizeof initialized, &size));
    EXPECT_EQ(1u, initialized);

    // The installed configuration library gives the printer's DEVMODE: the driver's, of 10,808
    // bytes, for the printer's name.
    LONG need = DocumentPropertiesW(NULL, printer, (LPWSTR)kPrinter, NULL, NULL, 0);
    ASSERT_EQ(10808, need);
    std::vector<BYTE> dm(need);
    ASSERT_EQ(IDOK, DocumentPropertiesW(NULL, printer, (LPWSTR)kPrinter, (PDEVMODEW)dm.data(), NULL, DM_OUT_BUFFER));
    const DEVMODEW *devmode = (const DEVMODEW *)dm.data();
    EXPECT_EQ(220, devmode->dmSize);
    EXPECT_EQ(10588, devmode->dmDriverExtra);
    EXPECT_EQ(std::string("TQ Installed Printer"), ui::U8(devmode->dmDeviceName));
    ClosePrinter(printer);

    // The installed renderer starts on the installed description (it refuses to load on one that
    // is missing or not whole) and hands out its 32 hooks. Printing through them needs the
    // graphics engine of a printer driver, which Wine's GDI does not have: its gdi32 exports none
    // of the engine's services the renderer imports, and CreateDCW on the printer finds no driver
    // (Wine looks for one of its own graphics drivers, named in win.ini, and for such a driver's
    // entry point in a library named there). The test page is printed through the same sources
    // on Linux, by the print command.
    const std::u16string renderer = driverDir + u"\\" + driver;
    HMODULE module = LoadLibraryW(ui::WP(renderer));
    ASSERT_NE(nullptr, module) << "error " << GetLastError();
    QueryFunctionTblPtrFn query = (QueryFunctionTblPtrFn)(void *)GetProcAddress(module, "QueryFunctionTblPtr");
    ASSERT_NE(nullptr, query);
    EXPECT_EQ(32u, query(NULL, 0));
    FreeLibrary(module);

    PlatDeletePrinter(kPrinter);
    for (const PackageFile &f : package.files)
        DeleteFileW(ui::WP(driverDir + u"\\" + ui::W(f.name)));
    DeleteFileW(ui::WP(driverDir + u"\\" PACKAGE_LIST_NAME));
}
