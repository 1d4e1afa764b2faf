// Whether a command data file that is there is whole: every section, count, offset, chain and
// text it describes lies inside it, and every command text of the job header and trailer still
// reads as PJL commands. A job from a cut or damaged file would lose or alter its PJL.
#pragma once

#include <windows.h>
#include "pdd_reader.h"

// TRUE when the file is whole; FALSE with ERROR_INVALID_DATA when anything does not fit, or when
// it lacks the job header's section ("PJL_StartCommand") or the trailer's ("PJL_EndCommand").
BOOL PjlCommandDataWhole(PddFile *file);

// Whether an option text of the job header or trailer reads as PJL commands once unquoted:
// lines of "@PJL", a known command word and its form ("SET NAME=value", "ENTER LANGUAGE=NAME"),
// each ended by a line feed (CR LF or LF), a universal exit allowed before a line and as the
// text's end; behind the closing quote nothing or "/OMIT". An empty text writes nothing and reads.
BOOL PjlTemplateReadsAsCommands(LPCSTR pszText);
