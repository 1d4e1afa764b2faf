// The preset stores: shared presets in the printer's data, personal presets and the order of
// the list under the user's key of the printer. A store is a blob of presets (each its header
// and its text) cut into numbered values of at most 16,384 bytes.
#include "es_store.h"

#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "printer_user_key.h"
#include "watermark_store.h"

namespace {

// Both stores number their values from 1 and keep the count in a value of its own. The format's
// width is a minimum, so chunk 7 is "EasySetData0007" while chunk 12345 simply gets five digits.
#define ES_COUNT_VALUE L"EasySetDataCnt"
#define ES_CHUNK_FORMAT L"EasySetData%04u"
#define ES_ORDER_COUNT_VALUE L"EasySetOrderCnt"
#define ES_ORDER_FORMAT L"EasySetOrder%02u"
#define ES_VALUE_NAME_CHARS 32

void ValueName(LPWSTR name, LPCWSTR format, DWORD n) { StringCchPrintfW(name, ES_VALUE_NAME_CHARS, format, n); }

// A blob that grows with what was read; never sized from a stored count.
struct Blob {
    // Invariant: size <= room, and bytes stays null until the first non-empty append. The
    // destructor frees the buffer, so callers may return early but must not keep the pointer.
    BYTE *bytes = NULL;
    size_t size = 0, room = 0;
    ~Blob() { LocalFree(bytes); }
    // Doubles the room until the new bytes fit: with 16,000 bytes used of 16,384, adding 20,000
    // passes 32,768 (16,768 free) and settles on 65,536. On FALSE the earlier contents and size
    // are unchanged.
    BOOL Append(const void *pv, size_t cb)
    {
        if (cb > room - size) {
            size_t want = room ? room : ES_CHUNK_BYTES;
            while (want - size < cb) {
                // Doubling past this point would wrap size_t, and the loop might then never reach
                // a sufficient size.
                if (want > ((size_t)-1) / 2)
                    return FALSE;
                want *= 2;
            }
            BYTE *grown = (BYTE *)LocalAlloc(LPTR, want);
            if (!grown)
                return FALSE;
            if (size)
                memcpy(grown, bytes, size);
            // The old buffer goes only after the new one holds its contents, so a failed
            // allocation loses nothing.
            LocalFree(bytes);
            bytes = grown;
            room = want;
        }
        if (cb)
            memcpy(bytes + size, pv, cb);
        size += cb;
        return TRUE;
    }
};

// The chunk values 1 to the stored count, joined, until the first that cannot be read.
void ReadStore(const WmValueStore *store, INT32 scope, EsPresetList *list)
{
    DWORD count = 0, got = 0;
    if (store->read(store->context, ES_COUNT_VALUE, &count, sizeof count, &got) != ERROR_SUCCESS ||
        got != sizeof count)
        return;
    BYTE *chunk = (BYTE *)LocalAlloc(LPTR, ES_CHUNK_BYTES);
    if (!chunk)
        return;
    Blob blob;
    // The n != 0 test ends the loop when a stored count of 0xFFFFFFFF lets n wrap, since n <=
    // count would then hold for every n.
    for (DWORD n = 1; n <= count && n != 0; n++) {
        WCHAR name[ES_VALUE_NAME_CHARS];
        ValueName(name, ES_CHUNK_FORMAT, n);
        got = 0;
        if (store->read(store->context, name, chunk, ES_CHUNK_BYTES, &got) != ERROR_SUCCESS || got > ES_CHUNK_BYTES ||
            !blob.Append(chunk, got))
            break;
    }
    LocalFree(chunk);
    // Whatever was joined before a failed chunk is still parsed. A preset cut off by the missing
    // chunk no longer fits in the blob, so the walk drops it and keeps those before it.
    EsAppendPresetBlob(blob.bytes, blob.size, scope, list);
}

// Kind 0 presets of one scope, each its header and text, in list order.
BOOL JoinPresets(const EsPresetList *list, INT32 scope, Blob *blob)
{
    for (const EsPreset *p = list ? list->first : NULL; p; p = p->next) {
        // The Default preset counts as shared, so the scope test alone would let it into the
        // shared store; the kind test keeps it out.
        if (p->nKind == ES_KIND_DEFAULT || p->nScope != scope)
            continue;
        EsPresetHeader h = p->header;
        if (!blob->Append(&h, sizeof h) || !blob->Append(p->pText, h.dwTextBytes))
            return FALSE;
    }
    return TRUE;
}

// Chunks 1..n, then the count, then the values beyond the count removed.
BOOL WriteStore(const WmValueStore *store, const BYTE *blob, size_t cb)
{
    // A blob of 40,000 bytes becomes three values of 16,384, 16,384 and 7,232 bytes. An empty blob
    // writes no chunk, stores count 0 and has its old chunks removed from number 1 on.
    DWORD n = 0;
    for (size_t pos = 0; pos < cb; pos += ES_CHUNK_BYTES) {
        size_t part = cb - pos < ES_CHUNK_BYTES ? cb - pos : ES_CHUNK_BYTES;
        WCHAR name[ES_VALUE_NAME_CHARS];
        ValueName(name, ES_CHUNK_FORMAT, ++n);
        if (store->write(store->context, name, REG_BINARY, blob + pos, (DWORD)part) != ERROR_SUCCESS)
            return FALSE;
    }
    // Written after the chunks, so a new count never covers a chunk that has not been stored.
    if (store->write(store->context, ES_COUNT_VALUE, REG_DWORD, &n, sizeof n) != ERROR_SUCCESS)
        return FALSE;
    // Chunk numbers have no gaps, so the first removal that fails normally marks the end of the
    // older, longer store.
    for (DWORD k = n + 1; k != 0; k++) {
        WCHAR name[ES_VALUE_NAME_CHARS];
        ValueName(name, ES_CHUNK_FORMAT, k);
        if (store->remove(store->context, name) != ERROR_SUCCESS)
            break;
    }
    // The loop above normally ends on a failed removal; clearing the error keeps a successful
    // write from leaving a cause behind.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// "d,name": the scope digit's number before the first comma, the name after it.
BOOL ParseOrderValue(LPCWSTR text, EsOrderEntry *entry)
{
    // Splitting at the first comma lets names contain commas: "1,Draft, A4" gives a personal
    // preset named "Draft, A4". Text without a comma is refused.
    int comma = -1;
    for (int i = 0; text[i]; i++)
        if (text[i] == L',') {
            comma = i;
            break;
        }
    if (comma < 0)
        return FALSE;
    // The number as the run time's conversion reads it (blanks, a sign, digits): only whether
    // it is 0 matters.
    int i = 0;
    while (i < comma && (text[i] == L' ' || text[i] == L'\t'))
        i++;
    if (i < comma && (text[i] == L'+' || text[i] == L'-'))
        i++;
    BOOL nonZero = FALSE;
    // Stops at the first non-digit, so "-10" counts as personal, while "0x1" and an empty number
    // count as shared.
    for (; i < comma && text[i] >= L'0' && text[i] <= L'9'; i++)
        nonZero |= text[i] != L'0';
    entry->bPersonal = nonZero;
    memset(entry->szName, 0, sizeof entry->szName);
    // Keeps at most 31 characters and the terminator; a longer name is cut.
    lstrcpynW(entry->szName, text + comma + 1, ARRAYSIZE(entry->szName));
    return TRUE;
}

}  // namespace

void EsAppendPresetBlob(const BYTE *blob, size_t cb, INT32 scope, EsPresetList *list)
{
    size_t pos = 0;
    // pos never exceeds cb, so the subtraction cannot wrap. Fewer bytes left than one header end
    // the walk.
    while (blob && list && cb - pos >= sizeof(EsPresetHeader)) {
        EsPresetHeader h;
        // Copied out because a record can start at any offset the preceding texts leave, with no
        // promise of alignment for the header type.
        memcpy(&h, blob + pos, sizeof h);
        // The text's size is checked in 64 bits against what is left; UTF-16 has no odd sizes.
        unsigned long long left = (unsigned long long)(cb - pos - sizeof h);
        if ((h.dwTextBytes & 1) || (unsigned long long)h.dwTextBytes > left)
            break;
        EsPreset *preset = EsAllocPreset(&h, blob + pos + sizeof h, h.dwTextBytes);
        if (!preset)
            break;
        // Marks the record as an ordinary preset, whichever store it came from, so JoinPresets
        // will include it when the store is written again.
        preset->nKind = 0;
        // The list owns the preset once it is added; a refused one is still ours to free.
        if (!EsAddPreset(list, preset, scope)) {
            LocalFree(preset);
            break;
        }
        pos += sizeof h + h.dwTextBytes;
    }
}

void EsReadSharedPresets(HANDLE hPrinter, EsPresetList *list)
{
    WmValueStore store = WmPrinterDataStore(hPrinter);
    ReadStore(&store, ES_SCOPE_SHARED, list);
}

void EsReadPersonalPresets(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EsPresetList *list)
{
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, FALSE, &key) != ERROR_SUCCESS)
        return;
    WmValueStore store = WmRegistryStore(key);
    ReadStore(&store, ES_SCOPE_PERSONAL, list);
    RegCloseKey(key);
}

