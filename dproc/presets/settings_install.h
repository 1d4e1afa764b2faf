// Settings installation without a user interface: a printer's whole settings written to a full
// settings document and made its settings again, a user's personal information taken from a
// profile file, and a document made the administrator's defaults. Every function answers one of
// the result codes below; none keeps state between calls.
#pragma once

#include <windows.h>
#include "private_devmode.h"
#include "settings_doc.h"
#include "tq_export.h"

#define SPRINST_RESULT_OK 0
#define SPRINST_RESULT_NO_PRINTER 1       // cannot be opened (the defaults: not as administrator)
#define SPRINST_RESULT_NO_SETTINGS 2      // no current DEVMODE with a settings record
#define SPRINST_RESULT_STORE_FAILED 3
// 4 and 5 (the device record) come with the printer-data functions.
#define SPRINST_RESULT_NO_MEMORY 6
#define SPRINST_RESULT_BAD_DOCUMENT 7     // cannot be read, or a key of it failed
#define SPRINST_RESULT_EXPORT_FAILED 8    // cannot be created, filled or written
#define SPRINST_RESULT_DEFAULTS_FAILED 9
#define SPRINST_RESULT_OTHER_MODEL 10
#define SPRINST_RESULT_OTHER_LANGUAGE 11
#define SPRINST_RESULT_OTHER_VERSION 13
#define SPRINST_RESULT_VALUE_REFUSED 14   // a personal value refused, the others applied
#define SPRINST_RESULT_LAST 14

// The name the header of an exported document carries.
#define SPRINST_DOC_NAME L"DD-SETTING"
// The profile section of a personal-information file.
#define SPRINST_PERSONAL_SECTION L"PersonalInfo"

// 0 when a document read into `data` may be applied to the printer; else 13 (version), 10
// (model, compared exactly) or 11 (language, compared without regard to case).
extern "C" TQ_EXPORT int CheckSettingsDocHeader(HANDLE hPrinter, const SettingsDocData *data);

int SettingsInstallExport(LPCWSTR printerName, LPCWSTR path);
int SettingsInstallImport(LPCWSTR printerName, LPCWSTR path);
int SettingsInstallPersonalInfo(LPCWSTR printerName, LPCWSTR path);
int SettingsInstallDefaults(LPCWSTR printerName, LPCWSTR path);
// The text of a result code (0 to 14): empty for any other code and for a text the description
// does not provide.
LPCSTR SettingsInstallErrorText(int code);
