// The simulated device library as its callers meet it: loaded by name, its 26 functions found,
// answers over the network and USB set by a scenario, failures per function, unterminated
// answers, the answer blocks given back, and the printer view drawn.
#include <string.h>
#include <vector>

#include "devlib_fixture.h"
#include "devmode.h"

namespace {

// Calls the library's exports directly, with the device behind them described by scenario text. A
// test typically sets a scenario, fetches typed function pointers by name, and checks the returned
// records, the call log and the count of things still to be given back. Network calls find the
// device by its address; USB calls need a status handle that the library opened. Answer records
// belong to the caller, while profile and form blocks and status handles come from the library and
// must go back to it.
const char *const kExports[] = {
    "DrawPrinterView", "MIB_IsAccessOK", "MIB_IsModelOK", "MIB_OptionRequest", "MIB_MrkSupRequest",
    "MIB_OverlayRequest", "MIB_FreeOverlayInfo", "MIB_ProfileRequest", "MIB_FreeProfileInfo",
    "GET_MrkSupItemList", "DrawLogoImage", "DrawLogoVersionTab", "DDProc_DeviceCapabilities",
    "DDProc_DlgProc", "DDProc_FeatureNameItemTable", "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress", "DDProc_OptionRequest", "DDProc_InputTrayStatus",
    "DDProc_IsEnableBdcLib", "DDProc_IsCommunicateDevice", "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB", "DDProc_IsSupportModel_USB", "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB",
};

// The text after # is a scenario comment and is not part of the answer. The tray line gives six
// answers split at commas; blank ones become empty strings, so "Plain" lands in szAnswer[1] and
// the final "1" in szAnswer[5].
const char kNetwork[] =
    "connection = network\n"
    "address = 192.168.10.20\n"
    "option DevFinisher = Fin_Booklet   # answered by keyword in any case\n"
    "tray Tray1 = A4, Plain, , , , 1\n";

}  // namespace

TEST_F(DeviceLibrary, OffersEveryFunction)
{
    // Ties the table to the expected count: a name dropped by accident would otherwise just make
    // the loop check less.
    static_assert(ARRAYSIZE(kExports) == 26, "the library's functions");
    for (const char *name : kExports)
        EXPECT_NE(nullptr, Proc(name)) << name;
}

TEST_F(DeviceLibrary, NetworkDeviceAnswersOptionsAndTrays)
{
    Scenario(kNetwork);
    auto address = Export<PFN_DDProc_GetPrinterIPAddress>("DDProc_GetPrinterIPAddress");
    auto talk = Export<PFN_DDProc_IsCommunicateDevice>("DDProc_IsCommunicateDevice");
    auto options = Export<PFN_DDProc_OptionRequest>("DDProc_OptionRequest");
    auto trays = Export<PFN_DDProc_InputTrayStatus>("DDProc_InputTrayStatus");
    char ip[DEVICE_ADDRESS_BYTES];
    // Filling the buffer first means the string comparison below passes only if the library wrote
    // the terminator itself.
    memset(ip, 'x', sizeof ip);
    INT32 flag = 0;
    ASSERT_TRUE(address(L"Office", nullptr, ip, sizeof ip, &flag));
    EXPECT_STREQ("192.168.10.20", ip);
    EXPECT_EQ(1, flag);
    INT32 state = -1;
    ASSERT_TRUE(talk(ip, &state));
    EXPECT_EQ(1, state);
    // The call succeeds even though nobody answers at this address. The return value and the state
    // are separate results, and a caller has to look at both.
    ASSERT_TRUE(talk("10.9.9.9", &state));
    EXPECT_EQ(0, state);   // another address: nothing answers there

    OptionRequestRecord o[2] = {};
    // Written in capitals while the scenario says DevFinisher, to exercise the match without
    // regard to case; "tray1" below does the same for trays.
    strcpy(o[0].szOption, "DEVFINISHER");
    strcpy(o[1].szOption, "DevPunch");
    // Old content makes the empty answer meaningful: the library must have cleared the field, not
    // merely left it alone.
    memset(o[1].szAnswer, 'x', sizeof o[1].szAnswer);
    ASSERT_TRUE(options(ip, 2, o));
    EXPECT_STREQ("Fin_Booklet", o[0].szAnswer);
    EXPECT_STREQ("", o[1].szAnswer);   // an option the device does not know: an empty answer
    TrayStatusRecord t = {};
    strcpy(t.szTray, "tray1");
    ASSERT_TRUE(trays(ip, 1, &t));
    EXPECT_STREQ("A4", t.szAnswer[0]);
    EXPECT_STREQ("Plain", t.szAnswer[1]);
    EXPECT_STREQ("", t.szAnswer[2]);
    EXPECT_STREQ("1", t.szAnswer[5]);
    // Unlike the communication check, an option request to an address without a device fails
    // outright.
    EXPECT_FALSE(options("10.9.9.9", 2, o));
    // Comparing the whole log fixes the order and number of calls. The number after the address is
    // the record count passed in, and a request to a wrong address is still logged, without a
    // "failed" line.
    EXPECT_EQ("DDProc_GetPrinterIPAddress \"Office\"\n"
              "DDProc_IsCommunicateDevice \"192.168.10.20\"\n"
              "DDProc_IsCommunicateDevice \"10.9.9.9\"\n"
              "DDProc_OptionRequest \"192.168.10.20\" 2\n"
              "DDProc_InputTrayStatus \"192.168.10.20\" 1\n"
              "DDProc_OptionRequest \"10.9.9.9\" 2\n",
              Log());
}

