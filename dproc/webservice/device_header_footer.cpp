// The device header/footer table and its lookups.
#include "device_header_footer.h"

#include <string.h>
#include "dialog_routines.h"
#include "web_service_session.h"

// Turns the device's fixed-layout answer into a process-wide table and into names on the model's
// option rows. A page opening goes through LoadDeviceHeaderFooterSettings, which opens a session,
// has the answer fetched into a temporary buffer and applied, and ends the session before
// returning. The table outlives that session, so the lookups work on plain memory and need no
// device. An entry's texts count only while its bInUse is set, and bFetched tells whether the last
// fetch succeeded.
DeviceHeaderFooterState g_DeviceHeaderFooter;

const DeviceHeaderFooterEntry *FindDeviceHeaderFooterEntry(const DeviceHeaderFooterState *state, int setting)
{
    // Settings count from 1, so 20 reads Entries[19], while 0 and 21 give null.
    if (!state || setting < 1 || setting > DEVICE_HF_ENTRIES)
        return NULL;
    const DeviceHeaderFooterEntry *entry = &state->Entries[setting - 1];
    // Applying an answer clears only bInUse and leaves the old texts in place, so an unused entry
    // must not be handed out.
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

// ---- the device's answer

namespace {

// A field is read up to the start of the next one: the name takes bytes 34 to 359, and the header
// text 424 to 583, just before its first item.
const DWORD kStateAt = 0, kNameAt = 34, kDateAt = 360, kTimeAt = 392, kHeaderAt = 424, kFooterAt = 712;
const DWORD kHeaderItemsAt[DEVICE_HF_ITEMS] = {584, 616, 648, 680};
const DWORD kFooterItemsAt[DEVICE_HF_ITEMS] = {872, 904, 936, 968};
const DWORD kTextFieldBytes = 32;          // state and format texts

// A state or format text equal to `text`, its terminator included, inside its 32-byte field.
BOOL FieldIs(const BYTE *entry, DWORD at, LPCSTR text)
{
    // Comparing the terminator too makes this an exact match: "On" compares three bytes, so a
    // field holding "Only" is refused.
    SIZE_T n = strlen(text) + 1;
    return n <= kTextFieldBytes && memcmp(entry + at, text, n) == 0;
}

// UTF-8 text of the field [at, end) into `units` UTF-16 units (at most units - 1 characters).
void FieldText(const BYTE *entry, DWORD at, DWORD end, LPWSTR dest, int units)
{
    // One zeroed byte more than a whole entry keeps the text terminated even when the device fills
    // the field to its end.
    CHAR utf8[DEVICE_HF_ANSWER_ENTRY_BYTES + 1] = {};
    memcpy(utf8, entry + at, end - at);
    WCHAR wide[DEVICE_HF_ANSWER_ENTRY_BYTES + 1] = {};
    // UTF-8 never needs more UTF-16 units than it has bytes, so a buffer of the same count is
    // enough; a failed conversion gives an empty text.
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, ARRAYSIZE(wide)))
        wide[0] = 0;
    memset(dest, 0, (SIZE_T)units * sizeof(WCHAR));
    lstrcpynW(dest, wide, units);
}

WORD DateFormat(const BYTE *entry)
{
    static const LPCSTR kDates[] = {"Date1", "Date2", "Date3", "Date4", "Date5"};
    for (WORD i = 0; i < ARRAYSIZE(kDates); i++)
        if (FieldIs(entry, kDateAt, kDates[i]))
            return i;
    // An unknown or empty format gives the same value as "Date1".
    return 0;
}

WORD TimeFormat(const BYTE *entry)
{
    return FieldIs(entry, kTimeAt, "Time1") ? 1 : FieldIs(entry, kTimeAt, "Time2") ? 2 : 0;
}

BOOL RowInUse(const BYTE *row)
{
    return row && row[offsetof(OptionEntry, szKeyword)];
}

}  // namespace

void ConvertDeviceHeaderFooter(const BYTE *answerEntry, DeviceHeaderFooterEntry *entry)
{
    FieldText(answerEntry, kNameAt, kDateAt, entry->szName, DEVICE_HF_NAME_UNITS);
    entry->wDateFormat = DateFormat(answerEntry);
    entry->wTimeFormat = TimeFormat(answerEntry);
    FieldText(answerEntry, kHeaderAt, kHeaderItemsAt[0], entry->szHeader, DEVICE_HF_TEXT_UNITS);
    FieldText(answerEntry, kFooterAt, kFooterItemsAt[0], entry->szFooter, DEVICE_HF_TEXT_UNITS);
    for (int i = 0; i < DEVICE_HF_ITEMS; i++) {
        entry->bHeaderItems[i] = FieldIs(answerEntry, kHeaderItemsAt[i], "On") ? 1 : 0;
        entry->bFooterItems[i] = FieldIs(answerEntry, kFooterItemsAt[i], "On") ? 1 : 0;
    }
}

