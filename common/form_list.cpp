// The user's overlay form lists of a printer and the form folder, in the user's key.
#include "form_list.h"

#include <stdlib.h>
#include <string.h>
#include <strsafe.h>
#include "printer_user_key.h"
#include "ui_utils.h"

#define FORM_COUNT_VALUE L"FormCount"
#define FORM_VALUE_FORMAT L"Form%u"
#define FORM_DIR_VALUE L"FormInitialDir"
#define FORM_PATH_CHARS 520          // "Form%d" paths: at most 519 characters read
#define DEVICE_FORM_TEXT_CHARS 260   // "Form%d" device forms: at most 259 characters read
#define VALUE_NAME_CHARS 32

namespace {

void FormValueName(LPWSTR name, DWORD index) { StringCchPrintfW(name, VALUE_NAME_CHARS, FORM_VALUE_FORMAT, index); }

DWORD ReadFormCount(HKEY key)
{
    DWORD count = 0, cb = sizeof count, type = 0;
    if (RegQueryValueExW(key, FORM_COUNT_VALUE, NULL, &type, (LPBYTE)&count, &cb) != ERROR_SUCCESS ||
        cb != sizeof count)
        return 0;
    return count;
}

// The stored count, never beyond the values the key holds (a damaged count costs no endless loop).
DWORD ReadBoundedFormCount(HKEY key)
{
    DWORD count = ReadFormCount(key), values = 0;
    if (RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
        return 0;
    return count < values ? count : values;
}

// A text value of at most cch - 1 characters, terminated. FALSE when missing or longer.
BOOL ReadText(HKEY key, LPCWSTR name, LPWSTR text, DWORD cch)
{
    DWORD cb = (cch - 1) * sizeof(WCHAR), type = 0;
    memset(text, 0, cch * sizeof(WCHAR));
    if (RegQueryValueExW(key, name, NULL, &type, (LPBYTE)text, &cb) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    text[cch - 1] = 0;
    return TRUE;
}

BOOL WriteText(HKEY key, LPCWSTR name, LPCWSTR text)
{
    DWORD cb = (DWORD)(lstrlenW(text) + 1) * sizeof(WCHAR);
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, cb) == ERROR_SUCCESS;
}

// Writes "FormCount" = count after the values, then removes the surplus of a longer old list.
BOOL FinishFormValues(HKEY key, DWORD count, DWORD oldCount)
{
    if (RegSetValueExW(key, FORM_COUNT_VALUE, 0, REG_DWORD, (const BYTE*)&count, sizeof count) != ERROR_SUCCESS)
        return FALSE;
    for (DWORD i = count + 1; i <= oldCount && i != 0; i++) {
        WCHAR name[VALUE_NAME_CHARS];
        FormValueName(name, i);
        RegDeleteValueW(key, name);
    }
    return TRUE;
}

template <typename List, typename Entry> void Append(List* pList, Entry* pEntry)
{
    pEntry->pPrev = pList->pLast;
    pEntry->pNext = NULL;
    if (pList->pLast)
        pList->pLast->pNext = pEntry;
    else
        pList->pFirst = pEntry;
    pList->pLast = pEntry;
}

template <typename List, typename Entry> BOOL Unlink(List* pList, Entry* pEntry)
{
    Entry* e = pList->pFirst;
    while (e && e != pEntry)
        e = e->pNext;
    if (!e)
        return FALSE;
    if (e->pPrev)
        e->pPrev->pNext = e->pNext;
    else
        pList->pFirst = e->pNext;
    if (e->pNext)
        e->pNext->pPrev = e->pPrev;
    else
        pList->pLast = e->pPrev;
    return TRUE;
}

void FreeFormFileEntry(OvlFormFileEntry* pEntry)
{
    LocalFree(pEntry->pszPath);
    LocalFree(pEntry);
}

void FreeDeviceFormEntry(OvlDeviceFormEntry* pEntry) { LocalFree(pEntry); }

template <typename List, typename Entry> DWORD RemoveEntry(List* pList, Entry* pEntry, void (*freeEntry)(Entry*))
{
    if (!pList || !pEntry || !Unlink(pList, pEntry))
        return 0;
    freeEntry(pEntry);
    return 1;
}

// Every entry, the list's key and the head.
template <typename List, typename Entry> void FreeList(List* pList, void (*freeEntry)(Entry*))
{
    if (!pList)
        return;
    for (Entry* e = pList->pFirst; e;) {
        Entry* next = e->pNext;
        freeEntry(e);
        e = next;
    }
    if (pList->hKey)
        RegCloseKey(pList->hKey);
    LocalFree(pList);
}

// "name,form name,number": the number text's value, or the previous number when it begins
// with a letter.
void SplitDeviceForm(const char* text, char* name, char* formName, INT32* pNumber)
{
    const char* comma1 = strchr(text, ',');
    const char* end1 = comma1 ? comma1 : text + strlen(text);
    size_t n = (size_t)(end1 - text);
    memset(name, 0, OVL_DEVICE_NAME_BYTES);
    memset(formName, 0, OVL_DEVICE_FORM_NAME_BYTES);
    memcpy(name, text, n < OVL_DEVICE_NAME_BYTES - 1 ? n : OVL_DEVICE_NAME_BYTES - 1);
    if (!comma1)
        return;
    const char* second = comma1 + 1;
    const char* comma2 = strchr(second, ',');
    const char* end2 = comma2 ? comma2 : second + strlen(second);
    n = (size_t)(end2 - second);
    memcpy(formName, second, n < OVL_DEVICE_FORM_NAME_BYTES - 1 ? n : OVL_DEVICE_FORM_NAME_BYTES - 1);
    if (!comma2)
        return;
    const char* number = comma2 + 1;
    BOOL letter = (*number >= 'A' && *number <= 'Z') || (*number >= 'a' && *number <= 'z');
    if (!letter)
        *pNumber = (INT32)strtol(number, NULL, 10);
}

}  // namespace

DWORD OvlReadFormHeader(LPCWSTR pszPath, FormFileHeader* pHeader) { return ReadFormFileHeader(pszPath, pHeader); }

OvlFormFileEntry* OvlAddFormFile(LPCWSTR pszPath, OvlFormFileList* pList)
{
    if (!pszPath || !pList)
        return NULL;
    FormFileHeader header;
    if (!OvlReadFormHeader(pszPath, &header))
        return NULL;
    OvlFormFileEntry* e = (OvlFormFileEntry*)LocalAlloc(LPTR, sizeof *e);
    if (!e)
        return NULL;
    SIZE_T cch = (SIZE_T)lstrlenW(pszPath) + 1;
    e->pszPath = (LPWSTR)LocalAlloc(LPTR, cch * sizeof(WCHAR));
    if (!e->pszPath) {
        LocalFree(e);
        return NULL;
    }
    memcpy(e->pszPath, pszPath, cch * sizeof(WCHAR));
    e->header = header;
    Append(pList, e);
    return e;
}

OvlFormFileList* OvlLoadFormFileList(LPCWSTR printerName, LPCWSTR driverName)
{
    OvlFormFileList* list = (OvlFormFileList*)LocalAlloc(LPTR, sizeof *list);
    if (!list)
        return NULL;
    if (OpenPrinterUserKey(g_VendorWord, printerName, driverName, NULL, TRUE, &list->hKey) != ERROR_SUCCESS) {
        LocalFree(list);
        return NULL;
    }
    DWORD count = ReadBoundedFormCount(list->hKey);
    for (DWORD i = 1; i <= count && i != 0; i++) {
        WCHAR name[VALUE_NAME_CHARS], path[FORM_PATH_CHARS];
        FormValueName(name, i);
        // Files that are gone or damaged drop out; the next save forgets them.
        if (ReadText(list->hKey, name, path, FORM_PATH_CHARS) && path[0])
            OvlAddFormFile(path, list);
    }
    return list;
}

DWORD OvlSaveFormFileList(OvlFormFileList* pList)
{
    if (!pList || !pList->hKey)
        return 0;
    DWORD oldCount = ReadBoundedFormCount(pList->hKey), n = 0;
    for (OvlFormFileEntry* e = pList->pFirst; e; e = e->pNext) {
        WCHAR name[VALUE_NAME_CHARS];
        FormValueName(name, ++n);
        if (!WriteText(pList->hKey, name, e->pszPath))
            return 0;
    }
    return FinishFormValues(pList->hKey, n, oldCount) ? 1 : 0;
}

void OvlFormFolder(LPCWSTR pszPath, LPWSTR pszFolder, int cch)
{
    StringCchCopyW(pszFolder, (size_t)cch, pszPath);
    LPWSTR cut = NULL;
    for (LPWSTR p = pszFolder; *p; p++)
        if (*p == L'\\' || *p == L'/')
            cut = p;
    if (cut)
        *cut = 0;
    else
        pszFolder[0] = 0;
}

DWORD OvlRegisterFormFile(HKEY key, LPCWSTR pszPath)
{
    if (!key || !pszPath || !pszPath[0])
        return 0;
    DWORD count = ReadBoundedFormCount(key);
    for (DWORD i = 1; i <= count; i++) {
        WCHAR name[VALUE_NAME_CHARS], path[FORM_PATH_CHARS];
        FormValueName(name, i);
        if (ReadText(key, name, path, FORM_PATH_CHARS) && lstrcmpiW(path, pszPath) == 0)
            return FinishFormValues(key, count, count) ? 1 : 0;
    }
    WCHAR name[VALUE_NAME_CHARS];
    FormValueName(name, count + 1);
    if (!WriteText(key, name, pszPath))
        return 0;
    return FinishFormValues(key, count + 1, count + 1) ? 1 : 0;
}

DWORD OvlRemoveFormFile(OvlFormFileList* pList, OvlFormFileEntry* pEntry)
{
    return RemoveEntry(pList, pEntry, FreeFormFileEntry);
}

void OvlFreeFormFileList(OvlFormFileList* pList) { FreeList(pList, FreeFormFileEntry); }

OvlDeviceFormEntry* OvlFindDeviceForm(OvlDeviceFormList* pList, const char* pszName, INT32 nLocation)
{
    if (!pList || !pszName)
        return NULL;
    for (OvlDeviceFormEntry* e = pList->pFirst; e; e = e->pNext)
        if (e->nLocation == nLocation && lstrcmpiA(e->szFname, pszName) == 0)
            return e;
    return NULL;
}

OvlDeviceFormEntry* OvlAddDeviceForm(OvlDeviceFormList* pList, const char* pszName, const char* pszFormName,
                                     INT32 nLocation)
{
    if (!pList || !pszName)
        return NULL;
    char name[OVL_DEVICE_NAME_BYTES] = {};
    lstrcpynA(name, pszName, OVL_DEVICE_NAME_BYTES);
    if (OvlFindDeviceForm(pList, name, nLocation))
        return NULL;
    OvlDeviceFormEntry* e = (OvlDeviceFormEntry*)LocalAlloc(LPTR, sizeof *e);
    if (!e)
        return NULL;
    memcpy(e->szFname, name, sizeof name);
    if (pszFormName)
        lstrcpynA(e->szFormName, pszFormName, OVL_DEVICE_FORM_NAME_BYTES);
    e->nLocation = nLocation;
    e->bRegistered = 1;
    Append(pList, e);
    return e;
}

OvlDeviceFormList* OvlLoadDeviceFormList(LPCWSTR printerName, LPCWSTR driverName)
{
    OvlDeviceFormList* list = (OvlDeviceFormList*)LocalAlloc(LPTR, sizeof *list);
    if (!list)
        return NULL;
    if (OpenPrinterUserKey(g_VendorWord, printerName, driverName, NULL, TRUE, &list->hKey) != ERROR_SUCCESS) {
        LocalFree(list);
        return NULL;
    }
    DWORD count = ReadBoundedFormCount(list->hKey);
    INT32 number = 0;
    for (DWORD i = 1; i <= count && i != 0; i++) {
        WCHAR name[VALUE_NAME_CHARS], text[DEVICE_FORM_TEXT_CHARS];
        FormValueName(name, i);
        if (!ReadText(list->hKey, name, text, DEVICE_FORM_TEXT_CHARS))
            continue;
        char ansi[DEVICE_FORM_TEXT_CHARS * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, NULL, NULL);
        char formName[OVL_DEVICE_FORM_NAME_BYTES], fname[OVL_DEVICE_NAME_BYTES];
        SplitDeviceForm(ansi, fname, formName, &number);
        OvlAddDeviceForm(list, fname, formName, number);
    }
    return list;
}

DWORD OvlSaveDeviceFormList(OvlDeviceFormList* pList)
{
    if (!pList || !pList->hKey)
        return 0;
    DWORD oldCount = ReadBoundedFormCount(pList->hKey), n = 0;
    for (OvlDeviceFormEntry* e = pList->pFirst; e; e = e->pNext) {
        if (!e->bRegistered)
            continue;
        char ansi[OVL_DEVICE_NAME_BYTES + OVL_DEVICE_FORM_NAME_BYTES + 16];
        StringCchPrintfA(ansi, ARRAYSIZE(ansi), "%s,%s,%d", e->szFname, e->szFormName, (int)e->nLocation);
        WCHAR text[ARRAYSIZE(ansi)] = {};
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, text, ARRAYSIZE(text) - 1);
        WCHAR name[VALUE_NAME_CHARS];
        FormValueName(name, ++n);
        if (!WriteText(pList->hKey, name, text))
            return 0;
    }
    return FinishFormValues(pList->hKey, n, oldCount) ? 1 : 0;
}

