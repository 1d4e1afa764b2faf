// The web-service client stand-in as the driver meets it: its 13 functions, one conversation
// with the device the scenario sets (configuration, access, capability, logins, the record
// queries), failures and error keys per function, and the middle server's form.
#include <string.h>
#include <memory>

#include "middle_server_cache.h"
#include "websvc_fixture.h"

namespace {

// Drives the client library through its exported functions against a device described by scenario
// text. The order of calls matters: the configuration check gives the port and secure flag, the
// access call turns them into a handle, the handle serves the capability, the logins and the
// queries, and logout and end close what was opened. Failures come back as result codes, with an
// error key read on the handle, or on a null handle while there is none. The tests hold the
// answers against the scenario's lines, the counts of what is still open, and the log.
const char kDevice[] =
    "connection = network\n"
    "address = 10.1.2.3\n"
    "ws-port = 8443\n"
    "ws-secure = 1\n"
    "ws-auth-type = Server\n"
    "ws-account-track = AccountPassword\n"
    "ws-stamp = 77\n"
    "ws-server 1 = Main\n"
    "ws-server 4 = Branch office\n"
    "ws-user alice = s3cret\n"
    "ws-department 0042 = 99\n"
    "ws-encryption = UserDefined, phrase\n"
    "ws-permanent 5 0 = i16:2\n"
    "ws-permanent 5 38 = Floor 3\n"
    "ws-file 8 0 = u16:1\n";

// The entry points that more than one test calls; the others are looked up where they are used.
struct Conversation {
    PFN_WSAPIConfigurationCheck check;
    PFN_WSAPIAccessInit init;
    PFN_WSAPIAccessEnd end;
    PFN_WSAPIGetErrorDetail detail;
    PFN_WSAPIGetAuthCapability capability;
    PFN_WSAPILogin login;
    PFN_WSAPILogout logout;
};

}  // namespace

class WebService : public WebServiceLibrary {
protected:
    void SetUp() override
    {
        WebServiceLibrary::SetUp();
        c_ = {Ws<PFN_WSAPIConfigurationCheck>("WSAPIConfigurationCheck"), Ws<PFN_WSAPIAccessInit>("WSAPIAccessInit"),
              Ws<PFN_WSAPIAccessEnd>("WSAPIAccessEnd"), Ws<PFN_WSAPIGetErrorDetail>("WSAPIGetErrorDetail"),
              Ws<PFN_WSAPIGetAuthCapability>("WSAPIGetAuthCapability"), Ws<PFN_WSAPILogin>("WSAPILogin"),
              Ws<PFN_WSAPILogout>("WSAPILogout")};
        // A name that isn't found would leave a null pointer for a test to call. A fatal failure
        // here in SetUp keeps the test body from running.
        ASSERT_TRUE(c_.check && c_.init && c_.end && c_.detail && c_.capability && c_.login && c_.logout);
    }
    // Takes the port and the secure flag from the check's answer, since the device opens no
    // session on another port. The caller ends the handle with c_.end and tests it for null first.
    HANDLE Open()
    {
        WebServiceConfig config = {};
        EXPECT_EQ(0u, c_.check(0.0, WS_INTERFACE_VERSION, "10.1.2.3", &config));
        return c_.init(0.0, 0, nullptr, "10.1.2.3", config.port, config.secure);
    }
    Conversation c_ = {};
};

TEST_F(WebService, OffersEveryFunction)
{
    static const char *const kNames[] = {
        "WSAPIConfigurationCheck", "WSAPIAccessInit", "WSAPIAccessEnd", "WSAPIGetErrorDetail",
        "WSAPIGetAuthCapability", "WSAPILogin", "WSAPILogout", "WSAPIGetDeviceInfo", "WSAPIGetDeviceInfoDetail",
        "WSAPIGetPrinterEncryptionSetting", "WSAPIGetDevicePermanentSetting", "WSAPIGetFileInfo",
        "WSAPIGetMiddleServerSetting"};
    // Stops the build when a name is added or dropped without the count being changed.
    static_assert(ARRAYSIZE(kNames) == 13, "the client's functions");
    for (const char *name : kNames)
        EXPECT_NE(nullptr, Ws<FARPROC>(name)) << name;
}

