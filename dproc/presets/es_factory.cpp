// Factory presets: the settings documents listed in section "EasySet" of the description,
// installed once per printer as its shared presets with names and comments in the
// installation's language, one of them stored as the printer's first document settings.
#include "es_store.h"

#include <stdio.h>
#include <string.h>
#include <winspool.h>
#include "model_defaults.h"
#include "pdd_reader.h"
#include "printer_offers.h"
#include "ui_utils.h"
#include "watermark_store.h"

namespace {

#define ES_DATA_FILE L"TQDRLAVD.ZPD"
#define ES_SECTION "EasySet"
#define ES_NAME_SECTION "EasySetName_"
#define ES_BUILTIN_WM_MAX 20
#define ES_FONT_ROWS 27
#define ES_FONT_NAME_CHARS 31

#pragma pack(push, 1)
typedef struct EsFactoryEntry {
    DWORD dwKey;       // ANSI entry key
    DWORD dwUnused;
    DWORD dwFile;      // UTF-16 file name
} EsFactoryEntry;
#pragma pack(pop)
static_assert(sizeof(EsFactoryEntry) == 12, "EsFactoryEntry layout");

// The entries of section "EasySet": count block and the offsets of its entries.
struct FactorySection {
    PddCountBlock counts = {};
    DWORD entries = 0;
};

BOOL OpenFactorySection(PddFile *file, FactorySection *s)
{
    DWORD at = PddFindSection(file, ES_SECTION);
    if (!at || !PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &s->counts))
        return FALSE;
    INT32 count = (INT32)s->counts.dwCount;
    s->entries = count > 0 ? PddBoundCount(file, s->counts.dwIndex, (DWORD)count, sizeof(DWORD)) : 0;
    return TRUE;
}

BOOL ReadEntry(PddFile *file, const FactorySection &s, DWORD i, DWORD *at, EsFactoryEntry *entry)
{
    return PddReadU32(file, s.counts.dwIndex + i * sizeof(DWORD), at) &&
           PddReadBlock(file, *at, sizeof *entry, entry);
}

// The comment's escapes: \n a line break, \\ a backslash, any other escaped character itself
// (\r nothing); a line break only where both of its characters fit.
void UnescapeComment(LPCWSTR from, WCHAR *to, int cch)
{
    int n = 0;
    for (int i = 0; from[i] && n < cch - 1; i++) {
        if (from[i] != L'\\') {
            to[n++] = from[i];
            continue;
        }
        WCHAR c = from[++i];
        if (!c)
            break;
        if (c == L'n') {
            if (n + 2 > cch - 1)
                break;
            to[n++] = L'\r';
            to[n++] = L'\n';
        } else if (c != L'r') {
            to[n++] = c;
        }
    }
    to[n] = 0;
}

// The name and comment of an entry's name section.
void ReadFactoryName(PddFile *file, EsFactoryName *out)
{
    char section[sizeof ES_NAME_SECTION + sizeof out->szKey] = ES_NAME_SECTION;
    lstrcpynA(section + sizeof ES_NAME_SECTION - 1, out->szKey, sizeof out->szKey);
    DWORD at = PddFindSection(file, section);
    PddSection head;
    PddCountBlock counts;
    if (!at || !PddReadSectionHeader(file, at, &head) || !PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &counts))
        return;
    INT32 count = (INT32)counts.dwCount;
    DWORD rec = head.dwFirstRecord;
    for (INT32 j = 0; j < count && rec; j++) {
        PddTextRecord r;
        char key[PDD_ANSI_TEXT_ROOM] = {};
        if (!PddReadBlock(file, rec, sizeof r, &r) || !PddReadAnsiText(file, r.dwKey, key))
            break;
        if (PddKeyEqual(key, "name")) {
            PddReadWideText(file, r.dwDisplay, out->szName, ARRAYSIZE(out->szName));
        } else if (PddKeyEqual(key, "comment")) {
            WCHAR raw[PDD_TEXT_SCAN + 1] = {};
            if (PddReadWideText(file, r.dwDisplay, raw, ARRAYSIZE(raw)))
                UnescapeComment(raw, out->szComment, ARRAYSIZE(out->szComment));
        }
        rec = r.dwNext;
    }
}

