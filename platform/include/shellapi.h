// shell32 of the stand-in: opening a document or address with its associated program. Nothing
// is started here; each request is recorded for the tests (plat/shell.h) and answered as the
// shell would: an address or an existing file opens, a missing file does not.
#pragma once

#include "windef.h"
#include "winuser.h"

// Results of ShellExecuteW at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31

#ifdef __cplusplus
extern "C" {
#endif

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT nShowCmd);

#ifdef __cplusplus
}
#endif
