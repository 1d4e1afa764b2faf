// wininet.dll's InternetCrackUrlW, reached as programs reach it (loaded from the system directory,
// looked up by name): the components of a URL, pointers into the URL, short buffers, bad URLs.
#include <gtest/gtest.h>
#include <wininet.h>

#include <string>

#include "test_support.h"

namespace {

typedef BOOL(WINAPI *CrackUrlFn)(LPCWSTR, DWORD, DWORD, URL_COMPONENTSW *);

class InternetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WCHAR path[MAX_PATH];
        UINT n = GetSystemDirectoryW(path, MAX_PATH);
        ASSERT_GT(n, 0u);
        lstrcpynW(path + n, L"\\wininet.dll", MAX_PATH - (int)n);
        module_ = LoadLibraryW(path);
        ASSERT_NE(nullptr, module_);
        crack_ = (CrackUrlFn)(void *)GetProcAddress(module_, "InternetCrackUrlW");
        ASSERT_NE(nullptr, crack_);
    }
    void TearDown() override { FreeLibrary(module_); }

    HMODULE module_ = NULL;
    CrackUrlFn crack_ = nullptr;
};

struct Parts {
    URL_COMPONENTSW uc = {};
    WCHAR scheme[16] = {}, host[64] = {}, user[16] = {}, password[16] = {}, path[64] = {}, extra[32] = {};
    Parts()
    {
        uc.dwStructSize = sizeof uc;
        uc.lpszScheme = scheme, uc.dwSchemeLength = 16;
        uc.lpszHostName = host, uc.dwHostNameLength = 64;
        uc.lpszUserName = user, uc.dwUserNameLength = 16;
        uc.lpszPassword = password, uc.dwPasswordLength = 16;
        uc.lpszUrlPath = path, uc.dwUrlPathLength = 64;
        uc.lpszExtraInfo = extra, uc.dwExtraInfoLength = 32;
    }
};

TEST_F(InternetTest, CracksUrlsIntoTheirComponents)
{
    const struct {
        const char *url;
        INTERNET_SCHEME scheme;
        const char *host;
        INTERNET_PORT port;
        const char *user, *password, *path, *extra;
    } cases[] = {
        {"http://192.168.0.7:5357/wsd?x=1", INTERNET_SCHEME_HTTP, "192.168.0.7", 5357, "", "", "/wsd", "?x=1"},
        {"https://[fe80::1]/ipp/print", INTERNET_SCHEME_HTTPS, "fe80::1", 443, "", "", "/ipp/print", ""},
        {"HTTP://me:secret@Host.Example#top", INTERNET_SCHEME_HTTP, "Host.Example", 80, "me", "secret", "", "#top"},
        {"ftp://files/a%20b", INTERNET_SCHEME_FTP, "files", 21, "", "", "/a b", ""},   // decoded
        {"soap.udp://[::1]:3702/", INTERNET_SCHEME_UNKNOWN, "::1", 3702, "", "", "/", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        Parts p;
        ASSERT_TRUE(crack_(WP(W(c.url)), 0, ICU_DECODE, &p.uc)) << GetLastError();
        EXPECT_EQ(c.scheme, p.uc.nScheme);
        EXPECT_EQ(c.host, U8(p.host));
        EXPECT_EQ(strlen(c.host), p.uc.dwHostNameLength);
        EXPECT_EQ(c.port, p.uc.nPort);
        EXPECT_EQ(c.user, U8(p.user));
        EXPECT_EQ(c.password, U8(p.password));
        EXPECT_EQ(c.path, U8(p.path));
        EXPECT_EQ(c.extra, U8(p.extra));
    }
}

TEST_F(InternetTest, PointersIntoTheUrlAndShortBuffers)
{
    LPCWSTR url = L"http://printer.example:631/ipp/print";
    URL_COMPONENTSW uc = {};
    uc.dwStructSize = sizeof uc;
    uc.dwHostNameLength = 1;   // no buffer: a pointer into the URL
    uc.dwUrlPathLength = 1;
    ASSERT_TRUE(crack_(url, 0, 0, &uc));
    EXPECT_EQ(url + 7, uc.lpszHostName);
    EXPECT_EQ(15u, uc.dwHostNameLength);
    EXPECT_EQ(url + 26, uc.lpszUrlPath);
    EXPECT_EQ(10u, uc.dwUrlPathLength);
    EXPECT_EQ(nullptr, uc.lpszScheme);   // neither pointer nor length: not returned

    // Only the first 11 characters: the length given bounds the URL.
    Parts part;
    ASSERT_TRUE(crack_(url, 11, 0, &part.uc));
    EXPECT_EQ("prin", U8(part.host));

    WCHAR host[15];
    URL_COMPONENTSW small = {};
    small.dwStructSize = sizeof small;
    small.lpszHostName = host;
    small.dwHostNameLength = 15;   // one short of the terminator
    SetLastError(0);
    EXPECT_FALSE(crack_(url, 0, 0, &small));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(16u, small.dwHostNameLength);
}

TEST_F(InternetTest, BadUrlsAndArguments)
{
    const struct {
        const char *url;
        DWORD error;
    } cases[] = {
        {"no-scheme", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"://host/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"http://host:99999/", ERROR_INTERNET_INVALID_URL},
        {"http://host:/", ERROR_INTERNET_INVALID_URL},
        {"http://host:8x/", ERROR_INTERNET_INVALID_URL},
        {"http://[fe80::1/", ERROR_INTERNET_INVALID_URL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        Parts p;
        SetLastError(0);
        EXPECT_FALSE(crack_(WP(W(c.url)), 0, 0, &p.uc));
        EXPECT_EQ(c.error, GetLastError());
    }
    Parts wrongSize;
    wrongSize.uc.dwStructSize = sizeof(URL_COMPONENTSW) - 8;
    SetLastError(0);
    EXPECT_FALSE(crack_(L"http://host/", 0, 0, &wrongSize.uc));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_FALSE(crack_(NULL, 0, 0, &wrongSize.uc));
}

} // namespace
