// The per-user registry key: the user's identifier text from the thread's or the process's
// token, the printer's key name, and the inter-sheet lists stored under the key.
#include "user_registry.h"

#include <sddl.h>
#include <strsafe.h>
#include <string.h>

#include "ui_utils.h"

namespace {

// Finds the registry key that belongs to the calling user and printer, and stores inter-sheet
// lists under it. The user's identifier comes from the thread's token, or from the process's when
// the thread has none, and selects a branch of HKEY_USERS. Below it the path is made of the vendor
// word, the driver name, the resolved printer name and the list number, so a change to one of
// these parts leads to other stored lists. Reading and writing share the path and value-name
// helpers and must keep agreeing on them. Lists handed to callers are GlobalAlloc blocks, released
// with FreeInterSheetList.
const WCHAR kCsrPrefix[] = L"CSR|";
const WCHAR kCsrProviderKey[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
    L"Provider\\Servers\\";
const WCHAR kListName[] = L"InterSheetListName";
const WCHAR kListCount[] = L"ISPageListNum";
const WCHAR kListTab[] = L"TabSettingData";
// Byte of an entry whose 16-bit word marks it as not to be used by the job owner's reader.
const DWORD kEntryMarkAt = 570;

LPCWSTR SkipBackslashes(LPCWSTR name)
{
    while (*name == L'\\')
        name++;
    return name;
}

// The identifier text built by hand: "S-1-", the authority, then "-n" per sub-authority.
void BuildSidText(const SID *sid, LPWSTR text, DWORD cch)
{
    // The six authority bytes are stored most significant first. When the top two are zero the
    // rest fits 32 bits and is printed in decimal, otherwise all six appear in hexadecimal.
    // Authority 5 with sub-authorities 32 and 544 gives "S-1-5-32-544".
    const BYTE *a = sid->IdentifierAuthority.Value;
    if (a[0] || a[1])
        StringCchPrintfW(text, cch, L"S-%u-0x%02x%02x%02x%02x%02x%02x", 1u, a[0], a[1], a[2], a[3], a[4], a[5]);
    else
        StringCchPrintfW(text, cch, L"S-%u-%u", 1u,
                         (unsigned)((DWORD)a[2] << 24 | (DWORD)a[3] << 16 | (DWORD)a[4] << 8 | a[5]));
    for (BYTE i = 0; i < sid->SubAuthorityCount; i++) {
        // The longest part is "-4294967295", 11 characters, which is also what kSidTextChars
        // allows for each sub-authority.
        WCHAR part[16];
        StringCchPrintfW(part, ARRAYSIZE(part), L"-%u", (unsigned)sid->SubAuthority[i]);
        StringCchCatW(text, cch, part);
    }
}

// The longest identifier text: "S-1-", the authority in hexadecimal, and the sub-authorities.
const DWORD kSidTextChars = 16 + 22 + SID_MAX_SUB_AUTHORITIES * 11;

// The user's identifier text of the calling thread's token, else the process's, into text
// (kSidTextChars); FALSE without.
BOOL CurrentUserSidText(LPWSTR text)
{
    text[0] = 0;
    HANDLE token = NULL;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token)) {
        // Only a thread without a token of its own falls back to the process. Another failure ends
        // here, so the process's identifier is not reported in place of the thread's.
        if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return FALSE;
    }
    DWORD cch = kSidTextChars;
    DWORD error = GetTokenUserSidText(token, text, &cch);
    CloseHandle(token);
    if (error != ERROR_SUCCESS)
        text[0] = 0;
    return text[0] != 0;
}

BOOL ReadValue(HKEY key, LPCWSTR name, void *data, DWORD cb)
{
    // The stored type is not compared. A value shorter than cb succeeds and leaves the rest of
    // data as it was, which is why callers zero their buffers first; a longer one fails.
    DWORD type = 0, size = cb;
    return RegQueryValueExW(key, name, nullptr, &type, (LPBYTE)data, &size) == ERROR_SUCCESS;
}

