// The date and time format of a printed date stamp without windows: which of the two format
// records of the settings the Date/Time Format dialog edits for its opener, and the preview text
// made of the chosen formats' display names.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "devmode.h"

// The work area's dtTarget of the copy-protect print items; any other value edits the stamp's
// record of the Date / Time / Page Edit dialog (which sets 2).
#define DT_TARGET_COPY_PROTECT 1
#define DT_TARGET_DATE_TIME_PAGE 2

// Both records are laid out alike in OEMDEV.
#pragma pack(push, 1)
typedef struct DateTimeFormatRecord {
    WORD wDateFormat;
    LONG bTimeFormat;   // the time is printed
    WORD wTimeFormat;
} DateTimeFormatRecord;
#pragma pack(pop)
static_assert(sizeof(DateTimeFormatRecord) == 8, "date/time format record");

// The byte offset in OEMDEV of the record the target chooses.
size_t DateTimeFormatOffset(BYTE target);
inline BYTE *DateTimeFormatField(OEMDEV *oem, BYTE target, size_t member)
{
    return (BYTE *)oem + DateTimeFormatOffset(target) + member;
}

#define DATE_TIME_PREVIEW_UNITS 128

// A format's display name stands in brackets: the preview shows it without its first and last
// character. A name under two characters (or none) gives an empty text.
void TrimFormatName(LPCWSTR name, LPWSTR buffer, DWORD cch);
// The preview: the date name trimmed and, when timeName is not null (the time is printed), a blank
// and the time name trimmed.
void BuildDateTimePreview(LPCWSTR dateName, LPCWSTR timeName, LPWSTR buffer, DWORD cch);
