// Per-page settings of the job header and the tab image: page ranges renumbered for inserted
// tab sheets, the "PerPageSet" expansion per list entry, the tab image's recording and sheet.
#include "job/per_page.h"

#include <stdio.h>
#include <string.h>
#include "job/capture_buffer.h"
#include "job/job_state.h"
#include "model_info.h"
#include "pjl/owner_registry.h"
#include "job/page_begin.h"
#include "job/page_records.h"
#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_session.h"
#include "pjl/pjl_command_table.h"
#include "pjl/pjl_job_header.h"
#include "pjl/pjl_resolver.h"
#include "pjl/pjl_variables.h"
#include "option_list.h"
#include "settings_queries.h"

// The print type of an entry that inserts a sheet; together with tab paper and tab text it makes
// the entry a tab sheet that moves later page numbers.
#define PRINT_TYPE_INSERTED 0
#define EMBEDED_HANDLERS 10
#define PAGE_LIST_MAX_PAGE 65535
#define PJL_VALUE_TEXT_SIZE 512

namespace {

// A size of zero still asks for one byte, so null means that memory ran out and not that the list
// was empty.
void* AllocZero(SIZE_T cb) { return GlobalAlloc(GPTR, cb ? cb : 1); }
void FreeBlock(void* p)
{
    if (p)
        GlobalFree(p);
}

// A decimal number at *pp (blanks and a sign first); *pp moves past it.
template <class C>
INT32 ReadDecimal(const C** pp)
{
    const C* p = *pp;
    while (*p == ' ')
        p++;
    BOOL negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    // Digits stop being added once the value reaches the INT32 limit, so the 64-bit sum cannot
    // overflow however long the number is; the result is then clamped. The digits are still
    // consumed, which leaves the pointer behind the whole number.
    INT64 v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (v < 0x7FFFFFFF)
            v = v * 10 + (*p - '0');
    *pp = p;
    if (v > 0x7FFFFFFF)
        v = 0x7FFFFFFF;
    return (INT32)(negative ? -v : v);
}

// The pieces of a comma-separated page list as pairs ("a-b" or "a"); empty pieces skipped.
// Calls add(from, to) for each; answers the number of pieces.
template <class C, class Add>
DWORD SplitPageList(const C* text, Add add)
{
    // "1-3,,5" calls add(1, 3) and add(5, 5) and answers 2. A piece without digits is not empty:
    // it counts as page 0. Callers run this twice, first to count and then to fill an array of
    // that size, so both passes must see the same text.
    DWORD n = 0;
    while (*text) {
        if (*text == ',') {
            text++;
            continue;
        }
        const C* p = text;
        INT32 from = ReadDecimal(&p);
        INT32 to = from;
        if (*p == '-') {
            p++;
            to = ReadDecimal(&p);
        }
        add(from, to);
        n++;
        // Whatever follows the number or range is ignored up to the next comma.
        while (*p && *p != ',')
            p++;
        text = p;
    }
    return n;
}

// The entry's page text with at most its field's characters, terminated.
void EntryText(const PerPageEntry* e, WCHAR* out, DWORD cch)
{
    // The whole field is copied, terminated or not, so out needs at least the field's size and cch
    // must be the length of out. A field filled to the end loses its last character to the
    // terminator.
    memcpy(out, e->szPageNumber, sizeof e->szPageNumber);
    out[cch - 1] = 0;
}

BOOL EntryHasTab(const PerPageEntry* e)
{
    // Tab paper alone does not make a tab; the entry needs a text as well.
    WCHAR first;
    memcpy(&first, &e->TabText.szText[0], sizeof first);
    return e->fgUseTabPaper && first != 0;
}

// The records of an entry list, sorted by pointer and shifted for the tab sheets; null when
// there are none or no memory.
PageRangeRecord** SortedShifted(PageRangeRecord* pRecords, DWORD cCount)
{
    if (!pRecords || !cCount)
        return nullptr;
    PageRangeRecord** pp = (PageRangeRecord**)AllocZero(cCount * sizeof(PageRangeRecord*));
    if (!pp)
        return nullptr;
    // Sorting moves pointers and leaves the records in list order. The shift writes through the
    // pointers, so callers can walk the records by entry and still read the new page numbers.
    for (DWORD i = 0; i < cCount; i++)
        pp[i] = &pRecords[i];
    SortRecords(pp, cCount, sizeof(PageRangeRecord*), CompareRangeRecords);
    ShiftForTabSheets(pp, cCount);
    return pp;
}

void AppendRange(char* text, DWORD from, DWORD to, BOOL first)
{
    char piece[32];
    if (from == to)
        snprintf(piece, sizeof piece, first ? "%lu" : ",%lu", (unsigned long)from);
    else
        snprintf(piece, sizeof piece, first ? "%lu-%lu" : ",%lu-%lu", (unsigned long)from, (unsigned long)to);
    // Only whole ranges: a number cut short would name another page.
    size_t used = strlen(text), cb = strlen(piece);
    // The strict comparison leaves room for the terminator that is copied along with the piece.
    if (used + cb < PER_PAGE_TEXT_SIZE)
        memcpy(text + used, piece, cb + 1);
}

// A page text of the field's size from the entry's own text, ending at a whole range.
void CopyWholeRanges(const PerPageEntry* e, char* out)
{
    WCHAR text[ARRAYSIZE(e->szPageNumber)];
    EntryText(e, text, ARRAYSIZE(text));
    // Three bytes are reserved for each character, plus a terminator.
    char all[3 * ARRAYSIZE(text) + 1] = {};
    WideToMultiByteAlloc(text, -1, all, sizeof all, GetACP());
    all[sizeof all - 1] = 0;
    size_t n = strlen(all);
    // If the field held 8 bytes, "1-3,5,12" would be cut at 7 characters, in the middle of 12, and
    // then go back to "1-3,5". A text without a comma in the part that fits becomes empty, because
    // no whole range can be kept.
    if (n >= PER_PAGE_TEXT_SIZE) {
        n = PER_PAGE_TEXT_SIZE - 1;
        // Cut back to the last comma unless the next character starts a new range anyway.
        if (all[n] != ',') {
            while (n > 0 && all[n - 1] != ',')
                n--;
            if (n > 0)
                n--;
        }
    }
    memcpy(out, all, n);
    out[n] = 0;
}

// Ends an expansion, also a half-allocated one. The list itself belongs to the job and is only
// forgotten; with pList null, ExpandedEntry finds no entry and the per-page formatters answer
// FALSE.
void FreeExpansion(PerPageState& s)
{
    FreeBlock(s.pTextBlock);
    FreeBlock(s.ppTexts);
    FreeBlock(s.pPrintValues);
    s.pTextBlock = nullptr;
    s.ppTexts = nullptr;
    s.pPrintValues = nullptr;
    s.pList = nullptr;
    s.wEntry = 0;
}

// Ends a tab recording: the page buffer and capturing it replaced are put back; answers the
// recording's buffer (null when none is being recorded).
CaptureBuffer* TakeTabRecording(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    CaptureBuffer* tab = (CaptureBuffer*)pdev->perPage.pTabBuffer;
    if (!tab)
        return nullptr;
    // The saved values are put back exactly, so a recording started inside a captured page returns
    // to that page, and one started outside returns to direct output. Clearing pTabBuffer marks
    // the recording as over, and the caller now owns the buffer.
    job.pPageBuffer = (CaptureBuffer*)job.pSavedPageBuffer;
    job.dwCapturing = job.dwSavedCapturing;
    job.pSavedPageBuffer = nullptr;
    job.dwSavedCapturing = 0;
    pdev->perPage.pTabBuffer = nullptr;
    return tab;
}

}  // namespace

