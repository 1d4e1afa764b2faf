// Preset records: built from settings, from a settings document or from the administrator's
// Default preset, and kept in a sheet's doubly linked list.
#include "es_store.h"

#include <string.h>
#include <winspool.h>
#include "disp_strings.h"
#include "form_list.h"
#include "model_defaults.h"
#include "model_info.h"
#include "per_page_model.h"
#include "printer_offers.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

// EsCheckImportHeader compares a document's system with ES_SYSTEM_NAME, so both texts must stay
// equal or presets written here would be refused on import.
const WCHAR kSystemName[] = L"Windows NT x64";

// At most cch - 1 characters of text into a cleared field.
void PutText(WCHAR *field, int cch, LPCWSTR text)
{
    // The whole field is cleared, not just ended, so a shorter name put over a longer one leaves
    // no remains in the stored header.
    memset(field, 0, cch * sizeof(WCHAR));
    if (text)
        lstrcpynW(field, text, cch);
}

// Stored headers come from outside: every text ends inside its field.
void TerminateTexts(EsPresetHeader *h)
{
    h->szName[ARRAYSIZE(h->szName) - 1] = 0;
    h->szComment[ARRAYSIZE(h->szComment) - 1] = 0;
    h->szModel[ARRAYSIZE(h->szModel) - 1] = 0;
    h->szDriverVersion[ARRAYSIZE(h->szDriverVersion) - 1] = 0;
    h->szSystem[ARRAYSIZE(h->szSystem) - 1] = 0;
    h->szLanguage[ARRAYSIZE(h->szLanguage) - 1] = 0;
}

// The document's text behind the header in a new record; the document is left to the caller.
EsPreset *RecordOfDoc(const EsPresetHeader *header, const IniDoc *doc)
{
    size_t cb = 0;
    LPWSTR text = IniDocSerialize(doc, &cb);
    if (!text)
        return NULL;
    // EsAllocPreset copies the text, so the serialized buffer is freed below whether or not a
    // record came out of it.
    EsPreset *preset = cb <= INI_DOC_MAX_BYTES ? EsAllocPreset(header, text, (DWORD)cb) : NULL;
    if (cb > INI_DOC_MAX_BYTES)
        SetLastError(ERROR_INVALID_DATA);
    GlobalFree(text);
    return preset;
}

// A document's [DriverInfo] and [EasySetName] read into a header with the magic and defaults.
BOOL ReadDocHeader(IniDoc *doc, EsPresetHeader *h)
{
    memset(h, 0, sizeof *h);
    h->dwMagic = ES_PRESET_MAGIC;
    if (!SdocDriverInfo(SDOC_READ, doc, NULL, h, NULL))
        return FALSE;
    TerminateTexts(h);
    return h->dwMagic == ES_PRESET_MAGIC;
}

// The rows of the sheet's overlay form list for a document; none when memory runs out.
DWORD SheetFormRows(PageContext *context, FormRow **rows)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    DWORD n = 0;
    // The rows are a new allocation that passes to the caller, which EsPresetCreate releases at
    // its end.
    if (!OvlListToFormRows(ws ? ws->pOvlFormList : NULL, rows, &n))
        return 0;
    return n;
}

DWORD CountBuiltinWatermarks(void)
{
    DWORD n = 0;
    // Counting stops at the first empty title, so an entry behind a gap is not counted; the bound
    // comes first to keep the index inside the table.
    while (n < WM_BUILTIN_COUNT && g_BuiltinWatermarks[n].szWmkTitle[0])
        n++;
    return n;
}

}  // namespace

