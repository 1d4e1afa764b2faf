// Device option acquisition through the simulated device library loaded by name from the driver
// directory: the result codes from the device's states, the answers matched to the model's option
// values and media lists, and the caller's record left as it was on every failure.
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>

#include "device_acquisition.h"
#include "devlib_fixture.h"
#include "ui_binding.h"

namespace {

const WCHAR kPrinter[] = L"Acquisition Test";
const char kLongValue[] = "Value_Of_Exactly_31_Characters_";   // 31 characters
static_assert(sizeof kLongValue == 32, "a keyword that fills its field but the terminator");

NamedOptionEntry Value(const char *keyword, INT32 id)
{
    NamedOptionEntry e = {};
    e.head.dwSize = sizeof e;
    lstrcpynA(e.head.szKeyword, keyword, sizeof e.head.szKeyword);
    e.head.nId = id;
    return e;
}

// A small model: two installable options, the automatic tray and twelve others, and one or two
// media values per list.
struct SmallModel {
    NamedOptionEntry hdd[3] = {Value("OpHDD_Dis", 0), Value("OpHDD_Ena", 1), {}};
    NamedOptionEntry longValues[3] = {Value("Short", 0), Value(kLongValue, 1), {}};
    DeviceOptionDef defs[3] = {};
    InTrayEntry trays[14] = {};
    NamedOptionEntry sizes[3] = {Value("A4", 9), Value("Letter", 1), {}};
    NamedOptionEntry orientations[3] = {Value("Portrait", 1), Value("Landscape", 2), {}};
    NamedOptionEntry types[3] = {Value("Plain", 256), Value("Thick", 300), {}};
    NamedOptionEntry weights[2] = {Value("Heavy", 262), {}};
    NamedOptionEntry colours[2] = {Value("Yellow", 263), {}};
    NamedOptionEntry holes[2] = {Value("Punched", 1), {}};
    MediaTypeLists media = {sizes, orientations, types, weights, colours, holes};
    ModelInfo model = {};

    SmallModel()
    {
        const char *keywords[2] = {"OpHDD", "OpLong"};
        NamedOptionEntry *values[2] = {hdd, longValues};
        for (int i = 0; i < 3; i++) {
            defs[i].dwSize = sizeof defs[i];
            if (i < 2) {
                lstrcpynA(defs[i].szKeyword, keywords[i], sizeof defs[i].szKeyword);
                defs[i].nId = i;
                defs[i].pValues = values[i];
            }
        }
        for (int i = 0; i < 14; i++) {
            trays[i].head.dwSize = sizeof trays[i];
            if (i == 0) {
                lstrcpynA(trays[i].head.szKeyword, "InTrayAuto", 32);
                trays[i].head.nId = 7;
            } else if (i < 13) {
                wsprintfA(trays[i].head.szKeyword, "Tray%d", i);
                trays[i].head.nId = 256 + i;
            }
        }
        model.InTrayList = &trays[0].head;
    }
};

class Acquisition : public DeviceLibrary {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        DeviceLibrary::SetUp();
        AddPrinter(L"IP_10.0.0.9", PRINTER_ATTRIBUTE_LOCAL);
        // The acquisition looks for the device library beside its own module.
        anchor_ = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(nullptr, anchor_);
        g_hModule = anchor_;
        lib = LoadDeviceLibrary();
        ASSERT_EQ(lib_, lib);   // the one already loaded
        option = {};
        option.Option[0] = 1;
        option.trays[0].PaperSize = 5;
    }
    void TearDown() override
    {
        if (lib)
            FreeLibrary(lib);
        g_hModule = NULL;
        if (anchor_)
            FreeLibrary(anchor_);
        DeviceLibrary::TearDown();
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    void AddPrinter(LPCWSTR port, DWORD attributes)
    {
        PlatDeletePrinter(kPrinter);
        PlatPrinterSetup setup = {};
        setup.printerName = kPrinter;
        setup.driverName = L"TQDRLAV Driver";
        std::u16string dir = DriverDirW();
        setup.driverDirectory = WP(dir);
        setup.portName = port;
        setup.attributes = attributes;
        ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
    }
    // A USB printer: its port is a present USBPRINT device's port.
    void AddUsbPrinter(DWORD attributes)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                                 L"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\TQ_C4535\\7&1a2b3c&0&USB001"
                                                 L"\\Device Parameters",
                                                 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
        RegSetValueExW(key, L"portname", 0, REG_SZ, (const BYTE *)L"USB001", 14);
        RegCloseKey(key);
        AddPrinter(L"usb001", attributes);
    }
    DWORD Acquire(BOOL usbAllowed, HMODULE with = nullptr)
    {
        optionsChanged = traysChanged = -1;
        return AcquireDeviceOptionsAtPrint(usbAllowed, with ? with : lib, kPrinter, &m.model, m.defs, nullptr, &m.media,
                                           &option, &optionsChanged, &traysChanged);
    }
    int Count(const std::string &text) const
    {
        std::string log = Log();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            n++;
        return n;
    }

