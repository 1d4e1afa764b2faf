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
#define SHEET_KEY_TEXT_BYTES 21
#define SHEET_WORK_AREA_BYTES 3558
#define SHEET_DEVICE_INFO_BYTES 744
#define UI_CORE_STATE_SIZE 60272
#define CUSTOM_PAPER_DATA_BYTES 682

#define PRINTER_VIEW_OVERRIDES 9
#define PAPER_VIEW_OVERRIDES 18
#define PREVIEW_SUBCLASS_MAX 31
#define WM_EDIT_SCOPE_PUBLIC 0x20
#define WM_EDIT_SCOPE_USER 0x40

#pragma pack(push, 1)

// A preview override: the old value of a settings field, shown while a change to it is checked.
typedef struct PreviewOverrideSlot4 {
    BYTE bSet;
    BYTE value[4];
} PreviewOverrideSlot4;

typedef struct PreviewOverrideSlot8 {
    BYTE bSet;
    BYTE value[8];
} PreviewOverrideSlot8;

// A preview control whose window procedure the preview code replaced.
typedef struct PreviewSubclassEntry {
    HWND hDialog;
    HWND hControl;
    LONG_PTR pfnPrevious;          // as GWLP_WNDPROC gave it
} PreviewSubclassEntry;

// A list of profiles held on the printer, as a sheet keeps it: a block with room for 12 rows
// (null until loaded) and the rows in use.
typedef struct ProfileList {
    PrnResidentProfile *pRows;
    DWORD cRows;
} ProfileList;

// The pages' own part of the sheet state; the printer-interface library only writes the Excel
// job-control value when it creates the sheet. Fields not named here belong to the pages that
// keep their lists in it.
typedef struct SheetWorkArea {
    BYTE reserved0[132];
    // The device state of the printer sheet's acquisition (dproc/device): the device's address
    // (ANSI) and what the last acquisition found.
    char szDeviceAddress[SHEET_DEVICE_ADDRESS_BYTES];
    INT32 AuthOptionsRead;         // result of the last authentication-option read
    INT32 AddressFound;            // the device was located
    union {
        INT32 DeviceAnswered;      // the device answered the connection check
        INT32 nDeviceInfoFlag;     // the same flag, as the hint code names it
    };
    INT32 KeyFromDevice;           // the encryption setting came from the device
    WORD DeviceKeyType;            // its key type code
    char DeviceKeyText[SHEET_KEY_TEXT_BYTES];        // its passphrase, 20 characters
    char KeyTextAtActivation[SHEET_KEY_TEXT_BYTES];  // the stored passphrase as last shown or applied
    INT32 SkipNextAcquisition;     // the next activation of the Configure page acquires nothing
    INT32 UsbConnection;           // the device is reached over USB
    HANDLE UsbStatusHandle;        // the device library's USB status handle, null when none
    BYTE reserved271[8];
    BYTE CustomPaperData[CUSTOM_PAPER_DATA_BYTES];
    void *pCustomPaperOpening;     // the custom paper dialog's copy of the list at its opening
    BYTE reserved969[52];
    INT32 nExcelJobCtrl;
    BYTE reserved1025[80];
    // The rows of the profile management dialog's working lists (RGB source, simulation,
    // destination) while it is open; its opening hint reads them.
    INT32 nRgbSourceDriverProfiles;
    BYTE reserved1109[8];
    INT32 nSimulationDriverProfiles;
    BYTE reserved1121[8];
    INT32 nDestinationDriverProfiles;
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
    DWORD bCredentialsLoaded;      // the user's stored credentials copied into the settings once
    // The user's lists of profiles held on the printer, loaded once per sheet.
    ProfileList rgbSourceProfList;
    ProfileList simulationProfList;
    ProfileList destinationProfList;
    // The preview of the document pages: the device address is looked up once per sheet; the view
    // toggle (0 the page's own view, 1 the printer view) is one for all pages; the override slots
    // hold a field's old value while a change is checked; the preview controls subclassed so far.
    DWORD bAddressFetched;
    DWORD nViewToggle;
    PreviewOverrideSlot4 PrinterViewOverrides[PRINTER_VIEW_OVERRIDES];
    PreviewOverrideSlot8 PaperViewOverrides[PAPER_VIEW_OVERRIDES];
    PreviewSubclassEntry PreviewSubclass[PREVIEW_SUBCLASS_MAX];
    DWORD cPreviewSubclass;
    DWORD bValidating;             // set while the Basics page checks its fields on leaving
    // The watermark dialogs: the sample's drawing record, the colour chooser's custom colours, the
    // installed fonts (null until listed) and which list the edited entry belongs to.
    struct WmDrawInfo *pWmDrawInfo;
    COLORREF WmCustomColors[16];
    struct FontNameList *pFontNameList;
    BYTE bWmEditScope;             // WM_EDIT_SCOPE_*
    DWORD bAuthCredentialsWarned;  // the missing-credentials warning was shown in this sheet
    // The overlay form the Overlay page shows as current (an entry of pOvlFormList, null when
    // none), and whether Import or Delete changed the form list since the sheet opened.
    void *pOvlCurrentForm;
    DWORD bOvlListChanged;
    // Which opener a shared dialog edits for: the Date/Time Format dialog (1 the copy-protect
    // print items, 2 the Date / Time / Page Edit dialog) and the distribution number dialog.
    BYTE dtTarget;
    BYTE snTarget;
    BYTE reserved2311[155];
    InterSheetListRec *pInterSheetLists[INTER_SHEET_LISTS];
    struct tagEsPresetList *pPresetList;   // the sheet's presets, from its first page on
    // The page that stores the preset order and the lists at an apply (null until the first), and
    // what the preset band found at its pages' opening: a document's own settings, a printer that
    // is not a local queue. Kept per sheet: two sheets open at once must not see each other's.
    HWND hPresetApplyOwner;
    INT32 bPresetJobSheet;
    INT32 bPresetRemote;
    BYTE reserved2570[62];
    // The Color Adjust dialog while it is open: its window, its pages (matching, balance, others,
    // the figure's), the current tab and the template id of the page last shown (0: none).
    HWND hColorAdjDlg;
    HWND hColorAdjPages[4];
    INT32 nColorAdjTab;
    INT32 nColorAdjLastPage;
    INT32 nDialogFlags;
    BYTE reserved2684[68];
    void *pfnFinishingComboProc;   // the combo's window procedure before it was subclassed
    BYTE reserved2760[4];
    void *hFinishingComboTip;      // its tracking tooltip, null until first needed
    // What the Per Page Setting dialog publishes before it opens a sub-dialog: its ten working
    // lists, the current list (from 0) and the selected entry (from 1); and the Cancel copies of
    // the Index Paper and Caption Detail dialogs (a list's TabPaper, an entry's TabText block).
    InterSheetListRec *pPerPageWorkLists[INTER_SHEET_LISTS];
    INT32 nPerPageCurrentList;
    INT32 nPerPageSelectedEntry;
    BYTE TabPaperCopy[36];
    BYTE TabTextCopy[478];
    BYTE reserved3374[SHEET_WORK_AREA_BYTES - 3374];
} SheetWorkArea;

