// The spooler's printer events on TQDRLAVC, loaded by name from the driver directory (or a copy of
// it): a printer installed through AddPrinterW is initialised once, with the simulated device
// unreachable or answering; the events the library only acknowledges or refuses; the small entry
// points; and the "InitializeData" mark that the printer-properties sheet reads.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <winddiui.h>
#include <string>
#include <vector>
#include "cipher.h"
#include "device_option_defs.h"
#include "devmode.h"
#include "model_tables.h"
#include "printer_init.h"
#include "private_devmode.h"
#include "test_support.h"
#include "ui_binding.h"
#include "variant_driver.h"

namespace {

typedef BOOL(WINAPI *PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);
typedef BOOL(WINAPI *UpgradeFn)(DWORD, LPBYTE);
typedef BOOL(WINAPI *QueryPrintFn)(HANDLE, LPDEVMODEW, DWORD *);
typedef BOOL(WINAPI *QueryPrintExFn)(PVOID);
typedef BOOL(WINAPI *ColorProfileFn)(HANDLE, PDEVMODEW, ULONG, VOID *, ULONG *, ULONG *);
typedef BOOL(WINAPI *ResetFn)(DevModeWorkBlock *, HANDLE, LPCWSTR);

const WCHAR kPrinter[] = L"Event Test";
const WCHAR kDriver[] = L"TQDRLAV Event Test Driver";

// A driver directory's configuration library and the simulated device behind it.
struct DriverDir {
    std::string linuxDir;   // empty: the build's driver directory
    HMODULE config = NULL, device = NULL;
    PrinterEventFn event = NULL;
    BOOL(WINAPI *setScenario)(LPCSTR, DWORD *) = NULL;
    void(WINAPI *resetDevice)(void) = NULL;

