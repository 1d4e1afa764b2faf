// Process-wide model of the renderer: load and release under a reference count, the default
// input paper, the maker word, and the small model queries of job control.
#include "device/renderer_model.h"

#include <string.h>
#include "cipher.h"
#include "device_option_defs.h"
#include "length_ranges.h"
#include "model_build.h"
#include "model_defaults.h"
#include "model_tables.h"
#include "option_list.h"
#include "option_list_read.h"
#include "device/command_tables.h"
#include "device/pdev.h"
#include "text/device_fonts.h"
#include "ui_utils.h"

HINSTANCE g_hModule;
LONG volatile RendererModelRefCount;
SHORT DefaultInPaperCode = -1;
INT32 DefaultResolutionIndex;

namespace {

#define DEFAULT_PAPER_KEY_BYTES 32
#define DUPLEX_BOOKLET 3

typedef DWORD(WINAPI *PFN_GetDefaultInPaperKey)(LPSTR buffer, DWORD size);

// Asks the user-interface library beside the renderer for the locale's default paper keyword.
BOOL QueryDefaultPaperKey(LPSTR key)
{
    memset(key, 0, DEFAULT_PAPER_KEY_BYTES);
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(g_hModule, L"TQDRLAVU.DLL", path))
        return FALSE;
    HMODULE ui = LoadLibraryW(path);
    if (!ui)
        return FALSE;
    PFN_GetDefaultInPaperKey fn = (PFN_GetDefaultInPaperKey)(void *)GetProcAddress(ui, "Prc_GetDefaultInPaperKey");
    BOOL got = fn && fn(key, DEFAULT_PAPER_KEY_BYTES) != 0;
    FreeLibrary(ui);
    key[DEFAULT_PAPER_KEY_BYTES - 1] = 0;
    return got && key[0];
}

// Keyword and code of a "PaperSize" record.
BOOL ReadPaperKeyAndCode(PddFile *file, DWORD at, char *key, INT32 *code)
{
    PddPaperRecord head;
    if (!at || !PddReadBlock(file, at, offsetof(PddPaperRecord, dwUnused20), &head))
        return FALSE;
    *code = head.nCode;
    return PddReadKeyword(file, head.dwKey, key);
}

bool ModelIsLoaded() { return g_pModelInfo != NULL; }

// Taken only where the count leaves or reaches 0: loading the model and freeing it. A device
// state that finds the model loaded adds its reference without it.
SRWLOCK g_modelLock = SRWLOCK_INIT;

LONG ModelReferences() { return InterlockedCompareExchange(&RendererModelRefCount, 0, 0); }

// One more reference while the count is above 0 (the model is loaded and stays so).
bool AddReferenceToLoadedModel()
{
    for (LONG n = ModelReferences(); n > 0;) {
        LONG seen = InterlockedCompareExchange(&RendererModelRefCount, n + 1, n);
        if (seen == n)
            return true;
        n = seen;
    }
    return false;
}

// The entry of the model's resolution list that section "Resolution" names its default.
void LoadDefaultResolutionIndex(PddFile *file, const ModelInfo *model)
{
    DefaultResolutionIndex = 0;
    char key[OPTION_KEYWORD_LEN];
    if (!model->ResolutionList || !PddGetDefaultKey(file, "Resolution", key, sizeof key))
        return;
    const ResolutionEntry *list = (const ResolutionEntry *)model->ResolutionList;
    for (INT32 i = 0; list[i].head.szKeyword[0]; i++)
        if (PddKeyEqual(list[i].head.szKeyword, key)) {
            DefaultResolutionIndex = i;
            return;
        }
}

// The flags GetModelFeatureFlag answers, by index.
const WORD kFeatureFlagFields[] = {
    offsetof(ModelInfo, BookletPrint),        offsetof(ModelInfo, ImageShiftPrint),
    offsetof(ModelInfo, FCoverPrint),         offsetof(ModelInfo, BCoverPrint),
    offsetof(ModelInfo, OHPPrint),            offsetof(ModelInfo, SeparatePageByDriver),
    offsetof(ModelInfo, AccountTrackSetting), offsetof(ModelInfo, MultiDepartmentMng),
    offsetof(ModelInfo, SeparatePagePrint),
};


}  // namespace

