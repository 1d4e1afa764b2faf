// The Color Setting dialog: the model's colour controls (RGB source, intent, gray treatment and
// halftone per object, simulation and destination profiles), run by the device library's
// DDProc_DlgProc, which owns the controls, their OEMDEV fields, OK, Cancel and Default. This
// procedure picks the template the hook is told, answers help and serves the profile management
// (1528) and download tool (1393) buttons of the templates that carry them. Opened with
// OpenColorSettingDialog and the page's PageContext; without a hook that ends it, OK ends it with
// 1 and Cancel with 2.
#pragma once

#include <windows.h>

#define IDC_MANAGE_PROFILE 1528
#define IDC_DOWNLOAD_TOOL 1393
// Sent to the dialog itself after the profile management dialog's OK, for the hook.
#define WM_COLOR_PROFILES_CHANGED (WM_USER + 100)

INT_PTR CALLBACK Dlg_ColorSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
