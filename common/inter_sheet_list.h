// An inter-sheet list: a named per-page list with its tab paper, as stored under the per-user
// key and as handed to the renderer (the entries follow the head there).
#pragma once

#include <stddef.h>
#include <windows.h>
#include "per_page_entry.h"

#define INTER_SHEET_LISTS 10            // lists 1 to 10 per printer
#define INTER_SHEET_NAME_CHARS 17       // 16 characters and a terminator
#define INTER_SHEET_ENTRIES_MAX 256     // the most entries a list editor holds

#pragma pack(push, 1)
typedef struct tagTabPaperInfo {
    INT32 nPaperSize;
    struct {
        INT32 cx;
        INT32 cy;
    } sizPaper;
    INT32 ofsHorzTab;
    INT32 nNumberOfTab;
    INT32 nSpaceAbove;
    INT32 nSpaceBelow;
    INT32 nGap;
    INT32 nTextPosition;
} TabPaperInfo;

typedef struct tagInterSheetListRec {
    WCHAR InterSheetListName[INTER_SHEET_NAME_CHARS];
    DWORD ISPerPageNum;
    PerPageEntry *pEntries;   // in memory only; zero or ignored when the record is sent
    TabPaperInfo TabPaper;
} InterSheetListRec;
#pragma pack(pop)

static_assert(sizeof(TabPaperInfo) == 36, "TabPaperInfo layout");
static_assert(sizeof(InterSheetListRec) == 82 && offsetof(InterSheetListRec, ISPerPageNum) == 34 &&
                  offsetof(InterSheetListRec, pEntries) == 38 && offsetof(InterSheetListRec, TabPaper) == 46,
              "InterSheetListRec layout");