// Texts as long as their field come back filling it, without a terminator.
TEST_F(DeviceLibrary, AnswersThatFillTheirFieldHaveNoTerminator)
{
    // Both texts exceed their fields: 70 characters against 64 for the address, 40 against 32 for
    // the answer.
    const std::string longAddress(70, '7'), longAnswer(40, 'K');
    Scenario(("connection = network\naddress = " + longAddress + "\noption Opt = " + longAnswer + "\n").c_str());
    char ip[DEVICE_ADDRESS_BYTES + 1] = {};
    // A guard byte just behind the 64 bytes offered. Finding 64 sevens followed by the intact mark
    // proves that the field was filled and not overrun.
    ip[DEVICE_ADDRESS_BYTES] = '!';
    ASSERT_TRUE(Export<PFN_DDProc_GetPrinterIPAddress>("DDProc_GetPrinterIPAddress")(L"P", nullptr, ip, 64, nullptr));
    EXPECT_EQ(std::string(64, '7') + "!", std::string(ip, 65));
    OptionRequestRecord o = {};
    strcpy(o.szOption, "opt");
    // The device compares the whole address it has with what it is given: 64 bytes are not it.
    EXPECT_FALSE(Export<PFN_DDProc_OptionRequest>("DDProc_OptionRequest")(ip, 1, &o));
    // A short address is needed to reach the answer, since the cut one above no longer matches the
    // device.
    Scenario(("connection = network\naddress = 10.0.0.1\noption Opt = " + longAnswer + "\n").c_str());
    ASSERT_TRUE(Export<PFN_DDProc_OptionRequest>("DDProc_OptionRequest")("10.0.0.1", 1, &o));
    // The length is given explicitly because the field has no terminator; a plain string
    // comparison would read past it.
    EXPECT_EQ(std::string(32, 'K'), std::string(o.szAnswer, 32));
}

TEST_F(DeviceLibrary, UsbDeviceAndItsStatusHandles)
{
    Scenario("connection = usb\noption DevFinisher = Fin_Staple\n");
    auto open = Export<PFN_DDProc_GetPrinterStatus_USB>("DDProc_GetPrinterStatus_USB");
    auto model = Export<PFN_DDProc_IsSupportModel_USB>("DDProc_IsSupportModel_USB");
    auto close = Export<PFN_DDProc_DeletePrinterStatus_USB>("DDProc_DeletePrinterStatus_USB");
    auto options = Export<PFN_DDProc_OptionRequest_USB>("DDProc_OptionRequest_USB");
    // An arbitrary value, not an opened printer; the simulated functions called here accept it.
    HANDLE printer = (HANDLE)(UINT_PTR)0x1234;
    EXPECT_FALSE(Export<PFN_DDProc_GetPrinterIPAddress>("DDProc_GetPrinterIPAddress")(L"P", nullptr, nullptr, 0, nullptr));
    HANDLE status = open(printer);
    ASSERT_NE(nullptr, status);
    // Argument 0 counts open status handles; argument 1, used further down, counts answer blocks.
    EXPECT_EQ(1, outstanding_(0));
    EXPECT_TRUE(model(printer, status));
    OptionRequestRecord o = {};
    strcpy(o.szOption, "DevFinisher");
    ASSERT_TRUE(options(printer, status, 1, &o));
    EXPECT_STREQ("Fin_Staple", o.szAnswer);
    EXPECT_FALSE(options(printer, (HANDLE)&o, 1, &o));   // not a status handle of the library
    close(status);
    // Closing null must be harmless and must not be counted: the total below is 0, not -1.
    close(nullptr);
    EXPECT_EQ(0, outstanding_(0));

    Scenario("connection = usb\nsupported-model = 0\n");
    // A status handle is given out even for an unsupported model, so it has to be closed on that
    // path too.
    status = open(printer);
    EXPECT_FALSE(model(printer, status));
    close(status);
    Scenario("connection = network\naddress = 1.2.3.4\n");
    EXPECT_EQ(nullptr, open(printer));
    EXPECT_EQ(0, outstanding_(0));
}

