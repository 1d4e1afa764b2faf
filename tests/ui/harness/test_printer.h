// A printer of the driver for a dialog test, added to the tests' spooler (platform/win) in place of
// any printer of the same name and opened for the test.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <string>

namespace ui {

struct TestPrinter {
    LPCWSTR name = L"TQ Test Printer";
    LPCWSTR driverName = L"TQDRLAV PCL XL";
    std::u16string driverDir;             // empty: the build's driver directory
    LPCWSTR port = NULL;                  // NULL: the spooler's default port
    DWORD attributes = 0;                 // PRINTER_ATTRIBUTE_*
    BOOL denyAdminister = FALSE;          // the user may not administer it
    ACCESS_MASK access = PRINTER_ACCESS_USE;
};

// Adds the printer (removing an older one of that name first) and opens it with `access`. NULL with
// a test failure when either step fails.
HANDLE AddTestPrinter(const TestPrinter &printer);

}  // namespace ui
