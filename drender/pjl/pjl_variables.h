// The variable table of the PJL templates: the value of one named variable for a job.
#pragma once

#include <windows.h>
#include "pjl/pjl_resolver.h"

// The value of the placeholder's variable into out (cb bytes, terminated): in the placeholder's
// character set when *converted is set, else in the ANSI code page. *found is FALSE for a name
// the table does not hold (the value is then empty and the result TRUE). FALSE when the
// variable fails, which suppresses the command.
BOOL ProducePjlVariable(const PjlResolveContext *ctx, const PjlPlaceholder *ph, LPSTR out, DWORD cb, BOOL *found,
                        BOOL *converted);

// Texts of the per-page values shared with the per-page commands: the binding side ("RIGHT",
// "TOP", "LEFT"), an entry's staple and punch, the value text of a tray (FALSE when no row has it).
LPCSTR PjlBindingSideText(const OEMDEV *oem);
LPCSTR PjlPerPageStapleText(const OEMDEV *oem, INT32 staple);
LPCSTR PjlPerPagePunchText(const OEMDEV *oem, INT32 punch);
BOOL PjlTrayText(INT32 tray, LPSTR out, DWORD cb);
