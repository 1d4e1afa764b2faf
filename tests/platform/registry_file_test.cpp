// The registry file: what one process saves, a fresh process loads byte for byte; a damaged file
// is reported and left as it is.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <fstream>
#include <sstream>
#include <plat/platform.h>
#include <plat/registry.h>
#include "registry_dump.h"
#include "test_support.h"

namespace {

class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = MakeTempDir("regfile");
        ASSERT_FALSE(dir_.empty());
        file_ = dir_ + "/registry.txt";
        PlatSetConfig("WINPLAT_REGISTRY_FILE", file_.c_str());
        PlatRegistryReset();
    }
    void TearDown() override
    {
        PlatSetConfig("WINPLAT_REGISTRY_FILE", nullptr);
        PlatRegistryReset();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    // The registry as a fresh process sees it after loading the file.
    std::string DumpInChild()
    {
        std::string cmd = "WINPLAT_REGISTRY_FILE='" + file_ + "' '" + REGISTRY_DUMP_EXE + "'";
        FILE *p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        EXPECT_TRUE(p && pclose(p) == 0);
        return out;
    }

    std::string ReadFile()
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_, file_;
};

void Set(HKEY key, LPCWSTR name, DWORD type, const void *data, size_t size)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, (const BYTE *)data, (DWORD)size));
}

TEST_F(RegistryFileTest, FreshProcessLoadsEveryValueExactly)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Vendor\\Driver\\SRV\\P1", &key));
    const BYTE binary[] = {0x00, 0xff, 0x0a, 0x22, 0x25, 0x5d, 0x00};
    Set(key, L"UserAuth", REG_BINARY, binary, sizeof binary);
    Set(key, L"Empty", REG_BINARY, "", 0);
    std::u16string multi = W("First") + u'\0' + u'\0' + W("日本語") + u'\0' + W("a\"b%c") + u'\0' + u'\0';
    Set(key, L"Multi", REG_MULTI_SZ, multi.data(), multi.size() * 2);
    std::u16string text = W("quote\" percent% tab\t newline\n ]bracket[ 日本") + u'\xd800' + u'\0';
    Set(key, L"Text \"quoted\" %", REG_SZ, text.data(), text.size() * 2);
    Set(key, L"", REG_EXPAND_SZ, u"%TEMP%\\x", 18);   // the default value, text and NUL
    DWORD dw = 0xdeadbeef;
    ULONGLONG qw = 0x0102030405060708ull;
    Set(key, L"Dword", REG_DWORD, &dw, 4);
    Set(key, L"Qword", REG_QWORD, &qw, 8);
    Set(key, L"ShortDword", REG_DWORD, &dw, 2);
    Set(key, L"Unterminated", REG_SZ, u"abc", 5);   // odd size, no NUL
    Set(key, L"Odd", 0x12345678, binary, 3);
    RegCloseKey(key);
    std::u16string odd = W("[Key] 100% \"x\" 日本");
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, WP(u"SYSTEM\\" + odd + u"\\Empty"), &key));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Volatile", 0, NULL, REG_OPTION_VOLATILE,
                                             KEY_ALL_ACCESS, NULL, &key, NULL));
    Set(key, L"V", REG_DWORD, &dw, 4);
    RegCloseKey(key);

    std::string child = DumpInChild();
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Volatile"));   // never written to the file
    std::string expected = DumpRegistry();
    EXPECT_NE(std::string::npos, expected.find("|3|00ff0a22255d00\n"));
    EXPECT_EQ(expected, child);

    PlatRegistryReset();   // the same file, loaded again in this process
    EXPECT_EQ(expected, DumpRegistry());
}

TEST_F(RegistryFileTest, DamagedFileIsReportedAndNeverOverwritten)
{
    const std::string damaged = "; winplat registry: [key path], then its values\n[HKEY_USERS\\S-1-5-21-9]\n"
                                "\"Good\"=dword:00000001\n\"Bad\"=dword:12\n";
    {
        std::ofstream out(file_, std::ios::binary);
        out << damaged;
    }
    testing::internal::CaptureStderr();
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\After", &key));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, message.find("line 4")) << message;
    DWORD v = 5;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"V", 0, REG_DWORD, (BYTE *)&v, 4));   // works in memory
    RegCloseKey(key);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExW(HKEY_USERS, L"S-1-5-21-9", 0, KEY_READ, &key));
    EXPECT_EQ(damaged, ReadFile());
}

TEST_F(RegistryFileTest, FileIsReadableText)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", &key));
    DWORD v = 42;
    Set(key, L"Count", REG_DWORD, &v, 4);
    Set(key, L"Name", REG_SZ, u"Tab\t日本", 14);
    RegCloseKey(key);
    std::string text = ReadFile();
    EXPECT_NE(std::string::npos, text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\n\"Count\"=dword:0000002a\n"
                                           "\"Name\"=sz:\"Tab%0009日本\"\n"))
        << text;
}

// A burst of changes costs one write of the file at the next flush, not one per change: nothing
// is written while the values are set, all of them when the key is closed or flushed, and what
// is pending when the registry is reset.
TEST_F(RegistryFileTest, ChangesAreWrittenOncePerFlush)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Burst", &key));
    for (DWORD i = 0; i < 2000; i++) {
        WCHAR name[16];
        wsprintfW(name, L"Entry%u", i);
        Set(key, name, REG_DWORD, &i, 4);
    }
    EXPECT_EQ("", ReadFile());
    RegCloseKey(key);
    std::string text = ReadFile();
    EXPECT_NE(std::string::npos, text.find("\"Entry0\"=dword:00000000\n")) << text.substr(0, 300);
    EXPECT_NE(std::string::npos, text.find("\"Entry1999\"=dword:000007cf\n"));

    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Burst", 0, KEY_ALL_ACCESS, &key));
    DWORD v = 7;
    Set(key, L"Flushed", REG_DWORD, &v, 4);
    EXPECT_EQ(std::string::npos, ReadFile().find("\"Flushed\""));
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(key));
    EXPECT_NE(std::string::npos, ReadFile().find("\"Flushed\"=dword:00000007\n"));
    Set(key, L"Pending", REG_DWORD, &v, 4);
    PlatRegistryReset();
    EXPECT_NE(std::string::npos, ReadFile().find("\"Pending\"=dword:00000007\n"));
    RegCloseKey(key);
}

