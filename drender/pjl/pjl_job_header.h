// The PJL job header and trailer: the start table's commands, each with the option the job's
// settings choose, and the end table's "Trailer" commands, written into the job stream.
#pragma once

#include <windows.h>
#include "device/pdev.h"
#include "pjl/pjl_resolver.h"

// Writes, in table order, the chosen option of every entry of the start table, after the job
// owner's values have been read. Nothing is written without a start table.
// FALSE when a value the user gave (a password) could not be carried in its place.
BOOL WritePjlJobHeader(PDEV *pdev);
// Expands option "EndJob" of every end-table entry named "Trailer", in table order.
void WritePjlJobTrailer(PDEV *pdev);

// Expands one option text against a context and writes the finished command to the device
// state's sink. FALSE when the command was not written because of a failure.
BOOL ExpandPjlOption(PjlResolveContext *ctx, LPCSTR pszText);
// Finds option pszOption in an entry's option list and expands it (nothing for a name the
// list does not hold).
BOOL ExpandPjlOptionByName(PjlResolveContext *ctx, const PjlCommandEntry *entry, LPCSTR pszOption);