    std::u16string Dir() const { return linuxDir.empty() ? DriverDirW() : WinPath(linuxDir); }
    std::u16string File(const char *name) const { return Dir() + u"\\" + W(name); }
    bool Load()
    {
        config = LoadLibraryW(WP(File("TQDRLAVC.DLL")));
        device = LoadLibraryW(WP(File("TQDRLAVD.DLL")));
        if (!config || !device)
            return false;
        event = (PrinterEventFn)GetProcAddress(config, "DrvPrinterEvent");
        setScenario = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(device, "SimDevice_SetScenario");
        resetDevice = (void(WINAPI *)(void))GetProcAddress(device, "SimDevice_Reset");
        if (resetDevice)
            resetDevice();
        return event && setScenario && resetDevice;
    }
    void Free()
    {
        if (device) {
            resetDevice();
            FreeLibrary(device);
        }
        if (config)
            FreeLibrary(config);
        config = device = NULL;
    }
};

class PrinterEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatSpoolerReset();
        PlatRegistryReset();
        ASSERT_TRUE(build.Load());
    }
    void TearDown() override
    {
        if (printer)
            ClosePrinter(printer);
        PlatSpoolerReset();
        PlatRegistryReset();
        PlatSetConfig("WINPLAT_OSVERSION", NULL);
        build.Free();
    }

    // The driver installed from `dir` and a printer of it added as a setup program does; the
    // spooler raises the initialisation event.
    void Install(const DriverDir &dir, LPCWSTR port = L"FILE:")
    {
        std::u16string config = dir.File("TQDRLAVC.DLL"), render = dir.File("TQDRLAVX.DLL"),
                       data = dir.File("TQDRLAVD.ZPD");
        DRIVER_INFO_3W driver = {};
        driver.cVersion = 3;
        driver.pName = (LPWSTR)kDriver;
        driver.pDriverPath = (LPWSTR)WP(render);
        driver.pConfigFile = (LPWSTR)WP(config);
        driver.pDataFile = (LPWSTR)WP(data);
        ASSERT_TRUE(AddPrinterDriverW(NULL, 3, (LPBYTE)&driver)) << GetLastError();
        PRINTER_INFO_2W info = Info();
        info.pPortName = (LPWSTR)port;
        printer = AddPrinterW(NULL, 2, (LPBYTE)&info);
        ASSERT_NE(nullptr, printer) << GetLastError();
    }
    static PRINTER_INFO_2W &Info()
    {
        static PRINTER_INFO_2W info;
        memset(&info, 0, sizeof info);
        info.pPrinterName = (LPWSTR)kPrinter;
        info.pPortName = (LPWSTR)L"FILE:";
        info.pDriverName = (LPWSTR)kDriver;
        info.pPrintProcessor = (LPWSTR)L"winprint";
        return info;
    }
    // The device's network port, as the TCP/IP port monitor keeps it.
    static LPCWSTR DevicePort()
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                  L"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_10.0.0.9",
                                  0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
        const WCHAR address[] = L"10.0.0.9";
        RegSetValueExW(key, L"IPAddress", 0, REG_SZ, (const BYTE *)address, sizeof address);
        RegCloseKey(key);
        return L"IP_10.0.0.9";
    }
    // A printer of the build's driver added behind the spooler's back: no event reaches it.
    void AddQuietly()
    {
        PlatPrinterSetup s = {};
        s.printerName = kPrinter;
        s.driverName = kDriver;
        std::u16string dir = DriverDirW();
        s.driverDirectory = WP(dir);
        ASSERT_TRUE(PlatAddPrinter(&s));
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &printer, &all));
    }

    // A printer-data value: its bytes, or none with *rc the spooler's answer.
    std::vector<BYTE> Data(LPCWSTR name, DWORD *type = NULL, DWORD *rc = NULL)
    {
        DWORD t = 0, needed = 0;
        DWORD r = GetPrinterDataW(printer, (LPWSTR)name, &t, NULL, 0, &needed);
        std::vector<BYTE> bytes;
        if (r == ERROR_MORE_DATA || (r == ERROR_SUCCESS && needed)) {
            bytes.resize(needed);
            r = GetPrinterDataW(printer, (LPWSTR)name, &t, bytes.data(), needed, &needed);
        }
        if (type)
            *type = t;
        if (rc)
            *rc = r;
        return bytes;
    }
    DWORD Dword(LPCWSTR name)
    {
        DWORD type = 0;
        std::vector<BYTE> bytes = Data(name, &type);
        EXPECT_EQ((DWORD)REG_DWORD, type) << U8(name);
        DWORD v = 0xDEADBEEF;
        if (bytes.size() == sizeof v)
            memcpy(&v, bytes.data(), sizeof v);
        return v;
    }
    // The stored private record, as the spooler keeps it in two values.
    std::vector<BYTE> StoredPrivate()
    {
        std::vector<BYTE> first = Data(L"Private DevMode01"), second = Data(L"Private DevMode02");
        EXPECT_EQ(1024u, first.size());
        EXPECT_EQ(220u, second.size());
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    static const DeviceOption &Option(const std::vector<BYTE> &priv)
    {
        return ((const PrivateDevMode *)priv.data())->devOption;
    }
    // The private record a new printer starts from, made by the library's own reset.
    std::vector<BYTE> DefaultPrivate()
    {
        ResetFn reset = (ResetFn)GetProcAddress(build.config, "_UdcResetSelfDMode");
        std::vector<BYTE> block(sizeof(DevModeWorkBlock));
        EXPECT_TRUE(reset && reset((DevModeWorkBlock *)block.data(), printer, kPrinter));
        const BYTE *priv = block.data() + offsetof(DevModeWorkBlock, priv);
        return std::vector<BYTE>(priv, priv + sizeof(PrivateDevMode));
    }
    void Scenario(const DriverDir &dir, const std::string &text)
    {
        DWORD bad = 0;
        ASSERT_TRUE(dir.setScenario(text.c_str(), &bad)) << "line " << bad;
    }

    DriverDir build;
    HANDLE printer = NULL;
};

const char kReachable[] =
    "connection = network\n"
    "address = 10.0.0.9\n"
    "tray InTray1 = A4,,,,,\n"
    "option OpHDD = OpHDD_Dis\n"
    "ws-encryption = UserDefined,tray-key-7\n";

