// The model descriptor built from the data file in the readers' order, and freed.
#include "model_build.h"

#include <initializer_list>

#include "option_list.h"
#include "tray_keywords.h"

// Builds the in-memory description of a printer model from its data file and releases it again.
// PddBuildModelInfo allocates the record, lets the feature, device, machine, paper and language
// readers fill it, then hands it to PddReadModelLists for the option lists and numeric ranges. The
// readers share the open file and the record, and the tray readers also share a tray table, which
// fixes their order. PddFreeModelInfo releases the owned parts before the record that points to
// them.
void PddReadModelLists(PddFile *file, ModelInfo *model)
{
    ReadCopiesRange(file, model);
    ReadUserPaperRanges(file, model);
    ReadNmeStartNumberRange(file, model);
    ReadNmeDensityList(file, model);
    ReadPaperSizeList(file, model);
    ReadOutPaperSizeList(file, model);
    ReadOptionList(file, model, "MediaType");
    // The tray list comes before the tray texts and the media-type trays; the tray table's ids,
    // which the texts may change, must be in place before the tray sections are read.
    ReadInTrayList(file, model);
    ReadAllInTrayTexts(file);
    ReadMediaTypeTrayList(file, model);
    for (LPCSTR s : {"OutputTray", "MediaWeight", "MediaColor"})
        ReadOptionList(file, model, s);
    ReadResolutionList(file, model);
    for (LPCSTR s : {"Combination", "Folding", "HolePunch", "OutputOrder", "PerPageListPrintType", "MediaPrePunched",
                     "Staple", "PerPageListStaple", "OutputMethod", "OvlForm_Location", "Prof_Location"})
        ReadOptionList(file, model, s);
    static const LPCSTR kTraySections[] = {"FCoverTray",   "BCoverTray",  "SeparatePageTray",   "OHPIntTray",
                                           "PIFrontCover", "PIBackCover", "PerPageListPaperSrc"};
    // The position in kTraySections picks the bit handed to the reader: FCoverTray gets 1,
    // BCoverTray 2, and PerPageListPaperSrc at position 6 gets 64. Inserting or moving a name
    // shifts the bits of those after it.
    for (DWORD i = 0; i < ARRAYSIZE(kTraySections); i++)
        ReadTrayOptionList(file, model, kTraySections[i], 1u << i);
    ReadTabPaperSizeList(file, model);
    ReadCollateList(file, model);
    ReadOptionList(file, model, "OHP_Interleave");
    ReadOptionList(file, model, "PaperArrangement");
    ReadLevelList(file, model, "Smoothing_op");
    ReadLevelList(file, model, "Thinning_op");
    ReadBindingEdgeMfpList(file, model);
    if (!model)
        return;
    INT32 v[3];
    // ReadRangeSection delivers the maximum first and the minimum second.
    ReadRangeSection(file, "Dnst_Density", v);
    model->DensityMax = v[0];
    model->DensityMin = v[1];
    ReadRangeSection(file, "ColAdj_Brightness", v);
    model->BrightnessMax = v[0];
    model->BrightnessMin = v[1];
    ReadRangeSection(file, "ColAdj_Contrast", v);
    model->ContrastMax = v[0];
    model->ContrastMin = v[1];
}

ModelInfo *PddBuildModelInfo(PddFile *file, DWORD readOptions)
{
    // Zero-filling matters for the release too: a MachineTable that no reader sets stays null and
    // is skipped there.
    ModelInfo *model = (ModelInfo *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ModelInfo));
    if (!model) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    ReadFeatureSettings(file, model, readOptions);
    ReadDevInfo(file, model);
    ReadMachineInfo(file, model);
    ReadPaperSizeFigure(file, model);
    ReadLanguageId(file, model);
    PddReadModelLists(file, model);
    return model;
}

void PddFreeModelInfo(ModelInfo *model)
{
    if (!model)
        return;
    FreeOptionLists(model);
    MachineEntry *table = model->MachineTable;
    if (table) {
        // The attribute blocks are reachable through the table only, so they go first.
        for (DWORD i = 0; i < model->MachineCount; i++)
            HeapFree(GetProcessHeap(), 0, table[i].pAttrs);
        HeapFree(GetProcessHeap(), 0, table);
    }
    HeapFree(GetProcessHeap(), 0, model);
}
