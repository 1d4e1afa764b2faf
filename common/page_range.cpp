// Page lists: parsing, overlap and total checks, merging and formatting.
#include "page_range.h"

#include <stdlib.h>
#include <string.h>
#include <strsafe.h>

// The limits a caller sets before a check, its thread's own: the renderer checks a job's record on
// the job's thread while other jobs do the same.
static thread_local DWORD g_dwMaxPage = 9999;
static thread_local DWORD g_dwMaxTotal = 9999;

// Paper sources that form a class of their own in the overlap check.
#define PAPER_SOURCE_CLASS_A 1001
#define PAPER_SOURCE_CLASS_B 1002
// The paper-source attribute of a page list typed outside a per-page list.
#define PLAIN_LIST_PAPER_SOURCE 0x7FFF

static const WCHAR kDigits[] = L"0123456789";
static const WCHAR kListChars[] = L"0123456789-,";

namespace {

bool InSet(WCHAR c, LPCWSTR pszSet)
{
    for (; *pszSet; pszSet++)
        if (*pszSet == c)
            return true;
    return false;
}

// A growable GlobalAlloc array of ranges.
struct RangeList
{
    PageRange* p;
    DWORD count;
    DWORD capacity;
};

BOOL ListAppend(RangeList* pList, const PageRange& r)
{
    if (pList->count == pList->capacity) {
        DWORD capacity = pList->capacity ? pList->capacity * 2 : 8;
        if (capacity > 0x7FFFFFFF / sizeof(PageRange))
            return FALSE;
        PageRange* p = (PageRange*)GlobalAlloc(GPTR, capacity * sizeof(PageRange));
        if (!p)
            return FALSE;
        if (pList->count)
            memcpy(p, pList->p, pList->count * sizeof(PageRange));
        if (pList->p)
            GlobalFree((HGLOBAL)pList->p);
        pList->p = p;
        pList->capacity = capacity;
    }
    pList->p[pList->count++] = r;
    return TRUE;
}

void ListFree(RangeList* pList)
{
    if (pList->p)
        GlobalFree((HGLOBAL)pList->p);
    pList->p = NULL;
    pList->count = pList->capacity = 0;
}

// One number of a piece (cch characters at pch): checked, then read; values above the highest
// page number stop the reading before they could overflow.
DWORD ReadPageNumber(LPCWSTR pch, DWORD cch, DWORD* pValue)
{
    WCHAR text[16];
    if (cch >= ARRAYSIZE(text)) {
        // Longer than any page number: only its characters still decide the error.
        for (DWORD i = 0; i < cch; i++)
            if (!InSet(pch[i], kDigits))
                return pch[i] == L'-' ? PR_SECOND_DASH : PR_BAD_CHARACTER;
        return pch[0] == L'0' ? PR_LEADING_ZERO : PR_ABOVE_MAX_PAGE;
    }
    memcpy(text, pch, cch * sizeof(WCHAR));
    text[cch] = 0;
    DWORD code = CheckPageNumber(text);
    if (code != PR_OK)
        return code;
    ULONGLONG value = 0;
    for (DWORD i = 0; i < cch; i++)
        value = value * 10 + (DWORD)(text[i] - L'0');
    if (value > g_dwMaxPage)
        return PR_ABOVE_MAX_PAGE;
    *pValue = (DWORD)value;
    return PR_OK;
}

// One piece "a" or "a-b" (cch characters) as a range.
DWORD ParsePiece(LPCWSTR pch, DWORD cch, INT32 nPrintType, INT32 nPaperSource, PageRange* pOut)
{
    DWORD dash = 0;
    while (dash < cch && pch[dash] != L'-')
        dash++;
    DWORD first = 0, second = 0;
    DWORD code = ReadPageNumber(pch, dash, &first);
    if (code == PR_OK && dash < cch)
        code = ReadPageNumber(pch + dash + 1, cch - dash - 1, &second);
    else
        second = first;
    if (code != PR_OK)
        return code;
    pOut->dwFrom = first < second ? first : second;
    pOut->dwTo = first < second ? second : first;
    pOut->nPrintType = nPrintType;
    pOut->nPaperSource = nPaperSource;
    return PR_OK;
}

int CompareForSort(const void* a, const void* b)
{
    return CompareRanges((const PageRange*)a, (const PageRange*)b);
}

bool SourceInClass(INT32 source) { return source == PAPER_SOURCE_CLASS_A || source == PAPER_SOURCE_CLASS_B; }

bool AttributesConflict(const PageRange& a, const PageRange& b)
{
    return ((a.nPrintType != 0) == (b.nPrintType != 0)) && (SourceInClass(a.nPaperSource) == SourceInClass(b.nPaperSource));
}

// Sorted ranges merged, then formatted into a GlobalAlloc text.
DWORD MergeAndFormat(PageRange* pRanges, DWORD cRanges, LPWSTR* ppszText)
{
    MergeRanges(pRanges, &cRanges);
    return FormatPageList(pRanges, cRanges, ppszText);
}

// Copies at most cchMax characters of a GlobalAlloc text into a buffer of cchMax + 1, frees it.
void WriteBack(LPWSTR pszDest, DWORD cchMax, LPWSTR pszText)
{
    lstrcpynW(pszDest, pszText, (int)cchMax + 1);
    GlobalFree((HGLOBAL)pszText);
}

}  // namespace