// Events the library acknowledges, declines or refuses; none of them initialises the printer.
TEST_F(PrinterEvents, EventsOtherThanInitialisation)
{
    AddQuietly();
    const struct {
        INT event;
        BOOL result;
        DWORD error;   // the last error after the call, primed with 0xBEEF
    } cases[] = {
        {PRINTER_EVENT_ADD_CONNECTION, TRUE, 0xBEEF},
        {PRINTER_EVENT_DELETE_CONNECTION, TRUE, 0xBEEF},
        {PRINTER_EVENT_CACHE_REFRESH, TRUE, 0xBEEF},
        {PRINTER_EVENT_CACHE_DELETE, TRUE, 0xBEEF},
        {PRINTER_EVENT_DELETE, FALSE, 0xBEEF},
        {PRINTER_EVENT_CONFIGURATION_CHANGE, FALSE, ERROR_INVALID_PARAMETER},
        {PRINTER_EVENT_ATTRIBUTES_CHANGED, FALSE, ERROR_INVALID_PARAMETER},
        {8, FALSE, ERROR_INVALID_PARAMETER},
        {-1, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : cases) {
        SetLastError(0xBEEF);
        EXPECT_EQ(c.result, build.event((LPWSTR)kPrinter, c.event, 0, 0)) << c.event;
        EXPECT_EQ(c.error, GetLastError()) << c.event;
    }
    DWORD rc = 0;
    Data(L"InitializeData", NULL, &rc);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, rc);
    Data(L"Private DevMode01", NULL, &rc);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, rc);
}

// Installed while its device cannot be reached: the watermarks, factory presets and key material
// are registered, the built-in private record is stored and the printer is marked initialised.
TEST_F(PrinterEvents, AddPrinterInitialisesWithTheDeviceUnreachable)
{
    Install(build);
    EXPECT_EQ(1u, Dword(L"InitializeData"));
    EXPECT_GT(Dword(L"WMInfoCnt"), 0u);
    EXPECT_EQ(1u, Dword(L"SetEasySetPreset"));
    EXPECT_EQ((size_t)KEY_MATERIAL_SIZE, Data(L"InitDataBackup").size());
    std::vector<BYTE> stored = StoredPrivate();
    ASSERT_EQ(sizeof(PrivateDevMode), stored.size());
    EXPECT_TRUE(stored == DefaultPrivate());
    EXPECT_NE(0, Option(stored).AutoAcquisition);   // the device was asked and did not answer
    EXPECT_EQ(0, Option(stored).trays[0].szTrayKeyword[0]);
    DWORD rc = 0;
    Data(L"SPLUserModePrinterDriver", NULL, &rc);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, rc);
}

// With the device answering: its trays and options and its print-data passphrase (enciphered)
// are what the printer starts with.
TEST_F(PrinterEvents, AddPrinterStoresWhatTheDeviceAnswers)
{
    Scenario(build, kReachable);
    Install(build, DevicePort());
    EXPECT_EQ(1u, Dword(L"InitializeData"));
    std::vector<BYTE> stored = StoredPrivate();
    ASSERT_EQ(sizeof(PrivateDevMode), stored.size());
    const DeviceOption &option = Option(stored);
    EXPECT_STREQ("InTray1", option.trays[0].szTrayKeyword);
    EXPECT_NE(0, option.trays[0].PaperSize);
    EXPECT_NE(0, memcmp(&option, &Option(DefaultPrivate()), sizeof option));

    // The passphrase is kept only enciphered, and deciphers to the device's.
    EXPECT_EQ(1, option.EncryptionKey);
    ASSERT_GT(option.nPassphraseLen, 0);
    EXPECT_EQ(FindText(stored, "tray-key-7", false), std::string::npos);
    LoadModelTables(build.config);
    CHAR text[sizeof option.szPassphrase + 1] = {};
    memcpy(text, option.szPassphrase, sizeof option.szPassphrase);
    INT32 n = DecipherPassword(printer, text, option.nPassphraseLen, sizeof text);
    FreeModelTables();
    EXPECT_STREQ("tray-key-7", text);
    EXPECT_EQ(10, n);
}

