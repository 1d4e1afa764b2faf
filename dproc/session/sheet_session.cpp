// Loading, saving and replacing the printer's and user's lists of an open property sheet.
#include "sheet_session.h"

#include <string.h>
#include "auth_registry.h"
#include "crypto_wipe.h"
#include "form_list.h"
#include "model_info.h"
#include "per_page_model.h"
#include "printer_queries.h"
#include "profile_store.h"
#include "ui_utils.h"
#include "user_registry.h"
#include "watermark_font.h"

namespace {

// The sheet's printer and driver names, for the per-user stores.
struct SheetNames {
    // Both names start empty because the constructor does not report whether the queries
    // succeeded.
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    WCHAR driver[PRINTER_NAME_UNITS] = {};
    explicit SheetNames(HANDLE hPrinter)
    {
        GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
        GetDriverNameText(hPrinter, driver);
    }
};

// Decides which of two list types the untyped pOvlFormList points to. Loading, saving, converting
// and freeing all cast by this answer, so it must not change while a list is loaded.
bool SoftOverlay() { return g_pModelInfo && g_pModelInfo->Overlay_DlgType; }

// A loaded watermark list cut to `max` records, each font-checked; the count kept.
DWORD KeepWatermarks(WMInfo *records, DWORD count, DWORD max)
{
    // Null records count as none, whatever the count says. Records past the limit stay in the
    // block but fall outside the count: of 35 records with a limit of 30, the last 5 are neither
    // font-checked nor saved.
    DWORD kept = records ? (count < max ? count : max) : 0;
    for (DWORD i = 0; i < kept; i++)
        WmCheckFontFace(&records[i]);
    return kept;
}

// The user's lists of profiles held on the printer, each with its reader and writer.
struct ProfileListSlot {
    // A member pointer lets one loop reach three differently named fields of the work area.
    ProfileList SheetWorkArea::*slot;
    LONG (*read)(HANDLE, PrnResidentProfile **, DWORD *);
    LONG (*write)(HANDLE, const PrnResidentProfile *, INT);
};
// Load, save, free and reload all walk this table, so a list added here takes part in all four.
const ProfileListSlot kProfileLists[] = {
    {&SheetWorkArea::rgbSourceProfList, ReadRgbSourceProfiles, WriteRgbSourceProfiles},
    {&SheetWorkArea::simulationProfList, ReadSimulationProfiles, WriteSimulationProfiles},
    {&SheetWorkArea::destinationProfList, ReadDestinationProfiles, WriteDestinationProfiles},
};

void FreeFormList(SheetWorkArea *ws)
{
    if (!ws->pOvlFormList)
        return;
    // Each kind of form list has its own release function, so the kind is tested again here
    // instead of calling LocalFree on the pointer.
    if (SoftOverlay())
        OvlFreeFormFileList((OvlFormFileList *)ws->pOvlFormList);
    else
        OvlFreeDeviceFormList((OvlDeviceFormList *)ws->pOvlFormList);
    ws->pOvlFormList = NULL;
}

}  // namespace

