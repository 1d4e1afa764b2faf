// Display strings: every caption, label and button text of the dialogs and property pages comes
// from the dialog's section of the description data, so that one set of templates serves every
// language and model. Each dialog owns a table naming, for each text, its key and the controls
// that show it; process attach fills the tables, the dialog applies its table when it opens.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "pdd_reader.h"
#include "tq_export.h"

#define DISP_CTRL_IDS 15
#define DISP_TEXT_UNITS 48            // 47 characters and a terminator
#define DISP_KEY_BYTES 32
#define DISP_NO_CONTROL (-1)          // the text serves the dialog's code, no control shows it
#define DISP_KEY_WORK_BYTES 128       // a data-file key longer than this can match no entry
#define DISP_SINGLE_UNITS 64          // the page-title slots SetDispStringSingle fills
#define DISP_PRESET_NAME_UNITS 32
#define DISP_NOTICE_UNITS 91

#pragma pack(push, 1)
// One text of a dialog. Filling stops at the first entry with an empty key; applying stops at
// the first entry whose first control id is 0. Entry 0 is the dialog's own: its first id is the
// template id and its text the caption.
typedef struct DispStringEntry {
    INT32 nCtrlId[DISP_CTRL_IDS];     // ends at a 0; DISP_NO_CONTROL for a text of the code
    WCHAR szText[DISP_TEXT_UNITS];
    char szKey[DISP_KEY_BYTES];       // ASCII
} DispStringEntry;

// A column title or label chosen by key (overlay, profile and tray media lists, tab-paper view).
typedef struct DispTitleRow {
    WCHAR szTitle[DISP_TEXT_UNITS];
    char szKey[DISP_KEY_BYTES];
} DispTitleRow;

// A column of the per-page list: its title and the entry field it shows (0 = the page list).
typedef struct PerPageColumn {
    WCHAR szTitle[DISP_TEXT_UNITS];
    char szKey[DISP_KEY_BYTES];
    INT32 nKind;
} PerPageColumn;

// A setting the per-page dialog offers; the option list it chooses from is bound by that dialog.
typedef struct PerPageKind {
    char szKey[DISP_KEY_BYTES];
    INT32 nKind;
    BYTE abOptionList[8];
    WCHAR szTitle[DISP_TEXT_UNITS];
    BYTE abReserved[12];
} PerPageKind;
#pragma pack(pop)

static_assert(sizeof(DispStringEntry) == 188, "DispStringEntry size");
static_assert(offsetof(DispStringEntry, szText) == 60 && offsetof(DispStringEntry, szKey) == 156, "DispStringEntry layout");
static_assert(sizeof(DispTitleRow) == 128 && offsetof(DispTitleRow, szKey) == 96, "DispTitleRow layout");
static_assert(sizeof(PerPageColumn) == 132 && offsetof(PerPageColumn, szKey) == 96, "PerPageColumn layout");
static_assert(sizeof(PerPageKind) == 152 && offsetof(PerPageKind, szTitle) == 44, "PerPageKind layout");

// When a table is filled, and what is taken out of it right after.
enum DispFillWhen { DISP_FILL_ALWAYS, DISP_FILL_COLOR_ADJUST };
enum DispPick {
    DISP_PICK_NONE,
    DISP_PICK_PRESET_NAMES,
    DISP_PICK_PER_PAGE,
    DISP_PICK_TAB_PAPER,
    DISP_PICK_CREATE_OVERLAY,
    DISP_PICK_IMPORT_OVERLAY,
    DISP_PICK_OVERLAY_COLUMNS,
    DISP_PICK_OVERLAY_INFO,
    DISP_PICK_PROFILE_COLUMNS,
    DISP_PICK_FONT,
    DISP_PICK_VERSION,
    DISP_PICK_TRAY_COLUMNS,
};

typedef struct DispStringFill {
    LPCSTR section;
    DispStringEntry *table;
    DispFillWhen when;
    DispPick pick;
} DispStringFill;

extern const DispStringFill kDispStringFills[];
extern const DWORD kDispStringFillCount;

#include "disp_string_tables.h"

// ---- texts taken out of the tables at attach ----

