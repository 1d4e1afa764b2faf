// The user's stored credentials of a printer: the three sub-keys written from a settings record
// and read back, values of another type or size refused, a sub-key that cannot be made, and the
// key of a connected printer.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "auth_registry.h"
#include "test_support.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

const WCHAR kDriver[] = L"Credential Driver";

class AuthRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        printer_ = Add(L"Credential Printer");
        oem_.reset(new OEMDEV());
    }
    void TearDown() override
    {
        for (HANDLE h : opened_)
            ClosePrinter(h);
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    HANDLE Add(LPCWSTR name)
    {
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = kDriver;
        setup.driverDirectory = WP(dir);
        EXPECT_TRUE(PlatAddPrinter(&setup));
        HANDLE h = NULL;
        EXPECT_TRUE(OpenPrinterW((LPWSTR)name, &h, NULL));
        opened_.push_back(h);
        return h;
    }
    // The printer's per-user path under the user's root, with a sub-key.
    std::u16string Path(const char16_t *printerKey, const char16_t *sub)
    {
        return u"Software\\" + std::u16string((const char16_t *)g_VendorWord) + u"\\" +
               std::u16string((const char16_t *)kDriver) + u"\\" + printerKey + (sub ? u"\\" : u"") +
               (sub ? sub : u"");
    }
    HKEY Open(const std::u16string &path)
    {
        HKEY key = NULL;
        EXPECT_EQ(ERROR_SUCCESS, OpenUserRegKeyAs(WP(path), KEY_ALL_ACCESS, FALSE, &key)) << U8(WP(path));
        return key;
    }
    // A value's type and bytes.
    std::vector<BYTE> Value(HKEY key, LPCWSTR name, DWORD *type)
    {
        std::vector<BYTE> data(512);
        DWORD size = (DWORD)data.size();
        if (RegQueryValueExW(key, name, NULL, type, data.data(), &size) != ERROR_SUCCESS)
            size = 0;
        data.resize(size);
        return data;
    }
    void Fill()
    {
        oem_->byUserType = 1;
        lstrcpyW(oem_->szAuthUserName, L"山田 taro");
        memcpy(oem_->szAuthUserPass, "\x01\x02\x00\x9f\xff", 5);   // an enciphered form holds zeros
        oem_->nAuthUserPassLen = 5;
        strcpy(oem_->szDepartmentName, "12345678");
        memset(oem_->szDepartmentPass, 0xA5, 73);
        oem_->nDepartmentPassLen = 73;
        oem_->nAuthServer = 3;
        strcpy(oem_->szSecretPrintID, "ID-0123456789abc");
        memset(oem_->szSecretPrintPass, 0x5A, 16);
        oem_->nSecretPrintPassLen = 16;
    }

    HANDLE printer_ = NULL;
    std::vector<HANDLE> opened_;
    std::unique_ptr<OEMDEV> oem_;
};

TEST_F(AuthRegistryTest, StoredValuesReadBackIntoTheSettings)
{
    Fill();
    ASSERT_TRUE(AuthSaveRegCredentials(printer_, g_VendorWord, oem_.get()));

    HKEY key = Open(Path(u"Credential Printer", u"AccountTrack"));
    DWORD type = 0;
    std::vector<BYTE> name = Value(key, L"DepartmentName", &type);
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ(9u * sizeof(WCHAR), name.size()) << "eight characters and the terminator";
    EXPECT_EQ(73u, Value(key, L"DepartmentPass", &type).size());
    EXPECT_EQ((DWORD)REG_BINARY, type);
    RegCloseKey(key);

    AuthCredentials block;
    InitAuthCredentials(&block);
    AuthLoadRegCredentials(printer_, g_VendorWord, &block);
    std::unique_ptr<OEMDEV> back(new OEMDEV());
    CopyAuthCredentials(back.get(), &block);
    EXPECT_EQ(1, back->byUserType);
    EXPECT_EQ("山田 taro", U8(back->szAuthUserName));
    EXPECT_EQ(5, back->nAuthUserPassLen);
    EXPECT_EQ(0, memcmp(back->szAuthUserPass, oem_->szAuthUserPass, sizeof back->szAuthUserPass));
    EXPECT_STREQ("12345678", back->szDepartmentName);
    EXPECT_EQ(73, back->nDepartmentPassLen);
    EXPECT_EQ(0, memcmp(back->szDepartmentPass, oem_->szDepartmentPass, 73));
    EXPECT_EQ(3, back->nAuthServer);
    EXPECT_STREQ("ID-0123456789abc", back->szSecretPrintID);
    EXPECT_EQ(16, back->nSecretPrintPassLen);
    EXPECT_EQ(0, memcmp(back->szSecretPrintPass, oem_->szSecretPrintPass, 73));
}

