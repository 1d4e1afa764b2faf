// The process's default settings records completed from the data file once at start-up: the
// default OEMDEV, the default DeviceOption and the per-page entry template; the device-font
// substitution list matched against the font library.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "pdd_reader.h"
#include "per_page_entry.h"

// The default records of the process. InitDefaultRecords gives them their built-in values
// (OemDevFillTemplate, ResetDeviceOption for g_DefaultDeviceOption, a zeroed template); the
// completion below then overwrites the fields the data file names.
extern OEMDEV g_DefaultOemDev;
extern PerPageEntry g_PerPageTemplate;
void InitDefaultRecords();

// Completes g_DefaultOemDev and g_PerPageTemplate from the file and the model. paperName is the
// PaperSize keyword of the locale's default paper (null: the section's default record); the
// font library `fontLibrary` is looked for in the directory of `module`.
void CompleteDefaultOemDev(PddFile *file, ModelInfo *model, LPCSTR paperName, HMODULE module, LPCWSTR fontLibrary);
// The paper and media of the ten tray records and the acquisition, spool and key settings of
// g_DefaultDeviceOption.
void SetDefaultDeviceOption(PddFile *file, LPCSTR paperName);
// Replaces the substitution table of g_DefaultOemDev with the rows of section "XLFontSubList"
// whose printer font the font library offers. Without the library, one of its exports or its
// initialisation the table stays as it is.
void LoadDeviceFontSubstitutes(HMODULE module, PddFile *file, LPCWSTR fontLibrary);
// The device-font library TQDRLAVF as its callers bind it: by name, from the directory of a module
// of the driver, initialised with flag 0.
typedef BOOL (*PFN_InitXLFontData)(int mode);
typedef void (*PFN_TermXLFontData)(void);
typedef WORD (*PFN_GetXLFontCount)(void);
typedef BOOL (*PFN_GetXLFontData)(WORD index, WORD *number, void *name, WORD size, WORD *kind);
#define XL_FONT_NAME_UNITS 32        // GetXLFontData gives at most 64 bytes of UTF-16
typedef struct XLFontLibrary {
    HMODULE module;
    PFN_InitXLFontData init;
    PFN_TermXLFontData term;
    PFN_GetXLFontCount count;
    PFN_GetXLFontData data;
} XLFontLibrary;
// FALSE, nothing held, without the library, one of its four exports or its initialisation.
BOOL OpenXLFontLibrary(HMODULE module, LPCWSTR fileName, XLFontLibrary *lib);
// The family name of font `index`, always terminated, and its family number; FALSE (empty name)
// for an index the library refuses.
BOOL GetXLFontName(const XLFontLibrary *lib, WORD index, WORD *number, WCHAR name[XL_FONT_NAME_UNITS + 1]);
// The list freed and the library released.
void CloseXLFontLibrary(XLFontLibrary *lib);
// Slots of PTInfoEach filled from the model's trays other than the automatic one.
void FillTrayMediaDefaults(const ModelInfo *model);
// Cover modes of g_DefaultOemDev by who prints the covers.
void SelectCoverOptionLists(const ModelInfo *model);

// Support routines: TRUE when the section (and the value asked for) exists.
// The PaperSize record with the keyword `name`, else the section's default record.
BOOL ReadPaperSizeRecord(PddFile *file, LPCSTR name, INT32 *paperCode, BYTE record[620]);
BOOL ReadRangeDefault(PddFile *file, LPCSTR section, INT32 *value);
// The i32 id at +12 of the section's default record.
BOOL ReadDefaultId(PddFile *file, LPCSTR section, INT32 *id);
// The tray id of the section's default keyword.
BOOL DefaultTrayId(PddFile *file, LPCSTR section, INT32 *id);

// A built-in option table of the program (keyword, id, device-registered flag, display name),
// ended by a null keyword; tables whose keywords carry an object prefix ("Text_", "Img_",
// "Graph_") list the part behind it.
typedef struct BuiltinOption {
    LPCSTR keyword;
    INT32 id;
    BYTE deviceRegistered;
    LPCWSTR name;
} BuiltinOption;

// The row of `table` whose keyword (prefix + row keyword, any case) is the section's default
// keyword; name (41 units, may be null) receives at most 40 characters of its display name.
const BuiltinOption *DefaultTableRow(PddFile *file, LPCSTR section, const BuiltinOption *table, LPCSTR prefix);
