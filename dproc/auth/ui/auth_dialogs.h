// The authentication and department dialog (2171) with its authentication-server dialog (2178),
// the user setting dialog (132), the Initialize page (161) with its attestation (158),
// department (160) and e-mail (159) dialogs, and the missing-credentials warning of the pages.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "middle_server_dlg.h"
#include "page_context.h"
#include "tq_export.h"

#define IDD_USER_AUTHENTIC 2171
#define IDD_AUTH_SERVER 2178
#define IDD_USER_SETTING 132
#define IDD_INITIALIZE_PAGE 161
#define IDD_ATTESTATION 158
#define IDD_EMAIL_SETTING 159
#define IDD_DEPARTMENT 160

// Page mode: MyDialogBox with the page context. Ends with 1 (OK) or 2 (Cancel).
INT_PTR CALLBACK Dlg_UserAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// At job start over the active window, centred, the passwords empty: 1 OK, 2 Cancel.
extern "C" TQ_EXPORT INT WINAPI Popup_UserAuthenticDlg(AuthPopupParams *params);

INT_PTR CALLBACK Dlg_UserSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_AttestationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_DepartmentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_EmailProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The credential edits of these dialogs: an ANSI field (at most size - 1 bytes) shown and read
// back through the ANSI code page, and a password field shown deciphered and stored enciphered
// (StoreDialogPassword); the clear copies are wiped.
void SetDlgItemAnsi(HWND dialog, int id, LPCSTR field, int size);
void GetDlgItemAnsi(HWND dialog, int id, LPSTR field, int size);
void ShowDlgItemPassword(HWND dialog, int id, HANDLE printer, const CHAR *field, INT32 size, SHORT length);
void StoreDlgItemPassword(HWND dialog, int id, HANDLE printer, CHAR *field, INT32 size, SHORT *length);

// At a document page's WM_INITDIALOG: once per sheet, a warning when the device options ask for
// user authentication and the settings hold no usable user.
void WarnMissingAuthCredentials(HWND page, WPARAM reserved, PageContext *context);
