// Where the device is and whether it answers: LocateDevice's codes from the printer's port and
// queue and the device's states, ConnectDevice's messages (only when asked for) and its USB status
// handle, and libraries that lack functions or are missing.
#include <plat/platform.h>
#include <string.h>
#include <unistd.h>
#include <winspool.h>
#include "device_fixture.h"
#include "ui_startup.h"

namespace {

// Drives LocateDevice and ConnectDevice through scripted situations. Each test loads the driver
// first, because the calls need the module in g_hDevLib; a scenario text then sets how the device
// library answers, and the printer's port, attributes and status set what the queue reports.
// Results are read from return codes, output arguments, the fields of Work(), the message boxes
// shown and the counted library calls. The table tests rebuild the whole situation for each row,
// so a row does not depend on the one before.
const char kNetwork[] = "connection = network\naddress = 10.0.0.9\n";

// A job that waits in the printer's queue while the object lives.
struct WaitingJob {
    // Opened by the constructor and kept until the destructor, since the document has to stay open
    // on it for the job to remain in the queue.
    HANDLE h = nullptr;
    explicit WaitingJob(LPCWSTR printerName)
    {
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        // A constructor cannot use the ASSERT forms, which return from the function, so a failure
        // here is recorded and the construction goes on.
        EXPECT_TRUE(OpenPrinterW((LPWSTR)printerName, &h, &all));
        DOC_INFO_1W doc = {(LPWSTR)L"waiting", nullptr, (LPWSTR)L"RAW"};
        // StartDocPrinterW returns the job's id, or 0 on failure. No page is written; the started
        // document alone is the waiting job.
        EXPECT_NE(0u, StartDocPrinterW(h, 1, (LPBYTE)&doc));
    }
    ~WaitingJob()
    {
        // The document is ended while its handle is still open, then the handle is closed.
        EndDocPrinter(h);
        ClosePrinter(h);
    }
};

}  // namespace