// What the device told when the sheet was created: the option values and the tray records.
typedef struct AcquiredDevInfo {
    DWORD dwValid;
    DWORD dwCount;
    DWORD dwOptions[DEVICE_OPTION_MAX];
    BYTE trays[TRAY_RECORD_COUNT * sizeof(TrayPaperRecord)];
} AcquiredDevInfo;

#define UI_MAX_PAGES 20
#define UI_PAGE_TITLE_UNITS 48
#define UI_PRINTER_NAME_CCH 260

// The common property sheet's function, as it hands it to the sheet.
typedef LONG_PTR(CALLBACK *UiComPropSheetFn)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

// A page of the sheet as the host adds it.
typedef struct UiPageEntry {
    INT_PTR(CALLBACK *pfnDlgProc)(HWND, UINT, WPARAM, LPARAM);   // the page's thunk
    INT32 nTemplateId;
    BYTE reserved12[4];
    HINSTANCE hInstance;            // the template library
    WORD wIconId;
    BYTE reserved26[2];
    DWORD dwFlags;                  // bit 0 help, bit 1 icon id valid, bit 2 instance valid
    WCHAR szTitle[UI_PAGE_TITLE_UNITS];
} UiPageEntry;

// The handle under which the common property sheet added a page.
typedef struct UiPageSlot {
    HANDLE hPage;
    BYTE reserved8[168];
} UiPageSlot;

