#include "email_text.h"
#include "entered_text.h"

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
        // The address travels in a quoted PJL value: a quote would end it there, and a control
        // character would break the line. Neither is ever dropped on the way: it is refused here.
        if (*p == '"' || IsControlByte((BYTE)*p))
            return FALSE;
        if (*p != '@')
            continue;
        if (p == text || !p[1] || atSigns)
            return FALSE;
        ++atSigns;
    }
    return atSigns == 1;
}

BOOL IsValidEmailTextW(LPCWSTR text)
{
    if (!text || !*text)
        return TRUE;
    char ansi[4 * EMAIL_TEXT_UNITS] = {};
    BOOL lost = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, ansi, sizeof ansi, NULL, &lost);
    return n > 0 && !lost && IsValidEmailText(ansi);
}
