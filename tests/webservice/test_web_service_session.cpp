// Device web-service sessions through the user-interface library loaded by name from a driver
// directory: start-up failures, the middle server's form kept current in its cache, the logins
// the settings make, the language the form is asked in, the login built from stored inputs, and
// sessions that overlap; verification of the settings' credentials and its messages.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <unistd.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "auth_verify.h"
#include "cipher.h"
#include "devmode.h"
#include "message_table.h"
#include "middle_server_cache.h"
#include "pdd_format.h"
#include "pdd_reader.h"
#include "scripted_user.h"
#include "test_support.h"
#include "variant_driver.h"
#include "web_service_session.h"
#include "websvc_fixture.h"

namespace {

// Runs whole sessions through the user-interface library against a simulated device. Load() adds
// the printer, loads the two libraries and finds their functions; Scenario() then sets the device
// and marks the log; a session function is called; the log and the outstanding counts show what
// the device was asked and what was left open. Settings hold passwords and stored inputs
// enciphered for the printer, so they are built after Load(). The last tests check the
// credentials, the messages and the device address in the same surroundings.
typedef WebServiceSession *(WINAPI *PFN_GetAuth)(HANDLE, LPCSTR);
typedef WebServiceSession *(WINAPI *PFN_Connect)(HWND, HANDLE, const OEMDEV *, LPCSTR, BOOL);
typedef WebServiceSession *(WINAPI *PFN_Hidden)(HANDLE, const OEMDEV *, LPCSTR, BOOL);
typedef WORD(WINAPI *PFN_AuthType)(const WebServiceSession *);
typedef void(WINAPI *PFN_Cleanup)(WebServiceSession *);

const char kAddress[] = "10.1.2.3";
const char kDevice[] =
    "connection = network\n"
    "address = 10.1.2.3\n"
    "ws-auth-type = Server\n"
    "ws-user alice = s3cret\n"
    "ws-department 0042 = 99\n";
// Appended to kDevice. For a setting given twice the later line counts, so this authentication
// type replaces "Server", and the cases add lines of their own in the same way.
const char kMiddleServer[] =
    "ws-auth-type = MiddleServer\n"
    "ws-stamp = 5\n"
    "ws-form-name = Campus\n"
    "ws-item 1 type = 1\n"
    "ws-item 1 key = uid\n";

// The record id of the description's language (section "Country") in the data file's bytes.
size_t LanguageRecordAt(const std::string &zpd)
{
    std::u16string path = WinPath(zpd);
    PddFile *file = PddOpen(WP(path));
    if (!file)
        return 0;
    PddCountBlock counts = {};
    // An offset of 0 stands for not found. Each step runs only when the one before succeeded, and
    // record stays 0 otherwise, which SetLanguage() checks before it writes.
    DWORD at = PddFindSection(file, "Country"), record = 0;
    // dwIndex is the offset of the section's index; its first entry is the offset of the first
    // record, the one wanted here.
    if (at && PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &counts) && counts.dwIndex)
        PddReadU32(file, counts.dwIndex, &record);
    PddClose(file);
    return record;
}

}  // namespace

