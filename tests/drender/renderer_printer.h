// A fresh registry and spooler with one printer of the real renderer and configuration library
// from the driver directory, and the bytes of the last job it printed.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string>
#include "test_support.h"

class RendererPrinter : public ::testing::Test {
protected:
    // The printer this fixture adds for the test.
    virtual LPCWSTR PrinterName() const = 0;

    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        spoolDir_ = MakeTempDir("rendererprinter");
        PlatSetConfig("WINPLAT_SPOOL_DIR", spoolDir_.c_str());
        std::u16string dir = DriverDirW();
        ASSERT_TRUE(AddRendererPrinter(PrinterName(), WP(dir))) << GetLastError();
    }
    // Another printer of the real renderer, from the driver directory `driverDir` (DOS form).
    static bool AddRendererPrinter(LPCWSTR name, LPCWSTR driverDir)
    {
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = L"TQDRLAV Driver";
        setup.driverDirectory = driverDir;
        setup.driverFile = L"TQDRLAVX.DLL";
        setup.configFile = L"TQDRLAVC.DLL";
        setup.portName = L"IP_10.0.0.9";
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        return PlatAddPrinter(&setup);
    }
    void TearDown() override
    {
        PlatSpoolerReset();
        PlatRegistryReset();
        PlatSetConfig("WINPLAT_SPOOL_DIR", nullptr);
        std::string cmd = "rm -rf '" + spoolDir_ + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    // The bytes of the last job that left the queue; empty when it was deleted or none did.
    std::string LastJob(DWORD *status = nullptr) const
    {
        PlatFinishedJob jobs[8] = {};
        DWORD n = PlatEnumFinishedJobs(PrinterName(), jobs, 8);
        if (n == 0 || n > 8)
            return std::string();
        const PlatFinishedJob &job = jobs[n - 1];
        if (status)
            *status = job.status;
        DWORD need = 0;
        PlatReadJob(job.jobId, nullptr, 0, &need);
        std::string bytes(need, '\0');
        if (need && !PlatReadJob(job.jobId, (BYTE *)&bytes[0], need, &need))
            return std::string();
        return bytes;
    }

    std::string spoolDir_;
};
