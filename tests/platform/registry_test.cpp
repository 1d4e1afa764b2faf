// The registry: the per-user key as the driver builds it, value types and the size protocol,
// access rights, case-insensitive names, deletion, and bad handles and paths.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <sddl.h>
#include <vector>
#include "test_support.h"

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { PlatRegistryReset(); }
    void TearDown() override { PlatRegistryReset(); }
};

std::u16string UserSid()
{
    HANDLE token;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buf[128];
    DWORD len = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buf, sizeof buf, &len));
    CloseHandle(token);
    LPWSTR text = nullptr;
    EXPECT_TRUE(ConvertSidToStringSidW(((TOKEN_USER *)buf)->User.Sid, &text));
    std::u16string s = W(U8(text));
    LocalFree(text);
    return s;
}

std::vector<std::string> SubKeys(HKEY key)
{
    std::vector<std::string> names;
    WCHAR name[256];
    for (DWORD i = 0;; i++) {
        DWORD cch = ARRAYSIZE(name);
        if (RegEnumKeyExW(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(U8(name, (int)cch));
    }
    return names;
}

TEST_F(RegistryTest, PerUserKeyUnderTheUsersSidIsTheCurrentUsersKey)
{
    // As the driver does: "Software\<vendor>\<driver>\<printer>" below HKEY_USERS\<SID>.
    WCHAR path[520];
    wsprintfW(path, L"%s\\Software\\%s\\%s\\%s", WP(UserSid()), L"VENDOR", L"Driver X", L"SRV\\P1");
    HKEY key;
    DWORD disposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_USERS, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disposition));
    EXPECT_EQ((DWORD)REG_CREATED_NEW_KEY, disposition);
    DWORD one = 1;
    BYTE blob[497] = {1, 2, 3};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"UserAuthSet", 0, REG_DWORD, (BYTE *)&one, 4));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"UserAuth", 0, REG_BINARY, blob, sizeof blob));
    HKEY sub;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, L"InterSheetList2", 0, NULL, 0, KEY_WRITE, NULL, &sub, NULL));
    RegCloseKey(sub);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, L"Authentication", 0, NULL, 0, KEY_WRITE, NULL, &sub, NULL));
    RegCloseKey(sub);
    RegCloseKey(key);

    HKEY parent;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\VENDOR\\DRIVER X", 0, KEY_READ, &parent));
    EXPECT_EQ(std::vector<std::string>{"SRV"}, SubKeys(parent));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(parent, L"srv\\p1", 0, KEY_READ, &key));
    EXPECT_EQ((std::vector<std::string>{"Authentication", "InterSheetList2"}), SubKeys(key));   // alphabetical

    WCHAR name[64];
    DWORD type = 0, size = 0, cch = ARRAYSIZE(name);
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, 0, name, &cch, NULL, &type, NULL, &size));
    EXPECT_EQ("UserAuthSet", U8(name));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ(4u, size);
    cch = ARRAYSIZE(name);
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValueW(key, 1, name, &cch, NULL, &type, NULL, &size));
    EXPECT_EQ("UserAuth", U8(name));
    EXPECT_EQ(497u, size);
    cch = ARRAYSIZE(name);
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumValueW(key, 2, name, &cch, NULL, NULL, NULL, NULL));

    DWORD subKeys = 0, values = 0, maxSub = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(key, NULL, NULL, NULL, &subKeys, &maxSub, NULL, &values, &maxName,
                                              &maxData, NULL, NULL));
    EXPECT_EQ(2u, subKeys);
    EXPECT_EQ(15u, maxSub);   // "InterSheetList2"
    EXPECT_EQ(2u, values);
    EXPECT_EQ(11u, maxName);  // "UserAuthSet"
    EXPECT_EQ(497u, maxData);
    RegCloseKey(key);
    RegCloseKey(parent);
}