// A registered user without a password stores an empty binary value; a user type of 0x101 reads
// as 1 (its low byte), a server setting by its low word.
TEST_F(AuthRegistryTest, EmptyPasswordAndLowBytes)
{
    oem_->byUserType = 1;
    lstrcpyW(oem_->szAuthUserName, L"guest");
    ASSERT_TRUE(AuthSaveRegCredentials(printer_, g_VendorWord, oem_.get()));
    HKEY key;
    ASSERT_TRUE(AuthOpenRegAuthenticationKey(printer_, NULL, &key));
    DWORD type = 0;
    EXPECT_EQ(0u, Value(key, L"UserPass", &type).size());
    EXPECT_EQ((DWORD)REG_BINARY, type);
    CHAR pass[AUTH_USER_PASS_BYTES];
    memset(pass, 'x', sizeof pass);
    SHORT length = 9;
    EXPECT_TRUE(AuthReadRegUserPass(key, pass, NULL, &length));
    EXPECT_EQ(0, length);

    DWORD wide = 0x101;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"UserType", 0, REG_DWORD, (BYTE *)&wide, sizeof wide));
    wide = 0x30002;
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"UserServerSetting", 0, REG_DWORD, (BYTE *)&wide, sizeof wide));
    BYTE userType = 0;
    SHORT setting = 0;
    EXPECT_TRUE(AuthReadRegUserType(key, &userType));
    EXPECT_EQ(1, userType);
    EXPECT_TRUE(AuthReadRegUserServerSetting(key, &setting));
    EXPECT_EQ(2, setting);
    EXPECT_FALSE(AuthReadRegUserType(key, NULL));
    RegCloseKey(key);
}

// Values of another type, or larger than their field, are refused and leave the outputs alone.
TEST_F(AuthRegistryTest, ForeignValuesAreRefused)
{
    HKEY key;
    ASSERT_TRUE(AuthOpenRegAuthenticationKey(printer_, NULL, &key));
    BYTE big[200];
    memset(big, 0x41, sizeof big);
    const WCHAR longName[] = L"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJA";   // 81
    struct {
        LPCWSTR value;
        DWORD type;
        const void *data;
        DWORD size;
    } cases[] = {
        {L"UserPass", REG_BINARY, big, 82},                 // one byte beyond the field
        {L"UserPass", REG_SZ, L"secret", 14},               // another type
        {L"UserType", REG_BINARY, big, 4},
        {L"UserType", REG_DWORD, big, 2},                   // a short DWORD
        {L"UserName", REG_SZ, longName, sizeof longName},   // no room for the terminator
        {L"UserName", REG_BINARY, L"abc", 8},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, c.value, 0, c.type, (const BYTE *)c.data, c.size));
        CHAR pass[AUTH_USER_PASS_BYTES] = {'k'};
        SHORT length = 7;
        BYTE userType = 9;
        WCHAR name[81] = {L'k', 0};
        BOOL read = !lstrcmpW(c.value, L"UserPass")   ? AuthReadRegUserPass(key, pass, NULL, &length)
                    : !lstrcmpW(c.value, L"UserType") ? AuthReadRegUserType(key, &userType)
                                                      : AuthReadRegUserName(key, name);
        EXPECT_FALSE(read) << U8(c.value) << " type " << c.type << " size " << c.size;
        EXPECT_EQ('k', pass[0]);
        EXPECT_EQ(7, length);
        EXPECT_EQ(9, userType);
        EXPECT_EQ("k", U8(name));
        RegDeleteValueW(key, c.value);
    }
    RegCloseKey(key);

    // A department name stored wider than its nine bytes stays out of the settings.
    ASSERT_TRUE(AuthOpenRegAccountTrackKey(printer_, NULL, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"DepartmentName", 0, REG_SZ, (const BYTE *)L"123456789", 20));
    CHAR department[9] = "old";
    EXPECT_FALSE(AuthReadRegDepartmentName(key, department));
    EXPECT_STREQ("old", department);
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"DepartmentPass", 0, REG_BINARY, big, 74));
    CHAR dpass[AUTH_SHORT_PASS_BYTES] = {};
    SHORT length = 0;
    EXPECT_FALSE(AuthReadRegDepartmentPass(key, dpass, NULL, &length));
    RegCloseKey(key);
}

