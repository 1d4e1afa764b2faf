// Page lists typed by users ("2,4,6-10"): the parser, the checks against overlapping ranges and
// too many pages, the merging of adjacent ranges and the formatter of the normalised text.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "per_page_entry.h"

#pragma pack(push, 1)
struct PageRange
{
    DWORD dwFrom;
    DWORD dwTo;             // dwFrom <= dwTo
    INT32 nPrintType;
    INT32 nPaperSource;
};
#pragma pack(pop)
static_assert(sizeof(PageRange) == 16 && offsetof(PageRange, nPaperSource) == 12, "PageRange layout");

enum PageRangeResult : DWORD
{
    PR_OK = 0,
    PR_NO_ARGUMENT = 2,      // missing argument, or nothing to check
    PR_FORMAT_FAILED = 3,
    PR_NO_MEMORY = 4,
    PR_OVERLAP = 5,          // the overlapping pages are given back as a page list
    PR_ABOVE_MAX_PAGE = 6,
    PR_LEADING_ZERO = 7,     // includes 0 itself
    PR_EMPTY_NUMBER = 8,
    PR_BAD_CHARACTER = 9,
    PR_EMPTY_PIECE = 10,     // a comma at the start or two in a row
    PR_SECOND_DASH = 11,
    PR_TOO_MANY_PAGES = 12,
    PR_RESULT_COUNT
};

// Longest texts written back: a per-page entry's page field, and a page-list edit field.
#define PER_PAGE_TEXT_CHARS 32
#define PAGE_LIST_TEXT_CHARS 160

// The highest page number and the highest total of pages the parser and checker accept
// (both 9999 at start); callers set them before each use.
void SetPageRangeLimits(DWORD dwMaxPage, DWORD dwMaxTotal);

// 0 when every character is in pszAllowed; 2 null argument, 8 empty text, else for the first
// character outside the set: 10 a comma, 11 a "-", 9 any other.
DWORD CheckPageChars(LPCWSTR pszText, LPCWSTR pszAllowed);
// A page number: digits only (as CheckPageChars), 7 when it begins with "0".
DWORD CheckPageNumber(LPCWSTR pszText);

// Ranges of a page list in text order, in a GlobalAlloc block (null and 0 for an empty text).
// On any error nothing is given out.
DWORD ParsePageList(LPCWSTR pszText, INT32 nPrintType, INT32 nPaperSource, PageRange** ppRanges,
                    DWORD* pcRanges);
// -1, 0, 1 by from, then by to.
int CompareRanges(const PageRange* a, const PageRange* b);
// Sorts ranges with CompareRanges.
void SortRanges(PageRange* pRanges, DWORD cRanges);
// Joins neighbouring sorted ranges that overlap or touch; the joined range keeps the earlier
// one's attributes. 0, or 2 for a missing argument.
DWORD MergeRanges(PageRange* pRanges, DWORD* pcRanges);
// The pages shared by ranges whose attributes conflict, sorted and merged (GlobalAlloc): 5 with
// them, 0 without; 4 out of memory, 2 missing argument.
DWORD FindRangeOverlaps(const PageRange* pSorted, DWORD cRanges, PageRange** ppOverlaps, DWORD* pcOverlaps);
// All arrays together: FindRangeOverlaps, then 12 above the highest total of pages; 2 when
// they hold no range.
DWORD CheckPageRanges(const PageRange* const* ppArrays, const DWORD* pcCounts, DWORD cArrays,
                      PageRange** ppOverlaps, DWORD* pcOverlaps);
// "1-3,5" for the ranges (GlobalAlloc text).
DWORD FormatPageList(const PageRange* pRanges, DWORD cRanges, LPWSTR* ppszText);

// Checks the page fields of a per-page list together and writes each back normalised; on 5
// *ppszConflict gets the overlapping pages (GlobalAlloc text).
DWORD NormalizePerPageRanges(PerPageEntry* pEntries, DWORD cEntries, LPWSTR* ppszConflict);
// The same for one page-list text in a buffer of at least PAGE_LIST_TEXT_CHARS + 1 characters.
DWORD NormalizePageRangeText(LPWSTR pszText, LPWSTR* ppszConflict);
// TRUE for a page list as its dialog stores it: normalised ("1-3,5"), pages 1 to dwMaxPage, at
// most dwMaxTotal pages named, at most PAGE_LIST_TEXT_CHARS characters. The limits are set for
// the call and put back to 9999.
BOOL IsStoredPageList(LPCWSTR pszText, DWORD dwMaxPage, DWORD dwMaxTotal);
