// The job's inter-sheet list at print time: the names its key is built from, the reader of the
// job owner's list and the page-range search over its entries.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "user_registry.h"

#define JOB_KEY_NAME_UNITS PRINTER_KEY_NAME_CHARS

// The three names of the job owner's key: the vendor word of the user-interface library, the
// printer's level-1 name and its driver's name (each at most 259 characters).
typedef struct tagJobKeyNames {
    WCHAR vendor[JOB_KEY_NAME_UNITS];
    WCHAR printer[JOB_KEY_NAME_UNITS];
    WCHAR driver[JOB_KEY_NAME_UNITS];
} JobKeyNames;

// Fills names; FALSE (nothing to do for the step) when the user-interface library or its
// GetCompanyName cannot be had.
BOOL ReadJobKeyNames(HANDLE hPrinter, JobKeyNames *names);

// The job owner's key of list `list`, opened for reading; null when the printer name cannot be
// qualified for the job or the key does not open.
HKEY OpenJobInterSheetListKey(LPCWSTR machine, LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver, INT list);
// The list (marked entries left out, texts terminated); the empty head when the key does not
// open; null when memory runs out. Free it with FreeInterSheetList.
InterSheetListRec *ReadJobInterSheetList(LPCWSTR machine, LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver, INT list);
// The same for spool job jobId of hPrinter, whose JOB_INFO_1 names the submitting machine.
InterSheetListRec *ReadInterSheetListForJob(HANDLE hPrinter, DWORD jobId, LPCWSTR vendor, LPCWSTR printer,
                                            LPCWSTR driver, INT list);

// The first entry from index `start` whose page text covers `page` ("2,4,6-10"), its index in
// *index; null when none does or a range with a third number ("1-3-5") ends the search.
const PerPageEntry *FindPerPageEntry(const InterSheetListRec *list, DWORD start, INT page, DWORD *index);
