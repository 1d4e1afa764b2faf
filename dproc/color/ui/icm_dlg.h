// The ICM Setting dialog (template 129): who matches the colours of images (the host system, the
// printer, the printer with its calibration) and with which intent, the OEMDEV fields that the
// public DEVMODE carries as dmICMMethod and dmICMIntent. Opened from the Quality page with
// MyDialogBox and the page's PageContext; ends with 1 (OK) or 2 (Cancel).
#pragma once

#include <windows.h>

#define IDD_ICM_SETTING 129

INT_PTR CALLBACK Dlg_ICMProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