void ApplyDeviceHeaderFooterAnswer(const BYTE *answer, DeviceHeaderFooterState *state, OptionTable *rows,
                                   const OptionTable *saved)
{
    // The last byte of a server-sized row is its flag, which is why both loops below work only on
    // tables with that entry size.
    const DWORD flagAt = OPTION_ENTRY_SERVER - 1;
    // Restoring comes first, so that names and flags set by an earlier answer do not stay on rows
    // that this answer does not reach.
    if (rows && saved && rows->entrySize == OPTION_ENTRY_SERVER && saved->entrySize == OPTION_ENTRY_SERVER) {
        for (DWORD i = 0; i < rows->capacity && i < saved->capacity; i++) {
            BYTE *row = OptionTableEntry(rows, i);
            const BYTE *from = OptionTableEntry(saved, i);
            if (!RowInUse(row))
                break;
            WCHAR name[OPTION_NAME_LONG + 1] = {};
            GetOptionEntryName(from, saved->entrySize, name, ARRAYSIZE(name));
            SetOptionEntryName(row, rows->entrySize, name);
            row[flagAt] = from[flagAt];
        }
    }
    INT16 count;
    memcpy(&count, answer, sizeof count);
    state->bNoEntries = count <= 0;
    // A count of -1 gives n = 0 and 25 gives n = 20, so the reads below stay within twenty entries
    // of the answer.
    int n = count < 0 ? 0 : count > DEVICE_HF_ENTRIES ? DEVICE_HF_ENTRIES : count;
    // Once set, this stays set: the first row without a keyword ends the naming of rows, while the
    // table entries are still filled.
    BOOL rowsEnded = !rows || rows->entrySize != OPTION_ENTRY_SERVER;
    for (int i = 0; i < DEVICE_HF_ENTRIES; i++) {
        DeviceHeaderFooterEntry *entry = &state->Entries[i];
        // The loop covers the whole table, not just n entries, so that what a longer earlier
        // answer left behind goes out of use.
        entry->bInUse = 0;
        if (i >= n)
            continue;
        const BYTE *from = answer + DEVICE_HF_ANSWER_ENTRIES_AT + (SIZE_T)i * DEVICE_HF_ANSWER_ENTRY_BYTES;
        if (FieldIs(from, kStateAt, "On")) {
            entry->bInUse = 1;
            ConvertDeviceHeaderFooter(from, entry);
        }
        // The row is named and flagged for an entry within the count even when its state is not
        // "On"; only the table entry depends on the state.
        BYTE *row = rowsEnded ? NULL : OptionTableEntry(rows, (DWORD)i);
        if (!RowInUse(row)) {
            rowsEnded = TRUE;
            continue;
        }
        WCHAR name[OPTION_NAME_LONG] = {};
        FieldText(from, kNameAt, kDateAt, name, OPTION_NAME_LONG);
        SetOptionEntryName(row, rows->entrySize, name);
        row[flagAt] = 1;
    }
}

BOOL FetchDeviceHeaderFooterSettings(WebServiceSession *session)
{
    // Cleared before the first step that can fail, so a failed fetch never leaves the flag of an
    // earlier one standing.
    g_DeviceHeaderFooter.bFetched = 0;
    g_DeviceHeaderFooter.bNoEntries = 0;
    const WebServiceProcTable *ws = session ? GetWebServiceProcs(session) : NULL;
    if (!ws)
        return FALSE;
    BYTE *answer = (BYTE *)LocalAlloc(LPTR, WS_HEADER_FOOTER_BYTES);
    if (!answer)
        return FALSE;
    DWORD code = ws->GetDevicePermanentSetting(session->hAccess, WS_PERMANENT_HEADER_FOOTER, answer);
    StoreWebServiceResult(session, code);
    if (code == WS_RESULT_OK) {
        // Both tables are looked up by keyword; the second is the untouched copy from which the
        // first is restored.
        ApplyDeviceHeaderFooterAnswer(answer, &g_DeviceHeaderFooter, FindOptionTable("HFE_SelectDevSetting"),
                                      FindOptionTable("HFE_SelectDevSetting2"));
        g_DeviceHeaderFooter.bFetched = 1;
    }
    LocalFree(answer);
    return code == WS_RESULT_OK;
}

WebServiceSession *StartSheetDeviceSession(HWND page, PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!work)
        return NULL;
    // The sheet's address is looked up once, by the first page that opens.
    if (!work->bAddressFetched) {
        FetchDeviceAddress(page, context);
        // Set right after the lookup, whatever address it left, so later pages of the same sheet
        // do not repeat it.
        work->bAddressFetched = 1;
    }
    BOOL middle = IsMiddleServerAuthEnabled(g_pModelInfo, GetDevOptionPtr(context), g_pDevOptionDefs);
    return WSAPI_StartupAndConnect(page, GetPrinterHandle(context), GetOEMDevPtr(context), work->szDeviceAddress,
                                   middle);
}

BOOL LoadDeviceHeaderFooterSettings(HWND page, PageContext *context)
{
    WebServiceSession *session = StartSheetDeviceSession(page, context);
    if (!session)
        return FALSE;
    BOOL fetched = FetchDeviceHeaderFooterSettings(session);
    // The session is needed only for the fetch, and it is ended after a failed fetch too.
    WSAPI_Cleanup(session);
    return fetched;
}