// Fills in what identifies this driver and printer. Restore flags, built-in mark, icon fields and
// text size are left zero for the caller to set.
void EsFillPresetHeader(EsPresetHeader *h, LPCWSTR name, LPCWSTR comment, HANDLE hPrinter)
{
    memset(h, 0, sizeof *h);
    h->dwMagic = ES_PRESET_MAGIC;
    h->dwVersion = ES_PRESET_VERSION;
    PutText(h->szName, ARRAYSIZE(h->szName), name);
    PutText(h->szComment, ARRAYSIZE(h->szComment), comment);
    PutText(h->szModel, ARRAYSIZE(h->szModel), GetDriverNameStatic(hPrinter));
    PutText(h->szDriverVersion, ARRAYSIZE(h->szDriverVersion), Ver_driver);
    PutText(h->szSystem, ARRAYSIZE(h->szSystem), kSystemName);
    PutText(h->szLanguage, ARRAYSIZE(h->szLanguage), PddGetLanguageName());
}

EsPresetList *EsNewPresetList(void)
{
    EsPresetList *list = (EsPresetList *)LocalAlloc(LPTR, sizeof *list);
    if (!list) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // LPTR has zeroed the rest, which is already the state of an empty list; only the item needs
    // another start value.
    list->tip.nItem = -1;
    return list;
}

EsPreset *EsAllocPreset(const EsPresetHeader *header, const void *text, DWORD textBytes)
{
    if (!header || (textBytes && !text)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // One terminator more than the text, so that the text always ends.
    EsPreset *preset = (EsPreset *)LocalAlloc(LPTR, sizeof(EsPreset) + (size_t)textBytes + sizeof(WCHAR));
    if (!preset) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    preset->header = *header;
    TerminateTexts(&preset->header);
    // The size in the caller's header may belong to another text, so it is replaced by the size of
    // the one copied here.
    preset->header.dwTextBytes = textBytes;
    // Header and text share one block: a single LocalFree releases both, and a plain struct copy
    // would still point into the old block. For 10 characters the block holds 20 bytes of text and
    // 2 for the terminator.
    preset->pText = (LPWSTR)(preset + 1);
    if (textBytes)
        memcpy(preset->pText, text, textBytes);
    return preset;
}

// Gathers the settings and lists in a SettingsDocData, has SdocPreset write them into an empty
// document and turns that into a record. The result is in no list yet, and the caller owns it.
EsPreset *EsPresetCreate(LPCWSTR name, LPCWSTR comment, const BYTE restore[ES_RESTORE_FLAGS], WORD builtIn,
                         WORD iconShown, WORD iconIndex, HANDLE hPrinter, const OEMDEV *settings,
                         PageContext *context)
{
    if (!settings) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    IniDoc *doc = IniDocCreate();
    SettingsDocData *data = (SettingsDocData *)LocalAlloc(LPTR, sizeof *data);
    OEMDEV *copy = (OEMDEV *)LocalAlloc(LPTR, sizeof *copy);
    // Both get their values before the first goto, since C++ does not let a jump to Done pass over
    // an initialized variable, and the cleanup there reads them.
    InterSheetListRec *emptyLists = NULL;
    EsPreset *preset = NULL;
    if (!doc || !data || !copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        goto Done;
    }
    EsFillPresetHeader(&data->header, name, comment, hPrinter);
    if (restore)
        memcpy(data->header.byRestore, restore, ES_RESTORE_FLAGS);
    data->header.wBuiltIn = builtIn;
    data->header.wIconShown = iconShown;
    data->header.wIconIndex = iconIndex;
    // The caller's settings are const while the document data holds a writable pointer, so it is
    // given a copy.
    memcpy(copy, settings, sizeof *copy);
    data->pOEMDEV = copy;
    // The lists are the sheet's (not owned here) or, without a sheet, the built-ins and ten
    // empty per-page lists.
    if (SheetWorkArea *ws = context ? GetSheetWorkArea(context) : NULL) {
        for (int n = 0; n < INTER_SHEET_LISTS; n++)
            data->pInterSheet[n] = ws->pInterSheetLists[n];
        // Of the sheet's lists only the form rows are built for this call; the others are borrowed
        // pointers that must not be freed here.
        data->nFormRows = SheetFormRows(context, &data->pFormRows);
        data->pWmPublic = ws->pPublicWm;
        data->nWmPublic = ws->cPublicWm;
        data->pWmPrivate = ws->pUserWm;
        data->nWmPrivate = ws->cUserWm;
        data->pWmOrder = ws->pWmOrder;
        data->nWmOrder = ws->cWmOrder;
    } else {
        emptyLists = (InterSheetListRec *)LocalAlloc(LPTR, INTER_SHEET_LISTS * sizeof(InterSheetListRec));
        if (!emptyLists) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            goto Done;
        }
        for (int n = 0; n < INTER_SHEET_LISTS; n++) {
            // Lists are numbered from 1, so index 0 is set up as list 1.
            InitInterSheetList(&emptyLists[n], n + 1);
            data->pInterSheet[n] = &emptyLists[n];
        }
        // This points at the static table, with const cast away; it must be neither changed nor
        // freed.
        data->pWmPublic = (WMInfo *)g_BuiltinWatermarks;
        data->nWmPublic = CountBuiltinWatermarks();
    }
    if (SdocPreset(SDOC_WRITE, doc, hPrinter, data))
        preset = RecordOfDoc(&data->header, doc);
Done:
    // Every path ends here, including failed allocations. LocalFree accepts NULL, so only the
    // access through data needs a test.
    if (data)
        LocalFree(data->pFormRows);
    LocalFree(emptyLists);
    LocalFree(copy);
    LocalFree(data);
    IniDocFree(doc);
    return preset;
}

