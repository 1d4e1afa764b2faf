// The Watermark Setting dialog's rules without windows.
#include "watermark_edit.h"

#include <string.h>
#include "watermark_store.h"

// Decides what the dialog allows and turns its items back into the sheet's stored arrays. The
// control state and the Add rule work from counts and flags alone, against the same limits the
// rebuild enforces. The rebuild splits the items by scope, writes an order entry for each stored
// one, and swaps the three new arrays into the work area last.
const WMInfo WmBlankRecord = {"", L"", L"", L"Arial", 1, 72, 0x0000FF, 0, {0, 0}, {0, 0}, 1, 0, 0, 0};

WmControlState WmComputeControlState(DWORD cPublic, DWORD cUser, BOOL editPublic, BOOL builtin, BOOL admin,
                                     DWORD pos)
{
    WmControlState st;
    BOOL any = cPublic + cUser > 0;
    BOOL locked = editPublic && builtin;
    st.bEdit = any && (!editPublic || admin);
    // The limit tested is that of the opposite scope: a per-user entry needs a free printer-wide
    // place, so cPublic at 30 gives FALSE.
    st.bSharing = admin && any && (editPublic ? cUser < WM_USER_MAX && !locked : cPublic < WM_PUBLIC_MAX);
    st.bAdd = cUser < WM_USER_MAX || (admin && cPublic < WM_PUBLIC_MAX);
    st.bDelete = any && (!editPublic || (admin && !locked));
    st.bUp = pos > 0 && any;
    // Adding to pos rather than subtracting from the total matters because DWORD would wrap for an
    // empty list.
    st.bDown = pos + 1 < cPublic + cUser;
    st.bFlags = any;
    return st;
}

BOOL WmAddIsPublic(DWORD cPublic, BOOL admin) { return admin && cPublic < WM_PUBLIC_MAX; }

BOOL WmRebuildSheetLists(SheetWorkArea *ws, const WmListItem *const *items, DWORD count)
{
    if (!ws || (count && !items)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Room for every record and a zeroed spare, as the loaders give them out.
    WMInfo *pub = (WMInfo *)LocalAlloc(LPTR, (WM_PUBLIC_MAX + 1) * sizeof(WMInfo));
    WMInfo *user = (WMInfo *)LocalAlloc(LPTR, (WM_USER_MAX + 1) * sizeof(WMInfo));
    WMOrder *order = (WMOrder *)LocalAlloc(LPTR, WM_ORDER_MAX * sizeof(WMOrder));
    if (!pub || !user || !order) {
        LocalFree(pub);
        LocalFree(user);
        LocalFree(order);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    DWORD cPub = 0, cUser = 0, cOrder = 0;
    for (DWORD i = 0; i < count && cOrder < WM_ORDER_MAX; i++) {
        const WmListItem *item = items[i];
        if (!item)
            continue;
        BOOL isPublic = item->bPublic != 0;
        if (isPublic ? cPub >= WM_PUBLIC_MAX : cUser >= WM_USER_MAX)
            continue;   // a list never holds more than it can store
        WMInfo *slot = isPublic ? &pub[cPub++] : &user[cUser++];
        memcpy(slot, &item->wm, sizeof *slot);
        WmMakeOrderEntry(&order[cOrder++], slot, isPublic);
    }
    // The old arrays go only after all allocations and copies are done, so a failed call leaves
    // the work area untouched.
    LocalFree(ws->pPublicWm);
    LocalFree(ws->pUserWm);
    LocalFree(ws->pWmOrder);
    ws->pPublicWm = pub;
    ws->cPublicWm = cPub;
    ws->pUserWm = user;
    ws->cUserWm = cUser;
    ws->pWmOrder = order;
    ws->cWmOrder = cOrder;
    return TRUE;
}
