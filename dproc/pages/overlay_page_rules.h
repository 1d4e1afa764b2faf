// The Overlay page's rules that need no window: the device's stamp states from its stamp-list
// record, which overlay switches a queue allows, the watermark records behind the list's entries,
// Default's restore of the built-in watermarks, and the text of a device header/footer item.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "greying.h"
#include "page_context.h"
#include "watermark_store.h"
#include "web_service_session.h"

// Where the stamp-list record (permanent setting kind 4) says what the device stamps itself.
#define STAMP_COPY_PROTECT_AT 1088      // "On" and its terminator
#define STAMP_HEADER_FOOTER_AT 1652     // "On" and its terminator
#define STAMP_PAGE_NUMBER_AT 624        // 1
#define STAMP_DATE_TIME_AT 348          // 1

// The device's own header/footer names show with at most this many characters.
#define STAMP_ITEM_NAME_CHARS 47

// The four flags from a whole stamp-list record (WS_STAMP_LIST_BYTES).
void SetDeviceStampStates(const BYTE *record, DeviceStateFlags *flags);
// Asks a logged-in session for its stamp-list record: the flags set from it, or all cleared when
// the read fails; the result code (and for code 4 the library's detail) stays in the session.
BOOL ReadDeviceStampStates(WebServiceSession *session, DeviceStateFlags *flags);
// Each activation of the page: the sheet's device, a logged-in session (a refused login is told
// over `page`), the stamp-list read into g_DeviceStateFlags, then the device's header/footer
// entries, whatever the read gave, and the end of the session. TRUE only when both reads
// succeeded; otherwise the flags and the fetch's state are cleared (the entries' names stay as
// the fetch left them).
BOOL AcquireDeviceStampStates(HWND page, PageContext *context);

// What the overlay switches depend on for a queue.
typedef struct OverlayQueueState {
    BOOL bRemote;            // a connection to another computer's printer
    BOOL bNT6;               // Windows NT 6 or later
    BOOL bEmfSpool;          // the model has EMF spooling and the device options switch it on
    BOOL bWmk;               // the watermark is on
    BOOL bPerPageText;       // the per-page settings list in use holds text
} OverlayQueueState;
// Whether a new form may be created with the job, and whether the overlay may be used.
BOOL OverlayCreateAllowed(const OverlayQueueState *queue);
BOOL OverlayUseAllowed(const OverlayQueueState *queue);

// Whether the Watermark Setting button stays usable for the list position: a printer-wide entry
// beyond the built-ins needs the printer's administrator access.
BOOL WatermarkEditAllowed(BOOL admin, INT32 position, DWORD builtinCount, BOOL publicEntry);
// The built-in watermarks before the table's terminator (an entry with an empty title).
DWORD CountBuiltinWatermarks(void);
// The record an order entry names: the first of its list (printer-wide or the user's) that
// matches. FALSE when none does.
BOOL FindOrderRecord(const WMOrder *entry, DWORD cPublic, const WMInfo *pPublic, DWORD cUser, const WMInfo *pUser,
                     WMInfo *record);
// For each printer-wide order entry, the record it names put back to the built-in watermark of
// the same key (case-insensitive) and the entry refreshed from it. The number of entries seen.
DWORD RestoreBuiltinWatermarks(WMOrder *order, DWORD cOrder, WMInfo *pPublic, DWORD cPublic);

// The text of a 145-byte header/footer entry: "*name" when the device named it, else its name,
// at most STAMP_ITEM_NAME_CHARS characters either way.
void StampItemText(const BYTE *entry, LPWSTR text, int cch);
