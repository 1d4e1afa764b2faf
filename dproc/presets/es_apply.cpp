// A sheet's preset list: built at its first page, the current preset chosen from the settings,
// and a preset applied to the working settings and the sheet's lists.
#include "es_store.h"

#include <string.h>
#include "devmode_normalize.h"
#include "disp_strings.h"
#include "form_list.h"
#include "model_defaults.h"
#include "model_info.h"
#include "printer_queries.h"
#include "setting_groups.h"
#include "sheet_session.h"
#include "ui_startup.h"
#include "ui_utils.h"
#include "user_registry.h"
#include "watermark_font.h"
#include "watermark_sync.h"

namespace {

// Keeps three things in step: the working OEMDEV, the sheet's lists (inter-sheet, overlay forms,
// watermarks) and the preset marked current. EsLoadPresetList gathers the default, shared and
// personal presets, orders them and ends in EsSelectCurrent, which finds the one the settings name
// and, when asked, checks it with EsSettingsEqualPreset. EsApplyPreset expands a preset into a
// copy, commits it, replaces the lists and then normalises. That order matters, because
// normalising ends by clamping list positions against the lists as they then stand.
typedef BOOL(WINAPI *UpdateCmnDModeAreaFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, LPCWSTR);

// The list pointer is untyped: Overlay_DlgType decides which of two node types it holds, so this
// test has to agree with the code that builds the list. No list counts as zero forms.
DWORD SheetFormCount(SheetWorkArea *ws)
{
    DWORD n = 0;
    if (!ws->pOvlFormList)
        return 0;
    if (g_pModelInfo && g_pModelInfo->Overlay_DlgType) {
        for (OvlFormFileEntry *e = ((OvlFormFileList *)ws->pOvlFormList)->pFirst; e; e = e->pNext)
            n++;
    } else {
        for (OvlDeviceFormEntry *e = ((OvlDeviceFormList *)ws->pOvlFormList)->pFirst; e; e = e->pNext)
            n++;
    }
    return n;
}

void Normalise(PageContext *context, OEMDEV *settings)
{
    // The fields the dialogs keep together, as the sheet offers the papers (a stored preset passed
    // the entry's checks: nothing is refused, the fields that follow are derived); the watermark's
    // copy follows the sheet's own order below.
    SheetWorkArea *ws = GetSheetWorkArea(context);
    SettingCheckSources sources = {g_pModelInfo, ws ? ws->pPaperSizeList : NULL, ws ? ws->pOutPaperSizeList : NULL};
    KeepSettingGroups(settings, &sources, NULL, 0, SGM_REFUSE, NULL, NULL);
    NormalizeOEMDevCopy(context, settings);
    WmSyncOEMDevCopy(context, settings);
    EsClampSheetListIndexes(context, settings);
}

// A watermark list of the sheet replaced by a document's records (at most max), each
// font-checked. The sheet's array is made anew: the one loaded has room for its own records only.
void ReplaceWatermarks(WMInfo **records, DWORD *count, const WMInfo *from, DWORD n, DWORD max)
{
    // A document without records gives n = 0, which empties the list instead of leaving it alone.
    n = from ? (n < max ? n : max) : 0;
    // One record more than needed, so that even an empty list gets a real block, ended by a zeroed
    // record.
    WMInfo *fresh = (WMInfo *)LocalAlloc(LPTR, ((size_t)n + 1) * sizeof(WMInfo));
    // Without memory the old array and its count stay together, untouched.
    if (!fresh)
        return;
    for (DWORD i = 0; i < n; i++) {
        fresh[i] = from[i];
        WmCheckFontFace(&fresh[i]);
    }
    LocalFree(*records);
    *records = fresh;
    *count = n;
}

// The lists the document carries, as far as the preset's restore flags reach.
void ApplyLists(const EsPreset *preset, PageContext *context, const SettingsDocData *data, LPCWSTR printerName)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    const BYTE *restore = preset->header.byRestore;
    if (!ws)
        return;
    // Each group of lists has its own flag; one whose flag is zero stays as the sheet has it.
    if (restore[ES_RESTORE_PER_PAGE]) {
        for (int n = 0; n < INTER_SHEET_LISTS; n++) {
            if (!data->pInterSheet[n])
                continue;
            // A copy that cannot be made leaves the sheet's list as it was.
            InterSheetListRec *copy = CopyInterSheetList(data->pInterSheet[n]);
            if (!copy)
                continue;
            // Freed only once the copy exists, so the sheet never holds a dangling list.
            FreeInterSheetList(ws->pInterSheetLists[n]);
            ws->pInterSheetLists[n] = copy;
        }
    }
    if (restore[ES_RESTORE_OVERLAY])
        OvlReplaceFormList(context, data->pFormRows, data->nFormRows);
    if (restore[ES_RESTORE_WATERMARK]) {
        // The public list needs its own flag besides the watermark flag, a list already loaded and
        // administrator access to the printer. The user's list below needs the watermark flag
        // alone.
        if (restore[ES_RESTORE_WM_PUBLIC] && ws->pPublicWm && HasPrinterAdminAccess(printerName)) {
            WMInfo *records = ws->pPublicWm;
            DWORD count = ws->cPublicWm;
            ReplaceWatermarks(&records, &count, data->pWmPublic, data->nWmPublic, SHEET_PUBLIC_WM_MAX);
            ws->pPublicWm = records;
            ws->cPublicWm = count;
        }
        WMInfo *records = ws->pUserWm;
        DWORD count = ws->cUserWm;
        ReplaceWatermarks(&records, &count, data->pWmPrivate, data->nWmPrivate, SHEET_USER_WM_MAX);
        ws->pUserWm = records;
        ws->cUserWm = count;
        // The order comes last, when both lists it arranges have their new records.
        WmReplaceOrder(context, data->pWmOrder, data->nWmOrder);
    }
}

}  // namespace

