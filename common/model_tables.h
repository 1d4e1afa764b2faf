// The steps that both interface libraries take with the process's model tables: the printer
// description beside the module opened with its model descriptor built, and the tables both keep
// freed again. What else each library reads from the file is its own.
#pragma once

#include <windows.h>
#include "model_info.h"
#include "pdd_reader.h"

// The model descriptor of the "TQDRLAVD.ZPD" beside `module`, with the file left open in *file for
// the library's further tables. Null, with nothing left open, when the file cannot be opened
// (ERROR_FILE_NOT_FOUND or the file system's error), or is not whole or holds no model
// (ERROR_INVALID_DATA): a damaged description is no model, as a missing one is.
ModelInfo *OpenModelDescription(HMODULE module, PddFile **file);
// TRUE when the process's model is loaded; otherwise FALSE with the last error saying why the
// last OpenModelDescription of this library gave none.
BOOL ModelDescriptionLoaded(void);
// Frees the model descriptor, the device option list, the media lists and the authentication
// message texts, and clears their pointers.
void FreeModelTables(void);
