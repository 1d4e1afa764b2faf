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

    // Starts a job with the template settings, replaces its record by escape with what `change`
    // makes of it, prints two pages and returns pxldump's reading of the job.
    template <typename Change>
    PxlDumpResult PrintReplaced(Change change)
    {
        DRVDEVMODE dm = TemplateDevmode();
        HDC hdc = CreateDCW(L"WINSPOOL", kPrinter, nullptr, &dm.dmPublic);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (!hdc) {
            PxlDumpResult none;
            none.ok = false;
            return none;
        }
        OEMDEV oem = dm.oem;
        change(oem);
        DOCINFOW di = {sizeof di, L"Replaced", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(hdc, &di), 0);
        EXPECT_EQ(1, ExtEscape(hdc, ESC_REPLACE_OEMDEV, sizeof oem, (LPCSTR)&oem, 0, nullptr));
        for (int page = 0; page < 2; page++) {
            EXPECT_GT(StartPage(hdc), 0);
            Rectangle(hdc, 100, 100, 300, 200);
            EXPECT_GT(EndPage(hdc), 0);
        }
        EXPECT_GT(EndDoc(hdc), 0) << GetLastError();
        DeleteDC(hdc);
        const std::string job = LastJob();
        return PxlDump((const unsigned char *)job.data(), job.size());
    }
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
        PxlDumpResult dump = PrintReplaced([&](OEMDEV &oem) {
            oem.bBinding = 1;
            oem.nBindingMode = c.mode;
            oem.nBindingUp = oem.nBindingDown = c.margin;
            oem.nResoH = oem.nResoV = c.resolution;
            oem.nDuplex = c.duplex;
        });
        EXPECT_TRUE(dump.ok) << "mode " << (int)c.mode << " margin " << c.margin << ": " << dump.errorOffset << ": "
                             << dump.error;
    }
}

TEST_F(ReplacedSettings, NupCellsOfResolutionsBeyondThePaperPrintAWellFormedJob)
{
    // One dot per inch one way and thousands the other: the sheet's margins outgrow its cells,
    // whose centring once overflowed on the way to the page origin.
    const struct {
        BYTE nup;
        SHORT resoH, resoV;
        SHORT outPaper;
    } cases[] = {
        {1, 22604, 1, 1169}, {4, 32767, 1, 9}, {2, 1, 32767, 9}, {1, 600, 600, 1169},
    };
    for (const auto &c : cases) {
        PxlDumpResult dump = PrintReplaced([&](OEMDEV &oem) {
            oem.bNup = 1;
            oem.nNup = c.nup;
            oem.nResoH = c.resoH;
            oem.nResoV = c.resoV;
            oem.nOutPaperSize = c.outPaper;
        });
        EXPECT_TRUE(dump.ok) << c.nup << "-up at " << c.resoH << "x" << c.resoV << ": " << dump.errorOffset << ": "
                             << dump.error;
    }
}

// Every page scale of a job: the two factors of each SetPageScale.
std::vector<std::pair<double, double>> PageScales(const PxlDumpResult &dump)
{
    std::vector<std::pair<double, double>> scales;
    for (const std::string &line : dump.lines) {
        if (line.compare(0, 13, "SetPageScale ") != 0)
            continue;
        size_t eq = line.find('=');
        double x = 0, y = 0;
        if (eq != std::string::npos && sscanf(line.c_str() + eq + 1, "%lf,%lf", &x, &y) == 2)
            scales.push_back({x, y});
        else
            ADD_FAILURE() << line;
    }
    return scales;
}

// A record whose N-up cells, zoom or binding shrink make no sense (an output paper smaller than
// its margins, a negative zoom, a binding wider than the paper) prints upright pages: no page
// scale is negative or zero, so no page is mirrored or lost.
TEST_F(ReplacedSettings, AbsurdCellsZoomsAndShrinksNeverMirrorAPage)
{
    const struct {
        const char *what;
        BYTE nup;
        SHORT outPaper, outCx, outCy, zoom;
        BYTE autoScale, bindingMode;
        SHORT binding;
    } cases[] = {
        {"4-up on a 1 mm output paper", 2, 256, 10, 10, 100, 1, 0, 0},
        {"2-up on a 1 mm output paper", 1, 256, 10, 10, 100, 1, 0, 0},
        {"a negative zoom", 0, 9, 0, 0, -100, 0, 0, 0},
        {"4-up with a zero zoom", 2, 9, 0, 0, 0, 0, 0, 0},
        {"a binding shrink wider than the paper", 2, 9, 0, 0, 100, 1, 1, 900},
    };
    for (const auto &c : cases) {
        PxlDumpResult dump = PrintReplaced([&](OEMDEV &oem) {
            oem.bNup = c.nup != 0;
            oem.nNup = c.nup;
            oem.nOutPaperSize = c.outPaper;
            oem.sizOutUserDefPaperMM.cx = c.outCx;
            oem.sizOutUserDefPaperMM.cy = c.outCy;
            oem.nScale = c.zoom;
            oem.bScaleAuto = c.autoScale;
            oem.bBinding = c.binding != 0;
            oem.nBindingMode = c.bindingMode;
            oem.nBindingUp = oem.nBindingDown = c.binding;
        });
        ASSERT_TRUE(dump.ok) << c.what << ": " << dump.error;
        std::vector<std::pair<double, double>> scales = PageScales(dump);
        EXPECT_FALSE(scales.empty()) << c.what;
        for (const auto &s : scales)
            EXPECT_TRUE(s.first > 0 && s.second > 0) << c.what << ": " << s.first << "," << s.second;
    }
}

}  // namespace
