// What the greying and the built-in icon conditions ask of a dialog, answered with its windows.
#include <windows.h>
#include "dialog_ui.h"
#include "greying.h"

namespace {

void EnableControl(HWND dialog, INT32 id, BOOL enable)
{
    HWND control = GetDlgItem(dialog, id);
    // A dialog without this control is passed over quietly.
    if (control)
        EnableIfVisible(control, enable);
}

void FocusDialog(HWND dialog)
{
    SetFocus(dialog);
}

INT32 ListCount(HWND dialog, INT32 id)
{
    LRESULT n = SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : (INT32)n;
}

INT32 ListSelection(HWND dialog, INT32 id)
{
    LRESULT at = SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0);
    // Index 0 is a real item, so no selection has to be -1.
    return at == LB_ERR ? -1 : (INT32)at;
}

LONG_PTR ListItemData(HWND dialog, INT32 id, INT32 index)
{
    LRESULT data = SendDlgItemMessageW(dialog, id, LB_GETITEMDATA, (WPARAM)index, 0);
    // An item whose stored data is 0 reads the same as a failed lookup.
    return data == LB_ERR ? 0 : (LONG_PTR)data;
}

// Filled by position: ListCount and ListSelection share a signature, so swapping them would still
// compile.
const GreyingWindowOps kGreyingOps = {EnableControl, FocusDialog, ListCount, ListSelection, ListItemData,
                                      IsAuthOptionSelected};

}  // namespace

void InstallGreyingWindow(void)
{
    // The table has static storage, so the pointer stays valid after the return.
    GreyingWindow = &kGreyingOps;
}