TEST_F(WebService, ConversationWithTheDevice)
{
    Scenario(kDevice);
    WebServiceConfig config = {};
    ASSERT_EQ(0u, c_.check(0.0, WS_INTERFACE_VERSION, "10.1.2.3", &config));
    EXPECT_EQ(8443, config.port);
    EXPECT_EQ(1, config.secure);
    EXPECT_EQ(0, config.unavailable);
    EXPECT_EQ(nullptr, c_.init(0.0, 0, nullptr, "10.1.2.3", 80, 1));   // another port: no session
    HANDLE h = c_.init(0.0, 0, nullptr, "10.1.2.3", config.port, config.secure);
    ASSERT_NE(nullptr, h);
    // Kind 2 counts open access sessions, so the refused port above has left none; kind 3, used
    // below, counts logins.
    EXPECT_EQ(1, outstanding_(2));

    AuthCapability cap;
    // Filled with a pattern so that a field the call leaves unwritten shows: the scenario sets no
    // flag, yet the flag must come back as 0.
    memset(&cap, 0xAB, sizeof cap);
    ASSERT_EQ(0u, c_.capability(h, &cap));
    EXPECT_STREQ("Server", cap.authType);
    EXPECT_STREQ("AccountPassword", cap.accountTrackType);
    // Servers are packed in the order of their numbers: numbers 1 and 4 give a count of 2, and
    // number 4 sits at index 1. An index is therefore not a server number.
    EXPECT_EQ(2, cap.serverCount);
    EXPECT_EQ(4, cap.servers[1].number);
    EXPECT_STREQ("Branch office", cap.servers[1].name);
    EXPECT_EQ(0, cap.flag);
    EXPECT_EQ(77u, cap.middleServerStamp);

    // Credentials: a wrong password, an unknown department, then a good user and department.
    LoginRequest user = {0, "alice", "wrong", "", "", 1, ""};
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.login(h, &user, nullptr, nullptr));
    EXPECT_STREQ("AuthIllegalPassword", c_.detail(h));
    // Mode 2 logs in by department alone, with the user fields empty, so the key is about the
    // department; mode 0 carries the user, and below the department as well.
    LoginRequest department = {2, "", "", "0007", "99", 1, ""};
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.login(h, &department, nullptr, nullptr));
    EXPECT_STREQ("AuthNotFoundTrack", c_.detail(h));
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.login(h, nullptr, nullptr, nullptr));   // flag clear: credentials needed
    LoginRequest both = {0, "alice", "s3cret", "0042", "99", 1, ""};
    EXPECT_EQ(0u, c_.login(h, &both, nullptr, nullptr));
    // The three refused logins before this one are not counted, so a single logout is enough.
    EXPECT_EQ(1, outstanding_(3));

    PrinterEncryptionSetting enc = {};
    ASSERT_EQ(0u, Ws<PFN_WSAPIGetPrinterEncryptionSetting>("WSAPIGetPrinterEncryptionSetting")(h, &enc));
    EXPECT_STREQ("UserDefined", enc.keyType);
    EXPECT_STREQ("phrase", enc.passphrase);
    // Filled with 0xEE to show that the whole block is written: the last byte, which no scenario
    // line sets, must be 0.
    std::vector<BYTE> hf(WS_HEADER_FOOTER_BYTES, 0xEE);
    ASSERT_EQ(0u, Ws<PFN_WSAPIGetDevicePermanentSetting>("WSAPIGetDevicePermanentSetting")(h, 5, hf.data()));
    // The i16 value at offset 0 is stored low byte first: 2 + (0 << 8) = 2.
    EXPECT_EQ(2, hf[0] | hf[1] << 8);
    EXPECT_STREQ("Floor 3", (const char *)&hf[38]);
    EXPECT_EQ(0, hf.back());
    std::vector<BYTE> profiles(WS_PROFILE_INFO_BYTES);
    WsFileInfoRequest request = {0, 1, 20, 0};
    ASSERT_EQ(0u, Ws<PFN_WSAPIGetFileInfo>("WSAPIGetFileInfo")(h, 8, &request, profiles.data()));
    EXPECT_EQ(1, profiles[0]);
    // The scenario has a ws-file line for 8 and none for 9, so the second query is refused with a
    // key and the session stays usable.
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, Ws<PFN_WSAPIGetFileInfo>("WSAPIGetFileInfo")(h, 9, &request, profiles.data()));
    EXPECT_STREQ("NotSupported", c_.detail(h));

    EXPECT_EQ(0u, c_.logout(h));
    EXPECT_EQ(0u, c_.end(h));
    EXPECT_EQ(0, outstanding_(2));
    EXPECT_EQ(0, outstanding_(3));
    EXPECT_EQ(1u, c_.end(h));   // a stale handle is refused
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("WSAPIConfigurationCheck \"10.1.2.3\" 31.09\n"));
    EXPECT_NE(std::string::npos, log.find("WSAPIAccessInit \"10.1.2.3\" port=8443 secure=1\n"));
    // A password is logged as a verdict, right or wrong, and as "-" where none was given.
    EXPECT_NE(std::string::npos, log.find("WSAPILogin mode=0 user=\"alice\" password=wrong department=\"\" "
                                          "department-password=- server=1\n"));
    EXPECT_NE(std::string::npos, log.find("WSAPILogin no credentials\n"));
    EXPECT_EQ(std::string::npos, log.find("s3cret"));   // the device never logs a password
}

