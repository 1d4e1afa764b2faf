// Recording of a captured job on a device state: head and tail items, pages filed in order
// (blank ones skipped only on request), bytes added to the last page, and the replay of a job
// without pages. Failures stop the job's output with their cause instead of losing pages.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "device/output_sink.h"
#include "job/page_records.h"
#include "plat/platform.h"
#include "test_support.h"

namespace {

// A device state whose output collects in memory, with both recording buffers.
struct CaptureFixture : public ::testing::Test
{
    std::unique_ptr<PDEV> pdev{new PDEV()};
    std::vector<BYTE> region = std::vector<BYTE>(1 << 20);
    std::string tempDir;

    void SetUp() override
    {
        tempDir = MakeTempDir("captured_job");
        PlatSetConfig("WINPLAT_TEMP", tempDir.c_str());
        memset(pdev.get(), 0, sizeof(PDEV));
        pdev->out.pRegion = region.data();
        pdev->out.cbCapacity = (DWORD)region.size();
        pdev->job.page.bCurrentDuplex = 1;
        pdev->job.dwCapturing = 1;
        pdev->job.pPageBuffer = CreateCaptureBuffer(0x42, CAPTURE_MEMORY);
        pdev->job.pJobStore = CreateCaptureBuffer(0x42, CAPTURE_FILE);
        ASSERT_NE(pdev->job.pPageBuffer, nullptr);
        ASSERT_NE(pdev->job.pJobStore, nullptr);
    }
    void TearDown() override
    {
        FreeCapturedJob(pdev.get());
        PlatSetConfig("WINPLAT_TEMP", NULL);
    }

    void Record(const std::string& bytes)
    {
        if (bytes.empty())
            return;
        CaptureBuffer* pPage = pdev->job.pPageBuffer;
        ASSERT_EQ(CaptureWrite(pPage, pPage->cbSize, (const BYTE*)bytes.data(), (DWORD)bytes.size()), 1u);
    }
    // A page ends with these bytes recorded; ink marks whether it drew something visible.
    void Page(const std::string& bytes, bool ink = true)
    {
        pdev->gsCache.dwPageContentMarks = ink ? 1 : 0;
        Record(bytes);
        EndCapturedPage(pdev.get());
    }
    std::string RecordBytes(const PageRecord& r)
    {
        std::string s(r.cbLength, '\0');
        DWORD got = 0;
        if (r.cbLength)
            CaptureRead(r.pBuffer, r.dwOffset, (BYTE*)&s[0], r.cbLength, &got);
        s.resize(got);
        return s;
    }
    std::string Output() const { return std::string((const char*)region.data(), pdev->out.cbFill); }
};

}  // namespace

TEST_F(CaptureFixture, PagesAndItemsAreFiledInJobOrder)
{
    JobPageState& job = pdev->job;
    Record("HEAD");
    AppendJobItem(pdev.get(), JOB_ITEM_HEAD);
    EXPECT_EQ(job.cJobItems, 1u);
    EXPECT_EQ(job.bHeadItemPresent, 1);
    EXPECT_EQ(job.pPageBuffer->cbSize, 0u);

    job.currentPage.nOrientation = 2;
    Page("page one");
    Page("", false);           // nothing drawn, blank pages kept: still a page
    Page("page three");
    Record("+more");
    AppendToLastPage(pdev.get());
    Record("TAIL");
    AppendJobItem(pdev.get(), JOB_ITEM_TAIL);

    ASSERT_EQ(job.cPageRecords, 3u);
    const char* expected[] = {"page one", "", "page three+more"};
    for (DWORD i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(job.pPageRecords[i].nKind, (INT32)i + 1);
        EXPECT_EQ(job.pPageRecords[i].pBuffer, job.pJobStore);
        EXPECT_EQ(job.pPageRecords[i].settings.nOrientation, 2);
        EXPECT_EQ(RecordBytes(job.pPageRecords[i]), expected[i]);
    }
    ASSERT_EQ(job.cJobItems, 2u);
    EXPECT_EQ(RecordBytes(job.pJobItems[0]), "HEAD");
    EXPECT_EQ(RecordBytes(job.pJobItems[1]), "TAIL");
    // Simplex: every page ends its sheet.
    EXPECT_EQ(job.page.dwSideCount, 6u);
    EXPECT_EQ(job.pPageBuffer->cbSize, 0u);
}

