// The paper option lists of a property sheet: the description papers, the printer's custom
// papers and the spooler forms that suit the model, as "PaperSize" (document) and
// "OutPaperSize" (output) entries.
#pragma once

#include <windows.h>
#include <winspool.h>
#include "page_context.h"
#include "paper_extent.h"

#define PAPER_LIST_KEY_CUSTOM "CustomPaper"
#define PAPER_LIST_KEY_OUT_CUSTOM "OutCustomPaper"
#define PAPER_LIST_KEY_FORM "OutServerPaper"
#define PAPER_LIST_NAME_UNITS 48

#pragma pack(push, 1)
// One entry of a sheet's paper lists; a list ends with a zeroed entry.
typedef struct PaperListEntry {
    DWORD dwSize;                     // sizeof(PaperListEntry)
    char szKeyword[32];
    INT32 nId;                        // the paper code
    BYTE head40[8];                   // the description entry's bytes 40 to 47 (icon id at 44)
    WCHAR szName[PAPER_LIST_NAME_UNITS];
    INT32 nPaperCode;
    INT32 nWidth, nLength;            // 0.1 mm
    INT32 nWidthMicron, nLengthMicron;  // custom papers and forms: 0.001 mm
    INT32 margins[4];                 // left, top, right, bottom
    WORD wUnit;                       // unit of a custom paper
    WORD wReserved;
    INT32 bInUserRange;               // forms: within the model's user-size range
} PaperListEntry;
#pragma pack(pop)
static_assert(sizeof(PaperListEntry) == 188 && offsetof(PaperListEntry, szName) == 48 &&
                  offsetof(PaperListEntry, nPaperCode) == 144 && offsetof(PaperListEntry, bInUserRange) == 184,
              "PaperListEntry");

// TRUE when a spooler form may be offered beside the model's papers and the custom papers
// (null: none); *inRange (may be null) tells whether it lies within the user-size range.
BOOL FormQualifies(const CustomPaperData *custom, const FORM_INFO_1W *form, BOOL *inRange);

// The spooler's forms of a printer (level 1), LocalAlloc'ed; null with *count 0 when there are
// none or the enumeration fails.
FORM_INFO_1W *EnumPrinterForms(HANDLE hPrinter, DWORD *count);

// The document list: description papers, custom papers, and (with a printer name and
// withForms) the qualifying forms, coded 0x1000 | their place in the enumeration. *out gets a
// LocalAlloc'ed list ended by a zeroed entry; the result is the entry count, 0 with *out null
// when memory runs out.
INT BuildPaperSizeList(LPCWSTR printerName, const CustomPaperData *custom, BOOL withForms, PaperListEntry **out);
// The output list: description output papers, custom papers, and the forms of the document
// list that lie within the user-size range.
INT BuildOutPaperSizeList(const CustomPaperData *custom, const PaperListEntry *docList, PaperListEntry **out);

// Told of a sheet's lists when they are built (both lists) and freed (two nulls), so that the
// code keeping the PaperSize and OutPaperSize constraint items can offer them; null: nobody.
typedef void (*PaperListsAttachProc)(OptionEntry *paperList, OptionEntry *outPaperList);
extern PaperListsAttachProc g_pfnAttachPaperLists;

// A sheet's lists, once per sheet: the printer's custom papers into the work area, then the
// document list (with the forms when the sheet's device record uses the server's forms) and the
// output list. TRUE when built now; FALSE without a work area or when they were built.
BOOL BuildPaperSizeLists(PageContext *context);
// Frees both lists and clears their slots and the built mark; the items take the model's lists.
void FreePaperSizeLists(PageContext *context);

// The hosting program is EXCEL.EXE (name and extension compared without regard to case).
BOOL IsHostExcel(void);
