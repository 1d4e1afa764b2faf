// The page procedures of both property sheets: each page's dialog procedure lives in the
// user-interface library and is reached by export name through a thunk of this library.
#pragma once

#include <windows.h>

// Forwards one message of a page to the export `exportName` of the user-interface library,
// keeping the page context at WM_INITDIALOG, refreshing the working DEVMODE's public fields when
// the page is left and reporting OK to the common property sheet when it applies. Without the
// library or the export: TRUE at WM_INITDIALOG (default focus), else FALSE (default handling).
INT_PTR ForwardPageMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, LPCSTR exportName);

typedef struct PageThunk {
    int templateId;
    LPCSTR exportName;
    DLGPROC proc;
} PageThunk;

#define PAGE_THUNK_COUNT 9
extern const PageThunk g_PageThunks[PAGE_THUNK_COUNT];
// The thunk of a page template, or null.
DLGPROC GetPageThunk(int templateId);
