// The shell requests of a test run (not Windows names): what ShellExecuteW was asked to open.
#pragma once

#include "../windef.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PlatShellRequest {
    HWND owner;
    INT show;               // SW_* as given
    BOOL hasParameters;     // parameters were given (their text below)
    BOOL hasDirectory;
    INT_PTR result;         // what the stand-in answered
    WCHAR verb[32];         // empty for a null verb; texts truncated to fit
    WCHAR file[1024];
    WCHAR parameters[256];
    WCHAR directory[260];
} PlatShellRequest;

// Copies up to `count` of the requests since the last reset, oldest first, and returns how many
// there are in all.
DWORD PlatGetShellRequests(PlatShellRequest *requests, DWORD count);
void PlatResetShellRequests(void);

#ifdef __cplusplus
}
#endif