typedef struct UiCoreState {
    WORD wHostKind;                 // UI_HOST_KIND_*: the first byte is always 0
    BYTE reserved2[6];
    struct UiCoreState *pSelf;      // the record's own address
    DWORD cbSize;
    BYTE reserved20[4];
    INT32 cPages;
    BYTE reserved28[4];
    UiPageEntry Pages[UI_MAX_PAGES];
    BYTE reserved2592[560];
    HANDLE hPrinter;
    WCHAR szPrinterName[UI_PRINTER_NAME_CCH];
    BYTE reserved3680[2080];
    DWORD dwPermission;             // 1: the user may change the settings
    BYTE reserved5764[4];
    DWORD dwSheetKind;              // UI_SHEET_*
    BYTE reserved5772[4];
    DevModeWorkBlock *pWorkBlock;   // the sheet's working DEVMODE block
    HMODULE hTemplateLibrary;       // the page templates' library, loaded for the sheet
    BYTE reserved5792[8];
    HANDLE hHeap;                   // the private heap that holds the record
    BYTE reserved5808[12072];
    DevModeWorkBlock WorkBlock;     // where pWorkBlock points
    UiPageSlot PageSlots[UI_MAX_PAGES];
    UiComPropSheetFn pfnComPropSheet;
    HANDLE hComPropSheet;
    BYTE reserved33480[168];
    OEMDEV DefaultOemDev;           // filled on demand from the printer's default
    OEMDEV SavedOemDev;             // scratch copy for sub-dialogs
    BYTE reserved54800[8];
    WORD wModeWord;                 // cleared at creation, never set
    BYTE reserved54810[2];
    DWORD dwDefaultsSheet;          // 1 on the user-default and printer sheets
    BYTE reserved54816[8];
    DWORD dwApplyMark;              // set when a page applies while the mode word is set
    BYTE reserved54828[162];
    SheetWorkArea WorkArea;
    union {
        BYTE DeviceInfo[SHEET_DEVICE_INFO_BYTES];   // acquired at sheet creation
        AcquiredDevInfo Acquired;
    };
    BYTE reserved59292[972];
    struct UiCoreState *pSelfEnd;   // the record's own address again
} UiCoreState;

// A page's PROPSHEETPAGE, as far as the pages read it: the host record is its lParam.
typedef struct PageContext {
    BYTE reserved0[48];
    UiCoreState *pHost;
    BYTE reserved56[40];
} PageContext;

#pragma pack(pop)

static_assert(offsetof(SheetWorkArea, szDeviceAddress) == 132 && offsetof(SheetWorkArea, AuthOptionsRead) == 195 &&
                  offsetof(SheetWorkArea, DeviceAnswered) == 203 && offsetof(SheetWorkArea, nDeviceInfoFlag) == 203 &&
                  offsetof(SheetWorkArea, DeviceKeyType) == 211 && offsetof(SheetWorkArea, KeyTextAtActivation) == 234 &&
                  offsetof(SheetWorkArea, UsbStatusHandle) == 263 &&
                  offsetof(SheetWorkArea, CustomPaperData) == 279 && offsetof(SheetWorkArea, pCustomPaperOpening) == 961 &&
                  offsetof(SheetWorkArea, nExcelJobCtrl) == 1021 &&
                  offsetof(SheetWorkArea, nRgbSourceDriverProfiles) == 1105 &&
                  offsetof(SheetWorkArea, nSimulationDriverProfiles) == 1117 &&
                  offsetof(SheetWorkArea, nDestinationDriverProfiles) == 1129 &&
                  offsetof(SheetWorkArea, bCredentialsLoaded) == 1205 &&
                  offsetof(SheetWorkArea, rgbSourceProfList) == 1209 &&
                  offsetof(SheetWorkArea, destinationProfList) == 1233 &&
                  offsetof(SheetWorkArea, bAddressFetched) == 1245 && offsetof(SheetWorkArea, nViewToggle) == 1249 &&
                  offsetof(SheetWorkArea, PrinterViewOverrides) == 1253 &&
                  offsetof(SheetWorkArea, PaperViewOverrides) == 1298 &&
                  offsetof(SheetWorkArea, PreviewSubclass) == 1460 &&
                  offsetof(SheetWorkArea, cPreviewSubclass) == 2204 && offsetof(SheetWorkArea, bValidating) == 2208 &&
                  offsetof(SheetWorkArea, pWmDrawInfo) == 2212 && offsetof(SheetWorkArea, WmCustomColors) == 2220 &&
                  offsetof(SheetWorkArea, pFontNameList) == 2284 && offsetof(SheetWorkArea, bWmEditScope) == 2292 &&
                  offsetof(SheetWorkArea, bAuthCredentialsWarned) == 2293 &&
                  offsetof(SheetWorkArea, pOvlCurrentForm) == 2297 && offsetof(SheetWorkArea, bOvlListChanged) == 2305 &&
                  offsetof(SheetWorkArea, pPresetList) == 2546 &&
                  offsetof(SheetWorkArea, hPresetApplyOwner) == 2554 && offsetof(SheetWorkArea, bPresetRemote) == 2566 &&
                  offsetof(SheetWorkArea, pInterSheetLists) == 2466 && offsetof(SheetWorkArea, hColorAdjDlg) == 2632 &&
                  offsetof(SheetWorkArea, hColorAdjPages) == 2640 && offsetof(SheetWorkArea, nColorAdjTab) == 2672 &&
                  offsetof(SheetWorkArea, nColorAdjLastPage) == 2676 && offsetof(SheetWorkArea, nDialogFlags) == 2680 &&
                  offsetof(SheetWorkArea, pfnFinishingComboProc) == 2752 &&
                  offsetof(SheetWorkArea, hFinishingComboTip) == 2764 &&
                  offsetof(SheetWorkArea, dtTarget) == 2309 && offsetof(SheetWorkArea, snTarget) == 2310 &&
                  offsetof(SheetWorkArea, pPerPageWorkLists) == 2772 &&
                  offsetof(SheetWorkArea, nPerPageSelectedEntry) == 2856 &&
                  offsetof(SheetWorkArea, TabPaperCopy) == 2860 && offsetof(SheetWorkArea, TabTextCopy) == 2896,
              "SheetWorkArea layout");
