// The host of the printing-preferences and printer-properties sheets: the sheet record every page
// reaches through its PROPSHEETPAGE, the pages with their templates and titles, the device's
// options acquired when the sheet opens, and the result written back when it closes with OK.
#include "sheet_host.h"

#include <string.h>
#include <commctrl.h>
#include <prsht.h>
#include <compstui.h>
#include <winspool.h>
#include "activation.h"
#include "device_acquisition.h"
#include "devmode_check.h"
#include "devmode_convert.h"
#include "model_tables.h"
#include "docevent/job_start.h"
#include "page_thunks.h"
#include "pdd_reader.h"
#include "printer_init.h"
#include "ui_binding.h"

namespace {

#define PUBLIC_DEVMODE_BYTES 220
#define DEVMODE_TAIL_BYTES 8
#define PAGE_HAS_HELP 0x1
#define PAGE_ICON_VALID 0x2
#define PAGE_INSTANCE_VALID 0x4
#define TITLE_TEXT_UNITS 64

// The pages' records end with the activation-context handle (the third version of the record).
#define PAGE_RECORD_BYTES 96
static_assert(offsetof(PROPSHEETPAGEW, pszHeaderSubTitle) + 2 * sizeof(void *) == PAGE_RECORD_BYTES &&
                  sizeof(PROPSHEETPAGEW) >= PAGE_RECORD_BYTES,
              "the pages are created with the 96-byte record");

const int kDocumentPages[] = {100, 101, 110, 113, 104, 105, 187};
const int kPrinterPages[] = {156, 157};

// Where a page's tab title is found in the description data.
struct TitleSource {
    int templateId;
    LPCSTR section, key;
};
const TitleSource kTitleSources[] = {
    {100, "Property_1", "Prop_Basic"},          {101, "Property_2", "Prop_Layout"},
    {102, "Property_10", "Prop_Configure"},     {156, "Property_10", "Prop_Configure"},
    {104, "Property_4", "Prop_WatermarksForms"}, {190, "Property_4", "Prop_WatermarksForms"},
    {105, "Property_6", "Prop_Quality"},        {196, "Property_6", "Prop_Quality"},
    {2531, "Property_6", "Prop_Quality"},       {107, "Property_11", "Prop_Settings"},
    {157, "Property_11", "Prop_Settings"},      {109, "Property_12", "Prop_Finisher"},
    {110, "Property_12", "Prop_Finisher"},      {112, "Property_3", "Prop_CoverPage"},
    {113, "Property_3", "Prop_CoverPage"},      {2288, "Property_3", "Prop_CoverPage"},
    {161, "Property_13", "Prop_Initialize"},    {187, "Property_Other", "Prop_Other"},
};

typedef int(WINAPI *DispStringSingleFn)(HMODULE, LPCSTR, LPCSTR, LPWSTR);

const TitleSource *FindTitleSource(int templateId)
{
    for (const TitleSource &t : kTitleSources)
        if (t.templateId == templateId)
            return &t;
    return NULL;
}

// A library beside this one, loaded within its activation context; null when missing.
HMODULE LoadCompanion(LPCWSTR name)
{
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(g_hModule, name, path))
        return NULL;
    HMODULE module = LoadLibraryInModuleContext(path);
    return (ULONG_PTR)module > 32 ? module : NULL;
}

// The file explorer asking for the user's defaults on Windows 2000 shows itself this way.
BOOL IsExplorerDefaultsRequest(const DOCUMENTPROPERTYHEADER *header)
{
    if (GetWindowsVersionCode() != 103 || header->pdmIn != header->pdmOut || header->cbOut != 0)
        return FALSE;
    WCHAR host[MAX_PATH] = {0}, explorer[MAX_PATH] = {0};
    UINT length = GetWindowsDirectoryW(explorer, MAX_PATH);
    if (!GetModuleFileNameW(NULL, host, MAX_PATH) || !length || length + 14 >= MAX_PATH)
        return FALSE;
    lstrcatW(explorer, L"\\explorer.exe");
    return lstrcmpiW(host, explorer) == 0;
}