/* Page ranges ------------------------------------------------------------------------------ */

PageRangeRecord* ParseEntryRanges(const PerPageEntry* pEntry, DWORD dwEntry, DWORD* pcCount)
{
    *pcCount = 0;
    WCHAR text[ARRAYSIZE(pEntry->szPageNumber)];
    EntryText(pEntry, text, ARRAYSIZE(text));
    // The first pass counts the pieces so that the array can be allocated in one go; the second
    // fills it in the same order.
    DWORD n = SplitPageList(text, [](INT32, INT32) {});
    if (!n)
        return nullptr;
    PageRangeRecord* p = (PageRangeRecord*)AllocZero(n * sizeof(PageRangeRecord));
    if (!p)
        return nullptr;
    DWORD i = 0;
    // Tab flag and print type belong to the entry, so all its ranges share them.
    DWORD hasTab = EntryHasTab(pEntry) ? 1 : 0;
    INT32 printType = pEntry->nPrintType;
    SplitPageList(text, [&](INT32 from, INT32 to) {
        PageRangeRecord& r = p[i];
        r.dwPrintType = (DWORD)printType;
        r.nPrintValue = printType;
        r.dwHasTab = hasTab;
        r.dwEntry = dwEntry;
        r.dwRange = i;
        // Original and new numbers start out equal. Sorting goes by the originals, while the tab
        // shift changes the new ones.
        r.dwFrom = r.dwNewFrom = (DWORD)from;
        r.dwTo = r.dwNewTo = (DWORD)to;
        i++;
    });
    *pcCount = n;
    return p;
}

