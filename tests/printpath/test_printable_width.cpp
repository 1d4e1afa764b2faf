// A long user-size paper on a printer DC of the real renderer: the printable extent along the
// feed is the printable width of the machine the printer's device options choose.
#include <gtest/gtest.h>
#include <string.h>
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
    // TQ-C4535 prints 291.4 mm wide, TQ-C5545 296.4 mm; at 600 dpi that is 6,883 and 7,001 dots.
    const struct {
        DWORD machine;
        int mm, dots;
    } cases[] = {
        {1, 291, 6883},
        {2, 296, 7001},
        {1, 291, 6883},
    };
    for (const auto &c : cases) {
        InstallMachine(c.machine);
        DRVDEVMODE dm = TemplateDevmode();
        dm.dmPublic.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
        dm.dmPublic.dmPaperSize = 256;
        dm.dmPublic.dmPaperWidth = 3000;
        dm.dmPublic.dmPaperLength = 4500;
        dm.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &dm.dmPublic);
        ASSERT_TRUE(hdc != nullptr) << GetLastError();
        EXPECT_EQ(c.mm, GetDeviceCaps(hdc, VERTSIZE)) << "machine " << c.machine;
        EXPECT_EQ(c.dots, GetDeviceCaps(hdc, VERTRES)) << "machine " << c.machine;
        DeleteDC(hdc);
    }
}

}  // namespace