DWORD OvlRemoveDeviceForm(OvlDeviceFormList* pList, OvlDeviceFormEntry* pEntry)
{
    return RemoveEntry(pList, pEntry, FreeDeviceFormEntry);
}

void OvlFreeDeviceFormList(OvlDeviceFormList* pList) { FreeList(pList, FreeDeviceFormEntry); }

void GetFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPWSTR pszDir)
{
    pszDir[0] = 0;
    HKEY key;
    if (OpenPrinterUserKey(vendor, printerName, driverName, NULL, FALSE, &key) == ERROR_SUCCESS) {
        ReadText(key, FORM_DIR_VALUE, pszDir, MAX_PATH);
        RegCloseKey(key);
    }
    if (pszDir[0])
        return;
    WCHAR windows[MAX_PATH] = {};
    if (GetWindowsDirectoryW(windows, MAX_PATH) >= 3)
        lstrcpynW(pszDir, windows, 4);
}

DWORD SetFormInitialDir(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR pszDir)
{
    HKEY key;
    if (!pszDir || OpenPrinterUserKey(vendor, printerName, driverName, NULL, TRUE, &key) != ERROR_SUCCESS)
        return 0;
    BOOL ok = WriteText(key, FORM_DIR_VALUE, pszDir);
    RegCloseKey(key);
    return ok ? 1 : 0;
}
