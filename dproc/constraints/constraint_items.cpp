// Lookups over the constraint items.
#include "constraint_items.h"

ConstraintItem *g_pConstraintItems;

BOOL ItemKeywordEqual(LPCWSTR a, LPCWSTR b)
{
    for (int i = 0; i < ITEM_KEYWORD_UNITS; i++) {
        if (a[i] != b[i])
            return FALSE;
        if (!a[i])
            break;
    }
    return TRUE;
}

INT32 FindConstraintItem(const ConstraintItem *items, LPCWSTR keyword, LPCWSTR value)
{
    if (!items || !keyword)
        return -1;
    for (INT32 i = 0; items[i].keyword[0]; i++) {
        if (!ItemKeywordEqual(items[i].keyword, keyword))
            continue;
        if (!value || !value[0] || !items[i].valueName[0] ||
            ItemKeywordEqual(items[i].valueName, value))
            return i;
    }
    return -1;
}
