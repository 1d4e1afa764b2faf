// An application resets its printer DC between pages of an N-up job: a reset that changes how
// pages are ordered on the sheet ends the sheet begun in the old order.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <windows.h>
#include <winspool.h>
#include "devmode_check.h"
#include "oemdev_table.h"
#include "pxldump.h"
#include "renderer_printer.h"
#include "print_path.h"
#include "test_support.h"

namespace {

const LPCWSTR kPrinter = L"Layout Reset Printer";

class LayoutReset : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return kPrinter; }
};

// A 4-up job's settings with the page order `layout`.
DRVDEVMODE FourUp(BYTE layout)
{
    DRVDEVMODE dm = TemplateDevmode();
    dm.oem.bNup = 1;
    dm.oem.nNup = 2;
    dm.oem.nPageLayout = layout;
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

int CountSheets(const std::string &job)
{
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    int sheets = 0;
    for (const std::string &line : dump.lines)
        sheets += line.compare(0, 9, "BeginPage") == 0;
    return sheets;
}

TEST_F(LayoutReset, AChangedPageOrderStartsANewSheet)
{
    // Order 1 (for 4-up: across, then down) and 5 (down, then across) are no class of their own;
    // 0 and 2 share one, as do 1 and 3.
    const struct {
        BYTE before, after;
        int sheets;
    } cases[] = {
        {1, 5, 2},
        {0, 4, 2},
        {0, 6, 2},
        {1, 7, 2},
        {4, 6, 2},
        {0, 2, 1},
        {1, 3, 1},
    };
    for (const auto &c : cases) {
        DRVDEVMODE first = FourUp(c.before), second = FourUp(c.after);
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &first.dmPublic);
        ASSERT_TRUE(hdc != nullptr) << GetLastError();
        DOCINFOW di = {sizeof di, L"Reset", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(hdc, &di), 0);
        ASSERT_GT(StartPage(hdc), 0);
        Rectangle(hdc, 100, 100, 300, 200);
        ASSERT_GT(EndPage(hdc), 0);
        ASSERT_TRUE(ResetDCW(hdc, &second.dmPublic)) << GetLastError();
        ASSERT_GT(StartPage(hdc), 0);
        Rectangle(hdc, 100, 100, 300, 200);
        ASSERT_GT(EndPage(hdc), 0);
        ASSERT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        EXPECT_EQ(c.sheets, CountSheets(LastJob())) << (int)c.before << " -> " << (int)c.after;
    }
}

}  // namespace
