// Watermark lists in printer data and in the user's key, their display order and the
// built-in watermarks.
#include "watermark_store.h"

#include <string.h>
#include <new>
#include <strsafe.h>
#include <winspool.h>
#include "page_context.h"
#include "printer_user_key.h"

// A stored list is a count value plus one binary value per record, numbered from 1. The staged
// names hold a new list only while WmSaveListTo runs; loading never looks at them. Order entries
// are numbered from 0 and have no count: the first missing number ends them.
#define WM_COUNT_VALUE L"WMInfoCnt"
#define WM_RECORD_FORMAT L"WaterMark%u"
#define WM_STAGED_FORMAT L"WaterMarkNew%u"
#define WM_ORDER_FORMAT L"WMOrder%02u"
#define WM_NAME_CHARS 32

#define BUILTIN(key, title, text, style, size, angle, x, y, frame) \
    {key, title, text, L"Arial", style, size, 0x000000FF, angle, {x, y}, {0, 0}, frame, 0, 0, 0}

// WmRegisterBuiltins writes the first WM_BUILTIN_COUNT rows, so the extra last row with the empty
// key and title does not reach the printer data.
const WMInfo g_BuiltinWatermarks[WM_BUILTIN_COUNT + 1] = {
    BUILTIN("WM_001", L"CONFIDENTIAL", L"Confidential", 1, 200, 0, 0, 0, 2),
    BUILTIN("WM_002", L"TOP SECRET", L"Top Secret", 3, 48, 0, 28, -36, 3),
    BUILTIN("WM_003", L"COPY", L"Copy", 3, 48, 0, 28, -36, 3),
    BUILTIN("WM_004", L"DO NOT COPY", L"Do Not Copy", 3, 48, -45, 50, -50, 3),
    BUILTIN("WM_005", L"DRAFT", L"Draft", 1, 114, 45, 0, 0, 1),
    BUILTIN("WM_006", L"FINAL", L"Final", 1, 88, 45, 0, 0, 1),
    {"", L"", L"", L"", 1, 72, 0x000000FF, 0, {0, 0}, {0, 0}, 1, 0, 0, 0},
};

namespace {

LONG PrinterRead(void* context, LPCWSTR name, void* pv, DWORD cb, DWORD* pcbRead)
{
    DWORD type = 0;
    *pcbRead = 0;
    return (LONG)GetPrinterDataW((HANDLE)context, (LPWSTR)name, &type, (LPBYTE)pv, cb, pcbRead);
}

LONG PrinterWrite(void* context, LPCWSTR name, DWORD type, const void* pv, DWORD cb)
{
    return (LONG)SetPrinterDataW((HANDLE)context, (LPWSTR)name, type, (LPBYTE)pv, cb);
}

LONG PrinterRemove(void* context, LPCWSTR name) { return (LONG)DeletePrinterDataW((HANDLE)context, (LPWSTR)name); }

// The registry call takes the buffer size and returns the value's size through the same variable.
// Loading cb first gives this function the same contract as PrinterRead, so the list code need not
// know which store it has.
LONG KeyRead(void* context, LPCWSTR name, void* pv, DWORD cb, DWORD* pcbRead)
{
    *pcbRead = cb;
    LONG rc = RegQueryValueExW((HKEY)context, name, NULL, NULL, (LPBYTE)pv, pcbRead);
    return rc;
}

LONG KeyWrite(void* context, LPCWSTR name, DWORD type, const void* pv, DWORD cb)
{
    return RegSetValueExW((HKEY)context, name, 0, type, (const BYTE*)pv, cb);
}

LONG KeyRemove(void* context, LPCWSTR name) { return RegDeleteValueW((HKEY)context, name); }

void ValueName(LPWSTR name, LPCWSTR format, DWORD index) { StringCchPrintfW(name, WM_NAME_CHARS, format, index); }

// TRUE only for a value of exactly four bytes. A missing count and a stored 0 both leave *pCount
// at 0; the return value tells them apart.
BOOL ReadCount(const WmValueStore* store, DWORD* pCount)
{
    DWORD got = 0;
    *pCount = 0;
    return store->read(store->context, WM_COUNT_VALUE, pCount, sizeof(DWORD), &got) == ERROR_SUCCESS &&
           got == sizeof(DWORD);
}

// count + 1 zeroed records, or null when the size does not fit or memory runs out.
template <typename T> T* AllocRecords(ULONGLONG count)
{
    // The extra record gives even an empty list a real block, so null can only mean failure. The
    // second test below matters where SIZE_T is 32 bits wide. The block is freed with LocalFree.
    ULONGLONG cb = (count + 1) * sizeof(T);
    if (count >= 0xFFFFFFFFull || cb > (SIZE_T)-1)
        return NULL;
    return (T*)LocalAlloc(LPTR, (SIZE_T)cb);
}

// With fExactSize a value of any other length is refused. Without it a shorter value is accepted,
// and the fields it lacks stay zero from the memset. A value longer than WMInfo fails in the read
// itself, because it does not fit the buffer.
BOOL ReadRecord(const WmValueStore* store, LPCWSTR format, DWORD index, WMInfo* pRecord, BOOL fExactSize)
{
    WCHAR name[WM_NAME_CHARS];
    ValueName(name, format, index);
    DWORD got = 0;
    memset(pRecord, 0, sizeof *pRecord);
    if (store->read(store->context, name, pRecord, sizeof *pRecord, &got) != ERROR_SUCCESS)
        return FALSE;
    return fExactSize ? got == sizeof *pRecord : got <= sizeof *pRecord;
}

// The first failing write ends the loop and leaves the earlier records in place, so a caller that
// needs the old state must restore it.
BOOL WriteRecords(const WmValueStore* store, LPCWSTR format, const WMInfo* pRecords, DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        WCHAR name[WM_NAME_CHARS];
        ValueName(name, format, i + 1);
        if (store->write(store->context, name, REG_BINARY, &pRecords[i], sizeof(WMInfo)) != ERROR_SUCCESS)
            return FALSE;
    }
    return TRUE;
}

