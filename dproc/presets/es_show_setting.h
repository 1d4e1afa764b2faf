// The contents view of Edit Easy Set: the display names of the view's "ES_" keys, and the rows
// that list, for one property tab, what a preset's expanded document sets (names, values, check
// images, indents and separator rows). No windows here: the dialog copies the rows into its list
// view.
#pragma once

#include <windows.h>
#include "model_info.h"
#include "page_context.h"
#include "settings_doc.h"

#define ES_SHOW_SECTION "Easy_ShowSetting"
#define ES_SHOW_TEXT_UNITS 260
#define ES_SHOW_TABS 7
#define ES_SHOW_SEPARATOR_DASHES 60
#define ES_SHOW_SUBSTITUTION_MAX 27   // rows of the font substitution table
#define ES_SHOW_PER_PAGE_LISTS 10

// Check images of a row: none for a value row, off and on for a switch.
#define ES_SHOW_IMAGE_NONE 0
#define ES_SHOW_IMAGE_OFF 1
#define ES_SHOW_IMAGE_ON 2

// One entry of the display-name table.
typedef struct EsShowName {
    CHAR key[260];
    WCHAR name[260];
} EsShowName;
static_assert(sizeof(EsShowName) == 780, "EsShowName layout");

// Loads the table from section "Easy_ShowSetting" of TQDRLAVD.ZPD beside `module`, replacing the
// one loaded before; FALSE (an empty table) when the file or section cannot be read.
BOOL EsShowSettingLoad(HMODULE module);
BOOL EsShowSettingLoadFile(PddFile *file);
void EsShowSettingFree(void);
// The display name of a key (any case); an empty text when the table has none.
LPCWSTR EsShowSettingName(LPCSTR key);

// The tabs in their order: tab id i + 1 and the display-string key of its page.
extern const LPCSTR kEsShowTabKeys[ES_SHOW_TABS];
// A tab text without its accelerator marks: "&" and the character after it become that character.
void EsStripAccelerator(LPCWSTR text, LPWSTR out, int cch);

typedef struct EsShowRow {
    WCHAR szText[ES_SHOW_TEXT_UNITS];
    WCHAR szValue[2][ES_SHOW_TEXT_UNITS];   // columns 1 and 2
    INT32 nIndent;                           // 0 to 3
    INT32 nImage;                            // ES_SHOW_IMAGE_*
    BOOL bSeparator;
} EsShowRow;

typedef struct EsShowRows {
    EsShowRow *rows;   // LocalAlloc, grown as rows are added
    DWORD count;
    DWORD capacity;
} EsShowRows;

// What the view lists: the preset's settings record and expanded document, the model, and the
// sheet whose custom papers name custom sizes (may be null).
typedef struct EsShowSource {
    const OEMDEV *settings;
    const SettingsDocData *doc;
    const ModelInfo *model;
    const SheetWorkArea *area;
} EsShowSource;

// The rows of tab 1 to 7 appended to `rows` (emptied first). FALSE with the cause for another tab
// or when memory runs out (the rows built so far are kept). Without settings nothing is listed.
BOOL EsBuildShowRows(INT tab, const EsShowSource *source, EsShowRows *rows);
void EsFreeShowRows(EsShowRows *rows);

// The count label's text: the format filled with the number when it holds exactly one %d ("%%" a
// plain percent sign); FALSE, out untouched, for any other format.
BOOL EsFillCountFormat(LPCWSTR format, INT32 number, LPWSTR out, DWORD cch);
