// The device's authentication and account-track types as option choices, its print-data
// encryption setting through a login, and the sheet's acquisition of both: the exports through
// TQDRLAVU.DLL loaded by name, the page's acquisition over the library's own start-up.
#include <string.h>
#include <memory>
#include "cipher.h"
#include "device_fixture.h"
#include "device_option_defs.h"
#include "variant_driver.h"

namespace {

typedef INT32(WINAPI *PFN_GetAuthDevOption)(HANDLE, LPCSTR, DeviceOption *, INT32 *);
typedef INT32(WINAPI *PFN_GetEncryption)(HWND, HANDLE, LPCSTR, DeviceOption *, const OEMDEV *, INT32 *,
                                         PrinterEncryptionSetting *);

const char kAddress[] = "10.0.0.9";
const char kDevice[] =
    "connection = network\n"
    "address = 10.0.0.9\n"
    "ws-auth-type = Server\n"
    "ws-user alice = s3cret\n";

class DeviceAuth : public DeviceSheet {
protected:
    void LoadWith(const std::string &from = std::string())
    {
        Load(from);
        getAuth = (PFN_GetAuthDevOption)GetProcAddress(ui, "WSAPI_GetAuthDevOption");
        getEncryption = (PFN_GetEncryption)GetProcAddress(ui, "WSAPI_GetEncryption");
        ASSERT_TRUE(getAuth && getEncryption);
        // The acquisition's device is the address typed for the printer.
        Option().DestCustomize = 2;
        lstrcpynW(Option().IPAddress, L"10.0.0.9", ARRAYSIZE(Option().IPAddress));
        oem.reset(new OEMDEV());
        oem->byUserType = 1;
        lstrcpynW(oem->szAuthUserName, L"alice", 81);
        SetPassword("s3cret");
    }
    void SetPassword(const char *password)
    {
        memset(oem->szAuthUserPass, 0, sizeof oem->szAuthUserPass);
        lstrcpynA(oem->szAuthUserPass, password, sizeof oem->szAuthUserPass);
        oem->nAuthUserPassLen = (SHORT)EncipherPassword(printer, oem->szAuthUserPass, sizeof oem->szAuthUserPass);
        state->WorkBlock.dm.oem = *oem;   // the sheet's settings log in too
    }
    void StorePassphrase(const char *text)
    {
        memset(Option().szPassphrase, 0, sizeof Option().szPassphrase);
        lstrcpynA(Option().szPassphrase, text, sizeof Option().szPassphrase);
        Option().nPassphraseLen = (SHORT)EncipherPassword(printer, Option().szPassphrase, sizeof Option().szPassphrase);
    }

    PFN_GetAuthDevOption getAuth = nullptr;
    PFN_GetEncryption getEncryption = nullptr;
    std::unique_ptr<OEMDEV> oem;
};

}  // namespace

// The authentication type (type 4 as the interim server only for models that have it) and the
// account-track type as choices; unknown types of both read nothing.
TEST_F(DeviceAuth, AuthDevOptionChoices)
{
    const struct {
        const char *what, *auth, *track;
        bool interimModel;
        INT32 result;
        const char *authValue, *trackValue;   // null: the choice as it was
    } cases[] = {
        {"none", "None", "None", false, 1, "DevUserAuthentic_Dis", "DevAccountTrack_Dis"},
        {"server", "Server", "Password", false, 1, "DevUserAuthentic_GeneralSV", "DevAccountTrack_Ena"},
        {"device", "Device", "AccountPassword", false, 1, "DevUserAuthentic_Engin", "DevAccountTrack_Ena"},
        {"middle server, no interim model", "MiddleServer", "OnWithUserAuthentication", false, 1,
         "DevUserAuthentic_Dis", "DevAccountTrack_Ena"},
        {"middle server, interim model", "MiddleServer", "None", true, 1, "DevUserAuthentic_InterSV",
         "DevAccountTrack_Dis"},
        {"unknown authentication", "Kerberos", "Password", false, 1, nullptr, "DevAccountTrack_Ena"},
        {"both unknown", "Kerberos", "Sometimes", false, 0, nullptr, nullptr},
    };
    std::string interim = CopyDriverDir("devinterim");
    ASSERT_FALSE(interim.empty());
    std::vector<BYTE> zpd = ReadAll(interim + "/TQDRLAVD.ZPD");
    ASSERT_TRUE(SetKeyValue(zpd, "InterimAuthenticSetting", "Enable"));
    ASSERT_TRUE(WriteAll(interim + "/TQDRLAVD.ZPD", zpd));
    LoadWith();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.interimModel) {
            Unload();
            LoadWith(interim);
        }
        Scenario(std::string(kDevice) + "ws-auth-type = " + c.auth + "\nws-account-track = " + c.track + "\n");
        const INT32 auth = OptionIndex("DevUserAuthentication"), track = OptionIndex("DevAccountTrack");
        ASSERT_TRUE(auth >= 0 && track >= 0);
        // Start from choices the device changes in every readable case.
        Option().Option[auth] = ValueIndex("DevUserAuthentication", c.authValue &&
                                                                     !strcmp(c.authValue, "DevUserAuthentic_Engin")
                                                                 ? "DevUserAuthentic_GeneralSV"
                                                                 : "DevUserAuthentic_Engin");
        Option().Option[track] = ValueIndex("DevAccountTrack",
                                            c.trackValue && !strcmp(c.trackValue, "DevAccountTrack_Ena")
                                                ? "DevAccountTrack_Dis"
                                                : "DevAccountTrack_Ena");
        DeviceOption before = Option();
        INT32 changed = -1;
        EXPECT_EQ(c.result, getAuth(printer, kAddress, &Option(), &changed));
        EXPECT_EQ(c.result ? 1 : 0, changed);
        EXPECT_EQ(c.authValue ? (DWORD)ValueIndex("DevUserAuthentication", c.authValue) : Value(before.Option[auth]),
                  Option().Option[auth]);
        EXPECT_EQ(c.trackValue ? (DWORD)ValueIndex("DevAccountTrack", c.trackValue) : Value(before.Option[track]),
                  Option().Option[track]);
        // Read again: the same choices, no change.
        if (c.result) {
            EXPECT_EQ(1, getAuth(printer, kAddress, &Option(), &changed));
            EXPECT_EQ(0, changed);
        }
        EXPECT_EQ(0, outstanding(2));   // every access session ended
        if (c.interimModel) {
            Unload();
            LoadWith();
        }
    }
    INT32 changed = -1;
    EXPECT_EQ(0, getAuth(printer, nullptr, &Option(), &changed));
    EXPECT_EQ(0, getAuth(printer, kAddress, nullptr, &changed));
    Scenario(std::string(kDevice) + "ws-unavailable = 1\n");
    EXPECT_EQ(0, getAuth(printer, kAddress, &Option(), &changed));
    EXPECT_EQ(0, changed);
}

