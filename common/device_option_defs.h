// The installable options of the model (section "DeviceOption" of TQDRLAVD.ZPD) with their
// value lists, and the test and set of an option's value in a DeviceOption record by name.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"

// In memory only, naturally aligned (the pointer at 144).
typedef struct DeviceOptionDef {
    DWORD dwSize;                        // 152, the end entry's too
    char szKeyword[OPTION_KEYWORD_LEN];  // e.g. "OpHDD"; empty in the end entry
    INT32 nId;                           // position in the list, from 0
    DWORD dwReserved;
    WORD wReserved;
    WORD wPad;
    WCHAR szName[OPTION_NAME_LONG];
    NamedOptionEntry *pValues;           // owned; the value's position is what the record stores
} DeviceOptionDef;
static_assert(sizeof(DeviceOptionDef) == 152 && offsetof(DeviceOptionDef, szName) == 48 &&
                  offsetof(DeviceOptionDef, pValues) == 144,
              "DeviceOptionDef layout");

// The record a DeviceOption section lists: keyword and display name offsets, then unread words.
#pragma pack(push, 1)
typedef struct PddDeviceOptionRecord {
    DWORD dwKey, dwUnused, dwDisplay;
    BYTE unused[16];
} PddDeviceOptionRecord;
#pragma pack(pop)
static_assert(sizeof(PddDeviceOptionRecord) == 28, "PddDeviceOptionRecord layout");

// The process's default DeviceOption record, which start-up completes from the data file, and
// the process's definition list (set by the caller from BuildDevOptionDefs).
extern DeviceOption g_DefaultDeviceOption;
extern DeviceOptionDef *g_pDevOptionDefs;

// Builds the definitions, ended by an entry with an empty keyword, and sets the option count
// and the default option values of g_DefaultDeviceOption. Null when section "DeviceOption" or
// a value section is missing or memory runs out (the option count then stays 0).
DeviceOptionDef *BuildDevOptionDefs(PddFile *file);
void FreeDevOptionDefs(DeviceOptionDef *defs);

// TRUE when the record's value of the option (keywords compared case-sensitively) is the
// named value. Options beyond the record's 64 slots have no stored value.
BOOL IsDevOptionValue(const DeviceOption *record, const DeviceOptionDef *defs, LPCSTR option, LPCSTR value);
// Stores the position of the named value (the last, when it occurs twice) in the option's
// slot, looked up in g_pDevOptionDefs whatever list is passed; TRUE when one was stored.
BOOL SetDevOptionValue(DeviceOption *record, const DeviceOptionDef *defs, LPCSTR option, LPCSTR value);

// The keyword of the value the record holds for the option (option keyword compared without
// regard to case); null when the option is not defined or its stored value is not in its list.
LPCSTR ChosenDevOptionKeyword(const DeviceOption *record, const DeviceOptionDef *defs, LPCSTR option);

// Option `index` of the definitions takes the first value (in list order) whose keyword equals
// `answer` without regard to case. TRUE when the stored choice changed; an option beyond the
// record's slots, an empty answer or one no value has changes nothing.
BOOL ChooseDevOptionValue(DeviceOption *option, const DeviceOptionDef *defs, DWORD index, LPCSTR answer);

// The printable width (0.1 mm) of the machine the record chooses with device option
// "OpMachine": the attribute "PrintableWidth" of the first machine entry whose name agrees with
// the chosen value; the process model's without such an option, value, entry or attribute. The
// model is not changed, so that jobs of other machines may read it at the same time.
INT32 MachinePrintableWidth(const DeviceOption *record);
// Refreshes the process model's printable width to MachinePrintableWidth (the settings pages,
// which show the model's limits).
void SetModelPrintableWidth(const DeviceOption *record);
