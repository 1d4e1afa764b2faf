// Locale-dependent defaults of the settings record.
#include "locale_defaults.h"

#include <string.h>
#include "model_defaults.h"
#include "option_list.h"
#include "paper_geometry.h"
#include "ui_utils.h"

// Chooses units and default paper from the user's locale. ApplyLocaleDefaults looks up the default
// paper key in the model's list, copies the match into g_DefaultOemDev and then sets the unit
// fields from IsInchLocale, whether or not a paper was found.
BOOL IsInchLocale()
{
    WCHAR text[4] = {};
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, text, ARRAYSIZE(text)) && text[0] == L'1' && !text[1];
}

INT32 ApplyLocaleDefaults(const ModelInfo *model)
{
    if (!model)
        return 0;
    OEMDEV &oem = g_DefaultOemDev;
    INT32 paperId = 0;
    LPCSTR key = GetDefaultPaperKey(model);
    const BYTE *list = (const BYTE *)model->PaperSizeList;
    // The list is walked by bytes because its entries are PaperSizeEntry records with an
    // OptionEntry head; an empty keyword ends it.
    for (; key[0] && list && ((const OptionEntry *)list)->szKeyword[0]; list += sizeof(PaperSizeEntry)) {
        const PaperSizeEntry *paper = (const PaperSizeEntry *)list;
        if (strcmp(paper->head.szKeyword, key) != 0)
            continue;
        paperId = paper->head.nId;
        oem.nPaperSize = (SHORT)paper->head.nId;
        SetListedPaperExtents(&oem, paper);
        break;
    }
    BYTE unit = IsInchLocale() ? 1 : 0;
    oem.byUnitInUserDefPaper = unit;
    oem.byUnitOutUserDefPaper = unit;
    oem.byBindingUnit = unit;
    oem.byImageShiftUnit = unit;
    oem.byPBUnit = unit;
    oem.byTabImageShiftUnit = unit;
    return paperId;
}
