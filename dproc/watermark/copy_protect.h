// The copy-protect and date/time/page stamp settings without windows: the copy-protect string and
// pattern rows with the strings the device has registered merged in, the texts the stamp dialogs
// show (date/time format, start number) and the checks of their numbers.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "page_context.h"
#include "setting_ranges.h"

// The copy-protect string table (16 rows and the end row), its copy as the data file left it at
// attach, and the background patterns.
#define CPE_STRING_TABLE "CPE_String"
#define CPE_STRING_ATTACH_COPY "CPE_String2"
#define CPE_PATTERN_TABLE "CPE_CP_Pattern"

#pragma pack(push, 1)
// A row of the string and pattern tables: an option entry with a 48-unit name and two flags.
typedef struct CpePatternRow {
    DWORD dwSize;
    char szKeyword[32];
    INT32 nId;
    DWORD dwMarked;
    WORD wIcon;
    WORD wReserved;
    WCHAR szName[48];
    BYTE bDeviceSlot;          // the row stands for an item registered in the device
    BYTE bDeviceRegistered;    // the device reported an item for this slot
} CpePatternRow;
static_assert(sizeof(CpePatternRow) == 146, "CpePatternRow is 146 bytes");

// The device web service's answer to file information kind 6.
#define CPE_DEVICE_ENTRIES 8
#define CPE_DEVICE_NAME_BYTES 43
#define CPE_DEVICE_NAME_CHARS 31
typedef struct CpeDevPatternEntry {
    INT32 nSlot;                             // 1 to 8
    BYTE bRegistered;
    char szName[CPE_DEVICE_NAME_BYTES];      // UTF-8; the device may fill all 43 bytes
} CpeDevPatternEntry;
typedef struct CpeDevPatternInfo {
    DWORD dwCount;                           // low 16 bits: signed number of entries
    CpeDevPatternEntry entries[CPE_DEVICE_ENTRIES];
} CpeDevPatternInfo;
static_assert(sizeof(CpeDevPatternInfo) == 388, "CpeDevPatternInfo is 388 bytes");
#pragma pack(pop)

// Row i of a table; null past its end row or for an unknown table.
CpePatternRow *CpeTableRow(LPCSTR table, DWORD index);
// Marks the rows of the string and pattern tables that stand for device-registered items.
void CpeMarkDeviceSlots(void);

// The device's answer merged into the string table: every row first gets back its attach-time
// name and flag; then each registered entry (at most 8, a count's low 16 bits held to 0..8) names
// the device-slot row of its slot number (1-8; other numbers are ignored), its name read within
// its 43 bytes and cut to 31 characters. A null answer only resets.
void CpeMergeDevicePatterns(const CpeDevPatternInfo *answer);
// Asks the sheet's device for its registered strings through a web-service session and merges
// the answer (a failed request merges an empty one). FALSE when no session could be opened: the
// table stays as it was.
BOOL CpeQueryDevicePatterns(HWND owner, PageContext *context);

// The combo text of a row: "*name" for a device-registered slot, else the name (at most 47
// characters). FALSE for a registered slot without a name, which is not offered.
BOOL CpeRowText(const CpePatternRow *row, LPWSTR text, DWORD cch);
// Whether a string row is the one the settings choose (a device slot by nRecordStamp when
// nStampType is set, a fixed string by nFixedStamp otherwise), and the settings that choose it.
BOOL CpeStringRowChosen(const CpePatternRow *row, const OEMDEV *oem);
void CpeChooseStringRow(OEMDEV *oem, const CpePatternRow *row);
// The same for the background pattern: device-slot rows only.
BOOL CpePatternRowChosen(const CpePatternRow *row, const OEMDEV *oem);
void CpeChoosePatternRow(OEMDEV *oem, const CpePatternRow *row);

// The five print items: whether any is on; with none, the string item is switched on (the first
// fixed string when `chooseFirst`).
BOOL CpeAnyPrintItem(const OEMDEV *oem);
void CpeForceStringItem(OEMDEV *oem, BOOL chooseFirst);

// The date/time stamp's text: the date format row's name without its first and last character,
// and with the time on a blank and the time row's name cut alike. FALSE (text untouched) when
// either format names no row.
BOOL FormatDateTimeStampText(WORD dateFormat, LONG timeOn, WORD timeFormat, LPWSTR text, DWORD cch);

// The two forms of the Date / Time / Page Edit dialog: the full one (date format, colours and
// positions) for a model whose description asks for dialog type 1, the reduced one for any other
// type or none. The Overlay page opens the form's template, the dialog takes its form from it, and
// the preset contents view lists the full form's rows only with it.
#define DATE_TIME_PAGE_FULL_TEMPLATE 2055
#define DATE_TIME_PAGE_REDUCED_TEMPLATE 191
BOOL IsDateTimePageFullForm(const ModelInfo *model);
UINT DateTimePageTemplate(const ModelInfo *model);
// A distribution start number: eight digits with leading zeros when `digit` is 0, else as needed.
void FormatStartNumberText(DWORD number, LONG digit, LPWSTR text, DWORD cch);
// A typed number within [minimum, maximum] (an optional minus and digits); FALSE otherwise.
BOOL ParseRangedNumber(LPCWSTR text, INT32 minimum, INT32 maximum, INT32 *value);