void EntryValueName(DWORD index, LPWSTR name, DWORD cch)
{
    StringCchPrintfW(name, cch, L"ISPageListData%u", (unsigned)index);
}

// "Software\<vendor>\<driver>\<printer key>\InterSheetList<n>"; FALSE when it does not fit.
BOOL ListKeyPath(LPCWSTR printerName, LPCWSTR driverName, INT list, LPWSTR path, DWORD cch)
{
    WCHAR printerKey[PRINTER_KEY_NAME_CHARS];
    if (!printerName || !driverName || ResolvePrinterKeyName(printerName, printerKey) != ERROR_SUCCESS)
        return FALSE;
    // The fixed part has 15 characters and an INT at most 11, so the tail fits.
    WCHAR tail[32];
    StringCchPrintfW(tail, ARRAYSIZE(tail), L"\\InterSheetList%d", list);
    path[0] = 0;
    // Each step reports truncation, and the chain stops at the first failure, so a shortened path,
    // which would name a different key, is not accepted.
    return SUCCEEDED(StringCchCopyW(path, cch, L"Software\\")) && SUCCEEDED(StringCchCatW(path, cch, g_VendorWord)) &&
           SUCCEEDED(StringCchCatW(path, cch, L"\\")) && SUCCEEDED(StringCchCatW(path, cch, driverName)) &&
           SUCCEEDED(StringCchCatW(path, cch, L"\\")) && SUCCEEDED(StringCchCatW(path, cch, printerKey)) &&
           SUCCEEDED(StringCchCatW(path, cch, tail));
}

}  // namespace

BOOL ConvertSidToText(PSID sid, LPWSTR *text)
{
    if (!text)
        return FALSE;
    *text = nullptr;
    // On success the text is a LocalAlloc block that the caller frees with LocalFree.
    return ConvertSidToStringSidW(sid, text);
}

TOKEN_USER *ReadTokenUser(HANDLE token, TokenUserRoom *room)
{
    DWORD need = 0;
    // The caller's room is tried first, which spares an allocation when the record fits. The
    // result may then point into the room, so the room must outlive it.
    if (GetTokenInformation(token, TokenUser, room, sizeof *room, &need))
        return &room->user;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return nullptr;
    // Keeps the block from being smaller than the structure it is read as.
    if (need < sizeof(TOKEN_USER)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    TOKEN_USER *user = (TOKEN_USER *)LocalAlloc(LPTR, need);
    if (!user) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!GetTokenInformation(token, TokenUser, user, need, &need)) {
        // LocalFree may change the thread's last error, so the code is saved around it.
        // GetTokenUserSidText returns that error to its own caller.
        DWORD error = GetLastError();
        LocalFree(user);
        SetLastError(error);
        return nullptr;
    }
    return user;
}

void FreeTokenUser(TOKEN_USER *user, TokenUserRoom *room)
{
    // Only a block from the heap is freed; a record that lies in the caller's room is left alone.
    if (user && user != &room->user)
        LocalFree(user);
}

DWORD GetTokenUserSidText(HANDLE token, LPWSTR text, DWORD *cch)
{
    if (!cch)
        return ERROR_INVALID_PARAMETER;
    TokenUserRoom room;
    TOKEN_USER *user = ReadTokenUser(token, &room);
    if (!user)
        return GetLastError();
    DWORD error = ERROR_SUCCESS;
    // Used only when the system's conversion fails. In that case converted stays null, and this is
    // how the two sources are told apart below.
    WCHAR built[kSidTextChars];
    LPWSTR converted = nullptr;
    if (!IsValidSid(user->User.Sid))
        error = ERROR_INVALID_SID;
    else if (!ConvertSidToText(user->User.Sid, &converted))
        BuildSidText((const SID *)user->User.Sid, built, ARRAYSIZE(built));
    if (error == ERROR_SUCCESS) {
        LPCWSTR sidText = converted ? converted : built;
        DWORD length = (DWORD)lstrlenW(sidText);
        // cch goes in as the room in characters and comes back as the length needed with the
        // terminator, on success too. A null text therefore serves as a size query, answered with
        // ERROR_INSUFFICIENT_BUFFER.
        if (text && *cch >= length + 1)
            memcpy(text, sidText, (length + 1) * sizeof(WCHAR));
        else
            error = ERROR_INSUFFICIENT_BUFFER;
        *cch = length + 1;
    }
    if (converted)
        LocalFree(converted);
    FreeTokenUser(user, &room);
    return error;
}

