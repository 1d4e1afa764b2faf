// The variable table of the PJL templates: the value of one named variable for a job.
#pragma once

#include <windows.h>
#include "pjl_resolver.h"

// The value of the placeholder's variable into out (cb bytes, terminated): in the placeholder's
// character set when *converted is set, else in the ANSI code page. *found is FALSE for a name
// the table does not hold (the value is then empty and the result TRUE). FALSE when the
// variable fails, which suppresses the command.
BOOL ProducePjlVariable(const PjlResolveContext *ctx, const PjlPlaceholder *ph, LPSTR out, DWORD cb, BOOL *found,
                        BOOL *converted);