static_assert(sizeof(SheetWorkArea) == SHEET_WORK_AREA_BYTES, "SheetWorkArea size");
static_assert(sizeof(ProfileList) == 12, "ProfileList");
static_assert(sizeof(UiPageEntry) == 128 && offsetof(UiPageEntry, nTemplateId) == 8 &&
                  offsetof(UiPageEntry, hInstance) == 16 && offsetof(UiPageEntry, wIconId) == 24 &&
                  offsetof(UiPageEntry, dwFlags) == 28 && offsetof(UiPageEntry, szTitle) == 32,
              "UiPageEntry layout");
static_assert(sizeof(UiPageSlot) == 176, "UiPageSlot size");
static_assert(offsetof(UiCoreState, pSelf) == 8 && offsetof(UiCoreState, cbSize) == 16 &&
                  offsetof(UiCoreState, cPages) == 24 && offsetof(UiCoreState, Pages) == 32 &&
                  offsetof(UiCoreState, szPrinterName) == 3160 && offsetof(UiCoreState, hHeap) == 5800 &&
                  offsetof(UiCoreState, WorkBlock) == 17880 && offsetof(UiCoreState, PageSlots) == 29944 &&
                  offsetof(UiCoreState, pfnComPropSheet) == 33464 && offsetof(UiCoreState, hComPropSheet) == 33472,
              "UiCoreState host fields");
static_assert(offsetof(UiCoreState, hPrinter) == 3152 && offsetof(UiCoreState, dwPermission) == 5760 &&
                  offsetof(UiCoreState, dwSheetKind) == 5768 && offsetof(UiCoreState, pWorkBlock) == 5776 &&
                  offsetof(UiCoreState, DefaultOemDev) == 33648 && offsetof(UiCoreState, SavedOemDev) == 44224 &&
                  offsetof(UiCoreState, wModeWord) == 54808 && offsetof(UiCoreState, WorkArea) == 54990 &&
                  offsetof(UiCoreState, DeviceInfo) == 58548 && offsetof(UiCoreState, dwDefaultsSheet) == 54812 &&
                  offsetof(UiCoreState, dwApplyMark) == 54824 && offsetof(UiCoreState, pSelfEnd) == 60264 &&
                  sizeof(UiCoreState) == UI_CORE_STATE_SIZE,
              "UiCoreState layout");
static_assert(sizeof(AcquiredDevInfo) == SHEET_DEVICE_INFO_BYTES, "AcquiredDevInfo size");
static_assert(sizeof(PageContext) == 96 && offsetof(PageContext, pHost) == 48, "PageContext layout");
