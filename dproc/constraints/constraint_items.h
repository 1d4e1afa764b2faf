// The constraint items: the settings and dialog controls that the constraint rules speak of by
// keyword, one array for the process, ended by an item with an empty keyword.
#pragma once

#include <windows.h>
#include "option_list.h"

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

// The first 32 characters of two keywords equal, case-sensitive.
BOOL ItemKeywordEqual(LPCWSTR a, LPCWSTR b);

// Position of the first item whose keyword equals `keyword` (32 characters, case-sensitive) and
// whose value name matches `value` (null or empty matches any, an item without a value name
// matches any value); -1 when none or when there are no items.
INT32 FindConstraintItem(const ConstraintItem *items, LPCWSTR keyword, LPCWSTR value);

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
