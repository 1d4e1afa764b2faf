// The Custom Paper Setting dialog (template 115): the printer's list of up to ten named custom
// papers (codes 512 to 522), edited in the sheet work area's record and stored at OK as printer
// data "CustomPaperData" and print-server forms. Opened with MyDialogBox and the Settings page's
// PageContext; ends with 1 (OK) or 2 (Cancel).
#pragma once

#include <windows.h>

#define IDD_CUSTOM_PAPER 115

INT_PTR CALLBACK Dlg_CustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