BOOL EsWritePresetBlob(HANDLE hPrinter, const BYTE *blob, size_t cb)
{
    // A null blob is valid with size 0, which is what an empty list produces; it empties the
    // store.
    if (cb && !blob)
        return FALSE;
    WmValueStore store = WmPrinterDataStore(hPrinter);
    return WriteStore(&store, blob, cb);
}

BOOL EsWriteSharedPresets(const EsPresetList *list, HANDLE hPrinter)
{
    Blob blob;
    // Joining comes before any write, so running out of memory leaves the stored presets as they
    // were.
    if (!JoinPresets(list, ES_SCOPE_SHARED, &blob)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return EsWritePresetBlob(hPrinter, blob.bytes, blob.size);
}

BOOL EsStoreSharedPresets(const EsPresetList *list, LPCWSTR printerName)
{
    HANDLE hPrinter = NULL;
    // Setting printer data needs administer access, which a default open does not request.
    PRINTER_DEFAULTSW admin = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    if (!printerName || !OpenPrinterW((LPWSTR)printerName, &hPrinter, &admin))
        return FALSE;
    BOOL ok = EsWriteSharedPresets(list, hPrinter);
    ClosePrinter(hPrinter);
    return ok;
}

BOOL EsWritePersonalPresets(const EsPresetList *list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    Blob blob;
    if (!JoinPresets(list, ES_SCOPE_PERSONAL, &blob)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, TRUE, &key) != ERROR_SUCCESS)
        return FALSE;
    WmValueStore store = WmRegistryStore(key);
    BOOL ok = WriteStore(&store, blob.bytes, blob.size);
    RegCloseKey(key);
    return ok;
}

void EsReadOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EsOrder *order)
{
    if (!order)
        return;
    // Cleared first, so each early return leaves an empty order, which EsApplyOrder treats as no
    // change.
    memset(order, 0, sizeof *order);
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, FALSE, &key) != ERROR_SUCCESS)
        return;
    DWORD count = 0, type = 0, cb = sizeof count;
    if (RegQueryValueExW(key, ES_ORDER_COUNT_VALUE, NULL, &type, (LPBYTE)&count, &cb) != ERROR_SUCCESS ||
        cb != sizeof count)
        count = 0;
    // A value that is missing, not text or without a comma takes no slot, so the entries stay
    // contiguous even when the numbering has gaps.
    for (DWORD i = 1; i <= count && i != 0 && order->count < ES_ORDER_MAX; i++) {
        WCHAR name[ES_VALUE_NAME_CHARS];
        ValueName(name, ES_ORDER_FORMAT, i);
        // One unit more than the read limit: a full 192-byte value fills units 0 to 95 and the
        // terminator goes into unit 96.
        WCHAR text[ES_ORDER_READ_BYTES / sizeof(WCHAR) + 1] = {};
        // Reset on each pass, because the query overwrites cb with the size it found.
        cb = ES_ORDER_READ_BYTES;
        // Only text values; what they hold ends in the buffer whatever its last unit was.
        if (RegQueryValueExW(key, name, NULL, &type, (LPBYTE)text, &cb) != ERROR_SUCCESS || type != REG_SZ)
            continue;
        text[cb / sizeof(WCHAR)] = 0;
        if (ParseOrderValue(text, &order->entries[order->count]))
            order->count++;
    }
    RegCloseKey(key);
}

