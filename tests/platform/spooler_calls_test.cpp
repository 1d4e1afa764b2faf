// The spooler's calls from their documented contracts: the standard forms by paper number,
// EnumPrintersW, the printer's default DEVMODE from its driver, DocumentPropertiesW through
// DrvDocumentPropertySheets, DeviceCapabilitiesW and a port's XcvDataW. Win32 calls only, so that
// the same tables run against the spooler's Windows build.
#include <winddiui.h>
#include "spooler_env.h"
#include "testdll/testdll_calls.h"

namespace {

typedef TestDllDriverCalls DriverCalls;

class SpoolerCalls : public SpoolerEnv {
protected:
    void SetUp() override
    {
        SpoolerEnv::SetUp();
        ui_ = LoadLibraryW(WP(dllDir_ + u"\\PLATTEST.DLL"));
        ASSERT_NE(nullptr, ui_);
        auto get = (DriverCalls * (*)(void))(void (*)(void))GetProcAddress(ui_, "TestDll_DriverCalls");
        ASSERT_NE(nullptr, get);
        calls_ = get();
        memset(calls_, 0, sizeof *calls_);
    }
    void TearDown() override
    {
        FreeLibrary(ui_);
        SpoolerEnv::TearDown();
    }
    // A further printer, on the test library's directory unless another is given.
    void AddPrinter(LPCWSTR name, LPCWSTR configFile, LPCWSTR port, DWORD attributes, LPCWSTR dir = NULL)
    {
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = L"Test Driver";
        setup.driverDirectory = dir ? dir : WP(dllDir_);
        setup.configFile = configFile;
        setup.portName = port;
        setup.attributes = attributes;
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
    }
    HMODULE ui_ = NULL;
    DriverCalls *calls_ = nullptr;
};

TEST_F(SpoolerCalls, EnumFormsListsTheStandardFormsAtTheirPaperNumbers)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DWORD need = 0, count = 7;
    SetLastError(0);
    EXPECT_FALSE(EnumFormsW(h, 1, NULL, 0, &need, &count));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(0u, count);
    std::vector<BYTE> buf(need);
    EXPECT_FALSE(EnumFormsW(h, 1, buf.data(), need - 1, &need, &count));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), need, &need, &count));
    ASSERT_EQ(118u, count);   // DMPAPER_LETTER (1) to DMPAPER_PENV_10_ROTATED (118)
    const FORM_INFO_1W *forms = (const FORM_INFO_1W *)buf.data();
    struct Row {
        DWORD paper;
        const char *name;
        LONG cx, cy;
    } rows[] = {
        {1, "Letter", 215900, 279400},       {5, "Legal", 215900, 355600},
        {9, "A4", 210000, 297000},           {12, "B4 (JIS)", 257000, 364000},
        {13, "B5 (JIS)", 182000, 257000},    {20, "Envelope #10", 104775, 241300},
        {43, "Japanese Postcard", 100000, 148000}, {48, "Reserved48", 1000, 1000},
        {66, "A2", 420000, 594000},          {70, "A6", 105000, 148000},
        {77, "A4 Rotated", 297000, 210000},  {88, "B6 (JIS)", 128000, 182000},
        {93, "PRC 16K", 146000, 215000},     {118, "PRC Envelope #10 Rotated", 458000, 324000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const FORM_INFO_1W &f = forms[r.paper - 1];
        EXPECT_EQ(r.name, U8(f.pName));
        EXPECT_EQ(r.cx, f.Size.cx);
        EXPECT_EQ(r.cy, f.Size.cy);
        EXPECT_EQ((DWORD)FORM_BUILTIN, f.Flags);
        EXPECT_EQ(r.cx, f.ImageableArea.right);   // the whole sheet
        EXPECT_EQ(0, f.ImageableArea.top);
    }
    SetLastError(0);
    EXPECT_FALSE(EnumFormsW(h, 2, buf.data(), need, &need, &count));
    EXPECT_EQ((DWORD)ERROR_INVALID_LEVEL, GetLastError());
    EXPECT_FALSE(EnumFormsW(h, 1, buf.data(), need, &need, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    ClosePrinter(h);
}

TEST_F(SpoolerCalls, EnumPrintersByFlagsLevelsAndBufferSize)
{
    AddPrinter(L"Second", L"PLATTEST.DLL", L"FILE:", PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT);
    AddPrinter(L"\\\\SERVER\\Shared", L"PLATTEST.DLL", L"\\\\SERVER\\Shared", PRINTER_ATTRIBUTE_NETWORK);
    struct Case {
        DWORD flags;
        LPCWSTR name;
        DWORD level;
        BOOL ok;
        DWORD error;
        const char *names;   // the printers listed, each followed by '|'
    } cases[] = {
        {PRINTER_ENUM_LOCAL, NULL, 4, TRUE, 0, "Test Printer|Second|"},
        {PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, NULL, 1, TRUE, 0, "Test Printer|Second|\\\\SERVER\\Shared|"},
        {PRINTER_ENUM_CONNECTIONS, NULL, 5, TRUE, 0, "\\\\SERVER\\Shared|"},
        {PRINTER_ENUM_NAME, L"\\\\PRINTHOST", 2, TRUE, 0, "Test Printer|Second|"},
        {PRINTER_ENUM_NAME, NULL, 2, TRUE, 0, "Test Printer|Second|"},
        {PRINTER_ENUM_DEFAULT, NULL, 2, TRUE, 0, "Second|"},
        {PRINTER_ENUM_REMOTE, NULL, 1, TRUE, 0, ""},
        {PRINTER_ENUM_NAME, L"\\\\ELSEWHERE", 1, FALSE, ERROR_INVALID_NAME, ""},
        {PRINTER_ENUM_LOCAL, NULL, 3, FALSE, ERROR_INVALID_LEVEL, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " level " << c.level);
        DWORD need = 0, count = 9;
        SetLastError(0);
        BOOL ok = EnumPrintersW(c.flags, (LPWSTR)c.name, c.level, NULL, 0, &need, &count);
        EXPECT_EQ(0u, count);
        if (!c.ok || !*c.names) {
            EXPECT_EQ(c.ok, ok);
            EXPECT_EQ(c.error, c.ok ? 0u : GetLastError());
            if (c.ok) {
                EXPECT_EQ(0u, need);
            }
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
        std::vector<BYTE> buf(need);
        EXPECT_FALSE(EnumPrintersW(c.flags, (LPWSTR)c.name, c.level, buf.data(), need - 1, &need, &count));
        ASSERT_TRUE(EnumPrintersW(c.flags, (LPWSTR)c.name, c.level, buf.data(), need, &need, &count));
        std::string names;
        for (DWORD i = 0; i < count; i++) {
            const BYTE *rec = buf.data();
            switch (c.level) {
            case 1: names += U8(((const PRINTER_INFO_1W *)rec)[i].pName); break;
            case 2: names += U8(((const PRINTER_INFO_2W *)rec)[i].pPrinterName); break;
            case 4: names += U8(((const PRINTER_INFO_4W *)rec)[i].pPrinterName); break;
            case 5:
                names += U8(((const PRINTER_INFO_5W *)rec)[i].pPrinterName);
                EXPECT_EQ("\\\\SERVER\\Shared", U8(((const PRINTER_INFO_5W *)rec)[i].pPortName));
                break;
            }
            names += "|";
        }
        EXPECT_EQ(c.names, names);
    }
    DWORD need = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, NULL, 1, NULL, 0, &need, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(SpoolerCalls, APrinterWithoutAStoredDevModeGetsTheDriversDefaultOnce)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    for (DWORD level : {2u, 8u, 2u}) {
        SCOPED_TRACE(level);
        std::vector<BYTE> buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(h, level, b, cb, need); });
        const DEVMODEW *dm =
            level == 2 ? ((const PRINTER_INFO_2W *)buf.data())->pDevMode : ((const PRINTER_INFO_8W *)buf.data())->pDevMode;
        ASSERT_NE(nullptr, dm);
        EXPECT_EQ(80, dm->dmDriverExtra);
        EXPECT_EQ(3, dm->dmCopies);
        EXPECT_EQ("Test Printer", U8(dm->dmDeviceName));
    }
    // Asked once and kept; while it answered, the driver's own GetPrinter saw no default.
    EXPECT_EQ(1, calls_->defaultCalls);
    EXPECT_EQ(0, calls_->nestedDevModeSeen);

    // A stored DEVMODE is answered as it is; a driver without DrvConvertDevMode leaves none.
    std::u16string driverDir = DriverDirW();   // a library of the driver without the entry
    AddPrinter(L"No Default", L"TQDRLAVR.DLL", NULL, PRINTER_ATTRIBUTE_LOCAL, WP(driverDir));
    HANDLE other;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L"No Default", &other, NULL));
    std::vector<BYTE> buf = Query([&](BYTE *b, DWORD cb, DWORD *need) { return GetPrinterW(other, 2, b, cb, need); });
    EXPECT_EQ(nullptr, ((const PRINTER_INFO_2W *)buf.data())->pDevMode);
    ClosePrinter(other);
    ClosePrinter(h);
}

