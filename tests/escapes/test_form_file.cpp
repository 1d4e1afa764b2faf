// Overlay form files: a handed-over file taken only with its header in place, the recorded page
// written into it as the form's body, and the form run on the pages of a later job.
#include <algorithm>
#include "escape_fixture.h"
#include "job/capture_buffer.h"
#include "job/form_file.h"
#include "pjl/owner_registry.h"
#include "xl_test_sink.h"

namespace {

// A file holding a header of the given version and size, left open at `position`.
HANDLE FormFile(LPCWSTR path, WORD version, WORD size, LONGLONG position)
{
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return h;
    FormFileHeader header;
    memset(&header, 0, sizeof header);
    memcpy(header.achMagic, FORM_MAGIC, 4);
    header.wVersion = version;
    header.wHeaderSize = size;
    strcpy(header.szFormName, "Letterhead");
    DWORD n = 0;
    WriteFile(h, &header, size, &n, NULL);
    LARGE_INTEGER to;
    to.QuadPart = position;
    SetFilePointerEx(h, to, NULL, FILE_BEGIN);
    return h;
}

std::vector<BYTE> FileBytes(LPCWSTR path)
{
    std::vector<BYTE> b;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return b;
    BYTE piece[4096];
    DWORD got = 0;
    while (ReadFile(h, piece, sizeof piece, &got, NULL) && got)
        b.insert(b.end(), piece, piece + got);
    CloseHandle(h);
    return b;
}

TEST_F(EscapeTest, FormFileHandleIsTakenOnlyBehindAValidHeader)
{
    std::u16string path = TempFile("form.zfo");
    struct {
        const char *name;
        WORD version, size;
        LONGLONG position;
        ULONG answer;
    } cases[] = {
        {"version 2", 2, 224, 224, 1},
        {"version 1", 1, 96, 96, 1},
        {"version 2 with the short size", 2, 96, 96, 0},
        {"unknown version", 3, 224, 224, 0},
        {"positioned on the header", 2, 224, 0, 0},
    };
    for (auto &c : cases) {
        HANDLE h = FormFile(WP(path), c.version, c.size, c.position);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        ULONGLONG v = (ULONGLONG)(ULONG_PTR)h;
        EXPECT_EQ(0u, Escape(0x40001, &v, 7)) << c.name;
        EXPECT_EQ(c.answer, Escape(0x40001, &v, sizeof v)) << c.name;
        LARGE_INTEGER zero = {}, now = {};
        SetFilePointerEx(h, zero, &now, FILE_CURRENT);
        EXPECT_EQ(c.position, now.QuadPart) << c.name;   // the check leaves the position
        if (c.answer) {
            EXPECT_EQ(h, pdev_->job.hFormFile) << c.name;
            pdev_->job.hFormFile = INVALID_HANDLE_VALUE;
        } else {
            EXPECT_EQ(INVALID_HANDLE_VALUE, pdev_->job.hFormFile) << c.name;
        }
        CloseHandle(h);
    }

    ULONGLONG forged = 0x4A4A4A4A;
    EXPECT_EQ(0u, Escape(0x40001, &forged, sizeof forged));
    ULONGLONG none = (ULONGLONG)(LONGLONG)-1;
    EXPECT_EQ(0u, Escape(0x40001, &none, sizeof none));
    EXPECT_EQ(INVALID_HANDLE_VALUE, pdev_->job.hFormFile);
}

TEST_F(EscapeTest, RecordedPageBecomesTheFormsBody)
{
    std::u16string path = TempFile("body.zfo");
    HANDLE h = FormFile(WP(path), 2, 224, 224);
    ULONGLONG v = (ULONGLONG)(ULONG_PTR)h;
    ASSERT_EQ(1u, Escape(0x40001, &v, sizeof v));

    // More than one copy piece, from an offset inside the job store.
    std::vector<BYTE> page(70000);
    for (size_t i = 0; i < page.size(); i++)
        page[i] = (BYTE)(i * 7);
    CaptureBuffer *store = CreateCaptureBuffer(1, CAPTURE_MEMORY);
    ASSERT_NE(nullptr, store);
    BYTE head[10] = {};
    ASSERT_TRUE(CaptureWrite(store, 0, head, sizeof head));
    ASSERT_TRUE(CaptureWrite(store, sizeof head, page.data(), (DWORD)page.size()));
    PageRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.nKind = 1;
    rec.pBuffer = store;
    rec.dwOffset = sizeof head;
    rec.cbLength = (DWORD)page.size();

    EXPECT_EQ(1u, WriteFormFileBody(pdev_, &rec));
    EXPECT_EQ(INVALID_HANDLE_VALUE, pdev_->job.hFormFile);
    std::vector<BYTE> file = FileBytes(WP(path));
    ASSERT_EQ(224 + page.size(), file.size());
    EXPECT_EQ(0, memcmp(file.data(), FORM_MAGIC, 4));
    EXPECT_EQ(0, memcmp(file.data() + 224, page.data(), page.size()));
    FormFileHeader header;
    EXPECT_EQ(1u, ReadFormFileHeader(WP(path), &header));
    EXPECT_STREQ("Letterhead", header.szFormName);

    // Without a handle nothing is written anywhere.
    EXPECT_EQ(0u, WriteFormFileBody(pdev_, &rec));
    EXPECT_EQ(file.size(), FileBytes(WP(path)).size());
    FreeCaptureBuffer(store);
}

}  // namespace

