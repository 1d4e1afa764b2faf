/*
 * Turns a TestPrinter into a spooler setup, adds it and hands back an open handle that the caller
 * must close.
 */
#include "harness/test_printer.h"

#include <gtest/gtest.h>
#include <plat/spooler.h>
#include "harness/ui_harness.h"

namespace ui {

HANDLE AddTestPrinter(const TestPrinter &printer)
{
    std::u16string dir = printer.driverDir.empty() ? DriverDir() : printer.driverDir;
    // The result is ignored, since there may be no older printer to remove.
    PlatDeletePrinter(printer.name);
    PlatPrinterSetup setup = {};
    setup.printerName = printer.name;
    setup.driverName = printer.driverName;
    // The setup holds only a pointer into dir, so dir must outlive the PlatAddPrinter call.
    setup.driverDirectory = WP(dir);
    setup.portName = printer.port;
    setup.attributes = printer.attributes;
    setup.denyAdminister = printer.denyAdminister;
    if (!PlatAddPrinter(&setup)) {
        ADD_FAILURE() << "cannot add the printer " << U8(printer.name) << ": error " << GetLastError();
        return NULL;
    }
    HANDLE handle = NULL;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, printer.access};
    if (!OpenPrinterW((LPWSTR)printer.name, &handle, &defaults)) {
        ADD_FAILURE() << "cannot open the printer " << U8(printer.name) << ": error " << GetLastError();
        return NULL;
    }
    return handle;
}

}  // namespace ui
