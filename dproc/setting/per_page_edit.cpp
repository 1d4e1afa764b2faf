// Editing the per-page lists, window-free.
#include "per_page_edit.h"

#include <string.h>
#include "option_list.h"

// Does the list editing and drawing arithmetic behind the per-page dialogs, using only what is
// passed in and keeping no state between calls. Append, remove and swap act on one list, whose
// array and entry count have to stay in step. For a preview, the tab outline is scaled first and
// yields the caption's margin and text height. The caption is then split into lines, and the
// resulting line count sets where placement starts.
#define TAB_COUNT_MIN 2
#define TAB_COUNT_MAX 15
#define TAB_SCALE_FLOOR 378     // tabs shorter than this are drawn at this scale first
#define TAB_SCALE_START 0.9f
#define TAB_SCALE_STEP 0.02f

INT32 PerPageListIndex(SHORT nPerPageList)
{
    return nPerPageList >= 1 && nPerPageList <= INTER_SHEET_LISTS ? nPerPageList - 1 : 0;
}

DWORD PerPageEntryLimit(DWORD modelLines)
{
    if (modelLines < PER_PAGE_ENTRIES_MIN)
        return PER_PAGE_ENTRIES_MIN;
    return modelLines > INTER_SHEET_ENTRIES_MAX ? INTER_SHEET_ENTRIES_MAX : modelLines;
}

