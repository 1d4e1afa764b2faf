// Overlay form files: a handed-over file taken only with its header in place, and the recorded
// page written into it as the form's body.
#include "escape_fixture.h"
#include "capture_buffer.h"
#include "form_file.h"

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
