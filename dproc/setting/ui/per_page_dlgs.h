// The sub-dialogs of the Per Page Setting dialog, each opened with MyDialogBox and the same
// PageContext after the dialog has published its state in the sheet work area; each ends with 1
// (OK) or 2 (Cancel).
#pragma once

#include <windows.h>

#define IDD_PER_PAGE_SETTING 137
#define IDD_PER_PAGE_LIST_NAME 138
#define IDD_PER_PAGE_PUNCH 139
#define IDD_TAB_PAPER_SETTINGS 140
#define IDD_TAB_TEXT_DETAILS 141
#define IDD_PER_PAGE_STAPLE 153

// List Name Edit: the current working list's name (per_page_sub_dlgs.cpp).
INT_PTR CALLBACK Dlg_PerPageListNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Punch Setting and Staple Setting: the document's punch kind and staple mode.
INT_PTR CALLBACK Dlg_PerPagePunchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_PerPageStapleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Index Paper Settings: the current list's TabPaper block; Caption Detail: the selected entry's
// TabText block (tab_paper_dlgs.cpp).
INT_PTR CALLBACK Dlg_TabPaperSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_TabTextDetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
