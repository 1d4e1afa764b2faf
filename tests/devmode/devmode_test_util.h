// Helpers of the settings-service tests: a printer of the driver directory for one test, a custom
// paper entry, and the sample model as the process's model.
#pragma once

#include <gtest/gtest.h>
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include "model_build.h"
#include "paper_extent.h"
#include "pdd_test_util.h"
#include "test_support.h"

// A printer of the driver directory, opened with all access, for the length of a test.
struct TestPrinter {
    HANDLE handle = NULL;
    std::u16string name;
    TestPrinter(const char *printerName, const char *driverName) : name(W(printerName))
    {
        std::u16string dir = DriverDirW(), driver = W(driverName);
        PlatPrinterSetup setup = {};
        setup.printerName = WP(name);
        setup.driverName = WP(driver);
        setup.driverDirectory = WP(dir);
        EXPECT_TRUE(PlatAddPrinter(&setup)) << printerName;
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        EXPECT_TRUE(OpenPrinterW((LPWSTR)WP(name), &handle, &all)) << printerName;
    }
    ~TestPrinter()
    {
        if (handle)
            ClosePrinter(handle);
        PlatDeletePrinter(WP(name));
    }
    void SetCustomPapers(const CustomPaperData &data)
    {
        WCHAR value[] = L"CustomPaperData";
        ASSERT_EQ(SetPrinterDataW(handle, value, REG_BINARY, (LPBYTE)&data, sizeof data), (DWORD)ERROR_SUCCESS);
    }
};

// A custom paper (0.001 mm) with a printable area `border` in from every edge.
inline CustomPaperEntry CustomPaper(const char *name, SHORT code, INT32 w, INT32 l, INT32 border = 0)
{
    CustomPaperEntry e = {};
    std::u16string n = W(name);
    memcpy(e.szName, n.c_str(), n.size() * sizeof(WCHAR));
    e.nWidth = w;
    e.nLength = l;
    e.nLeft = e.nTop = border;
    e.nRight = w - border;
    e.nBottom = l - border;
    e.nCode = code;
    e.nUnit = 1;
    return e;
}

// The driver directory's description as the process's model while the object lives.
struct SampleModelScope {
    struct Closer {
        void operator()(ModelInfo *m) const { PddFreeModelInfo(m); }
    };
    PddPtr file;
    std::unique_ptr<ModelInfo, Closer> model;
    ModelInfo *before = g_pModelInfo;
    SampleModelScope()
    {
        file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
        if (file)
            model.reset(PddBuildModelInfo(file.get()));
        g_pModelInfo = model.get();
    }
    ~SampleModelScope() { g_pModelInfo = before; }
};
