// The device header/footer table and its lookups.
#include "device_header_footer.h"

DeviceHeaderFooterState g_DeviceHeaderFooter;

const DeviceHeaderFooterEntry *FindDeviceHeaderFooterEntry(const DeviceHeaderFooterState *state, int setting)
{
    if (!state || setting < 1 || setting > DEVICE_HF_ENTRIES)
        return NULL;
    const DeviceHeaderFooterEntry *entry = &state->Entries[setting - 1];
    return entry->bInUse ? entry : NULL;
}

static BOOL AnyItem(const BYTE *items)
{
    for (int i = 0; i < DEVICE_HF_ITEMS; i++)
        if (items[i])
            return TRUE;
    return FALSE;
}

BOOL EntryPrintsHeader(const DeviceHeaderFooterEntry *entry)
{
    return entry && AnyItem(entry->bHeaderItems);
}

BOOL EntryPrintsFooter(const DeviceHeaderFooterEntry *entry)
{
    return entry && AnyItem(entry->bFooterItems);
}
