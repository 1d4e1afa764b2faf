// Fuzz target: an overlay form file (header and body) as the driver meets it: listed by the user's
// form list, checked when a form-creation job hands its handle over (positioned at the file's end),
// and, when its header is valid, its body loaded and defined as the overlay stream of a job. One
// recording buffer (emptied, its blocks kept) and one device state serve a run of inputs: making
// them costs more than reading a form; the buffer is made anew every kInputsPerBuffer inputs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "job/capture_buffer.h"
#include "job/form_file.h"
#include "form_list.h"
#include "fuzz_support.h"
#include "job/page_records.h"
#include "device/pdev.h"

namespace {

const unsigned kInputsPerBuffer = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char linuxPath[512];
    static WCHAR path[MAX_PATH];
    static std::vector<BYTE> scratch(CAPTURE_BLOCK_SIZE);
    static CaptureBuffer *buffer;
    static PDEV *pdev;
    static unsigned inputs;
    if (!linuxPath[0]) {
        TqFuzzTempFile("form.zfo", linuxPath, sizeof linuxPath, path, MAX_PATH);
        pdev = (PDEV *)GlobalAlloc(GPTR, sizeof(PDEV));
        if (!pdev)
            abort();
        atexit([] {
            FreeCaptureBuffer(buffer);
            GlobalFree(pdev);
        });
    }
    if (inputs++ % kInputsPerBuffer == 0) {
        FreeCaptureBuffer(buffer);
        if (!(buffer = CreateCaptureBuffer(1, CAPTURE_MEMORY)))
            abort();
    }
    if (!TqFuzzWriteFile(linuxPath, data, size))
        return 0;

    OvlFormFileList *list = (OvlFormFileList *)LocalAlloc(LPTR, sizeof(OvlFormFileList));
    if (list) {
        OvlAddFormFile(path, list);
        OvlFreeFormFileList(list);
    }

    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER zero = {};
        SetFilePointerEx(h, zero, NULL, FILE_END);
        IsFormFileHandle(h);
        CloseHandle(h);
    }

    FormFileHeader header;
    if (ReadFormFileHeader(path, &header)) {
        ResetCaptureBuffer(buffer, TRUE);
        if (LoadFormFileBody(path, FormHeaderSize(&header), buffer)) {
            DWORD sum = 0;
            XlSinkInit(&pdev->sink, TqFuzzSinkTouch, &sum);
            PageRecord rec;
            InitPageRecord(&rec, 0, buffer, NULL);
            DefineStreamFromRecord(pdev, &rec, "O0", scratch.data());
        }
    }
    return 0;
}

namespace {

std::vector<BYTE> Form(WORD version, WORD headerSize, const char *name, const WCHAR *nameW, size_t bodySize)
{
    FormFileHeader header;
    memset(&header, 0, sizeof header);
    memcpy(header.achMagic, FORM_MAGIC, 4);
    header.wVersion = version;
    header.wHeaderSize = headerSize;
    lstrcpynA(header.szFormName, name, FORM_NAME_BYTES);
    header.nPaperWidth = 2100;
    header.nPaperLength = 2970;
    header.wColor = 2;
    header.wOrientation = 1;
    header.wResolution = 600;
    if (nameW)
        lstrcpynW(header.szFormNameW, nameW, FORM_NAME_BYTES);
    std::vector<BYTE> file((const BYTE *)&header, (const BYTE *)&header + headerSize);
    for (size_t i = 0; i < bodySize; i++)
        file.push_back((BYTE)(0x41 + i % 7));
    return file;
}

}  // namespace

// Forms of both header versions, with and without a body, a Japanese name, and a damaged size.
bool TqFuzzWriteSeeds()
{
    std::vector<BYTE> v2 = Form(2, FORM_HEADER_V2_SIZE, "Letterhead", L"\x30ec\x30bf\x30fc\x30d8\x30c3\x30c9", 300);
    std::vector<BYTE> v1 = Form(1, FORM_HEADER_V1_SIZE, "Invoice", NULL, 40);
    std::vector<BYTE> empty = Form(2, FORM_HEADER_V2_SIZE, "Empty", NULL, 0);
    std::vector<BYTE> bad = Form(2, FORM_HEADER_V1_SIZE, "Mixed", NULL, 10);
    return TqFuzzPutSeed("v2.zfo", v2.data(), v2.size()) && TqFuzzPutSeed("v1.zfo", v1.data(), v1.size()) &&
           TqFuzzPutSeed("empty.zfo", empty.data(), empty.size()) && TqFuzzPutSeed("bad-size.zfo", bad.data(), bad.size());
}
