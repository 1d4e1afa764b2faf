// Device address discovery: queues on every kind of port, each answered by the source that owns
// it (the port monitor's transceive channel, WSD device entries, the monitors' registry settings,
// the port name of a network connection), and the result contract on short buffers.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <wininet.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "device_address.h"
#include "test_support.h"

namespace {

const char kMonitors[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";

void SetValue(const std::string &key, const char *name, DWORD type, const void *data, DWORD size)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, WP(W(key)), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h,
                                             NULL));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, WP(W(name)), 0, type, (const BYTE *)data, size));
    RegCloseKey(h);
}

void SetText(const std::string &key, const char *name, const std::string &text)
{
    std::u16string w = W(text);
    SetValue(key, name, REG_SZ, w.c_str(), (DWORD)((w.size() + 1) * sizeof(WCHAR)));
}

// A port's setting kept by a port monitor: "<monitor>\Ports\<port>" value `name`.
void SetPortText(const char *monitor, const std::string &port, const char *name, const std::string &text)
{
    SetText(std::string(kMonitors) + monitor + "\\Ports\\" + port, name, text);
}

// A test's transceive answer of raw bytes.
void SetXcv(const std::string &port, const char *request, const std::vector<BYTE> &bytes, DWORD status)
{
    ASSERT_TRUE(PlatSetXcvAnswer(WP(W(port)), WP(W(request)), bytes.empty() ? NULL : bytes.data(),
                                 (DWORD)bytes.size(), status));
}

std::vector<BYTE> Utf16Bytes(const std::string &text, bool terminated)
{
    std::u16string w = W(text);
    const BYTE *p = (const BYTE *)w.c_str();
    return std::vector<BYTE>(p, p + (w.size() + (terminated ? 1 : 0)) * sizeof(WCHAR));
}

// A WSD device of the enumeration tree: its entry `subKey` below "<deviceId>\UMB".
void SetWsdDevice(const std::string &deviceId, const std::string &subKey, const char *deviceClass,
                  const char *location)
{
    std::string key = "SYSTEM\\CurrentControlSet\\Enum\\" + deviceId + "\\UMB\\" + subKey;
    SetText(key, "Class", deviceClass);
    if (location)
        SetText(key, "LocationInformation", location);
}

BOOL WINAPI CrackUrlFails(LPCWSTR, DWORD, DWORD, URL_COMPONENTSW *)
{
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
}

class DeviceAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
    }
    void TearDown() override
    {
        PlatSetConfig("WINPLAT_OSVERSION", NULL);
        PlatClearExportStandIns();
        PlatSpoolerReset();
        PlatRegistryReset();
    }

    void AddPrinter(const std::string &name, const std::string &port, DWORD attributes)
    {
        std::u16string wname = W(name), wport = W(port), dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = WP(wname);
        setup.driverName = L"Address Test Driver";
        setup.driverDirectory = WP(dir);
        setup.portName = WP(wport);
        setup.attributes = attributes;
        ASSERT_TRUE(PlatAddPrinter(&setup));
    }

    // GetPrinterDeviceAddress into a buffer of `size` bytes filled with '#'.
    struct Answer {
        BOOL ok;
        std::string text;
        INT32 length;
        DWORD error;
        std::string raw;
    };
    static Answer Ask(const std::string &printer, INT32 size)
    {
        std::vector<char> buf((size_t)size + 1, '#');
        Answer a = {};
        a.length = -7;
        SetLastError(0xdeadbeef);
        a.ok = GetPrinterDeviceAddress(WP(W(printer)), size ? buf.data() : NULL, size, &a.length);
        a.error = GetLastError();
        a.raw.assign(buf.data(), (size_t)size);
        a.text = std::string(buf.data(), strnlen(buf.data(), (size_t)size));
        return a;
    }
};

