// The model tables' shared load and free steps.
#include "model_tables.h"

#include "description_check.h"
#include "device_option_defs.h"
#include "media_type_lists.h"
#include "message_table.h"
#include "model_build.h"

namespace {

// Why the last OpenModelDescription gave no model; ERROR_SUCCESS after one that gave a model.
DWORD g_modelError = ERROR_FILE_NOT_FOUND;

ModelInfo *NoModel(PddFile *opened, DWORD error)
{
    if (opened)
        PddClose(opened);
    g_modelError = error;
    SetLastError(error);
    return NULL;
}

}  // namespace

ModelInfo *OpenModelDescription(HMODULE module, PddFile **file)
{
    *file = NULL;
    WCHAR path[PDD_PATH_LEN];
    PddFile *opened = PddCompanionPath(module, L"TQDRLAVD.ZPD", path) ? PddOpen(path) : NULL;
    if (!opened) {
        DWORD error = GetLastError();
        return NoModel(NULL, error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND);
    }
    // The readers take what lies beyond the end of a cut description as zeros: a model of empty
    // lists and zero sizes would show dialogs of nothing, store settings of nothing and print a
    // wrong job.
    if (!PddDescriptionWhole(opened))
        return NoModel(opened, ERROR_INVALID_DATA);
    ModelInfo *model = PddBuildModelInfo(opened);
    if (!model)
        return NoModel(opened, ERROR_INVALID_DATA);
    g_modelError = ERROR_SUCCESS;
    *file = opened;
    return model;
}

BOOL ModelDescriptionLoaded(void)
{
    if (g_pModelInfo)
        return TRUE;
    SetLastError(g_modelError != ERROR_SUCCESS ? g_modelError : ERROR_FILE_NOT_FOUND);
    return FALSE;
}

void FreeModelTables(void)
{
    PddFreeModelInfo(g_pModelInfo);
    g_pModelInfo = NULL;
    FreeDevOptionDefs(g_pDevOptionDefs);
    g_pDevOptionDefs = NULL;
    FreeMediaTypeLists(g_pMediaTypeLists);
    g_pMediaTypeLists = NULL;
    FreeAuthMessageTable();
}
