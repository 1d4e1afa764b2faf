// The Quality page's option lists and its settings steps without windows: which built-in option
// table fills each owner-drawn list and which settings field it edits, the values' keywords and
// display names, the model's resolution entries with the numbers that go with them, and the
// fields the page's Default copies.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "option_list.h"
#include "option_tables.h"

// The lists filled from built-in option tables.
typedef enum QualityList {
    QUALITY_LIST_COLOR_MODE,    // full colour, grayscale, two colours (two-colour models)
    QUALITY_LIST_TWO_COLORS,    // the pair of a two-colour print
    QUALITY_LIST_COLOR_MATCH,   // colour matching
    QUALITY_LIST_PATTERN,       // halftone pattern
    QUALITY_LIST_COMPRESSION,   // image compression
    QUALITY_LIST_EDGE_TYPE,     // edge strength
    QUALITY_LIST_COUNT
} QualityList;

// A list's control, the option table whose entries it shows (their keywords are the keys of the
// display names in the printer description) and the settings field (one byte) it edits.
typedef struct QualityListRow {
    WORD controlId;
    LPCSTR tableName;
    LPCSTR fieldName;
    DWORD fieldOffset;
} QualityListRow;
extern const QualityListRow kQualityLists[QUALITY_LIST_COUNT];

// The list's option table; null before the tables are built or for a list outside the range.
const OptionTable *QualityListTable(QualityList list);
// The keyword of the list's entry with that value; null when no entry carries it.
LPCSTR QualityValueKeyword(QualityList list, INT32 value);
// The display name of the list's entry with that value (empty until the data file's texts are
// applied); FALSE, with an empty text, when no entry carries it.
BOOL GetQualityValueName(QualityList list, INT32 value, LPWSTR name, int cch);
// The list's field of a settings record.
INT32 GetQualityListValue(const OEMDEV *oem, QualityList list);
void SetQualityListValue(OEMDEV *oem, QualityList list, INT32 value);

// The model's resolution entries: their number and the entry of a value (null when none).
DWORD QualityResolutionCount(const ModelInfo *model);
const ResolutionEntry *FindQualityResolution(const ModelInfo *model, INT32 value);

// The resolution fields of a settings record, kept and put back together.
typedef struct QualityResolution {
    BYTE byResolution;
    SHORT nResoH, nResoV, nResoHV, nResoBit;
} QualityResolution;
QualityResolution SaveQualityResolution(const OEMDEV *oem);
void RestoreQualityResolution(OEMDEV *oem, const QualityResolution *saved);
// The resolution value and the numbers of its model entry; FALSE when the model has no entry with
// that value: the value is stored and the numbers stay as they were.
BOOL StoreQualityResolution(OEMDEV *oem, const ModelInfo *model, INT32 value);

// Default: the colour mode and matching and the page's other choices copied when they differ,
// and the colour conversion and profile fields of the colour dialogs copied as they are. TRUE when
// any compared field differed (the colour conversion and profile copies never count).
BOOL CopyQualityDefaults(OEMDEV *oem, const OEMDEV *defaults);
