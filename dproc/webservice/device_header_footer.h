// The device's own header/footer entries as the last fetch for a sheet found them: a process-wide
// table the Overlay page and the function-icon panel read, filled by the web-service fetch.
#pragma once

#include <windows.h>
#include <stddef.h>

#define DEVICE_HF_ENTRIES 20
#define DEVICE_HF_NAME_UNITS 32
#define DEVICE_HF_TEXT_UNITS 128
#define DEVICE_HF_ITEMS 4

#pragma pack(push, 1)
typedef struct DeviceHeaderFooterEntry {
    BYTE bInUse;                                 // the device switches the entry "On"
    BYTE reserved1;
    WCHAR szName[DEVICE_HF_NAME_UNITS];
    WORD wDateFormat;                            // "Date1".."Date5": 0..4
    WORD wTimeFormat;                            // "Time1" 1, "Time2" 2, else 0
    WCHAR szHeader[DEVICE_HF_TEXT_UNITS];
    BYTE bHeaderItems[DEVICE_HF_ITEMS];          // 1 where the device says "On"
    WCHAR szFooter[DEVICE_HF_TEXT_UNITS];
    BYTE bFooterItems[DEVICE_HF_ITEMS];
} DeviceHeaderFooterEntry;
#pragma pack(pop)
static_assert(sizeof(DeviceHeaderFooterEntry) == 590, "DeviceHeaderFooterEntry layout");
static_assert(offsetof(DeviceHeaderFooterEntry, szName) == 2 && offsetof(DeviceHeaderFooterEntry, wDateFormat) == 66 &&
                  offsetof(DeviceHeaderFooterEntry, szHeader) == 70 &&
                  offsetof(DeviceHeaderFooterEntry, bHeaderItems) == 326 &&
                  offsetof(DeviceHeaderFooterEntry, szFooter) == 330 &&
                  offsetof(DeviceHeaderFooterEntry, bFooterItems) == 586,
              "DeviceHeaderFooterEntry offsets");

typedef struct DeviceHeaderFooterState {
    BOOL bFetched;       // 1 after a successful fetch, cleared when a fetch starts
    BOOL bNoEntries;     // the device reported no entry
    DeviceHeaderFooterEntry Entries[DEVICE_HF_ENTRIES];
} DeviceHeaderFooterState;

extern DeviceHeaderFooterState g_DeviceHeaderFooter;

// Entry `setting` (1-based, as nHFE_DevSetting holds it) when it is in range and in use, else null.
const DeviceHeaderFooterEntry *FindDeviceHeaderFooterEntry(const DeviceHeaderFooterState *state, int setting);
// Whether an entry prints any header (or footer) item.
BOOL EntryPrintsHeader(const DeviceHeaderFooterEntry *entry);
BOOL EntryPrintsFooter(const DeviceHeaderFooterEntry *entry);