namespace {

// A form recorded by one job and run on the pages of the next: the body written into the
// handed-over file, the file found through the job owner's form list, defined as a stream once
// and executed on the selected pages.
TEST_F(EscapeTest, FormRecordedInOneJobRunsOnThePagesOfTheNext)
{
    std::u16string path = TempFile("overlay.zfo");
    HANDLE h = FormFile(WP(path), 2, 224, 224);
    ULONGLONG v = (ULONGLONG)(ULONG_PTR)h;
    ASSERT_EQ(1u, Escape(0x40001, &v, sizeof v));
    const BYTE body[] = {0x41, 0xC0, 0x02, 0xF8, 0x26, 0x43, 0x5A, 0x5A};
    CaptureBuffer *page = CreateCaptureBuffer(2, CAPTURE_MEMORY);
    ASSERT_TRUE(CaptureWrite(page, 0, body, sizeof body));
    PageRecord rec;
    InitPageRecord(&rec, 1, page, nullptr);
    ASSERT_EQ(1u, WriteFormFileBody(pdev_, &rec));
    FreeCaptureBuffer(page);

    WCHAR keyPath[520];
    BuildUserKeyPath(pdev_->szPrinterName, keyPath);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, OpenJobOwnerKey(TRUE, keyPath, KEY_ALL_ACCESS, &key));
    RegSetValueExW(key, L"Form2", 0, REG_SZ, (const BYTE *)path.c_str(), (DWORD)(path.size() + 1) * 2);
    RegCloseKey(key);

    OEMDEV &oem = pdev_->dmBlock.dm.oem;
    oem.bOverlay = 1;
    oem.bCreateForm = 0;
    oem.nFormListPos = 1;
    oem.nOverlay = 3;   // the first page only
    oem.nFormLaying = 0;
    oem.nDuplex = 2;
    oem.bFrontCover = 0;
    oem.nBindingMode = 0;
    XlSink saved = pdev_->sink;
    MemSink mem;
    MemSinkInit(&mem);
    pdev_->sink = mem.sink;
    std::vector<BYTE> scratch(CAPTURE_BLOCK_SIZE);
    EXPECT_EQ(1u, DefineOverlayForm(pdev_, scratch.data()));
    EXPECT_EQ(1u, pdev_->job.dwOverlayDefined);
    EXPECT_NE(mem.bytes.end(), std::search(mem.bytes.begin(), mem.bytes.end(), body, body + sizeof body));

    pdev_->job.page.dwSideCount = 0;
    EXPECT_TRUE(IsOverlayPage(pdev_));
    mem.bytes.clear();
    EmitOverlay(pdev_);
    const BYTE name[] = {'O', '1'};
    EXPECT_NE(mem.bytes.end(), std::search(mem.bytes.begin(), mem.bytes.end(), name, name + 2));
    EXPECT_EQ(0x61, mem.bytes.front());   // PushGS
    EXPECT_EQ(0x60, mem.bytes.back());    // PopGS
    pdev_->job.page.dwSideCount = 2;      // the third side of a duplex job is page 3
    EXPECT_FALSE(IsOverlayPage(pdev_));
    oem.nOverlay = 5;
    EXPECT_TRUE(IsOverlayPage(pdev_));

    // A list position with no form defines nothing.
    oem.nFormListPos = 4;
    mem.bytes.clear();
    EXPECT_EQ(0u, DefineOverlayForm(pdev_, scratch.data()));
    EXPECT_TRUE(mem.bytes.empty());
    pdev_->sink = saved;
}

}  // namespace
