// The constraint items: the settings and dialog controls that the constraint rules speak of by
// keyword, one array for the process, ended by an item with an empty keyword.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "device_option_defs.h"
#include "model_info.h"
#include "option_list.h"
#include "per_page_entry.h"
#include "ui_core_state.h"

#define ITEM_KEYWORD_UNITS 32
#define ITEM_ID_SLOTS 10

typedef struct ConstraintItem {
    INT32 controlId;
    INT32 relatedIds[ITEM_ID_SLOTS];
    INT32 iconControlId;
    INT32 dialogIds[ITEM_ID_SLOTS];
    INT32 controlKind;
    WCHAR keyword[ITEM_KEYWORD_UNITS];
    WCHAR valueName[ITEM_KEYWORD_UNITS];
    INT32 fromDeviceOption;
    INT32 outsideList;
    void *value;
    INT32 valueKind;
    INT32 pendingValue;
    INT32 disabled;
    INT32 deviceItem;
    OptionEntry *optionList;
} ConstraintItem;

extern ConstraintItem *g_pConstraintItems;

// Control kinds of the item rows.
#define ITEM_KIND_COMBO 1
#define ITEM_KIND_LIST 2
#define ITEM_KIND_RADIO 3
#define ITEM_KIND_EDIT 4
#define ITEM_KIND_CHECK 5
#define ITEM_KIND_BUTTON 6
#define ITEM_KIND_PER_PAGE 7
#define ITEM_KIND_LIST_VIEW 8

// The static table the items are built from: one row per setting control (radio buttons one per
// value), ended by an all-zero row. Only the binding-edge row's keyword changes at run time.
#define UI_ITEM_ROWS 374
#define UI_ITEM_TEXT_BYTES 32
#define CONTROL_BINDING_EDGE 1046
#define CONTROL_CUSTOM_PAPER_LIST 1547
typedef struct UiItemRow {
    INT32 dialogIds[ITEM_ID_SLOTS];
    INT32 controlId;
    INT32 controlKind;
    char keyword[UI_ITEM_TEXT_BYTES];
    char valueName[UI_ITEM_TEXT_BYTES];
    INT32 iconControlId;
    INT32 relatedIds[ITEM_ID_SLOTS];
    INT32 outsideList;
} UiItemRow;
static_assert(sizeof(UiItemRow) == 160 && offsetof(UiItemRow, keyword) == 48 && offsetof(UiItemRow, iconControlId) == 112,
              "UiItemRow layout");
extern UiItemRow UiItemTable[UI_ITEM_ROWS + 1];

// Positions of the items that other code reaches directly, recorded while the items are built
// (0 when absent).
enum ItemPosition {
    ITEMPOS_STAPLE_OP, ITEMPOS_HOLEPUNCH_OP, ITEMPOS_PAPER_SIZE, ITEMPOS_USER_PAPER_WIDTH,
    ITEMPOS_USER_PAPER_LENGTH, ITEMPOS_OUT_PAPER_SIZE, ITEMPOS_OUT_USER_PAPER_WIDTH,
    ITEMPOS_OUT_USER_PAPER_LENGTH, ITEMPOS_PER_PAGE_STAPLE, ITEMPOS_PER_PAGE_HOLEPUNCH,
    ITEMPOS_COLADJ_SMOOTHING, ITEMPOS_HEADER_FOOTER, ITEMPOS_RESOLUTION, ITEMPOS_COUNT
};
extern INT32 ItemPositions[ITEMPOS_COUNT];
// The BindingEdge item: the first item with control 1046, found on first use; -1 without items.
INT32 GetBindingEdgeItem(void);

// The item array from the row table and the device option definitions (row "OptionSetting"
// gives one item per definition), zero-initialised, one allocation; null when memory runs out
// (ERROR_NOT_ENOUGH_MEMORY). Records the item positions.
ConstraintItem *BuildConstraintItems(const UiItemRow *rows, const DeviceOptionDef *defs);
void FreeConstraintItems(void);
// Gives the PaperSize and OutPaperSize items a sheet's paper lists (null: the model's own).
void AttachSheetPaperLists(OptionEntry *paperList, OptionEntry *outPaperList);
// A row's icon control, 0 when the model lacks the feature the icon speaks of.
INT32 GetRowIconControl(const UiItemRow *row);
// Names the BindingEdge row and item for the sheet's orientation class; FALSE without a record.
BOOL SelectBindingEdgeItems(const ModelInfo *model, const OEMDEV *oem);
// TRUE when `keyword` is one of the three binding-edge variants, which then names the row (and
// the item, with its list, when the items exist).
BOOL SetBindingEdgeKeyword(LPCSTR keyword);

// The device option the printer sheet's current change concerns, -1 when none: while it is set
// no OEMDEV field is bound.
extern INT32 g_SelectedDeviceOption;
// 1 while the automatic-tray paper dialog is open, 2 while the Paper Setting dialog is, else 0.
extern INT32 PaperDialogMode;
// The per-page list dialog's state that the constraint check reads.
typedef struct PerPageDialogState {
    INT32 nListIndex;                     // 0 to 9
    INT32 nEntry;                         // 1-based, 0 none
    PerPageEntry CurrentEntry;            // the entry being edited
    InterSheetListRec *pLists[INTER_SHEET_LISTS];
    WORD wRuleChanged;                    // a rule change of the current entry waits for confirmation
    INT32 bDeclined;
    INT32 nSettingKind;                   // -2 none
} PerPageDialogState;
extern PerPageDialogState g_PerPageDialogState;
// The custom paper dialog's selected record when the dialog holds the custom paper list; set by
// the code that owns that dialog, null elsewhere.
typedef void *(*SelCustomPaperProc)(HWND dialog);
extern SelCustomPaperProc g_pfnSelCustomPaper;

// Binds every item's value, kind and device flag for one constraint check: OEMDEV fields (none
// while a device option is selected), DeviceOption fields and option slots, the selected custom
// paper on a control change, and the outside library's fields.
void BindConstraintItems(HWND dialog, INT32 changedId, ConstraintItem *items, OEMDEV *oem, DeviceOption *option,
                         SheetWorkArea *work);
// Binds the per-page items to the current per-page entry.
void BindPerPageItems(ConstraintItem *items);

// The first 32 characters of two keywords equal, case-sensitive.
BOOL ItemKeywordEqual(LPCWSTR a, LPCWSTR b);

// Position of the first item whose keyword equals `keyword` (32 characters, case-sensitive) and
// whose value name matches `value` (null or empty matches any, an item without a value name
// matches any value); -1 when none or when there are no items.
// With the model's BindingEdge flag the BindingEdge item also answers to the printer variants.
INT32 FindConstraintItem(const ConstraintItem *items, LPCWSTR keyword, LPCWSTR value, const ModelInfo *model);

// The entry of the option list of the item named `itemKeyword` whose keyword equals
// `optionKeyword` without regard to case; null when the item, its list or the entry is missing.
OptionEntry *FindItemOptionEntry(LPCWSTR itemKeyword, LPCSTR optionKeyword);

// Value kinds of a bound setting: how many bits it has and whether it is signed.
#define ITEM_VALUE_U8 4
#define ITEM_VALUE_I8 9
#define ITEM_VALUE_I16 5
#define ITEM_VALUE_U16 6
#define ITEM_VALUE_I32 8

#define PER_PAGE_ENTRY_BYTES 574

// The field of a per-page list entry (574 bytes) that an item keyword stands for, with its
// value kind; null (kind 0) for any other keyword.
void *BindPerPageField(BYTE *entry, LPCWSTR keyword, INT32 *kind);