DWORD DocumentSheetKind(const DOCUMENTPROPERTYHEADER *header)
{
    if (header->fMode & DM_ADVANCED)
        return UI_SHEET_ADVANCED_DOCUMENT;
    if (header->fMode & DM_USER_DEFAULT)
        return UI_SHEET_USER_DEFAULT;
    return IsExplorerDefaultsRequest(header) ? UI_SHEET_USER_DEFAULT : UI_SHEET_DOCUMENT;
}

void TakePrinterName(UiCoreState *state, LPCWSTR given)
{
    if (given && *given)
        lstrcpynW(state->szPrinterName, given, UI_PRINTER_NAME_CCH);
    else if (state->hPrinter)
        GetPrinterName(state->hPrinter, state->szPrinterName);
}

// The user's Excel job-control value of the printer, kept for the pages; the value is stored for
// the user as well, so that a missing one gets the model's default.
void TakeExcelJobCtrl(UiCoreState *state)
{
    DWORD value = GetExcelJobCtrl(state->hPrinter);
    state->WorkArea.nExcelJobCtrl = (INT32)value;
    if (state->hPrinter)
        EnsureExcelJobCtrl(state->hPrinter, value);
}

void FillAcquired(UiCoreState *state, const DeviceOption &acquired)
{
    AcquiredDevInfo &info = state->Acquired;
    DWORD count = acquired.OptionCount < DEVICE_OPTION_MAX ? acquired.OptionCount : DEVICE_OPTION_MAX;
    info.dwValid = 1;
    info.dwCount = count;
    memcpy(info.dwOptions, acquired.Option, count * sizeof(DWORD));
    memcpy(info.trays, acquired.trays, sizeof info.trays);
}

void BroadcastDevModeChange(LPCWSTR printerName)
{
    SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, (LPARAM)printerName);
}

// The device's options for the sheet, when the settings ask for automatic acquisition and the
// device library loads. The printer sheet stores what changed at once; the document sheet only
// works on it. A device that cannot be reached leaves everything as it was.
void AcquireForSheet(UiCoreState *state, HANDLE headerPrinter, BOOL printerSheet)
{
    memset(&state->Acquired, 0, sizeof state->Acquired);
    DeviceOption *working = &state->WorkBlock.priv.devOption;
    if (!working->AutoAcquisition)
        return;
    HMODULE devLib = LoadDeviceLibrary();
    if (!devLib)
        return;
    DeviceOption copy = *working;
    BOOL optionsChanged = FALSE, traysChanged = FALSE;
    DWORD rc = AcquireDeviceOptionsAtPrint(TRUE, devLib, state->szPrinterName, g_pModelInfo, g_pDevOptionDefs,
                                           GetUiProcLibrary(), g_pMediaTypeLists, &copy,
                                           printerSheet ? &optionsChanged : NULL, printerSheet ? &traysChanged : NULL);
    if (rc == ACQ_DONE) {
        FillAcquired(state, copy);
        if (!printerSheet) {
            *working = copy;
        } else if (optionsChanged || traysChanged) {
            *working = copy;
            RefreshPublicDevMode(&state->WorkBlock, state->hPrinter, state->szPrinterName);
            StorePrivateDevMode(&state->WorkBlock, headerPrinter);
            BroadcastDevModeChange(state->szPrinterName);
        }
    }
    FreeLibrary(devLib);
}

