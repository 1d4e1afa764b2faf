// System calls the print path reads: the user's locale (chosen apart from the code page), private
// profile files, a module's version resource and the network adapter's address through Netbios.
#include <gtest/gtest.h>
#include <nb30.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>
#include <plat/platform.h>
#include <windows.h>
#include "test_support.h"

namespace {

// Checks a set of Windows calls against fixed results: locale values, private profile strings,
// version resources, the Netbios adapter status, and the slim lock with the interlocked
// operations. Input comes from PlatSetConfig settings, from files written to a temporary
// directory, or from the PLATTEST.DLL module. Many checks are rows of a table run in a loop, with
// SCOPED_TRACE naming the row that failed. Settings are put back to NULL at the end of the locale
// test and in the Netbios teardown, so that later tests do not inherit them. The Netbios calls
// depend on order: a LANA is enumerated, then reset, and only then asked for its status.
TEST(LocaleTest, TheUsersLocaleIsChosenApartFromTheCodePage)
{
    // Without WINPLAT_LCID the code page decides: 932 gives 0x0411 and 1252 gives 0x0409. With it
    // the code page has no say, as in the row that pairs 0x0409 with 932. The setting may be
    // hexadecimal or decimal: 2057 is 0x0809. The measure is "0" for metric and "1" for the U.S.
    // system.
    struct Case {
        const char *lcid;     // WINPLAT_LCID (NULL: from the code page)
        const char *acp;
        LCID expect;
        const char *country, *measure;
    } cases[] = {
        {NULL, "932", 0x0411, "81", "0"},   {NULL, "1252", 0x0409, "1", "1"},
        {"0x0409", "932", 0x0409, "1", "1"}, {"0x1009", "932", 0x1009, "2", "0"},
        {"2057", "1252", 0x0809, "44", "0"}, {"0x0411", "1252", 0x0411, "81", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lcid ? c.lcid : "none") + " " + c.acp);
        // A NULL lcid clears the setting, so the value of an earlier row cannot leak into this
        // one.
        PlatSetConfig("WINPLAT_LCID", c.lcid);
        PlatSetConfig("WINPLAT_ACP", c.acp);
        EXPECT_EQ(c.expect, GetUserDefaultLCID());
        WCHAR text[8];
        // The result counts the terminating NUL: "81" gives 3 and "1" gives 2.
        EXPECT_EQ((int)strlen(c.country) + 1, GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, text, 8));
        EXPECT_EQ(c.country, U8(text));
        EXPECT_EQ(2, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, 8));
        EXPECT_EQ(c.measure, U8(text));
        DWORD number = 77;
        // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text, but its
        // size is still counted in WCHARs: 4 bytes are 2 units, both passed and returned.
        EXPECT_EQ(2, GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, (LPWSTR)&number, 2));
        EXPECT_EQ((DWORD)(c.measure[0] - '0'), number);
    }
    PlatSetConfig("WINPLAT_LCID", NULL);
    PlatSetConfig("WINPLAT_ACP", NULL);
}

