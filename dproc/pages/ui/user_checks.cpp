/*
 * Copies one switch of the page's settings into its check box; the public routines differ only in
 * the box and the field they hand to a common helper.
 */
#include "user_checks.h"

#include "devmode.h"

static void SetSwitchCheck(HWND dialog, int id, const OEMDEV *oem, BYTE OEMDEV::*field)
{
    // Without settings the box keeps its state.
    if (oem)
        CheckDlgButton(dialog, id, oem->*field ? BST_CHECKED : BST_UNCHECKED);
}

void SetAttestationCheck(HWND dialog, PageContext *context)
{
    SetSwitchCheck(dialog, IDC_USER_ATTESTATION, GetOEMDevPtr(context), &OEMDEV::bUserAuthentication);
}

void SetDeptAdminCheck(HWND dialog, PageContext *context)
{
    SetSwitchCheck(dialog, IDC_DEPT_ADMINISTRATION, GetOEMDevPtr(context), &OEMDEV::bAccountTrackAuth);
}

void SetEmailNotifyCheck(HWND dialog, PageContext *context)
{
    SetSwitchCheck(dialog, IDC_EMAIL_NOTIFY, GetOEMDevPtr(context), &OEMDEV::bEmailNotify);
}
