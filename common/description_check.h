// Whether a printer description (TQDRLAVD.ZPD) that could be opened is whole: everything its
// readers take from it lies inside the file. The readers themselves read what lies beyond the
// end as zeros, so a cut description would otherwise give a model of empty lists and zero
// sizes, and a job of that model.
#pragma once

#include <windows.h>
#include "pdd_reader.h"

// TRUE when the container (file header, section chain, count blocks, indexes) and every record
// the sections list, with the texts the records name, lie inside the file; FALSE with
// ERROR_INVALID_DATA otherwise (ERROR_INVALID_PARAMETER for a null file).
BOOL PddDescriptionWhole(PddFile *file);