TEST(LocaleTest, BufferSizesAndErrors)
{
    WCHAR text[8];
    // For 0x0404 the country code has three digits, so 4 units are needed with the NUL and a
    // buffer of 3 fails. A number always needs 2 units, so 1 fails. The last three rows are an
    // unsupported type, an unknown locale and a negative size.
    struct Case {
        LCID lcid;
        LCTYPE type;
        int cch;
        int result;
        DWORD error;
    } cases[] = {
        {0x0404, LOCALE_ICOUNTRY, 0, 4, 0},                               // the size, with the NUL
        {0x0404, LOCALE_ICOUNTRY, 3, 0, ERROR_INSUFFICIENT_BUFFER},
        {0x0404, LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, 4, 4, 0},
        {0x0411, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, 0, 2, 0},
        {0x0411, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, 1, 0, ERROR_INSUFFICIENT_BUFFER},
        {0x0411, 0x1001 /* LOCALE_SENGLANGUAGE */, 8, 0, ERROR_INVALID_FLAGS},
        {0x0999, LOCALE_ICOUNTRY, 8, 0, ERROR_INVALID_PARAMETER},
        {0x0409, LOCALE_ICOUNTRY, -1, 0, ERROR_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " " << c.type << " " << std::dec << c.cch);
        // Clearing the error first lets the successful rows check that they leave it at 0.
        SetLastError(0);
        // Size 0 goes with a NULL buffer, the form of call that asks for the length; the other
        // rows, the negative size included, pass a real buffer.
        EXPECT_EQ(c.result, GetLocaleInfoW(c.lcid, c.type, c.cch ? text : NULL, c.cch));
        EXPECT_EQ(c.error, GetLastError());
    }
    // A NULL buffer is accepted only together with size 0.
    EXPECT_EQ(0, GetLocaleInfoW(0x0409, LOCALE_ICOUNTRY, NULL, 4));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

// Gives each test its own temporary directory, removed again afterwards, and a way to put exact
// bytes into a file there.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("profile"); }
    void TearDown() override { EXPECT_EQ(0, system(("rm -rf '" + dir_ + "'").c_str())); }
    // Writes the bytes unchanged and returns the file's Windows path, the form the profile calls
    // take. Binary mode keeps the line ends as given, and writing by size() rather than up to a
    // NUL keeps the zero bytes of UTF-16 text.
    std::u16string Write(const char *name, const std::string &bytes)
    {
        std::string path = dir_ + "/" + name;
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        WCHAR win[1024];
        EXPECT_TRUE(PlatToWindowsPath(path.c_str(), win, 1024));
        return std::u16string((const char16_t *)win);
    }
    std::string dir_;
};

TEST_F(ProfileTest, ValuesNamesAndDefaultsWithTheDocumentedBufferRules)
{
    // Code page 932 text, CRLF lines, blanks and quotes around values, a comment line.
    std::u16string ansi = Write("person.ini",
                                "; personal information\r\n[PersonalInfo]\r\n  VZUserName =  \x93\x63\x92\x86  \r\n"
                                "VZUserKey=\"se cret\"\r\nServerSetting=3\r\nEmpty=\r\n[Other]\r\nA=1\r\n");
    // The result leaves out the final terminator. In a list each name's own NUL counts but the
    // closing one does not: PersonalInfo and Other give 12 + 1 + 5 + 1 = 19. A cut value keeps
    // size - 1 characters, and a cut list size - 2 because it needs two NULs: size 10 leaves 8. A
    // key that is present but empty gives an empty string, not the default "x".
    struct Case {
        LPCWSTR app, key, def;
        DWORD size;
        DWORD result;
        std::string text;   // names separated by '|' for lists
    } cases[] = {
        {L"PersonalInfo", L"VZUserName", L"", 64, 2, "田中"},
        {L"personalinfo", L"vzuserkey", L"", 64, 7, "se cret"},
        {L"PersonalInfo", L"ServerSetting", L"", 2, 1, "3"},
        {L"PersonalInfo", L"VZUserKey", L"", 4, 3, "se "},                 // cut: nSize - 1
        {L"PersonalInfo", L"Empty", L"x", 64, 0, ""},
        {L"PersonalInfo", L"Missing", L"Public  ", 64, 6, "Public"},       // default without trailing blanks
        {L"Nowhere", L"VZUserName", NULL, 64, 0, ""},
        {NULL, NULL, L"", 64, 19, "PersonalInfo|Other|"},
        {L"PersonalInfo", NULL, L"", 64, 41, "VZUserName|VZUserKey|ServerSetting|Empty|"},
        {NULL, NULL, L"", 10, 8, "Personal|"},                          // cut: nSize - 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(U8(c.app ? c.app : L"(sections)") + " " + U8(c.key ? c.key : L"(keys)"));
        WCHAR out[64];
        // The buffer is filled with a visible character so that a missing terminator shows up in
        // the compared text.
        for (WCHAR &w : out)
            w = L'#';
        DWORD n = GetPrivateProfileStringW(c.app, c.key, c.def, out, c.size, WP(ansi));
        EXPECT_EQ(c.result, n);
        if (c.key || !c.text.size() || c.text.find('|') == std::string::npos) {
            EXPECT_EQ(c.text, U8(out));
            continue;
        }
        std::string names;
        // A list is a run of NUL-terminated names closed by an empty one, so each step skips the
        // name and its NUL.
        for (LPCWSTR p = out; *p; p += lstrlenW(p) + 1)
            names += U8(p) + "|";
        EXPECT_EQ(c.text, names);
    }

    // UTF-16 and UTF-8 files with their marks.
    std::string utf16 = "\xFF\xFE";
    // ASCII becomes little-endian UTF-16, matching the FF FE mark, by putting a zero byte after
    // each character. The zero is added as a char, since a string literal would end at it.
    for (char ch : std::string("[PersonalInfo]\r\nBoxNum=42\r\n"))
        utf16 += std::string(1, ch) + '\0';
    std::u16string wide = Write("wide.ini", utf16);
    // This file also ends its lines with LF alone. The value's three bytes are one character,
    // hence the count of 1 below.
    std::u16string utf8 = Write("utf8.ini", "\xEF\xBB\xBF[PersonalInfo]\nBoxFileName=\xE7\xAE\xB1\n");
    WCHAR out[32];
    EXPECT_EQ(2u, GetPrivateProfileStringW(L"PersonalInfo", L"BoxNum", L"", out, 32, WP(wide)));
    EXPECT_EQ("42", U8(out));
    EXPECT_EQ(1u, GetPrivateProfileStringW(L"PersonalInfo", L"BoxFileName", L"", out, 32, WP(utf8)));
    EXPECT_EQ("箱", U8(out));

    // A missing file gives the default and says why.
    std::u16string missing = W(dir_ + "/none.ini");
    SetLastError(0);
    EXPECT_EQ(3u, GetPrivateProfileStringW(L"PersonalInfo", L"BoxNum", L"abc", out, 32, WP(missing)));
    EXPECT_EQ("abc", U8(out));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    // With size 0 there is no room even for a terminator, so the result is 0 although the default
    // has three characters.
    EXPECT_EQ(0u, GetPrivateProfileStringW(L"PersonalInfo", L"BoxNum", L"abc", out, 0, WP(ansi)));
}

