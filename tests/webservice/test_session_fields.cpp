// What a session reads from the device's capability, held to its fields, and the device's names
// of the description languages.
#include <gtest/gtest.h>
#include <string.h>

#include "test_support.h"
#include "web_service_session.h"

// Checks the field readers on a zeroed session filled by hand: the account-track text becomes a
// code or 0, the server count is held to its range, and a description's language name becomes the
// device's.
TEST(SessionFields, AccountTrackTypeAndServerCount)
{
    WebServiceSession s = {};
    struct Case {
        const char *text;
        WORD type;
    } types[] = {{"None", 1}, {"AccountPassword", 2}, {"Password", 3}, {"OnWithUserAuthentication", 4},
                 {"password", 0}, {"Passwords", 0}, {"", 0}};
    for (const Case &c : types) {
        // Cleared for each case because memcpy brings no terminator: the rest of "AccountPassword"
        // would otherwise follow "Password".
        memset(s.capability.accountTrackType, 0, WS_TYPE_TEXT_BYTES);
        memcpy(s.capability.accountTrackType, c.text, strlen(c.text));
        EXPECT_EQ(c.type, GetAccountTrackType(&s)) << c.text;
    }
    // A text that fills its field is read no further.
    memcpy(s.capability.accountTrackType, "PasswordPasswordPasswordPassword", WS_TYPE_TEXT_BYTES);
    s.capability.serverCount = 0;
    EXPECT_EQ(0, GetAccountTrackType(&s));
    EXPECT_EQ(0, GetAccountTrackType(nullptr));

    // Pairs of the device's count and the count handed out: -3 gives 0, 25 gives 20.
    const INT16 counts[][2] = {{-3, 0}, {0, 0}, {7, 7}, {20, 20}, {25, 20}, {32767, 20}};
    for (const auto &c : counts) {
        s.capability.serverCount = c[0];
        EXPECT_EQ(c[1], GetAuthServerCount(&s)) << c[0];
    }
    EXPECT_EQ(0, GetAuthServerCount(nullptr));
    EXPECT_FALSE(IsMiddleServerAuthEnabled(nullptr, nullptr, nullptr));
}

TEST(SessionFields, DeviceLanguageNames)
{
    EXPECT_STREQ("Ja", DeviceLanguageNames[0]);
    EXPECT_STREQ("Zh_Tw", DeviceLanguageNames[16]);
    EXPECT_STREQ("Pl", DeviceLanguageNames[27]);
    EXPECT_STREQ("aa", DeviceLanguageNames[28]);
    EXPECT_STREQ("zu", DeviceLanguageNames[139]);
    EXPECT_STREQ("Other", DeviceLanguageNames[140]);
    // A known name is sent in the table's spelling, "HE" as "he"; an unknown one goes unchanged,
    // cut to 31 characters.
    struct Case {
        const char *description, *sent;
    } cases[] = {{"ZH-TW", "Zh_Tw"}, {"ZH-CN", "Zh_Cn"}, {"JA", "Ja"},       {"KO", "Ko"},
                 {"HE", "he"},       {"OTHER", "Other"}, {"EN-US", "EN-US"}, {"0c0a", "0c0a"},
                 {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}};
    for (const Case &c : cases) {
        CHAR name[WS_LANGUAGE_BYTES];
        // The filling shows whether the last byte is cleared after a short name too.
        memset(name, 'x', sizeof name);
        GetDeviceLanguageName(WP(W(c.description)), name);
        EXPECT_STREQ(c.sent, name) << c.description;
        EXPECT_EQ(0, name[WS_LANGUAGE_BYTES - 1]);
    }
}