    HMODULE anchor_ = nullptr, lib = nullptr;
    SmallModel m;
    DeviceOption option;
    BOOL optionsChanged = -1, traysChanged = -1;
};

const char kNetwork[] = "connection = network\naddress = 10.0.0.9\n";

}  // namespace

// The codes from the device's states; a failure leaves the record as it was and gives the USB
// status handle back.
TEST_F(Acquisition, ResultCodesFromTheDevicesStates)
{
    const struct {
        const char *name;
        const char *scenario;
        int printer;            // 0 network port, 1 USB with bidi, 2 USB without bidi
        DWORD status;           // printer status set on the queue
        BOOL usbAllowed;
        DWORD code;
    } cases[] = {
        {"no device", "connection = none\n", 0, 0, TRUE, ACQ_NO_CONNECTION},
        {"network library unusable", "connection = network\naddress = 10.0.0.9\nnetwork-library = 0\n", 0, 0, TRUE, ACQ_NO_NETWORK},
        {"device check fails", "connection = network\naddress = 10.0.0.9\nfail = DDProc_IsCommunicateDevice\n", 0, 0, TRUE, ACQ_NO_STATUS},
        {"device does not answer", "connection = network\naddress = 10.0.0.9\nanswers = 0\n", 0, 0, TRUE, ACQ_UNSUPPORTED},
        {"option request fails", "connection = network\naddress = 10.0.0.9\nfail = DDProc_OptionRequest\n", 0, 0, TRUE, ACQ_OPTIONS_FAILED},
        {"tray request fails", "connection = network\naddress = 10.0.0.9\nfail = DDProc_InputTrayStatus\n", 0, 0, TRUE, ACQ_TRAYS_FAILED},
        {"USB not allowed", "connection = usb\n", 1, 0, FALSE, ACQ_NO_CONNECTION},
        {"USB without bidi", "connection = usb\n", 2, 0, TRUE, ACQ_USB_NO_BIDI},
        {"USB offline", "connection = usb\n", 1, PRINTER_STATUS_OFFLINE, TRUE, ACQ_USB_OFFLINE},
        {"USB paused", "connection = usb\n", 1, PRINTER_STATUS_PAUSED, TRUE, ACQ_USB_PAUSED},
        {"USB status unavailable", "connection = usb\nfail = DDProc_GetPrinterStatus_USB\n", 1, 0, TRUE, ACQ_NO_STATUS},
        {"USB model not supported", "connection = usb\nsupported-model = 0\n", 1, 0, TRUE, ACQ_UNSUPPORTED},
        {"USB tray request fails", "connection = usb\nfail = DDProc_InputTrayStatus_USB\n", 1, 0, TRUE, ACQ_TRAYS_FAILED},
        {"USB", "connection = usb\n", 1, 0, TRUE, ACQ_DONE},
        {"network", kNetwork, 0, 0, TRUE, ACQ_DONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset_();
        Scenario(c.scenario);
        if (c.printer == 0)
            AddPrinter(L"IP_10.0.0.9", PRINTER_ATTRIBUTE_LOCAL);
        else
            AddUsbPrinter(PRINTER_ATTRIBUTE_LOCAL | (c.printer == 1 ? PRINTER_ATTRIBUTE_ENABLE_BIDI : 0));
        if (c.status) {
            HANDLE h;
            PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &h, &all));
            ASSERT_TRUE(SetPrinterW(h, 0, (LPBYTE)&c.status, PRINTER_CONTROL_SET_STATUS));
            ClosePrinter(h);
        }
        DeviceOption before = option;
        EXPECT_EQ(c.code, Acquire(c.usbAllowed));
        EXPECT_EQ(0, outstanding_(0));
        if (c.code != ACQ_DONE) {
            EXPECT_EQ(0, memcmp(&before, &option, sizeof option));
            EXPECT_EQ(-1, optionsChanged);
        }
        option = before;
    }
}

