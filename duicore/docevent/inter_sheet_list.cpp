// The inter-sheet list at print time: read from the job owner's key under the printer name the
// job's own computer knows, handed whole to the renderer at the start of the document (and again
// at a page start when the renderer lost it), and the page-range search of its entries.
#include "docevent/job_inter_sheet_list.h"

#include <strsafe.h>
#include <string.h>
#include "docevent/doc_event_steps.h"
#include "docevent/job_block.h"
#include "job_owner_key.h"
#include "printer_queries.h"
#include "private_escapes.h"
#include "ui_binding.h"

namespace {


LPCWSTR SkipBackslashes(LPCWSTR name)
{
    while (*name == L'\\')
        name++;
    return name;
}

// A stored entry's texts end inside their fields, whatever the registry held.
void TerminateEntryTexts(PerPageEntry *entry)
{
    entry->szPageNumber[ARRAYSIZE(entry->szPageNumber) - 1] = 0;
    entry->TabText.szText[ARRAYSIZE(entry->TabText.szText) - 1] = 0;
    entry->TabText.szFontName[ARRAYSIZE(entry->TabText.szFontName) - 1] = 0;
}

// The decimal number at the start of [p, end) as a C runtime's wide atoi reads it: blanks, a
// sign, digits; 0 when there are none. Held to the INT range.
INT LeadingInt(LPCWSTR p, LPCWSTR end)
{
    while (p < end && (*p == L' ' || *p == L'\t'))
        p++;
    BOOL negative = FALSE;
    if (p < end && (*p == L'+' || *p == L'-'))
        negative = *p++ == L'-';
    LONGLONG value = 0;
    for (; p < end && *p >= L'0' && *p <= L'9'; p++)
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (*p - L'0');
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return (INT)(negative ? -value : value);
}

// Whether one entry's page text covers page; -1 when an item holds a third number.
int PageTextCovers(LPCWSTR text, INT page)
{
    LPCWSTR item = text;
    for (;;) {
        LPCWSTR end = item;
        while (*end && *end != L',')
            end++;
        LPCWSTR dash = item;
        while (dash < end && *dash != L'-')
            dash++;
        INT low = LeadingInt(item, dash), high = low;
        if (dash < end) {
            LPCWSTR second = dash + 1, stop = second;
            while (stop < end && *stop != L'-')
                stop++;
            if (stop < end)
                return -1;
            high = LeadingInt(second, stop);
        }
        if (low <= page && page <= high)
            return 1;
        if (!*end)
            return 0;
        item = end + 1;
    }
}

}  // namespace

BOOL ReadJobKeyNames(HANDLE hPrinter, JobKeyNames *names)
{
    if (!names)
        return FALSE;
    memset(names, 0, sizeof *names);
    if (!GetUiCompanyName(names->vendor, JOB_KEY_NAME_UNITS))
        return FALSE;
    GetPrinterNameText(hPrinter, names->printer, JOB_KEY_NAME_UNITS);
    GetDriverNameText(hPrinter, names->driver);
    return TRUE;
}

HKEY OpenJobInterSheetListKey(LPCWSTR machine, LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver, INT list)
{
    WCHAR qualified[PRINTER_KEY_NAME_CHARS];
    if (!vendor || !printer || !driver ||
        QualifyPrinterNameForJob(SkipBackslashes(printer), machine, qualified, ARRAYSIZE(qualified)) != ERROR_SUCCESS)
        return NULL;
    WCHAR path[USER_KEY_PATH_CHARS];
    if (FAILED(StringCchPrintfW(path, ARRAYSIZE(path), L"Software\\%s\\%s\\%s\\InterSheetList%d", vendor, driver,
                                qualified, list)))
        return NULL;
    // Reading makes no key: a list that was never stored reads as the empty list.
    HKEY key = NULL;
    if (OpenJobOwnerKey(FALSE, path, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return NULL;
    return key;
}

InterSheetListRec *ReadJobInterSheetList(LPCWSTR machine, LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver, INT list)
{
    HKEY key = OpenJobInterSheetListKey(machine, vendor, printer, driver, list);
    InterSheetListRec *rec = ReadInterSheetListFromKey(key, TRUE);
    if (key)
        RegCloseKey(key);
    for (DWORD i = 0; rec && rec->pEntries && i < rec->ISPerPageNum; i++)
        TerminateEntryTexts(&rec->pEntries[i]);
    return rec;
}

InterSheetListRec *ReadInterSheetListForJob(HANDLE hPrinter, DWORD jobId, LPCWSTR vendor, LPCWSTR printer,
                                            LPCWSTR driver, INT list)
{
    WCHAR machine[PRINTER_KEY_NAME_CHARS];
    BOOL haveMachine = GetJobMachineName(hPrinter, jobId, machine, ARRAYSIZE(machine));
    return ReadJobInterSheetList(haveMachine ? machine : NULL, vendor, printer, driver, list);
}

const PerPageEntry *FindPerPageEntry(const InterSheetListRec *list, DWORD start, INT page, DWORD *index)
{
    if (!list || !list->pEntries)
        return NULL;
    for (DWORD i = start; i < list->ISPerPageNum; i++) {
        int covers = PageTextCovers(list->pEntries[i].szPageNumber, page);
        if (covers < 0)
            return NULL;
        if (covers) {
            if (index)
                *index = i;
            return &list->pEntries[i];
        }
    }
    return NULL;
}

int SendInterSheetList(HANDLE hPrinter, HDC hdc)
{
    BYTE *block = ReadJobBlock(hdc);
    if (!block)
        return 1;
    // The names of the owner's key only for a job that uses a list.
    const OEMDEV *oem = JobBlockOemDev(block);
    InterSheetListRec *list = NULL;
    JobKeyNames names;
    if (oem->CoverMFP.bUsePerPageSet && ReadJobKeyNames(hPrinter, &names))
        list = ReadInterSheetListForJob(hPrinter, JobBlockU32(block, JOB_BLOCK_OPEN_JOB_ID), names.vendor,
                                        names.printer, names.driver, oem->CoverMFP.nPerPageList);
    FreeJobBlock(block);
    if (!list)
        return 1;
    // One block: the head, then the entries; the renderer points the head at its own copy.
    DWORD count = list->pEntries ? list->ISPerPageNum : 0;
    DWORD cb = (DWORD)sizeof(InterSheetListRec) + count * (DWORD)sizeof(PerPageEntry);
    BYTE *buffer = (BYTE *)GlobalAlloc(GPTR, cb);
    if (buffer) {
        memcpy(buffer, list, sizeof(InterSheetListRec));
        memcpy(buffer + offsetof(InterSheetListRec, ISPerPageNum), &count, sizeof count);
        if (count)
            memcpy(buffer + sizeof(InterSheetListRec), list->pEntries, count * sizeof(PerPageEntry));
        ExtEscape(hdc, ESC_INTER_SHEET_LIST, (int)cb, (LPCSTR)buffer, 0, NULL);
        GlobalFree(buffer);
    }
    FreeInterSheetList(list);
    return 1;
}
