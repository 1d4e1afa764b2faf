// DOS paths over the Linux file system, and the file functions the driver relies on.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <plat/platform.h>
#include "test_support.h"

namespace {

std::string ToLinux(LPCWSTR p)
{
    char buf[4096];
    return PlatToLinuxPath(p, buf, sizeof buf) ? std::string(buf) : std::string("<error>");
}

TEST(PathTest, DriveZIsTheRootAndBothSeparatorsWork)
{
    EXPECT_EQ("/usr/lib", ToLinux(L"Z:\\usr\\lib"));
    EXPECT_EQ("/usr/lib", ToLinux(L"z:/usr//lib\\"));
    EXPECT_EQ("/usr/lib", ToLinux(L"\\usr\\lib"));
    EXPECT_EQ("<error>", ToLinux(L"C:\\Windows"));
    EXPECT_EQ((DWORD)ERROR_INVALID_DRIVE, GetLastError());
    WCHAR w[64];
    ASSERT_TRUE(PlatToWindowsPath("/opt/x", w, ARRAYSIZE(w)));
    EXPECT_EQ("Z:\\opt\\x", U8(w));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(PlatToWindowsPath("/opt/x", w, 5));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
}

// The permission bits of a file, by its Windows path.
unsigned ModeOf(LPCWSTR path)
{
    struct stat st;
    std::string p = ToLinux(path);
    return stat(p.c_str(), &st) == 0 ? (unsigned)(st.st_mode & 07777) : 0xFFFFu;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir("file");
        ASSERT_FALSE(dir.empty());
        WCHAR w[1024];
        ASSERT_TRUE(PlatToWindowsPath(dir.c_str(), w, ARRAYSIZE(w)));
        wdir = std::u16string((const char16_t *)w);
    }
    void TearDown() override { system(("rm -rf '" + dir + "'").c_str()); }
    std::u16string In(const char *name) { return wdir + u"\\" + W(name); }

    std::string dir;
    std::u16string wdir;
};

TEST_F(FileTest, WriteSeekReadAndSize)
{
    std::u16string p = In("data.bin");
    HANDLE h = CreateFileW(WP(p), GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, NULL));
    EXPECT_EQ(11u, n);
    EXPECT_EQ(11u, GetFileSize(h, NULL));
    EXPECT_EQ(6u, SetFilePointer(h, 6, NULL, FILE_BEGIN));
    char buf[16] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, NULL));
    EXPECT_EQ(5u, n);
    EXPECT_STREQ("world", buf);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, NULL));   // at end: success, zero bytes
    EXPECT_EQ(0u, n);
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -20, NULL, FILE_CURRENT));
    EXPECT_EQ((DWORD)ERROR_NEGATIVE_SEEK, GetLastError());
    EXPECT_EQ((DWORD)FILE_TYPE_DISK, GetFileType(h));
    EXPECT_TRUE(CloseHandle(h));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, NULL));
}