// Each slot is tested on its own, so a repeated call fills the empty slots and leaves lists edited
// in the sheet alone.
void LoadSheetSessionLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    HANDLE hPrinter = GetPrinterHandle(context);
    SheetNames names(hPrinter);
    if (!ws->pOvlFormList)
        ws->pOvlFormList = SoftOverlay() ? (void *)OvlLoadFormFileList(names.printer, names.driver)
                                         : (void *)OvlLoadDeviceFormList(names.printer, names.driver);
    // The work area is packed: its members are assigned, never pointed at.
    if (!ws->pPublicWm) {
        WMInfo *records = NULL;
        DWORD count = WmLoadPrinterList(hPrinter, &records);
        ws->cPublicWm = KeepWatermarks(records, count, SHEET_PUBLIC_WM_MAX);
        ws->pPublicWm = records;
    }
    if (!ws->pUserWm) {
        WMInfo *records = NULL;
        DWORD count = WmLoadUserList(g_VendorWord, names.printer, names.driver, &records);
        ws->cUserWm = KeepWatermarks(records, count, SHEET_USER_WM_MAX);
        ws->pUserWm = records;
    }
    // Must come after both watermark lists, since the order is loaded against their records and
    // their limited counts.
    if (!ws->pWmOrder) {
        WMOrder *order = NULL;
        DWORD count = WmLoadOrder(g_VendorWord, names.printer, names.driver, ws->cPublicWm, ws->pPublicWm,
                                  ws->cUserWm, ws->pUserWm, &order);
        // Without an order the slot stays null, and the next call tries again.
        if (order) {
            ws->pWmOrder = order;
            ws->cWmOrder = count < SHEET_WM_ORDER_MAX ? count : SHEET_WM_ORDER_MAX;
        }
    }
    // The store numbers the lists from 1 and the slots count from 0, hence n - 1.
    for (INT n = 1; n <= INTER_SHEET_LISTS; n++)
        if (!ws->pInterSheetLists[n - 1]) {
            InterSheetListRec *list = ReadInterSheetList(names.printer, names.driver, n);
            InitInterSheetList(list, n);   // a list never stored gets its default name and tab paper
            ws->pInterSheetLists[n - 1] = list;
        }
    // The readers return a zeroed block even for a list that was not saved, so pRows is set after
    // the first load and the list is not read again. It stays null only when memory ran out.
    for (const ProfileListSlot &list : kProfileLists)
        if (!(ws->*list.slot).pRows) {
            PrnResidentProfile *rows = NULL;
            DWORD count = 0;
            list.read(hPrinter, &rows, &count);   // a list never saved reads as empty
            ws->*list.slot = ProfileList{rows, count};
        }
    // The user's stored credentials, once per sheet: what is not stored leaves the empty value,
    // so the copy also clears fields the settings record brought along.
    OEMDEV *oem = GetOEMDevPtr(context);
    if (!ws->bCredentialsLoaded && oem) {
        AuthCredentials block;
        InitAuthCredentials(&block);
        AuthLoadRegCredentials(hPrinter, g_VendorWord, &block);
        CopyAuthCredentials(oem, &block);
        // The local copy is wiped as soon as the settings record has the values, so that the
        // credentials do not linger on the stack.
        CryptoWipe(&block, sizeof block);
        // Keeps a later call from overwriting credentials changed in the sheet with the stored
        // ones.
        ws->bCredentialsLoaded = TRUE;
    }
}

// Each store is attempted even after an earlier one failed; the failure only shows in the result.
BOOL SaveSheetSessionLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return FALSE;
    HANDLE hPrinter = GetPrinterHandle(context);
    SheetNames names(hPrinter);
    BOOL ok = TRUE;
    // The comparison with 0 turns the save's result into 0 or 1. ok is combined bit by bit, so a
    // raw success value of 2 would clear it.
    if (ws->pOvlFormList)
        ok &= SoftOverlay() ? OvlSaveFormFileList((OvlFormFileList *)ws->pOvlFormList) != 0
                            : OvlSaveDeviceFormList((OvlDeviceFormList *)ws->pOvlFormList) != 0;
    // A document sheet of a connection may not change the server's printer-wide list.
    if (ws->pPublicWm && !(IsJobSettingsSheet(context) && IsRemotePrinter(hPrinter)))
        ok &= WmSavePrinterList(names.printer, ws->pPublicWm, ws->cPublicWm) != 0;
    if (ws->pUserWm)
        ok &= WmSaveUserList(g_VendorWord, names.printer, names.driver, ws->pUserWm, ws->cUserWm) != 0;
    if (ws->pWmOrder)
        ok &= WmSaveOrder(g_VendorWord, names.printer, names.driver, ws->pWmOrder, ws->cWmOrder) != 0;
    for (INT n = 1; n <= INTER_SHEET_LISTS; n++)
        if (ws->pInterSheetLists[n - 1])
            ok &= WriteInterSheetList(names.printer, names.driver, n, ws->pInterSheetLists[n - 1]);
    for (const ProfileListSlot &list : kProfileLists) {
        // Copied out whole because the work area is packed; the rows themselves are still shared
        // with the slot.
        ProfileList loaded = ws->*list.slot;
        if (loaded.pRows)
            ok &= list.write(hPrinter, loaded.pRows, (INT)loaded.cRows) == ERROR_SUCCESS;
    }
    const OEMDEV *oem = GetOEMDevPtr(context);
    // A missing settings record counts as a failed save, as the credentials could not be stored.
    ok &= oem && AuthSaveRegCredentials(hPrinter, g_VendorWord, oem);
    return ok;
}

