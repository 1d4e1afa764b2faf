// Process-wide model of the renderer: load and release under a reference count, the default
// input paper, the maker word, and the small model queries of job control.
#include "device/renderer_model.h"

#include <string.h>
#include "cipher.h"
#include "device_option_defs.h"
#include "model_build.h"
#include "model_tables.h"
#include "option_list.h"
#include "option_list_read.h"
#include "device/command_tables.h"
#include "device/pdev.h"
#include "text/device_fonts.h"
#include "ui_utils.h"

HINSTANCE g_hModule;
INT32 RendererModelRefCount;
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

BOOL LoadRendererModel()
{
    if (ModelIsLoaded()) {
        RendererModelRefCount++;
        return TRUE;
    }
    PddFile *file = NULL;
    ModelInfo *model = OpenModelDescription(g_hModule, &file);
    if (!model)
        return FALSE;
    g_pModelInfo = model;
    LoadDefaultResolutionIndex(file, model);
    char key[DEFAULT_PAPER_KEY_BYTES];
    LoadDefaultInPaperCode(file, QueryDefaultPaperKey(key) ? key : NULL);
    DeviceOptionDef *defs = BuildDevOptionDefs(file);
    if (!defs) {
        g_pModelInfo = NULL;
        PddFreeModelInfo(model);
        PddClose(file);
        return FALSE;
    }
    g_pDevOptionDefs = defs;
    RendererModelRefCount++;
    LoadVendorWord(file);
    // The cipher settings and key tables the enciphered PJL values need.
    LoadEncryptionSettings(file);
    PddClose(file);
    return TRUE;
}

void ReleaseRendererModel()
{
    if (RendererModelRefCount <= 0)
        return;   // an unbalanced release frees nothing twice
    if (--RendererModelRefCount > 0)
        return;
    PddFreeModelInfo(g_pModelInfo);
    g_pModelInfo = NULL;
    FreeDevOptionDefs(g_pDevOptionDefs);
    g_pDevOptionDefs = NULL;
    DropCommandTables();
    DropDeviceFontTable();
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