// A description without a cipher would keep the passphrase in the clear in a record every user of
// the printer can read: nothing of it is stored, while the device's trays still are.
TEST_F(PrinterEvents, WithoutACipherNoPassphraseIsStored)
{
    DriverDir copy;
    copy.linuxDir = CopyDriverDir("evt-nocipher");
    ASSERT_FALSE(copy.linuxDir.empty());
    std::vector<BYTE> description = ReadAll(copy.linuxDir + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(description, "Encryption", "None"));
    ASSERT_TRUE(WriteAll(copy.linuxDir + "/TQDRLAVD.ZPD", description));
    ASSERT_TRUE(copy.Load());
    Scenario(copy, kReachable);
    Install(copy, DevicePort());
    std::vector<BYTE> stored = StoredPrivate();
    copy.Free();
    ASSERT_EQ(sizeof(PrivateDevMode), stored.size());
    const DeviceOption &option = Option(stored);
    EXPECT_STREQ("InTray1", option.trays[0].szTrayKeyword);
    EXPECT_EQ(0, option.nPassphraseLen);
    EXPECT_EQ(0, option.EncryptionKey);
    EXPECT_EQ(FindText(stored, "tray-key-7", false), std::string::npos);
    EXPECT_EQ(1u, Dword(L"InitializeData"));
}

// Without the user-interface library the printer keeps a zero private record, and is initialised.
TEST_F(PrinterEvents, WithoutTheUserInterfaceLibrary)
{
    DriverDir copy;
    copy.linuxDir = CopyDriverDir("evt-noui");
    ASSERT_FALSE(copy.linuxDir.empty());
    ASSERT_EQ(0, unlink((copy.linuxDir + "/TQDRLAVU.DLL").c_str()));
    ASSERT_TRUE(copy.Load());
    Install(copy);
    copy.Free();
    std::vector<BYTE> stored = StoredPrivate();
    EXPECT_TRUE(stored == std::vector<BYTE>(sizeof(PrivateDevMode), 0));
    EXPECT_EQ(1u, Dword(L"InitializeData"));
    DWORD rc = 0;
    Data(L"WMInfoCnt", NULL, &rc);
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, rc);
}

// On NT 4 the spooler is told that the driver runs in user mode: eight characters, no terminator.
TEST_F(PrinterEvents, UserModeMarkOnNt4)
{
    PlatSetConfig("WINPLAT_OSVERSION", "4.0.1381");
    Install(build);
    DWORD type = 0;
    std::vector<BYTE> mark = Data(L"SPLUserModePrinterDriver", &type);
    EXPECT_EQ((DWORD)REG_SZ, type);
    ASSERT_EQ(16u, mark.size());
    EXPECT_EQ("TQDRLAVY", U8((LPCWSTR)mark.data(), 8));
}

// What the printer-properties sheet asks before it initialises a printer itself.
TEST_F(PrinterEvents, InitializeDataMark)
{
    AddQuietly();
    const struct {
        const char *what;
        DWORD type;
        std::vector<BYTE> value;   // empty: no value
        int answer;
    } cases[] = {
        {"missing", REG_DWORD, {}, 0},
        {"zero", REG_DWORD, {0, 0, 0, 0}, 0},
        {"five", REG_DWORD, {5, 0, 0, 0}, 1},
        {"too long to read", REG_BINARY, {0, 0, 0, 0, 0, 0, 0, 0}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeletePrinterDataW(printer, (LPWSTR)L"InitializeData");
        if (!c.value.empty()) {
            ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(printer, (LPWSTR)L"InitializeData", c.type,
                                                            (LPBYTE)c.value.data(), (DWORD)c.value.size()));
        }
        EXPECT_EQ(c.answer, IsPrinterInitialized(kPrinter));
    }
    // A missing mark is written as 0, so that the next look finds it.
    DeletePrinterDataW(printer, (LPWSTR)L"InitializeData");
    EXPECT_EQ(0, IsPrinterInitialized(kPrinter));
    EXPECT_EQ(0u, Dword(L"InitializeData"));
    EXPECT_TRUE(SetPrinterInitialized(kPrinter));
    EXPECT_EQ(1u, Dword(L"InitializeData"));
    EXPECT_EQ(1, IsPrinterInitialized(kPrinter));
    // A printer that cannot be opened is never initialised from the sheet.
    EXPECT_EQ(1, IsPrinterInitialized(L"No Such Printer"));
    EXPECT_FALSE(SetPrinterInitialized(L"No Such Printer"));
}