// One EsFactoryName per entry (LocalAlloc), or null; *count the entries.
EsFactoryName *EsLoadFactoryNames(PddFile *file, DWORD *count)
{
    *count = 0;
    FactorySection s;
    if (!OpenFactorySection(file, &s) || !s.entries)
        return NULL;
    EsFactoryName *names = (EsFactoryName *)LocalAlloc(LPTR, (size_t)s.entries * sizeof(EsFactoryName));
    if (!names)
        return NULL;
    for (DWORD i = 0; i < s.entries; i++) {
        DWORD at;
        EsFactoryEntry entry;
        char key[PDD_ANSI_TEXT_ROOM] = {};
        if (!ReadEntry(file, s, i, &at, &entry))
            continue;
        PddReadAnsiText(file, entry.dwKey, key);
        lstrcpynA(names[i].szKey, key, sizeof names[i].szKey);
        ReadFactoryName(file, &names[i]);
    }
    *count = s.entries;
    return names;
}

// A file name without directory: no separator, drive or parent reference.
BOOL PlainFileName(LPCWSTR name)
{
    if (!name[0])
        return FALSE;
    for (int i = 0; name[i]; i++) {
        if (name[i] == L'\\' || name[i] == L'/' || name[i] == L':')
            return FALSE;
        if (name[i] == L'.' && name[i + 1] == L'.')
            return FALSE;
    }
    return TRUE;
}

// Why the file is not one for this driver and version, in this language or in none; null when it is.
LPCSTR FactoryFileMismatch(LPCWSTR path, LPCWSTR driver, LPCWSTR language)
{
    EsPresetHeader h;
    if (!EsReadDocDriverInfo(path, &h))
        return "the file cannot be read, or has no [DriverInfo]";
    if (h.dwVersion != ES_PRESET_VERSION)
        return "a settings document of another version";
    if (lstrcmpW(h.szModel, driver) != 0)
        return "a settings document of another driver";
    if (h.szLanguage[0] && lstrcmpiW(h.szLanguage, language) != 0)
        return "a settings document of another language";
    return NULL;
}

// 1 when text equals the first ES_FONT_NAME_CHARS characters of a 32-byte name, without regard to case.
BOOL SameFontName(const CHAR *a, const CHAR *b)
{
    CHAR x[ES_FONT_NAME_CHARS + 1] = {}, y[ES_FONT_NAME_CHARS + 1] = {};
    memcpy(x, a, ES_FONT_NAME_CHARS);
    memcpy(y, b, ES_FONT_NAME_CHARS);
    return x[0] && lstrcmpiA(x, y) == 0;
}

// Shared presets users saved before the installation, behind the factory ones; a name the
// factory presets already use stays theirs.
void KeepUserPresets(HANDLE hPrinter, EsPresetList *list)
{
    EsPresetList *saved = EsNewPresetList();
    if (!saved)
        return;
    EsReadSharedPresets(hPrinter, saved);
    while (EsPreset *p = saved->first) {
        EsUnlinkPreset(saved, p);
        if (EsFindPreset(list, p->header.szName, ES_SCOPE_SHARED) || !EsAddPreset(list, p, ES_SCOPE_SHARED))
            LocalFree(p);
    }
    LocalFree(saved);
}

// A factory file that reads whole: text without a NUL byte whose last line is ended, and whose
// [OEMDEV] carries every key of the settings record. A key that is not there reads as 0, so a cut
// file would make a printer's first settings of zeros (no resolution, no paper).
BOOL FactoryDocWhole(const BYTE *bytes, size_t cb, const IniDoc *doc)
{
    if (cb == 0 || bytes[cb - 1] != '\n' || memchr(bytes, 0, cb) != NULL)
        return FALSE;
    IniDoc *all = IniDocCreate();
    BOOL whole = all && SdocOEMDEV(SDOC_WRITE, all, FALSE, &g_DefaultOemDev, NULL);
    const IniSection *sec = all ? all->first : NULL;
    while (sec && lstrcmpW(sec->name, L"OEMDEV") != 0)
        sec = sec->next;
    whole = whole && sec;
    for (const IniLine *line = sec ? sec->first : NULL; whole && line; line = line->next) {
        WCHAR value[2];
        whole = line->kind != INI_LINE_KEY ||
                (IniGetValue(doc, L"OEMDEV", line->key, L"", value, ARRAYSIZE(value)) && value[0]);
    }
    IniDocFree(all);
    return whole;
}

