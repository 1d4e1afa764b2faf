// The printer-description data-file reader: open a *.ZPD file, find a section by name and
// read its records and texts. Every deliverable that reads the data files links this one copy.
#pragma once

#include <windows.h>
#include "pdd_format.h"

#define PDD_PATH_LEN 260
#define PDD_ANSI_TEXT_ROOM 291         // destination size PddReadAnsiText needs
#define PDD_ANSI_TEXTN_ROOM 260        // destination size of PddReadAnsiTextN
#define PDD_WIDE_TEXTN_ROOM 32         // destination size of PddReadWideTextN, in units

struct PddSectionIndex;

// An open data file: one zero-initialised allocation owned by the caller until PddClose.
typedef struct PddFile {
    HANDLE hFile;                 // opened for reading, shared for reading
    WCHAR szPath[PDD_PATH_LEN];
    BYTE *pBuffer;                // the whole file; null means every read goes to the file
    DWORD dwSize;                 // file size, set when pBuffer was filled
    // The section chain of each layout (long, short) by name, made from pBuffer by
    // PddIndexSections; used only while pBuffer is there, freed by PddClose.
    struct PddSectionIndex *pSectionIndex[2];
} PddFile;

// Opens the file, reads it whole when it can and indexes its sections (PddIndexSections).
PddFile *PddOpen(LPCWSTR path);
void PddClose(PddFile *file);

// Builds the name index of both layouts' section chains from the whole-file buffer, so that a
// search by name no longer walks the chain from its start. The buffer must not change while it
// is used. Without a buffer, or without the memory, the searches walk the chain as before.
void PddIndexSections(PddFile *file);

// Bytes copied; 0 at or beyond the end (destination untouched) or when the file position
// cannot be set; -1 when reading the file failed.
int PddRead(PddFile *file, void *dest, DWORD count, DWORD offset);

// Offset of the long (or short) section header with that name, case-insensitive; 0 when
// there is none, or when the chain leaves the section area or runs in a circle.
DWORD PddFindSection(PddFile *file, LPCSTR name);
DWORD PddFindShortSection(PddFile *file, LPCSTR name);

BOOL PddReadSectionHeader(PddFile *file, DWORD offset, PddSection *dest);
BOOL PddReadCountBlock(PddFile *file, DWORD offset, PddCountBlock *dest);
BOOL PddReadU32(PddFile *file, DWORD offset, DWORD *dest);
BOOL PddReadBlock(PddFile *file, DWORD offset, DWORD count, void *dest);
BOOL PddReadRecord32(PddFile *file, DWORD offset, void *dest);
BOOL PddReadRecord148(PddFile *file, DWORD offset, void *dest);
BOOL PddReadRecord156(PddFile *file, DWORD offset, void *dest);
BOOL PddReadRecord320(PddFile *file, DWORD offset, void *dest);

// dest has room for PDD_ANSI_TEXT_ROOM bytes.
BOOL PddReadAnsiText(PddFile *file, DWORD offset, LPSTR dest);
// dest holds cchDest units; a longer text is cut to cchDest - 1 units. FALSE for an empty text.
BOOL PddReadWideText(PddFile *file, DWORD offset, LPWSTR dest, DWORD cchDest);
void PddReadAnsiTextN(PddFile *file, DWORD offset, LPSTR dest);
void PddReadWideTextN(PddFile *file, DWORD offset, LPWSTR dest);

BOOL PddReadRange(PddFile *file, DWORD offset, INT32 *maximum, INT32 *minimum, INT32 *defaultValue);
BOOL PddGetDefaultKey(PddFile *file, LPCSTR section, LPSTR dest, DWORD cbDest);

int PddParseInt(LPCSTR text);
int PddParseKeyNumber(LPCSTR key);

// How many of `count` elements of `size` bytes from `offset` lie inside the file: the bound a
// walker puts on a count that the file supplies.
DWORD PddBoundCount(PddFile *file, DWORD offset, DWORD count, DWORD size);

// Whole-file checks: whether a file that is there holds everything its container describes.
// A cut or damaged file fails them where the lenient readers above would read zeros or skip.

// Whether `count` elements of `size` bytes from `offset` lie inside the file; offset 0 ("none")
// holds nothing, so it fits only an empty span.
BOOL PddSpanInFile(PddFile *file, DWORD offset, DWORD count, DWORD size);
// Whether an ANSI text (or, Wide, a UTF-16 text) at offset ends, within its 290-character limit,
// inside the file.
BOOL PddAnsiTextInFile(PddFile *file, DWORD offset);
BOOL PddWideTextInFile(PddFile *file, DWORD offset);

// One section of a sound chain: its header's offset and name, its count and index offset.
typedef BOOL (*PddSectionCheck)(PddFile *file, DWORD section, LPCSTR name, DWORD count, DWORD index, void *context);
// The container of a whole file: a file header whose section-area end lies inside the file; a
// chain of section headers (long, or short for shortLayout) from offset 8, each header with its
// count block inside the file and below the section-area end, each link either 0 (the last) or
// another header, never back to one it passed; each count block's index of count offsets inside
// the file. `check` (may be null) is asked about each section in chain order, and its FALSE makes
// the file damaged. FALSE with ERROR_INVALID_DATA when anything does not fit.
BOOL PddSectionsInFile(PddFile *file, BOOL shortLayout, PddSectionCheck check, void *context);

// ASCII keys and names: the whole texts equal without regard to case.
BOOL PddKeyEqual(LPCSTR a, LPCSTR b);
// A hash of a key that keys PddKeyEqual has equal share; for the indexes of names.
DWORD PddKeyHash(LPCSTR key);

// The path of a data file beside a module: the module's directory and `name`. FALSE when the
// module path cannot be had or the result does not fit in PDD_PATH_LEN units.
BOOL PddCompanionPath(HMODULE module, LPCWSTR name, LPWSTR dest);
