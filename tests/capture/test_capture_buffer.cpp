// Recording buffers: memory blocks across their boundaries, the job's temporary file, and the
// fall-back when no file of the job's own can be made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "job/capture_buffer.h"
#include "job/page_records.h"
#include "plat/platform.h"
#include "test_support.h"

namespace {

std::vector<BYTE> Pattern(DWORD cb, DWORD seed)
{
    std::vector<BYTE> v(cb);
    for (DWORD i = 0; i < cb; i++)
        v[i] = (BYTE)((i * 31 + seed * 7 + (i >> 11)) & 0xFF);
    return v;
}

std::vector<BYTE> ReadAll(CaptureBuffer* pBuffer, DWORD offset, DWORD cb)
{
    std::vector<BYTE> v(cb);
    DWORD got = 0;
    if (cb && !CaptureRead(pBuffer, offset, v.data(), cb, &got))
        got = 0;
    v.resize(got);
    return v;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

long long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// The file this process holds open that was last named `path` (its name removed since): false
// when no descriptor of the process holds it.
bool OpenDeletedFile(const std::string& path, struct stat* st)
{
    const std::string gone = path + " (deleted)";
    for (int fd = 0; fd < 1024; fd++) {
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        char target[PATH_MAX + 16];
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, (size_t)n) == gone)
            return stat(link.c_str(), st) == 0;
    }
    return false;
}

std::string LinuxPath(LPCWSTR winPath)
{
    char buf[MAX_PATH * 3];
    return PlatToLinuxPath(winPath, buf, sizeof buf) ? std::string(buf) : std::string();
}

// Points the temp directory at a fresh folder for one test.
struct TempDirScope
{
    std::string dir;
    explicit TempDirScope(const char* tag) : dir(MakeTempDir(tag)) { PlatSetConfig("WINPLAT_TEMP", dir.c_str()); }
    ~TempDirScope() { PlatSetConfig("WINPLAT_TEMP", NULL); }
};

}  // namespace

TEST(CaptureBuffer, MemoryWriteAcrossBlockBoundaries)
{
    CaptureBuffer* pBuffer = CreateCaptureBuffer(1, CAPTURE_MEMORY);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->nKind, CAPTURE_MEMORY);
    EXPECT_EQ(pBuffer->cBlocks, 1);
    EXPECT_EQ(pBuffer->cbCapacity, 65536u);

    std::vector<BYTE> big = Pattern(200000, 1);
    ASSERT_EQ(CaptureWrite(pBuffer, 0, big.data(), (DWORD)big.size()), 1u);
    EXPECT_EQ(pBuffer->cBlocks, 4);
    EXPECT_EQ(pBuffer->cbCapacity, 4u * 65536u);
    EXPECT_EQ(pBuffer->cbSize, 200000u);
    EXPECT_EQ(ReadAll(pBuffer, 0, 200000), big);

    // A small write that straddles the second boundary, then reads around it.
    std::vector<BYTE> small = Pattern(12, 9);
    ASSERT_EQ(CaptureWrite(pBuffer, 2 * 65536 - 5, small.data(), 12), 1u);
    EXPECT_EQ(ReadAll(pBuffer, 2 * 65536 - 5, 12), small);
    EXPECT_EQ(pBuffer->cbSize, 200000u);

    // Reads stop at the size; at the size nothing is read.
    EXPECT_EQ(ReadAll(pBuffer, 199990, 100).size(), 10u);
    BYTE b;
    DWORD got = 77;
    EXPECT_EQ(CaptureRead(pBuffer, 200000, &b, 1, &got), 0u);
    EXPECT_EQ(got, 0u);

    // Emptied with keep: the blocks stay for the next page.
    ResetCaptureBuffer(pBuffer, TRUE);
    EXPECT_EQ(pBuffer->cbSize, 0u);
    EXPECT_EQ(pBuffer->cBlocks, 4);
    FreeCaptureBuffer(pBuffer);
}

TEST(CaptureBuffer, RefusesBadWritesAndEndsBeyond32Bits)
{
    CaptureBuffer* pBuffer = CreateCaptureBuffer(1, CAPTURE_MEMORY);
    ASSERT_NE(pBuffer, nullptr);
    BYTE b[4] = {1, 2, 3, 4};
    EXPECT_EQ(CaptureWrite(NULL, 0, b, 4), 0u);
    EXPECT_EQ(CaptureWrite(pBuffer, 0, NULL, 4), 0u);
    EXPECT_EQ(CaptureWrite(pBuffer, 0, b, 0), 0u);
    EXPECT_EQ(CaptureWrite(pBuffer, 0xFFFFFFFEu, b, 4), 0u);   // would wrap around
    EXPECT_EQ(GrowCaptureBuffer(pBuffer, 0xFFFFFFFFu), 0u);    // beyond 65,535 blocks
    EXPECT_EQ(pBuffer->cBlocks, 1);
    EXPECT_EQ(pBuffer->cbSize, 0u);
    FreeCaptureBuffer(pBuffer);
}

TEST(CaptureBuffer, TempFileNameUsesLow24BitsOfTheJobId)
{
    TempDirScope temp("capture_name");
    WCHAR a[MAX_PATH], b[MAX_PATH];
    ASSERT_EQ(MakeTempFileName(70, a), 1u);
    ASSERT_EQ(MakeTempFileName(70 + (1u << 24), b), 1u);
    EXPECT_EQ(LinuxPath(a), temp.dir + "/zp000046.tmp");
    EXPECT_EQ(U8(a), U8(b));
}

