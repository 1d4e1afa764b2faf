// One entry of a per-page (inter-sheet) list: the pages it covers and what they get.
#pragma once

#include <stddef.h>
#include <windows.h>

#pragma pack(push, 1)
typedef struct tagPerPageEntry {
    WCHAR szPageNumber[33];   // page list text
    INT32 nPrintType;
    INT32 nPaperSource;       // tray id
    SHORT nStaple;
    SHORT nHolePunch;
    INT32 fgStapleEnd;
    INT32 fgUseTabPaper;
    struct {
        WCHAR szText[193];
        INT32 nTabPos;
        INT32 nOrient;
        INT32 nPositionV;
        INT32 nPositionH;
        WCHAR szFontName[32];
        INT32 nStyle;
        DWORD dwSize;
        INT32 nRealTabPos;
    } TabText;
    INT32 nIndex;
    SHORT nInsertPage;        // pages inserted (the template's default from the data file)
    SHORT fgConflict;         // the constraint engine found the entry in conflict: left out when printing
    SHORT fgDeclined;         // the user declined the engine's change of the entry
} PerPageEntry;
#pragma pack(pop)
static_assert(sizeof(PerPageEntry) == 574 && offsetof(PerPageEntry, nStaple) == 74 &&
                  offsetof(PerPageEntry, TabText.szFontName) == 488 && offsetof(PerPageEntry, nInsertPage) == 568 &&
                  offsetof(PerPageEntry, fgConflict) == 570 && offsetof(PerPageEntry, fgDeclined) == 572,
              "PerPageEntry layout");
