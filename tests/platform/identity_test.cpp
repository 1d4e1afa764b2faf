// User identity: the token user's SID, its text form found at run time as the driver finds it,
// account lookup with its size protocol, and a thread without a token.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <sddl.h>
#include <vector>
#include "test_support.h"

namespace {

typedef BOOL(WINAPI *CONVERTSID)(PSID, LPWSTR *);

class IdentityTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlatSetConfig("WINPLAT_USER_SID", nullptr);
        PlatSetConfig("WINPLAT_USER", nullptr);
    }
};

std::vector<BYTE> TokenUserInfo()
{
    HANDLE token;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD need = 0;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, NULL, 0, &need));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buf.data(), need, &need));
    EXPECT_TRUE(CloseHandle(token));
    return buf;
}

// As the driver does it: ADVAPI32.DLL of the system directory, looked up by name at each call.
std::string SidText(PSID sid)
{
    WCHAR path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    lstrcpyW(path + n, L"\\ADVAPI32.DLL");
    HMODULE advapi = LoadLibraryW(path);
    EXPECT_NE(nullptr, advapi);
    CONVERTSID convert = (CONVERTSID)GetProcAddress(advapi, "ConvertSidToStringSidW");
    EXPECT_NE(nullptr, convert);
    LPWSTR text = nullptr;
    std::string out = convert && convert(sid, &text) ? U8(text) : std::string("(failed)");
    LocalFree(text);
    FreeLibrary(advapi);
    return out;
}

TEST_F(IdentityTest, TokenUserIsTheConfiguredSid)
{
    // The authority and sub-authorities come back in canonical decimal form.
    PlatSetConfig("WINPLAT_USER_SID", "s-1-0x000000000005-21-4294967295-7-1001");
    std::vector<BYTE> info = TokenUserInfo();
    PSID sid = ((TOKEN_USER *)info.data())->User.Sid;
    EXPECT_TRUE(IsValidSid(sid));
    EXPECT_EQ(8u + 4 * 4, GetLengthSid(sid));
    EXPECT_EQ("S-1-5-21-4294967295-7-1001", SidText(sid));

    // An authority beyond 32 bits is written in 12 hexadecimal digits.
    PlatSetConfig("WINPLAT_USER_SID", "S-1-0x00345678ABcd-0-4294967295");
    info = TokenUserInfo();
    EXPECT_EQ("S-1-0x00345678ABCD-0-4294967295", SidText(((TOKEN_USER *)info.data())->User.Sid));
}

TEST_F(IdentityTest, LookupAccountSidNamesTheCurrentUser)
{
    PlatSetConfig("WINPLAT_USER", "taro");
    std::vector<BYTE> info = TokenUserInfo();
    PSID sid = ((TOKEN_USER *)info.data())->User.Sid;
    WCHAR name[3], domain[64];
    DWORD cchName = ARRAYSIZE(name), cchDomain = ARRAYSIZE(domain);
    SID_NAME_USE use = SidTypeInvalid;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(LookupAccountSidW(NULL, sid, name, &cchName, domain, &cchDomain, &use));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(5u, cchName);   // "taro" and the NUL
    EXPECT_EQ((DWORD)lstrlenA(PlatGetConfig("WINPLAT_COMPUTER")) + 1, cchDomain);
    WCHAR full[8];
    cchName = ARRAYSIZE(full);
    ASSERT_TRUE(LookupAccountSidW(NULL, sid, full, &cchName, domain, &cchDomain, &use));
    EXPECT_EQ("taro", U8(full));
    EXPECT_EQ(4u, cchName);
    EXPECT_EQ(PlatGetConfig("WINPLAT_COMPUTER"), U8(domain));
    EXPECT_EQ(SidTypeUser, use);

    BYTE other[16] = {1, 2, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0, 7, 0, 0, 0};   // S-1-5-18-7
    cchName = ARRAYSIZE(full);
    EXPECT_FALSE(LookupAccountSidW(NULL, other, full, &cchName, domain, &cchDomain, &use));
    EXPECT_EQ((DWORD)ERROR_NONE_MAPPED, GetLastError());
}

TEST_F(IdentityTest, ThreadsHaveNoTokenAndBadHandlesFail)
{
    HANDLE token = (HANDLE)(ULONG_PTR)0x1111;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ((DWORD)ERROR_NO_TOKEN, GetLastError());

    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    ASSERT_TRUE(CloseHandle(token));
    DWORD need = 0;
    BYTE buf[128];
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, buf, sizeof buf, &need));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());

    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_DEFAULT, &token));
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, buf, sizeof buf, &need));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    CloseHandle(token);

    PlatSetConfig("WINPLAT_USER_SID", "S-1-5-x");
    EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_EQ((DWORD)ERROR_INVALID_SID, GetLastError());

    LPWSTR text = nullptr;
    BYTE bad[8] = {2, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(ConvertSidToStringSidW(bad, &text));
    EXPECT_EQ((DWORD)ERROR_INVALID_SID, GetLastError());
    EXPECT_EQ(nullptr, text);
}

}  // namespace