void RemoveRange(const WmValueStore* store, LPCWSTR format, DWORD first, DWORD last, BOOL fBlank)
{
    // The test for 0 ends the loop when last is 0xFFFFFFFF and the index wraps. Results are
    // ignored: a name that is already absent is no error here.
    for (DWORD i = first; i <= last && i != 0; i++) {
        WCHAR name[WM_NAME_CHARS];
        ValueName(name, format, i);
        // Blanking keeps the value name but stores no bytes, which a reader that asks for the
        // exact size rejects.
        if (fBlank)
            store->write(store->context, name, REG_BINARY, NULL, 0);
        else
            store->remove(store->context, name);
    }
}

}  // namespace

WmValueStore WmPrinterDataStore(HANDLE hPrinter)
{
    WmValueStore s = {(void*)hPrinter, PrinterRead, PrinterWrite, PrinterRemove};
    return s;
}

WmValueStore WmRegistryStore(HKEY key)
{
    WmValueStore s = {(void*)key, KeyRead, KeyWrite, KeyRemove};
    return s;
}

// All or nothing: one unreadable record drops the whole list. On failure the answer is 0 and
// *ppRecords is null. A stored count of 0 also answers 0 but hands out a block, so the caller must
// go by the pointer, not the count, when freeing with LocalFree.
DWORD WmLoadListFrom(const WmValueStore* store, BOOL fExactSize, WMInfo** ppRecords)
{
    *ppRecords = NULL;
    DWORD count;
    if (!ReadCount(store, &count))
        return 0;
    WMInfo* records = AllocRecords<WMInfo>(count);
    if (!records)
        return 0;
    for (DWORD i = 0; i < count; i++) {
        if (!ReadRecord(store, WM_RECORD_FORMAT, i + 1, &records[i], fExactSize)) {
            LocalFree(records);
            return 0;
        }
    }
    *ppRecords = records;
    return count;
}

