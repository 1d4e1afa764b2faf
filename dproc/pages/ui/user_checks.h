// The check boxes of the Initialize and Other pages that show the settings' switches for user
// attestation (1866), department administration (1229) and e-mail notification (1218): the
// settings' bUserAuthentication, bAccountTrackAuth and bEmailNotify.
#pragma once

#include <windows.h>
#include "page_context.h"

#define IDC_USER_ATTESTATION 1866
#define IDC_DEPT_ADMINISTRATION 1229
#define IDC_EMAIL_NOTIFY 1218

void SetAttestationCheck(HWND dialog, PageContext *context);
void SetDeptAdminCheck(HWND dialog, PageContext *context);
void SetEmailNotifyCheck(HWND dialog, PageContext *context);