// Builds a new chain by moving presets out of the list: A, B, C with the order C, A becomes C, A,
// B. Stored names with no matching preset are ignored.
void EsApplyOrder(const EsOrder *order, EsPresetList *list)
{
    if (!order || !list)
        return;
    EsPreset *first = NULL, *last = NULL;
    auto moveToEnd = [&](EsPreset *p) {
        // Saved around the unlink so that reordering keeps the selected preset, whatever the
        // unlink does to it.
        EsPreset *current = list->current;
        EsUnlinkPreset(list, p);
        list->current = current;
        // p->next needs no write: the next move sets it, and the preset moved last was alone in
        // the list, so it has no successor.
        p->prev = last;
        if (last)
            last->next = p;
        else
            first = p;
        last = p;
    };
    for (INT32 i = 0; i < order->count && i < ES_ORDER_MAX; i++) {
        const EsOrderEntry &e = order->entries[i];
        EsPreset *p = EsFindPreset(list, e.szName, e.bPersonal ? ES_SCOPE_PERSONAL : ES_SCOPE_SHARED);
        if (p)
            moveToEnd(p);
    }
    // Presets the order does not name follow in their existing sequence. The loop relies on each
    // unlink advancing list->first.
    while (list->first)
        moveToEnd(list->first);
    list->first = first;
    list->last = last;
}

BOOL EsWriteOrder(const EsPresetList *list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName)
{
    HKEY key;
    if (!list || OpenPrinterUserKey(vendor, printerName, driverName, NULL, TRUE, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD n = 0;
    BOOL ok = TRUE;
    // There is no kind test here, unlike JoinPresets, so the Default preset gets an order value
    // too and its place is recorded.
    for (const EsPreset *p = list->first; p && n < ES_ORDER_MAX; p = p->next) {
        WCHAR text[ES_ORDER_TEXT_MAX + 1];
        StringCchPrintfW(text, ARRAYSIZE(text), L"%d,%s", p->nScope ? 1 : 0, p->header.szName);
        WCHAR name[ES_VALUE_NAME_CHARS];
        ValueName(name, ES_ORDER_FORMAT, ++n);
        // The size is in bytes and includes the terminator: "1,Draft" is 8 units, 16 bytes.
        if (RegSetValueExW(key, name, 0, REG_SZ, (const BYTE *)text, (lstrlenW(text) + 1) * sizeof(WCHAR)) !=
            ERROR_SUCCESS) {
            ok = FALSE;
            break;
        }
    }
    // After a failed write the leftover values and the old count stay untouched. Leftovers may go
    // before the count is lowered, because EsReadOrder passes over missing values.
    if (ok) {
        for (DWORD k = n + 1; k != 0; k++) {
            WCHAR name[ES_VALUE_NAME_CHARS];
            ValueName(name, ES_ORDER_FORMAT, k);
            if (RegDeleteValueW(key, name) != ERROR_SUCCESS)
                break;
        }
        ok = RegSetValueExW(key, ES_ORDER_COUNT_VALUE, 0, REG_DWORD, (const BYTE *)&n, sizeof n) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
}