// 200 pages of different sizes filed into the job's file and replayed in order.
TEST(CaptureBuffer, FileRecordingOf200PagesReplaysSizesAndOrder)
{
    TempDirScope temp("capture_file");
    CaptureBuffer* pStore = CreateCaptureBuffer(0x1234567, CAPTURE_FILE);
    CaptureBuffer* pPage = CreateCaptureBuffer(0x1234567, CAPTURE_MEMORY);
    ASSERT_NE(pStore, nullptr);
    ASSERT_NE(pPage, nullptr);
    ASSERT_EQ(pStore->nKind, CAPTURE_FILE);
    std::string path = LinuxPath(pStore->szPath);
    EXPECT_EQ(path, temp.dir + "/zp234567.tmp");
    // The job's pages are in a file that has no name any more: no end of the process leaves it
    // behind. It is its user's alone.
    EXPECT_FALSE(FileExists(path));
    struct stat st;
    ASSERT_TRUE(OpenDeletedFile(path, &st));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const DWORD kPages = 200;
    std::vector<DWORD> sizes;
    PageRecord* pRecords = NULL;
    DWORD cRecords = 0;
    DWORD total = 0;
    for (DWORD i = 0; i < kPages; i++) {
        DWORD cb = 1 + (i * 7919) % 140000;   // from one byte to beyond two blocks
        std::vector<BYTE> bytes = Pattern(cb, i);
        ASSERT_EQ(CaptureWrite(pPage, pPage->cbSize, bytes.data(), cb), 1u);
        PageRecord rec;
        InitPageRecord(&rec, (INT32)cRecords + 1, pPage, NULL);
        PageRecord* pNew = AppendPageRecord(pRecords, cRecords, &rec, pStore);
        ASSERT_NE(pNew, nullptr) << "page " << i;
        pRecords = pNew;
        cRecords++;
        ResetCaptureBuffer(pPage, TRUE);
        sizes.push_back(cb);
        total += cb;
    }
    EXPECT_EQ(pStore->cbSize, total);
    ASSERT_TRUE(OpenDeletedFile(path, &st));
    EXPECT_EQ(st.st_size, (off_t)total);

    std::vector<BYTE> scratch(CAPTURE_BLOCK_SIZE);
    CaptureBuffer* pOut = CreateCaptureBuffer(0, CAPTURE_MEMORY);
    ASSERT_NE(pOut, nullptr);
    for (DWORD i = 0; i < cRecords; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pRecords[i].nKind, (INT32)i + 1);
        ASSERT_EQ(pRecords[i].cbLength, sizes[i]);
        DWORD before = pOut->cbSize;
        ASSERT_EQ(ReplayPageRecord(NULL, &pRecords[i], scratch.data(), pOut), 1u);
        ASSERT_EQ(ReadAll(pOut, before, sizes[i]), Pattern(sizes[i], i));
    }
    EXPECT_EQ(pOut->cbSize, total);

    ResetCaptureBuffer(pStore, TRUE);
    ASSERT_TRUE(OpenDeletedFile(path, &st));
    EXPECT_EQ(st.st_size, 0);
    // A newer job's file of the same name, made meanwhile, outlives this job's end.
    ASSERT_TRUE(WriteAll(path, {'n', 'e', 'w'}));
    FreeCaptureBuffer(pStore);
    EXPECT_FALSE(OpenDeletedFile(path, &st));
    EXPECT_EQ(FileSize(path), 3);
    FreeCaptureBuffer(pOut);
    FreeCaptureBuffer(pPage);
    GlobalFree((HGLOBAL)pRecords);
}

// The job's file is always a new one: a file of the same name (another job's with the same
// low 24 bits, or a stale one) is left alone and another name is used.
TEST(CaptureBuffer, ExistingTempFileIsNeitherOpenedNorTruncated)
{
    TempDirScope temp("capture_exists");
    std::string taken = temp.dir + "/zp000046.tmp";
    FILE* f = fopen(taken.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("another job", f);
    fclose(f);

    CaptureBuffer* pStore = CreateCaptureBuffer(70, CAPTURE_FILE);
    ASSERT_NE(pStore, nullptr);
    EXPECT_EQ(pStore->nKind, CAPTURE_FILE);
    EXPECT_EQ(LinuxPath(pStore->szPath), temp.dir + "/zp000046-1.tmp");
    EXPECT_EQ(FileSize(taken), 11);
    FreeCaptureBuffer(pStore);
    EXPECT_EQ(FileSize(taken), 11);
}

// Without a usable temp directory the job is recorded in memory, not lost: a directory that
// cannot exist (below a plain file), and one too long for the file name to fit.
TEST(CaptureBuffer, NoTempFileFallsBackToMemory)
{
    TempDirScope temp("capture_nodir");
    std::string blocker = temp.dir + "/plain";
    FILE* f = fopen(blocker.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    const std::string dirs[] = {blocker + "/sub", temp.dir + "/" + std::string(250, 'd')};
    for (const std::string& dir : dirs) {
        SCOPED_TRACE(dir.size());
        PlatSetConfig("WINPLAT_TEMP", dir.c_str());
        CaptureBuffer* pStore = CreateCaptureBuffer(70, CAPTURE_FILE);
        ASSERT_NE(pStore, nullptr);
        EXPECT_EQ(pStore->nKind, CAPTURE_MEMORY);
        BYTE b[3] = {7, 8, 9};
        EXPECT_EQ(CaptureWrite(pStore, 0, b, 3), 1u);
        EXPECT_EQ(ReadAll(pStore, 0, 3), std::vector<BYTE>(b, b + 3));
        FreeCaptureBuffer(pStore);
    }
}
