// Settings-document schema: records of the settings model carried as keys of named sections.
// Each schema function serves both directions: mode 0 reads the document into the record, mode
// 1 writes the record into the document. Every key is attempted; a failed key is remembered and
// the function answers 0 with the last failure's cause at the end.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "es_preset.h"
#include "ini_doc.h"
#include "oemdev_table.h"

#define SDOC_READ 0
#define SDOC_WRITE 1

// One field of a record by its key (or key suffix): offset, width in bytes and kind (the number
// kinds, OFK_CHARS for ANSI text, OFK_WCHARS for UTF-16 text).
typedef struct tagSdocField {
    const char *key;
    WORD offset;
    WORD size;
    OemFieldKind kind;
} SdocField;

// The outcome of a schema function's keys: the last failure's cause, if any.
typedef struct tagSdocResult {
    BOOL failed;
    DWORD lastError;
} SdocResult;

// One key: integers widened by their sign and stored as decimal; texts as quoted strings.
// Reading: a key the document lacks leaves the field as it is; a number that is not a whole
// decimal within the field's range, like a text too long for it, fails the key
// (ERROR_INVALID_DATA, ERROR_INSUFFICIENT_BUFFER) and leaves the field as it is.
void SdocKey(int mode, IniDoc *doc, LPCWSTR section, LPCSTR key, void *field, OemFieldKind kind, UINT size,
             SdocResult *result);
// The same with the key already in UTF-16.
void SdocKeyW(int mode, IniDoc *doc, LPCWSTR section, LPCWSTR key, void *field, OemFieldKind kind, UINT size,
              SdocResult *result);
// Appends an ASCII key pattern to out (UTF-16, at *used of cch units, kept terminated), its one
// "%u" or "%d" replaced by index in decimal: the keys of indexed records without a formatting
// call per key. False, and nothing appended, when it does not fit.
bool SdocAppendKey(WCHAR *out, size_t cch, size_t *used, LPCSTR pattern, UINT index);
// 1 when no key failed; else 0 with the last failure's cause.
BOOL SdocFinish(const SdocResult *result);

// The fields of a watermark record by key suffix ("szKey" ... "bMultiStamp"), ended by a NULL key.
extern const SdocField g_WmInfoFields[];

// [DriverInfo] and [EasySetName]: the document's header. Reading with a fallback gives an empty
// name and comment the fallback's texts and sets *replaced.
BOOL SdocDriverInfo(int mode, IniDoc *doc, const EsFactoryName *fallback, EsPresetHeader *header, BOOL *replaced);

// [OEMDEV]: the settings record key by key. restore: the eight restore flags (0 to 2 gate the
// reading of their groups; NULL reads as all 0); full: the full settings document (the output
// method travels only there).
// The two passwords are written empty and never read: a shared or exported document holds none.
BOOL SdocOEMDEV(int mode, IniDoc *doc, BOOL full, OEMDEV *oem, const BYTE *restore);
