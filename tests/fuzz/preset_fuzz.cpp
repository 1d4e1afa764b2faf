// Fuzz target: a preset file's bytes of any size and content as the preset stores meet them: read
// as a settings document file (.ZSF) into a preset, and appended as a store's joined values
// (each preset its header and text) to a sheet's preset list; the list written to the printer's
// shared store, read back and removed again; every preset of the list applied to the working
// settings of a sheet of the sample model; the list freed. Checks besides the sanitizers: every
// preset of the list is whole (magic, version, an even text that ends inside its record), and the
// store gives back what was written to it.
#include <stdlib.h>
#include <string.h>
#include <vector>

#include <winspool.h>

#include "es_store.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"
#include "model_build.h"
#include "model_defaults.h"
#include "model_info.h"
#include "oemdev_table.h"
#include "page_context.h"
#include "sheet_session.h"
#include "ui_core_state.h"
#include "ui_utils.h"

namespace {

// The presets of a list applied per input: each reads its whole document.
const int kAppliedMax = 16;

struct Fixture {
    HANDLE printer = NULL;
    PddFile *description = NULL;
    ModelInfo *model = NULL;
    UiCoreState *host = NULL;
    DevModeWorkBlock *block = NULL;
    PageContext page = {};
    OEMDEV base;
    char path[512];
    WCHAR dosPath[MAX_PATH];
};

Fixture &Setup()
{
    static Fixture *f;
    if (f)
        return *f;
    f = new Fixture();
    TqFuzzTempFile("preset.zsf", f->path, sizeof f->path, f->dosPath, MAX_PATH);
    FuzzPrinterReset();
    PRINTER_DEFAULTSW access = {NULL, NULL, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW((LPWSTR)kFuzzPrinter, &f->printer, &access))
        abort();
    WCHAR zpd[MAX_PATH];
    TqFuzzDriverFile("TQDRLAVD.ZPD", zpd, MAX_PATH);
    f->description = PddOpen(zpd);
    if (!f->description || !(f->model = PddBuildModelInfo(f->description)))
        abort();
    g_pModelInfo = f->model;
    // The model's default record, as the library's attach completes it: a preset's keys enter on it.
    InitDefaultRecords();
    CompleteDefaultOemDev(f->description, f->model, GetDefaultPaperKey(f->model), NULL, NULL);
    f->host = (UiCoreState *)LocalAlloc(LPTR, sizeof(UiCoreState));
    f->block = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (!f->host || !f->block)
        abort();
    f->host->hPrinter = f->printer;
    f->host->dwSheetKind = UI_SHEET_DOCUMENT;
    f->host->dwPermission = 1;
    f->host->pWorkBlock = f->block;
    f->page.pHost = f->host;
    OemDevFillTemplate(&f->base);
    memcpy(GetOEMDevPtr(&f->page), &f->base, sizeof(OEMDEV));
    LoadSheetSessionLists(&f->page);
    atexit([] {
        FreeSheetSessionLists(&f->page);
        g_pModelInfo = NULL;
        PddFreeModelInfo(f->model);
        PddClose(f->description);
        LocalFree(f->block);
        LocalFree(f->host);
        ClosePrinter(f->printer);
        delete f;
        f = NULL;
    });
    return *f;
}

void CheckWhole(const EsPreset *p)
{
    const DWORD cb = p->header.dwTextBytes;
    if (p->header.dwMagic != ES_PRESET_MAGIC || p->header.dwVersion != ES_PRESET_VERSION || (cb & 1) || !p->pText ||
        p->pText[cb / sizeof(WCHAR)] != 0 || p->header.szName[ARRAYSIZE(p->header.szName) - 1] != 0 ||
        p->header.szComment[ARRAYSIZE(p->header.szComment) - 1] != 0)
        abort();
}

// The shared presets of two lists are the same records in the same order.
bool SameShared(const EsPresetList *a, const EsPresetList *b)
{
    const EsPreset *x = a->first, *y = b->first;
    for (;; x = x->next, y = y->next) {
        while (x && x->nScope != ES_SCOPE_SHARED)
            x = x->next;
        if (!x || !y)
            return !x && !y;
        if (memcmp(&x->header, &y->header, sizeof x->header) != 0 ||
            memcmp(x->pText, y->pText, x->header.dwTextBytes) != 0)
            return false;
    }
}

void FreeList(EsPresetList *list)
{
    EsFreePresetList(list);
    LocalFree(list);
}

// A store's joined values: each preset's header and text.
void Join(const EsPreset *p, std::vector<BYTE> *blob)
{
    blob->insert(blob->end(), (const BYTE *)&p->header, (const BYTE *)&p->header + sizeof p->header);
    blob->insert(blob->end(), (const BYTE *)p->pText, (const BYTE *)p->pText + p->header.dwTextBytes);
}

// A record as the tests make them: a small document behind a header of that name.
EsPreset *SmallPreset(const WCHAR *name, const WCHAR *text)
{
    EsPresetHeader h = {};
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    lstrcpynW(h.szName, name, ARRAYSIZE(h.szName));
    return EsAllocPreset(&h, text, (DWORD)lstrlenW(text) * sizeof(WCHAR));
}

bool PutBlob(const char *name, const std::vector<BYTE> &blob)
{
    return TqFuzzPutSeed(name, blob.data(), blob.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = Setup();
    EsPresetList *list = EsNewPresetList();
    if (!list)
        abort();

    // The bytes as a preset file.
    if (TqFuzzWriteFile(f.path, data, size)) {
        EsPreset *file = EsPresetFromFile(f.dosPath, NULL, NULL);
        if (file && !EsAddPreset(list, file, ES_SCOPE_SHARED))
            LocalFree(file);
    }
    // The bytes as a store's joined values.
    EsAppendPresetBlob(data, size, ES_SCOPE_SHARED, list);
    for (const EsPreset *p = list->first; p; p = p->next)
        CheckWhole(p);

    // Through the printer's shared store and back; the store is emptied again, so that every
    // input starts from the same printer and frees what it allocated (an input that leaves more
    // values behind than it found is run twice by the leak check).
    if (EsWriteSharedPresets(list, f.printer)) {
        EsPresetList *back = EsNewPresetList();
        if (!back)
            abort();
        EsReadSharedPresets(f.printer, back);
        if (!SameShared(list, back))
            abort();
        FreeList(back);
        if (!EsWritePresetBlob(f.printer, NULL, 0))
            abort();
    }

    int applied = 0;
    static OEMDEV settings;
    for (const EsPreset *p = list->first; p && applied < kAppliedMax; p = p->next, applied++) {
        settings = f.base;
        EsApplyPresetOEMDEV(&f.page, p, &settings);
    }
    FreeList(list);
    return 0;
}

// Store values of the factory presets (the files themselves are seeds too), the tests' small
// records with a damaged one behind them, and a preset of the template settings with every
// restore flag and the built-in lists.
bool TqFuzzWriteSeeds()
{
    Fixture &f = Setup();
    std::vector<BYTE> factory;
    for (const char *name : {"TQDRLAV1.ZSF", "TQDRLAV2.ZSF"}) {
        WCHAR path[MAX_PATH];
        TqFuzzDriverFile(name, path, MAX_PATH);
        EsPreset *p = EsPresetFromFile(path, NULL, NULL);
        if (!p)
            return false;
        Join(p, &factory);
        LocalFree(p);
    }

    std::vector<BYTE> small;
    EsPreset *a = SmallPreset(L"A", L"[OEMDEV]\r\nnCopies=2\r\n");
    EsPreset *b = SmallPreset(L"\x4f1a\x8b70", L"[EasySetName]\r\nname=\"x\"\r\n[OEMDEV]\r\nnCopies=999\r\nbCollate=1\r\n");
    if (!a || !b)
        return false;
    Join(a, &small);
    Join(b, &small);
    std::vector<BYTE> damaged = small;
    EsPresetHeader odd = a->header;
    odd.dwTextBytes = 3;   // UTF-16 has no odd sizes
    damaged.insert(damaged.end(), (const BYTE *)&odd, (const BYTE *)&odd + sizeof odd);
    damaged.insert(damaged.end(), 8, 0x41);
    LocalFree(a);
    LocalFree(b);

    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    EsPreset *full = EsPresetCreate(L"Full", L"every group", kAll, 0, 1, 2, f.printer, &f.base, NULL);
    if (!full)
        return false;
    std::vector<BYTE> lists;
    Join(full, &lists);
    LocalFree(full);
    return PutBlob("factory.bin", factory) && PutBlob("small.bin", small) && PutBlob("damaged.bin", damaged) &&
           PutBlob("full.bin", lists);
}