// Replaces the stored list in three steps: write it under the staged names, write it under the
// live names with the count last, then drop leftovers. Returns 1 once the count is written. When a
// live write fails, the old records and count are put back and the answer is 0. A count of 0 is
// valid and empties the list.
DWORD WmSaveListTo(const WmValueStore* store, const WMInfo* pRecords, DWORD count, BOOL fBlankLeftovers)
{
    if (count && !pRecords)
        return 0;
    // The old list as it stands, for writing back: the records up to the first unreadable one.
    DWORD oldCount = 0;
    BOOL hadCount = ReadCount(store, &oldCount);
    DWORD oldHave = 0;
    // Counting the readable records first sizes the backup by what is really there, so a damaged,
    // huge count does not lead to a huge allocation.
    while (oldHave < oldCount) {
        WMInfo probe;
        if (!ReadRecord(store, WM_RECORD_FORMAT, oldHave + 1, &probe, FALSE))
            break;
        oldHave++;
    }
    WMInfo* old = AllocRecords<WMInfo>(oldHave);
    if (!old)
        return 0;
    for (DWORD i = 0; i < oldHave; i++)
        ReadRecord(store, WM_RECORD_FORMAT, i + 1, &old[i], FALSE);

    // The new list written in full where no reader looks.
    DWORD answer = 0;
    // Staging uses the same write calls and sizes as the switch, so a store that refuses them
    // fails here, before any live value has changed.
    if (WriteRecords(store, WM_STAGED_FORMAT, pRecords, count)) {
        // The switch; a failure writes the old list back.
        if (WriteRecords(store, WM_RECORD_FORMAT, pRecords, count) &&
            store->write(store->context, WM_COUNT_VALUE, REG_DWORD, &count, sizeof count) == ERROR_SUCCESS) {
            // From 5 readable records to 3, records 4 and 5 go. When the readable old records do
            // not reach past the new count, the range starts above its end and nothing is removed.
            if (oldCount > count)
                RemoveRange(store, WM_RECORD_FORMAT, count + 1, oldHave > count ? oldHave : count, fBlankLeftovers);
            answer = 1;
        } else {
            // Undo in the same order, records before count. With 2 old and 4 new records, 1 and 2
            // are rewritten and 3 and 4 deleted. A store that had no usable count loses the value
            // again instead of gaining a 0.
            WriteRecords(store, WM_RECORD_FORMAT, old, oldHave);
            if (count > oldHave)
                RemoveRange(store, WM_RECORD_FORMAT, oldHave + 1, count, FALSE);
            if (hadCount)
                store->write(store->context, WM_COUNT_VALUE, REG_DWORD, &oldCount, sizeof oldCount);
            else
                store->remove(store->context, WM_COUNT_VALUE);
        }
    }
    // Runs after success and failure alike, also when staging stopped halfway; deleting names that
    // were not written does no harm.
    RemoveRange(store, WM_STAGED_FORMAT, 1, count, FALSE);
    LocalFree(old);
    return answer;
}

// Printer records must have the full WMInfo size, so values blanked by WmSavePrinterList do not
// count as records.
DWORD WmLoadPrinterList(HANDLE hPrinter, WMInfo** ppRecords)
{
    WmValueStore store = WmPrinterDataStore(hPrinter);
    return WmLoadListFrom(&store, TRUE, ppRecords);
}

DWORD WmSavePrinterList(LPCWSTR printerName, const WMInfo* pRecords, DWORD count)
{
    HANDLE hPrinter = NULL;
    // Setting printer data needs administer access. Without that right the open fails and the
    // answer is 0 with nothing changed.
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW((LPWSTR)printerName, &hPrinter, &defaults))
        return 0;
    WmValueStore store = WmPrinterDataStore(hPrinter);
    DWORD answer = WmSaveListTo(&store, pRecords, count, TRUE);
    ClosePrinter(hPrinter);
    return answer;
}

// The key is opened without being created, so a user with no stored list gets 0 and a null
// pointer. Shorter records are accepted here, unlike in WmLoadPrinterList.
DWORD WmLoadUserList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** ppRecords)
{
    *ppRecords = NULL;
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, FALSE, &key) != ERROR_SUCCESS)
        return 0;
    WmValueStore store = WmRegistryStore(key);
    DWORD count = WmLoadListFrom(&store, FALSE, ppRecords);
    RegCloseKey(key);
    return count;
}

DWORD WmSaveUserList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMInfo* pRecords, DWORD count)
{
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, TRUE, &key) != ERROR_SUCCESS)
        return 0;
    WmValueStore store = WmRegistryStore(key);
    // Leftovers in the user's key are deleted, where the printer list blanks them.
    DWORD answer = WmSaveListTo(&store, pRecords, count, FALSE);
    RegCloseKey(key);
    return answer;
}

// Compares at most WM_NAME_CHARS units, so a title that fills its field without a terminator is
// handled. Units after a shared terminator are ignored.
BOOL WmTitlesEqual(const void* a, const void* b)
{
    // Unit by unit through memcpy: a packed record holds its title unaligned.
    for (int i = 0; i < WM_NAME_CHARS; i++) {
        WCHAR x, y;
        memcpy(&x, (const BYTE*)a + i * sizeof(WCHAR), sizeof x);
        memcpy(&y, (const BYTE*)b + i * sizeof(WCHAR), sizeof y);
        if (x != y)
            return FALSE;
        if (!x)
            break;
    }
    return TRUE;
}

