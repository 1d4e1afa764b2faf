// The window-free rules of the authentication dialogs and the Initialize page.
#include <gtest/gtest.h>
#include <string.h>

#include <memory>
#include <string>

#include "auth_settings.h"
#include "cipher.h"
#include "edit_rules.h"
#include "job_checks.h"
#include "pdd_reader.h"
#include "test_support.h"
#include "typed_texts.h"

namespace {

// The sample model's device option definitions, built with the model flags a test chooses.
class AuthRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.InterimAuthenticSetting = 1;
        model.AuthenticationServerSetting = 1;
        model.AuthenticationVerify = 1;
        savedModel = g_pModelInfo;
        g_pModelInfo = &model;
        std::u16string path = WinPath(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
        PddFile *file = PddOpen(WP(path));
        ASSERT_NE(nullptr, file);
        defs = BuildDevOptionDefs(file);
        PddClose(file);
        ASSERT_NE(nullptr, defs);
        savedDefs = g_pDevOptionDefs;
        g_pDevOptionDefs = defs;
    }
    void TearDown() override
    {
        g_pDevOptionDefs = savedDefs;
        FreeDevOptionDefs(defs);
        g_pModelInfo = savedModel;
    }
    void Choose(const char *userAuth, const char *track = "DevAccountTrack_Dis")
    {
        ASSERT_TRUE(SetDevOptionValue(&options, defs, "DevUserAuthentication", userAuth));
        ASSERT_TRUE(SetDevOptionValue(&options, defs, "DevAccountTrack", track));
    }

    ModelInfo model = {};
    ModelInfo *savedModel = nullptr;
    DeviceOptionDef *defs = nullptr, *savedDefs = nullptr;
    DeviceOption options = {};
};

TEST_F(AuthRules, KindsFromTheDeviceOnlyWithAutomaticAcquisitionAndAnAnswer)
{
    Choose("DevUserAuthentic_Engin", "DevAccountTrack_Ena");
    const AuthDeviceAnswer server = {TRUE, 2 /* "Server" */, 4};
    const AuthDeviceAnswer unreached = {FALSE, 2, 4};
    // Acquisition off: the device's "Server" does not matter.
    EXPECT_EQ(USER_AUTH_DEVICE, GetUserAuthKind(&model, &options, defs, &server));
    EXPECT_EQ(1, GetAccountTrackKind(&options, defs, &server));
    options.AutoAcquisition = 1;
    EXPECT_EQ(USER_AUTH_SERVER, GetUserAuthKind(&model, &options, defs, &server));
    EXPECT_EQ(4, GetAccountTrackKind(&options, defs, &server));
    EXPECT_EQ(USER_AUTH_DEVICE, GetUserAuthKind(&model, &options, defs, &unreached));
    const AuthDeviceAnswer device = {TRUE, 3 /* "Device" */, 1 /* none */};
    EXPECT_EQ(USER_AUTH_DEVICE, GetUserAuthKind(&model, &options, defs, &device));
    EXPECT_EQ(0, GetAccountTrackKind(&options, defs, &device));
    const AuthDeviceAnswer middle = {TRUE, 4 /* "MiddleServer" */, 3};
    EXPECT_EQ(USER_AUTH_OFF, GetUserAuthKind(&model, &options, defs, &middle));
    EXPECT_EQ(3, GetAccountTrackKind(&options, defs, &middle));
}