TEST(VersionInfoTest, AModulesVersionResourceIsReadAndQueried)
{
    std::u16string dll = W(TEST_DLL_DIR) + u"/PLATTEST.DLL";
    // Set to a non-zero value to show that the call writes 0 here.
    DWORD handle = 77;
    DWORD size = GetFileVersionInfoSizeW(WP(dll), &handle);
    ASSERT_GT(size, 0u) << GetLastError();
    EXPECT_EQ(0u, handle);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"PLATTEST.DLL"));   // read as data, not left loaded
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(WP(dll), 0, size, block.data()));

    // VerQueryValueW hands back pointers into the block, not copies, so the vector must outlive
    // fixed, text and translation.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", (LPVOID *)&fixed, &len));
    EXPECT_EQ(sizeof(VS_FIXEDFILEINFO), len);
    EXPECT_EQ((DWORD)VS_FFI_SIGNATURE, fixed->dwSignature);
    EXPECT_EQ(6u, HIWORD(fixed->dwProductVersionMS));   // the product major version
    // The high word is the major and the low word the minor number: file version 3.1.
    EXPECT_EQ(0x00030001u, fixed->dwFileVersionMS);
    LPCWSTR text = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\041104b0\\ProductName", (LPVOID *)&text, &len));
    EXPECT_EQ("Plat Test", U8(text));
    // The same table is reached with its hexadecimal digits in the other case. The name joins
    // language 0411 and code page 04B0, which is the 1200 found in the translation below.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\041104B0\\FileDescription", (LPVOID *)&text, &len));
    EXPECT_EQ("試験ライブラリ", U8(text));
    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", (LPVOID *)&translation, &len));
    // The length is in bytes here: one pair of a language WORD and a code page WORD.
    ASSERT_EQ(4u, len);
    EXPECT_EQ(0x0411, translation[0]);
    EXPECT_EQ(1200, translation[1]);
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\041104B0\\Nothing", (LPVOID *)&text, &len));
    EXPECT_EQ(0u, len);

    // A short copy is cut where it ends: queries stay inside it.
    std::vector<BYTE> part(96);
    ASSERT_TRUE(GetFileVersionInfoW(WP(dll), 0, (DWORD)part.size(), part.data()));
    EXPECT_TRUE(VerQueryValueW(part.data(), L"\\", (LPVOID *)&fixed, &len));
    EXPECT_FALSE(VerQueryValueW(part.data(), L"\\VarFileInfo\\Translation", (LPVOID *)&translation, &len));
    // A damaged block is refused.
    std::vector<BYTE> damaged(block);
    // The block begins with its length as a little-endian WORD, so both bytes are set to make it
    // read 4.
    damaged[0] = 4;   // shorter than its own header
    damaged[1] = 0;
    EXPECT_FALSE(VerQueryValueW(damaged.data(), L"\\", (LPVOID *)&fixed, &len));

    // The program without a version resource, and a file that is not there.
    WCHAR self[MAX_PATH * 2];
    ASSERT_GT(GetModuleFileNameW(NULL, self, ARRAYSIZE(self)), 0u);
    SetLastError(0);
    // The file exists but has no version resource, which gives a different error from a file that
    // cannot be found.
    EXPECT_EQ(0u, GetFileVersionInfoSizeW(self, &handle));
    EXPECT_EQ((DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND, GetLastError());
    std::u16string none = W(TEST_DLL_DIR) + u"/NONE.DLL";
    EXPECT_EQ(0u, GetFileVersionInfoSizeW(WP(none), &handle));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

// The job identifier's way to the adapter address: Netbios looked up in netapi32 by name, the
// LANAs enumerated, each reset, the local adapter's status asked.
class NetbiosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net_ = LoadLibraryW(L"netapi32.dll");
        ASSERT_NE(nullptr, net_);
        // GetProcAddress returns a generic function pointer; the call has to go through Netbios's
        // real signature and calling convention. The pointer is valid only until TearDown frees
        // the library.
        netbios_ = (UCHAR(APIENTRY *)(PNCB))(void (*)(void))GetProcAddress(net_, "Netbios");
        ASSERT_NE(nullptr, netbios_);
    }
    void TearDown() override
    {
        PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", NULL);
        FreeLibrary(net_);
    }
    // Sends one command in a fresh, zeroed NCB and checks that the returned code is also stored in
    // ncb_retcode. The call name is padded with blanks to 16 bytes and its last byte is 0, so "*"
    // becomes the star, 14 blanks and a NUL; callName may therefore have at most 15 characters.
    UCHAR Run(UCHAR command, UCHAR lana, BYTE *buffer, WORD length, const char *callName = "*")
    {
        NCB ncb = {};
        ncb.ncb_command = command;
        ncb.ncb_lana_num = lana;
        ncb.ncb_buffer = buffer;
        ncb.ncb_length = length;
        memset(ncb.ncb_callname, ' ', NCBNAMSZ);
        memcpy(ncb.ncb_callname, callName, strlen(callName));
        ncb.ncb_callname[NCBNAMSZ - 1] = 0;
        UCHAR rc = netbios_(&ncb);
        EXPECT_EQ(rc, ncb.ncb_retcode);
        return rc;
    }
    HMODULE net_ = NULL;
    UCHAR(APIENTRY *netbios_)(PNCB) = nullptr;
};

