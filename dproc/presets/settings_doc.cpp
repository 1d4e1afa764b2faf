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

IniDoc *NotWhole(IniDoc *doc)
{
    IniDocFree(doc);
    SetLastError(ERROR_INVALID_DATA);
    return NULL;
}

bool IsBlankText(LPCWSTR s)
{
    for (; *s; s++)
        if (*s != ' ' && *s != '\t')
            return false;
    return true;
}

// Every line is a header, a comment, a blank line or key=value: a line without "=" (a broken
// header, a key cut off) or with nothing before it means the document was damaged or cut.
bool LinesAreWhole(const IniDoc *doc)
{
    for (const IniSection *sec = doc->first; sec; sec = sec->next) {
        for (const IniLine *line = sec->first; line; line = line->next) {
            if (line->kind == INI_LINE_COMMENT || IsBlankText(line->raw))
                continue;
            if (line->kind != INI_LINE_KEY)
                return false;
            bool equals = false;
            for (size_t i = 0; i < line->cchRaw && !equals; i++)
                equals = line->raw[i] == '=';
            if (!equals)
                return false;
        }
    }
    return true;
}

bool HasSection(const IniDoc *doc, LPCWSTR name)
{
    for (const IniSection *sec = doc->first; sec; sec = sec->next)
        if (lstrcmpW(sec->name, name) == 0)
            return true;
    return false;
}

}  // namespace

IniDoc *SdocParseWholeText(LPCWSTR text, size_t cch)
{
    if (!text || cch == 0 || cch > INI_DOC_MAX_BYTES / sizeof(WCHAR))
        return NotWhole(NULL);
    // Lines end with CR LF alone: a lone CR or LF would join lines, and a NUL end the text early.
    for (size_t i = 0; i < cch; i++) {
        if (text[i] == 0 || (text[i] == '\r' && (i + 1 == cch || text[i + 1] != '\n')) ||
            (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
            return NotWhole(NULL);
    }
    IniDoc *doc = IniDocParse(text, cch);
    if (!doc)
        return NULL;
    if (!LinesAreWhole(doc) || !HasSection(doc, L"DriverInfo") || !HasSection(doc, L"OEMDEV"))
        return NotWhole(doc);
    return doc;
}

IniDoc *SdocReadWholeFile(LPCWSTR path)
{
    size_t cb = 0;
    BYTE *bytes = IniReadFileBytes(path, &cb);
    if (!bytes)
        return NULL;
    IniDoc *doc = NULL;
    if (cb >= 2 && cb % 2 == 0 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        // UTF-16 with its mark, as editors save "Unicode" text: the engine's own form.
        if (bytes[0] == 0xFE) {
            for (size_t i = 2; i < cb; i += 2) {
                BYTE t = bytes[i];
                bytes[i] = bytes[i + 1];
                bytes[i + 1] = t;
            }
        }
        doc = SdocParseWholeText((LPCWSTR)(bytes + 2), (cb - 2) / 2);
    } else {
        const BYTE *utf8 = bytes;
        if (cb >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            utf8 += 3;
            cb -= 3;
        }
        // A byte that is no UTF-8 (text of another code page, a damaged file) is refused, not
        // read as a replacement character.
        int cch = cb ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (LPCSTR)utf8, (int)cb, NULL, 0) : 0;
        LPWSTR text = cch > 0 ? (LPWSTR)LocalAlloc(LMEM_FIXED, (SIZE_T)cch * sizeof(WCHAR)) : NULL;
        if (text && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (LPCSTR)utf8, (int)cb, text, cch) == cch)
            doc = SdocParseWholeText(text, (size_t)cch);
        else
            SetLastError(cch > 0 ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
        DWORD err = GetLastError();
        LocalFree(text);
        SetLastError(err);
    }
    DWORD err = GetLastError();
    IniFreeFileBytes(bytes);
    SetLastError(err);
    return doc;
}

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
    // All or nothing: the keys go into a copy, which replaces the target only when every key of
    // the preset was read.
    OEMDEV *copy = (OEMDEV *)LocalAlloc(LMEM_FIXED, sizeof *copy);
    if (!copy) {
        LocalFree(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    memcpy(copy, target, sizeof *copy);
    data->header = preset->header;
    data->pOEMDEV = copy;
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
    IniDocFree(doc);
    if (ok) {
        // A monochrome driver prints grey whatever the preset says.
        WCHAR printer[PRINTER_NAME_UNITS] = {};
        GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
        if (IsMonoDriver(hPrinter, printer))
            copy->nColorMode = 1;
        memcpy(target, copy, sizeof *target);
    }
    data->pOEMDEV = target;
    LocalFree(copy);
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