// The names of the factory-default preset and of unsaved settings ("Default", "Untitled").
extern WCHAR EasySetDefaultName[DISP_PRESET_NAME_UNITS];
extern WCHAR EasySetUntitledName[DISP_PRESET_NAME_UNITS];

#define PER_PAGE_COLUMNS 9
#define PER_PAGE_KINDS 8
extern PerPageColumn PerPageColumnTable[PER_PAGE_COLUMNS];
extern PerPageKind PerPageKindTable[PER_PAGE_KINDS];
extern WCHAR PPList_PrintTypeStart[DISP_TEXT_UNITS], PPList_PrintTypeEnd[DISP_TEXT_UNITS];
extern WCHAR PPView_PrintType[DISP_TEXT_UNITS], PPView_TabPosition[DISP_TEXT_UNITS], PPView_PageNumber[DISP_TEXT_UNITS];

#define TAB_PAPER_VIEW_TITLES 4
extern DispTitleRow TabPaperViewTitles[TAB_PAPER_VIEW_TITLES];
extern WCHAR PPView_TabPositionNUM[DISP_TEXT_UNITS];

// Titles of the file dialogs that create and import overlay form files.
extern WCHAR OvlCreateFileDlgTitle[DISP_TEXT_UNITS], OvlImportFileDlgTitle[DISP_TEXT_UNITS];

#define OVERLAY_FORM_COLUMNS 3
#define OVERLAY_INFO_LABELS 7
#define PROFILE_COLUMNS 6
#define MEDIA_TYPE_COLUMNS 7
extern DispTitleRow OvlFormColumns[OVERLAY_FORM_COLUMNS];
extern DispTitleRow OvlInfoLabels[OVERLAY_INFO_LABELS];
extern DispTitleRow ProfileColumns[PROFILE_COLUMNS];
extern DispTitleRow MediaTypeColumns[MEDIA_TYPE_COLUMNS];
extern WCHAR PrinterFontNotUse[DISP_TEXT_UNITS];
extern WCHAR Version_Driver[DISP_TEXT_UNITS];
// The three notice lines of the Version dialog.
extern WCHAR VersionInfoNotices[3][DISP_NOTICE_UNITS];

// ---- operations ----

// For each record of `section`, the first entry (up to the first with an empty key) whose key
// equals the record's key without regard to case takes the record's text, cut to 47 characters.
// An empty text, a key longer than the work buffer or a text that cannot be read changes nothing.
// FALSE when the section is missing.
BOOL LoadDispStringTable(PddFile *file, LPCSTR section, DispStringEntry *table);
// The three notice lines from the records "Copyright1" to "Copyright3" of "Dlg_VersionInfo".
void LoadVersionInfoNotices(PddFile *file);
// Every table empty and every taken text at its built-in value: what the dialogs show without
// the data file.
void ResetDispStrings(void);
// The attach step: every table in kDispStringFills order (the colour-adjustment tables only
// when the model enables that dialog), each followed by what is taken out of it; starts from
// ResetDispStrings.
void LoadDispStringTables(PddFile *file, BOOL colorAdjust);

// Copies the text of the first record keyed `key` in `section` of TQDRLAVD.ZPD beside `module`
// into `dest` (room for DISP_SINGLE_UNITS units; a longer text is cut). 0 when the file, the
// section or the key is missing; `dest` is then untouched.
extern "C" TQ_EXPORT int WINAPI SetDispStringSingle(HMODULE module, LPCSTR section, LPCSTR key, LPWSTR dest);

#ifdef _WIN32
// Applies a table to an open dialog: entry 0's text becomes the caption, every other entry's
// text goes to each of its controls; entries without text keep the template's.
extern "C" TQ_EXPORT int WINAPI ReplaceDlgDispString(HWND dialog, const DispStringEntry *table);
// The common-items table: entry 0 goes to its controls instead of the caption, and entries 1 to
// 5 (the view button's other texts, which the preview sets itself) are skipped.
extern "C" TQ_EXPORT int WINAPI ReplaceDlgDispStringCmnItem(HWND dialog, const DispStringEntry *table);
#endif
