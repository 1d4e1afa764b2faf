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

OptionEntry *FindItemOptionEntry(LPCWSTR itemKeyword, LPCSTR optionKeyword)
{
    INT32 at = FindConstraintItem(g_pConstraintItems, itemKeyword, NULL);
    const OptionEntry *list = at >= 0 ? g_pConstraintItems[at].optionList : NULL;
    if (!list || !optionKeyword)
        return NULL;
    return OptionListFindKeyword(list, list->dwSize, optionKeyword);
}

void *BindPerPageField(BYTE *entry, LPCWSTR keyword, INT32 *kind)
{
    static const struct {
        LPCWSTR keyword;
        DWORD offset;
        INT32 kind;
    } kFields[] = {
        {L"PerPageListPrintType", 66, ITEM_VALUE_I32}, {L"PerPageListPaperSrc", 70, ITEM_VALUE_I32},
        {L"PerPageListStaple", 74, ITEM_VALUE_I16},    {L"PerPageListHolePunch", 76, ITEM_VALUE_I16},
        {L"PerPageListStapleEnd", 78, ITEM_VALUE_I32}, {L"PerPageListTabPaper", 82, ITEM_VALUE_I32},
    };
    if (kind)
        *kind = 0;
    if (!entry || !keyword)
        return NULL;
    for (const auto &field : kFields)
        if (ItemKeywordEqual(field.keyword, keyword)) {
            if (kind)
                *kind = field.kind;
            return entry + field.offset;
        }
    return NULL;
}
