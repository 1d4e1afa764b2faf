// Fuzz target: a DEVMODE of any size and content as an application hands it to CreateDCW and
// ResetDCW, through the shared validation (both libraries' checks and the OEMDEV search) and the
// renderer's intake, then used for a page. The first byte chooses the form of the rest:
//   % 3 == 0  the DEVMODE's bytes as they are (dmSize and dmDriverExtra say how many the engine
//             hands over);
//   % 3 == 1  the printer's default DEVMODE changed as TqFuzzPatch reads the rest, its checksum
//             made right again (what any program that saves and edits a DEVMODE can do);
//   % 3 == 2  the same without the checksum.
// Bit 0x10 prints a page with the DC; bit 0x20 hands the DEVMODE to ResetDCW between two pages
// of a job begun with the default settings instead.
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "devmode_check.h"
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
    if (size == 0)
        return 0;
    FuzzPrinterReset();
    const BYTE mode = data[0];
    FuzzInput in = {data + 1, size - 1};
    std::vector<BYTE> record;
    if (mode % 3 == 0) {
        record.assign(in.p, in.p + in.left);
    } else {
        DRVDEVMODE d;
        memcpy(&d, FuzzPrinterDefaultDevmode(), sizeof d);
        TqFuzzPatch(&in, &d, sizeof d);
        if (mode % 3 == 1)
            UpdateOEMDevChecksum(&d.oem);
        record.assign((const BYTE *)&d, (const BYTE *)&d + sizeof d);
    }
    // The engine hands over dmSize + dmDriverExtra bytes (never fewer than the size fields).
    record.resize(record.size() < sizeof(DEVMODEW) ? sizeof(DEVMODEW) : record.size());
    WORD dmSize, extra;
    memcpy(&dmSize, &record[offsetof(DEVMODEW, dmSize)], 2);
    memcpy(&extra, &record[offsetof(DEVMODEW, dmDriverExtra)], 2);
    size_t n = (size_t)dmSize + extra;
    std::vector<BYTE> buffer(n < offsetof(DEVMODEW, dmFields) ? offsetof(DEVMODEW, dmFields) : n, 0);
    memcpy(buffer.data(), record.data(), record.size() < buffer.size() ? record.size() : buffer.size());
    const DEVMODEW *dm = (const DEVMODEW *)buffer.data();

    IsValidDriverDevMode(dm, buffer.size(), DMCHECK_UI);
    IsValidDriverDevMode(dm, buffer.size(), DMCHECK_RENDERER);
    FindOEMDevPtrInBuffer(dm, buffer.size());
    FindOEMDevPtrTrusted(dm);

    if (mode & 0x20) {
        HDC hdc = CreateDCW(L"WINSPOOL", kFuzzPrinter, NULL, NULL);
        if (!hdc)
            abort();
        DOCINFOW doc = {};
        doc.cbSize = sizeof doc;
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
    if (mode & 0x10) {
        DOCINFOW doc = {};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = L"page";
        if (StartDocW(hdc, &doc) > 0) {
            DrawPage(hdc);
            EndDoc(hdc);
        }
    }
    DeleteDC(hdc);
    return 0;
}

// The default DEVMODE as it is, changed (paper, copies, duplex, N-up) with and without a right
// checksum, printed, and handed to ResetDCW; a short and a foreign DEVMODE.
bool TqFuzzWriteSeeds()
{
    const BYTE *def = (const BYTE *)FuzzPrinterDefaultDevmode();
    std::vector<BYTE> raw(1, 0x10);
    raw.insert(raw.end(), def, def + sizeof(DRVDEVMODE));
    std::vector<BYTE> shortOne(1, 0);
    shortOne.insert(shortOne.end(), def, def + sizeof(DEVMODEW));
    DEVMODEW foreign = {};
    foreign.dmSize = sizeof foreign;
    foreign.dmFields = DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_ORIENTATION;
    foreign.dmPaperSize = 9, foreign.dmCopies = 3, foreign.dmDuplex = 2, foreign.dmOrientation = 2;
    std::vector<BYTE> other(1, 0x10);
    other.insert(other.end(), (const BYTE *)&foreign, (const BYTE *)(&foreign + 1));

    std::vector<BYTE> changed(1, 0x11);
    const size_t oem = offsetof(DRVDEVMODE, oem);
    SHORT paper = 11;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nPaperSize), &paper, sizeof paper);
    WORD copies = 5;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nCopies), &copies, sizeof copies);
    BYTE two = 2, on = 1, four = 4;
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nDuplex), &two, 1);
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, bNup), &on, 1);
    TqFuzzAddPatch(&changed, oem + offsetof(OEMDEV, nNup), &four, 1);
    std::vector<BYTE> unsummed = changed;
    unsummed[0] = 0x12;
    std::vector<BYTE> reset = changed;
    reset[0] = 0x31;
    return TqFuzzPutSeed("default", raw.data(), raw.size()) && TqFuzzPutSeed("public-only", shortOne.data(), shortOne.size()) &&
           TqFuzzPutSeed("foreign", other.data(), other.size()) && TqFuzzPutSeed("changed", changed.data(), changed.size()) &&
           TqFuzzPutSeed("unsummed", unsummed.data(), unsummed.size()) && TqFuzzPutSeed("reset", reset.data(), reset.size());
}
