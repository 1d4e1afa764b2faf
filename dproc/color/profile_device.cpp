// The device's colour profiles for the profile management dialogs: the web service's answer
// converted, the device lists built from either answer, and the model's profile locations.
#include "profile_device.h"

#include <string.h>
#include "device_address.h"
#include "device_calls.h"
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "model_info.h"
#include "option_list.h"
#include "printer_queries.h"
#include "web_service_session.h"

namespace {

// Turns what the printer reports about its colour profiles into the three row lists of the
// dialogs. RequestDeviceProfiles picks the source by the model's ColorProfileSource; the web
// service's answer passes through ConvertProfileFileInfo into the device library's layout, so
// BuildDeviceProfileLists serves both. That function keeps the entries whose location keyword
// stands in the model's ProfLocationList and stores the list's id in the row. An answer is freed
// once the lists are built, the web service's by LocalFree and the library's by
// DevLibFreeProfileInfo. Location lookups read g_pModelInfo anew on each call.
const struct {
    const char *storage;
    const char *keyword;
} kProfileStorageMap[] = {
    {"DownloadHdd", "Prof_HDD"},
    {"DownloadFlashRom", "Prof_Flash"},
    {"DownloadRam", "Prof_Memory"},
};

#define PROFILE_ADDRESS_BYTES 64

const char kStateOn[] = "On";

// The length of a device text within its field: a text that fills the field has no terminator.
size_t FieldLength(const char *field, size_t cb)
{
    const char *end = (const char *)memchr(field, 0, cb);
    return end ? (size_t)(end - field) : cb;
}

// Whether a device text equals `text` (the whole field's text, not a prefix of it).
BOOL FieldIs(const char *field, size_t cb, const char *text)
{
    size_t n = strlen(text);
    // The lengths are compared first, so "RGBA" is not taken for "RGB", and memcmp never reads
    // past the field when `text` is longer than it.
    return FieldLength(field, cb) == n && memcmp(field, text, n) == 0;
}

// At most `max` characters of a device text into a zero-filled destination of max + 1 bytes.
void CopyField(char *dest, size_t max, const char *field, size_t cb)
{
    size_t n = FieldLength(field, cb);
    // No terminator is written here; it comes from the zero fill the caller must provide.
    memcpy(dest, field, n < max ? n : max);
}

// Where each entry of the web service's answer goes: RGB sources, simulation and destination.
void ClassifyFileInfoEntry(const ProfileFileInfoEntry *e, BOOL to[PROFILE_KINDS])
{
    to[PROFILE_RGB_SOURCE] = to[PROFILE_SIMULATION] = to[PROFILE_DESTINATION] = FALSE;
    // An entry whose state is not "On" leaves with the three flags cleared and so lands in no
    // list.
    if (!FieldIs(e->szState, sizeof e->szState, kStateOn))
        return;
    const size_t cls = sizeof e->szDeviceClass, space = sizeof e->szColorSpace;
    // "Mntr" with "RGB" sets one flag, "Prtr" with "CMYK" sets two, and a pair such as "Prtr" with
    // "RGB" sets none.
    if ((FieldIs(e->szDeviceClass, cls, "Scnr") || FieldIs(e->szDeviceClass, cls, "Mntr")) &&
        FieldIs(e->szColorSpace, space, "RGB"))
        to[PROFILE_RGB_SOURCE] = TRUE;
    else if (FieldIs(e->szDeviceClass, cls, "Prtr") && FieldIs(e->szColorSpace, space, "CMYK"))
        to[PROFILE_SIMULATION] = to[PROFILE_DESTINATION] = TRUE;
}

void FillDeviceEntry(DeviceProfileEntry *out, const ProfileFileInfoEntry *e)
{
    // `out` must be zero-filled. The 64-byte source fields stay below the 127-character limit, so
    // neither name is cut here.
    CopyField(out->szProfileName, PROFILE_DEVICE_TEXT_CHARS, e->szProfileName, sizeof e->szProfileName);
    CopyField(out->szFileName, PROFILE_DEVICE_TEXT_CHARS, e->szFileName, sizeof e->szFileName);
    // One byte longer than the field, so a storage name that fills all 32 bytes still ends in a
    // zero for the strcmp of the map.
    char storage[sizeof e->szStorage + 1] = {};
    CopyField(storage, sizeof e->szStorage, e->szStorage, sizeof e->szStorage);
    // An unknown storage name becomes an empty location, and BuildDeviceProfileLists later drops
    // such an entry.
    lstrcpynA(out->szLocation, MapProfileStorageName(storage), PROFILE_LOCATION_CHARS + 1);
}

// A device text (ANSI, within its field, at most 127 characters) as a row's name of 40 characters.
void DeviceTextToName(WCHAR name[PROFILE_NAME_CHARS + 1], const char *field, size_t cb)
{
    WCHAR wide[PROFILE_DEVICE_TEXT_CHARS + 1] = {};
    size_t n = FieldLength(field, cb);
    if (n > PROFILE_DEVICE_TEXT_CHARS)
        n = PROFILE_DEVICE_TEXT_CHARS;
    // With an explicit length the conversion adds no terminator, so the zero fill of `wide`
    // supplies it. An empty text skips the call, which fails for a length of 0.
    if (n)
        MultiByteToWideChar(CP_ACP, 0, field, (int)n, wide, PROFILE_DEVICE_TEXT_CHARS);
    lstrcpynW(name, wide, PROFILE_NAME_CHARS + 1);
}

const OptionEntry *LocationList(void) { return g_pModelInfo ? g_pModelInfo->ProfLocationList : NULL; }

const LongTextOptionEntry *LocationAt(DWORD index)
{
    return (const LongTextOptionEntry *)OptionListAt(LocationList(), sizeof(LongTextOptionEntry), index);
}

// The device's answer through its web service: file information kind 8, converted.
DeviceProfileInfo *AskWebService(HWND owner, PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!work)
        return NULL;
    // This comes before the connect, which takes work->szDeviceAddress.
    FetchDeviceAddress(owner, context);
    BOOL middle = IsMiddleServerAuthEnabled(g_pModelInfo, GetDevOptionPtr(context), g_pDevOptionDefs);
    WebServiceSession *session = WSAPI_StartupAndConnect(owner, GetPrinterHandle(context), GetOEMDevPtr(context),
                                                         work->szDeviceAddress, middle);
    if (!session)
        return NULL;
    DeviceProfileInfo *answer = NULL;
    ProfileFileInfo *buffer = (ProfileFileInfo *)LocalAlloc(LPTR, sizeof(ProfileFileInfo));
    // Without a buffer the answer stays null, but the session opened above is still closed below.
    if (buffer) {
        const WsFileInfoRequest request = {0, 1, PROFILE_FILE_INFO_ENTRIES, 0};
        StoreWebServiceResult(session, GetWebServiceProcs(session)->GetFileInfo(session->hAccess, WS_FILE_PROFILES,
                                                                              &request, buffer));
        // A failed request leaves the buffer zero: empty lists.
        answer = ConvertProfileFileInfo(buffer);
        LocalFree(buffer);
    }
    WSAPI_Cleanup(session);
    return answer;
}

