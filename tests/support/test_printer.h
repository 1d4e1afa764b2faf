// A printer of the driver directory in the spooler stand-in, open with full access, for the
// length of a test. Made by the constructor (beside what the spooler holds) or by Add (from an
// empty registry and spooler, which Remove and the destructor empty again).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string>
#include "test_support.h"

struct TestPrinter {
    HANDLE handle = NULL;
    std::u16string name;

    TestPrinter() = default;
    TestPrinter(const char *printerName, const char *driverName, DWORD attributes = 0)
    {
        Open(W(printerName), W(driverName), attributes);
    }
    TestPrinter(const TestPrinter &) = delete;
    TestPrinter &operator=(const TestPrinter &) = delete;
    ~TestPrinter()
    {
        if (fresh_)
            Remove();
        else
            Close();
    }

    // The printer alone in a fresh registry and spooler.
    void Add(LPCWSTR printerName, LPCWSTR driverName = L"Render Test Driver")
    {
        Remove();
        fresh_ = true;
        Open((const char16_t *)printerName, (const char16_t *)driverName, 0);
    }
    // Closes and deletes the printer, then empties the spooler and registry.
    void Remove()
    {
        Close();
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    // A binary value of the printer's data.
    void SetData(LPCWSTR value, const void *data, DWORD size)
    {
        WCHAR n[64];
        lstrcpynW(n, value, ARRAYSIZE(n));
        ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(handle, n, REG_BINARY, (LPBYTE)data, size)) << U8(value);
    }

private:
    bool fresh_ = false;

    void Open(const std::u16string &printerName, const std::u16string &driverName, DWORD attributes)
    {
        name = printerName;
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = WP(name);
        setup.driverName = WP(driverName);
        setup.driverDirectory = WP(dir);
        setup.attributes = attributes;
        EXPECT_TRUE(PlatAddPrinter(&setup)) << U8(WP(name));
        PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
        EXPECT_TRUE(OpenPrinterW((LPWSTR)WP(name), &handle, &all)) << U8(WP(name));
    }
    void Close()
    {
        if (handle)
            ClosePrinter(handle);
        handle = NULL;
        if (!name.empty())
            PlatDeletePrinter(WP(name));
        name.clear();
    }
};