// The encryption setting after a login: a refused login is told only over an owner window, and
// without one the result is the encryption request's on the session.
TEST_F(DeviceAuth, GetEncryptionThroughALogin)
{
    LoadWith();
    Scenario(std::string(kDevice) + "ws-encryption = UserDefined,passphrase-of-the-device\n");
    const HWND owner = Page();
    const struct {
        const char *what;
        HWND owner;
        const char *password, *extra;
        INT32 result;
        int box;                    // MessageStr slot shown, 0 none
    } cases[] = {
        {"login, owner", owner, "s3cret", "", 1, 0},
        {"login, no owner", nullptr, "s3cret", "", 1, 0},
        {"refused, owner", owner, "wrong", "", 0, 441},
        {"refused, no owner", nullptr, "wrong", "", 1, 0},
        {"request fails", nullptr, "s3cret", "ws-result WSAPIGetPrinterEncryptionSetting = 4\n", 0, 0},
        {"device unavailable", owner, "s3cret", "ws-unavailable = 1\n", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(std::string(kDevice) + "ws-encryption = UserDefined,passphrase-of-the-device\n" + c.extra);
        SetPassword(c.password);
        ScriptedUser user(c.box ? std::initializer_list<int>{IDOK} : std::initializer_list<int>{});
        PrinterEncryptionSetting record;
        memset(&record, 'x', sizeof record);
        INT32 got = -1;
        EXPECT_EQ(c.result, getEncryption(c.owner, printer, kAddress, &Option(), oem.get(), &got, &record));
        EXPECT_EQ(c.result, got);
        if (c.result) {
            EXPECT_STREQ("UserDefined", record.keyType);
            EXPECT_STREQ("passphrase-of-the-device", record.passphrase);
        } else {
            EXPECT_EQ('x', record.keyType[0]);
        }
        ASSERT_EQ(c.box ? 1u : 0u, user.Boxes().size());
        if (c.box) {
            EXPECT_EQ(MessageText(c.box), user.Boxes()[0].text);
        }
        EXPECT_EQ(0, outstanding(2));
    }
    PrinterEncryptionSetting record;
    INT32 got = -1;
    EXPECT_EQ(0, getEncryption(owner, printer, nullptr, &Option(), oem.get(), &got, &record));
    EXPECT_EQ(0, getEncryption(owner, printer, kAddress, nullptr, oem.get(), &got, &record));
    EXPECT_EQ(0, getEncryption(owner, printer, kAddress, &Option(), oem.get(), &got, nullptr));
}

// The sheet's acquisition: the choices and the device's key into the device state, EncryptionKey
// 1 exactly for key type 2, the stored passphrase compared without regard to case and left as it
// is; nothing read asks the page only for the option list's check.
TEST_F(DeviceAuth, AcquireAuthAndEncryption)
{
    LoadWith();
    const INT32 auth = OptionIndex("DevUserAuthentication");
    const struct {
        const char *what, *device, *stored;
        SHORT keyBefore, keyAfter;
        WORD type;
        bool changed;
    } cases[] = {
        {"user defined, new passphrase", "UserDefined,Device-Pass", "old", 0, 1, 2, true},
        {"factory default, same passphrase", "FactoryDefault,Device-Pass", "device-pass", 0, 0, 1, false},
        {"factory default turns the key off", "FactoryDefault,Device-Pass", "device-pass", 1, 0, 1, true},
        {"unidentified, longer passphrase", "Unidentified,Device-Pass", "Device-Pass2", 0, 0, 3, true},
        {"a passphrase of 32 characters uses 20", "UserDefined,ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
         "abcdefghijklmnopqrst", 1, 1, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(std::string(kDevice) + "ws-encryption = " + c.device + "\n");
        Option().Option[auth] = ValueIndex("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
        Option().EncryptionKey = c.keyBefore;
        StorePassphrase(c.stored);
        char stored[sizeof Option().szPassphrase];
        memcpy(stored, Option().szPassphrase, sizeof stored);
        pageCalls.clear();
        AcquireAuthAndEncryption(Page(), &context);
        EXPECT_STREQ("10.0.0.9", Work().szDeviceAddress);
        EXPECT_EQ(1, Value(Work().AuthOptionsRead));
        EXPECT_EQ(1, Value(Work().KeyFromDevice));
        EXPECT_EQ(c.type, Value(Work().DeviceKeyType));
        std::string text = std::string(c.device).substr(std::string(c.device).find(',') + 1);
        EXPECT_EQ(text.substr(0, 20), std::string(Work().DeviceKeyText));
        EXPECT_EQ(c.keyAfter, Value(Option().EncryptionKey));
        EXPECT_EQ(c.keyAfter != c.keyBefore ? 1 : 0, pageCalls[c.keyAfter ? "key on" : "key off"]);
        EXPECT_EQ(0, memcmp(stored, Option().szPassphrase, sizeof stored));
        EXPECT_EQ(c.changed ? 1 : 0, pageCalls["changed"]);
        EXPECT_EQ(1, pageCalls["refresh"]);
        EXPECT_EQ(1, pageCalls["enable"]);
        EXPECT_EQ(0, pageCalls["nothing read"]);
    }
    // A device that cannot be read: only the option list's check, and the enable states.
    Scenario(std::string(kDevice) + "ws-unavailable = 1\n");
    DeviceOption before = Option();
    pageCalls.clear();
    AcquireAuthAndEncryption(Page(), &context);
    EXPECT_EQ(0, Value(Work().AuthOptionsRead));
    EXPECT_EQ(0, Value(Work().KeyFromDevice));
    EXPECT_EQ(0, memcmp(&before, &Option(), sizeof before));
    EXPECT_EQ(1, pageCalls["nothing read"]);
    EXPECT_EQ(0, pageCalls["refresh"]);
    EXPECT_EQ(1, pageCalls["enable"]);
}

// The device found through the port (acquisition source 0): the acquisition asks the port for the
// address again. A port its monitor answers for gives the address used; one it cannot answer for
// (the printer's "IP_" port, registered with no monitor) keeps the address the device library
// located, and the device's web service is still reached there.
TEST_F(DeviceAuth, AcquisitionKeepsTheLocatedAddressThePortCannotGive)
{
    LoadWith();
    Option().DestCustomize = 0;
    const struct {
        const char *what, *monitorAddress;   // null: no monitor keeps the port
        const char *address;
        INT32 read;
    } cases[] = {
        {"no monitor answers for the port", nullptr, kAddress, 1},
        {"the port's monitor names another host", "printer-9.example", "printer-9.example", 0},
    };
    const WCHAR tcpPort[] = L"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\"
                            L"IP_10.0.0.9";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.monitorAddress) {
            HKEY key;
            ASSERT_EQ(ERROR_SUCCESS,
                      RegCreateKeyExW(HKEY_LOCAL_MACHINE, tcpPort, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
            std::u16string text = W(c.monitorAddress);
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"IPAddress", 0, REG_SZ, (const BYTE *)text.c_str(),
                                                    (DWORD)((text.size() + 1) * sizeof(WCHAR))));
            RegCloseKey(key);
        }
        Scenario(std::string(kDevice) + "ws-encryption = UserDefined,Device-Pass\n");
        ASSERT_EQ(1, ConnectDevice(Page(), &context, TRUE, FALSE));
        EXPECT_STREQ(kAddress, Work().szDeviceAddress) << "located by the device library";
        AcquireAuthAndEncryption(Page(), &context);
        EXPECT_STREQ(c.address, Work().szDeviceAddress);
        EXPECT_EQ(c.read, Value(Work().AuthOptionsRead));
        EXPECT_EQ(c.read, Value(Work().KeyFromDevice));
    }
}