TEST_F(AuthRules, KindsFromTheDeviceOptions)
{
    struct Case {
        const char *auth;
        DWORD interim;
        INT kind;
    } cases[] = {
        {"DevUserAuthentic_Dis", 1, USER_AUTH_OFF},        {"DevUserAuthentic_Engin", 1, USER_AUTH_DEVICE},
        {"DevUserAuthentic_GeneralSV", 1, USER_AUTH_SERVER}, {"DevUserAuthentic_InterSV", 1, USER_AUTH_MIDDLE_SERVER},
        {"DevUserAuthentic_InterSV", 0, USER_AUTH_OFF},
    };
    for (const Case &c : cases) {
        Choose(c.auth);
        model.InterimAuthenticSetting = c.interim;
        EXPECT_EQ(c.kind, GetUserAuthKind(&model, &options, defs, nullptr)) << c.auth << " " << c.interim;
    }
    model.InterimAuthenticSetting = 1;
    Choose("DevUserAuthentic_Dis", "DevAccountTrack_Dis");
    EXPECT_EQ(0, GetAccountTrackKind(&options, defs, nullptr));
    Choose("DevUserAuthentic_Dis", "DevAccountTrack_Ena");
    EXPECT_EQ(1, GetAccountTrackKind(&options, defs, nullptr));
}