// The device library's answer for the printer's network address.
DeviceProfileInfo *AskDeviceLibrary(PageContext *context)
{
    WCHAR printer[MAX_PATH * 2] = {};
    char address[PROFILE_ADDRESS_BYTES] = {};
    if (!GetPrinterNameText(GetPrinterHandle(context), printer, ARRAYSIZE(printer)) ||
        !GetPrinterDeviceAddress(printer, address, (INT32)sizeof address, NULL))
        return NULL;
    // The last byte is forced to zero so that an address filling the buffer is still a terminated
    // string.
    address[sizeof address - 1] = 0;
    // An empty address or a model the library does not accept counts as no answer, and the caller
    // leaves its lists alone.
    if (!address[0] || !DevLibIsModelOK(address))
        return NULL;
    return DevLibProfileRequest(address);
}

}  // namespace

LPCSTR MapProfileStorageName(LPCSTR storage)
{
    if (storage)
        for (const auto &row : kProfileStorageMap)
            if (!strcmp(row.storage, storage))
                return row.keyword;
    return "";
}

DWORD ProfileLocationCount(void) { return OptionListCount(LocationList(), sizeof(LongTextOptionEntry)); }

INT32 ProfileLocationIdAt(DWORD index)
{
    // The range check must come first because the entry at the index is dereferenced. The 0 given
    // for an index past the end looks the same as an entry whose id is 0.
    return index < ProfileLocationCount() ? OptionEntryId(&LocationAt(index)->head) : 0;
}