// The sheet's pages, each created from its entry and added to the common property sheet; FALSE
// when one cannot be.
BOOL AddPages(UiCoreState *state)
{
    ULONG_PTR cookie = 0;
    BOOL entered = EnterModuleContext(&cookie);
    BOOL added = TRUE;
    for (int i = 0; i < state->cPages && added; i++) {
        const UiPageEntry &entry = state->Pages[i];
        PROPSHEETPAGEW page = {};
        page.dwSize = PAGE_RECORD_BYTES;
        if (entry.dwFlags & PAGE_HAS_HELP)
            page.dwFlags |= PSP_HASHELP;
        if (entry.dwFlags & PAGE_ICON_VALID)
            page.dwFlags |= PSP_USEICONID;
        if (entry.szTitle[0])
            page.dwFlags |= PSP_USETITLE;
        page.hInstance = (entry.dwFlags & PAGE_INSTANCE_VALID) ? entry.hInstance : state->hTemplateLibrary;
        page.pszTemplate = MAKEINTRESOURCEW(entry.nTemplateId);
        page.pszIcon = MAKEINTRESOURCEW(entry.wIconId);
        page.pszTitle = entry.szTitle;
        page.pfnDlgProc = entry.pfnDlgProc;
        page.lParam = (LPARAM)state;
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        LONG_PTR slot = handle ? state->pfnComPropSheet(state->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, (LPARAM)handle, 0)
                               : 0;
        state->PageSlots[i].hPage = (HANDLE)slot;
        added = slot != 0;
    }
    if (entered)
        LeaveModuleContext(cookie);
    return added;
}

void CloseSheet(UiCoreState *state)
{
    HMODULE templates = state->hTemplateLibrary;
    DestroyUiCoreState(state);
    if (templates)
        FreeLibrary(templates);
}

// What both sheets do at INIT once the record exists: templates, the device's options, the pages.
LONG InitSheet(PPROPSHEETUI_INFO info, UiCoreState *state, HANDLE headerPrinter, BOOL printerSheet)
{
    state->hTemplateLibrary = LoadCompanion(L"TQDRLAVS.DLL");
    if (state->hTemplateLibrary) {
        for (int i = 0; i < state->cPages; i++) {
            state->Pages[i].hInstance = state->hTemplateLibrary;
            state->Pages[i].dwFlags |= PAGE_INSTANCE_VALID;
        }
    }
    GetUiProcLibrary();
    AcquireForSheet(state, headerPrinter, printerSheet);
    if (printerSheet) {
        // A passphrase fetched from the device goes into the printer's stored settings at OK: only
        // enciphered, never as clear text readable by every user of the printer.
        RefreshPrintDataPassphrase(headerPrinter, &state->WorkBlock.priv.devOption, &state->WorkBlock.dm.oem, TRUE);
    }
    state->pfnComPropSheet = (UiComPropSheetFn)info->pfnComPropSheet;
    state->hComPropSheet = info->hComPropSheet;
    if (!AddPages(state)) {
        CloseSheet(state);
        return -1;
    }
    info->UserData = (ULONG_PTR)state;
    info->Result = 0;
    return 1;
}

// The sheet's settings into the caller's DEVMODE: the public part, the settings record and the
// signature, with the record's checksum made anew. A buffer the caller sized smaller than the
// driver's DEVMODE is left alone.
void CommitToOutput(UiCoreState *state, const DOCUMENTPROPERTYHEADER *header)
{
    if (header->cbOut && header->cbOut < DRVDEVMODE_SIZE) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return;
    }
    DevModeWorkBlock *block = &state->WorkBlock;
    RefreshPublicDevMode(block, state->hPrinter, state->szPrinterName);
    BYTE *out = (BYTE *)header->pdmOut;
    memcpy(out, &block->dm.dmPublic, PUBLIC_DEVMODE_BYTES);
    memcpy(out + offsetof(DRVDEVMODE, oem), &block->dm.oem, sizeof(OEMDEV));
    memcpy(out + offsetof(DRVDEVMODE, dwSignature), &block->dm.dwSignature, DEVMODE_TAIL_BYTES);
    UpdateOEMDevChecksum((OEMDEV *)(out + offsetof(DRVDEVMODE, oem)));
}

void CommitToPrinter(UiCoreState *state, const DEVICEPROPERTYHEADER *header)
{
    RefreshPublicDevMode(&state->WorkBlock, state->hPrinter, state->szPrinterName);
    StorePrivateDevMode(&state->WorkBlock, header->hPrinter);
    BroadcastDevModeChange(state->szPrinterName);
    PRINTER_INFO_7W update = {NULL, DSPRINT_UPDATE};
    SetPrinterW(header->hPrinter, 7, (BYTE *)&update, 0);
}

