// Setting dialogs that the document pages and other dialogs open with MyDialogBox and their
// PageContext. Each is defined in the file of its own family; the stamp dialogs are in
// stamp_dialogs.h.
#pragma once

#include <windows.h>

// Layout page (layout_dialogs.cpp): N-up style 116, booklet 134, print position 163, binding
// margin 117, image shift 182.
INT_PTR CALLBACK Dlg_SetNupStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_SetBookletStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_PrintPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_SetBindShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_SetImgShiftMFPProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Finishing page (finishing_dialogs.cpp): perfect binding 2308, TAB image shift 2322.
INT_PTR CALLBACK Dlg_PerfectBindingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_TABImageShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Overlay page and stamp dialogs: numbering 193 (finishing_dialogs.cpp); the date/time format
// 2083 (date_time_format_dlg.cpp), whose fields the work area's dtTarget chooses.
INT_PTR CALLBACK Dlg_NumberingEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_DateTimeFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Cover Page (per_page_dlg.cpp): Per Page Setting 137.
INT_PTR CALLBACK Dlg_PerPageSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
