// The settings-document model: an INI text kept as sections and lines in the order read, so a
// document survives read-modify-write unchanged apart from the keys that were set. Files are
// UTF-8 with a byte-order mark; in memory the text is UTF-16.
#pragma once

#include <stddef.h>
#include <windows.h>

// Line kinds.
#define INI_LINE_COMMENT 0
#define INI_LINE_KEY 1
#define INI_LINE_EMPTY 2   // a line whose key is empty

#define INI_SECTION_MAX 255    // characters of a section name
#define INI_FIELD_MAX 1023     // characters of a key or a value split from a line
#define INI_STRING_BUF 1024    // IniGetString works through a buffer of this many characters
#define INI_INT_BUF 64         // and IniGetInt through one of this many

// Documents come from users (imported files) and from printer data. Nothing the schema writes
// comes near this (a full settings document with every list filled is a few megabytes); anything
// larger is refused before a byte of it is allocated.
#define INI_DOC_MAX_BYTES ((size_t)32 * 1024 * 1024)
// What reading a file larger than that reports (the platform's code; the stand-in lacks it).
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif

typedef struct tagIniLine {
    LPWSTR raw;     // the line as read, or key=value as set
    LPWSTR key;
    LPWSTR value;
    size_t cchRaw;
    DWORD nLine;    // the line's number in the text it was parsed from (from 1); 0 for a set line
    int kind;
    BOOL ownBlock;  // the engine's own: the line has a heap block of its own (not the document's)
    size_t hash;    // the engine's own: the key's hash, for a key line
    struct tagIniLine *prev, *next;
} IniLine;

typedef struct tagIniSection {
    LPWSTR name;    // empty for the lines before the first header; written without a header
    DWORD nLine;    // the header's line in the text it was parsed from; 0 when set or unnamed
    IniLine *first, *last;
    struct tagIniSection *prev, *next;
    // The engine's own: the first key line of each key, hashed (keyIndexSize slots, a power of two).
    IniLine **keyIndex;
    size_t keyIndexSize, keyCount;
    size_t hash;    // the name's hash
} IniSection;

typedef struct tagIniDoc {
    IniSection *first, *last;
    // The engine's own: the first section of each name, hashed like the keys; the blocks the
    // sections and lines are cut from.
    IniSection **sectionIndex;
    size_t sectionIndexSize, sectionCount;
    struct tagIniBlock *blocks;
} IniDoc;

IniDoc *IniDocCreate(void);
// A document of cch UTF-16 units (the text ends early at a NUL). NULL with the cause.
IniDoc *IniDocParse(LPCWSTR text, size_t cch);
// A document of a file's bytes: UTF-8, with or without the byte-order mark.
IniDoc *IniDocParseUtf8(const BYTE *bytes, size_t cb);
IniDoc *IniDocReadFile(LPCWSTR path);
// A file's bytes as IniDocReadFile reads them (at most INI_DOC_MAX_BYTES, not empty); *pcb their
// count. NULL with the cause. Freed with IniFreeFileBytes.
BYTE *IniReadFileBytes(LPCWSTR path, size_t *pcb);
void IniFreeFileBytes(BYTE *bytes);
// The whole text (GlobalAlloc, the caller frees it), not counted with a terminating NUL;
// *pcb the bytes of the text.
LPWSTR IniDocSerialize(const IniDoc *doc, size_t *pcb);
BOOL IniDocWriteFile(const IniDoc *doc, LPCWSTR path);
void IniDocFree(IniDoc *doc);

// Raw value of the first key line of the first section of that name (both case-sensitive),
// else the default; cut to cch - 1 characters.
BOOL IniGetValue(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR dest, DWORD cch);
BOOL IniSetValue(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR value);
// The first key line of that key in the first section of that name, or NULL: tells a key the
// document lacks from one it holds with an empty value (IniGetValue gives the default for both).
const IniLine *IniFindKeyLine(const IniDoc *doc, LPCWSTR section, LPCWSTR key);
// The first section of that name (case-sensitive), the one the lookups above read, or NULL.
const IniSection *IniFindSection(const IniDoc *doc, LPCWSTR name);

// The value of a key line found by IniFindKeyLine read as IniGetString and IniGetStringA read it
// (one lookup for a caller that asked whether the key is there).
BOOL IniLineGetString(const IniLine *line, LPWSTR dest, DWORD cch);
BOOL IniLineGetStringA(const IniLine *line, LPSTR dest, DWORD cb);
// The characters of a key line's string value once its quotes and escapes are undone (0 for no line).
size_t IniLineStringLength(const IniLine *line);
// Whether a key line's value opens a quote that it does not close (an escaped quote does not close).
BOOL IniLineQuoteOpen(const IniLine *line);

// Quoted strings with the escapes \" \' \\ \n \r.
BOOL IniSetString(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR text);
// The same for a text of at most cch characters (a field that may lack its NUL).
BOOL IniSetStringN(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR text, size_t cch);
BOOL IniSetStringA(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCSTR text);
BOOL IniSetStringAN(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCSTR text, size_t cb);
// A missing or empty key leaves dest as it was.
BOOL IniGetString(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPWSTR dest, DWORD cch);
// A missing or empty key empties dest; a text whose ANSI form does not fit fails with
// ERROR_INSUFFICIENT_BUFFER and leaves dest as it was.
BOOL IniGetStringA(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPSTR dest, DWORD cb);

BOOL IniSetInt(IniDoc *doc, LPCWSTR section, LPCWSTR key, INT32 value);
// Decimal as the run time's text-to-integer conversion: leading white space, a sign, digits up
// to the first other character; out of range saturates. A missing key reads 0.
BOOL IniGetInt(const IniDoc *doc, LPCWSTR section, LPCWSTR key, INT32 *value);