TEST_F(AuthRules, StatesFollowTheKinds)
{
    struct Case {
        INT user, track, type;
        BOOL reached;
        UserAuthStates want;   // on, radios, user fields, server shown, server, department, verify shown, verify
    } cases[] = {
        {0, 0, 1, TRUE, {0, 0, 0, 1, 0, 0, 1, 0}},
        {1, 0, 0, TRUE, {1, 1, 0, 1, 0, 0, 1, 1}},
        {1, 3, 1, TRUE, {1, 1, 1, 1, 0, 0, 1, 1}},     // track 3 only without user authentication
        {0, 3, 1, FALSE, {0, 0, 0, 1, 0, 1, 1, 0}},
        {2, 4, 1, TRUE, {1, 1, 1, 1, 1, 1, 1, 1}},
        {3, 2, 1, TRUE, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0, 4, 0, TRUE, {0, 0, 0, 1, 0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        UserAuthStates s;
        GetUserAuthStates(&model, c.user, c.track, c.type, c.reached, &s);
        EXPECT_EQ(0, memcmp(&s, &c.want, sizeof s)) << c.user << "/" << c.track << "/" << c.type;
    }
    model.AuthenticationServerSetting = 0;
    model.AuthenticationVerify = 0;
    UserAuthStates s;
    GetUserAuthStates(&model, 2, 1, 1, TRUE, &s);
    EXPECT_FALSE(s.serverShown || s.server || s.verifyShown || s.verify);
}

// A registered user without a name is warned under device or server authentication; the public
// user, a named user, authentication off and the middle server are not.
TEST_F(AuthRules, MissingCredentials)
{
    std::unique_ptr<OEMDEV> oem(new OEMDEV());
    struct Case {
        const char *auth;
        BYTE type;
        const WCHAR *name;
        DWORD interim;
        BOOL missing;
    } cases[] = {
        {"DevUserAuthentic_Engin", 1, L"", 1, TRUE},         {"DevUserAuthentic_GeneralSV", 1, L"", 1, TRUE},
        {"DevUserAuthentic_Engin", 0, L"", 1, FALSE},        {"DevUserAuthentic_Engin", 1, L"alice", 1, FALSE},
        {"DevUserAuthentic_Engin", 2, L"alice", 1, TRUE},    {"DevUserAuthentic_Dis", 1, L"", 1, FALSE},
        {"DevUserAuthentic_InterSV", 1, L"", 1, FALSE},
    };
    for (const Case &c : cases) {
        Choose(c.auth);
        oem->byUserType = c.type;
        lstrcpynW(oem->szAuthUserName, c.name, 81);
        EXPECT_EQ(c.missing, IsAuthCredentialMissing(&model, &options, defs, oem.get()))
            << c.auth << " " << (int)c.type;
    }
}

TEST(AccessNumber, FourDigitsFromTwo)
{
    for (const char *ok : {"", "0002", "9999", "1234"})
        EXPECT_EQ(ANF_NONE, CheckAccessNumberA(ok)) << ok;
    struct Bad {
        const char *text;
        AccessNumberFault fault;
    };
    for (const Bad &bad : {Bad{"0001", ANF_RANGE}, Bad{"0000", ANF_RANGE}, Bad{"2", ANF_LENGTH}, Bad{"123", ANF_LENGTH},
                           Bad{"12345", ANF_LENGTH}, Bad{"12a4", ANF_CHARACTERS}, Bad{" 123", ANF_CHARACTERS}})
        EXPECT_EQ(bad.fault, CheckAccessNumberA(bad.text)) << bad.text;
    EXPECT_EQ(ANF_CHARACTERS, CheckAccessNumber(L"12\uFF13" L"4"));
}

// Where the description gives a name or password no input rule, what enters without its dialog
// (a job's record, a value given to the print command) is held to the length the dialog takes:
// a department password of 9 characters is refused, though its enciphered field has room for 72.
TEST(TypedTexts, WithoutARuleTheDialogsLengthHolds)
{
    ASSERT_EQ(nullptr, FindEditRuleByKeyword("DepartmentPassword")) << "no input rules are loaded here";
    const struct {
        const char *key;
        TypedText text;
    } cases[] = {{"szDepartmentPass", TT_DEPT_PASS}, {"szAuthUserPass", TT_USER_PASS},
                 {"szSecretPrintPass", TT_SECURE_PASS}, {"szExpensePass", TT_EXPENSE_PASS}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const size_t longest = (size_t)TypedTextLimit(c.text);
        SettingVerdict verdict;
        EXPECT_TRUE(CheckJobTextRule(c.key, WP(std::u16string(longest, u'7')), &verdict));
        EXPECT_FALSE(CheckJobTextRule(c.key, WP(std::u16string(longest + 1, u'7')), &verdict));
    }
    std::unique_ptr<OEMDEV> oem(new OEMDEV());
    StoreDialogPassword(NULL, "123456789", oem->szDepartmentPass, sizeof oem->szDepartmentPass,
                        &oem->nDepartmentPassLen);
    JobValueRefusal refusal = {};
    EXPECT_FALSE(CheckJobValues(NULL, oem.get(), &refusal));
    EXPECT_STREQ("szDepartmentPass", refusal.field);
    EXPECT_EQ(JVF_LENGTH, refusal.fault);
    EXPECT_EQ(8, refusal.hi);
}

// Cut at 128 bytes, or at 127 when a double-byte character would be split.
TEST(EmailCut, NeverSplitsADoubleByteCharacter)
{
    std::string ascii(130, 'a');
    EXPECT_EQ(128, EmailCutLength(ascii.c_str(), 130, 128));
    EXPECT_EQ(20, EmailCutLength(ascii.c_str(), 20, 128));
    // 127 ASCII bytes and then a two-byte character (the code page is 932 in the tests).
    std::string split(127, 'a');
    split += "\x82\xa0";
    EXPECT_EQ(127, EmailCutLength(split.c_str(), 129, 128));
    std::string whole(126, 'a');
    whole += "\x82\xa0" "b";
    EXPECT_EQ(128, EmailCutLength(whole.c_str(), 129, 128));
}

// A typed password replaces the field; a cleared one leaves no byte of the old one behind.
TEST(DialogPassword, StoredEncipheredAndClearedWhole)
{
    CHAR field[73];
    memset(field, 0x5a, sizeof field);
    SHORT length = -1;
    INT32 n = StoreDialogPassword(NULL, "secret", field, sizeof field, &length);
    EXPECT_GT(n, 0);
    EXPECT_EQ(n, length);
    CHAR shown[128];
    ShowDialogPassword(NULL, field, sizeof field, length, shown, sizeof shown);
    EXPECT_STREQ("secret", shown);
    EXPECT_EQ(0, StoreDialogPassword(NULL, "", field, sizeof field, &length));
    EXPECT_EQ(0, length);
    const CHAR zero[73] = {};
    EXPECT_EQ(0, memcmp(field, zero, sizeof field));
    // A length that the field cannot hold shows nothing.
    ShowDialogPassword(NULL, field, sizeof field, 500, shown, sizeof shown);
    EXPECT_STREQ("", shown);
}

}  // namespace