TEST_F(PrinterEvents, SmallEntryPoints)
{
    AddQuietly();
    QueryPrintFn query = (QueryPrintFn)GetProcAddress(build.config, "DevQueryPrint");
    QueryPrintExFn queryEx = (QueryPrintExFn)GetProcAddress(build.config, "DevQueryPrintEx");
    UpgradeFn upgrade = (UpgradeFn)GetProcAddress(build.config, "DrvUpgradePrinter");
    ColorProfileFn profile = (ColorProfileFn)GetProcAddress(build.config, "DrvQueryColorProfile");
    ASSERT_TRUE(query && queryEx && upgrade && profile);

    EXPECT_TRUE(query(printer, NULL, NULL));
    DWORD resId = 0xFFFF;
    EXPECT_TRUE(query(printer, NULL, &resId));
    EXPECT_EQ(0u, resId);
    EXPECT_TRUE(queryEx(NULL));

    BYTE upgradeInfo[16] = {};
    const struct {
        DWORD level;
        LPBYTE info;
        BOOL result;
    } upgrades[] = {{1, upgradeInfo, TRUE}, {1, NULL, FALSE}, {2, upgradeInfo, FALSE}, {0, upgradeInfo, FALSE}};
    for (const auto &u : upgrades) {
        SetLastError(0xBEEF);
        EXPECT_EQ(u.result, upgrade(u.level, u.info)) << u.level;
        EXPECT_EQ(u.result ? 0xBEEFu : (DWORD)ERROR_INVALID_PARAMETER, GetLastError()) << u.level;
    }

    ULONG size = 0, flags = 0;
    EXPECT_FALSE(profile(printer, NULL, 1, NULL, &size, &flags));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
}

// The spooler's installation calls refuse what Windows' refuse, and add nothing then.
TEST_F(PrinterEvents, InstallationRefusals)
{
    Install(build);
    ClosePrinter(printer);
    printer = NULL;
    const struct {
        const char *what;
        DWORD level;
        LPCWSTR name, driver, port, processor;
        DWORD error;
    } cases[] = {
        {"level 1", 1, L"Other", kDriver, L"FILE:", L"winprint", ERROR_INVALID_LEVEL},
        {"name taken", 2, kPrinter, kDriver, L"FILE:", L"winprint", ERROR_PRINTER_ALREADY_EXISTS},
        {"no name", 2, L"", kDriver, L"FILE:", L"winprint", ERROR_INVALID_PRINTER_NAME},
        {"unknown driver", 2, L"Other", L"Not Installed", L"FILE:", L"winprint", ERROR_UNKNOWN_PRINTER_DRIVER},
        {"unknown port", 2, L"Other", kDriver, L"LPT9:", L"winprint", ERROR_UNKNOWN_PORT},
        {"unknown processor", 2, L"Other", kDriver, L"FILE:", L"nowhere", ERROR_UNKNOWN_PRINTPROCESSOR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PRINTER_INFO_2W info = Info();
        info.pPrinterName = (LPWSTR)c.name;
        info.pDriverName = (LPWSTR)c.driver;
        info.pPortName = (LPWSTR)c.port;
        info.pPrintProcessor = (LPWSTR)c.processor;
        EXPECT_EQ(nullptr, AddPrinterW(NULL, c.level, (LPBYTE)&info));
        EXPECT_EQ(c.error, GetLastError());
    }
    HANDLE other = NULL;
    EXPECT_FALSE(OpenPrinterW((LPWSTR)L"Other", &other, NULL));
    DRIVER_INFO_2W missing = {3, (LPWSTR)L"Missing", NULL, (LPWSTR)L"Z:\\nowhere\\X.DLL", (LPWSTR)L"Z:\\nowhere\\X.ZPD",
                              (LPWSTR)L"Z:\\nowhere\\C.DLL"};
    EXPECT_FALSE(AddPrinterDriverW(NULL, 2, (LPBYTE)&missing));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

}  // namespace
