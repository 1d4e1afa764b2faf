// The steps that both interface libraries take with the process's model tables: the printer
// description beside the module opened with its model descriptor built, and the tables both keep
// freed again. What else each library reads from the file is its own.
#pragma once

#include <windows.h>
#include "model_info.h"
#include "pdd_reader.h"

// The model descriptor of the "TQDRLAVD.ZPD" beside `module`, with the file left open in *file for
// the library's further tables; null, with nothing left open, when the file cannot be opened or
// holds no model.
ModelInfo *OpenModelDescription(HMODULE module, PddFile **file);
// Frees the model descriptor, the device option list, the media lists, the authentication
// message texts and the edit-field input rules, and clears their pointers.
void FreeModelTables(void);
