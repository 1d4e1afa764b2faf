// The Watermark Setting dialog's rules without windows: the blank record, the list items, which
// controls may be used, and the sheet's lists rebuilt from the items in display order.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"
#include "setting_ranges.h"
#include "ui_core_state.h"

#define WM_PUBLIC_MAX 30
#define WM_USER_MAX 20
#define WM_ORDER_MAX 50

// A new or reset watermark: Arial, regular, 72 points, red, centred, no frame.
extern const WMInfo WmBlankRecord;

#pragma pack(push, 1)
// The data of one item of the dialog's list (LocalAlloc, zeroed).
typedef struct WmListItem {
    INT32 bPublic;   // 1 printer-wide, 0 per-user
    WMInfo wm;
    BYTE reserved453[3];
} WmListItem;
#pragma pack(pop)
static_assert(sizeof(WmListItem) == 456 && offsetof(WmListItem, wm) == 4, "WmListItem layout");

// What the dialog lets the user do with the list as it stands.
typedef struct WmControlState {
    BOOL bEdit;       // the entry's fields
    BOOL bSharing;
    BOOL bAdd;
    BOOL bDelete;
    BOOL bUp, bDown;
    BOOL bFlags;      // Transparent, first page only, Repeat and Default
} WmControlState;
// cPublic / cUser: items of each scope; editPublic: the edited entry is printer-wide; builtin: it
// has a key; admin: the user may administer the printer's watermarks; pos: the edited item.
WmControlState WmComputeControlState(DWORD cPublic, DWORD cUser, BOOL editPublic, BOOL builtin, BOOL admin,
                                     DWORD pos);
// Whether an Add makes a printer-wide item.
BOOL WmAddIsPublic(DWORD cPublic, BOOL admin);

// The sheet's printer-wide, per-user and order lists made anew from the items in display order
// (items without data skipped; at most 30, 20 and 50). FALSE, with the old lists kept, when memory
// runs out.
BOOL WmRebuildSheetLists(SheetWorkArea *ws, const WmListItem *const *items, DWORD count);