LONG OpenUserRegKey(LPCWSTR subKey, REGSAM access, HKEY *key) { return OpenUserRegKeyAs(subKey, access, TRUE, key); }

LONG OpenUserRegKeyAs(LPCWSTR subKey, REGSAM access, BOOL create, HKEY *key)
{
    if (!key)
        return ERROR_INVALID_PARAMETER;
    *key = NULL;
    LPCWSTR sub = subKey ? subKey : L"";
    WCHAR sidText[kSidTextChars];
    // HKEY_CURRENT_USER serves only when no identifier can be had. The predefined key is cached
    // per process and does not follow impersonation, so the branch under HKEY_USERS is preferred.
    HKEY root = HKEY_CURRENT_USER;
    // "<identifier>\<sub-key>": on the stack for the driver's own key paths, else in a block.
    WCHAR held[kSidTextChars + USER_KEY_PATH_CHARS];
    LPWSTR path = nullptr;
    if (CurrentUserSidText(sidText)) {
        // Counts both texts, a backslash and a terminator: an identifier of 12 characters and a
        // sub-key of 8 need 22.
        DWORD cch = (DWORD)lstrlenW(sidText) + 1 + (DWORD)lstrlenW(sub) + 1;
        path = cch <= ARRAYSIZE(held) ? held : (LPWSTR)LocalAlloc(LPTR, cch * sizeof(WCHAR));
        if (!path)
            return ERROR_NOT_ENOUGH_MEMORY;
        StringCchCopyW(path, cch, sidText);
        // An empty sub-key adds no backslash, and the path then names the user's root key itself.
        if (sub[0]) {
            StringCchCatW(path, cch, L"\\");
            StringCchCatW(path, cch, sub);
        }
        root = HKEY_USERS;
    }
    LPCWSTR at = path ? path : sub;
    // With create set, missing keys along the path are made and an existing key is simply opened.
    // The caller closes the key.
    LONG result = create ? RegCreateKeyExW(root, at, 0, nullptr, 0, access, nullptr, key, nullptr)
                         : RegOpenKeyExW(root, at, 0, access, key);
    // The path may lie in the stack buffer, which must not be passed to LocalFree.
    if (path && path != held)
        LocalFree(path);
    return result;
}