void LoadDefaultInPaperCode(PddFile *file, LPCSTR keyword)
{
    PddSection header;
    PddCountBlock counts;
    DWORD count = 0;
    if (!PddOpenIndexedSection(file, "PaperSize", &header, &counts, &count))
        return;
    char key[OPTION_KEYWORD_LEN];
    INT32 code = 0;
    for (DWORD i = 0; keyword && keyword[0] && i < count; i++) {
        DWORD at = 0;
        if (PddReadU32(file, counts.dwIndex + 4 * i, &at) && ReadPaperKeyAndCode(file, at, key, &code) &&
            PddKeyEqual(key, keyword)) {
            DefaultInPaperCode = (SHORT)code;
            return;
        }
    }
    if (ReadPaperKeyAndCode(file, counts.dwDefaultRecord, key, &code))
        DefaultInPaperCode = (SHORT)code;
}

namespace {

// Builds the model and what is loaded with it; FALSE (nothing kept) when it cannot be built.
BOOL BuildRendererModel()
{
    PddFile *file = NULL;
    ModelInfo *model = OpenModelDescription(g_hModule, &file);
    if (!model)
        return FALSE;
    g_pModelInfo = model;
    LoadDefaultResolutionIndex(file, model);
    char key[DEFAULT_PAPER_KEY_BYTES];
    LPCSTR paperKey = QueryDefaultPaperKey(key) ? key : NULL;
    LoadDefaultInPaperCode(file, paperKey);
    // The model's default settings, which stand in for a job's value that no dialog offers;
    // built with the model and read-only while it is loaded.
    InitDefaultRecords();
    CompleteDefaultOemDev(file, model, paperKey, NULL, NULL);
    LoadDialogRanges(file, model);
    DeviceOptionDef *defs = BuildDevOptionDefs(file);
    if (!defs) {
        g_pModelInfo = NULL;
        PddFreeModelInfo(model);
        PddClose(file);
        return FALSE;
    }
    g_pDevOptionDefs = defs;
    LoadVendorWord(file);
    // The cipher settings and key tables the enciphered PJL values need.
    LoadEncryptionSettings(file);
    PddClose(file);
    return TRUE;
}

}  // namespace

BOOL LoadRendererModel()
{
    if (AddReferenceToLoadedModel())
        return TRUE;
    AcquireSRWLockExclusive(&g_modelLock);
    BOOL loaded = ModelIsLoaded() || BuildRendererModel();
    if (loaded)
        InterlockedIncrement(&RendererModelRefCount);
    ReleaseSRWLockExclusive(&g_modelLock);
    return loaded;
}

void ReleaseRendererModel()
{
    LONG n = ModelReferences();
    for (;;) {
        if (n <= 0)
            return;   // an unbalanced release frees nothing twice
        LONG seen = InterlockedCompareExchange(&RendererModelRefCount, n - 1, n);
        if (seen == n)
            break;
        n = seen;
    }
    if (n > 1)
        return;
    // The last reference went: the model is freed, unless a device state took a new one since.
    AcquireSRWLockExclusive(&g_modelLock);
    if (ModelReferences() == 0 && ModelIsLoaded()) {
        PddFreeModelInfo(g_pModelInfo);
        g_pModelInfo = NULL;
        FreeDevOptionDefs(g_pDevOptionDefs);
        g_pDevOptionDefs = NULL;
        DropCommandTables();
        DropDeviceFontTable();
    }
    ReleaseSRWLockExclusive(&g_modelLock);
}

DWORD GetModelFeatureFlag(DWORD index)
{
    DWORD i = index & 0xFF;
    if (i >= ARRAYSIZE(kFeatureFlagFields))
        return 1;
    const ModelInfo *m = g_pModelInfo;
    DWORD flag = 0;
    if (m)
        memcpy(&flag, (const BYTE *)m + kFeatureFlagFields[i], sizeof flag);
    return flag;
}

BOOL IsDriverBooklet(const void *pdev)
{
    const PDEV *p = (const PDEV *)pdev;
    return p->dmBlock.dm.oem.nDuplex == DUPLEX_BOOKLET && GetModelFeatureFlag(0);
}

BOOL IsNupOrDriverBooklet(const void *pdev)
{
    return GetNupMode(&((const PDEV *)pdev)->dmBlock) != 0 || IsDriverBooklet(pdev);
}

BOOL IsDriverFrontCover(const void *pdev)
{
    return ((const PDEV *)pdev)->dmBlock.dm.oem.bFrontCover && GetModelFeatureFlag(2);
}

BOOL IsDriverBackCover(const void *pdev)
{
    return ((const PDEV *)pdev)->dmBlock.dm.oem.bBackCover && GetModelFeatureFlag(3);
}

BOOL IsDevOptionValue(const DeviceOption *record, LPCSTR option, LPCSTR value)
{
    return IsDevOptionValue(record, g_pDevOptionDefs, option, value);
}