TEST_F(SpoolerCalls, DocumentPropertiesAsksTheDriversPropertySheetsEntry)
{
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> in(300, 0), out(300, 0xEE);
    DEVMODEW *din = (DEVMODEW *)in.data();
    din->dmSize = sizeof(DEVMODEW);
    din->dmFields = DM_COPIES;
    din->dmCopies = 7;
    struct Case {
        const char *name;
        DWORD mode;
        bool giveIn, giveOut;
        LONG result;
        short copiesOut;     // 0: output untouched
        bool inPassed, outPassed;
    } cases[] = {
        {"size", 0, false, false, 300, 0, false, false},
        {"size, buffers ignored", 0, true, true, 300, 0, false, false},
        {"output without a buffer is the size", DM_OUT_BUFFER, false, false, 300, 0, false, false},
        {"defaults", DM_OUT_BUFFER, true, true, IDOK, 3, false, true},
        {"merge", DM_IN_BUFFER | DM_OUT_BUFFER, true, true, IDOK, 7, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(out.begin(), out.end(), 0xEE);
        calls_->sheets.calls = 0;
        LONG r = DocumentPropertiesW(NULL, h, (LPWSTR)kPrinter, c.giveOut ? (PDEVMODEW)out.data() : NULL,
                                     c.giveIn ? din : NULL, c.mode);
        EXPECT_EQ(c.result, r);
        EXPECT_EQ(c.copiesOut ? c.copiesOut : (short)0xEEEE, ((DEVMODEW *)out.data())->dmCopies);
        EXPECT_EQ(c.inPassed ? (void *)din : nullptr, calls_->sheets.input);
        EXPECT_EQ(c.outPassed ? (void *)out.data() : nullptr, calls_->sheets.output);
        if (c.outPassed) {
            EXPECT_EQ(300u, calls_->sheets.cbOut);   // the driver's size, asked first
        }
        EXPECT_EQ(h, calls_->sheets.printer);
        EXPECT_EQ("Test Printer", U8(calls_->sheets.device));
    }
    // Opened by name for the call when no handle is given.
    EXPECT_EQ(300, DocumentPropertiesW(NULL, NULL, (LPWSTR)kPrinter, NULL, NULL, 0));
    EXPECT_NE(nullptr, calls_->sheets.printer);
    EXPECT_NE(h, calls_->sheets.printer);
#ifndef _WIN32
    // No property sheets where no window can be shown.
    SetLastError(0);
    EXPECT_EQ(-1, DocumentPropertiesW(NULL, h, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL,
                                      DM_IN_PROMPT | DM_OUT_BUFFER));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
#endif
    ClosePrinter(h);

    // A driver library without the entry, or none at all, and an unknown printer fail honestly.
    std::u16string driverDir = DriverDirW();   // a library of the driver without the entries
    AddPrinter(L"No UI", L"TQDRLAVR.DLL", NULL, 0, WP(driverDir));
    AddPrinter(L"Missing UI", L"NOSUCH.DLL", NULL, 0);
    struct Failure {
        LPCWSTR printer;
        DWORD error;
    } failures[] = {{L"No UI", ERROR_PROC_NOT_FOUND},
                    {L"Missing UI", ERROR_MOD_NOT_FOUND},
                    {L"Nobody", ERROR_INVALID_PRINTER_NAME}};
    for (const Failure &f : failures) {
        SCOPED_TRACE(U8(f.printer));
        SetLastError(0);
        EXPECT_EQ(-1, DocumentPropertiesW(NULL, NULL, (LPWSTR)f.printer, NULL, NULL, 0));
        EXPECT_EQ(f.error, GetLastError());
        EXPECT_EQ(-1, DeviceCapabilitiesW(f.printer, NULL, DC_COPIES, NULL, NULL));
        EXPECT_EQ(f.error, GetLastError());
    }
}

TEST_F(SpoolerCalls, DeviceCapabilitiesAsksTheDriver)
{
    std::vector<BYTE> dm(sizeof(DEVMODEW), 0);
    ((DEVMODEW *)dm.data())->dmSize = sizeof(DEVMODEW);
    ((DEVMODEW *)dm.data())->dmCopies = 4;
    WORD papers[4] = {0, 0, 0xFFFF, 0xFFFF};
    EXPECT_EQ(40, DeviceCapabilitiesW(kPrinter, L"IP_10.0.0.5", DC_COPIES, NULL, (const DEVMODEW *)dm.data()));
    EXPECT_EQ(99, DeviceCapabilitiesW(kPrinter, NULL, DC_COPIES, NULL, NULL));
    EXPECT_EQ(2, DeviceCapabilitiesW(kPrinter, NULL, DC_PAPERS, NULL, NULL));   // the count first
    EXPECT_EQ(0, papers[0]);
    EXPECT_EQ(2, DeviceCapabilitiesW(kPrinter, NULL, DC_PAPERS, (LPWSTR)papers, NULL));
    EXPECT_EQ(1, papers[0]);
    EXPECT_EQ(9, papers[1]);
    EXPECT_EQ(0xFFFF, papers[2]);
    EXPECT_EQ(-1, DeviceCapabilitiesW(kPrinter, NULL, DC_STAPLE, NULL, NULL));   // the driver's GDI_ERROR
    EXPECT_EQ("Test Printer", U8(calls_->capsDevice));
    EXPECT_NE(nullptr, calls_->capsPrinter);
    SetLastError(0);
    EXPECT_EQ(-1, DeviceCapabilitiesW(NULL, NULL, DC_COPIES, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

// A port's settings where its monitor keeps them.
void SetPortValue(LPCWSTR monitor, LPCWSTR port, LPCWSTR value, LPCWSTR text)
{
    std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" +
                         std::u16string((const char16_t *)monitor) + u"\\Ports\\" + (const char16_t *)port;
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, WP(key), 0, NULL, 0, KEY_SET_VALUE, NULL, &h, NULL));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExW(h, value, 0, REG_SZ, (const BYTE *)text, (DWORD)((lstrlenW(text) + 1) * sizeof(WCHAR))));
    RegCloseKey(h);
}

TEST_F(SpoolerCalls, XcvDataAnswersAPortsAddressAndDeviceId)
{
    SetPortValue(L"Standard TCP/IP Port", L"IP_10.0.0.5", L"IPAddress", L"10.0.0.5");
    SetPortValue(L"Standard TCP/IP Port", L"printer.local", L"HostName", L"printer.local");
    SetPortValue(L"WSD Port", L"WSD-1234", L"DeviceID", L"uuid:0a1b2c3d-0000-1000-8000-001122334455");
    struct Case {
        LPCWSTR port;
        LPCWSTR data;
        DWORD cbOut;          // output buffer offered (0: none)
        DWORD status;
        DWORD need;
        const char *text;
    } cases[] = {
        {L"IP_10.0.0.5", L"IPAddress", 0, ERROR_INSUFFICIENT_BUFFER, 18, ""},
        {L"IP_10.0.0.5", L"IPAddress", 17, ERROR_INSUFFICIENT_BUFFER, 18, ""},
        {L"IP_10.0.0.5", L"IPAddress", 18, ERROR_SUCCESS, 18, "10.0.0.5"},
        {L"printer.local", L"IPAddress", 64, ERROR_SUCCESS, 28, "printer.local"},
        {L"WSD-1234", L"IPAddress", 64, ERROR_INVALID_PARAMETER, 0, ""},
        {L"WSD-1234", L"DeviceID", 0, ERROR_INSUFFICIENT_BUFFER, 84, ""},
        {L"WSD-1234", L"DeviceID", 200, ERROR_SUCCESS, 84, "uuid:0a1b2c3d-0000-1000-8000-001122334455"},
        {L"IP_10.0.0.5", L"DeviceID", 64, ERROR_INVALID_PARAMETER, 0, ""},
        {L"FILE:", L"IPAddress", 64, ERROR_INVALID_PARAMETER, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(U8(c.port) + " " + U8(c.data) + " " + std::to_string(c.cbOut));
        std::u16string name = u",XcvPort " + std::u16string((const char16_t *)c.port);
        PRINTER_DEFAULTSW defaults = {NULL, NULL, SERVER_ACCESS_ADMINISTER};
        HANDLE xcv = NULL;
        ASSERT_TRUE(OpenPrinterW((LPWSTR)WP(name), &xcv, &defaults)) << GetLastError();
        BYTE out[256];
        memset(out, 0, sizeof out);
        DWORD need = 77, status = 77;
        EXPECT_TRUE(XcvDataW(xcv, c.data, NULL, 0, c.cbOut ? out : NULL, c.cbOut, &need, &status));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.need, need);
        EXPECT_EQ(c.text, U8((LPCWSTR)out));
        ClosePrinter(xcv);
    }

    // Only a port's channel answers, and only for a port there is.
    HANDLE h = Open(PRINTER_ACCESS_USE), xcv = NULL;
    DWORD need = 0, status = 0;
    SetLastError(0);
    EXPECT_FALSE(XcvDataW(h, L"IPAddress", NULL, 0, NULL, 0, &need, &status));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    ClosePrinter(h);
    EXPECT_FALSE(OpenPrinterW((LPWSTR)L",XcvPort NOWHERE:", &xcv, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_PRINTER_NAME, GetLastError());
    ASSERT_TRUE(OpenPrinterW((LPWSTR)L",XcvPort IP_10.0.0.5", &xcv, NULL));
    EXPECT_FALSE(GetPrinterW(xcv, 2, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(XcvDataW(xcv, L"IPAddress", NULL, 0, NULL, 0, NULL, &status));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    ClosePrinter(xcv);
}

}  // namespace