void SetPageRangeLimits(DWORD dwMaxPage, DWORD dwMaxTotal)
{
    g_dwMaxPage = dwMaxPage;
    g_dwMaxTotal = dwMaxTotal;
}

DWORD CheckPageChars(LPCWSTR pszText, LPCWSTR pszAllowed)
{
    if (!pszText || !pszAllowed)
        return PR_NO_ARGUMENT;
    if (!*pszText)
        return PR_EMPTY_NUMBER;
    for (; *pszText; pszText++) {
        if (InSet(*pszText, pszAllowed))
            continue;
        return *pszText == L',' ? PR_EMPTY_PIECE : *pszText == L'-' ? PR_SECOND_DASH : PR_BAD_CHARACTER;
    }
    return PR_OK;
}

DWORD CheckPageNumber(LPCWSTR pszText)
{
    DWORD code = CheckPageChars(pszText, kDigits);
    if (code == PR_OK && pszText[0] == L'0')
        return PR_LEADING_ZERO;
    return code;
}

DWORD ParsePageList(LPCWSTR pszText, INT32 nPrintType, INT32 nPaperSource, PageRange** ppRanges,
                    DWORD* pcRanges)
{
    if (!pszText || !ppRanges || !pcRanges)
        return PR_NO_ARGUMENT;
    *ppRanges = NULL;
    *pcRanges = 0;
    if (!*pszText)
        return PR_OK;
    DWORD code = CheckPageChars(pszText, kListChars);
    if (code != PR_OK)
        return code;
    RangeList list = {NULL, 0, 0};
    DWORD pos = 0;
    while (pszText[pos]) {
        if (pszText[pos] == L',') {
            code = PR_EMPTY_PIECE;
            break;
        }
        DWORD end = pos;
        while (pszText[end] && pszText[end] != L',')
            end++;
        PageRange r;
        code = ParsePiece(pszText + pos, end - pos, nPrintType, nPaperSource, &r);
        if (code == PR_OK && !ListAppend(&list, r))
            code = PR_NO_MEMORY;
        if (code != PR_OK)
            break;
        pos = pszText[end] ? end + 1 : end;   // a comma at the very end ends the list
    }
    if (code != PR_OK) {
        ListFree(&list);
        return code;
    }
    *ppRanges = list.p;
    *pcRanges = list.count;
    return PR_OK;
}

int CompareRanges(const PageRange* a, const PageRange* b)
{
    if (a->dwFrom != b->dwFrom)
        return a->dwFrom < b->dwFrom ? -1 : 1;
    if (a->dwTo != b->dwTo)
        return a->dwTo < b->dwTo ? -1 : 1;
    return 0;
}

void SortRanges(PageRange* pRanges, DWORD cRanges)
{
    if (pRanges && cRanges > 1)
        qsort(pRanges, cRanges, sizeof(PageRange), CompareForSort);
}

DWORD MergeRanges(PageRange* pRanges, DWORD* pcRanges)
{
    if (!pRanges || !pcRanges)
        return PR_NO_ARGUMENT;
    DWORD count = *pcRanges;
    DWORD i = count > 1 ? count - 2 : 0;
    while (count > 1) {
        PageRange& earlier = pRanges[i];
        const PageRange& later = pRanges[i + 1];
        // Ranges join only when they overlap or touch from both sides.
        bool touch = (ULONGLONG)later.dwFrom <= (ULONGLONG)earlier.dwTo + 1 &&
                     (ULONGLONG)earlier.dwFrom <= (ULONGLONG)later.dwTo + 1;
        if (touch) {
            earlier.dwFrom = earlier.dwFrom < later.dwFrom ? earlier.dwFrom : later.dwFrom;
            earlier.dwTo = earlier.dwTo > later.dwTo ? earlier.dwTo : later.dwTo;
            memmove(&pRanges[i + 1], &pRanges[i + 2], (count - i - 2) * sizeof(PageRange));
            count--;
            // The grown range may now reach the one that moved up behind it.
            if (i + 1 < count)
                continue;
        }
        if (i == 0)
            break;
        i--;
    }
    *pcRanges = count;
    return PR_OK;
}