TEST_F(WebService, FailuresAndErrorKeysByFunction)
{
    // Unreachable: the key goes to the library, read without a session.
    Scenario(kDevice);
    WebServiceConfig config = {};
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.check(0.0, WS_INTERFACE_VERSION, "10.9.9.9", &config));
    EXPECT_STREQ("DeviceNotFound", c_.detail(nullptr));
    // The address is right this time, so the refusal comes from the interface version 30.0 alone,
    // and its key replaces the one of the failure before.
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.check(0.0, 30.0, "10.1.2.3", &config));
    EXPECT_STREQ("UnsupportedVersion", c_.detail(nullptr));

    // A scripted result decides the call even for a device that would otherwise be reached, and
    // the scripted key is what the error call then returns.
    Scenario((std::string(kDevice) + "ws-result WSAPIConfigurationCheck = 4\n"
                                     "ws-error WSAPIConfigurationCheck = AuthServerBusy\n"
                                     "ws-unavailable = 1\n")
                 .c_str());
    EXPECT_EQ(4u, c_.check(0.0, WS_INTERFACE_VERSION, "10.1.2.3", &config));
    EXPECT_STREQ("AuthServerBusy", c_.detail(nullptr));
    EXPECT_NE(std::string::npos, Log().find("WSAPIConfigurationCheck result 4\n"));

    // An unavailable device still answers the check with 0 and only sets the flag, so a caller
    // must look at both. The access call has no code to return: its scripted failure shows as a
    // null handle.
    Scenario((std::string(kDevice) + "ws-unavailable = 1\nws-result WSAPIAccessInit = 1\n").c_str());
    ASSERT_EQ(0u, c_.check(0.0, WS_INTERFACE_VERSION, "10.1.2.3", &config));
    EXPECT_EQ(1, config.unavailable);
    EXPECT_EQ(nullptr, c_.init(0.0, 0, nullptr, "10.1.2.3", config.port, config.secure));

    // With the flag set a login needs no credentials, so the refusal below comes from the scripted
    // result and not from the null request.
    Scenario((std::string(kDevice) + "ws-result WSAPIGetAuthCapability = 6\nws-result WSAPILogin = 4\n"
                                     "ws-error WSAPILogin = AuthAccessDenied\nws-flag = 1\n")
                 .c_str());
    HANDLE h = Open();
    ASSERT_NE(nullptr, h);
    AuthCapability cap = {};
    EXPECT_EQ(6u, c_.capability(h, &cap));
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.login(h, nullptr, nullptr, nullptr));
    EXPECT_STREQ("AuthAccessDenied", c_.detail(h));
    // A refused login leaves nothing open, so the session can be ended without a logout.
    EXPECT_EQ(0, outstanding_(3));
    EXPECT_EQ(0u, c_.end(h));
}