// bCredentialsLoaded stays set, so a load after this call brings back the lists but does not read
// the credentials again.
void FreeSheetSessionLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    FreeFormList(ws);
    // LocalFree accepts null, so slots that were not loaded need no test.
    LocalFree(ws->pPublicWm);
    LocalFree(ws->pUserWm);
    LocalFree(ws->pWmOrder);
    // Null is what LoadSheetSessionLists takes as not loaded, and clearing also makes a second
    // call harmless.
    ws->pPublicWm = ws->pUserWm = NULL;
    ws->pWmOrder = NULL;
    ws->cPublicWm = ws->cUserWm = ws->cWmOrder = 0;
    for (INT n = 0; n < INTER_SHEET_LISTS; n++) {
        FreeInterSheetList(ws->pInterSheetLists[n]);
        ws->pInterSheetLists[n] = NULL;
    }
    for (const ProfileListSlot &list : kProfileLists) {
        LocalFree((ws->*list.slot).pRows);
        ws->*list.slot = ProfileList{NULL, 0};
    }
}

// Unlike the load, this replaces lists that are already held, so rows changed in the sheet but not
// saved are lost.
void ReloadSheetProfileLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    HANDLE hPrinter = GetPrinterHandle(context);
    for (const ProfileListSlot &list : kProfileLists) {
        LocalFree((ws->*list.slot).pRows);
        PrnResidentProfile *rows = NULL;
        // Reset for every list, because a reader leaves the count untouched when the key or its
        // count is missing.
        DWORD count = 0;
        list.read(hPrinter, &rows, &count);
        ws->*list.slot = ProfileList{rows, count};
    }
}

// Walks the list twice, first to count the rows and then to fill a block of exactly that size.
BOOL OvlListToFormRows(const void *list, FormRow **rows, DWORD *count)
{
    *rows = NULL;
    *count = 0;
    if (!list)
        return TRUE;
    DWORD n = 0;
    const BOOL files = SoftOverlay();
    if (files) {
        for (const OvlFormFileEntry *e = ((const OvlFormFileList *)list)->pFirst; e; e = e->pNext)
            n++;
    } else {
        for (const OvlDeviceFormEntry *e = ((const OvlDeviceFormList *)list)->pFirst; e; e = e->pNext)
            n += e->bRegistered != 0;
    }
    // An empty list, or one without a registered device form, is a success with null rows.
    if (!n)
        return TRUE;
    // Zero-filled, so a form file without a path still takes its row, with an empty path.
    FormRow *out = (FormRow *)LocalAlloc(LPTR, (size_t)n * sizeof(FormRow));
    if (!out) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    DWORD i = 0;
    if (files) {
        for (const OvlFormFileEntry *e = ((const OvlFormFileList *)list)->pFirst; e && i < n; e = e->pNext, i++)
            if (e->pszPath)
                lstrcpynW(out[i].szPath, e->pszPath, FORM_ROW_PATH_CHARS);
    } else {
        for (const OvlDeviceFormEntry *e = ((const OvlDeviceFormList *)list)->pFirst; e && i < n; e = e->pNext) {
            if (!e->bRegistered)
                continue;
            // The copy is cut to 40 characters and a terminator, which is what the 41-byte field
            // holds.
            lstrcpynA(out[i].device.szFname, e->szFname, sizeof out[i].device.szFname);
            lstrcpynA(out[i].device.szFormName, e->szFormName, sizeof out[i].device.szFormName);
            out[i].device.nNumber = e->nLocation;
            // Advances only for registered forms, so the rows have no gaps: of three entries with
            // the middle one unregistered, rows 0 and 1 are filled.
            i++;
        }
    }
    *rows = out;
    *count = n;
    return TRUE;
}

