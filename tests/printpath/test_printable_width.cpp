// The page a printer DC of the real renderer reports to an application: every paper of the model
// whole, in both orientations; a long user-size paper printed no further along the feed than the
// machine the printer's device options choose allows.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <windows.h>
#include <winspool.h>
#include "devmode_check.h"
#include "oemdev_table.h"
#include "private_devmode.h"
#include "renderer_printer.h"
#include "print_path.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Long Paper Printer";

class PrintableWidth : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }

    // The printer's stored settings, its machine (device option "OpMachine", the first option
    // of the sample model) given by the value's position.
    void InstallMachine(DWORD machine)
    {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinter, &h, &admin));
        DRVDEVMODE stored = TemplateDevmode();
        PRINTER_INFO_8W info = {&stored.dmPublic};
        EXPECT_TRUE(SetPrinterW(h, 8, (LPBYTE)&info, 0)) << GetLastError();
        PrivateDevMode priv;
        ResetPrivateDevMode(&priv);
        priv.devOption.Option[0] = machine;
        EXPECT_EQ(0, WritePrivateDevModeData(h, (const BYTE *)&priv));
        ClosePrinter(h);
    }
};

TEST_F(PrintableWidth, LongUserPaperPrintsNoFurtherThanTheChosenMachineAllows)
{
    // A 300 x 483 mm sheet could print 474.4 mm along its length; TQ-C4535 prints at most
    // 457.2 mm along the feed, TQ-C5545 470 mm: at 600 dpi 10,800 and 11,102 dots.
    const struct {
        DWORD machine;
        int mm, dots;
    } cases[] = {
        {1, 457, 10800},
        {2, 470, 11102},
        {1, 457, 10800},
    };
    for (const auto &c : cases) {
        InstallMachine(c.machine);
        DRVDEVMODE dm = TemplateDevmode();
        dm.dmPublic.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
        dm.dmPublic.dmPaperSize = 256;
        dm.dmPublic.dmPaperWidth = 3000;
        dm.dmPublic.dmPaperLength = 4830;
        dm.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &dm.dmPublic);
        ASSERT_TRUE(hdc != nullptr) << GetLastError();
        EXPECT_EQ(c.mm, GetDeviceCaps(hdc, VERTSIZE)) << "machine " << c.machine;
        EXPECT_EQ(c.dots, GetDeviceCaps(hdc, VERTRES)) << "machine " << c.machine;
        DeleteDC(hdc);
    }
}

// The page the driver reports to the application that draws on it (GetDeviceCaps on a printer
// DC made as the print command makes it), for every paper of the model's paper table in both
// orientations: the whole sheet, and the printable area inside its 4.3 mm margins (101 dots at
// 600 dpi). A3, B4 and Legal are longer than the machine's longest printable length only for long
// user-size paper: they are not cut. The print command says the same of its own DC.
class PaperReport : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return L"Paper Report Printer"; }
};

TEST_F(PaperReport, EveryPaperIsReportedWholeInBothOrientations)
{
    const struct {
        const char *paper;
        short code;
        int width, length;        // 0.1 mm
        int widthDots, lengthDots;
    } papers[] = {
        {"A3", 8, 2970, 4200, 7016, 9921},     {"A4", 9, 2100, 2970, 4960, 7016},
        {"A5", 11, 1480, 2100, 3496, 4960},    {"B4", 12, 2570, 3640, 6071, 8598},
        {"B5", 13, 1820, 2570, 4299, 6071},    {"Letter", 1, 2159, 2794, 5100, 6600},
        {"Legal", 5, 2159, 3556, 5100, 8400},
    };
    const int kMargin = 43, kMarginDots = 101;
    char a3Landscape[200] = {};
    for (const auto &p : papers) {
        for (bool landscape : {false, true}) {
            const std::string what = std::string(p.paper) + (landscape ? " landscape" : " portrait");
            DRVDEVMODE dm = TemplateDevmode();
            dm.dmPublic.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
            dm.dmPublic.dmPaperSize = p.code;
            dm.dmPublic.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            HDC hdc = CreateDCW(L"WINSPOOL", PrinterName(), nullptr, &dm.dmPublic);
            ASSERT_TRUE(hdc != nullptr) << what << ": " << GetLastError();
            const int across = landscape ? 1 : 0, along = 1 - across;   // the sheet's width, its length
            const int page[2] = {GetDeviceCaps(hdc, PHYSICALWIDTH), GetDeviceCaps(hdc, PHYSICALHEIGHT)};
            const int area[2] = {GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
            const int mm[2] = {GetDeviceCaps(hdc, HORZSIZE), GetDeviceCaps(hdc, VERTSIZE)};
            EXPECT_EQ(600, GetDeviceCaps(hdc, LOGPIXELSX)) << what;
            EXPECT_EQ(600, GetDeviceCaps(hdc, LOGPIXELSY)) << what;
            EXPECT_EQ(p.widthDots, page[across]) << what;
            EXPECT_EQ(p.lengthDots, page[along]) << what;
            EXPECT_EQ(p.widthDots - 2 * kMarginDots, area[across]) << what;
            EXPECT_EQ(p.lengthDots - 2 * kMarginDots, area[along]) << what;
            EXPECT_EQ(kMarginDots, GetDeviceCaps(hdc, PHYSICALOFFSETX)) << what;
            EXPECT_EQ(kMarginDots, GetDeviceCaps(hdc, PHYSICALOFFSETY)) << what;
            EXPECT_EQ((p.width - 2 * kMargin) / 10, mm[across]) << what;
            EXPECT_EQ((p.length - 2 * kMargin) / 10, mm[along]) << what;
            if (p.code == DMPAPER_A3 && landscape)
                snprintf(a3Landscape, sizeof a3Landscape,
                         "drvprint: page %d x %d dots (600 x 600 dpi), printable area %d x %d dots from 101,101 "
                         "(%d x %d mm)",
                         page[0], page[1], area[0], area[1], mm[0], mm[1]);
            DeleteDC(hdc);
        }
    }
    // The print command's own DC reports the same page.
    PrintRun run = RunDrvprint("--paper A3 --orientation landscape");
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_NE(std::string::npos, run.said.find(a3Landscape)) << a3Landscape << "\n" << run.said;
}

}  // namespace
