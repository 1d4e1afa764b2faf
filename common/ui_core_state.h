// The property-sheet state that the printer-interface library creates, zeroed, for each sheet and
// hands to every page of the user-interface library, and the page record that carries it. Both
// libraries read the same bytes, so the layout is fixed and pinned by offsets.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"
#include "inter_sheet_list.h"

#define UI_HOST_KIND_DOCUMENT 0x0000
#define UI_HOST_KIND_PRINTER 0x0100

// Sheet kinds.
#define UI_SHEET_DOCUMENT 0
#define UI_SHEET_ADVANCED_DOCUMENT 1
#define UI_SHEET_USER_DEFAULT 2
#define UI_SHEET_PRINTER 3

#define SHEET_DEVICE_ADDRESS_BYTES 63
#define SHEET_WORK_AREA_BYTES 3558
#define SHEET_DEVICE_INFO_BYTES 2828
#define CUSTOM_PAPER_DATA_BYTES 682

#pragma pack(push, 1)

// The pages' own part of the sheet state; the printer-interface library only writes the Excel
// job-control value when it creates the sheet. Fields not named here belong to the pages that
// keep their lists in it.
typedef struct SheetWorkArea {
    BYTE reserved0[132];
    char szDeviceAddress[SHEET_DEVICE_ADDRESS_BYTES];
    BYTE reserved195[8];
    INT32 nDeviceInfoFlag;
    BYTE reserved207[72];
    BYTE CustomPaperData[CUSTOM_PAPER_DATA_BYTES];
    BYTE reserved961[60];
    INT32 nExcelJobCtrl;
    BYTE reserved1025[80];
    INT32 nTextDriverProfiles;
    BYTE reserved1109[8];
    INT32 nImageDriverProfiles;
    BYTE reserved1121[8];
    INT32 nGraphicsDriverProfiles;
    // Lists loaded once per sheet (the form list's kind follows the model's overlay type).
    void *pOvlFormList;
    DWORD cPublicWm;
    WMInfo *pPublicWm;
    DWORD cUserWm;
    WMInfo *pUserWm;
    DWORD cWmOrder;
    struct tagWMOrder *pWmOrder;
    // The sheet's paper lists and their counts, built once per sheet.
    struct PaperListEntry *pPaperSizeList;
    DWORD cPaperSizeList;
    struct PaperListEntry *pOutPaperSizeList;
    DWORD cOutPaperSizeList;
    DWORD bPaperListsBuilt;
    BYTE reserved1205[1261];
    InterSheetListRec *pInterSheetLists[INTER_SHEET_LISTS];
    BYTE reserved2546[134];
    INT32 nDialogFlags;
    BYTE reserved2684[68];
    void *pfnFinishingComboProc;   // the combo's window procedure before it was subclassed
    BYTE reserved2760[4];
    void *hFinishingComboTip;      // its tracking tooltip, null until first needed
    BYTE reserved2772[SHEET_WORK_AREA_BYTES - 2772];
} SheetWorkArea;

typedef struct UiCoreState {
    WORD wHostKind;                 // UI_HOST_KIND_*: the first byte is always 0
    BYTE reserved2[3150];
    HANDLE hPrinter;
    BYTE reserved3160[2600];
    DWORD dwPermission;             // 1: the user may change the settings
    BYTE reserved5764[4];
    DWORD dwSheetKind;              // UI_SHEET_*
    BYTE reserved5772[4];
    DevModeWorkBlock *pWorkBlock;   // the sheet's working DEVMODE block
    BYTE reserved5784[27864];
    OEMDEV DefaultOemDev;           // filled on demand from the printer's default
    OEMDEV SavedOemDev;             // scratch copy for sub-dialogs
    BYTE reserved54800[8];
    WORD wModeWord;                 // cleared at creation, never set
    BYTE reserved54810[180];
    SheetWorkArea WorkArea;
    BYTE DeviceInfo[SHEET_DEVICE_INFO_BYTES];   // acquired at sheet creation
} UiCoreState;

// A page's PROPSHEETPAGE, as far as the pages read it: the host record is its lParam.
typedef struct PageContext {
    BYTE reserved0[48];
    UiCoreState *pHost;
    BYTE reserved56[40];
} PageContext;

#pragma pack(pop)

static_assert(offsetof(SheetWorkArea, szDeviceAddress) == 132 && offsetof(SheetWorkArea, nDeviceInfoFlag) == 203 &&
                  offsetof(SheetWorkArea, CustomPaperData) == 279 && offsetof(SheetWorkArea, nExcelJobCtrl) == 1021 &&
                  offsetof(SheetWorkArea, nTextDriverProfiles) == 1105 &&
                  offsetof(SheetWorkArea, nImageDriverProfiles) == 1117 &&
                  offsetof(SheetWorkArea, nGraphicsDriverProfiles) == 1129 &&
                  offsetof(SheetWorkArea, pInterSheetLists) == 2466 && offsetof(SheetWorkArea, nDialogFlags) == 2680 &&
                  offsetof(SheetWorkArea, pfnFinishingComboProc) == 2752 &&
                  offsetof(SheetWorkArea, hFinishingComboTip) == 2764,
              "SheetWorkArea layout");
static_assert(sizeof(SheetWorkArea) == SHEET_WORK_AREA_BYTES, "SheetWorkArea size");
static_assert(offsetof(UiCoreState, hPrinter) == 3152 && offsetof(UiCoreState, dwPermission) == 5760 &&
                  offsetof(UiCoreState, dwSheetKind) == 5768 && offsetof(UiCoreState, pWorkBlock) == 5776 &&
                  offsetof(UiCoreState, DefaultOemDev) == 33648 && offsetof(UiCoreState, SavedOemDev) == 44224 &&
                  offsetof(UiCoreState, wModeWord) == 54808 && offsetof(UiCoreState, WorkArea) == 54990 &&
                  offsetof(UiCoreState, DeviceInfo) == 58548,
              "UiCoreState layout");
static_assert(sizeof(PageContext) == 96 && offsetof(PageContext, pHost) == 48, "PageContext layout");
