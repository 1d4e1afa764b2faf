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
#include "setting_checks.h"

#define SDOC_READ 0
#define SDOC_WRITE 1

// Why a document was refused: its text, its shape, or one key.
enum SdocFault : BYTE {
    SDF_NONE,
    SDF_VALUE,            // a value the settings checks refused (the verdict says why)
    SDF_NOT_NUMBER,       // not a whole decimal number
    SDF_TOO_WIDE,         // a number its field cannot hold
    SDF_TOO_LONG,         // a text longer than its field
    SDF_MISSING_KEY,      // a key the driver's export always writes
    SDF_MISSING_SECTION,  // a section the driver's export always writes
    SDF_ENDS_IN_VALUE,    // the text ends inside a quoted value
    SDF_OPEN_QUOTE,       // a quoted value that is not closed
    SDF_BAD_LINE,         // neither a header, a comment, a blank line nor key=value
    SDF_LF_LINES,         // lines ended by LF alone
    SDF_CR_LINES,         // lines ended by CR alone
    SDF_NUL,              // a NUL character
    SDF_NOT_UTF8,         // bytes that are no UTF-8
    SDF_NOT_UTF16,        // a UTF-16 surrogate without its other half
    SDF_EMPTY,            // no text at all, or more than a document can be
    SDF_COUNT,            // a count of records outside what the driver keeps
    SDF_PAGE_LIST,        // a page list the Per Page Setting dialog does not store
    SDF_NAME_TAKEN,       // a custom paper's name that a paper of the model has (an earlier custom paper's is
                          // SDF_VALUE, naming that paper's key)
    SDF_LONG_VALUE,       // a value longer than any field (and than the reader's line)
    SDF_TOO_LARGE,        // a file larger than a settings document can be
    SDF_next
};

// What refused a document: the first fault found, where it is and what it holds.
typedef struct SdocRefusal {
    SdocFault fault;
    SettingVerdict verdict;   // SDF_VALUE, SDF_COUNT
    DWORD nLine;              // the line (from 1); 0 for a missing key or section
    DWORD nLimit;             // SDF_TOO_LONG: what the field holds (characters, or ANSI bytes)
    BOOL bAnsi;               // SDF_TOO_LONG: nLimit counts ANSI bytes
    OemFieldKind kind;        // SDF_TOO_WIDE: what the field holds
    WCHAR szSection[40];
    WCHAR szKey[64];
    WCHAR szValue[40];        // the value as the document gives it, cut
} SdocRefusal;

// How a document that enters from outside is read: whole (every key and section the driver's
// export writes, except the per-page lists' sections and entries, which the export leaves out
// for an absent list or entry), its first fault kept. A preset file may also lack whole list
// sections (the factory presets hold none): a section it holds must still be whole.
typedef struct SdocCheck {
    BOOL bWhole;
    BOOL bListSectionsOptional;
    SdocRefusal refusal;
} SdocCheck;

// The outcome of a schema function's keys: the last failure's cause, if any. With a check, the
// first failure is also noted there with its key and line.
typedef struct tagSdocResult {
    BOOL failed;
    DWORD lastError;
    SdocCheck *check;
    BOOL optional;        // the keys now read may be missing even from a whole document
} SdocResult;

// Notes a refusal in the check (when it has none yet): the key's line (or a missing key's
// section) and value. line may be null.
void SdocRefuse(SdocCheck *check, SdocFault fault, LPCWSTR section, LPCWSTR key, const IniLine *line);
// The refusal in words (ANSI), e.g. "line 18, [OEMDEV] nPaperSize=100: not in the model's list".
void SdocRefusalText(const SdocRefusal *refusal, LPSTR text, DWORD cb);

// The row of the check tables (setting_checks.h) that holds a section's key ("OEMDEV"
// "nCopies", "InterSheet3" "ISPerPage2.TabText.szText", "Watermark_Public" "WMInfo1.wSize"), or
// null for a key no row holds.
const SettingCheck *SdocKeyCheck(LPCWSTR section, LPCWSTR key);
// Whether the row refuses a key line's text (read as far as the engine keeps it), with the
// verdict: a text too long for its field is told with the dialog's limits where its row refuses
// it, whatever its length.
BOOL SdocRowRefusesText(const SettingCheck *row, const IniLine *line, SettingVerdict *verdict);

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

// [DriverInfo] and [EasySetName]: the document's header. Reading with a fallback gives an empty
// name and comment the fallback's texts and sets *replaced.
BOOL SdocDriverInfo(int mode, IniDoc *doc, const EsFactoryName *fallback, EsPresetHeader *header, BOOL *replaced,
                    SdocCheck *check = NULL);

// [OEMDEV]: the settings record key by key. restore: the eight restore flags (0 to 2 gate the
// reading of their groups; NULL reads as all 0); full: the full settings document (the output
// method travels only there).
// The two passwords are written empty and never read: a shared or exported document holds none.
// check: reading a document that enters from outside (null: one the driver keeps itself).
BOOL SdocOEMDEV(int mode, IniDoc *doc, BOOL full, OEMDEV *oem, const BYTE *restore, SdocCheck *check = NULL);
// The record a read of the document made, passed through the settings entry step (a full
// document's import, or a preset's); FALSE with the first refused key noted in the refusal, with
// its line when the document holds the key. `notes`, when given, has what the step took otherwise
// than the document gave it appended in words (SdocAppendNote).
BOOL SdocCheckOEMDEV(const IniDoc *doc, BOOL full, OEMDEV *oem, const SettingCheckSources *sources,
                     SdocRefusal *refusal, LPSTR notes = NULL, DWORD cbNotes = 0);
// Appends a note (printf-style) to the notes of `cb` bytes, "; " after those before it; cut to fit.
void SdocAppendNote(LPSTR notes, DWORD cb, LPCSTR format, ...) __attribute__((format(printf, 3, 4)));
