// Per-page settings of a job's inter-sheet list (the job header's per-page commands and their
// page ranges renumbered for inserted tab sheets) and the tab image: its recording as the
// stream "TABPROC" and the separate tab sheet.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "device/pdev.h"

#define TAB_IMAGE_STREAM "TABPROC"

// One page range of a per-page entry.
struct PageRangeRecord
{
    DWORD dwPrintType;     // the entry's nPrintType
    INT32 nPrintValue;     // the print type, 1 once a tab sheet is inserted before the range
    DWORD dwHasTab;        // tab paper with a tab text
    DWORD dwEntry;
    DWORD dwRange;         // index within the entry
    DWORD dwFrom, dwTo;
    DWORD dwNewFrom, dwNewTo;   // renumbered for the inserted tab sheets
};

// A signed {from, to} pair of a page list text.
struct PagePair
{
    INT32 nFrom, nTo;
};

// Expands the option "PerPageSet" of start-command entry index once per entry of the job's
// inter-sheet list (nothing unless the settings ask for per-page settings and a list is held).
void EmitPerPageSettings(PDEV* pdev, DWORD index);
void EmbededNoOp();
// "PPSParam2" and "PPSMediaPrePrinted" of the entry being expanded, through PutPjlValue; 0 with
// the "API" marker, or outside an expansion.
BOOL FormatPpsParam2(PDEV* pdev, BOOL fApi, BOOL fUtf8, DWORD dwCipher, LPSTR pszDest, DWORD cbDest);
BOOL FormatPpsMediaPrePrinted(PDEV* pdev, BOOL fApi, BOOL fUtf8, DWORD dwCipher, LPSTR pszDest, DWORD cbDest);
// The handler of a start-command entry named "Embeded_<n>": 1 and 2 write the per-page
// settings, 3 to 10 nothing; any other name or number is ignored.
void RunEmbededHandler(PDEV* pdev, LPCSTR pszName, DWORD index);

// The records of one entry's page list (GlobalAlloc; null with *pcCount 0 when it has none).
PageRangeRecord* ParseEntryRanges(const PerPageEntry* pEntry, DWORD dwEntry, DWORD* pcCount);
// Every entry's records in entry order.
PageRangeRecord* CollectPageRanges(const PerPageEntry* pEntries, DWORD cEntries, DWORD* pcCount);
void SwapBytes(void* a, void* b, DWORD cb);
void SortRecords(void* pRecords, DWORD cCount, DWORD cbRecord, int (*compare)(const void*, const void*));
// Order by the range end, then by its start (records: pointers to PageRangeRecord).
int CompareRangeRecords(const void* a, const void* b);
int ComparePagePairs(const void* a, const void* b);
// Renumbers the sorted records for the tab sheets inserted before tab ranges of print type 0.
void ShiftForTabSheets(PageRangeRecord** ppSorted, DWORD cCount);
// Each entry's renumbered page text (at most 20 characters) and print value.
void BuildPageRangeTexts(const PerPageEntry* pEntries, DWORD cEntries, char** ppTexts, INT32* pPrintValues);
// A page list text renumbered for the tab sheets the entries insert, page by page.
void RenumberPageList(const PerPageEntry* pEntries, DWORD cEntries, LPCSTR pszList, LPSTR pszOut, DWORD cbOut);

// Escape 0x30004: the drawing that follows is recorded as the tab image.
void BeginTabRecording(PDEV* pdev);
// Escape 0x30005: the recording becomes the stream "TABPROC".
void EndTabRecording(PDEV* pdev);
// A tab image still being recorded when the job's recording goes away: its buffer freed, the
// page buffer and capturing it replaced put back.
void AbandonTabRecording(PDEV* pdev);
// Escape 0x30006 and tab mark 0: a page of its own with the tab image, not counted as a side.
void PrintTabSheet(PDEV* pdev);