// Each function can be made to fail on its own; a scenario line that is not understood leaves
// the device as it was.
TEST_F(DeviceLibrary, FailuresPerFunctionAndBadScenarios)
{
    Scenario(kNetwork);
    Scenario((std::string(kNetwork) + "fail = DDProc_InputTrayStatus, MIB_IsModelOK\n").c_str());
    // The answers start out empty and must still be empty after the scripted failure.
    TrayStatusRecord t = {};
    strcpy(t.szTray, "Tray1");
    EXPECT_FALSE(Export<PFN_DDProc_InputTrayStatus>("DDProc_InputTrayStatus")("192.168.10.20", 1, &t));
    EXPECT_STREQ("", t.szAnswer[0]);
    EXPECT_FALSE(Export<PFN_MIB_IsModelOK>("MIB_IsModelOK")("192.168.10.20"));
    // Not in the fail list, so it still works while its neighbour MIB_IsModelOK fails.
    EXPECT_TRUE(Export<PFN_MIB_IsAccessOK>("MIB_IsAccessOK")("192.168.10.20"));
    EXPECT_NE(std::string::npos, Log().find("DDProc_InputTrayStatus failed\n"));

    DWORD bad = 0;
    // A marker value, so that the error code checked next must have been set by the refused call.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(setScenario_("connection = usb\nconnection = serial\n", &bad));
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    EXPECT_EQ(2u, bad);
    EXPECT_FALSE(setScenario_("consumable 13 = 1, 50, 0\n", &bad));
    EXPECT_FALSE(setScenario_("no value here\n", &bad));
    EXPECT_FALSE(setScenario_(nullptr, &bad));
    EXPECT_TRUE(Export<PFN_MIB_IsAccessOK>("MIB_IsAccessOK")("192.168.10.20"));   // still the network device
}

TEST_F(DeviceLibrary, ConsumablesProfilesAndForms)
{
    Scenario("connection = network\naddress = 10.0.0.5\n"
             "consumable 1 = 1, 80, 0x00FFFF\nconsumable 2 = 2, 3, 0\n"
             "item 1 = Consumable1, 1, 0\nitem 2 = Consumable2, 2, 1\n"
             "profile rgb = sRGB Office, srgb.icc, Prof_HDD, 1\nprofile dest = Press, press.icc, Prof_Flash, 2\n"
             "form = Letterhead, lhead.ovl, OvlForm_HDD\n");
    ConsumableRecord c[CONSUMABLE_COUNT] = {};
    // Records are matched by name, and names count from 1: c[0] asks for "Consumable1", c[11] for
    // "Consumable12", which the scenario does not have.
    for (int i = 0; i < CONSUMABLE_COUNT; i++)
        snprintf(c[i].szName, sizeof c[i].szName, "Consumable%d", i + 1);
    ASSERT_TRUE(Export<PFN_MIB_MrkSupRequest>("MIB_MrkSupRequest")("10.0.0.5", CONSUMABLE_COUNT, c));
    EXPECT_EQ(1, c[0].nKind);
    EXPECT_EQ(80, c[0].nValue);
    EXPECT_EQ(0x00FFFFu, c[0].crColor);
    EXPECT_EQ(2, c[1].nKind);
    EXPECT_EQ(3, c[1].nValue);
    EXPECT_EQ(3, c[11].nKind);   // no such consumable: no row

    const MrkSupItem *items = Export<PFN_GET_MrkSupItemList>("GET_MrkSupItemList")(nullptr, nullptr);
    ASSERT_NE(nullptr, items);
    EXPECT_STREQ("Consumable2", items[1].szKey);
    EXPECT_EQ(1, items[1].nIndent);
    // The entry after the two scripted items carries kind -1, which marks the end of the list.
    EXPECT_EQ(-1, items[2].nKind);

    DeviceProfileInfo *profiles = Export<PFN_MIB_ProfileRequest>("MIB_ProfileRequest")("10.0.0.5");
    ASSERT_NE(nullptr, profiles);
    // Counts are asserted fatally because the entries are dereferenced afterwards.
    ASSERT_EQ(1u, profiles->dwRgbCount);
    EXPECT_EQ(0u, profiles->dwSimCount);
    ASSERT_EQ(1u, profiles->dwDestCount);
    const DeviceProfileEntry *dest = (const DeviceProfileEntry *)(UINT_PTR)profiles->pDest;
    EXPECT_STREQ("press.icc", dest->szFileName);
    EXPECT_STREQ("Prof_Flash", dest->szLocation);
    EXPECT_EQ(2u, dest->dwValue);
    DeviceOverlayInfo *forms = Export<PFN_MIB_OverlayRequest>("MIB_OverlayRequest")("10.0.0.5", 1);
    ASSERT_NE(nullptr, forms);
    ASSERT_EQ(1u, forms->dwCount);
    EXPECT_STREQ("Letterhead", ((const DeviceOverlayEntry *)(UINT_PTR)forms->pEntries)->szFormName);
    // One profile block and one form block are out; each goes back through its own free function.
    EXPECT_EQ(2, outstanding_(1));
    Export<PFN_MIB_FreeProfileInfo>("MIB_FreeProfileInfo")(profiles);
    Export<PFN_MIB_FreeOverlayInfo>("MIB_FreeOverlayInfo")(forms);
    EXPECT_EQ(0, outstanding_(1));
}