TEST_F(NetbiosTest, TheAdapterStatusCarriesTheTestSetAddress)
{
    // Hyphens and colons may be mixed and the digits may be in either case; the expected bytes
    // below are the same address in order.
    ASSERT_TRUE(PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", "00-1B-2c:3D-4e-5F"));
    LANA_ENUM lanas = {};
    ASSERT_EQ(NRC_GOODRET, Run(NCBENUM, 0, (BYTE *)&lanas, sizeof lanas));
    ASSERT_EQ(1, lanas.length);
    UCHAR lana = lanas.lana[0];
    BYTE status[600];
    EXPECT_EQ(NRC_ENVNOTDEF, Run(NCBASTAT, lana, status, sizeof status));   // not reset yet
    ASSERT_EQ(NRC_GOODRET, Run(NCBRESET, lana, NULL, 0));
    ASSERT_EQ(NRC_GOODRET, Run(NCBASTAT, lana, status, sizeof status));
    const BYTE expect[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    EXPECT_EQ(0, memcmp(expect, ((ADAPTER_STATUS *)status)->adapter_address, 6));

    // These rows run after the successful reset, so each status request is refused for its own
    // fault and not with NRC_ENVNOTDEF. One status code covers a buffer that holds part of the
    // status, another a buffer of length 0. The cast on lana + 1 is needed because the sum is an
    // int, which braces would not narrow to UCHAR.
    struct Case {
        UCHAR command, lana;
        WORD length;
        const char *callName;
        UCHAR rc;
    } cases[] = {
        {NCBASTAT, lana, 8, "*", NRC_INCOMP},             // part of the status
        {NCBASTAT, lana, 0, "*", NRC_BUFLEN},
        {NCBASTAT, lana, 600, "OTHERHOST", NRC_CMDTMO},   // no other station answers
        {NCBRESET, (UCHAR)(lana + 1), 0, "*", NRC_BRIDGE},
        {NCBASTAT | ASYNCH, lana, 600, "*", NRC_ILLCMD},
        {0x7F, lana, 600, "*", NRC_ILLCMD},
        {NCBENUM, 0, 0, "*", NRC_BUFLEN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << (int)c.command << " length " << c.length);
        EXPECT_EQ(c.rc, Run(c.command, c.lana, status, c.length, c.callName));
    }
}

TEST_F(NetbiosTest, WithoutAnAdapterNoLanaIsListed)
{
    // Five bytes, seven bytes and digits that are not hexadecimal all count as no address at all;
    // nothing is cut or padded to six.
    for (const char *address : {(const char *)NULL, "00-11-22-33-44", "00-11-22-33-44-55-66", "zz-11-22-33-44-55"}) {
        SCOPED_TRACE(address ? address : "none");
        PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", address);
        LANA_ENUM lanas = {};
        // A wrong count is put in first, so the 0 below must have been written by the call.
        lanas.length = 9;
        // Having no adapter is not an error for the enumeration: it succeeds with an empty list,
        // and only the reset of LANA 0 is refused.
        EXPECT_EQ(NRC_GOODRET, Run(NCBENUM, 0, (BYTE *)&lanas, sizeof lanas));
        EXPECT_EQ(0, lanas.length);
        EXPECT_EQ(NRC_BRIDGE, Run(NCBRESET, 0, NULL, 0));
    }
}

}  // namespace

// The slim lock keeps threads out of each other's way: eight threads that add to one plain count
// under it, contending all the while, lose no addition; and the interlocked operations answer
// as documented (the new value, the value before).
TEST(SyncTest, ASlimLockAndInterlockedCountsLoseNothingBetweenThreads)
{
    SRWLOCK lock = SRWLOCK_INIT;
    // An ordinary variable, protected by the lock alone: if two threads were ever inside together,
    // an addition could be lost and the total fall below 160000.
    long plain = 0;
    LONG volatile counted = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; i++) {
                AcquireSRWLockExclusive(&lock);
                plain++;
                ReleaseSRWLockExclusive(&lock);
                // Done after the lock is released, so this count relies on the atomic increment
                // only.
                InterlockedIncrement(&counted);
            }
        });
    // The threads use the lock and both counters by reference, so all must be joined before the
    // totals are read or those locals go away.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(8 * 20000, plain);
    EXPECT_EQ(8 * 20000, counted);
    EXPECT_EQ(nullptr, lock.Ptr);   // released: ready again
    LONG value = 5;
    EXPECT_EQ(4, InterlockedDecrement(&value));
    // The exchange returns the value found before it in either case, so a caller learns whether it
    // happened by comparing the result with the comparand: 4 against 3 stores nothing, 4 against 4
    // stores 9.
    EXPECT_EQ(4, InterlockedCompareExchange(&value, 9, 3));   // not 3: unchanged
    EXPECT_EQ(4, InterlockedCompareExchange(&value, 9, 4));
    EXPECT_EQ(9, value);
    int a = 0, b = 0;
    PVOID volatile slot = &a;
    // The pointer form follows the same rule: it returns the old &a, which equals the comparand,
    // so the slot now holds &b.
    EXPECT_EQ(&a, InterlockedCompareExchangePointer(&slot, &b, &a));
    EXPECT_EQ(&b, slot);
}