// A process that writes the file when it saves: closing or flushing a key writes nothing, the
// save writes it all, once. The other tests keep the default, a write at every close.
TEST_F(RegistryFileTest, AProcessThatWritesOnSaveWritesOnlyThen)
{
    PlatRegistryWriteOnSave(TRUE);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\OnSave", &key));
    DWORD v = 3;
    Set(key, L"V", REG_DWORD, &v, 4);
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(key));
    RegCloseKey(key);
    EXPECT_EQ("", ReadFile());
    char said[256] = "";
    EXPECT_TRUE(PlatRegistrySave(said, sizeof said)) << said;
    PlatRegistryWriteOnSave(FALSE);
    EXPECT_NE(std::string::npos, ReadFile().find("\"V\"=dword:00000003\n"));
}

}  // namespace

// A file this registry wrote ends with its end line: cut short anywhere before it, it is refused
// with its last line and left as it is. A file of the older form, which had no end line, loads;
// one that begins with any other line, a damaged or shortened header, is refused at line 1.
TEST_F(RegistryFileTest, AFileCutShortIsRefusedAndAnOlderFileLoads)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", &key));
    Set(key, L"Data", REG_BINARY, "\x01\x02\x03\x04", 4);
    RegCloseKey(key);
    const std::string whole = ReadFile();
    ASSERT_EQ("; end\n", whole.substr(whole.size() - 6));
    const std::string older = "; winplat registry: [key path], then its values\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n"
                              "\"V\"=dword:00000007\n";
    const struct {
        std::string text, said;   // said "": loads
    } cases[] = {
        {whole.substr(0, whole.find("hex(3):01,02") + 12) + "\n", "line 6 is not its end line"},
        {whole.substr(0, whole.size() - 6), "is not its end line"},
        {whole + "[HKEY_LOCAL_MACHINE\\After]\n", "follows the end line"},
        {whole.substr(0, 20), "line 1 is not its whole header line"},
        {whole.substr(0, whole.find('\n')), "line 1 is not its whole header line"},
        {"; winplat registry\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n", "line 1 is not understood"},
        {"; winplat registry: [key path], then its value\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n", "line 1 is not understood"},
        {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n", "line 1 is not understood"},
        {"\n" + whole, "line 1 is not understood"},
        {"x" + whole.substr(1), "line 1 is not understood"},
        {"", ""},
        {older, ""},   // last: the key it holds is looked for below
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PlatRegistryReset();
        {
            std::ofstream out(file_, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        char said[256] = "";
        EXPECT_EQ(c.said.empty(), PlatRegistryLoad(said, sizeof said) != FALSE);
        EXPECT_NE(std::string::npos, std::string(said).find(c.said)) << said;
        EXPECT_EQ(c.text, ReadFile());
    }
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Old", 0, KEY_READ, &key));
    RegCloseKey(key);
}

// Every change of one bit in the header line of a whole file is refused at line 1, the file left
// as it is: none can be read as the older form, whose files have no end line.
TEST_F(RegistryFileTest, EveryBitChangedInTheHeaderIsRefused)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", &key));
    RegCloseKey(key);
    const std::string whole = ReadFile();
    const size_t header = whole.find('\n') + 1;
    ASSERT_GT(header, 40u);
    int taken = 0;
    for (size_t at = 0; at < header; at++) {
        for (int bit = 0; bit < 8; bit++) {
            std::string text = whole;
            text[at] = (char)(text[at] ^ (1 << bit));
            PlatRegistryReset();
            {
                std::ofstream out(file_, std::ios::binary | std::ios::trunc);
                out << text;
            }
            char said[256] = "";
            if (PlatRegistryLoad(said, sizeof said) || std::string(said).find("line 1 ") == std::string::npos ||
                ReadFile() != text) {
                ADD_FAILURE() << "byte " << at << ", bit " << bit << ": " << said;
                taken++;
            }
        }
    }
    EXPECT_EQ(0, taken);
}

// A process that loads the file with its lock, resets and loads it again does not wait for
// itself; another process finds the lock held meanwhile.
TEST_F(RegistryFileTest, TheLockIsTakenOncePerProcess)
{
    char said[256];
    ASSERT_TRUE(PlatRegistryLoad(said, sizeof said)) << said;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Mine", &key));
    RegCloseKey(key);
    ASSERT_TRUE(PlatRegistryLoad(said, sizeof said)) << said;
    PlatRegistryReset();
    ASSERT_TRUE(PlatRegistryLoad(said, sizeof said)) << said;
    // Another process that asks for the lock waits until this one lets it go.
    std::string out = dir_ + "/other.txt";
    std::string cmd = "flock -n '" + file_ + ".lock' true; echo busy=$? >'" + out + "'";
    ASSERT_EQ(0, system(cmd.c_str()));
    std::ifstream in(out);
    std::string busy;
    in >> busy;
    EXPECT_EQ("busy=1", busy);
    PlatRegistryReset();
    ASSERT_EQ(0, system(cmd.c_str()));
    std::ifstream again(out);
    again >> busy;
    EXPECT_EQ("busy=0", busy);
}
