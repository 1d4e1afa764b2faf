// Whole settings documents: the sections in document order, and a stored preset expanded.
#include "settings_doc.h"

#include <string.h>
#include "printer_queries.h"
#include "user_registry.h"

namespace {

// Runs every section and keeps the last failure's cause.
struct SectionRun {
    BOOL ok = TRUE;
    DWORD lastError = 0;
    void Take(BOOL result)
    {
        if (!result) {
            ok = FALSE;
            lastError = GetLastError();
        }
    }
    BOOL Finish() const
    {
        if (!ok)
            SetLastError(lastError);
        return ok;
    }
};

void RunListSections(SectionRun &run, int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore, BOOL full)
{
    run.Take(SdocDriverInfo(mode, doc, NULL, &data->header, NULL));
    run.Take(SdocOEMDEV(mode, doc, full, data->pOEMDEV, restore));
    run.Take(SdocInterSheet(mode, doc, data, restore));
    run.Take(SdocOverlay(mode, doc, data, restore));
    run.Take(SdocWatermarks(FALSE, mode, doc, data, restore));
    run.Take(SdocWatermarks(TRUE, mode, doc, data, restore));
    run.Take(SdocWatermarkOrder(mode, doc, data, restore));
}

}  // namespace

BOOL SdocPreset(int mode, IniDoc *doc, HANDLE hPrinter, SettingsDocData *data)
{
    (void)hPrinter;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE restore[ES_RESTORE_FLAGS];
    memcpy(restore, data->header.byRestore, sizeof restore);
    SectionRun run;
    RunListSections(run, mode, doc, data, restore, FALSE);
    return run.Finish();
}

BOOL SdocFullSettings(int mode, IniDoc *doc, SettingsDocData *data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every gated key and section is read; the header's own flags are neither used nor written.
    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    BYTE saved[ES_RESTORE_FLAGS];
    memcpy(saved, data->header.byRestore, sizeof saved);
    SectionRun run;
    RunListSections(run, mode, doc, data, kAll, TRUE);
    memcpy(data->header.byRestore, saved, sizeof saved);
    run.Take(SdocDeviceOptions(mode, doc, data));
    run.Take(SdocSourceTray(mode, doc, data));
    run.Take(SdocAcquisitionSetting(mode, doc, data));
    run.Take(SdocInitialSetting(mode, doc, data));
    run.Take(SdocLookglass(mode, doc, data));
    run.Take(SdocCustomPaper(mode, doc, data));
    return run.Finish();
}

SettingsDocData *EsPresetExpand(HANDLE hPrinter, const EsPreset *preset, OEMDEV *target)
{
    if (!preset || !target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SettingsDocData *data = (SettingsDocData *)LocalAlloc(LPTR, sizeof *data);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    data->header = preset->header;
    data->pOEMDEV = target;
    size_t cch = preset->pText ? preset->header.dwTextBytes / sizeof(WCHAR) : 0;
    IniDoc *doc = cch ? IniDocParse(preset->pText, cch) : NULL;
    if (!doc && !cch)
        SetLastError(ERROR_INVALID_DATA);
    DWORD cause = 0;
    BOOL ok = FALSE;
    if (doc) {
        ok = SdocPreset(SDOC_READ, doc, hPrinter, data);
        cause = GetLastError();
    } else {
        cause = GetLastError();
    }
    // A monochrome driver prints grey whatever the preset says, also after a failed read.
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
    if (IsMonoDriver(hPrinter, printer))
        target->nColorMode = 1;
    IniDocFree(doc);
    if (!ok) {
        SettingsDocDataFree(data);
        LocalFree(data);
        SetLastError(cause ? cause : ERROR_INVALID_DATA);
        return NULL;
    }
    return data;
}

void SettingsDocDataFree(SettingsDocData *data)
{
    if (!data)
        return;
    for (InterSheetListRec *list : data->pInterSheet)
        FreeInterSheetList(list);
    LocalFree(data->pFormRows);
    LocalFree(data->pWmPublic);
    LocalFree(data->pWmPrivate);
    LocalFree(data->pWmOrder);
}