// The new array is filled before the old one is freed, so `entry` may point into the list itself.
// Pointers into the old array are dead after success. The bound is the fixed maximum; the model's
// limit from PerPageEntryLimit is not applied here.
BOOL AppendPerPageEntry(InterSheetListRec *list, const PerPageEntry *entry)
{
    if (!list || !entry || list->ISPerPageNum >= INTER_SHEET_ENTRIES_MAX || (list->ISPerPageNum && !list->pEntries)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD count = list->ISPerPageNum;
    PerPageEntry *grown = (PerPageEntry *)GlobalAlloc(GPTR, (count + 1) * sizeof(PerPageEntry));
    if (!grown)
        return FALSE;
    if (count)
        memcpy(grown, list->pEntries, count * sizeof(PerPageEntry));
    grown[count] = *entry;
    if (list->pEntries)
        GlobalFree(list->pEntries);
    list->pEntries = grown;
    list->ISPerPageNum = count + 1;
    return TRUE;
}

BOOL RemovePerPageEntry(InterSheetListRec *list, DWORD index)
{
    if (!list || !list->pEntries || index >= list->ISPerPageNum)
        return FALSE;
    DWORD count = list->ISPerPageNum;
    for (DWORD i = index + 1; i < count; i++) {
        list->pEntries[i - 1] = list->pEntries[i];
        list->pEntries[i - 1].nIndex--;
    }
    // The vacated last slot is zeroed so that no stale copy stays behind the count.
    memset(&list->pEntries[count - 1], 0, sizeof(PerPageEntry));
    list->ISPerPageNum = count - 1;
    return TRUE;
}

BOOL SwapPerPageEntries(InterSheetListRec *list, DWORD a, DWORD b, INT32 *parallel1, INT32 *parallel2)
{
    if (!list || !list->pEntries || a >= list->ISPerPageNum || b >= list->ISPerPageNum)
        return FALSE;
    PerPageEntry held = list->pEntries[a];
    list->pEntries[a] = list->pEntries[b];
    list->pEntries[b] = held;
    INT32 *parallel[2] = {parallel1, parallel2};
    for (INT32 *p : parallel) {
        if (!p)
            continue;
        INT32 v = p[a];
        p[a] = p[b];
        p[b] = v;
    }
    return TRUE;
}

INT32 CheckPerPageListName(InterSheetListRec *const *lists, INT32 current, LPCWSTR name)
{
    if (!name || !name[0])
        return PPMSG_NAME_EMPTY;
    for (INT32 i = 0; lists && i < INTER_SHEET_LISTS; i++) {
        if (i == current || !lists[i])
            continue;
        WCHAR other[INTER_SHEET_NAME_CHARS];
        lstrcpynW(other, lists[i]->InterSheetListName, INTER_SHEET_NAME_CHARS);
        if (lstrcmpW(other, name) == 0)
            return PPMSG_NAME_TAKEN;
    }
    return 0;
}

// Twelve tabs give 20 - 2 = 18 mm, or 17 on paper 1; fifteen give 15 or 14.
INT32 GetTabGapLimit(INT32 paperSize, INT32 tabs)
{
    // From ten tabs on each further tab takes a millimetre off; paper 1 one more.
    INT32 limit = tabs >= 10 && tabs <= TAB_COUNT_MAX ? 20 - (tabs - 10) : 20;
    if (paperSize == 1 && tabs >= 10 && tabs <= TAB_COUNT_MAX)
        limit--;
    return limit;
}

void TakeTabPaperSize(TabPaperInfo *paper, const TabPaperEntry *entry)
{
    paper->nPaperSize = entry->head.nId;
    paper->sizPaper.cx = entry->nWidth;
    paper->sizPaper.cy = entry->nLength;
    paper->ofsHorzTab = entry->nTabOffset;
}

DWORD TabPictureRows(INT32 tabs, WCHAR (*rows)[TAB_PICTURE_TEXT_UNITS])
{
    if (!rows || tabs < TAB_COUNT_MIN || tabs > TAB_COUNT_MAX)
        return 0;
    if (tabs <= TAB_PICTURE_ROWS) {
        for (INT32 i = 0; i < tabs; i++)
            wsprintfW(rows[i], L"%d/%d", i + 1, tabs);
        return (DWORD)tabs;
    }
    // The 0 stands for the blank middle row: eight tabs give 1/8, 2/8, an empty text, 7/8 and 8/8.
    const INT32 shown[TAB_PICTURE_ROWS] = {1, 2, 0, tabs - 1, tabs};
    for (int i = 0; i < TAB_PICTURE_ROWS; i++) {
        rows[i][0] = 0;
        if (shown[i])
            wsprintfW(rows[i], L"%d/%d", shown[i], tabs);
    }
    return TAB_PICTURE_ROWS;
}

BOOL ComputeTabSheetGeometry(const TabPaperInfo *paper, DWORD captionSize, INT32 length, const RECT *rc,
                             TabSheetGeometry *out)
{
    if (!paper || !rc || !out || !captionSize || length <= 0)
        return FALSE;
    INT32 tabs = paper->nNumberOfTab;
    INT32 W = rc->right - rc->left, H = rc->bottom - rc->top;
    if (tabs < TAB_COUNT_MIN || tabs > TAB_COUNT_MAX || W <= 0 || H <= 0)
        return FALSE;
    // Points become tenths of a millimetre, rounded: 12 points give 42.
    INT32 h0 = (INT32)((float)captionSize * 254 / 72 + 0.5f);
    // Spaces and gap are in millimetres, hence the factor ten. With 5 tabs, a length of 2970 and
    // 30 mm in total, L is (2970 - 300 - 4) / 5 = 533.
    INT64 spans = 10LL * ((INT64)paper->nSpaceAbove + paper->nSpaceBelow + paper->nGap);
    INT64 L = ((INT64)length - spans - tabs + 1) / tabs;
    if (L <= 0)
        return FALSE;
    // The drawing starts at 0.9 of the height and shrinks by 0.02 until the tab, two spaces and
    // two slanted ends fit. A tab shorter than 378 is first fitted as if it were 378 long, then
    // redone at the same pixels per unit, so L = 189 comes out about half as long with ends of
    // much the same size.
    float u = (float)(L > TAB_SCALE_FLOOR ? L : TAB_SCALE_FLOOR), v = TAB_SCALE_START;
    INT32 A, D, w;
    for (;;) {
        A = (INT32)(H * v);
        D = (INT32)(20 / u * A);
        w = (INT32)(30 / u * A);
        if (H < A + 2 * w + 2 * D) {
            v -= TAB_SCALE_STEP;
            // Nothing fits (a rectangle a few pixels high): no tab.
            if (v <= 0)
                return FALSE;
            continue;
        }
        if (u == (float)L)
            break;
        u = (float)L;
        v = (float)(INT32)((float)L / TAB_SCALE_FLOOR * A) / H;
    }
    if (A <= 0)
        return FALSE;
    out->L = (INT32)L;
    out->A = A;
    out->D = D;
    out->w = w;
    out->t = (INT32)(h0 / u * A);
    out->E = (INT32)(157 / u * A);
    INT32 B = (INT32)(127 / u * A);
    out->T = out->E - B;
    // A third of the spare width goes to the left; without spare width the sheet starts at the
    // rectangle's left edge.
    INT32 F = rc->left + ((W - out->E) / 3 > 0 ? (W - out->E) / 3 : 0);
    INT32 top = rc->top + (H - A - 2 * w - 2 * D) / 2, bottom = top + A + 2 * w + 2 * D;
    INT32 T = out->T, E = out->E;
    // The outline runs down the sheet's left side and back up on the right, stepping out from
    // offset T to E over slanted ends D high.
    const POINT pts[8] = {{F, top},
                          {F, bottom},
                          {F + T, bottom},
                          {F + T, bottom - w},
                          {F + E, bottom - w - D},
                          {F + E, bottom - w - D - A},
                          {F + T, top + w},
                          {F + T, top}};
    memcpy(out->pt, pts, sizeof pts);
    return TRUE;
}

DWORD SplitCaptionLines(LPCWSTR text, DWORD cchMax, CaptionLine *lines, DWORD room, DWORD *count)
{
    DWORD found = 0, crs = 0, i = 0;
    if (count)
        *count = 0;
    if (!text)
        return 0;
    while (i < cchMax && text[i]) {
        DWORD start = i;
        while (i < cchMax && text[i] && text[i] != L'\r')
            i++;
        if (found < room && lines) {
            DWORD cch = i - start;
            lines[found].text = text + start;
            lines[found].cch = (INT32)(cch > CAPTION_LINE_CHARS ? CAPTION_LINE_CHARS : cch);
        }
        // Lines beyond `room` are not stored, but the scan goes on so that *count covers the whole
        // text.
        found++;
        if (i < cchMax && text[i] == L'\r') {
            crs++;
            i++;
            if (i < cchMax && text[i] == L'\n')
                i++;
        }
    }
    // A trailing CR opens no further line: "a\rb" counts 2, "a\r" counts 1.
    BOOL endsWithCr = i > 0 && (text[i - 1] == L'\r' || (text[i - 1] == L'\n' && i > 1 && text[i - 2] == L'\r'));
    if (count)
        *count = crs + (found && !endsWithCr ? 1 : 0);
    return found < room ? found : room;
}

// Lines stack along x, t apart, and j must rise from 0 because *m carries over between calls. For
// positionH 0, n = 2 and t = 10, an unflipped caption gets left + 20, then left + 10; a flipped
// one gets left, then left + 10.
CaptionPlacement PlaceCaptionLine(INT32 orient, INT32 positionH, INT32 positionV, const RECT *box, INT32 margin,
                                  INT32 n, INT32 t, DWORD j, INT32 *m)
{
    CaptionPlacement at = {0, 0, TA_LEFT};
    INT32 cx = (box->left + box->right) / 2, cy = (box->top + box->bottom) / 2;
    BOOL flipped = orient == 1;
    // A flipped caption (escapement 90) runs the other way: its lines stack in the opposite order.
    switch (positionH) {
    case 0:
        if (!flipped && j == 0)
            *m = n * t;
        at.x = box->left + *m;
        *m += flipped ? t : -t;
        break;
    case 2:
        if (flipped && j == 0)
            *m = n * t;
        at.x = box->right - *m;
        *m += flipped ? -t : t;
        break;
    default:
        if (j == 0)
            *m = n * t / 2;
        at.x = flipped ? cx - *m : cx + *m;
        *m -= t;
        break;
    }
    // Unflipped text runs down from the top margin, flipped text runs up and ends there, which is
    // why the alignments are mirrored.
    switch (positionV) {
    case 0:
        at.y = box->top + margin;
        at.align = flipped ? TA_RIGHT : TA_LEFT;
        break;
    case 2:
        at.y = box->bottom - margin;
        at.align = flipped ? TA_LEFT : TA_RIGHT;
        break;
    default:
        at.y = cy;
        at.align = TA_CENTER;
        break;
    }
    return at;
}
