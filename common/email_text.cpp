#include "email_text.h"

BOOL IsValidEmailText(LPCSTR text)
{
    if (!text || !*text)
        return TRUE;
    int atSigns = 0;
    for (const char *p = text; *p; ++p) {
        if (IsDBCSLeadByte((BYTE)*p) && p[1]) {
            ++p;
            continue;
        }
        if (*p != '@')
            continue;
        if (p == text || !p[1] || atSigns)
            return FALSE;
        ++atSigns;
    }
    return atSigns == 1;
}
