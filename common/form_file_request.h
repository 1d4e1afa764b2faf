// The request record of GetFormFileName (user-interface library): who asks, for which printer,
// and the form file path and form name the user chose. The printer-interface library fills it at
// the start of a form-recording job; the overlay dialogs fill it to import a form file.
#pragma once

#include <stddef.h>
#include <windows.h>

#define FORM_REQUEST_NAME_UNITS 64

#pragma pack(push, 1)
typedef struct tagFormFileRequest {
    DWORD nMode;                  // 0: name a new form file; non-zero: import an existing one
    LPCWSTR pszVendor;            // vendor word of the registry paths
    LPCWSTR pszPrinter;
    LPCWSTR pszDriver;
    HWND hwndOwner;               // may be null
    WCHAR szPath[MAX_PATH];       // in: a path whose folder starts the dialog, or empty; out: the choice
    WCHAR szFormName[FORM_REQUEST_NAME_UNITS];   // new file: the name the user typed
} FormFileRequest;
#pragma pack(pop)

static_assert(sizeof(FormFileRequest) == 684 && offsetof(FormFileRequest, hwndOwner) == 28 &&
                  offsetof(FormFileRequest, szPath) == 36 && offsetof(FormFileRequest, szFormName) == 556,
              "FormFileRequest layout");

#define FORM_REQUEST_NEW 0
#define FORM_REQUEST_IMPORT 1

// Exported by the user-interface library: non-zero when the user chose a file.
typedef DWORD(WINAPI *PFN_GetFormFileName)(FormFileRequest *request);