INT32 FindProfileLocationId(LPCSTR keyword, BOOL *found)
{
    *found = FALSE;
    DWORD n = ProfileLocationCount();
    // A null keyword skips the loop and gives 0 with *found FALSE; of several equal keywords the
    // first entry wins.
    for (DWORD i = 0; keyword && i < n; i++)
        if (!strcmp(OptionEntryKeyword(&LocationAt(i)->head), keyword)) {
            *found = TRUE;
            return OptionEntryId(&LocationAt(i)->head);
        }
    return 0;
}

BOOL GetProfileLocationName(INT32 id, LPWSTR buffer, INT cch)
{
    if (!buffer || cch <= 0)
        return FALSE;
    buffer[0] = 0;
    const LongTextOptionEntry *entry =
        (const LongTextOptionEntry *)OptionListFindId(LocationList(), sizeof(LongTextOptionEntry), id);
    if (!entry)
        return FALSE;
    // One character longer than the list's name and zero-filled, so a name that fills its field is
    // terminated before lstrcpynW cuts it to `cch`.
    WCHAR name[OPTION_NAME_LONG + 1] = {};
    memcpy(name, entry->szName, sizeof entry->szName);
    lstrcpynW(buffer, name, cch);
    return TRUE;
}

BOOL FindProfileLocationByName(LPCWSTR name, BOOL ignoreCase, INT32 *id)
{
    DWORD n = ProfileLocationCount();
    // *id is written on a match only; after FALSE the caller's value is as it was.
    for (DWORD i = 0; name && i < n; i++) {
        WCHAR entry[OPTION_NAME_LONG + 1] = {};
        memcpy(entry, LocationAt(i)->szName, sizeof LocationAt(i)->szName);
        if ((ignoreCase ? lstrcmpiW(entry, name) : lstrcmpW(entry, name)) == 0) {
            *id = OptionEntryId(&LocationAt(i)->head);
            return TRUE;
        }
    }
    return FALSE;
}

DeviceProfileInfo *ConvertProfileFileInfo(const ProfileFileInfo *info)
{
    if (!info)
        return NULL;
    // The device's count is capped at the size of the array: a wCount of 50 still reads 20
    // entries.
    DWORD n = info->wCount < PROFILE_FILE_INFO_ENTRIES ? info->wCount : PROFILE_FILE_INFO_ENTRIES;
    DWORD counts[PROFILE_KINDS] = {};
    // This first pass only counts, so that one block of the exact size can be allocated. An entry
    // that goes to two lists is counted twice.
    for (DWORD i = 0; i < n; i++) {
        BOOL to[PROFILE_KINDS];
        ClassifyFileInfoEntry(&info->entries[i], to);
        for (int k = 0; k < PROFILE_KINDS; k++)
            counts[k] += to[k] ? 1 : 0;
    }
    DWORD total = counts[0] + counts[1] + counts[2];
    BYTE *block = (BYTE *)LocalAlloc(LPTR, sizeof(DeviceProfileInfo) + total * sizeof(DeviceProfileEntry));
    if (!block)
        return NULL;
    DeviceProfileInfo *answer = (DeviceProfileInfo *)block;
    DeviceProfileEntry *lists[PROFILE_KINDS];
    // The lists lie one after another behind the header. With counts 2, 1 and 1 the block holds
    // four entries: RGB at 0 and 1, simulation at 2, destination at 3.
    lists[0] = (DeviceProfileEntry *)(block + sizeof(DeviceProfileInfo));
    lists[1] = lists[0] + counts[0];
    lists[2] = lists[1] + counts[1];
    answer->dwRgbCount = counts[0];
    answer->dwSimCount = counts[1];
    answer->dwDestCount = counts[2];
    // The pointers are stored as 64-bit numbers and point into this same block, so freeing the
    // block frees the lists and they must not be freed singly.
    answer->pRgb = (UINT64)(UINT_PTR)lists[0];
    answer->pSim = (UINT64)(UINT_PTR)lists[1];
    answer->pDest = (UINT64)(UINT_PTR)lists[2];
    DWORD filled[PROFILE_KINDS] = {};
    // The second pass must classify exactly as the first did, since the space of each list was
    // sized by those counts.
    for (DWORD i = 0; i < n; i++) {
        BOOL to[PROFILE_KINDS];
        ClassifyFileInfoEntry(&info->entries[i], to);
        for (int k = 0; k < PROFILE_KINDS; k++)
            if (to[k])
                FillDeviceEntry(&lists[k][filled[k]++], &info->entries[i]);
    }
    return answer;
}