// A device that does not answer is asked nothing more.
TEST_F(Acquisition, SilentDeviceIsAskedNothing)
{
    Scenario("connection = network\naddress = 10.0.0.9\nanswers = 0\n");
    EXPECT_EQ((DWORD)ACQ_UNSUPPORTED, Acquire(TRUE));
    EXPECT_EQ(0, Count("Request")) << Log();
    EXPECT_EQ(0, Count("TrayStatus")) << Log();
}

// Jobs waiting in a USB printer's queue hold the acquisition back.
TEST_F(Acquisition, UsbPrinterWithJobsWaiting)
{
    Scenario("connection = usb\n");
    AddUsbPrinter(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
    HANDLE h;
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &h, nullptr));
    DOC_INFO_1W doc = {(LPWSTR)L"waiting", nullptr, (LPWSTR)L"RAW"};
    ASSERT_NE(0u, StartDocPrinterW(h, 1, (LPBYTE)&doc));
    EXPECT_EQ((DWORD)ACQ_USB_JOBS_WAITING, Acquire(TRUE));
    EndDocPrinter(h);
    ClosePrinter(h);
    // A port that no USB device has is not a USB port.
    AddPrinter(L"USB002", PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI);
    EXPECT_EQ((DWORD)ACQ_NO_CONNECTION, Acquire(TRUE));
}

// A library that lacks one of the functions gives 2 even for a network printer; missing
// arguments give 1, a printer that cannot be opened 3.
TEST_F(Acquisition, MissingFunctionsArgumentsAndPrinter)
{
    Scenario(kNetwork);
    HMODULE partial = LoadLibraryW(WP(WinPath(PARTIAL_DEVLIB)));
    ASSERT_NE(nullptr, partial);
    ASSERT_EQ(nullptr, GetProcAddress(partial, "DDProc_IsSupportModel_USB"));
    EXPECT_EQ((DWORD)ACQ_NO_EXPORT, Acquire(TRUE, partial));
    FreeLibrary(partial);

    EXPECT_EQ((DWORD)ACQ_NO_ARGUMENT,
              AcquireDeviceOptionsAtPrint(TRUE, lib, kPrinter, &m.model, m.defs, nullptr, nullptr, &option, nullptr, nullptr));
    EXPECT_EQ((DWORD)ACQ_NO_ARGUMENT,
              AcquireDeviceOptionsAtPrint(TRUE, lib, nullptr, &m.model, m.defs, nullptr, &m.media, &option, nullptr, nullptr));
    EXPECT_EQ((DWORD)ACQ_NO_PRINTER,
              AcquireDeviceOptionsAtPrint(TRUE, lib, L"No Such Printer", &m.model, m.defs, nullptr, &m.media, &option,
                                          nullptr, nullptr));
    BOOL usb = -1;
    char address[DEVICE_ADDRESS_BYTES];
    EXPECT_EQ((DWORD)ACQ_NO_ARGUMENT, GetAcquisitionAddress(TRUE, lib, kPrinter, nullptr, &usb, address));
    EXPECT_EQ((DWORD)ACQ_DONE, GetAcquisitionAddress(TRUE, lib, kPrinter, &option, &usb, address));
    EXPECT_FALSE(usb);
    EXPECT_STREQ("10.0.0.9", address);
}

