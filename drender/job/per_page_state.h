// The device state's per-page expansion state: what the job header's per-page commands read
// while one list entry after the other is expanded.
#pragma once

#include <windows.h>

#define PER_PAGE_TEXT_SIZE 21   // a prepared page-range text: 20 bytes and a terminator

// The list and its arrays are valid only while the per-page commands are expanded.
struct PerPageState
{
    const void* pList;          // the InterSheetListRec being expanded
    WORD   wEntry;              // the entry being expanded
    BYTE   abReserved[6];
    char*  pTextBlock;          // n texts of PER_PAGE_TEXT_SIZE bytes
    char** ppTexts;             // n pointers into pTextBlock
    INT32* pPrintValues;        // n print values
    void*  pTabBuffer;          // the tab image's recording (CaptureBuffer) while it is recorded
};
