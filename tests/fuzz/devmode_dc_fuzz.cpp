// Fuzz target: a DEVMODE of any size and content (devmode_input.h) as an application hands it to
// CreateDCW and ResetDCW, then used for a page: the renderer's device state built from it, its
// paper, page geometry and job output. Each input gets a fresh spooler and printer; the checks
// and intake before the device context are the devmode target's, which runs far faster.
#include <stdlib.h>

#include "devmode_input.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"

namespace {

void DrawPage(HDC hdc)
{
    StartPage(hdc);
    Rectangle(hdc, 100, 100, 900, 700);
    TextOutW(hdc, 120, 120, L"Fuzz", 4);
    EndPage(hdc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDevmode d;
    if (!FuzzDevmodeFromInput(data, size, &d))
        return 0;
    FuzzPrinterReset();
    struct ClearOnReturn {
        ~ClearOnReturn() { FuzzPrinterClear(); }
    } clear;
    const DEVMODEW *dm = d.Dm();
    DOCINFOW doc = {};
    doc.cbSize = sizeof doc;
    if (d.mode & 0x20) {
        HDC hdc = CreateDCW(L"WINSPOOL", kFuzzPrinter, NULL, NULL);
        if (!hdc)
            abort();
        doc.lpszDocName = L"reset";
        if (StartDocW(hdc, &doc) > 0) {
            DrawPage(hdc);
            if (ResetDCW(hdc, dm))
                DrawPage(hdc);
            EndDoc(hdc);
        }
        DeleteDC(hdc);
        return 0;
    }
    HDC hdc = CreateDCW(L"WINSPOOL", kFuzzPrinter, NULL, dm);
    if (!hdc)
        return 0;
    GetDeviceCaps(hdc, HORZRES);
    if (d.mode & 0x10) {
        doc.lpszDocName = L"page";
        if (StartDocW(hdc, &doc) > 0) {
            DrawPage(hdc);
            EndDoc(hdc);
        }
    }
    DeleteDC(hdc);
    return 0;
}

bool TqFuzzWriteSeeds() { return FuzzDevmodeWriteSeeds(); }