// TRUE reports only a reset watermark position; a corrected form position goes unreported. With 3
// forms, position 3 or -1 becomes 0; with none it becomes -1 and the overlay is switched off.
BOOL EsClampListIndexes(DWORD formCount, DWORD publicWm, DWORD userWm, OEMDEV *settings)
{
    if (!settings)
        return FALSE;
    if (formCount) {
        if (settings->nFormListPos < 0 || (DWORD)settings->nFormListPos >= formCount)
            settings->nFormListPos = 0;
    } else {
        settings->nFormListPos = -1;
        settings->bOverlay = 0;
    }
    // Public and user watermarks share one numbering, added in 64 bits so the sum cannot wrap.
    // With 2 and 3 records, 0 to 4 are valid and 5 becomes 0. With no records at all even 0 lands
    // here and returns TRUE.
    if ((ULONGLONG)settings->wWmkListPos >= (ULONGLONG)publicWm + userWm) {
        settings->wWmkListPos = 0;
        return TRUE;
    }
    return FALSE;
}

BOOL EsClampSheetListIndexes(PageContext *context, OEMDEV *settings)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || !settings)
        return FALSE;
    return EsClampListIndexes(SheetFormCount(ws), ws->cPublicWm, ws->cUserWm, settings);
}

// Lays the preset over what `settings` already holds, so the caller supplies the base. A failed
// read may leave some keys written: pass a copy when the old values matter.
BOOL EsApplyPresetOEMDEV(PageContext *context, const EsPreset *preset, OEMDEV *settings)
{
    if (!preset || !settings || !preset->pText || !preset->header.dwTextBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The header counts bytes, the parser takes characters: 200 bytes are 100 characters.
    IniDoc *doc = IniDocParse(preset->pText, preset->header.dwTextBytes / sizeof(WCHAR));
    if (!doc)
        return FALSE;
    BOOL ok = SdocOEMDEV(SDOC_READ, doc, FALSE, settings, preset->header.byRestore);
    IniDocFree(doc);
    if (ok)
        Normalise(context, settings);
    return ok;
}

// Asks whether applying the preset would change anything: one copy of the working settings gets
// the preset, the other does not, and the two are compared. The working settings and the sheet's
// lists are not touched, and the lists are not compared. Lack of memory or an unreadable preset
// counts as different.
BOOL EsSettingsEqualPreset(PageContext *context, const EsPreset *preset)
{
    const OEMDEV *working = GetOEMDevPtr(context);
    if (!working || !preset)
        return FALSE;
    OEMDEV *pair = (OEMDEV *)LocalAlloc(LPTR, 2 * sizeof(OEMDEV));
    if (!pair)
        return FALSE;
    // Whole records are copied, so bytes the preset does not write are the same on both sides of
    // the memcmp.
    memcpy(&pair[0], working, sizeof(OEMDEV));
    memcpy(&pair[1], working, sizeof(OEMDEV));
    BOOL equal = FALSE;
    if (EsApplyPresetOEMDEV(context, preset, &pair[1])) {
        // The plain copy is normalised too; otherwise fields that are merely derived would show up
        // as differences.
        Normalise(context, &pair[0]);
        equal = memcmp(&pair[0], &pair[1], sizeof(OEMDEV)) == 0;
    }
    LocalFree(pair);
    return equal;
}

BOOL EsApplyPreset(const EsPreset *preset, PageContext *context)
{
    OEMDEV *working = GetOEMDevPtr(context);
    DRVDEVMODE *dm = GetPublicDevModePtr(context);
    if (!preset || !working) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HANDLE hPrinter = GetPrinterHandle(context);
    WCHAR printerName[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(hPrinter, printerName, ARRAYSIZE(printerName));
    // The expansion writes key by key: it works on a copy, so that a preset that fails to
    // read leaves the working settings as they were.
    OEMDEV *copy = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memcpy(copy, working, sizeof *copy);
    SettingsDocData *data = EsPresetExpand(hPrinter, preset, copy);
    if (!data) {
        LocalFree(copy);
        return FALSE;
    }
    memcpy(working, copy, sizeof *copy);
    LocalFree(copy);
    // Before the Normalise below, which clamps the form and watermark positions against these new
    // lists.
    ApplyLists(preset, context, data, printerName);
    memset(working->szPresetName, 0, sizeof working->szPresetName);
    // The default preset is marked by its state alone and leaves the name empty; its output method
    // is taken from the printer's defaults instead of the preset's text.
    if (preset->nKind == ES_KIND_DEFAULT) {
        working->byPresetState = ES_STATE_DEFAULT;
        if (const OEMDEV *defaults = GetDefaultOEMDevPtr(context))
            working->nOutputMethod = defaults->nOutputMethod;
    } else {
        working->byPresetState = preset->nScope ? ES_STATE_PERSONAL : ES_STATE_SHARED;
        lstrcpynW(working->szPresetName, preset->header.szName, ES_NAME_CHARS + 1);
    }
    Normalise(context, working);
    // The public fields through this library's own export, which lives beside the DEVMODE services.
    UpdateCmnDModeAreaFn update =
        g_hModule ? (UpdateCmnDModeAreaFn)GetProcAddress(g_hModule, "Prc_UpdateCmnDModeArea") : NULL;
    // A context without a public DEVMODE, or a library without the export, skips this step and the
    // preset still counts as applied.
    if (update && dm)
        update(&dm->dmPublic, working, NULL, 0, printerName);
    // First what the record's members own, then the record itself.
    SettingsDocDataFree(data);
    LocalFree(data);
    return TRUE;
}

void EsSelectCurrent(PageContext *context, EsPresetList *list, BOOL check)
{
    const OEMDEV *settings = GetOEMDevPtr(context);
    if (!list)
        return;
    // Cleared first, so each early return below means that no preset is current.
    list->current = NULL;
    if (!settings)
        return;
    // The name comes with the settings: it ends inside its field.
    WCHAR name[ES_NAME_CHARS + 2] = {};
    memcpy(name, settings->szPresetName, sizeof settings->szPresetName);
    name[ARRAYSIZE(name) - 1] = 0;
    INT32 scope = ES_SCOPE_SHARED;
    switch (settings->byPresetState) {
    case ES_STATE_DEFAULT:
        // The default preset has no stored name, so it is looked up by its display name, in the
        // shared scope where EsLoadPresetList adds it.
        lstrcpynW(name, EasySetDefaultName, ARRAYSIZE(name));
        break;
    case ES_STATE_MODIFIED:
        name[0] = 0;
        break;
    case ES_STATE_PERSONAL:
        scope = ES_SCOPE_PERSONAL;
        break;
    default:
        break;
    }
    if (!name[0])
        return;
    list->current = EsFindPreset(list, name, scope);
    // The name alone proves little, as the preset may have been changed under the same name. Only
    // equal settings keep it current, and it is then applied so that its lists reach the sheet;
    // otherwise the settings stay and no preset is current.
    if (check && list->current) {
        if (EsSettingsEqualPreset(context, list->current))
            EsApplyPreset(list->current, context);
        else
            list->current = NULL;
    }
}

EsPresetList *EsLoadPresetList(PageContext *context)
{
    HANDLE hPrinter = GetPrinterHandle(context);
    WCHAR printer[PRINTER_NAME_UNITS] = {}, driver[DRIVER_NAME_UNITS] = {};
    GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
    GetDriverNameText(hPrinter, driver);
    EsPresetList *list = EsNewPresetList();
    if (!list)
        return NULL;
    // A list always has its default preset: the stored one, else one made from the printer's
    // default settings, else from the process defaults. If none can be made, loading fails.
    EsPreset *def = EsReadDefaultPreset(hPrinter);
    if (!def) {
        OEMDEV *settings = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
        if (settings) {
            if (!ReadDefaultOEMDEV(hPrinter, settings))
                memcpy(settings, &g_DefaultOemDev, sizeof *settings);
            static const BYTE kDefaults[ES_RESTORE_FLAGS] = {};
            def = EsPresetCreate(EasySetDefaultName, NULL, kDefaults, 1, 0, 0, hPrinter, settings, NULL);
            LocalFree(settings);
        }
    }
    // EsApplyPreset and EsSyncPresetState recognise the default preset by this kind, not by its
    // name.
    if (def)
        def->nKind = ES_KIND_DEFAULT;
    if (!def || !EsAddPreset(list, def, ES_SCOPE_SHARED)) {
        // The preset did not get into the list, so it is freed on its own; LocalFree accepts null.
        LocalFree(def);
        LocalFree(list);
        return NULL;
    }
    EsReadSharedPresets(hPrinter, list);
    EsReadPersonalPresets(g_VendorWord, printer, driver, list);
    EsOrder *order = (EsOrder *)LocalAlloc(LPTR, sizeof(EsOrder));
    if (!order) {
        // From here on the list owns presets, so they go before the list itself.
        EsFreePresetList(list);
        LocalFree(list);
        return NULL;
    }
    EsReadOrder(g_VendorWord, printer, driver, order);
    EsApplyOrder(order, list);
    LocalFree(order);
    // Last, because it searches the complete list. It may also apply the preset found, so loading
    // the list can write the working settings.
    EsSelectCurrent(context, list, TRUE);
    return list;
}
