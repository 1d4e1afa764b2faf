// The OEMDEV field table: every field by its settings-document name, offset, width and kind,
// and the static default record (the template before the description data completes it).
#pragma once

#include "devmode.h"

enum OemFieldKind : BYTE {
    OFK_U8,
    OFK_I8,
    OFK_U16,
    OFK_I16,
    OFK_U32,
    OFK_I32,
    OFK_CHARS,
    OFK_WCHARS,
    OFK_HANDLE64,
    OFK_BYTES,
    OFK_next
};

typedef struct tagOemDevField {
    const char *name;   // document name; with "%d" for an array of records or values
    WORD offset;        // offset of the (first) field in OEMDEV
    WORD size;          // width in bytes
    OemFieldKind kind;
    BYTE count;         // 1, or the elements of an array
    WORD stride;        // distance between elements
    LONG templ;         // template value of a number field
} OemDevField;

extern const OemDevField g_OemDevFields[];
extern const UINT g_OemDevFieldCount;

// One field of a record by its key (or key suffix): offset, width in bytes and kind.
typedef struct tagKeyedField {
    const char *key;
    WORD offset;
    WORD size;
    OemFieldKind kind;
} KeyedField;

// The watermark record's fields by the names the settings document gives them ("szKey" ...
// "bMultiStamp", after "WmkInfo." in [OEMDEV] and "WMInfo%u." in the watermark lists), ended by a
// null key: the one table of them for the document's reader and writer, the checks and the print
// command.
extern const KeyedField g_WmInfoFields[];

// What a number field of a kind holds (`lo` to `hi`, as a refusal tells it) and the lowest number
// it takes where a value enters (a document's, the print command's): a 32-bit unsigned field also
// takes the signed form the export writes its value in (-16776961 for 0xFF0000FF).
typedef struct tagOemFieldLimits {
    INT64 lo, hi;
    INT64 takenLo;
} OemFieldLimits;
// The limits of a number kind; null for a kind that is no number.
const OemFieldLimits *OemFieldKindLimits(OemFieldKind kind);

// Finds a field by document name ("nPaperSize", "PTInfoEach[3].szKey"), case-insensitively.
// Gives the field's absolute offset in OEMDEV; FALSE with ERROR_NOT_FOUND-like
// ERROR_INVALID_PARAMETER for an unknown name or an index out of range.
BOOL OemDevFindField(LPCSTR name, const OemDevField **field, UINT *offset);

// Reads or writes a number field at an absolute offset (unaligned, sign per kind).
LONG OemDevGetNumber(const OEMDEV *oem, const OemDevField *field, UINT offset);
// A number of a kind at any address (unaligned, sign per kind); 0 for a kind that is no number.
LONG OemFieldNumber(const void *p, OemFieldKind kind);
void OemDevSetNumber(OEMDEV *oem, const OemDevField *field, UINT offset, LONG value);

// Fills the static default record: header, template values, text templates; checksum 0.
void OemDevFillTemplate(OEMDEV *oem);

// The built-in font substitution rows: the first `rows` of them (5 without the Japanese
// fonts, 9 with them), the rest of the table cleared.
#define OEMDEV_FONT_ROWS_LATIN 5
#define OEMDEV_FONT_ROWS_ALL 9
void OemDevSetFontRows(OEMDEV *oem, UINT rows);
// Clears the 27-row substitution table and its entry count.
void OemDevClearFontRows(OEMDEV *oem);
// The check number of a TrueType name: the sum of its 32 bytes taken as unsigned.
DWORD OemDevFontNameNumber(const CHAR name[32]);
