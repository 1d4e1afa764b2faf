// Resources of a DLL built with its own .rc: string tables through LoadStringW, raw data through
// FindResource/LoadResource, lookups by number, "#number" and name, languages, and bad handles.
#include <gtest/gtest.h>
#include <plat/platform.h>
#include "test_support.h"

namespace {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WCHAR path[MAX_PATH * 2];
        ASSERT_TRUE(PlatToWindowsPath((std::string(TEST_DLL_DIR) + "/PLATTEST.DLL").c_str(), path, ARRAYSIZE(path)));
        dll_ = LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, dll_);
    }
    void TearDown() override { FreeLibrary(dll_); }
    HMODULE dll_;
};

TEST_F(ResourceTest, StringTable)
{
    WCHAR buf[32];
    EXPECT_EQ(5, LoadStringW(dll_, 1, buf, ARRAYSIZE(buf)));
    EXPECT_EQ("Hello", U8(buf));
    EXPECT_EQ(7, LoadStringW(dll_, 2, buf, ARRAYSIZE(buf)));
    EXPECT_EQ("日本語の文字列", U8(buf));

    // A zero size hands out the resource's own, unterminated text.
    LPCWSTR direct = nullptr;
    EXPECT_EQ(7, LoadStringW(dll_, 2, (LPWSTR)&direct, 0));
    EXPECT_EQ("日本語の文字列", U8(direct, 7));

    WCHAR small[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(2, LoadStringW(dll_, 1, small, 3));   // cut to the buffer, terminated
    EXPECT_EQ("He", U8(small));
    EXPECT_EQ(L'#', small[3]);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(0, LoadStringW(dll_, 3, buf, ARRAYSIZE(buf)));   // an empty slot of the same block
    EXPECT_EQ((DWORD)ERROR_RESOURCE_NAME_NOT_FOUND, GetLastError());
    EXPECT_EQ(0, buf[0]);
    EXPECT_EQ(0, LoadStringW(dll_, 4000, buf, ARRAYSIZE(buf)));   // a block that does not exist
    EXPECT_EQ(0, LoadStringW(NULL, 1, buf, ARRAYSIZE(buf)));      // the program itself has none
    EXPECT_EQ((DWORD)ERROR_RESOURCE_DATA_NOT_FOUND, GetLastError());
}

TEST_F(ResourceTest, RawResourceByNumberNameAndLanguage)
{
    HRSRC res = FindResourceW(dll_, MAKEINTRESOURCEW(100), RT_RCDATA);
    ASSERT_NE(nullptr, res);
    EXPECT_EQ(res, FindResourceW(dll_, L"#100", RT_RCDATA));
    EXPECT_EQ(res, FindResourceW(dll_, MAKEINTRESOURCEW(100), L"#10"));
    ASSERT_EQ(4u, SizeofResource(dll_, res));
    const char *data = (const char *)LockResource(LoadResource(dll_, res));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, memcmp("raw", data, 4));

    res = FindResourceW(dll_, L"named", RT_RCDATA);   // names ignore case
    ASSERT_NE(nullptr, res);
    EXPECT_EQ(0, memcmp("named", LockResource(LoadResource(dll_, res)), SizeofResource(dll_, res)));

    // windres marks resources US English unless told otherwise.
    WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    EXPECT_NE(nullptr, FindResourceExW(dll_, RT_RCDATA, MAKEINTRESOURCEW(100), english));
    EXPECT_NE(nullptr, FindResourceExW(dll_, RT_RCDATA, MAKEINTRESOURCEW(100), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, FindResourceExW(dll_, RT_RCDATA, MAKEINTRESOURCEW(100), japanese));
    EXPECT_EQ((DWORD)ERROR_RESOURCE_LANG_NOT_FOUND, GetLastError());
}

TEST_F(ResourceTest, MissingResourcesAndForgedHandles)
{
    struct Case {
        LPCWSTR name, type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCEW(101), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCEW(100), RT_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {L"OTHER", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {L"#abc", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(nullptr, FindResourceW(dll_, c.name, c.type));
        EXPECT_EQ(c.error, GetLastError());
    }

    HRSRC res = FindResourceW(dll_, MAKEINTRESOURCEW(100), RT_RCDATA);
    ASSERT_NE(nullptr, res);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, LoadResource(dll_, (HRSRC)((BYTE *)res + 4)));   // not a record of this module
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_EQ(0u, SizeofResource(NULL, res));                           // nor of the program
    HMODULE other = LoadLibraryW(WP(DriverFileW("TQDRLAVR.DLL")));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(nullptr, LoadResource(other, res));
    FreeLibrary(other);
    EXPECT_EQ(nullptr, FindResourceW((HMODULE)(ULONG_PTR)0x1234, MAKEINTRESOURCEW(100), RT_RCDATA));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

}  // namespace