TEST_F(DeviceAddressTest, EachPortAnswersFromItsSource)
{
    // Standard TCP/IP: the monitor's channel answers before any registry row is read.
    SetPortText("Standard TCP/IP Port", "IP_TCP", "IPAddress", "10.0.0.5");
    SetPortText("LPR Port", "IP_TCP", "Server Name", "registry-row");
    SetPortText("Standard TCP/IP Port", "IP_XCV", "IPAddress", "10.0.0.6");
    SetXcv("IP_XCV", "IPAddress", Utf16Bytes("192.168.1.20", true), ERROR_SUCCESS);
    // WSD: no IP address on the channel; the device's entry sits at an odd index, behind a
    // device of another class.
    SetPortText("WSD Port", "WSD-1", "DeviceID", "SWD\\PRINTENUM\\dev1");
    SetWsdDevice("SWD\\PRINTENUM\\dev1", "uuid:0-scanner", "Scanner", "http://10.9.9.9:5357/scan");
    SetWsdDevice("SWD\\PRINTENUM\\dev1", "uuid:1-printer", "WSDPrintDevice", "http://[fe80::21]:5357/wsd");
    SetPortText("WSD Port", "WSD-4", "DeviceID", "SWD\\PRINTENUM\\dev4");
    SetWsdDevice("SWD\\PRINTENUM\\dev4", "uuid:only", "wsdprintdevice", "http://192.168.3.4:5357/a");
    // Registry rows: LPR keeps "Server Name"; a row whose value is not text is passed over.
    SetPortText("LPR Port", "LPR_1", "Server Name", "lpr.example");
    SetValue(std::string(kMonitors) + "RPX Port\\Ports\\RPX_1", "IPAddress", REG_DWORD, "\x01\x00\x00\x0a", 4);
    SetPortText("LPR Port", "RPX_1", "Server Name", "after-dword");
    SetPortText("LPR Port", "IP_A,IP_B", "Server Name", "joined");
    SetPortText("Standard TCP/IP Port", "IP_A", "IPAddress", "first-only");
    SetPortText("Digital Network Port", "DN_1", "TCP/IP Address", "172.16.0.9");
    // The channel reports a size but fails its status: the registry rows answer.
    SetPortText("HP Standard TCP/IP Port", "IP_DENIED", "IPAddress", "10.0.0.8");
    SetXcv("IP_DENIED", "IPAddress", Utf16Bytes("10.6.6.6", true), ERROR_ACCESS_DENIED);
    // An answer without a terminator is read within its size.
    SetXcv("IP_RAW", "IPAddress", Utf16Bytes("10.1.1.1", false), ERROR_SUCCESS);

    const struct {
        const char *port;
        DWORD attributes;
        BOOL ok;
        const char *address;
    } cases[] = {
        {"IP_TCP", 0, TRUE, "10.0.0.5"},
        {"IP_XCV", 0, TRUE, "192.168.1.20"},
        {"WSD-1", 0, TRUE, "fe80::21"},
        {"WSD-4", 0, TRUE, "192.168.3.4"},
        {"LPR_1", 0, TRUE, "lpr.example"},
        {"RPX_1", 0, TRUE, "after-dword"},
        {"IP_A,IP_B", 0, TRUE, "joined"},
        {"DN_1", 0, TRUE, "172.16.0.9"},
        {"IP_DENIED", 0, TRUE, "10.0.0.8"},
        {"IP_RAW", 0, TRUE, "10.1.1.1"},
        {"https://mfp.example:8443/ipp/print", PRINTER_ATTRIBUTE_NETWORK, TRUE, "mfp.example:8443"},
        {"HTTP://mfp2.example/IPP", PRINTER_ATTRIBUTE_NETWORK, TRUE, "mfp2.example"},
        {"http://mfp.example", PRINTER_ATTRIBUTE_NETWORK, TRUE, "mfp.example"},
        {"https://mfp.example/printers/q", PRINTER_ATTRIBUTE_NETWORK, FALSE, ""},
        {"\\\\server\\queue", PRINTER_ATTRIBUTE_NETWORK, TRUE, "server"},
        {"\\\\server\\queue", 0, FALSE, ""},   // not a network connection
        {"USB001", 0, FALSE, ""},
        {"FILE:", 0, FALSE, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        std::string printer = "Queue " + std::to_string(n++);
        AddPrinter(printer, c.port, c.attributes);
        Answer a = Ask(printer, 63);
        EXPECT_EQ(c.ok, a.ok);
        if (!c.ok) {
            EXPECT_EQ(std::string(63, '#'), a.raw);   // nothing written
            continue;
        }
        EXPECT_EQ(c.address, a.text);
        // Texts read as terminated texts count their terminator; port-name hosts do not.
        bool fromPortName = c.attributes & PRINTER_ATTRIBUTE_NETWORK;
        EXPECT_EQ((INT32)strlen(c.address) + (fromPortName ? 0 : 1), a.length);
    }
    EXPECT_FALSE(Ask("No Such Queue", 63).ok);
}

TEST_F(DeviceAddressTest, ShortBufferReportsTheSizeNeeded)
{
    SetPortText("Standard TCP/IP Port", "IP_TCP", "IPAddress", "10.20.30.40");
    AddPrinter("Tcp", "IP_TCP", 0);
    AddPrinter("Ipp", "http://host.example:631/ipp/print", PRINTER_ATTRIBUTE_NETWORK);
    const struct {
        const char *printer;
        INT32 size;
        INT32 needed;
    } cases[] = {
        {"Tcp", 1, 12}, {"Tcp", 11, 12}, {"Tcp", 0, 12},   // no buffer at all
        {"Ipp", 1, 16}, {"Ipp", 16, 16},                    // the host needs room for a terminator
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.printer << " " << c.size);
        Answer a = Ask(c.printer, c.size);
        EXPECT_TRUE(a.ok);
        EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, a.error);
        EXPECT_EQ(c.needed, a.length);
        EXPECT_EQ(std::string((size_t)c.size, '#'), a.raw);
    }
    Answer fits = Ask("Tcp", 12);
    EXPECT_EQ("10.20.30.40", fits.text);
    EXPECT_EQ(12, fits.length);
}