BOOL WmOrderEntryNamesTitle(const WMOrder* pEntry, const WMInfo* pRecord)
{
    return WmTitlesEqual(pEntry->szName, pRecord->szWmkTitle);
}

// A key, when the entry has one, decides alone, so a record whose title was changed keeps its
// place in the order. An entry without a key can match only a record without a key, by title.
BOOL WmOrderEntryMatches(const WMOrder* pEntry, const WMInfo* pRecord)
{
    if (pEntry->szKey[0])
        return strncmp(pEntry->szKey, pRecord->szKey, sizeof pEntry->szKey) == 0;
    return !pRecord->szKey[0] && WmOrderEntryNamesTitle(pEntry, pRecord);
}

// Gives entries that have only a title the key of the first record with that title, taken from the
// list their bPublic flag selects. Entries that already have a key are left alone, and a null list
// is skipped.
void WmKeyOrderEntries(WMOrder* pEntries, DWORD count, DWORD cPublic, const WMInfo* pPublic, DWORD cUser,
                       const WMInfo* pUser)
{
    for (DWORD i = 0; pEntries && i < count; i++) {
        WMOrder& entry = pEntries[i];
        const WMInfo* list = entry.bPublic ? pPublic : pUser;
        DWORD n = entry.bPublic ? cPublic : cUser;
        for (DWORD j = 0; !entry.szKey[0] && list && j < n; j++)
            if (WmOrderEntryNamesTitle(&entry, &list[j])) {
                memcpy(entry.szKey, list[j].szKey, sizeof entry.szKey);
                break;
            }
    }
}

void WmMakeOrderEntry(WMOrder* pEntry, const WMInfo* pRecord, BOOL fPublic)
{
    // WmSaveOrder stores the entry as raw bytes, so it is cleared first to keep the unused ones
    // zero.
    memset(pEntry, 0, sizeof *pEntry);
    memcpy(pEntry->szKey, pRecord->szKey, sizeof pEntry->szKey);
    memcpy(pEntry->szName, pRecord->szWmkTitle, sizeof pEntry->szName);
    pEntry->bPublic = fPublic ? 1 : 0;
}

BOOL WmOrderEntryInList(const WMOrder* pEntry, DWORD count, const WMInfo* pRecords)
{
    for (DWORD i = 0; i < count; i++)
        if (WmOrderEntryMatches(pEntry, &pRecords[i]))
            return TRUE;
    return FALSE;
}

namespace {

// The flags are compared as truth values because a stored bPublic may be any nonzero number. A
// public and a user record with the same key stay distinct.
BOOL AnyEntryMatches(const WMOrder* pEntries, DWORD count, BOOL fPublic, const WMInfo* pRecord)
{
    for (DWORD i = 0; i < count; i++)
        if ((pEntries[i].bPublic != 0) == (fPublic != 0) && WmOrderEntryMatches(&pEntries[i], pRecord))
            return TRUE;
    return FALSE;
}

}  // namespace

// Adds the records that no kept entry names, public ones first, and returns the new total; max
// limits that total, kept entries included. With B kept, public A and B and user C, the order
// becomes B, A, C. Only the kept entries are searched, so an entry added here does not suppress a
// later record.
DWORD WmAppendUnnamedEntries(WMOrder* pOrder, DWORD kept, DWORD max, DWORD cPublic, const WMInfo* pPublic, DWORD cUser,
                             const WMInfo* pUser)
{
    DWORD count = kept;
    for (DWORD i = 0; i < cPublic && count < max; i++)
        if (!AnyEntryMatches(pOrder, kept, TRUE, &pPublic[i]))
            WmMakeOrderEntry(&pOrder[count++], &pPublic[i], TRUE);
    for (DWORD i = 0; i < cUser && count < max; i++)
        if (!AnyEntryMatches(pOrder, kept, FALSE, &pUser[i]))
            WmMakeOrderEntry(&pOrder[count++], &pUser[i], FALSE);
    return count;
}