LONG InfoHeader(LPARAM lParam, LPWSTR title)
{
    PROPSHEETUI_INFO_HEADER *header = (PROPSHEETUI_INFO_HEADER *)lParam;
    if (!header)
        return -1;
    header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
    header->pTitle = title;
    header->hInst = g_hModule;
    header->IconID = IDI_CPSUI_PRINTER;
    return 1;
}

// The record of a reason after INIT; null when it is missing or damaged.
UiCoreState *SheetOf(PPROPSHEETUI_INFO info)
{
    UiCoreState *state = (UiCoreState *)info->UserData;
    return IsValidUiCoreState(state) ? state : NULL;
}

WCHAR g_EmptyTitle[1];

// The reasons after INIT, alike for both sheets but for their title and what OK commits.
template <typename Commit>
LONG LaterReason(PPROPSHEETUI_INFO info, LPARAM lParam, LPWSTR title, Commit commit)
{
    UiCoreState *state = SheetOf(info);
    if (!state)
        return -1;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return InfoHeader(lParam, title);
    case PROPSHEETUI_REASON_DESTROY:
        CloseSheet(state);
        return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
        const SETRESULT_INFO *result = (const SETRESULT_INFO *)lParam;
        if (!result)
            return -1;
        commit(state, result->Result);
        info->Result = (ULONG_PTR)result->Result;
        return 1;
    }
    default:
        return -1;
    }
}

}  // namespace

UiCoreState *CreateUiCoreState(const DOCUMENTPROPERTYHEADER *document, const DEVICEPROPERTYHEADER *device)
{
    if (!document == !device) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HANDLE heap = HeapCreate(0, UI_CORE_STATE_SIZE, 0);
    if (!heap)
        return NULL;
    UiCoreState *state = (UiCoreState *)HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UiCoreState));
    if (!state) {
        HeapDestroy(heap);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    state->pSelf = state;
    state->pSelfEnd = state;
    state->cbSize = UI_CORE_STATE_SIZE;
    state->hHeap = heap;
    state->pWorkBlock = &state->WorkBlock;
    const DEVMODEW *incoming = NULL;
    if (document) {
        state->hPrinter = document->hPrinter;
        TakePrinterName(state, document->pszPrinterName);
        state->dwSheetKind = DocumentSheetKind(document);
        state->dwPermission = (document->fMode & DM_NOPERMISSION) ? 0 : 1;
        incoming = document->pdmIn;
    } else {
        state->hPrinter = device->hPrinter;
        TakePrinterName(state, device->pszPrinterName);
        state->dwSheetKind = UI_SHEET_PRINTER;
        state->dwPermission = (device->Flags & DPS_NOPERMISSION) ? 0 : 1;
    }
    state->wHostKind = state->dwSheetKind == UI_SHEET_PRINTER ? UI_HOST_KIND_PRINTER : UI_HOST_KIND_DOCUMENT;
    DWORD flags = incoming ? BUILD_COPY_BLOCK | BUILD_MERGE : BUILD_COPY_BLOCK;
    if (!BuildDriverDevMode(&state->WorkBlock, incoming, state->hPrinter, state->szPrinterName, flags)) {
        HeapDestroy(heap);
        return NULL;
    }
    BuildPageList(state, state->szPrinterName, state->dwSheetKind);
    if (state->cPages > UI_MAX_PAGES)
        state->cPages = UI_MAX_PAGES;
    ResetSheetSession(state, state->dwSheetKind);
    TakeExcelJobCtrl(state);
    return state;
}

void DestroyUiCoreState(UiCoreState *state)
{
    if (!state)
        return;
    HANDLE heap = state->hHeap;
    ResetSheetSession(state, state->dwSheetKind);
    HeapDestroy(heap);
}

BOOL IsValidUiCoreState(const UiCoreState *state)
{
    return state && state->pSelf == state && state->pSelfEnd == state && state->cbSize == UI_CORE_STATE_SIZE;
}