DWORD OvlListReplaceRows(void *list, const FormRow *rows, DWORD count, BOOL *taken)
{
    // Refused input leaves the list as it was and the flags in taken unwritten. A count of 0
    // passes and empties the list.
    if (!list || (count && !rows))
        return 0;
    DWORD added = 0;
    if (SoftOverlay()) {
        OvlFormFileList *files = (OvlFormFileList *)list;
        // Removes the head until none is left, which relies on each removal moving pFirst on.
        while (files->pFirst)
            OvlRemoveFormFile(files, files->pFirst);
        for (DWORD i = 0; i < count; i++) {
            WCHAR path[FORM_ROW_PATH_CHARS];
            // Works on a copy that is certain to be terminated, cut to 519 characters if the row's
            // path fills its whole field.
            lstrcpynW(path, rows[i].szPath, FORM_ROW_PATH_CHARS);
            BOOL in = OvlAddFormFile(path, files) != NULL;
            if (taken)
                taken[i] = in;
            added += in;
        }
        return added;
    }
    OvlDeviceFormList *forms = (OvlDeviceFormList *)list;
    while (forms->pFirst)
        OvlRemoveDeviceForm(forms, forms->pFirst);
    for (DWORD i = 0; i < count; i++) {
        // name is one byte longer than its field, so a name using all 41 bytes without a
        // terminator survives whole. formName has the field's size and is cut to 63 characters.
        char name[sizeof rows[i].device.szFname + 1] = {}, formName[sizeof rows[i].device.szFormName] = {};
        memcpy(name, rows[i].device.szFname, sizeof rows[i].device.szFname);
        lstrcpynA(formName, rows[i].device.szFormName, sizeof formName);
        BOOL in = OvlAddDeviceForm(forms, name, formName, rows[i].device.nNumber) != NULL;
        if (taken)
            taken[i] = in;
        added += in;
    }
    return added;
}

void OvlReplaceFormList(PageContext *context, const FormRow *rows, DWORD count)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    // With no form list loaded the pointer is null, and the call changes nothing.
    if (ws)
        OvlListReplaceRows(ws->pOvlFormList, rows, count);
}

void WmReplaceOrder(PageContext *context, const WMOrder *entries, DWORD count)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || !ws->pWmOrder || (count && !entries))
        return;
    // The new order is built in a block of its own, so a failed allocation leaves the old order in
    // place.
    WMOrder *order = (WMOrder *)LocalAlloc(LPTR, SHEET_WM_ORDER_MAX * sizeof(WMOrder));
    if (!order)
        return;
    DWORD n = 0;
    for (DWORD i = 0; i < count && n < SHEET_WM_ORDER_MAX; i++) {
        // Keying may change the entry, so it is done on a copy and the caller's array stays as it
        // is.
        WMOrder entry = entries[i];
        WmKeyOrderEntries(&entry, 1, ws->cPublicWm, ws->pPublicWm, ws->cUserWm, ws->pUserWm);
        bool isPublic = entry.bPublic != 0;
        // An entry is looked up only in the list its bPublic flag names; one without a match there
        // is dropped, and the next kept entry closes the gap.
        if (WmOrderEntryInList(&entry, isPublic ? ws->cPublicWm : ws->cUserWm, isPublic ? ws->pPublicWm : ws->pUserWm))
            order[n++] = entry;
    }
    // Comes after the loop because it has to see which records the kept entries already name; its
    // result is the new total.
    n = WmAppendUnnamedEntries(order, n, SHEET_WM_ORDER_MAX, ws->cPublicWm, ws->pPublicWm, ws->cUserWm, ws->pUserWm);
    LocalFree(ws->pWmOrder);
    ws->pWmOrder = order;
    ws->cWmOrder = n;
}