// Builds the display order from the stored entries that still name a record, then appends the
// records they leave out. The caller frees *ppOrder with LocalFree; it is null when the answer is
// 0.
DWORD WmLoadOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD cPublic, const WMInfo* pPublic,
                  DWORD cUser, const WMInfo* pUser, WMOrder** ppOrder)
{
    *ppOrder = NULL;
    ULONGLONG wanted = (ULONGLONG)cPublic + cUser;
    // Stored entries that name one record twice can leave room for every record still to add.
    WMOrder* order = AllocRecords<WMOrder>(2 * wanted);
    if (!order)
        return 0;
    DWORD accepted = 0;
    HKEY key;
    if (wanted && OpenPrinterUserKey(vendor, printerName, driverName, WM_ORDER_SUBKEY, FALSE, &key) == ERROR_SUCCESS) {
        // An entry whose record is gone is passed over without using up a place, and reading goes
        // on with the next number. The first number that cannot be read ends the order.
        for (DWORD i = 0; accepted < wanted; i++) {
            WCHAR name[WM_NAME_CHARS];
            ValueName(name, WM_ORDER_FORMAT, i);
            WMOrder entry;
            memset(&entry, 0, sizeof entry);
            // The query overwrites got, so it is set anew for each entry. A shorter stored entry
            // keeps zeros in its tail.
            DWORD got = sizeof entry;
            if (RegQueryValueExW(key, name, NULL, NULL, (LPBYTE)&entry, &got) != ERROR_SUCCESS)
                break;
            // Stored bytes need not end in a terminator, so both strings are closed before they
            // are compared or handed on.
            entry.szKey[sizeof entry.szKey - 1] = 0;
            entry.szName[WM_NAME_CHARS - 1] = 0;
            if (entry.bPublic ? WmOrderEntryInList(&entry, cPublic, pPublic) : WmOrderEntryInList(&entry, cUser, pUser))
                order[accepted++] = entry;
        }
        RegCloseKey(key);
    }
    DWORD count = accepted;
    // The cast loses nothing: AllocRecords has already refused a count that does not fit in a
    // DWORD.
    if (accepted < wanted)
        count = WmAppendUnnamedEntries(order, accepted, (DWORD)(2 * wanted), cPublic, pPublic, cUser, pUser);
    if (count == 0) {
        LocalFree(order);
        return 0;
    }
    *ppOrder = order;
    return count;
}

DWORD WmSaveOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMOrder* pEntries, DWORD count)
{
    if (count && !pEntries)
        return 0;
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, WM_ORDER_SUBKEY, TRUE, &key) != ERROR_SUCCESS)
        return 0;
    // The new entries first, then what is left of a longer old order: a failure keeps a full order.
    DWORD answer = 1;
    for (DWORD i = 0; i < count && answer; i++) {
        WCHAR name[WM_NAME_CHARS];
        ValueName(name, WM_ORDER_FORMAT, i);
        if (RegSetValueExW(key, name, 0, REG_BINARY, (const BYTE*)&pEntries[i], sizeof(WMOrder)) != ERROR_SUCCESS)
            answer = 0;
    }
    // From five entries to three, numbers 3 and 4 are deleted and the missing 5 ends the loop. A
    // count of 0 deletes the order from number 0 on.
    if (answer) {
        for (DWORD i = count;; i++) {
            WCHAR name[WM_NAME_CHARS];
            ValueName(name, WM_ORDER_FORMAT, i);
            if (RegDeleteValueW(key, name) != ERROR_SUCCESS)
                break;
        }
    }
    RegCloseKey(key);
    return answer;
}

DWORD WmRegisterBuiltins(HANDLE hPrinter)
{
    if (!hPrinter)
        return 0;
    WmValueStore store = WmPrinterDataStore(hPrinter);
    DWORD count = 0;
    // A list with at least as many records as the built-ins is left as it is, so calling this
    // again does not overwrite it. A missing or smaller count gets the built-in list.
    if (ReadCount(&store, &count) && count >= WM_BUILTIN_COUNT)
        return 1;
    count = WM_BUILTIN_COUNT;
    store.write(store.context, WM_COUNT_VALUE, REG_DWORD, &count, sizeof count);
    WriteRecords(&store, WM_RECORD_FORMAT, g_BuiltinWatermarks, WM_BUILTIN_COUNT);
    return 1;
}

// ---- the installed faces of a sheet

FontNameList::~FontNameList()
{
    for (FontNameNode *node = pHead; node;) {
        // The link is read before the node that holds it is deleted.
        FontNameNode *next = node->pNext;
        delete node;
        node = next;
    }
    pHead = nullptr;
}

FontNameList *CreateFontNameList() { return new (std::nothrow) FontNameList(); }