// When "AccountTrack" cannot be made, the other two sub-keys are still written and the store
// reports failure. A volatile printer key holds only volatile sub-keys, so the missing one cannot
// be created there.
TEST_F(AuthRegistryTest, FailingAccountTrackKeyStillWritesTheOthers)
{
    HKEY root, sub;
    std::u16string base = Path(u"Credential Printer", nullptr);
    HKEY user;
    ASSERT_EQ(ERROR_SUCCESS, OpenUserRegKey(L"", KEY_ALL_ACCESS, &user));
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(user, WP(base), 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL, &root, NULL));
    for (LPCWSTR name : {L"Authentication", L"SecurePrint"}) {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, name, 0, NULL, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, NULL, &sub, NULL));
        RegCloseKey(sub);
    }
    RegCloseKey(root);
    RegCloseKey(user);

    Fill();
    EXPECT_FALSE(AuthSaveRegCredentials(printer_, g_VendorWord, oem_.get()));
    HKEY key;
    EXPECT_FALSE(AuthOpenRegAccountTrackKey(printer_, NULL, &key));
    EXPECT_EQ(NULL, key);
    AuthCredentials block;
    InitAuthCredentials(&block);
    AuthLoadRegCredentials(printer_, g_VendorWord, &block);
    EXPECT_EQ(1, block.byUserType);
    EXPECT_EQ(3, block.nServerSetting);
    EXPECT_STREQ("ID-0123456789abc", block.szSecretPrintID);
    EXPECT_EQ(16, block.nSecretPrintPassLen);
    EXPECT_STREQ("", block.szDepartmentName) << "nothing stored";
}

// A connected printer "\\srv\q" keeps its credentials under "...\<driver>\srv\q", not under a
// path with empty components.
TEST_F(AuthRegistryTest, ConnectedPrinterKeyNestsUnderItsServer)
{
    HANDLE connected = Add(L"\\\\srv\\q");
    WCHAR path[USER_KEY_PATH_CHARS];
    ASSERT_TRUE(BuildUserRegKeyPath(connected, path));
    EXPECT_EQ(U8(WP(Path(u"srv\\q", nullptr))), U8(path));
    Fill();
    ASSERT_TRUE(AuthSaveRegCredentials(connected, g_VendorWord, oem_.get()));
    HKEY key = Open(Path(u"srv\\q", u"SecurePrint"));
    DWORD type = 0;
    std::vector<BYTE> id = Value(key, L"ID", &type);
    EXPECT_EQ((DWORD)REG_SZ, type);
    EXPECT_EQ("ID-0123456789abc", U8((LPCWSTR)id.data()));
    RegCloseKey(key);
    // The local printer's store is apart.
    AuthCredentials block;
    InitAuthCredentials(&block);
    AuthLoadRegCredentials(printer_, g_VendorWord, &block);
    EXPECT_STREQ("", block.szSecretPrintID);
    EXPECT_FALSE(BuildUserRegKeyPath(NULL, path));
}

}  // namespace
