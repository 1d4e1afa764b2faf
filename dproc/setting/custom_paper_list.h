// The printer's list of named custom papers as the Custom Paper Setting dialog edits it, without
// windows: the limits and units of an entry's fields, its list text and field texts, typed
// values, new entries and their paper codes, the name check, and storing the list as printer
// data and print-server forms.
#pragma once

#include <windows.h>
#include "devmode.h"
#include <winspool.h>
#include "paper_extent.h"

#define CUSTOM_PAPER_CODE_FIRST 512
#define CUSTOM_PAPER_CODE_LAST 522
#define CUSTOM_PAPER_NAME_UNITS 20        // the stored name, terminator included when it fits
#define CUSTOM_PAPER_ITEM_UNITS 260       // a list item's text
#define CUSTOM_PAPER_WIDTH_EDIT 1555
#define CUSTOM_PAPER_LENGTH_EDIT 1559

// The limits of an entry's width and length in 0.1 mm: the edit rules of the width and length
// fields where the description gives them, else the model's user-paper ranges.
typedef struct CustomPaperLimits {
    INT32 minWidth, maxWidth, minLength, maxLength;
} CustomPaperLimits;
void GetCustomPaperLimits(CustomPaperLimits *limits);

// The edit rules' display unit of an entry's unit byte (0 millimetres, else inch), one step finer
// when the model's paper figures are of the "MFP" kind; without an entry the locale's unit.
INT32 CustomPaperUnitKind(const CustomPaperEntry *entry);

// An entry's name as a terminated text: at most the 20 stored units, however the record ends.
void GetCustomPaperName(const CustomPaperEntry *entry, WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1]);
// Stores at most 20 units of the name, without terminator when it fills them.
void SetCustomPaperName(CustomPaperEntry *entry, LPCWSTR name);

// The list item's text: the name, a tab, and the size in the entry's unit.
void FormatCustomPaperItem(const CustomPaperEntry *entry, LPWSTR buffer, DWORD cch);

// A size of the entry (0.001 mm) as the field shows it in `kind`, kept within [min, max] (0.1 mm)
// in inch, and the text of a shown value.
INT32 CustomPaperShownValue(INT32 micrometres, INT32 minimum, INT32 maximum, INT32 kind);
void FormatCustomPaperValue(INT32 shown, INT32 kind, LPWSTR buffer, DWORD cch);
// The shown value of a field's text (the up-down position): 0.1 mm or whole mm, 1/100 or
// 1/1000 inch.
INT32 ParseCustomPaperShown(LPCWSTR text, INT32 kind);
// A typed text as 0.001 mm, without a range check; an empty text counts as 0. A whole-millimetre
// text equal to a limit rounded past the exact limit gives the exact limit.
INT32 ParseCustomPaperValue(LPCWSTR text, INT32 kind, INT32 minimum, INT32 maximum);
// A shown value kept within the limits in `kind` (minimum rounded up, maximum rounded down).
INT32 ClampCustomPaperShown(INT32 shown, INT32 kind, INT32 minimum, INT32 maximum);
// A shown value as 0.001 mm.
INT32 CustomPaperShownToMicrometres(INT32 shown, INT32 kind, INT32 minimum, INT32 maximum);

// A new width or length; the imageable area's right (bottom) edge keeps its margin.
void SetCustomPaperWidth(CustomPaperEntry *entry, INT32 width);
void SetCustomPaperLength(CustomPaperEntry *entry, INT32 length);

// The lowest paper code from 512 to 522 that none of the entries uses; 0 when all are taken.
SHORT NextCustomPaperCode(const CustomPaperEntry *entries, INT count);
// A new entry: the current entry's size, margins and unit when there is one, else the model's
// default user size and margins in the locale's unit; no name; the next free code.
void InitNewCustomPaper(const CustomPaperEntry *current, const CustomPaperEntry *entries, INT count,
                        CustomPaperEntry *out);
// Removes entry `index` of `count`; the new count.
INT DeleteCustomPaper(CustomPaperEntry *entries, INT count, INT index);
// The entries into the record (at most 10) with their count; entries behind them stay.
void StoreCustomPaperEntries(CustomPaperData *record, const CustomPaperEntry *entries, INT count);

// Why a name cannot be taken.
enum CustomPaperNameCheck {
    CPN_FREE = 0,
    CPN_EMPTY,
    CPN_MODEL_PAPER,      // a paper or output paper of the model has that display name
    CPN_LIST_ENTRY,       // another entry of the list has it
    CPN_FOREIGN_FORM,     // a print-server form that is none of the printer's own custom papers
};
// The name of entry `self` against the model's papers, the other entries and the print server's
// forms (case-insensitive); a form named like an entry of `own` or `own2` (the stored lists, may
// be null) is the printer's own and does not count.
CustomPaperNameCheck CheckCustomPaperName(HANDLE hPrinter, LPCWSTR name, const CustomPaperEntry *entries, INT count,
                                          INT self, const CustomPaperData *own, const CustomPaperData *own2);

// TRUE when the model wants the length at least the width and the entry's length is smaller.
BOOL CustomPaperLengthBelowWidth(const CustomPaperEntry *entry);

// Storing the list: the record is written as printer data "CustomPaperData" first; only then are
// the forms of the list as it was at opening removed and a form added for each entry.
enum CustomPaperStoreResult {
    CPS_STORED = 0,
    CPS_RECORD_FAILED,    // the printer data could not be written: no form changed
    CPS_FORM_FAILED,      // stored, but a form could not be added (its name in failedName)
};
// The form of an entry: a user form of its name, size and imageable area; on models of custom
// paper type 3 the area is cut to the printable width.
void BuildCustomPaperForm(const CustomPaperEntry *entry, WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1], FORM_INFO_1W *form);
CustomPaperStoreResult StoreCustomPaperList(HANDLE hPrinter, const CustomPaperData *opening,
                                            const CustomPaperData *record, const DeviceOption *options,
                                            WCHAR failedName[CUSTOM_PAPER_NAME_UNITS + 1]);