DWORD FindRangeOverlaps(const PageRange* pSorted, DWORD cRanges, PageRange** ppOverlaps, DWORD* pcOverlaps)
{
    if (!ppOverlaps || !pcOverlaps || (!pSorted && cRanges))
        return PR_NO_ARGUMENT;
    *ppOverlaps = NULL;
    *pcOverlaps = 0;
    RangeList list = {NULL, 0, 0};
    for (DWORD i = 0; i + 1 < cRanges; i++) {
        for (DWORD j = i + 1; j < cRanges; j++) {
            const PageRange& a = pSorted[i];
            const PageRange& b = pSorted[j];
            DWORD from = a.dwFrom > b.dwFrom ? a.dwFrom : b.dwFrom;
            DWORD to = a.dwTo < b.dwTo ? a.dwTo : b.dwTo;
            if (from > to || !AttributesConflict(a, b))
                continue;
            PageRange shared = {from, to, 0, 0};
            if (!ListAppend(&list, shared)) {
                ListFree(&list);
                return PR_NO_MEMORY;
            }
        }
    }
    if (list.count == 0)
        return PR_OK;
    SortRanges(list.p, list.count);
    MergeRanges(list.p, &list.count);
    *ppOverlaps = list.p;
    *pcOverlaps = list.count;
    return PR_OVERLAP;
}

DWORD CheckPageRanges(const PageRange* const* ppArrays, const DWORD* pcCounts, DWORD cArrays,
                      PageRange** ppOverlaps, DWORD* pcOverlaps)
{
    if (!ppArrays || !pcCounts || !ppOverlaps || !pcOverlaps)
        return PR_NO_ARGUMENT;
    *ppOverlaps = NULL;
    *pcOverlaps = 0;
    RangeList all = {NULL, 0, 0};
    for (DWORD a = 0; a < cArrays; a++) {
        for (DWORD i = 0; ppArrays[a] && i < pcCounts[a]; i++) {
            if (!ListAppend(&all, ppArrays[a][i])) {
                ListFree(&all);
                return PR_NO_MEMORY;
            }
        }
    }
    if (all.count == 0)
        return PR_NO_ARGUMENT;
    SortRanges(all.p, all.count);
    DWORD code = FindRangeOverlaps(all.p, all.count, ppOverlaps, pcOverlaps);
    if (code == PR_OK) {
        ULONGLONG total = 0;
        for (DWORD i = 0; i < all.count; i++)
            total += (ULONGLONG)all.p[i].dwTo - all.p[i].dwFrom + 1;
        if (total > g_dwMaxTotal)
            code = PR_TOO_MANY_PAGES;
    }
    ListFree(&all);
    return code;
}

DWORD FormatPageList(const PageRange* pRanges, DWORD cRanges, LPWSTR* ppszText)
{
    if (!ppszText || (!pRanges && cRanges))
        return PR_NO_ARGUMENT;
    *ppszText = NULL;
    // Each range at most ",4294967295-4294967295".
    const DWORD cchRange = 22;
    if (cRanges > (0x7FFFFFFF / sizeof(WCHAR) - 1) / cchRange)
        return PR_NO_MEMORY;
    DWORD cch = cRanges * cchRange + 1;
    LPWSTR pszText = (LPWSTR)GlobalAlloc(GPTR, cch * sizeof(WCHAR));
    if (!pszText)
        return PR_NO_MEMORY;
    DWORD used = 0;
    for (DWORD i = 0; i < cRanges; i++) {
        const PageRange& r = pRanges[i];
        LPCWSTR format = r.dwFrom < r.dwTo ? (i ? L",%u-%u" : L"%u-%u") : (i ? L",%u" : L"%u");
        if (FAILED(StringCchPrintfW(pszText + used, cch - used, format, r.dwFrom, r.dwTo))) {
            GlobalFree((HGLOBAL)pszText);
            return PR_FORMAT_FAILED;
        }
        used += (DWORD)lstrlenW(pszText + used);
    }
    *ppszText = pszText;
    return PR_OK;
}

