// Fuzz target: ExtEscape on a printer DC of the real renderer, as applications and the
// configuration library send them: every private and application escape code (and any other),
// any input and output sizes and contents, before, between and inside the pages of a job.
// One DC serves a run of inputs, as an application's DC serves job after job (building a device
// state costs far more than the escapes): each input is its own job, and a fresh spooler and DC
// come every kInputsPerDc inputs, so that what an input left behind meets only a few others.
// The input is a list of calls, each: a code byte (an index into the known codes; 0xFF takes a
// 32-bit code from the input), a byte of flags (bit 0: no input pointer, bit 1: no output
// pointer, bit 2: end the page and begin the next after the call, bit 3: draw before it), the
// input and output sizes (16 bits each) and the input's bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "auth_credentials.h"
#include "devmode.h"
#include "hooks/escape_hooks.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"
#include "inter_sheet_list.h"

namespace {

const ULONG kCodes[] = {
    8,     17,    ESC_READ_PDEV, ESC_WATERMARK_DRAWING, ESC_CLIP_OFF, ESC_LAST_TAB, ESC_PAGE_ORIGIN,
    ESC_INTER_SHEET_LIST, ESC_TAB_IMAGE_WANTED, ESC_TAB_IMAGE_READY, ESC_TAB_MARK, ESC_FREE_INTER_SHEET_LIST,
    ESC_AUTH_CREDENTIALS, ESC_HAS_INTER_SHEET_LIST, ESC_PAGE_DEFAULT_CTM, ESC_CLIP_TO_PAGE, ESC_TAB_RECORD_START,
    ESC_TAB_RECORD_END, ESC_TAB_SHEET, ESC_JOB_IDENTIFIER, 0x30008, 0x30009, 0x3000A, ESC_CLEAR_PAGE_DRAWN,
    ESC_RESET_GSTATE_CACHE, ESC_REMOVE_FONTS, ESC_APPEND_TO_LAST_PAGE, 0x3000F, 0x30010, ESC_DATE_TEXT,
    ESC_FORM_FILE, ESC_DISCARD_OUTPUT, ESC_QUERY_DISCARD, ESC_REPLACE_OEMDEV, ESC_REPLACE_DEVICE_OPTION,
    ESC_SETTING_EXPORT, ESC_SETTING_IMPORT, ESC_PERSONAL_INFO_IMPORT, ESC_DEFAULT_SETTING, ESC_GET_ERROR_MSG,
};
const size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
const unsigned kInputsPerDc = 100;

void Draw(HDC hdc)
{
    Rectangle(hdc, 50, 50, 400, 300);
    TextOutW(hdc, 60, 60, L"Escape", 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static HDC hdc = NULL;
    static unsigned inputs = 0;
    if (!hdc || inputs++ % kInputsPerDc == 0) {
        if (hdc)
            DeleteDC(hdc);
        FuzzPrinterReset();
        hdc = CreateDCW(L"WINSPOOL", kFuzzPrinter, NULL, NULL);
        if (!hdc)
            abort();
        static bool once = false;
        if (!once) {
            once = true;
            // The DC ends before the printer's libraries detach.
            atexit([] {
                DeleteDC(hdc);
                hdc = NULL;
            });
        }
    }
    DOCINFOW doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = L"escapes";
    FuzzInput in = {data, size};
    bool inDoc = false;
    // The first byte: escapes before the job (odd) or inside its first page (even).
    if (in.Byte() % 2 == 0) {
        inDoc = StartDocW(hdc, &doc) > 0;
        if (inDoc)
            StartPage(hdc);
    }
    char tempPath[512];
    TqFuzzTempFile("escape-file", tempPath, sizeof tempPath, NULL, 0);
    for (int calls = 0; in.left >= 6 && calls < 64; calls++) {
        BYTE pick = in.Byte(), flags = in.Byte();
        ULONG code = pick == 0xFF ? in.U32() : kCodes[pick % kCodeCount];
        ULONG cjIn = in.Byte() | (in.Byte() << 8);
        ULONG cjOut = in.Byte() | (in.Byte() << 8);
        size_t got;
        const uint8_t *bytes = in.Take(cjIn, &got);
        std::vector<BYTE> input(cjIn ? cjIn : 1, 0), output(cjOut ? cjOut : 1, 0);
        memcpy(input.data(), bytes, got);
        // The settings installation reads and writes the file the input names: only ever one
        // of this run's temporary files.
        if (code >= ESC_SETTING_EXPORT && code < ESC_GET_ERROR_MSG && cjIn >= SETTINGS_INSTALL_NAME_OFFSET)
            snprintf((char *)input.data(), SETTINGS_INSTALL_NAME_OFFSET, "%s", tempPath);
        if (flags & 8)
            Draw(hdc);
        ExtEscape(hdc, (int)code, (int)cjIn, (flags & 1) ? NULL : (LPCSTR)input.data(), (int)cjOut,
                  (flags & 2) ? NULL : (LPSTR)output.data());
        if ((flags & 4) && inDoc) {
            EndPage(hdc);
            StartPage(hdc);
        } else if ((flags & 4) && !inDoc) {
            inDoc = StartDocW(hdc, &doc) > 0;
            if (inDoc)
                StartPage(hdc);
        }
    }
    if (inDoc) {
        Draw(hdc);
        EndPage(hdc);
        EndDoc(hdc);
    }
    remove(tempPath);
    return 0;
}

namespace {

void AddCall(std::vector<uint8_t> &seed, ULONG code, BYTE flags, const void *in, WORD cjIn, WORD cjOut)
{
    BYTE pick = 0xFF;
    for (size_t i = 0; i < kCodeCount; i++)
        if (kCodes[i] == code)
            pick = (BYTE)i;
    seed.push_back(pick);
    seed.push_back(flags);
    if (pick == 0xFF)
        for (int i = 0; i < 4; i++)
            seed.push_back((uint8_t)(code >> (8 * i)));
    seed.push_back((uint8_t)cjIn), seed.push_back((uint8_t)(cjIn >> 8));
    seed.push_back((uint8_t)cjOut), seed.push_back((uint8_t)(cjOut >> 8));
    seed.insert(seed.end(), (const uint8_t *)in, (const uint8_t *)in + cjIn);
}

}  // namespace

// A job with the configuration library's usual escapes (job texts, flags, an inter-sheet list,
// credentials, the settings record, a tab recording), queries, and the application escapes.
bool TqFuzzWriteSeeds()
{
    std::vector<uint8_t> job(1, 0), before(1, 1);
    DWORD one = 1;
    const char id[64] = "job-1234";
    const char date[64] = "2026/12/14 21:00";
    AddCall(job, ESC_JOB_IDENTIFIER, 0, id, sizeof id, 0);
    AddCall(job, ESC_DATE_TEXT, 0, date, sizeof date, 0);
    AddCall(job, ESC_WATERMARK_DRAWING, 0, &one, 4, 0);
    AddCall(job, 17, 0, &one, 4, 4);
    SHORT origin[2] = {100, 200};
    AddCall(job, ESC_PAGE_ORIGIN, 8, origin, sizeof origin, 0);
    std::vector<BYTE> list(sizeof(InterSheetListRec) + 2 * sizeof(PerPageEntry), 0);
    DWORD two = 2;
    memcpy(&list[offsetof(InterSheetListRec, ISPerPageNum)], &two, 4);
    AddCall(job, ESC_INTER_SHEET_LIST, 0, list.data(), (WORD)list.size(), 0);
    AddCall(job, ESC_HAS_INTER_SHEET_LIST, 0, NULL, 0, 4);
    AuthCredentials auth = {};
    AddCall(job, ESC_AUTH_CREDENTIALS, 0, &auth, sizeof auth, 0);
    const DRVDEVMODE *d = (const DRVDEVMODE *)FuzzPrinterDefaultDevmode();
    AddCall(job, ESC_REPLACE_OEMDEV, 0, &d->oem, sizeof d->oem, 0);
    AddCall(job, ESC_TAB_RECORD_START, 8, NULL, 0, 0);
    AddCall(job, ESC_TAB_RECORD_END, 4, NULL, 0, 0);
    BYTE mark[5] = {0, 0, 0, 0, 1};
    AddCall(job, ESC_TAB_MARK, 0, mark, sizeof mark, 0);
    AddCall(job, ESC_TAB_SHEET, 8, NULL, 0, 0);
    AddCall(job, ESC_APPEND_TO_LAST_PAGE, 4, NULL, 0, 0);
    AddCall(job, ESC_QUERY_DISCARD, 0, NULL, 0, 4);
    AddCall(job, ESC_FREE_INTER_SHEET_LIST, 0, NULL, 0, 0);

    WORD queried = ESC_SETTING_IMPORT;
    AddCall(before, 8, 0, &queried, 2, 0);
    std::vector<BYTE> install(SETTINGS_INSTALL_INPUT_SIZE, 0);
    memcpy(&install[SETTINGS_INSTALL_NAME_OFFSET], "Fuzz Printer", 12);
    AddCall(before, ESC_SETTING_EXPORT, 0, install.data(), (WORD)install.size(), 4);
    DWORD code = 3;
    AddCall(before, ESC_GET_ERROR_MSG, 0, &code, 4, 200);
    AddCall(before, ESC_READ_PDEV, 0, NULL, 0, 40000);
    AddCall(before, 0x12345678, 0, &one, 4, 4);
    AddCall(before, ESC_CLIP_TO_PAGE, 4, NULL, 0, 0);
    // A replaced record whose binding margin and resolution lie far beyond any paper (it once
    // wrapped the shrunk page's arithmetic), then a page.
    std::vector<BYTE> binding(1, 0);
    OEMDEV wide = d->oem;
    wide.bBinding = 1;
    wide.nBindingMode = 1;
    wide.nBindingUp = wide.nBindingDown = 32767;
    wide.nResoH = wide.nResoV = 32767;
    AddCall(binding, ESC_REPLACE_OEMDEV, 4, &wide, sizeof wide, 0);
    return TqFuzzPutSeed("job", job.data(), job.size()) && TqFuzzPutSeed("before-job", before.data(), before.size()) &&
           TqFuzzPutSeed("replaced-binding", binding.data(), binding.size());
}
