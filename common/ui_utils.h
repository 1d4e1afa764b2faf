// Small services of the user-interface library that need no window: decimal texts, string
// copies in local memory, the vendor word, the default input paper keyword, the description's
// language code, the printer's driver name and the administrator probe.
#pragma once

#include <windows.h>
#include "model_info.h"
#include "pdd_reader.h"
#include "tq_export.h"

#define VENDOR_WORD_UNITS 256
#define VENDOR_WORD_BUILTIN L"QUILLON RASTEK"
#define LANGUAGE_NAME_UNITS 64
#define DRIVER_NAME_UNITS 260
#define COMMA_PAIR_FIRST 260
#define COMMA_PAIR_SECOND 96

// Fixed-point texts: ParseDecimal2 gives value x 100, ParseDecimal3 value x 1,000. Leading
// blanks and a sign are taken; the fraction has exactly two (three) positions, a character
// other than a digit counting 0; what follows is ignored.
INT32 ParseDecimal2(LPCWSTR text);
INT32 ParseDecimal3(LPCWSTR text);
// value / 10, 100, 1000 with one, two, three decimals ("-1.5"), cut to the buffer.
void FormatDecimal1(INT32 value, LPWSTR buffer, DWORD cch);
void FormatDecimal2(INT32 value, LPWSTR buffer, DWORD cch);
void FormatDecimal3(INT32 value, LPWSTR buffer, DWORD cch);

// A LocalAlloc copy with two terminators; null for null or when memory runs out.
LPWSTR DupStringLocal(LPCWSTR text);
// first + second in a new LocalAlloc block; `first` is freed, even when the allocation fails.
// Null, freeing nothing, when either is null.
LPWSTR ConcatStringLocal(LPWSTR first, LPCWSTR second);

// "name,value": the part before the first comma into first (260 units), the rest into second
// (96 units); both cleared, and left empty without a comma.
void SplitCommaPair(LPCWSTR text, LPWSTR first, LPWSTR second);

// 1 on Windows NT 6 (Vista) and later.
BOOL IsNT6OrLater(void);

// The vendor word of the registry paths ("QUILLON RASTEK" until the data file names another).
extern WCHAR g_VendorWord[VENDOR_WORD_UNITS];
// Characters of the data file's vendor word kept: every library cuts it alike, so that all of
// them name the same registry keys.
#define VENDOR_WORD_KEEP 127
// "VendorName" of section "RegistryKeySetting" (the last such record) into g_VendorWord, cut to
// VENDOR_WORD_KEEP characters; without one the word stays.
void LoadVendorWord(PddFile *file);
// count characters cleared, then at most count - 1 characters of the vendor word.
// Exported by the user-interface library.
extern "C" TQ_EXPORT void WINAPI GetCompanyName(LPWSTR buffer, DWORD count);
typedef void(WINAPI *PFN_GetCompanyName)(LPWSTR buffer, DWORD count);

// The user's locale country code (LOCALE_ICOUNTRY), 0 when it cannot be read.
INT GetLocaleCountry();
// The keyword of the model's default paper: Letter (code 1) for countries 1 and 2, else A4
// (code 9); "" when the model has no such paper or no model is given.
LPCSTR GetDefaultPaperKey(const ModelInfo *model);
// The default paper keyword of the process's model (g_pModelInfo): copied when a buffer of size > 0 is given
// (at most size - 1 characters and a terminator); the keyword's length + 1 in any case.
// Exported by the user-interface library (the renderer asks for it at model loading).
extern "C" TQ_EXPORT DWORD WINAPI Prc_GetDefaultInPaperKey(LPSTR buffer, DWORD size);

// The code of the process model's language ("JA", "EN-US"), or its id as four upper-case hex
// digits; a buffer of the calling thread that its every call overwrites (jobs of several
// printers run on threads of their own).
LPCWSTR PddGetLanguageName();
// The printer's driver name in a buffer of the calling thread that its every call overwrites;
// empty when it cannot be had.
LPCWSTR GetDriverNameStatic(HANDLE hPrinter);
// 1 when the printer opens with PRINTER_ACCESS_ADMINISTER (closed again at once), else 0.
BOOL HasPrinterAdminAccess(LPCWSTR printerName);
