// The Configure page's installable-option lists without windows.
#include "option_items.h"

#include <string.h>

// Works out which values an option offers, which one the record chooses, and the text that shows
// both. The others build on this function, which turns a missing or empty value list into null and
// a count of 0.
const NamedOptionEntry *OptionValues(const DeviceOptionDef *def, DWORD *count)
{
    *count = def && def->pValues ? OptionListCount(&def->pValues->head, sizeof(NamedOptionEntry)) : 0;
    return *count ? def->pValues : NULL;
}

BOOL IsOptionListed(const DeviceOptionDef *def)
{
    DWORD count;
    OptionValues(def, &count);
    return count > 1;
}

INT32 ChosenValueIndex(const DeviceOptionDef *defs, const DeviceOptionDef *def, const DeviceOption *record)
{
    if (!defs || !def || !record || def < defs)
        return -1;
    // The distance from the list's start is the slot, so def must point into defs: defs + 5 reads
    // Option[5].
    size_t slot = (size_t)(def - defs);
    return slot < DEVICE_OPTION_MAX ? (INT32)record->Option[slot] : -1;
}

void FormatOptionItem(const DeviceOptionDef *defs, const DeviceOptionDef *def, const DeviceOption *record,
                      WCHAR text[OPTION_ITEM_UNITS])
{
    memset(text, 0, OPTION_ITEM_UNITS * sizeof(WCHAR));
    if (!def)
        return;
    // The name is cut to OPTION_NAME_LONG - 1 characters, so the tab always fits and at least
    // OPTION_NAME_LONG units remain for the value.
    lstrcpynW(text, def->szName, OPTION_NAME_LONG);
    int at = lstrlenW(text);
    text[at++] = L'\t';
    DWORD count;
    const NamedOptionEntry *values = OptionValues(def, &count);
    INT32 chosen = ChosenValueIndex(defs, def, record);
    if (values && chosen >= 0 && (DWORD)chosen < count)
        lstrcpynW(text + at, values[chosen].szName, OPTION_ITEM_UNITS - at);
}

const DeviceOptionDef *FindOptionById(const DeviceOptionDef *defs, INT32 id)
{
    for (const DeviceOptionDef *def = defs; def && def->szKeyword[0]; def++)
        if (def->nId == id)
            return def;
    return NULL;
}
