// Applying a display-string table to an open dialog: the texts filled at process attach replace
// the template's.
#include "disp_strings.h"

#include <string.h>

// The entries up to the first whose first control id is 0, each on its controls; entry 0 goes to the
// caption unless `captionToControls`, and entries 1 to `skipUpTo` are left out.
static int ApplyTable(HWND dialog, const DispStringEntry *table, BOOL captionToControls, int skipUpTo)
{
    if (!table) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (int n = 0; table[n].nCtrlId[0] != 0; n++) {
        const DispStringEntry &entry = table[n];
        if ((n >= 1 && n <= skipUpTo) || !entry.szText[0])
            continue;
        // The field may be full, without a terminator.
        WCHAR text[DISP_TEXT_UNITS + 1];
        memcpy(text, entry.szText, sizeof entry.szText);
        text[DISP_TEXT_UNITS] = 0;
        if (n == 0 && !captionToControls) {
            SetWindowTextW(dialog, text);
            continue;
        }
        for (int i = 0; i < DISP_CTRL_IDS && entry.nCtrlId[i] != 0; i++) {
            if (entry.nCtrlId[i] == DISP_NO_CONTROL)
                continue;
            HWND control = GetDlgItem(dialog, entry.nCtrlId[i]);
            if (control)
                SetWindowTextW(control, text);
        }
    }
    return 1;
}

extern "C" TQ_EXPORT int WINAPI ReplaceDlgDispString(HWND dialog, const DispStringEntry *table)
{
    return ApplyTable(dialog, table, FALSE, 0);
}

extern "C" TQ_EXPORT int WINAPI ReplaceDlgDispStringCmnItem(HWND dialog, const DispStringEntry *table)
{
    return ApplyTable(dialog, table, TRUE, 5);
}
