// The user-interface library's process attach and detach: every room's tables loaded from the
// data files beside the library in their order, and freed again.
#include "process_attach.h"

#include <string.h>
#include "cipher.h"
#include "constraint_items.h"
#include "constraint_tables.h"
#include "copy_protect.h"
#include "device_option_defs.h"
#include "disp_strings.h"
#include "edit_rules.h"
#include "ermsg.h"
#include "hint_table.h"
#include "layout_tables.h"
#include "locale_defaults.h"
#include "media_type_lists.h"
#include "model_build.h"
#include "model_defaults.h"
#include "model_tables.h"
#include "option_list.h"
#include "option_list_read.h"
#include "option_texts.h"
#include "paper_size_list.h"
#include "per_page_model.h"
#include "per_page_rules.h"
#include "property_tab_tips.h"
#include "ui_startup.h"
#include "ui_utils.h"
// The constraint file's header; its version text becomes Ver_Cst when the key names it.
static void LoadConstraintHeader(HMODULE module)
{
    memset(g_ConstraintHeader, 0, sizeof g_ConstraintHeader);
    LoadConstraintTables(module, g_ConstraintHeader);
}

// Reads the header that LoadConstraintHeader filled, so it must run after it. Both buffers are one
// byte longer than their fields, which keeps the strings terminated even when a field is full. If
// the key differs, Ver_Cst keeps its present value.
static void TakeConstraintVersion(void)
{
    char key[CONSTRAINT_VERSION_KEY_BYTES + 1] = {};
    char text[CONSTRAINT_VERSION_TEXT_BYTES + 1] = {};
    memcpy(key, g_ConstraintHeader + CONSTRAINT_VERSION_KEY_AT, CONSTRAINT_VERSION_KEY_BYTES);
    memcpy(text, g_ConstraintHeader + CONSTRAINT_VERSION_TEXT_AT, CONSTRAINT_VERSION_TEXT_BYTES);
    if (!PddKeyEqual(key, "Ver_Cst"))
        return;
    WCHAR wide[CONSTRAINT_VERSION_TEXT_BYTES + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, ARRAYSIZE(wide));
    lstrcpynW(Ver_Cst, wide, VERSION_LINE_UNITS);
}

// Everything here depends on the open description file, so a model that cannot be opened ends the
// work before g_pModelInfo is set; UiProcessAttach tests that pointer before its model-dependent
// steps.
void LoadModelTables(HMODULE module)
{
    PddFile *file = NULL;
    ModelInfo *model = OpenModelDescription(module, &file);
    if (!model)
        return;
    g_pModelInfo = model;
    LoadVersionStrings(file);
    LoadPropertyTabTips(file);
    LoadEditRules(file);
    LPCSTR paperKey = GetDefaultPaperKey(model);
    // An empty paper key is passed on as NULL, here and in the next call, so that an empty string
    // is not taken for a key.
    CompleteDefaultOemDev(file, model, paperKey[0] ? paperKey : NULL, module, L"TQDRLAVF.DLL");
    SetDefaultDeviceOption(file, paperKey[0] ? paperKey : NULL);
    SelectBindingEdgeItems(model, &g_DefaultOemDev);
    FillPositionVariants(model);
    LoadOptionTexts(file, model);
    CpeMarkDeviceSlots();
    LoadLayoutTableNames(file);
    LoadDispStringTables(file, model->Dlg_ColorAdjust != 0);
    // UiProcessAttach later hands these definitions to BuildConstraintItems, so they have to be
    // built by the end of this function.
    g_pDevOptionDefs = BuildDevOptionDefs(file);
    FillMessageTables(file);
    LoadShopSettings(file);
    LoadVendorWord(file);
    if (model->Dlg_ColorSetting == 3) {
        // The kinds are listed because they do not run on: 3 is left out.
        static const INT kObjectKinds[] = {1, 2, 4};
        for (INT kind : kObjectKinds)
            LoadDestinationProfiles(file, kind);
    }
    LoadErMsgTexts(file);
    LoadEncryptionSettings(file);
    g_pMediaTypeLists = BuildMediaTypeLists(file);
    LoadAuthMessageTable(file);
    // The last reader of the file is above; the two steps below work on the model alone.
    PddClose(file);
    ApplyLocaleDefaults(model);
    SetTabDefaults(model);
}

void ReleaseModelData(void)
{
    FreeModelTables();
    FreeEditRules();
    FreeOptionTexts();
}

// Later steps use what earlier ones leave behind: the message tables and default records exist
// before the model is loaded, and the constraint items need the model's option definitions.
// Nothing is reported to the caller, and a failed step does not stop the ones after it.
void UiProcessAttach(HINSTANCE module)
{
    g_hModule = module;
    ResetStartupBuiltins();
    ResetDispStrings();
    g_hImgResInst = LoadCompanionLibrary(module, L"TQDRLAVR.DLL");
    g_hDlgResInst = LoadCompanionLibrary(module, L"TQDRLAVS.DLL");
    // Iterates by reference so that the handles land in the global array. A failed allocation
    // leaves NULL, which the detach checks for.
    for (HGLOBAL &table : g_hMessageTables)
        table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
    AllocHintTable();
    InitDefaultRecords();
    LoadModelTables(module);
    LoadDefaultPerPageEntry(&g_PerPageTemplate, g_DefaultTabFontFace);
    LoadConstraintHeader(module);
    BindDeviceLibrary(module);
    // These steps use the model or tables built from it and are left out without one, while the
    // version texts below are still read.
    if (g_pModelInfo) {
        g_pConstraintItems = BuildConstraintItems(UiItemTable, g_pDevOptionDefs);
        g_pfnAttachPaperLists = AttachSheetPaperLists;
        SelectBindingEdgeItems(g_pModelInfo, &g_DefaultOemDev);
        BuildRuleItemMap(g_ConstraintTables.rules, g_ConstraintTables.ruleCount);
        AllocPerPageWorkTable();
    }
    LoadDriverVersion(module);
    LoadCommandDataVersion(module);
    TakeConstraintVersion();
}

// Runs in full whether or not a model was loaded. Each message table handle is set to NULL once
// freed, so no stale handle stays in the array.
void UiProcessDetach(void)
{
    for (HGLOBAL &table : g_hMessageTables) {
        if (table)
            GlobalFree(table);
        table = NULL;
    }
    FreeHintTable();
    if (g_hImgResInst)
        FreeLibrary(g_hImgResInst);
    g_hImgResInst = NULL;
    FreePerPageWorkTable();
    FreeConstraintTables();
    FreeRuleItemMap();
    ReleaseModelData();
    // Cleared so that the hook no longer leads to AttachSheetPaperLists once the model's data has
    // been released.
    g_pfnAttachPaperLists = NULL;
    FreeConstraintItems();
    FreeErMsgTexts();
    FreeDeviceLibrary();
}

