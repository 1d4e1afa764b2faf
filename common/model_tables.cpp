// The model tables' shared load and free steps.
#include "model_tables.h"

#include "device_option_defs.h"
#include "edit_rules.h"
#include "media_type_lists.h"
#include "message_table.h"
#include "model_build.h"

ModelInfo *OpenModelDescription(HMODULE module, PddFile **file)
{
    *file = NULL;
    WCHAR path[PDD_PATH_LEN];
    PddFile *opened = PddCompanionPath(module, L"TQDRLAVD.ZPD", path) ? PddOpen(path) : NULL;
    if (!opened)
        return NULL;
    ModelInfo *model = PddBuildModelInfo(opened);
    if (!model) {
        PddClose(opened);
        return NULL;
    }
    *file = opened;
    return model;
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
    FreeEditRules();
}