TEST_F(DeviceAddressTest, OlderWindowsSkipTheSourcesItLacks)
{
    SetPortText("Standard TCP/IP Port", "IP_TCP", "IPAddress", "10.0.0.5");
    SetPortText("WSD Port", "WSD-1", "DeviceID", "SWD\\PRINTENUM\\dev1");
    SetWsdDevice("SWD\\PRINTENUM\\dev1", "uuid:1", "WSDPrintDevice", "http://10.7.7.7:5357/wsd");
    AddPrinter("Tcp", "IP_TCP", 0);
    AddPrinter("Wsd", "WSD-1", 0);
    const struct {
        const char *version;
        const char *tcp, *wsd;   // null: no address
    } cases[] = {
        {"6.0.6000", "10.0.0.5", "10.7.7.7"},
        {"5.1.2600", "10.0.0.5", nullptr},   // no WSD devices before Windows Vista
        {"4.0.1381", "10.0.0.5", nullptr},   // no transceive channel: the monitor's registry row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(PlatSetConfig("WINPLAT_OSVERSION", c.version));
        Answer tcp = Ask("Tcp", 63), wsd = Ask("Wsd", 63);
        EXPECT_TRUE(tcp.ok);
        EXPECT_EQ(c.tcp, tcp.text);
        EXPECT_EQ(c.wsd != nullptr, wsd.ok);
        if (c.wsd) {
            EXPECT_EQ(c.wsd, wsd.text);
        }
    }
}

TEST_F(DeviceAddressTest, MonitorTextsStayInsideTheirBuffer)
{
    // A text stored without its terminator, and one that fills the whole buffer.
    std::u16string host = W("host-without-end");
    SetValue(std::string(kMonitors) + "LPR Port\\Ports\\P1", "Server Name", REG_SZ, host.c_str(),
             (DWORD)(host.size() * sizeof(WCHAR)));
    std::u16string longest = W(std::string(255, 'h'));
    SetValue(std::string(kMonitors) + "LPR Port\\Ports\\P2", "Server Name", REG_SZ, longest.c_str(),
             (DWORD)(longest.size() * sizeof(WCHAR)));
    SetPortText("LPR Port", "P3", "Server Name", std::string(300, 't'));   // too long for the buffer
    SetPortText("Spire Port+", "P3", "IPAddress", "after-long");
    const struct {
        const char *port;
        std::string address;
    } cases[] = {{"P1", "host-without-end"}, {"P2", std::string(255, 'h')}, {"P3", "after-long"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.port);
        std::vector<char> buf(260, '#');
        INT32 length = 0;
        ASSERT_TRUE(GetMonitorPortAddress(NULL, WP(W(c.port)), buf.data(), 260, &length));
        EXPECT_EQ(c.address, std::string(buf.data()));
        EXPECT_EQ((INT32)c.address.size() + 1, length);
    }
}

TEST_F(DeviceAddressTest, UrlHostsCrackedAndByHand)
{
    const struct {
        const char *url;
        BOOL ok;
        const char *host;
    } cases[] = {
        {"http://192.168.0.7:5357/wsd", TRUE, "192.168.0.7"},
        {"http://[fe80::1:2]:80/x", TRUE, "fe80::1:2"},
        {"https://[2001:db8::5]/", TRUE, "2001:db8::5"},
        {"http://printer.example", TRUE, "printer.example"},
        {"no-authority", FALSE, ""},
    };
    for (bool byHand : {false, true}) {
        if (byHand) {
            ASSERT_TRUE(PlatSetExportStandIn(L"wininet.dll", "InternetCrackUrlW", (FARPROC)(void *)CrackUrlFails));
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.url << (byHand ? " by hand" : " cracked"));
            WCHAR host[DEVICE_HOST_CHARS];
            host[0] = 0;
            EXPECT_EQ(c.ok, HostFromUrl(WP(W(c.url)), host, DEVICE_HOST_CHARS));
            if (c.ok) {
                EXPECT_EQ(c.host, U8(host));
            }
        }
        // The host is cut to the caller's size.
        WCHAR small[5];
        ASSERT_TRUE(HostFromUrl(L"http://abcdefgh/", small, 5));
        EXPECT_EQ("abcd", U8(small));
    }
    // Taken apart by hand: an unterminated bracket runs to the end of the host.
    WCHAR host[DEVICE_HOST_CHARS];
    ASSERT_TRUE(HostFromUrl(L"http://[fe80::9:1/p", host, DEVICE_HOST_CHARS));
    EXPECT_EQ("fe80::9:1", U8(host));
    EXPECT_FALSE(HostFromUrl(L"http:///p", host, DEVICE_HOST_CHARS));
}

TEST_F(DeviceAddressTest, XcvPortName)
{
    LPWSTR name = BuildXcvPortName(L"IP_10.0.0.1,USB001");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(",XcvPort IP_10.0.0.1,USB001", U8(name));
    EXPECT_EQ((SIZE_T)((18 + 7) * 2 + 6), GlobalSize(name));
    GlobalFree(name);
}

} // namespace
