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
