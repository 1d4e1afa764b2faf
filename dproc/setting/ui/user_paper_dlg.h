// The User Defined Paper dialog (template 151): width and length of the user-defined paper size
// (code 256) in millimetres or inches, for the document paper or, with bit 1 or 2 of dialogFlags
// set by the opener, for the output paper. Opened with MyDialogBox and the page's PageContext;
// ends with 1 (OK) or 2 (Cancel).
#pragma once

#include <windows.h>

#define IDD_USER_PAPER 151

INT_PTR CALLBACK Dlg_UserPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
