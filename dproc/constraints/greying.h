// What the constraint rules do to a dialog's appearance after a check: controls disabled by the
// greying actions, information icons shown by the tooltip actions with the tooltip lines of the
// rules and of the built-in conditions, and tooltip lines of the option values the conflict rules
// make unavailable. Also the enabling of a control that respects the rules.
#pragma once

#include <windows.h>
#include "constraint_items.h"
#include "stop_icons.h"
#include "value_tips.h"

// What the dialogs record for the built-in icon conditions.
// Set by the document pages each time they read the device information block; all 0 when the
// read fails.
typedef struct DeviceStateFlags {
    INT32 bCopyProtect;
    INT32 bHeaderFooter;
    INT32 bPageNumber;
    INT32 bDateTime;
} DeviceStateFlags;
extern DeviceStateFlags g_DeviceStateFlags;

// Set by the watermark edit dialog when it refreshes its lists: the count of its list (compared
// with 30) and the entries of its list 1681 whose item data's first i32 is 0 (compared with 20).
typedef struct WatermarkCounts {
    INT32 nListCount;
    INT32 nUnnamedCount;
} WatermarkCounts;
extern WatermarkCounts g_WatermarkCounts;

// The preset dialog's selected entry of its list 1907; negative when none.
typedef struct PresetSelection {
    INT32 nIndex;
} PresetSelection;
extern PresetSelection g_PresetSelection;

// What the greying and the built-in conditions ask of a dialog's windows (filled by the window
// code in the Windows build).
typedef struct GreyingWindowOps {
    // Enabled when visible (hidden stays disabled), or disabled.
    void (*EnableControl)(HWND dialog, INT32 id, BOOL enable);
    // The keyboard focus to the dialog window itself.
    void (*FocusDialog)(HWND dialog);
    // List boxes: entries, selection (-1 none) and an entry's item data (0 when missing).
    INT32 (*ListCount)(HWND dialog, INT32 id);
    INT32 (*ListSelection)(HWND dialog, INT32 id);
    LONG_PTR (*ListItemData)(HWND dialog, INT32 id, INT32 index);
    // The device option list (1078) selects the authentication or account-tracking option.
    BOOL (*AuthOptionSelected)(HWND dialog);
} GreyingWindowOps;
extern const GreyingWindowOps *GreyingWindow;
void InstallGreyingWindow(void);

// Whether the colour-profile download tool is installed: the colour dialogs' code, when present;
// without it the icons that ask for the tool stay hidden.
extern BOOL (*g_pfnIsDownloadToolInstalled)(void);


// The most ToolChipStr numbers one check records for its duplicate test.
#define TOOLTIP_NUMBERS_MAX 20

// Sets the disabled flag of every item a greying (1028) rule targets and the shown flag of each
// icon row a tooltip (1031) rule targets, by whether the rule holds; the dialog's icon rows are
// reset first.
void UpdateGreyingAndIconFlags(HWND dialog, INT32 changedId, BOOL printerSheet);
// Enables or disables the item's controls by its disabled flag (`x`: the value index of the
// rule's result; a radio item then acts on the button of that value, or on the whole group).
void EnableTargetControls(HWND dialog, INT32 item, INT32 x, INT32 changedId);
// The tooltip lines of the rules that hold, on the shown icon rows and on the value nodes; then
// the built-in conditions.
void CollectRuleTooltips(HWND dialog, INT32 changedId, BOOL printerSheet, StopIconEntry *table);
BOOL ApplyBuiltInIconConditions(HWND dialog, StopIconEntry *table);
// Binds the per-page field items to one entry of a per-page list.
void BindPerPageItemsToEntry(PerPageEntry *entry);
// flag 0: disables the control, 0. Else enables it unless the first item of that control whose
// dialogs include `ownerId` (any for 0) is disabled; the enable state.
BOOL EnableByConstraintItem(HWND dialog, INT32 ownerId, INT32 controlId, BOOL flag);