EsPreset *EsPresetFromDoc(IniDoc *doc)
{
    if (!doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    EsPresetHeader h;
    // The header comes from the document itself, so name, model and version are the ones it states
    // and not this driver's.
    if (!ReadDocHeader(doc, &h))
        return NULL;
    return RecordOfDoc(&h, doc);
}

namespace {

// A preset file read whole, with its header, and every key of its preset sections read as
// applying it could read them (all restore flags set) into scratch records, each value checked as
// the dialogs would hold it (papers as the printer offers them): a file that one of them fails
// would be stored and then never apply, or apply a value no dialog gives. NULL with the cause.
IniDoc *ReadUsablePresetFile(LPCWSTR path, EsPresetHeader *h, HANDLE hPrinter)
{
    SdocCheck check = {};
    check.bWhole = TRUE;
    check.bListSectionsOptional = TRUE;
    IniDoc *doc = SdocReadWholeFile(path, &check.refusal);
    if (!doc)
        return NULL;
    SettingsDocData *data = (SettingsDocData *)LocalAlloc(LPTR, sizeof *data);
    OEMDEV *scratch = (OEMDEV *)LocalAlloc(LPTR, sizeof *scratch);
    // The header is read only when both allocations succeeded, which lets the branch below tell
    // lack of memory from an unreadable header.
    BOOL ok = data && scratch && ReadDocHeader(doc, h);
    if (ok) {
        // The keys the file lacks keep the model's defaults, as a printer's settings hold them.
        memcpy(scratch, &g_DefaultOemDev, sizeof *scratch);
        data->header = *h;
        // Only the copy in data gets all flags set; h keeps the flags the file states, and those
        // go into the preset.
        memset(data->header.byRestore, 1, sizeof data->header.byRestore);
        data->pOEMDEV = scratch;
        data->check = &check;
        ok = SdocPreset(SDOC_READ, doc, NULL, data);
        // check is a local of this function, so the pointer to it is taken out once the read is
        // over.
        data->check = NULL;
        if (ok) {
            const PrinterOffers offered(hPrinter);
            const SettingCheckSources sources = offered.Sources();
            ok = SdocCheckValues(doc, data, FALSE, data->header.byRestore, &sources, &check.refusal);
        }
    } else if (!data || !scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    // The cause is saved before the cleanup calls, which could change the last error, and set
    // again on failure. When no cause was recorded the caller gets ERROR_INVALID_DATA.
    DWORD cause = GetLastError();
    if (data)
        SettingsDocDataFree(data);
    LocalFree(data);
    LocalFree(scratch);
    if (!ok) {
        IniDocFree(doc);
        SetLastError(cause ? cause : ERROR_INVALID_DATA);
        return NULL;
    }
    return doc;
}

}  // namespace

// Runs the full check and keeps only the header. The caller's header is written on success alone
// and may be NULL.
BOOL EsReadImportFile(LPCWSTR path, EsPresetHeader *header, HANDLE hPrinter)
{
    EsPresetHeader h;
    IniDoc *doc = ReadUsablePresetFile(path, &h, hPrinter);
    if (!doc)
        return FALSE;
    IniDocFree(doc);
    if (header)
        memcpy(header, &h, sizeof h);
    return TRUE;
}

EsPreset *EsPresetFromFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment, HANDLE hPrinter)
{
    EsPresetHeader h;
    // The file is read and checked again here, so the result does not depend on an earlier
    // EsReadImportFile call, after which the file could have changed.
    IniDoc *doc = ReadUsablePresetFile(path, &h, hPrinter);
    if (!doc)
        return NULL;
    EsPreset *preset = NULL;
    // NULL keeps the file's own name or comment, while an empty string replaces it with an empty
    // one.
    if (name)
        PutText(h.szName, ARRAYSIZE(h.szName), name);
    if (comment)
        PutText(h.szComment, ARRAYSIZE(h.szComment), comment);
    // The header goes back into the document before serializing, so that the record's header and
    // its text carry the same name and comment.
    if (SdocDriverInfo(SDOC_WRITE, doc, NULL, &h, NULL))
        preset = RecordOfDoc(&h, doc);
    IniDocFree(doc);
    return preset;
}

// Brings the text in line with an edited header by building a new record. On success the old one
// is freed and the caller must use the returned pointer; on NULL the old one is still valid and
// still the caller's.
EsPreset *EsRewritePresetHeader(EsPreset *preset)
{
    if (!preset || !preset->pText) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The size is kept in bytes and the parser is given characters: 200 bytes are 100 characters.
    IniDoc *doc = IniDocParse(preset->pText, preset->header.dwTextBytes / sizeof(WCHAR));
    if (!doc)
        return NULL;
    EsPreset *fresh = NULL;
    if (SdocDriverInfo(SDOC_WRITE, doc, NULL, &preset->header, NULL))
        fresh = RecordOfDoc(&preset->header, doc);
    IniDocFree(doc);
    if (!fresh)
        return NULL;
    // Kind and scope live outside the document and have to be carried over by hand. The list links
    // are not: prev and next of the new record are NULL, and no neighbour is pointed at it.
    fresh->nKind = preset->nKind;
    fresh->nScope = preset->nScope;
    LocalFree(preset);
    return fresh;
}

EsPreset *EsClonePreset(const EsPreset *preset)
{
    if (!preset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    EsPreset *copy = EsAllocPreset(&preset->header, preset->pText, preset->header.dwTextBytes);
    if (copy) {
        copy->nKind = preset->nKind;
        copy->nScope = preset->nScope;
        // The copy knows the original's neighbours, but they still point to the original, so the
        // copy is not itself a member of the list. EsAddPreset overwrites both links.
        copy->prev = preset->prev;
        copy->next = preset->next;
    }
    return copy;
}

BOOL EsReadDocDriverInfo(LPCWSTR path, EsPresetHeader *header)
{
    IniDoc *doc = IniDocReadFile(path);
    if (!doc)
        return FALSE;
    EsPresetHeader h;
    // Only the header sections are read; the settings are not checked as EsReadImportFile does.
    BOOL ok = ReadDocHeader(doc, &h);
    IniDocFree(doc);
    if (ok && header)
        memcpy(header, &h, sizeof h);
    return ok;
}

EsPreset *EsReadDefaultPreset(HANDLE hPrinter)
{
    // A writable array, because GetPrinterDataW takes the value name as a non-const pointer.
    WCHAR value[] = L"DefaultEasySet";
    DWORD type = 0, cb = 0;
    BYTE probe = 0;
    // A call with size 0 asks for the length: ERROR_MORE_DATA with a size in cb means the value
    // exists. Any other answer, such as a missing value, gives no preset.
    if (GetPrinterDataW(hPrinter, value, &type, &probe, 0, &cb) != ERROR_MORE_DATA || !cb)
        return NULL;
    // A settings document is UTF-16: an odd size is damage, and one past the documents' cap
    // is refused before anything is allocated.
    if ((cb & 1) || cb > INI_DOC_MAX_BYTES) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    BYTE *bytes = (BYTE *)LocalAlloc(LPTR, cb);
    if (!bytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    DWORD got = 0;
    EsPreset *preset = NULL;
    IniDoc *doc = NULL;
    // The second read must return exactly the size of the first, so a value that changed length in
    // between yields no preset.
    if (GetPrinterDataW(hPrinter, value, &type, bytes, cb, &got) == ERROR_SUCCESS && got == cb &&
        (doc = IniDocParse((LPCWSTR)bytes, cb / sizeof(WCHAR))) != NULL) {
        EsPresetHeader h;
        // The stored header is not used: name, model, version and language are filled in for this
        // printer and written into the document before the record is made.
        EsFillPresetHeader(&h, EasySetDefaultName, NULL, hPrinter);
        h.wBuiltIn = 1;
        if (SdocDriverInfo(SDOC_WRITE, doc, NULL, &h, NULL))
            preset = RecordOfDoc(&h, doc);
    }
    IniDocFree(doc);
    LocalFree(bytes);
    return preset;
}

BOOL EsAddPreset(EsPresetList *list, EsPreset *preset, INT32 scope)
{
    // A refused record is neither linked nor freed, so it stays with the caller.
    if (!list || !preset || preset->header.dwMagic != ES_PRESET_MAGIC ||
        preset->header.dwVersion != ES_PRESET_VERSION)
        return FALSE;
    preset->nScope = scope;
    // Both links are overwritten, so the record must not be in a list at this point.
    preset->next = NULL;
    preset->prev = list->last;
    if (list->last)
        list->last->next = preset;
    else
        list->first = preset;
    list->last = preset;
    return TRUE;
}

EsPreset *EsFindPreset(const EsPresetList *list, LPCWSTR name, INT32 scope)
{
    if (!list || !name)
        return NULL;
    // The comparison is case-sensitive, and the same name may exist once more in another scope, so
    // both must match.
    for (EsPreset *p = list->first; p; p = p->next)
        if (p->nScope == scope && lstrcmpW(p->header.szName, name) == 0)
            return p;
    return NULL;
}

void EsUnlinkPreset(EsPresetList *list, EsPreset *preset)
{
    if (!list || !preset)
        return;
    // Without a neighbour the list's end is moved only if it is this record, so a record that is
    // in no list leaves first and last alone.
    if (preset->prev)
        preset->prev->next = preset->next;
    else if (list->first == preset)
        list->first = preset->next;
    if (preset->next)
        preset->next->prev = preset->prev;
    else if (list->last == preset)
        list->last = preset->prev;
    // The caller may free the record next, so current must not go on pointing to it.
    if (list->current == preset)
        list->current = NULL;
    // With its links cleared, unlinking the record a second time changes nothing.
    preset->prev = preset->next = NULL;
}

void EsFreePresetList(EsPresetList *list)
{
    if (!list)
        return;
    for (EsPreset *p = list->first; p;) {
        // The link is read before the record that holds it is freed.
        EsPreset *next = p->next;
        LocalFree(p);
        p = next;
    }
    // The list structure itself is not freed and can be filled again.
    list->first = list->last = list->current = NULL;
}

DWORD EsCountPresets(const EsPresetList *list, INT32 scope)
{
    DWORD n = 0;
    // A NULL list counts as empty, and each comparison adds 1 or 0.
    for (const EsPreset *p = list ? list->first : NULL; p; p = p->next)
        n += p->nScope == scope;
    return n;
}