void BuildPageList(UiCoreState *state, LPCWSTR printerName, DWORD kind)
{
    (void)printerName;
    const int *ids = NULL;
    int count = 0;
    if (kind <= UI_SHEET_USER_DEFAULT) {
        ids = kDocumentPages;
        count = ARRAYSIZE(kDocumentPages);
    } else if (kind == UI_SHEET_PRINTER) {
        ids = kPrinterPages;
        count = ARRAYSIZE(kPrinterPages);
    }
    memset(state->Pages, 0, sizeof state->Pages);
    for (int i = 0; i < count; i++) {
        state->Pages[i].pfnDlgProc = GetPageThunk(ids[i]);
        state->Pages[i].nTemplateId = ids[i];
    }
    state->cPages = count;
    LoadPageTitles(state->Pages, count);
    for (int i = 0; i < count; i++)
        state->Pages[i].dwFlags |= PAGE_HAS_HELP;
}

void LoadPageTitles(UiPageEntry *pages, int count)
{
    HMODULE library = LoadCompanion(L"TQDRLAVU.DLL");
    DispStringSingleFn single =
        library ? (DispStringSingleFn)(void (*)(void))GetProcAddress(library, "SetDispStringSingle") : NULL;
    for (int i = 0; single && i < count; i++) {
        const TitleSource *source = FindTitleSource(pages[i].nTemplateId);
        WCHAR text[TITLE_TEXT_UNITS] = {0};
        if (source && single(g_hModule, source->section, source->key, text))
            lstrcpynW(pages[i].szTitle, text, UI_PAGE_TITLE_UNITS);
    }
    if (library)
        FreeLibrary(library);
}

void ResetSheetSession(UiCoreState *state, DWORD kind)
{
    memset(&state->DefaultOemDev, 0, sizeof state->DefaultOemDev);
    memset(&state->SavedOemDev, 0, sizeof state->SavedOemDev);
    state->wModeWord = 0;
    state->dwApplyMark = 0;
    memset(&state->WorkArea, 0, sizeof state->WorkArea);
    state->dwDefaultsSheet = kind == UI_SHEET_USER_DEFAULT || kind == UI_SHEET_PRINTER;
}

LONG DocumentSheetReason(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    const DOCUMENTPROPERTYHEADER *header = (const DOCUMENTPROPERTYHEADER *)info->lParamInit;
    if (!header)
        return -1;
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        // Without the printer description there is nothing the pages could offer, and OK would
        // hand out settings of nothing.
        if (!ModelDescriptionLoaded())
            return -1;
        UiCoreState *state = CreateUiCoreState(header, NULL);
        return state ? InitSheet(info, state, header->hPrinter, FALSE) : -1;
    }
    return LaterReason(info, lParam, g_EmptyTitle, [header](UiCoreState *state, LRESULT result) {
        if (header->pdmOut && result == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY)))
            CommitToOutput(state, header);
    });
}

LONG DeviceSheetReason(PPROPSHEETUI_INFO info, LPARAM lParam)
{
    const DEVICEPROPERTYHEADER *header = (const DEVICEPROPERTYHEADER *)info->lParamInit;
    if (!header)
        return -1;
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        // Without the printer description there is nothing the pages could offer, and OK would
        // store settings of nothing over the printer's own.
        if (!ModelDescriptionLoaded())
            return -1;
        UiCoreState *state = CreateUiCoreState(NULL, header);
        if (state && header->hPrinter)
            EnsurePrinterDefaultDevMode(header->hPrinter, &state->WorkBlock.dm.dmPublic);
        // A printer whose installation event never reached the driver is set up now, once.
        WCHAR name[UI_PRINTER_NAME_UNITS] = {0};
        if (header->hPrinter)
            GetPrinterNameOfHandle(header->hPrinter, name);
        if (!name[0] && header->pszPrinterName)
            lstrcpynW(name, header->pszPrinterName, UI_PRINTER_NAME_UNITS);
        if (name[0] && !IsPrinterInitialized(name) && InitializePrinter(name))
            SetPrinterInitialized(name);
        return state ? InitSheet(info, state, header->hPrinter, TRUE) : -1;
    }
    return LaterReason(info, lParam, (LPWSTR)MAKEINTRESOURCEW(IDS_CPSUI_PRINTER),
                       [header](UiCoreState *state, LRESULT result) {
                           if (result == CPSUI_OK)
                               CommitToPrinter(state, header);
                       });
}