TEST_F(DeviceSheet, LocateDeviceCodes)
{
    Load();
    const DWORD bidi = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    // The rows also fix which finding wins. A network address gives code 0 even when the port is
    // USB and the queue is paused, and a paused USB printer without bidi gives 5, not the 7 that a
    // paused one with bidi gives.
    const struct {
        const char *what, *scenario;
        int port;                   // 0 network, 1 USB
        DWORD attributes, status;
        bool jobWaiting;
        const char *os;             // null: the stand-in's own
        // The usb value is compared only in rows with code 0; elsewhere the output has to keep its
        // preset -1.
        INT32 code, usb;
    } cases[] = {
        {"network", kNetwork, 0, PRINTER_ATTRIBUTE_LOCAL, 0, false, nullptr, 0, 0},
        {"network beside a USB port", kNetwork, 1, bidi, PRINTER_STATUS_PAUSED, false, nullptr, 0, 0},
        {"USB", "connection = usb\n", 1, bidi, 0, false, nullptr, 0, 1},
        {"no address, network port", "connection = none\n", 0, PRINTER_ATTRIBUTE_LOCAL, 0, false, nullptr, 4, 0},
        {"address request fails", "connection = network\nfail = DDProc_GetPrinterIPAddress\n", 0,
         PRINTER_ATTRIBUTE_LOCAL, 0, false, nullptr, 4, 0},
        {"USB before NT 6", "connection = usb\n", 1, bidi, 0, false, "5.1.2600", 4, 0},
        {"USB without bidi, paused", "connection = usb\n", 1, PRINTER_ATTRIBUTE_LOCAL, PRINTER_STATUS_PAUSED, false,
         nullptr, 5, 0},
        {"USB offline", "connection = usb\n", 1, bidi, PRINTER_STATUS_OFFLINE, false, nullptr, 6, 0},
        {"USB set to work offline", "connection = usb\n", 1, bidi | PRINTER_ATTRIBUTE_WORK_OFFLINE, 0, false, nullptr,
         6, 0},
        {"USB paused", "connection = usb\n", 1, bidi, PRINTER_STATUS_PAUSED, false, nullptr, 7, 0},
        {"USB with a job waiting", "connection = usb\n", 1, bidi, 0, true, nullptr, 8, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(c.scenario);
        PlatSetConfig("WINPLAT_OSVERSION", c.os);
        Queue(c.port, c.attributes, c.status);
        // Created after the queue is set up and destroyed at the end of the pass, so the job does
        // not reach the next row.
        std::unique_ptr<WaitingJob> job(c.jobWaiting ? new WaitingJob(kPrinterName) : nullptr);
        INT32 usb = -1;
        char address[SHEET_DEVICE_ADDRESS_BYTES];
        // Filling with 'x' makes untouched bytes recognisable, as -1 does for usb; a zeroed buffer
        // could not tell an empty address from no write at all.
        memset(address, 'x', sizeof address);
        EXPECT_EQ(c.code, LocateDevice(g_hDevLib, kPrinterName, &Option(), &usb, address));
        if (c.code == 0) {
            EXPECT_EQ(c.usb, usb);
            EXPECT_STREQ(c.usb ? "" : "10.0.0.9", address);
            EXPECT_EQ(0, address[SHEET_DEVICE_ADDRESS_BYTES - 1]);
        } else {
            EXPECT_EQ(-1, usb);          // nothing written
            EXPECT_EQ('x', address[0]);
        }
    }
    PlatSetConfig("WINPLAT_OSVERSION", nullptr);
    // Code 1: a null module, printer name or record; code 3: a printer that cannot be opened.
    INT32 usb = -1;
    char address[SHEET_DEVICE_ADDRESS_BYTES] = {};
    EXPECT_EQ(1, LocateDevice(nullptr, kPrinterName, &Option(), &usb, address));
    EXPECT_EQ(1, LocateDevice(g_hDevLib, nullptr, &Option(), &usb, address));
    EXPECT_EQ(1, LocateDevice(g_hDevLib, kPrinterName, nullptr, &usb, address));
    EXPECT_EQ(3, LocateDevice(g_hDevLib, L"No Such Printer", &Option(), &usb, address));
    EXPECT_EQ(-1, usb);
}

// An address the sheet's 62 characters cannot hold is not cut into another host's name.
TEST_F(DeviceSheet, LocateDeviceKeepsAddressesWhole)
{
    Load();
    // The two sides of the limit: 62 characters come back whole, while one more gives code 4, the
    // same as having no address.
    const std::string fits(62, 'a'), tooLong(63, 'b');
    char address[SHEET_DEVICE_ADDRESS_BYTES];
    INT32 usb = -1;
    Scenario("connection = network\naddress = " + fits + "\n");
    // Has to stop the test on failure, because the next check reads the buffer, which has no
    // initial value.
    ASSERT_EQ(0, LocateDevice(g_hDevLib, kPrinterName, &Option(), &usb, address));
    EXPECT_EQ(fits, std::string(address));
    Scenario("connection = network\naddress = " + tooLong + "\n");
    EXPECT_EQ(4, LocateDevice(g_hDevLib, kPrinterName, &Option(), &usb, address));
}

// ConnectDevice: the message of each reason, shown only when asked for; the device state.
TEST_F(DeviceSheet, ConnectDeviceMessagesAndState)
{
    Load();
    const DWORD bidi = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
    const struct {
        const char *what, *scenario;
        int port;
        DWORD attributes, status;
        // Also decides the expected result: 0 means ConnectDevice returns 1, any other number
        // means it returns 0.
        int message;                // 0: ready
        // Separates failures that share a message: 154 comes with 0 when no device is located, and
        // with 1 when it is located but the check or status request fails.
        INT32 addressFound;
    } cases[] = {
        {"no device", "connection = none\n", 0, PRINTER_ATTRIBUTE_LOCAL, 0, 154, 0},
        {"USB paused without bidi", "connection = usb\n", 1, PRINTER_ATTRIBUTE_LOCAL, PRINTER_STATUS_PAUSED, 290, 0},
        {"USB offline", "connection = usb\n", 1, bidi, PRINTER_STATUS_OFFLINE, 291, 0},
        {"USB paused", "connection = usb\n", 1, bidi, PRINTER_STATUS_PAUSED, 292, 0},
        {"network library unusable", "connection = network\naddress = 10.0.0.9\nnetwork-library = 0\n", 0,
         PRINTER_ATTRIBUTE_LOCAL, 0, 152, 0},
        {"device check fails", "connection = network\naddress = 10.0.0.9\nfail = DDProc_IsCommunicateDevice\n", 0,
         PRINTER_ATTRIBUTE_LOCAL, 0, 154, 1},
        {"device does not answer", "connection = network\naddress = 10.0.0.9\nanswers = 0\n", 0,
         PRINTER_ATTRIBUTE_LOCAL, 0, 153, 1},
        {"USB status unavailable", "connection = usb\nfail = DDProc_GetPrinterStatus_USB\n", 1, bidi, 0, 154, 1},
        {"USB model not supported", "connection = usb\nsupported-model = 0\n", 1, bidi, 0, 153, 1},
        {"network", kNetwork, 0, PRINTER_ATTRIBUTE_LOCAL, 0, 0, 1},
        {"USB", "connection = usb\n", 1, bidi, 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(c.scenario);
        Queue(c.port, c.attributes, c.status);
        // Each row runs silently and then with messages; the result and the recorded state must be
        // the same both ways.
        for (BOOL messages : {FALSE, TRUE}) {
            // One IDOK is scripted only where a box is expected, and the object lives across the
            // call that shows it.
            ScriptedUser user(messages && c.message ? std::initializer_list<int>{IDOK} : std::initializer_list<int>{});
            // 7 is neither expected result, so reading back 0 or 1 proves that the call stored the
            // field, on failure as well.
            Work().DeviceAnswered = 7;
            EXPECT_EQ(c.message ? 0 : 1, ConnectDevice(Page(), &context, TRUE, messages));
            EXPECT_EQ(c.addressFound, Value(Work().AddressFound));
            EXPECT_EQ(c.message ? 0 : 1, Value(Work().DeviceAnswered));
            auto boxes = user.Boxes();
            if (messages && c.message) {
                ASSERT_EQ(1u, boxes.size());
                EXPECT_EQ(MessageText(c.message), boxes[0].text);
                EXPECT_EQ(MessageText(7), boxes[0].caption);
                EXPECT_EQ((UINT)(MB_OK | MB_ICONWARNING), boxes[0].type);
            }
        }
        // In the ready rows the port number doubles as the expected connection kind: 0 for
        // network, 1 for USB.
        if (c.message == 0) {
            EXPECT_EQ(c.port, Value(Work().UsbConnection));
        }
    }
    // Without the connect flag only the address is looked for.
    Scenario(std::string(kNetwork) + "answers = 0\n");
    AddPrinter(L"IP_10.0.0.9", PRINTER_ATTRIBUTE_LOCAL);
    // With the connect flag this device would fail with message 153; without it the call succeeds,
    // yet DeviceAnswered is 0 because the device was not asked.
    EXPECT_EQ(1, ConnectDevice(Page(), &context, FALSE, TRUE));
    EXPECT_EQ(1, Value(Work().AddressFound));
    EXPECT_EQ(0, Value(Work().DeviceAnswered));
    EXPECT_EQ(0u, Count("DDProc_IsCommunicateDevice"));
}

// Each USB check releases the status handle of the one before; one handle is held at a time.
TEST_F(DeviceSheet, ConnectDeviceReleasesOldUsbHandles)
{
    Load();
    Scenario("connection = usb\n");
    AddUsbPrinter(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
    ASSERT_EQ(1, ConnectDevice(Page(), &context, TRUE, FALSE));
    HANDLE first = Work().UsbStatusHandle;
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(1, ConnectDevice(Page(), &context, TRUE, FALSE));
    // Two checks with one release leave one handle open: the second check gave up the first one's
    // handle.
    EXPECT_EQ(1u, Count("DDProc_DeletePrinterStatus_USB"));
    EXPECT_EQ(1, OpenStatusHandles());
    // A check whose new handle cannot be had leaves none held.
    Scenario("connection = usb\nfail = DDProc_GetPrinterStatus_USB\n");
    // The old handle is released even though the request for a new one fails, and the field is
    // cleared so that no stale handle stays behind.
    EXPECT_EQ(0, ConnectDevice(Page(), &context, TRUE, FALSE));
    EXPECT_EQ(nullptr, Value(Work().UsbStatusHandle));
    EXPECT_EQ(0, OpenStatusHandles());
}

// A library without DDProc_GetPrinterIPAddress stops with code 2 before anything else; a missing
// library is a null module. Neither changes the record.
TEST_F(DeviceSheet, LibraryWithoutFunctionsOrMissing)
{
    std::string copy = CopyDriverDir("devpartial");
    ASSERT_FALSE(copy.empty());
    // The library is replaced before Load, so that the partial one is what gets loaded.
    ASSERT_TRUE(WriteAll(copy + "/TQDRLAVD.DLL", ReadAll(PARTIAL_DEVLIB)));
    Load(copy);
    // A snapshot taken after loading; both halves of the test compare the record with it byte by
    // byte.
    DeviceOption before = Option();
    INT32 usb = -1;
    char address[SHEET_DEVICE_ADDRESS_BYTES] = {};
    EXPECT_EQ(2, LocateDevice(g_hDevLib, kPrinterName, &Option(), &usb, address));
    {
        ScriptedUser user({IDOK});
        EXPECT_EQ(0, ConnectDevice(Page(), &context, TRUE, TRUE));
        ASSERT_EQ(1u, user.Boxes().size());
        EXPECT_EQ(MessageText(154), user.Boxes()[0].text);
    }
    // The network requests are missing: failed calls.
    AcquireTrayStatus(nullptr, &context, "10.0.0.9");
    AcquireDeviceOptions(Page(), &context, "10.0.0.9", TRUE, nullptr);
    EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
    // The library is unloaded before its file is deleted, so the next Load has to look for it
    // again and finds none.
    Unload();
    ASSERT_EQ(0, unlink((copy + "/TQDRLAVD.DLL").c_str()));
    Load(copy);
    EXPECT_EQ(nullptr, g_hDevLib);
    // The null module is caught before the search for functions, hence 1 here where the partial
    // library gave 2.
    EXPECT_EQ(1, LocateDevice(g_hDevLib, kPrinterName, &Option(), &usb, address));
    EXPECT_EQ(0, ConnectDevice(Page(), &context, TRUE, FALSE));
    AcquireTrayStatus(nullptr, &context, "10.0.0.9");
    AcquireDeviceOptions(Page(), &context, "10.0.0.9", TRUE, nullptr);
    EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
    EXPECT_EQ(0, pageCalls["changed"]);
}