TEST_F(WebService, MiddleServerFormAndLogin)
{
    Scenario((std::string(kDevice) +
              "ws-auth-type = MiddleServer\n"
              "ws-form-name = Campus\n"
              "ws-form-trailer = end of form\n"
              "ws-form-value uid = u-17\n"
              "ws-item 1 type = 1\n"
              "ws-item 1 key = uid\n"
              "ws-item 1 label = User ID\n"
              "ws-item 1 entry-kind = 1\n"
              "ws-item 2 type = 2\n"
              "ws-item 2 number-default = -5\n"
              "ws-item 2 number-max = 100\n"
              "ws-item 3 type = 6\n"
              "ws-item 3 choice 2 = b, Second\n"
              "ws-item 3 choice 1 = a, First\n"
              "ws-item 4 type = 4\n"
              "ws-item 4 month = 12\n"
              "ws-item 4 date-kind = 4\n")
                 .c_str());
    HANDLE h = Open();
    ASSERT_NE(nullptr, h);
    std::unique_ptr<MiddleServerSetting> s(new MiddleServerSetting);
    // The pattern would stay in items the device doesn't have; the fifth item's type must come
    // back as 0.
    memset(s.get(), 0xCD, sizeof *s);
    auto get = Ws<PFN_WSAPIGetMiddleServerSetting>("WSAPIGetMiddleServerSetting");
    char language[WS_LANGUAGE_BYTES] = "Zh_Tw";
    ASSERT_EQ(0u, get(h, language, s.get()));
    EXPECT_STREQ("Campus", s->Name);
    EXPECT_EQ(4, s->ItemCount);
    // The scenario numbers items from 1 and the array from 0, so "ws-item 1" is Items[0].
    EXPECT_EQ(1, s->Items[0].ItemNumber);
    EXPECT_STREQ("uid", s->Items[0].Key);
    EXPECT_STREQ("User ID", s->Items[0].Label);
    EXPECT_EQ(1, s->Items[0].EntryKind);
    EXPECT_EQ(-5, s->Items[1].NumberDefault);
    EXPECT_EQ(100, s->Items[1].NumberMax);
    EXPECT_EQ(2, s->Items[2].Choices.Count);
    // A choice's place comes from its number and not from the order of the lines: choice 2 is
    // written first but lands in Entries[1].
    EXPECT_STREQ("Second", s->Items[2].Choices.Entries[1].Text);
    // Date parts are texts, so the month 12 comes back as "12".
    EXPECT_STREQ("12", s->Items[3].DateParts[0]);
    EXPECT_EQ(4, s->Items[3].DateKind);
    EXPECT_EQ(0, s->Items[4].Type);
    EXPECT_STREQ("end of form", s->TrailingText);
    EXPECT_NE(std::string::npos, Log().find("WSAPIGetMiddleServerSetting \"Zh_Tw\"\n"));

    char key[] = "uid", value[] = "u-17", trailer[] = "end of form";
    MiddleServerLoginInput input = {};
    input.trailingText = trailer;
    input.entryCount = 2;
    // An entry is a key, the count of its values and the values. The second has a count of 0 and
    // is logged as having no value.
    input.entries[0] = {key, 1, {value}};
    input.entries[1] = {key, 0, {}};
    // The form name must be the device's own, "Campus"; another name is refused before any value
    // matters.
    EXPECT_EQ((DWORD)WS_RESULT_DETAIL, c_.login(h, nullptr, "Other", &input));
    EXPECT_STREQ("AuthServerSettingError", c_.detail(h));
    EXPECT_EQ(0u, c_.login(h, nullptr, "Campus", &input));
    // The log says whether each value is the expected one, never the value.
    EXPECT_NE(std::string::npos, Log().find("WSAPILogin middle-server form=\"Campus\" trailer=\"end of form\" entries=2\n"
                                            "  \"uid\" = right\n  \"uid\" (no value)\n"));
    EXPECT_EQ(std::string::npos, Log().find("u-17"));
    // The entry points at this buffer, so the change to "x-17" reaches the next login without
    // building the input again. The login still succeeds; just the verdict in the log turns to
    // wrong.
    value[0] = 'x';
    EXPECT_EQ(0u, c_.login(h, nullptr, "Campus", &input));
    EXPECT_NE(std::string::npos, Log().find("  \"uid\" = wrong\n"));
    EXPECT_EQ(0u, c_.logout(h));
    EXPECT_EQ(0u, c_.end(h));

    // A count the device gives beyond its items, and a scripted failure of the fetch.
    Scenario((std::string(kDevice) + "ws-form-count = 12\nws-result WSAPIGetMiddleServerSetting = 4\n"
                                     "ws-error WSAPIGetMiddleServerSetting = AuthServerError\n")
                 .c_str());
    h = Open();
    ASSERT_NE(nullptr, h);
    // The failed fetch leaves the handle open: its key is read on it, and it must still be ended.
    EXPECT_EQ(4u, get(h, language, s.get()));
    EXPECT_STREQ("AuthServerError", c_.detail(h));
    EXPECT_EQ(0u, c_.end(h));
}
