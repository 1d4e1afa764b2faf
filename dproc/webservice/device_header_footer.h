// The device's own header/footer entries as the last fetch for a sheet found them: a process-wide
// table the Overlay page and the function-icon panel read, filled by the web-service fetch.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "option_tables.h"
#include "page_context.h"
#include "web_service_api.h"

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

// The device's answer (permanent setting kind 5): an int16 count, then the entries.
#define DEVICE_HF_ANSWER_ENTRIES_AT 4
#define DEVICE_HF_ANSWER_ENTRY_BYTES 1000

// One entry of the answer into the table's form; every text is read inside its field.
void ConvertDeviceHeaderFooter(const BYTE *answerEntry, DeviceHeaderFooterEntry *entry);
// A whole answer (WS_HEADER_FOOTER_BYTES) into the state and the model's header/footer option rows
// (`rows`, put back first from `saved`, their copy as the description gave them): the count is held
// to 0..DEVICE_HF_ENTRIES; entries the answer does not hold are no longer in use.
void ApplyDeviceHeaderFooterAnswer(const BYTE *answer, DeviceHeaderFooterState *state, OptionTable *rows,
                                   const OptionTable *saved);
// Asks the device of a logged-in session for its entries and applies them to g_DeviceHeaderFooter
// and the model's rows; the result code stays in the session. TRUE on success; the fetched flag
// says the same.
BOOL FetchDeviceHeaderFooterSettings(WebServiceSession *session);
// A logged-in session with the sheet's device: its address (looked up when the sheet has none
// yet), the login with the settings' credentials (a refused login is told over `page`). Null
// without a session; else the caller ends it with WSAPI_Cleanup.
WebServiceSession *StartSheetDeviceSession(HWND page, PageContext *context);
// For a document page opening: the sheet's device address (looked up when the sheet has none
// yet), a logged-in session (the refused
// login is told over `page`), the fetch, the end of the session. FALSE without a session.
BOOL LoadDeviceHeaderFooterSettings(HWND page, PageContext *context);
