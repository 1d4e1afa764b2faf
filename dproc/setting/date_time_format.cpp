// The date/time format record of an opener and the preview text.
#include "date_time_format.h"

#include <strsafe.h>

// Picks one of two equally laid-out records in OEMDEV by byte offset and builds the preview text
// from the formats' display names. One set of member offsets serves both records, so the build
// must stop when either field no longer has the record's size.
static_assert(sizeof(((OEMDEV *)0)->CP_DateTime) == sizeof(DateTimeFormatRecord) &&
                  sizeof(((OEMDEV *)0)->DPE_DateTime) == sizeof(DateTimeFormatRecord),
              "both format records have the dialog's layout");

size_t DateTimeFormatOffset(BYTE target)
{
    return target == DT_TARGET_COPY_PROTECT ? offsetof(OEMDEV, CP_DateTime) : offsetof(OEMDEV, DPE_DateTime);
}

void TrimFormatName(LPCWSTR name, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    buffer[0] = 0;
    int length = name ? lstrlenW(name) : 0;
    if (length < 2)
        return;
    // The name's inside: from its second character, two characters shorter.
    DWORD inside = (DWORD)(length - 2);
    // A name of 6 characters gives 4, copied from index 1; a longer text is cut to the buffer and
    // still terminated.
    StringCchCopyNW(buffer, cch, name + 1, inside);
}

void BuildDateTimePreview(LPCWSTR dateName, LPCWSTR timeName, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    TrimFormatName(dateName, buffer, cch);
    if (!timeName)
        return;
    WCHAR time[DATE_TIME_PREVIEW_UNITS];
    TrimFormatName(timeName, time, ARRAYSIZE(time));
    StringCchCatW(buffer, cch, L" ");
    StringCchCatW(buffer, cch, time);
}
