#include "printer_info2.h"

#include "devmode.h"

namespace {

// The record, its strings and a DEVMODE of the driver's size.
const DWORD kFirstGuess = sizeof(PRINTER_INFO_2W) + 2048 + DRVDEVMODE_SIZE;

}  // namespace

PRINTER_INFO_2W *ReadPrinterInfo2(HANDLE hPrinter, DWORD *size)
{
    DWORD offer = kFirstGuess;
    // A second try for a record that grew between the calls.
    for (int attempt = 0; attempt < 3; attempt++) {
        BYTE *info = (BYTE *)LocalAlloc(LPTR, offer);
        if (!info)
            return NULL;
        DWORD needed = 0;
        if (GetPrinterW(hPrinter, 2, info, offer, &needed)) {
            *size = needed && needed <= offer ? needed : offer;
            return (PRINTER_INFO_2W *)info;
        }
        LocalFree(info);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= offer)
            return NULL;
        offer = needed;
    }
    return NULL;
}
