// The call log of the tests' user-interface library (uiproc_standin.cpp).
#pragma once

#include <windows.h>

#define UIPROC_LOG_MAX 64
#define UIPROC_PAGE_RESULT 0x5A   // what every page procedure answers

typedef struct UiProcCall {
    char what[32];        // the export called
    UINT msg;             // a page's message
    UINT code;            // its notification code
    LPARAM lParam;        // a page's lParam; the refresh's DEVMODE
    void *oem, *priv;     // the refresh's settings record and private record
    DWORD flags;
    WCHAR printerName[64];
} UiProcCall;

typedef struct UiProcCallLog {
    BOOL loadedInContext;   // an activation context was active at its attach
    int count;
    UiProcCall calls[UIPROC_LOG_MAX];
} UiProcCallLog;

typedef UiProcCallLog *(WINAPI *UiProcLogFn)(void);
