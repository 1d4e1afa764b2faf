// The Version dialog (template 186), opened from the Other page, and the version texts and layout
// it shares with the Version page (template 106, Prc_DocVersionProc).
#pragma once

#include <windows.h>
#include "page_context.h"

#define IDD_VERSION 186

INT_PTR CALLBACK VersionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog over `owner` with the page context; its end code (1 Close, 2 Escape).
INT_PTR OpenVersionDialog(HWND owner, PageContext *context);
