// The Overlay page's rules that need no window.
#include "overlay_page_rules.h"

#include <string.h>
#include <strsafe.h>
#include "device_header_footer.h"
#include "option_tables.h"

namespace {

// A stamp-list field that holds exactly "On" and its terminator.
BOOL FieldIsOn(const BYTE *record, DWORD at) { return memcmp(record + at, "On", 3) == 0; }

}  // namespace

// Finds out which stamps the device applies itself, decides which overlay and watermark actions a
// queue allows, and looks up or restores watermark records through their order entries. On page
// activation a session is started, the stamp record is read, and bytes at fixed offsets become
// flags in the shared g_DeviceStateFlags. The offsets are not checked, so the record must have its
// full size.
void SetDeviceStampStates(const BYTE *record, DeviceStateFlags *flags)
{
    flags->bCopyProtect = FieldIsOn(record, STAMP_COPY_PROTECT_AT);
    flags->bHeaderFooter = FieldIsOn(record, STAMP_HEADER_FOOTER_AT);
    flags->bPageNumber = record[STAMP_PAGE_NUMBER_AT] == 1;
    flags->bDateTime = record[STAMP_DATE_TIME_AT] == 1;
}

BOOL ReadDeviceStampStates(WebServiceSession *session, DeviceStateFlags *flags)
{
    // Cleared before the first exit, so a missing session, procedure or buffer leaves the flags
    // off.
    memset(flags, 0, sizeof *flags);
    const WebServiceProcTable *ws = session ? GetWebServiceProcs(session) : NULL;
    if (!ws || !ws->GetDevicePermanentSetting)
        return FALSE;
    // LPTR zero-fills the buffer, so bytes the call does not write read as "off".
    BYTE *record = (BYTE *)LocalAlloc(LPTR, WS_STAMP_LIST_BYTES);
    if (!record)
        return FALSE;
    DWORD code = ws->GetDevicePermanentSetting(session->hAccess, WS_PERMANENT_STAMPS, record);
    // Stored before the test for success, so that failure codes reach the session too.
    StoreWebServiceResult(session, code);
    if (code == WS_RESULT_OK)
        SetDeviceStampStates(record, flags);
    LocalFree(record);
    return code == WS_RESULT_OK;
}

BOOL AcquireDeviceStampStates(HWND page, PageContext *context)
{
    WebServiceSession *session = StartSheetDeviceSession(page, context);
    BOOL acquired = FALSE;
    if (session) {
        BOOL stamps = ReadDeviceStampStates(session, &g_DeviceStateFlags);
        // The header/footer entries are asked for even when the stamp list could not be read.
        BOOL entries = FetchDeviceHeaderFooterSettings(session);
        // Both reads use the session, so it is ended only after the second one.
        WSAPI_Cleanup(session);
        acquired = stamps && entries;
    }
    if (!acquired) {
        memset(&g_DeviceStateFlags, 0, sizeof g_DeviceStateFlags);
        g_DeviceHeaderFooter.bFetched = 0;
        g_DeviceHeaderFooter.bNoEntries = 0;
    }
    return acquired;
}

BOOL OverlayCreateAllowed(const OverlayQueueState *queue)
{
    // Refuses just one combination: a remote queue before NT 6 with EMF spooling.
    return queue->bNT6 || !queue->bRemote || !queue->bEmfSpool;
}

BOOL OverlayUseAllowed(const OverlayQueueState *queue)
{
    if (!queue->bRemote)
        return TRUE;
    if (queue->bEmfSpool)
        return FALSE;
    // Reached only by remote queues without EMF spooling. A remote NT 6 queue with EMF spooling
    // may create a form but was already refused use above.
    return !(queue->bNT6 && (queue->bWmk || queue->bPerPageText));
}

BOOL WatermarkEditAllowed(BOOL admin, INT32 position, DWORD builtinCount, BOOL publicEntry)
{
    // The cast keeps the comparison signed; unsigned, a position of -1 would become huge and fail.
    // Without administrator access and with 4 built-ins, printer-wide position 3 passes and 4 does
    // not.
    return admin || !publicEntry || position < (INT32)builtinCount;
}

DWORD CountBuiltinWatermarks(void)
{
    DWORD n = 0;
    // The bound is tested first, so a full table without a terminator is not read past its end.
    while (n < WM_BUILTIN_COUNT && g_BuiltinWatermarks[n].szWmkTitle[0])
        n++;
    return n;
}

BOOL FindOrderRecord(const WMOrder *entry, DWORD cPublic, const WMInfo *pPublic, DWORD cUser, const WMInfo *pUser,
                     WMInfo *record)
{
    if (!entry)
        return FALSE;
    // Count and list are chosen by the same flag and must stay paired.
    DWORD count = entry->bPublic ? cPublic : cUser;
    const WMInfo *list = entry->bPublic ? pPublic : pUser;
    for (DWORD i = 0; list && i < count; i++)
        if (WmOrderEntryMatches(entry, &list[i])) {
            memcpy(record, &list[i], sizeof *record);
            return TRUE;
        }
    return FALSE;
}

DWORD RestoreBuiltinWatermarks(WMOrder *order, DWORD cOrder, WMInfo *pPublic, DWORD cPublic)
{
    DWORD seen = 0;
    for (DWORD i = 0; order && pPublic && i < cOrder; i++) {
        if (!order[i].bPublic)
            continue;
        // Counted before the lookup: three printer-wide entries give 3 even when one names no
        // record.
        seen++;
        WMInfo *record = NULL;
        for (DWORD r = 0; r < cPublic && !record; r++)
            if (WmOrderEntryMatches(&order[i], &pPublic[r]))
                record = &pPublic[r];
        if (!record)
            continue;
        for (DWORD b = 0; b < WM_BUILTIN_COUNT && g_BuiltinWatermarks[b].szKey[0]; b++)
            if (lstrcmpiA(g_BuiltinWatermarks[b].szKey, record->szKey) == 0) {
                memcpy(record, &g_BuiltinWatermarks[b], sizeof *record);
                // `record` points into the caller's list, which now holds the built-in; the entry
                // is rebuilt afterwards so that it describes the restored record.
                WmMakeOrderEntry(&order[i], record, TRUE);
                break;
            }
    }
    return seen;
}

void StampItemText(const BYTE *entry, LPWSTR text, int cch)
{
    if (cch <= 0)
        return;
    text[0] = 0;
    if (!entry)
        return;
    WCHAR name[OPTION_NAME_LONG + 1] = {};
    GetOptionEntryName(entry, OPTION_ENTRY_SERVER, name, ARRAYSIZE(name));
    // The limit applies to the name alone: with the star the text can reach 48 characters, so a
    // buffer of 49 holds it whole.
    name[STAMP_ITEM_NAME_CHARS] = 0;
    if (entry[OPTION_ENTRY_SERVER - 1])
        StringCchPrintfW(text, (size_t)cch, L"*%s", name);
    else
        StringCchCopyW(text, (size_t)cch, name);
}