// A driver directory (the build's, or a copy whose model a test changes) with a printer of it;
// the simulated device of that directory's device library and its user-interface library.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before as well as after each test, so that no printer or setting carries over
        // from another one.
        PlatRegistryReset();
        PlatSpoolerReset();
    }
    void TearDown() override
    {
        // The libraries go first, while the printer is still open: Unload() calls into the device
        // library to reset the simulated device.
        Unload();
        if (printer)
            ClosePrinter(printer);
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    // A copy of the driver directory whose model allows middle-server authentication and whose
    // description has the language `languageId`.
    std::string MiddleServerDriver(DWORD languageId)
    {
        std::string dir = CopyDriverDir("websession");
        EXPECT_FALSE(dir.empty());
        SetLanguage(dir, languageId);
        // Read only after SetLanguage() has rewritten the file. Bytes read earlier would put the
        // old language back when they are written below.
        std::vector<BYTE> zpd = ReadAll(dir + "/TQDRLAVD.ZPD");
        EXPECT_TRUE(SetKeyValue(zpd, "InterimAuthenticSetting", "Enable"));
        EXPECT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", zpd));
        return dir;
    }
    // Overwrites the first four bytes of the language record in place, so no offset in the file
    // moves. A failed ASSERT leaves this helper only; the calling test goes on.
    void SetLanguage(const std::string &dir, DWORD languageId)
    {
        size_t at = LanguageRecordAt(dir + "/TQDRLAVD.ZPD");
        std::vector<BYTE> zpd = ReadAll(dir + "/TQDRLAVD.ZPD");
        ASSERT_TRUE(at && at + 4 <= zpd.size());
        memcpy(&zpd[at], &languageId, 4);
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.ZPD", zpd));
    }
    // Loads the libraries of `dir` (empty: the build's driver directory) and adds its printer.
    void Load(const std::string &dir = std::string())
    {
        auto file = [&](const char *name) { return dir.empty() ? DriverFileW(name) : WinPath(dir + "/" + name); };
        // Done once per test. A later Load() with another directory changes the libraries but
        // keeps the first printer and its key, so settings enciphered earlier stay readable.
        if (!printer) {
            ASSERT_TRUE(AddPrinterFor(L"Web Service Printer", dir.empty() ? std::string(TQ_DRIVER_DIR) : dir));
            PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
            ASSERT_TRUE(OpenPrinterW((LPWSTR)L"Web Service Printer", &printer, &all));
            std::u16string zpd = file("TQDRLAVD.ZPD");
            PddFile *f = PddOpen(WP(zpd));
            ASSERT_NE(nullptr, f);
            // The encryption settings are read from the description before the printer's key is
            // set, and both come before the first password is enciphered.
            LoadEncryptionSettings(f);
            PddClose(f);
            SetUIAesKeyInfo(printer);
        }
        dev = LoadLibraryW(WP(file("TQDRLAVD.DLL")));
        ui = LoadLibraryW(WP(file("TQDRLAVU.DLL")));
        ASSERT_TRUE(dev && ui);
        setScenario = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(dev, "SimDevice_SetScenario");
        log = (LPCSTR(WINAPI *)(void))GetProcAddress(dev, "SimDevice_GetLog");
        reset = (void(WINAPI *)(void))GetProcAddress(dev, "SimDevice_Reset");
        outstanding = (LONG(WINAPI *)(DWORD))GetProcAddress(dev, "SimDevice_Outstanding");
        getAuth = (PFN_GetAuth)GetProcAddress(ui, "WSAPI_StartupAndGetAuth");
        connect = (PFN_Connect)GetProcAddress(ui, "WSAPI_StartupAndConnect");
        hidden = (PFN_Hidden)GetProcAddress(ui, "WSAPI_Hidden_StartupAndConnect");
        authType = (PFN_AuthType)GetProcAddress(ui, "WSAPI_GetAuthType");
        cleanup = (PFN_Cleanup)GetProcAddress(ui, "WSAPI_Cleanup");
        ASSERT_TRUE(setScenario && log && reset && outstanding && getAuth && connect && hidden && authType && cleanup);
        reset();
    }
    // Can be called twice, since the handles are cleared: TearDown() runs it even after a test
    // has. The function pointers keep their old values, so none may be called before the next
    // Load().
    void Unload()
    {
        if (ui)
            FreeLibrary(ui);
        if (dev) {
            // Must come before FreeLibrary, as the function lies in the library being freed.
            reset();
            FreeLibrary(dev);
        }
        ui = dev = nullptr;
    }
    void Scenario(const std::string &text)
    {
        DWORD bad = 0;
        ASSERT_TRUE(setScenario(text.c_str(), &bad)) << "line " << bad;
        // Marks the log's end once the scenario is in place, so that Log() and Count() see nothing
        // from earlier cases. Load() doesn't move the mark: set a scenario after it before reading
        // the log.
        reset_log_at = std::string(log()).size();
    }
    // The log since the scenario was set.
    std::string Log() const { return std::string(log()).substr(reset_log_at); }
    // A plain substring count, so "WSAPIGetMiddleServerSetting" matches whatever language follows.
    // Add the argument to narrow it.
    size_t Count(const std::string &what) const
    {
        std::string l = Log();
        size_t n = 0;
        for (size_t at = l.find(what); at != std::string::npos; at = l.find(what, at + 1))
            n++;
        return n;
    }
    bool HasCache()
    {
        INT32 stamp = 0;
        return ReadMiddleServerCache(printer, &stamp, nullptr) != FALSE;
    }
    INT32 CacheStamp()
    {
        // Starts at a stamp that no scenario uses, so a cache that can't be read doesn't pass for
        // the expected 5 or 6.
        INT32 stamp = -1;
        ReadMiddleServerCache(printer, &stamp, nullptr);
        return stamp;
    }
    // Settings with a registered user (or the public user) and a department, passwords enciphered.
    std::unique_ptr<OEMDEV> Settings(BYTE userType, const char *password = "s3cret")
    {
        std::unique_ptr<OEMDEV> oem(new OEMDEV());
        oem->byUserType = userType;
        lstrcpynW(oem->szAuthUserName, L"alice", 81);
        lstrcpynA(oem->szAuthUserPass, password, sizeof oem->szAuthUserPass);
        // Enciphers the password in its own field. The length stored beside it is the one
        // returned, not that of the typed text.
        oem->nAuthUserPassLen = (SHORT)EncipherPassword(printer, oem->szAuthUserPass, sizeof oem->szAuthUserPass);
        lstrcpynA(oem->szDepartmentName, "0042", sizeof oem->szDepartmentName);
        lstrcpynA(oem->szDepartmentPass, "99", sizeof oem->szDepartmentPass);
        oem->nDepartmentPassLen = (SHORT)EncipherPassword(printer, oem->szDepartmentPass, sizeof oem->szDepartmentPass);
        // Shows in the log of a department login as server=3.
        oem->nAuthServer = 3;
        BYTE *area = oem->MiddleServerInput.raw;
        // The form name lies 4 bytes into the area. Six bytes are copied without a terminator, so
        // the name relies on the area having been zeroed by OEMDEV().
        memcpy(area + 4, "Campus", 6);
        return oem;
    }
    // A stored middle-server input item: key, type, texts enciphered into their slots.
    void PutItem(OEMDEV *oem, int index, const char *key, BYTE type, std::initializer_list<const char *> texts,
                 BYTE subType = 0)
    {
        BYTE *area = oem->MiddleServerInput.raw;
        // Each call sets the item count to its own index plus 1, so items must be put in rising
        // order: putting item 0 last would leave a count of 1.
        INT16 count = (INT16)(index + 1);
        memcpy(area + 36, &count, 2);
        BYTE *item = area + MS_INPUT_ITEMS_AT + index * MS_INPUT_ITEM_BYTES;
        memcpy(item, key, strlen(key));
        item[32] = type;
        struct Slot {
            int at, size, lengthAt;
        };
        // Year, month, day, hour, minute, zone hours and zone minutes. Each slot is a 17-byte text
        // with its 2-byte length at the next even offset: 35 + 17 = 52, while 54 + 17 = 71 puts
        // the length at 72.
        static const Slot kDate[] = {{35, 17, 52}, {54, 17, 72}, {74, 17, 92}, {94, 17, 112},
                                     {114, 17, 132}, {134, 17, 152}, {154, 17, 172}};
        // The other types have one slot at 34 whose size depends on the type, with the length
        // again at the next even offset: 34 + 33 = 67 gives 68, and 34 + 401 = 435 gives 436.
        Slot single = type == 2 || type == 3 ? Slot{34, 17, 52} : type == 6 ? Slot{34, 33, 68} : Slot{34, 401, 436};
        if (type == 4)
            item[34] = subType;
        size_t i = 0;
        for (const char *text : texts) {
            // A date takes up to seven texts, one per slot. For other types each text goes to the
            // same slot, so pass one at most; with none the slot stays empty.
            const Slot &s = type == 4 ? kDate[i++] : single;
            lstrcpynA((LPSTR)item + s.at, text, s.size);
            SHORT n = (SHORT)EncipherStoredText(printer, (LPSTR)item + s.at, s.size);
            memcpy(item + s.lengthAt, &n, 2);
        }
    }

    HANDLE printer = nullptr;
    HMODULE dev = nullptr, ui = nullptr;
    BOOL(WINAPI *setScenario)(LPCSTR, DWORD *) = nullptr;
    LPCSTR(WINAPI *log)(void) = nullptr;
    void(WINAPI *reset)(void) = nullptr;
    // By kind: 2 counts access sessions not yet ended, 3 counts logins not yet logged out.
    LONG(WINAPI *outstanding)(DWORD) = nullptr;
    PFN_GetAuth getAuth = nullptr;
    PFN_Connect connect = nullptr;
    PFN_Hidden hidden = nullptr;
    PFN_AuthType authType = nullptr;
    PFN_Cleanup cleanup = nullptr;
    size_t reset_log_at = 0;
};