// The settings document of a factory file, or null when the file cannot be read or is not whole.
IniDoc *ReadFactoryDoc(LPCWSTR path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return NULL;
    LARGE_INTEGER size;
    BYTE *bytes = NULL;
    DWORD got = 0;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && (unsigned long long)size.QuadPart <= INI_DOC_MAX_BYTES)
        bytes = (BYTE *)LocalAlloc(LMEM_FIXED, (size_t)size.QuadPart);
    BOOL read = bytes && ReadFile(file, bytes, (DWORD)size.QuadPart, &got, NULL) && got == (DWORD)size.QuadPart;
    CloseHandle(file);
    IniDoc *doc = read ? IniDocParseUtf8(bytes, got) : NULL;
    if (doc && !FactoryDocWhole(bytes, got, doc)) {
        IniDocFree(doc);
        doc = NULL;
    }
    LocalFree(bytes);
    return doc;
}

}  // namespace

void EsLocaliseWatermark(OEMDEV *settings)
{
    if (!settings)
        return;
    CHAR key[sizeof settings->WmkInfo.szKey + 1] = {};
    memcpy(key, settings->WmkInfo.szKey, sizeof settings->WmkInfo.szKey);
    key[ES_NAME_CHARS] = 0;
    if (!key[0])
        return;
    for (int i = 0; i < ES_BUILTIN_WM_MAX && i <= WM_BUILTIN_COUNT && g_BuiltinWatermarks[i].szKey[0]; i++) {
        const WMInfo &b = g_BuiltinWatermarks[i];
        CHAR other[ES_NAME_CHARS + 1] = {};
        lstrcpynA(other, b.szKey, sizeof other);
        if (lstrcmpiA(other, key) != 0)
            continue;
        WMInfo &w = settings->WmkInfo;
        memset(w.szWmkTitle, 0, sizeof w.szWmkTitle);
        memset(w.szWmkStr, 0, sizeof w.szWmkStr);
        memset(w.szFontName, 0, sizeof w.szFontName);
        lstrcpynW(w.szWmkTitle, b.szWmkTitle, ARRAYSIZE(w.szWmkTitle));
        lstrcpynW(w.szWmkStr, b.szWmkStr, ARRAYSIZE(w.szWmkStr));
        lstrcpynW(w.szFontName, b.szFontName, ARRAYSIZE(w.szFontName));
        return;
    }
}

void EsRebuildFontSubstitution(OEMDEV *settings)
{
    if (!settings)
        return;
    const OEMDEV &process = g_DefaultOemDev;
    DWORD known = process.SubFontEntryNum < ES_FONT_ROWS ? process.SubFontEntryNum : ES_FONT_ROWS;
    // A count from a file: no more rows than the tables hold.
    DWORD rows = settings->SubFontEntryNum < ES_FONT_ROWS ? settings->SubFontEntryNum : ES_FONT_ROWS;
    BYTE keep[ES_FONT_ROWS];
    DWORD kept = 0;
    for (DWORD i = 0; i < rows; i++)
        for (DWORD j = 0; j < known; j++)
            if (SameFontName(settings->SubTTFontName[i], process.SubTTFontName[j])) {
                keep[kept++] = (BYTE)j;
                break;
            }
    memset(settings->SubTTFontName, 0, sizeof settings->SubTTFontName);
    memset(settings->bySubPrnFontIndex, 0, sizeof settings->bySubPrnFontIndex);
    memset(settings->SubPrnFontName, 0, sizeof settings->SubPrnFontName);
    memset(settings->SubTTFontNameNumber, 0, sizeof settings->SubTTFontNameNumber);
    for (DWORD k = 0; k < kept; k++) {
        DWORD j = keep[k];
        memcpy(settings->SubTTFontName[k], process.SubTTFontName[j], sizeof settings->SubTTFontName[k]);
        settings->bySubPrnFontIndex[k] = process.bySubPrnFontIndex[j];
        memcpy(settings->SubPrnFontName[k], process.SubPrnFontName[j], sizeof settings->SubPrnFontName[k]);
        settings->SubTTFontNameNumber[k] = process.SubTTFontNameNumber[j];
    }
    settings->SubFontEntryNum = (WORD)kept;
}

