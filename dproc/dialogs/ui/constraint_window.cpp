// What the constraint check asks of the calling dialog, answered with its windows.
#include <windows.h>
#include "do_constraints.h"
#include "option_list.h"

namespace {

// Supplies window-backed answers through a constant table of functions, which
// InstallConstraintWindow publishes by pointing ConstraintWindow at it. The functions find
// controls by dialog and id, and the page context comes from the dialog's DWLP_USER slot, null
// once the window is gone.
PageContext *KeptContext(HWND dialog)
{
    return dialog && IsWindow(dialog) ? (PageContext *)GetWindowLongPtrW(dialog, DWLP_USER) : NULL;
}

BOOL HoldsControl(HWND dialog, INT32 id)
{
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindow(control);
}

void InvalidateAll(HWND dialog)
{
    InvalidateRect(dialog, NULL, FALSE);
}

// List and combo boxes differ here only in message numbers. Item data of 0 or -1 (the error
// answer) is skipped, since it would be dereferenced as an entry.
BOOL SelectOptionEntry(HWND dialog, INT32 id, BOOL listBox, INT32 value)
{
    UINT count = listBox ? LB_GETCOUNT : CB_GETCOUNT;
    UINT data = listBox ? LB_GETITEMDATA : CB_GETITEMDATA;
    UINT select = listBox ? LB_SETCURSEL : CB_SETCURSEL;
    LRESULT n = SendDlgItemMessageW(dialog, id, count, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        LRESULT item = SendDlgItemMessageW(dialog, id, data, (WPARAM)i, 0);
        if (item == 0 || item == -1)
            continue;
        if (OptionEntryId((const OptionEntry *)item) == value) {
            SendDlgItemMessageW(dialog, id, select, (WPARAM)i, 0);
            return TRUE;
        }
    }
    return FALSE;
}

void SetCheck(HWND dialog, INT32 id, INT32 check)
{
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, (WPARAM)check, 0);
}

void SetSignedInt(HWND dialog, INT32 id, INT32 value)
{
    // With the signed flag, -5 shows as "-5", not 4294967291.
    SetDlgItemInt(dialog, id, (UINT)value, TRUE);
}

// Filled by position: the order must match the members of ConstraintWindowOps.
const ConstraintWindowOps kWindowOps = {KeptContext, HoldsControl, InvalidateAll, SelectOptionEntry, SetCheck,
                                        SetSignedInt};

}  // namespace

void InstallConstraintWindow(void)
{
    ConstraintWindow = &kWindowOps;
}