TEST_F(FileTest, DispositionsAndSharing)
{
    std::u16string p = In("x.txt");
    SetLastError(0xdeadbeef);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(WP(p), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(WP(In("no\\x.txt")), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    HANDLE a = CreateFileW(WP(p), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, a);
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(WP(p), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    // A second writer is refused (the first shares reading only); a reader that shares writing is not.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(WP(p), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    HANDLE b = CreateFileW(WP(p), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_NE(INVALID_HANDLE_VALUE, b);
    EXPECT_FALSE(DeleteFileW(WP(p)));
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    CloseHandle(a);
    CloseHandle(b);
    HANDLE c = CreateFileW(WP(p), GENERIC_READ, 0, NULL, OPEN_ALWAYS, 0, NULL);
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    CloseHandle(c);
    EXPECT_TRUE(DeleteFileW(WP(p)));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(WP(p)));
}

TEST_F(FileTest, NamesMatchCaseInsensitively)
{
    HANDLE h = CreateFileW(WP(In("TQDRLAVD.ZPD")), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(WP(In("tqdrlavd.zpd"))));
}

TEST_F(FileTest, CopyMoveFindAndDirectories)
{
    ASSERT_TRUE(CreateDirectoryW(WP(In("sub")), NULL));
    EXPECT_FALSE(CreateDirectoryW(WP(In("sub")), NULL));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesW(WP(In("sub"))));
    HANDLE h = CreateFileW(WP(In("a.zfo")), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    DWORD n;
    WriteFile(h, "ZFO1", 4, &n, NULL);
    CloseHandle(h);
    ASSERT_TRUE(CopyFileW(WP(In("a.zfo")), WP(In("b.zfo")), TRUE));
    EXPECT_FALSE(CopyFileW(WP(In("a.zfo")), WP(In("b.zfo")), TRUE));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    EXPECT_FALSE(MoveFileExW(WP(In("b.zfo")), WP(In("a.zfo")), 0));
    ASSERT_TRUE(MoveFileExW(WP(In("b.zfo")), WP(In("sub\\c.ZFO")), 0));

    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileW(WP(In("*.zfo")), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    EXPECT_EQ("a.zfo", U8(fd.cFileName));
    EXPECT_EQ(4u, fd.nFileSizeLow);
    EXPECT_FALSE(FindNextFileW(f, &fd));
    EXPECT_EQ((DWORD)ERROR_NO_MORE_FILES, GetLastError());
    EXPECT_TRUE(FindClose(f));
    EXPECT_FALSE(CloseHandle(f));
    f = FindFirstFileW(WP(In("sub\\*.zfo")), &fd);   // the pattern ignores case
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    EXPECT_EQ("c.ZFO", U8(fd.cFileName));
    FindClose(f);
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW(WP(In("*.none")), &fd));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(FileTest, TempFileNamesAreUniqueAndCreated)
{
    WCHAR a[MAX_PATH], b[MAX_PATH];
    UINT ua = GetTempFileNameW(WP(wdir), L"TQX", 0, a);
    UINT ub = GetTempFileNameW(WP(wdir), L"TQX", 0, b);
    ASSERT_NE(0u, ua);
    ASSERT_NE(0u, ub);
    EXPECT_NE(U8(a), U8(b));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(a));
    EXPECT_NE(std::string::npos, U8(a).find("\\TQX"));
    EXPECT_EQ(".TMP", U8(a).substr(U8(a).size() - 4));
    // Private to its user from its creation, whatever the umask allows.
    mode_t mask = umask(022);
    WCHAR c[MAX_PATH];
    ASSERT_NE(0u, GetTempFileNameW(WP(wdir), L"TQX", 0, c));
    umask(mask);
    EXPECT_EQ(0600u, ModeOf(c));
    EXPECT_EQ(0u, GetTempFileNameW(L"Z:\\no\\such\\dir", L"TQX", 0, a));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
    // A folder whose path leaves no room for the file's name.
    std::u16string deep = wdir + u"\\" + std::u16string(MAX_PATH - 13 - wdir.size(), u'd');
    EXPECT_EQ(0u, GetTempFileNameW(WP(deep), L"TQX", 0, a));
    EXPECT_EQ((DWORD)ERROR_BUFFER_OVERFLOW, GetLastError());

    // A temporary file opened to be deleted on close has no name left for a signal to remove: it
    // no longer counts among the files the process removes, however many are made in turn.
    for (int i = 0; i < 64; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(0u, GetTempFileNameW(WP(wdir), L"DOC", 0, c)) << GetLastError();
        HANDLE h = CreateFileW(c, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(c));
    }

    WCHAR tmp[MAX_PATH];
    DWORD len = GetTempPathW(ARRAYSIZE(tmp), tmp);
    ASSERT_GT(len, 3u);
    EXPECT_EQ(L'\\', tmp[len - 1]);
    EXPECT_EQ(len + 1, GetTempPathW(2, tmp));   // too small: the size needed
}

// A file written beside another and given its name: ReplaceFileW gives the new file the replaced
// one's mode (and owner) before the name; through a link the target is replaced; the replaced
// file must be there, regular, writable and not held without deletion shared. A temporary file
// moved to a new name takes the mode a new file gets.
TEST_F(FileTest, ReplaceFileKeepsTheReplacedFilesModeAndMoveGivesATemporaryFileANewFilesMode)
{
    auto make = [&](const char *name, const char *text, unsigned mode) {
        std::string path = dir + "/" + name;
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_TRUE(f != nullptr);
        fputs(text, f);
        fclose(f);
        chmod(path.c_str(), mode);
    };
    auto text = [&](const char *name) {
        std::vector<BYTE> b = ReadAll(dir + "/" + name);
        return std::string(b.begin(), b.end());
    };
    WCHAR tmp[MAX_PATH];
    make("old.txt", "old", 0640);
    ASSERT_NE(0u, GetTempFileNameW(WP(wdir), L"new", 0, tmp));
    make(U8(tmp).substr(U8(tmp).rfind('\\') + 1).c_str(), "new", 0600);
    ASSERT_TRUE(ReplaceFileW(WP(In("old.txt")), tmp, NULL, 0, NULL, NULL)) << GetLastError();
    EXPECT_EQ("new", text("old.txt"));
    EXPECT_EQ(0640u, ModeOf(WP(In("old.txt"))));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(tmp));

    // Through a link: the link stays, its target takes the content.
    make("target.txt", "old", 0600);
    ASSERT_EQ(0, symlink("target.txt", (dir + "/link.txt").c_str()));
    make("r.txt", "new", 0644);
    ASSERT_TRUE(ReplaceFileW(WP(In("link.txt")), WP(In("r.txt")), NULL, 0, NULL, NULL)) << GetLastError();
    struct stat st;
    ASSERT_EQ(0, lstat((dir + "/link.txt").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("new", text("target.txt"));
    EXPECT_EQ(0600u, ModeOf(WP(In("target.txt"))));

    // Refusals leave both files as they were.
    make("r.txt", "new", 0600);
    const struct {
        const char *what, *replaced;
        DWORD error;
    } refused[] = {
        {"no replaced file", "none.txt", ERROR_FILE_NOT_FOUND},
        {"a folder", "sub", ERROR_ACCESS_DENIED},
        {"a FIFO", "fifo", ERROR_UNABLE_TO_REMOVE_REPLACED},
    };
    ASSERT_TRUE(CreateDirectoryW(WP(In("sub")), NULL));
    ASSERT_EQ(0, mkfifo((dir + "/fifo").c_str(), 0600));
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ReplaceFileW(WP(In(c.replaced)), WP(In("r.txt")), NULL, 0, NULL, NULL));
        EXPECT_EQ(c.error, GetLastError());
        EXPECT_EQ("new", text("r.txt"));
    }
    EXPECT_FALSE(ReplaceFileW(WP(In("old.txt")), WP(In("r.txt")), WP(In("backup.txt")), 0, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_NOT_SUPPORTED, GetLastError());
    HANDLE held = CreateFileW(WP(In("old.txt")), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(ReplaceFileW(WP(In("old.txt")), WP(In("r.txt")), NULL, 0, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    CloseHandle(held);
    EXPECT_EQ("new", text("old.txt"));
    EXPECT_EQ("new", text("r.txt"));

    // A temporary file moved to a free name: the umask's mode; a taken name is not replaced.
    mode_t mask = umask(027);
    ASSERT_NE(0u, GetTempFileNameW(WP(wdir), L"mv", 0, tmp));
    EXPECT_FALSE(MoveFileExW(tmp, WP(In("old.txt")), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ(0600u, ModeOf(tmp));
    EXPECT_TRUE(MoveFileExW(tmp, WP(In("moved.txt")), MOVEFILE_WRITE_THROUGH));
    umask(mask);
    EXPECT_EQ(0640u, ModeOf(WP(In("moved.txt"))));
    EXPECT_EQ("new", text("old.txt"));
}

}  // namespace