TEST_F(CaptureFixture, BlankPagesAreSkippedOnlyOnRequest)
{
    JobPageState& job = pdev->job;
    pdev->dmBlock.dm.oem.bStopBlankPaper = 1;
    Page("one");
    Page("blank", false);
    Page("three");
    ASSERT_EQ(job.cPageRecords, 2u);
    EXPECT_EQ(job.pPageRecords[1].nKind, 2);   // the next page takes the next number
    EXPECT_EQ(RecordBytes(job.pPageRecords[1]), "three");
    EXPECT_EQ(job.page.dwSideCount, 4u);       // the skipped page took no side
    EXPECT_EQ(job.pPageBuffer->cbSize, 0u);
}

TEST_F(CaptureFixture, FormKeepsOnlyItsFirstPage)
{
    pdev->dmBlock.dm.oem.bCreateForm = 1;
    Page("form");
    Page("second");
    ASSERT_EQ(pdev->job.cPageRecords, 1u);
    EXPECT_EQ(RecordBytes(pdev->job.pPageRecords[0]), "form");
}

// A page that cannot be filed stops the output with the cause: the job fails, it does not
// come out with the page missing.
TEST_F(CaptureFixture, PageThatCannotBeFiledFailsTheJob)
{
    CaptureBuffer* pStore = pdev->job.pJobStore;
    ASSERT_EQ(pStore->nKind, CAPTURE_FILE);
    HANDLE h = pStore->hFile;
    pStore->hFile = INVALID_HANDLE_VALUE;   // the file's writes now fail
    Page("lost?");
    pStore->hFile = h;
    EXPECT_EQ(pdev->job.cPageRecords, 0u);
    SetLastError(0);
    EXPECT_FALSE(CheckOutput(pdev.get()));
    EXPECT_NE(GetLastError(), 0u);
}

TEST_F(CaptureFixture, JobWithoutPagesReplaysHeadAndTail)
{
    Record("HEAD;");
    AppendJobItem(pdev.get(), JOB_ITEM_HEAD);
    Record("TAIL;");
    AppendJobItem(pdev.get(), JOB_ITEM_TAIL);
    ReplayCapturedJob(pdev.get());
    EXPECT_EQ(pdev->job.dwCapturing, 0u);
    EXPECT_EQ(Output(), "HEAD;TAIL;");
    EXPECT_TRUE(CheckOutput(pdev.get()));
}

// The job's store has no name in the temp directory while the job lives, so that no end of the
// process leaves it behind; freeing the job leaves a newer file of the name it had alone.
TEST_F(CaptureFixture, TheJobsFileHasNoNameAndFreeingLeavesTheNameAlone)
{
    Record("x");
    AppendJobItem(pdev.get(), JOB_ITEM_HEAD);
    ASSERT_EQ(pdev->job.pJobStore->nKind, CAPTURE_FILE);
    char path[MAX_PATH * 3];
    ASSERT_TRUE(PlatToLinuxPath(pdev->job.pJobStore->szPath, path, sizeof path));
    EXPECT_EQ(fopen(path, "rb"), nullptr);
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    FreeCapturedJob(pdev.get());
    EXPECT_EQ(pdev->job.pJobStore, nullptr);
    EXPECT_EQ(pdev->job.cJobItems, 0u);
    f = fopen(path, "rb");
    EXPECT_NE(f, nullptr);
    if (f)
        fclose(f);
    remove(path);
}
