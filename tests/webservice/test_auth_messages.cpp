// The messages of a verification's outcome by result code and error key, and the code of the
// device's encryption key type.
#include <gtest/gtest.h>

#include "auth_verify.h"
#include "websvc_fixture.h"

TEST(AuthMessages, ByResultCodeAndErrorKey)
{
    ASSERT_TRUE(LoadDriverAuthMessages());
    struct Case {
        DWORD code;
        const char *key, *message;
    } cases[] = {
        {0, nullptr, "認証に成功しました。"},
        {1, nullptr, "認証できませんでした。"},
        {6, "AuthIllegalPassword", "認証できませんでした。"},   // the code decides first
        {4, "authillegalPASSWORD", "パスワードが正しくありません。"},
        {4, "AuthIllegalAccount", "ユーザー名が正しくありません。"},
        {2, "AuthAccessDenied", "アクセスが拒否されました。"},
        {4, "AuthIllegalPasswordX", "認証中にエラーが発生しました。"},
        {4, "", "認証中にエラーが発生しました。"},
        {4, nullptr, "認証中にエラーが発生しました。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + (c.key ? c.key : "(null)"));
        LPCWSTR message = GetAuthResultMessage(c.code, c.key);
        ASSERT_NE(nullptr, message);
        EXPECT_EQ(c.message, U8(message));
    }
    // Every row of the sample has its text ("AuthServerBusy": 433).
    ASSERT_NE(nullptr, GetAuthResultMessage(4, "AuthServerBusy"));
    EXPECT_EQ(0u, U8(GetAuthResultMessage(4, "AuthServerBusy")).find("認証サーバーが混み合っています。"));
    FreeAuthMessageTable();
    EXPECT_EQ(nullptr, GetAuthResultMessage(0, nullptr));
    EXPECT_EQ(nullptr, GetAuthCaptionText());
}

TEST(AuthMessages, EncryptionKeyTypeCodes)
{
    struct Case {
        const char *text;
        WORD code;
    } cases[] = {{"FactoryDefault", 1}, {"userdefined", 2}, {"UNIDENTIFIED", 3}, {"Unidentified ", 0}, {"", 0},
                 {nullptr, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(c.code, GetEncryptionKeyTypeCode(c.text)) << (c.text ? c.text : "(null)");
}