TEST_F(Session, StartUpFailuresLeaveNothingBehind)
{
    Load();
    struct Case {
        const char *what, *scenario;
        // How often the session should ask for an error key. A code of 4 has one to fetch; an
        // unavailable device answered the check with 0, and a refused access gives just a null
        // handle, so those two have none.
        size_t errorDetails;
    } cases[] = {
        {"configuration code 4", "ws-result WSAPIConfigurationCheck = 4\nws-error WSAPIConfigurationCheck = Busy\n", 1},
        {"no device at the address", "address = 10.9.9.9\n", 1},
        {"unavailable", "ws-unavailable = 1\n", 0},
        {"access refused", "ws-result WSAPIAccessInit = 1\n", 0},
        {"capability refused", "ws-result WSAPIGetAuthCapability = 4\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(std::string(kDevice) + c.scenario);
        EXPECT_EQ(nullptr, getAuth(printer, kAddress));
        EXPECT_EQ(c.errorDetails, Count("WSAPIGetErrorDetail"));
        EXPECT_EQ(0, outstanding(2));   // every access session ended
    }
    // The session's own copy of the library misses one entry point, or is missing.
    std::string dir = CopyDriverDir("websession");
    ASSERT_FALSE(dir.empty());
    Unload();
    // The session loads its library under the name TQDRLAVO.DLL. The copy's device library is
    // moved there, and the build's takes its old place, so the test can still set scenarios and
    // read the log through a complete one.
    ASSERT_EQ(0, rename((dir + "/TQDRLAVD.DLL").c_str(), (dir + "/TQDRLAVO.DLL").c_str()));
    std::vector<BYTE> devlib = ReadAll(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.DLL");
    ASSERT_TRUE(WriteAll(dir + "/TQDRLAVD.DLL", devlib));
    Load(dir);
    Scenario(kDevice);
    EXPECT_EQ(nullptr, getAuth(printer, kAddress));
    EXPECT_EQ("", Log());   // nothing of the device was asked
    // The libraries held by the test stay loaded; the file's absence alone must make the next
    // start fail.
    ASSERT_EQ(0, unlink((dir + "/TQDRLAVO.DLL").c_str()));
    EXPECT_EQ(nullptr, getAuth(printer, kAddress));
}

TEST_F(Session, AuthenticationTypeIsTheWholeTextInItsCase)
{
    Load();
    struct Case {
        const char *text;
        WORD type;
    } cases[] = {{"None", 1}, {"Server", 2}, {"Device", 3}, {"MiddleServer", 4}, {"middleserver", 0},
                 {"NONE", 0}, {"", 0}, {"MiddleServer2", 0},
                 {"MiddleServerMiddleServerMiddleSe", 0}};   // fills its field, no terminator
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Scenario(std::string(kDevice) + "ws-auth-type = " + c.text + "\n");
        // An unknown type is not a start-up failure: the session comes back with result code 0 and
        // only its type is 0, so the caller has to tell the two apart.
        WebServiceSession *s = getAuth(printer, kAddress);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(0u, s->resultCode);
        EXPECT_EQ(c.type, authType(s));
        cleanup(s);
    }
    EXPECT_EQ(0, authType(nullptr));
    EXPECT_EQ(0, outstanding(2));
}

TEST_F(Session, MiddleServerFormFollowsTheDeviceStamp)
{
    Load(MiddleServerDriver(0x11));
    Scenario(std::string(kDevice) + kMiddleServer);
    WebServiceSession *s = getAuth(printer, kAddress);
    ASSERT_NE(nullptr, s);
    cleanup(s);
    EXPECT_EQ(1u, Count("WSAPIGetMiddleServerSetting \"Ja\""));
    EXPECT_EQ(5, CacheStamp());

    // The same stamp: the cache serves; another stamp: fetched again.
    Scenario(std::string(kDevice) + kMiddleServer);
    cleanup(getAuth(printer, kAddress));
    EXPECT_EQ(0u, Count("WSAPIGetMiddleServerSetting"));
    // The added stamp 6 overrides the 5 in kMiddleServer and differs from the cached 5, which is
    // what forces the fetch.
    Scenario(std::string(kDevice) + kMiddleServer + "ws-stamp = 6\n");
    cleanup(getAuth(printer, kAddress));
    EXPECT_EQ(1u, Count("WSAPIGetMiddleServerSetting"));
    EXPECT_EQ(6, CacheStamp());

    // A failed fetch: the session comes back with its code and text, the cache is gone.
    Scenario(std::string(kDevice) + kMiddleServer +
             "ws-stamp = 7\nws-result WSAPIGetMiddleServerSetting = 4\nws-error WSAPIGetMiddleServerSetting = AuthServerBusy\n");
    // A refused check, access or capability gives null, but a failed fetch gives a session that
    // carries the failure. A caller must look at resultCode as well as the pointer, and still
    // clean up.
    s = getAuth(printer, kAddress);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(4u, s->resultCode);
    EXPECT_STREQ("AuthServerBusy", s->errorText);
    cleanup(s);
    EXPECT_FALSE(HasCache());

    // A device that no longer authenticates through a middle server: the cache is deleted.
    Scenario(std::string(kDevice) + kMiddleServer);
    // Fills the cache again after the failed fetch has deleted it; otherwise its absence at the
    // end would prove nothing.
    cleanup(getAuth(printer, kAddress));
    EXPECT_TRUE(HasCache());
    Scenario(std::string(kDevice) + kMiddleServer + "ws-auth-type = Device\n");
    s = getAuth(printer, kAddress);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0u, s->resultCode);
    cleanup(s);
    EXPECT_FALSE(HasCache());
    EXPECT_EQ(0, outstanding(2));
}