// Appends a copy of the name and font, keeping the order of the calls. A name already in the list
// answers TRUE and keeps its first LOGFONTW.
BOOL AddFontName(FontNameList *list, LPCWSTR fullName, const LOGFONTW *lf)
{
    if (!list || !fullName || !lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The name is cut before the search, so a long name is compared in the same form in which it
    // is stored.
    WCHAR name[FONT_FULL_NAME_UNITS];
    lstrcpynW(name, fullName, FONT_FULL_NAME_UNITS);
    // tail points at the link to fill, so an empty list and the end of a longer one need no
    // separate cases.
    FontNameNode **tail = &list->pHead;
    for (; *tail; tail = &(*tail)->pNext)
        if (lstrcmpW((*tail)->szFullName, name) == 0)
            return TRUE;
    FontNameNode *node = new (std::nothrow) FontNameNode();
    if (!node) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    lstrcpynW(node->szFullName, name, FONT_FULL_NAME_UNITS);
    node->lf = *lf;
    node->pNext = nullptr;
    *tail = node;
    return TRUE;
}

void FreeFontNameList(FontNameList *list) { delete list; }

// Here lParam is a PageContext, whose work area holds the list; CollectTrueTypeFaceIntoProc takes
// the list itself. Without a work area it returns 1, and the enumeration runs on without
// collecting.
int CALLBACK CollectTrueTypeFaceProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam)
{
    SheetWorkArea *ws = GetSheetWorkArea((PageContext *)lParam);
    return ws ? CollectTrueTypeFaceIntoProc(lf, tm, fontType, (LPARAM)ws->pFontNameList) : 1;
}

int CALLBACK CollectTrueTypeFaceIntoProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam)
{
    (void)tm;
    FontNameList *list = (FontNameList *)lParam;
    // Every path returns 1, since 0 would end the enumeration: unwanted faces are skipped, and a
    // name that could not be added does not stop the rest.
    if (!lf || !list || !(fontType & TRUETYPE_FONTTYPE) || (fontType & DEVICE_FONTTYPE))
        return 1;
    WCHAR first = lf->lfFaceName[0];
    // GDI lists the vertical-writing variant of a font under its face name with a leading @.
    if (first == L'@' || first == L'&' || first == L'$')
        return 1;
    // A family callback's LOGFONTW opens an ENUMLOGFONTW; the extended record starts the same way
    // and carries the full name at the same place.
    const ENUMLOGFONTEXW *names = (const ENUMLOGFONTEXW *)lf;
    AddFontName(list, names->elfFullName, lf);
    return 1;
}

namespace {

struct FaceSearch {
    // Points into the query of FontFaceExists, which outlives both enumerations.
    LPCWSTR face;
    bool anyStyle;
    bool found;
    LOGFONTW font;
};

// Returning 0 ends the enumeration at the first match. The comparison is case-sensitive, and
// italic faces are passed over unless anyStyle is set.
int CALLBACK MatchFace(const LOGFONTW *lf, const TEXTMETRICW *, DWORD type, LPARAM param)
{
    FaceSearch *s = (FaceSearch *)param;
    if (!(type & TRUETYPE_FONTTYPE) || lstrcmpW(lf->lfFaceName, s->face) != 0 || (!s->anyStyle && lf->lfItalic))
        return 1;
    s->font = *lf;
    s->found = true;
    return 0;
}

}  // namespace

BOOL FontFaceExists(HDC hdc, LPCWSTR face, LOGFONTW *found)
{
    if (!hdc || !face || !face[0])
        return FALSE;
    LOGFONTW query = {};
    // DEFAULT_CHARSET makes the enumeration cover the face in every character set. The name is cut
    // to LF_FACESIZE - 1 characters, and the cut form is what MatchFace compares.
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    // Upright faces first; an italic-only face is taken when nothing upright has the name.
    FaceSearch search = {query.lfFaceName, false, false, {}};
    EnumFontFamiliesExW(hdc, &query, MatchFace, (LPARAM)&search, 0);
    if (!search.found) {
        search.anyStyle = true;
        EnumFontFamiliesExW(hdc, &query, MatchFace, (LPARAM)&search, 0);
    }
    if (!search.found)
        return FALSE;
    // found may be null when only the answer matters, and it is left untouched when no face
    // matches. Clearing width, weight and italic leaves the caller the face without the style of
    // the variant that happened to match.
    if (found) {
        *found = search.font;
        found->lfWidth = 0;
        found->lfWeight = 0;
        found->lfItalic = 0;
    }
    return TRUE;
}
