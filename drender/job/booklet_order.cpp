// The imposition order of a booklet: which recorded pages share a sheet and on which side.
#include "job/booklet_order.h"

#include <string.h>

DWORD OrderBookletPages(PageRecord* pRecords, DWORD count, BYTE nBookletOrder)
{
    if (!pRecords || count == 0 || count % 4 != 0)
        return 0;
    PageRecord* pCopy = (PageRecord*)GlobalAlloc(GPTR, count * sizeof(PageRecord));
    if (!pCopy)
        return 0;
    memcpy(pCopy, pRecords, count * sizeof(PageRecord));
    // Front pairs come from the start, back pairs from the end; the binding side decides
    // which page of a pair is on the left.
    BOOL lowFirst = nBookletOrder == 2 || nBookletOrder == 4;
    for (DWORD k = 0; k < count / 4; k++) {
        const PageRecord& low1 = pCopy[2 * k];
        const PageRecord& low2 = pCopy[2 * k + 1];
        const PageRecord& high1 = pCopy[count - 1 - 2 * k];
        const PageRecord& high2 = pCopy[count - 2 - 2 * k];
        PageRecord* out = &pRecords[4 * k];
        out[0] = lowFirst ? low1 : high1;
        out[1] = lowFirst ? high1 : low1;
        out[2] = lowFirst ? high2 : low2;
        out[3] = lowFirst ? low2 : high2;
    }
    GlobalFree((HGLOBAL)pCopy);
    return 1;
}

PageRecord* ImposeBookletPages(const PageRecord* pPages, DWORD count, BYTE nBookletOrder, DWORD* pcImposed)
{
    *pcImposed = 0;
    if (!pPages || count == 0 || count > 0x7FFFFFFF / sizeof(PageRecord) - 3)
        return NULL;
    DWORD padded = (count + 3) / 4 * 4;
    PageRecord* pRun = (PageRecord*)GlobalAlloc(GPTR, padded * sizeof(PageRecord));
    if (!pRun)
        return NULL;
    memcpy(pRun, pPages, count * sizeof(PageRecord));
    for (DWORD i = count; i < padded; i++)
        InitPageRecord(&pRun[i], 0, NULL, &pPages[count - 1].settings);
    if (!OrderBookletPages(pRun, padded, nBookletOrder)) {
        GlobalFree((HGLOBAL)pRun);
        return NULL;
    }
    *pcImposed = padded;
    return pRun;
}
