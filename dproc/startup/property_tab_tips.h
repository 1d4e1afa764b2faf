// The descriptions shown as tooltips on the tabs of the printing-preferences sheet: one entry per
// tab, matched by the tab's title, both read from the description data once per process.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "pdd_reader.h"

#define TAB_TIP_NAME_BYTES 32
#define TAB_TIP_TITLE_UNITS 48
#define TAB_TIP_TEXT_UNITS 512
#define TAB_TIP_RECORD_UNITS 256    // one record's text as it is read

#pragma pack(push, 1)
typedef struct PropertyTabTip {
    char szTitleSection[TAB_TIP_NAME_BYTES];
    char szTitleKey[TAB_TIP_NAME_BYTES];
    WCHAR szTitle[TAB_TIP_TITLE_UNITS];        // filled at load
    char szTextSection[TAB_TIP_NAME_BYTES];
    WCHAR szText[TAB_TIP_TEXT_UNITS];          // filled at load
} PropertyTabTip;
#pragma pack(pop)
static_assert(sizeof(PropertyTabTip) == 1216, "PropertyTabTip layout");
static_assert(offsetof(PropertyTabTip, szTitle) == 64 && offsetof(PropertyTabTip, szTextSection) == 160 &&
                  offsetof(PropertyTabTip, szText) == 192,
              "PropertyTabTip offsets");

// The table, ended by an entry whose title section is empty.
extern PropertyTabTip g_PropertyTabTips[];

// Fills every entry's title and description from the open description data; an entry whose
// sections are missing keeps an empty title (no tab matches it) or an empty description.
void LoadPropertyTabTips(PddFile *file);
// The first entry whose title equals `title` exactly (case and length); null when none does or
// the title is empty.
const PropertyTabTip *FindPropertyTabTip(LPCWSTR title);