EsPreset *EsBuildFactoryPreset(HANDLE hPrinter, LPCWSTR path, const EsFactoryName *names, DWORD count, LPCSTR key,
                               LPSTR refused, DWORD cbRefused)
{
    CHAR ownText[8];
    if (!refused || !cbRefused) {
        refused = ownText;
        cbRefused = sizeof ownText;
    }
    refused[0] = 0;
    IniDoc *doc = ReadFactoryDoc(path);
    if (!doc) {
        lstrcpynA(refused, "the file cannot be read, or is not a whole settings document", (int)cbRefused);
        return NULL;
    }
    const EsFactoryName *name = NULL;
    CHAR wanted[sizeof names->szKey] = {};
    if (key)
        lstrcpynA(wanted, key, sizeof wanted);
    for (DWORD i = 0; names && key && i < count && !name; i++)
        if (PddKeyEqual(names[i].szKey, wanted))
            name = &names[i];
    EsPreset *preset = NULL;
    IniDoc *out = NULL;
    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    OEMDEV *settings = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    EsPresetHeader h = {};
    BOOL localised = FALSE;
    SdocCheck check = {};
    h.dwMagic = ES_PRESET_MAGIC;
    if (!settings || !SdocDriverInfo(SDOC_READ, doc, name, &h, &localised, &check))
        goto Refused;
    memcpy(settings, &g_DefaultOemDev, sizeof *settings);
    if (!SdocOEMDEV(SDOC_READ, doc, FALSE, settings, kAll, &check))
        goto Refused;
    if (localised) {
        memset(h.szLanguage, 0, sizeof h.szLanguage);
        lstrcpynW(h.szLanguage, PddGetLanguageName(), ARRAYSIZE(h.szLanguage));
        EsLocaliseWatermark(settings);
        EsRebuildFontSubstitution(settings);
    }
    {
        // A preset holding a value no dialog gives would be offered and then print something else:
        // its papers and watermark are the printer's. A refused key is told with its line, as a
        // key its reading refused is.
        const PrinterOffers offers(hPrinter, settings);
        const SettingCheckSources sources = offers.Sources();
        if (!SdocCheckOEMDEV(doc, FALSE, settings, &sources, &check.refusal))
            goto Refused;
    }
    out = IniDocCreate();
    if (out && SdocDriverInfo(SDOC_WRITE, out, NULL, &h, NULL) && SdocOEMDEV(SDOC_WRITE, out, FALSE, settings, NULL))
        preset = EsPresetFromDoc(out);
    if (!preset)
        lstrcpynA(refused, "out of memory", (int)cbRefused);
    goto Done;
Refused:
    // The key the document's reading refused, its line and why; else the memory it lacked.
    if (check.refusal.fault != SDF_NONE)
        SdocRefusalText(&check.refusal, refused, cbRefused);
    else
        lstrcpynA(refused, "out of memory", (int)cbRefused);
Done:
    IniDocFree(out);
    IniDocFree(doc);
    LocalFree(settings);
    return preset;
}

BOOL EsStoreFirstOEMDev(HANDLE hPrinter, const EsPreset *preset)
{
    if (!preset || !preset->pText)
        return FALSE;
    IniDoc *doc = IniDocParse(preset->pText, preset->header.dwTextBytes / sizeof(WCHAR));
    OEMDEV *settings = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    BOOL ok = FALSE;
    if (doc && settings) {
        memcpy(settings, &g_DefaultOemDev, sizeof *settings);
        if (SdocOEMDEV(SDOC_READ, doc, FALSE, settings, preset->header.byRestore)) {
            settings->byPresetState = ES_STATE_SHARED;
            memset(settings->szPresetName, 0, sizeof settings->szPresetName);
            lstrcpynW(settings->szPresetName, preset->header.szName, ES_NAME_CHARS + 1);
            ok = SetPrinterDataW(hPrinter, (LPWSTR)L"EasySetFirstOEMDev", REG_BINARY, (LPBYTE)settings,
                                 sizeof *settings) == ERROR_SUCCESS;
        }
    }
    IniDocFree(doc);
    LocalFree(settings);
    return ok;
}

namespace {

// The factory presets a value refused, one line each: "TQDRLAV1.ZSF: nCopies=0: outside the range 1 to 9999".
struct RefusedPresets {
    WCHAR text[1024] = {};
    DWORD used = 0;
};

void NoteRefusedPreset(RefusedPresets *r, LPCWSTR file, LPCSTR why)
{
    WCHAR line[400], reason[300];
    MultiByteToWideChar(CP_ACP, 0, why, -1, reason, ARRAYSIZE(reason));
    reason[ARRAYSIZE(reason) - 1] = 0;
    int n = wsprintfW(line, L"%s%.80s: %s", r->used ? L"\n" : L"", file, reason);
    if (n > 0 && r->used + (DWORD)n < ARRAYSIZE(r->text)) {
        memcpy(r->text + r->used, line, (size_t)n * sizeof(WCHAR));
        r->used += (DWORD)n;
        r->text[r->used] = 0;
    }
}

}  // namespace