DWORD NormalizePerPageRanges(PerPageEntry* pEntries, DWORD cEntries, LPWSTR* ppszConflict)
{
    if (!pEntries || !ppszConflict || cEntries == 0)
        return PR_NO_ARGUMENT;
    *ppszConflict = NULL;
    PageRange** ppRanges = (PageRange**)GlobalAlloc(GPTR, cEntries * sizeof(PageRange*));
    DWORD* pcRanges = (DWORD*)GlobalAlloc(GPTR, cEntries * sizeof(DWORD));
    DWORD code = ppRanges && pcRanges ? PR_OK : PR_NO_MEMORY;
    for (DWORD e = 0; code == PR_OK && e < cEntries; e++) {
        // The stored field may lack its terminator: only its own characters are read.
        WCHAR text[ARRAYSIZE(pEntries[e].szPageNumber) + 1];
        lstrcpynW(text, pEntries[e].szPageNumber, ARRAYSIZE(text));
        code = ParsePageList(text, pEntries[e].nPrintType, pEntries[e].nPaperSource, &ppRanges[e], &pcRanges[e]);
        if (code == PR_OK && pcRanges[e] == 0)
            code = PR_NO_ARGUMENT;
        if (code == PR_OK)
            SortRanges(ppRanges[e], pcRanges[e]);
    }
    PageRange* pOverlaps = NULL;
    DWORD cOverlaps = 0;
    if (code == PR_OK)
        code = CheckPageRanges(ppRanges, pcRanges, cEntries, &pOverlaps, &cOverlaps);
    if (code == PR_OVERLAP) {
        DWORD formatted = FormatPageList(pOverlaps, cOverlaps, ppszConflict);
        if (formatted != PR_OK)
            code = formatted;
    }
    for (DWORD e = 0; code == PR_OK && e < cEntries; e++) {
        LPWSTR pszText = NULL;
        code = MergeAndFormat(ppRanges[e], pcRanges[e], &pszText);
        if (code == PR_OK)
            WriteBack(pEntries[e].szPageNumber, PER_PAGE_TEXT_CHARS, pszText);
    }
    if (pOverlaps)
        GlobalFree((HGLOBAL)pOverlaps);
    for (DWORD e = 0; ppRanges && e < cEntries; e++)
        if (ppRanges[e])
            GlobalFree((HGLOBAL)ppRanges[e]);
    if (ppRanges)
        GlobalFree((HGLOBAL)ppRanges);
    if (pcRanges)
        GlobalFree((HGLOBAL)pcRanges);
    return code;
}

DWORD NormalizePageRangeText(LPWSTR pszText, LPWSTR* ppszConflict)
{
    if (!pszText || !ppszConflict)
        return PR_NO_ARGUMENT;
    *ppszConflict = NULL;
    PageRange* pRanges = NULL;
    DWORD cRanges = 0;
    DWORD code = ParsePageList(pszText, 0, PLAIN_LIST_PAPER_SOURCE, &pRanges, &cRanges);
    if (code == PR_OK && cRanges == 0)
        code = PR_NO_ARGUMENT;
    PageRange* pOverlaps = NULL;
    DWORD cOverlaps = 0;
    if (code == PR_OK) {
        SortRanges(pRanges, cRanges);
        const PageRange* arrays[1] = {pRanges};
        code = CheckPageRanges(arrays, &cRanges, 1, &pOverlaps, &cOverlaps);
    }
    if (code == PR_OVERLAP) {
        DWORD formatted = FormatPageList(pOverlaps, cOverlaps, ppszConflict);
        if (formatted != PR_OK)
            code = formatted;
    }
    if (code == PR_OK) {
        LPWSTR pszNew = NULL;
        code = MergeAndFormat(pRanges, cRanges, &pszNew);
        if (code == PR_OK)
            WriteBack(pszText, PAGE_LIST_TEXT_CHARS, pszNew);
    }
    if (pOverlaps)
        GlobalFree((HGLOBAL)pOverlaps);
    if (pRanges)
        GlobalFree((HGLOBAL)pRanges);
    return code;
}

BOOL IsStoredPageList(LPCWSTR pszText, DWORD dwMaxPage, DWORD dwMaxTotal)
{
    if (!pszText || lstrlenW(pszText) > PAGE_LIST_TEXT_CHARS)
        return FALSE;
    WCHAR text[PAGE_LIST_TEXT_CHARS + 1] = {};
    lstrcpynW(text, pszText, ARRAYSIZE(text));
    LPWSTR conflict = NULL;
    SetPageRangeLimits(dwMaxPage, dwMaxTotal);
    DWORD result = NormalizePageRangeText(text, &conflict);
    SetPageRangeLimits(9999, 9999);
    if (conflict)
        GlobalFree(conflict);
    return result == PR_OK && lstrcmpW(text, pszText) == 0;
}