TEST_F(DeviceLibrary, ScriptedDialogAnswersAndCapabilities)
{
    Scenario("dialog 100 273 = 5\ncapability 18 = 2\n");
    auto hook = Export<PFN_DDProc_DlgProc>("DDProc_DlgProc");
    DWORD handled = 0;
    EXPECT_EQ(5, hook(100, nullptr, 273, 0, 0, &handled));
    EXPECT_EQ(1u, handled);
    // Cleared again because the result 0 alone cannot tell an unscripted message from one answered
    // with 0; the flag decides.
    handled = 0;
    EXPECT_EQ(0, hook(100, nullptr, 272, 0, 0, &handled));
    EXPECT_EQ(0u, handled);
    auto caps = Export<PFN_DDProc_DeviceCapabilities>("DDProc_DeviceCapabilities");
    LONG result = -1;
    EXPECT_TRUE(caps(nullptr, nullptr, nullptr, nullptr, 18, nullptr, &result));
    EXPECT_EQ(2, result);
    // Set back to -1 to show that an unscripted capability leaves the caller's result untouched.
    result = -1;
    EXPECT_FALSE(caps(nullptr, nullptr, nullptr, nullptr, 7, nullptr, &result));   // handed back
    EXPECT_EQ(-1, result);
}

// The printer view shows the chosen input tray among the fitted ones, and the finisher only when
// the settings use it.
TEST_F(DeviceLibrary, PrinterViewDraws)
{
    auto draw = Export<PFN_DrawPrinterView>("DrawPrinterView");
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 200;
    // A negative height makes the bitmap top-down, so row y starts at y * 200 in the pixel lookup
    // below.
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dc && bmp && bits);
    HGDIOBJ old = SelectObject(dc, bmp);
    auto pixel = [&](int x, int y) { return ((const DWORD *)bits)[y * 200 + x] & 0xFFFFFF; };
    const DWORD blue = 0x286EDC;   // RGB(40, 110, 220) as a 32-bit DIB holds it
    DeviceOption option = {};
    strcpy(option.trays[0].szTrayKeyword, "Tray1");
    strcpy(option.trays[1].szTrayKeyword, "Tray2");
    PrinterViewRequest request = {};
    request.mode = 1;
    // The request carries the address of the option record as an integer, so the record must
    // outlive both draw calls.
    request.pDeviceOption = (UINT64)(UINT_PTR)&option;
    strcpy(request.szInputTray, "Tray2");
    RECT area = {0, 0, 200, 100};
    draw(dc, &area, &request);
    // Tray2 is the lower of the two drawers (45-85 % of the height), in the middle of the body.
    EXPECT_EQ(blue, pixel(80, 75));
    // The drawers share rows 45 to 85 of 100: row 55 lies in the upper one, Tray1, and row 75 in
    // the lower one.
    EXPECT_NE(blue, pixel(80, 55));
    EXPECT_EQ(0u, pixel(150, 50));   // no finisher: the bitmap stays as it was there
    request.bOutTray[3] = 1;
    draw(dc, &area, &request);
    EXPECT_NE(0u, pixel(150, 50));   // the finisher
    EXPECT_EQ(blue, pixel(184, 36));  // with the chosen output tray
    EXPECT_NE(std::string::npos, Log().find("DrawPrinterView 1 \"Tray2\"\n"));
    // The bitmap has to be selected out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}
