// An application replaces the job's settings record by escape in the middle of a job: whatever
// margins and resolutions the record holds, the pages still print as a well-formed job.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>
#include <winspool.h>
#include "devmode_check.h"
#include "private_escapes.h"
#include "pxldump.h"
#include "renderer_printer.h"
#include "print_path.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Replaced Settings Printer";

class ReplacedSettings : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }
};

TEST_F(ReplacedSettings, BindingMarginsBeyondThePaperPrintAWellFormedJob)
{
    // A shrunk page with a margin wider than the paper once gave a negative scale whose product
    // with the printable extent wrapped; a shifted one an origin far off the 16-bit range.
    const struct {
        BYTE mode;          // 0 shift the image, 1 shrink it
        SHORT margin;
        SHORT resolution;
        BYTE duplex;
    } cases[] = {
        {1, 32767, 32767, 1}, {1, 32767, 32767, 2}, {1, -32768, 600, 1},
        {0, 32767, 32767, 1}, {0, -32768, 32767, 2}, {1, 0, 600, 1},
    };
    for (const auto &c : cases) {
        DRVDEVMODE dm = TemplateDevmode();
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &dm.dmPublic);
        ASSERT_TRUE(hdc != nullptr) << GetLastError();
        OEMDEV oem = dm.oem;
        oem.bBinding = 1;
        oem.nBindingMode = c.mode;
        oem.nBindingUp = oem.nBindingDown = c.margin;
        oem.nResoH = oem.nResoV = c.resolution;
        oem.nDuplex = c.duplex;
        DOCINFOW di = {sizeof di, L"Replaced", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(hdc, &di), 0);
        EXPECT_EQ(1, ExtEscape(hdc, ESC_REPLACE_OEMDEV, sizeof oem, (LPCSTR)&oem, 0, nullptr));
        for (int page = 0; page < 2; page++) {
            ASSERT_GT(StartPage(hdc), 0);
            Rectangle(hdc, 100, 100, 300, 200);
            ASSERT_GT(EndPage(hdc), 0);
        }
        ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        const std::string job = LastJob();
        PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
        EXPECT_TRUE(dump.ok) << "mode " << (int)c.mode << " margin " << c.margin << ": " << dump.errorOffset << ": "
                             << dump.error;
    }
}

}  // namespace