LONG ResolvePrinterKeyName(LPCWSTR printerName, LPWSTR out)
{
    if (!printerName || !out)
        return ERROR_INVALID_PARAMETER;
    out[0] = 0;
    // Leading backslashes are dropped, so "\\server\printer" becomes "server\printer". The
    // backslash that remains acts as a separator in a registry path, which puts the printer's key
    // below the server's.
    LPCWSTR name = SkipBackslashes(printerName);
    const int prefix = ARRAYSIZE(kCsrPrefix) - 1;
    // A name shorter than the prefix is compared at its own length and cannot be equal, so it is
    // taken as an ordinary name.
    if (CompareStringW(LOCALE_INVARIANT, 0, name, lstrlenW(name) < prefix ? lstrlenW(name) : prefix, kCsrPrefix,
                       prefix) != CSTR_EQUAL) {
        return SUCCEEDED(StringCchCopyW(out, PRINTER_KEY_NAME_CHARS, name)) ? ERROR_SUCCESS
                                                                           : ERROR_INSUFFICIENT_BUFFER;
    }
    // "CSR|server\printer": the server, a backslash and the provider's name of the printer.
    LPCWSTR server = name + prefix;
    LPCWSTR slash = server;
    while (*slash && *slash != L'\\')
        slash++;
    if (!*slash)
        return ERROR_INVALID_PARAMETER;
    WCHAR path[USER_KEY_PATH_CHARS];
    WCHAR serverName[PRINTER_KEY_NAME_CHARS];
    // The server's part needs room for its characters and a terminator, so a length equal to the
    // buffer is already too long.
    if (slash - server >= PRINTER_KEY_NAME_CHARS)
        return ERROR_INSUFFICIENT_BUFFER;
    // The count of lstrcpynW includes the terminator: for "PS1" the difference is 3 and the count
    // 4.
    lstrcpynW(serverName, server, (int)(slash - server) + 1);
    // For "CSR|PS1\P1" the path ends in "\Servers\PS1\Printers\P1".
    if (FAILED(StringCchCopyW(path, ARRAYSIZE(path), kCsrProviderKey)) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), serverName)) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\Printers\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), slash + 1)))
        return ERROR_INSUFFICIENT_BUFFER;
    HKEY key;
    LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return result;
    WCHAR value[PRINTER_KEY_NAME_CHARS] = {};
    // A registry string may be stored without its terminator. Withholding the last character from
    // the query leaves a zero there from the initialisation.
    DWORD type = 0, size = sizeof(value) - sizeof(WCHAR);
    result = RegQueryValueExW(key, L"Printer Driver", nullptr, &type, (LPBYTE)value, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return result;
    if (FAILED(StringCchCopyW(out, PRINTER_KEY_NAME_CHARS, serverName)) ||
        FAILED(StringCchCatW(out, PRINTER_KEY_NAME_CHARS, L"\\")) ||
        FAILED(StringCchCatW(out, PRINTER_KEY_NAME_CHARS, value))) {
        // A partly joined name must not remain, since it could be used as the name of another key.
        out[0] = 0;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    return ERROR_SUCCESS;
}

InterSheetListRec *ReadInterSheetListFromKey(HKEY key, BOOL skipMarked)
{
    InterSheetListRec *rec = (InterSheetListRec *)GlobalAlloc(GPTR, sizeof(InterSheetListRec));
    // A null key gives an empty list rather than a failure. Null is returned only when memory runs
    // out.
    if (!rec || !key)
        return rec;
    ReadValue(key, kListName, rec->InterSheetListName, sizeof(rec->InterSheetListName));
    // The stored name may fill the whole field without a terminator.
    rec->InterSheetListName[INTER_SHEET_NAME_CHARS - 1] = 0;
    DWORD count = 0;
    if (!ReadValue(key, kListCount, &count, sizeof count))
        count = 0;
    // The stored count is not trusted beyond what a list can hold.
    if (count > INTER_SHEET_ENTRIES_MAX)
        count = INTER_SHEET_ENTRIES_MAX;
    if (count > 0) {
        rec->pEntries = (PerPageEntry *)GlobalAlloc(GPTR, count * sizeof(PerPageEntry));
        if (!rec->pEntries) {
            GlobalFree(rec);
            return nullptr;
        }
    }
    DWORD stored = 0;
    // Values are numbered from 1, array places from 0. The first one that cannot be read ends the
    // list, so entries after a gap are not taken.
    for (DWORD i = 1; i <= count; i++) {
        PerPageEntry entry = {};
        WCHAR name[32];
        EntryValueName(i, name, ARRAYSIZE(name));
        if (!ReadValue(key, name, &entry, sizeof entry))
            break;
        WORD mark;
        // Copied bytewise because the mark is addressed by its offset, without relying on
        // alignment or on a field's type.
        memcpy(&mark, (const BYTE *)&entry + kEntryMarkAt, sizeof mark);
        if (skipMarked && mark != 0)
            continue;
        entry.szPageNumber[ARRAYSIZE(entry.szPageNumber) - 1] = 0;
        // Skipped entries leave no holes: with the second of three marked, the first and third
        // land in places 0 and 1, and the number kept is 2, not the stored 3.
        rec->pEntries[stored++] = entry;
    }
    rec->ISPerPageNum = stored;
    ReadValue(key, kListTab, &rec->TabPaper, sizeof rec->TabPaper);
    return rec;
}

InterSheetListRec *ReadInterSheetList(LPCWSTR printerName, LPCWSTR driverName, INT list)
{
    WCHAR path[USER_KEY_PATH_CHARS];
    HKEY key = NULL;
    if (!ListKeyPath(printerName, driverName, list, path, ARRAYSIZE(path)) ||
        OpenUserRegKey(path, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        key = NULL;
    InterSheetListRec *rec = ReadInterSheetListFromKey(key, FALSE);
    if (key)
        RegCloseKey(key);
    return rec;
}

BOOL WriteInterSheetList(LPCWSTR printerName, LPCWSTR driverName, INT list, const InterSheetListRec *rec)
{
    WCHAR path[USER_KEY_PATH_CHARS];
    HKEY key;
    // A record that claims entries but has no block is refused before the registry is touched.
    if (!rec || (rec->ISPerPageNum > 0 && !rec->pEntries) ||
        !ListKeyPath(printerName, driverName, list, path, ARRAYSIZE(path)) ||
        OpenUserRegKey(path, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    WCHAR listName[INTER_SHEET_NAME_CHARS];
    lstrcpynW(listName, rec->InterSheetListName, INTER_SHEET_NAME_CHARS);
    BOOL ok = RegSetValueExW(key, kListName, 0, REG_SZ, (const BYTE *)listName,
                             (DWORD)(lstrlenW(listName) + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
    // Writing stops at the first failure, but the values stored before it stay changed.
    for (DWORD i = 0; ok && i < rec->ISPerPageNum; i++) {
        WCHAR name[32];
        EntryValueName(i + 1, name, ARRAYSIZE(name));
        ok = RegSetValueExW(key, name, 0, REG_BINARY, (const BYTE *)&rec->pEntries[i], sizeof(PerPageEntry)) ==
             ERROR_SUCCESS;
    }
    // The count follows the entries, so it is raised only once they are all stored. Values of a
    // longer earlier list are not deleted; the reader stops at the count and does not see them.
    DWORD count = rec->ISPerPageNum;
    ok = ok && RegSetValueExW(key, kListCount, 0, REG_DWORD, (const BYTE *)&count, sizeof count) == ERROR_SUCCESS;
    ok = ok && RegSetValueExW(key, kListTab, 0, REG_BINARY, (const BYTE *)&rec->TabPaper, sizeof rec->TabPaper) ==
                   ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

InterSheetListRec *CopyInterSheetList(const InterSheetListRec *rec)
{
    if (!rec || (rec->ISPerPageNum > 0 && !rec->pEntries))
        return nullptr;
    InterSheetListRec *copy = (InterSheetListRec *)GlobalAlloc(GPTR, sizeof(InterSheetListRec));
    if (!copy)
        return nullptr;
    *copy = *rec;
    // An empty list still gets a block of its own, so that every copy owns its entries.
    DWORD bytes = (rec->ISPerPageNum ? rec->ISPerPageNum : 1) * (DWORD)sizeof(PerPageEntry);
    // The structure copy also took over the source's entry pointer. It is replaced here at once,
    // otherwise freeing both records would free one block twice.
    copy->pEntries = (PerPageEntry *)GlobalAlloc(GPTR, bytes);
    if (!copy->pEntries) {
        GlobalFree(copy);
        return nullptr;
    }
    if (rec->ISPerPageNum)
        memcpy(copy->pEntries, rec->pEntries, rec->ISPerPageNum * sizeof(PerPageEntry));
    return copy;
}

void FreeInterSheetList(InterSheetListRec *rec)
{
    if (!rec)
        return;
    // A list read without entries has no block, so null is normal here.
    if (rec->pEntries)
        GlobalFree(rec->pEntries);
    GlobalFree(rec);
}

BOOL InterSheetHasText(const InterSheetListRec *rec)
{
    if (!rec || !rec->pEntries)
        return FALSE;
    for (DWORD i = 0; i < rec->ISPerPageNum; i++)
        if (rec->pEntries[i].fgUseTabPaper && rec->pEntries[i].TabText.szText[0])
            return TRUE;
    return FALSE;
}
