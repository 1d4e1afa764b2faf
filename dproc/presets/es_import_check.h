// Preset file import: the file a typed path names, the check of a document's header against this
// driver, the sharing choice Save Easy Set offers, and the message texts these steps show.
#pragma once

#include <windows.h>
#include "es_store.h"

#define ES_FILE_EXTENSION L"ZSF"
#define ES_SYSTEM_NAME L"Windows NT x64"
#define ES_MESSAGE_UNITS 290     // a filled message: at most 289 characters

// MessageStr slots of the preset dialogs.
#define ES_MSG_CAPTION 1
#define ES_MSG_NO_NAME 3          // followed by ES_MSG_NO_NAME_MORE
#define ES_MSG_NO_NAME_MORE 100
#define ES_MSG_NAME_USED 4        // followed by ES_MSG_NAME_USED_MORE, a format of the name
#define ES_MSG_NAME_USED_MORE 160
#define ES_MSG_IMPORT_NO_NAME 30
#define ES_MSG_IMPORT_NAME_USED 31
#define ES_MSG_OTHER_SYSTEM 87    // format: the document's system, this system
#define ES_MSG_OTHER_VERSION 88   // format: the document's version, this version (a question)
#define ES_MSG_NOT_USABLE 89
#define ES_MSG_IMPORT_FAILED 242
#define ES_MSG_EXPORT_FAILED 243
#define ES_MSG_STORE_FAILED 90    // a saved preset that could not be written to its store
#define ES_MSG_OTHER_MODEL 256    // format: the document's model, this driver's name

// What the import check says of a document: accepted (slot 0), a refusal with its message, or
// the question whose Yes accepts.
typedef struct EsImportVerdict {
    INT32 nSlot;
    BOOL bQuestion;
    WCHAR szArg1[32];
    WCHAR szArg2[32];
} EsImportVerdict;

// The file the import dialog's path names: the path when such a file exists (a folder does not
// count), else the path with "." and the extension appended when that fits in MAX_PATH - 1
// characters. FALSE (out empty) when there is none.
BOOL EsResolveImportPath(LPCWSTR path, LPWSTR out);

// A document made for this installation (versionnum 1, the description's language) is checked
// for the driver's model, the system and the driver version in that order; any other document
// is not usable.
void EsCheckImportHeader(const EsPresetHeader *doc, LPCWSTR driverName, LPCWSTR language, LPCWSTR driverVersion,
                         EsImportVerdict *verdict);

// The format filled with its strings when it holds exactly `strings` conversions, each %s or %ls
// ("%%" a plain percent sign); otherwise the format as it stands. At most cch - 1 characters.
// TRUE when it was filled.
BOOL EsFillMessageFormat(LPCWSTR format, int strings, LPCWSTR arg1, LPCWSTR arg2, LPWSTR out, DWORD cch);
// The text of a MessageStr slot (the extra slot's appended when extraSlot > 0) filled as above
// into ES_MESSAGE_UNITS characters.
void EsMessageText(int slot, int extraSlot, int strings, LPCWSTR arg1, LPCWSTR arg2, LPWSTR out);

// The Sharing box of Save Easy Set: personal only for a user without administrator access and for
// an administrator whose shared presets are full; shared only when the personal ones are full.
typedef struct EsSharingChoice {
    BOOL bTicked;
    BOOL bEnabled;
} EsSharingChoice;
EsSharingChoice EsSaveSharingChoice(BOOL admin, const EsPresetList *list);