// Names compare as their upper cases do (Latin-1, Greek and Cyrillic letters as well as ASCII), and
// sub-keys enumerate in that order, each in the case it was created in.
TEST_F(RegistryTest, NamesIgnoreCaseAndEnumerateInTheOrderOfTheirUpperCase)
{
    HKEY parent;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Order", &parent));
    for (const WCHAR *name : {L"\u00e4rger", L"beta", L"_under", L"Alpha", L"\u03b1lpha", L"alphA2"}) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(parent, name, &key));
        RegCloseKey(key);
    }
    // '_' lies between the upper and the lower case letters of ASCII.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "alphA2", "beta", "_under", "\u00e4rger", "\u03b1lpha"}), SubKeys(parent));
    struct Case {
        const WCHAR *name;
        DWORD disposition;
    } cases[] = {
        {L"ALPHA", REG_OPENED_EXISTING_KEY},  {L"\u00c4RGER", REG_OPENED_EXISTING_KEY}, {L"\u0391LPHA", REG_OPENED_EXISTING_KEY},
        {L"Alpha\\", REG_OPENED_EXISTING_KEY}, {L"alph", REG_CREATED_NEW_KEY},         {L"alpha3", REG_CREATED_NEW_KEY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(U8(c.name));
        HKEY key;
        DWORD disposition = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(parent, c.name, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, &disposition));
        EXPECT_EQ(c.disposition, disposition);
        RegCloseKey(key);
    }
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, L"BETA"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(parent, L"\u00c4rger"));
    EXPECT_EQ((std::vector<std::string>{"alph", "Alpha", "alphA2", "alpha3", "_under", "\u03b1lpha"}), SubKeys(parent));

    const DWORD one = 1, two = 2;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(parent, L"\u00e9t\u00e9", 0, REG_DWORD, (const BYTE *)&one, sizeof one));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(parent, L"\u00c9T\u00c9", 0, REG_DWORD, (const BYTE *)&two, sizeof two));
    DWORD value = 0, size = sizeof value, count = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(parent, L"\u00c9t\u00e9", NULL, NULL, (BYTE *)&value, &size));
    EXPECT_EQ(two, value);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(parent, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueW(parent, L"\u00e9t"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValueW(parent, L"\u00c9T\u00c9"));
    RegCloseKey(parent);
}

TEST_F(RegistryTest, QuerySizeProtocol)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\T", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                                             NULL));
    const WCHAR text[] = L"UserName";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Name", 0, REG_SZ, (const BYTE *)text, sizeof text));

    DWORD type = 0, size = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"NAME", NULL, &type, NULL, &size));   // names ignore case
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ((DWORD)sizeof text, size);

    BYTE small[8];
    memset(small, '#', sizeof small);
    size = sizeof small;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExW(key, L"Name", NULL, NULL, small, &size));
    EXPECT_EQ((DWORD)sizeof text, size);
    for (BYTE b : small)
        EXPECT_EQ('#', b);   // a short buffer is left alone

    WCHAR out[16];
    size = sizeof out;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"Name", NULL, NULL, (BYTE *)out, &size));
    EXPECT_EQ("UserName", U8(out));

    size = 99;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, L"Missing", NULL, NULL, NULL, &size));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegQueryValueExW(key, L"Name", NULL, NULL, (BYTE *)out, NULL));
    RegCloseKey(key);

    HKEY missing = (HKEY)(ULONG_PTR)0x1234;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nope", 0, KEY_READ, &missing));
    EXPECT_EQ(nullptr, missing);
}