TEST_F(Session, FormIsAskedInTheDevicesNameOfTheLanguage)
{
    std::string dir = MiddleServerDriver(0x404);
    // Ids with a name of the device's own are sent under it, 0x404 as "Zh_Tw"; 0x409 has none, so
    // the description's "EN-US" goes out as it stands.
    struct Case {
        DWORD id;
        const char *sent;
    } cases[] = {{0x404, "\"Zh_Tw\""}, {0x11, "\"Ja\""}, {0x409, "\"EN-US\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        // The libraries are let go before the description changes and loaded again after, so each
        // pass starts with the new language.
        Unload();
        SetLanguage(dir, c.id);
        Load(dir);
        // The printer stays the same through the loop and the stamp is 5 each time. Without this
        // the second language would be served from the first one's cache and no form would be
        // asked for.
        DeleteMiddleServerCache(printer);
        Scenario(std::string(kDevice) + kMiddleServer);
        cleanup(getAuth(printer, kAddress));
        EXPECT_EQ(1u, Count(std::string("WSAPIGetMiddleServerSetting ") + c.sent + "\n"));
    }
}

TEST_F(Session, LoginsByUserTypeMiddleServerAndFlag)
{
    Load();
    const std::string department = "WSAPILogin mode=2 user=\"\" password=- department=\"0042\" department-password=right server=3\n";
    // Stops before the department's verdict, since this login follows one with a wrong department
    // password. The department goes along with the user's login too.
    const std::string user = "WSAPILogin mode=0 user=\"alice\" password=right department=\"0042\"";
    struct Case {
        const char *what, *scenario;
        BYTE userType;
        BOOL middle;
        // The beginnings of the expected logins, in order; their number must also match the log,
        // so an extra attempt fails the case.
        std::vector<std::string> logins;
    } cases[] = {
        // The department is tried first and serves.
        {"department serves", "", 1, FALSE, {department}},
        // An unknown department: then the user.
        {"department refused", "ws-department 0042 = 1\n", 1, FALSE,
         {"WSAPILogin mode=2 user=\"\" password=- department=\"0042\" department-password=wrong server=3\n", user}},
        // The flag byte: a department login sends no credentials.
        {"flag byte", "ws-flag = 1\n", 1, FALSE, {"WSAPILogin no credentials\n"}},
        // Middle server and the public user: the department first, then the middle server.
        {"middle server, public user", "ws-department 0042 = 1\n", 0, TRUE,
         {"WSAPILogin mode=2", "WSAPILogin middle-server form=\"Campus\""}},
        // Middle server and a registered user: straight to the middle server.
        {"middle server, registered user", "", 1, TRUE, {"WSAPILogin middle-server form=\"Campus\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(std::string(kDevice) + kMiddleServer + c.scenario);
        std::unique_ptr<OEMDEV> oem = Settings(c.userType);
        WebServiceSession *s;
        {
            ScriptedUser none;   // a refused login would be told
            s = connect(nullptr, printer, oem.get(), kAddress, c.middle);
        }
        ASSERT_NE(nullptr, s) << Log();
        EXPECT_EQ(1u, s->loggedIn);
        EXPECT_EQ(0u, s->resultCode);
        std::string l = Log();
        EXPECT_EQ(c.logins.size(), Count("WSAPILogin "));
        size_t at = 0;
        for (const std::string &login : c.logins) {
            // The search goes on from the last match, which checks the order. It doesn't step past
            // that match, so two logins in one case must differ in their text.
            at = l.find(login, at);
            EXPECT_NE(std::string::npos, at) << login << "\n" << l;
        }
        cleanup(s);
        // One logout however many attempts were made: a refused login opens nothing, and cleanup()
        // closes the one that was accepted.
        EXPECT_EQ(1u, Count("WSAPILogout"));
        EXPECT_EQ(0, outstanding(3));
    }
}

TEST_F(Session, RefusedLoginIsToldOnceAndEnds)
{
    Load();
    Scenario(kDevice);
    std::unique_ptr<OEMDEV> oem = Settings(1, "wrong");
    // An unknown department on top of the wrong password makes both attempts fail, the
    // department's and then the user's; with 0042 the first would have served.
    lstrcpynA(oem->szDepartmentName, "0007", sizeof oem->szDepartmentName);
    {
        ScriptedUser user({IDOK});
        // After a refusal connect() tells the user, ends the session itself and returns null, so
        // there is nothing to clean up.
        EXPECT_EQ(nullptr, connect(nullptr, printer, oem.get(), kAddress, FALSE));
        std::vector<ScriptedUser::Box> boxes = user.Boxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ("デバイスにログインできませんでした。 \nユーザー名とパスワードを確認してください。", boxes[0].text);
        EXPECT_EQ("確認", boxes[0].caption);
        EXPECT_EQ((UINT)(MB_OK | MB_ICONINFORMATION), boxes[0].type);
    }
    EXPECT_EQ(2u, Count("WSAPILogin "));
    EXPECT_EQ(0, outstanding(2));

    // Without a message: one login, the session tells its outcome.
    Scenario(kDevice);
    // hidden() returns the session even though the login was refused, so the caller must clean it
    // up. As loggedIn is 0, cleanup() sends no logout.
    WebServiceSession *s = hidden(printer, oem.get(), kAddress, FALSE);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(4u, s->resultCode);
    EXPECT_STREQ("AuthIllegalPassword", s->errorText);
    EXPECT_EQ(0u, s->loggedIn);
    EXPECT_EQ(1u, Count("WSAPILogin "));
    cleanup(s);
    EXPECT_EQ(0u, Count("WSAPILogout"));
}

TEST_F(Session, HiddenLoginModeFollowsTheAuthenticationType)
{
    Load();
    // "Device" logs in with mode 2 and the user name, "Server" and "None" with mode 0. For a
    // middle server the user type decides: the public user (0) goes by department with an empty
    // user name, a registered one (1) through the form.
    struct Case {
        const char *type;
        BYTE userType;
        BOOL middle;
        const char *login;
    } cases[] = {
        {"Server", 1, FALSE, "WSAPILogin mode=0 user=\"alice\""},
        {"Device", 0, FALSE, "WSAPILogin mode=2 user=\"alice\""},
        {"None", 0, FALSE, "WSAPILogin mode=0 user=\"alice\""},
        {"MiddleServer", 0, TRUE, "WSAPILogin mode=2 user=\"\""},
        {"MiddleServer", 1, TRUE, "WSAPILogin middle-server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.userType));
        Scenario(std::string(kDevice) + kMiddleServer + "ws-auth-type = " + c.type + "\n");
        std::unique_ptr<OEMDEV> oem = Settings(c.userType);
        WebServiceSession *s = hidden(printer, oem.get(), kAddress, c.middle);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(1u, Count("WSAPILogin "));
        EXPECT_NE(std::string::npos, Log().find(c.login)) << Log();
        cleanup(s);
    }
}

TEST_F(Session, MiddleServerLoginFromStoredInputs)
{
    Load();
    Scenario(std::string(kDevice) + kMiddleServer +
             "ws-form-value uid = u-17\nws-form-value age = -42\nws-form-value agree = false\n"
             "ws-form-value zone = 2026,03,09,07,05,00,-30\nws-form-value west = 2026,12,31,23,59,-09,00\n"
             "ws-form-value day = 2026,01,02,,,,\nws-form-value room = r101\nws-form-value odd =\n");
    std::unique_ptr<OEMDEV> oem = Settings(1);
    BYTE *area = oem->MiddleServerInput.raw;
    memcpy(area + MS_INPUT_TRAILER_AT, "Thank you, come again: 32 bytes!", 32);   // no terminator
    PutItem(oem.get(), 0, "uid", 1, {"u-17"});
    PutItem(oem.get(), 1, "age", 2, {"-42"});
    // A stored "0" of type 3 is sent as the word "false".
    PutItem(oem.get(), 2, "agree", 3, {"0"});
    // The parts are padded to two digits and joined with commas. A zone of "-0" hours and "30"
    // minutes can't keep its sign on the zero, so it moves to the minutes: "00,-30". The next
    // item's "-9" and "0" give "-09,00".
    PutItem(oem.get(), 3, "zone", 4, {"2026", "3", "9", "7", "5", "-0", "30"}, 4);
    PutItem(oem.get(), 4, "west", 4, {"2026", "12", "31", "23", "59", "-9", "0"}, 4);
    // Empty parts are kept as empty fields, so the value still has its six commas:
    // "2026,01,02,,,,".
    PutItem(oem.get(), 5, "day", 4, {"2026", "1", "2", "", "", "", ""}, 2);
    PutItem(oem.get(), 6, "room", 6, {"r101"});
    PutItem(oem.get(), 7, "list", 7, {});
    // Type 7 is sent as an entry without a value, yet it still counts among the nine.
    PutItem(oem.get(), 8, "odd", 4, {"1", "1", "1", "1", "1", "1", "1"}, 9);
    // With a sub type of 9 none of the stored parts are used: the value sent is empty, which the
    // scenario's empty "odd" makes right.
    WebServiceSession *s = connect(nullptr, printer, oem.get(), kAddress, TRUE);
    ASSERT_NE(nullptr, s);
    cleanup(s);
    EXPECT_NE(std::string::npos,
              Log().find("WSAPILogin middle-server form=\"Campus\" trailer=\"Thank you, come again: 32 bytes!\" entries=9\n"
                         "  \"uid\" = right\n"
                         "  \"age\" = right\n"
                         "  \"agree\" = right\n"
                         "  \"zone\" = right\n"
                         "  \"west\" = right\n"
                         "  \"day\" = right\n"
                         "  \"room\" = right\n"
                         "  \"list\" (no value)\n"
                         "  \"odd\" = right\n"))
        << Log();
    EXPECT_EQ(std::string::npos, Log().find("u-17"));
}

TEST_F(Session, DamagedStoredInputsAreReadWithinTheirSlots)
{
    Load();
    Scenario(std::string(kDevice) + kMiddleServer + "ws-form-value " + std::string(32, 'k') +
             " = u-17\nws-form-value age = 0\n");
    std::unique_ptr<OEMDEV> oem = Settings(1);
    BYTE *area = oem->MiddleServerInput.raw;
    // Both items are stored properly first and damaged afterwards, so what changes in the result
    // comes from the damage alone.
    PutItem(oem.get(), 0, "uid", 1, {"u-17"});
    PutItem(oem.get(), 1, "age", 2, {"5"});
    memset(area + MS_INPUT_ITEMS_AT, 'k', 32);             // a key that fills its field
    SHORT tooLong = 999, negative = -4;
    // Item 1's length now says 999 for a 17-byte slot. The stored "5" is then not used and the
    // number goes out as 0, the value the scenario expects for "age".
    memcpy(area + MS_INPUT_ITEMS_AT + MS_INPUT_ITEM_BYTES + 52, &tooLong, 2);
    INT16 count = 99;                                       // more items than the area holds
    // The count is held to the ten items the area has room for, so 99 gives entries=10; the eight
    // that were not put are sent empty.
    memcpy(area + 36, &count, 2);
    WebServiceSession *s = hidden(printer, oem.get(), kAddress, TRUE);
    ASSERT_NE(nullptr, s);
    cleanup(s);
    std::string l = Log();
    EXPECT_NE(std::string::npos, l.find("entries=10\n  \"" + std::string(32, 'k') + "\" = right\n  \"age\" = right\n")) << l;

    count = -3;
    // A negative count is taken as none, and the login goes out with entries=0.
    memcpy(area + 36, &count, 2);
    memcpy(area + MS_INPUT_ITEMS_AT + 436, &negative, 2);
    Scenario(std::string(kDevice) + kMiddleServer);
    cleanup(hidden(printer, oem.get(), kAddress, TRUE));
    EXPECT_NE(std::string::npos, Log().find("entries=0\n")) << Log();
}

TEST_F(Session, InterleavedSessionsKeepTheirOwnEntryPoints)
{
    Load();
    Scenario(kDevice);
    std::unique_ptr<OEMDEV> oem = Settings(1);
    WebServiceSession *a = hidden(printer, oem.get(), kAddress, FALSE);
    WebServiceSession *b = hidden(printer, oem.get(), kAddress, FALSE);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->hAccess, b->hAccess);
    EXPECT_EQ(2, outstanding(3));
    // Ended while b is still open. If sessions shared a handle or entry points, b's type query and
    // its cleanup below would run on what a has already released.
    cleanup(a);
    EXPECT_EQ(1, outstanding(2));
    EXPECT_EQ(2, authType(b));   // b's capability and library stay
    cleanup(b);
    EXPECT_EQ(2u, Count("WSAPILogout"));
    EXPECT_EQ(2u, Count("WSAPIAccessEnd"));
    EXPECT_EQ(0, outstanding(2));
    EXPECT_EQ(0, outstanding(3));
}

// The credentials checked through the user-interface library's session functions, and the
// message each outcome gives.
TEST_F(Session, VerificationResultsAndTheirMessages)
{
    Load();
    ASSERT_TRUE(LoadDriverAuthMessages());
    struct Case {
        const char *what, *scenario, *address, *password;
        // The code decides first: 1 stands for no session at all, whether the address is empty or
        // nobody answers there, and has no key. A key refines the message only where the device
        // gave one, as with 4; a 6 without a key gets the general text.
        DWORD code;
        const char *key, *message;
    } cases[] = {
        {"accepted", "", kAddress, "s3cret", 0, "", "認証に成功しました。"},
        {"wrong password", "", kAddress, "wrong", 4, "AuthIllegalPassword", "パスワードが正しくありません。"},
        {"no address", "", "", "s3cret", 1, "", "認証できませんでした。"},
        {"no device", "address = 10.9.9.9\n", kAddress, "s3cret", 1, "", "認証できませんでした。"},
        {"refused without a key", "ws-result WSAPILogin = 6\n", kAddress, "s3cret", 6, "", "認証できませんでした。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scenario(std::string(kDevice) + c.scenario);
        std::unique_ptr<OEMDEV> oem = Settings(1, c.password);
        char error[AUTH_ERROR_TEXT_BYTES];
        // Filled so that an empty key has to be written: the buffer must hold a terminated text on
        // success and without a session too.
        memset(error, 'x', sizeof error);
        DWORD code = VerifyAuthWithDevice(ui, printer, c.address, oem.get(), error);
        EXPECT_EQ(c.code, code);
        EXPECT_STREQ(c.key, error);
        LPCWSTR message = GetAuthResultMessage(code, error);
        ASSERT_NE(nullptr, message);
        EXPECT_EQ(c.message, U8(message));
        // The verification ends its own session on each of these outcomes, so its caller has
        // nothing to clean up.
        EXPECT_EQ(0, outstanding(2));
    }
    ASSERT_NE(nullptr, GetAuthCaptionText());
    EXPECT_EQ("確認", U8(GetAuthCaptionText()));
    // A library without the session functions: no session.
    std::unique_ptr<OEMDEV> oem = Settings(1);
    // The device library has no such entry points to find. The error buffer may be null when the
    // key isn't wanted.
    EXPECT_EQ((DWORD)AUTH_NO_SESSION, VerifyAuthWithDevice(dev, printer, kAddress, oem.get(), nullptr));
    FreeAuthMessageTable();
}

TEST_F(Session, AcquisitionDeviceAddressByDestination)
{
    Load();
    std::unique_ptr<DeviceOption> options(new DeviceOption());
    char address[AUTH_ADDRESS_BYTES];
    lstrcpynW(options->IPAddress, L"printer.example.net", ARRAYSIZE(options->IPAddress));
    struct Case {
        BYTE destination;
        const char *address;
    } cases[] = {{2, "printer.example.net"}, {1, ""}, {3, ""}, {0, ""}};   // the test printer's port has none
    for (const Case &c : cases) {
        SCOPED_TRACE(c.destination);
        // Only 2 takes the typed address; with the others it is ignored although it is filled in,
        // and the port decides.
        options->DestCustomize = c.destination;
        // Where no address is found the result must be an empty text, not the old content of the
        // buffer.
        memset(address, 'x', sizeof address);
        GetAcquisitionDeviceAddress(printer, options.get(), address);
        EXPECT_STREQ(c.address, address);
    }
    // A typed address that fills its field is read within it.
    for (WCHAR &ch : options->IPAddress)
        ch = L'h';
    options->DestCustomize = 2;
    GetAcquisitionDeviceAddress(printer, options.get(), address);
    // Each character of the full field comes over, so the address buffer must hold the field's
    // length plus a terminator.
    EXPECT_EQ(std::string(ARRAYSIZE(options->IPAddress), 'h'), address);
}
