// The settings-installation error texts loaded from the description data.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include "ermsg.h"
#include "test_support.h"

namespace {

PddFile *OpenLinuxPath(const std::string &path)
{
    WCHAR w[MAX_PATH * 2];
    return PlatToWindowsPath(path.c_str(), w, ARRAYSIZE(w)) ? PddOpen(w) : nullptr;
}

std::string FromCp932(LPCSTR s)
{
    WCHAR w[400];
    MultiByteToWideChar(932, 0, s, -1, w, ARRAYSIZE(w));
    return U8(w);
}

class ErMsgTest : public ::testing::Test {
protected:
    void TearDown() override { FreeErMsgTexts(); }
};

TEST_F(ErMsgTest, KeysMatchIgnoringCaseAndTheFirstRecordWins)
{
    PddFile *file = OpenLinuxPath(std::string(FIXTURE_DIR) + "/ermsg.zpd");
    ASSERT_NE(nullptr, file);
    LoadErMsgTexts(file);
    PddClose(file);
    EXPECT_STREQ("three", GetErMsgText(3));
    EXPECT_STREQ("", ErMsgTable[5].text);   // too long for its block: the block stays empty
    EXPECT_STREQ("", GetErMsgText(5));
    EXPECT_STREQ("other", GetErMsgText(0));   // not loaded: the text for any other code
    EXPECT_STREQ("other", GetErMsgText(99));
    EXPECT_STREQ("other", GetErMsgText(-1));
}

TEST_F(ErMsgTest, WithoutTheSectionEveryTextIsEmpty)
{
    LoadErMsgTexts(nullptr);
    EXPECT_STREQ("", GetErMsgText(0));
    EXPECT_STREQ("", GetErMsgText(15));
}

TEST_F(ErMsgTest, TheSampleModelHasATextForEveryCode)
{
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_NE(nullptr, file);
    LoadErMsgTexts(file);
    PddClose(file);
    for (int code = 0; code <= 15; code++) {
        SCOPED_TRACE(code);
        EXPECT_NE(0, lstrlenA(GetErMsgText(code)));
    }
    EXPECT_EQ("設定を保存できませんでした。", FromCp932(GetErMsgText(4)));
}

}  // namespace