// Answers are matched without regard to case; an unknown answer and an empty tray text change
// nothing; twelve trays besides the automatic one: the first ten are asked and filled.
TEST_F(Acquisition, AnswersMatchedToTheModelsLists)
{
    Scenario("connection = network\naddress = 10.0.0.9\n"
             "option ophdd = ophdd_DIS\n"
             "option OpLong = NoSuchValue\n"
             "tray Tray1 = letter, LANDSCAPE, thick, Heavy, yellow, punched\n"
             "tray Tray2 = Tabloid, , , , , \n"
             "tray Tray10 = A4, Portrait, Plain, , , \n"
             "tray Tray11 = Letter, , , , , \n");
    option.Option[1] = 0;
    EXPECT_EQ((DWORD)ACQ_DONE, Acquire(FALSE));
    EXPECT_TRUE(optionsChanged);
    EXPECT_TRUE(traysChanged);
    EXPECT_EQ(0u, option.Option[0]);   // "ophdd_DIS" is OpHDD_Dis
    EXPECT_EQ(0u, option.Option[1]);   // unknown: unchanged
    EXPECT_EQ(1, Count("DDProc_InputTrayStatus \"10.0.0.9\" 10\n")) << Log();
    const TrayPaperRecord &t1 = option.trays[0];
    EXPECT_STREQ("Tray1", t1.szTrayKeyword);
    EXPECT_EQ(257, t1.nTrayId);
    EXPECT_EQ(1, t1.PaperSize);
    EXPECT_EQ(2, t1.PaperDir);
    EXPECT_EQ(300, t1.PaperType);
    EXPECT_EQ(262, t1.PaperWeight);
    EXPECT_EQ(263, t1.PaperColor);
    EXPECT_EQ(1, t1.PaperPrePunched);
    // Tray2: a size the model lacks and empty texts leave the values as they were (zero here).
    EXPECT_EQ(0, option.trays[1].PaperSize);
    EXPECT_EQ(0, option.trays[1].PaperType);
    EXPECT_STREQ("Tray10", option.trays[9].szTrayKeyword);
    EXPECT_EQ(9, option.trays[9].PaperSize);
    EXPECT_EQ(256, option.trays[9].PaperType);
    EXPECT_EQ(0, Count("Tray11"));

    // Nothing new: the flags stay down.
    EXPECT_EQ((DWORD)ACQ_DONE, Acquire(FALSE));
    Scenario("connection = network\naddress = 10.0.0.9\noption OpHDD = OpHDD_Dis\n");
    EXPECT_EQ((DWORD)ACQ_DONE, Acquire(FALSE));
    EXPECT_FALSE(optionsChanged);
    EXPECT_FALSE(traysChanged);
}

// Answers and an address that fill their fields are read as at most 31 and 63 characters.
TEST_F(Acquisition, UnterminatedAnswersStayInBounds)
{
    const std::string address(70, '9');
    Scenario(("connection = network\naddress = " + address + "\n"
              "option OpLong = " + std::string(kLongValue) + "XYZ\n"
              "tray Tray1 = A4" + std::string(40, 'x') + ", Portrait" + std::string(23, ' ') + "\n")
                 .c_str());
    BOOL usb = -1;
    char out[DEVICE_ADDRESS_BYTES];
    memset(out, 'z', sizeof out);
    EXPECT_EQ((DWORD)ACQ_DONE, GetAcquisitionAddress(FALSE, lib, kPrinter, &option, &usb, out));
    EXPECT_EQ(std::string(63, '9'), std::string(out));
    // The device no longer knows itself under 63 characters: it does not answer.
    EXPECT_EQ((DWORD)ACQ_UNSUPPORTED, Acquire(FALSE));

    Scenario(("connection = network\naddress = 10.0.0.9\n"
              "option OpLong = " + std::string(kLongValue) + "XYZ\n"
              "tray Tray1 = A4" + std::string(40, 'x') + ", Landscape\n")
                 .c_str());
    option.Option[1] = 0;
    EXPECT_EQ((DWORD)ACQ_DONE, Acquire(FALSE));
    EXPECT_EQ(1u, option.Option[1]);        // its first 31 characters are the value
    EXPECT_EQ(5, option.trays[0].PaperSize); // "A4xxx..." is no size
    EXPECT_EQ(2, option.trays[0].PaperDir);
}

TEST(FindTrayMediaValue, KeywordsWithoutRegardToCase)
{
    NamedOptionEntry list[3] = {Value("A4", 9), Value("Letter", 1), {}};
    INT32 value = -1;
    EXPECT_TRUE(FindTrayMediaValue(&list[0].head, "lEtTeR", &value));
    EXPECT_EQ(1, value);
    value = -1;
    EXPECT_FALSE(FindTrayMediaValue(&list[0].head, "", &value));
    EXPECT_FALSE(FindTrayMediaValue(&list[0].head, "B5", &value));
    EXPECT_FALSE(FindTrayMediaValue(nullptr, "A4", &value));
    EXPECT_EQ(-1, value);
    // A record whose size is too small to hold its head ends the walk.
    list[1].head.dwSize = 4;
    EXPECT_FALSE(FindTrayMediaValue(&list[0].head, "Letter", &value));
}
