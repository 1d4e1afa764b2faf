// The tab tooltips' table and its loading at process attach.
#include "property_tab_tips.h"

#include <string.h>
#include "option_list_read.h"

// Finds the tooltip text for a tab from the title the tab shows. LoadPropertyTabTips goes through
// the table and walks two chains of the open description data per entry: TitleRecord takes the
// title, TextRecord gathers the text. FindPropertyTabTip then searches the same global table by
// title, so it finds nothing until a load with an open file has run. The empty title section of
// the last entry ends both loops, so that entry must stay last.
PropertyTabTip g_PropertyTabTips[] = {
    {"Property_1", "Prop_Basic", {}, "Tab_Prop_Basic", {}},
    {"Property_2", "Prop_Layout", {}, "Tab_Prop_Layout", {}},
    {"Property_12", "Prop_Finisher", {}, "Tab_Prop_FinishingPage", {}},
    {"Property_3", "Prop_CoverPage", {}, "Tab_Prop_CoverPage", {}},
    {"Property_4", "Prop_WatermarksForms", {}, "Tab_Prop_WatermarksForms", {}},
    {"Property_6", "Prop_Quality", {}, "Tab_Prop_Quality", {}},
    {"Property_Other", "Prop_Other", {}, "Tab_Prop_Other", {}},
    {"Property_13", "Prop_Initialize", {}, "Tab_Prop_Initialize", {}},
    {"", "", {}, "", {}},
};

struct TitleWalk {
    PropertyTabTip *tip;
    BOOL found;
};

// The first record whose key is the entry's key (first 31 characters, any case) gives the title.
static BOOL TitleRecord(void *context, PddFile *file, const PddTextRecord &record)
{
    TitleWalk *walk = (TitleWalk *)context;
    char key[TAB_TIP_NAME_BYTES] = {};
    if (!PddReadKeyword(file, record.dwKey, key) || !PddKeyEqual(key, walk->tip->szTitleKey))
        return TRUE;
    WCHAR text[TAB_TIP_RECORD_UNITS] = {};
    if (record.dwDisplay)
        PddReadWideText(file, record.dwDisplay, text, ARRAYSIZE(text));
    // The title is cut to 47 characters and a terminator. A matching record without display text
    // leaves the title empty and still ends the search.
    lstrcpynW(walk->tip->szTitle, text, TAB_TIP_TITLE_UNITS);
    walk->found = TRUE;
    return FALSE;
}

// Every non-empty record text, one per line.
static BOOL TextRecord(void *context, PddFile *file, const PddTextRecord &record)
{
    PropertyTabTip *tip = (PropertyTabTip *)context;
    WCHAR text[TAB_TIP_RECORD_UNITS] = {};
    if (!record.dwDisplay || !PddReadWideText(file, record.dwDisplay, text, ARRAYSIZE(text)) || !text[0])
        return TRUE;
    int used = lstrlenW(tip->szText);
    if (used && used < TAB_TIP_TEXT_UNITS - 1) {
        // The copy is bounded by what is left: with 510 units used only the carriage return fits,
        // used becomes 511 and the text below is skipped.
        lstrcpynW(tip->szText + used, L"\r\n", TAB_TIP_TEXT_UNITS - used);
        used = lstrlenW(tip->szText);
    }
    if (used < TAB_TIP_TEXT_UNITS - 1)
        lstrcpynW(tip->szText + used, text, TAB_TIP_TEXT_UNITS - used);
    return TRUE;
}

void LoadPropertyTabTips(PddFile *file)
{
    for (PropertyTabTip *tip = g_PropertyTabTips; tip->szTitleSection[0]; tip++) {
        // Cleared before the null test and before the walks, because TextRecord appends: a second
        // load would otherwise add to the old text.
        tip->szTitle[0] = 0;
        tip->szText[0] = 0;
        if (!file)
            continue;
        TitleWalk walk = {tip, FALSE};
        PddWalkChain(file, tip->szTitleSection, TitleRecord, &walk);
        PddWalkChain(file, tip->szTextSection, TextRecord, tip);
    }
}

// Unit by unit: the tab shows the title as loaded, so nothing but the same text matches.
static BOOL SameUnits(LPCWSTR a, LPCWSTR b)
{
    for (; *a && *a == *b; a++, b++)
        ;
    // True only when both strings ended together: "Tab" against "Table" stops at a terminator and
    // an 'l', which differ.
    return *a == *b;
}

const PropertyTabTip *FindPropertyTabTip(LPCWSTR title)
{
    if (!title || !title[0])
        return NULL;
    for (const PropertyTabTip *tip = g_PropertyTabTips; tip->szTitleSection[0]; tip++)
        if (tip->szTitle[0] && SameUnits(tip->szTitle, title))
            return tip;
    return NULL;
}
