// What the test library's printer entries record, read by the spooler tests through
// TestDll_DriverCalls.
#pragma once

#include <windows.h>

struct TestDllDocProps {
    HANDLE printer;
    WCHAR device[64];
    void *output;
    void *input;
    DWORD mode;
    DWORD cbOut;
    int calls;
};
struct TestDllDriverCalls {
    TestDllDocProps sheets;        // DrvDocumentPropertySheets without a property sheet
    int defaultCalls;              // DrvConvertDevMode with CDM_DRIVER_DEFAULT and a buffer
    int nestedDevModeSeen;         // its own GetPrinter level 2 found a DEVMODE (should not)
    HANDLE capsPrinter;
    WCHAR capsDevice[64];
};
