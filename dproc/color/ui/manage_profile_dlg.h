// The Color Profile Management dialogs: which colour profiles held on the printer the driver
// offers, per list (RGB source, simulation, destination). Opened with MyDialogBox and the
// caller's PageContext; both end with 1 (OK: the sheet's lists written and stored) or 2 (Cancel:
// nothing changed).
#pragma once

#include <windows.h>

#define IDD_MANAGE_PROFILE 126        // the full dialog: the device's profiles beside the driver's
#define IDD_MANAGE_PROFILE_LITE 2524  // the driver's RGB source and simulation lists only

INT_PTR CALLBACK Dlg_ManageProfileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ManageProfileLiteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
