// Whole settings documents: the sections in document order, and a stored preset expanded.
#include "settings_doc.h"

#include <string.h>
#include <initializer_list>
#include "printer_queries.h"
#include "private_devmode.h"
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
    run.Take(SdocDriverInfo(mode, doc, NULL, &data->header, NULL, data->check));
    run.Take(SdocOEMDEV(mode, doc, full, data->pOEMDEV, restore, data->check));
    run.Take(SdocInterSheet(mode, doc, data, restore));
    run.Take(SdocOverlay(mode, doc, data, restore));
    run.Take(SdocWatermarks(FALSE, mode, doc, data, restore));
    run.Take(SdocWatermarks(TRUE, mode, doc, data, restore));
    run.Take(SdocWatermarkOrder(mode, doc, data, restore));
}

// Frees what was parsed and notes the fault (at a line of the text, or a missing section).
IniDoc *NotWhole(IniDoc *doc, SdocRefusal *refusal, SdocFault fault, DWORD line, LPCWSTR section = NULL)
{
    IniDocFree(doc);
    if (refusal && refusal->fault == SDF_NONE) {
        SdocCheck check = {};
        SdocRefuse(&check, fault, section, NULL, NULL);
        check.refusal.nLine = line;
        *refusal = check.refusal;
    }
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

bool HasEquals(const IniLine *line)
{
    for (size_t i = 0; i < line->cchRaw; i++)
        if (line->raw[i] == '=')
            return true;
    return false;
}

// TRUE when the line's value, as it stands after "=", is longer than the engine keeps of it: read,
// it would be cut and then taken as another value.
bool ValueCut(const IniLine *line)
{
    size_t at = 0;
    while (at < line->cchRaw && line->raw[at] != '=')
        at++;
    size_t from = at + 1, to = line->cchRaw;
    while (from < to && (line->raw[from] == ' ' || line->raw[from] == '\t'))
        from++;
    while (to > from && (line->raw[to - 1] == ' ' || line->raw[to - 1] == '\t'))
        to--;
    return to - from > INI_FIELD_MAX;
}

// Whether a text holds a UTF-16 surrogate without its other half: no character, which a UTF-8
// file cannot hold (an export would write U+FFFD in its place, another text).
bool HasLoneSurrogate(LPCWSTR text, size_t cch)
{
    for (size_t i = 0; i < cch; i++) {
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < cch && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            i++;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
            return true;
    }
    return false;
}

// The first line that holds an unpaired surrogate, or is not a header, a comment, a blank line
// or key=value (a broken header, a key cut off), whose value is longer than the engine keeps, or
// whose quoted value is not closed: a document damaged or cut. Null when every line is whole;
// *fault says which.
const IniLine *FirstBrokenLine(const IniDoc *doc, const IniSection **in, SdocFault *fault)
{
    const IniLine *last = NULL;
    const IniSection *lastIn = NULL;
    for (const IniSection *sec = doc->first; sec; sec = sec->next)
        for (const IniLine *line = sec->first; line; line = line->next)
            if (line->kind != INI_LINE_COMMENT && !IsBlankText(line->raw)) {
                last = line;
                lastIn = sec;
            }
    for (const IniSection *sec = doc->first; sec; sec = sec->next) {
        for (const IniLine *line = sec->first; line; line = line->next) {
            *in = sec;
            if (HasLoneSurrogate(line->raw, line->cchRaw)) {
                *fault = SDF_NOT_UTF16;
                return line;
            }
            if (line->kind == INI_LINE_COMMENT || IsBlankText(line->raw))
                continue;
            if (line->kind != INI_LINE_KEY || !HasEquals(line)) {
                *fault = SDF_BAD_LINE;
                return line;
            }
            if (ValueCut(line)) {
                *fault = SDF_LONG_VALUE;
                return line;
            }
            if (IniLineQuoteOpen(line)) {
                // The last line of a cut document stops inside its value.
                *fault = line == last && sec == lastIn ? SDF_ENDS_IN_VALUE : SDF_OPEN_QUOTE;
                return line;
            }
        }
    }
    return NULL;
}

// The line (from 1) of a character of the text, lines counted as the engine cuts them (at CR LF).
DWORD LineOf(LPCWSTR text, size_t at)
{
    DWORD line = 1;
    for (size_t i = 0; i + 1 < at; i++)
        if (text[i] == '\r' && text[i + 1] == '\n')
            line++;
    return line;
}

bool HasSection(const IniDoc *doc, LPCWSTR name)
{
    return IniFindSection(doc, name) != NULL;
}

void CopyWide(WCHAR *dest, size_t cch, LPCWSTR src)
{
    size_t n = 0;
    for (; src && src[n] && n + 1 < cch; n++)
        dest[n] = src[n];
    dest[n] = 0;
}

}  // namespace