TEST_F(RegistryTest, AnsiQueryConvertsTextToTheAnsiCodePage)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\T\\SecurePrint", &key));
    std::u16string id = W("ID日本");
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"ID", 0, REG_SZ, (const BYTE *)id.c_str(),
                                            (DWORD)(id.size() + 1) * 2));
    DWORD bin = 0x01020304;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Pass", 0, REG_BINARY, (BYTE *)&bin, 4));

    char ansi[17];
    DWORD size = sizeof ansi, type = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "ID", NULL, &type, (BYTE *)ansi, &size));
    EXPECT_EQ(7u, size);   // "ID", two double-byte characters and the NUL in code page 932
    EXPECT_EQ(std::string("ID\x93\xfa\x96\x7b"), std::string(ansi));
    size = 2;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueExA(key, "ID", NULL, NULL, (BYTE *)ansi, &size));
    EXPECT_EQ(7u, size);
    DWORD out = 0;
    size = 4;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Pass", NULL, &type, (BYTE *)&out, &size));
    EXPECT_EQ(bin, out);   // other types pass through unchanged
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandleAccessIsEnforced)
{
    HKEY key, ro;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\T", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                                             &key, NULL));
    DWORD v = 7;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"V", 0, REG_DWORD, (BYTE *)&v, 4));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\T", 0, KEY_READ, &ro));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueExW(ro, L"V", 0, REG_DWORD, (BYTE *)&v, 4));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteValueW(ro, L"V"));
    HKEY sub;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyExW(ro, L"New", 0, NULL, 0, KEY_READ, NULL, &sub, NULL));
    RegCloseKey(ro);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\T", 0, KEY_SET_VALUE, &ro));
    DWORD size = 4;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueExW(ro, L"V", NULL, NULL, (BYTE *)&v, &size));
    RegCloseKey(ro);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeysAndTheirOpenHandles)
{
    HKEY key, child;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\D\\A\\B", &child));
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\D", 0, KEY_ALL_ACCESS, &key));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKeyW(key, L"A"));   // it has a sub-key
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(key, L"A\\C"));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyW(key, L"a\\b"));
    DWORD v = 1;
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueExW(child, L"V", 0, REG_DWORD, (BYTE *)&v, 4));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(child));

    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(key, L"A\\B\\C", &child));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(key, L"A"));
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryInfoKeyW(child, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                                  NULL));
    EXPECT_TRUE(SubKeys(key).empty());
    RegCloseKey(child);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ClosedForgedAndPredefinedHandles)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\H", &key));
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(key));
    DWORD size = 0;
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(key, L"V", NULL, NULL, NULL, &size));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(key));
    HKEY other;   // a key opened after the close: the closed handle does not come back to life
    const DWORD one = 1;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Other", &other));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(other, L"V", 0, REG_DWORD, (const BYTE *)&one, sizeof one));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExW(key, L"V", NULL, NULL, NULL, &size));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(other, L"V", NULL, NULL, NULL, &size));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(other));
    HKEY forged = (HKEY)(ULONG_PTR)0x40001234;
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExW(forged, L"x", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));   // closing a root does nothing

    HANDLE token;   // a live handle of another kind is not a key
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey((HKEY)token));
    EXPECT_TRUE(CloseHandle(token));
}

TEST_F(RegistryTest, BadPathsAndArguments)
{
    HKEY key;
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegCreateKeyExW(HKEY_CURRENT_USER, L"\\Software", 0, NULL, 0, KEY_READ, NULL, &key,
                                                  NULL));
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\\\X", 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, NULL));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyExW(HKEY_CURRENT_USER, NULL, 0, NULL, 0, KEY_READ, NULL, &key, NULL));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\P\\", &key));   // trailing separator
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueExW(key, L"V", 0, REG_BINARY, NULL, 4));
    WCHAR name[4];
    DWORD cch = ARRAYSIZE(name);
    const BYTE data[1] = {9};
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"LongName", 0, REG_BINARY, data, 1));
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValueW(key, 0, name, &cch, NULL, NULL, NULL, NULL));
    RegCloseKey(key);
}

TEST_F(RegistryTest, VolatileKeysTakeOnlyVolatileChildren)
{
    HKEY key, child;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Volatile", 0, NULL, REG_OPTION_VOLATILE,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    EXPECT_EQ(ERROR_CHILD_MUST_BE_VOLATILE, RegCreateKeyExW(key, L"Kept", 0, NULL, REG_OPTION_NON_VOLATILE,
                                                            KEY_ALL_ACCESS, NULL, &child, NULL));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, L"Gone", 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL,
                                             &child, NULL));
    RegCloseKey(child);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EachUserHasTheirOwnCurrentUserKey)
{
    const char *first = "S-1-5-21-1-2-3-1001", *second = "S-1-5-21-1-2-3-1002";
    DWORD v = 1;
    HKEY key;
    for (const char *sid : {first, second}) {
        PlatSetConfig("WINPLAT_USER_SID", sid);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\V\\D\\P", &key));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"UserAuthSet", 0, REG_DWORD, (BYTE *)&v, 4));
        RegCloseKey(key);
        v++;
    }
    PlatSetConfig("WINPLAT_USER_SID", nullptr);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_USERS, L"S-1-5-21-1-2-3-1001\\Software\\V\\D\\P", 0, KEY_READ, &key));
    DWORD out = 0, size = 4;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"UserAuthSet", NULL, NULL, (BYTE *)&out, &size));
    EXPECT_EQ(1u, out);
    RegCloseKey(key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\V", 0, KEY_READ, &key));
}

}  // namespace
