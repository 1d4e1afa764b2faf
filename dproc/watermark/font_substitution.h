// The TrueType-to-device-font substitution table of the settings record, as the Font Setting
// dialog edits it: the device fonts the font library offers, the stored rows looked up by face,
// and the table rebuilt from the dialog's rows.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"

#define SUBST_FONT_MAX 27
#define DEVICE_FONT_MAX 50
#define DEVICE_FONT_NAME_UNITS 32
#define SUBST_FONT_NAME_BYTES 32

// Kept in memory only: natural alignment, so that its name can be handed to the wide-string calls.
typedef struct DeviceFontEntry {
    WCHAR szName[DEVICE_FONT_NAME_UNITS];   // terminated; an empty name ends the table
    BYTE nFamily;                           // low byte of the library's family number
} DeviceFontEntry;

// The process's device fonts, filled at each opening of the Font Setting dialog.
extern DeviceFontEntry g_DeviceFontTable[DEVICE_FONT_MAX];

// The table from the font library `fileName` beside `module` (at most DEVICE_FONT_MAX fonts).
// FALSE, the table as it was, when the library cannot be used.
BOOL LoadDeviceFontTable(HMODULE module, LPCWSTR fileName);
// The number of entries before the first empty name.
UINT DeviceFontCount(void);

// `text` in the ANSI code page cut at a character boundary to at most cb - 1 bytes, the cb bytes
// zero-filled after it (a double-byte character is never split).
void AnsiCut(LPCWSTR text, char *out, int cb);
// A name for a 32-byte field: AnsiCut to 31 bytes.
void FontNameToAnsi(LPCWSTR name, char out[SUBST_FONT_NAME_BYTES]);
// The record's substitution count, never more than its 27 rows.
UINT SubstitutionCount(const OEMDEV *oem);
// The device font a face is substituted with by the record's rows: the first row whose face
// equals the face's ANSI name (case-sensitive) names it; null when no row names the face or its
// device font is not in the table.
const DeviceFontEntry *FindStoredSubstitute(const OEMDEV *oem, LPCWSTR face);

// One row of the dialog's list: an installed face and its device font (null: none).
typedef struct FontSubstRow {
    LPCWSTR pszFace;
    const DeviceFontEntry *pDevice;
} FontSubstRow;
// The record's rows from the list's rows in order, at most 27: each row with a device font whose
// name the table holds (without regard to case) becomes a row with both names, the face's byte sum
// and the family number of the table entry of exactly that name (0 when none). Rows beyond the
// new count are left as they are.
void RebuildSubstitutionTable(OEMDEV *oem, const FontSubstRow *rows, UINT count);
// The device font choice may be used: fewer than 27 rows have a device font, or the selected row
// (-1: none) has one.
BOOL DeviceFontChoiceEnabled(const FontSubstRow *rows, UINT count, int selected);