IniDoc *SdocParseWholeText(LPCWSTR text, size_t cch, SdocRefusal *refusal)
{
    if (cch > INI_DOC_MAX_BYTES / sizeof(WCHAR)) {
        NotWhole(NULL, refusal, SDF_TOO_LARGE, 0);
        if (refusal && refusal->fault == SDF_TOO_LARGE)
            refusal->nLimit = (DWORD)INI_DOC_MAX_BYTES;
        return NULL;
    }
    if (!text || cch == 0)
        return NotWhole(NULL, refusal, SDF_EMPTY, 0);
    // Lines end with CR LF alone: a lone CR or LF would join lines, and a NUL end the text early.
    // Editors and scripts of other systems end lines with LF: that is named as the cause.
    for (size_t i = 0; i < cch; i++) {
        if (text[i] == 0)
            return NotWhole(NULL, refusal, SDF_NUL, LineOf(text, i));
        if (text[i] == '\r' && (i + 1 == cch || text[i + 1] != '\n'))
            return NotWhole(NULL, refusal, SDF_CR_LINES, LineOf(text, i));
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return NotWhole(NULL, refusal, SDF_LF_LINES, LineOf(text, i));
    }
    IniDoc *doc = IniDocParse(text, cch);
    if (!doc)
        return NULL;
    const IniSection *in = NULL;
    SdocFault fault = SDF_NONE;
    if (const IniLine *broken = FirstBrokenLine(doc, &in, &fault)) {
        // The refusal takes the line's texts before the document that holds them is freed.
        SdocRefusal r = {};
        if (refusal) {
            SdocCheck check = {};
            const bool keyed = fault != SDF_BAD_LINE && broken->kind == INI_LINE_KEY;
            SdocRefuse(&check, fault, in->name, keyed ? broken->key : NULL, broken);
            r = check.refusal;
            if (fault == SDF_BAD_LINE)
                CopyWide(r.szValue, ARRAYSIZE(r.szValue), broken->raw);
            SettingVerdict verdict;
            if (fault == SDF_LONG_VALUE) {
                r.nLimit = INI_FIELD_MAX;
                // A text its row refuses is told with the dialog's limits, as a shorter one is.
                if (SdocRowRefusesText(SdocKeyCheck(in->name, broken->key), broken, &verdict)) {
                    r.fault = SDF_VALUE;
                    r.verdict = verdict;
                }
            }
        }
        IniDocFree(doc);
        if (refusal && refusal->fault == SDF_NONE)
            *refusal = r;
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    for (LPCWSTR name : {L"DriverInfo", L"OEMDEV"})
        if (!HasSection(doc, name))
            return NotWhole(doc, refusal, SDF_MISSING_SECTION, 0, name);
    return doc;
}

IniDoc *SdocReadWholeFile(LPCWSTR path, SdocRefusal *refusal)
{
    size_t cb = 0;
    BYTE *bytes = IniReadFileBytes(path, &cb);
    if (!bytes) {
        DWORD err = GetLastError();
        // A file that is there but empty, or larger than any document, is no document.
        if (err == ERROR_INVALID_DATA || err == ERROR_INVALID_PARAMETER)
            NotWhole(NULL, refusal, SDF_EMPTY, 0);
        if (err == ERROR_FILE_TOO_LARGE) {
            NotWhole(NULL, refusal, SDF_TOO_LARGE, 0);
            if (refusal && refusal->fault == SDF_TOO_LARGE)
                refusal->nLimit = (DWORD)INI_DOC_MAX_BYTES;
        }
        SetLastError(err);
        return NULL;
    }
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
        doc = SdocParseWholeText((LPCWSTR)(bytes + 2), (cb - 2) / 2, refusal);
    } else {
        const BYTE *utf8 = bytes;
        if (cb >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            utf8 += 3;
            cb -= 3;
        }
        // UTF-8 text becomes twice its bytes as UTF-16, the form a document is read in: its limit
        // is half a document's, told in its own bytes.
        if (cb > INI_DOC_MAX_BYTES / 2) {
            NotWhole(NULL, refusal, SDF_TOO_LARGE, 0);
            if (refusal && refusal->fault == SDF_TOO_LARGE) {
                refusal->nLimit = (DWORD)(INI_DOC_MAX_BYTES / 2);
                refusal->bAnsi = TRUE;
            }
            IniFreeFileBytes(bytes);
            SetLastError(ERROR_INVALID_DATA);
            return NULL;
        }
        // A byte that is no UTF-8 (text of another code page, a damaged file) is refused, not
        // read as a replacement character.
        int cch = cb ? MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (LPCSTR)utf8, (int)cb, NULL, 0) : 0;
        LPWSTR text = cch > 0 ? (LPWSTR)LocalAlloc(LMEM_FIXED, (SIZE_T)cch * sizeof(WCHAR)) : NULL;
        if (text && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (LPCSTR)utf8, (int)cb, text, cch) == cch)
            doc = SdocParseWholeText(text, (size_t)cch, refusal);
        else if (cch > 0)
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        else
            NotWhole(NULL, refusal, cb ? SDF_NOT_UTF8 : SDF_EMPTY, 0);
        DWORD err = GetLastError();
        LocalFree(text);
        SetLastError(err);
    }
    DWORD err = GetLastError();
    IniFreeFileBytes(bytes);
    SetLastError(err);
    return doc;
}

BOOL SdocCheckValues(const IniDoc *doc, const SettingsDocData *data, BOOL full, const BYTE *restore,
                     const SettingCheckSources *sources, SdocRefusal *refusal, LPSTR notes, DWORD cbNotes)
{
    if (!doc || !data)
        return TRUE;
    return SdocCheckOEMDEV(doc, full, data->pOEMDEV, sources, refusal, notes, cbNotes) &&
           SdocCheckListValues(doc, data, full, restore, refusal);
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
