// The imposition order of a booklet: which recorded pages share a sheet and on which side.
#pragma once

#include <windows.h>
#include "job/page_records.h"

// Reorders count records (a multiple of 4) into sheet order: per sheet two front pages, then
// two back pages; orders 2 and 4 put the lower page first on the front. 1/0 (0 for a count
// that is not a multiple of 4, or no memory).
DWORD OrderBookletPages(PageRecord* pRecords, DWORD count, BYTE nBookletOrder);
// The pages of a booklet run copied (their bytes stay where they are), padded with blank
// records (kind 0, no bytes, the last page's settings) to whole sheets and imposed; a
// GlobalAlloc array of *pcImposed records, or null.
PageRecord* ImposeBookletPages(const PageRecord* pPages, DWORD count, BYTE nBookletOrder, DWORD* pcImposed);