void FreeDeviceProfileLists(ProfileDeviceLists *lists)
{
    for (int k = 0; k < PROFILE_KINDS; k++) {
        // LocalFree accepts null, so clearing twice does no harm, but the structure must be zeroed
        // before its first use.
        LocalFree(lists->pRows[k]);
        lists->pRows[k] = NULL;
        lists->cRows[k] = 0;
    }
}

void BuildDeviceProfileLists(const DeviceProfileInfo *answer, ProfileDeviceLists *lists)
{
    // The old rows go before the answer is looked at, so a null answer leaves three empty lists.
    FreeDeviceProfileLists(lists);
    if (!answer)
        return;
    const DWORD counts[PROFILE_KINDS] = {answer->dwRgbCount, answer->dwSimCount, answer->dwDestCount};
    const UINT64 entries[PROFILE_KINDS] = {answer->pRgb, answer->pSim, answer->pDest};
    for (int k = 0; k < PROFILE_KINDS; k++) {
        const DeviceProfileEntry *e = (const DeviceProfileEntry *)(UINT_PTR)entries[k];
        // A null list pointer overrides whatever count came with it.
        DWORD count = e ? counts[k] : 0;
        // One spare row, so that an empty answer still gives a list.
        PrnResidentProfile *rows = (PrnResidentProfile *)LocalAlloc(LPTR, ((SIZE_T)count + 1) * sizeof *rows);
        // When memory fails this kind stays null with 0 rows, and the other kinds are still built.
        if (!rows)
            continue;
        // `kept` runs behind `i` when entries are dropped, so the rows stay packed: three entries
        // with the second dropped fill rows 0 and 1.
        DWORD kept = 0;
        for (DWORD i = 0; i < count; i++, e++) {
            char keyword[sizeof e->szLocation + 1] = {};
            CopyField(keyword, sizeof e->szLocation, e->szLocation, sizeof e->szLocation);
            BOOL found = FALSE;
            INT32 id = keyword[0] ? FindProfileLocationId(keyword, &found) : 0;
            if (!found)
                continue;   // a location the model does not offer
            PrnResidentProfile *row = &rows[kept++];
            DeviceTextToName(row->szProfileName, e->szProfileName, sizeof e->szProfileName);
            DeviceTextToName(row->szDownloadName, e->szFileName, sizeof e->szFileName);
            // The row carries the id of the model's list, not the keyword; IsSameProfile compares
            // this number.
            row->dwSrcType = (DWORD)id;
            row->dwDeviceValue = e->dwValue;
        }
        lists->pRows[k] = rows;
        lists->cRows[k] = kept;
    }
}

BOOL RequestDeviceProfiles(HWND owner, PageContext *context, ProfileDeviceLists *lists)
{
    if (!context || !g_pModelInfo)
        return FALSE;
    // The two sources allocate differently, so each branch frees its answer in its own way. Both
    // copy the data into the lists first, and a null answer returns before the old lists are
    // touched.
    if (g_pModelInfo->ColorProfileSource) {
        DeviceProfileInfo *answer = AskWebService(owner, context);
        if (!answer)
            return FALSE;
        BuildDeviceProfileLists(answer, lists);
        LocalFree(answer);
        return TRUE;
    }
    DeviceProfileInfo *answer = AskDeviceLibrary(context);
    if (!answer)
        return FALSE;
    BuildDeviceProfileLists(answer, lists);
    DevLibFreeProfileInfo(answer);
    return TRUE;
}

BOOL IsSameProfile(const PrnResidentProfile *a, const PrnResidentProfile *b)
{
    WCHAR x[PROFILE_NAME_CHARS + 1] = {}, y[PROFILE_NAME_CHARS + 1] = {};
    // The copies are terminated by hand, as the compare needs strings that end even when a row's
    // name fills its array.
    memcpy(x, a->szDownloadName, sizeof a->szDownloadName);
    memcpy(y, b->szDownloadName, sizeof b->szDownloadName);
    x[PROFILE_NAME_CHARS] = y[PROFILE_NAME_CHARS] = 0;
    return a->dwSrcType == b->dwSrcType && lstrcmpiW(x, y) == 0;
}

BOOL ProfileRowsHold(const PrnResidentProfile *rows, DWORD count, const PrnResidentProfile *row)
{
    // Null rows hold nothing, so the answer is FALSE whatever the count says.
    for (DWORD i = 0; rows && i < count; i++)
        if (IsSameProfile(&rows[i], row))
            return TRUE;
    return FALSE;
}