BOOL EsInstallFactoryPresets(HANDLE hPrinter, HMODULE module)
{
    DWORD done = 0, type = 0, got = 0;
    if (GetPrinterDataW(hPrinter, (LPWSTR)L"SetEasySetPreset", &type, (LPBYTE)&done, sizeof done, &got) ==
            ERROR_SUCCESS &&
        got == sizeof done && done)
        return TRUE;
    WCHAR driver[DRIVER_NAME_UNITS], language[LANGUAGE_NAME_UNITS], path[PDD_PATH_LEN];
    lstrcpynW(driver, GetDriverNameStatic(hPrinter), ARRAYSIZE(driver));
    lstrcpynW(language, PddGetLanguageName(), ARRAYSIZE(language));
    EsPresetList *list = EsNewPresetList();
    if (!list)
        return FALSE;
    PddFile *file = PddCompanionPath(module, ES_DATA_FILE, path) ? PddOpen(path) : NULL;
    if (!file) {
        LocalFree(list);
        return FALSE;
    }
    DWORD nameCount = 0;
    EsFactoryName *names = EsLoadFactoryNames(file, &nameCount);
    RefusedPresets refusedPresets;
    FactorySection s;
    if (OpenFactorySection(file, &s)) {
        for (DWORD i = 0; i < s.entries; i++) {
            DWORD at;
            EsFactoryEntry entry;
            char key[PDD_ANSI_TEXT_ROOM] = {};
            WCHAR fileName[PDD_TEXT_SCAN + 1] = {};
            if (!ReadEntry(file, s, i, &at, &entry))
                continue;
            PddReadAnsiText(file, entry.dwKey, key);
            if (!PddReadWideText(file, entry.dwFile, fileName, ARRAYSIZE(fileName)))
                continue;
            // Every preset left out is named with why, whichever step left it out. The description
            // names files beside the library, never a path elsewhere.
            LPCSTR mismatch = !PlainFileName(fileName) || !PddCompanionPath(module, fileName, path)
                                  ? "not a file name of the driver directory"
                                  : FactoryFileMismatch(path, driver, language);
            if (mismatch) {
                NoteRefusedPreset(&refusedPresets, fileName, mismatch);
                continue;
            }
            CHAR why[300];
            EsPreset *preset = EsBuildFactoryPreset(hPrinter, path, names, nameCount, key, why, sizeof why);
            if (!preset) {
                NoteRefusedPreset(&refusedPresets, fileName, why[0] ? why : "refused");
                continue;
            }
            preset->nKind = 0;
            memset(preset->header.byRestore, 0, sizeof preset->header.byRestore);
            preset->header.wBuiltIn = 1;
            bool taken = EsFindPreset(list, preset->header.szName, ES_SCOPE_SHARED) != NULL;
            if (taken || !EsAddPreset(list, preset, ES_SCOPE_SHARED)) {
                NoteRefusedPreset(&refusedPresets, fileName,
                                  taken ? "an earlier factory preset has its name" : "out of memory");
                LocalFree(preset);
                continue;
            }
            if (at == s.counts.dwDefaultRecord)
                EsStoreFirstOEMDev(hPrinter, preset);
        }
    }
    KeepUserPresets(hPrinter, list);
    // The presets left out and why, for the administrator (none: the value is removed).
    if (refusedPresets.used)
        SetPrinterDataW(hPrinter, (LPWSTR)ES_REFUSED_VALUE, REG_SZ, (LPBYTE)refusedPresets.text,
                        (refusedPresets.used + 1) * sizeof(WCHAR));
    else
        DeletePrinterDataW(hPrinter, (LPWSTR)ES_REFUSED_VALUE);
    BOOL ok = EsWriteSharedPresets(list, hPrinter);
    if (ok) {
        DWORD one = 1;
        SetPrinterDataW(hPrinter, (LPWSTR)L"SetEasySetPreset", REG_DWORD, (LPBYTE)&one, sizeof one);
    }
    LocalFree(names);
    EsFreePresetList(list);
    LocalFree(list);
    PddClose(file);
    return ok;
}