PageRangeRecord* CollectPageRanges(const PerPageEntry* pEntries, DWORD cEntries, DWORD* pcCount)
{
    *pcCount = 0;
    PageRangeRecord* all = nullptr;
    DWORD total = 0;
    for (DWORD k = 0; k < cEntries; k++) {
        DWORD n = 0;
        PageRangeRecord* p = ParseEntryRanges(&pEntries[k], k, &n);
        // An entry without pages adds nothing, but its index stays used up: dwEntry is the
        // position in the entry list, not among the entries that have ranges.
        if (!p)
            continue;
        PageRangeRecord* grown = (PageRangeRecord*)AllocZero((total + n) * sizeof(PageRangeRecord));
        // When the array cannot grow, everything collected so far is dropped. The caller's count
        // is still 0, as it is set at the very end.
        if (!grown) {
            FreeBlock(p);
            FreeBlock(all);
            return nullptr;
        }
        if (all)
            memcpy(grown, all, total * sizeof(PageRangeRecord));
        memcpy(grown + total, p, n * sizeof(PageRangeRecord));
        FreeBlock(all);
        FreeBlock(p);
        all = grown;
        total += n;
    }
    *pcCount = total;
    return all;
}

void SwapBytes(void* a, void* b, DWORD cb)
{
    BYTE* x = (BYTE*)a;
    BYTE* y = (BYTE*)b;
    for (DWORD i = 0; i < cb; i++) {
        BYTE t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

void SortRecords(void* pRecords, DWORD cCount, DWORD cbRecord, int (*compare)(const void*, const void*))
{
    // A quicksort in place that recurses into the lower part and loops on the upper one. With
    // 5,8,3,6 the pivot 5 leads to 5,3,6,8 and then 3,5,6,8; the loop goes on with 6,8. Records
    // that compare equal may change places.
    BYTE* base = (BYTE*)pRecords;
    while (cCount > 1) {
        // The first element is the pivot; those above it go to the end.
        DWORD low = 1, high = cCount;
        while (low < high) {
            // After a swap low stays where it is, because the record brought in from the end has
            // not been compared yet.
            if (compare(base + low * cbRecord, base) > 0)
                SwapBytes(base + low * cbRecord, base + --high * cbRecord, cbRecord);
            else
                low++;
        }
        // Records 1 to low - 1 are now not above the pivot. Swapping it with the last of them puts
        // it in its final place, so neither part needs to include it again.
        SwapBytes(base, base + (low - 1) * cbRecord, cbRecord);
        SortRecords(base, low - 1, cbRecord, compare);
        base += low * cbRecord;
        cCount -= low;
    }
}

int CompareRangeRecords(const void* a, const void* b)
{
    // The sorted array holds pointers, hence the double indirection; ComparePagePairs gets the
    // pairs themselves.
    const PageRangeRecord* x = *(PageRangeRecord* const*)a;
    const PageRangeRecord* y = *(PageRangeRecord* const*)b;
    // The end page decides before the start page. A range that reaches beyond a tab's page
    // therefore sorts behind the tab, where ShiftForTabSheets can still move it.
    if (x->dwTo != y->dwTo)
        return x->dwTo < y->dwTo ? -1 : 1;
    if (x->dwFrom != y->dwFrom)
        return x->dwFrom < y->dwFrom ? -1 : 1;
    return 0;
}

int ComparePagePairs(const void* a, const void* b)
{
    const PagePair* x = (const PagePair*)a;
    const PagePair* y = (const PagePair*)b;
    if (x->nTo != y->nTo)
        return x->nTo < y->nTo ? -1 : 1;
    if (x->nFrom != y->nFrom)
        return x->nFrom < y->nFrom ? -1 : 1;
    return 0;
}

void ShiftForTabSheets(PageRangeRecord** ppSorted, DWORD cCount)
{
    // With a tab entry for page 3 and another entry for 5-6, the tab becomes page 4 and the other
    // range 6-7. The array must be sorted by CompareRangeRecords, since only the records behind a
    // tab are moved.
    for (DWORD i = 0; i < cCount; i++) {
        PageRangeRecord* r = ppSorted[i];
        if (r->dwPrintType != PRINT_TYPE_INSERTED || !r->dwHasTab)
            continue;
        // Taken from the new number, which already includes the tabs handled before: tabs at 3 and
        // 5 end up at 4 and 7.
        DWORD f = r->dwNewFrom;
        r->dwNewFrom++;
        r->dwNewTo++;
        // The tab sheet counts as a printed page, so FormatPpsParam2 writes PRINT for it and not
        // BLANK. dwPrintType keeps its value, by which RenumberPageList still recognises the tab.
        r->nPrintValue = 1;
        for (DWORD j = i + 1; j < cCount; j++) {
            // Start and end are tested separately: for a tab at 3, the range 2-10 keeps its start
            // and becomes 2-11.
            if (ppSorted[j]->dwNewFrom > f)
                ppSorted[j]->dwNewFrom++;
            if (ppSorted[j]->dwNewTo > f)
                ppSorted[j]->dwNewTo++;
        }
    }
}

void BuildPageRangeTexts(const PerPageEntry* pEntries, DWORD cEntries, char** ppTexts, INT32* pPrintValues)
{
    DWORD n = 0;
    PageRangeRecord* records = CollectPageRanges(pEntries, cEntries, &n);
    PageRangeRecord** sorted = SortedShifted(records, n);
    for (DWORD k = 0; k < cEntries; k++) {
        ppTexts[k][0] = 0;
        pPrintValues[k] = 0;
        BOOL first = TRUE;
        // Without records, or when the sort array could not be allocated, the loop is skipped and
        // each entry keeps an empty text and the value 0.
        for (DWORD i = 0; sorted && i < n; i++) {
            const PageRangeRecord& r = records[i];
            if (r.dwEntry != k)
                continue;
            // One value serves the whole entry, as its ranges share print type and tab flag.
            if (first)
                pPrintValues[k] = r.nPrintValue;
            AppendRange(ppTexts[k], r.dwNewFrom, r.dwNewTo, first);
            first = FALSE;
        }
    }
    FreeBlock(sorted);
    FreeBlock(records);
}

void RenumberPageList(const PerPageEntry* pEntries, DWORD cEntries, LPCSTR pszList, LPSTR pszOut, DWORD cbOut)
{
    if (!pszOut || !cbOut)
        return;
    pszOut[0] = 0;
    if (!pszList || !pszList[0])
        return;
    DWORD n = 0;
    // Without entries nothing is shifted, and the list is merely written out page by page.
    PageRangeRecord* records = pEntries ? CollectPageRanges(pEntries, cEntries, &n) : nullptr;
    PageRangeRecord** sorted = SortedShifted(records, n);
    DWORD cPairs = SplitPageList(pszList, [](INT32, INT32) {});
    PagePair* pairs = (PagePair*)AllocZero(cPairs * sizeof(PagePair));
    BYTE* marks = nullptr;
    INT32 last = 0;
    if (pairs) {
        DWORD i = 0;
        SplitPageList(pszList, [&](INT32 from, INT32 to) { pairs[i++] = {from, to}; });
        SortRecords(pairs, cPairs, sizeof(PagePair), ComparePagePairs);
        for (DWORD r = 0; sorted && r < n; r++) {
            if (records[r].dwPrintType != PRINT_TYPE_INSERTED || !records[r].dwHasTab)
                continue;
            INT32 f = (INT32)records[r].dwNewFrom;
            for (DWORD k = 0; k < cPairs; k++) {
                if (pairs[k].nFrom > f)
                    pairs[k].nFrom++;
                if (pairs[k].nTo > f)
                    pairs[k].nTo++;
            }
        }
        // Taken after the shift, which may have raised the ends. If no range ends at page 1 or
        // higher, no marks are allocated and the output stays empty.
        for (DWORD k = 0; k < cPairs; k++)
            last = pairs[k].nTo > last ? pairs[k].nTo : last;
        // A page list never names more pages than a job can have; a damaged one is cut there.
        if (last > PAGE_LIST_MAX_PAGE)
            last = PAGE_LIST_MAX_PAGE;
        marks = last > 0 ? (BYTE*)AllocZero((SIZE_T)last + 1) : nullptr;
    }
    if (marks) {
        // One mark per page removes duplicates and puts the pages in order: without tabs,
        // "5,1-3,2" comes out as "1,2,3,5". Starts below 1 are raised to 1, and a reversed range
        // such as 7-5 marks nothing.
        for (DWORD k = 0; k < cPairs; k++)
            for (INT32 page = pairs[k].nFrom < 1 ? 1 : pairs[k].nFrom; page <= pairs[k].nTo && page <= last; page++)
                marks[page] = 1;
        // A tab sheet can lie beyond the last listed page, so its number is checked against the
        // end of the marks before it is used as an index.
        for (DWORD r = 0; sorted && r < n; r++)
            if (records[r].dwPrintType == PRINT_TYPE_INSERTED && records[r].dwHasTab &&
                records[r].dwNewFrom <= (DWORD)last)
                marks[records[r].dwNewFrom] = 0;
        DWORD used = 0;
        for (INT32 page = 1; page <= last; page++) {
            if (!marks[page])
                continue;
            char piece[16];
            int len = snprintf(piece, sizeof piece, used ? ",%ld" : "%ld", (long)page);
            // Output stops before a page that does not fit with its terminator, so the text ends
            // in a complete number: "1,2,3" needs 6 bytes, and with 5 the result is "1,2".
            if (used + (DWORD)len + 1 > cbOut)
                break;
            memcpy(pszOut + used, piece, (size_t)len + 1);
            used += (DWORD)len;
        }
    }
    FreeBlock(marks);
    FreeBlock(pairs);
    FreeBlock(sorted);
    FreeBlock(records);
}

/* The job header's per-page commands ------------------------------------------------------- */

namespace {

// Media keyword of the model's media type list -> paper type, thickness, colour, pre-printed.
struct PpsMediaRow
{
    char szKeyword[32], szPaperType[32], szThickness[32], szColor[32], szPrePrinted[32];
};

// Rows are found by the complete keyword, so "Thick1" does not match "Thick1_2nd". A media type
// without a row gets the same values as "Plain", which the formatters supply themselves.
const PpsMediaRow PpsMediaTable[] = {
    {"Plain", "PAPER", "NORMAL", "NONE", "OFF"},
    {"Special", "SPECIAL", "NORMAL", "NONE", "OFF"},
    {"Envelope", "ENVELOPE", "NORMAL", "NONE", "OFF"},
    {"Letterhead", "LETTERHEAD", "NORMAL", "NONE", "OFF"},
    {"OHP", "TRANSPARENCY", "NORMAL", "NONE", "OFF"},
    {"SingleSided", "SINGLESIDEDONLY", "NORMAL", "NONE", "OFF"},
    {"PlainPaper2nd", "PAPER", "NORMAL", "NONE", "ON"},
    {"Thick1", "PAPER", "THICK", "NONE", "OFF"},
    {"Thick2", "PAPER", "THICK2", "NONE", "OFF"},
    {"Thick3", "PAPER", "THICK3", "NONE", "OFF"},
    {"Thick4", "PAPER", "THICK4", "NONE", "OFF"},
    {"Thick1_2nd", "PAPER", "THICK", "NONE", "ON"},
    {"Thick2_2nd", "PAPER", "THICK2", "NONE", "ON"},
    {"Thick3_2nd", "PAPER", "THICK3", "NONE", "ON"},
    {"Thick4_2nd", "PAPER", "THICK4", "NONE", "ON"},
    {"Color", "PAPER", "NORMAL", "OTHER", "OFF"},
    {"Thick1Plus", "PAPER", "THICKPLUS", "NONE", "OFF"},
    {"Thick1Plus_2nd", "PAPER", "THICKPLUS", "NONE", "ON"},
};

// The entry being expanded for a per-page value; null outside an expansion and for a value
// asked with the "API" marker.
const PerPageEntry* ExpandedEntry(const PDEV* pdev, BOOL fApi, const InterSheetListRec** ppList)
{
    if (!pdev || fApi)
        return nullptr;
    const PerPageState& s = pdev->perPage;
    const InterSheetListRec* list = (const InterSheetListRec*)s.pList;
    // All conditions are tested here, so a caller that gets an entry may index the texts and print
    // values with wEntry unchecked. The list is handed out only together with an entry.
    if (!list || !list->pEntries || s.wEntry >= list->ISPerPageNum || !s.ppTexts || !s.pPrintValues)
        return nullptr;
    *ppList = list;
    return &list->pEntries[s.wEntry];
}

INT32 EntryTray(const PDEV* pdev, const PerPageEntry* e)
{
    // An entry whose source is 0x7FFF uses the tray of the job's settings.
    return e->nPaperSource == 0x7FFF ? pdev->dmBlock.dm.oem.nDefaultSource : e->nPaperSource;
}

// The media row of a tray's media type, or null when the model lists none or no row matches.
const PpsMediaRow* TrayMediaRow(const PDEV* pdev, INT32 tray)
{
    const ModelInfo* m = g_pModelInfo;
    if (!m || !m->MediaTypeList)
        return nullptr;
    // The media type comes from the tray and the job's settings, not from the entry itself.
    const OptionEntry* type = OptionListFindOwnId(m->MediaTypeList, GetTrayMediaType(tray, &pdev->dmBlock.dm.oem));
    if (!type)
        return nullptr;
    for (const PpsMediaRow& row : PpsMediaTable)
        if (strncmp(row.szKeyword, type->szKeyword, sizeof row.szKeyword) == 0)
            return &row;
    return nullptr;
}

}  // namespace

BOOL FormatPpsParam2(PDEV* pdev, BOOL fApi, BOOL fUtf8, DWORD dwCipher, LPSTR pszDest, DWORD cbDest)
{
    (void)dwCipher;   // per-page values go out in the clear
    const InterSheetListRec* list = nullptr;
    const PerPageEntry* e = ExpandedEntry(pdev, fApi, &list);
    if (!e)
        return FALSE;
    const OEMDEV& o = pdev->dmBlock.dm.oem;
    INT32 print = pdev->perPage.pPrintValues[pdev->perPage.wEntry];
    // Print value 2 is two-sided, 3 follows the job (OFF when nDuplex is 1, else ON), and the rest
    // are one-sided.
    LPCSTR duplex = print == 2 ? "ON" : print == 3 ? (o.nDuplex == 1 ? "OFF" : "ON") : "OFF";
    INT32 tray = EntryTray(pdev, e);
    char trayText[64] = {};
    PjlTrayText(tray, trayText, sizeof trayText);
    const PpsMediaRow* media = TrayMediaRow(pdev, tray);
    char tab[8] = "NONE";
    // The number of tabs is a property of the list, so all entries on tab paper share it: 1 gives
    // "TAB", 5 gives "TAB5", while 0 or 16 leaves "NONE".
    INT32 tabs = list->TabPaper.nNumberOfTab;
    if (e->fgUseTabPaper && tabs == 1)
        lstrcpynA(tab, "TAB", sizeof tab);
    else if (e->fgUseTabPaper && tabs >= 2 && tabs <= 15)
        snprintf(tab, sizeof tab, "TAB%d", (int)tabs);
    char value[PJL_VALUE_TEXT_SIZE];
    // Thirteen fields separated by commas, in fixed order. The page list stands last and may
    // contain commas of its own. The tray's media type fills fields five to seven, with plain
    // paper values when no row was found.
    snprintf(value, sizeof value, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", print >= 1 && print <= 3 ? "PRINT" : "BLANK",
             PjlBindingSideText(&o), duplex, trayText, media ? media->szPaperType : "PAPER",
             media ? media->szThickness : "NORMAL", media ? media->szColor : "NONE", "OFF", tab,
             PjlPerPageStapleText(&o, e->nStaple), PjlPerPagePunchText(&o, e->nHolePunch),
             e->fgStapleEnd == 1 ? "END" : "CONT", pdev->perPage.ppTexts[pdev->perPage.wEntry]);
    return PutPjlValue(value, fUtf8, pszDest, cbDest);
}

BOOL FormatPpsMediaPrePrinted(PDEV* pdev, BOOL fApi, BOOL fUtf8, DWORD dwCipher, LPSTR pszDest, DWORD cbDest)
{
    (void)dwCipher;   // per-page values go out in the clear
    const InterSheetListRec* list = nullptr;
    const PerPageEntry* e = ExpandedEntry(pdev, fApi, &list);
    if (!e)
        return FALSE;
    // Uses the same tray choice as FormatPpsParam2, so both values describe the same paper for an
    // entry.
    const PpsMediaRow* media = TrayMediaRow(pdev, EntryTray(pdev, e));
    return PutPjlValue(media ? media->szPrePrinted : "OFF", fUtf8, pszDest, cbDest);
}

void EmbededNoOp() {}

// Builds page texts and print values for all entries, then expands the option "PerPageSet" of the
// start command at index once per entry. The formatters called during an expansion learn their
// entry from pdev->perPage, so that state has to be complete before the loop and is released after
// it.
void EmitPerPageSettings(PDEV* pdev, DWORD index)
{
    const InterSheetListRec* list = (const InterSheetListRec*)pdev->job.pInterSheetList;
    if (!pdev->dmBlock.dm.oem.CoverMFP.bUsePerPageSet || !list || !list->pEntries || !list->ISPerPageNum)
        return;
    const PjlCommandEntry* entry = pdev->commands.pStart ? &pdev->commands.pStart[index] : nullptr;
    if (!entry || !entry->pOptions)
        return;
    DWORD n = list->ISPerPageNum;
    PerPageState& s = pdev->perPage;
    // The texts share one block and ppTexts points into it, so freeing the block and the pointer
    // array releases them all.
    s.pTextBlock = (char*)AllocZero((SIZE_T)n * PER_PAGE_TEXT_SIZE);
    s.ppTexts = (char**)AllocZero((SIZE_T)n * sizeof(char*));
    s.pPrintValues = (INT32*)AllocZero((SIZE_T)n * sizeof(INT32));
    if (!s.pTextBlock || !s.ppTexts || !s.pPrintValues) {
        FreeExpansion(s);
        return;
    }
    for (DWORD k = 0; k < n; k++)
        s.ppTexts[k] = s.pTextBlock + (SIZE_T)k * PER_PAGE_TEXT_SIZE;
    // Models with PPS_TabPaper get page numbers that count the inserted tab sheets; for the others
    // each entry keeps its own page text and print type.
    if (g_pModelInfo && g_pModelInfo->PPS_TabPaper) {
        BuildPageRangeTexts(list->pEntries, n, s.ppTexts, s.pPrintValues);
    } else {
        for (DWORD k = 0; k < n; k++) {
            CopyWholeRanges(&list->pEntries[k], s.ppTexts[k]);
            s.pPrintValues[k] = list->pEntries[k].nPrintType;
        }
    }
    // Setting the list makes the expansion visible to ExpandedEntry, so it comes after the texts
    // and values are filled in.
    s.pList = list;
    PjlResolveContext ctx = {};
    ctx.pdev = pdev;
    ctx.pExpansionList = list;
    // wEntry is a WORD; the second condition stops before an index could wrap round to the first
    // entries.
    for (DWORD j = 0; j < n && j <= 0xFFFF; j++) {
        s.wEntry = (WORD)j;
        ctx.dwExpansionIndex = j;
        ExpandPjlOptionByName(&ctx, entry, "PerPageSet");
    }
    FreeExpansion(s);
}

namespace {

void NoOpHandler(PDEV*, DWORD) { EmbededNoOp(); }

// The handlers of the start-command entries "Embeded_1" to "Embeded_10".
void (*const EmbededHandlerTable[EMBEDED_HANDLERS])(PDEV*, DWORD) = {
    EmitPerPageSettings, EmitPerPageSettings, NoOpHandler, NoOpHandler, NoOpHandler,
    NoOpHandler,         NoOpHandler,         NoOpHandler, NoOpHandler, NoOpHandler,
};

}  // namespace

void RunEmbededHandler(PDEV* pdev, LPCSTR pszName, DWORD index)
{
    LPCSTR underscore = strchr(pszName, '_');
    if (strncmp(pszName, "Embeded", 7) != 0 || !underscore)
        return;
    // Only the low byte of the number counts. Numbers start at 1 and the table at 0, so
    // "Embeded_2" runs the second handler; 0 and numbers above 10 do nothing.
    DWORD number = ParseDecimal(underscore + 1) & 0xFF;
    if (number >= 1 && number <= EMBEDED_HANDLERS)
        EmbededHandlerTable[number - 1](pdev, index);
}

/* The tab image ---------------------------------------------------------------------------- */

void BeginTabRecording(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    if (pdev->perPage.pTabBuffer)
        return;   // already recording: the first recording goes on
    // These three steps come before the switch to the tab buffer, so the font removal and the
    // saved graphics state belong to the surrounding stream. The cache is reset so that the
    // recording sets each state it needs and does not lean on what was sent before it.
    RemoveDownloadedFonts(pdev);
    XlPushGS(&pdev->sink);
    ResetGraphicsStateCache(pdev);
    // A device state without a running job id uses the kept one.
    CaptureBuffer* tab = CreateCaptureBuffer(pdev->dwJobId ? pdev->dwJobId : job.dwKeptJobId, CAPTURE_MEMORY);
    job.dwTabImageReady = 1;
    if (!tab)
        return;
    // The current target is saved before it is replaced, since the job may itself be capturing a
    // page. TakeTabRecording puts both values back.
    job.dwSavedCapturing = job.dwCapturing;
    job.pSavedPageBuffer = job.pPageBuffer;
    job.pPageBuffer = tab;
    job.dwCapturing = 1;
    // Marks the recording as running; a second BeginTabRecording, EndTabRecording and
    // AbandonTabRecording all go by this pointer.
    pdev->perPage.pTabBuffer = tab;
}

void EndTabRecording(PDEV* pdev)
{
    if (!pdev->perPage.pTabBuffer)
        return;
    RemoveDownloadedFonts(pdev);   // its RemoveFont operators close the recording
    // From here on the sink writes to the earlier target again. This has to precede the stream
    // definition, which would otherwise be written into the very buffer it reads from.
    CaptureBuffer* tab = TakeTabRecording(pdev);
    BYTE* scratch = (BYTE*)GlobalAlloc(GMEM_FIXED, CAPTURE_BLOCK_SIZE);
    if (scratch) {
        PageRecord record;
        InitPageRecord(&record, 0, tab, nullptr);
        DefineStreamFromRecord(pdev, &record, TAB_IMAGE_STREAM, scratch);
        // Balances the XlPushGS of BeginTabRecording. The printer is back in the earlier graphics
        // state, which the cache does not describe, so it is reset.
        XlPopGS(&pdev->sink);
        ResetGraphicsStateCache(pdev);
        GlobalFree(scratch);
    }
    // The recording is released in every case: nothing of it is kept once it is defined.
    FreeCaptureBuffer(tab);
}

void AbandonTabRecording(PDEV* pdev)
{
    // Switches back as EndTabRecording does, but the recorded bytes are dropped and no stream is
    // defined.
    FreeCaptureBuffer(TakeTabRecording(pdev));
}

void PrintTabSheet(PDEV* pdev)
{
    JobPageState& job = pdev->job;
    // The tab sheet is an extra sheet, so the side counts are saved here and put back at the end;
    // the next page then goes on as if the sheet had not been printed.
    DWORD sheetSides = job.page.dwSheetSides, sideCount = job.page.dwSideCount;
    DWORD clipOff = job.dwClipOff;
    // Has to be set before the page begins: IsTabPaperPage then also accepts the tab entry of the
    // page before. On a job with nDuplex 2 and 3 sides counted, the current page is 4 and the
    // entry for page 3 selects the tab paper.
    job.dwClipOff = 1;
    XlBeginPageCurrent(pdev);
    pdev->dwPageDrawn = 0;
    RemoveDownloadedFonts(pdev);
    // The page's content is the stream that EndTabRecording defined under this name, so the image
    // is not sent again.
    XlExecStream(&pdev->sink, TAB_IMAGE_STREAM);
    XlEndPage(&pdev->sink, &job.page, JobCopies(pdev->dmBlock.dm.oem), job.wCopyOverride, FALSE);
    // The finished page leaves the printer's state unknown, so the next page must send its
    // settings anew.
    ResetGraphicsStateCache(pdev);
    job.dwClipOff = clipOff;
    job.page.dwSheetSides = sheetSides;
    job.page.dwSideCount = sideCount;
}
