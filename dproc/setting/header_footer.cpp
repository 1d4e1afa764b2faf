// The stamps of the Header / Footer Detail dialog without windows.
#include "header_footer.h"

#include <string.h>

// Checks typed start numbers and resets the stamp settings to their defaults. COPY_FIELD compares
// a field before overwriting it and gathers the result in a local flag, so it needs oem, defaults
// and changed in scope.
#define STAMP_NUMBER_CHARS 4

// Copies one field of the packed record and notes whether it changed.
#define COPY_FIELD(field)                           \
    do {                                            \
        changed |= oem->field != defaults->field;   \
        oem->field = defaults->field;               \
    } while (0)

BOOL ParseStampNumber(LPCWSTR text, SHORT *value)
{
    if (!text || !*text)
        return FALSE;
    INT32 v = 0;
    int digits = 0;
    for (; *text; text++, digits++) {
        // The length is limited as well as the value: "00001" is refused although it means 1, and
        // v cannot grow past 9999. Signs and blanks fail here too.
        if (*text < '0' || *text > '9' || digits >= STAMP_NUMBER_CHARS)
            return FALSE;
        v = v * 10 + (*text - '0');
    }
    if (v < STAMP_NUMBER_MIN || v > STAMP_NUMBER_MAX)
        return FALSE;
    *value = (SHORT)v;
    return TRUE;
}

BOOL CopyHeaderFooterDefaults(OEMDEV *oem, const OEMDEV *defaults)
{
    bool changed = false;
    COPY_FIELD(nNumberingType);
    COPY_FIELD(nNumberingDensity);
    COPY_FIELD(nNumberingColor);
    COPY_FIELD(nNumberingMode);
    COPY_FIELD(nDateStampMode);
    COPY_FIELD(nPageStampMode);
    COPY_FIELD(bNumbering);
    COPY_FIELD(bDateStamp);
    COPY_FIELD(bPageStamp);
    COPY_FIELD(nNumberingStartNum);
    COPY_FIELD(nPageStampStartPage);
    COPY_FIELD(nPageStampStartNum);
    return changed;
}
